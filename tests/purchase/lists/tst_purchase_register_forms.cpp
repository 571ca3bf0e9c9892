/*
 * Drives two purchase windows through key presses and signals, then checks the grids, messages,
 * prints and database rows that result. The tests share one fixture database. init() clears
 * tables, seeds an item and two agents, and installs a handler for modal windows, so a test starts
 * with no bills or lots and seeds what it needs before opening a window. The register tests go
 * through month_of_bills(), open_register() and choose_month() in that order, because the grid is
 * filled from rows posted beforehand. Reports, opened files and modal windows are caught by
 * ui::seam(), where the tests look them up.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "support/dialog_text.h"
#include "screens/common/frm_notice.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/lists/frm_purchase_info.h"
#include "screens/purchase/lists/frm_purchase_register.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// The purchase register and the purchase information windows driven by keys: a month's
// register with its VAT check and bills entered twice, a party's register from them, the
// Find, the window's keys, the prints and the export; the rate bands, their mark and print.
class TstPurchaseRegisterForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids of the item and the two agents. init() inserts these rows anew before each test, so an
    // id must not be carried from one test to the next.
    qint64 chillies = 0, ravi = 0, mohan = 0;
    // GST replaced VAT in India on 1 July 2017, so this day and the day before it, 28 June, both
    // fall in the last VAT month. Moving it to July would change which prints the register picks.
    const QDate vat_day = QDate(2017, 6, 29);
    // Filled by the handler set in init(), one word per modal window in the order they came up.
    QStringList modal_forms;

    db::Connection& c() { return main_db(); }
    // The table name and condition are joined into the SQL as text, while values go through p as
    // bound parameters. Without a condition, "1 = 1" counts the whole table.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // Mohan's bill of the day before and Ravi's of the VAT day posted; Ravi's register row
    // entered twice.
    void month_of_bills()
    {
        // One agent per day, so the first bill in day_bills() is the one for the lot just weighed.
        // The day's rates and the lot must exist before post_list_bill() can turn them into a
        // posted bill.
        for (const auto& [agent, number, day] :
             {std::tuple{mohan, QString("72"), vat_day.addDays(-1)}, {ravi, QString("71"), vat_day}}) {
            purchase_seed::day_rates(chillies, day);
            purchase_seed::weighed_lot(agent, day, chillies, 10, 1000, Money(1000), number);
            QVERIFY(post_list_bill(session_books().on(c()), purchase_seed::posting_day(day, chillies, "Dry Chillies"),
                                   purchase_seed::day_bills(day, chillies)[0], PostRoute::post_amounts));
        }
        // The row carries Ravi's day and bill number 71, the same as his posted bill. The tax
        // agrees with the rate: 5.5% of 1000 is 55, which register_of_a_month() later reads back
        // from the party's register.
        PurchaseRegisterEntry e;
        e.fid = fx->fid;
        e.hd_id = ravi;
        e.date = vat_day;
        e.p_bl_no = 1;
        e.billno = 71;
        e.tax_amt = Money(1000);
        e.tax_rt = Money::from_text("5.5");
        e.tp = 4;
        e.vat = Money(55);
        e.ttl = Money(1080);
        // Two identical rows are what the list in fram_double reports, with a count of 2. Dropping
        // one of the writes would leave that list without its entry.
        write_purchase_register(c(), e);
        write_purchase_register(c(), e);
    }
    // Focus checks such as hasFocus() hold only in the active window, so the form is made active
    // right after it is shown. Showing it also brings up the modal notice, which the handler from
    // init() closes.
    frm_purchase_register* open_register()
    {
        auto* f = forms::get<frm_purchase_register>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // Setting the index from code does not send activated(), which Qt keeps for a user's choice,
    // so the signal is sent by hand. Positions count from April: 2 is June and 10 is February.
    void choose_month(frm_purchase_register* f, int position)
    {
        f->cmb_mnth->setCurrentIndex(position);
        emit f->cmb_mnth->activated(position);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The main menu link is replaced with an empty function, so closing a window cannot bring
        // up a menu. cleanupTestCase() puts the default links back.
        road_links().main_menu = [] {};
        // The prints read their designs from the fixture's Reports folder, so these must be in
        // place before a test presses a print button.
        QVERIFY(stage_designs(fx->path("Reports"), {"pur_reg_wt.json", "pur_reg_wt_daywise.json", "pur_reg_gst_partywise.json", "Purchase_Ratewise.json"}));
        // The GST register's own design is not this window's: a stand-in prints its rows.
        QFile::copy(source_file("reports/pur_reg_wt.json"), fx->path("Reports/pur_reg_gst.json"));
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        // The clearing comes first, since the rows seeded below would otherwise be wiped or mixed
        // with those of the test before. The tests count whole tables, so leftovers would show up
        // as wrong numbers.
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "commission_master", "p_reg", "bill_wise_tds_master", "tmp_dtss", "tmp_print"});
        chillies = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        ravi = seed::account("Ravi Traders", 1, 21, "Rerovo", {{"tin", "29111"}});
        mohan = seed::account("Mohan Stores", 1, 21, "Rerovo", {{"tin", "29222"}});
        session().current_user_id = 6;
        session().firm_is_tds = false;
        set_all_rights(true);
        modal_forms.clear();
        // A modal window would wait for a user, so the handler notes which kind came up and
        // unloads it at once. For a notice it also checks that the purchase kind was set before
        // the window opened.
        ui::seam().on_modal = [this](Form* form) {
            modal_forms << (dynamic_cast<frm_notice*>(form) ? "notice" : "other");
            if (dynamic_cast<frm_notice*>(form)) QCOMPARE(app_state().register_notice_kind, QString("pur"));
            form->unload();
        };
    }
    // Runs after a failed test too, so a window left open with its month, Find panel or grid does
    // not reach the next test.
    void cleanup() { forms::unload_all(); }

    // The register of a month shows whole on a 1366 x 768 screen, the longest names too.
    void screen_fits()
    {
        // The name is lengthened before the bills are posted and the register is opened, so the
        // grid has to find room for it when it fills.
        c().exec("UPDATE head_master SET hd_nm = ? WHERE hd_id = ?",
                 {QString("Sri Siddeshwara Agro Commission Agents And General Merchants"), ravi});
        month_of_bills();
        auto* f = open_register();
        choose_month(f, 2);
        QVERIFY(f->Frame1->isVisible());
        // Faults of the layout and cut grid texts are gathered in one list, so a failure names all
        // of them at once instead of stopping at the first.
        QStringList faults = layout_faults(f, QSize(1366, 738));
        faults << cut_grid_texts(f->msg);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // A month: the notice first, the register of the month with its totals, heading and VAT
    // check, the bill entered twice listed; a double-click opens that party's register;
    // Esc hides the list, then closes the window. February of a leap year ends on the 29th.
    void register_of_a_month()
    {
        month_of_bills();
        auto* f = open_register();
        QCOMPARE(modal_forms, QStringList{"notice"});
        QVERIFY(!f->Frame1->isVisible());
        // The grid's frame stays hidden until a month is chosen; choosing one fills both dates
        // with the first and last day of that month and then shows the rows.
        choose_month(f, 2);  // June
        QCOMPARE(f->txt_fr_dt->text(), QString("01-06-2017"));
        QCOMPARE(f->txt_to_Dt->text(), QString("30-06-2017"));
        QVERIFY(f->Frame1->isVisible());
        Grid* msg = f->msg;
        // Four rows are the heading, Mohan's bill, Ravi's bill and the total. Ravi's two extra
        // register rows do not add lines here; they appear in the separate list checked below.
        QCOMPARE(msg->rows(), 4);
        QCOMPARE(msg->text_matrix(0, 5), QString("TAX@2%"));
        QCOMPARE(msg->text_matrix(1, 2), QString("Mohan Stores"));
        QCOMPARE(msg->text_matrix(2, 2), QString("Ravi Traders"));
        QCOMPARE(msg->text_matrix(2, 3), QString("71"));
        // The total is worked out from the two bill rows as shown, so this check holds for
        // whatever amounts the seeded lots give.
        QCOMPARE(msg->text_matrix(3, 13),
                 format_total(read(msg->text_matrix(1, 13)) + read(msg->text_matrix(2, 13))));
        QVERIFY(f->Label4->text().startsWith("Firm TIN No : "));
        QVERIFY(f->Label4->text().endsWith("            Return Period : 201706"));
        QVERIFY(f->fram_diff->isVisible());
        QVERIFY(!f->txt_diff->text().isEmpty());
        QVERIFY(f->fram_double->isVisible());
        QCOMPARE(f->msgflx_double->rows(), 2);
        QCOMPARE(f->msgflx_double->text_matrix(1, 1), QString("Ravi Traders"));
        QCOMPARE(f->msgflx_double->text_matrix(1, 3), QString("2"));
        QCOMPARE(f->msgflx_double->text_matrix(1, 4), QString("29-06-2017"));

        // The row is set as well as passed in the signal, as a real double-click would also move
        // the current row to the one clicked.
        f->msgflx_double->set_row(1);
        emit f->msgflx_double->double_clicked(1, 1);
        QVERIFY(!f->fram_double->isVisible());
        // The total's tax is 55.00 and not 110.00, which shows that the repeated entry is counted
        // once in the party's register.
        QCOMPARE(msg->rows(), 3);  // the bill once and the total row
        QCOMPARE(msg->text_matrix(1, 6), QString("1000.00"));
        QCOMPARE(msg->text_matrix(1, 7), QString("55.00"));
        QCOMPARE(msg->text_matrix(2, 7), QString("55.00"));

        // The double-click hid the list, so the month is chosen again to bring it back before Esc
        // is tried. The first Esc is used up by the list and moves the focus to the from date; the
        // next one, from that box, closes the window.
        choose_month(f, 2);
        QVERIFY(f->fram_double->isVisible());
        key(f->cmb_mnth, Qt::Key_Escape);
        QVERIFY(!f->fram_double->isVisible());
        QVERIFY(f->txt_fr_dt->hasFocus());
        QVERIFY(f->isVisible());
        QCOMPARE(shown_messages(), QStringList());

        key(f->txt_fr_dt, Qt::Key_Escape);
        // QTRY_VERIFY keeps the event loop running while it waits, so a window that is deleted a
        // little later still counts as closed.
        QTRY_VERIFY(!forms::find<frm_purchase_register>());

        const qint64 year = fx->yr_id;
        const QDate from = session().year_from, to = session().year_to;
        fx->add_year(QDate(2015, 4, 1), QDate(2016, 3, 31));
        // The session's two dates are put back to those held before add_year(), yet February is
        // expected in 2016. The register's month must therefore follow the added year itself and
        // not these two fields.
        session().year_from = from;
        session().year_to = to;
        f = open_register();
        choose_month(f, 10);
        QCOMPARE(f->txt_fr_dt->text(), QString("01-02-2016"));
        QCOMPARE(f->txt_to_Dt->text(), QString("29-02-2016"));
        QCOMPARE(shown_messages(), QStringList{"Notice: No tranactons During the Period You entered"});
        QVERIFY(!f->Frame1->isVisible());
        // The fixture and the session outlive this test, so the earlier year goes back into both
        // for the tests that follow.
        fx->yr_id = session().current_yr_id = year;
        session().year_from = from;
        session().year_to = to;
    }

    // F8 and Enter: the Find by name, by TIN and by bill number selects the first match;
    // no match says so. F1's legend hands the key pressed there back; F4 and F12 open
    // their windows.
    void find_and_keys()
    {
        month_of_bills();
        auto* f = open_register();
        choose_month(f, 2);
        key(f->txt_fr_dt, Qt::Key_F8);
        QVERIFY(f->Frame3->isVisible());
        QVERIFY(f->Text3->hasFocus());
        // The name is typed in small letters and still finds "Ravi Traders" in row 2, so the
        // search ignores case. The order box changes to "Name" along with it.
        type_into(f->Text3, "ravi");
        key(f->Text3, Qt::Key_Return);
        QVERIFY(!f->Frame3->isVisible());
        QCOMPARE(f->msg->row(), 2);
        QCOMPARE(f->msg->col_sel(), 8);
        QCOMPARE(f->cmb_ord_by->currentText(), QString("Name"));

        // F8 works from the grid as well as from the date box. The TIN 29222 belongs to Mohan, so
        // the selection moves up to row 1.
        key(f->msg->table(), Qt::Key_F8);
        f->Option2->setChecked(true);
        type_into(f->Text3, "29222");
        key(f->Text3, Qt::Key_Return);
        QCOMPARE(f->msg->row(), 1);
        QCOMPARE(f->cmb_ord_by->currentText(), QString("TIN"));

        key(f->msg->table(), Qt::Key_F8);
        f->Option3->setChecked(true);
        // The posted bills are 71 and 72, so 99 matches nothing. The message speaks of a name even
        // for a bill number, and the Find panel closes all the same.
        type_into(f->Text3, "99");
        key(f->Text3, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Notice: No Accounts With This Name."});
        QVERIFY(!f->Frame3->isVisible());

        QStringList opened;
        // The real openers are kept and swapped for ones that only note a word, so F4 and F12 can
        // be checked without opening those windows.
        const FormOpener tin = form_opener("frm_update_tin"), merge = form_opener("frm_merge_items");
        register_form_opener("frm_update_tin", [&] { opened << "tin"; });
        register_form_opener("frm_merge_items", [&] { opened << "merge"; });
        QString legend;
        // F4 is pressed while the legend is up, and the register must act on it after the legend
        // is gone. The handler holds references to locals of this test; init() replaces it before
        // the next one.
        ui::seam().on_modal = [&](Form* form) {
            QVERIFY(dynamic_cast<frm_shortcuts*>(form));
            legend = dialog_text(form);
            QTest::keyClick(form, Qt::Key_F4);
        };
        key(f->txt_fr_dt, Qt::Key_F1);
        QVERIFY(legend.contains("F8   = Find Name / TIN / Inv no"));
        key(f->txt_fr_dt, Qt::Key_F12);
        // The openers are shared by the whole program, so they are restored before the comparison,
        // which leaves the function at once when it fails.
        register_form_opener("frm_update_tin", tin);
        register_form_opener("frm_merge_items", merge);
        QCOMPARE(opened, (QStringList{"tin", "merge"}));
        QVERIFY(!f->Frame1->isVisible());
    }

    // The prints write the period's one tmp_dtss row and print by era; the export takes
    // the 14 shown columns.
    void prints_and_export()
    {
        month_of_bills();
        // A row of another firm, 99, is put in first. After the print the table holds one row in
        // all, so the print empties the whole table and not just its own firm's rows.
        c().exec("INSERT INTO tmp_dtss (fid) VALUES (99)");
        auto* f = open_register();
        choose_month(f, 2);
        key(f->cmd_reg, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("pur_reg_wt"));
        QVERIFY(ui::seam().reports.back().text.contains("Ravi Traders"));
        QVERIFY(ui::seam().reports.back().text.contains("01-06-2017"));
        QCOMPARE(count("tmp_dtss"), 1);
        QCOMPARE(count("tmp_dtss", "fid = ?", {fx->fid}), 1);
        key(f->cmd_datewiese, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("pur_reg_wt_daywise"));
        // Enter in the rate box prints the same register narrowed to that rate, which shows up as
        // a condition in the report's formula.
        type_into(f->txt_taxrate, "5.5");
        key(f->txt_taxrate, Qt::Key_Return);
        QCOMPARE(ui::seam().reports.back().name, QString("pur_reg_wt"));
        QVERIFY(ui::seam().reports.back().formula.contains("{cash_book.tax_rate}=5.5"));

        // The period starts on 30 June, still a VAT day, and ends in July. Getting the GST design
        // shows that a start before 1 July is not enough to choose the VAT one.
        type_into(f->txt_fr_dt, "30062017");
        type_into(f->txt_to_Dt, "31072017");
        key(f->cmd_reg, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("pur_reg_gst"));
        key(f->cmd_partywise, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("pur_reg_gst_partywise"));
        QCOMPARE(count("tmp_dtss", "fid = ? AND fdt = ?", {fx->fid, QDate(2017, 6, 30)}), 1);
        QCOMPARE(shown_messages(), QStringList());

        // Choosing June again undoes the typed dates and refills the grid, whose rows, heading and
        // total included, are what the export must match.
        choose_month(f, 2);
        key(f->cmd_excel, Qt::Key_Space);
        QCOMPARE(int(ui::seam().opened_files.size()), 1);
        excel::Workbook book = excel::Workbook::read(ui::seam().opened_files.first());
        const excel::Sheet& sheet = book.sheets()[0];
        QCOMPARE(sheet.cols(), 14);
        QCOMPARE(sheet.rows(), f->msg->rows());
        QCOMPARE(sheet.text(0, 13), QString("Total "));
    }

    // Bands by keys: the first band's row, the next "Rate from", a band without lots adds
    // no row but offers the print; the mark in capitals on the band's lots; the print.
    void rate_bands_by_keys()
    {
        // Two lots at 5000 and 6000, the two ends of the first band, so both limits count as
        // inside. Together they have 3 + 2 = 5 bags and 1 quintal 20 kg + 95 kg = 120 + 95 = 215
        // kg.
        for (const auto& [bags, q, kg, rate] : {std::tuple{3.0, 1.0, 20.0, "5000"}, {2.0, 0.0, 95.0, "6000"}})
            seed::lot(ravi, vat_day, chillies, 1, Money::from_text(rate), bags, {{"quintal", q}, {"kg", kg}});
        auto* f = forms::get<frm_purchase_info>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        f->cmb_item->setCurrentIndex(f->cmb_item->findText("Dry Chillies"));
        type_into(f->txt_date, "29062017");
        QCOMPARE(f->txt_to_Dt->text(), QString("29-06-2017"));
        type_into(f->txt_from_rate, "5000");
        type_into(f->txt_to_rate, "6000");
        key(f->txt_to_rate, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 0), QString("1"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 3), QString("5"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 4), QString("215.00"));
        // The next band starts one above the last one's end, 6000 + 1 = 6001, so bands entered one
        // after another do not count a lot at 6000 twice. Focus stays in the upper rate, ready for
        // the next figure.
        QCOMPARE(f->txt_from_rate->text(), QString("6001"));
        QVERIFY(f->txt_to_rate->hasFocus());
        QVERIFY(f->cmd_print->isVisible());
        QTest::keyClicks(f->txt_to_rate, "7000");
        key(f->txt_to_rate, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->txt_to_rate->text(), QString("7000"));

        // The range boxes have moved on to 6001 to 7000, so the first band is typed again; the
        // mark goes to the lots in the range shown, here both of them.
        type_into(f->txt_from_rate, "5000");
        type_into(f->txt_to_rate, "6000");
        f->txt_qnm->setFocus();
        QTest::keyClicks(f->txt_qnm, "a1");
        QCOMPARE(f->txt_qnm->text(), QString("A1"));
        key(f->txt_qnm, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Details Saved Successfully"});
        QCOMPARE(count("daily_entry_master", "qnm = 'A1'"), 2);
        type_into(f->txt_from_rate, "7000");
        type_into(f->txt_to_rate, "7000");
        f->txt_qnm->setFocus();
        key(f->txt_qnm, Qt::Key_Return);
        QCOMPARE(shown_texts().last(), QString("Invalid Rate Range"));

        key(f->cmd_print, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("Purchase_Ratewise"));
        QVERIFY(ui::seam().reports.back().text.contains("215"));
        // The bags of both lots stand in one tmp_print row, so the print works from band totals
        // and not from single lots.
        QCOMPARE(count("tmp_print", "fid = ? AND bags = 5", {fx->fid}), 1);
    }

private:
    // Cells hold formatted text, so they are read back into Money to be added and then formatted
    // again for comparing with the total cell.
    static Money read(const QString& text) { return Money::from_text(text); }
    static QString format_total(Money m) { return format_00_00(m); }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// below because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstPurchaseRegisterForms)
#include "tst_purchase_register_forms.moc"
