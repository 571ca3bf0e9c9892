#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class Grid;
class QLabel;
class QPushButton;

// "Transaction Dates": the days of the financial year on which the firm's journal holds
// bill and automatic postings, listed at the load and printed.
class frm_dts : public Form {
public:
    frm_dts();

    QLabel* Label1 = nullptr;  // "Transaction Dates"
    Grid* MSFlexGrid1 = nullptr;
    QPushButton* Command1 = nullptr;  // "&Print"
    report::ReportControl CrystalReport1;

    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
