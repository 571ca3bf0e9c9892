/*
 * Sets up the shared breakup window for purchases, with its own title and two report names, and
 * export switched on.
 */
#include "screens/purchase/lists/frm_purchase_breakup.h"

frm_purchase_breakup::frm_purchase_breakup()
    : purchase_breakup_window({.title = "Purchase List-Detailed",
                               .kind = purchase_lists::BreakupKind::purchase,
                               .datewise_report = "Commission_report",
                               .partywise_report = "Commission_report_Summary",
                               .exports = true})
{
}
