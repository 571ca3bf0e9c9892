#include "engine/platform/schema_weight_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_kept_totals.h"

namespace schema {

// Unnamed in spirit; named so a unity build keeps it apart from its neighbours' helpers.
namespace kept_weight_rows {

// The first key of a lot's lock of its weights ("YBLW"); the second is its code (see
// pg_function).
constexpr int kLotWeightsClass = 0x59424C57;

// What a kept row's date is: the day rows' the row's own date value; the month rows' the first
// day of its month (as the journal's month totals hold it), so whole months before a date
// compare as their rows do. Each table has triggers of its own on the same rows; on a server
// a row's month triggers fire before its day triggers (by their names), so every writer
// moves a month's row before its days'.
struct Grain {
    const char* table;
    const char* date;      // the kept rows' date column
    const char* columns;
    const char* key;
    const char* trigger;   // its triggers' names after the table's
    bool month;
    QString of(db::Backend b, const QString& x) const { return month ? month_start_of(b, x) : x; }
};
const Grain kDays{kWeightTotals, "dt", "fid, it_id, dt, src, cls, wt, n, row_count", "fid, it_id, dt, src, cls",
                  "_weights", false};
const Grain kMonths{kWeightMonthTotals, "mon", "fid, it_id, mon, src, cls, wt, n, row_count",
                    "fid, it_id, mon, src, cls", "_weight_months", true};

// A weight column's value in ten-thousandths of a kilogram, rounded once. SQLite rounds
// without a function call (CAST truncates, so half is added away from zero first); the
// server rounds the value's decimal text, as Weight::from_double does.
QString units(db::Backend b, const QString& x)
{
    if (b == db::Backend::SQLite)
        return QString("CAST(COALESCE(%1, 0) * 10000 + CASE WHEN %1 < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)").arg(x);
    return QString("CAST(ROUND(CAST(COALESCE(%1, 0) AS NUMERIC) * 10000) AS BIGINT)").arg(x);
}

// One of the tables whose rows are kept on their own (not through another table's rows).
struct Source {
    WeightSource src;
    const char* table;
    const char* date;
    // The row's kind, weight and whether it has a weight; `r` is the row's name (NEW, OLD
    // or a table alias).
    QString (*cls)(const QString& r);
    QString (*weight)(db::Backend b, const QString& r);
    const char* weighed;   // the column whose being filled counts in n
    const char* when;      // a further condition for the row to be kept, or null
    QStringList read;      // the columns the weights read
};

QString tp_class(const QString& r)
{
    return QString("(CASE WHEN %1.tp IS NULL THEN %2 WHEN %1.tp = 3 THEN %3 WHEN %1.tp = 8 THEN %4 "
                   "WHEN %1.tp = 11 THEN %5 WHEN %1.tp = 12 THEN %6 ELSE %7 END * 2 + "
                   "CASE WHEN %1.invoice_number IS NULL THEN 0 ELSE 1 END)")
        .arg(r)
        .arg(line_kind::tp_none)
        .arg(line_kind::tp_3)
        .arg(line_kind::tp_8)
        .arg(line_kind::tp_11)
        .arg(line_kind::tp_12)
        .arg(line_kind::tp_other);
}

const std::vector<Source>& sources()
{
    static const std::vector<Source> list{
        {WeightSource::sales, "invoice_details_master", "tranct_date", tp_class,
         [](db::Backend b, const QString& r) { return units(b, r + ".wt"); }, "wt", nullptr,
         {"fid", "it_id", "tranct_date", "tp", "invoice_number", "wt"}},
        {WeightSource::returns, "sales_return_master", "tranct_date", tp_class,
         [](db::Backend b, const QString& r) { return units(b, r + ".wt"); }, "wt", nullptr,
         {"fid", "it_id", "tranct_date", "tp", "invoice_number", "wt"}},
        {WeightSource::shortages, "shortage_master", "tr_dt", [](const QString&) { return QString("0"); },
         [](db::Backend b, const QString& r) { return units(b, r + ".s_wt"); }, "s_wt", nullptr,
         {"fid", "it_id", "tr_dt", "s_wt"}},
        // A billed lot's weight as quintals and kilograms, each summed exactly.
        {WeightSource::lots, "daily_entry_master", "tranct_date", [](const QString&) { return QString("0"); },
         [](db::Backend b, const QString& r) { return units(b, r + ".quintal") + " * 100 + " + units(b, r + ".kg"); },
         "lot_code", "purchase_bill_number IS NOT NULL",
         // A lot's other columns that its bags' kinds read move them (see lot_bags_*).
         {"fid", "it_id", "tranct_date", "purchase_bill_number", "quintal", "kg", "lot_code", "hd_id", "type"}},
    };
    return list;
}

// The bag table's columns its weights read.
const QStringList kBagColumns{"fid", "it_id", "tranct_date", "lot_code", "for_buy", "is_sr", "hd_id",
                              "ind_wt", "awt", "bdwt", "plwt"};

QString has_key(const Source& s, const QString& r)
{
    QString out = QString("%1.fid IS NOT NULL AND %1.it_id IS NOT NULL AND %1.%2 IS NOT NULL").arg(r, s.date);
    if (s.when) out += QString(" AND %1.%2").arg(r, s.when);
    return out;
}

QString upsert_tail(const Grain& g)
{
    return QString(" ON CONFLICT (%1) DO UPDATE SET wt = %2.wt + excluded.wt, n = %2.n + excluded.n, "
                   "row_count = %2.row_count + excluded.row_count")
        .arg(g.key, g.table);
}

QString row_add(db::Backend b, const Grain& g, const Source& s, const QString& r)
{
    return QString("INSERT INTO %1 (%2) SELECT %3.fid, %3.it_id, %4, %5, %6, %7, "
                   "CASE WHEN %3.%8 IS NULL THEN 0 ELSE 1 END, 1 WHERE %9")
               .arg(g.table, g.columns, r, g.of(b, r + "." + s.date))
               .arg(int(s.src))
               .arg(s.cls(r), s.weight(b, r), s.weighed, has_key(s, r)) +
           upsert_tail(g);
}

QString row_match(db::Backend b, const Grain& g, const Source& s, const QString& r)
{
    return QString("fid = %1.fid AND it_id = %1.it_id AND %2 = %3 AND src = %4 AND cls = %5")
        .arg(r, g.date, g.of(b, r + "." + s.date))
        .arg(int(s.src))
        .arg(s.cls(r));
}

QString row_take(db::Backend b, const Grain& g, const Source& s, const QString& r)
{
    return QString("UPDATE %1 SET wt = wt - (%2), n = n - CASE WHEN %3.%4 IS NULL THEN 0 ELSE 1 END, "
                   "row_count = row_count - 1 WHERE %5 AND %6")
        .arg(g.table, s.weight(b, r), r, s.weighed, row_match(b, g, s, r), has_key(s, r));
}

QString row_drop(db::Backend b, const Grain& g, const Source& s, const QString& r)
{
    return QString("DELETE FROM %1 WHERE ").arg(g.table) + row_match(b, g, s, r) + " AND row_count <= 0";
}

// A bag's kind against its lot `d`.
QString bag_cls(const QString& b, const QString& d)
{
    return QString("(CASE WHEN %1.for_buy = 1 THEN %3 ELSE 0 END + CASE WHEN %1.is_sr IS NULL THEN 0 ELSE %4 END + "
                   "CASE WHEN %2.fid = %1.fid THEN %5 ELSE 0 END + CASE WHEN %2.it_id = %1.it_id THEN %6 ELSE 0 END + "
                   "CASE WHEN %2.hd_id = %1.hd_id THEN %7 ELSE 0 END + "
                   "CASE WHEN %2.type IS NULL THEN %8 WHEN %2.type = 6 THEN %9 ELSE 0 END)")
        .arg(b, d)
        .arg(bag_kind::for_party)
        .arg(bag_kind::credit_note)
        .arg(bag_kind::same_firm)
        .arg(bag_kind::same_item)
        .arg(bag_kind::same_agent)
        .arg(bag_kind::lot_type_none)
        .arg(bag_kind::lot_type_transfer);
}

QString bag_weight(db::Backend be, const QString& b)
{
    QStringList parts;
    for (const char* col : {"ind_wt", "awt", "bdwt", "plwt"}) parts << units(be, b + "." + col);
    return "(" + parts.join(" + ") + ")";
}

// A bag `b` and its billed lot `d`, as every reader joins them.
QString bag_of_billed_lot(const QString& b, const QString& d)
{
    return QString("%2.lot_code = %1.lot_code AND %2.tranct_date = %1.tranct_date AND %2.purchase_bill_number IS NOT "
                   "NULL AND %1.fid IS NOT NULL AND %1.it_id IS NOT NULL AND %1.for_buy IN (0, 1)")
        .arg(b, d);
}

// Kept rows less the grouped rows `g` that follow. (SQLite takes no alias for the table an
// UPDATE inside a trigger writes.)
QString take_grouped(const Grain& g)
{
    return QString("UPDATE %1 SET wt = %1.wt - g.wt, n = %1.n - g.c, row_count = %1.row_count - g.c FROM ").arg(g.table);
}

// The bag `r` (NEW or OLD) through each billed lot it meets.
QString bag_add(db::Backend be, const Grain& g, const QString& r)
{
    return QString("INSERT INTO %1 (%2) SELECT %3.fid, %3.it_id, %4, %5, %6, %7, 1, 1 "
                   "FROM daily_entry_master d WHERE %8")
               .arg(g.table, g.columns, r, g.of(be, r + ".tranct_date"))
               .arg(int(WeightSource::bags))
               .arg(bag_cls(r, "d"), bag_weight(be, r), bag_of_billed_lot(r, "d")) +
           upsert_tail(g);
}

QString bag_take(db::Backend be, const Grain& g, const QString& r)
{
    return take_grouped(g) +
           QString("(SELECT %2 AS cls, SUM(%3) AS wt, COUNT(*) AS c FROM daily_entry_master d WHERE %4 GROUP BY 1) "
                   "AS g WHERE %6.fid = %1.fid AND %6.it_id = %1.it_id AND %6.%7 = %8 AND %6.src = %5 AND "
                   "%6.cls = g.cls")
               .arg(r, bag_cls(r, "d"), bag_weight(be, r), bag_of_billed_lot(r, "d"))
               .arg(int(WeightSource::bags))
               .arg(g.table, g.date, g.of(be, r + ".tranct_date"));
}

QString bag_drop(db::Backend be, const Grain& g, const QString& r)
{
    return QString("DELETE FROM %1 WHERE fid = %2.fid AND it_id = %2.it_id AND %3 = %4 AND src = %5 AND row_count <= 0")
        .arg(g.table, r, g.date, g.of(be, r + ".tranct_date"))
        .arg(int(WeightSource::bags));
}

// Every bag of the lot `r` (NEW or OLD), grouped as kept.
QString lot_bags_grouped(db::Backend be, const Grain& g, const QString& r)
{
    return QString("SELECT b.fid, b.it_id, %1 AS dt, %2 AS cls, SUM(%3) AS wt, COUNT(*) AS c "
                   "FROM ind_wt_master b WHERE %4 GROUP BY 1, 2, 3, 4")
        .arg(g.of(be, "b.tranct_date"), bag_cls("b", r), bag_weight(be, "b"), bag_of_billed_lot("b", r));
}

QString lot_bags_add(db::Backend be, const Grain& g, const QString& r)
{
    return QString("INSERT INTO %1 (%2) SELECT g.fid, g.it_id, g.dt, %3, g.cls, g.wt, g.c, g.c "
                   "FROM (%4) AS g WHERE true")
               .arg(g.table, g.columns)
               .arg(int(WeightSource::bags))
               .arg(lot_bags_grouped(be, g, r)) +
           upsert_tail(g);
}

QString lot_bags_take(db::Backend be, const Grain& g, const QString& r)
{
    return take_grouped(g) + QString("(%1) AS g WHERE %3.fid = g.fid AND %3.it_id = g.it_id AND %3.%4 = g.dt AND "
                                     "%3.src = %2 AND %3.cls = g.cls")
                                 .arg(lot_bags_grouped(be, g, r))
                                 .arg(int(WeightSource::bags))
                                 .arg(g.table, g.date);
}

QString lot_bags_drop(db::Backend be, const Grain& g, const QString& r)
{
    return QString("DELETE FROM %1 WHERE src = %3 AND row_count <= 0 AND (fid, it_id, %4) IN "
                   "(SELECT b.fid, b.it_id, %5 FROM ind_wt_master b WHERE b.lot_code = %2.lot_code)")
        .arg(g.table, r)
        .arg(int(WeightSource::bags))
        .arg(g.date, g.of(be, "b.tranct_date"));
}

// What a table's triggers do with a row added (NEW) and a row taken away (OLD).
struct TableMoves {
    const char* table;
    QStringList read;
    QStringList add, take;
};

std::vector<TableMoves> table_moves(db::Backend b, const Grain& g)
{
    std::vector<TableMoves> out;
    for (const Source& s : sources()) {
        TableMoves m{s.table, s.read, {row_add(b, g, s, "NEW")}, {row_take(b, g, s, "OLD"), row_drop(b, g, s, "OLD")}};
        if (s.src == WeightSource::lots) {
            m.add << lot_bags_add(b, g, "NEW");
            m.take << lot_bags_take(b, g, "OLD") << lot_bags_drop(b, g, "OLD");
        }
        out.push_back(m);
    }
    out.push_back({"ind_wt_master", kBagColumns, {bag_add(b, g, "NEW")}, {bag_take(b, g, "OLD"), bag_drop(b, g, "OLD")}});
    return out;
}

QString trigger_name(const Grain& g, const TableMoves& m, const char* suffix)
{
    return QString("%1%2%3").arg(m.table, g.trigger, suffix);
}

using WeightTrigger = kept_totals::Trigger;

std::vector<WeightTrigger> sqlite_triggers(const Grain& g)
{
    std::vector<WeightTrigger> out;
    const auto body = [](const QStringList& s) { return " BEGIN " + s.join("; ") + "; END"; };
    for (const TableMoves& m : table_moves(db::Backend::SQLite, g)) {
        const auto make = [&](const char* suffix, const QString& rest) {
            out.push_back({trigger_name(g, m, suffix), m.table, "CREATE TRIGGER " + trigger_name(g, m, suffix) + rest});
        };
        make("_ai", QString(" AFTER INSERT ON %1").arg(m.table) + body(m.add));
        make("_ad", QString(" AFTER DELETE ON %1").arg(m.table) + body(m.take));
        make("_au", QString(" AFTER UPDATE OF %1 ON %2").arg(m.read.join(", "), m.table) + body(m.take + m.add));
    }
    return out;
}

QString pg_function_name(const Grain& g, const TableMoves& m) { return trigger_name(g, m, "_move"); }

// One row trigger a table. A row's weights move only its own kept rows, whose row locks
// (the upsert's, the update's) order two writers of one total: the trigger takes no number
// lock, so a line stored as it is typed never waits on another copy's save of the firm. A
// bag counts through its lot and a lot through its bags, which a writer of the other
// cannot see before it commits: both take the lot's own lock first (its code's, see
// kLotWeightsClass), so the second writer's sums, read after the first committed, count
// the pair once.
QString pg_function(const Grain& g, const TableMoves& m)
{
    const bool lot = QString(m.table) == "daily_entry_master", bag = QString(m.table) == "ind_wt_master";
    const QString lot_locks =
        lot || bag ? QString("  PERFORM pg_advisory_xact_lock(%1, CAST(l.lot % 2147483647 AS INTEGER)) FROM (SELECT "
                             "DISTINCT lot FROM (VALUES (o_lot), (n_lot)) v (lot) WHERE lot IS NOT NULL ORDER BY lot) l;\n")
                         .arg(kLotWeightsClass)
                   : QString();
    return QString("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                   "DECLARE o_lot BIGINT; n_lot BIGINT;\n"
                   "BEGIN\n"
                   "%2"
                   "%3"
                   "%4"
                   "  IF TG_OP <> 'INSERT' THEN\n    %5;\n  END IF;\n"
                   "  IF TG_OP <> 'DELETE' THEN\n    %6;\n  END IF;\n"
                   "  RETURN NULL;\n"
                   "END\n$body$")
        .arg(pg_function_name(g, m), lot || bag ? "  IF TG_OP <> 'INSERT' THEN o_lot := OLD.lot_code; END IF;\n" : "",
             lot || bag ? "  IF TG_OP <> 'DELETE' THEN n_lot := NEW.lot_code; END IF;\n" : "", lot_locks,
             m.take.join(";\n    "), m.add.join(";\n    "));
}

std::vector<WeightTrigger> pg_triggers(const Grain& g)
{
    std::vector<WeightTrigger> out;
    for (const TableMoves& m : table_moves(db::Backend::PostgreSQL, g))
        out.push_back({trigger_name(g, m, ""), m.table,
                       QString("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF %2 ON %3 FOR EACH ROW EXECUTE "
                               "FUNCTION %4()")
                           .arg(trigger_name(g, m, ""), m.read.join(", "), m.table, pg_function_name(g, m))});
    return out;
}

std::vector<WeightTrigger> triggers(const Grain& g, db::Backend b)
{
    return b == db::Backend::SQLite ? sqlite_triggers(g) : pg_triggers(g);
}

QString table_ddl(const Grain& g, db::Backend b, const QString& name, bool temporary)
{
    const bool lite = b == db::Backend::SQLite;
    const QString key = lite ? "INTEGER" : "BIGINT";
    return QString("CREATE %1TABLE IF NOT EXISTS %2 (fid %3 NOT NULL, it_id %3 NOT NULL, %6 %4 NOT NULL, "
                   "src INTEGER NOT NULL, cls INTEGER NOT NULL, wt %3 NOT NULL, n %3 NOT NULL, row_count %3 NOT NULL, "
                   "PRIMARY KEY (fid, it_id, %6, src, cls))%5")
        .arg(temporary ? "TEMPORARY " : "", name, key, lite ? "TEXT" : g.month ? "DATE" : "TIMESTAMP",
             lite ? " WITHOUT ROWID" : "", g.date);
}

// The rows grouped as kept; `one_firm`: of the firm of the one parameter.
QStringList grouped_rows(db::Backend b, const Grain& g, bool one_firm)
{
    QStringList out;
    for (const Source& s : sources())
        out << QString("SELECT r.fid, r.it_id, %1, %2, %3, SUM(%4), SUM(CASE WHEN r.%5 IS NULL THEN 0 ELSE 1 END), "
                       "COUNT(*) FROM %6 r WHERE %7%8 GROUP BY 1, 2, 3, 4, 5")
                   .arg(g.of(b, "r." + QString(s.date)))
                   .arg(int(s.src))
                   .arg(s.cls("r"), s.weight(b, "r"), s.weighed, s.table, has_key(s, "r"),
                        one_firm ? " AND r.fid = ?" : "");
    out << QString("SELECT b.fid, b.it_id, %6, %1, %2, SUM(%3), COUNT(*), COUNT(*) FROM ind_wt_master b "
                   "JOIN daily_entry_master d ON d.lot_code = b.lot_code WHERE %4%5 GROUP BY 1, 2, 3, 4, 5")
               .arg(int(WeightSource::bags))
               .arg(bag_cls("b", "d"), bag_weight(b, "b"), bag_of_billed_lot("b", "d"), one_firm ? " AND b.fid = ?" : "",
                    g.of(b, "b.tranct_date"));
    return out;
}

void fill_from_rows(const Grain& g, db::Connection& c, const QString& table, qint64 fid)
{
    if (g.month && table == g.table && fid == 0) {
        // Built beside the day rows, which are true by now (ensure_weight_totals builds them
        // first): their months summed, a few thousand rows a year rather than every bag. The
        // maintenance sums its copy from the rows themselves.
        c.exec(db::writes_table(table, QString("INSERT INTO %1 (%2) SELECT fid, it_id, %3, src, cls, SUM(wt), SUM(n), "
                                               "SUM(row_count) FROM %4 GROUP BY 1, 2, 3, 4, 5")
                                           .arg(table, g.columns, g.of(c.backend(), "dt"), kDays.table)));
        return;
    }
    for (const QString& sql : grouped_rows(c.backend(), g, fid > 0))
        c.exec(db::writes_table(table, QString("INSERT INTO %1 (%2) ").arg(table, g.columns) + sql),
               fid > 0 ? db::Params{fid} : db::Params{});
}

QStringList pg_functions(const Grain& g)
{
    QStringList out;
    for (const TableMoves& m : table_moves(db::Backend::PostgreSQL, g)) out << pg_function(g, m);
    return out;
}

kept_totals::Layout layout_of(const Grain& g, const char* look_name)
{
    return {g.table,
            g.columns,
            look_name,
            g.key,
            [&g](db::Backend b, const QString& name, bool temporary) { return table_ddl(g, b, name, temporary); },
            [&g](db::Backend b) { return triggers(g, b); },
            [&g] { return pg_functions(g); },
            [&g](db::Connection& c, const QString& into, qint64 fid) { fill_from_rows(g, c, into, fid); }};
}

const kept_totals::Layout& day_layout()
{
    static const kept_totals::Layout l = layout_of(kDays, "weight");
    return l;
}

const kept_totals::Layout& month_layout()
{
    static const kept_totals::Layout l = layout_of(kMonths, "weight_month");
    return l;
}

kept_totals::Seen& day_seen()
{
    static kept_totals::Seen s{nullptr, 0, 0};
    return s;
}

kept_totals::Seen& month_seen()
{
    static kept_totals::Seen s{nullptr, 0, 0};
    return s;
}

WeightDifference difference_of(const db::Row& r, bool month)
{
    return {r.i64("fid"),
            r.i64("it_id"),
            r.text(month ? "mon" : "dt"),
            int(r.i64("src")),
            int(r.i64("cls")),
            Weight::from_units(r.i64("k_wt")),
            Weight::from_units(r.i64("r_wt")),
            r.i64("k_row_count"),
            r.i64("r_row_count"),
            month};
}

}

std::optional<std::pair<QString, db::Params>> weight_totals_look(db::Backend b)
{
    if (b == db::Backend::SQLite) return std::nullopt;
    // Both tables' looks as one row.
    auto [days, params] = kept_totals::pg_look(kept_weight_rows::day_layout());
    const auto [months, month_params] = kept_totals::pg_look(kept_weight_rows::month_layout());
    params.insert(params.end(), month_params.begin(), month_params.end());
    return std::pair{QString("SELECT d.*, m.* FROM (%1) d CROSS JOIN (%2) m").arg(days, months), params};
}

void ensure_weight_totals(db::Connection& c, const db::Rows& looked)
{
    kept_totals::ensure(kept_weight_rows::day_layout(), kept_weight_rows::day_seen(), c, &looked);
    kept_totals::ensure(kept_weight_rows::month_layout(), kept_weight_rows::month_seen(), c, &looked);
}

void ensure_weight_totals(db::Connection& c)
{
    kept_totals::ensure(kept_weight_rows::day_layout(), kept_weight_rows::day_seen(), c);
    kept_totals::ensure(kept_weight_rows::month_layout(), kept_weight_rows::month_seen(), c);
}

void drop_weight_totals_triggers(db::Connection& c)
{
    kept_totals::drop_triggers(kept_weight_rows::day_layout(), c);
    kept_totals::drop_triggers(kept_weight_rows::month_layout(), c);
}

std::vector<WeightDifference> rebuild_weight_totals(db::Connection& c, qint64 fid)
{
    ensure_weight_totals(c);
    std::vector<WeightDifference> out;
    // Both tables in one transaction: the days, then the months.
    db::Transaction tx(c);
    for (const db::Row& r : kept_totals::mend(kept_weight_rows::day_layout(), c, fid))
        out.push_back(kept_weight_rows::difference_of(r, false));
    for (const db::Row& r : kept_totals::mend(kept_weight_rows::month_layout(), c, fid))
        out.push_back(kept_weight_rows::difference_of(r, true));
    tx.commit();
    return out;
}

QString ten_thousandths_of(db::Backend b, const QString& x) { return kept_weight_rows::units(b, x); }

QStringList weight_totals_ddl(db::Backend b)
{
    return kept_totals::ddl(kept_weight_rows::day_layout(), b) + kept_totals::ddl(kept_weight_rows::month_layout(), b);
}

}
