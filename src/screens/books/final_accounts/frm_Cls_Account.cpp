/*
 * Runs the window that puts one account into a group. Loading regroups parties by type if the
 * operator holds the party_ed right, then fills the group list and the names without a group.
 * Saving checks both boxes and the right, hands the two texts to save_account_group and lists the
 * names again. Database errors are shown where they are caught, and the form stays open.
 */
#include "screens/books/final_accounts/frm_Cls_Account.h"
#include "engine/books/final_accounts/mdl_account_grouping.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/common/journal/balance_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

frm_Cls_Account::frm_Cls_Account()
{
    setWindowTitle("Grouping Of Accounts");
    Label1 = heading_label("Grouping Of Accounts", this);
    Combo1 = typing_combo(this);
    cmb_grp = typing_combo(this);
    cmb_sub_grp = typing_combo(this);
    Command1 = new QPushButton("&Save", this);
    cmd_get_all_nms = new QPushButton("Get All Names", this);
    cmd_non_Grp_nms = new QPushButton("Get Non Grouped Names", this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 3);
    add_caption_row(grid, 1, 0, "Select Name", Combo1);
    add_caption_row(grid, 2, 0, "Group", cmb_grp);
    add_caption_row(grid, 3, 0, "Sub Group", cmb_sub_grp);
    grid->addWidget(Command1, 4, 1, Qt::AlignLeft);
    grid->addWidget(cmd_get_all_nms, 1, 2);
    grid->addWidget(cmd_non_Grp_nms, 2, 2);
    grid->setColumnMinimumWidth(1, 320);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(3, 1);
    setTabOrder(Combo1, cmb_grp);
    setTabOrder(cmb_grp, cmb_sub_grp);
    setTabOrder(cmb_sub_grp, Command1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_get_all_nms, &QPushButton::clicked, this, [this] { fill_names(true); });
    connect(cmd_non_Grp_nms, &QPushButton::clicked, this, [this] { fill_names(false); });
    set_key_preview(true);
}

void frm_Cls_Account::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        // Parties get their group by type; only an operator who may regroup changes rows.
        if (has_right(Right::party_ed)) class_parties_by_type(session_books(), false);
        // Shares the try with the regrouping: if that throws, the group list is not filled, but
        // the form still opens.
        fill_group_list(cmb_grp);
    } catch (const db::Error& e) {
        show_error(e);
    }
    fill_names(false);
    cmb_grp->setCurrentIndex(-1);
    cmb_grp->clearEditText();
    cmb_sub_grp->setEditText(kOthersSubGroup);
    Combo1->setFocus();
}

// Lists all account heads of the firm or, with `all` false, those without a group. Combo1 ends
// with nothing selected even when the query fails, so a name has to be chosen afresh.
void frm_Cls_Account::fill_names(bool all)
{
    try {
        if (all) fill_head_names(Combo1, session().current_fid);
        else fill_ungrouped_heads(Combo1, session().current_fid);
    } catch (const db::Error& e) {
        show_error(e);
    }
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
}

void frm_Cls_Account::Command1_Click()
{
    if (!check_required_field(Combo1, "Account")) return;
    if (!check_required_field(cmb_grp, "Group")) return;
    // Whatever was typed as sub group is overwritten here; the box only displays it, as
    // save_account_group is given the account and the group alone.
    cmb_sub_grp->setEditText(kOthersSubGroup);
    if (!check_right(Right::party_ed)) return;
    try {
        // Only `saved` goes on past the switch. The other results return early, which keeps the
        // operator's texts in the boxes for correction.
        switch (save_account_group(session_books(), Combo1->currentText(), cmb_grp->currentText())) {
        case GroupingResult::saved: break;
        case GroupingResult::unknown_account:
            ui::msg_box(kSelectAccount, ui::vbExclamation, "Error");
            Combo1->setFocus();
            return;
        case GroupingResult::unknown_group: require_group_from_list(0, cmb_grp); return;
        case GroupingResult::unknown_sub_group:
            ui::msg_box("Sub Group Others Not Found", ui::vbExclamation, "Error");
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    cmb_grp->setCurrentIndex(-1);
    cmb_grp->clearEditText();
    cmb_sub_grp->clearEditText();
    // Goes back to the ungrouped names even if all names were listed before, so the account just
    // grouped is no longer offered.
    fill_names(false);
    Combo1->setFocus();
}

// Passes true where form_load passes false: every party is regrouped, not just the ungrouped ones,
// so a group picked by hand for a party can be replaced.
void frm_Cls_Account::reset_party_groups()
{
    if (!check_right(Right::party_ed)) return;
    try {
        class_parties_by_type(session_books(), true);
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frm_Cls_Account::mousePressEvent(QMouseEvent* e)
{
    // Reaches the window only when no control took the click: the background.
    if (e->button() == Qt::RightButton) reset_party_groups();
    Form::mousePressEvent(e);
}

bool frm_Cls_Account::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: unload(); return true;
    case Qt::Key_F1: show_key_legend(this, "F2   = Create Group"); return true;
    case Qt::Key_F2: open_form("frm_grp"); return true;
    default: return false;
    }
}

// show_menu_on_close works for one close only: a close that finds it false skips the menu and sets
// it back to true, so the next close opens the menu unless the flag is cleared again.
void frm_Cls_Account::form_unload(bool&)
{
    AppState& s = app_state();
    if (s.show_menu_on_close) {
        open_main_menu();
    } else {
        // Opened from another window, which keeps the focus.
        s.show_menu_on_close = true;
    }
}
