#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include "engine/platform/sql_marks.h"
#include "engine/platform/db_text_lengths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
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
    e.unconfirmed_mark_ = unconfirmed_mark_;
    e.saved_ = saved_;
    return e;
}

Error Error::unconfirmed(qint64 mark, const SavedDocument& saved) const
{
    Error e = *this;
    e.unconfirmed_mark_ = mark;
    e.saved_ = saved;
    return e;
}

namespace {
QString path_error(const QString& what, const QString& path)
{
    return QString("The setting PATH of section DATABASE in cnI.ini %1: \"%2\"").arg(what, path);
}
}

std::optional<std::vector<PgServer>> pg_servers_from(const QString& hosts, const QString& path, QString* error)
{
    const auto refuse = [&](const QString& what) -> std::optional<std::vector<PgServer>> {
        if (error) *error = path_error(what, path);
        return std::nullopt;
    };
    if (hosts.startsWith('/')) return std::vector<PgServer>{{hosts, 0}};   // a socket folder
    static const QRegularExpression name_re("^[A-Za-z0-9._\\-]*$");
    static const QRegularExpression address6_re("^\\[([0-9A-Fa-f:.]+)\\]$");
    std::vector<PgServer> out;
    const QStringList parts = hosts.split(',');
    for (const QString& part : parts) {
        PgServer s;
        QString host = part;
        // The port follows the last colon after an address's closing bracket.
        const qsizetype bracket = host.lastIndexOf(']');
        const qsizetype colon = host.lastIndexOf(':');
        if (colon >= 0 && colon > bracket) {
            bool ok = false;
            const QString port = host.mid(colon + 1);
            s.port = port.toInt(&ok);
            if (!ok || s.port <= 0 || s.port > 65535 || port.startsWith('+')) return refuse("has an invalid port");
            host = host.left(colon);
        }
        if (host.startsWith('[')) {
            const auto m = address6_re.match(host);
            if (!m.hasMatch() || !m.captured(1).contains(':')) return refuse("has an invalid host");
            s.host = m.captured(1);
        } else {
            // An empty host is the local socket; among several, a server must be named.
            if (!name_re.match(host).hasMatch() || (host.isEmpty() && parts.size() > 1))
                return refuse("has an invalid host");
            s.host = host;
        }
        out.push_back(s);
    }
    return out;
}

QString server_address(const PgServer& s)
{
    if (s.host.startsWith('/')) return QString("the socket folder %1").arg(s.host);
    if (s.host.isEmpty()) return s.port > 0 ? QString("the local socket, port %1").arg(s.port) : QString("the local socket");
    const QString host = s.host.contains(':') ? "[" + s.host + "]" : s.host;
    return QString("%1:%2").arg(host).arg(s.port > 0 ? s.port : 5432);
}

std::vector<PgServer> servers_of(const Target& t)
{
    std::vector<PgServer> out{{t.pg_host, t.pg_port}};
    out.insert(out.end(), t.pg_more_servers.begin(), t.pg_more_servers.end());
    return out;
}

std::vector<std::pair<QByteArray, QByteArray>> pg_tls_options(const Target& t)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    if (!t.pg_sslmode.isEmpty()) out.emplace_back("sslmode", t.pg_sslmode.toLatin1());
    if (!t.pg_sslrootcert.isEmpty()) out.emplace_back("sslrootcert", QFile::encodeName(t.pg_sslrootcert));
    if (!t.pg_channel_binding.isEmpty()) out.emplace_back("channel_binding", t.pg_channel_binding.toLatin1());
    return out;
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
        QString options;
        if (const qsizetype q = rest.indexOf('?'); q >= 0) {
            options = rest.mid(q + 1);
            rest = rest.left(q);
        }
        if (rest.endsWith('/')) rest.chop(1);
        t.backend = Backend::PostgreSQL;
        t.pg_database = catalog.toLower();
        const auto servers = pg_servers_from(rest, p, error);
        if (!servers) return std::nullopt;
        t.pg_host = servers->front().host;
        t.pg_port = servers->front().port;
        t.pg_more_servers.assign(servers->begin() + 1, servers->end());
        // Of a server and its standbys the program takes the one that takes writes (a
        // standby takes neither a save nor this copy's scratch tables).
        if (servers->size() > 1) t.pg_session_attrs = "read-write";
        struct Option {
            QString key;
            QStringList values;  // empty: any text (a file)
            QString Target::*field;
        };
        static const std::vector<Option> known{
            {"target_session_attrs", {"read-write", "primary"}, &Target::pg_session_attrs},
            {"sslmode", {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}, &Target::pg_sslmode},
            {"sslrootcert", {}, &Target::pg_sslrootcert},
            {"channel_binding", {"disable", "prefer", "require"}, &Target::pg_channel_binding},
        };
        for (const QString& option : options.split('&', Qt::SkipEmptyParts)) {
            const QString key = option.section('=', 0, 0);
            const QString value = QUrl::fromPercentEncoding(option.section('=', 1).toUtf8());
            const auto it = std::find_if(known.begin(), known.end(), [&](const Option& o) { return o.key == key; });
            if (it == known.end() || !option.contains('=') || value.isEmpty() ||
                (!it->values.isEmpty() && !it->values.contains(value))) {
                if (error) {
                    QStringList taken;
                    for (const Option& o : known)
                        taken << o.key + "=" + (o.values.isEmpty() ? QString("<file>") : o.values.join('|'));
                    *error = QString("The setting PATH of section DATABASE in cnI.ini has an option it does not know, "
                                     "\"%1\" (it takes %2): \"%3\"")
                                 .arg(option, taken.join(", "), p);
                }
                return std::nullopt;
            }
            t.*(it->field) = value;
        }
        return t;
    }
    if (error)
        *error = QString("The setting PATH of section DATABASE in cnI.ini must be empty, \".\" or "
                         "\"postgresql://host[:port][,host[:port]...]\"; it is \"%1\".").arg(p);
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
Weight Row::weight(const QString& column) const { return Weight::from_db(value(column)); }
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

std::function<int(const QString&)>& write_probe()
{
    static std::function<int(const QString&)> probe;
    return probe;
}

// Whether this process may write `path`, as the file system decides for its effective
// user: a read-only mount or an immutable file counts even for the administrator.
bool can_write(const QString& path)
{
    if (const auto& probe = write_probe()) return probe(path) == 0;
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

// A statement that writes no stored row although it is no read: this session's own
// TEMPORARY table made, or a copy of the database written elsewhere (the backup).
bool writes_nothing_stored(const QString& sql)
{
    static const QRegularExpression re("^\\s*(?:CREATE\\s+TEMP(?:ORARY)?\\s+TABLE|VACUUM\\s+INTO)\\b",
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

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
}

namespace detail {

int grace_seconds(int bound) { return std::clamp(bound / 10, 1, 2); }
int bound_seconds(const Target& t) { return std::max(1, t.timeout_seconds); }
Clock::time_point wait_deadline(const Target& t)
{
    return Clock::now() + std::chrono::seconds(bound_seconds(t) + grace_seconds(bound_seconds(t)));
}

qint64 lock_wait_ms(int timeout_seconds)
{
    // A little below the statement's bound, so that such a wait is told as what it is and
    // not as a server that did not answer.
    const qint64 ms = qint64(std::max(1, timeout_seconds)) * 1000;
    return std::max<qint64>(1, ms - std::min<qint64>(ms / 10, 500));
}

}

using detail::Clock;
using detail::DriverError;
using detail::DriverFailure;
using detail::bound_seconds;
using detail::grace_seconds;
using detail::wait_deadline;

Changed::operator qint64() const
{
    if (!pending_) return n_;
    if (!pending_->answered) c_->settle_ahead();
    // A statement that failed, or that the server passed over for an earlier failure of its
    // batch, changed nothing: reading what it changed fails as the batch did, however often
    // it is read, and whether or not that failure was told already.
    if (pending_->failed) throw c_->failure(pending_->failed->error, pending_->failed->sql);
    if (!pending_->answered) throw c_->lost_in_transaction(QString("BEGIN"));
    return pending_->changed;
}

void Connection::refuse_if_read_only(const QString& sql) const
{
    if (!read_only_ || writes_nothing_stored(sql) || writes_of(sql) != Writes::Stored) return;
    throw Error(Error::Cause::ReadOnly, cannot_write(target_.sqlite_file), outcome_of(sql, Error::Cause::ReadOnly),
                read_only_->detail(), sql);
}

void Connection::about_to_run(const QString& sql) const
{
    const_cast<Connection*>(this)->ensure_open(sql);
    // Refused here, not left to the file system or SQLite: whatever they would answer,
    // nothing is written to a database opened for reading only.
    refuse_if_read_only(sql);
    before_statement(sql);
    note(sql);
    if (pg_ && tx_depth_ > 0 && tx_stores_ && !tx_marks_asked_) mark_the_save();
}

namespace {
// A save's mark: the second it was made (from the epoch) above 31 random bits, so that the
// marks older than a day are known by their value. Never 0 (no mark) nor negative.
constexpr int kMarkRandomBits = 31;
constexpr qint64 kMarksKeptSeconds = 86400;
qint64 new_save_mark()
{
    const qint64 random = qint64(QRandomGenerator::system()->generate() & 0x7fffffffu) | 1;
    return (QDateTime::currentSecsSinceEpoch() << kMarkRandomBits) | random;
}
// The marks made before this are no save's that anyone still asks about.
qint64 oldest_kept_mark() { return (QDateTime::currentSecsSinceEpoch() - kMarksKeptSeconds) << kMarkRandomBits; }

// The save's mark, with the removal of the connection's mark before it (confirmed) and of
// every mark older than a day (a connection that ended, a save told unconfirmed and left).
const QString& save_mark_sql()
{
    static const QString sql =
        QString("WITH gone AS (DELETE FROM %1 WHERE mark = ? OR (mark > 0 AND mark < ?)) INSERT INTO %1 (mark) VALUES (?)")
            .arg(kSaveMarks);
    return sql;
}
}

void Connection::mark_the_save() const
{
    // With the transaction's first stored statement, so that it goes with a wait the
    // transaction makes anyway: its mark, or (once for the connection) the question whether
    // the database keeps marks, whose answer comes at the latest with the wait before COMMIT.
    tx_marks_asked_ = true;
    if (*marks_kept_ == true) {
        send_mark();
        return;
    }
    static const QString ask = QString("SELECT to_regclass('%1') IS NOT NULL AS kept").arg(kSaveMarks);
    before_statement(ask);
    const std::shared_ptr<std::optional<bool>> kept = marks_kept_;
    try {
        pg_->send_ahead(ask, {}, nullptr, [kept](Row&& r) { *kept = r.value(0).toBool(); });
    } catch (const DriverFailure& f) {
        throw failure(f.error, ask);
    }
}

void Connection::send_mark() const
{
    before_statement(save_mark_sql());
    try {
        pg_->send_ahead(save_mark_sql(), {confirmed_mark_, oldest_kept_mark(), tx_mark_}, nullptr);
    } catch (const DriverFailure& f) {
        throw failure(f.error, save_mark_sql());
    }
    tx_mark_sent_ = true;
}

qint64 Connection::settle_before_commit()
{
    // A document's mark must go with it: while whether the database keeps marks is still
    // asked, its COMMIT waits for the answer, as a save's does.
    const bool mark_unknown = pg_ && tx_stores_ && !tx_document_.key.isEmpty() && !marks_kept_->has_value();
    if (tx_one_wait_ && !mark_unknown) {
        // What was sent ahead is answered with the COMMIT; the mark goes when it is known
        // that the database keeps marks.
        if (pg_ && tx_stores_ && !tx_mark_sent_ && *marks_kept_ == true) send_mark();
        return tx_mark_sent_ ? tx_mark_ : 0;
    }
    if (pg_ && tx_stores_ && !tx_marks_asked_) mark_the_save();
    settle_ahead();
    if (!pg_ || !tx_stores_) return 0;
    if (!tx_mark_sent_ && *marks_kept_ == true) {
        // The answer to the question came only now: the mark goes with the COMMIT.
        if (!is_open()) throw lost_in_transaction("COMMIT");
        send_mark();
    }
    return tx_mark_sent_ ? tx_mark_ : 0;
}

namespace {
QString written_table(const QString& sql);
QStringList written_tables(const QString& sql);
}

void Connection::note(const QString& sql) const
{
    static const QRegularExpression create_table_re("^\\s*CREATE\\s+TABLE\\b", QRegularExpression::CaseInsensitiveOption);
    if (sql.startsWith("DROP", Qt::CaseInsensitive) || create_table_re.match(sql).hasMatch() ||
        (sql.startsWith("ALTER", Qt::CaseInsensitive) &&
         (sql.contains(" DROP ", Qt::CaseInsensitive) || sql.contains(" RENAME ", Qt::CaseInsensitive))))
        ++schema_changes_;
    static const QRegularExpression temp_re("^\\s*CREATE\\s+TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?\\s+"
                                            "([A-Za-z_][A-Za-z0-9_]*)",
                                            QRegularExpression::CaseInsensitiveOption);
    if (sql.contains("TEMP", Qt::CaseInsensitive))
        if (const auto m = temp_re.match(sql); m.hasMatch()) {
            scratch_tables_.insert(m.captured(1).toLower());
            return;
        }
    const Writes writes = writes_of(sql);
    if (writes == Writes::Stored)
        for (const QString& table : written_tables(sql)) ++stored_writes_[table];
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

// A statement's text without its quoted literals and names: what its words are.
QString words_of(const QString& sql)
{
    static const QRegularExpression quoted("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"");
    return QString(sql).replace(quoted, " ");
}

// The tables a WITH statement writes: those of its data-modifying parts (WITH ... AS
// (UPDATE ...), WITH ... INSERT INTO ...), wherever they stand; none for a read.
QStringList tables_written_with(const QString& sql)
{
    static const QRegularExpression write_re(
        "(?:^|[\\s(,])(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+([A-Za-z_][A-Za-z0-9_]*)",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lock_re("\\bFOR\\s+(?:NO\\s+KEY\\s+)?UPDATE\\b|\\bDO\\s+UPDATE\\b",
                                            QRegularExpression::CaseInsensitiveOption);
    const QString words = words_of(sql).replace(lock_re, " ");
    QStringList out;
    for (auto it = write_re.globalMatch(words); it.hasNext();) {
        const QString table = it.next().captured(1).toLower();
        if (table != "set" && !out.contains(table)) out << table;
    }
    return out;
}

bool starts_with_with(const QString& sql)
{
    static const QRegularExpression re("^\\s*WITH\\b", QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// The tables a statement writes: its target, or a WITH statement's data-modifying parts';
// one empty name for a statement that writes without naming its table (ALTER: every table).
QStringList written_tables(const QString& sql)
{
    if (starts_with_with(sql)) return tables_written_with(sql);
    return {written_table(sql)};
}
}

quint64 Connection::writes_to(const QString& table) const
{
    return stored_writes_.value(table.toLower()) + stored_writes_.value(QString());
}

void Connection::note_scratch_write(const QString& sql) const
{
    static const QRegularExpression emptied_re(
        "^\\s*(?:DELETE\\s+FROM|TRUNCATE(?:\\s+TABLE)?|DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?)\\s+[A-Za-z_][A-Za-z0-9_]*\\s*;?\\s*$",
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& table : written_tables(sql)) {
        // Emptied whole, the table holds only what this session gathers.
        if (emptied_re.match(sql).hasMatch()) scratch_gone_.remove(table);
        scratch_written_.insert(table);
    }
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
    static const QRegularExpression reads_re("^\\s*(?:SELECT|VALUES|PRAGMA|SHOW|EXPLAIN|SET|BEGIN|COMMIT|ROLLBACK|END|"
                                             "SAVEPOINT|RELEASE|LISTEN)\\b",
                                             QRegularExpression::CaseInsensitiveOption);
    if (reads_re.match(sql).hasMatch()) return Writes::Nothing;
    // A WITH statement writes what its data-modifying parts write (none: a read).
    const QStringList tables = written_tables(sql);
    if (tables.isEmpty()) return Writes::Nothing;
    for (const QString& t : tables)
        if (!scratch_tables_.contains(t)) return Writes::Stored;
    return Writes::Scratch;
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

Error Connection::failure(const DriverError& e, const QString& sql) const
{
    using Cause = Error::Cause;
    const bool postgres = !is_sqlite();
    QString driver = e.text;
    if (driver.endsWith("()")) driver = driver.chopped(2).trimmed();   // the driver's empty error code
    // When the wait was given up here, the driver only tells of the socket shut under it.
    if (e.timed_out) driver.clear();
    const QString& code = e.code;
    const int sqlite_code = postgres ? 0 : code.toInt() & 0xff;   // the primary result code
    const QString& file = target_.sqlite_file;

    Cause cause = Cause::Failed;
    QString what = "The database reported an error";
    QString help;
    const auto lost = [&] {
        if (sql.isEmpty()) return false;   // the opening itself failed
        if (e.lost) return true;
        if (!postgres) return !qdb().isOpen();
        return code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03" || !is_open();
    };
    if (postgres ? code == "55P03" : sqlite_code == 5 || sqlite_code == 6) {
        // A lock another copy holds was not given within the bound.
        cause = Cause::Busy;
        what = "Another computer is saving a document";
    } else if (e.timed_out || (postgres && code == "57014")) {
        cause = Cause::TimedOut;
        const int seconds = bound_seconds(target_);
        what = QString("The database server did not answer within %1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s");
    } else if (postgres && code == "42501") {
        // The tables belong to the role yardbooks, whose members' sessions act as it.
        what = "The database server refused this account the books' tables: this account's role must be a member of "
               "yardbooks and act as it (see \"Setting up the server\" in README.md)";
    } else if (lost()) {
        cause = Cause::ConnectionLost;
        what = postgres ? "The connection to the database server was lost" : "The connection to the database was lost";
    } else if (!postgres && (sqlite_code == 11 || sqlite_code == 26)) {
        // SQLITE_CORRUPT, SQLITE_NOTADB: a file cut short or overwritten.
        cause = Cause::Damaged;
        what = QString("The database \"%1\" is damaged").arg(native(file));
        help = "Restore it from a backup (close the program, put the backup's copy in its place), then start the "
               "program again.";
    } else if (postgres ? code == "53100"
                        : sqlite_code == 13 || ((sqlite_code == 10 || sqlite_code == 14) && disk_nearly_full(file))) {
        cause = Cause::DiskFull;
        what = "The disk holding the database is full";
    } else if (postgres ? code == "25006"
                        : sqlite_code == 8 ||
                              // A file, a -wal or -shm file that cannot be opened, made or written:
                              // SQLite says "unable to open" or "disk I/O error" where the file
                              // system said it may not be written (a disk that became read-only).
                              ((sqlite_code == 14 || sqlite_code == 10) &&
                               (read_only_ || !sqlite_read_only_paths(file).isEmpty()))) {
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

qint64 Connection::run(const QString& sql, const Params& params, const std::function<bool(Row&&)>* each) const
{
    check_text_lengths(sql, params, backend());
    unreplicated_ = false;
    about_to_run(sql);
    deadline_ = wait_deadline(target_);
    try {
        if (lite_) return lite_->run(sql, params, each);
        if (!pg_) throw DriverFailure{DriverError{QString(), QString(), false, true}, sql};
        // Rows are handed over as they come (a year's rows are never held twice: the server's
        // answer and the rows read from it).
        const bool commits = sql == "COMMIT" || (tx_depth_ == 0 && writes_of(sql) == Writes::Stored);
        const qint64 changed = pg_->run(sql, params, each, deadline_, true, commits);
        if (const std::optional<QString> warned = pg_->take_unreplicated()) {
            // Committed on the server alone: a standby promoted now would not hold it.
            const bool document = sql == "COMMIT" ? tx_stores_ : writes_of(sql) == Writes::Stored;
            if (document) {
                unreplicated_ = true;
                throw Error(Error::Cause::Failed, "The database server did not confirm that this document was saved",
                            "look for it before saving it again", *warned, sql);
            }
        }
        return changed;
    } catch (const DriverFailure& f) {
        const Error e = failure(f.error, f.sql.isEmpty() ? sql : f.sql);
        // A write that commits alone, whose answer never came: the server may have stored
        // it all the same.
        if (pg_commits_alone(sql) && (f.error.lost || f.error.timed_out) && (f.sql.isEmpty() || f.sql == sql))
            throw Error(e.cause(), "The database server did not confirm that this document was saved",
                        "look for it before saving it again", e.detail(), sql)
                .unconfirmed(0, SavedDocument());
        throw e;
    }
}

bool Connection::pg_commits_alone(const QString& sql) const
{
    return !is_sqlite() && tx_depth_ == 0 && writes_of(sql) == Writes::Stored && !writes_nothing_stored(sql);
}

Changed Connection::send_ahead(const QString& sql, const Params& params)
{
    check_text_lengths(sql, params, backend());
    about_to_run(sql);
    auto pending = std::make_shared<detail::Pending>();
    try {
        pg_->send_ahead(sql, params, pending);
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql.isEmpty() ? sql : f.sql);
    }
    return Changed(this, pending);
}

void Connection::read_ahead(const QString& sql, const Params& params, std::function<void(Row&&)> each) const
{
    if (!pg_ || tx_depth_ == 0) {
        const std::function<bool(Row&&)> take = [&each](Row&& r) {
            each(std::move(r));
            return true;
        };
        run(sql, params, &take);
        return;
    }
    check_text_lengths(sql, params, backend());
    about_to_run(sql);
    try {
        pg_->send_ahead(sql, params, nullptr, std::move(each));
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql.isEmpty() ? sql : f.sql);
    }
}

void Connection::settle_ahead() const
{
    if (!pg_ || !pg_->has_sent_ahead()) return;
    deadline_ = wait_deadline(target_);
    try {
        pg_->settle(deadline_);
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql);
    }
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
    data_version_ = -1;
    immutable_stamp_.clear();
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
    lite_.reset();  // the statements go before their database
    pg_.reset();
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
    // Another database: whether it keeps save marks is asked again.
    marks_kept_ = std::make_shared<std::optional<bool>>();
    confirmed_mark_ = 0;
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

QString Connection::file_stamp(const QString& file)
{
    const QFileInfo f(file);
    return QString("%1/%2/%3").arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch()).arg(QFileInfo::exists(file + "-wal"));
}

bool Connection::reopen_if_file_changed()
{
    if (immutable_stamp_.isEmpty() || tx_depth_ > 0 || file_stamp(target_.sqlite_file) == immutable_stamp_) return false;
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
    lite_ = std::make_unique<detail::SqliteSession>(name_);
}

Error Connection::unreachable(const DriverError& e) const
{
    // libpq's own words for a wait given up, as they were when libpq bounded the opening.
    if (e.timed_out || e.text.contains("timeout expired")) {
        const int seconds = bound_seconds(target_);
        return Error(Error::Cause::TimedOut,
                     QString("The database server did not answer within %1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s"),
                     QString(), e.timed_out ? QString() : e.text, QString());
    }
    // A server that turns this account away (no password given or a wrong one, no rule of
    // its access file for this computer or account, no role of the account's name, no right
    // to connect to the database) is in order: the box says so and where the steps that
    // let an account in are written.
    // A connection the setting asks to be secured (sslmode require or verify-*, channel
    // binding required) that could not be: the server offers no TLS, its certificate is not
    // the one expected, or its sign-in cannot be bound to the channel.
    static const QRegularExpression tls("SSL|certificate|channel binding|sslrootcert|root certificate",
                                        QRegularExpression::CaseInsensitiveOption);
    const bool tls_asked = target_.pg_sslmode == "require" || target_.pg_sslmode.startsWith("verify-") ||
                           target_.pg_channel_binding == "require";
    if (tls_asked && tls.match(e.text).hasMatch()) {
        QStringList asked;
        for (const auto& [key, value] : pg_tls_options(target_)) asked << key + "=" + QString::fromUtf8(value);
        return Error(Error::Cause::ConnectionLost,
                     QString("The connection to the database server could not be secured as the setting PATH of "
                             "section DATABASE in cnI.ini asks (%1; see \"The server over TLS\" in README.md)")
                         .arg(asked.join(", ")),
                     QString(), e.text, QString());
    }
    static const QRegularExpression refused(
        "no password supplied|authentication failed for user|no pg_hba\\.conf entry|pg_hba\\.conf rejects|"
        "role \"[^\"]*\" does not exist|permission denied for database");
    if (refused.match(e.text).hasMatch())
        return Error(Error::Cause::ConnectionLost,
                     "The database server refused the sign-in (see \"Setting up the server\" in README.md)", QString(),
                     e.text, QString());
    // Where it was looked for, as the setting names it, above what each address answered.
    QStringList tried;
    for (const PgServer& s : servers_of(target_)) tried << server_address(s);
    const QString where = QString("The setting DATABASE/PATH in cnI.ini names %1: check that the server runs there and "
                                  "takes connections from this computer.")
                              .arg(tried.join(" and "));
    // Of several servers each answer already comes with its address.
    const QString said = tried.size() == 1 && !e.text.isEmpty() ? tried.front() + ": " + e.text : e.text;
    return Error(Error::Cause::ConnectionLost, "The database server could not be reached", QString(),
                 said.isEmpty() ? where : where + "\n" + said, QString());
}

QString Connection::told_passed_over(const QStringList& passed_over) const
{
    if (passed_over.isEmpty()) return QString();
    QStringList addresses;
    for (const QString& said : passed_over) addresses << said.section(": ", 0, 0);
    return QString("The database server %1 that the setting DATABASE/PATH in cnI.ini names could not be reached: the "
                   "program works on %2.")
               .arg(addresses.join(" and "), server_address(pg_->server())) +
           "\n" + passed_over.join("\n");
}

namespace {
detail::PgSession::Options session_options(const Target& t, const QString& dbname)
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
    const Clock::time_point deadline = wait_deadline(target_);
    // A password given for the sign-in (the backup tool's server login) is not kept.
    const auto forget_password = qScopeGuard([&] { target_.pg_password.clear(); });
    passed_over_.clear();
    try {
        pg_ = std::make_unique<detail::PgSession>(target_, session_options(target_, target_.pg_database), deadline);
        passed_over_ = told_passed_over(pg_->passed_over());
        listen(deadline);
        return;
    } catch (const DriverFailure& f) {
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
        pg_ = std::make_unique<detail::PgSession>(target_, session_options(target_, target_.pg_database), deadline);
        passed_over_ = told_passed_over(pg_->passed_over());
        listen(deadline);
    } catch (const DriverFailure& f) {
        throw unreachable(f.error);
    }
}

void Connection::listen(Clock::time_point deadline)
{
    // The tables' changes are told on this session from now on (see Cache).
    pg_->run(QString("LISTEN ") + kChangesChannel, {}, nullptr, deadline);
}

namespace {
// Whether the save that stored `mark` is stored, asked over `s` (outside a transaction)
// until `deadline`: the question tries to store the same mark in a transaction of its own.
// The key refuses it when the save's mark is stored; while the save is still under way the
// question waits for it to end (no longer than the deadline: then it cannot tell). A mark
// that goes in was never stored on this server (the save failed, or was lost with a server
// that went before its standby had it): the question is rolled back. A mark found stored
// is written again (unchanged) and committed: a server keeping a synchronous standby
// answers that COMMIT only once the standby holds everything committed before it, the
// save's too.
std::optional<bool> ask_stored(detail::PgSession& s, qint64 mark, Clock::time_point deadline)
{
    const auto left_ms = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    };
    // The wait for the save under way ends a little before the question's deadline, so that
    // it is told as such.
    const qint64 lock_ms = left_ms() - std::min<qint64>(left_ms() / 4, 500);
    if (lock_ms <= 0) return std::nullopt;
    try {
        s.run("BEGIN", {}, nullptr, deadline);
        s.run("SELECT set_config('lock_timeout', ?, true)", {QString::number(lock_ms)}, nullptr, deadline);
        qint64 inserted = -1;
        const detail::RowSink take = [&inserted](Row&& r) {
            inserted = r.i64("inserted");
            return true;
        };
        s.run(QString("WITH put AS (INSERT INTO %1 (mark) VALUES (?) ON CONFLICT DO NOTHING RETURNING mark) "
                      "SELECT count(*) AS inserted FROM put")
                  .arg(kSaveMarks),
              {mark}, &take, deadline);
        // A COMMIT that wrote nothing is not one the server waits for its standby with.
        const qint64 kept = inserted == 0 ? s.run(QString("UPDATE %1 SET mark = mark WHERE mark = ?").arg(kSaveMarks),
                                                  {mark}, nullptr, deadline)
                                          : 0;
        if (kept != 1) {
            s.run("ROLLBACK", {}, nullptr, deadline);
            return inserted == 1 ? std::optional<bool>(false) : std::nullopt;
        }
        s.run("COMMIT", {}, nullptr, deadline);
        if (s.take_unreplicated()) return std::nullopt;
        return true;
    } catch (const DriverFailure&) {
        if (s.ok()) {
            try {
                s.run("ROLLBACK", {}, nullptr, deadline);
            } catch (const DriverFailure&) {
            }
        }
        return std::nullopt;
    }
}
}

std::optional<bool> Connection::committed_after_all(qint64 mark, Clock::time_point deadline) const
{
    // Over a fresh connection: a server that is restarting takes a moment to take
    // connections again, so it is asked again until the deadline.
    while (Clock::now() < deadline) {
        const auto tried = Clock::now();
        try {
            detail::PgSession check(target_, session_options(target_, target_.pg_database), deadline);
            if (const std::optional<bool> stored = ask_stored(check, mark, deadline)) return stored;
        } catch (const DriverFailure&) {
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (Clock::now() - tried < std::chrono::milliseconds(250))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<qint64>(left, 1, 250)));
    }
    return std::nullopt;
}

std::optional<bool> Connection::save_stored(qint64 mark)
{
    if (is_sqlite() || tx_depth_ > 0) return std::nullopt;
    const Clock::time_point deadline = wait_deadline(target_);
    std::optional<bool> stored;
    // A session found gone by the question (its server went since the save) is opened
    // again, on the server that takes writes now, and asked once more.
    for (int tries = 0; tries < 2 && !stored && Clock::now() < deadline; ++tries) {
        ensure_open("SELECT");
        if (!pg_) return std::nullopt;
        stored = ask_stored(*pg_, mark, deadline);
        if (pg_->ok()) break;
    }
    if (stored == true) confirmed_mark_ = mark;
    return stored;
}

std::optional<PgServer> Connection::server_in_use() const
{
    if (!pg_ || !pg_->ok()) return std::nullopt;
    return pg_->server();
}

Connection::~Connection() { close(); }

QSqlDatabase Connection::qdb() const { return is_sqlite() ? QSqlDatabase::database(name_, false) : QSqlDatabase(); }

bool Connection::is_open() const
{
    if (!registered_) return false;
    if (is_sqlite()) return lite_ && qdb().isOpen();
    // libpq learns of a server that went at the next answer it waits for.
    return pg_ && pg_->ok();
}

quint64 Connection::round_trips() const { return pg_ ? pg_->round_trips() : 0; }

QStringList Connection::changes_told() const
{
    if (!is_open()) return {"*"};
    if (!immutable_stamp_.isEmpty() && file_stamp(target_.sqlite_file) != immutable_stamp_) return {"*"};
    if (pg_) {
        bool lost = false;
        QStringList told = pg_->take_notifications(&lost);
        if (lost) told << "*";
        return told;
    }
    qint64 version = -1;
    const detail::RowSink take = [&version](Row&& r) {
        version = r.value(0).toLongLong();
        return true;
    };
    try {
        lite_->run("PRAGMA data_version", {}, &take);
    } catch (const DriverFailure&) {
        return {"*"};
    }
    const bool moved = version != data_version_ || version < 0;
    data_version_ = version;
    return moved ? QStringList{"*"} : QStringList();
}

qint64 Connection::server_pid() const { return pg_ ? pg_->backend_pid() : 0; }

Rows Connection::query(const QString& sql, const Params& params) const
{
    Rows rows;
    const std::function<bool(Row&&)> keep = [&rows](Row&& r) {
        rows.push_back(std::move(r));
        return true;
    };
    run(sql, params, &keep);
    return rows;
}

void Connection::each_row(const QString& sql, const Params& params, const std::function<bool(Row&)>& each) const
{
    const std::function<bool(Row&&)> hand = [&each](Row&& r) { return each(r); };
    run(sql, params, &hand);
}

std::optional<Row> Connection::first(const QString& sql, const Params& params) const
{
    Rows r = query(sql, params);
    if (r.empty()) return std::nullopt;
    return std::move(r.front());
}

std::vector<Rows> Connection::query_together(const std::vector<std::pair<QString, Params>>& reads) const
{
    std::vector<Rows> out(reads.size());
    if (!pg_ || reads.size() < 2) {
        for (size_t i = 0; i < reads.size(); ++i) out[i] = query(reads[i].first, reads[i].second);
        return out;
    }
    for (const auto& [sql, params] : reads) {
        check_text_lengths(sql, params, backend());
        about_to_run(sql);
    }
    // Outside a transaction the reads go as a batch of their own.
    const bool own_batch = !pg_->in_pipeline();
    try {
        if (own_batch) pg_->begin_pipeline();
        const auto end = qScopeGuard([&] {
            if (own_batch && pg_) pg_->end_pipeline();
        });
        for (size_t i = 0; i < reads.size(); ++i)
            pg_->send_ahead(reads[i].first, reads[i].second, nullptr,
                            [&out, i](Row&& r) { out[i].push_back(std::move(r)); });
        deadline_ = wait_deadline(target_);
        pg_->settle(deadline_);
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql.isEmpty() ? reads.front().first : f.sql);
    }
    return out;
}

QVariant Connection::scalar(const QString& sql, const Params& params) const
{
    QVariant value;
    bool got = false;
    const std::function<bool(Row&&)> take = [&](Row&& r) {
        if (!got) value = r.value(0);
        got = true;
        return true;
    };
    run(sql, params, &take);
    return value;
}

Changed Connection::exec(const QString& sql, const Params& params)
{
    // Within a transaction on a server a statement is sent with the others; COMMIT and
    // ROLLBACK are waited for.
    if (pg_ && tx_depth_ > 0 && sql != "COMMIT" && sql != "ROLLBACK") return send_ahead(sql, params);
    return run(sql, params, nullptr);
}

qint64 Connection::exec_many(const QString& sql, const std::vector<Params>& param_sets)
{
    std::vector<Changed> each;
    each.reserve(param_sets.size());
    for (const Params& params : param_sets) each.push_back(exec(sql, params));
    qint64 changed = 0;
    for (const Changed& n : each) changed += n;
    return changed;
}

qint64 Connection::insert(const QString& sql, const Params& params, const QString& key_column)
{
    const QString full = sql + " RETURNING " + checked_identifier(key_column);
    const QVariant key = scalar(full, params);
    if (!key.isValid() || key.isNull()) throw Error("The database returned no key for the new row.\n" + sql);
    return key.toLongLong();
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
        Params values;
        values.reserve(n * size_t(columns.size()));
        for (size_t r = from; r < from + n; ++r)
            for (const Param& v : rows[r]) values.push_back(v);
        exec(head + listed(one_row, n), values);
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
    checked_identifier(table);
    QStringList out;
    if (is_sqlite()) {
        const QString what = "SELECT the columns of " + table;
        const_cast<Connection*>(this)->ensure_open(what);
        return lite_->columns_of(table);
    }
    // The table this session sees by the name (its own scratch table before a stored one).
    for (const Row& r : query("SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                              "WHERE c.relname = lower(?) AND c.relkind IN ('r','p','v') AND "
                              "pg_catalog.pg_table_is_visible(c.oid) AND a.attnum > 0 AND NOT a.attisdropped "
                              "ORDER BY a.attnum",
                              {table}))
        out << r.text("attname");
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
    // What was sent ahead is answered first: after a statement of a batch fails, the server
    // passes over the rest of that batch, and a ROLLBACK in it would be passed over too.
    try {
        c.settle();
    } catch (const Error&) {
    }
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
        ++c_.tx_serial_;
        c_.tx_failed_ = false;
        c_.numbers_locked_ = false;
        c_.tx_stores_ = false;
        c_.tx_document_ = SavedDocument();
        c_.tx_marks_asked_ = false;
        c_.tx_mark_sent_ = false;
        c_.tx_one_wait_ = false;
        c_.tx_mark_ = new_save_mark();
        if (c_.is_sqlite()) {
            c_.exec("BEGIN IMMEDIATE");
        } else {
            // The transaction's statements go to the server together: BEGIN with the first
            // of them that is waited for.
            c_.ensure_open("BEGIN");
            try {
                c_.pg_->begin_pipeline();
            } catch (const DriverFailure& f) {
                throw c_.failure(f.error, "BEGIN");
            }
            c_.tx_depth_ = 1;
            try {
                c_.exec("BEGIN");
            } catch (...) {
                c_.tx_depth_ = 0;
                if (c_.pg_) c_.pg_->end_pipeline();
                throw;
            }
            c_.tx_depth_ = 0;
        }
        generation_ = c_.generation_;
        outer_ = true;
    }
    ++c_.tx_depth_;
    try {
        const bool held = c_.numbers_locked_;
        for (const QString& k : lock_keys) lock(k);
        // Keys given at the start: the save goes on once it holds the lock. (A lock taken
        // later, with lock(), goes with the save's next statement that waits.)
        if (!held && c_.numbers_locked_) c_.settle_ahead();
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

void Transaction::stores() { c_.tx_stores_ = true; }

void Transaction::lock(const QString&)
{
    c_.tx_stores_ = true;   // numbers are taken to be stored
    if (c_.is_sqlite()) return;  // BEGIN IMMEDIATE already holds the one write lock
    if (c_.numbers_locked_) return;
    // One lock for every kind of number: a lock per table, taken in whatever order a
    // save asks for its numbers, lets two saves wait on each other for ever.
    c_.exec("SELECT pg_advisory_xact_lock(?)", {kNumberTakingLock});
    c_.numbers_locked_ = true;
}

namespace {
// Ends the server's batch mode once a transaction is over (its connection may have gone).
void end_pipeline(Connection& c, detail::PgSession* pg)
{
    (void)c;
    if (pg) pg->end_pipeline();
}
}

void Transaction::commit()
{
    if (done_) return;
    done_ = true;
    --c_.tx_depth_;
    if (!outer_) return;
    c_.numbers_locked_ = false;
    const auto after = qScopeGuard([&] { end_pipeline(c_, c_.pg_.get()); });
    if (c_.tx_failed_) {
        roll_back_quietly(c_);
        throw Error("The save was undone because one of its steps failed.");
    }
    // The server undid the transaction under the caller (a statement whose failure the
    // caller passed over, a read it stopped whose rest the server cancelled): nothing of it
    // can be committed.
    if (c_.pg_ && c_.generation_ == generation_)
        if (const std::optional<DriverError>& undone = c_.pg_->failed_transaction()) {
            roll_back_quietly(c_);
            throw Error(Error::Cause::Failed, "The database server undid the transaction",
                        c_.tx_stores_ ? QString(kNotSaved) : QString(), undone->text, "COMMIT");
        }
    // The connection the transaction began on has gone: nothing of it can be committed.
    if (c_.generation_ != generation_ || !c_.is_open()) throw c_.lost_in_transaction("COMMIT");
    // The save's mark is stored with it, should the answer to COMMIT never come: the
    // server may have committed it all the same, and a document reported unsaved that was
    // saved would be entered twice. Everything sent ahead is answered before COMMIT goes:
    // a save that failed or went unanswered before its COMMIT was sent is known not to
    // have been saved.
    qint64 mark = 0;
    const auto unconfirmed = [&](const Error& e, qint64 number) {
        return Error(e.cause(), "The database server did not confirm that this document was saved",
                     "look for it before saving it again", e.detail(), e.statement())
            .unconfirmed(number, c_.tx_document_);
    };
    std::optional<LostCommit> lost;
    try {
        mark = c_.settle_before_commit();
        try {
            c_.exec("COMMIT");
        } catch (const LostCommit& l) {
            lost = l;
            if (l.carried_out) c_.exec("COMMIT");
        }
    } catch (const Error& e) {
        const bool unreplicated = c_.unreplicated_;
        // SQLite keeps a transaction open whose COMMIT failed on a full disk or a busy lock.
        roll_back_quietly(c_);
        if (e.statement() != "COMMIT") throw e.with_outcome(kNotSaved);   // COMMIT never went
        // Committed on the server without its standby's word: the standby promoted now would
        // not hold it. Asked about later, by its mark.
        if (unreplicated) throw unconfirmed(e, mark);
        const bool unanswered = e.cause() == Error::Cause::ConnectionLost || e.cause() == Error::Cause::TimedOut;
        if (unanswered && mark) {
            // Asked for no longer than the bound, and within the few seconds after the
            // save's own bound.
            const int bound = bound_seconds(c_.target_);
            const auto deadline = std::min(Clock::now() + std::chrono::seconds(bound),
                                           c_.deadline_ + std::chrono::seconds(5 - grace_seconds(bound)));
            const std::optional<bool> committed = c_.committed_after_all(mark, deadline);
            if (committed == true) {
                c_.confirmed_mark_ = mark;
                c_.cache().committed(c_.tx_serial_);
                return;
            }
            if (!committed) throw unconfirmed(e, mark);
        }
        throw;
    }
    if (lost) {
        if (!lost->carried_out) roll_back_quietly(c_);
        throw unconfirmed(Error(Error::Cause::TimedOut, QString(), QString(), QString(), "COMMIT"), lost->mark);
    }
    if (mark) c_.confirmed_mark_ = mark;
    c_.cache().committed(c_.tx_serial_);
}

void Transaction::commit_in_one_wait()
{
    if (outer_ && !done_) c_.tx_one_wait_ = true;
    const auto reset = qScopeGuard([&] { c_.tx_one_wait_ = false; });
    commit();
}

void Transaction::describe(const SavedDocument& document) { c_.tx_document_ = document; }

void Transaction::rollback()
{
    if (done_) return;
    done_ = true;
    --c_.tx_depth_;
    if (!outer_) { c_.tx_failed_ = true; return; }
    c_.numbers_locked_ = false;
    const auto after = qScopeGuard([&] { end_pipeline(c_, c_.pg_.get()); });
    roll_back_quietly(c_);
}

void set_statement_hook(std::function<void(const QString& sql)> hook) { statement_hook() = std::move(hook); }

void set_write_probe(std::function<int(const QString& path)> probe) { write_probe() = std::move(probe); }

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

QString text_order(const Connection& c, const QString& column)
{
    return c.is_sqlite() ? column : "lower(" + column + "::text)";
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
