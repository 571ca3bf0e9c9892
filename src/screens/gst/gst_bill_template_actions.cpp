// The GST bill screen's commands: save and proforma save, print, cancel, forced delete,
// Save All, the cash receipt, and the keys with their side panels.
#include "screens/gst/gst_bill_template.h"
#include "screens/platform/forms/wait_cursor.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/report/report_formula.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/guard.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace gst_bill;

namespace {
QString error_text(const std::exception& e)
{
    if (const auto* de = dynamic_cast<const db::Error*>(&e)) return de->text();
    return QString::fromStdString(e.what());
}

// An error the screen tells in its plain box; a failure of the database itself is the
// "Error" box.
void tell_error(const std::exception& e)
{
    if (!show_if_database_failure(e)) ui::msg_box(error_text(e), ui::vbOKOnly);
}
}

void gst_bill_template::show_refusal(const Refusal& r) { ui::msg_box(r.text(), r.icon(), r.title()); }

// ---- Save ---------------------------------------------------------------------------------

void gst_bill_template::cmd_save_Click()
{
    saved_last_ = false;
    // The operator hears of a line not stored before the bill is saved: what came of the
    // lines is told first (nothing waited for).
    take_lines_answered(false);
    if (proforma_mode_) {
        take_lines_answered(true);
        Sae_profarma();
        return;
    }
    if (!date_in_box().isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbCritical, "Error");
        txt_date->setFocus();
        return;
    }
    if (!check_number_boxes(this)) return;
    const quint64 taken_off = lines_taken_off_;
    if (!ask("Are You Sure to Save this Bill?", ui::vbYesNo, "Notice")) return;
    if (!own_freight_confirmed()) return;
    // A line refused while the question was up (its answer taken then, or now) leaves the
    // bill other than the one the operator said Yes to: told, and nothing saved. An answer
    // still to come is waited for here (what is left of its round trip: the question took
    // longer), so the screen the save is made of, and kept with a save left unconfirmed,
    // holds every line's key.
    if (take_lines_answered(true) || lines_taken_off_ != taken_off) return;

    const SaveRequest req = save_request();
    SaveResult res;
    std::optional<forms::Settled> settled;
    try {
        save_lines([&] {
            const forms::WaitCursor busy;
            settled = settle_then_save(saved_again_key(req), [&] {
                res = save_bill(main_db(), Context::of(session_books()), family(), doc(), req);
            });
        });
    } catch (const Refusal& r) {
        show_refusal(r);
        if (r.text() == kNumberExists) txt_inv_no->setFocus();
        return;
    } catch (const std::exception& e) {
        ui::msg_box(error_text(e), ui::vbCritical, "Error");
        return;
    }
    take_saved(req, res, settled);
    saved_last_ = true;
    tell_saved(settled, saved_name(), [&] { show_saved_bill(settled, res.stored); }, kNotRefreshed,
               !supplier_bill() && res.number != req.number);
    document_shown(saved_name(), owned_key());
    cmd_print->setEnabled(true);
    cmd_print->setFocus();
}

SaveRequest gst_bill_template::save_request() const
{
    SaveRequest req;
    req.bill = screen_bill();
    req.number = number_in_box();
    req.owned = owned_number_;
    req.revision = owned_revision_;
    req.take_next = owned_number_ == 0 && proposed_number_ > 0 && req.number == proposed_number_;
    if (supplier_bill()) {
        req.supplier_number = txt_inv_no->text().trimmed();
        req.owned_supplier = owned_supplier_;
        req.owned_supplier_number = owned_supplier_number_;
    }
    return req;
}

bool gst_bill_template::own_freight_confirmed()
{
    return read_leading_number(txt_frieght->text()) >= Money() ||
           ask("You Have Selected Own Lorry Frieght,,Are You Sure to Continue?", ui::vbYesNo | ui::vbQuestion, QString());
}

// The stored bill (or a save left unconfirmed that was stored after all) is the screen's
// own: saving it again replaces it.
void gst_bill_template::take_saved(const SaveRequest& req, SaveResult& res, const std::optional<forms::Settled>& settled)
{
    if (settled) {
        res.number = settled->number;
        res.revision = settled->revision;
    }
    if (supplier_bill()) {
        txt_inv_no->setText(req.supplier_number);
        owned_supplier_ = req.bill.header.hid;
        owned_supplier_number_ = req.supplier_number;
    } else {
        txt_inv_no->setText(QString::number(res.number));
    }
    owned_number_ = res.number;
    owned_revision_ = res.revision;
    proposed_number_ = 0;
    zer_bill = false;
}

QString gst_bill_template::saved_name() const { return document_name(doc(), owned_number_, owned_supplier_number_); }

// The grid holds the stored rows (with their new keys), as the save read them in its
// commit's wait (`read`; a save settled after its answer was lost reads them now). A save
// found stored with lines typed after it shows the stored bill whole; what was typed after
// it (this screen's pending lines) goes, as its settling told.
void gst_bill_template::show_saved_bill(const std::optional<forms::Settled>& settled,
                                        const std::optional<StoredBill>& read)
{
    const auto stored = read && !settled ? read
                        : supplier_bill() ? load_supplier_bill(main_db(), Context::of(session_books()), doc(), owned_supplier_,
                                                               owned_supplier_number_)
                                          : load_bill(main_db(), Context::of(session_books()), doc(), owned_number_);
    if (!stored) return;
    if (settled && settled->typed_after) {
        discard_pending_lines(main_db(), Context::of(session_books()), family());
        show_bill(*stored);
        return;
    }
    fill_grid(stored->bill.lines);
    grid_table_ = doc().table;
}

QString gst_bill_template::saved_again_key(const SaveRequest& req) const
{
    if (supplier_bill())
        return owned_supplier_ == req.bill.header.hid &&
                       owned_supplier_number_.trimmed() == req.supplier_number.trimmed()
                   ? owned_key()
                   : QString();
    return req.number == owned_number_ ? owned_key() : QString();
}

QString gst_bill_template::owned_key() const
{
    if (supplier_bill())
        return owned_supplier_ > 0 ? document_key(doc(), 0, owned_supplier_, owned_supplier_number_) : QString();
    return owned_number_ > 0 ? document_key(doc(), owned_number_) : QString();
}

void gst_bill_template::Sae_profarma()
{
    const QDate date = date_in_box();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        return;
    }
    if (!check_number_boxes(this)) return;
    if (!own_freight_confirmed()) return;
    const SaveRequest req = save_request();
    SaveResult res;
    std::optional<forms::Settled> settled;
    try {
        settled = settle_then_save(saved_again_key(req), [&] {
            res = save_bill(main_db(), Context::of(session_books()), family(), doc(), req);
        });
    } catch (const Refusal& r) {
        show_refusal(r);
        return;
    } catch (const std::exception& e) {
        tell_error(e);
        return;
    }
    if (settled) {
        res.number = settled->number;
        res.revision = settled->revision;
    }
    txt_inv_no->setText(QString::number(res.number));
    owned_number_ = res.number;
    owned_revision_ = res.revision;
    proposed_number_ = 0;
    // The save took the pending lines: the grid holds the stored proforma's rows. (Without
    // voucher kinds the pending lines stay for the bill, and so does a line typed after a
    // proforma's save left unconfirmed.)
    if (family().voucher_kinds) {
        zer_bill = false;
        const forms::AfterSave told(saved_name() + " is saved, but " + kNotRefreshed);
        try {
            show_saved_bill(settled);
        } catch (const std::exception& e) {
            tell_error(e);
        }
    }
    document_shown(saved_name(), owned_key());
    if (doc().debit_note) {
        ui::msg_box(kNoLayout, ui::vbInformation, "Sorry");
        return;
    }
    PrintChoice p;
    p.report = "pro_invo";
    p.copies = 1;
    p.formula = "{Profarma_master.invoice_number}=" + QString::number(res.number) + " and  {Profarma_master.fid}=" +
                QString::number(session().current_fid) + " and  {Profarma_master.tranct_date}=" + report::date_literal(date) +
                own_rows_formula(doc(), "Profarma_master");
    const forms::AfterSave told(saved_name() + " is saved, but " + kNotPrinted);
    print_copies(p);
}

// ---- Print ---------------------------------------------------------------------------------

void gst_bill_template::print_copies(const PrintChoice& p)
{
    if (!p.refusal.isEmpty()) {
        ui::msg_box(p.refusal, ui::vbInformation, "Sorry");
        return;
    }
    for (int copy = 1; copy <= p.copies; ++copy)
        print_report(session_books(), p.report, false, false, 1, CrystalReport1, p.formula,
                     {{"copy", copy_label(copy)}, {"copy_no", QString::number(copy)}});
}

void gst_bill_template::cmd_print_Click()
{
    const QDate date = date_in_box();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        return;
    }
    print_copies(print_choice(PrintButton::print, doc(), chk_deemed->isChecked(), kind(),
                              read_leading_number(txt_frieght->text()), number_in_box(), session().current_fid, date));
}

void gst_bill_template::Print_debit_note() { cmd_print_Click(); }

void gst_bill_template::Command5_Click()
{
    const QDate date = date_in_box();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        return;
    }
    print_copies(print_choice(PrintButton::quantity_print, doc(), chk_deemed->isChecked(), kind(),
                              read_leading_number(txt_frieght->text()), number_in_box(), session().current_fid, date));
}

// ---- Cancel and forced delete ------------------------------------------------------------------

void gst_bill_template::cmd_cancel_Click()
{
    if (!proforma_mode_ && !ask("Are you sure to cancel this Invoice?", ui::vbYesNo, "Caution")) return;
    try {
        if (supplier_bill())
            cancel_supplier_bill(main_db(), Context::of(session_books()), family(), doc(),
                                 read_leading_whole_number(txt_hd_id->text()), txt_inv_no->text());
        else
            cancel_bill(main_db(), Context::of(session_books()), family(), doc(), number_in_box());
    } catch (const Refusal& r) {
        show_refusal(r);
        return;
    } catch (const std::exception& e) {
        tell_error(e);
        return;
    }
    if (!proforma_mode_) ui::msg_box(" Bill Deleted", ui::vbInformation, "Success");
    cmd_clear_Click();
}

void gst_bill_template::cmd_delete_bill_Click()
{
    if (!check_right(Right::sls_ed)) return;
    const qint64 number = read_leading_whole_number(txt_inv_no_for_del->text());
    for (int i = 0; i < 3; ++i)
        if (!ask("Are You sure to Delete This Bill?", ui::vbYesNo, "Notice")) return;
    try {
        force_delete_bill(main_db(), Context::of(session_books()), family(), number);
    } catch (const Refusal& r) {
        show_refusal(r);
        return;
    } catch (const std::exception& e) {
        ui::msg_box(error_text(e), ui::vbCritical, "Error");
        return;
    }
    // The bill shown, deleted here, is saved again as a new one.
    if (number == owned_number_) {
        owned_number_ = 0;
        forms::document_left(this);
        document_dropped();
    }
    ui::msg_box("Bill Deleted Successfully.", ui::vbOKOnly);
    Frame_delete->hide();
}

// ---- Save All, proforma, debit note, cash receipt --------------------------------------------------

void gst_bill_template::Command2_Click()
{
    if (proforma_mode_ || debit_note_mode_) {
        ui::msg_box("Save All Works On Sales Bills Only.", ui::vbInformation, "Sorry");
        return;
    }
    const QDate from = date_in_box();
    std::vector<qint64> numbers;
    try {
        if (!from.isValid()) throw db::Error("Enter Valid Date");
        numbers = party_bill_numbers(main_db(), Context::of(session_books()), family(), read_leading_whole_number(txt_hd_id->text()),
                                     from);
    } catch (const std::exception& e) {
        ui::msg_box(error_text(e), ui::vbCritical, "Error");
        return;
    }
    for (qint64 n : numbers) {
        txt_inv_no->setText(QString::number(n));
        zer_bill = false;
        txt_inv_no_KeyPress_enter();
        cmd_save_Click();
    }
    ui::msg_box("Done", ui::vbOKOnly);
}

void gst_bill_template::cmd_pro_Click()
{
    cmd_clear_Click();
    propose_new_number();
}

// Proposes the next free number of the document for a new bill and goes to the party.
void gst_bill_template::propose_new_number()
{
    try {
        proposed_number_ = proposed_number(main_db(), Context::of(session_books()), doc());
    } catch (const std::exception& e) {
        tell_error(e);
        return;
    }
    owned_number_ = 0;
    forms::document_left(this);
    document_dropped();
    txt_inv_no->setText(QString::number(proposed_number_));
    txt_party_nm->setFocus();
}

void gst_bill_template::debit_note_start()
{
    debit_note_mode_ = true;
    lbl_frame->setText("Debit Note");
    propose_new_number();
}

void gst_bill_template::book_cash_receipt()
{
    if (proforma_mode_ || debit_note_mode_) return;
    if (zer_bill || owned_number_ <= 0 || number_in_box() != owned_number_) {
        ui::msg_box(kSaveFirst, ui::vbInformation, "Sorry");
        return;
    }
    try {
        gst_bill::book_cash_receipt(main_db(), Context::of(session_books()), family(), owned_number_);
    } catch (const Refusal& r) {
        show_refusal(r);
    } catch (const std::exception& e) {
        tell_error(e);
    }
}

// ---- Keys and side panels -----------------------------------------------------------------------

void gst_bill_template::show_delivery_panel()
{
    if (!txt_party_nm->text().isEmpty()) {
        const qint64 hid = read_leading_whole_number(txt_hd_id->text());
        MSFlexGrid2->clear();
        MSFlexGrid2->set_rows(1);
        MSFlexGrid2->set_cols(4);
        MSFlexGrid2->set_text_matrix(0, 0, "Name");
        MSFlexGrid2->set_text_matrix(0, 1, "Address");
        MSFlexGrid2->set_text_matrix(0, 2, "Place");
        MSFlexGrid2->set_text_matrix(0, 3, "State");
        try {
            const auto rows = delivery_addresses(main_db(), family(), hid);
            MSFlexGrid2->set_rows(int(rows.size()) + 1);
            for (int i = 0; i < int(rows.size()); ++i)
                for (int k = 0; k < 4; ++k) MSFlexGrid2->set_text_matrix(i + 1, k, rows[size_t(i)][size_t(k)]);
        } catch (const std::exception& e) {
            tell_error(e);
            return;
        }
    }
    hide_side_panels();
    fram_address->show();
    if (MSFlexGrid2->rows() > 1) {
        MSFlexGrid2->set_row(1);
        MSFlexGrid2->set_col(0);
        MSFlexGrid2->setFocus();
    } else {
        txt_add[0]->setFocus();
    }
}

void gst_bill_template::show_net_rate_panel()
{
    Frame_delete->hide();
    fram_address->hide();
    fram_lorry->hide();
    set_back_color(Frame_net_amt, QColor(255, 168, 155));
    Frame_net_amt->show();
    txt_net_amt->clear();
    // The item's tax for this bill and the line's weight in quintals.
    Money tax;
    if (!txt_item->text().trimmed().isEmpty()) {
        try {
            if (const auto it = item_by_name(main_db(), txt_item->text())) {
                const LineTax t = item_tax(*it, Money());
                tax = t.sgst_rate.value_or(Money()) + t.cgst_rate.value_or(Money()) + t.igst_rate.value_or(Money());
            }
        } catch (const std::exception& e) {
            tell_error(e);
        }
    }
    txt_vat11->setText(plain_number_text(tax));
    const Money quintals = read_leading_number(txt_wt->text()).divided_by(100, 4, Money::Rounding::HalfAwayFromZero);
    if (quintals.is_zero()) {
        txt_qnty->clear();
        txt_qnty->setFocus();
    } else {
        txt_qnty->setText(plain_number_text(quintals));
        txt_net_amt->setFocus();
    }
    lbl_rate->setText("0.00");
}

// Enter in a discount box: the percent goes on to the amount; the amount to the
// description. A screen without a description stores the line from either (from the
// percent only when one is given).
void gst_bill_template::discount_enter(QLineEdit* box)
{
    const bool description = screen_parts().description;
    if (box == txt_disc_perc && (description || read_leading_number(txt_disc_perc->text()) <= Money())) {
        txt_disc_amt->setFocus();
        return;
    }
    if (description) txt_descr->setFocus();
    else store_line();
}

bool gst_bill_template::handle_enter(QWidget* w)
{
    if (w == txt_date) {
        check_masked_date(txt_date);
        if (date_in_box().isValid()) txt_item->setFocus();
        return true;
    }
    if (w == txt_state) { state_enter(); return true; }
    if (w == txt_gstn) { gstn_enter(); return true; }
    if (w == txt_firm_gstn) { firm_gstn_enter(); return true; }
    if (w == txt_code) { state_code_enter(); return true; }
    if (w == txt_item || w == txt_bagwt || w == txt_bags || w == txt_wt) {
        running_update();
        focusNextChild();
        return true;
    }
    if (w == txt_rate) {
        if (!rate_given()) return true;
        running_update();
        if (screen_parts().line_discount) txt_disc_perc->setFocus();
        else txt_descr->setFocus();
        return true;
    }
    if (w == txt_disc_perc || w == txt_disc_amt) {
        discount_enter(static_cast<QLineEdit*>(w));
        return true;
    }
    if (w == txt_descr) { store_line(); return true; }
    if (w == lst_lorry) { lorry_list_enter(); return true; }
    if (w == txt_dr) { txt_dlno->setFocus(); return true; }
    if (w == txt_checkpost) {
        lst_less->setCurrentRow(0);
        lst_less->setFocus();
        return true;
    }
    if (w == lst_less) {
        Calculate_Round_off();
        if (read_leading_number(txt_lradv->text()) > Money() && txt_prt[0]->isVisible()) txt_prt[0]->setFocus();
        else txt_per_bag->setFocus();
        return true;
    }
    if (w == txt_per_bag) { txt_lrfx->setFocus(); return true; }
    if (w == txt_lradv) {
        advance_left();
        if (txt_prt[0]->isVisible()) txt_prt[0]->setFocus();
        return true;
    }
    if (w == txt_lr_bal) {
        if (txt_prt[0]->isVisible()) txt_prt[0]->setFocus();
        return true;
    }
    if (w == txt_net_amt) { net_rate_enter(); return true; }
    return false;
}

void gst_bill_template::recall_by_number() { txt_inv_no_KeyPress_enter(); }

// Beside the shared tools: the line being typed (a change of the bill once it is stored as
// a line) and the hidden frame of its item's data.
std::vector<QWidget*> gst_bill_template::tools() const
{
    std::vector<QWidget*> t = bill_screen::tools();
    t.insert(t.end(), {txt_sno, txt_item, txt_bagwt, txt_bags, txt_wt, txt_rate, txt_amt, txt_disc_perc, txt_disc_amt,
                       txt_net, txt_descr, Frame1});
    return t;
}

bool gst_bill_template::own_key(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_D && e->modifiers() == Qt::AltModifier) {
        if (!family().debit_note_key) return false;
        debit_note_start();
        return true;
    }
    // Down in the transporter or lorry number box moves into the list of earlier ones.
    if (key == Qt::Key_Down && lst_lorry->isVisible()) {
        QWidget* w = QApplication::focusWidget();
        if (w == txt_l_no || w == txt_transport) {
            focus_list_first(lst_lorry);
            return true;
        }
    }
    switch (key) {
    case Qt::Key_F2:
        hide_side_panels();
        return true;
    case Qt::Key_F3:
        Command5->show();
        return true;
    case Qt::Key_F9:
        book_cash_receipt();
        return true;
    case Qt::Key_F10:
        if (!family().proforma_key) return false;
        proforma_mode_ = true;
        cmd_pro->show();
        cmd_pro_Click();
        return true;
    default:
        break;
    }
    return false;
}
