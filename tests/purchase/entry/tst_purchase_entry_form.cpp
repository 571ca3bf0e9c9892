/*
 * Drives the purchase entry by key presses and clicks against a test database, then checks both
 * what the widgets show and which rows were stored. init rebuilds the same small world before each
 * test: a priced item, two agents and a session for April 2017 to March 2018. Tests usually call
 * open_for to reach the lots grid, then cell and weights to key into whichever widget holds the
 * focus, so a wrong focus move derails the steps after it. Prompts, questions and modal dialogs go
 * through ui::seam(): answers are queued, or on_modal set, before the key that raises them.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "support/dialog_text.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_password.h"
#include "engine/common/mdl_road_links.h"
#include "screens/purchase/entry/frm_add_bags.h"
#include "engine/common/mdl_format.h"
#include "screens/purchase/entry/frm_apply_expenses.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// The purchase entry driven by keys, as an operator keys a day: the date, the agent, each
// lot in the lots grid with its bag weights, the saves, the refusals, the corrections of
// saved lots, the panels and keys of the screen, the bill-expense dialog, the add-bags
// form and the quality-wise report.
class TstPurchaseEntryForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids of the item and the agent that init inserts for each test; lots are seeded with them and
    // stored rows compared against them.
    qint64 item = 0;
    qint64 agent = 0;
    // Times the road to the main menu was taken in the current test; init sets it back to 0 and
    // hooks the counter into road_links().
    int menus = 0;

    // Usable from initTestCase until cleanupTestCase resets fx.
    db::Connection& c() { return fx->db(); }
    // Reads the first value of a query as a whole number, so it also serves single columns such as
    // no_of_bags or lot, not just COUNT(*). A null converts to 0, so a comparison with 0 cannot
    // tell a null from a stored zero.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // Looked up afresh at each use, since the form moves the focus by itself after Enter; null
    // while no window of the program has the focus.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // A failed QVERIFY returns from this helper alone: the test is marked as failed, yet its
        // caller carries on with the next step.
        QVERIFY(focused());
        QTest::keyClick(focused(), Qt::Key(k), m);
    }
    static void type(const QString& text)
    {
        // The focus is asked for again at each character, so the text follows it when the first
        // key opens a cell's edit box. toLatin1 limits the texts to Latin-1 characters.
        for (QChar ch : text) QTest::keyClick(focused(), ch.toLatin1());
    }
    static void enter() { key(Qt::Key_Return); }

    frm_purchase_entry_TRQM* open()
    {
        auto* f = forms::get<frm_purchase_entry_TRQM>();
        f->show_modeless();
        // Keys are sent to the application's focus widget, which needs an active window, so the
        // form is activated and waited for. A timeout merely warns here.
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    // The date, then the agent chosen from the list by its first letters.
    frm_purchase_entry_TRQM* open_for(const QString& prefix = "Ram")
    {
        auto* f = open();
        f->cmb_item->setFocus();
        enter();
        if (focused() != f->txt_date) qWarning("Enter in the item box did not reach the date");
        // The four digits are day and month and must go in from the first position. The year
        // follows from the session: 1501 becomes 15-01-2018, because January of the year April
        // 2017 to March 2018 falls in 2018.
        f->txt_date->setCursorPosition(0);
        type("1501");
        enter();
        // The letters open the list of matching accounts, Down moves into it and Enter takes the
        // name. The focus then lands in the lots grid, unless the bill-expense dialog comes in
        // between, as it does for Raju Agencies.
        type(prefix);
        key(Qt::Key_Down);
        enter();
        return f;
    }
    // Types one cell of the lots grid and accepts it.
    static void cell(const QString& text)
    {
        type(text);
        enter();
    }
    // Feeds the weights grid bag by bag. Once the lot's last bag is weighed the form puts the
    // focus on Command4, so a following enter() saves; with fewer weights than bags the tests
    // click Command4 instead.
    static void weights(const QStringList& list)
    {
        for (const QString& w : list) cell(w);
    }
    // A whole row in column order, so that one comparison covers it, including column 5, which
    // holds the lot code.
    static QStringList row_texts(Grid* g, int r)
    {
        QStringList out;
        for (int col = 0; col < g->cols(); ++col) out << g->text_matrix(r, col);
        return out;
    }

private slots:
    // Runs once before the tests: one database fixture serves the whole run, and init clears its
    // tables in between.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Sets session and tables afresh, so a test that took away right_pur_ed or seeded lots and
    // then failed halfway does not pass that on to the next one.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "commission_master", "p_reg", "login"});
        Session& s = session();
        s.current_user_id = 3;
        s.current_yr_id = fx->yr_id;
        s.year_from = QDate(2017, 4, 1);
        s.year_to = QDate(2018, 3, 31);
        s.right_pur_ed = true;
        // The entry hands a lot to the add-bags form through this number; 0 means that none is
        // waiting.
        app_state().add_bags_lot_number = 0;
        item = c().insert("INSERT INTO item_master (it_nm) VALUES ('Byadgi Chilli')", {}, "it_id");
        c().insert("INSERT INTO item_master (it_nm) VALUES ('Dry Chillies')", {}, "it_id");
        // Dated on the first day of the year, so it is in force on 15-01-2018. Its commission of 2
        // is what the bill-expense dialog offers as 2.00. No andgi rate is set; tests that weigh
        // andgis add anfhml themselves.
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", QDate(2017, 4, 1)}, {"cmn", Money(2)}});
        agent = seed::account("Ramesh Traders", 1, 22, "Hubli");
        seed::account("Ravi Sons", 1, 21, "Rerovo");
        menus = 0;
        road_links().main_menu = [this] { ++menus; };
    }
    // Runs after a failed test too. Forms are reached through forms::get and forms::find, so one
    // left open could be met again by the next test.
    void cleanup() { forms::unload_all(); }

    // --- The road ----------------------------------------------------------------------

    void a_lot_keyed_with_its_bag_weights()
    {
        auto* f = open_for();
        QCOMPARE(f->txt_date->text(), QString("15-01-2018"));
        QCOMPARE(f->txt_nm->text(), QString("Ramesh Traders"));
        QVERIFY(f->lst_nms->isHidden());
        // The heading and one empty entry row; the agent has no saved lots yet.
        QCOMPARE(f->msgflx_lots->rows(), 2);
        QCOMPARE(focused(), static_cast<QWidget*>(f->msgflx_lots->table()));
        QCOMPARE(f->msgflx_lots->col(), 0);

        cell("17");
        QCOMPARE(f->msgflx_lots->col(), 1);
        cell("3");
        cell("7500");
        cell("fine red");
        // Accepting the quality opens the weights panel, with a heading and one numbered row for
        // each of the 3 bags.
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(f->MSFlexGrid1->rows(), 4);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 0), QString("1"));
        weights({"45.5", "50", "52.2"});
        // 45.5 + 50 + 52.2 = 147.7 kg. The rate is for a quintal of 100 kg, so the amount is 147.7
        // x 7500 / 100 = 11077.50.
        QCOMPARE(f->msgflx_lots->text_matrix(1, 4), QString("147.7"));
        QCOMPARE(f->msgflx_lots->text_matrix(1, 6), QString("11077.50"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->Command4));
        enter();

        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        const auto lot = c().first("SELECT * FROM daily_entry_master");
        QVERIFY(lot);
        QCOMPARE(lot->i64("lot_number"), qint64(17));
        QCOMPARE(lot->i64("hd_id"), agent);
        QCOMPARE(lot->i64("it_id"), item);
        QCOMPARE(lot->date("tranct_date"), QDate(2018, 1, 15));
        QCOMPARE(lot->text("qnm"), QString("FINE RED"));
        QCOMPARE(lot->i64("type"), qint64(1));
        QCOMPARE(lot->i64("buy"), qint64(0));
        // The weight is stored split into quintals and kilograms: 147.7 kg is 1 quintal, and the
        // other 47.7 go to kg.
        QCOMPARE(lot->dbl("quintal"), 1.0);
        // Weighed bag by bag, the lot gets one weight row for each bag, in contrast to the second
        // lot below.
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {lot->i64("lot_code")}), qint64(3));

        // The grid lists the saved lot with a fresh entry row; totals, recent entry, summary.
        QCOMPARE(f->msgflx_lots->rows(), 3);
        QCOMPARE(row_texts(f->msgflx_lots, 1),
                 (QStringList{"17", "3", "7500.00", "FINE RED", "147.7", QString::number(lot->i64("lot_code")),
                              "11077.50"}));
        QCOMPARE(row_texts(f->msgflx_lots, 2), QStringList(7, QString()));
        QCOMPARE(f->msgflx_lots->row(), 2);
        QCOMPARE(f->msgflx_lots->col(), 0);
        QCOMPARE(f->txt_ttl_bags->text(), QString("3"));
        QCOMPARE(f->txt_ttlpl->text(), QString("147.70"));
        QCOMPARE(f->txt_bastani->text(), QString("11077.50"));
        QVERIFY(!f->Frame3->isHidden());
        QCOMPARE(f->txt_lst_lot->text(), QString("17"));
        QCOMPARE(f->txt_lst_nm->text(), QString("Ramesh Traders"));
        QCOMPARE(f->txt_lst_dt->text(), QString("15-01-2018"));
        QCOMPARE(f->lbl_bgs_of_day->text(), QString("3"));
        // The summary groups the day by quality and writes weights as quintals-kilograms, so 147.7
        // kg reads 1-47.7.
        QCOMPARE(row_texts(f->msgflx_list, 1), (QStringList{"1", "FINE RED", "3", "1-47.7"}));
        QCOMPARE(row_texts(f->msgflx_list, 2), (QStringList{"", "Total", "3", "1-47.7"}));
        // Just the heading is left: the weights of the saved lot must not run on into the next
        // one.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);

        // The next lot goes on below, saved with fewer weights than bags: the total route.
        cell("18");
        cell("4");
        cell("4250.5");
        // F12 in the quality cell repeats the quality of the row above; Enter is still needed to
        // accept it.
        key(Qt::Key_F12);
        QCOMPARE(f->msgflx_lots->text_matrix(2, 3), QString("FINE RED"));
        enter();
        weights({"600", "634.5"});
        // With 2 weights for 4 bags the sum counts as the weight of the whole lot: 600 + 634.5 =
        // 1234.5 kg, stored as 12 quintals and 34.5 kg, while the bag count stays 4.
        QTest::mouseClick(f->Command4, Qt::LeftButton);
        const auto second = c().first("SELECT * FROM daily_entry_master WHERE lot_number = 18");
        QVERIFY(second);
        QCOMPARE(second->dbl("quintal"), 12.0);
        QCOMPARE(second->dbl("kg"), 34.5);
        QCOMPARE(second->dbl("no_of_bags"), 4.0);
        QCOMPARE(second->money("rate"), Money::from_text("4250.5"));
        // The rate is kept whole as 4250.5, and its fraction is stored once more as 50 in paisa.
        QCOMPARE(second->money("paisa"), Money(50));
        // The total route stores a single weight row holding the sum.
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ? AND ind_wt = 1234.5",
                       {second->i64("lot_code")}),
                 qint64(1));
        QCOMPARE(f->msgflx_lots->rows(), 4);
        // 3 bags of lot 17 and 4 of lot 18: the total counts the bags keyed, not the weights
        // entered.
        QCOMPARE(f->txt_ttl_bags->text(), QString("7"));
    }

    // After the first lot is saved, its totals and the day's summary shown, the entry is
    // still maximised and fits a whole 1366 x 768 screen: every box and button whole. The
    // longest agent name shows whole in the name list, and from its start in the boxes.
    void fits_the_screen_after_the_first_lot()
    {
        const QString longest = "Ramappa Sri Siddeshwara Agro Commission Agents And General Merchants";
        seed::account(longest, 1, 22, "Hubli");
        auto* f = open();
        // As wide as the screen the entry is maximised on.
        f->resize(1366, 738);
        f->setWindowState(f->windowState() | Qt::WindowMaximized);
        f->cmb_item->setFocus();
        enter();
        f->txt_date->setCursorPosition(0);
        type("1501");
        enter();
        type("Ramappa");
        QVERIFY(f->lst_nms->isVisible());
        // sizeHintForColumn(0) is the width the names need; a narrower viewport would cut the
        // longest one off.
        QVERIFY(f->lst_nms->viewport()->width() >= f->lst_nms->sizeHintForColumn(0));
        key(Qt::Key_Down);
        enter();
        QCOMPARE(f->txt_nm->text(), longest);
        // A line edit scrolls to keep its cursor in view, so a name longer than the box shows from
        // its start when the cursor stands at 0.
        QCOMPARE(f->txt_nm->cursorPosition(), 0);
        cell("17");
        cell("3");
        cell("7500");
        cell("fine red");
        weights({"45.5", "50", "52.2"});
        enter();
        QVERIFY(!f->Frame3->isHidden());
        QCOMPARE(f->txt_lst_nm->text(), longest);
        QCOMPARE(f->txt_lst_nm->cursorPosition(), 0);
        QVERIFY(f->windowState() & Qt::WindowMaximized);
        const QStringList faults = layout_faults(f, QSize(1366, 738));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // Each case keys cells until one is refused, so the last text is the offending one and col is
    // its column. The cells before it have to be acceptable: lot 6 is free and 2 bags pass.
    void refusals_in_the_lot_row_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("col");
        QTest::newRow("lot number 0") << QStringList{"0"} << "Wrong Entry: Enter Lot No" << 0;
        QTest::newRow("repeated lot number") << QStringList{"5"} << "Sorry: Sorry, Lot Numbers Can not be repeated" << 0;
        QTest::newRow("no bags") << QStringList{"6", "0"} << "Wrong Entry: Enter No Of Bags" << 1;
        QTest::newRow("rate 0") << QStringList{"6", "2", "0"} << "Wrong Entry: Enter Rate" << 2;
        QTest::newRow("rate of six digits") << QStringList{"6", "2", "123456"} << "Wrong Entry: Enter Rate" << 2;
    }
    void refusals_in_the_lot_row()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        QFETCH(int, col);
        // Lot 5 is stored under another fid. That shows the repeated number being refused across
        // fids, and it keeps the count at the end, limited to fx->fid, at 0 unless the form itself
        // saves something.
        seed::lot(agent, QDate(2018, 1, 15), item, 5, Money(100), 1, {{"fid", fx->fid + 1000}});
        auto* f = open_for();
        for (const QString& text : cells) cell(text);
        QCOMPARE(shown_messages(), QStringList{message});
        // The cell keeps what was typed and the box stays open over it.
        QVERIFY(f->msgflx_lots->editor_open());
        QCOMPARE(f->msgflx_lots->col(), col);
        QCOMPARE(f->msgflx_lots->text_matrix(1, col), cells.last());
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE fid = ?", {fx->fid}), qint64(0));
    }

    void a_name_that_is_no_account_saves_nothing()
    {
        auto* f = open_for();
        // With its signals blocked the box changes its text without the form hearing of it, so the
        // unknown name is still there when the lot cell is accepted.
        f->txt_nm->blockSignals(true);
        f->txt_nm->setText("Nobody");
        f->txt_nm->blockSignals(false);
        f->msgflx_lots->setFocus();
        // The name is checked as soon as a lot number is accepted, before bags or rate are keyed.
        cell("4");
        QCOMPARE(shown_texts(), QStringList{"Select Created Party Name.        "});
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(0));
    }

    // "Sri" typed in " PCA To" and "Sri Ram Exports" clicked in its list: the click picks
    // the name, as Down and Enter do, and the lot is stored bought for that party.
    void a_click_in_the_party_list_picks_the_party()
    {
        const qint64 party = seed::account("Sri Ram Exports", 1, 22, "Byadgi");
        seed::account("Sri Krishna Traders", 1, 22, "Byadgi");
        auto* f = open_for();
        f->cmb_party->setFocus();
        type("Sri");
        QVERIFY(f->lst_p_nms->isVisible());
        const QList<QListWidgetItem*> items = f->lst_p_nms->findItems("Sri Ram Exports", Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // A list item is no widget of its own, so the click goes to the viewport, at the centre of
        // the item's rectangle, which is given in viewport coordinates.
        const QRect at = f->lst_p_nms->visualItemRect(items.front());
        QTest::mouseClick(f->lst_p_nms->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        QCOMPARE(f->cmb_party->currentText(), QString("Sri Ram Exports"));
        QVERIFY(f->lst_p_nms->isHidden());
        // The focus has to be back in the party box, because the Enter that follows goes on from
        // there to the lots grid.
        QCOMPARE(focused(), static_cast<QWidget*>(f->cmb_party));
        enter();
        cell("17");
        cell("1");
        cell("7500");
        // An empty quality is accepted and opens the weights panel all the same.
        cell("");
        weights({"50"});
        enter();
        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        // A chosen party marks the purchase as bought without Check1 being ticked: the lot gets
        // buy = 1 and its weight row for_buy = 1, both with the party's id. A plain lot is stored
        // with buy = 0.
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE buy = 1 AND party_id = ?", {party}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE for_buy = 1 AND party_id = ?", {party}), qint64(1));
    }

    // A lot marked for buying whose " PCA To" names no account of the firm is refused by
    // each save (its bag weights, its total weight, a kind weighed apart), nothing stored:
    // "Sri" typed and left, or "Mark For Buying" ticked with the box empty.
    // "Sri" typed in " PCA To" and the lot keyed on with the list still open: the bag
    // weights' panel that the lot opens stands under the list, which shows whole.
    void the_party_list_stays_over_the_panels()
    {
        seed::account("Sri Ram Exports", 1, 22, "Byadgi");
        seed::account("Sri Krishna Traders", 1, 22, "Byadgi");
        auto* f = open_for();
        f->resize(1366, 738);
        // The positions are compared further down, so the layout is brought up to date with the
        // new size at once and not left for a later event.
        f->layout()->activate();
        f->cmb_party->setFocus();
        type("Sri");
        QVERIFY(f->lst_p_nms->isVisible());
        f->msgflx_lots->setFocus();
        cell("17");
        cell("2");
        cell("7000");
        cell("");
        QVERIFY(!f->Frame2->isHidden());
        QVERIFY(f->lst_p_nms->isVisible());
        // Both rectangles are mapped into the form's coordinates, since positions relative to
        // different parents could not be compared.
        const QRect list(f->lst_p_nms->mapTo(f, QPoint(0, 0)), f->lst_p_nms->size());
        const QRect panel(f->Frame2->mapTo(f, QPoint(0, 0)), f->Frame2->size());
        const QRect both = list.intersected(panel);
        // Without an overlap the stacking check would prove nothing, so that case fails instead of
        // passing.
        QVERIFY2(!both.isEmpty(), "the list and the panel do not meet: nothing to show");
        // Probes three points of the shared area. childAt returns the innermost child at a point,
        // which can be the list's viewport and not the list itself, hence the isAncestorOf.
        for (const QPoint& at : {both.topLeft(), both.center(), both.bottomRight()}) {
            QWidget* top = f->childAt(at);
            QVERIFY(top && (top == f->lst_p_nms || f->lst_p_nms->isAncestorOf(top)));
        }
    }

    void a_lot_for_buying_without_its_party_is_refused_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QStringList>("bags");   // the lot's 2 bags weighed, or fewer: its total
        QTest::newRow("a name of no account, the bags weighed")
            << "Sri" << false << QStringList{"50", "52"};
        QTest::newRow("a name of no account, the total weight") << "Sri" << false << QStringList{"102"};
        QTest::newRow("marked with the box empty") << "" << true << QStringList{"50", "52"};
        // With no bag weights given the test takes the andgi route, where the refusal comes as the
        // andgi is weighed, before the lot has bags or a rate.
        QTest::newRow("marked with a name of no account, andgis weighed apart") << "Sri" << true << QStringList{};
    }
    void a_lot_for_buying_without_its_party_is_refused()
    {
        QFETCH(QString, party);
        QFETCH(bool, marked);
        QFETCH(QStringList, bags);
        seed::account("Sri Ram Exports", 1, 22, "Byadgi");
        c().exec("INSERT INTO login (p_w) VALUES (?)", {hash_password("secret")});
        // The andgi rate brings up the andgi boxes that the case without bag weights keys into.
        c().exec("UPDATE rate_master SET anfhml = ? WHERE it_id = ?", {Money(3), item});
        auto* f = open_for();
        if (marked) {
            // Queued before the click, because the click itself raises the password prompt.
            ui::seam().input_answers = {"secret"};
            QTest::mouseClick(f->Check1, Qt::LeftButton);
            QVERIFY(f->Check1->isChecked());
        }
        f->cmb_party->setFocus();
        type(party);
        f->msgflx_lots->setFocus();
        cell("17");
        // Messages from the steps so far are dropped, so the comparisons below see what the save
        // alone has raised.
        ui::seam().shown.clear();
        const QString refusal = "Sorry: PCA To: Select Created Party Name From List.";
        if (bags.isEmpty()) {
            f->txt_adgi->setFocus();
            type("1");
            enter();
            cell("30.5");
            QCOMPARE(shown_messages(), QStringList{refusal});
            QVERIFY(!f->fram_weght_entry->isHidden());
        } else {
            cell("2");
            cell("7000");
            cell("");
            weights(bags);
            // One weight for 2 bags leaves the weighing unfinished, so the total route needs a
            // click; with both bags weighed the focus is on Command4 and Enter saves. 102 is 50 +
            // 52, the same weight by either route.
            if (bags.size() < 2) QTest::mouseClick(f->Command4, Qt::LeftButton);
            else enter();
            QCOMPARE(shown_messages(), QStringList{refusal});
        }
        QCOMPARE(focused(), static_cast<QWidget*>(f->cmb_party));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master"), qint64(0));
    }

    void auto_lot_numbers_follow_on()
    {
        // Turns on the item's running lot numbers, the option that Check5 and Command6 save,
        // before the form opens.
        c().exec("UPDATE item_master SET lot = 1 WHERE it_id = ?", {item});
        auto* f = open_for();
        cell("17");
        cell("1");
        cell("100");
        cell("");
        weights({"50"});
        enter();
        // The new entry row comes filled with the last number plus one, 17 + 1 = 18. Enter below
        // accepts it unchanged and goes on to the bags.
        QCOMPARE(f->msgflx_lots->text_matrix(2, 0), QString("18"));
        QCOMPARE(f->msgflx_lots->row(), 2);
        QCOMPARE(f->msgflx_lots->col(), 0);
        enter();
        QCOMPARE(f->msgflx_lots->col(), 1);
    }

    // --- Saved rows --------------------------------------------------------------------

    void saved_rows_open_their_bags()
    {
        const QDate day(2018, 1, 15);
        // Seeded before open_for, since the form lists the agent's lots when he is chosen.
        const qint64 code = seed::lot(agent, day, item, 5, Money(100), 2);
        seed::bag(code, seed::Bag::gunny, 40.25);
        seed::bag(code, seed::Bag::gunny, 41);
        auto* f = open_for();
        QCOMPARE(f->msgflx_lots->rows(), 3);
        // A free number on the saved row's Lot No lists the lot's bags.
        f->msgflx_lots->set_row(1);
        f->msgflx_lots->set_col(0);
        f->msgflx_lots->setFocus();
        cell("9");
        QVERIFY(!f->fram_wt_dtls->isHidden());
        QCOMPARE(f->msg_wts->rows(), 3);
        QCOMPARE(f->msg_wts->text_matrix(1, 1), QString("40.25"));
        QVERIFY(app_state().weighing_bag);
        // The saved row's bag count opens the add-bags form with that lot.
        QCOMPARE(f->msgflx_lots->col(), 1);
        // The cell still holds the 9 keyed a moment ago; the row is put back to lot 5, with which
        // the add-bags form is expected to open.
        f->msgflx_lots->set_text_matrix(1, 0, "5");
        cell("2");
        auto* bags = forms::find<frm_add_bags>();
        QVERIFY(bags && bags->isVisible());
        QCOMPARE(bags->txt_lot_number->text(), QString("5"));
        QCOMPARE(bags->txt_bags->text(), QString("2"));
        QCOMPARE(bags->Text1->text(), QString("100.00"));
        QCOMPARE(bags->msg_wts->rows(), 3);
        // The number handed over is cleared once the form has taken it, so a later opening does
        // not pick up the same lot again.
        QCOMPARE(app_state().add_bags_lot_number, qint64(0));
        bags->txt_no_of_bags->setFocus();
        QApplication::setActiveWindow(bags);
        QTest::keyClicks(bags->txt_no_of_bags, "39.5");
        QTest::keyClick(bags->txt_no_of_bags, Qt::Key_Return);
        // Enter stores the weight and raises the count in the lot from 2 to 3; the form follows
        // with 3 in its box and 4 rows in its list, the heading included.
        QCOMPARE(count("SELECT no_of_bags FROM daily_entry_master WHERE lot_code = ?", {code}), qint64(3));
        QCOMPARE(bags->txt_bags->text(), QString("3"));
        QCOMPARE(bags->msg_wts->rows(), 4);
    }

    // The grid's signal is emitted with row and column, so no pixel position is needed. The column
    // decides what happens to the saved lot: 3 corrects the quality, 4 lists the bag weights, 0
    // asks about deleting.
    void double_clicks_correct_saved_lots()
    {
        const QDate day(2018, 1, 15);
        const qint64 code = seed::lot(agent, day, item, 5, Money(100), 2, {{"qnm", "A"}});
        seed::bag(code, seed::Bag::gunny, 40);
        seed::bag(code, seed::Bag::gunny, 60);
        const qint64 billed = seed::lot(agent, day, item, 6, Money(100), 1, {{"purchase_bill_number", 4}});
        auto* f = open_for();
        // The choice of an agent leaves out lots already in a purchase bill.
        QCOMPARE(f->msgflx_lots->rows(), 3);

        // Quality.
        emit f->msgflx_lots->double_clicked(1, 3);
        QVERIFY(!f->Frame_qlty->isHidden());
        f->Text4->clear();
        QTest::keyClicks(f->Text4, "ab ");
        // Letters turn into capitals as they are typed. The trailing blank stays in the box and is
        // dropped on saving, which stores AB.
        QCOMPARE(f->Text4->text(), QString("AB "));
        QTest::keyClick(f->Text4, Qt::Key_Return);
        QCOMPARE(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {code}).toString(), QString("AB"));
        QVERIFY(f->Frame_qlty->isHidden());

        // A bag's weight.
        emit f->msgflx_lots->double_clicked(1, 4);
        QCOMPARE(f->msg_wts->rows(), 3);
        ui::seam().input_answers = {"45.26"};
        emit f->msg_wts->double_clicked(1, 1);
        QCOMPARE(ui::seam().inputs.back().prompt, QString("Enter Weight"));
        QCOMPARE(ui::seam().inputs.back().default_text, QString("40.00"));
        const auto lot = c().first("SELECT quintal, kg, is_edited FROM daily_entry_master WHERE lot_code = ?", {code});
        QCOMPARE(lot->dbl("quintal"), 1.0);
        // 45.26 + 60 = 105.26 is kept to one decimal as 105.3, that is 1 quintal and 5.3 kg. The
        // tolerance is needed because 5.3 has no exact binary form.
        QVERIFY(qAbs(lot->dbl("kg") - 5.3) < 1e-9);
        QCOMPARE(lot->i64("is_edited"), qint64(1));
        QVERIFY(f->fram_wt_dtls->isHidden());
        QCOMPARE(f->msgflx_lots->text_matrix(1, 4), QString("105.3"));

        // Deleting: No keeps it, Yes takes it; a billed lot stays.
        ui::seam().answers = {ui::vbNo, ui::vbYes};
        // Takes the first queued answer, No; the same double click below takes the second, Yes.
        emit f->msgflx_lots->double_clicked(1, 0);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code = ?", {code}), qint64(1));
        emit f->msgflx_lots->double_clicked(1, 0);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code = ?", {code}), qint64(0));
        // The bag weights go with their lot, so none is left pointing to a lot code that no longer
        // exists.
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {code}), qint64(0));
        QVERIFY(shown_messages().contains("Alert: Do You Want To Delete Lot No 5 ??"));
        // The refresh after a deletion lists every lot of the agent, the billed one too.
        QCOMPARE(f->msgflx_lots->text_matrix(1, 0), QString("6"));
        // Clears the messages recorded so far, so the text compared below belongs to this attempt
        // on the billed lot, which has moved up to row 1.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        emit f->msgflx_lots->double_clicked(1, 0);
        QCOMPARE(shown_texts().last(), QString("Bill Is Already Prepared For This Lot."));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code = ?", {billed}), qint64(1));
    }

    // The bag weights asked one by one (F10): an empty answer asks "Do You Want To Exit?"
    // with No the default, so an Enter typed ahead goes on weighing (the empty answer then
    // told as no number, the bag asked again); Yes ends the weighing with the bags taken.
    void an_empty_bag_weight_asks_before_the_weighing_ends_data()
    {
        QTest::addColumn<QList<int>>("answers");   // to the question, in turn
        QTest::addColumn<QStringList>("weights");  // the grid's weights afterwards
        // With nothing queued the question falls to its default, No, and the second bag gets the
        // 50.
        QTest::newRow("the default") << QList<int>() << QStringList{"45", "50"};
        // Yes stops at the second bag: the 50 still queued is not used, and that weight stays
        // empty.
        QTest::newRow("yes") << QList<int>{ui::vbYes} << QStringList{"45", ""};
    }
    void an_empty_bag_weight_asks_before_the_weighing_ends()
    {
        QFETCH(QList<int>, answers);
        // QFETCH needs the name of the column; within this test the list hides the helper
        // weights().
        QFETCH(QStringList, weights);
        auto* f = open_for();
        // Set directly in place of keying a lot row, so that F10 has 2 bags to ask for.
        f->Frame1.no_of_bags = "2";
        ui::seam().reset();
        ui::seam().answers.assign(answers.begin(), answers.end());
        ui::seam().input_answers = {"45", "", "50"};
        key(Qt::Key_F10);
        const ui::ShownMessage* asked = nullptr;
        for (const ui::ShownMessage& m : ui::seam().shown)
            if (m.text == "Do You Want To Exit?") asked = &m;
        QVERIFY(asked);
        // The flags are checked besides the outcome, since they decide which button an Enter typed
        // ahead would press in a message box.
        QVERIFY(asked->flags & ui::vbDefaultButton2);
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE((QStringList{f->MSFlexGrid1->text_matrix(1, 1), f->MSFlexGrid1->text_matrix(2, 1)}), weights);
    }

    // --- Keys and panels -----------------------------------------------------------------

    void esc_closes_one_panel_at_a_time()
    {
        auto* f = open_for();
        key(Qt::Key_F8);
        QVERIFY(!f->Frame5->isHidden());
        // Shown directly, so that three panels stand open together and the order of closing can be
        // seen: Frame_qlty, then Frame2, then Frame5.
        f->Frame_qlty->show();
        key(Qt::Key_Escape);
        QVERIFY(f->Frame_qlty->isHidden());
        QVERIFY(!f->Frame2->isHidden());
        key(Qt::Key_Escape);
        QVERIFY(f->Frame2->isHidden());
        QVERIFY(!f->Frame5->isHidden());
        key(Qt::Key_Escape);
        QVERIFY(f->Frame5->isHidden());
        QCOMPARE(menus, 0);
        // This lot has a null quality and lies on another day than the screen's. Closing the form
        // writes -- into it, so that step is not bound to the day shown.
        const qint64 open_lot = seed::lot(agent, QDate(2018, 1, 2), item, 1, Money(100), 1, {{"qnm", db::Param()}});
        // With no panel left open, Esc closes the form itself and takes the road to the main menu.
        // f must not be used after this.
        key(Qt::Key_Escape);
        QVERIFY(!forms::find<frm_purchase_entry_TRQM>());
        QCOMPARE(menus, 1);
        QCOMPARE(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {open_lot}).toString(),
                 QString("--"));
    }

    void legend_options_and_alt_n()
    {
        auto* f = open();
        QString legend;
        // Called while the dialog is open. The text is read first; F8 pressed in the legend then
        // leads to the options panel of the entry, checked below.
        ui::seam().on_modal = [&](Form* m) {
            legend = dialog_text(m);
            if (auto* s = dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(s, Qt::Key_F8);
        };
        // The screen opens on the item box, ready for the keys.
        QCOMPARE(focused(), static_cast<QWidget*>(f->cmb_item));
        key(Qt::Key_F1);
        QCOMPARE(legend, QString("F2   = Create Accounts\n\nF8   = Hide Options\n\nF10 = Individual Weight\n\n"
                                 "F11 = Total Weight"));
        QVERIFY(!f->Frame5->isHidden());
        // The options panel shows the item's stored options and saves them.
        f->cmb_item->setCurrentText("Byadgi Chilli");
        // Check5 goes with the item's lot column: ticked and saved with Command6, it stores 1
        // there.
        f->Check5->setChecked(true);
        QTest::mouseClick(f->Command6, Qt::LeftButton);
        QCOMPARE(count("SELECT lot FROM item_master WHERE it_id = ?", {item}), qint64(1));
        QVERIFY(f->Frame5->isHidden());
        // The item box takes a text outside its list, so the save must refuse an item it cannot
        // find.
        f->cmb_item->setCurrentText("Unknown Item");
        QTest::mouseClick(f->Command6, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Sorry: Invalid Item"));
    }

    // "Mark For Buying" asks for the password; behind it a saved lot's rate is corrected.
    void the_rate_correction_behind_the_password()
    {
        c().exec("INSERT INTO login (p_w) VALUES (?)", {hash_password("secret")});
        const qint64 code = seed::lot(agent, QDate(2018, 1, 15), item, 5, Money(100), 1);
        seed::bag(code, seed::Bag::gunny, 50);
        auto* f = open_for();
        ui::seam().input_answers = {"wrong"};
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{"Sorry: Sorry Invalid Password"});
        // A wrong password has to undo the tick that the click made, or the box would look marked
        // without permission.
        QVERIFY(!f->Check1->isChecked());
        QVERIFY(f->Frame10->isHidden());
        ui::seam().input_answers = {"secret"};
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QVERIFY(!f->Frame10->isHidden());
        QCOMPARE(focused(), static_cast<QWidget*>(f->cmb_party));
        // This box takes the lot code, the key of the stored row, and not the lot number 5. Enter
        // moves on to the rate.
        f->txt_lt_cd->setFocus();
        type(QString::number(code));
        enter();
        type("7200.5");
        enter();
        QVERIFY(f->Frame10->isHidden());
        QCOMPARE(c().first("SELECT rate FROM daily_entry_master WHERE lot_code = ?", {code})->money("rate"),
                 Money::from_text("7200.5"));
        QCOMPARE(f->msgflx_lots->text_matrix(1, 2), QString("7200.50"));
        // The amount is worked out anew for the 50 kg: 50 x 7200.5 / 100 = 3600.25.
        QCOMPARE(f->msgflx_lots->text_matrix(1, 6), QString("3600.25"));
    }

    void f2_opens_the_account_form_over_the_entry()
    {
        int opened = 0;
        register_form_opener("frmNewArrival", [&] { ++opened; });
        auto* f = open();
        f->cmb_item->setFocus();
        key(Qt::Key_F2);
        // The opener refers to a local variable of this test, so it is replaced by an empty one
        // before that variable goes out of scope.
        register_form_opener("frmNewArrival", FormOpener());
        QCOMPARE(opened, 1);
        // F2 leaves this flag off. app_state is shared by the whole run, so the flag is set back
        // for the tests that follow.
        QVERIFY(!app_state().show_menu_on_close);
        app_state().show_menu_on_close = true;
    }

    void alt_n_goes_to_the_name()
    {
        auto* f = open();
        f->txt_date->setFocus();
        f->txt_date->setText("15-01-2018");
        // With Shift held as well the shortcut must not act, so the focus stays in the date.
        key(Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        key(Qt::Key_N, Qt::AltModifier);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_nm));
    }

    // An agent outside the market towns bought as a tender purchase needs his bill
    // expenses first: the message, the dialog, and no lots until they are saved.
    void bill_expenses_before_a_tender_purchase()
    {
        // His town sets him apart: Ramesh Traders of Hubli is chosen in other tests without being
        // asked for expenses.
        const qint64 outsider = seed::account("Raju Agencies", 1, 22, "Ranebennur");
        seed::lot(outsider, QDate(2018, 1, 15), item, 3, Money(100), 1);
        int dialogs = 0;
        ui::seam().on_modal = [&](Form* m) {
            auto* d = dynamic_cast<frm_apply_expenses*>(m);
            if (!d) return;
            ++dialogs;
            // The proposal is the commission of 2 from the item's rate row seeded in init. A
            // failed comparison in here leaves the callback, not the test.
            QCOMPARE(d->txt_commission->text(), QString("2.00"));
            d->cmb_vatto->setCurrentIndex(1);
            d->txt_pk->setText("4.5");
            d->txtw->setFocus();
            QTest::keyClicks(d->txtw, "1.25");
            // Enter in txtw saves and closes the dialog. The dialog is modal, so open_for returns
            // after this.
            QTest::keyClick(d->txtw, Qt::Key_Return);
        };
        auto* f = open_for("Raju");
        QCOMPARE(dialogs, 1);
        QCOMPARE(shown_texts().first(),
                 QString("For This Tender Purchase Save the Purchase Bill Expenses OR You Need To Select Builty Purchase"));
        // Just the heading, without even an entry row, so no lot can be keyed yet.
        QCOMPARE(f->msgflx_lots->rows(), 1);
        const auto rates = c().first("SELECT vat_to, pkng_rate, cmn_rate, wtf_rate FROM head_master WHERE hd_id = ?",
                                     {outsider});
        QCOMPARE(rates->i64("vat_to"), qint64(1));
        QCOMPARE(rates->money("pkng_rate"), Money::from_text("4.5"));
        QCOMPARE(rates->money("cmn_rate"), Money(2));
        QCOMPARE(rates->money("wtf_rate"), Money::from_text("1.25"));

        // The dialog closed, the name list is back on the agent: Enter chooses him again, his
        // lots are listed and the lot's keys go to the lot grid.
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_nms));
        QCOMPARE(f->lst_nms->currentItem()->text(), QString("Raju Agencies"));
        enter();
        // Still 1: with the rates stored, the same choice no longer brings up the dialog. The grid
        // then has its heading, the seeded lot 3 and the entry row.
        QCOMPARE(dialogs, 1);
        QCOMPARE(f->msgflx_lots->rows(), 3);
        QCOMPARE(f->txt_nm->text(), QString("Raju Agencies"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->msgflx_lots->table()));
    }

    // The weighman charge typed at speed past a refused key: the box keeps what was typed
    // without it and its Enter saves it (a refused point's notice takes no key).
    void bill_expense_typed_ahead_past_a_refused_key_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("refusals");
        QTest::newRow("a letter") << "1.2x5\r" << QStringList();
        // The second point is refused with a notice, yet the 5 and the Enter typed after it still
        // arrive, so this too ends as 1.25.
        QTest::newRow("a second point") << "1.2.5\r" << QStringList{"Only Numbers are Allowed in Weighman Charge Column"};
    }
    void bill_expense_typed_ahead_past_a_refused_key()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, refusals);
        const qint64 outsider = seed::account("Raju Agencies", 1, 22, "Ranebennur");
        seed::lot(outsider, QDate(2018, 1, 15), item, 3, Money(100), 1);
        QStringList shown;
        ui::seam().on_modal = [&](Form* m) {
            auto* d = dynamic_cast<frm_apply_expenses*>(m);
            if (!d) return;
            d->txtw->setFocus();
            // Drops the tender purchase message that came before the dialog, so the list starts
            // with what the keys raise.
            ui::seam().shown.clear();
            type_at_speed(d, typed);   // the last Enter saves and closes the dialog
            // Copied inside the callback, before open_for goes on and can add messages of its own.
            shown = shown_texts();
        };
        open_for("Raju");
        ui::seam().on_modal = nullptr;
        QCOMPARE(shown, refusals + QStringList{"Details Saved Successfully"});
        QCOMPARE(c().first("SELECT wtf_rate FROM head_master WHERE hd_id = ?", {outsider})->money("wtf_rate"),
                 Money::from_text("1.25"));
    }

    // The dialog saved at once as it opens keeps packing 0, commission 2, hamali 0,
    // weighman 0 and no VAT basis (-1), and is not offered again; closed with Esc it keeps
    // nothing and is offered again at the next choice of the agent, his lots still unlisted.
    void bill_expenses_saved_at_once_or_left_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("rates");
        // The 2 is the commission from the rate row of init, and -1 is the index a combo box
        // reports with nothing chosen.
        QTest::newRow("saved at once") << true << "0|2|0|0|-1";
        QTest::newRow("Esc") << false << "null|null|null|null|null";
    }
    void bill_expenses_saved_at_once_or_left()
    {
        QFETCH(bool, save);
        QFETCH(QString, rates);
        const qint64 outsider = seed::account("Raju Agencies", 1, 22, "Ranebennur");
        seed::lot(outsider, QDate(2018, 1, 15), item, 3, Money(100), 1);
        int dialogs = 0;
        ui::seam().on_modal = [&](Form* m) {
            auto* d = dynamic_cast<frm_apply_expenses*>(m);
            if (!d) return;
            ++dialogs;
            // The save hangs on Enter in txtw, so the box depends on the case; Esc is sent from
            // cmb_vatto.
            QWidget* box = save ? static_cast<QWidget*>(d->txtw) : static_cast<QWidget*>(d->cmb_vatto);
            box->setFocus();
            QTest::keyClick(box, save ? Qt::Key_Return : Qt::Key_Escape);
        };
        auto* f = open_for("Raju");
        QCOMPARE(dialogs, 1);
        QCOMPARE(f->msgflx_lots->rows(), 1);
        const auto row = c().first("SELECT pkng_rate, cmn_rate, hml_rate, wtf_rate, vat_to FROM head_master"
                                   " WHERE hd_id = ?",
                                   {outsider});
        QStringList stored;
        // Null is spelled out, because a rate that was not saved has to be told apart from a saved
        // 0.
        for (const char* col : {"pkng_rate", "cmn_rate", "hml_rate", "wtf_rate"})
            stored << (row->is_null(col) ? "null" : plain_number_text(row->money(col)));
        stored << (row->is_null("vat_to") ? "null" : QString::number(row->i64("vat_to")));
        QCOMPARE(stored.join('|'), rates);

        f->txt_nm->setFocus();
        type("Raju");
        key(Qt::Key_Down);
        enter();
        // After the save the dialog stays away and the grid shows heading, lot 3 and entry row.
        // After Esc it comes a second time, gets Esc again from the same callback, and the heading
        // stays alone.
        QCOMPARE(dialogs, save ? 1 : 2);
        QCOMPARE(f->msgflx_lots->rows(), save ? 3 : 1);
    }

    // A GST-era bill of the builty, URD or interstate kind belongs to the GST purchase bill:
    // the entry says so, hides itself and that screen opens.
    void gst_kinds_handed_over_to_the_gst_purchase_bill()
    {
        const QDate gst_start = session().gst_start_date;
        // Moves the start of GST far back, so that a bill of January 2018 falls into the GST era
        // whatever date the session held.
        session().gst_start_date = QDate(2000, 1, 1);
        c().exec("UPDATE item_master SET hsn = '0904' WHERE it_id = ?", {item});
        auto* f = open();
        f->Option4->setChecked(true);
        // Drops anything raised by choosing Option4, so the first text read below comes from
        // keying the date.
        ui::seam().reset();
        f->cmb_item->setFocus();
        enter();
        f->txt_date->setCursorPosition(0);
        type("1501");
        enter();
        // Put back before the first comparison, since a failed one returns at once and would leave
        // the moved date in the shared session.
        session().gst_start_date = gst_start;
        // value(0) gives an empty text when nothing was shown, so the comparison fails instead of
        // reading outside the list.
        QCOMPARE(shown_texts().value(0), QString("Enter This Transaction in Builty Purchase Entry Section"));
        QVERIFY(f->isHidden());
        auto* gst = forms::find<frm_GST_Purchase>();
        QVERIFY(gst && gst->isVisible());
        QCOMPARE(gst->current_purchase_bill_no(), qint64(0));
    }

    // An item with andgi rates: the andgis and bodhs of the entry row's lot are weighed
    // kind by kind, then the lot's gunny bags complete the same lot.
    void andgis_and_bodhs_weighed_kind_by_kind()
    {
        c().exec("UPDATE rate_master SET anfhml = ? WHERE it_id = ?", {Money(3), item});
        auto* f = open_for();
        QVERIFY(!f->Frame_andgi->isHidden());
        cell("21");
        f->txt_adgi->setFocus();
        type("2");
        enter();
        QVERIFY(!f->fram_weght_entry->isHidden());
        QCOMPARE(f->txt_lot_no->text(), QString("21"));
        QVERIFY(app_state().weighing_andgi);
        // The 2 keyed in the andgi box asks for two weights; after the second the panel closes and
        // the focus moves on to the bodhs.
        cell("30.5");
        cell("31");
        QVERIFY(f->fram_weght_entry->isHidden());
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_bodh));
        QCOMPARE(f->txt_adgi->text(), QString());
        type("1");
        enter();
        cell("12");
        QCOMPARE(f->msgflx_lots->col(), 1);
        // The lot is already stored here, before its bags and rate are keyed. The rest must
        // complete that row and not add another, which the count of 1 below confirms.
        QVERIFY(f->entry_row_lot_code() > 0);
        cell("2");
        cell("7000");
        cell("");
        weights({"50", "48"});
        enter();
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(1));
        const auto lot = c().first("SELECT * FROM daily_entry_master");
        QCOMPARE(lot->i64("ans"), qint64(2));
        QCOMPARE(lot->i64("bodhs"), qint64(1));
        // Counts the gunny bags alone; andgis and bodhs have counts of their own.
        QCOMPARE(lot->dbl("no_of_bags"), 2.0);
        QCOMPARE(lot->dbl("quintal"), 1.0);
        // Gunny bags 50 + 48 = 98, andgis 30.5 + 31 = 61.5 and the bodh 12 make 171.5 kg: 1
        // quintal and 71.5 kg, in 2 + 2 + 1 = 5 weight rows.
        QCOMPARE(lot->dbl("kg"), 71.5);
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {lot->i64("lot_code")}), qint64(5));
        QCOMPARE(f->msgflx_lots->text_matrix(1, 4), QString("171.5"));
    }

    // --- Cancellations, the day, the report ------------------------------------------------

    void cancelling_and_deleting()
    {
        const QDate day(2018, 1, 15);
        const qint64 a = seed::lot(agent, day, item, 5, Money(100), 2);
        const qint64 b = seed::lot(agent, day, item, 6, Money(100), 3);
        seed::bag(b, seed::Bag::gunny, 50);
        auto* f = open_for();
        // By lot number, for the screen's date and agent.
        f->txt_cancel_lot->setText("99");
        ui::seam().answers = {ui::vbYes};
        // The button reads the box as a lot number, whereas Enter in the same box, further down,
        // reads it as a lot code.
        QTest::mouseClick(f->cmd_cancel, Qt::LeftButton);
        QCOMPARE(shown_texts().last(), QString("Sorry,Invalid Lot Number"));
        f->txt_cancel_lot->setText("5");
        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(f->cmd_cancel, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Success: Cancelation Done Successfully"));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code = ?", {a}), qint64(0));
        // The cancellation keeps the date and lists the agent again: heading, lot 6 and the entry
        // row.
        QCOMPARE(f->txt_date->text(), QString("15-01-2018"));
        QCOMPARE(f->msgflx_lots->rows(), 3);

        // By lot code, from the list.
        f->txt_cancel_lot->setFocus();
        type("777");
        enter();
        QCOMPARE(shown_texts().last(), QString("This Lot Code Not In The List, Check The Lot Code.    "));
        f->txt_cancel_lot->clear();
        type(QString::number(b));
        ui::seam().answers = {ui::vbYes};
        enter();
        QCOMPARE(shown_messages().last(), QString("Success: Lot Code Details Deleted"));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master"), qint64(0));

        // "Delete All" appears on a right click and asks with the day's counts.
        seed::lot(agent, day, item, 8, Money(100), 4);
        QVERIFY(f->cmd_Delete_all->isHidden());
        QTest::mouseClick(f, Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY(!f->cmd_Delete_all->isHidden());
        ui::seam().answers = {ui::vbNo};
        QTest::mouseClick(f->cmd_Delete_all, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Confirm: Are You Sure to Delete All Purchase Amounts of this Date?\n\n"
                                                  "Date: 15-01-2018\nLots: 1\nBags: 4"));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(1));
        // The form is already open, so this shows that the right is read at the click and not when
        // the form opens.
        session().right_pur_ed = false;
        QTest::mouseClick(f->cmd_Delete_all, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Sorry: This Facility Is Not Enabled For You."));
        session().right_pur_ed = true;
        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(f->cmd_Delete_all, Qt::LeftButton);
        QCOMPARE(shown_texts().last(), QString(" Details Deleted"));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(0));
    }

    void the_quality_wise_report()
    {
        const QDate day(2018, 1, 15);
        const qint64 a = seed::lot(agent, day, item, 5, Money(7500), 3, {{"qnm", "FINE"}});
        seed::bags(a, 3, seed::Bag::gunny, 50);
        const qint64 b = seed::lot(agent, day, item, 6, Money(25), 1, {{"qnm", "AVERAGE"}});
        // A tiny lot that pins the rounding: 0.5 kg at 25 per 100 kg is 0.125, shown as 0.12 and
        // not 0.13. With 150 x 7500 / 100 = 11250 for the other lot, the grand total reads
        // 11,250.12.
        seed::bag(b, seed::Bag::gunny, 0.5);
        // Puts the report's design into the fixture's Reports folder before the button asks for
        // it.
        QVERIFY(stage_designs(fx->path("Reports"), {"pur_qlt_wise_smry.json"}));
        auto* f = open_for();
        QTest::mouseClick(f->cmd_variety, Qt::LeftButton);
        // front() needs an entry, so the count is checked first; the messages shown go into the
        // failure text to tell why no report came.
        QVERIFY2(ui::seam().reports.size() == 1, qPrintable(shown_messages().join("\n")));
        const ui::ShownReport& r = ui::seam().reports.front();
        QCOMPARE(r.name, QString("pur_qlt_wise_smry"));
        // Both ends of the range are the screen's date, so the report covers that single day for
        // one fid and one item. The agent is not part of the condition.
        QCOMPARE(r.formula, QString("{daily_entry_master.tranct_date}>= #15-01-2018# and "
                                    "{daily_entry_master.tranct_date}<= #15-01-2018# and {daily_entry_master.fid}=%1 "
                                    "and {daily_entry_master.it_id}=%2")
                                .arg(fx->fid)
                                .arg(item));
        QVERIFY2(r.text.contains("Quality: AVERAGE"), qPrintable(r.text));
        QVERIFY(r.text.contains("Quality: FINE"));
        QVERIFY(r.text.contains("11,250.00"));
        QVERIFY(r.text.contains("0.12"));
        QVERIFY(r.text.contains("Grand Total"));
        QVERIFY(r.text.contains("11,250.12"));
        QCOMPARE(c().scalar("SELECT quintal FROM daily_entry_master WHERE lot_code = ?", {a}).toDouble(), 1.0);
    }

    // The add-bags form the entry opened finds its lots apart: another agent's lot taken up
    // there leaves the entry on its own agent, whose lots a correction lists again.
    void add_bags_leaves_the_entrys_agent()
    {
        const QDate day(2018, 1, 15);
        const qint64 code = seed::lot(agent, day, item, 5, Money(100), 2, {{"qnm", "A"}});
        seed::bag(code, seed::Bag::gunny, 40);
        seed::bag(code, seed::Bag::gunny, 60);
        const qint64 ravi = c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = 'Ravi Sons'").toLongLong();
        // The rate of 200 differs from lot 5's 100, so Text1 shows which lot the add-bags form has
        // found.
        seed::bag(seed::lot(ravi, day, item, 9, Money(200), 1), seed::Bag::gunny, 50);
        auto* f = open_for();
        QCOMPARE(f->msgflx_lots->rows(), 3);
        f->msgflx_lots->set_row(1);
        f->msgflx_lots->set_col(1);
        f->msgflx_lots->setFocus();
        cell("2");
        auto* bags = forms::find<frm_add_bags>();
        QVERIFY(bags && bags->isVisible());
        bags->txt_nm->setText("Ravi Sons");
        // The name was set without picking it from the list, so the list is put away and find_lot
        // is called directly in place of Enter.
        bags->lst_nms->hide();
        bags->txt_lot_number->setText("9");
        bags->find_lot();
        QCOMPARE(bags->Text1->text(), QString("200.00"));

        // Back to the entry while the add-bags form still stands on Ravi Sons and lot 9.
        QApplication::setActiveWindow(f);
        emit f->msgflx_lots->double_clicked(1, 3);
        f->Text4->clear();
        QTest::keyClicks(f->Text4, "B");
        QTest::keyClick(f->Text4, Qt::Key_Return);
        QCOMPARE(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {code}).toString(), QString("B"));
        // Heading, lot 5 and the entry row. Had the entry followed the other form to Ravi Sons,
        // lot 9 at 200.00 would stand in row 1.
        QCOMPARE(f->msgflx_lots->rows(), 3);
        QCOMPARE(row_texts(f->msgflx_lots, 1).mid(0, 4), (QStringList{"5", "2", "100.00", "B"}));
    }

    // From purchase bill checking the form opens modal with the checking form's date and
    // item; the operator names the agent and the lot.
    void add_bags_from_checking()
    {
        const QDate day(2018, 1, 15);
        const qint64 code = seed::lot(agent, day, item, 5, Money(100), 1);
        seed::bag(code, seed::Bag::gunny, 40);
        app_state().add_bags_lot_number = 0;
        // The checks sit inside the callback; without this flag the test would skip them unnoticed
        // if the form did not open.
        bool ran = false;
        ui::seam().on_modal = [&](Form* m) {
            auto* f = dynamic_cast<frm_add_bags*>(m);
            if (!f) return;
            ran = true;
            QCOMPARE(f->txt_date->text(), QString("15-01-2018"));
            QVERIFY(f->fram_wt_dtls->isHidden());
            QApplication::setActiveWindow(f);
            f->txt_nm->setFocus();
            QTest::keyClicks(f->txt_nm, "Ramesh Traders");
            f->txt_lot_number->setFocus();
            QTest::keyClicks(f->txt_lot_number, "9");
            QTest::keyClick(f->txt_lot_number, Qt::Key_Return);
            QCOMPARE(shown_texts().last(), QString("Sorry,Invalid Lot Number"));
            // The search for lot 9 failed, so no lot is taken up, and a weight keyed now must be
            // refused with the same message.
            f->txt_no_of_bags->setFocus();
            QTest::keyClicks(f->txt_no_of_bags, "10");
            QTest::keyClick(f->txt_no_of_bags, Qt::Key_Return);
            QCOMPARE(shown_texts().last(), QString("Sorry,Invalid Lot Number"));
            f->txt_lot_number->setFocus();
            f->txt_lot_number->setText("5");
            QTest::keyClick(f->txt_lot_number, Qt::Key_Return);
            QCOMPARE(f->txt_bags->text(), QString("1"));
            f->txt_no_of_bags->setFocus();
            QTest::keyClicks(f->txt_no_of_bags, "60");
            QTest::keyClick(f->txt_no_of_bags, Qt::Key_Return);
            QCOMPARE(f->msg_wts->rows(), 3);
            // Removing a bag asks three times.
            ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
            emit f->msg_wts->double_clicked(2, 0);
            QCOMPARE(f->msg_wts->rows(), 2);
            QCOMPARE(f->txt_bags->text(), QString("1"));
            // Cancelling the whole lot takes a single Yes. Its remaining bag goes with it, as the
            // counts at the end show.
            ui::seam().answers = {ui::vbYes};
            QTest::mouseClick(f->cmd_cancel_lot, Qt::LeftButton);
            // Ends the modal form, so that show_add_bags_for_checking can return to the test.
            f->unload();
        };
        show_add_bags_for_checking("15-01-2018", "Byadgi Chilli");
        QVERIFY(ran);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master"), qint64(0));
    }
};

// Creates the QApplication and runs the private slots as tests, with init and cleanup around each
// of them. The moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstPurchaseEntryForm)
#include "tst_purchase_entry_form.moc"
