/*
 * Describes the debit note screen as a Family whose taxes are summed from its lines; its print
 * rows leave out export, so print_choice gives an export document no report and no refusal text.
 */
#include "engine/gst/debit_note/mdl_gst_debit_note.h"

gst_bill::Family gst_debit_note_family()
{
    using gst_bill::Kind;
    return {.kind_value = 11,
            .register_table = QString(),
            .bill_form = "frm_gst_debit_note",
            .foot = gst_bill::FootRule::line_taxes,
            .print = {.rows = {{Kind::local, "GST_Invoice_Local", "GST_Invoice_Local"},
                               {Kind::interstate, "GST_Invoice_Interstate", "GST_Invoice_Interstate"},
                               {Kind::bill_of_supply, "GST_Invoice_exemt", "GST_Invoice_exemt"}},
                      .table = "invoice_Details_master"},
            .debit_note_key = false,
            .proforma_key = false};
}
