/*
 * Maps a kind of bag to its weight column and reads a lot's bags of that kind through
 * lots::bags_of_kind, keeping the order of the rows returned.
 */
#include "engine/common/mdl_display_wts.h"
#include "engine/common/lots/lots.h"
#include "engine/platform/db.h"

const char* bag_weight_column(BagKind kind)
{
    switch (kind) {
    case BagKind::andgi: return "awt";
    case BagKind::gunny: return "ind_wt";
    case BagKind::bodh: return "bdwt";
    case BagKind::plastic: return "plwt";
    }
    // Reached just for a value outside the enumerators.
    return "ind_wt";
}

std::vector<BagWeight> bag_weights(const Books& b, qint64 found_item_id, qint64 lot_code, const QDate& date, BagKind kind)
{
    // Andgi bags pass no item, so found_item_id is ignored for them.
    const db::Rows rows =
        lots::bags_of_kind(b.db, b.fid, lot_code, date, bag_weight_column(kind),
                           kind == BagKind::andgi ? std::nullopt : std::optional<qint64>(found_item_id));
    std::vector<BagWeight> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) out.push_back({r.i64("sr_no"), r.dbl("w"), r.i64("lot_code")});
    return out;
}
