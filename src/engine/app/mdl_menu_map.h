#pragma once
#include "engine/app/mdl_user_rights.h"
#include <QKeySequence>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The main menu's map: every menu, submenu, item and function key of the hub with its
// caption, key, when it is shown, the right that guards it, the values it sets in the
// screens' state before its form loads, and the form it opens. The menu bar builds itself
// from this table.
//
// A working form is enabled on the menu by adding its opener to the program's forms
// (program_forms() in screens/app/program_forms.cpp, registered at start-up): every item and key
// that names the form then opens it. An item whose form has no opener is shown disabled.

// The screens' values an item sets before its form is shown (screens/app applies them); an
// empty value is left as it is.
struct MenuValues {
    std::optional<int> sale_bill_type;
    std::optional<bool> sales_return_mode;
    std::optional<bool> show_menu_on_close;
    std::optional<bool> journal_print_mode;
    std::optional<int> voucher_multi_mode;
    std::optional<bool> voucher_special_mode;
    std::optional<bool> voucher_ginning;

    bool operator==(const MenuValues&) const = default;
};

enum class MenuKind {
    menu,       // a title on the menu bar
    submenu,    // a title inside a menu
    item,       // a command in a menu (or on the bar itself)
    key,        // a function key or mouse action of the form, not on the menu bar
};

// When an entry stands on the menu, before rights are applied.
enum class MenuShow {
    always,
    never,          // hidden when the form is built and never shown
    ind_wt_on,      // settings flag IND/WT is "YES"
    ind_wt_off,
    cash_old,       // the firm keeps the old-style cash book (separate cash and bank forms)
    cash_new,
};

// What the user must have for an entry: it is hidden on the menu without it, and a key
// or shortcut that reaches it is refused with "This Facility Is Not Enabled For You.".
enum class MenuGuard {
    none,
    party, party_ed, pur, sls, cash, cash_ed, pdtl, rprts, pmt_lst,
    cash_or_rprts,              // the "Cash Book" menu holds entries of both
    administrator,              // user_type 1
    user_administrator,         // an administrator of a multi-user sign-in
};

struct MenuEntry {
    QString name;               // control name of the item
    QString parent;             // name of the menu or submenu it stands in
    MenuKind kind = MenuKind::item;
    QString caption;
    QKeySequence shortcut;      // the menu shortcut, or the key of a key entry
    MenuShow shown = MenuShow::always;
    MenuGuard guard = MenuGuard::none;
    MenuValues values;
    QString target;             // form it opens (a registered form name); empty: none
    bool menu_stays = false;    // the main menu stays visible behind the form
    QString same_as;            // a key that does what this item does
    QString panel;              // a panel of the main form it shows instead of a form
    std::function<void()> run;  // an action of its own instead of a form
    // Settles values and target at the moment of use (settings re-read at the click).
    std::function<void(MenuEntry&)> decide;
};

// Every entry in menu-bar order: menus and submenus before the entries they hold.
const std::vector<MenuEntry>& menu_entries();
const MenuEntry* find_menu_entry(const QString& name);
// The entry as it acts now: a key's item followed, `decide` applied.
MenuEntry resolved_menu_entry(const QString& name);

// Whether the entry has something to do now: a form that `registered` says the program
// has (the screens' form registry), a panel or an action.
bool menu_entry_enabled(const QString& name, const std::function<bool(const QString&)>& registered);

// Whether the guard lets the current user reach the entry (its menus' guards included).
bool menu_entry_allowed(const QString& name);
// Whether the entry and its menus stand on the menu by design and by the settings flag
// and firm option in the global state (ind_wt_flag, firm_is_cash_old), rights aside.
bool menu_entry_shown(const QString& name);
// Shown and allowed: what the menu bar shows.
bool menu_entry_visible(const QString& name);

// The entry that a key or key combination reaches: a key entry of the form first, else
// the menu item with that shortcut. nullptr when none.
const MenuEntry* menu_entry_for_key(const QKeySequence& key);

// "Remove Special Characters": asks three times, and cleans the party names only after
// three Yes answers.
void remove_special_characters_asked();
