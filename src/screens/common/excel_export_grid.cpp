/*
 * Hands a grid to the workbook export as cells read through a callback, the other arguments passed
 * on unchanged.
 */
#include "screens/common/excel_export_grid.h"
#include "screens/platform/forms/grid.h"

ExportCells grid_cells(const Grid* grid)
{
    // The callback holds the bare grid pointer and reads each text when called, so the grid must
    // outlive it.
    return {grid->rows(), grid->cols(), [grid](int row, int col) { return grid->text_matrix(row, col); }};
}

QString export_grid_to_excel(Grid* grid, int row_count, int col_count, const QString& heading_text,
                             int table_format, const QString& sheet_name, ExportTable table)
{
    return export_cells_to_excel(grid_cells(grid), row_count, col_count, heading_text, table_format, sheet_name, table);
}

void write_grid_cells(excel::WorkbookWriter& book, int sheet, Grid* grid, int row_count, int col_count, int first_row)
{
    write_cells(book, sheet, grid_cells(grid), row_count, col_count, first_row);
}
