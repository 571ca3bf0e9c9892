#pragma once
#include "engine/common/books.h"
#include <QDate>
#include <QtGlobal>
#include <vector>

namespace db { class Connection; }

// Taking back the TDS on a commission agent's commission, so that it can be worked out
// afresh without being charged twice. A deduction is a pair of journal rows marked
// is_commission_tds (a credit to "TDS On Commission", a debit to the agent), and the
// agent's head_master.tds_start_date is the date of the last commission taxed.
//
// An account whose TDS is taken back is marked is_cancelled for the moment between these
// steps; clean_double_tds clears every mark again before it returns.
//
// The _on forms work on the given connection and join its open transaction (a posting
// that takes TDS back inside its own save).

// Clears the agent's TDS start date in the firm and marks the account cancelled.
void set_tds_date_null_for_a_hid_on(db::Connection& c, qint64 hd_id, qint64 fid);

// The same for every agent of the firm's posted RD lots (type 1) dated `date`: the
// agents whose bills of that day are being cancelled. Run it before the lots lose their
// purchase bill numbers.
void set_tds_date_null_on(db::Connection& c, const QDate& date, qint64 fid);

// Removes the firm's TDS of cancelled bills: every deduction pair whose agent is marked
// cancelled, and every TDS row whose purchase bill has no posting left (the bill was taken
// back and its TDS stayed behind; a deduction of the TDS processing form, filed under the
// agent's own bill number, is no bill's).
void delete_tds_in_cancel_on(db::Connection& c, qint64 fid);
// The journal rows (sr_nos) delete_tds_in_cancel_on would delete now.
std::vector<qint64> tds_rows_in_cancel_on(db::Connection& c, qint64 fid);

// Both of the above for one agent of the books' firm, then the cancelled mark of every
// account of every firm cleared; all in one transaction. Afterwards the agent has no TDS
// start date and no commission-TDS rows, so the next TDS run charges its commission once.
// Database errors reach the caller as db::Error and leave nothing changed.
void clean_double_tds(const Books& b, qint64 hd_id);
void clean_double_tds_on(db::Connection& c, qint64 hd_id, qint64 fid);
// The same for several agents at once: the firm's deductions are read once, not once an
// agent.
void clean_double_tds_of(db::Connection& c, const std::vector<qint64>& agents, qint64 fid);
// Clears the cancelled mark of every account of every firm, as the steps above leave them.
void clear_tds_marks_on(db::Connection& c);
// clean_double_tds_of without deleting: the agents' TDS start dates are cleared and every
// cancelled mark too, as it leaves them, and the journal rows (sr_nos) it would delete are
// returned for the caller to replace. Joins the caller's transaction.
std::vector<qint64> tds_rows_taken_back_of(db::Connection& c, const std::vector<qint64>& agents, qint64 fid);
// What tds_rows_taken_back_of leaves on the accounts, for a save that read the rows it takes
// back ahead (journal::tds_rows_of_cancelled_bills_with): the agents' TDS start dates
// cleared and every cancelled mark too. Joins the caller's transaction; waits for nothing.
void clear_tds_of_agents_taken_back(db::Connection& c, const std::vector<qint64>& agents, qint64 fid);
