#include "engine/common/mdl_alter_table.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_session_check.h"
#include "engine/common/mdl_dealer_types.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_base.h"
#include <QStringList>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

namespace {

// The fixed layouts of the tables made when missing. Names are written as the base
// schema writes them, so a table looks the same whichever of the two made it.
const schema::TableDef kTdsRates{"tds_rates", false, {
    {"m_com", "money", false}, {"c_tds", "money", false}, {"m_gin", "money", false},
    {"gin_tds", "money", false}, {"m_strg", "money", false}, {"st_tda", "money", false},
    {"m_lrfr", "money", false}, {"lr_tds", "money", false},
}};
const schema::TableDef kTmpPurchaseList{"tmp_purchase_list", true, {
    {"fid", "bigint", false}, {"tr_dt", "datetime", false}, {"hd_id", "bigint", false},
    {"it_id", "bigint", false}, {"blno", "bigint", false}, {"bags", "bigint", false},
    {"wt", "float", false}, {"amt", "money", false},
}};
const schema::TableDef kTmpBreakup{"tmp_breakup", true, {
    {"fid", "bigint", false}, {"tr_dt", "datetime", false}, {"hd_id", "bigint", false},
    {"it_id", "bigint", false}, {"blno", "bigint", false}, {"amt", "money", false},
    {"tax_exps", "money", false}, {"taxable", "money", false}, {"vat", "money", false},
    {"cmn", "money", false}, {"cess", "money", false}, {"others", "money", false},
    {"rndf", "money", false}, {"grand", "money", false},
}};
const schema::TableDef kDeclaredValues{"declared_values", false, {
    {"fid", "bigint", false}, {"it_id", "bigint", false}, {"cls_stock", "float", false},
    {"cls_value", "money", false}, {"sh_wt", "float", false}, {"cls_rate", "money", false},
}};
const schema::TableDef kStates{"states", false, {
    {"fid", "bigint", false}, {"state_name", "varchar(50)", false}, {"state_code", "varchar(10)", false},
}};
const schema::TableDef kStockBook{"stock_book", false, {
    {"fid", "bigint", false}, {"it_id", "bigint", false}, {"vochtype", "varchar(50)", false},
    {"tr_dt", "datetime", false}, {"in_qty", "float", false}, {"out_qty", "float", false},
    {"voch_no", "bigint", false},
}};
const schema::TableDef kTmpStockBook{"tmp_stock_book", true, {
    {"fid", "bigint", false}, {"itnm", "varchar(50)", false}, {"ob", "float", false},
    {"purch", "float", false}, {"cr", "float", false}, {"sales", "float", false},
    {"dr", "float", false}, {"cb", "float", false}, {"rate", "money", false},
    {"valu", "money", false}, {"itid", "bigint", false},
}};

// A scratch table counts only as this connection's own TEMPORARY table: a permanent
// table of that name would be shared by every copy of the program.
bool temp_table_exists(const db::Connection& c, const QString& name)
{
    if (c.is_sqlite())
        return c.scalar("SELECT count(*) FROM sqlite_temp_master WHERE type='table' AND name=? COLLATE NOCASE",
                        {name}).toLongLong() > 0;
    return c.scalar("SELECT count(*) FROM pg_catalog.pg_class WHERE relname=lower(?) AND relkind='r' "
                    "AND relnamespace=pg_catalog.pg_my_temp_schema()",
                    {name}).toLongLong() > 0;
}

bool table_present(const db::Connection& c, const schema::TableDef& t, const QString& name)
{
    return t.scratch ? temp_table_exists(c, name) : c.catalog().table_exists(name);
}

bool session_knows_table(db::Connection& c, const QString& name);

void ensure_table(db::Connection& c, const schema::TableDef& t, const QString& name)
{
    const QString probed = db::checked_identifier(name);
    // A stored table the session has seen is there (the program drops none).
    if (!t.scratch && session_knows_table(c, probed)) return;
    if (table_present(c, t, probed)) return;
    c.exec(schema::create_table_sql(c.backend(), t));
    // The statement makes one fixed table; a caller probing another name learns so here.
    if (!table_present(c, t, probed))
        throw db::Error(QString("Invalid object name '%1'.").arg(name));
}

// The columns of the tables this session sees, read from the catalog once a session (on a
// server every table's in one read) and added to as this program adds columns. A column
// known to exist is never probed again; one not known is probed afresh before it is added,
// since another copy may have added it meanwhile. The program drops no column, so what the
// session once saw stays true; a new session (a connection opened again), or a table
// dropped on it, reads afresh.
class SessionColumns {
public:
    // Whether the table has the column, as this session knows it (false: not known to).
    bool knows(db::Connection& c, const QString& table, const QString& column)
    {
        std::lock_guard lock(m_);
        return columns(c, table).contains(column.toLower());
    }
    void add(db::Connection& c, const QString& table, const QString& column)
    {
        std::lock_guard lock(m_);
        columns(c, table).insert(column.toLower());
    }
    QSet<QString> of(db::Connection& c, const QString& table)
    {
        std::lock_guard lock(m_);
        return columns(c, table);
    }
    // Whether the table is there: from the whole catalog read on a server; nullopt where the
    // catalog is read a table at a time (SQLite).
    std::optional<bool> has_table(db::Connection& c, const QString& table)
    {
        std::lock_guard lock(m_);
        refresh(c);
        if (!whole_) return std::nullopt;
        const auto it = tables_.find(table.toLower());
        return it != tables_.end() && !it->second.isEmpty();
    }

    // On a server: the whole read sent with the new session's other statements (a
    // transaction's, answered with its COMMIT); its rows are kept as they come.
    void read_with(db::Connection& c)
    {
        if (c.is_sqlite()) return;
        {
            std::lock_guard lock(m_);
            read_.note(c);
            c.cache().keep(kKept, std::make_shared<const bool>(true), {});
            tables_.clear();
            whole_ = false;
        }
        c.ahead().read_ahead(kCatalog, {}, [this](db::Row&& r) {
            std::lock_guard lock(m_);
            tables_[r.text("t")].insert(r.text("col"));
            whole_ = true;
        });
    }

private:
    // The tables this session sees by their names (its own scratch tables before stored ones
    // of the same name), every column in one read.
    static constexpr const char* kCatalog =
        "SELECT lower(c.relname) AS t, lower(a.attname) AS col FROM pg_catalog.pg_attribute a "
        "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p', 'v') AND pg_catalog.pg_table_is_visible(c.oid) "
        "AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND a.attnum > 0 "
        "AND NOT a.attisdropped";

    // The catalog as read is kept while the connection's cache keeps its token: on SQLite
    // until another copy commits (a table made again, a database restored), everywhere
    // until this connection drops or makes a table, or opens again.
    static constexpr const char* kKept = "catalog_columns";
    void refresh(db::Connection& c)
    {
        if (!read_.done(c) || !c.cache().find<bool>(kKept)) {
            read_.note(c);
            c.cache().keep(kKept, std::make_shared<const bool>(true), {});
            tables_.clear();
            whole_ = false;
            if (!c.is_sqlite()) {
                for (const db::Row& r : c.query(kCatalog)) tables_[r.text("t")].insert(r.text("col"));
                whole_ = true;
            }
        }
    }
    QSet<QString>& columns(db::Connection& c, const QString& table)
    {
        refresh(c);
        const QString key = table.toLower();
        auto it = tables_.find(key);
        if (it == tables_.end()) {
            QSet<QString> cols;
            // SQLite's catalog is read a table at a time, on the spot; a server's table that
            // the whole read did not see (made since) is read alone.
            for (const QString& col : c.catalog().columns_of(db::checked_identifier(key))) cols.insert(col.toLower());
            it = tables_.emplace(key, std::move(cols)).first;
        }
        return it->second;
    }

    std::mutex m_;
    SessionCheck read_{true};   // what is kept was read on this session since its last drop
    bool whole_ = false;   // every table's columns were read at once
    std::map<QString, QSet<QString>> tables_;
};

SessionColumns& session_columns()
{
    static SessionColumns s;
    return s;
}

bool session_knows_table(db::Connection& c, const QString& name) { return !session_columns().of(c, name).isEmpty(); }

}

void read_session_catalog_with(db::Connection& c) { session_columns().read_with(c); }

bool has_table(db::Connection& c, const QString& table)
{
    if (const auto known = session_columns().has_table(c, db::checked_identifier(table))) return *known;
    return c.catalog().table_exists(table);
}

bool has_column(db::Connection& c, const QString& table, const QString& column)
{
    if (session_columns().knows(c, table, column)) return true;
    if (!c.catalog().column_exists(db::checked_identifier(table), db::checked_identifier(column))) return false;
    session_columns().add(c, table, column);
    return true;
}

void ensure_column(db::Connection& c, const QString& table, const QString& column, const QString& type,
                   const QString& default_value)
{
    const QString t = db::checked_identifier(table);
    const QString col = db::checked_identifier(column);
    // A default goes into the statement's text: only a whole number is taken.
    bool number = true;
    if (!default_value.isEmpty()) default_value.toLongLong(&number);
    if (!number) throw db::Error(QString("Invalid default value '%1'.").arg(default_value));
    // A catalog probe, not a failing SELECT: on PostgreSQL a failed statement would
    // abort the caller's open transaction.
    if (has_column(c, t, col)) return;
    // A database open for reading only keeps the columns it has (said once at start).
    if (c.link().read_only()) return;
    c.exec("alter table " + t + " add " + col + " " + db::column_type(c.backend(), type) +
           (default_value.isEmpty() ? QString() : " DEFAULT " + default_value));
    // Within a transaction the column is the session's only once it commits: it is probed
    // again then.
    if (c.transaction().transaction_depth() == 0) session_columns().add(c, t, col);
}

QSet<QString>& ColumnProbe::columns(const QString& table)
{
    const QString key = table.toLower();
    auto it = known_.find(key);
    if (it == known_.end()) it = known_.emplace(key, session_columns().of(c_, db::checked_identifier(key))).first;
    return it->second;
}

bool ColumnProbe::has(const QString& table, const QString& column) { return columns(table).contains(column.toLower()); }

void ColumnProbe::ensure(const QString& table, const QString& column, const QString& type, const QString& default_value)
{
    QSet<QString>& cols = columns(table);
    if (cols.contains(column.toLower())) return;
    asked_ = true;
    ensure_column(c_, table, column, type, default_value);
    cols.insert(column.toLower());
}

void column_set_applied(ColumnProbe& probe, const schema::StepSet& s)
{
    if (probe.db().link().read_only()) return;   // added at a start that can write
    if (probe.asked()) schema::record_alone(probe.db(), s);
    else schema::applied_later(probe.db(), s);
}

void ensure_tds_rates_table(db::Connection& c, const QString& name) { ensure_table(c, kTdsRates, name); }
void ensure_tmp_purchase_list_table(db::Connection& c, const QString& name) { ensure_table(c, kTmpPurchaseList, name); }
void ensure_tmp_breakup_table(db::Connection& c, const QString& name) { ensure_table(c, kTmpBreakup, name); }
void ensure_declared_values_table(db::Connection& c, const QString& name) { ensure_table(c, kDeclaredValues, name); }
void ensure_states_table(db::Connection& c, const QString& name) { ensure_table(c, kStates, name); }
void ensure_stock_book_table(db::Connection& c, const QString& name) { ensure_table(c, kStockBook, name); }
void ensure_tmp_stock_book_table(db::Connection& c, const QString& name) { ensure_table(c, kTmpStockBook, name); }

void upgrade_database(db::Connection& c)
{
    ColumnProbe probe(c);
    upgrade_database(probe);
}

bool run_repairs(db::Connection& c, const std::vector<std::vector<Repair>>& groups, ReadsTogether with,
                 const std::function<bool()>& between, const FoundRepairs& found)
{
    return run_repair_sets(c, {groups}, std::move(with), between, found);
}

bool run_repair_sets(db::Connection& c, const std::vector<RepairGroups>& sets, ReadsTogether with,
                     const std::function<bool()>& between, const FoundRepairs& found,
                     const std::vector<schema::StepSet>& versions)
{
    const auto take = [&with](std::vector<db::Rows>&& rows) { with.take(std::move(rows)); };
    return schema::run_repairs_with_reads(c, sets, {with.gathered(), take}, between, found, versions);
}

void upgrade_database(ColumnProbe& probe) { upgrade_database(probe, ReadsTogether()); }

void upgrade_database(ColumnProbe& probe, ReadsTogether also) { upgrade_database(probe, std::move(also), {}); }

void upgrade_database(ColumnProbe& probe, ReadsTogether also, const RepairGroups& after)
{
    db::Connection& c = probe.db();
    // A database open for reading only is repaired at a start that can write it: the
    // caller's reads are read all the same.
    if (c.link().read_only()) {
        if (!also.empty()) also.run(c);
        return;
    }
    // A database that has the steps' version: only the caller's reads and repairs.
    if (schema::is_current(c, kUpgradeSteps)) {
        if (!after.empty()) run_repair_sets(c, {after}, std::move(also));
        else if (!also.empty()) also.run(c);
        return;
    }
    // Table and column names below are fixed texts of this routine, never input.
    const auto where_zero = [](const char* table, const char* column) {
        return Repair{QString("DELETE FROM %1").arg(table), {}, table, QString("%1 = ?").arg(column), {0}};
    };

    probe.ensure("ind_wt_master", "is_sr", "bit");
    probe.ensure("daily_entry_master", "is_sr", "bit");
    probe.ensure("invoice_details_master", "disc_perc", "money");
    probe.ensure("invoice_details_master", "disc_amt", "money");
    probe.ensure("head_master", "gstn", "varchar(50)");

    std::vector<Repair> accounts{
        // The journal keeps an index of the rows these repairs mend, which each reads alone.
        where_zero("daily_entry_master", "hd_id"),
        journal::rows_without_account_repair(),
        where_zero("invoice_details_master", "hid"),
        where_zero("p_reg", "hd_id"),
    };
    for (Repair& r : journal::zero_amount_repairs()) accounts.push_back(std::move(r));

    // The columns added after the first repairs (a failing repair stops the run before them).
    struct Added {
        const char* table;
        const char* column;
        const char* type;
    };
    std::vector<Added> later{
        {"cash_book", "sgst", "money"},
        {"cash_book", "igst", "money"},
        {"cash_book", "cgst", "money"},
        // The GST cash-sale and quantity bills keep a money bill amount and a text
        // party invoice number; one type per column everywhere, as the base schema has it.
        {"invoice_details_master", "bill_amount", "money"},
        {"invoice_details_master", "party_invoice_number", "varchar(100)"},
        {"invoice_details_master", "voch_type", "bigint"},
    };
    // The GST purchase screens mark their lines and bag rows; the account statement
    // opens a bill on the screen its mark names.
    for (const char* table : {"daily_entry_master", "ind_wt_master"}) later.push_back({table, "bill_form", "varchar(100)"});
    // A supplier's credit note keeps the supplier's number as typed beside its lines.
    later.push_back({"sales_return_master", "party_invoice_number", "varchar(100)"});
    later.push_back({"daily_entry_master", "tds_rate", "money"});
    later.push_back({"daily_entry_master", "narration", "varchar(250)"});
    // A checked bill keeps what it was figured with by hand; NULL on older lots.
    for (const char* col : {"chk_hml_bag", "chk_tax_exp"}) later.push_back({"daily_entry_master", col, "money"});
    for (const char* col : {"chk_rndf_typed", "chk_all_lots", "chk_sub_total_refreshed"})
        later.push_back({"daily_entry_master", col, "bit"});
    // A consignment bill keeps its charge boxes in columns of its own.
    for (const char* col : {"cons_cst", "cons_lr_adv", "cons_others", "cons_postage", "cons_round_off"})
        later.push_back({"invoice_details_master", col, "money"});
    // The manual padatal keeps its second total.
    later.push_back({"pdtl_master", "cmn_plus", "float"});

    const RepairGroups first{{blank_tax_ids_repair(), registered_dealers_repair()}, accounts};
    // Over a database that has every later column (the run after the first), both runs of
    // repairs are looked at in one read with the caller's reads, the first's run before the
    // second's; else the first runs before the columns are added, as a run over an older
    // database goes step by step.
    const bool none_later = std::all_of(later.begin(), later.end(), [&probe](const Added& a) { return probe.has(a.table, a.column); });
    if (!none_later) {
        // A party with a TIN or a GSTN is a registered dealer (0); a blank one is none.
        run_repairs(c, first, std::move(also));
        also = ReadsTogether();
        for (const Added& a : later) probe.ensure(a.table, a.column, a.type);
    }

    std::vector<Repair> rest = journal::missing_gst_column_repairs();
    // A GST bill line (one with a kind) stores every tax rate and value as a number, 0
    // for a tax it does not bear; lines written with NULL there (a local line's IGST,
    // the taxes of a bill of supply) were left out of the GSTR-1 return. The lines to mend
    // are read through their own index (an older database that lacks a column has none).
    if (probe.has("invoice_details_master", "gst_type")) {
        static const char* const taxes[] = {"sgst_rate", "sgst_value", "cgst_rate", "cgst_value", "igst_rate", "igst_value"};
        QStringList sets, empty;
        db::Params zeros;
        for (const char* col : taxes)
            if (probe.has("invoice_details_master", col)) {
                sets << QString("%1 = COALESCE(%1, ?)").arg(col);
                empty << QString(col) + " IS NULL";
                zeros.push_back(Money());
            }
        if (!sets.isEmpty())
            rest.push_back({"UPDATE invoice_details_master SET " + sets.join(", "), zeros, "invoice_details_master",
                            sets.size() == int(std::size(taxes)) ? schema::gst_lines_to_repair()
                                                                  : "gst_type IS NOT NULL AND (" + empty.join(" OR ") + ")",
                            {}});
    }
    // A row with neither number is a sale. Only rows of another kind are written.
    // Each reads the index of the lines it marks.
    rest.push_back({"UPDATE invoice_details_master SET voch_type = ?", {invoice_side::purchase}, "invoice_details_master",
                    schema::purchase_lines_to_mark("?"), {invoice_side::purchase}});
    rest.push_back({"UPDATE invoice_details_master SET voch_type = ?", {invoice_side::sale}, "invoice_details_master",
                    schema::sale_lines_to_mark("?"), {invoice_side::sale}});
    // The empty amounts of the lots and the invoice lines become 0, each table's in one
    // statement that reads the table's index of the rows with one empty.
    for (const schema::ZeroRepair& z : schema::zero_repairs()) {
        QStringList sets;
        db::Params zeros;
        for (const char* col : z.columns) {
            sets << QString("%1 = COALESCE(%1, ?)").arg(col);
            zeros.push_back(0);
        }
        rest.push_back({QString("UPDATE %1 SET ").arg(z.table) + sets.join(", "), zeros, z.table, z.empty_condition(), {}});
    }
    std::vector<RepairGroups> sets;
    if (none_later) sets.push_back(first);
    sets.push_back({rest});
    if (!after.empty()) sets.push_back(after);
    run_repair_sets(c, sets, std::move(also), {}, {}, {kUpgradeSteps});
}
