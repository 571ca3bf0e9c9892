#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Balances of the journal and small account and firm lookups, in the books' firm. Each
// query routine gives its answer as its result, named in its comment as the forms know
// it. A balance is sum(credit) - sum(debit): positive is a credit balance; a sum over no
// rows or NULLs is 0.

// --- Balances ------------------------------------------------------------------

// found_balance_before: the firm's cash balance (every row whose entr_tp is not 0)
// before `date`.
Money non_posting_balance_before(const Books& b, const QDate& date);
// found_balance: the same up to and including `date`.
Money non_posting_balance_upto(const Books& b, const QDate& date);
// found_credit_total / found_debit_total: credits / debits of the multiple-entry
// vouchers (entr_tp 1) up to and including `date`.
Money voucher_credit_upto(const Books& b, const QDate& date);
Money voucher_debit_upto(const Books& b, const QDate& date);
// Both at once (credit, debit), from one reading.
std::pair<Money, Money> voucher_sums_upto(const Books& b, const QDate& date);
// found_balance: the cash balance up to and including `to` from the balance before
// `from` (as non_posting_balance_before gives it) and the rows from `from` to `to`
// alone, which is all that is read.
Money non_posting_balance_upto_from(const Books& b, const QDate& from, const QDate& to, const Money& before);
// found_opening_balance: one account's balance before `date` (its opening balance for a
// period), rows of every entry type.
Money head_opening_balance(const Books& b, qint64 hd_id, const QDate& date);
// found_balance: one account's balance up to and including `date`.
Money head_balance_upto(const Books& b, const QDate& date, qint64 hd_id);

// --- Journal lookups -----------------------------------------------------------

// found_purchase_bill_no: the purchase bill number posted to an account for purchases of
// `date` (tranct_date); 0 when none.
qint64 purchase_bill_no_of_head_on_date(const Books& b, qint64 hd_id, const QDate& date);
// found_bill_head_id: the agent of a purchase bill (0 when its lot has none); nullopt
// when no lot carries that bill number, where callers keep the agent they had.
std::optional<qint64> head_of_purchase_bill(const Books& b, qint64 purchase_bill_no);
// Adds one journal row without a voucher id through the posting service (mdl_posting):
// `amount` in credit when side is 1, in debit when side is 0, neither for another side.
// The account must be the firm's and the amount above 0. Returns the new row's sr_no.
qint64 add_cash_book_entry(const Books& b, const QDate& date, qint64 hd_id, const QString& particulars,
                           int entry_type, Money amount, int side);
// One-line summary of the last voucher of the entry type `voucher_mode` (the voucher
// form's multi mode); nullopt when there is none.
std::optional<QString> last_voucher_summary(const Books& b, int voucher_mode);
// The same read of firm `fid` added to a step's reads (one wait for all): `take` is given
// the summary.
void last_voucher_summary_with(ReadsTogether& reads, qint64 fid, int voucher_mode,
                               std::function<void(const std::optional<QString>&)> take);
// found_particulars: particulars of the last journal row of account `hd_id` whose
// `column` is not NULL; nullopt when there is none (callers keep what they had).
// `column` is chosen by code ("credit" or "debit").
std::optional<QString> last_particulars_of_account(const Books& b, qint64 hd_id, const QString& column);

// --- Account and firm lookups --------------------------------------------------

// Distinct account names of the firm, by name.
QStringList head_names(const Books& b);
void read_head_names_with(ReadsTogether& reads, qint64 fid, QStringList& names);
// Whether the firm has an account of that (trimmed) name and that place.
bool head_exists_with_place(const Books& b, const QString& name, const QString& place);
// found_place_head_id: the id of that account, 0 when none.
qint64 head_id_by_trimmed_name_and_place(const Books& b, const QString& name, const QString& place);
// duplicate_tin_head_name: the name of another account of the firm that holds the
// (trimmed) TIN; nullopt when none does.
std::optional<QString> tin_used_by_other_head(const Books& b, const QString& tin, qint64 hd_id);
// Moves an account of the firm to another group, stamped with the books' user.
void set_head_group(const Books& b, qint64 hd_id, qint64 gr_id);
// found_head_id: the account carried over from the previous year's account `old_hd_id`;
// 0 when none. A database failure is shown ("Error") and gives 0.
qint64 head_id_by_old_id(const Books& b, qint64 old_hd_id);
// Enters an issued bill number of the firm in a bill-number register:
// sale_bill_no_master, buying_bill_no_master or trf_bill_no_master.
void record_bill_number(const Books& b, const QString& register_table, qint64 bill_no);
// The same on a given connection, for a given firm (a save's own transaction).
void record_bill_number_on(db::Connection& c, qint64 fid, const QString& register_table, qint64 bill_no);
// Whether the lot belongs to the agent (lot codes are unique over all firms).
bool lot_code_belongs_to_party(const Books& b, qint64 lot_code, qint64 hd_id);
