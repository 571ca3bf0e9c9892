/*
 * Lists accounts with their TINs in a grid and stores a TIN as soon as its cell edit is committed.
 * Loading the form and searching both end in list_rows, which rebuilds the grid and keeps the
 * account's id in a zero-width column; that id is the link from a row back to its account. A key
 * on the grid goes through grid_key, which opens the editor if can_edit allows; while the editor
 * is open, form_key_down offers the arrows to editor_key. A committed text reaches
 * store_from_editor, which writes the database before it changes the cell.
 */
#include "screens/masters/frm_update_tin.h"
#include "engine/common/mdl_messages.h"
#include "screens/masters/account_form_aids.h"
#include "engine/app/session.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/grid_routines.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_tin_list.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {


// Column 0 holds the serial number and has no name here; column 3 carries the account's hd_id,
// which can_edit and store_from_editor read back.
constexpr int kTinNameCol = 1, kTinCol = 2, kTinIdCol = 3;
const QColor kTinRed(255, 0, 0);

}

frm_update_tin::frm_update_tin()
{
    Label1 = heading_label("Update TIN", this);
    Text2 = new QLineEdit(this);
    Text3 = new QLineEdit(this);
    Frame1 = new QFrame(this);
    MSFlexGrid1 = new Grid(Frame1);
    Text1 = MSFlexGrid1->editor();
    auto* frame_layout = new QVBoxLayout(Frame1);
    frame_layout->addWidget(MSFlexGrid1);

    auto* search = new QGridLayout;
    add_caption_row(search, 0, 0, "Search Names", Text2);
    add_caption_row(search, 0, 2, "Search TIN", Text3);
    search->setColumnStretch(1, 2);
    search->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(search);
    layout->addWidget(Frame1, 1);
    setTabOrder(Text2, MSFlexGrid1->table());
    setTabOrder(MSFlexGrid1->table(), Text3);

    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { grid_key(e); });
    connect(MSFlexGrid1, &Grid::edit_committed, this,
            [this](int r, int, const QString& text) { store_from_editor(r, text); });
}

void frm_update_tin::set_up_grid()
{
    Grid* grid = MSFlexGrid1;
    // An open editor would otherwise stay over a row that list_rows is about to replace.
    grid->cancel_editor();
    grid->set_cols(4);
    grid->set_fixed_cols(1);
    set_grid_headers_4(grid, "Sl No", "Party Name", "TIN", "");
    // Width 0 hides the id column, though it still counts as a column: the last one is 3, and the
    // current cell can stand on it.
    const int widths[] = {650, 5000, 2500, 0};
    for (int c = 0; c < 4; ++c) grid->set_col_width(c, widths[c]);
}

void frm_update_tin::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // Emptying the search boxes lists nothing by itself: the listing below does.
    loading_ = true;
    try {
        style_form(this);
    } catch (const db::Error& e) {
        show_error(e);
    }
    loading_ = false;
    set_key_preview(true);
    set_up_grid();
    try {
        // The first listing puts the current cell on its last account; a search puts it on the
        // first match.
        list_rows(accounts_with_tin(session_books()), true);
    } catch (const db::Error& e) {
        show_error(e);
    }
    Text2->setFocus();
}

void frm_update_tin::list_rows(const std::vector<TinRow>& rows, bool current_on_last)
{
    Grid* grid = MSFlexGrid1;
    set_up_grid();
    grid->set_redraw(false);
    grid->set_rows(1);
    grid->set_rows(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const TinRow& r = rows[size_t(i)];
        const int row = i + 1;
        grid->set_text_matrix(row, 0, QString::number(row));
        grid->set_text_matrix(row, kTinNameCol, r.name);
        grid->set_text_matrix(row, kTinIdCol, QString::number(r.hd_id));
        grid->set_text_matrix(row, kTinCol, r.tin);
        grid->set_range_fore_color(row, kTinCol, row, kTinCol, tin_needs_attention(r.tin) ? kTinRed : QColor(Qt::black));
    }
    grid->set_redraw(true);
    if (rows.empty()) return;
    move_current(current_on_last ? int(rows.size()) : 1, kTinCol);
}

void frm_update_tin::Text2_Change()
{
    search(Text2, [this] { return accounts_named_containing(session_books(), Text2->text()); }, "No Account With This Name");
}

void frm_update_tin::Text3_Change()
{
    search(Text3, [this] { return accounts_with_tin_beginning(session_books(), Text3->text()); }, "No Account With This Number.");
}

// The query comes as a function so that it runs inside the try here, and both boxes share one
// handling of errors and empty results. After a database error the old listing stays.
void frm_update_tin::search(QLineEdit* box, const std::function<std::vector<TinRow>()>& rows_of,
                            const QString& no_match)
{
    if (loading_) return;
    std::vector<TinRow> rows;
    try {
        rows = rows_of();
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (rows.empty()) {
        // The listing stays; the next key replaces the search text.
        ui::msg_box(no_match, ui::vbOKOnly);
        select_all_text(box);
        return;
    }
    list_rows(rows, false);
}

bool frm_update_tin::can_edit(int row, int col) const
{
    // Only the TIN cell of a listed account: a row added at the end belongs to none.
    return col == kTinCol && row >= 1 && row < MSFlexGrid1->rows() &&
           !MSFlexGrid1->text_matrix(row, kTinIdCol).isEmpty();
}

void frm_update_tin::grid_key(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    const int r = grid->row(), c = grid->col();
    if (e->key() == Qt::Key_Escape) return;
    if (is_enter_key(e)) {
        move_to_next_cell();
        e->accept();
        return;
    }
    // Backspace opens the editor with the cell's text one character shorter: 12345 opens as 1234.
    // An empty cell opens nothing.
    if (e->key() == Qt::Key_Backspace) {
        const QString text = grid->text_matrix(r, c);
        if (can_edit(r, c) && !text.isEmpty()) grid->open_editor(text.left(text.size() - 1));
        e->accept();
        return;
    }
    if (!is_typed_character(e)) return;
    e->accept();
    // The typed character becomes the editor's text, replacing the TIN rather than adding to it.
    // The key is accepted even on a cell that cannot be edited.
    if (can_edit(r, c)) grid->open_editor(e->text());
}

// The arrows in the editor leave the cell unstored and move the current cell.
bool frm_update_tin::editor_key(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    const int key = e->key();
    const int r = grid->editor_row(), c = grid->editor_col();
    const int last_row = grid->rows() - 1, last_col = grid->cols() - 1;
    int to_r = r, to_c = c;
    // Left leaves the cell only with the caret before the first character; otherwise the key falls
    // through to the return of false and moves within the text. From row 3, column 1 it goes to
    // row 2, column 3.
    if (key == Qt::Key_Left && Text1->cursorPosition() == 0) {
        if (c > 1) to_c = c - 1;
        else if (r > 1) to_r = r - 1, to_c = last_col;
    } else if (key == Qt::Key_Right && Text1->cursorPosition() == Text1->text().size()) {
        if (c < last_col) to_c = c + 1;
        else if (r < last_row) to_r = r + 1, to_c = 1;
    } else if (key == Qt::Key_Up) {
        if (r > 1) to_r = r - 1;
    } else if (key == Qt::Key_Down) {
        if (r < last_row) to_r = r + 1;
    } else {
        return false;
    }
    grid->cancel_editor();
    move_current(to_r, to_c);
    return true;
}

void frm_update_tin::store_from_editor(int row, const QString& text)
{
    Grid* grid = MSFlexGrid1;
    // Checked again because the id cell of this row is about to be read; an empty one would turn
    // into id 0.
    if (!can_edit(row, kTinCol)) return;
    bool stored = false;
    try {
        stored = store_tin(session_books(), grid->text_matrix(row, kTinIdCol).toLongLong(), text);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (!stored) {
        ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
        return;
    }
    ui::msg_box("TIN Updated", ui::vbInformation, "Notice");
    // set_cell_fore_color takes no position and works on the current cell, so this move has to
    // come before it.
    move_current(row, kTinCol);
    grid->set_text_matrix(row, kTinCol, text);
    grid->set_cell_fore_color(QColor());
    // Six steps from the TIN cell land on the TIN cell two rows below.
    for (int i = 0; i < 6; ++i) move_to_next_cell();
    grid->table()->setFocus();
}

void frm_update_tin::move_to_next_cell() { step_to_next_cell(MSFlexGrid1, kTinIdCol); }

void frm_update_tin::move_current(int row, int col)
{
    Grid* grid = MSFlexGrid1;
    grid->set_row(row);
    grid->set_col(col);
    // The id column has no width, so there is nothing to scroll into view.
    if (col != kTinIdCol) grid->show_cell(row, col);
}

bool frm_update_tin::form_key_down(QKeyEvent* e)
{
    // Tested before the editor gets the key, so Escape closes the form even while a cell is being
    // edited.
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (MSFlexGrid1->editor_open() && editor_key(e)) return true;
    return false;
}
