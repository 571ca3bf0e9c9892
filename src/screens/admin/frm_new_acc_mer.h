#pragma once
#include "screens/platform/forms/form.h"
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// Other accounts (the main menu's "Other Accounts"): an account that is not a party, made
// with a name, a place and an account group. The form stays open for the next one.
// Opened from the main menu its closing shows the menu (or the dashboard); opened from
// another form (show_menu_on_close off) it only hides and that form goes on.
class frm_new_acc_mer : public Form {
public:
    frm_new_acc_mer();

    QLabel* lbl_firm = nullptr;          // the current firm's name
    QLineEdit* txt_new_acc = nullptr;    // "New Account Name"
    QListWidget* List1 = nullptr;        // accounts whose names begin with the typed text, to read only
    QLineEdit* txt_pls = nullptr;        // "Place"
    QListWidget* lst_eng_pls = nullptr;  // places beginning with the typed text
    QComboBox* cmb_grp = nullptr;        // "Group"
    QPushButton* Command1 = nullptr;     // "&save"

    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void txt_new_acc_Change();
    TypeAheadBox* places_ = nullptr;
};

// F2 opens the account editing dialog of the account master (frm_edit_account_nm, by its
// registered opener); a test may put its own opener here. Empty: F2 (with the right)
// does nothing.
std::function<void()>& account_name_editor_opener();
