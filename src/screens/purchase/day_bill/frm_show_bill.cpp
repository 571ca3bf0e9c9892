/*
 * Fills a commission agent's day bill from the row's request, saves it on demand, and opens the
 * verify screen on closing if an opener for it is registered. The load turns the request into the
 * key and place that name the bill, reads the bill with them, and only then prepares and shows it,
 * since both later steps use what was read.
 */
#include "screens/purchase/day_bill/frm_show_bill.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_messages.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include <QLabel>
#include <QLineEdit>

frm_show_bill::frm_show_bill() : agent_bill_form("Purchase Bill") {}

void frm_show_bill::load_bill()
{
    const Session& s = session();
    const AgentBillRequest& r = request;
    key_ = {r.date, s.current_fid, r.head_id, r.item_id, r.lot_type};
    place_ = r.place;
    // The bill's read brings what the screen opens with (and marks the unmarked lots kept).
    DayBillRequest req;
    req.key = key_;
    req.place = place_;
    req.bill_no = r.bill_number;
    report_errors([&] { bill_ = load_day_bill(session_books(), req); });
    if (bill_.hubli_rates_missing) show_hubli_rates_missing();
    prepare_bill(is_gst_era(session_books(), r.date), key_.lot_type, bill_.return_codes);
    Label1->setText("Purchase Deatils of " + r.head_name + " For the Date " + r.date.toString("dd-MM-yyyy"));
    // A number below 1 leaves the box untouched, so 0 never appears there.
    if (r.bill_number >= 1) txt_bill_no->setText(QString::number(r.bill_number));
    show_bill();
}

DayBillSaveResult frm_show_bill::save(const DayBillSave& bill) { return save_day_bill(session_books(), bill); }

void frm_show_bill::closed()
{
    if (const FormOpener open = form_opener("frm_verify_bill")) open();
}

QDate frm_show_bill::sms_bill_date() const { return request.date; }
