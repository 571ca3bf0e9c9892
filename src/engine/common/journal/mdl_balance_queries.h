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

// Balances of the journal and lookups of its rows, in the books' firm. Each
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
