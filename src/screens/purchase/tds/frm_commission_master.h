#pragma once
#include "screens/platform/forms/form.h"

class CommissionTdsPanel;
class QLabel;

// "TDS Processing": TDS on the commission agents' commission worked out and posted agent by
// agent (a double click on an agent lists its commissions after its TDS position and posts
// what is due), or afresh for every listed agent. The body is the commission TDS panel with
// its month, rate and running-total controls hidden; the grid's hidden bill number is the
// one each deduction is filed under (processing_form_bill_cell: after the agent's start date
// its own bill number, else the purchase bill number). Opened from "TDS Details" only;
// closing it shows that form again.
class frm_commission_master : public Form {
public:
    frm_commission_master();

    QLabel* Label1 = nullptr;               // "TDS Processing"
    QLabel* Label4 = nullptr;               // the totals line
    CommissionTdsPanel* Frame1 = nullptr;

    // The totals line from the firm's commission-TDS rows.
    void show_totals();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
