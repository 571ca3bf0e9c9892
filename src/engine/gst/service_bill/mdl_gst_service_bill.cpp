/*
 * Builds the service bill's Family value; foot, discount and goods are not named, so they follow
 * the defaults of the struct and change with them.
 */
#include "engine/gst/service_bill/mdl_gst_service_bill.h"

gst_bill::Family gst_service_bill_family()
{
    using gst_bill::Kind;
    // Local and interstate each name two different forms, while the other two kinds repeat one.
    return {.kind_value = 0,
            .register_table = QString(),
            .bill_form = "frm_gst_service_bill",
            .line = gst_bill::LineRule::service,
            .print = {.rows = {{Kind::local, "Ginning_Bill_Gst", "GST_Invoice_Local_less"},
                               {Kind::interstate, "GST_Invoice_Interstate_plus", "GST_Invoice_Interstate_less"},
                               {Kind::bill_of_supply, "GST_Invoice_exemt", "GST_Invoice_exemt"},
                               {Kind::export_invoice, "GST_Invoice_export", "GST_Invoice_export"}}},
            .debit_note_key = false,
            .proforma_key = false};
}
