#pragma once
// The connection's interface: db::Connection (one connection to a database, its reads and
// writes), the values bound (Param) and read (Row), and the dialect helpers. The layer is
// one API over the embedded SQLite files (Qt's SQLite driver) and a shared PostgreSQL
// server (libpq's asynchronous interface); every value goes in as a bound parameter. Its
// parts, a file each: db_error (what a failure tells), db_hosts (the setting's servers, the
// name resolution of their hosts), db_statements (the statement runner: what a statement
// writes, the connection's own writes, the read-only refusal), db_transaction,
// db_number_lock (a save's number lock sent with its last batch, what it read before read
// again under it, the number the server takes there), db_unconfirmed (the save's commit marker and the commit-status check after a COMMIT's
// lost answer), db_commit_ahead (short transactions sent without waiting for their
// answers), db_scratch (this session's TEMPORARY tables), db_cache (the connection's
// cache of what it read, invalidated when a table it came from changes), db_connection
// (opening, losing and reconnecting), db_faces (the connection's link, what it sends ahead
// and the transaction under way, each reached from the connection as its catalog is), and
// the two sessions, db_sqlite and db_pg, behind one session interface, each with its SQL
// dialect (db_session.h).
#include "engine/platform/db_cache.h"
#include "engine/platform/db_catalog.h"
#include "engine/platform/db_error.h"
#include "engine/platform/db_faces.h"
#include "engine/platform/db_hosts.h"
#include "engine/platform/db_scratch.h"
#include "engine/platform/db_transaction.h"
#include "engine/platform/db_unconfirmed.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <initializer_list>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <deque>
#include <vector>

class QSocketNotifier;

namespace db {

class Connection;
namespace detail {
class Session;
struct Pending;
struct DriverError;
struct DriverFailure;
struct CommitAhead;
class MarkedCommits;
class CommitStatus;
}

// A value to bind. Money binds as its ten-thousandths, a weight as the REAL its columns
// hold, dates as the backend's date.
class Param {
public:
    Param() = default;  // NULL
    Param(std::nullptr_t) {}
    Param(int v) : v_(qint64(v)) {}
    Param(qint64 v) : v_(v) {}
    Param(long v) : v_(qint64(v)) {}
    Param(unsigned v) : v_(qint64(v)) {}
    Param(double v) : v_(v) {}
    Param(bool v) : v_(qint64(v ? 1 : 0)) {}
    // A text is always a text: an empty QString binds "" (NULL is Param() or nullptr).
    Param(const QString& v) : v_(v.isNull() ? QString("") : v) {}
    Param(const char* v) : v_(QString::fromUtf8(v)) {}
    Param(const QDate& v) : v_(v), null_(!v.isValid()) {}
    Param(const QDateTime& v) : v_(v), null_(!v.isValid()) {}
    Param(Money v) : v_(v.to_db()) {}
    Param(Weight v) : v_(v.to_db()) {}
    Param(const QVariant& v) : v_(v) {}
    template <typename T> Param(const std::optional<T>& v) { if (v) *this = Param(*v); }
    // On a server: a value the server works out where the statement stands, the SQL text
    // `expression` taken for the mark (code's own text, never the operator's; see
    // ProposedNumber), its own marks bound to `bound`, in order. To this side it stands for
    // `proposed` (what to_variant gives: a condition on it is an equality, its text's length
    // is checked as that one's).
    static Param on_server(const QString& expression, const Param& proposed, const std::vector<Param>& bound = {});
    bool on_server() const { return on_server_; }
    QString expression() const;
    // The values of the expression's own marks.
    std::vector<Param> bound() const;
    // The value bound, whatever the backend (a date as a date; a value the server works out:
    // the one proposed). A backend's dialect binds it as its driver takes it.
    QVariant value() const;
    // The value as backend `b`'s driver takes it (detail::Dialect::bind).
    QVariant to_variant(Backend b) const;
private:
    QVariant v_;
    bool null_ = false;
    bool on_server_ = false;
};
using Params = std::vector<Param>;

// One result row; columns are found by name without regard to letter case.
class Row {
public:
    Row() = default;
    Row(std::vector<QString> names, std::vector<QVariant> values)
        : names_(std::make_shared<const std::vector<QString>>(std::move(names))), values_(std::move(values)) {}
    // The rows of one result share their column names.
    Row(std::shared_ptr<const std::vector<QString>> names, std::vector<QVariant> values)
        : names_(std::move(names)), values_(std::move(values)) {}
    int size() const { return int(values_.size()); }
    int index_of(const QString& column) const;
    bool has(const QString& column) const { return index_of(column) >= 0; }
    QVariant value(const QString& column) const;
    QVariant value(int i) const { return i >= 0 && i < size() ? values_[i] : QVariant(); }
    // The value at a place the row has (0 <= i < size()), without a copy: a year's rows read
    // field by field.
    const QVariant& at(int i) const { return values_[size_t(i)]; }
    bool is_null(const QString& column) const;
    QString text(const QString& column) const;      // NULL -> ""
    qint64 i64(const QString& column) const;        // NULL -> 0
    int i32(const QString& column) const { return int(i64(column)); }
    double dbl(const QString& column) const;        // NULL -> 0
    bool flag(const QString& column) const { return i64(column) != 0; }
    Money money(const QString& column) const;       // NULL -> 0
    Weight weight(const QString& column) const;     // kilograms; NULL -> 0
    QDate date(const QString& column) const;        // NULL or unreadable -> invalid
    QDateTime date_time(const QString& column) const;
    const std::vector<QString>& names() const;
private:
    std::shared_ptr<const std::vector<QString>> names_;
    std::vector<QVariant> values_;
};
using Rows = std::vector<Row>;

// Reads a date from whatever a backend returns for a date column.
QDate to_date(const QVariant& v);

// The number of rows a statement changed. Within a transaction on a server, a statement
// whose answer nobody waits for is pipelined (sent ahead with the others without waiting
// for its answer, Connection::exec): its answer is waited for when this number is first
// read, else with the transaction's next statement that is waited for, at the latest its
// COMMIT.
class Changed {
public:
    Changed(qint64 n = 0) : n_(n) {}
    Changed(const Connection* c, std::shared_ptr<detail::Pending> pending) : c_(c), pending_(std::move(pending)) {}
    operator qint64() const;
private:
    qint64 n_ = 0;
    const Connection* c_ = nullptr;
    std::shared_ptr<detail::Pending> pending_;
};
// What became of a transaction sent without waiting for its answer
// (Connection::commit_ahead): stored (with the rows its statement returned, when they were
// read), not stored (the server refused it, and why), or not known (its answer lost and the
// server, asked by its save mark, could not tell, or the server committed it without its
// standby's word: the failure, unconfirmed with that mark, and in the second case the rows
// it returned).
struct AheadAnswer {
    enum class Fate { Stored, NotStored, Unknown };
    Fate fate = Fate::Unknown;
    Rows rows;
    std::optional<Error> error;
};
// What came of reads sent without waiting (Connection::read_later): the rows of each, in
// the order sent, or the failure (the server's refusal, or the connection lost: a read
// changes nothing, so nothing is asked after it).
struct LaterRows {
    std::vector<Rows> rows;
    std::optional<Error> error;
};

// A document number a save takes as the largest stored number plus one (Connection::
// propose_number). Read in the save's first wait, it is what the save goes on from. On a
// server, within run_save, the server takes it again in the save's last batch, under the
// number lock, as the rows are written: it may then be another (another copy's save took
// the one proposed meanwhile), so the rows bind value() and text(), never the number
// proposed, and the save tells taken() once it is stored. Elsewhere (SQLite, the lock held
// when it was read) the number proposed is the one taken.
class ProposedNumber {
public:
    ProposedNumber() = default;
    qint64 proposed() const;
    bool on_server() const { return s_ && s_->on_server; }
    // The number, and a text ending with it ("Inv No-" and the number), as the rows bind them.
    Param value() const;
    Param text(const QString& before) const;
    // The number the save stored: the server's once its last batch was answered (or its
    // save mark was found), else the one proposed.
    qint64 taken() const;
    struct State {
        const Connection* c = nullptr;
        bool answered = false;
        qint64 proposed = 0;
        bool on_server = false;
        std::optional<qint64> taken;
    };
private:
    friend class Connection;
    std::shared_ptr<State> s_;
};

namespace detail {
// A read a save made on a server after it asked for the number lock and before the lock went
// (see Transaction): its rows as the server's digests, which the server reads again, once
// the lock is held, and compares; and, while its answer has not come, what takes its rows
// (a read whose answer would come only with the lock's batch is sent again after the lock).
struct GuardedRead {
    QString sql;
    Params params;
    std::vector<QString> digests;
    std::shared_ptr<Pending> answer;
    std::function<void(Row&&)> each;   // a read sent ahead (none: a read waited for)
    bool superseded = false;           // sent again after the lock: this answer is passed over
};
// The number lock a transaction asked for and has not sent yet (the firm's, 0: the
// database's), and what it read meanwhile.
struct DeferredLock {
    bool wanted = false;
    qint64 firm = 0;
    std::vector<std::shared_ptr<GuardedRead>> guarded;
    // The number the server takes under the lock (one a transaction): the statement that
    // works it out, and what the save was told of it.
    struct Taken {
        QString sql;
        Params params;
        std::shared_ptr<ProposedNumber::State> state;
    };
    std::optional<Taken> taken;
};
}

// A statement that may write, as its writer gives it: its text and, where the writer says
// so (db::writes, db::scratch_writes, db::writes_table), the tables it writes. What a
// statement writes tells the connection which of its cached reads go stale
// (Catalog::writes_to), whether its transaction stores, what a database open for reading
// refuses, and which of this session's scratch tables it fills. Declared tables are taken as given; a plain text is read for
// them (its verb and target table, a WITH statement's data-modifying parts). The suites'
// build reads each declared text once all the same and fails loudly (std::logic_error) when
// what it reads differs from the declaration, so a declaration cannot drift from its text.
class Sql {
public:
    enum class Declared { No, Stored, Scratch, Table };
    Sql(const QString& text) : text_(text) {}
    Sql(QString&& text) : text_(std::move(text)) {}
    Sql(const char* text) : text_(QString::fromUtf8(text)) {}
    const QString& text() const { return text_; }
    Declared declared() const { return declared_; }
    // The tables declared, in lower case (none when not declared).
    const QStringList& tables() const { return tables_; }
    // The same declaration over a longer text (the statement with a clause added).
    Sql with_text(QString text) const
    {
        Sql s = *this;
        s.text_ = std::move(text);
        return s;
    }

private:
    friend Sql writes(const QStringList& tables, QString text);
    friend Sql scratch_writes(const QStringList& tables, QString text);
    friend Sql writes_table(const QString& table, QString text);
    Sql(Declared declared, const QStringList& tables, QString text);
    QString text_;
    QStringList tables_;
    Declared declared_ = Declared::No;
};
// A statement that writes the stored tables `tables` (and no others).
Sql writes(const QStringList& tables, QString text);
// A statement that writes only this session's scratch tables `tables` (TEMPORARY: no
// document's, and never refused as a write of the database).
Sql scratch_writes(const QStringList& tables, QString text);
// A statement that writes the one table `table`: this session's scratch table of that name
// when it made one, else the stored table (a writer that fills either, by the name given).
Sql writes_table(const QString& table, QString text);

// One connection to a database, kept for the life of the program: after a loss (a server
// restarted, a connection closed) it reconnects in place at its next statement,
// so a reference a caller holds stays good. A transaction under way is never carried over:
// its statements fail once its connection has gone.
class Connection {
public:
    // Opens the database; a missing one is created unless `create_if_missing` is false.
    Connection(const QString& name, const Target& target, bool create_if_missing = true);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Backend backend() const { return target_.backend; }
    bool is_sqlite() const { return target_.backend == Backend::SQLite; }

    Rows query(const QString& sql, const Params& params = {}) const;
    // The rows of a query one at a time, as they are read (a report of a year's rows is
    // never held twice); `each` may keep the row (move it) and returning false stops the
    // reading.
    void each_row(const QString& sql, const Params& params, const std::function<bool(Row&)>& each) const;
    std::optional<Row> first(const QString& sql, const Params& params = {}) const;
    // The next number of a document's series: `next_sql` reads it (one row, one column: the
    // largest stored number plus one), with the transaction's next statement that waits. See
    // ProposedNumber; on a server within run_save (but its last try), the transaction's one
    // such number, and once the server is known to keep it with the save's mark, the server
    // takes it again under the number lock with `next_sql` itself.
    ProposedNumber propose_number(const QString& next_sql, const Params& params);
    // Several reads whose answers are waited for together (on a server, one round trip):
    // the rows of each, in the order given.
    std::vector<Rows> query_together(const std::vector<std::pair<QString, Params>>& reads) const;
    // First column of the first row; invalid QVariant when no row.
    QVariant scalar(const QString& sql, const Params& params = {}) const;
    // Runs a statement; returns the number of rows it changed. Within a transaction on a
    // server it is sent without waiting for its answer (see Changed): a failure of it is
    // told by the transaction's next statement that waits, at the latest by its commit.
    Changed exec(const Sql& sql, const Params& params = {});
    // Waits for the answers of the statements pipelined within the transaction under way:
    // the first of them that failed is thrown here.
    void settle() const { settle_ahead(); }
    // Runs one statement once per parameter set (many rows of one table). Returns the
    // number of rows changed in all.
    qint64 exec_many(const Sql& sql, const std::vector<Params>& param_sets);
    // Runs an INSERT and returns the key the database assigned to `key_column`.
    qint64 insert(const Sql& sql, const Params& params, const QString& key_column);
    // Inserts one row from column/value pairs; returns the assigned key when
    // `key_column` is given, else 0. It and insert_rows declare their table's write.
    qint64 insert_row(const QString& table, const std::vector<std::pair<QString, Param>>& values,
                      const QString& key_column = QString());
    // Inserts many rows of the same columns, many rows a statement; each row holds one
    // value per column, its texts checked against their columns' lengths first (a report's
    // scratch table keeps texts of any length).
    void insert_rows(const QString& table, const QStringList& columns, const std::vector<Params>& rows);

    // The connection's cache of what it read (see db_cache.h).
    Cache& cache() const { return *cache_; }
    // Which tables and columns the database has, and this connection's own schema changes
    // and writes by table (see db_catalog.h).
    const Catalog& catalog() const { return catalog_; }
    // Whether a save whose COMMIT went unanswered is stored (see db_catalog.h).
    SaveMarks& marks() { return save_marks_; }
    // The connection's life and the server it is on (see db_faces.h).
    Link& link() { return link_; }
    const Link& link() const { return link_; }
    // What it sends without waiting for the answer (see db_faces.h).
    SentAhead& ahead() { return ahead_; }
    const SentAhead& ahead() const { return ahead_; }
    // The transaction under way (see db_faces.h).
    TransactionUnderWay& transaction() { return transaction_; }
    const TransactionUnderWay& transaction() const { return transaction_; }

private:
    friend class Link;
    friend class SentAhead;
    friend class TransactionUnderWay;

    // The connection's life and its server, reached through link().
    const Target& target() const { return target_; }
    // SQLite: Qt's connection to the file (tests and benchmarks that go round the layer).
    // Invalid on PostgreSQL.
    QSqlDatabase qdb() const;
    // Whether the connection is open and its server still there.
    bool is_open() const;
    // Closes the connection in place; its next statement opens it again.
    void close();
    // Closed by close() (or never opened): unlike a connection lost under the program,
    // whose next statement opens it again, its owner opens it afresh (a setting may have
    // changed meanwhile).
    bool closed() const { return !registered_; }
    // Opens the connection again now, or on another database (a changed setting). Refused
    // within a transaction.
    void reopen();
    void retarget(const Target& target);
    // Run after each opening (the first and each one after a loss): what a new session
    // needs (this copy's scratch tables). A failure of it fails the opening.
    void set_on_open(std::function<void(Connection&)> on_open);
    // Counts the openings: a new session has a new number.
    quint64 generation() const { return generation_; }
    // PostgreSQL: the server this connection is connected to (none when not connected).
    std::optional<PgServer> server_in_use() const;
    // How many times this connection has waited for its server's answer, over all its
    // sessions (a statement, or a batch of statements sent together): a save's round trips,
    // and a start's, its reconnection counted in. 0 on SQLite.
    quint64 round_trips() const;
    // PostgreSQL: the server's process of this session (0 when not connected or on SQLite).
    qint64 server_pid() const;
    // Set when the database was opened for reading only (an SQLite file, its -wal or -shm
    // file or its folder that cannot be written): what the operator is told at start.
    // Reading works; every write of a stored table is refused with the same cause before it
    // is sent, whatever the file system or SQLite would have answered.
    const std::optional<Error>& read_only() const { return read_only_; }
    // PostgreSQL, a server and its standby named: set when the last opening passed over a
    // server that did not answer (not one that answered as a standby), to be told once:
    // the setting, the server taken, and each server passed over with what it answered.
    const QString& servers_passed_over() const { return passed_over_; }

    // What is sent without waiting, reached through ahead().
    // A read whose answer is not waited for at once: within a transaction on a server it is
    // pipelined with the others and its rows go to `each` when the transaction's next
    // statement that waits (or settle()) is answered; elsewhere it is read here and now.
    void read_ahead(const QString& sql, const Params& params, std::function<void(Row&&)> each) const;
    // A short transaction of one statement that stores (its save mark with it) sent without
    // waiting for its answer, on a server and outside a transaction: `done` is given what
    // became of it once its answer is taken, with the connection's next wait (whatever that
    // wait sends: these answers come first, in the same round trip) or earlier, once the
    // socket says they came (the connection looks when the event loop runs). An answer that
    // never comes (the connection lost) is asked about by the mark, before the connection
    // sends anything more on a new session, and told stored, not stored or unknown; one still
    // owed when the bound has run from its sending is settled then, with the event loop
    // (within the bound and a few seconds of its sending, see db_commit_ahead.cpp). `done`
    // only takes note: it may run within another statement's wait and runs no statement of
    // its own. On SQLite, within a transaction (the statement goes with it), or while whether
    // the database keeps marks is not yet known, it runs here and now and `done` is called
    // before this returns. Answers are given in the order the transactions were sent.
    void commit_ahead(const QString& sql, const Params& params, const SavedDocument& what,
                      std::function<void(AheadAnswer&&)> done);
    // Reads whose answers only fill in what a screen shows, sent without waiting: their rows
    // go to `done` as commit_ahead's answers do, in the same order with them (a figure shown
    // beside a box, a key waiting on nothing). On SQLite, within a transaction or with no
    // server session open yet, they are read here and now and `done` is called before this
    // returns.
    void read_later(const std::vector<std::pair<QString, Params>>& reads, std::function<void(LaterRows&&)> done);
    // Transactions sent by commit_ahead whose answers have not been given yet.
    int commits_outstanding() const { return int(commits_ahead_.size()); }
    // Gives the answers that came, without waiting.
    void take_commits_answered() const;
    // Gives every answer outstanding, waiting for what is left of them (none: no wait).
    void settle_commits_ahead() const;

    // The transaction under way, reached through transaction().
    // Transaction depth (nested Transaction objects join the outer one).
    int transaction_depth() const { return tx_.depth; }
    // Names the transaction under way (0 when none): what a save read within it may be
    // cached for the rest of it.
    quint64 transaction_serial() const { return tx_.depth > 0 ? tx_.serial : 0; }
    // Whether the transaction under way keeps every other writer of numbers and accounts
    // out (the file's write lock, held from its BEGIN; on a server, once it took the number
    // lock): what it read since stays as read, but for its own writes, until it ends.
    bool writers_held_off() const { return tx_.depth > 0 && (tx_.numbers_locked || numbers_.wanted); }
    // For run_save: while set, a transaction's number lock goes with its first write (see
    // Transaction), else with its next statement that waits.
    void defer_number_lock(bool deferred) { defer_number_lock_ = deferred; }

    Link link_{*this};
    SentAhead ahead_{*this};
    TransactionUnderWay transaction_{*this};

private:
    friend class Transaction;
    friend class Cache;
    friend class Changed;
    friend class Catalog;
    friend class SaveMarks;
    friend class detail::MarkedCommits;

    // The connection's life (db_connection.cpp).
    // Opens the connection again before `sql` when it has gone (never within a transaction).
    void ensure_open(const QString& sql);
    void open_now();
    void open_sqlite(bool create_if_missing);
    void open_postgresql(bool create_if_missing);
    void listen();
    // PostgreSQL: whether the session listens for the tables' change notifications (its
    // LISTEN sent and not refused, none waiting to be sent again); always on SQLite.
    bool listening() const;
    // The session LISTENs again with its next statement outside a transaction (a
    // transaction's LISTEN would begin only at its COMMIT, and not at all were it undone).
    void listen_again() const { listen_again_ = true; }
    // The tables the database notified as changed since the last look ("*": any, or what
    // changed cannot be known), taken without waiting: on PostgreSQL the NOTIFY messages
    // that already arrived, on SQLite a moved data_version.
    QStringList changes_told() const;
    static QString file_stamp(const QString& file);
    bool reopen_if_file_changed();

    // The statement runner (db_statements.cpp).
    enum class Writes { Nothing, Scratch, Stored };
    // Runs one statement and waits for its answer within the bound: its rows go to `each`
    // (when given) as they are read; returns the rows it changed. A failure throws the
    // Error it amounts to.
    qint64 run(const QString& sql, const Params& params, const std::function<bool(Row&&)>* each) const;
    // Within a transaction on a server: sends a statement without waiting for its answer.
    Changed send_ahead(const QString& sql, const Params& params);
    // Waits for the answers of everything pipelined.
    void settle_ahead() const;
    // What precedes every statement sent: the connection opened again when it has gone, the
    // read-only refusal, the test seam told, and note().
    void about_to_run(const QString& sql) const;
    // Notes what a statement about to run does: a TEMPORARY table it makes, a stored table
    // it writes (the connection's own writes), a scratch table it writes or reads.
    void note(const QString& sql) const;
    // What `sql` writes: as declared when it is the text of the declared statement under
    // way (the same string, handed down from exec), else as its text reads.
    Writes writes_of(const QString& sql) const;
    QStringList tables_written(const QString& sql) const;
    // What `sql` writes as its text reads.
    Writes writes_read(const QString& sql) const;
    // While a declared statement runs, it is the one under way (the suites' build checks it
    // against its text first, see db_statements.cpp).
    struct Declaring {
        Declaring(const Connection& c, const Sql& sql);
        ~Declaring();
        Declaring(const Declaring&) = delete;
        Declaring& operator=(const Declaring&) = delete;
        static Writes writes_of(const Connection& c, const Sql& sql);
        void check(const Sql& sql) const;
        const Connection& c_;
        const Sql* before_;
    };
    mutable const Sql* declared_ = nullptr;
    // A database open for reading only refuses `sql` when it writes a stored table.
    void refuse_if_read_only(const QString& sql) const;

    // The number lock sent with the save's first write (db_number_lock.cpp).
    // Within a transaction that asked for the lock and has not sent it: a write of a stored
    // table takes it first, with the guards of what was read meanwhile.
    bool lock_deferred() const { return tx_.depth > 0 && numbers_.wanted; }
    void lock_before(const QString& sql, const Params& params) const;
    // Sends the lock (and the guards) now.
    void send_number_lock() const;
    // A read sent while the lock is deferred: its rows go to `each` with their digests kept
    // (the read as it is sent; nullptr when it is no read to guard).
    std::shared_ptr<detail::GuardedRead> guard_of(const QString& sql, const Params& params) const;
    static QString digest_form(const QString& sql);
    // The number the server took under the lock, as a statement of the transaction reads it.
    static QString taken_number_expression();
    friend class ProposedNumber;
    std::function<void(Row&&)> digest_taker(std::shared_ptr<detail::GuardedRead> g, std::function<void(Row&&)> each) const;

    // What a failure tells (db_errors.cpp).
    // The Error a driver's failure amounts to, told for what `sql` was doing.
    Error failure(const detail::DriverError& e, const QString& sql) const;
    // What became of the work when `sql` failed for `cause`.
    QString outcome_of(const QString& sql, Error::Cause cause) const;
    // The failure of a statement whose transaction's connection has gone.
    Error lost_in_transaction(const QString& sql) const;
    Error unreachable(const detail::DriverError& e) const;
    // What servers_passed_over() says of an opening that passed over `passed_over`.
    QString told_passed_over(const QStringList& passed_over, const PgServer& taken) const;

    // Transactions sent without waiting (db_commit_ahead.cpp).
    // Gives the answers taken, in order; one whose session has gone is asked about by its
    // mark first when `may_ask` (a wait of its own), else left for later.
    void give_commit_answers(bool may_ask) const;
    // The socket's notice that answers came, while some are outstanding.
    void watch_commits() const;

    // The save's commit marker and a COMMIT's lost answer (db_unconfirmed.cpp).
    // What the backend does about a COMMIT's answer (the marks, what goes ahead).
    const detail::CommitStatus& commit_status() const;
    // Within a transaction that stores, on a server: its marker (see Transaction), pipelined.
    void send_mark() const;
    // The save that stored `mark` is known stored; `removed_others`: its transaction removed
    // the settled marks it was sent with.
    void settled(qint64 mark, bool removed_others);
    // Sends the transaction's COMMIT with its mark, and, when its answer is lost, asks
    // whether it was stored (see Transaction::commit). Throws what became of the work.
    void commit_marked();
    // A write committed alone, or a COMMIT, that the server answered without its standby's
    // word: refused as unconfirmed when it stored a document.
    void refuse_unreplicated(const QString& sql) const;
    // The failure of `sql` told as unconfirmed when it committed alone and its answer never
    // came (the server may have stored it all the same); else `e`.
    Error unanswered(const QString& sql, const detail::DriverFailure& f, const Error& e) const;

    QString name_;
    Target target_;
    bool create_if_missing_ = true;
    bool registered_ = false;       // the driver's connection exists (it may have gone)
    quint64 generation_ = 0;
    std::function<void(Connection&)> on_open_;
    // The session with the database (see db_session.h): the file's or a server's.
    std::unique_ptr<detail::Session> session_;
    // The round trips of the sessions before this one.
    quint64 earlier_round_trips_ = 0;
    std::optional<Error> read_only_;
    QString passed_over_;
    // Where the wait of the statement under way ends (its run and the reading of its rows).
    mutable std::chrono::steady_clock::time_point deadline_;
    // A server that went silent for the bound: what the work under way does next (a
    // question about what it sent, a new connection, the rest of a save) ends by this, so
    // the operator is told within the bound and five seconds of the silence, once. Each
    // wait begun after it has the whole bound again.
    mutable std::optional<std::chrono::steady_clock::time_point> silent_until_;
    // The server was silent for the bound, given up at `until` less the few seconds after it.
    void note_silence(std::chrono::steady_clock::time_point until) const;
    // `deadline`, ended by the silence noted when one is under way.
    std::chrono::steady_clock::time_point within_silence(std::chrono::steady_clock::time_point deadline) const;
    // This connection's own writes: its schema changes, its writes by table (lower case; ""
    // for any).
    mutable quint64 schema_changes_ = 0;
    mutable QHash<QString, quint64> stored_writes_;
    mutable detail::ScratchTables scratch_;
    // What the statement about to run writes, as note() found it.
    mutable Writes noted_writes_ = Writes::Nothing;
    // Mutable: a read the transaction waits for may send its number lock first.
    mutable detail::TransactionState tx_;
    mutable detail::DeferredLock numbers_;
    bool defer_number_lock_ = false;
    mutable detail::SaveMarkState marks_;
    // The session is to LISTEN again (see listen_again).
    mutable bool listen_again_ = false;
    // SQLite read as unchanging (immutable): the file's size, time and log when it was
    // opened (empty otherwise).
    QString immutable_stamp_;
    std::unique_ptr<Cache> cache_ = std::make_unique<Cache>(*this);
    Catalog catalog_{*this};
    SaveMarks save_marks_{*this};
    mutable std::deque<std::shared_ptr<detail::CommitAhead>> commits_ahead_;
    mutable std::unique_ptr<QSocketNotifier> commits_notifier_;
    mutable int commits_notifier_socket_ = -1;
};

template <typename Save>
auto run_save(Connection& c, Save&& save) -> decltype(save())
{
    if (!c.transaction().saves_may_be_overtaken() || c.transaction().transaction_depth() > 0) return save();
    for (int tried = 1;; ++tried) {
        c.transaction().defer_number_lock(tried < kSaveTries);
        try {
            if constexpr (std::is_void_v<decltype(save())>) {
                save();
                c.transaction().defer_number_lock(false);
                return;
            } else {
                auto saved = save();
                c.transaction().defer_number_lock(false);
                return saved;
            }
        } catch (const Error& e) {
            c.transaction().defer_number_lock(false);
            if (!e.is_moved() || tried == kSaveTries) throw;
        } catch (...) {
            c.transaction().defer_number_lock(false);
            throw;
        }
    }
}

// Test seam: called with each statement's text just before a connection sends it (BEGIN,
// COMMIT and ROLLBACK included), so a suite can make the database fail at a chosen point.
// Empty (the default) in the program.
void set_statement_hook(std::function<void(const QString& sql)> hook);


// Test seam: how the layer asks whether this process may write a file or folder: 0 when
// it may, else the file system's answer (EROFS, EACCES, EPERM). Empty (the default): the
// file system is asked.
void set_write_probe(std::function<int(const QString& path)> probe);

// Checks an identifier that code passes into SQL text (a table or column name).
bool is_identifier(const QString& name);
QString checked_identifier(const QString& name);  // throws Error when not an identifier

// Dialect helpers: SQL text for an expression over a date column.
QString year_of(const Connection& c, const QString& expr);
QString month_of(const Connection& c, const QString& expr);
// A text column as ORDER BY sorts it, without regard to case as it compares (the same order
// as the column's own): on PostgreSQL its text lowered once a row, where a sort by the
// citext column would lower both sides of every comparison, several times slower.
QString text_order(const Connection& c, const QString& column);
// LIKE pattern that matches `text` literally (use with " LIKE ? ESCAPE '\\'").
QString like_escape(const QString& text);
QString like_contains(const QString& text);
QString like_prefix(const QString& text);

// Maps an old SQL Server type text ("varchar(50)", "Money", "bit"...) to the column
// type of the backend. Throws Error for a type text it does not know.
QString column_type(Backend b, const QString& old_type);

}
