#include "engine/platform/schema_account_day_totals.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_kept_totals.h"

namespace schema {

// Unnamed in spirit; named so a unity build keeps it apart from its neighbours' helpers.
namespace kept_account_days {

// One kept sum: the side of the rows it adds and which rows (`%1` stands for the row's name:
// NEW, OLD or a table alias).
struct DaySum {
    const char* column;
    const char* side;
    const char* when;
};
const DaySum kSums[] = {
    // A bill's posting that is no sales return, stock transfer or production challan.
    {"bill_debit", "debit",
     "%1.entr_tp = 0 AND %1.sr_inv_no IS NULL AND %1.stk_trns IS NULL AND %1.production_dc_no IS NULL"},
    {"sales_return_debit", "debit", "%1.sr_inv_no IS NOT NULL"},
    {"transfer_credit", "credit", "%1.tp = 8"},
    // Without a mark of the marketing society, processing, purchase return or transfer.
    {"own_sales_credit", "credit",
     "%1.pca_sales IS NULL AND %1.prcs IS NULL AND %1.prch_ret IS NULL AND %1.stk_trns IS NULL"},
    {"purchase_return_credit", "credit", "%1.prch_ret IS NOT NULL"},
    {"process_credit", "credit", "%1.prcs IS NOT NULL"},
    {"purchase_bill_debit", "debit", "%1.p_bl_no IS NOT NULL"},
    {"purchase_bill_credit", "credit", "%1.p_bl_no IS NOT NULL"},
};

// The columns of cash_book the sums read; those compared only by whether they are filled.
const QStringList kValueColumns{"fid", "hd_id", "tr_dt", "entr_tp", "tp", "credit", "debit"};
const QStringList kMarkColumns{"sr_inv_no", "stk_trns", "production_dc_no", "pca_sales", "prcs", "prch_ret", "p_bl_no"};

QString columns()
{
    QStringList out{"fid", "hd_id", "dt"};
    for (const DaySum& s : kSums) out << s.column;
    out << "row_count";
    return out.join(", ");
}

// What the row `r` adds to a sum.
QString value_of(const DaySum& s, const QString& r)
{
    return QString("CASE WHEN %1 THEN COALESCE(%2.%3, 0) ELSE 0 END").arg(QString(s.when).arg(r), r, s.side);
}

QString has_key(const QString& r)
{
    return QString("%1.fid IS NOT NULL AND %1.hd_id IS NOT NULL AND %1.tr_dt IS NOT NULL").arg(r);
}

QString key_match(const QString& r) { return QString("fid = %1.fid AND hd_id = %1.hd_id AND dt = %1.tr_dt").arg(r); }

// Each sum moved by the row's values (sign "+" or "-").
QString moved_by(const QString& r, const char* sign)
{
    QStringList sets;
    for (const DaySum& s : kSums) sets << QString("%1 = %1 %2 %3").arg(s.column, sign, value_of(s, r));
    sets << QString("row_count = row_count %1 1").arg(sign);
    return sets.join(", ");
}

QString row_values(const QString& r)
{
    QStringList out{r + ".fid", r + ".hd_id", r + ".tr_dt"};
    for (const DaySum& s : kSums) out << value_of(s, r);
    out << "1";
    return out.join(", ");
}

// On SQLite a row's day is moved by an UPDATE and, where there was none, made by an INSERT the
// key turns away: no upsert, as the month totals do it (see schema_journal_totals.cpp).
QStringList add_row(db::Backend b, const QString& r)
{
    if (b == db::Backend::SQLite)
        return {QString("UPDATE OR IGNORE cash_book_day_totals SET %1 WHERE %2").arg(moved_by(r, "+"), key_match(r)),
                QString("INSERT OR IGNORE INTO cash_book_day_totals (%1) VALUES (%2)").arg(columns(), row_values(r))};
    QStringList sets;
    for (const DaySum& s : kSums) sets << QString("%1 = t.%1 + excluded.%1").arg(s.column);
    sets << "row_count = t.row_count + excluded.row_count";
    return {QString("INSERT INTO cash_book_day_totals AS t (%1) VALUES (%2) ON CONFLICT (fid, hd_id, dt) DO UPDATE SET %3")
                .arg(columns(), row_values(r), sets.join(", "))};
}

QString take_row(db::Backend b, const QString& r)
{
    return QString("UPDATE %1cash_book_day_totals SET %2 WHERE %3")
        .arg(b == db::Backend::SQLite ? "OR IGNORE " : "", moved_by(r, "-"), key_match(r));
}

QString drop_empty(const QString& r)
{
    return "DELETE FROM cash_book_day_totals WHERE " + key_match(r) + " AND row_count <= 0";
}

// Only a change of what the sums read moves them: of a mark, whether it is filled.
QString changed(db::Backend b)
{
    const QString differs = b == db::Backend::SQLite ? "IS NOT" : "IS DISTINCT FROM";
    QStringList parts;
    for (const QString& col : kValueColumns) parts << QString("OLD.%1 %2 NEW.%1").arg(col, differs);
    for (const QString& col : kMarkColumns) parts << QString("(OLD.%1 IS NULL) <> (NEW.%1 IS NULL)").arg(col);
    return "(" + parts.join(" OR ") + ")";
}

QString update_of() { return "AFTER UPDATE OF " + (kValueColumns + kMarkColumns).join(", ") + " ON cash_book"; }

// The rows of `rows` (a table or a transition table with its name r, as "new_rows r") grouped by day;
// `where` narrows them (may be empty).
QString grouped(const QString& rows, const QString& where)
{
    QStringList sums;
    for (const DaySum& s : kSums) sums << QString("SUM(%1) AS %2").arg(value_of(s, "r"), s.column);
    return QString("SELECT r.fid, r.hd_id, r.tr_dt AS dt, %1, COUNT(*) AS row_count FROM %2 WHERE %3%4 "
                   "GROUP BY r.fid, r.hd_id, r.tr_dt")
        .arg(sums.join(", "), rows, has_key("r"), where.isEmpty() ? QString() : " AND " + where);
}

using DayTrigger = kept_totals::Trigger;

std::vector<DayTrigger> sqlite_triggers()
{
    const db::Backend b = db::Backend::SQLite;
    const auto body = [](const QStringList& s) { return " BEGIN " + s.join("; ") + "; END"; };
    const QStringList add_new = add_row(b, "NEW");
    const QStringList take_old{take_row(b, "OLD"), drop_empty("OLD")};
    const auto trigger = [](const char* suffix, const QString& rest) {
        const QString name = QString(kAccountDayTriggers) + suffix;
        return DayTrigger{name, "cash_book", "CREATE TRIGGER " + name + rest};
    };
    return {
        trigger("_ai", " AFTER INSERT ON cash_book WHEN " + has_key("NEW") + body(add_new)),
        trigger("_ad", " AFTER DELETE ON cash_book WHEN " + has_key("OLD") + body(take_old)),
        trigger("_au_old", " " + update_of() + " WHEN " + has_key("OLD") + " AND " + changed(b) + body(take_old)),
        trigger("_au_new", " " + update_of() + " WHEN " + has_key("NEW") + " AND " + changed(b) + body(add_new)),
    };
}

// PostgreSQL: the rows a statement inserts or deletes move their days once per day, grouped
// (a day moved once per row would grow a chain of row versions as long as the statement); an
// update moves them row by row, only where it changed what the sums read.
QString pg_name(const char* suffix) { return QString(kAccountDayTriggers) + suffix; }

QStringList pg_functions()
{
    const db::Backend b = db::Backend::PostgreSQL;
    QStringList adds, takes;
    for (const DaySum& s : kSums) {
        adds << QString("%1 = t.%1 + excluded.%1").arg(s.column);
        takes << QString("%1 = t.%1 - g.%1").arg(s.column);
    }
    const QString same = "t.fid = g.fid AND t.hd_id = g.hd_id AND t.dt = g.dt";
    const QString insert =
        QString("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                "BEGIN\n"
                "%2"
                "  INSERT INTO cash_book_day_totals AS t (%3) %4 ON CONFLICT (fid, hd_id, dt) DO UPDATE SET %5, "
                "row_count = t.row_count + excluded.row_count;\n"
                "  RETURN NULL;\n"
                "END\n$body$")
            .arg(pg_name("_insert"), firm_number_locks("SELECT fid FROM new_rows"), columns(),
                 grouped("new_rows r", QString()), adds.join(", "));
    const QString remove =
        QString("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                "BEGIN\n"
                "%2"
                "  UPDATE cash_book_day_totals t SET %3, row_count = t.row_count - g.row_count FROM (%4) g WHERE %5;\n"
                "  DELETE FROM cash_book_day_totals t USING (%4) g WHERE %5 AND t.row_count <= 0;\n"
                "  RETURN NULL;\n"
                "END\n$body$")
            .arg(pg_name("_delete"), firm_number_locks("SELECT fid FROM old_rows"), takes.join(", "),
                 grouped("old_rows r", QString()), same);
    const QString apply =
        QString("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                "BEGIN\n"
                "%2"
                "  IF %3 THEN\n    %4;\n    %5;\n  END IF;\n"
                "  IF %6 THEN\n    %7;\n  END IF;\n"
                "  RETURN NULL;\n"
                "END\n$body$")
            .arg(pg_name("_apply"), firm_number_locks("SELECT fid FROM (VALUES (OLD.fid), (NEW.fid)) v (fid)"),
                 has_key("OLD"), take_row(b, "OLD"), drop_empty("OLD"), has_key("NEW"), add_row(b, "NEW").join("; "));
    return {insert, remove, apply};
}

std::vector<DayTrigger> pg_triggers()
{
    const auto trigger = [](const char* suffix, const QString& rest, const char* function) {
        return DayTrigger{pg_name(suffix), "cash_book",
                          "CREATE TRIGGER " + pg_name(suffix) + rest + " EXECUTE FUNCTION " + pg_name(function) + "()"};
    };
    return {
        trigger("_ins", " AFTER INSERT ON cash_book REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT", "_insert"),
        trigger("_del", " AFTER DELETE ON cash_book REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT", "_delete"),
        trigger("_au", " " + update_of() + " FOR EACH ROW WHEN " + changed(db::Backend::PostgreSQL), "_apply"),
    };
}

std::vector<DayTrigger> triggers(db::Backend b) { return b == db::Backend::SQLite ? sqlite_triggers() : pg_triggers(); }

QString table_ddl(db::Backend b, const QString& name, bool temporary)
{
    const bool lite = b == db::Backend::SQLite;
    const QString n = lite ? "INTEGER" : "BIGINT";
    QStringList cols{"fid " + n + " NOT NULL", "hd_id " + n + " NOT NULL", QString("dt ") + (lite ? "TEXT" : "DATE") + " NOT NULL"};
    for (const DaySum& s : kSums) cols << QString(s.column) + " " + n + " NOT NULL";
    cols << "row_count " + n + " NOT NULL";
    return QString("CREATE %1TABLE IF NOT EXISTS %2 (%3, PRIMARY KEY (fid, hd_id, dt))%4")
        .arg(temporary ? "TEMPORARY " : "", name, cols.join(", "), lite ? " WITHOUT ROWID" : "");
}

void fill_from_journal(db::Connection& c, const QString& table, qint64 fid)
{
    c.exec(db::writes_table(table, QString("INSERT INTO %1 (%2) ").arg(table, columns()) +
                                       grouped(journal_read_whole(c.backend(), "r"), fid > 0 ? "r.fid = ?" : QString())),
           fid > 0 ? db::Params{fid} : db::Params{});
}

const kept_totals::Layout& layout()
{
    // The layout keeps the columns as text of its own.
    static const QByteArray kept_columns = columns().toLatin1();
    // An older journal may lack a column the sums read: the building adds it.
    static const kept_totals::Layout l{kAccountDayTotals,
                                       kept_columns.constData(),
                                       "day",
                                       "fid, hd_id, dt",
                                       table_ddl,
                                       triggers,
                                       pg_functions,
                                       fill_from_journal,
                                       {{"cash_book", kValueColumns + kMarkColumns}},
                                       QString(),
                                       true};
    return l;
}

kept_totals::Seen& seen()
{
    static kept_totals::Seen s{nullptr, 0, 0};
    return s;
}

}

std::optional<std::pair<QString, db::Params>> account_day_totals_look(db::Backend b)
{
    if (b == db::Backend::SQLite) return std::nullopt;
    return kept_totals::pg_look(kept_account_days::layout());
}

void ensure_account_day_totals(db::Connection& c, const db::Rows& looked)
{
    kept_totals::ensure(kept_account_days::layout(), kept_account_days::seen(), c, &looked);
}

void ensure_account_day_totals(db::Connection& c)
{
    kept_totals::ensure(kept_account_days::layout(), kept_account_days::seen(), c);
}

void drop_account_day_totals_triggers(db::Connection& c) { kept_totals::drop_triggers(kept_account_days::layout(), c); }

std::vector<AccountDayTotalsDifference> rebuild_account_day_totals(db::Connection& c, qint64 fid)
{
    ensure_account_day_totals(c);
    QStringList sums{"row_count"};
    for (const kept_account_days::DaySum& s : kept_account_days::kSums) sums << s.column;
    // A day on one side only differs at least in its rows.
    std::vector<AccountDayTotalsDifference> out;
    for (const db::Row& r : kept_totals::mend(kept_account_days::layout(), c, fid))
        for (const QString& s : sums)
            if (r.i64("k_" + s) != r.i64("r_" + s))
                out.push_back({r.i64("fid"), r.i64("hd_id"), r.text("dt"), s, r.i64("k_" + s), r.i64("r_" + s)});
    return out;
}

QStringList account_day_totals_ddl(db::Backend b) { return kept_totals::ddl(kept_account_days::layout(), b); }

}
