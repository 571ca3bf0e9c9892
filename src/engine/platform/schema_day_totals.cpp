#include "engine/platform/schema_day_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_kept_totals.h"
#include "engine/platform/schema_weight_totals.h"

namespace schema {

// Unnamed in spirit; named so a unity build keeps it apart from its neighbours' helpers.
namespace kept_day_rows {

const char* const kColumns = "fid, dt, src, cls, credit, debit, bags, billed, row_count";
// Keyed by source before day: a reader of one source reads a span of the key.
const char* const kKey = "fid, src, dt, cls";
// The summed columns after the key, in order (row_count follows them).
const char* const kSums[] = {"credit", "debit", "bags", "billed"};

// One kind of kept row: the table it sums and, for a row `r` (NEW, OLD or an alias), whether
// it is kept, its key and what it adds (one expression per kSums).
struct Source {
    const char* table;
    const char* date;
    QString (*src)(const QString& r);
    QString (*cls)(const QString& r);
    QString (*when)(const QString& r);
    QStringList (*sums)(db::Backend b, const QString& r);
};

QString documents(const QString& r)
{
    return QString("(%1.p_bl_no IS NOT NULL OR %1.inv_no IS NOT NULL OR %1.v_bl_no IS NOT NULL OR %1.k_bl_no IS NOT "
                   "NULL OR %1.sr_inv_no IS NOT NULL)")
        .arg(r);
}
QString entry(const QString& r) { return QString("(%1.entr_tp = 0 AND %1.far_pay IS NULL)").arg(r); }
QString summed(const QString& r) { return QString("(%1.entr_tp = 0 AND %1.far_pay IS NULL AND %1.is_commission_tds IS NULL)").arg(r); }

QString bit(const QString& condition, int b) { return QString("CASE WHEN %1 THEN %2 ELSE 0 END").arg(condition).arg(b); }

QString journal_kinds(const QString& r)
{
    return "(" +
           QStringList{bit(documents(r), day_kind::document), bit(entry(r), day_kind::entry),
                       bit(summed(r), day_kind::summed), bit(r + ".p_bl_no IS NOT NULL", day_kind::purchase),
                       bit(r + ".inv_no IS NOT NULL AND " + r + ".pca_sales IS NULL", day_kind::own_sale),
                       bit(r + ".v_bl_no IS NOT NULL", day_kind::agency),
                       bit(r + ".sr_inv_no IS NOT NULL", day_kind::sales_return)}
               .join(" + ") +
           ")";
}

QString constant(int v) { return QString::number(v); }
QStringList counted_only(db::Backend, const QString&) { return {"0", "0", "0", "0"}; }

const std::vector<Source>& sources()
{
    static const std::vector<Source> list{
        {"cash_book", "tr_dt", [](const QString&) { return constant(int(DaySource::journal)); }, journal_kinds,
         [](const QString& r) { return "(" + documents(r) + " OR " + summed(r) + ")"; },
         [](db::Backend, const QString& r) {
             return QStringList{"COALESCE(" + r + ".credit, 0)", "COALESCE(" + r + ".debit, 0)", "0", "0"};
         }},
        {"daily_entry_master", "tranct_date", [](const QString&) { return constant(int(DaySource::agent_lots)); },
         [](const QString& r) { return r + ".hd_id"; }, [](const QString& r) { return r + ".hd_id IS NOT NULL"; },
         [](db::Backend, const QString& r) {
             return QStringList{"0", "0", "0", bit(r + ".purchase_bill_number IS NOT NULL", 1)};
         }},
        {"daily_entry_master", "tranct_date", [](const QString&) { return constant(int(DaySource::lot_days)); },
         [](const QString&) { return QString("0"); }, [](const QString&) { return QString(); },
         [](db::Backend b, const QString& r) { return QStringList{"0", "0", ten_thousandths_of(b, r + ".no_of_bags"), "0"}; }},
        {"daily_entry_master", "tranct_date", [](const QString&) { return constant(int(DaySource::own_purchase_lots)); },
         [](const QString&) { return QString("0"); },
         [](const QString& r) { return QString("%1.purchase_bill_number IS NOT NULL AND %1.buy <> 1").arg(r); },
         counted_only},
        {"ind_wt_master", "tranct_date", [](const QString&) { return constant(int(DaySource::party_bags)); },
         [](const QString&) { return QString("0"); }, [](const QString& r) { return r + ".for_buy = 1"; },
         counted_only},
    };
    return list;
}

// The columns of each table the totals read.
QStringList read_columns(const QString& table)
{
    if (table == "cash_book")
        return {"fid", "tr_dt", "entr_tp", "far_pay", "is_commission_tds", "p_bl_no", "inv_no", "pca_sales",
                "v_bl_no", "k_bl_no", "sr_inv_no", "credit", "debit"};
    if (table == "daily_entry_master") return {"fid", "tranct_date", "hd_id", "no_of_bags", "purchase_bill_number", "buy"};
    return {"fid", "tranct_date", "for_buy"};
}

const QStringList& tables()
{
    static const QStringList list{"cash_book", "daily_entry_master", "ind_wt_master"};
    return list;
}

QString kept(const Source& s, const QString& r)
{
    const QString w = s.when(r);
    return QString("%1.fid IS NOT NULL AND %1.%2 IS NOT NULL").arg(r, s.date) + (w.isEmpty() ? "" : " AND " + w);
}

QString key_match(const Source& s, const QString& r, const QString& t = QString())
{
    const QString p = t.isEmpty() ? QString() : t + ".";
    return QString("%1fid = %2.fid AND %1dt = %2.%3 AND %1src = %4 AND %1cls = %5").arg(p, r, s.date, s.src(r), s.cls(r));
}

QString moved_by(db::Backend b, const Source& s, const QString& r, const char* sign)
{
    const QStringList v = s.sums(b, r);
    QStringList out;
    for (int i = 0; i < int(v.size()); ++i) out << QString("%1 = %1 %2 %3").arg(kSums[i], sign, v[i]);
    out << QString("row_count = row_count %1 1").arg(sign);
    return out.join(", ");
}

// SQLite: the row's total moved by an UPDATE and, where there was none, made by an INSERT
// that the key's conflict turns away (no upsert, as the journal totals' triggers).
QStringList sqlite_add(const Source& s, const QString& r)
{
    const db::Backend b = db::Backend::SQLite;
    return {QString("UPDATE OR IGNORE %1 SET %2 WHERE %3 AND %4").arg(kDayTotals, moved_by(b, s, r, "+"), key_match(s, r), kept(s, r)),
            QString("INSERT OR IGNORE INTO %1 (%2) SELECT %3.fid, %3.%4, %5, %6, %7, 1 WHERE %8")
                .arg(kDayTotals, kColumns, r, s.date, s.src(r), s.cls(r), s.sums(b, r).join(", "), kept(s, r))};
}

QString take(db::Backend b, const Source& s, const QString& r)
{
    return QString("UPDATE %1%2 SET %3 WHERE %4 AND %5")
        .arg(b == db::Backend::SQLite ? "OR IGNORE " : "", kDayTotals, moved_by(b, s, r, "-"), key_match(s, r), kept(s, r));
}

QString drop_empty(const Source& s, const QString& r)
{
    return QString("DELETE FROM %1 WHERE %2 AND row_count <= 0").arg(kDayTotals, key_match(s, r));
}

// The rows of `from` (a table or a transition table, alias r) grouped as kept.
QString grouped(db::Backend b, const Source& s, const QString& from, const QString& also = QString())
{
    QStringList sums;
    const QStringList v = s.sums(b, "r");
    for (int i = 0; i < int(v.size()); ++i) sums << QString("SUM(%1) AS %2").arg(v[i], kSums[i]);
    return QString("SELECT r.fid AS fid, r.%1 AS dt, %2 AS src, %3 AS cls, %4, COUNT(*) AS row_count FROM %5 r "
                   "WHERE %6%7 GROUP BY 1, 2, 3, 4")
        .arg(s.date, s.src("r"), s.cls("r"), sums.join(", "), from, kept(s, "r"), also);
}

QString pg_upsert_tail()
{
    QStringList set;
    for (const char* col : kSums) set << QString("%1 = t.%1 + excluded.%1").arg(col);
    set << "row_count = t.row_count + excluded.row_count";
    return QString(" ON CONFLICT (%1) DO UPDATE SET ").arg(kKey) + set.join(", ");
}

std::vector<const Source*> sources_of(const QString& table)
{
    std::vector<const Source*> out;
    for (const Source& s : sources())
        if (table == s.table) out.push_back(&s);
    return out;
}

QString changed(db::Backend b, const QString& table)
{
    const QString differs = b == db::Backend::SQLite ? "IS NOT" : "IS DISTINCT FROM";
    QStringList parts;
    for (const QString& col : read_columns(table)) parts << QString("OLD.%1 %2 NEW.%1").arg(col, differs);
    return "(" + parts.join(" OR ") + ")";
}

QString kept_any(const QString& table, const QString& r)
{
    QStringList parts;
    for (const Source* s : sources_of(table)) parts << "(" + kept(*s, r) + ")";
    return "(" + parts.join(" OR ") + ")";
}

using DayTrigger = kept_totals::Trigger;

QString trigger_name(const QString& table, const char* suffix) { return table + "_day_totals" + suffix; }

std::vector<DayTrigger> sqlite_triggers()
{
    std::vector<DayTrigger> out;
    const auto body = [](const QStringList& s) { return " BEGIN " + s.join("; ") + "; END"; };
    for (const QString& table : tables()) {
        QStringList add, take_old;
        for (const Source* s : sources_of(table)) {
            add << sqlite_add(*s, "NEW");
            take_old << take(db::Backend::SQLite, *s, "OLD") << drop_empty(*s, "OLD");
        }
        const QString update = QString(" AFTER UPDATE OF %1 ON %2 WHEN ").arg(read_columns(table).join(", "), table);
        const auto make = [&](const char* suffix, const QString& rest) {
            out.push_back({trigger_name(table, suffix), table, "CREATE TRIGGER " + trigger_name(table, suffix) + rest});
        };
        make("_ai", QString(" AFTER INSERT ON %1 WHEN %2").arg(table, kept_any(table, "NEW")) + body(add));
        make("_ad", QString(" AFTER DELETE ON %1 WHEN %2").arg(table, kept_any(table, "OLD")) + body(take_old));
        make("_au_old", update + kept_any(table, "OLD") + " AND " + changed(db::Backend::SQLite, table) + body(take_old));
        make("_au_new", update + kept_any(table, "NEW") + " AND " + changed(db::Backend::SQLite, table) + body(add));
    }
    return out;
}

QString pg_function_name(const QString& table, const char* what) { return trigger_name(table, what); }

// The first key of a day's lock of its kept lots or bags ("YBDK"); the second is a hash of
// the table, the firm and the day (see day_locks).
constexpr int kDayRowsClass = 0x5942444B;

// The locks a writer of lots or bags takes before it moves their kept rows: one a table, firm
// and day it writes, in the order of their keys, so two writers of one day's totals go one
// after the other and two writers of several days never wait on each other in a ring. A
// lot's or a bag's kept rows depend on its own firm and day only (never on the firm's
// numbers), so a line typed while another copy's save holds the firm's number lock is
// stored at once. Two keys that share a hash only wait on each other. `rows` gives fid and
// dt.
QString day_locks(const QString& table, const QString& rows)
{
    return QString("  PERFORM pg_advisory_xact_lock(%1, k.key) FROM (SELECT DISTINCT hashtext('%2:' || "
                   "CAST(r.fid AS TEXT) || ':' || CAST(CAST(r.dt AS DATE) AS TEXT)) AS key FROM (%3) r WHERE r.fid IS "
                   "NOT NULL AND r.dt IS NOT NULL ORDER BY 1) k;\n")
        .arg(kDayRowsClass)
        .arg(table, rows);
}

// `locks` come first: a journal write takes the firms' number locks (as the journal's other
// totals do), a lot or a bag its days' (day_locks).
QString pg_function(const QString& name, const QString& locks, const QStringList& statements)
{
    return QString("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "BEGIN\n"
                   "%2"
                   "  %3;\n"
                   "  RETURN NULL;\n"
                   "END\n$body$")
        .arg(name, locks, statements.join(";\n  "));
}

// The locks of the rows `rows` (a transition table, or the VALUES of OLD and NEW) of `table`.
QString pg_locks(const QString& table, const QString& rows, const QString& date)
{
    if (table == "cash_book") return firm_number_locks("SELECT fid FROM " + rows);
    return day_locks(table, QString("SELECT fid, %1 AS dt FROM %2").arg(date, rows));
}

// PostgreSQL: the rows a statement inserts or deletes move their totals once per total,
// grouped (no chain of row versions as long as the statement's rows); an update moves them
// row by row, only where it changed what the totals read.
QStringList pg_functions(const QString& table)
{
    const db::Backend b = db::Backend::PostgreSQL;
    QStringList insert, remove, update;
    for (const Source* s : sources_of(table)) {
        insert << QString("INSERT INTO %1 AS t (%2) %3").arg(kDayTotals, kColumns, grouped(b, *s, "new_rows")) + pg_upsert_tail();
        QStringList less;
        for (const char* col : kSums) less << QString("%1 = t.%1 - g.%1").arg(col);
        less << "row_count = t.row_count - g.row_count";
        const QString same = "t.fid = g.fid AND t.dt = g.dt AND t.src = g.src AND t.cls = g.cls";
        remove << QString("UPDATE %1 t SET %2 FROM (%3) g WHERE %4").arg(kDayTotals, less.join(", "), grouped(b, *s, "old_rows"), same)
               << QString("DELETE FROM %1 t USING (%2) g WHERE %3 AND t.row_count <= 0")
                      .arg(kDayTotals, grouped(b, *s, "old_rows"), same);
        update << take(b, *s, "OLD") << drop_empty(*s, "OLD")
               << QString("INSERT INTO %1 AS t (%2) SELECT NEW.fid, NEW.%3, %4, %5, %6, 1 WHERE %7")
                          .arg(kDayTotals, kColumns, s->date, s->src("NEW"), s->cls("NEW"), s->sums(b, "NEW").join(", "),
                               kept(*s, "NEW")) +
                      pg_upsert_tail();
    }
    const char* date = sources_of(table).front()->date;
    const QString old_and_new = table == "cash_book"
                                    ? QString("(VALUES (OLD.fid), (NEW.fid)) v (fid)")
                                    : QString("(VALUES (OLD.fid, OLD.%1), (NEW.fid, NEW.%1)) v (fid, %1)").arg(date);
    return {pg_function(pg_function_name(table, "_insert"), pg_locks(table, "new_rows", date), insert),
            pg_function(pg_function_name(table, "_delete"), pg_locks(table, "old_rows", date), remove),
            pg_function(pg_function_name(table, "_apply"), pg_locks(table, old_and_new, date), update)};
}

std::vector<DayTrigger> pg_triggers()
{
    std::vector<DayTrigger> out;
    for (const QString& table : tables()) {
        const auto make = [&](const char* suffix, const QString& rest, const char* function) {
            out.push_back({trigger_name(table, suffix), table,
                           "CREATE TRIGGER " + trigger_name(table, suffix) + rest + " EXECUTE FUNCTION " +
                               pg_function_name(table, function) + "()"});
        };
        make("_ins", QString(" AFTER INSERT ON %1 REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT").arg(table), "_insert");
        make("_del", QString(" AFTER DELETE ON %1 REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT").arg(table), "_delete");
        make("_au",
             QString(" AFTER UPDATE OF %1 ON %2 FOR EACH ROW WHEN %3")
                 .arg(read_columns(table).join(", "), table, changed(db::Backend::PostgreSQL, table)),
             "_apply");
    }
    return out;
}

// The agents by day, moved as an agent's kept row of a day comes, goes or gains or loses
// its last billed lot.
QString agent_day_key(const QString& r)
{
    return QString("fid = %1.fid AND src = %2 AND dt = %1.dt AND cls = 0").arg(r).arg(int(DaySource::agent_days));
}
QString billed_flag(const QString& r) { return QString("CASE WHEN %1.billed > 0 THEN 1 ELSE 0 END").arg(r); }
QString agent_row(const QString& r) { return QString("%1.src = %2").arg(r).arg(int(DaySource::agent_lots)); }
const char* const kAgentDays = "day_totals_agents";

// The agent's day counted: one agent more where the agent's row is new (on the server, an
// update adds only its billing).
QString agent_day_add(db::Backend b)
{
    const bool lite = b == db::Backend::SQLite;
    return QString("INSERT %1INTO %2%3 (%4) SELECT NEW.fid, NEW.dt, %5, 0, 0, 0, 0, %6, %7")
        .arg(lite ? "OR IGNORE " : "", kDayTotals, lite ? "" : " AS t", kColumns)
        .arg(int(DaySource::agent_days))
        .arg(billed_flag("NEW"), lite ? "1" : "CASE WHEN TG_OP = 'INSERT' THEN 1 ELSE 0 END");
}

QString billing_changed() { return QString("(%1) <> (%2)").arg(billed_flag("OLD"), billed_flag("NEW")); }

std::vector<DayTrigger> agent_day_triggers(db::Backend b)
{
    std::vector<DayTrigger> out;
    const auto name = [](const char* suffix) { return QString(kAgentDays) + suffix; };
    if (b == db::Backend::SQLite) {
        const auto make = [&](const char* suffix, const QString& rest) {
            out.push_back({name(suffix), kDayTotals, "CREATE TRIGGER " + name(suffix) + rest});
        };
        make("_ai", QString(" AFTER INSERT ON %1 WHEN %2 BEGIN UPDATE OR IGNORE %1 SET billed = billed + %3, row_count = "
                            "row_count + 1 WHERE %4; %5; END")
                        .arg(kDayTotals, agent_row("NEW"), billed_flag("NEW"), agent_day_key("NEW"), agent_day_add(b)));
        make("_au", QString(" AFTER UPDATE OF billed ON %1 WHEN %2 AND %3 BEGIN UPDATE OR IGNORE %1 SET billed = billed "
                            "+ %4 - %5 WHERE %6; END")
                        .arg(kDayTotals, agent_row("NEW"), billing_changed(), billed_flag("NEW"), billed_flag("OLD"),
                             agent_day_key("NEW")));
        make("_ad", QString(" AFTER DELETE ON %1 WHEN %2 BEGIN UPDATE OR IGNORE %1 SET billed = billed - %3, row_count = "
                            "row_count - 1 WHERE %4; DELETE FROM %1 WHERE %4 AND row_count <= 0; END")
                        .arg(kDayTotals, agent_row("OLD"), billed_flag("OLD"), agent_day_key("OLD")));
        return out;
    }
    const auto make = [&](const char* suffix, const QString& event, const QString& when) {
        out.push_back({name(suffix), kDayTotals,
                       QString("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION %5()")
                           .arg(name(suffix), event, kDayTotals, when, name("_move"))});
    };
    make("_ins", "INSERT", agent_row("NEW"));
    make("_upd", "UPDATE OF billed", agent_row("NEW") + " AND " + billing_changed());
    make("_del", "DELETE", agent_row("OLD"));
    return out;
}

// The server's function of those triggers.
QString agent_day_pg_function()
{
    QStringList set;
    for (const char* col : kSums) set << QString("%1 = t.%1 + excluded.%1").arg(col);
    set << "row_count = t.row_count + excluded.row_count";
    return QString("CREATE OR REPLACE FUNCTION %1_move() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "BEGIN\n"
                   "  IF TG_OP <> 'INSERT' THEN\n"
                   "    UPDATE %2 SET billed = billed - %3, row_count = row_count - CASE WHEN TG_OP = 'DELETE' THEN 1 ELSE "
                   "0 END WHERE %4;\n"
                   "    DELETE FROM %2 WHERE %4 AND row_count <= 0;\n"
                   "  END IF;\n"
                   "  IF TG_OP <> 'DELETE' THEN\n"
                   "    %5 ON CONFLICT (%6) DO UPDATE SET %7;\n"
                   "  END IF;\n"
                   "  RETURN NULL;\n"
                   "END\n$body$")
        .arg(kAgentDays, kDayTotals, billed_flag("OLD"), agent_day_key("OLD"), agent_day_add(db::Backend::PostgreSQL), kKey,
             set.join(", "));
}

std::vector<DayTrigger> triggers(db::Backend b)
{
    std::vector<DayTrigger> out = b == db::Backend::SQLite ? sqlite_triggers() : pg_triggers();
    for (DayTrigger& t : agent_day_triggers(b)) out.push_back(std::move(t));
    return out;
}

QStringList all_pg_functions()
{
    QStringList out;
    for (const QString& table : tables())
        out << pg_functions(table);
    out << agent_day_pg_function();
    return out;
}

QString table_ddl(db::Backend b, const QString& name = kDayTotals, bool temporary = false)
{
    const bool lite = b == db::Backend::SQLite;
    const QString key = lite ? "INTEGER" : "BIGINT";
    return QString("CREATE %1TABLE IF NOT EXISTS %2 (fid %3 NOT NULL, dt %4 NOT NULL, src INTEGER NOT NULL, "
                   "cls %3 NOT NULL, credit %3 NOT NULL, debit %3 NOT NULL, bags %3 NOT NULL, billed %3 NOT NULL, "
                   "row_count %3 NOT NULL, PRIMARY KEY (fid, src, dt, cls))%5")
        .arg(temporary ? "TEMPORARY " : "", name, key, lite ? "TEXT" : "DATE", lite ? " WITHOUT ROWID" : "");
}

void fill_from_rows(db::Connection& c, const QString& table, qint64 fid)
{
    const QString also = fid > 0 ? " AND r.fid = ?" : "";
    const db::Params firm = fid > 0 ? db::Params{fid} : db::Params{};
    for (const Source& s : sources())
        c.exec(db::writes_table(table, QString("INSERT INTO %1 (%2) ").arg(table, kColumns) + grouped(c.backend(), s, s.table, also)),
               firm);
    // Into the kept table the agents by day come from its own triggers; the rebuild's copy
    // counts them from the rows.
    if (table == kDayTotals) return;
    for (const Source& s : sources())
        if (s.src("r") == constant(int(DaySource::agent_lots)))
            c.exec(db::writes_table(table, QString("INSERT INTO %1 (%2) SELECT a.fid, a.dt, %3, 0, 0, 0, 0, SUM(CASE WHEN "
                                                   "a.billed > 0 THEN 1 ELSE 0 END), COUNT(*) FROM (%4) a GROUP BY a.fid, a.dt")
                                               .arg(table, kColumns)
                                               .arg(int(DaySource::agent_days))
                                               .arg(grouped(c.backend(), s, s.table, also))),
                   firm);
}

// The kept rows the table's own triggers make from its other rows.
const QString kDerived = QString("src = %1").arg(int(DaySource::agent_days));

const kept_totals::Layout& layout()
{
    static const kept_totals::Layout l{kDayTotals,
                                       kColumns,
                                       "day",
                                       kKey,
                                       table_ddl,
                                       triggers,
                                       all_pg_functions,
                                       fill_from_rows,
                                       {{"cash_book", read_columns("cash_book")},
                                        {"daily_entry_master", read_columns("daily_entry_master")},
                                        {"ind_wt_master", read_columns("ind_wt_master")}},
                                       kDerived};
    return l;
}

kept_totals::Seen& seen()
{
    static kept_totals::Seen s{nullptr, 0, 0};
    return s;
}

}

std::optional<std::pair<QString, db::Params>> day_totals_look(db::Backend b)
{
    if (b == db::Backend::SQLite) return std::nullopt;
    return kept_totals::pg_look(kept_day_rows::layout());
}

void ensure_day_totals(db::Connection& c, const db::Rows& looked)
{
    kept_totals::ensure(kept_day_rows::layout(), kept_day_rows::seen(), c, &looked);
}

void ensure_day_totals(db::Connection& c) { kept_totals::ensure(kept_day_rows::layout(), kept_day_rows::seen(), c); }

void drop_day_totals_triggers(db::Connection& c) { kept_totals::drop_triggers(kept_day_rows::layout(), c); }

std::vector<DayTotalsDifference> rebuild_day_totals(db::Connection& c, qint64 fid)
{
    ensure_day_totals(c);
    std::vector<DayTotalsDifference> out;
    for (const db::Row& r : kept_totals::mend(kept_day_rows::layout(), c, fid))
        out.push_back({r.i64("fid"), r.text("dt"), int(r.i64("src")), r.i64("cls"), r.money("k_credit"),
                       r.money("k_debit"), r.money("r_credit"), r.money("r_debit"), r.i64("k_bags"), r.i64("r_bags"),
                       r.i64("k_row_count"), r.i64("r_row_count")});
    return out;
}

QStringList day_totals_ddl(db::Backend b) { return kept_totals::ddl(kept_day_rows::layout(), b); }

}
