#pragma once
#include "engine/app/mdl_connection.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"

// Lines of GST bills as their screens make them, for the suites of the bill stores: the
// item's amount for the weight and its taxes for the bill's kind.
namespace gst_lines {

// The chilli (5 %) and cumin (12 %) the GST suites sell and buy.
struct Items {
    qint64 chilli = 0, cumin = 0;
};
inline Items seed_items(db::Connection& c)
{
    Items out;
    out.chilli = c.insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                          {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
    out.cumin = c.insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0909', ?, ?, ?)",
                         {"Cumin", Money(6), Money(6), Money(12)}, "it_id");
    return out;
}

// A sale's line of `wt` kilograms in bags of 50 at `rate`.
inline gst_bill::Line sale_line(db::Connection& c, qint64 it_id, double wt, const char* rate, gst_bill::Kind k)
{
    const gst_bill::Item it = *gst_bill::item_by_id(c, it_id);
    gst_bill::Line l;
    l.it_id = it_id;
    l.bags = wt / 50;
    l.bodh = 50;
    l.wt = wt;
    l.rate = Money::from_text(rate);
    l.amt = gst_bill::line_amount(wt, l.rate, it.uom);
    l.tax = gst_bill::line_tax(k, false, it, l.amt);
    return l;
}

// A supplier's line of `wt` kilograms in bags of 62.5 at `rate`.
inline gst_purchase::Line purchase_line(db::Connection& c, qint64 it_id, double wt, const char* rate,
                                        gst_purchase::Kind k = gst_purchase::Kind::local)
{
    const gst_bill::Item it = *gst_bill::item_by_id(c, it_id);
    gst_purchase::Line l;
    l.it_id = it_id;
    l.bodh = 62.5;
    l.bags = wt / 62.5;
    l.wt = wt;
    l.rate = Money::from_text(rate);
    l.amt = gst_bill::line_amount(wt, l.rate, it.uom);
    l.tax = gst_purchase::line_tax(k, it, l.amt);
    return l;
}

}
