#pragma once
#include "engine/common/books.h"
#include <QDate>
#include <QtGlobal>
#include <vector>

// The bag-weight lists of a lot, as the purchase entry, the add-bags form, purchase
// bill checking and the agent day bills show them in their weight panels.

// The kinds of bag a lot is weighed in, each weight in a column of its own on the bag
// row (ind_wt_master) and each count on the lot row.
enum class BagKind { andgi, gunny, bodh, plastic };
const char* bag_weight_column(BagKind kind);  // awt, ind_wt, bdwt, plwt

// The bags of a lot weighed in one kind of bag on `date`: the ind_wt_master rows of the
// lot code, the date and the books' firm that carry a weight in the kind's column, in
// the order they were stored. Gunny, bodh and plastic bags are those of the item
// `found_item_id` (the item found last); andgis those of the first two items whatever
// the item (only they are weighed in andgis).
struct BagWeight {
    qint64 sr_no = 0;
    double weight = 0;
    qint64 lot_code = 0;
};
std::vector<BagWeight> bag_weights(const Books& b, qint64 found_item_id, qint64 lot_code, const QDate& date, BagKind kind);
