/*
 * Carries a change of a purchase bill over to the TDS filed under it: its deletion, a new number,
 * another account or another date. Each routine sends one statement that names
 * bill_wise_tds_master as the table written, and returns what exec gives for it. Rows are found by
 * firm with bill, date or both, never by agent, so a bill's rows change together.
 */
#include "engine/common/tds_register/tds_register.h"

namespace tds_register {

namespace {
db::Sql writes_register(const QString& text) { return db::writes({"bill_wise_tds_master"}, text); }
}

db::Changed delete_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    db::Params params{fid, p_bl_no};
    // This test and the one below must agree: a valid date adds both a third value and a third
    // question mark.
    if (date.isValid()) params.push_back(date);
    const QString on_date = date.isValid() ? " AND tr_dt = ?" : QString();
    return c.exec(writes_register("DELETE FROM bill_wise_tds_master WHERE fid = ? AND p_bl_no = ?" + on_date), params);
}

db::Changed delete_bill_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 p_bl_no)
{
    // The date stays in the condition even when invalid, so this does not widen to all dates as
    // delete_bill_rows does.
    return c.exec(writes_register("DELETE FROM bill_wise_tds_master WHERE fid = ? AND tr_dt = ? AND p_bl_no = ?"),
                  {fid, date, p_bl_no});
}

db::Changed delete_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    return c.exec(writes_register("DELETE FROM bill_wise_tds_master WHERE fid = ? AND tr_dt = ?"), {fid, date});
}

db::Changed renumber_bill(db::Connection& c, qint64 fid, qint64 old_p_bl_no, qint64 p_bl_no)
{
    return c.exec(writes_register("UPDATE bill_wise_tds_master SET p_bl_no = ? WHERE fid = ? AND p_bl_no = ?"),
                  {p_bl_no, fid, old_p_bl_no});
}

db::Changed move_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 target)
{
    return c.exec(writes_register("UPDATE bill_wise_tds_master SET hd_id = ? WHERE fid = ? AND p_bl_no = ?"),
                  {target, fid, p_bl_no});
}

db::Changed move_bill_to_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    return c.exec(writes_register("UPDATE bill_wise_tds_master SET tr_dt = ? WHERE fid = ? AND p_bl_no = ?"),
                  {date, fid, p_bl_no});
}

} // namespace tds_register
