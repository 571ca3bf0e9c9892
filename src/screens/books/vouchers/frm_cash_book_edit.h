#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// The cash book editor: the hand-voucher rows (entry type 1) of one date. A double-click
// (or Enter) on a row's cell deletes the row or its voucher (column 0), moves it to
// another date (1), opens the account-change panel (2) or revises its credit (3) or debit
// (4), keeping vouchers level. "Delete ALL" deletes the date's rows, Enter in "Transfer
// To" moves them to another date, F1 (or the right mouse button) lists the date's
// payments of companion-program bills.
class frm_cash_book_edit : public Form {
public:
    frm_cash_book_edit();

    QLabel* Label3 = nullptr;                 // the firm's name
    QLineEdit* txt_date = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QPushButton* cmd_Delete_all = nullptr;    // "Delete ALL"
    QLabel* lbl_tr = nullptr;                 // "Transfer To"
    QLineEdit* txt_tr_date = nullptr;
    QGroupBox* fram_update_hid = nullptr;     // the account-change panel
    QLineEdit* txt_old_nm = nullptr;
    QLineEdit* txt_old_pls = nullptr;
    QLineEdit* txt_current_hid = nullptr;
    QLineEdit* txt_sr_No = nullptr;
    QLineEdit* txt_csh_sr_no = nullptr;
    QLineEdit* Text5 = nullptr;               // "Select New Name"
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_id = nullptr;              // the new account's place
    QLineEdit* txt_edit_prt = nullptr;
    QCheckBox* Check2 = nullptr;              // "ALL"

    void list_day_entries();
    void list_bill_payments();
    void MSFlexGrid1_DblClick();
    void cmd_Delete_all_Click();
    void transfer_day_entries();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void open_account_panel(int row);
    void Text5_KeyPress();
    void show_day_controls(bool on);

    TypeAheadBox* names_ = nullptr;
};

// Opens the cash book editor: modal over its opener when a date is handed over
// (date_mask_text, or cash_book_edit_date with show_menu_on_close off), modeless from
// the main menu. Needs the cash-edit right.
void open_cash_book_editor();
