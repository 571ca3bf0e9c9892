/*
 * Saves a production challan as one row and a voucher of four lines, in which debits and credits
 * each come to twice the challan's value, so the production account nets to zero. The save settles
 * the number, runs the check, and only then looks up the accounts and writes. A refusal comes back
 * as a reason in the result, a success as the challan number and voucher id. Item ids, account
 * names and the stored names all derive from the same trimmed item names.
 */
#include "engine/books/stock/mdl_production.h"
#include "engine/common/books.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/journal/mdl_posting.h"

namespace {

// Gives 0 when no item has the name, which the check reads as unknown.
qint64 item_id_named(db::Connection& c, const QString& name)
{
    const auto r = item_row_by_name(c, name);
    return r ? r->i64("it_id") : 0;
}

// Shared by the read ahead and the lookup in the save, so both ask for the same account name.
QString item_account_name_of(const QString& item_name) { return item_name + " Purchase and Sales A/c"; }

qint64 item_account(db::Connection& c, qint64 fid, const QString& item_name)
{
    return find_or_create_head(c, fid, item_account_name_of(item_name), 3, group_ids::others);
}

}

QString challan_sent_particulars(double qty_sent)
{
    return "Value of Item Sent For Production(Weight :" + format_00_0(qty_sent) + ")";
}

QString challan_received_particulars(double qty_rcd)
{
    return "Value of Item Received From Production(Weight :" + format_00_0(qty_rcd) + ")";
}

// The first failing test decides the answer. An empty name is refused without a lookup, and a name
// that is only spaces counts as empty.
ChallanCheck check_challan(db::Connection& c, const ProductionChallan& ch)
{
    if (!ch.date.isValid()) return ChallanCheck::bad_date;
    if (ch.dc_no <= 0) return ChallanCheck::bad_number;
    const QString sent = ch.sent_item.trimmed();
    const QString received = ch.received_item.trimmed();
    if (sent.isEmpty() || item_id_named(c, sent) == 0) return ChallanCheck::unknown_sent_item;
    if (received.isEmpty() || item_id_named(c, received) == 0) return ChallanCheck::unknown_received_item;
    if (sent == received) return ChallanCheck::same_item;
    return ChallanCheck::ok;
}

qint64 next_challan_number(db::Connection& c, qint64 fid)
{
    return next_number_on(c, fid, "prcs_master", "dc_no");
}

ChallanSaved save_challan(const Books& b, ProductionChallan typed, bool take_next_number)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // The firm's lock: the number, the items and the accounts are read first (the accounts in
    // one look), and the voucher's id from its sequence; then the lock goes with the
    // challan's row, its posting and COMMIT, what was read read again under it
    // (db::run_save). An account the firm has none of is added first.
    return db::run_save(c, [&] {
        // Each run of this body starts from a new copy, so a number taken in one run does not
        // carry into the next.
        ProductionChallan ch = typed;
        ChallanSaved out;
        db::Transaction t(c);
        t.lock("prcs_master", fid);
        // Comes before the check, which refuses numbers of 0 or less, so a new challan may arrive
        // without a number.
        if (take_next_number) ch.dc_no = next_challan_number(c, fid);
        out.check = check_challan(c, ch);
        // Nothing has been written yet, and dc_no and q_id stay 0.
        if (out.check != ChallanCheck::ok) return out;
        const QString sent = ch.sent_item.trimmed();
        const QString received = ch.received_item.trimmed();
        const qint64 sent_id = item_id_named(c, sent);
        const qint64 received_id = item_id_named(c, received);

        read_heads_ahead(c, fid, {item_account_name_of(sent), kProductionAccount, item_account_name_of(received)});
        settle_with_heads(c, fid);
        const qint64 sent_account = item_account(c, fid, sent);
        const qint64 production = find_or_create_head(c, fid, kProductionAccount, 3, group_ids::others);
        const qint64 received_account = item_account(c, fid, received);
        const QString sent_prt = challan_sent_particulars(ch.qty_sent);
        const QString received_prt = challan_received_particulars(ch.qty_rcd);

        posting::Posting p;
        p.fid = fid;
        p.date = ch.date;
        p.entr_tp = 0;
        p.voucher = posting::VoucherId::fresh;
        // On a server the voucher's id is read from its sequence now, its row sent with the
        // challan's; on SQLite the posting takes it.
        if (!c.is_sqlite()) posting::given_voucher_sent_ahead(p, new_voucher_id_on(c, ch.date));

        // Removes the row being replaced, and matches nothing when the number is new.
        c.exec(db::writes({"prcs_master"}, "DELETE FROM prcs_master WHERE fid = ? AND dc_no = ?"), {fid, ch.dc_no});
        c.insert_row("prcs_master", {{"fid", fid},
                                     {"tr_dt", ch.date},
                                     {"qty_sent", ch.qty_sent},
                                     {"it_id", sent_id},
                                     {"received_it_id", received_id},
                                     {"received_it_nm", received},
                                     {"qty_rcd", ch.qty_rcd},
                                     {"amt", ch.value},
                                     {"sent_it_nm", sent},
                                     {"dc_no", ch.dc_no}});

        p.common = {{"production_dc_no", ch.dc_no}, {"prcs", 1}};
        // For a value of 500 the sent account is credited 500, production debited and credited
        // 500, and the received account debited 500. Only the item lines carry an item and a
        // weight.
        p.lines = {
            posting::Line::credit(sent_account, ch.value, {{"prt", sent_prt}, {"it_id", sent_id}, {"trading_sq", ch.qty_sent}}),
            posting::Line::debit(production, ch.value, {{"prt", sent_prt}}),
            posting::Line::credit(production, ch.value, {{"prt", received_prt}}),
            posting::Line::debit(received_account, ch.value,
                                 {{"prt", received_prt}, {"it_id", received_id}, {"trading_pq", ch.qty_rcd}}),
        };
        // Must name the same key as the common columns above, since that is how a later save finds
        // these journal rows to replace.
        p.remove.where = {{"production_dc_no", ch.dc_no}};
        const posting::Result r = posting::post(b, p);
        t.commit();
        out.dc_no = ch.dc_no;
        // A voucher id given beforehand is in p; otherwise the posting returns it.
        out.q_id = p.voucher == posting::VoucherId::given ? p.q_id : r.q_id;
        return out;
    });
}
