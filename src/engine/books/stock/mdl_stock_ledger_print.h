#pragma once
#include "engine/platform/report/report_control.h"
#include <QDate>
#include <QStringList>
#include <vector>

struct Books;

// The print of a computed stock ledger: its day rows (the grid's texts of columns 0 to
// 23, the total row left out) go to the scratch table tmp_stk_ldgr, one row each, and
// the report "stk_ldgr" lists them across the page under its total row, which prints the
// grid's own total row (its weights in their quintal text, its values as the grid shows
// them): the print works out no figure of its own.

// Empties tmp_stk_ldgr and writes the day rows in one transaction: weights as the grid
// shows them (quintal text), values as the leading number of their cells, the opening's
// and the closing's without their sign (a closing value of -1250.00 is stored 1250.00; the
// quantity beside it keeps its minus), the movements' with theirs, and the books' firm, the
// period and the item of the computation on every row. A database error (db::Error) leaves the table as
// it was.
void fill_stock_ledger_print(const Books& b, const std::vector<QStringList>& day_rows, const QDate& from,
                             const QDate& to, qint64 item_id);

// The grid's total row as the report's values: "total_" and the printed column's name, for
// each printed column the computation totals (Purch Wt to the transfer-out value).
report::Values stock_ledger_total_values(const QStringList& total_row);

// fill_stock_ledger_print, then the report on the whole table with the total row's values,
// with this program's print job turned to landscape and back to portrait afterwards, also
// on an error. The report's own failures are shown by print_report; a failure to fill the
// table reaches the caller.
void print_stock_ledger(const Books& b, const std::vector<QStringList>& day_rows, const QStringList& total_row,
                        const QDate& from, const QDate& to, qint64 item_id, report::ReportControl& control);
