/*
 * Runs the agent day bill against a real database, from the lots a bill gathers, through its
 * weights and figures, to the rows its save writes. Pure calculations are checked row by row from
 * data tables. The database tests seed accounts and weighed lots, build a save request with
 * bill_of, call save_day_bill and then count what is in the lot, journal and account tables. The
 * tests share one fixture, one connection and the global session, so init empties the tables and
 * inserts the item again before a test runs. Lots have to be seeded before bill_of is called,
 * because it takes the bill's totals from them.
 */
#include "engine/books/account_statement/mdl_ledger.h"
#include "engine/platform/schema_versions.h"
#include "engine/books/account_statement/mdl_statement.h"
#include "engine/app/session.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form.h"
#include "engine/common/mdl_return_codes.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/masters/mdl_rates.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/weight_compare.h"
#include "support/start_repairs.h"
#include <QTest>

using seed::rs;

// The agent day bill: its lots and weights, its figures by route, era and rates, and its
// save (numbering, lot stamps, voucher, TDS) with every refusal writing nothing.
class TstShowBill : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Inserted again by init before each test, so an id kept from an earlier test is of no use.
    qint64 item = 0;
    // The last VAT day and the first GST day, side by side: the same bill made on each takes a
    // different tax route, as is_gst_era decides from the date.
    const QDate vat_day = QDate(2017, 6, 30);
    const QDate gst_day = QDate(2017, 7, 1);

    db::Connection& c() { return fx->db(); }
    // The table and the condition are pasted into the SQL text, so they must be literals of the
    // test; values go through p. Without a condition the whole table is counted, which is
    // meaningful because init has emptied the tables.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    ShowBillKey key(qint64 agent, const QDate& day, int type = lot_rd)
    {
        return {day, fx->fid, agent, item, type};
    }
    // Each row of a voucher as "account|side|amount".
    QStringList voucher_rows(qint64 q_id)
    {
        // The rows come in sr_no order, so a comparison checks the order of posting as well as the
        // amounts. The side is read from which column is null: a null credit makes the row a
        // debit.
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b"
                                          " JOIN head_master h ON h.hd_id = b.hd_id WHERE b.q_id = ? ORDER BY b.sr_no",
                                          {q_id}))
            out << r.text("hd_nm") + (r.is_null("credit") ? "|Dr|" + r.money("debit").to_string(2)
                                                           : "|Cr|" + r.money("credit").to_string(2));
        return out;
    }
    // An empty list means a sound journal. Two things are looked for: a voucher whose credits and
    // debits differ in sum, and a single row that is malformed even if its voucher happens to add
    // up.
    QStringList unbalanced()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT q_id, SUM(COALESCE(credit, 0)) AS cr, SUM(COALESCE(debit, 0)) AS dr"
                                          " FROM cash_book GROUP BY q_id"))
            if (r.money("cr") != r.money("dr")) out << QString("voucher %1").arg(r.i64("q_id"));
        // The two null tests are equal when both columns are null or both are filled, so this one
        // condition finds either fault.
        if (count("cash_book", "(credit IS NULL) = (debit IS NULL)")) out << "a row with both sides or none";
        return out;
    }
    // The bill of the agent's lots as the form reads it: rows, totals and figures.
    DayBillSave bill_of(qint64 agent, const QDate& day, int type, const DayBillFigures& f, const QString& number)
    {
        // Rows and totals come from the lots already stored for the key; the money figures are
        // then laid over them from f. The figures are not worked out here, so a test can hand the
        // save a tax or total that does not follow from the lots.
        DayBillSave b = purchase_seed::day_bill_save(key(agent, day, type), number, "Dry Chillies");
        b.grand_total = f.grand_total;
        b.taxable_value = f.taxable_value;
        b.packing = f.packing;
        b.hamali = f.hamali;
        b.weighing_fee = f.weighing_fee;
        b.commission = f.commission;
        b.cess = f.cess;
        b.round_off = f.round_off;
        b.others = f.others;
        // The era decides which tax fields are filled. On a GST day f.tax is dropped and missing
        // halves become 0, so a bill made with figures() on such a day carries no tax, and the
        // voucher's round-off row has to take up the difference.
        if (is_gst_era(session_books(), day)) {
            b.sgst = f.sgst.value_or(Money());
            b.cgst = f.cgst.value_or(Money());
        } else {
            b.vat = f.tax;
        }
        b.rate_vat = Money(2);
        return b;
    }
    // Mind the order of the arguments: round-off comes before tax and taxable value. Charges,
    // commission, cess and the two GST halves stay at their defaults, and computed is set as it
    // would be for a bill that has figures.
    DayBillFigures figures(Money total, Money round_off, Money tax = Money(), Money taxable = Money())
    {
        DayBillFigures f;
        f.computed = true;
        f.grand_total = total;
        f.round_off = round_off;
        f.tax = tax;
        f.taxable_value = taxable;
        return f;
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
        // The tables are emptied before the item is inserted, since item_master is one of them.
        // Tests rely on the empty start: save() expects purchase bill number 1, and several tests
        // count whole tables.
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "bill_wise_tds_master",
                            "trantype", "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        // The session outlives a test, so the flag is put back here. The TDS test sets it on the
        // bill instead.
        session().firm_is_tds = false;
    }
    void cleanup() { forms::unload_all(); }

    // A read kept for a bill is what that bill's next load shows, once: the load after reads
    // afresh, another bill's load reads its own lots, and a read put down is not taken.
    void a_kept_read_serves_its_bill_once()
    {
        const QDate day(2017, 6, 30);
        const qint64 ravi = seed::account("Ravi", 1, 21, "Rerovo");
        const qint64 somu = seed::account("Somu", 1, 21, "Rerovo");
        // Ravi's 2 bags and Somu's 3 differ, so a bag total tells whose lots a load has shown.
        seed::bags(seed::lot(ravi, day, item, 1, Money(1000), 2), 2, seed::Bag::gunny, 50);
        seed::bags(seed::lot(somu, day, item, 1, Money(1000), 3), 3, seed::Bag::gunny, 50);
        DayBillRequest ravis, somus;
        ravis.key = key(ravi, day);
        ravis.place = somus.place = "Rerovo";
        somus.key = key(somu, day);
        // The read is kept while Ravi has 2 bags and 4 more are weighed afterwards. The first load
        // therefore shows the stale 2, which proves the kept read was used, and the second shows 2
        // + 4 = 6, which proves it was used up.
        keep_day_bill_read(read_day_bill(session_books().on(c()), ravis));
        // A lot of Ravi's weighed after the read.
        seed::bags(seed::lot(ravi, day, item, 2, Money(1000), 4), 4, seed::Bag::gunny, 50);
        QCOMPARE(load_day_bill(session_books(), ravis).totals.bags, 2.0);
        QCOMPARE(load_day_bill(session_books(), ravis).totals.bags, 6.0);
        keep_day_bill_read(read_day_bill(session_books().on(c()), ravis));
        QCOMPARE(load_day_bill(session_books(), somus).totals.bags, 3.0);
        QCOMPARE(load_day_bill(session_books(), ravis).totals.bags, 6.0);
        // Somu's read is kept with 3 bags and then put down before the stored count changes to 5.
        // A load that still took the kept read would show 3.
        keep_day_bill_read(read_day_bill(session_books().on(c()), somus));
        put_down_day_bill_read();
        c().exec("UPDATE daily_entry_master SET no_of_bags = 5 WHERE hd_id = ?", {somu});
        QCOMPARE(load_day_bill(session_books(), somus).totals.bags, 5.0);
        // The bag count comes from the lot's own no_of_bags, the weight from its bag rows.
        // Changing the count to 5 leaves the weight at 3 x 50 = 150 kg.
        QCOMPARE(load_day_bill(session_books(), somus).totals.weight(), 150.0);
    }

    // The figures of a bill from its totals, by lot type, place, era and rates:
    // "packing|hamali|wtf|commission|cess|tax|sgst|grand|round-off|taxable", or "none".
    void figures_data()
    {
        // The expected line is compared as one text, so a changed charge shows up together with
        // the total it alters. "-" stands for a GST half that is not set.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("bags");
        QTest::addColumn<QString>("agent");  // "pkng|hml|wtf|cmn" ("null" pkng), "" no account
        QTest::addColumn<QString>("expected");
        const QDate vat(2017, 6, 30), gst(2017, 7, 1);
        // Market rates: packing 5, hamali 4, wtf 1.25 a bag; commission 2 %, cess 1.5 %, VAT 2 %, IGST 5 %.
        QTest::newRow("market VAT day") << 1 << "Rerovo" << vat << "10000" << 10.0 << ""
                                        << "50.00|40.00|12.50|200.00|150.00|202.05|-|10655.00|0.45|10102.50";
        // In the GST era commission and cess are part of the taxable value, while on a VAT day
        // they are added after the tax. Here 10000 + 50 + 40 + 12.50 + 200 + 150 = 10452.50, and 5
        // % is 522.625, rounded half to even to 522.62. The sum 10975.12 becomes 10975 with a
        // round-off of -0.12. The VAT row above taxes 10102.50 instead.
        QTest::newRow("market GST day") << 1 << "Rerovo" << gst << "10000" << 10.0 << ""
                                        << "50.00|40.00|12.50|200.00|150.00|522.62|261.31|10975.00|-0.12|10452.50";
        // The agent's rates: commission at the agent's percent, cess at the day's.
        QTest::newRow("byadgi agent VAT day") << 1 << "byadgi" << vat << "10000" << 10.0 << "3|2|1|3"
                                              << "30.00|20.00|10.00|300.00|150.00|201.20|-|10711.00|-0.20|10060.00";
        // The sum 11035.50 lies halfway between two rupees and goes to the even one, 11036, so the
        // round-off is +0.50. The next row goes the other way: 1234.50 becomes 1234 with -0.50.
        QTest::newRow("agent GST day") << 1 << "Byadgi" << gst << "10000" << 10.0 << "3|2|1|3"
                                       << "30.00|20.00|10.00|300.00|150.00|525.50|262.75|11036.00|0.50|10510.00";
        // With a null packing rate and zeros beside it, the day's cess and VAT are not applied
        // either: the bill is the bare purchase value, rounded. This differs from the next row,
        // where the agent has no account and no figures are given at all.
        QTest::newRow("agent without rates") << 1 << "Byadgi" << vat << "1234.5" << 3.0 << "null|0|0|0"
                                             << "0.00|0.00|0.00|0.00|0.00|0.00|-|1234.00|-0.50|1234.50";
        QTest::newRow("agent without account") << 1 << "Byadgi" << vat << "1000" << 1.0 << "" << "none";
        // A builty bill is taxed at the VAT rate even on a GST day: 2 % of 10000 is 200, not the 5
        // % IGST, and it has no halves. Its bags bring no charges.
        QTest::newRow("builty GST day") << 4 << "Rerovo" << gst << "10000" << 10.0 << ""
                                        << "0.00|0.00|0.00|0.00|0.00|200.00|-|10200.00|0.00|10000.00";
        // The tax comes from interstate_rate, 4 % of 1000 = 40, and not from the day's VAT of 2 %.
        // The 10 bags add no packing, hamali or weighing fee.
        QTest::newRow("interstate") << 5 << "Rerovo" << vat << "1000" << 10.0 << ""
                                    << "0.00|0.00|0.00|0.00|0.00|40.00|-|1040.00|0.00|1000.00";
        // No tax at any rate for this type; the half rupee again goes to the even side, 1235.50 to
        // 1236.
        QTest::newRow("urd G 1235.50") << 3 << "x" << vat << "1235.50" << 1.0 << ""
                                       << "0.00|0.00|0.00|0.00|0.00|0.00|-|1236.00|0.50|1235.50";
        QTest::newRow("stock transfer") << 6 << "x" << vat << "1000" << 1.0 << "" << "none";
    }
    void figures()
    {
        QFETCH(int, type);
        QFETCH(QString, place);
        QFETCH(QDate, day);
        QFETCH(QString, amount);
        QFETCH(double, bags);
        QFETCH(QString, agent);
        QFETCH(QString, expected);
        DayBillInput in;
        in.lot_type = type;
        in.place = place;
        // The calculation gets the era as a flag and does not look at a date, so the day is turned
        // into it here, by the same function bill_of uses.
        in.gst_era = is_gst_era(session_books(), day);
        in.amount = Money::from_text(amount);
        in.bags = bags;
        // Positional values: packing, hamali, weighing fee, commission, cess, VAT and IGST.
        // Swapping two of them still compiles, but the expected lines would no longer match.
        in.rates = ChargeRates{Money(5), Money(4), rs("1.25"), Money(2), rs("1.5"), Money(2), Money(5)};
        in.interstate_rate = Money(4);
        // The agent's rates stay unset for an empty text. That matters only on the agent route: a
        // market bill ignores the gap, while a Byadgi bill without them gives "none".
        if (!agent.isEmpty()) in.agent = purchase_seed::agent_rates_of(agent);
        QCOMPARE(purchase_seed::figures_line(day_bill_figures(in)), expected);
    }

    // Each percentage figure is rounded once, to paise half to even, from the exact product:
    // 1189698.31 x 14.5 % = 172506.25495 is 172506.25, and 414201.91 x 5.5 % =
    // 22781.10505 is 22781.11 (rounding to ten-thousandths first gave .26 and .10).
    void tax_rounds_once_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("gst");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("half");
        QTest::newRow("market VAT 14.5 %") << 1 << false << "1189698.31" << "14.5" << "172506.25" << "-";
        QTest::newRow("market VAT 5.5 %") << 1 << false << "414201.91" << "5.5" << "22781.11" << "-";
        // The half is taken from the tax already rounded, not from the exact product: 172506.25 /
        // 2 = 86253.125, half to even 86253.12. Halving 172506.25495 first would give 86253.13. In
        // the next row 22781.11 / 2 = 11390.555 becomes 11390.56.
        QTest::newRow("market GST 14.5 %") << 1 << true << "1189698.31" << "14.5" << "172506.25" << "86253.12";
        QTest::newRow("market GST 5.5 %") << 1 << true << "414201.91" << "5.5" << "22781.11" << "11390.56";
        QTest::newRow("builty 14.5 %") << 4 << false << "1189698.31" << "14.5" << "172506.25" << "-";
        QTest::newRow("interstate 5.5 %") << 5 << false << "414201.91" << "5.5" << "22781.11" << "-";
    }
    void tax_rounds_once()
    {
        QFETCH(int, type);
        QFETCH(bool, gst);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, tax);
        QFETCH(QString, half);
        DayBillInput in;
        in.lot_type = type;
        in.place = "Rerovo";
        in.gst_era = gst;
        in.amount = Money::from_text(amount);
        // No charges: the tax is the rate of the purchase value alone.
        in.rates = ChargeRates{Money(), Money(), Money(), Money(), Money(), Money::from_text(rate), Money::from_text(rate)};
        // The tested rate is put in the VAT, IGST and interstate places alike, so whichever one
        // the lot type and era select, the same tax is expected.
        in.interstate_rate = Money::from_text(rate);
        const DayBillFigures f = day_bill_figures(in);
        // Four decimals are compared, so a tax that still carries digits below the paisa fails
        // even though it would look right at two.
        QCOMPARE(f.tax.to_string(4), Money::from_text(tax).to_string(4));
        QCOMPARE(f.sgst ? f.sgst->to_string(4) : QString("-"), half == "-" ? half : Money::from_text(half).to_string(4));
        // The commission and cess of a market bill are rounded the same way.
        in.rates = ChargeRates{Money(), Money(), Money(), Money::from_text(rate), Money::from_text(rate), Money(), Money()};
        // Of the lot types in this table, the market one alone has commission and cess; for builty
        // and interstate they come out as 0 whatever the rate.
        if (type == lot_rd) {
            const DayBillFigures c = day_bill_figures(in);
            QCOMPARE(c.commission.to_string(4), Money::from_text(tax).to_string(4));
            QCOMPARE(c.cess.to_string(4), Money::from_text(tax).to_string(4));
        }
    }

    // A lot's weight is split after it is taken to the two places the bill shows: 36 bag
    // weights of 2700.0 kg add up to 2699.9999999999995 as doubles, which is 27 quintals
    // and 00.00 kg, never 26 and 100.00; 2500.0 kg is 25 and 00.00.
    void lot_weights_split_after_rounding()
    {
        const double bags[] = {65.9, 63.4, 79.4, 81.9, 73.1, 84.8, 84.1, 86.0, 79.3, 73.4, 72.5, 83.9,
                               68.8, 67.3, 89.9, 88.1, 79.6, 85.0, 61.6, 83.2, 77.8, 68.9, 68.3, 80.3,
                               87.4, 82.4, 61.3, 77.5, 70.1, 66.8, 61.7, 77.4, 68.1, 70.1, 75.0, 55.7};
        double sum = 0;
        for (double w : bags) sum += w;
        // Guards the test itself: if the weights were changed and added up to 2700 or more, the
        // rounding case would no longer be exercised.
        QVERIFY(sum < 2700.0);
        ShowBillLot lot;
        lot.rate = Money(2000);
        const ShowBillRow row = show_bill_row(lot, sum);
        QCOMPARE(row.quintals, 27.0);
        QCOMPARE(row.kg, 0.0);
        // The rate is per quintal, so 27 quintals at 2000 make 54000.
        QCOMPARE(row.amount, Money(54000));
        const ShowBillRow other = show_bill_row(lot, 2500.0);
        QCOMPARE(other.quintals, 25.0);
        QCOMPARE(other.kg, 0.0);
        // 99.997 kg is 100.00 at two places, hence one full quintal and nothing over. The amount
        // follows the rounded weight too: 2000, where the raw weight would give 1999.94.
        const ShowBillRow under = show_bill_row(lot, 99.997);
        QCOMPARE(under.quintals, 1.0);
        QCOMPARE(under.kg, 0.0);
        QCOMPARE(under.amount, Money(2000));
        // The totals row is split the same way.
        const ShowBillTotals t = show_bill_totals({row, other, show_bill_row(lot, 49.995), show_bill_row(lot, 50.004)});
        // The two small rows, 49.995 and 50.004 kg, together carry one more quintal: 27 + 25 + 1 =
        // 53 with no kilograms left. Adding the quintals column alone would give 52.
        QCOMPARE(t.quintals, 53.0);
        QCOMPARE(t.kg, 0.0);
    }

    // Expense lines are added to the rounded total; a bill without a total stays as it is.
    void other_expenses_follow_the_total()
    {
        DayBillInput in;
        in.lot_type = lot_urd;
        in.amount = rs("1234.5");
        DayBillFigures f = day_bill_figures(in);
        // The total is first rounded to 1234 and the expenses of 120.50 come on top without a
        // second rounding, which gives 1354.50.
        add_other_expenses(f, in.amount, {Money(100), rs("20.5"), Money(), Money()});
        QCOMPARE(f.grand_total, rs("1354.5"));
        QCOMPARE(f.others, rs("120.5"));
        // Default figures stand for a bill that has none. The expense of 100 must not turn them
        // into a bill of 100, because a save refuses a bill by its missing total.
        DayBillFigures empty;
        add_other_expenses(empty, Money(), {Money(100), Money(), Money(), Money()});
        QCOMPARE(empty.grand_total, Money());
    }

    // The lots of the bill: the agent's unposted lots of the day, item and type not taken
    // out; by number, those whose agent bill number reads as it, posted or not. Weights
    // come from the bags of the day.
    void lots_and_weights()
    {
        const qint64 a = seed::account("Ravi", 1, 22, "Byadgi");
        const qint64 other = seed::account("Somu", 1, 22, "Byadgi");
        // Lot number 3 is stored before lot number 1, so the order of insertion and the order by
        // lot number differ and the checks below can tell them apart.
        const qint64 l1 = seed::lot(a, vat_day, item, 3, Money(2000), 4, {{"vat_rt", Money(4)}});
        seed::bag(l1, seed::Bag::gunny, 1000);
        seed::bag(l1, seed::Bag::gunny, 234.5);
        const qint64 l2 = seed::lot(a, vat_day, item, 1, Money(1500), 2, {{"exp2", other}, {"amt2", Money(50)}, {"is_edited", 1}});
        // This lot and the three after it each miss the unposted bill for one reason: taken out,
        // already numbered, of another type, of another agent.
        seed::lot(a, vat_day, item, 2, Money(1500), 2, {{"is_removed", 1}});
        seed::lot(a, vat_day, item, 4, Money(1500), 2, {{"purchase_bill_number", 7}, {"agents_bill_number", " 12"}});
        seed::lot(a, vat_day, item, 5, Money(1500), 2, {{"type", 3}});
        seed::lot(other, vat_day, item, 6, Money(1500), 2);

        const ShowBillLots lots = show_Bill(c(), key(a, vat_day));
        QCOMPARE(lots.size(), size_t(2));
        // The lot stored second comes first, so the rows follow the lot number and not lot_code.
        QCOMPARE(lots[0].lot_code, l2);
        QVERIFY(lots[0].is_edited);
        // The exp and amt arrays count from 0 while the columns count from 1: column exp2 is
        // exp[1]. An empty column stays unset and does not become account 0.
        QCOMPARE(lots[0].exp[1].value_or(0), other);
        QCOMPARE(lots[0].amt[1], Money(50));
        QVERIFY(!lots[0].exp[0]);
        QCOMPARE(lots[1].vat_rt, Money(4));

        const auto w = bill_lot_weights(c(), vat_day, {l1, l2});
        // A lot without bags has no entry in the map, so look before using at(). Such a lot is
        // shown with weight 0 and amount 0.
        QVERIFY(!w.contains(l2));
        const ShowBillRow row = show_bill_row(lots[1], w.at(l1));
        QCOMPARE(row.quintals, 12.0);
        QCOMPARE(row.kg, 34.5);
        // 1000 + 234.5 kg is 12.345 quintals, and at 2000 a quintal that is 24690.
        QCOMPARE(row.amount, rs("24690"));
        const ShowBillRow empty = show_bill_row(lots[0], 0);
        QCOMPARE(empty.amount, Money());
        const ShowBillTotals t = show_bill_totals({row, show_bill_row(lots[0], 70.25)});
        // The kilograms carry over: 34.50 + 70.25 = 104.75, so the totals read 13 quintals and
        // 4.75 kg, not 12 and 104.75. The bags are the lots' own counts, 4 + 2, not the number of
        // weighed bag rows.
        QCOMPARE(t.quintals, 13.0);
        QCOMPARE(t.kg, 4.75);
        QCOMPARE(t.bags, 6.0);

        // The stored number is " 12" with a leading space and still matches 12, and the lot is
        // found although it is posted. A number no lot has gives an empty list.
        const ShowBillLots by_number = show_Bill_by_bill_no(c(), key(a, vat_day), 12);
        QCOMPARE(by_number.size(), size_t(1));
        QCOMPARE(by_number[0].lot_number, 4);
        QVERIFY(show_Bill_by_bill_no(c(), key(a, vat_day), 13).empty());
    }

    // The VAT rate a bill is saved with is the one its own load read: a route that reads no
    // rates keeps none, whatever another item's rates loaded before it held.
    void the_saved_rate_is_the_loads_own_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("place");
        QTest::addColumn<Money>("rate");
        // Three rates are in play so that the result names its source: 2 from the item's own day,
        // 4 on the lot and 7 from another item. The routes that read no rates must give 0.
        QTest::newRow("market RD") << int(lot_rd) << "Rerovo" << Money(2);
        QTest::newRow("builty") << int(lot_builty) << "Byadgi" << Money(2);
        QTest::newRow("URD") << int(lot_urd) << "Byadgi" << Money();
        QTest::newRow("interstate") << int(lot_interstate) << "Byadgi" << Money();
    }
    void the_saved_rate_is_the_loads_own()
    {
        QFETCH(int, type);
        QFETCH(QString, place);
        QFETCH(Money, rate);
        const qint64 a = seed::account("Ravi", 1, 22, place);
        purchase_seed::day_rates(item, vat_day);
        const qint64 other = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Jeera"}, "it_id");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", other}, {"tr_dt", vat_day}, {"vat", Money(7)}});
        purchase_seed::weighed_lot(a, vat_day, item, 2, 50, Money(1000), "", type, {{"vat_rt", Money(4)}});
        // Loading the other item's rates first leaves 7 as the most recently read VAT rate. A load
        // that fell back on it would return 7 for the URD and interstate rows instead of 0.
        load_rates_of_date(session_books(), other, vat_day);
        DayBillRequest req;
        req.key = key(a, vat_day, type);
        req.place = place;
        QCOMPARE(load_day_bill(session_books(), req).rate_vat, rate);
    }

    // The save: lots numbered, figures on the first, expense columns on all, one
    // balanced voucher per era and kind.
    void save_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expense2");  // amount of expense line 2 ("" none)
        QTest::addColumn<QStringList>("rows");
        // The round-off row is what balances the voucher: debits of 1000 + 20.40 against a credit
        // of 1020 leave 0.40 to credit.
        QTest::newRow("VAT bill") << QDate(2017, 6, 30) << 1 << ""
                                  << QStringList{"Ravi|Cr|1020.00", "Dry Chillies Purchase and Sales A/c|Dr|1000.00",
                                                 "VAT Account|Dr|20.40", "Round Off Account|Cr|0.40"};
        // bill_of passes no GST halves here, so both input tax rows are posted at 0 and the
        // remaining 1020 - 1000 = 20 falls to round-off, whatever round-off figure the bill
        // carries.
        QTest::newRow("GST bill, halves of 0") << QDate(2017, 7, 1) << 1 << ""
                                               << QStringList{"Ravi|Cr|1020.00",
                                                              "Dry Chillies Purchase and Sales A/c|Dr|1000.00",
                                                              "Input SGST|Dr|0.00", "Input CGST|Dr|0.00",
                                                              "Round Off Account|Dr|20.00"};
        // A negative expense is posted as a credit. Credits are then 1020 + 50 and debits 1020.40,
        // so the round-off changes side and becomes a debit of 49.60.
        QTest::newRow("expense credit") << QDate(2017, 6, 30) << 1 << "-50"
                                        << QStringList{"Ravi|Cr|1020.00", "Dry Chillies Purchase and Sales A/c|Dr|1000.00",
                                                       "VAT Account|Dr|20.40", "Hamali Paid|Cr|50.00",
                                                       "Round Off Account|Dr|49.60"};
        // An interstate bill posts its whole total against the purchase account, with no separate
        // tax or round-off row.
        QTest::newRow("interstate") << QDate(2017, 6, 30) << 5 << ""
                                    << QStringList{"Ravi|Cr|1020.00", "Dry Chillies Purchase and Sales A/c|Dr|1020.00"};
    }
    void save()
    {
        QFETCH(QDate, day);
        QFETCH(int, type);
        QFETCH(QString, expense2);
        QFETCH(QStringList, rows);
        const qint64 a = seed::account("Ravi");
        seed::account("Hamali Paid", 3, 24);
        // The bill carries the descriptions as shown on the form, and the save turns them into
        // codes through these two tables, so both rows must exist before an interstate save.
        c().insert_row("trantype", {{"code", "IP"}, {"disc", "Interstate purchase"}});
        c().insert_row("purpose_master", {{"code", 3}, {"disc", "Resale"}});
        // The weight given is that of the whole lot, not of one bag: two lots of 50 kg make one
        // quintal, worth the 1000 used as taxable value.
        const qint64 l1 = purchase_seed::weighed_lot(a, day, item, 2, 50, Money(1000), "", type);
        const qint64 l2 = purchase_seed::weighed_lot(a, day, item, 2, 50, Money(1000), "", type);
        const qint64 out = purchase_seed::weighed_lot(a, day, item, 2, 50, Money(1000), "", type, {{"is_removed", 1}});
        // The agent's number has a leading space on purpose. It is stored on the lots as typed,
        // while the journal text is expected without it.
        DayBillSave b = bill_of(a, day, type, figures(Money(1020), rs("-0.40"), rs("20.40"), Money(1000)), " 15");
        if (!expense2.isEmpty()) {
            b.expense_names[1] = "Hamali Paid";
            b.expense_amounts[1] = Money::from_text(expense2);
        }
        // Setting return_codes_shown makes the save require both a purpose and a transaction type,
        // as the refusals further down show.
        if (type == lot_interstate) {
            b.return_codes_shown = true;
            b.trantype = "Interstate purchase";
            b.purpose = "Resale";
        }
        const DayBillSaveResult r = save_day_bill(session_books().on(c()), b);
        QCOMPARE(r.kind, DayBillSaveResult::saved);
        QCOMPARE(r.p_bl_no, 1);
        QCOMPARE(voucher_rows(r.q_id), rows);
        QCOMPARE(unbalanced(), QStringList());
        // The count is 2 with three lots stored: the one taken out gets no number and no chk mark.
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1 AND chk = 1 AND agents_bill_number = ' 15'"), 2);
        // The bill's total stands on the first lot and is null on the second, so adding up
        // agnt_amt over the lots counts a bill once.
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND agnt_amt = ?", {l1, Money(1020)}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND agnt_amt IS NULL", {l2}), 1);
        QCOMPARE(count("cash_book", "stk_trns = 1"), 0);
        QCOMPARE(count("cash_book", "prt = 'Bill No-15'"), rows.size() > 2 ? 1 : 0);  // the round-off row, trimmed
        // Lots taken out count again, except after an interstate bill.
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND is_removed = 1", {out}), type == lot_interstate ? 1 : 0);
        // Unlike the total, the expense line is repeated on both lots, with the name already
        // resolved to an account.
        if (!expense2.isEmpty())
            QCOMPARE(count("daily_entry_master", "amt2 = ? AND exp2 IS NOT NULL", {Money(-50)}), 2);
        if (type == lot_interstate) {
            QCOMPARE(count("cash_book", "type_in_reg = 'INTR' AND trantype = 'IP' AND purpose = 3"), 1);
        }
    }

    // The journal holds the bill's weight as its lots weigh, whole quintals and kilograms
    // together: 100 + 8.04 worked in floating point is 108.03999999999999.
    void the_journal_holds_the_weight_weighed_data()
    {
        QTest::addColumn<QList<double>>("lots");
        QTest::addColumn<double>("weight");
        QTest::newRow("one lot") << QList<double>{108.04} << 108.04;
        // 50.12 + 58.09 = 108.21 crosses 100 kg though neither lot does, so the total has to be
        // split into quintals and kilograms and put together again.
        QTest::newRow("two lots passing a quintal") << QList<double>{50.12, 58.09} << 108.21;
    }
    void the_journal_holds_the_weight_weighed()
    {
        QFETCH(QList<double>, lots);
        QFETCH(double, weight);
        const qint64 a = seed::account("Ravi");
        for (double kg : lots) purchase_seed::weighed_lot(a, vat_day, item, 1, kg, Money(1000));
        DayBillSave b = bill_of(a, vat_day, lot_rd, figures(Money(1020), rs("-0.40"), rs("20.40"), Money(1000)), "15");
        QCOMPARE(b.totals.weight(), weight);
        QCOMPARE(save_day_bill(session_books().on(c()), b).kind, DayBillSaveResult::saved);
        QStringList stored;
        // Collecting column by column, nulls left out, also shows how often a weight is posted:
        // the expected list has one entry for each of the three columns.
        for (const QString column : {"total_wt", "purchase_qty", "trading_pq"})
            for (const db::Row& r : c().query("SELECT " + column + " AS w FROM cash_book WHERE " + column + " IS NOT NULL"))
                stored << column + " " + QString::number(r.dbl("w"), 'g', 17);
        // Seventeen significant digits tell any two different doubles apart, so an error in the
        // last bit is seen here, where a comparison with tolerance would let it pass.
        const QString w = QString::number(weight, 'g', 17);
        QCOMPARE(stored, (QStringList{"total_wt " + w, "purchase_qty " + w, "trading_pq " + w}));
    }

    // A bill of the GST era taxed at 0 posts its input tax rows of 0: the statements of every
    // account it posts to, detailed, read the same after the start's repairs and the
    // statement window's clean-up as right after the save.
    void a_zero_rated_bill_reads_the_same_after_a_start()
    {
        const qint64 a = seed::account("Ravi");
        purchase_seed::weighed_lot(a, gst_day, item, 2, 50, Money(1000), "", lot_rd);
        purchase_seed::weighed_lot(a, gst_day, item, 2, 50, Money(1000), "", lot_rd);
        DayBillSave b = bill_of(a, gst_day, lot_rd, figures(Money(1020), Money(), Money(), Money(1000)), "15");
        QCOMPARE(save_day_bill(session_books().on(c()), b).kind, DayBillSaveResult::saved);
        // A posting of nothing, which the repairs take.
        const qint64 other = seed::account("Idle Account", 3, 24);
        // This row is the counterpart to the bill's zero tax rows: the repairs must delete it
        // while leaving those alone, although both have an amount of 0.
        seed::debit(gst_day, other, Money(), 1);

        const QStringList names{"Ravi", "Input SGST", "Input CGST", "Dry Chillies Purchase and Sales A/c",
                                "Round Off Account"};
        // Reads the ledger afresh at each call, so calling it before and after the repairs
        // compares what is stored at those two moments. The closing line is included because a
        // lost row of 0 and a changed balance are different faults.
        const auto statements = [&] {
            QStringList out;
            for (const QString& name : names) {
                ledger::Request r;
                r.fid = fx->fid;
                r.hd_id = c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = ? AND fid = ?", {name, fx->fid})
                              .toLongLong();
                r.from = session().year_from;
                r.to = session().year_to;
                r.from_text = r.from.toString("dd-MM-yyyy");
                r.detailed = true;
                const ledger::Ledger l = ledger::fill_ledger(session_books(), r);
                for (const ledger::Row& row : l.rows) {
                    QStringList cells;
                    // Cells up to and including the debit column are compared; columns after it
                    // are left out.
                    for (int i = 0; i <= ledger::col_debit; ++i) cells << row.cells[size_t(i)];
                    out << name + ": " + cells.join('|');
                }
                out << name + " closing " + l.closing_text();
            }
            return out;
        };
        const QStringList before = statements();
        // Without this check the test would pass even if the zero tax rows were missing from the
        // start, since both readings would then agree.
        QVERIFY2(before.filter("Input SGST 00.00").size() > 0, qPrintable(before.join('\n')));
        // The order matters: with the versions current, the upgrade could find nothing to do and
        // the comparison would prove little. The clean-up of rows without amounts runs last, over
        // what the repairs left.
        schema::set_versions_back(c());   // every repair looks, as at an older database's start
        run_schema_upgrade(session_books(), UpgradeCaller::dashboard);
        finish_schema_upgrade(session_books());
        delete_amountless_journal_rows(session_books());
        QCOMPARE(statements(), before);
        // Shows that the repairs and the clean-up did run, so the unchanged statements are not due
        // to nothing having happened.
        QCOMPARE(count("cash_book", "hd_id = ?", {other}), 0);
    }

    // Lots weighed through the purchase entry and billed on the day bill, in both eras and
    // with an expense line: a start over them changes no row.
    void a_start_after_the_days_bills_changes_nothing()
    {
        const qint64 a = seed::account("Ravi");
        // An account the purchases charge is a direct expense from the start on.
        c().exec("UPDATE head_master SET is_expense_account = 1 WHERE hd_id = ?", {seed::account("Hamali Paid", 3, 9)});
        // The day starts as the program does, with a start over what is stored.
        start_repairs::rows_a_start_changes(c());
        // Counts on across both days, giving lots 1 to 4. Its last value also serves as the
        // agent's bill number, 2 for the first bill and 4 for the second, so the two bills do not
        // clash.
        qint64 number = 0;
        for (const QDate& day : {vat_day, gst_day}) {
            for (int i = 0; i < 2; ++i) {
                LotKeys k;
                k.date = day;
                k.agent_id = a;
                k.item_id = item;
                k.lot_number = ++number;
                k.type = lot_rd;
                // Two bags of 50 kg make a quintal at 1000, so the day's two lots come to the 2000
                // taxable value passed below.
                QVERIFY(save_lot_with_bags(session_books(), k, "2", Money(1000), "", {50, 50}).lot_code > 0);
            }
            DayBillSave b = bill_of(a, day, lot_rd, figures(Money(2040), rs("-0.80"), rs("40.80"), Money(2000)),
                                    QString::number(number));
            b.expense_names[1] = "Hamali Paid";
            b.expense_amounts[1] = Money(-50);
            QCOMPARE(save_day_bill(session_books().on(c()), b).kind, DayBillSaveResult::saved);
        }
        const QStringList changed = start_repairs::rows_a_start_changes(c());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    // The connection lost before any statement of a save, COMMIT included (and with it, on
    // PostgreSQL, the question whether the COMMIT was stored): a save told saved has its
    // lots carrying its number and its voucher standing, one told not saved left nothing,
    // the next save goes through, and no number is ever given to two bills.
    void a_save_cut_at_any_step()
    {
        int n_lot = 0;
        // Each save gets an agent of its own, so rows found under that agent's id can have come
        // from no other save.
        const auto lots_of_an_agent = [&](qint64& agent) {
            agent = seed::account(QString("Agent %1").arg(++n_lot));
            purchase_seed::weighed_lot(agent, vat_day, item, 2, 50, Money(1000), "", lot_rd);
            purchase_seed::weighed_lot(agent, vat_day, item, 2, 50, Money(1000), "", lot_rd);
        };
        // The same agent's bill number "15" is used throughout; it causes no refusal because the
        // agents differ.
        const auto save = [&](qint64 agent) {
            DayBillSave b = bill_of(agent, vat_day, lot_rd, figures(Money(1020), rs("-0.40"), rs("20.40"), Money(1000)), "15");
            return save_day_bill(session_books(), b);
        };
        // How many statements one save sends.
        int statements = 0;
        qint64 agent = 0;
        lots_of_an_agent(agent);
        // A failed QCOMPARE returns from the function at once. Without the guard the hook would
        // stay installed and refer to local variables that no longer exist when a later test sends
        // a statement.
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
        db::set_statement_hook([&](const QString&) { ++statements; });
        QCOMPARE(int(save(agent).kind), int(DayBillSaveResult::saved));
        // The hook comes off before anything else is sent, so the count covers the save alone.
        db::set_statement_hook({});
        QVERIFY(statements > 5);

        std::map<qint64, qint64> told_saved;   // purchase bill number -> agent
        // The trial save is the first bill in emptied tables, so its number is 1. It is entered
        // here so that a later save reusing it is caught.
        told_saved[1] = agent;
        int failures = 0;
        for (int cut = 1; cut <= statements; ++cut) {
            lots_of_an_agent(agent);
            // Read again on every pass, because a connection opened after a cut has a different
            // backend process.
            const qint64 pid = fx->backend_pid();
            int seen = 0;
            db::set_statement_hook([&](const QString&) {
                // Equality makes the cut happen once, so what the save sends while recovering is
                // not cut again. If a save sends fewer statements than the trial did, the cut is
                // not reached and the save has to succeed.
                if (++seen == cut) fx->lose_connection(pid);
            });
            DayBillSaveResult r;
            bool failed = false;
            try {
                r = save(agent);
            } catch (const db::Error&) {
                failed = true;
            }
            // Removed before the checks, whose own queries would otherwise be counted and could
            // trigger the cut.
            db::set_statement_hook({});
            const qint64 numbered = count("daily_entry_master", "hd_id = ? AND purchase_bill_number IS NOT NULL", {agent});
            const qint64 posted = count("cash_book", "hd_id = ?", {agent});
            if (failed) {
                ++failures;
                // Lots and journal are checked together: a number without a voucher, or a voucher
                // without a number, would mean part of the save was kept.
                QVERIFY2(numbered == 0 && posted == 0, qPrintable(QString("cut before statement %1").arg(cut)));
            } else {
                QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
                QVERIFY2(!told_saved.count(r.p_bl_no), qPrintable(QString("number %1 told twice").arg(r.p_bl_no)));
                told_saved[r.p_bl_no] = agent;
                QCOMPARE(count("daily_entry_master", "hd_id = ? AND purchase_bill_number = ?", {agent, r.p_bl_no}), 2);
                QCOMPARE(count("cash_book", "hd_id = ? AND q_id = ?", {agent, r.q_id}), 1);
            }
            // The next save goes through, under a number no other bill has.
            qint64 next = 0;
            lots_of_an_agent(next);
            // Runs right after the cut, so it also shows that a lost connection is replaced and
            // that no lock from the cut save blocks the next one.
            const DayBillSaveResult again = save(next);
            QCOMPARE(int(again.kind), int(DayBillSaveResult::saved));
            QVERIFY2(!told_saved.count(again.p_bl_no), qPrintable(QString("number %1 told twice").arg(again.p_bl_no)));
            told_saved[again.p_bl_no] = next;
        }
        // The cuts did cut: a save cut before its first statement fails, and so do others.
        QVERIFY2(failures > 1, qPrintable(QString("%1 of %2 cut saves failed").arg(failures).arg(statements)));
        // Comparing the lots under a number with that agent's lots under it finds a number that
        // also landed on someone else's lots, including those of a save reported as failed.
        for (const auto& [number, who] : told_saved)
            QCOMPARE(count("daily_entry_master", "purchase_bill_number = ?", {number}),
                     count("daily_entry_master", "hd_id = ? AND purchase_bill_number = ?", {who, number}));
        QCOMPARE(unbalanced(), QStringList());
    }

    // Each refusal in its order writes nothing and uses no number.
    void refusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        // The line stays 0 except for the expense refusals, which name the line at fault counted
        // from 1.
        QTest::newRow("no total") << "total" << int(DayBillSaveResult::no_information) << 0;
        QTest::newRow("no purpose") << "purpose" << int(DayBillSaveResult::no_purpose) << 0;
        QTest::newRow("no tran type") << "trantype" << int(DayBillSaveResult::no_tran_type) << 0;
        QTest::newRow("blank name on line 1") << "blank1" << int(DayBillSaveResult::expense_account) << 1;
        QTest::newRow("unknown account on line 2") << "unknown2" << int(DayBillSaveResult::expense_account) << 2;
        QTest::newRow("number used on another day") << "used" << int(DayBillSaveResult::bill_number_used) << 0;
        QTest::newRow("already posted") << "posted" << int(DayBillSaveResult::already_posted) << 0;
    }
    void refusals()
    {
        QFETCH(QString, fault);
        QFETCH(int, kind);
        QFETCH(int, line);
        const qint64 a = seed::account("Ravi");
        const QDate other_day(2017, 6, 2);
        // This posted lot of another day makes number 15 used. The bill itself is numbered 16, so
        // in the other cases this lot causes no refusal.
        seed::lot(a, other_day, item, 1, Money(1000), 1, {{"purchase_bill_number", 4}, {"agents_bill_number", "15"}});
        const qint64 l = purchase_seed::weighed_lot(a, vat_day, item, 2, 100, Money(1000), "", lot_rd);
        DayBillSave b = bill_of(a, vat_day, lot_rd, figures(Money(1020), rs("-0.40"), rs("20.40"), Money(1000)), "16");
        if (fault == "total") b.grand_total = Money();
        // With both codes blank the refusal is no_purpose, so purpose is checked first. To reach
        // the transaction type check, the purpose has to be filled in.
        if (fault == "purpose" || fault == "trantype") {
            b.return_codes_shown = true;
            if (fault == "trantype") b.purpose = "Resale";
        }
        if (fault == "blank1") b.expense_amounts[0] = Money(10);
        if (fault == "unknown2") {
            b.expense_names[1] = "Nobody";
            b.expense_amounts[1] = Money(10);
        }
        if (fault == "used") b.agents_bill_number = "15";
        // The lot is numbered after the bill was read, as when it has been posted elsewhere
        // meanwhile. The save must therefore look at the stored lots again and not rely on what b
        // holds.
        if (fault == "posted") c().exec("UPDATE daily_entry_master SET purchase_bill_number = 9 WHERE lot_code = ?", {l});
        // Taken just before the save, since the seeded accounts are already there. An account
        // opened by a save that is then refused would show as a difference.
        const qint64 heads = count("head_master");
        const DayBillSaveResult r = save_day_bill(session_books().on(c()), b);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.line, line);
        if (fault == "used") QCOMPARE(r.used_on, other_day);
        // The refusal hands back the number the lot already has, not a new one.
        if (fault == "posted") QCOMPARE(r.p_bl_no, 9);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("qntr_master"), 0);
        QCOMPARE(count("head_master"), heads);
        QCOMPARE(count("daily_entry_master", "chk = 1"), 0);
    }

    // A failure part-way (the agent's account is not the firm's) leaves nothing and uses
    // no number; TDS is deducted only on a commission above 0.
    void failure_and_tds()
    {
        // The account belongs to a different firm id, so nothing is wrong with the bill's own
        // fields and the save gets past its refusals before it fails. That is why an exception is
        // expected and not a result kind.
        const qint64 stranger = seed::account("Elsewhere", 1, 22, "Byadgi", {}, fx->fid + 1000);
        purchase_seed::weighed_lot(stranger, vat_day, item, 2, 100, Money(1000));
        DayBillSave bad = bill_of(stranger, vat_day, lot_rd, figures(Money(1000), Money(), Money(), Money(1000)), "1");
        QVERIFY_THROWS_EXCEPTION(db::Error, save_day_bill(session_books().on(c()), bad));
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 0);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("qntr_master"), 0);

        const qint64 a = seed::account("Ravi");
        // 100 bags weighing 10000 kg in all, at 10000 a quintal, make 1000000, and the commission
        // of 20000 set below is 2 % of that.
        purchase_seed::weighed_lot(a, vat_day, item, 100, 10000, Money(10000));
        DayBillSave b = bill_of(a, vat_day, lot_rd, figures(Money(1020000), Money(), Money(), Money(1000000)), "2");
        // The flag on the bill decides: the session's own flag is still false from init, yet a
        // deduction is made.
        b.firm_is_tds = true;
        b.commission = Money(20000);
        QCOMPARE(save_day_bill(session_books().on(c()), b).tds_deductions, 1);
        // One deduction is two journal rows, a debit and a credit, and the check after it confirms
        // that they balance.
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), 2);
        QCOMPARE(unbalanced(), QStringList());

        const qint64 z = seed::account("Zero");
        purchase_seed::weighed_lot(z, vat_day, item, 1, 100, Money(1000));
        DayBillSave nil = bill_of(z, vat_day, lot_rd, figures(Money(1000), Money(), Money(), Money(1000)), "3");
        // The same flag with a commission left at 0 makes no deduction, so the flag alone is not
        // enough.
        nil.firm_is_tds = true;
        QCOMPARE(save_day_bill(session_books().on(c()), nil).tds_deductions, 0);
    }

    // The code lists are seeded from the lists in code only while empty.
    void return_code_lists()
    {
        // One list is given a row and the other is left empty, so both cases are seen at once:
        // trantype keeps its single entry and purpose_master is filled with the standard list.
        c().insert_row("trantype", {{"code", "IP"}, {"disc", "Interstate purchase"}});
        const ReturnCodeLists first = fill_return_code_lists(c());
        const ReturnCodeLists again = fill_return_code_lists(c());
        QCOMPARE(first.tran_types, again.tran_types);
        QCOMPARE(first.tran_types, QStringList{"Interstate purchase"});
        // The count is taken after two calls, so a second filling would show as twice the size.
        QCOMPARE(count("purpose_master"), qint64(standard_purposes().size()));
    }
};

// Supplies main and runs the private slots. The moc file is included after the class because a
// class with Q_OBJECT defined in a .cpp needs its generated code compiled in the same unit.
QTEST_MAIN(TstShowBill)
#include "tst_show_bill.moc"
