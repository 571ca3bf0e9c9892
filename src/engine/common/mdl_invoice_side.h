#pragma once
#include "engine/platform/schema_base.h"

// The side of the books a line of invoice_details_master stands on, kept in its
// voch_type: the purchase side (purchases and credit notes) or the sale side (sales and
// debit notes). Every writer of the table stores it on the lines it saves, and the
// start-up's upgrade sets it on older lines; the stock book and the quantity-billing
// registers select by it, so a line without it would count nowhere.
namespace invoice_side {
// The base schema's numbers, which its index of the lines still to mark is written with.
inline constexpr int purchase = schema::kPurchaseSide;
inline constexpr int sale = schema::kSaleSide;
}
