#include "purchase/padatal/sheet_by_keys.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/lost_commit.h"
#include "support/shown_messages.h"
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace padatal;
using namespace sheet_by_keys;
using seed::d;

// A padatal saved, opened again with "Add to Existing Padatal" and saved again unchanged,
// on both sheets: refilled into bags of kilograms with two and three places, finished by
// Enter in the GST box, taken in part, typed without a lot number or purchase date. The
// sheet opened again shows every figure it was saved with, the second save goes through,
// and it stores the rows of the first. A save again whose answer to COMMIT was lost is
// settled by the padatal's own Save.
class TstPadatalReopen : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, agent = 0;

    // Every figure and text of the sheet as it shows them: its boxes, choices, lines and
    // refill groups (a figure shown "06.00" where it showed "6.00" is not as it was).
    QStringList sheet(padatal_sheet_form* f)
    {
        QStringList out;
        auto box = [&](const char* name, const QLineEdit* b) { out << QString(name) + "=" + b->text(); };
        box("date", f->txt_date);
        box("ttl_bags", f->txt_ttl_bags);
        box("tl_wt", f->txt_tl_wt);
        box("avg", f->txt_avg);
        box("crt_per_bag", f->txt_crt_per_bag);
        box("crtg", f->txt_crtg);
        box("pala_per_bag", f->txt_pala_per_bag);
        box("pala", f->txt_pala);
        box("mkdm_per_bag", f->txt_mkdm_per_bag);
        box("mkdm", f->txt_mkdm);
        box("frt", f->txt_Frt);
        box("gbags", f->txt_gbags);
        box("brkg", f->txt_brkg);
        box("others", f->txt_others);
        box("ttl_exp", f->txt_ttl_exp);
        box("first_ttl", f->txt_first_ttl);
        box("pk", f->txt_pk);
        box("hml", f->txt_hml);
        box("wtf", f->txt_wtf);
        box("asf", f->txt_Asf);
        box("dal", f->txt_dal);
        box("cess", f->txt_cess);
        box("sub_ttl", f->txt_sub_ttl);
        box("first_grand", f->txt_first_grand);
        box("cmn_rt", f->txt_cmn_rt);
        box("cmn_amt", f->txt_cmn_amt);
        box("grnd", f->txt_grnd);
        box("vat", f->txt_vat);
        box("rate_per_qntl", f->txt_rate_per_qntl);
        box("cmn_plus", f->txt_cmn_plus);
        box("grand_total", f->txt_grand_total);
        box("rf_ttl_bgs", f->txt_rf_ttl_bgs);
        box("rf_ttl_wt", f->txt_rf_ttl_wt);
        box("pdtl_rt", f->txt_pdtl_rt);
        box("shrtg", f->txt_shrtg);
        box("party", f->txt_party_nm);
        for (size_t i = 0; i < 7; ++i) {
            box("prt", f->txt_prt[i]);
            box("amt", f->txt_amt[i]);
        }
        out << QString("vat_to=%1").arg(f->cmb_vat_to->currentIndex())
            << QString("cmn_to=%1").arg(f->cmb_cmn_to->currentIndex());
        if (auto* l = dynamic_cast<FRM_PTAL*>(f)) {
            box("rf_bgs", l->txt_rf_bgs);
            box("rf_rt", l->txt_rf_rt);
            box("col", l->txt_col);
            box("postage", l->txt_postage);
            box("phn", l->txt_phn);
            for (QLineEdit* note : l->txt_dt_notes) box("note", note);
            out << "type=" + l->cmb_type->currentText();
        } else {
            box("exp", static_cast<frm_padatal_manual*>(f)->txt_exp);
        }
        // The manual sheet's mark of a line typed on it is not a figure of the line.
        const int typed_mark = dynamic_cast<FRM_PTAL*>(f) ? -1 : int(mc_typed);
        for (Grid* g : {f->MSFlexGrid1, f->MSFlexGrid2})
            for (int r = 1; r < g->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->cols(); ++c)
                    if (g != f->MSFlexGrid1 || c != typed_mark) cells << g->text_matrix(r, c);
                out << cells.join('|');
            }
        return out;
    }
    // The stored rows of the firm's padatals and of the refill groups, the user who saved
    // a padatal again and the revision each save counts up left out.
    QStringList stored()
    {
        QStringList out;
        for (const char* table : {"pdtl_master", "shrtg_master"})
            for (const db::Row& r : main_db().query(QString("SELECT * FROM ") + table)) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i)
                    if (r.names()[size_t(i)].compare("edit_id", Qt::CaseInsensitive) != 0 &&
                        r.names()[size_t(i)].compare("revision", Qt::CaseInsensitive) != 0)
                        cells << r.names()[size_t(i)] + "=" +
                                     (r.value(i).isNull() ? QString("NULL") : r.value(i).toString());
                out << QString(table) + ": " + cells.join(", ");
            }
        out.sort();
        return out;
    }
    void save(padatal_sheet_form* f, bool refilled)
    {
        ui::seam().shown.clear();
        (refilled ? f->cmd_shrtg_Save : f->cmd_print)->click();
        QStringList asked{"Want to Save these Padatal Details?"};
        if (!refilled) asked << "Refilled Details not entered,want to Continue?";
        QCOMPARE(shown_texts(), asked);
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
    void cleanup()
    {
        forms::unload_all();
        forms::forget_unconfirmed_saves();
    }

    void saved_opened_and_saved_again_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expense");       // "name|amount" of the first expense line
        QTest::addColumn<QStringList>("groups");    // refill groups "bags|kg a bag"
        QTest::addColumn<int>("vat_to");
        QTest::addColumn<int>("cmn_to");
        QTest::addColumn<QString>("gst");           // typed before Enter in the GST box; "enter": Enter alone
        QTest::addColumn<QString>("rf_total");      // the refilled weight the sheet was saved with
        QTest::addColumn<QString>("rate");          // and its padatal rate

        QTest::newRow("lot 1: 30 x 4.841 kg, Freight -25")
            << true << QStringList{"30|150|7073.62"} << "Freight|-25" << QStringList{"30|4.841"} << 0 << 0 << ""
            << "145.2" << "8559.00";
        QTest::newRow("by lot: 152 x 4.899 + 158 x 4.697 kg")
            << true << QStringList{"310|1530|9000"} << "" << QStringList{"152|4.899", "158|4.697"} << 0 << 0 << ""
            << "1486.7" << "";
        QTest::newRow("by lot: 3 x 33.33 + 2 x 33.35 kg")
            << true << QStringList{"5|170|9000"} << "" << QStringList{"3|33.33", "2|33.35"} << 0 << 0 << ""
            << "166.7" << "";
        QTest::newRow("by lot: GST typed, commission on the bill expenses")
            << true << QStringList{"10|1000|12000", "5|512.5|11000"} << "" << QStringList{} << 0 << int(cmn_sub_total)
            << "9000" << "" << "";
        QTest::newRow("by lot: refilled, Enter in GST on the second total")
            << true << QStringList{"30|150|7073.62"} << "Freight|-25" << QStringList{"30|4.841"} << 0
            << int(cmn_second_total) << "enter" << "145.2" << "";
        QTest::newRow("by lot: part of a lot, 1010.25 kg")
            << true << QStringList{"40|1620.5|9000|25|1010.25"} << "" << QStringList{} << 0 << 0 << "" << "" << "";
        QTest::newRow("manual: 10 x 4.841 kg, Freight -50")
            << false << QStringList{"10|50|12000|7|03-06-2017"} << "Freight|-50" << QStringList{"10|4.841"} << 0 << 0
            << "" << "48.4" << "";
        QTest::newRow("manual: three-decimal kg, GST typed on the goods")
            << false << QStringList{"310|1530|9000|7|03-06-2017"} << "" << QStringList{"152|4.899", "158|4.697"} << 0
            << int(cmn_ttl_amt) << "7000" << "1486.7" << "";
        QTest::newRow("manual: refilled without GST")
            << false << QStringList{"5|170|9000|7|03-06-2017"} << "" << QStringList{"3|33.33", "2|33.35"} << 1 << 0
            << "" << "166.7" << "";
        QTest::newRow("manual: no lot number, no purchase date")
            << false << QStringList{"10|1000|12000", "5|512.5|11000|8|"} << "" << QStringList{} << 0 << 0 << "" << ""
            << "";
    }
    void saved_opened_and_saved_again()
    {
        QFETCH(bool, by_lot);
        QFETCH(QStringList, lines);
        QFETCH(QString, expense);
        QFETCH(QStringList, groups);
        QFETCH(int, vat_to);
        QFETCH(int, cmn_to);
        QFETCH(QString, gst);
        QFETCH(QString, rf_total);
        QFETCH(QString, rate);

        padatal_sheet_form* f = open(by_lot);
        for (int i = 0; i < lines.size(); ++i) add_line(f, lines[i], agent, item, i + 1);
        QCOMPARE(f->MSFlexGrid1->rows(), 1 + int(lines.size()));
        add_expense(f, expense);
        const bool refilled = !groups.isEmpty();
        refill(f, groups);
        f->cmb_vat_to->setCurrentIndex(vat_to);
        f->cmb_cmn_to->setCurrentIndex(cmn_to);
        enter_gst(f, gst);
        if (!rf_total.isEmpty()) QCOMPARE(f->txt_rf_ttl_wt->text(), rf_total);
        if (!rate.isEmpty()) QCOMPARE(f->txt_pdtl_rt->text(), rate);
        type_into(f->Text26, "PT1");
        save(f, refilled);
        const QStringList shown = sheet(f);
        const QStringList rows = stored();
        QVERIFY(!rows.isEmpty());

        forms::unload_all();
        f = open(by_lot);
        f->Check4->click();
        QCOMPARE(f->lst_pdtl_nms->count(), 1);
        f->lst_pdtl_nms->setCurrentRow(0);
        f->lst_pdtl_nms_Click();
        QCOMPARE(f->Text26->text(), QString("PT1"));
        QCOMPARE(sheet(f), shown);

        const qint64 revision = main_db().scalar("SELECT MAX(revision) FROM pdtl_master").toLongLong();
        save(f, refilled);
        // Saved again (its revision counted up), and stored as it was.
        QCOMPARE(main_db().scalar("SELECT MAX(revision) FROM pdtl_master").toLongLong(), revision + 1);
        QCOMPARE(stored(), rows);
    }

    // A Save of a padatal opened for a change whose answer to COMMIT was lost, on either
    // sheet and by either save: the next Save of that padatal (by its name) asks the server
    // first. Stored: "Saved As Padatal PT1.", nothing stored again, and the sheet goes on as
    // after its save: printed, and saved again under its name by the Save after it; not
    // stored: the Save stores it; under way: refused naming the padatal until the server
    // tells. Another padatal saved on the sheet meanwhile is stored as its own, the first
    // one still pending.
    void an_unconfirmed_save_is_settled_by_its_own_save_data()
    {
        QTest::addColumn<bool>("by_lot");
        QTest::addColumn<bool>("refilled");
        QTest::addColumn<QString>("after");
        for (const bool by_lot : {true, false}) {
            const QString sheet = by_lot ? "by lot: " : "manual: ";
            QTest::newRow(qPrintable(sheet + "stored, then Save twice")) << by_lot << false << "stored";
            QTest::newRow(qPrintable(sheet + "refilled, stored, then Save twice")) << by_lot << true << "stored";
            QTest::newRow(qPrintable(sheet + "not stored, then Save")) << by_lot << false << "not stored";
            QTest::newRow(qPrintable(sheet + "another padatal saved after it")) << by_lot << false << "another";
            QTest::newRow(qPrintable(sheet + "under way, then stored, then Save")) << by_lot << false << "under way";
        }
    }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(bool, by_lot);
        QFETCH(bool, refilled);
        QFETCH(QString, after);
        const QStringList lines = refilled ? QStringList{"30|150|7073.62"} : QStringList{"10|1000|12000", "5|512.5|11000"};
        padatal_sheet_form* f = open(by_lot);
        for (int i = 0; i < lines.size(); ++i) add_line(f, lines[i], agent, item, i + 1);
        refill(f, refilled ? QStringList{"30|4.841"} : QStringList{});
        type_into(f->Text26, "PT1");
        save(f, refilled);
        // PT1 opened again for a change: the freight typed.
        const auto open_for_change = [&](const QString& name) {
            forms::unload_all();
            f = open(by_lot);
            f->Check4->click();
            f->txt_pdtl_nm->setText(name);
            f->txt_pdtl_nm_Enter();
            QCOMPARE(f->Text26->text(), name);
        };
        open_for_change("PT1");
        type_enter(f->txt_Frt, "500");
        const SaveKind kind = by_lot ? (refilled ? SaveKind::lot_refill : SaveKind::lot_plain)
                                     : (refilled ? SaveKind::manual_refill : SaveKind::manual_plain);
        const QString report = report_of(kind, f->cmb_vat_to->currentIndex());
        const auto press_save = [&] {
            ui::seam().shown.clear();
            ui::seam().reports.clear();
            (refilled ? f->cmd_shrtg_Save : f->cmd_print)->click();
            return shown_messages().last();
        };
        const auto printed = [&] { return ui::seam().reports.size() == 1 && ui::seam().reports[0].name == report; };
        // A Save that asks its questions alone, and prints.
        const auto save_and_print = [&] {
            ui::seam().reports.clear();
            save(f, refilled);
            return printed();
        };
        const auto revision_of = [&](const QString& name) {
            return main_db().scalar("SELECT MAX(revision) FROM pdtl_master WHERE pdtl_nm = ?", {name}).toLongLong();
        };
        const auto rows_of = [&](const QString& name) {
            return main_db().scalar("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = ?", {name}).toLongLong();
        };
        const qint64 first = revision_of("PT1");

        LostCommit lost(after != "not stored");
        QCOMPARE(press_save().section('\n', 0, 0), unconfirmed_box());
        QVERIFY(lost.lost());
        QVERIFY(!printed());
        QCOMPARE(revision_of("PT1"), after == "not stored" ? first : first + 1);
        if (after == "stored") {
            lost.answer(true);
            // The print tables went with the connection the save was on.
            main_db().exec("DELETE FROM pdtl");
            QCOMPARE(press_save(), stored_box("Padatal PT1"));
            QVERIFY(printed());
            QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM pdtl").toLongLong(), qint64(lines.size()));
            QCOMPARE(revision_of("PT1"), first + 1);
            // The sheet is the padatal stored: its Save saves it again.
            QVERIFY(save_and_print());
            QCOMPARE(revision_of("PT1"), first + 2);
            QCOMPARE(lost.asked(), 1);
        } else if (after == "not stored") {
            lost.answer(false);
            another_transaction();
            QCOMPARE(lost.asked(), 0);
            QVERIFY(save_and_print());
            QCOMPARE(revision_of("PT1"), first + 1);
            QCOMPARE(lost.asked(), 1);
        } else if (after == "another") {
            forms::unload_all();
            f = open(by_lot);
            add_line(f, "4|400|9000", agent, item, 3);
            type_into(f->Text26, "PT2");
            QVERIFY(save_and_print());
            QCOMPARE(rows_of("PT2"), qint64(1));
            QCOMPARE(lost.asked(), 0);
            // PT1 opened again: its Save settles the save left unconfirmed.
            open_for_change("PT1");
            lost.answer(true);
            QCOMPARE(press_save(), stored_box("Padatal PT1"));
            QVERIFY(printed());
            QCOMPARE(lost.asked(), 1);
        } else {
            QCOMPARE(press_save(), not_yet_known_box("Padatal PT1"));
            QVERIFY(!printed());
            lost.answer(true);
            QCOMPARE(press_save(), stored_box("Padatal PT1"));
            QVERIFY(printed());
            QCOMPARE(revision_of("PT1"), first + 1);
            QCOMPARE(lost.asked(), 2);
        }
        // One padatal PT1, its lines once, the freight typed on it.
        QCOMPARE(rows_of("PT1"), qint64(lines.size()));
        QCOMPARE(main_db().scalar("SELECT COUNT(DISTINCT pdtl_nm) FROM pdtl_master").toLongLong(),
                 qint64(after == "another" ? 2 : 1));
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'PT1' AND lrfrt = ?", {500.0})
                     .toLongLong(),
                 qint64(lines.size()));
    }

    // A manual sheet of 10-01-2016 finished by Enter in the GST box, on each GST and
    // commission basis: one line of 6 bags, 220.80 kg at 10,689.18 (23,601.71), the day's
    // rates hamali 3.28, weighing 0.057 and packing 2.62 a bag, commission 2 %, association
    // 0.1 %, cess 1.5 %; cartage 6.00, pala 1.25 and makadam 5.00 a bag, brokerage 446.70,
    // expense lines 1, 5 and 6 of 669.68, 477.62 and 799.96, commission 2.5 %. Bill Total
    // 24,487.11, Total Exp 2,467.46, Including Expenses 26,954.57, GST 5 % 1,347.73 (or 0).
    // Saved as it stands ("Save &&  Print" or, refilled, "&Save"), it is stored and opened
    // again with the figures of the Enter, and its second save stores the rows of the first.
    void manual_sheet_after_enter_in_gst_data()
    {
        QTest::addColumn<int>("vat_to");
        QTest::addColumn<int>("cmn_to");
        QTest::addColumn<QString>("gst");        // typed before the Enter; empty: Enter alone
        QTest::addColumn<bool>("refilled");      // 6 bags of 36.8 kg, saved by "&Save"
        QTest::addColumn<QString>("cmn_plus");   // the second total
        QTest::addColumn<QString>("cmn_amt");
        QTest::addColumn<QString>("grnd");
        QTest::addColumn<QString>("rate");       // Rate/Quintal: whole rupees after Enter in the GST box
        // 2.5 % of 23,601.71 = 590.04; 26,954.57 + 590.04 + 1,347.73 = 28,892.34;
        // 28,892.34 / 220.8 = 130.85 a kg.
        QTest::newRow("GST on the first total, commission on the goods")
            << int(vat_first_total) << int(cmn_ttl_amt) << "" << false << "28302.30" << "590.04" << "28892.34"
            << "13085.00";
        // 2.5 % of 24,487.11 = 612.18.
        QTest::newRow("GST on the first total, commission on the bill total")
            << int(vat_first_total) << int(cmn_sub_total) << "" << false << "28302.30" << "612.18" << "28914.48"
            << "13095.00";
        // 2.5 % of 26,954.57 = 673.86.
        QTest::newRow("GST on the first total, commission on the first total")
            << int(vat_first_total) << int(cmn_first_total) << "" << false << "28302.30" << "673.86" << "28976.16"
            << "13123.00";
        // 2.5 % of 28,302.30 = 707.56.
        QTest::newRow("GST on the first total, commission on the second total")
            << int(vat_first_total) << int(cmn_second_total) << "" << false << "28302.30" << "707.56" << "29009.86"
            << "13139.00";
        QTest::newRow("no GST, commission on the goods")
            << int(vat_zero) << int(cmn_ttl_amt) << "" << false << "26954.57" << "590.04" << "27544.61" << "12475.00";
        QTest::newRow("no GST, commission on the second total")
            << int(vat_zero) << int(cmn_second_total) << "" << false << "26954.57" << "673.86" << "27628.43"
            << "12513.00";
        // 26,954.57 + 1,813.37 = 28,767.94; 26,954.57 + 612.18 + 1,813.37 = 29,380.12.
        QTest::newRow("GST typed, commission on the bill total")
            << int(vat_first_total) << int(cmn_sub_total) << "1813.37" << false << "28767.94" << "612.18" << "29380.12"
            << "13306.00";
        QTest::newRow("refilled, commission on the goods")
            << int(vat_first_total) << int(cmn_ttl_amt) << "" << true << "28302.30" << "590.04" << "28892.34"
            << "13085.00";
    }
    void manual_sheet_after_enter_in_gst()
    {
        QFETCH(int, vat_to);
        QFETCH(int, cmn_to);
        QFETCH(QString, gst);
        QFETCH(bool, refilled);
        QFETCH(QString, cmn_plus);
        QFETCH(QString, cmn_amt);
        QFETCH(QString, grnd);
        QFETCH(QString, rate);
        const QDate day(2016, 1, 10);
        main_db().insert_row("rate_master", {{"fid", session().current_fid}, {"it_id", item}, {"tr_dt", day},
                                             {"bagkhml", seed::rs("3.28")}, {"wtf", seed::rs("0.057")},
                                             {"bagpkng", seed::rs("2.62")}, {"cmn", Money(2)},
                                             {"asf", seed::rs("0.1")}, {"cess", seed::rs("1.5")}});
        auto* f = static_cast<frm_padatal_manual*>(open(false));
        f->txt_date->setText("10-01-2016");
        add_line(f, "6|220.8|10689.18|7|10-01-2016", agent, item, 1);
        // Typed as the manual sheet shows its rates a bag (and shows them again when it opens).
        type_enter(f->txt_crt_per_bag, "6");
        type_enter(f->txt_pala_per_bag, "1.25");
        type_enter(f->txt_mkdm_per_bag, "5");
        type_enter(f->txt_brkg, "446.7");
        type_enter(f->txt_cmn_rt, "2.5");
        press_on(f, Qt::Key_F7);
        for (const auto& [line, name, amount] : std::initializer_list<std::tuple<int, const char*, const char*>>{
                 {0, "Hire", "669.68"}, {4, "Tea", "477.62"}, {5, "Post", "799.96"}}) {
            type_into(f->txt_prt[size_t(line)], name);
            type_into(f->txt_amt[size_t(line)], amount);
        }
        f->cmb_vat_to->setCurrentIndex(vat_to);
        f->cmb_cmn_to->setCurrentIndex(cmn_to);
        QCOMPARE(f->txt_sub_ttl->text(), QString("24487.11"));
        QCOMPARE(f->txt_ttl_exp->text(), QString("2467.46"));
        QCOMPARE(f->txt_first_grand->text(), QString("26954.57"));
        enter_gst(f, gst.isEmpty() ? QString("enter") : gst);
        if (refilled) refill(f, {"6|36.8"});
        type_into(f->Text26, "PT2");
        save(f, refilled);
        const QStringList figures{f->txt_cmn_plus->text(), f->txt_cmn_amt->text(), f->txt_grnd->text(),
                                  f->txt_rate_per_qntl->text()};
        QCOMPARE(figures, (QStringList{cmn_plus, cmn_amt, grnd, rate}));
        if (refilled) QCOMPARE(f->txt_pdtl_rt->text(), rate);
        const QStringList shown = sheet(f);
        const QStringList rows = stored();

        forms::unload_all();
        f = static_cast<frm_padatal_manual*>(open(false));
        f->Check4->click();
        f->lst_pdtl_nms->setCurrentRow(0);
        f->lst_pdtl_nms_Click();
        QCOMPARE(sheet(f), shown);
        const qint64 revision = main_db().scalar("SELECT MAX(revision) FROM pdtl_master").toLongLong();
        save(f, refilled);
        QCOMPARE(main_db().scalar("SELECT MAX(revision) FROM pdtl_master").toLongLong(), revision + 1);
        QCOMPARE(stored(), rows);
    }
};

QTEST_MAIN(TstPadatalReopen)
#include "tst_padatal_reopen.moc"
