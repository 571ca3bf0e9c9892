/*
 * Drives the opening balance entry form and its list editor by key presses and clicks against a
 * fixture database, then checks the outcome in the widgets, the recorded messages and the
 * cash_book table. The database lives for the whole run, while init() reseeds it before each test,
 * along with the session user, the dialog answers and three accounts. A test opens a form with
 * open(), feeds it through pick() or act_on(), and reads the stored rows back with count().
 */
#include "screens/books/vouchers/frm_edit_opening_balance.h"
#include "screens/books/vouchers/frm_opening_balance.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "dialog_answers.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The opening balances: entered account by account, and listed, revised, re-dated and
// deleted in their editor.
class TstOpeningBalances : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Replies for the dialogs the forms raise. init() swaps in a fresh object, so a script left
    // over from one test cannot answer the next one.
    DialogAnswers answers;
    qint64 other_fid = 0;
    qint64 byadgi = 0, hubli = 0, rent = 0;

    db::Connection& c() { return fx->db(); }
    // The condition is pasted into the SQL as it stands, so values go through `params`. No firm
    // filter is added: rows of the second firm are counted too, and the totals below allow for
    // that.
    qint64 count(const QString& where, const db::Params& params = {})
    {
        return c().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, params).toLongLong();
    }
    // Focus checks need an active window, because focusWidget() returns null while no widget of
    // the application has focus. A failed wait only warns, and the test then fails at its first
    // focus check.
    template <typename F> F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // The account picked from the list: typed, Down, the entry at `index`, Enter.
    static void pick(frm_opening_balance* f, const QString& typed, int index = 0)
    {
        f->cmb->setFocus();
        f->cmb->clear();
        QTest::keyClicks(f->cmb, typed);
        // This first Down already lands on entry 0, so `index` counts the extra presses. The later
        // keys go to focused() because the focus has left the text box by then.
        QTest::keyClick(f->cmb, Qt::Key_Down);
        for (int i = 0; i < index; ++i) QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Return);
    }
    // Enter on a cell starts the action of its column: 0 deletes, 1 re-dates, 3 revises the
    // credit. The replies must be scripted before the call, since the callers check the result as
    // soon as it returns.
    static void act_on(Grid* grid, int row, int col)
    {
        grid->setFocus();
        grid->set_row(row);
        grid->set_col(col);
        QTest::keyClick(focused(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // A second firm lets the editor test prove that another firm's balance is neither listed
        // nor deleted.
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        answers = DialogAnswers{};
        answers.install();
        session().current_user_id = 6;
        app_state().show_menu_on_close = true;
        // Two accounts share one name and differ by place, so a choice by name alone would be
        // ambiguous. The tests reach Byadgi at index 0 and Hubli at index 1.
        byadgi = seed::account("Ramesh Traders", 1, 22, "Byadgi");
        hubli = seed::account("Ramesh Traders", 1, 22, "Hubli");
        rent = seed::account("Rent", 3, 9, "");
    }
    void cleanup() { forms::unload_all(); }

    // The amount typed at speed past a refused letter: the balance saved by its Enter is
    // what was typed without it.
    void amount_typed_ahead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // The \r is the Enter that saves, sent in the same burst as the figures. With the x
        // dropped, "1" and "0000" join to 10000.
        QTest::newRow("a letter inside") << "1x0000\r" << "10000";
        QTest::newRow("a letter last") << "2000s\r" << "2000";
    }
    void amount_typed_ahead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        auto* f = open<frm_opening_balance>();
        pick(f, "Ramesh", 1);
        QCOMPARE(focused(), f->Text1);
        // Row 1 is the debit side and row 0 the credit side.
        f->List1->setCurrentRow(1);
        type_at_speed(f, typed);
        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        QCOMPARE(count("hd_id = ? AND debit = ?", {hubli, rs(qPrintable(saved))}), 1);
    }

    void balances_are_entered_and_replaced()
    {
        // Type 10 marks an opening balance. It is dated 31-03-2017, the day before the 01-04-2017
        // that the form shows, and the row saved below carries that earlier date as well.
        seed::credit(QDate(2017, 3, 31), hubli, rs("1200.5"), 10);
        auto* f = open<frm_opening_balance>();
        QCOMPARE(f->Text2->text(), QString("01-04-2017"));
        // The second "Ramesh Traders" of the list is Hubli's, with its balance.
        pick(f, "Ramesh", 1);
        QCOMPARE(f->txt_id->text(), QString("Hubli"));
        QCOMPARE(f->Text1->text(), QString("1200.5"));
        QCOMPARE(f->Text1->selectedText(), QString("1200.5"));
        QCOMPARE(f->List1->currentItem()->text(), QString("Credit"));
        QCOMPARE(focused(), f->Text1);
        // The proposed 1200.5 is selected, so the first digit typed replaces it instead of adding
        // to it.
        QTest::keyClicks(f->Text1, "5000-x");
        QCOMPARE(f->Text1->text(), QString("5000"));
        f->List1->setCurrentRow(1);
        // The minus after the figure was refused with a word, the letter dropped without
        // one; the notice takes no key: the first Enter saves.
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(shown_messages(), (QStringList{"Notice: Only Numbers are Allowed in Amount Column",
                                                "Success: Details Saved Successfully"}));
        const auto row = c().first("SELECT * FROM cash_book WHERE hd_id = ?", {hubli});
        // Still one row: the new balance takes the place of the old one, and the change of side
        // leaves credit null.
        QCOMPARE(count("hd_id = ?", {hubli}), 1);
        QCOMPARE(row->date("tr_dt"), QDate(2017, 3, 31));
        QCOMPARE(row->money("debit"), rs("5000"));
        QVERIFY(row->is_null("credit") && row->is_null("q_id"));
        QCOMPARE(row->text("prt"), QString("Opening Balance"));
        QCOMPARE(row->i64("entr_tp"), 10);
        QCOMPARE(row->i64("new_entry"), 1);
        QCOMPARE(row->i64("entry_id"), 6);
        QCOMPARE(f->cmb->text(), QString());
        QCOMPARE(f->Text1->text(), QString());
        QCOMPARE(focused(), f->cmb);
        // Byadgi's account is another account; a name typed in full falls back to the name alone.
        pick(f, "Ramesh", 0);
        QCOMPARE(f->Text1->text(), QString());
        QTest::keyClicks(f->Text1, "300");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // The side chosen last stays chosen.
        QCOMPARE(count("hd_id = ? AND debit = ?", {byadgi, rs("300")}), 1);
        f->List1->setCurrentRow(0);
        f->cmb->setText("Rent");
        // No account is seeded at this place, so the save can find Rent by its name alone.
        f->txt_id->setText("Somewhere");
        f->Text1->setText("45");
        f->Command1->click();
        QCOMPARE(count("hd_id = ? AND credit = ?", {rent, rs("45")}), 1);
        // An empty amount clears the balance.
        pick(f, "Rent");
        QCOMPARE(f->Text1->text(), QString("45"));
        f->Text1->clear();
        f->Command1->click();
        QCOMPARE(count("hd_id = ?", {rent}), 0);
        // A name that is no account writes nothing.
        f->cmb->setText("Nobody");
        f->Text1->setText("10");
        f->Command1->click();
        QCOMPARE(shown_texts().last(), QString("Select Proper Account."));
        // Hubli's 5000 and Byadgi's 300 remain; Rent's balance was cleared.
        QCOMPARE(count("entr_tp = 10"), 2);
    }

    void opened_over_the_statement_it_returns_there()
    {
        app_state().show_menu_on_close = false;
        bool shown_modal = false;
        // Stands in for the user: notes which form was shown and unloads it, after which the menu
        // flag must be true again.
        answers.other = [&](Form* f) {
            shown_modal = dynamic_cast<frm_opening_balance*>(f) != nullptr;
            f->unload();
        };
        open_opening_balance();
        QVERIFY(shown_modal);
        QVERIFY(app_state().show_menu_on_close);
    }

    void the_editor_lists_revises_and_deletes()
    {
        const qint64 cr = seed::credit(QDate(2017, 3, 31), byadgi, rs("1000"), 10);
        const qint64 dr = seed::debit(QDate(2017, 3, 31), rent, rs("250.5"), 10);
        seed::credit(QDate(2017, 3, 31), byadgi, rs("9"), 10, {}, other_fid);
        auto* f = open<frm_edit_opening_balance>();
        Grid* grid = f->MSFlexGrid1;
        // The heading plus this firm's two balances; the other firm's 9 is left out here and in
        // the totals.
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->text_matrix(1, 2), QString("Ramesh Traders--Byadgi"));
        QCOMPARE(grid->text_matrix(2, 2), QString("Rent-- --"));
        QCOMPARE(grid->text_matrix(1, 3), QString("1000.00"));
        QCOMPARE(grid->text_matrix(2, 4), QString("250.50"));
        QCOMPARE(f->Text1->text(), QString("1000.00"));
        QCOMPARE(f->Text2->text(), QString("250.50"));
        answers.script = {"amount 1200"};
        act_on(grid, 1, 3);
        QCOMPARE(f->Text1->text(), QString("1200.00"));
        QCOMPARE(count("sr_no = ? AND credit = ? AND edit_id = 6", {cr, rs("1200")}), 1);
        answers.script = {"amount 0"};
        act_on(grid, 1, 3);
        // A zero is refused here, unlike the empty amount in the entry form, and the row keeps its
        // 1200.
        QCOMPARE(shown_texts().last(), QString("Enter Amount."));
        QCOMPARE(count("sr_no = ? AND credit = ?", {cr, rs("1200")}), 1);
        // The replies are used in order: first the confirmation, then the new date, which goes
        // into both date columns.
        answers.script = {"yes", "date 01-04-2017"};
        act_on(grid, 2, 1);
        QCOMPARE(count("sr_no = ? AND tr_dt = ? AND tranct_date = ?", {dr, d(4, 1), d(4, 1)}), 1);
        answers.script = {"no"};
        act_on(grid, 2, 0);
        QCOMPARE(count("sr_no = ?", {dr}), 1);
        // Clicking the name does nothing.
        act_on(grid, 1, 2);
        // Two balances of this firm and one of the other.
        QCOMPARE(count("entr_tp = 10"), 3);
        answers.script = {"yes"};
        act_on(grid, 2, 0);
        QCOMPARE(count("sr_no = ?", {dr}), 0);
        QCOMPARE(f->Text2->text(), QString("00.00"));
        // "Delete All": three questions; a No keeps everything.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbNo};
        f->Command1->click();
        // Byadgi's balance survived the third answer, beside the other firm's row.
        QCOMPARE(count("entr_tp = 10"), 2);
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        f->Command1->click();
        QCOMPARE(shown_messages().last(), QString("Notice: Deletion Successfully"));
        QCOMPARE(count("entr_tp = 10"), 1);
        // The form closes itself once all is deleted, so `f` must not be used again until it is
        // reopened.
        QVERIFY(!forms::find<frm_edit_opening_balance>());
        // A firm without balances.
        ui::seam().shown.clear();
        f = open<frm_edit_opening_balance>();
        QCOMPARE(shown_messages(), QStringList{"Sorry: No Opening Balance Entry Found"});
        QVERIFY(f->Command1->isHidden());
        QVERIFY(f->MSFlexGrid1->isHidden());
    }
};

QTEST_MAIN(TstOpeningBalances)
#include "tst_opening_balances.moc"
