#pragma once
#include "engine/common/books.h"
#include "engine/common/journal/mdl_posting.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The opening balances of the books' firm's accounts (entry type 10 rows).

struct OpeningBalance {
    qint64 sr_no = 0;
    QDate date;
    qint64 hd_id = 0;
    QString name;
    QString place;                 // " --" when the account has none, as the lists show it
    std::optional<Money> credit;
    std::optional<Money> debit;
};

// Every opening balance of the firm, all dates, in the order of their rows.
std::vector<OpeningBalance> opening_balances(const Books& b);
// The account's first opening balance row, whatever its date.
std::optional<OpeningBalance> opening_balance_of(const Books& b, qint64 hd_id);
// The account a name and place name: by both, or by the name alone when no account has
// that place (a typed name, or an account without a place). 0 when none.
qint64 account_by_name_and_place(const Books& b, const QString& name, const QString& place);
