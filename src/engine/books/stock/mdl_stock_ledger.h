#pragma once
// This folder holds the stock: the stock ledger and its computation and print, shortage,
// production and the purchase average rate.

#include "engine/books/stock/mdl_running_sums.h"
#include "engine/common/books.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <vector>
#include <optional>

namespace kept_weights {
struct Sum;
using Sums = std::vector<Sum>;
}

// How much of one item the books' firm holds, in kilograms. Stock is never stored:
// every answer is derived afresh from the item's opening-stock row (of the day before the
// books' year), the weighed bags of posted lots, the sale and sales-return lines, the
// production movements (matched by the item's name) and the declared shortages. Every sum
// is read exactly (Weight) and the terms are put together exactly; the double figures
// below are those exact weights, handed to boxes.
//
// The two totals (opening before a date, closing up to a date) are the same terms with
// the same signs:
//   opening row + purchases - sales + production received - production sent
//   + sales returns - shortage.
// The day figures follow rules of their own, which the stock ledger shows: a bag is
// joined to its lot by date and lot code only; a lot of empty type counts in neither
// own purchases nor transfers; a credit-note bag (is_sr) is no own purchase of the day;
// a return counts on its date whatever its kind, while the totals leave out returns of
// kind 3 or of no kind; a stock transfer (kind 8) is a sale in the totals and shows on
// its date only as a transfer sent; kind 3 or no kind counts nowhere.

// Purchases, production and returns that came in on a date.
struct StockIn {
    double own_purchase = 0;    // posted lots whose type is not 6 (day_own_purchase_qty)
    double transfer_in = 0;     // posted lots of type 6, stock transfers received
    double production_in = 0;   // day_production_in_qty
    double sales_return = 0;    // day_sales_return_qty
};

// What went out on a date.
struct StockOut {
    double sales = 0;           // kinds other than 3 and 8 (day_sales_qty)
    double transfer_out = 0;    // kind 8, stock transfers sent
    double production_out = 0;  // production sent on the date
};

// The day figures of every day from `from` to `to` (both taken), as the two above give
// them, in a few reads; a day missing from the answer has none. The kept weights read, by
// day, are left in `kept` when given, and the walk given is handed the days' terms
// (StockWalk::take_days).
struct StockDay {
    StockIn in;
    StockOut out;
};
class StockWalk;
std::map<QDate, StockDay> stock_days_of_period(db::Connection& c, qint64 fid, qint64 item_id, const QDate& from,
                                               const QDate& to, std::map<QDate, kept_weights::Sums>* kept = nullptr,
                                               StockWalk* walk = nullptr);

// The stock before a date, and what it took in.
struct OpeningStock {
    double opening_qty = 0;         // the stock before the date
    double production_out_qty = 0;  // the production sent before the date
    QString found_item_name;        // the item's name as its row holds it; empty when none
};
// The stock up to and including a date, and what it took in.
struct ClosingStock {
    double closing_qty = 0;             // the stock up to the date
    double production_out_qty = 0;      // the production sent up to the date
    double production_in_upto_qty = 0;  // the production received up to the date
    QString found_item_name;            // as above
};

OpeningStock opening_stock_before(const Books& b, qint64 item_id, const QDate& date);
// What came in on the date, and what went out.
StockIn stock_in_on_date(const Books& b, qint64 item_id, const QDate& date);
StockOut stock_out_on_date(const Books& b, qint64 item_id, const QDate& date);
ClosingStock closing_stock_upto(const Books& b, qint64 item_id, const QDate& date);
// The closing stock as a weight.
Weight closing_stock_weight_upto(const Books& b, qint64 item_id, const QDate& date);
// The same weight read without waiting for the server (db::Connection::read_later), for a
// figure that is only shown: `done` has it once the answer came (on SQLite before this
// returns), or the failure.
void closing_stock_upto_later(const Books& b, qint64 item_id, const QDate& date,
                              std::function<void(std::optional<Weight>, std::optional<db::Error>)> done);

// The openings and closings of one item over dates taken in ascending order, as the
// stock ledger asks for them day after day: each answer equals what opening_stock_before /
// closing_stock_upto give, but only the rows of the dates not yet taken in are read (see
// RunningSums), so a year of days costs about as much as one total. A day's shortage
// written after its opening is in its closing. The walk keeps the books it was made with.
class StockWalk {
public:
    StockWalk(const Books& b, qint64 item_id);
    // Its reader reads the opening row with the first terms: a walk stays where it was made.
    StockWalk(const StockWalk&) = delete;
    StockWalk& operator=(const StockWalk&) = delete;
    Weight opening_weight_before(const QDate& date);
    Weight closing_weight_upto(const QDate& date);
    OpeningStock opening_before(const QDate& date);
    ClosingStock closing_upto(const QDate& date);

    // The terms of the totals over a run of dates.
    struct Terms {
        Weight purchases;
        Weight sales;
        Weight sales_returns;
        Weight production_in;
        Weight production_out;
        Weight shortage;
        Terms& operator+=(const Terms& o);
        Weight stock(Weight opening_row) const;
    };

    // The terms of each day from `from` to `to` (a day missing has none), read at once by
    // the caller: a run of dates within them is summed from these, not read. A day's
    // shortage written before the day is taken in is told by shortage_written.
    void take_days(const QDate& from, const QDate& to, std::map<QDate, Terms> days);
    void shortage_written(const QDate& day, Weight shortage);

private:
    Weight opening_row();
    Terms read(const DateSpan& span);

    Books books_;
    qint64 item_id_;
    QString item_name_;   // as the last read found it
    std::optional<Weight> opening_row_;
    RunningSums<Terms> terms_;
    QDate days_from_, days_to_;
    std::map<QDate, Terms> days_;
};
