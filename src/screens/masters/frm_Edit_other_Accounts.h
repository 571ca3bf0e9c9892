#pragma once
#include "screens/platform/forms/form.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// Edit Name and Place: an other account, chosen from the list under Select, gets a new
// name and place. Closing it shows the main menu again.
class frm_Edit_other_Accounts : public Form {
public:
    frm_Edit_other_Accounts();

    QLineEdit* cmb_select = nullptr;   // "Select": typed, chosen from lst_nms
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_Save_As = nullptr;  // "Save As"
    QLineEdit* txt_pls = nullptr;      // "Place"
    QPushButton* cmd_Save = nullptr;   // "&Save"

    void cmd_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    TypeAheadBox* names_ = nullptr;
};
