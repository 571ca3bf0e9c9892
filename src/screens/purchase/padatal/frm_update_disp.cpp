/*
 * Lists padatal names beside a mark column and writes a mark to the database as soon as its cell
 * is committed; there is no separate save step. Keys pressed in the grid go to grid_key, which
 * puts the text in the mark column and opens the editor. The editor's commit reaches apply_mark,
 * which stores the flag by name and moves to the next row.
 */
#include "screens/purchase/padatal/frm_update_disp.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// Column 0 is the serial number, 1 the name and 2 the mark.
constexpr int kMarkCol = 2;
}

frm_update_disp::frm_update_disp()
{
    Label1 = heading_label("Update Padatal as Dispatched", this);
    MSFlexGrid1 = new Grid(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MSFlexGrid1, 1);
    resize(420, 420);
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { grid_key(e); });
    connect(MSFlexGrid1, &Grid::edit_committed, this, [this](int row, int, const QString& text) {
        apply_mark(row, text);
    });
    set_key_preview(true);
}

void frm_update_disp::set_up_grid()
{
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(3);
    MSFlexGrid1->set_fixed_cols(1);
    MSFlexGrid1->set_col_width(0, 1000);
    MSFlexGrid1->set_col_width(1, 2500);
    MSFlexGrid1->set_col_width(2, 1000);
    set_grid_headers_3(MSFlexGrid1, "S.No", "Name", " ");
}

// Row 0 holds the headings, so entry i goes to row i + 1 and two names make three rows. marks may
// be shorter than names: value(i) gives an empty text past its end, which lets form_load pass no
// marks.
void frm_update_disp::fill(const QStringList& names, const QStringList& marks)
{
    MSFlexGrid1->set_rows(1 + int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        MSFlexGrid1->set_text_matrix(i + 1, 0, QString::number(i + 1));
        MSFlexGrid1->set_text_matrix(i + 1, 1, names[i]);
        MSFlexGrid1->set_text_matrix(i + 1, 2, marks.value(i));
    }
}

void frm_update_disp::form_load()
{
    style_form(this);
    set_up_grid();
    report_errors([&] {
        open_connection();
        const QStringList names = padatal::open_padatal_names(main_db(), session().current_fid);
        if (!names.isEmpty()) fill(names, {});
    });
    centre_on_screen(this);
}

void frm_update_disp::list_all_padatals()
{
    report_errors([&] {
        open_connection();
        const std::vector<padatal::PadatalMark> all = padatal::padatal_marks(main_db(), session().current_fid);
        if (all.empty()) return;
        QStringList names, marks;
        for (const padatal::PadatalMark& m : all) {
            names << m.name;
            marks << (m.dispatched ? "1" : "");
        }
        // The editor is closed before the rows are rebuilt, so a half-typed mark cannot land on a
        // row that now holds another name.
        MSFlexGrid1->cancel_editor();
        set_up_grid();
        fill(names, marks);
    });
}

bool frm_update_disp::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_update_disp::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) list_all_padatals();
    Form::mousePressEvent(e);
}

// Both Backspace and a typed character switch to the mark column first, so typing while on a name
// changes its mark and not the name. Backspace reopens the mark without its last character; a
// typed character replaces the whole mark.
void frm_update_disp::grid_key(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    if (grid->row() < grid->fixed_rows()) return;
    if (forms::is_enter_key(e)) {
        e->accept();
        move_to_next_cell();
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        e->accept();
        QString mark = grid->text_matrix(grid->row(), kMarkCol);
        if (mark.isEmpty()) return;
        mark.chop(1);
        grid->set_col(kMarkCol);
        grid->set_text(mark);
        grid->open_editor(mark);
        return;
    }
    const QString t = e->text();
    // Ctrl and Alt combinations and keys without printable text stay unaccepted.
    if (t.isEmpty() || !t[0].isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return;
    e->accept();
    grid->set_col(kMarkCol);
    grid->set_text(t);
    grid->open_editor(t);
}

void frm_update_disp::apply_mark(int row, const QString& text)
{
    const QString name = MSFlexGrid1->text_matrix(row, 1);
    report_errors([&] {
        open_connection();
        padatal::set_dispatched(main_db(), session().current_fid, name, read_leading_number(text) > Money(),
                                session().current_user_id);
    });
    // On to the mark cell of the next row (a row is added after the last).
    move_to_next_cell();
    // Two steps are needed because the name column lies between one mark cell and the next.
    move_to_next_cell();
    MSFlexGrid1->setFocus();
}

void frm_update_disp::move_to_next_cell() { step_to_next_cell(MSFlexGrid1); }
