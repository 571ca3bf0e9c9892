#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QFrame;
class QLabel;
class QPushButton;

// Edit Agent Names As Required In XML Report: each creditor's and debtor's name beside
// its proposal without special characters; Save stores every proposal. Closing it shows
// the main menu again.
class frm_remove_special : public Form {
public:
    frm_remove_special();

    QLabel* Label1 = nullptr;
    QFrame* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;        // "S.No", "Existing", "Save As "
    QPushButton* cmd_save = nullptr;    // "&Save"

    void Command1_Click();              // the proposals
    void cmd_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
