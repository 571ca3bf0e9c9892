/*
 * Renames an account and changes its place. TypeAheadBox fills the list from user_accounts_like as
 * the user types in Select; highlighting an entry shows its place, and accepting it copies the
 * name to Save As and moves there. Saving takes the id of the chosen entry, or looks the typed
 * name up when none was chosen, and hands it to rename_account. Afterwards the form is reset for
 * the next account.
 */
#include "screens/masters/frm_Edit_other_Accounts.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_account_names.h"
#include "screens/masters/account_form_aids.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frm_Edit_other_Accounts::frm_Edit_other_Accounts()
{
    auto* heading = heading_label("Edit Name and Place", this);
    cmb_select = new QLineEdit(this);
    txt_Save_As = new QLineEdit(this);
    txt_pls = new QLineEdit(this);
    cmd_Save = new QPushButton("&Save", this);
    auto* fields = new QGridLayout;
    add_caption_row(fields, 0, 0, "Select", cmb_select);
    add_caption_row(fields, 1, 0, "Save As", txt_Save_As);
    add_caption_row(fields, 2, 0, "Place", txt_pls);
    fields->addWidget(cmd_Save, 3, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addStretch(1);
    setTabOrder(cmb_select, txt_Save_As);
    setTabOrder(txt_Save_As, txt_pls);
    setTabOrder(txt_pls, cmd_Save);

    // Left out of the layouts and created after the fields, so it is stacked above them when it
    // opens.
    lst_nms = new QListWidget(this);
    using L = QListWidget*;
    names_ = new TypeAheadBox(
        cmb_select, lst_nms,
        [](const QString& p, L n, L pl, L ids) { fill_account_lists(user_accounts_like(session_books(), p), n, pl, ids); }, this);
    connect(names_, &TypeAheadBox::highlighted, this, [this] { txt_pls->setText(names_->place()); });
    connect(names_, &TypeAheadBox::accepted, this, [this] {
        txt_Save_As->setText(cmb_select->text());
        txt_Save_As->setFocus();
    });
    select_all_on_entry(txt_Save_As);
    enter_sends_tab(txt_Save_As);
    // Enter in Place saves, through form_key_down, where in Save As it acts as Tab.
    forms::set_own_enter(txt_pls);
    connect(cmd_Save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
}

void frm_Edit_other_Accounts::form_load()
{
    open_account_form(this);
    lst_nms->hide();
    cmb_select->setFocus();
}

void frm_Edit_other_Accounts::cmd_save_Click()
{
    if (!check_required_field(cmb_select, "Name to be Edited")) return;
    if (!check_required_field(txt_Save_As, "Name to be Saved As")) return;
    try {
        // The entry chosen from the list; a name typed and not chosen is the firm's account of that name.
        const qint64 id = names_->id() != 0 ? names_->id() : head_id_by_name(session_books(), cmb_select->text());
        // The kNoPlace text, spaces around it aside, is reported as a flag, so that rename_account
        // can tell it from a place the user typed.
        const bool keep_place = txt_pls->text().trimmed() == kNoPlace;
        // An id of 0 ends the test before rename_account is called. A false result from that call
        // gives the same message and leaves the typed text in the boxes.
        if (id == 0 || !rename_account(session_books(), id, txt_Save_As->text(), txt_pls->text(), keep_place)) {
            ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
            cmb_select->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    // A separate try, because the rename is already stored: an error in the restyling is shown,
    // yet the list is still hidden and the focus still returns to Select.
    try {
        style_form(this);
    } catch (const db::Error& e) {
        show_error(e);
    }
    lst_nms->hide();
    cmb_select->setFocus();
}

void frm_Edit_other_Accounts::form_unload(bool&) { open_main_menu(); }

bool frm_Edit_other_Accounts::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (is_enter_key(e) && focusWidget() == txt_pls) {
        cmd_save_Click();
        return true;
    }
    return false;
}
