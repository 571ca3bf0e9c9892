#pragma once
#include "platform/money.h"
#include <QDate>

// The average cost of one kilogram of an item bought up to a date, by which the stock
// ledger and the trading account value stock. The cost is the item's purchase-and-sales
// account ("<item> Purchase and Sales A/c" of the current firm): its debit balance
// before the financial year plus its debits that belong to a purchase bill, and for the
// item "Dry Chillies" alone (spelt exactly so) the net debits of the trading expense
// accounts; the weight is the item's opening stock plus its billed lots. The rate is
// cost / weight, held to four decimals (half to even), and 0 unless both are above 0.
// Sets purchase_average_rate; leaves found_item_name, found_head_id (the account, 0
// when missing) and found_opening_balance behind.

// Everything dated on or before the date.
Money purchase_average_rate_upto(const QDate& date, qint64 item_id);
// Everything dated before the date.
Money purchase_average_rate_before(const QDate& date, qint64 item_id);

// Whether the item's cost takes in the trading expenses: "Dry Chillies", compared
// exactly (the database would also take "dry chillies").
bool item_takes_trading_expenses(const QString& item_name);
// Which rows a date takes in: those of the date, before it, or up to and including it.
enum class DateBound { on, before, upto };
// Debits minus credits of the current firm's trading expense accounts
// (is_expense_account = 1) dated as `bound` says; only the rows of a purchase bill when
// `purchase_bills_only`.
Money trading_expense_debits(const QDate& date, DateBound bound, bool purchase_bills_only);
