/*
 * Totals the grid lines of a journal voucher and saves them as one document. The reads are asked
 * for ahead, the grid lines are turned into one posting and checked, and only then are rows
 * written. After the voucher's rows come the cash clean-up and, if wanted, a second posting for
 * TDS on rent under the same voucher id. The steps pass their results on through the store's
 * members, so declare_reads, check_posting and post depend on running in that order.
 */
#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/platform/money.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_ginning_tds.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_document_save.h"
#include <optional>
#include <utility>
#include <vector>

using posting::Line;
using posting::PostingError;

bool JournalVoucherLine::empty() const
{
    // A line that holds only particulars counts as empty, so the save passes over it and its text
    // is not stored.
    return account.trimmed().isEmpty() && read_leading_number(credit).is_zero() && read_leading_number(debit).is_zero();
}

VoucherTotals journal_voucher_totals(const std::vector<JournalVoucherLine>& lines)
{
    VoucherTotals t;
    for (const JournalVoucherLine& l : lines) {
        t.credit += read_leading_number(l.credit);
        t.debit += read_leading_number(l.debit);
    }
    return t;
}

std::optional<Money> proposed_voucher_amount(const VoucherTotals& totals)
{
    // Only the credit total is tested, so the proposal can be zero or negative: credits of 500
    // against debits of 700 propose -200.
    if (totals.credit <= Money()) return std::nullopt;
    return totals.credit - totals.debit;
}

Money rent_tds(Money base) { return base.percent(2, 0, Money::Rounding::HalfEven); }

namespace {
// The save, its steps as document_save::run_steps runs them:
//  1. declare_reads, in one wait: the voucher's accounts (the cash account and the TDS account
//     among them), what TDS on rent reads of the party, and the voucher id;
//  2. check_posting: the checks (nothing written when one refuses);
//  3. post, with the number lock (the server reads the first wait's reads again under it): the
//     rows, the cash clean-up and the TDS rows, sent with COMMIT.
class JournalVoucherStore : public document_save::Document {
public:
    JournalVoucherStore(db::Connection& c, const Books& b, const QDate& date, const std::vector<JournalVoucherLine>& lines,
                        bool deduct_rent_tds)
        : c(c), b(b), fid(b.fid), date(date), lines(lines), deduct_rent_tds(deduct_rent_tds)
    {
    }

    JournalVoucherSave result() const { return saved; }

    QString lock_key() const override { return "cash_book"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        // The cash account is asked for even when no line names it, because post() looks it up for
        // the clean-up.
        QStringList names{kCashAccount};
        if (deduct_rent_tds) names << kTdsOnRentAccount;
        std::optional<QString> party;  // the first line's account, as the grid names it
        bool any_amount = false;
        for (const JournalVoucherLine& l : lines) {
            if (l.empty()) continue;
            if (!party) party = l.account;
            names << l.account;
            // Matches the rule by which check_posting makes posting lines: once the checks pass,
            // such lines exist exactly when some amount is above zero, so an id is asked for
            // exactly when post() uses one.
            any_amount = any_amount || read_leading_number(l.credit) > Money() || read_leading_number(l.debit) > Money();
        }
        ahead.accounts(fid, names, {}, {});
        if (deduct_rent_tds && party) asked = ahead.read_of_books<RentTdsQuestions>(b, *party, date);
        if (any_amount) voucher = ahead.voucher_id(date);
    }
    // No document number is taken; the voucher id asked for in declare_reads identifies the rows.
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void check_posting() override
    {
        p.date = date;
        p.entr_tp = 0;
        p.skip_zero_lines = true;
        std::vector<int> line_of;  // the grid line of each posting line
        for (int i = 0; i < int(lines.size()); ++i) {
            const JournalVoucherLine& l = lines[size_t(i)];
            if (l.empty()) continue;
            // An unknown name becomes 0 and still enters `accounts`, so the front entry stays the
            // account of the first line that is not empty. post() tests it for being above 0
            // before TDS.
            const qint64 hd_id = head_of_firm_named(c, fid, l.account).value_or(0);
            accounts.push_back(hd_id);
            const posting::Columns own{{"prt", l.particulars.trimmed()}};
            const Money credit = read_leading_number(l.credit), debit = read_leading_number(l.debit);
            // One grid line can give two posting lines, credit first, with the same particulars.
            // `line_of` must grow together with p.lines, or errors would point to the wrong grid
            // line.
            for (const auto& [side, amount] :
                 {std::pair{posting::Side::credit, credit}, std::pair{posting::Side::debit, debit}}) {
                if (amount < Money())
                    throw PostingError(PostingError::Reason::bad_amount, "Amount Cannot Be Negative.", i);
                if (amount.is_zero()) continue;
                p.lines.push_back({hd_id, side, amount, own});
                line_of.push_back(i);
            }
        }
        try {
            posting::check(b.on(c), p);
        } catch (const PostingError& e) {
            throw PostingError(e.reason(), e.text(), e.line() >= 0 ? line_of[size_t(e.line())] : -1);
        }
    }
    void write_rows(document_save::Ahead&) override {}
    void post() override
    {
        // Without posting lines no voucher id was asked for, so `voucher` is read only inside this
        // test and saved.q_id stays 0.
        if (!p.lines.empty()) {
            posting::given_voucher_sent_ahead(p, voucher.value());
            const posting::Result r = posting::post(b.on(c), p);
            saved.q_id = r.q_id;
            saved.rows = int(p.lines.size());
        }
        const std::optional<qint64> cash = head_of_firm_named(c, fid, kCashAccount);
        posting::clean_cash_account(c, fid);
        if (deduct_rent_tds && !accounts.empty() && accounts.front() > 0) post_rent_tds(cash);
    }

private:
    void post_rent_tds(const std::optional<qint64>& cash)
    {
        const qint64 party_id = accounts.front();
        // The cash clean-up leaves the cash account no rows to count.
        const bool cleaned = cash && *cash == party_id;
        // `asked` was declared before this voucher's rows were written, which is why the voucher's
        // own credits are added separately below.
        Money year_credit = cleaned ? Money() : asked.credit();
        const bool ginning_before = !cleaned && asked.ginning_before();
        // This voucher's own credits to the party count, as they are written above.
        if (!cleaned && date >= b.year_from)
            for (const posting::Line& l : p.lines)
                if (l.hd_id == party_id && l.side == posting::Side::credit) year_credit += l.amount;
        // With earlier credits of 40000 and 10000 credited to the party by this voucher, the base
        // is 50000 and the TDS 1000.
        Money base = year_credit;
        if (ginning_before) {
            base = Money();
            int seen = 0;
            for (const JournalVoucherLine& l : lines)
                if (!l.empty() && ++seen == 2) base = read_leading_number(l.debit);
        }
        saved.tds = rent_tds(base);
        if (saved.tds > Money()) {
            posting::Posting tds;
            tds.date = date;
            tds.entr_tp = 0;
            // Lines with accounts but no amounts post nothing, so there is no id to share and the
            // TDS posting takes a fresh one.
            tds.voucher = saved.q_id > 0 ? posting::VoucherId::given : posting::VoucherId::fresh;
            tds.q_id = saved.q_id;
            tds.sent_ahead = saved.q_id > 0;
            tds.lines = rent_tds_lines(c, fid, party_id, saved.tds);
            posting::post(b.on(c), tds);
        }
    }

    db::Connection& c;
    const Books& b;
    const qint64 fid;
    const QDate date;
    // A reference, so the caller's vector must outlive the store.
    const std::vector<JournalVoucherLine>& lines;
    const bool deduct_rent_tds;
    // Filled only when TDS is wanted and some line is not empty; post() calls post_rent_tds under
    // conditions that imply both.
    RentTdsQuestions asked;
    document_save::TakenVoucherId voucher;
    // Built by check_posting, written by post(), then read again by post_rent_tds for the party's
    // credits.
    posting::Posting p;
    std::vector<qint64> accounts;  // the account of each line that is not empty
    JournalVoucherSave saved;
};
}

JournalVoucherSave save_journal_voucher(const Books& b, const QDate& date,
                                        const std::vector<JournalVoucherLine>& lines, bool deduct_rent_tds)
{
    return document_save::run<JournalVoucherStore>(b.db, b.fid, b, date, lines, deduct_rent_tds);
}
