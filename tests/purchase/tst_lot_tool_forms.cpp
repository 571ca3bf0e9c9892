/*
 * Drives the lot tools' forms by simulated keys against a fixture database and compares grids,
 * shown messages and table rows with worked figures. A test seeds lots, opens its form with
 * open(), sends keys, and reads the result through count() and grid_rows(). Questions and file
 * choices are answered from ui::seam(), so an answer has to be in place before the key that raises
 * the question. The database lasts for the whole run, while init() seeds accounts, item, user and
 * rights anew for each test and cleanup() unloads the forms.
 */
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_road_links.h"
#include "common/mdl_user_rights.h"
#include "platform/forms/grid.h"
#include "platform/forms/ui_seam.h"
#include "purchase/lot_tools/frm_balance.h"
#include "purchase/lot_tools/frm_download.h"
#include "purchase/lot_tools/frm_non_checked_bills.h"
#include "purchase/lot_tools/frm_transfer.h"
#include "purchase/mdl_check_bill.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using seed::d;
using seed::rs;

// The lot tools' forms driven by keys: a lot moved and a day cancelled (and both refused
// without the right to edit purchases), the days with bills to check, the balance bags,
// and one market file imported twice.
class TstLotToolForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, ravi = 0, somu = 0;

    db::Connection& c() { return main_db(); }
    // Table and condition are pasted into the SQL as text; p fills the question marks of the
    // condition in their order.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // The form is shown modeless so that the test goes on running, and made the active window
    // because Qt reports hasFocus() only inside the active window.
    template <typename F> F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // Reading starts at row 1, so the heading row is left out and a grid holding nothing else
    // gives an empty list.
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
        // The link to the main menu does nothing during the run; cleanupTestCase() puts the
        // default links back.
        road_links().main_menu = [] {};
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"import", "item_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        // The fax column holds the codes R1 and S2, the same codes that end the lines of the
        // market file in the import test.
        ravi = seed::account("Ravi Traders", 1, 21, "Byadgi", {{"fax", "R1"}});
        somu = seed::account("Somu Traders", 1, 21, "Byadgi", {{"fax", "S2"}});
        g().current_user_id = 6;
        // Rights are given back before every test, since the transfer test takes one away.
        set_all_rights(true);
    }
    void cleanup()
    {
        forms::unload_all();
        set_checking_lot_codes({});
    }

    // A listed 10-bag lot moves with its bags to the account typed; the day's purchases
    // are cancelled by date; without the right to edit purchases neither writes anything.
    void transfer_and_cancel_by_keys()
    {
        const qint64 lot = ten_bag_lot();
        set_checking_lot_codes({lot});
        auto* f = open<frm_transfer>();
        QVERIFY(f->Text1->hasFocus());

        // The right is withdrawn with the form already open, so the refusal shows that it is
        // looked up when the key is pressed.
        right_value(Right::pur_ed) = false;
        QTest::keyClicks(f->Text1, QString::number(lot));
        key(f->Text1, Qt::Key_Tab);
        QTest::keyClicks(f->cmb_nms_fr, "Somu Traders");
        key(f->ff, Qt::Key_Space);
        QCOMPARE(shown_messages().last(), QString("Sorry: This Facility Is Not Enabled For You."));
        type_into(f->Text3, "01062017");
        key(f->Command3, Qt::Key_Space);
        QCOMPARE(ui::seam().shown.size(), size_t(2));
        QCOMPARE(count("ind_wt_master", "hd_id = ?", {ravi}), 10);

        right_value(Right::pur_ed) = true;
        // Lot and account typed for the refused try are still in their boxes; between the two
        // tries nothing but the right has changed.
        f->Text1->setFocus();
        key(f->ff, Qt::Key_Space);
        // The edit_id of 6 is the current user set in init(). Lot and bags each hold an hd_id, so
        // both tables have to follow the move.
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND hd_id = ? AND edit_id = 6", {lot, somu}), 1);
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND hd_id = ?", {lot, somu}), 10);

        // The day cancelled: 1 June's lot and bags gone, 2 June's kept.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->Text3->setFocus();
        key(f->Command3, Qt::Key_Space);
        QCOMPARE(shown_messages(), (QStringList{"Warning!!: Are You sure to Delete Purchase of this Date?",
                                                "YardBooks:  Details Deleted"}));
        QCOMPARE(count("daily_entry_master", "tranct_date = ?", {d(6, 1)}), 0);
        QCOMPARE(count("ind_wt_master", "tranct_date = ?", {d(6, 1)}), 0);
        // After the move both lots belong to Somu, so the 2 bags left show that the cancelling
        // goes by date and not by account.
        QCOMPARE(count("ind_wt_master"), 2);
    }

    // The days of the year with their counts and totals; a click on a day lists its agents
    // still to be checked.
    void bills_to_check_by_keys()
    {
        seed::lot(ravi, d(6, 1), item, 1, rs("100"), 10, {{"purchase_bill_number", 5}});
        seed::lot(somu, d(6, 1), item, 2, rs("100"), 4);
        seed::lot(somu, d(7, 3), item, 3, rs("100"), 6, {{"purchase_bill_number", 6}});
        auto* f = open<frm_non_checked_bills>();
        // On 1 June there are 2 lots, 1 with a purchase bill number and 1 without, and 10 + 4 = 14
        // bags.
        QCOMPARE(grid_rows(f->MSFlexGrid1, 6),
                 (QStringList{"1|01-06-2017|2|1|1|14", "2|03-07-2017|1|1|0|6"}));
        // Sums of the three count columns over both days: 2 + 1 = 3, 1 + 1 = 2 and 1 + 0 = 1.
        QCOMPARE(f->txt->text() + " " + f->txtxt->text() + " " + f->txtxtxx->text(), QString("3 2 1"));
        f->MSFlexGrid1->set_row(1);
        f->MSFlexGrid1_Click();
        QCOMPARE(grid_rows(f->MSFlexGrid2, 3), QStringList{"1|Somu Traders|4"});

        type_into(f->txt_fr_dt, "01072017");
        f->txt_to_Dt->setFocus();
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(grid_rows(f->MSFlexGrid1, 6), QStringList{"1|03-07-2017|1|1|0|6"});
        QString told;
        // The message is read while its box is open, and the box is then unloaded from inside the
        // callback.
        ui::seam().on_modal = [&](Form* box) {
            told = g().message_text;
            box->unload();
        };
        f->txt_fr_dt->clear();
        f->txt_to_Dt->setFocus();
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(told, QString("Sorry,Invalid Date"));
        QVERIFY(f->txt_fr_dt->hasFocus());
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
    }

    // The balance bags of the year: 250 kg left at 1500 is 3750.00; the totals.
    void balance_bags_by_keys()
    {
        const qint64 lot = seed::lot(ravi, d(6, 1), item, 1, rs("1500"), 10);
        seed::bags(lot, 10, seed::Bag::gunny, 25);
        // This lot has a bag row but a bag count of 0, and it must appear neither in the grid nor
        // in the totals.
        const qint64 none_left = seed::lot(somu, d(6, 2), item, 2, rs("1500"), 0);
        seed::bags(none_left, 1, seed::Bag::gunny, 25);
        auto* f = open<frm_balance>();
        // 10 bags of 25 kg are 250 kg, or 2.5 quintals, and 2.5 x 1500 = 3750.00.
        QCOMPARE(grid_rows(f->MSFlexGrid1, 9),
                 QStringList{QString("Ravi Traders|%1|01-06-2017|10|-|%2|250.0|1500.00|3750.00").arg(lot).arg(ravi)});
        QCOMPARE(f->Text1->text(), QString("10"));
        QCOMPARE(f->Text2->text(), QString("3750.00"));
    }

    // One market file imported twice: the second adds nothing; Save Purchase then refuses.
    void one_file_imported_twice_by_keys()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("1,900,40.5,R1\r\n1,900,39.5,R1\r\n2,950,41,R1\r\n3,1000,30,S2\r\n");
        // Closing writes the buffered lines to disk before the form opens the file by name; the
        // file itself lasts until the object goes out of scope.
        file.close();
        auto* f = open<frm_download>();
        type_into(f->Text1, "B7");
        key(f->Text1, Qt::Key_Return);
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
            // The grid has 6 rows in both rounds, so the repeat shows here: two sellers to save
            // the first time, none the second.
            QCOMPARE(f->cmb_sellers->count(), round == 0 ? 2 : 0);
            if (round == 1) break;
            for (const QString code : {"R1", "S2"}) {
                f->cmb_sellers->setFocus();
                f->cmb_sellers->setCurrentIndex(f->cmb_sellers->findText(code));
                // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by
                // the user, so the signal is sent by hand.
                emit f->cmb_sellers->activated(f->cmb_sellers->currentIndex());
                ui::seam().answers = {ui::vbYes};
                key(f->cmd_save, Qt::Key_Space);
                QCOMPARE(shown_texts().last(), QString("Purchase Entry Completed Successfully"));
            }
        }
        // Four lines make 4 bags; the first two share lot 1, which leaves 3 lots.
        QCOMPARE(count("daily_entry_master"), 3);
        QCOMPARE(count("ind_wt_master"), 4);
        QCOMPARE(count("import", "saved = 1"), 4);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below it for its
// meta-object code to be built.
QTEST_MAIN(TstLotToolForms)
#include "tst_lot_tool_forms.moc"
