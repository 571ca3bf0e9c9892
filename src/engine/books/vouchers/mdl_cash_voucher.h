#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <vector>

// The cash and bank vouchers of the multiple-entry voucher and the cash-entries voucher:
// their lines as the grid holds them, the balance of a companion-program bill a line
// pays, and the two saves.

struct CashVoucherLine {
    QString label;        // column 1: the account's label
    Money credit;         // column 2
    Money debit;          // column 3
    qint64 hd_id = 0;     // column 4
    qint64 bill_no = 0;   // column 5: the companion-program bill a debit pays (0: none)
    QString particulars;  // column 6
};

struct CashVoucherTotals {
    Money credit;
    Money debit;
};
CashVoucherTotals cash_voucher_totals(const std::vector<CashVoucherLine>& lines);

// The open balance of a companion-program bill: credits less debits of the account's
// rows carrying the bill number.
Money losam_bill_balance(const Books& b, qint64 hd_id, qint64 bill_no);
// What a new line may still pay on the bill: its balance less the debits of the voucher's
// lines that already pay it.
Money bill_balance_left(Money balance, const std::vector<CashVoucherLine>& lines, qint64 bill_no);

inline constexpr const char* kPayingMoreThanBill = "Sorry Paying Amount is More than Bill Balance";
// Asked when a credit line is added to a voucher that has its credit line already.
inline constexpr const char* kStartVoucherAfresh =
    "This voucher has its credit line already. Start the voucher afresh with the new credit line? "
    "The lines entered so far are removed.";

// The multiple-entry voucher: one entry type 1 row per line under a new voucher id,
// is_multi on every row when it has two or more debit lines, far_pay and v_bl_no on a
// debit that pays a bill; then the cash clean-up; one transaction. Refused (nothing
// written, posting::PostingError): unknown accounts, amounts not above 0, unequal totals,
// and a bill paid beyond its balance (kPayingMoreThanBill). Returns the voucher id.
qint64 save_multiple_entry_voucher(const Books& b, const QDate& date, const std::vector<CashVoucherLine>& lines);

// The cash-entries voucher: one entry type 1 row per line, each standing alone (cash
// keeps no rows), without a voucher id, far_pay and v_bl_no on a debit that pays a bill;
// no balance is asked for and no clean-up runs. The same refusals but the balance.
void save_cash_entries(const Books& b, const QDate& date, const std::vector<CashVoucherLine>& lines);
