#include "engine/common/mdl_display_wts.h"
#include "engine/platform/db.h"

const char* bag_weight_column(BagKind kind)
{
    switch (kind) {
    case BagKind::andgi: return "awt";
    case BagKind::gunny: return "ind_wt";
    case BagKind::bodh: return "bdwt";
    case BagKind::plastic: return "plwt";
    }
    return "ind_wt";
}

std::vector<BagWeight> bag_weights(const Books& b, qint64 found_item_id, qint64 lot_code, const QDate& date, BagKind kind)
{
    const QString column = bag_weight_column(kind);
    const QString item = kind == BagKind::andgi ? "it_id <= 2" : "it_id = ?";
    db::Params p{lot_code, date, b.fid};
    if (kind != BagKind::andgi) p.push_back(found_item_id);
    const db::Rows rows = b.db.query("SELECT sr_no, " + column + " AS w, lot_code FROM ind_wt_master"
                                     " WHERE lot_code = ? AND tranct_date = ? AND fid = ? AND " + item + " AND " +
                                         column + " IS NOT NULL ORDER BY sr_no",
                                     p);
    std::vector<BagWeight> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) out.push_back({r.i64("sr_no"), r.dbl("w"), r.i64("lot_code")});
    return out;
}
