/*
 * Posts small vouchers and bills for a seeded firm and compares the wording that describes their
 * other accounts. Part of the tests ask for one phrase naming the debit or credit side of a
 * voucher; the rest ask for a list of accounts with amounts, found by a document number or a
 * voucher id. In the lists given to seed::voucher a positive amount is a credit and a negative one
 * a debit, which decides the side every expected text belongs to. The accounts are seeded again
 * before each test, so their ids hold for that test alone.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_hd_dtls.h"
#include "engine/common/mdl_particulars.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;
using seed::rs;

// The other accounts of a voucher or document, as the account statement names them.
class TstParticulars : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Gives one test a bill with the same number in another firm, which must stay out of the text.
    qint64 other_fid = 0;
    qint64 cash = 0, party = 0, sales = 0, round_off = 0;

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    // Runs before every test and also before every data row, so each link in
    // particulars_of_each_link gets its own accounts.
    void init()
    {
        seed::begin_test(fx->fid);
        cash = seed::account("Cash", 100, 24);
        party = seed::account("Ravi Traders", 1);
        sales = seed::account("Chilli Purchase And Sales A/c", 100, 24);
        round_off = seed::account("Round Off Account", 100, 24);
    }

    void entry_voucher_id_of_a_row()
    {
        const qint64 loose = seed::credit(d(4, 2), party, rs("10"));
        // An entry posted outside a voucher gives no value, and so does a row number that does not
        // exist, tested below.
        QVERIFY(!entry_voucher_id(session_books(), loose));
        QCOMPARE(entry_voucher_id(session_books(), loose).value_or(0), 0);
        QVERIFY(!entry_voucher_id(session_books(), loose + 1000));
        const qint64 q = seed::voucher(d(4, 3), 1, {{cash, rs("5000")}, {party, -rs("5000")}});
        // Both rows of the voucher share the q_id; the smallest sr_no picks one of them.
        const qint64 row = fx->db().scalar("SELECT MIN(sr_no) FROM cash_book WHERE q_id = ?", {q}).toLongLong();
        QVERIFY(entry_voucher_id(session_books(), row));
        QCOMPARE(entry_voucher_id(session_books(), row).value_or(0), q);
    }

    void side_texts_of_a_simple_voucher()
    {
        const qint64 q = seed::voucher(d(4, 3), 1, {{cash, rs("5000")}, {party, -rs("5000")}});
        // The text names the account on the debit side: Ravi Traders has -5000, Cash +5000.
        QCOMPARE(voucher_debit_side_text(session_books(), q), QString("Ravi Traders"));
        QCOMPARE(voucher_credit_side_text(session_books(), q), QString("Cash"));
        // One debit and one credit do not count as many; the three rows of the next test do.
        QVERIFY(!voucher_has_many_rows(session_books(), q));
    }

    void side_texts_of_larger_vouchers()
    {
        const qint64 three = seed::voucher(d(4, 4), 0, {{cash, rs("100")}, {party, rs("50")}, {sales, -rs("150")}});
        QVERIFY(voucher_has_many_rows(session_books(), three));
        // Cash 100 and Ravi Traders 50 are both credits, so no single name fits. The debit side
        // has just the 150 and keeps its account name.
        QCOMPARE(voucher_credit_side_text(session_books(), three), QString("Multiple Accounts"));
        QCOMPARE(voucher_debit_side_text(session_books(), three), QString("Chilli Purchase And Sales A/c"));

        // Debits of 1 or less do not count; two debit rows of one account are "several".
        const qint64 small = seed::voucher(d(4, 5), 0, {{party, rs("1000.75")}, {sales, -rs("1000")}, {round_off, -rs("0.75")}});
        // The debits are 1000 and 0.75. The second is not above 1 and drops out, leaving one
        // account to name.
        QCOMPARE(voucher_debit_side_text(session_books(), small), QString("Chilli Purchase And Sales A/c"));
        const qint64 twice = seed::voucher(d(4, 5), 0, {{party, rs("30")}, {sales, -rs("10")}, {sales, -rs("20")}});
        QCOMPARE(voucher_debit_side_text(session_books(), twice), QString("Multiple Accounts"));

        // Only a round-off debit: "PCA Purchase" when the voucher carries a purchase bill.
        const qint64 pca = seed::voucher(d(4, 6), 0, {{party, rs("0.75")}, {round_off, -rs("0.75")}}, {{"p_bl_no", 12}});
        QCOMPARE(voucher_debit_side_text(session_books(), pca), QString("PCA Purchase"));
        const qint64 plain = seed::voucher(d(4, 6), 0, {{party, rs("0.75")}, {round_off, -rs("0.75")}});
        // The same amounts without a purchase bill number leave nothing to name, so the text is
        // empty.
        QCOMPARE(voucher_debit_side_text(session_books(), plain), QString());

        // A credit row of the PCA bill names the side whatever its accounts.
        const qint64 pca_sale = seed::voucher(d(4, 7), 0,
                                              {{sales, rs("900"), {{"pca_sales", 1}}}, {cash, rs("100")}, {party, -rs("1000")}});
        // Credits to two accounts would otherwise read "Multiple Accounts"; the pca_sales mark on
        // one of them takes precedence.
        QCOMPARE(voucher_credit_side_text(session_books(), pca_sale), QString("PCA Sales"));
        const qint64 no_credit = seed::voucher(d(4, 7), 0, {{party, -rs("10")}});
        QCOMPARE(voucher_credit_side_text(session_books(), no_credit), QString());
    }

    void particulars_of_documents()
    {
        // A purchase bill: agent credited, purchase and two charges debited.
        const qint64 commission = seed::account("Commission Account", 100, 24);
        const qint64 cess = seed::account("Cess Account", 100, 24);
        // Every amount is posted as a voucher of its own, so only the bill number 41 ties the four
        // together. The debits 10500 + 5 + 262.5 equal the credit of 10767.5.
        for (const auto& [hd, amount] : std::vector<std::pair<qint64, Money>>{
                 {party, rs("10767.5")}, {sales, -rs("10500")}, {commission, -rs("5")}, {cess, -rs("262.5")}})
            seed::voucher(d(5, 1), 0, {{hd, amount}}, {{"p_bl_no", 41}});
        seed::credit(d(5, 1), cash, rs("1"), 0, {{"p_bl_no", 41}}, other_fid);  // another firm's bill 41
        // The account passed in is the statement's own and is left out. The others come largest
        // debit first, not in posting order: 262.50 stands before 5, which was posted earlier.
        // Amounts below ten get a leading zero.
        const QString p_bl_no_particulars = particulars_by_p_bl_no(session_books(), 41, party, 0);
        QCOMPARE(p_bl_no_particulars,
                 QString("Chilli Purchase And Sales A/c 10500.00 Cess Account 262.50 Commission Account 05.00"));
        QCOMPARE(p_bl_no_particulars, particulars_by_p_bl_no(session_books(), 41, party, 0));
        // By credit: the credit row first; rows without credit after it.
        QCOMPARE(particulars_by_p_bl_no(session_books(), 41, sales, 1).section(' ', 0, 2), QString("Ravi Traders 10767.50"));
        // A document with no account but the statement's own.
        seed::credit(d(5, 2), party, rs("5"), 0, {{"inv_no", 7}});
        const QString inv_no_particulars = particulars_by_inv_no(session_books(), 7, party, 0);
        QCOMPARE(inv_no_particulars, QString());
    }

    void particulars_of_each_link_data()
    {
        QTest::addColumn<QString>("link");
        // The row name is also the cash_book column to fill and the key that finds the routine
        // below.
        for (const char* link : {"inv_no", "k_bl_no", "v_bl_no", "sr_inv_no", "debit_note_no"}) QTest::newRow(link) << link;
    }
    void particulars_of_each_link()
    {
        QFETCH(QString, link);
        // sr_inv_no is stored as text and the others as numbers, yet every routine takes the
        // number as an integer.
        const db::Param number = link == "sr_inv_no" ? db::Param(QString("53")) : db::Param(53);
        seed::debit(d(5, 3), party, rs("1234.5"), 0, {{link, number}});
        seed::credit(d(5, 3), sales, rs("1234.5"), 0, {{link, number}});
        using Routine = QString (*)(const Books&, qint64, qint64, int);
        const std::map<QString, Routine> routines = {
            {"inv_no", particulars_by_inv_no},
            {"k_bl_no", particulars_by_k_bl_no},
            {"v_bl_no", particulars_by_v_bl_no},
            {"sr_inv_no", particulars_by_sr_inv_no},
            {"debit_note_no", particulars_by_debit_note_no},
        };
        const Routine routine = routines.at(link);
        // Asked for the sales account, so only the party's debit remains. Number 54 was never
        // posted and gives an empty text.
        QCOMPARE(routine(session_books(), 53, sales, 0), QString("Ravi Traders 1234.50"));
        QCOMPARE(routine(session_books(), 54, sales, 0), QString());
    }

    void particulars_of_vouchers()
    {
        const qint64 one = seed::voucher(d(6, 1), 1, {{cash, rs("5000")}, {party, -rs("5000")}});
        const QIdParticulars single = particulars_by_q_id(session_books(), one, party, 1);
        // With a single other account the name stands alone, without its amount.
        QCOMPARE(single.q_id_particulars, QString("Cash"));
        QCOMPARE(single.q_id_particulars_count, 1);
        const qint64 a = seed::account("A"), b = seed::account("B");
        const qint64 three = seed::voucher(d(6, 2), 1, {{cash, rs("1500")}, {a, -rs("1000")}, {b, -rs("495")}, {party, -rs("5")}});
        const QIdParticulars many = particulars_by_q_id(session_books(), three, cash, 0);
        // Cash is the statement's own account, so three of the four rows are listed and counted:
        // 1000 + 495 + 5 make up its 1500.
        QCOMPARE(many.q_id_particulars, QString("A 1000.00 B 495.00 Ravi Traders 05.00"));
        QCOMPARE(many.q_id_particulars_count, 3);
        // An id with no voucher gives an empty text and a count of 0, not an error.
        const QIdParticulars none = particulars_by_q_id(session_books(), three + 100, cash, 0);
        QCOMPARE(none.q_id_particulars, QString());
        QCOMPARE(none.q_id_particulars_count, 0);
    }
};

QTEST_MAIN(TstParticulars)
#include "tst_particulars.moc"
