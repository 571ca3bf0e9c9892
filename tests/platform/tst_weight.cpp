#include "engine/platform/weight.h"
#include <QTest>

// The weight type: what comes in from a column or a box, what is left after a
// subtraction, and the amounts worked with it.
class TstWeight : public QObject {
    Q_OBJECT
private slots:
    // What is left when parts are taken from a whole is exactly what it is: the REAL sums
    // of the columns carry binary noise that the weight drops.
    void what_is_left_data()
    {
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<qint64>("left");
        QTest::newRow("a lot less all its bags") << "379.2" << "96.6 83.8 84.7 80.0 34.1" << qint64(0);
        QTest::newRow("a tenth at a time") << "0.3" << "0.1 0.1 0.1" << qint64(0);
        QTest::newRow("a bag left") << "379.2" << "96.6 83.8 84.7 80.0" << qint64(341000);
        QTest::newRow("more taken than there was") << "50" << "50.05" << qint64(-500);
    }
    void what_is_left()
    {
        QFETCH(QString, whole);
        QFETCH(QString, parts);
        QFETCH(qint64, left);
        // As the columns give them: the parts summed as doubles, the way SQL sums REALs.
        double sum = 0;
        for (const QString& p : parts.split(' ')) sum += p.toDouble();
        const Weight rest = Weight::from_double(whole.toDouble()) - Weight::from_db(QVariant(sum));
        QCOMPARE(rest.units(), left);
        QCOMPARE(rest.is_zero(), left == 0);
        QCOMPARE(rest > Weight(), left > 0);
    }

    void edges_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<qint64>("units");
        QTest::newRow("NULL") << QVariant() << qint64(0);
        QTest::newRow("an integer column") << QVariant(qint64(3)) << qint64(30000);
        QTest::newRow("a REAL") << QVariant(147.7) << qint64(1477000);
        QTest::newRow("a REAL's noise") << QVariant(379.20000000000005) << qint64(3792000);
        QTest::newRow("a numeric text") << QVariant(QString("1,234.5")) << qint64(12345000);
        QTest::newRow("beyond four places, half away from zero") << QVariant(-0.00005) << qint64(-1);
        QTest::newRow("not a number") << QVariant(std::nan("")) << qint64(0);
    }
    void edges()
    {
        QFETCH(QVariant, in);
        QFETCH(qint64, units);
        QCOMPARE(Weight::from_db(in).units(), units);
    }

    // A rate a kilogram times a weight, and an amount spread over a weight: exact, rounded
    // once; no amount from a zero weight.
    void amounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("kg");
        QTest::addColumn<bool>("times");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("result");
        QTest::newRow("2.5 quintals at 101.30") << "101.30" << "250" << true << 0 << "25325";
        QTest::newRow("a half goes to the even") << "1" << "200.5" << true << 0 << "200";
        QTest::newRow("a tenth of a kilogram") << "98.4544" << "0.1" << true << 2 << "9.85";
        QTest::newRow("5000 over 250 kg") << "5000" << "250" << false << 4 << "20";
        QTest::newRow("a third, half to even") << "88609" << "900" << false << 4 << "98.4544";
        QTest::newRow("over a zero weight") << "17.50" << "0" << false << 4 << "0";
        QTest::newRow("over the weight left by all the bags") << "17.50" << "379.2 -379.2" << false << 4 << "0";
    }
    void amounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, kg);
        QFETCH(bool, times);
        QFETCH(int, places);
        QFETCH(QString, result);
        Weight w;
        for (const QString& part : kg.split(' ')) w += Weight::from_text(part);
        const Money m = Money::from_text(amount);
        const Money got = times ? m.times(w, places, Money::Rounding::HalfEven)
                                : m.divided_by(w, places, Money::Rounding::HalfEven);
        QCOMPARE(got, Money::from_text(result));
    }

    void percent_and_text()
    {
        // 2 % of 1,233.5 kg is 24.67 kg; 0.125 % of 2 kg rounds half to even.
        QCOMPARE(Weight::from_text("1233.5").percent(Money(2), 2, Money::Rounding::HalfEven), Weight::from_text("24.67"));
        QCOMPARE(Weight::kg(2).percent(Money::from_text("0.125"), 3, Money::Rounding::HalfEven).units(), qint64(20));
        QCOMPARE(Weight::from_text("-0.05").to_string(1), QString("-0.1"));
        QVERIFY(!Weight::parse("12 kg"));
    }
};

QTEST_APPLESS_MAIN(TstWeight)
#include "tst_weight.moc"
