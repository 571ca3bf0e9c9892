#pragma once
#include "engine/books/final_accounts/mdl_export_heading.h"
#include "engine/common/mdl_excel_export.h"
#include <QStringList>

namespace trial_balance {

// The heading block of the exported trial balance, cells B1 to B5: the firm's name,
// title, address with place, PAN, and "Trial Balance As on <date>" with the chosen group
// in brackets when one is chosen.
QStringList export_heading(const FirmHeading& firm_heading, const QString& as_on_text, const QString& group_text);

// The trial balance as the operator sees it (its grid's cells), under the heading block: rows 0 to
// row_count - 1 and columns 0 to col_count - 1 from A7 on, each text followed by one
// blank; the table is bordered and styled, its columns fitted, column B left-aligned and
// the columns after it right-aligned, B1 bold in 14 points. The workbook goes to the
// exports folder and is opened; returns its path (excel::Error when it cannot be written).
QString export_to_excel(const FirmHeading& firm_heading, const ExportCells& cells, int row_count, int col_count,
                        const QString& as_on_text, const QString& group_text);

}
