#pragma once
#include "screens/masters/party_boxes.h"
#include "screens/platform/forms/form.h"

struct PartyDetails;

// Edit Personal Details: an existing account of the current firm, chosen by its English
// or Kannada name, with all its details; Save writes them back. Opened empty, modal from
// the party form (F2) and modeless from the registers, the VAT return forms and the
// GSTR-1 form ("Edit TIN", "Edit GSTIN").
class frm_edit_per_dtls : public Form, public PartyBoxes {
public:
    frm_edit_per_dtls();

    QLineEdit* txt_nm = nullptr;          // "Select Old Name :"
    QListWidget* lst_nms = nullptr;
    QLineEdit* txtpls = nullptr;          // "Place "
    QLineEdit* txt_sel_kan_nm = nullptr;  // "Kannada Name" search
    QListWidget* lst_kan_nm = nullptr;
    QLineEdit* txt_sel_kan_pls = nullptr; // "Place" of the Kannada name

    QComboBox* cmb_bank = nullptr;        // "Select Bank"
    QLineEdit* txt_ifsc = nullptr;        // "IFSC"
    QLineEdit* txt_acno = nullptr;        // "Bank Ac No"
    QLineEdit* txt_country = nullptr;     // "Country"

    // The account being edited: the one loaded last (0 when none).
    qint64 loaded_account() const { return loaded_id_; }

    void cmdsave_Click();
    void cmdclear_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void load_account(qint64 hd_id);
    void kannada_name_chosen();
    void show_details(const PartyDetails& d);
    bool save_checks_pass();

    TypeAheadBox* names_ = nullptr;
    TypeAheadBox* kannada_names_ = nullptr;
    qint64 loaded_id_ = 0;
    qint64 group_id_ = 0;   // the group the save's checks found
};
