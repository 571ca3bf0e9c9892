#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/common/items/items.h"
#include "engine/common/heads/heads.h"
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_kept_weights.h"
#include "engine/books/stock/mdl_shortage.h"
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/common/books.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_trading_expenses.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/db.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace trading {

QString item_account_name(const QString& item_name) { return item_name + kAccountSuffix; }

Money text_value(const QString& text) { return read_leading_number(text); }

Weight weight_of_text(const QString& text)
{
    QString t = text.trimmed();
    const bool negative = t.startsWith('-');
    if (negative) t.remove(0, 1);
    const int hyphen = t.indexOf('-');
    const auto kg = [](const QString& part) { return Weight::from_units(read_leading_number(part).units()); };
    const Weight w = hyphen > 0 ? kg(t.left(hyphen)).times_int(100) + kg(t.mid(hyphen + 1)) : kg(t);
    return negative ? -w : w;
}

double weight_text_kg(const QString& text) { return weight_of_text(text).to_double(); }

Money closing_stock_value(Money rate_per_kg, Weight kg, int decimals)
{
    return rate_per_kg.times(kg, decimals, Money::Rounding::HalfEven);
}

Money closing_stock_value(Money rate_per_kg, double kg, int decimals)
{
    return closing_stock_value(rate_per_kg, Weight::from_double(kg), decimals);
}

namespace {

// "Sallary A/c", the other group of the expense side.
constexpr qint64 kSalaries = 19;

std::optional<Weight> opt_kg(const db::Row& r, const char* column)
{
    if (r.is_null(column)) return std::nullopt;
    return r.weight(column);
}

// What moved of an item in a period, exactly (ItemWeightFigures hands the same to boxes).
struct ItemWeights {
    Weight purchases;
    Weight purchases_with_credit_notes;
    std::optional<Weight> sales_returns;
    std::optional<Weight> sales;
    std::optional<Weight> branch_transfers;
    std::optional<Weight> to_production;
    std::optional<Weight> by_production;

    ItemWeightFigures figures() const
    {
        const auto kg = [](const std::optional<Weight>& w) -> std::optional<double> {
            if (!w) return std::nullopt;
            return w->to_double();
        };
        return {purchases.to_double(), purchases_with_credit_notes.to_double(), kg(sales_returns), kg(sales),
                kg(branch_transfers), kg(to_production), kg(by_production)};
    }
};

// A total box as the form keeps it: each addition reads the number at the start of the
// box's text and writes the sum back in the box's format, so the total is what the box
// showed at every step.
QString kg_text(std::optional<Weight> kg) { return kg ? weight_to_quintals(*kg) : QString(); }

// The weights of the period by item, read grouped: all items at once, or one item (and
// the production received under its name) when `only` is given. The firm's bags are read
// first, in item order from their covering index (so no sort for the grouping), each
// meeting its billed lot by the lot code (CROSS JOIN keeps that order on SQLite).
struct WeightsByItem {
    std::map<qint64, ItemWeights> items;
    std::map<QString, Weight> received;  // production received, by item name in lower case

    ItemWeights of(qint64 it_id, const QString& name) const
    {
        const auto i = items.find(it_id);
        ItemWeights f = i == items.end() ? ItemWeights() : i->second;
        const auto r = received.find(name.toLower());
        if (r != received.end()) f.by_production = r->second;
        return f;
    }
};

WeightsByItem read_weights(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                           std::optional<std::pair<qint64, QString>> only = std::nullopt)
{
    using schema::WeightSource;
    namespace kind = schema::line_kind;
    WeightsByItem w;
    const QString item_is = only ? " AND it_id = ?" : "";
    auto params = [&](db::Params p) {
        if (only) p.push_back(only->first);
        return p;
    };
    // The bags, sale lines and returns from the kept weights: the bags of billed lots of
    // the bag's own item, the invoiced lines and returns.
    const auto [sql, kept_params] = kept_weights::read(fid, only ? std::optional(only->first) : std::nullopt,
                                                       " AND dt >= ? AND dt <= ?", {from, to});
    const kept_weights::Sums kept = kept_weights::sums_of(c.query(sql, kept_params));
    std::map<qint64, bool> items;
    for (const kept_weights::Sum& k : kept) items[k.it_id] = true;
    const auto bag = [](int k, bool with_credit_notes) {
        return kept_weights::bags::own(k) && kept_weights::bags::has(k, schema::bag_kind::same_item) &&
               (with_credit_notes || (k & schema::bag_kind::credit_note) == 0);
    };
    const auto invoiced = [](int k) { return (k & kind::invoiced) != 0; };
    const auto sale = [&](int k) {
        const int tp = kind::tp_class(k);
        return invoiced(k) && tp == kind::tp_other;
    };
    const auto transfer = [&](int k) { return invoiced(k) && kind::tp_class(k) == kind::tp_8; };
    for (const auto& [it_id, _] : items) {
        const auto of = [&](WeightSource src, const std::function<bool(int)>& takes) {
            return kept_weights::total(kept, src, takes, it_id);
        };
        ItemWeights& f = w.items[it_id];
        f.purchases = of(WeightSource::bags, [&](int k) { return bag(k, false); }).kg;
        f.purchases_with_credit_notes = of(WeightSource::bags, [&](int k) { return bag(k, true); }).kg;
        f.sales_returns = of(WeightSource::returns, invoiced).or_none();
        f.sales = of(WeightSource::sales, sale).or_none();
        f.branch_transfers = of(WeightSource::sales, transfer).or_none();
    }
    for (const db::Row& r : c.query("SELECT it_id, SUM(qty_sent) AS kg FROM prcs_master WHERE fid = ? AND tr_dt >= ? "
                                    "AND tr_dt <= ?" +
                                        item_is + " GROUP BY it_id",
                                    params({fid, from, to})))
        w.items[r.i64("it_id")].to_production = opt_kg(r, "kg");
    db::Params received{fid, from, to};
    if (only) received.push_back(only->second);
    for (const db::Row& r : c.query(QString("SELECT MIN(received_it_nm) AS nm, SUM(qty_rcd) AS kg FROM prcs_master "
                                            "WHERE fid = ? AND tr_dt >= ? AND tr_dt <= ?%1 GROUP BY received_it_nm")
                                        .arg(only ? " AND received_it_nm = ?" : ""),
                                    received))
        if (!r.is_null("kg")) w.received[r.text("nm").toLower()] = r.weight("kg");
    return w;
}

// The rows of one block as they are written, with the running totals.
class BlockWriter {
public:
    BlockWriter(Statement& st, ShownTotal& p, ShownTotal& pwt, ShownTotal& s, ShownTotal& swt)
        : st_(st), p_(p), pwt_(pwt), s_(s), swt_(swt) {}

    StatementRow& next_row(qint64 it_id, const QString& it_nm)
    {
        st_.rows.emplace_back();
        StatementRow& row = st_.rows.back();
        row.cells[7] = QString::number(it_id);
        row.cells[9] = it_nm;
        ++rows_;
        return row;
    }
    // Purchase side.
    void p_weight(StatementRow& row, std::optional<Weight> kg, bool always)
    {
        if (!kg && !always) return;
        row.cells[2] = kg_text(kg);
        if (kg) {
            pwt_.add(*kg);
            note_kg(*kg);
        }
    }
    void p_amount(StatementRow& row, std::optional<Money> m)
    {
        if (!m) return;
        row.cells[3] = format_00_00(*m);
        p_.add(*m);
        note_amount(row.cells[3]);
    }
    // Sales side: amounts count as the cell shows them.
    void s_weight(StatementRow& row, std::optional<Weight> kg, bool always)
    {
        if (!kg && !always) return;
        row.cells[5] = kg_text(kg);
        if (kg) {
            swt_.add(*kg);
            note_kg(*kg);
        }
    }
    // `elsewhere`: the parts of the amount that stand on other accounts.
    void s_amount(StatementRow& row, std::optional<Money> m, const std::vector<SalesElsewhere>& elsewhere = {})
    {
        for (const SalesElsewhere& e : elsewhere) m = m.value_or(Money()) + e.amount;
        row.sales_elsewhere = elsewhere;
        if (!m) return;
        row.cells[6] = format_00_00(*m);
        s_.add(read_leading_number(row.cells[6]));
        note_amount(row.cells[6]);
    }
    int rows() const { return rows_; }
    bool all_zero() const { return all_zero_; }

private:
    // The zero test reads values: an amount by its cell, a weight in kilograms as shown.
    void note_kg(Weight kg)
    {
        if (!kg.round(1).is_zero()) all_zero_ = false;
    }
    void note_amount(const QString& cell)
    {
        if (!read_leading_number(cell).is_zero()) all_zero_ = false;
    }

    Statement& st_;
    ShownTotal& p_;
    ShownTotal& pwt_;
    ShownTotal& s_;
    ShownTotal& swt_;
    int rows_ = 0;
    bool all_zero_ = true;
};

struct TradedItem {
    qint64 it_id = 0;
    QString it_nm;
};

struct AccountBalance {
    qint64 hd_id = 0;
    qint64 gr_id = 0;
    QString name;
    Money balance;  // credit minus debit
};

// The first day (1 April) of the financial year a day lies in.
QDate financial_year_start(const QDate& day) { return QDate(day.month() >= 4 ? day.year() : day.year() - 1, 4, 1); }

// Balances up to `to`, the rows marked jrnl (the year-end closing) of the financial year of
// `to` left out, of the firm's accounts in the groups, by name; accounts with no rows come
// back with 0. The sums over all rows come from the journal totals; the few marked rows of
// the year are read apart and taken off. An earlier year's closing rows, where the database
// holds that year too, count as any row: they carried that year's balances off, so the
// statement of a later year shows its own year's, and reads the marked rows of that year only.
std::vector<AccountBalance> group_balances(db::Connection& c, qint64 fid, const QDate& to,
                                           const std::vector<qint64>& groups)
{
    QString marks;
    db::Params in_groups{fid};
    for (qint64 gr : groups) {
        marks += marks.isEmpty() ? "?" : ", ?";
        in_groups.push_back(gr);
    }
    // Only the groups' accounts are summed (a few of the firm's), not every account's totals
    // grouped and then joined.
    journal_totals::Selection upto = journal_totals::upto(fid, to);
    upto.accounts = {"SELECT hd_id FROM head_master WHERE fid = ? AND gr_id IN (" + marks + ")", in_groups};
    const journal_totals::Query sums = journal_totals::by_account(upto);
    db::Params params = sums.params;
    params.insert(params.end(), in_groups.begin(), in_groups.end());
    const db::Rows rows = c.query("SELECT h.hd_id, MIN(h.gr_id) AS gr_id, MIN(h.hd_nm) AS hd_nm, MIN(s.credit) AS cr, "
                                  "MIN(s.debit) AS dr "
                                  "FROM head_master h LEFT JOIN (" + sums.sql + ") s ON s.hd_id = h.hd_id "
                                  "WHERE h.fid = ? AND h.gr_id IN (" + marks + ") GROUP BY h.hd_id "
                                  "ORDER BY MIN(h.hd_nm), h.hd_id",
                                  params);
    std::map<qint64, Money> marked;
    // From the marked rows' own index by day, which holds their amounts (SQLite is told: it
    // would take the firm's index by date, which reads the whole year).
    const QString marked_rows =
        c.backend() == db::Backend::SQLite ? "cash_book INDEXED BY ix_cash_book_jrnl_by_day" : "cash_book";
    for (const db::Row& r : c.query("SELECT hd_id, SUM(credit) AS cr, SUM(debit) AS dr FROM " + marked_rows +
                                        " WHERE fid = ? AND jrnl IS NOT NULL AND tr_dt >= ? AND tr_dt <= ? GROUP BY hd_id",
                                    {fid, financial_year_start(to), to}))
        marked[r.i64("hd_id")] = r.money("cr") - r.money("dr");
    std::vector<AccountBalance> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        const auto m = marked.find(r.i64("hd_id"));
        const Money closing = m == marked.end() ? Money() : m->second;
        out.push_back({r.i64("hd_id"), r.i64("gr_id"), r.text("hd_nm"), r.money("cr") - r.money("dr") - closing});
    }
    return out;
}

// Those of the balances whose account is in one of the groups, in the same order.
std::vector<AccountBalance> trading_balances_in(const std::vector<AccountBalance>& all,
                                                std::initializer_list<qint64> groups)
{
    std::vector<AccountBalance> out;
    for (const AccountBalance& a : all)
        if (std::find(groups.begin(), groups.end(), a.gr_id) != groups.end()) out.push_back(a);
    return out;
}

void set_flags(db::Connection& c, qint64 fid, const std::vector<qint64>& item_accounts)
{
    auto run = [&](const QString& column, const QString& groups) {
        ensure_column(c, "head_master", column, "bit");  // an older database may lack it
        heads::set_flag_in_groups_or_among(c, fid, column, groups, item_accounts);
    };
    run("is_pl", "9, 10, 15, 19");
    run("is_trading_Acc", "9");
}

// The sales on other accounts of the period, by item.
using ElsewhereByItem = std::map<qint64, std::vector<SalesElsewhere>>;
const std::vector<SalesElsewhere>& elsewhere_of(const ElsewhereByItem& all, qint64 it_id)
{
    static const std::vector<SalesElsewhere> none;
    const auto i = all.find(it_id);
    return i == all.end() ? none : i->second;
}

void draw_item(const Books& b, Statement& st, const TradedItem& item, qint64 hd_id, const QDate& from,
               const QDate& to, const WeightsByItem& weights, const ElsewhereByItem& elsewhere, ShownTotal& p,
               ShownTotal& pwt, ShownTotal& s, ShownTotal& swt)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const ItemJournalFigures money = item_journal_figures(c, fid, hd_id, from, to);
    const ItemWeights kg = weights.of(item.it_id, item.it_nm);
    BlockWriter w(st, p, pwt, s, swt);

    StatementRow& r1 = w.next_row(item.it_id, item.it_nm);
    r1.cells[0] = item.it_nm;
    r1.cells[1] = "Op Balance";
    const ItemStock opening = item_stock_weight_on_date(b, from.addDays(-1), fid, item.it_id);
    if (opening.shortage > Weight()) st.shortages.push_back(opening.shortage);
    w.p_weight(r1, Weight::from_double(opening.found_item_stock), true);
    w.p_amount(r1, -head_opening_balance(b, hd_id, from));

    StatementRow& r2 = w.next_row(item.it_id, item.it_nm);
    r2.cells[1] = "Purchases";
    w.p_weight(r2, kg.purchases, true);
    w.p_amount(r2, money.purchases);

    StatementRow& r3 = w.next_row(item.it_id, item.it_nm);
    r3.cells[1] = "Sales Return";
    w.p_amount(r3, money.sales_returns);
    w.p_weight(r3, kg.sales_returns, false);
    r3.cells[4] = "Sales";
    w.s_weight(r3, kg.sales, false);
    w.s_amount(r3, money.sales, elsewhere_of(elsewhere, item.it_id));

    StatementRow& r4 = w.next_row(item.it_id, item.it_nm);
    r4.cells[4] = "To Production";
    r4.cells[1] = "By Production";
    w.s_weight(r4, kg.to_production, true);
    w.p_weight(r4, kg.by_production, true);
    w.p_amount(r4, money.by_production);
    w.s_amount(r4, money.to_production);

    StatementRow& r5 = w.next_row(item.it_id, item.it_nm);
    r5.cells[4] = "Transfer To Branch";
    w.s_weight(r5, kg.branch_transfers, true);
    w.s_amount(r5, money.branch_transfers);

    StatementRow& r6 = w.next_row(item.it_id, item.it_nm);
    r6.cells[4] = "Purch Return";

    const db::Rows by_products =
        c.query("SELECT DISTINCT it_id, main_it_id FROM by_prd_master WHERE main_it_id = ? ORDER BY it_id",
                {item.it_id});
    for (const db::Row& bp : by_products) {
        StatementRow& row = w.next_row(bp.i64("main_it_id"), QString());
        row.cells[4] = "Sales";
        const QString name = item_details_by_id(b, bp.i64("it_id")).found_item_name;
        row.cells[0] = name;
        const ItemWeights bp_kg = weights.of(bp.i64("it_id"), name);
        w.s_weight(row, bp_kg.sales, true);
        const qint64 bp_account = name.isEmpty() ? 0 : head_id_by_name_escaped(b, item_account_name(name));
        if (bp_account != 0)
            w.s_amount(row, item_journal_figures(c, fid, bp_account, from, to).sales,
                       elsewhere_of(elsewhere, bp.i64("it_id")));
    }

    const std::optional<DeclaredValues> declared = declared_values_of(c, fid, item.it_id);
    StatementRow& shortage = w.next_row(item.it_id, item.it_nm);
    shortage.cells[4] = "Shortage";
    w.s_weight(shortage, Weight::from_double(declared ? declared->sh_wt : total_shortage(b, item.it_id)), true);

    StatementRow& closing = w.next_row(item.it_id, item.it_nm);
    closing.cells[4] = "Closing";
    if (declared) {
        w.s_weight(closing, Weight::from_double(declared->cls_stock), true);
        w.s_amount(closing, declared->cls_value);
        closing.cells[4] = declared->cls_rate > Money() ? "Closing Stock @ " + format_00_00(declared->cls_rate)
                                                        : QString("Closing Stock ");
    } else {
        const Weight kg_left = closing_stock_weight_upto(b, item.it_id, to);
        w.s_weight(closing, kg_left, true);
        if (kg_left > Weight()) {
            const Money rate = purchase_average_rate_upto(b, to, item.it_id).purchase_average_rate;
            w.s_amount(closing, closing_stock_value(rate, kg_left));
            closing.cells[4] = "Closing @ " + format_00_00(rate);
        }
    }

    if (w.all_zero()) {
        st.rows.resize(st.rows.size() - size_t(w.rows()));
        return;
    }
    StatementRow sep;
    sep.separator = true;
    st.rows.push_back(sep);
}

}  // namespace

void ShownTotal::add(Money amount) { text = format_00_00(read_leading_number(text) + amount); }
void ShownTotal::add(Weight kg) { text = format_00_0(Weight::from_units(read_leading_number(text).units()) + kg); }
Money ShownTotal::value() const { return read_leading_number(text); }

ItemJournalFigures item_journal_figures(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from,
                                        const QDate& to)
{
    namespace doc = journal_totals::doc;
    // The postings (entry type 0) of the period by the documents they belong to, from the
    // journal totals; each figure adds up the kinds it takes (none: no figure, as SUM over
    // no row gives).
    journal_totals::Selection s = journal_totals::period(fid, from, to, hd_id);
    s.types = journal_totals::EntryTypes::only(0);
    const auto by_documents = journal_totals::sums_by_documents(c, s);
    const auto debits = [&](int all_of, int none_of) { return journal_totals::sums_of(by_documents, {all_of, none_of}).debit; };
    const auto credits = [&](int all_of, int none_of) { return journal_totals::sums_of(by_documents, {all_of, none_of}).credit; };
    const int not_a_sale = doc::ginning | doc::process | doc::pca_sale | doc::purchase_return;
    ItemJournalFigures f;
    f.purchases = debits(doc::purchase_bill, doc::sales_return | doc::production_dc);
    f.purchases_all_bills = debits(doc::purchase_bill, 0);
    f.sales_returns = debits(doc::sales_return, 0);
    f.sales = credits(doc::sale_invoice, doc::stock_transfer | not_a_sale);
    f.branch_transfers = credits(doc::sale_invoice | doc::stock_transfer, not_a_sale);
    f.to_production = credits(doc::process, 0);
    f.by_production = debits(doc::production_dc, 0);
    f.by_production_prcs = debits(doc::process, 0);
    return f;
}

ItemWeightFigures item_weight_figures(db::Connection& c, qint64 fid, qint64 it_id, const QString& item_name,
                                      const QDate& from, const QDate& to)
{
    return read_weights(c, fid, from, to, std::make_pair(it_id, item_name)).of(it_id, item_name).figures();
}

struct StatementAhead {
    std::function<void()> mark;   // the expense marks, written when their counts say so
    db::Rows items;               // the traded items: it_id, it_nm
};

std::shared_ptr<StatementAhead> read_statement_ahead(const Books& b, ReadsTogether& reads)
{
    auto ahead = std::make_shared<StatementAhead>();
    // The expense accounts the lots charge, as the closing rate and the direct expenses read them.
    ahead->mark = mark_trading_expense_accounts_with(b, reads);
    const auto [items_sql, items_params] = items::traded_main_items_read();
    reads.add(items_sql, items_params, [items = &ahead->items](db::Rows&& rows) { *items = std::move(rows); });
    return ahead;
}

Statement trading_statement(const Books& b, const QDate& from, const QDate& to)
{
    std::shared_ptr<StatementAhead> ahead;
    run_alone(b.db, [&](ReadsTogether& reads) { ahead = read_statement_ahead(b, reads); });
    return trading_statement(b, from, to, *ahead);
}

Statement trading_statement(const Books& b, const QDate& from, const QDate& to, StatementAhead& ahead)
{
    Statement st;
    ahead.mark();
    db::Connection& c = b.db;
    const qint64 fid = b.fid;

    std::vector<TradedItem> items;
    for (const db::Row& r : ahead.items) items.push_back({r.i64("it_id"), r.text("it_nm")});
    if (items.empty()) return st;
    st.has_items = true;

    const WeightsByItem weights = read_weights(c, fid, from, to);
    ElsewhereByItem elsewhere;
    for (const OtherAccountSales& o : sales_on_other_accounts(c, fid, from, to))
        elsewhere[o.it_id].push_back({o.hd_id, o.amount});
    ShownTotal p, s;
    ShownTotal pwt, swt;
    std::vector<qint64> item_accounts;
    for (const TradedItem& item : items) {
        const qint64 hd_id = head_id_by_name_escaped(b, item_account_name(item.it_nm));
        if (hd_id == 0) continue;
        item_accounts.push_back(hd_id);
        draw_item(b, st, item, hd_id, from, to, weights, elsewhere, p, pwt, s, swt);
    }
    st.item_rows = int(st.rows.size());

    // Direct expenses close the purchase side (a debit balance shows positive).
    // The balances of both sides' groups, read at once.
    const std::vector<AccountBalance> balances = group_balances(
        c, fid, to, {group_ids::direct_expenses, group_ids::direct_incomes, group_ids::indirect_expenses, kSalaries});
    for (const AccountBalance& a : trading_balances_in(balances, {group_ids::direct_expenses})) {
        if (a.balance.is_zero()) continue;
        StatementRow row;
        row.cells[1] = a.name;
        row.cells[3] = format_00_00(-a.balance);
        row.cells[8] = "9";
        p.add(-a.balance);
        st.rows.push_back(row);
    }
    const Money gross = read_leading_number(s.text) - read_leading_number(p.text);
    st.txt_grsf = format_00_00(gross);
    st.txt_p = p.text;
    st.txt_s = s.text;

    st.incomes.push_back({kByGrossProfit, st.txt_grsf});
    ShownTotal income{st.txt_grsf};
    for (const AccountBalance& a : trading_balances_in(balances, {group_ids::direct_incomes})) {
        if (a.balance.is_zero()) continue;
        st.incomes.push_back({a.name, format_00_00(a.balance)});
        income.add(a.balance);
    }
    ShownTotal expense;
    for (const AccountBalance& a : trading_balances_in(balances, {group_ids::indirect_expenses, kSalaries})) {
        if (a.balance.is_zero()) continue;
        st.expenses.push_back({a.name, format_00_00(-a.balance)});
        expense.add(-a.balance);
    }
    st.txt_income = income.text;
    st.txt_expences = expense.text;
    st.txt_net = format_00_00((read_leading_number(income.text) - read_leading_number(expense.text)).round(2, Money::Rounding::HalfEven));
    st.txt_pwt = weight_to_quintals(pwt.kg());
    st.txt_swt = weight_to_quintals(swt.kg());

    set_flags(c, fid, item_accounts);
    return st;
}

}
