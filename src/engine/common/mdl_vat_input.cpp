/*
 * Passes each question to the lots routines on the books' connection and converts what comes back;
 * the two extra amounts are asked for without the firm, the other three with it.
 */
#include "engine/common/mdl_vat_input.h"
#include "engine/common/lots/lots.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/platform/db.h"

qint64 party_bags_on_date_vat(const Books& b, qint64 hd_id, const QDate& date)
{
    return qRound64(lots::agent_bags_on_date(b.db, b.fid, hd_id, date));
}

Money extr_of_purchase_bill(const Books& b, qint64 purchase_bill_no)
{
    return lots::extr_of_bill(b.db, purchase_bill_no);
}

Money extr_of_party_on_date(const Books& b, qint64 hd_id, const QDate& date)
{
    return lots::extr_of_agent_on_date(b.db, hd_id, date);
}

qint64 agents_bill_of_purchase_bill(const Books& b, qint64 purchase_bill_no)
{
    const QVariant v = lots::agents_bill_of_bill(b.db, b.fid, purchase_bill_no);
    // The number goes through a double, so a stored text that is no number gives 0 too, and 12.6
    // would give 13.
    if (v.isValid() && !v.isNull()) return qRound64(v.toDouble());
    return 0;
}

double purchase_bill_weight(const Books& b, qint64 purchase_bill_no, const QDate& date)
{
    return lots::bill_bags_weight(b.db, b.fid, purchase_bill_no, date).to_double();
}
