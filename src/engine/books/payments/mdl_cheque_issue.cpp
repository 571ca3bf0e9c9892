/*
 * Posts one cheque as a voucher of two rows and builds the text that selects and names its print.
 * issue_cheque turns the typed number into digits, assembles the posting and hands it to
 * ChequeSave, which document_save::run drives. ChequeSave declares its reads, refuses on what they
 * bring, then writes. A cheque may also settle a purchase bill, in which case the bill's rows and
 * the party's row are marked together.
 */
#include "engine/books/payments/mdl_cheque_issue.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_amount_in_words.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_document_save.h"
#include "engine/platform/report/report_formula.h"

using posting::PostingError;

// Spaces around the digits are dropped and leading zeros vanish: " 00123 " gives 123. An empty
// text, "12A", "-5" or a number too large for 64 bits gives 0, which issue_cheque refuses.
qint64 cheque_number(const QString& typed)
{
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

std::pair<QString, db::Params> cheque_parties_read(qint64 fid, qint64 bank_id, const QString& chno)
{
    // The LEFT JOIN keeps a party whose account row is not found, so the number still counts as
    // used.
    return {"SELECT DISTINCT c.hd_id, h.hd_nm FROM cash_book c LEFT JOIN head_master h ON h.hd_id = c.hd_id "
            "WHERE c.fid = ? AND c.bnk_id = ? AND c.chno = ? AND c.hd_id <> ? ORDER BY c.hd_id",
            {fid, bank_id, chno, bank_id}};
}

std::optional<QString> cheque_issued_to_another(const db::Rows& issued, qint64 party)
{
    // Rows of `party` itself are passed over: with the number issued to accounts 7 and 9 and party
    // 7, the name of 9 comes back.
    for (const db::Row& before : issued)
        if (before.i64("hd_id") != party) return before.text("hd_nm");
    return std::nullopt;
}

namespace {

// The cheque's save: the parties the number was issued to and the bill's paid rows read
// with the firm's lock (read again by the server under it), then the bill's rows marked,
// the voucher's rows and COMMIT in the last wait.
class ChequeSave final : public document_save::Document {
public:
    ChequeSave(db::Connection&, const Books& b, const ChequeIssue& q, const posting::Posting& p, qint64 number)
        : b_(b), q_(q), p_(p), number_(number)
    {
    }
    qint64 result() const { return q_id_; }

    QString lock_key() const override { return "cash_book"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        ahead.accounts(b_.fid, {}, {q_.bank_id, q_.party_id}, {});
        voucher_ = ahead.voucher_id(q_.date);
        // Looked up by the same plain digits that issue_cheque stores in chno, so a typed "007"
        // finds an earlier "7".
        const auto [issued_sql, issued_params] = cheque_parties_read(b_.fid, q_.bank_id, QString::number(number_));
        issued_ = ahead.rows(issued_sql, issued_params);
        // Without mark_bill paid_ stays a null pointer, which check_read tests before looking at
        // its rows.
        if (q_.mark_bill)
            paid_ = ahead.rows("SELECT sr_no FROM cash_book WHERE fid = ? AND p_bl_no = ? AND credit IS NOT NULL "
                               "AND is_ignore IS NOT NULL LIMIT 1",
                               {b_.fid, q_.bill_no});
    }
    void check_read() override
    {
        if (const std::optional<QString> other = cheque_issued_to_another(*issued_, q_.party_id))
            throw PostingError(PostingError::Reason::bad_column, QString(kChequeAlreadyIssued) + "\nCheque No " +
                                                                     QString::number(number_) + " was issued to " +
                                                                     *other + ".");
        if (paid_ && !paid_->empty()) throw PostingError(PostingError::Reason::bad_column, kBillAlreadyPaid);
    }
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void write_rows(document_save::Ahead&) override
    {
        db::Connection& c = b_.db;
        // A copy, because the voucher id and perhaps is_ignore are added to it while the posting
        // given stays as it was.
        posting::Posting p = p_;
        posting::given_voucher_sent_ahead(p, voucher_.value());
        if (!q_.mark_bill) {
            q_id_ = posting::post(b_.on(c), p).q_id;
            return;
        }
        const db::Changed marked = journal::mark_bill_paid_by_cheque(c, b_.fid, q_.bill_no, q_.amount);
        if (c.is_sqlite()) {
            // The payment leaves the payables list only together with the bill it pays.
            if (marked > 0) p.lines[1].columns.push_back({"is_ignore", Money(1)});
            q_id_ = posting::post(b_.on(c), p).q_id;
            return;
        }
        // On a server the party's row is marked as the bill's rows were, by the server in one
        // statement: the bill had no paid row before (read under the lock), so a row of the
        // bill paid at the amount is one this save marked.
        q_id_ = posting::post(b_.on(c), p).q_id;
        // Comes after the posting because it finds the party's row by the new voucher id. If the
        // bill has a credit of 500 and the cheque is for 300, no marked row of 300 exists and the
        // payment stays unmarked.
        c.exec(journal::sql("UPDATE cash_book SET is_ignore = ? WHERE fid = ? AND q_id = ? AND hd_id = ? AND debit = ? "
                            "AND EXISTS (SELECT 1 FROM cash_book m WHERE m.fid = ? AND m.p_bl_no = ? AND m.credit = ? "
                            "AND m.is_ignore IS NOT NULL)"),
               {Money(1), b_.fid, q_id_, q_.party_id, q_.amount, b_.fid, q_.bill_no, q_.amount});
    }

private:
    // These three are references, so the caller's objects must live until the save has ended.
    const Books& b_;
    const ChequeIssue& q_;
    const posting::Posting& p_;
    const qint64 number_;
    document_save::TakenVoucherId voucher_;
    std::shared_ptr<db::Rows> issued_;
    std::shared_ptr<db::Rows> paid_;
    qint64 q_id_ = 0;
};

}

qint64 issue_cheque(const Books& b, const ChequeIssue& q)
{
    db::Connection& c = b.db;
    const qint64 number = cheque_number(q.cheque_no);
    posting::Posting p;
    p.date = q.date;
    p.entr_tp = 1;
    // chno takes the plain digits that later lookups and the print compare with, while prt keeps
    // the typing: "00123" is stored as "123" and as "Cheque No : 00123".
    p.common = {{"tranct_date", q.date},
                {"chno", QString::number(number)},
                {"prt", "Cheque No : " + q.cheque_no},
                {"ac_pay", 1},
                {"bnk_id", q.bank_id}};
    p.lines = {posting::Line::credit(q.bank_id, q.amount),
               posting::Line::debit(q.party_id, q.amount, {{"inwrds", amount_in_words(q.amount)}, {"batch_no", 0}})};
    // Checked before the number, so a posting refused here is reported ahead of a missing cheque
    // number.
    posting::check(b.on(c), p);
    if (number <= 0) throw PostingError(PostingError::Reason::bad_column, "Enter Cheque No");
    return document_save::run<ChequeSave>(c, b.fid, b, q, p, number);
}

QString cheque_formula(qint64 party_id, const QDate& date, qint64 fid, Money amount, qint64 cheque_no)
{
    // The debit condition picks the party's row, since the bank's row of the same voucher carries
    // a credit. chno is compared as quoted text, so cheque_no must be the number cheque_number
    // gave.
    return "{cash_book.hd_id}=" + QString::number(party_id) + " and {cash_book.tr_dt}=" + report::date_literal(date) +
           " and {cash_book.fid}=" + QString::number(fid) + " and {cash_book.debit}=" + amount.to_string(4) +
           " and {cash_book.chno}='" + QString::number(cheque_no) + "'";
}

QString cheque_layout_name(qint64 fid, int position)
{
    // Firm 5 and position 2 give "cheque_print5_2". The underscore keeps firm 1 at position 12
    // apart from firm 11 at position 2.
    return "cheque_print" + QString::number(fid) + "_" + QString::number(position);
}
