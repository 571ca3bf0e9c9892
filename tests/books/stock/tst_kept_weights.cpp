/*
 * Writes lots, bags, sale lines, returns and shortages, partly through the application's own save
 * functions and partly as plain SQL, then compares the stored weight totals with figures worked
 * out afresh. Two helpers do the comparing: month_rows() reads the months' table or the days'
 * table summed by month, and differences() runs the rebuild and lists what it had to change.
 * Because the rebuild also mends what it reports, month_rows() has to be compared first wherever
 * both are used. init() empties the stock tables and makes new items and an agent before each
 * test, so the ids held in the members are good for one test only.
 */
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/books/stock/mdl_kept_weights.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/schema_weight_totals.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include <QTest>
#include <functional>

using seed::Bag;
using seed::d;

// The kept weights against the rows they sum: after every kind of write to a lot, its bags,
// a sale line, a return or a shortage (a save, a re-save, a delete, a restore) the kept
// weights, by day and by month, equal the rows summed afresh, and each month's the sum of its
// days'; a span read through the months equals the days' sum; a database without them builds
// them once; a write a replica applies moves them too.
class TstKeptWeights : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Added once for the whole run, unlike the item and agent ids below, which init() sets again
    // before each test.
    qint64 other_fid = 0;
    qint64 chilli = 0, dal = 0, agent = 0;
    // The 10th of May lies inside a month, so a move to 11 May changes the day alone, while a move
    // to June changes the month as well.
    const QDate day = d(5, 10);

    db::Connection& c() { return main_db(); }

    // What the rebuild found wrong (and put right), one text a row; empty when every kept
    // row agreed with the rows.
    QStringList differences()
    {
        // This call writes: the rebuild corrects the kept rows while it lists them. A second call
        // straight after a first therefore returns an empty list, and a test that wants to see a
        // difference must look at the first result.
        QStringList out;
        for (const schema::WeightDifference& x : schema::rebuild_weight_totals(c()))
            out << QString("%1/%2/%3/%4/%5: kept %6 (%7 rows), rows %8 (%9 rows)")
                       .arg(x.fid).arg(x.it_id).arg(x.date).arg(x.src).arg(x.cls)
                       .arg(x.kept.to_string(4)).arg(x.kept_count).arg(x.rows.to_string(4)).arg(x.rows_count);
        return out;
    }

    // The months' kept rows, and the days' summed by month, one text a row in the same order.
    QStringList month_rows(bool from_days)
    {
        // The days' dates are cut to the first of their month, so rows of 10 May and 20 May fall
        // into one group dated 1 May, the form in which the months' table holds them.
        const QString mon = schema::month_start_of(c().backend(), "dt");
        // Summing a BIGINT gives a NUMERIC on PostgreSQL, so the sums are cast back to be read as
        // whole numbers like the stored columns. Grouping by position saves repeating the month
        // expression, which differs between the two databases.
        const QString sql =
            from_days ? QString("SELECT fid, it_id, %1 AS mon, src, cls, CAST(SUM(wt) AS BIGINT) AS wt, CAST(SUM(n) AS "
                                "BIGINT) AS n, CAST(SUM(row_count) AS BIGINT) AS row_count FROM stock_weight_totals "
                                "GROUP BY 1, 2, 3, 4, 5")
                            .arg(mon)
                      : QString("SELECT fid, it_id, mon, src, cls, wt, n, row_count FROM stock_weight_month_totals");
        QStringList out;
        // The outer SELECT lets both forms be sorted by the same column names, mon included. The
        // two lists are compared entry by entry, so a different order would look like a
        // difference.
        for (const db::Row& r : c().query("SELECT * FROM (" + sql + ") k ORDER BY fid, it_id, mon, src, cls"))
            out << QString("%1/%2/%3/%4/%5: %6 (%7 weighed, %8 rows)")
                       .arg(r.i64("fid")).arg(r.i64("it_id")).arg(r.date("mon").toString(Qt::ISODate))
                       .arg(r.i64("src")).arg(r.i64("cls")).arg(r.i64("wt")).arg(r.i64("n")).arg(r.i64("row_count"));
        return out;
    }

    LotKeys keys(qint64 lot_number)
    {
        // The lots made here share date, agent, item and type, so the lot number alone must tell
        // them apart within a test.
        LotKeys k;
        k.date = day;
        k.agent_id = agent;
        k.item_id = chilli;
        k.lot_number = lot_number;
        k.type = 1;
        return k;
    }
    qint64 saved_lot(qint64 lot_number, const std::vector<double>& weights)
    {
        // Goes through the application's save, which writes the lot and its bags together. The
        // result is the lot's code, by which the SQL in these tests finds it, and not the lot
        // number passed in.
        return save_lot_with_bags(session_books(), keys(lot_number), QString::number(weights.size()), Money(7500), "", weights).lot_code;
    }
    void bill(qint64 lot_code, db::Param bill_no)
    {
        // Touches the lot row alone and leaves its bags as they are, so the totals have to follow
        // a change made only on the lot. Passing an empty db::Param() stores NULL, which takes the
        // lot off its bill again.
        c().exec("UPDATE daily_entry_master SET purchase_bill_number = ? WHERE lot_code = ?", {bill_no, lot_code});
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
        // The tables are emptied before the items and the agent are made, since the new ids must
        // outlive the clearing. The closing check shows that the totals agree with the rows at the
        // start, so a difference found later comes from the test's own writes.
        seed::begin_test(fx->fid);
        stock_seed::clear();
        chilli = stock_seed::item("Byadgi Chilli");
        dal = stock_seed::item("Tur Dal");
        agent = seed::account("Ramu Agent", 1, 21);
        QCOMPARE(differences(), QStringList());
    }

    void kept_after_every_write_data()
    {
        // The number picks the case of the switch in kept_after_every_write(), so the two have to
        // be changed together.
        QTest::addColumn<int>("scenario");
        QTest::newRow("a lot saved, billed, its bag re-saved, the lot deleted and restored") << 0;
        QTest::newRow("a lot's kind, agent, item, date and firm changed under its bags") << 1;
        QTest::newRow("bags written, moved, re-saved as a whole and deleted") << 2;
        QTest::newRow("sale lines and returns saved, re-saved, deleted and restored") << 3;
        QTest::newRow("shortages declared, their weight written, deleted") << 4;
    }
    void kept_after_every_write()
    {
        QFETCH(int, scenario);
        // The steps are only stored here and run in the loop at the end. They capture lot and bag
        // by reference, because the first step sets the ids that later steps use; for the same
        // reason a step cannot be run alone or moved ahead of the one that makes its lot.
        std::vector<std::pair<const char*, std::function<void()>>> steps;
        qint64 lot = 0;
        qint64 bag = 0;
        switch (scenario) {
        case 0:
            steps = {
                {"saved unbilled", [&] { lot = saved_lot(7, {50.5, 49.25, 60}); }},
                {"billed", [&] { bill(lot, 11); }},
                {"a bag re-weighed", [&] {
                     // The bag's number is not returned by the save, so the lowest one of the lot
                     // is looked up.
                     const qint64 sr = c().scalar("SELECT MIN(sr_no) FROM ind_wt_master WHERE lot_code = ?", {lot}).toLongLong();
                     correct_bag_weight(session_books(), sr, lot, day, 47.7);
                 }},
                {"a second lot billed with it", [&] { bill(saved_lot(8, {30}), 11); }},
                {"the bill's lots unbilled at once", [&] {
                     // One statement changes two lots here, numbers 7 and 8, so the totals must
                     // take in all rows of a statement and not just one.
                     c().exec("UPDATE daily_entry_master SET purchase_bill_number = NULL WHERE purchase_bill_number = 11");
                 }},
                {"billed again", [&] { c().exec("UPDATE daily_entry_master SET purchase_bill_number = 12"); }},
                {"the lot kept aside", [&] {
                     // The whole row is copied so that it can be put back later with its old lot
                     // code. A temporary table belongs to its connection, so the steps up to the
                     // restore must stay on the same one.
                     c().exec("CREATE TEMPORARY TABLE kept_lot AS SELECT * FROM daily_entry_master WHERE lot_code = ?", {lot});
                 }},
                {"its bill's lots and bags deleted", [&] {
                     // The bags go first, because their DELETE finds them through the lot rows
                     // that the second DELETE removes. One transaction makes the two take effect
                     // together.
                     db::Transaction tx(c());
                     c().exec("DELETE FROM ind_wt_master WHERE lot_code IN (SELECT lot_code FROM daily_entry_master "
                              "WHERE purchase_bill_number = 12)");
                     c().exec("DELETE FROM daily_entry_master WHERE purchase_bill_number = 12");
                     tx.commit();
                 }},
                {"the lot row restored without its bags", [&] {
                     // Only lot 7 was kept aside, so lot 8 does not come back, and lot 7 returns
                     // with its bill number but with no bags behind it.
                     c().exec("INSERT INTO daily_entry_master SELECT * FROM kept_lot");
                     c().exec("DROP TABLE kept_lot");
                 }},
                {"a billed lot and its bags moved to the next month", [&] {
                     // A lot of 20 and 21.5 kg is billed on 10 May and then moved to 30 June. Lot
                     // and bags carry a date each, so both tables are updated, in one transaction,
                     // and the weight has to leave May's row as well as enter June's.
                     const qint64 moved = saved_lot(9, {20, 21.5});
                     bill(moved, 13);
                     db::Transaction tx(c());
                     c().exec("UPDATE daily_entry_master SET tranct_date = ? WHERE lot_code = ?", {d(6, 30), moved});
                     c().exec("UPDATE ind_wt_master SET tranct_date = ? WHERE lot_code = ?", {d(6, 30), moved});
                     tx.commit();
                 }},
            };
            break;
        case 1:
            steps = {
                {"billed lot of two bags", [&] {
                     lot = stock_seed::lot(agent, day, chilli, 5, 1, 150);
                     seed::bag(lot, Bag::gunny, 100);
                     seed::bag(lot, Bag::andgi, 50, 1);
                 }},
                {"a transfer received", [&] { c().exec("UPDATE daily_entry_master SET type = 6 WHERE lot_code = ?", {lot}); }},
                {"of no type", [&] { c().exec("UPDATE daily_entry_master SET type = NULL WHERE lot_code = ?", {lot}); }},
                {"another agent's", [&] {
                     // The new agent's account is created while the parameters are being built,
                     // before the UPDATE runs.
                     c().exec("UPDATE daily_entry_master SET hd_id = ? WHERE lot_code = ?", {seed::account("Somu", 1, 21), lot});
                 }},
                {"another item", [&] { c().exec("UPDATE daily_entry_master SET it_id = ? WHERE lot_code = ?", {dal, lot}); }},
                {"another firm", [&] { c().exec("UPDATE daily_entry_master SET fid = ? WHERE lot_code = ?", {other_fid, lot}); }},
                {"another day than its bags", [&] {
                     // The lot now says 11 May while its bags still say 10 May, a state in which
                     // the totals must still match what the rebuild works out from the same rows.
                     c().exec("UPDATE daily_entry_master SET tranct_date = ? WHERE lot_code = ?", {d(5, 11), lot});
                 }},
                {"its weight changed", [&] {
                     // Puts the lot back on its bags' date and changes its own weight in the same
                     // statement, without touching the bags.
                     c().exec("UPDATE daily_entry_master SET quintal = 3, kg = 12.5, tranct_date = ? WHERE lot_code = ?",
                              {day, lot});
                 }},
                {"deleted before its bags", [&] {
                     // The reverse of the order used in the first scenario: when the bags are
                     // deleted their lot row is already gone, so the totals cannot depend on
                     // finding it.
                     c().exec("DELETE FROM daily_entry_master WHERE lot_code = ?", {lot});
                     c().exec("DELETE FROM ind_wt_master WHERE lot_code = ?", {lot});
                 }},
            };
            break;
        case 2:
            steps = {
                {"bags of a billed lot", [&] {
                     lot = stock_seed::lot(agent, day, chilli, 6, 1, 200);
                     bag = seed::bag(lot, Bag::gunny, 100.3);
                     seed::bag(lot, Bag::bodh, 30, 0, {{"is_sr", 1}});
                     // for_buy is stored as NULL here, which SQL does not treat as equal to 0, so
                     // a bag without a value is tried beside bags that have one.
                     seed::bag(lot, Bag::plastic, 20, 0, {{"for_buy", db::Param()}});
                 }},
                {"a bag bought for a party", [&] { c().exec("UPDATE ind_wt_master SET for_buy = 1 WHERE sr_no = ?", {bag}); }},
                {"a bag of another item and agent", [&] {
                     // Clears the bag's agent and changes its item while the lot keeps its own, so
                     // lot and bag no longer agree on either.
                     c().exec("UPDATE ind_wt_master SET it_id = ?, hd_id = NULL WHERE sr_no = ?", {dal, bag});
                 }},
                {"a bag's kinds weighed over", [&] {
                     // Several weight columns change at once and one becomes NULL. In SQL a sum
                     // with a NULL term is itself NULL, so a total that added the columns plainly
                     // would lose the other weights.
                     c().exec("UPDATE ind_wt_master SET ind_wt = 10.05, awt = 5, bdwt = NULL, plwt = 0.1 WHERE sr_no = ?", {bag});
                 }},
                {"a bag moved to another lot", [&] {
                     // The bag's weight stays the same and only the lot it belongs to changes.
                     const qint64 other = stock_seed::lot(agent, day, chilli, 9, 1, 10);
                     c().exec("UPDATE ind_wt_master SET lot_code = ? WHERE sr_no = ?", {other, bag});
                 }},
                {"the lot's bags written again", [&] {
                     c().exec("DELETE FROM ind_wt_master WHERE lot_code = ?", {lot});
                     seed::bags(lot, 3, Bag::gunny, 33.3);
                 }},
                {"every bag deleted", [&] { c().exec("DELETE FROM ind_wt_master"); }},
            };
            break;
        case 3:
            steps = {
                {"lines of every kind", [&] {
                     // The last kind is NULL, so a line without a kind is counted along with the
                     // numbered ones. A line of weight 0 follows, which adds to the number of rows
                     // but nothing to the weight.
                     for (const db::Param& tp : {db::Param(1), db::Param(3), db::Param(8), db::Param(11), db::Param(12), db::Param()})
                         stock_seed::sale(chilli, day, tp, 10.5);
                     stock_seed::sale(chilli, day, 1, 0);
                     stock_seed::sales_return(chilli, day, 1, 4.25);
                     stock_seed::sales_return(chilli, day, db::Param(), 2);
                 }},
                {"invoiced", [&] {
                     c().exec("UPDATE invoice_details_master SET invoice_number = 40 WHERE tp = 1");
                     c().exec("UPDATE sales_return_master SET invoice_number = 41");
                 }},
                {"re-saved with other kinds and weights", [&] {
                     // Two lines have kind 1, of 10.5 and 0 kg; they become kind 8 with 11.6 and
                     // 1.1 kg, so kind and weight move in one statement. The return of 4.25 kg
                     // keeps its row but loses its weight.
                     c().exec("UPDATE invoice_details_master SET tp = 8, wt = wt + 1.1 WHERE tp = 1");
                     c().exec("UPDATE sales_return_master SET wt = NULL WHERE tp = 1");
                 }},
                {"moved to another day, item and firm", [&] {
                     // The 10.5 kg line of kind 3 changes month and item together, leaving one
                     // total and entering another. The return that changes firm is the one without
                     // a kind, which must be matched with IS NULL.
                     c().exec("UPDATE invoice_details_master SET tranct_date = ?, it_id = ? WHERE tp = 3", {d(6, 1), dal});
                     c().exec("UPDATE sales_return_master SET fid = ? WHERE tp IS NULL", {other_fid});
                 }},
                {"the lines kept aside and deleted", [&] {
                     // The lines are copied before the DELETE so that the next step can insert the
                     // same rows, ids included, in one statement.
                     c().exec("CREATE TEMPORARY TABLE kept_lines AS SELECT * FROM invoice_details_master");
                     c().exec("DELETE FROM invoice_details_master");
                     c().exec("DELETE FROM sales_return_master WHERE tp = 1");
                 }},
                {"restored", [&] {
                     c().exec("INSERT INTO invoice_details_master SELECT * FROM kept_lines");
                     c().exec("DROP TABLE kept_lines");
                 }},
            };
            break;
        case 4:
            steps = {
                {"declared without a weight", [&] {
                     // A shortage can be declared before its weight is known, so this one is
                     // stored with NULL. The second, a day later, has a weight and must stay
                     // unchanged by the steps that follow, which name the first one's date.
                     stock_seed::shortage(chilli, day, 2, db::Param());
                     stock_seed::shortage(chilli, d(5, 11), 2, 1.5);
                 }},
                {"the weight written as the stock ledger writes it", [&] {
                     c().exec("UPDATE shortage_master SET s_wt = ? WHERE tr_dt = ? AND it_id = ? AND fid = ?",
                              {Weight::from_text("3.75"), day, chilli, fx->fid});
                 }},
                {"deleted", [&] { c().exec("DELETE FROM shortage_master WHERE tr_dt = ?", {day}); }},
            };
            break;
        }
        // The months are compared with the days before differences() is called, because the
        // rebuild would mend a wrong month and hide it. Checking after each step and not once at
        // the end lets the message name the step that went wrong.
        for (const auto& [what, step] : steps) {
            step();
            QCOMPARE(month_rows(false), month_rows(true));
            QVERIFY2(differences().isEmpty(), what);
        }
    }

    // A span read through the months' rows (its whole months) and the days' (the days of a
    // month it takes in part) sums what the days' rows of the span sum, wherever it starts and
    // ends: a month's first or last day, mid-month, a year's first or last day, no start. A
    // row dated with a time of day falls in its day's month.
    void a_span_read_by_months_equals_its_days_data()
    {
        // whole_months says whether the query is expected to use the months' table. From 15 April
        // to 15 December it is, for May to November; from 2 to 31 May it is not, as the 1st is
        // left out and the month is not whole. With no start, earlier months are whole whatever
        // the end.
        QTest::addColumn<QDate>("from");   // invalid: every row before `to`'s next day
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("whole_months");
        QTest::newRow("up to a month's last day") << QDate() << d(5, 31) << true;
        QTest::newRow("up to a month's first day") << QDate() << d(6, 1) << true;
        QTest::newRow("up to mid-month") << QDate() << d(6, 15) << true;
        QTest::newRow("up to a year's first day") << QDate() << d(4, 1) << true;
        QTest::newRow("up to a year's last day") << QDate() << d(3, 31) << true;
        QTest::newRow("a month's first day to a later's last") << d(5, 1) << d(6, 30) << true;
        QTest::newRow("a month's last day to a later's first") << d(4, 30) << d(7, 1) << true;
        QTest::newRow("mid-month to mid-month") << d(4, 15) << d(12, 15) << true;
        QTest::newRow("a whole month") << d(5, 1) << d(5, 31) << true;
        QTest::newRow("the year") << d(4, 1) << d(3, 31) << true;
        QTest::newRow("within a month") << d(5, 2) << d(5, 31) << false;
        QTest::newRow("across two months, neither whole") << d(5, 15) << d(6, 15) << false;
    }
    void a_span_read_by_months_equals_its_days()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, whole_months);
        // The weights double from date to date, 1 kg on 1 April up to 1024 kg on 31 March, so no
        // two sets of dates have the same sum. May alone gives 4 + 8 + 16 = 28 kg for chilli, and
        // a day left out or counted twice always shows.
        double kg = 1;
        for (const QDate& on : {d(4, 1), d(4, 30), d(5, 1), d(5, 15), d(5, 31), d(6, 1), d(6, 30), d(7, 1), d(12, 31),
                                d(1, 1), d(3, 31)}) {
            stock_seed::sale(chilli, on, 1, kg);
            stock_seed::sale(dal, on, 11, kg * 3);
            kg *= 2;
        }
        // One row is late on May's last day and one is a second into June. Comparing their stored
        // time with a bare date would put the first one outside a span that ends on 31 May.
        // Doubling goes on here, giving 4096 and 8192 kg.
        for (const QDateTime& at : {QDateTime(d(5, 31), QTime(18, 0)), QDateTime(d(6, 1), QTime(0, 0, 1))})
            c().exec("INSERT INTO sales_return_master (fid, it_id, tranct_date, tp, wt) VALUES (?, ?, ?, 1, ?)",
                     {fx->fid, chilli, at, kg *= 2});
        seed::bag(stock_seed::lot(agent, d(5, 31), chilli, 5, 1, 150), Bag::gunny, 150);
        stock_seed::shortage(chilli, d(6, 15), 2, 1.5);
        QCOMPARE(differences(), QStringList());

        // The two queries may return their sums in different orders, so the texts are sorted
        // before they are compared.
        const auto sums = [&](const std::pair<QString, db::Params>& read) {
            QStringList out;
            for (const kept_weights::Sum& x : kept_weights::sums_of(c().query(read.first, read.second)))
                out << QString("%1/%2/%3: %4 (%5 weighed)").arg(x.it_id).arg(int(x.src)).arg(x.cls).arg(x.kg.to_string(4)).arg(x.weighed);
            out.sort();
            return out;
        };
        // The end of a span is exclusive, so the day after `to` is passed. For 31 May the limit is
        // 1 June at midnight, which takes in the row of 18:00 and leaves out the one a second into
        // June.
        const DateSpan span{from.isValid() ? std::optional(from) : std::nullopt, to.addDays(1)};
        for (const std::optional<qint64> item : {std::optional<qint64>(chilli), std::optional<qint64>()}) {
            const auto by_months = kept_weights::read_span(fx->fid, item, span);
            // Checks the route as well as the result: sums read from the days alone would be right
            // too, but would not show that the months' table is used where it should be.
            QCOMPARE(by_months.first.contains(schema::kWeightMonthTotals), whole_months);
            db::Params p;
            // span_condition() puts the values of its placeholders into p, so it has to run before
            // p is handed to read().
            const QString days = span_condition("dt", span, p);
            const QStringList expected = sums(kept_weights::read(fx->fid, item, days, p));
            // Two empty lists would compare equal and prove nothing, so the span must hold some
            // rows.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(sums(by_months), expected);
        }
    }

    // The figures read through the kept weights are the rows' own, for a lot billed after
    // its bags were weighed and for the day's own purchases.
    void figures_follow_the_writes()
    {
        // The 90.5 kg of the lot count only while it is billed: 1000 before, 1090.5 once billed,
        // 1060.5 after a sale of 30, and 970 when the bill number is taken away. Deleting the
        // unbilled lot then changes nothing, as its weight had already gone.
        stock_seed::opening_stock(chilli, 1000);
        const qint64 lot = saved_lot(3, {50, 40.5});
        QCOMPARE(closing_stock_weight_upto(session_books(), chilli, day), Weight::kg(1000));
        bill(lot, 21);
        QCOMPARE(closing_stock_weight_upto(session_books(), chilli, day), Weight::from_text("1090.5"));
        QCOMPARE(stock_in_on_date(session_books(), chilli, day).own_purchase, 90.5);
        stock_seed::sale(chilli, day, 1, 30);
        QCOMPARE(closing_stock_weight_upto(session_books(), chilli, day), Weight::from_text("1060.5"));
        bill(lot, db::Param());
        QCOMPARE(closing_stock_weight_upto(session_books(), chilli, day), Weight::kg(970));
        QCOMPARE(stock_in_on_date(session_books(), chilli, day).own_purchase, 0.0);
        QCOMPARE(delete_lot_by_code(session_books(), lot), LotChange::done);
        QCOMPARE(closing_stock_weight_upto(session_books(), chilli, day), Weight::kg(970));
    }

    // A database whose kept weights were dropped (or never made), or whose triggers are an
    // earlier version's, builds them from the rows at the next opening; one put wrong behind
    // the triggers' back is reported and put right by the rebuild.
    void older_database_builds_them_once_and_rebuild_mends()
    {
        const qint64 lot = stock_seed::lot(agent, day, chilli, 5, 1, 150);
        seed::bag(lot, Bag::gunny, 150);
        stock_seed::sale(chilli, day, 1, 20);
        const Weight closing = closing_stock_weight_upto(session_books(), chilli, day);
        // The triggers go before the table they keep, so the next sale is stored with nothing
        // counting it. Only a build from the rows on reopening can bring its 5 kg into the closing
        // stock.
        schema::drop_weight_totals_triggers(c());
        c().exec("DROP TABLE stock_weight_totals");
        stock_seed::sale(chilli, day, 1, 5);   // written by an older version
        reset_connections();
        open_connection();
        QCOMPARE(differences(), QStringList());
        QCOMPARE(closing_stock_weight_upto(session_books(), chilli, day), closing - Weight::kg(5));

        // SQLite cannot disable a trigger, so one of the same name that does nothing takes its
        // place. A check that looked only for the name would find it present; PostgreSQL's
        // disabled trigger is likewise still listed.
        if (c().is_sqlite()) {
            c().exec("DROP TRIGGER invoice_details_master_weights_ai");
            c().exec("CREATE TRIGGER invoice_details_master_weights_ai AFTER INSERT ON invoice_details_master BEGIN SELECT 1; END");
        } else {
            c().exec("ALTER TABLE invoice_details_master DISABLE TRIGGER invoice_details_master_weights");
        }
        stock_seed::sale(chilli, day, 1, 7);
        reset_connections();
        open_connection();
        QCOMPARE(differences(), QStringList());
        // The sale of 7 kg was picked up by the reopening. This one comes after it, so it is
        // counted only if the trigger itself works again.
        stock_seed::sale(chilli, day, 1, 3);
        QCOMPARE(differences(), QStringList());

        // The sales here share one item, day and kind, so they make up a single kept row and
        // exactly one difference is expected. The first call to differences() reports and mends
        // it, and the second finds nothing left.
        c().exec("UPDATE stock_weight_totals SET wt = wt + 1 WHERE src = ?", {int(schema::WeightSource::sales)});
        QCOMPARE(differences().size(), 1);
        QCOMPARE(differences(), QStringList());
    }

    // The months' table dropped, or a trigger of it gone, replaced or disabled, is found by
    // the next opening's look and built again from the rows, the writes meanwhile counted.
    void a_months_table_or_trigger_missing_is_built_again_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("the table dropped") << "table";
        QTest::newRow("a trigger dropped") << "dropped";
        QTest::newRow("a trigger replaced, or disabled on a server") << "disabled";
    }
    void a_months_table_or_trigger_missing_is_built_again()
    {
        QFETCH(QString, damage);
        stock_seed::sale(chilli, day, 1, 20);
        // A SQLite trigger serves one kind of event, so the one for inserts has a name of its own;
        // on the server the name carries no such ending.
        const QString trigger = c().is_sqlite() ? "invoice_details_master_weight_months_ai" : "invoice_details_master_weight_months";
        if (damage == "table") {
            schema::drop_weight_totals_triggers(c());
            c().exec("DROP TABLE stock_weight_month_totals");
        } else if (damage == "dropped") {
            // PostgreSQL wants the table named when a trigger is dropped, and SQLite does not
            // accept that.
            c().exec("DROP TRIGGER " + trigger + (c().is_sqlite() ? "" : " ON invoice_details_master"));
        } else if (c().is_sqlite()) {
            c().exec("DROP TRIGGER " + trigger);
            c().exec("CREATE TRIGGER " + trigger + " AFTER INSERT ON invoice_details_master BEGIN SELECT 1; END");
        } else {
            c().exec("ALTER TABLE invoice_details_master DISABLE TRIGGER " + trigger);
        }
        // Dated in June, where no month row exists yet. In the two trigger cases the days' own
        // trigger was left alone, so the days and the months disagree until the database is opened
        // again.
        stock_seed::sale(chilli, d(6, 2), 1, 5);   // written by an older version
        reset_connections();
        open_connection();
        QCOMPARE(month_rows(false), month_rows(true));
        QCOMPARE(differences(), QStringList());
        // Written after the repair, so it shows that the months are again kept by the trigger and
        // were not just summed once.
        stock_seed::sale(chilli, d(6, 3), 1, 7);
        QCOMPARE(month_rows(false), month_rows(true));
        QCOMPARE(differences(), QStringList());
    }

    // A month's row put wrong behind the triggers' back, or removed, or one left over, is
    // reported by the rebuild as the months' and put right.
    void rebuild_mends_a_damaged_month_row_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a weight changed") << "UPDATE stock_weight_month_totals SET wt = wt + 1 WHERE src = 3";
        QTest::newRow("a row removed") << "DELETE FROM stock_weight_month_totals WHERE src = 3";
        // Changing the item leaves two faults at once: the real item has lost its row, and a row
        // remains for an item that has no sales.
        QTest::newRow("a row of no rows") << "UPDATE stock_weight_month_totals SET it_id = it_id + 1000 WHERE src = 3";
    }
    void rebuild_mends_a_damaged_month_row()
    {
        QFETCH(QString, damage);
        stock_seed::sale(chilli, day, 1, 20);
        // A second sale in the same month as the first, so one month row of 24 kg stands for two
        // day rows.
        stock_seed::sale(chilli, d(5, 20), 1, 4);
        c().exec(damage);
        const std::vector<schema::WeightDifference> found = schema::rebuild_weight_totals(c());
        QVERIFY(!found.empty());
        for (const schema::WeightDifference& x : found) {
            // The days' rows were not touched, so anything reported must be marked as a month's
            // and carry the first of May. The date is cut to ten characters because it may be
            // followed by a time.
            QVERIFY(x.month);
            QCOMPARE(x.date.left(10), d(5, 1).toString(Qt::ISODate));
        }
        QCOMPARE(month_rows(false), month_rows(true));
        QCOMPARE(differences(), QStringList());
        // There is no opening stock, so the two sales leave minus 24 kg. The figure is read up to
        // 30 June and takes in the whole of May, the month that was mended.
        QCOMPARE(closing_stock_weight_upto(session_books(), chilli, d(6, 30)), -Weight::kg(24));
    }

    // A line stored while another copy's save of the firm holds the firm's number lock (a
    // sale line, a sales return's line, a declared shortage) is stored at once: the weights
    // it moves need no number, and the lock is not there to wait on. Its weights are kept
    // true.
    void a_line_written_during_another_copys_save_is_stored_at_once_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("a sale line") << "sale";
        QTest::newRow("a sales return's line") << "return";
        QTest::newRow("a declared shortage") << "shortage";
    }
    void a_line_written_during_another_copys_save_is_stored_at_once()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds one write lock for every writer");
        QFETCH(QString, line);
        // A lock held by a connection does not block that same connection, so the other copy needs
        // one of its own to the same database.
        db::Connection other("tst_saving_copy", c().link().target());
        db::Transaction saving(other);
        saving.lock("invoice_details_master", fx->fid);
        // Statements on a connection are answered in order, so once this one has its value the
        // lock request before it has been dealt with. The try-lock that follows does not wait:
        // false proves that the lock really is held, without which the test would pass for no
        // reason.
        other.scalar("SELECT 1");
        // The other copy holds it.
        QVERIFY(!c().scalar("SELECT pg_try_advisory_xact_lock(?, ?)", {db::kFirmNumbersClass, fx->fid}).toBool());
        // A database error is turned into a failure of this data row that shows the database's own
        // text.
        try {
            if (line == "sale") stock_seed::sale(chilli, day, 1, 20);
            if (line == "return") stock_seed::sales_return(chilli, day, 1, 4);
            if (line == "shortage") stock_seed::shortage(chilli, day, 2, 3);
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.text()));
        }
        // The other copy lets go of its lock before differences() runs, since the rebuild writes
        // to the totals itself.
        saving.rollback();
        QCOMPARE(differences(), QStringList());
    }

    // A row a replica's apply writes (session replication role "replica") moves them too.
    void a_replica_apply_moves_them()
    {
        if (c().is_sqlite()) QSKIP("a server's replication");
        try {
            // In this role PostgreSQL skips ordinary triggers and fires only those enabled for
            // replicas or always, so the totals move only if their trigger was set up that way.
            // Taking the role needs a special right, hence the skip when it is refused.
            c().exec("SET session_replication_role = replica");
        } catch (const db::Error&) {
            QSKIP("the test's login may not take a replica's role");
        }
        stock_seed::sale(chilli, day, 1, 12);
        // The setting lasts for the session, so it is put back before the check and before other
        // tests use the same connection.
        c().exec("RESET session_replication_role");
        QCOMPARE(differences(), QStringList());
    }
};

QTEST_MAIN(TstKeptWeights)
#include "tst_kept_weights.moc"
