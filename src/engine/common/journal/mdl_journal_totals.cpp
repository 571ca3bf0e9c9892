#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include <algorithm>
#include <QHash>
#include <map>
#include <set>

namespace journal_totals {

namespace {

QDate jt_start_of_month(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate jt_start_of_next_month(const QDate& d) { return jt_start_of_month(d).addMonths(1); }

// How a selection is read: whole months [lo, hi) from the totals (an invalid bound is
// open), and the days of months taken only in part from the journal.
struct JtPlan {
    struct Days {
        QDate month, from, to;  // from..to lie in `month`
    };
    bool none = false;  // the selection is empty
    bool months = false;
    QDate lo, hi;
    std::vector<Days> days;
};

JtPlan jt_plan_of(const Selection& s)
{
    JtPlan p;
    if (s.nothing || (s.from.isValid() && s.to.isValid() && s.from > s.to)) {
        p.none = true;
        return p;
    }
    // Dates are stored with four-digit years: a bound in the year 10000 is no bound.
    const auto in_range = [](const QDate& d) { return d.year() <= 9999 ? d : QDate(); };
    const QDate lo = !s.from.isValid() ? QDate() : s.from.day() == 1 ? s.from : jt_start_of_next_month(s.from);
    const QDate after = s.to.isValid() ? s.to.addDays(1) : QDate();
    const QDate hi = !s.to.isValid() ? QDate() : after.day() == 1 ? in_range(after) : jt_start_of_month(s.to);
    if (lo.isValid() && (lo.year() > 9999 || (hi.isValid() && lo >= hi))) {
        // No whole month inside: the days of the first month, and of the last when it is another.
        const QDate last = s.to.isValid() ? s.to : QDate(9999, 12, 31);
        p.days.push_back({jt_start_of_month(s.from), s.from, std::min(last, jt_start_of_next_month(s.from).addDays(-1))});
        if (jt_start_of_month(last) != jt_start_of_month(s.from))
            p.days.push_back({jt_start_of_month(last), jt_start_of_month(last), last});
        return p;
    }
    p.months = true;
    p.lo = lo;
    p.hi = hi;
    if (s.from.isValid() && s.from < lo) p.days.push_back({jt_start_of_month(s.from), s.from, lo.addDays(-1)});
    if (s.to.isValid() && hi.isValid() && hi <= s.to) p.days.push_back({hi, hi, s.to});
    return p;
}

QString jt_types_in_journal(const EntryTypes& t, const QString& column, db::Params& params)
{
    if (t.kind == EntryTypes::Kind::every) return QString();
    params.push_back(t.type);
    return QString(" AND %1 %2 ?").arg(column, t.kind == EntryTypes::Kind::only ? "=" : "<>");
}

// The conditions on the totals' own columns: entry types and documents.
QString jt_totals_filter(const Selection& s, db::Params& params)
{
    QString sql;
    if (s.types.kind == EntryTypes::Kind::all_but) {
        sql = " AND entr_tp <> ? AND entr_tp <> ?";
        params.push_back(s.types.type);
        params.push_back(schema::kNoEntryType);
    } else {
        sql = jt_types_in_journal(s.types, "entr_tp", params);
    }
    if (s.documents.all_of != 0) {
        sql += " AND (doc_kinds & ?) = ?";
        params.push_back(s.documents.all_of);
        params.push_back(s.documents.all_of);
    }
    if (s.documents.none_of != 0) {
        sql += " AND (doc_kinds & ?) = 0";
        params.push_back(s.documents.none_of);
    }
    return sql;
}

QString jt_documents_in_journal(const Documents& d)
{
    QString sql;
    for (const schema::DocumentColumn& col : schema::kDocumentColumns) {
        if (d.all_of & col.bit) sql += QString(" AND c.%1 IS NOT NULL").arg(col.column);
        if (d.none_of & col.bit) sql += QString(" AND c.%1 IS NULL").arg(col.column);
    }
    return sql;
}

// The selection's accounts, on a table's hd_id column (`column`).
QString jt_accounts_in(const Selection& s, const QString& column, db::Params& params)
{
    if (s.accounts.sql.isEmpty()) return QString();
    params.insert(params.end(), s.accounts.params.begin(), s.accounts.params.end());
    return QString(" AND %1 IN (%2)").arg(column, s.accounts.sql);
}

// Whole months [lo, hi) read as whole financial years where they hold some (from the year
// totals, a row for twelve of the month totals') and as months around them; an invalid bound
// is open.
struct JtRange {
    bool years = false;
    QDate lo, hi;
};
std::vector<JtRange> jt_ranges(const QDate& lo, const QDate& hi)
{
    const QDate first_year = !lo.isValid() ? QDate() : QDate(lo.month() <= 4 ? lo.year() : lo.year() + 1, 4, 1);
    const QDate last_year = !hi.isValid() ? QDate() : QDate(hi.month() >= 4 ? hi.year() : hi.year() - 1, 4, 1);
    if (first_year.isValid() && last_year.isValid() && first_year >= last_year) return {{false, lo, hi}};
    std::vector<JtRange> out;
    if (lo.isValid() && lo < first_year) out.push_back({false, lo, first_year});
    out.push_back({true, first_year, last_year});
    if (hi.isValid() && last_year < hi) out.push_back({false, last_year, hi});
    return out;
}

// A condition that decides, once for the statement, whether a part is read at all: the part's
// table stands behind a row that is there only while the condition holds (a condition in the
// part's own WHERE would be tested at each of its rows, which are then read all the same).
struct JtGate {
    QString sql;  // empty: no condition
    db::Params params;
};
QString jt_from(const QString& table, const JtGate& gate, db::Params& params)
{
    if (gate.sql.isEmpty()) return " FROM " + table;
    params.insert(params.end(), gate.params.begin(), gate.params.end());
    return " FROM (SELECT 1 AS gate WHERE " + gate.sql + ") g CROSS JOIN " + table;
}

// The rows of the selection's firm and account in `table` (the month or the year totals) whose
// period (`column`) lies in [lo, hi).
QString jt_kept_rows(const Selection& s, const char* table, const char* column, const QDate& lo, const QDate& hi,
                     bool none, db::Params& params, const JtGate& gate = {})
{
    QString sql = jt_from(table, gate, params) + " WHERE fid = ?";
    params.push_back(s.fid);
    if (s.hd_id) {
        sql += " AND hd_id = ?";
        params.push_back(*s.hd_id);
    }
    sql += jt_accounts_in(s, "hd_id", params);
    if (none) sql += " AND 1 = 0";
    if (lo.isValid()) {
        sql += QString(" AND %1 >= ?").arg(column);
        params.push_back(lo);
    }
    if (hi.isValid()) {
        sql += QString(" AND %1 < ?").arg(column);
        params.push_back(hi);
    }
    return sql + jt_totals_filter(s, params);
}

// The totals' rows of the selection's firm, account and whole months [plan.lo, plan.hi).
QString jt_totals_rows(const Selection& s, const JtPlan& plan, db::Params& params, const JtGate& gate = {})
{
    return jt_kept_rows(s, schema::kJournalTotals, "mon", plan.lo, plan.hi, plan.none, params, gate);
}

// The firm's day totals of a selection of every account: a row a day, entry type and kinds
// of document, whatever the period. `key` (may be empty) is the group's column.
QString jt_firm_days_part(const Selection& s, const QString& key, db::Params& params, const JtGate& gate = {})
{
    const bool none = s.nothing || (s.from.isValid() && s.to.isValid() && s.from > s.to);
    QString sql = "SELECT " + (key.isEmpty() ? QString() : key + " AS k, ") +
                  "SUM(credit) AS cr, SUM(debit) AS dr, SUM(credit_rows) AS nc, SUM(debit_rows) AS nd, "
                  "SUM(row_count) AS n" + jt_from(schema::kFirmDayTotals, gate, params) + " WHERE fid = ?";
    params.push_back(s.fid);
    if (none) sql += " AND 1 = 0";
    if (s.from.isValid()) {
        sql += " AND dt >= ?";
        params.push_back(s.from);
    }
    if (s.to.isValid()) {
        sql += " AND dt <= ?";
        params.push_back(s.to);
    }
    return sql + jt_totals_filter(s, params) + (key.isEmpty() ? QString() : " GROUP BY " + key);
}

// account_few: by account, the totals' rows read by the month index (a selection that takes
// few of the firm's months, the rows before a year or after it) rather than in the order of
// accounts, which would read every month of the firm.
enum class JtGroup { none, account, account_few, documents, month };

// The parts a selection sums, as SELECTs of cr, dr, nc, nd, n (after the group's key, k).
// Without `years`, whole months only (a database of an earlier version may have no year totals).
// `less_after` false reads rows up to a date as they lie, never as each account's totals less
// what follows. Every account's sums, not by account, are otherwise the firm's days'; by month
// only one account's are read here.
QString jt_parts_of(const Selection& s, JtGroup group, db::Params& params, bool years = true, bool less_after = true,
                    const JtGate& gate = {})
{
    const JtPlan plan = jt_plan_of(s);
    QStringList parts;
    const bool by_account = group == JtGroup::account || group == JtGroup::account_few;
    // Every row up to a date, of every entry type and kind: each account's totals (a row an
    // account) less its rows after that date. The working year is a firm's last, so what lies
    // after it is a few days at most, where the rows before it are every earlier year.
    if (less_after && (group == JtGroup::none || by_account) && !plan.none && !s.from.isValid() &&
        s.types.kind == EntryTypes::Kind::every && s.documents.all_of == 0 && s.documents.none_of == 0) {
        QString whole = QString("SELECT %1credit AS cr, debit AS dr, credit_rows AS nc, debit_rows AS nd, row_count AS n")
                            .arg(by_account ? "hd_id AS k, " : "") +
                        jt_from(schema::kAccountTotals, gate, params) + " WHERE fid = ?";
        params.push_back(s.fid);
        if (s.hd_id) {
            whole += " AND hd_id = ?";
            params.push_back(*s.hd_id);
        }
        whole += jt_accounts_in(s, "hd_id", params);
        if (!s.to.isValid() || s.to.year() >= 9999) return whole;
        Selection after = s;
        after.from = s.to.addDays(1);
        after.to = QDate();
        return whole + QString(" UNION ALL SELECT %1-cr, -dr, -nc, -nd, -n FROM (").arg(by_account ? "k, " : "") +
               jt_parts_of(after, by_account ? JtGroup::account_few : group, params, years, true, gate) + ") a";
    }
    if (!s.hd_id && s.accounts.sql.isEmpty() && (group == JtGroup::none || group == JtGroup::documents))
        return jt_firm_days_part(s, group == JtGroup::documents ? "doc_kinds" : "", params, gate);
    const auto keyed = [group, by_account](const char* account, const char* documents, const char* month) {
        return QString(by_account                    ? account
                       : group == JtGroup::documents ? documents
                       : group == JtGroup::month     ? month
                                                     : "");
    };
    const bool few = group == JtGroup::account_few;
    const QString totals_key = few ? "+hd_id AS k, " : keyed("hd_id AS k, ", "doc_kinds AS k, ", "mon AS k, ");
    const QString totals_group = few ? " GROUP BY +hd_id" : keyed(" GROUP BY hd_id", " GROUP BY doc_kinds", " GROUP BY mon");
    const QString kept_sums = "SUM(credit) AS cr, SUM(debit) AS dr, SUM(credit_rows) AS nc, SUM(debit_rows) AS nd, "
                              "SUM(row_count) AS n";
    if (plan.none || (plan.months && (group == JtGroup::month || !years))) {
        parts << "SELECT " + totals_key + kept_sums + jt_totals_rows(s, plan, params, gate) + totals_group;
    } else if (plan.months) {
        // A selection summed whole, by account or by kinds: its whole financial years from the
        // year totals (the years before a date cost a row each, not twelve) and the months
        // around them from the month totals, each read as its index by firm and period has it.
        for (const JtRange& r : jt_ranges(plan.lo, plan.hi)) {
            parts << "SELECT " + totals_key + kept_sums +
                         jt_kept_rows(s, r.years ? schema::kYearTotals : schema::kJournalTotals, r.years ? "fy" : "mon",
                                      r.lo, r.hi, false, params, gate) +
                         totals_group;
        }
    }
    const QString documents = schema::doc_kinds_of("c.");
    // (sums_by_month reads the days of a month taken in part apart: no group by month here.)
    const QString key = group == JtGroup::documents ? documents + " AS k, " : keyed("c.hd_id AS k, ", "", "");
    const QString by = group == JtGroup::documents ? " GROUP BY " + documents : keyed(" GROUP BY c.hd_id", "", "");
    for (const JtPlan::Days& d : plan.days) {
        const QString sums = "SUM(c.credit) AS cr, SUM(c.debit) AS dr, COUNT(c.credit) AS nc, COUNT(c.debit) AS nd, "
                             "COUNT(*) AS n";
        // The days' conditions on the journal's own columns, after what picks the rows.
        const auto days_of = [&] {
            params.push_back(d.from);
            params.push_back(d.to);
            return " AND c.tr_dt >= ? AND c.tr_dt <= ?" + jt_types_in_journal(s.types, "c.entr_tp", params) +
                   jt_documents_in_journal(s.documents) + by;
        };
        if (s.hd_id) {
            parts << "SELECT " + key + sums + jt_from("cash_book c", gate, params) + " WHERE c.fid = ? AND c.hd_id = ?";
            params.push_back(s.fid);
            params.push_back(*s.hd_id);
            parts.back() += days_of();
        } else {
            // By account (every account's sums are the firm's days', above): the accounts that
            // have such rows in the month, from the totals, each read from the journal's index of
            // account and date (CROSS JOIN keeps them first on SQLite).
            QString sql = "SELECT " + key + sums + " FROM (SELECT DISTINCT hd_id" + jt_from("cash_book_totals", gate, params) +
                          " WHERE fid = ? AND mon = ?";
            params.push_back(s.fid);
            params.push_back(d.month);
            sql += jt_totals_filter(s, params);
            sql += jt_accounts_in(s, "hd_id", params) + ") t CROSS JOIN cash_book c WHERE c.fid = ? AND c.hd_id = t.hd_id";
            params.push_back(s.fid);
            parts << sql + days_of();
        }
    }
    return parts.join(" UNION ALL ");
}

const char* const kJtSideSums = "CASE WHEN SUM(nc) > 0 THEN SUM(cr) END AS credit, "
                                "CASE WHEN SUM(nd) > 0 THEN SUM(dr) END AS debit, COALESCE(SUM(n), 0) AS n, "
                                "COALESCE(SUM(nc), 0) AS nc, COALESCE(SUM(nd), 0) AS nd";

Sums jt_sums_of_row(const db::Row& r)
{
    Sums out;
    if (!r.is_null("credit")) out.credit = r.money("credit");
    if (!r.is_null("debit")) out.debit = r.money("debit");
    out.rows = r.i64("n");
    out.credit_rows = r.i64("nc");
    out.debit_rows = r.i64("nd");
    return out;
}

}

Sums& Sums::operator+=(const Sums& o)
{
    if (o.credit) credit = credit.value_or(Money()) + *o.credit;
    if (o.debit) debit = debit.value_or(Money()) + *o.debit;
    rows += o.rows;
    credit_rows += o.credit_rows;
    debit_rows += o.debit_rows;
    return *this;
}

Selection upto(qint64 fid, const QDate& date, std::optional<qint64> hd_id)
{
    Selection s = every_row(fid, hd_id);
    s.to = date;
    s.nothing = !date.isValid();
    return s;
}

Selection before(qint64 fid, const QDate& date, std::optional<qint64> hd_id)
{
    return upto(fid, date.isValid() ? date.addDays(-1) : date, hd_id);
}

Selection period(qint64 fid, const QDate& from, const QDate& to, std::optional<qint64> hd_id)
{
    Selection s = every_row(fid, hd_id);
    s.from = from;
    s.to = to;
    s.nothing = !from.isValid() || !to.isValid();
    return s;
}

Selection every_row(qint64 fid, std::optional<qint64> hd_id)
{
    Selection s;
    s.fid = fid;
    s.hd_id = hd_id;
    return s;
}

namespace {
// An account whose rows all lie after the selection's end is in each account's totals and
// then taken off again: it is listed only with rows.
Query jt_by_account(const Selection& s, bool years)
{
    Query q;
    const QString parts = jt_parts_of(s, JtGroup::account, q.params, years);
    q.sql = QString("SELECT k AS hd_id, ") + kJtSideSums + " FROM (" + parts + ") u GROUP BY k HAVING SUM(n) > 0";
    return q;
}
}

Query by_account(const Selection& s) { return jt_by_account(s, true); }

Query by_account_upto(qint64 fid, const QDate& date) { return jt_by_account(upto(fid, date), false); }

Query by_account_around(qint64 fid, const QDate& from, const QDate& to)
{
    // Each account's rows and sums over all its months from its one row of the accounts'
    // totals; then, in the same sum, its rows before `from` as the opening and taken off the
    // period, and its rows after `to` taken off too (both found by the month index: few
    // rows for a year's period). Summed by account rather than joined: a join to a grouped
    // part is read again for every account where the planner takes the part for small.
    Query q;
    const auto part_sums = [&q](const Selection& s, bool less_after = true, const JtGate& gate = {}) {
        return "SELECT k, " + QString(kJtSideSums) + " FROM (" +
               jt_parts_of(s, JtGroup::account_few, q.params, true, less_after, gate) + ") u GROUP BY k";
    };
    const bool around = from.isValid() && to.isValid() && from <= to && to.year() < 9999;
    if (!around) {
        QString sql = QString("SELECT hd_id AS k, row_count AS n, 0 AS pn, 0 AS ob_cr, 0 AS ob_dr, 0 AS cr, 0 AS dr FROM %1 "
                              "WHERE fid = ?").arg(schema::kAccountTotals);
        q.params.push_back(fid);
        sql += " UNION ALL SELECT k, 0, 0, credit, debit, 0, 0 FROM (" + part_sums(before(fid, from)) + ") o";
        sql += " UNION ALL SELECT k, 0, n, 0, 0, credit, debit FROM (" + part_sums(period(fid, from, to)) + ") p";
        q.sql = "SELECT k AS hd_id, SUM(n) AS n, SUM(pn) AS period_rows, SUM(ob_cr) AS ob_credit, SUM(ob_dr) AS ob_debit, "
                "SUM(cr) AS credit, SUM(dr) AS debit FROM (" + sql + ") a GROUP BY k";
        return q;
    }
    // A firm with rows a year and more before `from` (the later years of a firm of several)
    // has its opening read the other way round, as every row less the period and what follows
    // it: the period's year costs a row an account and kind, where the years before it would
    // cost as many rows each. Which way is decided once by the statement itself.
    const QString earlier = QString("EXISTS (SELECT 1 FROM %1 WHERE fid = ? AND mon < ?)").arg(schema::kJournalTotals);
    const JtGate as_read{"NOT " + earlier, {fid, from.addYears(-1)}}, the_other_way{earlier, {fid, from.addYears(-1)}};
    Selection after = every_row(fid);
    after.from = to.addDays(1);
    // Each piece's values go in as its text does (the statement's pieces one after another).
    QString sql;
    const auto add = [&sql](const QString& piece) { sql += piece; };
    add("SELECT hd_id AS k, row_count AS n, row_count AS pn, 0 AS ob_cr, 0 AS ob_dr, CASE WHEN credit_rows > 0 THEN "
        "credit END AS cr, CASE WHEN debit_rows > 0 THEN debit END AS dr" +
        jt_from(schema::kAccountTotals, as_read, q.params) + " WHERE fid = ?");
    q.params.push_back(fid);
    add(" UNION ALL SELECT k, 0, -n, credit, debit, -credit, -debit FROM (");
    add(part_sums(before(fid, from), false, as_read));
    add(") o UNION ALL SELECT k, 0, -n, 0, 0, -credit, -debit FROM (");
    add(part_sums(after, true, as_read));
    add(") l UNION ALL SELECT hd_id AS k, row_count AS n, 0 AS pn, credit AS ob_cr, debit AS ob_dr, NULL AS cr, NULL AS dr" +
        jt_from(schema::kAccountTotals, the_other_way, q.params) + " WHERE fid = ?");
    q.params.push_back(fid);
    add(" UNION ALL SELECT k, 0, n, -credit, -debit, credit, debit FROM (");
    add(part_sums(period(fid, from, to), true, the_other_way));
    add(") p UNION ALL SELECT k, 0, 0, -credit, -debit, 0, 0 FROM (");
    add(part_sums(after, true, the_other_way));
    add(") l");
    q.sql = "SELECT k AS hd_id, SUM(n) AS n, SUM(pn) AS period_rows, SUM(ob_cr) AS ob_credit, SUM(ob_dr) AS ob_debit, SUM(cr) AS credit, "
            "SUM(dr) AS debit FROM (" + sql + ") a GROUP BY k";
    return q;
}

std::vector<AccountMonth> sums_by_account_and_month(const db::Connection& c, const Selection& s,
                                                    const std::vector<qint64>& accounts)
{
    const std::set<qint64> wanted(accounts.begin(), accounts.end());
    const JtPlan plan = jt_plan_of(s);
    std::vector<AccountMonth> out;
    if (plan.none) return out;
    if (plan.months) {
        // The whole months from the totals, in one reading of the firm's, in the order of the
        // totals' key (the groups need no sorting).
        db::Params params;
        const QString sql = "SELECT hd_id, mon AS m, CASE WHEN SUM(credit_rows) > 0 THEN SUM(credit) END AS credit, "
                            "CASE WHEN SUM(debit_rows) > 0 THEN SUM(debit) END AS debit, SUM(row_count) AS n, "
                            "SUM(credit_rows) AS nc, SUM(debit_rows) AS nd" +
                            jt_totals_rows(s, plan, params) +
                            (accounts.empty() ? QString() : " AND hd_id IN (" + QStringList(int(accounts.size()), "?").join(", ") + ")") +
                            " GROUP BY hd_id, mon";
        for (const qint64 id : accounts) params.push_back(id);
        // A year's accounts and months are many rows of a dozen months: each read by its place.
        QHash<QString, QDate> months;
        c.each_row(sql, params, [&](db::Row& r) {
            const QVariant& m = r.at(1);
            QDate month;
            if (m.typeId() == QMetaType::QString) {
                const QString& text = *static_cast<const QString*>(m.constData());
                auto it = months.constFind(text);
                if (it == months.constEnd()) it = months.insert(text, db::to_date(m));
                month = *it;
            } else {
                month = db::to_date(m);
            }
            Sums sums;
            if (!r.at(2).isNull()) sums.credit = Money::from_db(r.at(2));
            if (!r.at(3).isNull()) sums.debit = Money::from_db(r.at(3));
            sums.rows = r.at(4).toLongLong();
            sums.credit_rows = r.at(5).toLongLong();
            sums.debit_rows = r.at(6).toLongLong();
            out.push_back({r.at(0).toLongLong(), month, sums});
            return true;
        });
    }
    // The days of a month taken in part, by account, under that month.
    for (const JtPlan::Days& d : plan.days) {
        Selection part = s;
        part.from = d.from;
        part.to = d.to;
        const Query q = by_account(part);
        c.each_row(q.sql, q.params, [&](db::Row& r) {
            if (wanted.empty() || wanted.count(r.i64("hd_id"))) out.push_back({r.i64("hd_id"), d.month, jt_sums_of_row(r)});
            return true;
        });
    }
    return out;
}

Sums sums(const db::Connection& c, const Selection& s)
{
    db::Params params;
    const QString parts = jt_parts_of(s, JtGroup::none, params);
    const std::optional<db::Row> r = c.first(QString("SELECT ") + kJtSideSums + " FROM (" + parts + ") u", params);
    return r ? jt_sums_of_row(*r) : Sums();
}

Money balance(const db::Connection& c, const Selection& s) { return sums(c, s).balance(); }

void sums_with(ReadsTogether& reads, const Selection& s, std::function<void(const Sums&)> take)
{
    db::Params params;
    const QString parts = jt_parts_of(s, JtGroup::none, params);
    reads.add(QString("SELECT ") + kJtSideSums + " FROM (" + parts + ") u", params,
              [take = std::move(take)](db::Rows&& rows) { take(rows.empty() ? Sums() : jt_sums_of_row(rows.front())); });
}

std::vector<std::pair<QDate, Sums>> sums_by_month(const db::Connection& c, const Selection& s)
{
    std::map<QDate, Sums> months;
    if (!s.hd_id && s.accounts.sql.isEmpty()) {
        // Every account's: from the firm's days, a few hundred rows a year.
        db::Params params;
        const QString sql = QString("SELECT k, ") + kJtSideSums + " FROM (" + jt_firm_days_part(s, "dt", params) +
                            ") u GROUP BY k";
        for (const db::Row& r : c.query(sql, params)) {
            const QDate day = r.date("k");
            months[QDate(day.year(), day.month(), 1)] += jt_sums_of_row(r);
        }
    } else {
        const JtPlan plan = jt_plan_of(s);
        if (plan.none) return {};
        if (plan.months) {
            // The whole months, from the totals alone.
            Selection whole = s;
            whole.from = plan.lo;
            whole.to = plan.hi.isValid() ? plan.hi.addDays(-1) : QDate();
            db::Params params;
            const QString parts = jt_parts_of(whole, JtGroup::month, params);
            const QString sql = QString("SELECT k, ") + kJtSideSums + " FROM (" + parts + ") u GROUP BY k";
            for (const db::Row& r : c.query(sql, params)) months[r.date("k")] += jt_sums_of_row(r);
        }
        // The days of a month taken in part, from the journal.
        for (const JtPlan::Days& d : plan.days) {
            Selection part = s;
            part.from = d.from;
            part.to = d.to;
            months[d.month] += sums(c, part);
        }
    }
    std::vector<std::pair<QDate, Sums>> out;
    for (const auto& [month, sums] : months)
        if (sums.rows > 0) out.push_back({month, sums});
    return out;
}

std::vector<std::pair<int, Sums>> sums_by_documents(const db::Connection& c, const Selection& s)
{
    db::Params params;
    const QString parts = jt_parts_of(s, JtGroup::documents, params);
    std::vector<std::pair<int, Sums>> out;
    for (const db::Row& r : c.query(QString("SELECT k, ") + kJtSideSums + " FROM (" + parts + ") u GROUP BY k HAVING SUM(n) > 0 ORDER BY k",
                                    params))
        out.push_back({r.i32("k"), jt_sums_of_row(r)});
    return out;
}

Sums sums_of(const std::vector<std::pair<int, Sums>>& by_documents, const Documents& d)
{
    Sums out;
    for (const auto& [kinds, sums] : by_documents)
        if (d.matches(kinds)) out += sums;
    return out;
}

QString account_has_rows(int documents, const QString& of_documents)
{
    const QString kept = documents == 0
                             ? QString("EXISTS (SELECT 1 FROM %1 t WHERE t.fid = h.fid AND t.hd_id = h.hd_id AND "
                                       "t.row_count > 0)")
                                   .arg(schema::kAccountTotals)
                             : QString("EXISTS (SELECT 1 FROM %1 t WHERE t.fid = h.fid AND t.hd_id = h.hd_id AND "
                                       "(t.doc_kinds & %2) <> 0 AND t.row_count > 0)")
                                   .arg(schema::kYearTotals)
                                   .arg(documents);
    return "(" + kept + " OR EXISTS (SELECT 1 FROM cash_book u WHERE u.hd_id = h.hd_id AND (u.fid IS NULL OR u.tr_dt IS NULL) "
                        "AND u.fid = h.fid" + (of_documents.isEmpty() ? QString() : " AND " + of_documents) + "))";
}

std::vector<QDate> days_with_rows(const db::Connection& c, qint64 fid, qint64 entr_tp, const QDate& from, const QDate& to)
{
    std::vector<QDate> days;
    for (const db::Row& r : c.query(QString("SELECT dt AS x FROM %1 WHERE fid = ? AND entr_tp = ? AND dt >= ? AND dt <= ? AND "
                                            "row_count > 0 UNION SELECT tr_dt FROM cash_book WHERE fid = ? AND hd_id IS NULL "
                                            "AND +entr_tp = ? AND tr_dt >= ? AND tr_dt <= ?")
                                        .arg(schema::kFirmDayTotals),
                                    {fid, entr_tp, from, to, fid, entr_tp, from, to}))
        days.push_back(r.date("x"));
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

}
