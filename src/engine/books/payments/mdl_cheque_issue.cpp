#include "engine/books/payments/mdl_cheque_issue.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_amount_in_words.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/report/report_formula.h"

using posting::PostingError;

qint64 cheque_number(const QString& typed)
{
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

std::pair<QString, db::Params> cheque_parties_read(qint64 fid, qint64 bank_id, const QString& chno)
{
    return {"SELECT DISTINCT c.hd_id, h.hd_nm FROM cash_book c LEFT JOIN head_master h ON h.hd_id = c.hd_id "
            "WHERE c.fid = ? AND c.bnk_id = ? AND c.chno = ? AND c.hd_id <> ? ORDER BY c.hd_id",
            {fid, bank_id, chno, bank_id}};
}

std::optional<QString> cheque_issued_to_another(const db::Rows& issued, qint64 party)
{
    for (const db::Row& before : issued)
        if (before.i64("hd_id") != party) return before.text("hd_nm");
    return std::nullopt;
}

qint64 issue_cheque(const Books& b, const ChequeIssue& q)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const qint64 number = cheque_number(q.cheque_no);
    posting::Posting p;
    p.date = q.date;
    p.entr_tp = 1;
    p.common = {{"tranct_date", q.date},
                {"chno", QString::number(number)},
                {"prt", "Cheque No : " + q.cheque_no},
                {"ac_pay", 1},
                {"bnk_id", q.bank_id}};
    p.lines = {posting::Line::credit(q.bank_id, q.amount),
               posting::Line::debit(q.party_id, q.amount, {{"inwrds", amount_in_words(q.amount)}, {"batch_no", 0}})};
    posting::check(b.on(c), p);
    if (number <= 0) throw PostingError(PostingError::Reason::bad_column, "Enter Cheque No");

    db::Transaction tx(c, {"cash_book"});
    const auto [issued_sql, issued_params] = cheque_parties_read(fid, q.bank_id, QString::number(number));
    if (const std::optional<QString> other = cheque_issued_to_another(c.query(issued_sql, issued_params), q.party_id))
        throw PostingError(PostingError::Reason::bad_column, QString(kChequeAlreadyIssued) + "\nCheque No " +
                                                                 QString::number(number) + " was issued to " + *other + ".");
    if (q.mark_bill) {
        if (c.first("SELECT sr_no FROM cash_book WHERE fid = ? AND p_bl_no = ? AND credit IS NOT NULL "
                    "AND is_ignore IS NOT NULL LIMIT 1",
                    {fid, q.bill_no}))
            throw PostingError(PostingError::Reason::bad_column, kBillAlreadyPaid);
        const qint64 marked = journal::mark_bill_paid_by_cheque(c, fid, q.bill_no, q.amount);
        // The payment leaves the payables list only together with the bill it pays.
        if (marked > 0) p.lines[1].columns.push_back({"is_ignore", Money(1)});
    }
    const qint64 q_id = posting::post(b.on(c), p).q_id;
    tx.commit();
    return q_id;
}

QString cheque_formula(qint64 party_id, const QDate& date, qint64 fid, Money amount, qint64 cheque_no)
{
    return "{cash_book.hd_id}=" + QString::number(party_id) + " and {cash_book.tr_dt}=" + report::date_literal(date) +
           " and {cash_book.fid}=" + QString::number(fid) + " and {cash_book.debit}=" + amount.to_string(4) +
           " and {cash_book.chno}='" + QString::number(cheque_no) + "'";
}

QString cheque_layout_name(qint64 fid, int position)
{
    return "cheque_print" + QString::number(fid) + "_" + QString::number(position);
}
