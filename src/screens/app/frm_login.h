#pragma once
#include "screens/platform/forms/form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in of the quantity-billing (outlet) installations, shown by the start-up in
// place of the usual one when the settings ask for it. Its load makes sure a firm and a
// year exist and puts the run into quantity mode; a good password opens the dashboard
// when there is one firm, else the firm chooser (F1 or F2: the firm chooser always).
class frm_login : public Form {
public:
    frm_login();

    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;           // "User Login"
    QLabel* l1 = nullptr;               // "Type Your Password and Press Enter Key"
    QLabel* lbl_wait = nullptr;         // the wait after wrong passwords, while there is one
    QLineEdit* txtPassword = nullptr;
    QPushButton* Image2 = nullptr;      // login
    QPushButton* Image1 = nullptr;      // close

    void Image2_Click();
    void Image1_Click();

    // Shows the form as the sign-in of the run (unless its load closed or hid it).
    static void start();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // Checks the typed password; false (after saying so) when it is wrong.
    bool password_accepted();

    bool handed_over_ = false;      // a good password or the load opened the next form
    bool hidden_by_load_ = false;   // no year: the year form stands in front
};
