#pragma once
#include "engine/common/mdl_repair.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QStringList>
#include <vector>

// The removals and marks of posted journal rows that the documents and the start-up
// repairs make, each named for what it does, beside the posting service that writes the
// rows (mdl_posting) and the editors' corrections (mdl_journal_revisions). Each is one
// change of the journal on `c`, inside the caller's transaction when it has one; a
// document's own rows (lots, registers) are the caller's. Each returns the rows it
// removed or marked (db::Changed: within a transaction on a server, waited for only when
// read).
namespace journal {

// --- A purchase bill's rows (p_bl_no) --------------------------------------------------

// A condition on cash_book, with no parameters: the row is no half of a TDS deduction whose
// agent's half names no bill (the TDS processing form's, whose other half carries the
// agent's own bill number or the lot's bill, not a posting of it). What goes by a bill's
// number (the removals below, a new date of the bill's rows) leaves such a pair whole: it
// goes, whole, when its agent's TDS is taken back.
QString not_half_of_a_deduction_filed_apart();

// Every row of the bill; with `postings_only`, its posting rows alone (entry type 0): a
// cash payment of the bill stays. A deduction filed apart stays (above).
db::Changed delete_purchase_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, bool postings_only = false);
// The bill's rows dated `date`: every one, or with `postings_only` its posting rows alone.
db::Changed delete_purchase_bill_rows_of_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date,
                                         bool postings_only);
// The posting rows of every purchase bill dated `date` (the day's purchase entry posted
// again).
db::Changed delete_purchase_postings_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The bill is paid to its agent (DD less): every row of the bill marked paid (ddl_paid 1).
db::Changed mark_purchase_bill_paid(db::Connection& c, qint64 fid, qint64 p_bl_no);
// The account's rows of the bill leave the DD-less list (ddl_tp 0).
db::Changed take_bill_off_dd_less_list(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no);
// A cheque pays the bill: its credit rows of exactly `amount` are marked (is_ignore 1),
// so the bill leaves the payables list.
db::Changed mark_bill_paid_by_cheque(db::Connection& c, qint64 fid, qint64 p_bl_no, Money amount);

// --- Vouchers (q_id) -------------------------------------------------------------------

// Every row of the voucher, or of each of the vouchers.
db::Changed delete_voucher(db::Connection& c, qint64 fid, qint64 q_id);
db::Changed delete_vouchers(db::Connection& c, qint64 fid, const std::vector<qint64>& q_ids);
// The voucher's posting rows alone (entry type 0): an imported opening posting taken back.
db::Changed delete_voucher_postings(db::Connection& c, qint64 fid, qint64 q_id);
// Every row of the voucher carries the bank its cheque is drawn on (bnk_id).
db::Changed set_voucher_bank(db::Connection& c, qint64 fid, qint64 q_id, qint64 bank_id);

// --- Other documents and accounts --------------------------------------------------------

// Every row posted for a ginning bill (ginning_inv_no).
db::Changed delete_ginning_bill_rows(db::Connection& c, qint64 fid, qint64 inv_no);
// Every row of account `from_hd_id` moves to account `to_hd_id` of the firm, its stamps as
// they were: the account of an item merged into another goes with the item.
db::Changed move_merged_account_rows(db::Connection& c, qint64 fid, qint64 from_hd_id, qint64 to_hd_id);
// The TDS of the firm's cancelled bills: every deduction pair (TDS on commission) whose
// agent is marked cancelled, and every TDS row whose purchase bill has no other posting
// left (the bill was taken back and its TDS stayed behind), a deduction filed apart
// excepted (its number is no bill's).
void delete_tds_of_cancelled_bills(db::Connection& c, qint64 fid);
// The rows (sr_nos) delete_tds_of_cancelled_bills would delete now.
std::vector<qint64> tds_rows_of_cancelled_bills(const db::Connection& c, qint64 fid);
// The read (SELECT sr_no ...) of the rows tds_rows_of_cancelled_bills would give once
// `agents` (accounts of the firm) were marked cancelled too, without marking them: for a
// save that reads what it takes back before it writes.
std::pair<QString, db::Params> tds_rows_of_cancelled_bills_with(qint64 fid, const std::vector<qint64>& agents);

// --- The start-up repairs (every firm), as repairs run_repairs looks at first ----------

// Rows posted to no account (hd_id 0).
Repair rows_without_account_repair();
// A purchase bill of the GST era posts both input tax rows also when the tax is 0 (the
// accounts: accounts_kept_at_zero): the bill's line on every statement and in the day book
// names them, the tax accounts' statements list the bill, and a 0 moves no balance, total
// or return. Those rows stay wherever rows of no amount go; `not_kept_at_zero` is true of
// every other row (a condition on cash_book and its parameters).
QStringList accounts_kept_at_zero();
struct Condition {
    QString sql;
    db::Params params;
};
Condition not_kept_at_zero();
// A row that `condition` (a condition on cash_book) is not true of: false, or NULL of a NULL
// column (NOT would be NULL of it too).
QString not_among(const QString& condition);
// The rows delete_purchase_bill_rows deletes (a condition on cash_book).
Condition purchase_bill_rows(qint64 fid, qint64 p_bl_no, bool postings_only = false);
// A bill's rows on one account (`hd_id`), its TDS rows among them only `with_commission_tds`
// (a condition on cash_book).
Condition bill_rows_of_account(qint64 fid, qint64 p_bl_no, qint64 hd_id, bool with_commission_tds);
// Those rows moved to the account `to_hd_id`, stamped with `user`, within the caller's
// transaction: the caller has found the account among the firm's (move_bill_entries_to_account
// looks itself).
db::Changed move_bill_rows_to_account(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 from_hd_id, qint64 to_hd_id,
                                      const db::Param& user, bool with_commission_tds);
// tds_rows_of_cancelled_bills_with as the journal will stand once a save has removed the rows
// `gone` names (a condition on cash_book; none when empty) and posted the bill `posted` (0:
// none; a bill new to the journal, whose number carries no rows yet, needs none): for a save
// that reads what it takes back with its first reads, before its removals and rows.
std::pair<QString, db::Params> tds_rows_of_cancelled_bills_after(const db::Connection& c, qint64 fid,
                                                                 const std::vector<qint64>& agents,
                                                                 const Condition& gone, qint64 posted);
// Rows with a 0 on either side: a posting of a zero amount (a row fills one side and
// leaves the other NULL), the input tax rows above excepted.
std::vector<Repair> zero_amount_repairs();
// The GST columns of the rows that carry none (sgst, cgst, igst NULL) hold 0.
std::vector<Repair> missing_gst_column_repairs();
// A row linked to no bill (inv_no, p_bl_no, k_bl_no, v_bl_no) and without an entry type
// was entered by hand: entry type 1.
Repair hand_entries_repair();

}
