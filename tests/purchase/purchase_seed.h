#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QStringList>
#include "support/seed_year.h"

// A purchase day for the verification tests: the day's rates of an item and agents' lots
// with their bags weighed.
namespace purchase_seed {

// The firm's rates of the item on a day: packing 5, hamali 4 and weighing fee 1.25 a bag,
// commission 2 %, cess 1.5 %, VAT 2 %.
inline void day_rates(qint64 it_id, const QDate& day)
{
    main_db().insert_row("rate_master", {{"fid", session().current_fid}, {"it_id", it_id}, {"tr_dt", day}, {"bagpkng", Money(5)},
                                         {"bagkhml", Money(4)}, {"wtf", seed::rs("1.25")}, {"cmn", Money(2)},
                                         {"cess", seed::rs("1.5")}, {"vat", Money(2)}});
}

// A lot of `kg` kilograms at `rate` a quintal, its quintals and kilograms set and one bag
// of the whole weight; `own_bill` the agent's bill number ("" none).
inline qint64 weighed_lot(qint64 agent, const QDate& day, qint64 it_id, double bags, double kg, Money rate,
                          const QString& own_bill = "", int type = 1, const seed::Columns& extra = {})
{
    const double quintals = double(qint64(kg / 100));
    seed::Columns cols{{"quintal", quintals}, {"kg", kg - 100 * quintals}, {"type", type}};
    if (!own_bill.isEmpty()) cols.push_back({"agents_bill_number", own_bill});
    cols.insert(cols.end(), extra.begin(), extra.end());
    const qint64 code = seed::lot(agent, day, it_id, 1, rate, bags, cols);
    seed::bag(code, seed::Bag::gunny, kg);
    return code;
}

// The agent day bill of the key's lots as its form reads it for the save: the lots, their
// weights and totals, the agent's bill number as typed, the year and the user. The bill's
// figures are the caller's.
inline DayBillSave day_bill_save(const ShowBillKey& key, const QString& number, const QString& item_name)
{
    db::Connection& c = main_db();
    DayBillSave b;
    b.key = key;
    b.agents_bill_number = number;
    b.item_name = item_name;
    const ShowBillLots lots = show_Bill(c, key);
    for (const ShowBillLot& l : lots) b.lot_codes.push_back(l.lot_code);
    const auto weights = bill_lot_weights(c, key.date, b.lot_codes);
    std::vector<ShowBillRow> rows;
    for (const ShowBillLot& l : lots)
        rows.push_back(show_bill_row(l, weights.contains(l.lot_code) ? weights.at(l.lot_code) : Weight()));
    b.totals = show_bill_totals(rows);
    b.year_from = session().year_from;
    b.year_to = session().year_to;
    b.user_id = session().current_user_id;
    return b;
}

// The commodity list of the day, as the posting reads its rows.
inline std::vector<ListBill> day_bills(const QDate& day, qint64 it_id)
{
    DayListRequest req;
    req.date = day;
    req.fid = session().current_fid;
    req.it_id = it_id;
    const DayList list = build_day_list(session_books(), req);
    std::vector<ListBill> out;
    for (size_t i = 0; i < list.rows.size(); ++i)
        out.push_back(list_bill_from_cells(agent_list_cells(int(i) + 1, list.rows[i], list.figures[i])));
    return out;
}

// The posting of a day's list by the current firm and user.
inline PostingDay posting_day(const QDate& day, qint64 it_id, const QString& item_name, bool tds = false)
{
    const Session& s = session();
    PostingDay p;
    p.date = day;
    p.fid = s.current_fid;
    p.it_id = it_id;
    p.item_name = item_name;
    p.firm_is_tds = tds;
    p.year_from = s.year_from;
    p.year_to = s.year_to;
    p.user_id = s.current_user_id;
    return p;
}

// An agent's own rates from "packing|hamali|weighman|commission[|vat_to]" ("null"
// packing: the rates were never kept).
inline AgentOwnRates agent_rates_of(const QString& text)
{
    const QStringList a = text.split('|');
    AgentOwnRates own;
    if (a[0] != "null") own.pkng_rate = Money::from_text(a[0]);
    own.hml_rate = Money::from_text(a[1]);
    own.wtf_rate = Money::from_text(a[2]);
    own.cmn_rate = Money::from_text(a[3]);
    if (a.size() > 4) own.vat_to = a[4].toLongLong();
    return own;
}

// A bill's figures as "packing|hamali|weighman|commission|cess|tax|sgst|grand total|
// round-off|taxable" ("-": no halves), or "none" when they were not worked out.
inline QString figures_line(const DayBillFigures& f)
{
    if (!f.computed) return "none";
    return QStringList{f.packing.to_string(2),    f.hamali.to_string(2),    f.weighing_fee.to_string(2),
                       f.commission.to_string(2), f.cess.to_string(2),      f.tax.to_string(2),
                       f.sgst ? f.sgst->to_string(2) : "-", f.grand_total.to_string(2),
                       f.round_off.to_string(2),  f.taxable_value.to_string(2)}
        .join('|');
}

}
