#pragma once
#include "engine/books/account_statement/mdl_ledger.h"
#include <QColor>
#include <memory>

class Grid;

// The text colour of a voucher's detail rows, in the ledger and in the day's entries.
namespace ledger {
inline const QColor kDetailBlue{0, 0, 255};
}

// Writes a ledger into the statement's grid: its columns and headings, every row in one
// bulk fill (the date cells in Verdana, detail rows' particulars in blue, alternate rows
// shaded except in the ledger by kind), then the column widths.
void write_ledger_grid(Grid* grid, const ledger::Ledger& led);
// The same for the ledger of the period, whose rows are composed as the grid comes to
// them (shown, read or printed); the grid keeps the ledger for that.
void write_ledger_grid(Grid* grid, const std::shared_ptr<const ledger::LazyLedger>& led);
// Throws the failure of the ledger's rows met since it was last told, if any: a reader of
// every row (a print, an export) calls it after reading, so it never takes rows left empty
// by a failed read for the ledger's own.
void rethrow_rows_failure(Grid* grid);
