#pragma once
#include <QString>
#include <QtGlobal>

// "Too many wrong passwords: wait ... before the next try." Told at every prompt for the
// program's password (the sign-in forms and the forms that ask for it again) while the
// wrong tries hold the next one back; `wait_ms` is what is left of the wait.
void tell_password_wait(qint64 wait_ms);

// A wait as the sign-in tells it: "1 second", "12 seconds" (whole seconds, rounded up).
QString wait_seconds_text(qint64 ms);
