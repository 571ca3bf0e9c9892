#pragma once
#include "engine/platform/operator_seam.h"
#include <QStringList>

// What the test seam recorded as shown, in order: "title: text" per message.
inline QStringList shown_messages()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::seam().shown) out << m.title + ": " + m.text;
    return out;
}

// The same messages' texts alone.
inline QStringList shown_texts()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::seam().shown) out << m.text;
    return out;
}
