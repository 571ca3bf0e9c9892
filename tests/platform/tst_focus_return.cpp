#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_render.h"
#include <QTest>
#include <QtWidgets>

namespace {
class BoxesForm : public Form {
public:
    QLineEdit* txt_first = new QLineEdit(this);
    QLineEdit* txt_second = new QLineEdit(this);
    BoxesForm()
    {
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(txt_first);
        lay->addWidget(txt_second);
    }
};
// A form opened from the boxes' form, modal or modeless.
class OpenedForm : public Form {
public:
    OpenedForm() { new QLineEdit(this); }
};
// A screen whose load puts the focus in its first box, as the program's screens do.
class ComingUpForm : public Form {
public:
    QLineEdit* txt_name = new QLineEdit(this);
    ComingUpForm() { (new QVBoxLayout(this))->addWidget(txt_name); }
    void form_load() override { txt_name->setFocus(); }
};
}

// A window that takes the keyboard (a message box, an input box, a modal or modeless
// form, a print preview) gives it back when it closes: the form it was opened from is
// the active window again, with the focus in the box that had it, whichever window the
// desktop put in front meanwhile.
class TstFocusReturn : public QObject {
    Q_OBJECT
    BoxesForm* f = nullptr;
    QWidget* other = nullptr;

    // What the desktop does when the window closes: another window takes the front.
    void close_with_another_in_front(QWidget* window)
    {
        QApplication::setActiveWindow(other);
        if (auto* form = qobject_cast<Form*>(window)) form->unload();
        else if (auto* d = qobject_cast<QDialog*>(window)) d->done(0);
    }
    static QWidget* window_over(QWidget* form)
    {
        if (QWidget* m = QApplication::activeModalWidget()) return m;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QDialog*>(w) && w->parentWidget() == form) return w;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        ui::seam().reset();
        ui::seam().active = false;
        other = new QWidget;
        other->show();
        f = new BoxesForm;
        f->show_modeless();
    }
    void cleanupTestCase()
    {
        delete f;
        delete other;
        ui::use_test_seam();
    }

    // Keys typed while a screen comes up, before the desktop gives it the keyboard (the
    // desktop still sends them to the window it was opened from), reach the screen's box in
    // order; a click on the first window first keeps them there.
    void keys_typed_while_a_screen_comes_up_reach_it_data()
    {
        QTest::addColumn<bool>("clicked_back");
        QTest::newRow("typed ahead") << false;
        QTest::newRow("clicked the first window") << true;
    }
    void keys_typed_while_a_screen_comes_up_reach_it()
    {
        QFETCH(bool, clicked_back);
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->txt_first->clear();
        f->txt_first->setFocus();
        auto* screen = new ComingUpForm;
        screen->show_modeless();
        QVERIFY(!screen->isActiveWindow());
        if (clicked_back) QTest::mouseClick(f->txt_first, Qt::LeftButton);
        // The desktop sends each key to the window that has the keyboard: the first window
        // until the new screen's activation arrives (or, once the operator clicked it, the
        // first window whatever arrives).
        const auto type = [&](const auto& key) {
            QTest::keyClick(clicked_back ? f->windowHandle() : QGuiApplication::focusWindow(), key);
        };
        type('R');
        type('A');
        type(Qt::Key_Backspace);
        type('A');
        type('M');
        QCOMPARE(f->txt_first->text(), clicked_back ? QString("RAM") : QString());
        QCOMPARE(screen->txt_name->text(), clicked_back ? QString() : QString("RAM"));
        if (!clicked_back) {
            // Once the screen has the keyboard its keys are its own.
            QVERIFY(QTest::qWaitForWindowActive(screen));
            QTest::keyClicks(screen->txt_name, "A");
            QCOMPARE(screen->txt_name->text(), QString("RAMA"));
            QCOMPARE(f->txt_first->text(), QString());
        }
        screen->unload();
    }

    void the_keys_go_back_where_they_went_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("message box") << "message box";
        QTest::newRow("input box") << "input box";
        QTest::newRow("modal form") << "modal form";
        QTest::newRow("modeless form") << "modeless form";
        QTest::newRow("print preview") << "print preview";
    }
    void the_keys_go_back_where_they_went()
    {
        QFETCH(QString, window);
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->txt_second->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_second));
        bool closed = false;
        const auto close_it = [this, &closed] {
            if (QWidget* shown = window_over(f)) {
                close_with_another_in_front(shown);
                closed = true;
            }
        };
        if (window == "modeless form") {
            auto* opened = new OpenedForm;
            opened->show_modeless();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(opened));
            close_with_another_in_front(opened);
            closed = true;
        } else if (window == "print preview") {
            report::show_report(report::Layout(), "focus", QString());
            QTRY_VERIFY(window_over(f));
            close_it();
        } else {
            QTimer::singleShot(0, this, close_it);
            if (window == "message box") ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Notice");
            else if (window == "input box") ui::input_box("Lot No");
            else (new OpenedForm)->show_modal();
        }
        QVERIFY(closed);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_second));
    }
};

QTEST_MAIN(TstFocusReturn)
#include "tst_focus_return.moc"
