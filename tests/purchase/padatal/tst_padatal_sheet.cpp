/*
 * Feeds typed box texts to the sheet arithmetic and compares the texts that come back, without a
 * database or a window. Many cases start from the input built by two_lots and change a field or
 * two, so altering a figure there moves the expected values of several cases. What compute_sheet
 * returns is carried by typed_gst into apply_typed_gst, so the second step works from the first
 * step's rounded texts. Nearly all figures are compared as text, which makes padding, decimals and
 * rounding part of the check. An empty optional stands for a box that is not written, an empty
 * text for one that is cleared.
 */
#include "engine/purchase/padatal/mdl_padatal_sheet.h"
#include <QTest>

using namespace padatal;

namespace {
Money rs(const char* t) { return Money::from_text(t); }

// Two lots of 10 bags, 1000.0 kg at 12000 and 5 bags, 512.5 kg at 11000, on a day whose
// rates are hamali 3, weighing 1 and packing 2 a bag, commission 2 %, association 0.1 %
// and cess 1.5 %; cartage 6, pala 1 and makadam 5 a bag, commission 3 %, freight 500.
SheetInput two_lots(SheetKind kind = SheetKind::by_lot)
{
    SheetInput in;
    in.kind = kind;
    // Rates are for 100 kg, so the amounts are 1000 * 12000 / 100 = 120000.00 and 512.5 * 11000 /
    // 100 = 56375.00, which add up to the 176375.00 expected further down.
    in.lines = {{"10", "1000", line_amount("1000", "12000")}, {"5", "512.5", line_amount("512.5", "11000")}};
    in.rates.hamali = Money(3);
    in.rates.weighing_fee = Money(1);
    in.rates.packing = Money(2);
    in.rates.commission = Money(2);
    in.rates.association_fee = rs("0.1");
    in.rates.cess = rs("1.5");
    in.crt_per_bag = "6.00";
    in.pala_per_bag = "1.00";
    in.mkdm_per_bag = "5.00";
    in.cmn_rt = "3.00";
    in.frt = "500";
    return in;
}

// The same sheet refilled into 30 new bags of 49.5 kg, at 20 a gunny bag.
SheetInput refilled()
{
    SheetInput in = two_lots();
    // Makadam now goes by the 30 new bags, 30 * 5 = 150.00, instead of the 15 bags of the lines,
    // which give 75.00.
    in.makadam_on_line_bags = false;
    in.rf_ttl_bgs = "30";
    in.rf_bgs = "30";
    in.rf_rt = "20";
    // This is 30 * 49.5 and is given as text, not worked out from the bags. It is the divisor of
    // pdtl_rt, which stays unset on the sheet that has no refill weight.
    in.rf_ttl_wt = "1485.0";
    return in;
}

// Carries the boxes as they stand after compute_sheet into the second step. Both arguments must
// belong to the same sheet: the totals and the GST come from the output, the commission rate and
// the refill weight from the input.
GstInput typed_gst(const SheetInput& in, const SheetOutput& out, int cmn_to)
{
    GstInput g;
    g.kind = in.kind;
    g.first_ttl = out.first_ttl;
    g.sub_ttl = out.sub_ttl;
    g.first_grand = out.first_grand;
    g.vat = out.vat;
    g.cmn_rt = in.cmn_rt;
    g.cmn_to = cmn_to;
    g.tl_wt = out.tl_wt;
    g.rf_ttl_wt = in.rf_ttl_wt;
    return g;
}
}

// The padatal sheet's arithmetic, worked by hand: running totals as their boxes show
// them, the charges of the day, the totals chain to the grand total, the rates per
// quintal, the typed-GST step with each basis, the manual sheet's differences, and the
// line, refill and take figures.
class TstPadatalSheet : public QObject {
    Q_OBJECT

private slots:
    void totals_and_average()
    {
        SheetInput in;
        in.lines = {{"2", "100.0", "120.00"}, {"1", "50.0", "61.00"}};
        const SheetOutput out = compute_sheet(in);
        QCOMPARE(out.ttl_bags, QString("3"));
        QCOMPARE(out.tl_wt, QString("150.0"));
        QCOMPARE(out.first_ttl, QString("181.00"));
        // 181.00 / 150.0 * 100 = 120.666..., so the average is a rate per quintal rounded to two
        // decimals.
        QCOMPARE(out.avg, std::optional<QString>("120.67"));
    }

    // Each running total is the box's text before the next line is added.
    void running_weight_total_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("total");
        // 10.26 shows as 10.3, and 10.3 + 10.26 = 20.56 shows as 20.6. Rounding only once at the
        // end would give 20.5.
        QTest::newRow("by lot, one decimal line by line") << int(SheetKind::by_lot) << "20.6";
        QTest::newRow("manual, plain number") << int(SheetKind::manual) << "20.52";
    }
    void running_weight_total()
    {
        QFETCH(int, kind);
        QFETCH(QString, total);
        SheetInput in;
        // The kind travels through the data table as an int and is turned back into the enum here.
        in.kind = SheetKind(kind);
        in.lines = {{"1", "10.26", "10"}, {"1", "10.26", "10"}};
        QCOMPARE(compute_sheet(in).tl_wt, total);
    }

    void sheet_as_it_is()
    {
        const SheetOutput out = compute_sheet(two_lots());
        const QStringList got{out.ttl_bags, out.tl_wt, out.first_ttl, *out.avg, out.hml, out.wtf, out.pk, out.dal,
                              out.asf, out.cess, out.sub_ttl, *out.crtg, *out.pala, *out.mkdm, *out.gbags,
                              out.ttl_exp, out.first_grand, out.cmn_amt, out.vat, out.cmn_plus, out.grnd,
                              out.rate_per_qntl};
        // Percentages that end in half a paisa go to the even digit: 0.1 % is 176.375, shown
        // 176.38, and 1.5 % is 2645.625, shown 2645.62. The expenses are 90 + 15 + 75 + 0 + 500 =
        // 680.00, and the grand total is 183494.50 + 5504.84 + 9174.72 = 198174.06, summed from
        // the rounded figures.
        const QStringList want{"15", "1512.5", "176375.00", "11661.16", "45.00", "15.00", "30.00", "3527.50",
                               "176.38", "2645.62", "182814.50", "90.00", "15.00", "75.00", "00.00",
                               "680.00", "183494.50", "5504.84", "9174.72", "", "198174.06", "13102.42"};
        // One comparison covers the whole chain, so got and want must keep the same order; a new
        // figure has to be added at the same place in both.
        QCOMPARE(got, want);
        QVERIFY(!out.pdtl_rt);
    }

    void sheet_refilled()
    {
        const SheetInput in = refilled();
        const SheetOutput out = compute_sheet(in);
        QCOMPARE(*out.mkdm, QString("150.00"));
        QCOMPARE(*out.gbags, QString("600.00"));
        // 90 + 15 + 150 + 600 + 500: the dearer makadam and the gunny bags raise the 680.00 of the
        // plain sheet by 675.
        QCOMPARE(out.ttl_exp, QString("1355.00"));
        QCOMPARE(out.grnd, QString("198903.06"));
        // 198903.06 / 1485.0 * 100 = 13394.14, shown in whole rupees but still with two decimals.
        QCOMPARE(out.pdtl_rt, std::optional<QString>("13394.00"));
        // 1512.5 - 1485.0 = 27.5 kg lost, which is 1.818 kg in each 100 kg of the weight before
        // refilling.
        QCOMPARE(shortage_per_quintal(out.tl_wt, in.rf_ttl_wt), QString("1.8"));

        // Enter in the GST box puts the commission on the chosen basis.
        const GstOutput sub = apply_typed_gst(typed_gst(in, out, cmn_sub_total));
        // Here cmn_plus is the first grand total with the GST, 184169.50 + 9208.48. The
        // commission, 3 % of the sub total 182814.50, is added after it to reach 198862.42.
        QCOMPARE(sub.cmn_plus, QString("193377.98"));
        QCOMPARE(sub.cmn_amt, QString("5484.44"));
        QCOMPARE(sub.grnd, QString("198862.42"));
        QCOMPARE(sub.pdtl_rt, std::optional<QString>("13391.00"));
    }

    void typed_gst_bases_data()
    {
        QTest::addColumn<int>("cmn_to");
        QTest::addColumn<QString>("cmn_rt");
        QTest::addColumn<QString>("commission");
        QTest::newRow("Ttl Amt") << int(cmn_ttl_amt) << "3.00" << "5291.25";
        QTest::newRow("Sub Total") << int(cmn_sub_total) << "3.00" << "5484.44";
        QTest::newRow("First Total") << int(cmn_first_total) << "3.00" << "5504.84";
        // The second total includes the GST: 183494.50 + 9174.72 = 192669.22, and 3 % of that is
        // 5780.08.
        QTest::newRow("Second Total") << int(cmn_second_total) << "3.00" << "5780.08";
        // Without a rate the text is a bare "0", not "0.00" or the padded "00.00" seen in other
        // boxes.
        QTest::newRow("no commission rate") << int(cmn_second_total) << "0" << "0";
    }
    void typed_gst_bases()
    {
        QFETCH(int, cmn_to);
        QFETCH(QString, cmn_rt);
        QFETCH(QString, commission);
        SheetInput in = two_lots();
        in.cmn_rt = cmn_rt;
        const SheetOutput out = compute_sheet(in);
        QCOMPARE(apply_typed_gst(typed_gst(in, out, cmn_to)).cmn_amt, commission);
    }

    void gst_zero()
    {
        SheetInput in = two_lots();
        in.vat_to = vat_zero;
        const SheetOutput out = compute_sheet(in);
        QCOMPARE(out.vat, QString("0"));
        // 183494.50 + 5504.84, the first grand total and the commission alone.
        QCOMPARE(out.grnd, QString("188999.34"));
    }

    // The manual sheet: gunny bags typed, no collie, phone or postage, makadam on the
    // lines' bags, and whole rupees a quintal after Enter in the GST box.
    void manual_sheet()
    {
        SheetInput in = two_lots(SheetKind::manual);
        in.gbags = "600";
        // Has no effect here: makadam stays at 15 * 5 = 75.00 although 30 refill bags are given.
        in.makadam_on_line_bags = false;   // no type on the manual sheet
        in.rf_ttl_bgs = "30";
        in.col = "100";
        in.phn = "100";
        in.postage = "100";
        const SheetOutput out = compute_sheet(in);
        QCOMPARE(out.tl_wt, QString("1512.5"));
        QCOMPARE(out.first_ttl, QString("176375.00"));
        QCOMPARE(*out.mkdm, QString("75.00"));
        // The gunny box was typed by the user, so no value is returned to overwrite it, yet its
        // 600 is counted in the expenses: 90 + 15 + 75 + 600 + 500 = 1280.00.
        QVERIFY(!out.gbags);
        QCOMPARE(out.ttl_exp, QString("1280.00"));
        QCOMPARE(out.grnd, QString("198822.06"));
        QCOMPARE(out.rate_per_qntl, QString("13145.26"));
        const GstOutput b = apply_typed_gst(typed_gst(in, out, cmn_first_total));
        QCOMPARE(b.grnd, QString("198822.06"));
        // The grand total is unchanged, but the rate goes from 13145.26 to 13145.00 in this second
        // step.
        QCOMPARE(b.rate_per_qntl, std::optional<QString>("13145.00"));
        QVERIFY(!b.pdtl_rt);
    }

    void rates_per_quintal()
    {
        GstInput g;
        g.first_grand = "200.01";
        g.vat = "0";
        g.tl_wt = "150";
        g.rf_ttl_wt = "148";
        const GstOutput out = apply_typed_gst(g);
        QCOMPARE(out.grnd, QString("200.01"));
        QCOMPARE(out.rate_per_qntl, std::optional<QString>("133.34"));
        // 200.01 / 148 * 100 = 135.14 becomes 135.00, while the rate on the total weight, 133.34,
        // keeps its paise.
        QCOMPARE(out.pdtl_rt, std::optional<QString>("135.00"));
        QCOMPARE(padatal_rate("123456.78", "4900.0"), std::optional<QString>("2520.00"));
        // A zero weight gives no value at all, so nothing is divided by zero.
        QCOMPARE(padatal_rate("123456.78", "0"), std::nullopt);
    }

    // A total weight of 0 leaves the average and the rate per quintal empty.
    void zero_weight()
    {
        SheetInput in;
        in.lines = {{"2", "0", "100.00"}};
        const SheetOutput out = compute_sheet(in);
        QCOMPARE(out.avg, std::optional<QString>(""));
        QCOMPARE(out.rate_per_qntl, QString());
        // The 100.00 of the line plus 5 % GST; the amount still counts when the weight is 0.
        QCOMPARE(out.grnd, QString("105.00"));
        QCOMPARE(shortage_per_quintal("00.0", "10"), QString());
    }

    // No line: the totals are emptied and the boxes kept by the sheet stay as they were.
    void no_line()
    {
        const SheetOutput out = compute_sheet(SheetInput{});
        QCOMPARE(out.grnd, QString());
        QCOMPARE(out.ttl_bags, QString());
        // These are unset optionals, unlike the average of a sheet with zero weight, which is set
        // to an empty text.
        QVERIFY(!out.avg && !out.crtg && !out.mkdm && !out.gbags && !out.pdtl_rt);
    }

    void line_figures()
    {
        // 5 * 110 / 100 = 5.50, padded to two digits before the point.
        QCOMPARE(line_amount("5", "110"), QString("05.50"));
        QCOMPARE(line_amount("100.5", "1234.5"), QString("1240.67"));   // 1240.6725
        QCOMPARE(line_amount("0.5", "1"), QString("00.00"));            // 0.005, half to even
        const RateCorrection c = corrected_rate("900", "100.0", "-50");
        QCOMPARE(c.rate, QString("850"));
        // The correction is added with its sign, 900 - 50, and the amount is then worked out again
        // for 100 kg.
        QCOMPARE(c.amount, QString("850.00"));
        const ExtraWeight e = add_extra_weight("95", "", "1200", "5");
        QCOMPARE(e.weight, QString("100"));
        QCOMPARE(e.extra, QString("5"));
        QCOMPARE(e.amount, QString("1200.00"));
        // Extra weight adds up over repeated entries: 5 + 2.5 = 7.5, on a weight that already
        // holds the first 5 kg.
        const ExtraWeight again = add_extra_weight(e.weight, e.extra, "1200", "2.5");
        QCOMPARE(again.weight, QString("102.5"));
        QCOMPARE(again.extra, QString("7.5"));
        // Blank and unreadable entries count as nothing, so 100 + 50.5 remains.
        QCOMPARE(expense_lines_total({"100", "50.5", "", "abc", "", "", ""}), QString("150.50"));
    }

    void refill_groups()
    {
        const RefillGroup first = add_refill_group("3", "33.33", "", "", "200");
        QCOMPARE(first.total_weight, QString("99.99"));
        QCOMPARE(first.rf_ttl_bgs, QString("3"));
        // The group keeps its exact 99.99 while the running total is rounded to a tenth, so the
        // next group adds to 100.0.
        QCOMPARE(first.rf_ttl_wt, QString("100.0"));
        QCOMPARE(first.shrtg, QString("50.0"));
        const RefillGroup second = add_refill_group("2", "50", first.rf_ttl_bgs, first.rf_ttl_wt, "200");
        QCOMPARE(second.rf_ttl_bgs, QString("5"));
        QCOMPARE(second.rf_ttl_wt, QString("200.0"));
        QCOMPARE(second.shrtg, QString(".0"));
        QCOMPARE(shortage_per_quintal("5000.0", "4900.0"), QString("2.0"));
        // A gain in weight gives a negative shortage, (1000 - 1005) / 1000 * 100 = -0.5, written
        // without the leading zero.
        QCOMPARE(shortage_per_quintal("1000", "1005"), QString("-.5"));
        const RefillGroup empty = add_refill_group("", "", "", "", "");
        QCOMPARE(empty.rf_ttl_wt, QString(".0"));
        QCOMPARE(empty.shrtg, QString());
    }

    void free_quantities()
    {
        const LotQuantity lot{40, 1620.5};
        const LotQuantity none{0, 0};
        const LotQuantity part{15, 610};
        // Free is the lot less the saved and the pending takes: 40 - 15 - 0 = 25 bags, and 40 - 15
        // - 15 = 10 when both hold some.
        const LotQuantity saved_only = free_of_lot(lot, part, none);
        QCOMPARE(saved_only.bags, 25.0);
        QCOMPARE(saved_only.weight, 1010.5);
        const LotQuantity both = free_of_lot(lot, part, part);
        QCOMPARE(both.bags, 10.0);
        QCOMPARE(both.weight, 400.5);
    }
};

// Runs the slots without a GUI application, so no display is needed. The .moc include under it
// supplies the meta-object code for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TstPadatalSheet)
#include "tst_padatal_sheet.moc"
