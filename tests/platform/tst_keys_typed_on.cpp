#include "screens/platform/forms/application.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/operator_seam.h"
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

namespace {

// A line being typed: the quantity, whose Enter goes on to the rate, and the rate.
class LineForm : public Form {
public:
    QLineEdit* txt_wt = new QLineEdit(this);
    QLineEdit* txt_rate = new QLineEdit(this);
    // Told by the rate's Enter, in answer to the key (a check of the rate).
    QString told_at_rate_enter;

    LineForm()
    {
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(txt_wt);
        lay->addWidget(txt_rate);
        set_key_preview(true);
    }

protected:
    bool form_key_down(QKeyEvent* e) override
    {
        if (!forms::is_enter_key(e)) return false;
        if (focusWidget() == txt_wt) txt_rate->setFocus();
        else if (focusWidget() == txt_rate && !told_at_rate_enter.isEmpty()) ui::msg_box(told_at_rate_enter);
        return true;
    }
};

// Queues keys for the form's window as the desktop sends them, without waiting between them.
void queue_keys(QWidget* form, const QString& keys)
{
    QWindow* window = form->windowHandle();
    for (const QChar ch : keys) {
        const int key = ch == '\r' ? int(Qt::Key_Return) : ch.toUpper().unicode();
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(ch)));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch)));
    }
}

// A box the program raises by itself (a server's answer taken up by a queued step), queued
// between the keys.
void queue_box_by_itself(const QString& text)
{
    QMetaObject::invokeMethod(qApp, [text] { ui::msg_box(text, ui::vbCritical, "Error"); }, Qt::QueuedConnection);
}

}

// Keys typed at speed for a screen reach the boxes they were typed for, whatever comes up
// meanwhile: a box the program raises by itself (a server's late answer, a timer's) takes
// none of the keys typed before the operator could see it, and gives them on to the screen
// once it has closed; a box raised in answer to a key takes the keys typed after that key.
class TstKeysTypedOn : public QObject {
    Q_OBJECT
    QPointer<LineForm> f;

private slots:
    void init()
    {
        ui::use_test_seam();
        f = new LineForm;
        f->show_modeless();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->txt_wt->setFocus();
    }
    void cleanup()
    {
        delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::seam().reset();
    }

    // The rate typed straight after the quantity's Enter, a box of the program's own coming
    // up among its keys.
    void a_box_by_itself_takes_no_key_typed_for_the_screen()
    {
        queue_keys(f, "20\r1");
        queue_box_by_itself("The line Dry Chillies was not stored");
        queue_keys(f, "52");
        ui::seam().messages_take_waiting_keys = true;
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(f->txt_wt->text(), QString("20"));
        QCOMPARE(f->txt_rate->text(), QString("152"));
    }

    // The same with the program's own box on screen: the keys that reach it while it is new
    // are held and typed on into the rate once it has closed (the operator closes it with
    // its button); the box is not closed by any of them.
    void a_box_window_by_itself_gives_the_keys_back()
    {
        ui::seam().active = false;
        ui::use_windows();
        bool seen = false, closed_by_a_key = true;
        QTimer closer;
        closer.setInterval(50);
        connect(&closer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            // Past the moment it takes to be seen: the operator clicks OK.
            if (box->property("yb_test_age").toInt() < 10) {
                box->setProperty("yb_test_age", box->property("yb_test_age").toInt() + 1);
                return;
            }
            closed_by_a_key = false;
            box->button(QMessageBox::Ok)->click();
        });
        closer.start();
        queue_keys(f, "20\r1");
        queue_box_by_itself("The line Dry Chillies was not stored");
        queue_keys(f, "52\r");
        QTRY_VERIFY_WITH_TIMEOUT(seen && !QApplication::activeModalWidget(), 5000);
        QTRY_COMPARE(f->txt_rate->text(), QString("152"));
        QVERIFY(!closed_by_a_key);
        QCOMPARE(f->txt_wt->text(), QString("20"));
        closer.stop();
    }

    // A box raised in answer to a key takes the keys typed after that key, as before: an
    // Enter typed ahead answers it, and nothing reaches the screen behind it.
    void a_box_in_answer_to_a_key_takes_the_keys_typed_after_it()
    {
        f->told_at_rate_enter = "Enter Rate";
        f->txt_rate->setFocus();
        queue_keys(f, "\r52");
        ui::seam().messages_take_waiting_keys = true;
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(f->txt_rate->text(), QString());
    }
};

int main(int argc, char** argv)
{
    // The program's own application object: its dispatch tells what the program raises by
    // itself.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    forms::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstKeysTypedOn t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keys_typed_on.moc"
