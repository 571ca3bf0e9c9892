/*
 * Overrides three fields of the purchase Family; lines stay LineRule::unit and register_weights
 * stays true.
 */
#include "engine/gst/qty_purchase/mdl_gst_purchase_qty_only.h"

gst_purchase::Family gst_purchase_qty_only_family()
{
    return {.bill_form = "frm_gst_purchase_qty_only",
            .foot = gst_purchase::FootRule::quantity,
            .kinds = gst_purchase::SupplierKinds::bill_of_supply};
}
