#pragma once
#include "screens/platform/forms/form.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

// The padatal charge-rate master (F9 on both padatal sheets): the firm's starting cartage,
// pala majuri and makadam per bag, commission percent and the two bases of one padatal
// type. It always opens on the built-in figures; "&Save" replaces the firm's row of the
// type and closes.
class frm_pdtl_rt : public Form {
    Q_OBJECT
public:
    frm_pdtl_rt();

    QFrame* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* txt_crt_rt = nullptr;
    QLineEdit* txt_pal_rt = nullptr;
    QLineEdit* txt_mkd_rt = nullptr;
    QLineEdit* txt_cmn_rt = nullptr;
    QComboBox* cmb_cmn_to = nullptr;
    QComboBox* cmb_vat_to = nullptr;
    QPushButton* Command1 = nullptr;

    void Command1_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
};
