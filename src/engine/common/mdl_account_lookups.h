#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <optional>

// Accounts (head_master) by name or id, in the books given. Each lookup returns its
// answer, named below as the forms know it. Names match
// without regard to letter case ("VAT Account" and "Vat Account" are one account);
// nothing is trimmed here: callers trim what the operator typed. When several rows
// match, the one with the smallest id is taken.

// The place shown for an account without one.
inline constexpr const char* kNoPlace = "-----";

// found_head_id: the firm's account of that name; 0 when none.
qint64 head_id_by_name(const Books& b, const QString& name);
inline qint64 head_id_by_name_escaped(const Books& b, const QString& name) { return head_id_by_name(b, name); }
// The same from the firm's cached account list (a name it lacks is asked of the database):
// for a name the screen has just listed from the database.
qint64 listed_head_id_by_name(const Books& b, const QString& name);
// The firm's account of that name on a given connection.
std::optional<qint64> head_of_firm_named(const db::Connection& c, qint64 fid, const QString& name);
// Within a transaction: prefetches the firm's accounts of these names and ids in one
// statement (pipelined on a server) and keeps what it found for the rest of the
// transaction, where head_of_firm_named, find_or_create_head and the posting's check of its
// accounts take them without asking the database again (a save over a slow link to a server
// waits a round trip for each).
// `named_after`: also the accounts named after these items (each item's stored name and the
// suffix), found by the server in the same statement.
struct ItemAccounts {
    std::vector<qint64> items;
    QString suffix;
};
void read_heads_ahead(const db::Connection& c, qint64 fid, const QStringList& names, const std::vector<qint64>& ids = {},
                      const ItemAccounts& named_after = {});
// On a server within a transaction that keeps the other writers out (or will, its number lock
// sent with its first write): the keys of the accounts of these names the firm has none of,
// should the save make them, read with the transaction's next statement that waits. With the
// names read ahead too (read_heads_ahead), find_or_create_head then sends the new account's
// row with the save's rows, no wait of its own (a key not used is never used).
void reserve_head_keys_ahead(const db::Connection& c, qint64 fid, const QStringList& names);
// The accounts among `ids` read ahead in the transaction under way as the firm's; the
// rest are not known here.
std::vector<qint64> heads_not_read_ahead(const db::Connection& c, qint64 fid, const std::vector<qint64>& ids);
// Waits for what the transaction pipelined, the accounts prefetched among it: a look-up in
// them later waits for nothing (not for the writes sent after this).
void settle_with_heads(const db::Connection& c, qint64 fid);
// found_head_id: the firm's account of that name and place; 0 when none.
qint64 head_id_by_name_and_place(const Books& b, const QString& name, const QString& place);
// found_party_id: the firm's account of that name; 0 when none.
qint64 head_id_and_type_by_name(const Books& b, const QString& name);
// found_name_by_id: the name of the firm's account; "" when none.
QString head_name_by_id(const Books& b, qint64 hd_id);
// found_party_place: the place of the firm's account; none when the account has none or
// does not exist (the caller keeps the place it had).
std::optional<QString> head_place_and_mobile(const Books& b, qint64 hd_id);
// An account's details as the bills show them. Place and address read " --" when empty in
// the database.
struct HeadDetails {
    QString found_head_name;
    QString found_head_place;
    QString found_head_address;
    QString found_head_state;
    QString found_head_gstn;
};
// The firm's account's details. When the firm has no such account, `before` (what the
// caller showed) with its state and GSTN emptied.
HeadDetails load_head_details(const Books& b, qint64 hd_id, HeadDetails before = {});
// The same from the account's row as read already (hd_nm, pls, add1, st, gstn); none: the
// account does not exist.
HeadDetails load_head_details_from(const std::optional<db::Row>& row, HeadDetails before = {});
// found_head_tin: the TIN of the account (ids are unique over all firms); "----"
// when the account has none or does not exist.
QString head_tin_by_id(const Books& b, qint64 hd_id);
// account_place: the place of an account; "" when the place is NULL or there is no such
// account.
QString place_of_head(const Books& b, qint64 hd_id);
// The account of a daily_master voucher (voucher_head_id), its details and its place
// (account_place).
struct VoucherHead : HeadDetails {
    qint64 voucher_head_id = 0;
    QString account_place;
};
// The firm's voucher's account: voucher_head_id 0 and the rest of `before` kept when the
// firm has no such voucher. Shows a database error itself (and gives voucher_head_id 0).
VoucherHead load_voucher_head(const Books& b, qint64 v_no, VoucherHead before = {});
// found_item_id: `result_column` of the first row of `table` whose `column` equals
// `value` (compared as text); 0 when none. Table and column names come from code.
qint64 lookup_id_by_value(const Books& b, const QString& table, const QString& column, const QString& value,
                          const QString& result_column);

// System accounts, created on first use for the firm: found_head_id, the existing account
// of that name or the new one.
qint64 head_id_by_name_or_create(const Books& b, const QString& name);                    // tp 100, group "Others"
qint64 head_id_by_name_or_create_tp3(const Books& b, const QString& name);                // tp 3, group "Others"
qint64 head_id_by_name_or_create_in_group(const Books& b, const QString& name, qint64 gid);  // tp 3, that group

// The firm's "Cash Account", made (tp 3, group "Others") when the firm has none:
// every form that offers cash as an account (Journal Entry, Cash/Bank Transaction) finds
// it here, so a new firm has it whichever form opens first.
inline constexpr const char* kCashAccount = "Cash Account";
qint64 cash_account_id(const Books& b);
// The firm's "Cash Account" made unless it has one by now (a look found none): its id
// (found_head_id).
qint64 make_cash_account(const Books& b);
// The look for it added to a step's reads (one wait for all): `found` is given its id, 0
// when the firm has none yet (cash_account_id() then makes it).
void cash_account_read_with(const Books& b, ReadsTogether& reads, std::function<void(qint64)> found);

// The firm's account of that name, added with `tp` and `gr_id` when it has none (an
// account of the profit and loss account that the postings keep goes to the indirect
// expenses whatever `gr_id` says: group_of_new_account).
// Runs in a transaction locked on head_master (joining the caller's), so two
// workstations asking at once add one account, not two.
qint64 find_or_create_head(db::Connection& c, qint64 fid, const QString& name, int tp, qint64 gr_id);
// The same where a look has just found no such account: the add, unless another writer
// made it meanwhile, and the look for its id go with the transaction's COMMIT (one wait on
// a server).
qint64 make_head_unless_named(db::Connection& c, qint64 fid, const QString& name, int tp, qint64 gr_id);

// Distinct names (without regard to case) of the firm's accounts that begin with the
// prefix, by name: from the firm's kept account list, as accounts_named_like.
QStringList head_names_like(db::Connection& c, qint64 fid, const QString& prefix, quint64 since);

// "Name--Place" of every account of the firm whose name begins with the text (matched
// literally, as typed, without regard to case), by name then place: from the firm's kept
// account list (master_lists), checked once after `since` (a screen's beginning), so a key
// typed in a name box waits on no round trip while nothing changed.
QStringList accounts_named_like(db::Connection& c, qint64 fid, const QString& prefix, quint64 since);
