#pragma once
#include <QString>
#include <vector>

// After the operator overwrites a sales-side cell of a trading statement grid (the
// weight in column 5, the amount in column 6), the sales-side totals, the gross profit,
// the income total and the net profit are worked out again from what the grid shows.
// Every row counts, the first included. Weights are read and written back as the
// statement shows them ("12-25.5": quintals, a hyphen, kilograms; a plain number typed
// is kilograms); amounts as "00.00". A cell whose text does not begin with a number
// counts 0 and keeps its text. The purchase side and the expenses are not worked out.
namespace trading {

struct SalesCells {
    QString weight;  // column 5
    QString amount;  // column 6
};

struct SalesWorkOut {
    QString txt_s, txt_swt, txt_grsf, txt_income, txt_net;
};

// Rewrites the cells' texts in their formats and the first income amount (the gross
// profit line, when there is one) with the new gross profit. `income_amounts` are the
// income grid's amounts below its heading, top to bottom.
SalesWorkOut work_out_sales_side(std::vector<SalesCells>& cells, const QString& txt_p, const QString& txt_expences,
                                 std::vector<QString>& income_amounts);

}
