#include "engine/books/payments/mdl_payment_save.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_amount_in_words.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_posting.h"
#include <set>

namespace payments {

namespace {

qint64 account_of(db::Connection& c, qint64 fid, const PaymentRow& row)
{
    if (row.hd_id > 0) {
        const QVariant v = c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_id = ?", {fid, row.hd_id});
        return v.isValid() ? v.toLongLong() : 0;
    }
    const QVariant v =
        c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? ORDER BY hd_id LIMIT 1", {fid, row.name});
    return v.isValid() ? v.toLongLong() : 0;
}

qint64 next_batch_no(db::Connection& c, qint64 fid, const QDate& date)
{
    const QVariant v = c.scalar("SELECT MAX(batch_no) FROM cash_book WHERE tr_dt = ? AND fid = ?", {date, fid});
    return (v.isValid() && !v.isNull() ? v.toLongLong() : 0) + 1;
}

}

std::vector<PostedPayment> post_payment_list(db::Connection& c, qint64 fid, const PaymentList& list)
{
    // Batch numbers are "largest of the day plus one": the transaction is serialised
    // against other copies posting to the journal before the first one is read.
    db::Transaction tx(c, {"cash_book"});

    struct Paid {
        int index;
        qint64 hd_id;
        Money amount;
        QString chno;
    };
    std::vector<Paid> paid;
    std::set<QString> cheques;
    for (int i = 0; i < int(list.rows.size()); ++i) {
        const PaymentRow& row = list.rows[i];
        if (!is_paid_row(row.to_pay, row.cheque_no)) continue;
        const qint64 hd_id = account_of(c, fid, row);
        if (hd_id == 0) throw PaymentRefused("Account Not Found : " + row.name);
        const QString chno = list.prefix + row.cheque_no;
        if (!cheques.insert(chno.toLower()).second) throw PaymentRefused(kChequeAlreadyIssued);
        const QVariant issued = c.scalar(
            "SELECT 1 FROM cash_book WHERE fid = ? AND bnk_id = ? AND chno = ? LIMIT 1", {fid, list.bank_id, chno});
        if (issued.isValid()) throw PaymentRefused(kChequeAlreadyIssued);
        paid.push_back({i, hd_id, read_leading_number(row.to_pay), chno});
    }
    if (!paid.empty()) {
        const QVariant bank = c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_id = ?", {fid, list.bank_id});
        if (!bank.isValid()) throw PaymentRefused("Select Bank Name");
    }

    std::vector<PostedPayment> out;
    for (const Paid& p : paid) {
        const PaymentRow& row = list.rows[p.index];
        posting::Posting post;
        post.fid = fid;
        post.date = list.paid_date;
        post.entr_tp = 1;
        post.voucher = posting::VoucherId::fresh;
        post.common = {{"tranct_date", list.paid_date},
                       {"chno", p.chno},
                       {"ac_pay", is_account_payee(row.ac_pay) ? 1 : 0},
                       {"bnk_id", list.bank_id}};
        QString bank_prt, party_prt;
        if (list.kind == ListKind::ddl) {
            journal::mark_purchase_bill_paid(c, fid, row.p_bl_no);
            post.common.push_back({"p_bl_no", row.p_bl_no});
            bank_prt = row.name + "-" + row.particulars;
            party_prt = row.particulars;
        } else {
            bank_prt = party_prt = payment_particulars(list.prefix, row.cheque_no, row.particulars);
        }
        const qint64 batch = next_batch_no(c, fid, list.paid_date);
        post.lines = {posting::Line::credit(list.bank_id, p.amount, {{"prt", bank_prt}}),
                      posting::Line::debit(p.hd_id, p.amount,
                                           {{"prt", party_prt},
                                            {"inwrds", amount_in_words(p.amount)},
                                            {"batch_no", batch}})};
        const posting::Result r = posting::post(c, post);
        out.push_back({p.index, r.q_id, batch});
    }
    tx.commit();
    return out;
}

std::vector<PostedPayment> post_payment_list(const PaymentList& list)
{
    return post_payment_list(main_db(), g().current_fid, list);
}

}
