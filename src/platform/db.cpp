#include "platform/db.h"
#include "platform/db_text_lengths.h"
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QThread>
#include <libpq-fe.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace db {

namespace {
QString compose(Error::Cause cause, const QString& what, const QString& outcome, const QString& detail)
{
    if (cause == Error::Cause::Refused) return what;
    QString text = what + (outcome.isEmpty() ? QString(".") : ": " + outcome + ".");
    if (!detail.isEmpty()) text += "\n" + detail;
    return text;
}
}

Error::Error(Cause cause, const QString& what, const QString& outcome, const QString& detail, const QString& statement)
    : std::runtime_error(compose(cause, what, outcome, detail).toStdString()), cause_(cause), what_(what),
      detail_(detail), statement_(statement), text_(compose(cause, what, outcome, detail))
{
}

Error Error::with_outcome(const QString& outcome) const
{
    if (cause_ == Cause::Refused) return *this;
    return Error(cause_, what_, outcome, detail_, statement_);
}

std::optional<Target> target_from_path(const QString& path, const QString& catalog,
                                       const QString& folder, QString* error)
{
    Target t;
    const QString p = path.trimmed();
    if (p.isEmpty() || p == ".") {
        t.backend = Backend::SQLite;
        t.sqlite_file = folder + "/" + catalog + ".sqlite";
        return t;
    }
    static const QString prefix = "postgresql://";
    if (p.startsWith(prefix, Qt::CaseInsensitive)) {
        QString rest = p.mid(prefix.size());
        if (rest.endsWith('/')) rest.chop(1);
        t.backend = Backend::PostgreSQL;
        t.pg_database = catalog.toLower();
        if (rest.startsWith('/')) {  // a socket folder
            t.pg_host = rest;
            return t;
        }
        const int colon = rest.lastIndexOf(':');
        if (colon >= 0) {
            bool ok = false;
            t.pg_port = rest.mid(colon + 1).toInt(&ok);
            if (!ok || t.pg_port <= 0 || t.pg_port > 65535) {
                if (error) *error = QString("The setting PATH of section DATABASE in cnI.ini has an invalid port: \"%1\"").arg(p);
                return std::nullopt;
            }
            rest = rest.left(colon);
        }
        static const QRegularExpression host_re("^[A-Za-z0-9._\\-]*$");
        if (!host_re.match(rest).hasMatch()) {
            if (error) *error = QString("The setting PATH of section DATABASE in cnI.ini has an invalid host: \"%1\"").arg(p);
            return std::nullopt;
        }
        t.pg_host = rest;
        return t;
    }
    if (error)
        *error = QString("The setting PATH of section DATABASE in cnI.ini must be empty, \".\" or "
                         "\"postgresql://host[:port]\"; it is \"%1\".").arg(p);
    return std::nullopt;
}

QVariant Param::to_variant(Backend b) const
{
    if (null_ || !v_.isValid()) return QVariant();
    if (b == Backend::SQLite) {
        if (v_.typeId() == QMetaType::QDate) return v_.toDate().toString("yyyy-MM-dd");
        if (v_.typeId() == QMetaType::QDateTime) return v_.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    }
    return v_;
}

const std::vector<QString>& Row::names() const
{
    static const std::vector<QString> none;
    return names_ ? *names_ : none;
}

int Row::index_of(const QString& column) const
{
    const std::vector<QString>& names = this->names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(column, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QVariant Row::value(const QString& column) const
{
    const int i = index_of(column);
    if (i < 0) throw Error(QString("Item cannot be found in the collection: no column \"%1\"").arg(column));
    return values_[size_t(i)];
}

bool Row::is_null(const QString& column) const { return value(column).isNull(); }
QString Row::text(const QString& column) const { const QVariant v = value(column); return v.isNull() ? QString() : v.toString(); }

qint64 Row::i64(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    return qint64(std::llround(v.toDouble()));
}

double Row::dbl(const QString& column) const { const QVariant v = value(column); return v.isNull() ? 0.0 : v.toDouble(); }
Money Row::money(const QString& column) const { return Money::from_db(value(column)); }
QDate Row::date(const QString& column) const { return to_date(value(column)); }

QDateTime Row::date_time(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    QDateTime dt = QDateTime::fromString(v.toString(), "yyyy-MM-dd HH:mm:ss");
    if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid()) { QDate d = to_date(v); if (d.isValid()) dt = d.startOfDay(); }
    return dt;
}

QDate to_date(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // The stored form "yyyy-MM-dd" (and "dd-MM-yyyy") read directly: a report of a year's
    // rows reads a date a row.
    const auto digits = [&s](int at, int n) {
        int x = 0;
        for (int i = at; i < at + n; ++i) {
            const QChar ch = s.at(i);
            if (ch < u'0' || ch > u'9') return -1;
            x = x * 10 + (ch.unicode() - u'0');
        }
        return x;
    };
    if (s.size() >= 10) {
        if (s.at(4) == u'-' && s.at(7) == u'-') {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
        }
        if (s.at(2) == u'-' && s.at(5) == u'-') {
            const int d = digits(0, 2), m = digits(3, 2), y = digits(6, 4);
            if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
        }
    }
    QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
    if (!d.isValid()) d = QDate::fromString(s.left(10), "dd-MM-yyyy");
    return d;
}

namespace {
std::function<void(const QString&)>& statement_hook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void before_statement(const QString& sql)
{
    if (const auto& hook = statement_hook()) hook(sql);
}

// Whether this process may write `path`, as the file system decides for its effective
// user: a read-only mount or an immutable file counts even for the administrator.
bool can_write(const QString& path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// What stands in the way of writing an SQLite database: the file, its -wal and -shm files
// (SQLite makes them with the file's own mode, so a file once read-only leaves them so)
// and, while one of them is still to be made, its folder.
QStringList sqlite_read_only_paths(const QString& file)
{
    QStringList out;
    bool to_make = false;
    for (const QString& p : {file, file + "-wal", file + "-shm"}) {
        if (!QFileInfo::exists(p)) to_make = true;
        else if (!can_write(p)) out << p;
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (to_make && !can_write(folder)) out << folder;
    return out;
}

QString cannot_write(const QString& file) { return QString("The database \"%1\" cannot be written").arg(native(file)); }

QString read_only_help(const QString& file)
{
    QStringList names;
    for (const QString& p : sqlite_read_only_paths(file)) names << "\"" + native(p) + "\"";
    if (names.isEmpty()) return "Make the file and its folder writable, then start the program again.";
    return "Read-only: " + names.join(", ") + ". Make " + (names.size() == 1 ? "it" : "them") +
           " writable, then start the program again.";
}

// SQLite tells a full disk as such only where it runs out itself; where the file system
// refuses a write (a new -wal or -shm file at the start, a page of the log) it says "disk
// I/O error". Then the free space tells whether the disk is full.
bool disk_nearly_full(const QString& file)
{
    const QStorageInfo disk(QFileInfo(file).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < 1024 * 1024;
}

PGconn* pg_handle(const QSqlDatabase& d)
{
    const QSqlDriver* driver = d.driver();
    if (!driver) return nullptr;
    const QVariant h = driver->handle();
    // Qt names the type by libpq's struct tag ("pg_conn*") or its typedef.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

// Bounds a wait on the server from this side. The server's statement timeout ends a slow
// statement, and TCP keepalives and the user timeout notice a machine or a network that has
// gone, but a server whose processes have stopped still has its operating system answer
// for it: the driver would wait on the socket for as long as they stay stopped. A wait
// armed here that passes its deadline has its socket shut, which ends it; the driver then
// reports the connection lost, and the next use of the database connects afresh.
class ServerWatch {
public:
    // Made once and never destroyed: its thread may still wait when the program ends.
    static ServerWatch& get()
    {
        static ServerWatch* watch = new ServerWatch;
        return *watch;
    }
    // The watch keeps a descriptor of its own for the socket: the driver may close its
    // own within the wait, and the number may then be another socket's before the
    // deadline. Shutting the copy ends the same socket.
    quint64 arm(int fd, std::chrono::milliseconds bound)
    {
        std::lock_guard lock(m_);
        if (!started_) {
            std::thread([this] { watch(); }).detach();
            started_ = true;
        }
        ++ticket_;
        release();
        fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        fired_ = false;
        deadline_ = std::chrono::steady_clock::now() + bound;
        cv_.notify_one();
        return ticket_;
    }
    // True when the wait passed its deadline and was cut.
    bool disarm(quint64 ticket)
    {
        std::lock_guard lock(m_);
        if (ticket != ticket_) return false;
        release();
        return fired_;
    }
private:
    void release()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void watch()
    {
        std::unique_lock lock(m_);
        for (;;) {
            if (fd_ < 0) {
                cv_.wait(lock);
                continue;
            }
            const quint64 ticket = ticket_;
            if (cv_.wait_until(lock, deadline_, [&] { return fd_ < 0 || ticket_ != ticket; })) continue;
            ::shutdown(fd_, SHUT_RDWR);
            fired_ = true;
            release();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false;
    quint64 ticket_ = 0;
    int fd_ = -1;
    bool fired_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

// One wait on the PostgreSQL server, bounded by the server's own timeout and a grace after
// it, so a server that answers reports its own timeout first.
class ServerWait {
public:
    ServerWait(const QSqlDatabase& d, const Target& t)
    {
        if (t.backend != Backend::PostgreSQL) return;
        PGconn* pc = pg_handle(d);
        const int fd = pc ? PQsocket(pc) : -1;
        if (fd < 0) return;
        const int seconds = std::max(1, t.timeout_seconds);
        ticket_ = ServerWatch::get().arm(fd, std::chrono::seconds(seconds + std::clamp(seconds / 10, 1, 5)));
    }
    ~ServerWait() { finish(); }
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;
    bool finish()
    {
        if (ticket_) {
            cut_ = ServerWatch::get().disarm(ticket_);
            ticket_ = 0;
        }
        return cut_;
    }
private:
    quint64 ticket_ = 0;
    bool cut_ = false;
};

// libpq options: the wait to connect, and TCP keepalives and a user timeout so a server
// machine switched off or a cable pulled ends a wait within the bound. The server is given
// the same for its side of the session (its "options" at the start of the session): a copy
// whose machine went off or whose cable was pulled in the middle of a save would otherwise
// leave its session open in its transaction, holding the number-taking lock that every
// other copy's save waits on, until the server's system gives up on it hours later. Both
// ends ignore them on a local socket, where neither can happen.
QString pg_connect_options(int timeout_seconds)
{
    const int t = std::max(1, timeout_seconds);
    const int idle = std::max(1, t / 3), interval = std::max(1, t / 9), count = 3;
    const qint64 user_timeout_ms = qint64(t) * 1000;
    return QString("connect_timeout=10;keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                   "keepalives_count=%3;tcp_user_timeout=%4;"
                   "options='-c tcp_keepalives_idle=%1 -c tcp_keepalives_interval=%2 "
                   "-c tcp_keepalives_count=%3 -c tcp_user_timeout=%4'")
        .arg(idle).arg(interval).arg(count).arg(user_timeout_ms);
}

void configure_pg(QSqlDatabase& d, const Target& t, const QString& dbname)
{
    d.setDatabaseName(dbname);
    if (!t.pg_host.isEmpty()) d.setHostName(t.pg_host);
    if (t.pg_port > 0) d.setPort(t.pg_port);
    d.setConnectOptions(pg_connect_options(t.timeout_seconds));
    d.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

// A session's settings: the server ends a statement that runs past the bound.
void start_pg_session(QSqlDatabase& d, const Target& t)
{
    QSqlQuery q(d);
    q.exec("SET client_min_messages TO WARNING");
    q.exec(QString("SET statement_timeout = %1").arg(qint64(std::max(1, t.timeout_seconds)) * 1000));
}

Error unreachable(const QSqlDatabase& d)
{
    return Error(Error::Cause::ConnectionLost, "The database server could not be reached", QString(),
                 d.lastError().databaseText().trimmed(), QString());
}

// Ends a run of a statement however the reading ends: a statement taken from the cache
// and left running would keep its read snapshot open and hold back the next transaction.
struct StatementUse {
    QSqlQuery& q;
    ~StatementUse() { q.finish(); }
};

std::shared_ptr<const std::vector<QString>> names_of(const QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    auto names = std::make_shared<std::vector<QString>>();
    names->reserve(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) names->push_back(rec.fieldName(i));
    return names;
}

// The rows of a query, `each` told of each as it is read until it answers false.
void read_each(QSqlQuery& q, const std::function<bool(Row&&)>& each)
{
    const std::shared_ptr<const std::vector<QString>> names = names_of(q);
    const int n = int(names->size());
    while (q.next()) {
        std::vector<QVariant> values;
        values.reserve(size_t(n));
        for (int i = 0; i < n; ++i) values.push_back(q.value(i));
        if (!each(Row(names, std::move(values)))) break;
    }
}

Rows read_all(QSqlQuery& q)
{
    Rows rows;
    read_each(q, [&rows](Row&& r) {
        rows.push_back(std::move(r));
        return true;
    });
    return rows;
}
}

// On SQLite a statement is compiled anew by each prepare, and one that writes the journal
// compiles with it the journal totals' triggers and every index's upkeep (a fifth of a
// millisecond): the connection keeps the statements it ran last, by their text, and runs
// them again. The driver resets a statement before each run and re-prepares it after a
// change of the schema. PostgreSQL plans each statement as it comes, as before.
struct Connection::StatementCache {
    static constexpr int kKept = 128;
    std::list<std::pair<QString, QSqlQuery>> recent;  // most recently used first
    QHash<QString, std::list<std::pair<QString, QSqlQuery>>::iterator> by_text;
};

namespace {
// The driver sizes a statement's row from the statement as it was prepared, before SQLite
// prepares it again after a change of the schema: a statement whose columns follow a
// table's ("SELECT *") would then read a row of the wrong width. Such statements are not
// kept.
bool columns_follow_the_schema(const QString& sql)
{
    static const QRegularExpression count_all("count\\s*\\(\\s*\\*\\s*\\)", QRegularExpression::CaseInsensitiveOption);
    return QString(sql).remove(count_all).contains('*');
}
}

QSqlQuery Connection::statement(const QString& sql) const
{
    const auto fresh = [&] {
        QSqlQuery q(qdb());
        q.setForwardOnly(true);
        ServerWait wait(qdb(), target_);
        const bool prepared = q.prepare(sql);
        const bool cut = wait.finish();
        if (!prepared) throw failure(q.lastError(), sql, cut);
        return q;
    };
    if (!statements_) return fresh();
    StatementCache& cache = *statements_;
    if (const auto found = cache.by_text.constFind(sql); found != cache.by_text.constEnd()) {
        cache.recent.splice(cache.recent.begin(), cache.recent, found.value());
        return cache.recent.front().second;
    }
    QSqlQuery q = fresh();
    if (columns_follow_the_schema(sql)) return q;
    cache.recent.emplace_front(sql, q);
    cache.by_text.insert(sql, cache.recent.begin());
    if (cache.recent.size() > size_t(StatementCache::kKept)) {
        cache.by_text.remove(cache.recent.back().first);
        cache.recent.pop_back();
    }
    return q;
}

void Connection::execute(QSqlQuery& q, const QString& sql, bool text) const
{
    ServerWait wait(qdb(), target_);
    const bool ok = text ? q.exec(sql) : q.exec();
    const bool cut = wait.finish();
    if (ok) return;
    const Error e = failure(q.lastError(), sql, cut);
    q.finish();
    throw e;
}

void Connection::about_to_run(const QString& sql) const
{
    before_statement(sql);
    note(sql);
}

void Connection::note(const QString& sql) const
{
    static const QRegularExpression temp_re("^\\s*CREATE\\s+TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?\\s+"
                                            "([A-Za-z_][A-Za-z0-9_]*)",
                                            QRegularExpression::CaseInsensitiveOption);
    if (sql.contains("TEMP", Qt::CaseInsensitive))
        if (const auto m = temp_re.match(sql); m.hasMatch()) scratch_tables_.insert(m.captured(1).toLower());
    if (tx_depth_ > 0 && !tx_stores_ && writes_of(sql) == Writes::Stored) tx_stores_ = true;
}

Connection::Writes Connection::writes_of(const QString& sql) const
{
    static const QRegularExpression reads_re("^\\s*(?:SELECT|WITH|VALUES|PRAGMA|SHOW|EXPLAIN|SET|BEGIN|COMMIT|ROLLBACK|END|"
                                             "SAVEPOINT|RELEASE)\\b",
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression target_re(
        "^\\s*(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM|"
        "TRUNCATE(?:\\s+TABLE)?|CREATE\\s+TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?|"
        "DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?)\\s+([A-Za-z_][A-Za-z0-9_]*)",
        QRegularExpression::CaseInsensitiveOption);
    if (reads_re.match(sql).hasMatch()) return Writes::Nothing;
    const auto m = target_re.match(sql);
    if (m.hasMatch() && scratch_tables_.contains(m.captured(1).toLower())) return Writes::Scratch;
    return Writes::Stored;
}

Error Connection::failure(const QSqlError& e, const QString& sql, bool timed_out) const
{
    using Cause = Error::Cause;
    const bool postgres = !is_sqlite();
    QString driver = e.databaseText().trimmed();
    if (driver.endsWith("()")) driver = driver.chopped(2).trimmed();   // the driver's empty error code
    if (driver.isEmpty()) driver = e.driverText().trimmed();
    const QString code = e.nativeErrorCode();
    const int sqlite_code = postgres ? 0 : code.toInt() & 0xff;   // the primary result code
    const QString& file = target_.sqlite_file;

    Cause cause = Cause::Failed;
    QString what = "The database reported an error";
    QString help;
    const auto lost = [&] {
        if (sql.isEmpty()) return false;   // the opening itself failed
        if (!qdb().isOpen()) return true;
        if (!postgres) return false;
        if (code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03") return true;
        PGconn* pc = pg_handle(qdb());
        return pc && PQstatus(pc) == CONNECTION_BAD;
    };
    if (timed_out || (postgres && code == "57014")) {
        cause = Cause::TimedOut;
        const int seconds = std::max(1, target_.timeout_seconds);
        what = QString("The database server did not answer within %1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s");
    } else if (lost()) {
        cause = Cause::ConnectionLost;
        what = postgres ? "The connection to the database server was lost" : "The connection to the database was lost";
    } else if (postgres ? code == "53100"
                        : sqlite_code == 13 || ((sqlite_code == 10 || sqlite_code == 14) && disk_nearly_full(file))) {
        cause = Cause::DiskFull;
        what = "The disk holding the database is full";
    } else if (postgres ? code == "25006"
                        : sqlite_code == 8 || (sqlite_code == 14 && !sqlite_read_only_paths(file).isEmpty())) {
        cause = Cause::ReadOnly;
        if (postgres) {
            what = QString("The database \"%1\" on the server cannot be written").arg(target_.pg_database);
        } else {
            what = cannot_write(file);
            // Told as at the opening: what stood in the way then still does for this connection.
            help = read_only_ ? read_only_->detail() : read_only_help(file);
        }
    }

    bool document = false;
    if (sql.isEmpty()) {
    } else if (sql.startsWith("BEGIN")) {
        document = true;   // a transaction is begun to write
    } else if (sql == "COMMIT" || sql == "ROLLBACK") {
        document = tx_stores_;
    } else {
        document = writes_of(sql) == Writes::Stored || (tx_depth_ > 0 && tx_stores_);
    }
    // A connection found lost at a read is mostly found so by the first step of a save
    // (the server went away while the operator typed): nothing of it was written yet.
    QString outcome;
    if (document) outcome = kNotSaved;
    else if (cause == Cause::ConnectionLost && !sql.isEmpty()) outcome = "nothing was saved";
    QString detail = help;
    if (!driver.isEmpty()) detail += (detail.isEmpty() ? "" : "\n") + driver;
    return Error(cause, what, outcome, detail, sql);
}

QSqlQuery Connection::run(const QString& sql, const Params& params) const
{
    check_text_lengths(sql, params, backend());
    about_to_run(sql);
    QSqlQuery q = statement(sql);
    for (size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), params[i].to_variant(backend()));
    execute(q, sql);
    return q;
}

Connection::Connection(const QString& name, const Target& target, bool create_if_missing) : name_(name), target_(target)
{
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
    if (target_.backend == Backend::SQLite) open_sqlite(create_if_missing);
    else open_postgresql(create_if_missing);
}

void Connection::open_sqlite(bool create_if_missing)
{
    const QString& file = target_.sqlite_file;
    const bool exists = QFileInfo::exists(file);
    if (!create_if_missing && !exists)
        throw Error(QString("Cannot open database \"%1\": the file does not exist.").arg(file));
    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name_);
    if (exists && !sqlite_read_only_paths(file).isEmpty()) {
        read_only_ = Error(Error::Cause::ReadOnly, cannot_write(file), "it is open for reading only, and nothing can be saved",
                           read_only_help(file), QString());
        if (QFileInfo::exists(file + "-wal")) {
            // Another copy has the database open: its log is read through the -shm file.
            d.setDatabaseName(file);
            d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY");
        } else {
            // All of the database is in the file: read as unchanging, SQLite neither locks it
            // nor makes -wal and -shm files (which would take the file's read-only mode and
            // stand in the way of writing it once it is writable again).
            d.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + "?immutable=1");
            d.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
        }
    } else {
        d.setDatabaseName(file);
        d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    }
    if (!d.open()) {
        const Error e = failure(d.lastError(), QString());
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
    // account's ledger touches (its rows lie scattered over the journal), and the file
    // read through memory mapping, so a second look at them costs no disk read.
    q.exec("PRAGMA cache_size=-65536");
    q.exec("PRAGMA mmap_size=268435456");
    // A statement inside a transaction that may fail half-way keeps a statement journal
    // to undo itself alone: kept in memory it costs a few microseconds, in a temporary
    // file a hundred.
    q.exec("PRAGMA temp_store=MEMORY");
    statements_ = std::make_unique<StatementCache>();
}

void Connection::open_postgresql(bool create_if_missing)
{
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", name_);
        configure_pg(d, target_, target_.pg_database);
        if (d.open()) {
            start_pg_session(d, target_);
            return;
        }
        if (!create_if_missing || !d.lastError().text().contains("does not exist")) throw unreachable(d);
    }
    // The database is new: create it on the server, then connect again.
    {
        const QString admin = name_ + "_admin";
        {
            QSqlDatabase a = QSqlDatabase::addDatabase("QPSQL", admin);
            configure_pg(a, target_, "postgres");
            if (!a.open()) throw unreachable(a);
            QSqlQuery q(a);
            if (!q.exec("CREATE DATABASE " + checked_identifier(target_.pg_database)))
                throw Error(q.lastError().text());
            a.close();
        }
        QSqlDatabase::removeDatabase(admin);
    }
    QSqlDatabase d = QSqlDatabase::database(name_, false);
    configure_pg(d, target_, target_.pg_database);
    if (!d.open()) throw unreachable(d);
    start_pg_session(d, target_);
}

std::optional<bool> Connection::committed_after_all(qint64 xid) const
{
    const QString check = name_ + "_commit_check";
    std::optional<bool> answer;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", check);
        configure_pg(d, target_, target_.pg_database);
        // A server that is restarting takes a moment to take connections again: it is
        // given up to 10 seconds, and no more than the bound.
        const qint64 limit_ms = std::min<qint64>(10000, qint64(std::max(1, target_.timeout_seconds)) * 1000);
        QElapsedTimer waited;
        waited.start();
        while (!d.open() && waited.elapsed() < limit_ms)
            QThread::msleep(ulong(std::clamp<qint64>(limit_ms - waited.elapsed(), 1, 500)));
        if (d.isOpen()) {
            ServerWait wait(d, target_);
            start_pg_session(d, target_);
            QSqlQuery q(d);
            if (q.exec(QString("SELECT txid_status(%1)").arg(xid)) && q.next()) {
                const QString status = q.value(0).toString();
                if (status == "committed") answer = true;
                else if (status == "aborted") answer = false;
            }
            wait.finish();
            q.finish();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(check);
    return answer;
}

Connection::~Connection()
{
    statements_.reset();  // the statements go before their database
    {
        QSqlDatabase d = QSqlDatabase::database(name_, false);
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Connection::qdb() const { return QSqlDatabase::database(name_, false); }
bool Connection::is_open() const { return qdb().isOpen(); }

Rows Connection::query(const QString& sql, const Params& params) const
{
    QSqlQuery q = run(sql, params);
    StatementUse use{q};
    return read_all(q);
}

void Connection::each_row(const QString& sql, const Params& params, const std::function<bool(Row&)>& each) const
{
    QSqlQuery q = run(sql, params);
    StatementUse use{q};
    read_each(q, [&each](Row&& r) { return each(r); });
}

std::optional<Row> Connection::first(const QString& sql, const Params& params) const
{
    Rows r = query(sql, params);
    if (r.empty()) return std::nullopt;
    return std::move(r.front());
}

QVariant Connection::scalar(const QString& sql, const Params& params) const
{
    QSqlQuery q = run(sql, params);
    StatementUse use{q};
    if (!q.next()) return QVariant();
    return q.value(0);
}

qint64 Connection::exec(const QString& sql, const Params& params)
{
    if (params.empty() && !sql.contains('?')) {
        about_to_run(sql);
        QSqlQuery q(qdb());
        execute(q, sql, true);
        return q.numRowsAffected();
    }
    QSqlQuery q = run(sql, params);
    StatementUse use{q};
    return q.numRowsAffected();
}

qint64 Connection::exec_many(const QString& sql, const std::vector<Params>& param_sets)
{
    if (param_sets.empty()) return 0;
    about_to_run(sql);
    QSqlQuery q = statement(sql);
    StatementUse use{q};
    qint64 changed = 0;
    for (const Params& params : param_sets) {
        for (size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), params[i].to_variant(backend()));
        execute(q, sql);
        changed += q.numRowsAffected();
    }
    return changed;
}

qint64 Connection::insert(const QString& sql, const Params& params, const QString& key_column)
{
    const QString full = sql + " RETURNING " + checked_identifier(key_column);
    QSqlQuery q = run(full, params);
    StatementUse use{q};
    if (!q.next()) throw Error("The database returned no key for the new row.\n" + sql);
    return q.value(0).toLongLong();
}

qint64 Connection::insert_row(const QString& table, const std::vector<std::pair<QString, Param>>& values,
                              const QString& key_column)
{
    QStringList cols, marks;
    Params params;
    for (const auto& [c, v] : values) {
        cols << checked_identifier(c);
        marks << "?";
        params.push_back(v);
    }
    const QString sql = "INSERT INTO " + checked_identifier(table) + " (" + cols.join(",") +
                        ") VALUES (" + marks.join(",") + ")";
    if (key_column.isEmpty()) { exec(sql, params); return 0; }
    return insert(sql, params, key_column);
}

void Connection::insert_rows(const QString& table, const QStringList& columns, const std::vector<Params>& rows)
{
    if (rows.empty()) return;
    QStringList cols, marks;
    for (const QString& c : columns) {
        cols << checked_identifier(c);
        marks << "?";
    }
    const QString sql = "INSERT INTO " + checked_identifier(table) + " (" + cols.join(",") + ") VALUES (" +
                        marks.join(",") + ")";
    about_to_run(sql);
    QSqlQuery q = statement(sql);
    StatementUse use{q};
    for (const Params& row : rows) {
        if (row.size() != size_t(columns.size())) throw Error("A row does not hold one value per column.\n" + sql);
        for (size_t i = 0; i < row.size(); ++i) q.bindValue(int(i), row[i].to_variant(backend()));
        execute(q, sql);
    }
}

bool Connection::table_exists(const QString& table) const
{
    if (is_sqlite())
        return scalar("SELECT count(*) FROM (SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE "
                      "UNION ALL SELECT name FROM sqlite_temp_master WHERE type='table' AND name=? COLLATE NOCASE)",
                      {table, table}).toLongLong() > 0;
    return scalar("SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid=c.relnamespace "
                  "WHERE c.relname=lower(?) AND c.relkind IN ('r','p') AND pg_catalog.pg_table_is_visible(c.oid)",
                  {table}).toLongLong() > 0;
}

QStringList Connection::columns_of(const QString& table) const
{
    // The drivers write the name into their catalog query as it is.
    checked_identifier(table);
    QStringList out;
    const QSqlRecord rec = qdb().record(is_sqlite() ? table : table.toLower());
    for (int i = 0; i < rec.count(); ++i) out << rec.fieldName(i);
    return out;
}

bool Connection::column_exists(const QString& table, const QString& column) const
{
    for (const QString& c : columns_of(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {
// Ends the transaction on the database without a word: a ROLLBACK that fails has nothing
// left to undo (the server ends the transaction of a connection that has gone; SQLite's
// ended with the failed statement), and its failure must never take the place of the
// error that led to it.
void roll_back_quietly(Connection& c)
{
    try {
        c.exec("ROLLBACK");
    } catch (const Error&) {
    }
}
}

Transaction::Transaction(Connection& c, std::initializer_list<QString> lock_keys) : c_(c)
{
    if (c_.tx_depth_ == 0) {
        c_.exec(c_.is_sqlite() ? "BEGIN IMMEDIATE" : "BEGIN");
        c_.tx_failed_ = false;
        c_.numbers_locked_ = false;
        c_.tx_stores_ = false;
        outer_ = true;
    }
    ++c_.tx_depth_;
    try {
        for (const QString& k : lock_keys) lock(k);
    } catch (...) {
        rollback();
        throw;
    }
}

Transaction::~Transaction()
{
    if (done_) return;
    try {
        rollback();
    } catch (...) {
        // Nothing may leave a destructor: the connection ends a transaction it lost anyway.
    }
}

void Transaction::lock(const QString&)
{
    c_.tx_stores_ = true;   // numbers are taken to be stored
    if (c_.is_sqlite()) return;  // BEGIN IMMEDIATE already holds the one write lock
    if (c_.numbers_locked_) return;
    // One lock for every kind of number: a lock per table, taken in whatever order a
    // save asks for its numbers, lets two saves wait on each other for ever.
    c_.scalar("SELECT pg_advisory_xact_lock(?)", {kNumberTakingLock});
    c_.numbers_locked_ = true;
}

void Transaction::commit()
{
    if (done_) return;
    done_ = true;
    --c_.tx_depth_;
    if (!outer_) return;
    c_.numbers_locked_ = false;
    if (c_.tx_failed_) {
        roll_back_quietly(c_);
        throw Error("The save was undone because one of its steps failed.");
    }
    // The transaction's number on the server, should the answer to COMMIT never come: the
    // server may have committed it all the same, and a document reported unsaved that was
    // saved would be entered twice.
    QVariant xid;
    try {
        if (!c_.is_sqlite() && c_.tx_stores_) xid = c_.scalar("SELECT txid_current_if_assigned()");
        c_.exec("COMMIT");
    } catch (const Error& e) {
        // SQLite keeps a transaction open whose COMMIT failed on a full disk or a busy lock.
        roll_back_quietly(c_);
        if (e.statement() != "COMMIT") throw e.with_outcome(kNotSaved);   // COMMIT never went
        const bool unanswered = e.cause() == Error::Cause::ConnectionLost || e.cause() == Error::Cause::TimedOut;
        if (unanswered && !xid.isNull()) {
            const std::optional<bool> committed = c_.committed_after_all(xid.toLongLong());
            if (committed == true) return;
            if (!committed)
                throw Error(e.cause(), "The database server did not confirm that this document was saved",
                            "look for it before saving it again", e.detail(), e.statement());
        }
        throw;
    }
}

void Transaction::rollback()
{
    if (done_) return;
    done_ = true;
    --c_.tx_depth_;
    if (!outer_) { c_.tx_failed_ = true; return; }
    c_.numbers_locked_ = false;
    roll_back_quietly(c_);
}

void set_statement_hook(std::function<void(const QString& sql)> hook) { statement_hook() = std::move(hook); }

bool is_identifier(const QString& name)
{
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]*$");
    return re.match(name).hasMatch();
}

QString checked_identifier(const QString& name)
{
    if (!is_identifier(name)) throw Error(QString("\"%1\" is not a valid table or column name.").arg(name));
    return name;
}

QString year_of(const Connection& c, const QString& expr)
{
    return c.is_sqlite() ? "CAST(strftime('%Y'," + expr + ") AS INTEGER)" : "CAST(EXTRACT(YEAR FROM " + expr + ") AS INTEGER)";
}

QString month_of(const Connection& c, const QString& expr)
{
    return c.is_sqlite() ? "CAST(strftime('%m'," + expr + ") AS INTEGER)" : "CAST(EXTRACT(MONTH FROM " + expr + ") AS INTEGER)";
}

QString like_escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (ch == '\\' || ch == '%' || ch == '_') out += '\\';
        out += ch;
    }
    return out;
}

QString like_contains(const QString& text) { return "%" + like_escape(text) + "%"; }
QString like_prefix(const QString& text) { return like_escape(text) + "%"; }

QString column_type(Backend b, const QString& old_type)
{
    const QString t = old_type.trimmed().toLower();
    const bool lite = b == Backend::SQLite;
    if (t == "money" || t == "smallmoney") return lite ? "INTEGER" : "BIGINT";
    if (t == "bigint") return lite ? "INTEGER" : "BIGINT";
    if (t == "int" || t == "integer") return lite ? "INTEGER" : "INTEGER";
    if (t == "smallint" || t == "tinyint") return lite ? "INTEGER" : "SMALLINT";
    if (t == "bit") return lite ? "INTEGER" : "SMALLINT";
    if (t == "float" || t == "real" || t.startsWith("decimal") || t.startsWith("numeric"))
        return lite ? "REAL" : "DOUBLE PRECISION";
    if (t == "datetime" || t == "date" || t == "smalldatetime") return lite ? "TEXT" : "DATE";
    if (t == "timestamp") return lite ? "TEXT" : "TIMESTAMP";
    static const QRegularExpression text_re("^(n?varchar|n?char)\\s*\\(\\s*(\\d+|max)\\s*\\)$|^(n?text|n?varchar|n?char)$");
    if (text_re.match(t).hasMatch()) return lite ? "TEXT COLLATE NOCASE" : "CITEXT";
    throw Error(QString("Column, parameter, or variable : Cannot find data type %1.").arg(old_type));
}

}
