/*
 * Checks the purchase arithmetic by comparing computed figures, joined into short strings, with
 * expected ones written out by hand. Qt Test pairs each "_data" slot with the test of the same
 * name and runs that test once per row, so a row's columns and the test's QFETCH names and types
 * must agree. Bill lines are written as compact specs that line_of parses; bill_foot then totals
 * them, and the voucher test passes that foot on to voucher_lines. The tests share the session's
 * GST start date, set once before them, which decides whether a bill's date falls under VAT or
 * GST.
 */
#include "engine/app/session.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include <QTest>

using namespace gst_purchase;

// The mode is a column of the foot and voucher tables, and addColumn and QFETCH carry values
// through Qt's meta-type system, so the enum is declared to it here. Kind and FootRule travel as
// int instead and are cast back in the tests.
Q_DECLARE_METATYPE(FreightMode)

// The purchase bill's arithmetic: its kinds, its foot (taxes per rate, charges, freight,
// round-off), the net rate and the voucher's rows, without a database.
class TstGstPurchaseMath : public QObject {
    Q_OBJECT

    // "amount@sgst/cgst/igst" ("-" for a rate the line does not carry).
    static Line line_of(const QString& spec)
    {
        // A spec without "@" still works: value(1) then gives an empty string and all three rates
        // stay unset.
        const QStringList parts = spec.split('@');
        Line l;
        l.amt = Money::from_text(parts[0]);
        // Each line gets the same weight, so in the two-rate rows weight cannot decide which line
        // is the largest; the amount differs.
        l.wt = 100;
        const QStringList r = parts.value(1).split('/');
        const auto rate = [&](int i) -> std::optional<Money> {
            // An absent rate is not a zero rate: "-" or a missing part gives nullopt, while "0"
            // gives a rate that is present and zero.
            if (r.value(i).isEmpty() || r.value(i) == "-") return std::nullopt;
            return Money::from_text(r.value(i));
        };
        l.tax.sgst_rate = rate(0);
        l.tax.cgst_rate = rate(1);
        l.tax.igst_rate = rate(2);
        return l;
    }
    static QString m(Money v) { return v.to_string(2); }

private slots:
    // The start date itself still counts as VAT: the VAT rows use 30 June 2017, and foot() tests
    // with "<=". Moving this date means moving the dates in those rows too.
    void initTestCase() { session().gst_start_date = QDate(2017, 6, 30); }

    void supplier_kinds_data()
    {
        QTest::addColumn<QVariant>("state");
        QTest::addColumn<QVariant>("dlr_type");
        QTest::addColumn<QVariant>("country");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QVariant>("tp");
        const QVariant null;
        QTest::newRow("home registered") << QVariant("Karnataka") << QVariant(0) << null << "Local Purchase" << QVariant(1);
        // For a home supplier the dealer type decides: 0 is local, 1 is unregistered and has no
        // code, and a missing type falls to interstate, as the next row shows.
        QTest::newRow("home unregistered") << QVariant("Karnataka") << QVariant(1) << QVariant("India") << "URD Purchase"
                                           << QVariant();
        QTest::newRow("home, no dealer type") << QVariant("Karnataka") << null << null << "Interstate Purchase"
                                              << QVariant(6);
        // Outside the home state the dealer type 1 no longer makes an unregistered purchase.
        QTest::newRow("other state unregistered") << QVariant("Goa") << QVariant(1) << null << "Interstate Purchase"
                                                  << QVariant(6);
        // A foreign country wins over the home state and a registered dealer type, which alone
        // would give a local purchase.
        QTest::newRow("abroad") << QVariant("Karnataka") << QVariant(0) << QVariant("Nepal") << "Export Invoice"
                                << QVariant(10);
        QTest::newRow("no state") << null << QVariant(0) << null << "-" << QVariant();
        // The leading space and small letters must not turn a home supplier into an interstate
        // one.
        QTest::newRow("home state as typed in the bill") << QVariant(" karnataka") << QVariant(0) << null
                                                         << "Local Purchase" << QVariant(1);
    }
    void supplier_kinds()
    {
        QFETCH(QVariant, state);
        QFETCH(QVariant, dlr_type);
        QFETCH(QVariant, country);
        QFETCH(QString, caption);
        QFETCH(QVariant, tp);
        // No kind and Kind::none are treated alike, so the "no state" row can expect the caption
        // "-" and still go back from caption to kind below.
        const Kind k = kind_of_supplier(state, dlr_type, country).value_or(Kind::none);
        QCOMPARE(caption_of(k), caption);
        QCOMPARE(kind_of_caption(caption), k);
        const auto code = tp_code(k, state.toString());
        // A missing code becomes an invalid QVariant, which keeps "no code" apart from a code of
        // 0.
        QCOMPARE(code ? QVariant(*code) : QVariant(), tp);
        // A bill of supply is not among the rows' kinds, so it is checked directly. Its code
        // depends on the state, 1 at home and 6 elsewhere, with outer spaces and letter case
        // ignored.
        QCOMPARE(tp_code(Kind::bill_of_supply, " Karnataka "), std::optional<int>(1));
        QCOMPARE(tp_code(Kind::bill_of_supply, "Goa"), std::optional<int>(6));
        QCOMPARE(tp_code(Kind::bill_of_supply, "KARNATAKA"), std::optional<int>(1));
    }

    // A line takes its own item's rates by the supplier's kind, whatever the caption.
    void line_taxes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("taxes");
        // 2.5% of 105.00 is 2.625, exactly half a paisa; rounding to even gives 2.62, where
        // rounding half up would give 2.63.
        QTest::newRow("local, half to even") << int(Kind::local) << "105.00" << "2.62 2.62 0.00 s c -";
        QTest::newRow("interstate") << int(Kind::interstate) << "2000.00" << "0.00 0.00 100.00 - - i";
        // Unregistered and export lines carry no rates at all, not merely zero tax, hence the
        // dashes.
        QTest::newRow("unregistered") << int(Kind::urd) << "2000.00" << "0.00 0.00 0.00 - - -";
        QTest::newRow("export") << int(Kind::export_invoice) << "2000.00" << "0.00 0.00 0.00 - - -";
    }
    void line_taxes()
    {
        QFETCH(int, kind);
        QFETCH(QString, amount);
        QFETCH(QString, taxes);
        // The item has all three rates, so only the kind can decide which of them reach the line.
        Item it;
        it.sgst = Money::from_text("2.5");
        it.cgst = Money::from_text("2.5");
        it.igst = Money(5);
        const LineTax t = line_tax(Kind(kind), it, Money::from_text(amount));
        const QString got = QStringList{m(t.sgst), m(t.cgst), m(t.igst), t.sgst_rate ? "s" : "-",
                                        t.cgst_rate ? "c" : "-", t.igst_rate ? "i" : "-"}
                                .join(' ');
        QCOMPARE(got, taxes);
    }

    // A line's amount follows the item's unit; an exempt item makes a bill of supply.
    void lines_data()
    {
        QTest::addColumn<QString>("uom");
        QTest::addColumn<double>("wt");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("sgst");
        QTest::addColumn<QString>("line");   // amount, SGST, bill of supply
        // The rate is per 100 kg: 147.7 / 100 x 8123.45 = 11998.33565, kept as 11998.34, and 2.5%
        // of that is 299.96.
        QTest::newRow("by weight, per quintal") << "Kg" << 147.7 << "8123.45" << "2.5" << "11998.34 299.96 no";
        QTest::newRow("no unit is by weight") << "" << 62.5 << "8000" << "2.5" << "5000.00 125.00 no";
        // By number the quantity multiplies the rate without the division by 100: 12 x 10.125 =
        // 121.50. The rate must keep its third decimal, as 10.12 would give 121.44.
        QTest::newRow("by number") << "Nos" << 12.0 << "10.125" << "6" << "121.50 7.29 no";
        QTest::newRow("exempt item") << "Kg" << 100.0 << "5000" << "0" << "5000.00 0.00 yes";
    }
    void lines()
    {
        QFETCH(QString, uom);
        QFETCH(double, wt);
        QFETCH(QString, rate);
        QFETCH(QString, sgst);
        QFETCH(QString, line);
        Item it;
        it.it_id = 7;
        it.uom = uom;
        it.sgst = Money::from_text(sgst);
        it.cgst = it.sgst;
        // The two arguments before wt multiply back to it, so the quantities agree with each
        // other. For "Nos" the wt argument holds the count.
        const Line l = make_line(it, Kind::local, 62.5, wt / 62.5, wt, Money::from_text(rate), "d");
        QCOMPARE(QStringList({m(l.amt), m(l.tax.sgst), makes_bill_of_supply(it) ? "yes" : "no"}).join(' '), line);
        QCOMPARE(l.tax.cgst, l.tax.sgst);
    }

    void foot_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<FreightMode>("mode");
        QTest::addColumn<QString>("freight");     // the box, or the own lorry's balance
        QTest::addColumn<QStringList>("charges");
        QTest::addColumn<bool>("apply_gst");
        // taxable sgst cgst igst tax grand round-off freight
        QTest::addColumn<QString>("foot");
        QTest::addColumn<int>("rule");
        const QDate gst(2017, 7, 15);
        const QStringList none{"0", "0", "0"};
        const int pr = int(FootRule::per_rate), other = int(FootRule::line_taxes), qty = int(FootRule::quantity);
        QTest::newRow("whole rupees") << QStringList{"10000.00@2.5/2.5/-"} << gst << FreightMode::party << "0" << none
                                      << true << "10000.00 250.00 250.00 0.00 500.00 10500.00 0.00 0.00" << pr;
        // The tax is 25.00 twice, making 1050.10; the total goes up to the next whole rupee,
        // 1051.00, not to the nearest, and the round-off is the 0.90 added.
        QTest::newRow("paise rounded up") << QStringList{"1000.10@2.5/2.5/-"} << gst << FreightMode::none << "0" << none
                                          << true << "1000.10 25.00 25.00 0.00 50.00 1051.00 0.90 0.00" << pr;
        QTest::newRow("a half paisa to even") << QStringList{"105.00@2.5/2.5/-"} << gst << FreightMode::none << "0"
                                              << none << true << "105.00 2.62 2.62 0.00 5.24 111.00 0.76 0.00" << pr;
        QTest::newRow("one paisa short") << QStringList{"12345.99@-/-/-"} << gst << FreightMode::none << "0" << none
                                         << true << "12345.99 0.00 0.00 0.00 0.00 12346.00 0.01 0.00" << pr;
        // Rounding up means towards zero below it: -10.40 becomes -10.00, so the round-off stays
        // positive. With no lines there is no rate for the charge to take, and it bears no tax.
        QTest::newRow("negative towards zero") << QStringList{} << gst << FreightMode::none << "0"
                                               << QStringList{"-10.40", "0", "0"} << true
                                               << "-10.40 0.00 0.00 0.00 0.00 -10.00 0.40 0.00" << pr;
        // The lorry's balance is deducted and the charge stays out of the taxable amount: 10000 +
        // 500 + 200 - 1500 = 9200.
        QTest::newRow("own lorry: charges untaxed")
            << QStringList{"10000.00@2.5/2.5/-"} << gst << FreightMode::own << "1500" << QStringList{"200", "0", "0"}
            << true << "10000.00 250.00 250.00 0.00 500.00 9200.00 0.00 -1500.00" << pr;
        // The charge joins the taxable amount, 10200 at 2.5% giving 255.00 each, but the party's
        // freight is added untaxed: 10200 + 510 + 300 = 11010.
        QTest::newRow("party lorry: charge taxed")
            << QStringList{"10000.00@2.5/2.5/-"} << gst << FreightMode::party << "300" << QStringList{"200", "0", "0"}
            << true << "10200.00 255.00 255.00 0.00 510.00 11010.00 0.00 300.00" << pr;
        // The switch takes the tax off the charge only; the goods keep their 500.00, and the total
        // is 10000 + 500 + 200 + 300 = 11000.
        QTest::newRow("Apply GST off") << QStringList{"10000.00@2.5/2.5/-"} << gst << FreightMode::party << "300"
                                       << QStringList{"200", "0", "0"} << false
                                       << "10000.00 250.00 250.00 0.00 500.00 11000.00 0.00 300.00" << pr;
        // The charge of 100 takes the 6% of the 3000 line: 1000 x 2.5% + 3100 x 6% = 25 + 186 =
        // 211 for each tax.
        QTest::newRow("two rates, charge with the largest line")
            << QStringList{"1000.00@2.5/2.5/-", "3000.00@6/6/-"} << gst << FreightMode::none << "0"
            << QStringList{"0", "100", "0"} << true << "4100.00 211.00 211.00 0.00 422.00 4522.00 0.00 0.00" << pr;
        QTest::newRow("interstate") << QStringList{"2000.00@-/-/5"} << gst << FreightMode::none << "0" << none << true
                                    << "2000.00 0.00 0.00 100.00 100.00 2100.00 0.00 0.00" << pr;
        // The line's 5% rate is not used here. The 50.00 is the bill's VAT total, which foot()
        // sets for dates up to the start date, and it shows under the tax total alone.
        QTest::newRow("VAT era keeps the lines' tax")
            << QStringList{"1000.00@5/-/-"} << QDate(2017, 6, 30) << FreightMode::party << "20"
            << QStringList{"0", "0", "0"} << true << "1000.00 0.00 0.00 0.00 50.00 1070.00 0.00 20.00" << pr;
        // Other GST bills: the lines' own taxes ("amount@rates:tax"), charges shown in the
        // taxable amount untaxed, up to the next rupee; a typed fourth charge does not count.
        const QStringList typed{"1000.00@2.5/2.5/-:25.00"};
        QTest::newRow("other: the lines' taxes") << typed << gst << FreightMode::none << "0" << none << true
                                                << "1000.00 25.00 25.00 0.00 50.00 1050.00 0.00 0.00" << other;
        QTest::newRow("other: charge 1 shown taxable, untaxed")
            << typed << gst << FreightMode::none << "0" << QStringList{"10.25", "0", "0"} << true
            << "1010.25 25.00 25.00 0.00 50.00 1061.00 0.75 0.00" << other;
        // The flag changes only the taxable amount shown; the total is still 1000 + 50 + 10.25,
        // taken up to 1061.
        QTest::newRow("other: Apply GST off keeps the total")
            << typed << gst << FreightMode::none << "0" << QStringList{"10.25", "0", "0"} << false
            << "1000.00 25.00 25.00 0.00 50.00 1061.00 0.75 0.00" << other;
        // Under this rule the fourth charge slot of the result holds the round-off, so the typed
        // 99 must not reach the total.
        QTest::newRow("other: a typed charge 4 is not counted")
            << typed << gst << FreightMode::none << "0" << QStringList{"0", "0", "0", "99"} << true
            << "1000.00 25.00 25.00 0.00 50.00 1050.00 0.00 0.00" << other;
        QTest::newRow("other: negative towards zero") << QStringList{} << gst << FreightMode::none << "0"
                                                     << QStringList{"-10.40", "0", "0"} << true
                                                     << "-10.40 0.00 0.00 0.00 0.00 -10.00 0.40 0.00" << other;
        // The quantity purchase: the party's freight with the lines, four ordinary charges,
        // to the paisa.
        QTest::newRow("qty: freight with the lines")
            << QStringList{"10000.00@2.5/2.5/-"} << gst << FreightMode::party << "500"
            << QStringList{"100", "-50", "0"} << true << "10500.00 262.50 262.50 0.00 525.00 11075.00 0.00 500.00"
            << qty;
        // The total is left at 11085.37, with no rounding to a rupee. The typed fourth charge
        // appears where the other rules show their round-off.
        QTest::newRow("qty: charge 4 an ordinary charge")
            << QStringList{"10000.00@2.5/2.5/-"} << gst << FreightMode::party << "500"
            << QStringList{"100", "-50", "0", "10.37"} << true
            << "10500.00 262.50 262.50 0.00 525.00 11085.37 10.37 500.00" << qty;
        // Unlike the party's freight, the lorry's balance stays out of the taxable amount: 10000 +
        // 500 + 100 - 50 - 1500 = 9050.
        QTest::newRow("qty: own lorry's balance deducted")
            << QStringList{"10000.00@2.5/2.5/-"} << gst << FreightMode::own << "1500"
            << QStringList{"100", "-50", "0"} << true << "10000.00 250.00 250.00 0.00 500.00 9050.00 0.00 -1500.00"
            << qty;
        // Freight counts here even with mode none, and it is taxed at 6% along with the 3000 line.
        QTest::newRow("qty: freight with the largest line's rate")
            << QStringList{"1000.00@2.5/2.5/-", "3000.00@6/6/-"} << gst << FreightMode::none << "100" << none << true
            << "4100.00 211.00 211.00 0.00 422.00 4522.00 0.00 100.00" << qty;
    }
    void foot()
    {
        QFETCH(QStringList, lines);
        QFETCH(QDate, date);
        QFETCH(FreightMode, mode);
        QFETCH(QString, freight);
        QFETCH(QStringList, charges);
        QFETCH(bool, apply_gst);
        QFETCH(QString, foot);
        QFETCH(int, rule);
        FootInput in;
        in.foot = FootRule(rule);
        for (const QString& spec : lines) {
            const QStringList parts = spec.split(':');
            Line l = line_of(parts[0]);
            // Only specs with ":" set the line's own tax amounts. The per-rate rows leave them
            // unset, so their expected taxes have to come from the rates.
            if (parts.size() > 1) l.tax.sgst = l.tax.cgst = Money::from_text(parts[1]);
            in.lines.push_back(l);
        }
        in.date = date;
        in.mode = mode;
        (mode == FreightMode::own ? in.lorry_balance : in.freight) = Money::from_text(freight);
        for (int k = 0; k < charges.size(); ++k) in.charges[size_t(k)] = Money::from_text(charges[k]);
        in.apply_gst = apply_gst;
        if (date <= session().gst_start_date) in.vat_total = Money(50);
        const Foot f = bill_foot(in);
        const QString got = QStringList{m(f.taxable), m(f.sgst), m(f.cgst), m(f.igst), m(f.tax), m(f.grand),
                                        m(f.round_off()), m(f.freight)}
                                .join(' ');
        QCOMPARE(got, foot);
        // A rupee total is whole, its round-off making it up exactly; every charge counts.
        if (FootRule(rule) != FootRule::quantity) QCOMPARE(f.grand.units() % Money::kScale, qint64(0));
        // Uses goods, not taxable, because taxable may already contain charges or freight and
        // would count them twice. An own lorry's freight is negative here, so it is deducted by
        // the same sum.
        QCOMPARE(f.goods + f.freight + f.tax + f.charges[0] + f.charges[1] + f.charges[2] + f.charges[3], f.grand);
    }

    void net_rate_cuts_the_paise()
    {
        // 10550 less 5% tax is 10550 / 1.05 = 10047.619, cut to 10047. Adding 5% back gives
        // 10549.35, which is 0.65 short, and for a quantity of 2 the difference is 1.30.
        const gst_bill::NetRate r = gst_bill::net_rate(Money(10550), 5, 2);
        QCOMPARE(m(r.rate), QString("10047.00"));
        QCOMPARE(m(r.difference), QString("1.30"));
    }

    // The voucher's rows in order; every one balances.
    void voucher_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("gst_era");
        QTest::addColumn<FreightMode>("mode");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QStringList>("charges");
        QTest::addColumn<QStringList>("rows");
        const QDate gst(2017, 7, 15);
        // The discount lowers the taxed amount: 3974.70 x 2.5% = 99.37 twice, making 4173.44,
        // rounded up by 0.56. Being negative, the discount is credited, and both sides come to
        // 4199.30.
        QTest::newRow("two items, discount, round-off")
            << QStringList{"1000.00@2.5/2.5/-", "3000.00@2.5/2.5/-"} << true << FreightMode::none << "0"
            << QStringList{"0", "-25.30", "0"}
            << QStringList{"item1 Dr 1000.00", "item2 Dr 3000.00", "sgst Dr 99.37", "cgst Dr 99.37",
                           "charge2 Cr 25.30", "roundoff Dr 0.56", "supplier Cr 4174.00"};
        // The taxes come in the order SGST, IGST, CGST. Charges and a round-off of zero leave no
        // row.
        QTest::newRow("party freight, all three taxes")
            << QStringList{"1000.00@2.5/2.5/5"} << true << FreightMode::party << "250" << QStringList{"0", "0", "0"}
            << QStringList{"item1 Dr 1000.00", "sgst Dr 25.00", "igst Dr 50.00", "cgst Dr 25.00", "freight Dr 250.00",
                           "supplier Cr 1350.00"};
        // The full freight is credited and the advance debited, so the supplier gets 2000 - 1000 +
        // 400 = 1400. The row's balance of 600 must equal lorry_freight less lorry_advance, set in
        // voucher(), or the voucher would not balance.
        QTest::newRow("own lorry") << QStringList{"2000.00@-/-/-"} << true << FreightMode::own << "600"
                                   << QStringList{"0", "0", "0"}
                                   << QStringList{"item1 Dr 2000.00", "freight Cr 1000.00", "advance Dr 400.00",
                                                  "supplier Cr 1400.00"};
        QTest::newRow("VAT era") << QStringList{"1000.00@-/-/-"} << false << FreightMode::none << "0"
                                 << QStringList{"10", "0", "0"}
                                 << QStringList{"item1 Dr 1000.00", "charge1 Dr 10.00", "vat Dr 50.00",
                                                "supplier Cr 1060.00"};
    }
    void voucher()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, gst_era);
        QFETCH(FreightMode, mode);
        QFETCH(QString, freight);
        QFETCH(QStringList, charges);
        QFETCH(QStringList, rows);
        FootInput in;
        // The date tells bill_foot the era and v.gst_era tells voucher_lines, so both must come
        // from the same flag.
        in.date = gst_era ? QDate(2017, 7, 15) : QDate(2017, 6, 30);
        in.mode = mode;
        (mode == FreightMode::own ? in.lorry_balance : in.freight) = Money::from_text(freight);
        // Reads exactly three charges, so a row must list at least three; the fourth slot is left
        // to the round-off.
        for (int k = 0; k < 3; ++k) in.charges[size_t(k)] = Money::from_text(charges[k]);
        // Set for GST rows too, where it must have no effect: none of them expects a "vat" row.
        in.vat_total = Money(50);
        VoucherInput v;
        int n = 0;
        for (const QString& s : lines) {
            in.lines.push_back(line_of(s));
            ++n;
            // The second value is the item's account, 101 for the first and 102 for the second. A
            // row with a third item would need its own entry in names.
            v.items.push_back({n, 100 + n, in.lines.back().amt, Weight::kg(100)});
        }
        v.foot = bill_foot(in);
        v.gst_era = gst_era;
        // Given for each row, though only the own-lorry row may show them; the party row's freight
        // stays at its own 250.00.
        v.lorry_freight = Money(1000);
        v.lorry_advance = Money(400);
        // Each account has a different id, so a posting to the wrong head shows up as a wrong
        // name. The order here must match the ids in names: 3 is IGST and 4 is CGST.
        v.acc = {1, 2, 3, 4, 5, 6, 7, {11, 12, 13, 14}};
        const std::map<qint64, QString> names{{1, "supplier"}, {2, "sgst"},    {3, "igst"},    {4, "cgst"},
                                              {5, "freight"},  {6, "advance"}, {7, "vat"},     {11, "charge1"},
                                              {12, "charge2"}, {13, "charge3"}, {14, "roundoff"}, {101, "item1"},
                                              {102, "item2"}};
        QStringList got;
        Money debits, credits;
        // at() throws for an account not in names, so an unexpected posting cannot pass silently.
        for (const posting::Line& l : voucher_lines(v)) {
            const bool dr = l.side == posting::Side::debit;
            got << names.at(l.hd_id) + (dr ? " Dr " : " Cr ") + m(l.amount);
            (dr ? debits : credits) += l.amount;
        }
        QCOMPARE(got, rows);
        // Compares the exact sums, whereas the rows above are compared as text with two decimals.
        QCOMPARE(debits, credits);
    }
};

// Makes a main without a GUI application, so the tests run without a display. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstGstPurchaseMath)
#include "tst_gst_purchase_math.moc"
