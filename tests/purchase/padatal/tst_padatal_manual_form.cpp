/*
 * Drives the manual padatal form through simulated keys and clicks against a test database, then
 * checks the form's boxes, the stored rows and the captured reports. Before a test runs, init()
 * seeds the day's rates and opens a new form, which the tests reach through the shared pointer f.
 * Most tests start from the same two-line sheet, so their expected totals come from one set of
 * figures. Answers to prompts are queued in the operator seam before the action that asks for
 * them, and the messages and reports are read back afterwards. cleanup() unloads the forms, so no
 * sheet carries over.
 */
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_user_rights.h"
#include "purchase/padatal_seed.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/padatal/frm_padatal_manual.h"
#include "support/box_texts.h"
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

// The manual padatal driven by keys: typed purchase lines, the typed gunny amount and
// the sheet worked out, the three buttons with their reports, reopening from the open
// list with its refill groups, a line corrected, and the deletion.
class TstPadatalManualForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Borrowed from the forms registry and not deleted here. It is good only until the forms are
    // unloaded, after which open() must set it again.
    frm_padatal_manual* f = nullptr;

    // Return is what makes the form act on a box, while type_into() alone just fills it. Return in
    // txt_wt enters the purchase line, so the weight has to be typed after the line's other
    // figures.
    static void type_enter(QLineEdit* box, const QString& text)
    {
        type_into(box, text);
        key(box, Qt::Key_Return);
    }
    qint64 count(const QString& sql, const db::Params& p = {}) { return main_db().scalar(sql, p).toLongLong(); }
    void open()
    {
        f = forms::get<frm_padatal_manual>();
        f->show_modeless();
        f->txt_date->setText("05-06-2017");
    }
    // The two lines of the worked sheet typed, with gunny bags of 600 and freight of 500.
    void type_sheet()
    {
        // Name and lot are typed once only: after the first line the name stays and the lot steps
        // from 7 to 8, which the second line relies on.
        type_into(f->txt_nm, "suresh");
        type_into(f->txt_lot_no, "7");
        type_into(f->txt_bags, "10");
        type_into(f->txt_rt, "12000");
        type_enter(f->txt_wt, "1000");
        type_into(f->txt_bags, "5");
        type_into(f->txt_rt, "11000");
        type_enter(f->txt_wt, "512.5");
        type_enter(f->txt_gbags, "600");
        type_enter(f->txt_Frt, "500");
    }
    // Column 0 is left out, so list positions are one less than grid columns: position 3 is the
    // weight, and mid(2, 4) gives bags, weight, rate and amount.
    QStringList line(int r)
    {
        QStringList out;
        for (int c = 1; c < manual_cols; ++c) out << f->MSFlexGrid1->text_matrix(r, c);
        return out;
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
        // The suite was started on the fixture, so it is ended while the fixture still exists.
        padatal_seed::end_form_suite();
        fx.reset();
    }
    void init()
    {
        // The rates must be stored before the form opens, since the form shows them without
        // further typing, as the cartage rate of 6 in typed_sheet() does.
        padatal_seed::day_rates(padatal_seed::begin_test(fx->fid), d(6, 5));
        open();
    }
    void cleanup() { forms::unload_all(); }

    void typed_sheet()
    {
        QCOMPARE(f->txt_crt_per_bag->text(), QString("6"));   // the stored rates as plain numbers
        type_sheet();
        // The rate is per 100 units of weight: 1000 x 12000 / 100 = 120000.00.
        QCOMPARE(line(1), (QStringList{"SURESH", "7", "10", "1000", "12000", "120000.00", "1", ""}));
        QCOMPARE(line(2).mid(0, 2), (QStringList{"SURESH", "8"}));
        QCOMPARE(f->txt_lot_no->text(), QString("9"));
        QCOMPARE(f->txt_bags->text(), QString());
        QCOMPARE(f->txt_tl_wt->text(), QString("1512.5"));
        // 120000.00 for the first line plus 512.5 x 11000 / 100 = 56375.00 for the second.
        QCOMPARE(f->txt_first_ttl->text(), QString("176375.00"));
        QCOMPARE(f->txt_mkdm->text(), QString("75.00"));
        // For 15 bags, cartage at 6 is 90, pala majuri at 1 is 15 and makadam at 5 is 75; with
        // gunny bags of 600 and freight of 500 that makes 1280.
        QCOMPARE(f->txt_ttl_exp->text(), QString("1280.00"));
        QCOMPARE(f->txt_exp->text(), QString("1280.00"));
        QCOMPARE(f->txt_grnd->text(), QString("198822.06"));
        // The grand total spread over the weight in hundreds: 198822.06 / 15.125 = 13145.26.
        QCOMPARE(f->txt_rate_per_qntl->text(), QString("13145.26"));
        f->cmb_cmn_to->setCurrentIndex(cmn_first_total);
        f->txt_vat->setFocus();
        key(f->txt_vat, Qt::Key_Return);
        QCOMPARE(f->txt_rate_per_qntl->text(), QString("13145.00"));

        // Expense lines total at once and enter the extra expenses.
        QTest::keyClick(f, Qt::Key_F7);
        QVERIFY(f->fram_Expns->isVisible());
        type_into(f->txt_amt[0], "100");
        type_into(f->txt_amt[1], "50.5");
        QCOMPARE(f->txt_grand_total->text(), QString("150.50"));
        // 1280.00 + 150.50, reached without a Return in the amount boxes.
        QCOMPARE(f->txt_ttl_exp->text(), QString("1430.50"));
    }

    void missing_fields_refuse_a_line()
    {
        type_into(f->txt_rt, "100");
        type_enter(f->txt_wt, "50");
        QCOMPARE(shown_messages(), QStringList{"Error: Enter Bags"});
        // The one row is the heading, so the refused line left nothing in the grid.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        type_into(f->txt_bags, "2");
        type_enter(f->txt_wt, "50");
        // A missing name or lot does not refuse the line as missing bags do: the name becomes
        // dashes and the lot starts at 0 or blank, leaving 1 in the box.
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, mc_from), QString("----"));
        QCOMPARE(f->txt_lot_no->text(), QString("1"));
    }

    // Save and print, reopen from the list, add refill groups, save again with them.
    void save_reopen_and_refill()
    {
        type_sheet();
        type_into(f->Text26, "hand one");
        f->cmd_print->click();
        // A padatal is stored as one row per purchase line under its name, hence 2. The name is
        // typed in small letters and stored in capitals.
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'HAND ONE' AND lt_no IS NOT NULL "
                       "AND entry_id = 5 AND vat_tp = 0"),
                 2);
        QVERIFY(!ui::seam().reports.empty());
        QCOMPARE(ui::seam().reports.back().name, QString("padatalm"));
        QVERIFY(ui::seam().reports.back().text.contains("Grand Total : 1,98,822.06"));
        QVERIFY(ui::seam().reports.back().text.contains("SURESH"));
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl WHERE tp = 1"), 2);

        f->unload();
        forms::unload_all();
        open();
        // A different user from the one who saved, so that the later check can tell edit_id 6 from
        // the entry_id 5 that must survive the edit.
        session().current_user_id = 6;
        QVERIFY(!f->txt_pdtl_nm->isVisible());
        f->Check4->click();
        QVERIFY(f->Label24->isVisible() && f->lst_pdtl_nms->isVisible());
        QCOMPARE(texts_of(f->lst_pdtl_nms), QStringList{"HAND ONE"});
        f->lst_pdtl_nms->setCurrentRow(0);
        f->lst_pdtl_nms_Click();
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(line(2), (QStringList{"SURESH", "8", "5", "512.5", "11000", "56375.00", "", ""}));
        QCOMPARE(f->txt_gbags->text(), QString("600"));   // as typed
        QCOMPARE(f->txt_grnd->text(), QString("198822.06"));
        QCOMPARE(f->Text26->text(), QString("HAND ONE"));

        f->Check3->click();
        QVERIFY(f->Frame4->isVisible() && !f->Frame1->isVisible() && !f->Frame3->isVisible());
        type_into(f->txt_rf_bags, "30");
        type_enter(f->txt_rfkg, "49.5");
        QCOMPARE(f->txt_rf_ttl_wt->text(), QString("1485.0"));
        // The same grand total over the refilled weight, to a whole number: 198822.06 / 14.85 =
        // 13388.69, shown as 13389.00.
        QCOMPARE(f->txt_pdtl_rt->text(), QString("13389.00"));
        // The weight lost in refilling as a percentage of the purchase: (1512.5 - 1485) / 1512.5 =
        // 1.8.
        QCOMPARE(f->txt_shrtg->text(), QString("1.8"));
        QCOMPARE(f->txt_rf_bags->text(), QString("30"));   // the boxes keep their figures
        f->cmd_shrtg_Save->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'HAND ONE' AND entry_id = 5 AND edit_id = 6"),
                 2);
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master WHERE pdtl_nm = 'HAND ONE' AND pd_rt = 13389"), 1);
        QVERIFY(!ui::seam().reports.empty());
        QCOMPARE(ui::seam().reports.back().name, QString("padatal_shrtgm"));

        // "P&rint" fills the print tables only.
        main_db().exec("DELETE FROM pdtl");
        f->Command1->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 2);

        // Reopened, its refill groups come back as stored.
        f->Check3->click();
        // Return in the name box loads the padatal by its name, the other way in besides the list.
        f->txt_pdtl_nm->setFocus();
        key(f->txt_pdtl_nm, Qt::Key_Return);
        QVERIFY(f->Frame4->isVisible());
        QCOMPARE(f->MSFlexGrid2->rows(), 2);
        QCOMPARE(f->txt_pdtl_rt->text(), QString("13389.00"));

        f->cmd_Delete->click();
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), 0);
        // Deleting takes the refill groups along with the purchase lines, and the sheet is emptied
        // too.
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master"), 0);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QVERIFY(!f->Check4->isChecked());
    }

    void line_corrections()
    {
        type_sheet();
        ui::seam().input_answers = {""};
        f->grid_click(1, mc_bags);   // Cancel leaves the line
        QCOMPARE(line(1).mid(2, 4), (QStringList{"10", "1000", "12000", "120000.00"}));
        ui::seam().input_answers = {"900"};
        f->grid_click(1, mc_weight);
        // The amount follows the corrected weight, 900 x 12000 / 100 = 108000.00, and the total
        // weight becomes 900 + 512.5.
        QCOMPARE(line(1).mid(2, 4), (QStringList{"10", "900", "12000", "108000.00"}));
        QCOMPARE(f->txt_tl_wt->text(), QString("1412.5"));
        ui::seam().input_answers = {"0"};
        f->grid_click(2, mc_bags);
        // Zero bags clears the line's figures but keeps its row; the double click on the serial
        // number is what removes it.
        QCOMPARE(line(2).mid(2, 4), (QStringList{"0", "0", "0", "0"}));
        f->grid_double_click(2, mc_sno);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->txt_ttl_bags->text(), QString("10"));
    }

    // Esc over the manual padatal asks only when what the operator put on it would be lost:
    // a line typed or, on a saved padatal, a line's figure corrected in the grid (No keeps
    // the sheet, Yes leaves). Just opened or just saved, it leaves at once.
    void esc_asks_over_typing_data()
    {
        QTest::addColumn<QString>("done");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked");
        const QString question = "Notice: %1 has changes that are not saved.\nDo You Want To Exit?";
        // An empty "asked" means no question is expected. The queued No would keep the form open
        // if one came up, so the form closing confirms that none did.
        QTest::newRow("just opened") << "" << int(ui::vbNo) << "";
        QTest::newRow("a line typed, No") << "typed" << int(ui::vbNo) << question.arg("This Padatal");
        QTest::newRow("a line typed, Yes") << "typed" << int(ui::vbYes) << question.arg("This Padatal");
        QTest::newRow("saved") << "saved" << int(ui::vbNo) << "";
        QTest::newRow("saved, a figure corrected, No") << "corrected" << int(ui::vbNo) << question.arg("Padatal HAND");
    }
    void esc_asks_over_typing()
    {
        QFETCH(QString, done);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        if (!done.isEmpty()) type_sheet();
        if (done == "saved" || done == "corrected") {
            type_into(f->Text26, "hand");
            f->cmd_print->click();
            QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'HAND'"), 2);
        }
        if (done == "corrected") {
            ui::seam().input_answers = {"900"};
            // Sent as the grid's own signal rather than by calling grid_click(), so the connection
            // between grid and form is tested as well.
            emit f->MSFlexGrid1->clicked(1, mc_weight);
            QCOMPARE(line(1).at(3), QString("900"));
        }
        // Clears what typing and saving left in the seam, so the messages compared below come from
        // Esc alone. The answer is queued after it.
        ui::seam().reset();
        ui::seam().answers = {answer};
        QTest::keyClick(f, Qt::Key_Escape);
        QCOMPARE(shown_messages(), asked.isEmpty() ? QStringList{} : QStringList{asked});
        const bool stays = answer == ui::vbNo && !asked.isEmpty();
        QCOMPARE(f->isVisible(), stays);
        if (stays) QCOMPARE(f->MSFlexGrid1->rows(), 3);
    }

    // Without the right an edit of a saved manual padatal is refused and writes nothing.
    void rights()
    {
        type_sheet();
        type_into(f->Text26, "MINE");
        f->cmd_print->click();
        f->txt_pdtl_nm->setText("MINE");
        // Taken away only after the save, because the refusal needs a stored padatal to act on.
        set_all_rights(false);
        ui::seam().reset();
        f->Check4->click();
        QVERIFY(!f->Check4->isChecked());
        f->cmd_print->click();
        QVERIFY(shown_texts().contains("This Facility Is Not Enabled For You."));
        f->cmd_Delete->click();
        // Both rows remain, so neither the refused save nor the refused deletion touched them.
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'MINE'"), 2);
    }

    void esc_closes_the_innermost_frame()
    {
        QTest::keyClick(f, Qt::Key_F7);
        f->grid_click(0, mc_pur_date);
        // Shown on top of the expenses frame, so three presses of Esc have to close the date
        // frame, the expenses frame and then the form, one at a time. No line was typed, so the
        // last press leaves without a question.
        f->Frame_pur_dt->show();
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->Frame_pur_dt->isVisible() && f->fram_Expns->isVisible());
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->fram_Expns->isVisible() && f->isVisible());
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }
};

QTEST_MAIN(TstPadatalManualForm)
#include "tst_padatal_manual_form.moc"
