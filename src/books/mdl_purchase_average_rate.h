#pragma once
#include <QtGlobal>

// Trading expense accounts: the accounts whose postings enter the average purchase rate
// of the stock valuation. A marked account always stands in group 9 (Direct Expenses).
// Both write through the current-year connection and join a transaction the caller has
// open on it.

// is_expense_account 1 and gr_id 9 on the account's row.
void mark_expense_account(qint64 hd_id);
// is_expense_account 0; the account keeps its group.
void unmark_expense_account(qint64 hd_id);
