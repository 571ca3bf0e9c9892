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
