#pragma once
#include <functional>
class QApplication;

// Registers the program's forms and installs its road links: run_program does it first,
// and a test process does it once before its first test, so both open the same forms.
void wire_program();
// Shows the start-up form and runs the program until a form or the desktop ends it.
int run_startup(QApplication& app);
// The same run from another first form (the process tests start at a screen of their
// own): the program's ways out, the desktop's signals included, work as they do from the
// start-up form.
int run_program(QApplication& app, const std::function<void()>& open_first_form);
