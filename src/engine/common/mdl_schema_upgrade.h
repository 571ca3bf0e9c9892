#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include <vector>

// Brings a database written by an older version of the program up to the layout the
// forms expect: missing columns and tables, the GST state list, and a fixed set of data
// corrections. The loads of the main menu, the dashboard and the GSTR-1 form run it
// before they show anything. Every step leaves right data alone; the column list and the
// data corrections run once a database (schema_versions.h: over a database that has their
// versions they send nothing), and within a session the columns are looked at once (on the
// connection as opened: a database opened afresh is looked at again, and a column another
// copy adds meanwhile is never added twice); the states' firm is looked at every load, and
// the trading expense accounts are marked only
// when something that calls for a mark changed (mdl_trading_expenses). Nothing is shown
// to the operator: a failing statement reaches the caller as db::Error, and what earlier
// steps wrote stays written. Over data in order a run writes nothing.

// The hub form whose load runs the upgrade; each adds a few entries of its own first.
enum class UpgradeCaller { main_menu, dashboard, gstr1 };

// The caller's own entries, then the common column list up to the invoice print
// columns, the base schema's columns that have a default, the GST state list (filled
// once, when empty), the data corrections with the marking of the trading expense
// accounts, and the journal totals where they are missing (schema::ensure_journal_totals).
// `also`: the caller's own reads, sent in the upgrade's first wait.
void run_schema_upgrade(const Books& b, UpgradeCaller caller, const ReadsTogether& also = ReadsTogether());
// The TDS columns of the journal and the accounts, then clears every account's
// transient cancel mark. The main menu runs it only once TDS rates are stored.
void finish_schema_upgrade(const Books& b);

// A column the upgrade adds when missing: table and column as the older versions
// named them (the database ignores their case) and the old type text sent.
struct UpgradeColumn {
    const char* table;
    const char* column;
    const char* type;
};
// The common list, in the order it is ensured: the first 140 by run_schema_upgrade,
// the last two by finish_schema_upgrade.
const std::vector<UpgradeColumn>& upgrade_columns();

// The GST states and union territories with their two-digit codes, in the order the
// state table is filled.
struct GstState {
    const char* name;
    const char* code;
};
const std::vector<GstState>& gst_states();
