#pragma once
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class TypeAheadBox;

// The boxes the party form and the party details editor both carry, under the names both
// give them, with the aids they share: address, place and Kannada place lists to type
// ahead from (a chosen address or Kannada place moves on; a chosen place brings its
// state), capitals and small letters, the line-number boxes taking whole numbers, and the
// dealing options proposing their accounting group.
struct PartyBoxes {
    QLineEdit* txtfirstName = nullptr;
    QLineEdit* txtadd1 = nullptr;
    QLineEdit* txtadd2 = nullptr;
    QLineEdit* txtcity = nullptr;
    QComboBox* cmbstate = nullptr;
    QComboBox* cmb_dlr_type = nullptr;
    QLineEdit* txt_gstn = nullptr;
    QLineEdit* txt_tin = nullptr;
    QLineEdit* txt_cst = nullptr;
    QLineEdit* txtpan = nullptr;
    QLineEdit* txt_ln_no = nullptr;
    QLineEdit* txt_ln_ordr = nullptr;
    QLineEdit* txtlandline = nullptr;
    QLineEdit* txtoffice = nullptr;
    QLineEdit* txtmobile = nullptr;
    QLineEdit* txt_fax = nullptr;       // the short code beside the mobile number
    QLineEdit* txtemail = nullptr;
    QLineEdit* txt_kan_name = nullptr;
    QLineEdit* txt_kan_pls = nullptr;
    QLineEdit* txt_mcd = nullptr;       // the buyer code
    QRadioButton* Option3 = nullptr;    // "We Purchase From This Party"
    QRadioButton* Option4 = nullptr;    // "We Sell To This Party"
    QComboBox* cmb_grp = nullptr;       // "Accounting Group"
    QCheckBox* Check1 = nullptr;        // in the payment list
    QPushButton* cmdsave = nullptr;     // "&Save"
    QPushButton* cmdclear = nullptr;    // "&Clear"
    QPushButton* cmd_kannada = nullptr; // "&Kannada On"
    QListWidget* lst_add = nullptr;     // first address lines
    QListWidget* lst_eng_pls = nullptr; // places
    QListWidget* lst_pls_like = nullptr;  // Kannada places

    // Kannada typing on, in the Kannada name.
    void cmd_kannada_Click();

protected:
    // Makes the boxes on `fields` and their lists on `window`, which floats the lists and
    // owns the connections. `payment_list_caption` is Check1's.
    void make_party_boxes(QWidget* fields, QWidget* window, const QString& payment_list_caption);
    // A place chosen from its list brings the state an earlier account of it has.
    void lst_eng_pls_accepted();

    QButtonGroup* dealing_ = nullptr;   // We Purchase / We Sell
    TypeAheadBox* places_ = nullptr;
    TypeAheadBox* addresses_ = nullptr;
    TypeAheadBox* kannada_places_ = nullptr;
};
