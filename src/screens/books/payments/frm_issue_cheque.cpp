/*
 * Issues a cheque from a bank account to a party, prints it and clears the form for the next one.
 * cheque_issue_form holds the boxes, checks, saving and printing; the two screens derived from it
 * differ in what load_presets puts in the boxes, and frm_issue_cheque also supplies a bill to mark
 * and a check on the date. Its request member must be filled before form_load, which reads it
 * through load_presets.
 */
#include "screens/books/payments/frm_issue_cheque.h"
#include "engine/platform/db.h"
#include "engine/masters/mdl_account_reads.h"
#include "screens/books/books_forms.h"
#include "engine/books/payments/mdl_cheque_issue.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "screens/common/journal/balance_boxes.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

cheque_issue_form::cheque_issue_form(const QString& heading)
{
    lbl_heading = heading_label(heading, this);
    txt_nm = typing_combo(this);
    Combo1 = typing_combo(this);
    Text1 = new QLineEdit(this);
    apply_key_filter(Text1, "Num");
    make_number_box(Text1, NumberKind::Count, "Cheque No");
    Text2 = new QLineEdit(this);
    make_number_box(Text2, NumberKind::Amount, "Amount");
    txt_paid_dt = new QLineEdit(this);
    make_masked_date_box(txt_paid_dt);
    Check1 = new QCheckBox("Ignore In Bazar Yaadi", this);
    cmd_save = new QPushButton("&Save", this);
    cmd_chq = new QPushButton("Pri&nt Cheque", this);

    auto* fields = new QGridLayout;
    add_caption_row(fields, 0, 0, "Select &Bank", txt_nm);
    add_caption_row(fields, 1, 0, "Select &Party ", Combo1);
    add_caption_row(fields, 2, 0, "&Date", txt_paid_dt);
    add_caption_row(fields, 3, 0, "&Amount", Text2);
    add_caption_row(fields, 4, 0, "Cheque &No", Text1);
    fields->addWidget(Check1, 5, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_chq);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setTabOrder(txt_nm, Combo1);
    setTabOrder(Combo1, txt_paid_dt);
    setTabOrder(txt_paid_dt, Text2);
    setTabOrder(Text2, Text1);
    setTabOrder(Text1, cmd_save);
    setTabOrder(cmd_save, cmd_chq);

    // A name taken from a list moves on to the next field; a name typed whole stays where
    // the operator's Enter, Tab or click sends the focus.
    for (QComboBox* box : {txt_nm, Combo1}) on_item_chosen(box, this, [] { send_keys("{TAB}"); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_chq, &QPushButton::clicked, this, [this] { cmd_chq_Click(); });
    // In the date box the two day digits are selected, so typing replaces them first. The focus
    // can land on the bank combo or on the line edit inside it, so both are tested.
    on_focus_in(this, [this](QWidget* now, QWidget*) {
        if (now == txt_paid_dt) txt_paid_dt->setSelection(0, 2);
        else if (now == txt_nm || now == txt_nm->lineEdit()) bank_list_entered();
    });
    // form_key_down decides what Enter does in these two boxes; in the amount box it simply moves
    // on.
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(txt_paid_dt)}) forms::set_own_enter(w);
    enter_sends_tab(Text2);
}

// Runs when the form opens and again after each save. The lists are cleared first, or their names
// would be added a second time. A failed read is reported, and the form still opens with whatever
// was filled.
void cheque_issue_form::form_load()
{
    style_form(this);
    set_key_preview(true);
    txt_nm->clear();
    Combo1->clear();
    try {
        txt_nm->addItems(cash_and_bank_account_names(session_books()));
        fill_head_names(Combo1, session().current_fid);
    } catch (const db::Error& e) {
        show_error(e);
    }
    txt_nm->setCurrentIndex(-1);
    Combo1->setCurrentIndex(-1);
    Text1->clear();
    Text2->clear();
    set_back_color(Check1, Qt::white);
    // Must stay last: the lines above empty the party and amount boxes that the presets fill.
    load_presets();
}

// Returns false only when the date or the bank is missing. A failed print is reported here and
// still returns true.
bool cheque_issue_form::cmd_chq_Click()
{
    const QDate date = date_in_box(txt_paid_dt);
    if (!date.isValid()) {
        ui::msg_box("Enter Paid Date", ui::vbInformation, "Notice");
        txt_paid_dt->setFocus();
        return false;
    }
    // The typed bank must match a list entry, ignoring case. Its place in the list chooses the
    // cheque layout: the third bank has position 2 and asks for layout 3, so the order of the
    // names matters.
    const int position = txt_nm->findText(txt_nm->currentText(), Qt::MatchFixedString);
    if (txt_nm->currentText().isEmpty() || position < 0) {
        ui::msg_box("Select Bank Name", ui::vbInformation, "Notice");
        txt_nm->setFocus();
        return false;
    }
    try {
        const qint64 party = head_id_by_name(session_books(), Combo1->currentText());
        print_report(session_books(), cheque_layout_name(session().current_fid, position + 1), false, false, 1, CrystalReport1,
                     cheque_formula(party, date, session().current_fid, read_leading_number(Text2->text()),
                                    cheque_number(Text1->text())));
    } catch (const db::Error& e) {
        show_error(e);
    }
    return true;
}

// All checks come before issue_cheque, and each stops at the first box that needs attention.
void cheque_issue_form::cmd_save_Click()
{
    if (!check_required_field(txt_nm, "Select Bank")) return;
    if (!check_required_field(Combo1, "Select Party")) return;
    if (!check_required_field(Text1, "Enter Cheque No")) return;
    if (!check_required_field(Text2, "Enter Amount")) return;
    if (!check_number_boxes(this)) return;
    ChequeIssue cheque;
    cheque.date = date_in_box(txt_paid_dt);
    if (!cheque.date.isValid()) {
        ui::msg_box("Enter Paid Date", ui::vbInformation, "Notice");
        txt_paid_dt->setFocus();
        return;
    }
    try {
        cheque.bank_id = head_id_by_name(session_books(), txt_nm->currentText());
        cheque.party_id = head_id_by_name(session_books(), Combo1->currentText());
        cheque.cheque_no = Text1->text().trimmed();
        cheque.amount = read_leading_number(Text2->text());
        cheque.bill_no = paid_bill();
        // Bill number 0 stands for no bill: 125 is marked, 0 is not.
        cheque.mark_bill = cheque.bill_no != 0;
        issue_cheque(session_books(), cheque);
    } catch (const posting::PostingError& e) {
        // Both failures return before the print and the reload, so what the operator typed stays
        // in the boxes.
        ui::msg_box(e.text());
        return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Printing has to come before form_load, which empties the boxes it reads. The result is
    // ignored because the cheque is already issued by then.
    cmd_chq_Click();
    show_saved_message();
    form_load();
    txt_nm->setFocus();
}

// Enter in the cheque number box saves at once. In the date box it completes the date before
// moving on, and on a button it clicks it. The combo boxes get false and keep their own handling.
bool cheque_issue_form::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QWidget* focused = focusWidget();
    if (focused == Text1) {
        cmd_save_Click();
        return true;
    }
    if (focused == txt_paid_dt) {
        check_masked_date(txt_paid_dt);
        send_keys("{TAB}");
        return true;
    }
    if (auto* b = qobject_cast<QPushButton*>(focused)) {
        b->click();
        return true;
    }
    return false;
}

frm_issue_cheque::frm_issue_cheque() : cheque_issue_form("Issue Cheque") {}

// The date and amount are set before the party is looked up, so a failed read leaves just the
// party for the operator to choose.
void frm_issue_cheque::load_presets()
{
    const AppState& s = app_state();
    txt_paid_dt->setText(request.bill_date.toString("dd-MM-yyyy"));
    Text2->setText(format_00_00(s.cheque_amount));
    HeadDetails head;
    try {
        head = load_head_details(session_books(), request.head_id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    Combo1->setCurrentText(head.found_head_name);
}

qint64 frm_issue_cheque::paid_bill() const { return request.bill_number; }

// Called when the focus enters the bank box. A cheque may be dated on the day of the bill or
// later: for a bill of the 10th, the 10th passes and the 9th sends the focus back to the date.
void frm_issue_cheque::bank_list_entered()
{
    const QDate paid = date_in_box(txt_paid_dt);
    if (paid.isValid() && paid >= request.bill_date) return;
    ui::msg_box("Sorry Invalid Date");
    txt_paid_dt->setFocus();
}

frm_issue_single_cheque::frm_issue_single_cheque() : cheque_issue_form("Issue Single Cheque") {}

// Only a date is proposed here; bank, party, amount and cheque number stay empty as form_load left
// them.
void frm_issue_single_cheque::load_presets() { show_proposed_day(txt_paid_dt); }
