#include "platform/money.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {
qint64 pow10(int n) { qint64 p = 1; while (n-- > 0) p *= 10; return p; }

// Divides with the given rounding of the remainder.
qint64 div_round(qint64 num, qint64 den, Money::Rounding r)
{
    qint64 q = num / den, rem = num % den;
    if (rem == 0 || r == Money::Rounding::Truncate) return q;
    const qint64 twice = 2 * (rem < 0 ? -rem : rem);
    const qint64 step = (num < 0) != (den < 0) ? -1 : 1;
    if (twice > (den < 0 ? -den : den)) return q + step;
    if (twice < (den < 0 ? -den : den)) return q;
    if (r == Money::Rounding::HalfEven) return (q % 2 == 0) ? q : q + step;
    return q + step;
}

// Rounds a double count of ten-thousandths, half away from zero, tolerating the
// binary noise of decimal fractions (2.675 * 10000 = 26749.999...).
qint64 round_units(double units)
{
    const double a = std::fabs(units);
    double r = std::floor(a + 0.5 + 1e-7);
    return units < 0 ? -qint64(r) : qint64(r);
}
}

Money Money::from_double(double rupees) { return from_units(round_units(rupees * kScale)); }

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
    for (QChar c : ip) if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    for (QChar c : fp) if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    if (ip.size() > 14) return std::nullopt;
    qint64 whole = ip.isEmpty() ? 0 : ip.toLongLong();
    // Beyond four places the digits round the last kept one, half away from zero.
    qint64 frac = 0;
    for (int i = 0; i < 4; ++i) frac = frac * 10 + (i < fp.size() ? fp[i].digitValue() : 0);
    qint64 units = whole * kScale + frac;
    if (fp.size() > 4 && fp[4].digitValue() >= 5) units += 1;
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
        return from_units(round_units(v.toDouble()));
    default: {
        // Numeric texts come back from sums on some drivers: "123400" or "123400.000".
        const QString s = v.toString().trimmed();
        bool ok = false;
        qint64 n = s.toLongLong(&ok);
        if (ok) return from_units(n);
        auto m = parse(s);
        return m ? from_units(m->units() / kScale) : Money();
    }
    }
}

Money Money::round(int decimals, Rounding r) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const qint64 step = pow10(4 - decimals);
    return from_units(div_round(v_, step, r) * step);
}

QString Money::to_string(int decimals) const
{
    const Money m = round(decimals);
    qint64 u = m.v_ < 0 ? -m.v_ : m.v_;
    QString s = QString::number(u / kScale);
    if (decimals > 0) {
        QString f = QString::number(u % kScale).rightJustified(4, '0').left(decimals);
        s += '.' + f;
    }
    return (m.v_ < 0 ? "-" : "") + s;
}

namespace {

using Wide = __int128;

// Division of wide integers with the given rounding of the remainder.
Wide div_round_wide(Wide num, Wide den, Money::Rounding r)
{
    if (den < 0) { num = -num; den = -den; }
    Wide q = num / den, rem = num % den;
    if (rem == 0 || r == Money::Rounding::Truncate) return q;
    const Wide twice = 2 * (rem < 0 ? -rem : rem);
    const Wide step = num < 0 ? -1 : 1;
    if (twice > den) return q + step;
    if (twice < den) return q;
    if (r == Money::Rounding::HalfEven) return (q % 2 == 0) ? q : q + step;
    return q + step;
}

// A factor as the exact decimal of its shortest text (147.7 is 1477 x 10^-1, not the
// binary fraction near it): value = mantissa x 10^exponent.
struct Decimal {
    Wide mantissa = 0;
    int exponent = 0;
};

std::optional<Decimal> exact_decimal(double x)
{
    if (!std::isfinite(x)) return std::nullopt;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    if (res.ec != std::errc()) return std::nullopt;
    Decimal d;
    bool neg = false, after_point = false;
    int digits = 0;
    for (const char* p = buf; p < res.ptr; ++p) {
        const char c = *p;
        if (c == '-') neg = true;
        else if (c == '.') after_point = true;
        else if (c == 'e' || c == 'E') { d.exponent += std::atoi(p + 1); break; }
        else {
            if (++digits > 18) return std::nullopt;
            d.mantissa = d.mantissa * 10 + (c - '0');
            if (after_point) --d.exponent;
        }
    }
    if (neg) d.mantissa = -d.mantissa;
    return d;
}

Wide pow10_wide(int n) { Wide p = 1; while (n-- > 0) p *= 10; return p; }

// Beyond this many digits a product could leave the wide range.
constexpr int kSafeDigits = 36;

int digit_count(Wide v)
{
    if (v < 0) v = -v;
    int n = 0;
    while (v > 0) { v /= 10; ++n; }
    return n;
}

// units x mantissa x 10^exponent, in steps of 10^(4 - decimals) units, rounded once.
std::optional<qint64> scaled_exactly(qint64 units, const Decimal& f, int decimals, Money::Rounding r)
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const int step_exp = 4 - decimals;
    Wide num = Wide(units) * f.mantissa;
    if (num == 0) return 0;
    Wide den = 1;
    const int e = f.exponent - step_exp;
    if (e >= 0) {
        if (digit_count(num) + e > kSafeDigits) return std::nullopt;
        num *= pow10_wide(e);
    } else {
        // A divisor longer than the product rounds to 0.
        if (-e > kSafeDigits) return 0;
        den = pow10_wide(-e);
    }
    const Wide steps = div_round_wide(num, den, r);
    const Wide result = steps * pow10_wide(step_exp);
    if (result > Wide(std::numeric_limits<qint64>::max()) || result < Wide(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return qint64(result);
}

// units / (mantissa x 10^exponent), in steps of 10^(4 - decimals) units, rounded once.
std::optional<qint64> divided_exactly(qint64 units, const Decimal& f, int decimals, Money::Rounding r)
{
    if (f.mantissa == 0) return std::nullopt;
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const int step_exp = 4 - decimals;
    Wide num = units;
    Wide den = f.mantissa;
    // units / (m 10^e) / 10^step = units x 10^-(e + step) / m
    const int e = -(f.exponent + step_exp);
    if (e >= 0) {
        if (digit_count(num) + e > kSafeDigits) return std::nullopt;
        num *= pow10_wide(e);
    } else {
        if (digit_count(den) - e > kSafeDigits) return 0;
        den *= pow10_wide(-e);
    }
    const Wide steps = div_round_wide(num, den, r);
    const Wide result = steps * pow10_wide(step_exp);
    if (result > Wide(std::numeric_limits<qint64>::max()) || result < Wide(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return qint64(result);
}

}

Money Money::times(double factor) const { return times(factor, 4); }

Money Money::times(double factor, int decimals, Rounding r) const
{
    if (const auto f = exact_decimal(factor))
        if (const auto u = scaled_exactly(v_, *f, decimals, r)) return from_units(*u);
    // Beyond the exact range (a factor of 1e20): the nearest double, rounded as asked.
    return from_units(round_units(double(v_) * factor)).round(decimals, r);
}

Money Money::divided_by(double divisor, int decimals, Rounding r) const
{
    if (divisor == 0) return Money();
    if (const auto f = exact_decimal(divisor))
        if (const auto u = divided_exactly(v_, *f, decimals, r)) return from_units(*u);
    return from_units(round_units(double(v_) / divisor)).round(decimals, r);
}

Money Money::percent(double pct, int decimals, Rounding r) const
{
    if (auto f = exact_decimal(pct)) {
        f->exponent -= 2;
        if (const auto u = scaled_exactly(v_, *f, decimals, r)) return from_units(*u);
    }
    return from_units(round_units(double(v_) * pct / 100.0)).round(decimals, r);
}
