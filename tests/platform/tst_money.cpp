#include "platform/money.h"
#include <QtTest>

class TstMoney : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "1234.5" << qint64(12345000) << true;
        QTest::newRow("grouped") << "12,34,567.89" << qint64(12345678900) << true;
        QTest::newRow("shown negative") << " - 12.00" << qint64(-120000) << true;
        QTest::newRow("four places") << "0.0001" << qint64(1) << true;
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
        QTest::newRow("to rupees") << qint64(25000) << 0 << qint64(30000);    // 2.5 -> 3
        QTest::newRow("negative to rupees") << qint64(-25000) << 0 << qint64(-30000);
        QTest::newRow("already round") << qint64(120000) << 2 << qint64(120000);
    }
    void rounding()
    {
        QFETCH(qint64, units);
        QFETCH(int, decimals);
        QFETCH(qint64, expected);
        QCOMPARE(Money::from_units(units).round(decimals).units(), expected);
    }

    void arithmetic_is_exact()
    {
        // A hundred thousand postings of 0.01 sum to exactly 1000.00.
        Money sum;
        for (int i = 0; i < 100000; ++i) sum += Money::from_units(100);
        QCOMPARE(sum, Money(1000));
        QCOMPARE(Money::from_text("0.1") + Money::from_text("0.2"), Money::from_text("0.3"));
        QCOMPARE((Money(10) - Money::from_text("10.01")).to_string(), QString("-0.01"));
    }

    void scaling()
    {
        // Weight 1234.5 kg at 8,250 a quintal: 1234.5 * 8250 / 100 = 101846.25
        QCOMPARE(Money(8250).times(1234.5 / 100.0, 2).to_string(), QString("101846.25"));
        // 2.675 is 2.67499.. as a double; the tenth-thousandth scale keeps it 2.675 -> 2.68
        QCOMPARE(Money::from_double(2.675).round2().to_string(), QString("2.68"));
        QCOMPARE(Money(1000).percent(1.5, 2).to_string(), QString("15.00"));
        QCOMPARE(Money(100).divided_by(3, 2).to_string(), QString("33.33"));
        QCOMPARE(Money(100).divided_by(0), Money());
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
        const int even = int(Money::Rounding::HalfEven), away = int(Money::Rounding::HalfAwayFromZero);
        const int cut = int(Money::Rounding::Truncate);
        // 0.13495: one rounding gives 0.13; rounding to ten-thousandths first gave 0.14.
        QTest::newRow("0.10 % of 134.95") << "134.95" << "percent" << 0.10 << 2 << even << "0.13";
        QTest::newRow("0.10 % of 134.95 away") << "134.95" << "percent" << 0.10 << 2 << away << "0.13";
        QTest::newRow("7500 x 147.7 / 100") << "7500" << "percent" << 147.7 << 2 << even << "11077.50";
        QTest::newRow("7500 x 1.477") << "7500" << "times" << 147.7 / 100.0 << 2 << even << "11077.50";
        QTest::newRow("25 x 0.5 / 100 even") << "25" << "percent" << 0.5 << 2 << even << "0.12";
        QTest::newRow("25 x 0.5 / 100 away") << "25" << "percent" << 0.5 << 2 << away << "0.13";
        QTest::newRow("2.675 x 1 even") << "2.675" << "times" << 1.0 << 2 << even << "2.68";
        QTest::newRow("2.675 x 1 away") << "2.675" << "times" << 1.0 << 2 << away << "2.68";
        QTest::newRow("1 x 2.675 even") << "1" << "times" << 2.675 << 2 << even << "2.68";
        QTest::newRow("negative half away") << "-25" << "percent" << 0.5 << 2 << away << "-0.13";
        QTest::newRow("negative half even") << "-25" << "percent" << 0.5 << 2 << even << "-0.12";
        QTest::newRow("truncate") << "10" << "times" << 0.1999 << 2 << cut << "1.99";
        QTest::newRow("to rupees") << "1234.5" << "times" << 1.0 << 0 << even << "1234.00";
        QTest::newRow("divided by 3") << "100" << "divided_by" << 3.0 << 2 << away << "33.33";
        QTest::newRow("divided by 0.3") << "0.1" << "divided_by" << 0.3 << 4 << away << "0.3333";
        QTest::newRow("divided by 8 even") << "0.1" << "divided_by" << 8.0 << 2 << even << "0.01";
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
        const Money got = op == "times" ? m.times(factor, decimals, r)
                          : op == "percent" ? m.percent(factor, decimals, r)
                                            : m.divided_by(factor, decimals, r);
        QCOMPARE(got.to_string(4), Money::from_text(expected).to_string(4));
    }

    void scaling_near_the_limit()
    {
        // 9 * 10^14 rupees: the product needs more than 64 bits before it is divided.
        const Money big = Money::from_units(9000000000000000000LL);
        QCOMPARE(big.times(0.9999, 4).units(), 8999100000000000000LL);
        QCOMPARE(big.percent(99.99, 4).units(), 8999100000000000000LL);
        QCOMPARE(big.divided_by(1.0001, 0, Money::Rounding::HalfEven).units(), 8999100089991000000LL);
        // A result beyond the range is refused, never wrapped.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big.times(1.0251));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big.percent(200));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money(1).times(1e300));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Money(1).times(std::nan("")));
        // Edge conversions of doubles read the decimal the double shows.
        QCOMPARE(Money::from_double(2.675).units(), 26750);
        QCOMPARE(Money::from_double(-0.00005).units(), -1);
        QCOMPARE(Money::from_db(QVariant(26749.999999999996)).units(), 26750);
    }

    void database_values()
    {
        QCOMPARE(Money::from_db(QVariant()), Money());
        QCOMPARE(Money::from_db(QVariant(qint64(12345))).units(), qint64(12345));
        QCOMPARE(Money::from_db(QVariant(QString("98765"))).units(), qint64(98765));
        QCOMPARE(Money::from_db(QVariant(QString("98765.000"))).units(), qint64(98765));
        QCOMPARE(Money::from_db(QVariant(12345.0)).units(), qint64(12345));
    }
};

QTEST_APPLESS_MAIN(TstMoney)
#include "tst_money.moc"
