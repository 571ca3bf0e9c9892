#include "engine/platform/schema_change_counts.h"
#include "engine/platform/db_cache.h"
#include <QSet>
#include <QStringList>

namespace schema {

const std::vector<CountedTable>& counted_tables()
{
    // An account's columns the lists read; an item or a state counts whatever changes.
    static const std::vector<CountedTable> tables{
        {"head_master", {"hd_id", "fid", "hd_nm", "pls", "tp", "gr_id", "st", "gstn", "country", "add1", "add2", "prct"}},
        {"item_master", {}},
        {"states", {}},
    };
    return tables;
}

const std::vector<const char*>& told_tables()
{
    // The counted tables; the journal (the list of accounts with journal rows), the firms (a
    // firm's GSTN, its name and place), the years (their periods) and the tables whose
    // distinct values the list boxes offer.
    static const std::vector<const char*> tables = [] {
        std::vector<const char*> t;
        for (const CountedTable& c : counted_tables()) t.push_back(c.table);
        for (const char* more : {"cash_book", "firm_master", "trnct_master", "dc_master", "dn_cn_master",
                                 "invoice_details_master", "daily_entry_master"})
            t.push_back(more);
        return t;
    }();
    return tables;
}

namespace {

// A count's new value: random, so that no value ever comes back (a restored database's
// count is one a copy has never seen since).
QString bump(const CountedTable& t)
{
    return QString("UPDATE %1 SET changes = random() WHERE table_name = '%2'").arg(kChangeCounts, t.table);
}

struct Trigger {
    QString table;
    QString name;
    QString sql;
};

// The condition that a row's listed columns changed (none listed: empty).
QString columns_differ(db::Backend b, const std::vector<const char*>& columns)
{
    QStringList differs;
    for (const char* col : columns)
        differs << QString(b == db::Backend::SQLite ? "OLD.%1 IS NOT NEW.%1" : "OLD.%1 IS DISTINCT FROM NEW.%1").arg(col);
    return differs.join(" OR ");
}

QString update_of(const std::vector<const char*>& columns)
{
    QStringList names;
    for (const char* col : columns) names << col;
    return names.isEmpty() ? QString("UPDATE") : "UPDATE OF " + names.join(", ");
}

// SQLite: the count moves row by row as the rows change (one writer at a time).
std::vector<Trigger> count_triggers(const CountedTable& t)
{
    const QString name = QString(t.table) + "_changed";
    const QString when = t.columns.empty() ? QString() : " WHEN (" + columns_differ(db::Backend::SQLite, t.columns) + ")";
    const QString body = " BEGIN " + bump(t) + "; END";
    return {
        {t.table, name + "_i", QString("CREATE TRIGGER IF NOT EXISTS %1_i AFTER INSERT ON %2").arg(name, t.table) + body},
        {t.table, name + "_d", QString("CREATE TRIGGER IF NOT EXISTS %1_d AFTER DELETE ON %2").arg(name, t.table) + body},
        {t.table, name + "_u",
         QString("CREATE TRIGGER IF NOT EXISTS %1_u AFTER %2 ON %3").arg(name, update_of(t.columns), t.table) + when +
             body},
    };
}

// The columns of a told table whose changes are told (none: every change).
std::vector<const char*> told_columns_of(const char* table)
{
    for (const CountedTable& t : counted_tables())
        if (QString(t.table) == table) return t.columns;
    return {};
}

// PostgreSQL: a table tells once a statement (the notification goes out as the transaction
// commits, once for each table whatever its statements); a table of counted columns tells
// an update row by row, only of a row whose listed columns changed.
std::vector<Trigger> tell_triggers(const char* table)
{
    const std::vector<const char*> columns = told_columns_of(table);
    const QString name = QString(table) + "_told";
    const QString each_statement = " FOR EACH STATEMENT EXECUTE FUNCTION table_changes_tell()";
    if (columns.empty())
        return {{table, name,
                 QString("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2").arg(name, table) +
                     each_statement}};
    return {
        {table, name, QString("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR TRUNCATE ON %2").arg(name, table) + each_statement},
        {table, name + "_u",
         QString("CREATE TRIGGER %1_u AFTER %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION table_changes_tell()")
             .arg(name, update_of(columns), table, columns_differ(db::Backend::PostgreSQL, columns))},
    };
}

const std::vector<Trigger>& all_tell_triggers()
{
    static const std::vector<Trigger> all = [] {
        std::vector<Trigger> out;
        for (const char* table : told_tables())
            for (Trigger& t : tell_triggers(table)) out.push_back(std::move(t));
        return out;
    }();
    return all;
}

// A trigger fires ALWAYS: under session_replication_role = replica too.
QString fires_always(const Trigger& t)
{
    return QString("ALTER TABLE %1 ENABLE ALWAYS TRIGGER %2").arg(t.table, t.name);
}

// The triggers earlier versions made: SQLite's count raised by one (which a restore brings
// back); on a server, the counts (a row each table, which two commits writing two counted
// tables in opposite orders could wait on each other for).
QStringList superseded_triggers(db::Backend b, const CountedTable& t)
{
    const QString once = QString(t.table) + "_changes", counted = QString(t.table) + "_changed";
    if (b == db::Backend::SQLite) return {once + "_i", once + "_d", once + "_u"};
    return {once + "_id", once + "_u", once + "_t", counted + "_id", counted + "_u", counted + "_t"};
}

const QString& tell_function()
{
    static const QString sql = QString("CREATE OR REPLACE FUNCTION table_changes_tell() RETURNS trigger LANGUAGE plpgsql "
                                       "AS $body$ BEGIN PERFORM pg_notify('%1', TG_TABLE_NAME); RETURN NULL; END $body$")
                                   .arg(db::kChangesChannel);
    return sql;
}

QString told_stamp_expression()
{
    // Each told table's triggers: their table's key in the catalog, their own, the
    // transaction that last wrote their row and whether they fire. A restore or a table made
    // again brings new keys (a table made without them loses theirs), and disabling or
    // enabling them writes their rows.
    static const QString sql = [] {
        QStringList names;
        for (const Trigger& t : all_tell_triggers()) names << "'" + t.name + "'";
        return QString("(SELECT hashtextextended(string_agg(tg.tgrelid::text || ':' || tg.oid::text || ':' || "
                       "tg.xmin::text || ':' || tg.tgenabled::text, ',' ORDER BY tg.oid), 0) FROM pg_catalog.pg_trigger tg "
                       "WHERE tg.tgname IN (%1))")
            .arg(names.join(", "));
    }();
    return sql;
}

QString listening_expression()
{
    return QString("(SELECT count(*) FROM pg_catalog.pg_listening_channels() ch WHERE ch = '%1')").arg(db::kChangesChannel);
}

}

QString told_columns(db::Backend b, const QStringList& tables)
{
    if (b == db::Backend::SQLite) return "NULL AS yb_told_stamp, 1 AS yb_listening, 1 AS yb_notified";
    QStringList each;
    bool all_told = !tables.isEmpty();
    for (const QString& table : tables) {
        bool told = false;
        for (const Trigger& t : all_tell_triggers())
            if (table.compare(t.table, Qt::CaseInsensitive) == 0) {
                each << QString("(tg.tgrelid = to_regclass('%1') AND tg.tgname = '%2')").arg(t.table, t.name);
                told = true;
            }
        all_told = all_told && told;
    }
    // A table whose changes are not told at all (none of told_tables()) is never notified.
    const QString notified =
        !all_told ? QString("0")
                  : QString("(SELECT CASE WHEN count(*) = %1 THEN 1 ELSE 0 END FROM pg_catalog.pg_trigger tg WHERE "
                      "tg.tgenabled = 'A' AND (%2))")
                        .arg(each.size())
                        .arg(each.join(" OR "));
    return QString("%1 AS yb_told_stamp, %2 AS yb_listening, %3 AS yb_notified")
        .arg(told_stamp_expression(), listening_expression(), notified);
}

bool take_told(const db::Connection& c, const db::Row& r)
{
    if (c.is_sqlite()) return true;
    const bool listening = r.i64("yb_listening") > 0;
    c.cache().told(r.is_null("yb_told_stamp") ? 0 : r.i64("yb_told_stamp"), listening);
    return listening && r.i64("yb_notified") > 0;
}

std::shared_ptr<const db::Rows> read_to_keep(const db::Connection& c, const QString& key, const QString& sql,
                                             const db::Params& params, const QStringList& tables)
{
    std::shared_ptr<const db::Rows> rows;
    bool keep = true;
    if (c.is_sqlite()) {
        rows = std::make_shared<const db::Rows>(c.query(sql, params));
    } else {
        // What tells first: a change made between the two reads is then seen by the next.
        std::vector<db::Rows> read = c.query_together({{"SELECT " + told_columns(c.backend(), tables), {}}, {sql, params}});
        keep = take_told(c, read[0].front());
        rows = std::make_shared<const db::Rows>(std::move(read[1]));
    }
    if (keep) c.cache().keep(key, rows, tables);
    else c.cache().invalidate(key);
    return rows;
}

namespace {

struct Present {
    bool table = false;
    QSet<QString> tables;       // PostgreSQL: the tables of told_tables() there
    QSet<QString> triggers;
    QSet<QString> not_always;   // PostgreSQL: those that do not fire always
};

Present present_of(const db::Rows& rows)
{
    Present p;
    for (const db::Row& r : rows) {
        if (r.text("type") != "table") {
            p.triggers.insert(r.text("name"));
            if (!r.is_null("enabled") && r.text("enabled") != "A") p.not_always.insert(r.text("name"));
        } else if (r.text("name") == kChangeCounts) {
            p.table = true;
        } else {
            p.tables.insert(r.text("name"));
        }
    }
    return p;
}

Present present(const db::Connection& c)
{
    const auto [sql, params] = change_counts_look(c.backend());
    return present_of(c.query(sql, params));
}

// What makes the missing parts (and drops an earlier version's).
std::vector<QString> missing_ddl(db::Backend b, const Present& p)
{
    std::vector<QString> ddl;
    for (const CountedTable& t : counted_tables())
        for (const QString& old : superseded_triggers(b, t))
            if (p.triggers.contains(old.toLower()))
                ddl.push_back(b == db::Backend::SQLite ? "DROP TRIGGER IF EXISTS " + old
                                                       : QString("DROP TRIGGER IF EXISTS %1 ON %2").arg(old, t.table));
    if (b == db::Backend::PostgreSQL) {
        bool tell_made = false;
        for (const Trigger& t : all_tell_triggers()) {
            if (!p.tables.contains(t.table)) continue;
            const bool there = p.triggers.contains(t.name);
            if (there && !p.not_always.contains(t.name)) continue;
            if (!there) {
                if (!tell_made) ddl.push_back(tell_function());
                tell_made = true;
                ddl.push_back(t.sql);
            }
            ddl.push_back(fires_always(t));
        }
        return ddl;
    }
    if (!p.table)
        ddl.push_back(QString("CREATE TABLE IF NOT EXISTS %1 (table_name %2 PRIMARY KEY, changes %3 NOT NULL DEFAULT 0)")
                          .arg(kChangeCounts, db::column_type(b, "varchar(50)"), db::column_type(b, "bigint")));
    for (const CountedTable& t : counted_tables()) {
        const std::vector<Trigger> wanted = count_triggers(t);
        bool missing = false;
        for (const Trigger& tr : wanted)
            if (!p.triggers.contains(tr.name.toLower())) missing = true;
        if (!missing) continue;
        ddl.push_back(QString("INSERT INTO %1 (table_name, changes) SELECT '%2', 0 WHERE NOT EXISTS (SELECT 1 FROM %1 "
                              "WHERE table_name = '%2')")
                          .arg(kChangeCounts, t.table));
        for (const Trigger& tr : wanted)
            if (!p.triggers.contains(tr.name.toLower())) ddl.push_back(tr.sql);
    }
    return ddl;
}

}

std::vector<QString> change_counts_ddl(db::Backend b)
{
    Present none;
    for (const char* t : told_tables()) none.tables.insert(t);
    return missing_ddl(b, none);
}

std::pair<QString, db::Params> change_counts_look(db::Backend b)
{
    if (b == db::Backend::SQLite)
        return {"SELECT type, lower(name) AS name, NULL AS enabled FROM sqlite_master WHERE type = 'trigger' OR (type = "
                "'table' AND name = ?)",
                {kChangeCounts}};
    QStringList tables{kChangeCounts};
    for (const char* t : told_tables()) tables << t;
    return {"SELECT 'trigger' AS type, lower(tgname) AS name, tgenabled::text AS enabled FROM pg_catalog.pg_trigger "
            "WHERE NOT tgisinternal UNION ALL SELECT 'table', lower(c.relname), NULL FROM pg_catalog.pg_class c JOIN "
            "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN "
            "('r', 'p') AND c.relname = ANY(string_to_array(?, ','))",
            {tables.join(",")}};
}

void ensure_change_counts(db::Connection& c) { ensure_change_counts(c, nullptr); }

void ensure_change_counts(db::Connection& c, const db::Rows* looked)
{
    if (c.link().read_only()) return;
    if (missing_ddl(c.backend(), looked ? present_of(*looked) : present(c)).empty()) return;
    // One copy makes them; another that opens the database meanwhile waits for it and then
    // finds them made.
    db::Transaction tx(c, {kChangeCounts});
    for (const QString& s : missing_ddl(c.backend(), present(c))) c.exec(s);
    tx.commit();
}

}
