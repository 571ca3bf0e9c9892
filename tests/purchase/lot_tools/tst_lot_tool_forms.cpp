/*
 * Drives the lot-tool forms through their own widgets and checks both what they show and what
 * reaches the tables. One database fixture lasts the whole run, while init() reseeds the tables,
 * the user and the rights before each test, and cleanup() unloads the forms. Message boxes, file
 * choices, opened files and reports pass through ui::seam(), so an answer has to be queued before
 * the key that asks for it. Tests that count reports or messages call its reset() first where
 * earlier steps could have left some behind.
 */
#include "engine/app/session.h"
#include "support/dialog_text.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/lot_tools/frm_balance.h"
#include "screens/purchase/lot_tools/frm_download.h"
#include "screens/purchase/lot_tools/frm_non_checked_bills.h"
#include "screens/purchase/lot_tools/frm_qtwise.h"
#include "screens/purchase/lot_tools/frm_transfer.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>

using seed::d;
using seed::rs;

// The lot tools' forms driven by keys: a lot moved and a day cancelled (and both refused
// without the right to edit purchases), the days with bills to check, the balance bags,
// and one market file imported twice.
class TstLotToolForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Row ids that init() fills anew for each test; they hold nothing usable before it has run.
    qint64 item = 0, ravi = 0, somu = 0;

    db::Connection& c() { return main_db(); }
    // The table and the condition go into the SQL as text and the values are bound from p, so the
    // order of p must follow the question marks. Without a condition the whole table is counted,
    // over all firms, which is how a test shows that nothing extra was written.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // The window is made active by hand because a widget has keyboard focus only inside the active
    // window; the hasFocus() checks of these tests rest on it.
    template <typename F> F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // Row 0 is skipped but is part of rows(), so a grid with rows() == 1 gives an empty list. Just
    // the first `columns` cells of a row are joined, and a test can leave out the later ones.
    static QStringList grid_rows(Grid* grid, int columns)
    {
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r) {
            QStringList cells;
            for (int col = 0; col < columns; ++col) cells << grid->text_matrix(r, col);
            out << cells.join('|');
        }
        return out;
    }
    // A 10-bag lot of Ravi on 1 June and a 2-bag lot of Somu on 2 June.
    qint64 ten_bag_lot()
    {
        // The two lots differ in agent, date and number, so a move or a cancel that reaches too
        // far shows in the counts: 12 bag rows in all, 10 of this lot and 2 of the other.
        const qint64 lot = seed::lot(ravi, d(6, 1), item, 7, rs("12000"), 10, {{"type", 1}});
        seed::bags(lot, 10, seed::Bag::gunny, 40);
        const qint64 other = seed::lot(somu, d(6, 2), item, 8, rs("12000"), 2, {{"type", 1}});
        seed::bags(other, 2, seed::Bag::gunny, 40);
        return lot;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // A form that goes back to the main menu then calls an empty function instead of opening
        // it. The links are shared by the whole program, so cleanupTestCase() puts the default
        // ones back.
        road_links().main_menu = [] {};
        QVERIFY(stage_designs(fx->path("Reports"), {"pur_qlt_wise.json", "pur_qlt_wise_all.json", "pur_qlt_wise_smry.json", "bags_for_pdtl_base.json",
                                 "bags_for_pdtl.json", "bags_for_pdtl2.json", "bgs_for_pdtl_dtws.json", "bgs_for_pdtl_dtws2.json"}));
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        // item_master is emptied before the insert below, so "Dry Chillies" stands there once, and
        // import is emptied so that the rows counted after an import are that test's own.
        seed::clear_tables({"import", "item_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        // The fax values R1 and S2 are the agent codes that end each line of the market file in
        // the import test; change them there as well.
        ravi = seed::account("Ravi Traders", 1, 21, "Byadgi", {{"fax", "R1"}});
        somu = seed::account("Somu Traders", 1, 21, "Byadgi", {{"fax", "S2"}});
        // The checks on edit_id = 6 look for this user, as proof that a write was stamped with the
        // session's user.
        session().current_user_id = 6;
        // Rights outlive a test: the transfer test switches one off, so all are switched on again
        // here.
        set_all_rights(true);
    }
    void cleanup()
    {
        // Unloading keeps typed text from reaching the next test. The listed lot codes are held
        // outside the forms and have to be emptied separately.
        forms::unload_all();
        set_checking_lot_codes({});
    }

    // A listed 10-bag lot moves with its bags to the account typed; the day's purchases
    // are cancelled by date; without the right to edit purchases neither writes anything.
    void transfer_and_cancel_by_keys()
    {
        const qint64 lot = ten_bag_lot();
        // Only the 10-bag lot is listed. The transfer refuses a lot that is not among the listed
        // ones, a case tst_lot_tools.cpp covers.
        set_checking_lot_codes({lot});
        auto* f = open<frm_transfer>();
        QVERIFY(f->Text1->hasFocus());

        right_value(Right::pur_ed) = false;
        QTest::keyClicks(f->Text1, QString::number(lot));
        key(f->Text1, Qt::Key_Tab);
        QTest::keyClicks(f->cmb_nms_fr, "Somu Traders");
        key(f->ff, Qt::Key_Space);
        QCOMPARE(shown_messages().last(), QString("Sorry: This Facility Is Not Enabled For You."));
        type_into(f->Text3, "01062017");
        key(f->Command3, Qt::Key_Space);
        // One message for each refused command, the transfer and then the cancel. With the bag
        // count below it shows that neither went through.
        QCOMPARE(ui::seam().shown.size(), size_t(2));
        QCOMPARE(count("ind_wt_master", "hd_id = ?", {ravi}), 10);

        right_value(Right::pur_ed) = true;
        // The lot code and the account name typed before the refusal are still in their boxes, so
        // pressing the same button again is enough.
        f->Text1->setFocus();
        key(f->ff, Qt::Key_Space);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND hd_id = ? AND edit_id = 6", {lot, somu}), 1);
        // Bag rows carry their own hd_id beside the lot's, so both tables must change together or
        // the bags would stay with Ravi.
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND hd_id = ?", {lot, somu}), 10);

        // The day cancelled: 1 June's lot and bags gone, 2 June's kept.
        ui::seam().reset();
        // The question comes up while the key press is being handled, so the yes must be waiting
        // before it.
        ui::seam().answers = {ui::vbYes};
        f->Text3->setFocus();
        key(f->Command3, Qt::Key_Space);
        QCOMPARE(shown_messages(), (QStringList{"Warning!!: Are You sure to Delete Purchase of this Date?",
                                                "YardBooks:  Details Deleted"}));
        QCOMPARE(count("daily_entry_master", "tranct_date = ?", {d(6, 1)}), 0);
        QCOMPARE(count("ind_wt_master", "tranct_date = ?", {d(6, 1)}), 0);
        // The moved lot still bears 1 June, so the cancel takes it although it is now Somu's: 12
        // bag rows less 10 leave the 2 of 2 June.
        QCOMPARE(count("ind_wt_master"), 2);
    }

    // The longest agent name shows whole in the name list and in "Transfer To", from its
    // start once chosen; the form lies on a 1366 x 768 screen where it opens.
    void transfer_shows_a_long_name_whole()
    {
        const QString longest = "Ramappa Sri Siddeshwara Agro Commission Agents And General Merchants";
        seed::account(longest, 1, 21, "Byadgi");
        auto* f = open<frm_transfer>();
        // Neither of the names seeded in init() starts this way, so one step down in the list
        // lands on the long name.
        type_into(f->cmb_nms_fr, "Ramappa");
        QVERIFY(f->lst_transfer_lot->isVisible());
        // The viewport leaves out the frame and any scroll bar, so this compares the room really
        // left for text with the width the widest row asks for.
        QVERIFY(f->lst_transfer_lot->viewport()->width() >= f->lst_transfer_lot->sizeHintForColumn(0));
        // A child widget is clipped at its parent's edge; a list reaching past the form would be
        // cut off even if wide enough.
        QVERIFY(f->rect().contains(f->lst_transfer_lot->geometry()));
        key(f->cmb_nms_fr, Qt::Key_Down);
        key(f->lst_transfer_lot, Qt::Key_Return);
        QCOMPARE(f->cmb_nms_fr->text(), longest);
        // Setting a line edit's text leaves the cursor at its end, and a box too narrow would then
        // show the tail of the name.
        QCOMPARE(f->cmb_nms_fr->cursorPosition(), 0);
        // The 8 pixels are added because the box's width also takes in its frame and not the text
        // alone.
        QVERIFY2(f->cmb_nms_fr->width() >= f->cmb_nms_fr->fontMetrics().horizontalAdvance(longest) + 8,
                 qPrintable(QString::number(f->cmb_nms_fr->width())));
        const QStringList faults = layout_faults(f, f->size());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // The height allowed is 738, 30 pixels less than the screen's 768, and geometry() does not
        // count the window's own frame.
        QVERIFY(QRect(0, 0, 1366, 738).contains(f->geometry()));
    }

    // The days of the year with their counts and totals; a click on a day lists its agents
    // still to be checked.
    void bills_to_check_by_keys()
    {
        // On 1 June Ravi is billed and Somu is not: 2 agents, 1 checked, 1 to check, 10 + 4 = 14
        // bags. On 3 July Somu's one lot is billed, so nothing is left to check.
        seed::lot(ravi, d(6, 1), item, 1, rs("100"), 10, {{"purchase_bill_number", 5}});
        seed::lot(somu, d(6, 1), item, 2, rs("100"), 4);
        seed::lot(somu, d(7, 3), item, 3, rs("100"), 6, {{"purchase_bill_number", 6}});
        auto* f = open<frm_non_checked_bills>();
        QCOMPARE(grid_rows(f->MSFlexGrid1, 6),
                 (QStringList{"1|01-06-2017|2|1|1|14", "2|03-07-2017|1|1|0|6"}));
        // The totals are the sums of the columns: 2 + 1 agents, 1 + 1 checked, 1 + 0 to check.
        QCOMPARE(f->txt->text() + " " + f->txtxt->text() + " " + f->txtxtxx->text(), QString("3 2 1"));
        // The row is made current first, as the handler is called directly and gets no row passed
        // to it.
        f->MSFlexGrid1->set_row(1);
        f->MSFlexGrid1_Click();
        QCOMPARE(grid_rows(f->MSFlexGrid2, 3), QStringList{"1|Somu Traders|4"});

        // Starting from 1 July drops the June day, and the row left is numbered from 1 again.
        type_into(f->txt_fr_dt, "01072017");
        f->txt_to_Dt->setFocus();
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(grid_rows(f->MSFlexGrid1, 6), QStringList{"1|03-07-2017|1|1|0|6"});
        QString told;
        // Set before the bad date is entered: the box is modal, so it has to be read and unloaded
        // from inside this call for the key press to return.
        ui::seam().on_modal = [&](Form* box) {
            told = dialog_text(box);
            box->unload();
        };
        f->txt_fr_dt->clear();
        f->txt_to_Dt->setFocus();
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(told, QString("Sorry,Invalid Date"));
        QVERIFY(f->txt_fr_dt->hasFocus());
        // Only row 0 is left: the list of the earlier, valid period does not stay beside a refused
        // date.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
    }

    // The balance bags of the year: 250 kg left at 1500 is 3750.00; the totals.
    void balance_bags_by_keys()
    {
        // 10 bags of 25 kg are 250 kg, or 2.5 quintals, and 2.5 x 1500 = 3750.00.
        const qint64 lot = seed::lot(ravi, d(6, 1), item, 1, rs("1500"), 10);
        seed::bags(lot, 10, seed::Bag::gunny, 25);
        // A lot of 0 bags with one weight on record: the bag count keeps it off the list, whatever
        // it weighs.
        const qint64 none_left = seed::lot(somu, d(6, 2), item, 2, rs("1500"), 0);
        seed::bags(none_left, 1, seed::Bag::gunny, 25);
        auto* f = open<frm_balance>();
        QCOMPARE(grid_rows(f->MSFlexGrid1, 9),
                 QStringList{QString("Ravi Traders|%1|01-06-2017|10|-|%2|250.0|1500.00|3750.00").arg(lot).arg(ravi)});
        QCOMPARE(f->Text1->text(), QString("10"));
        QCOMPARE(f->Text2->text(), QString("3750.00"));

        // The four prints, each over the list's rows.
        ui::seam().reset();
        // The order of the buttons fixes the order of the report names compared below; change both
        // together.
        for (QPushButton* b : {f->cmd_print, f->cmdp, f->cmd_dt_print, f->Command1}) key(b, Qt::Key_Space);
        QStringList printed;
        for (const auto& r : ui::seam().reports) {
            printed << r.name;
            // The reports group the thousands with a comma, the grid above does not.
            QVERIFY2(r.text.contains("3,750.00"), qPrintable(r.name + ": " + r.text));
        }
        QCOMPARE(printed, (QStringList{"bags_for_pdtl2", "bags_for_pdtl", "bgs_for_pdtl_dtws", "bgs_for_pdtl_dtws2"}));
        // Four prints have run by now and the lot still has a single row, so a print replaces the
        // rows of the one before.
        QCOMPARE(count("tmpbal", "ltcd = ? AND bgs = 10 AND wt = 250", {lot}), 1);
    }

    // An item's lots by quality and by agent (1000 kg at 5000.00: an average of 5000.00 a
    // quintal), printed with the bag weights; the summary re-weighs the lots with bags;
    // the grid to a workbook; F2 corrects the quality of the firm's lot only.
    void quality_lists_by_keys()
    {
        const qint64 other_fid = fx->add_firm("Other Traders", "Hubli", false);
        // 600 + 400 kg are 10 quintals, so the amount is 50000.00 and the average comes back to
        // the rate, 5000.00.
        const qint64 a = seed::lot(ravi, d(6, 2), item, 11, rs("5000"), 2, {{"qnm", "DLX"}, {"type", 1}});
        seed::bag(a, seed::Bag::gunny, 600);
        seed::bag(a, seed::Bag::gunny, 400);
        const qint64 b = seed::lot(somu, d(6, 3), item, 12, rs("9000"), 1, {{"qnm", "MED"}, {"type", 1}});
        seed::bag(b, seed::Bag::gunny, 50);
        // Its 7 quintals and 5 kg are stored on the lot with no bag behind them, which lets the
        // test tell a stored weight from one summed from bags.
        const qint64 bagless =
            seed::lot(somu, d(6, 4), item, 13, rs("9000"), 1, {{"qnm", "MED"}, {"type", 1}, {"quintal", 7}, {"kg", 5}});
        // Same agent, item, date and quality as the first lot; the firm alone keeps it out of the
        // DLX list.
        const qint64 foreign = seed::lot(ravi, d(6, 2), item, 14, rs("100"), 1, {{"qnm", "DLX"}}, other_fid);

        auto* f = open<frm_qtwise>();
        QVERIFY(f->cmb_item->hasFocus());
        f->cmb_item->setCurrentIndex(f->cmb_item->findText("Dry Chillies"));
        type_into(f->txt_date, "01062017");
        key(f->txt_date, Qt::Key_Return);
        QVERIFY(f->txt_to_Dt->hasFocus());
        type_into(f->txt_to_Dt, "30062017");
        key(f->txt_to_Dt, Qt::Key_Return);
        QVERIFY(f->cmb_q_nms->hasFocus());
        // DLX and MED, each offered once although two of the lots are MED.
        QCOMPARE(f->cmb_q_nms->count(), 2);
        f->cmb_q_nms->setCurrentIndex(f->cmb_q_nms->findText("DLX"));
        key(f->cmb_q_nms, Qt::Key_Return);
        QCOMPARE(grid_rows(f->MSFlexGrid1, 11),
                 QStringList{QString("02-06-2017|%1|11|2|1000.0|5000.00|50000.00|Ravi Traders| 600 400|%2|DLX")
                                 .arg(a)
                                 .arg(ravi)});
        QCOMPARE(f->txt_avg->text(), QString("5000.00"));

        // The agent's list, the name typed and taken from the list.
        f->cmb_q_nms->setCurrentIndex(-1);
        // The quality is unset first: both of Somu's lots are MED, and the DLX chosen before
        // matches neither.
        choose_from_list(f->txt_nm, f->lst_nms, "Somu");
        // The lot without bags shows no weight in spite of its stored 7 quintals, as the list
        // weighs from the bags.
        QCOMPARE(grid_rows(f->MSFlexGrid1, 5), (QStringList{QString("03-06-2017|%1|12|1|50.0").arg(b),
                                                            QString("04-06-2017|%1|13|1|00.0").arg(bagless)}));
        // 50 kg at 9000.00 make 4500.00, and 4500.00 over half a quintal is 9000.00; the lot
        // without bags adds nothing to either side.
        QCOMPARE(f->txt_avg->text(), QString("9000.00"));

        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].name, QString("pur_qlt_wise_all"));
        QCOMPARE(count("tmp_qdtls", "ltcd IN (?, ?)", {b, bagless}), 2);
        f->Command2->click();
        QCOMPARE(ui::seam().reports.back().name, QString("pur_qlt_wise_smry"));
        // 1000 kg are split into 10 quintals and 0 kg. The lot with no bags must keep its 7 and 5,
        // which a sum over no bags would turn into zero.
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND quintal = 10 AND kg = 0", {a}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND quintal = 7 AND kg = 5", {bagless}), 1);
        f->cmd_to_Excel->click();
        QCOMPARE(ui::seam().opened_files.size(), qsizetype(1));
        QVERIFY(ui::seam().opened_files[0].endsWith(".xlsx"));

        // F2: the firm's lot takes the new quality; another firm's lot is refused.
        key(f->MSFlexGrid1, Qt::Key_F2);
        QVERIFY(f->fram_edit_qty->isVisible());
        // The code belongs to a real lot, so the refusal is about the firm and not about an
        // unknown number.
        QTest::keyClicks(f->txt_lot_code, QString::number(foreign));
        key(f->txt_lot_code, Qt::Key_Return);
        QCOMPARE(shown_texts().last(), QString("Enter Valid Lot Code.         "));
        // keyClicks() adds to whatever a box holds, so typing over the refused code needs
        // type_into().
        type_into(f->txt_lot_code, QString::number(b));
        key(f->txt_lot_code, Qt::Key_Return);
        QCOMPARE(f->txt_cur_qty->text(), QString("MED"));
        QTest::keyClicks(f->txt_new_qty, "BEST");
        key(f->txt_new_qty, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND qnm = 'BEST' AND edit_id = 6", {b}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND qnm = 'DLX'", {foreign}), 1);
        key(f->txt_new_qty, Qt::Key_Escape);
        QVERIFY(!f->fram_edit_qty->isVisible());
    }

    // The purchase entry's "Download" hides the entry behind the import; closing the
    // import shows the entry again.
    void download_from_the_purchase_entry()
    {
        auto* entry = open<frm_purchase_entry_TRQM>();
        key(entry->cmd_download, Qt::Key_Space);
        QVERIFY(!entry->isVisible());
        auto* f = forms::find<frm_download>();
        QVERIFY(f && f->isVisible());
        key(f->txt_date, Qt::Key_Escape);
        // A form no longer found and a form still loaded but hidden both count as closed.
        QVERIFY(!forms::find<frm_download>() || !forms::find<frm_download>()->isVisible());
        QVERIFY(entry->isVisible());
    }

    // One market file imported twice: the second adds nothing; Save Purchase then refuses.
    void one_file_imported_twice_by_keys()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        // Four lines give three lots: the first two share lot 1 and are two bags of it, 40.5 and
        // 39.5. The last field is the agent's code.
        file.write("1,900,40.5,R1\r\n1,900,39.5,R1\r\n2,950,41,R1\r\n3,1000,30,S2\r\n");
        // Closing writes the text out for the form to read. The file itself stays until `file`
        // goes out of scope, so both rounds can use it.
        file.close();
        auto* f = open<frm_download>();
        type_into(f->Text1, "B7");
        key(f->Text1, Qt::Key_Return);
        // Return in the box has already stored the code in the firm's row, before anything is
        // imported.
        QCOMPARE(c().scalar("SELECT short_code FROM firm_master WHERE fid = ?", {fx->fid}).toString(), QString("B7"));
        QVERIFY(f->txt_date->hasFocus());
        type_into(f->txt_date, "01062017");

        for (int round = 0; round < 2; ++round) {
            ui::seam().reset();
            ui::seam().file_answers = {file.fileName()};
            key(f->Command1, Qt::Key_Space);
            QCOMPARE(f->MSFlexGrid1->rows(), 6);
            key(f->cmd_rearrange, Qt::Key_Space);
            QCOMPARE(shown_texts().last(), QString("Lots Set..Save the Purchase Entry By Selecting The Agent Code"));
            // The first round offers R1 and S2; the second has no agent left to offer, since the
            // first round saved all the file's lots.
            QCOMPARE(f->cmb_sellers->count(), round == 0 ? 2 : 0);
            if (round == 1) break;
            for (const QString code : {"R1", "S2"}) {
                f->cmb_sellers->setFocus();
                f->cmb_sellers->setCurrentIndex(f->cmb_sellers->findText(code));
                // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice,
                // so the test sends it for the form to react.
                emit f->cmb_sellers->activated(f->cmb_sellers->currentIndex());
                ui::seam().answers = {ui::vbYes};
                key(f->cmd_save, Qt::Key_Space);
                QCOMPARE(shown_texts().last(), QString("Purchase Entry Completed Successfully"));
            }
        }
        // Three lots from four bag lines, and four import rows marked saved: the same figures as
        // after one import.
        QCOMPARE(count("daily_entry_master"), 3);
        QCOMPARE(count("ind_wt_master"), 4);
        QCOMPARE(count("import", "saved = 1"), 4);
    }
};

QTEST_MAIN(TstLotToolForms)
#include "tst_lot_tool_forms.moc"
