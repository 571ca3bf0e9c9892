#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The working forms by name. A form of one folder opens a form of another folder (or
// one not yet in the program) through here, so no domain folder includes another's
// forms: the opener is empty until that form is registered, and the caller then does
// nothing (or says the form is not available).
//
// The table starts empty; the program registers its forms at start-up (the menu map's
// list), which enables every menu item, key and caller that names them. A test can
// register a stand-in, or remove a form to see what its callers do without it.
using FormOpener = std::function<void()>;
FormOpener form_opener(const QString& form_name);
// Registers (or, with an empty opener, removes) the opener of a form.
void register_form_opener(const QString& form_name, FormOpener opener);
// The names of the registered forms, sorted.
QStringList registered_form_names();
// Opens the form when it is registered; returns whether it was.
bool open_form(const QString& form_name);
// Opens a registered form over the calling form: show_menu_on_close goes off first, so
// that the form's closing returns to its caller, and stays on when the form is not
// registered or its opening fails. Returns whether it was registered.
bool open_form_over_caller(const QString& form_name);
// The same for any opening over the caller.
void open_over_caller(const std::function<void()>& open);
