/*
 * Sets up the shared breakup window for commission: its title, breakup kind, date-wise and
 * party-wise report names, and export switched off.
 */
#include "screens/purchase/lists/frm_commission_details.h"

frm_commission_details::frm_commission_details()
    : purchase_breakup_window({.title = "Commission Details",
                               .kind = purchase_lists::BreakupKind::commission,
                               .datewise_report = "Commission_details",
                               .partywise_report = "Cmn_pwise",
                               .exports = false})
{
}
