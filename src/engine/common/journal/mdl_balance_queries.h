#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Balances of the journal and small account and firm lookups. Each query routine
// returns its answer and also leaves it in its named value of g(), where the forms
// read it. A balance is sum(credit) - sum(debit): positive is a credit balance; a sum
// over no rows or NULLs is 0.

// --- Balances ------------------------------------------------------------------

// The firm's cash balance (every row whose entr_tp is not 0) before `date`.
// Sets found_balance_before.
Money non_posting_balance_before(const QDate& date, qint64 fid);
// The same up to and including `date`. Sets found_balance.
Money non_posting_balance_upto(const QDate& date, qint64 fid);
// Credits / debits of the multiple-entry vouchers (entr_tp 1) up to and including
// `date`. Set found_credit_total / found_debit_total.
Money voucher_credit_upto(const QDate& date, qint64 fid);
Money voucher_debit_upto(const QDate& date, qint64 fid);
// Both at once (credit, debit), from one reading. Sets both.
std::pair<Money, Money> voucher_sums_upto(const QDate& date, qint64 fid);
// The cash balance up to and including `to` from the balance before `from` (as
// non_posting_balance_before gives it) and the rows from `from` to `to` alone, which is
// all that is read. Sets found_balance.
Money non_posting_balance_upto_from(const QDate& from, const QDate& to, const Money& before, qint64 fid);
// One account's balance before `date` (its opening balance for a period), rows of
// every entry type. Sets found_opening_balance.
Money head_opening_balance(qint64 hd_id, const QDate& date, qint64 fid);
// One account's balance up to and including `date`. Sets found_balance.
Money head_balance_upto(const QDate& date, qint64 fid, qint64 hd_id);

// --- Journal lookups -----------------------------------------------------------

// The purchase bill number posted to an account for purchases of `date` (tranct_date);
// 0 when none. Sets found_purchase_bill_no.
qint64 purchase_bill_no_of_head_on_date(qint64 hd_id, const QDate& date, qint64 fid);
// The agent of a purchase bill; nullopt (found_bill_head_id untouched) when no lot
// carries that bill number.
std::optional<qint64> head_of_purchase_bill(qint64 purchase_bill_no, qint64 fid);
// Adds one journal row without a voucher id through the posting service (mdl_posting):
// `amount` in credit when side is 1, in debit when side is 0, neither for another side.
// The account must be the firm's and the amount above 0. Returns the new row's sr_no.
qint64 add_cash_book_entry(const QDate& date, qint64 hd_id, const QString& particulars, int entry_type,
                           qint64 fid, Money amount, int side);
// One-line summary of the last voucher of the mode g().voucher_multi_mode; nullopt
// when there is none.
std::optional<QString> last_voucher_summary();
// The same read added to a step's reads (one wait for all), of the mode set when it is
// added: `take` is given the summary.
void last_voucher_summary_with(ReadsTogether& reads, std::function<void(const std::optional<QString>&)> take);
// Particulars of the last journal row of g().found_head_id (current firm) whose
// `column` is not NULL; nullopt (found_particulars untouched) when there is none.
// `column` is chosen by code ("credit" or "debit").
std::optional<QString> last_particulars_of_account(const QString& column);

// --- Account and firm lookups --------------------------------------------------

// Place of an account; "" when the place is NULL or there is no such account.
// Sets account_place.
QString place_of_head(qint64 hd_id, qint64 fid);
// Distinct account names of a firm, by name.
QStringList head_names(qint64 fid);
void read_head_names_with(ReadsTogether& reads, qint64 fid, QStringList& names);
// Whether the current firm has an account of that (trimmed) name and that place.
bool head_exists_with_place(const QString& name, const QString& place);
// Id of that account, 0 when none. Sets found_place_head_id.
qint64 head_id_by_trimmed_name_and_place(const QString& name, const QString& place);
// Whether another account of the current firm holds the (trimmed) TIN; then
// duplicate_tin_head_name names it.
bool tin_used_by_other_head(const QString& tin, qint64 hd_id);
// Moves an account of the current firm to another group, stamped with the user.
void set_head_group(qint64 hd_id, qint64 gr_id);
// Id of the account carried over from the previous year's account `old_hd_id`; 0
// when none. Sets found_head_id. A database failure is shown ("Error") and gives 0.
qint64 head_id_by_old_id(qint64 old_hd_id);
// Makes the firm of that name current (current_fid and fid_arg); false and nothing
// changed when there is none.
bool firm_id_by_name(const QString& firm_name);
// Makes the firm of that local-language name current (current_fid only); when
// there is none shows "The Name of this Firm is Not Saved" and returns false.
bool firm_id_by_local_name(const QString& local_name);
// Enters an issued bill number in a bill-number register: sale_bill_no_master,
// buying_bill_no_master or trf_bill_no_master.
void record_bill_number(const QString& register_table, qint64 bill_no);
// The same on a given connection, for a given firm (a save's own transaction).
void record_bill_number_on(db::Connection& c, qint64 fid, const QString& register_table, qint64 bill_no);
// Whether the lot belongs to the agent (lot codes are unique over all firms).
bool lot_code_belongs_to_party(qint64 lot_code, qint64 hd_id);
