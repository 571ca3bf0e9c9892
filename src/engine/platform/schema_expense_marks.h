#pragma once
#include "engine/platform/db.h"
#include <QSet>
#include <QString>
#include <QStringList>

// The count the marking of trading expense accounts goes by. An account that a firm's
// lots charge as an expense (exp1 to exp4 of daily_entry_master), and the accounts named
// kExpenseMarkNames, are marked as trading expenses (is_expense_account 1, group 9); the
// marking has nothing to do unless something changed since it last ran for the firm. The
// database counts those changes itself, whoever writes: triggers add 1 to the count row
// (fid 0) of expense_marks when a lot is written with an expense account, when a marked
// account loses its mark or its group, and when an account takes one of those names. The
// marking keeps, in the firm's own row, the count it last marked the firm at.
//
// On PostgreSQL the triggers first take the number-taking advisory lock (see
// db::Transaction), as the journal totals' do: every transaction that moves the count
// holds it, so the count row is never what two transactions wait on in opposite orders.
namespace schema {

inline constexpr const char* kExpenseMarks = "expense_marks";
inline constexpr qint64 kExpenseChangesRow = 0;

// The accounts marked as trading expenses whatever the lots hold.
const QStringList& expense_mark_names();

// Creates the table, its count row and the triggers where missing (the columns they read,
// of the lots and the accounts, in place). Where a trigger was missing, changes may have
// gone uncounted: the count moves on, so every firm is marked again at its next marking.
// Cheap when everything is in place.
void ensure_expense_marks(db::Connection& c);
// What the start-up's look at the catalog found (its tables and the database's triggers,
// as rows of "type" and "name"): on a server whether they are in place is then known for
// the connection's session without asking again.
void note_expense_marks_look(const db::Connection& c, const QSet<QString>& tables, const db::Rows& triggers);

}
