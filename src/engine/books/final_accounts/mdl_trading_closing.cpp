/*
 * Closes the year's trading and profit and loss accounts into the journal, undoes those closings,
 * and stages the statement for printing. The posting functions first collect Pairs and look up the
 * accounts, then hand the list to post_pairs, so a missing name ends the call with no voucher
 * posted. The marks jrnl 1 and entr_tp 1 with the year's last date identify closing rows for the
 * finalised tests and for deletion. Trading has to be closed first, since the gross profit voucher
 * of the profit and loss closing also puts a closing row on the trading account, which then reads
 * as finalised.
 */
#include "engine/books/final_accounts/mdl_trading_closing.h"
#include "engine/common/items/items.h"
#include "engine/common/heads/heads.h"
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include <optional>

namespace trading {

namespace {

constexpr const char* kToProfitAndLoss = "Being Transfered To Profit And Loss Account";

// One closing voucher: `amount` from the credit account to the debit account, the
// sides swapped for a negative amount.
struct Pair {
    qint64 credit_hd = 0;
    qint64 debit_hd = 0;
    Money amount;
    QString prt;
};

void post_pairs(const Books& b, const std::vector<Pair>& pairs)
{
    for (const Pair& pr : pairs) {
        posting::Posting p;
        p.date = b.year_to;
        p.entr_tp = 1;
        p.voucher = posting::VoucherId::fresh;
        // These marks are what has_closing_rows and delete_closing_rows search for; changing them
        // here alone would leave new vouchers unfound.
        p.common = {{"prt", pr.prt}, {"jrnl", 1}};
        // Amounts are posted positive: -50 with credit A and debit B becomes 50 credited to B and
        // debited to A.
        const bool swapped = pr.amount < Money();
        const Money amount = pr.amount.abs();
        p.lines = {posting::Line::credit(swapped ? pr.debit_hd : pr.credit_hd, amount),
                   posting::Line::debit(swapped ? pr.credit_hd : pr.debit_hd, amount)};
        posting::post(b, p);
    }
}

void add_pair(std::vector<Pair>& pairs, qint64 credit_hd, qint64 debit_hd, Money amount, const QString& prt)
{
    // Zero amounts make no voucher, so callers may add pairs freely and result.pairs counts only
    // what is posted.
    if (!amount.is_zero()) pairs.push_back({credit_hd, debit_hd, amount, prt});
}

std::optional<qint64> account_named(const Books& b, const QString& name)
{
    if (name.trimmed().isEmpty()) return std::nullopt;
    return head_of_firm_named(b.db, b.fid, name.trimmed());
}

qint64 closing_account(const Books& b, const char* name)
{
    // Adds the account to the firm on first use, so callers run it inside their transaction.
    return find_or_create_head(b.db, b.fid, name, 3, group_ids::others);
}

bool has_closing_rows(const Books& b, const char* account)
{
    db::Connection& c = b.db;
    // Looks the account up without creating it; a firm that has no such account counts as not
    // finalised.
    const std::optional<qint64> hd = account_named(b, account);
    if (!hd) return false;
    return c.first("SELECT 1 FROM cash_book WHERE fid = ? AND hd_id = ? AND jrnl = 1 AND entr_tp = 1 AND tr_dt = ? "
                   "LIMIT 1",
                   {b.fid, *hd, b.year_to})
        .has_value();
}

ClosingResult missing(const QString& name)
{
    ClosingResult r;
    r.outcome = ClosingResult::Outcome::missing_account;
    r.missing_account = name.trimmed();
    return r;
}

const QString& cell(const StatementRow& row, int column) { return row.cells[size_t(column)]; }

}  // namespace

bool trading_account_finalized(const Books& b) { return has_closing_rows(b, kTradingAccount); }
bool profit_and_loss_finalized(const Books& b) { return has_closing_rows(b, kProfitAndLossAccount); }

ClosingResult post_trading_account(const Books& b, const std::vector<StatementRow>& rows, const QString& gross_profit)
{
    ClosingResult result;
    db::Connection& c = b.db;
    db::Transaction t(c);
    if (trading_account_finalized(b)) {
        result.outcome = ClosingResult::Outcome::already_finalized;
        return result;
    }
    const qint64 trading = closing_account(b, kTradingAccount);
    std::vector<Pair> pairs;
    for (const StatementRow& row : rows) {
        // Column 7 holds the item id (stage_trading_print stores it as it_id); rows above 0 are
        // items, and the second loop takes the rest as expenses.
        if (text_value(cell(row, 7)) <= Money()) continue;
        const Money bought = text_value(cell(row, 3));
        const Money sold = text_value(cell(row, 6));
        if (bought.is_zero() && sold.is_zero()) continue;
        // A by-product row carries no item name: its sales went to its own account.
        const QString item = cell(row, 9).trimmed().isEmpty() ? cell(row, 0).trimmed() : cell(row, 9).trimmed();
        const QString name = item_account_name(item);
        const std::optional<qint64> account = item.isEmpty() ? std::nullopt : account_named(b, name);
        if (!account) return missing(name);
        add_pair(pairs, *account, trading, bought, "Being " + cell(row, 1).trimmed() + " Of " + item);
        // What of the sales stands on other accounts is taken from them; the rest from the item's.
        const QString sold_prt = "Being " + cell(row, 4).trimmed() + " Amount of " + item;
        // With sales of 1000 of which 300 stand elsewhere, the item's account is debited 700 and
        // the other account 300, while trading is credited 1000 in total. If all of it stands
        // elsewhere, the item's pair is zero and dropped.
        Money elsewhere;
        for (const SalesElsewhere& e : row.sales_elsewhere) elsewhere += e.amount;
        add_pair(pairs, trading, *account, sold - elsewhere, sold_prt);
        for (const SalesElsewhere& e : row.sales_elsewhere) add_pair(pairs, trading, e.hd_id, e.amount, sold_prt);
    }
    for (const StatementRow& row : rows) {
        if (text_value(cell(row, 7)) > Money()) continue;
        const Money amount = text_value(cell(row, 3));
        if (amount.is_zero()) continue;
        const std::optional<qint64> account = account_named(b, cell(row, 1));
        if (!account) return missing(cell(row, 1));
        add_pair(pairs, *account, trading, amount, "Expenses Being Transferred");
    }
    post_pairs(b, pairs);
    t.commit();
    result.pairs = int(pairs.size());
    // This runs after the commit and only reports: the vouchers stay posted even when balanced is
    // false. Sales of 1000, purchases of 700 and expenses of 100 leave 200, which matches a gross
    // profit of 200.00.
    result.balanced = head_balance_upto(b, b.year_to, trading) == text_value(gross_profit);
    return result;
}

ClosingResult post_profit_and_loss(const Books& b, const std::vector<ProfitLine>& incomes,
                                   const std::vector<ProfitLine>& expenses, const QString& net_profit,
                                   bool replace_earlier)
{
    ClosingResult result;
    db::Connection& c = b.db;
    db::Transaction t(c);
    const qint64 trading = closing_account(b, kTradingAccount);
    const qint64 pl = closing_account(b, kProfitAndLossAccount);

    std::vector<Pair> pairs;
    for (size_t i = 0; i < incomes.size(); ++i) {
        const ProfitLine& line = incomes[i];
        const Money amount = text_value(line.amount);
        // The first income line is reserved for the gross profit, which moves over from the
        // trading account; under another name the line is passed over and not looked up as an
        // account.
        if (i == 0) {
            if (line.name == kByGrossProfit) add_pair(pairs, pl, trading, amount, kToProfitAndLoss);
            continue;
        }
        if (amount.is_zero()) continue;
        const std::optional<qint64> account = account_named(b, line.name);
        if (!account) return missing(line.name);
        add_pair(pairs, pl, *account, amount, kToProfitAndLoss);
    }
    for (const ProfitLine& line : expenses) {
        const Money amount = text_value(line.amount);
        if (amount.is_zero()) continue;
        const std::optional<qint64> account = account_named(b, line.name);
        if (!account) return missing(line.name);
        // The sides are reversed against the incomes: the expense's account is credited and the
        // profit and loss account debited.
        add_pair(pairs, *account, pl, amount, kToProfitAndLoss);
    }

    if (replace_earlier) {
        // Has to run before post_pairs, whose new vouchers carry the same marks and would be found
        // too. Voucher ids are collected because the rows on this account are only one side of
        // each pair.
        const db::Rows earlier = c.query("SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND hd_id = ? AND jrnl = 1 "
                                         "AND entr_tp = 1 AND tr_dt = ? AND q_id IS NOT NULL",
                                         {b.fid, pl, b.year_to});
        for (const db::Row& r : earlier) {
            posting::Posting p;
            p.date = b.year_to;
            p.remove.q_id = r.i64("q_id");
            posting::post(b.on(c), p);
        }
    }
    post_pairs(b, pairs);
    t.commit();
    result.pairs = int(pairs.size());
    result.balanced = head_balance_upto(b, b.year_to, pl) == text_value(net_profit);
    return result;
}

qint64 delete_closing_rows(const Books& b)
{
    posting::Posting p;
    p.date = b.year_to;
    // No account is named, so this takes trading, profit and loss and grid transfer vouchers
    // alike.
    p.remove.where = {{"jrnl", 1}, {"entr_tp", 1}};
    p.remove.from = p.remove.to = b.year_to;
    db::Connection& c = b.db;
    db::Transaction t(c);
    const qint64 removed = posting::post(b.on(c), p).removed;
    t.commit();
    return removed;
}

ClosingResult post_grid_transfer(const Books& b, const QString& account_name, const StatementRow& row, int column)
{
    db::Connection& c = b.db;
    db::Transaction t(c);
    const std::optional<qint64> account = account_named(b, account_name);
    if (!account) return missing(account_name);
    const qint64 trading = closing_account(b, kTradingAccount);
    const Money amount = text_value(cell(row, column));
    std::vector<Pair> pairs;
    // Only columns 3 and 6 post; for another column, or a zero amount, the call commits without a
    // voucher and result.pairs is 0.
    if (column == 3)
        add_pair(pairs, *account, trading, amount, "Being " + cell(row, 1).trimmed() + " Of " + cell(row, 0).trimmed());
    else if (column == 6)
        add_pair(pairs, trading, *account, amount, "Being " + cell(row, 4).trimmed() + " Amount");
    post_pairs(b, pairs);
    t.commit();
    ClosingResult result;
    result.pairs = int(pairs.size());
    return result;
}

void mark_non_trading(const Books& b, const QString& item_name, qint64 it_id)
{
    db::Connection& c = b.db;
    db::Transaction t(c);
    items::mark_not_trading(c, item_name);
    delete_declared_values(c, b.fid, it_id);
    // A missing item account is no error here: the item is still marked and its declaration
    // removed.
    if (const std::optional<qint64> account = account_named(b, item_account_name(item_name)))
        heads::set_group(c, b.fid, *account, group_ids::direct_expenses);
    t.commit();
}

void stage_trading_print(const Books& b, const Statement& st)
{
    const qint64 fid = b.fid;
    std::vector<db::Params> trd;
    auto add_trd = [&](const StatementRow& r) {
        // text_value reads the id as Money, so dividing its units by 10000 brings back the whole
        // number.
        trd.push_back({fid, text_value(r.cells[7]).units() / 10000, r.cells[0].trimmed(), r.cells[1].trimmed(),
                       r.cells[2], text_value(r.cells[3]), r.cells[4].trimmed(), r.cells[5], text_value(r.cells[6]),
                       b.year_from, b.year_to, qint64(trd.size() + 1)});
    };
    for (const StatementRow& r : st.rows) add_trd(r);
    if (st.rows.empty()) add_trd(StatementRow());
    // Numbered last: srno is the count so far plus one, so after three rows the totals row gets 4.
    // Only the weights are filled; the amounts stay zero.
    trd.push_back({fid, 99, QString(""), QString(""), st.txt_pwt, Money(), QString(""), st.txt_swt, Money(),
                   b.year_from, b.year_to, qint64(trd.size() + 1)});

    std::vector<db::Params> pl;
    // The shorter list is padded with blank lines: five expenses and three incomes give five rows,
    // the last two without an income.
    const size_t lines = std::max(st.expenses.size(), st.incomes.size());
    for (size_t i = 0; i < lines; ++i) {
        const ProfitLine none;
        const ProfitLine& e = i < st.expenses.size() ? st.expenses[i] : none;
        const ProfitLine& in = i < st.incomes.size() ? st.incomes[i] : none;
        pl.push_back({fid, b.year_from, b.year_to, qint64(i + 1), e.name, text_value(e.amount), in.name,
                      text_value(in.amount)});
    }
    db::Connection& c = b.db;
    db::Transaction t(c);
    clear_table(b, "tmp_trd");
    c.insert_rows("tmp_trd",
                  {"fid", "it_id", "it_nm", "p_prt", "p_wt", "p_amt", "s_prt", "s_wt", "s_amt", "fr_dt", "to_dt", "srno"},
                  trd);
    clear_table(b, "tmp_pl");
    c.insert_rows("tmp_pl", {"fid", "fr_dt", "to_dt", "srno", "cr_nm", "cr_amt", "db_nm", "db_amt"}, pl);
    t.commit();
}

}
