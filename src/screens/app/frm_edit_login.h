#pragma once
#include "screens/platform/forms/form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Changes the sign-in password: the current one once, the new one twice. A change ends
// the program, so the next start asks for the new password; Esc returns to the menu.
class frm_edit_login : public Form {
public:
    frm_edit_login();

    QLabel* lbl_heading = nullptr;        // "Edit Access Password"
    QGroupBox* fra_login = nullptr;       // "Edit Login Details"
    QLineEdit* txt_old = nullptr;
    QLineEdit* txt_new_p_wrd = nullptr;
    QLineEdit* txt_new_pw_conf = nullptr;
    QPushButton* cmd_save = nullptr;      // "&Save"
    QLabel* lbl_note = nullptr;

    void cmd_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
