/*
 * Feeds small hand-built bills, challans and requests to the calculation and formula functions and
 * compares the results with figures and strings worked out beforehand. Most amounts are compared
 * as formatted text, so a check pins the rounding and the number of decimals along with the sum.
 * The table-driven tests take their rows from a matching _data slot, while the others build one
 * document and change it step by step, so a later figure depends on the fields set before it.
 * Report formulas are compared character by character, spacing and letter case included.
 */
#include "engine/common/mdl_format.h"
#include "screens/sales/challan_grid.h"
#include "engine/sales/cons_bill/mdl_cons_bill.h"
#include "engine/sales/dc/mdl_dc.h"
#include "engine/sales/debit_note/mdl_vat_debit_note.h"
#include "engine/sales/form_lists/mdl_form_lists.h"
#include "engine/sales/mdl_vat_bill.h"
#include "screens/sales/pro_inv/frm_pro_inv.h"
#include <QTest>

// The arithmetic and the formulas of the VAT era's side documents, without a database:
// the challan grid's totals and freight, the consignment bill's amounts and grand total,
// the proforma's totals under its family's rules, the narration, the tax form lists'
// formulas and the prints' formulas.
class TstVatSideMath : public QObject {
    Q_OBJECT
    static Money rs(const char* t) { return Money::from_text(t); }

    // Builds a proforma line from text figures. The rate is for 100 units of weight, so weight 250
    // at rate 2000 gives 5000.00; the bags play no part in that amount.
    static vat_bill::Line pro_line(const char* weight, const char* rate, const QString& item = "Chilli",
                                   const char* bags = "0")
    {
        vat_bill::Line l;
        l.item = item;
        l.uom = "No";   // counted in pieces: a proforma prices by the quintal all the same
        l.weight = rs(weight);
        l.bags = rs(bags);
        l.rate = rs(rate);
        return l;
    }
    // Every proforma check goes through this one call, so they all run under the same family rules
    // and the same arguments. Changing an argument here moves the expected figures of the whole
    // proforma test.
    static vat_bill::Totals pro_totals(const vat_bill::Bill& b)
    {
        return vat_bill::bill_totals(b, true, std::nullopt, proforma_family().rules);
    }

private slots:
    void challan_totals_data()
    {
        QTest::addColumn<QStringList>("bags");
        QTest::addColumn<QStringList>("quantity");
        QTest::addColumn<QStringList>("value");
        QTest::addColumn<QString>("bags_total");
        QTest::addColumn<QString>("quantity_total");
        QTest::addColumn<QString>("value_total");
        // Quantity shows one decimal and value two, both padded to two digits before the point:
        // 2.5 + 3 gives 05.5, while the bags total stays a bare 10.
        QTest::newRow("2.5 + 3") << QStringList{"4", "6"} << QStringList{"2.5", "3"} << QStringList{"100", "20.5"} << "10"
                                 << "05.5" << "120.50";
        // Summed exactly and rounded once, not after every line (02.6).
        QTest::newRow("1.26 + 1.26") << QStringList{"", "x"} << QStringList{"1.26", "1.26"} << QStringList{"", ""} << "0"
                                     << "02.5" << "00.00";
    }
    void challan_totals()
    {
        QFETCH(QStringList, bags);
        QFETCH(QStringList, quantity);
        QFETCH(QStringList, value);
        std::vector<challan::Line> lines;
        // The loop runs on the length of bags and indexes the other two lists with it, so a new
        // data row needs three lists of equal length.
        for (int i = 0; i < bags.size(); ++i) lines.push_back({"", "", bags[i], quantity[i], value[i]});
        const challan::Totals t = challan::totals(lines);
        QTEST(challan::bags_text(t), "bags_total");
        QTEST(challan::quantity_text(t), "quantity_total");
        QTEST(challan::value_text(t), "value_total");
    }

    void challan_freight()
    {
        dc::Challan ch;
        ch.lines = {{"", "", "4", "", ""}, {"", "", "6", "", ""}};
        ch.per_bag = rs("12.5");
        ch.freight = rs("999");   // a typed freight gives way to bags × per bag
        // 4 + 6 bags at 12.5 each make 125.00, and the typed 999 is ignored while a per-bag rate
        // is present.
        QCOMPARE(format_00_00(dc::freight_of(ch).freight), QString("125.00"));
        ch.advance = rs("200");
        // The advance comes off the freight in use, 125 - 200 = -75.00. An advance larger than the
        // freight leaves a negative balance; it is not cut off at zero.
        QCOMPARE(format_00_00(dc::freight_of(ch).to_pay), QString("-75.00"));
        // With the per-bag rate back at its default the typed freight counts again. The advance of
        // 200 is still set, hence 999 - 200 = 799.00 to pay.
        ch.per_bag = Money();
        QCOMPARE(format_00_00(dc::freight_of(ch).freight), QString("999.00"));
        QCOMPARE(format_00_00(dc::freight_of(ch).to_pay), QString("799.00"));
    }

    void consignment_totals()
    {
        cons_bill::Bill b;
        b.lines = {{"Chilli", 1, rs("10"), rs("1234.5"), rs("5000")}};
        // The rate is per 100 of weight here too: 1234.5 × 5000 / 100 = 61725.00. The 10 bags do
        // not enter the amount.
        QCOMPARE(format_dot_00(cons_bill::line_amount(b.lines[0])), QString("61725.00"));
        b.charges.less_expenses = rs("500");
        b.charges.postage = rs("10");
        cons_bill::Totals t = cons_bill::totals(b);
        QCOMPARE(format_amount(t.goods, 2, false), QString("61,725.00"));
        // Expenses are entered as a positive figure and subtracted, postage is added: 61725 - 500
        // + 10 = 61235.
        QCOMPARE(format_amount(t.grand, 2, false), QString("61,235.00"));
        // Every charge box in the one grand total, the round-off by its sign.
        b.charges.cst = rs("100.25");
        b.charges.freight_advance = rs("20");
        b.charges.others = rs("5");
        b.charges.round_off = rs("-0.25");
        t = cons_bill::totals(b);
        // The charges set earlier still count. 61235 + 100.25 + 20 + 5 - 0.25 = 61360, so the
        // freight advance is added here, unlike the challan, where an advance reduces what is to
        // pay.
        QCOMPARE(t.grand, rs("61360"));
        // An exact half goes to the even paisa.
        b.lines = {{"Chilli", 1, Money(), rs("0.5"), rs("1.25")}};
        QCOMPARE(cons_bill::line_amount(b.lines[0]), rs("0.01"));
    }

    void proforma_totals()
    {
        vat_bill::Bill b;
        b.header.bill_rate = Money(2);
        b.lines = {pro_line("250", "2000")};
        vat_bill::Totals t = pro_totals(b);
        QCOMPARE(format_00_00(t.goods), QString("5000.00"));
        // The bill rate is a percentage of the goods: 2% of 5000 is 100.00, which is added on top
        // for the grand total.
        QCOMPARE(format_00_00(t.tax), QString("100.00"));
        QCOMPARE(format_00_00(t.grand), QString("5100.00"));

        // Priced on the weight as shown: 12.3 kg, 123.00 at once.
        b.lines = {pro_line("12.26", "1000")};
        t = pro_totals(b);
        // The weight is rounded to one decimal before pricing, so 12.3 × 1000 / 100 = 123.00. The
        // unrounded 12.26 would give 122.60, and the printed weight and amount would no longer
        // agree.
        QCOMPARE(format_00_0(t.lines[0].weight.to_double()), QString("12.3"));
        QCOMPARE(format_00_00(t.lines[0].amount), QString("123.00"));

        // The freight of the box by the option, the insurance, the charges: no round-off.
        b.lines = {pro_line("500", "2000")};
        b.header.freight_box = rs("500");
        b.header.mode = vat_bill::FreightMode::less;
        b.header.lorry.advance = rs("77");   // the lorry panel's advance is not the proforma's
        t = pro_totals(b);
        // Goods 10000 plus 2% tax 200 minus the freight of 500 is 9700.00. The bill rate set at
        // the start of the test still applies, and the lorry advance of 77 leaves no trace in the
        // result.
        QCOMPARE(format_00_00(t.after_freight), QString("9700.00"));
        QCOMPARE(format_00_00(t.grand), QString("9700.00"));
        b.header.insurance = rs("100");
        t = pro_totals(b);
        // Insurance comes in after the freight and carries no tax, so the total rises by exactly
        // 100.
        QCOMPARE(format_00_00(t.grand), QString("9800.00"));
        b.lines[0].des = "Bold";
        // Filling in the line's des must leave the money unchanged.
        QCOMPARE(format_00_00(pro_totals(b).grand), QString("9800.00"));
        b.header.mode = vat_bill::FreightMode::plus;
        // Switching from less to plus turns the freight from -500 to +500, so the total moves by
        // 1000: 10000 + 200 + 500 + 100 = 10800.
        QCOMPARE(format_00_00(pro_totals(b).grand), QString("10800.00"));
        b.header.charges[0] = {"", rs("0.35")};
        QCOMPARE(pro_totals(b).charges[0].head, QString());
        // The odd 0.35 survives in the grand total, which shows that no rounding to whole rupees
        // takes place. A charge with an empty head is counted all the same.
        QCOMPARE(format_00_00(pro_totals(b).grand), QString("10800.35"));
    }

    void proforma_grand_total_of_boxes()
    {
        // Charges 100, -20 and "abc", insurance 10 and 1000 after freight.
        std::array<Money, vat_bill::kCharges> charges{};
        charges[0] = read_leading_number("100");
        charges[1] = read_leading_number("-20");
        charges[2] = read_leading_number("abc");
        // Text without a leading number reads as zero and a negative charge is subtracted: 1000 +
        // 10 + 100 - 20 + 0 = 1090.
        QCOMPARE(format_00_00(vat_bill::grand_total(Money(1000), read_leading_number("10"), charges)), QString("1090.00"));
    }

    void narration_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("bags");
        QTest::addColumn<QString>("text");
        // Lines of the same item are merged and their bags summed, 100 + 50 = 150 for Chilli. The
        // last item is joined with an ampersand instead of a comma.
        QTest::newRow("two items") << QStringList{"Chilli", "Chilli", "Cumin"} << QStringList{"100", "50", "20"}
                                   << "Invoice of 150 Bags of Chilli & 20 Bags of Cumin Dispatched from Rerovo to Hubli";
        // At most four items are named here: the fifth item's bags are added to the fourth entry,
        // 4 + 5 = 9 under D, so the bag total still holds although E is not mentioned.
        QTest::newRow("five items") << QStringList{"A", "B", "C", "D", "E"} << QStringList{"1", "2", "3", "4", "5"}
                                    << "Invoice of 1 Bags of A, 2 Bags of B, 3 Bags of C & 9 Bags of D Dispatched from "
                                       "Rerovo to Hubli";
    }
    void narration()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, bags);
        std::vector<std::pair<QString, Money>> lines;
        for (int i = 0; i < items.size(); ++i) lines.push_back({items[i], rs(qPrintable(bags[i]))});
        // The spaces around the destination are deliberate: the expected text has single spaces
        // only, so the place must be trimmed.
        QTEST(vat_bill::narration(lines, "Rerovo", " Hubli ", QString()), "text");
    }

    void form_list_formulas_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<bool>("party");
        QTest::addColumn<bool>("f_list");
        QTest::addColumn<QString>("formula");
        const QString period = "{invoice_Details_master.tranct_date}>=#01-04-2017# and "
                               "{invoice_Details_master.tranct_date}<=#31-03-2018# and {invoice_Details_master.fid}=1";
        // This condition leads the formula in every ordinary case but the plain full list:
        // choosing a party or an issued state brings it in.
        const QString tax = "{invoice_Details_master.tax_rt}>0 and ";
        const QString party = " and {invoice_Details_master.hid}=9";
        // A form counts as not yet received when its number is null, empty or a single dot. The
        // issued rows negate this same text, so the two selections split the invoices without
        // overlap.
        const QString none = "(isnull({invoice_Details_master.cno}) or {invoice_Details_master.cno}='' or "
                             "{invoice_Details_master.cno}='.')";
        const QString c = " and {invoice_Details_master.tp}=5";
        QTest::newRow("all") << 0 << false << false << period + c;
        QTest::newRow("all, a party") << 0 << true << false << tax + period + party + c;
        QTest::newRow("issued") << 1 << false << false << tax + period + c + " and not " + none;
        QTest::newRow("issued, a party") << 1 << true << false << tax + period + party + c + " and not " + none;
        QTest::newRow("to be issued") << 2 << false << false << tax + period + c + " and " + none;
        QTest::newRow("to be issued, a party") << 2 << true << false << tax + period + party + c + " and " + none;
        // The F list: kind 4 whatever the menu set, never the tax-rate condition.
        QTest::newRow("F, issued, a party")
            << 1 << true << true << period + party + " and {invoice_Details_master.tp}=4 and not " + none;
        QTest::newRow("F, to be issued") << 2 << false << true << period + " and {invoice_Details_master.tp}=4 and " + none;
    }
    void form_list_formulas()
    {
        QFETCH(int, selection);
        QFETCH(bool, party);
        QFETCH(bool, f_list);
        form_lists::Request r;
        // The data rows carry the selection as a plain int: 0 is all, 1 issued and 2 to be issued.
        // Reordering the enum would silently change what each row tests.
        r.selection = form_lists::Selection(selection);
        r.from = QDate(2017, 4, 1);
        r.to = QDate(2018, 3, 31);
        r.fid = 1;
        if (party) r.hid = 9;
        // Kind 5 is set for the F rows as well, so their expected tp=4 proves that f_list
        // overrides it.
        r.kind = 5;
        r.f_list = f_list;
        QTEST(form_lists::formula(r), "formula");
        QCOMPARE(form_lists::print_choice(r).report, f_list ? QString("f_form_list") : QString("c_form_list"));
    }

    void print_formulas()
    {
        // Dates are written day first between hash signs, and both ends of the period are
        // included. The number is paired with the period and fid.
        QCOMPARE(vat_debit_note::print_choice(12, 1, QDate(2017, 4, 1), QDate(2018, 3, 31)).formula,
                 QString("{dn_cn_master.dn_no}=12 and {dn_cn_master.fid}=1 and {dn_cn_master.tr_dt}>=#01-04-2017# and "
                         "{dn_cn_master.tr_dt}<=#31-03-2018#"));
        QCOMPARE(dc::print_choice(4, 1, QDate(2017, 5, 1)).formula,
                 QString("{tmp_inv_vat_extr.tr_dt}=#01-05-2017# and {tmp_inv_vat_extr.dc_no}=4 and {tmp_inv_vat_extr.fid}=1"));
        const vat_bill::PrintChoice p = vat_bill::proforma_print(7, 1, QDate(2017, 6, 10));
        QCOMPARE(p.report, QString("pro_inv"));
        // The two spaces after each "and" are part of the expected text; tidying them on one side
        // alone breaks the comparison.
        QCOMPARE(p.formula, QString("{invoice_Details_master.invoice_number}=7 and  {invoice_Details_master.fid}=1 and  "
                                    "{invoice_Details_master.tranct_date}=#10-06-2017#"));
        const vat_bill::PrintChoice s = vat_bill::proforma_party_print(9, 1);
        QCOMPARE(s.report, QString("pro_inv_smry"));
        QVERIFY(s.landscape);
        // The party summary spells the table name in lower case, unlike the single proforma's
        // formula, and filters by party and fid without a date.
        QCOMPARE(s.formula, QString("{invoice_details_master.hid}=9 and {invoice_details_master.fid}=1"));
        QCOMPARE(vat_bill::proforma_list_print(1).formula, QString("{pro_invoice_master.fid}=1"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output must be included below, after
// the full class definition, or the test would not link.
QTEST_MAIN(TstVatSideMath)
#include "tst_vat_side_math.moc"
