/*
 * Drives the two TIN forms with real key events and checks both what the grids show and what
 * head_master holds afterwards. Before each test the forms are unloaded and the same accounts are
 * seeded again, their ids kept in members so that a stored TIN can be traced to one account even
 * where names repeat. The update form is tested for listing, searching and cell editing, the
 * multiple-TIN form for picking one holder of a shared TIN and giving it another.
 */
#include "engine/app/session.h"
#include "screens/masters/frm_double_tin.h"
#include "screens/masters/frm_update_tin.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

// Update TIN and the multiple-TIN list: what they list, their searches, and the TIN each
// stores on which account.
class TstTinTools : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Reassigned by init for each test. daya and daya2 share a name, so only the id tells which of
    // them was changed.
    qint64 anand = 0, basava = 0, chetan = 0, daya = 0, daya2 = 0;

    db::Connection& c() { return fx->db(); }
    // Gives empty text for a NULL TIN as well as for an empty one; tests that care about the
    // difference ask is_null on the row.
    QString tin_of(qint64 id) { return c().first("SELECT tin FROM head_master WHERE hd_id = ?", {id})->text("tin"); }
    static void settle()
    {
        // Several passes, so that events posted while one pass runs are handled by a later one.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    frm_update_tin* open_update()
    {
        auto* f = forms::get<frm_update_tin>();
        f->show_modeless();
        // QApplication::focusWidget() reports a widget only in the active window, so the focus
        // checks depend on this.
        QApplication::setActiveWindow(f);
        settle();
        return f;
    }
    // Starts at row 1 because row 0 holds the headings.
    static QStringList column(Grid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) out << g->text_matrix(r, c);
        return out;
    }
    // Read from the model, not from painted pixels. A cell with no foreground set gives a default
    // QBrush, whose style is NoBrush and whose colour is black.
    static QBrush foreground(Grid* g, int r, int c) { return g->table()->model()->index(r, c).data(Qt::ForegroundRole).value<QBrush>(); }
    static QColor colour(Grid* g, int r, int c) { return foreground(g, r, c).color(); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        // init unloads forms before a test, not after it, so those of the last test are still
        // loaded here and must go before the database does.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        seed::begin_test(fx->fid);
        // The seeds cover the cases that matter: an 11-character TIN, one of 10, an empty one, a
        // NULL, and a second account sharing the first TIN.
        anand = seed::account("Anand", 1, 22, "Byadgi", {{"tin", "29000000001"}});
        basava = seed::account("Basava", 1, 22, "Byadgi", {{"tin", "2900000002"}});
        chetan = seed::account("Chetan O'Neil", 1, 22, "Byadgi", {{"tin", ""}});
        daya = seed::account("Daya", 1, 22, "Byadgi", {{"tin", db::Param()}});
        daya2 = seed::account("Daya", 1, 22, "Hubli", {{"tin", "29000000001"}});
        const qint64 other = fx->add_firm("Other Firm", "Hubli", false);
        // This TIN exists only in the other firm, so a search that ignored the firm would find it.
        seed::account("Anand Other", 1, 22, "Hubli", {{"tin", "29000000009"}}, other);
        session().current_fid = fx->fid;
    }

    // Every account with a TIN (an empty one counts), by name; TINs not of 11 characters in red.
    void lists_the_accounts()
    {
        auto* f = open_update();
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(column(grid, 1), QStringList({"Anand", "Basava", "Chetan O'Neil", "Daya"}));
        QCOMPARE(column(grid, 2), QStringList({"29000000001", "2900000002", "", "29000000001"}));
        // Column 3 carries the account id. The one Daya listed is daya2, since the other has a
        // NULL TIN.
        QCOMPARE(column(grid, 3), QStringList({QString::number(anand), QString::number(basava), QString::number(chetan),
                                               QString::number(daya2)}));
        QCOMPARE(colour(grid, 1, 2), QColor(Qt::black));
        QCOMPARE(colour(grid, 2, 2), QColor(255, 0, 0));
        // Zero width hides the ids from the operator while their text stays readable by row.
        QCOMPARE(grid->col_width(3), 0);
        QCOMPARE(grid->row(), 4);
        QCOMPARE(grid->col(), 2);
        QVERIFY(shown_messages().isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Text2));
    }

    void searches_data()
    {
        QTest::addColumn<bool>("by_tin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("tins");
        // Unlike the opening list, a name search includes accounts whose TIN is NULL, so both
        // Dayas appear.
        QTest::newRow("name anywhere, with or without a TIN")
            << false << "a" << QStringList{"Anand", "Basava", "Chetan O'Neil", "Daya", "Daya"}
            << QStringList{"29000000001", "2900000002", "", "", "29000000001"};
        QTest::newRow("name with an apostrophe") << false << "o'n" << QStringList{"Chetan O'Neil"} << QStringList{""};
        // Taken as a wildcard, this would match every account instead of none.
        QTest::newRow("name '%' is literal") << false << "%" << QStringList{} << QStringList{};
        QTest::newRow("TIN prefix") << true << "290000000" << QStringList{"Anand", "Basava", "Daya"}
                                    << QStringList{"29000000001", "2900000002", "29000000001"};
        QTest::newRow("TIN another firm's only") << true << "29000000009" << QStringList{} << QStringList{};
    }
    void searches()
    {
        QFETCH(bool, by_tin);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QFETCH(QStringList, tins);
        auto* f = open_update();
        QLineEdit* box = by_tin ? f->Text3 : f->Text2;
        box->setFocus();
        // All but the last character go in first, so the list and messages can be judged for the
        // final key alone. For "29000000009" the ten-character prefix still finds Anand and Daya;
        // the final 9 finds nobody.
        QTest::keyClicks(box, typed.chopped(1));
        const QStringList before = column(f->MSFlexGrid1, 1);
        ui::seam().shown.clear();
        QTest::keyClicks(box, typed.right(1));
        if (names.isEmpty()) {
            QCOMPARE(shown_texts().last(), by_tin ? QString("No Account With This Number.") : QString("No Account With This Name"));
            // After a failed search the text is left selected, so the next key replaces it, and
            // the grid keeps the previous result.
            QCOMPARE(box->selectedText(), typed);
            QCOMPARE(column(f->MSFlexGrid1, 1), before);
            return;
        }
        QVERIFY(shown_messages().isEmpty());
        QCOMPARE(column(f->MSFlexGrid1, 1), names);
        QCOMPARE(column(f->MSFlexGrid1, 2), tins);
        QCOMPARE(f->MSFlexGrid1->row(), 1);
        QCOMPARE(f->MSFlexGrid1->col(), 2);
    }

    // Typing on a TIN cell and Enter store it on that row's account, trimmed; the current
    // cell then lands two rows below, rows being added at the end.
    void stores_a_tin()
    {
        auto* f = open_update();
        Grid* grid = f->MSFlexGrid1;
        grid->set_row(2);
        grid->set_col(2);
        grid->table()->setFocus();
        // The key that opens the editor is also its first character: "2" here and "9000000002 " in
        // Text1 make up the whole TIN.
        QTest::keyClicks(grid->table(), "2");
        QVERIFY(grid->editor_open());
        QTest::keyClicks(f->Text1, "9000000002 ");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Notice: TIN Updated"}));
        QCOMPARE(tin_of(basava), QString("29000000002"));
        // Only the stored value is trimmed; the cell keeps the trailing space.
        QCOMPARE(grid->text_matrix(2, 2), QString("29000000002 "));
        // The ten-character TIN was red; its replacement must clear that. A default brush still
        // reports a valid colour, hence the second test on its style.
        QVERIFY(!foreground(grid, 2, 2).color().isValid() || foreground(grid, 2, 2).style() == Qt::NoBrush);
        QCOMPARE(grid->row(), 4);
        QCOMPARE(grid->col(), 2);

        // On the last row two rows are added; those rows belong to no account.
        QTest::keyClicks(grid->table(), "1");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(tin_of(daya2), QString("1"));
        // The heading and four accounts make five rows. Moving from row 4 to row 6 needs seven, so
        // two are added.
        QCOMPARE(grid->rows(), 7);
        QCOMPARE(grid->row(), 6);
        QTest::keyClicks(grid->table(), "5");
        QVERIFY(!grid->editor_open());
        // Messages pile up through this test: one notice for each of the two stores, and none for
        // the key on the accountless row.
        QCOMPARE(shown_messages().size(), 2);

        // The name cell and the hidden id never take a TIN; Enter walks onto the id.
        grid->set_row(1);
        grid->set_col(1);
        QTest::keyClicks(grid->table(), "X");
        QVERIFY(!grid->editor_open());
        QCOMPARE(grid->text_matrix(1, 1), QString("Anand"));
        grid->set_col(2);
        QTest::keyClick(grid->table(), Qt::Key_Return);
        QCOMPARE(grid->col(), 3);
        QTest::keyClicks(grid->table(), "7");
        QVERIFY(!grid->editor_open());
        QCOMPARE(grid->text_matrix(1, 3), QString::number(anand));
        QCOMPARE(tin_of(anand), QString("29000000001"));

        // An arrow leaves the cell unstored.
        grid->set_col(2);
        QTest::keyClicks(grid->table(), "8");
        QTest::keyClick(f->Text1, Qt::Key_Down);
        QVERIFY(!grid->editor_open());
        QCOMPARE(grid->row(), 2);
        QCOMPARE(grid->text_matrix(1, 2), QString("29000000001"));
        QCOMPARE(tin_of(anand), QString("29000000001"));

        // Backspace takes the last character into the editor; an empty TIN is stored as
        // none (NULL), so no rule takes the account for a registered dealer.
        grid->set_row(3);
        grid->set_col(2);
        // This cell is empty, so Backspace has no character to take and the editor stays shut.
        QTest::keyClick(grid->table(), Qt::Key_Backspace);
        QVERIFY(!grid->editor_open());
        // The space opens the editor and is trimmed away on Enter, turning the seeded empty text
        // into NULL.
        QTest::keyClicks(grid->table(), " ");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QVERIFY(c().first("SELECT tin FROM head_master WHERE hd_id = ?", {chetan})->is_null("tin"));
        QCOMPARE(tin_of(chetan), QString());

        QTest::keyClick(grid->table(), Qt::Key_Escape);
        QVERIFY(!forms::find<frm_update_tin>());
    }

    // The shared TINs, by TIN with their counts; NULL and empty TINs are never shared.
    void multiple_tin_list()
    {
        // With Chetan this makes two empty TINs; grouping them would add a second row below the
        // heading.
        seed::account("Eshwar", 1, 22, "Byadgi", {{"tin", ""}});
        auto* f = forms::get<frm_double_tin>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->text_matrix(0, 2), QString("Nos"));
        QCOMPARE(grid->text_matrix(1, 1), QString("29000000001"));
        QCOMPARE(grid->text_matrix(1, 2), QString("2"));
        QVERIFY(f->Frame2->isHidden());
        grid->set_row(1);
        QTest::keyClick(grid->table(), Qt::Key_Return);
        QVERIFY(f->Frame2->isVisible());
        QCOMPARE(texts_of(f->List1), QStringList({"Anand", "Daya"}));

        // Nothing chosen: nothing stored.
        f->Text1->setFocus();
        QTest::keyClicks(f->Text1, "29000000005");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // The question comes before the check for a chosen account, so both messages appear
        // although nothing is stored.
        QCOMPARE(shown_messages(), QStringList({"Notice: Are You Sure to Save This Information?",
                                                "Notice: Select the Account From the List"}));
        QCOMPARE(tin_of(daya2), QString("29000000001"));

        // The chosen Daya is the one at Hubli, though another Daya comes first by name.
        ui::seam().shown.clear();
        f->List1->setFocus();
        QTest::keyClick(f->List1, Qt::Key_Down);
        // No entry is current at first, so the first Down reaches Anand and the second Daya.
        QTest::keyClick(f->List1, Qt::Key_Down);
        QCOMPARE(f->List1->currentItem()->text(), QString("Daya"));
        QTest::keyClick(f->List1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Text1));
        // Text1 still holds the number from the failed attempt, so Enter alone stores it.
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Notice: Are You Sure to Save This Information?",
                                                "Success: Details Saved Successfully", "Notice: No Multiple TIN"}));
        QCOMPARE(tin_of(daya2), QString("29000000005"));
        QVERIFY(c().first("SELECT tin FROM head_master WHERE hd_id = ?", {daya})->is_null("tin"));
        // Anand is now the only holder of the old TIN, so just the heading row remains and the
        // holder list closes.
        QCOMPARE(grid->rows(), 1);
        QVERIFY(f->Frame2->isHidden());
        QVERIFY(f->Text1->text().isEmpty());
    }
};

QTEST_MAIN(TstTinTools)
#include "tst_tin_tools.moc"
