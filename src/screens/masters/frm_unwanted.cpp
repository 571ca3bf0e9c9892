/*
 * Lists the accounts without transactions and deletes them, either all ticked rows through the
 * button or a single row by double click. build_list fills the grid, with the account id in a
 * column of no width and a tick cell that starts empty. Both ways of deleting read ids from that
 * column and compare the number deleted with the number asked for, since an account may have
 * gained transactions after it was listed. The button then closes the form, while a double click
 * rebuilds the list.
 */
#include "screens/masters/frm_unwanted.h"
#include "engine/app/session.h"
#include "engine/common/mdl_messages.h"
#include "screens/masters/account_form_aids.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_unused_accounts.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {


constexpr int kUnusedIdCol = 3, kUnusedSelectCol = 4;

}

frm_unwanted::frm_unwanted()
{
    Label1 = heading_label("Accounts With No Transactions", this);
    Command1 = new QPushButton("&Delete Selected", this);
    MSFlexGrid1 = new Grid(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1, 1);
    top->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MSFlexGrid1, 1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MSFlexGrid1, &Grid::clicked, this, [this](int r, int c) {
        if (c == kUnusedSelectCol) toggle_select_mark(r);
    });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this] { MSFlexGrid1_DblClick(); });
    // The keyboard's way to the tick: Space on a row.
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        // Other keys are left unaccepted here; only Space is taken, and it acts on the grid's
        // current row.
        if (e->key() != Qt::Key_Space) return;
        e->accept();
        toggle_select_mark(MSFlexGrid1->row());
    });
}

void frm_unwanted::form_load() { build_list(); }

// Runs on loading and again after a double-click deletion, so it sets up the whole grid each time.
// Ticks made before a rebuild are lost.
void frm_unwanted::build_list()
{
    Grid* grid = MSFlexGrid1;
    open_account_form(this);
    grid->set_cols(5);
    grid->set_fixed_cols(0);
    // Cuts the grid back to its heading row, so rows of an earlier run do not remain if the read
    // below fails.
    grid->set_rows(1);
    set_grid_headers_5(grid, "Sl No", "Name", "Place", "", "Select");
    const int widths[] = {1000, 6500, 2000, 0, -1};
    for (int c = 0; c < 5; ++c) grid->set_col_width(c, widths[c]);
    std::vector<UnusedAccount> rows;
    try {
        rows = unused_accounts(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Also reached when a double click has removed the last account. The form stays open with only
    // its heading, and Escape still closes it.
    if (rows.empty()) {
        ui::msg_box("Sorry No Information Found", ui::vbInformation, "Notice");
        grid->hide();
        Command1->hide();
        return;
    }
    grid->set_redraw(false);
    grid->set_rows(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const int row = i + 1;
        grid->set_text_matrix(row, 0, QString::number(row));
        grid->set_text_matrix(row, 1, rows[size_t(i)].name);
        grid->set_text_matrix(row, 2, rows[size_t(i)].place);
        grid->set_text_matrix(row, kUnusedIdCol, QString::number(rows[size_t(i)].hd_id));
        grid->set_cell_check(row, kUnusedSelectCol, false);
    }
    format_grid_range(grid, 1, kUnusedSelectCol, grid->rows() - 1, kUnusedSelectCol,
                      [grid] { grid->set_cell_alignment(Qt::AlignCenter); });
    grid->set_redraw(true);
    // Brings back what an earlier empty run may have hidden.
    grid->show();
    Command1->show();
    // Puts the current cell on the first account, so Space works at once without a click.
    grid->set_row(1);
    grid->set_col(1);
    grid->table()->setFocus();
}

bool frm_unwanted::is_ticked(int row) const
{
    // A cell that holds no check value counts as unticked.
    return MSFlexGrid1->cell_check(row, kUnusedSelectCol).value_or(false);
}

void frm_unwanted::toggle_select_mark(int row)
{
    // Leaves out the heading and anything past the end: with five accounts rows() is 6 and rows 1
    // to 5 can be ticked.
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    MSFlexGrid1->set_cell_check(row, kUnusedSelectCol, !is_ticked(row));
}

void frm_unwanted::Command1_Click()
{
    // All three questions need a yes; the first other answer ends the deletion before anything is
    // read from the grid.
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Are You Sure to Delete the All these Accounts?", ui::vbYesNo | ui::vbQuestion, "Notice") !=
            ui::vbYes)
            return;
    std::vector<qint64> ticked;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (is_ticked(r)) ticked.push_back(MSFlexGrid1->text_matrix(r, kUnusedIdCol).toLongLong());
    int deleted = 0;
    try {
        deleted = delete_unused_accounts(session_books(), ticked);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // With five ticked and three deleted, the message speaks of 2 accounts that were kept.
    if (deleted < int(ticked.size()))
        ui::msg_box(QString::number(int(ticked.size()) - deleted) +
                        " of the Selected Accounts Have Transactions Now and Were Not Deleted",
                    ui::vbInformation, "Notice");
    ui::msg_box("Deletion Successfull", ui::vbOKOnly, "Notice");
    unload();
}

void frm_unwanted::MSFlexGrid1_DblClick()
{
    // Takes the grid's current row, and does nothing when that is the heading or no row at all.
    const int row = MSFlexGrid1->row();
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    if (ui::msg_box("Are You Sure to Delete the  This Account?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
        return;
    int deleted = 0;
    try {
        deleted = delete_unused_accounts(session_books(), {MSFlexGrid1->text_matrix(row, kUnusedIdCol).toLongLong()});
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Only one id was passed, so 0 means that this very account was kept.
    if (deleted == 0) ui::msg_box("This Account Has Transactions Now. It Was Not Deleted", ui::vbInformation, "Notice");
    else ui::msg_box("Deletion Successfully", ui::vbOKOnly, "Notice");
    // Rebuilt in both cases: an account that now has transactions no longer belongs in the list
    // either.
    build_list();
}

void frm_unwanted::form_unload(bool&) { open_main_menu(); }

bool frm_unwanted::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}
