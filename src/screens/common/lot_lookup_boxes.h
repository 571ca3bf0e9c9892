#pragma once
#include "engine/common/mdl_lot_lookups.h"

class QLineEdit;
class QWidget;

// The lots' name lists in the forms' boxes, and a repeated lot number refused at its box.

// Agents with lots of the day and item that have no purchase bill number yet, by
// name. The box is emptied first; names are added only to a combo box. True when
// names were added.
bool fill_lot_parties_without_purchase_bill(const QDate& date, qint64 fid, QWidget* box, qint64 item_id);
// Agents whose lots of the day and item carry a purchase bill number; the box (combo
// or list) is emptied first.
bool fill_lot_parties_with_purchase_bill(const QDate& date, qint64 fid, QWidget* box, qint64 item_id);
// Either list as read ahead (read_lot_agent_names_of_day_with) into the box (combo or
// list), which is emptied first. True when names were added.
bool fill_lot_parties_read(QWidget* box, const QStringList& names);
// Buying parties with bags marked for them (for_buy = 1) in lots of the day and item
// not yet in a PCA bill. A combo box only; with no party the box keeps its contents.
bool fill_weighed_parties_not_billed(const QDate& date, qint64 fid, QWidget* box, qint64 item_id);

// True when the agent already has that lot number on the date (any firm): the form is
// tinted while "Sorry, Lot Numbers Can not be repeated" shows, and the focus goes back
// to `box`. The lot `except_lot_code` (a lot the caller is completing) does not count.
bool lot_number_is_repeated(qint64 lot_number, qint64 agent_id, const QDate& date, QLineEdit* box, QWidget* form,
                            qint64 except_lot_code = 0);
