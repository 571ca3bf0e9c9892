#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QComboBox;
class QPushButton;

// Copies the party accounts (Sundry Debtors and Sundry Creditors) of one firm into another
// firm: the source firm's parties are listed, a double-click on a name strikes it off,
// Save adds those the target firm lacks and marks the others red. Shown modal. The
// program's current firm is left as it was.
class frm_save_debitors : public Form {
public:
    frm_save_debitors();

    QComboBox* Combo1 = nullptr;       // "Select Firm Name :" (the source)
    QComboBox* Combo2 = nullptr;       // "Save To :" (the target)
    Grid* MSFlexGrid1 = nullptr;       // the source firm's parties
    QPushButton* Command1 = nullptr;   // "&Save"

    void Command1_Click();

protected:
    void form_load() override;

private:
    void Combo1_Click();
    void MSFlexGrid1_DblClick(int row, int col);
    void set_up_grid();
};
