#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QLineEdit;

// The day purchase-and-sales register: a date and Enter. For a user who may edit cash
// and bank entries it first clears a sub-rupee difference of the day's bill postings,
// then fills the register's scratch tables, closes (the main menu comes back) and prints
// the report the day's business calls for; the report outlives the window.
class frm_new_nonda : public Form {
public:
    frm_new_nonda();

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;

    // Enter in the date box.
    void run();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
