#pragma once
#include "engine/books/account_statement/mdl_monthly_summary.h"

class Grid;
class QWidget;

// An account's month-by-month view in its grid.

// Lays the rows out in the grid inside `frame` (hidden while it fills): widths 5000, 3000
// and 3000 twips, the opening balance in red and the closing balance in blue, April's
// credit cell current and the grid focused.
void fill_monthly_summary(qint64 hd_id, Grid* grid, QWidget* frame);
