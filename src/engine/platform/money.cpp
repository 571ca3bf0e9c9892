/*
 * Rupee amounts are read, rounded, scaled, shared and printed here as whole ten-thousandths, with
 * 128-bit integers for products. The scaling methods and the conversions from a double express
 * their operands as decimal digits and an exponent, then meet in scaled, which multiplies, divides
 * and rounds once through div_round. Rounding to places and sharing a total call div_round
 * directly. Text is parsed digit by digit, without passing through a double.
 */
#include "engine/platform/money.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace {
using Wide = __int128;

qint64 pow10(int n) { qint64 p = 1; while (n-- > 0) p *= 10; return p; }

// 10^38 is the largest power of ten that fits 128 signed bits, hence the limit of 38 on shifts in
// scaled.
Wide wide_pow10(int n) { Wide p = 1; while (n-- > 0) p *= 10; return p; }

constexpr Wide wide_max = ~(Wide(1) << 127);

// Divides with the given rounding of the remainder.
template <typename Int>
Int div_round(Int num, Int den, Money::Rounding r)
{
    Int q = num / den, rem = num % den;
    if (rem == 0 || r == Money::Rounding::Truncate) return q;
    const Int twice = 2 * (rem < 0 ? -rem : rem);
    // The direction comes from the operands because the quotient may be 0 and carry no sign: -7 /
    // 10 gives 0 with remainder -7, and must become -1.
    const Int step = (num < 0) != (den < 0) ? -1 : 1;
    const Int abs_den = den < 0 ? -den : den;
    if (twice > abs_den) return q + step;
    if (twice < abs_den) return q;
    // A tie goes to the even neighbour: 25 / 10 gives 2, 35 / 10 gives 4. Half away from zero
    // gives 3 and 4.
    if (r == Money::Rounding::HalfEven) return (q % 2 == 0) ? q : q + step;
    return q + step;
}

// An exact decimal: digits * 10^exponent.
struct Decimal {
    qint64 digits = 0;
    int exponent = 0;
};

// A double as the decimal its shortest text shows, kept to 15 significant digits: the
// binary noise of a decimal fraction (147.7 is 147.69999999999998863...) goes away.
Decimal decimal_of(double d)
{
    if (!std::isfinite(d)) throw std::invalid_argument("A quantity or rate is not a number");
    // Zero leaves early, since the loop that strips trailing zeros below would never end on it.
    if (d == 0) return {};
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 14);
    const std::string_view text(buf, size_t(res.ptr - buf));   // "-d.dddddddddddddde+XX"
    const size_t e_at = text.find('e');
    qint64 digits = 0;
    for (size_t i = 0; i < e_at; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits = digits * 10 + (text[i] - '0');
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
    // read.
    std::from_chars(text.data() + e_at + 1 + (text[e_at + 1] == '+'), text.data() + text.size(), exponent);
    // The 14 digits after the point were read as part of the integer. 147.7 arrives as
    // 147700000000000 with exponent 2 - 14 = -12, and stripping eleven zeros leaves 1477 and -1.
    exponent -= 14;
    while (digits % 10 == 0) { digits /= 10; ++exponent; }
    return {text[0] == '-' ? -digits : digits, exponent};
}

// units * mul / div, rounded once to steps of 10^(4 - decimals) units.
Money scaled(qint64 units, Decimal mul, Decimal div, int decimals, Money::Rounding r)
{
    decimals = std::clamp(decimals, 0, 4);
    // A zero operand settles the result before the range checks, so zero times a huge factor is
    // zero and does not throw.
    if (div.digits == 0 || units == 0 || mul.digits == 0) return Money();
    Wide num = Wide(units) * mul.digits;   // below 2^63 * 10^15: no overflow
    Wide den = div.digits;
    if (den < 0) { den = -den; num = -num; }
    // Gathers all powers of ten into one, counted in steps of the last kept place. For 10.00 at
    // 2.5 % to 2 places: 100000 x 25 = 2500000, shift -1 - 2 - 2 = -5, so 25 steps of 100 units,
    // which is 0.25.
    const int shift = mul.exponent - div.exponent - (4 - decimals);
    const auto overflow = [] { throw std::overflow_error("The amount is too large"); };
    if (shift > 0) {
        if (shift > 38) overflow();
        const Wide p = wide_pow10(shift);
        // Tested by division, because the product itself could already overflow.
        if ((num < 0 ? -num : num) > wide_max / p) overflow();
        num *= p;
    } else if (shift < 0) {
        // A divisor far beyond the numerator leaves nothing to round up.
        if (-shift > 38) return Money();
        const Wide p = wide_pow10(-shift);
        if (den > wide_max / p) return Money();
        den *= p;
    }
    const Wide steps = div_round(num, den, r);
    const Wide result = steps * wide_pow10(4 - decimals);
    if (result > std::numeric_limits<qint64>::max() || result < std::numeric_limits<qint64>::min()) overflow();
    return Money::from_units(qint64(result));
}

const Decimal one{1, 0};
const Decimal hundred{1, 2};
}

Money Money::from_double(double rupees)
{
    // A non-finite value becomes zero here, whereas the scaling methods let decimal_of throw.
    if (!std::isfinite(rupees)) return Money();
    return scaled(kScale, decimal_of(rupees), one, 4, Rounding::HalfAwayFromZero);
}

std::optional<Money> Money::parse(const QString& text)
{
    QString s = text.trimmed();
    bool neg = false;
    if (s.startsWith('-')) { neg = true; s = s.mid(1).trimmed(); }
    else if (s.startsWith('+')) { s = s.mid(1).trimmed(); }
    s.remove(',');
    if (s.isEmpty()) return std::nullopt;
    const int dot = s.indexOf('.');
    QString ip = dot < 0 ? s : s.left(dot);
    QString fp = dot < 0 ? QString() : s.mid(dot + 1);
    if (ip.isEmpty() && fp.isEmpty()) return std::nullopt;
    // isDigit also accepts digits of other scripts, so the code point is limited to ASCII as well.
    for (QChar c : ip) if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    for (QChar c : fp) if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    // Fourteen digits keep the amount below 10^18 units, well inside 64 bits.
    if (ip.size() > 14) return std::nullopt;
    qint64 whole = ip.isEmpty() ? 0 : ip.toLongLong();
    // Beyond four places the digits round the last kept one, half away from zero.
    qint64 frac = 0;
    for (int i = 0; i < 4; ++i) frac = frac * 10 + (i < fp.size() ? fp[i].digitValue() : 0);
    qint64 units = whole * kScale + frac;
    if (fp.size() > 4 && fp[4].digitValue() >= 5) units += 1;
    // The sign is applied after rounding, so -1.23456 becomes -1.2346, away from zero like its
    // positive twin.
    return from_units(neg ? -units : units);
}

Money Money::from_text(const QString& text) { return parse(text).value_or(Money()); }

Money Money::from_db(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return Money();
    switch (v.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::Short:
        return from_units(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        // The double already counts ten-thousandths, so it is scaled from 1 and not from kScale as
        // in from_double.
        return scaled(1, decimal_of(v.toDouble()), one, 4, Rounding::HalfAwayFromZero);
    default: {
        // Numeric texts come back from sums on some drivers: "123400" or "123400.000".
        const QString s = v.toString().trimmed();
        bool ok = false;
        qint64 n = s.toLongLong(&ok);
        if (ok) return from_units(n);
        auto m = parse(s);
        // parse took the text for rupees and multiplied by kScale; dividing again gives the stored
        // count, 123400 for "123400.000". Unreadable text gives zero.
        return m ? from_units(m->units() / kScale) : Money();
    }
    }
}

Money Money::round(int decimals, Rounding r) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const qint64 step = pow10(4 - decimals);
    return from_units(div_round<qint64>(v_, step, r) * step);
}

QString Money::to_string(int decimals) const
{
    // Rounding comes before the sign is chosen, so -0.004 to 2 places prints as "0.00" without a
    // minus.
    const Money m = round(decimals);
    qint64 u = m.v_ < 0 ? -m.v_ : m.v_;
    QString s = QString::number(u / kScale);
    if (decimals > 0) {
        QString f = QString::number(u % kScale).rightJustified(4, '0').left(decimals);
        s += '.' + f;
    }
    return (m.v_ < 0 ? "-" : "") + s;
}

Money Money::times(double factor, int decimals, Rounding r) const
{
    return scaled(v_, decimal_of(factor), one, decimals, r);
}

Money Money::divided_by(double divisor, int decimals, Rounding r) const
{
    if (divisor == 0) return Money();
    return scaled(v_, one, decimal_of(divisor), decimals, r);
}

Money Money::percent(double pct, int decimals, Rounding r) const
{
    return scaled(v_, decimal_of(pct), hundred, decimals, r);
}

Money Money::times_units(qint64 factor_units, int decimals, Rounding r) const
{
    // A factor of 2.5 arrives as 25000 and becomes 25000 x 10^-4, exact with no double involved.
    return scaled(v_, Decimal{factor_units, -4}, one, decimals, r);
}

Money Money::divided_by_units(qint64 divisor_units, int decimals, Rounding r) const
{
    if (divisor_units == 0) return Money();
    return scaled(v_, one, Decimal{divisor_units, -4}, decimals, r);
}

// 100.00 over three equal parts to 2 places gives 33.33, 33.33 and 33.34: the last share is the
// total less those given, so it absorbs the rounding differences.
std::vector<Money> apportion(Money total, const std::vector<Money>& by, int decimals)
{
    std::vector<Money> shares(by.size());
    if (by.empty()) return shares;
    Wide whole = 0;
    for (Money m : by) whole += m.units();
    Money given;
    if (whole != 0) {
        const qint64 step = pow10(4 - std::clamp(decimals, 0, 4));
        for (size_t i = 0; i + 1 < by.size(); ++i) {
            // total x part / whole in steps of the places asked for: below 2^63 x 2^63.
            const Wide steps = div_round(Wide(total.units()) * by[i].units(), whole * step, Money::Rounding::HalfEven);
            shares[i] = Money::from_units(qint64(steps * step));
            given += shares[i];
        }
    }
    shares.back() = total - given;
    return shares;
}
