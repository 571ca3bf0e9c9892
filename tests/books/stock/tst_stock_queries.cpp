#include "engine/books/stock/mdl_shortage.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/app/session.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include <QTest>

using seed::Bag;
using seed::d;

// The stock of an item over a small seeded year: the totals before and up to a date,
// the day figures with their own rules, and the shortage queries.
class TstStockQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 chilli = 0, dal = 0;

    // On 10 May the chilli has every kind of movement; 11 May has none.
    void seed_year()
    {
        chilli = stock_seed::item("Byadgi Chilli");
        dal = stock_seed::item("D'Souza Dal");
        const qint64 agent = seed::account("Ramu Agent", 1, 21);
        const qint64 other_agent = seed::account("Somu Agent", 1, 21);
        const QDate day = d(5, 10);

        stock_seed::opening_stock(chilli, 1000);
        stock_seed::opening_stock(chilli, 777, d(4, 5));  // not the year's opening row

        // A posted lot with a bag of each kind (200 kg), a bag bought for a party, a bag
        // with no buying mark, and a bag of another agent under the lot's code (which the
        // totals leave out and the day's purchases take in).
        const qint64 own = stock_seed::lot(agent, day, chilli, 11, 1, 200);
        seed::bag(own, Bag::gunny, 100);
        seed::bag(own, Bag::andgi, 50);
        seed::bag(own, Bag::bodh, 30);
        seed::bag(own, Bag::plastic, 20);
        seed::bag(own, Bag::gunny, 300, 1);
        seed::bag(own, Bag::gunny, 40, 0, {{"for_buy", db::Param()}});
        seed::bag(own, Bag::gunny, 8, 0, {{"hd_id", other_agent}});
        // A lot without a purchase bill number.
        seed::bag(stock_seed::lot(agent, day, chilli, 0, 1, 500), Bag::gunny, 500);
        // A stock transfer received, a lot of no type, a credit-note bag.
        seed::bag(stock_seed::lot(agent, day, chilli, 12, 6, 70), Bag::gunny, 70);
        seed::bag(stock_seed::lot(agent, day, chilli, 13, db::Param(), 15), Bag::gunny, 15);
        seed::bag(stock_seed::lot(agent, day, chilli, 14, 1, 5), Bag::gunny, 5, 0, {{"is_sr", 1}});

        stock_seed::sale(chilli, day, 1, 40);
        stock_seed::sale(chilli, day, 3, 1000);
        stock_seed::sale(chilli, day, 8, 25);
        stock_seed::sale(chilli, day, db::Param(), 11);
        stock_seed::sales_return(chilli, day, 1, 6);
        stock_seed::sales_return(chilli, day, db::Param(), 4);
        stock_seed::sales_return(chilli, day, 3, 2);
        // Production rows name the item; the database ignores the letter case.
        stock_seed::production(day, "Byadgi Chilli", 12, "byadgi chilli", 3);
        stock_seed::production(day, "D'Souza Dal", 9, "", 0);
        stock_seed::shortage(chilli, day, 2, 7);

        // Another firm's rows of the same item.
        const qint64 foreign = stock_seed::lot(agent, day, chilli, 15, 1, 999, other_fid);
        seed::bag(foreign, Bag::gunny, 999);
        stock_seed::opening_stock(chilli, 5000, QDate(), other_fid);
        stock_seed::sale(chilli, day, 1, 888, other_fid);
        stock_seed::sales_return(chilli, day, 1, 77, other_fid);
        stock_seed::production(day, "Byadgi Chilli", 66, "Byadgi Chilli", 55, other_fid);
        stock_seed::shortage(chilli, day, 5, 55, other_fid);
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
        stock_seed::clear();
        seed_year();
    }

    // 1000 opening + 290 bought (200 + 70 + 15 + 5) - 65 sold (kinds 1 and 8) + 12 made
    // - 3 sent to production + 6 returned (kind 1) - 7 short = 1233 after 10 May.
    void totals_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("kg");
        QTest::newRow("year's first day: the opening row alone") << "opening" << d(4, 1) << 1000.0;
        QTest::newRow("closing of the day before") << "closing" << d(5, 9) << 1000.0;
        QTest::newRow("the day's own opening leaves the day out") << "opening" << d(5, 10) << 1000.0;
        QTest::newRow("closing of the day, shortage taken off") << "closing" << d(5, 10) << 1233.0;
        QTest::newRow("closing of a day is the next day's opening") << "opening" << d(5, 11) << 1233.0;
        QTest::newRow("year's last day") << "closing" << d(3, 31) << 1233.0;
    }
    void totals()
    {
        QFETCH(QString, routine);
        QFETCH(QDate, date);
        QFETCH(double, kg);
        if (routine == "opening") QCOMPARE(opening_stock_before(session_books(), chilli, date).opening_qty, kg);
        else QCOMPARE(closing_stock_upto(session_books(), chilli, date).closing_qty, kg);
    }

    void production_results_of_the_totals()
    {
        const Books b = session_books();
        const OpeningStock opening = opening_stock_before(b, chilli, d(5, 11));
        QCOMPARE(opening.production_out_qty, 3.0);
        const ClosingStock closing = closing_stock_upto(b, chilli, d(5, 10));
        QCOMPARE(closing.production_out_qty, 3.0);
        QCOMPARE(closing.production_in_upto_qty, 12.0);
        QCOMPARE(closing.found_item_name, QString("Byadgi Chilli"));
        // Rows are matched by the name; an apostrophe is nothing special.
        QCOMPARE(closing_stock_upto(b, dal, d(5, 10)).closing_qty, 9.0);
        main_db().exec("UPDATE item_master SET it_nm = 'Toor Dal' WHERE it_id = ?", {dal});
        QCOMPARE(closing_stock_upto(b, dal, d(5, 10)).closing_qty, 0.0);
    }

    // The day figures follow their own rules: the bag of another agent counts, the lot
    // of no type, the credit-note bag and the transfer received are no own purchase;
    // every return counts; kind 8 is a transfer sent, kinds 3 and empty count nowhere.
    void day_figures()
    {
        const Books b = session_books();
        const StockIn in = stock_in_on_date(b, chilli, d(5, 10));
        QCOMPARE(in.own_purchase, 208.0);
        QCOMPARE(in.transfer_in, 70.0);
        QCOMPARE(in.production_in, 12.0);
        QCOMPARE(in.sales_return, 12.0);

        const StockOut out = stock_out_on_date(b, chilli, d(5, 10));
        QCOMPARE(out.sales, 40.0);
        QCOMPARE(out.transfer_out, 25.0);
        QCOMPARE(out.production_out, 3.0);

        // A day without transfers sent has none, whatever came in.
        QCOMPARE(stock_out_on_date(b, chilli, d(5, 11)).transfer_out, 0.0);
    }

    void an_item_without_rows_has_no_stock()
    {
        const qint64 idle = stock_seed::item("Idle Item");
        const Books b = session_books();
        QCOMPARE(opening_stock_before(b, idle, d(6, 1)).opening_qty, 0.0);
        QCOMPARE(closing_stock_upto(b, idle, d(6, 1)).closing_qty, 0.0);
        const StockIn in = stock_in_on_date(b, idle, d(5, 10));
        QCOMPARE(in.own_purchase + in.transfer_in + in.production_in + in.sales_return, 0.0);
        QCOMPARE(total_shortage(b, idle), 0.0);
    }

    // The ledger's walk over ascending days gives the totals' own answers, and sees a
    // day's shortage written between its opening and its closing.
    void walk_agrees_with_the_totals()
    {
        const Books b = session_books();
        StockWalk walk(b, chilli);
        QCOMPARE(walk.opening_before(d(5, 10)).opening_qty, 1000.0);
        main_db().exec("UPDATE shortage_master SET s_wt = 30 WHERE fid = ? AND it_id = ?", {fx->fid, chilli});
        QCOMPARE(walk.closing_upto(d(5, 10)).closing_qty, 1210.0);
        QCOMPARE(walk.closing_upto(d(5, 10)).closing_qty, closing_stock_upto(b, chilli, d(5, 10)).closing_qty);
        const OpeningStock later = walk.opening_before(d(6, 1));
        QCOMPARE(later.opening_qty, 1210.0);
        QCOMPARE(later.production_out_qty, 3.0);
        // An earlier date starts again.
        QCOMPARE(walk.opening_before(d(5, 10)).opening_qty, 1000.0);
        QCOMPARE(walk.closing_upto(d(3, 31)).closing_qty, 1210.0);
    }

    // The books given decide the firm: another firm's books see its own rows of the item.
    void another_firms_books_see_its_rows()
    {
        const Books other = session_books().of_firm(other_fid);
        QCOMPARE(opening_stock_before(other, chilli, d(5, 10)).opening_qty, 5000.0);
        // 5000 opening + 999 bought - 888 sold + 66 made - 55 sent + 77 returned - 55 short.
        QCOMPARE(closing_stock_upto(other, chilli, d(5, 10)).closing_qty, 5144.0);
        QCOMPARE(stock_out_on_date(other, chilli, d(5, 10)).sales, 888.0);
        QCOMPARE(total_shortage(other, chilli), 55.0);
    }

    void shortage_queries_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QVariant>("percent");
        QTest::addColumn<QString>("expected_percent");
        QTest::addColumn<double>("total_kg");
        QTest::newRow("declared on the day") << d(5, 10) << QVariant() << "2.00" << 7.0;
        QTest::newRow("no declaration") << d(5, 11) << QVariant() << "0.00" << 7.0;
        QTest::newRow("a later declaration counts in the total") << d(3, 1) << QVariant(1.25) << "1.25" << 10.0;
        QTest::newRow("an empty percentage") << d(3, 1) << QVariant() << "0.00" << 10.0;
    }
    void shortage_queries()
    {
        QFETCH(QDate, date);
        QFETCH(QVariant, percent);
        QFETCH(QString, expected_percent);
        QFETCH(double, total_kg);
        if (date == d(3, 1)) stock_seed::shortage(chilli, date, db::Param(percent), 3.0);
        const Books b = session_books();
        QCOMPARE(shortage_percent_on(b, chilli, date).to_string(2), expected_percent);
        QCOMPARE(total_shortage(b, chilli), total_kg);
    }
};

QTEST_MAIN(TstStockQueries)
#include "tst_stock_queries.moc"
