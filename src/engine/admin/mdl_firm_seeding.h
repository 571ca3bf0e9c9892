#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A new firm typed in the new firm form: its firm_master row, its standard accounts and,
// for the first firm of a database, the program-wide masters a fresh database lacks.

// The default names the save reads. The charge-account list keeps its twenty rows with
// rows 0 and 8 empty; names are stored as they stand here, misspellings included.
const QStringList& default_charge_account_rows();
const QStringList& default_sub_group_names();
const QStringList& default_item_group_names();

// The four items of the first firm, each filed under the item group it names.
struct DefaultItem {
    QString it_nm;
    int tax_rt = 0;
    QString item_group;
};
const std::vector<DefaultItem>& default_items();

// The first firm's initial sign-in values, settings of the installation (cnI.ini section
// LOGIN): FIRST_PASSWORD for the login row, FIRST_USER for the user-name row.
struct FirstLoginValues {
    QString password;
    QString user;
};
FirstLoginValues first_login_values();

// One firm_master column (a plain identifier) and the text typed for it.
using FirmFields = std::vector<std::pair<QString, QString>>;

// Whether a firm of that English name in the books' database (compared without its surrounding blanks and
// without regard to letter case) is stored.
bool firm_name_exists(const Books& b, const QString& name);

struct FirmSaveResult {
    bool duplicate = false;   // a firm of that name exists; nothing was written
    qint64 fid = 0;
    bool first_firm = false;  // the database held no firm: the masters were seeded too
};

// Adds the firm to the books' database (every text trimmed, old_fid 1) and seeds it, all in one transaction: a
// failure anywhere leaves no firm and no seeded row. The first firm of a database gets
// id 1 and the program-wide masters (TDS rate, item groups and items, the login and
// user-name rows, the account groups with their fixed ids, the sub-groups); every firm
// gets one purchase-and-sales account per item group and the charge accounts. A first
// firm needs LOGIN/FIRST_PASSWORD: while it is empty the save throws db::Error and writes
// nothing.
FirmSaveResult create_firm(const Books& b, const FirmFields& fields);

// The pieces of the seeding, each writing through `c` (run them inside the caller's
// transaction). Return the number of rows added where that is useful.

// One account "<group> Purchase And Sales A/c" per item group (in id order), then one per
// non-empty charge-account row; tp 3, prct 0, no group.
void add_firm_accounts(db::Connection& c, qint64 fid);
// The standard account groups with their fixed ids (the reserved ids stay free); nothing
// is added when group_master already holds rows, whose ids other code relies on.
void add_standard_account_groups(db::Connection& c);
// The user-name row of loginn from FIRST_USER (name as typed, password hashed); no row
// while the setting is empty.
void add_default_user_row(db::Connection& c);
