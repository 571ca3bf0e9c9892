// The session with an SQLite file through Qt's driver (SqliteSession: a prepared-statement
// cache of the statements it ran last), and the SQLite file's side of a database that
// cannot be written (what stands in the way, the test seam that answers for the file
// system).
#include "engine/platform/db_session.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <fcntl.h>
#include <list>
#include <unistd.h>

namespace db::detail {

struct SqliteSession::Cache {
    static constexpr int kKept = 128;
    std::list<std::pair<QString, QSqlQuery>> recent;  // most recently used first
    QHash<QString, std::list<std::pair<QString, QSqlQuery>>::iterator> by_text;
};

namespace {

DriverError error_of(const QSqlError& e, const QSqlDatabase& d)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.driverText().trimmed();
    return DriverError{e.nativeErrorCode(), text, false, !d.isOpen()};
}

// The driver sizes a statement's row from the statement as it was prepared, before SQLite
// prepares it again after a change of the schema: a statement whose columns follow a
// table's ("SELECT *") would then read a row of the wrong width. Such statements are not
// kept.
bool columns_follow_the_schema(const QString& sql)
{
    static const QRegularExpression count_all("count\\s*\\(\\s*\\*\\s*\\)", QRegularExpression::CaseInsensitiveOption);
    return QString(sql).remove(count_all).contains('*');
}

std::shared_ptr<const std::vector<QString>> names_of(const QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    auto names = std::make_shared<std::vector<QString>>();
    names->reserve(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) names->push_back(rec.fieldName(i));
    return names;
}

}

SqliteSession::SqliteSession(const QString& connection_name) : cache_(std::make_unique<Cache>()), name_(connection_name)
{
}

// The statements go before their database.
SqliteSession::~SqliteSession() = default;

bool SqliteSession::ok() const { return QSqlDatabase::database(name_, false).isOpen(); }

QSqlDatabase SqliteSession::qdb() const { return QSqlDatabase::database(name_, false); }

qint64 SqliteSession::run(const QString& sql, const Params& params, const RowSink* sink, Clock::time_point, bool, bool)
{
    const QSqlDatabase d = QSqlDatabase::database(name_, false);
    QSqlQuery q;
    if (params.empty() && !sql.contains('?')) {
        // A statement of fixed text (a pragma, a table's making) runs as it is.
        q = QSqlQuery(d);
        q.setForwardOnly(true);
        if (!q.exec(sql)) throw DriverFailure{error_of(q.lastError(), d), sql};
    } else {
        if (const auto found = cache_->by_text.constFind(sql); found != cache_->by_text.constEnd()) {
            cache_->recent.splice(cache_->recent.begin(), cache_->recent, found.value());
            q = cache_->recent.front().second;
        } else {
            q = QSqlQuery(d);
            q.setForwardOnly(true);
            if (!q.prepare(sql)) throw DriverFailure{error_of(q.lastError(), d), sql};
            if (!columns_follow_the_schema(sql)) {
                cache_->recent.emplace_front(sql, q);
                cache_->by_text.insert(sql, cache_->recent.begin());
                if (cache_->recent.size() > size_t(Cache::kKept)) {
                    cache_->by_text.remove(cache_->recent.back().first);
                    cache_->recent.pop_back();
                }
            }
        }
        for (size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), sqlite_dialect().bind(params[i]));
        if (!q.exec()) {
            const DriverFailure f{error_of(q.lastError(), d), sql};
            q.finish();
            throw f;
        }
    }
    const qint64 changed = q.numRowsAffected();
    if (sink) {
        const std::shared_ptr<const std::vector<QString>> names = names_of(q);
        const int n = int(names->size());
        try {
            while (q.next()) {
                std::vector<QVariant> values;
                values.reserve(size_t(n));
                for (int i = 0; i < n; ++i) values.push_back(q.value(i));
                if (!(*sink)(Row(names, std::move(values)))) break;
            }
        } catch (...) {
            q.finish();
            throw;
        }
    }
    const QSqlError err = q.lastError();
    q.finish();
    if (err.type() != QSqlError::NoError) throw DriverFailure{error_of(err, d), sql};
    return changed;
}

void SqliteSession::send_ahead(const QString& sql, const Params& params, std::shared_ptr<Pending> into,
                               std::function<void(Row&&)> rows)
{
    const RowSink sink = [&rows](Row&& r) {
        rows(std::move(r));
        return true;
    };
    const qint64 changed = run(sql, params, rows ? &sink : nullptr, Clock::time_point());
    if (into) {
        into->changed = changed;
        into->answered = true;
    }
}

QStringList SqliteSession::changes_told()
{
    qint64 version = -1;
    const RowSink take = [&version](Row&& r) {
        version = r.value(0).toLongLong();
        return true;
    };
    try {
        run("PRAGMA data_version", {}, &take, Clock::time_point());
    } catch (const DriverFailure&) {
        return {"*"};
    }
    const bool moved = version != data_version_ || version < 0;
    data_version_ = version;
    return moved ? QStringList{"*"} : QStringList();
}

std::optional<QStringList> SqliteSession::columns_known(const QString& table)
{
    const QSqlRecord rec = QSqlDatabase::database(name_, false).record(table);
    QStringList out;
    for (int i = 0; i < rec.count(); ++i) out << rec.fieldName(i);
    return out;
}

// The SQLite file's side of a database that cannot be written: what stands in the way, and
// how the operator mends it.
namespace {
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

}

namespace db {

void set_write_probe(std::function<int(const QString& path)> probe) { detail::write_probe() = std::move(probe); }

namespace detail {
namespace {

// The file answers each statement as it runs: a save is marked with nothing, its COMMIT's
// answer is known as it ends, and what would go ahead is run here and now.
class UnmarkedCommits final : public CommitStatus {
public:
    void mark_the_save(const Connection&) const override {}
    qint64 settle_before_commit(Connection&) const override { return 0; }
    std::optional<bool> committed_after_all(const Connection&, qint64, Clock::time_point,
                                            std::optional<qint64>*) const override
    {
        return std::nullopt;
    }
    bool commits_alone(const Connection&, const QString&) const override { return false; }
    std::optional<bool> save_stored(Connection&, qint64, std::optional<qint64>*) const override { return std::nullopt; }
    bool save_held(const Connection&, qint64) const override { return false; }
    void read_later(const Connection& c, const std::vector<std::pair<QString, Params>>& reads,
                    std::function<void(LaterRows&&)> done) const override
    {
        read_now(c, reads, done);
    }
};

}

const CommitStatus& unmarked_commits()
{
    static const UnmarkedCommits unmarked;
    return unmarked;
}

namespace {

class SqliteDialect final : public Dialect {
public:
    QString year_of(const QString& expr) const override { return "CAST(strftime('%Y'," + expr + ") AS INTEGER)"; }
    QString month_of(const QString& expr) const override { return "CAST(strftime('%m'," + expr + ") AS INTEGER)"; }
    // The column's own collation (NOCASE) sorts it as it compares.
    QString text_order(const QString& column) const override { return column; }
    std::pair<QString, Params> tables_named(const QString& table) const override
    {
        return {"SELECT count(*) FROM (SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE "
                "UNION ALL SELECT name FROM sqlite_temp_master WHERE type='table' AND name=? COLLATE NOCASE)",
                {table, table}};
    }
    FailureReading read_failure(const DriverError& e, const QString& sql, const FailureScene& scene) const override
    {
        using Cause = Error::Cause;
        FailureReading r;
        const int code = e.code.toInt() & 0xff;   // the primary result code
        const QString& file = scene.target.sqlite_file;
        const auto lost = [&] {
            if (sql.isEmpty()) return false;   // the opening itself failed
            return e.lost || !scene.session_ok;
        };
        if (code == 5 || code == 6) {
            // SQLITE_BUSY, SQLITE_LOCKED: another copy's write lock was not given within the bound.
            r.cause = Cause::Busy;
            r.what = "Another computer is saving a document";
        } else if (e.timed_out) {
            r.cause = Cause::TimedOut;
            r.what = not_answered_within(scene.target);
        } else if (lost()) {
            r.cause = Cause::ConnectionLost;
            r.what = connection_lost();
        } else if (code == 11 || code == 26) {
            // SQLITE_CORRUPT, SQLITE_NOTADB: a file cut short or overwritten.
            r.cause = Cause::Damaged;
            r.what = QString("The database \"%1\" is damaged").arg(native(file));
            r.help = "Restore it from a backup (close the program, put the backup's copy in its place), then start the "
                     "program again.";
        } else if (code == 13 || ((code == 10 || code == 14) && disk_nearly_full(file))) {
            r.cause = Cause::DiskFull;
            r.what = "The disk holding the database is full";
        } else if (code == 8 ||
                   // A file, a -wal or -shm file that cannot be opened, made or written: SQLite
                   // says "unable to open" or "disk I/O error" where the file system said it may
                   // not be written (a disk that became read-only).
                   ((code == 14 || code == 10) && (scene.read_only || !sqlite_read_only_paths(file).isEmpty()))) {
            r.cause = Cause::ReadOnly;
            r.what = cannot_write(file);
            // Told as at the opening: what stood in the way then still does for this connection.
            r.help = scene.read_only ? scene.read_only->detail() : read_only_help(file);
        }
        return r;
    }
    QString connection_lost() const override { return "The connection to the database was lost"; }
    bool begin_holds_writers() const override { return true; }
    const CommitStatus& commit_status() const override { return unmarked_commits(); }
    // The file's date columns hold their text (a date sorts and compares as its text does).
    QVariant bind(const Param& p) const override
    {
        const QVariant v = p.value();
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy-MM-dd");
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        return v;
    }
    QString type_of(ColumnKind kind) const override
    {
        switch (kind) {
        case ColumnKind::real: return "REAL";
        case ColumnKind::date:
        case ColumnKind::timestamp: return "TEXT";
        case ColumnKind::text: return "TEXT COLLATE NOCASE";
        default: return "INTEGER";
        }
    }
};

}

const Dialect& sqlite_dialect()
{
    static const SqliteDialect d;
    return d;
}

}

}
