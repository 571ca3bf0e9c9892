/*
 * Corrects the lots and bags of one agent bill and moves them to another account, date or item.
 * Small text helpers turn typed answers into weights and rates, and the writing functions hand the
 * values to the lots, journal and register modules. The move to an account depends on its order:
 * BillMoveReads queues its reads, a wait answers them, result() decides, and only then are rows
 * written.
 */
#include "engine/purchase/day_bill/mdl_show_bill_corrections.h"
#include "engine/common/commission_register/commission_register.h"
#include "engine/common/tds_register/tds_register.h"
#include "engine/common/lots/lots.h"
#include "engine/common/purchase_register/purchase_register.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_field_checks.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_journal_revisions.h"

namespace {

// The lot's quintal and kg, split afresh from the weights of its bags of the day.
void split_bill_lot_weight(db::Connection& c, const BillScope& s, qint64 lot_code, const QString& more_columns = {},
                           const db::Params& more = {})
{
    // The total is read back from the bag rows, so callers must change or delete the bag first;
    // otherwise the lot would keep its old weight.
    const QuintalWeight split = weight_in_quintals(lots::bags_weight_of_day(c, lot_code, s.date));
    lots::set_weight(c, lot_code, split.weight_quintals, split.weight_kg, s.user_id, more_columns, more);
}

}  // namespace

QString bag_weight_text(const QString& answer)
{
    // The test for zero comes after rounding, so an answer of 0.04 becomes 0.0 and gives empty
    // text.
    const Money w = read_leading_number(answer).round(1);
    return w > Money() ? w.to_string(1) : QString();
}

void change_bill_bag_weight(db::Connection& c, const BillScope& s, qint64 agent, qint64 sr_no, qint64 lot_code,
                            double weight, BagKind kind, bool mark_edited)
{
    db::Transaction tx(c);
    lots::set_bag_weight_of_kind(c, sr_no, bag_weight_column(kind), weight, s.user_id);
    if (mark_edited) {
        // The agent's marks are cleared first; done after the split's update, this would wipe the
        // mark just set on this lot.
        lots::clear_edited_of_agent(c, agent);
        split_bill_lot_weight(c, s, lot_code, ", is_edited = ?", {1});
    } else {
        split_bill_lot_weight(c, s, lot_code);
    }
    tx.commit();
}

bool remove_bill_bag(db::Connection& c, const BillScope& s, qint64 sr_no, qint64 lot_code, int bags_listed)
{
    if (bags_listed <= 1) return false;
    db::Transaction tx(c);
    lots::delete_bag_row(c, sr_no);
    // The new count comes from the caller's bags_listed, not from counting rows: 5 listed bags
    // leave no_of_bags at 4.
    split_bill_lot_weight(c, s, lot_code, ", no_of_bags = ?", {bags_listed - 1});
    tx.commit();
    return true;
}

std::optional<Money> typed_lot_rate(const QString& answer)
{
    const QString t = answer.trimmed();
    // The whole text is checked first, because read_leading_number alone would take the number in
    // front and ignore what follows it.
    if (!text_is_number_of_kind(t, NumberKind::Rate, false)) return std::nullopt;
    const Money rate = read_leading_number(t).round(2, Money::Rounding::HalfEven);
    if (rate <= Money()) return std::nullopt;
    return rate;
}

int rate_paisa(Money rate) { return format_00_00(rate).right(2).toInt(); }

void change_bill_lot_rate(db::Connection& c, const BillScope& s, qint64 lot_code, Money rate)
{
    db::Transaction tx(c);
    lots::set_rate_of_lot(c, lot_code, rate, Money(rate_paisa(rate)), s.user_id);
    tx.commit();
}

void delete_bill_lots(db::Connection& c, const BillScope& s, const std::vector<qint64>& lot_codes)
{
    db::Transaction tx(c);
    lots::delete_lots_of_day(c, s.fid, s.date, lot_codes);
    tx.commit();
}

void take_lot_out_of_bill(db::Connection& c, const BillScope& s, qint64 lot_code)
{
    lots::leave_out(c, s.fid, s.date, lot_code);
}

QStringList account_names_like(db::Connection& c, qint64 fid, const QString& prefix)
{
    return heads::names_like(c, fid, prefix);
}

// Only queues reads, so result() must wait until they are answered. The object keeps references to
// the connection and the move: both must outlive it, and the move must stay unchanged until then.
BillMoveReads::BillMoveReads(db::Connection& c, const BillMove& move, const QStringList& names,
                             const std::vector<qint64>& ids)
    : c_(c), move_(move)
{
    const BillScope& s = move.scope;
    QStringList accounts = names;
    if (!move.target_name.isEmpty()) accounts.prepend(move.target_name);
    read_heads_ahead(c, s.fid, accounts, ids);
    if (move.lot_number) {
        const auto [sql, params] = lots::first_lot_code_read(s.fid, s.date, move.agent, *move.lot_number);
        lot_ = std::make_shared<db::Rows>();
        c.ahead().read_ahead(sql, params, [rows = lot_](db::Row&& r) { rows->push_back(std::move(r)); });
    }
}

BillMoveResult BillMoveReads::result() const
{
    using R = BillMoveResult;
    // The account is judged before the lot, so when both are wrong the answer is invalid_account.
    // An empty name counts as no account.
    const std::optional<qint64> target =
        move_.target_name.isEmpty() ? std::nullopt : head_of_firm_named(c_, move_.scope.fid, move_.target_name);
    if (!target) return {R::invalid_account};
    // Until this point lot_codes() is empty, so result() has to succeed before any lots are
    // written. With a lot number, the one code found replaces the whole list.
    codes_ = move_.lot_codes;
    if (move_.lot_number) {
        if (lot_->empty()) return {R::invalid_lot};
        codes_ = {lot_->front().i64("lot_code")};
    }
    return {R::moved, *target};
}

void move_bill_lots_and_rows(const Books& b, const BillMove& m, const BillMoveReads& reads, qint64 target,
                             bool with_commission_tds)
{
    db::Connection& c = b.db;
    const BillScope& s = m.scope;
    lots::set_on_lots_of_day(c, s.fid, s.date, reads.lot_codes(), "hd_id = ?, edit_id = ?", {target, s.user_id});
    // The journal rows belong to the whole bill, so they stay put when there is no bill number or
    // just one lot moves.
    if (m.p_bl_no <= 0 || m.lot_number) return;
    // The account was found among the firm's by its name (the journal's own look for books of
    // another firm).
    if (b.fid == s.fid)
        journal::move_bill_rows_to_account(c, s.fid, m.p_bl_no, m.agent, target,
                                           b.user_id > 0 ? db::Param(b.user_id) : db::Param(), with_commission_tds);
    else
        journal::move_bill_entries_to_account(b, m.p_bl_no, m.agent, target, with_commission_tds);
}

BillMoveResult move_bill_to_account(const Books& b, const BillMove& m)
{
    db::Connection& c = b.db;
    using R = BillMoveResult;
    const BillScope& s = m.scope;
    return db::run_save(c, [&]() -> R {
        db::Transaction tx(c);
        tx.lock("daily_entry_master", s.fid);
        const BillMoveReads reads(c, m);
        // Waits for the queued reads; without it the lot's rows could still be missing and
        // result() would report invalid_lot for a lot that exists.
        settle_with_heads(c, s.fid);
        const R out = reads.result();
        if (out.kind != R::moved) return out;
        move_bill_lots_and_rows(b, m, reads, out.target, true);
        // Same condition as for the journal rows, so journal and registers move together or not at
        // all.
        if (m.p_bl_no > 0 && !m.lot_number) {
            commission_register::move_bill(c, s.fid, m.p_bl_no, out.target);
            tds_register::move_bill(c, s.fid, m.p_bl_no, out.target);
            purchase_register::move_bill(c, s.fid, m.p_bl_no, out.target);
        }
        tx.commit();
        return out;
    });
}

void move_bill_to_date(const Books& b, const BillScope& s, const std::vector<qint64>& lot_codes,
                       const QDate& new_date, qint64 p_bl_no)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    // The lots are looked up by the old date in s, so once they are on another day the same scope
    // no longer finds them.
    lots::set_on_lots_of_day(c, s.fid, s.date, lot_codes, "tranct_date = ?", {new_date});
    if (p_bl_no > 0) {
        journal::move_bill_entries_to_date(b, p_bl_no, new_date);
        commission_register::move_bill_to_date(c, s.fid, p_bl_no, new_date);
        tds_register::move_bill_to_date(c, s.fid, p_bl_no, new_date);
        purchase_register::move_bill_to_date(c, s.fid, p_bl_no, new_date);
    }
    tx.commit();
}

void move_bill_to_item(db::Connection& c, const BillScope& s, const std::vector<qint64>& lot_codes, qint64 it_id)
{
    db::Transaction tx(c);
    lots::set_on_lots_of_day(c, s.fid, s.date, lot_codes, "it_id = ?, edit_id = ?", {it_id, s.user_id});
    tx.commit();
}
