#pragma once
#include "screens/platform/forms/form.h"

class QComboBox;
class QLabel;
class QPushButton;

// "Merge Items": folds one item into another inside the current firm (lots, bags, sale
// and sales-return lines, and the journal rows of the item's account). The purchase
// register opens it modally; it is closed with the window's close box.
class frm_merge_items : public Form {
public:
    frm_merge_items();

    QLabel* lbl_heading = nullptr;
    QComboBox* cmb_from = nullptr;
    QComboBox* cmb_to = nullptr;
    QPushButton* Command1 = nullptr;

    void Command1_Click();

protected:
    void form_load() override;

private:
    void fill_lists();
};
