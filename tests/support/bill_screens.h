#pragma once
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/platform/forms/form.h"
#include <QApplication>

// A sale bill screen shown as the main menu shows it: the other forms unloaded, the bill
// kind and return mode set, the screen active with the focus in its party box.
template <class F>
F* show_bill_screen(int kind, bool sales_return = false)
{
    forms::unload_all();
    app_state().sale_bill_type = kind;
    app_state().sales_return_mode = sales_return;
    auto* f = forms::get<F>();
    f->show_modeless();
    QApplication::setActiveWindow(f);
    f->txt_party_nm->setFocus();
    return f;
}
