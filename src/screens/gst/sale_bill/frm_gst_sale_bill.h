#pragma once
#include "screens/gst/gst_bill_template.h"

// The GST goods invoice: the family's screen with its own defaults (kind value 6, lines
// in invoice_details_master, proformas in profarma_master), opened from "Goods Invoice",
// the dashboard's and the GSTR-1 screen's "Sales" tiles and the account statement.
class frm_gst_sale_bill : public gst_bill_template {
public:
    frm_gst_sale_bill() = default;
};

// Shows the screen (the menu's opening).
void show_gst_sale_bill();
// Shows the screen on a bill the account statement hands over, recalled once: by the load
// of a screen not yet open, or at once on an open screen that holds no unsaved bill.
void show_gst_sale_bill(const GstSaleBillRequest& r);
