#include "engine/books/vouchers/mdl_cash_voucher.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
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
Money bill_balance_on(const db::Connection& c, qint64 hd_id, qint64 bill_no)
{
    return Money::from_db(c.scalar("SELECT COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) FROM cash_book "
                                   "WHERE fid = ? AND hd_id = ? AND v_bl_no = ?",
                                   {g().current_fid, hd_id, bill_no}));
}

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

// Every bill the lines pay stays within its balance (checked inside the save's transaction).
void check_bill_payments(const db::Connection& c, const std::vector<CashVoucherLine>& lines)
{
    std::map<std::pair<qint64, qint64>, Money> paid;
    for (const CashVoucherLine& l : lines)
        if (l.bill_no > 0 && !l.debit.is_zero()) paid[{l.hd_id, l.bill_no}] += l.debit;
    for (const auto& [bill, amount] : paid)
        if (bill_balance_on(c, bill.first, bill.second) < amount)
            throw PostingError(PostingError::Reason::bad_amount, kPayingMoreThanBill);
}
}

Money losam_bill_balance(qint64 hd_id, qint64 bill_no) { return bill_balance_on(main_db(), hd_id, bill_no); }

Money bill_balance_left(Money balance, const std::vector<CashVoucherLine>& lines, qint64 bill_no)
{
    for (const CashVoucherLine& l : lines)
        if (l.bill_no == bill_no && bill_no > 0) balance -= l.debit;
    return balance;
}

qint64 save_multiple_entry_voucher(db::Connection& c, const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    posting::Posting p = posting_of(date, lines);
    int debits = 0;
    for (const CashVoucherLine& l : lines) debits += l.debit.is_zero() ? 0 : 1;
    if (debits >= 2) p.common = {{"is_multi", 1}};
    posting::check(c, p);
    db::Transaction tx(c, {"cash_book"});
    check_bill_payments(c, lines);
    const qint64 q_id = posting::post(c, p).q_id;
    posting::clean_cash_account(c);
    tx.commit();
    return q_id;
}

void save_cash_entries(db::Connection& c, const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    posting::Posting p = posting_of(date, lines);
    p.voucher = posting::VoucherId::none;
    p.balance = posting::Balance::single_sided_cash;
    posting::check(c, p);
    db::Transaction tx(c, {"cash_book"});
    check_bill_payments(c, lines);
    posting::post(c, p);
    tx.commit();
}
