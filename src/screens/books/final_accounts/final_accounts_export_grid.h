/*
 * Declares grid-taking overloads of the trial balance and trading exports in the engine's own
 * namespaces, so a form calls the same names with a Grid* and leaves books and heading to the
 * session.
 */
#pragma once
#include "engine/books/final_accounts/mdl_trial_balance_export.h"
#include "engine/books/final_accounts/mdl_two_item_trading_export.h"

class Grid;

// The final accounts' workbooks written from the forms' grids.

namespace trial_balance {
QString export_to_excel(Grid* grid, int row_count, int col_count, const QString& as_on_text, const QString& group_text);
}

namespace two_item_trading {
void write_trading_sheet(excel::WorkbookWriter& book, int sheet, Grid* TheFlexgrid, int TheRows, int TheCols,
                         int GridStyle);
QString export_trading_workbook(Grid* TheFlexgrid, int TheRows, int TheCols, int GridStyle,
                                const QString& WorkSheetName);
}
