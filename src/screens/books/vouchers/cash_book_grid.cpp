/*
 * Paints journal entries into a grid for the editors and the account statement. The public
 * painters differ only in where the entries come from: a list already held, a list of entry
 * numbers, or a place within the day. Each wraps its source in a `read` function and hands it to
 * paint_entry_rows, which sets up the heading and columns and registers that function as the
 * grid's row source. Rows are therefore written later, when the grid asks for them, so whatever
 * `read` uses has to outlive the call that painted.
 */
#include "screens/books/vouchers/cash_book_grid.h"
#include "engine/app/session.h"
#include "screens/common/grid_routines.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/guard.h"
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

// `widths` covers the five visible columns, 0 to 4; those from 5 up to `cols` get width 0 and only
// carry keys for the code that reads the grid.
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

namespace {

// The rows `first` to `last` of the grid written from their entries, in the layout's fonts;
// a voucher's rows in blue.
void write_entries(Grid::Bulk& b, const Layout& l, int first, const std::vector<JournalEntry>& entries)
{
    // Grid row 0 is the heading, so the grid row doubles as the running number: the first entry
    // stands in row 1 and shows "1".
    int r = first;
    for (const JournalEntry& e : entries) {
        b.text(r, 0, QString::number(r));
        b.text(r, 1, e.date.toString("dd-MM-yyyy"));
        // A cheque number replaces the particulars, and only in a layout with cheque_text; an
        // entry without one falls back to its particulars there too.
        b.text(r, 2, e.account + (l.cheque_text && !e.chno.isEmpty() ? "-Cheque No :" + e.chno : "-" + e.particulars));
        if (e.credit) b.text(r, 3, grid_amount(*e.credit));
        if (e.debit) {
            b.text(r, 4, grid_amount(*e.debit));
            // The column count guards the optional columns: the 7-column journal editor has no
            // column 7, and only the 9-column layouts have column 8.
            if (l.cols > 7 && e.v_bl_no) b.text(r, 7, QString::number(*e.v_bl_no));
        }
        b.text(r, 5, QString::number(e.sr_no));
        if (e.q_id > 0) b.text(r, 6, QString::number(e.q_id));
        if (l.cols > 8 && e.is_multi) b.text(r, 8, "1");
        for (int c = 0; c <= 4; ++c) {
            if (c == 2) b.font(r, c, l.particulars_font, l.particulars_size);
            else b.font(r, c, "tahoma", 10);
            // The running number in column 0 keeps the default colour even on a voucher's row.
            if (e.q_id > 0 && c >= 1) b.fore_color(r, c, QColor(0, 0, 255));
        }
        ++r;
    }
}

// The heading row and `rows` rows of entries, written as the grid comes to them: `read`
// gives the entries of rows `first` to `last` (counted from 0).
void paint_entry_rows(Grid* grid, EntryGrid which, int rows,
                      std::function<std::vector<JournalEntry>(int first, int last)> read)
{
    const Layout l = layout_of(which);
    // Redrawing stays off until the heading, widths and row source are all in place, so the grid
    // never paints a half-built state; the matching call at the end must be reached.
    grid->set_redraw(false);
    grid->clear();
    grid->set_fixed_cols(0);
    grid->set_cols(l.cols);
    grid->set_rows(rows + 1);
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
    // Without entries the heading stands alone: there is no row to read or to put the cursor on.
    if (rows > 0) {
        // The layout is captured by value and `read` moved in because the grid calls this after
        // the function has returned. Grid rows count from 1 and entries from 0: rows 1 to 20 ask
        // for entries 0 to 19, both ends included.
        grid->set_row_source(1, rows, [l, grid, read = std::move(read)](int first, int last, Grid::Bulk& b) {
            try {
                write_entries(b, l, first, read(first - 1, last - 1));
            } catch (const db::Error&) {
                // The rows may be asked for while the grid paints: the failure is told after,
                // unless a reader of every row took it meanwhile to tell it itself.
                QTimer::singleShot(0, grid, forms::guarded([grid] {
                    if (const std::exception_ptr e = grid->take_source_error()) std::rethrow_exception(e);
                }));
                throw;
            }
        });
        grid->set_row(1);
        grid->set_col(0);
    }
    grid->set_redraw(true);
}

}

void paint_entries(Grid* grid, EntryGrid which, const std::vector<JournalEntry>& entries)
{
    // The entries are copied once into shared storage, so the caller's vector may go away while
    // the grid still asks for rows.
    auto held = std::make_shared<const std::vector<JournalEntry>>(entries);
    paint_entry_rows(grid, which, int(held->size()), [held](int first, int last) {
        return std::vector<JournalEntry>(held->begin() + first, held->begin() + last + 1);
    });
}

void paint_day_entries(Grid* grid, EntryGrid which, const QDate& date, EntrySet set, std::vector<qint64> sr_nos)
{
    auto numbers = std::make_shared<const std::vector<qint64>>(std::move(sr_nos));
    paint_entry_rows(grid, which, int(numbers->size()), [numbers, date, set](int first, int last) {
        // session_books() is asked again at each read instead of being kept from the time of
        // painting.
        return entries_of_day_numbered(session_books(), date, set,
                                       std::vector<qint64>(numbers->begin() + first, numbers->begin() + last + 1));
    });
}

void paint_hand_entries_of_day(Grid* grid, EntryGrid which, const QDate& date, int rows)
{
    // One HandEntriesOfDay serves all the reads of this painting, so it is shared rather than made
    // anew for each run.
    auto runs = std::make_shared<HandEntriesOfDay>(date);
    paint_entry_rows(grid, which, rows, [runs](int first, int last) { return runs->rows(session_books(), first, last); });
}

namespace {
void fill_voucher_grid(QWidget* frame, Grid* grid, const std::vector<JournalEntry>& entries)
{
    // Nothing found leaves the frame as clear_voucher_grid left it, hidden.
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
    // Cleared before the query runs: if the read throws, the frame stays hidden instead of showing
    // the previous voucher under a new choice.
    clear_voucher_grid(frame, grid);
    fill_voucher_grid(frame, grid, hand_entry_of_day(session_books(), date, sr_no));
}

void fill_voucher_grid_by_voucher(QWidget* frame, Grid* grid, const QDate& date, qint64 q_id)
{
    clear_voucher_grid(frame, grid);
    fill_voucher_grid(frame, grid, hand_voucher_of_day(session_books(), date, q_id));
}

