#pragma once
#include "screens/platform/forms/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The e-return codes editor, over the GST item form: an item's main and sub commodity
// codes, and the transaction types and purposes the interstate returns are filed under.
// Each panel saves on its own; every save leaves the editor as freshly opened. Esc closes
// it and the main menu comes forward.
class frm_edit_item : public Form {
public:
    frm_edit_item();

    QComboBox* cmb_item = nullptr;
    QLineEdit* txt_m_code = nullptr;
    QLineEdit* txt_s_code = nullptr;
    QPushButton* cmd_item_save = nullptr;
    QComboBox* cmb_tt_old = nullptr;
    QLineEdit* txt_tt_disc = nullptr;
    QLineEdit* txt_tt_code = nullptr;
    QPushButton* cmd_tt_save = nullptr;
    QComboBox* cmb_purpose = nullptr;
    QLineEdit* txt_pur_disc = nullptr;
    QLineEdit* txt_pur_code = nullptr;
    QPushButton* cmd_purpose_save = nullptr;

    void cmb_item_Click();
    void cmb_tt_old_Click();
    void cmb_purpose_Click();
    void cmd_item_save_Click();
    void cmd_tt_save_Click();
    void cmd_purpose_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};
