#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <optional>

// What the operator declares for an item in place of the figures the program works out:
// the closing stock, its value and rate and the shortage weight (declared_values, one row
// per firm and item), and the shortage percentage of a day's purchases (shortage_master,
// one row per firm, item and date; the stock ledger turns it into a weight in s_wt).
// Each save replaces the earlier declaration in one transaction, so a failure leaves the
// earlier one standing.

struct DeclaredValues {
    double cls_stock = 0;   // closing stock weight, kilograms
    Money cls_value;        // closing stock value
    double sh_wt = 0;       // shortage weight, kilograms
    Money cls_rate;         // rate shown beside the closing stock
};

inline constexpr const char* kInvalidItem = "Sorry,Invalid Item";

// The firm's declaration for the item; none when the firm has no row for it.
std::optional<DeclaredValues> declared_values_of(db::Connection& c, qint64 fid, qint64 it_id);
// Replaces the firm's declaration for the item (an item id of 0 is refused by the forms).
void save_declared_values(db::Connection& c, qint64 fid, qint64 it_id, const DeclaredValues& v);
// Removes the firm's declaration for the item; returns the rows removed.
qint64 delete_declared_values(db::Connection& c, qint64 fid, qint64 it_id);

// True when the firm bought the item on the day: lots of that date whose agent's bill
// was entered.
bool has_billed_purchases_on(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date);
// Replaces the firm's shortage percentage of the item on the day; the weight stays empty
// until the stock ledger shows the item again.
void save_shortage_percent(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date, double percent);
