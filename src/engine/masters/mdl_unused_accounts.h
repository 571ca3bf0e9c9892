#pragma once
#include <QString>
#include <QStringList>
#include <vector>

struct Books;

// Accounts that nothing names: no journal row, lot, bag, bill line or other document
// of any date or firm refers to them, in any column of account_columns().

struct UnusedAccount {
    qint64 hd_id = 0;
    QString name;
    QString place;
};

// The names of the firm's default charge and tax accounts, which are never listed.
const QStringList& default_account_names();

// The firm's unused accounts from id 23 on, but its default accounts, by name. Read in
// one statement whose work does not grow with the year: the journal's accounts come from
// the kept journal totals, the other large tables' account columns are each asked of
// their own index.
std::vector<UnusedAccount> unused_accounts(const Books& b);

// Deletes those of the firm's accounts that are still unused, in one transaction
// serialised against other writers of head_master; returns how many were deleted.
int delete_unused_accounts(const Books& b, const std::vector<qint64>& hd_ids);
