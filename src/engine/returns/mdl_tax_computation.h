#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <vector>

// The balances of the firm's GST accounts as on a date: the electronic cash ledger and
// the input and output IGST, CGST and SGST accounts, credit balances (tax payable) in
// one column and debit balances (credit and cash available) in the other. Nothing is
// set off or posted.
struct TaxComputationRow {
    QString label;          // column 0
    QString payable;        // column 1, "00.00" or empty
    QString available;      // column 2, "00.00" or empty
};

// The seven account rows in their fixed order. An account the books' firm lacks is
// created first (type 3, group "Others"), the seven look-ups in one transaction; each
// balance is credit minus debit of the account's rows dated on or before `as_on`.
// Throws db::Error.
std::vector<TaxComputationRow> compute_tax_computation(const Books& books, const QDate& as_on);
