/*
 * Checks Money's parsing, rounding, arithmetic, scaling, sharing and database reading, with
 * amounts held as whole ten-thousandths, so 1.2345 is 12345 units. The table-driven tests take
 * their rows from the `_data` slot of the same name, which Qt Test runs first. The helpers at the
 * top work out a scaled amount a second way, in 128-bit integers, and the seeded sweep near the
 * end compares Money with them for each operation, number of places and rule. The tests share no
 * state, so their order does not matter.
 */
#include "engine/platform/money.h"
#include <QTest>
#include <random>

namespace {
using Exact = __int128;

// Stays in integers so that no power is inexact, as one from floating point could be. Zero or a
// negative n gives 1, so callers must keep their exponents from going below zero.
Exact power_of_ten(int n)
{
    Exact p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// num / den (den > 0) to a whole number by the rule, worked on the magnitude: the test's
// own reckoning, apart from the one Money uses.
Exact rounded_quotient(Exact num, Exact den, Money::Rounding rule)
{
    // The sign is taken off first because C++ division cuts toward zero and gives a remainder with
    // the sign of the dividend. On the magnitude one comparison serves both signs.
    const bool negative = num < 0;
    const Exact n = negative ? -num : num;
    Exact q = n / den;
    // Doubling the remainder compares it with one half without dividing `den`, which may be odd.
    // For -25 / 10, q is 2 and twice_rest is 10, a tie: HalfAwayFromZero gives -3, HalfEven keeps
    // the even 2 and gives -2.
    const Exact twice_rest = 2 * (n % den);
    const bool up = rule == Money::Rounding::HalfAwayFromZero ? twice_rest >= den
                    : rule == Money::Rounding::HalfEven       ? twice_rest > den || (twice_rest == den && q % 2 == 1)
                                                              : false;
    if (up) ++q;
    return negative ? -q : q;
}

// The operation to check: percent divides by a further 100, and divided_by turns the factor n /
// 10^k upside down.
enum class Scaling { times, percent, divided_by };

// amount (in ten-thousandths) scaled by n / 10^k, exactly, then rounded once to `places`:
// the result in ten-thousandths. `tie` tells whether the exact value lay halfway.
qint64 exact_scaled(qint64 units, qint64 n, int k, Scaling op, int places, Money::Rounding rule, bool& tie)
{
    // value in steps of 10^-places = units / 10^4 * factor * 10^places
    Exact num = Exact(units) * power_of_ten(places);
    // Numerator and denominator are gathered whole and divided once. For 0.10 % of 134.95 to 2
    // places: units 1349500, n 10, k 2 give 1349500000 / 10^8 = 13.495, which rounds to 13, and 13
    // * 100 is 1300 units, or 0.13.
    Exact den = power_of_ten(4);
    switch (op) {
    case Scaling::times: num *= n; den *= power_of_ten(k); break;
    case Scaling::percent: num *= n; den *= power_of_ten(k + 2); break;
    // Here n goes into the denominator, so it must be above zero: rounded_quotient needs a
    // positive `den`.
    case Scaling::divided_by: num *= power_of_ten(k); den *= n; break;
    }
    // Uses the magnitude for the same reason as rounded_quotient, and does not depend on the rule,
    // so a tie is reported under Truncate too.
    tie = 2 * ((num < 0 ? -num : num) % den) == den;
    // Brings steps of 10^-places back to ten-thousandths. This holds for places from 0 to 4;
    // beyond 4 the power would stay at 1 and the result would be in the wrong scale.
    return qint64(rounded_quotient(num, den, rule) * power_of_ten(4 - places));
}
}

class TstMoney : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "1234.5" << qint64(12345000) << true;
        // Commas are skipped wherever the grouping puts them, here in lakhs rather than thousands.
        QTest::newRow("grouped") << "12,34,567.89" << qint64(12345678900) << true;
        // Blanks are accepted both before the minus and between it and the digits.
        QTest::newRow("shown negative") << " - 12.00" << qint64(-120000) << true;
        QTest::newRow("four places") << "0.0001" << qint64(1) << true;
        // 0.00005 is half of one unit and rounds up to 1, so surplus decimals are rounded, not
        // refused.
        QTest::newRow("fifth place rounds") << "0.00005" << qint64(1) << true;
        QTest::newRow("no whole part") << ".5" << qint64(5000) << true;
        QTest::newRow("empty") << "" << qint64(0) << false;
        QTest::newRow("letters") << "12a" << qint64(0) << false;
        QTest::newRow("two dots") << "1.2.3" << qint64(0) << false;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QFETCH(bool, ok);
        auto m = Money::parse(text);
        // A failed QCOMPARE leaves the function, so a row that should parse but did not never
        // reaches the dereference below. For refused rows the units column is only a filler.
        QCOMPARE(m.has_value(), ok);
        if (ok) QCOMPARE(m->units(), units);
    }

    void rounding_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("half up") << qint64(12345) << 2 << qint64(12300);      // 1.2345 -> 1.23
        QTest::newRow("half away") << qint64(12350) << 2 << qint64(12400);    // 1.235 -> 1.24
        QTest::newRow("negative half away") << qint64(-12350) << 2 << qint64(-12400);
        // This row and the next are the ones that tell half away from zero from half to even: 2.5
        // would go to 2 under the latter, while 123.5 goes to 124 under both.
        QTest::newRow("to rupees") << qint64(25000) << 0 << qint64(30000);    // 2.5 -> 3
        QTest::newRow("negative to rupees") << qint64(-25000) << 0 << qint64(-30000);
        QTest::newRow("already round") << qint64(120000) << 2 << qint64(120000);
    }
    void rounding()
    {
        QFETCH(qint64, units);
        QFETCH(int, decimals);
        QFETCH(qint64, expected);
        // No rule is passed, so this fixes the rule round() uses by default.
        QCOMPARE(Money::from_units(units).round(decimals).units(), expected);
    }

    void arithmetic_is_exact()
    {
        // A hundred thousand postings of 0.01 sum to exactly 1000.00.
        Money sum;
        // 100 units are 0.01, and 100000 of them make 10000000 units, exactly Money(1000). A
        // running total in double would drift, since 0.01 has no exact binary form.
        for (int i = 0; i < 100000; ++i) sum += Money::from_units(100);
        QCOMPARE(sum, Money(1000));
        QCOMPARE(Money::from_text("0.1") + Money::from_text("0.2"), Money::from_text("0.3"));
        QCOMPARE((Money(10) - Money::from_text("10.01")).to_string(), QString("-0.01"));
    }

    void scaling()
    {
        // Weight 1234.5 kg at 8,250 a quintal: 1234.5 * 8250 / 100 = 101846.25
        QCOMPARE(Money(8250).times(1234.5 / 100.0, 2, Money::Rounding::HalfAwayFromZero).to_string(), QString("101846.25"));
        // 2.675 is 2.67499.. as a double; the tenth-thousandth scale keeps it 2.675 -> 2.68
        QCOMPARE(Money::from_double(2.675).round2().to_string(), QString("2.68"));
        QCOMPARE(Money(1000).percent(1.5, 2, Money::Rounding::HalfAwayFromZero).to_string(), QString("15.00"));
        QCOMPARE(Money(100).divided_by(3, 2, Money::Rounding::HalfAwayFromZero).to_string(), QString("33.33"));
        // A zero divisor gives zero money and does not throw.
        QCOMPARE(Money(100).divided_by(0, 2, Money::Rounding::HalfAwayFromZero), Money());
        // 5.005 is 500.5 hundredths and goes down to the even 500; 5.015 is 501.5 and goes up to
        // the even 502.
        QCOMPARE(Money::from_text("5.005").round(2, Money::Rounding::HalfEven).to_string(), QString("5.00"));
        QCOMPARE(Money::from_text("5.015").round(2, Money::Rounding::HalfEven).to_string(), QString("5.02"));
    }

    // Scaling rounds once, from the exact product, to the places and by the rule asked.
    void exact_scaling_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("expected");
        // The rule travels through the table as an int, and exact_scaling() casts it back.
        const int even = int(Money::Rounding::HalfEven), away = int(Money::Rounding::HalfAwayFromZero);
        const int cut = int(Money::Rounding::Truncate);
        // 0.13495: one rounding gives 0.13; rounding to ten-thousandths first gave 0.14.
        QTest::newRow("0.10 % of 134.95") << "134.95" << "percent" << 0.10 << 2 << even << "0.13";
        QTest::newRow("0.10 % of 134.95 away") << "134.95" << "percent" << 0.10 << 2 << away << "0.13";
        QTest::newRow("7500 x 147.7 / 100") << "7500" << "percent" << 147.7 << 2 << even << "11077.50";
        QTest::newRow("7500 x 1.477") << "7500" << "times" << 147.7 / 100.0 << 2 << even << "11077.50";
        // The exact value is 0.125, a true tie: 12 is even and stays, while the away rule in the
        // next row gives 0.13.
        QTest::newRow("25 x 0.5 / 100 even") << "25" << "percent" << 0.5 << 2 << even << "0.12";
        QTest::newRow("25 x 0.5 / 100 away") << "25" << "percent" << 0.5 << 2 << away << "0.13";
        // 267.5 hundredths lies between 267 and the even 268, so both rules agree here.
        QTest::newRow("2.675 x 1 even") << "2.675" << "times" << 1.0 << 2 << even << "2.68";
        QTest::newRow("2.675 x 1 away") << "2.675" << "times" << 1.0 << 2 << away << "2.68";
        // The double nearest 2.675 lies slightly below it. The factor must be taken as the decimal
        // it shows, or this would come to 2.67.
        QTest::newRow("1 x 2.675 even") << "1" << "times" << 2.675 << 2 << even << "2.68";
        QTest::newRow("negative half away") << "-25" << "percent" << 0.5 << 2 << away << "-0.13";
        QTest::newRow("negative half even") << "-25" << "percent" << 0.5 << 2 << even << "-0.12";
        QTest::newRow("truncate") << "10" << "times" << 0.1999 << 2 << cut << "1.99";
        QTest::newRow("to rupees") << "1234.5" << "times" << 1.0 << 0 << even << "1234.00";
        QTest::newRow("divided by 3") << "100" << "divided_by" << 3.0 << 2 << away << "33.33";
        QTest::newRow("divided by 0.3") << "0.1" << "divided_by" << 0.3 << 4 << away << "0.3333";
        // 0.1 / 8 is 0.0125, or 1.25 hundredths: below the half, so it goes down whatever the
        // parity.
        QTest::newRow("divided by 8 even") << "0.1" << "divided_by" << 8.0 << 2 << even << "0.01";
        // A factor far below the smallest unit must come out as zero, not as an error.
        QTest::newRow("tiny factor") << "1000" << "times" << 1e-300 << 2 << away << "0.00";
        QTest::newRow("four-place factor") << "123456789.1234" << "times" << 1.2345 << 4 << away << "152407406.1728";
    }
    void exact_scaling()
    {
        QFETCH(QString, amount);
        QFETCH(QString, op);
        QFETCH(double, factor);
        QFETCH(int, decimals);
        QFETCH(int, rule);
        QFETCH(QString, expected);
        const Money m = Money::from_text(amount);
        const auto r = Money::Rounding(rule);
        // An op text other than "times" or "percent" falls through to division, so a new row must
        // spell it exactly.
        const Money got = op == "times" ? m.times(factor, decimals, r)
                          : op == "percent" ? m.percent(factor, decimals, r)
                                            : m.divided_by(factor, decimals, r);
        // Both sides are shown to four places, so digits left over beyond the places asked would
        // be seen, and "1234.00" still matches 1234.0000.
        QCOMPARE(got.to_string(4), Money::from_text(expected).to_string(4));
    }

    // A total shared in proportion: each share rounded once, half to even, the last taking
    // what is left, so the shares always add up to the total.
    void apportioned_shares_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("by");
        QTest::addColumn<QStringList>("shares");
        QTest::newRow("by value") << "500" << QStringList{"12000", "8000"} << QStringList{"300.00", "200.00"};
        // 100 / 3 rounds to 33.33 twice, which leaves 100 - 66.66 = 33.34 for the last.
        QTest::newRow("the last takes the paisa") << "100" << QStringList{"1", "1", "1"}
                                                  << QStringList{"33.33", "33.33", "33.34"};
        QTest::newRow("a half goes to the even paisa") << "0.05" << QStringList{"1", "1"}
                                                       << QStringList{"0.02", "0.03"};
        // -100 * 10000 / 10500 is -95.238.., rounded to -95.24; the last share is the remaining
        // -4.76.
        QTest::newRow("a negative total") << "-100" << QStringList{"10000", "500"} << QStringList{"-95.24", "-4.76"};
        // The parts sum to zero, so no proportion exists: the earlier share is zero and the last
        // takes the whole total.
        QTest::newRow("parts of nothing") << "10" << QStringList{"5", "-5"} << QStringList{"0.00", "10.00"};
        QTest::newRow("one part") << "7.77" << QStringList{"0"} << QStringList{"7.77"};
        // With no part to carry it, the total is not handed out and the list is empty.
        QTest::newRow("no part") << "7.77" << QStringList{} << QStringList{};
    }
    void apportioned_shares()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, by);
        QFETCH(QStringList, shares);
        std::vector<Money> parts;
        for (const QString& b : by) parts.push_back(Money::from_text(b));
        QStringList got;
        for (Money m : apportion(Money::from_text(total), parts, 2)) got << m.to_string(2);
        QCOMPARE(got, shares);
    }

    void scaling_near_the_limit()
    {
        // 9 * 10^14 rupees: the product needs more than 64 bits before it is divided.
        const Money big = Money::from_units(9000000000000000000LL);
        // 9 * 10^18 times 9999 is about 9 * 10^22, past the 64-bit limit of about 9.22 * 10^18,
        // though the final result fits again.
        QCOMPARE(big.times(0.9999, 4, Money::Rounding::HalfAwayFromZero).units(), 8999100000000000000LL);
        QCOMPARE(big.percent(99.99, 4, Money::Rounding::HalfAwayFromZero).units(), 8999100000000000000LL);
        QCOMPARE(big.divided_by(1.0001, 0, Money::Rounding::HalfEven).units(), 8999100089991000000LL);
        // A result beyond the range is refused, never wrapped.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big.times(1.0251, 4, Money::Rounding::HalfAwayFromZero));
        // Twice 9 * 10^18 is well past the limit; the 1.0251 above gives 9.2259 * 10^18, only just
        // past it.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big.percent(200, 4, Money::Rounding::HalfAwayFromZero));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(1).times(1e300, 4, Money::Rounding::HalfAwayFromZero));
        // NaN is told apart from a result that is too large by its own exception type.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Money(1).times(std::nan(""), 4, Money::Rounding::HalfAwayFromZero));
        // Edge conversions of doubles read the decimal the double shows.
        QCOMPARE(Money::from_double(2.675).units(), 26750);
        // Half a unit below zero goes away from zero, to -1.
        QCOMPARE(Money::from_double(-0.00005).units(), -1);
        // from_db takes a double as units already, so this is rounded to a whole number and not
        // multiplied by 10000 as in from_double.
        QCOMPARE(Money::from_db(QVariant(26749.999999999996)).units(), 26750);
    }

    // A hundred thousand seeded amounts and rates, each scaled by every operation to every
    // number of places the bills use and by every rule, against exact integer arithmetic:
    // one rounding from the exact product, never a rounding of a rounding.
    void scaling_matches_exact_arithmetic()
    {
        // The fixed seed makes a failure repeatable. The standard fixes this generator's sequence
        // but not that of its distributions, hence the plain modulo below, which gives 0 to n - 1
        // and needs n above zero.
        std::mt19937_64 gen(31);
        const auto below = [&](qint64 n) { return qint64(gen() % quint64(n)); };
        const Money::Rounding rules[] = {Money::Rounding::HalfEven, Money::Rounding::HalfAwayFromZero,
                                         Money::Rounding::Truncate};
        const Scaling ops[] = {Scaling::times, Scaling::percent, Scaling::divided_by};
        // Rates that make exact halves common: the factor n / 10^k is one of these.
        const struct { qint64 n; int k; } halving[] = {{5, 1}, {25, 2}, {125, 1}, {5, 2}, {145, 1}, {55, 1}, {2, 0}};
        int ties = 0;
        for (int i = 0; i < 100000; ++i) {
            // Amounts of 2 or 4 decimals from paise to crores, either sign; rates of 2 or 4
            // decimals up to 1000, or one of the halving rates for a quarter of the cases.
            const int amount_places = i % 2 == 0 ? 2 : 4;
            const qint64 step = amount_places == 2 ? 100 : 1;
            // A random power of two from 2^0 to 2^40 as the ceiling spreads the amounts over small
            // and large sizes; a single wide range would give almost only large ones.
            const qint64 size = qint64(1) << below(41);
            qint64 units = (below(size) + 1) * step;
            if (below(3) == 0) units = -units;
            qint64 n;
            int k;
            if (i % 4 == 3) {
                const auto& h = halving[below(std::size(halving))];
                n = h.n;
                k = h.k;
            } else {
                k = below(2) == 0 ? 2 : 4;
                // Adding 1 keeps n from being zero, which exact_scaled could not divide by.
                n = below(1000 * power_of_ten(k)) + 1;
            }
            // Scales n to four decimals to get the double: n 125 with k 1 becomes 125000 units, or
            // 12.5. It needs k of at most 4.
            const double factor = Money::from_units(qint64(n * power_of_ten(4 - k))).to_double();
            const Money amount = Money::from_units(units);
            for (const Scaling op : ops) {
                for (const int places : {0, 2, 4}) {
                    for (const Money::Rounding rule : rules) {
                        bool tie = false;
                        const qint64 expected = exact_scaled(units, n, k, op, places, rule, tie);
                        const Money got = op == Scaling::times     ? amount.times(factor, places, rule)
                                          : op == Scaling::percent ? amount.percent(factor, places, rule)
                                                                   : amount.divided_by(factor, places, rule);
                        if (got.units() != expected)
                            QFAIL(qPrintable(QString("%1 units, factor %2/10^%3, op %4, %5 places, rule %6: %7, exact %8")
                                                 .arg(units).arg(n).arg(k).arg(int(op)).arg(places).arg(int(rule))
                                                 .arg(got.units()).arg(expected)));
                        // Counted under one rule only, so a tie is not counted three times for the
                        // same operation and places.
                        ties += tie && rule == Money::Rounding::HalfEven;
                    }
                }
            }
        }
        // The halves were met often enough to test the rules where they differ.
        QVERIFY2(ties > 5000, qPrintable(QString::number(ties)));
    }

    void database_values()
    {
        QCOMPARE(Money::from_db(QVariant()), Money());
        // A stored whole number is already in ten-thousandths: 12345 means 1.2345, not 12345
        // rupees.
        QCOMPARE(Money::from_db(QVariant(qint64(12345))).units(), qint64(12345));
        QCOMPARE(Money::from_db(QVariant(QString("98765"))).units(), qint64(98765));
        QCOMPARE(Money::from_db(QVariant(QString("98765.000"))).units(), qint64(98765));
        QCOMPARE(Money::from_db(QVariant(12345.0)).units(), qint64(12345));
    }
};

QTEST_APPLESS_MAIN(TstMoney)
#include "tst_money.moc"
