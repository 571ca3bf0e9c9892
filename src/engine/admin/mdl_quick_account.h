#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_format.h"
#include <QString>
#include <QStringList>

// Other accounts (not parties) added with only a name, a place and an account group.

enum class QuickAccountResult { created, duplicate, invalid_group };

// Adds the account to the firm: name and place trimmed and in proper case,
// type 7, the group of that name, entered by the books' user. Refused when the firm
// has an account of that name at that place, or when no group has that name. The check
// and the insert are one transaction, so two workstations cannot add the same account.
// The new account's hd_id is left in `new_hd_id` when given.
QuickAccountResult create_other_account(const Books& b, const QString& name, const QString& place, const QString& group,
                                        qint64* new_hd_id = nullptr);

// Whether the firm's quantity-billing option (qty_billing) is on.
bool current_firm_uses_quantity_billing(const Books& b);
