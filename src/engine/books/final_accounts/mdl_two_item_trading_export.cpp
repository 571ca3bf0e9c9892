/*
 * Writes the two-item trading statement into a sheet and, for the export, wraps that sheet in a
 * new workbook that is then opened. The sheet writer works on a book and sheet handed to it and
 * neither adds the sheet nor closes the book; the export function does both around it. Cell
 * positions are either row and column numbers counted from 0 or letter ranges such as "A6:G6",
 * which a helper converts.
 */
#include "engine/books/final_accounts/mdl_two_item_trading_export.h"
#include "engine/common/mdl_excel_export.h"
#include "engine/platform/excel/workbook_writer.h"
#include <algorithm>

namespace two_item_trading {

namespace {
constexpr int kHeadingRow = 5;  // A6
constexpr int kMaxCols = 26;    // the table's last column is one letter
// The heading row takes one row more: 5 + 1048570 = 1048575 is the last row counted from 0.
constexpr int kMaxRows = 1048576 - kHeadingRow - 1;

void format(excel::WorkbookWriter& book, int sheet, const QString& range, const excel::CellFormat& f)
{
    // "C7:C15" style ranges of fixed cells.
    const auto corner = [](const QString& cell) {
        // "C7" becomes row 7 - 1 = 6 and column 'C' - 'A' = 2. Only one capital letter is read as
        // the column, so "AA7" would not convert.
        return std::pair<int, int>{cell.mid(1).toInt() - 1, cell.at(0).unicode() - 'A'};
    };
    const QStringList ends = range.split(':');
    // A range needs its colon even for a single cell, as in "E1:E1"; both ends are then the same
    // corner.
    const auto [r1, c1] = corner(ends.first());
    const auto [r2, c2] = corner(ends.last());
    book.format_range(sheet, r1, c1, r2, c2, f);
}
}

void write_trading_sheet(const Books& b, const FirmHeading& firm_heading, excel::WorkbookWriter& book, int sheet,
                         const ExportCells& TheFlexgrid, int TheRows, int TheCols, int GridStyle)
{
    TheRows = std::clamp(TheRows, 0, kMaxRows);
    // The count may exceed neither the columns the grid has nor the 26 that one letter can name.
    TheCols = std::clamp(TheCols, 0, std::min(kMaxCols, TheFlexgrid.cols));
    book.write_text(sheet, 0, 4, firm_heading.firm_name + QString(26, ' '));
    book.write_text(sheet, 1, 4, firm_heading.firm_title + QString(13, ' '));
    book.write_text(sheet, 2, 4, firm_heading.firm_address + ' ' + firm_heading.firm_place_line + QString(26, ' '));
    book.write_text(sheet, 4, 4,
                    "Trading Details For the Year " + b.year_from.toString("yyyy") + '-' + b.year_to.toString("yy") +
                        QString(15, ' '));
    book.write_text(sheet, 3, 4, "PAN : " + firm_heading.firm_pan + QString(39, ' '));
    const QStringList headings{"Commodity", "Particulars", "Weight", "Amount", "Particulars", "Weight", "Amount"};
    for (int c = 0; c < headings.size(); ++c) book.write_text(sheet, kHeadingRow, c, headings[c]);
    write_cells(book, sheet, TheFlexgrid, TheRows, TheCols, kHeadingRow + 1);

    // The heading row belongs to the table, so ten rows end at 5 + 10 = 15, and with no rows the
    // range is still the heading row alone. That is why only the column count is tested below.
    const int last_row = kHeadingRow + TheRows;
    if (TheCols > 0) {
        book.add_table_style(sheet, kHeadingRow, 0, last_row, TheCols - 1, GridStyle);
        excel::CellFormat lined;
        lined.border = true;
        book.format_range(sheet, kHeadingRow, 0, last_row, TheCols - 1, lined);
    }
    excel::CellFormat bold;
    bold.bold = true;
    excel::CellFormat firm = bold;
    firm.size = 14;
    firm.colour = "FF0000";
    format(book, sheet, "E1:E1", firm);
    format(book, sheet, "E5:E5", bold);
    format(book, sheet, "A6:G6", bold);
    // The weight and amount cells stay as typed, so "12-34.5" is never read as a date.
    excel::CellFormat text;
    text.text = true;
    format(book, sheet, "C7:C15", text);
    format(book, sheet, "F5:F13", text);
    format(book, sheet, "G5:G13", text);
    excel::CellFormat unlined;
    unlined.border = false;
    format(book, sheet, "A1:G1", unlined);
    // The heading texts end in blanks so that, right-aligned, they stand left of column E's edge.
    excel::CellFormat right;
    right.align = excel::CellFormat::Align::right;
    // Reaches down to sheet row 15 at least: three rows give a last row of 8, and 14 is used
    // instead.
    book.format_range(sheet, 0, 0, std::max(last_row, 14), 5, right);
}

QString export_trading_workbook(const Books& b, const FirmHeading& firm_heading, const ExportCells& TheFlexgrid,
                                int TheRows, int TheCols, int GridStyle, const QString& WorkSheetName)
{
    const QString path = new_export_file("Trading Details");
    excel::WorkbookWriter book(path);
    const int sheet = book.add_sheet(WorkSheetName);
    write_trading_sheet(b, firm_heading, book, sheet, TheFlexgrid, TheRows, TheCols, GridStyle);
    // The workbook has to be finished before show_export gets its path.
    book.close();
    show_export(path);
    return path;
}

}
