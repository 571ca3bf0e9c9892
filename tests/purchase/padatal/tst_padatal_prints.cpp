#include "purchase/padatal/sheet_by_keys.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include <QComboBox>
#include <QPushButton>

using namespace padatal;
using namespace sheet_by_keys;
using seed::d;

namespace {
// A printed figure: "1,08,226.39" is 108226.39; a blank reads 0.
Money printed(const QString& text) { return Money::from_text(QString(text).remove(',').trimmed()); }

// The cell of a text line under a right-aligned heading: the word that ends where the
// heading ends.
QString cell_under(const QString& line, const QString& headings, const QString& heading)
{
    const int end = int(headings.indexOf(heading)) + int(heading.size());
    if (end > line.size() || line[end - 1] == ' ') return QString();
    int start = end;
    while (start > 0 && line[start - 1] != ' ') --start;
    return line.mid(start, end - start);
}

// One printed padatal: the lines of each section with their footer, the grand total of the
// amounts, and the closing lines "label : figure" in order.
struct Print {
    struct Section {
        QStringList bags, kg, weight, amount;
        QString total_bags, total_weight;
    };
    std::map<QString, Section> sections;
    QString total_amount;
    std::vector<std::pair<QString, QString>> closing;

    explicit Print(const QString& text)
    {
        const QStringList lines = text.split('\n');
        // A print without sections holds its lot lines alone.
        QString headings, section = "Lots";
        bool detail = true;
        for (const QString& l : lines) {
            const QString t = l.trimmed();
            if (headings.isEmpty()) {
                if (t.contains("Bags") && t.contains("Amount")) headings = l;
                continue;
            }
            if (t == "Lots" || t == "Refill Details") {
                section = t;
                detail = true;
                continue;
            }
            if (t.startsWith("Total ") && !t.contains(" : ")) {
                if (const QString amount = cell_under(l, headings, "Amount"); !amount.isEmpty()) total_amount = amount;
                if (detail) {
                    sections[section].total_bags = cell_under(l, headings, "Bags");
                    sections[section].total_weight = cell_under(l, headings, "Weight");
                }
                detail = false;
                continue;
            }
            if (detail && !t.isEmpty() && !t.startsWith('-')) {
                Section& s = sections[section];
                s.bags << cell_under(l, headings, "Bags");
                s.kg << cell_under(l, headings, "Kg/Bag");
                s.weight << cell_under(l, headings, "Weight");
                s.amount << cell_under(l, headings, "Amount");
                continue;
            }
            if (!detail && t.contains(" : ") && !total_amount.isEmpty())
                closing.push_back({t.section(" : ", 0, 0), t.section(" : ", 1)});
        }
    }
    std::optional<Money> figure_of(const QString& label) const
    {
        for (const auto& [l, v] : closing)
            if (l == label || (label == "Commission" && l.startsWith("Commission ("))) return printed(v);
        return std::nullopt;
    }
};

Money sum(const QStringList& figures)
{
    Money s;
    for (const QString& f : figures) s = s + printed(f);
    return s;
}
}

// The padatal prints of both sheets, plain and refilled, with GST and without: every term
// of a printed total is printed, to the places it was typed with, and every printed total
// is the sum of its terms; the refilled weight printed is the one the padatal rate is
// worked on.
class TstPadatalPrints : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, agent = 0;

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        padatal_seed::start_form_suite(*fx);
    }
    void cleanupTestCase()
    {
        padatal_seed::end_form_suite();
        fx.reset();
    }
    void init()
    {
        item = padatal_seed::begin_test(fx->fid);
        padatal_seed::day_rates(item, d(6, 5));
        agent = seed::account("Ravi Traders");
    }
    void cleanup() { forms::unload_all(); }

    void lines_add_up_to_the_totals_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::addColumn<QString>("line");        // bags|kg|rate
        QTest::addColumn<QString>("expense");     // name|amount of the first expense line
        QTest::addColumn<QStringList>("groups");  // refill groups bags|kg a bag
        QTest::addColumn<int>("vat_to");
        QTest::addColumn<QString>("gst");         // typed in the GST box before Enter
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("shown");   // closing lines the print holds

        // Lot 1: 30 bags of 150 kg at 7,073.62, an expense line "Freight" -25, refilled into
        // 30 bags of 4.841 kg.
        const QStringList lot_1{"Extra Expenses : 335.00", "Total Value : 11,507.41", "Commission (3.00 %) : 345.22"};
        QTest::newRow("lot 1, refilled, GST")
            << true << "30|150|7073.62" << "Freight|-25" << QStringList{"30|4.841"} << 0 << "" << "padatal_shrtg"
            << (lot_1 + QStringList{"GST : 575.37", "Grand Total : 12,428.00", "Padatl Rate : 8,559.00"});
        QTest::newRow("lot 1, refilled, no GST")
            << true << "30|150|7073.62" << "Freight|-25" << QStringList{"30|4.841"} << 1 << ""
            << "padatal_shrtg_vat" << (lot_1 + QStringList{"Grand Total : 11,852.63", "Padatl Rate : 8,163.00"});
        QTest::newRow("lot 1, GST") << true << "30|150|7073.62" << "Freight|-25" << QStringList{} << 0 << ""
                                    << "padatal" << QStringList{"GST : 575.37", "Grand Total : 12,428.00"};
        // Enter in the GST box puts the commission on the goods ("Ttl Amt").
        QTest::newRow("lot 1, GST typed on Zero")
            << true << "30|150|7073.62" << "Freight|-25" << QStringList{} << 1 << "500" << "padatalvat"
            << QStringList{"Commission (3.00 %) : 318.31", "GST : 500.00", "Grand Total : 12,325.72"};
        QTest::newRow("by lot, 152 x 4.899 + 158 x 4.697 kg")
            << true << "310|1530|7073.62" << "" << QStringList{"152|4.899", "158|4.697"} << 0 << ""
            << "padatal_shrtg" << QStringList{};
        // The manual sheet of 10 bags: cartage 60, pala majuri 10 and makadam 50 with an
        // expense line "Freight" -50 make 70 of extra expenses.
        const QStringList manual{"Cartage : 60.00", "Pala Majuri : 10.00", "Makadam : 50.00", "Freight : -50.00",
                                 "Total Exp : 70.00"};
        QTest::newRow("manual, refilled") << false << "10|50|12000" << "Freight|-50" << QStringList{"10|4.841"} << 0
                                          << "" << "padatal_shrtgm" << manual;
        QTest::newRow("manual") << false << "10|50|12000" << "Freight|-50" << QStringList{} << 0 << "" << "padatalm"
                                << manual;
        QTest::newRow("manual, 152 x 4.899 + 158 x 4.697 kg")
            << false << "310|1530|9000" << "" << QStringList{"152|4.899", "158|4.697"} << 0 << ""
            << "padatal_shrtgm" << QStringList{};
    }
    void lines_add_up_to_the_totals()
    {
        QFETCH(bool, by_lot);
        QFETCH(QString, line);
        QFETCH(QString, expense);
        QFETCH(QStringList, groups);
        QFETCH(int, vat_to);
        QFETCH(QString, gst);
        QFETCH(QString, report);
        QFETCH(QStringList, shown);

        padatal_sheet_form* f = open(by_lot);
        add_line(f, line, agent, item, 1);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        add_expense(f, expense);
        refill(f, groups);
        f->cmb_vat_to->setCurrentIndex(vat_to);
        enter_gst(f, gst);
        type_into(f->Text26, "PT1");
        ui::seam().reports.clear();
        (groups.isEmpty() ? f->cmd_print : f->cmd_shrtg_Save)->click();
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, report);
        const QString text = ui::seam().reports[0].text;
        const Print p(text);
        for (const QString& s : shown) QVERIFY2(text.contains(s), qPrintable(s + " in\n" + text));

        // The lines of each section add up to its footer.
        const Print::Section& lots = p.sections.at("Lots");
        QCOMPARE(sum(lots.bags), printed(lots.total_bags));
        QCOMPARE(sum(lots.weight), printed(lots.total_weight));
        QCOMPARE(sum(lots.amount), printed(p.total_amount));
        QCOMPARE(p.figure_of("Ttl Amt").value(), printed(p.total_amount));
        if (!groups.isEmpty()) {
            const Print::Section& refill = p.sections.at("Refill Details");
            QCOMPARE(refill.kg.size(), groups.size());
            for (int i = 0; i < groups.size(); ++i) {
                QCOMPARE(printed(refill.kg[i]), printed(groups[i].section('|', 1, 1)));
                QCOMPARE(printed(refill.bags[i]), printed(groups[i].section('|', 0, 0)));
            }
            QCOMPARE(sum(refill.bags), printed(refill.total_bags));
            QCOMPARE(sum(refill.weight), printed(refill.total_weight));
            // The refilled weight the padatal rate is worked on.
            QCOMPARE(printed(refill.total_weight), figure(f->txt_rf_ttl_wt->text()));
        }

        // The closing: the market charges follow "Ttl Amt"; the sheet's own charges and
        // expense lines add up to the extra expenses; the grand total is all of them with
        // the commission and the GST.
        const QStringList market{"Packing", "Hamali", "Weighing Fee", "Association Fee", "Bazar Cmn", "Cess",
                                 "Purchase Cess"};
        const QString extra_label = by_lot ? "Extra Expenses" : "Total Exp";
        Money market_sum, extra_sum;
        bool in_extra = false;
        for (const auto& [label, value] : p.closing) {
            if (label == "Ttl Amt") continue;
            if (label == extra_label) break;
            if (market.contains(label) && !in_extra) market_sum = market_sum + printed(value);
            else {
                in_extra = true;
                extra_sum = extra_sum + printed(value);
            }
        }
        const Money extra = p.figure_of(extra_label).value();
        QCOMPARE(extra_sum, extra);
        QCOMPARE(extra, figure(f->txt_ttl_exp->text()));
        const Money value = p.figure_of("Ttl Amt").value() + market_sum + extra;
        if (auto total_value = p.figure_of("Total Value")) QCOMPARE(*total_value, value);
        const Money commission = p.figure_of("Commission").value_or(Money());
        const Money tax = p.figure_of("GST").value_or(Money());
        QCOMPARE(commission, figure(f->txt_cmn_amt->text()));
        QCOMPARE(tax, figure(f->txt_vat->text()));
        QCOMPARE(p.figure_of("Grand Total").value(), value + commission + tax);
        QCOMPARE(p.figure_of("Grand Total").value(), figure(f->txt_grnd->text()));
    }
};

QTEST_MAIN(TstPadatalPrints)
#include "tst_padatal_prints.moc"
