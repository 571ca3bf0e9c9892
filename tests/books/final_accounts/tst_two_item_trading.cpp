#include "engine/books/final_accounts/mdl_two_item_trading.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include <QTest>

using seed::d;
using seed::rs;
using two_item_trading::Statement;

// The two-item statement: its ten fixed rows, per-block totals and the rounding of the
// closing value.
class TstTwoItemTrading : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 dry = 0, powder = 0, dry_acc = 0, powder_acc = 0;

    void items_and_accounts()
    {
        // The powder comes first, so neither item has the id the statement once assumed.
        stock_seed::item("Kapas");
        powder = stock_seed::item("Chillies Powder");
        dry = stock_seed::item("Dry Chillies");
        dry_acc = seed::account("Dry Chillies Purchase and Sales A/c", 3, 9);
        powder_acc = seed::account("Chillies Powder Purchase and Sales A/c", 3, 9);
    }

    static void invoice_line(qint64 it_id, const QDate& date, int tp, double kg)
    {
        main_db().exec("INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, wt, invoice_number) "
                       "VALUES (?, ?, ?, ?, ?, 1)",
                       {session().current_fid, it_id, date, tp, kg});
    }

    void production(const QDate& date, double sent_kg, double received_kg)
    {
        main_db().exec("INSERT INTO prcs_master (fid, tr_dt, it_id, sent_it_nm, qty_sent, received_it_nm, qty_rcd) "
                       "VALUES (?, ?, ?, 'Dry Chillies', ?, 'Chillies Powder', ?)",
                       {session().current_fid, date, dry, sent_kg, received_kg});
    }

    // A year of both items: openings, bags of each kind, sales, production and a shortage,
    // with rows of other kinds, another firm and another item that must not count.
    void seed_year(qint64 other_fid)
    {
        items_and_accounts();
        const qint64 agent = seed::account("Ramu Agent", 1, 21);
        stock_seed::opening_stock(dry, 100);
        seed::debit(d(3, 31).addYears(-1), dry_acc, rs("1000"), 10);

        // 250 kg billed, plus a bag returned to the seller (it still counts here), one
        // bought for a party and an unbilled lot.
        const qint64 lot = stock_seed::lot(agent, d(5, 10), dry, 11, 1, 250);
        seed::bag(lot, seed::Bag::gunny, 150);
        seed::bag(lot, seed::Bag::andgi, 60);
        seed::bag(lot, seed::Bag::bodh, 40);
        seed::bag(lot, seed::Bag::gunny, 10, 0, {{"is_sr", 1}});
        seed::bag(lot, seed::Bag::gunny, 15, 1);
        seed::bags(stock_seed::lot(agent, d(5, 11), dry, 0, 1, 70), 1, seed::Bag::gunny, 70);
        seed::debit(d(5, 10), dry_acc, rs("5000"), 0, {{"p_bl_no", 11}});
        seed::debit(d(5, 12), dry_acc, rs("200"), 0, {{"p_bl_no", 12}, {"production_dc_no", 3}});
        seed::debit(d(5, 13), dry_acc, rs("99"), 1, {{"p_bl_no", 13}});

        invoice_line(dry, d(6, 1), 1, 100);
        invoice_line(dry, d(6, 1), 3, 20);
        seed::credit(d(6, 1), dry_acc, rs("4500"), 0, {{"inv_no", 1}});
        seed::credit(d(6, 1), dry_acc, rs("300"), 0, {{"inv_no", 2}, {"pca_sales", 1}});

        production(d(7, 1), 50, 40);
        seed::credit(d(7, 1), dry_acc, rs("800"), 0, {{"prcs", 1}});
        seed::debit(d(7, 1), powder_acc, rs("750.5"), 0, {{"prcs", 1}});
        stock_seed::shortage(dry, d(9, 1), db::Param(), 5);

        invoice_line(powder, d(8, 1), 1, 30);
        seed::credit(d(8, 1), powder_acc, rs("1000"), 0, {{"inv_no", 3}});
        seed::credit(d(8, 1), powder_acc, rs("777"), 0, {{"inv_no", 3}}, other_fid);
    }

    static QStringList row_texts(const Statement& st, int row)
    {
        QStringList out;
        for (int c = 0; c < two_item_trading::kCols; ++c) out << st.at(row, c);
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        stock_seed::clear();
    }

    // Every cell of the year's statement against the figures worked by hand. The closing
    // weighs the bags, as the purchases row does: 100 opening + 260 bought (the returned
    // bag included) - 100 sold - 50 sent - 5 shortage = 205 kg, so both weight sides of
    // the block come to 360 kg. The rate weighs the billed lots instead, less their bag
    // bought for a party, and costs every debit of a purchase bill (the entry-type-1 and
    // challan ones too): (1000 + 5000 + 200 + 99) / (100 + 250 - 15) = 18.8030 a kilogram.
    void statement_of_a_year()
    {
        const qint64 other = fx->add_firm("Other Traders", "Hubli", false);
        seed::begin_test(fx->fid);
        seed_year(other);
        const Statement st = two_item_trading::compute_statement(session_books(), session().year_from, session().year_to);
        const QString a = QString::number(dry), b = QString::number(powder);
        const QList<QStringList> expected{
            {"Dry Chillies", "Op Balance", "1-00.0", "1000.00", "Sales", "1-00.0", "4500.00", a, ""},
            {"", "Purchases", "2-60.0", "5200.00", "To Production", "0-50.0", "800.00", a, ""},
            {"", "Gross Profit", "", "2954.62", "Closing", "2-05.0", "3854.62", a, ""},
            {"", "", "", "", "Shortage", "0-05.0", "", a, ""},
            {"Chillies Powder", "", "0-00.0", "00.00", "", "", "", "", ""},
            {"", "Purchases", "0-00.0", "", "Sales", "0-30.0", "1000.00", b, ""},
            {"", "By Production", "0-40.0", "750.50", "", "", "", b, ""},
            {"", "Gross Profit", "", "249.5", "", "", "", b, ""},
            {"Production", "Input Quantity", "0-50.0", "800.00", "OutPut Quantity", "0-40.0", "800.00", b, ""},
            {"", "", "", "", "Shortage", "0-10.0", "", "", ""},
        };
        for (int r = 0; r < two_item_trading::kRows; ++r) QCOMPARE(row_texts(st, r), expected[r]);
        QCOMPARE(st.txt_grsf, QString("2954.62"));
        QCOMPARE(st.txt_p, QString("750.50"));
        QCOMPARE(st.txt_s, QString("1000.00"));
        QCOMPARE(st.txt_pwt, QString("400.0"));
        QCOMPARE(st.txt_swt, QString("30.0"));
    }

    // The closing value: average rate times the closing weight, two places, half to even;
    // nothing for a weight of 0 or below, which still lowers the gross profit's side.
    void closing_value_data()
    {
        QTest::addColumn<double>("kg");
        QTest::addColumn<QString>("opening_value");
        QTest::addColumn<double>("sold_kg");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("gross_profit");
        QTest::newRow("250 kg at 101.30") << 250.0 << "25325" << 0.0 << "2-50.0" << "25325.00" << "00.00";
        QTest::newRow("1 kg at 0.125 rounds down to even") << 1.0 << "0.125" << 0.0 << "0-01.0" << "00.12"
                                                           << "-00.01";
        QTest::newRow("3 kg at 0.125 rounds up to even") << 3.0 << "0.375" << 0.0 << "0-03.0" << "00.38" << "00.00";
        QTest::newRow("sold out") << 10.0 << "100" << 10.0 << "0-00.0" << "" << "-100.00";
        QTest::newRow("oversold") << 10.0 << "100" << 12.0 << "-0-02.0" << "" << "-100.00";
    }
    void closing_value()
    {
        QFETCH(double, kg);
        QFETCH(QString, opening_value);
        QFETCH(double, sold_kg);
        QFETCH(QString, weight);
        QFETCH(QString, value);
        QFETCH(QString, gross_profit);
        items_and_accounts();
        stock_seed::opening_stock(dry, kg);
        seed::debit(d(3, 31).addYears(-1), dry_acc, Money::from_text(opening_value), 10);
        if (sold_kg > 0) invoice_line(dry, d(6, 1), 1, sold_kg);
        const Statement st = two_item_trading::compute_statement(session_books(), session().year_from, session().year_to);
        QCOMPARE(st.at(2, 4), QString("Closing"));
        QCOMPARE(st.at(2, 5), weight);
        QCOMPARE(st.at(2, 6), value);
        QCOMPARE(st.at(2, 3), gross_profit);
    }

    // A From date after the To date: every period figure is empty, the purchases show
    // "0-00.0", the openings and the second item's gross profit of 0 stay.
    void period_without_rows()
    {
        seed_year(fx->add_firm("Third Traders", "Hubli", false));
        const Statement st = two_item_trading::compute_statement(session_books(), d(12, 1), d(11, 30));
        for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 5}, {0, 6}, {1, 3}, {1, 5}, {1, 6}, {5, 5}, {5, 6},
                                                            {6, 2}, {6, 3}, {8, 2}, {8, 3}, {8, 5}, {8, 6}, {9, 5}})
            QVERIFY2(st.at(r, c).isEmpty(), qPrintable(QString("%1,%2: %3").arg(r).arg(c).arg(st.at(r, c))));
        QCOMPARE(st.at(1, 2), QString("0-00.0"));
        QCOMPARE(st.at(5, 2), QString("0-00.0"));
        QCOMPARE(st.at(0, 3), QString("699.00"));  // everything before 1 December
        QCOMPARE(st.at(7, 3), QString("0"));
    }

    // What went into production came out whole: no loss, and no sign before it, though
    // 100.1 + 200.2 kg summed as the database sums them is 300.29999999999995.
    void production_without_loss()
    {
        items_and_accounts();
        production(d(7, 1), 100.1, 300.3);
        production(d(7, 2), 200.2, 0);
        const Statement st = two_item_trading::compute_statement(session_books(), session().year_from, session().year_to);
        QCOMPARE(st.at(8, 2), QString("3-00.3"));
        QCOMPARE(st.at(8, 5), QString("3-00.3"));
        QCOMPARE(st.at(9, 5), QString("0-00.0"));
    }

    // Without the items' accounts the values stay empty and the openings show 00.00.
    void items_without_accounts()
    {
        dry = stock_seed::item("Dry Chillies");
        stock_seed::opening_stock(dry, 40);
        const Statement st = two_item_trading::compute_statement(session_books(), session().year_from, session().year_to);
        QCOMPARE(st.at(0, 2), QString("0-40.0"));
        QCOMPARE(st.at(0, 3), QString("00.00"));
        QCOMPARE(st.at(4, 3), QString("00.00"));
        QCOMPARE(st.at(1, 3), QString());
        QCOMPARE(st.at(7, 3), QString("0"));
        QCOMPARE(st.at(4, 7), QString());
        QCOMPARE(st.at(5, 7), QString());  // no item "Chillies Powder"
    }
};

QTEST_MAIN(TstTwoItemTrading)
#include "tst_two_item_trading.moc"
