/*
 * Drives the ginning bill by two routes and reads the result back with SQL. Some tests hand a
 * built GinningBillSave straight to save_ginning_bill; others type into frm_gin_bill and click its
 * buttons, with the operator's answers queued in ui::seam() beforehand. Either way the checks look
 * at ginning_master, which holds one row per bill line, and at cash_book, which holds the posting.
 * One database fixture serves the whole run, while init() empties the tables and seeds the
 * accounts again, so no test leans on what an earlier one saved.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_road_links.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/tds/frm_gin_bill.h"
#include "engine/purchase/tds/mdl_ginning_bill.h"
#include "support/fixture.h"
#include "support/refusing_trigger.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include "support/workstations.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The ginning bill: a line's figures, the save with its posting (party or cash), recall,
// re-save and delete; refusals and failures that leave the earlier bill; a number another
// copy took; the form driven by keys.
class TstGinningBill : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The second firm is added once per run; its id serves to show that a bill or an account of
    // one firm does not answer for another.
    qint64 other_fid = 0;
    // Seeded anew before each test, so the id must be read from here and not kept across tests.
    qint64 party = 0;

    db::Connection& c() { return main_db(); }
    // The table and condition are pasted into the SQL as they stand; values go through p, matched
    // to the question marks in order.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // A new bill dated 1 June of the open year, with recalled left at its default. The total is
    // worked out here once, so a test that changes the lines afterwards must set it again.
    GinningBillSave bill(qint64 number, const QString& party_name, std::vector<GinningLine> lines)
    {
        GinningBillSave b;
        b.fid = fx->fid;
        b.inv_no = number;
        b.number_text = QString::number(number);
        b.date = d(6, 1);
        b.year_from = session().year_from;
        b.year_to = session().year_to;
        b.party_name = party_name;
        b.lines = std::move(lines);
        b.total = ginning_total(b.lines);
        return b;
    }
    // The amount is worked out from the typed texts and handed on as text with two decimals, so a
    // line built here has the figures 12.5 x 80 = "1000.00".
    static GinningLine line(const char* in, const char* qty, const char* rate)
    {
        return ginning_line(in, qty, rate, ginning_amount(qty, rate).to_string(2));
    }
    // The bill's journal: "account dr|cr amount entr_tp" by side, the same voucher for all.
    QStringList posting(qint64 number)
    {
        QStringList out;
        // Rows come back by account name, not by order of writing, so expected lists must be
        // alphabetical: "Ganesh Ginning" stands before "Ginning Rent Account". Only the bill
        // number selects them, not the firm.
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit, b.entr_tp, b.prt, b.tr_dt FROM cash_book b"
                                          " JOIN head_master h ON h.hd_id = b.hd_id WHERE b.ginning_inv_no = ?"
                                          " ORDER BY h.hd_nm",
                                          {number}))
            out << QString("%1 %2 %3 %4 %5")
                       .arg(r.text("hd_nm"),
                            r.is_null("credit") ? "dr " + r.money("debit").to_string(2)
                                                : "cr " + r.money("credit").to_string(2))
                       .arg(r.i64("entr_tp"))
                       .arg(r.text("prt"), r.date("tr_dt").toString("dd-MM"));
        return out;
    }

    // A line typed from the inward quantity on; the first follows the party by Enter.
    static void type_line(frm_gin_bill* f, const char* in, const char* qty, const char* rate)
    {
        if (f->txt_party_nm->hasFocus()) key(f->txt_party_nm, Qt::Key_Return);
        // Row 0 of the grid is the heading, so rows() is also the number of the next line: 1 in an
        // empty grid, 2 after one line.
        if (f->txt_sr_no->hasFocus()) QCOMPARE(f->txt_sr_no->text().toInt(), f->msgflx->rows());
        if (f->txt_sr_no->hasFocus()) key(f->txt_sr_no, Qt::Key_Return);
        type_into(f->txt_inward, in);
        key(f->txt_inward, Qt::Key_Return);
        // A failed check in this helper returns from the helper alone; the calling test runs on,
        // so the first failure reported is the one to look at.
        QVERIFY(f->txt_qty->hasFocus());
        QTest::keyClicks(f->txt_qty, qty);
        key(f->txt_qty, Qt::Key_Return);
        QVERIFY(f->txt_rate->hasFocus());
        QTest::keyClicks(f->txt_rate, rate);
        // The answer must be waiting before Enter is pressed in the rate box, since the key is
        // handled in full before the call returns. Assigning the list also drops answers left from
        // an earlier step.
        ui::seam().answers = {ui::vbYes};
        key(f->txt_rate, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
        // The way to the main menu is replaced by an empty function, so a form that takes it opens
        // nothing during the run; cleanupTestCase() puts the default links back.
        road_links().main_menu = [] {};
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"ginning_master", "qntr_master"});
        // The two accounts the posting uses are removed, so each test starts without them and a
        // save has to bring them into being itself.
        c().exec("DELETE FROM head_master WHERE hd_nm IN (?, ?)", {kGinningRentAccount, kGinningCashAccount});
        party = seed::account("Ganesh Ginning", 1, 22);
        // The same kind of account as the party but under the other firm, for the refusal of a
        // name that exists only there.
        seed::account("Far Party", 1, 22, "Hubli", {}, other_fid);
    }
    // Forms are unloaded after each test, so typed text, grid rows and focus do not carry over
    // into the next.
    void cleanup() { forms::unload_all(); }

    // A line: the amount from the quantity and rate as typed, quantities kept as "00.0"
    // shows them, the shortage inward less billed.
    void line_figures_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");   // in qty, billed qty, shortage
        // The amount uses the quantity as typed, 12.34 x 100 = 1234.00; worked from the kept 12.3
        // it would be 1230.00.
        QTest::newRow("12.34 x 100.00") << "12.34" << "12.34" << "100.00" << "1234.00" << "12.3 12.3 0";
        QTest::newRow("in 10, billed 12.5") << "10" << "12.5" << "80" << "1000.00" << "10 12.5 -2.5";
        // 0.5 x 0.25 = 0.125 goes down to 0.12, and in the next row 1.5 x 0.25 = 0.375 goes up to
        // 0.38: a half goes to the even last digit.
        QTest::newRow("half a paisa to even") << "1" << "0.5" << "0.25" << "0.12" << "1 0.5 0.5";
        QTest::newRow("three halves to even") << "1" << "1.5" << "0.25" << "0.38" << "1 1.5 -0.5";
        // Quantities round differently from amounts: 12.25 is kept as 12.3, where half to even
        // would give 12.2. The amount still comes from 12.25, giving 122.50 and not 123.00.
        QTest::newRow("a quantity of 12.25 shows 12.3") << "12.25" << "12.25" << "10" << "122.50" << "12.3 12.3 0";
    }
    void line_figures()
    {
        QFETCH(QString, in);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        QCOMPARE(ginning_amount(qty, rate).to_string(2), amount);
        const GinningLine l = ginning_line(in, qty, rate, amount);
        QCOMPARE(QString("%1 %2 %3").arg(l.in_qty).arg(l.qty).arg(ginning_shortage(l)), stored);
        QCOMPARE(l.amount.to_string(2), amount);
    }

    // A party bill credits "Ginning Rent Account" and debits the party under one new
    // voucher of the bill date; recalled it brings its lines back; saved again it
    // replaces itself; deleted it leaves nothing. A cash bill is one cash credit.
    void save_recall_resave_delete()
    {
        QCOMPARE(next_ginning_number(c(), fx->fid), 1);
        // 12.5 x 80 = 1000.00 and 12.34 x 100.00 = 1234.00, so both sides of the posting must show
        // 2234.00.
        GinningBillSave b = bill(1, "Ganesh Ginning", {line("10", "12.5", "80"), line("12.34", "12.34", "100.00")});
        QCOMPARE(save_ginning_bill(session_books().on(c()), b).kind, GinningSaveResult::saved);
        QCOMPARE(posting(1), (QStringList{"Ganesh Ginning dr 2234.00 0 Ginning Bill Ref No : 1 01-06",
                                          "Ginning Rent Account cr 2234.00 0 Ginning Bill Ref No : 1 01-06"}));
        // Both rows must carry the newest voucher's id; the next check, one voucher on that date,
        // shows that the two sides did not get one each.
        QCOMPARE(count("cash_book", "ginning_inv_no = 1 AND q_id = (SELECT MAX(id) FROM qntr_master)"), 2);
        QCOMPARE(count("qntr_master", "tr_dt = ?", {d(6, 1)}), 1);

        const std::vector<GinningRecallLine> recalled = GET_GINNING_BILL_DETAILS(c(), 1, fx->fid);
        QCOMPARE(recalled.size(), size_t(2));
        QCOMPARE(recalled[0].line.in_qty, 10.0);
        QCOMPARE(recalled[0].line.qty, 12.5);
        QCOMPARE(recalled[1].line.amount, rs("1234"));
        QCOMPARE(recalled[0].hd_nm, QString("Ganesh Ginning"));
        QCOMPARE(recalled[0].tr_dt, d(6, 1));
        QVERIFY(GET_GINNING_BILL_DETAILS(c(), 1, other_fid).empty());

        b.lines.pop_back();
        // The bill carries its total apart from its lines, so after dropping the second line it
        // must fall from 2234.00 to 1000.00 by hand.
        b.total = ginning_total(b.lines);
        b.date = d(6, 2);
        // Marks the save as a replacement of the stored bill; a bill with recalled false under a
        // number in use comes back as number_used.
        b.recalled = true;
        QCOMPARE(save_ginning_bill(session_books().on(c()), b).kind, GinningSaveResult::saved);
        QCOMPARE(count("ginning_master", "inv_no = 1"), 1);
        QCOMPARE(posting(1), (QStringList{"Ganesh Ginning dr 1000.00 0 Ginning Bill Ref No : 1 02-06",
                                          "Ginning Rent Account cr 1000.00 0 Ginning Bill Ref No : 1 02-06"}));
        // Replacing bill 1 uses up no number, so the next free one is still 2.
        QCOMPARE(next_ginning_number(c(), fx->fid), 2);

        QCOMPARE(save_ginning_bill(session_books().on(c()), bill(2, kGinningCashAccount, {line("5", "5", "30")})).kind,
                 GinningSaveResult::saved);
        QCOMPARE(posting(2), QStringList{"Cash Sales(Ginning) cr 150.00 1 Ginning Bill Ref No : 2 01-06"});
        // init() deleted this account, so the single row found, in group 9 of this firm, was made
        // by the save.
        QCOMPARE(count("head_master", "hd_nm = ? AND gr_id = 9 AND fid = ?", {kGinningCashAccount, fx->fid}), 1);

        QVERIFY(delete_ginning_bill(c(), fx->fid, 1));
        QCOMPARE(count("ginning_master", "inv_no = 1"), 0);
        QCOMPARE(count("cash_book", "ginning_inv_no = 1"), 0);
        // Deleting bill 1 must leave the cash row of bill 2; deleting bill 1 again finds nothing
        // and returns false.
        QCOMPARE(count("cash_book", "ginning_inv_no = 2"), 1);
        QVERIFY(!delete_ginning_bill(c(), fx->fid, 1));
    }

    // Refusals and a failure write nothing and keep the earlier bill of the number; a new
    // bill whose number was taken meanwhile (by another copy) is refused with the next one.
    void refusals_keep_the_earlier_bill_data()
    {
        QTest::addColumn<QString>("party_name");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("recalled");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("kind");
        const QDate in_year = d(6, 1);
        QTest::newRow("no date") << "Ganesh Ginning" << QDate() << true << false << int(GinningSaveResult::invalid_date);
        // The open year runs from 1 April 2017 to 31 March 2018; this row and the next lie one day
        // outside either end.
        QTest::newRow("the day before the year") << "Ganesh Ginning" << QDate(2017, 3, 31) << true << false
                                                 << int(GinningSaveResult::invalid_date);
        QTest::newRow("the day after the year") << "Ganesh Ginning" << QDate(2018, 4, 1) << true << false
                                                << int(GinningSaveResult::invalid_date);
        QTest::newRow("today, years later") << "Ganesh Ginning" << QDate(2026, 12, 18) << true << false
                                            << int(GinningSaveResult::invalid_date);
        QTest::newRow("no party") << "" << in_year << true << false << int(GinningSaveResult::invalid_account);
        QTest::newRow("unknown party") << "Nobody" << in_year << true << false << int(GinningSaveResult::invalid_account);
        QTest::newRow("another firm's party") << "Far Party" << in_year << true << false
                                              << int(GinningSaveResult::invalid_account);
        QTest::newRow("number taken") << "Ganesh Ginning" << in_year << false << false
                                      << int(GinningSaveResult::number_used);
        // The expected kind is not read in this row, because the failing save throws and returns
        // no result.
        QTest::newRow("the posting fails") << "Ganesh Ginning" << in_year << true << true
                                           << int(GinningSaveResult::saved);
    }
    void refusals_keep_the_earlier_bill()
    {
        QFETCH(QString, party_name);
        QFETCH(QDate, date);
        QFETCH(bool, recalled);
        QFETCH(bool, fails);
        QFETCH(int, kind);
        QCOMPARE(save_ginning_bill(session_books().on(c()), bill(1, "Ganesh Ginning", {line("10", "10", "50")})).kind,
                 GinningSaveResult::saved);
        // Both the quantities and the number of lines differ from the earlier bill, so a partly
        // replaced bill would show in the counts below.
        GinningBillSave again = bill(1, party_name, {line("20", "20", "50"), line("1", "1", "1")});
        again.date = date;
        again.recalled = recalled;
        if (fails) {
            // The trigger refuses credit rows in cash_book, so the error strikes in the posting;
            // the checks below then prove that the bill's lines were rolled back with it.
            RefusingTrigger refuse(c(), "cash_book", "NEW.credit IS NOT NULL");
            QVERIFY_THROWS_EXCEPTION(db::Error, save_ginning_bill(session_books().on(c()), again));
        } else {
            const GinningSaveResult r = save_ginning_bill(session_books().on(c()), again);
            QCOMPARE(int(r.kind), kind);
            // Only number_used offers a number: 1 is taken, so 2. The other refusals leave
            // next_number at 0.
            QCOMPARE(r.next_number, kind == int(GinningSaveResult::number_used) ? 2 : 0);
        }
        QCOMPARE(count("ginning_master"), 1);
        QCOMPARE(count("ginning_master", "qty = 10 AND hd_id = ?", {party}), 1);
        QCOMPARE(posting(1), (QStringList{"Ganesh Ginning dr 500.00 0 Ginning Bill Ref No : 1 01-06",
                                          "Ginning Rent Account cr 500.00 0 Ginning Bill Ref No : 1 01-06"}));
    }

    // Two copies of the program saving a new bill under one number: one is refused with
    // the next free number, and the number holds one bill.
    void two_copies_save_one_number()
    {
        const db::Target target = fx->db().link().target();
        std::array<GinningSaveResult, 2> results{};
        const auto errors = run_two_workstations(target, "yb_ginning", [&](int w, db::Connection& conn) {
            // Each worker writes only its own element, so the array needs no lock. The rates
            // differ, 60 for worker 0 and 50 for worker 1, so the two bills are not alike.
            results[size_t(w)] = save_ginning_bill(session_books().on(conn), bill(1, "Ganesh Ginning", {line("10", "10", w ? "50" : "60")}));
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QStringList kinds;
        for (const GinningSaveResult& r : results) kinds << QString("%1 %2").arg(int(r.kind)).arg(r.next_number);
        // Either copy may win, so the results are sorted before comparing. The expected list must
        // stand in the same text order, which depends on the numeric values of the two kinds.
        kinds.sort();
        QCOMPARE(kinds, (QStringList{QString("%1 0").arg(int(GinningSaveResult::saved)),
                                     QString("%1 2").arg(int(GinningSaveResult::number_used))}));
        QCOMPARE(count("ginning_master", "inv_no = 1"), 1);
        QCOMPARE(count("cash_book", "ginning_inv_no = 1"), 2);
    }

    // The form by keys: a party bill of two lines saved, recalled by its number, saved
    // again with another date and deleted; F6 makes a cash bill.
    void the_form_by_keys()
    {
        auto* f = forms::get<frm_gin_bill>();
        f->show_modeless();
        // The key helpers and the hasFocus() checks need the form to be the active window.
        QApplication::setActiveWindow(f);
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        f->txt_party_nm->setFocus();
        QTest::keyClicks(f->txt_party_nm, "Ganesh Ginning");
        const auto add_line = [f](const char* in, const char* qty, const char* rate) { type_line(f, in, qty, rate); };
        add_line("10", "12.5", "80");
        // Inward 10 less billed 12.5 is -2.5; the grid pads the whole part to two digits.
        QCOMPARE(f->msgflx->text_matrix(1, 5), QString("-02.5"));
        add_line("12.34", "12.34", "100");
        QCOMPARE(f->msgflx->text_matrix(2, 4), QString("1234.00"));
        QCOMPARE(f->txt_total->text(), QString("2234.00"));
        f->txt_date->setText("01-06-2017");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("ginning_master", "inv_no = 1 AND hd_id = ?", {party}), 2);
        QCOMPARE(count("cash_book", "ginning_inv_no = 1"), 2);
        QCOMPARE(f->txt_inv_no->text(), QString("2"));

        // Recalled by its number, saved on another date, then deleted.
        f->txt_inv_no->setFocus();
        // Setting the text alone recalls nothing; the Enter that follows brings the bill in.
        f->txt_inv_no->setText("1");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->msgflx->rows(), 3);
        QCOMPARE(f->msgflx->text_matrix(1, 1), QString("10.0"));
        QCOMPARE(f->txt_party_nm->text(), QString("Ganesh Ginning"));
        QCOMPARE(f->txt_total->text(), QString("2234.00"));
        f->txt_date->setText("03-06-2017");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("ginning_master", "inv_no = 1 AND tr_dt = ?", {d(6, 3)}), 2);
        QCOMPARE(count("cash_book", "ginning_inv_no = 1 AND tr_dt = ?", {d(6, 3)}), 2);
        // Two rows on the new date and two in all: the rows of 1 June are gone, not merely joined
        // by new ones.
        QCOMPARE(count("cash_book", "ginning_inv_no = 1"), 2);
        f->txt_inv_no->setText("1");
        key(f->txt_inv_no, Qt::Key_Return);
        ui::seam().answers = {ui::vbYes};
        // With a bill recalled, this button deletes it once the question is answered Yes.
        f->cmd_cancel->click();
        QCOMPARE(count("ginning_master"), 0);
        QCOMPARE(count("cash_book", "ginning_inv_no IS NOT NULL"), 0);

        // A cash bill by F6; an unknown party is refused and nothing is written.
        key(f->txt_party_nm, Qt::Key_F6);
        QCOMPARE(f->txt_party_nm->text(), QString(kGinningCashAccount));
        add_line("5", "5", "30");
        f->txt_date->setText("01-06-2017");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        // The delete left no bills, so the cash bill takes number 1 again: 5 x 30 = 150.00.
        QCOMPARE(posting(1), QStringList{"Cash Sales(Ginning) cr 150.00 1 Ginning Bill Ref No : 1 01-06"});

        f->txt_party_nm->setText("Nobody");
        add_line("5", "5", "30");
        // Clears what earlier steps showed and queued, so the last message read below belongs to
        // this save.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages().last(), QString("Wrong Entry: Sorry Invalid Account Name"));
        QCOMPARE(count("ginning_master"), 1);
    }

    // The bill opens on today's day and month inside the open year (the year 2017-18 here,
    // whatever today is), and saved with that date its lines and posting lie in the year.
    // A date typed outside the year is refused and writes nothing.
    void the_opening_date_lies_in_the_year()
    {
        auto* f = forms::get<frm_gin_bill>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        const QDate opening = date_in_box(f->txt_date);
        const QDate today = QDate::currentDate();
        QVERIFY(opening >= session().year_from && opening <= session().year_to);
        QCOMPARE(opening.month(), today.month());
        // On 29 February the day cannot match, as February 2018 in the open year has only 28 days;
        // the month and the year's bounds are still checked.
        if (today.month() != 2 || today.day() != 29) QCOMPARE(opening.day(), today.day());
        f->txt_party_nm->setFocus();
        QTest::keyClicks(f->txt_party_nm, "Ganesh Ginning");
        type_line(f, "10", "10", "50");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("ginning_master", "inv_no = 1 AND tr_dt = ?", {opening}), 1);
        QCOMPARE(count("cash_book", "ginning_inv_no = 1 AND tr_dt = ?", {opening}), 2);

        ui::seam().reset();
        f->txt_party_nm->setFocus();
        QTest::keyClicks(f->txt_party_nm, "Ganesh Ginning");
        type_line(f, "5", "5", "30");
        type_into(f->txt_date, "18122026");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages().last(), QString("Notice: Enter Valid Date"));
        // After the refusal the cursor stands in the date box, ready for a corrected date, and the
        // one bill counted next is the earlier one.
        QVERIFY(f->txt_date->hasFocus());
        QCOMPARE(count("ginning_master"), 1);
        QCOMPARE(count("cash_book", "tr_dt < ? OR tr_dt > ?", {session().year_from, session().year_to}), 0);
    }
};

// The test class is declared in this .cpp, so its moc file has to be included after it, or the
// program does not link.
QTEST_MAIN(TstGinningBill)
#include "tst_ginning_bill.moc"
