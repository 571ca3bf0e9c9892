#include "engine/common/mdl_schema_upgrade.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_dealer_types.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_session_check.h"
#include "engine/common/mdl_trading_expenses.h"
#include "engine/platform/db.h"
#include "engine/platform/sql_marks.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/schema_versions.h"
#include <optional>
#include <utility>
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_weight_totals.h"
#include "engine/platform/schema_account_day_totals.h"
#include "engine/platform/schema_day_totals.h"
#include <QSet>
#include <functional>
#include <map>

namespace {

// Positions in upgrade_columns() where the run splits: the first block is ensured
// before the state list, the second after it, the rest by finish_schema_upgrade.
constexpr std::size_t kFirstBlockEnd = 83;
constexpr std::size_t kRunEnd = 140;

// The sets of the load's steps, each run once a database (schema_versions.h): the common
// column list, the data corrections, and the finish's TDS columns.
constexpr schema::StepSet kRunColumns{"upgrade_columns", 1};
constexpr schema::StepSet kRunRepairs{"upgrade_repairs", 2};
constexpr schema::StepSet kFinishColumns{"upgrade_tds_columns", 1};

// What a run ensures once a session: the column lists and the base schema's defaulted
// columns. A column is never dropped under a running program.
SessionCheck& run_columns_checked()
{
    static SessionCheck check;
    return check;
}
SessionCheck& finish_columns_checked()
{
    static SessionCheck check;
    return check;
}

void ensure_columns(ColumnProbe& probe, std::size_t from, std::size_t to)
{
    const auto& list = upgrade_columns();
    for (std::size_t i = from; i < to && i < list.size(); ++i) probe.ensure(list[i].table, list[i].column, list[i].type);
}

// The base schema's columns that have a default (the revisions of the documents that are
// opened and saved again) reach a database an older version made with their default, which
// the rows already there take.
void ensure_defaulted_columns(ColumnProbe& probe)
{
    for (const schema::TableDef& t : schema::base_tables()) {
        if (t.scratch) continue;
        for (const schema::ColumnDef& col : t.columns)
            if (col.default_value) probe.ensure(t.name, col.name, col.type, QString::fromLatin1(col.default_value));
    }
}

// The GST state list is filled once, when the table holds no row at all; a table with
// any row, even an incomplete list, is left as it is. The check is repeated under the
// table's lock so two copies starting together do not both fill it.
// True when it filled it.
bool seed_states(db::Connection& c)
{
    db::Transaction tx(c, {"states"});
    if (c.scalar("SELECT count(*) FROM states").toLongLong() > 0) return false;
    for (const GstState& s : gst_states())
        c.exec(db::writes({"states"}, "INSERT INTO states (state_name, state_code) VALUES (?, ?)"),
               {QString::fromUtf8(s.name).trimmed(), QString::fromUtf8(s.code).trimmed()});
    tx.commit();
    return true;
}

// Dealer types from the TIN and GSTIN, the HSN of dry chillies and the default GST rates of
// items that have none.
std::vector<Repair> dealer_types_and_item_taxes()
{
    const Money half = Money::from_units(25000);
    return {
        // An account with a TIN or a GSTIN is a registered dealer (0), also when it was
        // marked -1; a blank one is none.
        blank_tax_ids_repair(),
        registered_dealers_repair(),
        {"UPDATE item_master SET hsn = ?", {"09042010"}, "item_master", "it_nm = ? AND hsn IS NULL", {"Dry Chillies"}},
        // Databases of the VAT era rely on every item carrying a GST rate: an item without
        // an IGST rate takes 2.5 + 2.5, or 5 across states.
        {"UPDATE item_master SET sgst = ?, cgst = ?, igst = ?", {half, half, Money(5)}, "item_master", "igst IS NULL", {}},
    };
}

// The state rows are shared by every firm of the database; they carry the firm opened last
// (looked at every load, whatever the versions: another firm may have been opened since).
Repair states_of_firm(qint64 fid)
{
    return {"UPDATE states SET fid = ?", {fid}, "states", "fid IS NULL OR fid <> ?", {fid}};
}

// The account corrections and the removal of rows that name no account. Each
// statement matches only rows that still need it, so a run over right data writes
// nothing.
std::vector<Repair> accounts_and_journal()
{
    std::vector<Repair> out{
        // An account with a depreciation rate is a fixed asset (group 14), in every firm.
        {"UPDATE head_master SET gr_id = ?", {14}, "head_master", "depr_perc > ? AND (gr_id IS NULL OR gr_id <> ?)",
         {Money(), 14}},
    };
    for (const char* table : {"daily_entry_master", "p_reg"})
        out.push_back({QString("DELETE FROM %1").arg(table), {}, table, "hd_id = ?", {0}});
    out.push_back(journal::rows_without_account_repair());
    // A sale's discounts, the year-end write-offs and the round-off are indirect expenses
    // (group_of_new_account); saves before this release made their accounts in "Others" and
    // a new firm its round-off in no group, where the profit and loss account leaves them
    // out. One the operator placed in a group of its own keeps it.
    {
        const QStringList& names = profit_and_loss_account_names();
        db::Params where(names.begin(), names.end());
        where.insert(where.end(), {qint64(0), group_ids::others});
        out.push_back({"UPDATE head_master SET gr_id = ?", {group_ids::indirect_expenses}, "head_master",
                       "hd_nm IN (" + db::marks(size_t(names.size())) + ") AND (gr_id IS NULL OR gr_id IN (?, ?))",
                       where});
    }
    // After the rule above only accounts without a TIN and a GSTIN lack a dealer type:
    // unregistered.
    out.push_back({"UPDATE head_master SET dlr_type = ?", {1}, "head_master", "dlr_type IS NULL", {}});
    out.push_back({"UPDATE head_master SET cmn_rate = ?", {Money(2)}, "head_master", "vat_to IS NOT NULL AND cmn_rate IS NULL", {}});
    // A journal row linked to no bill and without an entry type was entered by hand.
    out.push_back(journal::hand_entries_repair());
    return out;
}

}

const std::vector<UpgradeColumn>& upgrade_columns()
{
    static const std::vector<UpgradeColumn> list{
        {"daily_entry_master", "party_invoice_number", "varchar(50)"},
        {"daily_entry_master", "invoice_number", "varchar(50)"},
        {"daily_entry_master", "areno", "varchar(50)"},
        {"daily_entry_master", "aredate", "varchar(50)"},
        {"daily_entry_master", "gst_type", "varchar(50)"},
        {"daily_entry_master", "ttl_sgst", "money"},
        {"daily_entry_master", "ttl_cgst", "money"},
        {"daily_entry_master", "ttl_igst", "money"},
        {"daily_entry_master", "taxable_value", "money"},
        {"daily_entry_master", "ewayno", "varchar(50)"},
        {"daily_entry_master", "in_words", "varchar(250)"},
        {"daily_entry_master", "prt3", "varchar(50)"},
        {"daily_entry_master", "fr", "varchar(50)"},
        {"daily_entry_master", "too", "varchar(50)"},
        {"daily_entry_master", "prt4", "varchar(50)"},
        {"daily_entry_master", "ttl_wt", "varchar(50)"},
        {"daily_entry_master", "ttl_amt", "money"},
        {"daily_entry_master", "lr_frt", "money"},
        {"daily_entry_master", "amt4", "money"},
        {"daily_entry_master", "tp", "bigint"},
        {"daily_entry_master", "vat", "money"},
        {"daily_entry_master", "grnd_ttl", "money"},
        {"daily_entry_master", "prt1", "varchar(50)"},
        {"daily_entry_master", "prt2", "varchar(50)"},
        {"daily_entry_master", "hd1", "bigint"},
        {"daily_entry_master", "hd2", "bigint"},
        {"daily_entry_master", "hd3", "bigint"},
        {"daily_entry_master", "hd4", "bigint"},
        {"daily_entry_master", "ord_by", "varchar(50)"},
        {"daily_entry_master", "frt_les", "bit"},
        {"daily_entry_master", "n1", "varchar(50)"},
        {"daily_entry_master", "n2", "varchar(50)"},
        {"daily_entry_master", "n3", "varchar(50)"},
        {"daily_entry_master", "n4", "varchar(50)"},
        {"daily_entry_master", "n5", "varchar(50)"},
        {"daily_entry_master", "n6", "varchar(50)"},
        {"daily_entry_master", "add1", "varchar(50)"},
        {"daily_entry_master", "add2", "varchar(50)"},
        {"daily_entry_master", "add3", "varchar(50)"},
        {"daily_entry_master", "add4", "varchar(50)"},
        {"daily_entry_master", "lor_no", "varchar(50)"},
        {"daily_entry_master", "billtime", "datetime"},
        {"daily_entry_master", "lorry_number", "varchar(50)"},
        {"daily_entry_master", "driver_number", "varchar(50)"},
        {"daily_entry_master", "owner_name", "varchar(50)"},
        {"daily_entry_master", "driver_name", "varchar(50)"},
        {"daily_entry_master", "frieght_per_bag", "money"},
        {"daily_entry_master", "total_frieght", "money"},
        {"daily_entry_master", "advance_paid", "money"},
        {"daily_entry_master", "balance_frieght", "money"},
        {"daily_entry_master", "CheckPostName", "varchar(50)"},
        {"daily_entry_master", "dlno", "varchar(50)"},
        {"daily_entry_master", "Transporter", "varchar(50)"},
        {"daily_entry_master", "po_no", "varchar(50)"},
        {"firm_master", "prnt", "Bigint"},
        {"Prcs_master", "sent_it_nm", "VarChar(50)"},
        {"Cash_book", "Production_Dc_no", "Bigint"},
        {"item_master", "hsn", "text"},
        {"item_master", "typ", "varchar(50)"},
        {"item_master", "sgst", "money"},
        {"item_master", "cgst", "money"},
        {"item_master", "igst", "money"},
        {"item_master", "uom", "varchar(50)"},
        {"Cash_book", "org_inv", "Bigint"},
        {"Cash_book", "org_dt", "datetime"},
        {"Cash_book", "Stemless_batch_no", "Bigint"},
        {"Daily_entry_master", "urd_bill_no", "bigint"},
        {"Head_Master", "Dlr_type", "Bigint"},
        {"Head_Master", "Is_stemless", "Bit"},
        {"Head_Master", "ID_No", "Bigint"},
        {"Head_Master", "is_expense_account", "Bit"},
        {"Head_Master", "depr_perc", "money"},
        {"Head_Master", "bnk_nm", "varchar(50)"},
        {"Head_Master", "Vat_To", "Bigint"},
        {"Head_Master", "Pkng_Rate", "Money"},
        {"Head_Master", "Hml_Rate", "money"},
        {"Head_Master", "wtf_rate", "money"},
        {"Head_Master", "cmn_rate", "money"},
        {"daily_entry_master", "is_removed", "bit"},
        {"invoice_Details_master", "ewayno", "varchar(50)"},
        {"head_master", "is_cancelled", "bit"},
        {"head_master", "country", "varchar(50)"},
        {"cash_book", "gin_inv_no", "bigint"},
        {"tmp_breakup", "titl", "varchar(100)"},
        {"tmpbl", "wt", "float"},
        {"Cash_book", "narration", "varchar(150)"},
        {"Cash_book", "It_id", "Bigint"},
        {"Cash_book", "Trans_Type", "Bigint"},
        {"Cash_book", "Ob_Qty", "float"},
        {"Cash_book", "Purchase_Qty", "float"},
        {"Cash_book", "SR_qty", "float"},
        {"Cash_book", "from_pr", "float"},
        {"Cash_book", "from_Stk_trnsfr_qty", "float"},
        {"Cash_book", "sales_Qty", "float"},
        {"Cash_book", "to_pr", "float"},
        {"Cash_book", "shortage_qty", "float"},
        {"invoice_details_master", "in_words", "varchar(150)"},
        {"Cash_book", "closing_stock", "float"},
        {"Cash_book", "average_rate", "money"},
        {"Cash_book", "is_multi", "bit"},
        {"Cash_book", "trading_pq", "float"},
        {"Cash_book", "trading_sq", "float"},
        {"Cash_book", "sr_basic_value", "money"},
        {"Cash_book", "sr_tax", "money"},
        {"Cash_book", "Basic_value", "money"},
        {"Cash_book", "Packing", "money"},
        {"Cash_book", "Hamali", "money"},
        {"Cash_book", "Weighman_fee", "money"},
        {"Cash_book", "Asso_fee", "money"},
        {"Cash_book", "Taxable_value", "money"},
        {"Cash_book", "VAT", "money"},
        {"Cash_book", "Commission", "money"},
        {"Cash_book", "Cess", "money"},
        {"Cash_book", "Others", "money"},
        {"Cash_book", "rndf", "money"},
        {"Cash_book", "Type_in_reg", "Varchar(50)"},
        {"Cash_book", "Tax_Rate", "money"},
        {"Cash_book", "Purpose", "bigint"},
        {"Cash_book", "TranType", "Varchar(10)"},
        {"Cash_book", "SALES_Basic_value", "money"},
        {"Cash_book", "tax_in_sales", "money"},
        {"Cash_book", "sales_weight", "float"},
        {"Cash_book", "sales_expenses", "money"},
        {"Cash_book", "Type_in_SALE_reg", "Varchar(50)"},
        {"Cash_book", "Tax_Rate_in_sales", "money"},
        {"Cash_book", "is_ignore", "money"},
        {"invoice_Details_master", "print_row_wt", "varchar(50)"},
        {"invoice_Details_master", "print_row_bastani", "varchar(50)"},
        {"invoice_Details_master", "print_ttl_wt", "varchar(50)"},
        {"invoice_Details_master", "print_ttl_bastani", "varchar(50)"},
        {"invoice_Details_master", "print_tax", "varchar(50)"},
        {"invoice_Details_master", "print_lrfr", "varchar(50)"},
        {"invoice_Details_master", "print_ins", "varchar(50)"},
        {"invoice_Details_master", "print_aftr_lrfr", "varchar(50)"},
        {"invoice_Details_master", "print_amt1", "varchar(50)"},
        {"invoice_Details_master", "print_amt2", "varchar(50)"},
        {"invoice_Details_master", "print_amt3", "varchar(50)"},
        {"invoice_Details_master", "print_amt4", "varchar(50)"},
        {"invoice_Details_master", "print_grand", "varchar(50)"},
        {"invoice_Details_master", "print_rate", "varchar(50)"},
        {"Cash_book", "is_commission_tds", "bit"},
        {"head_master", "tds_start_date", "datetime"},
    };
    return list;
}

const std::vector<GstState>& gst_states()
{
    static const std::vector<GstState> list{
        {"Andaman and Nicobar Islands", "35"},
        {"Andhra Pradesh", "28"},
        {"Arunachal Pradesh", "12"},
        {"Assam", "18"},
        {"Bihar", "10"},
        {"Chandigarh", "04"},
        {"Chattisgarh", "22"},
        {"Dadra and Nagar Haveli", "26"},
        {"Daman and Diu", "25"},
        {"Delhi", "07"},
        {"Goa", "30"},
        {"Gujarath", "24"},
        {"Haryana", "06"},
        {"Himachal Pradesh", "02"},
        {"Jammu and Kashmir", "01"},
        {"Jharkhand", "20"},
        {"Karnataka", "29"},
        {"Kerala", "32"},
        {"Lakshadweep Islands", "31"},
        {"Madhya Pradesh", "23"},
        {"Maharashtra", "27"},
        {"Manipur", "14"},
        {"Meghalaya", "17"},
        {"Mizoram", "15"},
        {"Nagaland", "13"},
        {"Odisha", "21"},
        {"Pondicherry", "34"},
        {"Punjab", "03"},
        {"Rajasthan", "08"},
        {"Sikkim", "11"},
        {"Tamil Nadu", "33"},
        {"Telangana", "36"},
        {"Tripura", "16"},
        {"Uttar Pradesh", "09"},
        {"Uttarakhand", "05"},
        {"West Bengal", "19"},
    };
    return list;
}

namespace {
// What the upgrade's look saw of the double-TDS marks, until the finish clears them.
std::optional<bool>& cancel_marks_seen()
{
    static std::optional<bool> seen;
    return seen;
}
}

void run_schema_upgrade(const Books& b, UpgradeCaller caller, const ReadsTogether& also)
{
    db::Connection& c = b.db;
    // A database open for reading only is upgraded at a start that can write it: the caller's
    // reads are read all the same.
    if (c.link().read_only()) {
        ReadsTogether reads = also;
        if (!reads.empty()) reads.run(c);
        return;
    }
    ColumnProbe probe(c);

    switch (caller) {
    case UpgradeCaller::main_menu:
        break;
    case UpgradeCaller::dashboard:
        probe.ensure("invoice_details_master", "voch_type", "bigint");
        probe.ensure("invoice_Details_master", "is_tax_incl", "bit");
        upgrade_database(probe);
        ensure_stock_book_table(c, "Stock_Book");
        probe.ensure("firm_master", "rpt_ttl", "varchar(50)");
        probe.ensure("firm_master", "qty_billing", "bit");
        probe.ensure("firm_master", "is_tax_incl", "bit");
        break;
    case UpgradeCaller::gstr1:
        // An account with a full 15-character GSTIN is a registered dealer. Trailing
        // spaces do not count, as the older database's length function had it. Looked at
        // with the upgrade's repairs and made after them, where an account needs it.
        upgrade_database(probe, ReadsTogether(),
                         {{{"UPDATE head_master SET dlr_type = ?", {0}, "head_master",
                            "length(rtrim(gstn)) = ? AND (dlr_type IS NULL OR dlr_type <> ?)", {15, 0}}}});
        ensure_stock_book_table(c, "Stock_Book");
        break;
    }

    const bool columns_checked = run_columns_checked().done(c);
    if (!columns_checked) {
        if (!schema::is_current(c, kRunColumns)) {
            ensure_columns(probe, 0, kFirstBlockEnd);
            ensure_defaulted_columns(probe);
            ensure_columns(probe, kFirstBlockEnd, kRunEnd);
            column_set_applied(probe, kRunColumns);
        }
        // The finish's columns, where the database has them all, need no finish: their
        // version goes with this load's.
        if (!schema::is_current(c, kFinishColumns)) {
            const auto& list = upgrade_columns();
            bool all = true;
            for (std::size_t i = kRunEnd; i < list.size(); ++i) all = all && probe.has(list[i].table, list[i].column);
            if (all) schema::applied_later(c, kFinishColumns);
        }
        run_columns_checked().note(c);
    }
    // The state list's rows counted, the trading expense marks' count, the caller's own reads
    // and both groups of repairs looked at, in one wait; over data in order nothing is
    // written. A list filled now has every repair run after it (its rows name no firm yet).
    ensure_states_table(c, "states");
    qint64 states = 1;
    ReadsTogether with = also;
    with.add("SELECT count(*) AS n FROM states", {},
             [&states](db::Rows&& rows) { states = rows.empty() ? 0 : rows.front().i64("n"); });
    const std::function<void()> mark_expenses = mark_trading_expense_accounts_with(b, with);
    // With them, whether a run left double-TDS marks for the finish to clear.
    with.add("SELECT 1 AS marked FROM head_master WHERE is_cancelled IS NOT NULL LIMIT 1", {},
             [](db::Rows&& rows) { cancel_marks_seen() = !rows.empty(); });
    // The corrections once a database; the states' firm at every load.
    std::vector<RepairGroups> sets;
    std::vector<schema::StepSet> versions;
    if (!schema::is_current(c, kRunRepairs)) {
        sets.push_back({dealer_types_and_item_taxes(), accounts_and_journal()});
        versions.push_back(kRunRepairs);
    }
    sets.push_back({{states_of_firm(b.fid)}});
    const bool repaired = run_repair_sets(c, sets, with, [&states, &c] { return states == 0 && seed_states(c); },
                                          {}, versions);
    // The accounts this firm's purchases charge as expenses are direct expenses (group 9),
    // whichever firm they belong to: the routine the trading account runs too. A repair may
    // have moved the count it goes by (an account's group): the marking then looks at it
    // on the server, in its own wait.
    if (repaired) mark_trading_expense_accounts_unread(b);
    else mark_expenses();
    // The journal totals and the triggers that keep them, built afresh from the journal
    // when any is missing (a database restored from an older copy, say).
    schema::ensure_journal_totals(c);
    schema::ensure_weight_totals(c);
    schema::ensure_account_day_totals(c);
    schema::ensure_day_totals(c);
    schema::ensure_firm_day_totals(c);
    // What the load applied with nothing to write, where no repair wrote it: its versions.
    schema::write_later_versions(c);
}

void finish_schema_upgrade(const Books& b)
{
    db::Connection& c = b.db;
    if (c.link().read_only()) return;   // upgraded at a start that can write
    if (!finish_columns_checked().done(c)) {
        if (!schema::is_current(c, kFinishColumns)) {
            ColumnProbe probe(c);
            ensure_columns(probe, kRunEnd, upgrade_columns().size());
            column_set_applied(probe, kFinishColumns);
            schema::write_later_versions(c);
        }
        finish_columns_checked().note(c);
    }
    // The double-TDS marks a run left, where the upgrade's look saw any (or did not look).
    const std::optional<bool> seen = std::exchange(cancel_marks_seen(), std::nullopt);
    if (!seen || *seen) c.exec(db::writes({"head_master"}, "UPDATE head_master SET is_cancelled = NULL WHERE is_cancelled IS NOT NULL"));
}
