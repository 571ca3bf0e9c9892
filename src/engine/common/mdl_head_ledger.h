#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>


// Balances read afresh from the journal: credits minus debits of the rows in question
// (a credit balance is positive), a sum over no rows counting as 0. Every bound "up
// to a date" includes the date. Each routine returns its result, named below as the forms
// know it; the rows are the books' firm's.

// party_balance = credits of the account up to the date less all its debits, whatever
// their date, leaving out rows marked is_ignore (the cheque-issue marks).
Money credit_balance_upto(const Books& b, qint64 hd_id, const QDate& date);
// party_balance = debits of the account up to the date less all its credits, whatever
// their date (every row): what the party owes as the receivables list shows it.
Money debit_balance_upto(const Books& b, qint64 hd_id, const QDate& date);
// cash_balance = credits - debits of all the firm's rows up to the date.
Money total_cash_balance_upto(const Books& b, const QDate& date);
// The same read added to a step's reads (one wait for all): `take` is given cash_balance
// once they are answered.
void total_cash_balance_upto_with(ReadsTogether& reads, qint64 fid, const QDate& date,
                                  std::function<void(Money)> take = {});
// found_balance = credits - debits of the account up to the date in the previous year's
// database: `old_year` are the books on it (Books::on).
Money old_year_balance_upto(const Books& old_year, const QDate& date, qint64 hd_id);

// "Closing Balance Of <name> : <amount> Cr" for a balance of 0 or more, "... Dr" with
// the magnitude for a debit balance (rows up to the date).
QString closing_balance_caption(const Books& b, qint64 hd_id, const QDate& date);

// The account ledger beside a voucher, as plain values: the opening balance row (when
// not 0), one row per journal row of the period, the two column totals (opening
// balance included) and the closing balance read from the database.
struct LedgerRow {
    QDate date;
    QString particulars;
    std::optional<Money> credit;   // empty when the row's side is NULL
    std::optional<Money> debit;
};
struct HeadLedger {
    Money opening_balance;         // found_opening_balance
    std::vector<LedgerRow> rows;   // in date order
    Money credit_total;            // as the total boxes add: rounded to 2 places at each step
    Money debit_total;
    Money closing_balance;         // found_balance up to the to date
};
HeadLedger read_head_ledger(const Books& b, const QDate& from, const QDate& to, qint64 hd_id);
