#include "engine/books/vouchers/mdl_cash_voucher.h"
#include "engine/platform/db.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_document_save.h"
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using posting::PostingError;

CashVoucherTotals cash_voucher_totals(const std::vector<CashVoucherLine>& lines)
{
    CashVoucherTotals t;
    for (const CashVoucherLine& l : lines) {
        t.credit += l.credit;
        t.debit += l.debit;
    }
    return t;
}

namespace {
// The posting of the lines: a credit and a debit row where a line holds both.
posting::Posting posting_of(const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    posting::Posting p;
    p.date = date;
    p.entr_tp = 1;
    for (const CashVoucherLine& l : lines) {
        const posting::Columns own{{"prt", l.particulars.trimmed()}};
        if (!l.credit.is_zero()) p.lines.push_back(posting::Line::credit(l.hd_id, l.credit, own));
        if (!l.debit.is_zero()) {
            posting::Columns cols = own;
            if (l.bill_no > 0) {
                cols.push_back({"far_pay", 1});
                cols.push_back({"v_bl_no", l.bill_no});
            }
            p.lines.push_back(posting::Line::debit(l.hd_id, l.debit, cols));
        }
        if (l.credit.is_zero() && l.debit.is_zero())
            throw PostingError(PostingError::Reason::bad_amount, posting::kEnterAmount);
    }
    return p;
}

const char* const kBillBalance = "SELECT COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS balance FROM cash_book "
                                 "WHERE fid = ? AND hd_id = ? AND v_bl_no = ?";

// A voucher's save, its steps as document_save::run_steps runs them: in one wait on a server,
// with the number lock, the lines' accounts (the cash account of the clean-up among them), the
// balance of every bill the lines pay and, for a voucher of its own, its id, read again by the
// server under the number lock that goes with the rows. Then the checks: the posting's (nothing
// written when one refuses), and every bill the lines pay stays within its balance. Then the
// posting (and, for a voucher of its own, the cash clean-up), sent with COMMIT.
class CashVoucherSave : public document_save::Document {
public:
    CashVoucherSave(db::Connection& c, const Books& b, const posting::Posting& p, const std::vector<CashVoucherLine>& lines)
        : c(c), b(b), posted(p), lines(lines)
    {
    }

    qint64 result() const { return q_id; }

    QString lock_key() const override { return "cash_book"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        std::vector<qint64> ids;
        for (const posting::Line& l : posted.lines) ids.push_back(l.hd_id);
        ahead.accounts(b.fid, {kCashAccount}, ids, {});
        for (const CashVoucherLine& l : lines)
            if (l.bill_no > 0 && !l.debit.is_zero()) paid[{l.hd_id, l.bill_no}] += l.debit;
        for (const auto& [bill, amount] : paid) balances.push_back(ahead.rows(kBillBalance, {b.fid, bill.first, bill.second}));
        if (posted.voucher == posting::VoucherId::fresh) voucher = ahead.voucher_id(posted.date);
    }
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void check_posting() override
    {
        posting::check(b.on(c), posted);
        size_t i = 0;
        for (const auto& [bill, amount] : paid) {
            const db::Rows& balance = *balances[i++];
            if ((balance.empty() ? Money() : balance.front().money("balance")) < amount)
                throw PostingError(PostingError::Reason::bad_amount, kPayingMoreThanBill);
        }
    }
    void write_rows(document_save::Ahead&) override {}
    void post() override
    {
        // A voucher of its own takes the id read ahead; the day's cash entries post without one.
        if (posted.voucher == posting::VoucherId::none) {
            posted.sent_ahead = true;
            posting::post(b.on(c), posted);
            return;
        }
        posting::given_voucher_sent_ahead(posted, voucher.value());
        q_id = posting::post(b, posted).q_id;
        posting::clean_cash_account(c, b.fid);
    }

private:
    db::Connection& c;
    const Books& b;
    posting::Posting posted;
    const std::vector<CashVoucherLine>& lines;
    std::map<std::pair<qint64, qint64>, Money> paid;
    std::vector<std::shared_ptr<db::Rows>> balances;
    document_save::TakenVoucherId voucher;
    qint64 q_id = 0;
};
}

Money losam_bill_balance(const Books& b, qint64 hd_id, qint64 bill_no)
{
    return Money::from_db(b.db.scalar(kBillBalance, {b.fid, hd_id, bill_no}));
}

Money bill_balance_left(Money balance, const std::vector<CashVoucherLine>& lines, qint64 bill_no)
{
    for (const CashVoucherLine& l : lines)
        if (l.bill_no == bill_no && bill_no > 0) balance -= l.debit;
    return balance;
}

qint64 save_multiple_entry_voucher(const Books& b, const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    db::Connection& c = b.db;
    posting::Posting p = posting_of(date, lines);
    int debits = 0;
    for (const CashVoucherLine& l : lines) debits += l.debit.is_zero() ? 0 : 1;
    if (debits >= 2) p.common = {{"is_multi", 1}};
    return document_save::run<CashVoucherSave>(c, b.fid, b, p, lines);
}

void save_cash_entries(const Books& b, const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    db::Connection& c = b.db;
    posting::Posting p = posting_of(date, lines);
    p.voucher = posting::VoucherId::none;
    p.balance = posting::Balance::single_sided_cash;
    document_save::run<CashVoucherSave>(c, b.fid, b, p, lines);
}
