#include "engine/common/heads/heads.h"
#include "engine/platform/sql_marks.h"

namespace heads {

bool exists(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    const auto [sql, params] = exists_read(fid, hd_id);
    return c.first(sql, params).has_value();
}

std::pair<QString, db::Params> exists_read(qint64 fid, qint64 hd_id)
{
    return {"SELECT 1 FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid}};
}

bool key_of_firm(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.first("SELECT hd_id FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid}).has_value();
}

std::vector<qint64> ids_of_firm(const db::Connection& c, qint64 fid, const std::vector<qint64>& ids)
{
    std::vector<qint64> found;
    if (ids.empty()) return found;
    db::Params params{fid};
    for (qint64 id : ids) params.push_back(id);
    for (const db::Row& r :
         c.query("SELECT hd_id FROM head_master WHERE fid = ? AND hd_id IN (" + db::marks(ids.size()) + ")", params))
        found.push_back(r.i64("hd_id"));
    return found;
}

std::optional<QString> name_of(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    const auto row = c.first("SELECT hd_nm FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid});
    if (!row) return std::nullopt;
    return row->text("hd_nm");
}

std::optional<db::Row> name_and_place(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.first("SELECT hd_nm, pls FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid});
}

std::optional<db::Row> row_by_id(const db::Connection& c, qint64 hd_id)
{
    return c.first("SELECT * FROM head_master WHERE hd_id = ?", {hd_id});
}

db::Rows parties_with_address(const db::Connection& c, qint64 fid)
{
    return c.query("SELECT hd_id, hd_nm, pls, add1, add2 FROM head_master WHERE fid = ? AND gr_id BETWEEN 21 AND 22",
                   {fid});
}

db::Changed set_name_and_address(db::Connection& c, qint64 fid, qint64 hd_id, const QString& name,
                                 const QString& place, const QString& add1, const QString& add2)
{
    return c.exec("UPDATE head_master SET hd_nm = ?, pls = ?, add1 = ?, add2 = ? WHERE hd_id = ? AND fid = ?",
                  {name, place, add1, add2, hd_id, fid});
}

db::Changed set_state(db::Connection& c, qint64 fid, qint64 hd_id, const QString& state)
{
    return c.exec("UPDATE head_master SET st = ? WHERE hd_id = ? AND fid = ?", {state, hd_id, fid});
}

db::Changed set_gstn(db::Connection& c, qint64 fid, qint64 hd_id, const QString& gstn)
{
    return c.exec("UPDATE head_master SET gstn = ? WHERE hd_id = ? AND fid = ?", {gstn, hd_id, fid});
}

db::Changed set_dealer_type(db::Connection& c, qint64 fid, qint64 hd_id, int dealer_type)
{
    return c.exec("UPDATE head_master SET dlr_type = ? WHERE hd_id = ? AND fid = ?", {dealer_type, hd_id, fid});
}

db::Changed clear_dealer_type(db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.exec("UPDATE head_master SET dlr_type = 0 WHERE hd_id = ? AND fid = ?", {hd_id, fid});
}

db::Changed open_at_zero_unless_opened(db::Connection& c, qint64 hd_id)
{
    return c.exec("UPDATE head_master SET prct = ? WHERE hd_id = ? AND prct IS NULL", {Money(), hd_id});
}

db::Changed clear_tds_start(db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.exec("UPDATE head_master SET tds_start_date = NULL, is_cancelled = 1 WHERE hd_id = ? AND fid = ?",
                  {hd_id, fid});
}

db::Changed clear_cancel_marks(db::Connection& c)
{
    return c.exec("UPDATE head_master SET is_cancelled = NULL WHERE is_cancelled IS NOT NULL");
}

}
