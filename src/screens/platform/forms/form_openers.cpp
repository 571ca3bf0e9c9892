/*
 * Keeps two process-wide tables, one of plain openers by form name and one of openers by name and
 * request type. Lookups hand back an empty function or null for an unknown name, which the opening
 * functions turn into false. Neither table is locked.
 */
#include "screens/platform/forms/form_openers.h"
#include "screens/common/app_state.h"
#include <map>

namespace {

std::map<QString, FormOpener>& form_openers()
{
    // Built on first call, so registration works even during static initialisation.
    static std::map<QString, FormOpener> openers;
    return openers;
}

std::map<std::pair<QString, std::type_index>, forms::detail::ErasedOpener>& request_openers()
{
    static std::map<std::pair<QString, std::type_index>, forms::detail::ErasedOpener> openers;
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
    // An empty opener is never stored, so an entry's presence means the form can be opened.
    if (opener) form_openers()[form_name] = std::move(opener);
    else form_openers().erase(form_name);
}

bool form_registered(const QString& form_name) { return bool(form_opener(form_name)); }

QStringList registered_form_names()
{
    QStringList names;
    for (const auto& [name, open] : form_openers()) names << name;
    return names;
}

bool open_form(const QString& form_name)
{
    // A copy, so the running opener survives its own entry being replaced or erased.
    const FormOpener open = form_opener(form_name);
    if (open) open();
    return bool(open);
}

bool open_form_over_caller(const QString& form_name)
{
    const FormOpener open = form_opener(form_name);
    if (!open) return false;
    open_over_caller(open);
    return true;
}

void open_over_caller(const std::function<void()>& open)
{
    app_state().show_menu_on_close = false;
    try {
        open();
    } catch (...) {
        // Nothing came up over the caller: its own closing shows the menu again.
        app_state().show_menu_on_close = true;
        throw;
    }
}

namespace forms::detail {

void register_request_opener(const QString& form_name, std::type_index kind, ErasedOpener opener)
{
    if (opener) request_openers().insert_or_assign({form_name, kind}, std::move(opener));
    else request_openers().erase({form_name, kind});
}

const ErasedOpener* request_opener(const QString& form_name, std::type_index kind)
{
    const auto& m = request_openers();
    const auto it = m.find({form_name, kind});
    // Points into the map: other entries may come and go, but erasing this one leaves it dangling.
    return it == m.end() ? nullptr : &it->second;
}

}
