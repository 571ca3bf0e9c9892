// The VAT-era bill screen's commands: the keys and their panels, recall, the saves, Save
// All, the sales return, cancel and forced delete, the prints and the dispatch SMS.
#include "screens/sales/vat_bill_template.h"
#include "screens/platform/forms/wait_cursor.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_sms.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "screens/sales/sales_screen_commands.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vat_bill;

namespace {

// For recall() and save(), which catch their own exceptions. Commands run through attempt() get
// their failure box from there.
QString vat_error_text(const std::exception& e) { return sales_screen::failure_text(e); }

}

// Runs a command: a refusal shows with its focus, a failure with its description in the
// "Error" box; returns whether it went through.
bool vat_bill_template::attempt(const std::function<void()>& command)
{
    // Refusals go through the virtual show_refusal(), so a derived screen that overrides it
    // changes how each command run here reports one.
    return sales_screen::attempt(this, command, [this](const Refusal& r) { show_refusal(r); });
}

// ---- Keys -----------------------------------------------------------------------------------------

bool vat_bill_template::own_key(QKeyEvent* e)
{
    const int key = e->key();
    // The cell editor's keys come before everything else, so Enter and Esc typed in a cell act on
    // that cell and never reach the list and panel handling below. Both tests are needed: the
    // editor may be open while the focus is elsewhere.
    if (MSFlexGrid1->editor_open() && QApplication::focusWidget() == Text1) {
        if (forms::is_enter_key(e)) {
            editor_enter();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // The box and the grid each hold the text, and the bill is read from the grid.
            // Clearing the box alone would leave the old figure in the line.
            Text1->clear();
            MSFlexGrid1->set_text_matrix(MSFlexGrid1->editor_row(), MSFlexGrid1->editor_col(), QString());
            return true;
        }
    }
    // The modifiers must be exactly Alt: Alt+Shift+D does not show the button.
    if (key == Qt::Key_D && e->modifiers() == Qt::AltModifier) {
        Command7->show();
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        // A list dropped over the bill (the next line's item list, most of the time) stays
        // as it is; on a screen whose lists close first, Esc closes it before its panels.
        if (esc_closes_lists_first())
            for (QListWidget* l : {lst_it_nms, lst_taxes, lst_nms, lst_lorry, lst_sel, lst_acnms[0], lst_acnms[1],
                                   lst_acnms[2], lst_acnms[3], lst_acnms[4], lst_acnms[5], lst_acnms[6]})
                if (!l->isHidden()) {
                    // One list per key press, the first open one in the order above. isHidden()
                    // asks about the list itself, so a list left open inside a hidden parent still
                    // counts.
                    l->hide();
                    // The item and tax lists serve the line grid, so the focus returns there. The
                    // other lists leave it where it was.
                    if (l == lst_it_nms || l == lst_taxes) MSFlexGrid1->setFocus();
                    return true;
                }
        // Left unhandled, so that Esc goes on to the panels named by side_panels().
        return false;
    case Qt::Key_F2:
        switch_panel(Frame6);
        List1->setCurrentRow(0);
        List1->setFocus();
        return true;
    case Qt::Key_F3:
        // The panel opens only with a bag total above 0. With 0 or an empty total the key is still
        // used up and nothing shows.
        if (read_leading_number(txt_ttl_bags->text()) > Money()) {
            for (QLineEdit* b : {txt_rt, txt_amt, txt_credit, txt_debit}) b->clear();
            switch_panel(fram_brokarage);
            txt_bgs->setText(txt_ttl_bags->text());
            txt_rt->setFocus();
        }
        return true;
    case Qt::Key_F9:
        // In return mode F9 does nothing but still counts as handled, so no other handler sees it.
        if (!return_mode_) cmd_total_Click(true);
        return true;
    case Qt::Key_F10:
        print_cash_sale_invoice();
        return true;
    case Qt::Key_F11:
        txt_sr_No->show();
        txt_sel->show();
        txt_sr_No->setText("1");
        return true;
    default:
        break;
    }
    return false;
}

// Counts as Enter, so a family with old_bills_print has an old bill printed here instead of taken
// into the screen.
void vat_bill_template::recall_by_number() { recall(true); }

// Esc closes these one by one (txt_inv_ext too, though nothing shows it); the brokerage
// panel keeps nothing and stays until another panel takes its place.
std::vector<QWidget*> vat_bill_template::side_panels() const
{
    return {Frame_delete, fram_address, txt_inv_ext, Frame6, Frame_net_amt, fram_lorry};
}

// Beside the shared tools: the SMS panel, the brokerage panel (it keeps nothing), the
// account-kind list, the grid's cell editor (its text goes into the grid) and the dispatch
// narration, which the program composes from the bill at every save.
std::vector<QWidget*> vat_bill_template::tools() const
{
    std::vector<QWidget*> t = bill_screen::tools();
    t.insert(t.end(), {fram_sms, fram_brokarage, Frame6, Text1, txthdprt});
    return t;
}

void vat_bill_template::switch_panel(QWidget* shown)
{
    // side_panels() leaves out the brokerage panel, so it is hidden by its own call. Showing comes
    // last because the wanted panel may itself be one of those just hidden.
    hide_side_panels();
    fram_brokarage->hide();
    shown->show();
}

// ---- Recall ------------------------------------------------------------------------------------------

void vat_bill_template::recall(bool by_enter)
{
    // Read before the reset, so the rest of the recall works with the number asked for, whatever
    // the reset does to the boxes.
    const qint64 number = number_in_box();
    reset_bill_area();
    try {
        db::Connection& c = main_db();
        const Context ctx = Context::of(session_books());
        if (return_mode_) {
            // A return is identified by party and number together, so the party's name must
            // resolve first. An id of 0 means no such party, and nothing is looked up.
            const qint64 hid = head_id_by_name(session_books(), txt_party_nm->text().trimmed());
            if (hid == 0) {
                ui::msg_box("Enter Party Name, And Then Enter Invoice Number.    ", ui::vbOKOnly);
                txt_party_nm->setFocus();
                return;
            }
            // No stored return under this party and number means a new one is being entered: the
            // recalled state is dropped, so the next save does not replace an earlier return, and
            // the focus moves on to the date.
            const auto s = load_return(c, ctx, family(), hid, number);
            if (!s) {
                bill_recalled = false;
                recalled_return_.reset();
                txt_date->setFocus();
                return;
            }
            // The right is asked only once a stored return is found, before any of it is shown.
            // Entering a new number needs none.
            if (!check_right(Right::pur_ed)) return;
            show_stored(*s);
            bill_recalled = true;
            // The id and revision go back with the next save as what it replaces.
            // cmd_cancel_bill_Click() uses the id too.
            recalled_return_ = ReturnId{hid, number};
            recalled_revision_ = s->revision;
            document_shown("Sales Return No " + QString::number(number), return_key(family(), *recalled_return_));
            if (!txt_lr_no->text().isEmpty()) txt_lr_no->setFocus();
            return;
        }

        const Recalled recalled = recall_bill(c, ctx, family(), kind_, number);
        const std::vector<int>& kinds = recalled.kinds;
        // The number is in use, but not by this kind. With kind_ 1, kinds {2} gives the message
        // and stops, {1, 2} goes on to show the bill, and an empty list goes on to the new-bill
        // case below.
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), kind_) == kinds.end()) {
            ui::msg_box(other_kinds_text(kinds), ui::vbOKOnly);
            return;
        }
        const auto& s = recalled.bill;
        if (!s) {
            // With recalled_number_ at 0 the next save is a new bill's.
            bill_recalled = false;
            recalled_number_ = 0;
            txt_date->setFocus();
            return;
        }
        if (family().edit_right && !check_right(Right::sls_ed)) return;
        // Only Enter is held to the age limit; the right button takes an old bill back for
        // editing. The bill must be older than kRecallHours, not equal to it, and one without a
        // stored time is never old.
        if (by_enter && family().old_bills_print && s->bill_time.isValid() &&
            clock_hours_between(s->bill_time, QDateTime::currentDateTime()) > kRecallHours) {
            // An old bill is printed, not taken back into the screen: nothing of it is
            // recalled, and a save under its number is a new bill's (refused as used).
            filling_ = true;
            // The date must be in its box before Command2_Click() runs, which reads it from there
            // and prints nothing if it is invalid. filling_ keeps the boxes' handlers quiet
            // meanwhile.
            txt_date->setText(s->bill.header.date.toString("dd-MM-yyyy"));
            txt_bil_time->setText(s->bill_time.toString("dd-MM-yyyy HH:mm:ss"));
            filling_ = false;
            lbl_bill_time->show();
            txt_bil_time->show();
            txt_bil_time->setEnabled(false);
            bill_recalled = false;
            recalled_number_ = 0;
            Command2_Click();
            return;
        }
        show_stored(*s);
        bill_recalled = true;
        recalled_number_ = number;
        // The revision the bill stood at when shown. save() sends it along with the number.
        recalled_revision_ = s->revision;
        if (family().old_bills_print && s->bill_time.isValid()) {
            lbl_bill_time->show();
            txt_bil_time->show();
            txt_bil_time->setEnabled(false);
        }
        Command2->setEnabled(true);
        cmd_Sms->setEnabled(true);
        document_shown(family().document_word + " No " + QString::number(number), document_key(family(), kind_, number));
        Command2->setFocus();
        // A bill with a lorry number ends with the focus on that box, one without stays on Print.
        if (!txt_lr_no->text().isEmpty()) txt_lr_no->setFocus();
    } catch (const std::exception& e) {
        // The exception may have come while filling_ was set. Left true, it would keep the boxes'
        // handlers quiet from then on.
        filling_ = false;
        if (!show_if_database_failure(e)) ui::msg_box(vat_error_text(e), ui::vbInformation, "Sorry");
    }
}

// ---- Save ----------------------------------------------------------------------------------------------

vat_bill_template::SaveOutcome vat_bill_template::save(bool ask_questions, bool cash_receipt)
{
    // The narration and the totals are written into the boxes first, because screen_bill() below
    // reads the bill from them.
    if (family().narration) compose_narration();
    caclculate_total();
    if (ask_questions) {
        // Opened before the question, so the transport details are on show when the operator
        // answers.
        if (family().lorry_panel) {
            switch_panel(fram_lorry);
            txt_transport->setFocus();
        }
        if (!ask("Want to Save These Details?", ui::vbYesNo, "Notice")) {
            cmd_total->setFocus();
            return SaveOutcome::declined;
        }
    }
    if (!check_number_boxes(this)) return SaveOutcome::refused;
    // Read afresh for each save. The same value goes into the request and, for a settled save,
    // into the totals worked out afterwards.
    app_state().rmc_flag = read_rmc_flag();
    SaveRequest req;
    req.bill = screen_bill();
    req.rmc = app_state().rmc_flag;
    req.number = number_in_box();
    req.recalled = recalled_number_;
    req.revision = recalled_revision_;
    // True only for a new bill still under the number the screen proposed. Proposed 120 with 120
    // in the box gives true; typing 115 instead, or saving recalled bill 120 again, gives false.
    req.take_next = recalled_number_ == 0 && proposed_number_ > 0 && req.number == proposed_number_;
    req.cash_receipt = cash_receipt;
    SaveResult res;
    bool declined = false;
    std::optional<forms::Settled> settled;
    try {
        db::Connection& c = main_db();
        const Context ctx = Context::of(session_books());
        // Only a bill saved again under its own number can have an earlier unconfirmed save to
        // settle. Recalled 57 with 57 in the box gives a key; changed to 58, the key stays empty.
        const QString again = req.recalled > 0 && req.number == req.recalled
                                  ? document_key(family(), kind_, req.recalled)
                                  : QString();
        // When the earlier save turns out to be stored, the save given here does not run:
        // `settled` is filled and `res` stays as it was built.
        settled = settle_then_save(again, [&] {
            // The save's first reads, before its own and in one wait: a failure of them is
            // the save's, and says the bill was not saved.
            try {
                // Save All checks the bill's head only. A save with questions also fetches the
                // kinds that use the number, and asks before replacing when this screen's kind is
                // among them; a number used only by another kind brings no question here.
                if (!ask_questions) {
                    check_bill_head(c, ctx, family(), kind_, req);
                } else {
                    const std::vector<int> kinds = check_bill_head_and_kinds(c, ctx, family(), kind_, req);
                    if (std::find(kinds.begin(), kinds.end(), kind_) != kinds.end() &&
                        !ask("This Invoice Number exists.Want to Re Save the invoice?", ui::vbYesNo, "Notice")) {
                        // The return leaves only the lambda, so the flag carries the answer out to
                        // save().
                        declined = true;
                        return;
                    }
                }
            } catch (const db::Error& e) {
                throw e.with_outcome(db::kNotSaved);
            }
            // Made after the last question, so the wait cursor covers the storing and not the
            // operator's thinking time.
            const forms::WaitCursor busy;
            res = save_bill(c, ctx, family(), req);
        });
    } catch (const Refusal& r) {
        show_refusal(r);
        return SaveOutcome::refused;
    } catch (const std::exception& e) {
        ui::msg_box(vat_error_text(e), ui::vbOKOnly | ui::vbCritical, "Error");
        return SaveOutcome::failed;
    }
    // Must come before the screen's state is touched: nothing was stored, and `res` holds no
    // number to take over.
    if (declined) return SaveOutcome::declined;
    // A save left unconfirmed that was stored after all: the screen takes it as its own.
    if (settled) {
        // `res` was never filled by save_bill(), so the number and revision come from the settled
        // save and the totals are worked out again from the bill as sent.
        res.number = settled->number;
        res.revision = settled->revision;
        res.totals = bill_totals(req.bill, req.rmc, std::nullopt, family().rules);
    }
    // The stored bill is now the screen's: saving it again replaces it.
    filling_ = true;
    // The stored number can differ from the one asked for. The handlers stay quiet, since this is
    // no number typed by the operator.
    txt_inv_no->setText(QString::number(res.number));
    filling_ = false;
    recalled_number_ = res.number;
    recalled_revision_ = res.revision;
    bill_recalled = true;
    // With no proposed number left, take_next is false at the next save, which goes to this same
    // bill.
    proposed_number_ = 0;
    // Later totals keep the stored tax until a changed line drops it through forget_kept_tax().
    kept_tax_ = res.totals.tax;
    const QString name = family().document_word + " No " + QString::number(res.number);
    // Holds this function's locals by reference, so it must not be kept beyond this call.
    const auto after = [&] {
        // A save found stored with changes typed after it: the stored bill is shown whole.
        if (settled && settled->typed_after) show_saved_bill();
        // Comes after any reload, so the document is named for what the screen then shows.
        document_shown(name, document_key(family(), kind_, res.number));
        if (ask_questions) after_save(res);
    };
    // The bill is already stored here, so trouble in `after` does not change the outcome: it is
    // still `saved`. Save All tells of errors only. The last argument says whether the bill went
    // in under another number than asked.
    if (ask_questions) tell_saved(settled, name, after, kNotRefreshed, res.number != req.number);
    else report_errors(after);
    return SaveOutcome::saved;
}

void vat_bill_template::show_saved_bill()
{
    const auto s = load_bill(main_db(), Context::of(session_books()), family(), kind_, recalled_number_);
    // Nothing found under the number: the screen stays as it is.
    if (!s) return;
    show_stored(*s);
    bill_recalled = true;
    recalled_revision_ = s->revision;
}

void vat_bill_template::after_save(const SaveResult&)
{
    // Both work on a stored bill's number, so they open up only now.
    Command2->setEnabled(true);
    cmd_Sms->setEnabled(true);
    Command2->setFocus();
}

vat_bill_template::SaveOutcome vat_bill_template::cmd_total_Click(bool cash_receipt) { return save(true, cash_receipt); }

vat_bill_template::SaveOutcome vat_bill_template::Save_Bill() { return save(false, false); }

void vat_bill_template::Command7_Click()
{
    if (!check_right(Right::sls_ed)) return;
    if (return_mode_) {
        ui::msg_box("Save All Works On Sales Bills Only.", ui::vbInformation, "Sorry");
        return;
    }
    std::vector<qint64> numbers;
    // The numbers are fetched once, before the first save, so the saves cannot change which bills
    // the loop visits. If this fails, no bill is touched.
    if (!attempt([&] { numbers = save_all_numbers(main_db(), Context::of(session_books()), family(), kind_); })) return;
    for (qint64 n : numbers) {
        txt_inv_no->setText(QString::number(n));
        std::optional<StoredBill> s;
        // A bill that cannot be loaded, or is no longer there, is passed over and the loop goes on
        // with the next.
        if (!attempt([&] { s = load_bill(main_db(), Context::of(session_books()), family(), kind_, n); }) || !s) continue;
        show_stored(*s);
        bill_recalled = true;
        // Marks the bill as recalled before Save_Bill(), which then replaces it under its own
        // number with the revision just read. Without this the save would treat it as a new bill.
        recalled_number_ = n;
        recalled_revision_ = s->revision;
        proposed_number_ = 0;
        Command2->setEnabled(true);
        cmd_Sms->setEnabled(true);
        // The outcome is not looked at: a refused or failed bill shows its own message and the run
        // goes on. "Done" marks the end of the run.
        Save_Bill();
    }
    ui::msg_box("Done", ui::vbOKOnly);
}

// ---- Sales return -----------------------------------------------------------------------------------------

void vat_bill_template::cmd_sal_ret_Click()
{
    // Row 0 holds the headings, so one row or fewer means there is no line to return.
    if (MSFlexGrid1->rows() <= 1) return;
    caclculate_total();
    if (!ask("Want To Save These Details?", ui::vbYesNo, "Notice")) return;
    if (!check_number_boxes(this)) return;
    app_state().rmc_flag = read_rmc_flag();
    ReturnRequest req;
    req.bill = screen_bill();
    req.rmc = app_state().rmc_flag;
    req.number = number_in_box();
    req.recalled = recalled_return_;
    req.revision = recalled_revision_;
    // The same rule as for a bill: only a new return still under its proposed number.
    req.take_next = !recalled_return_ && proposed_number_ > 0 && req.number == proposed_number_;
    // A save of this return left unconfirmed is settled by its own Save first; found stored,
    // the operator is told so ("Saved As Sales Return No 3.") and nothing is stored again.
    std::optional<forms::Settled> settled;
    // The key is given only while the box still holds the recalled return's number. Under another
    // number there is no earlier save of it to settle.
    const QString again = req.recalled && req.number == req.recalled->number ? return_key(family(), *req.recalled) : QString();
    qint64 number = req.number;
    // On a refusal or failure attempt() has shown the message, and the return below leaves the
    // typed details on the screen.
    if (!attempt([&] {
            settled = settle_then_save(again, [&] { number = save_return(main_db(), Context::of(session_books()), family(), req).number; });
        }))
        return;
    // A settled save skipped the inner call, so its number comes from the settlement.
    if (settled) number = settled->number;
    // The screen goes on to the next return.
    tell_saved(settled, "Sales Return No " + QString::number(number), [this] { Command1_Click(); }, kNextNotShown,
               number != req.number);
}

// ---- Cancel and forced delete ---------------------------------------------------------------------------------

void vat_bill_template::cmd_cancel_bill_Click()
{
    if (!ask("Are you sure to cancel this Invoice?", ui::vbYesNo, "Caution")) return;
    const qint64 number = number_in_box();
    const bool cancelled = attempt([&] {
        if (return_mode_) {
            // The recalled return's own id is used while the number still matches; otherwise the
            // party comes from the id box. With party 12's return 5 recalled, 5 in the box cancels
            // that one, while 6 cancels number 6 of the party in txt_hd_id.
            const ReturnId id = recalled_return_ && recalled_return_->number == number
                                    ? *recalled_return_
                                    : ReturnId{read_leading_whole_number(txt_hd_id->text()), number};
            cancel_return(main_db(), Context::of(session_books()), family(), id);
        } else {
            cancel_bill(main_db(), Context::of(session_books()), family(), kind_, number);
        }
    });
    // After a failed cancel the bill stays on the screen; only a cancelled one is cleared.
    if (!cancelled) return;
    ui::msg_box("Bill Canceled.       ", ui::vbOKOnly);
    Command1_Click();
}

void vat_bill_template::cmd_delete_bill_Click()
{
    if (return_mode_) return;
    if (!check_right(Right::sls_ed)) return;
    // The number comes from the delete panel's own box, so it need not be the bill on the screen.
    const qint64 number = read_leading_whole_number(txt_inv_no_for_del->text());
    // Asked three times on purpose of a forced delete; a single No ends it with nothing deleted.
    for (int i = 0; i < 3; ++i)
        if (!ask("Are You sure to Delete This Bill?", ui::vbYesNo, "Notice")) return;
    if (!attempt([&] { force_delete_bill(main_db(), Context::of(session_books()), family(), kind_, number); })) return;
    // The bill shown, deleted here, is saved again as a new one.
    if (number == recalled_number_) {
        recalled_number_ = 0;
        document_dropped();
    }
    ui::msg_box("Bill Deleted Successfully.", ui::vbOKOnly);
    Frame_delete->hide();
}

// ---- Prints -----------------------------------------------------------------------------------------------------

void vat_bill_template::show_print(const PrintChoice& p)
{
    // An empty report name means there is nothing to print.
    if (p.report.isEmpty()) return;
    if (p.landscape) set_printer_properties(2);
    print_report(session_books(), p.report, false, false, 1, CrystalReport1, p.formula);
    // Turned back after the landscape print, so the next report does not inherit the setting.
    if (p.landscape) set_printer_properties(1);
}

void vat_bill_template::Command2_Click()
{
    // The date is needed to look up the stored rates. Without a valid one nothing is printed and
    // no message shows.
    const QDate date = date_in_box();
    if (!date.isValid()) return;
    const qint64 number = number_in_box();
    std::vector<std::optional<Money>> rates;
    // The rates that decide the report come from the stored bill, not from the grid, so unsaved
    // changes to lines do not affect the choice.
    if (attempt([&] { rates = stored_rates(main_db(), Context::of(session_books()), family(), kind_, number, date); }))
        show_print(invoice_print(rates, number, session().current_fid, kind_, date));
}

void vat_bill_template::print_cash_sale_invoice()
{
    // Chosen from the number in the box alone, with no look at the stored bill first.
    show_print(cash_sale_invoice_print(number_in_box(), session().current_fid));
}

void vat_bill_template::cmd_sls_smry_Click()
{
    qint64 hid = 0;
    // An empty name skips the lookup and leaves the id at 0, the same as a name not found, so both
    // end in the message below.
    if (!attempt([&] {
            if (!txt_party_nm->text().isEmpty()) hid = head_id_by_name(session_books(), txt_party_nm->text());
        }))
        return;
    if (hid == 0) {
        ui::msg_box("Select Account Name.", ui::vbOKOnly);
        txt_party_nm->setFocus();
        return;
    }
    show_print(party_summary_print(hid, session().current_fid));
}

void vat_bill_template::Command5_Click() { open_form_over_caller("frm_dc"); }

// ---- SMS -----------------------------------------------------------------------------------------------------------

void vat_bill_template::cmd_Sms_Click()
{
    const Session& s = session();
    unm->setText(s.sms_user_name);
    pw->setText(s.sms_password);
    const Grid* gr = MSFlexGrid1;
    // Row 0 is the headings and row 1 the first line. The guard gives empty text for a bill
    // without lines. The message pairs the whole bill's bags with the first line's description,
    // weight and rate.
    const auto first = [gr](int c) { return gr->rows() > 1 ? gr->text_matrix(1, c) : QString(); };
    txt_sms->setPlainText(sms_text(read_leading_number(txt_ttl_bags->text()), first(cols().des), first(c_weight),
                                   read_leading_number(first(cols().rate)), read_leading_number(txt_inv_no->text())));
    fram_sms->setAutoFillBackground(true);
    set_back_color(fram_sms, QColor(255, 224, 192));
    // Counts QString's UTF-16 units, so a character outside the basic plane, such as an emoji,
    // counts as two.
    lbl_len->setText(QString::number(txt_sms->toPlainText().size()));
    fram_sms->show();
    txt_sms->setFocus();
}

void vat_bill_template::cmd_Send_Sms_Click()
{
    if (!ask("Are You Sure to Send This SMS", ui::vbYesNo | ui::vbQuestion, "Notice")) return;
    // Cleared before sending, so an earlier reply is not taken for this one's.
    lbl_sms->clear();
    const Session& s = session();
    // The text is read back from the box, so what the operator changed in the composed message is
    // what goes out.
    const QString reply = sms_http_get(
        sms_gateway2_request(s.sms_user_name, s.sms_password, txt_cell_no->text(), s.sms_sender_id, txt_sms->toPlainText()));
    lbl_sms->setText(reply);
    // A blank reply counts as not sent and gets its own text in the message; otherwise the
    // gateway's words are shown as they came.
    ui::msg_box(reply.trimmed().isEmpty() ? QString(kSmsNotSent) : reply, ui::vbOKOnly);
    fram_sms->hide();
    txt_party_nm->setFocus();
}
