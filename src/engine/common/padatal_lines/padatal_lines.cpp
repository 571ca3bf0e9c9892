/*
 * Totals a lot's bags by its lot code alone, over the lines of every padatal.
 */
#include "engine/common/padatal_lines/padatal_lines.h"

namespace padatal_lines {

double bags_of_lot(db::Connection& c, qint64 lot_code)
{
    return c.scalar("SELECT COALESCE(SUM(bgs), 0) FROM pdtl_master WHERE lot_code = ?", {lot_code}).toDouble();
}

} // namespace padatal_lines
