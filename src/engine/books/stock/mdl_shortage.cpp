#include "engine/books/stock/mdl_shortage.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/platform/db.h"

double total_shortage(qint64 item_id)
{
    AppState& s = g();
    s.shortage_total_qty = 0;
    open_connection();
    const QVariant v = main_db().scalar("SELECT SUM(s_wt) FROM shortage_master WHERE it_id = ? AND fid = ?",
                                        {item_id, s.current_fid});
    s.shortage_total_qty = Weight::from_db(v).to_double();
    close_connection();
    return s.shortage_total_qty;
}

Money shortage_percent_on(qint64 item_id, const QDate& date)
{
    AppState& s = g();
    s.shortage_percent = Money();
    open_connection();
    const auto r = main_db().first("SELECT shrtg_per FROM shortage_master WHERE it_id = ? AND fid = ? AND tr_dt = ? LIMIT 1",
                                   {item_id, s.current_fid, date});
    if (r && !r->is_null("shrtg_per")) s.shortage_percent = Money::from_double(r->dbl("shrtg_per"));
    close_connection();
    return s.shortage_percent;
}

std::map<QDate, ShortageDay> shortage_days_of_period(db::Connection& c, qint64 fid, qint64 item_id, const QDate& from,
                                                     const QDate& to)
{
    std::map<QDate, ShortageDay> out;
    for (const db::Row& r : c.query("SELECT tr_dt, shrtg_per FROM shortage_master WHERE it_id = ? AND fid = ? "
                                    "AND tr_dt >= ? AND tr_dt <= ?",
                                    {item_id, fid, from, to})) {
        // The day's first row decides, as the day's own read takes it.
        const auto [day, first] = out.try_emplace(r.date("tr_dt"));
        if (first && !r.is_null("shrtg_per")) day->second.percent = Money::from_double(r.dbl("shrtg_per"));
        ++day->second.rows;
    }
    return out;
}
