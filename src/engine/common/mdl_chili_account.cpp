/*
 * Answers questions on a lot's weight, bags and rate, and on an item's stock, by reading the
 * database and changing nothing. Most of the routines pass the lot code to the lots, padatal_lines
 * or invoice_lines queries and convert the result to the caller's type. The weight left for cost
 * sheets and the item stock run their own SQL, where bag_weight_sum_sql supplies the bag weight
 * sum.
 */
#include "engine/common/mdl_chili_account.h"
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/common/lots/lots.h"
#include "engine/common/mdl_format.h"
#include "engine/common/padatal_lines/padatal_lines.h"
#include "engine/platform/db.h"

namespace {
// Keeps "no such row" apart from a count of 0, and rounds the stored count to a whole number of
// bags.
std::optional<qint64> bags_of(const std::optional<double>& bags)
{
    if (!bags) return std::nullopt;
    return qRound64(*bags);
}
}

double lot_weight_on_date(const Books& b, qint64 lot_code, const QDate& date)
{
    return lots::bags_weight_of_day(b.db, lot_code, date).to_double();
}

double lot_weight_in_firm(const Books& b, qint64 lot_code)
{
    return lots::bags_weight_in_firm(b.db, b.fid, lot_code).to_double();
}

double lot_weight(const Books& b, qint64 lot_code) { return lots::bags_weight(b.db, lot_code).to_double(); }

std::optional<qint64> lot_bags_on_date(const Books& b, qint64 lot_code, const QDate& date)
{
    return bags_of(lots::bag_count_on_date(b.db, lot_code, date));
}

std::optional<qint64> lot_bags(const Books& b, qint64 lot_code)
{
    return bags_of(lots::bag_count(b.db, lot_code));
}

qint64 lot_padatal_bags(const Books& b, qint64 lot_code)
{
    return qRound64(padatal_lines::bags_of_lot(b.db, lot_code));
}

std::optional<Money> lot_rate_on_date(const Books& b, qint64 lot_code, const QDate& date)
{
    return lots::rate_on_date(b.db, lot_code, date);
}

std::optional<LotRateAndNumber> load_lot_rate_and_number(const Books& b, qint64 lot_code)
{
    const auto row = lots::rate_and_number(b.db, lot_code);
    if (!row) return std::nullopt;
    return LotRateAndNumber{row->money("rate"), row->date("tranct_date"), row->i64("lot_number")};
}

PadatalWeightLeft lot_weight_left_for_padatal(const Books& b, qint64 lot_code)
{
    // The outer SELECT has no FROM, so one row comes back even for an unknown lot, and the row is
    // used without a test.
    auto row = b.db.first(
        "SELECT (SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE lot_code = ?) AS lot_wt, "
        "(SELECT COALESCE(SUM(wt), 0) FROM pdtl_master WHERE lot_code = ?) AS taken",
        {lot_code, lot_code});
    const Weight lot = row->weight("lot_wt");
    // Bags of 500 kg with 180 kg in sheets give 320 left and 500 for the lot. The subtraction is
    // done in Weight, before the change to double.
    return PadatalWeightLeft{(lot - row->weight("taken")).to_double(), lot.to_double()};
}

QDate last_invoice_date_in_year(const Books& b)
{
    return invoice_lines::last_date_between(b.db, b.fid, b.year_from, b.year_to);
}

// Opening stock is looked up on the day before the year starts, and the shortage on the year's
// last day whatever `date` is. A purchased bag counts when its date matches its lot row's and both
// carry the item. The parameters stand in the order of the subqueries, one line for each, so a
// changed condition needs its value at the same place. Only the last-invoice subquery uses b.fid;
// the others use `fid`.
ItemStock item_stock_weight_on_date(const Books& b, const QDate& date, qint64 fid, qint64 it_id)
{
    // One round trip: opening stock, own billed purchases, sales and the year-end
    // shortage; the shortage counts only on the day of the last invoice. A shortage saved
    // without an item (the shortage weight screen) is taken off every item's stock.
    auto row = b.db.first(
        "SELECT "
        "(SELECT wt FROM op_stk_master WHERE fid = ? AND tr_dt = ? AND it_id = ? LIMIT 1) AS opening, "
        "(SELECT " + bag_weight_sum_sql("b") +
        "   FROM ind_wt_master b JOIN daily_entry_master d "
        "     ON d.lot_code = b.lot_code AND d.tranct_date = b.tranct_date "
        "  WHERE b.fid = ? AND b.tranct_date >= ? AND b.tranct_date <= ? AND b.for_buy = 0 "
        "    AND b.lot_code IS NOT NULL AND d.purchase_bill_number IS NOT NULL "
        "    AND d.it_id = ? AND b.it_id = ?) AS purchased, "
        "(SELECT COALESCE(SUM(wt), 0) FROM invoice_details_master "
        "  WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ? AND tp <> 3 "
        "    AND invoice_number IS NOT NULL AND it_id = ?) AS sold, "
        "(SELECT COALESCE(SUM(wt), 0) FROM shrtg_mstr WHERE tr_dt = ? AND fid = ? "
        "   AND (it_id = ? OR it_id IS NULL)) AS shortage, "
        "(SELECT MAX(tranct_date) FROM invoice_details_master "
        "  WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ?) AS last_invoice",
        {fid, b.year_from.addDays(-1), it_id,
         fid, b.year_from, date, it_id, it_id,
         fid, b.year_from, date, it_id,
         b.year_to, fid, it_id,
         b.fid, b.year_from, b.year_to});
    const Weight stock_in = row->weight("opening") + row->weight("purchased");
    const Weight sold = row->weight("sold");
    ItemStock stock;
    stock.found_last_invoice_date = row->date("last_invoice");
    // The shortage is read on every call but kept only here. With 1000 kg in, 300 sold and 20
    // short, the last invoice day shows 680 and another day with the same totals 700. When the
    // year has no invoice, a valid `date` does not match and the shortage stays 0.
    if (date == stock.found_last_invoice_date) stock.shortage = row->weight("shortage");
    stock.found_item_stock = (stock_in - sold - stock.shortage).to_double();
    return stock;
}
