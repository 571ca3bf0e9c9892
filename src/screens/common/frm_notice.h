#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QPushButton;

// The checklist shown before a register is printed: register_notice_kind "pur" shows
// the purchase-register checklist, "sls" the sales-register one, anything else none.
class frm_notice : public Form {
public:
    frm_notice();
    QLabel* Image_pur = nullptr;
    QLabel* Image_sls = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
};
