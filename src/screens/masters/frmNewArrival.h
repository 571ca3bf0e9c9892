#pragma once
#include "screens/masters/party_boxes.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"

class Grid;
class QFrame;
class QLabel;

// The party account form: a new party (an agent or seller the firm buys from, or a
// buyer) with its place, state, tax numbers, group, Kannada name and place, buyer code
// and opening balance. Its function keys lead to the account tools: F2 the details
// editor, F4 Update TIN, F6 the line-number panel, F8 the shared-TIN list, F10 last
// year's closing balances, F12 the workbook import.
class frmNewArrival : public Form, public PartyBoxes {
public:
    frmNewArrival();

    QLabel* Label17 = nullptr;          // the firm's name
    QLabel* Label18 = nullptr;          // "Party Personal Details"
    QLabel* Label12 = nullptr;          // "Phone No. (Res)": List1 stands at its left edge

    QLineEdit* txttaluk = nullptr;      // "Taluk"
    QComboBox* cmb_sub_grp = nullptr;   // always "Parties"; not shown
    QLineEdit* txt_op_balance = nullptr;  // "Op Balance"
    QRadioButton* Option1 = nullptr;    // "Credit"
    QRadioButton* Option2 = nullptr;    // "Debit"
    QPushButton* Cmdhome = nullptr;     // "&Home"

    QListWidget* List1 = nullptr;       // accounts whose names begin with the typed name, to read only

    // The line-number panel (F6).
    QFrame* Frame2 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;         // the grid's cell editor
    QPushButton* cmd_lin_update = nullptr;  // "&Update"

    void cmdsave_Click();
    void cmdclear_Click();
    void Cmdhome_Click();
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

    // The party's details as the form stood empty (opened, cleared, saved), against what
    // was typed since.
    forms::HeldDocument typed_;
    qint64 group_id_ = 0;       // the group and sub-group the save's checks found
    qint64 sub_group_id_ = 0;
    QWidget* body_ = nullptr;           // the fields, under the line-number panel
    QButtonGroup* side_ = nullptr;      // Credit / Debit
    bool recasing_name_ = false;
};
