/*
 * Computes an item's stock in weight for the current firm, from the year's opening row and sums
 * over purchases, sales, returns, production and shortage. StockWalk gets the sums of a date span
 * through terms_of and combines them in Terms::stock; the two single-day functions query one date
 * and return the parts separately. Results are returned and also left in the shared AppState,
 * where some values are written by more than one function, so a later call can replace an earlier
 * answer.
 */
#include "books/stock/mdl_stock_ledger.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_item_lookups.h"
#include "platform/db.h"

namespace {

// The day itself.
DateSpan on(const QDate& d) { return {d, d.addDays(1)}; }

// A sum over no rows, or a NULL sum, is 0.
double sum_of(const QString& sql, const db::Params& params)
{
    const QVariant v = main_db().scalar(sql, params);
    return v.isNull() ? 0.0 : v.toDouble();
}

// The four bag-kind columns are summed apart; the weight is the sum of the four sums.
double bag_weight_of(const QString& sql, const db::Params& params)
{
    // Adding the four sums inside the SQL would make the whole total NULL as soon as one of them
    // was NULL.
    const auto r = main_db().first(sql, params);
    if (!r) return 0;
    double kg = 0;
    for (const char* col : {"gunny", "andgi", "bodh", "plastic"}) kg += r->dbl(col);
    return kg;
}

// An unfinished statement on purpose: the user appends ON and WHERE, and must refer to the bags as
// i and the lots as d.
const char* const kBagSums =
    "SELECT SUM(i.ind_wt) AS gunny, SUM(i.awt) AS andgi, SUM(i.bdwt) AS bodh, SUM(i.plwt) AS plastic "
    "FROM ind_wt_master i INNER JOIN daily_entry_master d ";

// The opening stock is dated the day before the year starts: for a year from 1 April, the row of
// 31 March. Without such a row the stock starts at 0.
double opening_row_of(qint64 item_id)
{
    const auto r = main_db().first("SELECT wt FROM op_stk_master WHERE it_id = ? AND fid = ? AND tr_dt = ? LIMIT 1",
                                   {item_id, g().current_fid, g().year_from.addDays(-1)});
    return r ? r->dbl("wt") : 0.0;
}

// Own bags (for_buy 0) of posted lots, the lot matched by date, agent, firm and lot code.
double purchases(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = QString(kBagSums) +
                  "ON d.tranct_date = i.tranct_date AND d.hd_id = i.hd_id AND d.fid = i.fid AND d.lot_code = i.lot_code "
                  "WHERE i.it_id = ? AND i.fid = ? AND i.for_buy = 0 AND d.purchase_bill_number IS NOT NULL";
    // The span's condition goes last, so its values must follow the item and firm already in p.
    sql += span_condition("i.tranct_date", s, p);
    return bag_weight_of(sql, p);
}

// Rows with tp 8 count here, although stock_out_on_date reports them apart as transfers. A NULL tp
// fails the comparison and is left out.
double sales(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = "SELECT SUM(wt) FROM invoice_details_master WHERE it_id = ? AND fid = ? AND tp <> 3";
    sql += span_condition("tranct_date", s, p);
    return sum_of(sql, p);
}

double sales_returns(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = "SELECT SUM(wt) FROM sales_return_master WHERE it_id = ? AND fid = ? AND tp <> 3";
    sql += span_condition("tranct_date", s, p);
    return sum_of(sql, p);
}

// Production rows name their items; an item whose name changed no longer sees the rows
// stored under its old name.
double production_received(const QString& item_name, const DateSpan& s)
{
    db::Params p{item_name, g().current_fid};
    QString sql = "SELECT SUM(qty_rcd) FROM prcs_master WHERE received_it_nm = ? AND fid = ?";
    sql += span_condition("tr_dt", s, p);
    return sum_of(sql, p);
}

double production_sent(const QString& item_name, const DateSpan& s)
{
    db::Params p{item_name, g().current_fid};
    QString sql = "SELECT SUM(qty_sent) FROM prcs_master WHERE sent_it_nm = ? AND fid = ?";
    sql += span_condition("tr_dt", s, p);
    return sum_of(sql, p);
}

double shortage(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = "SELECT SUM(s_wt) FROM shortage_master WHERE it_id = ? AND fid = ?";
    sql += span_condition("tr_dt", s, p);
    return sum_of(sql, p);
}

// The lookup answers through the shared state, so computing stock also replaces the item last
// found there.
QString item_name_of(qint64 item_id)
{
    item_details_by_id(item_id);
    return g().found_item_name;
}

// The name is looked up once and serves both production sums; the other terms go by item id.
StockWalk::Terms terms_of(qint64 item_id, const DateSpan& s)
{
    open_connection();
    StockWalk::Terms t;
    t.purchases = purchases(item_id, s);
    t.sales = sales(item_id, s);
    t.sales_returns = sales_returns(item_id, s);
    const QString name = item_name_of(item_id);
    t.production_out = production_sent(name, s);
    t.production_in = production_received(name, s);
    t.shortage = shortage(item_id, s);
    return t;
}

// Day purchases: the bag is joined to its lot by date and lot code only; `lot_condition`
// picks own purchases or transfers received.
double day_bag_weight(qint64 item_id, const QDate& date, const char* lot_condition)
{
    // lot_condition becomes part of the SQL text and is not a bound value, so it must be a
    // complete condition using the aliases d and i.
    const QString sql = QString(kBagSums) +
                        "ON d.tranct_date = i.tranct_date AND d.lot_code = i.lot_code "
                        "WHERE i.it_id = ? AND i.fid = ? AND i.tranct_date = ? AND i.for_buy = 0 "
                        "AND d.purchase_bill_number IS NOT NULL AND " +
                        lot_condition;
    return bag_weight_of(sql, {item_id, g().current_fid, date});
}

}

// Every term must be added here; one left out would be lost whenever spans are joined.
StockWalk::Terms& StockWalk::Terms::operator+=(const Terms& o)
{
    purchases += o.purchases;
    sales += o.sales;
    sales_returns += o.sales_returns;
    production_in += o.production_in;
    production_out += o.production_out;
    shortage += o.shortage;
    return *this;
}

// With an opening of 100, purchases 50, sales 30, production in 20 and out 10, returns 5 and
// shortage 2, the stock is 133.
double StockWalk::Terms::stock(double opening_row) const
{
    return opening_row + purchases - sales + production_in - production_out + sales_returns - shortage;
}

// The loader captures the item id by value and not the walk, so it does not depend on where the
// object lives.
StockWalk::StockWalk(qint64 item_id)
    : item_id_(item_id), terms_([item_id](const DateSpan& span) { return terms_of(item_id, span); })
{
}

// Read on first use and then kept, even when it is 0. A walk must therefore not be used across a
// change of firm or year.
double StockWalk::opening_row()
{
    if (!opening_row_) opening_row_ = opening_row_of(item_id_);
    return *opening_row_;
}

// The shared values are zeroed first, so a query that throws leaves 0 there and not another item's
// figure. production_out_qty belongs to the same span as the stock.
double StockWalk::opening_before(const QDate& date)
{
    AppState& s = g();
    s.opening_qty = 0;
    s.production_out_qty = 0;
    const Terms& t = terms_.before(date);
    s.production_out_qty = t.production_out;
    s.opening_qty = t.stock(opening_row());
    return s.opening_qty;
}

double StockWalk::closing_upto(const QDate& date)
{
    AppState& s = g();
    s.closing_qty = 0;
    s.production_out_qty = 0;
    s.production_in_upto_qty = 0;
    const Terms& t = terms_.upto(date);
    s.production_out_qty = t.production_out;
    s.production_in_upto_qty = t.production_in;
    s.closing_qty = t.stock(opening_row());
    return s.closing_qty;
}

// Each call builds a new walk and reads the opening row again; for several dates of one item, keep
// one StockWalk.
double opening_stock_before(qint64 item_id, const QDate& date) { return StockWalk(item_id).opening_before(date); }

double closing_stock_upto(qint64 item_id, const QDate& date) { return StockWalk(item_id).closing_upto(date); }

// day_transfer_qty holds transfers received here but transfers sent after stock_out_on_date. A
// caller that needs both takes them from the returned structs.
StockIn stock_in_on_date(qint64 item_id, const QDate& date)
{
    AppState& s = g();
    StockIn in;
    open_connection();
    s.day_own_purchase_qty = 0;
    // Type 6 lots are the transfers, so the two conditions never count the same lot twice.
    in.own_purchase = day_bag_weight(item_id, date, "d.type <> 6 AND i.is_sr IS NULL");
    s.day_own_purchase_qty = in.own_purchase;
    s.day_transfer_qty = 0;
    in.transfer_in = day_bag_weight(item_id, date, "d.type = 6");
    s.day_transfer_qty = in.transfer_in;
    s.day_production_in_qty = 0;
    in.production_in = production_received(item_name_of(item_id), on(date));
    s.day_production_in_qty = in.production_in;
    s.day_sales_return_qty = 0;
    in.sales_return = sum_of("SELECT SUM(wt) FROM sales_return_master WHERE it_id = ? AND fid = ? AND tranct_date = ?",
                             {item_id, s.current_fid, date});
    s.day_sales_return_qty = in.sales_return;
    return in;
}

// tp 8 is a transfer and tp 3 counts nowhere. Rows of 40 with tp 1, 15 with tp 8 and 5 with tp 3
// give sales 40 and transfer_out 15, while sales() over that day gives 55.
StockOut stock_out_on_date(qint64 item_id, const QDate& date)
{
    AppState& s = g();
    StockOut out;
    open_connection();
    s.day_sales_qty = 0;
    out.sales = sum_of("SELECT SUM(wt) FROM invoice_details_master "
                       "WHERE it_id = ? AND fid = ? AND tranct_date = ? AND tp <> 3 AND tp <> 8",
                       {item_id, s.current_fid, date});
    s.day_transfer_qty = 0;
    out.transfer_out = sum_of("SELECT SUM(wt) FROM invoice_details_master "
                              "WHERE it_id = ? AND fid = ? AND tranct_date = ? AND tp = 8",
                              {item_id, s.current_fid, date});
    s.day_transfer_qty = out.transfer_out;
    s.production_out_qty = 0;
    out.production_out = production_sent(item_name_of(item_id), on(date));
    s.production_out_qty = out.production_out;
    // Set last, so day_sales_qty stays 0 if one of the queries above throws.
    s.day_sales_qty = out.sales;
    return out;
}
