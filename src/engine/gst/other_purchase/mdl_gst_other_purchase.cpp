/*
 * Supplies the settings that steer the shared purchase code.
 */
#include "engine/gst/other_purchase/mdl_gst_other_purchase.h"

gst_purchase::Family gst_other_purchase_family()
{
    // Saved rows are looked up by bill_form, so a changed value would miss them.
    return {.bill_form = "frm_gst_other_purchase",
            .account_suffix = " Account",
            .line = gst_purchase::LineRule::typed_amount,
            .foot = gst_purchase::FootRule::line_taxes,
            .register_weights = false,
            .narration_and_rent_tds = true};
}
