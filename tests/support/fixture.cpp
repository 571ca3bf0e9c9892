#include "support/fixture.h"
#include <QThread>
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "engine/platform/schema_base.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <libpq-fe.h>
#include <vector>

namespace {
std::atomic<int> counter{0};

db::Target admin_target(const QString& setting)
{
    QString err;
    auto t = db::target_from_path(setting, "postgres", QString(), &err);
    return t.value_or(db::Target{});
}
}

void with_pg_admin(const QString& setting, const std::function<void(db::Connection&)>& f)
{
    std::unique_ptr<db::Connection> admin;
    try {
        admin = std::make_unique<db::Connection>("yb_fixture_admin", admin_target(setting), false);
    } catch (const db::Error&) {
        return;
    }
    f(*admin);
}

namespace {
// Makes `name` as a copy of a database that already holds the base schema: `from`, or
// else the prepared database, made once per schema (its name carries the schema's digest)
// by whichever suite comes first, under an advisory lock; every later fixture of the run
// clones it instead of creating some two hundred tables again.
void create_pg_database_from_template(const QString& setting, const QString& name, const QString& from = QString())
{
    const QString tpl = !from.isEmpty() ? db::checked_identifier(from)
                                        : "yb_tpl_" + schema::schema_signature(db::Backend::PostgreSQL).left(16);
    with_pg_admin(setting, [&](db::Connection& a) {
        const auto quietly = [&a](const QString& sql, const db::Params& params = {}) {
            try {
                a.exec(sql, params);
                return true;
            } catch (const db::Error&) {
                return false;
            }
        };
        if (from.isEmpty()) quietly("SELECT pg_advisory_lock(7312001)");
        // A database to copy that is not there is not made: the copy then fails.
        bool there = !from.isEmpty();
        try {
            if (!there) there = a.first("SELECT 1 FROM pg_database WHERE datname = ?", {tpl}).has_value();
        } catch (const db::Error&) {
        }
        if (!there) {
            const QString tmp = QString("yb_tpl_tmp_%1").arg(QCoreApplication::applicationPid());
            quietly("DROP DATABASE IF EXISTS " + tmp + " WITH (FORCE)");
            if (quietly("CREATE DATABASE " + tmp)) {
                QString err;
                db::Target t = *db::target_from_path(setting, tmp, QString(), &err);
                t.pg_database = tmp;
                bool made = false;
                try {
                    db::Connection c("yb_fixture_tpl", t, false);
                    schema::create_base_schema(c);
                    made = true;
                } catch (const db::Error&) {
                }
                if (made) quietly("ALTER DATABASE " + tmp + " RENAME TO " + tpl);
                else quietly("DROP DATABASE IF EXISTS " + tmp + " WITH (FORCE)");
            }
        }
        if (from.isEmpty()) quietly("SELECT pg_advisory_unlock(7312001)");
        // Without the prepared copy the connection creates the database and its schema.
        // A suite's COMMIT does not wait for the disk: every suite's server is the one
        // cluster, whose databases made and dropped by the hundred (each DROP DATABASE a
        // forced checkpoint) can hold a flush for seconds, and a COMMIT that notifies holds
        // the server's one notification lock through its flush, so that every other
        // suite's notifying COMMIT waited behind it past its lock bound and was refused as
        // busy. What a suite reads is the same; only a crash of the whole server, which no
        // suite of this cluster makes, could lose it. A server with a synchronous standby
        // (the failover suites' own) keeps its COMMITs waiting for the standby: what those
        // suites try is that wait.
        if (quietly("CREATE DATABASE " + name + " TEMPLATE " + tpl)) {
            QString standbys;
            try {
                standbys = a.scalar("SELECT current_setting('synchronous_standby_names')").toString().trimmed();
            } catch (const db::Error&) {
                standbys = "unknown";
            }
            if (standbys.isEmpty()) quietly("ALTER DATABASE " + name + " SET synchronous_commit = off");
        }
    });
}

// libpq's connection to `dbname` on the server the setting names, as libpq finds it from
// the setting and its own defaults (PGHOST, PGPORT, the socket folder it was built with);
// null when the setting cannot be read. The caller finishes it.
PGconn* libpq_connection(const QString& setting, const QString& dbname)
{
    QString err;
    const auto t = db::target_from_path(setting, dbname, QString(), &err);
    if (!t) return nullptr;
    std::vector<QByteArray> keys{"dbname"}, values{dbname.toUtf8()};
    if (!t->pg_host.isEmpty()) {
        keys.emplace_back("host");
        values.push_back(QFile::encodeName(t->pg_host));
    }
    if (t->pg_port > 0) {
        keys.emplace_back("port");
        values.push_back(QByteArray::number(t->pg_port));
    }
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    return PQconnectdbParams(k.data(), v.data(), 0);
}

// Drops `name` without waiting for the server to end the drop. A dropped database costs the
// server a checkpoint, seconds on a cluster that many suites keep busy, which no suite needs
// to wait for: the statement is sent whole and the connection let go, and the server carries
// the drop out all the same (it reads its socket again only after the drop has committed).
void drop_pg_database_unwaited(const QString& setting, const QString& name)
{
    if (name.isEmpty()) return;
    PGconn* conn = libpq_connection(setting, "postgres");
    if (!conn) return;
    const auto finish = qScopeGuard([&] { PQfinish(conn); });
    if (PQstatus(conn) != CONNECTION_OK) return;
    // A blocking connection has sent the whole statement when this returns.
    PQsendQuery(conn, ("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").toUtf8().constData());
}

void drop_pg_database(const QString& setting, const QString& name)
{
    if (name.isEmpty()) return;
    with_pg_admin(setting, [&](db::Connection& a) {
        try {
            a.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        } catch (const db::Error&) {
        }
    });
}
}

SeedStep seed_step()
{
    if (kept_seed().isEmpty()) return SeedStep::seed_here;
    const QString step = qEnvironmentVariable("YB_KEPT_SEED_STEP");
    return step == "keep" ? SeedStep::keep : step == "drop" ? SeedStep::drop : SeedStep::copy;
}

QString kept_seed() { return qEnvironmentVariable("YB_KEPT_SEED"); }

DbFixture::DbFixture(bool seed) { start(seed, QString()); }

DbFixture::DbFixture(CopyOfKeptSeed) { start(false, kept_seed()); }

void DbFixture::start(bool seed, const QString& kept)
{
    reset_session();
    ui::use_test_seam();
    platform::set_program_folder(dir_.path());
    // What the program keeps in the operator's own data folder (the sign-in's count for
    // books that cannot keep it) stays in the fixture's folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("operator data")));
    const QString backend = qEnvironmentVariable("YB_TEST_BACKEND", "sqlite");
    postgres_ = backend.startsWith("postgresql://");
    path_setting_ = postgres_ ? backend : ".";
    if (postgres_) {
        const QString tag = QString("%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
        cur_db_ = "yb_t" + tag + "_cur";
        old_db_ = "yb_t" + tag + "_old";
        drop_pg_database(path_setting_, cur_db_);
        drop_pg_database(path_setting_, old_db_);
        create_pg_database_from_template(path_setting_, cur_db_, kept);
        set_catalog_names(cur_db_, old_db_);
    } else {
        set_catalog_names("Q1718", "Q1617");
        if (!kept.isEmpty() && !QFile::copy(kept, dir_.filePath(current_catalog() + ".sqlite"))) {
            why_ = "the kept seed " + kept + " could not be copied";
            return;
        }
    }
    write_ini(QString());
    try {
        open_connection();
        ok_ = true;
    } catch (const db::Error& e) {
        why_ = e.text();
        return;
    }
    if (seed) {
        fid = add_firm("Test Traders");
        yr_id = add_year(QDate(2017, 4, 1), QDate(2018, 3, 31));
    } else if (!kept.isEmpty()) {
        // The copy's firm and year, current as the seeding fixture left them.
        const auto firm = main_db().first("SELECT fid, fnm, pls FROM firm_master ORDER BY fid");
        const auto year = main_db().first("SELECT yr_id, yr_fr, yr_to FROM trnct_master ORDER BY yr_id");
        if (!firm || !year) {
            ok_ = false;
            why_ = "the kept seed " + kept + " holds no firm or no year";
            return;
        }
        fid = session().current_fid = session().fid_arg = firm->i64("fid");
        session().firm_name = firm->text("fnm");
        session().firm_place = firm->text("pls");
        yr_id = session().current_yr_id = year->i64("yr_id");
        session().year_from = year->date("yr_fr");
        session().year_to = year->date("yr_to");
    }
}

bool DbFixture::keep_as_seed(QString* why)
{
    const QString kept = kept_seed();
    if (kept.isEmpty()) {
        *why = "YB_KEPT_SEED names no place to keep the seed";
        return false;
    }
    drop_kept_seed();
    if (!postgres_) {
        // A consistent copy of the open database, made whole apart and then put in place.
        const QString part = kept + ".part";
        QFile::remove(part);
        try {
            main_db().exec("VACUUM INTO ?", {part});
        } catch (const db::Error& e) {
            *why = e.text();
            return false;
        }
        reset_connections();
        if (!QFile::rename(part, kept)) {
            *why = "the seed could not be kept as " + kept;
            return false;
        }
        return true;
    }
    // The database itself becomes the seed, once no session is on it.
    reset_connections();
    bool kept_it = false;
    with_pg_admin(path_setting_, [&](db::Connection& a) {
        try {
            a.exec("ALTER DATABASE " + cur_db_ + " RENAME TO " + db::checked_identifier(kept));
            kept_it = true;
        } catch (const db::Error& e) {
            *why = e.text();
        }
    });
    if (!kept_it && why->isEmpty()) *why = "the server could not be reached";
    return kept_it;
}

void DbFixture::drop_kept_seed()
{
    const QString kept = kept_seed();
    if (kept.isEmpty()) return;
    const QString backend = qEnvironmentVariable("YB_TEST_BACKEND", "sqlite");
    if (backend.startsWith("postgresql://")) drop_pg_database(backend, db::checked_identifier(kept));
    else QFile::remove(kept);
}

DbFixture::~DbFixture()
{
    reset_connections();
    if (postgres_) {
        drop_pg_database_unwaited(path_setting_, cur_db_);
        drop_pg_database_unwaited(path_setting_, old_db_);
    }
    platform::set_program_folder(QString());
    ui::seam().reset();
}

QString DbFixture::path(const QString& relative) const { return dir_.filePath(relative); }

db::Connection& DbFixture::db() { return main_db(); }

void DbFixture::write_ini(const QString& extra_text)
{
    QFile f(dir_.filePath("cnI.ini"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString text;
    if (!extra_text.contains("[DATABASE]", Qt::CaseInsensitive))
        text = "[DATABASE]\r\nPATH=" + path_setting_ + "\r\n";
    text += extra_text;
    f.write(text.toUtf8());
}

qint64 DbFixture::backend_pid() { return postgres_ ? main_db().scalar("SELECT pg_backend_pid()").toLongLong() : 0; }

std::unique_ptr<db::Connection> DbFixture::observer() const
{
    if (!postgres_) return nullptr;
    QString err;
    const auto t = db::target_from_path(path_setting_, cur_db_, QString(), &err);
    if (!t) return nullptr;
    return std::make_unique<db::Connection>("yb_fixture_observer", *t, false);
}

bool DbFixture::session_ended(qint64 pid)
{
    if (!postgres_) return true;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        qint64 left = -1;
        with_pg_admin(path_setting_, [&](db::Connection& a) {
            left = a.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toLongLong();
        });
        if (left == 0) return true;
        if (waited.elapsed() > 5000) return false;
        QTest::qWait(20);
    }
}

QString DbFixture::server_socket() const
{
    if (!postgres_) return QString();
    // Where the suite's own database is, as libpq finds it: libpq is asked by a connection
    // to that database, which no other server holds.
    PGconn* probe = libpq_connection(path_setting_, cur_db_);
    if (!probe) return QString();
    const auto finish = qScopeGuard([&] { PQfinish(probe); });
    if (PQstatus(probe) != CONNECTION_OK) {
        // A proxy in front of another server would find none of the suite's rows there.
        const QString why = QString("The suite's database %1 cannot be reached as \"%2\" says: %3")
                                .arg(cur_db_, path_setting_, QString::fromUtf8(PQerrorMessage(probe)).trimmed());
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
        return QString();
    }
    const QString host = QFile::decodeName(PQhost(probe));
    if (!host.startsWith('/')) return QString();   // over the network
    const QString socket = host + "/.s.PGSQL." + QString::fromLatin1(PQport(probe));
    if (!QFileInfo::exists(socket)) {
        QTest::qFail(qPrintable("The server of the suite's database has no socket \"" + socket + "\""), __FILE__, __LINE__);
        return QString();
    }
    return socket;
}

void DbFixture::lose_connection(qint64 pid)
{
    if (!postgres_) {
        main_db().link().qdb().close();
        return;
    }
    bool gone = false;
    with_pg_admin(path_setting_, [&](db::Connection& admin) {
        try {
            admin.scalar("SELECT pg_terminate_backend(?)", {pid});
            for (int i = 0; i < 200 && !gone; ++i) {
                gone = admin.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() == 0;
                if (!gone) QThread::msleep(10);
            }
        } catch (const db::Error&) {
        }
    });
    // A test that thinks the session gone while it is not would prove nothing.
    if (!gone) qFatal("The server session %lld could not be ended.", pid);
}

db::Connection& DbFixture::make_previous_year()
{
    if (!postgres_) {
        // An empty file with the base schema, made through a throw-away connection.
        db::Target t;
        t.backend = db::Backend::SQLite;
        t.sqlite_file = dir_.filePath(previous_catalog() + ".sqlite");
        { db::Connection c("yb_fixture_prev", t, true); schema::create_base_schema(c); }
    } else {
        QString err;
        db::Target t = *db::target_from_path(path_setting_, previous_catalog(), QString(), &err);
        { db::Connection c("yb_fixture_prev", t, true); schema::create_base_schema(c); }
    }
    open_old_connection();
    return old_db();
}

qint64 DbFixture::add_firm(const QString& name, const QString& place, bool make_current)
{
    const qint64 id = main_db().insert("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {name, place}, "fid");
    if (make_current) {
        session().current_fid = id;
        session().fid_arg = id;
        session().firm_name = name;
        session().firm_place = place;
        fid = id;
    }
    return id;
}

qint64 DbFixture::add_year(const QDate& from, const QDate& to, bool make_current)
{
    const qint64 id = main_db().insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {from, to}, "yr_id");
    if (make_current) {
        session().current_yr_id = id;
        session().year_from = from;
        session().year_to = to;
        yr_id = id;
    }
    return id;
}
