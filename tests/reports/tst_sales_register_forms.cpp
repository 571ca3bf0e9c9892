/*
 * Opens the two registers, the report panel and the stock book as real windows and works them with
 * key presses and clicks. One database fixture serves the whole run, while init() empties the
 * tables and seeds one party and one item before each test. A test adds its own rows, opens a form
 * with open(), acts through press(), enter_on() or type_date(), and then reads what came out of
 * ui::seam(), the grid or the scratch tables. The seam's lists grow during a test, so checks
 * either take the newest report, compare counts before and after, or clear the messages first.
 */
#include "engine/app/session.h"
#include "support/dialog_text.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/grid.h"
#include "screens/reports/sales_registers/frm_daily_statement.h"
#include "screens/reports/sales_registers/frm_sales_register.h"
#include "screens/reports/sales_registers/frm_stock_book.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

using seed::d;

// The two registers, the report panel and the stock book driven by their keys: the
// reports they run with their formulas, the period row, the register grid and its
// workbook, the panel's party choice and the stock book's load.
class TstSalesRegisterForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Names of the forms asked for through the stub openers, in the order of the calls.
    QStringList opened;
    // How often a closing form went back to the dashboard or to the main menu.
    int dashboards = 0, menus = 0;
    // Ids of the account and the item that init() seeds afresh for each test.
    qint64 party = 0, chilli = 0;

    // Shows the form and waits until its window is active, because press() sends keys to the focus
    // widget of the active window. A window that does not become active gives a warning only, so
    // the test goes on and may fail later at a focus check. The tests do not delete the pointer;
    // forms::unload_all() or the form's own Esc ends the form.
    template <typename F>
    F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        // Access keys (Alt and a caption's letter) reach only the active window.
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }

    // Replaces the date by typing digits in day, month, year order: "01072017" enters 01-07-2017.
    // Empty digits send no further key and leave the box without a date.
    static void type_date(QLineEdit* box, const QString& digits)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        // The caret goes to the start so that the first digit lands in the day's place.
        box->home(false);
        QTest::keyClicks(box, digits);
    }

    // A key pressed where the focus is, as the operator presses it.
    static void press(QWidget* form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // With no focus widget the form itself takes the key, since keyClick needs a widget. A key
        // the focused widget ignores travels up to its parents, which is how a form can see its
        // shortcuts.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form, key, mods);
    }

    // Enter on a button, reached as Tab or its access key reach it (access keys do not
    // reach the offscreen window).
    static void enter_on(QPushButton* b)
    {
        // Focus moves first, so the field left behind loses it before the button acts, as it would
        // for the operator.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
    }

    // The newest report of the test. The reference points into the seam's list, so call this again
    // after each run instead of keeping it. Having no report ends the whole program, as a function
    // that returns a reference cannot use QVERIFY to leave the test.
    const ui::ShownReport& last_report()
    {
        if (ui::seam().reports.empty()) qFatal("no report ran");
        return ui::seam().reports.back();
    }

    // Writes one bill line straight into the table, without the bill store, with the amount as
    // both its line amount and its bill total. No tax or taxable value is set. `side` is the
    // number the report formulas filter on (2 for sales), apart from the word in `vochtype`;
    // another `fid` makes the line another firm's.
    void sale_line(const QDate& date, qint64 number, qint64 fid, int side, const char* amount, const char* vochtype = "Sales")
    {
        fx->db().exec("INSERT INTO invoice_details_master (fid, hid, it_id, tranct_date, invoice_number, tp, wt, amt, "
                      "grnd_ttl, voch_type, vochtype) VALUES (?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?)",
                      {fid, party, chilli, date, number, Money::from_text(amount), Money::from_text(amount), side,
                       vochtype});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The designs must be in the fixture's folder before a form prints. Each report name
        // checked below has its design in this list.
        QVERIFY(stage_designs(fx->path("Reports"),
                              {"sales_reg_wt_gst.json", "sales_reg_wt.json", "GST_Sales_Pwise.json", "sr_reg_daywise.json",
                               "sr_reg_monthwise.json", "sr_reg_wt.json", "pur_reg_gst.json", "daily_sheet.json",
                               "Daily_Sheet_Summary_mrp.json", "GST_Sales_Register.json", "GSt_purchase_register.json",
                               "item_sales.json", "item_purchase.json", "stock.json"}));
        // The links are shared by the whole program; here they only count, so leaving a form opens
        // no other window.
        road_links().dashboard = [this] { ++dashboards; };
        road_links().main_menu = [this] { ++menus; };
        for (const char* name : {"frm_stock_book", "frm_all_hds", "frm_cash_book_details", "frm_update_tin"}) {
            const QString n = name;
            // These openers note the name and build no form. A test that needs the real stock book
            // gets it through open() instead.
            register_form_opener(n, [this, n] { opened << n; });
        }
    }
    void cleanupTestCase()
    {
        // Forms go first, while the database they work on still exists.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        // A form left over from a failed test is closed before its data is cleared.
        forms::unload_all();
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "tmp_dtss", "tmp_stock_book", "daily_sheet"});
        // The books' year runs from April to March, so a month chosen by name gets its year from
        // here: July becomes July 2017.
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        // Qt Test runs the test functions on one object, so what an earlier test recorded has to
        // be cleared.
        opened.clear();
        dashboards = menus = 0;
        party = seed::account("Ravi Traders", 1, 22, "Hubli", {{"gstn", "29AAAPL1234C1Z5"}});
        // The HSN code matters, as the stock book leaves out items without one. The outlet is the
        // firm, which the daily sheet's formula asks for. Opening stock 10 at 5.50 gives the 55.00
        // checked in the stock book.
        chilli = fx->db().insert("INSERT INTO item_master (it_nm, hsn, ob_qty, recent_purchase_rate, outlet_id) "
                                 "VALUES ('Chilli', '0904', 10, ?, ?)",
                                 {Money::from_text("5.5"), fx->fid}, "it_id");
    }

    void sales_register_prints_fills_and_exports()
    {
        sale_line(d(7, 5), 11, fx->fid, 2, "300.00");
        // Another firm's bill within the same period: its 999.00 must stay out of the print and
        // the grid.
        sale_line(d(7, 6), 12, fx->fid + 100, 2, "999.00");
        auto* f = open<frm_sales_register>();
        QCOMPARE(f->Label5->text(), QString("Sales Register"));
        QVERIFY(f->cmb_mnth->hasFocus());
        QVERIFY(!f->cmd_month->isVisible());
        // Enter on a month fills both date boxes with its first and last day.
        QTest::keyClicks(f->cmb_mnth, "July");
        QTest::keyClick(f->cmb_mnth, Qt::Key_Return);
        QCOMPARE(f->Text1->text(), QString("01-07-2017"));
        QCOMPARE(f->txt_date->text(), QString("31-07-2017"));

        // The period starts in GST days, so the GST design runs; its formula takes numbered bills
        // only, which drops drafts with number 0.
        enter_on(f->cmd_reg);
        QCOMPARE(last_report().name, QString("sales_reg_wt_gst"));
        QVERIFY(last_report().formula.contains("{invoice_Details_master.invoice_number}>0"));
        QVERIFY(last_report().text.contains("Ravi Traders"));
        QVERIFY(!last_report().text.contains("999.00"));
        // The print's taxable value is the one written for it with the period.
        QVERIFY2(last_report().text.simplified().contains("Grand Total 1.00 300.00 0.00 0.00 0.00 300.00"),
                 qPrintable(last_report().text));
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM tmp_dtss").toInt(), 1);
        QVERIFY(f->MSFlexGrid1->isVisible());
        // The caption row and the one bill of this firm.
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 3), QString("Ravi Traders"));

        // F8 finds the row by its account name.
        press(f, Qt::Key_F8);
        // Part of the name in small letters is enough to find "Ravi Traders".
        QTest::keyClicks(f->Text3, "ravi");
        QTest::keyClick(f->Text3, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->row(), 1);
        QVERIFY(shown_texts().isEmpty());

        enter_on(f->cmd_excel);
        QCOMPARE(ui::seam().opened_files.size(), qsizetype(1));
        // The workbook is read back from disk: row 0 holds the captions, row 1 the bill, with the
        // account name in column 3 as in the grid.
        const auto cells = excel::read_used_range(ui::seam().opened_files.front());
        QVERIFY(cells.size() >= 2);
        QCOMPARE(cells[0][3].trimmed(), QString("Account Name"));
        QCOMPARE(cells[1][3].trimmed(), QString("Ravi Traders"));
        QCOMPARE(cells[1][6].trimmed(), QString("300.00"));

        // F1: the legend; F8 pressed there opens the find panel, Esc nothing more.
        QString legend;
        ui::seam().on_modal = [&](Form* m) {
            legend = dialog_text(m);
            // The cast keeps the key to the legend, whatever other modal form the hook is called
            // for.
            if (auto* s = dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(s, Qt::Key_F8);
        };
        press(f, Qt::Key_F1);
        QCOMPARE(legend, QString("F4   = Update TIN\r\n\r\nF8   = Find Name / TIN / Inv No"));
        QVERIFY(f->Frame3->isVisible());
        // A search without a match gives a message and closes the find panel.
        QTest::keyClicks(f->Text3, "nobody");
        QTest::keyClick(f->Text3, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"No Accounts With This Name."});
        QVERIFY(!f->Frame3->isVisible());
        ui::seam().on_modal = [](Form* m) {
            if (auto* s = dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(s, Qt::Key_Escape);
        };
        press(f, Qt::Key_F1);
        QVERIFY(!f->Frame3->isVisible());
        ui::seam().on_modal = nullptr;
        // Emptied so that the next comparison of the whole list sees only the date message.
        ui::seam().shown.clear();

        // A To box holding no date runs nothing.
        type_date(f->txt_date, "");
        // The count is compared because last_report() would still return the earlier run.
        const size_t runs = ui::seam().reports.size();
        enter_on(f->cmd_reg);
        QCOMPARE(ui::seam().reports.size(), runs);
        QCOMPARE(shown_texts(), QStringList{"Enter Valid Date"});

        press(f, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(menus, 1);
    }

    // The registers (their grid filled with the longest names), the report panel and the
    // stock book show whole on a 1366 x 768 screen.
    void screens_fit()
    {
        // The long name is stored before the forms open, so the grids are measured with it.
        fx->db().exec("UPDATE head_master SET hd_nm = ? WHERE hd_id = ?",
                      {QString("Sri Siddeshwara Agro Commission Agents And General Merchants"), party});
        sale_line(d(7, 5), 11, fx->fid, 2, "300.00");
        QStringList faults;
        // Held as functions so that each register opens at its turn; both are handled through
        // their common base.
        const std::initializer_list<std::function<sales_register_form*()>> registers{
            [this] { return open<frm_sales_register>(); }, [this] { return open<frm_sales_return_regesietr>(); }};
        for (const auto& opened_register : registers) {
            sales_register_form* f = opened_register();
            type_date(f->Text1, "01072017");
            type_date(f->txt_date, "31072017");
            enter_on(f->cmd_reg);
            // "&To Excel" stands beyond the frame on purpose: reached by Alt+T, not seen.
            for (const QString& fault : layout_faults(f, QSize(1366, 738)))
                if (!fault.startsWith("QPushButton &To Excel ")) faults << fault;
            // The return register keeps its grid hidden, so there are no visible texts to measure.
            if (f->MSFlexGrid1->isVisible()) faults << cut_grid_texts(f->MSFlexGrid1);
        }
        faults << layout_faults(open<frm_daily_statement>(), QSize(1366, 738));
        auto* stock = open<frm_stock_book>();
        faults << layout_faults(stock, QSize(1366, 738)) << cut_grid_texts(stock->msgflx_kot);
        // Faults are gathered from the four forms first, so one failure lists them together.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    void export_failure_names_the_preview()
    {
        auto* f = open<frm_sales_register>();
        QDir(fx->path("exports")).removeRecursively();
        // A plain file takes the folder's name, so no workbook can be written beneath it.
        QFile blocker(fx->path("exports"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
        blocker.close();
        f->cmd_excel_Click();
        QCOMPARE(shown_texts(), QStringList{"Excel Drivers Missing,Click On Print Register for Report Preview"});
        // The fixture outlives this test, so the blocking file must go or later exports would fail
        // too.
        QFile::remove(fx->path("exports"));
    }

    void return_register_buttons()
    {
        // Two returns told apart by their columns: CN-4 of July has a p_bl_no and belongs to the
        // GST register, while the June one has a type_in_reg and belongs to the VAT reports.
        seed::credit(d(7, 5), party, seed::rs("118.00"), 0, {{"p_bl_no", 4}, {"sr_inv_no", "CN-4"}});
        seed::credit(d(6, 20), party, seed::rs("70.00"), 0, {{"type_in_reg", "LSR"}, {"sr_inv_no", "7"}});
        auto* f = open<frm_sales_return_regesietr>();
        QCOMPARE(f->Label5->text(), QString("Sales Return Register"));
        QCOMPARE(f->cmd_datewiese->text(), QString("&Datewise"));
        QVERIFY(f->cmd_month->isVisible());
        type_date(f->Text1, "01062017");
        type_date(f->txt_date, "31072017");
        // Datewise uses the VAT formula in GST days as well, so over June and July it prints the
        // LSR return and not CN-4.
        enter_on(f->cmd_datewiese);
        QCOMPARE(last_report().name, QString("sr_reg_daywise"));
        QVERIFY(last_report().text.contains("LSR"));
        QVERIFY(!last_report().text.contains("CN-4"));
        // init() emptied the table, so 0 shows that Datewise writes no period row.
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM tmp_dtss").toInt(), 0);
        enter_on(f->cmd_month);
        QCOMPARE(last_report().name, QString("sr_reg_monthwise"));
        QVERIFY(last_report().text.contains("2017-06"));

        enter_on(f->cmd_reg);
        QCOMPARE(last_report().name, QString("sr_reg_wt"));
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        // The return register shows its reports only: the rows wait for "&To Excel".
        QVERIFY(!f->MSFlexGrid1->isVisible());
        // Only the From date changes. From 1 June the button ran the VAT design, from 1 July it
        // runs the GST one, though the To date is 31 July both times.
        type_date(f->Text1, "01072017");
        enter_on(f->cmd_reg);
        QCOMPARE(last_report().name, QString("pur_reg_gst"));
        QVERIFY(last_report().text.contains("CN-4"));
        // CN-4 in the first row below the captions shows that the grid was refilled and not added
        // to.
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 5), QString("CN-4"));
    }

    void panel_reports_and_tiles()
    {
        sale_line(d(7, 5), 11, fx->fid, 2, "300.00");
        sale_line(d(7, 6), 0, fx->fid, 2, "40.00");        // a draft line
        auto* f = open<frm_daily_statement>();
        const QDate today = QDate::currentDate();
        // The panel starts on the current calendar month, not on the books' year, so the test then
        // moves it to July 2017 where its bills lie.
        QCOMPARE(f->txt_from_date->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(f->txt_to_date->date(), QDate(today.year(), today.month(), today.daysInMonth()));
        f->txt_from_date->setDate(d(7, 1));
        f->txt_to_date->setDate(d(7, 31));

        // A party chosen in the list filters the sales report.
        f->txt_party_nm->setFocus();
        QTest::keyClicks(f->txt_party_nm, "Ravi");
        QVERIFY(f->lst_nms->isVisible());
        // Down goes from the box into the list and shows the address frame; Enter there takes the
        // name.
        QTest::keyClick(f->txt_party_nm, Qt::Key_Down);
        QVERIFY(f->fram_show_address->isVisible());
        QTest::keyClick(f->lst_nms, Qt::Key_Return);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        f->lbl_daily_sheet1->click();
        QCOMPARE(last_report().name, QString("GST_Sales_Register"));
        QVERIFY(last_report().formula.endsWith(" and {invoice_details_master.hid}=" + QString::number(party)));
        QVERIFY(last_report().text.contains("300.00"));
        // The draft has number 0 and the sales report asks for numbers above 0.
        QVERIFY(!last_report().text.contains("40.00"));
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM tmp_dtss").toInt(), 1);

        // Overtyped: the id goes; a name no party carries gives an empty report.
        f->txt_party_nm->setFocus();
        f->txt_party_nm->selectAll();
        QTest::keyClicks(f->txt_party_nm, "Nobody");
        f->lbl_daily_sheet1->click();
        // Id 0 matches no bill, so a mistyped name cannot print the sales of all parties.
        QVERIFY(last_report().formula.endsWith(" and {invoice_details_master.hid}=0"));
        // A name two parties carry is refused.
        seed::account("Ravi Traders", 2, 21, "Gadag");
        f->txt_party_nm->selectAll();
        QTest::keyClicks(f->txt_party_nm, "Ravi Traders");
        // Typing brings the list up; hiding it leaves the name as typed text with no party chosen.
        f->lst_nms->hide();
        const size_t runs = ui::seam().reports.size();
        f->lbl_daily_sheet1->click();
        QCOMPARE(ui::seam().reports.size(), runs);
        QCOMPARE(shown_texts().size(), qsizetype(1));

        // Item-wise sales keep draft lines.
        f->txt_select_item->setFocus();
        QTest::keyClicks(f->txt_select_item, "Chilli");
        f->lbl_amount->click();
        QCOMPARE(last_report().name, QString("item_sales"));
        // The item was typed in full and not picked from a list, yet its id reaches the formula.
        QVERIFY(last_report().formula.endsWith(" and {invoice_details_master.it_id}=" + QString::number(chilli)));
        QVERIFY(last_report().text.contains("40.00"));

        // Alt+D alone prints the daily sheet; with Shift nothing.
        fx->db().exec("INSERT INTO daily_sheet (tr_dt, fid, it_id) VALUES (?, ?, ?)", {d(7, 9), fx->fid, chilli});
        const size_t before = ui::seam().reports.size();
        // The Shift variant comes first and must leave the count as it was.
        press(f, Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(ui::seam().reports.size(), before);
        press(f, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(last_report().name, QString("daily_sheet"));
        QVERIFY(last_report().text.contains("Chilli"));
        f->img_amt_summary->click();
        QCOMPARE(last_report().name, QString("Daily_Sheet_Summary_mrp"));
        // The message about the doubled name is still in the list and would spoil the next
        // comparison.
        ui::seam().shown.clear();
        f->img_summary->click();
        QCOMPARE(shown_messages(), QStringList{"Sorry: Not Applicable for this Business"});

        f->lbl_closing->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(opened, QStringList{"frm_stock_book"});
        // The tile hid the panel without unloading it, so the same pointer can be shown again.
        f->show_modeless();
        f->lbl_ps->click();
        f->show_modeless();
        f->lbl_pd->click();
        QCOMPARE(opened, QStringList({"frm_stock_book", "frm_all_hds", "frm_cash_book_details"}));
        QVERIFY(f->isVisible());
        press(f, Qt::Key_Escape);
        // Esc unloads the panel, so `f` must not be used from here on.
        QVERIFY(!forms::find<frm_daily_statement>());
        QCOMPARE(dashboards, 1);
    }

    void stock_book_loads_prints_and_launches()
    {
        auto* f = open<frm_stock_book>();
        Grid* gr = f->msgflx_kot;
        // Captions, Chilli and the total row. With no bills the closing stock is the opening 10,
        // worth 10 x 5.50 = 55.00, and the total repeats it.
        QCOMPARE(gr->rows(), 3);
        QCOMPARE(gr->text_matrix(1, 1), QString("Chilli"));
        QCOMPARE(gr->text_matrix(1, 7), QString("10"));
        QCOMPARE(gr->text_matrix(1, 10), QString("55.00"));
        QCOMPARE(gr->text_matrix(2, 10), QString("55.00"));
        // The scratch table gets the item's row but no total row.
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM tmp_stock_book").toInt(), 1);
        // Enter in the item box: nothing while blank, into the list while it shows; the
        // chosen item changes no figure.
        f->txt_select_item->setFocus();
        press(f, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->txt_select_item);
        QTest::keyClicks(f->txt_select_item, "Chi");
        QVERIFY(f->lst_it_nms->isVisible());
        press(f, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->lst_it_nms);
        press(f, Qt::Key_Return);
        QCOMPARE(f->txt_select_item->text(), QString("Chilli"));
        QVERIFY(!f->lst_it_nms->isVisible());
        QCOMPARE(gr->text_matrix(1, 10), QString("55.00"));

        f->cmd_print->click();
        QCOMPARE(last_report().name, QString("stock"));
        QVERIFY(last_report().text.contains("Chilli"));

        const size_t before = ui::seam().reports.size();
        // None of these keys may run a report, nor may Alt+D with Ctrl held.
        for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7}) press(f, Qt::Key(key));
        press(f, Qt::Key_D, Qt::AltModifier | Qt::ControlModifier);
        QCOMPARE(ui::seam().reports.size(), before);
        press(f, Qt::Key_D, Qt::AltModifier);
        // The daily sheet runs even though its table is empty in this test.
        QCOMPARE(last_report().name, QString("daily_sheet"));
        f->img_summary->click();
        QCOMPARE(shown_texts(), QStringList{"Not Applicable for this Business"});
        // Esc closes the form with Shift held too, unlike Alt+D, which allows no further modifier.
        press(f, Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(!forms::find<frm_stock_book>());
        QCOMPARE(dashboards, 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstSalesRegisterForms)
#include "tst_sales_register_forms.moc"
