#include "screens/books/vouchers/frm_cash_book_edit.h"
#include "screens/books/vouchers/frm_edit_jrnl.h"
#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "engine/books/account_statement/mdl_statement.h"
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
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using seed::d;
using seed::rs;
// Runs of rows read by place: the first and the last of each, counted from 0.
using Runs = QList<QPair<int, int>>;

// The two journal editors driven by keys and double-clicks, the dialogs answered as the
// operator would: listings, the revisions through the grid, the account-change panel,
// "Delete ALL", the transfer of a date and the bill-payment view.
class TstJournalEditors : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    DialogAnswers answers;
    qint64 bank = 0, ramesh = 0, suresh = 0, rent = 0;
    qint64 other_fid = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& where, const db::Params& params = {})
    {
        return c().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, params).toLongLong();
    }
    Money amount_of(qint64 sr, const char* side)
    {
        return c().first("SELECT * FROM cash_book WHERE sr_no = ?", {sr})->money(side);
    }
    template <typename F> F* activate(F* f)
    {
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    // The editor as its openers leave it (a date handed over or none), shown modeless so
    // the test can drive it.
    frm_cash_book_edit* open_cash_book(const QString& date_text = QString())
    {
        app_state().date_mask_text = date_text;
        auto* f = forms::get<frm_cash_book_edit>();
        f->show_modeless();
        return activate(f);
    }
    // A double-click on the cell, by keys: the cell made current and Enter pressed on it.
    static void act_on(Grid* grid, int row, int col)
    {
        grid->setFocus();
        grid->set_row(row);
        grid->set_col(col);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // A busy date, 12-06-2017: 450 hand vouchers (more than two runs of the grid's reads),
    // credit i on row i, Rent on the odd rows and State Bank on the even ones; among them,
    // every hundredth, a row of the next date and a posting of the date. Their sr_nos in order.
    std::vector<qint64> seed_busy_date()
    {
        std::vector<qint64> rows;
        db::Transaction tx(c());
        for (int i = 1; i <= 450; ++i) {
            rows.push_back(seed::credit(d(6, 12), i % 2 ? rent : bank, Money(i), 1));
            if (i % 100 == 0) {
                seed::credit(d(6, 13), rent, Money(9000 + i), 1);
                seed::credit(d(6, 12), rent, Money(9000 + i), 0);
            }
        }
        tx.commit();
        return rows;
    }
    // Row r of the busy date's grid as the table shows it: its Sl No, its voucher's row and
    // amount and its account.
    static void check_busy_row_shown(Grid* grid, const std::vector<qint64>& rows, int r)
    {
        const QAbstractItemModel* m = grid->table()->model();
        QCOMPARE(m->index(r, 0).data().toString(), QString::number(r));
        QCOMPARE(m->index(r, 5).data().toString(), QString::number(rows[size_t(r - 1)]));
        QCOMPARE(m->index(r, 3).data().toString(), grid_amount(Money(r)));
        QCOMPARE(m->index(r, 2).data().toString(), QString(r % 2 ? "Rent-" : "State Bank-"));
    }
    static int row_of(Grid* grid, qint64 sr_no)
    {
        for (int r = 1; r < grid->rows(); ++r)
            if (grid->text_matrix(r, 5) == QString::number(sr_no)) return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        answers = DialogAnswers{};
        answers.install();
        session().current_user_id = 5;
        app_state().show_menu_on_close = true;
        app_state().date_mask_text.clear();
        session().right_cash_ed = true;
        bank = seed::account("State Bank", 3, 1, "");
        ramesh = seed::account("Ramesh Traders");
        suresh = seed::account("Suresh And Co", 1, 22, "Hubli");
        rent = seed::account("Rent", 3, 9, "");
    }
    void cleanup() { forms::unload_all(); }

    // A busy date's rows are read as the grid comes to them, a run of rows at a time: read
    // from the last row back to the first and over the runs' edges, every row is the row of
    // its place in sr_no order, with its amount; a row of another date or entry type among
    // them is in none.
    void a_busy_date_is_listed_run_by_run()
    {
        const std::vector<qint64> rows = seed_busy_date();
        auto* f = open_cash_book("12-06-2017");
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(grid->rows(), 451);
        for (const int r : {450, 401, 400, 399, 201, 200, 199, 2, 1, 250}) {
            QCOMPARE(grid->text_matrix(r, 5), QString::number(rows[size_t(r - 1)]));
            QCOMPARE(grid->text_matrix(r, 0), QString::number(r));
            QCOMPARE(grid->text_matrix(r, 3), grid_amount(Money(r)));
            QCOMPARE(grid->text_matrix(r, 2), QString(r % 2 ? "Rent-" : "State Bank-"));
        }
    }

    // The keys move about a busy date's grid as about any list, across runs not read yet:
    // from the last row back to the first (the heading row never taken, nor left in place of
    // the first), a page at a time either way and a row at a time after a far jump; the row
    // the keys reach and the row at the top of the view are shown with their own texts.
    // -1: a row between the first and the last.
    void keys_move_about_a_busy_date_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("row");
        const auto times = [](int n, const QString& k) {
            QStringList out;
            for (int i = 0; i < n; ++i) out << k;
            return out;
        };
        QTest::newRow("Ctrl+End") << QStringList{"Ctrl+End"} << 450;
        QTest::newRow("Ctrl+End, Ctrl+Home") << QStringList{"Ctrl+End", "Ctrl+Home"} << 1;
        QTest::newRow("Ctrl+End, Ctrl+Home, Down") << QStringList{"Ctrl+End", "Ctrl+Home", "Down"} << 2;
        QTest::newRow("Ctrl+End, Up") << QStringList{"Ctrl+End", "Up"} << 449;
        QTest::newRow("Ctrl+End, PgDown") << QStringList{"Ctrl+End", "PgDown"} << 450;
        QTest::newRow("Ctrl+End, PgUp") << QStringList{"Ctrl+End", "PgUp"} << -1;
        QTest::newRow("Ctrl+End, PgUp to the top") << QStringList{"Ctrl+End"} + times(60, "PgUp") << 1;
        QTest::newRow("Ctrl+End, Ctrl+Home, PgDown") << QStringList{"Ctrl+End", "Ctrl+Home", "PgDown"} << -1;
        QTest::newRow("Ctrl+End, Ctrl+Home, Up") << QStringList{"Ctrl+End", "Ctrl+Home", "Up"} << 1;
    }
    void keys_move_about_a_busy_date()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, row);
        const std::vector<qint64> rows = seed_busy_date();
        auto* f = open_cash_book("12-06-2017");
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(grid->rows(), 451);
        grid->setFocus();
        QTRY_VERIFY(grid->table()->hasFocus());
        for (const QString& k : keys) {
            const QKeyCombination pressed = QKeySequence(k)[0];
            press_on(f, pressed.key(), pressed.keyboardModifiers());
        }
        grid->table()->viewport()->repaint();
        if (row > 0) QCOMPARE(grid->row(), row);
        else QVERIFY2(grid->row() > 1 && grid->row() < 450, qPrintable(QString::number(grid->row())));
        if (row == 1) QCOMPARE(grid->top_row(), 1);
        // The row reached is in view, below the heading, and the rows from the top down to it
        // show their own texts.
        QTableView* t = grid->table();
        const QRect cell = t->visualRect(t->model()->index(grid->row(), 0));
        QVERIFY(cell.top() >= t->rowHeight(0) && cell.bottom() <= t->viewport()->height());
        for (int r = grid->top_row(); r <= grid->row(); ++r) check_busy_row_shown(grid, rows, r);
    }

    // The cash book editor's rows of a date, counted from the day totals and read a run at a
    // time by place, are the rows the day's whole read gives, in its order: with rows without
    // an account (in no total), another firm's vouchers between them, postings, a row without
    // an entry type and the vouchers of the days either side; whatever order the runs come in.
    void hand_vouchers_are_counted_and_read_by_place_data()
    {
        QTest::addColumn<Runs>("runs");
        QTest::newRow("in order") << Runs{{0, 6}, {7, 13}, {14, 20}, {21, 27}, {28, 34}, {35, 41}, {42, 48}};
        QTest::newRow("from the end back") << Runs{{42, 48}, {35, 41}, {28, 34}, {21, 27}, {14, 20}, {7, 13}, {0, 6}};
        QTest::newRow("the middle, then each side") << Runs{{12, 15}, {16, 30}, {0, 11}, {31, 44}};
        QTest::newRow("a run past one read, then between") << Runs{{0, 3}, {10, 12}, {4, 9}, {13, 13}, {30, 60}};
        QTest::newRow("again, and past the end") << Runs{{5, 9}, {5, 9}, {0, 4}, {40, 99}, {42, 50}};
    }
    void hand_vouchers_are_counted_and_read_by_place()
    {
        QFETCH(Runs, runs);
        const QDate day = d(6, 12);
        for (int i = 1; i <= 35; ++i) {
            if (i % 5 == 0) seed::credit(day, rent, Money(500 + i), 1, {}, other_fid);
            if (i % 7 == 0) seed::debit(day, 0, Money(700 + i), 1, {{"hd_id", db::Param()}});
            else if (i % 4 == 0) seed::credit(day, bank, Money(i), 0);
            else if (i == 9) seed::credit(day, bank, Money(i), 1, {{"entr_tp", db::Param()}});
            else if (i == 11) seed::debit(day.addDays(-1), suresh, Money(i), 1);
            else if (i == 13) seed::debit(day.addDays(1), suresh, Money(i), 1);
            else seed::voucher(day, 1, {{i % 2 ? ramesh : suresh, Money(100 + i)}, {bank, -Money(100 + i)}});
        }
        const Books b = session_books();
        const std::vector<JournalEntry> whole = entries_of_day(b, day, EntrySet::hand_vouchers);
        QCOMPARE(int(whole.size()), 45);
        QCOMPARE(hand_entry_count_of_day(b, day), qint64(whole.size()));
        QCOMPARE(hand_entry_count_of_day(b, day.addDays(1)), qint64(1));
        QCOMPARE(hand_entry_count_of_day(b.of_firm(other_fid), day), qint64(7));
        HandEntriesOfDay reader(day);
        for (const auto& [first, last] : runs) {
            const std::vector<JournalEntry> got = reader.rows(b, first, last);
            const int expected = std::max(0, std::min(last, int(whole.size()) - 1) - first + 1);
            QCOMPARE(int(got.size()), expected);
            for (int k = 0; k < expected; ++k) {
                const JournalEntry& want = whole[size_t(first + k)];
                QCOMPARE(got[size_t(k)].sr_no, want.sr_no);
                QCOMPARE(got[size_t(k)].hd_id, want.hd_id);
                QCOMPARE(got[size_t(k)].account, want.account);
                QCOMPARE(got[size_t(k)].credit, want.credit);
                QCOMPARE(got[size_t(k)].debit, want.debit);
                QCOMPARE(got[size_t(k)].q_id, want.q_id);
            }
        }
    }

    // A voucher of a date, found by its id, is the firm's hand-voucher rows of that date that
    // carry it: not another firm's rows under the same id, nor its rows of another date or
    // entry type (both the editors' read and the statement's).
    void a_voucher_of_a_date_is_its_firms_rows_of_that_date()
    {
        const QDate day = d(6, 12);
        seed::voucher(day, 1, {{rent, Money(40)}, {bank, -Money(40)}});  // another voucher of the day
        const qint64 q = seed::voucher(day, 1, {{ramesh, Money(250)}, {bank, -Money(250)}});
        const std::vector<qint64> own{c().scalar("SELECT MIN(sr_no) FROM cash_book WHERE q_id = ?", {q}).toLongLong(),
                                      c().scalar("SELECT MAX(sr_no) FROM cash_book WHERE q_id = ?", {q}).toLongLong()};
        seed::credit(day, rent, Money(7), 1, {{"q_id", q}}, other_fid);
        seed::credit(day.addDays(1), rent, Money(8), 1, {{"q_id", q}});
        seed::credit(day, rent, Money(9), 0, {{"q_id", q}});
        seed::credit(day, rent, Money(6), 1, {{"q_id", q}}, other_fid);
        const Books b = session_books();
        std::vector<qint64> editors, statement;
        for (const JournalEntry& e : hand_voucher_of_day(b, day, q)) editors.push_back(e.sr_no);
        for (const DayEntry& e : read_day_entries(b, day, own.back())) statement.push_back(e.sr_no);
        QCOMPARE(editors, own);
        QCOMPARE(statement, own);
    }

    void the_cash_book_of_a_date_is_listed()
    {
        const qint64 q = seed::voucher(d(6, 10), 1, {{bank, rs("1500")}, {ramesh, rs("-1500"), {{"chno", "445566"}}}});
        const qint64 half = seed::credit(d(6, 10), rent, rs("0.5"), 1, {{"prt", "Sundry"}});
        const qint64 paying = seed::debit(d(6, 10), suresh, rs("900"), 1, {{"v_bl_no", 77}, {"far_pay", 1}, {"is_multi", 1}});
        seed::credit(d(6, 10), rent, rs("5"), 0);      // a posting: not a hand voucher
        seed::credit(d(6, 11), rent, rs("5"), 1);      // the latest date of hand vouchers
        auto* f = open_cash_book("10-06-2017");
        Grid* grid = f->MSFlexGrid1;
        QVERIFY(!grid->isHidden());
        QVERIFY(!f->cmd_Delete_all->isHidden());
        QCOMPARE(grid->rows(), 5);
        QCOMPARE(grid->cols(), 9);
        QCOMPARE(grid->text_matrix(0, 0), QString("Sl No"));
        const int cheque = row_of(grid, c().scalar("SELECT sr_no FROM cash_book WHERE chno = '445566'").toLongLong());
        QCOMPARE(grid->text_matrix(cheque, 2), QString("Ramesh Traders-Cheque No :445566"));
        QCOMPARE(grid->text_matrix(cheque, 4), QString("1500.00"));
        QCOMPARE(grid->text_matrix(cheque, 6), QString::number(q));
        QCOMPARE(grid->text_matrix(row_of(grid, half), 3), QString(".50"));
        QCOMPARE(grid->text_matrix(row_of(grid, half), 2), QString("Rent-Sundry"));
        QCOMPARE(grid->text_matrix(row_of(grid, half), 6), QString());
        QCOMPARE(grid->text_matrix(row_of(grid, paying), 7), QString("77"));
        QCOMPARE(grid->text_matrix(row_of(grid, paying), 8), QString("1"));
        QCOMPARE(grid->col_width(5), 0);
        // F1: the date's bill payments, whatever their entry type.
        seed::debit(d(6, 10), suresh, rs("10"), 0, {{"v_bl_no", 78}, {"far_pay", 1}});
        QTest::keyClick(f, Qt::Key_F1);
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->text_matrix(1, 2), QString("Suresh And Co-"));
        QCOMPARE(grid->col_width(2), 4000);
        // A partial date is not taken by F1, but Enter completes it.
        f->txt_date->setText("10-06-____");
        QTest::keyClick(f, Qt::Key_F1);
        QCOMPARE(shown_texts().last(), QString("Enter Valid Date in DD-MM-YYYY Format"));
        f->txt_date->setFocus();
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        QCOMPARE(f->txt_date->text(), QString("10-06-2017"));
        QCOMPARE(grid->rows(), 5);
        // Esc returns to the opener: no main menu, the handed date emptied.
        f->unload();
        QCOMPARE(app_state().date_mask_text, QString());
        QVERIFY(app_state().show_menu_on_close);
        // From the menu the latest date of hand vouchers is listed.
        f = open_cash_book();
        QCOMPARE(f->txt_date->text(), QString("11-06-2017"));
    }

    void revisions_through_the_grid()
    {
        const qint64 q = seed::voucher(d(6, 10), 1, {{bank, rs("1000")}, {ramesh, rs("-600")}, {suresh, rs("-400")}},
                                       {{"is_multi", 1}});
        auto sr = [&](qint64 hd) { return c().scalar("SELECT sr_no FROM cash_book WHERE hd_id = ?", {hd}).toLongLong(); };
        auto* f = open_cash_book("10-06-2017");
        Grid* grid = f->MSFlexGrid1;
        // The credit of a multiple-debit voucher: refused before any dialog.
        act_on(grid, row_of(grid, sr(bank)), 3);
        QCOMPARE(shown_messages().last(), QString("Sorry: Sorry This is Multiple Debit Entry..Need to Delete and  RE ENTER"));
        QVERIFY(answers.seen.isEmpty());
        // A debit: that row, and the credit follows.
        answers.script = {"amount 700"};
        act_on(grid, row_of(grid, sr(ramesh)), 4);
        QCOMPARE(amount_of(sr(ramesh), "debit"), rs("700"));
        QCOMPARE(amount_of(sr(bank), "credit"), rs("1100"));
        QCOMPARE(grid->text_matrix(row_of(grid, sr(bank)), 3), QString("1100.00"));
        // Delete a debit (Yes): the voucher is down to two rows.
        answers.script = {"yes"};
        act_on(grid, row_of(grid, sr(suresh)), 0);
        QCOMPARE(answers.seen.last(), QString("yes/no: Are You Sure to Delete This Transaction??"));
        QCOMPARE(count("q_id = ?", {q}), 2);
        QCOMPARE(count("q_id = ? AND is_multi = 0", {q}), 2);
        // Now the credit may change, and both rows follow.
        answers.script = {"amount 900"};
        act_on(grid, row_of(grid, sr(bank)), 3);
        QCOMPARE(amount_of(sr(ramesh), "debit"), rs("900"));
        // A new amount of 0 is refused.
        answers.script = {"amount 0"};
        act_on(grid, row_of(grid, sr(bank)), 3);
        QCOMPARE(shown_texts().last(), QString("Enter Amount."));
        QCOMPARE(amount_of(sr(bank), "credit"), rs("900"));
        // Moving the date: No changes nothing; Yes and a date moves the voucher.
        answers.script = {"no"};
        act_on(grid, row_of(grid, sr(bank)), 1);
        QCOMPARE(count("tr_dt = ?", {d(6, 10)}), 2);
        answers.script = {"yes", "date 20-06-2017"};
        act_on(grid, row_of(grid, sr(bank)), 1);
        QCOMPARE(count("tr_dt = ?", {d(6, 20)}), 2);
        QVERIFY(grid->isHidden());
    }

    void the_account_change_panel()
    {
        const qint64 a1 = seed::credit(d(6, 10), ramesh, rs("100"), 1, {{"prt", "old"}});
        const qint64 a2 = seed::credit(d(6, 10), ramesh, rs("200"), 1);
        const qint64 other_day = seed::credit(d(6, 11), ramesh, rs("300"), 1);
        seed::account("Suresh And Co", 1, 22, "Gadag");
        auto* f = open_cash_book("10-06-2017");
        Grid* grid = f->MSFlexGrid1;
        act_on(grid, row_of(grid, a1), 2);
        QVERIFY(!f->fram_update_hid->isHidden());
        QCOMPARE(f->txt_old_nm->text(), QString("Ramesh Traders"));
        QCOMPARE(f->txt_edit_prt->text(), QString("old"));
        // Without "ALL": the particulars are required, then the one row changes, particulars too.
        f->Text5->setFocus();
        f->Text5->setText("Suresh");
        QTest::keyClick(f->Text5, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f->Text5->text(), QString("Suresh And Co"));
        QCOMPARE(f->txt_id->text(), QString("Gadag"));
        f->txt_edit_prt->clear();
        QTest::keyClick(f->txt_edit_prt, Qt::Key_Return);
        QCOMPARE(shown_texts().last(), QString("Enter Particulars"));
        f->txt_id->setText("Hubli");
        f->txt_edit_prt->setText("moved to Suresh");
        QTest::keyClick(f->txt_edit_prt, Qt::Key_Return);
        QCOMPARE(answers.seen.last(), QString("notice: Details Saved Successfully"));
        const auto moved = c().first("SELECT * FROM cash_book WHERE sr_no = ?", {a1});
        QCOMPARE(moved->i64("hd_id"), suresh);
        QCOMPARE(moved->text("prt"), QString("moved to Suresh"));
        QCOMPARE(moved->i64("edit_id"), 5);
        QVERIFY(f->fram_update_hid->isHidden());
        // "ALL": every row of the present account on the date.
        act_on(grid, row_of(grid, a2), 2);
        f->Check2->setChecked(true);
        f->Text5->setText("Rent");
        f->txt_id->setText("*-*-*");
        QTest::keyClick(f->Text5, Qt::Key_Return);
        QCOMPARE(count("hd_id = ? AND sr_no = ? AND edit_id = 5", {rent, a2}), 1);
        QCOMPARE(count("hd_id = ? AND sr_no = ?", {ramesh, other_day}), 1);
        // An unknown name changes nothing; Esc closes only the panel.
        act_on(grid, row_of(grid, a2), 2);
        f->Text5->setText("Nobody");
        f->txt_id->setText("*-*-*");
        QTest::keyClick(f->Text5, Qt::Key_Return);
        QVERIFY(!f->fram_update_hid->isHidden());
        QTest::keyClick(f->Text5, Qt::Key_Escape);
        QVERIFY(f->fram_update_hid->isHidden());
        QVERIFY(f->isVisible());
    }

    void delete_all_and_transfer()
    {
        seed::credit(d(6, 10), ramesh, rs("100"), 1);
        seed::debit(d(6, 10), suresh, rs("100"), 1);
        seed::credit(d(6, 10), rent, rs("7"), 0);
        auto* f = open_cash_book("10-06-2017");
        ui::seam().answers = {ui::vbYes, ui::vbNo};
        f->cmd_Delete_all->click();
        QCOMPARE(count("tr_dt = ?", {d(6, 10)}), 3);
        // The transfer: a date that is no date, or the same date, moves nothing.
        ui::seam().answers = {ui::vbYes};
        f->txt_tr_date->setFocus();
        QCOMPARE(f->txt_tr_date->text(), QString("10-06-2017"));
        QTest::keyClick(f->txt_tr_date, Qt::Key_Return);
        QCOMPARE(shown_texts().last(), QString("Enter Valid Date"));
        ui::seam().answers = {ui::vbYes};
        f->txt_tr_date->setText("15-06-2017");
        QTest::keyClick(f->txt_tr_date, Qt::Key_Return);
        QCOMPARE(shown_messages().last(), QString("Success: Transactions Transferred"));
        QCOMPARE(f->txt_date->text(), QString("15-06-2017"));
        QCOMPARE(count("tr_dt = ? AND entr_tp = 1", {d(6, 15)}), 2);
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_Delete_all->click();
        QCOMPARE(count("entr_tp = 1"), 0);
        QCOMPARE(count("entr_tp = 0"), 1);
        const QStringList last = shown_messages().mid(shown_messages().size() - 2);
        QCOMPARE(last, (QStringList{"Success: Transactions Deleted", "Sorry: No Transaction On the Date You Entered"}));
        QVERIFY(f->cmd_Delete_all->isHidden());
    }

    void the_editors_need_the_cash_edit_right()
    {
        session().right_cash_ed = false;
        app_state().date_mask_text = "10-06-2017";
        open_cash_book_editor();
        open_journal_editor();
        QCOMPARE(shown_texts(), (QStringList{"This Facility Is Not Enabled For You.", "This Facility Is Not Enabled For You."}));
        QVERIFY(!forms::find<frm_cash_book_edit>());
        QVERIFY(!forms::find<frm_edit_jrnl>());
    }

    void the_journal_editor()
    {
        const qint64 q = seed::voucher(d(6, 10), 0, {{ramesh, rs("1500")}, {rent, rs("-1500")}});
        const qint64 q2 = seed::voucher(d(6, 10), 0, {{ramesh, rs("300")}, {suresh, rs("200")}, {rent, rs("-250")},
                                                       {bank, rs("-250")}});
        const qint64 alone = seed::debit(d(6, 10), suresh, rs("40"), 0);
        seed::credit(d(6, 10), ramesh, rs("9"), 0, {{"p_bl_no", 4}});   // a bill's row: not listed
        seed::credit(d(6, 10), ramesh, rs("9"), 1);                       // a hand voucher: not listed
        app_state().date_mask_text = "10-06-2017";
        auto* f = forms::get<frm_edit_jrnl>();
        f->show_modeless();
        activate(f);
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(grid->rows(), 8);
        QCOMPARE(grid->cols(), 7);
        auto sr_of = [&](qint64 voucher, qint64 hd) {
            return c().scalar("SELECT sr_no FROM cash_book WHERE q_id = ? AND hd_id = ?", {voucher, hd}).toLongLong();
        };
        answers.script = {"amount 2500"};
        act_on(grid, row_of(grid, sr_of(q, ramesh)), 3);
        QCOMPARE(count("q_id = ? AND (credit = ? OR debit = ?) AND edit_id = 5", {q, rs("2500"), rs("2500")}), 2);
        QCOMPARE(grid->text_matrix(row_of(grid, sr_of(q, rent)), 4), QString("2500.00"));
        // Several rows on both sides: refused.
        act_on(grid, row_of(grid, sr_of(q2, rent)), 4);
        QCOMPARE(shown_texts().last(), QString("Sorry This is Multiple Debit Entry..Need to Delete and  RE ENTER"));
        // A row without a voucher changes alone; the particulars of a credit row open nothing.
        answers.script = {"amount 45"};
        act_on(grid, row_of(grid, alone), 4);
        QCOMPARE(amount_of(alone, "debit"), rs("45"));
        act_on(grid, row_of(grid, sr_of(q, ramesh)), 2);
        QVERIFY(f->fram_update_hid->isHidden());
        // The particulars of a debit row: the row moves to another account with new particulars.
        act_on(grid, row_of(grid, alone), 2);
        QVERIFY(!f->fram_update_hid->isHidden());
        f->Text5->setText("Rent");
        f->txt_edit_prt->setText("  corrected  ");
        QTest::keyClick(f->Text5, Qt::Key_Return);
        QCOMPARE(c().first("SELECT * FROM cash_book WHERE sr_no = ?", {alone})->text("prt"), QString("corrected"));
        QCOMPARE(count("sr_no = ? AND hd_id = ?", {alone, rent}), 1);
        // Deleting a voucher row deletes the whole voucher, also its rows not listed.
        c().exec("UPDATE cash_book SET p_bl_no = 9 WHERE q_id = ? AND hd_id = ?", {q2, bank});
        answers.script = {"yes"};
        act_on(grid, row_of(grid, sr_of(q2, ramesh)), 0);
        QCOMPARE(count("q_id = ?", {q2}), 0);
        // Esc returns to the opener; from the menu it would show the menu.
        f->unload();
        QCOMPARE(app_state().date_mask_text, QString());
    }
};

QTEST_MAIN(TstJournalEditors)
#include "tst_journal_editors.moc"
