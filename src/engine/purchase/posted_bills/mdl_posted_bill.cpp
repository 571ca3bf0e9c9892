#include "engine/purchase/posted_bills/mdl_posted_bill.h"
#include "engine/common/commission_register/commission_register.h"
#include "engine/common/tds_register/tds_register.h"
#include "engine/common/lots/lots.h"
#include "engine/common/purchase_register/purchase_register.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_double_TDS.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/purchase/verification/mdl_verify_bill.h"

namespace {

// Lots that still carry the bill's number but are no longer on its screen (taken out of
// it) leave the bill: they are the agent's pending lots again.
void unbill_lots_left_out(db::Connection& c, const DayBillSave& b, qint64 p_bl_no)
{
    const ShowBillKey& k = b.key;
    lots::unbill_except(c, k.fid, p_bl_no, b.lot_codes, b.user_id);
}

TdsYear tds_year_of(const DayBillSave& b) { return {b.firm_is_tds, b.year_from, b.year_to}; }

// The bill with its tax as its day's era posts it: on a GST day a tax the bill did not split
// goes to the two input accounts (the first half rounded to paise, the second the rest),
// not to the round-off.
DayBillSave with_tax_of_its_era(const Books& books, const DayBillSave& bill)
{
    DayBillSave b = bill;
    if (is_gst_era(books, b.key.date) && b.key.lot_type != lot_interstate && b.sgst.is_zero() && b.cgst.is_zero() &&
        !b.vat.is_zero()) {
        b.sgst = b.vat.divided_by(2, 2, Money::Rounding::HalfEven);
        b.cgst = b.vat - b.sgst;
    }
    return b;
}

}  // namespace

int work_out_agent_tds(const Books& b, qint64 fid, qint64 agent, const QDate& date, const TdsYear& tds,
                       qint64 p_bl_no, qint64 q_id)
{
    if (!tds.firm_is_tds || agent <= 0) return 0;
    db::Connection& c = b.db;
    db::Transaction tx(c);
    const int written =
        rework_bill_tds(b, fid, agent, tds.year_from, tds.year_to, p_bl_no, q_id > 0 ? q_id : new_voucher_id_on(c, date));
    tx.commit();
    return written;
}

int take_back_and_work_out_agent_tds(const Books& b, qint64 fid, qint64 agent, const QDate& date,
                                     const TdsYear& tds, qint64 p_bl_no, qint64 q_id)
{
    if (agent <= 0) return 0;
    if (tds.firm_is_tds) return work_out_agent_tds(b, fid, agent, date, tds, p_bl_no, q_id);
    clean_double_tds_on(b.db, agent, fid);
    return 0;
}

DayBillSaveResult save_verified_bill(const Books& books, const DayBillSave& bill, qint64 posted_p_bl_no)
{
    db::Connection& c = books.db;
    using R = DayBillSaveResult;
    if (const auto refused = refused_by_boxes(bill, false)) return *refused;
    const ShowBillKey& k = bill.key;
    const DayBillSave b = with_tax_of_its_era(books, bill);

    R out;
    db::Transaction tx(c, {"daily_entry_master"});
    BillSaveFound found;
    if (const auto refused = refused_in_save(c, b, false, found)) {
        tx.rollback();
        return *refused;
    }
    const qint64 revision = posted_p_bl_no > 0 ? revision::check_save_again(tx, c, purchase_bill_lots(k.fid, posted_p_bl_no, b.lot_codes),
                                                                            b.revision, purchase_bill_name(posted_p_bl_no))
                                               : 0;
    out.p_bl_no = next_number_on(c, k.fid, "daily_entry_master", "purchase_bill_number");
    tx.describe({purchase_bill_name(out.p_bl_no), day_bill_key(k), out.p_bl_no, revision});
    stamp_bill_lots(c, b, out.p_bl_no);
    if (posted_p_bl_no > 0) unbill_lots_left_out(c, b, posted_p_bl_no);
    stamp_bill_figures(books, b, out.p_bl_no);
    stamp_expense_lines(c, b, found.accounts, out.p_bl_no, true);
    if (posted_p_bl_no > 0) {
        // The earlier posting goes, with the TDS rows filed under it; the records beside
        // the journal stay the bill's under its new number.
        journal::delete_purchase_bill_rows(c, k.fid, posted_p_bl_no);
        commission_register::renumber_bill(c, k.fid, posted_p_bl_no, out.p_bl_no);
        tds_register::renumber_bill(c, k.fid, posted_p_bl_no, out.p_bl_no);
        purchase_register::renumber_bill(c, k.fid, posted_p_bl_no, out.p_bl_no);
    }
    PurchaseJournal j = bill_journal(books, b, found, out.p_bl_no);
    j.q_id = new_voucher_id_on(c, k.date);
    out.q_id = post_purchase_bill_journal(books, j, day_bill_journal_options(k.lot_type)).q_id;
    out.tds_deductions = work_out_agent_tds(books, k.fid, k.hd_id, k.date, tds_year_of(b), out.p_bl_no, out.q_id);
    return_taken_out_lots(c, k);
    out.revision = revision;
    if (posted_p_bl_no > 0) revision::stamp(c, purchase_bill_lots(k.fid, out.p_bl_no), revision);
    tx.commit();
    return out;
}

DayBillSaveResult save_checked_agent_bill(const Books& books, const DayBillSave& bill, qint64 p_bl_no)
{
    db::Connection& c = books.db;
    using R = DayBillSaveResult;
    if (const auto refused = refused_by_boxes(bill, true)) return *refused;
    const ShowBillKey& k = bill.key;
    const DayBillSave b = with_tax_of_its_era(books, bill);
    R out;
    db::Transaction tx(c, {"daily_entry_master"});
    BillSaveFound found;
    if (const auto refused = refused_in_save(c, b, false, found)) {
        tx.rollback();
        return *refused;
    }
    const qint64 revision = p_bl_no > 0 ? revision::check_save_again(tx, c, purchase_bill_lots(k.fid, p_bl_no),
                                                                     b.revision, purchase_bill_name(p_bl_no))
                                        : 0;
    out.p_bl_no = p_bl_no;
    tx.describe({purchase_bill_name(p_bl_no), day_bill_key(k), p_bl_no, revision});
    stamp_bill_figures(books, b, p_bl_no);
    stamp_expense_lines(c, b, found.accounts, p_bl_no, true);

    // The earlier posting: the vouchers that credited the agent with this bill.
    QStringList vouchers;
    db::Params voucher_ids;
    std::vector<qint64> q_ids;
    for (const db::Row& r : c.query("SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND p_bl_no = ? AND hd_id = ?"
                                    " AND credit IS NOT NULL AND entr_tp = 0 AND COALESCE(is_commission_tds, 0) = 0"
                                    " AND q_id IS NOT NULL",
                                    {k.fid, p_bl_no, k.hd_id})) {
        vouchers << "?";
        voucher_ids.push_back(r.i64("q_id"));
        q_ids.push_back(r.i64("q_id"));
    }
    bool stock_transfer = false;
    if (!vouchers.isEmpty()) {
        const QString in_vouchers = " WHERE fid = ? AND q_id IN (" + vouchers.join(',') + ")";
        db::Params p{k.fid};
        p.insert(p.end(), voucher_ids.begin(), voucher_ids.end());
        stock_transfer = c.first("SELECT 1 FROM cash_book" + in_vouchers + " AND stk_trns = 1", p).has_value();
        journal::delete_vouchers(c, k.fid, q_ids);
    }

    PurchaseJournal j = bill_journal(books, b, found, p_bl_no);
    j.q_id = new_voucher_id_on(c, k.date);
    // The purchase debit is the goods with packing, hamali and weighing fee; on a GST day,
    // whose vouchers have no commission or cess rows, with the commission and cess too.
    Money purchase = b.totals.amount + b.packing + b.hamali + b.weighing_fee;
    if (is_gst_era(books, k.date)) purchase += b.commission + b.cess;
    j.purchase_debit = purchase.round(2, Money::Rounding::HalfEven);
    PurchaseJournalOptions o = day_bill_journal_options(k.lot_type);
    o.mark_stock_transfer = stock_transfer;
    o.trimmed_round_off_number = false;
    o.blank_before_bill_number = true;
    out.q_id = post_purchase_bill_journal(books, j, o).q_id;
    out.tds_deductions = take_back_and_work_out_agent_tds(books, k.fid, k.hd_id, k.date, tds_year_of(b), p_bl_no, out.q_id);
    out.revision = revision;
    if (p_bl_no > 0) revision::stamp(c, purchase_bill_lots(k.fid, p_bl_no), revision);
    tx.commit();
    return out;
}

void delete_posted_bill(const Books& b, const BillScope& scope, qint64 p_bl_no, qint64 agent,
                        const std::vector<qint64>& lot_codes, const TdsYear& tds)
{
    db::Connection& c = b.db;
    db::Transaction tx(c, {"daily_entry_master"});
    delete_bill_lots(c, scope, lot_codes);
    BillTakeBack t;
    t.fid = scope.fid;
    t.p_bl_no = p_bl_no;
    t.user_id = scope.user_id;
    t.lots = BillLots::unbilled;
    take_back_purchase_bill(c, t);
    take_back_and_work_out_agent_tds(b, scope.fid, agent, scope.date, tds);
    tx.commit();
}

BillMoveResult transfer_posted_bill(const Books& b, const BillMove& move, const TdsYear& tds)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    BillMove lots = move;
    lots.p_bl_no = 0;
    const BillMoveResult r = move_bill_to_account(b, lots);
    if (r.kind != BillMoveResult::moved) return r;
    if (!move.lot_number && move.p_bl_no > 0) {
        const qint64 fid = move.scope.fid;
        journal::move_bill_entries_to_account(b, move.p_bl_no, move.agent, r.target, false);
        commission_register::move_agent_bill(c, fid, move.p_bl_no, move.agent, r.target);
        purchase_register::move_agent_bill(c, fid, move.p_bl_no, move.agent, r.target);
        take_back_and_work_out_agent_tds(b, fid, move.agent, move.scope.date, tds);
        if (r.target != move.agent) take_back_and_work_out_agent_tds(b, fid, r.target, move.scope.date, tds);
    }
    tx.commit();
    return r;
}

void write_printed_bill(const Books& books, const DayBillSave& b, qint64 p_bl_no)
{
    db::Connection& c = books.db;
    const ShowBillKey& k = b.key;
    db::Transaction tx(c);
    stamp_bill_figures(books, b, p_bl_no);
    if (!b.agents_bill_number.trimmed().isEmpty())
        lots::set_agents_bill_number_of_bill(c, k.fid, k.hd_id, p_bl_no, b.agents_bill_number);
    tx.commit();
}
