/*
 * Keeps the goods lines of a document as the cell texts of a grid and works the totals out from
 * those texts. Typing is mirrored into the cell at once, a commit recomputes the totals, and
 * lines() reads the rows back for the form, so no second copy of the lines has to be kept in step.
 * Enter in the editor and a pick from the description list both end in editor_enter(), which
 * commits and moves on. While reset() and show_lines() rewrite the grid, filling_ holds off the
 * recalculation that a commit would start, and each of them does one of its own at the end.
 */
#include "screens/sales/challan_grid.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/form.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

struct ChallanColumn {
    const char* heading;
    int width;
};
// The entries stand in the order of the column numbers, since reset() uses the index as the grid
// column. Row 0 also supplies the name a number box gives in its notices, so a changed heading
// changes those too.
const ChallanColumn kChallanColumns[challan::kCols] = {{"S.No", 800},       {"Inv No", 1200},   {"Description", 5500},
                                                       {"No Of Bags", 1400}, {"Quantity", 1500}, {"Value of Goods", 2500}};

QLineEdit* challan_total_box(QWidget* form, const char* name)
{
    auto* e = new QLineEdit(form);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

}

ChallanGrid::ChallanGrid(QWidget* form, DistinctSource descriptions, bool inv_no_is_number)
    : QObject(form), form_(form), inv_no_is_number_(inv_no_is_number)
{
    MSFlexGrid1 = new Grid(form);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    // This is the grid's own editor and serves each column in turn, so whatever is connected to it
    // must ask which column is open.
    Text1 = MSFlexGrid1->editor();
    Text1->setObjectName("Text1");
    lst_disc = new QListWidget(form);
    lst_disc->setObjectName("lst_disc");
    lst_disc->hide();
    txtb = challan_total_box(form, "txtb");
    txtwt = challan_total_box(form, "txtwt");
    txtamt = challan_total_box(form, "txtamt");

    // The stored descriptions follow the typing of a Description cell only.
    const TypeAheadBox::Filler stored = TypeAheadBox::filler_for(descriptions);
    des_ahead_ = new TypeAheadBox(
        Text1, lst_disc,
        [this, stored](const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids) {
            if (MSFlexGrid1->editor_open() && MSFlexGrid1->editor_col() == challan::c_des) stored(prefix, names, places, ids);
            else names->clear();
        },
        this);
    forms::connect(des_ahead_, &TypeAheadBox::accepted, this, [this] { editor_enter(); });

    // The cell shows what is being typed.
    forms::connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Only the cell text changes here; the totals wait for the commit. A call to lines() in
        // the middle of typing already returns the uncommitted text.
        if (MSFlexGrid1->editor_open()) MSFlexGrid1->set_text_matrix(MSFlexGrid1->editor_row(), MSFlexGrid1->editor_col(), t);
    });
    forms::connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (grid_key(e)) e->accept();
    });
    forms::connect(MSFlexGrid1, &Grid::edit_committed, this, [this](int, int, const QString&) {
        if (!filling_) caclculate_total();
    });
    forms::connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { remove_line(r, c); });
    forms::connect(MSFlexGrid1, &Grid::cell_entered, this, [this](int, int c) { shape_editor(c); });
    // The editor is shaped for the column being committed before its text is checked, so a figure
    // is not judged by the rules of another column.
    MSFlexGrid1->set_edit_check([this](int, int c, QString&) {
        shape_editor(c);
        return check_number_box(Text1);
    });
    reset();
}

std::optional<NumberKind> ChallanGrid::number_kind(int col) const
{
    switch (col) {
    case challan::c_inv_no: return inv_no_is_number_ ? std::optional(NumberKind::Count) : std::nullopt;
    case challan::c_bags: return NumberKind::Count;
    case challan::c_qty: return NumberKind::Weight;
    case challan::c_value: return NumberKind::Amount;
    default: return std::nullopt;
    }
}

// The editor is a number box over a figure's cell (named by its heading when it refuses
// a key), a plain text box over the others; closed, it holds nothing.
void ChallanGrid::shape_editor(int col)
{
    // The text goes before the kind changes, so nothing left over from a description sits in a
    // number box.
    if (!MSFlexGrid1->editor_open()) Text1->clear();
    if (const auto kind = number_kind(col)) make_number_box(Text1, *kind, MSFlexGrid1->text_matrix(0, col));
    else clear_number_box(Text1);
}

void ChallanGrid::reset()
{
    filling_ = true;
    Grid* g = MSFlexGrid1;
    g->cancel_editor();
    g->set_cols(challan::kCols);
    g->set_rows(1);
    // With the rows cut to the heading first, the goods line added further down starts without the
    // old texts.
    g->set_fixed_rows(1);
    g->set_fixed_cols(1);
    for (int c = 0; c < challan::kCols; ++c) {
        g->set_col_width(c, kChallanColumns[c].width);
        g->set_text_matrix(0, c, kChallanColumns[c].heading);
    }
    g->set_rows(2);
    g->set_text_matrix(1, challan::c_sno, "1");
    g->set_row(1);
    g->set_col(challan::c_inv_no);
    lst_disc->hide();
    filling_ = false;
    caclculate_total();
}

// Each call makes a new layout without a parent; the form takes it over by adding it to its own.
QHBoxLayout* ChallanGrid::totals_row()
{
    auto* row = new QHBoxLayout;
    row->addStretch(3);
    row->addWidget(new QLabel("Total", form_));
    row->addWidget(txtb, 1);
    row->addWidget(txtwt, 1);
    row->addWidget(txtamt, 1);
    return row;
}

void ChallanGrid::start()
{
    Grid* g = MSFlexGrid1;
    g->set_row(1);
    g->set_col(challan::c_inv_no);
    g->set_text_matrix(1, challan::c_sno, "1");
    g->setFocus();
}

// Every row under the heading is returned, blank ones included, so the caller decides what counts
// as a line.
std::vector<challan::Line> ChallanGrid::lines() const
{
    std::vector<challan::Line> out;
    const Grid* g = MSFlexGrid1;
    for (int r = 1; r < g->rows(); ++r)
        out.push_back({g->text_matrix(r, challan::c_inv_no), g->text_matrix(r, challan::c_des),
                       g->text_matrix(r, challan::c_bags), g->text_matrix(r, challan::c_qty),
                       g->text_matrix(r, challan::c_value)});
    return out;
}

void ChallanGrid::show_lines(const std::vector<challan::Line>& lines)
{
    filling_ = true;
    Grid* g = MSFlexGrid1;
    g->cancel_editor();
    g->set_redraw(false);
    g->set_rows(1);
    // One row more than the lines for the heading, and never fewer than two: three lines give 4
    // rows, none gives 2.
    g->set_rows(std::max<int>(2, int(lines.size()) + 1));
    for (int i = 0; i < int(lines.size()); ++i) {
        const challan::Line& l = lines[size_t(i)];
        const int r = i + 1;
        g->set_text_matrix(r, challan::c_sno, QString::number(r));
        g->set_text_matrix(r, challan::c_inv_no, l.inv_no);
        g->set_text_matrix(r, challan::c_des, l.des);
        g->set_text_matrix(r, challan::c_bags, l.bags);
        g->set_text_matrix(r, challan::c_qty, l.quantity);
        g->set_text_matrix(r, challan::c_value, l.value);
    }
    if (lines.empty()) g->set_text_matrix(1, challan::c_sno, "1");
    g->set_row(1);
    g->set_col(challan::c_inv_no);
    g->set_redraw(true);
    lst_disc->hide();
    filling_ = false;
    caclculate_total();
}

challan::Totals ChallanGrid::totals() const { return challan::totals(lines()); }

void ChallanGrid::caclculate_total()
{
    const challan::Totals t = totals();
    txtb->setText(challan::bags_text(t));
    txtwt->setText(challan::quantity_text(t));
    txtamt->setText(challan::value_text(t));
    emit totals_changed();
}

// Returns true when the key is used up, even if it changed nothing, and false to leave it to
// others. The heading row and the S.No column take no typing.
bool ChallanGrid::grid_key(QKeyEvent* e)
{
    Grid* g = MSFlexGrid1;
    const int r = g->row(), c = g->col();
    if (r < 1 || r >= g->rows() || c < 1) return false;
    const QString cell = g->text_matrix(r, c);
    switch (e->key()) {
    case Qt::Key_Backspace:
        if (!cell.isEmpty()) {
            // The shortened text goes to both cell and editor: 1250 becomes 125 in each.
            g->set_text_matrix(r, c, cell.left(cell.size() - 1));
            g->open_editor(cell.left(cell.size() - 1));
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        step_to_next_cell(g);
        if (c == challan::c_qty) step_to_next_cell(g);
        return true;
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    QString ch = typed_cell_text(e);
    if (ch.isEmpty()) return false;
    if (const auto kind = number_kind(c)) {
        // The key is judged against an empty text at position 0 because it will replace the cell,
        // not extend it. A refused key still counts as taken.
        ch = take_number_key(g, QString(), 0, ch, *kind, false, -1, g->text_matrix(0, c));
        if (ch.isEmpty()) return true;
    }
    shape_editor(c);
    g->set_text_matrix(r, c, ch);
    g->open_editor(ch);
    return true;
}

bool ChallanGrid::editor_key(QKeyEvent* e)
{
    // Enter pressed while the description list has the focus is not taken here, so the list can
    // accept its own row.
    if (!MSFlexGrid1->editor_open() || !forms::is_enter_key(e) || Text1->window()->focusWidget() != Text1) return false;
    editor_enter();
    return true;
}

void ChallanGrid::editor_enter()
{
    Grid* g = MSFlexGrid1;
    if (!g->editor_open()) return;
    lst_disc->hide();
    // The cell is noted while the editor is open and made current again after the commit, so the
    // step starts from the edited cell. A refused commit leaves everything where it is.
    const int r = g->editor_row(), c = g->editor_col();
    if (!g->commit_editor()) return;
    g->set_row(r);
    g->set_col(c);
    step_to_next_cell(g);
    g->set_text_matrix(g->row(), challan::c_sno, QString::number(g->row()));
    g->setFocus();
}

void ChallanGrid::remove_line(int row, int col)
{
    Grid* g = MSFlexGrid1;
    // Two rows are the heading and a single goods line, which has to stay.
    if (col != challan::c_inv_no || row < 1 || row >= g->rows() || g->rows() <= 2) return;
    g->cancel_editor();
    g->remove_item(row);
    caclculate_total();
}
