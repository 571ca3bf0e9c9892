#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The year's carry-forward from the previous year's database: the accounts the firm's
// previous-year firm opened after the year was copied are added to this year, and every
// account's closing balance becomes this year's opening balance. The previous year's
// database is only read.
namespace carry_forward {

enum class GetOutcome {
    listed,            // accounts copied (maybe none) and balances listed (maybe none)
    no_previous_year,  // the previous year's database cannot be opened: nothing done
    no_old_accounts,   // no account of the firm (or the firm itself) is linked to last year
};

// One listed account: its previous-year id, name and place, and its balance (credits
// less debits, never 0) up to this year's first date.
struct ClosingBalance {
    qint64 old_hd_id = 0;
    QString name;
    QString place;
    Money balance;
    // The amount carried and shown: the balance's magnitude to paise.
    Money amount() const { return balance.abs().round(2); }
    bool is_credit() const { return balance > Money(); }
};

struct GetResult {
    GetOutcome outcome = GetOutcome::listed;
    int accounts_added = 0;
    std::vector<ClosingBalance> balances;  // by name
    Money credit_total;  // sums of the amounts shown
    Money debit_total;
    Money cash_in_hand() const { return credit_total - debit_total; }
};

// done of total; called once with 0 before the first step.
using Progress = std::function<void(int done, int total)>;

// Get: in one transaction, the previous-year firm's accounts above the largest previous-
// year id the firm's accounts carry are added in ascending id order (a group above 28
// goes to this year's group of the same name, else to "Others"); then the balances of
// every previous-year account of the firm with journal rows dated up to this year's
// first date: from that database's kept journal totals (a row an account, however many
// years it holds), or where it keeps none, from its rows a slice of accounts at a time. The
// progress counts the accounts added and then the reads. Database failures reach the caller
// as db::Error.
// `last_year` is the same books on the previous year's database (b.on(...)), nullptr when
// the caller could not open it (no_previous_year).
GetResult get_last_year(const Books& b, const Books* last_year, const Progress& progress = {});

// The message of a refused Get ("" when listed).
QString get_refusal_text(GetOutcome outcome);

struct SaveResult {
    int rows_written = 0;
    qint64 rows_replaced = 0;   // the firm's rows of the opening date that went first
    QStringList unmatched;      // listed accounts with no account in this year: not carried
};

// Save, in one transaction: every row of the firm dated the opening date goes (whatever
// its entry type), then one opening balance (entry type 10, "Opening Balance", no
// voucher) per listed account through the posting service, on the account of this year's
// firm that carries its previous-year id. An account without one gets no row and is
// named in the result. A failure leaves the earlier rows as they were. The progress counts
// the slices of rows written.
SaveResult save_opening_balances(const Books& b, const std::vector<ClosingBalance>& balances, const Progress& progress = {});

}
