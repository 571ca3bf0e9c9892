/*
 * Lets the operator edit where each group in use is placed in the final accounts, directly in a
 * grid. With no editor open, keys reach grid_key, which moves between cells or opens the editor;
 * with it open, form_key_down offers them to editor_key first. Typing changes only the grid: Enter
 * leads through enter_in_editor to save_row, which settles, validates and stores the whole row.
 * Both the current cell and the editor's text are shared state, and the two can part when arrows
 * move the cell.
 */
#include "screens/books/final_accounts/frm_grp.h"
#include "engine/books/final_accounts/mdl_group_settings.h"
#include "engine/app/session.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column numbers of the grid; column 0 holds the serial number. kGid is hidden by its zero width
// and carries the group's id, which save_row reads back as the key. The headings and widths in
// form_load follow this same order.
constexpr int kName = 1, kPandl = 2, kCr = 3, kGid = 4, kCrPos = 5, kDr = 6, kDrPos = 7, kCols = 8;

bool is_placement_col(int c) { return c == kPandl || c == kCr || c == kCrPos || c == kDr || c == kDrPos; }
bool is_position_col(int c) { return c == kCrPos || c == kDrPos; }

// Placement is filled by position, so this order must agree with its fields; put_placement is the
// reverse, by field name.
group_settings::Placement row_placement(const Grid* g, int r)
{
    return {g->text_matrix(r, kPandl), g->text_matrix(r, kCr), g->text_matrix(r, kCrPos), g->text_matrix(r, kDr),
            g->text_matrix(r, kDrPos)};
}

void put_placement(Grid* g, int r, const group_settings::Placement& p)
{
    g->set_text_matrix(r, kPandl, p.pandl);
    g->set_text_matrix(r, kCr, p.balshtcr);
    g->set_text_matrix(r, kCrPos, p.crpos);
    g->set_text_matrix(r, kDr, p.balshtdr);
    g->set_text_matrix(r, kDrPos, p.drpos);
}

// Control and Alt combinations are excluded so that shortcuts are not taken for cell text.
// Backspace gives no printable character, so callers test for it separately.
bool typed_character(const QKeyEvent* e)
{
    return !e->text().isEmpty() && e->text().at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void invalid_entry() { ui::msg_box("Invalid Entry", ui::vbOKOnly | ui::vbCritical, "Sorry"); }

}

frm_grp::frm_grp()
{
    Label1 = heading_label("Group Settings", this);
    MSFlexGrid1 = new Grid(this);
    // The grid's own in-place editor, not a separate box: its text and cursor position are what
    // editor_key works on.
    Text1 = MSFlexGrid1->editor();
    Command1 = new QPushButton("Defaults", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { grid_key(e); });
}

void frm_grp::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    style_form(this);
    Grid* grid = MSFlexGrid1;
    // form_load also runs after the defaults are restored, when an editor may still be open; it is
    // closed before the rows are rebuilt.
    grid->cancel_editor();
    grid->set_cols(kCols);
    grid->set_fixed_cols(0);
    grid->set_rows(1);
    std::vector<group_settings::GroupRow> rows;
    try {
        // On failure `rows` stays empty: the grid shows its headings alone and no current cell is
        // set below.
        rows = group_settings::groups_in_use(session_books());
    } catch (const db::Error& e) {
        show_error(e);
    }
    grid->set_redraw(false);
    grid->set_rows(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const int r = i + 1;
        grid->set_text_matrix(r, 0, QString::number(r));
        grid->set_text_matrix(r, kName, rows[size_t(i)].gnm);
        grid->set_text_matrix(r, kGid, QString::number(rows[size_t(i)].gid));
        put_placement(grid, r, rows[size_t(i)].placement);
    }
    grid->set_redraw(true);
    const char* headings[kCols] = {"S.No", "Group Name", "To P&L", "To Balance Sheet(Cr)", "", "Position",
                                   "To Balance Sheet(Dr)", "Position"};
    const int widths[kCols] = {600, 4500, 1000, 2500, 0, 1000, 2500, 1000};
    for (int c = 0; c < kCols; ++c) {
        grid->set_text_matrix(0, c, headings[c]);
        grid->set_col_width(c, widths[c]);
    }
    set_key_preview(true);
    if (!rows.empty()) move_current(1, kPandl);
    grid->table()->setFocus();
}

void frm_grp::Command1_Click()
{
    if (!check_right(Right::party_ed)) return;
    try {
        group_settings::restore_defaults(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Detfaults Updated.", ui::vbOKOnly);
    // Loads the whole form again so the grid shows the restored placements.
    form_load();
}

void frm_grp::move_current(int row, int col)
{
    Grid* grid = MSFlexGrid1;
    grid->set_row(row);
    grid->set_col(col);
    // The id column has no width, so there is nothing to scroll into view.
    if (col != kGid) grid->show_cell(row, col);
}

void frm_grp::move_to_next_cell() { step_to_next_cell(MSFlexGrid1, kGid); }

// Writes the text to the cell and opens the editor with the same text, so both start out equal and
// the cell's former content is replaced.
void frm_grp::place_cell_editor(const QString& text)
{
    Grid* grid = MSFlexGrid1;
    grid->set_text_matrix(grid->row(), grid->col(), text);
    grid->open_editor(text);
}

void frm_grp::grid_key(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    // With headings alone there is no cell to edit; Escape is left unaccepted because closing is
    // form_key_down's work.
    if (grid->rows() < 2 || e->key() == Qt::Key_Escape) return;
    const int r = grid->row(), c = grid->col();
    if (forms::is_enter_key(e)) {
        // The hidden id column is passed over, and the last column leads to the first
        // position of the next row.
        const int steps = c == kGid ? 2 : c == kDrPos ? 5 : 1;
        for (int i = 0; i < steps; ++i) move_to_next_cell();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        const QString text = grid->text_matrix(r, c);
        // Backspace starts an edit with the last character gone: "Sales" opens as "Sale". On an
        // empty cell no editor opens, though the key is still used up.
        if (!text.isEmpty()) place_cell_editor(text.left(text.size() - 1));
        e->accept();
        return;
    }
    if (!typed_character(e)) return;
    e->accept();
    place_cell_editor(e->text());
}

// Enter stores the editor's text into the current cell, which arrows may have moved away
// from the cell the editor was opened on.
void frm_grp::enter_in_editor()
{
    Grid* grid = MSFlexGrid1;
    const int r = grid->row(), c = grid->col();
    const QString text = Text1->text();
    grid->set_text_matrix(r, c, text);
    // Outside the placement columns the text goes no further than the grid: nothing is saved and
    // the editor stays open.
    if (!is_placement_col(c)) return;
    grid->cancel_editor();
    // Written again so that the cell holds the typed text whatever closing the editor did to it;
    // save_row reads the row from the grid.
    grid->set_text_matrix(r, c, text);
    save_row(r);
    grid->table()->setFocus();
}

void frm_grp::save_row(int r)
{
    Grid* grid = MSFlexGrid1;
    const group_settings::Placement p = group_settings::settle(row_placement(grid, r));
    // The settled values go back to the grid before the check, so the operator sees what was
    // judged even when it is refused.
    put_placement(grid, r, p);
    if (!group_settings::placement_valid(p)) {
        invalid_entry();
        return;
    }
    if (!check_right(Right::party_ed)) return;
    try {
        group_settings::save_placement(session_books(), grid->text_matrix(r, kGid).toLongLong(), p);
    } catch (const db::Error& e) {
        show_error(e);
    }
}

// Returns true when the key is used up here; false lets it go on to the editor for its ordinary
// effect. Left and Right count as cell moves only with the cursor at that end of the text.
bool frm_grp::editor_key(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    const int key = e->key();
    if (forms::is_enter_key(e)) {
        enter_in_editor();
        return true;
    }
    const int r = grid->row(), c = grid->col();
    const int last_row = grid->rows() - 1, last_col = grid->cols() - 1;
    int to_r = r, to_c = c;
    bool arrow = true;
    if (key == Qt::Key_Left) {
        if (Text1->cursorPosition() != 0) return false;
        // Moves wrap between rows and never enter column 0: Left from row 3, column 1 goes to row
        // 2, column 7, and Right from there returns. At the first or last cell the target stays
        // the current cell.
        if (c > 1) to_c = c - 1;
        else if (r > 1) to_r = r - 1, to_c = last_col;
    } else if (key == Qt::Key_Right) {
        if (Text1->cursorPosition() != Text1->text().size()) return false;
        if (c < last_col) to_c = c + 1;
        else if (r < last_row) to_r = r + 1, to_c = 1;
    } else if (key == Qt::Key_Up) {
        if (r > 1) to_r = r - 1;
    } else if (key == Qt::Key_Down) {
        if (r < last_row) to_r = r + 1;
    } else {
        arrow = false;
    }
    if (arrow) {
        // Only the current cell moves: the editor stays where it is with its text.
        grid->set_row(to_r);
        grid->set_col(to_c);
        return true;
    }
    if (key == Qt::Key_Backspace || typed_character(e)) {
        const bool position = is_position_col(grid->col());
        // Judges the text as it stood before this key. An unacceptable text is reported and
        // cleared, and a typed character then starts a new one.
        if (!group_settings::editor_text_acceptable(Text1->text(), position)) {
            invalid_entry();
            Text1->clear();
        }
        if (key == Qt::Key_Backspace) {
            const int at = Text1->cursorPosition();
            if (at > 0) {
                const QString cell = grid->text_matrix(grid->row(), grid->col());
                grid->set_text_matrix(grid->row(), grid->col(), cell.left(cell.size() - 1));
            }
            return false;
        }
        // The editor has not received the key yet, so its character is added here: "1" in the
        // editor and a typed "2" put "12" in the cell.
        grid->set_text_matrix(grid->row(), grid->col(), Text1->text() + e->text());
    }
    return false;
}

bool frm_grp::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        MSFlexGrid1->cancel_editor();
        unload();
        return true;
    }
    // The editor's keys are seen here first, which lets Enter and the arrows act on the grid's
    // cells.
    if (MSFlexGrid1->editor_open() && editor_key(e)) return true;
    return false;
}
