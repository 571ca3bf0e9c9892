/*
 * Drives the trading window as an operator would and checks what comes out: grid cells and boxes,
 * cash_book rows, messages and report text. One database fixture serves the whole run, while
 * init() seeds the year afresh before each test and cleanup() unloads the forms after it.
 * ui::seam() takes the operator's place: a test queues answers there before an action and reads
 * the messages and reports from it afterwards. Because the expected row numbers, counts and
 * amounts come from the seeded year, a change to that seeding moves the figures here too.
 */
#include "engine/admin/mdl_firm_seeding.h"
#include "screens/books/final_accounts/frm_trading.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "trading_seed.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

// The trading window by its keys and buttons over the seeded year: the statement on
// screen, the year-end closing and its undo with their questions and rights, the grid's
// actions, the declaration frame and the prints.
class TstTradingWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    trading_seed::Year y;

    // The forms registry keeps the window, so the caller must not delete it; the pointer is good
    // until the form closes or cleanup() unloads it. The window is made the active one because
    // setFocus() and focusWidget() in the tests depend on it.
    static frm_trading* open()
    {
        auto* f = forms::get<frm_trading>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // Counts all journal rows of entry type 1 dated on the year's last day, whoever wrote them, so
    // a row seeded by a test counts as well.
    static qint64 closing_rows()
    {
        return main_db().scalar("SELECT COUNT(*) FROM cash_book WHERE jrnl = 1 AND entr_tp = 1 AND tr_dt = ?",
                                {session().year_to})
            .toLongLong();
    }
    static QColor text_colour(QLineEdit* box) { return box->palette().color(QPalette::Text); }
    // Sends the key where a real press would land, on the focused control, and to the form itself
    // when nothing has the focus.
    static void key(frm_trading* f, int k) { QTest::keyClick(f->focusWidget() ? f->focusWidget() : f, Qt::Key(k)); }

    // The accounts of a printed trading and profit and loss statement, read from the
    // print's text: per account, the sums of the amounts printed on each side above its
    // "Total" line, the two totals printed there, and the line that balances it ("Net
    // Profit 4,175.00"). An amount belongs to the side whose "Amount" heading it ends under.
    struct PrintedAccount {
        QString name;
        Money left, right;              // the lines' amounts
        Money total_left, total_right;  // as the Total line prints them
        QStringList closing;            // "Gross Profit 7,975.00"
    };
    // Works by character position. The heading line gives the column where each "Amount" ends, and
    // a figure counts only if it ends on one of those two columns. With "Amount" starting at 30
    // the column ends at 36, so "3,000.00" starting at 28 ends at 36 and belongs to that side. The
    // text must therefore keep its print alignment.
    static std::vector<PrintedAccount> printed_accounts(const QString& text)
    {
        const QStringList lines = text.split('\n');
        std::vector<int> ends;
        for (const QString& l : lines)
            if (l.startsWith("Item") && l.count("Amount") == 2) {
                // 6 is the length of "Amount", which turns the start of the word into the position
                // just after it, the same measure capturedEnd() gives below.
                for (int at = l.indexOf("Amount"); at >= 0; at = l.indexOf("Amount", at + 1)) ends.push_back(at + 6);
                break;
            }
        // Without a heading no side can be told, so the result is empty and the caller's check for
        // two accounts fails before it indexes them.
        if (ends.size() != 2) return {};
        // The lookahead refuses a figure with more than two decimals: "12.505" gives no match
        // instead of being read as 12.50.
        const QRegularExpression money("-?[0-9][0-9,]*\\.[0-9][0-9](?![0-9])");
        // "By Gross Profit" is the amount brought into the profit and loss account, not the line
        // that balances it. The lookbehind keeps it out of closing, though its amount still counts
        // in its side's sum.
        const QRegularExpression balancing("(?<!By )(Gross|Net) (Profit|Loss)");
        std::vector<PrintedAccount> out;
        for (const QString& l : lines) {
            // Only a line that is exactly a title starts an account; anything printed before the
            // first title is passed over.
            if (l == "Trading Account" || l == "Profit And Loss Account") {
                out.push_back({l, {}, {}, {}, {}, {}});
                continue;
            }
            if (out.empty()) continue;
            // Fetched again for each line, as a push_back may move the vector's elements and leave
            // an older reference dangling.
            PrintedAccount& a = out.back();
            const bool total = l.startsWith("Total ");
            for (auto m = money.globalMatch(l); m.hasNext();) {
                const auto hit = m.next();
                const int end = int(hit.capturedEnd());
                const Money amount = Money::from_text(hit.captured().remove(','));
                // Leaves out figures inside a line's wording, such as the rate in "Closing Stock @
                // 100.00", which do not end under a heading.
                if (end != ends[0] && end != ends[1]) continue;
                Money& side = total ? (end == ends[0] ? a.total_left : a.total_right)
                                    : (end == ends[0] ? a.left : a.right);
                side += amount;
                // The words are looked for in the whole line, so each amount under either heading
                // on it gives an entry. The one-entry lists expected later thus also show that the
                // balancing line carries a single amount.
                const auto b = balancing.match(l);
                if (!total && b.hasMatch()) a.closing << b.captured() + " " + hit.captured();
            }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // Adds the standard groups only to an empty table, so groups already there are not added a
        // second time.
        if (main_db().scalar("SELECT COUNT(*) FROM group_master").toLongLong() == 0)
            add_standard_account_groups(main_db());
        QVERIFY(stage_designs(fx->path("Reports"), {"trading_and_pl.json", "ItemWeights.json"}));
    }
    void cleanupTestCase()
    {
        // The forms go first, so that no window is left open when the fixture is released.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        trading_seed::clear();
        y = trading_seed::seed_year();
        // With the journal rows gone closing_rows() starts from 0, which the exact counts in the
        // tests rely on.
        main_db().exec("DELETE FROM cash_book WHERE jrnl = 1");
        // Some tests switch a single right off; this gives it back before the next one.
        set_all_rights(true);
    }
    void cleanup() { forms::unload_all(); }

    // The net figure follows from the gross: 7975 + 1200 commission - 2000 rent - 3000 salary =
    // 4175.
    void statement_on_screen()
    {
        auto* f = open();
        QCOMPARE(f->text1->text(), QString("01-04-2017"));
        QCOMPARE(f->txt_date->text(), QString("31-03-2018"));
        QCOMPARE(f->MSFlexGrid1->rows(), 21);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 0), QString("Chilli"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(8, 6), QString("60375.00"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(20, 1), QString("Hamali"));
        QCOMPARE(f->txt_grsf->text(), QString("7975.00"));
        QCOMPARE(f->txt_pwt->text(), QString("12-25.0"));
        QVERIFY(f->Frame3->isVisible());
        QCOMPARE(f->msg_income->text_matrix(1, 0), QString("By Gross Profit"));
        QCOMPARE(f->msg_Exp->rows(), 3);
        QCOMPARE(f->txt_net->text(), QString("4175.00"));

        // Another period, by Enter in the To box.
        f->txt_date->setFocus();
        f->txt_date->setText("09-05-2017");
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 3), QString());
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 2), QString("10-00.0"));
    }

    // A period that opens the day after the year's last invoice: the operator is told of
    // the year-end shortage its opening stock takes off as the statement is drawn.
    void a_year_end_shortage_in_the_opening_is_told()
    {
        main_db().exec("INSERT INTO shrtg_mstr (tr_dt, fid, it_id, wt) VALUES (?, ?, ?, ?)",
                       {session().year_to, session().current_fid, y.chilli, 12.5});
        // A failing QCOMPARE returns from the test at once, so the delete hangs on a guard;
        // otherwise the shortage row could stay behind for later tests.
        const auto drop = qScopeGuard([] { main_db().exec("DELETE FROM shrtg_mstr"); });
        auto* f = open();
        // Forgets anything shown while the window opened, so the comparison below sees only the
        // messages of the redraw.
        ui::seam().shown.clear();
        f->text1->setText("11-05-2017");
        f->txt_date->setFocus();
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Shortage=12.5 kgs"});
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 0), QString("Chilli"));
    }

    void finalise_buttons_by_the_to_date_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the year's last day") << "31-03-2018" << true;
        QTest::newRow("another day") << "28-02-2018" << false;
    }
    void finalise_buttons_by_the_to_date()
    {
        QFETCH(QString, to);
        QFETCH(bool, shown);
        auto* f = open();
        // No Enter follows the date, so at F6 the buttons have to go by the text in the box.
        f->txt_date->setText(to);
        f->MSFlexGrid1->setFocus();
        QTest::keyClick(f->MSFlexGrid1, Qt::Key_F6);
        QCOMPARE(f->cmd_trading->isVisible(), shown);
        QCOMPARE(f->Command2->isVisible(), shown);
    }

    // Finalize, refused again; &Finalize, then resaved after three Yes; Delete Finalized.
    void closing_and_its_undo()
    {
        // The steps build on each other in one window: 24 rows after the trading account, 32 after
        // the full finalization, still 32 after a resave, and 0 after the deletion.
        auto* f = open();
        key(f, Qt::Key_F6);
        f->cmd_trading->click();
        QCOMPARE(shown_messages(), QStringList({"Success: Trading Account Created Successfully"}));
        // Pure green text marks a finalized figure: the gross profit after the first step, the net
        // after the second.
        QCOMPARE(text_colour(f->txt_grsf), QColor(0, 255, 0));
        QCOMPARE(closing_rows(), qint64(24));
        f->cmd_trading->click();
        QCOMPARE(ui::seam().last()->text, QString("Trading Account Already Finalized. Use Delete Finalized First"));
        QCOMPARE(closing_rows(), qint64(24));

        // Drops the earlier messages and answers, so the exact list below holds this step alone.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->Command2->click();
        QCOMPARE(shown_texts(), QStringList({"Are You Sure to Save These Deatils?", "Finalization Done Successfully"}));
        QCOMPARE(text_colour(f->txt_net), QColor(0, 255, 0));
        QCOMPARE(closing_rows(), qint64(32));

        ui::seam().reset();
        // The No to the third question has to leave the 32 rows as they are, and with only three
        // texts shown no success message follows.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbNo};
        f->Command2->click();
        QCOMPARE(shown_texts().size(), 3);
        QCOMPARE(closing_rows(), qint64(32));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes};
        key(f, Qt::Key_F6);
        f->Command2->click();
        QCOMPARE(ui::seam().last()->text, QString("Finalization Done Successfully"));
        // The count stays at 32 and does not grow, so a resave replaces the earlier closing rows
        // instead of adding to them.
        QCOMPARE(closing_rows(), qint64(32));

        ui::seam().reset();
        key(f, Qt::Key_F8);
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        f->cmd_del_finalized->click();
        // The same question comes three times and needs a Yes each time before anything is
        // deleted.
        QCOMPARE(shown_messages(), QStringList({"Caution: Are You Sure to Delete the Finalized Entries?",
                                                "Caution: Are You Sure to Delete the Finalized Entries?",
                                                "Caution: Are You Sure to Delete the Finalized Entries?",
                                                "Success: Deletion Successfull"}));
        QCOMPARE(closing_rows(), qint64(0));
    }

    void closing_needs_its_rights_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("button");
        QTest::newRow("Finalize") << int(Right::cash) << "cmd_trading";
        QTest::newRow("&Finalize") << int(Right::cash) << "Command2";
        QTest::newRow("Delete Finalized") << int(Right::cash_ed) << "cmd_del_finalized";
    }
    void closing_needs_its_rights()
    {
        QFETCH(int, right);
        QFETCH(QString, button);
        auto* f = open();
        // One closing row is put in beforehand so that the final count of 1 catches both mistakes:
        // a finalization would raise it and a deletion would bring it to 0.
        seed::credit(session().year_to, y.rent, Money(5), 1, {{"jrnl", 1}});
        right_value(Right(right)) = false;
        // Yes is ready for any question, so only the missing right can stop the action. As the
        // refusal is the single text shown, the right is checked before any question is asked.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes};
        QPushButton* b = button == "cmd_trading" ? f->cmd_trading : button == "Command2" ? f->Command2 : f->cmd_del_finalized;
        // click() works on a hidden button as long as it is enabled, so F6 or F8 need not be
        // pressed first.
        b->click();
        QCOMPARE(shown_texts(), QStringList({"This Facility Is Not Enabled For You."}));
        QCOMPARE(closing_rows(), qint64(1));
    }

    void escape_closes_one_thing_at_a_time()
    {
        auto* f = open();
        key(f, Qt::Key_F4);
        QVERIFY(f->fram_shortage->isVisible());
        // Now the shortage frame and the delete button are both open; Escape takes the button
        // first, then the frame, and the window last.
        key(f, Qt::Key_F8);
        key(f, Qt::Key_Escape);
        QVERIFY(!f->cmd_del_finalized->isVisible());
        QVERIFY(f->fram_shortage->isVisible());
        key(f, Qt::Key_Escape);
        QVERIFY(!f->fram_shortage->isVisible());
        QVERIFY(f->isVisible());
        key(f, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_trading>());
    }

    void declared_closing_stock()
    {
        auto* f = open();
        key(f, Qt::Key_F4);
        f->cmb_item->setEditText("Dal");
        // The handler is called directly, since setEditText() does not count as a choice from the
        // list and does not emit activated().
        f->cmb_item_Click();
        QCOMPARE(f->txt_cls_value->text(), QString("700.00"));
        QVERIFY(f->cmd_delete->isVisible());
        // Another item empties the four boxes first.
        f->cmb_item->setEditText("Chilli");
        f->cmb_item_Click();
        // The joined texts are empty only if each of the boxes is.
        QCOMPARE(f->txt_cls_value->text() + f->txt_rate->text() + f->txt_shortage->text(), QString());
        QVERIFY(!f->cmd_delete->isVisible());
        f->cmb_item->setEditText("Nothing Such");
        f->cmb_item_Click();
        QCOMPARE(ui::seam().last()->text, QString("Sorry,Invalid Item"));

        f->cmb_item->setEditText("Chilli");
        f->cmb_item_Click();
        // All the boxes get a valid number first, so the "abc" that follows is the only reason
        // left for the save to write nothing.
        for (QLineEdit* b : {f->txt_shortage, f->txt_cls_stock, f->txt_rate, f->txt_cls_value}) b->setText("100");
        f->txt_cls_value->setText("abc");
        f->cmd_shrtg_Save->click();
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM declared_values WHERE it_id = ?", {y.chilli}).toLongLong(), 0);
        f->txt_cls_value->setText("9000");
        f->cmd_shrtg_Save->click();
        QCOMPARE(ui::seam().last()->text, QString("Details Saved Successfully"));
        QCOMPARE(f->txt_rate->text(), QString("100"));
        key(f, Qt::Key_F10);
        // The statement shows the 9000 typed as the value; it does not work the amount out from
        // the typed stock and rate.
        QCOMPARE(f->MSFlexGrid1->text_matrix(8, 4) + "=" + f->MSFlexGrid1->text_matrix(8, 6),
                 QString("Closing Stock @ 100.00=9000.00"));
    }

    void grid_actions_and_prints()
    {
        auto* f = open();
        // Column 3 of row 1 acts on the account chosen in the boxes. None is chosen yet, so it
        // refuses; after the double click on Hamali fills the boxes, the same cell writes two
        // closing rows.
        f->MSFlexGrid1_DblClick(1, 3);
        QCOMPARE(shown_messages(), QStringList({"Sorry: Select Account"}));
        f->MSFlexGrid1_DblClick(20, 1);
        QCOMPARE(f->cmb_names->currentText(), QString("Hamali"));
        QCOMPARE(f->cmb_grp->currentText(), QString("Direct Expenses"));
        f->MSFlexGrid1_DblClick(1, 3);
        QCOMPARE(ui::seam().last()->text, QString("OK"));
        QCOMPARE(closing_rows(), qint64(2));

        // Row 10 stands for Dal: Enter there prints the weights report filtered to that item's id.
        // It comes first in the list of reports, before the statement printed by the button.
        f->MSFlexGrid1->set_row(10);
        f->MSFlexGrid1_Enter();
        f->cmd_print_Click();
        QCOMPARE(ui::seam().reports.size(), size_t(2));
        QCOMPARE(ui::seam().reports[0].name, QString("ItemWeights"));
        QVERIFY(ui::seam().reports[0].formula.endsWith("{Daily_Entry_Master.it_id}=" + QString::number(y.dal)));
        QCOMPARE(ui::seam().reports[1].name, QString("trading_and_pl"));
        QVERIFY(ui::seam().reports[1].text.contains("By Gross Profit"));
    }

    // Every amount that makes up a printed Total is printed above it, and each account's
    // two sides close equal on the line that balances them: the gross profit (or loss) of
    // the trading account and the net profit (or loss) as the screen shows them.
    void printed_totals_are_their_lines_data()
    {
        QTest::addColumn<QString>("hamali");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QStringList>("trading");
        QTest::addColumn<QStringList>("profit_and_loss");
        // The gross of 7,975.00 already has the 3000 hamali taken off; the net is 7975 + 1200 -
        // 2000 - 3000 = 4175.
        QTest::newRow("a profit") << "3000" << "1200" << "2000" << "3000" << QStringList{"Gross Profit 7,975.00"}
                                  << QStringList{"Net Profit 4,175.00"};
        // Incomes alone: the expense side's Total was 0.00 against 23,998.25.
        QTest::newRow("incomes alone") << "3000" << "16023.25" << "0" << "0" << QStringList{"Gross Profit 7,975.00"}
                                       << QStringList{"Net Profit 23,998.25"};
        // 7975 + 1200 - 2000 - 10000 = -2825, printed as a loss without a sign.
        QTest::newRow("a net loss") << "3000" << "1200" << "2000" << "10000" << QStringList{"Gross Profit 7,975.00"}
                                    << QStringList{"Net Loss 2,825.00"};
        // Hamali rises by 8000, so the gross is 7975 - 8000 = -25, and the net is -25 + 1200 -
        // 2000 - 3000 = -3825.
        QTest::newRow("a gross loss") << "11000" << "1200" << "2000" << "3000" << QStringList{"Gross Loss 25.00"}
                                      << QStringList{"Net Loss 3,825.00"};
    }
    void printed_totals_are_their_lines()
    {
        QFETCH(QString, hamali);
        QFETCH(QString, commission);
        QFETCH(QString, rent);
        QFETCH(QString, salary);
        QFETCH(QStringList, trading);
        QFETCH(QStringList, profit_and_loss);
        const std::pair<qint64, QString> amounts[] = {{y.hamali, hamali}, {y.commission, commission},
                                                      {y.rent, rent}, {y.salary, salary}};
        // Only the column already filled is changed; writing to the empty one would give the row
        // both a debit and a credit.
        for (const auto& [hd, amount] : amounts) {
            main_db().exec("UPDATE cash_book SET debit = ? WHERE hd_id = ? AND debit IS NOT NULL",
                           {Money::from_text(amount), hd});
            main_db().exec("UPDATE cash_book SET credit = ? WHERE hd_id = ? AND credit IS NOT NULL",
                           {Money::from_text(amount), hd});
        }
        // Takes out the rows set to 0, so that rent and salary have no entries at all when incomes
        // stand alone. A row with 3000 in one column and NULL in the other stays, as comparing
        // NULL with 0 is never true.
        main_db().exec("DELETE FROM cash_book WHERE (credit = 0 OR debit = 0)");
        // Opened only after the amounts are changed, so the statement is drawn from the new ones.
        auto* f = open();
        f->cmd_print_Click();
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        const std::vector<PrintedAccount> accounts = printed_accounts(ui::seam().reports[0].text);
        QCOMPARE(int(accounts.size()), 2);
        for (const PrintedAccount& a : accounts) {
            QCOMPARE(a.total_left, a.left);
            QCOMPARE(a.total_right, a.right);
            QCOMPARE(a.total_left, a.total_right);
        }
        QCOMPARE(accounts[0].closing, trading);
        QCOMPARE(accounts[1].closing, profit_and_loss);
        // section(' ', 2) takes what follows the second space: "Net Loss 2,825.00" gives
        // "2,825.00", then "2825.00" without the comma. The print tells a loss by its word, hence
        // abs() on the screen's figure.
        QCOMPARE(profit_and_loss[0].section(' ', 2).remove(','),
                 format_00_00(trading::text_value(f->txt_net->text()).abs()));
    }

    void regrouping_from_the_group_box_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("gr_id");
        // Group 9 is Direct Expenses; 15 is the group Rent is seeded in, and the refused cases
        // must leave it there.
        QTest::newRow("moved, the statement drawn again") << "Rent" << "Direct Expenses" << true << "" << qint64(9);
        QTest::newRow("an unknown account") << "Nobody" << "Direct Expenses" << true << "Select Account" << qint64(15);
        QTest::newRow("an unknown group") << "Rent" << "Nowhere" << true << "Invalid Group!Select From the List"
                                          << qint64(15);
        QTest::newRow("without the right") << "Rent" << "Direct Expenses" << false
                                           << "This Facility Is Not Enabled For You." << qint64(15);
    }
    void regrouping_from_the_group_box()
    {
        QFETCH(QString, account);
        QFETCH(QString, group);
        QFETCH(bool, right);
        QFETCH(QString, message);
        QFETCH(qint64, gr_id);
        auto* f = open();
        right_value(Right::party_ed) = right;
        f->cmb_names->setEditText(account);
        f->cmb_grp->setEditText(group);
        f->cmb_grp_Click();
        QCOMPARE(shown_texts(), message.isEmpty() ? QStringList() : QStringList({message}));
        // Rent is checked even when the typed account is "Nobody", to show that a refusal moves no
        // other account in its place.
        QCOMPARE(main_db().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {y.rent}).toLongLong(), gr_id);
        // Once moved to the direct expenses, Rent becomes the last line of the trading grid;
        // otherwise Hamali stays last.
        QCOMPARE(f->MSFlexGrid1->text_matrix(f->MSFlexGrid1->rows() - 1, 1), QString(gr_id == 9 ? "Rent" : "Hamali"));
    }

    void f11_adds_a_typed_weight_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("total");
        // 25.0 + 50.5 = 75.5 kilograms, with the 12 in front unchanged. The next case has a letter
        // O in "5O", and the whole answer is refused instead of being read as 5.
        QTest::newRow("kilograms added to the shown total") << "50.5" << "12-75.5";
        QTest::newRow("not a number") << "5O" << "12-25.0";
        QTest::newRow("cancelled") << "" << "12-25.0";
    }
    void f11_adds_a_typed_weight()
    {
        QFETCH(QString, answer);
        QFETCH(QString, total);
        auto* f = open();
        // Must be queued before F11, because the prompt is answered while the key press is still
        // being handled.
        ui::seam().input_answers = {answer};
        key(f, Qt::Key_F11);
        QCOMPARE(f->txt_pwt->text(), total);
    }
};

// The moc include has to come after the class, because a Q_OBJECT class declared in a .cpp file
// needs its generated code compiled into that same file.
QTEST_MAIN(TstTradingWindow)
#include "tst_trading_window.moc"
