#pragma once
#include <QString>
#include <functional>

namespace excel { class WorkbookWriter; }

// The texts of a table to export (a form's grid, as screens/common/excel_export_grid.h reads it):
// `rows` by `cols` cells, each read as it is written, so a long table (a statement of a
// year, composed a block at a time) is never held whole.
struct ExportCells {
    int rows = 0;
    int cols = 0;
    std::function<QString(int row, int col)> text;
};

// Copies the texts of rows 0 to row_count - 1 and columns 0 to col_count - 1 into a
// new workbook: cell (r, c) goes to sheet cell (r + 1, c + 1) as its text followed by
// one blank, so the heading row is sheet row 1. Columns are sized to their texts and the
// table format (1 for every caller) styles the range from A4 to the last exported column
// in row row_count + 2. Cells outside the table are left out. A sheet name, when given and
// valid, names the sheet.
//
// The workbook is saved in the folder "exports" of the program folder, named after the
// heading text (made safe for a file name) and the time, and opened with the desktop's
// program for workbooks; where none opens it, the operator is told where it was saved.
// Returns its path. A workbook that cannot be written throws excel::Error, for the calling
// form's handler.
// With ExportTable::whole_grid the table format styles the exported cells from A1 instead.
enum class ExportTable { from_a4, whole_grid };
QString export_cells_to_excel(const ExportCells& cells, int row_count, int col_count, const QString& heading_text,
                              int table_format, const QString& sheet_name, ExportTable table = ExportTable::from_a4);

// A file name made from any text that stays inside its folder: no folder separators, no
// ".." and no characters that file systems refuse; empty text gives "Book".
QString safe_file_name(const QString& text);

// The pieces of a grid export, for exports with a layout of their own.
// A free path in the exports folder of the program folder, named after the heading text
// and the time; the folder is made when missing (excel::Error when it cannot be).
QString new_export_file(const QString& heading_text);
// Cell (r, c) to sheet cell (first_row + r, c) as its text followed by one blank, for
// rows 0 to row_count - 1 and columns 0 to col_count - 1 of the table; each column written
// is sized to its longest text.
void write_cells(excel::WorkbookWriter& book, int sheet, const ExportCells& cells, int row_count, int col_count,
                 int first_row);
// Opens a finished workbook with the desktop's program for workbooks; where none opens it,
// the operator is told where it was saved.
void show_export(const QString& path);
