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
#include "engine/common/journal/mdl_journal_revisions.h"

namespace {

// The lot's quintal and kg, split afresh from the weights of its bags of the day.
void split_bill_lot_weight(db::Connection& c, const BillScope& s, qint64 lot_code, const QString& more_columns = {},
                           const db::Params& more = {})
{
    const QuintalWeight split = weight_in_quintals(lots::bags_weight_of_day(c, lot_code, s.date));
    lots::set_weight(c, lot_code, split.weight_quintals, split.weight_kg, s.user_id, more_columns, more);
}

}  // namespace

QString bag_weight_text(const QString& answer)
{
    const Money w = read_leading_number(answer).round(1);
    return w > Money() ? w.to_string(1) : QString();
}

void change_bill_bag_weight(db::Connection& c, const BillScope& s, qint64 agent, qint64 sr_no, qint64 lot_code,
                            double weight, BagKind kind, bool mark_edited)
{
    db::Transaction tx(c);
    lots::set_bag_weight_of_kind(c, sr_no, bag_weight_column(kind), weight, s.user_id);
    if (mark_edited) {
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
    split_bill_lot_weight(c, s, lot_code, ", no_of_bags = ?", {bags_listed - 1});
    tx.commit();
    return true;
}

std::optional<Money> typed_lot_rate(const QString& answer)
{
    const QString t = answer.trimmed();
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

BillMoveResult move_bill_to_account(const Books& b, const BillMove& m)
{
    db::Connection& c = b.db;
    using R = BillMoveResult;
    const BillScope& s = m.scope;
    db::Transaction tx(c);
    const std::optional<qint64> target =
        m.target_name.isEmpty() ? std::nullopt : head_of_firm_named(c, s.fid, m.target_name);
    if (!target) return {R::invalid_account};
    R out{R::moved, *target};
    std::vector<qint64> codes = m.lot_codes;
    if (m.lot_number) {
        const std::optional<qint64> lot = lots::first_lot_code(c, s.fid, s.date, m.agent, *m.lot_number);
        if (!lot) return {R::invalid_lot};
        codes = {*lot};
    }
    lots::set_on_lots_of_day(c, s.fid, s.date, codes, "hd_id = ?, edit_id = ?", {out.target, s.user_id});
    if (m.p_bl_no > 0 && !m.lot_number) {
        journal::move_bill_entries_to_account(b, m.p_bl_no, m.agent, out.target);
        commission_register::move_bill(c, s.fid, m.p_bl_no, out.target);
        tds_register::move_bill(c, s.fid, m.p_bl_no, out.target);
        purchase_register::move_bill(c, s.fid, m.p_bl_no, out.target);
    }
    tx.commit();
    return out;
}

void move_bill_to_date(const Books& b, const BillScope& s, const std::vector<qint64>& lot_codes,
                       const QDate& new_date, qint64 p_bl_no)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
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
