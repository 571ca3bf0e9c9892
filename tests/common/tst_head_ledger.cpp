/*
 * Posts signed amounts into cash_book for seeded heads, runs the ledger grid filler, the closing
 * balance caption and the balance functions on them, and compares the results with totals worked
 * out by hand. One fixture database serves the whole run; init() empties the journal and the heads
 * before each test, so a test sees only the rows it posts itself. The post() helpers turn the sign
 * of an amount into the credit or debit column that the code under test reads. Rows have to be
 * posted before the fill or balance call, and many are decoys: another firm, another account, or a
 * date outside the range.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_head_ledger.h"
#include "screens/common/head_ledger_grid.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Balances and the account ledger grid on a seeded journal.
class TstHeadLedger : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Inserted once in initTestCase(). init() leaves firm_master alone, so the id stays valid for
    // every test.
    qint64 other_fid = 0;

    // A fid of 0 stands for the fixture's own firm. The returned hd_id comes from the database, so
    // tests must use it and not assume a number.
    qint64 add_head(const QString& name, qint64 fid = 0)
    {
        return fx->db().insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, ?, 1, 22)",
                               {fid ? fid : fx->fid, name, "Byadgi"}, "hd_id");
    }
    // One journal row: a positive amount is a credit, a negative one a debit.
    static void post(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& d, const char* amount,
                     const db::Param& prt = {}, const db::Param& is_ignore = {})
    {
        const Money m = Money::from_text(amount);
        // The sign picks the column and the other one stays null: "-234.50" gives a null credit
        // and a debit of 234.50. An amount of zero would leave both null.
        const db::Param credit = m > Money() ? db::Param(m) : db::Param();
        const db::Param debit = m < Money() ? db::Param(-m) : db::Param();
        c.exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, prt, is_ignore, entr_tp) VALUES (?,?,?,?,?,?,?,0)",
               {fid, hd_id, d, credit, debit, prt, is_ignore});
    }
    // Short form for the current database and the fixture's firm. The static form above is needed
    // for rows of another firm or of the previous year's database.
    void post(qint64 hd_id, const QDate& d, const char* amount, const db::Param& prt = {}, const db::Param& ig = {})
    {
        post(fx->db(), fx->fid, hd_id, d, amount, prt, ig);
    }

    // A window with the controls the filler writes to. The window is declared first because the
    // other members are built as its children, and it deletes them when the form goes out of
    // scope.
    struct LedgerForm {
        QWidget w;
        Grid* grid = new Grid(&w);
        QLineEdit* credit = new QLineEdit(&w);
        QLineEdit* debit = new QLineEdit(&w);
        QLineEdit* closing = new QLineEdit(&w);
        LedgerForm()
        {
            w.resize(700, 500);
            grid->setGeometry(10, 10, 500, 300);
            // All three boxes start at x 0, left of the grid, so the position checks in the tests
            // can pass only if the filler has moved them.
            credit->setGeometry(0, 320, 90, 20);
            debit->setGeometry(0, 320, 90, 20);
            closing->setGeometry(0, 350, 90, 20);
            w.show();
        }
        // Reads a row as displayed text, so comparisons cover number and date formatting as well
        // as the values.
        QStringList row(int r) const
        {
            QStringList out;
            for (int c = 0; c < grid->cols(); ++c) out << grid->text_matrix(r, c);
            return out;
        }
    };

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {"Other Firm"}, "fid");
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->db().exec("DELETE FROM cash_book");
        fx->db().exec("DELETE FROM head_master");
        // The session is shared by all tests, so the current firm is set again before each one.
        session().current_fid = fx->fid;
    }

    void ledger_grid_with_credit_opening_balance()
    {
        const qint64 a = add_head("Ramesh Traders");
        post(a, QDate(2017, 3, 10), "1000");
        post(a, QDate(2017, 3, 31), "-234.50");                // opening balance 765.50 Cr
        post(a, QDate(2017, 4, 5), "1234.50", "Zebra");        // same date: written first, shown first
        post(a, QDate(2017, 4, 5), "-0.5", "Apple");
        // Posted after the rows of 5 April but dated before them, so its place as the first row of
        // the period proves the sort by date.
        post(a, QDate(2017, 4, 3), "-100");                    // no particulars
        post(a, QDate(2018, 4, 2), "50", "next year");         // after the period
        // Uses the same head id under another firm: only the firm filter keeps this 999 out of the
        // grid and the totals.
        post(fx->db(), other_fid, a, QDate(2017, 4, 4), "999");  // another firm

        LedgerForm f;
        const HeadLedger l = fill_head_ledger_grid(f.credit, f.debit, fx->fid, QDate(2017, 4, 1), QDate(2018, 3, 31), a, f.closing, f.grid);

        // Header, opening balance and the three rows of the period.
        QCOMPARE(f.grid->rows(), 5);
        QCOMPARE(f.row(0), QStringList({"Date", "", "Credit", "Debit"}));
        QCOMPARE(f.row(1), QStringList({"", "Opening Balance", "765.50", ""}));
        QCOMPARE(f.row(2), QStringList({"03-04-2017", "", "", "100.00"}));
        QCOMPARE(f.row(3), QStringList({"05-04-2017", "Zebra", "1,234.50", ""}));
        // Amounts below one rupee are shown without a leading zero.
        QCOMPARE(f.row(4), QStringList({"05-04-2017", "Apple", "", ".50"}));
        QCOMPARE(f.credit->text(), QString("2,000.00"));   // totals include the opening balance
        // Credits are 765.50 + 1,234.50 = 2,000.00, debits 100.00 + 0.50 = 100.50, and the
        // difference of 1,899.50 is the closing balance.
        QCOMPARE(f.debit->text(), QString("100.50"));
        QCOMPARE(f.closing->text(), QString("1,899.50"));
        QCOMPARE(l.opening_balance, Money::from_text("765.50"));
        QCOMPARE(l.closing_balance, Money::from_text("1899.50"));

        QCOMPARE(f.grid->col_width(0), 1300);
        // The particulars column has no width, yet its text is filled, as the row comparisons
        // above show.
        QCOMPARE(f.grid->col_width(1), 0);
        QCOMPARE(f.grid->col_width(2), 1500);
        QCOMPARE(f.grid->col_width(3), 1500);
        // The font getters take no position; they read the current cell, here the 1,234.50 credit.
        f.grid->set_row(3);
        f.grid->set_col(2);
        QCOMPARE(f.grid->cell_font_name().toLower(), QString("verdana"));
        QCOMPARE(f.grid->cell_font_size(), 8.0);

        // Totals stand under their columns; a credit closing balance under the credit total.
        QVERIFY(f.credit->x() > f.grid->x());
        QVERIFY(f.debit->x() > f.credit->x());
        QCOMPARE(f.closing->x(), f.credit->x());
    }

    void ledger_grid_with_debit_opening_and_debit_closing()
    {
        const qint64 a = add_head("Suresh");
        post(a, QDate(2017, 2, 1), "-123.5");
        post(a, QDate(2017, 6, 1), "20", "Part payment");

        LedgerForm f;
        fill_head_ledger_grid(f.credit, f.debit, fx->fid, QDate(2017, 4, 1), QDate(2018, 3, 31), a, f.closing, f.grid);
        QCOMPARE(f.grid->rows(), 3);
        QCOMPARE(f.row(1), QStringList({"", "Opening Balance", "", "123.50"}));
        QCOMPARE(f.row(2), QStringList({"01-06-2017", "Part payment", "20.00", ""}));
        QCOMPARE(f.credit->text(), QString("20.00"));
        // The opening debit counts in the debit total, so the closing balance is 123.50 - 20.00 =
        // 103.50.
        QCOMPARE(f.debit->text(), QString("123.50"));
        QCOMPARE(f.closing->text(), QString("103.50"));      // a debit balance, by its magnitude
        QCOMPARE(f.closing->x(), f.debit->x());
    }

    void ledger_grid_of_account_without_rows_and_refill()
    {
        // This account is filled first so that the second fill has a row and totals to clear away.
        const qint64 a = add_head("Busy");
        post(a, QDate(2017, 5, 1), "10");
        const qint64 idle = add_head("Idle");
        LedgerForm f;
        fill_head_ledger_grid(f.credit, f.debit, fx->fid, QDate(2017, 4, 1), QDate(2018, 3, 31), a, f.closing, f.grid);
        // Header and one posting. Nothing is dated before 1 April, so there is no opening balance
        // row.
        QCOMPARE(f.grid->rows(), 2);
        // A second fill starts from a clean grid.
        fill_head_ledger_grid(f.credit, f.debit, fx->fid, QDate(2017, 4, 1), QDate(2018, 3, 31), idle, f.closing, f.grid);
        QCOMPARE(f.grid->rows(), 1);
        QCOMPARE(f.row(0), QStringList({"Date", "", "Credit", "Debit"}));
        QCOMPARE(f.credit->text(), QString(".00"));
        QCOMPARE(f.debit->text(), QString(".00"));
        QCOMPARE(f.closing->text(), QString(".00"));
    }

    void ledger_has_no_row_limit()
    {
        const qint64 a = add_head("Bulk");
        const int n = 33000;  // more than a 16-bit row counter holds
        // One recursive query writes all the rows, which avoids 33000 separate inserts. The casts
        // give the bound values a type, since a bare placeholder in a select list has none of its
        // own on PostgreSQL.
        fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp) "
                      "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                      "SELECT CAST(? AS BIGINT), CAST(? AS BIGINT), '2017-06-01', CAST(? AS BIGINT), 0 FROM k",
                      {n, fx->fid, a, Money::from_text("1.25")});
        LedgerForm f;
        fill_head_ledger_grid(f.credit, f.debit, fx->fid, QDate(2017, 4, 1), QDate(2018, 3, 31), a, f.closing, f.grid);
        QCOMPARE(f.grid->rows(), n + 1);
        // Row 0 is the header, so the last posting stands at index n.
        QCOMPARE(f.row(n), QStringList({"01-06-2017", "", "1.25", ""}));
        // 33000 x 1.25 = 41,250.00, so a row lost anywhere would change the total.
        QCOMPARE(f.credit->text(), QString("41,250.00"));
        QCOMPARE(f.closing->text(), QString("41,250.00"));
    }

    void closing_balance_caption_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("caption");
        // Zero counts as a credit balance, and the rupees are padded to at least two digits, so
        // 5.5 becomes 05.50.
        QTest::newRow("no rows") << QStringList() << "Closing Balance Of Kumar : 00.00 Cr";
        QTest::newRow("credit 5.5") << QStringList({"5.5"}) << "Closing Balance Of Kumar : 05.50 Cr";
        // 100 - 223.5 = -123.5, shown by its magnitude with Dr.
        QTest::newRow("debit 123.5") << QStringList({"100", "-223.5"}) << "Closing Balance Of Kumar : 123.50 Dr";
    }
    void closing_balance_caption()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, caption);
        const qint64 a = add_head("Kumar");
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid during the call to post().
        for (const QString& m : amounts) post(a, QDate(2017, 5, 1), m.toUtf8().constData());
        post(a, QDate(2017, 5, 2), "-999");  // after the date
        QLabel label;
        // The date is inclusive: the amounts are posted on the very day asked for.
        show_closing_balance(a, QDate(2017, 5, 1), &label);
        QCOMPARE(label.text(), caption);
    }

    void balances_up_to_a_date()
    {
        const qint64 a = add_head("Cheque Party");
        post(a, QDate(2017, 5, 1), "500");
        post(a, QDate(2017, 5, 2), "-200", "cheque", Money(1));   // marked by the cheque issue
        post(a, QDate(2017, 5, 3), "-50");
        post(a, QDate(2017, 5, 4), "1000");                         // after the date
        post(fx->db(), other_fid, a, QDate(2017, 5, 1), "-70");
        const QDate d(2017, 5, 3);

        const Books b = session_books().of_firm(fx->fid);
        // 500 - 50 = 450. With the marked 200 counted it would be 250.
        QCOMPARE(credit_balance_upto(b, a, d), Money(450));   // the marked row left out
        // Debits up to the date less every credit, the later bill of 1000 too; debit positive.
        QCOMPARE(debit_balance_upto(b, a, d), Money(-1250));
        QCOMPARE(credit_balance_upto(b, a + 1000, d), Money());

        // Covers the whole firm and keeps the marked row: 500 - 200 - 50 = 250.
        QCOMPARE(total_cash_balance_upto(b, d), Money(250));
        QCOMPARE(total_cash_balance_upto(b.of_firm(other_fid), d), Money(-70));  // debits only
        QCOMPARE(total_cash_balance_upto(b.of_firm(other_fid + 1000), d), Money());
    }

    void old_year_balance()
    {
        db::Connection& old = fx->make_previous_year();
        // The old year's rows use plain account numbers without seeding heads. For account 7,
        // 300.25 - 100 = 200.25; the row of 1 April falls after the date and the 5 belongs to
        // account 8.
        post(old, fx->fid, 7, QDate(2017, 1, 1), "300.25");
        post(old, fx->fid, 7, QDate(2017, 3, 31), "-100");
        post(old, fx->fid, 7, QDate(2017, 4, 1), "-1000");
        post(old, fx->fid, 8, QDate(2017, 1, 1), "5");
        // Keeps the firm but reads from the previous year's connection.
        const Books old_year = session_books().of_firm(fx->fid).on(old);
        QCOMPARE(old_year_balance_upto(old_year, QDate(2017, 3, 31), 7), Money::from_text("200.25"));
        QCOMPARE(old_year_balance_upto(old_year, QDate(2017, 3, 31), 9), Money());
    }
};

// Supplies main() and the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstHeadLedger)
#include "tst_head_ledger.moc"
