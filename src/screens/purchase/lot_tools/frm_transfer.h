#pragma once
#include "screens/platform/forms/form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "Transfer Lot Code    :Cancel Purchase", opened modal by F4 of the purchase checking form:
// one of the lots the checking form lists moved, with its bags, to another account of the
// firm; or every purchase record of a date cancelled. Both need the right to edit
// purchases. Esc returns to the checking form.
class frm_transfer : public Form {
public:
    frm_transfer();

    QLabel* Label3 = nullptr;
    QGroupBox* Frame2 = nullptr;             // "Transfer a  Lot Code"
    QLineEdit* Text1 = nullptr;              // "Lot Code"
    QLineEdit* cmb_nms_fr = nullptr;         // "Transfer To"
    QListWidget* lst_transfer_lot = nullptr;
    QPushButton* ff = nullptr;               // "&Save"
    QGroupBox* Frame6 = nullptr;             // "Cancel Purchase of a Date"
    QLineEdit* Text3 = nullptr;              // " Date"
    QPushButton* Command3 = nullptr;         // "&Delete"

    void ff_Click();
    void Command3_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    TypeAheadBox* names_ = nullptr;
};
