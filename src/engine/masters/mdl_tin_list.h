#pragma once
#include "engine/common/books.h"
#include <QString>
#include <vector>

// The TINs of the current firm's accounts: the Update TIN grid, its searches and its
// store, and the TINs that more than one account carries.

struct TinRow {
    qint64 hd_id = 0;
    QString name;
    QString tin;
    bool has_tin = false;   // false: the account's TIN is NULL
};

// Every account whose TIN is not NULL (an empty TIN counts), by name.
std::vector<TinRow> accounts_with_tin(const Books& b);
// Accounts whose name contains the text anywhere, with or without a TIN, by name.
std::vector<TinRow> accounts_named_containing(const Books& b, const QString& text);
// Accounts whose TIN begins with the text, by name.
std::vector<TinRow> accounts_with_tin_beginning(const Books& b, const QString& text);

// A TIN other than exactly 11 characters shows in red in the grid.
bool tin_needs_attention(const QString& tin);

// Stores the trimmed TIN (NULL when blank) on the current firm's account; false when
// the firm has no such account (nothing written).
bool store_tin(const Books& b, qint64 hd_id, const QString& tin);


// The TINs carried by more than one account of the current firm (empty TINs left out),
// by TIN, with their counts.
struct SharedTin {
    QString tin;
    qint64 count = 0;
};
std::vector<SharedTin> shared_tins(const Books& b);
// The current firm's accounts carrying that (trimmed) TIN, by name.
struct TinHolder {
    qint64 hd_id = 0;
    QString name;
};
std::vector<TinHolder> accounts_of_tin(const Books& b, const QString& tin);
