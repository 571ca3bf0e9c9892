/*
 * Works out an item's stock from its opening row, its kept weights by kind and its production
 * rows. The totals go through StockWalk: RunningSums asks its read() for a span of dates, which is
 * summed from the days handed over by take_days when they cover it and otherwise read from the
 * database in one batch. The single-date functions make a walk for one question, and the deferred
 * one sums the same terms in a callback. The day figures sort the same kept weights by other
 * rules, and stock_days_of_period can feed a walk from the reads it has already made.
 */
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/common/items/items.h"
#include "engine/books/stock/mdl_kept_weights.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <functional>
#include <optional>

namespace {

// The day itself.
DateSpan on(const QDate& d) { return {d, d.addDays(1)}; }

// A sum over no rows, or a NULL sum, is 0.
Weight sum_of(db::Connection& c, const QString& sql, const db::Params& params)
{
    return Weight::from_db(c.scalar(sql, params));
}
Weight first_sum(const db::Rows& rows) { return rows.empty() ? Weight() : Weight::from_db(rows.front().value(0)); }

std::pair<QString, db::Params> opening_row_read(const Books& b, qint64 item_id)
{
    // With books that start on 1 April this is the row dated 31 March; a row of any other date is
    // not seen.
    return {"SELECT wt FROM op_stk_master WHERE it_id = ? AND fid = ? AND tr_dt = ? LIMIT 1",
            {item_id, b.fid, b.year_from.addDays(-1)}};
}
Weight opening_row_of(const db::Rows& rows) { return rows.empty() ? Weight() : rows.front().weight("wt"); }

// The terms the kept weights hold, of the item's rows in the span: own bags (for_buy 0) of
// billed lots whose firm and agent are the bag's; sale lines and returns other than of kind 3
// (or of no kind); the declared shortages.
void take_kept_terms(const kept_weights::Sums& kept, StockWalk::Terms& t)
{
    using schema::WeightSource;
    namespace kind = schema::line_kind;
    // Kind 8 passes this test, so a stock transfer sent lowers the total through `sales`; there is
    // no transfer term of its own.
    const auto counted = [](int k) { return kind::tp_class(k) != kind::tp_3 && kind::tp_class(k) != kind::tp_none; };
    // Neither the credit-note mark nor the lot's type is tested here, unlike in stock_in_of: an
    // own credit-note bag whose firm and agent match counts in the totals though it is no own
    // purchase of its day.
    t.purchases = kept_weights::total(kept, WeightSource::bags, [](int k) {
                      return kept_weights::bags::own(k) &&
                             kept_weights::bags::has(k, schema::bag_kind::same_firm | schema::bag_kind::same_agent);
                  }).kg;
    t.sales = kept_weights::total(kept, WeightSource::sales, counted).kg;
    t.sales_returns = kept_weights::total(kept, WeightSource::returns, counted).kg;
    t.shortage = kept_weights::total(kept, WeightSource::shortages, [](int) { return true; }).kg;
}

// Production rows name their items; an item whose name changed no longer sees the rows
// stored under its old name. `item` is the name's expression, its parameters first.
std::pair<QString, db::Params> production(qint64 fid, const char* column, const QString& item,
                                          const db::Params& item_params, const DateSpan& s)
{
    // The parameters follow the order of the question marks in the text: those of the item
    // expression, then fid, then the dates, which span_condition appends to `p` itself. Moving a
    // condition in the statement means moving its parameter too.
    db::Params p = item_params;
    p.push_back(fid);
    // Any column other than received_it_nm is taken as the sent side. Both names go into the
    // statement as text, so `column` has to be one of the two fixed names and not a value from
    // data.
    const char* quantity = QString(column) == "received_it_nm" ? "qty_rcd" : "qty_sent";
    QString sql = QString("SELECT SUM(%1) FROM prcs_master WHERE %2 = %3 AND fid = ?").arg(quantity, column, item);
    sql += span_condition("tr_dt", s, p);
    return {sql, p};
}
Weight production_received(const Books& b, const QString& item_name, const DateSpan& s)
{
    const auto [sql, p] = production(b.fid, "received_it_nm", "?", {item_name}, s);
    return sum_of(b.db, sql, p);
}
Weight production_sent(const Books& b, const QString& item_name, const DateSpan& s)
{
    const auto [sql, p] = production(b.fid, "sent_it_nm", "?", {item_name}, s);
    return sum_of(b.db, sql, p);
}

QString item_name_of(const Books& b, qint64 item_id) { return item_details_by_id(b, item_id).found_item_name; }

// The reads of every term of the span, each taken into `t`; with the item's name (empty
// when no item has the key) into `item_name` when given, and the opening row when asked
// and not read yet.
void add_terms_reads(ReadsTogether& reads, const Books& b, qint64 item_id, const DateSpan& s, StockWalk::Terms& t,
                     std::optional<Weight>* opening_row, QString* item_name)
{
    // The callbacks are kept until the batch is run and write through references to `t`,
    // `opening_row` and `item_name`, so all three must stay alive and in place until then.
    const auto add = [&reads](const std::pair<QString, db::Params>& read, std::function<void(db::Rows&&)> take) {
        reads.add(read.first, read.second, std::move(take));
    };
    add(kept_weights::read_span(b.fid, item_id, s),
        [&t](db::Rows&& r) { take_kept_terms(kept_weights::sums_of(r), t); });
    if (item_name)
        add(items::name_read(item_id), [item_name](db::Rows&& r) {
            *item_name = r.empty() ? QString() : r.front().text("it_nm");
        });
    // An item without a name (or none of the key) sees the rows stored without one.
    const QString name = "COALESCE((SELECT it_nm FROM item_master WHERE it_id = ?), '')";
    // The name is looked up inside the statement, so the production reads do not depend on the
    // result of the name read and can go in the same batch.
    add(production(b.fid, "sent_it_nm", name, {item_id}, s), [&t](db::Rows&& r) { t.production_out = first_sum(r); });
    add(production(b.fid, "received_it_nm", name, {item_id}, s), [&t](db::Rows&& r) { t.production_in = first_sum(r); });
    // A null pointer means the caller does not want the opening row; an empty optional means it is
    // not read yet. A missing row is stored as a weight of 0, which counts as read, so it is not
    // asked for again.
    if (opening_row && !*opening_row)
        add(opening_row_read(b, item_id), [opening_row](db::Rows&& r) { *opening_row = opening_row_of(r); });
}

// Every term of the span read in one wait (on a server one round trip).
StockWalk::Terms terms_of(const Books& b, qint64 item_id, const DateSpan& s, std::optional<Weight>* opening_row,
                          QString* item_name)
{
    StockWalk::Terms t;
    ReadsTogether reads;
    add_terms_reads(reads, b, item_id, s, t, opening_row, item_name);
    // The reads fill `t` only here, so this has to come before the return.
    reads.run(b.db);
    return t;
}

// The item's kept weights of one day.
kept_weights::Sums day_sums(const Books& b, qint64 item_id, const QDate& date)
{
    const auto [sql, params] = kept_weights::read_day(b.fid, item_id, date);
    return kept_weights::sums_of(b.db.query(sql, params));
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
    // Opening 100, purchases 50, sales 30, production received 10 and sent 20, returns 5 and
    // shortage 2 give 100 + 50 - 30 + 10 - 20 + 5 - 2 = 113. Nothing holds the result at 0, so it
    // goes negative when more went out than came in.
    return opening_row + purchases - sales + production_in - production_out + sales_returns - shortage;
}

StockWalk::StockWalk(const Books& b, qint64 item_id)
    : books_(b), item_id_(item_id), terms_([this](const DateSpan& span) { return read(span); })
{
}

StockWalk::Terms StockWalk::read(const DateSpan& span)
{
    // `before` is excluded from the span while days_to_ is included, hence the added day: with
    // days of 1 to 30 April, a span from 10 April to before 1 May is summed here. A span that
    // starts earlier, or has no start, goes to the database whole and is not split. days_from_ is
    // invalid until take_days is called.
    if (span.from && days_from_.isValid() && *span.from >= days_from_ && span.before <= days_to_.addDays(1)) {
        Terms t;
        for (auto d = days_.lower_bound(*span.from); d != days_.end() && d->first < span.before; ++d) t += d->second;
        return t;
    }
    // This also fills the opening row, if still unread, and the item's name, so the first answer
    // needs no further query for them.
    return terms_of(books_, item_id_, span, &opening_row_, &item_name_);
}

void StockWalk::take_days(const QDate& from, const QDate& to, std::map<QDate, Terms> days)
{
    // A second call replaces the earlier days and does not merge with them.
    days_from_ = from;
    days_to_ = to;
    days_ = std::move(days);
}

void StockWalk::shortage_written(const QDate& day, Weight shortage)
{
    // The value is set, not added, so it must be the day's whole shortage. A day without terms
    // gets an entry with its other terms 0; outside the handed days nothing is kept, as those
    // dates are read from the database.
    if (days_from_.isValid() && day >= days_from_ && day <= days_to_) days_[day].shortage = shortage;
}

Weight StockWalk::opening_row()
{
    if (!opening_row_) {
        const auto [sql, params] = opening_row_read(books_, item_id_);
        opening_row_ = opening_row_of(books_.db.query(sql, params));
    }
    return *opening_row_;
}

// The terms are evaluated before the argument, so a read they cause has already filled the opening
// row when opening_row() is called.
Weight StockWalk::opening_weight_before(const QDate& date) { return terms_.before(date).stock(opening_row()); }

Weight StockWalk::closing_weight_upto(const QDate& date) { return terms_.upto(date).stock(opening_row()); }

OpeningStock StockWalk::opening_before(const QDate& date)
{
    // Taking the terms first matters for item_name_ as well: it is set by the database read behind
    // them, not by opening_row().
    const Terms& t = terms_.before(date);
    return {t.stock(opening_row()).to_double(), t.production_out.to_double(), item_name_};
}

ClosingStock StockWalk::closing_upto(const QDate& date)
{
    const Terms& t = terms_.upto(date);
    return {t.stock(opening_row()).to_double(), t.production_out.to_double(), t.production_in.to_double(), item_name_};
}

OpeningStock opening_stock_before(const Books& b, qint64 item_id, const QDate& date)
{
    return StockWalk(b, item_id).opening_before(date);
}

ClosingStock closing_stock_upto(const Books& b, qint64 item_id, const QDate& date)
{
    return StockWalk(b, item_id).closing_upto(date);
}

void closing_stock_upto_later(const Books& b, qint64 item_id, const QDate& date,
                              std::function<void(std::optional<Weight>, std::optional<db::Error>)> done)
{
    struct Read {
        StockWalk::Terms terms;
        std::optional<Weight> opening;
        ReadsTogether reads;
    };
    // The callbacks in `reads` point at `terms` and `opening` beside it, so the three share one
    // heap object that outlives this call. The final callback holds it until the answer has been
    // used.
    auto read = std::make_shared<Read>();
    // What closing_stock_upto sums: every row up to and including the date.
    add_terms_reads(read->reads, b, item_id, DateSpan{std::nullopt, date.addDays(1)}, read->terms, &read->opening,
                    nullptr);
    // `read` is copied into the callback, not moved: the order in which arguments are evaluated is
    // not fixed, and a move could empty it before gathered() is called.
    b.db.ahead().read_later(read->reads.gathered(), [read, done = std::move(done)](db::LaterRows&& later) {
        if (later.error) {
            done(std::nullopt, std::move(later.error));
            return;
        }
        // This hands the rows to the callbacks, which fill `terms` and `opening`; the sum below
        // needs it done first.
        read->reads.take(std::move(later.rows));
        done(read->terms.stock(read->opening.value_or(Weight())), std::nullopt);
    });
}

Weight closing_stock_weight_upto(const Books& b, qint64 item_id, const QDate& date)
{
    return StockWalk(b, item_id).closing_weight_upto(date);
}

namespace {

// A day's figures from its kept weights and its production rows.
StockIn stock_in_of(const kept_weights::Sums& day, Weight production_in)
{
    using schema::WeightSource;
    namespace kind = schema::bag_kind;
    // Day purchases: a bag met by its lot on date and lot code alone; own purchases are
    // lots of a type other than 6 (not of none), transfers received lots of type 6.
    const auto lot_type = [](int k) { return k & kind::lot_type_mask; };
    StockIn in;
    in.own_purchase = kept_weights::total(day, WeightSource::bags, [&](int k) {
                          return kept_weights::bags::own(k) && (k & kind::credit_note) == 0 &&
                                 lot_type(k) == kind::lot_type_other;
                      }).kg.to_double();
    // The credit-note mark is not tested here: an own credit-note bag of a type 6 lot counts as a
    // transfer, while one of another type counts in neither figure.
    in.transfer_in = kept_weights::total(day, WeightSource::bags, [&](int k) {
                         return kept_weights::bags::own(k) && lot_type(k) == kind::lot_type_transfer;
                     }).kg.to_double();
    in.production_in = production_in.to_double();
    in.sales_return = kept_weights::total(day, WeightSource::returns, [](int) { return true; }).kg.to_double();
    return in;
}

StockOut stock_out_of(const kept_weights::Sums& day, Weight production_out)
{
    using schema::WeightSource;
    namespace kind = schema::line_kind;
    // Here `kind` stands for the line kinds, while in stock_in_of it stands for the bag kinds.
    // With 40 kg of ordinary sales and 10 kg of kind 8, `sales` is 40 and `transfer_out` 10, where
    // the walk's sales term holds 50.
    StockOut out;
    out.sales = kept_weights::total(day, WeightSource::sales, [](int k) {
                    const int tp = kind::tp_class(k);
                    return tp != kind::tp_3 && tp != kind::tp_8 && tp != kind::tp_none;
                }).kg.to_double();
    out.transfer_out =
        kept_weights::total(day, WeightSource::sales, [](int k) { return kind::tp_class(k) == kind::tp_8; }).kg.to_double();
    out.production_out = production_out.to_double();
    return out;
}

// The item's production of each day of a period, received or sent, by the item's name.
std::map<QDate, Weight> production_by_day(db::Connection& c, qint64 fid, qint64 item_id, const char* column,
                                          const QDate& from, const QDate& to)
{
    const char* quantity = QString(column) == "received_it_nm" ? "qty_rcd" : "qty_sent";
    std::map<QDate, Weight> out;
    // Grouping gives one row a day, so each day is assigned once. The name expression is the one
    // add_terms_reads uses, which keeps the day figures and the totals on the same production
    // rows.
    for (const db::Row& r : c.query(QString("SELECT tr_dt, SUM(%1) AS q FROM prcs_master WHERE %2 = "
                                            "COALESCE((SELECT it_nm FROM item_master WHERE it_id = ?), '') AND fid = ? "
                                            "AND tr_dt >= ? AND tr_dt <= ? GROUP BY tr_dt")
                                        .arg(quantity, column),
                                    {item_id, fid, from, to}))
        out[r.date("tr_dt")] = r.weight("q");
    return out;
}

template <class T>
T on_day(const std::map<QDate, T>& m, const QDate& d)
{
    const auto it = m.find(d);
    return it == m.end() ? T() : it->second;
}

}

StockIn stock_in_on_date(const Books& b, qint64 item_id, const QDate& date)
{
    return stock_in_of(day_sums(b, item_id, date), production_received(b, item_name_of(b, item_id), on(date)));
}

StockOut stock_out_on_date(const Books& b, qint64 item_id, const QDate& date)
{
    return stock_out_of(day_sums(b, item_id, date), production_sent(b, item_name_of(b, item_id), on(date)));
}

std::map<QDate, StockDay> stock_days_of_period(db::Connection& c, qint64 fid, qint64 item_id, const QDate& from,
                                               const QDate& to, std::map<QDate, kept_weights::Sums>* kept,
                                               StockWalk* walk)
{
    std::map<QDate, kept_weights::Sums> days = kept_weights::by_day(c, fid, item_id, from, to);
    const std::map<QDate, Weight> received = production_by_day(c, fid, item_id, "received_it_nm", from, to);
    const std::map<QDate, Weight> sent = production_by_day(c, fid, item_id, "sent_it_nm", from, to);
    std::map<QDate, StockDay> out;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const auto k = days.find(d);
        const kept_weights::Sums none;
        const kept_weights::Sums& day = k == days.end() ? none : k->second;
        // A day is left out only when all three reads lack it. One with production alone gets
        // empty kept weights, and one with kept weights alone gets production 0.
        if (k == days.end() && !received.count(d) && !sent.count(d)) continue;
        out[d] = {stock_in_of(day, on_day(received, d)), stock_out_of(day, on_day(sent, d))};
    }
    // The walk has to be of the same firm and item, as its later answers within these dates come
    // from these terms without a check.
    if (walk) {
        std::map<QDate, StockWalk::Terms> terms;
        // take_kept_terms sets four of the terms and leaves production alone, so the loops below
        // can complete the same entries or add days of their own.
        for (const auto& [d, k] : days) take_kept_terms(k, terms[d]);
        for (const auto& [d, w] : received) terms[d].production_in = w;
        for (const auto& [d, w] : sent) terms[d].production_out = w;
        walk->take_days(from, to, std::move(terms));
    }
    // This comes last because the move empties `days`, which the figures and the walk's terms are
    // built from.
    if (kept) *kept = std::move(days);
    return out;
}
