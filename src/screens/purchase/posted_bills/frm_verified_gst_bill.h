#pragma once
#include "screens/purchase/posted_bills/posted_bill_form.h"

// The verified GST agent bill: an RD bill posted on the GST start day or later, opened
// from a purchase line of an agent's ledger. Enter in "Bill No" verifies it and posts it
// again under a new purchase bill number. A purchase list may hand it a bill number of
// its own (the request's listed_bill_no), which it then loads by the older rules of that route.
class frm_verified_gst_bill : public posted_bill_form {
public:
    frm_verified_gst_bill();

protected:
    void take_hand_over() override;
    void load_bill() override;
    DayBillSaveResult save(const DayBillSave& bill) override;

private:
    std::optional<ShowBillKey> by_number_;  // the bill handed over by number: its day, agent, item, type
};
