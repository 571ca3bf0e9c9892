#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The day totals: what the day summary and the list of bills still to be checked read,
// summed per firm and day, so a year is read in a few thousand rows rather than in every
// journal row and lot of it. Kept per firm, day (the row's own date value, so a span read
// from them compares exactly as on the rows), source and class:
//  - journal rows (src journal), by the kinds of business a row shows (cls, kind bits): the
//    bill-posting rows of every entry type and the entr_tp 0 rows the day's sums take, with
//    their credit and debit;
//  - lots by day (src lot_days, cls 0): how many and their bags; by day and agent (src
//    agent_lots, cls the agent): how many and how many billed; and by day the agents with lots
//    (src agent_days, cls 0, one row_count an agent) and those with a billed lot (billed),
//    kept by triggers on the agents' kept rows;
//  - billed lots of the firm's own purchase (buy not 1) and bags weighed for a party
//    (for_buy 1), counted by day (cls 0).
//
// Like the journal totals, the database keeps them true itself: triggers after insert,
// update (of any column they read) and delete on cash_book, daily_entry_master and
// ind_wt_master (and on the agents' kept rows for the agents by day) move them inside the writer's own transaction. A kept row left with no row
// behind it is removed. Bags are held in ten-thousandths, each lot's rounded once, so sums
// and differences stay exact. On PostgreSQL the triggers are ENABLE ALWAYS (a replica's
// apply moves them too) and take the firms' number-taking locks first, as the journal
// totals' do.
namespace schema {

inline constexpr const char* kDayTotals = "day_totals";

enum class DaySource : int {
    journal = 1,
    agent_lots = 2,
    lot_days = 3,
    own_purchase_lots = 4,
    party_bags = 5,
    agent_days = 6,
};

// A journal row's kinds (its cls).
namespace day_kind {
inline constexpr int document = 1;       // a bill-posting row: p_bl_no, inv_no, v_bl_no, k_bl_no or sr_inv_no
inline constexpr int entry = 2;          // entr_tp 0 and no bill payment (far_pay empty)
inline constexpr int summed = 4;         // entry, and no TDS on commission: in the day's sums
inline constexpr int purchase = 8;       // p_bl_no
inline constexpr int own_sale = 16;      // inv_no without pca_sales
inline constexpr int agency = 32;        // v_bl_no
inline constexpr int sales_return = 64;  // sr_inv_no
}

// A kept sum of bags (held in ten-thousandths) as the number of bags.
inline double bags_of_units(qint64 units) { return double(units) / 10000.0; }

// Creates the table and its triggers where they are missing or are an earlier version's,
// and then builds the totals afresh from the rows, in one transaction. Cheap when in place.
void ensure_day_totals(db::Connection& c);
// On a server, the look at whether they are in place, as one read a caller sends with its
// own (nullopt on SQLite); ensure_day_totals then takes its rows.
std::optional<std::pair<QString, db::Params>> day_totals_look(db::Backend b);
void ensure_day_totals(db::Connection& c, const db::Rows& looked);

// Drops the triggers, as an older version left the tables (tests of an older database).
void drop_day_totals_triggers(db::Connection& c);

// A kept row that did not agree with the rows: its key, and the kept and the rows' counts
// and sums (zero where there was no such row).
struct DayTotalsDifference {
    qint64 fid = 0;
    QString date;
    int src = 0;
    qint64 cls = 0;
    Money kept_credit, kept_debit, rows_credit, rows_debit;
    qint64 kept_bags = 0, rows_bags = 0;   // ten-thousandths
    qint64 kept_count = 0, rows_count = 0;
};
// The maintenance: compares the kept totals of one firm (every firm when `fid` is 0) with
// the rows summed afresh and puts right any that differ, in one transaction. Returns what
// differed: nothing when they were true.
std::vector<DayTotalsDifference> rebuild_day_totals(db::Connection& c, qint64 fid = 0);

// The statements that create the table and its triggers (the schema's digest reads them).
QStringList day_totals_ddl(db::Backend b);

}
