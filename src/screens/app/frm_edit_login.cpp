/*
 * Lets the operator replace the access password by typing the old one once and the new one twice.
 * The checks and the storing are done by change_login_password; this form turns its outcome into a
 * message and puts the focus where typing should go on. A successful change ends the program,
 * while closing the window leads back to the main menu.
 */
#include "screens/app/frm_edit_login.h"
#include "engine/app/mdl_login.h"
#include "screens/app/sign_in_steps.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* password_box(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet("lineedit-password-character: 42");
    return box;
}
}

frm_edit_login::frm_edit_login()
{
    lbl_heading = heading_label("Edit Access Password", this);

    fra_login = new QGroupBox("Edit Login Details", this);
    txt_old = password_box(fra_login);
    txt_new_p_wrd = password_box(fra_login);
    txt_new_pw_conf = password_box(fra_login);
    cmd_save = new QPushButton("&Save", fra_login);
    auto* grid = new QGridLayout(fra_login);
    add_caption_row(grid, 0, 0, "Old Password", txt_old);
    add_caption_row(grid, 1, 0, "New  Password", txt_new_p_wrd);
    add_caption_row(grid, 2, 0, "Confirm New Password", txt_new_pw_conf);
    grid->addWidget(cmd_save, 3, 1);
    lbl_note = new QLabel("**Note :Do not forget the Access Password.Be sure while Editing", this);

    setTabOrder(txt_old, txt_new_p_wrd);
    setTabOrder(txt_new_p_wrd, txt_new_pw_conf);
    setTabOrder(txt_new_pw_conf, cmd_save);
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });

    auto* body = new QHBoxLayout;
    body->addStretch(1);
    body->addWidget(fra_login, 2);
    body->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addLayout(body);
    layout->addWidget(lbl_note, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void frm_edit_login::form_load()
{
    try {
        style_form(this);
    } catch (const db::Error& e) {
        // A styling read that fails is told and the load goes on, so Esc and the boxes still work.
        show_error(e);
    }
    set_key_preview(true);
    txt_old->setFocus();
}

void frm_edit_login::cmd_save_Click()
{
    // This starting value doesn't reach the switch after a database error, because the handler
    // returns: an error is not reported as a wrong old password.
    PasswordChange result = PasswordChange::wrong_old;
    try {
        result = change_login_password(txt_old->text(), txt_new_p_wrd->text(), txt_new_pw_conf->text(),
                                       session().multi_user_mode, session().current_user_id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // There is no default branch, so a new outcome needs its own case here; without one the click
    // would end with no message.
    switch (result) {
    case PasswordChange::wrong_old:
        ui::msg_box("Sorry,Invalid Old Password", ui::vbOKOnly, "Login");
        txt_old->setFocus();
        // The text is selected so that the next typing replaces it.
        txt_old->selectAll();
        return;
    case PasswordChange::wait:
        // The wait is asked for at the moment it is told, so the message gives what is left of it
        // then. The new password boxes keep their text for the next try.
        tell_password_wait(sign_in_wait_ms());
        txt_old->setFocus();
        txt_old->selectAll();
        return;
    // Nothing is cleared and the focus isn't moved, so either of the new boxes can be corrected.
    case PasswordChange::mismatch:
        ui::msg_box("New Password Mismatch!!.Try Again", ui::vbExclamation, "Login");
        return;
    case PasswordChange::empty_new:
        // Both new boxes are blank: "Enter New Password", the focus in the first of them.
        check_required_field(txt_new_p_wrd, "New Password");
        return;
    case PasswordChange::same_as_shipped:
        ui::msg_box("The new password must differ from the one the program is shipped with.", ui::vbExclamation,
                    "Login");
        txt_new_p_wrd->setFocus();
        return;
    case PasswordChange::changed:
        // The message has to come before end_program(), while the program can still show it.
        show_saved_message_ok2();
        ui::end_program();
        return;
    }
}

void frm_edit_login::form_unload(bool&)
{
    // Reached by Esc and by closing the window alike, so both lead to the menu.
    open_main_menu();
}

bool frm_edit_login::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return false;
}
