#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QString>
#include <optional>
#include <vector>

// Renaming an account and correcting its name, place, group and depreciation; the
// accounts the forms offer for it.

// One account offered in a type-ahead list.
struct AccountChoice {
    qint64 hd_id = 0;
    QString name;
    QString place;   // "-----" when the account has none
};
// The other accounts a user may rename (prct 0, tp above 2, id above 18) of every firm
// whose name begins with the prefix, by name.
std::vector<AccountChoice> user_accounts_like(const Books& b, const QString& prefix);
// The current firm's accounts whose Kannada name begins with the prefix, by Kannada
// name; `name` is the Kannada name.
std::vector<AccountChoice> kannada_accounts_like(const Books& b, const QString& prefix);

// The current firm's account `hd_id` gets the trimmed name and, unless `keep_place`,
// the trimmed place; edit_id is the current user. False when the firm has no such
// account (nothing written).
bool rename_account(const Books& b, qint64 hd_id, const QString& name, const QString& place, bool keep_place);

// What the account name editor shows of an account; a NULL column is empty.
struct AccountNameDetails {
    qint64 hd_id = 0;
    QString name;
    QString place;
    QString group_name;               // "" when the account has no group, or an unknown one
    std::optional<Money> depreciation;
    bool expense_account = false;
};
// The current firm's account; nullopt when there is none.
std::optional<AccountNameDetails> load_account_name_details(const Books& b, qint64 hd_id);

// The group an account is saved in: "Fixed Assets" when a depreciation above 0 is
// given, else the typed group.
QString group_for_depreciation(const QString& group_name, Money depreciation);

// Writes name, place, group, depreciation and the trading-expense mark of the current
// firm's account in one transaction (a marked account moves to group 9). False when the
// firm has no such account (nothing written).
bool save_account_name(const Books& b, qint64 hd_id, const QString& name, const QString& place, qint64 gr_id,
                       Money depreciation, bool expense_account);
