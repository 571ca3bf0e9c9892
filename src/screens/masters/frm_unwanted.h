#pragma once
#include "screens/platform/forms/form.h"
#include <vector>

class Grid;
class QLabel;
class QPushButton;

// Accounts With No Transactions: the current firm's accounts that nothing names, to be
// deleted one by one (double click) or all ticked at once. Closing it shows the main
// menu again.
class frm_unwanted : public Form {
public:
    frm_unwanted();

    QLabel* Label1 = nullptr;          // "Accounts With No Transactions"
    QPushButton* Command1 = nullptr;   // "&Delete Selected"
    Grid* MSFlexGrid1 = nullptr;

    // The tick of a row's "Select" cell.
    bool is_ticked(int row) const;
    void toggle_select_mark(int row);

    void Command1_Click();
    void MSFlexGrid1_DblClick();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void build_list();
};
