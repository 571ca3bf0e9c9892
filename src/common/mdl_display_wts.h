#pragma once
#include <QDate>
#include <QtGlobal>

class Grid;
class QWidget;

// The bag-weight lists of a lot, as the purchase entry, the add-bags form, purchase
// bill checking and the agent day bills show them in their weight panels.

// The lot's gunny-bag weights of `date`: the ind_wt_master rows of the lot code, the
// date, the current firm and the item found last (found_item_id) that carry a gunny
// weight, one row each in the order they were stored. The grid is cleared to 4 columns
// and its heading row ("S.No", "Weight"; columns 2 and 3 hidden), then gets per bag:
// its running number, the weight as "00.00", the bag row's sr_no and the lot code.
// `fid` and `frame` are the caller's (the firm is always the current one; the frame is
// not touched). A database error reaches the caller; the rows filled before it stay.
void fill_bag_weights_grid(qint64 lot_code, const QDate& date, qint64 fid, QWidget* frame, Grid* grid);
