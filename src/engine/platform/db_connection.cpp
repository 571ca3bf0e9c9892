// A connection's life: its opening (the SQLite file, read-only where it cannot be written;
// the PostgreSQL server, the database created when missing, LISTEN on the tables' change
// notifications), its closing, its reconnection after a loss or on another database, and
// the tables notified as changed since the last look (see db_cache.h). The bounds every wait
// of the layer keeps are here too.
#include "engine/platform/db.h"
#include "engine/platform/files.h"
#include "engine/platform/db_session.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSocketNotifier>
#include <QUrl>
#include <algorithm>

namespace db {

namespace detail {

int grace_seconds(int bound) { return std::clamp(bound / 10, 1, 2); }
int bound_seconds(const Target& t) { return std::max(1, t.timeout_seconds); }
Clock::time_point wait_deadline(const Target& t)
{
    return Clock::now() + std::chrono::seconds(bound_seconds(t) + grace_seconds(bound_seconds(t)));
}

void Session::send_transaction(const std::vector<Sent>& statements, std::function<void()>)
{
    // The connection sends a transaction of its own without waiting only where answers come
    // later (a server's CommitStatus); elsewhere it runs it here and now.
    throw DriverFailure{DriverError{QString(), "This session sends nothing ahead of its answers", false, false},
                        statements.empty() ? QString() : statements.front().sql};
}

const std::optional<DriverError>& Session::failed_transaction() const
{
    static const std::optional<DriverError> none;
    return none;
}

qint64 lock_wait_ms(int timeout_seconds)
{
    // A little below the statement's bound, so that such a wait is told as what it is and
    // not as a server that did not answer.
    const qint64 ms = qint64(std::max(1, timeout_seconds)) * 1000;
    return std::max<qint64>(1, ms - std::min<qint64>(ms / 10, 500));
}

}

using detail::native;
using detail::cannot_write;
using detail::read_only_help;
using detail::sqlite_read_only_paths;
using detail::session_options;

Connection::Connection(const QString& name, const Target& target, bool create_if_missing)
    : name_(name), target_(target), create_if_missing_(create_if_missing)
{
    open_now();
}

void Connection::open_now()
{
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
    read_only_.reset();
    scratch_.session_opened();
    immutable_stamp_.clear();
    listen_again_ = false;
    try {
        if (target_.backend == Backend::SQLite) open_sqlite(create_if_missing_);
        else open_postgresql(create_if_missing_);
    } catch (...) {
        close();
        throw;
    }
    registered_ = true;
    ++generation_;
    if (on_open_) {
        try {
            on_open_(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close()
{
    commits_notifier_.reset();
    commits_notifier_socket_ = -1;
    if (session_) earlier_round_trips_ += session_->round_trips();
    session_.reset();  // the statements go before their database
    // Once the application has gone, so has the drivers' registry (the end of the program).
    if (QCoreApplication::instance() && QSqlDatabase::contains(name_)) {
        {
            QSqlDatabase d = QSqlDatabase::database(name_, false);
            if (d.isOpen()) d.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    registered_ = false;
}

void Connection::reopen()
{
    if (tx_.depth > 0) throw lost_in_transaction(QString());
    // What was sent without waiting is answered on the session it went on.
    settle_commits_ahead();
    close();
    scratch_.forget_rows();
    open_now();
}

void Connection::retarget(const Target& target)
{
    if (tx_.depth > 0) throw lost_in_transaction(QString());
    // Asked about (if need be) on the database it went to, before the connection leaves it.
    settle_commits_ahead();
    close();
    scratch_.forget_rows();
    target_ = target;
    silent_until_.reset();
    // Another database: whether it keeps save marks is asked again.
    marks_.kept = std::make_shared<std::optional<bool>>();
    marks_.batches = std::make_shared<std::optional<bool>>();
    marks_.settled.clear();
    marks_.removing = 0;
    open_now();
}

void Connection::set_on_open(std::function<void(Connection&)> on_open) { on_open_ = std::move(on_open); }

QString Connection::file_stamp(const QString& file)
{
    const QFileInfo f(file);
    return QString("%1/%2/%3").arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch()).arg(QFileInfo::exists(file + "-wal"));
}

bool Connection::reopen_if_file_changed()
{
    if (immutable_stamp_.isEmpty() || tx_.depth > 0 || file_stamp(target_.sqlite_file) == immutable_stamp_) return false;
    close();
    open_now();
    return true;
}

void Connection::ensure_open(const QString& sql)
{
    if (is_open()) {
        // A database read as unchanging that a copy has begun to write.
        reopen_if_file_changed();
        return;
    }
    // The transaction under way went with the connection: none of its statements may run
    // on a new one, where each would be stored on its own.
    if (tx_.depth > 0 || sql == "COMMIT" || sql == "ROLLBACK") throw lost_in_transaction(sql);
    // What the lost session wrote to its scratch tables went with it.
    scratch_.session_lost();
    try {
        close();
        open_now();
    } catch (const Error& e) {
        throw e.with_outcome(outcome_of(sql, e.cause()));
    }
    // A transaction sent ahead on the lost session is asked about before anything goes on
    // this one.
    if (!commits_ahead_.empty()) give_commit_answers(true);
}

void Connection::open_sqlite(bool create_if_missing)
{
    const QString& file = target_.sqlite_file;
    const bool exists = QFileInfo::exists(file);
    if (!create_if_missing && !exists)
        throw Error(QString("Cannot open database \"%1\": the file does not exist.").arg(file));
    // A new database is made for the program's account alone (SQLite would make it 0644);
    // SQLite gives its -wal, -shm and journal files the mode of the database file. Where
    // it cannot be made, SQLite's own open says why.
    if (!exists) files::create_new(file, nullptr);
    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name_);
    if (exists && !sqlite_read_only_paths(file).isEmpty()) {
        read_only_ = Error(Error::Cause::ReadOnly, cannot_write(file), "it is open for reading only, and nothing can be saved",
                           read_only_help(file), QString());
        if (QFileInfo::exists(file + "-wal")) {
            // Read only (mode=ro): a copy that writes the database has its log, which is read
            // through the -shm file, so every change it commits is seen here.
            d.setDatabaseName(file);
            d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY");
        } else {
            // All of the database is in the file and no copy writes it now: read as unchanging
            // (immutable), since SQLite could otherwise not read it without making -wal and
            // -shm files (which would take the file's read-only mode and stand in the way of
            // writing it once it is writable again, or cannot be made in a read-only folder).
            // The file is watched: once it changes or a writer's log appears, the connection
            // opens again, read only through the log (see reopen_if_file_changed).
            d.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + "?immutable=1");
            d.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
            immutable_stamp_ = file_stamp(file);
        }
    } else {
        d.setDatabaseName(file);
        d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    }
    if (!d.open()) {
        const QSqlError why = d.lastError();
        QString text = why.databaseText().trimmed();
        if (text.isEmpty()) text = why.driverText().trimmed();
        const Error e = failure(DriverError{why.nativeErrorCode(), text, false, false}, QString());
        throw e.cause() == Error::Cause::Failed
            ? Error(Error::Cause::Failed, QString("The database \"%1\" could not be opened").arg(native(file)), QString(),
                    e.detail(), QString())
            : e.with_outcome("the database could not be opened");
    }
    QSqlQuery q(d);
    if (!read_only_) {
        q.exec("PRAGMA journal_mode=WAL");
        q.exec("PRAGMA synchronous=NORMAL");
    }
    q.exec("PRAGMA case_sensitive_like=OFF");
    // The connection is kept for the whole session: a page cache that holds the pages an
    // account's ledger touches (its rows lie scattered over the journal), so a second look
    // at them costs no disk read. The file is not mapped into memory: a map holds every
    // page read through it in the program's memory (a year's prints and exports touch a
    // quarter of a gigabyte of it) and, measured over a year of a million postings, read
    // the ledgers, their previews and their exports no faster than the page cache does.
    q.exec("PRAGMA cache_size=-65536");
    q.exec("PRAGMA mmap_size=0");
    // A statement inside a transaction that may fail half-way keeps a statement journal
    // to undo itself alone: kept in memory it costs a few microseconds, in a temporary
    // file a hundred.
    q.exec("PRAGMA temp_store=MEMORY");
    session_ = std::make_unique<detail::SqliteSession>(name_);
}

namespace detail {
PgSession::Options session_options(const Target& t, const QString& dbname)
{
    detail::PgSession::Options o;
    o.dbname = dbname;
    o.user = t.pg_user;
    o.password = t.pg_password;
    o.timeout_seconds = t.timeout_seconds;
    return o;
}
}

void Connection::open_postgresql(bool create_if_missing)
{
    const Clock::time_point deadline = within_silence(wait_deadline(target_));
    // A password given for the sign-in (the backup tool's server login) is not kept.
    const auto forget_password = qScopeGuard([&] { target_.pg_password.clear(); });
    passed_over_.clear();
    const auto connect = [&] {
        auto pg = std::make_unique<detail::PgSession>(target_, session_options(target_, target_.pg_database), deadline);
        passed_over_ = told_passed_over(pg->passed_over(), pg->server());
        session_ = std::move(pg);
        silent_until_.reset();
        listen();
    };
    try {
        connect();
        return;
    } catch (const DriverFailure& f) {
        if (f.error.timed_out)
            note_silence(Clock::now() + std::chrono::seconds(5 - grace_seconds(bound_seconds(target_))) -
                         std::chrono::milliseconds(500));
        if (f.error.timed_out || !create_if_missing || !f.error.text.contains("does not exist")) throw unreachable(f.error);
    }
    // The database is new: create it on the server, then connect again.
    try {
        detail::PgSession admin(target_, session_options(target_, "postgres"), deadline);
        try {
            admin.run("CREATE DATABASE " + checked_identifier(target_.pg_database), {}, nullptr, deadline);
        } catch (const DriverFailure& f) {
            if (f.error.lost || f.error.timed_out) throw;
            // The program's own line says what stands in the way, the server's words beneath.
            const QString what =
                f.error.code == "42501"
                    ? QString("The database \"%1\" is not on the server, and this account may not create it: its role "
                              "yardbooks needs CREATEDB (see \"Setting up the server\" in README.md)")
                          .arg(target_.pg_database)
                    : QString("The database \"%1\" could not be created on the server").arg(target_.pg_database);
            throw Error(Error::Cause::Failed, what, "the database could not be opened", f.error.text, QString());
        }
    } catch (const DriverFailure& f) {
        throw unreachable(f.error);
    }
    try {
        connect();
    } catch (const DriverFailure& f) {
        throw unreachable(f.error);
    }
}

void Connection::listen()
{
    // The tables' change notifications reach this session (see Cache) from before anything
    // it reads: its LISTEN goes with its first statement, in that statement's wait.
    session_->listen_with_first_batch(kChangesChannel);
}

bool Connection::listening() const
{
    return session_ && !listen_again_ && session_->listening();
}

std::optional<PgServer> Connection::server_in_use() const
{
    return session_ ? session_->server_in_use() : std::nullopt;
}

Connection::~Connection() { close(); }

QSqlDatabase Connection::qdb() const { return session_ ? session_->qdb() : QSqlDatabase(); }

bool Connection::is_open() const
{
    return registered_ && session_ && session_->ok();
}

quint64 Connection::round_trips() const { return earlier_round_trips_ + (session_ ? session_->round_trips() : 0); }

QStringList Connection::changes_told() const
{
    if (!is_open()) return {"*"};
    if (!immutable_stamp_.isEmpty() && file_stamp(target_.sqlite_file) != immutable_stamp_) return {"*"};
    const QStringList notified = session_->changes_told();
    // The look read the socket: answers of transactions sent ahead that came with it are
    // given now, not left for the next wait.
    if (!commits_ahead_.empty()) take_commits_answered();
    return notified;
}

qint64 Connection::server_pid() const { return session_ ? session_->backend_pid() : 0; }

}
