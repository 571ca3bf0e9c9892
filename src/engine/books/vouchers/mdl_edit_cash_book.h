#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// Journal rows of a date as the editors and the account statement list them, and the
// row routines through which they read and change one row's
// account and particulars. Rows are read with their account in one query.

struct JournalEntry {
    qint64 sr_no = 0;
    QDate date;
    qint64 hd_id = 0;
    QString account;              // the account's name ("" when the firm has none of that id)
    QString place;                // its place ("" when none)
    QString particulars;          // prt ("" when NULL)
    std::optional<Money> credit;  // empty when NULL
    std::optional<Money> debit;
    qint64 q_id = 0;              // 0: no voucher id
    std::optional<qint64> v_bl_no;
    bool is_multi = false;
    QString chno;                 // "" when NULL
};

// Which rows of a date of the books' firm.
enum class EntrySet {
    hand_vouchers,   // entry type 1 (the cash book editor)
    journal,         // entry type 0 without a document link (the journal editor)
    bill_payments,   // far_pay 1, any entry type (the cash book editor's F1)
};
std::vector<JournalEntry> entries_of_day(const Books& b, const QDate& date, EntrySet set);
// The same rows read as a grid shows them: their sr_nos in order, then the rows of some of
// those numbers (in sr_no order), so a busy day's list costs the rows on screen.
std::vector<qint64> entry_numbers_of_day(const Books& b, const QDate& date, EntrySet set);
std::vector<JournalEntry> entries_of_day_numbered(const Books& b, const QDate& date, EntrySet set,
                                                  const std::vector<qint64>& sr_nos);
// The cash book editor's rows of a date (entry type 1) as its grid reads them: how many
// there are, from the firm's day totals and the few rows without an account (in no total),
// and runs of them by their place in sr_no order, each run found after the nearest row
// before it already read, so that a busy day's list costs the rows on screen.
qint64 hand_entry_count_of_day(const Books& b, const QDate& date);
class HandEntriesOfDay {
public:
    explicit HandEntriesOfDay(const QDate& date) : date_(date) {}
    // The rows at places `first` to `last` (counted from 0); fewer where the day has fewer.
    std::vector<JournalEntry> rows(const Books& b, int first, int last);

private:
    QDate date_;
    std::map<int, qint64> read_;  // the place of the last row of each run read, and its sr_no
};
// Entry type 1 rows of the date: the one with that sr_no, or those of that voucher.
std::vector<JournalEntry> hand_entry_of_day(const Books& b, const QDate& date, qint64 sr_no);
std::vector<JournalEntry> hand_voucher_of_day(const Books& b, const QDate& date, qint64 q_id);
// The latest date of the firm's hand-voucher rows; invalid when it has none.
QDate latest_hand_voucher_date(const Books& b);

// An amount as the editing grids show it: two decimals, no digit before the point below
// 1 (0.5 shows as .50), no grouping.
QString grid_amount(Money amount);

// Row routines over one row of the books' firm, named by sr_no.
// The row's account: entry_account_name, entry_account_place, entry_account_id (empty
// texts and 0 when the row or its account is not the firm's).
struct EntryAccount {
    QString entry_account_name;
    QString entry_account_place;
    qint64 entry_account_id = 0;
};
EntryAccount load_entry_account(const Books& b, qint64 sr_no);
// The row's account becomes the given account of the firm; edit_id is stamped.
void set_entry_account(const Books& b, qint64 sr_no, qint64 hd_id);
// Whether the row has a voucher id; an sr_no below 1 answers false without reading.
bool find_entry_voucher_id(const Books& b, qint64 sr_no);
// entry_particulars: the row's particulars ("" when none or no such row).
QString load_entry_particulars(const Books& b, qint64 sr_no);
// The row's particulars become the text as typed; edit_id is stamped.
void set_entry_particulars(const Books& b, qint64 sr_no, const QString& text);
