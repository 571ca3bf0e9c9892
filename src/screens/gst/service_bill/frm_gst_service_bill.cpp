/*
 * Fits the shared GST bill screen to a service charged by weight: the base class asks these
 * overrides for the family and the parts, has the captions and grid headings rewritten, and offers
 * each key here first.
 */
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "screens/platform/forms/grid.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

gst_bill::Family frm_gst_service_bill::family() const { return gst_service_bill_family(); }

gst_bill_template::ScreenParts frm_gst_service_bill::screen_parts() const
{
    return {.deemed = false, .help = true, .recall_notice = true};
}

void frm_gst_service_bill::screen_caption_hook()
{
    lbl_frame->setText("      Bill Of Suppply");
    for (auto [label, text] : {std::pair{lp, "Inward Weight"}, std::pair{lq, "Outward Weight"},
                               std::pair{lt, "Shortage"}, std::pair{lr, "Rate/Kg"}})
        label->setText(text);
    lbl_select_item->setText("Select Service");
    l2->setText("Sub Total");
    // The shortage follows the two weights.
    txt_wt->setReadOnly(true);
    set_grid_headers_11(msgflx_kot, "S.No", "Item", "In Weight", "Out Weight", "Billed Weight", "Rate", "Amount",
                        "Description", "SGST", "CGST", "IGST");
}

// F3 is consumed with or without bags, so the base class does not get it; other keys go on to the
// base. With "12" in the bags box the line amount is emptied, with "0" nothing changes.
bool frm_gst_service_bill::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        // With bags on the bill the line amount is emptied and the side panels closed.
        if (read_leading_number(txt_ttl_bags->text()) > Money()) {
            txt_amt->clear();
            hide_side_panels();
        }
        return true;
    }
    return gst_bill_template::form_key_down(e);
}
