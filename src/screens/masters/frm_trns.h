#pragma once
#include "screens/platform/forms/form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// Account Transfer: every posting and document of the From account moves to the To
// account, and the From account is removed. Closing it shows the main menu again.
class frm_trns : public Form {
public:
    frm_trns();

    QLabel* Label4 = nullptr;              // the heading, in Kannada
    QFrame* Frame1 = nullptr;              // "From"
    QLineEdit* cmb_kathe = nullptr;        // "Account"
    QLineEdit* txt_id = nullptr;           // "Place"
    QFrame* Frame2 = nullptr;              // "To"
    QLineEdit* Combo1 = nullptr;           // "Account"
    QLineEdit* Text1 = nullptr;            // "Place"
    QPushButton* cmd_credit_save = nullptr;  // "&Save"
    QListWidget* lst_nms = nullptr;
    QListWidget* lst_dbt_nms = nullptr;

    void cmd_credit_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
