#include "screens/app/frm_main_form_mer.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_menu_map.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/masters/frm_tds_rates.h"
#include "engine/platform/operator_seam.h"
#include "support/acting_user.h"
#include "support/source_files.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Stands for every working form: shown modeless by the test openers, and like the real
// forms it shows the main menu again when it closes.
class tst_work_form : public Form {
protected:
    // Unloading this window has to bring back the menu that was hidden when it opened. The test
    // for leaving the firm relies on the same line: there the menu would reappear in the middle of
    // the closing if nothing held it back.
    void form_unload(bool&) override { show_main_menu(); }
};

// Every form the menu can open, as the menu map names them.
const QStringList kForms = {
    "frmNewArrival", "frm_new_acc_mer", "frm_trnct_yr", "frmadditem", "frm_purchase_entry_TRQM", "frm_GST_Purchase",
    "frm_gst_other_purchase", "frm_verify_bill", "frm_sale_bill", "FRM_PTAL", "frm_padatal_manual",
    "frm_purchase_list", "frm_purchase_breakup", "frm_qtwise", "frm_dts", "frm_non_checked_bills", "frm_nonda_final",
    "frm_all_nonda_smry", "frm_stock_ledger", "frm_bazar_yadi_mer", "frm_sun_db", "frm_ddl_cheque",
    "frm_cash_entries", "frm_rtgs", "frm_voch_entry", "frm_cash_book_details", "frm_all_hds", "frm_cash_book_edit",
    "frm_edit_jrnl", "frm_all_accounts", "frm_gst_sale_bill", "frm_gst_service_bill", "frm_gst_debit_note",
    "frm_cons_bill", "frm_export_bill", "frm_buying_bill", "frm_debit_note", "frm_dc", "frm_production",
    "frm_pro_inv", "frm_sales_smry", "frm_gin_bill", "frm_Edit_other_Accounts", "frm_gst_item", "frm_market_rates",
    "frm_Cls_Account", "frm_trns", "frm_unwanted", "frm_edit_login", "frm_opening_balance",
    "frm_edit_opening_balance", "frm_chili_op", "frm_purchase_register", "frm_sales_register",
    "frm_sales_return_regesietr", "frm_grtr1", "frm_tax_computation", "frm_xml_LP", "frm_xml_LS", "frm_xml_ISP",
    "frm_xml_ISS", "frm_xml_LDN", "frm_xml_ISDN", "frm_XML_DirectExport", "frm_clist", "frm_flist", "frm_khate",
    "frm_trading", "frm_new_trading", "frm_new_tds", "frm_commission_details", "frm_create_user",
    "frm_update_page_no", "frm_tds_rates"};

}

// The main menu: its load, which menus the flags, firm options and rights leave, the
// values each item hands its form, the keys, the places report and the way out.
class TstMainMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Compared as a whole list, so a form opened twice or an extra one fails a test just as a
    // wrong name does. A test that triggers several items has to clear it in between.
    QStringList opened;                         // forms opened through the test openers
    std::map<QString, FormOpener> kept;         // the real openers, put back at the end
    int chooser_calls = 0;

    frm_main_form_mer* menu() { return forms::find<frm_main_form_mer>(); }

    // Deferred deletions normally wait for the event loop. Sending them here, with a null receiver
    // meaning every object, destroys such forms at once, so the next load does not meet a window
    // that is still waiting to go.
    void close_menu()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts from no open form, so the load code of the menu runs again. Ini flags, rights,
    // session values and rates that the load should see must therefore be set before this call.
    frm_main_form_mer* load_menu()
    {
        close_menu();
        auto* m = forms::get<frm_main_form_mer>();
        m->show_modeless();
        return m;
    }

    // Slot 0 is the minimum and slot 1 the rate; the menu's load carries them into
    // `tds_commission_minimum` and `tds_commission_rate`. Tests that load the menu need saved
    // rates, because with an empty table the load stops to open the rate form modally.
    void seed_tds_rates(const QString& minimum, const QString& rate)
    {
        TdsRates r;
        r[0] = Money::from_text(minimum);
        r[1] = Money::from_text(rate);
        save_tds_rates(session_books(), r);
    }

    // The state a loaded menu leaves for the single operator.
    void single_user()
    {
        // These values are global to the process. Without this reset, a row that withdraws a right
        // or signs in another user type would change the outcome of the tests after it.
        session().multi_user_mode = false;
        session().user_type = 1;
        set_all_rights(true);
    }

    void register_test_openers()
    {
        for (const QString& f : kForms) {
            // The real opener has to be read before the registration below replaces it. A name
            // with no opener yields an empty function and is not kept.
            if (FormOpener real = form_opener(f)) kept[f] = real;
            // The name is captured by value, one copy per opener. All names lead to the same
            // window class, so `opened` is the one place that tells which form was asked for.
            register_form_opener(f, [this, f] {
                opened << f;
                forms::get<tst_work_form>()->show_modeless();
            });
        }
    }

    // The first pass empties every name and the second puts back those that had an opener. Without
    // the first pass, a name that began with none would keep a lambda pointing at this test
    // object.
    void restore_openers()
    {
        for (const QString& f : kForms) register_form_opener(f, nullptr);
        for (const auto& [f, open] : kept) register_form_opener(f, open);
        kept.clear();
    }

    // Values the items may set, put at markers first so "left unchanged" shows.
    static void mark_values()
    {
        // The bill kind 99 lies outside the kinds the rows expect, which run from 1 to 20, so
        // reading 99 afterwards proves the item wrote nothing. Likewise 7 stands apart from the
        // expected voucher mode 0. A bool marker shows only a change away from it: a row that
        // expects `sales_return_mode` to be true sees the same value whether it was written or
        // left alone.
        AppState& s = app_state();
        s.sale_bill_type = 99;
        s.sales_return_mode = true;
        s.show_menu_on_close = false;
        s.journal_print_mode = true;
        s.voucher_multi_mode = 7;
        s.voucher_special_mode = false;
        s.voucher_ginning = true;
    }

private slots:
    // Runs once, before the first test. The firms and customers added here stay for the whole run,
    // so the expected places and report contents further down depend on these rows.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        firm_chooser_opener() = [this] { ++chooser_calls; };
        // The report design is needed by the test that prints the customers of a place.
        QVERIFY(stage_designs(fx->path("Reports"), {"customer_list.json"}));
        db::Connection& c = fx->db();
        // A second firm gets one customer in a town of its own. If the place list forgot to filter
        // by firm, that town would turn up as a fourth entry.
        const qint64 other = fx->add_firm("Other Traders", "Hubli", false);
        // Six rows that should give three places: one town is spelled in two letter cases and
        // counts once, the place made of blanks and the null place are dropped, and the remaining
        // two are plain entries. The apostrophe in one of them is there for the report filter,
        // where it has to be doubled.
        const char* const rows[][3] = {
            {"Basava Traders", "Byadgi", "21"}, {"Shiva Stores", "Ranebennur", "22"}, {"Guru Agencies", "byadgi", "21"},
            {"Kalyan's Store", "Kalyan's Peth", "24"}, {"Blank Place", "  ", "21"}, {"Cash", nullptr, "1"}};
        // A null place in the table is bound as an empty `db::Param`, so the row gets a missing
        // place and not a blank text. The two cases are separate rows because the list has to
        // leave out both.
        for (const auto& r : rows)
            c.exec("INSERT INTO head_master (hd_nm, pls, gr_id, fid) VALUES (?, ?, ?, ?)",
                   {QString(r[0]), r[1] ? db::Param(QString(r[1])) : db::Param(), QString(r[2]).toLongLong(),
                    fx->fid});
        c.exec("INSERT INTO head_master (hd_nm, pls, gr_id, fid) VALUES ('Far Away', 'Dharwad', 21, ?)", {other});
        session().firm_gstn = "29AAAAA0000A1Z5";
    }

    // Qt Test calls this before each test function and also before each data row. It does not
    // close the menu, so rows of the item and key tests can go on using the window that an earlier
    // row loaded.
    void init()
    {
        ui::seam().reset();
        opened.clear();
        chooser_calls = 0;
        // Written anew each time so that a flag such as WT=YES or NEW=YES from an earlier test
        // does not reach the next one.
        fx->write_ini(QString());
        single_user();
        session().firm_is_cash_old = false;
    }

    void cleanupTestCase()
    {
        close_menu();
        restore_openers();
        firm_chooser_opener() = nullptr;
        fx.reset();
    }

    // Before any test opener: only the forms that exist open; the rest are disabled, and
    // items the menu keeps out of view stay hidden.
    void items_without_a_form_are_disabled()
    {
        // Without saved rates the load would open the rate form modally, and no hook is set here
        // to answer it.
        seed_tds_rates("5000", "5");
        auto* m = load_menu();
        // Every item naming a form now has it; an item naming none stays in view, disabled.
        QVERIFY(m->menu_action("mnu_sls_smry")->isEnabled());
        QVERIFY(m->menu_action("mnu_d_dbnt")->isVisible());
        QVERIFY(!m->menu_action("mnu_d_dbnt")->isEnabled());
        QVERIFY(!m->menu_action("mnu_CU")->isVisible());          // Contact Us: hidden by design
        QVERIFY(!m->menu_action("mnu_avg_details")->isVisible());
        QVERIFY(!m->menu_action("mnu_karnool")->isVisible());
        QVERIFY(m->menu_action("mnu_xml")->isEnabled());
        // The key legend follows the keys: a caption is greyed while its key has no form.
        const auto legend_enabled = [](frm_main_form_mer* menu) {
            // Collects the captions of the enabled labels, so a failing size check can be followed
            // back to the keys concerned. It takes the menu as an argument because a second menu
            // is loaded at the end of this test.
            QStringList on;
            for (const auto& [label, key] : menu->key_legend)
                if (label->isEnabled()) on << label->text();
            return on;
        };
        QCOMPARE(m->key_legend.size(), size_t(12));
        // Every key of the legend has its form now: no caption is greyed.
        QCOMPARE(legend_enabled(m).size(), qsizetype(12));
        // F1 opens the TDS rates form over the menu.
        QTest::keyClick(m, Qt::Key_F1);
        auto* rates = forms::find<frm_tds_rates>();
        QVERIFY(rates && rates->isVisible());
        QVERIFY(m->isVisible());
        QCOMPARE(rates->txt_min_cmn->text(), QString("5000.00"));
        // The GSTIN goes only to a ten-digit number; with no gateway set up nothing is
        // reported as sent.
        ui::seam().reset();
        // Five digits are too few, so the click must stop at the one message and not go on to
        // send.
        m->txtcellno->setText("98450");
        m->cmd_gst->click();
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().shown[0].text, QString("Enter 10 Digit Mobile Number"));
        QCOMPARE(ui::seam().shown[0].title, QString("Sorry"));
        // Clears the refusal from the first click, so that `last()` below can only be the answer
        // to the second one.
        ui::seam().reset();
        // Ten digits pass the length check and the click goes on to the sending step. The text is
        // compared letter for letter, so a change to the menu's wording must be made here too.
        m->txtcellno->setText("9845012345");
        m->cmd_gst->click();
        QVERIFY(ui::seam().last());
        QCOMPARE(ui::seam().last()->text, QString("Mesaage Not Sent"));
        register_test_openers();
        // Every key's form registered: the whole legend stands enabled.
        QCOMPARE(int(legend_enabled(load_menu()).size()), 12);
    }

    void load_sets_up_session_and_lists()
    {
        // Name, user type, rights, date and mode flag all start at values the load must overwrite,
        // so a check below cannot pass on something left from before. `init` has already chosen
        // single-user mode, and that is what makes the load sign in as Admin with every right.
        session().current_user_name = "someone";
        session().user_type = 0;
        set_all_rights(false);
        session().gst_start_date = QDate(2020, 1, 1);
        session().mode_flag = false;
        // Both values sit exactly between two neighbours. 12.345 lies between 12.34 and 12.35 and
        // goes to 12.34, as 4 is even; 5.125 goes to 5.12. Rounding halves upwards would give
        // 12.35 and 5.13, so the pair tells the two rules apart.
        seed_tds_rates("12.345", "5.125");
        auto* m = load_menu();
        const Session& s = session();
        QCOMPARE(s.current_user_name, QString("Admin"));
        QCOMPARE(s.current_user_id, qint64(1));
        QCOMPARE(s.user_type, 1);
        for (Right r : {Right::party, Right::party_ed, Right::pur, Right::pur_ed, Right::sls, Right::sls_ed,
                        Right::cash, Right::cash_ed, Right::pdtl, Right::pdtl_ed, Right::rprts, Right::pmt_lst})
            QVERIFY(has_right(r));
        QVERIFY(app_state().show_menu_on_close);
        QVERIFY(!app_state().outside_menu_mode);
        QVERIFY(s.mode_flag);
        // The load writes this fixed date over the one in the session, which was set to 2020
        // above.
        QCOMPARE(s.gst_start_date, QDate(2017, 6, 30));
        // Rounded to two decimals, an exact half to the even neighbour.
        QCOMPARE(app_state().tds_commission_minimum, Money::from_text("12.34"));
        QCOMPARE(app_state().tds_commission_rate, Money::from_text("5.12"));
        QCOMPARE(m->Label1->text(), QString("01-04-2017"));
        QCOMPARE(m->Label2->text(), QString("31-03-2018"));
        QCOMPARE(m->lblgstn->text(), QString("29AAAAA0000A1Z5"));
        QVERIFY(m->windowState() & Qt::WindowMaximized);
        // The firm's places: sorted, once each whatever the letter case, no blank, none
        // of another firm.
        QStringList places;
        for (int i = 0; i < m->cmb_pls->count(); ++i) places << m->cmb_pls->itemText(i);
        QCOMPARE(places.size(), 3);
        // Compared in lower case because either spelling of the town may be the one the list
        // keeps.
        QCOMPARE(places[0].toLower(), QString("byadgi"));
        QCOMPARE(places.mid(1), QStringList({"Kalyan's Peth", "Ranebennur"}));
        // Filling the place list during the load must not count as picking a place, or a customer
        // report would be printed at every start.
        QVERIFY(ui::seam().reports.empty());
        QVERIFY(ui::seam().shown.empty());
    }

    // A database open for reading only: the menu loads without a word, its start-up
    // repairs (which write) left for a start that can write them.
    void menu_on_a_read_only_database_loads_quietly()
    {
        // A server database has no local file whose mode could be changed, so the test applies to
        // the embedded one alone.
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        // The seeding writes, so it has to happen while the file still allows it.
        seed_tds_rates("5000", "5");
        close_menu();
        // File permissions are checked when a file is opened. A connection left open would keep
        // its write access after the mode change, so all are dropped and the menu load opens a new
        // one.
        reset_connections();
        const QString file = fx->path("Q1718.sqlite");
        {
            // Mode bits do not hold back the root user, so the read-only state is tried out as an
            // ordinary user.
            ActingAsUser as_user(fx->folder());
            set_mode(file, 0444);
            // QVERIFY and QCOMPARE return from the function when they fail, so the clean-up sits
            // in a guard. It is declared after `as_user` and thus destroyed before it: connections
            // close and the mode goes back while still acting as that user. Without it the later
            // tests could not write to the database.
            const auto restore = qScopeGuard([&] {
                close_menu();
                reset_connections();
                set_mode(file, 0644);
            });
            auto* m = load_menu();
            // Confirms that the connection really is read-only; otherwise a quiet load would prove
            // nothing.
            QVERIFY(main_db().link().read_only());
            QVERIFY(m->isVisible());
            QCOMPARE(shown_messages(), QStringList());
            QCOMPARE(app_state().tds_commission_minimum, Money(5000));
        }
    }

    // Each row gives the settings the load reads and two lists of items. Items named in neither
    // list are not checked, so a new menu item needs an entry here to be covered.
    void visibility_data()
    {
        QTest::addColumn<bool>("ind_wt");
        QTest::addColumn<bool>("cash_old");
        QTest::addColumn<bool>("multi_user");
        QTest::addColumn<int>("user_type");
        QTest::addColumn<QStringList>("denied");     // rights the sign-in left off
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");

        const QStringList none;
        // The user type 0 has no effect in this row, since a single-user load turns the operator
        // into type 1. `mnu_user` is hidden all the same: it depends on multi-user mode as well as
        // on the type.
        QTest::newRow("single user, VAT bills, combined cash book")
            << false << false << false << 0 << none
            << QStringList{"mnub", "mnu_cash_bank", "mnu_no_transaction", "mnucas", "mnu_repo_main", "mnu_new_main"}
            << QStringList{"mnu_karnool", "mnu_cash_book_entries", "mnu_multiple", "mnu_user"};
        // Two independent swaps. WT=YES shows `mnu_karnool` in place of `mnub`, and the old cash
        // book shows `mnu_cash_book_entries` and `mnu_multiple` in place of `mnu_cash_bank`.
        QTest::newRow("weighed bills flag, old cash book")
            << true << true << false << 0 << none
            << QStringList{"mnu_karnool", "mnu_cash_book_entries", "mnu_multiple"}
            << QStringList{"mnub", "mnu_cash_bank", "mnu_user"};
        // Three rights are withdrawn, yet nothing may disappear: for user type 1 the stored rights
        // do not count.
        QTest::newRow("multi-user administrator keeps every menu")
            << false << false << true << 1 << QStringList{"pur", "rprts", "cash"}
            << QStringList{"mnu_user", "mnu_no_transaction", "mnuen", "mnu_repo_main", "mnu_cash_bank"}
            << QStringList{};
        QTest::newRow("user without reports, with cash")
            << false << false << true << 0 << QStringList{"rprts"}
            << QStringList{"mnucas", "mnu_cash_bank", "mnu_jrnl", "mnu_op", "mnu_jrnl_prnt", "mnuen"}
            << QStringList{"mnu_repo_main", "mnu_cash_book_details", "mnu_all_days", "mnu_all_acc", "mnu_user",
                           "mnu_no_transaction"};
        // `mnucas` stays as long as the user has cash or reports, and the row after this one, with
        // neither, hides it. The old cash book flag is on here, but the missing cash right still
        // hides the entries it would show.
        QTest::newRow("user without cash, with reports")
            << false << true << true << 0 << QStringList{"cash"}
            << QStringList{"mnucas", "mnu_cash_book_details", "mnu_all_days", "mnu_all_acc", "mnu_repo_main"}
            << QStringList{"mnu_cash_book_entries", "mnu_multiple", "mnu_cash_bank", "mnu_jrnl", "mnu_op"};
        QTest::newRow("user without cash and reports")
            << false << false << true << 0 << QStringList{"cash", "rprts"}
            << QStringList{"mnuen", "mnub"}
            << QStringList{"mnucas", "mnu_op", "mnu_repo_main"};
        // WT=YES would normally show `mnu_karnool`, but the withdrawn rights win over the flag.
        // Losing `cash_ed` alone hides just the edit items: `mnu_op` stays while `mnu_edit_op`
        // goes.
        QTest::newRow("user without party, purchase, sales, padatal, payments, cash edits")
            << true << false << true << 0 << QStringList{"party", "pur", "sls", "pdtl", "pmt_lst", "cash_ed"}
            << QStringList{"mnud", "mnucas", "mnu_op", "mnu_op_entry", "mnu_all_days"}
            << QStringList{"mnu_new_main", "mnuen", "mnub", "mnu_karnool", "mnu_padatal", "mnude", "dfdfdf",
                           "mnu_edit_jrnl", "mnu_edit_op"};
    }

    void visibility()
    {
        QFETCH(bool, ind_wt);
        QFETCH(bool, cash_old);
        QFETCH(bool, multi_user);
        QFETCH(int, user_type);
        QFETCH(QStringList, denied);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        if (ind_wt) fx->write_ini("[IND]\nWT=YES\n");
        session().firm_is_cash_old = cash_old;
        session().multi_user_mode = multi_user;
        session().user_type = user_type;
        set_all_rights(true);
        // Covers the right names used in the rows. An unknown name makes `at` throw, so a misspelt
        // right in a row cannot pass unnoticed.
        const std::map<QString, Right> by_name{{"party", Right::party}, {"pur", Right::pur}, {"sls", Right::sls},
                                               {"cash", Right::cash}, {"cash_ed", Right::cash_ed},
                                               {"pdtl", Right::pdtl}, {"rprts", Right::rprts},
                                               {"pmt_lst", Right::pmt_lst}};
        for (const QString& d : denied) right_value(by_name.at(d)) = false;
        // Set before the load to see who wins: with several users the name stays, and in
        // single-user mode the load replaces it with Admin.
        session().current_user_name = "clerk";

        auto* m = load_menu();
        for (const QString& n : shown) QVERIFY2(m->menu_action(n)->isVisible(), qPrintable(n + " should be shown"));
        for (const QString& n : hidden) QVERIFY2(!m->menu_action(n)->isVisible(), qPrintable(n + " should be hidden"));
        // A signed-in user keeps the name and (unless an administrator) the rights.
        QCOMPARE(session().current_user_name, QString(multi_user ? "clerk" : "Admin"));
        if (multi_user && user_type != 1)
            for (const QString& d : denied) QVERIFY(!has_right(by_name.at(d)));
        // The next test reuses any visible menu. One left over from the last row here would have
        // been loaded with withdrawn rights, and many of its items would be hidden.
        close_menu();
    }

    // The `other` column is a small code read by the test: "menu" expects `show_menu_on_close` to
    // be set, "day book" expects journal printing off, "v0" expects voucher mode 0, and "special"
    // and "cold" stand for the two voucher flags.
    void items_set_values_and_open_their_form_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("kind");              // 99: left unchanged
        QTest::addColumn<int>("sales_return");      // -1 yes, 0 no, 9 unchanged
        QTest::addColumn<QString>("other");         // further values set
        QTest::addColumn<bool>("menu_stays");

        QTest::newRow("Party Account") << "Mnu_new_Aommission_agents" << "frmNewArrival" << 99 << 9 << "" << false;
        QTest::newRow("Builty Purchase") << "mnu_builty" << "frm_GST_Purchase" << 99 << 9 << "drill" << false;
        QTest::newRow("Other GST Bills") << "mnu_Other_gst_bills" << "frm_gst_other_purchase" << 99 << 9 << "drill"
                                         << false;
        // The three returns share the kinds 1, 2 and 3 with other bills. Kind 1 is also Local
        // Sales, and only `sales_return_mode` tells the two apart, so both values have to be
        // right.
        QTest::newRow("Sales Return VAT") << "sls_ret_vat" << "frm_sale_bill" << 1 << -1 << "" << false;
        QTest::newRow("Sales Return CST") << "sal_ret" << "frm_sale_bill" << 2 << -1 << "" << false;
        QTest::newRow("Sales Return H Form") << "Mnu_H_return" << "frm_sale_bill" << 3 << -1 << "" << false;
        QTest::newRow("Padatal By Lot Code") << "mnuu" << "FRM_PTAL" << 99 << 9 << "" << false;
        QTest::newRow("Purchase List (Detailed)") << "mnu_breakeup" << "frm_purchase_breakup" << 99 << 9 << "menu"
                                                  << false;
        // This item is in view only because `init` leaves the old cash book off.
        QTest::newRow("Cash/Bank Transaction") << "mnu_cash_bank" << "frm_rtgs" << 99 << 9 << "menu" << false;
        QTest::newRow("Ginning Bill voucher") << "mnu_gining" << "frm_voch_entry" << 99 << 9 << "v0 special ginning"
                                              << false;
        QTest::newRow("Cold Storage Bill") << "mnu_cold_storage_bill" << "frm_voch_entry" << 99 << 9
                                           << "v0 special cold" << false;
        QTest::newRow("Other Entries") << "mnu_others" << "frm_voch_entry" << 99 << 9 << "v0 plain" << false;
        QTest::newRow("Day Book Printing") << "mnu_cash_book_details" << "frm_cash_book_details" << 99 << 9
                                           << "day book" << false;
        QTest::newRow("Journal Book Printing") << "mnu_jrnl_prnt" << "frm_cash_book_details" << 99 << 9
                                               << "journal book" << false;
        QTest::newRow("Goods Invoice") << "mnu_gst_interstate" << "frm_gst_sale_bill" << 6 << 9 << "" << false;
        // The GST debit note is reached from the menu; like the service invoice it sets no
        // bill kind.
        QTest::newRow("Debit Note(Purchase Return)") << "mnu_debit_note" << "frm_gst_debit_note" << 99 << 9 << ""
                                                     << false;
        QTest::newRow("Local Sales") << "mnuiv" << "frm_sale_bill" << 1 << 0 << "" << false;
        QTest::newRow("Without C Form") << "mnu_without_c" << "frm_sale_bill" << 6 << 0 << "" << false;
        QTest::newRow("With C Form") << "mnu_vat_Extr" << "frm_sale_bill" << 2 << 0 << "" << false;
        QTest::newRow("H Form Bill") << "mnu_no_tax" << "frm_sale_bill" << 5 << 0 << "" << false;
        QTest::newRow("Consignment (F) Bill") << "mnu_with_cst" << "frm_cons_bill" << 4 << 9 << "" << false;
        QTest::newRow("E1 Form Sales") << "mnu_e_form" << "frm_sale_bill" << 9 << 0 << "" << false;
        // Together with the next row and two further down, one of the few items that leave the
        // menu on screen while the form is open.
        QTest::newRow("Direct Export") << "mnu_export" << "frm_export_bill" << 10 << 0 << "" << true;
        QTest::newRow("Purchase Return") << "mnu_purchase_return" << "frm_sale_bill" << 11 << 0 << "" << true;
        QTest::newRow("Cash Sales") << "mnu_cash_Sales" << "frm_sale_bill" << 7 << 0 << "" << false;
        QTest::newRow("Stock Transfer") << "mnu_stk_trans" << "frm_sale_bill" << 8 << 0 << "" << false;
        // Kind 3 also appears with the H Form return. The number has to be read together with the
        // form that opens.
        QTest::newRow("PCA  Bill") << "mnu_comm_bill" << "frm_buying_bill" << 3 << 9 << "" << false;
        QTest::newRow("Production") << "mnu_prcs" << "frm_production" << 99 << 9 << "menu" << false;
        QTest::newRow("Ginning Bill sale") << "mnu_ginning_bill" << "frm_gin_bill" << 20 << 0 << "" << false;
        QTest::newRow("Market Rates") << "asfdsfdsf" << "frm_market_rates" << 99 << 9 << "" << true;
        QTest::newRow("Login Password") << "mnu_Edit_u_nm" << "frm_edit_login" << 99 << 9 << "" << false;
        QTest::newRow("Purchase Register") << "mnu_repo_preg" << "frm_purchase_register" << 99 << 9 << "menu"
                                           << false;
        QTest::newRow("C Form List") << "mnu_repo_c" << "frm_clist" << 2 << 9 << "" << false;
        QTest::newRow("H Form List") << "mnu_repo_h" << "frm_clist" << 5 << 9 << "" << false;
        QTest::newRow("Trading Account") << "mnu_repo_trnd" << "frm_trading" << 99 << 9 << "" << false;
        QTest::newRow("Commission Details") << "mnu_commission" << "frm_commission_details" << 99 << 9 << ""
                                            << true;
        QTest::newRow("Ledger(Yearly)") << "mnu_all_acc" << "frm_all_accounts" << 99 << 9 << "" << false;
    }

    void items_set_values_and_open_their_form()
    {
        QFETCH(QString, item);
        QFETCH(QString, form);
        QFETCH(int, kind);
        QFETCH(int, sales_return);
        QFETCH(QString, other);
        QFETCH(bool, menu_stays);
        auto* m = forms::find<frm_main_form_mer>();
        // Reusing the open menu saves a load per row and also shows that an item works after other
        // forms have come and gone.
        if (!m || !m->isVisible()) m = load_menu();
        QAction* a = m->menu_action(item);
        QVERIFY(a);
        // Triggering a disabled QAction does nothing, so without this check a disabled item would
        // show up below only as a form that failed to open.
        QVERIFY(a->isEnabled());
        QVERIFY(a->isVisible());

        // Has to follow the load, which sets some of these values itself, `show_menu_on_close`
        // among them, and would wipe the markers.
        mark_values();
        a->trigger();
        QCOMPARE(opened, QStringList{form});
        const AppState& s = app_state();
        QCOMPARE(s.sale_bill_type, kind);
        // The marker is true, so 9 expects it still in place, -1 expects a return and 0 expects
        // the item to have switched it off.
        if (sales_return == 9) QVERIFY(s.sales_return_mode);
        else QCOMPARE(s.sales_return_mode, sales_return == -1);
        QCOMPARE(s.show_menu_on_close, other == "menu");
        QCOMPARE(s.journal_print_mode, other != "day book");
        // Rows without the "v0" code must leave the marker 7 untouched.
        QCOMPARE(s.voucher_multi_mode, other.startsWith("v0") ? 0 : 7);
        QCOMPARE(s.voucher_special_mode, other.contains("special"));
        // Only the cold storage row turns this flag off; the other voucher rows either set it or
        // leave the marker.
        QCOMPARE(s.voucher_ginning, other != "v0 special cold");
        QCOMPARE(m->isVisible(), menu_stays);
        auto* work = forms::find<tst_work_form>();
        QVERIFY(work && work->isVisible());
        // Closing the working form brings the same menu back.
        work->unload();
        // The pointer must be the same one: opening a form hides the menu and does not destroy it,
        // so no second load takes place.
        QCOMPARE(forms::find<frm_main_form_mer>(), m);
        QVERIFY(m->isVisible());
        QCOMPARE(chooser_calls, 0);
    }

    // In each row `refused` separates two ways of opening nothing: a missing right gives a
    // message, while the key of a hidden item stays silent.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("denied");       // right withdrawn before the key
        QTest::addColumn<bool>("cash_old");
        QTest::addColumn<QString>("form");         // "" = nothing opens
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("refused");

        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("F2") << int(Qt::Key_F2) << none << "" << false << "frm_purchase_entry_TRQM" << 99 << false;
        QTest::newRow("F2 without purchase right") << int(Qt::Key_F2) << none << "pur" << false << "" << 99 << true;
        // Withdraws the purchase right on purpose: that F3 still opens its form shows that the key
        // does not ask for it. The F10 row does the same.
        QTest::newRow("F3 needs no right") << int(Qt::Key_F3) << none << "pur" << false << "frm_qtwise" << 99 << false;
        QTest::newRow("F4") << int(Qt::Key_F4) << none << "" << false << "FRM_PTAL" << 99 << false;
        QTest::newRow("F4 without padatal right") << int(Qt::Key_F4) << none << "pdtl" << false << "" << 99 << true;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << "" << false << "frm_sale_bill" << 2 << false;
        QTest::newRow("F6") << int(Qt::Key_F6) << none << "" << false << "frm_sale_bill" << 1 << false;
        QTest::newRow("F6 without sales right") << int(Qt::Key_F6) << none << "sls" << false << "" << 99 << true;
        QTest::newRow("F7") << int(Qt::Key_F7) << none << "" << false << "frm_buying_bill" << 3 << false;
        QTest::newRow("F7 without purchase right") << int(Qt::Key_F7) << none << "pur" << false << "" << 99 << true;
        // The cash keys follow the cash book flag. F8 opens `frm_cash_entries` with the old book
        // and `frm_rtgs` with the combined one, while F9 reaches `frm_rtgs` under the old book.
        QTest::newRow("F8 old cash book") << int(Qt::Key_F8) << none << "" << true << "frm_cash_entries" << 99 << false;
        QTest::newRow("F8 combined cash book") << int(Qt::Key_F8) << none << "" << false << "frm_rtgs" << 99 << false;
        QTest::newRow("F9 old cash book") << int(Qt::Key_F9) << none << "" << true << "frm_rtgs" << 99 << false;
        QTest::newRow("F9 without cash right") << int(Qt::Key_F9) << none << "cash" << false << "" << 99 << true;
        QTest::newRow("F10 needs no right") << int(Qt::Key_F10) << none << "pur" << false << "frm_purchase_list" << 99
                                            << false;
        QTest::newRow("F11") << int(Qt::Key_F11) << none << "" << false << "frm_khate" << 99 << false;
        QTest::newRow("F11 without reports right") << int(Qt::Key_F11) << none << "rprts" << false << "" << 99 << true;
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << "" << false << "frmNewArrival" << 99 << false;
        QTest::newRow("Ctrl+P without party right") << int(Qt::Key_P) << ctrl << "party" << false << "" << 99 << true;
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << "" << false << "frm_new_acc_mer" << 99 << false;
        QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << ctrl << "" << false << "frm_verify_bill" << 99 << false;
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << ctrl << "" << false << "frm_padatal_manual" << 99 << false;
        QTest::newRow("Ctrl+F8") << int(Qt::Key_F8) << ctrl << "" << false << "frm_dts" << 99 << false;
        // The item is out of view under the default flags, so its shortcut must neither open a
        // form nor show the refusal.
        QTest::newRow("Ctrl+G of a hidden item") << int(Qt::Key_G) << ctrl << "" << false << "" << 99 << false;
        QTest::newRow("Ctrl+F5 of a hidden item") << int(Qt::Key_F5) << ctrl << "" << false << "" << 99 << false;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, denied);
        QFETCH(bool, cash_old);
        QFETCH(QString, form);
        QFETCH(int, kind);
        QFETCH(bool, refused);
        // The menu may already be open from an earlier row with the other value, so this also
        // checks that the flag is read at the key press.
        session().firm_is_cash_old = cash_old;
        auto* m = forms::find<frm_main_form_mer>();
        if (!m || !m->isVisible()) m = load_menu();
        // Rights are checked when the key is pressed, whatever the menu shows.
        const std::map<QString, Right> by_name{{"party", Right::party}, {"pur", Right::pur}, {"sls", Right::sls},
                                               {"cash", Right::cash}, {"pdtl", Right::pdtl}, {"rprts", Right::rprts}};
        // Everything is granted first, so the one right withdrawn below is the only thing that can
        // cause a refusal.
        set_all_rights(true);
        if (!denied.isEmpty()) right_value(by_name.at(denied)) = false;
        mark_values();
        app_state().sales_return_mode = true;

        QTest::keyClick(m, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(opened, form.isEmpty() ? QStringList{} : QStringList{form});
        QCOMPARE(app_state().sale_bill_type, kind);
        if (kind == 1 || kind == 2) QVERIFY(!app_state().sales_return_mode);   // F5 and F6 open a bill, not a return
        if (refused) {
            QCOMPARE(int(ui::seam().shown.size()), 1);
            QCOMPARE(ui::seam().shown[0].text, QString("This Facility Is Not Enabled For You."));
            QCOMPARE(ui::seam().shown[0].title, QString("Sorry"));
            QCOMPARE(ui::seam().shown[0].flags, int(ui::vbInformation));
        } else {
            QVERIFY(ui::seam().shown.empty());
        }
        // In these rows the menu hides exactly when a form opens; a refused or ignored key leaves
        // it in view.
        QCOMPARE(m->isVisible(), form.isEmpty());
        // Rows that open nothing may have no working form to close.
        if (auto* work = forms::find<tst_work_form>()) work->unload();
        QVERIFY(m->isVisible());
        set_all_rights(true);
    }

    // Settings read at the moment of the click, not at load.
    void flags_read_at_the_click()
    {
        // Loaded before either flag is written, so the outcomes below can only come from reading
        // the ini at the click.
        auto* m = load_menu();
        fx->write_ini("[TRD]\nNEW=YES\n");
        m->menu_action("mnu_repo_trnd")->trigger();
        QCOMPARE(opened, QStringList{"frm_new_trading"});
        forms::find<tst_work_form>()->unload();

        // "Local Sales" with the weighed-goods flag turned on since the load: no VAT sale
        // bill opens, and the menu stays in view.
        opened.clear();
        // The same item that gives kind 1 with the flag off must now give 5 and open nothing,
        // although this menu was loaded when the flag was off.
        fx->write_ini("[IND]\nWT=YES\n");
        mark_values();
        m->menu_action("mnuiv")->trigger();
        QVERIFY(opened.isEmpty());
        QCOMPARE(app_state().sale_bill_type, 5);
        QVERIFY(m->isVisible());
    }

    void panels_and_right_click_keep_the_menu()
    {
        auto* m = load_menu();
        // `isHidden` asks about the panel's own state, whereas `isVisible` would also depend on
        // its parents being on screen.
        QVERIFY(m->Frame_update_sales->isHidden());
        m->menu_action("mnu_tr_bl")->trigger();
        QVERIFY(!m->Frame_update_sales->isHidden());
        QVERIFY(m->isVisible());

        // Coordinates are relative to the menu window: 5 pixels from the left edge and 5 up from
        // the bottom. Controls placed in that corner would take the click instead of the form.
        QTest::mouseClick(m, Qt::RightButton, Qt::NoModifier, QPoint(5, m->height() - 5));
        QCOMPARE(opened, QStringList{"frm_update_page_no"});
        QVERIFY(m->isVisible());
        forms::find<tst_work_form>()->unload();
    }

    void remove_special_characters_asks_three_times_data()
    {
        // `questions` counts up to and including the first "no", because that answer ends the
        // sequence.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("cleaned");
        QTest::newRow("three yes") << QList<int>{ui::vbYes, ui::vbYes, ui::vbYes} << 3 << true;
        QTest::newRow("no at the third") << QList<int>{ui::vbYes, ui::vbYes, ui::vbNo} << 3 << false;
        QTest::newRow("no at the first") << QList<int>{ui::vbNo} << 1 << false;
    }

    void remove_special_characters_asks_three_times()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(bool, cleaned);
        auto* m = forms::find<frm_main_form_mer>();
        if (!m || !m->isVisible()) m = load_menu();
        // Answers are queued beforehand, as the questions come up inside the call below and have
        // no one to click them.
        for (int a : answers) ui::seam().answers.push_back(a);
        m->run_menu_entry("mnu_rem", frm_main_form_mer::Reach::menu);
        const auto& shown = ui::seam().shown;
        // The closing message counts as one more. Three times yes gives 3 + 1 = 4 messages,
        // yes-yes-no gives 3, and a first no gives 1.
        QCOMPARE(int(shown.size()), questions + (cleaned ? 1 : 0));
        for (int i = 0; i < questions; ++i) {
            QCOMPARE(shown[i].text, QString("Do You Want To Remove Special Charactors??"));
            QCOMPARE(shown[i].flags, int(ui::vbYesNo | ui::vbQuestion));
        }
        if (cleaned) {
            QCOMPARE(shown.back().text, QString("Details Saved Successfully."));
            QCOMPARE(shown.back().flags, int(ui::vbOKOnly));
            QCOMPARE(shown.back().title, ui::app_title());
        }
        QVERIFY(m->isVisible());
    }

    void customers_of_a_place_printed()
    {
        auto* m = load_menu();
        const int i = m->cmb_pls->findText("Kalyan's Peth");
        QVERIFY(i >= 0);
        m->cmb_pls->setCurrentIndex(i);
        // Setting the index from code does not emit `activated`, which Qt keeps for a choice by
        // the user. The test emits it by hand to stand for the operator picking a place.
        emit m->cmb_pls->activated(i);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const ui::ShownReport& r = ui::seam().reports.front();
        QCOMPARE(r.name, QString("customer_list"));
        // The apostrophe is doubled, so `Kalyan's Peth` becomes `Kalyan''s Peth` and does not end
        // the quoted text early. The second condition keeps customers of other firms out. The
        // leading space belongs to the exact text.
        QCOMPARE(r.formula, QString(" {head_master.pls}='Kalyan''s Peth' and {head_master.fid}=%1").arg(fx->fid));
        QVERIFY(r.text.contains("Kalyan's Store"));
        QVERIFY(!r.text.contains("Basava Traders"));
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(m->isVisible());
    }

    // With no TDS rates the operator enters them first; the load then completes.
    void empty_tds_rates_open_the_rate_form_first_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("rates saved") << true;
        QTest::newRow("rate form closed") << false;
    }

    void empty_tds_rates_open_the_rate_form_first()
    {
        QFETCH(bool, save);
        close_menu();
        fx->db().exec("DELETE FROM tds_rates");
        // Earlier loads left rates in the app state. They are emptied so that the values checked
        // at the end can only come from this load.
        app_state().tds_commission_minimum = Money();
        app_state().tds_commission_rate = Money();
        // Differs from the default so that the cash menus can prove the load went on after the
        // rate form: with the combined book the two checks at the end would turn out the other way
        // round.
        session().firm_is_cash_old = true;
        // The real rate form this time.
        register_form_opener("frm_tds_rates", kept.at("frm_tds_rates"));
        // Starts as true, so the later check passes only if the hook ran, found the menu and saw
        // it still hidden.
        bool menu_was_visible = true;
        bool rates_form_shown = false;
        // Plays the operator while the modal form is up; without it the load would have no one to
        // fill in or close the form. It holds references to locals of this function, so it has to
        // be removed before they go out of scope.
        ui::seam().on_modal = [&](Form* f) {
            if (auto* mm = forms::find<frm_main_form_mer>()) menu_was_visible = mm->isVisible();
            // Another modal form is ignored here, though the menu's visibility has already been
            // noted by then.
            auto* rates = dynamic_cast<frm_tds_rates*>(f);
            if (!rates) return;
            rates_form_shown = true;
            if (save) {
                QTest::keyClicks(rates->txt_min_cmn, "7500");
                QTest::keyClicks(rates->txt_cmn_rate, "10");
                QTest::mouseClick(rates->cmd_save, Qt::LeftButton);
            } else {
                rates->unload();
            }
        };
        // The whole load, rate form included, runs inside this call and not at `show_modeless`,
        // which is why the hook can be dropped on the next line.
        auto* m = forms::get<frm_main_form_mer>();
        ui::seam().on_modal = nullptr;
        register_form_opener("frm_tds_rates", [this] { opened << "frm_tds_rates"; });
        m->show_modeless();
        QVERIFY(rates_form_shown);
        QVERIFY(!menu_was_visible);
        // The market rates the save hands over to stand in front of the menu.
        auto* market = forms::find<frm_market_rates>();
        QCOMPARE(market && market->isVisible(), save);
        // The window system hands over activation with a delay, so this check polls instead of
        // looking once.
        if (save) QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(market));
        // Closing the rate form without saving leaves the empty amounts and still lets the load
        // finish.
        QCOMPARE(app_state().tds_commission_minimum, save ? Money(7500) : Money());
        QCOMPARE(app_state().tds_commission_rate, save ? Money(10) : Money());
        // The rest of the load ran: the places and the firm's cash menus.
        QVERIFY(m->cmb_pls->count() > 0);
        QVERIFY(m->menu_action("mnu_cash_book_entries")->isVisible());
        QVERIFY(!m->menu_action("mnu_cash_bank")->isVisible());
        // The row that closes the form leaves the table empty. The tests after this one load the
        // menu without a hook, so the rates have to be there again.
        seed_tds_rates("5000", "5");
    }

    // Leaving the firm closes every window on screen, whatever opened it: a working form
    // (whose own closing would bring the menu back), the market rates the menu leaves
    // beside it, a preview standing on its own. Only the firm chooser follows.
    void leaving_the_firm_closes_every_window()
    {
        auto* m = load_menu();
        // Three windows that close in different ways: this one would call the menu back, the
        // market rates form is known to the form registry, and the dialog below is known only to
        // Qt.
        forms::get<tst_work_form>()->show_modeless();
        forms::get<frm_market_rates>()->show_modeless();
        auto* preview = new QDialog;
        // The dialog belongs to no parent and no registry, so it has to free itself when it is
        // closed.
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
        // Queued before the key, because the question is asked while Escape is being handled.
        ui::seam().answers.push_back(ui::vbYes);
        QTest::keyClick(m, Qt::Key_Escape);
        QCOMPARE(chooser_calls, 1);
        // Windows that are closed but not yet deleted go now, so the list below holds what truly
        // remains.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList on_screen;
        // Only windows and dialogs count; tooltips, popups and similar top-level widgets are
        // passed over. Names are collected instead of a number so that a failure tells which
        // window stayed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                on_screen << QString(w->metaObject()->className()) + " " + w->windowTitle();
        QCOMPARE(on_screen, QStringList());
        QCOMPARE(forms::find<frm_market_rates>(), nullptr);
        QCOMPARE(forms::find<frm_main_form_mer>(), nullptr);
    }

    void esc_asks_and_returns_to_the_firm_chooser()
    {
        auto* m = load_menu();
        // First round: a "no" must leave the menu as it was and must not call the chooser.
        ui::seam().answers.push_back(ui::vbNo);
        QTest::keyClick(m, Qt::Key_Escape);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().shown[0].text, QString("Want to Close this Application?"));
        QCOMPARE(ui::seam().shown[0].title, QString("Quit?"));
        QCOMPARE(ui::seam().shown[0].flags, int(ui::vbYesNo | ui::vbQuestion));
        QVERIFY(m->isVisible());
        QCOMPARE(chooser_calls, 0);

        ui::seam().answers.push_back(ui::vbYes);
        // A QPointer turns null when its object is destroyed. The menu may be deleted at once or
        // only hidden until its deferred deletion, and the check below accepts both without
        // touching a dead pointer.
        QPointer<frm_main_form_mer> gone(m);
        QTest::keyClick(m, Qt::Key_Escape);
        QVERIFY(!gone || !gone->isVisible());
        QCOMPARE(chooser_calls, 1);
        // The menu is gone: choosing a firm again loads it afresh.
        QCOMPARE(forms::find<frm_main_form_mer>(), nullptr);
        // Finishes off the old menu before a new one is loaded further down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The close box asks nothing.
        ui::seam().reset();
        m = load_menu();
        m->close();
        QVERIFY(ui::seam().shown.empty());
        // The counter runs on through the test: one call from Escape and one from the close box
        // make 2.
        QCOMPARE(chooser_calls, 2);
        QCOMPARE(forms::find<frm_main_form_mer>(), nullptr);
    }
};

// Supplies `main` with an application object and runs the slots. The moc file has to be included
// after it because the Q_OBJECT class is declared in this source file; without it the slot table
// would be missing at link time.
QTEST_MAIN(TstMainMenu)
#include "tst_main_menu.moc"
