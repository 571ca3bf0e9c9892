#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Items are shared by all firms. Each lookup returns its answer, named below as the forms
// know it.

// The item_master row of the item of that name (the lowest it_id when several), or
// nullopt. Names are stored trimmed, so the name is trimmed here, the one place every
// lookup by name goes through, and compared without regard to letter case: " Jeera "
// typed in a box is the item "Jeera".
std::optional<db::Row> item_row_by_name(const db::Connection& c, const QString& name);

// found_item_id: it_id of the item with that name, 0 when none. found_item_uom, when asked
// for, is given the item's uom when that is not null (otherwise it keeps what it held: the
// previous item's unit).
qint64 item_id_by_name(const Books& b, const QString& name, QString* found_item_uom = nullptr);
// The same from the kept item list (a name it lacks is asked of the database): for a name
// the screen has just listed from the database.
qint64 listed_item_id_by_name(const Books& b, const QString& name, QString* found_item_uom = nullptr);

// The item's wt/pca/qlty/lot flags (0 for a null) with its id, and item_andgi_flag (1 when
// a rate_master row of the item carries andgi hamali rates).
struct ItemFlags {
    qint64 found_item_id = 0;
    int item_wt_flag = 0;
    int item_pca_flag = 0;
    int item_qlty_flag = 0;
    int item_lot_flag = 0;
    int item_andgi_flag = 0;
};
// None when no item has the name (the flags are then all 0).
std::optional<ItemFlags> load_item_flags_by_name(const Books& b, const QString& name);
// The same read with a step's other reads (one wait for all): `flags` is set once they are
// run.
void read_item_flags_by_name_with(ReadsTogether& reads, const QString& name, std::optional<ItemFlags>& flags);

// found_item_name, found_item_hsn, found_item_unit of the item, empty texts when no
// item has the id (or the column is null).
struct ItemDetails {
    QString found_item_name;
    QString found_item_hsn;
    QString found_item_unit;
};
ItemDetails item_details_by_id(const Books& b, qint64 item_id);

qint64 item_group_id_by_name(const Books& b, const QString& group_name);   // found_item_group_id, 0 when none
qint64 item_group_of_item(const Books& b, qint64 item_id);                 // item_group_id_of_item, 0 when none
// found_item_group_name, empty when none.
QString item_group_name_by_id(const Books& b, qint64 group_id);
QString item_tax_rate(const Books& b, qint64 item_id);                     // item_tax_rate_text, empty when none
// item_main_code and item_sub_code: the leading number of m_code and s_code (0 when
// null); none when no item has the id (the caller keeps the codes it had).
struct ItemCodes {
    int item_main_code = 0;
    int item_sub_code = 0;
};
std::optional<ItemCodes> item_codes_by_id(const Books& b, qint64 item_id);

// The VAT e-return codes of a description; empty text / 0 when no row has it.
QString trantype_code_by_desc(const Books& b, const QString& description);
int purpose_code_by_desc(const Books& b, const QString& description);

// The item names the list boxes show, one per item: by name; by id; those with an HSN code
// whose name begins with `prefix`, by name; the item groups, by id. The items come from the
// cached list (master_lists), revalidated once after `since` (a screen's lists_since: the
// moment its lists began).
QStringList item_names_by_name(const Books& b, quint64 since);
QStringList item_names_by_id(const Books& b, quint64 since);
QStringList hsn_item_names_like(const Books& b, const QString& prefix, quint64 since);
QStringList item_group_names(const Books& b);

// The firm's items that have lots on `date` (each item once, by item id): all of
// them, or those of lots not billed, with an agent's bill, without a purchase bill.
enum class LotItems { all, not_billed, with_agent_bill, without_purchase_bill };
QStringList lot_item_names(const Books& b, const QDate& date, LotItems which);
// The same items with their ids, read with a step's other reads.
void read_lot_items_with(const Books& b, ReadsTogether& reads, const QDate& date, LotItems which,
                         std::vector<std::pair<qint64, QString>>& items);
