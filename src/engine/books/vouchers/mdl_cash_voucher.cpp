#include "engine/books/vouchers/mdl_cash_voucher.h"
#include "engine/platform/db.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_reads_together.h"
#include <map>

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

// A voucher's save up to its writes, in one wait on a server: the lines' accounts (the cash
// account of the clean-up among them), the balance of every bill the lines pay and, for a
// voucher of its own, its id, read again by the server under the number lock that goes
// with the rows. Then the checks: the posting's (nothing
// written when one refuses), and every bill the lines pay stays within its balance. Returns
// the voucher id taken ahead (0: none, or on SQLite, where the posting takes its own).
qint64 lock_and_check(const Books& b, db::Transaction& tx, const posting::Posting& p,
                      const std::vector<CashVoucherLine>& lines)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    tx.stores();
    tx.lock("cash_book", fid);
    std::vector<qint64> ids;
    for (const posting::Line& l : p.lines) ids.push_back(l.hd_id);
    read_heads_ahead(c, fid, {kCashAccount}, ids);
    std::map<std::pair<qint64, qint64>, Money> paid;
    for (const CashVoucherLine& l : lines)
        if (l.bill_no > 0 && !l.debit.is_zero()) paid[{l.hd_id, l.bill_no}] += l.debit;
    std::vector<std::shared_ptr<db::Rows>> balances;
    for (const auto& [bill, amount] : paid)
        balances.push_back(rows_read_ahead(c, kBillBalance, {fid, bill.first, bill.second}));
    const VoucherIdAhead voucher =
        p.voucher == posting::VoucherId::fresh ? new_voucher_id_ahead(c, p.date) : VoucherIdAhead();
    settle_with_heads(c, fid);

    posting::check(b.on(c), p);
    size_t i = 0;
    for (const auto& [bill, amount] : paid) {
        const db::Rows& balance = *balances[i++];
        if ((balance.empty() ? Money() : balance.front().money("balance")) < amount)
            throw PostingError(PostingError::Reason::bad_amount, kPayingMoreThanBill);
    }
    return voucher.value();
}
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
    return db::run_save(c, [&] {
        posting::Posting posted = p;
        db::Transaction tx(c);
        posting::given_voucher_sent_ahead(posted, lock_and_check(b, tx, posted, lines));
        const qint64 q_id = posting::post(b, posted).q_id;
        posting::clean_cash_account(c, b.fid);
        tx.commit();
        return q_id;
    });
}

void save_cash_entries(const Books& b, const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    db::Connection& c = b.db;
    posting::Posting p = posting_of(date, lines);
    p.voucher = posting::VoucherId::none;
    p.balance = posting::Balance::single_sided_cash;
    db::run_save(c, [&] {
        posting::Posting posted = p;
        db::Transaction tx(c);
        lock_and_check(b, tx, posted, lines);
        posted.sent_ahead = true;
        posting::post(b.on(c), posted);
        tx.commit();
    });
}
