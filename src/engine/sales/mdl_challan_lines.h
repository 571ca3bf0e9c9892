#pragma once
#include "engine/platform/money.h"
#include <QString>
#include <vector>

// The goods lines of the delivery challan and of the VAT-era debit note, as their grid
// (screens/sales/challan_grid.h) holds them, and their totals.
namespace challan {

enum Col { c_sno = 0, c_inv_no, c_des, c_bags, c_qty, c_value };
inline constexpr int kCols = 6;

// One goods line as its cells hold it (texts as typed).
struct Line {
    QString inv_no, des, bags, quantity, value;
};

// The totals of the lines, each cell read as its leading number, summed exactly.
struct Totals {
    Money bags, quantity, value;
};
Totals totals(const std::vector<Line>& lines);
// As the boxes under the grid show them: bags as a plain number, quantity "00.0",
// value "00.00", each rounded once from the exact sum.
QString bags_text(const Totals& t);
QString quantity_text(const Totals& t);
QString value_text(const Totals& t);

}
