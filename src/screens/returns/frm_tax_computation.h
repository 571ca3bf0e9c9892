#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Tax Computation": the balances of the electronic cash ledger and of the input and
// output IGST, CGST and SGST accounts as on the date typed in the box (Enter), tax
// payable in one column and credit and cash available in the other, with their totals.
// "To Excel" copies the grid to a workbook. Esc does nothing; closing the window shows
// the main menu again.
class frm_tax_computation : public Form {
public:
    frm_tax_computation();

    QLabel* lbl_frame = nullptr;        // "Tax Computation"
    QLabel* lbl_firm_name = nullptr;
    QLabel* lt = nullptr;               // " As On"
    QLineEdit* txt_date = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QPushButton* Command2 = nullptr;    // "To Excel"
    QLabel* lbl_grey = nullptr;
    QFrame* top_line = nullptr;
    QFrame* bottom_line = nullptr;
    QFrame* ln = nullptr;
    QFrame* right_line = nullptr;

    // Enter in the date box.
    void txt_date_Enter();
    void Command2_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
