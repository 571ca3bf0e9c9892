/*
 * Lists party names beside proposals free of special characters and stores the proposals. Loading
 * fills the grid with names and ids, then Command1_Click works out the proposal column from the
 * name column. Saving reads every row back out of the grid, so the grid is the only place the form
 * keeps its data. Leaving the form opens the main menu.
 */
#include "screens/masters/frm_remove_special.h"
#include "engine/app/session.h"
#include "screens/masters/account_form_aids.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_remove_special.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The id column is given width 0 in form_load: it is out of sight but carries each row's hd_id to
// the save.
constexpr int kSpecialExistingCol = 1, kSpecialProposalCol = 2, kSpecialIdCol = 3;
}

frm_remove_special::frm_remove_special()
{
    Label1 = heading_label("Edit Agent Names As Required In XML Report", this);
    Frame1 = new QFrame(this);
    MSFlexGrid1 = new Grid(Frame1);
    cmd_save = new QPushButton("&Save", Frame1);
    auto* frame_layout = new QVBoxLayout(Frame1);
    frame_layout->addWidget(MSFlexGrid1, 1);
    frame_layout->addWidget(cmd_save, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame1, 1);
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
}

void frm_remove_special::form_load()
{
    open_account_form(this);
    Grid* grid = MSFlexGrid1;
    grid->set_cols(4);
    grid->set_rows(1);
    set_grid_headers_4(grid, "S.No", "Existing", "Save As ", "");
    const int widths[] = {650, 5500, 5500, 0};
    for (int c = 0; c < 4; ++c) grid->set_col_width(c, widths[c]);
    std::vector<PartyNameRow> rows;
    try {
        rows = party_name_proposals(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        // After a failed read the grid keeps its heading row alone, so there are no names to
        // propose for or to save.
        return;
    }
    grid->set_redraw(false);
    // Row 0 is the heading, so three names make four rows and rows[2] stands in grid row 3.
    grid->set_rows(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        grid->set_text_matrix(i + 1, 0, QString::number(i + 1));
        grid->set_text_matrix(i + 1, kSpecialExistingCol, rows[size_t(i)].name);
        grid->set_text_matrix(i + 1, kSpecialIdCol, QString::number(rows[size_t(i)].hd_id));
    }
    grid->set_redraw(true);
    // This must follow the filling, because the proposals are made from the text in the Existing
    // column.
    Command1_Click();
    cmd_save->setFocus();
}

void frm_remove_special::Command1_Click()
{
    Grid* grid = MSFlexGrid1;
    grid->set_redraw(false);
    for (int r = 1; r < grid->rows(); ++r) {
        const QString proposal = special_character_proposal(grid->text_matrix(r, kSpecialExistingCol));
        grid->set_text_matrix(r, kSpecialProposalCol, proposal);
        // The colour is only a mark on the cell; the proposal stays there at its full length.
        if (proposal_too_long(proposal)) grid->set_range_fore_color(r, kSpecialProposalCol, r, kSpecialProposalCol, QColor(200, 50, 50));
    }
    grid->set_redraw(true);
}

void frm_remove_special::cmd_save_Click()
{
    std::vector<PartyNameRow> rows;
    // Starts at 1 to leave out the heading. Every listed party is passed on, including those whose
    // proposal equals the name.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        rows.push_back({MSFlexGrid1->text_matrix(r, kSpecialIdCol).toLongLong(), MSFlexGrid1->text_matrix(r, kSpecialExistingCol),
                        MSFlexGrid1->text_matrix(r, kSpecialProposalCol)});
    try {
        save_party_name_proposals(session_books(), rows);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
}

void frm_remove_special::form_unload(bool&) { open_main_menu(); }

bool frm_remove_special::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}
