/*
 * Turns the payment grid's cell texts into amounts, particulars and cheque numbers, and allocates
 * payments to bills. The functions keep no state and reach no database; number_cheques is the one
 * that changes its argument, the others return new values. Numbers are read from the cells at each
 * call, so the texts remain the source of every result.
 */
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/common/mdl_format.h"

namespace payments {

QString format_000000(const QString& text)
{
    const std::optional<Money> value = Money::parse(text.trimmed());
    if (!value || text.trimmed().isEmpty()) return text;
    const Money whole = value->round(0);
    const qint64 units = whole.units() / Money::kScale;
    // The zeros are added to the digits without their sign, so "-45" becomes "-000045".
    const QString digits = QString::number(units < 0 ? -units : units).rightJustified(6, '0');
    return units < 0 ? '-' + digits : digits;
}

// The prefix is joined before formatting, so it counts towards the six digits: "12" and "345" give
// "Cheque No-012345". A prefix with letters makes the text no number, and it stays unpadded.
QString cheque_particulars(const QString& prefix, const QString& cheque_no)
{
    return "Cheque No-" + format_000000(prefix + cheque_no);
}

// Unlike cheque_particulars, this keeps the number as typed: prefix "0", number "45" and
// particulars "May" give "Cheque No : 045-May".
QString payment_particulars(const QString& prefix, const QString& cheque_no, const QString& particulars)
{
    QString prt = "Cheque No : " + prefix + cheque_no;
    if (!particulars.isEmpty()) prt += "-" + particulars;
    return prt;
}

// PaymentSave posts just the rows that pass this test, so a number made only of spaces leaves a
// row unposted.
bool is_paid_row(const QString& to_pay_text, const QString& cheque_no_text)
{
    return read_leading_number(to_pay_text) > Money() && !cheque_no_text.trimmed().isEmpty();
}

bool is_account_payee(const QString& ac_pay_text)
{
    return ac_pay_text == "True";
}

QString format_0_00(const QString& text)
{
    const std::optional<Money> value = Money::parse(text.trimmed());
    if (!value || text.trimmed().isEmpty()) return text;
    return value->round(2).to_string(2);
}

bool pay_exceeds_balance(const QString& amount_text, const QString& balance_text)
{
    // Only an empty balance skips the check; a balance of "0" is compared, so paying "10" against
    // it returns true.
    if (balance_text.isEmpty()) return false;
    return read_leading_number(amount_text) > read_leading_number(balance_text);
}

Money total_to_pay(const std::vector<QString>& to_pay_texts)
{
    Money total;
    for (const QString& t : to_pay_texts) total = (total + read_leading_number(t)).round(2);
    return total;
}

QString total_to_pay_text(Money total)
{
    return format_amount(total, 2, false, false, true);
}

void number_cheques(std::vector<ChequeRow>& rows, const QString& prefix)
{
    qint64 last = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        // The row above may have been numbered in the previous pass, which is how the run
        // continues. A cleared row leaves last as it was: after "100" and a row without an amount,
        // the next gets 101. A typed "205" restarts the run at 206.
        if (!rows[r - 1].cheque_no.isEmpty()) last = read_leading_whole_number(rows[r - 1].cheque_no);
        ChequeRow& row = rows[r];
        if (!row.to_pay.isEmpty()) {
            if (row.cheque_no.isEmpty()) row.cheque_no = QString::number(last + 1);
            row.particulars = cheque_particulars(prefix, row.cheque_no);
        } else {
            row.cheque_no.clear();
            row.particulars.clear();
        }
    }
}

QString percentage_payment(const QString& balance_text, const QString& above_text, const QString& percent_text)
{
    const Money b = read_leading_number(balance_text);
    const Money a = read_leading_number(above_text);
    const Money p = read_leading_number(percent_text);
    // At or below the threshold the full balance is returned: 10 % with threshold 500 turns "1000"
    // into "100.00" but leaves "500". The zero test on b matters only when the threshold is
    // negative.
    if (b > a && !b.is_zero() && !p.is_zero())
        return b.percent(p.to_double(), 2, Money::Rounding::HalfAwayFromZero).to_string(2);
    return balance_text;
}

// With an opening of 500, credits of 300 and 400 and a debit of 600, the opening is settled, 200
// of the 300 is left and the 400 is listed in full: 600 owed.
std::vector<OwedBill> owed_bills(Money opening_balance, const QDate& year_from, const std::vector<LedgerEntry>& rows)
{
    std::vector<LedgerEntry> work;
    if (opening_balance > Money()) work.push_back({year_from, opening_balance, std::nullopt});
    else if (opening_balance < Money()) work.push_back({year_from, std::nullopt, -opening_balance});
    work.insert(work.end(), rows.begin(), rows.end());

    // All debits are summed first, so a payment also settles bills dated after it.
    Money pool;
    for (const LedgerEntry& e : work)
        if (e.debit) pool += *e.debit;

    std::vector<OwedBill> owed;
    size_t i = 0;
    for (; i < work.size(); ++i) {
        const Money bill = work[i].credit.value_or(Money());
        if (bill <= Money()) continue;
        if (pool >= bill) {
            pool -= bill;
            continue;
        }
        owed.push_back({work[i].date, bill - pool});
        break;
    }
    if (owed.empty()) return owed;
    // The break left i on the partly covered bill, so ++i steps past it. The pool is used up by
    // then, hence the full amounts.
    for (++i; i < work.size(); ++i) {
        const Money bill = work[i].credit.value_or(Money());
        if (bill > Money()) owed.push_back({work[i].date, bill});
    }
    return owed;
}

}
