/*
 * Makes, checks and repairs summary tables that triggers keep in step with the tables they sum,
 * each described by a Layout that supplies its columns, triggers, functions and fill. ensure
 * compares what the database holds with the Layout, and build makes the table, its triggers and
 * its rows afresh in one transaction when they differ. A Seen kept by the caller lets later calls
 * on an unchanged connection and schema skip that look. mend recomputes the rows into a scratch
 * table, reports each difference and replaces the stored rows.
 */
#include "engine/platform/schema_kept_totals.h"
#include "engine/platform/schema_base.h"
#include <QCryptographicHash>
#include <QHash>

namespace schema::kept_totals {

namespace {

// Each function by name, with the text of its body as the server keeps it.
std::vector<std::pair<QString, QString>> pg_function_bodies(const Layout& l) { return function_bodies(l.pg_functions()); }

// Reads the one row pg_look selects. The column list must match in names and order, and the two
// counts must equal the Layout's: with nine triggers wanted and one missing, disabled or not set
// to fire always, _made is 8 and the answer is false.
bool pg_in_place(const Layout& l, const db::Rows& looked)
{
    if (looked.empty()) return false;
    const db::Row& r = looked.front();
    const QString p = l.look_name;
    return r.text(p + "_cols") == QString(l.columns) &&
           r.i64(p + "_made") == qint64(l.triggers(db::Backend::PostgreSQL).size()) &&
           r.i64(p + "_bodies") == qint64(pg_function_bodies(l).size());
}

// On SQLite the catalog stands in for the server's look: table, then columns in order, then the
// stored text of each trigger. A trigger whose wording changed therefore counts as missing and
// leads to a rebuild.
bool in_place(const Layout& l, db::Connection& c)
{
    if (!c.is_sqlite()) {
        const auto [sql, p] = pg_look(l);
        return pg_in_place(l, c.query(sql, p));
    }
    if (!c.catalog().table_exists(l.table)) return false;
    QStringList have = c.catalog().columns_of(l.table);
    for (QString& col : have) col = col.toLower();
    if (have != QString(l.columns).split(", ")) return false;
    const std::vector<Trigger> wanted = l.triggers(db::Backend::SQLite);
    QStringList marks;
    db::Params names;
    for (const Trigger& t : wanted) {
        marks << "?";
        names.push_back(t.name);
    }
    QHash<QString, QString> made;
    for (const db::Row& r : c.query("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name IN (" +
                                        marks.join(", ") + ")",
                                    names))
        made.insert(r.text("name"), r.text("sql"));
    // A trigger absent from the map yields an empty string, which differs from its statement, so
    // missing and altered triggers fail alike.
    for (const Trigger& t : wanted)
        if (made.value(t.name) != t.sql) return false;
    return true;
}

bool rows_readable(const Layout& l, db::Connection& c)
{
    for (const auto& [table, columns] : l.reads)
        for (const QString& col : columns)
            if (!c.catalog().column_exists(table, col)) return false;
    return true;
}

// A Seen ties the answer to this connection object, its link's generation and the catalog's count
// of schema changes; a change in one of them makes ensure look again.
Seen seen_now(const db::Connection& c) { return Seen{&c, c.link().generation(), c.catalog().schema_changes()}; }

void build(const Layout& l, Seen& seen, db::Connection& c)
{
    // One copy builds them; another that opens the database meanwhile waits and then finds
    // them in place.
    db::Transaction tx(c, {l.table});
    if (in_place(l, c)) {
        tx.commit();
        seen = seen_now(c);
        return;
    }
    // The columns must exist before the triggers and the fill that read them.
    if (l.adds_reads) add_missing_columns(c, l.reads);
    drop_triggers(l, c);
    c.exec(QString("DROP TABLE IF EXISTS ") + l.table);
    c.exec(l.table_ddl(c.backend(), l.table, false));
    if (!c.is_sqlite())
        for (const QString& f : l.pg_functions()) c.exec(f);
    for (const Trigger& t : l.triggers(c.backend())) {
        c.exec(t.sql);
        // pg_look counts a trigger only when it is enabled ALWAYS; left as created, it would fail
        // the next look and cause another rebuild.
        if (!c.is_sqlite()) c.exec(QString("ALTER TABLE %1 ENABLE ALWAYS TRIGGER %2").arg(t.table, t.name));
    }
    // The fill shares the transaction with the new table and triggers, so no other connection
    // finds them committed but still empty. Firm 0 stands for every firm.
    l.fill(c, l.table, 0);
    tx.commit();
    seen = seen_now(c);
}

}

// Cuts the name from between the fixed opening words and the first bracket, and the body from
// between the first and last $body$. Each statement must be written in exactly that form, since
// the body's digest is compared with the server's prosrc.
std::vector<std::pair<QString, QString>> function_bodies(const QStringList& ddls)
{
    std::vector<std::pair<QString, QString>> out;
    static const QString head = "CREATE OR REPLACE FUNCTION ", quote = "$body$";
    for (const QString& ddl : ddls) {
        const qsizetype from = ddl.indexOf(quote) + quote.size();
        out.emplace_back(ddl.mid(head.size(), ddl.indexOf('(') - head.size()), ddl.mid(from, ddl.lastIndexOf(quote) - from));
    }
    return out;
}

// Takes each missing column's type from the schema's own table definition; a column that
// definition does not name is passed over.
void add_missing_columns(db::Connection& c, const std::vector<std::pair<const char*, QStringList>>& reads)
{
    for (const auto& [table, columns] : reads) {
        const TableDef* def = find_table(table);
        for (const QString& col : columns)
            if (!c.catalog().column_exists(table, col))
                for (const ColumnDef& d : def->columns)
                    if (col == d.name)
                        c.exec(QString("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, col, db::column_type(c.backend(), d.type)));
    }
}

// The parameters follow the order of the marks in the text: a table and name for each trigger,
// then a name and digest for each function. to_regclass gives NULL for a table that does not
// exist, so its triggers go uncounted instead of raising an error.
std::pair<QString, db::Params> pg_look(const Layout& l)
{
    db::Params p;
    QStringList marks;
    // Each trigger on its own table: a trigger's name is only its table's.
    for (const Trigger& t : l.triggers(db::Backend::PostgreSQL)) {
        marks << "(tgrelid = to_regclass(?) AND tgname = ?)";
        p.push_back(t.table);
        p.push_back(t.name);
    }
    QStringList bodies;
    for (const auto& [name, body] : pg_function_bodies(l)) {
        bodies << "(?, ?)";
        p.push_back(name);
        p.push_back(QString::fromLatin1(QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Md5).toHex()));
    }
    // The triggers must fire for a replica's apply too (tgenabled 'A').
    const QString sql =
        QString("SELECT (SELECT string_agg(lower(a.attname), ', ' ORDER BY a.attnum) FROM pg_catalog.pg_attribute a "
                "JOIN pg_catalog.pg_class t ON t.oid = a.attrelid WHERE t.relname = '%1' AND t.relkind IN ('r', 'p') "
                "AND pg_catalog.pg_table_is_visible(t.oid) AND a.attnum > 0 AND NOT a.attisdropped) AS %4_cols, "
                "(SELECT count(*) FROM pg_catalog.pg_trigger WHERE (%2) AND tgenabled = 'A') AS %4_made, "
                "(SELECT count(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                "JOIN (VALUES %3) w (name, digest) ON p.proname = w.name AND md5(p.prosrc) = w.digest "
                "WHERE n.nspname = current_schema()) AS %4_bodies")
            .arg(l.table, marks.join(" OR "), bodies.join(", "), l.look_name);
    return {sql, p};
}

// The caller's rows are tried first, as they cost no further query. Where columns are lacking and
// the Layout may not add them, nothing is built and seen stays as it was, so a later call tries
// again.
void ensure(const Layout& l, Seen& seen, db::Connection& c, const db::Rows* looked)
{
    if (looked && !c.is_sqlite() && pg_in_place(l, *looked)) {
        seen = seen_now(c);
        return;
    }
    if (seen == seen_now(c)) return;
    if (in_place(l, c)) {
        seen = seen_now(c);
        return;
    }
    if (l.adds_reads || rows_readable(l, c)) build(l, seen, c);
}

// PostgreSQL needs the table named as well, because trigger names there are unique only within a
// table.
void drop_triggers(const Layout& l, db::Connection& c)
{
    for (const Trigger& t : l.triggers(c.backend()))
        c.exec(c.is_sqlite() ? "DROP TRIGGER IF EXISTS " + t.name : "DROP TRIGGER IF EXISTS " + t.name + " ON " + t.table);
}

// Returns the differing rows in key order, stored figures as k_ columns and recomputed ones as r_.
// A stored 100 against a recomputed 120 gives k_ 100 and r_ 120; a side with no row gives NULLs.
db::Rows mend(const Layout& l, db::Connection& c, qint64 fid)
{
    const QString scratch = QString("tmp_") + l.table;
    db::Transaction tx(c, {l.table});
    c.exec(l.table_ddl(c.backend(), scratch, true));
    // Emptied before the fill and again at the end, so rows of another run cannot enter the
    // comparison.
    c.exec(db::scratch_writes({scratch}, "DELETE FROM " + scratch));
    l.fill(c, scratch, fid);
    const db::Params firm = fid > 0 ? db::Params{fid} : db::Params{};
    const QStringList key = QString(l.key).split(", ");
    QStringList compared, same, differs, kept_keys, kept, kept_plain, summed, nulls, order;
    for (const QString& col : QString(l.columns).split(", "))
        if (!key.contains(col)) compared << col;
    for (int i = 0; i < int(key.size()); ++i) {
        same << QString("t.%1 = j.%1").arg(key[i]);
        kept_keys << "t." + key[i];
        order << QString::number(i + 1);
    }
    for (const QString& col : compared) {
        differs << QString("t.%1 <> j.%1").arg(col);
        kept << QString("t.%1 AS k_%1").arg(col);
        kept_plain << "t." + col;
        summed << QString("j.%1 AS r_%1").arg(col);
        nulls << "NULL";
    }
    QStringList found_keys;
    for (const QString& k : key) found_keys << "j." + k;
    // The first half finds recomputed rows that are missing or different in the table, the second
    // finds stored rows with no recomputed match. The firm is bound once, in the second half,
    // because the scratch rows are already limited to it. ORDER BY goes by position, the key
    // columns being selected first.
    const db::Rows found = c.query(
        QString("SELECT %1, %2, %3 FROM %4 j LEFT JOIN %5 t ON %6 WHERE t.%7 IS NULL OR %8 "
                "UNION ALL SELECT %9, %10, %11 FROM %5 t LEFT JOIN %4 j ON %6 WHERE j.%7 IS NULL%12 ORDER BY %13")
            .arg(found_keys.join(", "), kept.join(", "), summed.join(", "), scratch, l.table, same.join(" AND "), key[0],
                 differs.join(" OR "), kept_keys.join(", "))
            .arg(kept_plain.join(", "), nulls.join(", "),
                 fid > 0 ? " AND t.fid = ?" : "", order.join(", ")),
        firm);
    // When one row differs, all rows in scope are replaced; when none does, the table is not
    // written. Rows matching the Layout's derived condition are compared but left out of the
    // insert.
    if (!found.empty()) {
        c.exec(db::writes({l.table}, QString("DELETE FROM %1").arg(l.table) + (fid > 0 ? " WHERE fid = ?" : "")), firm);
        c.exec(db::writes({l.table}, QString("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(l.table, l.columns, scratch) +
                                         (l.derived.isEmpty() ? QString() : " WHERE NOT (" + l.derived + ")")));
    }
    c.exec(db::scratch_writes({scratch}, "DELETE FROM " + scratch));
    tx.commit();
    return found;
}

// Functions precede the triggers, which PostgreSQL will not create before the function they call
// exists.
QStringList ddl(const Layout& l, db::Backend b)
{
    QStringList out{l.table_ddl(b, l.table, false)};
    if (b == db::Backend::PostgreSQL) out << l.pg_functions();
    for (const Trigger& t : l.triggers(b)) out << t.sql;
    return out;
}

}
