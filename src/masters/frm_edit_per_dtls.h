#pragma once
#include "platform/forms/form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TypeAheadBox;
struct PartyDetails;

// Edit Personal Details: an existing account of the current firm, chosen by its English
// or Kannada name, with all its details; Save writes them back. Opened empty, modal from
// the party form (F2) and modeless from the registers, the VAT return forms and the
// GSTR-1 form ("Edit TIN", "Edit GSTIN").
class frm_edit_per_dtls : public Form {
public:
    frm_edit_per_dtls();

    QLineEdit* txt_nm = nullptr;          // "Select Old Name :"
    QListWidget* lst_nms = nullptr;
    QLineEdit* txtpls = nullptr;          // "Place "
    QLineEdit* txt_sel_kan_nm = nullptr;  // "Kannada Name" search
    QListWidget* lst_kan_nm = nullptr;
    QLineEdit* txt_sel_kan_pls = nullptr; // "Place" of the Kannada name

    QLineEdit* txtfirstName = nullptr;    // "Fullname"
    QLineEdit* txtadd1 = nullptr;         // "Address1"
    QLineEdit* txtadd2 = nullptr;         // "Address2"
    QLineEdit* txtcity = nullptr;         // "City"
    QComboBox* cmbstate = nullptr;        // "State"
    QComboBox* cmb_dlr_type = nullptr;    // "Dealer Type"
    QLineEdit* txt_gstn = nullptr;        // "GSTN"
    QLineEdit* txt_tin = nullptr;         // "TIN"
    QLineEdit* txt_cst = nullptr;         // "CST"
    QLineEdit* txtpan = nullptr;          // "PAN"
    QLineEdit* txt_ln_no = nullptr;       // "Line No"
    QLineEdit* txt_ln_ordr = nullptr;     // "Line Order"
    QLineEdit* txtlandline = nullptr;     // "Phr(Res)"
    QLineEdit* txtoffice = nullptr;       // "Ph(OFF)"
    QLineEdit* txtmobile = nullptr;       // "Mobile"
    QLineEdit* txt_fax = nullptr;         // "Short Code" beside the mobile number
    QLineEdit* txtemail = nullptr;        // "E-Mail_ID"
    QComboBox* cmb_bank = nullptr;        // "Select Bank"
    QLineEdit* txt_ifsc = nullptr;        // "IFSC"
    QLineEdit* txt_acno = nullptr;        // "Bank Ac No"
    QLineEdit* txt_kan_name = nullptr;    // "Name In Kannada"
    QLineEdit* txt_kan_pls = nullptr;     // "Place In Kannada"
    QLineEdit* txt_mcd = nullptr;         // "Short Code" beside the Kannada fields
    QComboBox* cmb_grp = nullptr;         // "Accounting Group"
    QLineEdit* txt_country = nullptr;     // "Country"
    QRadioButton* Option3 = nullptr;      // "We Purchase From This Party"
    QRadioButton* Option4 = nullptr;      // "We Sell To This Party"
    QCheckBox* Check1 = nullptr;          // "Include This Account In Bazar Payment List"
    QPushButton* cmdsave = nullptr;       // "&Save"
    QPushButton* cmdclear = nullptr;      // "&Clear"
    QPushButton* cmd_kannada = nullptr;   // "&Kannada On"
    QListWidget* lst_add = nullptr;
    QListWidget* lst_eng_pls = nullptr;
    QListWidget* lst_pls_like = nullptr;

    // The account being edited: the one loaded last (0 when none).
    qint64 loaded_account() const { return loaded_id_; }

    void cmdsave_Click();
    void cmdclear_Click();
    void cmd_kannada_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void load_account(qint64 hd_id);
    void kannada_name_chosen();
    void show_details(const PartyDetails& d);
    void lst_eng_pls_accepted();
    bool save_checks_pass();

    TypeAheadBox* names_ = nullptr;
    TypeAheadBox* kannada_names_ = nullptr;
    QButtonGroup* dealing_ = nullptr;
    qint64 loaded_id_ = 0;
};
