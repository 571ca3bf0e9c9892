/*
 * Drives three accounting windows through their widgets and checks the messages shown, the focus
 * and the rows left in the database. Each test seeds its items, accounts or groups first, opens
 * the window next and then types, presses Enter or clicks. One database fixture lasts for the
 * whole run, while tables, rights and windows are reset around each test. The message log is
 * shared too, so a test that compares the whole list must first drop what earlier steps put there.
 */
#include "screens/books/final_accounts/frm_Cls_Account.h"
#include "screens/books/stock/frm_declare_shortage.h"
#include "screens/books/final_accounts/frm_remunuration_to_parteners.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The shortage declaration, remuneration and grouping windows driven by their keys.
class TstDeclarationWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    template <typename F> static F* open()
    {
        // The pointer is borrowed: tests must not delete it, as cleanup unloads the forms.
        auto* f = forms::get<F>();
        f->show_modeless();
        // Qt reports a focus widget only for the active window, so the focusWidget() checks depend
        // on this.
        QApplication::setActiveWindow(f);
        return f;
    }
    static qint64 count(const QString& sql, const db::Params& p = {})
    {
        return main_db().scalar(sql, p).toLongLong();
    }
    static void type_into(QWidget* box, const QString& text)
    {
        box->setFocus();
        // Anything that is not a combo box is cast unchecked to a line edit, so pass only those
        // two kinds of widget.
        if (auto* c = qobject_cast<QComboBox*>(box)) c->setEditText(text);
        else static_cast<QLineEdit*>(box)->setText(text);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        // Windows go before the fixture, so none outlives the database it was opened on.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        stock_seed::clear();
        seed::clear_tables({"group_master", "sub_group_master", "qntr_master"});
        set_all_rights(true);
        app_state().show_menu_on_close = true;
    }
    // Qt Test calls this after a failed test as well, so a window left behind by a failing
    // QCOMPARE does not reach the next test.
    void cleanup() { forms::unload_all(); }

    // Enter in the date warns about a day without purchases; the save stores the percentage
    // and starts the window afresh.
    void shortage_window_saves_a_day()
    {
        const qint64 chilli = stock_seed::item("Byadgi Chilli");
        auto* f = open<frm_declare_shortage>();
        QCOMPARE(f->txt_date->text(), QDate::currentDate().toString("dd-MM-yyyy"));
        QCOMPARE(f->cmb_item->count(), 1);
        type_into(f->cmb_item, "Byadgi Chilli");
        type_into(f->txt_date, "10-05-2017");
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        // Polls the event loop, so the warning may arrive after the key press has returned.
        QTRY_COMPARE(shown_texts(), QStringList{"Sorry ,No Purchases on the Date You Selected"});
        QCOMPARE(QApplication::focusWidget(), f->txt_date);
        type_into(f->txt_per, "2.5");
        f->cmd_save->click();
        // The purchase warning is still in the log, hence last(). shown_messages() gives title and
        // text, as in "Success: Details Saved Successfully", whereas shown_texts() gives the text
        // alone.
        QCOMPARE(shown_messages().last(), QString("Success: Details Saved Successfully"));
        const auto r = main_db().first("SELECT fid, tr_dt, shrtg_per FROM shortage_master WHERE it_id = ?", {chilli});
        QVERIFY(r);
        QCOMPARE(r->i64("fid"), fx->fid);
        QCOMPARE(r->date("tr_dt"), d(5, 10));
        // The percentage is stored as typed, 2.5 and not 0.025.
        QCOMPARE(r->dbl("shrtg_per"), 2.5);
        QCOMPARE(f->cmb_item->currentText(), QString());
        QCOMPARE(f->txt_per->text(), QString());
    }

    void shortage_window_refusals_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown item") << "Guntur Chilli" << "10-05-2017" << "Sorry: Sorry,Invalid Item";
        QTest::newRow("no date") << "Byadgi Chilli" << "" << "Sorry: Enter Valid Date";
    }
    void shortage_window_refusals()
    {
        QFETCH(QString, item);
        QFETCH(QString, date);
        QFETCH(QString, message);
        stock_seed::item("Byadgi Chilli");
        auto* f = open<frm_declare_shortage>();
        type_into(f->cmb_item, item);
        // The window opens with today's date filled in; without this the "no date" row would be
        // tested with a valid date.
        f->txt_date->clear();
        if (!date.isEmpty()) f->txt_date->setText(date);
        f->txt_per->setText("2");
        // Drops messages raised while opening and filling the window, since the whole list is
        // compared below.
        ui::seam().reset();
        f->cmd_save->click();
        QCOMPARE(shown_messages(), QStringList{message});
        QCOMPARE(count("SELECT COUNT(*) FROM shortage_master"), 0);
    }

    // The name chosen from the list and Enter in the amount post the voucher.
    void remuneration_window_posts()
    {
        const qint64 partner = seed::account("Suresh Partner", 3, 1);
        auto* f = open<frm_remunuration_to_parteners>();
        QCOMPARE(f->txt_date->text(), session().year_to.toString("dd-MM-yyyy"));
        f->txt_name->setFocus();
        QTest::keyClicks(f->txt_name, "Sur");
        // Three typed letters are enough to bring up the list, which may appear a little after the
        // keys.
        QTRY_VERIFY(f->lst_list_all->isVisible());
        f->lst_list_all->setFocus();
        f->lst_list_all->setCurrentRow(0);
        QTest::keyClick(f->lst_list_all, Qt::Key_Return);
        QCOMPARE(f->txt_name->text(), QString("Suresh Partner"));
        QCOMPARE(QApplication::focusWidget(), f->txt_amt);
        QTest::keyClicks(f->txt_amt, "1500");
        QTest::keyClick(f->txt_amt, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"OK"});
        QCOMPARE(main_db().first("SELECT credit FROM cash_book WHERE hd_id = ?", {partner})->money("credit"), rs("1500"));
        // One voucher leaves two flagged rows; a one-sided posting would give 1.
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE is_remu = 1"), 2);
        QCOMPARE(f->txt_name->text(), QString());
        QCOMPARE(f->txt_amt->text(), QString());
    }

    void remuneration_window_refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cash_right");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("unknown name") << "Nobody" << true << QStringList{"Select Account"};
        QTest::newRow("without the cash right") << "Suresh Partner" << false
                                                << QStringList{"Sorry: This Facility Is Not Enabled For You."};
    }
    void remuneration_window_refusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, cash_right);
        QFETCH(QStringList, messages);
        seed::account("Suresh Partner", 3, 1);
        // Overrides the full rights granted in init, which grants them again before the next test.
        right_value(Right::cash) = cash_right;
        auto* f = open<frm_remunuration_to_parteners>();
        f->txt_name->setText(name);
        f->lst_list_all->hide();
        f->txt_amt->setFocus();
        QTest::keyClicks(f->txt_amt, "100");
        QTest::keyClick(f->txt_amt, Qt::Key_Return);
        // The unknown name is compared by text only, the missing right with its title as well.
        QStringList shown = cash_right ? shown_texts() : shown_messages();
        QCOMPARE(shown, messages);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), 0);
    }

    // Opening classes the ungrouped parties; an unknown group writes nothing and shows no
    // success; a right click on the background regroups parties grouped by hand; F2 opens
    // the groups editor.
    void grouping_window()
    {
        main_db().insert_row("group_master", {{"gnm", "Capital Account"}});
        main_db().insert_row("sub_group_master", {{"sub_gnm", "Others"}});
        // A null gr_id makes the account ungrouped. On opening, Buyer (2) is classed by itself,
        // while Rent and Lease (3) stay ungrouped and fill Combo1.
        const qint64 buyer = seed::account("Buyer", 2, 0, "Byadgi", {{"gr_id", db::Param()}});
        const qint64 rent = seed::account("Rent", 3, 0, "Byadgi", {{"gr_id", db::Param()}});
        seed::account("Lease", 3, 0, "Byadgi", {{"gr_id", db::Param()}});
        auto group_of = [](qint64 id) { return main_db().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {id}); };
        auto* f = open<frm_Cls_Account>();
        QCOMPARE(group_of(buyer).toLongLong(), 22);
        QCOMPARE(f->Combo1->count(), 2);
        QCOMPARE(f->cmb_sub_grp->currentText(), QString("Others"));

        type_into(f->Combo1, "Rent");
        // Only the beginning of "Capital Account": a partial name must be refused, not completed.
        type_into(f->cmb_grp, "Capital");
        f->Command1->click();
        QCOMPARE(shown_texts(), QStringList{"Invalid Group!Select From the List"});
        QVERIFY(group_of(rent).isNull());

        ui::seam().reset();
        type_into(f->cmb_grp, "Capital Account");
        f->Command1->click();
        QCOMPARE(shown_texts(), QStringList{"Details Saved Successfully"});
        QVERIFY(!group_of(rent).isNull());
        // Rent has left the list now that it has a group, so the count falls from 2 to 1.
        QCOMPARE(f->Combo1->count(), 1);
        QCOMPARE(f->Combo1->itemText(0), QString("Lease"));

        // Opening already put Buyer in 22, so it is moved to 9 first; otherwise the check after
        // the click would pass even if nothing was regrouped.
        main_db().exec("UPDATE head_master SET gr_id = 9 WHERE hd_id = ?", {buyer});
        QTest::mouseClick(f, Qt::RightButton, {}, QPoint(f->width() - 5, f->height() - 5));
        QCOMPARE(group_of(buyer).toLongLong(), 22);

        bool opened = false;
        register_form_opener("frm_grp", [&opened] { opened = true; });
        QTest::keyClick(f->Combo1, Qt::Key_F2);
        // The opener holds a reference to a local variable, so it is replaced before the test
        // returns. This comes ahead of QVERIFY, which leaves the function on failure.
        register_form_opener("frm_grp", {});
        QVERIFY(opened);
    }
};

// A Q_OBJECT class declared in a .cpp needs its moc file included here, or its meta-object code is
// not built.
QTEST_MAIN(TstDeclarationWindows)
#include "tst_declaration_windows.moc"
