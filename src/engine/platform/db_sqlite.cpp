#include "engine/platform/db_session.h"
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <list>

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

qint64 SqliteSession::run(const QString& sql, const Params& params, const RowSink* sink)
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
        for (size_t i = 0; i < params.size(); ++i) q.bindValue(int(i), params[i].to_variant(Backend::SQLite));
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

QStringList SqliteSession::columns_of(const QString& table)
{
    const QSqlRecord rec = QSqlDatabase::database(name_, false).record(table);
    QStringList out;
    for (int i = 0; i < rec.count(); ++i) out << rec.fieldName(i);
    return out;
}

}
