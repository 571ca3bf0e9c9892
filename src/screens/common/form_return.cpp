#include "screens/common/form_return.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_road_links.h"
#include "screens/platform/forms/form.h"

void show_over_opener(Form* form)
{
    if (!app_state().show_menu_on_close) form->show_modal();
    else form->show_modeless();
}

void unload_to_opener_or_menu(Form* form, bool& cancel)
{
    AppState& s = app_state();
    if (!s.show_menu_on_close) {
        s.show_menu_on_close = true;
        return;
    }
    if (s.hide_on_close) {
        cancel = true;
        form->hide();
        return;
    }
    open_main_menu();
}
