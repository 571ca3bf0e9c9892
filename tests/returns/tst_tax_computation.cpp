/*
 * Drives the tax computation form through its own widgets: it posts ledger rows, types a date,
 * presses Enter and compares the grid's text. One database fixture serves the whole class, while
 * the seeding and the open forms are handled afresh around each test. Data rows pair a seed set
 * and a date with the full grid expected. The other tests cover the account heads the form creates
 * and its answer to impossible dates.
 */
#include "engine/common/mdl_road_links.h"
#include "screens/platform/forms/grid.h"
#include "screens/returns/frm_tax_computation.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using seed::d;
using seed::rs;

// The balances of the GST accounts as on a date, typed into the form and shown with
// Enter: payable in column 1, available in column 2, and their totals.
class TstTaxComputation : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // The test must not delete the returned form: cleanup() unloads it through the forms registry.
    // The window is made active because Qt gives keyboard focus only to widgets of the active
    // window, and enter_date() relies on that focus.
    frm_tax_computation* open_form()
    {
        auto* f = forms::get<frm_tax_computation>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }

    static void enter_date(frm_tax_computation* f, const QString& digits)
    {
        f->txt_date->setFocus();
        f->txt_date->selectAll();
        QTest::keyClick(f->txt_date, Qt::Key_Backspace);
        // Typing starts at the first position, so the eight digits fill the field as day, month,
        // year.
        f->txt_date->home(false);
        QTest::keyClicks(f->txt_date, digits);
        QTest::keyClick(f->txt_date, Qt::Key_Return);
    }

    static QStringList grid_lines(Grid* gr)
    {
        QStringList out;
        // Row 0 holds the headings, so a grid of 9 rows gives 8 lines: seven balances and the
        // total.
        for (int r = 1; r < gr->rows(); ++r)
            out << gr->text_matrix(r, 0) + "|" + gr->text_matrix(r, 1) + "|" + gr->text_matrix(r, 2);
        return out;
    }

    // Type 3 and group 24 are the values the form gives to heads it makes itself, as
    // enter_twice_creates_once() checks.
    qint64 account(const QString& name) { return seed::account(name, 3, 24); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test runs this before each data row too, so every row of the balances test posts its
    // seeds after a new begin_test().
    void init()
    {
        seed::begin_test(fx->fid);
        road_links().main_menu = [] {};
    }
    void cleanup() { forms::unload_all(); }

    void balances_as_on_the_date_data()
    {
        QTest::addColumn<QString>("seeds");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("lines");
        // The empty cell tells the side: "Output IGST|300.00|" is payable, "Input IGST||120.00" is
        // available.
        const QStringList nothing{"Opening Balance|00.00|",  "Input IGST||00.00",  "Input CGST||00.00",
                                  "Input SGST||00.00",       "Output IGST|00.00|", "Output CGST|00.00|",
                                  "Output SGST|00.00|",      "Total|00.00|00.00"};
        QTest::newRow("before any posting") << "all" << "31032017" << nothing;
        // Cash is 1000 debit less 600 credit, so 400.00 is available. A balance on the unusual
        // side stays in its account's column with a minus: available is 400 + 120 - 50 = 470.00,
        // payable 300 - 25.50 = 274.50.
        QTest::newRow("the cash ledger in debit, inputs with a credit, outputs")
            << "all" << "01062017"
            << QStringList{"Opening Balance||400.00", "Input IGST||120.00",  "Input CGST||-50.00",
                           "Input SGST||00.00",        "Output IGST|300.00|", "Output CGST|00.00|",
                           "Output SGST|-25.50|",      "Total|274.50|470.00"};
        // The input rows posted on 1 May count, while the output rows of 2 May do not.
        QTest::newRow("postings of the date itself") << "all" << "01052017"
                                                     << QStringList{"Opening Balance||400.00", "Input IGST||120.00",
                                                                    "Input CGST||-50.00",     "Input SGST||00.00",
                                                                    "Output IGST|00.00|",     "Output CGST|00.00|",
                                                                    "Output SGST|00.00|",     "Total|00.00|470.00"};
        // Only the cash ledger changes column with its sign: a credit balance of 600 moves to
        // payable.
        QTest::newRow("the cash ledger in credit") << "cash in credit" << "01062017"
                                                   << QStringList{"Opening Balance|600.00|", "Input IGST||00.00",
                                                                  "Input CGST||00.00",      "Input SGST||00.00",
                                                                  "Output IGST|00.00|",     "Output CGST|00.00|",
                                                                  "Output SGST|00.00|",     "Total|600.00|00.00"};
    }
    void balances_as_on_the_date()
    {
        QFETCH(QString, seeds);
        QFETCH(QString, date);
        QFETCH(QStringList, lines);
        const qint64 cash = account("Electronic Cash Ledger");
        // Input SGST and Output CGST are never seeded, yet the grid must still list them at 00.00.
        if (seeds == "all") {
            seed::debit(d(4, 10), cash, rs("1000"));
            seed::credit(d(4, 20), cash, rs("600"));
            seed::debit(d(5, 1), account("Input IGST"), rs("120"));
            seed::credit(d(5, 1), account("Input CGST"), rs("50"));
            const qint64 out_igst = account("Output IGST");
            seed::credit(d(5, 2), out_igst, rs("300"));
            seed::debit(d(5, 2), account("Output SGST"), rs("25.50"));
            // Another firm's rows and rows after the date never count.
            seed::credit(d(5, 2), out_igst, rs("999"), 0, {}, fx->add_firm("Other Traders", "Hubli", false));
            seed::credit(d(7, 1), out_igst, rs("777"));
        } else {
            seed::credit(d(4, 10), cash, rs("600"));
        }
        auto* f = open_form();
        enter_date(f, date);
        QCOMPARE(grid_lines(f->MSFlexGrid1), lines);
        QVERIFY(shown_messages().isEmpty());
    }

    // Missing accounts are made once, as type 3 in "Others"; Enter again rebuilds the rows.
    void enter_twice_creates_once()
    {
        // Seeded with another type and group to show that an existing head is matched by name and
        // kept; the other six are created, making 7.
        seed::account("Input IGST", 1, 22);
        auto* f = open_form();
        enter_date(f, "01052017");
        enter_date(f, "01052017");
        QCOMPARE(f->MSFlexGrid1->rows(), 9);
        const db::Rows heads = fx->db().query("SELECT hd_nm, tp, gr_id FROM head_master WHERE fid = ? ORDER BY hd_id",
                                              {fx->fid});
        QCOMPARE(int(heads.size()), 7);
        for (const db::Row& h : heads) {
            if (h.text("hd_nm") == "Input IGST") continue;
            QCOMPARE(h.i64("tp"), qint64(3));
            QCOMPARE(h.i64("gr_id"), qint64(24));
        }
    }

    void a_bad_date_computes_nothing()
    {
        auto* f = open_form();
        // A good date first fills the grid, so the later row counts show that a refused date
        // leaves the 9 rows standing.
        enter_date(f, "01052017");
        enter_date(f, "310220");
        QCOMPARE(shown_messages(), QStringList{"Notice: Enter Valid Date"});
        QCOMPARE(f->MSFlexGrid1->rows(), 9);
        // Eight digits, but February has no 31st; the count of 2 includes the message from the
        // short date before it.
        enter_date(f, "31022018");
        QCOMPARE(int(ui::seam().shown.size()), 2);
        QCOMPARE(f->MSFlexGrid1->rows(), 9);
        QTest::keyClick(f->txt_date, Qt::Key_Escape);
        QVERIFY(f->isVisible());
    }
};

QTEST_MAIN(TstTaxComputation)
#include "tst_tax_computation.moc"
