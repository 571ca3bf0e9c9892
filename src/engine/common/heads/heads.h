#pragma once
#include "engine/platform/db.h"
#include <functional>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The accounts (head_master, and the groups they are in): the reads and writes that touch no
// other table. Each takes the connection and the firm as its callers hold them and gives its
// answer as its result; a write gives the statement's count of changed rows, waited for only
// when read. A read a batch sends with others (`..._read`) is given as its text and values.
// The older lookups by name, place and TIN stay in mdl_account_lookups.h and mdl_head_lookups.h.
namespace heads {

// What the accounts' writers send: a statement that writes head_master and no other table,
// said so (the connection then takes the table as given rather than reading it from the text).
inline db::Sql sql(QString text) { return db::writes({"head_master"}, std::move(text)); }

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

// Adds the account of those columns; gives its hd_id.
qint64 add(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& columns);

// The account's name, whichever firm holds it ("" when it is NULL); none when there is no such account.
std::optional<QString> name_in_any_firm(const db::Connection& c, qint64 hd_id);
// The firm's accounts' names by id.
QHash<qint64, QString> names_by_id(const db::Connection& c, qint64 fid);
// The firm's distinct account names in order, as a read for a batch.
std::pair<QString, db::Params> names_read(qint64 fid);
// The firm's accounts (hd_id, hd_nm), the latest first.
db::Rows ids_and_names_latest_first(const db::Connection& c, qint64 fid);
// The first account of that name: with no place when `place` is none (NULL or blank for
// the one, NULL only for the other), else of that place.
std::optional<qint64> first_named_without_place(const db::Connection& c, qint64 fid, const QString& name);
std::optional<qint64> first_named_blank_place(const db::Connection& c, qint64 fid, const QString& name);
std::optional<qint64> first_named_at(const db::Connection& c, qint64 fid, const QString& name, const QString& place);
// The first account of that name, whichever its place (LIMIT 1).
std::optional<qint64> first_named(const db::Connection& c, qint64 fid, const QString& name);
// The first account of that name with its group; none when the firm has none of that name.
struct IdAndGroup {
    qint64 hd_id = 0;
    qint64 gr_id = 0;
};
std::optional<IdAndGroup> first_named_with_group(const db::Connection& c, qint64 fid, const QString& name);
// Whether another account than `hd_id` of the firm bears that name.
bool name_taken_by_other(const db::Connection& c, qint64 fid, const QString& name, qint64 hd_id);
db::Changed rename(db::Connection& c, qint64 hd_id, const QString& name);

// The account's group, and its group and sub-group with the user who set them.
db::Changed set_group(db::Connection& c, qint64 fid, qint64 hd_id, qint64 gr_id);
db::Changed set_group_and_sub_group(db::Connection& c, qint64 fid, qint64 hd_id, qint64 gr_id, qint64 sub_gr_id,
                                    qint64 edit_id);
// The group of the firm's accounts of type `tp`; only those without a group unless `regroup`.
db::Changed set_group_of_type(db::Connection& c, qint64 fid, int tp, qint64 gr_id, bool regroup);
// A flag column (is_pl, is_trading_Acc, ...) set on the account `hd_id`.
db::Changed set_flag(db::Connection& c, const QString& column, qint64 hd_id);
// A flag column set on the firm's accounts of those groups (a list of numbers) or among
// `hd_ids`, where it is not set yet.
db::Changed set_flag_in_groups_or_among(db::Connection& c, qint64 fid, const QString& column, const QString& groups,
                                        const std::vector<qint64>& hd_ids);

// The places of the creditors who have a TIN, and the banks (groups below 4), as reads for a batch.
std::pair<QString, db::Params> creditor_places_read(qint64 fid);
std::pair<QString, db::Params> banks_read(qint64 fid);
// The payment list's marks (pmt).
db::Changed unlist_farmers(db::Connection& c, qint64 fid);
db::Changed list_parties(db::Connection& c, qint64 fid);
db::Changed unlist(db::Connection& c, qint64 fid, qint64 hd_id);
// The ledger's page number of the account.
db::Changed set_page_no(db::Connection& c, qint64 fid, qint64 hd_id, qint64 page_no);
// The trading expense accounts (is_expense_account) and their marks.
std::vector<qint64> expense_account_ids(const db::Connection& c, qint64 fid);
db::Changed mark_expense(db::Connection& c, qint64 hd_id, qint64 gr_id);
db::Changed unmark_expense(db::Connection& c, qint64 hd_id);

// The groups the firm's accounts are in (gid, gnm and their places: pandl, balshtcr,
// crpos, balshtdr, drpos), by name.
db::Rows groups_in_use(const db::Connection& c, qint64 fid);

// Every agent's mark for cancellation cleared, in the firm.
db::Changed clear_cancel_marks_of(db::Connection& c, qint64 fid);
// The agent's TDS start (none when it has none), set, and the dates its TDS certificate covers.
std::optional<QDate> tds_start(const db::Connection& c, qint64 fid, qint64 hd_id);
db::Changed set_tds_start(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& day);
db::Changed set_tds_print_dates(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& print_date,
                                const QDate& to_date);
// Whether the firm's account `hd_id` bears that name.
bool named(const db::Connection& c, qint64 fid, qint64 hd_id, const QString& name);
// The account's hd_nm and pls as stored, whichever firm holds it.
std::optional<db::Row> name_and_place_in_any_firm(const db::Connection& c, qint64 hd_id);

// The quality list's account lines: those without one put on line 0, and the lines in use.
db::Changed put_unlined_on_line_zero(db::Connection& c, qint64 fid);
std::vector<qint64> line_numbers(const db::Connection& c, qint64 fid);
// Distinct names that begin with `prefix`, by name: of every account, and of the
// creditors and debtors (groups 21 and 22).
QStringList names_like(const db::Connection& c, qint64 fid, const QString& prefix);
QStringList party_names_like(const db::Connection& c, qint64 fid, const QString& prefix);

// The accounts of an agent code (fax), by key; and of several codes (fax, hd_id).
std::vector<qint64> ids_of_code(const db::Connection& c, qint64 fid, const QString& code);
db::Rows ids_of_codes(const db::Connection& c, qint64 fid, const QStringList& codes);

// The agent's tin, pan, pls, mob, ph_off and ph_res, and its mobile (mob), as reads for a batch.
std::pair<QString, db::Params> agent_details_read(qint64 hd_id);
std::pair<QString, db::Params> mobile_read(qint64 hd_id);
db::Changed set_mobile(db::Connection& c, qint64 hd_id, const QString& mobile);
// A text column of the account, with the user who set it.
db::Changed set_text(db::Connection& c, qint64 hd_id, const QString& column, const QString& value, qint64 user_id);

// Whether the firm holds an account of that name and that place (both as stored).
bool exists_named_at(const db::Connection& c, qint64 fid, const QString& name, const QString& place);
// Adds the account of those columns when its key does not matter.
void add_unkeyed(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& columns);
// Those columns of the firm's accounts in the two groups, by name.
db::Rows columns_in_groups(const db::Connection& c, qint64 fid, const QStringList& columns, qint64 gr_id,
                           qint64 other_gr_id);
// The firm's accounts carried over from the previous year (old_hid, hd_id), by key.
db::Rows carried_over(const db::Connection& c, qint64 fid);
// The group of the account `hd_id`, whichever firm holds it; and the accounts of no group
// (0) put in `gr_id`.
db::Changed set_group_in_any_firm(db::Connection& c, qint64 hd_id, qint64 gr_id);
db::Changed group_the_ungrouped(db::Connection& c, qint64 gr_id);
// The payment list's mark of the firm's accounts of a group.
db::Changed set_listed_in_group(db::Connection& c, qint64 fid, qint64 gr_id, bool listed);
// Every account (hd_id, hd_nm and tp, NULLs as '' and 0) in the order of its name with its
// place in that order; `each` returns false to stop.
void each_in_name_order(const db::Connection& c, const std::function<bool(db::Row&)>& each);
// The first two parties (types 1, 2 and 5 of groups 21 and 22) of exactly that name.
std::vector<qint64> first_two_parties_named(const db::Connection& c, qint64 fid, const QString& name);
// The firm's agent codes (fax, hd_id) where one is set.
db::Rows codes(const db::Connection& c, qint64 fid);

// The accounts of that name in every firm (hd_id, fid).
db::Rows named_in_every_firm(const db::Connection& c, const QString& name);
// Whether another account than `hd_id` of the firm bears that name, asked by key.
bool key_named_other(const db::Connection& c, qint64 fid, const QString& name, qint64 hd_id);
// The states the accounts name, and a state's name changed on every account.
QStringList states(const db::Connection& c);
db::Changed rename_state(db::Connection& c, const QString& from, const QString& to);

// The account renamed by the user `edit_id`.
db::Changed rename_by(db::Connection& c, qint64 fid, qint64 hd_id, const QString& name, qint64 edit_id);
// The account removed (a merged one), and an unused one removed.
db::Changed remove(db::Connection& c, qint64 fid, qint64 hd_id);
db::Changed remove_unused(db::Connection& c, qint64 fid, qint64 hd_id);
// The parties (groups 21 and 22) with their hd_id and hd_nm, by name.
db::Rows parties_by_name(const db::Connection& c, qint64 fid);
// Every account without a line put on line 0.
db::Changed put_every_unlined_on_line_zero(db::Connection& c);

// The firm's first account of that name (by key), asked of the database; and the same as a read.
std::optional<qint64> first_of_name(const db::Connection& c, qint64 fid, const QString& name);
std::pair<QString, db::Params> first_of_name_read(qint64 fid, const QString& name);

// The largest previous-year id the firm's accounts carry, as the database gives it (invalid
// or NULL when none does); and every column of a firm's accounts above a key, by key (the
// firm and the key as another year's database gave them).
QVariant largest_old_id(const db::Connection& c, qint64 fid);
db::Rows rows_after(const db::Connection& c, const QVariant& fid, const QVariant& hd_id);

// The hd_id, hd_nm and gr_id of the firm's accounts that `where` (a condition of this
// program's own on head_master h, with its values) selects, by name; `each` returns false to stop.
void each_where(const db::Connection& c, qint64 fid, const QString& where, const db::Params& where_params,
                const std::function<bool(db::Row&)>& each);

// The names (hd_id, hd_nm) of those of `ids` the firm holds, as a read for a batch.
std::pair<QString, db::Params> names_of_read(qint64 fid, const std::vector<qint64>& ids);

}
