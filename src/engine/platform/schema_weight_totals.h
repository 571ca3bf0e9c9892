#pragma once
#include "engine/platform/db.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The kept weights: what the weighed bags of billed lots, the billed lots themselves, the
// sale lines, the sales returns and the declared shortages hold, summed per firm, item, date
// and kind of row, so a year of an item is read in a few hundred rows rather than in every
// bag. They are kept by the day (not the month) because the stock ledger asks for each day's
// figures; the date is the row's own date value, so a span read from them compares exactly as
// it compares on the rows. Beside them the same weights are kept by month (the first day of
// the row's month, as the journal's month totals hold it, the rows' dates having four-digit
// years): a span of many months, or every row before a date, reads its whole months from
// there and only the days of a month it takes in part from the day rows, so what it reads
// grows with the months a firm holds, not with its days.
//
// Like the journal totals, the database keeps them true itself: triggers after insert, update
// (of any column they read) and delete on each of those tables move them inside the writer's
// own transaction. A bag counts through its lot (by lot code, as every reader joins them)
// while that lot is billed and dated as the bag is; a write of a lot moves its bags' weights
// with it. A weight is held in ten-thousandths of a kilogram, each row's rounded once, so sums
// and differences stay exact (Weight). A kept row left with no row behind it is removed.
//
// On PostgreSQL the triggers are ENABLE ALWAYS: rows loaded by a replica's apply (session
// replication role "replica") still move the weights, which are this database's own.
namespace schema {

inline constexpr const char* kWeightTotals = "stock_weight_totals";
// The kept weights by month (column mon for dt), kept by triggers of their own on the same rows.
inline constexpr const char* kWeightMonthTotals = "stock_weight_month_totals";

// What a kept row sums (its src).
enum class WeightSource : int {
    bags = 1,        // the four bag columns of the bags of a billed lot
    lots = 2,        // a billed lot's quintals and kilograms, as kilograms
    sales = 3,       // invoice_details_master.wt
    returns = 4,     // sales_return_master.wt
    shortages = 5,   // shortage_master.s_wt
};

// A bag's kind (its cls): how it stands to its lot.
namespace bag_kind {
inline constexpr int for_party = 1;     // for_buy 1 (else for_buy 0; others are not kept)
inline constexpr int credit_note = 2;   // is_sr filled
inline constexpr int same_firm = 4;     // the lot's fid is the bag's
inline constexpr int same_item = 8;     // the lot's it_id is the bag's
inline constexpr int same_agent = 16;   // the lot's hd_id is the bag's
inline constexpr int lot_type_mask = 96;
inline constexpr int lot_type_other = 0;
inline constexpr int lot_type_transfer = 32;   // the lot's type is 6
inline constexpr int lot_type_none = 64;       // the lot has no type
}

// A sale line's or return's kind: its tp's class times two, plus one where the row has an
// invoice number.
namespace line_kind {
inline constexpr int invoiced = 1;
inline constexpr int tp_other = 0, tp_3 = 1, tp_8 = 2, tp_11 = 3, tp_12 = 4, tp_none = 5;
inline constexpr int of(int tp_class, bool with_invoice) { return tp_class * 2 + (with_invoice ? 1 : 0); }
inline constexpr int tp_class(int kind) { return kind / 2; }
}

// Creates each table (the days', then the months') and its triggers where they are missing or
// are an earlier version's, and then builds its weights afresh (the months' from the days'),
// in one transaction. Cheap when in place.
void ensure_weight_totals(db::Connection& c);
// On a server, the look at whether they are in place, as one read a caller sends with its
// own (nullopt on SQLite); ensure_weight_totals then takes its rows.
std::optional<std::pair<QString, db::Params>> weight_totals_look(db::Backend b);
void ensure_weight_totals(db::Connection& c, const db::Rows& looked);

// Drops the triggers of both tables, as an older version left the tables (tests of an older
// database).
void drop_weight_totals_triggers(db::Connection& c);

// A kept row that did not agree with the rows: its key, and the kept and the rows' figures
// (zero where there was no such row).
struct WeightDifference {
    qint64 fid = 0, it_id = 0;
    QString date;   // a month's row: its first day
    int src = 0, cls = 0;
    Weight kept, rows;
    qint64 kept_count = 0, rows_count = 0;
    bool month = false;   // a row of the months' table
};
// The maintenance: compares the kept weights of one firm (every firm when `fid` is 0), by day
// and by month, with the rows summed afresh and puts right any that differ, in one
// transaction. Returns what differed, the days' rows first: nothing when they were true.
std::vector<WeightDifference> rebuild_weight_totals(db::Connection& c, qint64 fid = 0);

// The statements that create the table and its triggers (the schema's digest reads them).
QStringList weight_totals_ddl(db::Backend b);

// A column's value `x` (NULL as 0) in ten-thousandths, rounded once, as an SQL expression
// that calls no function on SQLite.
QString ten_thousandths_of(db::Backend b, const QString& x);

}
