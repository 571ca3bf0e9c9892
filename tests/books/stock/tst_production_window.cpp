/*
 * Drives the production window with key events and direct text entry against a fixture database,
 * then compares the screen, the messages shown and the stored rows. Before each test the tables
 * are emptied and two items seeded, and after it the window is unloaded, so a test starts from its
 * own first challan. Answers to questions are queued in ui::seam() before the key or click that
 * raises them, and the messages are read back afterwards. The seam is reset between steps so that
 * a check sees the messages of its own step alone.
 */
#include "screens/books/stock/frm_production.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/grid.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using seed::rs;

// The production window by its keys: entry, refusals, the list, reload and replacement.
class TstProductionWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // Activates the window by hand, because QApplication::focusWidget() reports a widget only
    // inside the active window and several tests compare it.
    static frm_production* open()
    {
        auto* f = forms::get<frm_production>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    static qint64 count(const QString& sql) { return main_db().scalar(sql).toLongLong(); }
    // Sets the texts directly, without keys, to give a challan that can be saved: 1250 sent, worth
    // 5000, and 1000 received. The ref number is left as the window proposed it, so a test that
    // needs another number sets it after this call.
    static void fill(frm_production* f, const QString& sent, const QString& received)
    {
        f->txt_date->setText("15-06-2017");
        f->txt_sent_item->setText(sent);
        f->txt_weight->setText("1250");
        f->txt_value->setText("5000");
        f->txt_item_received->setText(received);
        f->txt_rcd_qty->setText("1000");
        // setText emits textChanged just as typing does, so a list that opens on a change of text
        // could still be showing here.
        f->lst_items->hide();
        f->lst_received->hide();
    }

private slots:
    // One database serves all the tests. The prcs design is staged beside it because the reload
    // test prints the list and reads the report's text.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"prcs.json"}));
    }
    // The forms go before the fixture, so that no window outlives the database it works on.
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }
    // The items are added after the clearing. The row counts in the tests rely on this start: a
    // refused save must leave 0 challans and a first save 1.
    void init()
    {
        seed::begin_test(fx->fid);
        stock_seed::clear();
        seed::clear_tables({"qntr_master"});
        stock_seed::item("Dry Chillies");
        stock_seed::item("Chillies Powder");
    }
    // Qt Test calls this after a failed test and after each data row too, so a half-typed challan
    // never reaches the next one.
    void cleanup() { forms::unload_all(); }

    // The name taken from the list moves on; a save proposes the next number; F2 lists the
    // challans; a double-click reloads one, and saving it again replaces it.
    void enter_list_reload_replace()
    {
        auto* f = open();
        QCOMPARE(f->txt_ref_no->text(), QString("1"));
        // The sent item stays empty here because its name is to be typed and taken from the list.
        fill(f, "", "Chillies Powder");
        f->txt_sent_item->setFocus();
        QTest::keyClicks(f->txt_sent_item, "Dry");
        // The list need not open within the key event itself, so the check is repeated while the
        // event loop runs, until it holds or times out.
        QTRY_VERIFY(f->lst_items->isVisible());
        QTest::keyClick(f->txt_sent_item, Qt::Key_Down);
        QTest::keyClick(f->lst_items, Qt::Key_Return);
        QCOMPARE(f->txt_sent_item->text(), QString("Dry Chillies"));
        QTRY_COMPARE(QApplication::focusWidget(), f->txt_weight);
        // The question is asked inside the click, so its answer has to be waiting beforehand.
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages(), (QStringList{"Notice: Want to Save these Details?", "Success: Details Saved Successfully"}));
        QCOMPARE(count("SELECT COUNT(*) FROM prcs_master"), 1);
        // One challan makes four cash_book rows. The second save below must still find four: eight
        // would mean that the first entry's rows were left behind.
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), 4);
        QCOMPARE(f->txt_ref_no->text(), QString("2"));
        QCOMPARE(f->txt_sent_item->text(), QString());

        QTest::keyClick(f->txt_sent_item, Qt::Key_F2);
        QVERIFY(f->fram_wt_dtls->isVisible());
        QCOMPARE(f->msg_wts->rows(), 3);
        // Drops the two messages of the save, so that the check for no messages speaks of the
        // print alone.
        ui::seam().reset();
        f->cmdprnt->click();
        QVERIFY2(shown_messages().isEmpty(), qPrintable(shown_messages().join("|")));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("prcs"));
        QVERIFY2(ui::seam().reports[0].text.contains("Dry Chillies"), qPrintable(ui::seam().reports[0].text));
        QVERIFY(ui::seam().reports[0].text.contains("5000.00"));
        // Loads by ref number through the window's own method instead of clicking a row of the
        // list.
        f->load_challan(1);
        QCOMPARE(f->txt_ref_no->text(), QString("1"));
        QCOMPARE(f->txt_date->text(), QString("15-06-2017"));
        QCOMPARE(f->txt_weight->text(), QString("1250"));
        QCOMPARE(f->txt_value->text(), QString("5000"));
        QCOMPARE(f->txt_item_received->text(), QString("Chillies Powder"));
        // Only the value changes, so the stored amount going from 5000 to 6000 under an unchanged
        // row count shows that the challan was replaced, not added.
        f->txt_value->setText("6000");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("SELECT COUNT(*) FROM prcs_master"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), 4);
        // The result is dereferenced without a test of its own, which the row count checked above
        // allows: QCOMPARE leaves the function when it fails.
        QCOMPARE(main_db().first("SELECT amt FROM prcs_master")->money("amt"), rs("6000"));
    }

    // Esc asks before it drops a challan typed and not saved (No keeps the screen and what
    // was typed, Yes leaves); with nothing typed, just saved, or a challan reloaded from the
    // list and left as it was, it leaves at once.
    void esc_asks_over_typing_data()
    {
        QTest::addColumn<QString>("before");
        // 0 means that no question is expected and none is answered.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked");
        // The question's ending is shared; its start depends on the challan, "This Challan" for a
        // new one and "Ref No 1" for one reloaded.
        const QString exit = " has changes that are not saved.\nDo You Want To Exit?";
        QTest::newRow("nothing typed") << "nothing" << 0 << QString();
        QTest::newRow("a weight typed, No") << "typed" << int(ui::vbNo) << "Notice: This Challan" + exit;
        QTest::newRow("a weight typed, Yes") << "typed" << int(ui::vbYes) << "Notice: This Challan" + exit;
        QTest::newRow("just saved") << "saved" << 0 << QString();
        QTest::newRow("reloaded, left as it was") << "reloaded" << 0 << QString();
        QTest::newRow("reloaded, a value typed, No") << "reloaded and typed" << int(ui::vbNo) << "Notice: Ref No 1" + exit;
    }
    void esc_asks_over_typing()
    {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        // A QPointer turns null when the window is destroyed, so the check after Esc can tell a
        // window that has gone from one that stays.
        QPointer<frm_production> f = open();
        // The reloaded cases need a stored challan as well, so they go through the same save
        // first.
        if (before == "saved" || before.startsWith("reloaded")) {
            fill(f, "Dry Chillies", "Chillies Powder");
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            QCOMPARE(count("SELECT COUNT(*) FROM prcs_master"), 1);
        }
        if (before.startsWith("reloaded")) {
            QTest::keyClick(f->txt_sent_item, Qt::Key_F2);
            f->load_challan(1);
            QCOMPARE(f->txt_ref_no->text(), QString("1"));
        }
        QLineEdit* typed_in = before == "reloaded and typed" ? f->txt_value : f->txt_weight;
        if (before.contains("typed")) {
            typed_in->setFocus();
            // With the text selected, the 7 replaces what is there: a reloaded 5000 becomes 7, not
            // 50007.
            typed_in->selectAll();
            QTest::keyClicks(typed_in, "7");
        }
        // Read before Esc, because the box goes with the window when the window leaves.
        const QString held = typed_in->text();
        ui::seam().reset();
        if (answer) ui::seam().answers = {answer};
        // Esc goes where a user's key would go, to the widget with the focus, or to the window
        // when nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.data(), Qt::Key_Escape);
        // Objects given to deleteLater are destroyed only when their deferred delete event is
        // delivered. Sending it now makes the pointer tell the truth in the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(shown_messages(), asked.isEmpty() ? QStringList() : QStringList{asked});
        // No is the one answer that keeps the window; Yes and the cases without a question both
        // leave.
        const bool stays = answer == int(ui::vbNo);
        QCOMPARE(bool(f) && f->isVisible(), stays);
        // The box is touched only when the window stayed, since otherwise it may be destroyed.
        if (stays) QCOMPARE(typed_in->text(), held);
    }

    // The sent weight typed at speed past a refused key: the weight is what was typed
    // without it, Enter goes on to the value, and the save stores it.
    void weight_typed_ahead_data()
    {
        QTest::addColumn<QString>("typed");   // the weight, its Enter, the value
        QTest::addColumn<QStringList>("refusals");
        // The \r is the Enter between the two boxes. The letter is dropped without a word and the
        // minus with a message, and both leave 1250.
        QTest::newRow("a letter") << "12a50\r6000" << QStringList();
        QTest::newRow("a minus") << "-1250\r6000" << QStringList{"Negative Values are not Allowed in Sent Weight Column"};
    }
    void weight_typed_ahead()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, refusals);
        auto* f = open();
        fill(f, "Dry Chillies", "Chillies Powder");
        // fill has put 1250 and 5000 here; clearing both makes the results come from the keys
        // alone.
        f->txt_weight->clear();
        f->txt_value->clear();
        f->txt_weight->setFocus();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(f->txt_weight->text(), QString("1250"));
        QCOMPARE(f->txt_value->text(), QString("6000"));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        const auto sent = main_db().first("SELECT qty_sent FROM prcs_master");
        QVERIFY(sent);
        QCOMPARE(sent->dbl("qty_sent"), 1250.0);
    }

    // Down moves into the item list and the list asks nothing of the half-typed name, even
    // when its focus is handled before the next key; Enter takes the name and moves on.
    void item_list_by_keys()
    {
        auto* f = open();
        f->txt_date->setText("15-06-2017");
        f->txt_sent_item->setFocus();
        QTest::keyClicks(f->txt_sent_item, "Dry");
        QTRY_VERIFY(f->lst_items->isVisible());
        QTest::keyClick(f->txt_sent_item, Qt::Key_Down);
        // Lets whatever the focus change has queued run before Enter, so that a message raised by
        // it would be seen by the next check.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), f->lst_items);
        // "Dry" is no item's full name, so a check of the name on leaving the box would have shown
        // a message by now.
        QCOMPARE(shown_messages(), QStringList());
        QTest::keyClick(f->lst_items, Qt::Key_Return);
        QCOMPARE(f->txt_sent_item->text(), QString("Dry Chillies"));
        QTRY_COMPARE(QApplication::focusWidget(), f->txt_weight);
        QCOMPARE(shown_messages(), QStringList());
    }

    // The first three rows spoil one thing in an otherwise good challan; the last spoils nothing
    // and declines the question.
    void save_refusals_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("ref_no");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown sent item") << "Chilli Seeds" << "Chillies Powder" << "1" << 0
                                           << "Sorry: Sorry,Invalid Item";
        QTest::newRow("same item") << "Dry Chillies" << "Dry Chillies" << "1" << 0
                                   << "Wrong Entry: Sorry,You Have Selected Same Item in Both The Place";
        QTest::newRow("number 0") << "Dry Chillies" << "Chillies Powder" << "0" << 0 << "Error: Enter Ref No";
        QTest::newRow("answered No") << "Dry Chillies" << "Chillies Powder" << "1" << int(ui::vbNo)
                                     << "Notice: Want to Save these Details?";
    }
    void save_refusals()
    {
        QFETCH(QString, sent);
        QFETCH(QString, received);
        QFETCH(QString, ref_no);
        QFETCH(int, answer);
        QFETCH(QString, message);
        auto* f = open();
        fill(f, sent, received);
        // Comes after fill, which leaves the proposed number in place.
        f->txt_ref_no->setText(ref_no);
        ui::seam().reset();
        if (answer) ui::seam().answers = {answer};
        f->cmd_save->click();
        // Exactly one message is allowed, so a bad challan is refused before the question to save
        // is reached.
        QCOMPARE(shown_messages(), QStringList{message});
        // Both tables are counted, because a save writes the challan and its cash_book rows.
        QCOMPARE(count("SELECT COUNT(*) FROM prcs_master"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), 0);
    }

    // With no challan stored, F2 gives a message and the list's frame stays hidden.
    void empty_list()
    {
        auto* f = open();
        QTest::keyClick(f->txt_date, Qt::Key_F2);
        QCOMPARE(shown_messages(), QStringList{"Sorry: Sorry No Information"});
        QVERIFY(!f->fram_wt_dtls->isVisible());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstProductionWindow)
#include "tst_production_window.moc"
