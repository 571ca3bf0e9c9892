#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in: one password for the whole program. Accepted, it opens the start chooser
// (F1 or F2: the firm chooser directly); Cancel or closing the window ends the program.
// F12 opens the program update while the installation names its published release.
class frmLogin : public Form {
public:
    frmLogin();

    QLabel* Label1 = nullptr;       // "Password"
    QLineEdit* txt_pw = nullptr;
    QPushButton* Command1 = nullptr; // "&OK"
    QPushButton* Command2 = nullptr; // "&Cancel"
    QLabel* lbl_wait = nullptr;      // the wait after wrong passwords, while there is one

    // Checks the typed password; accepted, the login form unloads and the start chooser
    // (or with `direct_firm_choice` the firm chooser) is shown.
    void check_password(bool direct_firm_choice = false);
    // Shown by the start-up, which has just read the year and the firm its caption names.
    static void show_after_start();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    bool accepted_ = false;
    // The load under way is the start-up's (show_after_start).
    static bool loaded_after_start_;
};
