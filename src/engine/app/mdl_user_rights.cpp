/*
 * Ties each right to its flag in the session, with tests, refusals and bulk changes all going
 * through the one switch in right_value.
 */
#include "engine/app/mdl_user_rights.h"
#include "engine/app/session.h"
#include "engine/platform/operator_seam.h"

// The reference is to the live session flag, so assigning to it, as set_all_rights does, changes
// the right at once.
bool& right_value(Right r)
{
    Session& s = session();
    switch (r) {
    case Right::party: return s.right_party;
    case Right::party_ed: return s.right_party_ed;
    case Right::pur: return s.right_pur;
    case Right::pur_ed: return s.right_pur_ed;
    case Right::sls: return s.right_sls;
    case Right::sls_ed: return s.right_sls_ed;
    case Right::cash: return s.right_cash;
    case Right::cash_ed: return s.right_cash_ed;
    case Right::pdtl: return s.right_pdtl;
    case Right::pdtl_ed: return s.right_pdtl_ed;
    case Right::rprts: return s.right_rprts;
    case Right::pmt_lst: return s.right_pmt_lst;
    }
    return s.right_party;   // not reached: every right is listed above
}

bool has_right(Right r) { return right_value(r); }

void show_right_refused()
{
    ui::msg_box("This Facility Is Not Enabled For You.", ui::vbInformation, "Sorry");
}

bool check_right(Right r)
{
    if (has_right(r)) return true;
    show_right_refused();
    return false;
}

void set_all_rights(bool granted)
{
    // This list is kept by hand: a right added to the enum but not here would keep its old value
    // through a bulk grant or removal.
    for (Right r : {Right::party, Right::party_ed, Right::pur, Right::pur_ed, Right::sls, Right::sls_ed, Right::cash,
                    Right::cash_ed, Right::pdtl, Right::pdtl_ed, Right::rprts, Right::pmt_lst})
        right_value(r) = granted;
}

void set_up_session_user()
{
    Session& s = session();
    // Single-operator mode overwrites whatever user was set, so user_type 0 becomes 1.
    if (!s.multi_user_mode) {
        s.current_user_name = "Admin";
        s.current_user_id = 1;
        s.user_type = 1;
        set_all_rights(true);
    } else if (s.user_type == 1) {
        set_all_rights(true);
    }
}
