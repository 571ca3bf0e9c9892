#pragma once
#include "engine/common/books.h"
#include <QString>
#include <optional>

// The counter side of a voucher, as the account statement names it: from a journal
// row to its voucher id, then the debit-side and credit-side accounts of that voucher
// in one short text.

// statement_voucher_id: the voucher id (q_id) of the journal row `sr_no`; none when the
// row has none.
std::optional<qint64> entry_voucher_id(const Books& b, qint64 sr_no);
// voucher_debit_text: the account debited (by more than 1) in the voucher, "Multiple
// Accounts" for several rows, "PCA Purchase" for none in a voucher that carries a purchase
// bill, else "".
QString voucher_debit_side_text(const Books& b, qint64 q_id);
// voucher_credit_text: "PCA Sales" for a voucher with a credit row of the PCA bill, else
// the account credited, "Multiple Accounts" for several rows, "" for none.
QString voucher_credit_side_text(const Books& b, qint64 q_id);
// More than two journal rows in the voucher.
bool voucher_has_many_rows(const Books& b, qint64 q_id);
