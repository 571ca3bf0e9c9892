#pragma once
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "screens/platform/forms/form.h"
#include <vector>

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Trial Balance": every account with journal rows up to the As On date under its group,
// with the Total and Cash In Hand lines; one group, one account name or the "other"
// accounts (F2) as narrower views. Ticked rows move to another group, a double-clicked row
// is renamed, and on the others view the imported vouchers can be deleted.
class frm_new_trial_balance : public Form {
public:
    frm_new_trial_balance();

    QLabel* Label1 = nullptr;  // "Trial Balance"
    QLineEdit* txt_date = nullptr;  // "As On"
    QComboBox* cmb_grpup = nullptr;  // "Select Group"
    QLineEdit* txt_nm = nullptr;     // "Account Name"
    QListWidget* lst_nms = nullptr;
    QListWidget* lst_ids = nullptr;
    Grid* msgflx = nullptr;
    QComboBox* cmb_grp = nullptr;    // "Group"
    QPushButton* cmd_update = nullptr;
    QLineEdit* txt_id = nullptr;
    QLineEdit* txt_Edit = nullptr;   // "Save Name As"
    QPushButton* cmd_labour = nullptr;  // "Get Others"
    QPushButton* cmd_delete = nullptr;  // "Delete"
    QPushButton* cmd_Export = nullptr;  // "Export To Excel"

    void show_full();
    void cmb_grpup_Click();
    void lst_nms_Enter();
    void cmd_labour_Click();
    void cmd_update_Click();
    void cmd_delete_Click();
    void msgflx_DblClick();
    void txt_Edit_Enter();
    void toggle_mark(int row);
    void cmd_Export_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void show_lines(trial_balance::View view, const QString& filter = QString());
    QDate as_on() const;

    trial_balance::View view_ = trial_balance::View::full;
    std::vector<trial_balance::Line> lines_;
};
