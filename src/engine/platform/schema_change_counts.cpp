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
    // The journal (the list of accounts with journal rows), the firms (a firm's GSTN, its
    // name and place), the years (their periods) and the tables whose distinct values the
    // list boxes offer.
    static const std::vector<const char*> tables{"cash_book",    "firm_master",          "trnct_master",
                                                 "dc_master",    "dn_cn_master",         "invoice_details_master",
                                                 "daily_entry_master"};
    return tables;
}

QString changes_told_expression(const QString& table)
{
    return QString("(SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgname = '%1_told' AND tgrelid = "
                   "to_regclass('%1'))")
        .arg(table);
}

namespace {

// A count's new value: random, so that no value ever comes back (a restored database's
// count is one a copy has never seen since).
QString bump(const CountedTable& t)
{
    return QString("UPDATE %1 SET changes = random() WHERE table_name = '%2'").arg(kChangeCounts, t.table);
}

struct Trigger {
    QString name;
    QString sql;
};

std::vector<Trigger> triggers_of(db::Backend b, const CountedTable& t)
{
    const QString name = QString(t.table) + "_changed";
    QStringList differs, columns;
    for (const char* col : t.columns) {
        columns << col;
        differs << QString(b == db::Backend::SQLite ? "OLD.%1 IS NOT NEW.%1" : "OLD.%1 IS DISTINCT FROM NEW.%1").arg(col);
    }
    const QString update_of = columns.isEmpty() ? QString("UPDATE") : "UPDATE OF " + columns.join(", ");
    const QString when = differs.isEmpty() ? QString() : " WHEN (" + differs.join(" OR ") + ")";
    if (b == db::Backend::SQLite) {
        const QString body = " BEGIN " + bump(t) + "; END";
        return {
            {name + "_i", QString("CREATE TRIGGER IF NOT EXISTS %1_i AFTER INSERT ON %2").arg(name, t.table) + body},
            {name + "_d", QString("CREATE TRIGGER IF NOT EXISTS %1_d AFTER DELETE ON %2").arg(name, t.table) + body},
            {name + "_u", QString("CREATE TRIGGER IF NOT EXISTS %1_u AFTER %2 ON %3").arg(name, update_of, t.table) + when +
                              body},
        };
    }
    // Deferred to the commit, once a transaction (table_changes_note() marks it).
    const QString deferred = " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW";
    return {
        {name + "_id", QString("CREATE CONSTRAINT TRIGGER %1_id AFTER INSERT OR DELETE ON %2").arg(name, t.table) +
                           deferred + " EXECUTE FUNCTION table_changes_note()"},
        {name + "_u", QString("CREATE CONSTRAINT TRIGGER %1_u AFTER %2 ON %3").arg(name, update_of, t.table) + deferred +
                          when + " EXECUTE FUNCTION table_changes_note()"},
        // An emptied table (TRUNCATE fires no row trigger) counts at once.
        {name + "_t", QString("CREATE TRIGGER %1_t AFTER TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION "
                              "table_changes_note()")
                          .arg(name, t.table)},
    };
}

// The triggers an earlier version made (a count raised by one, which a restore brings back).
QStringList superseded_triggers(db::Backend b, const CountedTable& t)
{
    const QString name = QString(t.table) + "_changes";
    if (b == db::Backend::SQLite) return {name + "_i", name + "_d", name + "_u"};
    return {name + "_id", name + "_u", name + "_t"};
}

// PostgreSQL: a table of told_tables() notifies once a statement (the notification goes
// out as the transaction commits, once for each table whatever its statements).
Trigger told_trigger(const char* table)
{
    return {QString(table) + "_told", QString("CREATE TRIGGER %1_told AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                                              "FOR EACH STATEMENT EXECUTE FUNCTION table_changes_tell()")
                                          .arg(table)};
}

// The count moves and the change is told to every listening connection, both as the
// transaction commits.
const QString& count_function()
{
    static const QString sql = QString(
                                   "CREATE OR REPLACE FUNCTION table_changes_note() RETURNS trigger LANGUAGE plpgsql AS "
                                   "$body$\n"
                                   "BEGIN\n"
                                   "  IF current_setting('yardbooks.counted_' || TG_TABLE_NAME, true) IS DISTINCT FROM "
                                   "'1' THEN\n"
                                   "    PERFORM set_config('yardbooks.counted_' || TG_TABLE_NAME, '1', true);\n"
                                   "    UPDATE table_changes SET changes = (random() * 9.2e18 - 4.6e18)::bigint WHERE "
                                   "table_name = TG_TABLE_NAME;\n"
                                   "    PERFORM pg_notify('%1', TG_TABLE_NAME);\n"
                                   "  END IF;\n"
                                   "  RETURN NULL;\n"
                                   "END\n"
                                   "$body$")
                                   .arg(db::kChangesChannel);
    return sql;
}

const QString& tell_function()
{
    static const QString sql = QString("CREATE OR REPLACE FUNCTION table_changes_tell() RETURNS trigger LANGUAGE plpgsql "
                                       "AS $body$ BEGIN PERFORM pg_notify('%1', TG_TABLE_NAME); RETURN NULL; END $body$")
                                   .arg(db::kChangesChannel);
    return sql;
}

}

namespace {

struct Present {
    bool table = false;
    QSet<QString> tables;     // PostgreSQL: the tables of told_tables() there
    QSet<QString> triggers;
};

Present present_of(const db::Rows& rows)
{
    Present p;
    for (const db::Row& r : rows) {
        if (r.text("type") != "table") p.triggers.insert(r.text("name"));
        else if (r.text("name") == kChangeCounts) p.table = true;
        else p.tables.insert(r.text("name"));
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
    if (!p.table)
        ddl.push_back(QString("CREATE TABLE IF NOT EXISTS %1 (table_name %2 PRIMARY KEY, changes %3 NOT NULL DEFAULT 0)")
                          .arg(kChangeCounts, db::column_type(b, "varchar(50)"), db::column_type(b, "bigint")));
    bool function_made = false;
    for (const CountedTable& t : counted_tables()) {
        const std::vector<Trigger> wanted = triggers_of(b, t);
        bool missing = false;
        for (const Trigger& tr : wanted)
            if (!p.triggers.contains(tr.name.toLower())) missing = true;
        for (const QString& old : superseded_triggers(b, t))
            if (p.triggers.contains(old))
                ddl.push_back(b == db::Backend::SQLite ? "DROP TRIGGER IF EXISTS " + old
                                                       : QString("DROP TRIGGER IF EXISTS %1 ON %2").arg(old, t.table));
        if (!missing) continue;
        if (b == db::Backend::PostgreSQL && !function_made) {
            ddl.push_back(count_function());
            function_made = true;
        }
        ddl.push_back(QString("INSERT INTO %1 (table_name, changes) SELECT '%2', 0 WHERE NOT EXISTS (SELECT 1 FROM %1 "
                              "WHERE table_name = '%2')")
                          .arg(kChangeCounts, t.table));
        for (const Trigger& tr : wanted)
            if (!p.triggers.contains(tr.name.toLower())) ddl.push_back(tr.sql);
    }
    if (b == db::Backend::PostgreSQL) {
        bool tell_made = false;
        for (const char* table : told_tables()) {
            const Trigger tr = told_trigger(table);
            if (p.triggers.contains(tr.name) || !p.tables.contains(table)) continue;
            if (!tell_made) ddl.push_back(tell_function());
            tell_made = true;
            ddl.push_back(tr.sql);
        }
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
        return {"SELECT type, lower(name) AS name FROM sqlite_master WHERE type = 'trigger' OR (type = 'table' AND name = ?)",
                {kChangeCounts}};
    QStringList tables{kChangeCounts};
    for (const char* t : told_tables()) tables << t;
    return {"SELECT 'trigger' AS type, lower(tgname) AS name FROM pg_catalog.pg_trigger WHERE NOT tgisinternal "
            "UNION ALL SELECT 'table', lower(c.relname) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace "
            "n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND "
            "c.relname = ANY(string_to_array(?, ','))",
            {tables.join(",")}};
}

void ensure_change_counts(db::Connection& c) { ensure_change_counts(c, nullptr); }

void ensure_change_counts(db::Connection& c, const db::Rows* looked)
{
    if (c.read_only()) return;
    if (missing_ddl(c.backend(), looked ? present_of(*looked) : present(c)).empty()) return;
    // One copy makes them; another that opens the database meanwhile waits for it and then
    // finds them made.
    db::Transaction tx(c, {kChangeCounts});
    for (const QString& s : missing_ddl(c.backend(), present(c))) c.exec(s);
    tx.commit();
}

}
