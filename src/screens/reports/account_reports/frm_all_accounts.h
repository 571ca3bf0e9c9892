#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Ledger Statement": the ledger of every account of the firm over a period, printed with
// or without particulars. The print fills the report's rows, closes the window and runs
// the report, so the main menu is back behind it.
class frm_all_accounts : public Form {
public:
    frm_all_accounts();

    QLabel* Label1 = nullptr;  // "Ledger Statement"
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QPushButton* Command1 = nullptr;  // "Print With Narration"
    QPushButton* Command2 = nullptr;  // "Print Without Narration"

    void print_ledger(bool narration);

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
