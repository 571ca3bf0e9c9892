/*
 * Runs Qt tests of the statement_tools functions: voucher corrections, month periods and ledger,
 * the interest calculation and the rows written for printing. One DbFixture serves the whole
 * class, and init enters the statement's accounts and vouchers afresh before each test and leaves
 * their ids in s. The voucher tests find a row through row_of, call a tool on that one row and
 * compare the whole voucher through voucher_rows, since a change to one row may have to reach the
 * others. The month period and interest calculations take plain values, and the two print tests
 * read back the scratch tables they fill.
 */
#include "engine/books/account_statement/mdl_statement_tools.h"
#include "books/account_statement/statement_seed.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_hd_dtls.h"
#include "engine/common/journal/mdl_posting.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;
using seed::rs;
using namespace statement_tools;

namespace {

// "account:credit/debit" of each row of the voucher, by sr_no.
QStringList voucher_rows(db::Connection& c, qint64 q_id)
{
    // The text shows the account's name, not its id, so two accounts named Ramu look alike here. A
    // null side prints "-", which keeps it apart from a stored zero: SBI with a debit of 400 reads
    // "SBI:-/400.00".
    QStringList out;
    for (const db::Row& r : c.query("SELECT h.hd_nm, c.credit, c.debit FROM cash_book c JOIN head_master h "
                                    "ON h.hd_id = c.hd_id WHERE c.q_id = ? ORDER BY c.sr_no",
                                    {q_id}))
        out << r.text("hd_nm") + ":" + (r.is_null("credit") ? "-" : Money::from_db(r.value("credit")).to_string()) +
                   "/" + (r.is_null("debit") ? "-" : Money::from_db(r.value("debit")).to_string());
    return out;
}

}

// The statement's tools on the journal and their scratch rows: amount, date and delete
// corrections of vouchers, moving a row between same-named accounts, the month's ledger,
// the interest sheet and the two prints.
class TstStatementTools : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The firm whose Ramu account, s.other_firm_ramu, must be refused as a transfer target.
    qint64 other_fid = 0;
    StatementSeed s;

    db::Connection& c() { return fx->db(); }
    // Reads a single value, so the account should stand only once in the voucher; with two rows of
    // one account it would not be clear which is meant.
    qint64 row_of(qint64 q_id, qint64 hd_id)
    {
        return c().scalar("SELECT sr_no FROM cash_book WHERE q_id = ? AND hd_id = ?", {q_id, hd_id}).toLongLong();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        session().current_user_id = 7;
        // Needed before every test and every data row: the edits below change or delete these
        // vouchers, and the next case expects them at their first amounts.
        s = seed_statement(other_fid);
    }

    // Amount edits on the two-row bank voucher (Ramu debit 500, SBI credit 500) and the
    // three-row voucher (Ramu credit 700 against SBI 400 and Kiran 300).
    void amount_edits_data()
    {
        QTest::addColumn<bool>("three_rows");
        QTest::addColumn<QString>("account");  // the row edited
        QTest::addColumn<bool>("debit");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("after");
        using R = journal::AmountResult;
        // With two rows the other side follows: setting Ramu's debit to 150 brings SBI's credit
        // from 500 to 150.
        QTest::newRow("two rows, debit") << false << "Ramu" << true << "150" << int(R::revised)
                                         << QStringList{"Ramu:-/150.00", "SBI:150.00/-"};
        QTest::newRow("two rows, credit") << false << "SBI" << false << "275.5" << int(R::revised)
                                          << QStringList{"Ramu:-/275.50", "SBI:275.50/-"};
        // Changing one of the several rows moves the single one opposite: SBI goes from 400 to
        // 450, and Ramu becomes 450 + 300 = 750, so both sides stay equal.
        QTest::newRow("three rows, one of several") << true << "SBI" << true << "450" << int(R::revised)
                                                    << QStringList{"Ramu:750.00/-", "SBI:-/450.00", "Kiran:-/300.00"};
        // A new total of 800 does not say how it splits between SBI and Kiran, so the edit is
        // refused and all three rows keep their amounts.
        QTest::newRow("three rows, the single row") << true << "Ramu" << false << "800" << int(R::refused_multiple)
                                                    << QStringList{"Ramu:700.00/-", "SBI:-/400.00", "Kiran:-/300.00"};
    }
    void amount_edits()
    {
        QFETCH(bool, three_rows);
        QFETCH(QString, account);
        QFETCH(bool, debit);
        QFETCH(QString, amount);
        QFETCH(int, result);
        QFETCH(QStringList, after);
        // The account column knows only two names: "Ramu", and anything else means SBI. A case
        // that edits Kiran's row needs this choice extended.
        const qint64 q = three_rows ? s.q_three : s.q_bank;
        const qint64 hd = account == "Ramu" ? s.ramu : s.sbi;
        // The side passed is the one on which the row holds its amount. The result is compared as
        // int because the data column is of that type.
        QCOMPARE(int(revise_entry_amount(session_books(), row_of(q, hd), debit ? posting::Side::debit : posting::Side::credit,
                                         rs(qPrintable(amount)))),
                 result);
        QCOMPARE(voucher_rows(c(), q), after);
    }

    void zero_amount_is_refused()
    {
        // A zero amount raises an exception, unlike the refusal above, which comes back as a
        // result value. The rows are read again to see that neither side was changed.
        QVERIFY_THROWS_EXCEPTION(posting::PostingError,
                                 revise_entry_amount(session_books(), row_of(s.q_bank, s.ramu), posting::Side::debit, Money()));
        QCOMPARE(voucher_rows(c(), s.q_bank), (QStringList{"Ramu:-/500.00", "SBI:500.00/-"}));
    }

    void date_and_delete_take_the_whole_voucher()
    {
        // Kiran's row is only the handle: the new date reaches all three rows, and the return
        // value counts them.
        QCOMPARE(move_entry(session_books(), row_of(s.q_three, s.kiran), d(9, 30)), qint64(3));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ? AND tr_dt = ?", {s.q_three, d(9, 30)}).toLongLong(),
                 qint64(3));
        // Deleting through SBI's row takes Ramu's row along; a voucher with one side left would no
        // longer balance.
        QCOMPARE(delete_entry(session_books(), row_of(s.q_bank, s.sbi)), qint64(2));
        QVERIFY(voucher_rows(c(), s.q_bank).isEmpty());
        QCOMPARE(voucher_rows(c(), s.q_three).size(), 3);
    }

    // Two accounts named Ramu: the place decides, and only the chosen row moves.
    void transfer_between_same_named_accounts()
    {
        const qint64 hubli_ramu = seed::account("Ramu", 1, 22, "Hubli");
        const qint64 plain = seed::account("Ramu", 1, 22, "");
        QCOMPARE(account_by_name_and_place(session_books(), "Ramu", "Hubli"), hubli_ramu);
        QCOMPARE(account_by_name_and_place(session_books(), "Ramu", "Byadgi"), s.ramu);
        // "-----" asks for the account without a place and finds the one whose place is empty.
        QCOMPARE(account_by_name_and_place(session_books(), "Ramu", "-----"), plain);
        // An unknown place gives 0 and does not fall back to another account of the name, though
        // three exist.
        QCOMPARE(account_by_name_and_place(session_books(), "Ramu", "Dharwad"), qint64(0));

        const qint64 row = row_of(s.q_three, s.ramu);
        // The row keeps its voucher number and its credit of 700; only the account, the trimmed
        // text and the editing user change.
        transfer_entry(session_books(), row, hubli_ramu, "  Ramu's share ");
        const auto moved = c().first("SELECT hd_id, prt, edit_id, q_id, credit FROM cash_book WHERE sr_no = ?", {row});
        QCOMPARE(moved->i64("hd_id"), hubli_ramu);
        QCOMPARE(moved->text("prt"), QString("Ramu's share"));
        QCOMPARE(moved->i64("edit_id"), qint64(7));
        QCOMPARE(moved->i64("q_id"), s.q_three);
        // This looks the same as before the transfer because both accounts are named Ramu. The
        // change of account is proved by the hd_id check above, and this line shows that names,
        // amounts and order stayed.
        QCOMPARE(voucher_rows(c(), s.q_three), (QStringList{"Ramu:700.00/-", "SBI:-/400.00", "Kiran:-/300.00"}));
        QCOMPARE(c().scalar("SELECT hd_id FROM cash_book WHERE q_id = ? AND debit = ?", {s.q_three, rs("400")}).toLongLong(),
                 s.sbi);
        // The other firm's account of that name is no account of this firm.
        QVERIFY_THROWS_EXCEPTION(posting::PostingError, transfer_entry(session_books(), row, s.other_firm_ramu, "x"));
        // The refused transfer left the row where the first one had put it.
        QCOMPARE(c().scalar("SELECT hd_id FROM cash_book WHERE sr_no = ?", {row}).toLongLong(), hubli_ramu);
    }

    void month_rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<int>("check");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const int ok = int(MonthCheck::ok);
        QTest::newRow("April") << 1 << "April" << "10.00" << "" << ok << d(4, 1) << d(4, 30);
        // The month is accepted with this spelling and with blanks around it, and an amount on the
        // debit side alone is enough.
        QTest::newRow("Septmber") << 6 << " Septmber " << "" << "5" << ok << d(9, 1) << d(9, 30);
        QTest::newRow("December: the start's year") << 9 << "December" << "1" << "" << ok << d(12, 1) << d(12, 31);
        // Row 10 is January and belongs to the year of the period's end, while December in row 9
        // still takes the year of its start.
        QTest::newRow("January: the end's year") << 10 << "January" << "1" << "" << ok << d(1, 1) << d(1, 31);
        QTest::newRow("February of a common year") << 11 << "February" << "1" << "" << ok << d(2, 1) << d(2, 28);
        // A debit of "0.00" counts as no amount, just like an empty text.
        QTest::newRow("no amounts") << 3 << "June" << "" << "0.00" << int(MonthCheck::no_transactions) << QDate() << QDate();
        // Amounts are looked at before the row number: row 14 with a credit is an invalid month,
        // and the same row without amounts is reported as having no transactions.
        QTest::newRow("summary row") << 14 << "Grand Total" << "9" << "" << int(MonthCheck::invalid_month) << QDate()
                                     << QDate();
        QTest::newRow("summary row without amounts") << 14 << "Grand Total" << "" << ""
                                                     << int(MonthCheck::no_transactions) << QDate() << QDate();
    }
    void month_rows()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, credit);
        QFETCH(QString, debit);
        QFETCH(int, check);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(int(check_month_row(row, credit, debit)), check);
        // The other cases give no dates to compare; for them the check's result is the whole test.
        if (check != int(MonthCheck::ok)) return;
        const auto p = month_period(row, name, d(4, 1), d(3, 31));
        QVERIFY(p);
        QCOMPARE(p->first, from);
        QCOMPARE(p->second, to);
    }

    void february_of_a_leap_year()
    {
        // February takes its year from the period's end, 2020, so it closes on the 29th. The start
        // year, 2019, would give the 28th.
        const auto p = month_period(11, "February", QDate(2019, 4, 1), QDate(2020, 3, 31));
        QCOMPARE(p->second, QDate(2020, 2, 29));
    }

    // September: the bank voucher and the three-row voucher; the counter texts as the
    // single-voucher routines name them, the detail lines and where the keys stand.
    void month_ledger_data()
    {
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<QStringList>("particulars");
        QTest::newRow("plain") << false << QStringList{"Opening Balance", "To SBI-chq 111", "By Multiple Accounts-recd"};
        // The single line "By Multiple Accounts-recd" of the plain ledger becomes three: a
        // heading, then one line for each counter account with its amount.
        QTest::newRow("detailed") << true
                                  << QStringList{"Opening Balance", "To SBI-chq 111", "As Per Details",
                                                 "400 SBI--part", "300 Kiran--rest"};
    }
    void month_ledger()
    {
        QFETCH(bool, detailed);
        QFETCH(QStringList, particulars);
        const ledger::Ledger led = fill_month_ledger(session_books(), s.ramu, d(9, 1), d(9, 30), "01-09-2017", detailed);
        QStringList texts;
        for (const ledger::Row& r : led.rows) texts << r.cells[ledger::col_particulars];
        QCOMPARE(texts, particulars);
        // The per-voucher routines name the same counter accounts.
        QCOMPARE("To " + voucher_credit_side_text(session_books(), s.q_bank) + "-chq 111", particulars[1]);
        // Only the plain ledger has the counter text in this place; the detailed one has "As Per
        // Details" there.
        if (!detailed) QCOMPARE("By " + voucher_debit_side_text(session_books(), s.q_three) + "-recd", particulars[2]);
        // The three-row voucher's keys stand on its last line.
        const ledger::Row& last = led.rows.back();
        // In the detailed ledger this is the line "300 Kiran--rest", yet its sr_no is that of
        // Ramu's row, the entry of the account whose ledger is shown.
        QCOMPARE(last.cells[ledger::col_q_id], QString::number(s.q_three));
        QCOMPARE(last.cells[ledger::col_sr_no], QString::number(row_of(s.q_three, s.ramu)));
        // The same totals hold with and without detail, so the 400 and 300 of the detail lines are
        // not added to the 700.
        QCOMPARE(led.period_credit_text(), QString("700.00"));
        QCOMPARE(led.period_debit_text(), QString("500.00"));
    }

    void interest_sheet_data()
    {
        QTest::addColumn<QStringList>("lines");  // "date|credit|debit|old balance"
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QList<qint64>>("days");
        QTest::addColumn<QStringList>("interest");
        QTest::addColumn<QString>("total");
        // A balance runs until the next line's date, the last one until the sheet's end on 1 May.
        // So 1500 stands 10 days and 1300 stands 20: 1500 x 12 x 10 / 36500 = 4.93 and 1300 x 12 x
        // 20 / 36500 = 8.55, together 13.48.
        QTest::newRow("credit opening, debit after")
            << QStringList{"01-04-2017|1500.00||", "11-04-2017||200|"} << "12" << QStringList{"1500.00", "1300.00"}
            << QList<qint64>{10, 20} << QStringList{"4.93", "8.55"} << "13.48";
        // A debit opening gives a negative balance and negative interest: 2500.50 x 18 x 30 /
        // 36500 = 36.99. The second line is dated on the end day itself, so it stands 0 days and
        // earns nothing. The opening is written "-2500.5", the balance after it with two decimals.
        QTest::newRow("debit opening as a plain negative")
            << QStringList{"01-04-2017||2500.50|", "01-05-2017|500||"} << "18" << QStringList{"-2500.5", "-2000.50"}
            << QList<qint64>{30, 0} << QStringList{"-36.99", "0.00"} << "-36.99";
        QTest::newRow("no rate: no interest") << QStringList{"01-04-2017|100||"} << "" << QStringList{"100"}
                                              << QList<qint64>{30} << QStringList{"0.00"} << "0.00";
        // With neither credit nor debit, the first line's old balance of 75 is kept as it is and
        // carried on: 75 + 25 = 100 for 30 days at 10 gives 0.82.
        QTest::newRow("first line without amount keeps its cell")
            << QStringList{"01-04-2017|||75", "01-04-2017|25||"} << "10" << QStringList{"75", "100.00"}
            << QList<qint64>{0, 30} << QStringList{"0.00", "0.82"} << "0.82";
    }
    void interest_sheet()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, rate);
        QFETCH(QStringList, balances);
        QFETCH(QList<qint64>, days);
        QFETCH(QStringList, interest);
        QFETCH(QString, total);
        std::vector<SheetLine> in;
        for (const QString& l : lines) {
            // Empty parts are kept by split, so each line needs exactly three bars to fill the
            // four fields read below.
            const QStringList f = l.split('|');
            in.push_back({f[0], f[1], f[2], f[3]});
        }
        // The namespace must be written out: inside this class the plain name means the test slot,
        // which hides the function. The rate goes through Money::from_text, where the empty text
        // of "no rate" has to end as no interest.
        const SheetResult out = statement_tools::interest_sheet(in, QDate(2017, 5, 1), Money::from_text(rate));
        QStringList got_interest;
        for (Money m : out.interest) got_interest << m.to_string(2);
        QCOMPARE(QStringList(out.balances.begin(), out.balances.end()), balances);
        QCOMPARE(QList<qint64>(out.days.begin(), out.days.end()), days);
        QCOMPARE(got_interest, interest);
        QCOMPARE(out.total.to_string(2), total);
    }

    void interest_sheet_refuses_unreadable_dates()
    {
        // A sheet without lines has no date to start from and throws as well; in the second call
        // one blank date after a readable one is enough.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, statement_tools::interest_sheet({}, d(5, 1), Money(12)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 statement_tools::interest_sheet({{"01-04-2017", "5", "", ""}, {"", "5", "", ""}}, d(5, 1), Money(12)));
    }

    // The ledger print's rows and its layout by the side of the closing balance.
    void ledger_print_data()
    {
        QTest::addColumn<QString>("credits");
        QTest::addColumn<QString>("debits");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("under_debit");
        QTest::newRow("credit balance") << "900" << "400" << "ind_Account_cr" << false;
        QTest::newRow("debit balance") << "400" << "900" << "ind_Account_dr" << true;
        // Equal totals go with the debit side: the debit layout is named and the closing balance
        // stands under debit.
        QTest::newRow("equal totals") << "400" << "400" << "ind_Account_dr" << true;
    }
    void ledger_print()
    {
        QFETCH(QString, credits);
        QFETCH(QString, debits);
        QFETCH(QString, report);
        QFETCH(bool, under_debit);
        // The closing balance is handed in as text and stays "500.00" in all three cases, even
        // where the totals are equal. The print takes it as given and uses the totals only to pick
        // its side.
        PrintHeader h{s.ramu, d(5, 1), d(5, 31), rs(qPrintable(credits)), rs(qPrintable(debits)), "500.00"};
        QCOMPARE(ledger_report_name(h), report);
        // Three lines chosen for their odd cells: the second has blanks around "As Per Details"
        // and a debit of "12a", the third has no date, a lower-case text and a credit of "x".
        const std::vector<PrintLine> lines{
            {"01-05-2017", "Opening Balance", "750.00", "", "750.00", "", ""},
            {"02-05-2017", " As Per Details ", "", "12a", "-", "", ""},
            {"", "as per details", "x", "", "", "", ""},
        };
        write_ledger_print(session_books(), lines, h);
        const db::Rows rows = c().query("SELECT tr_dt, prt, credit, debit, run_cb, cls_c, cls_d, ttl_c, ttl_d, hid "
                                        "FROM tmp_hd_dtls");
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].text("tr_dt"), QString("01-05-2017"));
        // An empty date is stored as null, not as an empty text.
        QVERIFY(rows[2].is_null("tr_dt"));
        // The blanks are trimmed and brackets put around this exact wording; the lower-case text
        // of the next row is left alone.
        QCOMPARE(rows[1].text("prt"), QString("( As Per Details )"));
        QCOMPARE(rows[2].text("prt"), QString("as per details"));
        QCOMPARE(Money::from_db(rows[0].value("credit")), rs("750"));
        // Of "12a" the leading number is kept, and "x", which has none, is stored as zero.
        QCOMPARE(Money::from_db(rows[1].value("debit")), rs("12"));
        QCOMPARE(Money::from_db(rows[2].value("credit")), Money());
        QCOMPARE(rows[0].i64("hid"), s.ramu);
        for (const db::Row& r : rows) {
            // The closing balance and the totals are repeated on each row, and just one of cls_c
            // and cls_d is filled; the other must be null, not zero.
            QCOMPARE(r.is_null("cls_d"), !under_debit);
            QCOMPARE(r.is_null("cls_c"), under_debit);
            QCOMPARE(r.value(under_debit ? "cls_d" : "cls_c").toDouble(), 500.0);
            QCOMPARE(r.value("ttl_c").toDouble(), credits.toDouble());
        }
        // A second print replaces the rows.
        write_ledger_print(session_books(), {}, h);
        // Printing no lines still clears the table, so an empty ledger cannot show the account
        // printed before it.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_hd_dtls").toLongLong(), qint64(0));
    }

    void interest_print()
    {
        // Credits of 1500 against debits of 200 make a credit balance, which decides the column
        // checked at the end.
        PrintHeader h{s.ramu, d(4, 1), d(5, 1), rs("1500"), rs("200"), "1300.00"};
        write_interest_print(session_books(), {{"01-04-2017", "Opening Balance", "1500.00", "", "1500.00", "10", "4.93"},
                              {"11-04-2017", "paid", "", "200", "1300.00", "20", "8.55"}},
                             h);
        const db::Rows rows = c().query("SELECT credit, debit, bal, prd, int_amt, its_c, its_d, ttl_c FROM tmp_hd_dtls_loan");
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].text("credit"), QString("1500.00"));
        // The empty debit cell arrives as null, while the filled cells keep their two decimals as
        // text.
        QVERIFY(rows[0].is_null("debit"));
        QCOMPARE(Money::from_db(rows[1].value("bal")), rs("1300"));
        QCOMPARE(rows[1].text("prd"), QString("20"));
        QCOMPARE(rows[1].text("int_amt"), QString("8.55"));
        // The closing balance of 1300 is written on the credit side and its_d stays null; a debit
        // balance is not tried here.
        QCOMPARE(rows[1].text("its_c"), QString("1300.00"));
        QVERIFY(rows[1].is_null("its_d"));
        QCOMPARE(rows[1].text("ttl_c"), QString("1500.00"));
    }

};

QTEST_MAIN(TstStatementTools)
#include "tst_statement_tools.moc"
