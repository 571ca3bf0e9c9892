// The party form's function keys and its line-number panel.
#include "screens/masters/frmNewArrival.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_messages.h"
#include "screens/masters/account_form_aids.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/masters/frm_double_tin.h"
#include "screens/masters/frm_edit_per_dtls.h"
#include "screens/masters/frm_update_tin.h"
#include "engine/masters/mdl_party_lines.h"
#include "engine/masters/mdl_tin_list.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// Column 5 gets width 0 and an empty header in show_line_panel: it carries the account id that
// cmd_lin_update_Click reads back. Columns 0 and 3, the serial number and the name, are written by
// plain index, so a change in the column order has to reach those lines too.
constexpr int kLineNoCol = 1, kLineOrderCol = 2, kLinePlaceCol = 4, kLineIdCol = 5;

const QString kPartyLegend = "F2   = Edit Accounts\n\nF4   = Update TIN\n\nF6   = Update Line Number And Order\n\n"
                        "F8   = Check Multiple Tin\n\nF10 = Last Year Closing Balance";

bool line_column(int col) { return col == kLineNoCol || col == kLineOrderCol; }

}

// Makes the panel a child of the form and not of body_, so it stays usable while body_ is disabled
// under it. It has to run before the form takes keys, since form_key_down uses MSFlexGrid1 and
// Frame2 without a null test.
void frmNewArrival::build_line_panel()
{
    Frame2 = new QFrame(this);
    auto* caption = heading_label("Update Line Number And Order", Frame2);
    MSFlexGrid1 = new Grid(Frame2);
    Text1 = MSFlexGrid1->editor();
    cmd_lin_update = new QPushButton("&Update", Frame2);
    auto* layout = new QVBoxLayout(Frame2);
    layout->addWidget(caption);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(cmd_lin_update, 0, Qt::AlignRight);
    Frame2->hide();

    make_number_box(Text1, NumberKind::Count, "Line No");
    // The cell and text handed in are ignored: the check reads Text1, which is the grid's own
    // editor.
    MSFlexGrid1->set_edit_check([this](int, int, QString&) { return check_number_box(Text1); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { line_grid_key(e); });
    connect(MSFlexGrid1, &Grid::edit_committed, this, [this](int r, int c, const QString&) { line_cell_committed(r, c); });
    // A click or arrival on "Sl No" picks the whole row.
    const auto pick_row = [this](int, int c) {
        if (c == 0) MSFlexGrid1->set_col_sel(MSFlexGrid1->cols() - 1);
    };
    connect(MSFlexGrid1, &Grid::cell_entered, this, pick_row);
    connect(MSFlexGrid1, &Grid::clicked, this, pick_row);
    connect(cmd_lin_update, &QPushButton::clicked, this, [this] { cmd_lin_update_Click(); });
}

bool frmNewArrival::form_key_down(QKeyEvent* e)
{
    Session& s = session();
    const int key = e->key();
    // While a cell is edited, line_editor_key sees the key first. It claims only Left and Right at
    // the outer edges, so other keys that arrive here still reach the switch.
    if (MSFlexGrid1->editor_open() && Frame2->isVisible() && line_editor_key(e)) return true;
    QWidget* focused = focusWidget();
    // A function key counts as handled even when the right is refused, so it goes no further.
    switch (key) {
    case Qt::Key_Escape:
        if (Frame2->isVisible()) hide_line_panel();
        else unload();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, kPartyLegend);
        return true;
    case Qt::Key_F2:
        if (check_right(Right::party_ed)) forms::get<frm_edit_per_dtls>()->show_modal();
        return true;
    case Qt::Key_F4:
        if (check_right(Right::party_ed)) forms::get<frm_update_tin>()->show_modal();
        return true;
    case Qt::Key_F6:
        if (check_right(Right::party_ed)) show_line_panel();
        return true;
    case Qt::Key_F8:
        if (check_right(Right::party_ed)) check_multiple_tin();
        return true;
    case Qt::Key_F10:
        if (s.user_type == 1) check_last_year();
        else show_right_refused();
        return true;
    case Qt::Key_F12:
        // The import writes accounts and journal rows in bulk: an administrator's tool, as F10.
        if (s.user_type == 1) open_form("frm_from_excel");
        else show_right_refused();
        return true;
    default:
        break;
    }
    // Enter with Ctrl or Alt held is left unhandled; the rest of the method only decides where a
    // plain Enter leads.
    if (!is_enter_key(e) || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    if (focused == txtfirstName) {
        if (check_required_field(txtfirstName, "Full Name")) focusNextChild();
        return true;
    }
    if (focused == txtcity) {
        // Hidden before the check, so the place list closes even when an empty city keeps the
        // focus here.
        lst_eng_pls->hide();
        if (check_required_field(txtcity, "City")) focusNextChild();
        return true;
    }
    if (focused == txt_mcd) return true;  // the buyer code does not move on by Enter
    // The focus can sit in a child of the combo box, such as the line edit of an editable one, so
    // the box and its descendants are both tested.
    if (focused && (focused == cmbstate || cmbstate->isAncestorOf(focused))) {
        txt_gstn->setFocus();
        return true;
    }
    return false;
}

void frmNewArrival::show_line_panel()
{
    Grid* grid = MSFlexGrid1;
    std::vector<LineRow> rows;
    try {
        // Runs before line_rows, so that the rows read below already show the numbers it fills in.
        set_missing_line_numbers(session_books());
        // An open editor belongs to a cell that set_rows(1) is about to remove.
        grid->cancel_editor();
        grid->set_rows(1);
        grid->set_cols(6);
        set_grid_headers_6(grid, "Sl No", "Line No", "Line Order", "Name", "Place", "");
        const int widths[] = {750, 1000, 1300, 5000, 2500, 0};
        for (int c = 0; c < 6; ++c) grid->set_col_width(c, widths[c]);
        if (!firm_has_line_numbers(session_books())) {
            ui::msg_box("No Data Found.     ", ui::vbOKOnly);
            return;
        }
        rows = line_rows(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (rows.empty()) return;
    grid->set_redraw(false);
    // One row more than the parties, for the header: 3 parties make 4 rows, with data in rows 1 to
    // 3.
    grid->set_rows(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const LineRow& r = rows[size_t(i)];
        const int row = i + 1;
        grid->set_text_matrix(row, 0, QString::number(row));
        grid->set_text_matrix(row, kLineNoCol, QString::number(r.ln_no));
        grid->set_text_matrix(row, kLineOrderCol, QString::number(r.ln_ordr));
        grid->set_text_matrix(row, 3, "  " + r.name);
        grid->set_text_matrix(row, kLinePlaceCol, r.place);
        grid->set_text_matrix(row, kLineIdCol, QString::number(r.hd_id));
    }
    grid->set_redraw(true);
    Frame2->setGeometry(body_->geometry());
    // Disabled widgets take no focus, so Tab cannot reach the fields beneath the panel.
    // hide_line_panel has to undo this.
    body_->setEnabled(false);
    Frame2->show();
    Frame2->raise();
    grid->set_row(1);
    grid->set_col(kLineNoCol);
    grid->table()->setFocus();
}

void frmNewArrival::hide_line_panel()
{
    if (!Frame2) return;
    // Text still in the cell editor is dropped, not stored. body_ is enabled before the focus
    // call, since a disabled field would refuse it.
    MSFlexGrid1->cancel_editor();
    Frame2->hide();
    body_->setEnabled(true);
    if (isVisible()) txtfirstName->setFocus();
}

// Opens the editor only on a data row of the two number columns and returns false elsewhere. Text1
// serves both columns, so it is set up again each time with the current header, "Line No" or "Line
// Order", as its name.
bool frmNewArrival::open_line_editor(const QString& text)
{
    if (!line_column(MSFlexGrid1->col()) || MSFlexGrid1->row() < 1) return false;
    make_number_box(Text1, NumberKind::Count, MSFlexGrid1->text_matrix(0, MSFlexGrid1->col()));
    return MSFlexGrid1->open_editor(text);
}

void frmNewArrival::line_grid_key(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    const int r = grid->row(), c = grid->col();
    if (e->key() == Qt::Key_Escape) return;  // the form's: hides the panel
    if (is_enter_key(e)) {
        // Enter goes down one row and lands on Place. From Line No in row 2 it reaches Place in
        // row 3, where a further Enter is swallowed without moving, because Place is not a number
        // column.
        if (line_column(c) && r < grid->rows() - 1) {
            grid->set_row(r + 1);
            grid->set_col(kLinePlaceCol);
        }
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        const QString text = grid->text_matrix(r, c);
        if (!text.isEmpty() && line_column(c)) {
            // The shortened text goes into the cell first and then into the editor: "125" becomes
            // "12" in both. An empty cell stays closed.
            grid->set_text_matrix(r, c, text.left(text.size() - 1));
            open_line_editor(grid->text_matrix(r, c));
        }
        e->accept();
        return;
    }
    if (!is_typed_character(e)) return;
    e->accept();
    // The typed key replaces the cell's text; the editor takes it as the number box it is.
    if (!open_line_editor(QString())) return;
    // The editor was opened empty, so the key is sent on to it and passes through the box's own
    // key handling. sendEvent delivers at once, which is why an event on the stack will do.
    QKeyEvent again(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
    QCoreApplication::sendEvent(Text1, &again);
}

// Returns true to swallow the key. With "12" in Line Order and the cursor after the 2, Right is
// swallowed; in Line No the same key returns false and is passed on.
bool frmNewArrival::line_editor_key(QKeyEvent* e)
{
    // The editor moves only between the two number columns; its other keys are its own.
    const int key = e->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    const int c = MSFlexGrid1->editor_col();
    const bool at_edge = key == Qt::Key_Left ? Text1->cursorPosition() == 0
                                             : Text1->cursorPosition() == Text1->text().size();
    if (!at_edge) return false;
    return (key == Qt::Key_Left && c == kLineNoCol) || (key == Qt::Key_Right && c == kLineOrderCol);
}

void frmNewArrival::line_cell_committed(int row, int col)
{
    Grid* grid = MSFlexGrid1;
    // Line No goes on to Line Order of the row; Line Order to Line No of the next row.
    if (col == kLineNoCol) {
        grid->set_row(row);
        grid->set_col(kLineOrderCol);
    } else if (col == kLineOrderCol) {
        // With 3 parties, a commit in row 2 leads to row 3, and one in row 3 stays on row 3, as
        // there is no row 4.
        grid->set_row(row < grid->rows() - 1 ? row + 1 : row);
        grid->set_col(kLineNoCol);
    }
    grid->table()->setFocus();
}

void frmNewArrival::cmd_lin_update_Click()
{
    Grid* grid = MSFlexGrid1;
    // A number still in the editor has to reach the grid first, because the loop below reads cell
    // text only. If the commit is refused, nothing is asked or stored.
    if (grid->editor_open() && !grid->commit_editor()) return;
    if (ui::msg_box("Do You Want To Update Line Number And Order?", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    std::vector<LineRow> rows;
    for (int r = 1; r < grid->rows(); ++r) {
        for (int c : {kLineNoCol, kLineOrderCol}) {
            const QString text = grid->text_matrix(r, c);
            // A blank cell passes. The first bad cell gets the focus and ends the method with
            // nothing stored, because the update runs only after the whole grid has been read.
            if (!text.trimmed().isEmpty() && !text_is_number_of_kind(text, NumberKind::Count, false)) {
                ui::msg_box("Only Numbers are Allowed in " + grid->text_matrix(0, c) + " Column",
                            ui::vbOKOnly | ui::vbExclamation, "Error");
                grid->set_row(r);
                grid->set_col(c);
                grid->table()->setFocus();
                return;
            }
        }
        LineRow row;
        row.hd_id = grid->text_matrix(r, kLineIdCol).toLongLong();
        row.ln_no = read_leading_whole_number(grid->text_matrix(r, kLineNoCol));
        row.ln_ordr = read_leading_whole_number(grid->text_matrix(r, kLineOrderCol));
        rows.push_back(row);
    }
    try {
        update_line_numbers(session_books(), rows);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Line Number And Order Updated Successfully.", ui::vbOKOnly);
}

void frmNewArrival::check_multiple_tin()
{
    bool shared = false;
    try {
        // Asked here first so that the list form opens only when there is something to show; that
        // form runs the same query again for its own rows.
        shared = !shared_tins(session_books()).empty();
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (!shared) {
        ui::msg_box("No Multiple TIN.    ", ui::vbInformation, "Notice");
        return;
    }
    forms::get<frm_double_tin>()->show_modal();
}

void frmNewArrival::check_last_year()
{
    try {
        // Serves as a test too: a failure here is shown as missing data and not as a database
        // error, and the closing-balance form stays closed.
        open_old_connection();
    } catch (const db::Error&) {
        // No previous year's database is reachable.
        ui::msg_box("No Data Found.     ", ui::vbOKOnly);
        return;
    }
    open_form("frm_get_from_old");
}
