#pragma once
#include "screens/platform/forms/form.h"
#include <functional>
class QApplication;

// The program's screens put together: its forms registered by the names the menu map
// and the form registry give them, its road links, its windows for the exchanges with
// the operator and the reports, and the run of the program from its start-up form.

// Registers every working form of the program by its name (wire_program does, first).
void register_program_forms();
// Registers the program's forms and installs its road links: run_program does it first,
// and a test process does it once before its first test, so both open the same forms.
void wire_program();
// Shows the start-up form and runs the program until a form or the desktop ends it.
int run_startup(QApplication& app);
// The same run from another first form (the process tests start at a screen of their
// own): the program's ways out, the desktop's signals included, work as they do from the
// start-up form.
int run_program(QApplication& app, const std::function<void()>& open_first_form);

// Shows a form modeless unless its load unloaded it again (a form whose load finds
// nothing to do may close itself and open another instead).
template <typename T>
T* show_modeless_form()
{
    T* f = forms::get<T>();
    if (forms::find<T>() == f && !f->is_unloading()) f->show_modeless();
    return f;
}
