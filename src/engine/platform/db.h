#pragma once
#include "engine/platform/db_cache.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <chrono>
#include <initializer_list>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The database layer: one API over the embedded SQLite files (Qt's SQLite driver) and a
// shared PostgreSQL server (libpq's asynchronous interface). Every value goes in as a
// bound parameter.
namespace db {

class Connection;
namespace detail {
class SqliteSession;
class PgSession;
struct Pending;
struct DriverError;
}

enum class Backend { SQLite, PostgreSQL };

// What a save stores, as the screen that made it finds it again: told with a COMMIT whose
// answer never came (Transaction::describe), so that screen can settle the save once the
// server tells whether it was stored.
struct SavedDocument {
    QString name;          // as the operator knows it: "Bill No 10"
    QString key;           // the document among its screen's, as its family writes it (kind and number)
    qint64 number = 0;     // the number the save gave it
    qint64 revision = 0;   // the revision the save gave it
};

// A database failure. When the database itself fails (the connection to the server lost,
// no answer within the bound, a full disk, a database that cannot be written, or any other
// error of the driver), the text's first line says in plain words what failed and what
// became of the work ("this document was not saved" for a write), and the driver's own
// text follows. Other refusals (a check of the layer or of a form) carry their own text.
// Forms show text() in an "Error" box; the statement is kept apart, not shown.
class Error : public std::runtime_error {
public:
    // Busy: a lock another copy of the program holds (its save under way) was not given
    // within the bound. Damaged: the database's file is not a whole database (cut short,
    // overwritten): trying again cannot help, only its backup can.
    enum class Cause { Refused, Failed, ConnectionLost, TimedOut, DiskFull, ReadOnly, Busy, Damaged };
    explicit Error(const QString& text) : Error(Cause::Refused, text, QString(), QString(), QString()) {}
    // `what` is the first line's subject, `outcome` what became of the work (may be empty),
    // `detail` the driver's text and whatever helps the operator mend the cause.
    Error(Cause cause, const QString& what, const QString& outcome, const QString& detail, const QString& statement);
    const QString& text() const { return text_; }
    Cause cause() const { return cause_; }
    const QString& statement() const { return statement_; }
    // The driver's text and the help that follow the first line.
    const QString& detail() const { return detail_; }
    // The same failure told with another outcome (a failure while a database is opened is
    // no document's). A refusal stays as it is.
    Error with_outcome(const QString& outcome) const;
    // A save whose COMMIT was sent but never answered, or answered without the word that
    // the server's standby holds it, and that the server could not be asked about: the mark
    // the save stored with its rows (see Transaction; 0 for any other failure, and for a
    // save that stored none) and what the save said it stored (see Transaction::describe).
    Error unconfirmed(qint64 mark, const SavedDocument& saved) const;
    qint64 unconfirmed_mark() const { return unconfirmed_mark_; }
    const SavedDocument& saved_document() const { return saved_; }
private:
    Cause cause_;
    QString what_, detail_, statement_;
    QString text_;
    qint64 unconfirmed_mark_ = 0;
    SavedDocument saved_;
};

// What becomes of a write that fails.
inline const char kNotSaved[] = "this document was not saved";

// A PostgreSQL server as the setting names it: a host name, an address (IPv6 without its
// brackets), a socket folder, or empty for the local socket; port 0: the default port.
struct PgServer {
    QString host;
    int port = 0;
    bool operator==(const PgServer&) const = default;
};

// Where a database lives, as decided from the DATABASE/PATH setting.
struct Target {
    Backend backend = Backend::SQLite;
    QString sqlite_file;     // SQLite: full path of the file
    // PostgreSQL: the (first) server.
    QString pg_host;         // host name, address, socket folder, or empty for the local socket
    int pg_port = 0;         // 0: the default port
    // PostgreSQL: the servers tried after the first, in order (a server and its standbys).
    std::vector<PgServer> pg_more_servers;
    // PostgreSQL: which server of them is taken, in libpq's words (target_session_attrs:
    // "read-write" takes the one that takes writes); empty: the first that answers.
    QString pg_session_attrs;
    // PostgreSQL: the connection's TLS, in libpq's words; empty: libpq's default.
    QString pg_sslmode;          // disable, allow, prefer, require, verify-ca, verify-full
    QString pg_sslrootcert;      // file of the certificates the server's is checked against
    QString pg_channel_binding;  // disable, prefer, require
    QString pg_database;     // PostgreSQL: database name
    // PostgreSQL: a sign-in of the server's own (the backup tool's server login); empty: the
    // operator's own account, as the server's rules and the account's password file decide.
    QString pg_user, pg_password;
    // PostgreSQL: the longest wait for the server, in seconds (a statement's run on the
    // server, an unanswered network). The setting DATABASE/TIMEOUT.
    int timeout_seconds = kDefaultTimeoutSeconds;
    static constexpr int kDefaultTimeoutSeconds = 60;
    // The longest bound taken (a day): the server and the driver count it in milliseconds
    // in a 32-bit number.
    static constexpr int kMaxTimeoutSeconds = 86400;
};

// PATH "" or "." -> SQLite "<folder>/<Catalog>.sqlite"; "postgresql://host[:port]" ->
// database <catalog in lower case>. The servers may be several, "postgresql://h1[:p1],h2[:p2]"
// (an IPv6 address in brackets), and "?target_session_attrs=..." says which of them to take;
// several without it take the one that takes writes ("read-write"). The options taken
// after "?" (joined by "&"): target_session_attrs, sslmode, sslrootcert (percent-encoded as
// libpq reads it) and channel_binding. Anything else (another option or a value libpq does
// not take among them): nullopt and `error` says why, naming the setting.
std::optional<Target> target_from_path(const QString& path, const QString& catalog,
                                       const QString& folder, QString* error);

// The servers of a PostgreSQL path's host part ("h1[:p1],h2[:p2]", "[::1]:5433", ":5433",
// "/socket/folder", or empty for the local socket), in order; nullopt and `error` (naming
// `path`) when one cannot be read.
std::optional<std::vector<PgServer>> pg_servers_from(const QString& hosts, const QString& path, QString* error);

// The TLS keys of a PostgreSQL target as libpq takes them, in the order set.
std::vector<std::pair<QByteArray, QByteArray>> pg_tls_options(const Target& t);

// Every server of a PostgreSQL target, the first (pg_host, pg_port) first.
std::vector<PgServer> servers_of(const Target& t);
// A server as the operator finds it in the setting: "192.168.1.10:5432" (the default port
// written out), "the local socket" (with its port when one is given), or the socket folder.
QString server_address(const PgServer& s);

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
    QVariant to_variant(Backend b) const;
private:
    QVariant v_;
    bool null_ = false;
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
// whose answer nobody waits for is sent ahead with the others (Connection::exec): its
// answer is waited for when this number is first read, else with the transaction's next
// statement that is waited for, at the latest its COMMIT.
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

// One connection to a database, kept for the life of the program: after a loss (a server
// restarted, a connection closed) it opens itself again in place at its next statement,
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
    // Counts the statements this connection sent that make or drop a stored table or take a
    // column away (CREATE TABLE, DROP, ALTER ... DROP or RENAME): what a reader of the catalog
    // kept may be out of date once it changes.
    quint64 schema_changes() const { return schema_changes_; }
    // Counts the statements this connection sent that write the stored table (a statement
    // whose table is not told, as ALTER, counts for every table): what a reader kept of the
    // table may be out of date once it changes.
    quint64 writes_to(const QString& table) const;
    // Whether the save that stored `mark` is stored (a save whose COMMIT went unanswered,
    // see Transaction), on the server that takes writes and, where the server keeps a
    // synchronous standby, on that standby too; nullopt when the server cannot tell yet (the
    // save still under way, a standby that does not confirm) or on SQLite.
    std::optional<bool> save_stored(qint64 mark);
    // PostgreSQL: the server this connection is connected to (none when not connected).
    std::optional<PgServer> server_in_use() const;

    Rows query(const QString& sql, const Params& params = {}) const;
    // The rows of a query one at a time, as they are read (a report of a year's rows is
    // never held twice); `each` may keep the row (move it) and returning false stops the
    // reading.
    void each_row(const QString& sql, const Params& params, const std::function<bool(Row&)>& each) const;
    std::optional<Row> first(const QString& sql, const Params& params = {}) const;
    // Several reads whose answers are waited for together (on a server, one round trip):
    // the rows of each, in the order given.
    std::vector<Rows> query_together(const std::vector<std::pair<QString, Params>>& reads) const;
    // First column of the first row; invalid QVariant when no row.
    QVariant scalar(const QString& sql, const Params& params = {}) const;
    // Runs a statement; returns the number of rows it changed. Within a transaction on a
    // server it is sent without waiting for its answer (see Changed): a failure of it is
    // told by the transaction's next statement that waits, at the latest by its commit.
    Changed exec(const QString& sql, const Params& params = {});
    // Waits for the answers of the statements sent ahead within the transaction under way:
    // the first of them that failed is thrown here.
    void settle() const { settle_ahead(); }
    // A read whose answer is not waited for at once: within a transaction on a server it is
    // sent with the others and its rows go to `each` when the transaction's next statement
    // that waits (or settle()) is answered; elsewhere it is read here and now.
    void read_ahead(const QString& sql, const Params& params, std::function<void(Row&&)> each) const;
    // Runs one statement once per parameter set (many rows of one table). Returns the
    // number of rows changed in all.
    qint64 exec_many(const QString& sql, const std::vector<Params>& param_sets);
    // Runs an INSERT and returns the key the database assigned to `key_column`.
    qint64 insert(const QString& sql, const Params& params, const QString& key_column);
    // Inserts one row from column/value pairs; returns the assigned key when
    // `key_column` is given, else 0.
    qint64 insert_row(const QString& table, const std::vector<std::pair<QString, Param>>& values,
                      const QString& key_column = QString());
    // Inserts many rows of the same columns, many rows a statement; each row holds one
    // value per column, its texts checked against their columns' lengths first (a report's
    // scratch table keeps texts of any length).
    void insert_rows(const QString& table, const QStringList& columns, const std::vector<Params>& rows);

    bool table_exists(const QString& table) const;
    // Catalog probes (they never fail a statement, so an open transaction is safe);
    // `table` must be an identifier (else Error). A missing table has no columns.
    bool column_exists(const QString& table, const QString& column) const;
    QStringList columns_of(const QString& table) const;

    // Transaction depth (nested Transaction objects join the outer one).
    int transaction_depth() const { return tx_depth_; }
    // Names the transaction under way (0 when none): what a save read within it may be
    // kept for the rest of it.
    quint64 transaction_serial() const { return tx_depth_ > 0 ? tx_serial_ : 0; }
    // How many times this connection has waited for its server's answer since it was opened
    // (a statement, or a batch of statements sent together): a save's round trips. 0 on SQLite.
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

    // What this connection keeps of what it read (see db_cache.h).
    Cache& cache() const { return *cache_; }

private:
    friend class Transaction;
    friend class Cache;
    // The tables the database told of as changed since the last look ("*": any, or what
    // changed cannot be told), taken without waiting: on PostgreSQL the notifications that
    // already arrived, on SQLite a moved data_version.
    QStringList changes_told() const;
    friend class Changed;
    enum class Writes { Nothing, Scratch, Stored };
    // Runs one statement and waits for its answer within the bound: its rows go to `each`
    // (when given) as they are read; returns the rows it changed. A failure throws the
    // Error it amounts to.
    qint64 run(const QString& sql, const Params& params, const std::function<bool(Row&&)>* each) const;
    // Within a transaction on a server: sends a statement without waiting for its answer.
    Changed send_ahead(const QString& sql, const Params& params);
    // Waits for the answers of everything sent ahead.
    void settle_ahead() const;
    // Notes what a statement about to run does: a TEMPORARY table it makes, a stored table
    // it writes within a transaction, a scratch table it writes or reads.
    void note(const QString& sql) const;
    void note_scratch_write(const QString& sql) const;
    // A read of a scratch table whose rows went with a session lost under the program fails
    // as the loss did, until the table is emptied again: a report gathered before the loss
    // is never printed or exported empty after it.
    void refuse_gone_scratch_rows(const QString& sql) const;
    // What precedes every statement sent: the test seam is told, and note().
    void about_to_run(const QString& sql) const;
    // The Error a driver's failure amounts to, told for what `sql` was doing.
    Error failure(const detail::DriverError& e, const QString& sql) const;
    Writes writes_of(const QString& sql) const;
    // On a server: a statement that writes a stored table outside a transaction (it commits
    // alone, and its answer is what tells it was stored).
    bool pg_commits_alone(const QString& sql) const;
    // What became of the work when `sql` failed for `cause`.
    QString outcome_of(const QString& sql, Error::Cause cause) const;
    // The failure of a statement whose transaction's connection has gone.
    Error lost_in_transaction(const QString& sql) const;
    // A database open for reading only refuses `sql` when it writes a stored table.
    void refuse_if_read_only(const QString& sql) const;
    // Opens the connection again before `sql` when it has gone (never within a transaction).
    void ensure_open(const QString& sql);
    void open_now();
    // After a COMMIT whose answer never came: whether the save that stored `mark` is stored
    // after all (asked over a fresh connection, until `deadline`); nullopt when it cannot be
    // told.
    std::optional<bool> committed_after_all(qint64 mark, std::chrono::steady_clock::time_point deadline) const;
    // Within a transaction that stores, on a server: its mark (see Transaction), or the
    // question whether the database keeps save marks (asked once), sent ahead.
    void mark_the_save() const;
    void send_mark() const;
    // Before COMMIT: the answers of everything sent ahead, and the mark when it could not go
    // before. Returns the mark the transaction stores (0: none).
    qint64 settle_before_commit();
    void open_sqlite(bool create_if_missing);
    void open_postgresql(bool create_if_missing);
    void listen(std::chrono::steady_clock::time_point deadline);
    Error unreachable(const detail::DriverError& e) const;
    // What servers_passed_over() says of an opening that passed over `passed_over`.
    QString told_passed_over(const QStringList& passed_over) const;
    QString name_;
    Target target_;
    bool create_if_missing_ = true;
    bool registered_ = false;       // the driver's connection exists (it may have gone)
    quint64 generation_ = 0;
    mutable quint64 schema_changes_ = 0;
    mutable QHash<QString, quint64> stored_writes_;   // by table (lower case); "" for any
    std::function<void(Connection&)> on_open_;
    // Where the wait of the statement under way ends (its run and the reading of its rows).
    mutable std::chrono::steady_clock::time_point deadline_;
    // The session with the database: one of the two.
    std::unique_ptr<detail::SqliteSession> lite_;
    std::unique_ptr<detail::PgSession> pg_;
    std::optional<Error> read_only_;
    QString passed_over_;
    // This connection's TEMPORARY tables (lower case): writes to them are no document's.
    mutable QSet<QString> scratch_tables_;
    // The scratch tables this session wrote, and those whose rows went with a lost one.
    mutable QSet<QString> scratch_written_;
    mutable QSet<QString> scratch_gone_;
    int tx_depth_ = 0;
    quint64 tx_serial_ = 0;
    bool tx_failed_ = false;
    bool numbers_locked_ = false;   // this transaction holds the number-taking lock
    mutable bool tx_stores_ = false;  // this transaction took numbers or wrote a stored table
    SavedDocument tx_document_;       // what this transaction stores, as its save tells it
    // PostgreSQL: the mark this transaction stores with its rows when it stores.
    qint64 tx_mark_ = 0;
    // Whether the database keeps save marks (unknown until asked; a database of an earlier
    // version gains the table with the base schema) and whether this transaction asked.
    mutable std::shared_ptr<std::optional<bool>> marks_kept_ = std::make_shared<std::optional<bool>>();
    mutable bool tx_marks_asked_ = false;
    mutable bool tx_mark_sent_ = false;
    // The transaction commits in one wait (Transaction::commit_in_one_wait).
    bool tx_one_wait_ = false;
    // The mark of this connection's last save whose COMMIT the server confirmed: no one
    // asks about it again, and the next save removes it.
    qint64 confirmed_mark_ = 0;
    // The last statement was answered by the server without the word that its standby
    // holds what it committed (see detail::PgSession::take_unreplicated).
    mutable bool unreplicated_ = false;
    // SQLite: the data_version last looked at (-1: none since the connection opened).
    mutable qint64 data_version_ = -1;
    // SQLite read as unchanging (immutable): the file's size, time and log when it was
    // opened (empty otherwise).
    QString immutable_stamp_;
    static QString file_stamp(const QString& file);
    bool reopen_if_file_changed();
    std::unique_ptr<Cache> cache_ = std::make_unique<Cache>(*this);
};

// The advisory lock key of number-taking on PostgreSQL ("YBNUMBER" in ASCII): any fixed
// 64-bit value that nothing else on the server uses. The journal totals' triggers take it
// too (see engine/platform/schema_journal_totals.h).
inline constexpr qint64 kNumberTakingLock = 0x59424E554D424552LL;

// A scoped, all-or-nothing transaction. On SQLite it begins IMMEDIATE (one writer at a
// time). On PostgreSQL a transaction that takes numbers (a lock key: bill numbers taken
// as "largest plus one", voucher ids) holds the one transaction-scoped advisory lock of
// number-taking from its first key to its end, so numbers are never issued twice and
// two saves that take their numbers in different orders cannot deadlock: the keys name
// what is taken, and all of them share that lock. Keys given to the constructor are held
// before it returns. On a server every other copy's save waits while the lock is held:
// a save that reads what it needs first and then takes the lock (lock(), sent with the
// statement that reads the largest number) holds it for the fewest round trips. Within
// the transaction the statements whose answers are not waited for go to the server
// together (Connection::exec). Without commit() it rolls back. A Transaction made inside
// another joins it (and takes the lock when the outer one has not).
class Transaction {
public:
    explicit Transaction(Connection& c, std::initializer_list<QString> lock_keys = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // The transaction saves a document (one that reads what it needs before it takes its
    // number or writes): a failure at any of its statements, those reads included, says
    // the document was not saved.
    void stores();
    // Serialises against every other transaction that takes numbers (`key` names the
    // table the number comes from). On a server the lock is asked for with the
    // transaction's next statement that waits for its answer, and held from then on.
    void lock(const QString& key);
    // What the save stores, once its number and revision are known: told when a COMMIT goes
    // unanswered, so the screen can settle the save when the server tells its outcome.
    void describe(const SavedDocument& document);
    // Commits, or throws what became of the work. A transaction the server has undone (a
    // statement of it failed, even one whose failure the caller passed over; a read whose
    // reader stopped early, whose rest the server cancels) fails here and stores nothing,
    // as does a COMMIT the server answers "ROLLBACK". On a server a transaction that stores
    // stores its save mark (kSaveMarks) with its first stored statement; a COMMIT left
    // unanswered is asked about by that mark, and one the server answers while its
    // synchronous standby has not confirmed it is told unconfirmed (Error::unconfirmed)
    // rather than saved.
    void commit();
    // For work that is no document (a session's own tables, the start's repairs) or a
    // bill's line: on a server its COMMIT goes with the statements sent ahead, the whole
    // transaction in one wait. A failure of any of them undoes it all, and a COMMIT left
    // unanswered (a wait given up on the batch is COMMIT's) is asked about by the mark, as
    // commit() does; a described document whose mark cannot go yet (whether the database
    // keeps marks still asked) waits for the answer first.
    void commit_in_one_wait();
    void rollback();
private:
    Connection& c_;
    bool outer_ = false;
    bool done_ = false;
    quint64 generation_ = 0;
};

// Test seam: called with each statement's text just before a connection sends it (BEGIN,
// COMMIT and ROLLBACK included), so a suite can make the database fail at a chosen point.
// Empty (the default) in the program.
void set_statement_hook(std::function<void(const QString& sql)> hook);

// Test seam: called with each host name of a server, on the thread that looks up its
// addresses, just before it does (a suite makes the lookup slow, as a name server out of
// reach does). Empty (the default) in the program.
void set_name_lookup_hook(std::function<void(const QString& host)> hook);

// Test seam: how the layer asks whether this process may write a file or folder: 0 when
// it may, else the file system's answer (EROFS, EACCES, EPERM). Empty (the default): the
// file system is asked.
void set_write_probe(std::function<int(const QString& path)> probe);

// A statement hook that throws LostCommit at a "COMMIT" stands for a COMMIT whose answer
// never came and whose server could not be asked (on either backend): the transaction is
// committed (or, `carried_out` false, rolled back) and the save fails as unconfirmed under
// `mark`. The hook is asked again for the COMMIT it lets through.
struct LostCommit {
    bool carried_out = true;
    qint64 mark = 1;
};

// The table of save marks: a save on a server stores with its rows a mark of its own, a
// number no other save has (the second it was made above random bits; the key refuses a
// second), so that a save whose COMMIT went unanswered is found stored or not by what it
// wrote, never by its transaction's number (which a standby promoted after the server went
// hands out again). A save removes the mark of the same connection's save before it, once
// that one was confirmed, and every mark older than a day: the table holds a day's marks.
inline constexpr char kSaveMarks[] = "save_marks";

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
