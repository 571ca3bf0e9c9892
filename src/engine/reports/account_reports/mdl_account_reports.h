#pragma once
#include "engine/common/books.h"
#include "engine/platform/report/report_paged.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The account reports of the books' firm: the receivables' bill-wise statement and list
// print (the list itself is payments::receivables_list, the payables list's mirror), the
// account groups kept on the receivables list, the yearly ledger of every account, the
// year's transaction dates, the year-end shortage weight and the balances of one account
// group. Each fill empties its scratch table and writes it in one transaction.
namespace account_reports {

// --- Receivables --------------------------------------------------------------------

// The groups of the firm's accounts not kept on the lists (pmt other than 1) and those
// kept on (pmt 1); a group with accounts of both kinds stands in both, an account with no
// pmt in neither.
struct GroupLists {
    QStringList unselected, selected;
};
GroupLists receivable_group_lists(const Books& b);
// Keeps on (or takes off) the lists every account of the firm in the named groups, in one
// transaction. Returns the accounts changed.
int mark_groups(const Books& b, const QStringList& group_names, bool on);

// A party's open bills as on a date, oldest first: its receipts set against its bills in
// date order. `opening_balance` is its balance before the year (credits less debits): a
// debit balance stands first as a bill, a credit balance as a receipt, dated `year_from`.
// Every debit of `rows` is a bill, every credit a receipt; the first bill the receipts
// cannot cover is listed with what is left of it, every later bill in full.
std::vector<payments::OwedBill> receivable_bills(Money opening_balance, const QDate& year_from,
                                                 const std::vector<payments::LedgerEntry>& rows);
// Refills tmpyadi with the open bills of each account, in the order given, from its
// opening balance before the year and its rows of the year up to `as_on`. Returns the
// rows written. The year is the books' (year_from).
int fill_receivable_bills(const Books& b, const std::vector<qint64>& hd_ids, const QDate& as_on);

// One row of the receivables list as the list print takes it.
struct ListedReceivable {
    qint64 hd_id = 0;
    Money amount;
};
// Refills tmp_yadi_mer with the rows whose amount is above 0 (no TDS), dated `as_on`.
// Returns the rows written.
int fill_receivables_print(const Books& b, const std::vector<ListedReceivable>& rows, const QDate& as_on);

// --- Yearly ledger ------------------------------------------------------------------

// Refills tmp_all_Accounts with the ledger of every account from `from` to `to`: the
// period's postings of the accounts not of type 3, then every opening-balance row
// (entr_tp 10) whatever its date, then one row per type-3 account and day with that day's
// sums. Opening rows stand only in the second block. Particulars only on the first
// block's rows and only with `narration`. Returns the rows written.
int fill_ledger(const Books& b, const QDate& from, const QDate& to, bool narration);
// The same, a slice of the accounts at a time: `progress` is told of the slices written
// of all; answering false stops the fill, which then writes nothing and returns nullopt.
std::optional<int> fill_ledger(const Books& b, const QDate& from, const QDate& to, bool narration,
                               const std::function<bool(int done, int total)>& progress);
// The same ledger for its preview, read straight from the journal in the report's order a
// block at a time (a few accounts, a month of a long account, or a run of its days), each
// block the rows fill_ledger writes for it as the ledger report reads them back: its rows
// and sums told beforehand from the journal totals, so the preview counts every page at once
// and lays out each page from the block it begins in. The source keeps a copy of the books
// (their connection must outlive it). The common row holds the period.
std::shared_ptr<report::PagedSource> ledger_source(const Books& b, const QDate& from, const QDate& to, bool narration);
db::Row ledger_common(const QDate& from, const QDate& to);

// --- Transaction dates and shortage ------------------------------------------------

// The days from `from` to `to` on which the firm's journal holds bill and automatic
// postings (entr_tp 0), ascending.
std::vector<QDate> transaction_dates(const Books& b, const QDate& from, const QDate& to);
// Refills tmp_dts with the days. Returns the rows written.
int fill_transaction_dates(const Books& b, const std::vector<QDate>& dates);

// Records a shortage of `kg` on `day` for the firm, without an item: the stock of every
// item loses it on the day of the year's last invoice when `day` is the year's last day.
void save_shortage(const Books& b, const QDate& day, double kg);

// --- Group-wise balances ------------------------------------------------------------

// An account of the group with its balance at `to` (credits less debits: the opening
// before `from` and the period's rows) and its cells: a balance of 0 or more in Credit,
// a debit balance turned positive in Debit, ".00".
struct GroupBalance {
    qint64 hd_id = 0;
    QString name;
    Money balance;
    QString credit_cell() const;
    QString debit_cell() const;
};
struct GroupListing {
    std::vector<GroupBalance> rows;  // the group's accounts with journal rows, by name
    Money credit_total, debit_total; // the period's credits and debits of those accounts
};
GroupListing group_balances(const Books& b, qint64 gid, const QDate& from, const QDate& to);
// Refills tmp_bal_sht with a line per account whose balance is not 0, dated `to`: the
// credit balance on a credit line, the debit balance (positive) on a debit line, each
// carrying the cash in hand at `to` (the trial balance's figure). Returns the lines written.
int write_group_sheet(const Books& b, const std::vector<GroupBalance>& rows, const QDate& to);

}
