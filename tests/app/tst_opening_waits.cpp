#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/books/payments/frm_bazar_yadi_mer.h"
#include "screens/books/vouchers/frm_rtgs.h"
#include "screens/books/vouchers/frm_voch_entry.h"
#include "screens/masters/frmNewArrival.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "screens/purchase/lists/frm_commission_details.h"
#include "screens/purchase/lists/frm_purchase_list.h"
#include "screens/purchase/pca/frm_buying_bill.h"
#include "screens/reports/account_reports/frm_bal_sht_grpwise.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/platform/schema_versions.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_groups.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/masters/mdl_tds_rates.h"
#include "engine/platform/operator_seam.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>

using namespace seed;

namespace {

template <typename F>
F* shown()
{
    F* f = forms::find<F>();
    return f && f->isVisible() && !f->is_unloading() ? f : nullptr;
}

using Look = std::function<bool()>;

}

Q_DECLARE_METATYPE(Look)

// Over a wide link every wait for the server is a round trip: a screen opened from the main
// menu reads what it opens with (its caption's year and firm, its lists, the number it
// proposes, the day it starts at, the lots it checks) in one; a write it must make (a lot's
// weights brought into line) takes one more, and the payables' check of the year's bills,
// run once the screen is up, one more for a year of a slice.
class TstOpeningWaits : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return fx->db(); }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }

    // The round trips of a screen's opening from the menu as the operator has it, its own
    // reads done, past what the screen runs once it is up (the payables' check of the year's
    // bills).
    quint64 menu_entry_waits(const QString& entry)
    {
        auto* menu = forms::get<frm_main_form_mer>();
        menu->show_modeless();
        settle();
        const quint64 before = c().link().round_trips();
        menu->run_menu_entry(entry, frm_main_form_mer::Reach::menu);
        settle();
        QTest::qWait(200);
        return c().link().round_trips() - before;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(c());
        // Rates stored: the menu opens without asking for them.
        TdsRates rates;
        rates[0] = Money(5000);
        rates[1] = Money(5);
        save_tds_rates(session_books(), rates);
    }

    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    void init()
    {
        begin_test(fx->fid);
        clear_tables({"item_master", "rate_master", "states"});
        Session& s = session();
        s.current_yr_id = fx->yr_id;
        s.multi_user_mode = false;
        s.user_type = 1;
        set_all_rights(true);
        const qint64 chillies = c().insert("INSERT INTO item_master (it_nm) VALUES ('Dry Chillies')", {}, "it_id");
        c().insert_row("rate_master",
                       {{"fid", fx->fid}, {"it_id", chillies}, {"tr_dt", d(4, 1)}, {"anfhml", Money(3)}});
        c().exec("INSERT INTO states (state_name, state_code) VALUES ('Karnataka', '29')");
        account("Canara Bank", 1, 1);
        const qint64 agent = account("Ramu Traders", 1, 21, "Byadgi", {{"tin", "29A"}});
        const qint64 debtor = account("Somu & Sons", 1, 22, "Hubli");
        // A posted bill of the agent, one not posted, and an invoice line not posted.
        // Its weights as its bag gives them.
        const qint64 lot_code = lot(agent, d(6, 1), chillies, 1, Money(100), 10,
                                    {{"purchase_bill_number", 7}, {"quintal", 0}, {"kg", 50.0}, {"wt_set", 1}});
        bag(lot_code, Bag::gunny, 50, 1);
        lot(agent, d(6, 2), chillies, 2, Money(100), 10, {{"purchase_bill_number", 8}});
        credit(d(6, 1), agent, rs("1000"), 0, {{"p_bl_no", 7}});
        c().insert_row("invoice_details_master",
                       {{"fid", fx->fid}, {"hid", debtor}, {"tranct_date", d(6, 3)}, {"invoice_number", 12}});
        c().insert_row("buying_bill_no_master", {{"fid", fx->fid}, {"bl_no", 41}});
    }

    void cleanup() { forms::unload_all(); }

    void waits_of_a_screens_opening_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Look>("look");   // what the screen shows of what it read
        QTest::addColumn<bool>("reweigh");   // a posted lot's weights disagree with its bags
        QTest::addColumn<int>("waits");
        QTest::newRow("Party Account") << "Mnu_new_Aommission_agents" << Look([] {
            auto* f = shown<frmNewArrival>();
            return f && f->cmbstate->findText("Karnataka") >= 0 && f->cmb_grp->findText("Sundry Creditors") >= 0;
        }) << false << 1;
        QTest::newRow("Purchase Entry") << "mnu_wiegt_entry" << Look([] {
            auto* f = shown<frm_purchase_entry_TRQM>();
            return f && f->cmb_item->currentText() == "Dry Chillies" && f->txt_lst_nm->text() == "Ramu Traders" &&
                   app_state().item_andgi_flag == 1;
        }) << false << 1;
        // The check of the year's bills against the journal once the screen is up: its
        // first slices of both lists, the year's all, in one wait.
        QTest::newRow("Payables") << "mnu_bazar_yaadi" << Look([] {
            auto* f = shown<frm_bazar_yadi_mer>();
            return f && f->cmb_places->findText("Byadgi") >= 0 && f->txt_nm->findText("Canara Bank") >= 0 &&
                   f->msgflx_p->rows() == 2 && f->msgflx_p->text_matrix(1, 3) == "8" && f->msgflx_s->rows() == 2 &&
                   f->msgflx_s->text_matrix(1, 3) == "12";
        }) << false << 2;
        QTest::newRow("PCA Bill") << "mnu_comm_bill" << Look([] {
            auto* f = shown<frm_buying_bill>();
            return f && f->txt_inv_no->text() == "42" && f->txt_op_date->text() == "01-06-2017";
        }) << false << 1;
        QTest::newRow("Commission Details") << "mnu_commission" << Look([] {
            auto* f = shown<frm_commission_details>();
            return f && f->txt_date->text() == "02-06-2017";
        }) << false << 1;
        QTest::newRow("Purchase List (Summary)") << "mnu_reg" << Look([] {
            auto* f = shown<frm_purchase_list>();
            return f && f->txt_date->text() == "02-06-2017";
        }) << false << 1;
        QTest::newRow("Groupwise Trial Balance") << "mnu_grp_trial_balance" << Look([] {
            auto* f = shown<frm_bal_sht_grpwise>();
            return f && f->cmb_grp->findText("Sundry Debtors") >= 0 && f->Text5->text() == "01-04-2017";
        }) << false << 1;
        // The lot is rewritten, in a wait of its own.
        QTest::newRow("Commission Details, a lot to reweigh") << "mnu_commission" << Look([] {
            const auto lot = main_db().first("SELECT quintal, kg, wt_set FROM daily_entry_master WHERE lot_number = 1");
            return shown<frm_commission_details>() && lot && lot->i64("wt_set") == 1 && lot->dbl("kg") == 50;
        }) << true << 2;
    }

    void waits_of_a_screens_opening()
    {
        QFETCH(QString, entry);
        QFETCH(Look, look);
        QFETCH(bool, reweigh);
        QFETCH(int, waits);
        if (!fx->is_postgres()) QSKIP("a server's waits only");
        if (reweigh) c().exec("UPDATE daily_entry_master SET wt_set = NULL, kg = 0 WHERE lot_number = 1");
        const quint64 made = menu_entry_waits(entry);
        QVERIFY2(look(), "the screen does not show what it opens with");
        QCOMPARE(made, quint64(waits));
        const auto& messages = ui::seam().shown;
        QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages.front().text));
    }

    // From the firm chooser's Enter to the menu settled: the firm's row with the years, the
    // menu's reads with the upgrade's looks, and, where a lot charges an expense the firm's
    // marks have not reached, the marking, a wait each; a repair the looks find, one more.
    void the_firm_choosers_enter_to_the_menu_data()
    {
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("repair");
        QTest::addColumn<int>("waits");
        QTest::newRow("the marks in step") << false << false << 2;
        QTest::newRow("a lot's expense to mark") << true << false << 3;
        QTest::newRow("a repair and a lot's expense to mark") << true << true << 4;
    }
    void the_firm_choosers_enter_to_the_menu()
    {
        QFETCH(bool, due);
        QFETCH(bool, repair);
        QFETCH(int, waits);
        if (!fx->is_postgres()) QSKIP("a server's waits only");
        // A first opening repairs and marks what the fixture's rows call for.
        // The fixture's rows as an older database holds them: the version of the menu's
        // repairs set back.
        const qint64 loading = account("Loading", 1, 5);
        schema::set_version_back(c(), "upgrade_repairs");
        forms::get<frm_main_form_mer>()->show_modeless();
        settle();
        forms::unload_all();
        if (due) c().exec("UPDATE daily_entry_master SET exp1 = ? WHERE lot_number = 1", {loading});
        if (repair) {
            c().exec("UPDATE head_master SET dlr_type = NULL WHERE hd_id = ?", {loading});
            schema::set_version_back(c(), "upgrade_repairs");
        }
        auto* chooser = forms::get<frm_select_Firm>();
        chooser->show_modeless();
        settle();
        QVERIFY(chooser->List1->currentItem());
        // The chooser's columns' version, where it is the first chooser on this database, as an
        // earlier start wrote it.
        schema::write_later_versions(c());
        const quint64 before = c().link().round_trips();
        chooser->choose_firm();
        settle();
        const quint64 made = c().link().round_trips() - before;
        QVERIFY(shown<frm_main_form_mer>());
        QCOMPARE(c().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {loading}).toInt(), due ? 9 : 5);
        QVERIFY(!c().scalar("SELECT dlr_type FROM head_master WHERE hd_id = ?", {loading}).isNull());
        QCOMPARE(made, quint64(waits));
        const auto& messages = ui::seam().shown;
        QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages.front().text));
    }

    // The cash voucher screens read the caption's year and firm, the firm's cash account and
    // the cash balance or the last voucher in one wait; a firm without a cash account has it
    // made in one more.
    void waits_of_a_cash_screens_opening_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Look>("look");
        QTest::addColumn<bool>("has_cash_account");
        QTest::addColumn<int>("waits");
        const Look cash_bank = [] {
            auto* f = shown<frm_rtgs>();
            return f && f->txt_balance->text() == "1000.00" && f->Label8->text() == session().firm_name;
        };
        const Look journal = [] {
            auto* f = shown<frm_voch_entry>();
            return f && f->labllast->text().contains("Ramu Traders");
        };
        QTest::newRow("Cash/Bank Transaction") << "mnu_cash_bank" << cash_bank << true << 1;
        QTest::newRow("Cash/Bank Transaction, its cash account made") << "mnu_cash_bank" << cash_bank << false << 2;
        QTest::newRow("Journal Entry") << "mnu_others" << journal << true << 1;
        QTest::newRow("Journal Entry, its cash account made") << "mnu_others" << journal << false << 2;
    }

    void waits_of_a_cash_screens_opening()
    {
        QFETCH(QString, entry);
        QFETCH(Look, look);
        QFETCH(bool, has_cash_account);
        QFETCH(int, waits);
        if (!fx->is_postgres()) QSKIP("a server's waits only");
        c().exec("DELETE FROM head_master WHERE fid = ? AND hd_nm = 'Cash Account'", {fx->fid});
        if (has_cash_account) account("Cash Account", 3, group_ids::others);
        // The agent's last journal entry, the one the journal screen shows.
        const qint64 agent = c().scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = 'Ramu Traders' "
                                        "ORDER BY hd_id DESC LIMIT 1",
                                        {fx->fid})
                                 .toLongLong();
        c().exec("UPDATE cash_book SET q_id = 5, entr_tp = 0 WHERE fid = ? AND hd_id = ?", {fx->fid, agent});
        const quint64 made = menu_entry_waits(entry);
        QVERIFY2(look(), "the screen does not show what it opens with");
        QCOMPARE(made, quint64(waits));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE fid = ? AND hd_nm = 'Cash Account'", {fx->fid})
                     .toLongLong(),
                 qint64(1));
        const auto& messages = ui::seam().shown;
        QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages.front().text));
    }
};

QTEST_MAIN(TstOpeningWaits)
#include "tst_opening_waits.moc"
