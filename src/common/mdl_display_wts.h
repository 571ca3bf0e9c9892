#pragma once
#include <QDate>
#include <QtGlobal>

class Grid;
class QWidget;

// The bag-weight lists of a lot, as the purchase entry, the add-bags form, purchase
// bill checking and the agent day bills show them in their weight panels.

// The kinds of bag a lot is weighed in, each weight in a column of its own on the bag
// row (ind_wt_master) and each count on the lot row.
enum class BagKind { andgi, gunny, bodh, plastic };
const char* bag_weight_column(BagKind kind);  // awt, ind_wt, bdwt, plwt

// The lot's gunny-bag weights of `date`: the ind_wt_master rows of the lot code, the
// date, the current firm and the item found last (found_item_id) that carry a gunny
// weight, one row each in the order they were stored. The grid is cleared to 4 columns
// and its heading row ("S.No", "Weight"; columns 2 and 3 hidden), then gets per bag:
// its running number, the weight as "00.00", the bag row's sr_no and the lot code.
// `fid` and `frame` are the caller's (the firm is always the current one; the frame is
// not touched). A database error reaches the caller; the rows filled before it stay.
//
// The other kinds list the same way from their own weight column, with the weight as
// "00.0": the andgi grid keeps 4 columns (column 3 empty) and lists the bags of the
// first two items whatever the found item (only they are weighed in andgis); the bodh
// and plastic-bag grids have 3 columns.
void fill_bag_weights_grid(qint64 lot_code, const QDate& date, qint64 fid, QWidget* frame, Grid* grid,
                           BagKind kind = BagKind::gunny);
