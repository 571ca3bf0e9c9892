/*
 * Checks the pure arithmetic and wording behind a sale bill with no database and no session. Small
 * builders turn decimal texts into lines, bills and rows. The tests hand these to the model's free
 * functions and compare the results with figures worked out by hand. Most tests are a table method
 * ending in _data and a method that runs once per row of it. Amounts are compared as Money where
 * the value matters and as text where the printed form does.
 */
#include "engine/sales/mdl_vat_bill.h"
#include <QTest>

using namespace vat_bill;

namespace {
// Amounts enter the tests as decimal texts, so an expected value such as 101.24 never passes
// through a floating-point literal.
Money rs(const char* t) { return Money::from_text(t); }

// A line priced by weight: bags × weight per bag, or a typed weight.
Line priced(const char* bags, const char* bodh, const char* weight, const char* rate, const QString& uom = "Kg")
{
    // The item and its id are fixed because the tests using this look only at figures. When bags
    // and bodh are both set, their product takes the place of the weight given here, so a test of
    // a typed weight passes "0" for both.
    Line l;
    l.item = "Chilli";
    l.it_id = 1;
    l.uom = uom;
    l.bags = rs(bags);
    l.bodh = rs(bodh);
    l.weight = rs(weight);
    l.rate = rs(rate);
    return l;
}

// A line whose amount is `amount` (weight 100 kg at `amount` a quintal), with its own rate
// when given ("" for none).
Line amounting(const char* amount, const QString& own_rate)
{
    // At the default unit Kg the rate is per 100 kg, so 100 × amount / 100 gives the amount back
    // unchanged. An own_rate of "0" is not empty and sets a rate of zero, which is a different
    // case from having no rate of its own.
    Line l = priced("0", "0", "100", amount);
    if (!own_rate.isEmpty()) l.own_rate = rs(own_rate.toLatin1().constData());
    return l;
}

// Everything else in the header keeps its default. With no kept_tax, bill_totals works the tax out
// from the lines.
Bill bill_of(std::vector<Line> lines, const char* bill_rate)
{
    Bill b;
    b.lines = std::move(lines);
    b.header.bill_rate = rs(bill_rate);
    return b;
}

// Names and values go into two parallel vectors, so the value at an index belongs to the name at
// the same index.
db::Row row_of(std::vector<std::pair<QString, QVariant>> values)
{
    std::vector<QString> names;
    std::vector<QVariant> v;
    for (auto& [n, x] : values) {
        names.push_back(n);
        v.push_back(x);
    }
    return db::Row(names, v);
}
}

// The arithmetic and texts of the VAT-era sale bill: line figures, tax, round-off and AMC,
// freight, the net rate, the narration and SMS, the recall's captions and age, the print
// choices, and a stored bill read back from its rows.
class TstVatBillMath : public QObject {
    Q_OBJECT
private slots:
    void line_is_priced_as_shown_data()
    {
        QTest::addColumn<QString>("bags");
        QTest::addColumn<QString>("bodh");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("uom");
        QTest::addColumn<QString>("shown_weight");
        QTest::addColumn<QString>("amount");
        // 10 × 45.55 = 455.5 kg, and 455.5 × 8000 / 100 = 36440.00.
        QTest::newRow("10 bags of 45.55 kg at 8000") << "10" << "45.55" << "" << "8000" << "Kg" << "455.5" << "36440.00";
        // The weight is brought to one decimal first and the amount follows from that: 100.25
        // becomes 100.3, and 100.3 × 1000 / 100 = 1003.00. Pricing the unrounded weight would give
        // 1002.50.
        QTest::newRow("typed 100.25 kg at 1000, at once") << "0" << "0" << "100.25" << "1000" << "Kg" << "100.3"
                                                          << "1003.00";
        // The unit No is priced per piece, without the division by 100: 12 × 50 = 600.00. The next
        // row has the same figures in another unit and comes to 6.00.
        QTest::newRow("a No item: 12 pieces at 50") << "0" << "0" << "12" << "50" << "No" << "12" << "600.00";
        QTest::newRow("any other unit: per quintal") << "0" << "0" << "12" << "50" << "Qtl" << "12" << "6.00";
        // 3 × 50.55 = 151.65 is shown as 151.7 and priced as 151.7 × 100 / 100 = 151.70. The typed
        // 999 plays no part.
        QTest::newRow("bags x weight per bag replace a typed weight") << "3" << "50.55" << "999" << "100" << "Kg"
                                                                      << "151.7" << "151.70";
        QTest::newRow("a half paisa goes to even") << "0" << "0" << "0.5" << "0.25" << "Kg" << "0.5" << "0.00";
    }
    void line_is_priced_as_shown()
    {
        QFETCH(QString, bags);
        QFETCH(QString, bodh);
        QFETCH(QString, weight);
        QFETCH(QString, rate);
        QFETCH(QString, uom);
        QFETCH(QString, shown_weight);
        QFETCH(QString, amount);
        const Line l = priced(bags.toLatin1(), bodh.toLatin1(), weight.toLatin1(), rate.toLatin1(), uom);
        const LineFigures f = line_figures(l);
        // The weight is compared by value, so trailing zeros do not matter. The amount is compared
        // as text with two decimals.
        QCOMPARE(f.weight, rs(shown_weight.toLatin1()));
        QCOMPARE(f.amount.to_string(2), amount);
        // A second pass over what the cells then show changes nothing.
        Line again = l;
        // The weight per bag has to go, or the line would be weighed from its bags again instead
        // of from the rounded weight in the cell.
        again.bodh = Money();
        again.weight = f.weight;
        again.rate = f.rate;
        QCOMPARE(line_figures(again).amount, f.amount);
    }

    // The bags' weight both screens write into the weight cell: exact to the ten-thousandth,
    // a half there going to even.
    void weight_of_bags_data()
    {
        QTest::addColumn<QString>("bags");
        QTest::addColumn<QString>("per_bag");
        QTest::addColumn<QString>("weight");
        // This product keeps its 151.65, while line_figures brings the same bags to 151.7. The
        // rounding to one decimal belongs to the pricing, not to this function.
        QTest::newRow("3 bags of 50.55 kg") << "3" << "50.55" << "151.65";
        // 1.5 × 0.0001 = 0.00015 and, in the next row, 2.5 × 0.0001 = 0.00025 both end at 0.0002.
        // The pair is needed: cutting off would fail the first and rounding halves up would fail
        // the second.
        QTest::newRow("half up to even") << "1.5" << "0.0001" << "0.0002";
        QTest::newRow("half down to even") << "2.5" << "0.0001" << "0.0002";
        QTest::newRow("no bags") << "0" << "45" << "0";
    }
    void weight_of_bags()
    {
        QFETCH(QString, bags);
        QFETCH(QString, per_bag);
        QFETCH(QString, weight);
        QCOMPARE(bags_weight(rs(bags.toLatin1()), rs(per_bag.toLatin1())), rs(weight.toLatin1()));
    }

    void tax_of_own_and_bill_rates_data()
    {
        QTest::addColumn<QString>("first_rate");
        QTest::addColumn<QString>("second_rate");
        QTest::addColumn<QString>("tax");
        // The lines are 1000 and 2000 and the bill's rate is 4 %, so with no own rates the tax is
        // 3000 × 4 % = 120.00.
        QTest::newRow("both on the bill's 4 %") << "" << "" << "120.00";
        // 1000 × 5 % = 50 and 2000 × 14.5 % = 290 make 340.00. The bill's 4 % is not used at all.
        QTest::newRow("own 5 and 14.5") << "5" << "14.5" << "340.00";
        QTest::newRow("own 5 and none at 4") << "5" << "" << "130.00";
        // An own rate of 0 exempts the line instead of falling back to the bill's 4 %. Only the
        // 50.00 of the first line is left, where the row above has 50 + 80.
        QTest::newRow("own 5 and Exempted") << "5" << "0" << "50.00";
        QTest::newRow("Exempted first keeps the rest's tax") << "0" << "" << "80.00";
    }
    void tax_of_own_and_bill_rates()
    {
        QFETCH(QString, first_rate);
        QFETCH(QString, second_rate);
        QFETCH(QString, tax);
        const Bill b = bill_of({amounting("1000", first_rate), amounting("2000", second_rate)}, "4");
        QCOMPARE(bill_totals(b, false).tax.to_string(2), tax);
    }

    // 2 × 1,012.50 taxed line by line at 5 % gives 101.24; the bill's tax as saved stays.
    void kept_tax_stands_until_changed()
    {
        // Each line's 1012.50 × 5 % = 50.625 goes to 50.62, so the two make 101.24. Taxing the sum
        // 2025 would give 101.25, the figure kept below.
        Bill b = bill_of({amounting("1012.50", "5"), amounting("1012.50", "5")}, "5");
        QCOMPARE(bill_totals(b, false).tax, rs("101.24"));
        b.header.kept_tax = rs("101.25");
        const Totals t = bill_totals(b, false);
        QCOMPARE(t.tax, rs("101.25"));
        // 2025 of goods and 101.25 of tax make 2126.25, and the round-off of 0.75 brings that to
        // 2127.
        QCOMPARE(t.grand, rs("2126.25") + rs("0.75"));
    }

    void negative_and_zero_lines_add_no_tax()
    {
        // Only the 1000 is taxed, 50 at 5 %. The line of -200 does not take 10 off the tax,
        // although it has a rate of its own, and all three lines still count in the goods: 1000 -
        // 200 - 300 = 500.
        const Bill b = bill_of({amounting("1000", "5"), amounting("-200", "5"), amounting("-300", "")}, "4");
        const Totals t = bill_totals(b, false);
        QCOMPARE(t.goods, rs("500"));
        QCOMPARE(t.tax, rs("50"));   // the rest (-300) is not taxed
    }

    void round_off_and_amc_data()
    {
        QTest::addColumn<bool>("rmc");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line7");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("grand");
        // 1234 × 4 % = 49.36, in all 1283.36, and 0.64 takes it up to 1284. The column "after"
        // holds the sum before the charge lines are added.
        QTest::newRow("RMC off: 1234.00 at 4") << false << "1234" << "49.36" << "Round Off Account 0.64" << " 0.00"
                                               << "1283.36" << "1284.00";
        // 1250 + 50 is whole already, so the round-off line loses its head as well as its amount,
        // which shows as " 0.00".
        QTest::newRow("RMC off: whole rupees empty line 1") << false << "1250" << "50.00" << " 0.00" << " 0.00"
                                                            << "1300.00" << "1300.00";
        // Here the first line is 1 % of the goods, 123.45, and the round-off moves to the seventh:
        // 12838.80 + 123.45 = 12962.25, and 0.75 more makes 12963.00.
        QTest::newRow("RMC on: AMC and line 7") << true << "12345" << "493.80" << "AMC 123.45"
                                                << "Round Off Account 0.75" << "12838.80" << "12963.00";
    }
    void round_off_and_amc()
    {
        QFETCH(bool, rmc);
        QFETCH(QString, amount);
        QFETCH(QString, tax);
        QFETCH(QString, line1);
        QFETCH(QString, line7);
        QFETCH(QString, after);
        QFETCH(QString, grand);
        Bill b = bill_of({amounting(amount.toLatin1(), "")}, "4");
        b.header.charges[0] = {kRoundOffHead, rs("0.10")};   // an earlier round-off is worked out again
        const Totals t = bill_totals(b, rmc);
        QCOMPARE(t.tax.to_string(2), tax);
        const auto shown = [](const Charge& c) { return c.head + " " + c.amount.to_string(2); };
        QCOMPARE(shown(t.charges[0]), line1);
        QCOMPARE(shown(t.charges[6]), line7);
        QCOMPARE(t.after_freight.to_string(2), after);
        QCOMPARE(t.grand.to_string(2), grand);
    }

    void round_off_line_rules()
    {
        Charge c;
        // An empty line receives both the head and the amount up to the next rupee: 6 - 5.25 =
        // 0.75.
        round_off_line(c, rs("5.25"));
        QCOMPARE(c.head, QString(kRoundOffHead));
        QCOMPARE(c.amount, rs("0.75"));
        Charge kept{kRoundOffHead, rs("1.5")};
        round_off_line(kept, rs("1234.56"));
        QCOMPARE(kept.amount, rs("1.5"));   // an amount of 1 or more stays
        // A line under another head is left alone, even though 1234.56 would call for 0.44.
        Charge other{"Hamali Account", rs("25")};
        round_off_line(other, rs("1234.56"));
        QCOMPARE(other.head, QString("Hamali Account"));
        QCOMPARE(other.amount, rs("25"));
    }

    void freight_figures()
    {
        Lorry lo;
        lo.per_bag = rs("12.5");
        LorryFreight f = lorry_freight(lo, rs("40"));
        QCOMPARE(f.freight, rs("500"));
        // The advance may exceed the freight of 12.5 × 40 = 500. The balance then goes below zero,
        // 500 - 600 = -100, and is not cut off at 0.
        lo.advance = rs("600");
        f = lorry_freight(lo, rs("40"));
        QCOMPARE(f.balance, rs("-100"));
        // Without a per-bag rate the freight is as typed.
        Lorry typed;
        typed.freight = rs("300");
        QCOMPARE(lorry_freight(typed, rs("40")).freight, rs("300"));

        // 500 × 2000 / 100 = 10000 and 5 % tax give 10500, the base for the sums below. Freight
        // less takes off the 300: 10200.
        Bill b = bill_of({priced("0", "0", "500", "2000")}, "5");
        b.header.lorry.freight = rs("300");
        b.header.mode = FreightMode::less;
        Totals t = bill_totals(b, false);
        QCOMPARE(t.freight, rs("300"));
        QCOMPARE(t.after_freight, rs("10200"));
        b.header.mode = FreightMode::plus;
        // Freight plus adds the advance, not the freight: 10500 + 200 = 10700.
        b.header.lorry.advance = rs("200");
        t = bill_totals(b, false);
        QCOMPARE(t.freight, rs("200"));
        QCOMPARE(t.after_freight, rs("10700"));
        // The lorry panel's close shows freight less without choosing it.
        b.header.mode = FreightMode::none;
        // The third argument stands in for the header's mode in this one call. Freight less takes
        // off freight minus advance, 300 - 200 = 100, hence 10400. The call after it gives 10500,
        // so the bill itself was not changed.
        QCOMPARE(bill_totals(b, false, FreightMode::less).after_freight, rs("10400"));
        QCOMPARE(bill_totals(b, false).after_freight, rs("10500"));
    }

    void net_rate_to_line_and_difference()
    {
        // 1180 / 1.05 = 1123.8…, cut to 1123. Taxed again that is 1179.15, which is 0.85 short of
        // 1180, and 10 × 0.85 = 8.50.
        const bill::NetRate r = bill::net_rate(rs("1180"), 5, 10);
        QCOMPARE(r.rate, rs("1123"));
        QCOMPARE(r.difference.round(2).to_string(2), QString("8.50"));
        QCOMPARE(bill::net_rate(rs("1050"), 5, 10).difference, Money());
    }

    void narration_of_the_lines_data()
    {
        // Each entry is a name and its bags joined by a colon, split again in the test.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("one item") << QStringList{"Chilli:40"} << "Invoice of 40 Bags of Chilli Dispatched from Rerovo to Hubli";
        QTest::newRow("one item over three lines") << QStringList{"Chilli:10", "Chilli:20", "Chilli:5"}
                                                   << "Invoice of 35 Bags of Chilli Dispatched from Rerovo to Hubli";
        // At most four names are printed. The fifth line's bags are added to the fourth's, 4 + 5 =
        // 9, and its name E is dropped.
        QTest::newRow("five items, the fifth under the fourth")
            << QStringList{"A:1", "B:2", "C:3", "D:4", "E:5"}
            << "Invoice of 1 Bags of A, 2 Bags of B, 3 Bags of C & 9 Bags of D Dispatched from Rerovo to Hubli";
        QTest::newRow("two names by letter case") << QStringList{"chilli:1", "Chilli:2.5"}
                                                  << "Invoice of 1 Bags of chilli & 2.5 Bags of Chilli Dispatched from Rerovo to Hubli";
        QTest::newRow("no item names keep the text") << QStringList{":3"} << "typed";
    }
    void narration_of_the_lines()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        std::vector<std::pair<QString, Money>> lines;
        for (const QString& i : items) lines.push_back({i.section(':', 0, 0), rs(i.section(':', 1).toLatin1())});
        QCOMPARE(narration(lines, " Rerovo ", "Hubli", "typed"), text);
        // No lines at all give an empty text, whereas lines without names keep the typed one.
        QCOMPARE(narration({}, "Rerovo", "Hubli", "typed"), QString());
    }

    void sms_of_a_saved_bill()
    {
        QCOMPARE(sms_text(rs("50"), " Grade A ", "2500.0", rs("12500"), rs("17")),
                 QString("Dispatched 50 Bags Grade A Weighing 2500.0 Rerovo Spot Cost Rs.12500 Per QT through Lorry "
                         "No................ Vide Inv No-17.Kindly Acknowledge Consignment in Good Condition-"));
    }

    // A new bill proposes today's day in the working year while the family's bills may carry
    // it, else their last day; a year with no VAT day keeps today's, refused as any day.
    void the_date_proposed_data()
    {
        QTest::addColumn<QDate>("year_from");
        QTest::addColumn<bool>("vat_days_only");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("proposed");
        const QDate y17(2017, 4, 1), y16(2016, 4, 1), y18(2018, 4, 1);
        QTest::newRow("a VAT day") << y17 << true << QDate(2017, 6, 10) << QDate(2017, 6, 10);
        QTest::newRow("the last VAT day") << y17 << true << QDate(2017, 6, 30) << QDate(2017, 6, 30);
        // Past 30 June 2017, the last VAT day, the proposal falls back to that day.
        QTest::newRow("after the VAT days") << y17 << true << QDate(2017, 12, 28) << QDate(2017, 6, 30);
        QTest::newRow("after, in the next calendar year") << y17 << true << QDate(2018, 2, 28) << QDate(2017, 6, 30);
        QTest::newRow("a year of VAT days") << y16 << true << QDate(2016, 12, 28) << QDate(2016, 12, 28);
        QTest::newRow("a family of any day") << y17 << false << QDate(2017, 12, 28) << QDate(2017, 12, 28);
        // This year begins after the last VAT day, so there is no day to fall back to and today's
        // date is kept.
        QTest::newRow("a year of GST days") << y18 << true << QDate(2018, 12, 28) << QDate(2018, 12, 28);
    }
    void the_date_proposed()
    {
        QFETCH(QDate, year_from);
        QFETCH(bool, vat_days_only);
        QFETCH(QDate, today);
        QFETCH(QDate, proposed);
        Context ctx;
        ctx.year_from = year_from;
        // The year ends the day before its next start: 1 April 2017 gives 31 March 2018.
        ctx.year_to = year_from.addYears(1).addDays(-1);
        Family fam;
        fam.vat_days_only = vat_days_only;
        QCOMPARE(fam.proposed_date(ctx, today), proposed);
    }

    void kinds_and_recall()
    {
        // The spacing and the dashes differ from case to case, so these texts are compared letter
        // for letter.
        QCOMPARE(other_kinds_text({2, 7}), QString("This is - CST Bill - Cash Sales"));
        QCOMPARE(other_kinds_text({1}), QString("This is VAT Bill -"));
        QCOMPARE(other_kinds_text({11}), QString("This isError"));
        QCOMPARE(kind_info(8).caption, QString("Stock Transfer"));
        QCOMPARE(kind_info(10).caption, QString("Export Bill"));
        QCOMPARE(kind_info(10).preset_rate, QString("00.00"));
        // Kinds 7 and 8 have register tables of their own, while kind 11 shares its table with the
        // sale bills.
        QCOMPARE(kind_info(7).register_table, QString("buying_bill_no_master"));
        QCOMPARE(kind_info(8).register_table, QString("trf_bill_no_master"));
        QCOMPARE(kind_info(11).register_table, QString("sale_bill_no_master"));
        QCOMPARE(kind_info(2).tax_account, QString("C.S.T Account"));
        QVERIFY(kind_info(7).tax_list && kind_info(1).tax_list && !kind_info(2).tax_list);
        QVERIFY(!journal_tp(6));
        QCOMPARE(*journal_tp(9), 9);
        QCOMPARE(return_caption(3), QString("Sales Return CST"));
        QCOMPARE(return_register_type(3), QString("HSR"));
        QCOMPARE(return_tp(2), 12);

        const QDateTime saved(QDate(2017, 6, 1), QTime(10, 59));
        // From 10:59 to 10:00 two days later is 47 hours and a minute, yet it counts as 48: the
        // hours of the clock are counted, not the full hours elapsed. A time of 11:00 gives 49.
        QCOMPARE(clock_hours_between(saved, QDateTime(QDate(2017, 6, 3), QTime(10, 0))), qint64(48));
        QCOMPARE(clock_hours_between(saved, QDateTime(QDate(2017, 6, 3), QTime(11, 0))), qint64(49));
    }

    void print_choices()
    {
        const QDate d(2017, 6, 30);
        PrintChoice p = invoice_print({rs("1"), rs("1")}, 12, 3, 1, d);
        QCOMPARE(p.report, QString("invoice"));
        QCOMPARE(p.formula, QString("{invoice_Details_master.invoice_number}=12 and  {invoice_Details_master.fid}=3 and  "
                                    "{invoice_Details_master.tp}=1 and  {invoice_Details_master.tranct_date}=#30-06-2017#"));
        // Rates that differ, or a rate that is missing, choose the second report. An empty list
        // chooses none.
        QCOMPARE(invoice_print({rs("1"), rs("5")}, 12, 3, 1, d).report, QString("invoice_Multiple"));
        QCOMPARE(invoice_print({std::nullopt}, 12, 3, 1, d).report, QString("invoice_Multiple"));
        QVERIFY(invoice_print({}, 12, 3, 1, d).report.isEmpty());
        p = party_summary_print(40, 3);
        QCOMPARE(p.report, QString("inv_smry"));
        QCOMPARE(p.formula, QString("{invoice_details_master.hid}=40 and {invoice_details_master.fid}=3"));
        QVERIFY(p.landscape);
        QCOMPARE(cash_sale_invoice_print(9, 3).formula,
                 QString("{invoice_details_master.tp}=7 and {invoice_details_master.invoice_number}=9 and "
                         "{invoice_details_master.fid}=3"));
    }

    // Rows back into a bill: the header from the first row, a line per row.
    void bill_from_rows()
    {
        const Names names{[](qint64 id) { return id == 30 ? QString("Hamali Account") : QString(); },
                          [](qint64 id) { return std::make_pair(id == 1 ? QString("Chilli") : QString("Cumin"), QString("Kg")); }};
        // Money is stored as whole ten-thousandths: 5000000 is 500, 250000 is 25 and 20000000 is
        // 2000. The numbered columns count from 1, so hd2, prt2 and amt2 become charges[1]. Where
        // an account id is stored, its present name wins over the text in prt2.
        const db::Row first = row_of({{"tranct_date", QDate(2017, 6, 1)}, {"hid", 7}, {"too", "Hubli"}, {"vat", qint64(5000000)},
                                      {"lr_frt", QVariant()}, {"frt_les", 0}, {"tax_rt", QVariant()}, {"hd2", 30},
                                      {"prt2", "old name"}, {"amt2", qint64(250000)}, {"prt3", "Round Off Account"},
                                      {"amt3", qint64(6400)}, {"lor_no", QVariant()}, {"lorry_number", "KA25 1234"},
                                      {"it_id", 1}, {"no_of_bags", 10.0}, {"bodh", 0.0}, {"wt", 500.0},
                                      {"rate", qint64(20000000)}, {"des", "Bold"}});
        // This row has no header columns, because only the first row is read for the header.
        const db::Row second = row_of({{"it_id", 2}, {"no_of_bags", 4.0}, {"bodh", 12.5}, {"wt", 50.0},
                                       {"rate", qint64(10000000)}, {"tax_rt", qint64(50000)}, {"des", ""}});
        Bill b = bill_of_rows({first, second}, false, names);
        QCOMPARE(b.header.hid, qint64(7));
        QCOMPARE(b.header.to, QString("Hubli"));
        QCOMPARE(*b.header.kept_tax, rs("500"));
        QCOMPARE(b.header.mode, FreightMode::plus);   // the stored flag, whatever the freight
        QVERIFY(!b.header.bill_rate);                 // a NULL rate leaves the box empty
        QCOMPARE(b.header.charges[1].head, QString("Hamali Account"));
        QCOMPARE(b.header.charges[1].amount, rs("25"));
        QCOMPARE(b.header.charges[2].head, QString("Round Off Account"));
        QCOMPARE(b.header.lorry_no, QString("KA25 1234"));   // lor_no NULL: the panel's number
        QCOMPARE(int(b.lines.size()), 2);
        QCOMPARE(b.lines[0].item, QString("Chilli"));
        QVERIFY(!b.lines[0].own_rate);
        QCOMPARE(*b.lines[1].own_rate, rs("5"));
        QCOMPARE(b.lines[1].bodh, rs("12.5"));
        // A return keeps its charge lines by account only.
        b = bill_of_rows({first}, true, names);
        // The third charge has a text but no account id, so a return drops its head, while the
        // sale bill above kept it.
        QCOMPARE(b.header.charges[2].head, QString());
    }
};

// Runs without an application object, as these tests need neither an event loop nor a window.
QTEST_APPLESS_MAIN(TstVatBillMath)
#include "tst_vat_bill_math.moc"
