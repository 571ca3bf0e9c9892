#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// The firm chooser: makes the chosen firm current, settles its financial year and opens
// the main menu. Esc goes back to the start chooser.
class frm_select_Firm : public Form {
public:
    frm_select_Firm();

    QListWidget* List1 = nullptr;     // one line per firm; each line keeps its fid
    QLabel* Label1 = nullptr;         // "Select Firm"
    QLabel* Label2 = nullptr;         // years of the current financial year, "2017-2018"
    QRadioButton* Option1 = nullptr;  // set: Enter edits the firm instead of choosing it
    QPushButton* Command1 = nullptr;  // "Edit", hidden
    QPushButton* Command2 = nullptr;  // "Create Firm", hidden until Alt+Q

    // Chooses the selected firm (Enter or a double click on the list).
    void choose_firm();
    void Command1_Click();
    void Command2_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
