/*
 * Saves, recalls, numbers and prints debit notes kept as rows of dn_cn_master. A save passes
 * through NoteSave, whose steps document_save::run calls: the reads are declared, check() refuses
 * bad input, the earlier rows and postings go, then the new rows are inserted, stamped with a
 * revision and posted. Loading, existence tests, deletion and stamping share one row condition, so
 * they agree on which rows make up a note. The head is repeated on the stored rows, so load()
 * takes it from the first one and the goods lines from them all.
 */
#include "engine/sales/debit_note/mdl_vat_debit_note.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_bill_receipts.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_formula.h"
#include "engine/sales/mdl_vat_bill.h"
#include <QRegularExpression>

namespace vat_debit_note {

using vat_bill::Columns;

namespace {

// Particulars are kept to the width of their columns.
constexpr int kParticularsWidth = 100;

// The four placeholders are filled by dn_note_params in this order: number, firm, first day, last
// day. Change both together; load(), exists(), the delete and the revision all depend on the pair.
const char* const kNoteRows = "dn_no = ? AND fid = ? AND tr_dt >= ? AND tr_dt <= ?";

db::Params dn_note_params(const Context& ctx, qint64 number) { return {number, ctx.fid, ctx.year_from, ctx.year_to}; }

// An id of 0 stands for no account, so it fails here without a query.
bool dn_account_of_firm(db::Connection& c, const Context& ctx, qint64 hd_id)
{
    return hd_id > 0 && heads::exists(c, ctx.fid, hd_id);
}

// The note's postings: its rows carry its number in dn_no.
posting::Removal dn_postings_of(const Context& ctx, qint64 number)
{
    // The year's dates bound the removal as they bound the rows, so postings under the same number
    // in another year stay.
    posting::Removal r;
    r.where = {{"dn_no", number}};
    r.from = ctx.year_from;
    r.to = ctx.year_to;
    return r;
}

// A NULL stays a blank cell instead of turning into a zero.
QString dn_number_cell(const db::Row& r, const char* column)
{
    return r.is_null(column) ? QString() : plain_number_text(Money::from_double(r.dbl(column)));
}

}

// Amounts keep their signs: 500 and -50 make 450.
Money total(const Note& n)
{
    Money t;
    for (const Expense& e : n.expenses) t += e.amount;
    return t;
}

// The column width equals kParticularsWidth, to which write_rows cuts the texts; change the two
// together.
void ensure_columns(db::Connection& c)
{
    for (const char* col : {"prt1", "prt2", "prt3", "prt4"}) ensure_column(c, "dn_cn_master", col, "varchar(100)");
}

// The number is read, not reserved: a save writes the number typed in its request. With no
// numbered row the scalar is invalid or null, counts as 0 and gives 1.
qint64 next_number(db::Connection& c, const Context& ctx)
{
    const QVariant v = c.scalar("SELECT dn_no FROM dn_cn_master WHERE fid = ? AND dn_no IS NOT NULL ORDER BY dn_no DESC "
                                "LIMIT 1",
                                {ctx.fid});
    return 1 + (v.isValid() && !v.isNull() ? v.toLongLong() : 0);
}

bool exists(db::Connection& c, const Context& ctx, qint64 number)
{
    return c.first(QString("SELECT 1 FROM dn_cn_master WHERE ") + kNoteRows + " LIMIT 1", dn_note_params(ctx, number))
        .has_value();
}

std::optional<Stored> load(db::Connection& c, const Context& ctx, qint64 number)
{
    const db::Rows rows =
        c.query(QString("SELECT * FROM dn_cn_master WHERE ") + kNoteRows + " ORDER BY sr_no", dn_note_params(ctx, number));
    if (rows.empty()) return std::nullopt;
    const db::Row& r = rows.front();
    Stored s;
    s.number = number;
    Note& n = s.note;
    n.date = r.date("tr_dt");
    n.hid = r.i64("hd_id");
    const auto head = [&](qint64 id) { return heads::name_and_place(c, ctx.fid, id); };
    // A party that is not found leaves both texts empty, while one found without a place shows
    // dashes.
    if (const auto party = head(n.hid)) {
        s.party_name = party->text("hd_nm");
        s.party_place = party->is_null("pls") ? QString(" --") : party->text("pls");
    }
    for (int k = 0; k < kExpenses; ++k) {
        const QString acc = QString("acc%1").arg(k + 1);
        Expense& e = n.expenses[size_t(k)];
        // write_rows leaves out the account and amount columns of an expense without an account,
        // so a NULL account means the expense keeps its defaults and its amount is not read.
        if (!r.is_null(acc)) {
            e.hd_id = qint64(r.dbl(acc));
            if (const auto a = head(e.hd_id)) e.account = a->text("hd_nm");
            e.amount = Money::from_double(r.dbl(QString("amt%1").arg(k + 1)));
        }
        // Read outside the account test, because particulars are stored even for an expense that
        // names no account.
        n.particulars[size_t(k)] = r.text(QString("prt%1").arg(k + 1));
    }
    for (const db::Row& row : rows) {
        n.lines.push_back({row.text("inv_no"), row.text("des"), dn_number_cell(row, "bags"), dn_number_cell(row, "qty"),
                           dn_number_cell(row, "value")});
        // The note counts as standing at the highest revision found on its rows.
        s.revision = std::max(s.revision, row.i64(revision::kColumn));
    }
    return s;
}

void check(db::Connection& c, const Context& ctx, const SaveRequest& req)
{
    const Note& n = req.note;
    // The whole text must be digits with optional blanks around them: " 12 " passes and "12a" is
    // refused. The test on the number read then turns away "0".
    static const QRegularExpression whole("^\\s*\\d+\\s*$");
    if (!whole.match(req.number_text).hasMatch() || read_leading_whole_number(req.number_text) <= 0)
        throw Refusal("Enter Valid Debit Note Number.", "Sorry", ui::vbInformation, "txt_dn_cn_bill");
    if (!n.date.isValid() || n.date < ctx.year_from || n.date > ctx.year_to)
        throw Refusal("Sorry ,Date not in the Transaction Period", "Check date", ui::vbExclamation, "txt_date");
    if (!dn_account_of_firm(c, ctx, n.hid))
        throw Refusal(vat_bill::kSelectSavedAccount, QString(), ui::vbOKOnly, "txt_party_nm");
    // This is the same test by which write_rows skips a line, so a note that passes has at least
    // one row to write. A typed "0" is text and counts as a value.
    if (std::none_of(n.lines.begin(), n.lines.end(), [](const challan::Line& l) { return !l.value.isEmpty(); }))
        throw Refusal("Enter The Items Of This Bill.", "Sorry", ui::vbInformation);
    for (int k = 0; k < kExpenses; ++k) {
        const Expense& e = n.expenses[size_t(k)];
        // An amount without an account is refused, since id 0 fails the lookup; an account with a
        // zero amount passes. The box names count from 0, the stored columns from 1.
        if ((e.hd_id != 0 || !e.amount.is_zero()) && !dn_account_of_firm(c, ctx, e.hd_id))
            throw Refusal(kWrongAccount, QString(), ui::vbOKOnly, QString("txt_dn_ac%1").arg(k));
    }
    // Zero is let through: expenses of 500 and -500 are stored as a note with no posting.
    if (total(n) < Money()) throw Refusal("The Note Total Can Not Be Below Zero.", "Sorry", ui::vbInformation);
}

namespace {

// The note's save, as document_save::run runs it: its revision, the accounts it posts to and
// the voucher id read in the first wait (the checks' reads with them), then the firm's lock
// (under which the server reads them again), the earlier copy's rows and posting removed,
// the rows, the revision stamped and the posting, and COMMIT, in the last.
class NoteSave final : public document_save::Document {
public:
    // The request, its note and the context are held by reference and must outlive this object.
    // number_ has to stay declared before rows_, whose parameters are built from it.
    NoteSave(db::Connection& c, const Context& ctx, const SaveRequest& req)
        : c_(c), ctx_(ctx), req_(req), n_(req.note), number_(read_leading_whole_number(req.number_text)),
          rows_{"dn_cn_master", kNoteRows, dn_note_params(ctx, number_)}
    {
    }
    SaveResult result() const { return res_; }

    QString lock_key() const override { return "dn_cn_master"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        std::vector<qint64> accounts{n_.hid};
        // These are the accounts post() will write to, chosen by the same non-zero test; keep the
        // two in step.
        for (const Expense& e : n_.expenses)
            if (!e.amount.is_zero()) accounts.push_back(e.hd_id);
        ahead.accounts(ctx_.fid, {}, accounts, {});
        stored_ = ahead.revision(rows_);
        // A voucher id is asked for under the condition on which post() goes on to use it. If the
        // two conditions drifted apart, voucher_.value() could be called with nothing taken.
        if (total(n_) > Money()) voucher_ = ahead.voucher_id(n_.date);
    }
    void check_read() override { check(c_, ctx_, req_); }
    std::optional<db::SavedDocument> take_number() override
    {
        res_.number = number_;
        // The screen's revision is handed on only when the number being saved is the one recalled.
        // A note recalled as 12 and saved as 13 passes none, since that revision belongs to note
        // 12.
        const bool again = req_.recalled > 0 && number_ == req_.recalled;
        res_.revision = revision::for_save(stored_, again ? std::optional<qint64>(req_.revision) : std::nullopt,
                                           "Debit Note No " + QString::number(number_));
        return std::nullopt;
    }
    // Rows and postings are removed by number and year, not by the recalled note, so saving under
    // a new number leaves the recalled one in place.
    void remove_earlier() override
    {
        c_.exec(db::writes({"dn_cn_master"}, QString("DELETE FROM dn_cn_master WHERE ") + kNoteRows),
                dn_note_params(ctx_, number_));
        bill::remove_journal_rows(c_, ctx_, dn_postings_of(ctx_, number_));
    }
    void write_rows(document_save::Ahead&) override
    {
        Columns head{{"fid", ctx_.fid},
                     {"tr_dt", n_.date},
                     {"dn_no", number_},
                     {"hd_id", n_.hid},
                     {"dn_cn", 0},
                     {"entry_id", ctx_.user_id > 0 ? db::Param(ctx_.user_id) : db::Param()}};
        for (int k = 0; k < kExpenses; ++k) {
            const Expense& e = n_.expenses[size_t(k)];
            // Pushed before the test for an account, so that the text survives on an expense
            // without one.
            head.push_back({QString("prt%1").arg(k + 1), n_.particulars[size_t(k)].trimmed().left(kParticularsWidth)});
            if (e.hd_id == 0) continue;
            head.push_back({QString("acc%1_nm").arg(k + 1), e.account});
            head.push_back({QString("acc%1").arg(k + 1), double(e.hd_id)});
            head.push_back({QString("amt%1").arg(k + 1), e.amount.to_double()});
        }
        const auto number_of = [](const QString& cell) { return read_leading_number(cell).to_double(); };
        for (const challan::Line& l : n_.lines) {
            if (l.value.isEmpty()) continue;
            // The row starts as a copy of the head, which is how the head comes to stand on each
            // stored line.
            Columns row = head;
            row.insert(row.end(), {{"inv_no", l.inv_no.trimmed()},
                                   {"des", l.des.trimmed()},
                                   {"bags", number_of(l.bags)},
                                   {"qty", number_of(l.quantity)},
                                   {"value", number_of(l.value)}});
            c_.insert_row("dn_cn_master", row);
            ++res_.rows;
        }
        // Stamping follows the inserts because rows_ finds the note by condition; before them the
        // new rows would not be there to match.
        revision::stamp(c_, rows_, res_.revision);
    }
    void post() override
    {
        const Money t = total(n_);
        // A zero total ends here with q_id still 0, which tells the caller that nothing was
        // posted.
        if (t <= Money()) return;
        posting::Posting p = posting::bill_voucher_sent_ahead(ctx_.fid, n_.date, voucher_.value());
        p.skip_zero_lines = true;
        p.common = {{"dn_no", number_}, {"prt", "Debit Note No-" + req_.number_text}};
        p.lines.push_back(posting::Line::debit(n_.hid, t));
        // With expenses of 500 and -50 the party is debited 450, the first account credited 500
        // and the second debited 50, so both sides come to 500.
        for (const Expense& e : n_.expenses)
            if (!e.amount.is_zero()) p.lines.push_back(posting::Line::by_sign(e.hd_id, e.amount));
        res_.q_id = posting::post(ctx_.on(c_), p).q_id;
    }

private:
    db::Connection& c_;
    const Context& ctx_;
    const SaveRequest& req_;
    const Note& n_;
    const qint64 number_;
    const revision::DocumentRows rows_;
    revision::StoredAhead stored_;
    document_save::TakenVoucherId voucher_;
    SaveResult res_;
};

}

SaveResult save(db::Connection& c, const Context& ctx, const SaveRequest& req)
{
    return document_save::run<NoteSave>(c, ctx.fid, ctx, req);
}

PrintChoice print_choice(qint64 number, qint64 fid, const QDate& year_from, const QDate& year_to)
{
    PrintChoice p;
    p.report = "debit_note";
    // The report selects by the same number, firm and inclusive dates as kNoteRows, written here
    // as formula text.
    p.formula = "{dn_cn_master.dn_no}=" + QString::number(number) + " and {dn_cn_master.fid}=" + QString::number(fid) +
                " and {dn_cn_master.tr_dt}>=" + report::date_literal(year_from) + " and {dn_cn_master.tr_dt}<=" +
                report::date_literal(year_to);
    p.copies = 1;
    return p;
}

}
