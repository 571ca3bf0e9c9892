/*
 * Drives the payment and final accounts forms as a user would, by key events and by direct calls
 * of their click handlers, on a database seeded anew before each test. What the forms do is read
 * back from three places: the grid cells, the rows in the database and ui::seam(). The seam takes
 * the answers to questions beforehand and records messages, reports and opened files, so a test
 * empties a record before the step it measures. A form that was merely hidden can be met again by
 * a later test, so the order in which tests hide or unload forms matters.
 */
#include "screens/books/final_accounts/frm_balance_Sheet.h"
#include "screens/books/payments/frm_bazar_yadi_mer.h"
#include "screens/books/payments/frm_ddl_cheque.h"
#include "screens/common/form_style.h"
#include "screens/books/payments/frm_cheque_edit.h"
#include "screens/books/final_accounts/frm_new_trial_balance.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/zip_parts.h"
#include "engine/platform/excel/workbook.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using seed::d;
using seed::rs;
namespace col = payments::col;

using OpenList = std::function<PaymentGridForm*()>;
// A data row's values travel through addColumn and QFETCH as meta types, so the function type has
// to be declared as one before a row can carry it.
Q_DECLARE_METATYPE(OpenList)

// The payables form driven by its keys, from the list to a posted payment and its printed
// cheque, and the prints of the payment lists and the final accounts on their designs.
class TstPaymentForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Account ids, given afresh by init() before each test; the values of an earlier test must not
    // be relied on.
    qint64 bank = 0, ramu = 0, somu = 0;

    // Empties the box and puts the cursor at its start before typing, so the digits fill it from
    // the first position whatever it held. The digits are day, month and year without separators:
    // "31052017" is 31-05-2017. The date is not entered yet; the caller sends Enter or leaves the
    // box.
    static void type_date(QLineEdit* box, const QString& digits)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        box->home(false);
        QTest::keyClicks(box, digits);
    }
    // Types as a user does on a cell that is not being edited: the first character goes to the
    // table and opens the editor, the rest goes to the editor, and Enter ends it. For "400" the
    // table gets "4" and the editor "00". The text must not be empty, or no editor opens. A
    // failing QVERIFY returns from this helper alone, so the calling test still runs on with the
    // failure recorded.
    static void type_in_cell(Grid* gr, int r, int c, const QString& text)
    {
        gr->setFocus();
        gr->set_row(r);
        gr->set_col(c);
        QTest::keyClicks(gr->table(), text.left(1));
        QVERIFY(gr->editor_open());
        QTest::keyClicks(gr->editor(), text.mid(1));
        QTest::keyClick(gr->editor(), Qt::Key_Return);
    }
    // The payables form with its list as on 31-05-2017, built by its keys.
    static frm_bazar_yadi_mer* payables_of_31_may()
    {
        // The window is made active first because keyboard focus, which moves from box to box
        // here, belongs to the active window. Enter on the date passes the focus to the filter,
        // and Enter on the filter builds the list, so both are needed, in that order.
        auto* f = forms::get<frm_bazar_yadi_mer>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        type_date(f->txt_date, "31052017");
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        QTest::keyClick(f->txt_filter, Qt::Key_Return);
        return f;
    }
    void copy_design(const QString& file)
    {
        QVERIFY(stage_designs(fx->path("Reports"), {file}));
    }
    // Texts of the messages titled "Error" that the seam still holds. Messages stay there until
    // the seam is reset, so an empty result covers every step since then, not just the last one.
    static QStringList errors()
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::seam().shown)
            if (m.title == "Error") out << m.text;
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(fx->db());
        for (const char* f : {"cheque_list.json", "b_yAdi_mer.json", "pur_bl_comm.json", "balance_sheet_std.json",
                              "cheque_print1_1.json"})
            copy_design(f);
        // The cheque layout is looked up by firm: for a firm with id 5 the design is
        // cheque_print5_1. The staged file therefore takes the fixture's firm id, which exists
        // only once the fixture is made, and this has to follow the copying above.
        QFile::rename(fx->path("Reports/cheque_print1_1.json"),
                      fx->path(QString("Reports/cheque_print%1_1.json").arg(fx->fid)));
    }
    void cleanupTestCase() { fx.reset(); }
    // Runs before each test and before each row of a data-driven one, so no row sees what another
    // wrote. The figures are what the tests count on: Ramu is owed 1000, Somu 500 - 200 = 300,
    // together 1300, and the bank has no entries. A change here moves the expected balances,
    // totals and row counts below.
    void init()
    {
        seed::begin_test(fx->fid);
        session().year_from = d(4, 1);
        session().year_to = d(3, 31);
        bank = seed::account("Canara Bank", 1, 1);
        ramu = seed::account("Ramu Traders", 1, 21, "Byadgi", {{"tin", "29A"}});
        somu = seed::account("Somu & Sons", 1, 21, "Byadgi", {{"tin", "29B"}});
        seed::credit(d(4, 10), ramu, rs("1000"), 0, {{"p_bl_no", 7}});
        seed::credit(d(4, 12), somu, rs("500"), 0, {{"p_bl_no", 8}});
        seed::debit(d(5, 2), somu, rs("200"));
    }

    // List, pay and post by keys; the list comes back with the payment taken off, and the
    // day's cheque prints on the first bank's layout.
    void payables_to_a_printed_cheque()
    {
        auto* f = forms::get<frm_bazar_yadi_mer>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        QCOMPARE(f->txt_nm->itemText(0), QString("Canara Bank"));

        type_date(f->txt_date, "31052017");
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        // The second Enter goes to the filter, so the focus has to have arrived there by itself.
        QCOMPARE(QApplication::focusWidget(), f->txt_filter);
        QTest::keyClick(f->txt_filter, Qt::Key_Return);
        Grid* gr = f->MSFlexGrid1;
        // Nothing was typed in the filter: 0.01 is the least balance listed when the user gives
        // none, which keeps settled accounts off the list.
        QCOMPARE(f->txt_filter->text(), QString("0.01"));
        // Row 0 is the heading, so two parties make three rows.
        QCOMPARE(gr->rows(), 3);
        QCOMPARE(gr->text_matrix(1, col::name), QString("Ramu Traders"));
        QCOMPARE(gr->text_matrix(1, col::balance), QString("1000.00"));
        QCOMPARE(gr->text_matrix(2, col::balance), QString("300.00"));
        QCOMPARE(f->txt_total->text(), QString("1300.00"));

        // Typing on the name column types the amount; more than the balance asks first.
        ui::seam().answers = {ui::vbNo};
        type_in_cell(gr, 1, col::name, "1200");
        QCOMPARE(shown_texts().last(), QString("Paying Amount is More Than Balance Amount..Want to Continue?"));
        // Answering No leaves the editor open on the refused figure. It has to be escaped before
        // the next cell is typed, since type_in_cell() sends its first key to the table.
        QVERIFY(gr->editor_open());
        QTest::keyClick(gr->editor(), Qt::Key_Escape);
        type_in_cell(gr, 1, col::to_pay, "400");
        QCOMPARE(gr->text_matrix(1, col::to_pay), QString("400.00"));
        // Enter on an amount moves on to the next party, so the cheque number of row 1 needs its
        // row set again.
        QCOMPARE(gr->row(), 2);
        QCOMPARE(f->txt_ttl_pay->text(), QString("400.00"));
        type_in_cell(gr, 1, col::cheque_no, "715");
        // The key columns are never edited.
        gr->set_row(1);
        gr->set_col(col::hd_id);
        QTest::keyClicks(gr->table(), "9");
        QVERIFY(!gr->editor_open());
        QCOMPARE(gr->text_matrix(1, col::hd_id), QString::number(ramu));

        // Paid a day after the list date of 31-05-2017. The list shown after saving takes the
        // payment off all the same (1000 - 400 = 600.00), while the bill-wise print further down,
        // which stops at the list date, still has 1,000.00.
        type_date(f->txt_paid_dt, "01062017");
        f->txt_nm->setCurrentIndex(0);
        // The answer is queued before the call because the question is asked inside it.
        ui::seam().answers = {ui::vbYes};
        f->cmd_save_Click();
        QCOMPARE(errors(), QStringList());
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        // Exactly one row may carry both the cheque number and the batch number; any other row the
        // save posts must not match both.
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM cash_book WHERE chno = '715' AND batch_no = 1").toInt(), 1);
        QCOMPARE(gr->text_matrix(1, col::balance), QString("600.00"));
        // The amount is gone from the rebuilt list, so saving again cannot pay it a second time.
        QCOMPARE(gr->text_matrix(1, col::to_pay), QString());

        // The same cheque number again on that bank, for another party, is refused.
        type_in_cell(gr, 2, col::to_pay, "10");
        type_in_cell(gr, 2, col::cheque_no, "715");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save_Click();
        QCOMPARE(shown_texts().last(), QString(payments::kChequeAlreadyIssued) +
                                           "\nCheque No 715 of row 2 (Somu & Sons) was issued to Ramu Traders.");
        // A refused save leaves the typed amount in the grid; it is cleared so the later steps
        // start with nothing to pay.
        gr->set_text_matrix(2, col::to_pay, QString());

        // The day's cheques, read only.
        auto* cheques = forms::get<frm_cheque_edit>();
        cheques->show_modeless();
        QApplication::setActiveWindow(cheques);
        type_date(cheques->txt_date, "01062017");
        QTest::keyClick(cheques->txt_date, Qt::Key_Return);
        // The heading and one cheque: the refused payment to Somu left no cheque behind.
        QCOMPARE(cheques->MSFlexGrid1->rows(), 2);
        QCOMPARE(cheques->MSFlexGrid1->text_matrix(1, 1), QString("Ramu Traders"));
        QCOMPARE(cheques->MSFlexGrid1->text_matrix(1, 2), QString("400.00"));
        cheques->hide();

        // Leaving the paid date fills the batch box with that date's batches. The handler is
        // called directly, as the batch was posted after the date had been typed, and the cheque
        // print needs the batch to choose from.
        f->txt_paid_dt_LostFocus();
        QCOMPARE(f->cmb_batch->count(), 1);
        // Reports are counted from here by position: the cheque is 0, then cmd_list, cmd_print and
        // Command1 add 1, 2 and 3 in the order they are clicked.
        ui::seam().reports.clear();
        f->cmd_chq_Click();
        QCOMPARE(errors(), QStringList());
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("cheque_print%1_1").arg(fx->fid));
        QVERIFY(ui::seam().reports[0].text.contains("Ramu Traders"));
        QVERIFY(ui::seam().reports[0].text.contains("400.00"));

        f->cmd_list_Click();
        f->cmd_print_Click();
        f->Command1_Click();
        QCOMPARE(errors(), QStringList());
        QCOMPARE(int(ui::seam().reports.size()), 4);
        QVERIFY(ui::seam().reports[1].text.contains("715"));
        QVERIFY(ui::seam().reports[2].text.contains("Ramu Traders"));  // 600.00 above 500
        QVERIFY(!ui::seam().reports[2].text.contains("Somu"));         // 300.00 is not
        // Bill-wise up to the list date: the payment after it does not count yet.
        QVERIFY(ui::seam().reports[3].text.contains("1,000.00"));
        QVERIFY(ui::seam().reports[3].text.contains("300.00"));        // Somu's bill, partly paid
        f->hide();
    }

    void opening_balance_typed_on_the_list_data()
    {
        QTest::addColumn<QStringList>("figures");  // typed in turn, each ended by Enter
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("balance");  // Ramu's on the list built again; "" off it
        QTest::newRow("above 0: a credit") << QStringList{"2500"} << "2500.00" << "" << "3500.00";
        // 1000 - 2500 is below the filter's 0.01, so the party drops off the list and no balance
        // is found.
        QTest::newRow("below 0: a debit") << QStringList{"-2500"} << "" << "2500.00" << "";
        QTest::newRow("0: deleted") << QStringList{"0"} << "" << "" << "1000.00";
        // The second figure takes the place of the first: 1000 + 700 = 1700, not 1000 + 2500 + 700
        // = 4200.
        QTest::newRow("a second replaces the first") << QStringList{"2500", "700"} << "700.00" << "" << "1700.00";
        QTest::newRow("nothing typed: kept") << QStringList{""} << "999.00" << "" << "1999.00";
        // The "+" is a mark for the test, taken off before the figure is typed.
        QTest::newRow("an added row: no account") << QStringList{"+2500"} << "999.00" << "" << "1999.00";
    }
    // Right arrow from a cheque number into the hidden "This Year OB", a figure, Enter: the
    // account's rows of the day before the year give way to one opening balance row, and the
    // list date is entered again, so one more Enter lists the new balance.
    void opening_balance_typed_on_the_list()
    {
        QFETCH(QStringList, figures);
        QFETCH(QString, credit);
        QFETCH(QString, debit);
        QFETCH(QString, balance);
        // The year's last day moved a year back is the day before the year begins, where opening
        // balances are dated.
        const QDate opening = d(3, 31).addYears(-1);
        seed::credit(opening, ramu, rs("999"), 10, {{"prt", "Opening Balance"}});
        // Somu's row of the same day has to survive, which shows that the replacement keeps to one
        // account.
        seed::credit(opening, somu, rs("5"), 10, {{"prt", "Opening Balance"}});
        auto* f = payables_of_31_may();
        Grid* gr = f->MSFlexGrid1;
        QCOMPARE(gr->text_matrix(1, col::name), QString("Ramu Traders"));
        // "+" types the figure on a row added by name, which has no account id.
        int row = 1;
        if (figures.first().startsWith('+')) {
            // Row 0 is the heading, so the old row count is the index of the row being added.
            row = gr->rows();
            gr->set_rows(row + 1);
            gr->set_text_matrix(row, col::name, "Ramu Traders");
        }
        for (QString figure : figures) {
            const bool refused = figure.startsWith('+');
            figure.remove('+');
            // Done for each figure, so that the messages compared below are those of this figure
            // alone.
            ui::seam().reset();
            gr->setFocus();
            gr->set_row(row);
            gr->set_col(col::cheque_no);
            // The table's "7" opens the editor on the cheque number, and Right takes the open
            // editor on to the hidden column, which is why the figure can go straight to
            // gr->editor().
            QTest::keyClicks(gr->table(), "7");
            QTest::keyClicks(gr->editor(), "15");
            QTest::keyClick(gr->editor(), Qt::Key_Right);
            QCOMPARE(gr->editor_col(), col::this_year_ob);
            QTest::keyClicks(gr->editor(), figure);
            QTest::keyClick(gr->editor(), Qt::Key_Return);
            QCOMPARE(errors(), QStringList());
            // Three outcomes: a row without an account is refused with a message, an empty figure
            // or a 0 says nothing although the 0 does delete the row, and any other figure reports
            // the save.
            QCOMPARE(shown_texts(), refused ? QStringList{"Select Proper Account."}
                                    : figure.isEmpty() || figure == "0" ? QStringList()
                                                                        : QStringList{"Details Saved Successfully"});
        }
        const auto rows = main_db().query("SELECT credit, debit, prt, entr_tp, new_entry, q_id FROM cash_book "
                                          "WHERE hd_id = ? AND tr_dt = ?",
                                          {ramu, opening});
        QCOMPARE(int(rows.size()), credit.isEmpty() && debit.isEmpty() ? 0 : 1);
        if (!rows.empty()) {
            // The unused side has to be NULL, not zero: NULL reads as an empty text and matches
            // the expected "", while a stored 0 would read "0.00" and fail.
            QCOMPARE(rows[0].is_null("credit") ? QString() : rows[0].money("credit").to_string(2), credit);
            QCOMPARE(rows[0].is_null("debit") ? QString() : rows[0].money("debit").to_string(2), debit);
            QCOMPARE(rows[0].text("prt"), QString("Opening Balance"));
            QCOMPARE(rows[0].i64("entr_tp"), qint64(10));
            QVERIFY(rows[0].is_null("q_id"));
        }
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM cash_book WHERE hd_id = ? AND tr_dt = ?", {somu, opening}).toInt(), 1);
        // The focus returns to the filter just when a figure was entered on a listed account. The
        // empty figure and the added row make no such promise, so the focus is set by hand before
        // the list is built again.
        if (!figures.last().isEmpty() && row == 1) QCOMPARE(QApplication::focusWidget(), f->txt_filter);
        f->txt_filter->setFocus();
        QTest::keyClick(f->txt_filter, Qt::Key_Return);
        // Stays empty when the party is not listed, which equals the expected "" of the debit
        // case. The last row of that name wins, so an added row still standing at the end would be
        // read in place of the listed one.
        QString listed;
        for (int r = 1; r < gr->rows(); ++r)
            if (gr->text_matrix(r, col::name) == "Ramu Traders") listed = gr->text_matrix(r, col::balance);
        QCOMPARE(listed, balance);
    }

    // A long list of DD-less bills is written as the grid comes to it, run by run: read from
    // its last row back and over the runs' edges, each row is its bill's, striped, an
    // over-paid one in red in its own column and proposing nothing; the total is every bill's.
    void a_long_ddl_list_is_each_bills()
    {
        // Bills 1001 to 1450, the first 300 Ramu's and the rest Somu's, each of 100 plus its
        // position, but the 333rd of -25. That one is listed yet left out of the total: 146475 for
        // all 450 less its 433 gives 146042. The credits of init() carry no ddl_tp and do not
        // appear.
        Money total;
        for (int i = 1; i <= 450; ++i) {
            const Money amount = i == 333 ? rs("-25") : Money(100 + i);
            seed::credit(d(4, 10), i <= 300 ? ramu : somu, amount, 0, {{"p_bl_no", 1000 + i}, {"ddl_tp", 1}});
            if (i != 333) total += amount;
        }
        auto* f = forms::get<frm_ddl_cheque>();
        f->show_modeless();
        Grid* gr = f->MSFlexGrid1;
        // The row count is complete at once, though the cells are filled as they are reached.
        QCOMPARE(gr->rows(), 451);
        QCOMPARE(f->txt_total->text(), total.to_string(2));
        // The last row comes first, so it is asked for before any row ahead of it has been read;
        // the pairs 400 and 401, 200 and 201 lie on either side of a run's edge.
        for (const int r : {450, 401, 400, 333, 201, 200, 199, 1}) {
            const int bill = r;   // by name, then bill number: Ramu's 300 first
            QCOMPARE(gr->text_matrix(r, col::sno), QString::number(r));
            QCOMPARE(gr->text_matrix(r, col::name), QString(bill <= 300 ? "Ramu Traders" : "Somu & Sons"));
            // On this form the column called this_year_ob holds the bill number, 1450 in row 450.
            QCOMPARE(gr->text_matrix(r, col::this_year_ob), QString::number(1000 + bill));
            QCOMPARE(gr->text_matrix(r, col::ac_pay), QString("True"));
            // cell_back_color() speaks of the current cell, so row and column are set first.
            gr->set_row(r);
            gr->set_col(col::name);
            QCOMPARE(gr->cell_back_color(), stripe_color(r));
            if (bill == 333) {
                // The excess is shown without its sign in a column of its own, the balance stays
                // blank, and the proposed payment is the text "00.00", not "0.00".
                QCOMPARE(gr->text_matrix(r, col::over_payment), QString("25.00"));
                QCOMPARE(gr->text_matrix(r, col::balance), QString());
                QCOMPARE(gr->text_matrix(r, col::to_pay), QString("00.00"));
            } else {
                QCOMPARE(gr->text_matrix(r, col::balance), Money(100 + bill).to_string(2));
                QCOMPARE(gr->text_matrix(r, col::to_pay), Money(100 + bill).to_string(2));
            }
        }
        f->unload();
    }

    // Both lists check the year's bills against the journal once they are up, the list
    // worked meanwhile: the caption says so until the check is done and its panel shows
    // the bill found without a posting.
    void the_check_of_the_years_bills_says_it_runs_data()
    {
        QTest::addColumn<OpenList>("open");
        // The row holds a function, not a form, so the form is opened inside the test, after
        // init() has seeded the data. The lambda is wrapped in OpenList because the row's value
        // must have exactly the column's type.
        QTest::newRow("Payables") << OpenList([]() -> PaymentGridForm* { return forms::get<frm_bazar_yadi_mer>(); });
        QTest::newRow("DD Less Issue Cheque") << OpenList([]() -> PaymentGridForm* { return forms::get<frm_ddl_cheque>(); });
    }
    void the_check_of_the_years_bills_says_it_runs()
    {
        QFETCH(OpenList, open);
        const qint64 it = fx->db().insert("INSERT INTO item_master (it_nm) VALUES ('Dry Chillies')", {}, "it_id");
        // A lot numbered as purchase bill 9 without a cash book row for that bill is what the
        // check has to find. Bills 7 and 8 of init() are the reverse, posted without lots, and are
        // not reported.
        seed::lot(ramu, d(4, 20), it, 1, rs("100"), 10, {{"purchase_bill_number", 9}});
        PaymentGridForm* f = open();
        f->show_modeless();
        // The check advances from the event loop, so it is still at its start here. The assertions
        // up to QTRY_VERIFY depend on no events being processed between them; QTRY_VERIFY then
        // runs the loop until the check is done or the wait times out.
        QVERIFY(f->cross_check_running());
        QVERIFY(f->lbl_cross_checking->isVisible());
        QCOMPARE(f->lbl_cross_checking->text(), QString("Checking the year's bills against the journal ..."));
        QVERIFY(!f->fram_cross_check->isVisible());
        QTRY_VERIFY(!f->cross_check_running());
        QVERIFY(f->lbl_cross_checking->text().isEmpty());
        QVERIFY(f->fram_cross_check->isVisible());
        QCOMPARE(f->msgflx_p->rows(), 2);
        QCOMPARE(f->msgflx_p->text_matrix(1, 2), QString("Ramu Traders"));
        f->unload();
    }

    void trial_balance_to_balance_sheet()
    {
        auto* tb = forms::get<frm_new_trial_balance>();
        tb->show_modeless();
        // The seeded balances are all credits, so their 1300.00 stands as the credit total in the
        // last row but one and again in the debit column of the last row, which evens out the two
        // sides.
        QCOMPARE(tb->msgflx->text_matrix(tb->msgflx->rows() - 2, 1), QString("Total"));
        QCOMPARE(tb->msgflx->text_matrix(tb->msgflx->rows() - 2, 2), QString("1300.00"));
        QCOMPARE(tb->msgflx->text_matrix(tb->msgflx->rows() - 1, 3), QString("1300.00"));
        tb->hide();

        auto* bs = forms::get<frm_balance_Sheet>();
        bs->show_modeless();
        QCOMPARE(bs->msgflx->text_matrix(1, 0), QString("Sundry Creditors"));
        QCOMPARE(bs->msgflx->text_matrix(1, 3), QString("1300.00"));
        ui::seam().reports.clear();
        bs->Command1_Click();
        QCOMPARE(errors(), QStringList());
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QVERIFY(ui::seam().reports[0].text.contains("Liabilities"));
        QVERIFY(ui::seam().reports[0].text.contains("Cash In Hand"));
        bs->hide();
    }

    // The export carries the firm's heading block and the grid as shown, from A7 on, with
    // the chosen group in the title; the table is bordered and aligned, B1 bold in 14 points.
    void trial_balance_export()
    {
        session().firm_name = "Ganesh Traders";
        session().firm_title = "Commission Agents";
        session().firm_address = "APMC Yard";
        session().firm_place_line = "Byadgi";
        session().firm_pan = "";
        auto* tb = forms::get<frm_new_trial_balance>();
        tb->show_modeless();
        tb->cmb_grpup->setCurrentIndex(tb->cmb_grpup->findText("Sundry Creditors"));
        // The handler that narrows the grid to the chosen group is called directly after the index
        // is set. The rows are counted after it, since the sheet positions below are worked out
        // from that count.
        tb->cmb_grpup_Click();
        const int rows = tb->msgflx->rows();
        ui::seam().opened_files.clear();
        tb->cmd_Export_Click();
        QCOMPARE(errors(), QStringList());
        QCOMPARE(ui::seam().opened_files.size(), 1);
        const QString path = ui::seam().opened_files[0];
        // The sheet is held by value because the workbook is a temporary that ends with this
        // statement; payables_export() keeps its workbook and can take a reference.
        const excel::Sheet s = excel::Workbook::read(path).sheet(0);
        QCOMPARE(s.text(0, 1), "Ganesh Traders" + QString(26, ' '));
        QCOMPARE(s.text(2, 1), "APMC Yard Byadgi" + QString(26, ' '));
        // An empty PAN still prints its label, so the heading block keeps its height and the table
        // its start.
        QCOMPARE(s.text(3, 1), "PAN : " + QString(39, ' '));
        QCOMPARE(s.text(4, 1), "Trial Balance As on " + tb->txt_date->text() + "(Sundry Creditors)");
        QCOMPARE(s.text(5, 0), QString());
        QCOMPARE((QStringList{s.text(6, 0), s.text(6, 1), s.text(6, 2), s.text(6, 3), s.text(6, 4)}),
                 (QStringList{"S.No ", "Account Name ", "Credit ", "Debit ", ""}));
        // The grid's heading is at sheet index 6, so grid row g is at 6 + g and the last one, rows
        // - 1, at 5 + rows. With a group chosen the total is the last row of the grid. Cell texts
        // of the table carry a trailing space.
        QCOMPARE(s.text(5 + rows, 1), QString("Total "));
        QCOMPARE(s.text(5 + rows, 2), tb->msgflx->text_matrix(rows - 1, 2) + " ");
        const QByteArray sheet = zip_part(path, "xl/worksheets/sheet1.xml");
        const QByteArray styles = zip_part(path, "xl/styles.xml");
        // Table references count rows from 1: a grid of 4 rows fills sheet rows 7 to 10, hence
        // rows + 6 and "A7:D10".
        QVERIFY2(zip_part(path, "xl/tables/table1.xml").contains(QString("ref=\"A7:D%1\"").arg(rows + 6).toLatin1()),
                 sheet.constData());
        // The styles are searched as raw XML, so the order of elements and attributes written to
        // the file counts here, not just the look.
        QVERIFY(styles.contains("<font><b/><sz val=\"14\"/>"));
        QVERIFY(styles.contains("<left style=\"thin\">"));
        QVERIFY(styles.contains("horizontal=\"right\""));
        QVERIFY(styles.contains("horizontal=\"left\""));
        tb->hide();
    }

    // "&To Excel" of the payables: S.No, the hidden balance, name and amount of every row as
    // shown, on a sheet named as the statement's, the table styled from A1.
    void payables_export()
    {
        // An earlier test may have left this form hidden with its list and typed values; it is
        // unloaded so the form opens afresh. Nothing is found when no such form was opened before.
        if (auto* old = forms::find<frm_bazar_yadi_mer>()) old->unload();
        auto* f = payables_of_31_may();
        Grid* gr = f->MSFlexGrid1;
        QCOMPARE(gr->rows(), 3);
        ui::seam().opened_files.clear();
        f->Command6_Click();
        QCOMPARE(errors(), QStringList());
        QCOMPARE(ui::seam().opened_files.size(), 1);
        const QString path = ui::seam().opened_files[0];
        const excel::Workbook wb = excel::Workbook::read(path);
        QCOMPARE(wb.sheet_names(), QStringList{"Account Statement"});
        const excel::Sheet& s = wb.sheet(0);
        QCOMPARE(s.cols(), 4);
        // This sheet has no heading block, so grid row and sheet row agree, with the name in
        // column 2 and the amount in column 3; three rows make the table A1:D3.
        QCOMPARE(s.text(1, 2), QString("Ramu Traders "));
        QCOMPARE(s.text(2, 3), gr->text_matrix(2, 3) + " ");
        QVERIFY(zip_part(path, "xl/tables/table1.xml").contains("ref=\"A1:D3\""));
        f->hide();
    }
};

// The class is declared in this source file, so the code moc generates for it has to be included
// after it.
QTEST_MAIN(TstPaymentForms)
#include "tst_payment_forms.moc"
