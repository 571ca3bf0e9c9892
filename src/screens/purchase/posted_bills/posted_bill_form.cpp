/*
 * Carries a posted bill from the request it was opened with through loading, saving, deleting,
 * re-dating and transferring. The request is copied into members before the base form loads, and
 * each later step names the bill by p_bl_no_. The load also records the revision that opened puts
 * on a bill to be saved.
 */
#include "screens/purchase/posted_bills/posted_bill_form.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "engine/app/mdl_user_rights.h"

void posted_bill_form::form_load()
{
    // Must precede the base load, which can then find the bill number, day and agent in the
    // members.
    take_hand_over();
    agent_bill_form::form_load();
}

void posted_bill_form::take_hand_over()
{
    p_bl_no_ = request.purchase_bill_no;
    line_date_ = request.date;
    line_agent_ = request.party_id;
}

LoadedPostedBill posted_bill_form::load_and_show(const AgentBillRules& rules, const std::optional<ShowBillKey>& within)
{
    PostedBillRequest req;
    req.fid = session().current_fid;
    req.p_bl_no = p_bl_no_;
    req.date = line_date_;
    req.agent = line_agent_;
    req.rules = rules;
    req.within = within;
    LoadedPostedBill bill;
    // Filled before the load, so that after a failure key_ still holds the line's day, firm and
    // agent, with zeros for the rest.
    bill.key = {line_date_, req.fid, line_agent_, 0, 0};
    report_errors([&] { bill = load_posted_bill(session_books(), req); });
    if (bill.hubli_rates_missing) show_hubli_rates_missing();
    key_ = bill.key;
    place_ = bill.place;
    bill_ = bill;
    revision_ = bill.revision;
    return bill;
}

DayBillSave posted_bill_form::opened(const DayBillSave& bill) const
{
    DayBillSave b = bill;
    // The boxes know no revision, so the one noted at loading is stamped on a copy and the
    // caller's bill stays unchanged.
    b.revision = revision_;
    return b;
}

void posted_bill_form::delete_bill(const std::vector<qint64>& lot_codes)
{
    delete_posted_bill(session_books(), bill_scope(), p_bl_no_, key_.hd_id, lot_codes, tds_year());
}

void posted_bill_form::redate_bill(const std::vector<qint64>& lot_codes, const QDate& new_date)
{
    move_bill_to_date(session_books(), bill_scope(), lot_codes, new_date, p_bl_no_);
}

BillMoveResult posted_bill_form::transfer_bill(const BillMove& move)
{
    BillMove m = move;
    m.p_bl_no = p_bl_no_;
    return transfer_posted_bill(session_books(), m, tds_year());
}

bool posted_bill_form::may_change_bill() { return check_right(Right::pur_ed); }

TdsYear posted_bill_form::tds_year() const
{
    const Session& s = session();
    return {s.firm_is_tds, s.year_from, s.year_to};
}
