#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/lists/frm_cancel_purchase.h"
#include "screens/purchase/lists/frm_commission_details.h"
#include "screens/purchase/lists/frm_purchase_breakup.h"
#include "screens/purchase/lists/frm_purchase_list.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

// The period list windows driven by keys: the breakup run of a period into the grid and
// Tmp_breakup, the reports over it, the export, the commission variant, the cell editor's
// keys, F2 / "Undo Posting" / F4 into the cancel window, and the drill-down into a bill.
class TstPurchaseBreakupForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chillies = 0, ravi = 0, mohan = 0;
    const QDate vat_day = QDate(2017, 6, 29);
    const QDate gst_day = QDate(2017, 7, 1);

    db::Connection& c() { return main_db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // Ravi's bill on the VAT day (agent's bill number 152) and Mohan's on the GST day (none).
    void two_bills()
    {
        for (const auto& [agent, day, number] :
             {std::tuple{ravi, vat_day, QString("152")}, std::tuple{mohan, gst_day, QString()}}) {
            purchase_seed::day_rates(chillies, day);
            purchase_seed::weighed_lot(agent, day, chillies, 10, 1000, Money(1000), number);
            QVERIFY(post_list_bill(session_books().on(c()), purchase_seed::posting_day(day, chillies, "Dry Chillies"),
                                   purchase_seed::day_bills(day, chillies)[0], PostRoute::post_amounts));
        }
    }
    template <typename T>
    T* open()
    {
        auto* f = forms::get<T>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // The period typed by keys and run with Enter in the to-date.
    void run_period(purchase_breakup_window* f, const QString& from, const QString& to)
    {
        type_into(f->txt_date, from);
        key(f->txt_date, Qt::Key_Return);
        QVERIFY(f->txt_to_date->hasFocus());
        type_into(f->txt_to_date, to);
        key(f->txt_to_date, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        road_links().main_menu = [] {};
        QVERIFY(stage_designs(fx->path("Reports"), {"Commission_report.json", "Commission_report_Summary.json", "Commission_details.json", "Cmn_pwise.json"}));
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "commission_master", "p_reg", "bill_wise_tds_master", "tmp_breakup"});
        chillies = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        ravi = seed::account("Ravi Traders", 1, 21, "Rerovo", {{"pan", "ABCDE1234F"}});
        mohan = seed::account("Mohan Stores", 1, 21, "Byadgi");
        session().current_user_id = 6;
        session().firm_is_tds = false;
        set_all_rights(true);
    }
    void cleanup() { forms::unload_all(); }

    // The load puts the last purchase date in both boxes; the to-date follows the
    // from-date; Enter on the to-date lists both bills with the totals row, fills
    // Tmp_breakup, and both reports print its rows; the export takes 13 columns.
    void breakup_of_a_period_by_keys()
    {
        two_bills();
        auto* f = open<frm_purchase_breakup>();
        QCOMPARE(f->Label2->text(), QString("Purchase List-Detailed"));
        QCOMPARE(f->txt_date->text(), QString("01-07-2017"));
        QCOMPARE(f->txt_to_date->text(), QString("01-07-2017"));
        QVERIFY(f->cmd_excel->isVisible());
        type_into(f->txt_date, "05062017");
        QCOMPARE(f->txt_to_date->text(), QString("05-06-2017"));

        run_period(f, "29062017", "01072017");
        QVERIFY(f->msgflx_list->isVisible());
        QVERIFY(!f->ProgressBar1->isVisible());
        QCOMPARE(f->msgflx_list->rows(), 4);
        QCOMPARE(f->msgflx_list->cols(), 22);
        QCOMPARE(f->msgflx_list->text_matrix(0, 3), QString("PAN"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 2), QString("Ravi Traders"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 3), QString("ABCDE1234F"));
        QCOMPARE(f->msgflx_list->text_matrix(2, 2), QString("Mohan Stores"));
        QCOMPARE(f->msgflx_list->text_matrix(3, 3), QString("Total"));
        QCOMPARE(f->msgflx_list->text_matrix(3, 4), QString("20000"));
        QCOMPARE(f->msgflx_list->col_width(3), 1200);
        QCOMPARE(f->msgflx_list->col_width(13), 0);
        QCOMPARE(f->msgflx_list->width_twips(), 18330);  // its 22 columns and 380 more
        QCOMPARE(count("tmp_breakup", "fid = ? AND titl IS NULL", {fx->fid}), 2);

        key(f->cmd_datewise, Qt::Key_Space);
        key(f->cmd_partywise, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.size(), size_t(2));
        QCOMPARE(ui::seam().reports[0].name, QString("Commission_report"));
        QCOMPARE(ui::seam().reports[0].formula, QString());
        QVERIFY(ui::seam().reports[0].text.contains("Ravi Traders"));
        QVERIFY(ui::seam().reports[0].text.contains("Mohan Stores"));
        QCOMPARE(ui::seam().reports[1].name, QString("Commission_report_Summary"));
        QVERIFY(ui::seam().reports[1].text.contains("Total of Mohan Stores"));

        key(f->cmd_excel, Qt::Key_Space);
        QCOMPARE(int(ui::seam().opened_files.size()), 1);
        excel::Workbook book = excel::Workbook::read(ui::seam().opened_files.first());
        QCOMPARE(book.sheets().size(), size_t(1));
        const excel::Sheet& sheet = book.sheets()[0];
        QCOMPARE(sheet.cols(), 13);
        QCOMPARE(sheet.text(0, 0), QString("S,No "));
        QCOMPARE(sheet.text(0, 12), QString("Total "));
        QCOMPARE(sheet.text(3, 3), QString("Total "));
        QCOMPARE(shown_messages(), QStringList());

        // A period without bills leaves the heading row only and the scratch table empty.
        run_period(f, "01052017", "31052017");
        QCOMPARE(f->msgflx_list->rows(), 1);
        QCOMPARE(count("tmp_breakup"), 0);
        QCOMPARE(shown_messages(), QStringList());
    }

    // The list of a period shows whole on a 1366 x 768 screen, the longest names too.
    void screen_fits()
    {
        c().exec("UPDATE head_master SET hd_nm = ? WHERE hd_id = ?",
                 {QString("Sri Siddeshwara Agro Commission Agents And General Merchants"), ravi});
        two_bills();
        auto* f = open<frm_purchase_breakup>();
        run_period(f, "29062017", "01072017");
        QVERIFY(f->msgflx_list->isVisible());
        QStringList faults = layout_faults(f, QSize(1366, 738));
        faults << cut_grid_texts(f->msgflx_list);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // An empty from-date: its Enter says so; the to-date's Enter empties the scratch tables
    // first and runs nothing.
    void empty_dates()
    {
        two_bills();
        c().insert_row("tmp_breakup", {{"fid", fx->fid}, {"amt", Money(5)}});
        auto* f = open<frm_purchase_breakup>();
        type_into(f->txt_date, "");
        key(f->txt_date, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Enter Date......."});
        QVERIFY(f->txt_date->hasFocus());
        f->txt_to_date->setFocus();
        key(f->txt_to_date, Qt::Key_Return);
        QCOMPARE(shown_texts().size(), 2);
        QCOMPARE(shown_texts().last(), QString("Enter Date......."));
        QCOMPARE(count("tmp_breakup"), 0);
        QVERIFY(!f->msgflx_list->isVisible());
    }

    // The commission variant: column 3 the agent's bill number, only the commission shown
    // of the figures, the rows titled with the period and numbered where whole; its own
    // reports; no export.
    void commission_details_by_keys()
    {
        two_bills();
        auto* f = open<frm_commission_details>();
        QCOMPARE(f->Label2->text(), QString("Commission Details"));
        QVERIFY(!f->cmd_excel->isVisible());
        run_period(f, "29062017", "01072017");
        QCOMPARE(f->msgflx_list->text_matrix(0, 3), QString("Bill No"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 3), QString("152"));
        QCOMPARE(f->msgflx_list->text_matrix(2, 3), QString());
        for (int col : {4, 5, 6, 7, 9, 10, 11, 12}) QCOMPARE(f->msgflx_list->col_width(col), 0);
        QCOMPARE(f->msgflx_list->col_width(8), 1200);
        const QString title = "Commission Report for the Period 29-06-2017 To 01-07-2017";
        QCOMPARE(count("tmp_breakup", "titl = ? AND blno = 152", {title}), 1);
        QCOMPARE(count("tmp_breakup", "titl = ? AND blno IS NULL", {title}), 1);
        key(f->cmd_datewise, Qt::Key_Space);
        key(f->cmd_partywise, Qt::Key_Space);
        QCOMPARE(ui::seam().reports[0].name, QString("Commission_details"));
        QVERIFY(ui::seam().reports[0].text.contains(title));
        QVERIFY(ui::seam().reports[0].text.contains("152"));
        QCOMPARE(ui::seam().reports[1].name, QString("Cmn_pwise"));
        QVERIFY(ui::seam().reports[1].text.contains("Total of Ravi Traders"));
    }

    // The cell editor: a character replaces the cell's text and opens the editor; typing
    // goes into the cell as typed; Backspace; Esc empties editor and cell and keeps it
    // open; an arrow carries the editor to the next cell; Enter puts the text in the cell
    // and moves to column 9 of the next row. Nothing is written anywhere.
    void cell_editor_keys()
    {
        two_bills();
        auto* f = open<frm_purchase_breakup>();
        run_period(f, "29062017", "01072017");
        Grid* g = f->msgflx_list;
        QTableView* t = g->table();
        t->setFocus();
        g->set_row(1);
        g->set_col(2);
        QTest::keyClicks(t, "5");
        QVERIFY(g->editor_open());
        QCOMPARE(f->Text1->text(), QString("5"));
        QCOMPARE(g->text_matrix(1, 2), QString("5"));
        QTest::keyClicks(f->Text1, "%&");
        QCOMPARE(g->text_matrix(1, 2), QString("5%&"));
        key(f->Text1, Qt::Key_Backspace);
        QCOMPARE(g->text_matrix(1, 2), QString("5%"));
        key(f->Text1, Qt::Key_Escape);
        QVERIFY(g->editor_open());
        QCOMPARE(f->Text1->text(), QString());
        QCOMPARE(g->text_matrix(1, 2), QString());
        QVERIFY(f->isVisible());

        QTest::keyClicks(f->Text1, "Ab");
        key(f->Text1, Qt::Key_Right);  // the caret is at the end: on to column 3
        QCOMPARE(g->col(), 3);
        QCOMPARE(g->editor_col(), 3);
        QCOMPARE(g->text_matrix(1, 2), QString("Ab"));
        QTest::keyClicks(f->Text1, "Z");
        QCOMPARE(g->text_matrix(1, 3), QString("ABCDE1234FZ"));
        QCOMPARE(g->text_matrix(1, 2), QString("Ab"));
        key(f->Text1, Qt::Key_Return);
        QVERIFY(!g->editor_open());
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), 9);

        // Backspace on the grid takes the last character and opens the editor; Enter on
        // the grid at column 7 moves five cells.
        t->setFocus();
        g->set_row(2);
        g->set_col(2);
        key(t, Qt::Key_Backspace);
        QCOMPARE(g->text_matrix(2, 2), QString("Mohan Store"));
        QVERIFY(g->editor_open());
        key(f->Text1, Qt::Key_Return);
        t->setFocus();
        g->set_row(1);
        g->set_col(7);
        key(t, Qt::Key_Return);
        QCOMPARE(g->row(), 1);
        QCOMPARE(g->col(), 12);
        QCOMPARE(count("tmp_breakup", "fid = ?", {fx->fid}), 2);
        QCOMPARE(shown_messages(), QStringList());
    }

    // F2 shows "Undo Posting" only over a filled grid; it and F4 open the cancel window
    // modally; the purchase list window never shows the button.
    void undo_and_cancel_window()
    {
        two_bills();
        int modal = 0;
        ui::seam().on_modal = [&](Form* form) {
            QVERIFY2(dynamic_cast<frm_cancel_purchase*>(form), typeid(*form).name());
            ++modal;
            form->unload();
        };
        auto* list = open<frm_purchase_list>();
        key(list->txt_date, Qt::Key_F2);
        QVERIFY(!list->cmd_undo->isVisible());
        key(list->txt_date, Qt::Key_F4);
        QCOMPARE(modal, 1);
        list->hide();

        auto* f = open<frm_purchase_breakup>();
        key(f->txt_date, Qt::Key_F2);
        QVERIFY(!f->cmd_undo->isVisible());
        run_period(f, "29062017", "01072017");
        key(f->txt_to_date, Qt::Key_F2);
        QVERIFY(f->cmd_undo->isVisible());
        key(f->cmd_undo, Qt::Key_Space);
        QCOMPARE(modal, 2);
        key(f->txt_to_date, Qt::Key_F4);
        QCOMPARE(modal, 3);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 2);
    }

    // A double-click hands the row's own bill to the agent's day bill and hides the
    // window; the totals row opens nothing.
    void drill_down_to_the_bill()
    {
        two_bills();
        AgentBillRequest handed;
        int opened = 0;
        const auto kept = request_opener<AgentBillRequest>("frm_show_bill");
        register_request_opener<AgentBillRequest>("frm_show_bill", [&](const AgentBillRequest& r) {
            ++opened;
            handed = r;
        });
        auto* f = open<frm_purchase_breakup>();
        run_period(f, "29062017", "01072017");
        f->msgflx_list->set_row(3);
        emit f->msgflx_list->double_clicked(3, 2);
        QCOMPARE(opened, 0);
        QVERIFY(f->isVisible());
        f->msgflx_list->set_row(1);
        emit f->msgflx_list->double_clicked(1, 2);
        register_request_opener<AgentBillRequest>("frm_show_bill", kept);
        QCOMPARE(opened, 1);
        QVERIFY(!f->isVisible());
        QCOMPARE(handed.date, vat_day);
        QCOMPARE(handed.head_id, ravi);
        QCOMPARE(handed.item_id, chillies);
        QCOMPARE(handed.bill_number, qint64(152));
        QCOMPARE(handed.lot_type, 1);
        QCOMPARE(handed.place, QString("Rerovo"));
    }
};

QTEST_MAIN(TstPurchaseBreakupForms)
#include "tst_purchase_breakup_forms.moc"
