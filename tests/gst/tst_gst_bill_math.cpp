#include "gst/mdl_gst_bill.h"
#include <QtTest>

using namespace gst_bill;

Q_DECLARE_METATYPE(gst_bill::Line)

namespace {
Money rs(const char* t) { return Money::from_text(t); }

Line line(const char* amount, const char* sgst, const char* cgst, const char* igst = nullptr)
{
    Line l;
    l.amt = rs(amount);
    if (sgst) l.tax.sgst_rate = rs(sgst);
    if (cgst) l.tax.cgst_rate = rs(cgst);
    if (igst) l.tax.igst_rate = rs(igst);
    return l;
}
}

// The arithmetic of the GST bill: line amounts and taxes, bill totals, round-off, the
// net rate, the kind a party gives, and the print texts.
class TstGstBillMath : public QObject {
    Q_OBJECT
private slots:
    void line_amount_follows_the_unit_data()
    {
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
        Item item;
        item.sgst = rs("2.5");
        item.cgst = rs("2.5");
        item.igst = rs("5");
        const LineTax t = line_tax(Kind(kind), deemed, item, Money::from_text(amount));
        const auto part = [](const std::optional<Money>& rate, Money value) {
            return rate ? QString::number(rate->to_double()) + "/" + value.to_string(2) : QString("-");
        };
        QCOMPARE(part(t.sgst_rate, t.sgst) + " " + part(t.cgst_rate, t.cgst) + " " + part(t.igst_rate, t.igst),
                 expected);
    }

    void bill_totals_data()
    {
        QTest::addColumn<std::vector<Line>>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("charge1");
        // taxable sgst cgst igst tax grand round-off freight
        QTest::addColumn<QString>("expected");
        const std::vector<Line> one{line("400.00", "2.5", "2.5")};
        QTest::newRow("party freight taxed with the goods")
            << one << int(FreightMode::party) << "40" << "0" << "10" << "450.00 11.25 11.25 0.00 22.50 473.00 0.50 40.00";
        QTest::newRow("no mode chosen is the party's")
            << one << int(FreightMode::none) << "40" << "0" << "0" << "440.00 11.00 11.00 0.00 22.00 462.00 0.00 40.00";
        QTest::newRow("own lorry: balance deducted, untaxed")
            << one << int(FreightMode::own) << "999" << "30" << "10" << "410.00 10.00 10.00 0.00 20.00 400.00 0.00 -30.00";
        QTest::newRow("99.99 becomes 100.00")
            << std::vector<Line>{line("99.99", nullptr, nullptr)} << int(FreightMode::none) << "0" << "0" << "0"
            << "99.99 0.00 0.00 0.00 0.00 100.00 0.01 0.00";
        QTest::newRow("a negative total moves up towards zero")
            << std::vector<Line>{line("-472.50", nullptr, nullptr)} << int(FreightMode::party) << "0" << "0" << "0"
            << "-472.50 0.00 0.00 0.00 0.00 -472.00 0.50 0.00";
        // Each rate taxes its own lines; freight and charge join the largest line's rate.
        QTest::newRow("mixed rates")
            << std::vector<Line>{line("500.00", "6", "6"), line("1000.00", "2.5", "2.5")} << int(FreightMode::party)
            << "100" << "0" << "50" << "1650.00 58.75 58.75 0.00 117.50 1768.00 0.50 100.00";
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
        TotalsInput in;
        in.lines = lines;
        in.mode = FreightMode(mode);
        in.freight = Money::from_text(freight);
        in.lorry_balance = Money::from_text(balance);
        in.charges = {Money::from_text(charge1), Money(), Money()};
        const Totals t = gst_bill::bill_totals(in);
        const QStringList got{t.taxable.to_string(2), t.sgst.to_string(2), t.cgst.to_string(2), t.igst.to_string(2),
                              t.tax.to_string(2),     t.grand.to_string(2), t.round_off().to_string(2),
                              t.freight.to_string(2)};
        QCOMPARE(got.join(' '), expected);
        QCOMPARE(t.grand, t.freight + t.goods + t.tax + t.charges[0] + t.charges[1] + t.charges[2] + t.charges[3]);
    }

    void net_rate_drops_the_paise_data()
    {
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
        QCOMPARE(k ? caption_of(*k) : QString(), caption);
        QCOMPARE(tp_code(Kind::bill_of_supply, state).value(), bill_of_supply_tp);
        if (k) QCOMPARE(kind_of_caption(caption), *k);
    }

    void codes_and_captions()
    {
        QCOMPARE(tp_code(Kind::local, "Goa").value(), 1);
        QCOMPARE(tp_code(Kind::interstate, "Karnataka").value(), 6);
        QCOMPARE(tp_code(Kind::export_invoice, "").value(), 10);
        QVERIFY(!tp_code(Kind::none, "").has_value());
        QCOMPARE(kind_of_caption("local sale"), Kind::none);  // captions compare exactly
        QCOMPARE(kind_of_stored(QVariant(10), "Export Invoice").value(), Kind::export_invoice);
        QCOMPARE(kind_of_stored(QVariant(6), "").value(), Kind::interstate);
        QVERIFY(!kind_of_stored(QVariant(10), "").has_value());
        QCOMPARE(trade_codes(6).trantype.value(), QString("WC"));
        QCOMPARE(trade_codes(6).saletype.value(), QString("Insterstate Sales Without C Form"));
        QVERIFY(!trade_codes(1).trantype.has_value());
        QCOMPARE(trade_codes(0).trantype.value(), QString("OT"));
        QVERIFY(!trade_codes(0).saletype.has_value());
    }

    // The report, selection formula and copies each document prints with, or the refusal.
    void print_choice_by_document_data()
    {
        QTest::addColumn<bool>("quantity_button");
        QTest::addColumn<bool>("proforma");
        QTest::addColumn<bool>("debit_note");
        QTest::addColumn<bool>("deemed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");   // "report|copies|formula" or "refusal"
        const QString inv = "{INVOICE_dETAILS_MASTER.invoice_number}=41 and  {INVOICE_dETAILS_MASTER.fid}=3 and  "
                            "{INVOICE_dETAILS_MASTER.tranct_date}=#10-07-2017#";
        const QString dn = QString(inv).replace("invoice_number", "debit_note_no");
        const QString pro = "{Profarma_master.invoice_number}=41 and  {Profarma_master.fid}=3";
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
        QTest::newRow("deemed, quantity print by kind") << true << false << false << true << inter << "0"
                                                        << qint64(41) << "GST_Invoice_Interstate_plus|3|" + inv;
        QTest::newRow("proforma: one copy, no date") << false << true << false << false << local << "0" << qint64(41)
                                                     << "pro_invo|1|" + pro;
        QTest::newRow("proforma by the quantity print") << true << true << false << false << local << "0"
                                                        << qint64(41) << "GST_Invoice_Local_plus_qty|3|" + qty_pro;
        QTest::newRow("proforma in debit-note mode") << false << true << true << false << local << "0" << qint64(41)
                                                     << QString(kNoLayout);
        QTest::newRow("debit note interstate") << false << false << true << false << inter << "0" << qint64(41)
                                               << "GST_DN_Interstate_plus|3|" + dn;
        QTest::newRow("debit note, own freight") << false << false << true << false << inter << "-5" << qint64(41)
                                                 << "GST_Invoice_Interstate_less|3|" + dn;
        QTest::newRow("debit note of another kind") << false << false << true << false << local << "0" << qint64(41)
                                                    << QString(kNoLayout);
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
        const PrintChoice p =
            print_choice(quantity_button ? PrintButton::quantity_print : PrintButton::print,
                         doc_of(Family(), proforma, debit_note), deemed, Kind(kind), Money::from_text(freight), number,
                         3, QDate(2017, 7, 10));
        const QString got = p.refusal.isEmpty() ? p.report + "|" + QString::number(p.copies) + "|" + p.formula
                                                : p.refusal;
        QCOMPARE(got, expected);
        QCOMPARE(copy_label(1) + copy_label(2) + copy_label(3), QString("OriginalDuplicateTriplicate"));
    }

    void print_texts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("weight") << weight_print_text(1234.5) << "12-34.50";
        QTest::newRow("weight below a quintal") << weight_print_text(80) << "0-80.00";
        QTest::newRow("a quintal") << weight_print_text(100) << "1-00.00";
        QTest::newRow("99.99 kg") << weight_print_text(99.99) << "0-99.99";
        // Split after taking the weight to the two places shown: never "1-100.00".
        QTest::newRow("199.997 kg") << weight_print_text(199.997) << "2-00.00";
        QTest::newRow("2700 kg from bag weights") << weight_print_text(2699.9999999999995) << "27-00.00";
        QTest::newRow("a negative weight") << weight_print_text(-150.5) << "-1-50.50";
        QTest::newRow("amount") << amount_print_text(rs("123456.5")) << "1,23,456.50";
        QTest::newRow("below a thousand") << amount_print_text(rs("999.5")) << "999.50";
        QTest::newRow("negative") << amount_print_text(rs("-30")) << " - 30.00";
        QTest::newRow("words") << words_print_text(rs("473")) << "Four Hundred Seventy Three Only";
        QTest::newRow("words, no tens") << words_print_text(rs("10500")) << "Ten Thousand Five Hundred Only";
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
};

QTEST_GUILESS_MAIN(TstGstBillMath)
#include "tst_gst_bill_math.moc"
