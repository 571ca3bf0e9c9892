#pragma once
#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"

class Grid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "Journal Entry": journal vouchers keyed line by line, each line crediting ("By") or
// debiting ("To") one account with an amount and particulars. When the lines are level
// Save posts them under one voucher id with entry type 0; opened as "Ginning Bill" or
// "Cold Storage Bill" for a firm that deducts TDS the save also deducts TDS on rent.
// The lines can be corrected in the grid with its cell editor. F2 creates accounts, F8
// opens the journal editor on the voucher's date.
class frm_voch_entry : public Form {
public:
    frm_voch_entry();

    QLineEdit* MaskEdBox1 = nullptr;       // "Date"
    QLabel* Label5 = nullptr;              // "Journal Entry"
    QLabel* Label25 = nullptr;             // "Last Entry"
    QLabel* labllast = nullptr;
    QListWidget* List1 = nullptr;          // "By" / "To"
    QLineEdit* txt_nm = nullptr;           // "Name"
    QListWidget* lst_nms = nullptr;
    QLabel* lbl_closing_bal = nullptr;
    QLineEdit* Text1 = nullptr;            // "Amount"
    QLineEdit* txt_chequ = nullptr;        // "Particulars"
    QListWidget* lst_prt = nullptr;
    Grid* MSFlexGrid1 = nullptr;           // the voucher's lines
    QLineEdit* txt_Edit = nullptr;         // the grid's cell editor
    QLineEdit* txtb = nullptr;             // credit total
    QLineEdit* txtwt = nullptr;            // debit total
    QPushButton* cmd_save = nullptr;       // "&Save"
    QPushButton* Command1 = nullptr;       // "&Clear All"
    QCheckBox* Check1 = nullptr;           // "Show Details"
    QGroupBox* Frame4 = nullptr;           // the chosen account's ledger
    QLabel* Label1 = nullptr;
    Grid* MSFlexGrid2 = nullptr;
    QLineEdit* txt_ttl_Credit = nullptr;
    QLineEdit* txt_ttl_debit = nullptr;
    QLabel* Label14 = nullptr;             // "Closing Balance"
    QLineEdit* txt_cls_balance = nullptr;
    QGroupBox* Frame6 = nullptr;           // account creation
    QListWidget* List2 = nullptr;          // "Party Account" / "Other Account"

    // The account last taken from the list on a "By" line; proposed for the next one.
    QString last_by_account;
    // The account of the line being typed (at the opening, the firm's cash account).
    qint64 found_head_id = 0;

    // Recomputes txtb and txtwt from the grid.
    void caclulate_all();
    // The grid's lines, as the save reads them.
    std::vector<JournalVoucherLine> grid_lines() const;
    void cmd_save_Click();
    // Clear All: a voucher holding what was typed since it was last empty is asked about
    // first.
    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void reset_voucher();
    bool side_is_by() const;
    void txt_nm_GotFocus();
    void txt_nm_Enter();
    void lst_nms_Accepted();
    void show_details();
    void Text1_GotFocus();
    void Text1_Enter();
    void add_line();
    void grid_key(QKeyEvent* e);
    void move_to_next_cell();
    void create_account();
    void open_journal_editor();

    TypeAheadBox* names_ = nullptr;
    TypeAheadBox* particulars_ = nullptr;
    // The voucher as it stood empty, against what was typed since.
    forms::HeldDocument typed_;
};
