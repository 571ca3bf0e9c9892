/*
 * Reads an item's declared shortage from shortage_master: its weight over all dates, its
 * percentage on one day, or both for a run of days. The period read is split in two,
 * shortage_days_read giving the statement and shortage_days_of folding its rows by day, so that
 * the statement can also be run elsewhere; shortage_days_of_period chains the two.
 */
#include "engine/books/stock/mdl_shortage.h"
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include "engine/platform/weight.h"

double total_shortage(const Books& b, qint64 item_id)
{
    const QVariant v = b.db.scalar("SELECT SUM(s_wt) FROM shortage_master WHERE it_id = ? AND fid = ?", {item_id, b.fid});
    return Weight::from_db(v).to_double();
}

Money shortage_percent_on(const Books& b, qint64 item_id, const QDate& date)
{
    const auto r = b.db.first("SELECT shrtg_per FROM shortage_master WHERE it_id = ? AND fid = ? AND tr_dt = ? LIMIT 1",
                              {item_id, b.fid, date});
    return r && !r->is_null("shrtg_per") ? Money::from_double(r->dbl("shrtg_per")) : Money();
}

std::pair<QString, db::Params> shortage_days_read(qint64 fid, qint64 item_id, const QDate& from, const QDate& to)
{
    return {"SELECT tr_dt, shrtg_per, s_wt FROM shortage_master WHERE it_id = ? AND fid = ? AND tr_dt >= ? AND tr_dt <= ?",
            {item_id, fid, from, to}};
}

std::map<QDate, ShortageDay> shortage_days_of(const db::Rows& rows)
{
    std::map<QDate, ShortageDay> out;
    for (const db::Row& r : rows) {
        // The day's first row decides, as the day's own read takes it.
        const auto [day, first] = out.try_emplace(r.date("tr_dt"));
        // A NULL in the first row leaves 0 even when a later row holds a percentage: rows (NULL,
        // 5) and (2, NULL) of one day give percent 0, rows 2 and weights {5, none}.
        if (first && !r.is_null("shrtg_per")) day->second.percent = Money::from_double(r.dbl("shrtg_per"));
        ++day->second.rows;
        day->second.weights.push_back(r.is_null("s_wt") ? std::nullopt : std::optional(r.dbl("s_wt")));
    }
    return out;
}

std::map<QDate, ShortageDay> shortage_days_of_period(db::Connection& c, qint64 fid, qint64 item_id, const QDate& from,
                                                     const QDate& to)
{
    const auto [sql, params] = shortage_days_read(fid, item_id, from, to);
    return shortage_days_of(c.query(sql, params));
}
