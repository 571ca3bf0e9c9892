#pragma once
#include "screens/platform/forms/form.h"
#include <vector>

class QFrame;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The new firm form: the operator types the firm's names, address, tax numbers, phones
// and up to four bank accounts; Save adds the firm and seeds its masters
// (mdl_firm_seeding). Closing the window ends the program.
class frm_shop : public Form {
public:
    frm_shop();

    QGroupBox* Frame1 = nullptr;   // "Enter Firm Details"
    QGroupBox* Frame2 = nullptr;   // the bank accounts
    QLineEdit* txt_shr = nullptr;
    QLineEdit* txt_nm = nullptr;
    QLineEdit* txt_n_eng_nm = nullptr;
    QLineEdit* txt_kst = nullptr;
    QLineEdit* txt_add = nullptr;
    QLineEdit* txt_pls = nullptr;
    QLineEdit* txt_dist = nullptr;
    QLineEdit* txt_state = nullptr;
    QLineEdit* txt_ph = nullptr;
    QLineEdit* txt_mob = nullptr;
    QLineEdit* txt_e_ml = nullptr;
    QLineEdit* txt_cst = nullptr;
    QLineEdit* txt_tan = nullptr;
    QLineEdit* txt_pan = nullptr;
    QLineEdit* txt_tin = nullptr;
    // Bank 1 to 4: name, IFSC code, account number.
    QLineEdit* txt_bnk_nm[4] = {};
    QLineEdit* txt_bnk_if[4] = {};
    QLineEdit* txt_bnk_ac[4] = {};
    QPushButton* Command1 = nullptr;   // "&Save"
    // "Copy From Old Software": hidden until F2; its click is the copy of the previous
    // year's firms, connected by that module.
    QPushButton* Command2 = nullptr;
    QFrame* Frame3 = nullptr;          // the copy's progress, hidden
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

    // The fields in their tab order (Enter moves along it).
    std::vector<QLineEdit*> fields_in_order() const;

    void Command1_Click();
    // "Copy From Old Software": fills an empty database from the previous year's
    // (mdl_copy_old_year) and ends the program when done.
    void Command2_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    bool required_chain(int last_index);
    void move_on_from(QLineEdit* field);
};

// What the first firm's save opens next: the year creation form, over the new firm form.
void show_year_creation_form();
