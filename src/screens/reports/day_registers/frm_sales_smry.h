#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The sales summary: the sale-bill lines of every kind dated within the two dates, printed
// as "sales_smry". The window opens in the to-date box.
class frm_sales_smry : public Form {
public:
    frm_sales_smry();

    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QPushButton* Command1 = nullptr;  // "&Print"
    report::ReportControl CrystalReport1;

    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
