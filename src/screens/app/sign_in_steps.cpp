/*
 * Asks the engine to judge the typed password and turns the verdict into a message, a forced
 * change of the shipped password or a wait that counts down, then tells the sign-in form whether
 * it may go on. The wait note carries its own timer as a property, so show_sign_in_wait can start
 * the countdown from the label alone. A flag held for the life of the process lets
 * open_held_year_form open the year's form once after a sign-in.
 */
#include "screens/app/sign_in_steps.h"
#include "screens/app/frm_trnct_yr.h"
#include "screens/app/program_forms.h"
#include "engine/app/mdl_login.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/password_wait.h"
#include "screens/platform/forms/ui_seam.h"
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <utility>

namespace {
// Hands out a reference to one static flag, which the setter and open_held_year_form share.
bool& year_form_held()
{
    static bool held = false;
    return held;
}

void back_to_box(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
}

// The shipped password opens only this: a new one, typed twice, stored in its place.
bool change_shipped_password(const QString& shipped)
{
    ui::msg_box("This is the password the program is shipped with. Set a password of your own before "
                "the books are opened.",
                ui::vbOKOnly | ui::vbInformation, "Login");
    const QString fresh = ui::input_box("New Password", "Login", QString(), -1, -1, true);
    // An empty or blank entry ends the change without a message, and nothing is stored.
    if (fresh.trimmed().isEmpty()) return false;
    const QString again = ui::input_box("Confirm New Password", "Login", QString(), -1, -1, true);
    if (again.isEmpty()) return false;
    switch (set_first_password(shipped, fresh, again)) {
    case PasswordChange::changed:
        ui::msg_box("The new password is stored: sign in with it from now on.", ui::vbOKOnly | ui::vbInformation,
                    "Login");
        return true;
    case PasswordChange::mismatch:
        ui::msg_box("New Password Mismatch!!.Try Again", ui::vbExclamation, "Login");
        return false;
    case PasswordChange::same_as_shipped:
        ui::msg_box("The new password must differ from the one the program is shipped with.", ui::vbExclamation,
                    "Login");
        return false;
    // No message is shown for these; the caller just learns that the password was not changed.
    case PasswordChange::empty_new:
    case PasswordChange::wrong_old:
    case PasswordChange::wait:
        return false;
    }
    return false;
}
}

QLabel* make_sign_in_wait_note(QWidget* form)
{
    auto* note = new QLabel(form);
    note->setWordWrap(true);
    note->hide();
    // As a child of the note the timer is deleted with it, so the captured pointers do not outlive
    // their objects.
    auto* tick = new QTimer(note);
    tick->setInterval(250);
    QObject::connect(tick, &QTimer::timeout, note, [note, tick] {
        show_sign_in_wait(note);
        // isHidden tells of the note's own hide(), so a note on a form that is not shown itself
        // goes on counting.
        if (note->isHidden()) tick->stop();
    });
    note->setProperty("tick", QVariant::fromValue(static_cast<QObject*>(tick)));
    return note;
}

void show_sign_in_wait(QLabel* wait_note)
{
    const qint64 left = sign_in_wait_ms();
    if (left <= 0) {
        wait_note->hide();
        return;
    }
    wait_note->setText(QString("Three or more wrong passwords in a row: the next try in %1.").arg(wait_seconds_text(left)));
    wait_note->show();
    if (auto* tick = qobject_cast<QTimer*>(wait_note->property("tick").value<QObject*>()); tick && !tick->isActive())
        tick->start();
}

bool sign_in_accepted(QLineEdit* box, QLabel* wait_note)
{
    SignInResult r;
    if (!report_errors([&] { r = sign_in(box->text()); })) {
        box->setFocus();
        return false;
    }
    switch (r.outcome) {
    case SignIn::accepted:
        return true;
    case SignIn::change_first: {
        bool changed = false;
        // An error on the way counts as no change, so the form stays closed to the operator.
        if (!report_errors([&] { changed = change_shipped_password(box->text()); })) changed = false;
        if (!changed) back_to_box(box);
        return changed;
    }
    case SignIn::wait:
        show_sign_in_wait(wait_note);
        tell_password_wait(r.wait_ms);
        back_to_box(box);
        return false;
    case SignIn::refused:
        ui::msg_box("Invalid Password, try again!", ui::vbOKOnly, "Login");
        show_sign_in_wait(wait_note);
        back_to_box(box);
        return false;
    }
    return false;
}

void hold_year_form_for_sign_in(bool hold) { year_form_held() = hold; }

bool open_held_year_form()
{
    // The exchange clears the flag while reading it: after one hold the first call returns true
    // and a second one false.
    if (!std::exchange(year_form_held(), false)) return false;
    ui::msg_box("Create Transaction Year", ui::vbOKOnly);
    show_modeless_form<frm_trnct_yr>();
    return true;
}
