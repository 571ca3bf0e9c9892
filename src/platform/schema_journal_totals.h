#pragma once
#include "platform/db.h"
#include <QString>
#include <QStringList>

// The journal totals: cash_book summed per firm, account, month and entry type (credit
// and debit sums, how many rows carry each side, how many rows in all), kept beside the
// journal so a balance up to a date reads the whole months from here and only the rows
// of the last, partial month from the journal.
//
// The database keeps them true itself: triggers after insert, update (of firm, account,
// date, entry type or either amount) and delete on cash_book adjust the totals inside the
// writer's own transaction, whatever the writer is. A totals row left with no journal row
// is removed. Rows without a firm, an account or a date are in no total (every balance
// names a firm and a date, and a row without an account is no account's); a row without
// an entry type is kept under kNoEntryType.
//
// On PostgreSQL the triggers first take the number-taking advisory lock (see
// db::Transaction): every transaction that touches a totals row holds it, so two copies
// posting to the same account and month never wait on each other's totals rows in
// opposite orders.
namespace schema {

inline constexpr const char* kJournalTotals = "cash_book_totals";
inline constexpr qint64 kNoEntryType = -1;

// The first day of the month of a date expression, as the totals' mon column holds it.
QString month_start_of(db::Backend b, const QString& date_expr);

// The journal grouped as the totals keep it (fid, hd_id, mon, entr_tp, credit, debit,
// credit_rows, debit_rows, row_count); `where` (a condition on cash_book, may be empty)
// narrows the rows.
QString journal_grouped_sql(db::Backend b, const QString& where = QString());

// Creates the totals table and its triggers where they are missing. A database whose
// journal had no totals yet (or lost a trigger) gets them filled from the journal in the
// same transaction, by one grouped insert. Cheap when everything is in place.
void ensure_journal_totals(db::Connection& c);

// The statements that create the table and its triggers (the schema's digest reads them).
QStringList journal_totals_ddl(db::Backend b);

}
