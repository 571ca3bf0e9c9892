#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "Opening Stock": the bags and weight of an item that the current firm holds when the
// financial year begins. Closing it (with the window's close box) shows the main menu.
class frm_chili_op : public Form {
public:
    frm_chili_op();

    QLabel* lbl_heading = nullptr;
    QLineEdit* txt_item = nullptr;
    QListWidget* lst_item = nullptr;
    QLineEdit* Text1 = nullptr;        // "No Of Bags"
    QLineEdit* txt_op_qntl = nullptr;  // "Weight"
    QPushButton* cmb_save = nullptr;

    void cmb_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;

private:
    void lst_item_chosen();

    TypeAheadBox* item_list_ = nullptr;
};
