/*
 * Checks the arithmetic behind the debit note and the service invoice as plain calculation, with
 * no database in play. Each table-driven test is a pair: the slot ending in _data fills named
 * rows, and Qt Test runs the slot of the same name once for each row, fetching the columns by
 * name. The taxed() helper builds lines whose taxes are already worked out, and the two foot tests
 * hand them to bill_totals(). The expected results of a row are joined into one string, so they
 * are compared together, decimals included.
 */
#include "gst/debit_note/frm_gst_debit_note.h"
#include "gst/mdl_gst_bill.h"
#include "gst/service_bill/frm_gst_service_bill.h"
#include <QtTest>

using namespace gst_bill;

// Qt needs Line as a metatype before the std::vector<Line> columns below can be stored and
// fetched. The macro has to stand outside any namespace, ahead of that first use.
Q_DECLARE_METATYPE(gst_bill::Line)

namespace {
Money rs(const char* t) { return Money::from_text(t); }

Line taxed(const char* amount, const char* sgst, const char* cgst, const char* igst = nullptr)
{
    Line l;
    l.amt = rs(amount);
    Item it;
    if (sgst) it.sgst = rs(sgst);
    if (cgst) it.cgst = rs(cgst);
    if (igst) it.igst = rs(igst);
    l.tax = line_tax(igst ? Kind::interstate : Kind::local, false, it, l.amt);
    return l;
}
}

// The debit note's and the service invoice's own arithmetic: their line rules, the
// note's foot by the lines' taxes, the service foot, and the two print tables.
class TstGstNoteServiceMath : public QObject {
    Q_OBJECT
private slots:
    void line_rules_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<double>("bodh");
        QTest::addColumn<double>("bags");
        QTest::addColumn<double>("typed_weight");   // the weight when the rule gives none
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("uom");
        QTest::addColumn<QString>("expected");       // "weight amount"
        const int unit = int(LineRule::unit), service = int(LineRule::service);
        // The weight is 6.5 x 10 = 65 kg. A rate on a Kg item is per 100 kg, so the amount is 65 x
        // 420 / 100 = 273.00.
        QTest::newRow("note: 6.5 kg x 10 bags at 420") << unit << 6.5 << 10.0 << 0.0 << "420" << "Kg" << "65 273.00";
        QTest::newRow("note: 12 bags") << unit << 6.5 << 12.0 << 0.0 << "420" << "Kg" << "78 327.60";
        QTest::newRow("note: no weight a bag keeps the typed weight")
            << unit << 0.0 << 10.0 << 637.0 << "40" << "Kg" << "637 254.80";
        // For an item in No the rate is per piece and nothing is divided by 100: 65 x 4.20 =
        // 273.00.
        QTest::newRow("note: item in No, 65 at 4.20") << unit << 0.0 << 0.0 << 65.0 << "4.20" << "No" << "65 273.00";
        // In the service rule bodh is what came in and bags what went out. The weight is the
        // shortage, 100.5 - 98 = 2.5, but the charge is on the quantity out: 98 x 1.5 = 147.00.
        QTest::newRow("service: 100.5 in, 98 out at 1.5") << service << 100.5 << 98.0 << 0.0 << "1.5" << "Kg"
                                                           << "2.5 147.00";
        // With nothing in, the typed weight 7 stands, and it has no part in the amount: 1 x 0.125
        // goes to the even paisa, 0.12, while 0.375 in the next row goes to 0.38.
        QTest::newRow("service: half paisa to even") << service << 0.0 << 1.0 << 7.0 << "0.125" << "Kg" << "7 0.12";
        QTest::newRow("service: 0.375") << service << 0.0 << 1.0 << 7.0 << "0.375" << "Kg" << "7 0.38";
        QTest::newRow("service: unit does not count") << service << 60.0 << 50.0 << 0.0 << "12.5" << "No"
                                                      << "10 625.00";
        QTest::newRow("service: more out than in") << service << 98.0 << 100.5 << 0.0 << "1" << "Kg" << "-2.5 100.50";
    }
    // The weight must come first, because rule_amount() takes it as input. An empty result from
    // rule_weight() means the rule has no weight of its own, and only then does the typed one
    // count; a negative shortage is a result and is kept.
    void line_rules()
    {
        QFETCH(int, rule);
        QFETCH(double, bodh);
        QFETCH(double, bags);
        QFETCH(double, typed_weight);
        QFETCH(QString, rate);
        QFETCH(QString, uom);
        QFETCH(QString, expected);
        const double wt = rule_weight(LineRule(rule), bodh, bags).value_or(typed_weight);
        const Money amt = rule_amount(LineRule(rule), bags, wt, Money::from_text(rate), uom);
        QCOMPARE(QString::number(wt) + " " + amt.to_string(2), expected);
    }

    // The net-rate tool on a note: 105.70 with 5 % on 2 quintals is 100.00 a quintal, 1.40 lost.
    void net_rate_of_a_note()
    {
        // 105.70 / 1.05 is 100.66..., and the rate keeps only the whole rupees, 100.00. With 5 %
        // that comes back to 105.00, so 0.70 a quintal is lost, 1.40 on two. The last check uses
        // the rate on the same 2 quintals, given as 200 kg.
        const NetRate r = net_rate(rs("105.70"), 5, 2);
        QCOMPARE(r.rate.to_string(2), QString("100.00"));
        QCOMPARE(r.difference.round(2, Money::Rounding::HalfEven).to_string(2), QString("1.40"));
        QCOMPARE(line_amount(200, r.rate, "Kg").to_string(2), QString("200.00"));
    }

    void note_foot_data()
    {
        QTest::addColumn<std::vector<Line>>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("freight");       // the party's freight, or the own lorry's balance
        QTest::addColumn<QString>("charge1");
        // sub total, tax, taxable, grand, round-off
        QTest::addColumn<QString>("expected");
        // The grand total goes up to the next whole rupee, not to the nearest: 100.30 becomes
        // 101.00 with 0.70 as round-off, and a whole amount stays as it is.
        QTest::newRow("S 100.30") << std::vector<Line>{taxed("100.30", nullptr, nullptr)} << int(FreightMode::none)
                                  << "0" << "0" << "100.30 0.00 100.30 101.00 0.70";
        QTest::newRow("S 101.00") << std::vector<Line>{taxed("101.00", nullptr, nullptr)} << int(FreightMode::none)
                                  << "0" << "0" << "101.00 0.00 101.00 101.00 0.00";
        // Up means towards the larger number below zero too: 100.00 - 145.30 = -45.30 becomes
        // -45.00, so the round-off is still positive.
        QTest::newRow("S -45.30 by the own lorry")
            << std::vector<Line>{taxed("100.00", nullptr, nullptr)} << int(FreightMode::own) << "145.30" << "0"
            << "100.00 0.00 100.00 -45.00 0.30";
        // Each tax is rounded on its own line: 2.50, 5.01 (from 5.0125) and 0.01 (from 0.00625)
        // make 7.52 a side, 15.04 for both.
        QTest::newRow("three lines, taxes 15.04")
            << std::vector<Line>{taxed("100.00", "2.5", "2.5"), taxed("200.50", "2.5", "2.5"),
                                 taxed("0.25", "2.5", "2.5")}
            << int(FreightMode::none) << "0" << "0" << "315.79 15.04 300.75 316.00 0.21";
        // Freight and charges are added untaxed.
        QTest::newRow("freight and charge untaxed")
            << std::vector<Line>{taxed("1000.00", nullptr, nullptr, "5")} << int(FreightMode::party) << "100"
            << "50" << "1050.00 50.00 1000.00 1200.00 0.00";
    }
    // The one freight text goes into both the freight and the lorry balance; the mode decides
    // which of them bill_totals() uses. The sub total here holds the lines and their taxes, but
    // neither freight nor charges.
    void note_foot()
    {
        QFETCH(std::vector<Line>, lines);
        QFETCH(int, mode);
        QFETCH(QString, freight);
        QFETCH(QString, charge1);
        QFETCH(QString, expected);
        TotalsInput in;
        in.foot = FootRule::line_taxes;
        in.lines = lines;
        in.mode = FreightMode(mode);
        in.freight = Money::from_text(freight);
        in.lorry_balance = Money::from_text(freight);
        in.charges = {Money::from_text(charge1), Money(), Money()};
        const Totals t = bill_totals(in);
        QCOMPARE(QStringList({t.sub_total.to_string(2), t.tax.to_string(2), t.taxable.to_string(2),
                              t.grand.to_string(2), t.round_off().to_string(2)})
                     .join(' '),
                 expected);
        // The grand total is already rounded, so this sum can only hold if the round-off is among
        // the charges, in the fourth place after the three entered ones. In the first row that is
        // 100.30 + 0.70 = 101.00.
        QCOMPARE(t.grand, t.sub_total + t.freight + t.charges[0] + t.charges[1] + t.charges[2] + t.charges[3]);
    }

    // The service foot is the family's per-rate foot: 1000.00 at 9 + 9.
    void service_foot_data()
    {
        QTest::addColumn<std::vector<Line>>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("charge1");
        // freight, sub total, sgst, cgst, tax, grand, round-off
        QTest::addColumn<QString>("expected");
        const std::vector<Line> nine{taxed("1000.00", "9", "9")};
        // Freight and charge are taxed with the line here: 9 % of 1150.00 is 103.50 a side.
        QTest::newRow("party lorry 100, charge 50") << nine << int(FreightMode::party) << "100" << "50"
                                                    << "100.00 1150.00 103.50 103.50 207.00 1357.00 0.00";
        // With the own lorry the tax is on the line's 1000.00 alone, 90.00 a side. The charge is
        // in the sub total, and the balance comes off after tax: 1050.00 + 180.00 - 100.00 =
        // 1130.00.
        QTest::newRow("own lorry, balance 100") << nine << int(FreightMode::own) << "100" << "50"
                                                << "-100.00 1050.00 90.00 90.00 180.00 1130.00 0.00";
        QTest::newRow("1234.01") << std::vector<Line>{taxed("1234.01", nullptr, nullptr)} << int(FreightMode::none)
                                 << "0" << "0" << "0.00 1234.01 0.00 0.00 0.00 1235.00 0.99";
        // 12.5 % of 1.00 is 0.125, which goes to the even paisa, 0.12; 1.12 then goes up to 2.00.
        QTest::newRow("12.5 % of 1.00") << std::vector<Line>{taxed("1.00", nullptr, nullptr, "12.5")}
                                        << int(FreightMode::none) << "0" << "0" << "0.00 1.00 0.00 0.00 0.12 2.00 0.88";
    }
    // The foot rule is left at its default, unlike in note_foot(). The sub total is also a
    // different figure here: it is before tax and includes the charges and the party's freight.
    void service_foot()
    {
        QFETCH(std::vector<Line>, lines);
        QFETCH(int, mode);
        QFETCH(QString, freight);
        QFETCH(QString, charge1);
        QFETCH(QString, expected);
        TotalsInput in;
        in.lines = lines;
        in.mode = FreightMode(mode);
        in.freight = Money::from_text(freight);
        in.lorry_balance = Money::from_text(freight);
        in.charges = {Money::from_text(charge1), Money(), Money()};
        const Totals t = bill_totals(in);
        QCOMPARE(QStringList({t.freight.to_string(2), t.sub_total.to_string(2), t.sgst.to_string(2),
                              t.cgst.to_string(2), t.tax.to_string(2), t.grand.to_string(2),
                              t.round_off().to_string(2)})
                     .join(' '),
                 expected);
    }

    void print_tables_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("expected");    // "report|copies" or "|0" for nothing
        const int local = int(Kind::local), inter = int(Kind::interstate), bos = int(Kind::bill_of_supply),
                  exp = int(Kind::export_invoice);
        // The note's report depends on the kind alone. For local and interstate service bills the
        // sign of the freight picks it as well: below zero gives a "less" report, above zero on an
        // interstate bill the "plus" one.
        QTest::newRow("note local") << "note" << local << "0" << "GST_Invoice_Local|3";
        QTest::newRow("note local, own freight") << "note" << local << "-10" << "GST_Invoice_Local|3";
        QTest::newRow("note interstate") << "note" << inter << "-10" << "GST_Invoice_Interstate|3";
        QTest::newRow("note bill of supply") << "note" << bos << "0" << "GST_Invoice_exemt|3";
        QTest::newRow("note export prints nothing") << "note" << exp << "0" << "|0";
        QTest::newRow("service local") << "service" << local << "0" << "Ginning_Bill_Gst|3";
        QTest::newRow("service local, own freight") << "service" << local << "-50" << "GST_Invoice_Local_less|3";
        QTest::newRow("service interstate") << "service" << inter << "10" << "GST_Invoice_Interstate_plus|3";
        QTest::newRow("service interstate less") << "service" << inter << "-10" << "GST_Invoice_Interstate_less|3";
        QTest::newRow("service bill of supply") << "service" << bos << "-10" << "GST_Invoice_exemt|3";
        QTest::newRow("service export") << "service" << exp << "-10" << "GST_Invoice_export|3";
        QTest::newRow("service, no kind") << "service" << int(Kind::none) << "0" << "|0";
    }
    void print_tables()
    {
        QFETCH(QString, screen);
        QFETCH(int, kind);
        QFETCH(QString, freight);
        QFETCH(QString, expected);
        const Family f = screen == "note" ? gst_debit_note_family() : gst_service_bill_family();
        const PrintChoice p = print_choice(PrintButton::print, doc_of(f, false, false), false, Kind(kind),
                                           Money::from_text(freight), 12, 3, QDate(2017, 7, 10));
        QCOMPARE(p.report + "|" + QString::number(p.copies), expected);
        // With no report there is no selection to compare, so the formula is checked only for rows
        // that print.
        if (p.report.isEmpty()) return;
        const QString t = f.print.table;
        // The formula is compared character by character, double spaces included. The date is
        // written day first, and the isnull part lets rows without a screen's mark print as well.
        QCOMPARE(p.formula, "{" + t + ".invoice_number}=12 and  {" + t + ".fid}=3 and  {" + t +
                                ".tranct_date}=#10-07-2017# and  (isnull({" + t + ".bill_form}) or {" + t +
                                ".bill_form}='" + f.bill_form + "')");
    }
};

QTEST_MAIN(TstGstNoteServiceMath)
#include "tst_gst_note_service_math.moc"
