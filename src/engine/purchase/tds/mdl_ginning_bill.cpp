#include "engine/purchase/tds/mdl_ginning_bill.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/journal/mdl_posting.h"

namespace {

// A quantity as "00.0" shows it.
double ginning_shown_quantity(const QString& typed)
{
    return read_leading_number(format_00_0(read_leading_number(typed).to_double())).to_double();
}

// What a bill's save reads before it writes, in one wait: the accounts it names (the party's
// and the one it credits, with the key each takes should the save make it), whether the
// highlighted account bears the party's name, whether the number is another bill's, the
// firm's next number and the voucher id.
struct GinningReads {
    GinningReads(db::Connection& c, db::Transaction& tx, const GinningBillSave& bill)
    {
        const QString account = bill.party_name == kGinningCashAccount ? kGinningCashAccount : kGinningRentAccount;
        read_heads_ahead(c, bill.fid, {account, bill.party_name}, {bill.party_id});
        reserve_head_keys_ahead(c, bill.fid, {account});
        document_save::Ahead ahead(c, tx);
        if (bill.party_id > 0)
            highlighted = ahead.rows("SELECT 1 FROM head_master WHERE hd_id = ? AND fid = ? AND hd_nm = ?",
                                     {bill.party_id, bill.fid, bill.party_name});
        if (!bill.recalled) used = ahead.rows("SELECT 1 FROM ginning_master WHERE fid = ? AND inv_no = ?", {bill.fid, bill.inv_no});
        next = ahead.next_number(bill.fid, "ginning_master", "inv_no");
        if (bill.party_name != kGinningCashAccount) voucher = ahead.voucher_id(bill.date);
        settle_with_heads(c, bill.fid);
    }
    std::shared_ptr<db::Rows> highlighted, used;
    NumberAhead next;
    document_save::TakenVoucherId voucher;
};

// The bill's party: the account named in the box, nullopt when the firm has none.
std::optional<qint64> ginning_party(db::Connection& c, const GinningBillSave& bill, const GinningReads& read)
{
    if (bill.party_name == kGinningCashAccount)
        return find_or_create_head(c, bill.fid, kGinningCashAccount, 3, kGinningCashGroup);
    if (bill.party_name.trimmed().isEmpty()) return std::nullopt;
    if (bill.party_id > 0 && !read.highlighted->empty()) return bill.party_id;
    return head_of_firm_named(c, bill.fid, bill.party_name);
}

}

Money ginning_amount(const QString& billed_qty, const QString& rate)
{
    return read_leading_number(rate).times(read_leading_number(billed_qty).to_double(), 2, Money::Rounding::HalfEven);
}

GinningLine ginning_line(const QString& inward_qty, const QString& billed_qty, const QString& rate,
                         const QString& amount)
{
    GinningLine l;
    l.in_qty = ginning_shown_quantity(inward_qty);
    l.qty = ginning_shown_quantity(billed_qty);
    l.rate = read_leading_number(format_00_00(read_leading_number(rate)));
    l.amount = read_leading_number(amount);
    return l;
}

double ginning_shortage(const GinningLine& line)
{
    return (Money::from_text(QString::number(line.in_qty, 'f', 1)) - Money::from_text(QString::number(line.qty, 'f', 1)))
        .to_double();
}

Money ginning_total(const std::vector<GinningLine>& lines)
{
    Money total;
    for (const GinningLine& l : lines) total = (total + l.amount).round(2, Money::Rounding::HalfEven);
    return total;
}

qint64 next_ginning_number(db::Connection& c, qint64 fid) { return next_number_on(c, fid, "ginning_master", "inv_no"); }

GinningSaveResult save_ginning_bill(const Books& b, const GinningBillSave& bill)
{
    db::Connection& c = b.db;
    GinningSaveResult out;
    // The year's books hold only the year's dates: a bill dated outside it would post
    // into the wrong year.
    if (!bill.date.isValid() || (bill.year_from.isValid() && bill.date < bill.year_from) ||
        (bill.year_to.isValid() && bill.date > bill.year_to)) {
        out.kind = GinningSaveResult::invalid_date;
        return out;
    }
    // Everything read first; then the firm's lock (under which the server reads it again) with
    // the lines, the posting and COMMIT, in one batch.
    return db::run_save(c, [&] {
        GinningSaveResult result;
        db::Transaction tx(c);
        tx.lock("ginning_master", bill.fid);
        const GinningReads read(c, tx, bill);
        const std::optional<qint64> party = ginning_party(c, bill, read);
        if (!party) {
            result.kind = GinningSaveResult::invalid_account;
            return result;
        }
        if (!bill.recalled && !read.used->empty()) {
            result.kind = GinningSaveResult::number_used;
            result.next_number = read.next.value();
            return result;
        }
        c.exec(db::writes({"ginning_master"}, "DELETE FROM ginning_master WHERE fid = ? AND inv_no = ?"), {bill.fid, bill.inv_no});
        std::vector<db::Params> lines;
        for (const GinningLine& l : bill.lines)
            lines.push_back({bill.fid, bill.date, *party, l.in_qty, l.qty, l.rate, l.amount, bill.inv_no});
        c.insert_rows("ginning_master", {"fid", "tr_dt", "hd_id", "in_qty", "qty", "rate", "amount", "inv_no"}, lines);

        posting::Posting p;
        p.fid = bill.fid;
        p.date = bill.date;
        p.common = {{"prt", "Ginning Bill Ref No : " + bill.number_text}, {"ginning_inv_no", bill.inv_no}};
        p.remove.where = {{"ginning_inv_no", bill.inv_no}};
        p.sent_ahead = true;
        if (bill.party_name == kGinningCashAccount) {
            p.entr_tp = 1;
            p.voucher = posting::VoucherId::none;
            p.balance = posting::Balance::single_sided_cash;
            p.lines = {posting::Line::credit(*party, bill.total)};
        } else {
            const qint64 rent = find_or_create_head(c, bill.fid, kGinningRentAccount, 3, group_ids::others);
            p.entr_tp = 0;
            p.voucher = posting::VoucherId::fresh;
            // The voucher id taken with the reads (on SQLite, the posting takes one).
            posting::given_voucher_sent_ahead(p, read.voucher.value());
            p.lines = {posting::Line::credit(rent, bill.total), posting::Line::debit(*party, bill.total)};
        }
        posting::post(b, p);
        tx.commit();
        return result;
    });
}

std::vector<GinningRecallLine> GET_GINNING_BILL_DETAILS(db::Connection& c, qint64 inv_no, qint64 fid)
{
    std::vector<GinningRecallLine> out;
    for (const db::Row& r : c.query("SELECT g.in_qty, g.qty, g.tr_dt, g.hd_id, g.rate, g.amount, h.hd_nm"
                                    " FROM ginning_master g LEFT JOIN head_master h ON h.hd_id = g.hd_id"
                                    " WHERE g.inv_no = ? AND g.fid = ?",
                                    {inv_no, fid})) {
        GinningRecallLine l;
        l.line = {r.dbl("in_qty"), r.dbl("qty"), r.money("rate"), r.money("amount")};
        l.tr_dt = r.date("tr_dt");
        l.hd_id = r.i64("hd_id");
        l.hd_nm = r.text("hd_nm");
        out.push_back(l);
    }
    return out;
}

bool delete_ginning_bill(db::Connection& c, qint64 fid, qint64 inv_no)
{
    // The firm's lock goes with both deletes and COMMIT in one batch; their counts are read
    // once committed.
    return journal::as_journal_save(c, fid, [&](std::vector<db::Changed>& changed) {
               changed.push_back(c.exec(
                   db::writes({"ginning_master"}, "DELETE FROM ginning_master WHERE fid = ? AND inv_no = ?"), {fid, inv_no}));
               changed.push_back(journal::delete_ginning_bill_rows(c, fid, inv_no));
           }) > 0;
}
