#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Reads of one account or of a short list of accounts, as the forms show them.

// An account's address lines and place; a NULL column is nullopt.
struct AccountAddress {
    std::optional<QString> add1, add2, place;
    // The lines stored, in order: address line 1, line 2, the place.
    QStringList lines() const;
};
// The account of that id (whichever firm's); nullopt when there is none.
std::optional<AccountAddress> account_address(const Books& b, qint64 hd_id);

// The place of the books' firm's account of that id; nullopt when the firm has no such
// account (a NULL place reads empty).
std::optional<QString> account_place(const Books& b, qint64 hd_id);

// The distinct places of the books' firm's accounts, blank ones left out, in order.
QStringList firm_places(const Books& b);
// The same read with a step's other reads (one wait for all): `places` takes its answer.
void read_firm_places_with(const Books& b, ReadsTogether& reads, std::optional<QStringList>& places);

// The books' firm's accounts with journal rows, distinct, by name: hd_nm and pls
// (`with_place`) or hd_nm and hd_id. Read whole and kept in the connection's cache under
// `key` while the accounts and the journal stay as they were.
std::shared_ptr<const db::Rows> journal_accounts_kept(const Books& b, bool with_place, const QString& key);

// The names of the books' firm's accounts made as parties without a buyer code (tp 1), by
// name.
QStringList non_buyer_party_names(const Books& b);

// The names of the books' firm's accounts of groups below 4 (the cash and bank
// accounts), by id.
QStringList cash_and_bank_account_names(const Books& b);
