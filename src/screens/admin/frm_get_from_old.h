#pragma once
#include "engine/admin/mdl_carry_forward.h"
#include "screens/platform/forms/form.h"

class Grid;
class QLabel;
class QProgressBar;
class QPushButton;

// The carry-forward from the previous year, shown modal by F10 on the account master:
// "Get Last Year Closing Balance" adds the accounts last year opened after the copy and
// lists every account's closing balance; "&Save" makes them this year's opening balances
// and closes the form.
class frm_get_from_old : public Form {
public:
    frm_get_from_old();

    QPushButton* Command2 = nullptr;  // "Get Last Year Closing Balance"
    QPushButton* Command1 = nullptr;  // "&Save"
    Grid* MSFlexGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;         // "Cash In Hand:..."

    void Command2_Click();
    void Command1_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_list(const carry_forward::GetResult& r);
    void set_progress(int done, int total);

    // The list as the last Get left it: what Save carries.
    std::vector<carry_forward::ClosingBalance> listed_;
};
