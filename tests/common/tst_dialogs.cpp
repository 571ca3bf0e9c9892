/*
 * Scripts each dialog from inside its own modal call. A test stores a handler in
 * ui::seam().on_modal and then opens the dialog; the handler gets the open form, types or clicks,
 * and copies what it sees into locals that are checked once the call returns. Plain messages open
 * no form here and are read back from the seam's list of shown messages. All tests share one
 * database fixture and the global app_state(), so a test sets the state it depends on before
 * opening its dialog.
 */
#include "screens/common/app_state.h"
#include "screens/common/frm_Save.h"
#include "screens/common/frm_contact_us.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_new_cur_value.h"
#include "screens/common/frm_new_dt.h"
#include "screens/common/frm_notice.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/common/frm_yes_no.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// A working form that answers F1 with its legend and records every other key it gets.
class frm_test_keys : public Form {
public:
    // Key and modifiers are kept as plain ints so that a pair can be compared directly with the
    // int columns of the data rows.
    QList<QPair<int, int>> keys;

protected:
    void form_load() override { set_key_preview(true); }
    bool form_key_down(QKeyEvent* e) override
    {
        // F1 returns before the append, so the request for the legend never appears in keys. What
        // does appear after an F1 is the key the legend handed back.
        if (e->key() == Qt::Key_F1) {
            show_key_legend(this, "F2   = Add Group\r\nF4   = Transfer Bill");
            return true;
        }
        keys.append({e->key(), int(e->modifiers())});
        return true;
    }
};
}

// The standard messages and the small modal dialogs, driven through the modal seam.
class TstDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

private slots:
    // Runs once, before the first test. The dates and the caption expected further down rest on
    // this fixture's firm and its years 2017-2018.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    // QTest calls this before every data row as well as every test, so messages shown by one row
    // do not count in the next.
    void init() { ui::seam().reset(); }
    void cleanupTestCase()
    {
        // The forms go first, so that none of them outlives the fixture.
        forms::unload_all();
        fx.reset();
    }

    // "which" picks the function to call: 0 and 1 have their own branch, and any other value falls
    // to show_saved_message_ok2().
    void saved_messages_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        // A save that went through is no warning: the information icon.
        QTest::newRow("information") << 0 << "Details Saved Successfully" << int(ui::vbOKOnly | ui::vbInformation);
        QTest::newRow("no icon") << 1 << "Details Saved Successfully" << int(ui::vbOKOnly);
        // The text is compared letter for letter, so this spelling has to stay the same as the one
        // the function shows.
        QTest::newRow("older spelling") << 2 << "Details Saveed Successfully" << int(ui::vbOKOnly);
    }
    void saved_messages()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(int, flags);
        if (which == 0) show_saved_message();
        else if (which == 1) show_saved_message_ok();
        else show_saved_message_ok2();
        // A mismatch leaves the test here, before last() is dereferenced for a message that was
        // not shown.
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->text, text);
        QCOMPARE(ui::seam().last()->flags, flags);
        QCOMPARE(ui::seam().last()->title, QString("Success"));
    }

    void standard_texts()
    {
        QCOMPARE(msg_details_saved(), QString("Details Saved Successfully"));
        QCOMPARE(msg_confirm_save(), QString("Are You Sure to Save These Details?"));
        QCOMPARE(msg_date_empty(), QString("Date Can not Be Empty"));
        QCOMPARE(msg_invalid_date(), QString("Invalid Date Entered"));
    }

    void msgbox_shows_the_text_until_enter()
    {
        QString shown;
        bool focus_on_ok = false;
        // The cast is unchecked: it holds only because the call below opens a frm_msgbox. The
        // other handlers rely on the same match between cast and call.
        ui::seam().on_modal = [&](Form* f) {
            auto* box = static_cast<frm_msgbox*>(f);
            shown = box->Label1->text();
            // Focus is noted before the key is sent, since Return hides the box. It is checked
            // outside the handler because a failing QVERIFY in a lambda leaves only the lambda,
            // not the test.
            focus_on_ok = box->focusWidget() == box->cmd_ok;
            QTest::keyClick(box->cmd_ok, Qt::Key_Return);
            QVERIFY(!box->isVisible());
        };
        show_msgbox_dialog("Please Create Firm");
        QCOMPARE(shown, QString("Please Create Firm"));
        QVERIFY(focus_on_ok);
        // Opens the form a second time, with a handler that replaces the one above.
        QCOMPARE(f_title<frm_msgbox>(), QString("Notice"));
    }

    void yes_no_answers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("enter on the first button") << "enter" << true;
        QTest::newRow("close button") << "close" << false;
    }
    // Asks two questions in a row. The first is answered Yes, so a stale answer would show up as
    // true in the "close button" row, which expects false.
    void yes_no_answers()
    {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        // The previous question was answered Yes: a close must not find that Yes.
        ui::seam().on_modal = [](Form* f) { static_cast<frm_yes_no*>(f)->cmd_yes->click(); };
        QVERIFY(ask_yes_no("Are You Sure to Save?"));
        QString shown;
        ui::seam().on_modal = [&](Form* f) {
            auto* q = static_cast<frm_yes_no*>(f);
            shown = q->Label1->text();
            // The "enter" case sends Return to whichever widget has the focus, not to a named
            // button; its expected answer of true therefore also proves that Yes is focused on
            // opening.
            if (action == "yes") q->cmd_yes->click();
            else if (action == "no") q->cmd_no->click();
            else if (action == "enter") QTest::keyClick(q->focusWidget(), Qt::Key_Return);
            else q->close();
            QVERIFY(!q->isVisible());
        };
        QCOMPARE(ask_yes_no("Are You Sure to Delete This Transaction??"), answer);
        QCOMPARE(shown, QString("Are You Sure to Delete This Transaction??"));
    }

    // One handler serves both calls and collects the label text in order, so a question left over
    // from the first call would appear twice in the list.
    void yes_no_shows_each_question_afresh()
    {
        QStringList shown;
        ui::seam().on_modal = [&](Form* f) {
            auto* q = static_cast<frm_yes_no*>(f);
            shown << q->Label1->text();
            q->cmd_no->click();
        };
        ask_yes_no("Are You Sure to Alter Date???");
        ask_yes_no("Are You Sure to Save These Details?");
        QCOMPARE(shown, QStringList({"Are You Sure to Alter Date???", "Are You Sure to Save These Details?"}));
    }

    // "box" is what the field holds after typing, "result" the amount returned. Letters and the
    // minus are refused while typing, so "-1a2b" leaves "12"; a second point is accepted in the
    // field but ends the number, so "12.5.6" stays as typed and gives 12.5. An empty field
    // confirmed with Enter means 0, not the preset.
    void new_amount_round_trip_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("result");
        QTest::newRow("amount") << "1250.75" << true << "1250.75" << "1250.75";
        QTest::newRow("empty box") << "" << true << "" << "0";
        QTest::newRow("several points") << "12.5.6" << true << "12.5.6" << "12.5";
        QTest::newRow("point first") << ".5" << true << ".5" << "0.5";
        QTest::newRow("letters and minus dropped") << "-1a2b" << true << "12" << "12";
        QTest::newRow("closed without enter keeps the preset") << "99" << false << "99" << "350.25";
    }
    void new_amount_round_trip()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, box);
        QFETCH(QString, result);
        QString box_text;
        ui::seam().on_modal = [&](Form* f) {
            auto* d = static_cast<frm_new_cur_value*>(f);
            // The preset of 350.25 is not shown in the field, and nothing typed in an earlier row
            // may be left in it.
            QVERIFY(d->Text1->text().isEmpty());
            QTest::keyClicks(d->Text1, typed);
            box_text = d->Text1->text();
            if (enter) QTest::keyClick(d->Text1, Qt::Key_Return);
            else d->close();
        };
        QCOMPARE(ask_new_amount(Money::from_text("350.25")), Money::from_text(result));
        // The shared state must agree with the returned amount, also when the dialog is closed
        // without Enter: both are then the preset.
        QCOMPARE(app_state().new_amount_value, Money::from_text(result));
        QCOMPARE(box_text, box);
    }

    void new_amount_opens_where_placed()
    {
        QPoint pos;
        ui::seam().on_modal = [&](Form* f) {
            // Read while the dialog is open. The amount plays no part here, so the result is
            // ignored.
            pos = f->pos();
            f->close();
        };
        ask_new_amount(Money(1), QPoint(40, 60));
        QCOMPARE(pos, QPoint(40, 60));
    }

    // An invalid QDate marks a row whose entry is refused. With the last month set to 6, "05"
    // becomes 5 June 2017; "0501" becomes 5 January 2018, and "05022016" becomes 5 February 2018,
    // because the year comes from the firm's years and not from the typing. The two messages
    // differ only in the full stop: 31 February brings up both, an untouched field just the
    // second.
    void new_date_round_trip_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("day alone takes the last month") << "05" << QDate(2017, 6, 5) << QStringList();
        QTest::newRow("january takes the closing year") << "0501" << QDate(2018, 1, 5) << QStringList();
        QTest::newRow("typed year is replaced") << "05022016" << QDate(2018, 2, 5) << QStringList();
        QTest::newRow("untouched mask") << "" << QDate() << QStringList({"Enter Valid Date."});
        QTest::newRow("impossible date") << "3102" << QDate()
                                         << QStringList({"Enter Valid Date", "Enter Valid Date."});
    }
    void new_date_round_trip()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QStringList, messages);
        // Set for every row, so that the month entered by an earlier row cannot decide the date of
        // "05".
        app_state().last_entered_month = 6;
        const QDate preset(2017, 9, 9);
        bool still_open = false;
        QString box_after;
        ui::seam().on_modal = [&](Form* f) {
            auto* d = static_cast<frm_new_dt*>(f);
            QTest::keyClicks(d->txt_date, typed);
            QTest::keyClick(d->txt_date, Qt::Key_Return);
            still_open = d->isVisible();
            box_after = d->txt_date->displayText();
            // An accepted date has already closed the dialog. A refused one leaves it open, and
            // closing it here makes ask_new_date() return the preset.
            if (still_open) d->close();
        };
        const QDate result = ask_new_date(preset);
        QCOMPARE(result, date.isValid() ? date : preset);
        QCOMPARE(still_open, !date.isValid());
        QStringList shown;
        for (const auto& m : ui::seam().shown) shown << m.text;
        QCOMPARE(shown, messages);
        if (!date.isValid()) {
            // displayText() includes the blanks of the input mask, so this shows that the refused
            // digits were cleared, ready for a new entry.
            QCOMPARE(box_after, QString("__-__-____"));
            QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
        }
    }

    // Both attempts happen within one modal call: the first OK finds no date and must leave the
    // dialog open, the second accepts "1504" as 15 April 2017. A failed check in between would
    // leave the handler early with tries at 1, which the last comparison catches.
    void new_date_takes_a_second_try()
    {
        app_state().last_entered_month = 6;
        int tries = 0;
        ui::seam().on_modal = [&](Form* f) {
            auto* d = static_cast<frm_new_dt*>(f);
            d->cmd_ok->click();
            ++tries;
            QVERIFY(d->isVisible());
            QTest::keyClicks(d->txt_date, "1504");
            d->cmd_ok->click();
            ++tries;
        };
        QCOMPARE(ask_new_date(QDate(2017, 9, 9)), QDate(2017, 4, 15));
        QCOMPARE(tries, 2);
    }

    void key_legend_hands_the_key_back_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("carried_out");
        QTest::newRow("ctrl+s") << int(Qt::Key_S) << int(Qt::ControlModifier) << true;
        QTest::newRow("function key") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
        QTest::newRow("esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }
    // The F1 click runs the whole chain before it returns: the caller's key handler opens the
    // legend, the seam's handler presses a key in it, and the legend passes that key to the
    // caller. The caller's list can therefore be checked straight afterwards.
    void key_legend_hands_the_key_back()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, carried_out);
        auto* caller = forms::get<frm_test_keys>();
        caller->show_modeless();
        caller->keys.clear();
        QString legend;
        bool open_after_ctrl = false;
        frm_shortcuts::Answer pressed;
        ui::seam().on_modal = [&](Form* f) {
            auto* l = static_cast<frm_shortcuts*>(f);
            legend = l->Label1->text();
            // Ctrl pressed alone must not count as the answer, or the legend would close before
            // the S of Ctrl+S arrives.
            QTest::keyClick(l, Qt::Key_Control);
            open_after_ctrl = l->isVisible();
            QTest::keyClick(l, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            pressed = l->answer();
        };
        QTest::keyClick(caller, Qt::Key_F1);
        // The caller wrote its lines with "\r\n"; the label has plain "\n", and the Esc line is
        // added by the legend.
        QCOMPARE(legend, QString("F2   = Add Group\nF4   = Transfer Bill\n\nEsc = Exit"));
        QVERIFY(open_after_ctrl);
        QCOMPARE(pressed.key, key);
        QCOMPARE(pressed.modifiers, modifiers);
        // Exactly one entry is expected, so neither F1 nor the lone Ctrl may reach the list. Esc
        // is recorded as the answer but not passed on.
        if (carried_out) QCOMPARE(caller->keys, (QList<QPair<int, int>>{{key, modifiers}}));
        else QVERIFY(caller->keys.isEmpty());
        caller->unload();
    }

    void key_legend_closed_from_the_title_bar_runs_nothing()
    {
        auto* caller = forms::get<frm_test_keys>();
        caller->show_modeless();
        caller->keys.clear();
        frm_shortcuts::Answer answer{Qt::Key_S, 0};  // left by an earlier legend
        QString legend, caption;
        // The legend writes its answer through this pointer, so the variable has to live until
        // show_modal() has returned. It starts as S so that the Esc expected below can only come
        // from closing the legend.
        forms::get<frm_shortcuts>()->set_legend(QString(), &answer);
        ui::seam().on_modal = [&](Form* f) {
            auto* l = static_cast<frm_shortcuts*>(f);
            legend = l->Label1->text();
            caption = l->windowTitle();
            l->close();
        };
        forms::get<frm_shortcuts>()->show_modal();
        QCOMPARE(legend, QString("\n\nEsc = Exit"));
        // Styled like every dialog: the firm and its years.
        QCOMPARE(caption, QString("Test Traders-2017-2018"));
        QCOMPARE(answer.key, int(Qt::Key_Escape));
        caller->unload();
    }

    void notice_shows_the_register_checklist_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("pur");
        QTest::addColumn<bool>("sls");
        QTest::newRow("purchase register") << "pur" << true << false;
        QTest::newRow("sales register") << "sls" << false << true;
        QTest::newRow("none") << "" << false << false;
    }
    void notice_shows_the_register_checklist()
    {
        QFETCH(QString, kind);
        QFETCH(bool, pur);
        QFETCH(bool, sls);
        // Set before the form opens, since the kind decides which of the two images is visible.
        app_state().register_notice_kind = kind;
        bool pur_shown = false, sls_shown = false, ok_shown = false, closed_by_esc = false;
        ui::seam().on_modal = [&](Form* f) {
            auto* n = static_cast<frm_notice*>(f);
            // A child widget of a hidden window reports itself as not visible, so all three flags
            // are read before Esc closes the form.
            pur_shown = n->Image_pur->isVisible();
            sls_shown = n->Image_sls->isVisible();
            ok_shown = n->Command1->isVisible();
            QTest::keyClick(n->Command1, Qt::Key_Escape);
            closed_by_esc = !n->isVisible();
        };
        forms::get<frm_notice>()->show_modal();
        QCOMPARE(pur_shown, pur);
        QCOMPARE(sls_shown, sls);
        QVERIFY(ok_shown);
        QVERIFY(closed_by_esc);
    }

    void contact_us_closes_on_esc_only()
    {
        bool open_after_other_key = false, closed = false;
        ui::seam().on_modal = [&](Form* f) {
            QTest::keyClick(f, Qt::Key_A);
            open_after_other_key = f->isVisible();
            QTest::keyClick(f, Qt::Key_Escape);
            closed = !f->isVisible();
        };
        forms::get<frm_contact_us>()->show_modal();
        QVERIFY(open_after_other_key);
        QVERIFY(closed);
    }

    void saved_notice_closes_itself()
    {
        QElapsedTimer clock;
        // Stays 0 if the wait in the handler times out, so the final check on the duration fails
        // too.
        qint64 lasted = 0;
        QString text;
        ui::seam().on_modal = [&](Form* f) {
            // The notice is deleted as it closes: watched through a guarded pointer.
            const QPointer<frm_Save> s = static_cast<frm_Save*>(f);
            // Copied before the wait, because the label goes away with the notice.
            text = s->Label1->text();
            clock.start();
            // Waiting this way keeps the event loop running, which the notice's timer needs in
            // order to tick. The pointer is tested first, as it turns null once the notice is
            // deleted. The ticks add up to 1 + 2 + ... + 59 = 1770 ms, so the limit of 1500 ms
            // below leaves some room for the clock starting late.
            QTRY_VERIFY_WITH_TIMEOUT(!s || !s->isVisible(), 10000);
            lasted = clock.elapsed();
        };
        forms::get<frm_Save>()->show_modal();
        QCOMPARE(text, QString::fromUtf8("ವಿವರಗಳನ್ನು ಯಶಸ್ವಿಯಾಗಿ ಉಳಿಸಲಾಗಿದೆ"));
        // 59 ticks of 1 to 59 milliseconds: about 1.8 seconds, longer on a coarse timer.
        QVERIFY2(lasted >= 1500, qPrintable(QString::number(lasted)));
    }

private:
    // Opens a form of type T just to read its caption. The handler leaves the form open, so this
    // counts on show_modal() returning once the handler has run. It stands outside the private
    // slots, which QTest would run as tests.
    template <typename T>
    QString f_title()
    {
        QString title;
        ui::seam().on_modal = [&](Form* f) { title = f->windowTitle(); };
        forms::get<T>()->show_modal();
        return title;
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
