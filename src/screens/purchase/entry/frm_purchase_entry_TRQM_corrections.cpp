// The purchase entry's corrections of saved lots (quality, bag weights, rate, deletion),
// the cancellations, the deletion of a day and the quality-wise report.
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/purchase/entry/mdl_purchase_forms.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_display_wts.h"
#include "screens/common/bag_weights_grid.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/password_wait.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/app/mdl_login.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_report.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/report/report_formula.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Shared by the general refusal below and by delete_lot_from_grid, which tests for a billed lot
// itself.
const char* const kBilled = "Bill Is Already Prepared For This Lot.";
const char* const kNotInList = "This Lot Code Not In The List, Check The Lot Code.    ";

}

// LotChange::done gets no message here. The callers test for it first, show the refusal and
// return, so the panels and the typed text stay as they were for another try.
void frm_purchase_entry_TRQM::show_lot_change_refusal(LotChange result)
{
    if (result == LotChange::billed) ui::msg_box(kBilled);
    else if (result == LotChange::not_found) ui::msg_box("Sorry,Invalid Lot Number");
}

// Ties a correction by lot code to the lots standing in the grid. A code of 0 is turned away
// first, because row_lot_code gives 0 for a row that is not saved and the entry row would
// otherwise match. Row 0 is the header, so the search starts at 1. When nothing matches, *row is
// left untouched.
bool frm_purchase_entry_TRQM::lot_code_in_grid(qint64 code, int* row) const
{
    if (code <= 0) return false;
    for (int r = 1; r < msgflx_lots->rows(); ++r)
        if (row_lot_code(r) == code) {
            if (row) *row = r;
            return true;
        }
    return false;
}

// --- Double-clicks on the lots grid ----------------------------------------------------

void frm_purchase_entry_TRQM::lots_double_click(int row, int col)
{
    if (row < 1) return;
    try {
        const qint64 code = row_lot_code(row);
        // Quality and weight need a saved lot, so they ask for a code above 0. The lot number
        // column has no such test: delete_lot_from_grid deals with an unsaved row itself.
        if (col == col_quality && code > 0) {
            // Remembered until Enter in Text4, where the lot code is read from this row again. The
            // grid must not be refilled while the quality panel is open, or the row could stand
            // for another lot.
            grid_edit_row_ = row;
            Text4->setText(msgflx_lots->text_matrix(row, col_quality).trimmed());
            Text4->selectAll();
            Frame_qlty->show();
            Text4->setFocus(Qt::OtherFocusReason);
        } else if (col == col_weight && code > 0) {
            open_bag_list(row);
        } else if (col == col_lot_no) {
            delete_lot_from_grid(row);
        }
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

void frm_purchase_entry_TRQM::Text4_Enter()
{
    const QString quality = Text4->text().trimmed();
    if (quality.isEmpty()) {
        ui::msg_box("Enter Mark/Quality", ui::vbInformation, "Need Input");
        return;
    }
    try {
        // The panel is hidden and the box cleared only after the quality is stored. If the store
        // throws, the catch shows the error and the operator still has the typed quality in front
        // of them.
        set_lot_quality(session_books(), row_lot_code(grid_edit_row_), quality);
        Frame_qlty->hide();
        Text4->clear();
        txt_date_LostFocus();
        Get_todays_entries4();
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

// Has no try of its own: an exception from the deletion goes up to the catch in lots_double_click.
// Any other caller needs the same cover.
void frm_purchase_entry_TRQM::delete_lot_from_grid(int row)
{
    // The number serves the question alone. The deletion goes by the lot code and the entry date.
    const QString number = plain_number_text(read_leading_number(msgflx_lots->text_matrix(row, col_lot_no)));
    if (ui::msg_box("Do You Want To Delete Lot No " + number + " ??", ui::vbYesNo | ui::vbQuestion, "Alert") != ui::vbYes)
        return;
    const qint64 code = row_lot_code(row);
    // A row without a code has nothing stored, so nothing is deleted and the form is just
    // refreshed. Only a billed lot stops here; a lot that is not found any more also goes on to
    // the refresh.
    if (code > 0) {
        const LotChange result = delete_lot_of_day(session_books(), code, entry_date());
        if (result == LotChange::billed) {
            ui::msg_box(kBilled);
            return;
        }
    }
    form_activate();
    msgflx_lots->setFocus();
}

// --- A saved lot's bag list -----------------------------------------------------------

void frm_purchase_entry_TRQM::msg_wts_double_click(int row, int col)
{
    if (row < 1) return;
    try {
        const QDate date = entry_date();
        // The bag list carries its keys in the row: the bag's serial number in column 2 and the
        // lot code in column 3. Both are needed to name the bag in the books.
        const qint64 sr_no = read_leading_whole_number(msg_wts->text_matrix(row, 2));
        const qint64 code = read_leading_whole_number(msg_wts->text_matrix(row, 3));
        // A bag can be removed only from an RD lot with more than one bag, so a lot is not left
        // without bags this way. The header counts as a row: three bags make 4 rows, and
        // remove_bag is given 4 - 2 = 2, the bags that remain.
        if (col == 0 && msg_wts->rows() > 2 && Option3->isChecked()) {
            // The same question comes three times, and one answer other than Yes ends it before
            // anything is changed.
            for (int i = 0; i < 3; ++i)
                if (ui::msg_box("Do You Want To Remove This Bag??", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
            const LotChange result = remove_bag(session_books(), sr_no, code, date, msg_wts->rows() - 2);
            if (result != LotChange::done) {
                show_lot_change_refusal(result);
                return;
            }
            // The list shows what is left of the lot.
            found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
            fill_bag_weights_grid(found_item_id, code, date, session().current_fid, fram_wt_dtls, msg_wts);
            return;
        }
        // A double-click on column 0 that did not meet the conditions above also ends here,
        // without a message.
        if (col != 1) return;
        const QString shown = ask_bag_weight(msg_wts->text_matrix(row, 1));
        // An empty answer means no new weight, and the bag keeps the stored one.
        if (shown.isEmpty()) return;
        const LotChange result = correct_bag_weight(session_books(), sr_no, code, date, read_leading_number(shown).to_double());
        if (result != LotChange::done) {
            show_lot_change_refusal(result);
            return;
        }
        // Reached only after the books took the weight. The list is then closed and the day's
        // entries and the form are refreshed, since the lot's weight in the grid depends on its
        // bags.
        msg_wts->set_text_matrix(row, 1, shown);
        fram_wt_dtls->hide();
        Get_todays_entries4();
        form_activate();
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

// --- Cancelling a lot ------------------------------------------------------------------

void frm_purchase_entry_TRQM::cmd_cancel_Click()
{
    // Two date checks are needed: this one catches an empty mask, and the one below catches a date
    // that is typed but does not exist.
    if (masked_date_is_blank(txt_date)) {
        ui::msg_box("Enter Date", ui::vbOKOnly, "Error");
        txt_date->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!check_required_field(txt_cancel_lot, "Lot Number to be Cancelled")) return;
    if (!check_number_box(txt_cancel_lot)) return;
    if (ui::msg_box("Check All Details are Correct or Not.If correct press Yes Button", ui::vbYesNo | ui::vbQuestion,
                    "Cancel?") != ui::vbYes)
        return;
    try {
        const QDate date = entry_date();
        if (!date.isValid()) {
            ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Error");
            return;
        }
        const qint64 agent = found_head_id = head_id_by_name(session_books(), txt_nm->text().trimmed());
        // This button reads the box as a lot number, which has a meaning only together with the
        // date and the agent. Enter in the same box goes through txt_cancel_lot_Enter, which reads
        // it as a lot code.
        const LotChange result = cancel_lot_by_number(session_books(), date, agent, read_leading_whole_number(txt_cancel_lot->text()));
        if (result != LotChange::done) {
            show_lot_change_refusal(result);
            return;
        }
        ui::msg_box("Cancelation Done Successfully", ui::vbOKOnly, "Success");
        txt_cancel_lot->clear();
        // Without a known agent the item lookup and the re-reading of the day's entries are
        // skipped; the cursor goes back to the entry row either way.
        if (agent > 0) {
            found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
            Get_todays_entries4();
        }
        focus_entry_cell(col_lot_no);
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

void frm_purchase_entry_TRQM::txt_cancel_lot_Enter()
{
    if (!check_required_field(txt_cancel_lot, "Lot Code to be Cancelled")) return;
    if (!check_number_box(txt_cancel_lot)) return;
    const qint64 code = read_leading_whole_number(txt_cancel_lot->text());
    int row = 0;
    // The code must belong to a lot in the grid. This keeps the operator to lots they can see, and
    // gives the row from which the bag count is shown.
    if (!lot_code_in_grid(code, &row)) {
        ui::msg_box(kNotInList);
        return;
    }
    txt_lot_name->setText(txt_nm->text());
    txt_lot_date->setText(masked_date_text(txt_date));
    txt_lot_bags->setText(msgflx_lots->text_matrix(row, col_bags));
    // The name, date and bags are filled in and shown before the question, so that the operator
    // can compare the lot while answering.
    frm_lot_cancel->show();
    if (ui::msg_box("Want to Delete details of this Lot Code?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes) {
        frm_lot_cancel->hide();
        return;
    }
    try {
        const LotChange result = delete_lot_by_code(session_books(), code);
        frm_lot_cancel->hide();
        if (result != LotChange::done) {
            show_lot_change_refusal(result);
            return;
        }
        ui::msg_box("Lot Code Details Deleted", ui::vbOKOnly, "Success");
        txt_cancel_lot->clear();
        Get_todays_entries4();
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

// --- The rate correction behind "Mark For Buying" ------------------------------------------

void frm_purchase_entry_TRQM::Check1_Click()
{
    // Unticking asks for no password; it just puts the rate panel away.
    if (!Check1->isChecked()) {
        Frame10->hide();
        return;
    }
    SignInResult r;
    try {
        r = check_counted_password(main_db(), ui::input_box("Enter Password", "Password", QString(), -1, -1, true),
                                   true);
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
    if (r.outcome != SignIn::accepted) {
        // The tick is taken back before any message, because lot_keys reads it as a mark for
        // buying and would then demand a buying party for the next lot saved.
        Check1->setChecked(false);
        Frame10->hide();
        if (r.outcome == SignIn::wait) tell_password_wait(r.wait_ms);
        else ui::msg_box("Sorry Invalid Password", ui::vbExclamation, "Sorry");
        return;
    }
    Frame10->show();
    // A ticked box makes the party name compulsory in lot_keys, so the cursor goes to that box
    // first.
    cmb_party->setFocus(Qt::OtherFocusReason);
}

void frm_purchase_entry_TRQM::txt_flex_edit_Enter()
{
    if (!check_required_field(txt_flex_edit, "New Rate")) return;
    if (!check_number_boxes(Frame10)) return;
    const qint64 code = read_leading_whole_number(txt_lt_cd->text());
    if (!lot_code_in_grid(code)) {
        ui::msg_box(kNotInList);
        txt_lt_cd->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Money rate = read_leading_number(txt_flex_edit->text());
    // The rate must lie above 0 and below 100000, the same range the rate column takes in
    // accept_lot_cell: 99999 passes, 100000 is refused.
    if (rate <= Money() || rate >= Money(100000)) {
        ui::msg_box("Enter Rate", ui::vbOKOnly | ui::vbInformation, "Wrong Entry");
        return;
    }
    try {
        const LotChange result = change_lot_rate(session_books(), code, rate);
        if (result != LotChange::done) {
            show_lot_change_refusal(result);
            return;
        }
        Frame10->hide();
        // The tick goes with the panel. Left standing, it would mark the next saved lot for
        // buying.
        Check1->setChecked(false);
        txt_lt_cd->clear();
        txt_flex_edit->clear();
        Get_todays_entries4();
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

// --- Deleting a day ---------------------------------------------------------------------

void frm_purchase_entry_TRQM::cmd_Delete_all_Click()
{
    // The user's right comes before every other check, so without it neither the date nor the
    // books are touched.
    if (!check_right(Right::pur_ed)) return;
    if (masked_date_is_blank(txt_date)) {
        ui::msg_box("Enter Date", ui::vbOKOnly, "Error");
        txt_date->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!check_valid_date_tint_form(txt_date, this)) return;
    check_masked_date(txt_date);
    const QDate date = entry_date();
    if (!date.isValid()) return;
    try {
        // The question itself is built from the books, so it stands inside the try together with
        // the deletion.
        if (ui::msg_box(day_purchases_question(session_books(), date), ui::vbYesNo | ui::vbQuestion, "Confirm") != ui::vbYes) return;
        delete_day_purchases(session_books(), date);
        ui::msg_box(" Details Deleted", ui::vbInformation, "");
        // The cell editor is closed before the rows go, since set_rows(1) leaves just the header
        // and the editor's cell would no longer exist.
        msgflx_lots->cancel_editor();
        msgflx_lots->set_rows(1);
        Frame3->hide();
        txt_date_LostFocus();
        txt_date->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        show_error(QString::fromUtf8(e.what()));
    }
}

// --- The quality-wise report -------------------------------------------------------------

void frm_purchase_entry_TRQM::cmd_variety_Click()
{
    const QDate date = entry_date();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbInformation, "Sorry");
        txt_date->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // Runs before the report is printed, so that the report finds the day's lot weights
        // already split. The same date is given as the first and the last day.
        split_lot_weights_of_days(session_books(), date, date);
        found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
        // Both bounds carry the same date, which limits the report to one day. The firm and the
        // item narrow it further; the item id is looked up just above, so it follows the item box
        // as it stands now.
        const QString formula = "{daily_entry_master.tranct_date}>= " + report::date_literal(date) +
                                " and {daily_entry_master.tranct_date}<= " + report::date_literal(date) +
                                " and {daily_entry_master.fid}=" + QString::number(session().current_fid) +
                                " and {daily_entry_master.it_id}=" + QString::number(found_item_id);
        print_report(session_books(), "pur_qlt_wise_smry", false, false, 1, CrystalReport1, formula);
    } catch (const std::exception& e) {
        show_error(QString::fromUtf8(e.what()));
    }
}
