/*
 * Posts a partner's remuneration as a two-line voucher at the year's end, marking both lines and
 * giving them the same particulars.
 */
#include "engine/books/final_accounts/mdl_remuneration.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_posting.h"

QString remuneration_particulars(const Books& b)
{
    // The closing year keeps two digits, so 2005 gives 05 rather than 5.
    return "Net Remuneration for the Period " + QString::number(b.year_from.year()) + "-" +
           QString::number(b.year_to.year() % 100).rightJustified(2, '0');
}

RemunerationResult post_remuneration(const Books& b, const QString& partner_name, Money amount)
{
    if (amount <= Money()) return RemunerationResult::no_amount;
    db::Connection& c = b.db;
    db::Transaction t(c);
    const qint64 partner = head_id_by_name_escaped(b, partner_name.trimmed());
    // Checked before find_or_create_head, so an unknown partner does not cause the expense account
    // to be added.
    if (partner == 0 || partner_name.trimmed().isEmpty()) return RemunerationResult::unknown_partner;
    // An account added here shares the transaction of the voucher.
    const qint64 expense = find_or_create_head(c, b.fid, kRemunerationAccount, 3, group_ids::indirect_expenses);
    posting::Posting p;
    p.date = b.year_to;
    p.entr_tp = 0;
    p.voucher = posting::VoucherId::fresh;
    p.common = {{"prt", remuneration_particulars(b)}, {"is_remu", 1}};
    p.lines = {posting::Line::credit(partner, amount), posting::Line::debit(expense, amount)};
    posting::post(b.on(c), p);
    t.commit();
    return RemunerationResult::posted;
}
