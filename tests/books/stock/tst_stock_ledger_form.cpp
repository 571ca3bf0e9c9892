/*
 * Checks the stock ledger from its form down to the stored shortage weights and the print table.
 * Most tests seed purchases, sales and declared shortages, choose a month and an item by keys, and
 * compare the grid's texts with figures worked out by hand. Computing also writes, as each
 * declared day gets its shortage weight stored, so the tests look at shortage_master as well as
 * the grid. Others call the computation or the print filler directly, to set exact input or to let
 * a second connection save or hold a lock during a run. Session, tables and forms are set afresh
 * around each test.
 */
#include "screens/books/stock/frm_stock_ledger.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_stock_day_values.h"
#include "engine/app/session.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "engine/books/stock/mdl_stock_ledger_print.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_road_links.h"
#include "screens/platform/forms/grid.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/workstations.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"
#include <QElapsedTimer>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using seed::Bag;
using seed::d;
using seed::rs;

// The stock ledger form driven by its keys: the month list, the computed rows with the
// shortage written back, the columns it hides, refusals and failures, and the print.
class TstStockLedgerForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Kept so that init can put the session back on this year after a test that moved it to
    // another.
    qint64 year_1718 = 0;
    // This id and those below are renewed by init for each test, since the accounts and items are
    // seeded again.
    qint64 agent = 0;
    qint64 chilli = 0, chilli_acc = 0;

    // The window is activated so that focus moves made by the form can be read through
    // QApplication::focusWidget().
    frm_stock_ledger* open_form()
    {
        auto* f = forms::get<frm_stock_ledger>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }

    // Replaces the box's text by typing and ends with Enter, which is what makes the form act: a
    // month fills the dates, an item computes the ledger.
    static void choose(QComboBox* box, const QString& text)
    {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Empties the box, puts the cursor at its start and types digits without separators, day
    // first: 11052017 is 11-05-2017. The value can be incomplete or impossible, which the refusal
    // tests use.
    static void type_date(QLineEdit* box, const QString& digits)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        box->home(false);
        QTest::keyClicks(box, digits);
    }

    // Both ends of the column range are included, so 20 to 23 gives four texts; without a range
    // the whole row is returned.
    static QStringList row_texts(Grid* gr, int r, int from = 0, int to = stock_ledger::kColumns - 1)
    {
        QStringList out;
        for (int c = from; c <= to; ++c) out << gr->text_matrix(r, c);
        return out;
    }

    // The ledger finds an item's account by name, the item's name followed by " Purchase and Sales
    // A/c". An item made without this helper has no such account and is refused.
    qint64 item_with_account(const QString& name, qint64* account = nullptr)
    {
        const qint64 id = stock_seed::item(name);
        const qint64 acc = seed::account(name + " Purchase and Sales A/c", 3, 9);
        if (account) *account = acc;
        return id;
    }

    // 10 May: 1000 kg bought on bill 11 for 50000 and 500 kg sent as a stock transfer,
    // 2 % shortage declared. 12 May: 500 kg bought on bill 12 for 25000, 2 % declared.
    void seed_two_declared_days()
    {
        // The weight stands in the lot and again in its bags, 10 of 100 kg, and the money in a
        // debit carrying the same bill number, so the three have to be changed together.
        const qint64 lot1 = stock_seed::lot(agent, d(5, 10), chilli, 11, 1, 1000);
        seed::bags(lot1, 10, Bag::gunny, 100);
        seed::debit(d(5, 10), chilli_acc, rs("50000"), 0, {{"p_bl_no", 11}});
        stock_seed::sale(chilli, d(5, 10), 8, 500);
        seed::credit(d(5, 10), chilli_acc, rs("25000"), 0, {{"stk_trns", 1}, {"tp", 8}});
        // The percentage is declared but the weight is passed as null, so a weight found later can
        // only have been written by a ledger run.
        stock_seed::shortage(chilli, d(5, 10), 2, db::Param());

        // The second day follows the same pattern, 5 bags of 100 kg for 25000, with nothing sent
        // out.
        const qint64 lot2 = stock_seed::lot(agent, d(5, 12), chilli, 12, 1, 500);
        seed::bags(lot2, 5, Bag::gunny, 100);
        seed::debit(d(5, 12), chilli_acc, rs("25000"), 0, {{"p_bl_no", 12}});
        stock_seed::shortage(chilli, d(5, 12), 2, db::Param());
    }

    // Puts a report design in the fixture's Reports folder, where the print tests need it.
    void copy_design(const QString& file)
    {
        QVERIFY(stage_designs(fx->path("Reports"), {file}));
    }

    // A trigger that fails the shortage write of one day, on either database.
    void fail_shortage_write_on(const QDate& day)
    {
        db::Connection& c = fx->db();
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the condition
        // and the failing statement in the trigger itself. The day is written into the text
        // because such definitions take no bound parameters.
        if (fx->is_postgres()) {
            c.exec(QString("CREATE OR REPLACE FUNCTION fail_shortage() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.tr_dt = DATE '%1' THEN RAISE EXCEPTION 'forced failure'; END IF; "
                           "RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(day.toString("yyyy-MM-dd")));
            c.exec("CREATE TRIGGER fail_shortage BEFORE UPDATE ON shortage_master FOR EACH ROW "
                   "EXECUTE FUNCTION fail_shortage()");
        } else {
            // ABORT undoes the failing statement alone and leaves the transaction open, so undoing
            // the earlier day's write is left to the run itself.
            c.exec(QString("CREATE TRIGGER fail_shortage BEFORE UPDATE ON shortage_master WHEN NEW.tr_dt = '%1' "
                           "BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                       .arg(day.toString("yyyy-MM-dd")));
        }
    }
    // PostgreSQL wants the table named and SQLite does not. IF EXISTS lets cleanup call this after
    // tests that made no trigger. The PostgreSQL function stays behind, and CREATE OR REPLACE
    // overwrites it next time.
    void drop_failing_trigger()
    {
        if (fx->is_postgres()) fx->db().exec("DROP TRIGGER IF EXISTS fail_shortage ON shortage_master");
        else fx->db().exec("DROP TRIGGER IF EXISTS fail_shortage");
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // Taken before any test can add a second year.
        year_1718 = fx->yr_id;
        copy_design("stk_ldgr.json");
    }
    void cleanupTestCase() { fx.reset(); }
    // Returns the session to the year April 2017 to March 2018, in which the seeded May days fall,
    // then seeds the agent and the chilli item with its account. The tests reach that account
    // through chilli_acc.
    void init()
    {
        seed::begin_test(fx->fid);
        stock_seed::clear();
        session().current_yr_id = year_1718;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        // A main menu that does nothing, so a form calling it opens no further window.
        road_links().main_menu = [] {};
        agent = seed::account("Ramu Agent", 1, 21);
        chilli = item_with_account("Byadgi Chilli", &chilli_acc);
    }
    // The trigger is dropped here and not in the test that made it, so that it also goes when that
    // test fails halfway.
    void cleanup()
    {
        forms::unload_all();
        drop_failing_trigger();
    }

    // The year runs from April to March, so April to December belong to its first calendar year
    // and January to March to its second. February is tried in 2018 and 2020 for its 28 and 29
    // days.
    void month_sets_the_period_data()
    {
        QTest::addColumn<QDate>("year_from");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("February 2018") << QDate(2017, 4, 1) << "February" << "01-02-2018" << "28-02-2018";
        QTest::newRow("February 2020, a leap year") << QDate(2019, 4, 1) << "February" << "01-02-2020" << "29-02-2020";
        QTest::newRow("December takes the first year") << QDate(2017, 4, 1) << "December" << "01-12-2017" << "31-12-2017";
        QTest::newRow("January the second") << QDate(2017, 4, 1) << "January" << "01-01-2018" << "31-01-2018";
    }
    void month_sets_the_period()
    {
        QFETCH(QDate, year_from);
        QFETCH(QString, month);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Only the 2019 row needs another year. One year on and one day back from 1 April 2019
        // gives 31 March 2020 as its end.
        if (year_from.year() != 2017) session().current_yr_id = fx->add_year(year_from, year_from.addYears(1).addDays(-1), false);
        auto* f = open_form();
        QCOMPARE(f->txt_fr_dt->text(), year_from.toString("dd-MM-yyyy"));
        QCOMPARE(f->cmb_mnth->count(), 12);
        // No month is selected at first, and the dates start from the first day of the year.
        QCOMPARE(f->cmb_mnth->currentIndex(), -1);
        choose(f->cmb_mnth, month);
        QCOMPARE(f->txt_fr_dt->text(), from);
        QCOMPARE(f->txt_to_Dt->text(), to);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmb_item));
        // The heading alone: choosing a month sets the dates and moves to the item, but computes
        // nothing.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QVERIFY(f->windowTitle().endsWith("        F2 :Declare Shortage"));
    }

    // The worked example: 2 % of 1000 kg bought and 500 kg sent is 30 kg, written back
    // and taken off the closing; the next declared day opens with it.
    void declared_days_write_their_shortage()
    {
        seed_two_declared_days();
        auto* f = open_form();
        choose(f->cmb_mnth, "May");
        choose(f->cmb_item, "Byadgi Chilli");
        Grid* gr = f->MSFlexGrid1;
        // The heading, two days and the total row.
        QCOMPARE(gr->rows(), 4);
        // Weights read quintals, then kilograms: 1000 kg is 10-00.0. Shortage is 2 % of 1000 +
        // 500, so 30 kg; closing is 1000 - 500 - 30 = 470 kg, or 4-70.0. 50000 for 1000 kg is 50 a
        // kg, shown as 5000.00 a quintal, and 470 kg at 50 is 23500.00.
        QCOMPARE(row_texts(gr, 1),
                 QStringList({"1", "10-05-2017", "0", "", "10-00.0", "50000.00", "0", "00.00", "0", "00.00", "0",
                              "00.00", "0", "00.00", "0", "00.00", "", "00.00", "5-00.0", "25000.00", "0-30.0",
                              "4-70.0", "23500.00", "5000.00"}));
        QCOMPARE(row_texts(gr, 2, 0, 5), QStringList({"2", "12-05-2017", "4-70.0", "23500.00", "5-00.0", "25000.00"}));
        // The second day has only its 500 kg purchase to take 2 % of, so 10 kg. 470 + 500 - 10 is
        // 960 kg, worth 48000 at 50 a kg.
        QCOMPARE(row_texts(gr, 2, 20, 23), QStringList({"0-10.0", "9-60.0", "48000.00", "5000.00"}));
        // The total row adds up movements, 1000 + 500 kg bought and 75000 paid. Opening, shortage,
        // closing and rate stay blank, and columns without movements show 00.00.
        QCOMPARE(row_texts(gr, 3),
                 QStringList({"", "", "", "", "15-00.0", "75000.00", "00.00", "00.00", "00.00", "00.00", "00.00",
                              "00.00", "00.00", "00.00", "00.00", "00.00", "00.00", "00.00", "5-00.0", "25000.00", "",
                              "", "", ""}));
        // The table holds plain kilograms, unlike the grid's quintal texts.
        QCOMPARE(stock_seed::shortage_weight(chilli, d(5, 10)).toDouble(), 30.0);
        QCOMPARE(stock_seed::shortage_weight(chilli, d(5, 12)).toDouble(), 10.0);

        // Empty columns end hidden; the columns with movements keep or take their widths,
        // wider where a heading or a figure would be cut ("Transfer(PRDI").
        for (int c = stock_ledger::c_production_in; c <= stock_ledger::c_purch_ret_value; ++c)
            QCOMPARE(gr->col_width(c), 0);
        // Lower limits and not exact widths, because a column may be widened to fit its texts.
        QVERIFY(gr->col_width(stock_ledger::c_purch_wt) >= 1400);
        QVERIFY(gr->col_width(stock_ledger::c_transfer_out_wt) >= 1500);
        QVERIFY(gr->col_width(stock_ledger::c_transfer_out_value) >= 1000);
        QCOMPARE(cut_grid_texts(gr), QStringList());
        // The day's purchases and shortage in blue, the totals in dark red.
        gr->set_row(1);
        // The colour is read from the current cell, so row and column have to be set before each
        // reading.
        gr->set_col(stock_ledger::c_shortage);
        QCOMPARE(gr->cell_fore_color(), QColor(0, 0, 255));
        gr->set_row(3);
        gr->set_col(stock_ledger::c_pur_value);
        QCOMPARE(gr->cell_fore_color(), QColor(200, 0, 0));
        QVERIFY(f->ProgressBar1->isHidden());
        QVERIFY(shown_messages().isEmpty());

        // Enter on the item shown computes again, for the period now in the boxes.
        type_date(f->txt_to_Dt, "11052017");
        // Typed in small letters on purpose: the item is still found and the box takes its stored
        // spelling. With the period ending on 11 May the second day drops out, leaving heading,
        // one day and total.
        choose(f->cmb_item, "byadgi chilli");
        QCOMPARE(gr->rows(), 3);
        QCOMPARE(f->cmb_item->currentText(), QString("Byadgi Chilli"));
    }

    // A failure rolls every shortage weight of the run back and leaves the headings.
    void a_failure_writes_nothing()
    {
        seed_two_declared_days();
        // The later day is made to fail, so that the 10 May weight being null below shows a write
        // undone and not merely one never reached.
        fail_shortage_write_on(d(5, 12));
        auto* f = open_form();
        choose(f->cmb_mnth, "May");
        choose(f->cmb_item, "Byadgi Chilli");
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        // The database's own text has to come through to the user in the message.
        QVERIFY(ui::seam().shown[0].text.contains("forced failure"));
        QVERIFY(stock_seed::shortage_weight(chilli, d(5, 10)).isNull());
        QVERIFY(stock_seed::shortage_weight(chilli, d(5, 12)).isNull());
    }

    // An empty list means that the form shows its heading and says nothing, as for June without
    // movements or a period turned round. Dates that cannot be read, 31 February or six digits,
    // get a message instead.
    void refusals_compute_nothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("an item without its account")
            << "Toor Dal" << "01042017" << "31032018"
            << QStringList{ui::app_title() + ": Sorry,No Account with the Name Toor Dal Purchase and Sales A/c"};
        QTest::newRow("a period without dates") << "Byadgi Chilli" << "01062017" << "30062017" << QStringList{};
        QTest::newRow("a first date after the last") << "Byadgi Chilli" << "31052017" << "01052017" << QStringList{};
        QTest::newRow("a date that does not exist") << "Byadgi Chilli" << "31022018" << "31032018"
                                                   << QStringList{"Notice: Enter Valid Date"};
        QTest::newRow("an incomplete date") << "Byadgi Chilli" << "010420" << "31032018"
                                           << QStringList{"Notice: Enter Valid Date"};
    }
    void refusals_compute_nothing()
    {
        QFETCH(QString, item);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, messages);
        // Made with the plain seeding call and not item_with_account, which is what leaves it
        // without an account.
        stock_seed::item("Toor Dal");
        seed_two_declared_days();
        auto* f = open_form();
        type_date(f->txt_fr_dt, from);
        type_date(f->txt_to_Dt, to);
        choose(f->cmb_item, item);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(shown_messages(), messages);
        // The 10 May shortage lies inside the first case's period, so an empty weight also shows
        // that refusing one item wrote nothing for another.
        QVERIFY(stock_seed::shortage_weight(chilli, d(5, 10)).isNull());
    }

    // Each item starts from the designed widths: a column hidden for one item shows again
    // for the next; a stock below zero shows its quintal text with a hyphen.
    void next_item_starts_afresh()
    {
        seed_two_declared_days();
        qint64 jowar_acc = 0;
        const qint64 jowar = item_with_account("Jowar", &jowar_acc);
        // Sold without ever being bought, so the closing is 150 kg below zero, shown as -1-50.0.
        // With no purchase there is no rate, and value and rate are 00.00.
        stock_seed::sale(jowar, d(5, 10), 1, 150);
        seed::credit(d(5, 10), jowar_acc, rs("3000"), 0);

        auto* f = open_form();
        choose(f->cmb_item, "Byadgi Chilli");
        Grid* gr = f->MSFlexGrid1;
        // Zero width is how a column is hidden; this one must return when the next item has sales.
        QCOMPARE(gr->col_width(stock_ledger::c_own_sales_wt), 0);
        choose(f->cmb_item, "Jowar");
        QCOMPARE(gr->rows(), 3);
        QCOMPARE(gr->col_width(stock_ledger::c_own_sales_wt), 1400);
        QCOMPARE(gr->col_width(stock_ledger::c_own_sales_value), 1500);
        // The reverse case: purchases were shown for the first item and are hidden for this one.
        QCOMPARE(gr->col_width(stock_ledger::c_purch_wt), 0);
        QCOMPARE(row_texts(gr, 1, 12, 13), QStringList({"1-50.0", "3000.00"}));
        QCOMPARE(row_texts(gr, 1, 21, 23), QStringList({"-1-50.0", "00.00", "00.00"}));
    }

    void keys_and_clicks()
    {
        seed_two_declared_days();
        auto* f = open_form();
        choose(f->cmb_item, "Byadgi Chilli");
        // F2 opens the shortage declaration once it is in the program; until then nothing.
        int declarations = 0;
        // Pressed before an opener is registered, so it must do nothing; of three presses two are
        // counted.
        QTest::keyClick(f->cmb_item, Qt::Key_F2);
        register_form_opener("frm_declare_shortage", [&] { ++declarations; });
        QTest::keyClick(f->cmb_item, Qt::Key_F2);
        QTest::keyClick(f->cmb_item, Qt::Key_F2);
        // The registered function refers to a local variable, so it has to be removed before the
        // test returns.
        register_form_opener("frm_declare_shortage", {});
        QCOMPARE(declarations, 2);
        // Esc pressed in the item box leaves the form open.
        QTest::keyClick(f->cmb_item, Qt::Key_Escape);
        QVERIFY(f->isVisible());

        Grid* gr = f->MSFlexGrid1;
        // The cell's rectangle is in the grid's coordinates while the mouse events go to the
        // table's viewport, so the point is converted.
        const QPoint at = gr->table()->viewport()->mapFrom(gr, gr->cell_rect(1, stock_ledger::c_op_stk).center());
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTest::mousePress(gr->table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(gr->table()->viewport(), Qt::LeftButton, {}, at);
        // The message shows 2, the index of the opening stock column counted from 0.
        QCOMPARE(shown_messages(), QStringList{ui::app_title() + ": 2"});
    }

    // Thirty days print as thirty rows with the period computed, not the boxes' later text;
    // a stock below zero prints its quantity with its minus and its value without.
    void print_copies_the_day_rows()
    {
        // 100 kg at the start, 1000 in value, then 10 kg sold on each of 30 days. The stock
        // therefore reaches zero after ten days and runs below it for the rest of the month.
        stock_seed::opening_stock(chilli, 100);
        seed::debit(QDate(2017, 3, 31), chilli_acc, rs("1000"), 10);
        for (int day = 1; day <= 30; ++day) {
            stock_seed::sale(chilli, d(4, day), 1, 10);
            seed::credit(d(4, day), chilli_acc, rs("100"), 0);
        }
        auto* f = open_form();
        choose(f->cmb_mnth, "April");
        choose(f->cmb_item, "Byadgi Chilli");
        // Thirty days with the heading and the total row.
        QCOMPARE(f->MSFlexGrid1->rows(), 32);
        // Changes the dates without computing, so the print must still carry April, the period of
        // the rows in the grid.
        choose(f->cmb_mnth, "May");
        QTest::mouseClick(f->cmd_print, Qt::LeftButton);

        QVERIFY2(shown_messages().isEmpty(), qPrintable(shown_messages().join('\n')));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("stk_ldgr"));
        QVERIFY(ui::seam().reports[0].formula.isEmpty());
        QVERIFY(ui::seam().reports[0].text.contains("Stock Ledger of Byadgi Chilli"));
        QCOMPARE(next_print_orientation(), QPageLayout::Portrait);
        // A day's empty values all print 0.00: purchase, stock transfer, sales return and
        // transfer out.
        const QString printed = ui::seam().reports[0].text;
        // Adding 1 steps over the line break, and also turns the -1 of a failed search into 0,
        // which the next check catches.
        const qsizetype first_day = printed.indexOf("\n01-04-2017") + 1;
        QVERIFY2(first_day > 0, qPrintable(printed));
        // Cuts out the first day's line and splits it at spaces, dropping empty pieces, so the
        // column padding does not count.
        const QStringList cells = printed.mid(first_day, printed.indexOf('\n', first_day) - first_day)
                                      .split(' ', Qt::SkipEmptyParts);
        QVERIFY2(cells.count("0.00") == 4, qPrintable(cells.join('|')));

        // Ordered by date, so rows[n] is day n + 1 of April.
        const db::Rows rows = fx->db().query("SELECT fid, fdt, tdt, dt, it_id, ob_qty, ob_val, cls_qty, cls_val, "
                                             "sale_qty, sale_val FROM tmp_stk_ldgr ORDER BY dt");
        QCOMPARE(int(rows.size()), 30);
        // Each printed row repeats the firm, period and item, so all thirty are checked and not
        // just the first.
        for (const db::Row& r : rows) {
            QCOMPARE(r.i64("fid"), fx->fid);
            QCOMPARE(r.date("fdt"), d(4, 1));
            QCOMPARE(r.date("tdt"), d(4, 30));
            QCOMPARE(r.i64("it_id"), chilli);
        }
        // Bought at 1000 for 100 kg: 10 a kg. Ten days later the stock is gone.
        QCOMPARE(rows[0].date("dt"), d(4, 1));
        QCOMPARE(rows[0].text("ob_qty"), QString("1-00.0"));
        QCOMPARE(rows[0].money("ob_val").to_string(), QString("1000.00"));
        QCOMPARE(rows[0].text("sale_qty"), QString("0-10.0"));
        QCOMPARE(rows[0].money("sale_val").to_string(), QString("100.00"));
        // 11 April: ten sales of 10 kg have used up the 100 kg, so it opens at 0 and closes 10 kg
        // below. At 10 a kg that is 100.00, stored without the minus that the quantity keeps.
        QCOMPARE(rows[10].text("ob_qty"), QString("0"));
        QCOMPARE(rows[10].money("ob_val").to_string(), QString("0.00"));
        QCOMPARE(rows[10].text("cls_qty"), QString("-0-10.0"));
        QCOMPARE(rows[10].money("cls_val").to_string(), QString("100.00"));
        QCOMPARE(rows[29].date("dt"), d(4, 30));
        // By 30 April 300 kg have gone out of 100, leaving -200 kg, or -2-00.0, worth 2000.00.
        QCOMPARE(rows[29].text("cls_qty"), QString("-2-00.0"));
        QCOMPARE(rows[29].money("cls_val").to_string(), QString("2000.00"));
    }

    // The print's total line is the grid's total row, weights in their quintal text and
    // values as the grid shows them, every column the ledger totals; its heading names the
    // firm's place under its address, as the other prints do.
    void print_totals_are_the_grids()
    {
        seed_two_declared_days();
        // Adds 200 kg of own sales for 12000, so the total line has a movement in those columns
        // too.
        stock_seed::sale(chilli, d(5, 12), 1, 200);
        seed::credit(d(5, 12), chilli_acc, rs("12000"), 0, {{"inv_no", 7}});
        fx->db().exec("UPDATE firm_master SET adrs = 'APMC Yard' WHERE fid = ?", {fx->fid});
        auto* f = open_form();
        choose(f->cmb_mnth, "May");
        choose(f->cmb_item, "Byadgi Chilli");
        Grid* gr = f->MSFlexGrid1;
        // The totals are the grid's last row, whatever the number of days.
        const int total = gr->rows() - 1;
        QCOMPARE(gr->text_matrix(total, stock_ledger::c_purch_wt), QString("15-00.0"));
        QCOMPARE(gr->text_matrix(total, stock_ledger::c_own_sales_wt), QString("2-00.0"));
        QTest::mouseClick(f->cmd_print, Qt::LeftButton);
        QVERIFY2(shown_messages().isEmpty(), qPrintable(shown_messages().join('\n')));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const QStringList lines = ui::seam().reports[0].text.split('\n');
        // indexOf with an expression must match a whole line, so the leading spaces of the placed
        // heading have to be allowed for.
        const qsizetype address = lines.indexOf(QRegularExpression("\\s*APMC Yard"));
        QVERIFY2(address > 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines[address + 1].trimmed(), QString("Byadgi"));
        const qsizetype at = lines.indexOf(QRegularExpression("Total\\s.*"));
        QVERIFY2(at > 0, qPrintable(lines.join('\n')));
        // The first piece is the word Total. The rest are compared by position, so each totalled
        // column must print some text or those after it would shift.
        const QStringList printed = lines[at].split(' ', Qt::SkipEmptyParts).mid(1);
        QStringList shown;
        // Listed in the order of the printed columns, not picked by what holds a figure; empty
        // movements print as well and have to match.
        for (const int c : {stock_ledger::c_purch_wt, stock_ledger::c_pur_value, stock_ledger::c_production_in,
                            stock_ledger::c_stk_tr_wt, stock_ledger::c_stk_tr_value, stock_ledger::c_sales_ret_wt,
                            stock_ledger::c_sales_ret_value, stock_ledger::c_own_sales_wt, stock_ledger::c_own_sales_value,
                            stock_ledger::c_production_out, stock_ledger::c_transfer_out_wt,
                            stock_ledger::c_transfer_out_value})
            shown << gr->text_matrix(total, c).trimmed();
        QCOMPARE(printed, shown);
        // Own sales are the eighth and ninth figures, hence position 7 counted from 0.
        QCOMPARE(printed.mid(7, 2), (QStringList{"2-00.0", "12000.00"}));
    }

    // The opening's and the closing's values print without their sign, the movements' with
    // theirs.
    void print_signs_of_the_values()
    {
        // Builds one day row by hand and passes it straight to the print filler, so negative
        // values can be set in columns where seeded entries would not readily give them.
        QStringList cells;
        for (int c = 0; c < stock_ledger::kColumns; ++c) cells << QString();
        cells[stock_ledger::c_date] = "05-07-2017";
        cells[stock_ledger::c_op_value] = "-20.00";
        cells[stock_ledger::c_pur_value] = "-5.00";
        cells[stock_ledger::c_own_sales_value] = "-3.00";
        cells[stock_ledger::c_cls_stk] = "-1-50.0";
        cells[stock_ledger::c_cls_value] = "-1250.00";
        // The text -20.00 for the opening is stored as 20.00, while -5.00 and -3.00 keep their
        // minus. The closing shows both rules: quantity -1-50.0 as given, value 1250.00 without
        // its sign.
        fill_stock_ledger_print(session_books(), {cells}, d(7, 1), d(7, 31), chilli);
        const auto r = fx->db().first("SELECT ob_val, prch_val, sale_val, cls_qty, cls_val FROM tmp_stk_ldgr");
        QVERIFY(r);
        QCOMPARE(r->money("ob_val").to_string(), QString("20.00"));
        QCOMPARE(r->money("prch_val").to_string(), QString("-5.00"));
        QCOMPARE(r->money("sale_val").to_string(), QString("-3.00"));
        QCOMPARE(r->text("cls_qty"), QString("-1-50.0"));
        QCOMPARE(r->money("cls_val").to_string(), QString("1250.00"));
    }

    // The item whose cost takes the trading expenses: each ledger day's purchase value and
    // rate take that day's expense rows and those of the days before it, never a
    // neighbour's, on the period's edges and on days between the ledger's days.
    void each_day_takes_its_own_expenses_data()
    {
        // Ledger days are 10 and 31 May. The periods start before or on the first, and end on the
        // second or on 11 May, when there are expenses but no purchase.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("May") << d(5, 1) << d(5, 31);
        QTest::newRow("from a ledger day to a ledger day") << d(5, 10) << d(5, 31);
        QTest::newRow("ending on a day with expenses alone") << d(5, 1) << d(5, 11);
    }
    void each_day_takes_its_own_expenses()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        qint64 dry_acc = 0;
        const qint64 dry = item_with_account("Dry Chillies", &dry_acc);
        const qint64 expense = seed::account("Purchase Commission Account", 3, 9);
        // The flag set just below is what marks this account's rows as expenses.
        fx->db().exec("UPDATE head_master SET is_expense_account = 1 WHERE hd_id = ?", {expense});
        int bill = 20;
        for (const auto& [day, kg, amount] : {std::tuple{d(5, 10), 1000.0, "50000"}, std::tuple{d(5, 31), 400.0, "22000"}}) {
            // The counter is raised inside the call, so lot and debit share one number, 21 for the
            // first day and 22 for the second.
            const qint64 lot = stock_seed::lot(agent, day, dry, ++bill, 1, kg);
            seed::bags(lot, 4, Bag::gunny, kg / 4);
            seed::debit(day, dry_acc, rs(amount), 0, {{"p_bl_no", bill}});
        }
        // Expenses before the period, on both ledger days, between them, and after the period.
        for (const auto& [day, amount] : {std::pair{d(4, 30), "700"}, std::pair{d(5, 10), "1000"}, std::pair{d(5, 11), "300"},
                                          std::pair{d(5, 31), "450"}, std::pair{d(6, 1), "900"}})
            seed::debit(day, expense, rs(amount), 0, {{"p_bl_no", 90}});
        // A credit among the debits, so the expenses of 10 May have an entry on each side.
        seed::credit(d(5, 10), expense, rs("125"), 0, {{"p_bl_no", 91}});

        const stock_ledger::Ledger ledger = stock_ledger::compute_stock_ledger(session_books(), "Dry Chillies", from, to);
        QCOMPARE(ledger.outcome, stock_ledger::Ledger::Outcome::rows);
        // At least one day beside the total row, so the loop below cannot pass by checking
        // nothing.
        QVERIFY(ledger.rows.size() >= 2);
        // Stops before the last row, which holds the totals and has no date to read.
        for (size_t i = 0; i + 1 < ledger.rows.size(); ++i) {
            const stock_ledger::Row& r = ledger.rows[i];
            const QDate day = QDate::fromString(r[stock_ledger::c_date].text, "dd-MM-yyyy");
            QVERIFY(day >= from && day <= to);
            // What the day's own reads give.
            const Money value = stock_day_values(session_books(), dry_acc, day, dry).pur_val_on_a_day;
            const Money rate = purchase_average_rate_upto(session_books(), day, dry).purchase_average_rate;
            // Purchases alone come to 22000 on 31 May, so being strictly above that needs the
            // expenses added. It also rules out two equal zeros.
            QVERIFY(value > rs("22000"));
            QCOMPARE(r[stock_ledger::c_pur_value].text, value.to_string(2));
            // The rate is per kilogram and the column per quintal, hence times 100 before rounding
            // to two places.
            QCOMPARE(r[stock_ledger::c_avg_rate].text, rate.times(100, 0, Money::Rounding::HalfEven).to_string(2));
        }
    }

    // Another copy's save of the firm, a bag of 100 kg more bought on 10 May, lands while a
    // run reads, just before its lock's batch, or before each of its tries: the weights
    // stored, and the ledger shown, are those of the purchases with every bag saved, never
    // of some before it and some after.
    void a_save_meanwhile_leaves_no_mix_of_weights_data()
    {
        QTest::addColumn<QString>("before");   // the statement of the run the save lands before
        // How often the other save lands during the run, and so how many bags of 100 kg are added
        // in all.
        QTest::addColumn<int>("times");
        QTest::newRow("nothing saved meanwhile") << QString("pg_advisory_xact_lock") << 0;
        QTest::newRow("saved between the run's reads") << QString("FROM shortage_master") << 1;
        QTest::newRow("saved before the lock's batch") << QString("pg_advisory_xact_lock") << 1;
        QTest::newRow("saved before every try") << QString("pg_advisory_xact_lock") << db::kSaveTries;
    }
    void a_save_meanwhile_leaves_no_mix_of_weights()
    {
        if (!fx->is_postgres()) QSKIP("SQLite holds the one write lock from the run's first read");
        QFETCH(QString, before);
        QFETCH(int, times);
        seed_two_declared_days();
        // A connection of its own to the same database, since the save must come from another
        // session than the run's.
        db::Connection other("tst_other_copy", fx->db().link().target());
        stock_ledger::Ledger ledger;
        {
            // Runs the insert just before a statement containing the given text, up to the given
            // number of times. The inner block ends it before the results are read back.
            const BeforeStatement meanwhile(before, [&] {
                // Copies the keys of the lot of 10 May from its entry, so the new bag joins that
                // purchase; only the weight is given.
                other.exec("INSERT INTO ind_wt_master (lot_code, hd_id, tranct_date, it_id, lot_number, fid, for_buy, ind_wt) "
                           "SELECT lot_code, hd_id, tranct_date, it_id, lot_number, fid, 0, ? FROM daily_entry_master "
                           "WHERE fid = ? AND it_id = ? AND tranct_date = ?",
                           {100.0, fx->fid, chilli, d(5, 10)});
            }, times);
            ledger = stock_ledger::compute_stock_ledger(session_books(), "Byadgi Chilli", d(5, 1), d(5, 31));
            // Proves that the save did land as often as meant; otherwise the weights could match
            // without the case having been tried.
            QCOMPARE(meanwhile.ran(), times);
        }
        // 2 % of what was bought on 10 May and the 500 kg sent.
        const double bought = 1000 + 100 * times, shortage = (bought + 500) * 2 / 100;
        QCOMPARE(stock_seed::shortage_weight(chilli, d(5, 10)).toDouble(), shortage);
        QCOMPARE(stock_seed::shortage_weight(chilli, d(5, 12)).toDouble(), 10.0);
        // Two days and the totals: the computed ledger has no heading row, unlike the grid.
        QCOMPARE(ledger.rows.size(), size_t(3));
        QCOMPARE(ledger.rows[0][stock_ledger::c_purch_wt].text, weight_to_quintals(Weight::from_double(bought)));
        QCOMPARE(ledger.rows[0][stock_ledger::c_shortage].text, weight_to_quintals(Weight::from_double(shortage)));
        QCOMPARE(ledger.rows[1][stock_ledger::c_op_stk].text,
                 weight_to_quintals(Weight::from_double(bought - 500 - shortage)));
    }

    // A run while another copy's save of another firm holds that firm's lock: the run takes
    // its own firm's lock, not the database's, and is not held back.
    void another_firms_save_holds_no_run_back()
    {
        if (!fx->is_postgres()) QSKIP("SQLite has one writer at a time");
        seed_two_declared_days();
        db::Connection other("tst_other_firm", fx->db().link().target());
        db::Transaction saving(other);
        // Takes the lock of the next firm number, which the run for fx->fid has no need of.
        saving.lock("cash_book", fx->fid + 1);
        other.scalar("SELECT 1");   // the lock goes with it
        // Asking for the same lock from the run's own connection must fail, which proves that it
        // is held before the run is timed.
        QVERIFY(!fx->db().scalar("SELECT pg_try_advisory_xact_lock(?, ?)", {db::kFirmNumbersClass, fx->fid + 1}).toBool());
        QElapsedTimer took;
        took.start();
        // A database error, such as a wait for a lock cut short, is turned into a test failure
        // with its text.
        try {
            const stock_ledger::Ledger ledger =
                stock_ledger::compute_stock_ledger(session_books(), "Byadgi Chilli", d(5, 1), d(5, 31));
            QCOMPARE(ledger.rows.size(), size_t(3));
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.text()));
        }
        // The other transaction is still open here, so a run that needed its lock could not simply
        // have waited for it to finish.
        QVERIFY(took.elapsed() < 3000);
        QCOMPARE(stock_seed::shortage_weight(chilli, d(5, 10)).toDouble(), 30.0);
        QCOMPARE(stock_seed::shortage_weight(chilli, d(5, 12)).toDouble(), 10.0);
        // Comes last on purpose: ending the transaction releases the lock the test depends on.
        saving.rollback();
    }

    void print_before_any_item_adds_no_rows()
    {
        // Leaves a row from an earlier print. With no item computed the print must empty the
        // table, add nothing, and still produce its one report.
        fx->db().exec("INSERT INTO tmp_stk_ldgr (fid, ob_qty) VALUES (?, 'earlier')", {fx->fid});
        auto* f = open_form();
        QTest::mouseClick(f->cmd_print, Qt::LeftButton);
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM tmp_stk_ldgr").toInt(), 0);
        QCOMPARE(int(ui::seam().reports.size()), 1);
    }
};

// Makes this a test program of its own, with a main separate from that of the production window's
// tests.
QTEST_MAIN(TstStockLedgerForm)
#include "tst_stock_ledger_form.moc"
