/*
 * Keeps a map from form name to the callable that opens it; a form must be registered before
 * open_form can find it, and an unknown name yields false.
 */
#include "common/mdl_form_openers.h"
#include "common/app_state.h"
#include <map>

namespace {

std::map<QString, FormOpener>& form_openers()
{
    static std::map<QString, FormOpener> openers;
    return openers;
}

}

FormOpener form_opener(const QString& form_name)
{
    const auto& m = form_openers();
    const auto it = m.find(form_name);
    return it == m.end() ? FormOpener{} : it->second;
}

void register_form_opener(const QString& form_name, FormOpener opener)
{
    if (opener) form_openers()[form_name] = std::move(opener);
    else form_openers().erase(form_name);
}

QStringList registered_forms()
{
    QStringList out;
    for (const auto& [name, open] : form_openers()) out << name;
    return out;
}

bool open_form(const QString& form_name)
{
    const FormOpener open = form_opener(form_name);
    if (open) open();
    return bool(open);
}

bool open_form_over_caller(const QString& form_name)
{
    // The flag is cleared before the opener runs, so the new form already sees it cleared; it
    // returns to true only when no opener was found.
    g().show_menu_on_close = false;
    if (open_form(form_name)) return true;
    g().show_menu_on_close = true;
    return false;
}
