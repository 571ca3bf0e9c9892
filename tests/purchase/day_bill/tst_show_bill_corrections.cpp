/*
 * Drives the agent day bill form through its own widgets and checks what it shows, what it asks
 * and what the lot and bag tables hold afterwards. A test seeds lots with lot(), opens the form
 * with open(), queues its replies in the operator seam and then sends the double-click, click or
 * key that asks for them. The replies must be queued first, because the handlers run inside that
 * signal or key event. Lots live in daily_entry_master and their bags in ind_wt_master, and most
 * tests check that the two stay in step. The last test skips the form and calls the engine
 * functions directly, with triggers that make the bag writes fail.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/purchase/day_bill/frm_show_bill.h"
#include "screens/purchase/verification/frm_verify_bill.h"
#include "engine/purchase/day_bill/mdl_show_bill_corrections.h"
#include "purchase/purchase_seed.h"
#include "show_bill_fixture.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <map>

// The agent day bill's corrections and moves as the operator makes them: double-clicks
// on the lot grid and the bag list, the buttons and Enter in the move boxes, with the
// seam answering the questions and input boxes.
class TstShowBillCorrections : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Both ids are set anew by init(), since the tables are reseeded before each test and data
    // row. lot() and open() read them, so they have to agree on the same agent and item for a
    // seeded lot to appear in the bill.
    qint64 item = 0;
    qint64 agent = 0;
    // The default day of lot() and the day open() asks for. It is the last day of its month, so
    // the date box is expected to select "30", and a move two days on crosses into July.
    const QDate day = QDate(2017, 6, 30);

    // Usable from initTestCase(), which creates the fixture, until cleanupTestCase() resets it.
    db::Connection& c() { return fx->db(); }
    // The table name and condition are pasted into the SQL text, so callers write them as literals
    // and pass values through p. The default condition counts the whole table.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // A URD lot of the agent with one gunny bag row per weight, its quintal and kg set.
    qint64 lot(qint64 number, Money rate, const QList<double>& bags, const QDate& on = QDate(), qint64 owner = 0)
    {
        double kg = 0;
        for (double w : bags) kg += w;
        // Splits the bag total into whole quintals of 100 kg and the rest. Bags of 100, 100 and 50
        // give 250 kg, stored as quintal 2 and kg 50, with 3 as the number of bags. The weight
        // expectations in the tests below start from this split.
        const double q = std::floor(kg / 100);
        const qint64 code = seed::lot(owner ? owner : agent, on.isValid() ? on : day, item, number, rate,
                                      double(bags.size()), {{"quintal", q}, {"kg", kg - 100 * q}, {"type", 3}});
        // Bags go in after the lot, whose code they need, and in list order. bag_weight_changes()
        // relies on that order when it reads the last weight back by descending sr_no.
        for (double w : bags) seed::bag(code, seed::Bag::gunny, w);
        return code;
    }
    frm_show_bill* open() { return show_bill_fixture::open_bill({agent, item, "x", day, 3}); }
    // Finds a lot by the number shown in column 1. The loop leaves out row 0, above the lots, and
    // the last row, which holds the totals. It gives -1 when the lot is not listed, and the
    // callers pass the result straight on, so they ask for lots they expect to be there.
    static int row_of(frm_show_bill* f, qint64 lot_number)
    {
        for (int r = 1; r < f->msgflx_list->rows() - 1; ++r)
            if (f->msgflx_list->text_matrix(r, 1) == QString::number(lot_number)) return r;
        return -1;
    }
    // The grid's lot numbers, in order.
    static QStringList grid_lots(frm_show_bill* f)
    {
        // Uses the same bounds as row_of(), so the heading and the totals row stay out of the
        // list. A lot that was deleted or taken out shows up as a missing number.
        QStringList out;
        for (int r = 1; r < f->msgflx_list->rows() - 1; ++r) out << f->msgflx_list->text_matrix(r, 1);
        return out;
    }
    // "quintal|kg|bags|is_edited" of a lot row.
    QString lot_state(qint64 code)
    {
        // Reads the stored row and not the grid, so a correction that merely repainted the form
        // would fail. is_edited is tested for null alone: null prints as "-" and a value as "1". A
        // lot of 245.7 kg in three bags, marked as edited, reads "2|45.7|3|1".
        const auto r = c().first("SELECT quintal, kg, no_of_bags, is_edited FROM daily_entry_master WHERE lot_code = ?",
                                 {code});
        if (!r) return "gone";
        return QStringList({QString::number(r->dbl("quintal")), QString::number(r->dbl("kg")),
                            QString::number(r->dbl("no_of_bags")), r->is_null("is_edited") ? "-" : "1"})
            .join('|');
    }
    static void press_enter(QWidget* box)
    {
        // Focus goes to the box first, as it would when the operator types there, so that the form
        // sees Enter coming from its current field.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void press_escape(frm_show_bill* f)
    {
        // Sends the key where a real one would land: to the focused widget if it lies inside the
        // bill, otherwise to the bill itself. Focus is looked up at each call because hiding the
        // bag panel can move it.
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w && f->isAncestorOf(w) ? w : f, Qt::Key_Escape);
    }
    // Appends to the seam's queue, so replies are listed in the order the questions will come up.
    static void answer(std::initializer_list<int> answers)
    {
        for (int a : answers) ui::seam().answers.push_back(a);
    }

private slots:
    void initTestCase()
    {
        // One database fixture serves the whole run. It is checked before anything calls c(), and
        // init() then resets the data between tests.
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        show_bill_fixture::without_day_list();
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test runs this before each test function and again for each of its data rows, so no row
    // sees lots or messages of an earlier one. begin_test() comes first, and the item and agent
    // are inserted into the reseeded tables afterwards.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        agent = seed::account("Ravi", 1, 22, "x");
        // moves_to_an_account() looks for this user id in edit_id, and the direct engine calls in
        // the last test use the same number in their scope.
        session().current_user_id = 5;
        set_all_rights(true);
    }
    // Qt Test also runs this after a failed test, so a bill left open there does not turn up in
    // the next test's forms::find().
    void cleanup() { show_bill_fixture::close_forms(); }

    // The totals row sums the lots with its weight made regular (kilograms below 100).
    void totals_row_is_regular()
    {
        // 150.6 kg is stored as 1 quintal 50.6 and 160.7 kg as 1 quintal 60.7. Added column by
        // column that is 2 quintals 111.3 kg, which the totals row must show as 3 quintals 11.30.
        // At 1000 a quintal, 3.113 quintals make 3113.00.
        lot(1, Money(1000), {150.6});
        lot(2, Money(1000), {100, 60.7});
        frm_show_bill* f = open();
        // Four rows are the heading, two lots and the totals, so the totals are in row 3. Its rate
        // column stays empty, hence the two bars side by side in the expected text.
        QCOMPARE(f->msgflx_list->rows(), 4);
        QStringList total;
        for (int col = 1; col <= 6; ++col) total << f->msgflx_list->text_matrix(3, col);
        QCOMPARE(total.join('|'), QString("Total|3|3|11.30||3113.00"));
        QCOMPARE(f->txt_grand->text(), QString("3113.00"));
    }

    // A bag's weight from the panel: one decimal, the lot's weight split afresh and the
    // lot the agent's one edited lot; an answer of 0 or less changes nothing.
    void bag_weight_changes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bag");          // the bag's weight afterwards
        QTest::addColumn<QString>("edited_lot");   // quintal|kg|bags|is_edited
        QTest::addColumn<QString>("other_lot");    // the agent's lot of another day
        // 45.67 is rounded to 45.7 before it is added up: 100 + 100 + 45.7 is 245.7 kg, so quintal
        // 2 and kg 45.7. The edited mark moves to this lot and is cleared on the agent's lot of
        // the day before. In the other rows the mark stays where it was.
        QTest::newRow("45.67") << "45.67" << "45.7" << "2|45.7|3|1" << "1|0|1|-";
        QTest::newRow("cancel") << "" << "50" << "2|50|3|-" << "1|0|1|1";
        QTest::newRow("zero") << "0" << "50" << "2|50|3|-" << "1|0|1|1";
        QTest::newRow("below zero") << "-4" << "50" << "2|50|3|-" << "1|0|1|1";
        // Text that is no number counts like 0: the stored weight stays and no message appears.
        QTest::newRow("letters") << "abc" << "50" << "2|50|3|-" << "1|0|1|1";
    }
    void bag_weight_changes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, bag);
        QFETCH(QString, edited_lot);
        QFETCH(QString, other_lot);
        const qint64 code = lot(7, Money(1000), {100, 100, 50});
        lot(8, Money(1000), {80});
        const qint64 other = lot(3, Money(1000), {100}, day.addDays(-1));
        // The lot of the day before starts out marked as edited, so the test can tell an accepted
        // weight, which takes the mark away, from a refused one, which leaves it.
        c().exec("UPDATE daily_entry_master SET is_edited = 1 WHERE lot_code = ?", {other});
        frm_show_bill* f = open();
        // A double-click in column 3 of the lot grid opens the bag panel for that lot.
        emit f->msgflx_list->double_clicked(row_of(f, 7), 3);
        QVERIFY(f->fram_wt_dtls->isVisible());
        QCOMPARE(f->Label36->text(), QString("Indiviaul Weights-Lot No 7"));
        // A heading row and one row for each of the three bags.
        QCOMPARE(f->msg_wts->rows(), 4);
        // The lot grid's selection does not change which lot the panel corrects.
        f->msgflx_list->set_row(row_of(f, 8));
        // The input box is answered from this queue while the double-click below is being handled,
        // so the text has to be there beforehand.
        ui::seam().input_answers.push_back(typed);
        // Row 3 is the 50 kg bag, the last one seeded. Column 1 of the bag list asks for a new
        // weight, while column 0 asks to remove the bag.
        emit f->msg_wts->double_clicked(3, 1);
        QCOMPARE(ui::seam().inputs.at(0).prompt, QString("Enter Weight"));
        QCOMPARE(ui::seam().inputs.at(0).default_text, QString("50.00"));
        QCOMPARE(shown_texts(), QStringList());
        // The highest sr_no comes first, which is the bag seeded last and the one corrected here.
        // The other two weigh 100, so a change to the wrong bag would leave 50 in this place.
        QCOMPARE(QString::number(c().scalar("SELECT ind_wt FROM ind_wt_master WHERE lot_code = ? ORDER BY sr_no DESC",
                                            {code}).toDouble()),
                 bag);
        QCOMPARE(lot_state(code), edited_lot);
        QCOMPARE(lot_state(other), other_lot);
        // An accepted weight closes the panel and repaints the lot row, with the kilograms to two
        // decimals. The refused rows do not check the panel.
        if (typed == "45.67") {
            QVERIFY(!f->fram_wt_dtls->isVisible());
            QCOMPARE(f->msgflx_list->text_matrix(row_of(f, 7), 4), QString("45.70"));
        }
    }

    // The weights panel lists the bags of the bill's own item, whatever item another form
    // took up since the bill opened.
    void weights_are_of_the_bills_item()
    {
        // Three bags of the bill's own item. The second item is added before the bill opens and
        // has no lots, so a panel that followed the other form's choice would have no bags to
        // list.
        const qint64 code = lot(7, Money(1000), {100, 100, 50});
        c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Jeera"}, "it_id");
        frm_show_bill* f = open();
        auto* rates = forms::get<frm_market_rates>();
        // Picks the other item in the market rates form while the bill is open. Setting the combo
        // box text is followed by a direct call of its click handler, so the choice takes effect
        // as if made by hand.
        rates->cmb_item->setCurrentText("Jeera");
        rates->cmb_item_Click();
        emit f->msgflx_list->double_clicked(row_of(f, 7), 3);
        QCOMPARE(f->msg_wts->rows(), 4);
        // Column 3 of the bag list carries the lot code, which ties the listed bags to the seeded
        // lot and not just to the right number of rows.
        QCOMPARE(f->msg_wts->text_matrix(3, 3), QString::number(code));
    }

    // Esc first hides the bag panel, then closes the bill.
    void escape_hides_the_panel_first()
    {
        lot(7, Money(1000), {100, 50});
        frm_show_bill* f = open();
        // With a single lot seeded, row 1 is that lot.
        emit f->msgflx_list->double_clicked(1, 3);
        QVERIFY(f->fram_wt_dtls->isVisible());
        press_escape(f);
        QVERIFY(!f->fram_wt_dtls->isVisible());
        QVERIFY(forms::find<frm_show_bill>());
        // The same key now closes the bill because the panel is already hidden, so the two presses
        // must not be merged.
        press_escape(f);
        QVERIFY(!forms::find<frm_show_bill>());
    }

    // Removing a bag is asked three times; the last listed bag stays.
    void bag_removal_data()
    {
        QTest::addColumn<QList<double>>("bags");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("after");        // quintal|kg|bags|is_edited
        // The bag removed is the last listed, 50 kg, which leaves 200 kg in two bags: "2|0|2".
        // Unlike a corrected weight, a removal does not mark the lot as edited.
        QTest::newRow("three yes") << QList<double>{100, 100, 50} << QList<int>{ui::vbYes, ui::vbYes, ui::vbYes}
                                   << QStringList(3, "Do You Want To Remove This Bag??") << "2|0|2|-";
        QTest::newRow("no at the third") << QList<double>{100, 100, 50} << QList<int>{ui::vbYes, ui::vbYes, ui::vbNo}
                                         << QStringList(3, "Do You Want To Remove This Bag??") << "2|50|3|-";
        // One No ends the questions at once, so a single message is expected here and three when
        // the No comes last.
        QTest::newRow("no at the first") << QList<double>{100, 100, 50} << QList<int>{ui::vbNo}
                                         << QStringList{"Do You Want To Remove This Bag??"} << "2|50|3|-";
        // No replies are queued because a lone bag is refused before any question is asked.
        QTest::newRow("the last bag") << QList<double>{50} << QList<int>{}
                                      << QStringList{"Sorry: Sorry You Can Not Delete This Weight"} << "0|50|1|-";
    }
    void bag_removal()
    {
        QFETCH(QList<double>, bags);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, after);
        const qint64 code = lot(7, Money(1000), bags);
        frm_show_bill* f = open();
        emit f->msgflx_list->double_clicked(1, 3);
        for (int a : answers) ui::seam().answers.push_back(a);
        // Column 0 of the last row in the bag list asks to remove that bag. The row is worked out
        // from the row count because the data rows seed one or three bags.
        emit f->msg_wts->double_clicked(f->msg_wts->rows() - 1, 0);
        QStringList shown;
        // A message under the application's own title is written as its text alone, and other
        // titles are put in front. That is why the question appears bare in the data and the
        // refusal begins with "Sorry: ".
        for (const ui::ShownMessage& m : ui::seam().shown)
            shown << (m.title == ui::app_title() ? m.text : m.title + ": " + m.text);
        QCOMPARE(shown, messages);
        QCOMPARE(lot_state(code), after);
        // The third part of the expected state is the bag count, so "2|0|2|-" also asks for two
        // rows in ind_wt_master. The count kept on the lot and the real bag rows have to agree.
        QCOMPARE(count("ind_wt_master", "lot_code = ?", {code}), qint64(after.section('|', 2, 2).toInt()));
    }

    // Two removals from a lot of five bags, the panel reopened between them.
    void removals_count_down_the_bags()
    {
        // Five bags of 50 are 250 kg. The first removal leaves 200 kg in four bags, "2|0|4", and
        // the second 150 kg in three, "1|50|3". No replies are queued, so the removals go through
        // on what the seam answers with an empty queue.
        const qint64 code = lot(7, Money(1000), {50, 50, 50, 50, 50});
        frm_show_bill* f = open();
        for (const QString& left : {"2|0|4|-", "1|50|3|-"}) {
            // Reopened in each round, so the second removal works from a freshly filled bag list
            // and the count must go on from 4 and not from the first 5.
            emit f->msgflx_list->double_clicked(1, 3);
            emit f->msg_wts->double_clicked(1, 0);
            QCOMPARE(lot_state(code), left);
        }
        QCOMPARE(f->msgflx_list->text_matrix(1, 2), QString("3"));
    }

    // A lot's rate: asked first, then typed; a rate of 0 or less, or not a number, is
    // refused and nothing written.
    void rate_changes_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");       // rate|paisa|pd_rt|bags' rt|bags' pd_rt
        QTest::addColumn<QString>("amount");
        // The lot is 2.5 quintals, so a rate of 1234.5 gives an amount of 3086.25. The 50 is the
        // part of the rate behind the point, stored in paisa as hundredths, and the same rate goes
        // into pd_rt and into the bags.
        QTest::newRow("1234.5") << int(ui::vbYes) << "1234.5" << "Success: Details Saveed Successfully"
                                << "1234.50|50|1234.50|1234.50|1234.50" << "3086.25";
        QTest::newRow("7") << int(ui::vbYes) << "7" << "Success: Details Saveed Successfully" << "7.00|0|7.00|7.00|7.00"
                           << "17.50";
        // 99.995 is rounded to two places before it is stored: 100.00 with paisa 0, and 2.5
        // quintals then make 250.00.
        QTest::newRow("to paise") << int(ui::vbYes) << "99.995" << "Success: Details Saveed Successfully"
                                  << "100.00|0|100.00|100.00|100.00" << "250.00";
        // A refused rate leaves the seeded state: rate 1000, with paisa, pd_rt and both bag rates
        // still null and therefore shown as "-".
        QTest::newRow("cancel") << int(ui::vbYes) << "" << "Enter Valid Rate.   " << "1000.00|-|-|-|-" << "2500.00";
        QTest::newRow("letters") << int(ui::vbYes) << "abc" << "Enter Valid Rate.   " << "1000.00|-|-|-|-" << "2500.00";
        // The whole text has to be a number. Taking the leading digits would have stored 12.
        QTest::newRow("number and letters") << int(ui::vbYes) << "12ab" << "Enter Valid Rate.   " << "1000.00|-|-|-|-"
                                            << "2500.00";
        QTest::newRow("below zero") << int(ui::vbYes) << "-5" << "Enter Valid Rate.   " << "1000.00|-|-|-|-"
                                    << "2500.00";
        QTest::newRow("no") << int(ui::vbNo) << "" << "" << "1000.00|-|-|-|-" << "2500.00";
    }
    void rate_changes()
    {
        QFETCH(int, asked);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(QString, amount);
        const qint64 code = lot(7, Money(1000), {100, 100, 50});
        frm_show_bill* f = open();
        // The typed text is queued as well even when the answer is No. The check on the number of
        // inputs below then shows that the input box did not come up.
        answer({asked});
        ui::seam().input_answers.push_back(typed);
        emit f->msgflx_list->double_clicked(1, 5);
        QCOMPARE(ui::seam().shown.at(0).text, QString("Do You Want To Change Rate?     "));
        QCOMPARE(ui::seam().shown.at(0).title, QString("Noticce"));
        QCOMPARE(ui::seam().inputs.size(), size_t(asked == ui::vbYes ? 1 : 0));
        // The first message is the question itself, so an outcome exists only when a second one
        // follows. After a No the expected message is empty.
        const ui::ShownMessage* last = ui::seam().shown.size() > 1 ? ui::seam().last() : nullptr;
        QCOMPARE(last ? (last->title == ui::app_title() ? last->text : last->title + ": " + last->text) : QString(),
                 message);
        const auto l = c().first("SELECT rate, paisa, pd_rt FROM daily_entry_master WHERE lot_code = ?", {code});
        // The lowest and highest rate over the lot's bags are fetched together. When they are
        // equal, all the bags carry the same rate, which a look at one bag would not prove.
        const auto b = c().first("SELECT MIN(rt) AS rt, MIN(pd_rt) AS pd_rt, MAX(rt) AS hi FROM ind_wt_master"
                                 " WHERE lot_code = ?",
                                 {code});
        const auto text = [](const db::Row& r, const QString& col) {
            return r.is_null(col) ? QString("-") : r.money(col).to_string(2);
        };
        // Rates are written with two decimals but paisa as a plain number, so 1234.5 reads
        // "1234.50|50|1234.50|1234.50|1234.50".
        QCOMPARE(QStringList({text(*l, "rate"), l->is_null("paisa") ? "-" : QString::number(l->money("paisa").to_double()),
                              text(*l, "pd_rt"), text(*b, "rt"), text(*b, "pd_rt")})
                     .join('|'),
                 stored);
        if (!b->is_null("hi")) QCOMPARE(b->money("hi"), b->money("rt"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 6), amount);
    }

    // Deleting one lot, taking one out, deleting the whole bill; No leaves everything.
    void lot_deletions_data()
    {
        QTest::addColumn<QString>("action");       // lot, out, all
        QTest::addColumn<int>("answer_");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("grid");         // lot numbers shown afterwards
        QTest::addColumn<QString>("stored");       // lot numbers stored afterwards (out: taken out)
        QTest::addColumn<bool>("open_");
        // Lot 4 is already taken out when the bill opens, so it is missing from the grid but still
        // stored. Deleting lot 2 removes its row altogether.
        QTest::newRow("lot") << "lot" << int(ui::vbYes) << QStringList{"Alert: Do You Want To Delete Lot No 2 ??"}
                             << "1,3" << "1,3,4 out" << true;
        QTest::newRow("lot, no") << "lot" << int(ui::vbNo) << QStringList{"Alert: Do You Want To Delete Lot No 2 ??"}
                                 << "1,2,3" << "1,2,3,4 out" << true;
        // Taking a lot out sets is_removed and keeps the row. It asks nothing, so the queued Yes
        // is not used.
        QTest::newRow("out") << "out" << int(ui::vbYes) << QStringList() << "1,3" << "1,2 out,3,4 out" << true;
        // Deleting the bill removes the three lots it lists and leaves lot 4, which was out of it.
        // The form closes, so the empty grid text in this row is not compared.
        QTest::newRow("all") << "all" << int(ui::vbYes)
                             << QStringList{"Notice: Are You sure to Delete This Purchase Entry",
                                            "Success: Purchase Entry Deleted!!"}
                             << "" << "4 out" << false;
        QTest::newRow("all, no") << "all" << int(ui::vbNo)
                                 << QStringList{"Notice: Are You sure to Delete This Purchase Entry"} << "1,2,3"
                                 << "1,2,3,4 out" << true;
    }
    void lot_deletions()
    {
        QFETCH(QString, action);
        QFETCH(int, answer_);
        QFETCH(QStringList, messages);
        QFETCH(QString, grid);
        QFETCH(QString, stored);
        QFETCH(bool, open_);
        // Two bags to a lot, which lets the later check on twice the number of lots show that bags
        // go with a deleted lot and stay with one merely taken out.
        for (qint64 n : {1, 2, 3, 4}) lot(n, Money(1000), {100, 20});
        // A posted journal row of the agent stays whatever is deleted.
        seed::credit(day, agent, Money(100));
        // Done before the bill is opened, so the form loads without lot 4.
        c().exec("UPDATE daily_entry_master SET is_removed = 1 WHERE lot_number = 4");
        frm_show_bill* f = open();
        answer({answer_});
        if (action == "all")
            f->cmd_delete->click();
        else
            emit f->msgflx_list->double_clicked(row_of(f, 2), action == "lot" ? 1 : 0);
        QCOMPARE(shown_messages(), messages);
        // The grid is read only in the cases where the bill should still be open, because the form
        // may be gone after the whole bill is deleted. Deleting a single lot also leaves the
        // grid's current column at 3.
        if (open_) {
            QCOMPARE(grid_lots(f).join(','), grid);
            if (action == "lot" && answer_ == ui::vbYes) QCOMPARE(f->msgflx_list->col(), 3);
        }
        QCOMPARE(bool(forms::find<frm_show_bill>()), open_);
        QStringList lots;
        for (const db::Row& r : c().query("SELECT lot_number, is_removed FROM daily_entry_master ORDER BY lot_number"))
            lots << QString::number(r.i64("lot_number")) + (r.i64("is_removed") == 1 ? " out" : "");
        QCOMPARE(lots.join(','), stored);
        QCOMPARE(count("ind_wt_master"), 2 * qint64(lots.size()));
        // The one row is the agent's credit seeded above.
        QCOMPARE(count("cash_book"), qint64(1));
    }

    // A lot taken out of the bill is back in it once the day list has been shown again.
    void a_lot_taken_out_comes_back_with_the_day_list()
    {
        lot(1, Money(1000), {100});
        lot(2, Money(1000), {100});
        frm_show_bill* f = open();
        emit f->msgflx_list->double_clicked(row_of(f, 2), 0);
        QCOMPARE(grid_lots(f), QStringList{"1"});
        // Registers an opener that really shows the day list and waits until its window is active,
        // since showing the list is what puts the lot back.
        register_form_opener("frm_verify_bill", [] {
            auto* list = forms::get<frm_verify_bill>();
            list->show_modeless();
            QApplication::setActiveWindow(list);
            QTest::qWaitForWindowActive(list);
        });
        press_escape(f);
        // Switches the day list off again before the checks, because a failing QVERIFY or QCOMPARE
        // returns at once and would leave this test's opener registered for the following ones.
        show_bill_fixture::without_day_list();
        QVERIFY(forms::find<frm_verify_bill>() && forms::find<frm_verify_bill>()->isVisible());
        QCOMPARE(count("daily_entry_master", "is_removed = 1"), qint64(0));
        // Opens the bill a second time, as the first form was closed by Esc, and expects both lots
        // from the cleared flags.
        QCOMPARE(grid_lots(open()), QStringList({"1", "2"}));
    }

    // Enter in "Transfer Bill To" gives the bill, or the agent's lot of the typed number,
    // with its bags to the named account; anything else moves nothing and keeps the bill open.
    void moves_to_an_account_data()
    {
        QTest::addColumn<QString>("lot_box");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer_");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("owners");       // lot number:owner of each lot and its bags
        const QString bill = "Notice: Are You sure to Transfer This Bill?";
        const QString one = "Notice: Are You sure to Transfer This Lot?";
        const QString done = "Success: Bill Transfereed ,Please Refresh!!";
        // Lot 5 is taken out before the bill opens, so moving the bill carries lots 12 and 13 and
        // leaves lot 5 with the agent. A lot box of 0 counts as empty.
        QTest::newRow("the bill") << "" << "Mohan" << int(ui::vbYes) << QStringList{bill, done}
                                  << "5:Ravi,12:Mohan,13:Mohan";
        QTest::newRow("lot box 0") << "0" << "Mohan" << int(ui::vbYes) << QStringList{bill, done}
                                   << "5:Ravi,12:Mohan,13:Mohan";
        QTest::newRow("lot 12") << "12" << "Mohan" << int(ui::vbYes) << QStringList{one, done}
                                << "5:Ravi,12:Mohan,13:Ravi";
        // Naming a lot reaches further than moving the bill: lot 5 is moved although it is not in
        // the grid.
        QTest::newRow("lot taken out") << "5" << "Mohan" << int(ui::vbYes) << QStringList{one, done}
                                       << "5:Mohan,12:Ravi,13:Ravi";
        QTest::newRow("lot 99") << "99" << "Mohan" << int(ui::vbYes)
                                << QStringList{one, "Wrong Entry: Sorry Invalid Lot Number"} << "5:Ravi,12:Ravi,13:Ravi";
        // A negative number still counts as a lot being asked for: the question speaks of a lot,
        // and the number is refused after the Yes.
        QTest::newRow("lot -3") << "-3" << "Mohan" << int(ui::vbYes)
                                << QStringList{one, "Wrong Entry: Sorry Invalid Lot Number"} << "5:Ravi,12:Ravi,13:Ravi";
        // The question comes before the name is looked up, so an unknown or empty name yields two
        // messages, the question and then the refusal.
        QTest::newRow("unknown account") << "" << "Nobody" << int(ui::vbYes)
                                         << QStringList{bill, "Wrong Entry: Sorry Invalid Account Name"}
                                         << "5:Ravi,12:Ravi,13:Ravi";
        QTest::newRow("empty name") << "12" << "" << int(ui::vbYes)
                                    << QStringList{one, "Wrong Entry: Sorry Invalid Account Name"}
                                    << "5:Ravi,12:Ravi,13:Ravi";
        QTest::newRow("no") << "" << "Mohan" << int(ui::vbNo) << QStringList{bill} << "5:Ravi,12:Ravi,13:Ravi";
    }
    void moves_to_an_account()
    {
        QFETCH(QString, lot_box);
        QFETCH(QString, name);
        QFETCH(int, answer_);
        QFETCH(QStringList, messages);
        QFETCH(QString, owners);
        // Two accounts share the name in different places. The id of the first is kept, because
        // the typed name is expected to lead to that one.
        const qint64 mohan = seed::account("Mohan", 1, 22, "Gadag");
        seed::account("Mohan", 1, 22, "Hubli");
        for (qint64 n : {5, 12, 13}) lot(n, Money(1000), {100, 20});
        c().exec("UPDATE daily_entry_master SET is_removed = 1 WHERE lot_number = 5");
        frm_show_bill* f = open();
        f->txt_transfer_lot->setText(lot_box);
        f->txt_nm->setText(name);
        answer({answer_});
        // Enter in the name box starts the move, for a single lot as well. The lot box just
        // narrows what is moved.
        press_enter(f->txt_nm);
        QCOMPARE(shown_messages(), messages);
        QStringList lots;
        // Bags are joined on the lot code and on the owner, so a bag still under the old owner is
        // not counted. Each lot has two bags. If a lot moved without them the count would be 0, "
        // bags apart" would be appended, and the comparison would fail.
        for (const db::Row& r : c().query("SELECT l.lot_number, h.hd_nm, COUNT(b.sr_no) AS moved_bags FROM"
                                          " daily_entry_master l JOIN head_master h ON h.hd_id = l.hd_id"
                                          " LEFT JOIN ind_wt_master b ON b.lot_code = l.lot_code AND b.hd_id = l.hd_id"
                                          " GROUP BY l.lot_number, h.hd_nm ORDER BY l.lot_number"))
            lots << QString::number(r.i64("lot_number")) + ":" + r.text("hd_nm") +
                        (r.i64("moved_bags") == 2 ? "" : " bags apart");
        QCOMPARE(lots.join(','), owners);
        const bool moved = messages.size() == 2 && messages.last().startsWith("Success");
        QCOMPARE(bool(forms::find<frm_show_bill>()), !moved);
        if (moved) {
            // The expected text is searched for the name, so "5:…,12:…,13:…" with two matches asks
            // for two lots under the first account's id. This tells the two accounts of the same
            // name apart, which the joined names cannot do.
            QCOMPARE(count("daily_entry_master", "hd_id = ?", {mohan}), qint64(owners.count("Mohan")));
            // The lots moved carry the session user's id in edit_id: two for the whole bill, one
            // for a named lot.
            QCOMPARE(count("daily_entry_master", "edit_id = 5"), lot_box.isEmpty() || lot_box == "0" ? 2 : 1);
        } else {
            // After a refusal or a No the bill still belongs to the agent, and a refusal puts the
            // cursor into the box that caused it.
            QCOMPARE(f->found_head_id(), agent);
            if (messages.last().contains("Lot Number"))
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_transfer_lot));
            if (messages.last().contains("Account Name"))
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_nm));
        }
    }

    // The name list offers each account name of the firm once; Enter in it takes the name.
    // The lot box names what Enter will move.
    void transfer_names_and_label()
    {
        // The shared name must be offered once. The third account starts with the same three
        // letters and sorts before it, which gives the list two entries to move between.
        seed::account("Mohan", 1, 22, "Gadag");
        seed::account("Mohan", 1, 22, "Hubli");
        seed::account("Mohammed", 3, 24, "x");
        lot(12, Money(1000), {100});
        frm_show_bill* f = open();
        QCOMPARE(f->Label12->text(), QString("Transfer Bill To"));
        f->txt_transfer_lot->setText("12");
        QCOMPARE(f->Label12->text(), QString("Transfer Lot No 12"));
        // A negative number does not count as a lot here, so the label falls back to the bill.
        f->txt_transfer_lot->setText("-3");
        QCOMPARE(f->Label12->text(), QString("Transfer Bill To"));
        f->txt_nm->setFocus();
        QTest::keyClicks(f->txt_nm, "Moh");
        QVERIFY(f->lst_transfer_nm->isVisible());
        QStringList names;
        for (int i = 0; i < f->lst_transfer_nm->count(); ++i) names << f->lst_transfer_nm->item(i)->text();
        QCOMPARE(names, QStringList({"Mohammed", "Mohan"}));
        // The first Down, sent to the text box, moves into the list at its first name. The second,
        // sent to the list, goes on to the next name, which Enter then takes.
        QTest::keyClick(f->txt_nm, Qt::Key_Down);
        QTest::keyClick(f->lst_transfer_nm, Qt::Key_Down);
        QTest::keyClick(f->lst_transfer_nm, Qt::Key_Return);
        QCOMPARE(f->txt_nm->text(), QString("Mohan"));
        QVERIFY(!f->lst_transfer_nm->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_nm));
        // Into "Alter Date", the day is selected for typing over.
        f->txt_date->setFocus();
        // Polls for a while instead of comparing once, so the selection may be set after the focus
        // change has been handled.
        QTRY_COMPARE(f->txt_date->selectedText(), QString("30"));
    }

    // Enter in "Alter Date" moves the bill's lots and their bags to the typed day; a day
    // that is no date moves nothing.
    void moves_to_a_date_data()
    {
        QTest::addColumn<QString>("typed");        // keys into the emptied masked box
        QTest::addColumn<int>("answer_");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("days");         // lot number:day of each lot and its bags
        const QString ask = "Notice: Are You sure to Alter Date?";
        const QString stay = "1:30-06,2:30-06,3:30-06";
        // The four digits fill day and month, so "0207" is 2 July. Lot 3 is taken out before the
        // bill opens and keeps its old day.
        QTest::newRow("to 02-07") << "0207" << int(ui::vbYes) << QStringList{ask, "Success: Date Altered!"}
                                  << "1:02-07,2:02-07,3:30-06";
        QTest::newRow("no") << "0207" << int(ui::vbNo) << QStringList{ask} << stay;
        // A day that does not exist is refused before the question, so the queued Yes is not used
        // and one message is expected. The emptied box is treated the same way.
        QTest::newRow("31-02") << "3102" << int(ui::vbYes) << QStringList{"Enter Valid Date"} << stay;
        QTest::newRow("blank") << "" << int(ui::vbYes) << QStringList{"Enter Valid Date"} << stay;
    }
    void moves_to_a_date()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer_);
        QFETCH(QStringList, messages);
        QFETCH(QString, days);
        for (qint64 n : {1, 2, 3}) lot(n, Money(1000), {100, 20});
        c().exec("UPDATE daily_entry_master SET is_removed = 1 WHERE lot_number = 3");
        frm_show_bill* f = open();
        f->txt_date->setFocus();
        f->txt_date->clear();
        // After clearing, the cursor is put at the start of the mask so that the typed digits land
        // in the day and month places.
        f->txt_date->setCursorPosition(0);
        QTest::keyClicks(f->txt_date, typed);
        answer({answer_});
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        QStringList shown;
        for (const ui::ShownMessage& m : ui::seam().shown)
            shown << (m.title == ui::app_title() ? m.text : m.title + ": " + m.text);
        QCOMPARE(shown, messages);
        QStringList lots;
        // Bags count when their date equals their lot's, so a lot moved without its two bags would
        // be marked " bags apart". The text compares day and month, while the join compares the
        // full date.
        for (const db::Row& r : c().query("SELECT l.lot_number, l.tranct_date, COUNT(b.sr_no) AS bags FROM"
                                          " daily_entry_master l LEFT JOIN ind_wt_master b ON b.lot_code = l.lot_code"
                                          " AND b.tranct_date = l.tranct_date GROUP BY l.lot_number, l.tranct_date"
                                          " ORDER BY l.lot_number"))
            lots << QString::number(r.i64("lot_number")) + ":" + r.date("tranct_date").toString("dd-MM") +
                        (r.i64("bags") == 2 ? "" : " bags apart");
        QCOMPARE(lots.join(','), days);
        // A successful move closes the bill; a No or a refused date leaves it open.
        QCOMPARE(bool(forms::find<frm_show_bill>()), messages.last().startsWith("Success") ? false : true);
    }

    // A write that fails on the bag rows leaves the lot rows as they were too.
    void a_failed_write_changes_nothing_data()
    {
        QTest::addColumn<QString>("operation");
        // The names double as keys of the ops map in the test below and must match them exactly,
        // or its at() throws std::out_of_range.
        for (const char* op : {"delete lots", "move to an account", "move to a day", "change the rate"})
            QTest::newRow(op) << QString(op);
    }
    void a_failed_write_changes_nothing()
    {
        QFETCH(QString, operation);
        seed::account("Mohan", 1, 22, "Gadag");
        const std::vector<qint64> codes{lot(1, Money(1000), {100, 20}), lot(2, Money(1000), {50})};
        // Takes both tables in a fixed order, with the columns the four operations touch: the rows
        // themselves, owner, day, rate and paisa. Comparing the text before and after shows a lot
        // row that was written although its bags were refused.
        const auto snapshot = [&] {
            QStringList out;
            for (const db::Row& r : c().query("SELECT lot_code, hd_id, tranct_date, rate, paisa FROM daily_entry_master"
                                              " ORDER BY lot_code"))
                out << QStringList({r.text("lot_code"), r.text("hd_id"), r.date("tranct_date").toString(),
                                    r.money("rate").to_string(2), r.text("paisa")})
                           .join('|');
            for (const db::Row& r : c().query("SELECT sr_no, hd_id, tranct_date, rt FROM ind_wt_master ORDER BY sr_no"))
                out << QStringList({r.text("sr_no"), r.text("hd_id"), r.date("tranct_date").toString(),
                                    r.money("rt").to_string(2)})
                           .join('|');
            return out;
        };
        const QStringList before = snapshot();
        if (fx->is_postgres()) {
            // The trigger makes the database refuse changes to the bag rows while lot rows can
            // still be written. Dropping the trigger later leaves the function behind, so it is
            // created with OR REPLACE for the next data row.
            c().exec("CREATE OR REPLACE FUNCTION yb_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                     "END $$ LANGUAGE plpgsql");
            c().exec("CREATE TRIGGER yb_refuse_bags BEFORE UPDATE OR DELETE ON ind_wt_master FOR EACH ROW"
                     " EXECUTE FUNCTION yb_refuse()");
        } else {
            // The other branch uses SQLite syntax, where a trigger covers one kind of event, so
            // updates and deletes need one trigger each.
            c().exec("CREATE TRIGGER yb_refuse_bag_changes BEFORE UPDATE ON ind_wt_master BEGIN SELECT"
                     " RAISE(ABORT, 'refused'); END");
            c().exec("CREATE TRIGGER yb_refuse_bag_deletes BEFORE DELETE ON ind_wt_master BEGIN SELECT"
                     " RAISE(ABORT, 'refused'); END");
        }
        const BillScope scope{day, fx->fid, 5};
        BillMove m{scope, agent, codes, "Mohan", std::nullopt};
        // The calls are stored as functions and run one at a time by name, so a data row tries a
        // single operation against the refusing triggers.
        const std::map<QString, std::function<void()>> ops{
            {"delete lots", [&] { delete_bill_lots(c(), scope, codes); }},
            {"move to an account", [&] { move_bill_to_account(session_books().on(c()), m); }},
            {"move to a day", [&] { move_bill_to_date(session_books().on(c()), scope, codes, day.addDays(2)); }},
            {"change the rate", [&] { change_bill_lot_rate(c(), scope, codes[0], Money(1234)); }},
        };
        // The database error must reach the caller. An operation that swallowed it would fail
        // here, even if it had changed nothing.
        QVERIFY_THROWS_EXCEPTION(db::Error, ops.at(operation)());
        // The triggers are dropped before the comparison, which may end the test early. Left in
        // place they would refuse the bag changes of later tests.
        if (fx->is_postgres()) {
            c().exec("DROP TRIGGER yb_refuse_bags ON ind_wt_master");
        } else {
            c().exec("DROP TRIGGER yb_refuse_bag_changes");
            c().exec("DROP TRIGGER yb_refuse_bag_deletes");
        }
        QCOMPARE(snapshot(), before);
    }
};

// Supplies main() with the application object that the widgets need. The class is declared in a
// .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TstShowBillCorrections)
#include "tst_show_bill_corrections.moc"
