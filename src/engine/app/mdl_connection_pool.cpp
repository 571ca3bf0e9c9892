#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_program_copy.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_running_copy.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/settings.h"
#include "engine/platform/operator_seam.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>
#include <algorithm>
#include <memory>

// The session's two connections, the current year's and the previous year's.

namespace {
// The two connections, each made at its first opening and kept for the life of the
// program: closed, lost or pointed at another database, the same object opens itself again,
// so a reference a caller holds never dangles.
struct Pool {
    std::unique_ptr<db::Connection> main;
    std::unique_ptr<db::Connection> old;
    QString current_catalog = "Q1718";
    QString previous_catalog = "Q1617";
    // The setting could not be read at the last opening: nothing runs until it can.
    bool main_setting_failed = false;
    bool old_setting_failed = false;
    // The database whose base schema was made or checked (the first opening of each).
    QString schema_checked_for;
};
Pool& pool()
{
    // Qt's registry of database connections and of its drivers is made before the pool, so
    // it goes after it when the process ends by exit() with the application still there
    // (the pool's connections then close as usual); made after, it went first, and closing
    // them crashed the process on its way out.
    static const bool registry_first = (QSqlDatabase::drivers(), QSqlDatabase::contains(QString()), true);
    (void)registry_first;
    static Pool p;
    return p;
}

bool same_target(const db::Target& a, const db::Target& b)
{
    return a.backend == b.backend && a.sqlite_file == b.sqlite_file && db::servers_of(a) == db::servers_of(b) &&
           a.pg_session_attrs == b.pg_session_attrs && a.pg_database == b.pg_database;
}

QString target_key(const db::Target& t)
{
    QStringList key{QString::number(int(t.backend)), t.sqlite_file, t.pg_database, t.pg_session_attrs};
    for (const db::PgServer& s : db::servers_of(t)) key << s.host << QString::number(s.port);
    return key.join('|');
}

db::Target target_for(const QString& path, const QString& catalog)
{
    QString error;
    auto t = db::target_from_path(path, catalog, platform::program_folder(), &error);
    if (!t) throw db::Error(error);
    t->timeout_seconds = database_timeout_seconds();
    return *t;
}

// What each new session of the current-year database needs: the base schema on the first
// opening of a database (a database open for reading only keeps the schema it has), and
// this copy's scratch tables, which go with the session.
void prepare_session(db::Connection& c)
{
    Pool& p = pool();
    const QString key = target_key(c.link().target());
    const bool first = p.schema_checked_for != key;
    // A database of an earlier version gains its new indexes at its first opening, over
    // every row of the year: the operator is told what the wait is, rather than looking at
    // an empty screen until the first form shows.
    std::unique_ptr<ui::Notice> notice;
    const auto tell_preparing = [&notice] {
        notice = ui::show_notice("Preparing the database for this version of the program.\n"
                                 "This is done once; on a long year it takes a few minutes.");
    };
    const bool check_schema = first && !c.link().read_only();
    if (c.is_sqlite()) {
        if (check_schema) schema::create_base_schema(c, tell_preparing);
        p.schema_checked_for = key;
        // This copy's lock first, then what copies no longer running left of their bills.
        this_copy().hold(c);
        if (first) clean_left_pending_lines(c, this_copy(), bill::legacy_program_copy());
        schema::create_scratch_tables(c, read_session_catalog_with);
        return;
    }
    // On a server the session's opening is one wait: with the scratch tables go this copy's
    // lock, the session's catalog and, at the database's first opening, the base schema's
    // look at the catalog and the marks of the lines left pending (the lock first). What the
    // look finds missing is made after it, and a left line's copy is asked about after.
    std::shared_ptr<PendingMarks> left;
    std::shared_ptr<schema::CatalogLook> looked;
    const auto send_with_tables = [&](bool with_look) {
        schema::create_scratch_tables(c, [&](db::Connection& s) {
            this_copy().send_hold(s);
            if (with_look) looked = schema::read_catalog_ahead(s);
            if (first) left = read_pending_marks_ahead(s);
            read_session_catalog_with(s);
        });
    };
    try {
        send_with_tables(check_schema);
    } catch (const db::Error& e) {
        // A database the base schema is not yet in (a new one: the text type's extension is
        // missing, the tables the pending marks are read from) refuses that wait: its schema
        // is made first, in waits of its own, and the session's statements sent again.
        if (!check_schema || e.cause() != db::Error::Cause::Failed || !c.link().is_open()) throw;
        schema::create_base_schema(c, tell_preparing);
        p.schema_checked_for = key;
        send_with_tables(false);
        looked.reset();
    }
    if (looked) schema::create_base_schema(c, tell_preparing, looked.get());
    p.schema_checked_for = key;
    this_copy().hold_sent(c);
    if (left) clean_left_pending_lines(c, this_copy(), bill::legacy_program_copy(), *left);
}
}

QString current_catalog() { return pool().current_catalog; }
QString previous_catalog() { return pool().previous_catalog; }

void set_catalog_names(const QString& current, const QString& previous)
{
    reset_connections();
    pool().current_catalog = current;
    pool().previous_catalog = previous;
}

void reset_connections()
{
    Pool& p = pool();
    if (p.main) p.main->link().close();
    if (p.old) p.old->link().close();
    p.schema_checked_for.clear();
}

void open_connection()
{
    Session& s = session();
    s.database_name = "Q1718";
    QString path = settings::read("DATABASE", "PATH");
    if (path.isEmpty()) path = ".";
    s.server_name = path;
    Pool& p = pool();
    db::Target t;
    try {
        t = target_for(path, p.current_catalog);
    } catch (...) {
        // A setting that cannot be read leaves no connection to go on with quietly: the
        // next operation reads the setting again and fails the same way.
        p.main_setting_failed = true;
        if (p.main) p.main->link().close();
        throw;
    }
    p.main_setting_failed = false;
    try {
        if (!p.main) {
            auto c = std::make_unique<db::Connection>("yb_main", t, true);
            prepare_session(*c);
            c->link().set_on_open(prepare_session);
            p.main = std::move(c);
        } else if (!same_target(p.main->link().target(), t) || p.main->link().target().timeout_seconds != t.timeout_seconds) {
            p.main->link().retarget(t);
        } else if (p.main->link().closed()) {
            p.main->link().reopen();
        }
        // A connection lost under the program opens again at its next statement, which
        // then says what became of its work.
    } catch (const db::Error& e) {
        throw e.with_outcome("the database could not be opened");
    }
}

void close_connection() {}

db::Connection& main_db()
{
    Pool& p = pool();
    if (!p.main || p.main_setting_failed || p.main->link().closed()) open_connection();
    return *p.main;
}

void open_old_connection()
{
    const QString path = settings::read("DATABASE", "PATH");
    session().server_name = path;
    Pool& p = pool();
    db::Target t;
    try {
        t = target_for(path, p.previous_catalog);
    } catch (...) {
        p.old_setting_failed = true;
        if (p.old) p.old->link().close();
        throw;
    }
    p.old_setting_failed = false;
    if (!p.old) {
        // The previous year's database is only read: never create an empty one.
        p.old = std::make_unique<db::Connection>("yb_old", t, false);
    } else if (!same_target(p.old->link().target(), t) || p.old->link().target().timeout_seconds != t.timeout_seconds) {
        p.old->link().retarget(t);
    } else if (p.old->link().closed()) {
        p.old->link().reopen();
    }
}

void close_old_connection()
{
    if (pool().old) pool().old->link().close();
}

bool old_connection_open() { return pool().old && pool().old->link().is_open(); }

db::Connection& old_db()
{
    Pool& p = pool();
    if (!p.old || p.old_setting_failed || p.old->link().closed()) open_old_connection();
    return *p.old;
}
