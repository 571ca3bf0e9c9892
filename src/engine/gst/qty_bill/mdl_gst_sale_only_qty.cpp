/*
 * Describes the quantity bill as one Family value, with no state and no computation; a field left
 * out here keeps the default that Family gives it.
 */
#include "engine/gst/qty_bill/mdl_gst_sale_only_qty.h"

using namespace gst_bill;

Family gst_quantity_bill_family()
{
    // The designators must follow the order in which Family declares its fields, or this stops
    // compiling. In the print rows only the local kind names two different forms.
    return {.kind_value = 0,
            .register_table = QString(),
            .bill_form = "frm_gst_sale_only_qty",
            .line = LineRule::quantity,
            .foot = FootRule::charge_one,
            .print = {.rows = {{Kind::local, "GST_Invoice_Local_plus_qty", "GST_Invoice_Local_less"},
                               {Kind::interstate, "GST_Invoice_Interstate_qty", "GST_Invoice_Interstate_qty"},
                               {Kind::bill_of_supply, "GST_Invoice_exemt", "GST_Invoice_exemt"},
                               {Kind::export_invoice, "GST_Invoice_export", "GST_Invoice_export"}}},
            .debit_note_key = false,
            .proforma_key = false,
            .discount = DiscountStore::net_in_amt,
            .goods = GoodsAccounts::by_kind,
            .voucher_kinds = true,
            .bill_amount = true};
}
