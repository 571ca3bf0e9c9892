#pragma once
// Three faces of a connection beside its statements, each reached from its connection as
// the catalog is: its link (the connection's life and the server it is on,
// Connection::link()), what it sends ahead without waiting (Connection::ahead()) and the
// transaction under way (Connection::transaction()). Each member does what the connection's
// own member of the same name does (db.h says it in full).
#include "engine/platform/db_hosts.h"
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {

class Connection;
class Error;
class Param;
class Row;
struct SavedDocument;
struct AheadAnswer;
struct LaterRows;
using Params = std::vector<Param>;

// The connection's life (opened, closed, opened again, on another database) and the server
// it is on.
class Link {
public:
    explicit Link(Connection& c) : c_(c) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The database the connection is on.
    const Target& target() const;
    // SQLite: Qt's connection to the file (tests and benchmarks that go round the layer).
    QSqlDatabase qdb() const;
    // Whether the connection is open and its server still there.
    bool is_open() const;
    // Closes the connection in place; its next statement opens it again.
    void close();
    // Closed by close() (or never opened): its owner opens it afresh.
    bool closed() const;
    // Opens the connection again now, or on another database. Refused within a transaction.
    void reopen();
    void retarget(const Target& target);
    // Run after each opening: what a new session needs.
    void set_on_open(std::function<void(Connection&)> on_open);
    // Counts the openings: a new session has a new number.
    quint64 generation() const;
    // PostgreSQL: the server this connection is connected to (none when not connected).
    std::optional<PgServer> server_in_use() const;
    // How many times this connection has waited for its server's answer (0 on SQLite).
    quint64 round_trips() const;
    // PostgreSQL: the server's process of this session (0 when not connected or on SQLite).
    qint64 server_pid() const;
    // Set when the database was opened for reading only.
    const std::optional<Error>& read_only() const;
    // Set when the last opening passed over a server that did not answer, to be told once.
    const QString& servers_passed_over() const;

private:
    Connection& c_;
};

// What the connection sends without waiting for its answer: short transactions that store,
// reads that only fill in what a screen shows, reads pipelined within a transaction.
class SentAhead {
public:
    explicit SentAhead(Connection& c) : c_(c) {}
    SentAhead(const SentAhead&) = delete;
    SentAhead& operator=(const SentAhead&) = delete;

    // A short transaction of one statement that stores, its answer given to `done` later.
    void commit_ahead(const QString& sql, const Params& params, const SavedDocument& what,
                      std::function<void(AheadAnswer&&)> done);
    // Reads whose answers only fill in what a screen shows, given to `done` later.
    void read_later(const std::vector<std::pair<QString, Params>>& reads, std::function<void(LaterRows&&)> done);
    // Transactions sent by commit_ahead whose answers have not been given yet.
    int commits_outstanding() const;
    // Gives the answers that came, without waiting.
    void take_commits_answered() const;
    // Gives every answer outstanding, waiting for what is left of them.
    void settle_commits_ahead() const;
    // A read within a transaction on a server pipelined with the others, its rows given to
    // `each` with the transaction's next wait; elsewhere read here and now.
    void read_ahead(const QString& sql, const Params& params, std::function<void(Row&&)> each) const;

private:
    Connection& c_;
};

// The transaction under way on the connection (see Transaction).
class TransactionUnderWay {
public:
    explicit TransactionUnderWay(Connection& c) : c_(c) {}
    TransactionUnderWay(const TransactionUnderWay&) = delete;
    TransactionUnderWay& operator=(const TransactionUnderWay&) = delete;

    // Transaction depth (nested Transaction objects join the outer one).
    int transaction_depth() const;
    // Names the transaction under way (0 when none).
    quint64 transaction_serial() const;
    // Whether the transaction under way keeps every other writer of numbers and accounts out.
    bool writers_held_off() const;
    // For run_save: while set, a transaction's number lock goes with its first write.
    void defer_number_lock(bool deferred);
    // The transaction asked for its number lock and the lock waits for its first write (in
    // run_save): that write and what follows it up to the next wait go to the server in one
    // batch, the lock at its head.
    bool lock_waits_for_a_write() const;
    // Whether another copy's save may come between a save's reads and its number lock (a
    // server's: the file's transaction holds every other writer off from its BEGIN).
    bool saves_may_be_overtaken() const;

private:
    Connection& c_;
};

}
