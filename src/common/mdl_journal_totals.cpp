/*
 * Turns a Selection into SQL that adds up stored monthly totals and, for months taken in part,
 * journal rows. jt_plan_of splits the period, jt_parts_of writes one SELECT per piece and joins
 * them, and by_account and sums wrap the result in an outer query. Each placeholder is bound by
 * position, so SQL text and params must grow in the same order throughout. rebuild goes the other
 * way: it groups the journal afresh and corrects the stored totals that the other functions read.
 */
#include "common/mdl_journal_totals.h"
#include "platform/schema_journal_totals.h"
#include <algorithm>

namespace journal_totals {

namespace {

QDate jt_start_of_month(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate jt_start_of_next_month(const QDate& d) { return jt_start_of_month(d).addMonths(1); }

// How a selection is read: whole months [lo, hi) from the totals (an invalid bound is
// open), and the days of months taken only in part from the journal.
struct JtPlan {
    // The first day of the month, matched for equality with the mon column of the totals.
    struct Days {
        QDate month, from, to;  // from..to lie in `month`
    };
    bool none = false;  // the period is empty
    bool months = false;
    QDate lo, hi;
    std::vector<Days> days;
};

// From 10 March to 20 May gives lo 1 April and hi 1 May, so April comes from the totals and 10 to
// 31 March and 1 to 20 May from the journal. A plan has none set, months set or at least one entry
// in days, so jt_parts_of always has a SELECT to write.
JtPlan jt_plan_of(const Selection& s)
{
    JtPlan p;
    if (s.nothing || (s.from.isValid() && s.to.isValid() && s.from > s.to)) {
        p.none = true;
        return p;
    }
    // Dates are stored with four-digit years: a bound in the year 10000 is no bound.
    const auto in_range = [](const QDate& d) { return d.year() <= 9999 ? d : QDate(); };
    // A period starting on the 1st takes that month whole; any other start moves lo to the next
    // month.
    const QDate lo = !s.from.isValid() ? QDate() : s.from.day() == 1 ? s.from : jt_start_of_next_month(s.from);
    const QDate after = s.to.isValid() ? s.to.addDays(1) : QDate();
    // The day after the end tells whether the last month is complete: an end of 31 March gives 1
    // April, which is day 1 and becomes hi. An end of 20 March gives the 21st, so hi falls back to
    // 1 March.
    const QDate hi = !s.to.isValid() ? QDate() : after.day() == 1 ? in_range(after) : jt_start_of_month(s.to);
    // From 10 to 20 March gives lo 1 April and hi 1 March, so no month is whole. From 10 March to
    // 20 April both are 1 April, which leaves two partial months.
    if (lo.isValid() && (lo.year() > 9999 || (hi.isValid() && lo >= hi))) {
        // No whole month inside: the days of the first month, and of the last when it is another.
        const QDate last = s.to.isValid() ? s.to : QDate(9999, 12, 31);
        // The earlier of the period's end and the month's last day, so that the first piece does
        // not run into the second month.
        p.days.push_back({jt_start_of_month(s.from), s.from, std::min(last, jt_start_of_next_month(s.from).addDays(-1))});
        if (jt_start_of_month(last) != jt_start_of_month(s.from))
            p.days.push_back({jt_start_of_month(last), jt_start_of_month(last), last});
        return p;
    }
    p.months = true;
    p.lo = lo;
    p.hi = hi;
    if (s.from.isValid() && s.from < lo) p.days.push_back({jt_start_of_month(s.from), s.from, lo.addDays(-1)});
    // When the last month is complete, hi lies after the end and no partial piece is added;
    // otherwise its days would be counted twice.
    if (s.to.isValid() && hi.isValid() && hi <= s.to) p.days.push_back({hi, hi, s.to});
    return p;
}

// Adds a parameter only when it adds a condition; for every type both stay untouched.
QString jt_types_in_journal(const EntryTypes& t, const QString& column, db::Params& params)
{
    if (t.kind == EntryTypes::Kind::every) return QString();
    params.push_back(t.type);
    return QString(" AND %1 %2 ?").arg(column, t.kind == EntryTypes::Kind::only ? "=" : "<>");
}

QString jt_types_in_totals(const EntryTypes& t, db::Params& params)
{
    // In SQL a NULL entry type fails a "<>" test, so the journal side drops such rows by itself.
    // The totals hold a key value for them, which has to be excluded by name to get the same rows.
    if (t.kind == EntryTypes::Kind::all_but) {
        params.push_back(t.type);
        params.push_back(schema::kNoEntryType);
        return " AND entr_tp <> ? AND entr_tp <> ?";
    }
    return jt_types_in_journal(t, "entr_tp", params);
}

// The parts a selection sums, as SELECTs of cr, dr, nc, nd, n (and hd_id when grouped).
QString jt_parts_of(const Selection& s, bool grouped, db::Params& params)
{
    const JtPlan plan = jt_plan_of(s);
    QStringList parts;
    const QString key = grouped ? "hd_id, " : "";
    if (plan.months || plan.none) {
        QString sql = "SELECT " + key +
                      "SUM(credit) AS cr, SUM(debit) AS dr, SUM(credit_rows) AS nc, SUM(debit_rows) AS nd, "
                      "SUM(row_count) AS n FROM cash_book_totals WHERE fid = ?";
        params.push_back(s.fid);
        if (s.hd_id) {
            sql += " AND hd_id = ?";
            params.push_back(*s.hd_id);
        }
        // An impossible condition keeps the statement valid while selecting nothing: the ungrouped
        // query still gives its one row, the grouped one gives none.
        if (plan.none) sql += " AND 1 = 0";
        if (plan.lo.isValid()) {
            sql += " AND mon >= ?";
            params.push_back(plan.lo);
        }
        if (plan.hi.isValid()) {
            sql += " AND mon < ?";
            params.push_back(plan.hi);
        }
        sql += jt_types_in_totals(s.types, params);
        if (grouped) sql += " GROUP BY hd_id";
        parts << sql;
    }
    const QString sums = "SUM(c.credit) AS cr, SUM(c.debit) AS dr, COUNT(c.credit) AS nc, COUNT(c.debit) AS nd, "
                         "COUNT(*) AS n";
    // Each piece repeats the firm, account and type conditions, since it is a SELECT of its own.
    // The column order must match the totals part, because UNION ALL pairs columns by position.
    for (const JtPlan::Days& d : plan.days) {
        QString sql = "SELECT " + QString(grouped ? "c.hd_id AS hd_id, " : "") + sums;
        if (s.hd_id) {
            sql += " FROM cash_book c WHERE c.fid = ? AND c.hd_id = ?";
            params.push_back(s.fid);
            params.push_back(*s.hd_id);
        } else if (grouped || s.types.kind == EntryTypes::Kind::every) {
            // The accounts that have rows in the month, from the totals, each read from the
            // journal's index of account and date (CROSS JOIN keeps them first on SQLite).
            sql += " FROM (SELECT DISTINCT hd_id FROM cash_book_totals WHERE fid = ? AND mon = ?";
            // DISTINCT matters in this subquery: an account can have several totals rows in a
            // month, one per entry type, and each repetition would multiply its journal rows in
            // the join.
            params.push_back(s.fid);
            params.push_back(d.month);
            sql += jt_types_in_totals(s.types, params);
            sql += ") t CROSS JOIN cash_book c WHERE c.fid = ? AND c.hd_id = t.hd_id";
            params.push_back(s.fid);
        } else {
            // The entry types that have rows in the month, each read from the journal's
            // index of entry type and date.
            sql += " FROM cash_book c WHERE c.fid = ? AND c.entr_tp IN (SELECT DISTINCT entr_tp FROM cash_book_totals "
                   "WHERE fid = ? AND mon = ?";
            // The firm is bound twice, once for the journal and once for the subquery, followed by
            // the month.
            params.push_back(s.fid);
            params.push_back(s.fid);
            params.push_back(d.month);
            sql += jt_types_in_totals(s.types, params) + ")";
        }
        sql += " AND c.tr_dt >= ? AND c.tr_dt <= ?";
        params.push_back(d.from);
        params.push_back(d.to);
        sql += jt_types_in_journal(s.types, "c.entr_tp", params);
        if (grouped) sql += " GROUP BY c.hd_id";
        parts << sql;
    }
    // UNION ALL, not UNION: two pieces with identical figures must both count, and UNION would
    // merge them into one.
    return parts.join(" UNION ALL ");
}

// The row counts decide between NULL and a sum: with nc at 0 the credit is NULL, even if the
// totals add up to 0. That keeps "no credit row" apart from "credits that cancel out".
const char* const jt_kSideSums = "CASE WHEN SUM(nc) > 0 THEN SUM(cr) END AS credit, "
                              "CASE WHEN SUM(nd) > 0 THEN SUM(dr) END AS debit, COALESCE(SUM(n), 0) AS n";

}

Selection upto(qint64 fid, const QDate& date, std::optional<qint64> hd_id)
{
    Selection s;
    s.fid = fid;
    s.to = date;
    s.hd_id = hd_id;
    // An invalid end date in a Selection means an open end, so without this flag a missing date
    // would select every row instead of none.
    s.nothing = !date.isValid();
    return s;
}

Selection before(qint64 fid, const QDate& date, std::optional<qint64> hd_id)
{
    // Before 1 April becomes up to 31 March, which whole months can answer alone. An invalid date
    // is passed on unchanged for upto to turn into an empty selection.
    return upto(fid, date.isValid() ? date.addDays(-1) : date, hd_id);
}

// Only builds the SQL. An account can come back once from each piece, so the outer GROUP BY merges
// those rows into one.
Query by_account(const db::Connection&, const Selection& s)
{
    Query q;
    const QString parts = jt_parts_of(s, true, q.params);
    q.sql = QString("SELECT hd_id, ") + jt_kSideSums + " FROM (" + parts + ") u GROUP BY hd_id";
    return q;
}

Sums sums(const db::Connection& c, const Selection& s)
{
    db::Params params;
    const QString parts = jt_parts_of(s, false, params);
    Sums out;
    const std::optional<db::Row> r = c.first(QString("SELECT ") + jt_kSideSums + " FROM (" + parts + ") u", params);
    if (!r) return out;
    if (!r->is_null("credit")) out.credit = r->money("credit");
    if (!r->is_null("debit")) out.debit = r->money("debit");
    out.rows = r->i64("n");
    return out;
}

Money balance(const db::Connection& c, const Selection& s) { return sums(c, s).balance(); }

// Works out the true totals in a temporary table, compares both ways and replaces the stored rows
// only if something differs. A fid of 0 or below takes every firm.
std::vector<Difference> rebuild(db::Connection& c, qint64 fid)
{
    schema::ensure_journal_totals(c);
    db::Transaction tx(c, {schema::kJournalTotals});
    c.exec("CREATE TEMPORARY TABLE IF NOT EXISTS tmp_journal_totals AS SELECT * FROM cash_book_totals WHERE 1 = 0");
    // The temporary table outlives the call on the same connection, so rows from an earlier run
    // are cleared before filling it.
    c.exec("DELETE FROM tmp_journal_totals");
    const QString columns = "fid, hd_id, mon, entr_tp, credit, debit, credit_rows, debit_rows, row_count";
    const db::Params firm = fid > 0 ? db::Params{fid} : db::Params{};
    c.exec("INSERT INTO tmp_journal_totals (" + columns + ") " +
               schema::journal_grouped_sql(c.backend(), fid > 0 ? "fid = ?" : QString()),
           firm);

    const QString same_key = "t.fid = j.fid AND t.hd_id = j.hd_id AND t.mon = j.mon AND t.entr_tp = j.entr_tp";
    // One firm parameter is enough: the first half starts from the temporary table, already
    // limited to the firm, and only the second half names the firm. That half finds stored totals
    // with no journal rows behind them.
    db::Params params = firm;
    const db::Rows found = c.query(
        "SELECT j.fid, j.hd_id, j.mon, j.entr_tp, t.credit AS s_cr, t.debit AS s_dr, t.row_count AS s_n, "
        "j.credit AS j_cr, j.debit AS j_dr, j.row_count AS j_n FROM tmp_journal_totals j "
        "LEFT JOIN cash_book_totals t ON " + same_key +
            " WHERE t.fid IS NULL OR t.credit <> j.credit OR t.debit <> j.debit OR t.credit_rows <> j.credit_rows "
            "OR t.debit_rows <> j.debit_rows OR t.row_count <> j.row_count "
            "UNION ALL SELECT t.fid, t.hd_id, t.mon, t.entr_tp, t.credit, t.debit, t.row_count, NULL, NULL, NULL "
            "FROM cash_book_totals t LEFT JOIN tmp_journal_totals j ON " + same_key + " WHERE j.fid IS NULL" +
            (fid > 0 ? " AND t.fid = ?" : "") + " ORDER BY 1, 2, 3, 4",
        params);
    std::vector<Difference> out;
    out.reserve(found.size());
    for (const db::Row& r : found)
        out.push_back({r.i64("fid"), r.i64("hd_id"), r.i64("entr_tp"), r.date("mon"), r.money("s_cr"),
                       r.money("s_dr"), r.money("j_cr"), r.money("j_dr"), r.i64("s_n"), r.i64("j_n")});
    if (!out.empty()) {
        // All totals in scope are replaced, not just the differing ones, which also removes the
        // keys the journal no longer has.
        c.exec("DELETE FROM cash_book_totals" + QString(fid > 0 ? " WHERE fid = ?" : ""), firm);
        c.exec("INSERT INTO cash_book_totals (" + columns + ") SELECT " + columns + " FROM tmp_journal_totals");
    }
    c.exec("DELETE FROM tmp_journal_totals");
    tx.commit();
    return out;
}

}
