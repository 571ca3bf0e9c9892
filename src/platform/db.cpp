#include "platform/db.h"
#include "platform/db_text_lengths.h"
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QFileInfo>
#include <QHash>
#include <list>
#include <cmath>

namespace db {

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

int Row::index_of(const QString& column) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i].compare(column, Qt::CaseInsensitive) == 0) return int(i);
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
    QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
    if (!d.isValid()) d = QDate::fromString(s.left(10), "dd-MM-yyyy");
    return d;
}

namespace {
QString pg_connect_error(const QSqlDatabase& d) { return d.lastError().text(); }

void open_or_throw(QSqlDatabase& d)
{
    if (!d.open()) throw Error(d.lastError().text());
}

// Ends a run of a statement however the reading ends: a statement taken from the cache
// and left running would keep its read snapshot open and hold back the next transaction.
struct StatementUse {
    QSqlQuery& q;
    ~StatementUse() { q.finish(); }
};

Rows read_all(QSqlQuery& q)
{
    Rows rows;
    const QSqlRecord rec = q.record();
    std::vector<QString> names;
    names.reserve(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) names.push_back(rec.fieldName(i));
    while (q.next()) {
        std::vector<QVariant> values;
        values.reserve(names.size());
        for (int i = 0; i < rec.count(); ++i) values.push_back(q.value(i));
        rows.emplace_back(names, std::move(values));
    }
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
        if (!q.prepare(sql)) throw Error(q.lastError().text() + "\n" + sql);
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

QSqlQuery Connection::run(const QString& sql, const Params& params) const
{
    check_text_lengths(sql, params, backend());
    QSqlQuery q = statement(sql);
    for (size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), params[i].to_variant(backend()));
    if (!q.exec()) {
        const QString text = q.lastError().text();
        q.finish();
        throw Error(text + "\n" + sql);
    }
    return q;
}

Connection::Connection(const QString& name, const Target& target, bool create_if_missing) : name_(name), target_(target)
{
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
    if (target_.backend == Backend::SQLite) {
        if (!create_if_missing && !QFileInfo::exists(target_.sqlite_file))
            throw Error(QString("Cannot open database \"%1\": the file does not exist.").arg(target_.sqlite_file));
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name_);
        d.setDatabaseName(target_.sqlite_file);
        d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        open_or_throw(d);
        QSqlQuery q(d);
        q.exec("PRAGMA journal_mode=WAL");
        q.exec("PRAGMA synchronous=NORMAL");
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
        return;
    }
    auto configure = [&](QSqlDatabase& d, const QString& dbname) {
        d.setDatabaseName(dbname);
        if (!target_.pg_host.isEmpty()) d.setHostName(target_.pg_host);
        if (target_.pg_port > 0) d.setPort(target_.pg_port);
        d.setConnectOptions("connect_timeout=10");
        d.setNumericalPrecisionPolicy(QSql::HighPrecision);
    };
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", name_);
        configure(d, target_.pg_database);
        if (d.open()) {
            QSqlQuery(d).exec("SET client_min_messages TO WARNING");
            return;
        }
        const QString first_error = pg_connect_error(d);
        if (!create_if_missing || !first_error.contains("does not exist")) throw Error(first_error);
    }
    // The database is new: create it on the server, then connect again.
    {
        const QString admin = name_ + "_admin";
        {
            QSqlDatabase a = QSqlDatabase::addDatabase("QPSQL", admin);
            configure(a, "postgres");
            open_or_throw(a);
            QSqlQuery q(a);
            if (!q.exec("CREATE DATABASE " + checked_identifier(target_.pg_database)))
                throw Error(q.lastError().text());
            a.close();
        }
        QSqlDatabase::removeDatabase(admin);
    }
    QSqlDatabase d = QSqlDatabase::database(name_, false);
    configure(d, target_.pg_database);
    open_or_throw(d);
    QSqlQuery(d).exec("SET client_min_messages TO WARNING");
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
        QSqlQuery q(qdb());
        if (!q.exec(sql)) throw Error(q.lastError().text() + "\n" + sql);
        return q.numRowsAffected();
    }
    QSqlQuery q = run(sql, params);
    StatementUse use{q};
    return q.numRowsAffected();
}

qint64 Connection::exec_many(const QString& sql, const std::vector<Params>& param_sets)
{
    if (param_sets.empty()) return 0;
    QSqlQuery q = statement(sql);
    StatementUse use{q};
    qint64 changed = 0;
    for (const Params& params : param_sets) {
        for (size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), params[i].to_variant(backend()));
        if (!q.exec()) throw Error(q.lastError().text() + "\n" + sql);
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
    QSqlQuery q = statement(sql);
    StatementUse use{q};
    for (const Params& row : rows) {
        if (row.size() != size_t(columns.size())) throw Error("A row does not hold one value per column.\n" + sql);
        for (size_t i = 0; i < row.size(); ++i) q.bindValue(int(i), row[i].to_variant(backend()));
        if (!q.exec()) throw Error(q.lastError().text() + "\n" + sql);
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

Transaction::Transaction(Connection& c, std::initializer_list<QString> lock_keys) : c_(c)
{
    if (c_.tx_depth_ == 0) {
        c_.exec(c_.is_sqlite() ? "BEGIN IMMEDIATE" : "BEGIN");
        c_.tx_failed_ = false;
        c_.numbers_locked_ = false;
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
    if (!done_) {
        try { rollback(); } catch (...) {}
    }
}

void Transaction::lock(const QString&)
{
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
        c_.exec("ROLLBACK");
        throw Error("The save was undone because one of its steps failed.");
    }
    c_.exec("COMMIT");
}

void Transaction::rollback()
{
    if (done_) return;
    done_ = true;
    --c_.tx_depth_;
    if (!outer_) { c_.tx_failed_ = true; return; }
    c_.numbers_locked_ = false;
    c_.exec("ROLLBACK");
}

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
