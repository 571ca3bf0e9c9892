#pragma once
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <optional>

// Read-only questions about purchased lots (daily_entry_master rows, keyed by
// lot_code, unique over all firms) and their weighed bags (ind_wt_master), and the
// stock of an item on a date. A lot's weight is the sum of its bags' weights of every
// bag kind: gunny (ind_wt), andgi (awt), bodh (bdwt) and plastic (plwt).
// Each routine returns its answer and leaves it in its named value of g(); a routine
// that finds no lot resets its values (0, or an invalid date) and says so, so a
// caller never shows the previous lot's figures.

// SQL of the kilograms of every bag kind summed over ind_wt_master rows (columns
// prefixed with `alias` and a dot when given); 0 over no rows.
QString bag_weight_sum_sql(const QString& alias = QString());

// Kilograms of the lot's bags dated `date` (any firm). Sets found_lot_weight.
double lot_weight_on_date(qint64 lot_code, const QDate& date);
// Kilograms of the lot's bags in the current firm (any date). Sets found_lot_weight.
double lot_weight_in_firm(qint64 lot_code);
// Kilograms of all the lot's bags. Sets found_lot_weight.
double lot_weight(qint64 lot_code);

// Bags of the lot row dated `date` (NULL counts 0); nullopt when the lot has no row
// of that date. Sets found_lot_bags (0 when not found).
std::optional<qint64> lot_bags_on_date(qint64 lot_code, const QDate& date);
// Bags of the lot (any date); nullopt when there is no such lot. Sets found_lot_bags.
std::optional<qint64> lot_bags(qint64 lot_code);
// Bags of the lot already taken into cost sheets. Sets found_padatal_bags.
qint64 lot_padatal_bags(qint64 lot_code);

// Rate per quintal of the lot row dated `date`; nullopt when there is none. Sets
// found_lot_rate (0 when not found).
std::optional<Money> lot_rate_on_date(qint64 lot_code, const QDate& date);
// Rate, purchase date and agent's lot number of a lot that has a lot number; false
// when there is none. Sets found_lot_rate, found_lot_date and found_lot_number.
bool load_lot_rate_and_number(qint64 lot_code);
// Kilograms of the lot not yet taken into cost sheets (negative when sheets took
// more than the bags hold). Sets found_padatal_weight_left and found_lot_weight.
double lot_weight_left_for_padatal(qint64 lot_code);

// Kilograms of an item a firm holds on a date of the current financial year: the
// year's opening stock, plus the firm's own billed purchases (bags not bought for a
// party, of lots with a purchase bill number) from year_from to `date`, less the
// sales on invoices other than PCA bills over the same days, less, on the date of the
// year's last invoice, the shortage declared for year_to for the item or for no item
// (after a message "Shortage=<kg> kgs" when there is one). Sets found_item_stock and
// found_last_invoice_date.
double item_stock_weight_on_date(const QDate& date, qint64 fid, qint64 it_id);
// Date of the current firm's last invoice line in the financial year; invalid when
// there is none. Sets found_last_invoice_date.
QDate last_invoice_date_in_year();
