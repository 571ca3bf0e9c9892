/*
 * Runs amounts through amount_in_words and compares the whole sentence, first from a table of
 * texts, then from plain numbers. A last test calls the units, tens and hundreds helpers directly,
 * since their empty results and trailing spaces explain the spacing of the full sentences. The
 * expected strings are exact, so a single space more or less fails a row.
 */
#include "engine/common/mdl_amount_in_words.h"
#include <QTest>

// Amounts in words as bills and cheques print them, spacing included.
class TstAmountInWords : public QObject {
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << "0" << "No Rupees Only";
        QTest::newRow("one rupee") << "1" << "One Rupee Only";
        // Rupees are named only for nought and one; from two up the number stands without the
        // word, as in the next row.
        QTest::newRow("one paisa") << "1.01" << "One Rupee and One Paisa Only";
        QTest::newRow("unit") << "5" << "Five Only";
        QTest::newRow("nine") << "9" << "Nine Only";
        QTest::newRow("ten") << "10" << "Ten Only";
        QTest::newRow("teen") << "13" << "Thirteen Only";
        QTest::newRow("nineteen") << "19" << "Nineteen Only";
        // The tens word brings its own trailing space and " Only" another, hence two spaces. The
        // same happens after a bare hundred, thousand, lakh or crore.
        QTest::newRow("round tens") << "20" << "Twenty  Only";
        QTest::newRow("tens and unit") << "45" << "Forty Five Only";
        QTest::newRow("ninety nine") << "99" << "Ninety Nine Only";
        QTest::newRow("hundred") << "100" << "One Hundred  Only";
        QTest::newRow("hundred and unit") << "105" << "One Hundred Five Only";
        QTest::newRow("hundred and teen") << "111" << "One Hundred Eleven Only";
        QTest::newRow("hundred and round tens") << "190" << "One Hundred Ninety  Only";
        QTest::newRow("hundreds") << "234" << "Two Hundred Thirty Four Only";
        QTest::newRow("thousand") << "1000" << "One Thousand  Only";
        QTest::newRow("thousand and tens") << "1099" << "One Thousand Ninety Nine Only";
        QTest::newRow("thousand and unit") << "3007" << "Three Thousand Seven Only";
        QTest::newRow("tens of thousands") << "99500" << "Ninety Nine Thousand Five Hundred  Only";
        QTest::newRow("teen thousands") << "12000" << "Twelve Thousand  Only";
        QTest::newRow("lakh") << "100000" << "One Lakhs  Only";
        QTest::newRow("lakhs and units") << "1500001" << "Fifteen Lakhs One Only";
        QTest::newRow("crore") << "10000000" << "One Crores  Only";
        QTest::newRow("crores and paise") << "20000000.25" << "Two Crores  and Twenty Five Paisas Only";
        // Groups are cut the Indian way: 12 crores, 34 lakhs, 56 thousand, then 789.
        QTest::newRow("every group") << "123456789"
                                     << "Twelve Crores Thirty Four Lakhs Fifty Six Thousand Seven Hundred Eighty "
                                        "Nine Only";
        QTest::newRow("largest") << "999999999.99"
                                 << "Ninety Nine Crores Ninety Nine Lakhs Ninety Nine Thousand Nine Hundred Ninety "
                                    "Nine and Ninety Nine Paisas Only";
        QTest::newRow("over the limit") << "1000000000" << "Digit excced Maximum limit";
        // Cutting the paise first would give 999999999.99, which is allowed, so the limit has to
        // look at the uncut amount.
        QTest::newRow("just over the limit") << "999999999.995" << "Digit excced Maximum limit";
        // A single decimal counts tens of paise: .5 is fifty, while .05 in the next row is five.
        QTest::newRow("one paise digit") << "1234.5" << "One Thousand Two Hundred Thirty Four and Fifty  Paisas Only";
        QTest::newRow("paise alone") << "0.05" << "No Rupees and Five Paisas Only";
        QTest::newRow("teen paise") << "7.13" << "Seven and Thirteen Paisas Only";
        QTest::newRow("paise cut, not rounded") << "10.567" << "Ten and Fifty Six Paisas Only";
        // The cut leaves 00 paise, so the "and ... Paisas" part drops out altogether.
        QTest::newRow("no paise words") << "5.0012" << "Five Only";
        QTest::newRow("negative") << "-25.5" << "Minus Twenty Five and Fifty  Paisas Only";
    }
    void amounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(amount_in_words(Money::from_text(amount)), words);
    }

    void numbers_as_callers_pass_them()
    {
        // Neither decimal has an exact binary form, yet the cut must still find 56 paise and one
        // paisa.
        QCOMPARE(amount_in_words(10.567), QString("Ten and Fifty Six Paisas Only"));
        QCOMPARE(amount_in_words(1.01), QString("One Rupee and One Paisa Only"));
        QCOMPARE(amount_in_words(Money(1500)), QString("One Thousand Five Hundred  Only"));
    }

    void pieces()
    {
        // Units cover neither 0 nor 10: nought gives no word, and ten is left to the tens.
        QCOMPARE(units_in_words(0), QString());
        QCOMPARE(units_in_words(10), QString());
        QCOMPARE(tens_in_words(40), QString("Forty "));
        // Below ten the tens helper gives the unit's word, without a trailing space.
        QCOMPARE(tens_in_words(5), QString("Five"));
        QCOMPARE(tens_in_words(0), QString());
        QCOMPARE(hundreds_in_words(0), QString());
        QCOMPARE(hundreds_in_words(100), QString("One Hundred "));
    }
};

QTEST_MAIN(TstAmountInWords)
#include "tst_amount_in_words.moc"
