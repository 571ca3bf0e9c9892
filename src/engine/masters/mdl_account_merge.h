#pragma once
#include "engine/common/books.h"
#include <QStringList>
#include <vector>

// Merging one account into another, and the columns that name an account.

// A table and its columns that hold an account's hd_id. `stamp_edit`: a row moved to
// another account is stamped with the user (edit_id).
struct AccountColumns {
    const char* table;
    QStringList columns;
    bool stamp_edit = false;
};
// Every column of the program's tables that names an account (scratch tables aside).
const std::vector<AccountColumns>& account_columns();

// The firm's "Purchase Cess Account", made when the firm has none. Its default accounts
// come before it, so no account up to its id may be merged.
qint64 last_protected_account_id(const Books& b);

enum class AccountMergeResult {
    merged,
    protected_from,   // the From account is one of the firm's default accounts (or none)
    protected_to,     // the same for the To account
    same_account,
};

// Moves every row of every date that names `from_id` to `to_id`, in every column of
// account_columns() (the current firm's rows), then deletes the From account; all in one
// transaction, so a failure leaves nothing moved. Refused, with nothing written, when an
// account is not above `protected_up_to` or not the current firm's, or both are one
// account.
AccountMergeResult merge_accounts(const Books& b, qint64 from_id, qint64 to_id, qint64 protected_up_to);
