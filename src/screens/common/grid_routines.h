#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Grid;
class QKeyEvent;

// Shared grid work of the list, bill and register forms: the heading row, the control's
// width, the total row and the shading of a row. None keeps state; a grid error (a column
// or row outside the grid) throws GridError to the calling form, and what was written
// before it stays.

// Heading texts into row 0, columns 0 to N - 1; Rows and Cols are not changed.
void set_grid_headers_2(Grid* grid, const QString& h0, const QString& h1);
void set_grid_headers_3(Grid* grid, const QString& h0, const QString& h1, const QString& h2);
void set_grid_headers_4(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3);
void set_grid_headers_5(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4);
void set_grid_headers_6(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4, const QString& h5);
void set_grid_headers_7(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4, const QString& h5, const QString& h6);
void set_grid_headers_8(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4, const QString& h5, const QString& h6, const QString& h7);
void set_grid_headers_10(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                         const QString& h4, const QString& h5, const QString& h6, const QString& h7,
                         const QString& h8, const QString& h9);
void set_grid_headers_11(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                         const QString& h4, const QString& h5, const QString& h6, const QString& h7,
                         const QString& h8, const QString& h9, const QString& h10);
void set_grid_headers_13(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                         const QString& h4, const QString& h5, const QString& h6, const QString& h7,
                         const QString& h8, const QString& h9, const QString& h10, const QString& h11,
                         const QString& h12);

// Runs `apply` (set_cell_* calls) over the cells from (r1, c1) to (r2, c2) at once; the
// current cell is left at (r1, c1).
void format_grid_range(Grid* grid, int r1, int c1, int r2, int c2, const std::function<void()>& apply);

// The control's width (twips) = the sum of its column widths plus the margin.
void fit_grid_width(Grid* grid, int margin);
void fit_grid_width_100(Grid* grid);
void fit_grid_width_200(Grid* grid);
void fit_grid_width_600(Grid* grid);
// Widens a column to its longest text (the heading or a cell, in that cell's own font)
// where its width would cut it. A hidden column stays hidden; no column gets narrower.
// A grid fitted to its columns is fitted again by its caller.
void widen_col_to_texts(Grid* grid, int col);
// The same where rows `from` to `to` are written as they come into view (a row source):
// `texts` are what those rows hold in the column, in the grid's own font.
void widen_col_to_texts(Grid* grid, int col, int from, int to, const QStringList& texts);
// The same for every column of the grid.
void widen_cols_to_texts(Grid* grid);
// Shows a column's texts whole at its width: a row whose text there is wider takes the
// lines it needs (the grid wraps its texts between words), worked out as the row comes
// into view and kept as long as its text and the column's width stay. No row gets lower
// than its own height. A hidden column is left as it is.
void wrap_col_texts(Grid* grid, int col);

// Paints the background of one row from the first non-fixed column to the last; the fixed
// columns keep their colour, and the current cell, selection and fill style are as before.
// A row past the last does nothing.
void color_grid_row(Grid* grid, int row, const QColor& colour);

// Empties the grid to its heading row alone: one column per heading, no fixed column,
// each column `widths` twips wide (0 hides it), and the control `margin` twips wider than
// its columns. Redraw is left as it was.
void set_grid_columns(Grid* grid, const QStringList& headings, const std::vector<int>& widths, int margin);

// Replaces the grid's size and texts with `rows` (a sheet or file as read), row 0 of the
// list in grid row `fixed_rows`, under that many empty heading rows: as many columns as
// the widest row (at least one), each `col_width` twips wide; no fixed column. Fills in
// one go, repainting once.
void fill_grid_rows(Grid* grid, const std::vector<QStringList>& rows, int fixed_rows, int col_width);

// Total rows: one row is appended, "Total" goes into column c1 - 1 and each summed column
// gets the sum of its data rows (1 to the row before the new one) in red bold:
//  add_total_row           c1 as a plain number, no shading;
//  add_total_row_shaded    c1 as "00.00", bold caption, light grey row;
//  add_total_row_2         c1, c2 as "00.00", light grey row;
//  add_total_row_2_mixed   c1 plain, c2 "00.00", light grey row;
//  add_total_row_4         c1 plain, c2 to c4 "00.00", light grey row.
// With no data rows the sum cells stay empty. The current cell is left on the caption,
// or on the last summed column in the _2_mixed and _4 forms.
void add_total_row(Grid* grid, int c1);
void add_total_row_shaded(Grid* grid, int c1);
void add_total_row_2(Grid* grid, int c1, int c2);
void add_total_row_2_mixed(Grid* grid, int c1, int c2);
void add_total_row_4(Grid* grid, int c1, int c2, int c3, int c4);

// One step of the walk the entry grids share: right to the next column; from the last
// column to column 1 of the next row; from the last cell to column 1 of a row added at the
// end.
struct GridStep {
    int row = 0;
    int col = 0;
    bool adds_row = false;
};
GridStep next_cell(int row, int col, int rows, int cols);
// Takes that step on the grid (adding the row when it must), the new cell scrolled into view
// unless it is in `unshown_col` (a hidden key column, which would scroll the grid to its end).
void step_to_next_cell(Grid* grid, int unshown_col = -1);
// The character a key typed on a grid opens its editor with: empty for a key that types
// none, or one held with Ctrl or Alt.
QString typed_cell_text(const QKeyEvent* e);
