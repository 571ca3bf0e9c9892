/*
 * Seeds one small set of books and compares the trial balance views, the balance sheet and the
 * month summary with figures that can be added up from the same rows. init sets the session year
 * and calls seed_books before each test and data row, so the account ids held in the members are
 * fresh and a test may change the books freely. The two texts helpers flatten result lines into
 * strings joined by |, so a whole view is compared in one go. Changing an amount in seed_books
 * shifts the expected figures of several tests at once.
 */
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_balance_sheet.h"
#include "engine/books/account_statement/mdl_monthly_summary.h"
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;
using seed::rs;
namespace tb = trial_balance;

// The trial balance views, the maintenance of the listed accounts, the balance sheet and
// the month summary of an account, against figures worked out by hand.
class TstFinalAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 bank = 0, od = 0, capital = 0, zero = 0, sales = 0, rent = 0, ramu = 0, somu = 0, debtor = 0, loose = 0;

    // Journal rows of every kind the views treat apart; the capital's opening row, the
    // sales and the rent count as cash (entry type other than 0), the rest are postings.
    void seed_books()
    {
        // The last number is the group id. Ids 1 to 22 here are standard groups, whose names
        // full_view expects as headings; 99 matches none and lands under Group Not Mentioned.
        bank = seed::account("Canara Bank", 1, 1);
        od = seed::account("SBI OD", 1, 3);
        capital = seed::account("Capital", 1, 5);
        zero = seed::account("Advance Paid", 1, 6);
        sales = seed::account("Sales", 1, 10);
        rent = seed::account("Rent", 1, 15);
        ramu = seed::account("Ramu Traders", 1, 21);
        // The one account with is_stemless set, and the one account that the others view lists.
        somu = seed::account("Somu & Sons", 1, 21, "Byadgi", {{"is_stemless", 1}});
        debtor = seed::account("Anand Debtor", 1, 22);
        loose = seed::account("Loose Account", 1, 99);

        // The last argument is the entry type, 0 when left out. The rows of other types make up
        // the cash of the balance sheet: 10000 + 4000 - 700 = 13300.
        seed::credit(QDate(2017, 3, 31), capital, rs("10000"), 10);
        seed::debit(d(4, 2), bank, rs("6000"));
        seed::credit(d(5, 2), bank, rs("1000"));
        seed::credit(d(4, 3), od, rs("2000"));
        // This credit and the debit below cancel out, which gives the views a group with movements
        // but no balance.
        seed::credit(d(4, 4), zero, rs("100"));
        seed::debit(d(4, 5), zero, rs("100"));
        seed::credit(d(4, 6), sales, rs("4000"), 1);
        seed::debit(d(4, 7), rent, rs("700"), 1);
        seed::credit(d(4, 8), ramu, rs("3000"));
        seed::debit(d(4, 9), somu, rs("500"));  // no credits at all
        seed::debit(d(4, 10), debtor, rs("2500"));
        seed::credit(d(4, 11), loose, rs("50"));
        seed::credit(QDate(2018, 4, 2), ramu, rs("999"));           // after the year
        seed::credit(d(4, 8), ramu, rs("777"), 0, {}, other_fid);   // another firm
    }

    static QStringList texts(const std::vector<tb::Line>& lines)
    {
        QStringList out;
        for (const tb::Line& l : lines) {
            // Headings, totals and the cash line have sno 0 and are written without a number.
            QString s = l.sno ? QString::number(l.sno) + " " + l.name : l.name;
            out << s + "|" + tb::cell_text(l.credit) + "|" + tb::cell_text(l.debit);
        }
        return out;
    }
    // The cells are heading, account, amount and group total; where accounts are listed, the group
    // total stands on the last of them.
    static QStringList texts(const std::vector<balance_sheet::Line>& lines)
    {
        QStringList out;
        for (const auto& l : lines) out << QStringList{l[0], l[1], l[2], l[3]}.join("|");
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // seed_books refers to these groups by id, and the expected texts by name.
        add_standard_account_groups(fx->db());
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        // d takes month and day within the accounting year, so d(3, 31) is 31 March 2018. The
        // opening row lies before 1 April 2017 and is therefore seeded with a full date.
        session().year_from = d(4, 1);
        session().year_to = d(3, 31);
        seed_books();
    }

    // Groups in id order, a group whose accounts balance out keeps its heading, an account
    // with no credits shows its debits, accounts of no group come last, S.No runs across
    // groups, and Cash In Hand is the Total's credit less its debit.
    void full_view()
    {
        // Each account shows its net on one side: Canara Bank has 6000 debit less 1000 credit, so
        // 5000 debit. The capital row from before the year counts too. The totals are 10000 + 2000
        // + 4000 + 3000 + 50 = 19050 and 5000 + 700 + 500 + 2500 = 8700, which leaves 10350.
        QCOMPARE(texts(tb::lines(session_books(), tb::View::full, d(3, 31))),
                 (QStringList{"Bank Accounts||",          "1 Canara Bank||5000.00",
                              "Bank OD A/C||",            "2 SBI OD|2000.00|",
                              "Capital Account||",        "3 Capital|10000.00|",
                              "Current Assets||",         "Direct Incomes||",
                              "4 Sales|4000.00|",         "Indirect Expenses||",
                              "5 Rent||700.00",           "Sundry Creditors||",
                              "6 Ramu Traders|3000.00|",  "7 Somu & Sons||500.00",
                              "Sundry Debtors||",         "8 Anand Debtor||2500.00",
                              "Group Not Mentioned||",    "9 Loose Account|50.00|",
                              "Total|19050.00|8700.00",   "Cash In Hand||10350.00"}));
        const auto lines = tb::lines(session_books(), tb::View::full, d(3, 31));
        QCOMPARE(lines[1].hd_id, bank);
    }

    void views_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QDate>("as_on");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one group") << int(tb::View::group) << "Sundry Creditors" << d(3, 31)
                                   << QStringList{"1 Ramu Traders|3000.00|", "2 Somu & Sons||500.00", "Total|3000.00|500.00"};
        // With no account line left the total cells are blank; when there are lines, an empty side
        // reads 00.00, as in the next row.
        QTest::newRow("a group balancing out") << int(tb::View::group) << "Current Assets" << d(3, 31)
                                               << QStringList{"Total||"};
        QTest::newRow("accounts of no group") << int(tb::View::group) << tb::kNoGroup << d(3, 31)
                                              << QStringList{"1 Loose Account|50.00|", "Total|50.00|00.00"};
        QTest::newRow("one account") << int(tb::View::account) << "capital" << d(3, 31)
                                     << QStringList{"1 Capital|10000.00|"};
        QTest::newRow("others") << int(tb::View::others) << "" << d(3, 31)
                                << QStringList{"1 Somu & Sons||500.00", "Total|00.00|500.00"};
        // The credit of 1000 on 2 May comes after 30 April, so the bank stands at 6000 and not
        // 5000.
        QTest::newRow("rows up to the As On date") << int(tb::View::group) << "Bank Accounts" << d(4, 30)
                                                   << QStringList{"1 Canara Bank||6000.00", "Total|00.00|6000.00"};
        // Before the earliest row not even the Total line comes back.
        QTest::newRow("nothing yet") << int(tb::View::full) << "" << QDate(2017, 3, 1) << QStringList{};
    }
    void views()
    {
        QFETCH(int, view);
        QFETCH(QString, filter);
        QFETCH(QDate, as_on);
        QFETCH(QStringList, lines);
        QCOMPARE(texts(tb::lines(session_books(), tb::View(view), as_on, filter)), lines);
    }

    void regroup_and_rename()
    {
        QVERIFY(!tb::regroup(session_books(), {ramu}, "No Such Group"));
        QCOMPARE(main_db().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {ramu}).toLongLong(), qint64(21));
        // The 0 is the id of no account and is passed over without failing the call. The group
        // name is matched without regard to case.
        QVERIFY(tb::regroup(session_books(), {ramu, loose, 0}, "sundry debtors"));
        QCOMPARE(texts(tb::lines(session_books(), tb::View::group, d(3, 31), "Sundry Debtors")),
                 (QStringList{"1 Anand Debtor||2500.00", "2 Loose Account|50.00|", "3 Ramu Traders|3000.00|",
                              "Total|3050.00|2500.00"}));

        QCOMPARE(tb::rename_account(session_books(), 0, "Anything"), tb::RenameResult::no_account);
        // Blanks around the name and its case are ignored, so this is the name of Somu & Sons. The
        // next call shows that the trimmed form is what gets stored.
        QCOMPARE(tb::rename_account(session_books(), ramu, " somu & sons "), tb::RenameResult::name_taken);
        QCOMPARE(tb::rename_account(session_books(), ramu, "  Ramu Brothers "), tb::RenameResult::done);
        QCOMPARE(main_db().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {ramu}).toString(),
                 QString("Ramu Brothers"));
        // An account of another firm is no account here.
        const qint64 foreign = seed::account("Foreign", 1, 21, "Hubli", {}, other_fid);
        QCOMPARE(tb::rename_account(session_books(), foreign, "Mine Now"), tb::RenameResult::no_account);
    }

    // An imported voucher goes with all its entry type 0 rows when its row of a listed
    // account carries the line's credit; a debit line matches a credit of exactly 0.
    void delete_imported_vouchers()
    {
        // Positive amounts are credits, negative ones debits. Of the three vouchers just this one
        // fits the listed line: the second has another amount, the third no import number.
        seed::voucher(d(6, 1), 0, {{somu, rs("80")}, {bank, rs("-80")}}, {{"import_no", 1}});
        seed::voucher(d(6, 2), 0, {{somu, rs("90")}, {bank, rs("-90")}}, {{"import_no", 1}});
        const qint64 kept = seed::voucher(d(6, 3), 0, {{somu, rs("80")}, {bank, rs("-80")}});  // not imported
        const qint64 before = main_db().scalar("SELECT COUNT(*) FROM cash_book").toLongLong();
        tb::Line somu_line;
        somu_line.kind = tb::Line::Kind::account;
        somu_line.hd_id = somu;
        somu_line.credit = rs("80");
        // Carries 90, the amount of the second voucher, but a total names no account and so must
        // delete nothing.
        tb::Line total_line;
        total_line.kind = tb::Line::Kind::total;
        total_line.credit = rs("90");
        // The result counts rows and not vouchers: one voucher of two rows gives 2.
        QCOMPARE(tb::delete_imported_vouchers(session_books(), {somu_line, total_line}), qint64(2));
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), before - 2);
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {kept}).toLongLong(), qint64(2));
    }

    void balance_sheet_against_hand_figures()
    {
        const balance_sheet::Sheet s = balance_sheet::compute(session_books());
        // Sales less rent, 4000 - 700 = 3300, opens the liabilities. Sundry Creditors comes as one
        // net figure, 3000 - 500 = 2500, without account lines. The total is 3300 + 10000 + 2000 +
        // 2500 + 50 = 17850.
        QCOMPARE(texts(s.liabilities),
                 (QStringList{"P and L Account|||", "|Sales|4000.00|", "|Rent|-700.00|3300.00",
                              "Capital Account|||", "|Capital|10000.00|10000.00",
                              "Bank OD A/C|||", "|SBI OD|2000.00|2000.00",
                              "Sundry Creditors|||2500.00", "Group Not Mentioned|||",
                              "|Loose Account|50.00|50.00", "|||17850.00"}));
        // 0 + 5000 + 2500 + 13300 = 20800. The sides differ by 2950 because the seed rows are
        // single entries: those of type 0 hold 9100 debit against 6150 credit.
        QCOMPARE(texts(s.assets),
                 (QStringList{"Current Assets|||00.00", "Bank Accounts|||", "|Canara Bank|5000.00|5000.00",
                              "Sundry Debtors|||2500.00", "Cash In Hand|||13300.00", "|||20800.00"}));
    }

    void balance_sheet_of_empty_books()
    {
        // Accounts and groups stay, but without rows their lines disappear; cash is still listed,
        // at 00.00, above a blank closing line.
        seed::clear_tables({"cash_book"});
        const balance_sheet::Sheet s = balance_sheet::compute(session_books());
        QCOMPARE(texts(s.liabilities), QStringList{"|||"});
        QCOMPARE(texts(s.assets), (QStringList{"Cash In Hand|||00.00", "|||"}));
    }

    // Months of the year only; the opening row before the year in the opening balance.
    void month_summary()
    {
        // These rows join the debtor's seeded debit of 2500 on 10 April.
        seed::credit(QDate(2017, 3, 31), debtor, rs("1500"), 10);
        seed::credit(d(4, 1), debtor, rs("5"));
        seed::debit(d(9, 30), debtor, rs("123456.5"));
        // A debit of 0 makes March read 00.00, while a month without rows, such as January, stays
        // blank.
        seed::debit(d(3, 31), debtor, rs("0"));
        seed::credit(QDate(2019, 1, 5), debtor, rs("7"));  // another year's January
        const std::vector<SummaryRow> rows = monthly_summary_rows(session_books(), debtor);
        // A heading, twelve months, the year's total, the opening balance, the grand total and the
        // closing balance make 17.
        QCOMPARE(int(rows.size()), 17);
        auto row = [&](int r) { return QStringList{rows[r][0], rows[r][1], rows[r][2]}.join("|"); };
        QCOMPARE(row(0), QString("Month|               Creidt|                Debit"));
        QCOMPARE(row(1), QString("April|05.00|2500.00"));
        QCOMPARE(row(6), QString("Septmber||123456.50"));
        QCOMPARE(row(10), QString("January||"));
        QCOMPARE(row(12), QString("March||00.00"));
        // Debits are 2500 + 123456.50 + 0 = 125956.50. The opening 1500 joins the credit of 5 in
        // the grand total, and the closing balance is 125956.50 - 1505 = 124451.50 on the debit
        // side.
        QCOMPARE(row(13), QString("|05.00|125956.50"));
        QCOMPARE(row(14), QString("Opening Balance|1500.00|"));
        QCOMPARE(row(15), QString("Grand Total|1505.00|125956.50"));
        QCOMPARE(row(16), QString("Closing Balance||124451.50"));

        // An id that belongs to no account still gives the full set of lines, with the zero
        // balances in the debit column.
        const std::vector<SummaryRow> none = monthly_summary_rows(session_books(), loose + 1000);
        QCOMPARE(QStringList({none[14][0], none[14][1], none[14][2]}).join("|"), QString("Opening Balance||00.00"));
        QCOMPARE(QStringList({none[16][0], none[16][1], none[16][2]}).join("|"), QString("Closing Balance||00.00"));
    }
};

QTEST_MAIN(TstFinalAccounts)
#include "tst_final_accounts.moc"
