/*
 * Checks the arithmetic and the print decisions of GST bills by calling the engine's functions
 * directly, with no window opened. Most tests come in pairs: a slot ending in _data declares
 * columns and fills rows, and Qt Test runs its partner once for each row, where QFETCH has to name
 * the same columns with the same types. Many rows hold their inputs and one string of expected
 * figures in a fixed order; the partner joins the results in that order, so one comparison covers
 * the whole case. The helpers at the top make bill lines with their taxes already worked out,
 * which the totals tests feed in as input. The tests share no state, so each can run alone.
 */
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include <QTest>

using namespace gst_bill;

// The totals tests have columns of std::vector<Line>, which Qt Test keeps as metatypes. Once Line
// itself is declared, Qt handles the vector of it without a declaration of its own. The macro has
// to stand outside every namespace, hence the full name although gst_bill is already in use.
Q_DECLARE_METATYPE(gst_bill::Line)

namespace {
// Takes text, so that no double literal stands between the figure in a test and Money. It serves
// for rupees and percentages alike: rs("2.5") is as often a rate as an amount.
Money rs(const char* t) { return Money::from_text(t); }

// A line of an amount at its rates, with its own taxes.
Line line(const char* amount, const char* sgst, const char* cgst, const char* igst = nullptr)
{
    // A null rate leaves the optional rate unset, which is not the same as a rate of "0". The
    // inner assignment stores the rate and hands back the optional, which is read at once, so the
    // tax is worked out from the very rate the line keeps: line("400.00", "2.5", "2.5") carries
    // 10.00 SGST and 10.00 CGST and no IGST rate.
    Line l;
    l.amt = rs(amount);
    if (sgst) l.tax.sgst = tax_value(l.amt, *(l.tax.sgst_rate = rs(sgst)));
    if (cgst) l.tax.cgst = tax_value(l.amt, *(l.tax.cgst_rate = rs(cgst)));
    if (igst) l.tax.igst = tax_value(l.amt, *(l.tax.igst_rate = rs(igst)));
    return l;
}
// The same after a discount: the taxes on the net.
Line discounted(const char* gross, const char* discount, const char* sgst, const char* cgst)
{
    // The line's amount ends up as the net, with the discount kept beside it: 1000.00 less 50.00
    // gives an amount of 950.00 and taxes of 23.75 each at 2.5. The net goes through text because
    // line() takes text; the buffer of qPrintable lasts until that call has returned, which is
    // long enough as line() keeps no pointer.
    const Money net = rs(gross) - rs(discount);
    Line l = line(qPrintable(net.to_string(2)), sgst, cgst);
    l.disc_amt = rs(discount);
    return l;
}
}

// The arithmetic of the GST bill: line amounts and taxes, bill totals, round-off, the
// net rate, the kind a party gives, and the print texts; the debit note's and the service
// invoice's line rules, feet and print tables.
class TstGstBillMath : public QObject {
    Q_OBJECT
private slots:
    void line_amount_follows_the_unit_data()
    {
        // A rate is per 100 kg when the unit is Kg in either spelling or is empty, and per piece
        // when it is "No". So 1000 kg at 2500 is 1000 x 2500 / 100 = 25000.00, while 12 pieces at
        // 15 are 180.00. 147.7 has no exact binary form, yet 147.7 x 4550 / 100 has to come out as
        // 6720.35 to the paisa.
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("uom");
        QTest::addColumn<QString>("amount");
        QTest::newRow("kg: weight x rate / 100") << 1000.0 << "2500" << "Kg" << "25000.00";
        QTest::newRow("no unit is by weight") << 1000.0 << "2500" << "" << "25000.00";
        QTest::newRow("No: quantity x rate") << 12.0 << "15" << "No" << "180.00";
        QTest::newRow("half paisa to even") << 0.5 << "0.25" << "Kg" << "0.00";
        QTest::newRow("147.7 kg exactly") << 147.7 << "4550" << "Kg" << "6720.35";
        QTest::newRow("kg in small letters") << 50.5 << "100" << "kg" << "50.50";
    }
    void line_amount_follows_the_unit()
    {
        QFETCH(double, weight);
        QFETCH(QString, rate);
        QFETCH(QString, uom);
        QFETCH(QString, amount);
        QCOMPARE(line_amount(weight, Money::from_text(rate), uom).to_string(2), amount);
    }

    void line_tax_by_kind_data()
    {
        // The item in the partner slot has 2.5, 2.5 and 5, and the kind chooses which of them
        // apply. Interstate uses the 5: 2.50 x 5 % = 0.125, an exact half, which goes to the even
        // 0.12. Export has a rate of 0, whereas a bill of supply has no rate at all. The deemed
        // flag comes before the kind and replaces the item's rates with IGST at 0.1, on a local
        // bill too.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("deemed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");   // "s rate/value c rate/value i rate/value", "-" for NULL
        QTest::newRow("local") << int(Kind::local) << false << "200.00" << "2.5/5.00 2.5/5.00 -";
        QTest::newRow("interstate") << int(Kind::interstate) << false << "2.50" << "- - 5/0.12";
        QTest::newRow("export") << int(Kind::export_invoice) << false << "1000.00" << "- - 0/0.00";
        QTest::newRow("bill of supply") << int(Kind::bill_of_supply) << false << "1000.00" << "- - -";
        QTest::newRow("deemed on a local bill") << int(Kind::local) << true << "1000.00" << "- - 0.1/1.00";
        QTest::newRow("deemed half paisa to even") << int(Kind::interstate) << true << "134.95" << "- - 0.1/0.13";
    }
    void line_tax_by_kind()
    {
        QFETCH(int, kind);
        QFETCH(bool, deemed);
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        // All three rates are filled in every row, so a tax that should be absent can only be
        // absent because line_tax left it out, not because the item had nothing to offer.
        Item item;
        item.sgst = rs("2.5");
        item.cgst = rs("2.5");
        item.igst = rs("5");
        const LineTax t = line_tax(Kind(kind), deemed, item, Money::from_text(amount));
        // Tells an unset rate from a rate of zero, which a plain amount would not show: export
        // reads "0/0.00", bill of supply "-". For an unset rate the value beside it is not
        // compared.
        const auto part = [](const std::optional<Money>& rate, Money value) {
            return rate ? QString::number(rate->to_double()) + "/" + value.to_string(2) : QString("-");
        };
        QCOMPARE(part(t.sgst_rate, t.sgst) + " " + part(t.cgst_rate, t.cgst) + " " + part(t.igst_rate, t.igst),
                 expected);
    }

    void bill_totals_data()
    {
        // Grand totals in these rows go up to the next whole rupee, and the round-off is what was
        // added. First row: 400 + 40 freight + 10 charge = 450.00 taxable, 11.25 for each tax at
        // 2.5 %, 472.50 in sum, so 473.00 with a round-off of 0.50.
        QTest::addColumn<std::vector<Line>>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("charge1");
        // taxable sgst cgst igst tax grand round-off freight
        QTest::addColumn<QString>("expected");
        // The goods shared by the first three rows, so that only the freight mode and the figures
        // beside it change: 400.00 with 10.00 of each tax from the line itself.
        const std::vector<Line> one{line("400.00", "2.5", "2.5")};
        QTest::newRow("party freight taxed with the goods")
            << one << int(FreightMode::party) << "40" << "0" << "10" << "450.00 11.25 11.25 0.00 22.50 473.00 0.50 40.00";
        QTest::newRow("no mode chosen is the party's")
            << one << int(FreightMode::none) << "40" << "0" << "0" << "440.00 11.00 11.00 0.00 22.00 462.00 0.00 40.00";
        // With the own lorry the freight of 999 is ignored and the balance of 30 is taken off as a
        // negative freight. The charge of 10 counts in the taxable 410.00, but the taxes stay at
        // those of the goods, 400 x 2.5 % = 10.00 each. The total is 410 + 20 - 30 = 400.00,
        // already whole, so the round-off is 0.00.
        QTest::newRow("own lorry: balance deducted, untaxed")
            << one << int(FreightMode::own) << "999" << "30" << "10" << "410.00 10.00 10.00 0.00 20.00 400.00 0.00 -30.00";
        // A single missing paisa is enough to reach the next rupee, and the round-off is then
        // 0.01.
        QTest::newRow("99.99 becomes 100.00")
            << std::vector<Line>{line("99.99", nullptr, nullptr)} << int(FreightMode::none) << "0" << "0" << "0"
            << "99.99 0.00 0.00 0.00 0.00 100.00 0.01 0.00";
        // Going up means towards plus infinity, not away from zero: -472.50 becomes -472.00, and
        // the round-off stays positive at 0.50.
        QTest::newRow("a negative total moves up towards zero")
            << std::vector<Line>{line("-472.50", nullptr, nullptr)} << int(FreightMode::party) << "0" << "0" << "0"
            << "-472.50 0.00 0.00 0.00 0.00 -472.00 0.50 0.00";
        // Each rate taxes its own lines; freight and charge join the largest line's rate.
        QTest::newRow("mixed rates")
            << std::vector<Line>{line("500.00", "6", "6"), line("1000.00", "2.5", "2.5")} << int(FreightMode::party)
            << "100" << "0" << "50" << "1650.00 58.75 58.75 0.00 117.50 1768.00 0.50 100.00";
        // The 0.13 on the line is kept in the total: 134.95 + 0.13 = 135.08, which goes up to
        // 136.00 with a round-off of 0.92.
        QTest::newRow("deemed export")
            << std::vector<Line>{line("134.95", nullptr, nullptr, "0.1")} << int(FreightMode::none) << "0" << "0"
            << "0" << "134.95 0.00 0.00 0.13 0.13 136.00 0.92 0.00";
        QTest::newRow("interstate half paisa to even")
            << std::vector<Line>{line("2.50", nullptr, nullptr, "5")} << int(FreightMode::none) << "0" << "0" << "0"
            << "2.50 0.00 0.00 0.12 0.12 3.00 0.38 0.00";
    }
    void bill_totals()
    {
        QFETCH(std::vector<Line>, lines);
        QFETCH(int, mode);
        QFETCH(QString, freight);
        QFETCH(QString, balance);
        QFETCH(QString, charge1);
        QFETCH(QString, expected);
        // The foot rule is left at the default of TotalsInput here; feet() sets it for each row.
        // Freight and lorry balance are both filled in whatever the mode, so a row can show that
        // the figure the mode does not use has no effect.
        TotalsInput in;
        in.lines = lines;
        in.mode = FreightMode(mode);
        in.freight = Money::from_text(freight);
        in.lorry_balance = Money::from_text(balance);
        in.charges = {Money::from_text(charge1), Money(), Money()};
        // The namespace has to be written out: inside the class, the plain name bill_totals means
        // this test slot, which hides the function of the engine.
        const Totals t = gst_bill::bill_totals(in);
        const QStringList got{t.taxable.to_string(2), t.sgst.to_string(2), t.cgst.to_string(2), t.igst.to_string(2),
                              t.tax.to_string(2),     t.grand.to_string(2), t.round_off().to_string(2),
                              t.freight.to_string(2)};
        QCOMPARE(got.join(' '), expected);
        // The parts have to add up to the grand total to the paisa. The result has four charges
        // where the input has three, and the round-off has to be among them for the sum to hold:
        // in the first row 40 + 400 + 22.50 + 10 is 472.50, and the other charges must bring the
        // missing 0.50 to reach 473.00.
        QCOMPARE(t.grand, t.freight + t.goods + t.tax + t.charges[0] + t.charges[1] + t.charges[2] + t.charges[3]);
    }

    void net_rate_drops_the_paise_data()
    {
        // The net is a price per quintal with tax in it. The rate is net / (1 + tax / 100) with
        // the paise dropped, and the difference is what that loses over all the quintals. First
        // row: 100 / 1.05 = 95.238, so 95; 95 with 5 % is 99.75, and 0.25 is lost on 1 quintal.
        QTest::addColumn<QString>("net");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("quintals");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("difference");
        QTest::newRow("95.24 becomes 95") << "100" << 5.0 << 1.0 << "95.00" << "0.25";
        QTest::newRow("exact") << "210" << 5.0 << 2.0 << "200.00" << "0.00";
        QTest::newRow("18 percent") << "11800" << 18.0 << 0.5 << "10000.00" << "0.00";
        // 2.2911 x (1807497 - 102.5 x 17634) / 100 = 0.274932: one rounding gives 0.27; the
        // products taken to ten-thousandths first gave 0.28.
        QTest::newRow("rounded once") << "18074.97" << 2.5 << 2.2911 << "17634.00" << "0.27";
        // 10.65 x (1734050 - 102 x 17000) / 100 = 5.325: shown as written "0.00", an exact
        // half of a paisa goes away from zero.
        QTest::newRow("half a paisa") << "17340.50" << 2.0 << 10.65 << "17000.00" << "5.33";
    }
    void net_rate_drops_the_paise()
    {
        QFETCH(QString, net);
        QFETCH(double, tax);
        QFETCH(double, quintals);
        QFETCH(QString, rate);
        QFETCH(QString, difference);
        const NetRate r = gst_bill::net_rate(Money::from_text(net), tax, quintals);
        QCOMPARE(r.rate.to_string(2), rate);
        QCOMPARE(r.difference.to_string(2), difference);
    }

    void kind_by_state_country_and_item_data()
    {
        // State and country are compared without regard to case or outer blanks, and an empty
        // country counts as India. A country abroad wins over the home state, so Karnataka with
        // Nepal is an export. Without a state there is no kind, even with a country abroad. The
        // last column depends on the state alone: 1 for Karnataka, 6 for another state or an empty
        // one.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("caption");   // "" when the kind stays as it was
        QTest::addColumn<int>("bill_of_supply_tp");
        QTest::newRow("home state") << "Karnataka" << "India" << "Local Sale" << 1;
        QTest::newRow("home state, case and blanks") << " KARNATAKA " << "" << "Local Sale" << 1;
        QTest::newRow("another state") << "Goa" << "" << "Interstate Sale" << 6;
        QTest::newRow("abroad") << "Karnataka" << "Nepal" << "Export Invoice" << 1;
        QTest::newRow("india in small letters") << "Goa" << " india" << "Interstate Sale" << 6;
        QTest::newRow("no state") << "" << "Nepal" << "" << 6;
    }
    void kind_by_state_country_and_item()
    {
        QFETCH(QString, state);
        QFETCH(QString, country);
        QFETCH(QString, caption);
        QFETCH(int, bill_of_supply_tp);
        const auto k = kind_of_party(state, country);
        // An absent kind is compared as an empty caption, which is how the table writes "the kind
        // stays as it was".
        QCOMPARE(k ? caption_of(*k) : QString(), caption);
        QCOMPARE(tp_code(Kind::bill_of_supply, state).value(), bill_of_supply_tp);
        // Checks the way back from caption to kind. It is left out when there is no kind, as the
        // empty caption of such a row stands for none of them.
        if (k) QCOMPARE(kind_of_caption(caption), *k);
    }

    void codes_and_captions()
    {
        // The states are chosen against the kinds on purpose: local with Goa still gives 1 and
        // interstate with Karnataka still gives 6. The state decides the code only for a bill of
        // supply, as the table of the previous test shows.
        QCOMPARE(tp_code(Kind::local, "Goa").value(), 1);
        QCOMPARE(tp_code(Kind::interstate, "Karnataka").value(), 6);
        QCOMPARE(tp_code(Kind::export_invoice, "").value(), 10);
        QVERIFY(!tp_code(Kind::none, "").has_value());
        QCOMPARE(kind_of_caption("local sale"), Kind::none);  // captions compare exactly
        // A stored 10 needs its caption to be read as an export and gives no kind without it,
        // whereas a stored 6 is enough by itself for interstate.
        QCOMPARE(kind_of_stored(QVariant(10), "Export Invoice").value(), Kind::export_invoice);
        QCOMPARE(kind_of_stored(QVariant(6), "").value(), Kind::interstate);
        QVERIFY(!kind_of_stored(QVariant(10), "").has_value());
        // The two trade codes are independent optionals: 6 has both, 1 has no trantype, and 0 has
        // a trantype but no saletype. A caller has to test each one before reading it.
        QCOMPARE(trade_codes(6).trantype.value(), QString("WC"));
        QCOMPARE(trade_codes(6).saletype.value(), QString("Insterstate Sales Without C Form"));
        QVERIFY(!trade_codes(1).trantype.has_value());
        QCOMPARE(trade_codes(0).trantype.value(), QString("OT"));
        QVERIFY(!trade_codes(0).saletype.has_value());
    }

    // The report, selection formula and copies each document prints with, or the refusal.
    void print_choice_by_document_data()
    {
        // The four flags in each row stand in the order of these columns: quantity button,
        // proforma, debit note, deemed. Freight counts by its sign alone: zero and above takes the
        // "plus" layout, below zero the "less" one.
        QTest::addColumn<bool>("quantity_button");
        QTest::addColumn<bool>("proforma");
        QTest::addColumn<bool>("debit_note");
        QTest::addColumn<bool>("deemed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");   // "report|copies|formula" or "refusal"
        // Formulas are compared character by character, so the two blanks after "and" and the
        // mixed case of the table name are part of the expected text. The date has the day first:
        // #10-07-2017# is 10 July 2017.
        const QString inv = "{INVOICE_dETAILS_MASTER.invoice_number}=41 and  {INVOICE_dETAILS_MASTER.fid}=3 and  "
                            "{INVOICE_dETAILS_MASTER.tranct_date}=#10-07-2017#";
        // replace() changes the string it is called on, so it works on a copy and leaves inv as it
        // is. A debit note differs from an invoice only in the column its number is looked up in.
        const QString dn = QString(inv).replace("invoice_number", "debit_note_no");
        // A proforma is looked up in a table of its own, by number and fid without a date.
        const QString pro = "{Profarma_master.invoice_number}=41 and  {Profarma_master.fid}=3";
        // The quantity button takes a proforma through the invoice table, date included, so this
        // text is the same as inv and unlike pro.
        const QString qty_pro = "{INVOICE_dETAILS_MASTER.invoice_number}=41 and  {INVOICE_dETAILS_MASTER.fid}=3 and  "
                                "{INVOICE_dETAILS_MASTER.tranct_date}=#10-07-2017#";
        const int local = int(Kind::local), inter = int(Kind::interstate);
        QTest::newRow("local, party freight") << false << false << false << false << local << "40" << qint64(41)
                                              << "GST_Invoice_Local_plus|3|" + inv;
        QTest::newRow("local, no freight") << false << false << false << false << local << "0" << qint64(41)
                                           << "GST_Invoice_Local_plus|3|" + inv;
        QTest::newRow("local, own freight") << false << false << false << false << local << "-40" << qint64(41)
                                            << "GST_Invoice_Local_less|3|" + inv;
        QTest::newRow("local, quantity print") << true << false << false << false << local << "40" << qint64(41)
                                               << "GST_Invoice_Local_plus_qty|3|" + inv;
        QTest::newRow("interstate plus") << false << false << false << false << inter << "0" << qint64(41)
                                         << "GST_Invoice_Interstate_plus|3|" + inv;
        QTest::newRow("interstate less") << false << false << false << false << inter << "-1" << qint64(41)
                                         << "GST_Invoice_Interstate_less|3|" + inv;
        QTest::newRow("bill of supply") << false << false << false << false << int(Kind::bill_of_supply) << "0"
                                        << qint64(41) << "GST_Invoice_exemt|3|" + inv;
        QTest::newRow("export") << false << false << false << false << int(Kind::export_invoice) << "0" << qint64(41)
                                << "GST_Invoice_export|3|" + inv;
        QTest::newRow("deemed whatever the kind") << false << false << false << true << local << "-40" << qint64(41)
                                                  << "GST_deemed_export|3|" + inv;
        // Only the plain print button gives a deemed bill its own report. By the quantity button
        // the kind chooses again, and interstate with freight 0 gets the ordinary plus layout.
        QTest::newRow("deemed, quantity print by kind") << true << false << false << true << inter << "0"
                                                        << qint64(41) << "GST_Invoice_Interstate_plus|3|" + inv;
        QTest::newRow("proforma: one copy, no date") << false << true << false << false << local << "0" << qint64(41)
                                                     << "pro_invo|1|" + pro;
        QTest::newRow("proforma by the quantity print") << true << true << false << false << local << "0"
                                                        << qint64(41) << "GST_Invoice_Local_plus_qty|3|" + qty_pro;
        // A proforma in debit-note mode is refused with a message, which is another outcome than
        // printing nothing: the expected text is then the refusal itself.
        QTest::newRow("proforma in debit-note mode") << false << true << true << false << local << "0" << qint64(41)
                                                     << QString(kNoLayout);
        QTest::newRow("debit note interstate") << false << false << true << false << inter << "0" << qint64(41)
                                               << "GST_DN_Interstate_plus|3|" + dn;
        // The less layout of the invoice serves the debit note as well, but the formula still
        // looks for debit_note_no.
        QTest::newRow("debit note, own freight") << false << false << true << false << inter << "-5" << qint64(41)
                                                 << "GST_Invoice_Interstate_less|3|" + dn;
        QTest::newRow("debit note of another kind") << false << false << true << false << local << "0" << qint64(41)
                                                    << QString(kNoLayout);
        // A number of 0, like a missing kind, is no refusal: report, formula and refusal are all
        // empty and the copies are 0, which reads "|0|".
        QTest::newRow("number 0 prints nothing") << false << false << false << false << local << "0" << qint64(0)
                                                 << "|0|";
        QTest::newRow("no kind prints nothing") << false << false << false << false << int(Kind::none) << "0"
                                                << qint64(41) << "|0|";
    }
    void print_choice_by_document()
    {
        QFETCH(bool, quantity_button);
        QFETCH(bool, proforma);
        QFETCH(bool, debit_note);
        QFETCH(bool, deemed);
        QFETCH(int, kind);
        QFETCH(QString, freight);
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        // A default Family is used, and the expected formulas have no clause on bill_form. With
        // the family of a real screen the clause is added, as print_tables() checks.
        const PrintChoice p =
            print_choice(quantity_button ? PrintButton::quantity_print : PrintButton::print,
                         doc_of(Family(), proforma, debit_note), deemed, Kind(kind), Money::from_text(freight), number,
                         3, QDate(2017, 7, 10));
        // The refusal goes first: when there is one, it alone is compared and the report, copies
        // and formula are left out.
        const QString got = p.refusal.isEmpty() ? p.report + "|" + QString::number(p.copies) + "|" + p.formula
                                                : p.refusal;
        QCOMPARE(got, expected);
        QCOMPARE(copy_label(1) + copy_label(2) + copy_label(3), QString("OriginalDuplicateTriplicate"));
    }

    void print_texts_data()
    {
        // The functions run here, while the table is being filled, and the partner only compares
        // two strings. A breakpoint for a failing row therefore belongs in this slot or in the
        // function called.
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // Weights are printed as quintals, a hyphen and kilograms with two places: 1234.5 kg is 12
        // quintals and 34.50 kg.
        QTest::newRow("weight") << weight_print_text(1234.5) << "12-34.50";
        QTest::newRow("weight below a quintal") << weight_print_text(80) << "0-80.00";
        QTest::newRow("a quintal") << weight_print_text(100) << "1-00.00";
        QTest::newRow("99.99 kg") << weight_print_text(99.99) << "0-99.99";
        // Split after taking the weight to the two places shown: never "1-100.00".
        QTest::newRow("199.997 kg") << weight_print_text(199.997) << "2-00.00";
        // A sum of bag weights can end a hair below the whole figure. Rounded to two places first
        // it is 2700.00 and splits into 27 and 00.00; split first, it would leave 26 quintals and
        // nearly 100 kg.
        QTest::newRow("2700 kg from bag weights") << weight_print_text(2699.9999999999995) << "27-00.00";
        // The sign belongs to the whole weight and is printed once in front; the kilograms after
        // the hyphen carry none.
        QTest::newRow("a negative weight") << weight_print_text(-150.5) << "-1-50.50";
        // Digits are grouped the Indian way, three at the end and then by twos, hence 1,23,456.50.
        // A negative amount gets its minus between blanks, as the row for -30 shows.
        QTest::newRow("amount") << amount_print_text(rs("123456.5")) << "1,23,456.50";
        QTest::newRow("below a thousand") << amount_print_text(rs("999.5")) << "999.50";
        QTest::newRow("negative") << amount_print_text(rs("-30")) << " - 30.00";
        QTest::newRow("words") << words_print_text(rs("473")) << "Four Hundred Seventy Three Only";
        QTest::newRow("words, no tens") << words_print_text(rs("10500")) << "Ten Thousand Five Hundred Only";
        // Outer blanks are removed before the comparison, so " Phone " counts as an order by phone
        // and prints the same dashes as an empty number. A real number is printed trimmed.
        QTest::newRow("phone") << po_number(" Phone ") << "---";
        QTest::newRow("empty order") << po_number("") << "---";
        QTest::newRow("order number") << po_number(" PO-17 ") << "PO-17";
    }
    void print_texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void line_rules_data()
    {
        // The two rules read bodh and bags differently. The unit rule multiplies them for the
        // weight and prices that weight: 6.5 x 10 = 65 kg, at 420 per 100 kg 273.00. The service
        // rule subtracts for the weight, 100.5 - 98 = 2.5, and prices the bags alone, 98 x 1.5 =
        // 147.00.
        QTest::addColumn<int>("rule");
        QTest::addColumn<double>("bodh");
        QTest::addColumn<double>("bags");
        QTest::addColumn<double>("typed_weight");   // the weight when the rule gives none
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("uom");
        QTest::addColumn<QString>("expected");       // "weight amount"
        const int unit = int(LineRule::unit), service = int(LineRule::service);
        QTest::newRow("note: 6.5 kg x 10 bags at 420") << unit << 6.5 << 10.0 << 0.0 << "420" << "Kg" << "65 273.00";
        QTest::newRow("note: 12 bags") << unit << 6.5 << 12.0 << 0.0 << "420" << "Kg" << "78 327.60";
        // With a bodh of 0 the rule gives no weight and the typed 637 stands: 637 x 40 / 100 =
        // 254.80. The ten bags have no influence then.
        QTest::newRow("note: no weight a bag keeps the typed weight")
            << unit << 0.0 << 10.0 << 637.0 << "40" << "Kg" << "637 254.80";
        QTest::newRow("note: item in No, 65 at 4.20") << unit << 0.0 << 0.0 << 65.0 << "4.20" << "No" << "65 273.00";
        QTest::newRow("service: 100.5 in, 98 out at 1.5") << service << 100.5 << 98.0 << 0.0 << "1.5" << "Kg"
                                                           << "2.5 147.00";
        // Two exact halves show the rounding: 1 x 0.125 goes down to 0.12 and 1 x 0.375 goes up to
        // 0.38, in both cases to the even paisa.
        QTest::newRow("service: half paisa to even") << service << 0.0 << 1.0 << 7.0 << "0.125" << "Kg" << "7 0.12";
        QTest::newRow("service: 0.375") << service << 0.0 << 1.0 << 7.0 << "0.375" << "Kg" << "7 0.38";
        QTest::newRow("service: unit does not count") << service << 60.0 << 50.0 << 0.0 << "12.5" << "No"
                                                      << "10 625.00";
        // The weight may be negative when bags is larger than bodh, 98 - 100.5 = -2.5. The amount
        // is not affected, as it comes from the 100.5 alone.
        QTest::newRow("service: more out than in") << service << 98.0 << 100.5 << 0.0 << "1" << "Kg" << "-2.5 100.50";
    }
    void line_rules()
    {
        QFETCH(int, rule);
        QFETCH(double, bodh);
        QFETCH(double, bags);
        QFETCH(double, typed_weight);
        QFETCH(QString, rate);
        QFETCH(QString, uom);
        QFETCH(QString, expected);
        // rule_weight returns an empty optional when bodh is 0. The typed weight takes over only
        // then; a weight from the rule replaces whatever was typed.
        const double wt = rule_weight(LineRule(rule), bodh, bags).value_or(typed_weight);
        const Money amt = rule_amount(LineRule(rule), bags, wt, Money::from_text(rate), uom);
        QCOMPARE(QString::number(wt) + " " + amt.to_string(2), expected);
    }

    // The net-rate tool on a note: 105.70 with 5 % on 2 quintals is 100.00 a quintal, 1.40 lost.
    void net_rate_of_a_note()
    {
        // 105.70 / 1.05 is 100.67, so this case also shows that the paise are dropped and not
        // rounded to the nearest rupee, which would give 101. Each quintal then loses 105.70 -
        // 105.00 = 0.70.
        const NetRate r = net_rate(rs("105.70"), 5, 2);
        QCOMPARE(r.rate.to_string(2), QString("100.00"));
        QCOMPARE(r.difference.round(2, Money::Rounding::HalfEven).to_string(2), QString("1.40"));
        // Ties the two units together: net_rate counts in quintals and line_amount in kilograms,
        // so the 2 quintals above are 200 kg here, and 200 x 100 / 100 gives 200.00.
        QCOMPARE(line_amount(200, r.rate, "Kg").to_string(2), QString("200.00"));
    }

    // The note's foot by its lines' taxes (freight and charges untaxed, the sub total goods
    // and tax) and the service foot per rate.
    void feet_data()
    {
        QTest::addColumn<int>("foot");
        QTest::addColumn<std::vector<Line>>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("freight");       // the party's freight, or the own lorry's balance
        QTest::addColumn<QString>("charge1");
        // freight, sub total, sgst, cgst, tax, taxable, grand, round-off
        QTest::addColumn<QString>("expected");
        // The service bill and the cash bill share one foot rule; the two names only let each row
        // say which bill it speaks for. A change to per_rate therefore reaches both groups of
        // rows.
        const int note = int(FootRule::line_taxes), service = int(FootRule::per_rate),
                  qty = int(FootRule::charge_one), cash = int(FootRule::per_rate);
        QTest::newRow("note: S 100.30") << note << std::vector<Line>{line("100.30", nullptr, nullptr)}
                                        << int(FreightMode::none) << "0" << "0"
                                        << "0.00 100.30 0.00 0.00 0.00 100.30 101.00 0.70";
        // A total that is already whole stays where it is; going up to the next rupee does not add
        // one.
        QTest::newRow("note: S 101.00") << note << std::vector<Line>{line("101.00", nullptr, nullptr)}
                                        << int(FreightMode::none) << "0" << "0"
                                        << "0.00 101.00 0.00 0.00 0.00 101.00 101.00 0.00";
        // 100.00 less a lorry balance of 145.30 is -45.30, which goes up to -45.00 with a
        // round-off of +0.30. The sub total leaves the freight out and stays at 100.00.
        QTest::newRow("note: S -45.30 by the own lorry")
            << note << std::vector<Line>{line("100.00", nullptr, nullptr)} << int(FreightMode::own) << "145.30" << "0"
            << "-145.30 100.00 0.00 0.00 0.00 100.00 -45.00 0.30";
        // The note adds the taxes its lines already carry: 2.50, 5.01 and 0.01 make 7.52 each for
        // SGST and CGST. 300.75 + 15.04 = 315.79 goes up to 316.00.
        QTest::newRow("note: three lines, taxes 15.04")
            << note << std::vector<Line>{line("100.00", "2.5", "2.5"), line("200.50", "2.5", "2.5"),
                                         line("0.25", "2.5", "2.5")}
            << int(FreightMode::none) << "0" << "0" << "0.00 315.79 7.52 7.52 15.04 300.75 316.00 0.21";
        // Only the goods are taxable here: 1000 + 50 IGST is the sub total, and the freight of 100
        // and the charge of 50 are added after it without tax, for 1200.00.
        QTest::newRow("note: freight and charge untaxed")
            << note << std::vector<Line>{line("1000.00", nullptr, nullptr, "5")} << int(FreightMode::party) << "100"
            << "50" << "100.00 1050.00 0.00 0.00 50.00 1000.00 1200.00 0.00";
        const std::vector<Line> nine{line("1000.00", "9", "9")};
        // Unlike the note, the service foot taxes freight and charge with the goods: (1000 + 100 +
        // 50) x 9 % = 103.50 for each tax. Its sub total has no tax in it and equals the taxable
        // amount.
        QTest::newRow("service: party lorry 100, charge 50")
            << service << nine << int(FreightMode::party) << "100" << "50"
            << "100.00 1150.00 103.50 103.50 207.00 1150.00 1357.00 0.00";
        // By the own lorry the taxes are those of the goods, 1000 x 9 % = 90.00 each, while the
        // charge still counts in the taxable 1050.00. The total is 1050 + 180 - 100 = 1130.00.
        QTest::newRow("service: own lorry, balance 100")
            << service << nine << int(FreightMode::own) << "100" << "50"
            << "-100.00 1050.00 90.00 90.00 180.00 1050.00 1130.00 0.00";
        QTest::newRow("service: 1234.01") << service << std::vector<Line>{line("1234.01", nullptr, nullptr)}
                                          << int(FreightMode::none) << "0" << "0"
                                          << "0.00 1234.01 0.00 0.00 0.00 1234.01 1235.00 0.99";
        // The quantity bill: to the nearest rupee, half to even; charge 1 taxed at the
        // largest line's rates (IGST on an interstate bill), freight untaxed.
        const auto sum = [&](const char* amount) { return std::vector<Line>{line(amount, nullptr, nullptr)}; };
        QTest::newRow("qty: 1234.56") << qty << sum("1234.56") << int(FreightMode::none) << "0" << "0"
                                      << "0.00 1234.56 0.00 0.00 0.00 1234.56 1235.00 0.44";
        // Here the total may go down, so the round-off may be negative: 1234.44 becomes 1234.00
        // with -0.44. The two rows after it are exact halves and end on the even rupee, 1234.50 at
        // 1234 and 1235.50 at 1236.
        QTest::newRow("qty: 1234.44") << qty << sum("1234.44") << int(FreightMode::none) << "0" << "0"
                                      << "0.00 1234.44 0.00 0.00 0.00 1234.44 1234.00 -0.44";
        QTest::newRow("qty: 1234.50") << qty << sum("1234.50") << int(FreightMode::none) << "0" << "0"
                                      << "0.00 1234.50 0.00 0.00 0.00 1234.50 1234.00 -0.50";
        QTest::newRow("qty: 1235.50") << qty << sum("1235.50") << int(FreightMode::none) << "0" << "0"
                                      << "0.00 1235.50 0.00 0.00 0.00 1235.50 1236.00 0.50";
        QTest::newRow("qty: charge 1 of 100 at 2.5 + 2.5")
            << qty << std::vector<Line>{line("1000.00", "2.5", "2.5")} << int(FreightMode::none) << "0" << "100"
            << "0.00 1100.00 27.50 27.50 55.00 1100.00 1155.00 0.00";
        QTest::newRow("qty: interstate charge 1 at IGST 5")
            << qty << std::vector<Line>{line("1000.00", nullptr, nullptr, "5")} << int(FreightMode::none) << "0"
            << "100" << "0.00 1100.00 0.00 0.00 55.00 1100.00 1155.00 0.00";
        // The charge joins the larger line though it stands second: 100 x 9 % = 9.00 and (1000 +
        // 100) x 2.5 % = 27.50 make 36.50. The freight of 40 is in neither the sub total nor the
        // taxable amount and comes in at the end: 1200 + 73 + 40 = 1313.00.
        QTest::newRow("qty: charge 1 at the larger line's rates, freight untaxed")
            << qty << std::vector<Line>{line("100.00", "9", "9"), line("1000.00", "2.5", "2.5")}
            << int(FreightMode::party) << "40" << "100" << "40.00 1200.00 36.50 36.50 73.00 1200.00 1313.00 0.00";
        // The cash bill: taxed per rate on the nets, up to the next rupee.
        QTest::newRow("cash: 1000.00 less 50.00 at 2.5 + 2.5")
            << cash << std::vector<Line>{discounted("1000.00", "50.00", "2.5", "2.5")} << int(FreightMode::none) << "0"
            << "0" << "0.00 950.00 23.75 23.75 47.50 950.00 998.00 0.50";
        QTest::newRow("cash: 100.01") << cash << sum("100.01") << int(FreightMode::none) << "0" << "0"
                                      << "0.00 100.01 0.00 0.00 0.00 100.01 101.00 0.99";
        // Each line is taxed at its own rate, 100 x 2.5 % + 200 x 9 % = 2.50 + 18.00 = 20.50 for
        // each tax.
        QTest::newRow("cash: two rates")
            << cash << std::vector<Line>{line("100.00", "2.5", "2.5"), line("200.00", "9", "9")}
            << int(FreightMode::none) << "0" << "0" << "0.00 300.00 20.50 20.50 41.00 300.00 341.00 0.00";
    }
    void feet()
    {
        QFETCH(int, foot);
        QFETCH(std::vector<Line>, lines);
        QFETCH(int, mode);
        QFETCH(QString, freight);
        QFETCH(QString, charge1);
        QFETCH(QString, expected);
        TotalsInput in;
        in.foot = FootRule(foot);
        in.lines = lines;
        in.mode = FreightMode(mode);
        in.freight = Money::from_text(freight);
        // One column feeds both fields, and the mode decides which of them counts: as party
        // freight the figure is added, as the own lorry's balance it comes back negative.
        in.lorry_balance = Money::from_text(freight);
        in.charges = {Money::from_text(charge1), Money(), Money()};
        const Totals t = gst_bill::bill_totals(in);
        QCOMPARE(QStringList({t.freight.to_string(2), t.sub_total.to_string(2), t.sgst.to_string(2),
                              t.cgst.to_string(2), t.tax.to_string(2), t.taxable.to_string(2), t.grand.to_string(2),
                              t.round_off().to_string(2)})
                     .join(' '),
                 expected);
        // Holds under each foot rule, so a rounding downwards has to appear among the charges with
        // its minus sign: 1234.44 - 0.44 = 1234.00.
        QCOMPARE(t.grand, t.freight + t.goods + t.tax + t.charges[0] + t.charges[1] + t.charges[2] + t.charges[3]);
    }

    // A quantity line: the rate before tax from a rate with tax, rate × quantity whatever
    // the unit, the discount by percent, the taxes on the net. A cash line: the quantity a
    // box × boxes, the amount by the unit, the discount, the taxes on the net.
    void discounted_lines_data()
    {
        // The unit has no say under the quantity rule: 10 Kg at 100.00 are 1000.00, not 10.00. The
        // cash rows use the unit rule, where 100 kg at 2500 are 2500.00.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("uom");
        QTest::addColumn<double>("bodh");
        QTest::addColumn<double>("bags");
        QTest::addColumn<double>("qty");        // typed, when the boxes give none
        QTest::addColumn<QString>("rate");      // as typed
        QTest::addColumn<QString>("tax_incl");  // the item's full rate the typed rate includes; "" none
        QTest::addColumn<QString>("percent");
        // quantity, rate, amount, discount, net, SGST
        QTest::addColumn<QString>("expected");
        const int qty = int(LineRule::quantity), cash = int(LineRule::unit);
        // The tax is taken out of the rate first, 105 / 1.05 = 100.00. Then 10 x 100.00 = 1000.00,
        // 2 % off is 20.00, and the SGST is 2.5 % of the net 980.00, which is 24.50.
        QTest::newRow("qty: 10 at 105 with 5 %, 2 % off")
            << qty << "Kg" << 0.0 << 0.0 << 10.0 << "105" << "5" << "2" << "10 100.00 1000.00 20.00 980.00 24.50";
        QTest::newRow("qty: 110 with 12 %") << qty << "Kg" << 0.0 << 0.0 << 1.0 << "110" << "12" << "0"
                                            << "1 98.21 98.21 0.00 98.21 2.46";
        QTest::newRow("qty: by number too") << qty << "No" << 0.0 << 0.0 << 3.0 << "100" << "" << "0"
                                            << "3 100.00 300.00 0.00 300.00 7.50";
        // Each step is rounded to the paisa before the next: 12.5 % of 333.33 is 41.666, so 41.67;
        // the net is 291.66, and 2.5 % of it is 7.2915, so 7.29.
        QTest::newRow("qty: 12.5 % of 333.33") << qty << "No" << 0.0 << 0.0 << 1.0 << "333.33" << "" << "12.5"
                                               << "1 333.33 333.33 41.67 291.66 7.29";
        // The quantity comes from 2.5 x 4 = 10, and the unit "No" prices it per piece: 125.00,
        // less 10 % is 112.50.
        QTest::newRow("cash: No, 2.5 x 4 at 12.5, 10 % off")
            << cash << "No" << 2.5 << 4.0 << 0.0 << "12.5" << "" << "10" << "10 12.50 125.00 12.50 112.50 2.81";
        QTest::newRow("cash: Kg, 100 kg at 2500") << cash << "Kg" << 0.0 << 0.0 << 100.0 << "2500" << "" << "0"
                                                  << "100 2500.00 2500.00 0.00 2500.00 62.50";
        QTest::newRow("cash: KG is by weight") << cash << "KG" << 50.0 << 2.0 << 0.0 << "2500" << "" << "0"
                                               << "100 2500.00 2500.00 0.00 2500.00 62.50";
    }
    void discounted_lines()
    {
        QFETCH(int, rule);
        QFETCH(QString, uom);
        QFETCH(double, bodh);
        QFETCH(double, bags);
        QFETCH(double, qty);
        QFETCH(QString, rate);
        QFETCH(QString, tax_incl);
        QFETCH(QString, percent);
        QFETCH(QString, expected);
        // The item is taxed at 2.5 + 2.5 in every row. The column tax_incl only says what the
        // typed rate includes, so the row with 12 % still has an SGST of 2.5 % on 98.21, which is
        // 2.46.
        Item item;
        item.uom = uom;
        item.sgst = rs("2.5");
        item.cgst = rs("2.5");
        const double wt = rule_weight(LineRule(rule), bodh, bags).value_or(qty);
        Money r = Money::from_text(rate);
        // Has to come before the amount is worked out, as the discount and the taxes build on it.
        // An empty text means that the typed rate has no tax in it and is used as it stands.
        if (!tax_incl.isEmpty()) r = rate_before_tax(r, Money::from_text(tax_incl));
        const Money gross = rule_amount(LineRule(rule), bags, wt, r, uom);
        const Money discount = discount_of(gross, Money::from_text(percent));
        const LineTax t = line_tax(Kind::local, false, item, gross - discount);
        QCOMPARE(QStringList({QString::number(wt), r.to_string(2), gross.to_string(2), discount.to_string(2),
                              (gross - discount).to_string(2), t.sgst.to_string(2)})
                     .join(' '),
                 expected);
        // The full rate is the sum of the rates set on the line, 2.5 + 2.5. It is the kind of
        // figure rate_before_tax takes as its second argument.
        QCOMPARE(full_rate(t), rs("5"));
    }

    void print_tables_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("expected");    // "report|copies" or "|0" for nothing
        const int local = int(Kind::local), inter = int(Kind::interstate), bos = int(Kind::bill_of_supply),
                  exp = int(Kind::export_invoice);
        // The debit note chooses its report by kind alone, so the sign of the freight changes
        // nothing, and an export gives no report. The service bill looks at the sign for local and
        // interstate, but not for a bill of supply or an export.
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
        // Only the text "note" selects the debit note's family; another value, a misspelt one
        // included, would run the row against the service bill.
        const Family f = screen == "note" ? gst_debit_note_family() : gst_service_bill_family();
        const PrintChoice p = print_choice(PrintButton::print, doc_of(f, false, false), false, Kind(kind),
                                           Money::from_text(freight), 12, 3, QDate(2017, 7, 10));
        QCOMPARE(p.report + "|" + QString::number(p.copies), expected);
        // Rows that print nothing end here, as there is no report whose formula could be compared.
        if (p.report.isEmpty()) return;
        // The names in the expected formula come from the family itself, so this checks how the
        // clauses are put together and not the table name. The last clause lets in the rows of
        // this screen and also those whose bill_form is null.
        const QString t = f.print.table;
        QCOMPARE(p.formula, "{" + t + ".invoice_number}=12 and  {" + t + ".fid}=3 and  {" + t +
                                ".tranct_date}=#10-07-2017# and  (isnull({" + t + ".bill_form}) or {" + t +
                                ".bill_form}='" + f.bill_form + "')");
    }

    // The quantity bill prints its own voucher kind's rows by kind and freight; the cash
    // bill prints one copy; the purchase side's captions and the supplier number's value.
    void quantity_and_cash_prints_and_captions()
    {
        const Family qty = gst_quantity_bill_family();
        // The voucher kind given here becomes the vochtype clause of the formula below, which
        // keeps other vouchers in the same table out of the print.
        const Doc note = voucher_doc(qty, false, "Debit Note", false);
        const QDate day(2017, 7, 10);
        PrintChoice p = print_choice(PrintButton::print, note, false, Kind::interstate, rs("-5"), 4, 3, day);
        QCOMPARE(p.report + "|" + QString::number(p.copies), QString("GST_Invoice_Interstate_qty|3"));
        QCOMPARE(p.formula, QString("{INVOICE_dETAILS_MASTER.invoice_number}=4 and  {INVOICE_dETAILS_MASTER.fid}=3 and  "
                                    "{INVOICE_dETAILS_MASTER.tranct_date}=#10-07-2017# and  "
                                    "{INVOICE_dETAILS_MASTER.vochtype}='Debit Note' and  "
                                    "(isnull({INVOICE_dETAILS_MASTER.bill_form}) or "
                                    "{INVOICE_dETAILS_MASTER.bill_form}='frm_gst_sale_only_qty')"));
        // Freight matters only for the local kind here: -1 gives the less report and zero the
        // plus_qty one, while the interstate print above keeps its quantity report in spite of a
        // freight of -5.
        QCOMPARE(print_choice(PrintButton::print, note, false, Kind::local, rs("-1"), 4, 3, day).report,
                 QString("GST_Invoice_Local_less"));
        QCOMPARE(print_choice(PrintButton::print, note, false, Kind::local, Money(), 4, 3, day).report,
                 QString("GST_Invoice_Local_plus_qty"));
        const Family cash = gst_cash_bill_family();
        // A bill of supply is used to show that the cash family prints its own report for it,
        // where the other families take GST_Invoice_exemt.
        p = print_choice(PrintButton::print, doc_of(cash, false, false), false, Kind::bill_of_supply, Money(), 9, 3, day);
        QCOMPARE(p.report + "|" + QString::number(p.copies), QString("GST_Cash_sales|1"));
        // The list has no invoice number in its formula and so covers the whole day of fid 3. The
        // blank in front and the is_card clause at the end are part of the exact text.
        QCOMPARE(day_list_formula(cash, 3, day, false),
                 QString(" {INVOICE_dETAILS_MASTER.fid}=3 and  {INVOICE_dETAILS_MASTER.tranct_date}=#10-07-2017# and  "
                         "(isnull({INVOICE_dETAILS_MASTER.bill_form}) or "
                         "{INVOICE_dETAILS_MASTER.bill_form}='frm_gst_cash_sales') and "
                         "{INVOICE_dETAILS_MASTER.is_card}=false"));

        // With the flag set, the local and interstate captions change to purchase wording and the
        // export caption stays. kind_of_caption needs no flag and reads the purchase captions too,
        // so a caption shown on screen still leads to its code.
        QCOMPARE(caption_of(Kind::local, true), QString("Local Purchase"));
        QCOMPARE(caption_of(Kind::interstate, true), QString("Interstate Purchase"));
        QCOMPARE(caption_of(Kind::export_invoice, true), QString("Export Invoice"));
        QCOMPARE(kind_of_caption("Interstate Purchase"), Kind::interstate);
        QCOMPARE(tp_code(kind_of_caption("Interstate Purchase"), "Goa").value_or(0), 6);
        // Outer blanks are skipped and the digits read up to the first other character, so "
        // 102/17" is 102. A number that starts with a letter counts as 0.
        QCOMPARE(supplier_number_value(" 102/17"), qint64(102));
        QCOMPARE(supplier_number_value("A-102"), qint64(0));
        const Doc supplier = voucher_doc(qty, false, "Purchase", true);
        // The last argument moves the lookup to the supplier's own number. With the second
        // argument true as well, the check at the end shows that invoice_number is used again.
        QCOMPARE(supplier.number_column, QString("party_invoice_number"));
        QVERIFY(supplier.posted());
        QCOMPARE(voucher_doc(qty, true, "Purchase", true).number_column, QString("invoice_number"));
    }
};

// A core application without a GUI is enough, since no test creates a widget. The moc include has
// to follow the class, because a class with Q_OBJECT defined in a .cpp gets its meta-object code
// from there; without it the test would not link.
QTEST_GUILESS_MAIN(TstGstBillMath)
#include "tst_gst_bill_math.moc"
