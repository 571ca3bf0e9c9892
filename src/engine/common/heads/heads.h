#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The accounts (head_master): the reads and writes that touch no other table. Each takes
// the connection and the firm as its callers hold them and gives its answer as its result;
// a write gives the statement's count of changed rows, waited for only when read.
namespace heads {

// Whether the firm holds the account `hd_id`.
bool exists(const db::Connection& c, qint64 fid, qint64 hd_id);
// The same question as a read for a batch (a row: it does).
std::pair<QString, db::Params> exists_read(qint64 fid, qint64 hd_id);
// Whether the firm holds the account `hd_id`, asked by its key (the journal's check).
bool key_of_firm(const db::Connection& c, qint64 fid, qint64 hd_id);
// Those of `ids` the firm holds.
std::vector<qint64> ids_of_firm(const db::Connection& c, qint64 fid, const std::vector<qint64>& ids);

// The account's name; none when the firm holds no such account.
std::optional<QString> name_of(const db::Connection& c, qint64 fid, qint64 hd_id);
// The account's hd_nm and pls as stored (either may be NULL); none when the firm holds no such account.
std::optional<db::Row> name_and_place(const db::Connection& c, qint64 fid, qint64 hd_id);
// Every column of the account `hd_id`, whichever firm holds it.
std::optional<db::Row> row_by_id(const db::Connection& c, qint64 hd_id);

// The parties (groups 21 and 22) with their hd_id, hd_nm, pls, add1 and add2.
db::Rows parties_with_address(const db::Connection& c, qint64 fid);
db::Changed set_name_and_address(db::Connection& c, qint64 fid, qint64 hd_id, const QString& name,
                                 const QString& place, const QString& add1, const QString& add2);

// A party's state, GSTN and dealer type as the GST bills correct them.
db::Changed set_state(db::Connection& c, qint64 fid, qint64 hd_id, const QString& state);
db::Changed set_gstn(db::Connection& c, qint64 fid, qint64 hd_id, const QString& gstn);
db::Changed set_dealer_type(db::Connection& c, qint64 fid, qint64 hd_id, int dealer_type);
db::Changed clear_dealer_type(db::Connection& c, qint64 fid, qint64 hd_id);
// An opening balance of zero for the account `hd_id` when it has none.
db::Changed open_at_zero_unless_opened(db::Connection& c, qint64 hd_id);

// The agent's TDS start cleared and the agent marked for the cancellation of its TDS rows.
db::Changed clear_tds_start(db::Connection& c, qint64 fid, qint64 hd_id);
// Every agent's mark for cancellation cleared.
db::Changed clear_cancel_marks(db::Connection& c);

}
