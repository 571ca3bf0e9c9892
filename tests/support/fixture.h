#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A temporary program folder with its own cnI.ini and a fresh current-year database
// holding one firm and one year (2017-18). The backend follows YB_TEST_BACKEND:
// "sqlite" (default) or "postgresql://[host[:port]]"; on PostgreSQL each fixture gets
// databases of its own, dropped afterwards. The message seam is in test mode.
class DbFixture {
public:
    // `seed` false: an empty database (no firm, no year).
    explicit DbFixture(bool seed = true);
    // A database that starts as a copy of the kept seed (kept_seed()), its first firm and
    // year current as the seeding fixture made them; no copy sees another's changes.
    struct CopyOfKeptSeed {};
    explicit DbFixture(CopyOfKeptSeed);
    ~DbFixture();

    // False (with the reason) when the backend cannot be used; suites then skip, or
    // fail when YB_REQUIRE_PG=1.
    bool ok() const { return ok_; }
    const QString& why() const { return why_; }

    QString folder() const { return dir_.path(); }
    QString path(const QString& relative) const;
    db::Connection& db();
    bool is_postgres() const { return postgres_; }

    // Replaces cnI.ini; the DATABASE/PATH of the backend is kept unless given.
    void write_ini(const QString& extra_text);
    QString database_path_setting() const { return path_setting_; }

    // Makes an empty previous-year database beside the current one.
    db::Connection& make_previous_year();

    // The current-year connection's session on the server (0 on SQLite).
    qint64 backend_pid();
    // A connection of its own to the current-year database, straight to the server at the
    // default bound (none on SQLite): what a suite reads to check a save while the program's
    // own connection goes through a proxy at a short bound, so a busy machine cannot time
    // the check out.
    std::unique_ptr<db::Connection> observer() const;
    // Whether the server has ended the session `pid` (one the program closed), waited for
    // up to 5 s: a server ends a session a moment after its program hung up, and the
    // session's locks (this copy's among them) go only then. True on SQLite.
    bool session_ended(qint64 pid);
    // The loss of that session as a server restart takes it: on PostgreSQL the server ends
    // the session `pid` (a session that cannot be ended stops the suite); SQLite has no
    // server, and the connection is closed under the program. Safe to call from a
    // statement hook (it sends nothing through the connection).
    void lose_connection(qint64 pid);
    // The local socket of the PostgreSQL server the suite's database is on (for a proxy in
    // front of it), as libpq finds that server from the setting and its own defaults
    // (PGHOST, PGPORT); empty on SQLite or when the server is reached over the network.
    // When that server cannot be found the test fails, saying why (and the socket is empty).
    QString server_socket() const;

    qint64 fid = 0;
    qint64 yr_id = 0;

    // Seeds a firm (and makes it current when asked); returns its fid.
    qint64 add_firm(const QString& name, const QString& place = "Byadgi", bool make_current = true);
    qint64 add_year(const QDate& from, const QDate& to, bool make_current = true);

    // Keeps the current-year database, as it stands, as the kept seed (replacing an older
    // one); the program's connections are closed and the fixture is not used again. False,
    // with the reason, when it cannot be kept.
    bool keep_as_seed(QString* why);
    // Removes the kept seed, if there is one.
    static void drop_kept_seed();

private:
    void start(bool seed, const QString& kept);

    QTemporaryDir dir_;
    bool ok_ = false;
    bool postgres_ = false;
    QString why_;
    QString path_setting_;
    QString cur_db_, old_db_;
};

// Runs `f` on a connection to the PostgreSQL server's maintenance database, reached as
// the DATABASE/PATH `setting` says; nothing when it cannot be opened.
void with_pg_admin(const QString& setting, const std::function<void(db::Connection&)>& f);

// A suite run in parts whose year takes long to seed is seeded once for all its parts (the
// CTest fixture of tests/CMakeLists.txt): YB_KEPT_SEED names where the seeded database is
// kept (a file on SQLite, a database on PostgreSQL) and YB_KEPT_SEED_STEP the entry's step.
// Run by hand (no YB_KEPT_SEED), the suite seeds its own year.
enum class SeedStep {
    seed_here,   // seed the fixture's own database
    keep,        // seed it and keep it for the parts (keep_as_seed), running no case
    copy,        // start from a copy of the kept seed (DbFixture::CopyOfKeptSeed)
    drop         // remove the kept seed, running no case
};
SeedStep seed_step();
QString kept_seed();

// In initTestCase(): skips (or fails when PostgreSQL is required) when the fixture
// could not be made.
#define YB_REQUIRE_FIXTURE(fx)                                                   \
    do {                                                                         \
        if (!(fx).ok()) {                                                        \
            if (qEnvironmentVariable("YB_REQUIRE_PG") == "1")                    \
                QFAIL(qPrintable("database unavailable: " + (fx).why()));        \
            QSKIP(qPrintable("database unavailable: " + (fx).why()));            \
        }                                                                        \
    } while (0)
