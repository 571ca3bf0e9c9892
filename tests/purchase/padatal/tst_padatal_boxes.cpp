#include "purchase/padatal_seed.h"
#include "screens/platform/forms/grid.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "screens/purchase/padatal/frm_padatal_manual.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/proposed_day.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace padatal;
using seed::d;

// The figure boxes of the two padatal sheets as the operator types into them: a refill
// group's kilograms a bag keep their third decimal; a minus in an extra expense line
// lowers the sheet, and the charge boxes, which cannot be negative, say so. Both sheets,
// their grids and boxes show whole on a 1366 x 768 screen with the longest names.
class TstPadatalBoxes : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, agent = 0;

    static void type_enter(QLineEdit* box, const QString& text)
    {
        type_into(box, text);
        key(box, Qt::Key_Return);
    }
    padatal_sheet_form* open(bool by_lot)
    {
        padatal_sheet_form* f = by_lot ? static_cast<padatal_sheet_form*>(forms::get<FRM_PTAL>())
                                       : static_cast<padatal_sheet_form*>(forms::get<frm_padatal_manual>());
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the sheet did not become active");
        f->txt_date->setText("05-06-2017");
        return f;
    }
    // One line on the sheet: a lot taken whole on the sheet by lot, typed on the manual one.
    void one_line(padatal_sheet_form* f, double bags, double kg, const char* rate)
    {
        if (auto* l = dynamic_cast<FRM_PTAL*>(f)) {
            const qint64 code = padatal_seed::lot(agent, d(6, 1), item, bags, kg, rate, 7);
            type_enter(l->txt_ltcd_to, QString::number(code));
            QVERIFY(l->fram_actual->isVisible());
            l->txt_take_wt->setFocus();
            key(l->txt_take_wt, Qt::Key_Return);
        } else {
            auto* m = dynamic_cast<frm_padatal_manual*>(f);
            type_into(m->txt_bags, QString::number(bags));
            type_into(m->txt_rt, rate);
            type_enter(m->txt_wt, QString::number(kg));
        }
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
    }

    // One line of 3,800 bags, 18,500 kg at `rate`, and a refill group of 3,710 bags waiting
    // for its kilograms a bag.
    padatal_sheet_form* refilled_sheet(bool by_lot, const QString& rate)
    {
        padatal_sheet_form* f = open(by_lot);
        one_line(f, 3800, 18500, qPrintable(rate));
        f->Check3->click();
        [&] { QVERIFY(f->Frame4->isVisible()); }();
        type_enter(f->txt_rf_bags, "3710");
        return f;
    }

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

    // A new sheet proposes today's day and month inside the working year, as a new bill does.
    void a_new_sheet_proposes_a_day_in_the_year_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::newRow("by lot") << true;
        QTest::newRow("manual") << false;
    }
    void a_new_sheet_proposes_a_day_in_the_year()
    {
        QFETCH(bool, by_lot);
        padatal_sheet_form* f = by_lot ? static_cast<padatal_sheet_form*>(forms::get<FRM_PTAL>())
                                       : static_cast<padatal_sheet_form*>(forms::get<frm_padatal_manual>());
        f->show_modeless();
        QCOMPARE(f->txt_date->text(), proposed_day_in_2017_18().toString("dd-MM-yyyy"));
    }

    // 3,710 new bags of 4.841 kg a bag weigh 17,960.11 kg, and the padatal rate is worked
    // on that weight: 16,765.00 a quintal, where 4.84 kg (17,956.4 kg) would give 16,769.00.
    void refill_kilograms_keep_the_gram_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::addColumn<QString>("rate");         // of the one line of 3,800 bags, 18,500 kg
        QTest::addColumn<QString>("grand_total");
        QTest::newRow("padatal by lot") << true << "14192.00" << "3011027.82";
        QTest::newRow("manual padatal") << false << "14190.00" << "3011099.83";
    }
    void refill_kilograms_keep_the_gram()
    {
        QFETCH(bool, by_lot);
        QFETCH(QString, rate);
        QFETCH(QString, grand_total);
        padatal_sheet_form* f = refilled_sheet(by_lot, rate);
        ui::seam().shown.clear();
        type_into(f->txt_rfkg, "4.841");
        QCOMPARE(f->txt_rfkg->text(), QString("4.841"));
        QCOMPARE(shown_texts(), QStringList());
        key(f->txt_rfkg, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 2), QString("4.841"));
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 3), QString("17960.11"));
        QCOMPARE(f->txt_rf_ttl_wt->text(), QString("17960.1"));
        QCOMPARE(f->txt_grnd->text(), grand_total);
        QCOMPARE(f->txt_pdtl_rt->text(), QString("16765.00"));
        QCOMPARE(f->txt_shrtg->text(), QString("2.9"));
    }

    // Kilograms a bag typed at speed past a refused key: the figure is what was typed
    // without it and Enter takes it into the refill group, worked out as typed.
    void refill_kilograms_typed_ahead_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("grand_total");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("refusals");
        const QStringList fourth{"Only 3 Decimal Places are Allowed in Weight Column"};
        for (bool by_lot : {true, false}) {
            const char* rate = by_lot ? "14192.00" : "14190.00";
            const char* grand = by_lot ? "3011027.82" : "3011099.83";
            const char* sheet = by_lot ? "by lot: " : "manual: ";
            QTest::addRow("%sa letter", sheet) << by_lot << rate << grand << "4.8x41\r" << QStringList();
            QTest::addRow("%sa fourth decimal", sheet) << by_lot << rate << grand << "4.8415\r" << fourth;
        }
    }
    void refill_kilograms_typed_ahead()
    {
        QFETCH(bool, by_lot);
        QFETCH(QString, rate);
        QFETCH(QString, grand_total);
        QFETCH(QString, typed);
        QFETCH(QStringList, refusals);
        padatal_sheet_form* f = refilled_sheet(by_lot, rate);
        f->txt_rfkg->setFocus();
        ui::seam().shown.clear();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 2), QString("4.841"));
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 3), QString("17960.11"));
        QCOMPARE(f->txt_grnd->text(), grand_total);
        QCOMPARE(f->txt_pdtl_rt->text(), QString("16765.00"));
    }

    // "-13.22" in an extra expense line lowers the expense total by 13.22 on either sheet,
    // whichever of the seven lines holds it.
    void a_minus_in_an_expense_line_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::addColumn<int>("line");
        for (bool by_lot : {true, false})
            for (int line = 1; line <= 7; ++line)
                QTest::newRow(qPrintable(QString("%1, line %2").arg(by_lot ? "by lot" : "manual").arg(line)))
                    << by_lot << line;
    }
    void a_minus_in_an_expense_line()
    {
        QFETCH(bool, by_lot);
        QFETCH(int, line);
        padatal_sheet_form* f = open(by_lot);
        one_line(f, 10, 1000, "12000");
        // Cartage 60, pala majuri 10 and makadam 50 on the ten bags.
        QCOMPARE(f->txt_ttl_exp->text(), QString("120.00"));
        f->fram_Expns->show();
        QLineEdit* amount = f->txt_amt[size_t(line - 1)];
        ui::seam().shown.clear();
        type_into(amount, "-13.22");
        QCOMPARE(amount->text(), QString("-13.22"));
        QCOMPARE(shown_texts(), QStringList());
        QCOMPARE(f->txt_grand_total->text(), QString("-13.22"));
        QCOMPARE(f->txt_ttl_exp->text(), QString("106.78"));
    }

    // On a whole 1366 x 768 screen (less the title bar) each sheet, with a lot of the
    // longest agent name and a lot's weight of five figures, shows every box, caption,
    // button and grid cell whole: the take frame's grid, the lines and the refill groups,
    // with the extra expense lines open beside them; the figure boxes fit a seven-figure
    // amount.
    void fits_the_screen_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::newRow("padatal by lot") << true;
        QTest::newRow("manual padatal") << false;
    }
    void fits_the_screen()
    {
        QFETCH(bool, by_lot);
        const QString longest = "Ramappa Sri Siddeshwara Agro Commission Agents And General Merchants";
        agent = seed::account(longest, 1, 22, "Hubli");
        padatal_sheet_form* f = open(by_lot);
        f->resize(1366, 738);
        f->setWindowState(f->windowState() | Qt::WindowMaximized);
        QStringList cut;
        if (auto* l = dynamic_cast<FRM_PTAL*>(f)) {
            const qint64 code = padatal_seed::lot(agent, d(6, 1), item, 1200, 12000, "14192.00", 7);
            type_enter(l->txt_ltcd_to, QString::number(code));
            QVERIFY(l->fram_actual->isVisible());
            QCOMPARE(l->msgflx_actual->text_matrix(1, 3), QString("12000.0"));
            cut << cut_grid_texts(l->msgflx_actual);
            // The lot's row stands whole in the take frame's grid, below its heading, also
            // with the extra expense lines open beside it.
            press_on(f, Qt::Key_F7);
            QVERIFY(f->fram_Expns->isVisible() && l->fram_actual->isVisible());
            f->layout()->activate();
            QTableView* take = l->msgflx_actual->table();
            for (int c = 1; c < take->model()->columnCount(); ++c)
                QVERIFY(take->viewport()->rect().contains(take->visualRect(take->model()->index(1, c))));
            l->txt_take_wt->setFocus();
            key(l->txt_take_wt, Qt::Key_Return);
            QCOMPARE(f->MSFlexGrid1->text_matrix(1, lc_agent), longest);
        } else {
            auto* m = dynamic_cast<frm_padatal_manual*>(f);
            type_into(m->txt_nm, longest);
            type_into(m->txt_bags, "1200");
            type_into(m->txt_rt, "14192.00");
            type_enter(m->txt_wt, "12000");
            QCOMPARE(f->MSFlexGrid1->text_matrix(1, mc_from), longest.toUpper());
            press_on(f, Qt::Key_F7);
            QVERIFY(f->fram_Expns->isVisible());
        }
        cut << cut_grid_texts(f->MSFlexGrid1);
        QStringList faults = layout_faults(f, QSize(1366, 738), "0000000.00");
        f->Check3->click();
        type_enter(f->txt_rf_bags, "1185");
        type_enter(f->txt_rfkg, "10.125");
        cut << cut_grid_texts(f->MSFlexGrid2);
        faults << layout_faults(f, QSize(1366, 738), "0000000.00");
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // A sheet whose expense lines allow more than its charges comes to negative extra
    // expenses, and still saves: the allowance line is stored with its name and sign, as
    // the stored totals carry it.
    void an_allowance_beyond_the_charges_saves_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::newRow("padatal by lot") << true;
        QTest::newRow("manual padatal") << false;
    }
    void an_allowance_beyond_the_charges_saves()
    {
        QFETCH(bool, by_lot);
        padatal_sheet_form* f = open(by_lot);
        one_line(f, 10, 1000, "12000");
        for (QLineEdit* rate : {f->txt_crt_per_bag, f->txt_pala_per_bag, f->txt_mkdm_per_bag}) {
            type_into(rate, "");
            key(rate, Qt::Key_Return);
        }
        f->fram_Expns->show();
        type_into(f->txt_prt[0], "Discount");
        type_into(f->txt_amt[0], "-13.22");
        QCOMPARE(f->txt_ttl_exp->text(), QString("-13.22"));
        type_into(f->Text26, "ALLOWANCE");
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_print->click();
        QCOMPARE(shown_texts(), (QStringList{"Want to Save these Padatal Details?",
                                             "Refilled Details not entered,want to Continue?"}));
        const auto row = main_db().first("SELECT * FROM pdtl_master WHERE pdtl_nm = 'ALLOWANCE'", {});
        QVERIFY(row);
        QCOMPARE(row->dbl("expns"), -13.22);
        QCOMPARE(row->dbl("amt1"), -13.22);
        QCOMPARE(row->text("prt1"), QString("Discount"));
    }

    // The charges typed on the sheet cannot be negative: a minus typed into one is refused
    // with a word and the figure typed after it stands.
    void a_minus_in_a_charge_box_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        for (const auto& [box, caption] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"txt_crt_per_bag", "Cartage"},     {"txt_crtg", "Cartage"},        {"txt_pala_per_bag", "Pala Majuri"},
                 {"txt_pala", "Pala Majuri"},        {"txt_mkdm_per_bag", "Makadam"}, {"txt_mkdm", "Makadam"},
                 {"txt_Frt", "Lorry Freight"},       {"txt_brkg", "Brokarage"},      {"txt_others", "Others"},
                 {"txt_cmn_rt", "Cmn Rt"},           {"txt_vat", "GST"},             {"txt_col", "Collie Chrg"},
                 {"txt_postage", "Postage"},         {"txt_phn", "Phone Chrg"},      {"txt_rf_bgs", "Bags"},
                 {"txt_rf_rt", "Rate/Bag"},          {"txt_rf_bags", "Bags"},        {"txt_rfkg", "Weight"}})
            QTest::newRow(box) << box << caption;
    }
    void a_minus_in_a_charge_box()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        auto* f = static_cast<FRM_PTAL*>(open(true));
        const std::map<QString, QLineEdit*> boxes{
            {"txt_crt_per_bag", f->txt_crt_per_bag}, {"txt_crtg", f->txt_crtg},   {"txt_pala_per_bag", f->txt_pala_per_bag},
            {"txt_pala", f->txt_pala},               {"txt_mkdm_per_bag", f->txt_mkdm_per_bag},
            {"txt_mkdm", f->txt_mkdm},               {"txt_Frt", f->txt_Frt},     {"txt_brkg", f->txt_brkg},
            {"txt_others", f->txt_others},           {"txt_cmn_rt", f->txt_cmn_rt}, {"txt_vat", f->txt_vat},
            {"txt_col", f->txt_col},                 {"txt_postage", f->txt_postage}, {"txt_phn", f->txt_phn},
            {"txt_rf_bgs", f->txt_rf_bgs},           {"txt_rf_rt", f->txt_rf_rt}, {"txt_rf_bags", f->txt_rf_bags},
            {"txt_rfkg", f->txt_rfkg},
        };
        QLineEdit* b = boxes.at(box);
        if (f->Frame4->isAncestorOf(b)) f->Check3->click();
        QVERIFY(b->isVisible());
        ui::seam().shown.clear();
        type_into(b, "-5");
        QCOMPARE(b->text(), QString("5"));
        QCOMPARE(shown_messages(), QStringList{"Notice: Negative Values are not Allowed in " + caption + " Column"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
    }
};

QTEST_MAIN(TstPadatalBoxes)
#include "tst_padatal_boxes.moc"
