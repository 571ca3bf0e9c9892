#pragma once
#include <QString>

// The counter side of a voucher, as the account statement names it: from a journal
// row to its voucher id, then the debit-side and credit-side accounts of that voucher
// in one short text. Each routine also leaves its answer in its named value of g().

// The voucher id (q_id) of the journal row `sr_no`; false, with
// statement_voucher_id 0, when the row has none.
bool entry_voucher_id(qint64 sr_no);
// The account debited (by more than 1) in the voucher, "Multiple Accounts" for
// several rows, "PCA Purchase" for none in a voucher that carries a purchase bill,
// else "". Sets voucher_debit_text.
QString voucher_debit_side_text(qint64 q_id);
// "PCA Sales" for a voucher with a credit row of the PCA bill, else the account
// credited, "Multiple Accounts" for several rows, "" for none. Sets voucher_credit_text.
QString voucher_credit_side_text(qint64 q_id);
// More than two journal rows in the voucher.
bool voucher_has_many_rows(qint64 q_id);
