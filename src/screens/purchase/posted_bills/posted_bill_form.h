#pragma once
// This folder holds the posted purchase bills opened from the ledger: the checked bill
// and the verified GST bill.

#include "screens/platform/forms/form_openers.h"
#include "screens/purchase/day_bill/agent_bill_form.h"
#include "engine/purchase/posted_bills/mdl_posted_bill.h"

// A posted agent bill opened from a ledger line (the account statement's request: the
// line's purchase bill number, day, voucher and account): deleting, re-dating and
// transferring it take its posting and the records beside the journal along, need the
// right to edit purchases, and work the agent's TDS out again where the firm deducts it.
// Closing it leaves the statement beneath in view.
class posted_bill_form : public agent_bill_form {
public:
    // The line the statement opened the bill on; the load reads it.
    LedgerRequest request;

protected:
    using agent_bill_form::agent_bill_form;
    // The request read once an opening, kept for the reloads of the corrections.
    void form_load() override;
    virtual void take_hand_over();

    void delete_bill(const std::vector<qint64>& lot_codes) override;
    void redate_bill(const std::vector<qint64>& lot_codes, const QDate& new_date) override;
    BillMoveResult transfer_bill(const BillMove& move) override;
    bool may_change_bill() override;
    QString held_name() const override { return p_bl_no_ > 0 ? purchase_bill_name(p_bl_no_) : QString(); }
    // Loads the bill by its number with these rules and shows it (key_, place_, bill_).
    LoadedPostedBill load_and_show(const AgentBillRules& rules, const std::optional<ShowBillKey>& within = std::nullopt);
    TdsYear tds_year() const;
    // The bill to save again: as the boxes give it, at the revision it was loaded at.
    DayBillSave opened(const DayBillSave& bill) const;

    qint64 p_bl_no_ = 0;       // the bill's purchase bill number
    qint64 revision_ = 0;      // the revision its lots stood at when it was loaded
    QDate line_date_;          // the ledger line's day and account
    qint64 line_agent_ = 0;
};
