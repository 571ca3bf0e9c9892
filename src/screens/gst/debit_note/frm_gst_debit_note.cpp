/*
 * Fits the shared bill screen to purchase returns: it names the family, switches off parts the
 * note does not use, renames captions and leaves the rest to the base class. The e-way check is
 * its own. The event filter starts it when the focus leaves the e-way box or enters the item box;
 * eway_refused asks the database and sends the focus back when the number is taken. The flags
 * filling_ and checking_eway_ hold the check off while code fills the boxes or a check is running.
 */
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "screens/platform/forms/ui_seam.h"
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

gst_bill::Family frm_gst_debit_note::family() const { return gst_debit_note_family(); }

gst_bill_template::ScreenParts frm_gst_debit_note::screen_parts() const
{
    // keeps_pending makes load_document bring unsaved lines back instead of discarding them.
    return {.deemed = false,
            .firm_gstn = false,
            .state_code = false,
            .delivery_state = false,
            .cancel = false,
            .grand_caption = false,
            .recall_notice = true,
            .keeps_pending = true};
}

void frm_gst_debit_note::screen_caption_hook()
{
    lbl_delivery->setText("Delivery At");
    lq->setText("No Of Bags");
    l2->setText("Sub Total");
}

qint64 frm_gst_debit_note::write_pending_line(const gst_bill::Line& l)
{
    // A new line without a description is described by its item.
    gst_bill::Line line = l;
    // A description of blanks counts as none: "  " for the item " Rice " is stored as "Rice".
    if (line.des.trimmed().isEmpty()) line.des = line.item_name.trimmed();
    return gst_bill_template::write_pending_line(line);
}

bool frm_gst_debit_note::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) return true;
    return gst_bill_template::form_key_down(e);
}

bool frm_gst_debit_note::eway_refused()
{
    // The message box and setFocus raise focus events of their own; a nested call ends here.
    if (checking_eway_) return false;
    checking_eway_ = true;
    bool refused = false;
    try {
        if (const auto used = gst_bill::eway_used_by(main_db(), gst_bill::Context::of(session_books()), txt_eway->text(),
                                                     owned_number_)) {
            ui::msg_box("Sorry E-Way Bill Number Already Used  for Invoice Number " + QString::number(*used),
                        ui::vbCritical, "Sorry");
            txt_eway->setFocus();
            refused = true;
        }
    } catch (const std::exception& ex) {
        // A failed look-up is told but leaves refused false, so a database error does not hold the
        // user in the box.
        const auto* de = dynamic_cast<const db::Error*>(&ex);
        if (!show_if_database_failure(ex))
            ui::msg_box(de ? de->text() : QString::fromStdString(ex.what()), ui::vbOKOnly);
    }
    checking_eway_ = false;
    return refused;
}

bool frm_gst_debit_note::form_event_filter(QObject* watched, QEvent* e)
{
    if (!filling_ && !checking_eway_) {
        if (e->type() == QEvent::FocusOut && watched == txt_eway) {
            // Leaving the e-way box for another field: checked once the focus has moved, so
            // that the message box itself is no leaving.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, forms::guarded([this] {
                    if (isVisible() && !txt_eway->hasFocus()) eway_refused();
                }));
        } else if (e->type() == QEvent::FocusIn && watched == txt_item && eway_refused()) {
            // Swallowing the event keeps the item box from acting on a focus that has already been
            // sent back.
            return true;
        }
    }
    return gst_bill_template::form_event_filter(watched, e);
}
