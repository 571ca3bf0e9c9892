#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QComboBox;
class QLabel;
class QPushButton;

// "Update Page No": the ledger page number of each account of the firm that has journal
// rows. Ticked accounts take the number typed into the page-number box. F2 shows the
// others' list (the accounts flagged as the others', with their balances), where the
// vouchers an import brought in can be deleted.
class frm_update_page_no : public Form {
public:
    frm_update_page_no();

    QLabel* Label1 = nullptr;
    Grid* msgflx = nullptr;
    QComboBox* cmb_grp = nullptr;        // "Page No"
    QPushButton* cmd_update = nullptr;   // "&Update"
    QPushButton* cmd_labour = nullptr;   // "Get Others", shown by F2
    QPushButton* cmd_delete = nullptr;   // "Delete", shown by F2

    void show_page_list();
    void cmd_labour_Click();
    void cmd_update_Click();
    void cmd_delete_Click();
    void toggle_row_mark(int row);
    bool showing_others() const { return others_; }

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void reset_grid();
    bool others_ = false;
};
