#pragma once
#include "screens/platform/forms/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// Edit Account Name: one account of the current firm, chosen from the list under Select,
// gets a new name, place, group, depreciation percent and trading-expense mark. A dialog
// of the other-accounts form (its F2).
class frm_edit_account_nm : public Form {
public:
    frm_edit_account_nm();

    QLabel* Label1 = nullptr;         // the firm's name
    QFrame* Frame1 = nullptr;
    QLineEdit* Combo2 = nullptr;      // "Select": the account, typed and chosen from lstnms
    QListWidget* lstnms = nullptr;
    QLineEdit* Text1 = nullptr;       // "Save As"
    QLineEdit* Text2 = nullptr;       // "Place"
    QListWidget* lst_eng_pls = nullptr;
    QComboBox* cmb_grp = nullptr;     // "Group"
    QLineEdit* txt_depr = nullptr;    // "Depreciation %"
    QCheckBox* Check1 = nullptr;      // "Trading Expense Account"
    QPushButton* Command1 = nullptr;  // "&Save"

    // The account chosen last (0 when none): the one the save writes.
    qint64 loaded_account() const { return loaded_id_; }

    void Command1_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void load_account(qint64 hd_id);
    TypeAheadBox* names_ = nullptr;
    qint64 loaded_id_ = 0;
};
