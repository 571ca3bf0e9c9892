#include "engine/reports/account_reports/mdl_account_reports.h"
#include "engine/common/heads/heads.h"
#include "engine/platform/sql_marks.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_journal_reads.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include <map>
#include <optional>

namespace account_reports {

namespace {

// Account ids bound a slice at a time, well inside every backend's limit of parameters.
constexpr int kIdsPerQuery = 500;

QStringList group_names_where(const Books& b, const QString& pmt_condition)
{
    QStringList names;
    for (const db::Row& r : b.db.query("SELECT DISTINCT g.gnm FROM head_master h JOIN group_master g ON g.gid = "
                                            "h.gr_id WHERE h.fid = ? AND " + pmt_condition,
                                            {b.fid}))
        names << r.text("gnm");
    return names;
}

}

GroupLists receivable_group_lists(const Books& b)
{
    return {group_names_where(b, "h.pmt <> 1"), group_names_where(b, "h.pmt = 1")};
}

int mark_groups(const Books& b, const QStringList& group_names, bool on)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    qint64 changed = 0;
    for (const QString& name : group_names)
        changed += heads::set_listed_in_group(c, b.fid, group_id_by_name(b, name), on);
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

int fill_receivable_bills(const Books& b, const std::vector<qint64>& hd_ids, const QDate& as_on)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const QDate from = b.year_from;
    std::map<qint64, Money> openings;
    const journal_totals::Query before_year = journal_totals::by_account(journal_totals::before(fid, from));
    for (const db::Row& r : c.query(before_year.sql, before_year.params))
        openings[r.i64("hd_id")] = r.money("credit") - r.money("debit");
    std::map<qint64, std::vector<payments::LedgerEntry>> ledgers;
    for (size_t at = 0; at < hd_ids.size(); at += kIdsPerQuery) {
        const size_t n = std::min(hd_ids.size() - at, size_t(kIdsPerQuery));
        const std::vector<qint64> slice(hd_ids.begin() + std::ptrdiff_t(at), hd_ids.begin() + std::ptrdiff_t(at + n));
        for (const db::Row& r : journal::account_rows_of_period(c, fid, from, as_on, slice)) {
            payments::LedgerEntry e;
            e.date = r.date("tr_dt");
            if (!r.is_null("credit")) e.credit = r.money("credit");
            if (!r.is_null("debit")) e.debit = r.money("debit");
            ledgers[r.i64("hd_id")].push_back(e);
        }
    }
    std::vector<db::Params> rows;
    for (qint64 hd_id : hd_ids)
        for (const payments::OwedBill& bill : receivable_bills(openings[hd_id], from, ledgers[hd_id]))
            rows.push_back({hd_id, fid, bill.date, bill.date, bill.uncovered});
    db::Transaction tx(c);
    clear_table(b, "tmpyadi");
    c.insert_rows("tmpyadi", {"hd_id", "fid", "tr_dt", "ason", "credit"}, rows);
    tx.commit();
    return int(rows.size());
}

int fill_receivables_print(const Books& b, const std::vector<ListedReceivable>& rows, const QDate& as_on)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    std::vector<db::Params> lines;
    for (const ListedReceivable& r : rows)
        if (r.amount > Money()) lines.push_back({r.hd_id, r.amount, Money(), Money(), as_on, fid});
    db::Transaction tx(c);
    clear_table(b, "tmp_yadi_mer");
    c.insert_rows("tmp_yadi_mer", {"hid", "amt", "tds", "lstds", "dt", "fid"}, lines);
    tx.commit();
    return int(lines.size());
}

int fill_ledger(const Books& b, const QDate& from, const QDate& to, bool narration)
{
    return *fill_ledger(b, from, to, narration, [](int, int) { return true; });
}

std::optional<int> fill_ledger(const Books& b, const QDate& from, const QDate& to, bool narration,
                               const std::function<bool(int done, int total)>& progress)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const QString insert = "INSERT INTO tmp_all_accounts (fid, hid, tr_dt, credit, debit, prt, fr_dt, to_dt) ";
    // An account without a type is an ordinary account; the opening rows (entr_tp 10) stand
    // only in their own block, whatever their date.
    const QString not_opening = "COALESCE(c.entr_tp, 0) <> 10";
    // The ordinary accounts' postings, a slice of the journal (by row number) at a time, each
    // written in the journal's own order (the report prints the rows of an account and day in
    // the order they were written); the firm is checked on the rows of the slice.
    const db::Row span = journal::row_number_span(c);
    constexpr qint64 kRowsPerSlice = 50000;
    std::vector<std::pair<qint64, qint64>> slices;  // from (included) and to (excluded)
    for (qint64 lo = span.i64("lo"); !span.is_null("hi") && lo <= span.i64("hi"); lo += kRowsPerSlice)
        slices.push_back({lo, lo + kRowsPerSlice});
    const int steps = int(slices.size()) + 2;
    db::Transaction tx(c);
    clear_table(b, "tmp_all_Accounts");
    qint64 n = 0;
    for (size_t s = 0; s < slices.size(); ++s) {
        n += c.exec(insert + "SELECT c.fid, c.hd_id, c.tr_dt, COALESCE(c.credit, 0), COALESCE(c.debit, 0), " +
                        (narration ? "TRIM(COALESCE(c.prt, ''))" : "''") +
                        ", ?, ? FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id WHERE c.sr_no >= ? "
                        "AND c.sr_no < ? AND +c.fid = ? AND c.tr_dt >= ? AND c.tr_dt <= ? AND COALESCE(h.tp, 0) <> 3 "
                        "AND " + not_opening + " ORDER BY c.sr_no",
                    {from, to, slices[s].first, slices[s].second, fid, from, to});
        if (!progress(int(s) + 1, steps)) return std::nullopt;
    }
    const int slices_done = int(slices.size());
    n += c.exec(insert + "SELECT c.fid, c.hd_id, c.tr_dt, COALESCE(c.credit, 0), COALESCE(c.debit, 0), '', ?, ? "
                         "FROM cash_book c WHERE c.fid = ? AND c.entr_tp = 10 ORDER BY c.sr_no",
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

namespace {

// The ledger of every account for its preview, read straight from the journal a block at a
// time in the report's order: a few accounts together, an account of many rows a month at a
// time, a month of many rows split into runs of its days when a page of it is asked for. Each
// block's rows and sums are told beforehand from the journal totals (the months' rows and
// sums of each account), the opening rows (read once: they are few) and, for the type-3
// accounts, the days that hold rows (one day-sum row each), found a day at a time through the
// index of account and date.
class LedgerSource : public report::PagedSource {
public:
    LedgerSource(const Books& b, const QDate& from, const QDate& to, bool narration)
        : books_(b), from_(from), to_(to), narration_(narration)
    {
        fid_ = b.fid;
        for (QDate m(from_.year(), from_.month(), 1); month_starts_.empty() || m <= to_; m = m.addMonths(1))
            month_starts_.push_back(m);
        month_starts_.push_back(month_starts_.back().addMonths(1));
        names_ = std::make_shared<const std::vector<QString>>(
            std::vector<QString>{"hd_nm", "hid", "tr_dt", "prt", "credit", "debit"});
        // Within an account and day the rows stand as fill_ledger writes them: the postings in
        // the journal's order, then the opening rows, then the day's sums. %2 narrows the rows
        // by their dates (a long account a month or a few days at a time).
        postings_ = QString("SELECT c.hd_id AS hid, c.tr_dt AS tr_dt, %1 AS prt, COALESCE(c.credit, 0) AS credit, "
                            "COALESCE(c.debit, 0) AS debit, 0 AS part, c.sr_no AS sr FROM cash_book c WHERE "
                            "c.fid = ? AND c.hd_id IN (%2) AND c.tr_dt >= ? AND c.tr_dt <= ? AND "
                            "COALESCE(c.entr_tp, 0) <> 10%3")
                        .arg(narration_ ? "TRIM(COALESCE(c.prt, ''))" : "''");
        // The opening rows are found through the index of the entry types, not through their
        // accounts' rows (a long account's would each be read to find its few): "+ 0" keeps
        // the accounts' index out.
        openings_ = "SELECT c.hd_id + 0 AS hid, c.tr_dt AS tr_dt, '' AS prt, COALESCE(c.credit, 0) AS credit, "
                    "COALESCE(c.debit, 0) AS debit, 1 AS part, c.sr_no AS sr FROM cash_book c WHERE c.fid = ? "
                    "AND c.entr_tp = 10 AND %1%2";
        day_sums_ = "SELECT c.hd_id AS hid, c.tr_dt AS tr_dt, '' AS prt, CAST(COALESCE(SUM(c.credit), 0) AS BIGINT) "
                    "AS credit, CAST(COALESCE(SUM(c.debit), 0) AS BIGINT) AS debit, 2 AS part, 0 AS sr FROM cash_book c "
                    "WHERE c.fid = ? AND c.hd_id IN (%1) AND c.tr_dt >= ? AND c.tr_dt <= ? AND COALESCE(c.entr_tp, 0) "
                    "<> 10%2 GROUP BY c.hd_id, c.tr_dt";
    }

    std::vector<report::RowsBlock> blocks() override
    {
        db::Connection& c = books_.db;
        read_accounts(c);
        read_openings(c);
        read_months(c);
        read_type3_days(c);
        std::vector<report::RowsBlock> out;
        // Opening rows of an account the master does not hold come first, without a name.
        if (!unknown_.empty()) {
            report::RowsBlock b;
            b.at = {kUnknown, 0, 0, 0};
            for (const Opening& o : unknown_) {
                if (b.runs.empty() || b.runs.back().keys.front().toLongLong() != o.hd_id)
                    b.runs.push_back(run_of(o.hd_id, 0, Money(), Money()));
                add_to(b.runs.back(), 1, o.credit, o.debit);
            }
            out.push_back(std::move(b));
        }
        report::RowsBlock few;  // accounts of few rows, a few together
        const auto close_few = [&] {
            if (few.runs.empty()) return;
            out.push_back(std::move(few));
            few = report::RowsBlock();
        };
        for (size_t i = 0; i < accounts_.size(); ++i) {
            const Account& a = accounts_[i];
            const qint64 rows = a.rows();
            if (rows == 0) continue;
            if (rows <= kLongAccount) {
                if (!few.runs.empty() && (few.rows() + rows > kLongAccount || few.at[1] - few.at[0] >= kIdsPerQuery / 2))
                    close_few();
                if (few.runs.empty()) few.at = {qint64(i), qint64(i), 0, 0};
                few.at[1] = qint64(i) + 1;
                few.runs.push_back(run_of(a.hd_id, rows, a.credit(), a.debit()));
                continue;
            }
            close_few();
            if (a.untold) {
                // Whole, its months told when a page of it is asked for.
                report::RowsBlock b;
                b.at = {qint64(i), qint64(i) + 1, 0, 0};
                b.runs.push_back(run_of(a.hd_id, rows, a.credit(), a.debit()));
                b.splits = b.split_first = true;
                out.push_back(std::move(b));
                continue;
            }
            const std::vector<report::RowsBlock> months = month_blocks(i);
            out.insert(out.end(), months.begin(), months.end());
        }
        close_few();
        return out;
    }

    // A month of an account as runs of its days, each of about a page's rows or more.
    std::vector<report::RowsBlock> split(const report::RowsBlock& block) override
    {
        if (block.at[0] < 0 || block.at[1] != block.at[0] + 1) return {};
        Account& a = accounts_[size_t(block.at[0])];
        const QDate lo = block.at[2] ? QDate::fromJulianDay(block.at[2]) : QDate();
        const QDate hi = block.at[3] ? QDate::fromJulianDay(block.at[3]) : QDate();
        // A long account told whole: its months now, from the journal totals of it alone.
        if (!lo.isValid() && !hi.isValid() && a.untold) {
            tell_months(a);
            return month_blocks(size_t(block.at[0]));
        }
        const auto inside = [&](const QDate& d) {
            return d.isValid() && (!lo.isValid() || d >= lo) && (!hi.isValid() || d < hi);
        };
        // Read whole, an account's rows are told by its months alone: such a block stays whole.
        if (!lo.isValid() && !hi.isValid()) return {};
        // Each day's rows in the period, opening rows and all (through the index of account
        // and date), and the block's opening rows dated outside the period.
        struct Day {
            qint64 rows = 0;
            Money credit, debit;
        };
        std::map<QDate, Day> days;
        const QDate first = lo.isValid() ? std::max(lo, from_) : from_;
        const QDate last = hi.isValid() ? std::min(hi.addDays(-1), to_) : to_;
        if (first <= last)
            journal::each_account_day_sums(books_.db, fid_, a.hd_id, first, last, [&](db::Row& r) {
                Day& d = days[db::to_date(r.value(0))];
                d.rows += r.i64("n");
                if (!r.is_null("cr")) d.credit += r.money("cr");
                if (!r.is_null("dr")) d.debit += r.money("dr");
                return true;
            });
        for (const Opening& o : a.openings) {
            if (!inside(o.date) || (o.date >= from_ && o.date <= to_)) continue;
            Day& d = days[o.date];
            d.rows += 1;
            d.credit += o.credit;
            d.debit += o.debit;
        }
        // The opening rows without a date stand before the first day or after the last.
        Day undated;
        if (holds_undated(block))
            for (const Opening& o : a.openings)
                if (!o.date.isValid()) {
                    undated.rows += 1;
                    undated.credit += o.credit;
                    undated.debit += o.debit;
                }
        std::vector<report::RowsBlock> out;
        qint64 rows = 0;
        Money credit, debit;
        if (nulls_first()) {
            rows = undated.rows;
            credit = undated.credit;
            debit = undated.debit;
        }
        QDate start = lo;
        for (auto it = days.begin(); it != days.end(); ++it) {
            rows += it->second.rows;
            credit += it->second.credit;
            debit += it->second.debit;
            const auto next = std::next(it);
            if (next == days.end() && !nulls_first()) {
                rows += undated.rows;
                credit += undated.credit;
                debit += undated.debit;
            }
            if (next != days.end() && rows < kDayRun) continue;
            report::RowsBlock b;
            const QDate end = next == days.end() ? hi : next->first;
            b.at = {block.at[0], block.at[1], start.isValid() ? start.toJulianDay() : 0,
                    end.isValid() ? end.toJulianDay() : 0};
            b.runs.push_back(run_of(a.hd_id, rows, credit, debit));
            if (rows > 0) out.push_back(std::move(b));
            start = end;
            rows = 0;
            credit = debit = Money();
        }
        if (out.size() < 2) return {};
        return out;
    }

    report::Batch read(const report::RowsBlock& block, const std::function<void(db::Row&&)>& add) override
    {
        // A transaction of another's under way: its reads are its own.
        if (books_.db.transaction().transaction_depth() > 0) return report::Batch::later;
        const QString order = " ORDER BY hid, tr_dt, part, sr";
        const auto row_of = [&](db::Row& r, const QVariant& name) {
            return db::Row(names_, {name, r.at(0), r.at(1), r.at(2), r.at(3), r.at(4)});
        };
        if (block.at[0] == kUnknown) {
            books_.db.each_row(openings_.arg("NOT EXISTS (SELECT 1 FROM head_master h WHERE h.hd_id = c.hd_id)", "") +
                                   order,
                               {fid_}, [&](db::Row& r) {
                                   add(row_of(r, QString("")));
                                   return true;
                               });
            return report::Batch::more;
        }
        // The block's days, and the rows without a date when it holds them.
        QStringList bounds;
        db::Params window_params;
        if (block.at[2]) {
            bounds << "c.tr_dt >= ?";
            window_params.push_back(QDate::fromJulianDay(block.at[2]));
        }
        if (block.at[3]) {
            bounds << "c.tr_dt < ?";
            window_params.push_back(QDate::fromJulianDay(block.at[3]));
        }
        QString window;
        if (!bounds.isEmpty())
            window = holds_undated(block) ? " AND (c.tr_dt IS NULL OR (" + bounds.join(" AND ") + "))"
                                          : " AND " + bounds.join(" AND ");
        const size_t first = size_t(block.at[0]), last = size_t(block.at[1]);
        db::Params ordinary_ids, daily_ids, all_ids;
        for (size_t i = first; i < last; ++i) {
            const Account& a = accounts_[i];
            if (a.rows() == 0) continue;
            (a.day_totals ? daily_ids : ordinary_ids).push_back(a.hd_id);
            all_ids.push_back(a.hd_id);
        }
        if (all_ids.empty()) return report::Batch::more;
        QStringList parts;
        db::Params params;
        // One part of the read: its accounts' marks, the firm, the accounts, the period when
        // the part names it, and the slice of rows.
        const auto add_part = [&](const QString& sql, const QString& accounts, const db::Params& ids, bool period) {
            parts << sql.arg(accounts, window);
            params.push_back(fid_);
            params.insert(params.end(), ids.begin(), ids.end());
            if (period) params.insert(params.end(), {from_, to_});
            params.insert(params.end(), window_params.begin(), window_params.end());
        };
        if (!ordinary_ids.empty()) add_part(postings_, db::marks(ordinary_ids.size()), ordinary_ids, true);
        add_part(openings_, "c.hd_id + 0 IN (" + db::marks(all_ids.size()) + ")", all_ids, false);
        if (!daily_ids.empty()) add_part(day_sums_, db::marks(daily_ids.size()), daily_ids, true);
        // The rows come by account number: each account's go out in the report's order.
        std::map<qint64, std::vector<db::Row>> by_account;
        books_.db.each_row(parts.join(" UNION ALL ") + order, params, [&](db::Row& r) {
            by_account[r.i64("hid")].push_back(std::move(r));
            return true;
        });
        for (size_t i = first; i < last; ++i) {
            const auto it = by_account.find(accounts_[i].hd_id);
            if (it == by_account.end()) continue;
            for (db::Row& r : it->second) add(row_of(r, accounts_[i].name));
            by_account.erase(it);
        }
        return report::Batch::more;
    }

private:
    static constexpr qint64 kUnknown = -1;
    // An account of more rows is read a month at a time; the others a few together.
    static constexpr qint64 kLongAccount = 2048;
    // The runs of days a long month is split into.
    static constexpr qint64 kDayRun = 1024;

    struct Opening {
        qint64 hd_id = 0;
        QDate date;  // none: no date
        Money credit, debit;
    };
    struct Month {
        qint64 rows = 0;
        Money credit, debit;
    };
    struct Account {
        qint64 hd_id = 0;
        QVariant name;
        bool day_totals = false;  // type 3: one row a day with its sums
        bool has_postings = false;  // type 3: the period holds rows of it
        bool by_month = false;      // its months told apart (else its rows stand under the first)
        std::vector<Month> months;      // the period's months, the first and last with what stands beyond
        // A by-month account's postings of the period from the totals while its months are not
        // yet told apart (the months then hold its opening rows and days alone).
        std::optional<Month> untold;
        std::vector<Opening> openings;
        qint64 rows() const
        {
            qint64 n = untold ? untold->rows : 0;
            for (const Month& m : months) n += m.rows;
            return n;
        }
        Money credit() const
        {
            Money x = untold ? untold->credit : Money();
            for (const Month& m : months) x += m.credit;
            return x;
        }
        Money debit() const
        {
            Money x = untold ? untold->debit : Money();
            for (const Month& m : months) x += m.debit;
            return x;
        }
    };

    const Books books_;  // copied: the source outlives the screen handler that made it
    QDate from_, to_;
    bool narration_ = false;
    qint64 fid_ = 0;
    std::shared_ptr<const std::vector<QString>> names_;
    QString postings_, openings_, day_sums_;
    std::vector<Account> accounts_;  // in the report's order
    std::map<qint64, size_t> place_;  // account -> its place in accounts_
    std::vector<Opening> unknown_;   // opening rows of accounts the master does not hold, by account

    static report::Run run_of(qint64 hd_id, qint64 rows, Money credit, Money debit)
    {
        return report::Run{{QVariant(hd_id)}, rows, {{"credit", credit}, {"debit", debit}}};
    }
    static void add_to(report::Run& r, qint64 rows, Money credit, Money debit)
    {
        r.rows += rows;
        r.sums[0].second += credit;
        r.sums[1].second += debit;
    }

    // Where the report orders the rows without a date among an account's: SQLite before every
    // date, a server after.
    bool nulls_first() const { return books_.db.is_sqlite(); }
    // Whether a block of one account's days holds its rows without a date: the block open on
    // that side (the first of its months, or the last).
    bool holds_undated(const report::RowsBlock& b) const { return nulls_first() ? b.at[2] == 0 : b.at[3] == 0; }

    // The first days of the period's months (and of the month after).
    std::vector<QDate> month_starts_;
    QDate month_start(size_t m) const { return month_starts_[m]; }
    size_t months() const { return month_starts_.size() - 1; }
    // The month of a date among the period's: what stands before the period is the first's,
    // what stands after the last's.
    size_t month_of(const QDate& d) const
    {
        const auto after = std::upper_bound(month_starts_.begin() + 1, month_starts_.end() - 1, d);
        return size_t(after - month_starts_.begin()) - 1;
    }

    void read_accounts(db::Connection& c)
    {
        // The accounts in the order the report places them.
        heads::each_in_name_order(c, [&](db::Row& r) {
                       Account a;
                       a.hd_id = r.i64("hd_id");
                       a.name = r.value("hd_nm");
                       a.day_totals = r.i64("tp") == 3;
                       a.months.assign(months(), Month());
                       place_[a.hd_id] = accounts_.size();
                       accounts_.push_back(std::move(a));
                       return true;
                   });
    }

    // Every opening row (entr_tp 10) of the firm, whatever its date: under its account's month
    // (those without a date stand only in an account read whole).
    void read_openings(db::Connection& c)
    {
        c.each_row(openings_.arg("1 = 1", "") + " ORDER BY hid, tr_dt, part, sr", {fid_}, [&](db::Row& r) {
            Opening o;
            o.hd_id = r.i64("hid");
            o.date = r.is_null("tr_dt") ? QDate() : db::to_date(r.value("tr_dt"));
            o.credit = r.money("credit");
            o.debit = r.money("debit");
            const auto at = place_.find(o.hd_id);
            if (at == place_.end()) {
                unknown_.push_back(o);
                return true;
            }
            Account& a = accounts_[at->second];
            a.openings.push_back(o);
            Month& m = a.months[o.date.isValid() ? month_of(o.date) : 0];
            m.rows += 1;
            m.credit += o.credit;
            m.debit += o.debit;
            return true;
        });
    }

    // The postings of each account of the period, from the journal totals (less the opening
    // rows among them): each account's whole from the accounts' own totals, in one reading;
    // the months of an account that may be read a month at a time are told when a page of it
    // is asked for (the year's every account-month would be read before the first page). A
    // type-3 account's rows are its days, counted apart.
    void read_months(db::Connection& c)
    {
        // An account's rows are its postings of the period and its opening rows: those of
        // an account with no more than this in the journal's totals, less the most opening
        // rows any account has outside the period, are no more than a long account's.
        std::map<qint64, qint64> outside;
        qint64 most_outside = 0;
        for (const Account& a : accounts_)
            for (const Opening& o : a.openings)
                if (!o.date.isValid() || o.date < from_ || o.date > to_)
                    most_outside = std::max(most_outside, ++outside[a.hd_id]);
        const journal_totals::Query q = journal_totals::by_account_around(fid_, from_, to_);
        c.each_row("SELECT hd_id, period_rows, credit, debit FROM (" + q.sql + ") t WHERE period_rows > 0", q.params,
                   [&](db::Row& r) {
                       const auto at = place_.find(r.at(0).toLongLong());
                       if (at == place_.end()) return true;
                       Account& a = accounts_[at->second];
                       const qint64 rows = r.at(1).toLongLong();
                       if (a.day_totals) a.has_postings = true;
                       a.by_month = rows > kLongAccount - most_outside;
                       Month period{a.day_totals ? 0 : rows, Money::from_db(r.at(2)), Money::from_db(r.at(3))};
                       if (a.by_month) {
                           a.untold = period;
                       } else {
                           a.months.front().rows += period.rows;
                           a.months.front().credit += period.credit;
                           a.months.front().debit += period.debit;
                       }
                       return true;
                   });
        take_off_openings();
    }

    // A by-month account's postings of the period month by month, in place of its whole.
    void tell_months(Account& a)
    {
        const journal_totals::Selection period = journal_totals::period(fid_, from_, to_);
        for (const journal_totals::AccountMonth& am : journal_totals::sums_by_account_and_month(books_.db, period, {a.hd_id})) {
            Month& mo = a.months[month_of(am.month)];
            if (!a.day_totals) mo.rows += am.sums.rows;
            mo.credit += am.sums.credit.value_or(Money());
            mo.debit += am.sums.debit.value_or(Money());
        }
        a.untold.reset();
    }

    // A long account a month at a time; the first takes what stands before it, the last what
    // stands after, and the one at the end where the report orders rows without a date takes
    // the opening rows without one.
    std::vector<report::RowsBlock> month_blocks(size_t i) const
    {
        const Account& a = accounts_[i];
        std::vector<Month> months = a.months;
        if (months.size() > 1 && !nulls_first())
            for (const Opening& o : a.openings)
                if (!o.date.isValid()) {
                    months.front().rows -= 1;
                    months.front().credit -= o.credit;
                    months.front().debit -= o.debit;
                    months.back().rows += 1;
                    months.back().credit += o.credit;
                    months.back().debit += o.debit;
                }
        std::vector<report::RowsBlock> out;
        for (size_t m = 0; m < months.size(); ++m) {
            const Month& mo = months[m];
            if (mo.rows == 0) continue;
            report::RowsBlock b;
            b.at = {qint64(i), qint64(i) + 1, m == 0 ? 0 : month_start(m).toJulianDay(),
                    m + 1 == a.months.size() ? 0 : month_start(m + 1).toJulianDay()};
            b.runs.push_back(run_of(a.hd_id, mo.rows, mo.credit, mo.debit));
            b.splits = !a.day_totals;
            out.push_back(std::move(b));
        }
        return out;
    }

    // The opening rows of the period are among the totals' rows: taken off again.
    void take_off_openings()
    {
        for (Account& a : accounts_) {
            for (const Opening& o : a.openings) {
                if (!o.date.isValid() || o.date < from_ || o.date > to_) continue;
                Month& mo = a.months[a.by_month ? month_of(o.date) : 0];
                if (!a.day_totals) mo.rows -= 1;
                mo.credit -= o.credit;
                mo.debit -= o.debit;
            }
        }
    }

    // A type-3 account's days that hold rows other than opening rows, one row each: found a
    // day after another through the index of account and date (a long account's rows are not
    // read), a day of opening rows alone left out.
    void read_type3_days(db::Connection& c)
    {
        for (Account& a : accounts_) {
            if (!a.day_totals || !a.has_postings) continue;
            std::map<QDate, qint64> openings;  // the opening rows of a day of the period
            for (const Opening& o : a.openings)
                if (o.date.isValid() && o.date >= from_ && o.date <= to_) ++openings[o.date];
            std::vector<QDate> days;
            journal::each_account_day(c, fid_, a.hd_id, from_, to_, [&](db::Row& r) {
                days.push_back(db::to_date(r.value(0)));
                return true;
            });
            for (const QDate& day : days) {
                const auto o = openings.find(day);
                if (o != openings.end() &&
                    journal::account_rows_of_day(c, fid_, a.hd_id, day) <= o->second)
                    continue;
                a.months[month_of(day)].rows += 1;
            }
        }
    }
};

}

std::shared_ptr<report::PagedSource> ledger_source(const Books& b, const QDate& from, const QDate& to, bool narration)
{
    return std::make_shared<LedgerSource>(b, from, to, narration);
}

db::Row ledger_common(const QDate& from, const QDate& to)
{
    return db::Row({"fr_dt", "to_dt"}, {QVariant(from), QVariant(to)});
}

std::vector<QDate> transaction_dates(const Books& b, const QDate& from, const QDate& to)
{
    // The days of bill and automatic postings, from the firm's day totals (the period's own).
    return journal_totals::days_with_rows(b.db, b.fid, 0, from, to);
}

int fill_transaction_dates(const Books& b, const std::vector<QDate>& dates)
{
    db::Connection& c = b.db;
    std::vector<db::Params> rows;
    for (const QDate& d : dates) rows.push_back({b.fid, d});
    db::Transaction tx(c);
    clear_table(b, "tmp_dts");
    c.insert_rows("tmp_dts", {"fid", "dt"}, rows);
    tx.commit();
    return int(rows.size());
}

void save_shortage(const Books& b, const QDate& day, double kg)
{
    b.db.insert_row("shrtg_mstr", {{"fid", b.fid}, {"tr_dt", day}, {"dt", day}, {"wt", kg}});
}

QString GroupBalance::credit_cell() const
{
    return balance >= Money() ? format_dot_00(balance) : QString();
}

QString GroupBalance::debit_cell() const
{
    return balance < Money() ? format_dot_00(-balance) : QString();
}

GroupListing group_balances(const Books& b, qint64 gid, const QDate& from, const QDate& to)
{
    GroupListing l;
    for (const tb_details::Account& a : tb_details::group_accounts_with_rows(b, gid, from, to)) {
        l.rows.push_back({a.hd_id, a.name, a.closing()});
        l.credit_total += a.credit;
        l.debit_total += a.debit;
    }
    return l;
}

int write_group_sheet(const Books& b, const std::vector<GroupBalance>& rows, const QDate& to)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    std::vector<db::Params> lines;
    for (const GroupBalance& r : rows) {
        if (r.balance > Money()) lines.push_back({fid, r.hd_id, to, r.balance, db::Param()});
        else if (r.balance < Money()) lines.push_back({fid, r.hd_id, to, db::Param(), -r.balance});
    }
    // The print closes with the cash in hand at To, as the trial balance's lines carry it.
    const Money cash = non_posting_balance_upto(b, to);
    for (db::Params& l : lines) l.push_back(cash);
    db::Transaction tx(c);
    clear_table(b, "tmp_bal_sht");
    c.insert_rows("tmp_bal_sht", {"fid", "hid", "tr_dt", "credit", "debit", "cl_bal"}, lines);
    tx.commit();
    return int(lines.size());
}

}
