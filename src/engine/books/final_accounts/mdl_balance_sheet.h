#pragma once
#include "engine/common/books.h"
#include <QString>
#include <array>
#include <vector>

namespace report { class ReportControl; }

// The balance sheet of the books' firm up to the last day of the financial year, as the
// texts of its two grids: the liabilities (the profit and loss block first, then the
// credit-side groups by their position, the one "Sundry Creditors" line, the accounts that
// no group places, and the total) and the assets (the debit-side groups by position,
// "Sundry Debtors", the accounts that no group places, "Cash In Hand" and the total). An
// account that no group places (none, or one with no place on the sheet) stands on the
// side its balance falls under its group's name or "Group Not Mentioned"; the year-end
// closing accounts ("Trading Account", "Profit and Loss Account") so placed stand in the
// profit and loss block. Each line holds a caption, an account name, an account amount
// and a block or line total ("00.00"); the last line of a side holds only the side's
// total. Amounts come from one grouped query over the journal.
namespace balance_sheet {

using Line = std::array<QString, 4>;

struct Sheet {
    std::vector<Line> liabilities;
    std::vector<Line> assets;
};

Sheet compute(const Books& b);

// Writes the sides (total lines left out) to the scratch tables tmp_lia and tmp_asset and
// the year's last day to for_final, then prints "balance_sheet_std" in landscape.
void print(const Books& b, const Sheet& sheet, report::ReportControl& control);

}
