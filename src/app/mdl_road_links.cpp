#include "app/mdl_road_links.h"
#include "app/frm_bar_dashboard.h"
#include "app/frm_main_form_mer.h"
#include "admin/frm_edit_sp_Dtls.h"
#include "common/mdl_form_openers.h"
#include "platform/forms/form.h"

RoadLinks program_road_links()
{
    RoadLinks l;
    l.main_menu = [] { show_main_menu(); };
    l.dashboard = [] { forms::get<frm_bar_dashboard>()->show_modeless(); };
    // The trading account shows the main menu when it closes; should it not be
    // registered, the menu opens at once.
    l.trading = [] {
        if (!open_form("frm_trading")) show_main_menu();
    };
    l.firm_details = [] { forms::get<frm_edit_sp_Dtls>()->show_modeless(); };
    return l;
}
