#pragma once
#include "engine/common/mdl_head_ledger.h"

class Grid;
class QLabel;
class QLineEdit;

// An account's ledger drawn into a grid and its boxes, its closing balance into a label.

// Puts closing_balance_caption into the label.
void show_closing_balance(qint64 hd_id, const QDate& date, QLabel* label);

// Draws the ledger of the account for the period into the grid (heading "Date",
// hidden particulars, "Credit", "Debit"; "Opening Balance" row; one row per journal
// row) and the totals and closing balance into the three boxes, which stand under
// the credit and debit columns (the boxes sit on a container without a layout).
// Returns the ledger drawn, with its opening and closing balances.
HeadLedger fill_head_ledger_grid(QLineEdit* credit_total_box, QLineEdit* debit_total_box, qint64 fid,
                                 const QDate& from, const QDate& to, qint64 hd_id, QLineEdit* closing_balance_box,
                                 Grid* grid);
