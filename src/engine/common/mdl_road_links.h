#pragma once
#include <functional>

// The forms beyond the road in that the choosers open: the main menu, the dashboard of
// quantity-billing firms, the trading account (February and March) and the firm details
// editor. The program installs its openers at start-up; each can then be replaced, so a
// test can see where the road leads without loading the whole menu.
struct RoadLinks {
    std::function<void()> main_menu;
    std::function<void()> dashboard;
    std::function<void()> trading;
    std::function<void()> firm_details_editor;
};
RoadLinks& road_links();
// Installs the program's openers: they become the links in use and the default ones.
void install_road_links(RoadLinks links);
// The openers the program installed (empty ones before it has).
RoadLinks default_road_links();

// The way on to the main menu: the choosers, and every form that returns to the menu
// when it closes.
void open_main_menu();
void show_dashboard();

// While a home screen (the main menu or the dashboard) leaves the firm it closes every
// other window; a form closing then must not bring a home screen back, so the ways home
// open nothing for as long as a LeavingFirm lives.
class LeavingFirm {
public:
    LeavingFirm();
    ~LeavingFirm();
    LeavingFirm(const LeavingFirm&) = delete;
    LeavingFirm& operator=(const LeavingFirm&) = delete;
};
bool leaving_firm();
void show_trading_form();
void show_firm_details_editor();
