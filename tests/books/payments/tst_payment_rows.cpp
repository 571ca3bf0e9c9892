/*
 * Checks the pure payment functions with literal texts and exact expected results, so no database
 * or window is needed. Qt Test calls each `_data` slot first and then runs the slot of the same
 * name once per row, with QFETCH reading the columns by name and type. Slots without a `_data`
 * partner check their cases directly. Nothing is shared between tests except the two small helpers
 * for dates and money, so the slots can run in any order.
 */
#include "engine/books/payments/mdl_payment_rows.h"
#include <QTest>

using namespace payments;

namespace {
// Keeps dates inside one April to March year: d(4, 10) is 10 April 2017, while d(2, 1) would be 1
// February 2018.
QDate d(int month, int day) { return QDate(month >= 4 ? 2017 : 2018, month, day); }
Money rs(const char* text) { return Money::from_text(text); }
}

// The payment grid's arithmetic as plain functions of its texts: cheque particulars, paid
// rows, amounts, totals, automatic cheque numbers, the percentage payment and the
// first-in-first-out allocation of a party's payments to its bills.
class TstPaymentRows : public QObject {
    Q_OBJECT

private slots:
    void cheque_texts_data()
    {
        // Prefix and number are joined before padding to six digits, so 12 and 345 give 012345. A
        // joined text with a letter is not padded, and seven digits are kept whole.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("cheque_no");
        QTest::addColumn<QString>("particulars");
        QTest::newRow("short number") << "" << "45" << "Cheque No-000045";
        QTest::newRow("prefix joined first") << "12" << "345" << "Cheque No-012345";
        QTest::newRow("text unchanged") << "A" << "12" << "Cheque No-A12";
        QTest::newRow("seven digits") << "" << "1234567" << "Cheque No-1234567";
    }
    void cheque_texts()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, cheque_no);
        QFETCH(QString, particulars);
        QCOMPARE(cheque_particulars(prefix, cheque_no), particulars);
    }

    void journal_particulars()
    {
        // The number appears here as typed, without padding. The hyphen and the particulars follow
        // only when there are particulars.
        QCOMPARE(payment_particulars("", "715", "Cheque No-000715"), QString("Cheque No : 715-Cheque No-000715"));
        QCOMPARE(payment_particulars("AB", "715", ""), QString("Cheque No : AB715"));
    }

    void paid_rows_data()
    {
        // A row counts as paid only with an amount above zero and a cheque number; an amount that
        // is not a number counts as not paid.
        QTest::addColumn<QString>("to_pay");
        QTest::addColumn<QString>("cheque_no");
        QTest::addColumn<bool>("paid");
        QTest::newRow("amount and number") << "100.00" << "715" << true;
        QTest::newRow("no number") << "100.00" << "" << false;
        QTest::newRow("zero") << "0.00" << "715" << false;
        QTest::newRow("empty amount") << "" << "715" << false;
        QTest::newRow("negative") << "-5.00" << "715" << false;
        QTest::newRow("text") << "abc" << "715" << false;
    }
    void paid_rows()
    {
        QFETCH(QString, to_pay);
        QFETCH(QString, cheque_no);
        QFETCH(bool, paid);
        QCOMPARE(is_paid_row(to_pay, cheque_no), paid);
    }

    void amounts()
    {
        // Text that is not a number comes back unchanged instead of turning into 0.00.
        QCOMPARE(format_0_00("250"), QString("250.00"));
        QCOMPARE(format_0_00("abc"), QString("abc"));
        // The match is exact, including case: "true" is not account payee.
        QVERIFY(is_account_payee("True"));
        QVERIFY(!is_account_payee("true"));
        QVERIFY(!is_account_payee(""));
        // An amount equal to the balance is not questioned; a bill listed without a
        // balance accepts any amount.
        QVERIFY(!pay_exceeds_balance("1000", "1000.00"));
        QVERIFY(pay_exceeds_balance("1000.01", "1000.00"));
        QVERIFY(!pay_exceeds_balance("99999", ""));
    }

    void totals_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("text");
        // The unreadable cell is skipped, not refused: 100.00 + 50.5 gives 150.50.
        QTest::newRow("text counts nothing") << QStringList{"100.00", "abc", "50.5"} << "150.50";
        // Digits are grouped the Indian way, by three and then by twos. Below one rupee no leading
        // zero is shown, hence .00 and .60 in the next rows.
        QTest::newRow("grouping") << QStringList{"123456.5"} << "1,23,456.50";
        QTest::newRow("nothing to pay") << QStringList{"", "0"} << ".00";
        QTest::newRow("cents kept exactly") << QStringList{"0.10", "0.20", "0.30"} << ".60";
    }
    void totals()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, text);
        const std::vector<QString> texts(cells.begin(), cells.end());
        QCOMPARE(total_to_pay_text(total_to_pay(texts)), text);
    }

    // F6: the first row seeds the run; an amount without a number takes the one above
    // plus 1, a row without an amount loses its number.
    void automatic_cheque_numbers()
    {
        // Rows 1 and 3 have an amount but no number, row 2 has a number but no amount, and row 4
        // has a number of its own in mid-run.
        std::vector<ChequeRow> rows = {
            {"100.00", "500", ""}, {"50.00", "", ""}, {"", "777", "x"}, {"0.00", "", ""}, {"20.00", "900", ""}};
        number_cheques(rows, "");
        QCOMPARE(rows[0].cheque_no, QString("500"));
        // The seeding row keeps its empty particulars; only the rows after it get theirs filled
        // in.
        QCOMPARE(rows[0].particulars, QString());
        QCOMPARE(rows[1].cheque_no, QString("501"));
        QCOMPARE(rows[1].particulars, QString("Cheque No-000501"));
        QCOMPARE(rows[2].cheque_no, QString());
        QCOMPARE(rows[2].particulars, QString());
        // The run passes over the cleared row 2, so 501 is followed by 502. An amount of 0.00 is
        // still an amount here, although is_paid_row would not count it.
        QCOMPARE(rows[3].cheque_no, QString("502"));
        QCOMPARE(rows[4].cheque_no, QString("900"));
        QCOMPARE(rows[4].particulars, QString("Cheque No-000900"));
    }

    void percentage_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("to_pay");
        QTest::newRow("half of it") << "4000.00" << "1000" << "50" << "2000.00";
        // The percentage applies only above the threshold; a balance equal to it is paid in full.
        QTest::newRow("at the threshold") << "1000.00" << "1000" << "50" << "1000.00";
        QTest::newRow("below") << "800.00" << "1000" << "50" << "800.00";
        QTest::newRow("no percentage") << "4000.00" << "1000" << "" << "4000.00";
        // 12.5 percent of 333.33 is 41.66625, which rounds to 41.67.
        QTest::newRow("rounded to the paisa") << "333.33" << "0" << "12.5" << "41.67";
    }
    void percentage()
    {
        QFETCH(QString, balance);
        QFETCH(QString, above);
        QFETCH(QString, percent);
        QFETCH(QString, to_pay);
        QCOMPARE(percentage_payment(balance, above, percent), to_pay);
    }

    void bill_wise_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QStringList>("owed");  // "dd-MM:amount"
        // The opening credit is the oldest debt: 2500 less 1000 leaves 1500 for the April bill of
        // 2000, so 500 of it stays owed and the May bill is untouched.
        QTest::newRow("first bill partly covered") << "1000" << "2500" << QStringList{"10-04:500", "20-05:3000"};
        QTest::newRow("first bill settled exactly") << "1000" << "3000" << QStringList{"20-05:3000"};
        QTest::newRow("all settled") << "1000" << "7000" << QStringList{};
        QTest::newRow("no payments") << "0" << "0" << QStringList{"10-04:2000", "20-05:3000"};
        // A negative opening acts as money already paid: 2500 settles the 2000 of April and takes
        // 500 off the 3000 of May.
        QTest::newRow("opening debit pays first") << "-2500" << "0" << QStringList{"20-05:2500"};
    }
    // Bills of 2000 on 10 April and 3000 on 20 May, the payments in one row of 30 June.
    void bill_wise()
    {
        QFETCH(QString, opening);
        QFETCH(QString, paid);
        QFETCH(QStringList, owed);
        std::vector<LedgerEntry> rows = {{d(4, 10), rs("2000"), std::nullopt}, {d(5, 20), rs("3000"), std::nullopt}};
        // A paid text of 0 adds no row at all, so that case runs on bills alone.
        if (rs(qPrintable(paid)) > Money()) rows.push_back({d(6, 30), std::nullopt, rs(qPrintable(paid))});
        QStringList got;
        for (const OwedBill& b : owed_bills(rs(qPrintable(opening)), d(4, 1), rows))
            got << b.date.toString("dd-MM") + ":" + b.uncovered.to_string(0);
        QCOMPARE(got, owed);
    }

    void bill_wise_opening_only()
    {
        // With no entries, an opening credit is listed as a bill dated on the start date, and an
        // opening debit leaves nothing owed.
        const std::vector<OwedBill> credit = owed_bills(rs("800"), d(4, 1), {});
        QCOMPARE(credit.size(), size_t(1));
        QCOMPARE(credit[0].date, d(4, 1));
        QCOMPARE(credit[0].uncovered, rs("800"));
        QVERIFY(owed_bills(rs("-800"), d(4, 1), {}).empty());
    }
};

// Supplies main(). The moc include has to follow the class, because a Q_OBJECT class declared in a
// .cpp file needs its generated code in the same file.
QTEST_MAIN(TstPaymentRows)
#include "tst_payment_rows.moc"
