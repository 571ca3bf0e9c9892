/*
 * Carries out the actions shared by grids that list journal entries: changing an amount, moving a
 * date, deleting, and filling the account panel. A double click or Enter leads to
 * entry_grid_double_click, where the column picks the action and the entry's number is read from
 * the row. Database errors are shown here and not passed on, so callers learn the outcome from the
 * return values. list_day_on_grid fills such a grid for one day.
 */
#include "screens/books/vouchers/journal_grid_actions.h"
#include "engine/platform/guard.h"
#include "screens/books/books_forms.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_new_cur_value.h"
#include "screens/common/frm_new_dt.h"
#include "screens/common/frm_yes_no.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_messages.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include "screens/books/vouchers/cash_book_grid.h"

// Column 5 carries the entry's number. The actions find their entry by it and not by its place in
// the grid, so a layout used with them must keep it there.
qint64 grid_sr_no(Grid* grid, int row) { return read_leading_whole_number(grid->text_matrix(row, 5)); }

// The name and place boxes are cleared first and filled only after both reads succeed, so a
// failure leaves no earlier account in them and returns nullopt. The old and the editable boxes
// start out equal.
std::optional<qint64> fill_account_panel(Grid* grid, int row, const AccountPanelBoxes& boxes)
{
    for (QLineEdit* b : {boxes.name, boxes.old_name, boxes.old_place, boxes.place}) b->clear();
    const qint64 sr_no = grid_sr_no(grid, row);
    EntryAccount account;
    QString particulars;
    try {
        const Books books = session_books();
        account = load_entry_account(books, sr_no);
        particulars = load_entry_particulars(books, sr_no);
    } catch (const db::Error& e) {
        show_error(e);
        return std::nullopt;
    }
    boxes.old_name->setText(account.entry_account_name);
    boxes.name->setText(account.entry_account_name);
    boxes.old_place->setText(account.entry_account_place);
    boxes.place->setText(account.entry_account_place);
    boxes.particulars->setText(particulars);
    return account.entry_account_id;
}

void mark_cell_under_revision(Grid* grid, int row, int col)
{
    grid->set_range_fore_color(row, col, row, col, QColor(128, 128, 0));
}

void show_editing_selection(Grid* grid)
{
    grid->table()->setStyleSheet("QTableView { selection-background-color: rgb(128, 0, 128); }");
}

// Column 3 is the credit side, any other the debit side. False means nothing was attempted: the
// cell is empty, or the entry is refused as a multiple one before an amount is asked for. Once
// past that the result is true, even if an error was shown.
bool revise_grid_amount(Grid* grid, int row, int col)
{
    const QString cell = grid->text_matrix(row, col);
    if (cell.isEmpty()) return false;
    const posting::Side side = col == 3 ? posting::Side::credit : posting::Side::debit;
    const qint64 sr_no = grid_sr_no(grid, row);
    try {
        if (journal::check_amount_revision(session_books(), sr_no, side) == journal::AmountResult::refused_multiple) {
            ui::msg_box(journal::kMultipleDebitEntry, ui::vbInformation, "Sorry");
            return false;
        }
        mark_cell_under_revision(grid, row, col);
        const QRect rect = grid->cell_rect(row, col);
        const Money amount = ask_new_amount(read_leading_number(cell), grid->mapToGlobal(rect.bottomLeft()));
        journal::revise_amount(session_books(), sr_no, side, amount);
    } catch (const posting::PostingError& e) {
        ui::msg_box(e.text());
    } catch (const db::Error& e) {
        show_error(e);
    }
    return true;
}

// Column 1 must read as dd-MM-yyyy, or the current date is invalid. The shared new_date_value is
// set before the question, so after a No it holds the entry's own date. The result is true on a No
// and after a database error too.
bool move_grid_entry_date(Grid* grid, int row, const QString& question)
{
    mark_cell_under_revision(grid, row, 1);
    const QDate current = QDate::fromString(grid->text_matrix(row, 1), "dd-MM-yyyy");
    app_state().new_date_value = current;
    if (!ask_yes_no(question)) return true;
    const QDate to = ask_new_date(current);
    try {
        journal::move_entry_date(session_books(), grid_sr_no(grid, row), to);
    } catch (const db::Error& e) {
        show_error(e);
    }
    return true;
}

bool entry_grid_double_click(Grid* grid, const EntryGridActions& actions)
{
    show_editing_selection(grid);
    const int r = grid->row();
    // Row 0 is the headings, and a grid without a current row gives no entry to act on.
    if (r < 1 || r >= grid->rows()) return false;
    switch (grid->col()) {
    case 3:
    case 4: return revise_grid_amount(grid, r, grid->col());
    case 0:
            // The result is true whether the deletion was confirmed, declined or failed.
            if (ask_yes_no(actions.delete_question)) {
            try {
                actions.delete_entry(session_books(), grid_sr_no(grid, r));
            } catch (const db::Error& e) {
                show_error(e);
            }
        }
        return true;
    case 1: return move_grid_entry_date(grid, r, actions.move_question);
    // Opening the panel changes no entry yet, so this gives false.
    case 2: actions.open_account_panel(r); return false;
    }
    return false;
}

// Gives Enter the same effect as a double click. The key is accepted before act runs, so it is
// already marked as handled whatever act opens.
void on_entry_grid_activated(Grid* grid, QObject* context, std::function<void()> act)
{
    forms::connect(grid, &Grid::double_clicked, context, act);
    forms::connect(grid, &Grid::key_pressed, context, [act](QKeyEvent* e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            act();
        }
    });
}

DayListing list_day_on_grid(Grid* grid, QLineEdit* date_box, EntrySet set, EntryGrid layout)
{
    // Emptied and hidden before any check, so a bad date, a failed read or a day without entries
    // never leaves another day's rows on screen.
    grid->clear();
    grid->hide();
    check_masked_date(date_box);
    const QDate date = date_in_box(date_box);
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbCritical, "Error");
        return DayListing::bad_date;
    }
    // The day's rows counted (the hand vouchers, from the day totals) or by number; those on
    // screen are read as the grid comes to them.
    std::vector<qint64> numbers;
    qint64 rows = 0;
    try {
        // Hand vouchers need only a count, and numbers stays empty; the other sets fetch the entry
        // numbers and take the count from them. Both paths set rows, which decides whether there
        // is anything to list.
        if (set == EntrySet::hand_vouchers) {
            rows = hand_entry_count_of_day(session_books(), date);
        } else {
            numbers = entry_numbers_of_day(session_books(), date, set);
            rows = qint64(numbers.size());
        }
    } catch (const db::Error& e) {
        show_error(e);
        return DayListing::failed;
    }
    if (rows == 0) {
        ui::msg_box("No Transaction On the Date You Entered", ui::vbOKOnly, "Sorry");
        return DayListing::no_entries;
    }
    if (set == EntrySet::hand_vouchers) paint_hand_entries_of_day(grid, layout, date, int(rows));
    else paint_day_entries(grid, layout, date, set, std::move(numbers));
    grid->show();
    return DayListing::listed;
}
