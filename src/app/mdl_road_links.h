#pragma once
#include "common/mdl_road_links.h"

// The program's road links: the main menu form, the dashboard, the trading account (or the
// menu when it is not registered) and the firm details editor.
RoadLinks program_road_links();
