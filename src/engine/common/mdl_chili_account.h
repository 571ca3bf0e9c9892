#pragma once
#include "engine/common/books.h"
#include "engine/common/lots/lots.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <optional>

// Read-only questions about purchased lots (daily_entry_master rows, keyed by
// lot_code, unique over all firms) and their weighed bags (ind_wt_master), and the
// stock of an item on a date. A lot's weight is the sum of its bags' weights of every
// bag kind: gunny (ind_wt), andgi (awt), bodh (bdwt) and plastic (plwt).
// Each routine returns its answer under its value's name; a routine that finds no lot
// answers 0 (or an invalid date) and says so, so a caller never shows the previous
// lot's figures.

// bag_weight_sum_sql, the SQL of a lot's bag weights, is the lots' own (lots/lots.h).

// found_lot_weight: kilograms of the lot's bags dated `date` (any firm).
double lot_weight_on_date(const Books& b, qint64 lot_code, const QDate& date);
// found_lot_weight: kilograms of the lot's bags in the firm (any date).
double lot_weight_in_firm(const Books& b, qint64 lot_code);
// found_lot_weight: kilograms of all the lot's bags.
double lot_weight(const Books& b, qint64 lot_code);

// found_lot_bags: bags of the lot row dated `date` (NULL counts 0); nullopt when the
// lot has no row of that date.
std::optional<qint64> lot_bags_on_date(const Books& b, qint64 lot_code, const QDate& date);
// found_lot_bags: bags of the lot (any date); nullopt when there is no such lot.
std::optional<qint64> lot_bags(const Books& b, qint64 lot_code);
// found_padatal_bags: bags of the lot already taken into cost sheets.
qint64 lot_padatal_bags(const Books& b, qint64 lot_code);

// found_lot_rate: rate per quintal of the lot row dated `date`; nullopt when there is none.
std::optional<Money> lot_rate_on_date(const Books& b, qint64 lot_code, const QDate& date);

struct LotRateAndNumber {
    Money found_lot_rate;
    QDate found_lot_date;      // the purchase date
    qint64 found_lot_number = 0;   // the agent's lot number
};
// Rate, purchase date and agent's lot number of a lot that has a lot number; nullopt
// when there is none.
std::optional<LotRateAndNumber> load_lot_rate_and_number(const Books& b, qint64 lot_code);

struct PadatalWeightLeft {
    double found_padatal_weight_left = 0;   // negative when sheets took more than the bags hold
    double found_lot_weight = 0;            // all the lot's bags
};
// Kilograms of the lot not yet taken into cost sheets, and of the whole lot.
PadatalWeightLeft lot_weight_left_for_padatal(const Books& b, qint64 lot_code);

// Kilograms of an item a firm holds on a date of the current financial year: the
// year's opening stock, plus the firm's own billed purchases (bags not bought for a
// party, of lots with a purchase bill number) from year_from to `date`, less the
// sales on invoices other than PCA bills over the same days, less, on the date of the
// year's last invoice, the shortage declared for year_to for the item or for no item
// (the screen then tells the operator "Shortage=<kg> kgs"). The last invoice is the one
// of the books' firm (b.fid), which may differ from `fid`.
struct ItemStock {
    double found_item_stock = 0;
    QDate found_last_invoice_date;   // invalid when the year has no invoice
    Weight shortage;                 // the shortage taken off; 0 on any other day
};
ItemStock item_stock_weight_on_date(const Books& b, const QDate& date, qint64 fid, qint64 it_id);
// found_last_invoice_date: date of the firm's last invoice line in the financial year;
// invalid when there is none.
QDate last_invoice_date_in_year(const Books& b);
