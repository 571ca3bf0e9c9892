/*
 * Checks the saving of opening stock both directly, through save_opening_stock(), and through the
 * form. Which firm and year a save belongs to comes from the session, so use() must be called
 * before a save or before opening the form. init() makes a fresh item and returns to the first
 * firm and the earlier year; cleanup() unloads the forms and sets the session back.
 */
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/masters/frm_chili_op.h"
#include "engine/masters/mdl_items.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Opening stock of items: one row per firm, item and year, dated the day before the
// year begins, replaced as a whole on each save.
class TstOpeningStock : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The firms and years are made once for the run, while chilli gets a new id before each test
    // because item_master is emptied.
    qint64 firm_a = 0, firm_b = 0;
    qint64 year_1718 = 0, year_1819 = 0;
    qint64 chilli = 0;

    db::Connection& c() { return fx->db(); }
    // Rows of all years for one firm, oldest first, so index 0 is the earlier year.
    db::Rows stock_rows(qint64 fid)
    {
        return c().query("SELECT tr_dt, bgs, wt FROM op_stk_master WHERE fid = ? AND it_id = ? ORDER BY tr_dt",
                         {fid, chilli});
    }
    void use(qint64 fid, qint64 yr)
    {
        session().current_fid = fid;
        session().current_yr_id = yr;
        // The dates are worked out here from the id, and an id other than year_1819 counts as
        // 2017-18. They must agree with the years set up in initTestCase(). For 2018-19, year_to
        // comes to 31 March 2019.
        session().year_from = yr == year_1819 ? QDate(2018, 4, 1) : QDate(2017, 4, 1);
        session().year_to = session().year_from.addYears(1).addDays(-1);
    }
    static void settle()
    {
        // Several passes, so that events posted while earlier ones are handled also get their
        // turn.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        firm_a = fx->fid;
        year_1718 = fx->yr_id;
        firm_b = fx->add_firm("Second Firm", "Hubli", false);
        year_1819 = fx->add_year(QDate(2018, 4, 1), QDate(2019, 3, 31), false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        c().exec("DELETE FROM op_stk_master");
        c().exec("DELETE FROM item_master");
        chilli = c().insert("INSERT INTO item_master (it_nm) VALUES ('Byadgi Chilli')", {}, "it_id");
        use(firm_a, year_1718);
        ui::seam().reset();
        road_links().main_menu = [] {};
    }
    void cleanup()
    {
        forms::unload_all();
        use(firm_a, year_1718);
    }

    void save_replaces_the_row_of_the_year_only()
    {
        save_opening_stock(session_books(), chilli, {10, 1000});
        // Same firm, item and year as the save before, so 12 and 1250.5 must take the place of 10
        // and 1000. The later year and the second firm then save rows of their own, leaving two
        // rows for the first firm.
        save_opening_stock(session_books(), chilli, {12, 1250.5});
        use(firm_a, year_1819);
        save_opening_stock(session_books(), chilli, {3, 300});
        use(firm_b, year_1718);
        save_opening_stock(session_books(), chilli, {7, 700});

        const db::Rows a = stock_rows(firm_a);
        QCOMPARE(int(a.size()), 2);
        // The year begins on 1 April 2017, so its row is dated 31 March 2017.
        QCOMPARE(a[0].date("tr_dt"), QDate(2017, 3, 31));
        QCOMPARE(a[0].dbl("bgs"), 12.0);
        QCOMPARE(a[0].dbl("wt"), 1250.5);
        QCOMPARE(a[1].date("tr_dt"), QDate(2018, 3, 31));
        QCOMPARE(a[1].dbl("bgs"), 3.0);
        QCOMPARE(int(stock_rows(firm_b).size()), 1);
    }

    // Choosing an item shows its stored stock (the latest year's row), and moves on to
    // the bags box; saving empties the form for the next item.
    void form_shows_and_saves_the_stock()
    {
        // The later year is saved first, so the row inserted last is not the latest by date. The
        // form must show 4 and 410, not 2 and 200.
        use(firm_a, year_1819);
        save_opening_stock(session_books(), chilli, {4, 410});
        use(firm_a, year_1718);
        save_opening_stock(session_books(), chilli, {2, 200});
        use(firm_a, year_1819);

        auto* f = forms::get<frm_chili_op>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        f->txt_item->setFocus();
        // Four lower-case letters are enough to bring up the list. Down and Enter then choose the
        // item.
        QTest::keyClicks(f->txt_item, "byad");
        QVERIFY(!f->lst_item->isHidden());
        QTest::keyClick(f->txt_item, Qt::Key_Down);
        QTest::keyClick(f->lst_item, Qt::Key_Return);
        settle();
        QCOMPARE(f->txt_item->text(), QString("Byadgi Chilli"));
        QCOMPARE(f->Text1->text(), QString("4"));
        QCOMPARE(f->txt_op_qntl->text(), QString("410"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Text1));

        f->Text1->setText("6");
        // An empty weight is accepted and stored as 0.
        f->txt_op_qntl->setText("");
        QTest::mouseClick(f->cmb_save, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{ui::app_title() + ": Details Saved Successfully"});
        const auto row = c().first("SELECT bgs, wt FROM op_stk_master WHERE fid = ? AND it_id = ? AND tr_dt = ?",
                                   {firm_a, chilli, QDate(2018, 3, 31)});
        QCOMPARE(row->dbl("bgs"), 6.0);
        QCOMPARE(row->dbl("wt"), 0.0);
        QVERIFY(f->txt_item->text().isEmpty());
        QVERIFY(f->Text1->text().isEmpty());
    }

    // A name that is no item would store stock for item 0: refused.
    void save_of_an_unknown_item_is_refused()
    {
        auto* f = forms::get<frm_chili_op>();
        f->show_modeless();
        // The start of a real item's name, which must not pass for the item itself.
        f->txt_item->setText("Byadgi");
        f->Text1->setText("5");
        QTest::mouseClick(f->cmb_save, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{"Error: " + QString(no_such_item_text)});
        QCOMPARE(c().scalar("SELECT count(*) FROM op_stk_master").toInt(), 0);
        // The typed bags stay in the box, so the operator has just the name to correct.
        QCOMPARE(f->Text1->text(), QString("5"));
    }
};

QTEST_MAIN(TstOpeningStock)
#include "tst_opening_stock.moc"
