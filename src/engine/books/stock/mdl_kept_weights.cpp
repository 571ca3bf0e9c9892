#include "engine/books/stock/mdl_kept_weights.h"
#include "engine/platform/sql_marks.h"
#include <algorithm>
#include <tuple>

namespace kept_weights {

std::pair<QString, db::Params> read(qint64 fid, std::optional<qint64> it_id, const QString& condition,
                                    const db::Params& params)
{
    db::Params p{fid};
    if (it_id) p.push_back(*it_id);
    p.insert(p.end(), params.begin(), params.end());
    return {QString("SELECT it_id, src, cls, CAST(SUM(wt) AS BIGINT) AS wt, CAST(SUM(n) AS BIGINT) AS n FROM %1 WHERE fid = ?%2%3 "
                    "GROUP BY it_id, src, cls")
                .arg(schema::kWeightTotals, it_id ? " AND it_id = ?" : "", condition),
            p};
}

namespace {

QDate kw_month_of(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// The rows of `table` of the firm (and item) dated from `from` (when given) up to, not
// including, `before` by its date column `date`, as the reads below sum them.
QString kw_part(const char* table, const char* date, qint64 fid, std::optional<qint64> it_id,
                const std::optional<QDate>& from, const QDate& before, db::Params& p)
{
    p.push_back(fid);
    if (it_id) p.push_back(*it_id);
    QString sql = QString("SELECT it_id, src, cls, wt, n FROM %1 WHERE fid = ?%2").arg(table, it_id ? " AND it_id = ?" : "");
    return sql + span_condition(date, DateSpan{from, before}, p);
}

}

std::pair<QString, db::Params> read_span(qint64 fid, std::optional<qint64> it_id, const DateSpan& span)
{
    // The whole months of the span, [lo, hi), from the months' rows; the days of a month it
    // takes in part from the days'. A month's row holds the rows whose date is from its first
    // day to the next month's, as the span compares them. Stored dates have four-digit years.
    const QDate hi = span.before.isValid() ? kw_month_of(span.before) : QDate();
    std::optional<QDate> lo;
    if (span.from) lo = span.from->day() == 1 ? *span.from : kw_month_of(*span.from).addMonths(1);
    const bool months = hi.isValid() && hi.year() >= 1000 && hi.year() <= 9999 && (!lo || *lo < hi);
    if (!months) {
        db::Params p;
        const QString condition = span_condition("dt", span, p);
        return read(fid, it_id, condition, p);
    }
    db::Params p;
    QStringList parts{kw_part(schema::kWeightMonthTotals, "mon", fid, it_id, lo, hi, p)};
    if (span.from && *span.from < *lo) parts << kw_part(schema::kWeightTotals, "dt", fid, it_id, span.from, *lo, p);
    if (hi < span.before) parts << kw_part(schema::kWeightTotals, "dt", fid, it_id, hi, span.before, p);
    return {QString("SELECT it_id, src, cls, CAST(SUM(wt) AS BIGINT) AS wt, CAST(SUM(n) AS BIGINT) AS n FROM (%1) k "
                    "GROUP BY it_id, src, cls")
                .arg(parts.join(" UNION ALL ")),
            p};
}

std::pair<QString, db::Params> read_day(qint64 fid, qint64 it_id, const QDate& day)
{
    return read(fid, it_id, " AND dt = ?", {day});
}

namespace {
Sum sum_of(const db::Row& r)
{
    return {r.i64("it_id"), schema::WeightSource(r.i64("src")), int(r.i64("cls")), Weight::from_units(r.i64("wt")),
            r.i64("n")};
}
}

Sums sums_of(const db::Rows& rows)
{
    Sums out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) out.push_back(sum_of(r));
    return out;
}

namespace {
// The sums by day of one item's rows whose dates meet `condition` (" AND dt ...", its values
// in `params`).
std::pair<QString, db::Params> by_day_read(qint64 fid, qint64 it_id, const QString& condition, const db::Params& params)
{
    db::Params p{fid, it_id};
    p.insert(p.end(), params.begin(), params.end());
    return {QString("SELECT dt, it_id, src, cls, CAST(SUM(wt) AS BIGINT) AS wt, CAST(SUM(n) AS BIGINT) AS n FROM %1 "
                    "WHERE fid = ? AND it_id = ?%2 GROUP BY dt, it_id, src, cls")
                .arg(schema::kWeightTotals, condition),
            p};
}
}

std::map<QDate, Sums> by_day_of(const db::Rows& rows)
{
    std::map<QDate, Sums> out;
    for (const db::Row& r : rows) out[r.date("dt")].push_back(sum_of(r));
    return out;
}

std::map<QDate, Sums> by_day(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to)
{
    const auto [sql, params] = by_day_read(fid, it_id, " AND dt >= ? AND dt <= ?", {from, to});
    return by_day_of(c.query(sql, params));
}

std::pair<QString, db::Params> days_read(qint64 fid, qint64 it_id, const std::vector<QDate>& days)
{
    const db::Params params(days.begin(), days.end());
    return by_day_read(fid, it_id, days.empty() ? QString(" AND 1 = 0") : " AND dt IN (" + db::marks(days.size()) + ")",
                       params);
}

bool same(const Sums& a, const Sums& b)
{
    using Key = std::tuple<qint64, int, int, qint64, qint64>;
    const auto keys = [](const Sums& s) {
        std::vector<Key> out;
        for (const Sum& x : s) out.emplace_back(x.it_id, int(x.src), x.cls, x.kg.units(), x.weighed);
        std::sort(out.begin(), out.end());
        return out;
    };
    return keys(a) == keys(b);
}

Total total(const Sums& s, schema::WeightSource src, const std::function<bool(int)>& takes, std::optional<qint64> it_id)
{
    Total t;
    for (const Sum& x : s) {
        if (x.src != src || (it_id && x.it_id != *it_id) || !takes(x.cls)) continue;
        t.kg += x.kg;
        if (x.weighed > 0) t.any = true;
    }
    return t;
}

}
