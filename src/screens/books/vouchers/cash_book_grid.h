#pragma once
#include "engine/books/vouchers/mdl_edit_cash_book.h"

class Grid;
class QWidget;

// The grid layouts the editors and the account statement share for a date's journal rows.

// The editing grids' layouts. Every layout has the running number in column 0, the date
// in 1, the particulars in 2, credit and debit in 3 and 4 and sr_no (hidden) in 5; q_id
// in 6, v_bl_no of debit rows in 7 and the multiple-debit mark in 8 where it has them.
enum class EntryGrid {
    voucher,        // 8 columns: the account statement's voucher grid
    journal_editor, // 7 columns
    cash_book,      // 9 columns, "Sl No", cheque numbers in the particulars
    bill_payments,  // 9 columns, the voucher widths
};
// Writes the heading row and one row per entry; a voucher's rows in blue.
void paint_entries(Grid* grid, EntryGrid layout, const std::vector<JournalEntry>& entries);
// The same of the entries of a date numbered `sr_nos` (entry_numbers_of_day), each run of rows
// read as the grid comes to it.
void paint_day_entries(Grid* grid, EntryGrid layout, const QDate& date, EntrySet set, std::vector<qint64> sr_nos);
// The same of the date's `rows` hand vouchers (hand_entry_count_of_day), each run read by its
// place as the grid comes to it (HandEntriesOfDay).
void paint_hand_entries_of_day(Grid* grid, EntryGrid layout, const QDate& date, int rows);

// The voucher grid inside its frame: the frame is hidden, the grid cleared, and when
// rows are found they are painted and the frame shown.
void fill_voucher_grid_by_entry(QWidget* frame, Grid* grid, const QDate& date, qint64 sr_no);
void fill_voucher_grid_by_voucher(QWidget* frame, Grid* grid, const QDate& date, qint64 q_id);

