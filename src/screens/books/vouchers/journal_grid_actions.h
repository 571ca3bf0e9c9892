#pragma once

#include "engine/common/books.h"
#include <optional>
#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "screens/books/vouchers/cash_book_grid.h"
#include <QString>
#include <functional>

class Grid;
class QLineEdit;
class QObject;
namespace db { class Connection; }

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

// The boxes of a journal editor's account panel: the account's name to change, the old name
// and place shown beside it, the place box the name's lookup reads, the particulars.
struct AccountPanelBoxes {
    QLineEdit* name;
    QLineEdit* old_name;
    QLineEdit* old_place;
    QLineEdit* place;
    QLineEdit* particulars;
};
// Fills the panel with the row's account and particulars (the sr_no in column 5 of the
// grid's row), the panel's boxes emptied first. Returns the row's account id (0 when the
// row has none of the firm's); a database failure is told, and none.
std::optional<qint64> fill_account_panel(Grid* grid, int row, const AccountPanelBoxes& boxes);

// What a double-click on a row's cell does in a journal editor: column 0 deletes the row
// (delete_entry, after delete_question was answered Yes), 1 moves it to another date
// (after move_question), 2 opens the editor's account panel, 3 and 4 revise the amount.
struct EntryGridActions {
    QString delete_question;
    std::function<qint64(const Books&, qint64 sr_no)> delete_entry;
    QString move_question;
    std::function<void(int row)> open_account_panel;
};
// Runs the double-click on the grid's current cell (a row below the heading); returns
// whether the grid should be listed again.
bool entry_grid_double_click(Grid* grid, const EntryGridActions& actions);
// A double-click on a cell, or Enter on it, runs `act`.
void on_entry_grid_activated(Grid* grid, QObject* context, std::function<void()> act);

enum class DayListing { listed, bad_date, no_entries, failed };
// Lists the entries of the date in the box (checked first) on the grid, emptied and hidden
// until it has them: an invalid date says "Enter Valid Date", a date without entries "No
// Transaction On the Date You Entered".
DayListing list_day_on_grid(Grid* grid, QLineEdit* date_box, EntrySet set, EntryGrid layout);
