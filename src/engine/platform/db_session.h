#pragma once
// What the database layer keeps behind db::Connection: the session it holds (Session), which
// the session with the embedded SQLite file (db_sqlite.cpp) and the session with a
// PostgreSQL server (db_pg.cpp) implement, the bounds of every wait, and what the layer's
// files share among themselves. Only the layer includes this.
#include "engine/platform/db.h"
#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace db::detail {

using Clock = std::chrono::steady_clock;

// The grace after the bound before a wait is given up from this side: a server asked at
// the bound to cancel a statement says within it that it did.
int grace_seconds(int bound);
int bound_seconds(const Target& t);
// Where a wait begun now ends: the bound and its grace.
Clock::time_point wait_deadline(const Target& t);
// The longest wait for a lock another copy holds: a little below the statement's bound.
qint64 lock_wait_ms(int timeout_seconds);

// The statement runner (db_statements.cpp): the test seam told of a statement about to be
// sent; what a statement writes.
void before_statement(const QString& sql);
// The tables a statement writes: its target, or a WITH statement's data-modifying parts';
// one empty name for a statement that writes without naming its table (ALTER: every table).
QStringList written_tables(const QString& sql);
bool writes_nothing_stored(const QString& sql);

// An SQLite database that cannot be written (db_sqlite.cpp).
QString native(const QString& path);
QStringList sqlite_read_only_paths(const QString& file);
QString cannot_write(const QString& file);
QString read_only_help(const QString& file);
bool disk_nearly_full(const QString& file);

// Ends the transaction on the database without a word (db_transaction.cpp).
void roll_back_quietly(Connection& c);
// A new save mark (db_unconfirmed.cpp).
qint64 new_save_mark();
// The statement that stores `mark` alone (it removes only the marks older than a day).
std::pair<QString, Params> lone_save_mark(qint64 mark);

// The host list (db_hosts.cpp).
// A host of the setting with its port (empty: libpq's default), in the order they are tried.
struct HostPort {
    QString host, port;
};

// Where a connection is made: an address of a host (empty: libpq takes the host as it is, a
// socket folder), with the host's name kept beside it for the password file and the
// server's certificate. A host of several addresses comes once for each, in the order the
// lookup gave them, as libpq tries them.
struct ConnectHost {
    QString host, address, port;
};

// The hosts a connection to `server` is made to (see db_hosts.cpp).
std::vector<HostPort> hosts_of(const PgServer& server);
bool is_address(const QString& host);
// The addresses of `hosts`, each looked up until `deadline` (see db_hosts.cpp).
std::vector<ConnectHost> connect_hosts(const std::vector<HostPort>& hosts, Clock::time_point deadline);

// What a driver or server said of a statement that failed.
struct DriverError {
    QString code;            // PostgreSQL: the SQLSTATE; SQLite: its (extended) result code
    QString text;            // the driver's or the server's own words
    bool timed_out = false;  // the wait was given up here, at its deadline
    bool lost = false;       // the connection has gone
};

// Thrown by a session; the connection tells it as the db::Error it amounts to, for the
// statement that failed (which, for a statement sent ahead, is not the one being run).
struct DriverFailure {
    DriverError error;
    QString sql;
};

// The rows of a statement, handed over one at a time; false stops the reading.
using RowSink = std::function<bool(Row&&)>;

// Where the number of rows a statement sent ahead changed is put once its answer is read;
// or, when it failed or was passed over for an earlier statement of its batch that failed,
// that failure.
struct Pending {
    qint64 changed = 0;
    bool answered = false;
    std::optional<DriverFailure> failed;
};

// A session with the database, as the connection uses it: what differs between the embedded
// file and a server is the session's. A server's answers come over a link, later than their
// sending: a transaction's statements go ahead of their answers (pipelined) and are answered
// together with its next wait, short transactions are sent without waiting, the tables'
// changes are notified, and a COMMIT whose answer is lost is asked about by the save's mark.
// The file answers each statement as it runs: what is sent ahead runs at once, and there is
// nothing to settle, to count as a round trip or to ask about.
class Session {
public:
    virtual ~Session() = default;
    // Whether the session is there: the file open; the server's connection up (libpq learns of
    // a server that went at the next answer it waits for).
    virtual bool ok() const = 0;
    // Runs `sql` (with `?` marks) and waits for its answer until `deadline`: its rows go to
    // `sink` (none when null) as they are read, and it returns the number of rows the
    // statement changed. Statements sent ahead are answered first; the first of them that
    // failed is thrown. `single_rows`: the rows are handed over one by one as they arrive,
    // else once the result is whole. `commits`: the statement commits what it writes (a
    // COMMIT, or a write outside a transaction). Throws DriverFailure.
    virtual qint64 run(const QString& sql, const Params& params, const RowSink* sink, Clock::time_point deadline,
                       bool single_rows = false, bool commits = false) = 0;
    // Sends `sql` without waiting for its answer (within begin_pipeline's batch): `into` is
    // given the number of rows it changed, and `rows` its rows, once they are read. The file
    // runs it here and now (a failure thrown here).
    virtual void send_ahead(const QString& sql, const Params& params, std::shared_ptr<Pending> into,
                            std::function<void(Row&&)> rows = {}) = 0;
    // Waits for the answers of everything sent ahead; the first failure is thrown.
    virtual void settle(Clock::time_point) {}
    virtual bool has_sent_ahead() const { return false; }
    // A transaction begins: statements may be sent ahead until end_pipeline().
    virtual void begin_pipeline() {}
    virtual void end_pipeline() {}
    virtual bool in_pipeline() const { return false; }
    // From here to the transaction's next wait, what is sent ahead is held on this side and
    // goes to the server as one statement, which the server runs once it has read the whole
    // of it (a server's, when the database has the routine: see kLockedBatch). The file runs
    // each statement as it is sent.
    virtual void hold_until_wait() {}
    // The statement a transaction begins with (see Dialect::begin_holds_writers).
    virtual QString begin_statement() const = 0;
    // A statement of a transaction sent on its own (send_transaction).
    struct Sent {
        QString sql;
        Params params;
        std::shared_ptr<Pending> into;
        std::function<void(Row&&)> rows;
    };
    // Sends `statements` as a transaction of their own, outside any transaction, without
    // waiting: a sync point of their own, which the server runs as one transaction and
    // commits there (a refusal undoes all of it and leaves the session as it was, so nothing
    // sent after it is touched). Their answers are read with the next wait, or by
    // take_answers once they came; `ended` is called once the sync point is read (each
    // statement's answer went to its `into` and `rows` before). Only a server's (see
    // CommitStatus: the file runs what would go ahead here and now).
    virtual void send_transaction(const std::vector<Sent>& statements, std::function<void()> ended);
    // Takes in, without waiting, the answers that already came of what was sent ahead (not
    // within a wait or a transaction under way: their waits read them). False when the
    // connection has gone.
    virtual bool take_answers() { return true; }
    // Whether a wait or a reading is under way (the event loop runs inside it).
    virtual bool busy() const { return false; }
    // Waits until `deadline` for the answers of what was sent ahead, sending nothing more.
    // `silent_until`: where the server's silence over them reaches the bound, counted from
    // when they were sent rather than from now (a wait begun once the bound has run asks the
    // server at once to cancel, and waits no longer than `deadline` for it).
    virtual void wait_for_sent(Clock::time_point, std::optional<Clock::time_point> = std::nullopt) {}
    // The socket the session reads (-1: none).
    virtual int socket() const { return -1; }
    // How many times this session waited for the server (a statement, or a batch of them):
    // the round trips a save costs. None on the file.
    virtual quint64 round_trips() const { return 0; }
    // The server's process of this session (0: none).
    virtual qint64 backend_pid() const { return 0; }
    // The server this session is connected to (none when it is not, or on the file).
    virtual std::optional<PgServer> server_in_use() const { return std::nullopt; }

    // LISTEN on `channel` goes with the session's first statement (the file is told of
    // changes by its data_version: nothing to listen for).
    virtual void listen_with_first_batch(const QString&) {}
    // Whether the session is told of the tables' changes.
    virtual bool listening() const { return true; }
    // The tables the database told as changed since the last look, taken without waiting
    // ("*": any, or what changed cannot be known: the connection gone, a LISTEN refused, the
    // file's data_version moved).
    virtual QStringList changes_told() = 0;

    // Whether the statement answered last (a COMMIT, or a write outside a transaction) was
    // committed by the server without its synchronous standby confirming it, taken once.
    virtual std::optional<QString> take_unreplicated() { return std::nullopt; }
    // The failure that undid the transaction under way on the server (a statement that
    // failed, or the cancel of a read its reader stopped): its COMMIT cannot store anything.
    virtual const std::optional<DriverError>& failed_transaction() const;
    // Whether a transaction may still be open on the session after a failed COMMIT: a
    // server's COMMIT that was answered, whatever the answer, ended it there (as its last
    // answer says); the file keeps open a transaction whose COMMIT failed on a full disk or
    // a busy lock.
    virtual bool transaction_open() const { return true; }

    // Qt's connection to the file (invalid on a server).
    virtual QSqlDatabase qdb() const { return QSqlDatabase(); }
    // The columns of `table` as the driver knows them without a statement (the file's);
    // none: they are read from the server's catalog.
    virtual std::optional<QStringList> columns_known(const QString&) { return std::nullopt; }
};

// The connection to an SQLite file through Qt's driver (opened by the Connection, which
// owns its name). On SQLite a statement is compiled anew by each prepare, and one that
// writes the journal compiles with it the journal totals' triggers and every index's
// upkeep (a fifth of a millisecond): the session keeps a cache of the prepared statements
// it ran last, by their text, and runs them again.
class SqliteSession final : public Session {
public:
    explicit SqliteSession(const QString& connection_name);
    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;
    bool ok() const override;
    // Runs `sql` at once (the file has no wait to bound).
    qint64 run(const QString& sql, const Params& params, const RowSink* sink, Clock::time_point deadline,
               bool single_rows = false, bool commits = false) override;
    void send_ahead(const QString& sql, const Params& params, std::shared_ptr<Pending> into,
                    std::function<void(Row&&)> rows = {}) override;
    QString begin_statement() const override { return "BEGIN IMMEDIATE"; }
    // A moved data_version: another connection committed (its own commits do not move it).
    QStringList changes_told() override;
    QSqlDatabase qdb() const override;
    std::optional<QStringList> columns_known(const QString& table) override;
private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
    QString name_;
    // The data_version last looked at (-1: none since the session opened).
    qint64 data_version_ = -1;
};

// The server's routine that runs a held batch (PgSession::hold_until_wait): the batch's
// statements and their values in one value, so that the server has read all of it before
// it runs the first, whatever the link does to its bytes. Made by the start's steps
// (locked_batch_function); a database without it is sent its statements one by one.
inline constexpr char kLockedBatch[] = "yb_locked_batch";
QString locked_batch_function();

class PgSession final : public Session {
public:
    struct Options {
        QString dbname;
        QString user, password;   // empty: the operator's own account, the password file
        int timeout_seconds = Target::kDefaultTimeoutSeconds;
    };
    // Connects until `deadline`; throws DriverFailure (sql empty) when it cannot. Of several
    // servers (Target::pg_more_servers) each is tried in turn, for its share of the time
    // left, until one answers as the target asks (pg_session_attrs: the one that takes
    // writes).
    PgSession(const Target& t, const Options& o, Clock::time_point deadline);
    ~PgSession() override;
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    bool ok() const override;
    qint64 backend_pid() const override;
    // The servers tried before the one connected to that did not answer as a server or a
    // standby, each as "address: what it answered" (a standby passed over is not among them).
    const QStringList& passed_over() const { return passed_over_; }
    // Runs `sql` (with `?` marks) and waits for its answer: its rows go to `sink` (none when
    // null) as they are read, and it returns the number of rows the statement changed.
    // Statements sent ahead are answered first; the first of them that failed is thrown.
    // `single_rows`: the rows are handed over one by one as they arrive, else once the
    // result is whole (a result wanted whole is read faster so). `commits`: the statement
    // commits what it writes (a COMMIT, or a write outside a transaction), so a wait for it
    // that runs out first asks the server to stop waiting for its standby (see next_result).
    qint64 run(const QString& sql, const Params& params, const RowSink* sink, Clock::time_point deadline,
               bool single_rows = false, bool commits = false) override;
    // Sends `sql` without waiting for its answer (only in batch mode, see begin_pipeline);
    // `into` is given the number of rows it changed, and `rows` its rows, once they are read.
    void send_ahead(const QString& sql, const Params& params, std::shared_ptr<Pending> into,
                    std::function<void(Row&&)> rows = {}) override;
    void settle(Clock::time_point deadline) override;
    bool has_sent_ahead() const override { return !ahead_.empty() || !held_.empty() || begin_deferred_; }
    void hold_until_wait() override;
    void send_transaction(const std::vector<Sent>& statements, std::function<void()> ended) override;
    bool take_answers() override;
    bool busy() const override { return waiting_ > 0 || reading_; }
    void wait_for_sent(Clock::time_point deadline, std::optional<Clock::time_point> silent_until = std::nullopt) override;
    int socket() const override;
    // LISTEN on `channel` goes with the session's first statement (see send_listen_first).
    void listen_with_first_batch(const QString& channel) override { listen_channel_ = channel; }
    // Whether the session listens: its LISTEN sent (the server takes it before anything
    // sent after it) and not refused.
    bool listening() const override
    {
        return listen_channel_.isEmpty() && listening_ && !(listening_->answered && listening_->failed);
    }
    void begin_pipeline() override;
    void end_pipeline() override;
    bool in_pipeline() const override;
    QString begin_statement() const override { return "BEGIN"; }
    // How many times this session waited for the server (a statement, or a batch of them):
    // the round trips a save costs.
    quint64 round_trips() const override { return round_trips_; }
    // The payloads of the notifications that already arrived on the socket, taken without
    // waiting; `lost` is set when the socket tells that the connection has gone.
    QStringList take_notifications(bool* lost);
    // The notifications taken, and "*" when the connection has gone or its LISTEN was refused.
    QStringList changes_told() override;
    // Closes the connection without waiting.
    void close();
    // The server this session is connected to.
    const PgServer& server() const { return server_; }
    std::optional<PgServer> server_in_use() const override;
    // Whether the statement answered last (a COMMIT, or a write outside a transaction) was
    // committed by the server without its synchronous standby confirming it: the server's
    // warning that it stopped waiting for the standby (a cancel, its own bound), taken once.
    std::optional<QString> take_unreplicated() override;
    const std::optional<DriverError>& failed_transaction() const override { return failed_transaction_; }
    // Whether the server holds a transaction open on this session (as its last answer
    // said): a COMMIT it answered, whatever the answer, ended the transaction there.
    bool transaction_open() const override;

private:
    QStringList passed_over_;
    struct Reading;
    // A statement held for the batch (see hold_until_wait).
    struct Held {
        QString sql;
        Params params;
        std::shared_ptr<Pending> into;
        std::function<void(Row&&)> rows;
    };
    using HeldBatch = std::vector<Held>;
    // Sends what is held, as the one statement that runs it.
    void send_held();
    // The held batch as the routine takes it (its statements in one JSON text), and the
    // reader of the routine's rows, which hands each statement its rows and its count.
    std::pair<QString, std::function<void(Row&&)>> held_call(const std::shared_ptr<HeldBatch>& batch) const;
    // The held batch and the transaction's COMMIT after it, as one message the server reads
    // whole before it runs any of it (so it takes the lock only once it holds the COMMIT
    // too), answered as run("COMMIT") is; nullopt, with nothing sent, where the session
    // cannot send it so (answers still owed ahead of it: the caller sends as usual).
    std::optional<qint64> commit_with_held(Clock::time_point deadline);
    // The statements of a held batch its routine's failure left unanswered: the one that
    // failed with its failure, those after it passed over.
    void answer_held(HeldBatch& batch, const Reading& r) const;
    // A statement of the held batch failed: the failure told for it, in the server's words;
    // returns its place in the batch, from 1.
    static size_t tell_held_failure(const HeldBatch& batch, const pg_result* res, DriverFailure& f);
    struct Ahead {
        QString sql;
        std::shared_ptr<Pending> into;
        std::function<void(Row&&)> rows;
        std::shared_ptr<Reading> reading;   // its answer, as far as it has been read
        // A statement of a sync point of its own ahead of the batch: its failure is its own,
        // not the batch's.
        bool own_segment = false;
        bool sync = false;                  // that sync point
        std::function<void()> ended = {};   // called once its reading ended (a sync point's)
        std::shared_ptr<HeldBatch> held = {};   // the statements it runs (a held batch's)
    };
    // Outside a transaction, once everything sent on its own was answered: the batch mode
    // those sends began ends.
    void leave_own_pipeline();
    // Before the session's first statement: its LISTEN, in a batch with that statement, with
    // a sync point of its own (or, before a statement sent alone, in a wait of its own).
    void send_listen_first(const QString& sql);
    // Reads the answer of `a` one step; false once it has all been read.
    bool step_ahead(Ahead& a);
    // Takes in, without waiting, what the server already sent: the answers of statements
    // sent ahead, or the server's word that it ended the session (then thrown for `sql`).
    void take_what_came(const QString& sql);
    void send(const QByteArray& text, const Params& params, const QString& sql);
    void flush(Clock::time_point deadline, const QString& sql);
    // The next result of the statement `r` reads, waiting for it until its deadline; null at
    // the end of the statement's results. A server silent for the bound is asked to cancel
    // what it runs, and given up at the deadline.
    pg_result* next_result(Reading& r);
    // Sends the batch's Sync (within a transaction) and reads the answers of what was sent
    // ahead, then those of `own` (the statement just sent; none: the batch alone).
    qint64 wait(const QString* own, const RowSink* sink, Clock::time_point deadline, bool single_rows,
                bool commits = false);
    // One step of a statement's reading: its next result taken in (its rows kept in
    // `spilled`), or, once its results ended, the batch's Sync.
    void pump(Reading& r);
    // The rest of a statement whose reader stopped (or failed), read away.
    void read_away(Reading& r);
    void finish_outer_reading();
    [[noreturn]] void give_up(QString sql, bool timed_out);
    // Connects to one server until `deadline`; false (and `why` says why) when it cannot.
    bool connect_to(const PgServer& server, const Target& t, const Options& o, Clock::time_point deadline,
                    DriverError* why);
    // After a wait within a transaction: the server's word that the transaction failed is
    // kept, with `why` (the failure seen) when there is one.
    void note_transaction_state(const std::optional<DriverFailure>& why);
    // Asks the server to cancel what the session runs; waits until `wait_until` for the
    // request to be taken (none: not at all). True when it was taken.
    bool ask_to_cancel(std::optional<Clock::time_point> wait_until = std::nullopt);
    DriverError connection_error() const;

    Target target_;
    int bound_ = 60;
    pg_conn* conn_ = nullptr;
    bool pipeline_ = false;
    // The batch mode was begun by a transaction sent on its own, not by a transaction of the
    // connection's (begin_pipeline).
    bool own_pipeline_ = false;
    // A wait under way (a notice of the socket read meanwhile must leave the answers to it).
    int waiting_ = 0;
    std::deque<Ahead> ahead_;
    // Holding what is sent ahead until the next wait, and what is held.
    bool holding_ = false;
    HeldBatch held_;
    // A transaction's BEGIN goes with the first statement sent after it: a transaction that
    // sends nothing before its held batch sends it with the batch and its COMMIT, in the one
    // message (see commit_with_held).
    bool begin_deferred_ = false;
    std::shared_ptr<Pending> begin_into_;
    void send_begin();
    // The reading under way (a statement whose rows are being handed over): a statement run
    // inside its row callback reads the rest of it first.
    Reading* reading_ = nullptr;
    // The server said it ends the session (an administrator, a shutdown).
    bool ended_by_server_ = false;
    // This side asked the server to cancel a statement that had not answered within the
    // bound: the server's word that it cancelled is that statement's timeout.
    bool cancelled_at_bound_ = false;
    // An answer came in the wait under way: each later wait of it is counted from when the
    // program comes back to wait.
    bool answer_came_ = false;
    // The first failure of the batch under way (until its Sync): the statements after it,
    // which the server passes over, fail with it.
    std::optional<DriverFailure> batch_failed_;
    quint64 round_trips_ = 0;
    // The channel to LISTEN on with the first statement (empty once sent), and its answer: a
    // session whose LISTEN the server refused is told by take_notifications as one whose
    // notifications are lost.
    QString listen_channel_;
    std::shared_ptr<Pending> listening_;
    // The answers waited for are those of a batch that commits (see run).
    bool committing_ = false;
    // A wait for answers owed since they were sent (see wait_for_sent): where the server's
    // silence reaches the bound, and where the wait for each of them ends.
    std::optional<std::pair<Clock::time_point, Clock::time_point>> owed_;
    PgServer server_;
    // The server's warning that it committed without its synchronous standby's word.
    std::optional<QString> unreplicated_;
    std::optional<DriverError> failed_transaction_;
};

// The options of a session on `dbname` of the target (db_connection.cpp).
PgSession::Options session_options(const Target& t, const QString& dbname);

// What a backend does so that a save's outcome is known should the answer to its COMMIT be
// lost, and what it sends without waiting for the answer (db_unconfirmed.cpp,
// db_commit_ahead.cpp). A server's answers come over a link, later than their statements: a
// save stores a commit marker with its rows, looked up when its COMMIT's answer is lost, and
// reads and short transactions go ahead of their answers (marked_commits()). The file
// answers each statement as it runs: nothing is marked, every COMMIT's answer is known at
// once and what would go ahead runs here and now (unmarked_commits()). It is the backend's,
// as its dialect is: a save asks it while no session is open too. What it keeps of the marks
// is the connection's (SaveMarkState), kept over its sessions.
class CommitStatus {
public:
    virtual ~CommitStatus() = default;
    // With the first statement of a transaction that stores: its mark, or (once for the
    // connection) the question whether the database keeps save marks, sent ahead.
    virtual void mark_the_save(const Connection& c) const = 0;
    // Before COMMIT: the answers of everything sent ahead, and the mark when it could not go
    // before. Returns the mark the transaction stores (0: none).
    virtual qint64 settle_before_commit(Connection& c) const = 0;
    // After a COMMIT whose answer never came: whether the save that stored `mark` is stored
    // after all (asked over a fresh connection, until `deadline`); nullopt when it cannot be
    // told. A save whose number the server took tells it in `taken`.
    virtual std::optional<bool> committed_after_all(const Connection& c, qint64 mark, Clock::time_point deadline,
                                                    std::optional<qint64>* taken = nullptr) const = 0;
    // Whether `sql`, run outside a transaction, commits alone a write of a stored table whose
    // answer is what tells it was stored.
    virtual bool commits_alone(const Connection& c, const QString& sql) const = 0;
    // SaveMarks::save_stored and save_held, outside a transaction.
    virtual std::optional<bool> save_stored(Connection& c, qint64 mark, std::optional<qint64>* taken) const = 0;
    virtual bool save_held(const Connection& c, qint64 mark) const = 0;
    // Connection::read_later outside a transaction, with a session that is there: the reads'
    // rows go to `done` with a later wait, or are read here and now.
    virtual void read_later(const Connection& c, const std::vector<std::pair<QString, Params>>& reads,
                            std::function<void(LaterRows&&)> done) const = 0;
};
const CommitStatus& marked_commits();
const CommitStatus& unmarked_commits();
// The reads of read_later read here and now (the file's, and within a transaction).
void read_now(const Connection& c, const std::vector<std::pair<QString, Params>>& reads,
              const std::function<void(LaterRows&&)>& done);

// A server's (db_unconfirmed.cpp, db_commit_ahead.cpp).
class MarkedCommits final : public CommitStatus {
public:
    void mark_the_save(const Connection& c) const override;
    qint64 settle_before_commit(Connection& c) const override;
    std::optional<bool> committed_after_all(const Connection& c, qint64 mark, Clock::time_point deadline,
                                            std::optional<qint64>* taken = nullptr) const override;
    bool commits_alone(const Connection& c, const QString& sql) const override;
    std::optional<bool> save_stored(Connection& c, qint64 mark, std::optional<qint64>* taken) const override;
    bool save_held(const Connection& c, qint64 mark) const override;
    void read_later(const Connection& c, const std::vector<std::pair<QString, Params>>& reads,
                    std::function<void(LaterRows&&)> done) const override;
};

// The kinds of column the old type texts name (see db::column_type).
enum class ColumnKind { money, bigint, integer, smallint, bit, real, date, timestamp, text };

// The SQL text that differs between the file and a server. It is the backend's, not a
// session's: SQL is composed while no session is open too (a schema being laid out, a
// statement built before the connection opens again).
class Dialect {
public:
    virtual ~Dialect() = default;
    // A date column's year and month as integers.
    virtual QString year_of(const QString& expr) const = 0;
    virtual QString month_of(const QString& expr) const = 0;
    // A text column as ORDER BY sorts it (see db::text_order).
    virtual QString text_order(const QString& column) const = 0;
    // The statement that counts the stored (or this session's temporary) tables named
    // `table`, whatever its letter case.
    virtual std::pair<QString, Params> tables_named(const QString& table) const = 0;
    // The column type of a kind.
    virtual QString type_of(ColumnKind kind) const = 0;
    // A value as the backend's driver binds it (a server takes a date as a date).
    virtual QVariant bind(const Param& p) const { return p.value(); }
    // Whether a transaction holds every other writer off from its BEGIN (the file's one write
    // lock, taken by BEGIN IMMEDIATE): a number lock asked for within it is held already, and
    // no other copy's save can come between a save's reads and its lock.
    virtual bool begin_holds_writers() const { return false; }
    // What a save does about its COMMIT's answer (see CommitStatus).
    virtual const CommitStatus& commit_status() const = 0;

    // What a driver's or server's failure amounts to: its cause, the first line's words and
    // the help that mends it.
    struct FailureReading {
        Error::Cause cause = Error::Cause::Failed;
        QString what = "The database reported an error";
        QString help;
        // Another copy's save came first: nothing of this one was stored, and it may run
        // again (db::run_save). `guard_refused`: told so by the number guard, whose own
        // words are not the operator's.
        bool moved = false;
        bool guard_refused = false;
    };
    // What the connection knows beside the failure.
    struct FailureScene {
        const Target& target;
        const std::optional<Error>& read_only;   // the database was opened for reading only
        bool opened = false;                     // the opening ended (the connection is registered)
        bool session_ok = false;                 // the session is there
    };
    virtual FailureReading read_failure(const DriverError& e, const QString& sql, const FailureScene& scene) const = 0;
    // The first line's words of a connection lost.
    virtual QString connection_lost() const = 0;
};
// "The database server did not answer within N seconds", of the target's bound.
QString not_answered_within(const Target& t);
// Each backend's (db_sqlite.cpp, db_pg.cpp), and the one a target's backend speaks.
const Dialect& sqlite_dialect();
const Dialect& pg_dialect();
inline const Dialect& dialect_of(Backend b) { return b == Backend::SQLite ? sqlite_dialect() : pg_dialect(); }

}

// The layer's files name these without their namespace.
namespace db {
using detail::Clock;
using detail::DriverError;
using detail::DriverFailure;
using detail::bound_seconds;
using detail::grace_seconds;
using detail::wait_deadline;
}
