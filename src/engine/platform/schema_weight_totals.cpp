#include "engine/platform/schema_weight_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_kept_totals.h"

namespace schema {

// Unnamed in spirit; named so a unity build keeps it apart from its neighbours' helpers.
namespace kept_weight_rows {

// The first key of a lot's lock of its weights ("YBLW"); the second is its code (see
// pg_function).
constexpr int kLotWeightsClass = 0x59424C57;

const char* const kColumns = "fid, it_id, dt, src, cls, wt, n, row_count";
const char* const kKey = "fid, it_id, dt, src, cls";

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

QString upsert_tail(db::Backend)
{
    return QString(" ON CONFLICT (%1) DO UPDATE SET wt = stock_weight_totals.wt + excluded.wt, "
                   "n = stock_weight_totals.n + excluded.n, row_count = stock_weight_totals.row_count + excluded.row_count")
        .arg(kKey);
}

QString row_add(db::Backend b, const Source& s, const QString& r)
{
    return QString("INSERT INTO stock_weight_totals (%1) SELECT %2.fid, %2.it_id, %2.%3, %4, %5, %6, "
                   "CASE WHEN %2.%7 IS NULL THEN 0 ELSE 1 END, 1 WHERE %8")
               .arg(kColumns, r, s.date)
               .arg(int(s.src))
               .arg(s.cls(r), s.weight(b, r), s.weighed, has_key(s, r)) +
           upsert_tail(b);
}

QString row_match(const Source& s, const QString& r)
{
    return QString("fid = %1.fid AND it_id = %1.it_id AND dt = %1.%2 AND src = %3 AND cls = %4")
        .arg(r, s.date)
        .arg(int(s.src))
        .arg(s.cls(r));
}

QString row_take(db::Backend b, const Source& s, const QString& r)
{
    return QString("UPDATE stock_weight_totals SET wt = wt - (%1), n = n - CASE WHEN %2.%3 IS NULL THEN 0 ELSE 1 END, "
                   "row_count = row_count - 1 WHERE %4 AND %5")
        .arg(s.weight(b, r), r, s.weighed, row_match(s, r), has_key(s, r));
}

QString row_drop(const Source& s, const QString& r)
{
    return "DELETE FROM stock_weight_totals WHERE " + row_match(s, r) + " AND row_count <= 0";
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
const char* const kTakeGrouped =
    "UPDATE stock_weight_totals SET wt = stock_weight_totals.wt - g.wt, n = stock_weight_totals.n - g.c, "
    "row_count = stock_weight_totals.row_count - g.c FROM ";

// The bag `r` (NEW or OLD) through each billed lot it meets.
QString bag_add(db::Backend be, const QString& r)
{
    return QString("INSERT INTO stock_weight_totals (%1) SELECT %2.fid, %2.it_id, %2.tranct_date, %3, %4, %5, 1, 1 "
                   "FROM daily_entry_master d WHERE %6")
               .arg(kColumns, r)
               .arg(int(WeightSource::bags))
               .arg(bag_cls(r, "d"), bag_weight(be, r), bag_of_billed_lot(r, "d")) +
           upsert_tail(be);
}

QString bag_take(db::Backend be, const QString& r)
{
    return QString(kTakeGrouped) +
           QString("(SELECT %2 AS cls, SUM(%3) AS wt, COUNT(*) AS c FROM daily_entry_master d WHERE %4 GROUP BY 1) "
                   "AS g WHERE t.fid = %1.fid AND t.it_id = %1.it_id AND t.dt = %1.tranct_date AND t.src = %5 AND "
                   "t.cls = g.cls")
               .replace("t.", "stock_weight_totals.")
        .arg(r, bag_cls(r, "d"), bag_weight(be, r), bag_of_billed_lot(r, "d"))
        .arg(int(WeightSource::bags));
}

QString bag_drop(const QString& r)
{
    return QString("DELETE FROM stock_weight_totals WHERE fid = %1.fid AND it_id = %1.it_id AND dt = %1.tranct_date "
                   "AND src = %2 AND row_count <= 0")
        .arg(r)
        .arg(int(WeightSource::bags));
}

// Every bag of the lot `r` (NEW or OLD), grouped as kept.
QString lot_bags_grouped(db::Backend be, const QString& r)
{
    return QString("SELECT b.fid, b.it_id, b.tranct_date AS dt, %1 AS cls, SUM(%2) AS wt, COUNT(*) AS c "
                   "FROM ind_wt_master b WHERE %3 GROUP BY 1, 2, 3, 4")
        .arg(bag_cls("b", r), bag_weight(be, "b"), bag_of_billed_lot("b", r));
}

QString lot_bags_add(db::Backend be, const QString& r)
{
    return QString("INSERT INTO stock_weight_totals (%1) SELECT g.fid, g.it_id, g.dt, %2, g.cls, g.wt, g.c, g.c "
                   "FROM (%3) AS g WHERE true")
               .arg(kColumns)
               .arg(int(WeightSource::bags))
               .arg(lot_bags_grouped(be, r)) +
           upsert_tail(be);
}

QString lot_bags_take(db::Backend be, const QString& r)
{
    return QString(kTakeGrouped) + QString("(%1) AS g WHERE stock_weight_totals.fid = g.fid AND stock_weight_totals.it_id = "
                                           "g.it_id AND stock_weight_totals.dt = g.dt AND stock_weight_totals.src = %2 AND "
                                           "stock_weight_totals.cls = g.cls")
                                       .arg(lot_bags_grouped(be, r))
                                       .arg(int(WeightSource::bags));
}

QString lot_bags_drop(const QString& r)
{
    return QString("DELETE FROM stock_weight_totals WHERE src = %2 AND row_count <= 0 AND (fid, it_id, dt) IN "
                   "(SELECT b.fid, b.it_id, b.tranct_date FROM ind_wt_master b WHERE b.lot_code = %1.lot_code)")
        .arg(r)
        .arg(int(WeightSource::bags));
}

// What a table's triggers do with a row added (NEW) and a row taken away (OLD).
struct TableMoves {
    const char* table;
    QStringList read;
    QStringList add, take;
};

std::vector<TableMoves> table_moves(db::Backend b)
{
    std::vector<TableMoves> out;
    for (const Source& s : sources()) {
        TableMoves m{s.table, s.read, {row_add(b, s, "NEW")}, {row_take(b, s, "OLD"), row_drop(s, "OLD")}};
        if (s.src == WeightSource::lots) {
            m.add << lot_bags_add(b, "NEW");
            m.take << lot_bags_take(b, "OLD") << lot_bags_drop("OLD");
        }
        out.push_back(m);
    }
    out.push_back({"ind_wt_master", kBagColumns, {bag_add(b, "NEW")}, {bag_take(b, "OLD"), bag_drop("OLD")}});
    return out;
}

QString trigger_name(const TableMoves& m, const char* suffix) { return QString("%1_weights%2").arg(m.table, suffix); }

using WeightTrigger = kept_totals::Trigger;

std::vector<WeightTrigger> sqlite_triggers()
{
    std::vector<WeightTrigger> out;
    const auto body = [](const QStringList& s) { return " BEGIN " + s.join("; ") + "; END"; };
    for (const TableMoves& m : table_moves(db::Backend::SQLite)) {
        const auto make = [&](const char* suffix, const QString& rest) {
            out.push_back({trigger_name(m, suffix), m.table, "CREATE TRIGGER " + trigger_name(m, suffix) + rest});
        };
        make("_ai", QString(" AFTER INSERT ON %1").arg(m.table) + body(m.add));
        make("_ad", QString(" AFTER DELETE ON %1").arg(m.table) + body(m.take));
        make("_au", QString(" AFTER UPDATE OF %1 ON %2").arg(m.read.join(", "), m.table) + body(m.take + m.add));
    }
    return out;
}

QString pg_function_name(const TableMoves& m) { return trigger_name(m, "_move"); }

// One row trigger a table. A row's weights move only its own kept rows, whose row locks
// (the upsert's, the update's) order two writers of one total: the trigger takes no number
// lock, so a line stored as it is typed never waits on another copy's save of the firm. A
// bag counts through its lot and a lot through its bags, which a writer of the other
// cannot see before it commits: both take the lot's own lock first (its code's, see
// kLotWeightsClass), so the second writer's sums, read after the first committed, count
// the pair once.
QString pg_function(const TableMoves& m)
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
        .arg(pg_function_name(m), lot || bag ? "  IF TG_OP <> 'INSERT' THEN o_lot := OLD.lot_code; END IF;\n" : "",
             lot || bag ? "  IF TG_OP <> 'DELETE' THEN n_lot := NEW.lot_code; END IF;\n" : "", lot_locks,
             m.take.join(";\n    "), m.add.join(";\n    "));
}

std::vector<WeightTrigger> pg_triggers()
{
    std::vector<WeightTrigger> out;
    for (const TableMoves& m : table_moves(db::Backend::PostgreSQL))
        out.push_back({trigger_name(m, ""), m.table,
                       QString("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF %2 ON %3 FOR EACH ROW EXECUTE "
                               "FUNCTION %4()")
                           .arg(trigger_name(m, ""), m.read.join(", "), m.table, pg_function_name(m))});
    return out;
}

std::vector<WeightTrigger> triggers(db::Backend b) { return b == db::Backend::SQLite ? sqlite_triggers() : pg_triggers(); }

QString table_ddl(db::Backend b, const QString& name = kWeightTotals, bool temporary = false)
{
    const bool lite = b == db::Backend::SQLite;
    const QString key = lite ? "INTEGER" : "BIGINT";
    return QString("CREATE %1TABLE IF NOT EXISTS %2 (fid %3 NOT NULL, it_id %3 NOT NULL, dt %4 NOT NULL, "
                   "src INTEGER NOT NULL, cls INTEGER NOT NULL, wt %3 NOT NULL, n %3 NOT NULL, row_count %3 NOT NULL, "
                   "PRIMARY KEY (fid, it_id, dt, src, cls))%5")
        .arg(temporary ? "TEMPORARY " : "", name, key, lite ? "TEXT" : "TIMESTAMP", lite ? " WITHOUT ROWID" : "");
}

// The rows grouped as kept; `firm` (may be empty) a condition on the kept firm, with one
// parameter.
QStringList grouped_rows(db::Backend b, bool one_firm)
{
    QStringList out;
    for (const Source& s : sources())
        out << QString("SELECT r.fid, r.it_id, r.%1, %2, %3, SUM(%4), SUM(CASE WHEN r.%5 IS NULL THEN 0 ELSE 1 END), "
                       "COUNT(*) FROM %6 r WHERE %7%8 GROUP BY 1, 2, 3, 4, 5")
                   .arg(s.date)
                   .arg(int(s.src))
                   .arg(s.cls("r"), s.weight(b, "r"), s.weighed, s.table, has_key(s, "r"),
                        one_firm ? " AND r.fid = ?" : "");
    out << QString("SELECT b.fid, b.it_id, b.tranct_date, %1, %2, SUM(%3), COUNT(*), COUNT(*) FROM ind_wt_master b "
                   "JOIN daily_entry_master d ON d.lot_code = b.lot_code WHERE %4%5 GROUP BY 1, 2, 3, 4, 5")
               .arg(int(WeightSource::bags))
               .arg(bag_cls("b", "d"), bag_weight(b, "b"), bag_of_billed_lot("b", "d"), one_firm ? " AND b.fid = ?" : "");
    return out;
}

void fill_from_rows(db::Connection& c, const QString& table, qint64 fid)
{
    for (const QString& sql : grouped_rows(c.backend(), fid > 0))
        c.exec(db::writes_table(table, QString("INSERT INTO %1 (%2) ").arg(table, kColumns) + sql),
               fid > 0 ? db::Params{fid} : db::Params{});
}

QStringList pg_functions()
{
    QStringList out;
    for (const TableMoves& m : table_moves(db::Backend::PostgreSQL)) out << pg_function(m);
    return out;
}

const kept_totals::Layout& layout()
{
    static const kept_totals::Layout l{kWeightTotals, kColumns, "weight", kKey, table_ddl, triggers, pg_functions,
                                       fill_from_rows};
    return l;
}

kept_totals::Seen& seen()
{
    static kept_totals::Seen s{nullptr, 0, 0};
    return s;
}

}

std::optional<std::pair<QString, db::Params>> weight_totals_look(db::Backend b)
{
    if (b == db::Backend::SQLite) return std::nullopt;
    return kept_totals::pg_look(kept_weight_rows::layout());
}

void ensure_weight_totals(db::Connection& c, const db::Rows& looked)
{
    kept_totals::ensure(kept_weight_rows::layout(), kept_weight_rows::seen(), c, &looked);
}

void ensure_weight_totals(db::Connection& c) { kept_totals::ensure(kept_weight_rows::layout(), kept_weight_rows::seen(), c); }

void drop_weight_totals_triggers(db::Connection& c) { kept_totals::drop_triggers(kept_weight_rows::layout(), c); }

std::vector<WeightDifference> rebuild_weight_totals(db::Connection& c, qint64 fid)
{
    ensure_weight_totals(c);
    std::vector<WeightDifference> out;
    for (const db::Row& r : kept_totals::mend(kept_weight_rows::layout(), c, fid))
        out.push_back({r.i64("fid"), r.i64("it_id"), r.text("dt"), int(r.i64("src")), int(r.i64("cls")),
                       Weight::from_units(r.i64("k_wt")), Weight::from_units(r.i64("r_wt")), r.i64("k_row_count"),
                       r.i64("r_row_count")});
    return out;
}

QString ten_thousandths_of(db::Backend b, const QString& x) { return kept_weight_rows::units(b, x); }

QStringList weight_totals_ddl(db::Backend b) { return kept_totals::ddl(kept_weight_rows::layout(), b); }

}
