/*
 * Describes the counter cash bill to the shared GST bill code as one Family value, in which any
 * field not named keeps its default.
 */
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"

using namespace gst_bill;

Family gst_cash_bill_family()
{
    // Designated initialisers must keep Family's declaration order. A kind without a row, such as
    // none, gets no report from print_choice.
    return {.kind_value = 7,
            .register_table = QString(),
            .bill_form = "frm_gst_cash_sales",
            .print = {.rows = {{Kind::local, "GST_Cash_sales", "GST_Cash_sales"},
                               {Kind::bill_of_supply, "GST_Cash_sales", "GST_Cash_sales"},
                               {Kind::interstate, "GST_Cash_sales", "GST_Cash_sales"},
                               {Kind::export_invoice, "GST_Cash_sales", "GST_Cash_sales"}},
                      .copies = 1},
            .debit_note_key = false,
            .proforma_key = false,
            .discount = DiscountStore::gross_in_amt,
            .goods = GoodsAccounts::per_rate,
            .round_off_head = "Round Off Account",
            .round_off_filler = "Rounf Off",
            .bill_amount = true,
            .customer = true};
}
