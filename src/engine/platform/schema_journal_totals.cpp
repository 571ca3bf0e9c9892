#include "engine/platform/schema_journal_totals.h"
#include <tuple>
#include "engine/platform/schema_base.h"
#include "engine/platform/schema_kept_totals.h"
#include <QCryptographicHash>
#include <QHash>
#include <functional>

namespace schema {

namespace {

const char* const kTotalsColumns = "fid, hd_id, mon, entr_tp, doc_kinds, credit, debit, credit_rows, debit_rows, row_count";
const char* const kTotalsKey = "fid, hd_id, mon, entr_tp, doc_kinds";
const char* const kAccountTotalsColumns = "fid, hd_id, credit, debit, credit_rows, debit_rows, row_count";
const char* const kYearTotalsColumns = "fid, hd_id, fy, entr_tp, doc_kinds, credit, debit, credit_rows, debit_rows, row_count";
const char* const kYearTotalsKey = "fid, hd_id, fy, entr_tp, doc_kinds";
const char* const kFirmDayColumns = "fid, dt, entr_tp, doc_kinds, credit, debit, credit_rows, debit_rows, row_count";
const char* const kFirmDayKey = "fid, dt, entr_tp, doc_kinds";

// The tables of totals the triggers keep: by account, month, entry type and kinds of
// document; the same by financial year; by account alone; and by the firm's day, entry type
// and kinds of document. The first three are laid out together; the firm's days have a
// layout of their own.
enum class Kept { months, accounts, years, firm_days };
constexpr Kept kEveryKept[] = {Kept::months, Kept::accounts, Kept::years};
const char* table_of(Kept k)
{
    switch (k) {
    case Kept::months: return kJournalTotals;
    case Kept::accounts: return kAccountTotals;
    case Kept::years: return kYearTotals;
    case Kept::firm_days: return kFirmDayTotals;
    }
    return kJournalTotals;
}
const char* columns_of(Kept k)
{
    switch (k) {
    case Kept::months: return kTotalsColumns;
    case Kept::accounts: return kAccountTotalsColumns;
    case Kept::years: return kYearTotalsColumns;
    case Kept::firm_days: return kFirmDayColumns;
    }
    return kTotalsColumns;
}
const char* key_of(Kept k)
{
    switch (k) {
    case Kept::months: return kTotalsKey;
    case Kept::accounts: return "fid, hd_id";
    case Kept::years: return kYearTotalsKey;
    case Kept::firm_days: return kFirmDayKey;
    }
    return kTotalsKey;
}
// The column of an account's dated table's period and the period of a date expression.
const char* period_column(Kept k) { return k == Kept::years ? "fy" : "mon"; }
QString period_of(db::Backend b, Kept k, const QString& date_expr)
{
    return k == Kept::years ? year_start_of(b, date_expr) : month_start_of(b, date_expr);
}

// The functions of PostgreSQL's triggers, by name, and the text of each one's body.
std::vector<std::pair<QString, QString>> totals_pg_function_bodies();

// The columns of cash_book the totals read: an older journal may lack a document column.
QStringList totals_read_columns()
{
    QStringList out{"fid", "hd_id", "tr_dt", "entr_tp", "credit", "debit"};
    for (const DocumentColumn& d : kDocumentColumns) out << d.column;
    return out;
}

QString totals_table_ddl(db::Backend b, Kept k = Kept::months)
{
    const QString key = b == db::Backend::SQLite ? "INTEGER" : "BIGINT";
    const QString mon = b == db::Backend::SQLite ? "TEXT" : "DATE";
    return QString("CREATE TABLE IF NOT EXISTS %3 (fid %1 NOT NULL, hd_id %1 NOT NULL, %4 %2 NOT NULL, "
                   "entr_tp %1 NOT NULL, doc_kinds %1 NOT NULL, credit %1 NOT NULL, debit %1 NOT NULL, "
                   "credit_rows %1 NOT NULL, debit_rows %1 NOT NULL, row_count %1 NOT NULL, "
                   "PRIMARY KEY (fid, hd_id, %4, entr_tp, doc_kinds))")
               .arg(key, mon, table_of(k), period_column(k)) +
           (b == db::Backend::SQLite ? " WITHOUT ROWID" : "");
}

// Each account's totals over every month (the sums of its rows of cash_book_totals): the
// whole of an account is one row to read, not one a month, entry type and kind of document.
QString account_totals_table_ddl(db::Backend b)
{
    const QString key = b == db::Backend::SQLite ? "INTEGER" : "BIGINT";
    return QString("CREATE TABLE IF NOT EXISTS cash_book_account_totals (fid %1 NOT NULL, hd_id %1 NOT NULL, "
                   "credit %1 NOT NULL, debit %1 NOT NULL, credit_rows %1 NOT NULL, debit_rows %1 NOT NULL, "
                   "row_count %1 NOT NULL, PRIMARY KEY (fid, hd_id))")
               .arg(key) +
           (b == db::Backend::SQLite ? " WITHOUT ROWID" : "");
}

// `r` is NEW or OLD: whether the row is in a total, which total, and what it adds to it
// (or takes from it).
QString totals_has_key(const QString& r)
{
    return QString("%1.fid IS NOT NULL AND %1.hd_id IS NOT NULL AND %1.tr_dt IS NOT NULL").arg(r);
}

QString totals_key_match(db::Backend b, const QString& r, Kept k = Kept::months)
{
    if (k == Kept::accounts) return QString("fid = %1.fid AND hd_id = %1.hd_id").arg(r);
    if (k == Kept::firm_days)
        return QString("fid = %1.fid AND dt = %1.tr_dt AND entr_tp = COALESCE(%1.entr_tp, %2) AND doc_kinds = %3")
            .arg(r)
            .arg(kNoEntryType)
            .arg(doc_kinds_of(r + "."));
    return QString("fid = %1.fid AND hd_id = %1.hd_id AND %5 = %2 AND entr_tp = COALESCE(%1.entr_tp, %3) "
                   "AND doc_kinds = %4")
        .arg(r, period_of(b, k, r + ".tr_dt"))
        .arg(kNoEntryType)
        .arg(doc_kinds_of(r + "."), period_column(k));
}

// The key of the row's total, as the table's leading columns take it.
QString totals_key_values(db::Backend b, const QString& r, Kept k)
{
    if (k == Kept::accounts) return QString("%1.fid, %1.hd_id").arg(r);
    if (k == Kept::firm_days)
        return QString("%1.fid, %1.tr_dt, COALESCE(%1.entr_tp, %2), %3").arg(r).arg(kNoEntryType).arg(doc_kinds_of(r + "."));
    return QString("%1.fid, %1.hd_id, %2, COALESCE(%1.entr_tp, %3), %4")
        .arg(r, period_of(b, k, r + ".tr_dt"))
        .arg(kNoEntryType)
        .arg(doc_kinds_of(r + "."));
}

// What a row adds to its total (sign "+") or takes from it ("-").
QString totals_move_by(const QString& r, const char* sign)
{
    return QString("credit = credit %2 COALESCE(%1.credit, 0), debit = debit %2 COALESCE(%1.debit, 0), "
                   "credit_rows = credit_rows %2 CASE WHEN %1.credit IS NULL THEN 0 ELSE 1 END, "
                   "debit_rows = debit_rows %2 CASE WHEN %1.debit IS NULL THEN 0 ELSE 1 END, row_count = row_count %2 1")
        .arg(r, sign);
}

// On SQLite the row's total is moved by an UPDATE and, where there was none, made by an
// INSERT that the key's conflict turns away: no upsert and no function call, for either
// makes every statement that writes cash_book keep a statement journal (a copy of each page
// it touches) to undo itself alone, which costs more than the totals' own upkeep. Both
// statements say OR IGNORE for the same reason; none of their values can be NULL. (A
// writer's own OR clause would stand in for theirs: nothing writes cash_book with one.)
// PostgreSQL adds by an upsert.
QStringList totals_add_row(db::Backend b, const QString& r, Kept k = Kept::months)
{
    const bool lite = b == db::Backend::SQLite;
    const QString insert =
        QString("INSERT %1INTO %2%3 (%4) VALUES (%5, "
                "COALESCE(%6.credit, 0), COALESCE(%6.debit, 0), CASE WHEN %6.credit IS NULL THEN 0 ELSE 1 END, "
                "CASE WHEN %6.debit IS NULL THEN 0 ELSE 1 END, 1)")
            .arg(lite ? "OR IGNORE " : "", table_of(k), lite ? "" : " AS t", columns_of(k), totals_key_values(b, r, k), r);
    if (lite)
        return {QString("UPDATE OR IGNORE %1 SET ").arg(table_of(k)) + totals_move_by(r, "+") + " WHERE " +
                    totals_key_match(b, r, k),
                insert};
    return {insert + QString(" ON CONFLICT (%1) DO UPDATE SET ").arg(key_of(k)) +
            "credit = t.credit + excluded.credit, debit = t.debit + excluded.debit, "
            "credit_rows = t.credit_rows + excluded.credit_rows, debit_rows = t.debit_rows + excluded.debit_rows, "
            "row_count = t.row_count + 1"};
}

QString totals_take_row(db::Backend b, const QString& r, Kept k = Kept::months)
{
    return QString("UPDATE %1%2 SET %3 WHERE %4")
        .arg(b == db::Backend::SQLite ? "OR IGNORE " : "", table_of(k), totals_move_by(r, "-"), totals_key_match(b, r, k));
}

QString totals_drop_empty(db::Backend b, const QString& r, Kept k = Kept::months)
{
    return QString("DELETE FROM %1 WHERE ").arg(table_of(k)) + totals_key_match(b, r, k) + " AND row_count <= 0";
}

// Only a change of what the totals read moves them: of a document column, whether it is
// filled; an account's totals only by its firm, account, amounts and whether it has a date;
// the firm's days by anything but which account a row has, as long as it has one.
QString totals_changed(db::Backend b, Kept k = Kept::months)
{
    const QString differs = b == db::Backend::SQLite ? "IS NOT" : "IS DISTINCT FROM";
    QStringList parts;
    if (k == Kept::accounts) {
        for (const char* col : {"fid", "hd_id", "credit", "debit"}) parts << QString("OLD.%1 %2 NEW.%1").arg(col, differs);
        parts << "(OLD.tr_dt IS NULL) <> (NEW.tr_dt IS NULL)";
        return "(" + parts.join(" OR ") + ")";
    }
    for (const char* col : {"fid", "hd_id", "tr_dt", "entr_tp", "credit", "debit"})
        if (k != Kept::firm_days || QString(col) != "hd_id") parts << QString("OLD.%1 %2 NEW.%1").arg(col, differs);
    if (k == Kept::firm_days) parts << "(OLD.hd_id IS NULL) <> (NEW.hd_id IS NULL)";
    for (const DocumentColumn& d : kDocumentColumns)
        parts << QString("(OLD.%1 IS NULL) <> (NEW.%1 IS NULL)").arg(d.column);
    return "(" + parts.join(" OR ") + ")";
}

QString totals_update_of(Kept k = Kept::months)
{
    const QStringList read = k != Kept::accounts ? totals_read_columns() : QStringList{"fid", "hd_id", "tr_dt", "credit", "debit"};
    return "AFTER UPDATE OF " + read.join(", ") + " ON cash_book";
}

struct TotalsTrigger {
    QString name;
    QString sql;
};

// Each table's triggers and functions are named after it.
QString named(Kept k, const char* suffix) { return QString(table_of(k)) + suffix; }

std::vector<TotalsTrigger> totals_triggers(db::Backend b, Kept k = Kept::months)
{
    if (b == db::Backend::SQLite) {
        const auto body = [](const QStringList& statements) { return " BEGIN " + statements.join("; ") + "; END"; };
        const QStringList add_new = totals_add_row(b, "NEW", k);
        const QString take_old = totals_take_row(b, "OLD", k), drop_old = totals_drop_empty(b, "OLD", k);
        const auto trigger = [k](const char* suffix, const QString& rest) {
            return TotalsTrigger{named(k, suffix), "CREATE TRIGGER IF NOT EXISTS " + named(k, suffix) + rest};
        };
        return {
            trigger("_ai", " AFTER INSERT ON cash_book WHEN " + totals_has_key("NEW") + body(add_new)),
            trigger("_ad", " AFTER DELETE ON cash_book WHEN " + totals_has_key("OLD") + body({take_old, drop_old})),
            trigger("_au_old", " " + totals_update_of(k) + " WHEN " + totals_has_key("OLD") + " AND " +
                                   totals_changed(b, k) + body({take_old, drop_old})),
            trigger("_au_new", " " + totals_update_of(k) + " WHEN " + totals_has_key("NEW") + " AND " +
                                   totals_changed(b, k) + body(add_new)),
        };
    }
    // PostgreSQL keeps every version of a row a transaction updates until it ends: a total
    // moved once per journal row would grow a chain of versions as long as the rows of one
    // statement, each move reading through it. The rows a statement inserts or deletes
    // move their totals once per total, grouped; an update moves them row by row, only
    // where it changed what the totals read.
    const auto trigger = [k](const char* suffix, const QString& rest, const char* function) {
        return TotalsTrigger{named(k, suffix), "CREATE TRIGGER " + named(k, suffix) + rest + " EXECUTE FUNCTION " +
                                                   named(k, function) + "()"};
    };
    return {
        trigger("_ins", " AFTER INSERT ON cash_book REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT", "_insert"),
        trigger("_del", " AFTER DELETE ON cash_book REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT", "_delete"),
        trigger("_au", " " + totals_update_of(k) + " FOR EACH ROW WHEN " + totals_changed(b, k), "_apply"),
    };
}

// Triggers of earlier versions, dropped when the totals are built again.
const char* const kRetiredTriggers[] = {"cash_book_totals_ai", "cash_book_totals_ad"};

// The journal rows of `rows` (a transition table) grouped as the totals keep them.
QString totals_grouped_rows(const QString& rows, Kept k = Kept::months)
{
    const db::Backend b = db::Backend::PostgreSQL;
    if (k == Kept::accounts)
        return QString("SELECT fid, hd_id, COALESCE(SUM(credit), 0) AS credit, COALESCE(SUM(debit), 0) AS debit, "
                       "COUNT(credit) AS credit_rows, COUNT(debit) AS debit_rows, COUNT(*) AS row_count FROM %1 "
                       "WHERE fid IS NOT NULL AND hd_id IS NOT NULL AND tr_dt IS NOT NULL GROUP BY 1, 2")
            .arg(rows);
    if (k == Kept::firm_days)
        return QString("SELECT fid, tr_dt AS dt, COALESCE(entr_tp, %1) AS entr_tp, %2 AS doc_kinds, "
                       "COALESCE(SUM(credit), 0) AS credit, COALESCE(SUM(debit), 0) AS debit, COUNT(credit) AS credit_rows, "
                       "COUNT(debit) AS debit_rows, COUNT(*) AS row_count FROM %3 WHERE fid IS NOT NULL AND hd_id IS NOT "
                       "NULL AND tr_dt IS NOT NULL GROUP BY 1, 2, 3, 4")
            .arg(kNoEntryType)
            .arg(doc_kinds_of(""), rows);
    return QString("SELECT fid, hd_id, %1 AS %5, COALESCE(entr_tp, %2) AS entr_tp, %3 AS doc_kinds, "
                   "COALESCE(SUM(credit), 0) AS credit, COALESCE(SUM(debit), 0) AS debit, COUNT(credit) AS credit_rows, "
                   "COUNT(debit) AS debit_rows, COUNT(*) AS row_count FROM %4 WHERE fid IS NOT NULL AND hd_id IS NOT NULL "
                   "AND tr_dt IS NOT NULL GROUP BY 1, 2, 3, 4, 5")
        .arg(period_of(b, k, "tr_dt"))
        .arg(kNoEntryType)
        .arg(doc_kinds_of(""), rows, period_column(k));
}

// The statement triggers' functions: the inserted rows added to their totals, the deleted
// rows taken from theirs (a total left without rows removed).
QStringList totals_pg_statement_functions(Kept k = Kept::months)
{
    const QString same_key = k == Kept::accounts    ? QString("t.fid = g.fid AND t.hd_id = g.hd_id")
                             : k == Kept::firm_days ? QString("t.fid = g.fid AND t.dt = g.dt AND t.entr_tp = g.entr_tp AND "
                                                              "t.doc_kinds = g.doc_kinds")
                                                    : QString("t.fid = g.fid AND t.hd_id = g.hd_id AND t.%1 = g.%1 AND "
                                                              "t.entr_tp = g.entr_tp AND t.doc_kinds = g.doc_kinds")
                                                          .arg(period_column(k));
    const QString insert =
        QString("CREATE OR REPLACE FUNCTION " + named(k, "_insert") +
                "() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                "BEGIN\n"
                "%1"
                "  INSERT INTO " + table_of(k) + " AS t (%2) %3 ON CONFLICT (%4) DO UPDATE SET "
                "credit = t.credit + excluded.credit, debit = t.debit + excluded.debit, "
                "credit_rows = t.credit_rows + excluded.credit_rows, debit_rows = t.debit_rows + excluded.debit_rows, "
                "row_count = t.row_count + excluded.row_count;\n"
                "  RETURN NULL;\n"
                "END\n$body$")
            .arg(firm_number_locks("SELECT fid FROM new_rows"), columns_of(k), totals_grouped_rows("new_rows", k),
                 key_of(k));
    const QString remove =
        QString("CREATE OR REPLACE FUNCTION " + named(k, "_delete") +
                "() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                "BEGIN\n"
                "%1"
                "  UPDATE " + table_of(k) + " t SET credit = t.credit - g.credit, debit = t.debit - g.debit, "
                "credit_rows = t.credit_rows - g.credit_rows, debit_rows = t.debit_rows - g.debit_rows, "
                "row_count = t.row_count - g.row_count FROM (%2) g WHERE %3;\n"
                "  DELETE FROM " + table_of(k) + " t USING (%2) g WHERE %3 AND t.row_count <= 0;\n"
                "  RETURN NULL;\n"
                "END\n$body$")
            .arg(firm_number_locks("SELECT fid FROM old_rows"), totals_grouped_rows("old_rows", k), same_key);
    return {insert, remove};
}

// The row trigger function of PostgreSQL (an update). Everything that moves a total first
// takes the number-taking lock of the total's firm, so totals rows are only ever locked by
// its holder.
QString totals_pg_function(Kept k = Kept::months)
{
    const db::Backend b = db::Backend::PostgreSQL;
    return QString("CREATE OR REPLACE FUNCTION " + named(k, "_apply") +
                   "() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "DECLARE left_rows BIGINT;\n"
                   "BEGIN\n"
                   "%1"
                   "  IF TG_OP <> 'INSERT' THEN\n"
                   "    IF %2 THEN\n"
                   "      %3 RETURNING row_count INTO left_rows;\n"
                   "      IF left_rows <= 0 THEN %4; END IF;\n"
                   "    END IF;\n"
                   "  END IF;\n"
                   "  IF TG_OP <> 'DELETE' THEN\n"
                   "    IF %5 THEN %6; END IF;\n"
                   "  END IF;\n"
                   "  RETURN NULL;\n"
                   "END\n$body$")
        .arg(firm_number_locks("SELECT fid FROM (VALUES (OLD.fid), (NEW.fid)) v (fid)"), totals_has_key("OLD"),
             totals_take_row(b, "OLD", k), totals_drop_empty(b, "OLD", k), totals_has_key("NEW"),
             totals_add_row(b, "NEW", k).join("; "));
}

std::vector<std::pair<QString, QString>> totals_pg_function_bodies()
{
    QStringList ddls;
    for (const Kept k : kEveryKept) ddls << totals_pg_function(k) << totals_pg_statement_functions(k);
    return kept_totals::function_bodies(ddls);
}

// The table as this version lays it out (one built by another layout is built again).
bool totals_table_as_laid_out(db::Connection& c, Kept k)
{
    QStringList have = c.catalog().columns_of(table_of(k));
    for (QString& col : have) col = col.toLower();
    return have == QString(columns_of(k)).split(", ");
}

// Which of the two tables of totals are in place, laid out as now and kept by this
// version's triggers, and whether the triggers' functions are this version's (an earlier
// one took the database's number lock, not the firm's).
struct InPlace {
    bool months = false, accounts = false, years = false, functions = true;
    bool both() const { return months && accounts && years && functions; }
};

// The server's look: each table's columns as laid out (none: no table) and its triggers,
// in one statement. A trigger counts only where it fires for a replica's apply too
// (ENABLE ALWAYS): one disabled, or firing only for the origin's own writes, let rows in
// that its totals never saw, and they are built afresh.
std::pair<QString, db::Params> totals_pg_look()
{
    db::Params names;
    QString sql = "SELECT ";
    for (const Kept k : kEveryKept) {
        QStringList marks;
        for (const TotalsTrigger& t : totals_triggers(db::Backend::PostgreSQL, k)) {
            marks << "?";
            names.push_back(t.name);
        }
        const QString prefix = k == Kept::months ? "" : k == Kept::years ? "year_" : "account_";
        sql += QString("(SELECT string_agg(lower(a.attname), ', ' ORDER BY a.attnum) FROM pg_catalog.pg_attribute a "
                       "JOIN pg_catalog.pg_class t ON t.oid = a.attrelid WHERE t.relname = '%1' AND "
                       "t.relkind IN ('r', 'p') AND pg_catalog.pg_table_is_visible(t.oid) AND a.attnum > 0 AND NOT "
                       "a.attisdropped) AS %2cols, (SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgrelid = "
                       "to_regclass('cash_book') AND tgname IN (%3) AND tgenabled = 'A') AS %2made, ")
                   .arg(table_of(k), prefix, marks.join(","));
    }
    // The functions whose bodies are this version's.
    QStringList bodies;
    for (const auto& [name, body] : totals_pg_function_bodies()) {
        bodies << "(?, ?)";
        names.push_back(name);
        names.push_back(QString::fromLatin1(QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Md5).toHex()));
    }
    sql += "(SELECT count(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
           "JOIN (VALUES " + bodies.join(", ") + ") w (name, digest) ON p.proname = w.name AND md5(p.prosrc) = "
           "w.digest WHERE n.nspname = current_schema()) AS bodies";
    return {sql, names};
}

InPlace totals_pg_in_place(const db::Rows& looked)
{
    InPlace out;
    if (looked.empty()) return out;
    const db::Row& r = looked.front();
    const auto made = [](Kept k) { return qint64(totals_triggers(db::Backend::PostgreSQL, k).size()); };
    out.months = r.text("cols") == QString(kTotalsColumns) && r.i64("made") == made(Kept::months);
    out.accounts = r.text("account_cols") == QString(kAccountTotalsColumns) && r.i64("account_made") == made(Kept::accounts);
    out.years = r.text("year_cols") == QString(kYearTotalsColumns) && r.i64("year_made") == made(Kept::years);
    out.functions = r.i64("bodies") == qint64(totals_pg_function_bodies().size());
    return out;
}

InPlace totals_in_place(db::Connection& c)
{
    if (!c.is_sqlite()) {
        const auto [sql, params] = totals_pg_look();
        return totals_pg_in_place(c.query(sql, params));
    }
    const auto in_place = [&c](Kept k) {
        const std::vector<TotalsTrigger> wanted = totals_triggers(c.backend(), k);
        QStringList marks;
        db::Params names;
        for (const TotalsTrigger& t : wanted) {
            marks << "?";
            names.push_back(t.name);
        }
        if (!c.catalog().table_exists(table_of(k)) || !totals_table_as_laid_out(c, k)) return false;
        // SQLite keeps each trigger's statement as it was made (without "IF NOT EXISTS"): one
        // made by an earlier version of the triggers is made again.
        QHash<QString, QString> made;
        for (const db::Row& r : c.query("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = "
                                        "'cash_book' AND name IN (" + marks.join(",") + ")",
                                        names))
            made.insert(r.text("name"), r.text("sql"));
        for (const TotalsTrigger& t : wanted)
            if (made.value(t.name) != QString(t.sql).replace("CREATE TRIGGER IF NOT EXISTS ", "CREATE TRIGGER "))
                return false;
        return true;
    };
    InPlace out;
    out.months = in_place(Kept::months);
    out.accounts = in_place(Kept::accounts);
    out.years = in_place(Kept::years);
    return out;
}

// The journal grouped as the totals keep it; `where` (a condition on cash_book, may be
// empty) narrows the rows.
QString totals_grouped_journal(db::Backend b, const QString& where)
{
    const QString key = QString("fid, hd_id, %1, COALESCE(entr_tp, %2), %3")
                            .arg(month_start_of(b, "tr_dt"))
                            .arg(kNoEntryType)
                            .arg(doc_kinds_of(""));
    return "SELECT " + key +
           ", COALESCE(SUM(credit), 0), COALESCE(SUM(debit), 0), COUNT(credit), COUNT(debit), COUNT(*) FROM " +
           journal_read_whole(b) +
           " WHERE fid IS NOT NULL AND hd_id IS NOT NULL AND tr_dt IS NOT NULL" +
           (where.isEmpty() ? QString() : " AND (" + where + ")") + " GROUP BY " + key;
}

}

QString firm_number_locks(const QString& firms)
{
    return QString("  PERFORM pg_advisory_xact_lock_shared(%1);\n"
                   "  PERFORM pg_advisory_xact_lock(%2, f.fid::integer) FROM (SELECT DISTINCT fid FROM (%3) r WHERE "
                   "fid IS NOT NULL ORDER BY fid) f;\n")
        .arg(db::kNumberTakingLock)
        .arg(db::kFirmNumbersClass)
        .arg(firms);
}

QString month_start_of(db::Backend b, const QString& date_expr)
{
    if (b != db::Backend::SQLite) return "CAST(date_trunc('month', CAST(" + date_expr + " AS TIMESTAMP)) AS DATE)";
    // Without a function call (see totals_add_row): the year is the text's leading number
    // (padded again to four digits), the month is found by comparing the text with the
    // year's month starts, halving the year each time; a "1" before both sides keeps years
    // of fewer digits in order. For any date text "yyyy-mm-dd…" this is its first seven
    // characters and "-01".
    const QString y = "CAST(" + date_expr + " AS INTEGER)";
    const QString k = "('1' || " + date_expr + ")";
    const std::function<QString(int, int)> month = [&](int lo, int hi) -> QString {
        if (lo == hi) return QString("'-%1-01'").arg(lo, 2, 10, QChar('0'));
        const int mid = (lo + hi + 1) / 2;
        return QString("CASE WHEN %1 < ((%2 + 10000) || '-%3') THEN %4 ELSE %5 END")
            .arg(k, y)
            .arg(mid, 2, 10, QChar('0'))
            .arg(month(lo, mid - 1), month(mid, hi));
    };
    return QString("((CASE WHEN %1 >= 1000 THEN '' WHEN %1 >= 100 THEN '0' WHEN %1 >= 10 THEN '00' ELSE '000' END) "
                   "|| %1 || (%2))")
        .arg(y, month(1, 12));
}

QString year_start_of(db::Backend b, const QString& date_expr)
{
    if (b != db::Backend::SQLite)
        return "CAST(date_trunc('year', CAST(" + date_expr + " AS TIMESTAMP) - INTERVAL '3 months') + INTERVAL '3 months' AS DATE)";
    // Without a function call, as month_start_of: the year is the text's leading number, one
    // less before its April (the text compared with the year's "-04", a "1" before both sides).
    const QString y = "CAST(" + date_expr + " AS INTEGER)";
    const QString fy = QString("(CASE WHEN ('1' || %1) < ((%2 + 10000) || '-04') THEN %2 - 1 ELSE %2 END)").arg(date_expr, y);
    return QString("((CASE WHEN %1 >= 1000 THEN '' WHEN %1 >= 100 THEN '0' WHEN %1 >= 10 THEN '00' ELSE '000' END) "
                   "|| %1 || '-04-01')")
        .arg(fy);
}

QString journal_read_whole(db::Backend b, const QString& alias)
{
    return "cash_book" + (alias.isEmpty() ? QString() : " " + alias) + (b == db::Backend::SQLite ? " NOT INDEXED" : "");
}

QString doc_kinds_of(const QString& prefix)
{
    QStringList parts;
    for (const DocumentColumn& d : kDocumentColumns)
        parts << QString("CASE WHEN %1%2 IS NULL THEN 0 ELSE %3 END").arg(prefix, d.column).arg(d.bit);
    return "(" + parts.join(" + ") + ")";
}

QStringList journal_totals_ddl(db::Backend b)
{
    QStringList out;
    for (const Kept k : kEveryKept) {
        out << (k == Kept::accounts ? account_totals_table_ddl(b) : totals_table_ddl(b, k));
        if (b == db::Backend::PostgreSQL) out << totals_pg_function(k) << totals_pg_statement_functions(k);
        for (const TotalsTrigger& t : totals_triggers(b, k)) out << t.sql;
    }
    return out;
}

namespace {
// Looked at once a session, and again after anything was dropped on it (a database
// restored from an older copy is opened afresh).
using Seen = kept_totals::Seen;
Seen& totals_seen()
{
    static Seen seen{nullptr, 0, 0};
    return seen;
}
Seen seen_now(const db::Connection& c) { return Seen{&c, c.link().generation(), c.catalog().schema_changes()}; }

void build_journal_totals(db::Connection& c);

// Each account's totals summed from the month totals: `where` (a condition on them, may be
// empty) narrows the rows.
QString account_totals_of_months(const QString& table, const QString& where)
{
    return "SELECT fid, hd_id, SUM(credit) AS credit, SUM(debit) AS debit, SUM(credit_rows) AS credit_rows, "
           "SUM(debit_rows) AS debit_rows, SUM(row_count) AS row_count FROM " +
           table + (where.isEmpty() ? QString() : " WHERE " + where) + " GROUP BY fid, hd_id";
}

// The year totals summed from the month totals of `table`, each month under the financial
// year it lies in.
QString year_totals_of_months(db::Backend b, const QString& table)
{
    const QString fy = year_start_of(b, "mon");
    return QString("SELECT fid, hd_id, %1 AS fy, entr_tp, doc_kinds, SUM(credit) AS credit, SUM(debit) AS debit, "
                   "SUM(credit_rows) AS credit_rows, SUM(debit_rows) AS debit_rows, SUM(row_count) AS row_count FROM %2 "
                   "GROUP BY fid, hd_id, %1, entr_tp, doc_kinds")
        .arg(fy, table);
}
}

std::optional<std::pair<QString, db::Params>> journal_totals_look(db::Backend b)
{
    if (b == db::Backend::SQLite) return std::nullopt;
    return totals_pg_look();
}

bool journal_totals_kept(db::Connection& c)
{
    // An earlier version's trigger functions kept them true as well.
    const InPlace in_place = totals_in_place(c);
    return in_place.months && in_place.accounts;
}

void ensure_journal_totals(db::Connection& c, const db::Rows& looked)
{
    if (c.is_sqlite() || !totals_pg_in_place(looked).both()) {
        ensure_journal_totals(c);
        return;
    }
    totals_seen() = seen_now(c);
}

void ensure_journal_totals(db::Connection& c)
{
    if (totals_seen() == seen_now(c)) return;
    if (totals_in_place(c).both()) {
        totals_seen() = seen_now(c);
        return;
    }
    build_journal_totals(c);
}

namespace {
void build_journal_totals(db::Connection& c)
{
    Seen& seen = totals_seen();
    const auto now = [&c] { return seen_now(c); };
    // One copy builds them; another that opens the database meanwhile waits and then finds
    // them in place.
    db::Transaction tx(c, {kJournalTotals});
    const InPlace in_place = totals_in_place(c);
    if (in_place.both()) {
        tx.commit();
        seen = now();
        return;
    }
    if (in_place.months && in_place.accounts && in_place.years) {
        // Only the functions are an earlier version's: the totals they kept are true.
        for (const Kept k : kEveryKept) {
            c.exec(totals_pg_function(k));
            for (const QString& f : totals_pg_statement_functions(k)) c.exec(f);
        }
        tx.commit();
        seen = now();
        return;
    }
    const auto lay_out = [&c](Kept k) {
        if (c.catalog().table_exists(table_of(k)) && !totals_table_as_laid_out(c, k)) c.exec(QString("DROP TABLE ") + table_of(k));
        c.exec(k == Kept::accounts ? account_totals_table_ddl(c.backend()) : totals_table_ddl(c.backend(), k));
        if (!c.is_sqlite()) {
            c.exec(totals_pg_function(k));
            for (const QString& f : totals_pg_statement_functions(k)) c.exec(f);
        }
        for (const TotalsTrigger& t : totals_triggers(c.backend(), k))
            c.exec(QString(c.is_sqlite() ? "DROP TRIGGER IF EXISTS %1" : "DROP TRIGGER IF EXISTS %1 ON cash_book").arg(t.name));
        for (const TotalsTrigger& t : totals_triggers(c.backend(), k)) {
            c.exec(t.sql);
            if (!c.is_sqlite()) c.exec(QString("ALTER TABLE cash_book ENABLE ALWAYS TRIGGER %1").arg(t.name));
        }
        // What the table held was not kept by all the triggers: the totals are built afresh.
        c.exec(db::writes({table_of(k)}, QString("DELETE FROM ") + table_of(k)));
    };
    if (!in_place.months) {
        kept_totals::add_missing_columns(c, {{"cash_book", totals_read_columns()}});
        if (!c.is_sqlite())
            for (const char* retired : kRetiredTriggers) c.exec(QString("DROP TRIGGER IF EXISTS %1 ON cash_book").arg(retired));
        lay_out(Kept::months);
        c.exec(db::writes({kJournalTotals}, QString("INSERT INTO cash_book_totals (%1) ").arg(kTotalsColumns) +
                                                totals_grouped_journal(c.backend(), QString())));
    }
    // The accounts' and the years' totals from the months' (true now), a row an account or
    // a year rather than a row of the journal read: a database of an earlier version, whose
    // month totals were kept, gains its year totals in the time of a read of those.
    if (!in_place.months || !in_place.accounts) {
        lay_out(Kept::accounts);
        c.exec(db::writes({kAccountTotals}, QString("INSERT INTO cash_book_account_totals (%1) ").arg(kAccountTotalsColumns) +
                                                account_totals_of_months(kJournalTotals, QString())));
    }
    if (!in_place.months || !in_place.years) {
        lay_out(Kept::years);
        c.exec(db::writes({kYearTotals}, QString("INSERT INTO %1 (%2) ").arg(kYearTotals, kYearTotalsColumns) +
                                             year_totals_of_months(c.backend(), kJournalTotals)));
    }
    if (!c.is_sqlite() && !in_place.functions)
        for (const Kept k : kEveryKept) {
            c.exec(totals_pg_function(k));
            for (const QString& f : totals_pg_statement_functions(k)) c.exec(f);
        }
    tx.commit();
    seen = now();
}
}

namespace kept_firm_days {

QString table_ddl(db::Backend b, const QString& name, bool temporary)
{
    const bool lite = b == db::Backend::SQLite;
    const QString n = lite ? "INTEGER" : "BIGINT";
    return QString("CREATE %1TABLE IF NOT EXISTS %2 (fid %3 NOT NULL, dt %4 NOT NULL, entr_tp %3 NOT NULL, "
                   "doc_kinds %3 NOT NULL, credit %3 NOT NULL, debit %3 NOT NULL, credit_rows %3 NOT NULL, "
                   "debit_rows %3 NOT NULL, row_count %3 NOT NULL, PRIMARY KEY (fid, dt, entr_tp, doc_kinds))%5")
        .arg(temporary ? "TEMPORARY " : "", name, n, lite ? "TEXT" : "DATE", lite ? " WITHOUT ROWID" : "");
}

std::vector<kept_totals::Trigger> triggers(db::Backend b)
{
    std::vector<kept_totals::Trigger> out;
    for (const TotalsTrigger& t : totals_triggers(b, Kept::firm_days))
        out.push_back({t.name, "cash_book", QString(t.sql).replace("CREATE TRIGGER IF NOT EXISTS ", "CREATE TRIGGER ")});
    return out;
}

QStringList pg_functions() { return QStringList{totals_pg_function(Kept::firm_days)} + totals_pg_statement_functions(Kept::firm_days); }

void fill_from_journal(db::Connection& c, const QString& table, qint64 fid)
{
    const QString rows = fid > 0 ? "(SELECT * FROM " + journal_read_whole(c.backend()) + " WHERE fid = ?) r"
                                 : journal_read_whole(c.backend(), "r");
    c.exec(db::writes_table(table, QString("INSERT INTO %1 (%2) ").arg(table, kFirmDayColumns) +
                                       totals_grouped_rows(rows, Kept::firm_days)),
           fid > 0 ? db::Params{fid} : db::Params{});
}

const kept_totals::Layout& layout()
{
    // An older journal may lack a document column the kinds read: the building adds it.
    static const kept_totals::Layout l{kFirmDayTotals, kFirmDayColumns, "firm_day", kFirmDayKey, table_ddl, triggers,
                                       pg_functions, fill_from_journal, {{"cash_book", totals_read_columns()}},
                                       QString(), true};
    return l;
}

kept_totals::Seen& seen()
{
    static kept_totals::Seen s{nullptr, 0, 0};
    return s;
}

}

std::optional<std::pair<QString, db::Params>> firm_day_totals_look(db::Backend b)
{
    if (b == db::Backend::SQLite) return std::nullopt;
    return kept_totals::pg_look(kept_firm_days::layout());
}

void ensure_firm_day_totals(db::Connection& c, const db::Rows& looked)
{
    kept_totals::ensure(kept_firm_days::layout(), kept_firm_days::seen(), c, &looked);
}

void ensure_firm_day_totals(db::Connection& c) { kept_totals::ensure(kept_firm_days::layout(), kept_firm_days::seen(), c); }

void drop_firm_day_totals_triggers(db::Connection& c) { kept_totals::drop_triggers(kept_firm_days::layout(), c); }

std::vector<TotalsDifference> rebuild_firm_day_totals(db::Connection& c, qint64 fid)
{
    ensure_firm_day_totals(c);
    std::vector<TotalsDifference> out;
    for (const db::Row& r : kept_totals::mend(kept_firm_days::layout(), c, fid)) {
        TotalsDifference x;
        x.fid = r.i64("fid");
        x.entr_tp = r.i64("entr_tp");
        x.doc_kinds = r.i64("doc_kinds");
        x.day = r.date("dt");
        x.stored_credit = r.money("k_credit");
        x.stored_debit = r.money("k_debit");
        x.journal_credit = r.money("r_credit");
        x.journal_debit = r.money("r_debit");
        x.stored_rows = r.i64("k_row_count");
        x.journal_rows = r.i64("r_row_count");
        out.push_back(x);
    }
    return out;
}

QStringList firm_day_totals_ddl(db::Backend b) { return kept_totals::ddl(kept_firm_days::layout(), b); }

void drop_journal_totals_triggers(db::Connection& c)
{
    QStringList names;
    for (const Kept k : kEveryKept)
        for (const TotalsTrigger& t : totals_triggers(c.backend(), k)) names << t.name;
    if (!c.is_sqlite())
        for (const char* retired : kRetiredTriggers) names << retired;
    for (const QString& name : names)
        c.exec(QString(c.is_sqlite() ? "DROP TRIGGER IF EXISTS %1" : "DROP TRIGGER IF EXISTS %1 ON cash_book").arg(name));
}

std::vector<TotalsDifference> rebuild_journal_totals(db::Connection& c, qint64 fid)
{
    ensure_journal_totals(c);
    db::Transaction tx(c, {kJournalTotals});
    // Laid out as the totals, key and all, so each side finds the other's rows by key.
    c.exec(totals_table_ddl(c.backend())
               .replace("CREATE TABLE IF NOT EXISTS cash_book_totals", "CREATE TEMPORARY TABLE IF NOT EXISTS tmp_journal_totals"));
    c.exec(db::scratch_writes({"tmp_journal_totals"}, "DELETE FROM tmp_journal_totals"));
    const db::Params firm = fid > 0 ? db::Params{fid} : db::Params{};
    c.exec(db::scratch_writes({"tmp_journal_totals"}, QString("INSERT INTO tmp_journal_totals (%1) ").arg(kTotalsColumns) +
                                                          totals_grouped_journal(c.backend(), fid > 0 ? "fid = ?" : QString())),
           firm);

    const QString same_key =
        "t.fid = j.fid AND t.hd_id = j.hd_id AND t.mon = j.mon AND t.entr_tp = j.entr_tp AND t.doc_kinds = j.doc_kinds";
    const db::Rows found = c.query(
        "SELECT j.fid, j.hd_id, j.mon, j.entr_tp, j.doc_kinds, t.credit AS s_cr, t.debit AS s_dr, t.row_count AS s_n, "
        "j.credit AS j_cr, j.debit AS j_dr, j.row_count AS j_n FROM tmp_journal_totals j "
        "LEFT JOIN cash_book_totals t ON " + same_key +
            " WHERE t.fid IS NULL OR t.credit <> j.credit OR t.debit <> j.debit OR t.credit_rows <> j.credit_rows "
            "OR t.debit_rows <> j.debit_rows OR t.row_count <> j.row_count "
            "UNION ALL SELECT t.fid, t.hd_id, t.mon, t.entr_tp, t.doc_kinds, t.credit, t.debit, t.row_count, NULL, NULL, "
            "NULL FROM cash_book_totals t LEFT JOIN tmp_journal_totals j ON " + same_key + " WHERE j.fid IS NULL" +
            (fid > 0 ? " AND t.fid = ?" : "") + " ORDER BY 1, 2, 3, 4, 5",
        firm);
    // The accounts' totals against the journal's, summed by account: a difference there
    // has no month.
    const QString journal_accounts = account_totals_of_months("tmp_journal_totals", QString());
    const db::Rows found_accounts = c.query(
        "SELECT j.fid, j.hd_id, t.credit AS s_cr, t.debit AS s_dr, t.row_count AS s_n, j.credit AS j_cr, "
        "j.debit AS j_dr, j.row_count AS j_n FROM (" + journal_accounts + ") j LEFT JOIN cash_book_account_totals t ON t.fid = j.fid AND t.hd_id = j.hd_id "
            "WHERE t.fid IS NULL OR t.credit <> j.credit OR t.debit <> j.debit OR t.credit_rows <> j.credit_rows "
            "OR t.debit_rows <> j.debit_rows OR t.row_count <> j.row_count "
            "UNION ALL SELECT t.fid, t.hd_id, t.credit, t.debit, t.row_count, NULL, NULL, NULL FROM "
            "cash_book_account_totals t WHERE NOT EXISTS (SELECT 1 FROM tmp_journal_totals j WHERE j.fid = t.fid AND "
            "j.hd_id = t.hd_id)" + (fid > 0 ? " AND t.fid = ?" : "") + " ORDER BY 1, 2",
        firm);
    std::vector<TotalsDifference> out;
    out.reserve(found.size() + found_accounts.size());
    for (const db::Row& r : found)
        out.push_back({r.i64("fid"), r.i64("hd_id"), r.i64("entr_tp"), r.i64("doc_kinds"), r.date("mon"),
                       r.money("s_cr"), r.money("s_dr"), r.money("j_cr"), r.money("j_dr"), r.i64("s_n"),
                       r.i64("j_n"), QDate()});
    if (!out.empty()) {
        c.exec(db::writes({kJournalTotals}, "DELETE FROM cash_book_totals" + QString(fid > 0 ? " WHERE fid = ?" : "")), firm);
        c.exec(db::writes({kJournalTotals},
                          QString("INSERT INTO cash_book_totals (%1) SELECT %1 FROM tmp_journal_totals").arg(kTotalsColumns)));
    }
    for (const db::Row& r : found_accounts)
        out.push_back({r.i64("fid"), r.i64("hd_id"), 0, 0, QDate(), r.money("s_cr"), r.money("s_dr"), r.money("j_cr"),
                       r.money("j_dr"), r.i64("s_n"), r.i64("j_n"), QDate()});
    // The years' totals against the journal's months summed by year.
    const QString journal_years = year_totals_of_months(c.backend(), "tmp_journal_totals");
    const QString same_year = "t.fid = j.fid AND t.hd_id = j.hd_id AND t.fy = j.fy AND t.entr_tp = j.entr_tp AND "
                              "t.doc_kinds = j.doc_kinds";
    const db::Rows found_years = c.query(
        "SELECT j.fid, j.hd_id, j.fy, j.entr_tp, j.doc_kinds, t.credit AS s_cr, t.debit AS s_dr, t.row_count AS s_n, "
        "j.credit AS j_cr, j.debit AS j_dr, j.row_count AS j_n FROM (" + journal_years + ") j "
        "LEFT JOIN cash_book_year_totals t ON " + same_year +
            " WHERE t.fid IS NULL OR t.credit <> j.credit OR t.debit <> j.debit OR t.credit_rows <> j.credit_rows "
            "OR t.debit_rows <> j.debit_rows OR t.row_count <> j.row_count "
            "UNION ALL SELECT t.fid, t.hd_id, t.fy, t.entr_tp, t.doc_kinds, t.credit, t.debit, t.row_count, NULL, NULL, "
            "NULL FROM cash_book_year_totals t WHERE NOT EXISTS (SELECT 1 FROM (" + journal_years + ") j WHERE " + same_year +
            ")" + (fid > 0 ? " AND t.fid = ?" : "") + " ORDER BY 1, 2, 3, 4, 5",
        firm);
    for (const db::Row& r : found_years)
        out.push_back({r.i64("fid"), r.i64("hd_id"), r.i64("entr_tp"), r.i64("doc_kinds"), r.date("fy"),
                       r.money("s_cr"), r.money("s_dr"), r.money("j_cr"), r.money("j_dr"), r.i64("s_n"),
                       r.i64("j_n"), QDate()});
    if (!found_years.empty()) {
        c.exec(db::writes({kYearTotals}, "DELETE FROM cash_book_year_totals" + QString(fid > 0 ? " WHERE fid = ?" : "")), firm);
        c.exec(db::writes({kYearTotals}, QString("INSERT INTO cash_book_year_totals (%1) ").arg(kYearTotalsColumns) + journal_years));
    }
    if (!found_accounts.empty()) {
        c.exec(db::writes({kAccountTotals},
                          "DELETE FROM cash_book_account_totals" + QString(fid > 0 ? " WHERE fid = ?" : "")),
               firm);
        c.exec(db::writes({kAccountTotals},
                          QString("INSERT INTO cash_book_account_totals (%1) ").arg(kAccountTotalsColumns) + journal_accounts));
    }
    c.exec(db::scratch_writes({"tmp_journal_totals"}, "DELETE FROM tmp_journal_totals"));
    // The firm's day totals are the journal's totals too: mended with them.
    for (TotalsDifference& x : rebuild_firm_day_totals(c, fid)) out.push_back(std::move(x));
    tx.commit();
    return out;
}

}
