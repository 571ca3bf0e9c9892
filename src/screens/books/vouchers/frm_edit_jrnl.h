#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TypeAheadBox;

// "Edit Journal Entry": the journal rows of a date that no document owns (entry type 0,
// the voucher entry form's vouchers among them). A double-click on a row's cell deletes
// it (column 0), moves it to another date (1), gives a debit row another account and
// particulars (2) or revises its credit (3) or debit (4); a voucher's rows change
// together. Enter on a cell does the same as a double-click.
class frm_edit_jrnl : public Form {
public:
    frm_edit_jrnl();

    QLabel* Label3 = nullptr;             // "Edit Journal Entry"
    QLineEdit* txt_date = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QGroupBox* fram_update_hid = nullptr; // "Transfer a Transaction"
    QLineEdit* txt_sr_No = nullptr;
    QLineEdit* txt_csh_sr_no = nullptr;
    QLineEdit* txt_old_nm = nullptr;
    QLineEdit* txt_old_pls = nullptr;
    QLineEdit* Text5 = nullptr;           // the new account's name
    QLineEdit* Text1 = nullptr;           // its place, shown only
    QListWidget* lst_update_hid = nullptr;
    QLineEdit* txt_edit_prt = nullptr;

    // Lists the date in txt_date (the Enter step of the date box).
    void txt_date_Enter();
    void MSFlexGrid1_DblClick();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void open_account_panel(int row);
    void Text5_Enter();

    TypeAheadBox* names_ = nullptr;
};

// Opens the editor as the voucher entry form's F8 does: modal over the opener, on the
// date in date_mask_text. Needs the cash-edit right.
void open_journal_editor_modal();
// The menu's "Edit Journal Entry": modeless, or modal when a date or a return to the
// opener is handed over. Needs the cash-edit right.
void open_journal_editor();
