/*
 * Adds up the challan grid's text cells as Money and formats the sums, leaving rounding to the
 * text functions so that line-by-line rounding cannot build up.
 */
#include "engine/sales/mdl_challan_lines.h"
#include "engine/common/mdl_format.h"

namespace challan {

Totals totals(const std::vector<Line>& lines)
{
    Totals t;
    for (const Line& l : lines) {
        t.bags += read_leading_number(l.bags);
        t.quantity += read_leading_number(l.quantity);
        t.value += read_leading_number(l.value);
    }
    return t;
}

QString bags_text(const Totals& t) { return plain_number_text(t.bags); }
QString quantity_text(const Totals& t) { return format_00_0(t.quantity.to_double()); }
QString value_text(const Totals& t) { return format_00_00(t.value); }
}
