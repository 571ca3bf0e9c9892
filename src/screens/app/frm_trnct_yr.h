#pragma once
#include "screens/platform/forms/form.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Adds a financial year (1 April to 31 March). A saved year, like closing the form,
// ends the program: the next start offers the new year.
class frm_trnct_yr : public Form {
public:
    frm_trnct_yr();

    QLabel* lbl_heading = nullptr;     // "Create New Transaction Year"
    QGroupBox* fra_add = nullptr;      // "Add New Transaction Year"
    QLineEdit* txt_fr = nullptr;       // "From"
    QLineEdit* txt_to = nullptr;       // "To"
    QPushButton* cmd_save = nullptr;   // "&Save"
    QFrame* fra_nms = nullptr;         // the reminder list's frame, hidden while empty
    QListWidget* lst_nms = nullptr;    // first (or last) days of the stored years

    void cmd_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void refill_reminders(QLineEdit* box, bool end_days);
};
