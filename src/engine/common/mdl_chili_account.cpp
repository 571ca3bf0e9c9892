#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_format.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/platform/operator_seam.h"

namespace {
double bag_weight_where(const QString& condition, const db::Params& params)
{
    const double w =
        Weight::from_db(main_db().scalar("SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE " + condition, params))
            .to_double();
    g().found_lot_weight = w;
    return w;
}

// A shortage as the message shows it: as many decimals as it has.
QString plain_number(double v) { return plain_number_text(v); }
}

QString bag_weight_sum_sql(const QString& alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + ".";
    return QString("(COALESCE(SUM(%1ind_wt), 0) + COALESCE(SUM(%1awt), 0) + COALESCE(SUM(%1bdwt), 0) + "
                   "COALESCE(SUM(%1plwt), 0))")
        .arg(p);
}

double lot_weight_on_date(qint64 lot_code, const QDate& date)
{
    g().found_lot_weight = 0;
    return bag_weight_where("lot_code = ? AND tranct_date = ?", {lot_code, date});
}

double lot_weight_in_firm(qint64 lot_code)
{
    g().found_lot_weight = 0;
    return bag_weight_where("lot_code = ? AND fid = ?", {lot_code, g().current_fid});
}

double lot_weight(qint64 lot_code)
{
    g().found_lot_weight = 0;
    return bag_weight_where("lot_code = ?", {lot_code});
}

std::optional<qint64> lot_bags_on_date(qint64 lot_code, const QDate& date)
{
    g().found_lot_bags = 0;
    auto row = main_db().first("SELECT no_of_bags FROM daily_entry_master WHERE lot_code = ? AND tranct_date = ?",
                               {lot_code, date});
    if (!row) return std::nullopt;
    g().found_lot_bags = qRound64(row->dbl("no_of_bags"));
    return g().found_lot_bags;
}

std::optional<qint64> lot_bags(qint64 lot_code)
{
    g().found_lot_bags = 0;
    auto row = main_db().first("SELECT no_of_bags FROM daily_entry_master WHERE lot_code = ?", {lot_code});
    if (!row) return std::nullopt;
    g().found_lot_bags = qRound64(row->dbl("no_of_bags"));
    return g().found_lot_bags;
}

qint64 lot_padatal_bags(qint64 lot_code)
{
    g().found_padatal_bags = 0;
    g().found_padatal_bags =
        qRound64(main_db().scalar("SELECT COALESCE(SUM(bgs), 0) FROM pdtl_master WHERE lot_code = ?", {lot_code}).toDouble());
    return g().found_padatal_bags;
}

std::optional<Money> lot_rate_on_date(qint64 lot_code, const QDate& date)
{
    g().found_lot_rate = Money();
    auto row = main_db().first("SELECT rate FROM daily_entry_master WHERE lot_code = ? AND tranct_date = ?",
                               {lot_code, date});
    if (!row) return std::nullopt;
    g().found_lot_rate = row->money("rate");
    return g().found_lot_rate;
}

bool load_lot_rate_and_number(qint64 lot_code)
{
    AppState& s = g();
    s.found_lot_rate = Money();
    s.found_lot_date = QDate();
    s.found_lot_number = 0;
    auto row = main_db().first(
        "SELECT rate, tranct_date, lot_number FROM daily_entry_master WHERE lot_code = ? AND lot_number IS NOT NULL",
        {lot_code});
    if (!row) return false;
    s.found_lot_rate = row->money("rate");
    s.found_lot_date = row->date("tranct_date");
    s.found_lot_number = row->i64("lot_number");
    return true;
}

double lot_weight_left_for_padatal(qint64 lot_code)
{
    AppState& s = g();
    s.found_lot_weight = 0;
    s.found_padatal_weight_left = 0;
    auto row = main_db().first(
        "SELECT (SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE lot_code = ?) AS lot_wt, "
        "(SELECT COALESCE(SUM(wt), 0) FROM pdtl_master WHERE lot_code = ?) AS taken",
        {lot_code, lot_code});
    const Weight lot = row->weight("lot_wt");
    s.found_lot_weight = lot.to_double();
    s.found_padatal_weight_left = (lot - row->weight("taken")).to_double();
    return s.found_padatal_weight_left;
}

QDate last_invoice_date_in_year()
{
    AppState& s = g();
    s.found_last_invoice_date = db::to_date(main_db().scalar(
        "SELECT MAX(tranct_date) FROM invoice_details_master WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ?",
        {s.current_fid, s.year_from, s.year_to}));
    return s.found_last_invoice_date;
}

double item_stock_weight_on_date(const QDate& date, qint64 fid, qint64 it_id)
{
    AppState& s = g();
    s.found_item_stock = 0;
    // One round trip: opening stock, own billed purchases, sales and the year-end
    // shortage; the shortage counts only on the day of the last invoice. A shortage saved
    // without an item (the shortage weight screen) is taken off every item's stock.
    auto row = main_db().first(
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
        {fid, s.year_from.addDays(-1), it_id,
         fid, s.year_from, date, it_id, it_id,
         fid, s.year_from, date, it_id,
         s.year_to, fid, it_id,
         s.current_fid, s.year_from, s.year_to});
    const Weight stock_in = row->weight("opening") + row->weight("purchased");
    const Weight sold = row->weight("sold");
    Weight shortage;
    s.found_last_invoice_date = row->date("last_invoice");
    if (date == s.found_last_invoice_date) {
        shortage = row->weight("shortage");
        if (shortage > Weight()) ui::msg_box("Shortage=" + plain_number(shortage.to_double()) + " kgs", ui::vbOKOnly);
    }
    s.found_item_stock = (stock_in - sold - shortage).to_double();
    return s.found_item_stock;
}
