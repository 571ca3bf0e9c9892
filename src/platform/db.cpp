#include "platform/db.h"
#include "platform/sql_marks.h"
#include "platform/db_text_lengths.h"
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QCoreApplication>
#include <QDir>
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
#include <set>
#include <sys/un.h>
#include <netinet/in.h>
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
    Error e(cause_, what_, outcome, detail_, statement_);
    e.unconfirmed_xid_ = unconfirmed_xid_;
    e.saved_ = saved_;
    return e;
}

Error Error::unconfirmed(qint64 xid, const SavedDocument& saved) const
{
    Error e = *this;
    e.unconfirmed_xid_ = xid;
    e.saved_ = saved;
    return e;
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
    // The disk the file lies on: a link into another file system counts as its target.
    const QString real = QFileInfo(file).canonicalFilePath();
    const QStorageInfo disk(QFileInfo(real.isEmpty() ? file : real).absolutePath());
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

using Clock = std::chrono::steady_clock;

// The grace after the bound before a wait is given up from this side: a server that
// answers reports its own timeout first.
int grace_seconds(int bound) { return std::clamp(bound / 10, 1, 2); }
int bound_seconds(const Target& t) { return std::max(1, t.timeout_seconds); }
Clock::time_point wait_deadline(const Target& t)
{
    return Clock::now() + std::chrono::seconds(bound_seconds(t) + grace_seconds(bound_seconds(t)));
}

// The socket inodes of this process's open descriptors, by descriptor.
std::vector<std::pair<int, QString>> open_sockets()
{
    std::vector<std::pair<int, QString>> out;
    const QDir fds("/proc/self/fd");
    for (const QString& name : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (!ok) continue;
        const QString link = QFile::symLinkTarget(fds.filePath(name));
        if (link.contains("socket:[")) out.emplace_back(fd, link.section('[', 1).section(']', 0, 0));
    }
    return out;
}

// Whether the socket `fd` is connected to a PostgreSQL server at `port`: a TCP port, or a
// server's local socket.
bool is_server_socket(int fd, int port)
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return false;
    if (peer.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) == port;
    if (peer.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port) == port;
    if (peer.ss_family == AF_UNIX) {
        const char* path = reinterpret_cast<sockaddr_un*>(&peer)->sun_path;
        return QByteArray(path).endsWith(".s.PGSQL." + QByteArray::number(port));
    }
    return false;
}

// Bounds a wait on the server from this side. The server's statement timeout ends a slow
// statement, and TCP keepalives and the user timeout notice a machine or a network that has
// gone, but a server whose processes have stopped still has its operating system answer
// for it: the driver would wait on the socket for as long as they stay stopped. A wait
// armed here that passes its deadline has its socket shut, which ends it; the driver then
// reports the connection lost, and the next use of the database connects afresh. While a
// connection is being made its socket is not known yet: at the deadline every socket to
// the server that the process opened since the wait began is shut.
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
    quint64 arm(int fd, Clock::time_point deadline)
    {
        std::lock_guard lock(m_);
        start();
        ++ticket_;
        release();
        fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        fired_ = false;
        deadline_ = deadline;
        cv_.notify_one();
        return ticket_;
    }
    // Watches the connection being made to a server at `port`.
    quint64 arm_opening(int port, Clock::time_point deadline)
    {
        std::set<QString> before;
        for (const auto& s : open_sockets()) before.insert(s.second);
        std::lock_guard lock(m_);
        start();
        ++ticket_;
        release();
        opening_ = true;
        opening_port_ = port;
        sockets_before_ = std::move(before);
        fired_ = false;
        deadline_ = deadline;
        cv_.notify_one();
        return ticket_;
    }
    // Moves the deadline of wait `ticket` (an answer came: the wait for the next starts).
    void extend(quint64 ticket, Clock::time_point deadline)
    {
        std::lock_guard lock(m_);
        if (ticket != ticket_ || !armed() || fired_) return;
        deadline_ = deadline;
        ++moves_;
        cv_.notify_one();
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
    void start()
    {
        if (started_) return;
        std::thread([this] { watch(); }).detach();
        started_ = true;
    }
    bool armed() const { return fd_ >= 0 || opening_; }
    void release()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        opening_ = false;
        sockets_before_.clear();
    }
    void cut_new_sockets()
    {
        for (const auto& [fd, inode] : open_sockets()) {
            if (sockets_before_.count(inode)) continue;
            const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (copy < 0) continue;
            if (is_server_socket(copy, opening_port_)) ::shutdown(copy, SHUT_RDWR);
            ::close(copy);
        }
    }
    void watch()
    {
        std::unique_lock lock(m_);
        for (;;) {
            if (!armed()) {
                cv_.wait(lock);
                continue;
            }
            const quint64 ticket = ticket_, moves = moves_;
            if (cv_.wait_until(lock, deadline_, [&] { return !armed() || ticket_ != ticket || moves_ != moves; })) continue;
            if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
            else cut_new_sockets();
            fired_ = true;
            release();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false;
    quint64 ticket_ = 0;
    int fd_ = -1;
    bool opening_ = false;
    int opening_port_ = 0;
    std::set<QString> sockets_before_;
    bool fired_ = false;
    quint64 moves_ = 0;
    Clock::time_point deadline_;
};

// One wait on the PostgreSQL server, given up at `deadline`: a statement's run and the
// reading of its rows, or the making of a connection.
class ServerWait {
public:
    ServerWait(const QSqlDatabase& d, const Target& t, Clock::time_point deadline)
    {
        if (t.backend != Backend::PostgreSQL) return;
        PGconn* pc = pg_handle(d);
        const int fd = pc ? PQsocket(pc) : -1;
        if (fd < 0) return;
        ticket_ = ServerWatch::get().arm(fd, deadline);
    }
    // The making of a connection to the server of `t`.
    ServerWait(const Target& t, Clock::time_point deadline)
    {
        if (t.backend != Backend::PostgreSQL) return;
        ticket_ = ServerWatch::get().arm_opening(t.pg_port > 0 ? t.pg_port : 5432, deadline);
    }
    ~ServerWait() { finish(); }
    // An answer came: the wait for the next is bounded afresh.
    void extend(Clock::time_point deadline)
    {
        if (ticket_) ServerWatch::get().extend(ticket_, deadline);
    }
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

// The longest wait for a lock another copy holds: a little below the statement's bound, so
// that such a wait is told as what it is and not as a server that did not answer.
qint64 lock_wait_ms(int timeout_seconds)
{
    const qint64 ms = qint64(std::max(1, timeout_seconds)) * 1000;
    return std::max<qint64>(1, ms - std::min<qint64>(ms / 10, 500));
}

// libpq options: the wait to connect, and TCP keepalives and a user timeout so a server
// machine switched off or a cable pulled ends a wait within the bound. The server is given
// the same for its side of the session (its "options" at the start of the session): a copy
// whose machine went off or whose cable was pulled in the middle of a save would otherwise
// leave its session open in its transaction, holding the number-taking lock that every
// other copy's save waits on, until the server's system gives up on it hours later. Both
// ends ignore them on a local socket, where neither can happen. A session left idle inside
// a transaction (a copy whose program stopped in the middle of a save, on any connection)
// is ended by the server after the bound, and with it its locks.
QString pg_connect_options(int timeout_seconds, int connect_seconds)
{
    const int t = std::max(1, timeout_seconds);
    const int idle = std::max(1, t / 3), interval = std::max(1, t / 9), count = 3;
    const qint64 ms = qint64(t) * 1000;
    return QString("connect_timeout=%6;keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                   "keepalives_count=%3;tcp_user_timeout=%4;"
                   "options='-c tcp_keepalives_idle=%1 -c tcp_keepalives_interval=%2 "
                   "-c tcp_keepalives_count=%3 -c tcp_user_timeout=%4 "
                   "-c idle_in_transaction_session_timeout=%4 -c statement_timeout=%4 -c lock_timeout=%5 "
                   "-c client_min_messages=warning'")
        .arg(idle).arg(interval).arg(count).arg(ms).arg(lock_wait_ms(t)).arg(std::max(2, connect_seconds));
}

void configure_pg(QSqlDatabase& d, const Target& t, const QString& dbname, int connect_seconds)
{
    d.setDatabaseName(dbname);
    if (!t.pg_host.isEmpty()) d.setHostName(t.pg_host);
    if (t.pg_port > 0) d.setPort(t.pg_port);
    d.setConnectOptions(pg_connect_options(t.timeout_seconds, connect_seconds));
    d.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

// Opens `d` within the bound: libpq's own wait to connect, and the watch over the rest of
// the opening (the driver's first statements on the new session). False when it failed;
// `cut` tells whether the wait was given up.
bool open_pg(QSqlDatabase& d, const Target& t, Clock::time_point deadline, bool* cut = nullptr)
{
    ServerWait wait(t, deadline);
    const bool opened = d.open();
    const bool was_cut = wait.finish();
    if (cut) *cut = was_cut;
    if (opened && was_cut) {
        d.close();
        return false;
    }
    return opened;
}

Error unreachable(const QSqlDatabase& d, const Target& t, bool cut)
{
    // libpq's own wait to connect ends with the bound too.
    if (cut || d.lastError().databaseText().contains("timeout expired")) {
        const int seconds = bound_seconds(t);
        return Error(Error::Cause::TimedOut,
                     QString("The database server did not answer within %1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s"),
                     QString(), d.lastError().databaseText().trimmed(), QString());
    }
    // A server that turns this account away (no password given or a wrong one, no rule of
    // its access file for this computer or account, no role of the account's name, no right
    // to connect to the database) is in order: the box says so and where the steps that
    // let an account in are written.
    static const QRegularExpression refused(
        "no password supplied|authentication failed for user|no pg_hba\\.conf entry|pg_hba\\.conf rejects|"
        "role \"[^\"]*\" does not exist|permission denied for database");
    const QString driver = d.lastError().databaseText().trimmed();
    return Error(Error::Cause::ConnectionLost,
                 refused.match(driver).hasMatch()
                     ? "The database server refused the sign-in (see \"Setting up the server\" in README.md)"
                     : "The database server could not be reached",
                 QString(), driver, QString());
}

std::shared_ptr<const std::vector<QString>> names_of(const QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    auto names = std::make_shared<std::vector<QString>>();
    names->reserve(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) names->push_back(rec.fieldName(i));
    return names;
}

// Told now and then while the rows of a statement come in (the reading under way sets it).
thread_local const std::function<void()>* rows_coming = nullptr;

// The rows of a query, `each` told of each as it is read until it answers false.
void read_each(QSqlQuery& q, const std::function<bool(Row&&)>& each)
{
    const std::shared_ptr<const std::vector<QString>> names = names_of(q);
    const int n = int(names->size());
    int read = 0;
    while (q.next()) {
        if (rows_coming && ++read % 256 == 0) (*rows_coming)();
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
        ServerWait wait(qdb(), target_, wait_deadline(target_));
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
    deadline_ = wait_deadline(target_);
    ServerWait wait(qdb(), target_, deadline_);
    const bool ok = text ? q.exec(sql) : q.exec();
    const bool cut = wait.finish();
    // A statement answered as its wait ran out did what it said: the next use of the
    // connection finds it shut.
    if (ok) return;
    const Error e = failure(q.lastError(), sql, cut);
    q.finish();
    throw e;
}

void Connection::finish_run(QSqlQuery& q, const QString& sql, const std::function<void()>& fetch) const
{
    // The server sends the rows after the run, the driver reads them as they are asked
    // for: their wait ends where the statement's does, and starts again as rows come in (a
    // long read whose rows keep coming is the server's own bound's to end).
    ServerWait wait(qdb(), target_, deadline_);
    const std::function<void()> coming = [&] { wait.extend(wait_deadline(target_)); };
    const std::function<void()>* outer = rows_coming;
    rows_coming = &coming;
    try {
        if (fetch) fetch();
    } catch (...) {
        rows_coming = outer;
        q.finish();
        throw;
    }
    rows_coming = outer;
    const QSqlError err = q.lastError();
    q.finish();
    const bool cut = wait.finish();
    // A connection that went while its rows were read leaves some of them unread: what was
    // read is not the answer.
    if (cut || err.type() != QSqlError::NoError) throw failure(err, sql, cut);
}

void Connection::about_to_run(const QString& sql) const
{
    const_cast<Connection*>(this)->ensure_open(sql);
    before_statement(sql);
    note(sql);
}

void Connection::note(const QString& sql) const
{
    static const QRegularExpression temp_re("^\\s*CREATE\\s+TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?\\s+"
                                            "([A-Za-z_][A-Za-z0-9_]*)",
                                            QRegularExpression::CaseInsensitiveOption);
    if (sql.contains("TEMP", Qt::CaseInsensitive))
        if (const auto m = temp_re.match(sql); m.hasMatch()) {
            scratch_tables_.insert(m.captured(1).toLower());
            return;
        }
    const Writes writes = writes_of(sql);
    if (writes == Writes::Scratch) note_scratch_write(sql);
    else if (writes == Writes::Nothing && !scratch_gone_.isEmpty()) refuse_gone_scratch_rows(sql);
    if (tx_depth_ > 0 && !tx_stores_ && writes == Writes::Stored) tx_stores_ = true;
}

namespace {
// The table a statement writes (or makes, or drops); empty for any other statement.
QString written_table(const QString& sql)
{
    static const QRegularExpression target_re(
        "^\\s*(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM|"
        "TRUNCATE(?:\\s+TABLE)?|CREATE\\s+TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?|"
        "DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?)\\s+([A-Za-z_][A-Za-z0-9_]*)",
        QRegularExpression::CaseInsensitiveOption);
    const auto m = target_re.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}
}

void Connection::note_scratch_write(const QString& sql) const
{
    static const QRegularExpression emptied_re(
        "^\\s*(?:DELETE\\s+FROM|TRUNCATE(?:\\s+TABLE)?|DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?)\\s+[A-Za-z_][A-Za-z0-9_]*\\s*;?\\s*$",
        QRegularExpression::CaseInsensitiveOption);
    const QString table = written_table(sql);
    // Emptied whole, the table holds only what this session gathers.
    if (emptied_re.match(sql).hasMatch()) scratch_gone_.remove(table);
    scratch_written_.insert(table);
}

void Connection::refuse_gone_scratch_rows(const QString& sql) const
{
    const QString text = sql.toLower();
    const auto word_char = [&](qsizetype i) {
        return i >= 0 && i < text.size() && (text[i].isLetterOrNumber() || text[i] == '_');
    };
    for (const QString& table : scratch_gone_)
        for (qsizetype at = text.indexOf(table); at >= 0; at = text.indexOf(table, at + 1))
            if (!word_char(at - 1) && !word_char(at + table.size()))
                throw Error(Error::Cause::ConnectionLost,
                            is_sqlite() ? "The connection to the database was lost"
                                        : "The connection to the database server was lost",
                            "the rows gathered before it went with it", "Run the report again.", sql);
}

Connection::Writes Connection::writes_of(const QString& sql) const
{
    static const QRegularExpression reads_re("^\\s*(?:SELECT|WITH|VALUES|PRAGMA|SHOW|EXPLAIN|SET|BEGIN|COMMIT|ROLLBACK|END|"
                                             "SAVEPOINT|RELEASE)\\b",
                                             QRegularExpression::CaseInsensitiveOption);
    if (reads_re.match(sql).hasMatch()) return Writes::Nothing;
    if (scratch_tables_.contains(written_table(sql))) return Writes::Scratch;
    return Writes::Stored;
}

QString Connection::outcome_of(const QString& sql, Error::Cause cause) const
{
    bool document = false;
    if (sql.isEmpty()) {
    } else if (sql.startsWith("BEGIN")) {
        document = true;   // a transaction is begun to write
    } else if (sql == "COMMIT" || sql == "ROLLBACK") {
        document = tx_stores_;
    } else {
        document = writes_of(sql) == Writes::Stored || (tx_depth_ > 0 && tx_stores_);
    }
    if (document) return kNotSaved;
    // A connection found lost at a read is mostly found so by the first step of a save
    // (the server went away while the operator typed): nothing of it was written yet.
    if (cause == Error::Cause::ConnectionLost && !sql.isEmpty()) return "nothing was saved";
    return QString();
}

Error Connection::failure(const QSqlError& e, const QString& sql, bool timed_out) const
{
    using Cause = Error::Cause;
    const bool postgres = !is_sqlite();
    QString driver = e.databaseText().trimmed();
    if (driver.endsWith("()")) driver = driver.chopped(2).trimmed();   // the driver's empty error code
    if (driver.isEmpty()) driver = e.driverText().trimmed();
    // When the wait was given up here, the driver only tells of the socket shut under it.
    if (timed_out) driver.clear();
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
    if (postgres ? code == "55P03" : sqlite_code == 5 || sqlite_code == 6) {
        // A lock another copy holds was not given within the bound.
        cause = Cause::Busy;
        what = "Another computer is saving a document";
    } else if (timed_out || (postgres && code == "57014")) {
        cause = Cause::TimedOut;
        const int seconds = bound_seconds(target_);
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
    QString outcome = outcome_of(sql, cause);
    if (cause == Cause::Busy) outcome = outcome.isEmpty() ? QString("nothing was saved. Try again") : outcome + ". Try again";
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

Connection::Connection(const QString& name, const Target& target, bool create_if_missing)
    : name_(name), target_(target), create_if_missing_(create_if_missing)
{
    open_now();
}

void Connection::open_now()
{
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
    read_only_.reset();
    scratch_tables_.clear();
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
    statements_.reset();  // the statements go before their database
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
    if (tx_depth_ > 0) throw lost_in_transaction(QString());
    close();
    scratch_written_.clear();
    scratch_gone_.clear();
    open_now();
}

void Connection::retarget(const Target& target)
{
    if (tx_depth_ > 0) throw lost_in_transaction(QString());
    close();
    scratch_written_.clear();
    scratch_gone_.clear();
    target_ = target;
    open_now();
}

void Connection::set_on_open(std::function<void(Connection&)> on_open) { on_open_ = std::move(on_open); }

Error Connection::lost_in_transaction(const QString& sql) const
{
    const bool postgres = !is_sqlite();
    return Error(Error::Cause::ConnectionLost,
                 postgres ? "The connection to the database server was lost" : "The connection to the database was lost",
                 outcome_of(sql.isEmpty() ? QString("BEGIN") : sql, Error::Cause::ConnectionLost), QString(), sql);
}

void Connection::ensure_open(const QString& sql)
{
    if (is_open()) return;
    // The transaction under way went with the connection: none of its statements may run
    // on a new one, where each would be stored on its own.
    if (tx_depth_ > 0 || sql == "COMMIT" || sql == "ROLLBACK") throw lost_in_transaction(sql);
    // What the lost session wrote to its scratch tables went with it.
    scratch_gone_.unite(scratch_written_);
    scratch_written_.clear();
    try {
        close();
        open_now();
    } catch (const Error& e) {
        throw e.with_outcome(outcome_of(sql, e.cause()));
    }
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
    const Clock::time_point deadline = wait_deadline(target_);
    const auto connect_seconds = [&] {
        return int(std::max<qint64>(2, std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count()));
    };
    bool cut = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", name_);
        configure_pg(d, target_, target_.pg_database, connect_seconds());
        if (open_pg(d, target_, deadline, &cut)) return;
        if (cut || !create_if_missing || !d.lastError().text().contains("does not exist")) throw unreachable(d, target_, cut);
    }
    // The database is new: create it on the server, then connect again.
    {
        const QString admin = name_ + "_admin";
        {
            QSqlDatabase a = QSqlDatabase::addDatabase("QPSQL", admin);
            configure_pg(a, target_, "postgres", connect_seconds());
            if (!open_pg(a, target_, deadline, &cut)) {
                const Error e = unreachable(a, target_, cut);
                a = QSqlDatabase();
                QSqlDatabase::removeDatabase(admin);
                throw e;
            }
            QSqlQuery q(a);
            ServerWait wait(a, target_, deadline);
            const bool made = q.exec("CREATE DATABASE " + checked_identifier(target_.pg_database));
            wait.finish();
            const QString why = q.lastError().text();
            q = QSqlQuery();
            a.close();
            a = QSqlDatabase();
            QSqlDatabase::removeDatabase(admin);
            if (!made) throw Error(why);
        }
    }
    QSqlDatabase d = QSqlDatabase::database(name_, false);
    configure_pg(d, target_, target_.pg_database, connect_seconds());
    if (!open_pg(d, target_, deadline, &cut)) throw unreachable(d, target_, cut);
}

namespace {
// What the server's txid_status says of a transaction: stored, not stored, or unknown.
std::optional<bool> committed_status(const QString& status)
{
    if (status == "committed") return true;
    if (status == "aborted") return false;
    return std::nullopt;
}
}

std::optional<bool> Connection::committed_after_all(qint64 xid, Clock::time_point deadline) const
{
    const QString check = name_ + "_commit_check";
    std::optional<bool> answer;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", check);
        // A server that is restarting takes a moment to take connections again: it is
        // asked again until the deadline.
        const auto left_ms = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        };
        while (left_ms() > 0) {
            configure_pg(d, target_, target_.pg_database, int(std::max<qint64>(2, left_ms() / 1000)));
            if (open_pg(d, target_, deadline)) break;
            QThread::msleep(ulong(std::clamp<qint64>(left_ms(), 1, 250)));
        }
        if (d.isOpen()) {
            QSqlQuery q(d);
            ServerWait wait(d, target_, deadline);
            q.prepare("SELECT txid_status(?)");
            q.addBindValue(xid);
            if (q.exec() && q.next()) answer = committed_status(q.value(0).toString());
            q.finish();
            if (wait.finish()) answer.reset();
            q = QSqlQuery();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(check);
    return answer;
}

std::optional<bool> Connection::transaction_committed(qint64 xid)
{
    if (is_sqlite()) return std::nullopt;
    return committed_status(scalar("SELECT txid_status(?)", {xid}).toString());
}

Connection::~Connection() { close(); }

QSqlDatabase Connection::qdb() const { return QSqlDatabase::database(name_, false); }

bool Connection::is_open() const
{
    if (!registered_) return false;
    const QSqlDatabase d = qdb();
    if (!d.isOpen()) return false;
    if (is_sqlite()) return true;
    // The driver keeps counting a connection open whose server has gone.
    PGconn* pc = pg_handle(d);
    return pc && PQstatus(pc) == CONNECTION_OK;
}

Rows Connection::query(const QString& sql, const Params& params) const
{
    QSqlQuery q = run(sql, params);
    Rows rows;
    finish_run(q, sql, [&] { rows = read_all(q); });
    return rows;
}

void Connection::each_row(const QString& sql, const Params& params, const std::function<bool(Row&)>& each) const
{
    QSqlQuery q = run(sql, params);
    finish_run(q, sql, [&] { read_each(q, [&each](Row&& r) { return each(r); }); });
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
    QVariant value;
    finish_run(q, sql, [&] {
        if (q.next()) value = q.value(0);
    });
    return value;
}

qint64 Connection::exec(const QString& sql, const Params& params)
{
    if (params.empty() && !sql.contains('?')) {
        about_to_run(sql);
        QSqlQuery q(qdb());
        execute(q, sql, true);
        const qint64 changed = q.numRowsAffected();
        finish_run(q, sql, {});
        return changed;
    }
    QSqlQuery q = run(sql, params);
    const qint64 changed = q.numRowsAffected();
    finish_run(q, sql, {});
    return changed;
}

qint64 Connection::exec_many(const QString& sql, const std::vector<Params>& param_sets)
{
    if (param_sets.empty()) return 0;
    about_to_run(sql);
    QSqlQuery q = statement(sql);
    qint64 changed = 0;
    for (const Params& params : param_sets) {
        for (size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), params[i].to_variant(backend()));
        execute(q, sql);
        changed += q.numRowsAffected();
    }
    finish_run(q, sql, {});
    return changed;
}

qint64 Connection::insert(const QString& sql, const Params& params, const QString& key_column)
{
    const QString full = sql + " RETURNING " + checked_identifier(key_column);
    QSqlQuery q = run(full, params);
    std::optional<qint64> key;
    finish_run(q, full, [&] {
        if (q.next()) key = q.value(0).toLongLong();
    });
    if (!key) throw Error("The database returned no key for the new row.\n" + sql);
    return *key;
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
    QStringList cols;
    for (const QString& c : columns) cols << checked_identifier(c);
    const QString head = "INSERT INTO " + checked_identifier(table) + " (" + cols.join(",") + ") VALUES ";
    const QString one_row = "(" + marks(size_t(columns.size())) + ")";
    for (const Params& row : rows) {
        if (row.size() != size_t(columns.size())) throw Error("A row does not hold one value per column.\n" + head + one_row);
        check_text_lengths(head + one_row, row, backend());
    }
    // Many rows a statement: on a server each statement is a round trip.
    constexpr size_t kValuesPerStatement = 2000;
    for_chunks(rows.size(), kValuesPerStatement / size_t(std::max<qsizetype>(1, columns.size())), [&](size_t from, size_t n) {
        const QString sql = head + listed(one_row, n);
        about_to_run(sql);
        QSqlQuery q = statement(sql);
        int at = 0;
        for (size_t r = from; r < from + n; ++r)
            for (const Param& v : rows[r]) q.bindValue(at++, v.to_variant(backend()));
        execute(q, sql);
        finish_run(q, sql, {});
    });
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
    // The driver asks the server's catalog: a read like any other, within the bound.
    const QString what = "SELECT the columns of " + table;
    const_cast<Connection*>(this)->ensure_open(what);
    ServerWait wait(qdb(), target_, wait_deadline(target_));
    const QSqlRecord rec = qdb().record(is_sqlite() ? table : table.toLower());
    if (wait.finish()) throw failure(QSqlError(), what, true);
    QStringList out;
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
    // A connection that has gone took its transaction with it: nothing is sent, and no
    // new connection is made for it.
    if (!c.is_open()) return;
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
        c_.tx_document_ = SavedDocument();
        generation_ = c_.generation_;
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
    // The connection the transaction began on has gone: nothing of it can be committed.
    if (c_.generation_ != generation_ || !c_.is_open()) throw c_.lost_in_transaction("COMMIT");
    // The transaction's number on the server, should the answer to COMMIT never come: the
    // server may have committed it all the same, and a document reported unsaved that was
    // saved would be entered twice.
    QVariant xid;
    const auto unconfirmed = [&](const Error& e, qint64 number) {
        return Error(e.cause(), "The database server did not confirm that this document was saved",
                     "look for it before saving it again", e.detail(), e.statement())
            .unconfirmed(number, c_.tx_document_);
    };
    std::optional<LostCommit> lost;
    try {
        if (!c_.is_sqlite() && c_.tx_stores_) xid = c_.scalar("SELECT txid_current_if_assigned()");
        try {
            c_.exec("COMMIT");
        } catch (const LostCommit& l) {
            lost = l;
            if (l.carried_out) c_.exec("COMMIT");
        }
    } catch (const Error& e) {
        // SQLite keeps a transaction open whose COMMIT failed on a full disk or a busy lock.
        roll_back_quietly(c_);
        if (e.statement() != "COMMIT") throw e.with_outcome(kNotSaved);   // COMMIT never went
        const bool unanswered = e.cause() == Error::Cause::ConnectionLost || e.cause() == Error::Cause::TimedOut;
        if (unanswered && !xid.isNull()) {
            // Asked for no longer than the bound, and within the few seconds after the
            // save's own bound.
            const int bound = bound_seconds(c_.target_);
            const auto deadline = std::min(Clock::now() + std::chrono::seconds(bound),
                                           c_.deadline_ + std::chrono::seconds(5 - grace_seconds(bound)));
            const std::optional<bool> committed = c_.committed_after_all(xid.toLongLong(), deadline);
            if (committed == true) return;
            if (!committed) throw unconfirmed(e, xid.toLongLong());
        }
        throw;
    }
    if (lost) {
        if (!lost->carried_out) roll_back_quietly(c_);
        throw unconfirmed(Error(Error::Cause::TimedOut, QString(), QString(), QString(), "COMMIT"), lost->xid);
    }
}

void Transaction::describe(const SavedDocument& document) { c_.tx_document_ = document; }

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
