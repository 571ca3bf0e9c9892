/*
 * Takes the single password of the program and passes the operator on to the next window. OK,
 * Enter in the password box and F1 or F2 all run check_password, which unloads this form before it
 * opens another one. The member accepted_ tells form_unload whether a closing is this hand-over or
 * the operator leaving, and leaving ends the program.
 */
#include "screens/app/frmLogin.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/app/frm_sel_op.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/sign_in_steps.h"
#include "engine/app/mdl_login.h"
#include "engine/app/mdl_start_up.h"
#include "screens/app/program_forms.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include <QScopeGuard>
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include "screens/tools/UF_NewUpdates.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLogin::frmLogin()
{
    Label1 = new QLabel("Password", this);
    txt_pw = new QLineEdit(this);
    txt_pw->setEchoMode(QLineEdit::Password);
    txt_pw->setStyleSheet("lineedit-password-character: 42");
    Label1->setBuddy(txt_pw);
    Command1 = new QPushButton("&OK", this);
    Command2 = new QPushButton("&Cancel", this);
    connect(Command1, &QPushButton::clicked, this, [this] { check_password(false); });
    connect(Command2, &QPushButton::clicked, this, [] { ui::end_program(ui::kSignInLeftStatus); });
    connect(txt_pw, &QLineEdit::returnPressed, this, [this] { check_password(false); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(txt_pw, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons, 1, 0, 1, 2);
    lbl_wait = make_sign_in_wait_note(this);
    layout->addWidget(lbl_wait, 2, 0, 1, 2);
    setTabOrder(txt_pw, Command1);
    setTabOrder(Command1, Command2);
    resize(360, 120);
    centre_on_screen(this);
}

void frmLogin::form_load()
{
    set_key_preview(true);
    try {
        // The start-up read the year and the firm with its own reads.
        if (loaded_after_start_) style_form_as_read(this);
        else style_form(this);
    } catch (const db::Error& e) {
        // A failed read of the styling is only told: the load goes on, so the password can still
        // be typed.
        show_error(e);
    }
    txt_pw->clear();
    txt_pw->setFocus();
    // A wait the books still hold (another copy's tries, or this one's before a new start).
    show_sign_in_wait(lbl_wait);
}

bool frmLogin::loaded_after_start_ = false;

void frmLogin::show_after_start()
{
    loaded_after_start_ = true;
    // The flag has to be up before the form is shown, because form_load reads it. The guard lowers
    // it on every way out, an exception included, so a later load reads through style_form again.
    const auto done = qScopeGuard([] { loaded_after_start_ = false; });
    show_modeless_form<frmLogin>();
}

void frmLogin::check_password(bool direct_firm_choice)
{
    if (!sign_in_accepted(txt_pw, lbl_wait)) return;
    // Set before unload(): form_unload would otherwise take the closing for a cancelled sign-in
    // and end the program.
    accepted_ = true;
    unload();
    // The start-up holds the year form when no year is stored but the books have a password. That
    // form then takes the place of both choosers.
    if (open_held_year_form()) return;
    if (direct_firm_choice) show_modeless_form<frm_select_Firm>();
    else show_modeless_form<frm_sel_op>();
}

void frmLogin::form_unload(bool&)
{
    // Closing the sign-in window without a password leaves nothing else open.
    if (!accepted_) ui::end_program(ui::kSignInLeftStatus);
}

bool frmLogin::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 || e->key() == Qt::Key_F2) {
        check_password(true);
        return true;
    }
    // The program update, where the installation names its published release.
    if (e->key() == Qt::Key_F12 && !settings::read("UPDATE", "MANIFEST_URL").trimmed().isEmpty()) {
        // Hidden, not unloaded: an unload without an accepted password ends the program. The
        // callback handed over here shows the sign-in again.
        if (UF_NewUpdates::open([] { forms::get<frmLogin>()->show_modeless(); })) hide();
        return true;
    }
    return false;
}
