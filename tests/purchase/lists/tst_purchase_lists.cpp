/*
 * Drives the purchase list model against a real database: test lots and bills are written through
 * the seed helpers and the posting functions, then the model's results are compared with the rows
 * and cells worked out by hand. One fixture serves the whole run, while init() puts the tables,
 * the two items and the session back before every test function and data row. The tests fall into
 * four groups: reweighing posted lots, choosing a print's report and selection, cancelling one
 * posted bill, and the breakup report with its scratch table. Bills have to be posted or saved
 * before they can be cancelled or listed, so most tests follow the order seed, post, run, compare.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/gst/other_purchase/frm_gst_other_purchase.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "screens/gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "screens/platform/forms/form.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "purchase/posted_bills/posted_bill_seed.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/refusing_trigger.h"
#include "support/rows_read.h"
#include "support/seed_year.h"
#include <QTest>

using namespace purchase_lists;
using seed::rs;

// The purchase list's model: the weights of posted lots, the prints' selections, and one
// posted bill of a party taken back.
class TstPurchaseLists : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Keys of the two items, given anew by init() because item_master is emptied before each test;
    // a key kept from an earlier test would point at no row.
    qint64 chillies = 0, cotton = 0;
    // The two days lie on either side of 30-06-2017, the GST start date these tests pass or set,
    // so one gives a bill with VAT and the other a bill with GST.
    const QDate vat_day = QDate(2017, 6, 29);
    const QDate gst_day = QDate(2017, 7, 1);

    db::Connection& c() { return fx->db(); }
    // The table and condition are pasted into the SQL as they are, so values belong in p, one for
    // each question mark. Without a condition the whole table is counted, rows of other firms
    // included, which the scratch table checks rely on.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // A bill of each item for the agent on the day, equal in every figure, posted with
    // their register and commission rows. Returns the two purchase bill numbers.
    std::pair<qint64, qint64> two_equal_bills(qint64 agent, const QDate& day)
    {
        std::vector<qint64> numbers;
        // The order fixes the result: the chillies bill is the first of the pair and the cotton
        // bill the second. The cancel test relies on this when it looks for the released lot by
        // its item.
        for (qint64 item : {chillies, cotton}) {
            purchase_seed::day_rates(item, day);
            // 10 bags weighing 1,000 kg at 1,000.00 a quintal give goods of 10,000.00 for either
            // item, and both bills carry the agent's number 71, so neither figures nor bill number
            // tell them apart.
            purchase_seed::weighed_lot(agent, day, item, 10, 1000, Money(1000), "71");
            PostingDay p = purchase_seed::posting_day(day, item, item == chillies ? "Dry Chillies" : "Cotton");
            const auto list = purchase_seed::day_bills(day, item);
            const auto posted = post_list_bill(session_books().on(c()), p, list[0], PostRoute::range);
            // qFail records the failure but does not leave the function; the QFAIL macro holds a
            // bare return, which a function with a result cannot use.
            if (!posted || posted->q_id <= 0) QTest::qFail("the bill was not posted", __FILE__, __LINE__);
            // Reached after a failed posting too, so an empty result adds 0; both places are then
            // filled and the return below can index them.
            numbers.push_back(posted ? posted->p_bl_no : 0);
        }
        return {numbers[0], numbers[1]};
    }
    // Counts the rows a bill number has in the four tables its posting touches. Taken before and
    // after a cancel, equal lists mean the number of rows is unchanged, and four zeros mean that
    // nothing carries the number any more.
    QStringList bill_rows(qint64 p_bl_no)
    {
        // The lots hold the number in purchase_bill_number, the other three tables in p_bl_no. A
        // zero in the last place means the lots were released, not that they were deleted.
        return {QString::number(count("cash_book", "p_bl_no = ?", {p_bl_no})),
                QString::number(count("p_reg", "p_bl_no = ?", {p_bl_no})),
                QString::number(count("commission_master", "p_bl_no = ?", {p_bl_no})),
                QString::number(count("daily_entry_master", "purchase_bill_number = ?", {p_bl_no}))};
    }

private slots:
    // Runs once before the first test; the tests share this fixture, so anything a test leaves in
    // the database has to be dealt with by init().
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        // The counts in the tests go by bill number, flag or item and not by firm, so rows left
        // from an earlier test would be counted as well.
        seed::clear_tables({"item_master", "commission_master", "p_reg", "bill_wise_tds_master"});
        chillies = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        cotton = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Cotton", Money(5)}, "it_id");
        // The session outlives a single test, so these values are set again each time; one changed
        // by a test would otherwise reach the next.
        session().current_user_id = 7;
        session().firm_is_tds = false;
        session().right_pur_ed = true;
    }
    // Qt Test calls this after a failed test as well, so forms opened by a test that stopped half
    // way are unloaded too.
    void cleanup() { forms::unload_all(); }

    // Posted lots that are due take their bags' weight; settled, unposted and bagless lots
    // keep what they hold.
    void posted_lots_reweighed()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const auto lot = [&](double quintal, double kg, const QVariant& wt_set, bool posted) {
            seed::Columns cols{{"quintal", quintal}, {"kg", kg}};
            // A null wt_set is left out of the insert, so the column stays NULL, which is a
            // different state from a flag of 0 or 1.
            if (!wt_set.isNull()) cols.push_back({"wt_set", wt_set.toInt()});
            if (posted) cols.push_back({"purchase_bill_number", 5});
            return seed::lot(agent, vat_day, chillies, 1, Money(1000), 3, cols);
        };
        // Due although its flag is already 1, because 2,550.5 kg stand beside 0 quintals. The bags
        // make 2 x 1,000 + 550.5 = 2,550.5 kg, to be written as 25 quintals and 50.5 kg.
        const qint64 heavy = lot(0, 2550.5, 1, true);
        seed::bags(heavy, 2, seed::Bag::gunny, 1000);
        seed::bag(heavy, seed::Bag::gunny, 550.5);
        // Posted without weight or flag. Its one bag is under 100 kg, so the quintals stay 0, the
        // kilograms become 99.5 and the flag is set.
        const qint64 never = lot(0, 0, QVariant(), true);
        seed::bag(never, seed::Bag::gunny, 99.5);
        // The bags weigh 300 kg while the lot holds 120 kg, so a reweigh that wrongly took this
        // lot would show as 3/0 instead of 1/20.
        const qint64 settled = lot(1, 20, 1, true);
        seed::bag(settled, seed::Bag::gunny, 300);
        // The same weight as the heavy lot but no bill number; taken by mistake it would turn into
        // 25/50.5/1.
        const qint64 unposted = lot(0, 2550.5, QVariant(), false);
        seed::bag(unposted, seed::Bag::gunny, 2550.5);
        // 150 kg beside 3 quintals is not carried over, since there are no bags to take a weight
        // from, and the flag stays NULL.
        const qint64 bagless = lot(3, 150, QVariant(), true);

        // The result is the number of lots rewritten, here heavy and never.
        QCOMPARE(reweigh_posted_lots(c(), fx->fid), 2);
        const auto weight = [&](qint64 code) {
            const auto r = c().first("SELECT quintal, kg, wt_set FROM daily_entry_master WHERE lot_code = ?", {code});
            // A NULL flag is shown as -1 to keep it apart from 0. The numbers print without
            // trailing zeros, hence 25 and not 25.00.
            return QString("%1/%2/%3").arg(r->dbl("quintal")).arg(r->dbl("kg")).arg(r->is_null("wt_set") ? -1 : r->i64("wt_set"));
        };
        QCOMPARE(weight(heavy), QString("25/50.5/1"));
        QCOMPARE(weight(never), QString("0/99.5/1"));
        QCOMPARE(weight(settled), QString("1/20/1"));
        QCOMPARE(weight(unposted), QString("0/2550.5/-1"));
        QCOMPARE(weight(bagless), QString("3/150/-1"));
        // A second run finds nothing due: both rewritten lots are now flagged and hold less than
        // 100 kg beside their quintals.
        QCOMPARE(reweigh_posted_lots(c(), fx->fid), 0);
    }

    // Looking for the posted lots due reads each lot's own bags, not every bag of the firm
    // for each lot, and nothing lot by lot where the firm keeps no bags at all.
    void posted_lots_due_read_by_index_data()
    {
        QTest::addColumn<int>("bags");
        // The number of extra reads one more posted lot may cost; 0 means that the reads may not
        // grow with the lots at all.
        QTest::addColumn<qint64>("most_per_lot");
        QTest::newRow("no bag in the firm") << 0 << qint64(0);
        QTest::newRow("bags of a weighed lot") << 300 << qint64(30);
    }
    void posted_lots_due_read_by_index()
    {
        QFETCH(int, bags);
        QFETCH(qint64, most_per_lot);
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const auto posted_lots = [&](int n) {
            // These lots have no bags, so a run leaves them unflagged and the next run meets them
            // again; the second measurement therefore covers 45 of them against 5 in the first.
            for (int i = 0; i < n; ++i)
                seed::lot(agent, vat_day, chillies, 1, Money(1000), 3, {{"purchase_bill_number", 5}});
        };
        if (bags > 0) {
            // Already holds 3 quintals and the flag, which agrees with its 300 bags of 1 kg. The
            // firm thus has many bags, yet no weight needs writing in either measurement.
            const qint64 weighed = seed::lot(agent, vat_day, chillies, 1, Money(1000), 3,
                                             {{"purchase_bill_number", 5}, {"quintal", 3}, {"kg", 0}, {"wt_set", 1}});
            seed::bags(weighed, bags, seed::Bag::gunny, 1);
        }
        const auto reads = [&] {
            // A new counter for each run, created after the lots are in place, so that the seeding
            // is kept out of the figure.
            ReadCounter counter;
            reweigh_posted_lots(c(), fx->fid);
            return counter.count();
        };
        posted_lots(5);
        const qint64 few = reads();
        posted_lots(40);
        const qint64 many = reads();
        // Taking the difference drops the fixed cost of a run. With 300 bags, 40 more lots may add
        // 40 x 30 = 1,200 reads, whereas going through all the bags for each lot would add about
        // 12,000.
        QVERIFY2(many - few <= 40 * most_per_lot, qPrintable(QString("%1 then %2").arg(few).arg(many)));
    }

    void chopada_by_era_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("own_bill_only");
        QTest::newRow("day before") << QDate(2017, 6, 29) << "Purchase_bill_all" << true;
        // The start date itself already belongs to GST, so the comparison with it has to include
        // the day.
        QTest::newRow("GST start") << QDate(2017, 6, 30) << "GST_Chopada" << false;
        QTest::newRow("after") << QDate(2017, 7, 1) << "GST_Chopada" << false;
    }
    void chopada_by_era()
    {
        QFETCH(QDate, day);
        QFETCH(QString, report);
        QFETCH(bool, own_bill_only);
        const Print p = chopada_print(day, 3, QDate(2017, 6, 30));
        QCOMPARE(p.report, report);
        QCOMPARE(p.formula.contains("{daily_entry_master.agents_bill_number}<>''"), own_bill_only);
        // The selection formula takes dates between number signs, day first. The same literal
        // closes both ends of the range, which makes the print cover a single day.
        const QString literal = "#" + day.toString("dd-MM-yyyy") + "#";
        QVERIFY(p.formula.endsWith("{daily_entry_master.tranct_date}>=" + literal +
                                   " and {daily_entry_master.tranct_date}<=" + literal + " and {daily_entry_master.fid}=3"));
        // Does not depend on the data row. The text is compared whole, so the leading blank and
        // the order of the conditions are part of what is expected.
        QCOMPARE(posted_bills_list_formula(QDate(2017, 6, 29), 3),
                 QString(" {cash_book.tr_dt}=#29-06-2017# and {cash_book.fid}=3 and {cash_book.total_bags}>0"
                         " and {cash_book.p_bl_no}>0"));
    }

    // Two bills of one party and day with the same total (a VAT day's, and a GST day's
    // without a VAT row): the cancel of one takes back its own rows and lots only.
    void one_of_two_equal_bills_cancelled_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("VAT") << vat_day;
        QTest::newRow("GST") << gst_day;
    }
    void one_of_two_equal_bills_cancelled()
    {
        QFETCH(QDate, day);
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const qint64 other = seed::account("Kiran", 1, 21, "Rerovo");
        const auto [first, second] = two_equal_bills(agent, day);
        // A commission TDS credit on another account that carries the first bill's number. It must
        // not be listed as a bill of that account, yet it has to go when the first bill is
        // cancelled.
        seed::credit(day, other, Money(400), 0, {{"p_bl_no", first}, {"is_commission_tds", 1}});

        const std::vector<PartyBill> bills = posted_bills_of_party(c(), fx->fid, agent, day);
        QCOMPARE(int(bills.size()), 2);
        // Equal credits are the point of the test: a cancel that looked for its rows by party, day
        // and amount would hit both bills.
        QCOMPARE(bills[0].credit, bills[1].credit);
        QCOMPARE(bills[0].p_bl_no, first);
        QVERIFY(posted_bills_of_party(c(), fx->fid, other, day).empty());
        // Taken before the cancel, so the second bill is compared with its own earlier state.
        const QStringList kept = bill_rows(second);

        // 9 is the user the cancel writes on the released lots, and the last argument is the right
        // to edit posted purchases.
        QCOMPARE(cancel_purchase_posting(c(), fx->fid, bills[0].q_id, agent, 9, true), CancelOutcome::cancelled);
        QCOMPARE(bill_rows(first), (QStringList{"0", "0", "0", "0"}));
        QCOMPARE(bill_rows(second), kept);
        // The lot survives the cancel with its bill number gone and the user noted as edit_id; the
        // item is chillies because that bill was posted first.
        QCOMPARE(count("daily_entry_master", "edit_id = 9 AND it_id = ?", {chillies}), 1);
        QCOMPARE(int(posted_bills_of_party(c(), fx->fid, agent, day).size()), 1);
        // Taken back meanwhile: nothing more to do.
        QCOMPARE(cancel_purchase_posting(c(), fx->fid, bills[0].q_id, agent, 9, true), CancelOutcome::not_found);
    }

    // Without the right to edit posted purchases, or when a step fails, every row stays.
    void refused_or_failed_cancel_writes_nothing()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const auto [first, second] = two_equal_bills(agent, vat_day);
        const qint64 q_id = posted_bills_of_party(c(), fx->fid, agent, vat_day)[0].q_id;
        const QStringList before = bill_rows(first);

        // The outcome tells a missing right apart from a missing bill, and the exception below
        // stands for a failed step; the three cases are reported differently.
        QCOMPARE(cancel_purchase_posting(c(), fx->fid, q_id, agent, 9, false), CancelOutcome::refused);
        QCOMPARE(bill_rows(first), before);
        {
            // Refuses the update that clears the bill number on the lots, so the cancel fails at
            // that step. The comparison after the block shows that whatever was deleted before it
            // came back, as it does when all the steps share one transaction.
            RefusingTrigger refuse(c(), "daily_entry_master", "NEW.purchase_bill_number IS NULL", "UPDATE");
            QVERIFY_THROWS_EXCEPTION(std::exception, cancel_purchase_posting(c(), fx->fid, q_id, agent, 9, true));
        }
        QCOMPARE(bill_rows(first), before);
        // The first bill's counts serve for the second too, because two_equal_bills posts both
        // with the same kinds of rows.
        QCOMPARE(bill_rows(second), before);
    }

    // A bill's cells: the taxable value to the paise half to even, the total of the shown
    // figures to the rupee half to even.
    void breakup_cells_data()
    {
        // Amounts travel as text and go through Money::from_text, so that a half such as 100.125
        // reaches the rounding exactly and not as a nearby double.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("packing");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("cess");
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("round_off");
        QTest::addColumn<QString>("taxable");
        QTest::addColumn<QString>("total");
        // 950 + 50 = 1,000.00 taxable; with 50 + 20 + 1.5 + 3 - 0.5 added the total is 1,074.00.
        QTest::newRow("worked bill") << "950" << "50" << "50" << "20" << "1.5" << "3" << "-0.5" << "1000.00" << "1074.00";
        // 104.50 lies half way and goes to the even rupee 104, while 105.50 in the next row goes
        // to 106. Rounding halves upwards would give 105 here.
        QTest::newRow("half down") << "100" << "0" << "4.5" << "0" << "0" << "0" << "0" << "100.00" << "104.00";
        QTest::newRow("half up") << "100" << "0" << "5.5" << "0" << "0" << "0" << "0" << "100.00" << "106.00";
        QTest::newRow("taxable half even") << "100.125" << "0" << "0" << "0" << "0" << "0" << "0" << "100.12" << "100.00";
        // 10 - 0.40 = 9.60 is shown as 10.00, so the round-off is added before the total is
        // rounded.
        QTest::newRow("small round-off") << "10" << "0" << "0" << "0" << "0" << "0" << "-0.4" << "10.00" << "10.00";
    }
    void breakup_cells()
    {
        QFETCH(QString, amount);
        QFETCH(QString, packing);
        QFETCH(QString, vat);
        QFETCH(QString, commission);
        QFETCH(QString, cess);
        QFETCH(QString, others);
        QFETCH(QString, round_off);
        QFETCH(QString, taxable);
        QFETCH(QString, total);
        BreakupBill b;
        b.date = QDate(2017, 5, 2);
        b.partyname = "Ravi Traders";
        b.amount = Money::from_text(amount);
        b.pkng = Money::from_text(packing);
        b.vat = Money::from_text(vat);
        b.dal = Money::from_text(commission);
        b.ces = Money::from_text(cess);
        b.amt2 = Money::from_text(others);
        b.rndf = Money::from_text(round_off);
        b.hd_id = 41;
        b.it_id = 3;
        b.agents_bill_number = "88";
        // The namespace has to be written out: inside the class the bare name finds this test slot
        // of the same name first.
        const QStringList cells = purchase_lists::breakup_cells(b, 4, BreakupKind::purchase);
        QCOMPARE(cells.size(), kBreakupColumns);
        QCOMPARE(cells[6], taxable);
        QCOMPARE(cells[12], total);
        // The fourth cell is empty because the bill has no PAN; in a commission breakup the same
        // cell holds the agent's bill number, as checked last.
        QCOMPARE(cells.mid(0, 4), (QStringList{"4", "02-05-2017", "Ravi Traders", ""}));
        // Pins the form of a small negative amount, sign first and two digits before the point, on
        // the row whose round-off is -0.4.
        QCOMPARE(cells[11], b.rndf == rs("-0.4") ? QString("-00.40") : cells[11]);
        QCOMPARE(cells.mid(13, 4), (QStringList{"41", "3", "0", "88"}));
        QCOMPARE(purchase_lists::breakup_cells(b, 4, BreakupKind::commission)[3], QString("88"));
    }

    // The totals row reads the shown cells: Goods Value and Commission plain, the rest "00.00".
    void breakup_totals_of_shown_cells()
    {
        // The bills total 1,600.25 and 2,600.25 and are shown as 1,600.00 and 2,600.00. The totals
        // row adds those shown figures to 4,200.00, not the exact ones to 4,200.50.
        BreakupBill a, b;
        a.amount = rs("1000.25");
        b.amount = rs("2000.25");
        a.dal = Money(600);
        b.dal = Money(600);
        const QStringList totals = breakup_totals({purchase_lists::breakup_cells(a, 1, BreakupKind::purchase),
                                                   purchase_lists::breakup_cells(b, 2, BreakupKind::purchase)});
        QCOMPARE(totals[3], QString("Total"));
        QCOMPARE(totals[4], QString("3000.5"));
        QCOMPARE(totals[6], QString("3000.50"));
        QCOMPARE(totals[8], QString("1200"));
        QCOMPARE(totals[12], QString("4200.00"));
    }

    // A period's posted bills, one row each by date and bill: the goods value from the lots,
    // the charges of the charge lot, a GST bill's tax as its VAT; unposted lots and other
    // days stay out; the scratch table holds one row per bill, the commission run's with
    // the agent's whole bill number and the title.
    void breakup_of_a_period()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo", {{"pan", "ABCDE1234F"}});
        for (const QDate& day : {vat_day, gst_day}) {
            purchase_seed::day_rates(chillies, day);
            // Two lots with the same agent's bill number make one bill: 600 + 400 kg at 1,000.00 a
            // quintal are 10,000.00 of goods. 152 is a whole number and 15A is not, which decides
            // blno in the commission run below.
            purchase_seed::weighed_lot(agent, day, chillies, 6, 600, Money(1000), day == vat_day ? "152" : "15A");
            purchase_seed::weighed_lot(agent, day, chillies, 4, 400, Money(1000), day == vat_day ? "152" : "15A");
            const auto posted = post_list_bill(session_books().on(c()), purchase_seed::posting_day(day, chillies, "Dry Chillies"),
                                               purchase_seed::day_bills(day, chillies)[0], PostRoute::post_amounts);
            QVERIFY(posted);
        }
        // An unposted lot of the same party, day and item; if it were taken in, the goods value of
        // the first row would no longer be 10,000.00.
        purchase_seed::weighed_lot(agent, vat_day, chillies, 1, 100, Money(1000));
        // A row of another firm left in the scratch table. The count of 2 further down shows that
        // a run empties the table whole, not just its own firm's rows.
        c().insert_row("tmp_breakup", {{"fid", 99}, {"amt", Money(5)}});

        // The firm stands between the two dates in the argument list; both days are included in
        // the period.
        const BreakupRun run = run_breakup(c(), vat_day, fx->fid, gst_day, BreakupKind::purchase);
        QCOMPARE(int(run.bills.size()), 2);
        // 10,000.00 + 102.50 = 10,102.50 taxable, with VAT of 2 % on it, 202.05. Adding 200.00,
        // 150.00 and the round-off 0.45 gives 10,655.00.
        QCOMPARE(run.rows[0].mid(0, 13),
                 (QStringList{"1", "29-06-2017", "Ravi Traders", "ABCDE1234F", "10000.00", "102.50", "10102.50",
                              "202.05", "200.00", "150.00", "00.00", "00.45", "10655.00"}));
        // The GST comes to 5 % of 10,452.50, the taxable value with the charges of 200.00 and
        // 150.00, so 522.62. The sum 10,975.12 less 0.12 is 10,975.00.
        QCOMPARE(run.rows[1].mid(4, 9),
                 (QStringList{"10000.00", "102.50", "10102.50", "522.62", "200.00", "150.00", "00.00", "-00.12",
                              "10975.00"}));
        QCOMPARE(run.rows[1].mid(15, 2), (QStringList{"1", "15A"}));
        QCOMPARE(run.totals[12], QString("21630.00"));
        QCOMPARE(count("tmp_breakup"), 2);
        QCOMPARE(count("tmp_breakup", "fid = ? AND blno IS NULL AND titl IS NULL AND grand = ?", {fx->fid, Money(10655)}), 1);

        // No bill of the period: nothing listed, the scratch table empty.
        QVERIFY(run_breakup(c(), QDate(2017, 5, 1), fx->fid, QDate(2017, 5, 31), BreakupKind::purchase).bills.empty());
        // A period without bills still clears the rows of the run before, so a print cannot show
        // an older period.
        QCOMPARE(count("tmp_breakup"), 0);

        const QString title = commission_title("29-06-2017", "01-07-2017");
        QCOMPARE(title, QString("Commission Report for the Period 29-06-2017 To 01-07-2017"));
        const BreakupRun commission = run_breakup(c(), vat_day, fx->fid, gst_day, BreakupKind::commission, title);
        QCOMPARE(commission.rows[0][3], QString("152"));
        QCOMPARE(count("tmp_breakup", "blno = 152 AND titl = ?", {title}), 1);
        // The bill numbered 15A: a number that is not whole is stored as NULL and its row is kept.
        QCOMPARE(count("tmp_breakup", "blno IS NULL AND titl = ?", {title}), 1);
    }

    // The commission report reads a day bill's figures from the lot its save put them on:
    // the bill's first lot by lot number (353), entered after the lot 402, whose code is
    // the smaller. Goods 10,000.00 + 10,000.00 at the day's commission of 2 %: 400.00 in
    // the report and in the scratch table, and 0 on the other lot.
    void commission_of_a_day_bill_on_its_first_lot_by_number()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        purchase_seed::day_rates(chillies, vat_day);
        // The quintals are the weight's whole hundreds, 10 for 1,000 kg and 5 for 500 kg, and one
        // bag holds the same weight, so lot and bag agree.
        const auto lot = [&](qint64 number, Money rate, double kg) {
            const qint64 code = seed::lot(agent, vat_day, chillies, number, rate, 10,
                                          {{"quintal", double(qint64(kg / 100))}, {"kg", 0.0}});
            seed::bag(code, seed::Bag::gunny, kg);
            return code;
        };
        const qint64 entered_first = lot(402, Money(1000), 1000);
        const qint64 first_by_number = lot(353, Money(2000), 500);
        // Guards the premise of the test: the smaller code belongs to the larger lot number. Were
        // both orders alike, a wrong choice of lot would go unnoticed.
        QVERIFY(entered_first < first_by_number);
        const qint64 number = posted_bill_seed::post_day_bill(agent, "Rerovo", vat_day, chillies, "120");
        QVERIFY(number > 0);
        const BreakupRun run = run_breakup(c(), vat_day, fx->fid, vat_day, BreakupKind::commission,
                                           commission_title("29-06-2017", "29-06-2017"));
        QCOMPARE(int(run.rows.size()), 1);
        QCOMPARE(run.rows[0][4], QString("20000.00"));
        QCOMPARE(run.rows[0][8], QString("400.00"));
        QCOMPARE(run.totals[8], QString("400"));
        QCOMPARE(count("tmp_breakup", "blno = 120 AND cmn = ?", {Money(400)}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND dal = ?", {first_by_number, Money(400)}), 1);
        // Compared with zero and not with NULL: the save writes 0 on the bill's other lots.
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND dal = ?", {entered_first, Money()}), 1);
    }

    // Bills of the purchase bill screens, saved by their own writers: the goods are the
    // lines' amounts (a typed amount is kept on a line of weight 1), the tax the bill's
    // own (its lines keep their shares besides), the fourth charge the round-off.
    void breakup_of_screen_bills()
    {
        using namespace gst_purchase;
        // The bills below are dated July to September 2017, so the GST start and the financial
        // year are set to take them in.
        session().gst_start_date = QDate(2017, 6, 30);
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        const qint64 ravi = seed::account("Ravi Traders", 1, 21, "Hubli", {{"st", "Karnataka"}, {"dlr_type", 0}});
        const qint64 goa = seed::account("Goa Foods", 1, 21, "Panaji", {{"st", "Goa"}});
        // The item carries both forms of the tax, 2.5 + 2.5 % for a supplier of the same state and
        // 5 % for one of another, and each bill's kind picks which applies.
        const qint64 chilli =
            c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES ('Chilli', 'Kg', '0904', ?, ?, ?)",
                       {rs("2.5"), rs("2.5"), Money(5)}, "it_id");
        const auto bill = [&](qint64 supplier, Kind kind, const QString& inv, const QDate& day, const Line& l) {
            Bill b;
            b.header.hd_id = supplier;
            b.header.date = day;
            b.header.inv_no = inv;
            b.header.kind = kind;
            b.header.state = supplier == ravi ? "Karnataka" : "Goa";
            b.lines = {l};
            return b;
        };
        // Builds a line with amount and tax worked out from the item's unit and rates. The unit
        // matters: 750 kg at 4,000.00 come to 30,000.00, so the rate is one for 100 kg.
        const auto weighed = [&](Kind kind, double wt, const char* rate) {
            const Item it = *gst_bill::item_by_id(c(), chilli);
            Line l;
            l.it_id = chilli;
            l.wt = wt;
            l.rate = rs(rate);
            l.amt = gst_bill::line_amount(wt, l.rate, it.uom);
            l.tax = line_tax(kind, it, l.amt);
            return l;
        };
        Line rent;
        rent.it_id = item_or_new_service(c(), "Godown Rent", Money(5)).it_id;
        rent.amt = rs("10000.50");
        rent.tax = typed_rate_tax(Kind::local, Money(5), rent.amt);
        const Context ctx = Context::of(session_books());
        // 10,000.50 + 250.01 + 250.01, up to 10,501.00
        QCOMPARE(save_bill(c(), ctx, bill(ravi, Kind::local, "SS-45", QDate(2017, 7, 10), rent), 0,
                           gst_other_purchase_family())
                     .foot.grand,
                 Money(10501));
        // 750 kg at 4,000.00 = 30,000.00 + 750.00 + 750.00, to the paisa
        QCOMPARE(save_bill(c(), ctx, bill(ravi, Kind::local, "SS-50", QDate(2017, 7, 15), weighed(Kind::local, 750, "4000")),
                           0, gst_purchase_qty_only_family())
                     .foot.grand,
                 Money(31500));
        // 500 kg at 7,741.40 = 38,707.00 + IGST 1,935.35, up to 40,643.00
        QCOMPARE(save_bill(c(), ctx,
                           bill(goa, Kind::interstate, "G-7", QDate(2017, 7, 20), weighed(Kind::interstate, 500, "7741.40")),
                           0)
                     .foot.grand,
                 Money(40643));

        const BreakupRun run = run_breakup(c(), QDate(2017, 7, 1), fx->fid, QDate(2017, 7, 31), BreakupKind::purchase);
        QCOMPARE(int(run.rows.size()), 3);
        // The round-off is what lifts 10,000.50 + 500.02 = 10,500.52 to 10,501.00, so 0.48. The
        // two halves of the tax appear as one figure.
        QCOMPARE(run.rows[0].mid(4, 9), (QStringList{"10000.50", "00.00", "10000.50", "500.02", "00.00", "00.00",
                                                     "00.00", "00.48", "10501.00"}));
        QCOMPARE(run.rows[1].mid(4, 9), (QStringList{"30000.00", "00.00", "30000.00", "1500.00", "00.00", "00.00",
                                                     "00.00", "00.00", "31500.00"}));
        QCOMPARE(run.rows[2].mid(4, 9), (QStringList{"38707.00", "00.00", "38707.00", "1935.35", "00.00", "00.00",
                                                     "00.00", "00.65", "40643.00"}));
        QCOMPARE(run.totals[12], QString("82644.00"));
        QCOMPARE(count("tmp_breakup", "amt = ? AND vat = ? AND grand = ?", {rs("10000.50"), rs("500.02"), Money(10501)}), 1);

        // The party's freight (taxed with the lines) and a charge are the bill's others.
        seed::account("Hamali Account", 3, 24);
        // Each of the later bills has a month of its own, so the run for that month lists it as
        // row 0. Tax is 5 % of 4,000 + 200 freight, 210.00; the charge of 50 is untaxed, and 4,000
        // + 210 + 250 = 4,460.
        Bill freighted = bill(ravi, Kind::local, "SS-61", QDate(2017, 8, 5), weighed(Kind::local, 100, "4000"));
        freighted.header.lorry.mode = FreightMode::party;
        freighted.freight = Money(200);
        freighted.header.heads[0] = "Hamali Account";
        freighted.charges[0] = Money(50);
        QCOMPARE(save_bill(c(), ctx, freighted, 0, gst_purchase_qty_only_family()).foot.grand, Money(4460));
        QCOMPARE(run_breakup(c(), QDate(2017, 8, 1), fx->fid, QDate(2017, 8, 31), BreakupKind::purchase).rows[0].mid(4, 9),
                 (QStringList{"4000.00", "00.00", "4000.00", "210.00", "00.00", "00.00", "250.00", "00.00", "4460.00"}));

        // The quantity-only bill's fourth charge goes to an account of its own: one of the
        // others, never its round-off.
        seed::account("Cooly Account", 3, 24);
        Bill cooly = bill(ravi, Kind::local, "SS-70", QDate(2017, 9, 5), weighed(Kind::local, 100, "4000"));
        // Naming an account for the fourth charge is what makes it an ordinary charge. The bill is
        // saved at 4,230.40, while the report shows its total to the rupee, 4,230.00, with no
        // round-off.
        cooly.header.heads[3] = "Cooly Account";
        cooly.charges[3] = rs("30.40");
        QCOMPARE(save_bill(c(), ctx, cooly, 0, gst_purchase_qty_only_family()).foot.grand, rs("4230.40"));
        QCOMPARE(run_breakup(c(), QDate(2017, 9, 1), fx->fid, QDate(2017, 9, 30), BreakupKind::purchase).rows[0].mid(4, 9),
                 (QStringList{"4000.00", "00.00", "4000.00", "200.00", "00.00", "00.00", "30.40", "00.00", "4230.00"}));
        QCOMPARE(count("tmp_breakup", "others = ? AND rndf = ?", {rs("30.40"), Money()}), 1);
    }
};

// Supplies main() for this test. The moc include after it is needed because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TstPurchaseLists)
#include "tst_purchase_lists.moc"
