#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "engine/common/app_state.h"
#include <QLineEdit>

void show_gst_sale_bill()
{
    auto* f = forms::find<frm_gst_sale_bill>();
    if (!f) {
        forms::get<frm_gst_sale_bill>()->show_modeless();
        return;
    }
    f->show_modeless();
    const qint64 number = g().gst_drill_bill_no;
    if (number <= 0) return;
    g().gst_drill_bill_no = 0;
    if (f->zer_bill) return;
    f->txt_inv_no->setText(QString::number(number));
    f->txt_inv_no_KeyPress_enter();
}

void open_gst_sale_bill_on(qint64 bill_number)
{
    g().gst_drill_bill_no = bill_number;
    show_gst_sale_bill();
}
