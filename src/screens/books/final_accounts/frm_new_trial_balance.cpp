/*
 * Shows the accounts and their balances as of one date and lets the user regroup, rename or clear
 * out what is listed. Each view runs through show_lines, which reads the lines for a View, keeps
 * them in lines_ with the view in view_, and repaints the grid from them. Account rows carry their
 * id in the c_id column, from which regrouping and renaming take the account. When either
 * succeeds, form_load runs again and brings back the full view with the year-end date.
 */
#include "screens/books/final_accounts/frm_new_trial_balance.h"
#include "screens/common/grid_routines.h"
#include "engine/books/final_accounts/mdl_trial_balance_export.h"
#include "screens/books/final_accounts/final_accounts_export_grid.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace trial_balance;

namespace {

// The tick is plain cell text that looks like a box only in the Wingdings font, so code that
// writes one of these also sets the cell's font. cmd_update_Click finds the ticked rows by
// comparing with kTicked.
const QString kUnticked = "q";
const QString kTicked = QString::fromUtf8("þ");

// The positions must agree with the heads and widths arrays in show_lines. The export drops the
// last three columns, so a column meant for the workbook has to stand before c_id.
enum Column { c_sno = 0, c_name = 1, c_credit = 2, c_debit = 3, c_id = 4, c_mark = 5, c_spare = 6 };

}

frm_new_trial_balance::frm_new_trial_balance()
{
    Label1 = heading_label("Trial Balance", this);
    auto* frame = new QGroupBox("Date", this);
    txt_date = new QLineEdit(frame);
    make_masked_date_box(txt_date);
    txt_date->setMaximumWidth(110);
    cmb_grpup = typing_combo(frame);
    cmb_grpup->setMinimumContentsLength(20);
    txt_nm = new QLineEdit(frame);
    lst_nms = new QListWidget(this);
    lst_nms->hide();
    lst_ids = new QListWidget(this);
    lst_ids->hide();
    auto* top = new QHBoxLayout(frame);
    auto caption = [&](const char* text, QWidget* w) {
        auto* l = new QLabel(text, frame);
        l->setBuddy(w);
        top->addWidget(l);
        top->addWidget(w);
    };
    caption("As On", txt_date);
    caption("Select Group", cmb_grpup);
    caption("Account Name", txt_nm);
    top->addStretch(1);

    msgflx = new Grid(this);
    cmb_grp = typing_combo(this);
    cmb_grp->setMinimumContentsLength(20);
    cmd_update = new QPushButton("&Update", this);
    txt_id = new QLineEdit(this);
    txt_id->hide();
    txt_Edit = new QLineEdit(this);
    cmd_labour = new QPushButton("Get Others", this);
    cmd_delete = new QPushButton("Delete", this);
    cmd_labour->hide();
    cmd_delete->hide();

    cmd_Export = new QPushButton("Export To Excel", this);
    auto* right = new QVBoxLayout;
    right->addWidget(cmd_Export);
    auto* group_box = new QGroupBox(this);
    auto* gl = new QVBoxLayout(group_box);
    gl->addWidget(new QLabel("Group", group_box));
    gl->addWidget(cmb_grp);
    gl->addWidget(cmd_update);
    right->addWidget(group_box);
    right->addWidget(new QLabel("Save Name As", this));
    right->addWidget(txt_Edit);
    right->addWidget(cmd_labour);
    right->addWidget(cmd_delete);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(lst_nms);
    left->addWidget(msgflx, 1);
    middle->addLayout(left, 3);
    middle->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(frame);
    layout->addLayout(middle, 1);

    // Enter in these three boxes is answered in form_key_down, where each has its own action.
    forms::set_own_enter(txt_date);
    forms::set_own_enter(txt_Edit);
    forms::set_own_enter(txt_nm);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so form_load
    // can fill and reset this box without switching to the group view.
    connect(cmb_grpup, &QComboBox::activated, this, [this](int) { cmb_grpup_Click(); });
    // Runs on every change of the text, including the setText in lst_nms_Enter. The list is hidden
    // first, so an emptied box or a text without matches leaves no old suggestions on screen.
    connect(txt_nm, &QLineEdit::textChanged, this, [this](const QString& t) {
        lst_nms->hide();
        if (t.isEmpty()) return;
        list_cash_book_heads_like(t.trimmed(), lst_nms, lst_ids);
        lst_nms->setVisible(lst_nms->count() > 0);
    });
    connect(lst_nms, &QListWidget::itemActivated, this, [this] { lst_nms_Enter(); });
    connect(cmd_update, &QPushButton::clicked, this, [this] { cmd_update_Click(); });
    connect(cmd_Export, &QPushButton::clicked, this, [this] { cmd_Export_Click(); });
    connect(cmd_labour, &QPushButton::clicked, this, [this] { cmd_labour_Click(); });
    connect(cmd_delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    connect(msgflx, &Grid::double_clicked, this, [this](int, int) { msgflx_DblClick(); });
    connect(msgflx, &Grid::clicked, this, [this](int r, int c) {
        if (c == c_mark) toggle_mark(r);
    });
}

// Runs at opening and again after a successful regrouping or renaming, so the As On date and both
// group choices go back to their starting state then. If the groups can't be read, the error is
// shown and the statement is still drawn.
void frm_new_trial_balance::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    txt_date->setText(session().year_to.toString("dd-MM-yyyy"));
    try {
        fill_group_list(cmb_grpup);
        fill_group_list(cmb_grp);
        // Added to the filter box alone: accounts without a group can be listed through it, but it
        // is not offered among the groups that accounts are moved to.
        cmb_grpup->addItem(kNoGroup);
    } catch (const db::Error& e) {
        show_error(e);
    }
    cmb_grpup->setCurrentIndex(-1);
    cmb_grp->setCurrentIndex(-1);
    set_key_preview(true);
    show_full();
}

void frm_new_trial_balance::form_unload(bool&)
{
    if (app_state().show_menu_on_close) open_main_menu();
}

// An empty or invalid date box counts as the last day of the financial year, so a view always has
// a date to read up to.
QDate frm_new_trial_balance::as_on() const
{
    const QDate d = date_in_box(txt_date);
    return d.isValid() ? d : session().year_to;
}

// Reads the lines of one view and rebuilds the grid from them. lines_[i] stands in grid row i + 1,
// under the heading row. The filter is the group's name for the group view and the account's name
// for the account view.
void frm_new_trial_balance::show_lines(View view, const QString& filter)
{
    view_ = view;
    try {
        lines_ = lines(session_books(), view, as_on(), filter);
    } catch (const db::Error& e) {
        // After a failed read the old lines must go, or cmd_delete_Click could work on lines that
        // no longer belong to view_. The grid then shows its headings alone.
        lines_.clear();
        show_error(e);
    }
    Grid* gr = msgflx;
    gr->set_rows(1);
    gr->set_cols(7);
    gr->clear();
    const QStringList heads = {"S.No", "Account Name", "Credit", "Debit", "", "", ""};
    const int widths[7] = {650, 4500, 2000, 2000, 0, -1, 0};
    for (int c = 0; c < 7; ++c) {
        gr->set_text_matrix(0, c, heads[c]);
        gr->set_col_width(c, widths[c]);
    }
    // Redrawing stays off while the rows are filled, and must be switched on again below or the
    // grid would stay unpainted.
    gr->set_redraw(false);
    gr->set_rows(1 + int(lines_.size()));
    // Rows can be ticked for regrouping in the full and group views; the account and others views
    // get no tick marks.
    const bool marks = view == View::full || view == View::group;
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line& l = lines_[i];
        const int r = i + 1;
        gr->set_text_matrix(r, c_name, l.name);
        gr->set_text_matrix(r, c_credit, cell_text(l.credit));
        gr->set_text_matrix(r, c_debit, cell_text(l.debit));
        switch (l.kind) {
        case Line::Kind::heading: gr->set_range_font_bold(r, c_name, r, c_name, true); break;
        case Line::Kind::total: gr->set_range_back_color(r, 0, r, 6, QColor(241, 241, 241)); break;
        case Line::Kind::cash_in_hand: break;
        case Line::Kind::account:
            gr->set_text_matrix(r, c_sno, QString::number(l.sno));
            // Heading, total and cash lines never get an id, and neither do the rows of the
            // account view, so a double click there hands on a blank id.
            if (view != View::account) gr->set_text_matrix(r, c_id, QString::number(l.hd_id));
            if (marks) {
                // The cell font, size and alignment calls act on the current cell, so row and
                // column are set before them.
                gr->set_row(r);
                gr->set_col(c_mark);
                gr->set_cell_font_name("Wingdings");
                gr->set_cell_font_size(14);
                gr->set_cell_alignment(Qt::AlignCenter);
                gr->set_text_matrix(r, c_mark, kUnticked);
            }
            break;
        }
    }
    widen_col_to_texts(gr, c_name);
    gr->set_redraw(true);
    // The full view opens at its end, where the last two rows are brought to the top. With 40
    // lines there are 41 rows and the top row becomes 39; with 2 lines it is row 1, just under the
    // headings.
    if (view == View::full && gr->rows() > 2) gr->set_top_row(std::max(1, gr->rows() - 2));
}

void frm_new_trial_balance::show_full() { show_lines(View::full); }
void frm_new_trial_balance::cmb_grpup_Click() { show_lines(View::group, cmb_grpup->currentText()); }
void frm_new_trial_balance::cmd_labour_Click() { show_lines(View::others); }

void frm_new_trial_balance::lst_nms_Enter()
{
    QListWidgetItem* item = lst_nms->currentItem();
    if (!item) return;
    // The name is copied before setText, because the change of text refills lst_nms and can
    // replace the item it came from. For the same reason the list is hidden last: the refill may
    // have shown it again.
    const QString name = item->text();
    txt_nm->setText(name);
    show_lines(View::account, name);
    lst_nms->hide();
}

// Flips the mark of one row. Row 0 holds the headings and is refused, as is a row past the end.
void frm_new_trial_balance::toggle_mark(int row)
{
    if (row < 1 || row >= msgflx->rows()) return;
    const bool ticked = msgflx->text_matrix(row, c_mark) == kUnticked;
    msgflx->set_row(row);
    msgflx->set_col(c_mark);
    msgflx->set_cell_font_name("Wingdings");
    msgflx->set_text_matrix(row, c_mark, ticked ? kTicked : kUnticked);
}

// Moves the ticked accounts to the group in cmb_grp. A group that regroup does not accept leaves
// the ticks in place and puts the focus on the group box, so the user can choose again.
void frm_new_trial_balance::cmd_update_Click()
{
    if (!check_right(Right::party_ed)) return;
    std::vector<qint64> ids;
    for (int r = 1; r < msgflx->rows(); ++r)
        if (msgflx->text_matrix(r, c_mark) == kTicked) ids.push_back(read_leading_whole_number(msgflx->text_matrix(r, c_id)));
    try {
        if (!regroup(session_books(), ids, cmb_grp->currentText())) {
            ui::msg_box("Select Valid Group", ui::vbInformation, "Sorry");
            cmb_grp->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Details Saved Successfully", ui::vbInformation, "Success");
    form_load();
}

// Takes the id along with the name: txt_Edit will be overtyped with the new name, so the hidden
// txt_id is what still tells which account is meant.
void frm_new_trial_balance::msgflx_DblClick()
{
    const int r = msgflx->row();
    if (r < 1) return;
    txt_id->setText(msgflx->text_matrix(r, c_id));
    txt_Edit->setText(msgflx->text_matrix(r, c_name));
    txt_Edit->setFocus();
    txt_Edit->selectAll();
}

void frm_new_trial_balance::txt_Edit_Enter()
{
    // A blank name is dropped silently, before the rights check can put up a message.
    if (txt_Edit->text().trimmed().isEmpty()) return;
    if (!check_right(Right::party_ed)) return;
    try {
        // On no_account and name_taken the typed text stays in the box for correction; only done
        // goes on to the reload.
        switch (rename_account(session_books(), read_leading_whole_number(txt_id->text()), txt_Edit->text())) {
        case RenameResult::no_account: ui::msg_box("Select Proper Account.", ui::vbInformation, "Notice"); return;
        case RenameResult::name_taken: ui::msg_box(kNameTaken, ui::vbInformation, "Notice"); return;
        case RenameResult::done: break;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Name Updated", ui::vbInformation, "Success");
    form_load();
}

void frm_new_trial_balance::cmd_delete_Click()
{
    // The button stays visible once F2 has shown it, whichever view comes next, so the view is
    // checked here. lines_ then holds the others view as last read, and exactly those lines are
    // handed to the deletion.
    if (view_ != View::others) return;
    if (!check_right(Right::cash_ed)) return;
    if (ui::msg_box("Are You Sure to Delete Imported Entries?", ui::vbYesNo, "Notice") == ui::vbNo) return;
    qint64 deleted = 0;
    try {
        deleted = delete_imported_vouchers(session_books(), lines_);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box(QString::number(deleted) + " Entries Deleted.", ui::vbInformation, "Success");
    cmd_labour_Click();
}

// Returns true for a key that has been dealt with. The Enter cases depend on which box has the
// focus, so they are tested one by one before the keys that work anywhere in the window.
bool frm_new_trial_balance::form_key_down(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* focus = QApplication::focusWidget();
    if (enter && focus == txt_date) {
        check_masked_date(txt_date);
        show_full();
        return true;
    }
    if (enter && focus == txt_Edit) {
        txt_Edit_Enter();
        return true;
    }
    if (enter && focus == txt_nm) {
        // Enter takes the first suggestion without moving into the list. With no list showing, the
        // key is used up and nothing happens.
        if (lst_nms->isVisible() && lst_nms->count() > 0) {
            lst_nms->setCurrentRow(0);
            lst_nms_Enter();
        }
        return true;
    }
    if (e->key() == Qt::Key_Down && focus == txt_nm && lst_nms->isVisible()) {
        lst_nms->setCurrentRow(0);
        lst_nms->setFocus();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (e->key() == Qt::Key_F2) {
        cmd_labour->show();
        cmd_delete->show();
        return true;
    }
    return false;
}

void frm_new_trial_balance::mousePressEvent(QMouseEvent* e)
{
    // The other form replaces this one only if an opener is registered under that name; otherwise
    // the click goes to the base class.
    if (e->button() == Qt::RightButton && form_opener("frm_khate")) {
        forms::open_in_place_of(this, [] { open_form("frm_khate"); });
        return;
    }
    Form::mousePressEvent(e);
}

void frm_new_trial_balance::cmd_Export_Click()
{
    // The account id, mark and spare columns stay behind.
    report_errors([&] {
        // Of the seven columns, 7 - 3 = 4 are written, S.No to Debit. The row count includes the
        // heading row.
        trial_balance::export_to_excel(msgflx, msgflx->rows(), msgflx->cols() - 3, txt_date->text(), cmb_grpup->currentText());
    });
}
