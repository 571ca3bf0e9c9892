#pragma once
#include "screens/common/password_wait.h"
#include <QtGlobal>

class QLabel;
class QLineEdit;
class QWidget;

// The password check of the sign-in forms: the wait after wrong tries, the refusal, and
// the change of the shipped password before anything else opens. True when the form
// may go on to what the password opens. `wait_note` (on the form, hidden while there is
// no wait) tells the wait and counts it down; the window stays usable meanwhile.
bool sign_in_accepted(QLineEdit* box, QLabel* wait_note);

// The note of the wait, made on `form` (hidden), and the timer that counts it down.
QLabel* make_sign_in_wait_note(QWidget* form);
// Shows the wait left (or hides the note when there is none).
void show_sign_in_wait(QLabel* wait_note);

// Books that hold a firm and a sign-in but no year: the next accepted sign-in opens
// "Create Transaction Year" and the year's form in place of what the password opens.
void hold_year_form_for_sign_in(bool hold);
// After an accepted sign-in: true when it opened the year's form (the caller opens nothing).
bool open_held_year_form();
