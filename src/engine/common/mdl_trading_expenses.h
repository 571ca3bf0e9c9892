#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include <functional>

// Marks as trading expenses (is_expense_account 1 and group 9, the direct expenses) every
// account the books' firm's lots charge as an expense (exp1 to exp4 of its lots), and the
// firm's "Purchase Commission Account" and "Purchase Cess Account". The trading account
// and the purchase average rate read the marks, and every report that places accounts by
// their group (the balance sheet, the trial balance's views, its details and the group-wise
// trial balance) reads the groups they set: the main menu's load runs this, and so do the
// trading account, the two-item trading account, the stock ledger and each of those
// reports before they are worked, so that what they show never depends on when the menu
// last loaded or which of them was opened first.
//
// The marking is made where it is read rather than where the accounts get their charges:
// an account takes a charge in many saves, an import or another copy of the program, and
// loses its mark when the operator regroups it; the count the database keeps catches all of
// them, and reading it costs one row in a wait the report makes anyway.
//
// Unless something that calls for a mark changed since the firm was last marked (the count
// the database keeps, engine/platform/schema_expense_marks.h), it reads one row and writes
// nothing. Nothing on a database open for reading only. A failure reaches the caller as
// db::Error.
void mark_trading_expense_accounts(const Books& b);
// The same, its read of the count added to a step's reads (one wait for all): run the
// function returned once they are read.
std::function<void()> mark_trading_expense_accounts_with(const Books& b, ReadsTogether& reads);
// The marking without the count's read first, in one wait: what the server finds behind its
// count it marks, and nothing else is written. For a step whose own writes may have moved
// the count (a repair of an account's group), where a read of it would cost a wait more.
void mark_trading_expense_accounts_unread(const Books& b);
// The rows of a read that places accounts by their group, the marking run first: its count
// is read in the same wait as the rows, and only when marks were due are they written and
// the rows read again.
db::Rows read_with_expenses_marked(const Books& b, const QString& sql, const db::Params& params);
