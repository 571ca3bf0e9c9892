#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The journal's day totals: cash_book summed per firm, account and day into the few sums by
// which an item's stock is valued (what its bills, sales returns, transfers, own sales,
// purchase returns and processing put on its account, and what purchase bills put on any
// account), so a year of an account is read in a row a day rather than in every journal row
// of it. The month totals (schema_journal_totals.h) cannot give them: the stock's figures are
// by day, and one of them picks rows by their tp, which the month totals do not keep. The day
// is the row's own date value, so a span read from them compares exactly as it does on the
// rows.
//
// Like the month totals, the database keeps them true itself: triggers after insert, update
// (of any column they read) and delete on cash_book move them inside the writer's own
// transaction, taking the same per-firm locks on PostgreSQL, where they are ENABLE ALWAYS (a
// replica's apply moves them too). A day left with no journal row is removed. Rows without a
// firm, an account or a date are in no day.
namespace schema {

inline constexpr const char* kAccountDayTotals = "cash_book_day_totals";
// Its triggers and their functions: named apart from the day totals' own on the journal.
inline constexpr const char* kAccountDayTriggers = "cash_book_account_days";

// Creates the table and its triggers where they are missing or are an earlier version's, and
// then builds the totals afresh from the journal, in one transaction. Cheap when in place.
void ensure_account_day_totals(db::Connection& c);
// On a server, the look at whether they are in place, as one read a caller sends with its
// own (nullopt on SQLite); ensure_account_day_totals then takes its rows.
std::optional<std::pair<QString, db::Params>> account_day_totals_look(db::Backend b);
void ensure_account_day_totals(db::Connection& c, const db::Rows& looked);

// Drops the triggers, as an older version left the journal (tests of an older database).
void drop_account_day_totals_triggers(db::Connection& c);

// A kept day that did not agree with the journal: its key, which sum (a column of the table,
// "row_count" for the rows) and the kept and the journal's figure (zero where there was no
// such day).
struct AccountDayTotalsDifference {
    qint64 fid = 0, hd_id = 0;
    QString date;
    QString column;
    qint64 kept = 0, journal = 0;
};
// The maintenance: compares the day totals of one firm (every firm when `fid` is 0) with the
// journal summed afresh and puts right any that differ, in one transaction. Returns what
// differed: nothing when they were true.
std::vector<AccountDayTotalsDifference> rebuild_account_day_totals(db::Connection& c, qint64 fid = 0);

// The statements that create the table and its triggers (the schema's digest reads them).
QStringList account_day_totals_ddl(db::Backend b);

}
