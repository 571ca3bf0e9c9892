#pragma once
// This folder holds the vouchers: cash book, journal and voucher entry, RTGS, opening
// balances, their editors and the day book.

#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The journal voucher of the voucher entry form: its lines as the grid holds them, the
// totals, the amount proposed for the next line, and the save with its cash clean-up and
// TDS on rent. The grid keeps names and amount texts; amounts are read by the leading
// number rule.

struct JournalVoucherLine {
    QString account;      // column 0
    QString credit;       // column 1, "By" lines
    QString particulars;  // column 2
    QString debit;        // column 3, "To" lines
    bool empty() const;   // no account and no amount
};

struct VoucherTotals {
    Money credit;
    Money debit;
    bool level() const { return credit == debit; }
};
VoucherTotals journal_voucher_totals(const std::vector<JournalVoucherLine>& lines);
// What the amount box proposes for the next line: the credit total less the debit total
// while the credit total is above 0; nothing otherwise.
std::optional<Money> proposed_voucher_amount(const VoucherTotals& totals);

// TDS on ginning and cold-storage rent: 2 % of the base, to the whole rupee, a half going
// to the even rupee (1225 gives 24, 1275 gives 26).
Money rent_tds(Money base);

struct JournalVoucherSave {
    qint64 q_id = 0;
    int rows = 0;      // rows of the lines
    Money tds;         // TDS on rent posted (0: none)
};

// Posts the voucher in one transaction: one entry type 0 row per amount above 0 under a
// new voucher id, then the cash clean-up, then, with `deduct_rent_tds`, TDS on rent
// ("TDS On Rent" credited, the first line's party debited, both "TDS Deducted" and
// is_ginning_tds, under the same voucher id; no rows when it comes to 0). The base is
// 2 % of the second line's debit when the party has had ginning TDS before, else of the
// party's credits by entry type 0 postings since the year began, this voucher's rows
// included. Empty lines are passed over. Refusals (posting::PostingError, nothing
// written): a negative amount, an account name that is not the firm's ("Select Proper
// Account."), unequal totals ("Debit And Credit Totals Do Not Match."); line() is the
// index into `lines`.
JournalVoucherSave save_journal_voucher(const Books& b, const QDate& date,
                                        const std::vector<JournalVoucherLine>& lines, bool deduct_rent_tds);
