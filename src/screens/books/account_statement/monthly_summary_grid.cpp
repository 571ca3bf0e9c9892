#include "screens/books/account_statement/monthly_summary_grid.h"
#include "screens/common/grid_routines.h"
#include "screens/platform/forms/grid.h"
#include "engine/app/session.h"
#include <QColor>
#include <QTableView>
#include <QWidget>

void fill_monthly_summary(qint64 hd_id, Grid* grid, QWidget* frame)
{
    if (frame) frame->hide();
    const std::vector<SummaryRow> rows = monthly_summary_rows(session_books(), hd_id);
    grid->clear();
    grid->set_cols(3);
    grid->set_rows(int(rows.size()));
    grid->set_col_width(0, 5000);
    grid->set_col_width(1, 3000);
    grid->set_col_width(2, 3000);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 3; ++c) grid->set_text_matrix(r, c, rows[r][c]);
    // The summary stands in a frame of its own size: the grid takes its columns' width and
    // its rows' height, so that every month, Credit and Debit show without scrolling.
    fit_grid_width_600(grid);
    QTableView* t = grid->table();
    int height = 2 * t->frameWidth();
    for (int r = 0; r < grid->rows(); ++r) height += t->rowHeight(r);
    grid->setMinimumHeight(height);
    // The label and the filled amount of the opening (red) and closing (blue) rows.
    const int opening = 14, closing = 16;
    for (const auto& [row, colour] : {std::pair{opening, QColor(255, 0, 0)}, std::pair{closing, QColor(0, 0, 255)}}) {
        const int amount_col = rows[row][1].isEmpty() ? 2 : 1;
        grid->set_range_fore_color(row, 0, row, 0, colour);
        grid->set_range_fore_color(row, amount_col, row, amount_col, colour);
    }
    if (frame) frame->show();
    grid->set_row(1);
    grid->set_col(1);
    grid->setFocus();
}
