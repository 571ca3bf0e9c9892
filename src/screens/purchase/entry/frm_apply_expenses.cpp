/*
 * Asks for one agent's charge rates and stores them when Enter is pressed in the last box. The
 * opener sets the agent's id before the modal showing, and the save uses that id without looking
 * the agent up again. A failed check, an unknown agent or a database error leaves the dialog open
 * with what was typed.
 */
#include "screens/purchase/entry/frm_apply_expenses.h"
#include "engine/purchase/day_bill/mdl_agent_charge_rates.h"
#include "engine/app/session.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frm_apply_expenses::frm_apply_expenses()
{
    lbl_heading = heading_label("Purchase Bill Expenses", this);
    cmb_vatto = new QComboBox(this);
    txt_commission = new QLineEdit(this);
    txt_pk = new QLineEdit(this);
    txth = new QLineEdit(this);
    txtw = new QLineEdit(this);
    make_number_box(txt_commission, NumberKind::Rate, "Commission");
    make_number_box(txt_pk, NumberKind::Rate, "Packing");
    make_number_box(txth, NumberKind::Rate, "Hamali");
    make_number_box(txtw, NumberKind::Rate, "Weighman Charge");

    auto* grid = new QGridLayout;
    add_caption_row(grid, 0, 0, "VAT To", cmb_vatto);
    add_caption_row(grid, 1, 0, "Commission", txt_commission);
    add_caption_row(grid, 2, 0, "Packing", txt_pk);
    add_caption_row(grid, 3, 0, "Hamali", txth);
    add_caption_row(grid, 4, 0, "Weighman Charge", txtw);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addLayout(grid);
    layout->addStretch();

    setTabOrder(cmb_vatto, txt_commission);
    setTabOrder(txt_commission, txt_pk);
    setTabOrder(txt_pk, txth);
    setTabOrder(txth, txtw);

    // Enter walks down through these boxes as Tab does. The last box is left out because its Enter
    // saves, and it is given its own handling below.
    for (QWidget* w : {static_cast<QWidget*>(cmb_vatto), static_cast<QWidget*>(txt_commission),
                       static_cast<QWidget*>(txt_pk), static_cast<QWidget*>(txth)})
        enter_sends_tab(w);
    forms::set_own_enter(txtw);
    connect(txtw, &QLineEdit::returnPressed, this, [this] { txtw_Enter(); });
    move_on_when_chosen(cmb_vatto, txt_commission);
}

void frm_apply_expenses::form_load()
{
    style_form(this);
    set_key_preview(true);
    cmb_vatto->clear();
    cmb_vatto->addItems({"Standard", "Only Bastini"});
    // Index -1 shows no choice, where a filled combo box would otherwise stand on its first entry.
    cmb_vatto->setCurrentIndex(-1);
    txt_commission->setText("2.00");
    fix_dialog_window(this, 5500, 4200);
    cmb_vatto->setFocus();
}

bool frm_apply_expenses::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return false;
}

bool frm_apply_expenses::form_event_filter(QObject* watched, QEvent* e)
{
    // The whole text is selected, so typing replaces the preset 2.00 instead of adding to it.
    if (watched == txt_commission && e->type() == QEvent::FocusIn) select_all_text(txt_commission);
    return Form::form_event_filter(watched, e);
}

void frm_apply_expenses::txtw_Enter()
{
    if (!check_number_boxes(this)) return;
    AgentOwnRates rates;
    rates.pkng_rate = read_leading_number(txt_pk->text());
    rates.cmn_rate = read_leading_number(txt_commission->text());
    rates.hml_rate = read_leading_number(txth->text());
    rates.wtf_rate = read_leading_number(txtw->text());
    // The place in the list is what is stored: 0 for "Standard", 1 for "Only Bastini", and -1
    // while nothing is chosen.
    rates.vat_to = cmb_vatto->currentIndex();
    try {
        // False means the save found no such party; the dialog stays open.
        if (!save_agent_charge_rates(session_books(), found_head_id, rates)) {
            ui::msg_box("Select Created Party Name.        ", ui::vbOKOnly);
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    unload();
}

void show_apply_expenses(qint64 found_head_id)
{
    frm_apply_expenses* f = forms::get<frm_apply_expenses>();
    // The id must be in place before the dialog runs, as txtw_Enter saves under it.
    f->found_head_id = found_head_id;
    f->show_modal();
}
