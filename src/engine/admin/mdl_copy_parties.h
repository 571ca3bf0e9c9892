#pragma once
#include "engine/common/books.h"
#include <QString>
#include <QStringList>
#include <vector>

// Party accounts (Sundry Debtors and Sundry Creditors) copied from one firm to another
// firm of the same database. Only head_master rows are written; no balance or journal row.

struct FirmEntry {
    qint64 fid = 0;
    QString fnm;
};
// Every firm of the books' database, in the order they were made.
std::vector<FirmEntry> firm_entries(const Books& b);

// The 25 columns of the party grid: column 0 holds the running number, the others the
// head_master column named here.
constexpr int kPartyGridColumns = 25;
const QStringList& party_grid_columns();

// The books' firm's accounts of groups 21 and 22, by name: one row of kPartyGridColumns texts
// each (column 0 the running number from 1, a NULL value an empty text).
std::vector<QStringList> party_account_rows(const Books& b);

// Adds to the books' firm (the target) every row whose name and place it lacks (a row added earlier in
// the same run counts as present), in one transaction. The result tells, row for row,
// which accounts the target already had and so were not written.
std::vector<bool> copy_party_accounts(const Books& b, const std::vector<QStringList>& rows);
