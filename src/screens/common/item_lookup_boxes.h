#pragma once
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_reads_together.h"

class QComboBox;
class QListWidget;
class QWidget;

// The item lists of the forms' boxes, filled from the item lookups.

// List fillers: each empties its box and adds one name per row.
void fill_item_list(QComboBox* box);
// The check of the item list a box of a screen fills, added to the screen's reads (one wait
// for all): the fillers then take the list without a wait of their own.
void check_item_list_with(ReadsTogether& reads, QWidget* box);
// Also raises app_state().longest_item_name_length to the longest name listed (never lowers it).
void fill_item_list_by_id(QListWidget* box);
// Type-ahead list of the items with an HSN code whose name begins with `prefix`;
// hidden while filling, shown again only when something was found.
void fill_hsn_items_like(QListWidget* box, const QString& prefix);
void fill_item_group_list(QComboBox* box);

// The current firm's items that have lots on `date` (each item once, by item id).
// All but fill_lot_items_not_billed show a database error themselves.
void fill_lot_items_of_date(QComboBox* box, const QDate& date);
void fill_lot_items_not_billed(QComboBox* box, const QDate& date);
void fill_lot_items_with_agent_bill(QComboBox* box, const QDate& date);
void fill_lot_items_without_purchase_bill(QComboBox* box, const QDate& date);

// A lookup's failure as the fillers that report their own show it: a failure of the
// database itself in the "Error" box, any other in a plain box ("Error 0 (...) at line 0":
// the database layer keeps no error numbers or line numbers, so both read 0). The forms
// that call these fillers expect no error from them.
void show_trapped_lookup_error(const db::Error& e);
