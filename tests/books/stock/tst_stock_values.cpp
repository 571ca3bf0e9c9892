#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_stock_day_values.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "engine/common/mdl_format.h"
#include "engine/app/session.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include <QTest>

using seed::d;
using seed::rs;

// The money of an item account's day and the average purchase rate that values stock.
class TstStockValues : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    std::map<QString, qint64> items, accounts;

    qint64 item_with_account(const QString& name)
    {
        items[name] = stock_seed::item(name);
        // "dry chillies" shares the account of "Dry Chillies": names match without case.
        if (name != "dry chillies") accounts[name] = seed::account(name + " Purchase and Sales A/c", 3, 9);
        return items[name];
    }

    void seed_year()
    {
        items.clear();
        accounts.clear();
        const qint64 chilli = item_with_account("Byadgi Chilli");
        const qint64 dry = item_with_account("Dry Chillies");
        const qint64 dry_lower = item_with_account("dry chillies");
        const qint64 kapas = item_with_account("Kapas");
        const qint64 cotton = item_with_account("Cotton");
        const qint64 jowar = item_with_account("Jowar");
        const qint64 agent = seed::account("Ramu Agent", 1, 21);
        const qint64 hamali = seed::account("Hamali Expenses", 3, 9, "Byadgi", {{"is_expense_account", 1}});
        const qint64 acc = accounts["Byadgi Chilli"];

        // Day values of the chilli account.
        seed::debit(d(6, 1), acc, rs("500"), 0, {{"sr_inv_no", "12"}});
        seed::debit(d(6, 2), acc, rs("1000"), 0, {{"stk_trns", 1}});
        seed::debit(d(6, 3), acc, rs("2000"), 0);
        seed::debit(d(6, 3), acc, rs("300"), 1);
        seed::credit(d(6, 3), acc, rs("700"), 0);
        seed::credit(d(6, 3), acc, rs("100"), 0, {{"pca_sales", 1}});
        seed::credit(d(6, 3), acc, rs("50"), 0, {{"pca_sales", 0}});
        seed::credit(d(6, 3), acc, rs("80"), 0, {{"stk_trns", 1}, {"tp", 8}});
        seed::credit(d(6, 3), acc, rs("40"), 0, {{"prch_ret", 1}, {"prcs", 1}});
        seed::credit(d(6, 3), acc, rs("999"), 0, {}, other_fid);
        // The dry chillies' day: expenses of purchase bills, and one without a bill.
        seed::debit(d(6, 4), accounts["Dry Chillies"], rs("1000"), 0);
        seed::debit(d(6, 4), hamali, rs("100"), 0, {{"p_bl_no", 7}});
        seed::credit(d(6, 4), hamali, rs("10"), 0, {{"p_bl_no", 7}});
        seed::debit(d(6, 4), hamali, rs("55"), 1);

        // Billed lots and their costs: 2 quintals 50 kg for 5000; an unbilled lot and a
        // debit without a bill do not count.
        stock_seed::lot(agent, d(7, 1), chilli, 11, 1, 250);
        seed::debit(d(7, 1), acc, rs("5000"), 0, {{"p_bl_no", 11}});
        stock_seed::lot(agent, d(7, 1), chilli, 0, 1, 1000);
        seed::debit(d(7, 1), acc, rs("3000"), 0);
        // Opening stock at the account's balance before the year; a lot whose kg is empty.
        stock_seed::opening_stock(kapas, 100);
        seed::debit(d(3, 31).addYears(-1), accounts["Kapas"], rs("1000"), 10);
        seed::lot(agent, d(7, 2), kapas, 1, Money(), 1, {{"purchase_bill_number", 12}, {"quintal", 1.0}});
        seed::debit(d(7, 2), accounts["Kapas"], rs("500"), 0, {{"p_bl_no", 12}});
        stock_seed::opening_stock(dry, 100);
        stock_seed::opening_stock(dry_lower, 100);
        stock_seed::opening_stock(cotton, 100);
        seed::credit(d(3, 31).addYears(-1), accounts["Cotton"], rs("500"), 10);
        stock_seed::opening_stock(jowar, 300);
        seed::debit(d(3, 31).addYears(-1), accounts["Jowar"], rs("1000"), 10);
        // Every debit of a purchase bill is cost, whatever its entry type and when it
        // carries a production challan: 1000 for the quintal billed.
        const qint64 jeera = item_with_account("Jeera");
        stock_seed::lot(agent, d(7, 3), jeera, 21, 1, 100);
        seed::debit(d(7, 3), accounts["Jeera"], rs("600"), 0, {{"p_bl_no", 21}});
        seed::debit(d(7, 3), accounts["Jeera"], rs("300"), 1, {{"p_bl_no", 21}});
        seed::debit(d(7, 3), accounts["Jeera"], rs("100"), 0, {{"p_bl_no", 21}, {"production_dc_no", 4}});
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

    // pur_val | sale_ret | transfers sent | own sales | purchase returns | production
    void day_values_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a sales-return debit alone") << "Byadgi Chilli" << "Byadgi Chilli" << d(6, 1)
                                                    << "0.00|500.00|0.00|0.00|0.00|0.00";
        QTest::newRow("a purchase debit marked as a transfer") << "Byadgi Chilli" << "Byadgi Chilli" << d(6, 2)
                                                               << "0.00|0.00|0.00|0.00|0.00|0.00";
        QTest::newRow("bill debits, and credits by their marks") << "Byadgi Chilli" << "Byadgi Chilli" << d(6, 3)
                                                                 << "2000.00|0.00|80.00|700.00|40.00|40.00";
        QTest::newRow("Dry Chillies take the day's bill expenses") << "Dry Chillies" << "Dry Chillies" << d(6, 4)
                                                                   << "1090.00|0.00|0.00|0.00|0.00|0.00";
        QTest::newRow("dry chillies take none") << "Dry Chillies" << "dry chillies" << d(6, 4)
                                                << "1000.00|0.00|0.00|0.00|0.00|0.00";
        QTest::newRow("a day without rows") << "Byadgi Chilli" << "Byadgi Chilli" << d(6, 5)
                                            << "0.00|0.00|0.00|0.00|0.00|0.00";
    }
    void day_values()
    {
        QFETCH(QString, account);
        QFETCH(QString, item);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        const StockDayValues v = stock_day_values(session_books(), accounts[account], date, items[item]);
        const QStringList got{v.pur_val_on_a_day.to_string(),          v.sale_ret_val.to_string(),
                              v.stock_tr_sent_value.to_string(),       v.self_sale_val_on_a_date.to_string(),
                              v.Prch_return_val_on_a_date.to_string(), v.prcscredit.to_string()};
        QCOMPARE(got.join('|'), expected);
        QCOMPARE(v.found_item_name, item);
    }

    void average_rate_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("rate");
        QTest::newRow("250 kg billed at 5000") << "Byadgi Chilli" << "upto" << d(7, 1) << "20.0000";
        QTest::newRow("before the day of the bill") << "Byadgi Chilli" << "before" << d(7, 1) << "0.0000";
        QTest::newRow("opening stock at the balance before the year") << "Kapas" << "before" << d(4, 1) << "10.0000";
        QTest::newRow("a lot of whole quintals") << "Kapas" << "upto" << d(7, 2) << "7.5000";
        // The expense of a purchase bill counts; the hand voucher's 55 without one does not.
        QTest::newRow("Dry Chillies take the purchase bills' expenses") << "Dry Chillies" << "upto" << d(6, 4)
                                                                        << "0.9000";
        QTest::newRow("Dry Chillies before the expenses") << "Dry Chillies" << "before" << d(6, 4) << "0.0000";
        QTest::newRow("dry chillies take none") << "dry chillies" << "upto" << d(6, 4) << "0.0000";
        QTest::newRow("a cost below zero gives no rate") << "Cotton" << "upto" << d(7, 1) << "0.0000";
        QTest::newRow("held to four decimals") << "Jowar" << "upto" << d(7, 1) << "3.3333";
        QTest::newRow("bill debits of every entry type and challan") << "Jeera" << "upto" << d(7, 3) << "10.0000";
    }
    void average_rate()
    {
        QFETCH(QString, item);
        QFETCH(QString, bound);
        QFETCH(QDate, date);
        QFETCH(QString, rate);
        const PurchaseAverageRate got = bound == "upto" ? purchase_average_rate_upto(session_books(), date, items[item])
                                                        : purchase_average_rate_before(session_books(), date, items[item]);
        QCOMPARE(got.purchase_average_rate.to_string(4), rate);
        QCOMPARE(got.found_item_name, item);
    }

    // A billed lot weighed again on a day of several lots moves the bought weight by its
    // whole weight, quintals and kilograms: the rate the day's bills value stock at, and
    // the stock ledger's average rate of the day, follow it.
    void a_lot_weighed_again_among_others_moves_the_rate_by_its_whole_weight()
    {
        const qint64 agent = seed::account("Shiva Agent", 1, 21);
        const qint64 lot = stock_seed::lot(agent, d(7, 3), items["Jeera"], 22, 1, 150);
        seed::debit(d(7, 3), accounts["Jeera"], rs("1500"), 0, {{"p_bl_no", 22}});
        const auto rate_of_day = [&] {
            return purchase_average_rate_upto(session_books(), d(7, 3), items["Jeera"]).purchase_average_rate.to_string(4);
        };
        const auto ledger_rate_of_day = [&] {
            const stock_ledger::Ledger l = stock_ledger::compute_stock_ledger(session_books(), "Jeera", d(7, 3), d(7, 3));
            return l.rows.empty() ? QString() : l.rows.front()[stock_ledger::c_avg_rate].text;
        };
        // 2500 for 100 kg and 150 kg.
        QCOMPARE(rate_of_day(), QString("10.0000"));
        QCOMPARE(ledger_rate_of_day(), QString("1000.00"));
        // The second lot weighed again at 1 quintal 20 kg: 2500 for 220 kg.
        main_db().exec("UPDATE daily_entry_master SET quintal = 1, kg = 20 WHERE lot_code = ?", {lot});
        QCOMPARE(rate_of_day(), QString("11.3636"));
        QCOMPARE(ledger_rate_of_day(), QString("1136.00"));
        // Taken off the bill: 1000 of the first lot's bill for its 100 kg, the second's
        // debit left without a lot.
        main_db().exec("UPDATE daily_entry_master SET purchase_bill_number = NULL WHERE lot_code = ?", {lot});
        QCOMPARE(rate_of_day(), QString("25.0000"));
    }

    // The ledger shows the rate a quintal in whole units of money.
    void rate_a_quintal()
    {
        const Money rate = purchase_average_rate_upto(session_books(), d(7, 1), items["Byadgi Chilli"]).purchase_average_rate;
        QCOMPARE(format_00_00(rate.times(100, 0, Money::Rounding::HalfEven)), QString("2000.00"));
    }
};

QTEST_MAIN(TstStockValues)
#include "tst_stock_values.moc"
