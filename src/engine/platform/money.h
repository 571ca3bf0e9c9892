#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <compare>
#include <optional>
#include <vector>

class Weight;

// An amount of rupees held as a signed count of ten-thousandths, like the old
// currency type: sums and differences are exact; multiplication and division take
// an explicit rounding. Money never travels through a double inside a computation.
class Money {
public:
    static constexpr qint64 kScale = 10000;
    enum class Rounding { HalfAwayFromZero, HalfEven, Truncate };

    constexpr Money() = default;
    constexpr Money(int rupees) : v_(qint64(rupees) * kScale) {}
    constexpr Money(qint64 rupees) : v_(rupees * kScale) {}

    static constexpr Money from_units(qint64 ten_thousandths) { Money m; m.v_ = ten_thousandths; return m; }
    // Nearest ten-thousandth of a double (edge conversion only).
    static Money from_double(double rupees);
    // Parses "1234.5", "-12.3456", "1,23,456.78", " - 12.00" (the shown form of a
    // negative); returns nullopt for anything that is not a number.
    static std::optional<Money> parse(const QString& text);
    // parse() or zero; the forms' Val() of a money box.
    static Money from_text(const QString& text);
    // A database value: integer ten-thousandths (or a numeric text of them); NULL -> 0.
    static Money from_db(const QVariant& v);

    constexpr qint64 units() const { return v_; }
    qint64 to_db() const { return v_; }
    double to_double() const { return double(v_) / kScale; }
    bool is_zero() const { return v_ == 0; }

    // Rounded to `decimals` places (0..4).
    Money round(int decimals, Rounding r = Rounding::HalfAwayFromZero) const;
    Money round2() const { return round(2); }

    // Plain text with `decimals` places, '.' separator, '-' sign, no grouping.
    QString to_string(int decimals = 2) const;

    Money operator-() const { return from_units(-v_); }
    Money& operator+=(Money o) { v_ += o.v_; return *this; }
    Money& operator-=(Money o) { v_ -= o.v_; return *this; }
    friend Money operator+(Money a, Money b) { return from_units(a.v_ + b.v_); }
    friend Money operator-(Money a, Money b) { return from_units(a.v_ - b.v_); }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

    // Scaling by a quantity, rate or percent. The factor is taken as an exact decimal: a
    // double goes through its shortest decimal text, at most 15 significant digits
    // (147.7 is 147.7, not 147.69999...). The product is computed exactly and rounded
    // once, to `decimals` places (0..4) by `rule`: name the figure's own places and rule
    // here, never a finer rounding to round again. 1189698.31 x 14.5 % is 172506.25495:
    // to paise half to even that is 172506.25, but 172506.2550 (its ten-thousandths)
    // rounded to paise gives 172506.26. A result beyond the range of Money throws
    // std::overflow_error; a factor that is not a finite number throws
    // std::invalid_argument.
    Money times(double factor, int decimals, Rounding rule) const;
    // amount * pct / 100
    Money percent(double pct, int decimals, Rounding rule) const;
    // Division by 0 gives 0.
    Money divided_by(double divisor, int decimals, Rounding rule) const;
    // The places and the rule are always asked for: a form without them would round to
    // ten-thousandths, which invites a second rounding.
    Money times(double) const = delete;
    Money times(double, int) const = delete;
    Money percent(double) const = delete;
    Money percent(double, int) const = delete;
    Money divided_by(double) const = delete;
    Money divided_by(double, int) const = delete;
    // An amount per kilogram times a weight, an amount divided by a weight (per kilogram):
    // exact, rounded once. Division by a zero weight gives 0.
    // (Defined with Weight.)
    Money times(Weight kg, int decimals, Rounding rule) const;
    Money divided_by(Weight kg, int decimals, Rounding rule) const;
    // The same for a factor of four places held as its ten-thousandths, as amounts and
    // weights are held: exact, rounded once; division by 0 gives 0.
    Money times_units(qint64 factor_units, int decimals, Rounding rule) const;
    Money divided_by_units(qint64 divisor_units, int decimals, Rounding rule) const;
    Money times_int(qint64 n) const { return from_units(v_ * n); }
    Money abs() const { return from_units(v_ < 0 ? -v_ : v_); }

private:
    qint64 v_ = 0;
};

// `total` shared over parts in proportion to `by`: each share rounded once to `decimals`
// places (0..4), half to even, and the last part taking what is left, so that the shares add
// up to the total exactly. Parts that add up to 0 leave the whole total to the last; no part,
// no share.
std::vector<Money> apportion(Money total, const std::vector<Money>& by, int decimals);

Q_DECLARE_METATYPE(Money)
