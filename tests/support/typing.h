#pragma once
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
