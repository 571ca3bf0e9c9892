/*
 * Keeps p_reg in step with the purchase bills: rows are added, deleted by bill or by day,
 * renumbered, and moved to another account or date, while two reads look up the agents' own bill
 * numbers. The updates and deletes go through writes_register, which names p_reg as the table
 * written. No transaction is opened here, so a caller that deletes a bill's rows and adds them
 * again needs one around both steps.
 */
#include "engine/common/purchase_register/purchase_register.h"

namespace purchase_register {

namespace {
db::Sql writes_register(const QString& text) { return db::writes({"p_reg"}, text); }
}

void add_row(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& row) { c.insert_row("p_reg", row); }

void delete_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date, qint64 agent)
{
    const QString on_date = date.isValid() ? " AND tr_dt = ?" : QString();
    // The values must follow the question marks: firm, bill, agent, date. Agent 7 with a valid
    // date sends four; agent 0 with an invalid date sends two, and the bill's rows of all agents
    // and dates go.
    db::Params params{fid, p_bl_no};
    if (agent) params.push_back(agent);
    if (date.isValid()) params.push_back(date);
    if (agent)
        c.exec(writes_register("DELETE FROM p_reg WHERE fid = ? AND p_bl_no = ? AND hd_id = ?" + on_date), params);
    else
        c.exec(writes_register("DELETE FROM p_reg WHERE fid = ? AND p_bl_no = ?" + on_date), params);
}

void delete_agent_bill_row(db::Connection& c, qint64 fid, qint64 p_bl_no, Money total, const QDate& date,
                           qint64 hd_id)
{
    c.exec(writes_register("DELETE FROM p_reg WHERE p_bl_no = ? AND ttl = ? AND fid = ? AND tr_dt = ? AND hd_id = ?"),
           {p_bl_no, total, fid, date, hd_id});
}

void delete_purchases_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    // A row without a tp counts as a purchase; it needs its own test, since NULL <= 10 is not true
    // in SQL.
    c.exec(writes_register("DELETE FROM p_reg WHERE fid = ? AND tr_dt = ? AND (tp IS NULL OR tp <= 10)"), {fid, date});
}

void renumber_bill(db::Connection& c, qint64 fid, qint64 old_p_bl_no, qint64 p_bl_no)
{
    // Shifting bills 4 and 5 up by one has to start with 5: were 4 moved first, the next call
    // would find both bills' rows under 5.
    c.exec(writes_register("UPDATE p_reg SET p_bl_no = ? WHERE fid = ? AND p_bl_no = ?"), {p_bl_no, fid, old_p_bl_no});
}

void move_agent_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 agent, qint64 target)
{
    c.exec(writes_register("UPDATE p_reg SET hd_id = ? WHERE fid = ? AND p_bl_no = ? AND hd_id = ?"),
           {target, fid, p_bl_no, agent});
}

void move_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 target)
{
    c.exec(writes_register("UPDATE p_reg SET hd_id = ? WHERE fid = ? AND p_bl_no = ?"), {target, fid, p_bl_no});
}

void move_bill_to_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    c.exec(writes_register("UPDATE p_reg SET tr_dt = ? WHERE fid = ? AND p_bl_no = ?"), {date, fid, p_bl_no});
}

std::optional<qint64> bill_of_agents_number(db::Connection& c, qint64 fid, qint64 agent, const QDate& date,
                                            qint64 agents_bill_number)
{
    // A row without a p_bl_no cannot be the answer; of bills 12 and 15 under the same agent's
    // number, 12 is returned.
    const auto reg = c.first("SELECT p_bl_no FROM p_reg WHERE fid = ? AND hd_id = ? AND tr_dt = ? AND billno = ?"
                             " AND p_bl_no IS NOT NULL ORDER BY p_bl_no",
                             {fid, agent, date, agents_bill_number});
    if (!reg) return std::nullopt;
    return reg->i64("p_bl_no");
}

db::Rows repeated_agents_numbers(db::Connection& c, qint64 fid)
{
    // GROUP BY puts nulls together, so an agent's two rows without a billno are listed as well,
    // with n 2.
    return c.query("SELECT hd_id, billno, COUNT(1) AS n FROM p_reg WHERE fid = ?"
                   " GROUP BY hd_id, billno HAVING COUNT(1) > 1 ORDER BY hd_id, billno",
                   {fid});
}

} // namespace purchase_register
