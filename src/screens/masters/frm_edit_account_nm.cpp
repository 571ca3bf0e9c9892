/*
 * Edits an account's name, place, group, depreciation rate and trading-expense mark. Accepting an
 * entry under Select calls load_account, which fills the fields and keeps the account's id in
 * loaded_id_. Command1_Click saves to that id, not to whatever name Select shows, and refuses
 * while it is 0. The id returns to 0 when the form loads, when an account is not found and after
 * each save, so every save needs a fresh choice. form_key_down steers Enter from field to field.
 */
#include "screens/masters/frm_edit_account_nm.h"
#include "screens/masters/account_form_aids.h"
#include "engine/app/session.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_account_names.h"
#include "engine/masters/mdl_losam.h"
#include "screens/masters/losam_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frm_edit_account_nm::frm_edit_account_nm()
{
    setWindowTitle("Edit Account Name");
    Label1 = heading_label(QString(), this);
    // Keeps a firm name containing characters such as < from being read as rich text.
    Label1->setTextFormat(Qt::PlainText);
    auto* heading = heading_label("Edit  Name,Place", this);
    Frame1 = new QFrame(this);
    Combo2 = new QLineEdit(Frame1);
    Text1 = new QLineEdit(Frame1);
    Text2 = new QLineEdit(Frame1);
    cmb_grp = typing_combo(Frame1);
    txt_depr = new QLineEdit(Frame1);
    Check1 = new QCheckBox("Trading Expense Account", Frame1);
    Command1 = new QPushButton("&Save", Frame1);
    auto* fields = new QGridLayout(Frame1);
    add_caption_row(fields, 0, 0, "Select", Combo2);
    add_caption_row(fields, 1, 0, "Save As", Text1);
    add_caption_row(fields, 2, 0, "Place", Text2);
    add_caption_row(fields, 3, 0, "Group", cmb_grp);
    add_caption_row(fields, 4, 0, "Depreciation %", txt_depr);
    fields->addWidget(Check1, 5, 1);
    fields->addWidget(Command1, 6, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(heading);
    layout->addWidget(Frame1);
    layout->addStretch(1);
    for (auto [a, b] : std::initializer_list<std::pair<QWidget*, QWidget*>>{
             {Combo2, Text1}, {Text1, Text2}, {Text2, cmb_grp}, {cmb_grp, txt_depr}, {txt_depr, Check1},
             {Check1, Command1}})
        setTabOrder(a, b);

    // Both lists are children of the form and not of Frame1, and are created after it, so they can
    // open over its fields without being cut off at its edge.
    lstnms = new QListWidget(this);
    lst_eng_pls = new QListWidget(this);
    names_ = new TypeAheadBox(Combo2, lstnms, TypeAheadKind::heads_with_ids, this);
    connect(names_, &TypeAheadBox::accepted, this, [this] {
        load_account(names_->id());
        lst_eng_pls->hide();
    });
    using L = QListWidget*;
    // No pointer is kept: the form is passed as the parent. Only the first of the three lists is
    // filled, as places carry no ids.
    new TypeAheadBox(Text2, lst_eng_pls, [](const QString& p, L n, L, L) { fill_place_list(p, n); }, this);
    make_number_box(txt_depr, NumberKind::Amount, "Depreciation %");
    for (QWidget* w : {static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2),
                       static_cast<QWidget*>(cmb_grp), static_cast<QWidget*>(txt_depr)})
        forms::set_own_enter(w);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_edit_account_nm::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    // Cleared before anything that can fail, so an account from an earlier showing cannot be saved
    // by mistake.
    loaded_id_ = 0;
    try {
        load_firm_name_and_place();
        Label1->setText(session().firm_name);
        style_form(this);
        fill_group_list(cmb_grp);
    } catch (const db::Error& e) {
        show_error(e);
    }
    // Filling the list can leave an entry current. Index -1 together with an empty edit text makes
    // the group start blank.
    cmb_grp->setCurrentIndex(-1);
    cmb_grp->setEditText(QString());
    lstnms->hide();
    lst_eng_pls->hide();
    Combo2->setFocus();
}

void frm_edit_account_nm::load_account(qint64 hd_id)
{
    std::optional<AccountNameDetails> d;
    try {
        d = load_account_name_details(session_books(), hd_id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // An account that is not found gives 0, which blocks saving. A failed read returns earlier and
    // leaves both the id and the fields as they were.
    loaded_id_ = d ? d->hd_id : 0;
    // Nothing of the account shown before is kept: a NULL column shows empty.
    Check1->setChecked(d && d->expense_account);
    txt_depr->setText(d && d->depreciation ? format_00_00(*d->depreciation) : QString());
    // Without a record, Save As takes the text of Select, while place, group and depreciation go
    // blank.
    Text1->setText(d ? d->name : Combo2->text());
    Text2->setText(d ? d->place : QString());
    // MatchFixedString ignores case, so "parties" finds "Parties". A group missing from the list
    // gives -1, and the next line still shows its stored name.
    cmb_grp->setCurrentIndex(d ? cmb_grp->findText(d->group_name, Qt::MatchFixedString) : -1);
    cmb_grp->setEditText(d ? d->group_name : QString());
    lst_eng_pls->hide();
    Combo2->setFocus();
}

void frm_edit_account_nm::Command1_Click()
{
    if (!check_required_field(Text1, "Name")) return;
    if (!check_required_field(cmb_grp, "Group Name")) return;
    if (loaded_id_ == 0) {
        ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
        Combo2->setFocus();
        return;
    }
    // Comes before the value is read, so a refused entry reaches neither the choice of group nor
    // the database.
    if (!check_number_box(txt_depr)) return;
    const Money depreciation = read_leading_number(txt_depr->text());
    // The depreciation rate has a say in the group, so the group stored may differ from the one
    // picked. The result is put back in the box before the lookup, so the user sees the name that
    // is checked and saved.
    const QString group = group_for_depreciation(cmb_grp->currentText(), depreciation);
    cmb_grp->setEditText(group);
    try {
        // Typed text can name no group. An id of 0 stops the save and returns the focus to the
        // group box.
        const qint64 gr_id = group_id_by_name(session_books(), group);
        if (gr_id == 0) {
            ui::msg_box("Not a Valid Group!Select From List!!", ui::vbExclamation, "Sorry");
            cmb_grp->setFocus();
            return;
        }
        if (!save_account_name(session_books(), loaded_id_, Text1->text(), Text2->text(), gr_id, depreciation, Check1->isChecked())) {
            ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    // Reached only after a successful save; on a refusal or an error the fields and the id are
    // kept for another try.
    loaded_id_ = 0;
    for (QLineEdit* box : {Text1, Text2, Combo2, txt_depr}) box->clear();
    cmb_grp->setCurrentIndex(-1);
    cmb_grp->setEditText(QString());
    Combo2->setFocus();
}

bool frm_edit_account_nm::form_key_down(QKeyEvent* e)
{
    QWidget* focused = focusWidget();
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    // In Save As, Up and Down walk the tab order: Up leads back to Select, Down on to Place.
    if (focused == Text1 && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        if (e->key() == Qt::Key_Up) focusPreviousChild();
        else focusNextChild();
        return true;
    }
    if (!is_enter_key(e)) return false;
    if (focused == Text1) {
        Text2->setFocus();
        return true;
    }
    if (focused == Text2) {
        // An empty place keeps the focus here. This is checked only on Enter; Command1_Click does
        // not require a place.
        if (check_required_field(Text2, "City")) cmb_grp->setFocus();
        return true;
    }
    // While the user types in the group box, the focus is in its inner line edit, so descendants
    // count as well.
    if (focused && (focused == cmb_grp || cmb_grp->isAncestorOf(focused))) {
        txt_depr->setFocus();
        return true;
    }
    // Enter does nothing in Select and in the depreciation box.
    return focused == Combo2 || focused == txt_depr;
}
