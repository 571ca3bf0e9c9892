#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The day list register: "Purchase List" stamps the day's posted purchase bills with their
// bags, weight and agent's bill number and prints them; "Chopada" prints the purchase book
// of the period with its totals. The to-date follows the from-date as it is typed.
class frm_dl_reg : public Form {
public:
    frm_dl_reg();

    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txt_date = nullptr;
    QPushButton* Command1 = nullptr;  // "&Purchase List"
    QPushButton* Command2 = nullptr;  // "&Chopada"
    report::ReportControl CrystalReport1;

    void Command1_Click();
    void Command2_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // Both boxes must hold dates ("Enter Date", "Enter Valid Date"); the focus goes back
    // to the refused box.
    bool dates_given(QDate& from, QDate& to);
};
