#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <optional>
#include <vector>

// Purchases of one item by rate band without widgets: the bags and weight bought in a band,
// the quality mark stamped on the band's lots, and the print's scratch rows.
namespace purchase_info {

struct BandSums {
    qint64 bags = 0;
    Weight weight_kg;  // whole quintals × 100 plus the kilograms
};
// The item's lots of the firm dated from..to with a rate from..to (all ends included), in
// one read; nullopt when no lot is in the band.
std::optional<BandSums> band_sums(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to,
                                  Money rate_from, Money rate_to);
// Marks the item's lots of the band with `mark` (trimmed); an unknown item (id 0) marks
// nothing. Returns the lots marked.
qint64 stamp_band(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to, Money rate_from,
                  Money rate_to, const QString& mark);
// The "Rate from" of the next band: one rupee above the band's "Rate To".
Money next_rate_from(Money rate_to);

struct Band {
    Money rate_from, rate_to;
    qint64 bags = 0;
    Weight weight_kg;
};
// tmp_print holds the bands of the print (emptied first, written at once).
void write_print_bands(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                       const std::vector<Band>& bands);

}
