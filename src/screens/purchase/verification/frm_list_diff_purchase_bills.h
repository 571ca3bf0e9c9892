#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <vector>

class Grid;
class QLabel;
class QLineEdit;

// The purchase bills posted on a day (the request's) with the agent's credit, the net debit
// of the bill's other rows and their difference; bills whose two amounts differ are shown
// in red. A double click cancels a bill's posting (bills posted with VAT), so that it can
// be verified and posted again. Esc returns to the day summary.
class frm_list_diff_purchase_bills : public Form {
public:
    frm_list_diff_purchase_bills();

    // The day the day summary opened the list on; its loads read it.
    DayBillsRequest request;

    QLabel* Label1 = nullptr;
    Grid* msgflx_list = nullptr;
    QLineEdit* txt_vat = nullptr;

    // Reads the day's bills again.
    void load_bills();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void msgflx_list_DblClick();
    std::vector<DiffBill> bills_;
};
