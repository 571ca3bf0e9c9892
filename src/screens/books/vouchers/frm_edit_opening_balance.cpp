/*
 * Shows the firm's opening balances in a grid with credit and debit totals, and lets a click or
 * Enter on a cell change that row. The column decides the action, and the row's sr_no, kept in the
 * last column, tells the journal engine which entry is meant. After a successful change the whole
 * list is read again, so rows, serial numbers and totals come from the database and are not
 * patched on screen. Deleting all balances closes the form, and closing leads to the main menu.
 */
#include "screens/books/vouchers/frm_edit_opening_balance.h"
#include "screens/books/vouchers/journal_grid_actions.h"
#include "screens/books/books_forms.h"
#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "engine/books/vouchers/mdl_opening_balance.h"
#include "engine/app/session.h"
#include "screens/common/frm_new_cur_value.h"
#include "screens/common/frm_new_dt.h"
#include "screens/common/frm_yes_no.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_edit_opening_balance::frm_edit_opening_balance()
{
    Label1 = heading_label("Edit Opening Balance", this);
    MSFlexGrid1 = new Grid(this);
    Text1 = new QLineEdit(this);
    Text2 = new QLineEdit(this);
    for (QLineEdit* b : {Text1, Text2}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAlignment(Qt::AlignRight);
    }
    Command1 = new QPushButton("Delete All", this);
    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel("Total", this), 0, 0, Qt::AlignRight);
    totals->addWidget(Text1, 0, 1);
    totals->addWidget(Text2, 0, 2);
    totals->addWidget(Command1, 0, 3);
    totals->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addLayout(totals);
    connect(MSFlexGrid1, &Grid::clicked, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Enter is taken as handled here and runs the same code as a click on the current
            // cell.
            e->accept();
            MSFlexGrid1_Click();
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_edit_opening_balance::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    list_balances();
}

// Runs on load and again after each change. The old rows and totals go first, so a failed read
// leaves no outdated figures on screen.
void frm_edit_opening_balance::list_balances()
{
    Grid* grid = MSFlexGrid1;
    grid->clear();
    grid->set_rows(1);
    Text1->clear();
    Text2->clear();
    style_form(this);
    // Hidden until the list is complete: the error return and the empty return below both leave
    // the grid out of sight.
    grid->hide();
    std::vector<OpeningBalance> rows;
    try {
        rows = opening_balances(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (rows.empty()) {
        ui::msg_box("No Opening Balance Entry Found", ui::vbOKOnly, "Sorry");
        Text1->hide();
        Text2->hide();
        // With no rows there is nothing to total or delete. The lines at the end show these three
        // again once a later listing finds rows.
        Command1->hide();
        return;
    }
    // Both early returns lie above this line, so redrawing is not left switched off by them.
    grid->set_redraw(false);
    grid->set_fixed_cols(0);
    grid->set_cols(6);
    grid->set_rows(int(rows.size()) + 1);
    const char* headings[6] = {"Sl No", "Date", "Name & Place", "Credit", "Debit", ""};
    // Columns 1 and 5 get width 0. They take no room, but MSFlexGrid1_Click still reads the date
    // and the sr_no from them.
    const int widths[6] = {700, 0, 5500, 2000, 2000, 0};
    for (int c = 0; c < 6; ++c) {
        grid->set_text_matrix(0, c, headings[c]);
        grid->set_col_width(c, widths[c]);
    }
    format_grid_range(grid, 0, 1, 0, 4, [grid] {
        grid->set_cell_font_name("verdana");
        grid->set_cell_font_size(9);
    });
    Money credit, debit;
    int r = 1;
    for (const OpeningBalance& b : rows) {
        grid->set_text_matrix(r, 0, QString::number(r));
        grid->set_text_matrix(r, 1, b.date.toString("dd-MM-yyyy"));
        grid->set_text_matrix(r, 2, b.name + "--" + b.place);
        if (b.credit) {
            grid->set_text_matrix(r, 3, grid_amount(*b.credit));
            // Amounts are rounded one by one before adding, so the total is the sum of rounded
            // amounts: 10.004 twice gives 20.00, where rounding the sum would give 20.01.
            credit += b.credit->round2();
        }
        if (b.debit) {
            grid->set_text_matrix(r, 4, grid_amount(*b.debit));
            debit += b.debit->round2();
        }
        // The number in column 0 is just the position in the list; this one identifies the entry.
        grid->set_text_matrix(r, 5, QString::number(b.sr_no));
        ++r;
    }
    format_grid_range(grid, 1, 0, grid->rows() - 1, 4, [grid] {
        grid->set_cell_font_name("tahoma");
        grid->set_cell_font_size(10);
    });
    format_grid_range(grid, 1, 2, grid->rows() - 1, 2, [grid] {
        grid->set_cell_font_name("verdana");
        grid->set_cell_font_size(9);
    });
    // The current cell starts on the first balance, in column 0, so Enter pressed there first
    // brings up the delete question for that row.
    grid->set_row(1);
    grid->set_col(0);
    grid->set_redraw(true);
    Text1->setText(format_00_00(credit));
    Text2->setText(format_00_00(debit));
    Text1->show();
    Text2->show();
    Command1->show();
    grid->show();
}

// Columns 3 and 4 revise an amount, 0 deletes and 1 moves the date. Another column returns without
// listing again, since nothing has changed.
void frm_edit_opening_balance::MSFlexGrid1_Click()
{
    Grid* grid = MSFlexGrid1;
    show_editing_selection(grid);
    const int r = grid->row();
    // Row 0 holds the headings and has no entry behind it.
    if (r < 1 || r >= grid->rows()) return;
    const qint64 sr_no = grid_sr_no(grid, r);
    const int col = grid->col();
    try {
        if (col == 3 || col == 4) {
            const QString cell = grid->text_matrix(r, col);
            // Only the side that holds an amount can be revised. For a balance of 500.00 in column
            // 3, a click on the empty column 4 does nothing, so a credit cannot be turned into a
            // debit here.
            if (cell.isEmpty()) return;
            mark_cell_under_revision(grid, r, col);
            // The cell's rectangle is in grid coordinates; mapToGlobal turns its lower left corner
            // into the screen position handed to the amount question.
            const QRect rect = grid->cell_rect(r, col);
            const Money amount = ask_new_amount(read_leading_number(cell), grid->mapToGlobal(rect.bottomLeft()));
            journal::revise_opening_balance(session_books(), sr_no, col == 3 ? posting::Side::credit : posting::Side::debit,
                                            amount);
        } else if (col == 0) {
            if (!ask_yes_no("Are You Sure to Delete This Row?")) return;
            journal::delete_row(session_books(), sr_no);
        } else if (col == 1) {
            mark_cell_under_revision(grid, r, 1);
            // The format must stay the same as the one list_balances writes, else the date handed
            // to the question would be invalid.
            const QDate current = QDate::fromString(grid->text_matrix(r, 1), "dd-MM-yyyy");
            if (!ask_yes_no("Are You Sure to Change This Date?")) return;
            journal::move_opening_balance(session_books(), sr_no, ask_new_date(current));
        } else {
            return;
        }
    } catch (const posting::PostingError& e) {
        // A refused posting shows its own text. As with a database error, the list is not rebuilt.
        ui::msg_box(e.text());
        return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Reached only after a change went through.
    list_balances();
}

// Deletes only after three answers of Yes in a row; Yes, Yes, No leaves all balances as they are.
void frm_edit_opening_balance::Command1_Click()
{
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Are You Sure to Delete the Opening Balances of All Accounts?", ui::vbYesNo | ui::vbQuestion,
                        "Notice") != ui::vbYes)
            return;
    try {
        journal::delete_all_opening_balances(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Deletion Successfully", ui::vbOKOnly, "Notice");
    // No balances are left to list, so the form closes, and form_unload opens the main menu.
    unload();
}

bool frm_edit_opening_balance::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == Command1) {
        Command1_Click();
        return true;
    }
    return false;
}

void frm_edit_opening_balance::form_unload(bool&) { open_main_menu(); }
