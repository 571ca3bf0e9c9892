#pragma once
#include <functional>

// The forms beyond the road in that the choosers open: the main menu, the dashboard of
// quantity-billing firms, the trading account (February and March) and the firm details
// editor. Each opener can be replaced, so a test can see where the road leads without
// loading the whole menu.
struct RoadLinks {
    std::function<void()> main_menu;
    std::function<void()> dashboard;
    std::function<void()> trading;
    std::function<void()> firm_details;
};
RoadLinks& road_links();
// The openers of the real program.
RoadLinks default_road_links();

// The choosers' way on to the main menu (show_main_menu of the menu form, by default).
void open_main_menu();
void show_dashboard();
void show_trading_form();
void show_firm_details_editor();
// Defined with the main menu form (app); declared here for the forms that return to it.
void show_main_menu();
