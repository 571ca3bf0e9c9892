#pragma once
#include "engine/common/mdl_display_wts.h"
#include <QString>

class Grid;
class QWidget;

// A lot's bag weights in the weight panel's grid.

// The lot's gunny-bag weights of `date` and of the calling form's item `found_item_id`
// (bag_weights), one row each. The grid is cleared to 4 columns and its heading row
// ("S.No", "Weight"; columns 2 and 3 hidden), then gets per bag: its running number, the
// weight as "00.00", the bag row's sr_no and the lot code.
// `fid` and `frame` are the caller's (the firm is always the current one; the frame is
// not touched). A database error reaches the caller; the rows filled before it stay.
//
// The other kinds list the same way from their own weight column, with the weight as
// "00.0": the andgi grid keeps 4 columns (column 3 empty); the bodh and plastic-bag grids
// have 3 columns.
void fill_bag_weights_grid(qint64 found_item_id, qint64 lot_code, const QDate& date, qint64 fid, QWidget* frame,
                           Grid* grid, BagKind kind = BagKind::gunny);

// Asks for a new weight of a bag of the weight panel ("Enter Weight", the bag's weight as
// the grid shows it the default): the weight to one place as the grid shows it, or empty
// when the answer is empty or 0, or not a weight (told "Sorry, Enter Only Number.").
QString ask_bag_weight(const QString& shown);
