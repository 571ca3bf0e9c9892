#include "screens/books/vouchers/cash_book_grid.h"
#include "engine/app/app_state.h"
#include "screens/common/grid_routines.h"
#include "screens/platform/forms/grid.h"
#include <QWidget>

namespace {

struct Layout {
    int cols;
    int widths[5];
    const char* first_heading;
    bool cheque_text;
    const char* particulars_font;
    double particulars_size;
};

Layout layout_of(EntryGrid g)
{
    switch (g) {
    case EntryGrid::voucher: return {8, {850, 1500, 4000, 2000, 2000}, "", false, "verdana", 9};
    case EntryGrid::journal_editor: return {7, {850, 1500, 4000, 2000, 2000}, "", false, "verdana", 10};
    case EntryGrid::cash_book: return {9, {550, 1200, 6000, 1500, 1500}, "Sl No", true, "verdana", 9};
    case EntryGrid::bill_payments: return {9, {850, 1500, 4000, 2000, 2000}, "", false, "verdana", 9};
    }
    return {};
}

}

void paint_entries(Grid* grid, EntryGrid which, const std::vector<JournalEntry>& entries)
{
    const Layout l = layout_of(which);
    grid->set_redraw(false);
    grid->clear();
    grid->set_fixed_cols(0);
    grid->set_cols(l.cols);
    grid->set_rows(int(entries.size()) + 1);
    grid->set_fixed_rows(1);
    const char* headings[5] = {l.first_heading, "Date", "Particulars", "Credit", "Debit"};
    for (int c = 0; c < 5; ++c) {
        grid->set_text_matrix(0, c, headings[c]);
        grid->set_col_width(c, l.widths[c]);
    }
    for (int c = 5; c < l.cols; ++c) grid->set_col_width(c, 0);
    format_grid_range(grid, 0, 0, 0, l.cols - 1, [grid] {
        grid->set_cell_font_name("verdana");
        grid->set_cell_font_size(9);
    });
    int r = 1;
    for (const JournalEntry& e : entries) {
        grid->set_text_matrix(r, 0, QString::number(r));
        grid->set_text_matrix(r, 1, e.date.toString("dd-MM-yyyy"));
        grid->set_text_matrix(r, 2, e.account + (l.cheque_text && !e.chno.isEmpty() ? "-Cheque No :" + e.chno
                                                                                    : "-" + e.particulars));
        if (e.credit) grid->set_text_matrix(r, 3, grid_amount(*e.credit));
        if (e.debit) {
            grid->set_text_matrix(r, 4, grid_amount(*e.debit));
            if (l.cols > 7 && e.v_bl_no) grid->set_text_matrix(r, 7, QString::number(*e.v_bl_no));
        }
        grid->set_text_matrix(r, 5, QString::number(e.sr_no));
        if (e.q_id > 0) grid->set_text_matrix(r, 6, QString::number(e.q_id));
        if (l.cols > 8 && e.is_multi) grid->set_text_matrix(r, 8, "1");
        if (e.q_id > 0) grid->set_range_fore_color(r, 1, r, 4, QColor(0, 0, 255));
        ++r;
    }
    if (!entries.empty()) {
        format_grid_range(grid, 1, 0, grid->rows() - 1, 4, [grid] {
            grid->set_cell_font_name("tahoma");
            grid->set_cell_font_size(10);
        });
        format_grid_range(grid, 1, 2, grid->rows() - 1, 2, [grid, l] {
            grid->set_cell_font_name(l.particulars_font);
            grid->set_cell_font_size(l.particulars_size);
        });
        grid->set_row(1);
        grid->set_col(0);
    }
    grid->set_redraw(true);
}

namespace {
void fill_voucher_grid(QWidget* frame, Grid* grid, const std::vector<JournalEntry>& entries)
{
    if (entries.empty()) return;
    paint_entries(grid, EntryGrid::voucher, entries);
    frame->show();
}

void clear_voucher_grid(QWidget* frame, Grid* grid)
{
    frame->hide();
    grid->clear();
    grid->set_rows(1);
}
}

void fill_voucher_grid_by_entry(QWidget* frame, Grid* grid, const QDate& date, qint64 sr_no)
{
    clear_voucher_grid(frame, grid);
    fill_voucher_grid(frame, grid, hand_entry_of_day(session_books(), date, sr_no));
}

void fill_voucher_grid_by_voucher(QWidget* frame, Grid* grid, const QDate& date, qint64 q_id)
{
    clear_voucher_grid(frame, grid);
    fill_voucher_grid(frame, grid, hand_voucher_of_day(session_books(), date, q_id));
}

