#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Lots are daily_entry_master rows (key lot_code, given by the database); their
// weighed bags are ind_wt_master rows. The name lists are of the books' firm and the item
// given.

// Agents with lots of the day and item, by name: those whose lots have no purchase bill
// number yet, or those whose lots carry one.
QStringList lot_agent_names(const Books& b, const QDate& date, qint64 item_id, bool with_purchase_bill);
// The same names for every item of the day, by item (an item without such lots has none),
// read with a step's other reads.
void read_lot_agent_names_of_day_with(ReadsTogether& reads, const QDate& date, qint64 fid, bool with_purchase_bill,
                                      std::map<qint64, QStringList>& by_item);
// Buying parties with bags marked for them (for_buy = 1) in lots of the day and item not
// yet in a PCA bill, by name.
QStringList weighed_party_names_not_billed(const Books& b, const QDate& date, qint64 item_id);

// last_lot_code: the largest lot_code of every firm; none on an empty table (the caller
// keeps the code it had). It is only "the largest code": the code of a lot just added is
// the key returned by insert_lot.
std::optional<qint64> max_lot_code(const Books& b);

// Adds one daily_entry_master row from column/value pairs and returns the lot_code the
// database gave it (last_lot_code). Run it inside the save's transaction when the lot is
// one of several rows written together.
qint64 insert_lot(const Books& b, const std::vector<std::pair<QString, db::Param>>& values);

// lot_head_id: the agent of a lot; none when no lot has the code (the caller keeps the
// agent it had).
std::optional<qint64> head_id_of_lot(const Books& b, qint64 lot_code);
// The agent of a lot (head_id_of_lot) and its name (lot_head_name, as load_head_details
// finds it); what `before` holds stays where the lot or the firm's account is not found.
struct LotHead {
    qint64 lot_head_id = 0;
    QString lot_head_name;
};
LotHead load_head_details_of_lot(const Books& b, qint64 lot_code, LotHead before = {});

// True when the agent already has that lot number on the date (any firm). The lot
// `except_lot_code` (a lot the caller is completing) does not count.
bool lot_number_taken(const Books& b, qint64 lot_number, qint64 agent_id, const QDate& date, qint64 except_lot_code = 0);

// Whether the lot belongs to the agent (lot codes are unique over all firms).
bool lot_code_belongs_to_party(const Books& b, qint64 lot_code, qint64 hd_id);
