/*
 * Keeps one connection to the current year's database and one to the previous year's, both opened
 * on demand and held in a single pool. Opening reads the path setting, turns it and a catalog name
 * into a target, and keeps the connection already open when the target is the same. A failed
 * opening empties its slot and passes the error on. The small readers at the end copy settings
 * into the shared app state.
 */
#include "common/mdl_connection.h"
#include "common/app_state.h"
#include "platform/schema_base.h"
#include "platform/settings.h"
#include <algorithm>
#include <memory>

namespace {
struct Pool {
    std::unique_ptr<db::Connection> main;
    std::unique_ptr<db::Connection> old;
    QString current_catalog = "Q1718";
    QString previous_catalog = "Q1617";
};
Pool& pool()
{
    static Pool p;
    return p;
}

// The timeout is not compared, so a change of that setting alone does not replace an open
// connection.
bool same_target(const db::Target& a, const db::Target& b)
{
    return a.backend == b.backend && a.sqlite_file == b.sqlite_file && a.pg_host == b.pg_host &&
           a.pg_port == b.pg_port && a.pg_database == b.pg_database;
}

// A path that gives no target becomes a db::Error carrying the parser's text. Both callers run
// this inside their try block, so the connection held before is dropped then too.
db::Target target_for(const QString& path, const QString& catalog)
{
    QString error;
    auto t = db::target_from_path(path, catalog, platform::program_folder(), &error);
    if (!t) throw db::Error(error);
    t->timeout_seconds = database_timeout_seconds();
    return *t;
}
}

// Text that is no number, zero and negative values give the default. The limit is applied while
// the value is still 64 bits wide, so 5000000000 is cut to the maximum before the cast to int
// could mangle it.
int database_timeout_seconds()
{
    bool ok = false;
    const qint64 seconds = settings::read("DATABASE", "TIMEOUT").trimmed().toLongLong(&ok);
    if (!ok || seconds <= 0) return db::Target::kDefaultTimeoutSeconds;
    return int(std::min<qint64>(seconds, db::Target::kMaxTimeoutSeconds));
}

QString current_catalog() { return pool().current_catalog; }
QString previous_catalog() { return pool().previous_catalog; }

// Both connections are dropped first, since they belong to the old names; the next use opens the
// new ones. References taken earlier from main_db or old_db are invalid afterwards.
void set_catalog_names(const QString& current, const QString& previous)
{
    reset_connections();
    pool().current_catalog = current;
    pool().previous_catalog = previous;
}

void reset_connections()
{
    pool().main.reset();
    pool().old.reset();
}

void open_connection()
{
    AppState& s = g();
    s.database_name = "Q1718";
    QString path = settings::read("DATABASE", "PATH");
    if (path.isEmpty()) path = ".";
    s.server_name = path;
    Pool& p = pool();
    try {
        const db::Target t = target_for(path, p.current_catalog);
        if (p.main && p.main->is_open() && same_target(p.main->target(), t)) return;
        p.main.reset();
        // The new connection stays in a local until its tables are ready, so the pool never holds
        // a half-prepared one.
        auto c = std::make_unique<db::Connection>("yb_main", t, true);
        // A database open for reading only keeps the schema it has.
        if (!c->read_only()) schema::create_base_schema(*c);
        schema::create_scratch_tables(*c);
        p.main = std::move(c);
    } catch (const db::Error& e) {
        p.main.reset();
        throw e.with_outcome("the database could not be opened");
    } catch (...) {
        // A failed opening leaves no connection behind: the next operation tries the
        // setting again and fails the same way, rather than going on quietly with
        // the database that was open before.
        p.main.reset();
        throw;
    }
}

// The main connection stays open here, which lets the next open_connection return early;
// reset_connections is what drops it.
void close_connection() {}

db::Connection& main_db()
{
    if (!pool().main || !pool().main->is_open()) open_connection();
    return *pool().main;
}

void open_old_connection()
{
    const QString path = settings::read("DATABASE", "PATH");
    g().server_name = path;
    Pool& p = pool();
    try {
        const db::Target t = target_for(path, p.previous_catalog);
        if (p.old && p.old->is_open() && same_target(p.old->target(), t)) return;
        p.old.reset();
        // The previous year's database is only read: never create an empty one.
        p.old = std::make_unique<db::Connection>("yb_old", t, false);
    } catch (...) {
        p.old.reset();
        throw;
    }
}

void close_old_connection() { pool().old.reset(); }

bool old_connection_open() { return pool().old && pool().old->is_open(); }

// The reference lasts until the old connection is closed, reset or replaced by one to another
// target.
db::Connection& old_db()
{
    if (!old_connection_open()) open_old_connection();
    return *pool().old;
}

void read_font_name() { g().font_name = settings::read("FONT", "NAME"); }
void read_trd_flag() { g().trd_new_flag = settings::read_flag("TRD", "NEW", "YES"); }
void read_ind_wt_flag() { g().ind_wt_flag = settings::read_flag("IND", "WT", "YES"); }
void read_rmc_flag() { g().rmc_flag = settings::read_flag("RMC", "NEED", "YES"); }
void read_hubli_flag() { g().hubli_flag = settings::read_flag("HUBLI", "REQ", "YES"); }
void read_three_digits_flag() { g().three_digits_flag = settings::read_flag("DIGITS", "THREE", "YES"); }
void read_cash_old_flag() { g().cash_old_flag = settings::read_flag("CASH", "REQ", "OLD"); }
void read_tri_flag() { g().tri_flag = settings::read_flag("TRI", "NEW", "YES"); }
void set_mode_flag() { g().mode_flag = true; }
