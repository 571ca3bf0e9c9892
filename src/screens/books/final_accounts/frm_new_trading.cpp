/*
 * Works out a two-item trading statement for a period and shows it in a grid whose sales weights
 * and amounts can be overtyped. Loading the form or pressing Enter in the To box runs
 * txt_date_Enter, which computes the statement and fills the grid and a set of hidden boxes. A
 * typed key opens the grid's editor, and each committed cell leads to work_out_totals, which reads
 * the grid and those boxes, reworks the sales side and writes the results back. The hidden boxes
 * are therefore working state and must be kept in step with the grid.
 */
#include "screens/books/final_accounts/frm_new_trading.h"
#include "screens/books/final_accounts/frm_trading.h"
#include "engine/books/final_accounts/mdl_trading_cell_edit.h"
#include "engine/books/final_accounts/mdl_two_item_trading.h"
#include "engine/books/final_accounts/mdl_two_item_trading_export.h"
#include "screens/books/final_accounts/final_accounts_export_grid.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kWeightAmountHeading = "            Weight                       Amount";
// Column widths of the statement grid in twips; the item id and the last column are hidden.
constexpr int kWidths[two_item_trading::kCols] = {1600, 3000, 1500, 1500, 1500, 2000, 2000, 0, 0};

// The profit-and-loss grids: a heading row only.
void reset_profit_and_loss_grid(Grid* grid)
{
    // The heading is an ordinary row 0, not a fixed one, so code that reads amounts starts at row
    // 1 and finds none in a freshly reset grid.
    grid->set_rows(1);
    grid->set_fixed_rows(0);
    grid->set_cols(2);
    grid->set_col_width(0, 3200);
    grid->set_col_width(1, 1800);
    grid->set_text_matrix(0, 0, "Particulars");
    grid->set_text_matrix(0, 1, "Amount");
}

}

// Builds the controls, wires the grid's editing signals and leaves the loading of figures to
// form_load.
frm_new_trading::frm_new_trading()
{
    Label1 = heading_label("Trading Account", this);
    Frame2 = new QGroupBox("Date Range", this);
    Text1 = new QLineEdit(Frame2);
    txt_date = new QLineEdit(Frame2);
    make_masked_date_box(Text1);
    make_masked_date_box(txt_date);
    auto* dates = new QHBoxLayout(Frame2);
    dates->addWidget(new QLabel("From", Frame2));
    dates->addWidget(Text1);
    dates->addWidget(new QLabel("To", Frame2));
    dates->addWidget(txt_date);
    Command3 = new QPushButton("Export To Excel", this);

    Frame1 = new QGroupBox(this);
    MSFlexGrid1 = new Grid(Frame1);
    // This is the grid's own editor rather than a new box, so a handler connected to it sees the
    // typing in whichever cell is open.
    txt_Edit = MSFlexGrid1->editor();
    txt_pwt = new QLineEdit(Frame1);
    txt_p = new QLineEdit(Frame1);
    txt_swt = new QLineEdit(Frame1);
    txt_s = new QLineEdit(Frame1);
    txt_grsf = new QLineEdit(Frame1);
    auto* f1 = new QGridLayout(Frame1);
    // Each heading ends over the amount column of its side of the grid.
    auto* headings = new QHBoxLayout;
    // Columns 0 to 3 make up the left side, 1600 + 3000 + 1500 + 1500 = 7600 twips, and columns 4
    // to 6 the right, 1500 + 2000 + 2000 = 5500. A change in kWidths moves the headings along with
    // the columns.
    for (int twips : {kWidths[0] + kWidths[1] + kWidths[2] + kWidths[3], kWidths[4] + kWidths[5] + kWidths[6]}) {
        auto* heading = new QLabel(kWeightAmountHeading, Frame1);
        heading->setFixedWidth(twips / Grid::twips_per_pixel);
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        headings->addWidget(heading);
    }
    headings->addStretch(1);
    f1->addLayout(headings, 0, 0, 1, 5);
    f1->addWidget(MSFlexGrid1, 1, 0, 1, 5);
    f1->setRowStretch(1, 1);
    f1->addWidget(txt_pwt, 2, 0);
    f1->addWidget(txt_p, 2, 1);
    f1->addWidget(txt_swt, 2, 2);
    f1->addWidget(txt_s, 2, 3);
    f1->addWidget(txt_grsf, 2, 4);
    // These figures are computed, by the statement or by work_out_totals, and are not meant for
    // typing.
    for (QLineEdit* box : {txt_pwt, txt_p, txt_swt, txt_s, txt_grsf}) box->setReadOnly(true);

    Frame3 = new QGroupBox("Profit And Loss Account", this);
    msg_Exp = new Grid(Frame3);
    msg_income = new Grid(Frame3);
    txt_expences = new QLineEdit(Frame3);
    txt_income = new QLineEdit(Frame3);
    txt_net = new QLineEdit(Frame3);
    cmd_print = new QPushButton("&Print", Frame3);
    Command2 = new QPushButton("&Finalize", Frame3);
    cmd_del_finalized = new QPushButton("Delete Finalized", Frame3);
    auto* f3 = new QGridLayout(Frame3);
    f3->addWidget(msg_Exp, 0, 0);
    f3->addWidget(msg_income, 0, 1);
    f3->addWidget(txt_expences, 1, 0);
    f3->addWidget(txt_income, 1, 1);
    f3->addWidget(new QLabel("Net Profit", Frame3), 2, 0);
    f3->addWidget(txt_net, 2, 1);
    f3->addWidget(cmd_print, 3, 0);
    f3->addWidget(Command2, 3, 1);
    f3->addWidget(cmd_del_finalized, 4, 1);
    Command2->hide();
    cmd_del_finalized->hide();
    // The frame stays out of the form's layout, yet its contents take part in the sums:
    // work_out_totals reads txt_expences and msg_income and writes txt_income and txt_net.
    Frame3->hide();

    fram_shortage = new QGroupBox(this);
    cmb_item = new QComboBox(fram_shortage);
    fram_shortage->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Frame2);
    top->addStretch(1);
    top->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame1, 1);

    forms::set_own_enter(txt_date);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { MSFlexGrid1_KeyPress(e); });
    // Only the sales side's weight and amount (columns 5 and 6) take typing.
    connect(txt_Edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // clear() raises textChanged again with an empty text; the isEmpty test ends that second
        // call at once.
        if (!text.isEmpty() && MSFlexGrid1->col() < 5) txt_Edit->clear();
    });
    // Runs after each committed cell, so the totals follow the grid without a separate command.
    connect(MSFlexGrid1, &Grid::edit_committed, this, [this](int, int, const QString&) { work_out_totals(); });
    // Leaving the To box takes the Finalize button back unless the period ends a year.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        // The signal covers the whole application, so the widget losing the focus is compared with
        // the To box. The first five characters are day and month: "31-03-2024" gives "31-03" and
        // keeps the button.
        if (old == txt_date && txt_date->text().left(5) != "31-03") Command2->hide();
    });
}

// Also run by F10 to start afresh, so each step must bear repeating. It puts the dates back to the
// whole year and computes the statement again, which replaces figures typed into the grid.
void frm_new_trading::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    style_form(this);
    // Must come before the date boxes are filled, as they take the year's ends from the session.
    report_errors([&] { load_year_period(session().current_yr_id); });
    Text1->setText(session().year_from.toString("dd-MM-yyyy"));
    txt_date->setText(session().year_to.toString("dd-MM-yyyy"));
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(two_item_trading::kCols);
    MSFlexGrid1->set_fixed_cols(0);
    // The grid has no heading row: row 0 already belongs to the statement, which is why
    // work_out_totals starts from 0.
    MSFlexGrid1->set_fixed_rows(0);
    for (int c = 0; c < two_item_trading::kCols; ++c) MSFlexGrid1->set_col_width(c, kWidths[c]);
    reset_profit_and_loss_grid(msg_income);
    reset_profit_and_loss_grid(msg_Exp);
    // Fills the statement for the full year straight away, as if Enter had been pressed in the To
    // box.
    txt_date_Enter();
}

void frm_new_trading::txt_date_Enter()
{
    // Noted before check_masked_date runs, because afterwards a box left blank could no longer be
    // told from a refused date. A blank To box gets the message below, a refused one returns
    // quietly, and a bad From date with a good To date also gets the message.
    const bool to_was_blank = masked_date_is_blank(txt_date);
    check_masked_date(txt_date);
    const QDate from = date_in_box(Text1), to = date_in_box(txt_date);
    // A To date that was typed and refused has had its message; the statement on screen stays.
    if (!to.isValid() && !to_was_blank) return;
    if (!from.isValid() || !to.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        return;
    }
    report_errors([&] {
        fill_item_list(cmb_item);
        const two_item_trading::Statement st = two_item_trading::compute_statement(session_books(), from, to);
        // Shortages are reported before the grid is touched, so the previous statement is still on
        // screen behind the messages.
        for (const Weight shortage : st.shortages) show_shortage(shortage);
        // Stored only once the computation has succeeded, so the pair keeps to the period of the
        // statement on screen.
        from_ = from;
        to_ = to;
        // Incomes, expenses and net profit of the former period are dropped; work_out_totals would
        // otherwise mix them into the new one.
        reset_profit_and_loss_grid(msg_income);
        reset_profit_and_loss_grid(msg_Exp);
        for (QLineEdit* box : {txt_income, txt_expences, txt_net}) box->clear();
        // The row count is fixed by the statement's layout and does not depend on the period's
        // data.
        MSFlexGrid1->set_rows(two_item_trading::kRows);
        MSFlexGrid1->bulk_fill([&](Grid::Bulk& b) {
            for (int r = 0; r < two_item_trading::kRows; ++r)
                for (int c = 0; c < two_item_trading::kCols; ++c) b.text(r, c, st.at(r, c));
        });
        for (int r = 0; r < two_item_trading::kRows; ++r)
            color_grid_row(MSFlexGrid1, r, two_item_trading::band_colour(r));
        txt_p->setText(st.txt_p);
        txt_pwt->setText(st.txt_pwt);
        txt_s->setText(st.txt_s);
        txt_swt->setText(st.txt_swt);
        txt_grsf->setText(st.txt_grsf);
        // Hidden but still in use: work_out_totals reads txt_p and writes the sales figures back
        // to the others.
        for (QLineEdit* box : {txt_p, txt_s, txt_pwt, txt_swt, txt_grsf}) box->hide();
    });
}

void frm_new_trading::Command3_Click()
{
    // The item id and the unused column stay behind.
    report_errors([&] {
        // Nine columns less two leaves columns 0 to 6. The grid itself is exported, so committed
        // changes to the sales side go into the workbook.
        two_item_trading::export_trading_workbook(MSFlexGrid1, MSFlexGrid1->rows(), MSFlexGrid1->cols() - 2, 1,
                                                  QString());
    });
}

// Opens the editor with the text the current cell holds, so callers must put the new text into the
// cell first.
void frm_new_trading::show_cell_editor()
{
    MSFlexGrid1->show_cell(MSFlexGrid1->row(), MSFlexGrid1->col());
    MSFlexGrid1->open_editor(MSFlexGrid1->text());
}

// Passes the sales weights and amounts of all rows to the engine, which adjusts `cells` and
// `incomes` in place and returns the totals. Both are then written back to where they came from,
// so the row order must not change in between.
void frm_new_trading::work_out_totals()
{
    std::vector<trading::SalesCells> cells;
    for (int r = 0; r < MSFlexGrid1->rows(); ++r)
        cells.push_back({MSFlexGrid1->text_matrix(r, 5), MSFlexGrid1->text_matrix(r, 6)});
    std::vector<QString> incomes;
    for (int r = 1; r < msg_income->rows(); ++r) incomes.push_back(msg_income->text_matrix(r, 1));
    const trading::SalesWorkOut out = trading::work_out_sales_side(cells, txt_p->text(), txt_expences->text(), incomes);
    for (int r = 0; r < int(cells.size()); ++r) {
        MSFlexGrid1->set_text_matrix(r, 5, cells[size_t(r)].weight);
        MSFlexGrid1->set_text_matrix(r, 6, cells[size_t(r)].amount);
    }
    // Row 0 of msg_income is its heading, so row 1 belongs to incomes[0]. With only the heading
    // there, both income loops do nothing.
    for (int r = 1; r < msg_income->rows(); ++r) msg_income->set_text_matrix(r, 1, incomes[size_t(r - 1)]);
    txt_s->setText(out.txt_s);
    txt_swt->setText(out.txt_swt);
    txt_grsf->setText(out.txt_grsf);
    txt_income->setText(out.txt_income);
    txt_net->setText(out.txt_net);
}

// A single step; Enter repeats it to pass over cells.
void frm_new_trading::move_to_next_cell() { step_to_next_cell(MSFlexGrid1); }

// Turns keys on the grid into cell edits. Backspace and printable characters change the cell and
// open the editor on the result, while Enter moves on without changing anything.
void frm_new_trading::MSFlexGrid1_KeyPress(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    if (e->key() == Qt::Key_Backspace) {
        e->accept();
        if (grid->text().isEmpty()) return;
        // The old text is saved before the cell changes, so that Escape can put it back. With
        // "1250" in the cell, Backspace saves "1250" and opens the editor on "125".
        text_before_edit_ = grid->text();
        grid->set_text(grid->text().chopped(1));
        show_cell_editor();
        return;
    }
    if (forms::is_enter_key(e)) {
        e->accept();
        // Enter passes over the sales-side weight and from the hidden item column to the
        // next row's sales side.
        const int moves = grid->col() == 4 ? 2 : grid->col() == 7 ? 5 : 1;
        // From column 4 two steps lead past the weight in column 5 to the amount in column 6.
        for (int i = 0; i < moves; ++i) move_to_next_cell();
        return;
    }
    // Only a single printable character starts an edit. Other keys, and Ctrl or Alt combinations,
    // return without being accepted.
    const QString typed = e->text();
    if (typed.size() != 1 || !typed.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    e->accept();
    text_before_edit_ = grid->text();
    // The character replaces the whole cell: typing 7 over "1250" opens the editor on "7".
    grid->set_text(typed);
    show_cell_editor();
}

// Names the keys that handle_key serves and claims them for the form. A key added to handle_key
// must be listed here too, or it will not get there.
bool frm_new_trading::form_key_down(QKeyEvent* e)
{
    if (forms::is_enter_key(e) && QApplication::focusWidget() == txt_date) {
        txt_date_Enter();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F6:
    case Qt::Key_F8:
    case Qt::Key_F10:
        handle_key(e->key());
        return true;
    default:
        return false;
    }
}

void frm_new_trading::handle_key(int key)
{
    switch (key) {
    // isHidden() reads the button's own flag. isVisible() would not do, because it is also false
    // while the surrounding Frame3 is hidden.
    case Qt::Key_Escape:
        // The Delete Finalized button that F8 brought up goes first; an open editor then
        // gives its cell back the text it had before the typing.
        if (!cmd_del_finalized->isHidden()) {
            cmd_del_finalized->hide();
            if (MSFlexGrid1->editor_open()) {
                // Uses the cell the editor was opened on, which text_before_edit_ belongs to, and
                // not the grid's current cell.
                MSFlexGrid1->set_text_matrix(MSFlexGrid1->editor_row(), MSFlexGrid1->editor_col(), text_before_edit_);
                txt_Edit->setText(text_before_edit_);
                // Puts the cursor after the restored text without selecting it, so further typing
                // adds to it.
                txt_Edit->end(false);
            }
            return;
        }
        unload();
        return;
    case Qt::Key_F1:
        show_key_legend(this, kTradingKeyLegend);
        return;
    case Qt::Key_F2:
        open_form_over_caller("frm_Cls_Account");
        return;
    case Qt::Key_F6:
        // Finalize is offered only for a period whose To date falls on 31 March, the same test
        // that takes the button back when the box is left.
        if (txt_date->text().left(5) == "31-03") Command2->show();
        return;
    case Qt::Key_F8:
        cmd_del_finalized->show();
        return;
    case Qt::Key_F10:
        form_load();
        return;
    default:
        return;
    }
}

void frm_new_trading::mousePressEvent(QMouseEvent* e)
{
    // Only the form's own surface: a press on a control stays with the control.
    if (e->button() == Qt::RightButton && form_opener("frm_trading")) {
        // Swaps this form for the other trading form, provided an opener for it is registered.
        forms::open_in_place_of(this, [] { open_form("frm_trading"); });
        return;
    }
    Form::mousePressEvent(e);
}

// Goes back to the main menu without consulting a flag, unlike frm_khate.
void frm_new_trading::form_unload(bool&)
{
    open_main_menu();
}
