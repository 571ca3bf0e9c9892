#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_display_wts.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Corrections and moves of an agent bill's lots (the agent day bill, purchase bill
// checking), without widgets. Each one writes in one transaction; the lot rows
// (daily_entry_master) and bag rows (ind_wt_master), and nothing else unless a move is
// given the bill's purchase bill number: then its journal, commission, bill-wise TDS and
// register rows go with it. The form reloads the bill afterwards.

// Where the corrections work: the bill's day and firm, and who makes them (edit_id).
struct BillScope {
    QDate date;
    qint64 fid = 0;
    qint64 user_id = 0;
};

// --- Bags and rates -------------------------------------------------------------------------

// A bag weight as typed: its leading number to one decimal ("45.67" -> "45.7"). Empty
// when it reads as 0 or less: such an answer changes nothing.
QString bag_weight_text(const QString& answer);

// One bag's weight of its kind set to `weight` (one decimal); the lot's quintal and kg
// split afresh from all its bags of the day; with `mark_edited`, the lot marked as the
// agent's one edited lot (is_edited cleared on every other lot of the agent, any day and
// firm).
void change_bill_bag_weight(db::Connection& c, const BillScope& s, qint64 agent, qint64 sr_no, qint64 lot_code,
                            double weight, BagKind kind = BagKind::gunny, bool mark_edited = true);

// One bag removed from a lot that listed `bags_listed` bags: the lot keeps one bag less
// and its weight split afresh. False (nothing written) when the bag is the last listed.
bool remove_bill_bag(db::Connection& c, const BillScope& s, qint64 sr_no, qint64 lot_code, int bags_listed);

// A rate as typed, to two decimals; none when the answer is no number above 0.
std::optional<Money> typed_lot_rate(const QString& answer);
// The paise of a rate: the last two digits of the rate shown "00.00" (1234.5 -> 50).
int rate_paisa(Money rate);
// The lot's rate, paise and pd_rt, and every bag's pd_rt and rt.
void change_bill_lot_rate(db::Connection& c, const BillScope& s, qint64 lot_code, Money rate);

// --- Lots ------------------------------------------------------------------------------------

// The lots of the day and firm with those codes deleted, with their bags of the day.
void delete_bill_lots(db::Connection& c, const BillScope& s, const std::vector<qint64>& lot_codes);
// The lot is taken out of the bill until the bill is saved or the day list shown again.
void take_lot_out_of_bill(db::Connection& c, const BillScope& s, qint64 lot_code);

// --- Moves -----------------------------------------------------------------------------------

// Distinct account names of the firm that begin with `prefix` (taken literally).
QStringList account_names_like(db::Connection& c, qint64 fid, const QString& prefix);

struct BillMove {
    BillScope scope;
    qint64 agent = 0;                 // the bill's agent
    std::vector<qint64> lot_codes;    // the bill's lots (grid rows)
    QString target_name;              // the account the lots go to, as typed
    std::optional<qint64> lot_number; // one lot of the agent's of the day; none: the whole bill
    qint64 p_bl_no = 0;               // a checked bill's number: its other rows go with it
};
struct BillMoveResult {
    enum Kind { moved, invalid_account, invalid_lot } kind = moved;
    qint64 target = 0;
};
// The bill's lots, or the agent's one lot of that number, with their bags, given to the
// firm's account of that name. A name that is no account of the firm, or a lot number
// the agent does not have on the day, moves nothing. On a server the account and the lot are
// read first and the firm's lock goes with the moves and COMMIT, in one batch (db::run_save).
BillMoveResult move_bill_to_account(const Books& b, const BillMove& move);

// What a move to another account looks at, within a transaction that asked for the firm's
// lock, before its first write: the firm's account of the move's name (with the accounts
// `names` and `ids` besides, read_heads_ahead) and the agent's lot of its number, read with
// the transaction's next wait (settle_with_heads).
class BillMoveReads {
public:
    BillMoveReads(db::Connection& c, const BillMove& move, const QStringList& names = {},
                  const std::vector<qint64>& ids = {});
    // Once the wait is answered: the account, or why nothing moves; and the lots that move.
    BillMoveResult result() const;
    const std::vector<qint64>& lot_codes() const { return codes_; }

private:
    db::Connection& c_;
    const BillMove& move_;
    std::shared_ptr<db::Rows> lot_;
    mutable std::vector<qint64> codes_;
};
// The lots the reads found given to `target`, with their bags; with the bill's number and a
// whole bill, the agent's rows of its journal too (its TDS rows only `with_commission_tds`).
// The registers are the caller's.
void move_bill_lots_and_rows(const Books& b, const BillMove& move, const BillMoveReads& reads, qint64 target,
                             bool with_commission_tds);

// The bill's lots of the day, with their bags, moved to `new_date` (with the bill's
// other rows when `p_bl_no` is given).
void move_bill_to_date(const Books& b, const BillScope& s, const std::vector<qint64>& lot_codes,
                       const QDate& new_date, qint64 p_bl_no = 0);
// The bill's lots of the day, with their bags, moved to another item.
void move_bill_to_item(db::Connection& c, const BillScope& s, const std::vector<qint64>& lot_codes, qint64 it_id);
