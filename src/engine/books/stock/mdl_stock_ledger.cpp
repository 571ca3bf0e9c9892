#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <functional>
#include <optional>

namespace {

// The day itself.
DateSpan on(const QDate& d) { return {d, d.addDays(1)}; }

// A sum over no rows, or a NULL sum, is 0.
Weight sum_of(const QString& sql, const db::Params& params) { return Weight::from_db(main_db().scalar(sql, params)); }
Weight first_sum(const db::Rows& rows) { return rows.empty() ? Weight() : Weight::from_db(rows.front().value(0)); }

// The four bag-kind columns are summed apart; the weight is the sum of the four sums.
Weight bag_weight_of(const db::Rows& rows)
{
    Weight kg;
    if (rows.empty()) return kg;
    for (const char* col : {"gunny", "andgi", "bodh", "plastic"}) kg += rows.front().weight(col);
    return kg;
}
Weight bag_weight_of(const QString& sql, const db::Params& params) { return bag_weight_of(main_db().query(sql, params)); }

const char* const kBagSums =
    "SELECT SUM(i.ind_wt) AS gunny, SUM(i.awt) AS andgi, SUM(i.bdwt) AS bodh, SUM(i.plwt) AS plastic "
    "FROM ind_wt_master i INNER JOIN daily_entry_master d ";

std::pair<QString, db::Params> opening_row_read(qint64 item_id)
{
    return {"SELECT wt FROM op_stk_master WHERE it_id = ? AND fid = ? AND tr_dt = ? LIMIT 1",
            {item_id, g().current_fid, g().year_from.addDays(-1)}};
}
Weight opening_row_of(const db::Rows& rows) { return rows.empty() ? Weight() : rows.front().weight("wt"); }

// Own bags (for_buy 0) of posted lots, the lot matched by date, agent, firm and lot code.
std::pair<QString, db::Params> purchases(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = QString(kBagSums) +
                  "ON d.tranct_date = i.tranct_date AND d.hd_id = i.hd_id AND d.fid = i.fid AND d.lot_code = i.lot_code "
                  "WHERE i.it_id = ? AND i.fid = ? AND i.for_buy = 0 AND d.purchase_bill_number IS NOT NULL";
    sql += span_condition("i.tranct_date", s, p);
    return {sql, p};
}

std::pair<QString, db::Params> sales(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = "SELECT SUM(wt) FROM invoice_details_master WHERE it_id = ? AND fid = ? AND tp <> 3";
    sql += span_condition("tranct_date", s, p);
    return {sql, p};
}

std::pair<QString, db::Params> sales_returns(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = "SELECT SUM(wt) FROM sales_return_master WHERE it_id = ? AND fid = ? AND tp <> 3";
    sql += span_condition("tranct_date", s, p);
    return {sql, p};
}

// Production rows name their items; an item whose name changed no longer sees the rows
// stored under its old name. `item` is the name's expression, its parameters first.
std::pair<QString, db::Params> production(const char* column, const QString& item, const db::Params& item_params,
                                          const DateSpan& s)
{
    db::Params p = item_params;
    p.push_back(g().current_fid);
    const char* quantity = QString(column) == "received_it_nm" ? "qty_rcd" : "qty_sent";
    QString sql = QString("SELECT SUM(%1) FROM prcs_master WHERE %2 = %3 AND fid = ?").arg(quantity, column, item);
    sql += span_condition("tr_dt", s, p);
    return {sql, p};
}
Weight production_received(const QString& item_name, const DateSpan& s)
{
    const auto [sql, p] = production("received_it_nm", "?", {item_name}, s);
    return sum_of(sql, p);
}
Weight production_sent(const QString& item_name, const DateSpan& s)
{
    const auto [sql, p] = production("sent_it_nm", "?", {item_name}, s);
    return sum_of(sql, p);
}

std::pair<QString, db::Params> shortage(qint64 item_id, const DateSpan& s)
{
    db::Params p{item_id, g().current_fid};
    QString sql = "SELECT SUM(s_wt) FROM shortage_master WHERE it_id = ? AND fid = ?";
    sql += span_condition("tr_dt", s, p);
    return {sql, p};
}

QString item_name_of(qint64 item_id)
{
    item_details_by_id(item_id);
    return g().found_item_name;
}

// The reads of every term of the span, each taken into `t`; with the item's own row (its
// details found, as a lookup by key leaves them) when `item_row`, and the opening row when
// asked and not read yet.
void add_terms_reads(ReadsTogether& reads, qint64 item_id, const DateSpan& s, StockWalk::Terms& t,
                     std::optional<Weight>* opening_row, bool item_row)
{
    const auto add = [&reads](const std::pair<QString, db::Params>& read, std::function<void(db::Rows&&)> take) {
        reads.add(read.first, read.second, std::move(take));
    };
    add(purchases(item_id, s), [&t](db::Rows&& r) { t.purchases = bag_weight_of(r); });
    add(sales(item_id, s), [&t](db::Rows&& r) { t.sales = first_sum(r); });
    add(sales_returns(item_id, s), [&t](db::Rows&& r) { t.sales_returns = first_sum(r); });
    if (item_row)
        add({"SELECT it_nm, hsn, uom FROM item_master WHERE it_id = ?", {item_id}}, [](db::Rows&& r) {
            AppState& st = g();
            st.found_item_name.clear();
            st.found_item_hsn.clear();
            st.found_item_unit.clear();
            if (r.empty()) return;
            st.found_item_name = r.front().text("it_nm");
            st.found_item_hsn = r.front().text("hsn");
            st.found_item_unit = r.front().text("uom");
        });
    // An item without a name (or none of the key) sees the rows stored without one.
    const QString name = "COALESCE((SELECT it_nm FROM item_master WHERE it_id = ?), '')";
    add(production("sent_it_nm", name, {item_id}, s), [&t](db::Rows&& r) { t.production_out = first_sum(r); });
    add(production("received_it_nm", name, {item_id}, s), [&t](db::Rows&& r) { t.production_in = first_sum(r); });
    add(shortage(item_id, s), [&t](db::Rows&& r) { t.shortage = first_sum(r); });
    if (opening_row && !*opening_row)
        add(opening_row_read(item_id), [opening_row](db::Rows&& r) { *opening_row = opening_row_of(r); });
}

// Every term of the span read in one wait (on a server one round trip).
StockWalk::Terms terms_of(qint64 item_id, const DateSpan& s, std::optional<Weight>* opening_row)
{
    open_connection();
    StockWalk::Terms t;
    ReadsTogether reads;
    add_terms_reads(reads, item_id, s, t, opening_row, true);
    reads.run(main_db());
    return t;
}

// Day purchases: the bag is joined to its lot by date and lot code only; `lot_condition`
// picks own purchases or transfers received.
Weight day_bag_weight(qint64 item_id, const QDate& date, const char* lot_condition)
{
    const QString sql = QString(kBagSums) +
                        "ON d.tranct_date = i.tranct_date AND d.lot_code = i.lot_code "
                        "WHERE i.it_id = ? AND i.fid = ? AND i.tranct_date = ? AND i.for_buy = 0 "
                        "AND d.purchase_bill_number IS NOT NULL AND " +
                        lot_condition;
    return bag_weight_of(sql, {item_id, g().current_fid, date});
}

}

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

Weight StockWalk::Terms::stock(Weight opening_row) const
{
    return opening_row + purchases - sales + production_in - production_out + sales_returns - shortage;
}

StockWalk::StockWalk(qint64 item_id)
    : item_id_(item_id),
      terms_([this, item_id](const DateSpan& span) { return terms_of(item_id, span, &opening_row_); })
{
}

Weight StockWalk::opening_row()
{
    if (!opening_row_) {
        const auto [sql, params] = opening_row_read(item_id_);
        opening_row_ = opening_row_of(main_db().query(sql, params));
    }
    return *opening_row_;
}

Weight StockWalk::opening_weight_before(const QDate& date)
{
    AppState& s = g();
    s.opening_qty = 0;
    s.production_out_qty = 0;
    const Terms& t = terms_.before(date);
    s.production_out_qty = t.production_out.to_double();
    const Weight stock = t.stock(opening_row());
    s.opening_qty = stock.to_double();
    return stock;
}

Weight StockWalk::closing_weight_upto(const QDate& date)
{
    AppState& s = g();
    s.closing_qty = 0;
    s.production_out_qty = 0;
    s.production_in_upto_qty = 0;
    const Terms& t = terms_.upto(date);
    s.production_out_qty = t.production_out.to_double();
    s.production_in_upto_qty = t.production_in.to_double();
    const Weight stock = t.stock(opening_row());
    s.closing_qty = stock.to_double();
    return stock;
}

double opening_stock_before(qint64 item_id, const QDate& date) { return StockWalk(item_id).opening_before(date); }

double closing_stock_upto(qint64 item_id, const QDate& date) { return StockWalk(item_id).closing_upto(date); }

void closing_stock_upto_later(qint64 item_id, const QDate& date,
                              std::function<void(std::optional<Weight>, std::optional<db::Error>)> done)
{
    open_connection();
    struct Read {
        StockWalk::Terms terms;
        std::optional<Weight> opening;
        ReadsTogether reads;
    };
    auto read = std::make_shared<Read>();
    // What closing_stock_upto sums: every row up to and including the date.
    add_terms_reads(read->reads, item_id, DateSpan{std::nullopt, date.addDays(1)}, read->terms, &read->opening, false);
    main_db().read_later(read->reads.gathered(), [read, done = std::move(done)](db::LaterRows&& later) {
        if (later.error) {
            done(std::nullopt, std::move(later.error));
            return;
        }
        read->reads.take(std::move(later.rows));
        done(read->terms.stock(read->opening.value_or(Weight())), std::nullopt);
    });
}

Weight closing_stock_weight_upto(qint64 item_id, const QDate& date) { return StockWalk(item_id).closing_weight_upto(date); }

StockIn stock_in_on_date(qint64 item_id, const QDate& date)
{
    AppState& s = g();
    StockIn in;
    open_connection();
    s.day_own_purchase_qty = 0;
    in.own_purchase = day_bag_weight(item_id, date, "d.type <> 6 AND i.is_sr IS NULL").to_double();
    s.day_own_purchase_qty = in.own_purchase;
    s.day_transfer_qty = 0;
    in.transfer_in = day_bag_weight(item_id, date, "d.type = 6").to_double();
    s.day_transfer_qty = in.transfer_in;
    s.day_production_in_qty = 0;
    in.production_in = production_received(item_name_of(item_id), on(date)).to_double();
    s.day_production_in_qty = in.production_in;
    s.day_sales_return_qty = 0;
    in.sales_return = sum_of("SELECT SUM(wt) FROM sales_return_master WHERE it_id = ? AND fid = ? AND tranct_date = ?",
                             {item_id, s.current_fid, date}).to_double();
    s.day_sales_return_qty = in.sales_return;
    return in;
}

StockOut stock_out_on_date(qint64 item_id, const QDate& date)
{
    AppState& s = g();
    StockOut out;
    open_connection();
    s.day_sales_qty = 0;
    out.sales = sum_of("SELECT SUM(wt) FROM invoice_details_master "
                       "WHERE it_id = ? AND fid = ? AND tranct_date = ? AND tp <> 3 AND tp <> 8",
                       {item_id, s.current_fid, date}).to_double();
    s.day_transfer_qty = 0;
    out.transfer_out = sum_of("SELECT SUM(wt) FROM invoice_details_master "
                              "WHERE it_id = ? AND fid = ? AND tranct_date = ? AND tp = 8",
                              {item_id, s.current_fid, date}).to_double();
    s.day_transfer_qty = out.transfer_out;
    s.production_out_qty = 0;
    out.production_out = production_sent(item_name_of(item_id), on(date)).to_double();
    s.production_out_qty = out.production_out;
    s.day_sales_qty = out.sales;
    return out;
}
