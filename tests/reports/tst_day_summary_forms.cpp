#include "screens/app/frm_main_form_mer.h"
#include "support/dialog_text.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_user_rights.h"
#include "day_summary_seed.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/verification/frm_list_diff_purchase_bills.h"
#include "screens/reports/day_registers/frm_all_nonda_smry.h"
#include "screens/reports/day_registers/frm_dl_reg.h"
#include "screens/reports/day_registers/frm_sales_smry.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The day summary, the day list register and the sales summary driven by keys: the
// summary's grid, red differences and totals, the drill into the day's purchase bills and
// invoices, the three PCA buttons (refused without "Edit Cash/Bank Entry"), the purchase
// list's stamps and print, the purchase book's totals on its design, the sales summary.
class TstDaySummaryForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    day_summary_seed::Accounts acc;

    db::Connection& c() { return main_db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    static bool menu_showing()
    {
        auto* menu = forms::find<frm_main_form_mer>();
        return menu && menu->isVisible();
    }
    template <typename F>
    F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // A day of own purchases 5.50 short on the debit side, and a PCA sale 12.50 over.
    void two_days()
    {
        day_summary_seed::post(d(4, 10), {{acc.agent, rs("1000")}, {acc.purchases, -rs("1005.50")}}, {{"p_bl_no", 1}});
        seed::lot(acc.agent, d(4, 10), 1, 1, Money(1000), 10, {{"purchase_bill_number", 1}, {"buy", 0}});
        day_summary_seed::post(d(4, 11), {{acc.sales, rs("112.50")}, {acc.party, -rs("100")}}, {{"inv_no", 6}, {"pca_sales", 1}});
        day_summary_seed::post(d(4, 11), {{acc.sales, rs("40")}, {acc.party, -rs("45")}}, {{"inv_no", 7}});
        day_summary_seed::post(d(4, 11), {{acc.purchases, rs("5")}}, {{"v_bl_no", 2}});
    }
    frm_all_nonda_smry* summary_of_april()
    {
        auto* f = open<frm_all_nonda_smry>();
        type_into(f->txt_fr_dt, "01042017");
        key(f->txt_fr_dt, Qt::Key_Return);
        [&] { QVERIFY(f->txt_to_Dt->hasFocus()); }();
        type_into(f->txt_to_Dt, "30042017");
        key(f->txt_to_Dt, Qt::Key_Return);
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_List_New.json", "tembara_chopada.json", "sales_smry.json"}));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        acc = day_summary_seed::accounts();
        session().current_user_id = 6;
        set_all_rights(true);
    }
    void cleanup() { forms::unload_all(); }

    // The grid of the period: the short day on red, the totals under the grid; a double click
    // on a differing day's Debit lists its invoices, on its Credit opens the purchase bills.
    void summary_and_drill()
    {
        two_days();
        auto* f = summary_of_april();
        QVERIFY(f->Frame1->isVisible());
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 1), QString("10-04-2017"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 4), QString("-05.50"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 5), QString("OP"));
        f->MSFlexGrid1->set_row(1);
        f->MSFlexGrid1->set_col(4);
        QCOMPARE(f->MSFlexGrid1->cell_back_color(), QColor(255, 0, 0));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 4), QString("12.50"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 5), QString("OS  SCA"));
        QCOMPARE(f->Text1->text(), QString("1157.50"));
        QCOMPARE(f->Text3->text(), QString("07.00"));

        emit f->MSFlexGrid1->double_clicked(2, 3);
        QCOMPARE(f->lbl_show->text(), QString("Sales : Credit=152.50 Debit=145.00"));
        QVERIFY(f->msgflx_sale->isVisible());
        QCOMPARE(f->msgflx_sale->rows(), 3);
        QCOMPARE(f->msgflx_sale->text_matrix(2, 0), QString("7"));
        QCOMPARE(f->msgflx_sale->text_matrix(2, 2), QString("45.00"));
        QVERIFY(!forms::find<frm_list_diff_purchase_bills>());

        emit f->MSFlexGrid1->double_clicked(1, 2);
        QVERIFY(!f->msgflx_sale->isVisible());
        QCOMPARE(f->lbl_show->text(), QString("Purchase : Credit=1000.00 Debit=1005.50"));
        auto* bills = forms::find<frm_list_diff_purchase_bills>();
        QVERIFY(bills && bills->isVisible());
        QCOMPARE(bills->request.date, d(4, 10));
        QCOMPARE(bills->Label1->text(), QString("10-04-2017"));
        bills->unload();

        // Esc hides the summary, which keeps its rows, and shows the menu.
        QApplication::setActiveWindow(f);
        QVERIFY(!menu_showing());
        key(f->txt_to_Dt, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QVERIFY(menu_showing());
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(shown_messages(), QStringList());
    }

    // An empty period and a date box without a date each end in the notice window.
    void no_days_and_bad_dates()
    {
        QString notice;
        ui::seam().on_modal = [&](Form* f) { notice = dialog_text(f); };
        auto* f = summary_of_april();
        QCOMPARE(notice, QString("Sorry No Trancstions Between The Dates You Selected"));
        QVERIFY(!f->Frame1->isVisible());
        notice.clear();
        f->txt_fr_dt->clear();
        f->txt_to_Dt->setFocus();
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(notice, QString("Sorry,Invalid Date"));
        QVERIFY(f->txt_fr_dt->hasFocus());
    }

    // F2 shows the buttons; without the right each is refused and nothing is written; with
    // it "PCA Nonda" clears the PCA day only and rebuilds, "Delete PCA Nonda" takes the line
    // back, "Set PCA" flags the lots.
    void pca_buttons()
    {
        two_days();
        auto* f = summary_of_april();
        QVERIFY(!f->Command1->isVisible());
        key(f->txt_to_Dt, Qt::Key_F2);
        for (QPushButton* b : {f->Command1, f->Command2, f->Command3}) QVERIFY(b->isVisible());

        const qint64 rows = count("cash_book");
        right_value(Right::cash_ed) = false;
        for (QPushButton* b : {f->Command1, f->Command2, f->Command3}) {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes, ui::vbYes};
            key(b, Qt::Key_Space);
            QCOMPARE(shown_messages(), QStringList{"Sorry: This Facility Is Not Enabled For You."});
        }
        QCOMPARE(count("cash_book"), rows);
        QCOMPARE(count("head_master", "hd_nm = 'PCA Round Off'"), qint64(0));
        QCOMPARE(count("daily_entry_master", "buy = 0"), qint64(1));

        right_value(Right::cash_ed) = true;
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbNo};
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(count("cash_book"), rows);
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        // The PCA day (its own sales and agency rows balance together) is cleared; the
        // purchase day has no PCA sale and keeps its difference.
        QCOMPARE(count("cash_book", "jrnl = 2 AND debit IS NOT NULL"), qint64(1));
        QCOMPARE(count("cash_book"), rows + 1);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 4), QString("-05.50"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 4), QString("00.00"));

        ui::seam().answers = {ui::vbYes, ui::vbYes};
        key(f->Command2, Qt::Key_Space);
        QCOMPARE(shown_texts().last(), QString("Deleted Successfully"));
        QCOMPARE(count("cash_book", "jrnl = 2"), qint64(0));

        seed::bag(c().scalar("SELECT lot_code FROM daily_entry_master").toLongLong(), seed::Bag::gunny, 50, 1);
        ui::seam().answers = {ui::vbYes};
        key(f->Command3, Qt::Key_Space);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully."));
        QCOMPARE(count("daily_entry_master", "buy = 1"), qint64(1));
    }

    // "Purchase List" stamps the day's bill and prints it; the to-date follows the from-date;
    // "Chopada" prints the period's lots with the totals row; a period without bills and a
    // box without a date print nothing.
    void day_list_register()
    {
        const QDate day = d(4, 10);
        const qint64 lot = seed::lot(acc.agent, day, 1, 1, Money(3000), 10,
                                     {{"purchase_bill_number", 1}, {"agents_bill_number", "71"}, {"quintal", 2.0},
                                      {"kg", 50.0}, {"pkng", Money(30)}, {"hml", rs("45.50")}, {"wtf", Money(12)},
                                      {"ces", rs("20.25")}, {"dal", Money(150)}, {"roundoff", rs("0.25")}});
        seed::lot(acc.agent, day, 1, 2, Money(3100), 4, {{"purchase_bill_number", 1}, {"quintal", 1.0}, {"kg", 0.0}});
        seed::bag(lot, seed::Bag::gunny, 250);
        day_summary_seed::post(day, {{acc.agent, rs("10858")}, {acc.purchases, -rs("10858")}}, {{"p_bl_no", 1}});

        auto* f = open<frm_dl_reg>();
        QVERIFY(f->txt_fr_dt->hasFocus());
        QCOMPARE(f->txt_fr_dt->text(), QDate::currentDate().toString("dd-MM-yyyy"));
        type_into(f->txt_fr_dt, "10042017");
        QCOMPARE(f->txt_date->text(), QString("10-04-2017"));
        key(f->txt_fr_dt, Qt::Key_Return);
        QVERIFY(f->txt_date->hasFocus());
        key(f->txt_date, Qt::Key_Return);
        QVERIFY(f->Command1->hasFocus());
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].name, QString("Purchase_List_New"));
        QCOMPARE(count("cash_book", "total_bags = 14 AND bill_number = 71 AND total_wt = 250"), qint64(1));
        QVERIFY(ui::seam().reports[0].text.contains("Ravi Traders"));
        QVERIFY(ui::seam().reports[0].text.contains("10,858.00"));

        key(f->Command2, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.size(), size_t(2));
        QCOMPARE(ui::seam().reports[1].name, QString("tembara_chopada"));
        const QString book = ui::seam().reports[1].text;
        QVERIFY2(book.contains("Goods Value : 10,600.00"), qPrintable(book));
        QVERIFY(book.contains("Hamali : 45.50"));
        QVERIFY(book.contains("Bills Total : 10,858.00"));
        QVERIFY(book.contains("Purchase Book from 10-04-2017 to 10-04-2017"));

        type_into(f->txt_fr_dt, "11042017");
        key(f->Command2, Qt::Key_Space);
        QCOMPARE(shown_texts().last(), QString("No Transaction In This Period."));
        QCOMPARE(count("tmp_hd_dtls"), qint64(0));
        f->txt_fr_dt->clear();
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(shown_texts().last(), QString("Enter Valid Date"));
        QCOMPARE(ui::seam().reports.size(), size_t(2));
        QVERIFY(!menu_showing());
        key(f->txt_date, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_dl_reg>());
        QVERIFY(menu_showing());
    }

    // The sales summary opens in the to-date, prints the period's lines of every kind, and
    // refuses a box without a date.
    void sales_summary()
    {
        c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"tranct_date", d(4, 1)}, {"invoice_number", 3},
                                                  {"hid", acc.party}, {"tp", 11}, {"amt", rs("2537.50")}, {"no_of_bags", 5.0}});
        auto* f = open<frm_sales_smry>();
        QVERIFY(f->txt_to_Dt->hasFocus());
        QCOMPARE(f->txt_fr_dt->text(), QString("01-04-2017"));
        QCOMPARE(f->txt_to_Dt->text(), QString("31-03-2018"));
        type_into(f->txt_to_Dt, "01042017");
        key(f->txt_to_Dt, Qt::Key_Return);
        QVERIFY(f->txt_fr_dt->hasFocus());
        key(f->txt_fr_dt, Qt::Key_Return);
        QVERIFY(f->Command1->hasFocus());
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].name, QString("sales_smry"));
        QCOMPARE(ui::seam().reports[0].formula,
                 QString("{invoice_details_master.tranct_date}>=#01-04-2017# and "
                         "{invoice_details_master.tranct_date}<=#01-04-2017# and {invoice_details_master.fid}=%1")
                     .arg(fx->fid));
        QVERIFY(ui::seam().reports[0].text.contains("Mohan Exports"));
        QVERIFY(ui::seam().reports[0].text.contains("2,537.50"));
        f->txt_fr_dt->clear();
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(shown_texts().last(), QString("Enter Valid Date"));
        QCOMPARE(ui::seam().reports.size(), size_t(1));
    }
};

QTEST_MAIN(TstDaySummaryForms)
#include "tst_day_summary_forms.moc"
