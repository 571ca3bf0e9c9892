#pragma once
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// A run of dates a query sums over: from `from` (when given; otherwise from the very
// first row) up to, not including, `before`.
struct DateSpan {
    std::optional<QDate> from;
    QDate before;
};

// The condition of a span on a date column named by code (" AND col >= ? AND col < ?"),
// its values added to `params`.
QString span_condition(const char* column, const DateSpan& span, db::Params& params);

// Sums of everything dated before a date, for dates asked in ascending order, as the
// stock ledger asks day after day: each answer reads only the dates not yet taken in, so
// a year of days costs about one sum over the year. Rows written on or after the last
// date asked for are seen by the next answer; rows of earlier dates are taken as read.
// Asking for an earlier date starts again from the first row. `Sums` adds with +=.
template <class Sums>
class RunningSums {
public:
    using Reader = std::function<Sums(const DateSpan&)>;
    explicit RunningSums(Reader read) : read_(std::move(read)) {}

    const Sums& before(const QDate& end)
    {
        if (next_ && end < *next_) {
            next_.reset();
            taken_ = Sums();
        }
        if (!next_ || end > *next_) {
            taken_ += read_(DateSpan{next_, end});
            next_ = end;
        }
        return taken_;
    }
    const Sums& upto(const QDate& date) { return before(date.addDays(1)); }

private:
    Reader read_;
    std::optional<QDate> next_;   // every date before this one is in taken_
    Sums taken_{};
};
