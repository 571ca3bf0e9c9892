/*
 * Lays the trial balance grid out as a workbook and opens it. The row and column counts are
 * clamped first, and every later range is computed from the clamped values. The heading goes into
 * the rows above the table, then come the cells, then the formats, and the file is closed before
 * it is shown.
 */
#include "engine/books/final_accounts/mdl_trial_balance_export.h"
#include "engine/common/mdl_excel_export.h"
#include "engine/platform/excel/workbook.h"
#include "engine/platform/excel/workbook_writer.h"
#include <algorithm>

namespace trial_balance {

namespace {
constexpr int kFirstTableRow = 6;  // A7
// Rows count from 0, so a full table ends at 6 + 1048570 - 1 = 1048575, the last row an xlsx sheet
// has.
constexpr int kMaxRows = 1048576 - kFirstTableRow;
}

// The position in the list is the sheet row: entry 0 lands in B1 and entry 4 in B5. A sixth entry
// would still fit above the table, a seventh would fall on its first row.
QStringList export_heading(const FirmHeading& firm_heading, const QString& as_on_text, const QString& group_text)
{
    QString title = "Trial Balance As on " + as_on_text;
    if (!group_text.isEmpty()) title += "(" + group_text + ")";
    return {firm_heading.firm_name + QString(26, ' '), firm_heading.firm_title + QString(13, ' '),
            firm_heading.firm_address + ' ' + firm_heading.firm_place_line + QString(26, ' '),
            "PAN : " + firm_heading.firm_pan + QString(39, ' '),
            title};
}

QString export_to_excel(const FirmHeading& firm_heading, const ExportCells& cells, int row_count, int col_count,
                        const QString& as_on_text, const QString& group_text)
{
    row_count = std::clamp(row_count, 0, kMaxRows);
    col_count = std::clamp(col_count, 0, cells.cols);
    const QString path = new_export_file("Trial Balance");
    excel::WorkbookWriter book(path);
    const int sheet = book.add_sheet();
    const QStringList heading = export_heading(firm_heading, as_on_text, group_text);
    for (int r = 0; r < heading.size(); ++r) book.write_text(sheet, r, 1, heading[r]);
    write_cells(book, sheet, cells, row_count, col_count, kFirstTableRow);

    // With no rows the last row would be 6 + 0 - 1 = 5, above the first one, so an empty table
    // gets no formats.
    if (col_count > 0 && row_count > 0) {
        const int last_row = kFirstTableRow + row_count - 1;
        book.add_table_style(sheet, kFirstTableRow, 0, last_row, col_count - 1, 1);
        excel::CellFormat lined;
        lined.border = true;
        book.format_range(sheet, kFirstTableRow, 0, last_row, col_count - 1, lined);
        excel::CellFormat left, right;
        left.align = excel::CellFormat::Align::left;
        right.align = excel::CellFormat::Align::right;
        book.format_range(sheet, 0, 1, last_row, 1, left);
        // With two columns the range would run from column 2 back to column 1.
        if (col_count > 2) book.format_range(sheet, 0, 2, last_row, col_count - 1, right);
    }
    excel::CellFormat firm;
    firm.bold = true;
    firm.size = 14;
    book.format_range(sheet, 0, 1, 0, 1, firm);
    book.close();
    show_export(path);
    return path;
}

}
