#pragma once
#include "engine/app/session.h"
#include "engine/sales/mdl_vat_bill.h"
#include "support/seed_year.h"
#include <QDate>

namespace seed {

// The start of each test over the VAT-days bills: begin_test, no items, rates, returns
// or register rows, the year 2017-18 and user 1.
inline void begin_vat_bill_test(qint64 fid)
{
    begin_test(fid);
    clear_tables({"item_master", "qntr_master", "sales_return_master", "p_reg"});
    session().year_from = QDate(2017, 4, 1);
    session().year_to = QDate(2018, 3, 31);
    session().current_user_id = 1;
}

// A VAT-days bill of `kind` for `party` on 10-06-2017 at the bill tax `rate`, with what
// the save requires of the head filled in (places, order, lorry); no lines.
inline vat_bill::Bill vat_bill_head(int kind, qint64 party, const char* rate, const QString& lorry)
{
    vat_bill::Bill b;
    vat_bill::Header& h = b.header;
    h.kind = kind;
    h.hid = party;
    h.date = QDate(2017, 6, 10);
    h.bill_rate = Money::from_text(rate);
    h.from = "Rerovo";
    h.to = "Hubli";
    h.ord_by = "Phone";
    h.lorry_no = lorry;
    h.lorry.lorry_number = lorry;
    return b;
}

// A line of `bags` bags weighing `kg` kilograms of an item sold by the kilogram, at `rate`
// a quintal.
inline vat_bill::Line vat_line(qint64 it_id, const QString& item, const char* bags, const char* kg, const char* rate,
                               const QString& des = QString())
{
    vat_bill::Line l;
    l.it_id = it_id;
    l.item = item;
    l.uom = "Kg";
    l.bags = Money::from_text(bags);
    l.weight = Money::from_text(kg);
    l.rate = Money::from_text(rate);
    l.des = des;
    return l;
}

} // namespace seed
