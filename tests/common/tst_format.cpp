/*
 * Pins down how amounts, weights and names are read and turned into text, then runs
 * clean_party_names over rows in a fixture database. Most tests are tables: a function ending in
 * _data supplies rows to the function of the same name without that ending. Decimal inputs mostly
 * go through Money::from_text, so ties such as 0.005 are exact and the rounding rules can be
 * tested on them. The fixture is opened once in initTestCase and released in cleanupTestCase; the
 * last test alone seeds rows, through add_head, and reads them back by the ids it returned.
 */
#include "engine/app/session.h"
#include "engine/common/mdl_format.h"
#include "screens/common/format_boxes.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include <QLineEdit>
#include <QTest>

// Amount and weight texts, name tidying, and the party clean-up over seeded rows.
class TstFormat : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // Inserts one party row and returns its hd_id. The text columns are QVariant so that a test
    // can seed a null, with QVariant(), apart from an empty text; the clean-up test relies on that
    // difference.
    qint64 add_head(qint64 fid, qint64 gr_id, const QVariant& name, const QVariant& pls, const QVariant& add1,
                    const QVariant& add2)
    {
        return fx->db().insert_row("head_master", {{"fid", fid}, {"gr_id", gr_id}, {"hd_nm", name},
                                                   {"pls", pls}, {"add1", add1}, {"add2", add2}},
                                   "hd_id");
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }

    void format_amount_values_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("leading");
        QTest::addColumn<bool>("no_minus");
        QTest::addColumn<bool>("grouping");
        QTest::addColumn<QString>("expected");
        // The last three whole digits form one group and those before them go in pairs:
        // 1234567.891 is rounded to two decimals and shown as 12,34,567.89.
        QTest::newRow("lakhs grouping") << "1234567.891" << true << false << true << "12,34,567.89";
        QTest::newRow("negative") << "-1234.5" << true << false << true << " - 1,234.50";
        // Rounding comes before grouping. 999.999 becomes 1000.00 first, and then needs a comma it
        // did not have before.
        QTest::newRow("rounds up a group") << "999.999" << true << false << true << "1,000.00";
        QTest::newRow("below one") << "0.5" << true << false << true << "0.50";
        QTest::newRow("below one, no leading digit") << "0.5" << false << false << true << ".50";
        // A text is read up to the first character that cannot belong to the number, and a comma
        // is one. A formatted amount must therefore not be passed in again as text: "1,234.50"
        // comes back as "1.00".
        QTest::newRow("grouped text reads to the comma") << "1,234.50" << true << false << true << "1.00";
        QTest::newRow("empty text") << "" << true << false << true << "0.00";
        QTest::newRow("letters") << "abc" << true << false << true << "0.00";
        // Spaces between digits are skipped and the x ends the number, so " 12 34.5x" is read as
        // 1234.5.
        QTest::newRow("spaces skipped") << " 12 34.5x" << true << false << true << "1,234.50";
        // The sign follows the amount and not the rounded text: -0.004 is still below zero, so its
        // minus stays in front of 0.00.
        QTest::newRow("tiny negative keeps its minus") << "-0.004" << true << false << true << " - 0.00";
        // Money keeps four decimals, so -0.00004 is already zero before the sign is looked at, and
        // no minus appears.
        QTest::newRow("below money's precision") << "-0.00004" << true << false << true << "0.00";
        QTest::newRow("hundred") << "100" << true << false << true << "100.00";
        QTest::newRow("thousand") << "1000" << true << false << true << "1,000.00";
        QTest::newRow("lakh") << "100000" << true << false << true << "1,00,000.00";
        QTest::newRow("crore") << "10000000" << true << false << true << "1,00,00,000.00";
        QTest::newRow("hundred crores") << "1234567890.5" << true << false << true << "1,23,45,67,890.50";
        QTest::newRow("no grouping") << "1234567.891" << true << false << false << "1234567.89";
        QTest::newRow("no minus") << "-1234.5" << true << true << true << "1,234.50";
        QTest::newRow("zero") << "0" << false << false << true << ".00";
        // The tie moves away from zero for negatives too: -2.345 gives 2.35 behind the minus, not
        // 2.34.
        QTest::newRow("half rounds away from zero") << "-2.345" << true << false << true << " - 2.35";
    }
    void format_amount_values()
    {
        QFETCH(QString, value);
        QFETCH(bool, leading);
        QFETCH(bool, no_minus);
        QFETCH(bool, grouping);
        QFETCH(QString, expected);
        QCOMPARE(format_amount(value, 2, leading, no_minus, grouping), expected);
    }

    // The same function also takes Money and double. With 0 decimals the point goes as well, and
    // with 4 the full precision of Money is shown.
    void format_amount_takes_money_and_numbers()
    {
        QCOMPARE(format_amount(Money::from_text("-1234567.8912")), QString(" - 12,34,567.89"));
        QCOMPARE(format_amount(1234567.0), QString("12,34,567.00"));
        QCOMPARE(format_amount(Money(5), 0), QString("5"));
        QCOMPARE(format_amount(Money::from_text("1234.5678"), 4), QString("1,234.5678"));
    }

    void read_leading_number_stops_where_the_number_ends()
    {
        QCOMPARE(read_leading_number("12.5.6"), Money::from_text("12.5"));
        QCOMPARE(read_leading_number(".5"), Money::from_text("0.5"));
        // Spaces after the minus are skipped and the comma ends the number, so the formatted " -
        // 1,234.50" reads as -1.
        QCOMPARE(read_leading_number(" - 1,234.50"), Money(-1));
        QCOMPARE(read_leading_number("-"), Money());
        // The fifth decimal rounds the fourth: 1.23456 is kept as 1.2346.
        QCOMPARE(read_leading_number("1.23456"), Money::from_text("1.2346"));
    }

    // The leading number read in place, against the amount its sign, digits and point read
    // as a text.
    void read_leading_number_values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ledger amount") << "4809.65" << "4809.65";
        QTest::newRow("running balance") << "-302052942.85" << "-302052942.85";
        QTest::newRow("no places") << "1500" << "1500";
        QTest::newRow("point last") << "12." << "12";
        // Rounds away from zero: the 5 in the fifth place turns -2.0000 into -2.0001.
        QTest::newRow("fifth place rounds up") << "-2.00005" << "-2.0001";
        // The fifth digit is a 4, so the value goes down to 2. The nines behind it must not be
        // rounded into it first, which would make a 5 and then 2.0001.
        QTest::newRow("fifth place below half") << "2.00004999" << "2";
        QTest::newRow("sixth place alone") << "2.000049" << "2";
        QTest::newRow("fourteen whole digits") << "12345678901234.5" << "12345678901234.5";
        // The limit is fourteen whole digits, counted as written. This text has fifteen, so it
        // reads as zero although its value is 1.
        QTest::newRow("leading zeros count") << "000000000000001" << "0";
        // A number with too many digits gives zero; it is not cut to the digits that would fit.
        QTest::newRow("fifteen whole digits") << "123456789012345" << "0";
        QTest::newRow("sign after spaces") << "  +7.25 Dr" << "7.25";
        // A sign counts before the first digit only; later it ends the number, so "5-3" is 5 and
        // not a subtraction.
        QTest::newRow("sign after a digit ends it") << "5-3" << "5";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("point alone") << "." << "0";
    }
    void read_leading_number_values()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(read_leading_number(text), Money::from_text(expected));
    }

    void read_leading_whole_number_values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("half_even");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("code with letters") << "12A" << false << qint64(12);
        // A half-filled masked box can leave its prompt character in the text. Behind the digit it
        // ends the number and 5 is read; in front of it, as in the next row, there is no leading
        // number and the result is 0.
        QTest::newRow("half-typed day") << "5_" << false << qint64(5);
        QTest::newRow("prompt first") << "_5" << false << qint64(0);
        QTest::newRow("fraction dropped") << "5.7" << false << qint64(5);
        // Truncation goes towards zero, so -5.7 gives -5 and not -6.
        QTest::newRow("negative fraction dropped") << "-5.7" << false << qint64(-5);
        QTest::newRow("longer than a day") << "1234567890" << false << qint64(1234567890);
        QTest::newRow("rounded") << "5.7" << true << qint64(6);
        // A tie goes to the even neighbour: 12.5 gives 12, while 13.5 in the next row gives 14.
        QTest::newRow("half to even, down") << "12.5" << true << qint64(12);
        QTest::newRow("half to even, up") << "13.5" << true << qint64(14);
        QTest::newRow("no number") << "ab" << true << qint64(0);
    }
    void read_leading_whole_number_values()
    {
        QFETCH(QString, text);
        QFETCH(bool, half_even);
        QFETCH(qint64, expected);
        QCOMPARE(read_leading_whole_number(text, half_even ? Money::Rounding::HalfEven : Money::Rounding::Truncate),
                 expected);
    }

    // This format pads the whole part to at least two digits and uses no grouping. The rounding
    // mode is chosen by the caller, and the rows cover both modes.
    void format_00_00_values_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("half_even");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0" << false << "00.00";
        QTest::newRow("small") << "5" << false << "05.00";
        QTest::newRow("5.5") << "5.5" << false << "05.50";
        QTest::newRow("123.5") << "123.5" << false << "123.50";
        QTest::newRow("fraction") << "1234.5" << false << "1234.50";
        QTest::newRow("rounds half away") << "0.005" << false << "00.01";
        QTest::newRow("rounded") << "0.755" << false << "00.76";
        // The minus stands before the padding and does not count as one of the two digits.
        QTest::newRow("negative") << "-5" << false << "-05.00";
        QTest::newRow("negative fraction") << "-5.5" << false << "-05.50";
        QTest::newRow("negative half away") << "-2.345" << false << "-02.35";
        // The sign is judged after rounding, so -0.004 shows as 00.00. format_amount keeps the
        // minus for the same value.
        QTest::newRow("tiny negative rounds to zero") << "-0.004" << false << "00.00";
        QTest::newRow("large") << "1234567.891" << false << "1234567.89";
        QTest::newRow("half to even, down") << "0.005" << true << "00.00";
        QTest::newRow("half to even, up") << "0.015" << true << "00.02";
        // -2.345 lies halfway between 2.34 and 2.35 in size. Half to even picks 2.34, where the
        // other mode gave 2.35 above.
        QTest::newRow("negative half to even") << "-2.345" << true << "-02.34";
        // Not a tie: 2.3451 is above the half and goes up even under half to even.
        QTest::newRow("above half") << "2.3451" << true << "02.35";
    }
    void format_00_00_values()
    {
        QFETCH(QString, amount);
        QFETCH(bool, half_even);
        QFETCH(QString, shown);
        const auto rounding = half_even ? Money::Rounding::HalfEven : Money::Rounding::HalfAwayFromZero;
        QCOMPARE(format_00_00(Money::from_text(amount), rounding), shown);
    }

    // An amount below one has no zero before the point, so 0.5 is ".50" and -0.5 is "-.50". As in
    // format_00_00, a value that rounds to zero loses its minus.
    void format_dot_00_values_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below one") << "0.5" << ".50";
        QTest::newRow("zero") << "0" << ".00";
        QTest::newRow("fraction") << "1234.5" << "1234.50";
        QTest::newRow("rounds half away") << "0.005" << ".01";
        QTest::newRow("negative below one") << "-0.5" << "-.50";
        QTest::newRow("tiny negative rounds to zero") << "-0.004" << ".00";
        QTest::newRow("negative") << "-250" << "-250.00";
    }
    void format_dot_00_values()
    {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        QCOMPARE(format_dot_00(Money::from_text(amount)), shown);
    }

    // The same style with one decimal. Ties go away from zero on both sides: 1234.55 gives 1234.6
    // and -0.45 gives -.5.
    void format_dot_0_values_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below one") << "0.5" << ".5";
        QTest::newRow("zero") << "0" << ".0";
        QTest::newRow("rounds half away") << "1234.55" << "1234.6";
        QTest::newRow("two decimals") << "1.818" << "1.8";
        QTest::newRow("negative below one") << "-0.45" << "-.5";
        QTest::newRow("tiny negative rounds to zero") << "-0.04" << ".0";
    }
    void format_dot_0_values()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(format_dot_0(Money::from_text(value)), shown);
    }

    // Zeros at the end are removed behind the point only. 2.5000 becomes 2.5, but the zeros of 100
    // and -10 belong to the number and must stay.
    void plain_number_text_values_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction") << "1234.5" << "1234.5";
        QTest::newRow("whole") << "12" << "12";
        QTest::newRow("zeros before the point stay") << "100" << "100";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("negative") << "-0.25" << "-0.25";
        QTest::newRow("negative whole") << "-10" << "-10";
        QTest::newRow("four decimals") << "2.0005" << "2.0005";
        QTest::newRow("trailing zeros") << "2.5000" << "2.5";
    }
    void plain_number_text_values()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(plain_number_text(Money::from_text(value)), shown);
    }

    // A quintal is 100 kilograms, so 12345.6 is 123 quintals and 45.6 kg. The text carries the
    // sign; the quintals and kilograms columns are expected as magnitudes, for example 2 and 50.5
    // for -250.5.
    void weight_to_quintals_values_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("quintals");
        QTest::addColumn<double>("kg");
        QTest::newRow("quintals and kilos") << 12345.6 << "123-45.6" << 123 << 45.6;
        QTest::newRow("one quintal") << 100.0 << "1-00.0" << 1 << 0.0;
        QTest::newRow("kilos only") << 5.0 << "0-05.0" << 0 << 5.0;
        QTest::newRow("zero") << 0.0 << "0-00.0" << 0 << 0.0;
        QTest::newRow("negative") << -250.5 << "-2-50.5" << 2 << 50.5;
        // The quintals are 0 here and cannot carry a sign of their own, so the text puts the minus
        // in front: "-0-50.0".
        QTest::newRow("negative below a quintal") << -50.0 << "-0-50.0" << 0 << 50.0;
        // The text is split from the weight as it shows it, never "1-100.0"; the values keep
        // the kilograms to the ten-thousandth.
        QTest::newRow("the text splits its rounded weight") << 199.97 << "2-00.0" << 1 << 99.97;
        // 36 bag weights of one decimal that make 2700.0 kg add up to 2699.9999999999995
        // as doubles: the split is of 2700.
        QTest::newRow("bag weights of 2700.0") << 2699.9999999999995 << "27-00.0" << 27 << 0.0;
        QTest::newRow("2500.0") << 2500.0 << "25-00.0" << 25 << 0.0;
        QTest::newRow("just under a quintal") << 99.9 << "0-99.9" << 0 << 99.9;
        // The text and the values part ways again: one decimal shows 100.0, hence "1-00.0", while
        // the kilograms still hold the 0.04.
        QTest::newRow("just over a quintal") << 100.04 << "1-00.0" << 1 << 0.04;
        QTest::newRow("large") << 12345678.25 << "123456-78.3" << 123456 << 78.25;
    }
    void weight_to_quintals_values()
    {
        QFETCH(double, weight);
        QFETCH(QString, text);
        QFETCH(int, quintals);
        QFETCH(double, kg);
        QCOMPARE(weight_to_quintals(weight), text);
        const QuintalWeight s = weight_in_quintals(weight);
        QCOMPARE(s.weight_text, text);
        QCOMPARE(s.weight_quintals_count, quintals);
        QCOMPARE(s.weight_quintals, double(quintals));
        // An absolute tolerance, because QCOMPARE on doubles is relative and leaves no room around
        // zero, and some rows expect 0 kg.
        QVERIFY2(qAbs(s.weight_kg - kg) < 1e-9, qPrintable(QString::number(s.weight_kg, 'f', 12)));
        QCOMPARE(s.weight_kg_rest, s.weight_kg);
        // Holds for negative weights too, since the kilograms are a magnitude. A value of 100
        // would mean a quintal had not been carried over.
        QVERIFY(s.weight_kg >= 0 && s.weight_kg < 100);
    }

    // The split after rounding to the places shown: the kilograms are below 100.
    void split_quintals_values_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("quintals");
        QTest::addColumn<double>("kg");
        // Rounded first to 200.00 and split afterwards. Splitting first would give 1 quintal and
        // 99.997 kg, which rounds to an impossible 100.00 kg.
        QTest::newRow("rounds up to a quintal") << 199.997 << 2 << 2.0 << 0.0;
        QTest::newRow("stays below") << 199.994 << 2 << 1.0 << 99.99;
        QTest::newRow("binary noise below 2700") << 2699.9999999999995 << 2 << 27.0 << 0.0;
        QTest::newRow("binary noise above 2500") << 2500.0000000000005 << 4 << 25.0 << 0.0;
        // The sign is dropped, so a caller that needs it has to take it from the weight itself.
        QTest::newRow("magnitude of a negative") << -1234.5 << 2 << 12.0 << 34.5;
        QTest::newRow("half away from zero") << 1234.565 << 2 << 12.0 << 34.57;
        // With no places 1234.5 becomes 1235 and is then split into 12 and 35.
        QTest::newRow("whole kilograms") << 1234.5 << 0 << 12.0 << 35.0;
    }
    void split_quintals_values()
    {
        QFETCH(double, weight);
        QFETCH(int, places);
        QFETCH(double, quintals);
        QFETCH(double, kg);
        const QuintalSplit w = split_quintals(weight, places);
        QCOMPARE(w.quintals, quintals);
        // For the rows that expect 0.0 this is an exact test, since a relative comparison with
        // zero allows no residue from binary fractions.
        QCOMPARE(w.kg, kg);
    }

    void proper_case_values_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "ram traders" << "Ram Traders";
        QTest::newRow("capitals kept") << "SRI ram" << "SRI Ram";
        // A word whose last character is not a small letter goes wholly into capitals: "m/s." ends
        // in a point and becomes "M/S.". The next two rows show the same for a digit and a
        // capital.
        QTest::newRow("ends in a sign") << "m/s. ram" << "M/S. Ram";
        QTest::newRow("ends in a digit") << "abc1" << "ABC1";
        QTest::newRow("ends in a capital") << "RaM" << "RAM";
        QTest::newRow("empty") << "" << "";
        // With a space at the very end the last word counts as ending in a sign, so "traders"
        // turns into capitals while "ram" does not.
        QTest::newRow("trailing space") << "ram traders " << "Ram TRADERS ";
        // The leading space is dropped, but the double space between the words stays.
        QTest::newRow("leading and double spaces") << " ram  traders" << "Ram  Traders";
    }
    void proper_case_values()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit box;
        box.setText(typed);
        // Rewrites the text of the box in place, so the result is read from the box.
        proper_case_text(&box);
        QCOMPARE(box.text(), expected);
    }

    void strip_special_chars_values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The signs are treated in different ways: the slash and the brackets vanish, the full
        // stop becomes a space and the ampersand becomes "And". The double space this leaves is
        // reduced to one.
        QTest::newRow("signs and ampersand") << "m/s. ram & sons (hubli)" << "Ms Ram And Sons Hubli";
        QTest::newRow("initials") << "A.B.C. TRADERS" << "A B C Traders";
        // The ampersand is replaced without spaces around it, and capitals inside a word are
        // lowered, so "R&S" becomes one word, "Rands".
        QTest::newRow("ampersand inside a word") << "R&S" << "Rands";
        // The space that replaces a final full stop is kept, so a caller may get a text that ends
        // in a space.
        QTest::newRow("ends in a full stop") << "Ram." << "Ram ";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("every dropped sign") << "a~!@#$%^+=[]{}?<>*()/`|\\'b" << "Ab";
        QTest::newRow("every sign made a space") << "a,b.c_d-e;f:g" << "A B C D E F G";
        QTest::newRow("double quote and Kannada pass") << "\"ರಾಮ\" d'souza" << "\"ರಾಮ\" Dsouza";
    }
    void strip_special_chars_values()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(strip_special_chars(text), expected);
    }

    void collapse_spaces_values()
    {
        // The ends are treated differently: leading spaces go altogether, while a trailing run
        // shrinks to one space.
        QCOMPARE(collapse_spaces("  a  b  "), QString("a b "));
        QCOMPARE(collapse_spaces(""), QString());
        QCOMPARE(collapse_spaces("   "), QString());
    }

    // Seeds parties of groups 21 and 22, which are to be cleaned, beside one of group 24 and one
    // of another firm, which must come through unchanged.
    void clean_party_names_rewrites_only_the_firms_parties()
    {
        const qint64 fid = fx->fid;
        const qint64 creditor = add_head(fid, 21, "m/s. ram & sons (hubli) and brothers ltd", "hubli-2", QVariant(),
                                         "opp. bus stand");
        const qint64 debtor = add_head(fid, 22, "A.B.C. TRADERS", QVariant(), "1st cross, main road", QVariant());
        const qint64 same_name = add_head(fid, 22, "a.b.c. traders", "Byadgi", "", "");
        const qint64 other_group = add_head(fid, 24, "m/s. cash", "x.y", "", "");
        const qint64 other_firm = fx->add_firm("Other Firm", "Hubli", false);
        const qint64 foreign = add_head(other_firm, 22, "m/s. other", "a.b", "", "");

        // The seam is emptied and switched on before the call, so the check for no messages at the
        // end covers the clean-up alone.
        ui::seam().reset();
        ui::seam().active = true;
        clean_party_names(session_books());

        // Reads a row afresh by its id. The result is dereferenced directly, so the row must still
        // exist, which also shows that the clean-up deleted none of those looked up.
        auto row = [&](qint64 id) { return *fx->db().first("SELECT * FROM head_master WHERE hd_id = ?", {id}); };
        const db::Row c = row(creditor);
        // "Ms Ram And Sons Hubli And Brothers Ltd" cut to 30 characters.
        QCOMPARE(c.text("hd_nm"), QString("Ms Ram And Sons Hubli And Brot"));
        QCOMPARE(c.text("pls"), QString("Hubli 2"));
        // This column was seeded as null. The clean-up stores an empty text in its place, so null
        // and empty are checked apart.
        QVERIFY(!c.is_null("add1"));
        QCOMPARE(c.text("add1"), QString());
        QCOMPARE(c.text("add2"), QString("Opp Bus Stand"));
        const db::Row d = row(debtor);
        QCOMPARE(d.text("hd_nm"), QString("A B C Traders"));
        QVERIFY(!d.is_null("pls"));
        // The comma becomes a space next to the one already there, and the pair is reduced to one.
        QCOMPARE(d.text("add1"), QString("1st Cross Main Road"));
        // Two parties that clean to the same name stay two accounts.
        QCOMPARE(row(same_name).text("hd_nm"), QString("A B C Traders"));
        QCOMPARE(row(same_name).i64("hd_id"), same_name);
        // Group 24 lies outside the clean-up, so the small letters and the signs are still in
        // place.
        QCOMPARE(row(other_group).text("hd_nm"), QString("m/s. cash"));
        QCOMPARE(row(foreign).text("hd_nm"), QString("m/s. other"));

        // The clean-up tells nothing itself: the menu that ran it reports the save.
        QVERIFY(ui::seam().shown.empty());
    }
};

// proper_case_values creates a QLineEdit, which needs a QApplication; QTEST_MAIN supplies one when
// the build uses Qt Widgets.
QTEST_MAIN(TstFormat)
#include "tst_format.moc"
