#pragma once
#include "engine/books/stock/mdl_running_sums.h"
#include "engine/platform/schema_weight_totals.h"
#include "engine/platform/weight.h"
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Reads of the kept weights (schema::kWeightTotals): a span of an item (or of every item of
// a firm) in a few rows, summed by source and kind; each reader then adds up the kinds its
// figure takes, as it would have picked the rows.
namespace kept_weights {

struct Sum {
    qint64 it_id = 0;
    schema::WeightSource src = schema::WeightSource::bags;
    int cls = 0;
    Weight kg;
    qint64 weighed = 0;   // rows with a weight
};
using Sums = std::vector<Sum>;

// The read of the sums of a firm's rows whose dates meet `condition` (" AND dt ...", its
// values in `params`), of one item or of all.
std::pair<QString, db::Params> read(qint64 fid, std::optional<qint64> it_id, const QString& condition,
                                    const db::Params& params);
// Dated within the span (as span_condition compares): a span with whole months in it (every
// row before a date among them) reads those from the months' kept rows; on the day itself.
std::pair<QString, db::Params> read_span(qint64 fid, std::optional<qint64> it_id, const DateSpan& span);
std::pair<QString, db::Params> read_day(qint64 fid, qint64 it_id, const QDate& day);
Sums sums_of(const db::Rows& rows);
// The sums of one item's rows of each day from `from` to `to` (both taken), in one read.
std::map<QDate, Sums> by_day(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to);
// The read of the same sums by day of the days `days` alone, and the days its rows give.
std::pair<QString, db::Params> days_read(qint64 fid, qint64 it_id, const std::vector<QDate>& days);
std::map<QDate, Sums> by_day_of(const db::Rows& rows);
// Whether two reads' sums of a day are the same, whatever their order.
bool same(const Sums& a, const Sums& b);

// The weight of the sums of one source (and item, when given) whose kind `takes`, and
// whether any of their rows had a weight (a SUM over none of them is NULL).
struct Total {
    Weight kg;
    bool any = false;
    std::optional<Weight> or_none() const { return any ? std::optional(kg) : std::nullopt; }
};
Total total(const Sums& s, schema::WeightSource src, const std::function<bool(int)>& takes,
            std::optional<qint64> it_id = std::nullopt);

// The kinds of bag each reader takes.
namespace bags {
// Bought for the firm (for_buy 0), or for a party (for_buy 1).
inline bool own(int cls) { return (cls & schema::bag_kind::for_party) == 0; }
inline bool has(int cls, int bits) { return (cls & bits) == bits; }
}

}
