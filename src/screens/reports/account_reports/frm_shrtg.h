#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Shortage Weight": records the year-end shortage weight of the firm for a day (the
// year's last day unless changed); the window stays open for the next weight.
class frm_shrtg : public Form {
public:
    frm_shrtg();

    QLineEdit* txt_wt = nullptr;  // "Shoratge Weight"
    QLineEdit* txt_date = nullptr;
    QPushButton* Command1 = nullptr;  // "&Save"

    void Command1_Click();

protected:
    void form_load() override;
};
