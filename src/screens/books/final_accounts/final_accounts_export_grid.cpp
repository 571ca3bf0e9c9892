/*
 * Feeds the forms' grids to the workbook exporters. Each exported function turns its grid into
 * cells, adds the session's firm heading (and its books for the trading sheets) and calls the
 * engine overload of the same name.
 */
#include "screens/books/final_accounts/final_accounts_export_grid.h"
#include "engine/app/session.h"
#include "screens/common/excel_export_grid.h"

namespace {
// The heading block of the current firm's workbooks.
FirmHeading session_heading()
{
    const Session& s = session();
    // Filled by position, so the order here must follow FirmHeading's.
    return {s.firm_name, s.firm_title, s.firm_address, s.firm_place_line, s.firm_pan};
}
}

namespace trial_balance {
QString export_to_excel(Grid* grid, int row_count, int col_count, const QString& as_on_text, const QString& group_text)
{
    // The heading as first argument selects the engine's overload, so this is no call to itself.
    return export_to_excel(session_heading(), grid_cells(grid), row_count, col_count, as_on_text, group_text);
}
}

namespace two_item_trading {
void write_trading_sheet(excel::WorkbookWriter& book, int sheet, Grid* TheFlexgrid, int TheRows, int TheCols,
                         int GridStyle)
{
    write_trading_sheet(session_books(), session_heading(), book, sheet, grid_cells(TheFlexgrid), TheRows, TheCols, GridStyle);
}

QString export_trading_workbook(Grid* TheFlexgrid, int TheRows, int TheCols, int GridStyle,
                                const QString& WorkSheetName)
{
    return export_trading_workbook(session_books(), session_heading(), grid_cells(TheFlexgrid), TheRows, TheCols, GridStyle, WorkSheetName);
}
}
