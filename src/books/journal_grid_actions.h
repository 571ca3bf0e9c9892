#pragma once

#include <QString>

class Grid;

// The double-click corrections the journal editors share, on a grid painted by
// paint_entries (sr_no in column 5). Each asks through the small dialogs, writes through
// the journal revisions and reports a refusal or a database failure itself; it returns
// whether the grid should be listed again.

// Column 3 or 4 of the row: a new credit or debit. An empty cell does nothing.
bool revise_grid_amount(Grid* grid, int row, int col);
// The row (or its voucher) to another date, after `question` was answered Yes.
bool move_grid_entry_date(Grid* grid, int row, const QString& question);
// Marks the cell under revision (dark yellow text).
void mark_cell_under_revision(Grid* grid, int row, int col);
// The magenta selection the editors show once a row was double-clicked.
void show_editing_selection(Grid* grid);
// The sr_no in column 5 of the row.
qint64 grid_sr_no(Grid* grid, int row);
