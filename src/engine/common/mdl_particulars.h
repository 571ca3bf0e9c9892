#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QString>

// The other accounts of a document or voucher, as the account statement shows them
// beside an entry: "name amount name amount ..." over the document's journal rows of
// the books' firm, leaving out the rows of the statement's own account `hd_id`.
// `by_credit` non-zero lists by credit (largest first), zero by debit; a row's amount
// is its debit, or its credit when it has no debit. Each routine returns its text
// (p_bl_no_particulars, inv_no_particulars, ...); empty when there is none.

QString particulars_by_p_bl_no(const Books& b, qint64 p_bl_no, qint64 hd_id, int by_credit);
QString particulars_by_inv_no(const Books& b, qint64 inv_no, qint64 hd_id, int by_credit);
QString particulars_by_k_bl_no(const Books& b, qint64 k_bl_no, qint64 hd_id, int by_credit);
QString particulars_by_v_bl_no(const Books& b, qint64 v_bl_no, qint64 hd_id, int by_credit);
QString particulars_by_sr_inv_no(const Books& b, qint64 sr_inv_no, qint64 hd_id, int by_credit);
QString particulars_by_debit_note_no(const Books& b, qint64 debit_note_no, qint64 hd_id, int by_credit);

struct QIdParticulars {
    QString q_id_particulars;
    qint64 q_id_particulars_count = 0;   // the number of counter rows
};
// As above for a voucher; a single counter account is named without its amount.
QIdParticulars particulars_by_q_id(const Books& b, qint64 q_id, qint64 hd_id, int by_credit);
