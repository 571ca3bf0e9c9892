#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_user_rights.h"
#include "purchase/padatal_seed.h"
#include "screens/platform/forms/grid.h"
#include "support/box_texts.h"
#include <QTableWidget>
#include "engine/platform/operator_seam.h"
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "screens/purchase/padatal/frm_pdtl_rt.h"
#include "screens/purchase/padatal/frm_update_disp.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace padatal;
using seed::d;

// The padatal by lot driven by keys: lots taken by code and by date, the charges and
// refill details worked to the grand total, the two saves with their reports, reopening
// from the open list, lot and padatal removal, and the F-keys with their forms.
class TstPadatalLotForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, agent = 0, lot_a = 0, lot_b = 0;
    FRM_PTAL* f = nullptr;

    static void enter(QLineEdit* box)
    {
        box->setFocus();
        key(box, Qt::Key_Return);
    }
    static void type_enter(QLineEdit* box, const QString& text)
    {
        type_into(box, text);
        key(box, Qt::Key_Return);
    }
    qint64 count(const QString& sql, const db::Params& p = {}) { return main_db().scalar(sql, p).toLongLong(); }
    QStringList line(int r)
    {
        QStringList out;
        for (int c = 1; c < lot_cols; ++c) out << f->MSFlexGrid1->text_matrix(r, c);
        return out;
    }
    void take(qint64 code)
    {
        type_enter(f->txt_ltcd_to, QString::number(code));
        QVERIFY(f->fram_actual->isVisible());
        enter(f->txt_take_wt);
    }
    // The two lots of the worked sheet, taken, with freight of 500.
    void worked_sheet()
    {
        take(lot_a);
        take(lot_b);
        type_enter(f->txt_Frt, "500");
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
        lot_a = padatal_seed::lot(agent, d(6, 1), item, 10, 1000, "12000", 7);
        lot_b = padatal_seed::lot(agent, d(6, 1), item, 5, 512.5, "11000", 8);
        f = forms::get<FRM_PTAL>();
        f->show_modeless();
        f->txt_date->setText("05-06-2017");
    }
    void cleanup() { forms::unload_all(); }

    void opens_empty_with_default_rates()
    {
        QCOMPARE(f->cmb_type->currentText(), QString("As It Is"));
        QCOMPARE(f->txt_crt_per_bag->text(), QString("6.00"));
        QCOMPARE(f->txt_pala_per_bag->text(), QString("1.00"));
        QCOMPARE(f->txt_mkdm_per_bag->text(), QString("5.00"));
        QCOMPARE(f->txt_cmn_rt->text(), QString("3.00"));
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, lc_agent), QString("Purch From"));
        QVERIFY(!f->lst_pdtl_nms->isVisible());
        // Opening the sheet writes nothing.
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE qnm IS NOT NULL"), 0);
    }

    // The worked sheet: two lots, the day's charges, freight, GST on the total value.
    void worked_sheet_by_keys()
    {
        worked_sheet();
        QCOMPARE(line(1), (QStringList{QString::number(lot_a), "10", "1000", "12000.00", "120000.00", "01-06-2017",
                                       "7", "", "Ravi Traders"}));
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_for_padatal"), 2);
        const QStringList got{f->txt_ttl_bags->text(), f->txt_tl_wt->text(), f->txt_first_ttl->text(),
                              f->txt_avg->text(), f->txt_Asf->text(), f->txt_cess->text(), f->txt_sub_ttl->text(),
                              f->txt_ttl_exp->text(), f->txt_cmn_amt->text(), f->txt_vat->text(),
                              f->txt_grnd->text(), f->txt_rate_per_qntl->text()};
        QCOMPARE(got, (QStringList{"15", "1512.5", "176375.00", "11661.16", "176.38", "2645.62", "182814.50",
                                   "680.00", "5504.84", "9174.72", "198174.06", "13102.42"}));
        f->cmb_vat_to->setCurrentIndex(1);
        QCOMPARE(f->txt_vat->text(), QString("0"));
    }

    // The refill details: 30 new bags of 49.5 kg at 20 a gunny bag; then the commission
    // put on the bill expenses by Enter in the GST box; then the refill save.
    void refill_and_save()
    {
        worked_sheet();
        f->Check3->click();
        QCOMPARE(f->cmb_type->currentText(), QString("Refilled"));
        QVERIFY(f->Frame4->isVisible() && !f->Frame1->isVisible() && !f->cmd_print->isVisible());
        type_enter(f->txt_rf_bags, "30");
        QVERIFY(f->txt_rfkg->hasFocus() || f->focusWidget() == f->txt_rfkg);
        type_enter(f->txt_rfkg, "49.5");
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 3), QString("1485"));
        QCOMPARE(f->txt_rf_ttl_wt->text(), QString("1485.0"));
        QCOMPARE(f->txt_rf_bgs->text(), QString("30"));
        QCOMPARE(f->txt_mkdm->text(), QString("150.00"));
        type_enter(f->txt_rf_rt, "20");
        QCOMPARE(f->txt_gbags->text(), QString("600.00"));
        QCOMPARE(f->txt_grnd->text(), QString("198903.06"));
        QCOMPARE(f->txt_pdtl_rt->text(), QString("13394.00"));
        QCOMPARE(f->txt_shrtg->text(), QString("1.8"));

        f->cmb_cmn_to->setCurrentIndex(cmn_sub_total);
        QCOMPARE(f->txt_cmn_amt->text(), QString("5525.08"));   // still on the total value
        enter(f->txt_vat);
        QCOMPARE(f->txt_cmn_amt->text(), QString("5484.44"));
        QCOMPARE(f->txt_grnd->text(), QString("198862.42"));

        type_into(f->Text26, "red one");
        QCOMPARE(f->Text26->text(), QString("RED ONE"));
        f->cmd_shrtg_Save->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'RED ONE' AND grnd = 198862.42"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master WHERE pdtl_nm = 'RED ONE' AND bags = 30"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE hmlrt = ?", {Money(3)}), 2);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("padatal_shrtg"));
        const QString printed = ui::seam().reports[0].text;
        QVERIFY(printed.contains("Padatal : RED ONE"));
        QVERIFY(printed.contains("Grand Total : 1,98,862.42"));
        QVERIFY(printed.contains("Padatl Rate : 13,391.00"));
        QVERIFY(printed.contains("Refill Details"));

        // A second save of the same new padatal is refused.
        ui::seam().reset();
        f->cmd_shrtg_Save->click();
        QVERIFY(shown_texts().contains("Sorry a Padatal With this name already Exists. Give a Different Name."));
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 2);

        // Reopened from the open list after Clear All.
        f->cmd_Clear_All->click();
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_for_padatal"), 0);
        f->Check4->click();
        QVERIFY(f->Check4->isChecked());
        QCOMPARE(texts_of(f->lst_pdtl_nms), QStringList{"RED ONE"});
        f->lst_pdtl_nms->setCurrentRow(0);
        f->lst_pdtl_nms_Click();
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QVERIFY(f->Check3->isChecked());
        QCOMPARE(f->MSFlexGrid2->rows(), 2);
        QCOMPARE(f->txt_rf_ttl_wt->text(), QString("1485.0"));
        QCOMPARE(f->cmb_cmn_to->currentIndex(), int(cmn_sub_total));
        QCOMPARE(f->txt_cmn_amt->text(), QString("5484.44"));   // on the bill expenses, as saved
        QCOMPARE(f->txt_grnd->text(), QString("198862.42"));
        QCOMPARE(f->Text26->text(), QString("RED ONE"));

        // Its first lot removed from the saved padatal: two questions, then reopened.
        f->grid_double_click(1, lc_code);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 1);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, lc_code), QString::number(lot_b));
    }

    // The plain save: the refill question, the report by the GST basis, the rows.
    void plain_save_data()
    {
        QTest::addColumn<int>("vat_to");
        QTest::addColumn<QString>("report");
        QTest::newRow("First Total") << 0 << "padatal";
        QTest::newRow("Zero") << 1 << "padatalvat";
    }
    void plain_save()
    {
        QFETCH(int, vat_to);
        QFETCH(QString, report);
        worked_sheet();
        f->cmb_vat_to->setCurrentIndex(vat_to);
        type_into(f->Text26, "P1");
        ui::seam().answers = {ui::vbYes, ui::vbNo};   // No to the refill question
        f->cmd_print->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 0);
        QVERIFY(shown_texts().contains("Refilled Details not entered,want to Continue?"));
        f->cmd_print->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'P1' AND entry_id = 5"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl"), 2);
        QVERIFY(!ui::seam().reports.empty());
        QCOMPARE(ui::seam().reports.back().name, report);
    }

    // Esc and Clear All over a new padatal ask only when what the operator put on it would
    // be lost (No the default: the sheet and what was typed stay; Yes goes on). Just opened
    // or just saved, Esc leaves and Clear All clears at once.
    void esc_and_clear_all_ask_over_typing_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::addColumn<QString>("done");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("goes_on");
        for (const bool esc : {true, false}) {
            const char* k = esc ? "Esc" : "Clear All";
            QTest::addRow("%s, just opened", k) << esc << "" << int(ui::vbNo) << false << true;
            QTest::addRow("%s, a lot taken, No", k) << esc << "lot" << int(ui::vbNo) << true << false;
            QTest::addRow("%s, a lot taken, Yes", k) << esc << "lot" << int(ui::vbYes) << true << true;
            QTest::addRow("%s, a box typed, No", k) << esc << "box" << int(ui::vbNo) << true << false;
            QTest::addRow("%s, saved", k) << esc << "saved" << int(ui::vbNo) << false << true;
        }
    }
    void esc_and_clear_all_ask_over_typing()
    {
        QFETCH(bool, esc);
        QFETCH(QString, done);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, goes_on);
        if (done == "lot" || done == "saved") take(lot_a);
        if (done == "box") type_into(f->txt_Frt, "500");
        if (done == "saved") {
            type_into(f->Text26, "P1");
            f->cmd_print->click();
            QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'P1'"), 1);
        }
        QVERIFY(!f->fram_actual->isVisible());
        const QString question = QString("Notice: This Padatal has changes that are not saved.\n") +
                                 (esc ? "Do You Want To Exit?" : "Do You Want To Clear It?");
        ui::seam().reset();
        ui::seam().answers = {answer};
        if (esc) QTest::keyClick(f, Qt::Key_Escape);
        else f->cmd_Clear_All->click();
        QCOMPARE(shown_messages(), asks ? QStringList{question} : QStringList{});
        if (esc) QCOMPARE(!f->isVisible(), goes_on);
        if (esc && goes_on) return;
        // The sheet as it stands: what was put on it kept, or emptied by Clear All.
        QCOMPARE(f->MSFlexGrid1->rows(), !goes_on && done == "lot" ? 2 : 1);
        QCOMPARE(f->txt_Frt->text(), !goes_on && done == "box" ? QString("500") : QString());
    }

    void refusals_when_taking()
    {
        take(lot_a);
        ui::seam().reset();
        type_enter(f->txt_ltcd_to, "0" + QString::number(lot_a));
        QCOMPARE(shown_texts(), QStringList{"This Lot Code Is Already Used.      "});
        type_enter(f->txt_ltcd_to, "999999");
        QCOMPARE(shown_texts().last(), QString("Enter Valid Lot Code.         "));
        f->cmb_type->setCurrentIndex(-1);
        type_enter(f->txt_ltcd_to, QString::number(lot_b));
        QCOMPARE(shown_messages().last(), QString("Notice: Select Type"));
        QCOMPARE(f->txt_ltcd_to->text(), QString());
    }

    // A lot held in part by a saved padatal offers what is left and says what is held.
    void part_of_a_lot()
    {
        const qint64 lot = padatal_seed::lot(agent, d(6, 2), item, 40, 1620.5, "9000", 9);
        QCOMPARE(save_padatal(main_db(), padatal_seed::request("HELD", {padatal_seed::line(lot, 15, 610, "9000")})),
                 SaveResult::saved);
        type_enter(f->txt_ltcd_to, QString::number(lot));
        QCOMPARE(f->txt_take_bags->text(), QString("25"));
        QCOMPARE(f->txt_take_wt->text(), QString("1010.5"));
        QCOMPARE(f->lbldis->text(), QString("Dispatched-15- Bags of Weight  610.0"));
        QCOMPARE(f->lbldtls->text(), QString("40-Bags Of Weight-1620.5  Rate-9000.00"));
        type_into(f->txt_take_bags, "5");
        type_into(f->txt_take_wt, "200");
        enter(f->txt_take_wt);
        QCOMPARE(line(1).mid(1, 4), (QStringList{"5", "200", "9000.00", "18000.00"}));
        QVERIFY(!f->fram_actual->isVisible());

        // F5: the padatals that hold the lot, with their total in red.
        QTest::keyClick(f, Qt::Key_F5);
        type_enter(f->txt_pdtl_dtls, QString::number(lot));
        QCOMPARE(f->lbldtlss->text(), QString("40-Bags Of Weight-1620.5  Rate-9000.00"));
        QCOMPARE(f->lst_pdtls->rows(), 3);
        QCOMPARE(f->lst_pdtls->text_matrix(1, 0), QString("HELD"));
        QCOMPARE(f->lst_pdtls->text_matrix(2, 2), QString("610.0"));
    }

    // A range of codes, a quality and a rate range of a purchase date.
    void picks()
    {
        const qint64 lot_c = padatal_seed::lot(agent, d(6, 1), item, 3, 300, "9000", 9);
        main_db().exec("UPDATE daily_entry_master SET qnm = 'Teja' WHERE lot_code = ?", {lot_b});
        type_into(f->txt_lt_form, QString::number(lot_a));
        type_enter(f->txt_lt_to, QString::number(lot_b));
        QCOMPARE(f->MSFlexGrid1->rows(), 3);

        // The lines taken are dropped: Yes to the question.
        ui::seam().answers = {ui::vbYes};
        f->cmd_Clear_All->click();
        f->txt_dt->setText("01-06-2017");
        type_enter(f->txt_qty_nm, "teja");
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, lc_code), QString::number(lot_b));
        type_enter(f->txt_qty_nm, "--");   // the lots without a quality
        QCOMPARE(f->MSFlexGrid1->rows(), 4);

        // The rate range starts a new sheet.
        type_into(f->txt_rt_fr, "9000");
        type_enter(f->txt_rt_to, "11000");
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, lc_code), QString::number(lot_b));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, lc_code), QString::number(lot_c));
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_for_padatal"), 2);
        QCOMPARE(f->txt_rt_fr->text(), QString("9000"));

        // Without a pick date nothing is cleared.
        f->txt_dt->clear();
        ui::seam().reset();
        type_enter(f->txt_rt_to, "11000");
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(shown_texts(), QStringList{"Enter Valid Date"});
    }

    // Every lot of a purchase date, in one go: one of another item is refused.
    void date_take()
    {
        const qint64 other_item = main_db().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Turmeric"}, "it_id");
        padatal_seed::lot(agent, d(6, 1), other_item, 3, 100, "5000");
        f->txt_dt->setText("01-06-2017");
        enter(f->txt_dt);
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(shown_texts(), QStringList{"Enter Valid Lot Code.         "});
        QCOMPARE(f->txt_grnd->text(), QString("197634.06"));
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_for_padatal"), 2);
    }

    // Lines corrected by double click and a right click; a line removed from a new sheet.
    void line_edits()
    {
        take(lot_a);
        take(lot_b);
        QTest::keyClick(f, Qt::Key_F2);
        QVERIFY(f->fram_edit_rate->isVisible());
        type_enter(f->txt_pls_minus, "-50");
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, lc_rate), QString("11950"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, lc_amount), QString("119500.00"));
        ui::seam().input_answers = {"5"};
        f->grid_right_click(2);
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, lc_weight), QString("517.5"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, lc_extra), QString("5"));
        QCOMPARE(f->txt_tl_wt->text(), QString("1517.5"));
        ui::seam().input_answers = {"0"};
        f->grid_double_click(2, lc_weight);
        QCOMPARE(line(2).mid(1, 4), (QStringList{"0", "0", "0", "0"}));
        QCOMPARE(f->txt_ttl_bags->text(), QString("10"));
        ui::seam().input_answers = {"abc"};
        f->grid_double_click(1, lc_bags);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, lc_bags), QString("10"));
        f->grid_double_click(1, lc_code);   // Yes to "Want to Remove This Lot??"
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_for_padatal WHERE ltcd = ?", {lot_a}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_for_padatal"), 1);
    }

    void add_to_existing_needs_the_right()
    {
        set_all_rights(false);
        f->Check4->click();
        QVERIFY(!f->Check4->isChecked());
        QCOMPARE(shown_messages(), QStringList{"Sorry: This Facility Is Not Enabled For You."});
    }

    void delete_padatal()
    {
        worked_sheet();
        type_into(f->Text26, "GONE");
        f->cmd_print->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 2);
        f->txt_pdtl_nm->setText("GONE");
        set_all_rights(false);
        f->cmd_Delete->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 2);
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        set_all_rights(true);
        f->cmd_Delete->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_for_padatal"), 0);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
    }

    // F1 hands the key pressed in the legend back; Esc closes the innermost item first.
    void keys()
    {
        ui::seam().on_modal = [](Form* legend) { QTest::keyClick(legend, Qt::Key_F3); };
        QTest::keyClick(f, Qt::Key_F1);
        QVERIFY(f->fram_qlty->isVisible());
        type_into(f->txt_qlt_ltcd, QString::number(lot_a));
        type_enter(f->txt_qlt_nm, " Teja ");
        QCOMPARE(main_db().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {lot_a}).toString(),
                 QString("Teja"));
        type_into(f->txt_ltcd_to, QString::number(lot_a));
        enter(f->txt_ltcd_to);
        QTest::keyClick(f, Qt::Key_F7);
        QVERIFY(f->fram_Expns->isVisible() && !f->fram_qlty->isVisible());
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->fram_Expns->isVisible() && f->fram_actual->isVisible());
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->fram_actual->isVisible());
        QCOMPARE(f->txt_take_bags->text(), QString());

        // F9: the rate master saves the firm's rates of a type.
        ui::seam().on_modal = [](Form* m) {
            auto* rt = static_cast<frm_pdtl_rt*>(m);
            rt->Combo1->setCurrentIndex(1);
            type_into(rt->txt_crt_rt, "7.5");
            rt->cmb_vat_to->setCurrentIndex(3);
            rt->Command1->click();
        };
        QTest::keyClick(f, Qt::Key_F9);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_rate_master WHERE tp = 1 AND crt_rt = ? AND p2 = 3", {seed::rs("7.5")}),
                 1);
        f->cmb_type->setCurrentIndex(1);
        QCOMPARE(f->txt_crt_per_bag->text(), QString("7.50"));
        QCOMPARE(f->cmb_vat_to->currentText(), QString("Zero"));

        // The lot taken is dropped: Yes to the question.
        ui::seam().answers = {ui::vbYes};
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }

    // F8: the dispatch marking of the firm's open padatals.
    void dispatch_marking()
    {
        save_padatal(main_db(), padatal_seed::request("OPEN ONE", {padatal_seed::line(lot_a, 5, 50, "1000")}));
        QTest::keyClick(f, Qt::Key_F8);
        auto* disp = forms::find<frm_update_disp>();
        QVERIFY(disp && disp->isVisible());
        Grid* grid = disp->MSFlexGrid1;
        QCOMPARE(grid->text_matrix(1, 1), QString("OPEN ONE"));
        grid->set_row(1);
        grid->set_col(1);
        grid->table()->setFocus();
        QTest::keyClicks(grid->table(), "1");
        QVERIFY(grid->editor_open());
        QTest::keyClick(grid->editor(), Qt::Key_Return);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE disp = 1 AND edit_id = 5"), 1);
        QCOMPARE(grid->rows(), 3);   // a row added after the last
        QCOMPARE(grid->row(), 2);
        f->Check4->click();
        QVERIFY(!f->txt_pdtl_nm->isVisible());   // no open padatal left
    }
};

QTEST_MAIN(TstPadatalLotForm)
#include "tst_padatal_lot_form.moc"
