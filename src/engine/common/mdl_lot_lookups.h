#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

// Lots are daily_entry_master rows (key lot_code, given by the database); their
// weighed bags are ind_wt_master rows. The name lists take the firm and item from their
// arguments (callers pass fid_arg and found_item_id).

// Agents with lots of the day and item, by name: those whose lots have no purchase bill
// number yet, or those whose lots carry one.
QStringList lot_agent_names(const QDate& date, qint64 fid, qint64 item_id, bool with_purchase_bill);
// The same names for every item of the day, by item (an item without such lots has none),
// read with a step's other reads.
void read_lot_agent_names_of_day_with(ReadsTogether& reads, const QDate& date, qint64 fid, bool with_purchase_bill,
                                      std::map<qint64, QStringList>& by_item);
// Buying parties with bags marked for them (for_buy = 1) in lots of the day and item not
// yet in a PCA bill, by name.
QStringList weighed_party_names_not_billed(const QDate& date, qint64 fid, qint64 item_id);

// The largest lot_code of every firm, into g().last_lot_code (kept on an empty table).
// It is only "the largest code": the code of a lot just added is the key returned by
// insert_lot.
qint64 max_lot_code();

// Adds one daily_entry_master row from column/value pairs and returns the lot_code the
// database gave it; g().last_lot_code is set to it. Run it inside the save's
// transaction when the lot is one of several rows written together.
qint64 insert_lot(const std::vector<std::pair<QString, db::Param>>& values);

// The agent of a lot into g().lot_head_id (kept when no lot has the code).
qint64 head_id_of_lot(qint64 lot_code);
// head_id_of_lot, then the agent's details (load_head_details) and g().lot_head_name.
void load_head_details_of_lot(qint64 lot_code);

// True when the agent already has that lot number on the date (any firm). The lot
// `except_lot_code` (a lot the caller is completing) does not count.
bool lot_number_taken(qint64 lot_number, qint64 agent_id, const QDate& date, qint64 except_lot_code = 0);
