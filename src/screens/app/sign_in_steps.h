#pragma once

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
