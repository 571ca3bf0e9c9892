#include "engine/books/stock/mdl_kept_weights.h"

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

std::pair<QString, db::Params> read_span(qint64 fid, std::optional<qint64> it_id, const DateSpan& span)
{
    db::Params p;
    const QString condition = span_condition("dt", span, p);
    return read(fid, it_id, condition, p);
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

std::map<QDate, Sums> by_day(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to)
{
    std::map<QDate, Sums> out;
    for (const db::Row& r :
         c.query(QString("SELECT dt, it_id, src, cls, CAST(SUM(wt) AS BIGINT) AS wt, CAST(SUM(n) AS BIGINT) AS n FROM %1 "
                         "WHERE fid = ? AND it_id = ? AND dt >= ? AND dt <= ? GROUP BY dt, it_id, src, cls")
                     .arg(schema::kWeightTotals),
                 {fid, it_id, from, to}))
        out[r.date("dt")].push_back(sum_of(r));
    return out;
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
