#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "engine/books/stock/mdl_kept_weights.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_sales_elsewhere.h"
#include "engine/books/stock/mdl_shortage.h"
#include "engine/books/stock/mdl_stock_day_values.h"
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/common/books.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_trading_expenses.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include "engine/platform/sql_marks.h"
#include <algorithm>
#include <functional>
#include <map>
#include <type_traits>

namespace stock_ledger {

namespace {

constexpr auto kHalfEven = Money::Rounding::HalfEven;

// Weight columns in the order their quintal text is written.
constexpr int kWeightColumns[] = {c_op_stk,       c_purch_wt,         c_production_in, c_stk_tr_wt,
                                  c_sales_ret_wt, c_own_sales_wt,     c_production_out, c_purch_ret_wt,
                                  c_transfer_out_wt, c_cls_stk,       c_shortage};

// The columns that carry a total.
constexpr int kFirstTotalled = c_purch_wt;
constexpr int kLastTotalled = c_transfer_out_value;

// One row while it is filled: the cells, and the number each cell stands for (what a
// later step reads back): the weight itself in a weight column, the money shown in the
// others.
struct Filling {
    Row cells;
    std::array<Money, kColumns> value{};
    std::array<Weight, kColumns> kg{};

    void weight(int col, Weight w, Colour colour = Colour::normal)
    {
        cells[col] = {plain_number_text(w.to_double()), colour};
        kg[col] = w;
    }
    // A weight shown as money is ("00.00"): the total row, and the closing stock until its
    // quintal text is written; it then stands for what it shows.
    void weight_as_money(int col, Weight w, Colour colour)
    {
        const Money shown = read_leading_number(format_00_00(Money::from_units(w.units())));
        cells[col] = {format_00_00(shown), colour};
        kg[col] = Weight::from_units(shown.units());
    }
    void money(int col, Money m, Colour colour = Colour::normal)
    {
        cells[col] = {format_00_00(m), colour};
        value[col] = read_leading_number(cells[col].text);
    }
    void text(int col, const QString& t)
    {
        cells[col] = {t, Colour::normal};
        value[col] = read_leading_number(t);
    }
};

// Round(rate x quantity, 0): stock values in whole units of money.
Money value_of(Money rate_per_kg, Weight kg) { return rate_per_kg.times(kg, 0, kHalfEven); }

// The dates of the account in the financial year go to tmp_tr_dts, and with them the days
// the item was sold on a bill that credited its goods to another account (a counter cash
// bill's "Sales @ 5%"): the goods left the stock that day as on any sale. Returns how many.
int note_year_dates(db::Connection& c, qint64 fid, const QDate& year_from, const QDate& year_to, qint64 head_id,
                    qint64 item_id)
{
    clear_table(c, "tmp_tr_dts");
    auto [elsewhere, params] = sales_on_other_accounts_read(fid, year_from, year_to, item_id, true);
    params.insert(params.begin(), {fid, year_from, year_to, head_id});
    params.push_back(Money());
    // The account's days from the journal's day totals: a row a day, not a row a posting.
    return int(c.exec(db::scratch_writes({"tmp_tr_dts"}, "INSERT INTO tmp_tr_dts (trdt) SELECT dt FROM cash_book_day_totals "
                      "WHERE fid = ? AND dt >= ? AND dt <= ? AND hd_id = ? "
                      "UNION SELECT day FROM (" + elsewhere + ") e WHERE amt <> ?"),
                      params));
}

// The day's sales on other accounts, by day.
std::map<QDate, Money> sales_elsewhere_by_day(db::Connection& c, qint64 fid, qint64 item_id, const QDate& from,
                                              const QDate& to)
{
    std::map<QDate, Money> out;
    for (const OtherAccountSales& o : sales_on_other_accounts(c, fid, from, to, item_id, true))
        out[o.day] += o.amount;
    return out;
}

std::vector<QDate> dates_of_period(db::Connection& c, const QDate& from, const QDate& to)
{
    std::vector<QDate> dates;
    for (const db::Row& r : c.query("SELECT DISTINCT trdt FROM tmp_tr_dts WHERE trdt >= ? AND trdt <= ? ORDER BY trdt",
                                    {from, to}))
        dates.push_back(r.date("trdt"));
    return dates;
}

// A run of the ledger as it was worked out from what it read: the ledger, what the shortage
// weights were worked from (the period's declared rows, the declared days' kept weights and
// which of those days the ledger lists) and the weights it leaves to write: the days whose
// rows hold another.
struct Run {
    Ledger ledger;
    std::map<QDate, ShortageDay> shortages;
    std::vector<QDate> declared;                  // the days of a percentage above 0
    std::map<QDate, kept_weights::Sums> kept;     // of the declared days
    std::vector<QDate> listed;                    // the declared days the ledger lists
    std::vector<std::pair<QDate, Weight>> writes;
};

// Whether a declared day's rows all hold the weight (as the write compares: a NULL differs).
bool holds(const ShortageDay& day, Weight kg)
{
    for (const std::optional<double>& w : day.weights)
        if (!w || *w != kg.to_db().toDouble()) return false;
    return true;
}

// The declared days of `run` the ledger lists, read afresh: the days among them of the item
// account's journal rows in the year, or of a sale of the item to another account's credit
// (as note_year_dates finds the dates).
std::pair<QString, db::Params> listed_days_read(const Books& b, const Run& run)
{
    const db::Params days(run.declared.begin(), run.declared.end());
    const QString in = " IN (" + db::marks(days.size()) + ")";
    const QDate first = std::max(run.declared.front(), b.year_from), last = std::min(run.declared.back(), b.year_to);
    auto [elsewhere, params] = sales_on_other_accounts_read(b.fid, first, last, run.ledger.item_id, true);
    db::Params p{b.fid, b.year_from, b.year_to, run.ledger.head_id};
    p.insert(p.end(), days.begin(), days.end());
    p.insert(p.end(), params.begin(), params.end());
    p.push_back(Money());
    p.insert(p.end(), days.begin(), days.end());
    return {"SELECT dt FROM cash_book_day_totals WHERE fid = ? AND dt >= ? AND dt <= ? AND hd_id = ? AND dt" + in +
                " UNION SELECT day FROM (" + elsewhere + ") e WHERE amt <> ? AND day" + in,
            p};
}

// Whether what the weights of `run` were worked from reads the same now: the declared rows,
// the declared days' kept weights and which of them the ledger lists, in one wait. On a
// server, read once the firm's lock was asked for: the server reads them again under it
// (db::run_save), so the weights written are of what they were then.
bool still_as_read(const Books& b, const Run& run, const QDate& from, const QDate& to)
{
    const auto shortage = shortage_days_read(b.fid, run.ledger.item_id, from, to);
    const std::vector<db::Rows> now = b.db.query_together(
        {shortage, kept_weights::days_read(b.fid, run.ledger.item_id, run.declared), listed_days_read(b, run)});
    if (shortage_days_of(now[0]) != run.shortages) return false;
    const std::map<QDate, kept_weights::Sums> kept = kept_weights::by_day_of(now[1]);
    for (const QDate& d : run.declared) {
        const auto was = run.kept.find(d);
        const auto is = kept.find(d);
        if (!kept_weights::same(was == run.kept.end() ? kept_weights::Sums() : was->second,
                                is == kept.end() ? kept_weights::Sums() : is->second))
            return false;
    }
    std::vector<QDate> listed;
    for (const db::Row& r : now[2]) listed.push_back(r.date("dt"));
    std::sort(listed.begin(), listed.end());
    return listed == run.listed;
}

}

QStringList headings()
{
    return {"S.No",         "Date",        "Op Stk",         "Value",        "Purch Wt",       "Pur Value",
            "Tr-Production", "Value",      "Stk Tr Wt",      "Value",        "Sales Ret Wt",   "Value",
            "Own Sales Wt", "Value",       "Transfer(PRDN)", "Value",        "Purch Ret Wt",   "Value",
            "Stk Transfer Wt", "Value",    "Shortage ",      "Cls Stk ",     "Cls Stk Val",    "Avg Rate"};
}

std::array<int, kColumns> starting_widths()
{
    return {600,  1300, 1200, 1600, 1400, 1500, 1200, 0,  1200, 1200, 1200, 1200,
            1400, 1500, 1200, 1500, -1,   -1,   -1,   -1, 1200, 1200, 2000, 1200};
}

bool is_weight_column(int col)
{
    for (int c : kWeightColumns)
        if (c == col) return true;
    return false;
}

QString no_account_text(const QString& item_name)
{
    return "Sorry,No Account with the Name " + item_name + " Purchase and Sales A/c";
}

namespace {

// The ledger worked out from what the run reads, in memory: each declared day's weight fed to
// the later days' figures as if written, the weights that move left to write.
Run work_out(const Books& b, const QString& item_name, const QDate& from, const QDate& to,
             const std::function<void(int, int)>& advance)
{
    Run run;
    Ledger& ledger = run.ledger;
    ledger.item_name = item_name;
    ledger.from = from;
    ledger.to = to;
    ledger.widths = starting_widths();
    db::Connection& c = b.db;

    ledger.item_id = item_id_by_name(b, item_name);
    ledger.found_item_name = item_details_by_id(b, ledger.item_id).found_item_name;
    ledger.head_id = head_id_by_name_escaped(b, item_name + " Purchase and Sales A/c");
    const qint64 item = ledger.item_id;
    const qint64 head = ledger.head_id;

    if (const int year_dates = note_year_dates(c, b.fid, b.year_from, b.year_to, head, item); year_dates > 0) advance(year_dates, year_dates);
    if (head == 0) {
        ledger.outcome = Ledger::Outcome::no_account;
        return run;
    }

    const std::vector<QDate> dates = dates_of_period(c, from, to);
    if (dates.empty()) {
        ledger.outcome = Ledger::Outcome::no_dates;
        return run;
    }

    const int n = int(dates.size());
    const std::map<QDate, Money> sold_elsewhere = sales_elsewhere_by_day(c, b.fid, item, from, to);
    std::vector<Filling> rows;
    rows.reserve(size_t(n) + 1);
    // Every day's figures of the period in a few reads before the days are worked: the
    // account's journal by day, the kept weights and production by day, the declared
    // percentages; the average rate's walk sums its days from the same reads.
    const qint64 fid = b.fid;
    const bool with_expenses = item_takes_trading_expenses(ledger.found_item_name);
    const std::map<QDate, Money> expenses =
        with_expenses ? trading_expense_debits_by_day(c, fid, from, to) : std::map<QDate, Money>();
    const std::map<QDate, StockDayValues> day_values = stock_day_values_of_period(c, fid, head, from, to, expenses);
    StockWalk stock(b, item);
    PurchaseRateWalk rates(b, item);
    std::map<QDate, kept_weights::Sums> kept;
    const std::map<QDate, StockDay> stock_days = stock_days_of_period(c, fid, item, from, to, &kept, &stock);
    run.shortages = shortage_days_of_period(c, fid, item, from, to);
    const std::map<QDate, ShortageDay>& shortages = run.shortages;
    for (const auto& [d, day] : shortages) {
        if (day.percent <= Money()) continue;
        run.declared.push_back(d);
        if (const auto k = kept.find(d); k != kept.end()) run.kept[d] = k->second;
        if (std::binary_search(dates.begin(), dates.end(), d)) run.listed.push_back(d);
    }
    {
        std::map<QDate, PurchaseRateWalk::Sums> bought;
        for (const auto& [d, v] : day_values) {
            bought[d].purchases = v.billed_debits;
            const auto e = expenses.find(d);
            if (e != expenses.end()) bought[d].expenses = e->second;
        }
        for (const auto& [d, k] : kept) bought[d].kg = bought_weight(k);
        rates.take_days(from, to, std::move(bought));
    }
    const auto on_day = [](const auto& by_day, const QDate& d) {
        const auto it = by_day.find(d);
        return it == by_day.end() ? typename std::decay_t<decltype(by_day)>::mapped_type() : it->second;
    };
    for (int i = 0; i < n; ++i) {
        const QDate d = dates[size_t(i)];
        advance(i + 1, n);
        Filling r;

        // Opening, valued at the average rate of what was bought before the day.
        const Weight opening = stock.opening_weight_before(d);
        r.text(c_sno, QString::number(i + 1));
        r.text(c_date, d.toString("dd-MM-yyyy"));
        r.weight(c_op_stk, opening);
        if (opening > Weight()) r.money(c_op_value, value_of(rates.rate_before(d), opening));

        // What came in. The day figures are exact weights handed over as doubles.
        const StockDay day = on_day(stock_days, d);
        const StockIn& in = day.in;
        const Weight own_purchase = Weight::from_double(in.own_purchase);
        const Weight transfers_in = Weight::from_double(in.transfer_in);
        const StockDayValues money = on_day(day_values, d);
        r.weight(c_purch_wt, own_purchase, Colour::blue);
        r.weight(c_production_in, Weight::from_double(in.production_in));
        r.money(c_pur_value, own_purchase > Weight() ? money.pur_val_on_a_day : Money(), Colour::blue);
        if (r.kg[c_production_in] > Weight()) ledger.widths[c_production_in] = 1000;
        // Production received and transfers received carry no value of their own.
        r.money(c_production_in_value, Money());
        r.weight(c_stk_tr_wt, transfers_in);
        r.money(c_stk_tr_value, Money());
        r.weight(c_sales_ret_wt, Weight::from_double(in.sales_return));
        r.money(c_sales_ret_value, money.sale_ret_val);
        if (r.kg[c_sales_ret_wt] > Weight()) ledger.widths[c_sales_ret_wt] = 1000;
        if (r.value[c_sales_ret_value] > Money()) ledger.widths[c_sales_ret_value] = 1000;

        // What went out.
        const StockOut& out = day.out;
        const Weight transfers_out = Weight::from_double(out.transfer_out);
        r.weight(c_own_sales_wt, Weight::from_double(out.sales));
        // The day's own sales: what the item's account took, and what bills put on other
        // accounts for its goods, as the trading account counts them.
        const auto elsewhere = sold_elsewhere.find(d);
        r.money(c_own_sales_value, money.self_sale_val_on_a_date +
                                       (elsewhere == sold_elsewhere.end() ? Money() : elsewhere->second));
        r.weight(c_production_out, Weight::from_double(out.production_out));
        if (r.kg[c_production_out] > Weight()) ledger.widths[c_production_out] = 1500;
        r.money(c_production_out_value, money.prcscredit);
        r.money(c_purch_ret_value, money.Prch_return_val_on_a_date);
        r.weight(c_transfer_out_wt, transfers_out);
        if (r.kg[c_transfer_out_wt] > Weight()) ledger.widths[c_transfer_out_wt] = 1500;
        r.money(c_transfer_out_value, money.stock_tr_sent_value);
        if (r.value[c_transfer_out_value] > Money()) ledger.widths[c_transfer_out_value] = 1000;

        // The declared percentage of the day's own purchases and transfers sent; the
        // weight is written before the closing (and the later openings) are read.
        const ShortageDay shortage = on_day(shortages, d);
        const Money percent = shortage.percent;
        if (percent > Money()) {
            const Weight kg = (transfers_out + own_purchase).percent(percent, 2, kHalfEven);
            r.weight(c_shortage, kg, Colour::blue);
            // Only rows whose weight moves are written (a second run writes nothing).
            if (!holds(shortage, kg)) run.writes.emplace_back(d, kg);
            // Every row of the day holds the weight once written.
            stock.shortage_written(d, kg.times_int(shortage.rows));
        }

        // Closing, valued at the average rate up to the day.
        const Weight closing = stock.closing_weight_upto(d);
        r.weight_as_money(c_cls_stk, closing, Colour::blue);
        const Money rate = rates.rate_upto(d);
        r.money(c_cls_value, value_of(rate, closing));
        r.money(c_avg_rate, rate.times(100, 0, kHalfEven));
        rows.push_back(std::move(r));
    }

    // Totals of columns 4 to 19, weights in kilograms, each addition rounded to two
    // decimals; a column whose total is 0 ends hidden.
    const int t = n + 1;
    advance(0, t);
    Filling total;
    std::array<Money, kColumns> sums{};
    std::array<Weight, kColumns> kg_sums{};
    for (int i = 0; i < n; ++i) {
        advance(i + 1, t);
        for (int k = kFirstTotalled; k <= kLastTotalled; ++k) {
            if (is_weight_column(k)) kg_sums[k] = (rows[size_t(i)].kg[k] + kg_sums[k]).round(2, kHalfEven);
            else sums[k] = (rows[size_t(i)].value[k] + sums[k]).round(2, kHalfEven);
        }
    }
    for (int k = kFirstTotalled; k <= kLastTotalled; ++k) {
        if (is_weight_column(k)) total.weight_as_money(k, kg_sums[k], Colour::dark_red);
        else total.money(k, sums[k], Colour::dark_red);
        if (sums[k].is_zero() && kg_sums[k].is_zero()) ledger.widths[k] = 0;
    }
    rows.push_back(std::move(total));

    // Weights as quintal text; a zero weight keeps its first text.
    for (int i = 0; i < t; ++i) {
        advance(i + 1, t);
        Filling& r = rows[size_t(i)];
        for (int k : kWeightColumns)
            if (!r.kg[k].is_zero()) r.cells[k].text = weight_to_quintals(r.kg[k]);
    }

    ledger.outcome = Ledger::Outcome::rows;
    ledger.rows.reserve(rows.size());
    for (Filling& r : rows) ledger.rows.push_back(std::move(r.cells));
    return run;
}

}

Ledger compute_stock_ledger(const Books& b, const QString& item_name, const QDate& from, const QDate& to,
                            const Progress& progress)
{
    const std::function<void(int, int)> advance = [&](int value, int maximum) {
        if (progress) progress(value, maximum);
    };
    // The expense accounts the lots charge, as the day's average rate reads them.
    mark_trading_expense_accounts(b);
    db::Connection& c = b.db;
    // The run reads and works every day out first; the weights that move are written
    // together at its end, under the firm's lock. On SQLite the transaction holds the one
    // write lock from its first read (BEGIN IMMEDIATE). On a server the reads take no lock:
    // what the weights were worked from is read again once the lock is asked for (the run
    // worked out again, in the same transaction, when it moved), and the lock goes with the
    // rows' writes and COMMIT, in one batch, the server reading it again under the lock;
    // another copy's save that moved it meanwhile runs the whole again (db::run_save). A
    // run that moves no weight writes nothing and takes no lock.
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        Run run = work_out(b, item_name, from, to, advance);
        if (run.writes.empty()) {
            tx.commit();
            return std::move(run.ledger);
        }
        tx.lock("shortage_master", b.fid);
        if (!c.is_sqlite() && !still_as_read(b, run, from, to)) run = work_out(b, item_name, from, to, advance);
        for (const auto& [d, kg] : run.writes)
            c.exec(db::writes({"shortage_master"}, "UPDATE shortage_master SET s_wt = ? WHERE tr_dt = ? AND it_id = ? "
                                                   "AND fid = ? AND (s_wt IS NULL OR s_wt <> ?)"),
                   {kg, d, run.ledger.item_id, b.fid, kg});
        tx.commit();
        return std::move(run.ledger);
    });
}

}
