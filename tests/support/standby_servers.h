#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// A PostgreSQL server and its synchronous standby (every COMMIT on the server waits until
// the standby holds it), in clusters of their own: made with the installed server's
// programs in a temporary folder, on free ports of 127.0.0.1, reached as this process's
// account with no password. The servers run as the `postgres` account when this process
// runs as root (the server refuses root), else as this process's own. They are stopped and
// their folder removed when the object goes, and by a watcher of this process should it
// end without that (a crash, a test runner's timeout).
class StandbyServers {
public:
    StandbyServers();
    ~StandbyServers();
    StandbyServers(const StandbyServers&) = delete;
    StandbyServers& operator=(const StandbyServers&) = delete;

    // False (with the reason) when the servers could not be made.
    bool ok() const { return ok_; }
    const QString& why() const { return why_; }

    int primary_port() const { return ports_[0]; }
    int standby_port() const { return ports_[1]; }
    // The primary's local socket (a proxy in front of it).
    QString primary_socket() const;

    // Runs `sql` as the superuser on database `dbname` of the server on `port`: the first
    // value of its first row (empty when none), or nullopt with `error` set when it fails.
    std::optional<QString> sql(int port, const QString& sql, const QString& dbname = "postgres",
                               QString* error = nullptr) const;

    // The standby stops receiving from the primary (its feed cut): every COMMIT on the
    // primary then waits for it. join_standby() feeds it again and waits until it is the
    // primary's synchronous standby once more. False when it did not happen in time.
    bool cut_standby();
    bool join_standby();
    // The primary stopped at once, as a machine that fails; the standby made the server.
    bool stop_primary();
    bool promote_standby();

private:
    bool make();
    // Runs one of the server's programs as the servers' account; false (and why_) when it
    // fails.
    bool run_server_program(const QString& program, const QStringList& args, int timeout_ms = 60000);
    bool wait_for(const std::function<bool()>& done, int timeout_ms) const;
    QString data(int i) const;

    QTemporaryDir dir_;
    QString bindir_, server_user_, client_user_;
    int ports_[2] = {0, 0};
    qint64 watcher_ = 0;
    QString feed_;   // the standby's primary_conninfo, while its feed is cut
    bool ok_ = false;
    QString why_;
};
