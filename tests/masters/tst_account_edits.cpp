/*
 * Tests the forms that correct accounts by filling their boxes, calling their save and reading the
 * head_master row back by its id. Several accounts are given the same name on purpose, in
 * different places and firms, so that a save going by the name instead of the chosen entry would
 * change the wrong row and be caught. All tests share one fixture database and a second firm; init
 * unloads the forms, starts a new test year and sets the user whose id the saves must leave in
 * edit_id. Messages are collected by the operator seam and compared as whole lists, so an extra
 * message fails a test too.
 */
#include "screens/admin/frm_new_acc_mer.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/session.h"
#include "engine/common/mdl_road_links.h"
#include "screens/masters/frm_Edit_other_Accounts.h"
#include "screens/masters/frm_edit_account_nm.h"
#include "screens/masters/frm_remove_special.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

// Renaming other accounts, correcting an account's name, place, group and depreciation,
// and the party names cleaned for the return files.
class TstAccountEdits : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // A second firm, whose accounts must stay as they are whatever is saved from the first.
    qint64 other_firm = 0;
    // Counts the returns to the main menu through the link set in initTestCase; init puts it back
    // to 0.
    int menus = 0;

    db::Connection& c() { return fx->db(); }
    // The result is dereferenced unchecked, so the id must be of an account that exists.
    db::Row row(qint64 id) { return *c().first("SELECT * FROM head_master WHERE hd_id = ?", {id}); }
    // Handling one event can queue another, such as a focus change after a list choice, so the
    // queue is run several times before the test looks at the form.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Opens the form without blocking and makes it active, as the keys and the focus checks need
    // an active window.
    template <typename F>
    F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        settle();
        return f;
    }
    // Filters the list by typing, then enters it with Down, which lands on entry 0. The row given
    // is the number of further Downs, so 1 takes the second entry.
    static void choose(QLineEdit* box, QListWidget* list, const QString& typed, int row)
    {
        box->setFocus();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Down);
        for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        settle();
    }

private slots:
    void initTestCase()
    {
        // The link is global and holds this object, so cleanupTestCase puts the default links
        // back.
        road_links().main_menu = [this] { ++menus; };
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(c());
        other_firm = fx->add_firm("Other Firm", "Hubli", false);
        // The user accounts the rename offers begin after id 18.
        for (int i = 0; i < 20; ++i) seed::account("Filler", 100, 24);
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        // Forms left by the test before are unloaded before the data beneath them is renewed.
        forms::unload_all();
        seed::begin_test(fx->fid);
        session().current_user_id = 4;
        menus = 0;
    }

    // The chosen entry is renamed, not the first account of its name; another firm's
    // entry, or a name no account of the firm bears, renames nothing.
    void rename_other_accounts()
    {
        const qint64 byadgi = seed::account("Lorry Hire", 7, 24, "Byadgi", {{"prct", Money(0)}});
        const qint64 hubli = seed::account("Lorry Hire", 7, 24, "Hubli", {{"prct", Money(0)}});
        const qint64 foreign = seed::account("Lorry Hire", 7, 24, "Hospet", {{"prct", Money(0)}}, other_firm);
        // The place is overridden with NULL, which is not the same as an empty text; the save
        // further down must keep it NULL.
        const qint64 no_place = seed::account("Lorry Rent", 7, 24, "", {{"prct", Money(0)}, {"pls", db::Param()}});
        seed::account("Lorry Party", 1, 22, "Byadgi", {{"prct", Money(0)}});
        auto* f = open<frm_Edit_other_Accounts>();
        f->cmb_select->setFocus();
        QTest::keyClicks(f->cmb_select, "Lorry");
        // Three called Lorry Hire and one Lorry Rent; Lorry Party is a debtor and does not appear.
        QCOMPARE(f->lst_nms->count(), 4);  // every firm's, parties left out
        // Entries of one name are ordered by place: Byadgi, Hospet, Hubli. The first Down enters
        // the list at Byadgi, and each Down after it shows the next place in the box.
        QTest::keyClick(f->cmb_select, Qt::Key_Down);
        QTest::keyClick(f->lst_nms, Qt::Key_Down);
        QCOMPARE(f->txt_pls->text(), QString("Hospet"));
        QTest::keyClick(f->lst_nms, Qt::Key_Down);
        QCOMPARE(f->txt_pls->text(), QString("Hubli"));
        QTest::keyClick(f->lst_nms, Qt::Key_Return);
        settle();
        QCOMPARE(f->txt_Save_As->text(), QString("Lorry Hire"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_Save_As));
        // The box already holds the old name, and typing has to replace it, not add to it. The
        // blank at the end is dropped by the save.
        QTest::keyClicks(f->txt_Save_As, "Lorry Freight ");
        QTest::keyClick(f->txt_Save_As, Qt::Key_Return);
        settle();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_pls));
        // Return in the place box saves, with no click on a button.
        QTest::keyClick(f->txt_pls, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        QCOMPARE(row(hubli).text("hd_nm"), QString("Lorry Freight"));
        // The row bears the id of the user set in init.
        QCOMPARE(row(hubli).i64("edit_id"), 4);
        QCOMPARE(row(byadgi).text("hd_nm"), QString("Lorry Hire"));
        QVERIFY(f->cmb_select->text().isEmpty());

        // Another firm's entry.
        ui::seam().shown.clear();
        // The Hubli account has its new name by now, so Byadgi and Hospet remain under "Lorry H"
        // and row 1 is the other firm's entry.
        choose(f->cmb_select, f->lst_nms, "Lorry H", 1);
        QCOMPARE(f->txt_pls->text(), QString("Hospet"));
        f->txt_Save_As->setText("Changed");
        f->cmd_save_Click();
        QCOMPARE(shown_messages(), QStringList({"Notice: Select the Account From the List"}));
        QCOMPARE(row(foreign).text("hd_nm"), QString("Lorry Hire"));

        // A name typed, not chosen: the firm's account of that name.
        ui::seam().shown.clear();
        f->cmb_select->setText(QString());
        // Typed in small letters, the name still finds the account. Within the firm just the
        // Byadgi entry bears it now, and the one in the other firm must not be taken.
        QTest::keyClicks(f->cmb_select, "lorry hire");
        f->txt_Save_As->setText("Lorry Charges");
        f->txt_pls->setText("Byadgi");
        f->cmd_save_Click();
        QCOMPARE(row(byadgi).text("hd_nm"), QString("Lorry Charges"));
        QCOMPARE(row(foreign).text("hd_nm"), QString("Lorry Hire"));

        // An unknown name writes nothing; "-----" leaves the place as stored.
        ui::seam().shown.clear();
        QTest::keyClicks(f->cmb_select, "Nobody");
        f->txt_Save_As->setText("X");
        f->cmd_save_Click();
        QCOMPARE(shown_messages(), QStringList({"Notice: Select the Account From the List"}));
        ui::seam().shown.clear();
        f->cmb_select->clear();
        choose(f->cmb_select, f->lst_nms, "Lorry R", 0);
        // Dashes stand in the box for a place that is NULL. Saved as they are, they must not be
        // written to the row as a place.
        QCOMPARE(f->txt_pls->text(), QString("-----"));
        f->txt_Save_As->setText("Lorry Rent Paid");
        f->cmd_save_Click();
        QCOMPARE(row(no_place).text("hd_nm"), QString("Lorry Rent Paid"));
        QVERIFY(row(no_place).is_null("pls"));

        // Both names are required.
        ui::seam().shown.clear();
        // A name of blanks counts as no name. The next save has that name but nothing to save as,
        // so the two refusals come one from each call.
        f->cmb_select->setText("   ");
        f->cmd_save_Click();
        f->cmb_select->setText("Lorry Charges");
        f->txt_Save_As->clear();
        f->cmd_save_Click();
        QCOMPARE(shown_messages(), QStringList({"Error: Enter Name to be Edited", "Error: Enter Name to be Saved As"}));
        QTest::keyClick(f->cmb_select, Qt::Key_Escape);
        // Just the Escape has led to the menu; no save or refusal did.
        QCOMPARE(menus, 1);
    }

    // The chosen account's values, none kept from the account shown before; the save by
    // the account's id with its group, depreciation and trading-expense mark.
    void edit_account_name()
    {
        // This account fills the group, the depreciation and the mark, so that anything left over
        // from it would show when the next account is loaded.
        const qint64 lorry = seed::account("Lorry Hire", 7, 15, "Byadgi",
                                           {{"is_expense_account", 1}, {"depr_perc", Money::from_text("12.5")}});
        // Group 99 is not found among the groups, which is why the group box has to come up empty
        // for this account and not show the group of the one before.
        const qint64 car = seed::account("Car", 7, 99, "Byadgi");
        const qint64 same = seed::account("Car", 7, 24, "Hubli");
        auto* f = open<frm_edit_account_nm>();
        choose(f->Combo2, f->lstnms, "Lor", 0);
        QCOMPARE(f->loaded_account(), lorry);
        QCOMPARE(f->Text1->text(), QString("Lorry Hire"));
        QCOMPARE(f->Text2->text(), QString("Byadgi"));
        QCOMPARE(f->cmb_grp->currentText(), QString("Indirect Expenses"));
        QCOMPARE(f->txt_depr->text(), QString("12.50"));
        QVERIFY(f->Check1->isChecked());
        f->Combo2->clear();
        // Two accounts are called Car, listed by place: row 0 is Byadgi, row 1 is Hubli. Both are
        // loaded in turn, and the id must follow the row chosen.
        choose(f->Combo2, f->lstnms, "Car", 1);
        QCOMPARE(f->loaded_account(), same);
        f->Combo2->clear();
        choose(f->Combo2, f->lstnms, "Car", 0);
        QCOMPARE(f->loaded_account(), car);
        QVERIFY(f->cmb_grp->currentText().isEmpty());
        QVERIFY(f->txt_depr->text().isEmpty());
        QVERIFY(!f->Check1->isChecked());

        // Depreciation moves the account to Fixed Assets; the mark then to Direct Expenses.
        f->cmb_grp->setEditText("Others");
        // The group ends as 9, not as the "Others" in the box and not as Fixed Assets: the
        // depreciation moves it first and the mark is applied after it, so the mark wins.
        f->txt_depr->setText("10");
        f->Check1->setChecked(true);
        f->Text1->setText(" Motor Car ");
        f->Command1_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        db::Row r = row(car);
        QCOMPARE(r.text("hd_nm"), QString("Motor Car"));
        QCOMPARE(r.money("depr_perc"), Money(10));
        QCOMPARE(r.i64("gr_id"), qint64(9));
        QCOMPARE(r.i64("is_expense_account"), 1);
        QCOMPARE(r.i64("edit_id"), 4);
        // The other Car, in Hubli, keeps its name, which shows the save went by id.
        QCOMPARE(row(same).text("hd_nm"), QString("Car"));
        QVERIFY(f->Combo2->text().isEmpty());
        // The save empties the account box but leaves the mark as it stands, so the next choice
        // has to set it from the account.
        QVERIFY(f->Check1->isChecked());

        // Unmarked, the account keeps the group the box shows.
        choose(f->Combo2, f->lstnms, "Lor", 0);
        f->Check1->setChecked(false);
        // A depreciation of 0 does not count as depreciation: the group stays 15.
        f->txt_depr->setText("0");
        f->Command1_Click();
        r = row(lorry);
        QCOMPARE(r.i64("is_expense_account"), 0);
        QCOMPARE(r.i64("gr_id"), qint64(15));
        QCOMPARE(r.money("depr_perc"), Money(0));
    }

    void edit_account_name_refusals_data()
    {
        QTest::addColumn<bool>("load");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("depr");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule and keeps the others, so the message can come from that rule
        // alone.
        QTest::newRow("no name") << true << " " << "Others" << "" << "Error: Enter Name";
        QTest::newRow("no group") << true << "Car" << "" << "" << "Error: Enter Group Name";
        // Here the typed name is that of an existing account, yet nothing was picked from the
        // list, and a name alone is not enough for this form.
        QTest::newRow("nothing chosen") << false << "Car" << "Others" << "" << "Notice: Select the Account From the List";
        QTest::newRow("unknown group") << true << "Car" << "Vehicles" << "" << "Sorry: Not a Valid Group!Select From List!!";
        QTest::newRow("depreciation not a number") << true << "Car" << "Others" << "5%"
                                                   << "YardBooks: Only Numbers are Allowed in Depreciation % Column";
    }
    void edit_account_name_refusals()
    {
        QFETCH(bool, load);
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, depr);
        QFETCH(QString, message);
        const qint64 car = seed::account("Car", 7, 24, "Byadgi");
        auto* f = open<frm_edit_account_nm>();
        // Choosing comes before the boxes are filled, because it loads the account's own values
        // into them.
        if (load) choose(f->Combo2, f->lstnms, "Car", 0);
        f->Text1->setText(name);
        f->cmb_grp->setEditText(group);
        f->txt_depr->setText(depr);
        f->Command1_Click();
        // One message and no more: a refusal ends the save.
        QCOMPARE(shown_messages(), QStringList({message}));
        // A refused save must leave the stored name and group untouched.
        QCOMPARE(row(car).text("hd_nm"), QString("Car"));
        QCOMPARE(row(car).i64("gr_id"), qint64(24));
    }

    // F2 of the other-accounts form opens the account name editor.
    void opened_from_other_accounts()
    {
        session().right_party = true;
        auto* f = open<frm_new_acc_mer>();
        bool editor = false;
        // The handler runs while F2 is being handled, so the flag is settled when keyClick
        // returns.
        ui::seam().on_modal = [&](Form* m) { editor = dynamic_cast<frm_edit_account_nm*>(m) != nullptr; };
        QTest::keyClick(f->txt_new_acc, Qt::Key_F2);
        QVERIFY(editor);
    }

    // Each creditor's and debtor's proposal, red beyond 30 characters, all stored by Save.
    void remove_special_characters()
    {
        const qint64 mk = seed::account("M.K.TRADERS (HUBLI)", 1, 21, "Hubli");
        // The proposal for this name has 33 characters, 3 over the limit of 30, so its cell is
        // red. It is saved in full all the same.
        const qint64 longer = seed::account("SRI VENKATESHWARA TRADING COMPANY", 1, 22, "Byadgi");
        // Nothing but signs: the proposal is empty, and an empty proposal must not wipe out the
        // name.
        const qint64 signs = seed::account("(&)", 1, 22, "Byadgi");
        // Group 1 is neither creditor nor debtor, so the account is not listed and keeps its
        // points and brackets.
        const qint64 bank = seed::account("S.B.I. (MAIN)", 7, 1, "Byadgi");
        auto* f = open<frm_remove_special>();
        Grid* grid = f->MSFlexGrid1;
        // One heading row and three accounts.
        QCOMPARE(grid->rows(), 4);
        QCOMPARE(grid->text_matrix(0, 2), QString("Save As "));
        QStringList existing, proposed;
        for (int r = 1; r < grid->rows(); ++r) {
            existing << grid->text_matrix(r, 1);
            proposed << grid->text_matrix(r, 2);
        }
        QCOMPARE(existing, QStringList({"(&)", "M.K.TRADERS (HUBLI)", "SRI VENKATESHWARA TRADING COMPANY"}));
        QCOMPARE(proposed, QStringList({"", "M K Traders Hubli", "Sri Venkateshwara Trading Company"}));
        // The rows are sorted by name, which puts the overlong proposal in row 3.
        QCOMPARE(grid->table()->model()->index(3, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 50, 50));
        f->cmd_save_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        QCOMPARE(row(mk).text("hd_nm"), QString("M K Traders Hubli"));
        QCOMPARE(row(mk).i64("edit_id"), 4);
        QCOMPARE(row(longer).text("hd_nm"), QString("Sri Venkateshwara Trading Company"));
        QCOMPARE(row(signs).text("hd_nm"), QString("(&)"));
        QCOMPARE(row(bank).text("hd_nm"), QString("S.B.I. (MAIN)"));
        f->close();
        QCOMPARE(menus, 1);
    }
};

QTEST_MAIN(TstAccountEdits)
#include "tst_account_edits.moc"
