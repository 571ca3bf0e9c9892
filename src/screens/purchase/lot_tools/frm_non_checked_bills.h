#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

// "Bills To Checked": for every day of a period with purchases, the agents' purchases, how
// many are checked (in a purchase bill) and how many still to be checked; a click (or
// Enter) on a day lists its agents with lots still to be checked. Only reads.
class frm_non_checked_bills : public Form {
public:
    frm_non_checked_bills();

    QLabel* Label1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QGroupBox* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt = nullptr;        // total of "No of Purchases"
    QLineEdit* txtxt = nullptr;      // total of "Bills Checked"
    QLineEdit* txtxtxx = nullptr;    // total of "Bills to Be Checked"
    Grid* MSFlexGrid2 = nullptr;     // the agents of a day

    void txt_to_Dt_Enter();
    void txt_fr_dt_Enter();
    void MSFlexGrid1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
