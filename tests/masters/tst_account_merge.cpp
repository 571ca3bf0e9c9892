/*
 * Tests two ways an account can disappear: merged into another, which takes over the rows naming
 * it, or deleted because no row names it. Both rest on the same question, which columns of which
 * tables can hold an account id, and for the merge the tests ask account_columns() instead of
 * keeping a list of their own. The rules are tested by direct calls and again through their forms.
 * Modal dialogs are answered by the handler that init installs, which takes replies from yes_no
 * and keeps the message texts in dialogs; message boxes asked through the seam use
 * ui::seam().answers instead.
 */
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/common/mdl_road_links.h"
#include "screens/masters/frm_trns.h"
#include "screens/masters/frm_unwanted.h"
#include "engine/masters/mdl_account_merge.h"
#include "engine/masters/mdl_unused_accounts.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <deque>

// Merging one account into another and removing the accounts nothing names.
class TstAccountMerge : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Returns to the main menu, counted through the link set in initTestCase.
    int menus = 0;
    // One reply is used up by each question. Once the queue is empty the reply is Yes, so a test
    // that needs a No has to queue it.
    std::deque<bool> yes_no;          // answers for frm_yes_no, in order
    QStringList dialogs;              // texts frm_msgbox showed

    db::Connection& c() { return fx->db(); }
    // Not just for counts: merge_form also reads an id through it.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // Several rounds, because handling one event can queue the next, as with a focus change after
    // a choice.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    template <typename F>
    F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        settle();
        return f;
    }
    // Rows naming the account in each column of the list, in the current firm.
    std::map<QString, qint64> references(qint64 id)
    {
        // Keyed as table.column, so that a failed check can name the column that was missed.
        std::map<QString, qint64> out;
        for (const AccountColumns& t : account_columns())
            for (const QString& col : t.columns)
                out[QString(t.table) + "." + col] =
                    count(QString("SELECT count(*) FROM ") + t.table + " WHERE fid = ? AND " + col + " = ?",
                          {fx->fid, id});
        return out;
    }
    // One row naming the account in every column of the list, dated in this year and the last.
    void name_everywhere(qint64 id)
    {
        for (const AccountColumns& t : account_columns())
            for (const QString& col : t.columns)
                for (const QDate& d : {QDate(2016, 5, 2), QDate(2017, 6, 1)}) {
                    // The insert is built from the columns the table has: firm and account in
                    // every case, and whichever of the two date columns the catalogue knows.
                    QStringList cols{"fid", col};
                    db::Params params{fx->fid, id};
                    for (const char* date_col : {"tr_dt", "tranct_date"})
                        if (c().catalog().column_exists(t.table, date_col)) {
                            cols << date_col;
                            params.push_back(d);
                        }
                    c().exec(QString("INSERT INTO ") + t.table + " (" + cols.join(", ") + ") VALUES (" +
                                 QStringList(cols.size(), "?").join(", ") + ")",
                             params);
                }
    }
    // Types into the box, enters the list with Down at entry 0 and goes down by the given number
    // of rows. The box is cleared first, so that old text does not become part of the name
    // searched.
    void pick(QLineEdit* box, QListWidget* list, const QString& name, int row = 0)
    {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Down);
        for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        settle();
    }

private slots:
    void initTestCase()
    {
        // The link is global and holds this object, so it is put back to the defaults in
        // cleanupTestCase.
        road_links().main_menu = [this] { ++menus; };
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(c());
        // Account ids from 23 on, as in a firm with its default accounts.
        for (int i = 0; i < 25; ++i) seed::account("Filler", 100, 24);
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        seed::begin_test(fx->fid);
        // Tables filled by name_everywhere or by single tests; rows left in them would carry over
        // into the next test's counts and lists.
        seed::clear_tables({"p_reg", "commission_master", "dc_master", "sales_return_master", "dn_cn_master",
                            "pro_invoice_master", "profarma_master", "ginning_master", "bill_wise_tds_master",
                            "g_b_p_master", "purchase_bill_number_master"});
        // merges_every_table expects this id in edit_id.
        session().current_user_id = 6;
        menus = 0;
        yes_no.clear();
        dialogs.clear();
        // Set again for every test, after the forms are unloaded. A form of another kind passes
        // through without a click.
        ui::seam().on_modal = [this](Form* m) {
            if (auto* y = dynamic_cast<frm_yes_no*>(m)) {
                const bool yes = yes_no.empty() || yes_no.front();
                if (!yes_no.empty()) yes_no.pop_front();
                (yes ? y->cmd_yes : y->cmd_no)->click();
            } else if (auto* b = dynamic_cast<frm_msgbox*>(m)) {
                dialogs << b->Label1->text();
                b->cmd_ok->click();
            }
        };
    }

    // Every row of every date naming the From account moves to the To account, which
    // keeps its own details; the From account is gone.
    void merges_every_table()
    {
        // Made before the two accounts and handed to the merge; merge_form shows that accounts
        // older than this one may not be merged.
        const qint64 cess = seed::account("Purchase Cess Account", 100, 24, "");
        const qint64 from = seed::account("Ramesh", 1, 22, "Byadgi");
        const qint64 to = seed::account("Ramesh Kumar", 1, 21, "Hubli", {{"tin", "29000000001"}});
        name_everywhere(from);
        // The To account gets rows of its own as well, so the check can tell rows added to it from
        // rows replacing its own.
        name_everywhere(to);
        const auto before_from = references(from);
        QCOMPARE(merge_accounts(session_books(), from, to, cess), AccountMergeResult::merged);
        for (const auto& [column, n] : references(from)) QVERIFY2(n == 0, qPrintable(column));
        // Two of its own and two taken over make four in each column: none lost and none counted
        // twice.
        for (const auto& [column, n] : references(to)) QVERIFY2(n == 2 * before_from.at(column), qPrintable(column));
        // Guards the loops above: had nothing been inserted, 0 = 0 would pass for every column.
        QCOMPARE(before_from.at("cash_book.hd_id"), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {from}), qint64(0));
        const auto r = c().first("SELECT * FROM head_master WHERE hd_id = ?", {to});
        QCOMPARE(r->text("hd_nm"), QString("Ramesh Kumar"));
        // The merge moves rows only. Name and TIN of the To account are as they were seeded.
        QCOMPARE(r->text("tin"), QString("29000000001"));
        // Rows of the journal bear the id of the user who merged.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE edit_id = 6"), qint64(4));
    }

    // A failing statement half-way leaves every table and the account as they were.
    void failure_changes_nothing()
    {
        const qint64 cess = seed::account("Purchase Cess Account", 100, 24, "");
        const qint64 from = seed::account("Ramesh", 1, 22, "Byadgi");
        const qint64 to = seed::account("Suresh", 1, 22, "Byadgi");
        name_everywhere(from);
        const auto before = references(from);
        // With the table out of the way, the statement that needs it raises an error in the middle
        // of the merge.
        c().exec("ALTER TABLE p_reg RENAME TO p_reg_away");
        bool failed = false;
        try {
            merge_accounts(session_books(), from, to, cess);
        } catch (const db::Error&) {
            failed = true;
        }
        // The table gets its name back before anything is checked: a failed check leaves the
        // function at once, and the tests after this one need the table.
        c().exec("ALTER TABLE p_reg_away RENAME TO p_reg");
        QVERIFY(failed);
        // The same counts in every column mean that the changes made before the error were undone
        // along with it.
        QCOMPARE(references(from), before);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {from}), qint64(1));
    }

    // The form: three questions, the third deciding; the default accounts and one account
    // on both sides are refused.
    void merge_form()
    {
        // The three accounts here are made while no Purchase Cess Account exists, so they end up
        // older than it.
        const qint64 vat = seed::account("VAT Account", 100, 24, "Byadgi");
        const qint64 from = seed::account("Ramesh", 1, 22, "Byadgi");
        const qint64 to = seed::account("Ramesh", 1, 22, "Hubli");
        seed::credit(seed::d(5, 1), from, Money(100));
        auto* f = open<frm_trns>();
        QVERIFY(!f->Label4->text().isEmpty());

        // No Purchase Cess Account yet: the first attempt makes it, and every older account is protected.
        pick(f->cmb_kathe, f->lst_nms, "Ram", 0);
        QCOMPARE(f->cmb_kathe->text(), QString("Ramesh"));
        // Two accounts may share a name; the place beside it tells which one was chosen.
        QCOMPARE(f->txt_id->text(), QString("Byadgi"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Combo1));
        // The second entry is the one in Hubli, as one name is listed by place.
        pick(f->Combo1, f->lst_dbt_nms, "Ram", 1);
        QCOMPARE(f->Text1->text(), QString("Hubli"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmd_credit_save));
        f->cmd_credit_save_Click();
        QCOMPARE(shown_messages(), QStringList({"Sorry: Sorry You Can Not Transfer This Account"}));
        const qint64 cess = count("SELECT hd_id FROM head_master WHERE hd_nm = 'Purchase Cess Account'");
        // The refused attempt has made the account, with an id above all those before it. This is
        // why both sides of that attempt counted as protected.
        QVERIFY(cess > to);

        // Accounts made after it can be merged; the third answer decides.
        const qint64 a = seed::account("Anand", 1, 22, "Byadgi");
        const qint64 b = seed::account("Anand", 1, 22, "Haveri");
        seed::credit(seed::d(5, 1), a, Money(100));
        ui::seam().shown.clear();
        pick(f->cmb_kathe, f->lst_nms, "Anand", 0);
        pick(f->Combo1, f->lst_dbt_nms, "Anand", 1);
        // Two times Yes and then No: nothing is merged.
        yes_no = {true, true, false};
        f->cmd_credit_save_Click();
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {a}), qint64(1));
        // The reverse, No twice and then Yes, does merge. The first two replies have no effect on
        // the outcome.
        yes_no = {false, false, true};
        f->cmd_credit_save_Click();
        QCOMPARE(dialogs, QStringList({"Details Saved Successfully"}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {a}), qint64(0));
        // The posting seeded for the first Anand is found under the second.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE hd_id = ?", {b}), qint64(1));
        QVERIFY(f->cmb_kathe->text().isEmpty());
        QVERIFY(f->Combo1->text().isEmpty());
        // The names are emptied after a merge but the place of the To side stays, so it is no sign
        // of a chosen account.
        QCOMPARE(f->Text1->text(), QString("Haveri"));
        // Success was told by the message form and so stands in dialogs; the seam's own list stays
        // empty.
        QVERIFY(shown_messages().isEmpty());

        // The same account on both sides; a protected To account.
        const qint64 c1 = seed::account("Chetan", 1, 22, "Byadgi");
        // Name and place are set straight into the boxes, without a choice from the lists, and the
        // pair is enough for the form to find the account.
        f->cmb_kathe->setText("Chetan");
        f->txt_id->setText("Byadgi");
        f->Combo1->setText("Chetan");
        f->Text1->setText("Byadgi");
        f->cmd_credit_save_Click();
        QCOMPARE(dialogs.last(), QString("Sorry,You Have Selected Same Account at Both the Places"));
        f->Combo1->setText("VAT Account");
        f->Text1->setText("Byadgi");
        f->cmd_credit_save_Click();
        // The To side is checked as the From side is: VAT Account is older than the cess account.
        // The focus goes back to the box with the refused name.
        QCOMPARE(shown_messages(), QStringList({"Sorry: Sorry You Can Not Transfer This Account"}));
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->Combo1));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id IN (?, ?)", {c1, vat}), qint64(2));
        QTest::keyClick(f->cmb_kathe, Qt::Key_Escape);
        // One return for the Escape, none for the merge or the refusals.
        QCOMPARE(menus, 1);
    }

    // Listed: the firm's accounts from id 23 that no column names and that are not
    // default accounts; any reference keeps an account off the list.
    void unused_listing()
    {
        const qint64 other = fx->add_firm("Other Firm", "Hubli", false);
        const qint64 free1 = seed::account("Zebra", 1, 22, "");
        // The NULL place must neither drop the account from the list nor show as anything but an
        // empty cell.
        const qint64 free2 = seed::account("Alpha", 3, 24, "Byadgi", {{"pls", db::Param()}});
        // Below 23, so it stays off the list although nothing names it.
        seed::account("Low Id", 1, 22, "Byadgi", {{"hd_id", 20}});
        // Off the list because of its name, one of the default accounts, though it is unused and
        // its id is high enough.
        seed::account("Cess Account", 100, 24, "");
        const qint64 posted = seed::account("Posted", 1, 22, "Byadgi");
        // Posted in the other firm, yet it keeps the account in use.
        seed::credit(seed::d(5, 1), posted, Money(1), 0, {}, other);
        const qint64 expense = seed::account("Expense", 7, 9, "Byadgi");
        // The lot names the account in one of its expense columns, not as its party.
        seed::lot(99999, seed::d(5, 1), 1, 1, Money(1), 1, {{"exp3", expense}});
        const qint64 returned = seed::account("Returned", 1, 22, "Byadgi");
        c().exec("INSERT INTO sales_return_master (fid, hd5) VALUES (?, ?)", {fx->fid, returned});
        seed::account("Foreign", 1, 22, "Hubli", {}, other);
        std::vector<qint64> ids;
        for (const UnusedAccount& u : unused_accounts(session_books())) ids.push_back(u.hd_id);
        // Ordered by name, not by id: Alpha was made after Zebra and comes first.
        QCOMPARE(ids, (std::vector<qint64>{free2, free1}));

        auto* f = open<frm_unwanted>();
        Grid* grid = f->MSFlexGrid1;
        // The heading row and the two unused accounts.
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->text_matrix(1, 1), QString("Alpha"));
        QCOMPARE(grid->text_matrix(1, 2), QString());
        QCOMPARE(grid->text_matrix(0, 4), QString("Select"));
        QVERIFY(!f->is_ticked(1));
        // This firm was added for one test, so it is taken out again and the others see the firms
        // they expect.
        c().exec("DELETE FROM firm_master WHERE fid = ?", {other});
    }

    // Whatever row names an account keeps it off the list and from deletion, whichever way
    // the row is found (the journal's kept totals, the rows they leave out, an account
    // column's index, the other tables' rows); a row gone or moved away frees it.
    void an_account_any_row_names_is_kept_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("listed");
        // "listed" is also the expected outcome of the deletion, since an account kept off the
        // list must not be deletable either.
        QTest::newRow("a journal row of another firm") << "journal other firm" << false;
        QTest::newRow("a journal row without a date") << "journal no date" << false;
        QTest::newRow("a journal row without a firm") << "journal no firm" << false;
        QTest::newRow("a journal row deleted") << "journal deleted" << true;
        QTest::newRow("a journal row moved to another account") << "journal moved" << true;
        QTest::newRow("the bank of a journal row") << "journal bank" << false;
        QTest::newRow("a bag's party") << "bag party" << false;
        QTest::newRow("a lot's expense") << "lot expense" << false;
        QTest::newRow("a sale line's charge") << "sale line charge" << false;
        QTest::newRow("a purchase register row") << "purchase register" << false;
    }
    void an_account_any_row_names_is_kept()
    {
        QFETCH(QString, row);
        QFETCH(bool, listed);
        const qint64 a = seed::account("Candidate", 1, 22, "Byadgi");
        const qint64 other = seed::account("Other", 1, 22, "Byadgi");
        const QDate day = seed::d(5, 1);
        // The firm id need not belong to a firm: the row counts all the same.
        if (row == "journal other firm") seed::credit(day, a, Money(1), 0, {}, fx->fid + 100);
        if (row == "journal no date") c().exec("INSERT INTO cash_book (fid, hd_id) VALUES (?, ?)", {fx->fid, a});
        if (row == "journal no firm") c().exec("INSERT INTO cash_book (hd_id, tr_dt) VALUES (?, ?)", {a, day});
        // Both cases start from a real posting, so the account is in use first and has to become
        // free again through the DELETE or the UPDATE below.
        if (row == "journal deleted" || row == "journal moved") seed::credit(day, a, Money(1));
        if (row == "journal deleted") c().exec("DELETE FROM cash_book WHERE hd_id = ?", {a});
        if (row == "journal moved") c().exec("UPDATE cash_book SET hd_id = ? WHERE hd_id = ?", {other, a});
        // The row is posted to the other account; the candidate stands in it as the bank alone.
        if (row == "journal bank") seed::credit(day, other, Money(1), 0, {{"bnk_id", a}});
        if (row == "bag party") c().exec("INSERT INTO ind_wt_master (fid, hd_id, party_id) VALUES (?, ?, ?)", {fx->fid, other, a});
        if (row == "lot expense") seed::lot(99999, day, 1, 1, Money(1), 1, {{"exp4", a}});
        if (row == "sale line charge") c().exec("INSERT INTO invoice_details_master (fid, hid, hd7) VALUES (?, ?, ?)", {fx->fid, other, a});
        if (row == "purchase register") c().exec("INSERT INTO p_reg (fid, hd_id) VALUES (?, ?)", {fx->fid, a});
        std::vector<qint64> ids;
        for (const UnusedAccount& u : unused_accounts(session_books())) ids.push_back(u.hd_id);
        QCOMPARE(std::count(ids.begin(), ids.end(), a), qint64(listed ? 1 : 0));
        // The id is handed over whether it was listed or not. The deletion looks for rows itself
        // and returns how many accounts went, so a named account gives 0.
        QCOMPARE(delete_unused_accounts(session_books(), {a}), listed ? 1 : 0);
    }

    // Ticked accounts go at "Delete Selected" after three questions (one that got a posting
    // meanwhile stays); a double click deletes one after one question.
    void unused_deletion()
    {
        const qint64 a = seed::account("Alpha", 1, 22, "Byadgi");
        const qint64 b = seed::account("Beta", 1, 22, "Byadgi");
        const qint64 c3 = seed::account("Gamma", 1, 22, "Byadgi");
        auto* f = open<frm_unwanted>();
        Grid* grid = f->MSFlexGrid1;
        // The click goes to the viewport, because that is the widget of a table view which
        // receives the mouse. Column 4 is the "Select" column.
        QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, grid->table()->visualRect(grid->table()->model()->index(1, 4)).center());
        QVERIFY(f->is_ticked(1));
        f->toggle_select_mark(1);
        QVERIFY(!f->is_ticked(1));
        grid->set_row(1);
        grid->set_col(1);
        grid->table()->setFocus();
        // Space ticks the current row even though the current cell is in column 1 and not in the
        // "Select" column.
        QTest::keyClick(grid->table(), Qt::Key_Space);
        QVERIFY(f->is_ticked(1));
        f->toggle_select_mark(2);
        // Beta is ticked and free when listed, and gets its posting only afterwards, so the
        // deletion has to look again and cannot rely on the list.
        seed::credit(seed::d(6, 1), b, Money(5));   // posted after the list was made

        // The second reply is No, which ends the questions; all three accounts remain.
        ui::seam().answers = {ui::vbYes, ui::vbNo};
        f->Command1_Click();
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id IN (?, ?, ?)", {a, b, c3}), qint64(3));
        ui::seam().shown.clear();
        // The ticks outlive the refused attempt, so nothing is ticked again here.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        f->Command1_Click();
        // Three questions, then the number of ticked accounts left standing (Beta), then the
        // success for the one that went (Alpha).
        QCOMPARE(shown_texts(), QStringList({"Are You Sure to Delete the All these Accounts?",
                                             "Are You Sure to Delete the All these Accounts?",
                                             "Are You Sure to Delete the All these Accounts?",
                                             "1 of the Selected Accounts Have Transactions Now and Were Not Deleted",
                                             "Deletion Successfull"}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {a}), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {b}), qint64(1));
        // The form closes itself after deleting and goes back to the menu, so the old pointers are
        // not used again and both are fetched anew below.
        QVERIFY(!forms::find<frm_unwanted>());
        QCOMPARE(menus, 1);

        // One at a time by double click; the last one leaves an empty list.
        ui::seam().shown.clear();
        f = open<frm_unwanted>();
        grid = f->MSFlexGrid1;
        // The heading and Gamma, which was never ticked; Beta has its posting and is no longer
        // listed.
        QCOMPARE(grid->rows(), 2);
        // The double-click handler takes no row and works on the current one, so that is set
        // first.
        grid->set_row(1);
        ui::seam().answers = {ui::vbYes};
        f->MSFlexGrid1_DblClick();
        // One question is enough here. With Gamma gone the list is read again and found empty,
        // which brings the last message and hides the grid and the button.
        QCOMPARE(shown_messages(), QStringList({"Notice: Are You Sure to Delete the  This Account?",
                                                "Notice: Deletion Successfully", "Notice: Sorry No Information Found"}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {c3}), qint64(0));
        QVERIFY(grid->isHidden());
        QVERIFY(f->Command1->isHidden());
    }
};

QTEST_MAIN(TstAccountMerge)
#include "tst_account_merge.moc"
