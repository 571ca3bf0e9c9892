#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <utility>
#include <vector>

// Change counts of the master tables whose lists the screens keep while the operator types
// (the accounts, the items, the states): table_changes holds a value per table that the
// database itself sets anew (at random, so a value never comes back, a restored database's
// included) whenever a transaction has changed a row of that table in what the lists read,
// whoever the writer is. A list read together with its table's count (in one statement, so
// both come from one moment) is known to be current while the count stays.
//
// On PostgreSQL the same trigger tells every connection (a notification on
// db::kChangesChannel, see db_cache.h), and the tables of told_tables() tell without a
// count; SQLite needs no telling (its data_version). SQLite sets the count row by row as
// the rows change (one writer at a time). PostgreSQL sets it once per transaction as the
// transaction commits (a deferred trigger), so the count's row is held only for the commit
// itself: writers of the table never wait on each other for it while they work.
namespace schema {

inline constexpr const char* kChangeCounts = "table_changes";

struct CountedTable {
    const char* table;
    // The columns a change of which is counted: those the lists read.
    std::vector<const char*> columns;
};
const std::vector<CountedTable>& counted_tables();
// PostgreSQL: the tables whose changes are told (no count) for what a copy keeps of them.
const std::vector<const char*>& told_tables();
// PostgreSQL: an expression that reads 1 while the changes of `table` (of told_tables())
// are told, 0 when its trigger is missing (the table made again): a value read from it may
// be kept only while they are.
QString changes_told_expression(const QString& table);

// Makes the counts' table, its rows and the triggers where they are missing; cheap when
// everything is in place (one look at the catalog). A database opened for reading only is
// left as it is: its lists are then read afresh at each check.
void ensure_change_counts(db::Connection& c);
// The look at what is in place, as one read a caller may send with its own; the same with
// its rows (nullptr: looked at here).
std::pair<QString, db::Params> change_counts_look(db::Backend b);
void ensure_change_counts(db::Connection& c, const db::Rows* looked);
// Everything that makes them, in order (the schema's signature takes it in).
std::vector<QString> change_counts_ddl(db::Backend b);

}
