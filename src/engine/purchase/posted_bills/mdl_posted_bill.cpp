#include "engine/purchase/posted_bills/mdl_posted_bill.h"
#include "engine/common/commission_register/commission_register.h"
#include "engine/common/tds_register/tds_register.h"
#include "engine/common/lots/lots.h"
#include "engine/common/purchase_register/purchase_register.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_double_TDS.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_document_save.h"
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

// The accounts a posted bill's save names besides its expense lines', read with its checks:
// its voucher's, and the TDS account where the firm deducts TDS.
QStringList posted_bill_accounts(const DayBillSave& b)
{
    QStringList accounts = purchase_journal_account_names() << item_purchase_account(b.item_name);
    if (b.firm_is_tds) accounts << commission_tds_account_name();
    return accounts;
}

// What the two saves of a posted bill share, as document_save::run_steps runs them: the
// boxes' refusals; in the first wait the checks and the accounts, the revision the bill's
// lots stand at (a bill saved again: `posted`, the number it was posted under) and the
// voucher id; the refusals on what they read; the number lock on the lots' table.
class PostedBillSave : public document_save::Document {
public:
    DayBillSaveResult result() const { return out; }

    void check_entry() override
    {
        if (const auto refused = refused_by_boxes(typed, total_above_zero)) document_save::refuse(*refused);
    }
    QString lock_key() const override { return "daily_entry_master"; }
    void check_read() override
    {
        if (const auto refused = checks->refused(c, found)) document_save::refuse(*refused);
        revision = posted > 0 ? revision::check_save_again(*revision_now, b.revision, purchase_bill_name(posted)) : 0;
    }

protected:
    PostedBillSave(const Books& books, const DayBillSave& bill, qint64 posted, bool total_above_zero)
        : books(books), c(books.db), typed(bill), b(with_tax_of_its_era(books, bill)), k(b.key), posted(posted),
          total_above_zero(total_above_zero)
    {
    }
    // The first reads both saves make; `lots`: the rows whose revision a save again checks.
    void declare_shared_reads(document_save::Ahead& ahead, const revision::DocumentRows& lots)
    {
        checks.emplace(ahead, b, false, posted_bill_accounts(b));
        if (posted > 0) revision_now.emplace(ahead.revision(lots));
        voucher = ahead.voucher_id(k.date);
    }
    // The voucher id taken with the first reads (on SQLite, taken here).
    qint64 voucher_id() const { return voucher.value() > 0 ? voucher.value() : new_voucher_id_on(c, k.date); }
    // Where the firm deducts TDS, what the agent's year is worked out again from, read with
    // the first reads: the journal as it will stand once the save has removed the rows `gone`
    // names and posted the bill (`posting`: its number where it keeps one, else 0).
    void declare_tds_reads(const journal::Condition& gone, qint64 posting)
    {
        if (b.firm_is_tds && k.hd_id > 0) tds.emplace(c, k.fid, k.hd_id, b.year_from, gone, posting);
    }
    // The agent's year worked out again from what was read and the bill's part as `j` posts it.
    int work_out_tds(const PurchaseJournal& j, const PurchaseJournalOptions& o, bool lots_stamped, qint64 renumbered_from)
    {
        if (!tds) return 0;
        BillCommission part = purchase_journal_commission(j, o);
        if (lots_stamped && !b.lot_codes.empty()) part.agents_bill_number = b.agents_bill_number;
        return rework_bill_tds(books, *tds, part, b.year_to, j.p_bl_no, out.q_id, renumbered_from);
    }

    const Books& books;
    db::Connection& c;
    const DayBillSave& typed;
    const DayBillSave b;
    const ShowBillKey& k;
    const qint64 posted;
    const bool total_above_zero;
    std::optional<BillSaveChecksAhead> checks;
    std::optional<revision::StoredAhead> revision_now;
    std::optional<BillTdsReworkAhead> tds;
    document_save::TakenVoucherId voucher;
    BillSaveFound found;
    qint64 revision = 0;
    DayBillSaveResult out;
};

// The verified bill posted again: besides the shared reads, the next purchase bill number
// and, where the firm deducts TDS, the agent's year as the journal will hold it without the
// earlier posting; then the number lock (under which the server reads them all again) with
// the lots stamped, the earlier posting removed, its records carried to the new number, the
// voucher, the agent's deductions worked out again with the bill's part and COMMIT.
class VerifiedBillSave final : public PostedBillSave {
public:
    VerifiedBillSave(db::Connection&, const Books& books, const DayBillSave& bill, qint64 posted)
        : PostedBillSave(books, bill, posted, false)
    {
    }

    void declare_reads(document_save::Ahead& ahead) override
    {
        declare_shared_reads(ahead, purchase_bill_lots(k.fid, posted, b.lot_codes));
        number = ahead.next_number(k.fid, "daily_entry_master", "purchase_bill_number");
        // The new number carries no rows yet.
        declare_tds_reads(posted > 0 ? journal::purchase_bill_rows(k.fid, posted) : journal::Condition{}, 0);
    }
    std::optional<db::SavedDocument> take_number() override
    {
        out.p_bl_no = number.value();
        return db::SavedDocument{purchase_bill_name(out.p_bl_no), day_bill_key(k), out.p_bl_no, revision};
    }
    void write_rows(document_save::Ahead&) override
    {
        stamp_bill_lots(c, b, out.p_bl_no);
        if (posted > 0) unbill_lots_left_out(c, b, posted);
        stamp_bill_figures(books, b, out.p_bl_no);
        stamp_expense_lines(c, b, found.accounts, out.p_bl_no, true);
        if (posted > 0) {
            // The earlier posting goes, with the TDS rows filed under it; the records beside
            // the journal stay the bill's under its new number.
            journal::delete_purchase_bill_rows(c, k.fid, posted);
            commission_register::renumber_bill(c, k.fid, posted, out.p_bl_no);
            tds_register::renumber_bill(c, k.fid, posted, out.p_bl_no);
            purchase_register::renumber_bill(c, k.fid, posted, out.p_bl_no);
        }
    }
    void post() override
    {
        PurchaseJournal j = bill_journal(books, b, found, out.p_bl_no);
        j.q_id = voucher_id();
        PurchaseJournalOptions o = day_bill_journal_options(k.lot_type);
        o.sent_ahead = true;
        out.q_id = post_purchase_bill_journal(books, j, o).q_id;
        out.tds_deductions = work_out_tds(j, o, true, posted);
        return_taken_out_lots(c, k);
        out.revision = revision;
        if (posted > 0) revision::stamp(c, purchase_bill_lots(k.fid, out.p_bl_no), revision);
    }

private:
    NumberAhead number;
};

// The vouchers that credited the agent with the bill: the checked bill's earlier posting.
QString earlier_vouchers_of_bill()
{
    return "SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND p_bl_no = ? AND hd_id = ?"
           " AND credit IS NOT NULL AND entr_tp = 0 AND COALESCE(is_commission_tds, 0) = 0"
           " AND q_id IS NOT NULL";
}

// The checked bill posted again under its own number: besides the shared reads, the earlier
// vouchers and whether they carry the stock-transfer mark and, where the firm deducts TDS, the
// agent's year as the journal will hold it without them; then the number lock (under which
// the server reads them all again) with the figures and expense lines, the earlier vouchers
// removed, the new voucher, the agent's TDS taken back (and worked out again with the bill's
// part where the firm deducts it) and COMMIT.
class CheckedAgentBillSave final : public PostedBillSave {
public:
    CheckedAgentBillSave(db::Connection&, const Books& books, const DayBillSave& bill, qint64 p_bl_no)
        : PostedBillSave(books, bill, p_bl_no, true)
    {
    }

    void declare_reads(document_save::Ahead& ahead) override
    {
        declare_shared_reads(ahead, purchase_bill_lots(k.fid, posted));
        const db::Params of_bill{k.fid, posted, k.hd_id};
        earlier = ahead.rows(earlier_vouchers_of_bill(), of_bill);
        db::Params p{k.fid};
        p.insert(p.end(), of_bill.begin(), of_bill.end());
        stock_transfer = ahead.rows("SELECT 1 AS marked FROM cash_book WHERE fid = ? AND q_id IN (" +
                                        earlier_vouchers_of_bill() + ") AND stk_trns = 1 LIMIT 1",
                                    p);
        declare_tds_reads({"fid = ? AND q_id IN (" + earlier_vouchers_of_bill() + ")", p}, posted);
    }
    std::optional<db::SavedDocument> take_number() override
    {
        out.p_bl_no = posted;
        return db::SavedDocument{purchase_bill_name(posted), day_bill_key(k), posted, revision};
    }
    void write_rows(document_save::Ahead&) override
    {
        stamp_bill_figures(books, b, posted);
        stamp_expense_lines(c, b, found.accounts, posted, true);
        std::vector<qint64> q_ids;
        for (const db::Row& r : *earlier) q_ids.push_back(r.i64("q_id"));
        if (!q_ids.empty()) journal::delete_vouchers(c, k.fid, q_ids);
    }
    void post() override
    {
        PurchaseJournal j = bill_journal(books, b, found, posted);
        j.q_id = voucher_id();
        // The purchase debit is the goods with packing, hamali and weighing fee; on a GST day,
        // whose vouchers have no commission or cess rows, with the commission and cess too.
        Money purchase = b.totals.amount + b.packing + b.hamali + b.weighing_fee;
        if (is_gst_era(books, k.date)) purchase += b.commission + b.cess;
        j.purchase_debit = purchase.round(2, Money::Rounding::HalfEven);
        PurchaseJournalOptions o = day_bill_journal_options(k.lot_type);
        o.mark_stock_transfer = !stock_transfer->empty();
        o.trimmed_round_off_number = false;
        o.blank_before_bill_number = true;
        o.sent_ahead = true;
        out.q_id = post_purchase_bill_journal(books, j, o).q_id;
        if (tds) out.tds_deductions = work_out_tds(j, o, false, 0);
        else if (k.hd_id > 0) clean_double_tds_on(c, k.hd_id, k.fid);
        out.revision = revision;
        if (posted > 0) revision::stamp(c, purchase_bill_lots(k.fid, posted), revision);
    }

private:
    std::shared_ptr<db::Rows> earlier, stock_transfer;
};

}  // namespace

DayBillSaveResult save_verified_bill(const Books& books, const DayBillSave& bill, qint64 posted_p_bl_no)
{
    return document_save::run<VerifiedBillSave>(books.db, bill.key.fid, books, bill, posted_p_bl_no);
}

DayBillSaveResult save_checked_agent_bill(const Books& books, const DayBillSave& bill, qint64 p_bl_no)
{
    return document_save::run<CheckedAgentBillSave>(books.db, bill.key.fid, books, bill, p_bl_no);
}

void delete_posted_bill(const Books& b, const BillScope& scope, qint64 p_bl_no, qint64 agent,
                        const std::vector<qint64>& lot_codes, const TdsYear& tds)
{
    db::Connection& c = b.db;
    // Where the firm deducts TDS, the agent's year as the journal will hold it without the
    // bill's rows, and the voucher id its deductions take, read first; then the firm's lock
    // with the writes, the deductions worked out again and COMMIT (the reads read again by
    // the server under the lock). Elsewhere writes alone.
    db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("daily_entry_master", scope.fid);
        std::optional<BillTdsReworkAhead> rework;
        document_save::TakenVoucherId voucher;
        if (tds.firm_is_tds && agent > 0) {
            read_heads_ahead(c, scope.fid, {commission_tds_account_name()}, {agent});
            rework.emplace(c, scope.fid, agent, tds.year_from,
                           p_bl_no > 0 ? journal::purchase_bill_rows(scope.fid, p_bl_no) : journal::Condition{}, 0);
            document_save::Ahead ahead(c, tx);
            voucher = ahead.voucher_id(scope.date);
            settle_with_heads(c, scope.fid);
        }
        delete_bill_lots(c, scope, lot_codes);
        BillTakeBack t;
        t.fid = scope.fid;
        t.p_bl_no = p_bl_no;
        t.user_id = scope.user_id;
        t.lots = BillLots::unbilled;
        take_back_purchase_bill(c, t);
        if (rework)
            rework_bill_tds(b, *rework, std::nullopt, tds.year_to, 0,
                            voucher.value() > 0 ? voucher.value() : new_voucher_id_on(c, scope.date));
        else if (agent > 0)
            clean_double_tds_on(c, agent, scope.fid);
        tx.commit();
    });
}

BillMoveResult transfer_posted_bill(const Books& b, const BillMove& move, const TdsYear& tds)
{
    db::Connection& c = b.db;
    using R = BillMoveResult;
    const BillScope& s = move.scope;
    const qint64 fid = s.fid;
    const bool whole_bill = !move.lot_number && move.p_bl_no > 0;
    const bool reworked = whole_bill && tds.firm_is_tds;
    // What the move looks at first (the account by its name, the lot by its number) with the
    // voucher ids the agents' years take and, where the firm deducts TDS, its TDS account; then
    // both agents' years as the journal will hold them once the bill is moved (the new agent is
    // known by its name only once the first wait is answered). The firm's lock goes with the
    // moves, both agents' deductions and start dates (or their TDS taken back) and COMMIT, the
    // reads read again by the server under it.
    return db::run_save(c, [&]() -> R {
        db::Transaction tx(c);
        tx.lock("daily_entry_master", fid);
        document_save::Ahead ahead(c, tx);
        const BillMoveReads reads(c, move, reworked ? QStringList{commission_tds_account_name()} : QStringList(),
                                  {move.agent});
        document_save::TakenVoucherId old_voucher, new_voucher;
        if (reworked) {
            old_voucher = ahead.voucher_id(s.date);
            new_voucher = ahead.voucher_id(s.date);
        }
        settle_with_heads(c, fid);
        const R out = reads.result();
        if (out.kind != R::moved) return out;
        std::optional<BillTdsReworkAhead> old_year, new_year;
        if (reworked) {
            if (move.agent <= 0) {
                new_year.emplace(c, fid, out.target, tds.year_from, journal::Condition{}, 0);
            } else if (out.target == move.agent) {
                old_year.emplace(c, fid, move.agent, tds.year_from, journal::Condition{}, 0);
            } else {
                const BillMovedBetween moved{move.agent, out.target, move.p_bl_no, s.date, reads.lot_codes()};
                old_year.emplace(c, fid, move.agent, tds.year_from, moved);
                new_year.emplace(c, fid, out.target, tds.year_from, moved);
            }
            settle_with_heads(c, fid);
        }

        move_bill_lots_and_rows(b, move, reads, out.target, false);
        if (whole_bill) {
            commission_register::move_agent_bill(c, fid, move.p_bl_no, move.agent, out.target);
            purchase_register::move_agent_bill(c, fid, move.p_bl_no, move.agent, out.target);
            const auto voucher_of = [&](const document_save::TakenVoucherId& v) {
                return v.value() > 0 ? v.value() : new_voucher_id_on(c, s.date);
            };
            if (old_year) rework_bill_tds(b, *old_year, std::nullopt, tds.year_to, 0, voucher_of(old_voucher));
            if (new_year) rework_bill_tds(b, *new_year, std::nullopt, tds.year_to, 0, voucher_of(new_voucher));
            if (!tds.firm_is_tds) {
                if (move.agent > 0) clean_double_tds_on(c, move.agent, fid);
                if (out.target != move.agent) clean_double_tds_on(c, out.target, fid);
            }
        }
        tx.commit();
        return out;
    });
}

void write_printed_bill(const Books& books, const DayBillSave& b, qint64 p_bl_no)
{
    db::Connection& c = books.db;
    const ShowBillKey& k = b.key;
    // Writes alone, under the firm's lock that goes with them and COMMIT: the figures and the
    // agent's bill number are what other copies' saves of the firm read (the bill saved
    // again, the agent's deductions, the bill number's checks).
    db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("daily_entry_master", k.fid);
        stamp_bill_figures(books, b, p_bl_no);
        if (!b.agents_bill_number.trimmed().isEmpty())
            lots::set_agents_bill_number_of_bill(c, k.fid, k.hd_id, p_bl_no, b.agents_bill_number);
        tx.commit();
    });
}
