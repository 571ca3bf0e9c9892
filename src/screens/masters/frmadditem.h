#pragma once
#include "screens/platform/forms/form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TypeAheadBox;

// "Commodity": creates an item with its VAT-era tax rate and stock unit (and the item's
// purchase-and-sales account in the current firm), and, in its edit panel (F2),
// renames an item and changes its tax rate. Closing it shows the main menu.
class frmadditem : public Form {
public:
    frmadditem();

    // The new-item panel.
    QFrame* Frame2 = nullptr;
    QLabel* lbl_create = nullptr;
    QLineEdit* txtitem = nullptr;
    QLineEdit* txt_tax_rate = nullptr;
    QRadioButton* Option1 = nullptr;   // "Stock In Quantity"
    QRadioButton* Option2 = nullptr;   // "Stock In Nos"
    QPushButton* Command1 = nullptr;
    // The existing items whose names begin with the typed new name.
    QFrame* Frame1 = nullptr;
    QListWidget* List1 = nullptr;
    // The edit panel.
    QFrame* Frame3 = nullptr;
    QLabel* lbl_edit = nullptr;
    QLineEdit* txt_it_Nm = nullptr;
    QListWidget* lst_it_nm = nullptr;
    QLineEdit* txt_Save_As = nullptr;
    QLineEdit* txt_new_rate = nullptr;
    QPushButton* cmd_update = nullptr;

    void Command1_Click();
    void cmd_update_Click();
    bool edit_panel_shown() const;

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void txtitem_Change();
    void take_name_from_list();
    void show_edit_panel(bool on);

    TypeAheadBox* it_nm_list_ = nullptr;
};
