#pragma once
#include "engine/common/mdl_excel_export.h"

class Grid;

// A form's grid exported to a workbook (engine/common/mdl_excel_export.h writes it).

// The grid's texts as the export reads them, cell by cell.
ExportCells grid_cells(const Grid* grid);

// export_cells_to_excel of the grid's cells.
QString export_grid_to_excel(Grid* grid, int row_count, int col_count, const QString& heading_text,
                             int table_format, const QString& sheet_name, ExportTable table = ExportTable::from_a4);
// write_cells of the grid's cells.
void write_grid_cells(excel::WorkbookWriter& book, int sheet, Grid* grid, int row_count, int col_count, int first_row);
