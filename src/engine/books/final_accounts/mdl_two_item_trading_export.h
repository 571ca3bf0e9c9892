#pragma once
#include "engine/books/final_accounts/mdl_export_heading.h"
#include "engine/common/books.h"
#include "engine/common/mdl_excel_export.h"
#include <QString>

namespace excel { class WorkbookWriter; }

namespace two_item_trading {

// The sheet of the exported statement: the firm's heading block in E1 to E5 (E1 bold, 14
// points, red; E5 "Trading Details For the Year 2017-18" bold), the column headings in
// A6:G6 (bold), and the table's rows 0 to TheRows - 1, columns 0 to TheCols - 1 from A7 on, each
// text followed by one blank. The table from A6 is styled with GridStyle and bordered;
// the weight and amount columns are kept as text and the columns up to F right-aligned.
void write_trading_sheet(const Books& b, const FirmHeading& firm_heading, excel::WorkbookWriter& book, int sheet,
                         const ExportCells& TheFlexgrid, int TheRows, int TheCols, int GridStyle);

// Writes that sheet (named WorkSheetName when it is given and valid) into a new workbook
// in the exports folder and opens it; returns its path. A workbook that cannot be written
// throws excel::Error.
QString export_trading_workbook(const Books& b, const FirmHeading& firm_heading, const ExportCells& TheFlexgrid,
                                int TheRows, int TheCols, int GridStyle, const QString& WorkSheetName);

}
