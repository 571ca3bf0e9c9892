/*
 * Checks the journal voucher form from key press to stored row: lines are keyed into its grid, the
 * save posts them to cash_book, and the tests read that table back. The amounts of TDS are checked
 * by calling save_journal_voucher() directly, without the form. init() reseeds the accounts and
 * sets the session flags before each test, while cleanup() unloads the forms and resets the seam
 * that records messages and supplies answers. Most helpers send keys to whichever widget has
 * focus, so the order of steps in a test matters.
 */
#include "screens/books/vouchers/frm_edit_jrnl.h"
#include "screens/books/vouchers/frm_voch_entry.h"
#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>

using seed::d;
using seed::rs;

// The journal voucher keyed as the operator keys it: lines, the amounts proposed, the
// save with its cash clean-up and TDS on rent, refusals, and the cell editor.
class TstVochEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Account ids, seeded afresh by init() for each test, so they must not be kept from one test
    // to another.
    qint64 ramesh = 0, rent = 0, ginning = 0, cash = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& where, const db::Params& params = {})
    {
        return c().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, params).toLongLong();
    }
    // The two mode flags are set before the form is fetched and shown. They are written on each
    // call, so a plain open() also undoes an earlier ginning mode.
    frm_voch_entry* open(bool ginning_mode = false)
    {
        app_state().voucher_special_mode = ginning_mode;
        app_state().voucher_ginning = ginning_mode;
        auto* f = forms::get<frm_voch_entry>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void enter() { QTest::keyClick(focused(), Qt::Key_Return); }
    // Selecting the old text first makes the typing replace a proposed amount or name. Without it,
    // "500" typed over a proposal would be added to it.
    static void type(const QString& text)
    {
        if (auto* box = qobject_cast<QLineEdit*>(focused())) box->selectAll();
        QTest::keyClicks(focused(), text);
    }
    // One line by keys: the side, the account chosen from its list, amount, particulars.
    void key_line(frm_voch_entry* f, const QString& side, const QString& account, const QString& amount,
                  const QString& particulars)
    {
        // "By" is row 0 and is posted as a credit; "To" is row 1 and is posted as a debit.
        f->List1->setCurrentRow(side == "By" ? 0 : 1);
        f->txt_nm->setFocus();
        type(account);
        QTest::keyClick(f->txt_nm, Qt::Key_Down);
        // A failed QCOMPARE returns from this helper alone: the calling test runs on, and its
        // later failures may be mere consequences of this one.
        QCOMPARE(focused(), f->lst_nms);
        enter();
        QCOMPARE(focused(), f->Text1);
        // A null string, QString(), leaves the form's proposed amount in place, and the Enter
        // below accepts it.
        if (!amount.isNull()) type(amount);
        enter();
        QCOMPARE(focused(), f->txt_chequ);
        type(particulars);
        // The Enter after the particulars is what adds the line to the grid.
        enter();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        session().current_user_id = 3;
        app_state().show_menu_on_close = true;
        // TDS is off unless a test turns it on, so ordinary vouchers post just their own lines.
        session().firm_is_tds = false;
        ramesh = seed::account("Ramesh Traders");
        rent = seed::account("Rent", 3, 9);
        ginning = seed::account("Ginning Charges", 3, 9);
        cash = seed::account("Cash Account", 3, 24, "");
    }
    void cleanup()
    {
        forms::unload_all();
        ui::seam().reset();
    }

    void a_voucher_keyed_line_by_line()
    {
        auto* f = open();
        f->MaskEdBox1->setText("15-06-2017");
        // The blanks around "rent" are there to be trimmed: the saved particulars are compared
        // with the bare word. "Rames" is a partial name, completed by the choice from the list.
        key_line(f, "By", "Rames", "1000", "  rent  ");
        // Unbalanced: the side turns to "To", the name box is empty and Save hidden.
        QCOMPARE(f->List1->currentItem()->text(), QString("To"));
        QCOMPARE(f->txt_nm->text(), QString());
        QVERIFY(f->cmd_save->isHidden());
        QCOMPARE(f->txtb->text(), QString("1000.00"));
        // This line is keyed step by step rather than with key_line(), so that the proposed amount
        // can be checked before Enter accepts it.
        f->txt_nm->setFocus();
        type("Ren");
        QTest::keyClick(f->txt_nm, Qt::Key_Down);
        enter();
        // The amount box proposes what balances the voucher.
        QCOMPARE(f->Text1->text(), QString("1000.00"));
        enter();
        type("rent");
        enter();
        QVERIFY(!f->cmd_save->isHidden());
        // Once the totals agree the focus moves to Save, so one more Enter posts the voucher.
        QCOMPARE(focused(), f->cmd_save);
        enter();
        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        // Ordered by sr_no, the rows come back in the order the lines were keyed: the "By" line
        // first, then the "To" line.
        const db::Rows rows = c().query("SELECT * FROM cash_book ORDER BY sr_no");
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].i64("hd_id"), ramesh);
        QCOMPARE(rows[0].money("credit"), rs("1000"));
        QVERIFY(rows[0].is_null("debit"));
        QCOMPARE(rows[1].i64("hd_id"), rent);
        QCOMPARE(rows[1].money("debit"), rs("1000"));
        for (const db::Row& r : rows) {
            QCOMPARE(r.text("prt"), QString("rent"));
            QCOMPARE(r.date("tr_dt"), d(6, 15));
            QCOMPARE(r.i64("entr_tp"), 0);
            QCOMPARE(r.i64("entry_id"), 3);
            // The shared q_id is what ties the lines together as one voucher.
            QCOMPARE(r.i64("q_id"), rows[0].i64("q_id"));
        }
        QVERIFY(rows[0].i64("q_id") > 0);
        // The form starts the next voucher: empty grid, "By", the date and the "By" account kept.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(f->MaskEdBox1->text(), QString("15-06-2017"));
        QCOMPARE(f->List1->currentRow(), 0);
        QCOMPARE(f->txt_nm->text(), QString("Ramesh Traders"));
        QVERIFY(f->labllast->text().contains("Ramesh Traders"));
    }

    // Esc and Clear All drop nothing typed unasked: with an amount typed or a line keyed
    // and not saved they ask first, and No (the default) keeps the voucher; with nothing
    // typed, or just saved (the account the next line proposes is not typed), Esc leaves
    // and Clear All clears at once.
    void typed_voucher_is_asked_about_data()
    {
        QTest::addColumn<bool>("clear");      // Clear All, else Esc
        QTest::addColumn<QString>("typed");   // "", "amount", "line", "saved"
        // Two ways of leaving times four states give eight cases.
        for (bool clear : {false, true})
            for (const char* typed : {"", "amount", "line", "saved"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(clear ? "Clear All" : "Esc", *typed ? typed : "nothing typed")))
                    << clear << QString(typed);
    }
    void typed_voucher_is_asked_about()
    {
        QFETCH(bool, clear);
        QFETCH(QString, typed);
        auto* f = open();
        f->MaskEdBox1->setText("15-06-2017");
        // The amount is typed without Enter, so the grid holds no line yet and the unsaved text
        // alone must bring up the question.
        if (typed == "amount") {
            f->txt_nm->setFocus();
            type("Rames");
            QTest::keyClick(f->txt_nm, Qt::Key_Down);
            enter();
            type("500");
        } else if (typed == "line") {
            key_line(f, "By", "Rames", "1000", "rent");
        } else if (typed == "saved") {
            // The second line takes the proposed 1000, which balances the voucher, and the Enter
            // after it presses Save.
            key_line(f, "By", "Rames", "1000", "rent");
            key_line(f, "To", "Ren", QString(), "rent");
            enter();
            QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
            f->txt_nm->setFocus();
            QCOMPARE(f->txt_nm->text(), QString("Ramesh Traders"));
        }
        // Esc may delete the form, which would leave `f` dangling. The guarded pointer turns null
        // instead, so the Esc case looks at `self` at the end.
        const QPointer<frm_voch_entry> self(f);
        const int rows = f->MSFlexGrid1->rows();
        // Performs one attempt to leave or clear. Old messages are dropped first so that the
        // checks see this attempt's alone, and deferred deletions are run at once, as they would
        // otherwise wait for the event loop.
        const auto drop = [&] {
            ui::seam().shown.clear();
            if (clear) QTest::mouseClick(f->Command1, Qt::LeftButton);
            else QTest::keyClick(focused(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // No answer is queued for this first attempt, so the question gets its default, No.
        drop();
        if (typed == "amount" || typed == "line") {
            QCOMPARE(shown_texts(), QStringList{QString("This Voucher has changes that are not saved.\n") +
                                                (clear ? "Do You Want To Clear It?" : "Do You Want To Exit?")});
            QVERIFY(ui::seam().shown.front().flags & ui::vbDefaultButton2);
            QVERIFY(self && self->isVisible());
            QCOMPARE(f->MSFlexGrid1->rows(), rows);
            // The second attempt is answered Yes and must go through.
            ui::seam().answers = {ui::vbYes};
            drop();
        } else {
            QCOMPARE(shown_texts(), QStringList());
        }
        if (clear) QCOMPARE(f->MSFlexGrid1->rows(), 1);
        else QVERIFY(!self || !self->isVisible());
    }

    void lines_are_refused_as_they_are_added()
    {
        auto* f = open();
        f->MaskEdBox1->setText("15-06-2017");
        key_line(f, "By", "Rames", "500", "advance");
        key_line(f, "To", "Ren", "700", "rent");
        // The proposal is negative and a negative line is not taken.
        f->txt_nm->setFocus();
        type("Ren");
        QTest::keyClick(f->txt_nm, Qt::Key_Down);
        enter();
        // The proposal is the "By" total less the "To" total: 500 - 700 = -200.
        QCOMPARE(f->Text1->text(), QString("-200.00"));
        enter();
        type("x");
        enter();
        // The heading and the two good lines; the negative one was not added.
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        // A typed name that is no account, and a date outside the year.
        f->txt_nm->setFocus();
        type("Nobody");
        // There is no Down here, so nothing is chosen from the list. The form still moves on to
        // the amount, and the name is refused when the line is about to be added.
        enter();
        type("50");
        enter();
        type("x");
        enter();
        f->MaskEdBox1->setText("15-06-2018");
        key_line(f, "To", "Ren", "50", "x");
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        // One message for each refused line, in the order they were tried, and none for the two
        // good lines.
        QCOMPARE(shown_texts(), (QStringList{"Amount Cannot Be Negative.", "Select Proper Account.",
                                             "Sorry,Date Does not belongs to Trasaction Period"}));
        // The condition is always true, so this counts the whole table: nothing was posted.
        QCOMPARE(count("1 = 1"), 0);
    }

    void an_unbalancing_cell_edit_is_refused_at_save()
    {
        auto* f = open();
        f->MaskEdBox1->setText("16-06-2017");
        key_line(f, "By", "Rames", "1000", "rent");
        key_line(f, "To", "Ren", QString(), "rent");
        QCOMPARE(focused(), f->cmd_save);
        // The debit corrected in the grid with the cell editor: typing opens it.
        Grid* grid = f->MSFlexGrid1;
        grid->setFocus();
        grid->set_row(2);
        grid->set_col(3);
        // The key that opens the editor is also its first character, so "9" followed by "00" gives
        // 900.
        QTest::keyClicks(focused(), "9");
        QVERIFY(grid->editor_open());
        QTest::keyClicks(f->txt_Edit, "00");
        enter();
        QVERIFY(!grid->editor_open());
        QCOMPARE(focused(), f->List1);
        QCOMPARE(grid->text_matrix(2, 3), QString("900"));
        QCOMPARE(f->txtwt->text(), QString("900.00"));
        // Save stays visible although the credit is 1000 and the debit now 900, so the save itself
        // has to compare the totals.
        QVERIFY(!f->cmd_save->isHidden());
        f->cmd_save->click();
        QCOMPARE(shown_texts(), QStringList{"Debit And Credit Totals Do Not Match."});
        QCOMPARE(count("1 = 1"), 0);
        // Letters in an amount cell are refused and the editor stays; Esc closes only it.
        grid->setFocus();
        grid->set_row(1);
        grid->set_col(1);
        QTest::keyClicks(focused(), "a");
        QTest::keyClicks(f->txt_Edit, "bc");
        // Enter does not commit "abc": the editor stays open, and after Esc the cell still holds
        // 1000.00.
        enter();
        QVERIFY(grid->editor_open());
        QTest::keyClick(f->txt_Edit, Qt::Key_Escape);
        QVERIFY(!grid->editor_open());
        QVERIFY(f->isVisible());
        QCOMPARE(grid->text_matrix(1, 1), QString("1000.00"));
        // Back to level, with a name corrected to one that is no account.
        grid->set_row(2);
        grid->set_col(3);
        // Opens the editor on the current cell with this text in it, and the Enter below commits
        // it. The row and column must be set first.
        grid->open_editor("1000");
        enter();
        grid->set_row(2);
        grid->set_col(0);
        grid->open_editor("Nobody");
        enter();
        // Earlier refusals are dropped from the record so that the next check sees this save's
        // message alone.
        ui::seam().shown.clear();
        f->cmd_save->click();
        QCOMPARE(shown_texts(), QStringList{"Select Proper Account."});
        QCOMPARE(count("1 = 1"), 0);
        // Enter in the last cell of the last row adds an empty line, which posts nothing.
        grid->set_row(2);
        grid->set_col(0);
        grid->open_editor("Rent");
        enter();
        grid->setFocus();
        grid->set_row(2);
        grid->set_col(3);
        // Row 2, column 3 is the last cell. Enter there adds row 3 and moves to its column 1.
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(grid->rows(), 4);
        QCOMPARE(grid->row(), 3);
        QCOMPARE(grid->col(), 1);
        ui::seam().shown.clear();
        f->cmd_save->click();
        QCOMPARE(shown_texts(), QStringList{"Details Saved Successfully"});
        // Three lines stood in the grid and two were posted.
        QCOMPARE(count("1 = 1"), 2);
    }

    void the_cash_account_is_cleaned_up()
    {
        // An older voucher with cash on one side, dated before the one keyed below, shows that the
        // clean-up reaches beyond the voucher being saved.
        const qint64 old_q = seed::voucher(d(5, 1), 1, {{cash, rs("80")}, {ramesh, rs("-80")}});
        auto* f = open();
        f->MaskEdBox1->setText("15-06-2017");
        key_line(f, "By", "Cash Acc", "500", "paid");
        key_line(f, "To", "Ren", QString(), "paid");
        enter();
        // The cash rows of both vouchers are gone. Their counterparts, Rent's 500 and Ramesh's row
        // of the old voucher, stay but lose their q_id.
        QCOMPARE(count("hd_id = ?", {cash}), 0);
        QCOMPARE(count("hd_id = ? AND q_id IS NULL AND debit = ?", {rent, rs("500")}), 1);
        QCOMPARE(count("q_id = ?", {old_q}), 0);
        QCOMPARE(count("hd_id = ? AND q_id IS NULL", {ramesh}), 1);
    }

    void rent_tds_data()
    {
        QTest::addColumn<QString>("earlier");     // the party's earlier credits by postings ("" none)
        QTest::addColumn<bool>("tds_before");     // the party had ginning TDS before
        QTest::addColumn<QString>("amount");      // the voucher's amount (the second line's debit)
        QTest::addColumn<QString>("tds");
        // The expected figures are 2% of the base, and for a first voucher the base includes its
        // own credit: 50000 gives 1000.
        QTest::newRow("first voucher: the year's credits") << "" << false << "50000" << "1000";
        // Earlier credits are added to the base: 1250 + 0.5 = 1250.5, of which 2% is 25.01,
        // rounded to 25.
        QTest::newRow("first voucher with earlier credits") << "1250" << false << "0.5" << "25";
        // An exact half goes to the even rupee: 2% of 1225 is 24.5 and gives 24, while 2% of 1275
        // is 25.5 and gives 26. Plain rounding up of halves would fail this case.
        QTest::newRow("1225 gives 24") << "" << false << "1225" << "24";
        QTest::newRow("1275 gives 26") << "" << false << "1275" << "26";
        QTest::newRow("1234 gives 25") << "" << false << "1234" << "25";
        // Once the party has had TDS, the earlier 50000 no longer counts: 2% of 30000 is 600,
        // where the whole 80000 would give 1600.
        QTest::newRow("later voucher: its own debit") << "50000" << true << "30000" << "600";
        // 2% of 24 is 0.48, which rounds to zero.
        QTest::newRow("zero writes no rows") << "" << true << "24" << "0";
    }
    void rent_tds()
    {
        QFETCH(QString, earlier);
        QFETCH(bool, tds_before);
        QFETCH(QString, amount);
        QFETCH(QString, tds);
        if (!earlier.isEmpty()) seed::credit(d(4, 10), ramesh, rs(qPrintable(earlier)), 0);
        seed::credit(d(4, 11), ramesh, rs("999"), 1);                 // hand vouchers never count
        seed::credit(QDate(2017, 3, 30), ramesh, rs("999"), 0);       // nor last year's postings
        // The is_ginning_tds mark on an earlier debit of the party is what makes the next voucher
        // a later one.
        if (tds_before) seed::debit(d(4, 12), ramesh, rs("1"), 0, {{"is_ginning_tds", 1}});
        // Taken after the seeding, so the difference below is what the save alone wrote.
        const qint64 before = count("1 = 1");
        const JournalVoucherSave r = save_journal_voucher(session_books().on(c()), d(6, 1), {{"Ramesh Traders", amount, "rent", ""}, {"Ginning Charges", "", "rent", amount}}, true);
        QCOMPARE(r.tds, rs(qPrintable(tds)));
        // Two rows for the voucher's lines, and two more when there is TDS to deduct.
        QCOMPARE(count("1 = 1"), before + 2 + (tds == "0" ? 0 : 2));
        if (tds != "0") {
            const qint64 tds_account = c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = 'TDS On Rent'").toLongLong();
            QCOMPARE(count("hd_id = ? AND credit = ? AND q_id = ? AND is_ginning_tds = 1 AND prt = 'TDS Deducted'",
                           {tds_account, rs(qPrintable(tds)), r.q_id}),
                     1);
            // The party is debited with the sum credited to the TDS account, under the same q_id,
            // so the voucher still balances.
            QCOMPARE(count("hd_id = ? AND debit = ? AND q_id = ? AND is_ginning_tds = 1 AND entr_tp = 0",
                           {ramesh, rs(qPrintable(tds)), r.q_id}),
                     1);
        }
    }

    void ginning_mode_deducts_only_for_a_tds_firm()
    {
        session().firm_is_tds = true;
        auto* f = open(true);
        f->MaskEdBox1->setText("01-07-2017");
        key_line(f, "By", "Rames", "50000", "ginning rent");
        key_line(f, "To", "Ginning", QString(), "ginning rent");
        enter();
        // One deduction writes two marked rows, the TDS account's and the party's.
        QCOMPARE(count("is_ginning_tds = 1"), 2);
        f->unload();
        // "Other Entries" never deducts.
        f = open(false);
        f->MaskEdBox1->setText("02-07-2017");
        key_line(f, "By", "Rames", "100", "x");
        key_line(f, "To", "Ginning", QString(), "x");
        enter();
        QCOMPARE(count("is_ginning_tds = 1"), 2);
        // Two lines and two TDS rows from the first voucher, two lines from the second.
        QCOMPARE(count("1 = 1"), 6);
    }

    void keys_open_the_journal_editor_and_the_legend()
    {
        auto* f = open();
        session().right_cash_ed = false;
        QTest::keyClick(f, Qt::Key_F8);
        QCOMPARE(shown_texts(), QStringList{"This Facility Is Not Enabled For You."});
        session().right_cash_ed = true;
        // Without a date F8 opens nothing.
        int opened = 0;
        QString listed;
        // Runs when a form is shown modally: it notes the editor's date, then sends Esc to close
        // it. It holds references to local variables of this test, so it must not be called after
        // the test ends.
        ui::seam().on_modal = [&](Form* m) {
            if (auto* e = dynamic_cast<frm_edit_jrnl*>(m)) {
                ++opened;
                listed = e->txt_date->text();
                QTest::keyClick(e->txt_date, Qt::Key_Escape);
            }
        };
        QTest::keyClick(f, Qt::Key_F8);
        QCOMPARE(opened, 0);
        f->MaskEdBox1->setText("15-06-2017");
        seed::credit(d(6, 15), ramesh, rs("5"), 0);
        QTest::keyClick(f, Qt::Key_F8);
        QCOMPARE(opened, 1);
        // The editor opens on the date typed in the voucher.
        QCOMPARE(listed, QString("15-06-2017"));
        QCOMPARE(app_state().date_mask_text, QString());
        QVERIFY(f->isVisible());
        // F2 without the right, then with it; Esc closes the panel first.
        session().right_party = false;
        QTest::keyClick(f, Qt::Key_F2);
        QVERIFY(f->Frame6->isHidden());
        session().right_party = true;
        QTest::keyClick(f, Qt::Key_F2);
        QVERIFY(!f->Frame6->isHidden());
        QCOMPARE(focused(), f->List2);
        // The first Esc closes the panel alone; the voucher form stays open behind it.
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(f->Frame6->isHidden());
        QVERIFY(f->isVisible());
    }
};

QTEST_MAIN(TstVochEntry)
#include "tst_voch_entry.moc"
