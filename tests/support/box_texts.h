#pragma once
#include <QComboBox>
#include <QListWidget>
#include <QStringList>

// The entries a combo box or list shows, in their order.
inline QStringList texts_of(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

inline QStringList texts_of(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}
