#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <optional>
#include <utility>
#include <vector>

// The purchase register's own reads and writes: p_reg, one row per agent's purchase bill
// posted (its bill by fid, p_bl_no and hd_id; the agent's own number billno), and the rows
// of sales returns (tp above 10). The register's lists, which name the agents, stay with
// their readers (purchase/lists/mdl_purchase_register.h).
namespace purchase_register {

// Adds one register row from column/value pairs.
void add_row(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& row);
// Deletes the register rows of the firm's bill, of the agent given (0: every agent's), of
// the date given (invalid: of any date).
void delete_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date, qint64 agent);
// Deletes the agent's row of the bill of the day whose total is `total`.
void delete_agent_bill_row(db::Connection& c, qint64 fid, qint64 p_bl_no, Money total, const QDate& date,
                           qint64 hd_id);
// Deletes the purchase rows of the firm's day (tp up to 10: the sales returns' rows stay).
void delete_purchases_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The bill's rows take the number `p_bl_no`.
void renumber_bill(db::Connection& c, qint64 fid, qint64 old_p_bl_no, qint64 p_bl_no);
// The agent's rows of the bill go to the account `target`.
void move_agent_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 agent, qint64 target);
// Every row of the bill goes to the account `target`.
void move_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 target);
// The bill's rows take the date `date`.
void move_bill_to_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);
// The first bill number (p_bl_no) the agent's own bill number of the day is registered
// under; none when it is not.
std::optional<qint64> bill_of_agents_number(db::Connection& c, qint64 fid, qint64 agent, const QDate& date,
                                            qint64 agents_bill_number);
// The agents' own bill numbers registered more than once, by agent and number: hd_id,
// billno, n.
db::Rows repeated_agents_numbers(db::Connection& c, qint64 fid);

} // namespace purchase_register
