#pragma once
#include "engine/common/books.h"
#include <QString>
#include <array>
#include <vector>


// The month-by-month view of one account over the financial year (the books' firm): the
// credits and debits of each month from April to March (only rows dated within the year),
// their total, the opening balance before the year, the grand total and the closing
// balance, every amount "00.00" and a month without amounts on a side left empty.

// The seventeen rows of texts (heading row first), three cells each.
using SummaryRow = std::array<QString, 3>;
std::vector<SummaryRow> monthly_summary_rows(const Books& b, qint64 hd_id);
