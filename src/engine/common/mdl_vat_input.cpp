#include "engine/common/mdl_vat_input.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_connection.h"

qint64 party_bags_on_date_vat(qint64 hd_id, const QDate& date)
{
    g().found_party_bags = 0;
    g().found_party_bags = qRound64(
        main_db()
            .scalar("SELECT COALESCE(SUM(no_of_bags), 0) FROM daily_entry_master "
                    "WHERE hd_id = ? AND tranct_date = ? AND fid = ?",
                    {hd_id, date, g().current_fid})
            .toDouble());
    return g().found_party_bags;
}

Money extr_of_purchase_bill(qint64 purchase_bill_no)
{
    g().found_bill_extr = Money();
    g().found_bill_extr = Money::from_db(main_db().scalar(
        "SELECT extr FROM daily_entry_master WHERE purchase_bill_number = ? ORDER BY lot_code LIMIT 1",
        {purchase_bill_no}));
    return g().found_bill_extr;
}

Money extr_of_party_on_date(qint64 hd_id, const QDate& date)
{
    g().found_party_extr = Money();
    g().found_party_extr = Money::from_db(main_db().scalar(
        "SELECT extr FROM daily_entry_master WHERE hd_id = ? AND tranct_date = ? ORDER BY lot_code LIMIT 1",
        {hd_id, date}));
    return g().found_party_extr;
}

qint64 agents_bill_of_purchase_bill(qint64 purchase_bill_no)
{
    g().found_agents_bill_number = 0;
    const QVariant v = main_db().scalar(
        "SELECT agents_bill_number FROM daily_entry_master WHERE purchase_bill_number = ? AND fid = ? "
        "ORDER BY lot_code LIMIT 1",
        {purchase_bill_no, g().current_fid});
    if (v.isValid() && !v.isNull()) g().found_agents_bill_number = qRound64(v.toDouble());
    return g().found_agents_bill_number;
}

double purchase_bill_weight(qint64 purchase_bill_no, const QDate& date)
{
    AppState& s = g();
    s.found_bill_weight = 0;
    s.found_bill_weight =
        Weight::from_db(main_db().scalar("SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE fid = ? AND lot_code IN "
                                         "(SELECT lot_code FROM daily_entry_master "
                                         " WHERE purchase_bill_number = ? AND tranct_date = ? AND fid = ?)",
                                         {s.current_fid, purchase_bill_no, date, s.current_fid}))
            .to_double();
    return s.found_bill_weight;
}
