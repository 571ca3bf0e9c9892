#pragma once
#include "screens/purchase/lists/purchase_breakup_window.h"

// "Commission Details": the breakup of a period by the agent's bill number and the
// commission, with the commission details reports; no export.
class frm_commission_details : public purchase_breakup_window {
public:
    frm_commission_details();
};
