#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Items are shared by all firms. Each lookup answers through the named values of
// g() (found_item_id, found_item_name, ...), which the caller reads right after the
// call; the return value repeats the main result for callers that prefer it.

// The item_master row of the item of that name (the lowest it_id when several), or
// nullopt. Names are stored trimmed, so the name is trimmed here, the one place every
// lookup by name goes through, and compared without regard to letter case: " Jeera "
// typed in a box is the item "Jeera".
std::optional<db::Row> item_row_by_name(const db::Connection& c, const QString& name);

// found_item_id = it_id of the item with that name, 0 when none; found_item_uom = its
// uom when that is not null (otherwise it keeps the previous item's unit).
qint64 item_id_by_name(const QString& name);
// The same from the kept item list (a name it lacks is asked of the database): for a name
// the screen has just listed from the database.
qint64 listed_item_id_by_name(const QString& name);

// The item's wt/pca/qlty/lot flags, found_item_id and item_andgi_flag (1 when a
// rate_master row of the item carries andgi hamali rates). Returns false when no item
// has the name: the four flags and item_andgi_flag are then 0 and found_item_id keeps
// the item of the previous lookup.
bool load_item_flags_by_name(const QString& name);
// The same read with a step's other reads (one wait for all); `found`, when given, tells
// whether an item has the name once they are run.
void read_item_flags_by_name_with(ReadsTogether& reads, const QString& name, bool* found = nullptr);

// found_item_name, found_item_hsn, found_item_unit of the item, empty texts when no
// item has the id (or the column is null).
void item_details_by_id(qint64 item_id);

qint64 item_group_id_by_name(const QString& group_name);   // found_item_group_id, 0 when none
qint64 item_group_of_item(qint64 item_id);                 // item_group_id_of_item, 0 when none
// found_item_group_name, empty when none. A database error is shown here, not raised.
QString item_group_name_by_id(qint64 group_id);
QString item_tax_rate(qint64 item_id);                     // item_tax_rate_text, empty when none
// item_main_code and item_sub_code: the leading number of m_code and s_code (0 when
// null). Both keep their values when no item has the id.
void item_codes_by_id(qint64 item_id);

// The VAT e-return codes of a description; empty text / 0 when no row has it.
QString trantype_code_by_desc(const QString& description);
int purpose_code_by_desc(const QString& description);

// The item names the list boxes show, one per item: by name; by id (also raising
// g().longest_item_name_length to the longest name listed, never lowering it); those with
// an HSN code whose name begins with `prefix`, by name; the item groups, by id. The items
// come from the cached list (master_lists), revalidated once after `since` (a screen's
// lists_since: the moment its lists began).
QStringList item_names_by_name(quint64 since);
QStringList item_names_by_id(quint64 since);
QStringList hsn_item_names_like(const QString& prefix, quint64 since);
QStringList item_group_names();

// The current firm's items that have lots on `date` (each item once, by item id): all of
// them, or those of lots not billed, with an agent's bill, without a purchase bill.
enum class LotItems { all, not_billed, with_agent_bill, without_purchase_bill };
QStringList lot_item_names(const QDate& date, LotItems which);
// The same items with their ids, read with a step's other reads.
void read_lot_items_with(ReadsTogether& reads, const QDate& date, LotItems which,
                         std::vector<std::pair<qint64, QString>>& items);

// A lookup's failure as the fillers that report their own show it: a failure of the
// database itself in the "Error" box, any other in a plain box ("Error 0 (...) at line 0").
void show_trapped_lookup_error(const db::Error& e);
