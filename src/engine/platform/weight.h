#pragma once
#include "engine/platform/money.h"
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

// A weight in kilograms held as a signed count of ten-thousandths of a kilogram, the
// finest places a weight is kept to (bags are weighed to the tenth, the quintal split
// keeps four places). Sums, differences and comparisons are exact: what is left when the
// bags bought for a party are taken from their lot is zero when it is zero. Weights come
// in from columns and boxes as doubles or texts and leave for a box or a column as a
// double or a text; a double converts through its shortest decimal text (at most 15
// significant digits), so a column's 147.7, or a sum of REAL columns read back as
// 379.20000000000005, is 147.7 and 379.2.
class Weight {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Weight() = default;
    static constexpr Weight from_units(qint64 ten_thousandths) { Weight w; w.v_ = ten_thousandths; return w; }
    static constexpr Weight kg(qint64 whole_kg) { return from_units(whole_kg * kScale); }
    static constexpr Weight quintals(qint64 whole_quintals) { return kg(whole_quintals * 100); }
    // The nearest ten-thousandth of a kilogram of a double's shortest decimal text; 0 for
    // a value that is not a finite number.
    static Weight from_double(double kg);
    // A column's value (a REAL, an integer, a numeric text); NULL -> 0.
    static Weight from_db(const QVariant& v);
    // "147.7", "-50", " 1,234.5"; nullopt for a text that is not a number.
    static std::optional<Weight> parse(const QString& text);
    static Weight from_text(const QString& text) { return parse(text).value_or(Weight()); }

    constexpr qint64 units() const { return v_; }
    double to_double() const { return double(v_) / kScale; }
    // For a bound parameter: the weight columns are REAL.
    QVariant to_db() const { return to_double(); }
    bool is_zero() const { return v_ == 0; }

    // Rounded to `decimals` places (0..4).
    Weight round(int decimals, Money::Rounding r = Money::Rounding::HalfAwayFromZero) const;
    // `pct` percent of the weight, rounded once to `decimals` places.
    Weight percent(Money pct, int decimals, Money::Rounding r) const;
    // Plain text with `decimals` places, '.' separator, '-' sign, no grouping.
    QString to_string(int decimals = 1) const;

    Weight operator-() const { return from_units(-v_); }
    Weight& operator+=(Weight o) { v_ += o.v_; return *this; }
    Weight& operator-=(Weight o) { v_ -= o.v_; return *this; }
    friend Weight operator+(Weight a, Weight b) { return from_units(a.v_ + b.v_); }
    friend Weight operator-(Weight a, Weight b) { return from_units(a.v_ - b.v_); }
    friend constexpr bool operator==(Weight a, Weight b) = default;
    friend constexpr auto operator<=>(Weight a, Weight b) = default;
    Weight times_int(qint64 n) const { return from_units(v_ * n); }
    Weight abs() const { return from_units(v_ < 0 ? -v_ : v_); }

private:
    qint64 v_ = 0;
};

Q_DECLARE_METATYPE(Weight)
