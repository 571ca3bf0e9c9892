#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TypeAheadBox;

// "Opening Balance": the opening balance of one account for the year. The account is
// chosen by name and place, its present balance shown; Save replaces it with the typed
// amount on the chosen side (an empty amount clears it).
class frm_opening_balance : public Form {
public:
    frm_opening_balance();

    QLabel* Label5 = nullptr;        // "Opening Balance"
    QLabel* Label1 = nullptr;        // "Name"
    QLineEdit* cmb = nullptr;        // the account's name
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_id = nullptr;     // its place
    QListWidget* List1 = nullptr;    // "Credit" / "Debit"
    QLineEdit* Text1 = nullptr;      // "Amount"
    QLineEdit* Text2 = nullptr;      // the first day of the year, shown only
    QLineEdit* Text3 = nullptr;
    QRadioButton* Option1 = nullptr; // "Credit"
    QRadioButton* Option2 = nullptr; // "Debit"
    QPushButton* Command1 = nullptr; // "&Save"

    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void choose();

    TypeAheadBox* names_ = nullptr;
};

// Opens the form: modal over the account statement (show_menu_on_close off), modeless
// from the main menu.
void open_opening_balance();
