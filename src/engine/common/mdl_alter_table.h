#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_repair.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_versions.h"
#include <functional>
#include <QSet>
#include <QString>
#include <map>

// Growing an older current-year database to the columns and tables that later code
// expects. A new database already has them all (the base schema); these routines
// repair databases written by older versions, and are cheap when nothing is missing.
// Every failure reaches the caller as db::Error; nothing here shows a message. Each works
// on the database it is given (the year's, `c`).

// Whether `table` has `column`: known for the session once seen (the catalog is read once a
// session), else asked of the database.
bool has_column(db::Connection& c, const QString& table, const QString& column);
// Whether the stored table is there, as the session's catalog knows it (asked of the
// database where the catalog is read a table at a time).
bool has_table(db::Connection& c, const QString& table);
// Sends the session's catalog read ahead with the statements of the transaction under way
// on a new session (its tables made), its rows kept as they come (nothing on SQLite, whose
// catalog is read a table at a time).
void read_session_catalog_with(db::Connection& c);

// Adds `column` to `table` when it is missing, with `type` an old type text
// ("varchar(50)", "money", "bit", ...) mapped to the backend. An existing column is
// never altered, whatever its type. A missing table is an error: tables are never
// created here. Table and column must be plain identifiers. With `default_value` (a whole
// number) the column has that default, and the rows already there take it.
void ensure_column(db::Connection& c, const QString& table, const QString& column, const QString& type,
                   const QString& default_value = QString());

// The columns of the tables a run of additions touches, as the session knows them: only a
// column missing from that list goes on to ensure_column, which probes again before it
// alters, so a column another copy added meanwhile is never added twice.
class ColumnProbe {
public:
    explicit ColumnProbe(db::Connection& c) : c_(c) {}
    db::Connection& db() const { return c_; }
    void ensure(const QString& table, const QString& column, const QString& type,
                const QString& default_value = QString());
    bool has(const QString& table, const QString& column);
    // Whether any column was missing from what the session knows (looked for again, or added).
    bool asked() const { return asked_; }

private:
    QSet<QString>& columns(const QString& table);
    db::Connection& c_;
    std::map<QString, QSet<QString>> known_;
    bool asked_ = false;
};

// The column set `s` applied by `probe`: its version written now where a column had to be
// looked for or added, else with the session's next version written (schema::applied_later).
void column_set_applied(ColumnProbe& probe, const schema::StepSet& s);

// Each creates its one fixed table when `name` (the table probed) is missing. The
// scratch tables Tmp_purchase_List, Tmp_breakup and tmp_stock_book are created
// TEMPORARY, private to this connection, like every other scratch table.
void ensure_tds_rates_table(db::Connection& c, const QString& name = "TDS_Rates");
void ensure_tmp_purchase_list_table(db::Connection& c, const QString& name = "Tmp_purchase_List");
void ensure_tmp_breakup_table(db::Connection& c, const QString& name = "Tmp_breakup");
void ensure_declared_values_table(db::Connection& c, const QString& name = "Declared_values");
void ensure_states_table(db::Connection& c, const QString& name = "states");
void ensure_stock_book_table(db::Connection& c, const QString& name = "Stock_book");
void ensure_tmp_stock_book_table(db::Connection& c, const QString& name = "tmp_stock_book");

// Runs the groups in order when a row needs one of their repairs, as
// schema::run_repairs_with_reads runs them (schema_repairs.h): every repair's condition
// looked at first, all in one read with `with`, the other reads of the step (their takers
// have their rows before any repair runs); over data in order nothing more is sent. True
// when any group or found repair ran.
using FoundRepairs = schema::FoundRepairs;
bool run_repairs(db::Connection& c, const std::vector<std::vector<Repair>>& groups, ReadsTogether with = {},
                 const std::function<bool()>& between = {}, const FoundRepairs& found = {});
// Several runs of groups, each run as run_repairs runs its groups, in order, all looked at
// in one read; `versions`, the sets of steps they complete, written with their repairs (with
// the session's next version written, where none is needed).
// True when any group ran.
using RepairGroups = schema::RepairGroups;
bool run_repair_sets(db::Connection& c, const std::vector<RepairGroups>& sets, ReadsTogether with = {},
                     const std::function<bool()>& between = {}, const FoundRepairs& found = {},
                     const std::vector<schema::StepSet>& versions = {});

// The fixed list of column additions and data repairs for databases of older
// versions, in order. Stops at the first failing step; every step does nothing when
// there is nothing left to do, so running it again is harmless. Run once a database
// (kUpgradeSteps): over a database that has its version only the caller's reads and
// repairs are sent.
inline constexpr schema::StepSet kUpgradeSteps{"upgrade", 1};
void upgrade_database(db::Connection& c);
// The same on the probe's database, its column probes shared with the rest of a caller's run; `also`, the caller's
// reads, sent with the repairs' looks.
void upgrade_database(ColumnProbe& probe);
void upgrade_database(ColumnProbe& probe, ReadsTogether also);
// `after`: the caller's own repairs, looked at with the upgrade's and run after them (as a
// run of their own, in the same transaction), so that a screen's opening makes one wait
// for both where nothing needs repairing.
void upgrade_database(ColumnProbe& probe, ReadsTogether also, const RepairGroups& after);
