/*
 * Drives the GST dashboard, the outlet password form and the windows around them by sending keys
 * to real forms over a test database. Before each test and each data row, init() clears the
 * windows, rebuilds firm, session and sign-in rows, and sets the links again, so tests don't
 * depend on what an earlier one left. The tests then act through widgets and read the outcome from
 * shared places: session(), app_state(), the messages and end-of-program count kept by ui::seam(),
 * the database and written files. Forms that have no opener are stood in for by tst_tile_form,
 * whose openers record each request in a list.
 */
#include "engine/app/mdl_login.h"
#include "screens/admin/frm_shop.h"
#include "screens/admin/frm_sql_backup.h"
#include "screens/app/frmLogin.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_bar_dashboard.h"
#include "screens/app/frm_login.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/frm_trnct_yr.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_password.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/masters/frm_gst_item.h"
#include "screens/masters/frm_tds_rates.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/returns/frm_grtr1.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

// True only for a form a person could use now. A form may exist while hidden, or still be found
// while it is closing, so tests use forms::find() alone when they mean existence and this when
// they mean visibility.
template <typename T>
bool is_showing()
{
    T* f = forms::find<T>();
    return f && f->isVisible() && !f->is_unloading();
}

// Runs several rounds because handling one event can post another, which a single pass may leave
// waiting.
void settle()
{
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Stands for a working form of another part of the program: shown by the test openers,
// and like the real forms it shows the dashboard again when it closes.
class tst_tile_form : public Form {
protected:
    void form_unload(bool&) override { show_dashboard(); }
};

// The same list serves for registering and for removing the openers, so a name used by a tile test
// but left out here would have neither its opener set nor cleared.
const QStringList kAbsentForms = {"frm_gst_sale_only_qty", "frm_gst_sale_bill", "frm_GST_Purchase", "frm_rtgs",
                                  "frm_daily_statement"};

}

// The GST dashboard, the outlet password form and the road through them, driven through
// the real forms and their keys.
class TstDashboard : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Form names in the order their openers ran. A test compares the whole list for the first
    // opening and last() for the later ones.
    QStringList opened;
    // Counts calls of the firm details link, which init() replaces by a counter, so F4 can be
    // checked without a real editor window.
    int firm_details = 0;

    db::Connection& c() { return fx->db(); }

    // Each opener captures this and its own copy of the name. The openers therefore must not
    // outlive the test object, and both init() and cleanupTestCase() remove them.
    void register_tile_openers()
    {
        for (const QString& f : kAbsentForms)
            register_form_opener(f, [this, f] {
                opened << f;
                forms::get<tst_tile_form>()->show_modeless();
            });
    }
    // A null opener puts the program back into the state without these forms, in which their tiles
    // are disabled.
    static void remove_tile_openers()
    {
        for (const QString& f : kAbsentForms) register_form_opener(f, nullptr);
    }
    // Firms as the database holds them: the fixture's firm is replaced.
    qint64 firm(const QString& name, int qty_billing, int tax_incl)
    {
        // The last argument names the id column, and the new row's fid is returned. Tests keep it,
        // since ids differ from run to run of init().
        return c().insert("INSERT INTO firm_master (fnm, pls, qty_billing, is_tax_incl) VALUES (?, 'Byadgi', ?, ?)",
                          {name, qty_billing, tax_incl}, "fid");
    }
    frm_bar_dashboard* open_dashboard()
    {
        auto* f = forms::get<frm_bar_dashboard>();
        f->show_modeless();
        // Key handling and focus depend on the active window, so it is set here rather than left
        // to the window system.
        QApplication::setActiveWindow(f);
        return f;
    }
    // The result may be null or a hidden form: with no firm or no year, start() can lead straight
    // to another window. Callers that expect the password form must check both.
    frm_login* open_login()
    {
        frm_login::start();
        auto* f = forms::find<frm_login>();
        if (f && f->isVisible()) QApplication::setActiveWindow(f);
        return f;
    }
    // Writing replaces the earlier 1.csv whole, and the file is closed on return, before an import
    // reads it. A failed QVERIFY here leaves only this helper; the calling test carries on, though
    // it is marked as failed.
    void write_outlet_file(const QByteArray& bytes)
    {
        QFile f(fx->path("outlet/1.csv"));
        QDir().mkpath(fx->path("outlet"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The braces zero every rate, so only the two set below differ from zero. Index 0 is the
        // commission minimum and index 1 its rate, here 5 per cent from 5000.
        TdsRates r{};
        r[0] = Money(5000);
        r[1] = Money(5);
        save_tds_rates(session_books(), r);
    }
    void cleanupTestCase()
    {
        // The windows go first, while the database they work on is still open; fx.reset() must
        // stay last.
        forms::unload_all();
        road_links() = default_road_links();
        firm_chooser_opener() = nullptr;
        remove_tile_openers();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        // Objects given to deleteLater() stay until this event is delivered. Sending it now keeps
        // a form of the previous test from turning up in the next one's searches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seed::clear_activity();
        reset_sign_in_tries();
        seed::clear_tables({"item_master", "sale_bills", "states"});
        c().exec("DELETE FROM firm_master");
        reset_session();
        open_connection();
        // One test empties trnct_master, so the year is added again when it is missing. Otherwise
        // the existing row is kept and no second year appears, which could bring up a year
        // chooser.
        if (c().scalar("SELECT count(*) FROM trnct_master").toInt() == 0)
            fx->add_year(QDate(2017, 4, 1), QDate(2018, 3, 31));
        // The fixture's fid must follow the new row, because the session and the tests' queries
        // use it. Deleting and inserting again also moves the id away from 1, which
        // password_form() relies on.
        fx->fid = firm("Test Traders", 0, 0);
        session().current_fid = session().fid_arg = fx->fid;
        session().current_yr_id = fx->yr_id;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        c().exec("DELETE FROM login");
        c().exec("INSERT INTO login (p_w) VALUES (?)", {hash_password("qewni")});
        fx->write_ini(QString());
        ui::use_test_seam();
        // The defaults come first and the counter after them; in the other order the defaults
        // would overwrite the counter and F4 would reach the real link.
        road_links() = default_road_links();
        firm_details = 0;
        road_links().firm_details_editor = [this] { ++firm_details; };
        firm_chooser_opener() = nullptr;
        remove_tile_openers();
        opened.clear();
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- the dashboard ----

    void load_takes_the_current_firms_tax_option_data()
    {
        // The two firms differ in each row, so a load that read the first firm instead of the
        // current one would fail both.
        QTest::addColumn<int>("first_firm_option");
        QTest::addColumn<int>("current_firm_option");
        QTest::newRow("first firm inclusive, current not") << 1 << 0;
        QTest::newRow("current firm inclusive, first not") << 0 << 1;
    }
    void load_takes_the_current_firms_tax_option()
    {
        QFETCH(int, first_firm_option);
        QFETCH(int, current_firm_option);
        c().exec("UPDATE firm_master SET is_tax_incl = ? WHERE fid = ?", {first_firm_option, fx->fid});
        const qint64 current = firm("Outlet Two", 0, current_firm_option);
        session().current_fid = session().fid_arg = current;
        // Starts from the opposite of the expected value, so the check can pass only if the load
        // writes the option. With option 0 the session begins at true and must end at false.
        session().tax_inclusive_rates = !current_firm_option;
        auto* d = open_dashboard();
        QCOMPARE(session().tax_inclusive_rates, bool(current_firm_option));
        QVERIFY(session().qty_billing);
        QVERIFY(!app_state().outside_menu_mode);
        QVERIFY(!app_state().returns_screen_flag);
        QVERIFY(app_state().show_menu_on_close);
        QCOMPARE(session().gst_start_date, QDate(2017, 6, 30));
        QCOMPARE(d->lbl_firm_name->text(), QString("Outlet Two"));
        QVERIFY(ui::seam().shown.empty());
    }

    // Loading the dashboard must leave a signed-in user's name, id and rights alone in multi-user
    // mode; only the single-operator mode makes the operator the administrator.
    void load_never_raises_rights()
    {
        Session& s = session();
        s.multi_user_mode = true;
        s.user_type = 2;
        s.current_user_name = "ravi";
        s.current_user_id = 7;
        // Everything is cleared first and one right granted after it. A load that granted all
        // rights would then show in right_cash and right_party_ed.
        set_all_rights(false);
        s.right_sls = true;
        open_dashboard();
        QCOMPARE(s.current_user_name, QString("ravi"));
        QCOMPARE(s.current_user_id, 7);
        QVERIFY(s.right_sls);
        QVERIFY(!s.right_cash);
        QVERIFY(!s.right_party_ed);
        // Without a signed-in user the one operator is the administrator.
        forms::unload_all();
        // The narrow rights from the first half are still in the session, so right_cash turning
        // true shows that this second load granted it.
        s.multi_user_mode = false;
        open_dashboard();
        QCOMPARE(s.current_user_name, QString("Admin"));
        QVERIFY(s.right_cash);
    }

    void tiles_open_their_forms()
    {
        auto* d = open_dashboard();
        // Forms not in the program: their tiles are disabled and do nothing.
        QVERIFY(d->lbl_billing->isEnabled());
        QVERIFY(d->Label2->isEnabled());
        for (QPushButton* t : {d->Label1, d->lbl_clear, d->lbl_save, d->lbl_users}) QVERIFY(!t->isEnabled());
        // Calls the handler directly, because a disabled button ignores keys and the mouse. The
        // handler itself must also do nothing when no opener is registered.
        d->Label1_Click();
        QVERIFY(d->isVisible());

        register_tile_openers();
        d->hide();
        d->show_modeless();   // shown again, the tiles follow what the program has
        QApplication::setActiveWindow(d);
        settle();
        QVERIFY(d->Label1->isEnabled());
        d->Label1->setFocus();
        QTest::keyClick(d->Label1, Qt::Key_Return);
        QCOMPARE(opened, QStringList{"frm_gst_sale_only_qty"});
        // Label1 and lbl_clear open the same form name; qty_form_mode is what tells them apart,
        // false here and true after lbl_clear below.
        QVERIFY(!app_state().qty_form_mode);
        QVERIFY(!d->isVisible());
        // Unloading runs form_unload(), which calls show_dashboard(). This is the way back that
        // each tile depends on, and the next tile can be tried only after it.
        forms::find<tst_tile_form>()->unload();
        QVERIFY(d->isVisible());

        QCOMPARE(d->lbl_clear->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));   // "&Purchase Entry"
        QTest::keyClick(d->lbl_clear, Qt::Key_Space);
        QCOMPARE(opened.last(), QString("frm_gst_sale_only_qty"));
        QVERIFY(app_state().qty_form_mode);
        forms::find<tst_tile_form>()->unload();
        d->lbl_save_Click();
        QCOMPARE(opened.last(), QString("frm_rtgs"));
        forms::find<tst_tile_form>()->unload();
        d->lbl_users_Click();
        QCOMPARE(opened.last(), QString("frm_daily_statement"));
        forms::find<tst_tile_form>()->unload();

        // This tile needs no registered opener, as its form is part of the program, so Esc is sent
        // to the real form to test its own way back.
        d->lbl_billing_Click();
        QVERIFY(is_showing<frm_gst_item>());
        QVERIFY(!d->isVisible());
        QTest::keyClick(forms::find<frm_gst_item>(), Qt::Key_Escape);
        QVERIFY(d->isVisible());
    }

    void keys_of_the_dashboard()
    {
        auto* d = open_dashboard();
        QVERIFY(!d->cmd_import->isVisible());
        // A right click must open nothing: no message is recorded, and the dashboard stays the
        // only visible Form among the top-level widgets.
        QTest::mouseClick(d, Qt::RightButton);
        QVERIFY(ui::seam().shown.empty());
        const auto windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget* w) { return qobject_cast<Form*>(w) && w->isVisible(); }),
                 1);
        QTest::keyClick(d->lbl_billing, Qt::Key_F3);
        QVERIFY(d->cmd_import->isVisible() && d->Command1->isVisible() && d->cmd_save->isVisible());
        QTest::keyClick(d->lbl_billing, Qt::Key_F4);
        // The dashboard hides even though the counter opens no window, so the test has to show it
        // again before it can send Esc.
        QCOMPARE(firm_details, 1);
        QVERIFY(!d->isVisible());
        d->show_modeless();
        QTest::keyClick(d->lbl_billing, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_bar_dashboard>());
        QVERIFY(is_showing<frm_sql_backup>());
    }

    // Esc leaves the firm for the backup window: every other window goes, whatever opened
    // it, and a form's closing does not bring the dashboard back.
    void leaving_closes_every_window()
    {
        session().qty_billing = true;
        auto* d = open_dashboard();
        // This form calls show_dashboard() on closing, so it would bring the dashboard back in the
        // middle of leaving unless the program prevents that.
        forms::get<tst_tile_form>()->show_modeless();
        forms::get<frm_gst_item>()->show_modeless();
        // A plain QDialog is not a Form, so closing only the program's own forms would miss it.
        // With WA_DeleteOnClose it deletes itself once closed.
        auto* preview = new QDialog;
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
        QTest::keyClick(d->lbl_billing, Qt::Key_Escape);
        // Closed widgets still await deletion; delivering those events first means the list below
        // holds only what really remains. The type filter then leaves out popups and tool tips.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QWidget*> on_screen;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) on_screen << w;
        QVERIFY(is_showing<frm_sql_backup>());
        QCOMPARE(on_screen, QList<QWidget*>{forms::find<frm_sql_backup>()});
        QVERIFY(!forms::find<frm_bar_dashboard>());
        QVERIFY(!forms::find<tst_tile_form>());
    }

    void import_through_the_dashboard()
    {
        c().exec("UPDATE firm_master SET file_path = ? WHERE fid = ?", {fx->path("outlet"), fx->fid});
        session().import_folder = fx->path("outlet");
        // The item code is stored as 12 while the file has 0012, so the import must ignore leading
        // zeros to find item 501. No item has code 44, which makes the file's third line the
        // unmatched one.
        c().exec("INSERT INTO item_master (it_nm, item_id, item_name, item_code, outlet_id) VALUES "
                 "('Dal', 501, 'Toor Dal 1kg', '12', ?)",
                 {fx->fid});
        write_outlet_file("BillDate,InvNo,ItemCode,Qty,Rate\r\n05-07-2017,101,0012,2,7.5\r\n05-07-2017,101,44,1,9\r\n");
        auto* d = open_dashboard();
        QTest::keyClick(d->lbl_billing, Qt::Key_F3);
        QTest::keyClick(d->cmd_import, Qt::Key_Return);
        QVERIFY(d->msgflx->isVisible());
        // One heading row and two data rows. The matched line gets its rate formatted, 7.5 as
        // 07.50, with the item's id and name; the unmatched line keeps 9 as it was read and has an
        // empty name.
        QCOMPARE(d->msgflx->rows(), 3);
        QCOMPARE(d->msgflx->text_matrix(0, 2), QString("ItemCode"));
        QCOMPARE(d->msgflx->text_matrix(1, 4), QString("07.50"));
        QCOMPARE(d->msgflx->text_matrix(1, 5), QString("501"));
        QCOMPARE(d->msgflx->text_matrix(1, 6), QString("Toor Dal 1kg"));
        QCOMPARE(d->msgflx->text_matrix(2, 4), QString("9"));
        QCOMPARE(d->msgflx->text_matrix(2, 6), QString());
        // Column 5 holds the item id for saving and has zero width, so the operator doesn't see
        // it.
        QCOMPARE(d->msgflx->col_width(5), 0);
        QTest::keyClick(d->cmd_save, Qt::Key_Return);
        QCOMPARE(shown_messages(),
                 QStringList{"Sorry: No Item Of This Outlet Has The Item Code Of Line 3 of 1.csv. Nothing Was Saved."});
        QCOMPARE(c().scalar("SELECT count(*) FROM sale_bills").toInt(), 0);

        write_outlet_file("BillDate,InvNo,ItemCode,Qty,Rate\r\n05-07-2017,101,0012,2,7.5\r\n");
        ui::seam().reset();
        d->cmd_import_Click();
        d->cmd_save_Click();
        // Saving the same grid again must not double the sales. Invoice 101 is already stored, so
        // the second save reports 0 lines saved and 1 invoice skipped, and the table keeps one
        // row.
        d->cmd_save_Click();
        QCOMPARE(shown_messages(), (QStringList{"Success: 1 Lines Saved. 0 Invoices Skipped: They Were Saved Before.",
                                                "Success: 0 Lines Saved. 1 Invoices Skipped: They Were Saved Before."}));
        QCOMPARE(c().scalar("SELECT count(*) FROM sale_bills WHERE fid = ? AND it_id = 501", {fx->fid}).toInt(), 1);

        // A refused file leaves nothing to save.
        write_outlet_file("BillDate,InvNo,ItemCode,Qty,Rate\r\n05-07-2017,102,12,2\r\n");
        ui::seam().reset();
        d->cmd_import_Click();
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QVERIFY(ui::seam().shown[0].text.startsWith("Line 2 of 1.csv: it has 4 fields"));
        // Only the heading row is left after the refusal. Had the rows of the previous import
        // stayed, the next save would act on old data.
        QCOMPARE(d->msgflx->rows(), 1);
        d->cmd_save_Click();
        QCOMPARE(c().scalar("SELECT count(*) FROM sale_bills").toInt(), 1);
    }

    // ---- the road ----

    void firm_chooser_to_dashboard_to_gstr1_and_out()
    {
        // The first firm is tax-inclusive and the outlet is not, so the check after the chooser
        // can tell whose option was loaded.
        c().exec("UPDATE firm_master SET is_tax_incl = 1 WHERE fid = ?", {fx->fid});
        const qint64 outlet = firm("Beta Outlet", 1, 0);
        session().current_fid = outlet;
        c().exec("INSERT INTO states (state_name, state_code) VALUES ('Karnataka', '29')");
        const qint64 ravi = seed::account("Ravi", 1, 22, "Byadgi",
                                          {{"country", "India"}, {"dlr_type", 1}, {"st", "Karnataka"}}, outlet);
        const qint64 bags = c().insert("INSERT INTO item_master (it_nm, hsn, uom) VALUES ('Jute Bags', '6305', 'No')",
                                       {}, "it_id");
        // The figures agree with each other: 2.5 per cent of 8.00 is 0.20, taken once as SGST and
        // once as CGST, so the total is 8.00 + 0.20 + 0.20 = 8.40. The date must lie in July 2017,
        // the month picked later, or the return would not contain this invoice.
        c().insert_row("invoice_details_master",
                       {{"fid", outlet}, {"invoice_number", 3}, {"tranct_date", QDate(2017, 7, 20)}, {"hid", ravi},
                        {"it_id", bags}, {"wt", 5.0}, {"amt", Money(8)}, {"sgst_rate", seed::rs("2.5")},
                        {"igst_rate", Money()}, {"sgst_value", seed::rs("0.2")}, {"cgst_value", seed::rs("0.2")},
                        {"grnd_ttl", seed::rs("8.40")}, {"frt_les", 0}, {"tp", 1}});

        auto* chooser = forms::get<frm_select_Firm>();
        chooser->show_modeless();
        QApplication::setActiveWindow(chooser);
        chooser->List1->setFocus();
        // The outlet was inserted second, so one step down selects it.
        QTest::keyClick(chooser->List1, Qt::Key_Down);
        QTest::keyClick(chooser->List1, Qt::Key_Return);
        QVERIFY(is_showing<frm_bar_dashboard>());
        QVERIFY(!is_showing<frm_main_form_mer>());
        QCOMPARE(session().current_fid, outlet);
        QVERIFY(!session().tax_inclusive_rates);    // the chosen firm's, not the first firm's

        auto* d = forms::find<frm_bar_dashboard>();
        QApplication::setActiveWindow(d);
        d->Label2->setFocus();
        QTest::keyClick(d->Label2, Qt::Key_Return);
        auto* r = forms::find<frm_grtr1>();
        QVERIFY(r && r->isVisible());
        QVERIFY(!d->isVisible());
        QApplication::setActiveWindow(r);
        QTest::keyClick(r->Command2, Qt::Key_Return);
        settle();
        r->cmb_mnth->setFocus();
        QTest::keyClicks(r->cmb_mnth, "July");
        QTest::keyClick(r->cmb_mnth, Qt::Key_Return);
        settle();
        // The year is not typed. July lies in the first calendar year of April 2017 to March 2018,
        // hence 2017.
        QCOMPARE(r->Text1->text(), QString("01-07-2017"));
        r->cmb_type->setFocus();
        QTest::keyClicks(r->cmb_type, "B2CS");
        QTest::keyClick(r->cmb_type, Qt::Key_Return);
        QVERIFY(r->MSFlexGrid1->isVisible());
        r->cmd_xml->setFocus();
        QTest::keyClick(r->cmd_xml, Qt::Key_Return);
        QFile file(fx->path("GST Returns Beta Outlet/B2CS/B2CSJuly.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QFile expected(source_file("tests/data/gstr1/B2CSJuly.csv"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // Compares bytes, so a change in line endings, quoting or number format fails the test as
        // much as a wrong amount does.
        QCOMPARE(file.readAll(), expected.readAll());
        QCOMPARE(shown_texts().size(), 1);
        QVERIFY(shown_texts()[0].startsWith("File Created Successfully at "));

        QTest::keyClick(r->cmd_xml, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_grtr1>());
        QVERIFY(is_showing<frm_bar_dashboard>());
        QTest::keyClick(d->Label2, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_bar_dashboard>());
        QVERIFY(is_showing<frm_sql_backup>());
        // The run stays in quantity mode: the firm chooser leads to the dashboard again.
        QVERIFY(session().qty_billing);
    }

    // The same GSTR-1 form goes back to the main menu here and to the dashboard in the test above;
    // the difference in the session is qty_billing, which is false on this road.
    void main_menu_gstr1_returns_to_the_menu()
    {
        auto* m = forms::get<frm_main_form_mer>();
        m->show_modeless();
        QApplication::setActiveWindow(m);
        QAction* item = m->menu_action("Mnu_gstr1");
        QVERIFY(item && item->isEnabled() && item->isVisible());
        item->trigger();
        auto* r = forms::find<frm_grtr1>();
        QVERIFY(r && r->isVisible());
        QVERIFY(!m->isVisible());
        QVERIFY(!session().qty_billing);
        QTest::keyClick(r, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_grtr1>());
        QVERIFY(is_showing<frm_main_form_mer>());
        QVERIFY(!is_showing<frm_bar_dashboard>());
    }

    // ---- the outlet password form ----

    void password_form_data()
    {
        QTest::addColumn<int>("firms");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("opened");
        // The last column names the window that must open; an empty one means the sign-in is
        // refused. The two refused rows show that a trailing blank and the case of a letter both
        // count.
        QTest::newRow("one firm, its id not 1") << 1 << "qewni" << "" << "dashboard";
        QTest::newRow("several firms") << 2 << "qewni" << "" << "firm chooser";
        QTest::newRow("master password") << 1 << "m" << "m" << "dashboard";
        QTest::newRow("wrong password") << 1 << "qewni " << "m" << "";
        QTest::newRow("other letter case") << 2 << "Qewni" << "" << "";
    }
    void password_form()
    {
        QFETCH(int, firms);
        QFETCH(QString, typed);
        QFETCH(QString, master);
        QFETCH(QString, opened);
        if (firms == 2) firm("Second Firm", 0, 0);
        // Guards the test's own setup: were the id 1, code that assumed firm 1 would pass
        // unnoticed.
        QVERIFY(fx->fid != 1);
        if (!master.isEmpty()) fx->write_ini("[LOGIN]\r\nMASTER=" + master + "\r\n");
        // With no current firm set, finding fx->fid in the session afterwards proves that the
        // sign-in chose the firm.
        session().current_fid = 0;
        auto* l = open_login();
        QVERIFY(l && l->isVisible());
        QCOMPARE(l->windowTitle(), QString("Login"));
        QVERIFY(session().qty_billing);
        QTest::keyClicks(l->txtPassword, typed);
        QTest::keyClick(l->txtPassword, Qt::Key_Return);
        if (opened.isEmpty()) {
            QCOMPARE(shown_messages(), QStringList{"Login: Invalid Password, try again!"});
            QVERIFY(is_showing<frm_login>());
            // The refused text stays selected, so the operator's next typing replaces it.
            QCOMPARE(l->txtPassword->selectedText(), typed);
            QVERIFY(!forms::find<frm_bar_dashboard>() && !forms::find<frm_select_Firm>());
            return;
        }
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(!forms::find<frm_login>());
        if (opened == "dashboard") {
            QVERIFY(is_showing<frm_bar_dashboard>());
            QCOMPARE(session().current_fid, fx->fid);
            QCOMPARE(forms::find<frm_bar_dashboard>()->lbl_firm_name->text(), QString("Test Traders"));
        } else {
            QVERIFY(is_showing<frm_select_Firm>());
            QVERIFY(!forms::find<frm_bar_dashboard>());
        }
        QCOMPARE(ui::seam().programs_ended, 0);
    }

    void password_form_f1_f2_lead_to_the_firm_chooser()
    {
        auto* l = open_login();
        QTest::keyClicks(l->txtPassword, "nope");
        // F1 checks the password as Enter does: a wrong one gives the message and opens nothing.
        QTest::keyClick(l->txtPassword, Qt::Key_F1);
        QCOMPARE(shown_texts(), QStringList{"Invalid Password, try again!"});
        QVERIFY(!forms::find<frm_select_Firm>());
        l->txtPassword->setText("qewni");
        QTest::keyClick(l->txtPassword, Qt::Key_F2);
        QVERIFY(!forms::find<frm_login>());
        QVERIFY(is_showing<frm_select_Firm>());   // one firm all the same
        QVERIFY(!forms::find<frm_bar_dashboard>());
    }

    void password_form_without_firm_or_year_data()
    {
        QTest::addColumn<bool>("firm");
        QTest::addColumn<bool>("sign_in");
        QTest::newRow("no firm") << false << true;
        QTest::newRow("no year") << true << true;
        QTest::newRow("no year, no sign-in") << true << false;
    }
    void password_form_without_firm_or_year()
    {
        // This local hides the member function firm(), so no firm can be inserted by that name in
        // this test.
        QFETCH(bool, firm);
        QFETCH(bool, sign_in);
        if (!firm) c().exec("DELETE FROM firm_master");
        else c().exec("DELETE FROM trnct_master");
        const QString stored = c().scalar("SELECT p_w FROM login").toString();
        // The guard runs on every way out, including the early return of a failed check, so the
        // sign-in row comes back. It needs a name, since an unnamed guard would run at once.
        const auto login_back = qScopeGuard([this, stored] {
            c().exec("DELETE FROM login");
            c().exec("INSERT INTO login (p_w) VALUES (?)", {stored});
        });
        if (!sign_in) c().exec("DELETE FROM login");
        // Removed beforehand so that its presence later shows whether this start wrote it: it must
        // exist once the year's form has opened and must not when there is no firm.
        QFile::remove(fx->path(session().database_name + ".dsn"));
        auto* l = open_login();
        if (!firm) {
            QCOMPARE(shown_texts(), QStringList{"Create Firm"});
            QVERIFY(!forms::find<frm_login>());
            QVERIFY(is_showing<frm_shop>());
            QVERIFY(!session().qty_billing);
            QVERIFY(!QFile::exists(fx->path(session().database_name + ".dsn")));
            QCOMPARE(ui::seam().programs_ended, 0);
        } else if (sign_in) {
            // The sign-in comes first; it opens the year's form.
            QVERIFY(shown_texts().isEmpty());
            QVERIFY(l && l->isVisible());
            QVERIFY(!forms::find<frm_trnct_yr>());
            QVERIFY(session().qty_billing);
        } else {
            QCOMPARE(shown_texts(), QStringList{"Create Transaction Year"});
            QVERIFY(l == nullptr || !l->isVisible());
            // The password form is hidden but not unloaded while the year is entered.
            QVERIFY(forms::find<frm_login>());
            QVERIFY(is_showing<frm_trnct_yr>());
            QVERIFY(session().qty_billing);
            QVERIFY(QFile::exists(fx->path(session().database_name + ".dsn")));
        }
    }

    void password_form_close_and_esc()
    {
        auto* l = open_login();
        ui::seam().answers = {ui::vbNo};
        l->Image1->click();
        QCOMPARE(shown_messages(), QStringList{"Notice: Are You Sure To Close The Application?"});
        QCOMPARE(ui::seam().programs_ended, 0);
        ui::seam().answers = {ui::vbYes};
        l->Image1->click();
        // The seam counts the end of the program instead of ending it, so the form is still there
        // and the Esc below raises the count to 2.
        QCOMPARE(ui::seam().programs_ended, 1);
        QTest::keyClick(l->txtPassword, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_login>());
        QCOMPARE(ui::seam().programs_ended, 2);   // no other window was open
    }

    void start_up_shows_the_outlet_password_form_when_set()
    {
        fx->write_ini("[QTY]\r\nBILLING=YES\r\n");
        auto* s = forms::get<frmSplash>();
        // Called directly so that the test need not wait for the splash window's progress to run
        // out.
        s->finish_progress();
        QVERIFY(is_showing<frm_login>());
        QVERIFY(!forms::find<frmLogin>());
        // Without this the outlet password form of the first half would still be found, and the
        // last check would fail.
        forms::unload_all();
        fx->write_ini("[QTY]\r\nBILLING=NO\r\n");
        forms::get<frmSplash>()->finish_progress();
        QVERIFY(is_showing<frmLogin>());
        QVERIFY(!forms::find<frm_login>());
    }
};

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in this source file, so its moc output has to be included after it.
QTEST_MAIN(TstDashboard)
#include "tst_dashboard.moc"
