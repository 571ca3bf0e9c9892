#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;

// "Edit Opening Balance": every opening balance of the firm with the totals of the credit
// and the debit balances. A click (or Enter) on a row's cell deletes it (column 0), moves
// it to another date (1), or revises its credit (3) or debit (4); "Delete All" deletes
// them all after three questions.
class frm_edit_opening_balance : public Form {
public:
    frm_edit_opening_balance();

    QLabel* Label1 = nullptr;        // "Edit Opening Balance"
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;      // credit total
    QLineEdit* Text2 = nullptr;      // debit total
    QPushButton* Command1 = nullptr; // "Delete All"

    // Builds the list and the totals afresh.
    void list_balances();
    void MSFlexGrid1_Click();
    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
