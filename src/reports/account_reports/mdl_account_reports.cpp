#include "reports/account_reports/mdl_account_reports.h"
#include "platform/sql_marks.h"
#include "books/final_accounts/mdl_trial_balance_details.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_format.h"
#include "common/mdl_groups.h"
#include "common/journal/mdl_journal_totals.h"
#include "common/mdl_report.h"
#include "platform/db.h"
#include <map>

namespace account_reports {

namespace {

// Account ids bound a slice at a time, well inside every backend's limit of parameters.
constexpr int kIdsPerQuery = 500;

QStringList group_names_where(const QString& pmt_condition)
{
    QStringList names;
    for (const db::Row& r : main_db().query("SELECT DISTINCT g.gnm FROM head_master h JOIN group_master g ON g.gid = "
                                            "h.gr_id WHERE h.fid = ? AND " + pmt_condition,
                                            {g().current_fid}))
        names << r.text("gnm");
    return names;
}

}

GroupLists receivable_group_lists()
{
    return {group_names_where("h.pmt <> 1"), group_names_where("h.pmt = 1")};
}

int mark_groups(const QStringList& group_names, bool on)
{
    db::Connection& c = main_db();
    db::Transaction tx(c);
    qint64 changed = 0;
    for (const QString& name : group_names)
        changed += c.exec("UPDATE head_master SET pmt = ? WHERE fid = ? AND gr_id = ?",
                          {on ? 1 : 0, g().current_fid, group_id_by_name(name)});
    tx.commit();
    return int(changed);
}

std::vector<payments::OwedBill> receivable_bills(Money opening_balance, const QDate& year_from,
                                                 const std::vector<payments::LedgerEntry>& rows)
{
    // The payables' allocation with the sides turned: a debit is a bill, a credit a receipt.
    std::vector<payments::LedgerEntry> mirrored;
    mirrored.reserve(rows.size());
    for (const payments::LedgerEntry& e : rows) mirrored.push_back({e.date, e.debit, e.credit});
    return payments::owed_bills(-opening_balance, year_from, mirrored);
}

int fill_receivable_bills(const std::vector<qint64>& hd_ids, const QDate& as_on)
{
    db::Connection& c = main_db();
    const qint64 fid = g().current_fid;
    const QDate from = g().year_from;
    std::map<qint64, Money> openings;
    const journal_totals::Query before_year = journal_totals::by_account(journal_totals::before(fid, from));
    for (const db::Row& r : c.query(before_year.sql, before_year.params))
        openings[r.i64("hd_id")] = r.money("credit") - r.money("debit");
    std::map<qint64, std::vector<payments::LedgerEntry>> ledgers;
    for (size_t at = 0; at < hd_ids.size(); at += kIdsPerQuery) {
        const size_t n = std::min(hd_ids.size() - at, size_t(kIdsPerQuery));
        db::Params p{fid, from, as_on};
        for (size_t i = 0; i < n; ++i) p.push_back(hd_ids[at + i]);
        const QString marks = QStringList(int(n), "?").join(", ");
        for (const db::Row& r : c.query("SELECT hd_id, tr_dt, credit, debit FROM cash_book WHERE fid = ? AND tr_dt >= ? "
                                        "AND tr_dt <= ? AND hd_id IN (" + marks + ") ORDER BY hd_id, tr_dt, sr_no",
                                        p)) {
            payments::LedgerEntry e;
            e.date = r.date("tr_dt");
            if (!r.is_null("credit")) e.credit = r.money("credit");
            if (!r.is_null("debit")) e.debit = r.money("debit");
            ledgers[r.i64("hd_id")].push_back(e);
        }
    }
    std::vector<db::Params> rows;
    for (qint64 hd_id : hd_ids)
        for (const payments::OwedBill& b : receivable_bills(openings[hd_id], from, ledgers[hd_id]))
            rows.push_back({hd_id, fid, b.date, b.date, b.uncovered});
    db::Transaction tx(c);
    clear_table("tmpyadi");
    c.insert_rows("tmpyadi", {"hd_id", "fid", "tr_dt", "ason", "credit"}, rows);
    tx.commit();
    return int(rows.size());
}

int fill_receivables_print(const std::vector<ListedReceivable>& rows, const QDate& as_on)
{
    db::Connection& c = main_db();
    const qint64 fid = g().current_fid;
    std::vector<db::Params> lines;
    for (const ListedReceivable& r : rows)
        if (r.amount > Money()) lines.push_back({r.hd_id, r.amount, Money(), Money(), as_on, fid});
    db::Transaction tx(c);
    clear_table("tmp_yadi_mer");
    c.insert_rows("tmp_yadi_mer", {"hid", "amt", "tds", "lstds", "dt", "fid"}, lines);
    tx.commit();
    return int(lines.size());
}

int fill_ledger(const QDate& from, const QDate& to, bool narration)
{
    return *fill_ledger(from, to, narration, [](int, int) { return true; });
}

std::optional<int> fill_ledger(const QDate& from, const QDate& to, bool narration,
                               const std::function<bool(int done, int total)>& progress)
{
    db::Connection& c = main_db();
    const qint64 fid = g().current_fid;
    const QString insert = "INSERT INTO tmp_all_accounts (fid, hid, tr_dt, credit, debit, prt, fr_dt, to_dt) ";
    // An account without a type is an ordinary account; the opening rows (entr_tp 10) stand
    // only in their own block, whatever their date.
    const QString not_opening = "COALESCE(c.entr_tp, 0) <> 10";
    // The ordinary accounts' postings, a slice of the journal (by row number) at a time, each
    // read in the journal's own order; the firm is checked on the rows of the slice.
    const db::Row span = *c.first("SELECT MIN(sr_no) AS lo, MAX(sr_no) AS hi FROM cash_book");
    constexpr qint64 kRowsPerSlice = 50000;
    std::vector<std::pair<qint64, qint64>> slices;  // from (included) and to (excluded)
    for (qint64 lo = span.i64("lo"); !span.is_null("hi") && lo <= span.i64("hi"); lo += kRowsPerSlice)
        slices.push_back({lo, lo + kRowsPerSlice});
    const int steps = int(slices.size()) + 2;
    db::Transaction tx(c);
    clear_table("tmp_all_Accounts");
    qint64 n = 0;
    for (size_t s = 0; s < slices.size(); ++s) {
        n += c.exec(insert + "SELECT c.fid, c.hd_id, c.tr_dt, COALESCE(c.credit, 0), COALESCE(c.debit, 0), " +
                        (narration ? "TRIM(COALESCE(c.prt, ''))" : "''") +
                        ", ?, ? FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id WHERE c.sr_no >= ? "
                        "AND c.sr_no < ? AND +c.fid = ? AND c.tr_dt >= ? AND c.tr_dt <= ? AND COALESCE(h.tp, 0) <> 3 "
                        "AND " + not_opening,
                    {from, to, slices[s].first, slices[s].second, fid, from, to});
        if (!progress(int(s) + 1, steps)) return std::nullopt;
    }
    const int slices_done = int(slices.size());
    n += c.exec(insert + "SELECT c.fid, c.hd_id, c.tr_dt, COALESCE(c.credit, 0), COALESCE(c.debit, 0), '', ?, ? "
                         "FROM cash_book c WHERE c.fid = ? AND c.entr_tp = 10",
                {from, to, fid});
    if (!progress(slices_done + 1, steps)) return std::nullopt;
    // The day totals of the few type-3 accounts, read account by account through the index of
    // the accounts' rows rather than through the whole journal of the period.
    n += c.exec(insert + "SELECT c.fid, c.hd_id, c.tr_dt, COALESCE(SUM(c.credit), 0), COALESCE(SUM(c.debit), 0), '', "
                         "?, ? FROM head_master h CROSS JOIN cash_book c WHERE h.tp = 3 AND c.fid = ? "
                         "AND c.hd_id = h.hd_id AND c.tr_dt >= ? AND c.tr_dt <= ? AND " + not_opening +
                    " GROUP BY c.fid, c.hd_id, c.tr_dt",
                {from, to, fid, from, to});
    if (!progress(steps, steps)) return std::nullopt;
    tx.commit();
    return int(n);
}

report::RowBatches ledger_batches(const QDate& from, const QDate& to, bool narration)
{
    struct Account {
        qint64 hd_id = 0;
        QVariant name;
        bool day_totals = false;  // type 3: one row a day with its sums
        qint64 rows = 0;          // about how many rows the journal holds of it
    };
    struct State {
        QDate from, to;
        qint64 fid = 0;
        std::vector<Account> accounts;  // in the report's order
        size_t next = 0;
        int month = -1;                // a long account's month read next; -1 none under way
        qint64 per_batch = 2000;       // about as many rows a batch
        bool unknown_done = false;     // the opening rows of accounts the master does not hold
        std::shared_ptr<const std::vector<QString>> names;
        QString postings, openings, day_sums;
    };
    auto st = std::make_shared<State>();
    st->from = from;
    st->to = to;
    st->fid = g().current_fid;
    st->names = std::make_shared<const std::vector<QString>>(
        std::vector<QString>{"hd_nm", "hid", "tr_dt", "prt", "credit", "debit"});
    db::Connection& c = main_db();
    std::map<qint64, qint64> counts;
    c.each_row("SELECT hd_id, SUM(row_count) AS n FROM cash_book_totals WHERE fid = ? GROUP BY hd_id", {st->fid},
               [&](db::Row& r) {
                   counts[r.i64("hd_id")] = r.i64("n");
                   return true;
               });
    // The accounts in the order the report places them.
    c.each_row("SELECT hd_id, COALESCE(hd_nm, '') AS hd_nm, COALESCE(tp, 0) AS tp, ROW_NUMBER() OVER (ORDER BY "
               "COALESCE(hd_nm, ''), hd_id) AS place FROM head_master ORDER BY place",
               {}, [&](db::Row& r) {
                   const qint64 id = r.i64("hd_id");
                   const auto n = counts.find(id);
                   st->accounts.push_back(Account{id, r.value("hd_nm"), r.i64("tp") == 3, n == counts.end() ? 0 : n->second});
                   return true;
               });
    // Within an account and day the rows stand as fill_ledger writes them: the postings in
    // the journal's order, then the opening rows, then the day's sums. %2 narrows the rows by
    // their dates (a long account a month at a time).
    st->postings = QString("SELECT c.hd_id AS hid, c.tr_dt AS tr_dt, %1 AS prt, COALESCE(c.credit, 0) AS credit, "
                           "COALESCE(c.debit, 0) AS debit, 0 AS part, c.sr_no AS sr FROM cash_book c WHERE "
                           "c.fid = ? AND c.hd_id IN (%2) AND c.tr_dt >= ? AND c.tr_dt <= ? AND "
                           "COALESCE(c.entr_tp, 0) <> 10%3")
                       .arg(narration ? "TRIM(COALESCE(c.prt, ''))" : "''");
    // The opening rows are found through the index of the entry types, not through their
    // accounts' rows (a long account's would each be read to find its few): "+ 0" keeps
    // the accounts' index out.
    st->openings = "SELECT c.hd_id + 0 AS hid, c.tr_dt AS tr_dt, '' AS prt, COALESCE(c.credit, 0) AS credit, "
                   "COALESCE(c.debit, 0) AS debit, 1 AS part, c.sr_no AS sr FROM cash_book c WHERE c.fid = ? "
                   "AND c.entr_tp = 10 AND %1%2";
    st->day_sums = "SELECT c.hd_id AS hid, c.tr_dt AS tr_dt, '' AS prt, CAST(COALESCE(SUM(c.credit), 0) AS BIGINT) "
                   "AS credit, CAST(COALESCE(SUM(c.debit), 0) AS BIGINT) AS debit, 2 AS part, 0 AS sr FROM cash_book c "
                   "WHERE c.fid = ? AND c.hd_id IN (%1) AND c.tr_dt >= ? AND c.tr_dt <= ? AND COALESCE(c.entr_tp, 0) "
                   "<> 10%2 GROUP BY c.hd_id, c.tr_dt";
    return [st](const std::function<void(db::Row&&)>& add) {
        // A transaction of another's under way: its reads are its own.
        if (main_db().transaction_depth() > 0) return report::Batch::later;
        const QString order = " ORDER BY hid, tr_dt, part, sr";
        const auto row_of = [&](db::Row& r, const QVariant& name) {
            return db::Row(st->names, {name, r.at(0), r.at(1), r.at(2), r.at(3), r.at(4)});
        };
        if (!st->unknown_done) {
            // Opening rows of an account the master does not hold come first, without a name.
            main_db().each_row(st->openings.arg("NOT EXISTS (SELECT 1 FROM head_master h WHERE h.hd_id = c.hd_id)", "") +
                                   order,
                               {st->fid}, [&](db::Row& r) {
                                   add(row_of(r, QString("")));
                                   return true;
                               });
            st->unknown_done = true;
            return report::Batch::more;
        }
        if (st->next >= st->accounts.size()) return report::Batch::done;
        // An account of many rows is read a month at a time; the others a few together, a
        // page or so of rows at first so the first page shows at once, more a batch after.
        const qint64 long_account = 2 * st->per_batch;
        size_t end = st->next + 1;
        QString window;
        db::Params window_params;
        if (st->month >= 0 || st->accounts[st->next].rows > long_account) {
            if (st->month < 0) st->month = 0;
            const QDate first(st->from.year(), st->from.month(), 1);
            const QDate lo = first.addMonths(st->month), hi = first.addMonths(st->month + 1);
            // The first month takes what stands before it, the last what stands after.
            if (st->month > 0) {
                window += " AND c.tr_dt >= ?";
                window_params.push_back(lo);
            }
            const bool last = hi > st->to;
            if (!last) {
                window += " AND c.tr_dt < ?";
                window_params.push_back(hi);
            }
            st->month = last ? -1 : st->month + 1;
            if (!last) end = st->next;
        } else {
            qint64 rows = st->accounts[st->next].rows;
            while (end < st->accounts.size() && end - st->next < size_t(kIdsPerQuery / 2) &&
                   st->accounts[end].rows <= long_account && rows + st->accounts[end].rows <= st->per_batch)
                rows += st->accounts[end++].rows;
        }
        st->per_batch = std::min<qint64>(st->per_batch * 2, 30000);
        const size_t first = st->next, last = std::max(end, first + 1);
        db::Params ordinary_ids, daily_ids, all_ids;
        for (size_t i = first; i < last; ++i) {
            const Account& a = st->accounts[i];
            (a.day_totals ? daily_ids : ordinary_ids).push_back(a.hd_id);
            all_ids.push_back(a.hd_id);
        }
        st->next = end;
        QStringList parts;
        db::Params params;
        // One part of the read: its accounts' marks, the firm, the accounts, the period when
        // the part names it, and the slice of rows.
        const auto add_part = [&](const QString& sql, const QString& accounts, const db::Params& ids, bool period) {
            parts << sql.arg(accounts, window);
            params.push_back(st->fid);
            params.insert(params.end(), ids.begin(), ids.end());
            if (period) params.insert(params.end(), {st->from, st->to});
            params.insert(params.end(), window_params.begin(), window_params.end());
        };
        if (!ordinary_ids.empty()) add_part(st->postings, db::marks(ordinary_ids.size()), ordinary_ids, true);
        add_part(st->openings, "c.hd_id + 0 IN (" + db::marks(all_ids.size()) + ")", all_ids, false);
        if (!daily_ids.empty()) add_part(st->day_sums, db::marks(daily_ids.size()), daily_ids, true);
        // The rows come by account number: each account's go out in the report's order.
        std::map<qint64, std::vector<db::Row>> by_account;
        main_db().each_row(parts.join(" UNION ALL ") + order, params, [&](db::Row& r) {
            by_account[r.i64("hid")].push_back(std::move(r));
            return true;
        });
        for (size_t i = first; i < last; ++i) {
            const auto it = by_account.find(st->accounts[i].hd_id);
            if (it == by_account.end()) continue;
            for (db::Row& r : it->second) add(row_of(r, st->accounts[i].name));
            by_account.erase(it);
        }
        return st->next >= st->accounts.size() ? report::Batch::done : report::Batch::more;
    };
}

db::Row ledger_common(const QDate& from, const QDate& to)
{
    return db::Row({"fr_dt", "to_dt"}, {QVariant(from), QVariant(to)});
}

std::vector<QDate> transaction_dates(const QDate& from, const QDate& to)
{
    std::vector<QDate> dates;
    for (const db::Row& r : main_db().query("SELECT DISTINCT tr_dt FROM cash_book WHERE fid = ? AND entr_tp = 0 "
                                            "AND tr_dt >= ? AND tr_dt <= ? ORDER BY tr_dt",
                                            {g().current_fid, from, to}))
        dates.push_back(r.date("tr_dt"));
    return dates;
}

int fill_transaction_dates(const std::vector<QDate>& dates)
{
    db::Connection& c = main_db();
    std::vector<db::Params> rows;
    for (const QDate& d : dates) rows.push_back({g().current_fid, d});
    db::Transaction tx(c);
    clear_table("tmp_dts");
    c.insert_rows("tmp_dts", {"fid", "dt"}, rows);
    tx.commit();
    return int(rows.size());
}

void save_shortage(const QDate& day, double kg)
{
    main_db().insert_row("shrtg_mstr", {{"fid", g().current_fid}, {"tr_dt", day}, {"dt", day}, {"wt", kg}});
}

QString GroupBalance::credit_cell() const
{
    return balance >= Money() ? format_dot_00(balance) : QString();
}

QString GroupBalance::debit_cell() const
{
    return balance < Money() ? format_dot_00(-balance) : QString();
}

GroupListing group_balances(qint64 gid, const QDate& from, const QDate& to)
{
    GroupListing l;
    for (const tb_details::Account& a : tb_details::group_accounts_with_rows(gid, from, to)) {
        l.rows.push_back({a.hd_id, a.name, a.closing()});
        l.credit_total += a.credit;
        l.debit_total += a.debit;
    }
    return l;
}

int write_group_sheet(const std::vector<GroupBalance>& rows, const QDate& to)
{
    db::Connection& c = main_db();
    const qint64 fid = g().current_fid;
    std::vector<db::Params> lines;
    for (const GroupBalance& r : rows) {
        if (r.balance > Money()) lines.push_back({fid, r.hd_id, to, r.balance, db::Param()});
        else if (r.balance < Money()) lines.push_back({fid, r.hd_id, to, db::Param(), -r.balance});
    }
    db::Transaction tx(c);
    clear_table("tmp_bal_sht");
    c.insert_rows("tmp_bal_sht", {"fid", "hid", "tr_dt", "credit", "debit"}, lines);
    tx.commit();
    return int(lines.size());
}

}
