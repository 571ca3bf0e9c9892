/*
 * Holds amounts as whole qint64 units, ten thousand to the rupee, so that adding and rounding them
 * stay exact. Text comes in through parse digit by digit and never passes through a double;
 * doubles, and products and quotients with them, come in through round_units. Rounding to fewer
 * places is integer work in div_round, and to_string prints from the rounded units.
 */
#include "platform/money.h"
#include <cmath>

namespace {
qint64 pow10(int n) { qint64 p = 1; while (n-- > 0) p *= 10; return p; }

// Divides with the given rounding of the remainder.
qint64 div_round(qint64 num, qint64 den, Money::Rounding r)
{
    // Division truncates toward zero and the remainder takes the sign of num, so step points away
    // from zero. For -25 / 10, q is -2 and twice equals 10, a tie: HalfEven keeps the even -2, the
    // other rounding gives -3.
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
    // Working on the absolute value makes both signs round alike. The 1e-7 lifts a half that fell
    // just short: 12.49999995 becomes 13, where a bare 0.5 would give 12.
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
    // Fourteen digits scaled by ten thousand stay below 10^18, which a qint64 holds.
    if (ip.size() > 14) return std::nullopt;
    qint64 whole = ip.isEmpty() ? 0 : ip.toLongLong();
    // Beyond four places the digits round the last kept one, half away from zero.
    qint64 frac = 0;
    // Missing places count as zero, so "1.5" gives 5000. "1.23456" gives 2345 here, and its fifth
    // digit then lifts the units to 12346.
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
        // A whole number is already a count of units. For "123400.000" parse scales it up once
        // more, so the division brings it back to 123400.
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
    // Rounding first means the cut to the wanted places drops only zeros, and the sign is taken
    // afterwards: -0.004 at two places prints "0.00".
    const Money m = round(decimals);
    qint64 u = m.v_ < 0 ? -m.v_ : m.v_;
    QString s = QString::number(u / kScale);
    if (decimals > 0) {
        QString f = QString::number(u % kScale).rightJustified(4, '0').left(decimals);
        s += '.' + f;
    }
    return (m.v_ < 0 ? "-" : "") + s;
}

Money Money::times(double factor) const { return from_units(round_units(double(v_) * factor)); }

Money Money::times(double factor, int decimals, Rounding r) const
{
    return times(factor).round(decimals, r);
}

Money Money::divided_by(double divisor, int decimals, Rounding r) const
{
    // A zero divisor answers a zero amount, since an infinite double has no qint64 value.
    if (divisor == 0) return Money();
    return from_units(round_units(double(v_) / divisor)).round(decimals, r);
}

Money Money::percent(double pct, int decimals, Rounding r) const
{
    return from_units(round_units(double(v_) * pct / 100.0)).round(decimals, r);
}
