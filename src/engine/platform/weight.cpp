/*
 * Converts, rounds and prints weights by passing their raw unit count through Money and wrapping
 * the count that comes back, with no rescaling. A differing scale would misplace the decimal
 * point, so the build stops on one.
 */
#include "engine/platform/weight.h"

// Weights and amounts share their scale (four places): the rounding and parsing of Money
// serve weights unit for unit.
static_assert(Weight::kScale == Money::kScale);

Money Money::times(Weight kg, int decimals, Rounding r) const { return times_units(kg.units(), decimals, r); }

Money Money::divided_by(Weight kg, int decimals, Rounding r) const { return divided_by_units(kg.units(), decimals, r); }

Weight Weight::from_double(double kg) { return from_units(Money::from_double(kg).units()); }

// The column's stored type picks the path: an integer 50 becomes 500000 units without passing
// through a double, while a text that does not parse ends as 0, just like NULL.
Weight Weight::from_db(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return Weight();
    switch (v.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::Short:
        return kg(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return from_double(v.toDouble());
    default:
        return from_text(v.toString());
    }
}

std::optional<Weight> Weight::parse(const QString& text)
{
    // Failure stays distinct from a typed zero here; from_text is what folds it into 0.
    const std::optional<Money> m = Money::parse(text);
    if (!m) return std::nullopt;
    return from_units(m->units());
}

Weight Weight::round(int decimals, Money::Rounding r) const
{
    return from_units(Money::from_units(v_).round(decimals, r).units());
}

Weight Weight::percent(Money pct, int decimals, Money::Rounding r) const
{
    // Only the percentage becomes a double; the weight goes in as its integer count.
    return from_units(Money::from_units(v_).percent(pct.to_double(), decimals, r).units());
}

QString Weight::to_string(int decimals) const { return Money::from_units(v_).to_string(decimals); }
