/*
 * Builds the record-selection text for the tax form lists, joining conditions with "and" and
 * pairing the result with a report name.
 */
#include "engine/sales/form_lists/mdl_form_lists.h"
#include "engine/platform/report/report_formula.h"

namespace form_lists {

namespace {

// The outer brackets are needed: formula() puts "and not" in front, which must negate all three
// alternatives together.
const char* const kNoFormNumber = "(isnull({invoice_Details_master.cno}) or {invoice_Details_master.cno}='' or "
                                  "{invoice_Details_master.cno}='.')";

}

QString formula(const Request& r)
{
    // Naming a party brings the tax condition back even when all bills are asked for.
    const bool without_tax_condition = r.f_list || (r.selection == Selection::all && !r.hid);
    QString f = without_tax_condition ? "{invoice_Details_master.tranct_date}>="
                                      : "{invoice_Details_master.tax_rt}>0 and {invoice_Details_master.tranct_date}>=";
    f += report::date_literal(r.from) + " and {invoice_Details_master.tranct_date}<=" + report::date_literal(r.to);
    f += " and {invoice_Details_master.fid}=" + QString::number(r.fid);
    if (r.hid) f += " and {invoice_Details_master.hid}=" + QString::number(*r.hid);
    // The F list overrides the requested kind with 4.
    f += " and {invoice_Details_master.tp}=" + QString::number(r.f_list ? 4 : r.kind);
    switch (r.selection) {
    case Selection::issued: f += QString(" and not ") + kNoFormNumber; break;
    case Selection::to_be_issued: f += QString(" and ") + kNoFormNumber; break;
    case Selection::all: break;
    }
    return f;
}

bill::PrintChoice print_choice(const Request& r)
{
    bill::PrintChoice p;
    p.report = r.f_list ? "f_form_list" : "c_form_list";
    p.formula = formula(r);
    p.copies = 1;
    return p;
}

// Any kind other than 5 gets the C title.
QString c_list_title(int kind) { return kind == 5 ? "H Form List" : "C Form List"; }

}
