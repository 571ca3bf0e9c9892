#include "engine/common/mdl_vat_input.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/platform/db.h"

qint64 party_bags_on_date_vat(const Books& b, qint64 hd_id, const QDate& date)
{
    return qRound64(b.db.scalar("SELECT COALESCE(SUM(no_of_bags), 0) FROM daily_entry_master "
                                "WHERE hd_id = ? AND tranct_date = ? AND fid = ?",
                                {hd_id, date, b.fid})
                        .toDouble());
}

Money extr_of_purchase_bill(const Books& b, qint64 purchase_bill_no)
{
    return Money::from_db(b.db.scalar(
        "SELECT extr FROM daily_entry_master WHERE purchase_bill_number = ? ORDER BY lot_code LIMIT 1",
        {purchase_bill_no}));
}

Money extr_of_party_on_date(const Books& b, qint64 hd_id, const QDate& date)
{
    return Money::from_db(b.db.scalar(
        "SELECT extr FROM daily_entry_master WHERE hd_id = ? AND tranct_date = ? ORDER BY lot_code LIMIT 1",
        {hd_id, date}));
}

qint64 agents_bill_of_purchase_bill(const Books& b, qint64 purchase_bill_no)
{
    const QVariant v = b.db.scalar(
        "SELECT agents_bill_number FROM daily_entry_master WHERE purchase_bill_number = ? AND fid = ? "
        "ORDER BY lot_code LIMIT 1",
        {purchase_bill_no, b.fid});
    if (v.isValid() && !v.isNull()) return qRound64(v.toDouble());
    return 0;
}

double purchase_bill_weight(const Books& b, qint64 purchase_bill_no, const QDate& date)
{
    return Weight::from_db(b.db.scalar("SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE fid = ? AND lot_code IN "
                                       "(SELECT lot_code FROM daily_entry_master "
                                       " WHERE purchase_bill_number = ? AND tranct_date = ? AND fid = ?)",
                                       {b.fid, purchase_bill_no, date, b.fid}))
        .to_double();
}
