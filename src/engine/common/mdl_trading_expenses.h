#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include <functional>

// Marks as trading expenses (is_expense_account 1 and group 9, the direct expenses) every
// account the books' firm's lots charge as an expense (exp1 to exp4 of its lots), and the
// firm's "Purchase Commission Account" and "Purchase Cess Account". The trading account
// and the purchase average rate read the marks: the main menu's load runs this, and so do
// the trading account, the two-item trading account and the stock ledger before they are
// worked, so that what they show never depends on when the menu last loaded.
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
