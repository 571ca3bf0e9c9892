#pragma once
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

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
