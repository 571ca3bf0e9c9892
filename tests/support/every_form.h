#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_menu_map.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_user_rights.h"
#include "support/seed_year.h"
#include <QObject>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

// What the suites that open every form of the program share: a firm's year in which every
// screen loads whole, the administrator who may open them all, and the menu entry that
// opens a form as the operator opens it.
namespace every_form {

// Two parties, cash, an agent's lot with its bags, a voucher, and a commodity with its tax
// details (the GST screens load whole).
inline void seed_year(qint64 fid)
{
    seed::begin_test(fid);
    const qint64 agent = seed::account("Basava Traders", 1, 22);
    seed::account("Shiva Stores", 1, 21);
    seed::account("Cash", 1, 1);
    const qint64 lot = seed::lot(agent, seed::d(5, 2), 1, 11, seed::rs("4500"), 4);
    seed::bags(lot, 4, seed::Bag::gunny, 50);
    seed::voucher(seed::d(5, 3), 0, {{agent, seed::rs("1000")}, {agent, seed::rs("-1000")}});
    main_db().exec("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES ('Dry Chillies', 'Kg', '0904', ?, ?, ?)",
                   {Money::from_text("2.5"), Money::from_text("2.5"), Money(5)});
}

// The C++ class of an object (a form), as a fault names it.
inline QString class_name(const QObject* o)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*o).name(), nullptr, nullptr, &status);
    const QString out = status == 0 ? QString(name) : QString(typeid(*o).name());
    std::free(name);
    return out;
}

// The administrator of a multi-user sign-in: every entry of the menu is open to them.
inline void administrator()
{
    Session& s = session();
    s.multi_user_mode = true;
    s.user_type = 1;
    s.current_user_name = "Admin";
    s.current_user_id = 1;
    set_all_rights(true);
}

// The menu entry that opens the form, one on the menu before one that is not; empty when
// only another form opens it.
inline QString menu_entry_of(const QString& form)
{
    QString found;
    for (const MenuEntry& e : menu_entries()) {
        if (resolved_menu_entry(e.name).target != form) continue;
        if (menu_entry_visible(e.name)) return e.name;
        if (found.isEmpty()) found = e.name;
    }
    return found;
}

}
