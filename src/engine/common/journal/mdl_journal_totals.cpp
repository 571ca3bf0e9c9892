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

// The totals' rows of the selection's firm, account and whole months [plan.lo, plan.hi).
QString jt_totals_rows(const Selection& s, const JtPlan& plan, db::Params& params)
{
    QString sql = " FROM cash_book_totals WHERE fid = ?";
    params.push_back(s.fid);
    if (s.hd_id) {
        sql += " AND hd_id = ?";
        params.push_back(*s.hd_id);
    }
    if (plan.none) sql += " AND 1 = 0";
    if (plan.lo.isValid()) {
        sql += " AND mon >= ?";
        params.push_back(plan.lo);
    }
    if (plan.hi.isValid()) {
        sql += " AND mon < ?";
        params.push_back(plan.hi);
    }
    return sql + jt_totals_filter(s, params);
}

// The firm's day totals of a selection of every account: a row a day, entry type and kinds
// of document, whatever the period. `key` (may be empty) is the group's column.
QString jt_firm_days_part(const Selection& s, const QString& key, db::Params& params)
{
    const bool none = s.nothing || (s.from.isValid() && s.to.isValid() && s.from > s.to);
    QString sql = "SELECT " + (key.isEmpty() ? QString() : key + " AS k, ") +
                  "SUM(credit) AS cr, SUM(debit) AS dr, SUM(credit_rows) AS nc, SUM(debit_rows) AS nd, "
                  "SUM(row_count) AS n FROM " + QString(schema::kFirmDayTotals) + " WHERE fid = ?";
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
// Every account's sums, not by account, are the firm's days'; by month only one account's
// are read here.
QString jt_parts_of(const Selection& s, JtGroup group, db::Params& params)
{
    if (!s.hd_id && (group == JtGroup::none || group == JtGroup::documents))
        return jt_firm_days_part(s, group == JtGroup::documents ? "doc_kinds" : "", params);
    const JtPlan plan = jt_plan_of(s);
    QStringList parts;
    const bool by_account = group == JtGroup::account || group == JtGroup::account_few;
    const auto keyed = [group, by_account](const char* account, const char* documents, const char* month) {
        return QString(by_account                    ? account
                       : group == JtGroup::documents ? documents
                       : group == JtGroup::month     ? month
                                                     : "");
    };
    const bool few = group == JtGroup::account_few;
    const QString totals_key = few ? "+hd_id AS k, " : keyed("hd_id AS k, ", "doc_kinds AS k, ", "mon AS k, ");
    const QString totals_group = few ? " GROUP BY +hd_id" : keyed(" GROUP BY hd_id", " GROUP BY doc_kinds", " GROUP BY mon");
    if (plan.months || plan.none) {
        parts << "SELECT " + totals_key +
                     "SUM(credit) AS cr, SUM(debit) AS dr, SUM(credit_rows) AS nc, SUM(debit_rows) AS nd, "
                     "SUM(row_count) AS n" + jt_totals_rows(s, plan, params) + totals_group;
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
            parts << "SELECT " + key + sums + " FROM cash_book c WHERE c.fid = ? AND c.hd_id = ?";
            params.push_back(s.fid);
            params.push_back(*s.hd_id);
            parts.back() += days_of();
        } else {
            // By account: the accounts that have such rows in the month, from the totals, each
            // read from the journal's index of account and date (CROSS JOIN keeps them first on
            // SQLite).
            QString sql = "SELECT " + key + sums +
                          " FROM (SELECT DISTINCT hd_id FROM cash_book_totals WHERE fid = ? AND mon = ?";
            params.push_back(s.fid);
            params.push_back(d.month);
            sql += jt_totals_filter(s, params) + ") t CROSS JOIN cash_book c WHERE c.fid = ? AND c.hd_id = t.hd_id";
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

Query by_account(const Selection& s)
{
    Query q;
    const QString parts = jt_parts_of(s, JtGroup::account, q.params);
    q.sql = QString("SELECT k AS hd_id, ") + kJtSideSums + " FROM (" + parts + ") u GROUP BY k";
    return q;
}

Query by_account_around(qint64 fid, const QDate& from, const QDate& to)
{
    // Each account's rows and sums over all its months from its one row of the accounts'
    // totals; then, in the same sum, its rows before `from` as the opening and taken off the
    // period, and its rows after `to` taken off too (both found by the month index: few
    // rows for a year's period). Summed by account rather than joined: a join to a grouped
    // part is read again for every account where the planner takes the part for small.
    Query q;
    const auto part_sums = [&q](const Selection& s) {
        return "SELECT k, " + QString(kJtSideSums) + " FROM (" + jt_parts_of(s, JtGroup::account_few, q.params) +
               ") u GROUP BY k";
    };
    const bool around = from.isValid() && to.isValid() && from <= to && to.year() < 9999;
    QString sql = QString("SELECT hd_id AS k, row_count AS n, %1 AS pn, 0 AS ob_cr, 0 AS ob_dr, ").arg(around ? "row_count" : "0");
    sql += around ? "CASE WHEN credit_rows > 0 THEN credit END AS cr, CASE WHEN debit_rows > 0 THEN debit END AS dr"
                  : "0 AS cr, 0 AS dr";
    sql += QString(" FROM %1 WHERE fid = ?").arg(schema::kAccountTotals);
    q.params.push_back(fid);
    sql += " UNION ALL SELECT k, 0, " + QString(around ? "-n" : "0") + ", credit, debit, " +
           QString(around ? "-credit, -debit" : "0, 0") + " FROM (" + part_sums(before(fid, from)) + ") o";
    if (around) {
        Selection after = every_row(fid);
        after.from = to.addDays(1);
        sql += " UNION ALL SELECT k, 0, -n, 0, 0, -credit, -debit FROM (" + part_sums(after) + ") l";
    } else {
        sql += " UNION ALL SELECT k, 0, n, 0, 0, credit, debit FROM (" + part_sums(period(fid, from, to)) + ") p";
    }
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
    if (!s.hd_id) {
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

}
