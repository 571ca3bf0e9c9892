#include "engine/platform/schema_expense_marks.h"
#include <QHash>
#include <optional>
#include <vector>

namespace schema {

namespace {

struct CountTrigger {
    const char* name;
    const char* table;
    const char* event;   // "INSERT", or "UPDATE OF <columns>"
    QString when;
};

QString named(const QString& row)
{
    QStringList names;
    for (const QString& n : expense_mark_names()) names << "'" + n + "'";
    return row + ".hd_nm IN (" + names.join(", ") + ")";
}

std::vector<CountTrigger> count_triggers()
{
    const QString charges = "NEW.exp1 IS NOT NULL OR NEW.exp2 IS NOT NULL OR NEW.exp3 IS NOT NULL OR NEW.exp4 IS NOT NULL";
    // Group 9: the direct expenses.
    const QString unmarked = "(OLD.is_expense_account = 1 AND NOT (COALESCE(NEW.is_expense_account, 0) = 1 AND "
                             "COALESCE(NEW.gr_id, 0) = 9)) OR " + named("NEW");
    return {
        {"expense_marks_lot_ins", "daily_entry_master", "INSERT", charges},
        {"expense_marks_lot_upd", "daily_entry_master", "UPDATE OF exp1, exp2, exp3, exp4, fid", charges},
        {"expense_marks_head_ins", "head_master", "INSERT", named("NEW")},
        {"expense_marks_head_upd", "head_master", "UPDATE OF is_expense_account, gr_id, hd_nm", unmarked},
    };
}

// The triggers of an earlier version, and on PostgreSQL their function, which took the
// database's number lock alone (a firm's save, holding it shared, could not): dropped where
// the triggers are made.
struct RetiredCountTrigger {
    const char* name;
    const char* table;
};
constexpr RetiredCountTrigger kRetiredCountTriggers[] = {
    {"expense_marks_lot_ai", "daily_entry_master"},
    {"expense_marks_lot_au", "daily_entry_master"},
    {"expense_marks_head_ai", "head_master"},
    {"expense_marks_head_au", "head_master"},
};
const char* const kRetiredCountFunction = "expense_marks_count";

const char* const kCount = "UPDATE expense_marks SET changes = changes + 1 WHERE fid = 0";

QString table_ddl(db::Backend b)
{
    const QString key = b == db::Backend::SQLite ? "INTEGER" : "BIGINT";
    return QString("CREATE TABLE IF NOT EXISTS expense_marks (fid %1 PRIMARY KEY, changes %1 NOT NULL)").arg(key);
}

// The count moves only under the database's number lock held shared: the marking, which
// holds it alone, sees it move only by its own marks. (The count's row is every firm's: the
// firm's lock would not keep another firm's change out.)
QString pg_function()
{
    return QString("CREATE OR REPLACE FUNCTION expense_marks_counting() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "BEGIN\n"
                   "  PERFORM pg_advisory_xact_lock_shared(%1);\n"
                   "  %2;\n"
                   "  RETURN NULL;\n"
                   "END\n$body$")
        .arg(db::kNumberTakingLock)
        .arg(kCount);
}

QString trigger_ddl(db::Backend b, const CountTrigger& t)
{
    if (b == db::Backend::SQLite)
        return QString("CREATE TRIGGER %1 AFTER %2 ON %3 WHEN %4 BEGIN %5; END")
            .arg(t.name, t.event, t.table, t.when, kCount);
    return QString("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION expense_marks_counting()")
        .arg(t.name, t.event, t.table, t.when);
}

// The start-up's look for the connection's session: in place or not, as it found them,
// until the connection makes or drops a stored table (a trigger goes with its table).
struct Looked {
    const db::Connection* c = nullptr;
    quint64 generation = 0;
    quint64 schema_changes = 0;
    bool in_place = false;
};
Looked& looked()
{
    static Looked l;
    return l;
}
std::optional<bool> looked_in_place(const db::Connection& c)
{
    const Looked& l = looked();
    if (c.is_sqlite() || l.c != &c || l.generation != c.link().generation() || l.schema_changes != c.catalog().schema_changes())
        return std::nullopt;
    return l.in_place;
}

bool in_place(db::Connection& c)
{
    if (const std::optional<bool> known = looked_in_place(c)) return *known;
    const std::vector<CountTrigger> wanted = count_triggers();
    QStringList marks;
    db::Params names;
    for (const CountTrigger& t : wanted) {
        marks << "?";
        names.push_back(QString(t.name));
    }
    // On a server the table and its triggers are looked at in one statement.
    if (!c.is_sqlite()) {
        names.push_back(qint64(wanted.size()));
        return c.scalar("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_class t WHERE t.relname = 'expense_marks' AND "
                        "t.relkind IN ('r', 'p') AND pg_catalog.pg_table_is_visible(t.oid)) AND (SELECT count(*) FROM pg_catalog.pg_trigger WHERE NOT "
                        "tgisinternal AND tgenabled = 'A' AND tgname IN (" +
                            marks.join(",") + ")) = ?",
                        names)
            .toBool();
    }
    if (!c.catalog().table_exists(kExpenseMarks)) return false;
    // A trigger an earlier version made differently is made again.
    QHash<QString, QString> made;
    for (const db::Row& r :
         c.query("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name IN (" + marks.join(",") + ")", names))
        made.insert(r.text("name"), r.text("sql"));
    for (const CountTrigger& t : wanted)
        if (made.value(t.name) != trigger_ddl(c.backend(), t)) return false;
    return true;
}

}

const QStringList& expense_mark_names()
{
    static const QStringList names{"Purchase Commission Account", "Purchase Cess Account"};
    return names;
}

void note_expense_marks_look(const db::Connection& c, const QSet<QString>& tables, const db::Rows& triggers)
{
    if (c.is_sqlite()) return;
    QSet<QString> made;
    for (const db::Row& r : triggers)
        if (r.text("type") == "trigger" && r.text("enabled") == "A") made.insert(r.text("name").toLower());
    bool all = tables.contains(QString(kExpenseMarks));
    for (const CountTrigger& t : count_triggers()) all = all && made.contains(QString(t.name).toLower());
    looked() = Looked{&c, c.link().generation(), c.catalog().schema_changes(), all};
}

void ensure_expense_marks(db::Connection& c)
{
    if (in_place(c)) return;
    // One copy makes them; another opening the database meanwhile waits for the lock, then
    // makes them again as they are (every statement leaves what is made as it finds it). On
    // a server the lock goes with the statements, and they with their COMMIT: one wait.
    db::Transaction tx(c);
    tx.lock(kExpenseMarks);
    if (c.is_sqlite() && in_place(c)) {
        tx.commit();
        return;
    }
    c.exec(table_ddl(c.backend()));
    if (!c.is_sqlite()) c.exec(pg_function());
    for (const RetiredCountTrigger& t : kRetiredCountTriggers)
        c.exec(QString("DROP TRIGGER IF EXISTS ") + t.name + (c.is_sqlite() ? QString() : QString(" ON ") + t.table));
    if (!c.is_sqlite()) c.exec(QString("DROP FUNCTION IF EXISTS ") + kRetiredCountFunction + "()");
    for (const CountTrigger& t : count_triggers()) {
        c.exec(QString("DROP TRIGGER IF EXISTS ") + t.name + (c.is_sqlite() ? QString() : QString(" ON ") + t.table));
        c.exec(trigger_ddl(c.backend(), t));
        // It counts a replica's apply too: the marks are this database's own.
        if (!c.is_sqlite()) c.exec(QString("ALTER TABLE %1 ENABLE ALWAYS TRIGGER %2").arg(t.table, t.name));
    }
    c.exec(db::writes({kExpenseMarks}, "INSERT INTO expense_marks (fid, changes) SELECT 0, 0 WHERE NOT EXISTS "
                                       "(SELECT 1 FROM expense_marks WHERE fid = 0)"));
    // Changes made while a trigger was missing went uncounted.
    c.exec(db::writes({kExpenseMarks}, kCount));
    tx.commit_in_one_wait();
    if (!c.is_sqlite()) looked() = Looked{&c, c.link().generation(), c.catalog().schema_changes(), true};
}

}
