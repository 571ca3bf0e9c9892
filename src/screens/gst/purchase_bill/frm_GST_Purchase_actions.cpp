// The GST purchase bill screen's commands: save, print, cancel, forced delete, the delete
// of a date, the cash row and the keys.
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "screens/platform/forms/wait_cursor.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Carries out the purchase bill screen's commands by asking the user, calling the gst_purchase
// engine inside attempt, and changing the screen afterwards only when attempt reports success.
// owned_number_ and owned_revision_ tie the screen to a stored bill: a save sends both and takes
// both back from its result, print and cash booking refuse to run while the number is not above
// zero, and a forced delete of the bill shown sets it to zero. Keys are looked at here first and
// go on to gst_bill_template when nothing claims them.
void frm_GST_Purchase::cmd_save_Click()
{
    // What came of the lines sent is told before the bill is saved (nothing waited for).
    take_lines_answered(false);
    if (!date_in_box().isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbCritical, "Error");
        txt_date->setFocus();
        return;
    }
    if (!check_number_boxes(this)) return;
    // Noted before the questions below, so that a line taken off while a box is open shows as a
    // difference when the count is compared before the save.
    const quint64 taken_off = lines_taken_off_;
    if (ui::msg_box("Are You Sure to Save this Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    // Only a freight below zero asks this second question: -500 does, 0 and 500 do not.
    if (read_leading_number(txt_frieght->text()) < Money() &&
        ui::msg_box("You Have Selected Own Lorry Frieght,,Are You Sure to Continue?", ui::vbYesNo | ui::vbQuestion,
                    QString()) != ui::vbYes)
        return;
    // Every line's answer taken before the save (what is left of its round trip, if any); a
    // line taken off the grid meanwhile leaves the bill other than the one asked about.
    if (take_lines_answered(true) || lines_taken_off_ != taken_off) return;
    gst_purchase::SaveResult res;
    const bool saved = attempt(
        [&] {
            // The wait cursor lives only inside this inner lambda, so it is gone before the saved
            // message opens.
            save_lines([&] {
                const forms::WaitCursor busy;
                res = gst_purchase::save_bill(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), purchase_bill(),
                                              owned_number_, purchase_family(), owned_revision_);
            });
        },
        true);
    if (!saved) return;
    // The next save from this screen passes this pair on, so it has to follow each successful
    // save; the values held before may no longer match the stored bill.
    owned_number_ = res.number;
    owned_revision_ = res.revision;
    zer_bill = false;
    // Only the first lot code fits the box; when the save returns none, the box keeps its text.
    if (!res.lot_codes.empty()) txt_lot_code->setText(QString::number(res.lot_codes.front()));
    // The save's box, then the grid holds the stored lines (with their keys).
    const QString name = "Bill No " + txt_inv_no->text().trimmed();
    tell_saved(std::nullopt, name, [&] {
        // The stored bill is read back under the number the save returned. If none is found, the
        // grid and grid_table_ both stay as they were.
        if (const auto stored =
                gst_purchase::load_bill(main_db(), gst_purchase::Context::of(session_books()), res.number, purchase_family())) {
            fill_grid(stored->bill.lines);
            grid_table_ = family().table;
        }
    });
    document_shown(name, QString());
    cmd_print->setEnabled(true);
    cmd_print->setFocus();
}

void frm_GST_Purchase::cmd_print_Click()
{
    if (zer_bill || owned_number_ <= 0) {
        ui::msg_box(gst_bill::kSaveFirst, ui::vbInformation, "Sorry");
        return;
    }
    attempt([&] {
        // The printout is given the stored number and none of the boxes, so changes keyed since
        // the last save are not handed over.
        gst_purchase::print_bill(session_books(), CrystalReport1, session().current_fid, owned_number_);
    });
}

void frm_GST_Purchase::cmd_cancel_Click()
{
    if (ui::msg_box("Are you sure to cancel this Invoice?", ui::vbYesNo, "Caution") != ui::vbYes) return;
    if (!attempt([&] {
        // A bill that was never stored has nothing to remove: the lambda ends without an error and
        // the screen is simply cleared.
        if (owned_number_ > 0)
            gst_purchase::remove_bill(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), owned_number_, purchase_family());
    }))
        return;
    ui::msg_box(" Bill Deleted", ui::vbInformation, "Success");
    cmd_clear_Click();
}

void frm_GST_Purchase::cmd_delete_bill_Click()
{
    // The question must be answered Yes three times; the first other answer leaves with nothing
    // deleted.
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Are You sure to Delete This Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    if (!attempt([&] {
        // The bill deleted is the one typed in the delete panel, which need not be the one on
        // screen.
        gst_purchase::force_delete_bill(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), txt_inv_no_for_del->text(),
                                        purchase_family());
    }, true))
        return;
    // The bill shown, deleted here, is saved again as a new one.
    if (txt_inv_no_for_del->text().trimmed() == txt_inv_no->text().trimmed()) {
        owned_number_ = 0;
        document_dropped();
    }
    ui::msg_box("Bill Deleted Successfully.", ui::vbOKOnly);
    Frame_delete->hide();
}

void frm_GST_Purchase::cmd_delete_Click()
{
    if (ui::msg_box("Are You Sure to Delete All Purchase Amounts of this Date?", ui::vbYesNo | ui::vbQuestion,
                    "Confirm") != ui::vbYes)
        return;
    if (!attempt([&] {
        // Thrown inside attempt, a bad date takes the same way out as a failure of the engine, and
        // the delete is not reached.
        if (!date_in_box().isValid()) throw db::Error("Enter Valid Date");
        gst_purchase::delete_purchases_of_date(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), date_in_box());
    }))
        return;
    ui::msg_box("Purchases Deleted!!", ui::vbInformation, QString());
    // Alt+D brings this button up and a successful delete puts it away again; after a failure it
    // stays for another try.
    cmd_delete->hide();
}

void frm_GST_Purchase::book_cash_receipt()
{
    if (zer_bill || owned_number_ <= 0) {
        ui::msg_box(gst_bill::kSaveFirst, ui::vbInformation, "Sorry");
        return;
    }
    if (ui::msg_box("Book the Cash Payment of This Bill?", ui::vbYesNo | ui::vbQuestion, "Confirm") != ui::vbYes)
        return;
    attempt([&] {
        // Only the number and family identify the bill; no amount is passed from the screen.
        gst_purchase::book_cash_row(main_db(), gst_purchase::Context::of(session_books()), owned_number_, purchase_family());
    });
}

bool frm_GST_Purchase::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    // The modifiers must be exactly Alt, so Alt+Shift+D does not match.
    if (key == Qt::Key_D && e->modifiers() == Qt::AltModifier) {
        cmd_delete->show();
        return true;
    }
    switch (key) {
    case Qt::Key_F2:
        open_form_over_caller("frmNewArrival");
        hide_side_panels();
        return true;
    case Qt::Key_F12:
        lbl_frame->setText("Credit Note");
        return true;
    // No brokerage entry, proforma or other mode on this screen.
    case Qt::Key_F3:
    case Qt::Key_F7:
    case Qt::Key_F10:
    case Qt::Key_F11:
        // Claimed without doing anything, so that the template's key handler does not see these
        // keys.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QApplication::focusWidget() == msgflx_prev_bills) {
            prev_bill_chosen(msgflx_prev_bills->row());
            return true;
        }
        // Enter with Ctrl or Alt held is left to the template, even in the state box.
        if (QApplication::focusWidget() == txt_state && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            purchase_state_enter();
            return true;
        }
        break;
    default:
        break;
    }
    return gst_bill_template::form_key_down(e);
}

// Enter in the state box writes the state to the supplier's own account through fix_master, not
// just to the bill. Once that succeeds the screen is cleared and the focus goes to the supplier's
// name.
void frm_GST_Purchase::purchase_state_enter()
{
    const QString state = txt_state->text().trimmed();
    if (state.isEmpty()) return;
    // Without an account number above zero there is no account to correct, so the supplier has to
    // be chosen first.
    if (read_leading_whole_number(txt_hd_id->text()) <= 0) {
        party_first();
        return;
    }
    // A state the state list does not know is refused before the supplier's account
    // takes it.
    std::optional<QString> code;
    // Two outcomes are kept apart: a failed lookup makes attempt return false, while a lookup that
    // finds no such state succeeds and leaves code empty.
    if (!attempt([&] { code = gst_bill::state_code_of(main_db(), state); })) return;
    if (!code) {
        ui::msg_box("Invalid State for Party.Give Correct Spelling", ui::vbCritical, "Wrong Entry");
        txt_state->setFocus();
        return;
    }
    if (!attempt([&] {
            gst_purchase::fix_master(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), gst_purchase::MasterFix::state,
                                     read_leading_whole_number(txt_hd_id->text()), state);
        }))
        return;
    ui::msg_box("State Updated", ui::vbInformation, "Success");
    txt_state_code->setText(*code);
    cmd_clear_Click();
    txt_party_nm->setFocus();
}
