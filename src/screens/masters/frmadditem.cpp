/*
 * Adds items in one panel and renames them or changes their tax rate in another; show_edit_panel
 * shows one and hides the other. Typing a new name refreshes a list of similar existing names, and
 * saving checks the boxes, tests for a duplicate and then adds the item. In the edit panel a name
 * accepted from the drop list fills the new name and the current rate, and the update looks the
 * item up again by name, so no item id is kept between steps. Database errors are shown and leave
 * the typed values in place.
 */
#include "screens/masters/frmadditem.h"
#include "engine/platform/guard.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/items/items.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_next_numbers.h"
#include "screens/common/next_number_boxes.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_items.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

}

frmadditem::frmadditem()
{
    Frame2 = new QFrame(this);
    lbl_create = heading_label("Create Item", Frame2);
    txtitem = new QLineEdit(Frame2);
    txtitem->setObjectName("txtitem");
    txt_tax_rate = new QLineEdit(Frame2);
    Option1 = new QRadioButton("Stock In Quantity", Frame2);
    Option2 = new QRadioButton("Stock In Nos", Frame2);
    Command1 = new QPushButton("&Save", Frame2);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(lbl_create, 0, 0, 1, 2);
    add_caption_row(g2, 1, 0, "Enter Item Name", txtitem);
    add_caption_row(g2, 2, 0, "TAX(%)", txt_tax_rate);
    g2->addWidget(Option1, 3, 1);
    g2->addWidget(Option2, 4, 1);
    g2->addWidget(Command1, 5, 1);
    g2->setRowStretch(6, 1);

    Frame1 = new QFrame(this);
    List1 = new QListWidget(Frame1);
    List1->hide();
    auto* g1 = new QVBoxLayout(Frame1);
    g1->addWidget(List1);

    Frame3 = new QFrame(this);
    lbl_edit = heading_label("Edit Item Name", Frame3);
    txt_it_Nm = new QLineEdit(Frame3);
    txt_it_Nm->setObjectName("txt_it_Nm");
    lst_it_nm = new QListWidget(Frame3);
    txt_Save_As = new QLineEdit(Frame3);
    txt_new_rate = new QLineEdit(Frame3);
    cmd_update = new QPushButton("&Update", Frame3);
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(lbl_edit, 0, 0, 1, 2);
    add_caption_row(g3, 1, 0, "Select Item", txt_it_Nm);
    add_caption_row(g3, 2, 0, "Save As", txt_Save_As);
    add_caption_row(g3, 3, 0, "TAX(%)", txt_new_rate);
    g3->addWidget(cmd_update, 4, 1);
    g3->setRowStretch(5, 1);
    Frame3->hide();
    // The drop list floats over the fields below the name box.
    it_nm_list_ = new TypeAheadBox(txt_it_Nm, lst_it_nm, DistinctSource::item_name, this);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Frame2, 1);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Frame3, 1);

    // One chain runs through both panels; Qt passes over hidden boxes, so Tab stays among the
    // boxes shown.
    setTabOrder(txtitem, txt_tax_rate);
    setTabOrder(txt_tax_rate, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Command1);
    setTabOrder(Command1, txt_it_Nm);
    setTabOrder(txt_it_Nm, txt_Save_As);
    setTabOrder(txt_Save_As, txt_new_rate);
    setTabOrder(txt_new_rate, cmd_update);

    for (QLineEdit* box : {txtitem, txt_Save_As}) limit_length(box, item_name_length_limit());
    make_number_box(txt_tax_rate, NumberKind::Rate, "TAX(%)");
    make_number_box(txt_new_rate, NumberKind::Rate, "TAX(%)");
    txt_tax_rate->installEventFilter(this);
    connect(txtitem, &QLineEdit::textChanged, this, [this] { txtitem_Change(); });
    // Enter in the name box saves straight away, with the rate and unit as they stand, without
    // passing through the tax box.
    connect(txtitem, &QLineEdit::returnPressed, this, [this] { Command1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_update, &QPushButton::clicked, this, [this] { cmd_update_Click(); });
    connect(it_nm_list_, &TypeAheadBox::accepted, this, [this] { take_name_from_list(); });
}

void frmadditem::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    load_firm_name_and_place();
    set_key_preview(true);
    style_form(this);
}

void frmadditem::form_unload(bool&)
{
    // The cancel flag is left alone, so the closing goes ahead.
    open_main_menu();
}

// isHidden asks about the panel's own state; isVisible would also be false while the whole form is
// not on screen.
bool frmadditem::edit_panel_shown() const { return !Frame3->isHidden(); }

void frmadditem::show_edit_panel(bool on)
{
    Frame3->setVisible(on);
    Frame1->setVisible(!on);
    Frame2->setVisible(!on);
    // The focus moves after the panels are switched, because a hidden box cannot take it.
    if (on) txt_it_Nm->setFocus();
    else txtitem->setFocus();
}

bool frmadditem::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        show_key_legend(this, "F2   = Edit Item Names");
        return true;
    case Qt::Key_F2:
        show_edit_panel(true);
        return true;
    case Qt::Key_Escape:
        // Escape backs out one step at a time: from the edit panel to the new-item panel, and from
        // there out of the form.
        if (edit_panel_shown()) show_edit_panel(false);
        else unload();
        return true;
    default:
        return false;
    }
}

bool frmadditem::form_event_filter(QObject* watched, QEvent* e)
{
    // The tax box selects its text whenever it takes the focus, so typing replaces it
    // (after the click that focused it has placed the caret).
    if (watched == txt_tax_rate && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txt_tax_rate, forms::guarded([box = txt_tax_rate] { select_all_text(box); }));
    return Form::form_event_filter(watched, e);
}

void frmadditem::txtitem_Change()
{
    // Hidden first, so an empty name, no match or a database error all end without a list.
    List1->hide();
    if (txtitem->text().isEmpty()) return;
    try {
        List1->clear();
        List1->addItems(item_names_like(session_books(), txtitem->text()));
        if (List1->count() > 0) List1->show();
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frmadditem::Command1_Click()
{
    const QString name = txtitem->text().trimmed();
    if (name.isEmpty()) {
        ui::msg_box("Enter New Item Name", ui::vbExclamation, "Error");
        txtitem->setFocus();
        return;
    }
    // Checked before the database is touched; a refused rate ends the save with the name still in
    // its box.
    if (!check_number_box(txt_tax_rate)) return;
    try {
        open_connection();
        if (is_duplicate_entry("item_master", "it_nm", name, txtitem)) {
            txtitem->setFocus();
            return;
        }
        // The unit is passed as one flag: true for Nos, false for quantity and also when neither
        // option is chosen. An empty result means no item was added.
        const auto id = add_item(session_books(), txtitem->text(), read_leading_number(txt_tax_rate->text()), Option2->isChecked());
        if (!id) {
            // Another workstation added the name since the test above.
            is_duplicate_entry("item_master", "it_nm", name, txtitem);
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("New Item Added Successfully", ui::vbOKOnly, "Success");
    // Clearing the name runs txtitem_Change, which hides the list. The rate and the unit stay for
    // the next item.
    txtitem->clear();
    txtitem->setFocus();
}

void frmadditem::take_name_from_list()
{
    // Copied before the lookup, so a database error still leaves the name ready to edit. The rate
    // box then keeps what it held before.
    txt_Save_As->setText(txt_it_Nm->text());
    try {
        open_connection();
        const qint64 found_item_id = items::id_of_name(session_books(), txt_it_Nm->text().trimmed());
        txt_new_rate->setText(item_tax_rate(session_books(), found_item_id));
    } catch (const db::Error& e) {
        show_error(e);
    }
    txt_Save_As->setFocus();
    select_all_text(txt_Save_As);
}

void frmadditem::cmd_update_Click()
{
    if (!check_required_field(txt_it_Nm, "Item Name To Be Edited")) return;
    if (!check_required_field(txt_Save_As, "Name to be Saved As")) return;
    if (!check_number_box(txt_new_rate)) return;
    try {
        open_connection();
        // The name is looked up afresh, because it may have been typed or changed since it was
        // taken from the list.
        const qint64 id = items::id_of_name(session_books(), txt_it_Nm->text().trimmed());
        // An empty rate box keeps the item's rate: a name typed without taking it from
        // the list leaves the box empty, and that is no rate of 0.
        const QString rate = txt_new_rate->text().trimmed();
        // A box left empty gives no value, while a typed 0 gives a rate of 0 and 12 gives 12.
        const std::optional<Money> tax = rate.isEmpty() ? std::nullopt : std::optional<Money>(read_leading_number(rate));
        // Id 0 means no item has that name; the test comes first, so rename_item is not called for
        // it. A false result from rename_item gets the same message.
        if (id == 0 || !rename_item(session_books(), id, txt_Save_As->text(), tax)) {
            ui::msg_box(no_such_item_text, ui::vbExclamation, "Error");
            txt_it_Nm->setFocus();
            select_all_text(txt_it_Nm);
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    // Reached only after a successful update: each failure above returns with the typed text kept.
    txt_Save_As->clear();
    txt_it_Nm->clear();
    txt_new_rate->clear();
    txt_it_Nm->setFocus();
}
