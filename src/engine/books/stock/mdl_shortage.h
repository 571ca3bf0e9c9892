#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <map>
#include <optional>
#include <utility>
#include <vector>

struct Books;

// The shortage of an item: the weight the firm's stock loses, declared per item and date
// in shortage_master (the percentage by the shortage declaration, the weight by the
// stock ledger). Both queries read the books' firm's rows only; a missing row, a NULL
// sum or a NULL percentage gives 0.

// shortage_total_qty: the item's shortage weight in kilograms over every date (also
// dates after the period a caller looks at).
double total_shortage(const Books& b, qint64 item_id);
// shortage_percent: the shortage percentage declared for the item on the date, held to
// four decimals.
Money shortage_percent_on(const Books& b, qint64 item_id, const QDate& date);
// The same percentage of every day from `from` to `to` (both taken) with a row, the
// day's rows and the weight each holds, in one read; they set nothing.
struct ShortageDay {
    Money percent;
    qint64 rows = 0;
    std::vector<std::optional<double>> weights;   // each row's s_wt as stored, in the read's order (none: NULL)
    bool operator==(const ShortageDay&) const = default;
};
std::map<QDate, ShortageDay> shortage_days_of_period(db::Connection& c, qint64 fid, qint64 item_id, const QDate& from,
                                                     const QDate& to);
// The read behind it, and the days its rows give.
std::pair<QString, db::Params> shortage_days_read(qint64 fid, qint64 item_id, const QDate& from, const QDate& to);
std::map<QDate, ShortageDay> shortage_days_of(const db::Rows& rows);
