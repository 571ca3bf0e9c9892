#pragma once
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The arithmetic and texts of the payment lists (the payables list and the DD-less cheque
// list), as plain functions of the grid's texts: what counts as paid, the particulars a
// cheque number gives, the automatic cheque numbers, the percentage payment, the total of
// the amounts to pay and the bill-wise allocation of a party's payments to its bills.
namespace payments {

// Columns of the payment grid, read and written by number on both forms.
namespace col {
constexpr int sno = 0;
constexpr int till_today = 1;
constexpr int name = 2;
constexpr int amount = 3;
constexpr int tds = 4;
constexpr int balance = 5;
constexpr int over_payment = 6;
constexpr int to_pay = 7;
constexpr int cheque_no = 8;
constexpr int hd_id = 9;
constexpr int last_year_cb = 10;
constexpr int this_year_ob = 11;  // the purchase bill number on the DD-less list
constexpr int ac_pay = 12;
constexpr int closing = 13;
constexpr int particulars = 14;
constexpr int count = 15;
}

// A text of six digits at least: a text that is a number is written as a whole number
// with zeros in front ("45" -> "000045", "12345" -> "012345", "1234567" as it is); any
// other text is returned unchanged ("A12").
QString format_000000(const QString& text);

// The particulars that a cheque number gives a row: "Cheque No-" and the prefix joined to
// the number, formatted "000000".
QString cheque_particulars(const QString& prefix, const QString& cheque_no);

// The particulars of both journal rows of a payment on the payables list: "Cheque No : ",
// the prefix and the cheque number, then "-" and the row's particulars when it has any.
QString payment_particulars(const QString& prefix, const QString& cheque_no, const QString& particulars);

// A row is paid when its amount to pay reads above 0 and it has a cheque number.
bool is_paid_row(const QString& to_pay_text, const QString& cheque_no_text);

// "True" exactly: an account-payee cheque.
bool is_account_payee(const QString& ac_pay_text);

// The amount to pay as the cell keeps it after Enter: a number is written with two
// decimals ("250" -> "250.00", "-5" -> "-5.00"); any other text stays as typed.
QString format_0_00(const QString& text);

// Whether an amount typed for a row asks "Paying Amount is More Than Balance Amount..":
// the row has a balance and the amount is above it (an equal amount is not asked).
bool pay_exceeds_balance(const QString& amount_text, const QString& balance_text);

// The total of the amounts to pay, a running sum of the column's leading numbers rounded
// to two places at every row, and its text as the total box shows it (Indian grouping,
// no "0" before the point below 1: ".00" for nothing to pay).
Money total_to_pay(const std::vector<QString>& to_pay_texts);
QString total_to_pay_text(Money total);

// F6, the automatic cheque numbers. One entry per data row, top to bottom; the first row
// is never changed and its number seeds the run. A row with an amount text (any text,
// "0.00" too) and no number gets the number above it plus 1; every row with an amount gets
// the particulars of its number; a row without an amount loses its number and particulars.
struct ChequeRow {
    QString to_pay;
    QString cheque_no;
    QString particulars;
};
void number_cheques(std::vector<ChequeRow>& rows, const QString& prefix);

// The percentage payment of one row: with balance b, threshold a and percentage p, p % of
// b ("0.00") when b is above a and b * p is not 0; otherwise the balance text itself.
QString percentage_payment(const QString& balance_text, const QString& above_text, const QString& percent_text);

// Bill-wise list: a party's bills not yet covered by its payments, first in first out.
// The opening balance (when not 0) stands first, dated the first day of the year: a credit
// balance as a bill, a debit balance as a payment. Every credit of the period is a bill,
// every debit a payment; the payments settle the bills in date order, and the first bill
// they cannot settle is listed with what is left of it, every later bill in full.
struct LedgerEntry {
    QDate date;
    std::optional<Money> credit;
    std::optional<Money> debit;
};
struct OwedBill {
    QDate date;
    Money uncovered;
};
std::vector<OwedBill> owed_bills(Money opening_balance, const QDate& year_from, const std::vector<LedgerEntry>& rows);

}
