#pragma once
#include "screens/platform/forms/form.h"
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The firm details editor: a firm chosen from the list of local-language names shows its
// stored details, which "&Update" saves together; the four option switches are stored
// the moment they change. F2 opens the party copy. Closing the editor ends the program.
class frm_edit_sp_Dtls : public Form {
public:
    frm_edit_sp_Dtls();

    QLabel* lbl_heading = nullptr;        // "Alter Company Details"
    QComboBox* Combo1 = nullptr;          // "Select": every firm's local-language name
    QLineEdit* Text3 = nullptr;           // "Shree"
    QLineEdit* Text2 = nullptr;           // "FirmName In Kannada"
    QLineEdit* txt_n_eng_nm = nullptr;    // "Firm Name"
    QLineEdit* txt_kst = nullptr;         // "Title"
    QLineEdit* txt_add = nullptr;
    QLineEdit* txt_pls = nullptr;
    QLineEdit* txt_dist = nullptr;
    QLineEdit* txt_state = nullptr;
    QLineEdit* txt_ph = nullptr;          // "Contact Nos"
    QLineEdit* txt_fcd = nullptr;         // "Firm Code"
    QLineEdit* txt_tin = nullptr;
    QLineEdit* txt_cst = nullptr;
    QLineEdit* txt_pan = nullptr;
    QLineEdit* txt_tan = nullptr;
    QLineEdit* txt_apmc_code = nullptr;
    QLineEdit* txt_iec = nullptr;
    QLineEdit* txt_fln = nullptr;
    QLineEdit* TXT_BIN = nullptr;
    QLineEdit* txt_e_ml = nullptr;
    QLineEdit* txt_mob = nullptr;         // "Cell No"
    QComboBox* cmb_filling_tp = nullptr;  // "F Tp": "M" or "Q"
    QLineEdit* txt_sms = nullptr;         // the SMS gateway account: sender, user, password
    QLineEdit* txt_unm = nullptr;
    QLineEdit* txt_pw = nullptr;
    // Bank 1 to 4: name, IFSC code, account number.
    QLineEdit* txt_bnk_nm[4] = {};
    QLineEdit* txt_bnk_if[4] = {};
    QLineEdit* txt_bnk_ac[4] = {};
    QPushButton* Command2 = nullptr;      // "&Update"
    QCheckBox* Check1 = nullptr;          // "Print Vochour"   prt_voch
    QCheckBox* Check2 = nullptr;          // "Farmer Bill"     v_bl_prnt
    QCheckBox* Check3 = nullptr;          // "Trader Bill"     k_bl_prnt
    QCheckBox* Check4 = nullptr;          // "Auto Deduct TDS" is_tds
    QCheckBox* Check5 = nullptr;          // "Cash Entry System" is_cash_old
    QCheckBox* Check6 = nullptr;          // "Standard Billing" qty_billing
    QCheckBox* Check7 = nullptr;          // "Rate Inclusive Tax" is_tax_incl
    QLineEdit* txt_gstn = nullptr;

    // The firm whose details are shown (0 until one is chosen).
    qint64 shown_fid() const { return shown_fid_; }

    void Combo1_Click();
    void Command2_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_firm(qint64 fid);
    void option_changed(QCheckBox* box, bool on);
    qint64 firm_of_list_text();
    QLineEdit* next_after(QLineEdit* box) const;
    std::vector<std::pair<QLineEdit*, const char*>> text_columns() const;

    qint64 shown_fid_ = 0;
    bool loading_ = false;
    bool quiet_close_ = false;    // no firm: the new firm form takes over, the program goes on
    bool esc_close_ = false;      // Esc ends the program without the notice
};
