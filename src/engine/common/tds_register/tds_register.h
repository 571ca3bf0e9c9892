#pragma once
#include "engine/platform/db.h"
#include <QDate>

// The bill-wise TDS register's own reads and writes: bill_wise_tds_master, the TDS filed
// under an agent's purchase bill (its bill by fid, p_bl_no and hd_id, dated tr_dt). Each
// routine runs on the connection given, inside the caller's transaction when there is one.
namespace tds_register {

// Deletes the rows of the firm's bill, of the date given (invalid: of any date).
db::Changed delete_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);
// Deletes the rows of the firm's bill of the day.
db::Changed delete_bill_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 p_bl_no);
// Deletes every row of the firm dated `date`, whatever its bill.
db::Changed delete_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The bill's rows take the number `p_bl_no`.
db::Changed renumber_bill(db::Connection& c, qint64 fid, qint64 old_p_bl_no, qint64 p_bl_no);
// Every row of the bill goes to the account `target`.
db::Changed move_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 target);
// The bill's rows take the date `date`.
db::Changed move_bill_to_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);

} // namespace tds_register
