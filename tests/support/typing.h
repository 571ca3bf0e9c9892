#pragma once
#include "engine/platform/operator_seam.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QWindow>
#include <QTest>

// Keys as an operator types them into a form.
inline void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, Qt::Key(k), m); }

// Replaces a box's text by typing.
inline void type_into(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    box->home(false);
    QTest::keyClicks(box, text);
}

// Types a name into a type-ahead box, moves into its list and takes the first entry.
inline void choose_from_list(QLineEdit* box, QListWidget* list, const QString& prefix)
{
    type_into(box, prefix);
    QVERIFY(list->isVisible());
    key(box, Qt::Key_Down);
    key(list, Qt::Key_Return);
}

// Keys pressed as the operator presses them: each reaches the control that has the focus
// (the form itself when none has it), and what a key queues (Enter's Tab) runs before the
// next one.
inline QWidget* focused_or(QWidget* form)
{
    QWidget* w = QApplication::focusWidget();
    return w ? w : form;
}
inline void press_on(QWidget* form, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(focused_or(form), Qt::Key(k), m);
    QApplication::processEvents();
}
inline void type_on(QWidget* form, const QString& text)
{
    for (QChar ch : text) QTest::keyClicks(focused_or(form), QString(ch));
    QApplication::processEvents();
}

// Keys typed at speed, ahead of the screen: every key of `keys` is queued at once for the
// window of `form` and each reaches whatever has the focus when its turn comes, as the
// operator's keys do. A message box shown meanwhile takes the keys still queued, as a real
// one takes the keys typed while it is up. "\r" is Enter, "\x1b" Esc, "\t" Tab.
inline void type_at_speed(QWidget* form, const QString& keys)
{
    QWindow* window = form->window()->windowHandle();
    QVERIFY2(window, "the form must be shown");
    for (const QChar ch : keys) {
        int key = ch.toUpper().unicode();
        QString text(ch);
        if (ch == '\r') key = Qt::Key_Return;
        else if (ch == '\x1b') key = Qt::Key_Escape;
        else if (ch == '\t') key = Qt::Key_Tab;
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    const bool was = ui::seam().messages_take_waiting_keys;
    ui::seam().messages_take_waiting_keys = true;
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    ui::seam().messages_take_waiting_keys = was;
}
