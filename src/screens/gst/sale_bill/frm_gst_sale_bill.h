#pragma once
#include "screens/gst/gst_bill_template.h"

// The GST goods invoice: the family's screen with its own defaults (kind value 6, lines
// in invoice_details_master, proformas in profarma_master), opened from "Goods Invoice",
// the dashboard's and the GSTR-1 screen's "Sales" tiles and the account statement.
class frm_gst_sale_bill : public gst_bill_template {
public:
    frm_gst_sale_bill() = default;
};

// Shows the screen. A bill number left in gst_drill_bill_no (the account statement's
// drill-down) is recalled once: by the load of a screen not yet open, or at once on an
// open screen that holds no unsaved bill.
void show_gst_sale_bill();
// The same for a given bill number.
void open_gst_sale_bill_on(qint64 bill_number);
