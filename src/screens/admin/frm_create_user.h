#pragma once
#include "engine/admin/mdl_users.h"
#include "screens/platform/forms/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Keeps the program's users: an administrator signs in, then creates users (create mode)
// or, after F2, changes the names and rights of the limited users (update mode; Esc
// goes back to create mode). Unloading forgets the sign-in.
class frm_create_user : public Form {
public:
    frm_create_user();

    // Sign-in
    QFrame* Frame1 = nullptr;
    QLineEdit* txt_l_unm = nullptr;
    QLineEdit* txt_l_pw = nullptr;
    QPushButton* cmd_login = nullptr;      // "&Login"
    QPushButton* Command2 = nullptr;       // "&Exit"
    // The user
    QFrame* Frame_create = nullptr;
    QLineEdit* txt_nm = nullptr;           // "Full Name"
    QLineEdit* txt_unm = nullptr;          // "User Name"
    QListWidget* List2 = nullptr;          // "Limited User", "Administrator"
    QListWidget* List1 = nullptr;          // the twelve rights
    QCheckBox* Check1 = nullptr;           // "Select All"
    QPushButton* Command1 = nullptr;       // "&Save" / "&Update"
    QLabel* Label3 = nullptr;              // "Admin Name : <name>" once signed in
    // The user chosen for an update
    QFrame* Frame2 = nullptr;
    QComboBox* Combo1 = nullptr;

    bool update_mode() const;

    void cmd_login_Click();
    void Command1_Click();
    void Combo1_Click();
    void List2_Click();
    void Check1_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void enter_update_mode();
    void leave_update_mode();
    void set_type(int row);
    void reset_user_fields();
    UserRights chosen_rights() const;
    bool names_acceptable(qint64 except_u_id);
    bool refuse_duplicate(const QString& column, QLineEdit* box, qint64 except_u_id);

    qint64 chosen_u_id_ = 0;   // the user Combo1 loaded for an update
};
