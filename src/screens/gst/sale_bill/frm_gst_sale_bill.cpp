/*
 * Reuses the open invoice screen when there is one, putting the bill number in its box and running
 * its Enter; a new screen gets the request before it shows.
 */
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include <QLineEdit>

void show_gst_sale_bill() { show_gst_sale_bill(GstSaleBillRequest{}); }

void show_gst_sale_bill(const GstSaleBillRequest& r)
{
    auto* f = forms::find<frm_gst_sale_bill>();
    if (!f) {
        forms::get<frm_gst_sale_bill>([&](frm_gst_sale_bill* b) { b->recall = r; })->show_modeless();
        return;
    }
    f->show_modeless();
    if (r.bill_no <= 0) return;
    if (f->zer_bill) return;
    f->txt_inv_no->setText(QString::number(r.bill_no));
    f->txt_inv_no_KeyPress_enter();
}
