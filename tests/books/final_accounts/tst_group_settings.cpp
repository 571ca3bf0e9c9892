/*
 * Tests the group settings at two levels: the engine functions directly, and the frm_grp form
 * driven by key events, with the outcome read back from group_master. init unloads an open form,
 * grants all rights, restores the default placement and seeds the accounts, so each test and data
 * row begins from the same state. The five placement cells keep one order in the helpers and the
 * expected strings: pandl, balshtcr, crpos, balshtdr, drpos.
 */
#include "engine/admin/mdl_firm_seeding.h"
#include "screens/books/final_accounts/frm_grp.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_group_settings.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace gs = group_settings;

// The group settings: the groups a firm uses, a row's placement rules, the keystroke
// test of the cell editor, storing a row from the grid's keys and the standard placement.
class TstGroupSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;

    // Gives "none" for a group that is gone, so that a deleted row can be told from a row of
    // zeros.
    static QString stored(qint64 gid)
    {
        auto r = main_db().first("SELECT pandl, balshtcr, crpos, balshtdr, drpos FROM group_master WHERE gid = ?", {gid});
        if (!r) return "none";
        return QStringList{r->text("pandl"), r->text("balshtcr"), r->text("crpos"), r->text("balshtdr"), r->text("drpos")}
            .join(",");
    }
    // Types into the current cell of the grid as an operator does, then Enter.
    static void type_cell(frm_grp* f, int r, int c, const QString& text)
    {
        Grid* gr = f->MSFlexGrid1;
        gr->table()->setFocus();
        gr->set_row(r);
        gr->set_col(c);
        // The first character goes to the grid, which opens the editor; the rest goes to the
        // editor itself. A failed check below returns from this helper and not from the calling
        // test.
        QTest::keyClicks(gr->table(), text.left(1));
        QVERIFY(gr->editor_open());
        QTest::keyClicks(f->Text1, text.mid(1));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }
    static int row_of(frm_grp* f, const QString& name)
    {
        // Row 0 is the heading, so the search begins at 1, and a caller can test for a result
        // above 0.
        for (int r = 1; r < f->MSFlexGrid1->rows(); ++r)
            if (f->MSFlexGrid1->text_matrix(r, 1) == name) return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(fx->db());
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase()
    {
        // Forms go before the fixture, so that none outlives the database it works on.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        // A test that stops at a failed check leaves its form open, with a grid filled from
        // earlier data.
        if (auto* f = forms::find<frm_grp>()) f->unload();
        seed::begin_test(fx->fid);
        // Gives back the right that one case of keys_store_rows takes away.
        set_all_rights(true);
        gs::restore_defaults(session_books());
        // Groups 1, 15 and 21 are now in use, 21 by two accounts but to be listed once. Loose has
        // group 0, which is no group, and 22 is used by the other firm's account.
        seed::account("Canara Bank", 1, 1);
        seed::account("Rent", 1, 15);
        seed::account("Ramu Traders", 1, 21);
        seed::account("Somu & Sons", 1, 21);
        seed::account("Loose", 1, 0);
        seed::account("Other's Debtor", 1, 22, "Hubli", {}, other_fid);
    }

    // One row per group of the firm's accounts, by name; other firms' groups stay out.
    void groups_in_use()
    {
        // The NULL position must come back as empty text and not as 0.
        main_db().exec("UPDATE group_master SET crpos = NULL WHERE gid = 21");
        QStringList rows;
        for (const gs::GroupRow& r : gs::groups_in_use(session_books())) {
            const gs::Placement& p = r.placement;
            rows << QString::number(r.gid) + " " + r.gnm + "|" +
                        QStringList{p.pandl, p.balshtcr, p.crpos, p.balshtdr, p.drpos}.join(",");
        }
        QCOMPARE(rows, (QStringList{"1 Bank Accounts|0,0,0,1,5", "15 Indirect Expenses|1,0,0,0,0",
                                    "21 Sundry Creditors|0,1,,0,0"}));
    }

    void settle_data()
    {
        QTest::addColumn<QStringList>("cells");   // pandl, balshtcr, crpos, balshtdr, drpos
        QTest::addColumn<QStringList>("settled");
        // The P&L flag wins even over two set sheet flags and blanks the other four cells.
        QTest::newRow("P&L empties the sheet") << QStringList{"1", "1", "3", "1", "4"} << QStringList{"1", "", "", "", ""};
        QTest::newRow("credit side empties P&L") << QStringList{"0", "1", "3", "0", ""} << QStringList{"", "1", "3", "0", ""};
        // 1x counts as 1 when the flag is read, yet its text is passed on unchanged.
        QTest::newRow("debit side empties P&L") << QStringList{"0", "0", "", "1x", "2"} << QStringList{"", "0", "", "1x", "2"};
        // Without a set flag nothing is touched, not even a position that has no flag beside it.
        QTest::newRow("no flag set") << QStringList{"0", "0", "7", "", "0"} << QStringList{"0", "0", "7", "", "0"};
    }
    void settle()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, settled);
        const gs::Placement p = gs::settle({cells[0], cells[1], cells[2], cells[3], cells[4]});
        QCOMPARE((QStringList{p.pandl, p.balshtcr, p.crpos, p.balshtdr, p.drpos}), settled);
    }

    void editor_test_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("position");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty flag") << "" << false << true;
        QTest::newRow("flag 1") << "1" << false << true;
        QTest::newRow("flag 5") << "5" << false << false;
        QTest::newRow("flag text") << "x" << false << true;   // reads as 0
        QTest::newRow("position 5") << "5" << true << true;
        QTest::newRow("position 12") << "12" << true << true;
        QTest::newRow("position minus") << "-" << true << false;
        QTest::newRow("position 5x") << "5x" << true << false;
    }
    void editor_test()
    {
        QFETCH(QString, text);
        QFETCH(bool, position);
        QFETCH(bool, accepted);
        QCOMPARE(gs::editor_text_acceptable(text, position), accepted);
    }

    // Typed cells store the whole row by the placement rules; a flag other than 0 or 1,
    // a cell that is not a placement, a row of no group or a user without the right
    // stores nothing.
    void keys_store_rows_data()
    {
        QTest::addColumn<QString>("group");
        // Grid columns: 1 is the name, 2 pandl, 3 balshtcr, 4 gid, 5 crpos, 6 balshtdr and 7
        // drpos.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
        // The group starts at 0,1,6,0,0. A 1 in pandl blanks the other cells by the rule of
        // settle, and the blanks are stored as 0.
        QTest::newRow("P&L on a sheet group") << "Sundry Creditors" << 2 << "1" << true << "1,0,0,0,0" << QStringList{};
        // The P&L flag that is already set wins again, so the typed sheet flag is dropped and the
        // row stays as it was.
        QTest::newRow("sheet on a P&L group") << "Indirect Expenses" << 3 << "1" << true << "1,0,0,0,0" << QStringList{};
        QTest::newRow("position of two digits") << "Bank Accounts" << 7 << "10" << true << "0,0,0,1,10" << QStringList{};
        QTest::newRow("a flag read from 1x") << "Sundry Creditors" << 6 << "1x" << true << "0,1,6,1,0" << QStringList{};
        QTest::newRow("flag of 2") << "Sundry Creditors" << 3 << "2" << true << "0,1,6,0,0"
                                   << QStringList{"Sorry: Invalid Entry"};
        // Here the message appears and the row changes all the same: the debit flag goes from 1 to
        // 0, while the position 5 stays.
        QTest::newRow("flag typed on from 5") << "Bank Accounts" << 6 << "50" << true << "0,0,0,0,5"
                                              << QStringList{"Sorry: Invalid Entry"};
        QTest::newRow("group name") << "Bank Accounts" << 1 << "X" << true << "0,0,0,1,5" << QStringList{};
        QTest::newRow("without the right") << "Bank Accounts" << 7 << "3" << false << "0,0,0,1,5"
                                           << QStringList{"Sorry: This Facility Is Not Enabled For You."};
    }
    void keys_store_rows()
    {
        QFETCH(QString, group);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, right);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        // Set before the form opens, so the form finds it in place both while loading and when a
        // cell is stored.
        right_value(Right::party_ed) = right;
        auto* f = forms::get<frm_grp>();
        f->show_modeless();
        const int r = row_of(f, group);
        QVERIFY(r > 0);
        const qint64 gid = f->MSFlexGrid1->text_matrix(r, 4).toLongLong();
        type_cell(f, r, col, typed);
        // Read from the table and not from the grid, so a value that is shown but not saved fails.
        QCOMPARE(stored(gid), expected);
        QCOMPARE(shown_messages(), messages);
    }

    // Arrows move the current cell while the editor keeps its text; Enter stores it into
    // the cell that is current then, with the row as the grid shows it.
    void arrow_then_enter()
    {
        auto* f = forms::get<frm_grp>();
        f->show_modeless();
        const int r = row_of(f, "Bank Accounts");
        Grid* gr = f->MSFlexGrid1;
        gr->table()->setFocus();
        gr->set_row(r);
        gr->set_col(5);
        // The row starts at 0,0,0,1,5. The 4 stays in column 5 when the arrows move on, and Enter
        // puts it into column 7 as well, so both positions end as 4.
        QTest::keyClicks(gr->table(), "4");
        QTest::keyClick(f->Text1, Qt::Key_Right);
        QTest::keyClick(f->Text1, Qt::Key_Right);
        QCOMPARE(gr->col(), 7);
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(stored(1), QString("0,0,4,1,4"));
        QVERIFY(!gr->editor_open());
    }

    // Defaults: standard names get their placement back (also groups no account uses), a
    // renamed standard group keeps its own, and the unused standard ids go.
    void defaults()
    {
        // Group 1 is used by an account and 28 by none; both must get their placement back.
        main_db().exec("UPDATE group_master SET pandl = 1, balshtdr = 0, drpos = 0 WHERE gid IN (1, 28)");
        // The defaults go by name, so the new name takes group 5 out of their reach.
        main_db().exec("UPDATE group_master SET gnm = 'Owners Capital', pandl = 1, balshtcr = 0, crpos = 0 WHERE gid = 5");
        const qint64 extra = main_db().insert_row("group_master", {{"gnm", "Branch"}, {"pandl", 1}}, "gid");
        // 4 is one of the ids that the defaults remove when unused. It is free to take here
        // because init has already run them.
        main_db().exec("UPDATE group_master SET gid = 4 WHERE gid = ?", {extra});
        auto* f = forms::get<frm_grp>();
        f->show_modeless();
        // Must read 0 again after the click, which shows that the grid is filled afresh from the
        // table.
        f->MSFlexGrid1->set_text_matrix(1, 2, "9");   // an unsaved cell
        f->Command1_Click();
        QCOMPARE(shown_messages(), QStringList{"YardBooks: Detfaults Updated."});
        QCOMPARE(stored(1), QString("0,0,0,1,5"));
        QCOMPARE(stored(28), QString("0,0,0,1,8"));
        QCOMPARE(stored(5), QString("1,0,0,0,0"));
        QCOMPARE(stored(4), QString("none"));
        // The standard name that is now missing must not be added again as a second group.
        QCOMPARE(main_db().first("SELECT count(*) AS n FROM group_master WHERE gnm = 'Capital Account'")->i64("n"), 0);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 2), QString("0"));
        // init restores by name too, so without this the group would keep its changed placement in
        // later tests.
        main_db().exec("UPDATE group_master SET gnm = 'Capital Account' WHERE gid = 5");
    }

    // Esc with the editor open closes the form without storing its text.
    void escape_stores_nothing()
    {
        auto* f = forms::get<frm_grp>();
        f->show_modeless();
        const int r = row_of(f, "Bank Accounts");
        f->MSFlexGrid1->table()->setFocus();
        f->MSFlexGrid1->set_row(r);
        f->MSFlexGrid1->set_col(7);
        QTest::keyClicks(f->MSFlexGrid1->table(), "3");
        QTest::keyClick(f->Text1, Qt::Key_Escape);
        // The form has to be unloaded and not just hidden, and the position stays 5 instead of the
        // typed 3.
        QVERIFY(!forms::find<frm_grp>());
        QCOMPARE(stored(1), QString("0,0,0,1,5"));
    }

};

QTEST_MAIN(TstGroupSettings)
#include "tst_group_settings.moc"
