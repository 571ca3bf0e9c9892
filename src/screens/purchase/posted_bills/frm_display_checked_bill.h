#pragma once
#include "engine/platform/report/report_control.h"
#include "screens/purchase/posted_bills/posted_bill_form.h"

class QPushButton;

// The checked agent bill of the VAT era: a bill posted before the GST start day, opened
// from a purchase line of an agent's ledger. Enter in "Bill No" posts it again under its
// own number; it prints, hands its total to the cheque form and texts the agent. After a
// correction of its lots it reminds the operator to save it again.
class frm_display_checked_bill : public posted_bill_form {
public:
    frm_display_checked_bill();

    QPushButton* cmd_print = nullptr;    // "&Print"
    QPushButton* Command1 = nullptr;     // "&Issue Cheque"
    report::ReportControl CrystalReport1;

    void cmd_print_Click();
    void Command1_Click();

protected:
    void load_bill() override;
    DayBillSaveResult save(const DayBillSave& bill) override;
    bool takes_lots_out() const override { return false; }
    void after_correction() override;
    QString transfer_question(bool one_lot) const override;
    void expense_name_chosen(int line) override;
};
