#pragma once
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_head_lookups.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The journal lookups a form shows in its boxes: the last voucher in a label, the
// account names in a list, an agent's lot code checked in its box.

// Puts last_voucher_summary() into the label (none: the label is left as it is).
void show_last_voucher(QLabel* label);

// Fills the box with head_names(fid) in Verdana 9; a firm without accounts leaves
// the box as it was.
void fill_head_names(QComboBox* box, qint64 fid);
void fill_head_names(QListWidget* box, qint64 fid);
// The same with the names as head_names read them.
void fill_head_names(QComboBox* box, const QStringList& names);

// Whether the lot belongs to the agent (lot_code_belongs_to_party); when not, "Sorry,Check
// For Correct Lot Code", the box's text selected and focused.
bool check_lot_code_of_party(qint64 lot_code, qint64 hd_id, QLineEdit* lot_code_box);
