#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

// The commission register's own reads and writes: commission_master, one row per agent's
// purchase bill posted (its bill by fid, p_bl_no and hd_id, dated tr_dt), with the bill's
// commission cmn_amt. Each routine runs on the connection given, inside the caller's
// transaction when there is one.
namespace commission_register {

// Adds the agent's row of the bill.
void add_row(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date, Money commission, qint64 p_bl_no);
// Deletes the rows of the firm's bill, of the date given (invalid: of any date).
db::Changed delete_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);
// Deletes the rows of the firm's bill of the day.
db::Changed delete_bill_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 p_bl_no);
// Deletes every row of the firm's day.
db::Changed delete_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The agents with a bill of the firm's day, in order.
std::vector<qint64> agents_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The bill's rows take the number `p_bl_no`.
db::Changed renumber_bill(db::Connection& c, qint64 fid, qint64 old_p_bl_no, qint64 p_bl_no);
// The agent's rows of the bill go to the account `target`.
db::Changed move_agent_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 agent, qint64 target);
// Every row of the bill goes to the account `target`.
db::Changed move_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 target);
// The bill's rows take the date `date`.
db::Changed move_bill_to_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);
// The commission of each bill of the agents (`agents`, not empty), to be read with other
// reads: hd_id, p_bl_no, amt.
std::pair<QString, db::Params> bill_amounts_of_agents_read(qint64 fid, const std::vector<qint64>& agents);

} // namespace commission_register
