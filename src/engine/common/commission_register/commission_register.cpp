/*
 * Runs the statements on commission_master, each bound to one firm. Updates and deletes go through
 * one helper that declares the table as written, while new rows go through insert_row. A bill
 * number alone reaches the rows of all agents on that bill; only move_agent_bill narrows a change
 * to one account.
 */
#include "engine/common/commission_register/commission_register.h"
#include "engine/platform/sql_marks.h"

namespace commission_register {

namespace {
db::Sql writes_register(const QString& text) { return db::writes({"commission_master"}, text); }
}

void add_row(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date, Money commission, qint64 p_bl_no)
{
    c.insert_row("commission_master",
                 {{"fid", fid}, {"hd_id", hd_id}, {"tr_dt", date}, {"cmn_amt", commission}, {"p_bl_no", p_bl_no}});
}

db::Changed delete_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    // The date's mark stands last in the statement, so its value is pushed last. Both tests of the
    // date must agree, or marks and values would differ in number.
    db::Params params{fid, p_bl_no};
    if (date.isValid()) params.push_back(date);
    const QString on_date = date.isValid() ? " AND tr_dt = ?" : QString();
    return c.exec(writes_register("DELETE FROM commission_master WHERE fid = ? AND p_bl_no = ?" + on_date), params);
}

db::Changed delete_bill_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 p_bl_no)
{
    // The date is always part of the condition here; an invalid one does not widen the delete as
    // it does in delete_bill_rows.
    return c.exec(writes_register("DELETE FROM commission_master WHERE fid = ? AND tr_dt = ? AND p_bl_no = ?"),
                  {fid, date, p_bl_no});
}

db::Changed delete_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    return c.exec(writes_register("DELETE FROM commission_master WHERE fid = ? AND tr_dt = ?"), {fid, date});
}

std::vector<qint64> agents_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    std::vector<qint64> out;
    // An agent with three bills that day is listed once, and rows without a bill number do not
    // count.
    for (const db::Row& r : c.query("SELECT DISTINCT hd_id FROM commission_master WHERE fid = ? AND tr_dt = ? "
                                    "AND p_bl_no IS NOT NULL ORDER BY hd_id",
                                    {fid, date}))
        out.push_back(r.i64("hd_id"));
    return out;
}

db::Changed renumber_bill(db::Connection& c, qint64 fid, qint64 old_p_bl_no, qint64 p_bl_no)
{
    // Rows already stored under the new number are not looked at; the two bills' rows would then
    // share it.
    return c.exec(writes_register("UPDATE commission_master SET p_bl_no = ? WHERE fid = ? AND p_bl_no = ?"),
                  {p_bl_no, fid, old_p_bl_no});
}

db::Changed move_agent_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 agent, qint64 target)
{
    // The marks run target, firm, bill, agent, so the new account comes first and the old one
    // last.
    return c.exec(writes_register("UPDATE commission_master SET hd_id = ? WHERE fid = ? AND p_bl_no = ? AND hd_id = ?"),
                  {target, fid, p_bl_no, agent});
}

db::Changed move_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 target)
{
    return c.exec(writes_register("UPDATE commission_master SET hd_id = ? WHERE fid = ? AND p_bl_no = ?"),
                  {target, fid, p_bl_no});
}

db::Changed move_bill_to_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    return c.exec(writes_register("UPDATE commission_master SET tr_dt = ? WHERE fid = ? AND p_bl_no = ?"),
                  {date, fid, p_bl_no});
}

std::pair<QString, db::Params> bill_amounts_of_agents_read(qint64 fid, const std::vector<qint64>& agents)
{
    // The firm comes first, then one value per mark. Two rows of 100 and 50 for the same agent and
    // bill come back as one row with amt 150.
    db::Params params{fid};
    for (const qint64 a : agents) params.push_back(a);
    return {"SELECT hd_id, p_bl_no, SUM(cmn_amt) AS amt FROM commission_master WHERE fid = ? AND hd_id IN (" +
                db::marks(agents.size()) + ") AND p_bl_no IS NOT NULL GROUP BY hd_id, p_bl_no",
            params};
}

} // namespace commission_register
