#pragma once
#include "screens/platform/forms/form_openers.h"
#include "screens/purchase/day_bill/agent_bill_form.h"

// The agent day bill: one commission agent's lots of one day, item and lot type as a
// bill, opened from a day list on the row's request. The operator
// checks the lots and the charges, types the expense lines and the agent's own bill
// number, and Enter in "Bill No" saves and posts the bill. Esc (or the close box) closes
// it and the day list shows again.
class frm_show_bill : public agent_bill_form {
public:
    frm_show_bill();

    // The row the opening list handed over; the load reads it.
    AgentBillRequest request;

protected:
    void load_bill() override;
    DayBillSaveResult save(const DayBillSave& bill) override;
    void closed() override;
    // The day the day list hands over when the message goes.
    QDate sms_bill_date() const override;
};
