/*
 * Feeds key texts to send_keys and checks the key events, field text, caret and focus that come
 * out of real Qt widgets. One window with three line edits and a recording widget is built once
 * and shared, so a test sets the focus, and clears what it will read, before it sends. Keys sent
 * without the wait flag arrive only when the event loop runs, which is why settle() stands between
 * sending and comparing. The tests for Enter and for combo boxes build a form of their own,
 * activate it and hand activation back to the shared window at the end.
 */
#include "screens/common/form_keys.h"
#include "engine/platform/operator_seam.h"
#include <QTest>
#include <QtWidgets>
#include <map>

namespace {

// A focusable widget that takes every key and notes it, so the sequence can be read back.
class KeyRecorder : public QWidget {
public:
    // A plain QWidget takes no focus from Tab or a click; this policy makes the recorder a stop in
    // the tab order like the line edits.
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    // One entry per event: "+" for a press or "-" for a release, the key's name, "/" with the held
    // modifiers in the order S, C, A, then ":" with the printable text. A capital A is logged as
    // "+A/S:A" and "-A/S:A"; "++/S:+" is the press of the plus key with Shift held.
    QStringList log;
protected:
    // Keys are caught here and not in keyPressEvent because QWidget::event uses Tab to move the
    // focus before keyPressEvent would see it.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            QString mods;
            if (k->modifiers() & Qt::ShiftModifier) mods += "S";
            if (k->modifiers() & Qt::ControlModifier) mods += "C";
            if (k->modifiers() & Qt::AltModifier) mods += "A";
            // A character without a Qt key code arrives as key 0, which has no name of its own, so
            // it is logged as "U" and told apart by its text.
            const QString name = k->key() == 0 ? QString("U") : QKeySequence(k->key()).toString();
            // Text that starts below the blank, such as a tab or carriage return, is left out, so
            // "+Tab" has no ":" part. The four pieces go into one arg() call, so a "%" inside a
            // key's text is not taken for a place marker.
            log << QString("%1%2%3%4").arg(e->type() == QEvent::KeyPress ? "+" : "-", name,
                                            mods.isEmpty() ? QString() : "/" + mods,
                                            k->text().isEmpty() || k->text().at(0) < QChar(32) ? QString()
                                                                                                : ":" + k->text());
            // Reporting the key as handled keeps Tab from moving the focus away in the middle of a
            // sequence.
            return true;
        }
        return QWidget::event(e);
    }
};

// The second pass picks up events that handling the first batch may have caused, such as a focus
// change after a key.
void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

}

class TstSendKeys : public QObject {
    Q_OBJECT
    QWidget* win = nullptr;
    QLineEdit* e1 = nullptr;
    QLineEdit* e2 = nullptr;
    QLineEdit* e3 = nullptr;
    KeyRecorder* rec = nullptr;

    // The focus reason matters: a line edit selects its whole text when it is reached by Tab, but
    // not with this reason. The check polls, since the focus widget may change only once the event
    // loop has run.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    void initTestCase()
    {
        ui::use_test_seam();
        win = new QWidget;
        auto* lay = new QVBoxLayout(win);
        // Tab order follows the order of creation, so e1, e2, e3 is the path the focus tests count
        // on.
        e1 = new QLineEdit(win);
        e2 = new QLineEdit(win);
        e3 = new QLineEdit(win);
        rec = new KeyRecorder;
        // Adding the recorder to the layout gives it its parent; it was made without one.
        for (QWidget* w : std::initializer_list<QWidget*>{e1, e2, e3, rec}) lay->addWidget(w);
        win->show();
        QApplication::setActiveWindow(win);
        // QApplication::focusWidget() belongs to the active window, so no focus check can succeed
        // before this wait ends.
        QVERIFY(QTest::qWaitForWindowActive(win));
    }
    // The fields, the recorder and the layout are children of the window and go with it.
    void cleanupTestCase() { delete win; }

    // The rows spell out the key language: "+", "^" and "%" hold Shift, Ctrl and Alt for the next
    // key or group, parentheses make a group, braces name a key with an optional count, and "~" is
    // Enter.
    void sequences_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("tab") << "{TAB}" << QStringList{"+Tab", "-Tab"};
        QTest::newRow("lower case name") << "{tab}" << QStringList{"+Tab", "-Tab"};
        // A modifier's press is logged with itself already held and its release with itself gone,
        // hence "+Shift/S" but plain "-Shift".
        QTest::newRow("home shift end") << "{home}+{end}"
                                        << QStringList{"+Home", "-Home", "+Shift/S", "+End/S", "-End/S", "-Shift"};
        QTest::newRow("capital") << "A" << QStringList{"+Shift/S", "+A/S:A", "-A/S:A", "-Shift"};
        QTest::newRow("shift prefix") << "+a" << QStringList{"+Shift/S", "+A/S:A", "-A/S:A", "-Shift"};
        // Modifiers are let go in the reverse order of pressing: Shift goes first, while Ctrl is
        // still down, which gives "-Shift/C".
        QTest::newRow("ctrl shift end") << "^+{END}"
                                        << QStringList{"+Control/C", "+Shift/SC", "+End/SC", "-End/SC", "-Shift/C", "-Control"};
        QTest::newRow("count") << "{TAB 3}" << QStringList{"+Tab", "-Tab", "+Tab", "-Tab", "+Tab", "-Tab"};
        // A count of 0, or one that is no number, still sends the key once.
        QTest::newRow("count 0") << "{TAB 0}" << QStringList{"+Tab", "-Tab"};
        QTest::newRow("count x") << "{TAB x}" << QStringList{"+Tab", "-Tab"};
        // A half rounds to the even neighbour, so 2.5 gives two presses and not three.
        QTest::newRow("count half to even") << "{LEFT 2.5}" << QStringList{"+Left", "-Left", "+Left", "-Left"};
        QTest::newRow("tilde is enter") << "~" << QStringList{"+Return", "-Return"};
        // Braces take away a character's special meaning: this types a tilde, with the Shift it
        // needs, where the bare "~" above is Enter.
        QTest::newRow("braced tilde") << "{~}" << QStringList{"+Shift/S", "+~/S:~", "-~/S:~", "-Shift"};
        QTest::newRow("braced plus") << "{+}" << QStringList{"+Shift/S", "++/S:+", "-+/S:+", "-Shift"};
        QTest::newRow("group") << "(ab)" << QStringList{"+A:a", "-A:a", "+B:b", "-B:b"};
        // Shift goes down once for the whole group and comes up after its last key, not once per
        // letter.
        QTest::newRow("shift group") << "+(ab)" << QStringList{"+Shift/S", "+A/S:A", "-A/S:A", "+B/S:B", "-B/S:B", "-Shift"};
        // A ")" straight after "(" does not close the group; it is typed as a character.
        QTest::newRow("empty group") << "()" << QStringList{"+Shift/S", "+)/S:)", "-)/S:)", "-Shift"};
        // Without a closing brace there is no key name: the brace itself is dropped and T, A and B
        // are typed as capitals, each with its own Shift press and release.
        QTest::newRow("unclosed brace") << "{TAB" << QStringList{"+Shift/S", "+T/S:T", "-T/S:T", "-Shift", "+Shift/S",
                                                                 "+A/S:A", "-A/S:A", "-Shift", "+Shift/S", "+B/S:B",
                                                                 "-B/S:B", "-Shift"};
        // The first "}" after the opening brace is the key to type, and the second one closes.
        QTest::newRow("closing brace") << "{}}" << QStringList{"+Shift/S", "+}/S:}", "-}/S:}", "-Shift"};
        QTest::newRow("rupee sign") << QString(QChar(0x20B9)) << QStringList{"+U:" + QString(QChar(0x20B9)), "-U:" + QString(QChar(0x20B9))};
        // These two names are accepted without an exception yet give no events, unlike F2 in the
        // next row.
        QTest::newRow("F11 and F12 do nothing") << "{F11}{f12}" << QStringList{};
        QTest::newRow("F2 is sent") << "{F2}" << QStringList{"+F2", "-F2"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void sequences()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, events);
        focus(rec);
        rec->log.clear();
        send_keys(keys);
        QVERIFY(rec->log.isEmpty());  // nothing arrives before the caller returns
        settle();
        QCOMPARE(rec->log, events);
    }

    // A modifier with nothing after it and a count of 300 are refused. "ab^" also shows that the
    // whole text is checked before the first key goes out: a and b are not sent either.
    void bad_texts_throw_and_send_nothing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("trailing shift") << "{TAB}+";
        QTest::newRow("trailing ctrl") << "ab^";
        QTest::newRow("trailing alt") << "%";
        QTest::newRow("huge count") << "{TAB 300}";
    }
    void bad_texts_throw_and_send_nothing()
    {
        QFETCH(QString, keys);
        focus(rec);
        rec->log.clear();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, send_keys(keys));
        // Keys already queued before the exception would only show up once events run, so the log
        // is read after this.
        settle();
        QCOMPARE(rec->log, QStringList{});
    }

    void tab_moves_focus_and_keys_follow_it()
    {
        focus(e1);
        send_keys("{TAB}");
        settle();
        QCOMPARE(QApplication::focusWidget(), e2);
        // Each key goes to whichever field has the focus when it arrives.
        e3->clear();
        focus(e1);
        // Both Tabs are handled before the letters, so x and y land in e3 although e1 had the
        // focus when the call was made.
        send_keys("{TAB 2}xy");
        settle();
        QCOMPARE(QApplication::focusWidget(), e3);
        QCOMPARE(e3->text(), QString("xy"));
        send_keys("+{TAB}");
        settle();
        QCOMPARE(QApplication::focusWidget(), e2);
    }

    void caret_and_selection()
    {
        e1->setText("Byadgi");
        focus(e1);
        // The caret starts away from both ends, so reaching 6, the length of "Byadgi", can only
        // come from the End key.
        e1->setCursorPosition(2);
        send_keys("{END}");
        settle();
        QCOMPARE(e1->cursorPosition(), 6);
        send_keys("{home}+{end}");
        settle();
        QCOMPARE(e1->selectedText(), QString("Byadgi"));
        // The text is still fully selected from the step before, so the first letter replaces it.
        // "+m" gives the capital M, and the closing Enter adds nothing to the text.
        send_keys("Ra+m~");
        settle();
        QCOMPARE(e1->text(), QString("RaM"));
    }

    void wait_delivers_at_once()
    {
        e1->clear();
        focus(e1);
        // With true as second argument the keys are delivered before the call returns, so the text
        // is compared without settle(); the sequences test checks the opposite for the plain call.
        send_keys("12", true);
        QCOMPARE(e1->text(), QString("12"));
    }

    void enter_in_a_wired_field_moves_on()
    {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* a = new QLineEdit(&form);
        auto* b = new QComboBox(&form);
        auto* c = new QLineEdit(&form);
        auto* d = new QLineEdit(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{a, b, c, d}) lay->addWidget(w);
        // Return in a line edit and the keypad's Enter in a combo box are both tried below, and
        // each moves the focus one field on.
        enter_sends_tab_for_fields(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        focus(a);
        QTest::keyClicks(a, "12");
        QTest::keyClick(a, Qt::Key_Return);
        settle();
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Enter);
        settle();
        QCOMPARE(QApplication::focusWidget(), c);
        // Ctrl+Enter is left to the field.
        QTest::keyClick(c, Qt::Key_Return, Qt::ControlModifier);
        settle();
        QCOMPARE(QApplication::focusWidget(), c);
        QCOMPARE(a->text(), QString("12"));
        // The local form is about to be destroyed, and the next test's focus() needs the shared
        // window active again.
        QApplication::setActiveWindow(win);
    }

    // A box whose choice moves the focus on: a name typed whole into a box that takes typing
    // stays there and the focus goes where the operator's click or Tab sends it; an item
    // taken with the arrow keys, or from a box that takes no typing with a letter, moves
    // on to the field named (or the next one in tab order).
    void a_choice_moves_on_a_typed_name_stays_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("named_next");
        QTest::addColumn<QString>("how");
        // Holds a key of the map at the end of the test, naming the field that must have the
        // focus.
        QTest::addColumn<QString>("focused");
        QTest::newRow("typed whole, a click on another field") << true << true << "click" << "clicked";
        QTest::newRow("typed whole, Tab") << true << true << "tab" << "after";
        QTest::newRow("typed whole, no next field named, a click") << true << false << "click" << "clicked";
        QTest::newRow("taken with Down") << true << true << "down" << "next";
        QTest::newRow("taken with Down, the next in tab order") << true << false << "down" << "after";
        QTest::newRow("no typing, a letter") << false << true << "letter" << "next";
    }
    void a_choice_moves_on_a_typed_name_stays()
    {
        QFETCH(bool, editable);
        QFETCH(bool, named_next);
        QFETCH(QString, how);
        QFETCH(QString, focused);
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* box = new QComboBox(&form);
        box->setEditable(editable);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems({"Goa", "Karnataka", "Kerala"});
        // No item is chosen at the start, so the final "Karnataka" comes from the keys of the row.
        box->setCurrentIndex(-1);
        auto* after = new QLineEdit(&form);   // next in tab order
        auto* clicked = new QLineEdit(&form);
        auto* next = new QLineEdit(&form);    // the field a choice moves to
        for (QWidget* w : std::initializer_list<QWidget*>{box, after, clicked, next}) lay->addWidget(w);
        // A null field stands for the next one in tab order, which here is "after".
        move_on_when_chosen(box, named_next ? next : nullptr);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        focus(box);
        if (how == "letter") {
            // Karnataka and Kerala both begin with K; with nothing chosen yet, the letter takes
            // the first of them.
            QTest::keyClick(box, Qt::Key_K);
        } else if (how == "down") {
            // Starting from Goa, a single Down takes the next item, Karnataka.
            box->setCurrentIndex(0);
            QTest::keyClick(box, Qt::Key_Down);
        } else {
            // The typed text equals an item exactly, the case where typing could be mistaken for a
            // choice and carry the focus off.
            QTest::keyClicks(box, "Karnataka");
            if (how == "click") {
                QTest::mouseClick(clicked, Qt::LeftButton);
            } else {
                QTest::keyClick(box, Qt::Key_Tab);
            }
        }
        settle();
        const std::map<QString, QWidget*> fields{{"after", after}, {"clicked", clicked}, {"next", next}};
        QCOMPARE(QApplication::focusWidget(), fields.at(focused));
        QCOMPARE(box->currentText(), QString("Karnataka"));
        QApplication::setActiveWindow(win);
    }
};

QTEST_MAIN(TstSendKeys)
#include "tst_send_keys.moc"
