#pragma once
#include "screens/platform/forms/form.h"

class QComboBox;
class QLabel;
class QPushButton;

// "Grouping Of Accounts": puts an account of the firm into a group. Opening it gives the
// firm's ungrouped parties their group by type; a right click on the window's background
// regroups every party of the firm by type.
class frm_Cls_Account : public Form {
    Q_OBJECT
public:
    frm_Cls_Account();

    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* cmb_grp = nullptr;
    QComboBox* cmb_sub_grp = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmd_get_all_nms = nullptr;
    QPushButton* cmd_non_Grp_nms = nullptr;

    void Command1_Click();
    void reset_party_groups();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void fill_names(bool all);
};
