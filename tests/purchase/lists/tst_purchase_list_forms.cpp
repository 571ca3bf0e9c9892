/*
 * Tests two purchase windows against a seeded database by sending them key presses and then
 * reading what came out. Each test posts its own bills through the real posting call and opens the
 * list window. Results are read from the operator seam, which records reports, takes queued
 * answers and announces modal windows, and from the tables themselves. Session, rights, road links
 * and seam are reached through global accessors, so the setup slots put known values in before a
 * test relies on them.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/lists/frm_cancel_purchase.h"
#include "screens/purchase/lists/frm_purchase_list.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The purchase list window and the cancel purchase posting window driven by keys: the
// load's weights, the two prints over the real designs, F4 into the cancel window, and one
// of a party's two bills taken back there (refused without the right).
class TstPurchaseListForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Row ids, filled afresh by init() for each test once the tables are cleared.
    qint64 chillies = 0, cotton = 0, ravi = 0;
    const QDate vat_day = QDate(2017, 6, 29);

    db::Connection& c() { return main_db(); }
    // Table and condition are spliced into the SQL as text; only the values in p are bound. The
    // default condition keeps the WHERE clause valid when the whole table is counted.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // Ravi's bill of each item on the day, both of 10 bags at 1000 (equal totals), posted.
    void two_posted_bills(const QDate& day)
    {
        // Each item's lot is weighed and posted before the next, and day_bills is asked for that
        // item alone, so its first entry is the bill just made. The cancel test depends on the two
        // amounts being equal.
        for (qint64 item : {chillies, cotton}) {
            purchase_seed::day_rates(item, day);
            purchase_seed::weighed_lot(ravi, day, item, 10, 1000, Money(1000), "71");
            PostingDay p = purchase_seed::posting_day(day, item, item == chillies ? "Dry Chillies" : "Cotton");
            QVERIFY(post_list_bill(session_books().on(c()), p, purchase_seed::day_bills(day, item)[0], PostRoute::post_amounts));
        }
    }
    frm_purchase_list* open_list()
    {
        auto* f = forms::get<frm_purchase_list>();
        f->show_modeless();
        // A widget reports hasFocus() only inside the active window, so the focus checks need
        // this.
        QApplication::setActiveWindow(f);
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // An empty function stands in for the main menu, so going back to it opens nothing;
        // cleanupTestCase() puts the default links back.
        road_links().main_menu = [] {};
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_List_New.json", "Purchase_List2.json", "Purchase_bill_all.json", "GST_Chopada.json"}));
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "commission_master", "p_reg", "bill_wise_tds_master"});
        chillies = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        cotton = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cotton"}, "it_id");
        ravi = seed::account("Ravi Traders", 1, 21, "Rerovo");
        // This id comes back in the cancel test, which looks for it in edit_id.
        session().current_user_id = 6;
        session().firm_is_tds = false;
        // Granted again before each test, so a right withdrawn in one does not carry into the
        // next.
        set_all_rights(true);
    }
    void cleanup() { forms::unload_all(); }

    // The load re-weighs a posted lot and shows the last purchase date; "Print List" prints
    // the agents' rows of the day's postings, "Print Chopada" the era's chopada; Enter and
    // Esc in the date box change nothing.
    void prints_of_the_day()
    {
        two_posted_bills(vat_day);
        const qint64 heavy = purchase_seed::weighed_lot(ravi, vat_day.addDays(-1), chillies, 3, 250.5, Money(900));
        // Leaves the whole weight in kg, as 0 quintal and 250.5 kg, so that the load has something
        // to split: 250.5 kg becomes 2 quintals of 100 kg and 50.5 kg over.
        c().exec("UPDATE daily_entry_master SET purchase_bill_number = 9, quintal = 0, kg = 250.5 WHERE lot_code = ?",
                 {heavy});

        auto* f = open_list();
        // The lot inserted last is dated the 28th, so the box follows the latest date and not the
        // newest row.
        QCOMPARE(f->txt_date->text(), QString("29-06-2017"));
        const auto w = c().first("SELECT quintal, kg, wt_set FROM daily_entry_master WHERE lot_code = ?", {heavy});
        QCOMPARE(w->dbl("quintal"), 2.0);
        QCOMPARE(w->dbl("kg"), 50.5);
        QCOMPARE(w->i64("wt_set"), 1);
        QVERIFY(f->txt_date->hasFocus());
        key(f->txt_date, Qt::Key_Return);
        key(f->txt_date, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QVERIFY(f->txt_date->hasFocus());

        key(f->cmd_print, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].name, QString("Purchase_List2"));
        QCOMPARE(ui::seam().reports[0].formula,
                 QString(" {cash_book.tr_dt}=#29-06-2017# and {cash_book.fid}=%1 and {cash_book.total_bags}>0"
                         " and {cash_book.p_bl_no}>0").arg(fx->fid));
        // One line per bill: the agent's two credits, no other row of the postings.
        QCOMPARE(ui::seam().reports[0].text.count("Ravi Traders"), 2);
        QVERIFY(!ui::seam().reports[0].text.contains("VAT Account"));

        key(f->cmd_post, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("Purchase_bill_all"));
        QVERIFY(ui::seam().reports.back().text.contains("Ravi Traders"));
        // Only the date differs between the two presses: 29 June gives Purchase_bill_all and 30
        // June GST_Chopada. No bill is posted on the 30th, so just the design's name is checked.
        type_into(f->txt_date, "30062017");
        key(f->cmd_post, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("GST_Chopada"));
        QCOMPARE(shown_messages(), QStringList());
    }

    // F4 opens the cancel window modally; there the party's two bills of the day show by
    // amount; without the right nothing goes; with it one bill goes and the other stays.
    void cancel_one_bill_through_f4()
    {
        two_posted_bills(vat_day);
        auto* list = open_list();
        int modal = 0;
        // The handler plays the operator while the F4 press is still being processed. A window of
        // another type fails the cast and returns before the counter rises, so modal also proves
        // that the right window came up.
        ui::seam().on_modal = [&](Form* form) {
            auto* f = dynamic_cast<frm_cancel_purchase*>(form);
            QVERIFY(f);
            ++modal;
            QApplication::setActiveWindow(f);
            type_into(f->txt_date, "29062017");
            key(f->txt_date, Qt::Key_Return);
            QVERIFY(f->txt_nm->hasFocus());
            choose_from_list(f->txt_nm, f->lst_nms, "Ravi");
            QCOMPARE(f->txt_nm->text(), QString("Ravi Traders"));
            QVERIFY(f->msgflx->isVisible());
            // The heading row and one row for each bill.
            QCOMPARE(f->msgflx->rows(), 3);
            QCOMPARE(f->msgflx->text_matrix(1, 1), f->msgflx->text_matrix(2, 1));
            const QString amount = f->msgflx->text_matrix(1, 1);

            right_value(Right::pur_ed) = false;
            // Yes is queued even here, so the refusal can only come from the missing right and not
            // from a declined question.
            ui::seam().answers = {ui::vbYes};
            f->msgflx->set_row(1);
            emit f->msgflx->double_clicked(1, 1);
            QCOMPARE(shown_messages().last(), QString("Sorry: This Facility Is Not Enabled For You."));
            QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 2);

            right_value(Right::pur_ed) = true;
            ui::seam().answers = {ui::vbNo};
            emit f->msgflx->double_clicked(1, 1);
            QCOMPARE(shown_texts().last(), "Are you Sure to Cancel Posting Of Amount " + amount + "  ?");
            QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 2);

            ui::seam().answers = {ui::vbYes};
            emit f->msgflx->double_clicked(1, 1);
            QCOMPARE(shown_texts().last(), QString("Posting Cancelled Successfully"));
            // The grid is refilled after the cancellation: the heading and the one bill left.
            QCOMPARE(f->msgflx->rows(), 2);
            f->unload();
        };
        key(list->txt_date, Qt::Key_F4);
        QCOMPARE(modal, 1);
        // Both rows showed the same amount, so the item ids tell which bill went: row 1 was the
        // chillies bill, and cotton keeps its number.
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL AND it_id = ?", {chillies}), 0);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL AND it_id = ?", {cotton}), 1);
        QCOMPARE(count("daily_entry_master", "edit_id = 6"), 1);
        // Equal counts mean that no cash book row is without a bill number. Two zeros would be
        // equal as well, so the next check makes sure that the other bill's rows are still there.
        QCOMPARE(count("cash_book", "p_bl_no IS NOT NULL"), count("cash_book"));
        QVERIFY(count("cash_book") > 0);
    }
};

// Supplies main(), which runs the private slots. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TstPurchaseListForms)
#include "tst_purchase_list_forms.moc"
