#pragma once
#include "screens/purchase/lists/purchase_breakup_window.h"

// "Purchase List-Detailed": every posted purchase bill of a period broken up, the two
// commission reports of the run and the export of the grid.
class frm_purchase_breakup : public purchase_breakup_window {
public:
    frm_purchase_breakup();
};
