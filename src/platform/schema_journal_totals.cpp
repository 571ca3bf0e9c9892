/*
 * Builds the SQL that keeps cash_book_totals in step with cash_book, and installs it. The builders
 * that add a row, take a row and drop an emptied total serve both databases: SQLite gets them as
 * trigger bodies, PostgreSQL inside one function that its triggers call. ensure_journal_totals
 * checks what is in place, otherwise creates the table, function and triggers and then fills the
 * table from journal_grouped_sql. That grouped query and the trigger statements must agree on key,
 * null handling and counts, or the totals drift from the journal.
 */
#include "platform/schema_journal_totals.h"

namespace schema {

namespace {

// The fill in ensure_journal_totals pairs these names with the select list of journal_grouped_sql
// by position, so both must keep the same order.
const char* const totals_kTotalsColumns = "fid, hd_id, mon, entr_tp, credit, debit, credit_rows, debit_rows, row_count";
// ON CONFLICT needs a unique index on exactly these columns, which is the table's primary key; the
// two change together.
const char* const totals_kKeyColumns = "fid, hd_id, mon, entr_tp";

// Sums and counts are integers, so taking a row back exactly undoes adding it. No column accepts
// null, hence the COALESCE and CASE in the statements that write here. mon has the type
// month_start_of yields: text in SQLite, a date in PostgreSQL.
QString totals_table_ddl(db::Backend b)
{
    if (b == db::Backend::SQLite)
        return "CREATE TABLE IF NOT EXISTS cash_book_totals (fid INTEGER NOT NULL, hd_id INTEGER NOT NULL, "
               "mon TEXT NOT NULL, entr_tp INTEGER NOT NULL, credit INTEGER NOT NULL, debit INTEGER NOT NULL, "
               "credit_rows INTEGER NOT NULL, debit_rows INTEGER NOT NULL, row_count INTEGER NOT NULL, "
               "PRIMARY KEY (fid, hd_id, mon, entr_tp)) WITHOUT ROWID";
    return "CREATE TABLE IF NOT EXISTS cash_book_totals (fid BIGINT NOT NULL, hd_id BIGINT NOT NULL, "
           "mon DATE NOT NULL, entr_tp BIGINT NOT NULL, credit BIGINT NOT NULL, debit BIGINT NOT NULL, "
           "credit_rows BIGINT NOT NULL, debit_rows BIGINT NOT NULL, row_count BIGINT NOT NULL, "
           "PRIMARY KEY (fid, hd_id, mon, entr_tp))";
}

// `r` is NEW or OLD: the row's key and the amounts it adds to (or takes from) its total.
QString totals_has_key(const QString& r) { return QString("%1.fid IS NOT NULL AND %1.hd_id IS NOT NULL AND %1.tr_dt IS NOT NULL").arg(r); }

QString totals_key_match(db::Backend b, const QString& r)
{
    // Month and entry type go through the same expressions as in totals_add_row; with any other, a
    // row would be added under one key and looked for under another.
    return QString("fid = %1.fid AND hd_id = %1.hd_id AND mon = %2 AND entr_tp = COALESCE(%1.entr_tp, %3)")
        .arg(r, month_start_of(b, r + ".tr_dt"))
        .arg(kNoEntryType);
}

// The first row of a key inserts its total, later ones add to it. A row with credit 500 and a null
// debit adds 500 and 0 to the sums, 1 to credit_rows, 0 to debit_rows and 1 to row_count. A credit
// of 0 still counts in credit_rows, as COUNT(credit) would count it.
QString totals_add_row(db::Backend b, const QString& r)
{
    const bool lite = b == db::Backend::SQLite;
    // In PostgreSQL a bare column name in DO UPDATE is ambiguous between the stored row and
    // excluded, so the stored row gets the alias t.
    const QString t = lite ? "" : "t.";
    // Each arg call fills the lowest markers still open: %1 to %3, then %4, then %5 to %7. The
    // calls cannot change places.
    return QString("INSERT INTO cash_book_totals%6 (%1) VALUES (%2.fid, %2.hd_id, %3, COALESCE(%2.entr_tp, %4), "
                   "COALESCE(%2.credit, 0), COALESCE(%2.debit, 0), CASE WHEN %2.credit IS NULL THEN 0 ELSE 1 END, "
                   "CASE WHEN %2.debit IS NULL THEN 0 ELSE 1 END, 1) ON CONFLICT (%5) DO UPDATE SET "
                   "credit = %7credit + excluded.credit, debit = %7debit + excluded.debit, "
                   "credit_rows = %7credit_rows + excluded.credit_rows, debit_rows = %7debit_rows + excluded.debit_rows, "
                   "row_count = %7row_count + 1")
        .arg(totals_kTotalsColumns, r, month_start_of(b, r + ".tr_dt"))
        .arg(kNoEntryType)
        .arg(totals_kKeyColumns, lite ? "" : " AS t", t);
}

// The mirror of totals_add_row, column by column. It may leave a total with row_count 0, which
// totals_drop_empty then removes.
QString totals_take_row(db::Backend b, const QString& r)
{
    return QString("UPDATE cash_book_totals SET credit = credit - COALESCE(%1.credit, 0), "
                   "debit = debit - COALESCE(%1.debit, 0), "
                   "credit_rows = credit_rows - CASE WHEN %1.credit IS NULL THEN 0 ELSE 1 END, "
                   "debit_rows = debit_rows - CASE WHEN %1.debit IS NULL THEN 0 ELSE 1 END, row_count = row_count - 1 "
                   "WHERE %2")
        .arg(r, totals_key_match(b, r));
}

// Runs after totals_take_row with the same key. The row count decides, not the amounts: sums of
// zero can still have journal rows behind them.
QString totals_drop_empty(db::Backend b, const QString& r)
{
    return "DELETE FROM cash_book_totals WHERE " + totals_key_match(b, r) + " AND row_count <= 0";
}

// Only a change of what the totals read moves them.
QString totals_changed(db::Backend b)
{
    // A plain <> yields null when one side is null, so an amount going from null to 500 would pass
    // as no change.
    const QString differs = b == db::Backend::SQLite ? "IS NOT" : "IS DISTINCT FROM";
    QStringList parts;
    for (const char* col : {"fid", "hd_id", "tr_dt", "entr_tp", "credit", "debit"})
        parts << QString("OLD.%1 %2 NEW.%1").arg(col, differs);
    return "(" + parts.join(" OR ") + ")";
}

// Names the same columns as totals_changed. One missing here would not fire the trigger; one
// missing there would fire it and be ignored.
const char* const totals_kUpdateOf = "AFTER UPDATE OF fid, hd_id, tr_dt, entr_tp, credit, debit ON cash_book";

// The name stands apart from the SQL because totals_in_place looks it up and ensure_journal_totals
// drops by it; it must equal the name inside sql.
struct TotalsTrigger {
    const char* name;
    QString sql;
};

std::vector<TotalsTrigger> totals_triggers(db::Backend b)
{
    if (b == db::Backend::SQLite) {
        const auto body = [](const QStringList& statements) { return " BEGIN " + statements.join("; ") + "; END"; };
        const QString lite_add_new = totals_add_row(b, "NEW"), lite_take_old = totals_take_row(b, "OLD"), lite_drop_old = totals_drop_empty(b, "OLD");
        // An update is two triggers because the old and the new row can each lack a key on their
        // own. Their order does not matter: changing a lone credit from 100 to 150 either removes
        // the total and inserts 150, or goes to 250 over two rows and back to 150 over one.
        return {
            {"cash_book_totals_ai", "CREATE TRIGGER IF NOT EXISTS cash_book_totals_ai AFTER INSERT ON cash_book WHEN " +
                                        totals_has_key("NEW") + body({lite_add_new})},
            {"cash_book_totals_ad", "CREATE TRIGGER IF NOT EXISTS cash_book_totals_ad AFTER DELETE ON cash_book WHEN " +
                                        totals_has_key("OLD") + body({lite_take_old, lite_drop_old})},
            {"cash_book_totals_au_old", QString("CREATE TRIGGER IF NOT EXISTS cash_book_totals_au_old ") + totals_kUpdateOf +
                                            " WHEN " + totals_has_key("OLD") + " AND " + totals_changed(b) +
                                            body({lite_take_old, lite_drop_old})},
            {"cash_book_totals_au_new", QString("CREATE TRIGGER IF NOT EXISTS cash_book_totals_au_new ") + totals_kUpdateOf +
                                            " WHEN " + totals_has_key("NEW") + " AND " + totals_changed(b) + body({lite_add_new})},
        };
    }
    const QString run = " FOR EACH ROW EXECUTE FUNCTION cash_book_totals_apply()";
    // One update trigger is enough here, since the function tests the OLD and NEW keys separately.
    return {
        {"cash_book_totals_ai", "CREATE TRIGGER cash_book_totals_ai AFTER INSERT ON cash_book FOR EACH ROW WHEN (" +
                                    totals_has_key("NEW") + ") EXECUTE FUNCTION cash_book_totals_apply()"},
        {"cash_book_totals_ad", "CREATE TRIGGER cash_book_totals_ad AFTER DELETE ON cash_book FOR EACH ROW WHEN (" +
                                    totals_has_key("OLD") + ") EXECUTE FUNCTION cash_book_totals_apply()"},
        {"cash_book_totals_au", QString("CREATE TRIGGER cash_book_totals_au ") + totals_kUpdateOf + " FOR EACH ROW WHEN " +
                                    totals_changed(b) + " EXECUTE FUNCTION cash_book_totals_apply()"},
    };
}

// The one trigger function of PostgreSQL. Everything that moves a total first takes the
// number-taking lock, so totals rows are only ever locked by its holder.
QString totals_pg_function()
{
    const db::Backend b = db::Backend::PostgreSQL;
    // When no total matches the old row, left_rows stays null and the IF treats the comparison as
    // false. The lock lasts until the transaction ends. The result of an AFTER row trigger is
    // ignored, hence RETURN NULL.
    return QString("CREATE OR REPLACE FUNCTION cash_book_totals_apply() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "DECLARE left_rows BIGINT;\n"
                   "BEGIN\n"
                   "  PERFORM pg_advisory_xact_lock(%1);\n"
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
        .arg(db::kNumberTakingLock)
        .arg(totals_has_key("OLD"), totals_take_row(b, "OLD"), totals_drop_empty(b, "OLD"), totals_has_key("NEW"), totals_add_row(b, "NEW"));
}

// True only when the table and every trigger of this backend exist. Triggers are matched by name;
// their text is not compared.
bool totals_in_place(db::Connection& c)
{
    if (!c.table_exists(kJournalTotals)) return false;
    const std::vector<TotalsTrigger> wanted = totals_triggers(c.backend());
    QStringList marks;
    db::Params names;
    for (const TotalsTrigger& t : wanted) {
        marks << "?";
        names.push_back(QString(t.name));
    }
    const QString sql = c.is_sqlite()
                            ? "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'cash_book' "
                              "AND name IN (" + marks.join(",") + ")"
                            : "SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgrelid = to_regclass('cash_book') "
                              "AND tgname IN (" + marks.join(",") + ")";
    return c.scalar(sql, names).toLongLong() == qint64(wanted.size());
}

}

QString month_start_of(db::Backend b, const QString& date_expr)
{
    // '2024-05-17' gives '2024-05-01'. The SQLite form cuts text, so it relies on dates stored as
    // yyyy-mm-dd.
    return b == db::Backend::SQLite ? "substr(" + date_expr + ", 1, 7) || '-01'"
                                    : "CAST(date_trunc('month', CAST(" + date_expr + " AS TIMESTAMP)) AS DATE)";
}

QString journal_grouped_sql(db::Backend b, const QString& where)
{
    const QString mon = month_start_of(b, "tr_dt");
    const QString tp = QString("COALESCE(entr_tp, %1)").arg(kNoEntryType);
    // GROUP BY repeats the expressions because the alias entr_tp is also a column name, and
    // grouping by the raw column would part null from -1. `where` is joined on after arg has run,
    // so a percent sign in it stays untouched; its brackets keep an OR inside the condition.
    return QString("SELECT fid, hd_id, %1 AS mon, %2 AS entr_tp, COALESCE(SUM(credit), 0) AS credit, "
                   "COALESCE(SUM(debit), 0) AS debit, COUNT(credit) AS credit_rows, COUNT(debit) AS debit_rows, "
                   "COUNT(*) AS row_count FROM cash_book WHERE fid IS NOT NULL AND hd_id IS NOT NULL AND tr_dt IS NOT NULL")
               .arg(mon, tp) +
           (where.isEmpty() ? QString() : " AND (" + where + ")") + QString(" GROUP BY fid, hd_id, %1, %2").arg(mon, tp);
}

QStringList journal_totals_ddl(db::Backend b)
{
    QStringList out{totals_table_ddl(b)};
    // The function comes before the triggers, as PostgreSQL refuses a trigger whose function does
    // not exist.
    if (b == db::Backend::PostgreSQL) out << totals_pg_function();
    for (const TotalsTrigger& t : totals_triggers(b)) out << t.sql;
    return out;
}

void ensure_journal_totals(db::Connection& c)
{
    if (totals_in_place(c)) return;
    // One copy builds them; another that opens the database meanwhile waits and then finds
    // them in place.
    db::Transaction tx(c, {kJournalTotals});
    if (totals_in_place(c)) {
        tx.commit();
        return;
    }
    c.exec(totals_table_ddl(c.backend()));
    if (!c.is_sqlite()) c.exec(totals_pg_function());
    for (const TotalsTrigger& t : totals_triggers(c.backend())) {
        // The PostgreSQL statements have no IF NOT EXISTS, so a trigger left from a partial set
        // would make the create fail.
        if (!c.is_sqlite()) c.exec(QString("DROP TRIGGER IF EXISTS %1 ON cash_book").arg(t.name));
        c.exec(t.sql);
    }
    // Whatever the table held was not kept by all the totals_triggers: it is built afresh.
    c.exec("DELETE FROM cash_book_totals");
    // The triggers sit on cash_book, so filling the totals table does not fire them.
    c.exec(QString("INSERT INTO cash_book_totals (%1) ").arg(totals_kTotalsColumns) + journal_grouped_sql(c.backend()));
    tx.commit();
}

}
