#pragma once
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include <QtGlobal>

// Posted agent bills for the tests and the benchmarks: an agent's lots of a day posted as the agent day bill
// posts them, and the save of a loaded bill as a bill screen reads its boxes.
namespace posted_bill_seed {

inline DayBillSave save_of(const LoadedDayBill& bill, const ShowBillKey& key, const QString& number)
{
    const DayBillFigures& f = bill.figures;
    const Session& s = session();
    DayBillSave b;
    b.key = key;
    b.agents_bill_number = number;
    b.item_name = "Dry Chillies";
    b.grand_total = f.grand_total;
    b.taxable_value = f.taxable_value;
    b.packing = f.packing;
    b.hamali = f.hamali;
    b.weighing_fee = f.weighing_fee;
    b.commission = f.commission;
    b.cess = f.cess;
    b.round_off = f.round_off;
    b.others = f.others;
    b.vat = f.tax;
    b.sgst = f.sgst.value_or(Money());
    b.cgst = f.cgst.value_or(Money());
    for (size_t i = 0; i < 4; ++i) {
        b.expense_names[i] = bill.expense_names[i];
        b.expense_amounts[i] = bill.expense_amounts[i];
    }
    for (const ShowBillRow& r : bill.rows) b.lot_codes.push_back(r.lot.lot_code);
    b.totals = bill.totals;
    b.rate_vat = bill.rate_vat;
    b.firm_is_tds = s.firm_is_tds;
    b.year_from = s.year_from;
    b.year_to = s.year_to;
    b.user_id = s.current_user_id;
    return b;
}

// Posts the agent's unposted lots of the day (item, lot type) as the day bill does, with
// the figures its load works out; returns the purchase bill number (0: not saved).
inline qint64 post_day_bill(qint64 agent, const QString& place, const QDate& day, qint64 item, const QString& number,
                            int type = lot_rd)
{
    DayBillRequest req;
    req.key = {day, session().current_fid, agent, item, type};
    req.place = place;
    const LoadedDayBill bill = load_day_bill(session_books(), req);
    const DayBillSaveResult r = save_day_bill(session_books(), save_of(bill, req.key, number));
    if (r.kind != DayBillSaveResult::saved) qWarning("the day bill was not saved");
    return r.p_bl_no;
}

}  // namespace posted_bill_seed
