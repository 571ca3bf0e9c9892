#pragma once
#include "engine/common/journal/mdl_charge_totals.h"

class Grid;

// A buyer's commission bills in a grid.

// Appends commission_bill_rows to the grid (which has at least 18 columns); earlier
// rows stay, so several buyers accumulate.
void fill_commission_bills_grid(qint64 buyer_id, const QDate& date, Grid& grid);
