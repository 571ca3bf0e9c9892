#pragma once
#include "engine/app/session.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/schema_versions.h"
#include <QStringList>

// What a start's upgrade and repairs change of the stored tables: every row, as text, that
// is not the same before and after ("- table: row" as it was, "+ table: row" as it is).
// Over the program's own rows a start changes none, so the list is empty.
namespace start_repairs {

inline QStringList table_rows(db::Connection& c, const char* table)
{
    QStringList out;
    for (const db::Row& r : c.query(QString("SELECT * FROM %1").arg(table))) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i)
            cells << r.names()[size_t(i)] + "=" + (r.value(i).isNull() ? QString("<null>") : r.value(i).toString());
        out << QString(table) + ": " + cells.join('|');
    }
    out.sort();
    return out;
}

inline QStringList stored_rows(db::Connection& c)
{
    QStringList out;
    // The marks a server keeps of the saves of each copy, and the versions of the start's
    // steps, are no data of the books.
    for (const schema::TableDef& t : schema::base_tables())
        if (!t.scratch && QString(t.name) != "save_marks" && QString(t.name) != schema::kSchemaVersions)
            out << table_rows(c, t.name);
    return out;
}

// Each row a start changes, as its table and the cells it changes ("table: col a -> b"),
// or the row it deletes or adds whole.
inline QStringList rows_a_start_changes(db::Connection& c)
{
    // As at the first start over rows an older program wrote: every repair looks.
    schema::set_versions_back(c);
    const QStringList before = stored_rows(c);
    run_schema_upgrade(session_books(), UpgradeCaller::dashboard);
    finish_schema_upgrade(session_books());
    const QStringList after = stored_rows(c);
    QStringList gone, added;
    for (const QString& r : before)
        if (!after.contains(r)) gone << r;
    for (const QString& r : after)
        if (!before.contains(r)) added << r;
    QStringList out;
    for (const QString& r : gone) {
        const QString table = r.section(": ", 0, 0);
        const QStringList cells = r.section(": ", 1).split('|');
        qsizetype best = -1, fewest = cells.size() + 1;
        for (qsizetype i = 0; i < added.size(); ++i) {
            if (added[i].section(": ", 0, 0) != table) continue;
            const QStringList other = added[i].section(": ", 1).split('|');
            qsizetype differ = 0;
            for (const QString& cell : cells) differ += other.contains(cell) ? 0 : 1;
            if (differ < fewest) fewest = differ, best = i;
        }
        if (best < 0) {
            out << "deleted " + r;
            continue;
        }
        const QStringList other = added.takeAt(best).section(": ", 1).split('|');
        QStringList changes;
        for (qsizetype i = 0; i < cells.size() && i < other.size(); ++i)
            if (cells[i] != other[i]) changes << cells[i] + " -> " + other[i].section('=', 1);
        out << table + ": " + changes.join(", ");
    }
    for (const QString& r : added) out << "added " + r;
    return out;
}

}  // namespace start_repairs
