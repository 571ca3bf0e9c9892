#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

// What the tables of totals that triggers keep beside their rows share: whether a database
// holds one as this version lays it out and keeps it (its columns, its triggers and, on a
// server, its trigger functions' bodies, the triggers ENABLE ALWAYS), and its building
// afresh from the rows where it does not, in one transaction.
namespace schema::kept_totals {

struct Trigger {
    QString name, table, sql;
};

// One table of kept totals.
struct Layout {
    const char* table;
    const char* columns;     // as laid out, in order
    const char* look_name;   // the prefix of the server look's columns
    const char* key;         // the key's columns: the rest are compared
    // The table's CREATE, under `name`, TEMPORARY for the rebuild's own copy.
    std::function<QString(db::Backend, const QString& name, bool temporary)> table_ddl;
    std::function<std::vector<Trigger>(db::Backend)> triggers;
    std::function<QStringList()> pg_functions;   // "CREATE OR REPLACE FUNCTION name() ... $body$...$body$"
    // The totals of one firm (every firm for 0) from the rows, into the empty table `into`.
    std::function<void(db::Connection&, const QString& into, qint64 fid)> fill;
    // The columns of the rows' tables the totals read, by table: an older database gains
    // them from its upgrade, which builds the totals once they are in.
    std::vector<std::pair<const char*, QStringList>> reads = {};
    // The kept rows that the table's own triggers make from its other rows (a condition on
    // them; empty for none): the rebuild puts the others right and they follow.
    QString derived = {};
    // Whether the building adds the columns of `reads` an older database lacks, as the rows'
    // tables lay them out, rather than waiting for its upgrade.
    bool adds_reads = false;
};

// The name and body of each "CREATE OR REPLACE FUNCTION <name>() ... AS $body$<body>$body$"
// of `ddls`, as the server keeps the body.
std::vector<std::pair<QString, QString>> function_bodies(const QStringList& ddls);
// Adds each column of `reads` (by table) that an older database lacks, as its table lays it out.
void add_missing_columns(db::Connection& c, const std::vector<std::pair<const char*, QStringList>>& reads);

// Looked at once a session, and again after anything was dropped on it.
using Seen = std::tuple<const db::Connection*, quint64, quint64>;

// The server's look, as one read a caller sends with its own.
std::pair<QString, db::Params> pg_look(const Layout& l);
// Builds the table where it is missing or not in place; `looked` (may be null) the rows of
// the server's look read with the caller's.
void ensure(const Layout& l, Seen& seen, db::Connection& c, const db::Rows* looked = nullptr);
void drop_triggers(const Layout& l, db::Connection& c);
// The maintenance (the totals in place first): the kept rows of one firm (every firm when `fid` is 0) compared with the
// rows summed afresh, any that differ put right, in one transaction. Returns the rows that
// differed, by key (as the table names them), each compared column twice: "k_<column>" as
// kept and "r_<column>" as summed (NULL where there was no such row).
db::Rows mend(const Layout& l, db::Connection& c, qint64 fid);
// The table, its functions and its triggers as statements (the schema's digest reads them).
QStringList ddl(const Layout& l, db::Backend b);

}
