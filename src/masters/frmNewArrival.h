#pragma once
#include "platform/forms/form.h"

class Grid;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class TypeAheadBox;

// The party account form: a new party (an agent or seller the firm buys from, or a
// buyer) with its place, state, tax numbers, group, Kannada name and place, buyer code
// and opening balance. Its function keys lead to the account tools: F2 the details
// editor, F4 Update TIN, F6 the line-number panel, F8 the shared-TIN list, F10 last
// year's closing balances, F12 the workbook import.
class frmNewArrival : public Form {
public:
    frmNewArrival();

    QLabel* Label17 = nullptr;          // the firm's name
    QLabel* Label18 = nullptr;          // "Party Personal Details"
    QLabel* Label12 = nullptr;          // "Phone No. (Res)": List1 stands at its left edge

    QLineEdit* txtfirstName = nullptr;  // "Fullname"
    QLineEdit* txtadd1 = nullptr;       // "Address1"
    QLineEdit* txtadd2 = nullptr;       // "Address2"
    QLineEdit* txtcity = nullptr;       // "Place"
    QLineEdit* txttaluk = nullptr;      // "Taluk"
    QComboBox* cmbstate = nullptr;      // "State"
    QComboBox* cmb_dlr_type = nullptr;  // "Dealer Type": decides whether the TIN is checked
    QLineEdit* txt_gstn = nullptr;      // "GSTN"
    QLineEdit* txt_tin = nullptr;       // "TIN"
    QLineEdit* txt_cst = nullptr;       // "CST"
    QLineEdit* txtpan = nullptr;        // "PAN"
    QLineEdit* txt_ln_no = nullptr;     // "Line No"
    QLineEdit* txt_ln_ordr = nullptr;   // "Line Order"
    QLineEdit* txtlandline = nullptr;   // "Phone No. (Res)"
    QLineEdit* txtoffice = nullptr;     // "Phone No. (OFF)"
    QLineEdit* txtmobile = nullptr;     // "Mobile"
    QLineEdit* txt_fax = nullptr;       // "Short Code" for the market-yard download
    QLineEdit* txtemail = nullptr;      // "E-Mail_ID"
    QLineEdit* txt_kan_name = nullptr;  // "Kannada Name"
    QLineEdit* txt_kan_pls = nullptr;   // "Place In Kannada"
    QLineEdit* txt_mcd = nullptr;       // "Buyer Code"
    QRadioButton* Option3 = nullptr;    // "We Purchase From This Party"
    QRadioButton* Option4 = nullptr;    // "We Sell To This Party"
    QComboBox* cmb_grp = nullptr;       // "Accounting Group"
    QComboBox* cmb_sub_grp = nullptr;   // always "Parties"; not shown
    QCheckBox* Check1 = nullptr;        // "Include This Account in Bazar Payment List"
    QLineEdit* txt_op_balance = nullptr;  // "Op Balance"
    QRadioButton* Option1 = nullptr;    // "Credit"
    QRadioButton* Option2 = nullptr;    // "Debit"
    QPushButton* cmdsave = nullptr;     // "&Save"
    QPushButton* cmdclear = nullptr;    // "&Clear"
    QPushButton* Cmdhome = nullptr;     // "&Home"
    QPushButton* cmd_kannada = nullptr; // "&Kannada On"

    QListWidget* List1 = nullptr;       // accounts whose names begin with the typed name, to read only
    QListWidget* lst_eng_pls = nullptr; // places
    QListWidget* lst_add = nullptr;     // first address lines
    QListWidget* lst_pls_like = nullptr;  // Kannada places

    // The line-number panel (F6).
    QFrame* Frame2 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;         // the grid's cell editor
    QPushButton* cmd_lin_update = nullptr;  // "&Update"

    void cmdsave_Click();
    void cmdclear_Click();
    void Cmdhome_Click();
    void cmd_kannada_Click();
    void cmd_lin_update_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build_line_panel();
    void txtfirstName_Change();
    void txtfirstName_LostFocus();
    void txtcity_LostFocus();
    void lst_eng_pls_accepted();
    void clear_options();
    bool save_checks_pass();

    // Function keys and the line-number panel.
    void show_line_panel();
    void hide_line_panel();
    void check_multiple_tin();
    void check_last_year();
    void line_grid_key(QKeyEvent* e);
    void line_cell_committed(int row, int col);
    bool line_editor_key(QKeyEvent* e);
    bool open_line_editor(const QString& text);

    QWidget* body_ = nullptr;           // the fields, under the line-number panel
    QButtonGroup* side_ = nullptr;      // Credit / Debit
    QButtonGroup* dealing_ = nullptr;   // We Purchase / We Sell
    TypeAheadBox* places_ = nullptr;
    TypeAheadBox* addresses_ = nullptr;
    TypeAheadBox* kannada_places_ = nullptr;
    bool recasing_name_ = false;
};
