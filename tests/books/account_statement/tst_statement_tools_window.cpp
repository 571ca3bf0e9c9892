/*
 * Drives the statement window frm_all_hds and the page-number window frm_update_page_no with key
 * and mouse events, then checks the widgets, the recorded messages and prints, and the rows in
 * cash_book and head_master. One DbFixture serves the whole run, while init() seeds the books
 * again before every test, so the ids in s hold only for the test that is running. Tests of the
 * statement start from ramu_ledger(), find a line with row_with() and act on it with enter_on() or
 * double_click(). Dialogs, questions and prints pass through ui::seam(), which needs its handler
 * or answers before the key or click that raises them.
 */
#include "screens/books/account_statement/frm_all_hds.h"
#include "screens/books/page_numbers/frm_update_page_no.h"
#include "books/account_statement/statement_seed.h"
#include "engine/app/session.h"
#include "screens/common/frm_new_cur_value.h"
#include "screens/common/frm_yes_no.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_layout.h"
#include "screens/platform/report/report_preview.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using seed::d;
using seed::rs;

// The statement's tools and the page-number editor driven by keys: the day's entries,
// moving a row, the month's ledger, the interest sheet, the prints, page numbers and the
// deletion of imported vouchers.
class TstStatementToolsWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    StatementSeed s;

    db::Connection& c() { return fx->db(); }
    // Focus checks depend on the active window, so activation is waited for. A window that stays
    // inactive only gives a warning here; the test then goes on and may fail later at its own
    // focus check.
    template <typename F>
    F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the window did not become active");
        return f;
    }
    frm_all_hds* ramu_ledger()
    {
        // Enter in lstnms already fills the ledger once, for the period the window opened with.
        // The dates are written after that, and Enter in txt_to_Dt fills it again for 01-05-2017
        // to 31-03-2018.
        auto* f = open<frm_all_hds>();
        f->Combo1->setFocus();
        QTest::keyClicks(f->Combo1, "Ra");
        QTest::keyClick(f->Combo1, Qt::Key_Down);
        QTest::keyClick(f->lstnms, Qt::Key_Return);
        f->txt_fr_dt->setText("01-05-2017");
        f->txt_to_Dt->setText("31-03-2018");
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
        return f;
    }
    static int row_with(Grid* g, const QString& date, int col, const QString& text)
    {
        // Row 0 is the heading, so the search starts at 1 and a result of -1 means no such line.
        // The caller names the column because the same amount could stand on the credit side (4)
        // or the debit side (5).
        for (int r = 1; r < g->rows(); ++r)
            if (g->text_matrix(r, 0) == date && g->text_matrix(r, col) == text) return r;
        return -1;
    }
    static void enter_on(Grid* g, int r, int c)
    {
        // The row is not checked here: a -1 from row_with() would go straight to the grid, so
        // callers test it first where a missing line is possible.
        g->table()->setFocus();
        g->set_row(r);
        g->set_col(c);
        QTest::keyClick(g->table(), Qt::Key_Return);
    }
    static void double_click(Grid* g, int r, int c)
    {
        g->set_row(r);
        g->set_col(c);
        const QRect rect = g->cell_rect(r, c);
        // Mouse events have to go to the table's viewport, while cell_rect() answers in the grid's
        // own coordinates; mapFrom() turns one into the other. Press and release come before the
        // double click, as they do from a real mouse.
        QWidget* vp = g->table()->viewport();
        const QPoint pt = vp->mapFrom(g, rect.center());
        QTest::mousePress(vp, Qt::LeftButton, {}, pt);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, pt);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, pt);
    }
    // The amount may stand on either side of the voucher, whatever the parameter is called: 700
    // finds the credit row and 500 would find a debit row. With no match the empty value turns
    // into 0, which equals no seeded account.
    qint64 account_of(qint64 q_id, Money debit)
    {
        return c().scalar("SELECT hd_id FROM cash_book WHERE q_id = ? AND (debit = ? OR credit = ?)", {q_id, debit, debit})
            .toLongLong();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
        QVERIFY(stage_designs(fx->path("Reports"), {"ind_Account_dr.json", "ind_Account_cr.json", "ind_account_ln.json"}));
    }
    void cleanupTestCase()
    {
        // The link set in init() outlives a single test, so the defaults go back before the
        // fixture is released.
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        s = seed_statement(other_fid);
        // A main menu that does nothing keeps a closing window from opening another one. Granting
        // all rights again undoes the withdrawal made by the "without the right" row, which would
        // otherwise reach the tests after it.
        road_links().main_menu = [] {};
        set_all_rights(true);
        session().current_user_id = 3;
    }
    void cleanup() { forms::unload_all(); }

    // The bank voucher's debit from the day's entries: both rows take the new amount;
    // a refused right or a No changes nothing.
    void day_entry_edits_data()
    {
        // The column is the one double-clicked in the day's entries: 4 changes the debit amount, 0
        // asks whether to delete. rows_left and amount describe the bank voucher in cash_book
        // afterwards; with no rows left the amount is not compared.
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<qint64>("rows_left");
        QTest::addColumn<QString>("amount");
        QTest::newRow("debit amount") << 4 << true << true << qint64(2) << "150.00";
        QTest::newRow("delete, No") << 0 << true << false << qint64(2) << "500.00";
        // The voucher goes as a whole: a Yes on one line removes both of its rows, so the books
        // stay balanced.
        QTest::newRow("delete, Yes") << 0 << true << true << qint64(0) << "";
        QTest::newRow("without the right") << 4 << false << true << qint64(2) << "500.00";
    }
    void day_entry_edits()
    {
        QFETCH(int, column);
        QFETCH(bool, right);
        QFETCH(bool, yes);
        QFETCH(qint64, rows_left);
        QFETCH(QString, amount);
        auto* f = ramu_ledger();
        const int line = row_with(f->MSFlexGrid1, "01-09-2017", 5, "500.00");
        QVERIFY(line > 0);
        enter_on(f->MSFlexGrid1, line, 5);
        QVERIFY(f->fram_day_entries->isVisible());
        // Three rows are the heading and the two sides of the bank voucher.
        QCOMPARE(f->msgflx_day_entries->rows(), 3);
        // The right is withdrawn only now, with the frame already open, so the refusal being
        // tested is that of the edit and not of the view.
        right_value(Right::cash_ed) = right;
        // The handler must be in place before the double click, because the dialog is answered
        // while that click is still being handled. It captures locals by reference, so it is taken
        // out right after the click, before any check can leave the function.
        ui::seam().on_modal = [&](Form* m) {
            if (auto* a = dynamic_cast<frm_new_cur_value*>(m)) {
                a->Text1->clear();
                QTest::keyClicks(a->Text1, "150");
                QTest::keyClick(a->Text1, Qt::Key_Return);
            } else if (auto* q = dynamic_cast<frm_yes_no*>(m)) {
                QTest::mouseClick(yes ? q->cmd_yes : q->cmd_no, Qt::LeftButton);
            }
        };
        const int ramu_row = row_with(f->msgflx_day_entries, "01-09-2017", 4, "500.00");
        double_click(f->msgflx_day_entries, ramu_row > 0 ? ramu_row : 1, column);
        ui::seam().on_modal = nullptr;
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {s.q_bank}).toLongLong(), rows_left);
        if (rows_left > 0) {
            // Each row of the voucher carries its amount on one side, so COALESCE reads both with
            // one expression. Changing Ramu's debit to 150 must also turn the credit on SBI into
            // 150.00.
            const auto amounts = c().query("SELECT COALESCE(credit, debit) AS a FROM cash_book WHERE q_id = ?", {s.q_bank});
            for (const db::Row& r : amounts) QCOMPARE(Money::from_db(r.value("a")).to_string(), amount);
        }
        // Only a granted right together with a Yes changes data. The amount row has yes set
        // although no question is put there, so that this one expression fits all four rows.
        const bool changed = right && yes;
        // A change rebuilds the statement; a No or a refusal leaves the frame open.
        QCOMPARE(f->fram_day_entries->isVisible(), !changed);
        QCOMPARE(f->Frame1->isVisible(), changed);
        if (!right) QVERIFY(shown_texts().contains("This Facility Is Not Enabled For You."));
    }

    // Moving the three-row voucher's Ramu row to the Hubli Ramu, chosen from the list.
    void transfer_to_a_same_named_account()
    {
        // The new account has no entries at this point. The list behind Text5 has to offer it all
        // the same, or nothing could ever be moved to an unused account.
        const qint64 hubli = seed::account("Ramu", 1, 22, "Hubli");
        auto* f = ramu_ledger();
        const int line = row_with(f->MSFlexGrid1, "05-09-2017", 4, "700.00");
        enter_on(f->MSFlexGrid1, line, 3);
        QVERIFY(f->fram_update_hid->isVisible());
        QCOMPARE(f->Text5->text(), QString("Ramu"));
        QCOMPARE(f->txt_edit_prt->text(), QString("recd"));
        f->Text5->clear();
        QTest::keyClicks(f->Text5, "Ramu");
        QTest::keyClick(f->Text5, Qt::Key_Down);
        // The list holds the two Ramus by id: Byadgi's first, then Hubli's.
        QTest::keyClick(f->lst_nms, Qt::Key_Down);
        QCOMPARE(f->txt_id->text(), QString("Hubli"));
        QTest::keyClick(f->lst_nms, Qt::Key_Return);
        // Enter in the list settles the account, and the narration can still be changed after it.
        // The save comes only with Enter in Text5, which is why the focus goes back there.
        f->txt_edit_prt->setText("moved");
        f->Text5->setFocus();
        QTest::keyClick(f->Text5, Qt::Key_Return);
        QCOMPARE(account_of(s.q_three, rs("700")), hubli);
        QCOMPARE(c().scalar("SELECT prt FROM cash_book WHERE q_id = ? AND credit = ?", {s.q_three, rs("700")}).toString(),
                 QString("moved"));
        // The other side of the voucher keeps its account: the move touches the chosen row and not
        // the 400 on SBI.
        QCOMPARE(account_of(s.q_three, rs("400")), s.sbi);
        QVERIFY(shown_texts().contains("Details Saved Successfully"));
        QVERIFY(!f->fram_update_hid->isVisible());
        // -1 shows that the ledger was read again after the save; the moved line no longer belongs
        // to the account on screen.
        QCOMPARE(row_with(f->MSFlexGrid1, "05-09-2017", 4, "700.00"), -1);
    }

    void month_ledger_by_keys()
    {
        auto* f = ramu_ledger();
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QVERIFY(f->fram_mnth->isVisible());
        // Every column and month of the summary in view, none behind a scroll bar.
        f->resize(1366, 738);
        // The layout is activated and the events are processed first, because the column and row
        // positions measured below would otherwise be those of the old size.
        f->layout()->activate();
        QApplication::processEvents();
        QCOMPARE(grid_columns_outside(f->msgflx_mnth), QStringList());
        QTableView* months = f->msgflx_mnth->table();
        const int last = f->msgflx_mnth->rows() - 1;
        QVERIFY(months->viewport()->rect().contains(months->visualRect(months->model()->index(last, 2))));
        // Rows follow the financial year from April in row 1, so the row is the month less 3:
        // September is 9 - 3 = 6 and June is 6 - 3 = 3.
        enter_on(f->msgflx_mnth, 6, 0);  // September
        QVERIFY(f->Frame1->isVisible());
        QVERIFY(!f->fram_mnth->isVisible());
        QCOMPARE(f->txt_fr_dt->text(), QString("01-09-2017"));
        QCOMPARE(f->txt_to_Dt->text(), QString("30-09-2017"));
        QVERIFY(row_with(f->MSFlexGrid1, "01-09-2017", 3, "To SBI-chq 111") > 0);
        // The box holds the month's own credit, the 700.00 of 05-09-2017. The 500.00 of 01-09-2017
        // is a debit, and the balance brought forward is not counted.
        QCOMPARE(f->txt_prd_crd->text(), QString("700.00"));
        // A month without rows says so and stays on the summary.
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        enter_on(f->msgflx_mnth, 3, 0);  // June
        QVERIFY(shown_texts().contains("Sorry No Transactions In the Month You Selected"));
    }

    // The interest sheet on the ledger, then both prints: the ledger print keeps the
    // running balance (never the days), the interest print its own layout.
    void interest_sheet_and_prints()
    {
        auto* f = ramu_ledger();
        // The interest print stays disabled until a rate has been entered and the sheet worked
        // out, since it has nothing to print before that.
        QVERIFY(!f->Command2->isEnabled());
        f->txt_rt->setFocus();
        QTest::keyClicks(f->txt_rt, "12");
        QTest::keyClick(f->txt_rt, Qt::Key_Return);
        Grid* gr = f->MSFlexGrid1;
        QCOMPARE(gr->text_matrix(0, 11), QString("Balance"));
        QCOMPARE(gr->text_matrix(0, 12), QString("Period"));
        QCOMPARE(gr->text_matrix(0, 13), QString("Int Amt"));
        // The particulars column is given no width while the interest columns are shown.
        QCOMPARE(gr->col_width(3), 0);
        // Opening credit 750 on 01-05, the bill of 5000 on 02-05: one day at 750.
        QCOMPARE(gr->text_matrix(1, 11), QString("750.00"));
        QCOMPARE(gr->text_matrix(1, 12), QString("1"));
        // 12 percent of 750 is 90 a year, which comes to about 0.25 for one day. The cell is
        // compared as text, so the two digits before the point matter.
        QCOMPARE(gr->text_matrix(1, 13), QString("00.25"));
        QVERIFY(!f->txt_ttl_int->text().isEmpty());
        QVERIFY(f->Command2->isEnabled());

        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.back().name, QString("ind_Account_cr"));
        QVERIFY(ui::seam().reports.back().text.contains("Closing Balance (Cr) " +
                                                        report::indian_grouping(f->txt_cl_balance->text())));
        // In the plain ledger column 12 is the closing balance, but the interest sheet has put the
        // days there. The print must therefore not copy that column: 750 + 5000 gives 5750, where
        // a copied cell would give a count of days.
        const QString balance = c().scalar("SELECT run_cb FROM tmp_hd_dtls WHERE tr_dt = '02-05-2017'").toString();
        QCOMPARE(Money::from_db(balance), rs("5750"));

        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.back().name, QString("ind_account_ln"));
        // One row is stored for each line of the grid, less its heading.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_hd_dtls_loan").toLongLong(), qint64(gr->rows() - 1));
        QCOMPARE(c().scalar("SELECT int_amt FROM tmp_hd_dtls_loan WHERE tr_dt = '01-05-2017'").toString(), QString("00.25"));
    }

    // The statement's print on screen stands in the preview every short report has, with
    // every figure and text as the grid and the boxes show them: the longest particulars
    // whole, the totals and the closing balance grouped as the rows' amounts are.
    void statement_prints_whole_in_the_one_preview()
    {
        const qint64 lorry = seed::account("Sri Siddharoodha Lorry Transport And Goods Carriers Of Byadgi", 100, 24);
        // A negative amount is a debit in these seeds, so Ramu's line is looked for in column 5.
        // The account name has 61 characters and the narration 48, so more than 110 is reached
        // only when the cell holds both and the words that join them.
        seed::voucher(d(6, 1), 1,
                      {{s.ramu, -rs("12500"), {{"prt", "Freight and hamali of lorry KA-25-4567, 120 bags"}}},
                       {lorry, rs("12500"), {{"prt", "freight"}}}});
        auto* f = ramu_ledger();
        Grid* gr = f->MSFlexGrid1;
        const int freight = row_with(gr, "01-06-2017", 5, "12500.00");
        QVERIFY(freight > 0);
        const QString particulars = gr->text_matrix(freight, 3);
        QVERIFY2(particulars.size() > 110, qPrintable(particulars));
        // With the seam active a print is recorded and no preview is opened. It is switched off
        // for this one click and back on at once, so that later messages are recorded again.
        ui::seam().active = false;
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ui::seam().active = true;
        QPrintPreviewDialog* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
        QVERIFY(preview);
        // A QPointer turns null when the dialog is destroyed, so the wait at the end proves that
        // closing deletes the preview. The layout and its text are read before that.
        QPointer<QWidget> open_preview(preview);
        const report::Layout* pages = report::previewed_layout(preview);
        QVERIFY(pages);
        const QString printed = report::to_text(*pages);
        QVERIFY2(printed.contains(particulars), qPrintable(printed));
        QVERIFY2(printed.contains("12,500.00"), qPrintable(printed));
        const QString totals = "Total Credit " + report::indian_grouping(f->txt_total_credit->text()) +
                               "    Total Debit " + report::indian_grouping(f->txt_total_jamaa->text());
        // Guards the comparison that follows: with totals below 1000 grouped and ungrouped text
        // would be the same and the check would prove nothing.
        QVERIFY(totals.contains(','));
        QVERIFY2(printed.contains(totals), qPrintable(printed));
        // Without the lorry voucher the account closes at 5006.00 in credit; the debit of 12500.00
        // turns that into 7494.00 on the debit side, hence Dr.
        QVERIFY2(printed.contains("Closing Balance (Dr) " + report::indian_grouping(f->txt_cl_balance->text())),
                 qPrintable(printed));
        preview->close();
        QTRY_VERIFY(!open_preview);
    }

    // The period boxes: arrows move between them and on to the name; typing withdraws
    // the statement shown.
    void period_boxes()
    {
        auto* f = ramu_ledger();
        f->txt_fr_dt->setFocus();
        // The cursor stands in the middle of the date, so the Right key has to leave the box from
        // there and not only from the end of the text.
        f->txt_fr_dt->setCursorPosition(3);
        QTest::keyClick(f->txt_fr_dt, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_to_Dt));
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_fr_dt));
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Combo1));
        QVERIFY(f->Frame1->isVisible());
        f->txt_to_Dt->setFocus();
        f->txt_to_Dt->setCursorPosition(0);
        QTest::keyClick(f->txt_to_Dt, Qt::Key_3);
        QVERIFY(!f->Frame1->isVisible());
    }

    void page_numbers()
    {
        seed::account("Idle", 1);  // no journal rows: not listed
        // A row without a date is in no kept total, yet the account has a row; an account
        // whose only row was deleted has none.
        const qint64 undated = seed::account("Undated", 1);
        c().insert_row("cash_book", {{"fid", fx->fid}, {"hd_id", undated}, {"entr_tp", 1}, {"credit", rs("5")}});
        const qint64 emptied = seed::account("Emptied", 1);
        const qint64 gone = seed::credit(d(6, 1), emptied, rs("5"), 1);
        c().exec("DELETE FROM cash_book WHERE sr_no = ?", {gone});
        auto* f = open<frm_update_page_no>();
        Grid* gr = f->msgflx;
        QStringList names;
        // The last two rows are left out because they are not accounts; the very last is the "Cash
        // In Hand" line checked below.
        for (int r = 1; r < gr->rows() - 2; ++r) names << gr->text_matrix(r, 1);
        QVERIFY(!names.contains("Idle"));
        QVERIFY(names.contains("Undated"));
        QVERIFY(!names.contains("Emptied"));
        QCOMPARE(names.count("Ramu"), 1);
        QCOMPARE(gr->text_matrix(gr->rows() - 1, 1), QString("Cash In Hand"));
        // The names were collected from row 1 on, so an index becomes a grid row by adding 1. A
        // name that is missing would give row 0, the heading.
        const int ramu = names.indexOf("Ramu") + 1, sbi = names.indexOf("SBI") + 1;
        // Space switches the mark on and off. Ramu gets three presses and ends marked, SBI gets
        // one and is marked too, while Kiran is never touched and must keep an empty page number.
        for (int r : {ramu, sbi, ramu, ramu}) {
            gr->set_row(r);
            gr->set_col(5);
            QTest::keyClick(gr->table(), Qt::Key_Space);
        }
        f->cmb_grp->setFocus();
        // The letter must not spoil the number: "12a" is stored as 12, for both marked accounts at
        // once.
        QTest::keyClicks(f->cmb_grp->lineEdit(), "12a");
        QTest::keyClick(f->cmb_grp->lineEdit(), Qt::Key_Return);
        QCOMPARE(c().scalar("SELECT page_no FROM head_master WHERE hd_id = ?", {s.ramu}).toLongLong(), qint64(12));
        QCOMPARE(c().scalar("SELECT page_no FROM head_master WHERE hd_id = ?", {s.sbi}).toLongLong(), qint64(12));
        QVERIFY(c().scalar("SELECT page_no FROM head_master WHERE hd_id = ?", {s.kiran}).isNull());
        QVERIFY(shown_texts().contains("Details Saved Successfully"));
        QCOMPARE(gr->text_matrix(ramu, 2), QString("12"));
        QCOMPARE(gr->text_matrix(ramu, 5), QString("q"));
    }

    // Imported vouchers of the others' accounts: only from the others' list, after the
    // question, with the count shown.
    void imported_deletes()
    {
        const qint64 labour = seed::account("Hamali", 100, 24, "", {{"is_stemless", 1}});
        const qint64 q = seed::voucher(d(6, 1), 0, {{labour, rs("80"), {}}, {s.other, -rs("80"), {}}}, {{"import_no", 9}});
        // Carries the same import number as the voucher above but no row on the Hamali account. It
        // must survive, which shows that the deletion goes by the listed accounts and not by
        // import_no alone.
        const qint64 kept = seed::voucher(d(6, 2), 0, {{s.other, rs("80"), {}}, {s.sbi, -rs("80"), {}}}, {{"import_no", 9}});
        auto* f = open<frm_update_page_no>();
        QVERIFY(!f->cmd_delete->isVisible());
        QTest::keyClick(f, Qt::Key_F2);
        QVERIFY(f->cmd_delete->isVisible());
        // Not on the page-number list.
        QTest::mouseClick(f->cmd_delete, Qt::LeftButton);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {q}).toLongLong(), qint64(2));
        QVERIFY(shown_texts().contains("Get Others First."));
        QTest::mouseClick(f->cmd_labour, Qt::LeftButton);
        QCOMPARE(f->msgflx->text_matrix(1, 1), QString("Hamali"));
        QCOMPARE(f->msgflx->text_matrix(1, 2), QString("80.00"));
        // The answer has to be waiting before the click that raises the question. The No comes
        // first, since after a Yes there would be no rows left to prove that it is respected.
        ui::seam().answers = {ui::vbNo};
        QTest::mouseClick(f->cmd_delete, Qt::LeftButton);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {q}).toLongLong(), qint64(2));
        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(f->cmd_delete, Qt::LeftButton);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {q}).toLongLong(), qint64(0));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {kept}).toLongLong(), qint64(2));
        // The message counts cash_book rows, not vouchers: one voucher with two rows gives 2.
        QVERIFY(shown_texts().contains("2 Entries Deleted."));
    }
};

// The class with Q_OBJECT lives in a .cpp, so its generated moc code has to be included below it
// for the program to link.
QTEST_MAIN(TstStatementToolsWindow)
#include "tst_statement_tools_window.moc"
