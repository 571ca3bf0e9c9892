/*
 * Exercises the account statement window frm_all_hds from choosing an account to its keys, views,
 * exports, transfers and TDS panel. init() seeds the same books before every test and puts
 * recording openers in place of the bill forms, so a test can see which form was asked for and
 * what it was handed without that form existing. The helpers follow the operator's path: open(),
 * choose() a name, set_period(), enter_in_to_box(), then a click or key on a line found by
 * row_with(). Results are read from the grids, the recorded messages and reports of ui::seam(),
 * the files written and cash_book itself. Answers to questions have to be queued before the key
 * that raises them.
 */
#include "screens/books/account_statement/frm_all_hds.h"
#include "support/dialog_text.h"
#include "books/account_statement/statement_seed.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/zip_parts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using seed::d;
using seed::rs;

namespace {

// init() registers recording openers under these names and cleanup() takes them away again. A form
// that is missing here never reaches the opened list, so a test that expects another form needs
// its name added first.
const QStringList kBillForms{"frm_gst_sale_bill", "frm_GST_Purchase", "frm_gst_other_purchase", "frm_verified_gst_bill",
                             "frm_display_checked_bill", "frm_opening_balance", "frm_daily_statement"};

// The grid's rows as "date | particulars | credit | debit | balance" (balance "-" when the
// grid has no such column).
QStringList rows_of(Grid* g)
{
    // Column 12 exists in the ledger of 14 columns and in the detail view of 13. The views by kind
    // of entry end at column 11, so "-" stands in for the balance instead of a read past the last
    // column.
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << QStringList{g->text_matrix(r, 0), g->text_matrix(r, 3), g->text_matrix(r, 4), g->text_matrix(r, 5),
                           g->cols() > 12 ? g->text_matrix(r, 12) : QString("-")}
                   .join(" | ");
    return out;
}

// Finds the first line of the date whose credit (4), debit (5) or particulars (3) equal the text,
// or -1 when there is none. An amount is found on whichever side it stands; two lines of one date
// and amount cannot be told apart.
int row_with(Grid* g, const QString& date, const QString& amount_or_text)
{
    for (int r = 1; r < g->rows(); ++r)
        if (g->text_matrix(r, 0) == date &&
            (g->text_matrix(r, 4) == amount_or_text || g->text_matrix(r, 5) == amount_or_text ||
             g->text_matrix(r, 3) == amount_or_text))
            return r;
    return -1;
}

}

// The account statement window driven by keys and clicks: choosing the account, the
// window's keys, opening each kind of line, the exports, moving entries and TDS.
class TstStatementWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    StatementSeed s;
    // Names are added in the order the forms are asked for and pile up over a whole test. Checks
    // therefore look at last(), or clear the list before they prove that nothing opened.
    QStringList opened;
    LedgerRequest ledger_line;      // what the last purchase bill opened was handed
    GstSaleBillRequest sale_bill;   // what the last GST sale bill opened was handed
    int menu_shown = 0;

    db::Connection& c() { return fx->db(); }
    frm_all_hds* open()
    {
        auto* f = forms::get<frm_all_hds>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the window did not become active");
        return f;
    }
    // Types the start of a name, goes into the list with Down, moves `extra_downs` further
    // and takes the name with Enter.
    static void choose(frm_all_hds* f, const QString& typed, int extra_downs = 0)
    {
        // The box is cleared first because a test may choose a second account in the same window,
        // and the new letters would otherwise be added to the old name.
        f->Combo1->setFocus();
        f->Combo1->clear();
        QTest::keyClicks(f->Combo1, typed);
        QTest::keyClick(f->Combo1, Qt::Key_Down);
        for (int i = 0; i < extra_downs; ++i) QTest::keyClick(f->lstnms, Qt::Key_Down);
        QTest::keyClick(f->lstnms, Qt::Key_Return);
    }
    static void set_period(frm_all_hds* f, const QString& from, const QString& to)
    {
        // Writing the dates does not fill the ledger. The new period takes effect at the next
        // fill, such as Enter in the To box.
        f->txt_fr_dt->setText(from);
        f->txt_to_Dt->setText(to);
    }
    static void enter_in_to_box(frm_all_hds* f)
    {
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
    }
    static void double_click(Grid* g, int r, int c)
    {
        const QRect rect = g->cell_rect(r, c);
        QWidget* vp = g->table()->viewport();
        const QPoint pt = vp->mapFrom(g, rect.center());
        // As a window system delivers it: press, release, then the double click.
        QTest::mousePress(vp, Qt::LeftButton, {}, pt);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, pt);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, pt);
    }
    static void press_enter_on(Grid* g, int r, int c)
    {
        // Catches the -1 of row_with() and the heading row. QFAIL leaves only this helper: the
        // failure is recorded, but the calling test runs on to its next line.
        if (r < 1) QFAIL("no such line in the ledger");
        g->table()->setFocus();
        g->set_row(r);
        g->set_col(c);
        QTest::keyClick(g->table(), Qt::Key_Return);
    }
    static void key(frm_all_hds* f, Qt::Key k)
    {
        // The key goes to the widget that has the focus, as a real one would, so the window's keys
        // are tested from wherever the cursor happens to be. The window itself gets it when the
        // focus is nowhere or in another window.
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w && w->window() == f ? w : static_cast<QWidget*>(f), k);
    }
    // Ramu's ledger from 01-05-2017, by name and Enter in the To box.
    frm_all_hds* ramu_ledger()
    {
        auto* f = open();
        choose(f, "Ra");
        set_period(f, "01-05-2017", "31-03-2018");
        enter_in_to_box(f);
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
        // The firm's name becomes part of the folder that ledger_file() looks for, so the two have
        // to agree.
        session().firm_name = "Test Traders";
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_bill.json", "invoice_Multiple.json", "ind_account_smry.json"}));
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        s = seed_statement(other_fid);
        opened.clear();
        menu_shown = 0;
        road_links().main_menu = [this] { ++menu_shown; };
        // The requests are emptied so that values left by an earlier test cannot satisfy a check
        // in this one.
        ledger_line = {};
        sale_bill = {};
        // Every name gets all three kinds of opener, because the window uses a plain one for some
        // forms and one with a request for others. The name is captured by value, since the loop
        // variable is gone by the time an opener runs.
        for (const QString& name : kBillForms) {
            register_form_opener(name, [this, name] { opened << name; });
            register_request_opener<LedgerRequest>(name, [this, name](const LedgerRequest& r) {
                opened << name;
                ledger_line = r;
            });
            register_request_opener<GstSaleBillRequest>(name, [this, name](const GstSaleBillRequest& r) {
                opened << name;
                sale_bill = r;
            });
        }
        set_all_rights(true);
        session().current_user_id = 3;
    }
    void cleanup()
    {
        // The windows go first, then the openers. Those hold a pointer to this test object and
        // must not stay registered beyond it.
        forms::unload_all();
        for (const QString& name : kBillForms) {
            register_form_opener(name, nullptr);
            register_request_opener<LedgerRequest>(name, {});
            register_request_opener<GstSaleBillRequest>(name, {});
        }
    }

    void opens_with_its_defaults()
    {
        seed::credit(d(3, 20), s.other, Money());  // carries nothing: gone at opening
        // Dated after this firm's last entry but belonging to the other firm, so it must not push
        // the To date beyond 02-11-2017.
        seed::credit(QDate(2018, 4, 3), s.other, Money(), 0, {}, other_fid);
        auto* f = open();
        QVERIFY(f->windowState() & Qt::WindowMaximized);
        QCOMPARE(f->txt_fr_dt->text(), QString("01-04-2017"));
        QCOMPARE(f->txt_to_Dt->text(), QString("02-11-2017"));  // the firm's latest journal date
        QCOMPARE(texts_of(f->cmb_cr_dr_only), (QStringList{"All", "Only Cash Reecipts", "Only Cash Payments",
                                                           "Only Bank Transactions", "Only Bills", "Only TDS"}));
        // Index 0 is "All", so a ledger filled before the operator picks a kind leaves nothing
        // out.
        QCOMPARE(f->cmb_cr_dr_only->currentIndex(), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{f->cmb_cr_dr_only, f->Frame1, f->lstnms, f->Frame_tds,
                                                          f->fram_tr, f->fram_mnth, f->fram_day_entries,
                                                          f->fram_update_hid, f->Check2, f->Option1})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(!f->Check1->isHidden());
        QVERIFY(!f->Check2->isChecked());
        // The query has no firm filter, so both empty rows added above must be gone, the other
        // firm's included.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE credit = 0").toInt(), 0);
        QVERIFY(texts_of(f->cmb_transfer_to).contains("Kiran"));
        QCOMPARE(f->Label5->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(QApplication::focusWidget(), f->Combo1);
    }

    void name_down_enter_shows_the_ledger()
    {
        auto* f = open();
        f->Combo1->setFocus();
        QTest::keyClicks(f->Combo1, "r");
        QVERIFY(!f->lstnms->isHidden());
        // One match for "r", whichever case is typed; the other accounts of the seed start with
        // other letters or have no entries here.
        QCOMPARE(texts_of(f->lstnms), QStringList{"Ramu"});  // accounts with journal rows of this firm
        QTest::keyClick(f->Combo1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f->lstnms);
        // The place is filled in as soon as the list has the cursor, before the name is taken. It
        // is what tells accounts of one name apart.
        QCOMPARE(f->txtpls->text(), QString("Byadgi"));
        // Backspace goes back to typing, the name as it was.
        QTest::keyClick(f->lstnms, Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), f->Combo1);
        QCOMPARE(f->Combo1->text(), QString("r"));
        QTest::keyClick(f->Combo1, Qt::Key_Down);
        QTest::keyClick(f->lstnms, Qt::Key_Return);
        QCOMPARE(f->Combo1->text(), QString("Ramu"));
        QVERIFY(f->lstnms->isHidden());
        QVERIFY(!f->Frame1->isHidden());
        Grid* g = f->MSFlexGrid1;
        QCOMPARE(g->cols(), 14);
        QCOMPARE(g->text_matrix(0, 12), QString("Closing Balance"));
        // No balance is brought forward at the start of the year, so the first line is an entry
        // and not "Opening Balance"; its particulars are empty because the seeded row gives none
        // to show.
        QCOMPARE(rows_of(g).first(), QString("05-04-2017 |  | 1000.00 |  | 1000.00"));
        QCOMPARE(rows_of(g).last(), QString("02-11-2017 | Cash-half | .50 |  | 5006.00"));
        // The three boxes have to agree: 8076.00 credit less 3070.00 debit is 5006.00, which is
        // also the balance on the last line. closing_under_debit() stays false because the credit
        // is larger.
        QCOMPARE(f->txt_total_credit->text(), QString("8076.00"));
        QCOMPARE(f->txt_total_jamaa->text(), QString("3070.00"));
        QCOMPARE(f->txt_cl_balance->text(), QString("5006.00"));
        QVERIFY(!f->closing_under_debit());
        QCOMPARE(f->shown_hd_id(), s.ramu);

        // Typing again hides the ledger.
        QTest::keyClicks(f->Combo1, "x");
        QVERIFY(f->Frame1->isHidden());
    }

    // Long particulars show whole on more lines, and the credit, debit and balance stay
    // in sight on a 1366 x 768 screen.
    void long_particulars_show_whole()
    {
        const qint64 grains = seed::account("Food Grains(Exempted) Purchase And Sales A/c", 100, 24);
        const qint64 agent = seed::account("Sri Siddeshwara Agro Commission Agents And General Merchants", 100, 24);
        // One credit on Ramu is set against two accounts with long names, so the text for his line
        // has more to show than fits on a single line.
        seed::voucher(QDate(2017, 5, 9), 0,
                      {{s.ramu, Money(30), {{"prt", "Being Purchase Amount(Dry Chillies)-Bill Number-501"}}},
                       {grains, -Money(10), {{"prt", "grains"}}},
                       {agent, -Money(20), {{"prt", "agent"}}}},
                      {{"p_bl_no", 14}});
        auto* f = ramu_ledger();
        QVERIFY(f->MSFlexGrid1->rows() > 2);
        QCOMPARE(cut_grid_texts(f->MSFlexGrid1), QStringList());
        f->resize(1366, 738);
        // The new size reaches the grid only when the events have been processed; measured
        // earlier, the rows would still have the heights of the old width.
        QApplication::processEvents();
        QCOMPARE(cut_grid_texts(f->MSFlexGrid1), QStringList());
        QTableView* t = f->MSFlexGrid1->table();
        // When the balance column is missing or hidden, the debit in column 5 is the last figure
        // that has to be in sight. Its right edge is its position plus its width and must lie
        // within the viewport.
        const int balance = t->model()->columnCount() > 12 && !t->isColumnHidden(12) ? 12 : 5;
        QVERIFY2(t->columnViewportPosition(balance) + t->columnWidth(balance) <= t->viewport()->width(),
                 qPrintable(QString("the balance ends at %1 of %2")
                                .arg(t->columnViewportPosition(balance) + t->columnWidth(balance))
                                .arg(t->viewport()->width())));
    }

    void two_accounts_of_one_name()
    {
        const qint64 hubli = seed::account("Ramu", 1, 22, "Hubli");
        // The name list offers only accounts with entries, so the second Ramu needs a row before
        // he can be chosen.
        seed::debit(d(6, 1), hubli, rs("75"), 1, {{"prt", "hubli"}});
        auto* f = open();
        choose(f, "Ram", 1);
        QCOMPARE(f->txtpls->text(), QString("Hubli"));
        // The grid shows a debit balance with a minus sign, while the box below shows 75.00
        // without one. The side is then known only from closing_under_debit().
        QCOMPARE(rows_of(f->MSFlexGrid1), QStringList{"01-06-2017 | Payment By Cash-hubli |  | 75.00 | -75.00"});
        QCOMPARE(f->txt_cl_balance->text(), QString("75.00"));
        QVERIFY(f->closing_under_debit());
        QCOMPARE(f->shown_hd_id(), hubli);
    }

    void window_keys()
    {
        auto* f = ramu_ledger();
        // F1 shows the legend; a key pressed there acts in the window: F12 shows the kind list.
        QStringList legend;
        // The handler runs while the legend is open, inside the key(f, Qt::Key_F1) call below, so
        // it has to be set first. It stays in place until another handler replaces it.
        ui::seam().on_modal = [&](Form* m) {
            legend << dialog_text(m);
            QTest::keyClick(m, Qt::Key_F12);
        };
        key(f, Qt::Key_F1);
        QCOMPARE(legend, QStringList{"F4   = Delete TDS Amount\r\n\r\nF10 = Toggles Details Check\r\n\r\nF12 = Search"});
        QVERIFY(!f->cmb_cr_dr_only->isHidden());
        // Esc in the legend only closes it.
        ui::seam().on_modal = [&](Form* m) { QTest::keyClick(m, Qt::Key_Escape); };
        key(f, Qt::Key_F1);
        QVERIFY(!f->Frame1->isHidden());

        // A kind takes effect at the next fill.
        f->cmb_cr_dr_only->setCurrentIndex(2);
        // Choosing the kind alone has changed nothing: 15 rows are still the heading, the opening
        // balance and 13 entries.
        QCOMPARE(f->MSFlexGrid1->rows(), 15);
        // F10 flips "Detailed" and fills again; twice leaves it as it was.
        key(f, Qt::Key_F10);
        QVERIFY(f->Check2->isChecked());
        // The balance runs over the lines listed and not over the whole account: 750 less 40 is
        // 710, less 150 is 560. The opening balance stays at the head even when a single kind is
        // chosen.
        QCOMPARE(rows_of(f->MSFlexGrid1),
                 (QStringList{"01-05-2017 | Opening Balance | 750.00 |  | 750.00",
                              "15-08-2017 | Payment By Cash-same day |  | 40.00 | 710.00",
                              "20-08-2017 | Payment By Cash-paid |  | 150.00 | 560.00"}));
        key(f, Qt::Key_F10);
        // The tick and the kind are both put back, because the steps that follow count on the full
        // ledger.
        QVERIFY(!f->Check2->isChecked());
        f->cmb_cr_dr_only->setCurrentIndex(0);

        // " 0  to  9" after F10 lists the details of vouchers of many rows.
        key(f, Qt::Key_F10);
        QTest::mouseClick(f->cmd_asc, Qt::LeftButton);
        QCOMPARE(f->MSFlexGrid1->cols(), 13);
        // The detail line names the other side of the voucher in its text and leaves both amount
        // columns empty, so it does not change the balance: 4980.50 is carried on from the line
        // above.
        QVERIFY(rows_of(f->MSFlexGrid1).contains("05-09-2017 | 400 SBI--part |  |  | 4980.50"));
        // The credit of the period leaves out the balance brought forward. Of the 8076.00 since
        // 01-04-2017, the 1000.00 of 05-04-2017 lies before the From date, which leaves 7076.00.
        QCOMPARE(f->txt_prd_crd->text(), QString("7076.00"));

        // A click on the date column selects the whole line.
        {
            Grid* g = f->MSFlexGrid1;
            const QRect rect = g->cell_rect(3, 0);
            QWidget* vp = g->table()->viewport();
            QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFrom(g, rect.center()));
            QCOMPARE(g->row(), 3);
            // The selection must reach the last column, whatever number of columns the view has at
            // the time.
            QCOMPARE(g->col_sel(), g->cols() - 1);
        }

        // Right click on the window's background shows the account last found.
        QTest::mouseClick(f, Qt::RightButton, {}, QPoint(2, 2));
        // The id proves which account the window holds internally; the name alone could not, since
        // two accounts may share it.
        QCOMPARE(ui::seam().last()->text, QString::number(s.ramu));

        // Esc: the day entries, then the ledger, then the window (the transfer-to frame is passed over).
        const int cash = row_with(f->MSFlexGrid1, "15-08-2017", "300.00");
        // Column 4 is an amount column, so the double click opens the day's entries and hides the
        // ledger behind them. This gives Esc two layers to close.
        double_click(f->MSFlexGrid1, cash, 4);
        QVERIFY(!f->fram_day_entries->isHidden());
        QVERIFY(f->Frame1->isHidden());
        key(f, Qt::Key_F5);
        QVERIFY(!f->fram_tr->isHidden());
        // The transfer frame takes the focus, so the Esc that follows is sent to its box. It still
        // has to close the day's entries rather than be used up there.
        QCOMPARE(QApplication::focusWidget(), f->cmb_transfer_to);
        key(f, Qt::Key_Escape);
        QVERIFY(f->fram_day_entries->isHidden());
        QVERIFY(!f->Frame1->isHidden());
        key(f, Qt::Key_Escape);
        QVERIFY(f->Frame1->isHidden());
        // The menu may come up only when the window itself closes. Two presses have closed frames
        // so far, so the count has to be 0 here and 1 after the next one.
        QCOMPARE(menu_shown, 0);
        key(f, Qt::Key_Escape);
        QCOMPARE(menu_shown, 1);
        // The window has been unloaded, so f must not be used after this point.
        QVERIFY(!forms::find<frm_all_hds>());
    }

    void f6_opens_the_opening_balances()
    {
        auto* f = open();
        key(f, Qt::Key_F6);
        QCOMPARE(opened, QStringList{"frm_opening_balance"});
    }

    void month_wise_and_the_views()
    {
        auto* f = ramu_ledger();
        // Ticking "Month Wise" leaves the ledger frame hidden; the summary is the tools'.
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QVERIFY(f->Frame1->isHidden());
        // Only the heading row is left: ticking the box empties the ledger as well as hiding it.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        // With the summary on screen, the account is loaded by kind of entry.
        f->fram_mnth->setVisible(true);
        // Called directly because no key is needed once a name stands in the box. With the summary
        // frame visible the fill takes the layout of 12 columns, without a balance.
        f->Combo1_Click();
        QCOMPARE(f->MSFlexGrid1->cols(), 12);
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 3), QString("By Multiple Accounts-Bill 12"));
        QVERIFY(!f->fram_mnth->isHidden());
        QCOMPARE(QApplication::focusWidget(), f->Combo1);
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        // Unticking fills the ledger again by itself: the balance columns are back although no key
        // was pressed in the period boxes.
        QCOMPARE(f->MSFlexGrid1->cols(), 14);
        QVERIFY(f->fram_mnth->isHidden());

        QTest::mouseClick(f->opt_payment, Qt::LeftButton);
        // The particulars differ by view: what the ledger calls "Payment By Cash" reads "To Cash"
        // here. These views have no balance column, hence the "-" at the end.
        QCOMPARE(rows_of(f->MSFlexGrid1), (QStringList{"15-08-2017 | To Cash-same day |  | 40.00 | -",
                                                       "20-08-2017 | To Cash-paid |  | 150.00 | -",
                                                       "01-09-2017 | To SBI-chq 111 |  | 500.00 | -"}));
        // 40 + 150 + 500 = 690: the total covers the listed payments and not the whole account.
        QCOMPARE(f->txt_total_jamaa->text(), QString("690.00"));
        QCOMPARE(f->txt_prd_crd->text(), QString());
        QTest::mouseClick(f->opt_tds, Qt::LeftButton);
        QCOMPARE(rows_of(f->MSFlexGrid1), QStringList{"01-10-2017 | To TDS On Commission-tds |  | 20.00 | -"});
        // An invalid date stops a fill before it lists anything.
        f->txt_to_Dt->setText("31-02-2018");
        // February has no 31st day. The click must end with a message and a hidden frame, so that
        // no old list is taken for the receipts asked for.
        QTest::mouseClick(f->opt_receipts, Qt::LeftButton);
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(shown_texts().contains("Enter Valid Date"));
    }

    void opening_the_lines_data()
    {
        // Date and amount pick the line; column and by_enter say how it is opened. The cases
        // spread over columns 3, 4 and 5, keys and double clicks, because a bill may be opened
        // from any of these columns.
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("by_enter");
        QTest::addColumn<QStringList>("forms");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("ledger_stays");
        QTest::newRow("paid bill") << "10-07-2017" << "1020.50" << 3 << false << QStringList{} << "Purchase_bill" << true;
        QTest::newRow("GST sale") << "01-08-2017" << "2100.00" << 3 << true << QStringList{"frm_gst_sale_bill"} << ""
                                  << true;
        // A purchase form takes over from the ledger, which is hidden and emptied; a sale bill or
        // a report leaves it in place.
        QTest::newRow("VAT-era purchase") << "02-05-2017" << "5000.00" << 4 << false
                                          << QStringList{"frm_display_checked_bill"} << "" << false;
        QTest::newRow("GST purchase") << "01-10-2017" << "20.00" << 5 << true << QStringList{"frm_GST_Purchase"} << ""
                                      << false;
        // For this line neither a form nor a report comes up, and the ledger has to stay as it
        // was.
        QTest::newRow("VAT-era bill number") << "06-10-2017" << "50.00" << 3 << false << QStringList{} << "" << true;
    }
    void opening_the_lines()
    {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(int, column);
        QFETCH(bool, by_enter);
        QFETCH(QStringList, forms);
        QFETCH(QString, report);
        QFETCH(bool, ledger_stays);
        auto* f = ramu_ledger();
        // Clears what filling the ledger may have recorded, so the first report found below can
        // only come from opening the line.
        ui::seam().reset();
        const int r = row_with(f->MSFlexGrid1, date, amount);
        QVERIFY(r > 0);
        if (by_enter) press_enter_on(f->MSFlexGrid1, r, column);
        else double_click(f->MSFlexGrid1, r, column);
        QCOMPARE(opened, forms);
        // The account is handed over in all five cases, even where no form is opened at all.
        QCOMPARE(f->handed.party_id, s.ramu);
        QCOMPARE(f->Frame1->isHidden(), !ledger_stays);
        QCOMPARE(f->MSFlexGrid1->rows() > 1, ledger_stays);
        // An empty name stands for no report. On failure the messages shown are printed, as they
        // usually tell why a line did not open.
        QVERIFY2((ui::seam().reports.empty() ? QString() : ui::seam().reports.front().name) == report,
                 qPrintable(shown_messages().join("; ")));
        QCOMPARE(f->MSFlexGrid1->table()->palette().color(QPalette::Highlight), QColor(128, 0, 128));
    }

    void hand_over_values()
    {
        auto* f = ramu_ledger();
        AppState& st = app_state();
        press_enter_on(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "01-08-2017", "2100.00"), 0);
        QCOMPARE(sale_bill.bill_no, qint64(7));
        // The bill is identified by number and date together, so the form is given both.
        QCOMPARE(sale_bill.date, d(8, 1));

        // The GST purchase form gets the bill number and the ledger's name.
        press_enter_on(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "01-10-2017", "20.00"), 3);
        QCOMPARE(ledger_line.purchase_bill_no, qint64(13));
        // The bill number is passed on in two places, the request and the program-wide state, and
        // the two must agree.
        QCOMPARE(st.next_number_result, qint64(13));
        QCOMPARE(ledger_line.party, QString("Ramu"));
        QCOMPARE(ledger_line.voucher_id, s.q_tds);
        QCOMPARE(ledger_line.date, d(10, 1));
        QVERIFY(!st.show_menu_on_close);
        QCOMPARE(opened.last(), QString("frm_GST_Purchase"));

        // A bill another GST purchase screen wrote opens on that screen.
        c().exec("UPDATE daily_entry_master SET bill_form = 'frm_gst_other_purchase' WHERE purchase_bill_number = 13");
        // The ledger was emptied when the purchase form opened, so it has to be filled again
        // before the next line can be found.
        f = ramu_ledger();
        press_enter_on(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "01-10-2017", "20.00"), 3);
        QCOMPARE(opened.last(), QString("frm_gst_other_purchase"));
        QCOMPARE(ledger_line.purchase_bill_no, qint64(13));

        // A bill of type 1 opens the verified bill; the party is not handed over.
        c().exec("UPDATE daily_entry_master SET type = 1 WHERE purchase_bill_number = 13");
        // bill_form still names the other purchase screen from the step before. The verified bill
        // opens all the same, so type 1 is looked at before bill_form.
        f = ramu_ledger();
        press_enter_on(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "01-10-2017", "20.00"), 3);
        QCOMPARE(opened.last(), QString("frm_verified_gst_bill"));
        QCOMPARE(ledger_line.party, QString());

        // A bill without lots: the operator is told and the ledger stays.
        c().exec("DELETE FROM daily_entry_master WHERE purchase_bill_number = 13");
        f = ramu_ledger();
        // The earlier steps have left names in the list; without clearing it, the check for
        // nothing opened could not pass.
        opened.clear();
        press_enter_on(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "01-10-2017", "20.00"), 3);
        QCOMPARE(opened, QStringList{});
        QCOMPARE(ui::seam().last()->title, QString("Sorry"));
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(f->MSFlexGrid1->rows(), 15);

        // A form not in the program yet: the values are set, nothing opens, the ledger stays.
        register_request_opener<LedgerRequest>("frm_display_checked_bill", {});
        press_enter_on(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "02-05-2017", "5000.00"), 3);
        // The values are set before an opener is looked for, so bill 12 is there even though no
        // form takes it. The ledger must then stay, or the operator would face an empty window.
        QCOMPARE(f->handed.purchase_bill_no, qint64(12));
        QVERIFY(!f->Frame1->isHidden());
    }

    void bill_reports()
    {
        // A VAT-era invoice prints; a paid bill is refused and its day's bills print.
        seed::voucher(d(6, 10), 0, {{s.ramu, -rs("840"), {{"prt", "Inv 3"}}}, {s.sales, rs("840")}}, {{"inv_no", 3}});
        // The print takes its lines from this table and not from the voucher. Number, firm and
        // account match the voucher above, so that the ledger line leads to this row.
        c().insert_row("invoice_details_master", {{"invoice_number", qint64(3)}, {"fid", session().current_fid},
                                                  {"hid", s.ramu}, {"it_id", s.item}, {"tranct_date", d(6, 10)},
                                                  {"no_of_bags", 4.0}, {"amt", rs("840")}});
        auto* f = ramu_ledger();
        ui::seam().reset();
        double_click(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "10-06-2017", "840.00"), 3);
        double_click(f->MSFlexGrid1, row_with(f->MSFlexGrid1, "10-07-2017", "1020.50"), 3);
        // Exactly one message: the invoice prints without a word, and only the paid bill gives the
        // refusal before its print.
        QCOMPARE(shown_messages(), QStringList{"Alert: Payment Already Made for This Bill,,So No Edit Allowed"});
        QCOMPARE(int(ui::seam().reports.size()), 2);
        const ui::ShownReport& invoice = ui::seam().reports[0];
        QCOMPARE(invoice.name, QString("invoice_Multiple"));
        QVERIFY2(invoice.text.contains("Invoice No 3 Dated 10-06-2017") && invoice.text.contains("Dry Chillies") &&
                     invoice.text.contains("840.00"),
                 qPrintable(invoice.text));
        const ui::ShownReport& bills = ui::seam().reports[1];
        QCOMPARE(bills.name, QString("Purchase_bill"));
        QVERIFY2(bills.text.contains("Agent's Bill No 55") && bills.text.contains("Dry Chillies"), qPrintable(bills.text));
        QVERIFY2(!bills.text.contains("102/17"), qPrintable(bills.text));
    }

    void lines_without_documents()
    {
        auto* f = ramu_ledger();
        Grid* g = f->MSFlexGrid1;
        // The Particulars column: the frame that moves the row, filled from the row.
        const int cash = row_with(g, "15-08-2017", "300.00");
        // Column 6 holds the serial number of the cash_book row. It is kept here because the frame
        // must point to that very row and not to one of equal amount.
        const QString sr = g->text_matrix(cash, 6);
        double_click(g, cash, 3);
        QVERIFY(!f->fram_update_hid->isHidden());
        QCOMPARE((QStringList{f->txt_old_nm->text(), f->txt_old_pls->text(), f->Text5->text(), f->txt_id->text(),
                              f->txt_sr_No->text(), f->txt_csh_sr_no->text(), f->txt_edit_prt->text()}),
                 (QStringList{"Ramu", "Byadgi", "Ramu", "Byadgi", sr, sr, "cash recd"}));
        QCOMPARE(QApplication::focusWidget(), f->Text5);
        key(f, Qt::Key_Escape);
        QVERIFY(f->fram_update_hid->isHidden());

        // An amount column: the hand entries of the voucher on that date, or the row alone.
        press_enter_on(g, row_with(g, "01-09-2017", "500.00"), 5);
        QVERIFY(!f->fram_day_entries->isHidden());
        QVERIFY(f->Frame1->isHidden());
        Grid* day = f->msgflx_day_entries;
        // Heading and two rows: both sides of the bank voucher are listed, with Ramu's debit in
        // column 4 and the matching credit on SBI in column 3.
        QCOMPARE(day->rows(), 3);
        QCOMPARE(day->text_matrix(1, 2), QString("Ramu-chq 111"));
        QCOMPARE(day->text_matrix(1, 4), QString("500.00"));
        QCOMPARE(day->text_matrix(2, 2), QString("SBI-chq 111"));
        QCOMPARE(day->text_matrix(2, 3), QString("500.00"));
        key(f, Qt::Key_Escape);
        press_enter_on(g, cash, 4);
        // A cash entry has no second row in the books, so the list holds the heading and that one
        // entry.
        QCOMPARE(day->rows(), 2);
        QCOMPARE(day->text_matrix(1, 3), QString("300.00"));
        key(f, Qt::Key_Escape);

        // The opening row: an empty list; the date column opens nothing.
        set_period(f, "01-05-2017", "31-03-2018");
        enter_in_to_box(f);
        press_enter_on(g, 1, 4);
        QVERIFY(!f->fram_day_entries->isHidden());
        // The opening balance is worked out and not entered, so there is no row behind it to list;
        // the heading stands alone.
        QCOMPARE(day->rows(), 1);
        key(f, Qt::Key_Escape);
        press_enter_on(g, 2, 0);
        QVERIFY(f->fram_day_entries->isHidden() && f->fram_update_hid->isHidden());
    }

    void ledger_file()
    {
        // The narration has letters outside ASCII and a comma, so the file has to be written as
        // UTF-8 and the field put in quotes.
        seed::credit(d(11, 3), s.ramu, rs("12"), 1, {{"prt", "ಕೈ, ನಗದು"}});
        auto* f = ramu_ledger();
        QTest::mouseClick(f->cmd_csv, Qt::LeftButton);
        // The two spaces after "Of" belong to the folder's name; with one space the file would not
        // be found.
        const QString folder = QDir(platform::program_folder()).filePath("CSV Files Of  Test Traders");
        QCOMPARE(shown_texts().last(), "File Created Successfully at " + QDir::toNativeSeparators(folder));
        QFile file(QDir(folder).filePath("Ramu.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        QCOMPARE(lines.size(), 17);  // heading, opening, 14 entries, and the end of the last line
        QCOMPARE(lines[0], QString("Date,Particulars,Credit,Debit,Closing Balance"));
        QCOMPARE(lines[1], QString("01-05-2017,Opening Balance,750.00,,750.00"));
        QCOMPARE(lines[14], QString("02-11-2017,Cash-half,.50,,5006.00"));
        // The quotes keep the comma inside one field. The balance goes on from the line before:
        // 5006.00 + 12.00 = 5018.00.
        QCOMPARE(lines[15], QString("03-11-2017,\"Cash-ಕೈ, ನಗದು\",12.00,,5018.00"));
        QCOMPARE(lines[16], QString());

        // A view without a balance column: an empty fifth field; a name with "/" gets its file.
        choose(f, "Chilli P");
        QTest::mouseClick(f->opt_receipts, Qt::LeftButton);
        QTest::mouseClick(f->cmd_csv, Qt::LeftButton);
        // The account is called "Chilli Purchase A/c". A slash cannot stand in a file name, so it
        // becomes an underscore.
        QFile ac(QDir(folder).filePath("Chilli Purchase A_c.csv"));
        QVERIFY(ac.open(QIODevice::ReadOnly));
        // With no receipts in the period the file is still made and holds the heading alone. It
        // ends in a comma because the fifth field stays even when there is no balance.
        QCOMPARE(QString::fromUtf8(ac.readAll()), QString("Date,Particulars,Credit,Debit,\r\n"));
    }

    void workbook_of_the_ledger()
    {
        auto* f = ramu_ledger();
        QTest::mouseClick(f->cmd_to_Excel, Qt::LeftButton);
        // Exactly one file is handed over for opening, and it is read back from disk, so the check
        // covers what was really saved.
        QCOMPARE(ui::seam().opened_files.size(), 1);
        const excel::Workbook book = excel::Workbook::read(ui::seam().opened_files.first());
        const excel::Sheet* sheet = book.find_sheet("Account Statement");
        QVERIFY(sheet);
        QCOMPARE(sheet->cols(), 6);
        // The heading counts on both sides, so the sheet has as many rows as the grid. Each text
        // ends in a space, and the comparisons below include it.
        QCOMPARE(sheet->rows(), f->MSFlexGrid1->rows());
        QCOMPARE(sheet->text(0, 0), QString("Date "));
        QCOMPARE(sheet->text(0, 5), QString("Debit "));
        QCOMPARE(sheet->text(1, 3), QString("Opening Balance "));
        QCOMPARE(sheet->text(4, 5), QString("2100.00 "));
        // The table style covers the statement from its heading row in A1.
        const QByteArray table = zip_part(ui::seam().opened_files.first(), "xl/tables/table1.xml");
        // The range is worked out from the grid: six columns are A to F, and a ledger of 15 rows
        // gives A1:F15. A range fixed in advance would miss lines as the ledger grows.
        QVERIFY2(table.contains(QString("ref=\"A1:F%1\"").arg(f->MSFlexGrid1->rows()).toLatin1()), table.constData());
    }

    void month_summary_print()
    {
        auto* f = ramu_ledger();
        // The summary as the month-wise view leaves it in its grid.
        Grid* m = f->msgflx_mnth;
        const QStringList months{"April", "May", "June", "July", "August", "Septmber", "October", "November",
                                 "December", "January", "February", "March", "", "Opening Balance", "Grand Total",
                                 "Closing Balance"};
        // The summary is written by hand here, so this test covers the print and not the working
        // out of the months. 16 labels and the heading row make 17 rows.
        m->set_cols(3);
        m->set_rows(months.size() + 1);
        for (int i = 0; i < months.size(); ++i) m->set_text_matrix(i + 1, 0, months[i]);
        // Column 1 is the credit and column 2 the debit. Label i stands in row i + 1, so row 2 is
        // May, row 5 August and row 16 the closing balance.
        m->set_text_matrix(2, 1, "5000.00");
        m->set_text_matrix(5, 2, "2290.00");
        m->set_text_matrix(16, 1, "2710.00");
        f->fram_mnth->setVisible(true);
        QTest::mouseClick(f->cmd_mnth_print, Qt::LeftButton);
        // Every row below the heading is stored, the blank one between March and the opening
        // balance included; 12 + 1 + 3 = 16.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_mnth WHERE hd_id = ?", {s.ramu}).toInt(), 16);
        QCOMPARE(Money::from_db(c().scalar("SELECT credit FROM tmp_mnth WHERE prt = 'May'")), rs("5000"));
        // The cell for April was left empty, and an empty amount has to read as zero rather than
        // stop the print.
        QCOMPARE(Money::from_db(c().scalar("SELECT debit FROM tmp_mnth WHERE prt = 'April'")), Money());
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const QString text = ui::seam().reports.front().text;
        QCOMPARE(ui::seam().reports.front().name, QString("ind_account_smry"));
        // The positions show that the print keeps the order of the grid and does not sort by name.
        // "Septmber" is spelled as the label above, which passes through to the print unchanged.
        QVERIFY2(text.contains("Monthwise Summary of Ramu") && text.contains("5,000.00") &&
                     text.indexOf("Septmber") < text.indexOf("Closing Balance") &&
                     text.indexOf("March") < text.indexOf("Opening Balance"),
                 qPrintable(text));
    }

    void moving_entries()
    {
        const qint64 hubli = seed::account("Ramu", 1, 22, "Hubli");
        // One entry makes this account appear in the name list, and it is the single row the
        // transfer has to move.
        seed::credit(d(6, 1), hubli, rs("75"), 1);
        auto* f = open();
        choose(f, "Ram", 1);  // the Hubli account
        key(f, Qt::Key_F5);
        QTest::keyClicks(f->cmb_transfer_to->lineEdit(), "Kiran");

        session().right_cash_ed = false;
        QTest::mouseClick(f->cmd_transfer, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"This Facility Is Not Enabled For You."});
        session().right_cash_ed = true;

        // The same account on both sides is refused.
        f->cmb_transfer_to->setEditText("Ramu");
        // The account to move is read from the name and the place in the boxes when the button is
        // clicked. Writing Byadgi makes it the very account that "Ramu" stands for on the other
        // side.
        f->txtpls->setText("Byadgi");
        QTest::mouseClick(f->cmd_transfer, Qt::LeftButton);
        QCOMPARE(ui::seam().last()->title, QString("Sorry"));
        // edit_id is set on the rows a transfer changes, so a count of 0 shows that neither
        // refusal has touched any row.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE edit_id IS NOT NULL").toInt(), 0);

        // The account shown (by name and place) moves; the other of the name stays.
        f->txtpls->setText("Hubli");
        f->cmb_transfer_to->setEditText("Kiran");
        QTest::mouseClick(f->cmd_transfer, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Success: Done"));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE hd_id = ?", {hubli}).toInt(), 0);
        // 3 is the user id given in init(): the moved row records who moved it.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE hd_id = ? AND edit_id = 3", {s.kiran}).toInt(), 1);
        // The other accounts called Ramu, of this firm and of the other one, keep all their rows.
        // A transfer that went by name alone would have taken these as well.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE hd_id = ?", {s.ramu}).toInt(), 15);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE hd_id = ?", {s.other_firm_ramu}).toInt(), 1);
        // The window is as freshly loaded.
        QVERIFY(f->fram_tr->isHidden());
        QCOMPARE(f->Combo1->text(), QString());
        // The heading is all that is left: the old ledger must not stay on screen after its
        // entries have gone to another account.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(QApplication::focusWidget(), f->Combo1);
    }

    void tds_on_commission()
    {
        // F4 answered No creates nothing.
        c().exec("DELETE FROM head_master WHERE hd_id = ?", {s.tds});
        // The seeded TDS account has just been deleted, so F4 has to ask before it makes a new
        // one.
        auto* f = ramu_ledger();
        ui::seam().answers = {ui::vbNo};
        key(f, Qt::Key_F4);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE hd_nm = 'TDS On Commission'").toInt(), 0);

        // Yes: the account is made and the firm has no posting on it yet.
        ui::seam().answers = {ui::vbYes};
        key(f, Qt::Key_F4);
        QCOMPARE(shown_texts().last(), QString("There Is No Transaction Of TDS On Commiosion."));
        QVERIFY(f->Frame_tds->isHidden());
        // The lookup includes the firm, because the new account must belong to the current one;
        // found_head_id then has to be its id.
        QCOMPARE(f->found_head_id, c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = 'TDS On Commission' AND "
                                               "fid = ?", {session().current_fid}).toLongLong());

        const qint64 tds = f->found_head_id;
        // Two kinds of posting: a voucher made up of the TDS and its counter row alone, and a
        // bill's voucher of four rows in which the TDS is only a part. Deletion treats them
        // differently.
        const qint64 own = seed::voucher(d(5, 2), 0, {{tds, rs("20")}, {s.ramu, -rs("20")}}, {{"p_bl_no", 12}});
        const qint64 shared = seed::voucher(d(5, 4), 0,
                                            {{s.ramu, rs("1000")}, {s.purchase, -rs("1000")}, {tds, rs("10")},
                                             {s.ramu, -rs("10")}},
                                            {{"p_bl_no", 14}});
        ui::seam().answers = {ui::vbYes};
        key(f, Qt::Key_F4);
        QVERIFY(!f->Frame_tds->isHidden());
        Grid* list = f->MSFlexGrid2;
        // The heading and one line for each voucher, whatever number of rows a voucher has.
        QCOMPARE(list->rows(), 3);
        QCOMPARE((QStringList{list->text_matrix(0, 0), list->text_matrix(0, 1), list->text_matrix(0, 2)}),
                 (QStringList{"Sl No", "Date", "Amount"}));
        QCOMPARE((QStringList{list->text_matrix(1, 0), list->text_matrix(1, 1), list->text_matrix(1, 2),
                              list->text_matrix(1, 3)}),
                 (QStringList{"1", "02-05-2017", "20.00", QString::number(own)}));
        // The voucher id is kept in the grid, but in a column of no width, so each line stays tied
        // to its voucher without the operator seeing the number.
        QCOMPARE(list->col_width(3), 0);

        // "Delete All": Yes then No deletes nothing; Yes twice deletes.
        ui::seam().answers = {ui::vbYes, ui::vbNo};
        QTest::mouseClick(f->Label5, Qt::LeftButton);
        // 2 rows of the first voucher and 4 of the second make 6: after a Yes and a No everything
        // is still there.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id IN (?, ?)", {own, shared}).toInt(), 6);
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        QTest::mouseClick(f->Label5, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Success: Details Saved Successfully"));
        QVERIFY(f->Frame_tds->isHidden());
        // The voucher that held nothing but the TDS goes with both rows, since a counter row left
        // alone would put Ramu's balance wrong.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {own}).toInt(), 0);
        // Of the bill's voucher only the TDS account's row goes.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {shared}).toInt(), 3);

        // Esc closes the panel when nothing else is open.
        seed::voucher(d(5, 6), 0, {{tds, rs("2")}, {s.ramu, -rs("2")}}, {{"p_bl_no", 16}});
        // The panel opens only when there is a posting to show, and the earlier ones have been
        // deleted, so a new voucher was added first.
        ui::seam().answers = {ui::vbYes};
        key(f, Qt::Key_F4);
        QVERIFY(!f->Frame_tds->isHidden());
        QVERIFY(!f->Frame1->isHidden());
        key(f, Qt::Key_Escape);
        // The first Esc closes the ledger and leaves the panel; the second closes the panel. The
        // window itself must still be open afterwards.
        QVERIFY(f->Frame1->isHidden());
        key(f, Qt::Key_Escape);
        QVERIFY(f->Frame_tds->isHidden());
        QVERIFY(forms::find<frm_all_hds>());

        // Without the right to edit entries F4 is refused.
        session().right_cash_ed = false;
        // The account and its posting still exist, so the missing right is the one thing that can
        // stop F4 here.
        key(f, Qt::Key_F4);
        QCOMPARE(shown_texts().last(), QString("This Facility Is Not Enabled For You."));
    }
};

QTEST_MAIN(TstStatementWindow)
#include "tst_statement_window.moc"
