/*
 * Shows a posted bill reached in one of two ways: from a ledger line, or by a bill number of the
 * request's own. take_hand_over settles which, and by_number_ carries the choice to load_bill,
 * where it picks the rules and narrows the load to one day, agent, item and type.
 */
#include "screens/purchase/posted_bills/frm_verified_gst_bill.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include <QLabel>
#include <QLineEdit>
#include <utility>

frm_verified_gst_bill::frm_verified_gst_bill() : posted_bill_form("Verified Purchase Bill")
{
    rates_hidden_at_rerovo_ = false;
}

void frm_verified_gst_bill::take_hand_over()
{
    // The base reads the request first; the number below then replaces the p_bl_no_ it set, and
    // the key uses its line_date_ and line_agent_.
    posted_bill_form::take_hand_over();
    const Session& s = session();
    by_number_.reset();
    // Taking the number also zeroes it in the request, so a later opening from a ledger line is
    // not mistaken for one by number.
    if (const qint64 number = std::exchange(request.listed_bill_no, 0); number != 0) {
        p_bl_no_ = number;
        by_number_ = ShowBillKey{line_date_, s.current_fid, line_agent_, request.item_id, request.lot_type};
    }
}

void frm_verified_gst_bill::load_bill()
{
    report_errors([] { clear_unset_removal_marks(main_db()); });
    const AgentBillRules rules = by_number_ ? verified_by_number_rules() : verified_bill_rules();
    const LoadedPostedBill bill = load_and_show(rules, by_number_);
    prepare_bill(is_gst_era(session_books(), key_.date), key_.lot_type);
    Label1->setText("Purchase Deatils of " + bill.agent_name + " For the Date " + key_.date.toString("dd-MM-yyyy"));
    if (by_number_ && p_bl_no_ >= 1) txt_bill_no->setText(QString::number(p_bl_no_));
    show_bill();
    show_stored_figures(bill.stored, bill.stored_round_off, rules.unfigured);
}

DayBillSaveResult frm_verified_gst_bill::save(const DayBillSave& bill)
{
    return save_verified_bill(session_books(), opened(bill), p_bl_no_);
}
