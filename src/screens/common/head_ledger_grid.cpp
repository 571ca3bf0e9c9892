#include "screens/common/head_ledger_grid.h"
#include "screens/common/grid_routines.h"
#include "engine/app/session.h"
#include "engine/common/mdl_format.h"
#include "screens/platform/forms/grid.h"
#include <QLabel>
#include <QLineEdit>

namespace {

// The ledger's amount cells and boxes: two decimals, no digit before the point of an
// amount below 1, the minus shown, grouping on (1234.5 -> 1,234.50; 0.5 -> .50).
QString ledger_amount(Money v) { return format_amount(v, 2, false, false, true); }

// Moves a box so that its left edge stands at `x_twips` from the grid's left edge.
void place_box(QLineEdit* box, Grid* grid, int x_twips)
{
    QWidget* p = box ? box->parentWidget() : nullptr;
    if (!p) return;
    const QPoint at = p->mapFromGlobal(grid->mapToGlobal(QPoint(x_twips / Grid::twips_per_pixel, 0)));
    box->move(at.x(), box->y());
}

// Moves a box to the same left edge as another box.
void align_box(QLineEdit* box, const QLineEdit* under)
{
    QWidget* p = box ? box->parentWidget() : nullptr;
    if (!p || !under) return;
    const QPoint at = p->mapFromGlobal(under->mapToGlobal(QPoint(0, 0)));
    box->move(at.x(), box->y());
}

}

void show_closing_balance(qint64 hd_id, const QDate& date, QLabel* label)
{
    label->setText(closing_balance_caption(session_books(), hd_id, date));
}

HeadLedger fill_head_ledger_grid(QLineEdit* credit_total_box, QLineEdit* debit_total_box, qint64 fid,
                                 const QDate& from, const QDate& to, qint64 hd_id, QLineEdit* closing_balance_box,
                                 Grid* grid)
{
    credit_total_box->clear();
    debit_total_box->clear();
    grid->clear();
    grid->set_rows(1);
    credit_total_box->setText("00.00");
    debit_total_box->setText("00.00");

    grid->set_cols(4);
    grid->set_text_matrix(0, 0, "Date");
    grid->set_text_matrix(0, 2, "Credit");
    grid->set_text_matrix(0, 3, "Debit");
    for (int c : {0, 2, 3}) {
        grid->set_row(0);
        grid->set_col(c);
        grid->set_cell_alignment(Grid::flex_alignment(4));
    }
    grid->set_col_width(0, 1500);
    grid->set_col_width(1, 0);  // particulars: hidden, its cells still hold the text

    const HeadLedger l = read_head_ledger(session_books().of_firm(fid), from, to, hd_id);

    grid->set_redraw(false);
    const Money opening = l.opening_balance;
    if (!opening.is_zero()) {
        grid->set_rows(2);
        grid->set_text_matrix(1, 1, "Opening Balance");
        const int c = opening > Money() ? 2 : 3;
        grid->set_text_matrix(1, c, ledger_amount(opening.abs()));
        (c == 2 ? credit_total_box : debit_total_box)->setText(format_00_00(opening.abs()));
        grid->set_row(1);
        grid->set_col(c);
        grid->set_cell_alignment(Grid::flex_alignment(7));
    }

    const int first = grid->rows();
    grid->set_rows(first + int(l.rows.size()));
    int r = first;
    for (const LedgerRow& row : l.rows) {
        grid->set_text_matrix(r, 0, row.date.toString("dd-MM-yyyy"));
        grid->set_text_matrix(r, 1, row.particulars);
        if (row.credit) grid->set_text_matrix(r, 2, ledger_amount(*row.credit));
        if (row.debit) grid->set_text_matrix(r, 3, ledger_amount(*row.debit));
        ++r;
    }
    if (!l.rows.empty()) {
        grid->set_col_alignment(1, Grid::flex_alignment(1));
        grid->set_col_alignment(2, Grid::flex_alignment(7));
        grid->set_col_alignment(3, Grid::flex_alignment(7));
        grid->set_col_width(2, 1500);
        grid->set_col_width(3, 1500);
    }
    if (grid->rows() > 1) {
        format_grid_range(grid, 1, 0, grid->rows() - 1, 3, [grid] {
            grid->set_cell_font_name("verdana");
            grid->set_cell_font_size(8);
        });
    }
    grid->set_row(grid->rows() > 1 ? 1 : 0);
    grid->set_col(0);
    grid->set_redraw(true);

    credit_total_box->setText(ledger_amount(l.credit_total));
    debit_total_box->setText(ledger_amount(l.debit_total));
    place_box(credit_total_box, grid, grid->col_pos(2) + 150);
    place_box(debit_total_box, grid, grid->col_pos(3) + 150);

    if (l.closing_balance < Money()) {
        closing_balance_box->setText(ledger_amount(-l.closing_balance));
        align_box(closing_balance_box, debit_total_box);
    } else {
        closing_balance_box->setText(ledger_amount(l.closing_balance));
        align_box(closing_balance_box, credit_total_box);
    }

    grid->set_col_width(0, 1300);
    grid->set_col_width(1, 0);
    grid->set_col_width(2, 1500);
    grid->set_col_width(3, 1500);
    return l;
}
