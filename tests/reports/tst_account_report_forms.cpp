#include "engine/admin/mdl_firm_seeding.h"
#include "screens/app/frm_main_form_mer.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_menu_map.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/platform/report/report_preview.h"
#include "screens/purchase/tds/frm_new_tds.h"
#include "screens/reports/account_reports/frm_all_accounts.h"
#include "screens/reports/account_reports/frm_bal_sht_grpwise.h"
#include "screens/reports/account_reports/frm_dts.h"
#include "screens/reports/account_reports/frm_shrtg.h"
#include "screens/reports/account_reports/frm_sun_db.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The account report windows driven by keys over the real designs: receivables listed
// by place and for every place, printed bill-wise and as a list, groups kept on the list
// through F2; the yearly ledger refused without a date, then filled, closed and printed;
// the year's bill dates; a shortage saved; one group's balances listed and printed again.
// Another firm's rows never show.
class TstAccountReportForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 anand = 0, basu = 0, hubli = 0;
    // The main menu shown again when a window closes.
    static bool menu_back()
    {
        auto* menu = forms::find<frm_main_form_mer>();
        return menu && menu->isVisible();
    }

    db::Connection& c() { return main_db(); }
    qint64 count(const QString& table) { return c().scalar("SELECT COUNT(*) FROM " + table).toLongLong(); }
    template <typename F> F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    static QStringList column(Grid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) out << g->text_matrix(r, col);
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(fx->db());
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
        QVERIFY(stage_designs(fx->path("Reports"), {"debtors_list.json", "pur_date_wise.json", "ledger.json", "tranct_date.json", "balance_sheet_grp.json"}));
    }
    void cleanupTestCase()
    {
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        anand = seed::account("Anand", 1, 22, "Byadgi");
        basu = seed::account("Basu", 1, 22, "Byadgi");
        hubli = seed::account("Hubli Agent", 1, 21, "Hubli");
        seed::debit(QDate(2017, 3, 31), anand, rs("500"), 10);
        seed::debit(d(4, 5), anand, rs("1000"), 0, {{"inv_no", 1}});
        seed::credit(d(4, 20), anand, rs("800"));
        seed::debit(d(5, 10), anand, rs("700"), 0, {{"inv_no", 2}});
        seed::debit(d(4, 6), basu, rs("90.25"), 0, {{"inv_no", 3}});
        seed::debit(d(4, 7), hubli, rs("40"), 0, {{"p_bl_no", 4}});
        seed::debit(d(4, 7), seed::account("Elsewhere", 1, 22, "Byadgi", {}, other_fid), rs("9999"), 0,
                    {{"inv_no", 5}}, other_fid);
    }
    void cleanup() { forms::unload_all(); }

    void menu_items()
    {
        for (const char* item : {"mnu_bank_account_details", "mnu_all_acc", "dfdfdfss", "mnu_shortage_weight",
                                 "mnu_grp_trial_balance"})
            QVERIFY2(menu_entry_enabled(item, form_registered), item);
    }

    // Enter in "Above" lists every place by name with the hidden ids; Show lists the
    // ticked places in list order; both prints write their rows and name their reports.
    void receivables_listed_and_printed()
    {
        auto* f = open<frm_sun_db>();
        QVERIFY(!f->Frame1->isVisible());
        QCOMPARE(f->lst_pls->count(), 2);
        key(f->txt_date, Qt::Key_Return);
        key(f->Text2, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Notice: Enter Date"});
        QVERIFY(f->txt_date->hasFocus());

        type_into(f->txt_date, "3105");
        key(f->txt_date, Qt::Key_Return);
        QCOMPARE(f->txt_date->text(), QString("31-05-2017"));
        QVERIFY(f->Text2->hasFocus());
        key(f->Text2, Qt::Key_Return);
        QVERIFY(f->Frame1->isVisible());
        QCOMPARE(column(f->MSFlexGrid1, frm_sun_db::c_name), (QStringList{"Anand", "Basu", "Hubli Agent"}));
        QCOMPARE(column(f->MSFlexGrid1, frm_sun_db::c_amount), (QStringList{"1400.00", "90.25", "40.00"}));
        QCOMPARE(column(f->MSFlexGrid1, frm_sun_db::c_hd_id),
                 (QStringList{QString::number(anand), QString::number(basu), QString::number(hubli)}));
        QCOMPARE(f->txt_total->text(), QString("1530.25"));
        QVERIFY(f->cmd_print->hasFocus());

        // Hubli ticked before Byadgi in the list order: Byadgi's parties first, numbered on.
        type_into(f->Text2, "50");
        f->lst_pls->item(1)->setCheckState(Qt::Checked);
        f->lst_pls->item(0)->setCheckState(Qt::Checked);
        key(f->cmd_show, Qt::Key_Space);
        QCOMPARE(column(f->MSFlexGrid1, frm_sun_db::c_name), (QStringList{"Anand", "Basu"}));
        QCOMPARE(column(f->MSFlexGrid1, frm_sun_db::c_sno), (QStringList{"1", "2"}));
        QCOMPARE(f->txt_total->text(), QString("1490.25"));

        key(f->cmd_print, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("debtors_list"));
        QCOMPARE(ui::seam().reports.back().formula, QString());
        QCOMPARE(count("tmp_yadi_mer"), 2);
        QVERIFY(ui::seam().reports.back().text.contains("1,490.25"));
        QVERIFY(!ui::seam().reports.back().text.contains("Elsewhere"));

        key(f->cmd_bill_wise, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("pur_date_wise"));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmpyadi WHERE hd_id = ? AND credit = ?", {anand, rs("700")}).toInt(), 2);
        QVERIFY(ui::seam().reports.back().text.contains("05-04-2017"));
        QVERIFY(ui::seam().reports.back().text.contains("700.00"));

        key(f->txt_date, Qt::Key_Escape);
        QVERIFY(menu_back());
    }

    // F2 opens the group panel; Add keeps the chosen group on the list in one go and
    // empties the listing; Esc hides the panel, then closes the window.
    void groups_kept_on_the_list()
    {
        const qint64 idle = seed::account("Plain Debtor", 1, 22, "Byadgi", {{"pmt", 0}});
        seed::debit(d(4, 9), idle, rs("15"));
        auto* f = open<frm_sun_db>();
        type_into(f->txt_date, "3105");
        key(f->txt_date, Qt::Key_Return);
        key(f->Text2, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->rows(), 4);
        key(f->Text2, Qt::Key_F2);
        QVERIFY(f->fram_grp->isVisible());
        QVERIFY(!f->Frame1->isVisible());
        const QString debtors = c().scalar("SELECT gnm FROM group_master WHERE gid = 22").toString();
        const auto found = f->lst_all->findItems(debtors, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        found[0]->setSelected(true);
        key(f->cmd_add, Qt::Key_Space);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE fid = ? AND gr_id = 22 AND pmt = 1", {fx->fid}).toInt(), 3);
        QVERIFY(f->fram_grp->isVisible());
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QVERIFY(f->lst_selected->findItems(debtors, Qt::MatchExactly).size() == 1);
        key(f->lst_all, Qt::Key_Escape);
        QVERIFY(!f->fram_grp->isVisible());
        QVERIFY(f->txt_date->hasFocus());
        key(f->txt_date, Qt::Key_Return);
        key(f->Text2, Qt::Key_Return);
        QCOMPARE(column(f->MSFlexGrid1, frm_sun_db::c_name), (QStringList{"Anand", "Basu", "Hubli Agent", "Plain Debtor"}));
        key(f->txt_date, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }

    // A box without a date is refused before anything is written; the print fills the
    // ledger, closes the window (the menu back) and runs the report.
    void ledger_closes_then_prints()
    {
        auto* f = open<frm_all_accounts>();
        QCOMPARE(f->windowTitle(), QString("Ledger Statement"));
        QCOMPARE(f->txt_fr_dt->text(), QString("01-04-2017"));
        QCOMPARE(f->txt_to_Dt->text(), QString("31-03-2018"));
        type_into(f->txt_to_Dt, "");
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(shown_texts(), QStringList{"Enter Valid Date"});
        QCOMPARE(count("tmp_all_Accounts"), 0);
        QVERIFY(f->isVisible());
        type_into(f->txt_to_Dt, "3004");
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(f->txt_to_Dt->text(), QString("30-04-2017"));
        QVERIFY(f->txt_to_Dt->hasFocus());
        key(f->Command2, Qt::Key_Space);
        QVERIFY(!f->isVisible());
        QVERIFY(menu_back());
        QVERIFY(ui::seam().reports.empty());  // the report follows once the window has gone
        QTRY_COMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports.back().name, QString("ledger"));
        QCOMPARE(count("tmp_all_Accounts"), 5);
        const QString text = ui::seam().reports.back().text;
        QVERIFY(text.contains("Ledger Statement from 01-04-2017 to 30-04-2017"));
        QVERIFY(text.contains("Anand"));
        QVERIFY(text.contains("1,000.00"));
        QVERIFY(!text.contains("Elsewhere"));
    }

    // On screen the ledger is read from the journal a few accounts at a time as its preview
    // lays the pages out, without its scratch rows: its pages are those the print through
    // the scratch rows has, with narration and without (a day's rows in the journal's order,
    // opening rows, a type-3 account's day sums).
    void ledger_preview_pages_are_the_scratch_rows_pages()
    {
        const qint64 cash = seed::account("Cash Sales", 3, 22, "Byadgi");
        seed::credit(d(4, 5), cash, rs("30"), 0, {{"prt", "First"}});
        seed::credit(d(4, 5), cash, rs("12.50"), 0, {{"prt", "Second"}});
        seed::debit(d(4, 9), cash, rs("4"));
        seed::debit(QDate(2017, 3, 31), cash, rs("75"), 10);
        seed::credit(d(4, 5), anand, rs("3"), 0, {{"prt", "Later the same day"}});
        seed::credit(d(4, 5), basu, rs("5"), 0, {{"prt", "  Padded  "}});
        for (const bool narration : {true, false}) {
            ui::seam().reports.clear();
            auto* printing = open<frm_all_accounts>();
            key(narration ? printing->Command1 : printing->Command2, Qt::Key_Space);
            QTRY_COMPARE(ui::seam().reports.size(), size_t(1));
            const QString written = ui::seam().reports.back().text;
            QCOMPARE(written.contains("Later the same day"), narration);
            auto* f = open<frm_all_accounts>();
            ui::seam().active = false;
            key(narration ? f->Command1 : f->Command2, Qt::Key_Space);
            QWidget* preview = nullptr;
            QTRY_VERIFY([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && !dynamic_cast<Form*>(w) && report::previewed_layout(w)) preview = w;
                return preview != nullptr;
            }());
            ui::seam().active = true;
            QVERIFY(ui::seam().reports.size() == 1);
            QCOMPARE(report::to_text(*report::previewed_layout(preview)), written);
            QPointer<QWidget> shown(preview);
            preview->close();
            QTRY_VERIFY(!shown);
        }
    }

    // The year's ledger shows how far it has come; Cancel leaves the window open with
    // nothing written or printed.
    void ledger_can_be_cancelled()
    {
        auto* f = open<frm_all_accounts>();
        c().exec("DELETE FROM tmp_all_Accounts");
        ui::seam().cancel_progress_at = 1;
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(ui::seam().progress.size(), size_t(1));
        QCOMPARE(ui::seam().progress.front().caption, QString("Ledger Statement"));
        QVERIFY(ui::seam().progress.front().cancelled);
        QVERIFY(f->isVisible());
        QCOMPARE(count("tmp_all_Accounts"), 0);
        QTest::qWait(20);
        QVERIFY(ui::seam().reports.empty());
        ui::seam().cancel_progress_at = 0;
        key(f->Command1, Qt::Key_Space);
        QVERIFY(!f->isVisible());
        QTRY_COMPARE(ui::seam().reports.size(), size_t(1));
        QVERIFY(count("tmp_all_Accounts") > 0);
    }

    void transaction_dates_printed()
    {
        seed::credit(d(4, 6), basu, rs("1"), 1);
        auto* f = open<frm_dts>();
        QCOMPARE(column(f->MSFlexGrid1, 1), (QStringList{"05-04-2017", "06-04-2017", "07-04-2017", "20-04-2017", "10-05-2017"}));
        QCOMPARE(column(f->MSFlexGrid1, 0), (QStringList{"1", "2", "3", "4", "5"}));
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.back().name, QString("tranct_date"));
        QCOMPARE(count("tmp_dts"), 5);
        QVERIFY(ui::seam().reports.back().text.contains("10-05-2017"));
        key(f->Command1, Qt::Key_Escape);
        QVERIFY(menu_back());
    }

    // The weight saved for the date in the box; the weight box emptied, the date kept; a
    // box without a date refused.
    void shortage_saved()
    {
        auto* f = open<frm_shrtg>();
        QCOMPARE(f->txt_date->text(), QString("31-03-2018"));
        QVERIFY(f->txt_wt->hasFocus());
        QTest::keyClicks(f->txt_wt, "12.5kg");
        QCOMPARE(f->txt_wt->text(), QString("12.5"));
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(f->txt_wt->text(), QString());
        QCOMPARE(f->txt_date->text(), QString("31-03-2018"));
        key(f->Command1, Qt::Key_Space);
        const db::Rows rows = c().query("SELECT fid, tr_dt, dt, wt FROM shrtg_mstr ORDER BY wt");
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].dbl("wt"), 0.0);
        QCOMPARE(rows[1].dbl("wt"), 12.5);
        QCOMPARE(rows[1].date("tr_dt"), QDate(2018, 3, 31));
        QCOMPARE(rows[1].i64("fid"), fx->fid);
        type_into(f->txt_date, "");
        key(f->Command1, Qt::Key_Space);
        // The letters typed after the weight were dropped without a word.
        QCOMPARE(shown_texts(), QStringList{"Enter Valid Date"});
        QCOMPARE(count("shrtg_mstr"), 2);
    }

    // Before any result the few boxes of a report window stand together under its heading,
    // as on the trial balance, not spread down the whole window.
    void boxes_stand_at_the_top_before_a_result_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Groupwise Trial Balance") << "frm_bal_sht_grpwise";
        QTest::newRow("TDS Details") << "frm_new_tds";
        QTest::newRow("Receivables") << "frm_sun_db";
    }
    void boxes_stand_at_the_top_before_a_result()
    {
        QFETCH(QString, window);
        QWidget* f = window == "frm_new_tds"           ? static_cast<QWidget*>(open<frm_new_tds>())
                     : window == "frm_bal_sht_grpwise" ? static_cast<QWidget*>(open<frm_bal_sht_grpwise>())
                                                       : static_cast<QWidget*>(open<frm_sun_db>());
        const QSize room(1366, 738);
        QStringList low;
        for (const auto& [w, at] : shown_controls(f, room))
            if (at.bottom() > room.height() / 3) low << QString(w->metaObject()->className()) + " at " + QString::number(at.y());
        QVERIFY2(low.isEmpty(), qPrintable(low.join(", ")));
    }

    // A half-typed To date is refused before it is completed; Enter in To lists the group
    // by name and prints it; "&Print" prints the same listing again.
    void group_balances_listed()
    {
        seed::credit(d(4, 8), anand, rs("1400"));  // Anand settled as on 31-05
        seed::credit(d(5, 12), hubli, rs("2500.75"), 1);  // cash received: the print's cash in hand
        auto* f = open<frm_bal_sht_grpwise>();
        QCOMPARE(f->Text5->text(), QString("01-04-2017"));
        const QString debtors = c().scalar("SELECT gnm FROM group_master WHERE gid = 22").toString();
        QVERIFY(f->cmb_grp->findText(debtors) >= 0);
        f->cmb_grp->setCurrentIndex(f->cmb_grp->findText(debtors));
        type_into(f->text6, "15");
        key(f->text6, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Enter Valid Date"});
        QVERIFY(ui::seam().reports.empty());
        type_into(f->text6, "31052017");
        key(f->text6, Qt::Key_Return);
        QVERIFY(f->Frame1->isVisible());
        QCOMPARE(f->text6->text(), QString("31-05-2017"));
        QCOMPARE(column(f->MSFlexGrid1, frm_bal_sht_grpwise::c_name), (QStringList{"Anand", "Basu"}));
        QCOMPARE(column(f->MSFlexGrid1, frm_bal_sht_grpwise::c_credit), (QStringList{".00", ""}));
        QCOMPARE(column(f->MSFlexGrid1, frm_bal_sht_grpwise::c_debit), (QStringList{"", "90.25"}));
        QCOMPARE(column(f->MSFlexGrid1, frm_bal_sht_grpwise::c_hd_id),
                 (QStringList{QString::number(anand), QString::number(basu)}));
        QCOMPARE(f->Text1->text(), QString("2200"));
        QCOMPARE(f->Text2->text(), QString("1790.25"));
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports.back().name, QString("balance_sheet_grp"));
        QCOMPARE(count("tmp_bal_sht"), 1);
        QVERIFY(ui::seam().reports.back().text.contains("90.25"));
        QVERIFY2(ui::seam().reports.back().text.contains("Cash In Hand: 2,000.75"),
                 qPrintable(ui::seam().reports.back().text));
        key(f->Command1, Qt::Key_Space);
        QCOMPARE(ui::seam().reports.size(), size_t(2));
        QCOMPARE(count("tmp_bal_sht"), 1);
        // Choosing another group by keys lists it at once.
        f->cmb_grp->setFocus();
        key(f->cmb_grp, Qt::Key_Up);
        QCOMPARE(ui::seam().reports.size(), size_t(3));
        QVERIFY(f->cmb_grp->currentText() != debtors);
        key(f->Command1, Qt::Key_Escape);
        QVERIFY(menu_back());
    }

    // A group whose accounts all stand at nothing prints no line, and its heading still
    // says as on which day: the To date.
    void settled_group_prints_its_date()
    {
        seed::credit(d(4, 8), hubli, rs("40"));
        auto* f = open<frm_bal_sht_grpwise>();
        const QString agents = c().scalar("SELECT gnm FROM group_master WHERE gid = 21").toString();
        f->cmb_grp->setCurrentIndex(f->cmb_grp->findText(agents));
        type_into(f->text6, "31052017");
        key(f->text6, Qt::Key_Return);
        QCOMPARE(column(f->MSFlexGrid1, frm_bal_sht_grpwise::c_name), (QStringList{"Hubli Agent"}));
        QCOMPARE(count("tmp_bal_sht"), 0);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QVERIFY2(ui::seam().reports.back().text.contains("Group Balances as on 31-05-2017"),
                 qPrintable(ui::seam().reports.back().text));
    }
};

QTEST_MAIN(TstAccountReportForms)
#include "tst_account_report_forms.moc"
