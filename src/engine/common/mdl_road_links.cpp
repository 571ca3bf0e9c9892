/*
 * Callers open windows through replaceable links; an unset link does nothing, and the menu and
 * dashboard also stay shut while a LeavingFirm lives.
 */
#include "engine/common/mdl_road_links.h"
#include <utility>

namespace {

// A count, not a flag, so nested LeavingFirm objects work: from 2, the inner one's end leaves 1.
int leaving_depth = 0;

RoadLinks& installed_links()
{
    static RoadLinks links;
    return links;
}

}

RoadLinks& road_links()
{
    static RoadLinks links;
    return links;
}

void install_road_links(RoadLinks links)
{
    // Copied first, because the next line moves `links` away.
    installed_links() = links;
    road_links() = std::move(links);
}

RoadLinks default_road_links() { return installed_links(); }

LeavingFirm::LeavingFirm() { ++leaving_depth; }
LeavingFirm::~LeavingFirm() { --leaving_depth; }
bool leaving_firm() { return leaving_depth > 0; }

void open_main_menu()
{
    if (!leaving_firm() && road_links().main_menu) road_links().main_menu();
}
void show_dashboard()
{
    if (!leaving_firm() && road_links().dashboard) road_links().dashboard();
}
void show_trading_form() { if (road_links().trading) road_links().trading(); }
void show_firm_details_editor() { if (road_links().firm_details_editor) road_links().firm_details_editor(); }
