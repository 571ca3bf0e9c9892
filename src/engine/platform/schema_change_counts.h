#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// How the database tells a copy that what it keeps of a table (db::Cache) has changed,
// whoever changed it.
//
// SQLite: table_changes holds a change count per table of counted_tables() that its
// triggers set anew (at random, so a value never comes back, a restored database's
// included) whenever a row changes in what the lists read; a list read together with its
// table's count (in one statement, so both come from one moment) is known to be current
// while the count stays. (The connection's data_version tells it of every other change.)
//
// PostgreSQL: no count. Every table of told_tables() (the counted ones among them) has
// triggers that notify db::kChangesChannel with the table's name as the writing
// transaction commits, and every connection LISTENs (see db_cache.h). The triggers fire
// ALWAYS, so a load under session_replication_role = replica is told too; they write no
// row, so writers never wait on each other for them. What no notice can tell is caught by
// the stamp a kept read carries (told_columns): it moves when a table is made again (a
// restore) or its triggers are dropped, made, disabled or enabled (a load with triggers
// disabled, pg_restore --disable-triggers, disables them first), and the read says whether
// the session still listens (a pooler's DISCARD ALL ends that).
namespace schema {

inline constexpr const char* kChangeCounts = "table_changes";

struct CountedTable {
    const char* table;
    // The columns a change of which is counted (on a server, told): those the lists read.
    std::vector<const char*> columns;
};
const std::vector<CountedTable>& counted_tables();
// PostgreSQL: every table whose changes are told for what a copy keeps of it (the
// counted tables first).
const std::vector<const char*>& told_tables();

// What a read whose result the connection's cache may keep carries on a server, as
// columns of its select list: yb_told_stamp (the stamp above), yb_listening (1 while the
// session listens) and yb_notified (1 while every one of `tables` has its triggers in
// place and firing always). On SQLite the same columns as constants.
QString told_columns(db::Backend b, const QStringList& tables);
// Takes in what a row read with told_columns tells (db::Cache::told): whether what was read
// with it may be kept.
bool take_told(const db::Connection& c, const db::Row& r);
// The rows of `sql`, read from `tables` (on a server with what told_columns tell, in the
// same wait) and kept in the connection's cache under `key` when they may be kept.
std::shared_ptr<const db::Rows> read_to_keep(const db::Connection& c, const QString& key, const QString& sql,
                                             const db::Params& params, const QStringList& tables);

// Makes the counts' table, its rows and the triggers where they are missing (on a server:
// the triggers, set to fire always); cheap when everything is in place (one look at the
// catalog). A database opened for reading only is left as it is: what its copy keeps is
// then read afresh at each check.
void ensure_change_counts(db::Connection& c);
// The look at what is in place, as one read a caller may send with its own; the same with
// its rows (nullptr: looked at here).
std::pair<QString, db::Params> change_counts_look(db::Backend b);
void ensure_change_counts(db::Connection& c, const db::Rows* looked);
// Everything that makes them, in order (the schema's signature takes it in).
std::vector<QString> change_counts_ddl(db::Backend b);

}
