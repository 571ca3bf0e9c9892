#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// A PostgreSQL server and its synchronous standby (every COMMIT on the server waits until
// the standby holds it), in clusters of their own: made with the installed server's
// programs in a temporary folder, on free ports of 127.0.0.1, reached as this process's
// account with no password. The servers run as the `postgres` account when this process
// runs as root (the server refuses root), else as this process's own. They are stopped and
// their folder removed when the object goes, and by a watcher of this process should it
// end without that (a crash, a test runner's timeout).
//
// `settings` are lines of postgresql.conf both servers take after their own (a longer run's
// memory, its vacuum, what the servers log).
class StandbyServers {
public:
    explicit StandbyServers(const QString& settings = QString());
    ~StandbyServers();
    StandbyServers(const StandbyServers&) = delete;
    StandbyServers& operator=(const StandbyServers&) = delete;

    // False (with the reason) when the servers could not be made.
    bool ok() const { return ok_; }
    const QString& why() const { return why_; }

    int primary_port() const { return ports_[primary_]; }
    int standby_port() const { return ports_[1 - primary_]; }
    // The primary's and the standby's local sockets (a proxy in front of each).
    QString primary_socket() const;
    QString standby_socket() const;
    // Each server's log, the first server's first.
    QStringList logs() const;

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
    // After the primary stopped and the standby was promoted: the stopped server's folder
    // made again as a copy of the promoted one, started as its synchronous standby on its
    // old port. From then on the promoted server is primary_port() and the one made again
    // standby_port(), and the standby's feed can be cut and joined again as before.
    bool make_old_primary_the_standby();

private:
    bool make();
    // Runs one of the server's programs as the servers' account; false (and why_) when it
    // fails.
    bool run_server_program(const QString& program, const QStringList& args, int timeout_ms = 60000);
    bool wait_for(const std::function<bool()>& done, int timeout_ms) const;
    QString data(int i) const;
    bool start(int i, const QString& extra);
    // The standby is the primary's synchronous standby.
    bool in_sync() const;
    QString socket(int i) const;
    // The name the server of folder `i` is known by as a standby (its cluster_name).
    static QString standby_name(int i) { return "standby" + QString::number(i); }

    QTemporaryDir dir_;
    QString bindir_, server_user_, client_user_;
    int ports_[2] = {0, 0};
    std::atomic<int> primary_{0};   // the folder of the server that takes writes (read by watching threads)
    QString settings_;
    QString common_;   // what each server's postgresql.conf takes after its own
    qint64 watcher_ = 0;
    QString feed_;   // the standby's primary_conninfo, while its feed is cut
    bool ok_ = false;
    QString why_;
};
