#pragma once
#include "books/account_statement/mdl_ledger.h"

class Grid;

// Writes a ledger into the statement's grid: its columns and headings, every row in one
// bulk fill (the date cells in Verdana, detail rows' particulars in blue, alternate rows
// shaded except in the ledger by kind), then the column widths.
void write_ledger_grid(Grid* grid, const ledger::Ledger& led);
