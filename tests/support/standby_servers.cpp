/*
 * Builds a pair of PostgreSQL clusters in one temporary folder and drives them through cut feeds,
 * a stopped primary and a swap of roles. make() runs once from the constructor: it finds the
 * programs, picks the accounts, starts a watcher, then creates folder 0 and copies it to folder 1.
 * Folder numbers stay fixed while primary_ says which of them has the primary's role, so the other
 * is 1 - primary_. Server programs go through run_server_program() and queries through sql(), and
 * changes that take effect later are awaited by polling with wait_for().
 */
#include "support/standby_servers.h"
#include "support/loopback_listener.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of the installed server's programs: YB_PG_BINDIR, else the newest of Debian's.
QString server_bindir()
{
    // A folder given in the environment is final: without initdb in it the result is empty, with
    // no fallback to the Debian folders.
    const QString given = qEnvironmentVariable("YB_PG_BINDIR");
    if (!given.isEmpty()) return QFileInfo::exists(given + "/initdb") ? given : QString();
    QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would come before "16". A name that is no number
    // counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = "/usr/lib/postgresql/" + v + "/bin";
        if (QFileInfo::exists(bin + "/initdb") && QFileInfo::exists(bin + "/pg_basebackup")) return bin;
    }
    return QString();
}

int free_port()
{
    int port = 0;
    const int fd = listen_on_loopback(port);
    if (fd < 0) return 0;
    ::close(fd);
    return port;
}

// Serves both SQL literals and postgresql.conf values, which double an inner quote alike: it's
// becomes 'it''s'.
QString quoted(const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; }

// Appending is enough to change a setting, because PostgreSQL takes the last of several lines for
// the same name. The length is compared in UTF-8 bytes, which is what write() counts.
bool append(const QString& file, const QString& text)
{
    QFile f(file);
    return f.open(QIODevice::Append) && f.write(text.toUtf8()) == text.toUtf8().size();
}

}

StandbyServers::StandbyServers(const QString& settings) : settings_(settings)
{
    ok_ = make();
}

StandbyServers::~StandbyServers()
{
    // Goes by folder number, not role, and also stops what a make() that failed halfway left
    // running. The folder itself is removed afterwards, when dir_ is destroyed.
    for (int i : {1, 0})
        if (QFileInfo::exists(data(i) + "/postmaster.pid"))
            run_server_program("pg_ctl", {"-D", data(i), "stop", "-m", "immediate", "-w"}, 30000);
    // The check matters: kill() with process id 0 would signal this process's whole group.
    if (watcher_ > 0) ::kill(pid_t(watcher_), SIGTERM);
}

QString StandbyServers::data(int i) const { return dir_.path() + (i == 0 ? "/primary" : "/standby"); }

// PostgreSQL's own naming of its socket file: port 40123 gives .s.PGSQL.40123 in the folder set by
// unix_socket_directories.
QString StandbyServers::socket(int i) const { return dir_.path() + "/.s.PGSQL." + QString::number(ports_[i]); }
QString StandbyServers::primary_socket() const { return socket(primary_); }
QString StandbyServers::standby_socket() const { return socket(1 - primary_); }
QStringList StandbyServers::logs() const { return {data(0) + ".log", data(1) + ".log"}; }

bool StandbyServers::run_server_program(const QString& program, const QStringList& args, int timeout_ms)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = bindir_ + "/" + program;
    // The "--" keeps runuser from taking the server program's options as its own.
    if (server_user_ == client_user_) p.start(path, args);
    else p.start("runuser", QStringList{"-u", server_user_, "--", path} + args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(timeout_ms) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        // After a timeout the program still runs, so it is killed before its output is collected
        // for why_.
        if (p.state() != QProcess::NotRunning) p.kill();
        why_ = program + " " + args.join(' ') + " failed: " + QString::fromLocal8Bit(p.readAll()).trimmed();
        p.waitForFinished(5000);
        return false;
    }
    return true;
}

// The condition is tested before the clock, so it is tried at least once. A slow `done` can
// overrun the limit, as time is only looked at between tries.
bool StandbyServers::wait_for(const std::function<bool()>& done, int timeout_ms) const
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms) return false;
        QThread::msleep(50);
    }
    return true;
}

std::optional<QString> StandbyServers::sql(int port, const QString& text, const QString& dbname, QString* error) const
{
    // A host that is an absolute path makes libpq use the local socket there, and the port selects
    // which server's. No user is named, so libpq falls back to its default, normally this
    // account's name, which initdb made the superuser.
    const QByteArray info = QString("host=%1 port=%2 dbname=%3 connect_timeout=10")
                                .arg(dir_.path())
                                .arg(port)
                                .arg(dbname)
                                .toUtf8();
    PGconn* c = PQconnectdb(info.constData());
    std::optional<QString> out;
    if (PQstatus(c) != CONNECTION_OK) {
        if (error) *error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    } else {
        PGresult* r = PQexec(c, text.toUtf8().constData());
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK) {
            // Success without rows, as from ALTER SYSTEM, gives an empty string that is still a
            // value, so callers can test `!sql(...)` for failure alone.
            out = PQntuples(r) > 0 && PQnfields(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        } else if (error) {
            *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    PQfinish(c);
    return out;
}

bool StandbyServers::make()
{
    bindir_ = server_bindir();
    if (bindir_.isEmpty()) {
        const QString given = qEnvironmentVariable("YB_PG_BINDIR");
        why_ = "no PostgreSQL server programs (initdb, pg_basebackup) in " +
               (given.isEmpty() ? QString("/usr/lib/postgresql/*/bin") : given);
        return false;
    }
    if (!dir_.isValid()) {
        why_ = "no temporary folder";
        return false;
    }
    const passwd* me = ::getpwuid(::geteuid());
    client_user_ = me ? QString::fromLocal8Bit(me->pw_name) : QString();
    server_user_ = client_user_;
    if (::geteuid() == 0) {
        const passwd* pg = ::getpwnam("postgres");
        if (!pg) {
            why_ = "running as root, and no account \"postgres\" to run the servers as";
            return false;
        }
        server_user_ = "postgres";
        // initdb runs as postgres and must be able to create the data folders in here.
        if (::chown(QFile::encodeName(dir_.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            why_ = "the temporary folder could not be given to the account postgres";
            return false;
        }
    }
    // Whatever becomes of this process, the servers go with it.
    const QString ctl = bindir_ + "/pg_ctl";
    const QString as = server_user_ == client_user_ ? QString() : "runuser -u " + server_user_ + " -- ";
    // kill -0 sends no signal and only tests that this process exists, once a second. When it is
    // gone, each server with a postmaster.pid is stopped and the folder removed.
    const QString script = QString("while kill -0 %1 2>/dev/null; do sleep 1; done; "
                                   "for d in standby primary; do [ -f '%2'/$d/postmaster.pid ] && "
                                   "%3'%4' -D '%2'/$d stop -m immediate -w >/dev/null 2>&1; done; rm -rf '%2'")
                               .arg(QCoreApplication::applicationPid())
                               .arg(dir_.path(), as, ctl);
    if (!QProcess::startDetached("/bin/sh", {"-c", script}, QString(), &watcher_)) watcher_ = 0;

    if (!run_server_program("initdb", {"-D", data(0), "-U", client_user_, "-A", "trust", "-E", "UTF8", "--locale=C",
                                       "-N"}))
        return false;
    // pg_basebackup copies these lines to folder 1 with the rest, so the standby's first start
    // adds only its own. `settings_` comes last and so overrides the lines above it.
    common_ = QString("listen_addresses = '127.0.0.1'\nunix_socket_directories = %1\n"
                      "fsync = off\nfull_page_writes = off\nshared_buffers = 16MB\nmax_connections = 40\n"
                      "autovacuum = off\nwal_level = replica\nmax_wal_senders = 4\nwal_keep_size = 64MB\n"
                      "wal_retrieve_retry_interval = '200ms'\n%2\n")
                  .arg(quoted(dir_.path()), settings_);
    const QString& common = common_;
    // From here a COMMIT on the primary waits for a standby that does not exist yet, so none may
    // be made before it streams.
    if (!start(0, common + "synchronous_standby_names = " + quoted(standby_name(1)) + "\n")) return false;
    // -R writes the standby's signal file and primary_conninfo, which make the copy start as a
    // standby of this primary.
    if (!run_server_program("pg_basebackup", {"-D", data(1), "-R", "-h", dir_.path(), "-p",
                                              QString::number(ports_[0]), "-U", client_user_, "-X", "stream", "-c",
                                              "fast", "--no-sync"}))
        return false;
    // Promoted, the standby has no standby of its own: its COMMITs wait for none.
    if (!start(1, "cluster_name = " + quoted(standby_name(1)) + "\nsynchronous_standby_names = ''\n")) return false;
    if (!wait_for([&] { return in_sync(); }, 30000)) {
        why_ = "the standby did not become the primary's synchronous standby";
        return false;
    }
    return true;
}

// A free port each; one taken meanwhile by another program fails the start, and the next is
// tried. A server made again keeps its port (a proxy in front of its socket reaches it).
bool StandbyServers::start(int i, const QString& extra)
{
    const bool keep = ports_[i] > 0;
    for (int attempt = 0; attempt < (keep ? 1 : 5); ++attempt) {
        if (!keep) ports_[i] = free_port();
        // Each attempt adds another port line and the last one counts: after 40001 failed, 40002
        // is appended and used. This also overrides the port copied from the other server.
        if (!append(data(i) + "/postgresql.conf", QString("\nport = %1\n").arg(ports_[i]) + extra)) {
            why_ = "the configuration could not be written";
            return false;
        }
        if (run_server_program("pg_ctl", {"-D", data(i), "-l", data(i) + ".log", "-w", "-t", "30", "start"}))
            return true;
    }
    return false;
}

bool StandbyServers::in_sync() const
{
    // No matching row gives an empty string and a failed query nullopt. Neither equals "sync", so
    // both read as not yet in sync.
    return sql(ports_[primary_], "SELECT sync_state FROM pg_stat_replication WHERE application_name = " +
                                     quoted(standby_name(1 - primary_))) == QString("sync");
}

bool StandbyServers::make_old_primary_the_standby()
{
    const int old = primary_, promoted = 1 - primary_;
    // The old primary may already be down through stop_primary(), and pg_ctl stop would then fail.
    if (QFileInfo::exists(data(old) + "/postmaster.pid") &&
        !run_server_program("pg_ctl", {"-D", data(old), "stop", "-m", "immediate", "-w"}, 30000))
        return false;
    // pg_basebackup refuses a target folder that is not empty.
    if (!QDir(data(old)).removeRecursively()) {
        why_ = "the stopped server's folder could not be removed";
        return false;
    }
    if (!run_server_program("pg_basebackup", {"-D", data(old), "-R", "-h", dir_.path(), "-p",
                                              QString::number(ports_[promoted]), "-U", client_user_, "-X", "stream",
                                              "-c", "fast", "--no-sync"}))
        return false;
    // The copied configuration carries the promoted server's cluster_name, so the old server's own
    // name has to be appended for in_sync() to find it.
    if (!start(old, common_ + "cluster_name = " + quoted(standby_name(old)) + "\nsynchronous_standby_names = ''\n"))
        return false;
    // Set only once the new standby has started, so until then COMMITs on the promoted server do
    // not wait for it. The reload puts the setting into effect without a restart.
    if (!sql(ports_[promoted], "ALTER SYSTEM SET synchronous_standby_names = " + quoted(standby_name(old))) ||
        !sql(ports_[promoted], "SELECT pg_reload_conf()"))
        return false;
    // The roles swap before the wait because in_sync() asks the server primary_ points to. A
    // failure further up leaves them as they were.
    primary_ = promoted;
    feed_.clear();
    return wait_for([&] { return in_sync(); }, 60000);
}

bool StandbyServers::cut_standby()
{
    const int standby = standby_port(), primary = primary_port();
    const std::optional<QString> feed = sql(standby, "SHOW primary_conninfo");
    // An empty value means the feed is already cut. Returning here keeps the feed_ saved earlier,
    // which join_standby() needs.
    if (!feed || feed->isEmpty()) return false;
    feed_ = *feed;
    if (!sql(standby, "ALTER SYSTEM SET primary_conninfo = ''") || !sql(standby, "SELECT pg_reload_conf()"))
        return false;
    // The setting alone is not proof: the cut is done when the primary lists no receiver any more.
    return wait_for([&] { return sql(primary, "SELECT count(*) FROM pg_stat_replication") == QString("0"); }, 20000);
}

bool StandbyServers::join_standby()
{
    // Needs the feed_ that cut_standby() saved.
    if (!sql(standby_port(), "ALTER SYSTEM SET primary_conninfo = " + quoted(feed_)) ||
        !sql(standby_port(), "SELECT pg_reload_conf()"))
        return false;
    return wait_for([&] { return in_sync(); }, 20000);
}

bool StandbyServers::stop_primary()
{
    // Immediate mode skips the shutdown checkpoint. primary_ stays, so primary_port() still names
    // the stopped server.
    return run_server_program("pg_ctl", {"-D", data(primary_), "stop", "-m", "immediate", "-w"}, 30000);
}

bool StandbyServers::promote_standby()
{
    const int standby = 1 - primary_;
    // pg_ctl gives up after 30 s, before the 40 s limit here, so its own message reaches why_. The
    // roles stay too: the promoted server is still standby_port() until
    // make_old_primary_the_standby().
    return run_server_program("pg_ctl", {"-D", data(standby), "promote", "-w", "-t", "30"}, 40000) &&
           wait_for([&] { return sql(ports_[standby], "SELECT pg_is_in_recovery()") == QString("f"); }, 30000);
}
