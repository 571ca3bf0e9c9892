#include "screens/admin/frm_new_acc_mer.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_messages.h"
#include "engine/admin/mdl_quick_account.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/masters/mdl_losam.h"
#include "screens/masters/losam_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
}

std::function<void()>& account_name_editor_opener()
{
    static std::function<void()> opener = [] { open_form("frm_edit_account_nm"); };
    return opener;
}

frm_new_acc_mer::frm_new_acc_mer()
{
    lbl_firm = new QLabel(this);
    QFont hf = lbl_firm->font();
    hf.setPointSize(hf.pointSize() + 6);
    lbl_firm->setFont(hf);
    lbl_firm->setAlignment(Qt::AlignCenter);
    lbl_firm->setTextFormat(Qt::PlainText);

    txt_new_acc = new QLineEdit(this);
    List1 = new QListWidget(this);
    List1->setFocusPolicy(Qt::NoFocus);
    List1->hide();
    txt_pls = new QLineEdit(this);
    lst_eng_pls = new QListWidget(this);
    cmb_grp = typing_combo(this);
    Command1 = new QPushButton("&save", this);

    auto* fields = new QGridLayout;
    add_caption_row(fields, 0, 0, "New Account Name", txt_new_acc);
    add_caption_row(fields, 1, 0, "Place", txt_pls);
    add_caption_row(fields, 2, 0, "Group", cmb_grp);
    fields->addWidget(Command1, 3, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);

    auto* body = new QHBoxLayout;
    body->addStretch(1);
    auto* centre = new QVBoxLayout;
    centre->addLayout(fields);
    centre->addWidget(List1);
    centre->addStretch(1);
    body->addLayout(centre, 3);
    body->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_firm);
    layout->addLayout(body, 1);

    limit_to_column(txt_new_acc, "head_master", "hd_nm");
    limit_to_column(txt_pls, "head_master", "pls");

    setTabOrder(txt_new_acc, txt_pls);
    setTabOrder(txt_pls, cmb_grp);
    setTabOrder(cmb_grp, Command1);

    // The place list floats under its box; Down moves into it and Enter takes a place.
    places_ = new TypeAheadBox(txt_pls, lst_eng_pls,
                               [](const QString& prefix, QListWidget* names, QListWidget*, QListWidget*) {
                                   try {
                                       fill_place_list(prefix, names);
                                   } catch (const db::Error& e) {
                                       show_error(e);
                                   }
                               },
                               this);

    connect(txt_new_acc, &QLineEdit::textChanged, this, [this] { txt_new_acc_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_new_acc_mer::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        load_firm_name_and_place(session().current_fid);
        style_form(this);
        lbl_firm->setText(session().firm_name);
        fill_group_list(cmb_grp);
    } catch (const db::Error& e) {
        show_error(e);
    }
    cmb_grp->setCurrentIndex(-1);
    cmb_grp->setEditText(QString());
    setWindowTitle(windowTitle() + QString(8, ' ') + "F2=Edit Other Account");
    set_key_preview(true);
    txt_new_acc->setFocus();
}

void frm_new_acc_mer::txt_new_acc_Change()
{
    List1->clear();
    List1->hide();
    const QString text = txt_new_acc->text();
    if (text.trimmed().isEmpty()) return;
    try {
        List1->addItems(accounts_named_like(main_db(), session().current_fid, text, lists_since(txt_new_acc)));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (List1->count() > 0) List1->show();
}

void frm_new_acc_mer::Command1_Click()
{
    if (!check_required_field(txt_new_acc, "Account Name")) return;
    if (!check_required_field(cmb_grp, "Group")) return;
    QuickAccountResult result;
    try {
        result = create_other_account(session_books(), txt_new_acc->text(), txt_pls->text(), cmb_grp->currentText());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    switch (result) {
    case QuickAccountResult::duplicate:
        ui::msg_box("A Account with This Name Already Exists", ui::vbOKOnly, "Notice");
        return;
    case QuickAccountResult::invalid_group:
        require_group_from_list(0, cmb_grp);
        return;
    case QuickAccountResult::created:
        ui::msg_box("Account Created.", ui::vbOKOnly, "Notice");
        // Place and group stay for the next account.
        txt_new_acc->clear();
        txt_new_acc->setFocus();
        return;
    }
}

void frm_new_acc_mer::form_unload(bool& cancel)
{
    AppState& s = app_state();
    if (!s.show_menu_on_close) {
        // Opened from another form: that form, still open behind, goes on.
        cancel = true;
        hide();
        s.show_menu_on_close = true;
        return;
    }
    bool by_quantity = false;
    try {
        by_quantity = current_firm_uses_quantity_billing(session_books());
    } catch (const db::Error& e) {
        show_error(e);
    }
    if (by_quantity) show_dashboard();
    else open_main_menu();
}

bool frm_new_acc_mer::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (key == Qt::Key_F1) {
        show_key_legend(this, "F2   = Edit Accounts");
        return true;
    }
    if (key == Qt::Key_F2) {
        if (check_right(Right::party) && account_name_editor_opener()) account_name_editor_opener()();
        return true;
    }
    QWidget* focused = focusWidget();
    if (enter && focused == txt_new_acc) {
        Command1_Click();
        return true;
    }
    if (enter && focused == txt_pls) {
        if (check_required_field(txt_pls, "City")) cmb_grp->setFocus();
        return true;
    }
    return false;
}
