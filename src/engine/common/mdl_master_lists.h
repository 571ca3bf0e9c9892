#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>

// The master lists the screens look names up in while the operator types (a firm's
// accounts, the user accounts of every firm, the items, the states): each read whole and
// held in the connection's cache (db::Cache: used only while the database says its table
// has not changed since, whoever changed it), so a key costs no round trip while nothing
// changed, and the first key after another copy's change reads the list again. On a server
// a cached list is also revalidated by its table's change count (a version stamp) once
// after a screen began (a restored database notifies no one): the check sends one
// statement that brings the list only when the count differs from the one the cached list
// was read at, with a screen's other reads (check_with, one wait for all), or alone when a
// lookup finds the list not checked since the moment it asks about (list). Without the
// counts or the table's trigger (a table made again) a server's list is read afresh at
// each use.
namespace master_lists {

enum class Which {
    accounts,       // a firm's accounts: hd_id, hd_nm, pls, tp, gr_id, st, gstn, country, add1, add2, prct
    user_accounts,  // accounts of every firm with prct 0, tp above 2 and hd_id above 18: hd_id, hd_nm, pls
    items,          // every item: it_id, it_nm, uom, hsn, sgst, cgst, igst, vat, item_code
    states,         // the state list: state_name, state_code
};

// A cached list: its rows in the order the database sorts them (by name, then by key or
// code), found by key and by name.
struct List {
    db::Rows rows;
    // The row of a key (accounts and items).
    const db::Row* by_key(qint64 key) const;
    // The first row of a name (without regard to case; a state's name as typed, its blanks
    // simplified): the row the database's `name = ?` finds first in that order.
    const db::Row* by_name(const QString& name) const;

    std::unordered_map<qint64, size_t> keys;
    QHash<QString, size_t> names;
};

// Each check moves the clock on: a list checked at a tick above `since` was checked after
// the moment `since` was taken.
quint64 tick();

// Adds the check of a list to a step's reads; `fid` names the firm of the accounts.
void check_with(ReadsTogether& reads, db::Connection& c, Which which, qint64 fid = 0);
// The list, checked alone first when it was not checked after `since`.
std::shared_ptr<const List> list(db::Connection& c, Which which, qint64 fid, quint64 since);
// The cached list, without revalidation (nullptr when never read).
std::shared_ptr<const List> kept(const db::Connection& c, Which which, qint64 fid = 0);

// The key a name typed is looked up by in List::names.
QString name_key(Which which, const QString& name);

// A firm's account by its key or its name (the first by key of a name), and an item by its
// name (trimmed, without regard to case; the first by key of a name): the row as the cached
// list reads it, revalidated once when never yet. A key or name the cached list lacks (made
// since its check) is asked of the database.
std::optional<db::Row> listed_account(db::Connection& c, qint64 fid, qint64 hd_id);
std::optional<db::Row> listed_account(db::Connection& c, qint64 fid, const QString& name);
std::optional<db::Row> listed_item(db::Connection& c, const QString& name);
std::optional<db::Row> listed_item(db::Connection& c, qint64 it_id);

// ---- The type-ahead lists, from the cached lists --------------------------------------------

// An entry of a type-ahead list: the name, the place (NULL: none) and the key.
struct Entry {
    QString name;
    QString place;
    bool place_null = false;
    qint64 id = 0;
};
// Which accounts a list offers.
enum class Accounts {
    all,
    others,                   // tp above 2
    parties,                  // tp 1, 2 or 5
    debtor_creditor_parties,  // parties in Sundry Creditors or Sundry Debtors (groups 21, 22)
};
// The accounts whose names begin with `prefix` (without regard to case), by name then key;
// `distinct_places`: each name and place once, by name then place (as the database sorts:
// an empty place first on SQLite, last on a server).
std::vector<Entry> accounts_like(const List& accounts, const QString& prefix, Accounts which, bool distinct_places,
                                 db::Backend backend);
// Every account whose name begins with `prefix` (without regard to case), by name then
// place as the database sorts them, an account of the same name and place listed each time.
std::vector<Entry> accounts_by_name_and_place(const List& accounts, const QString& prefix, db::Backend backend);
// The names of the items whose names begin with `prefix`, by name; `with_hsn`: those with
// an HSN code only.
QStringList item_names_like(const List& items, const QString& prefix, bool with_hsn);

}
