#pragma once
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/common/frm_yes_no.h"
#include <QString>

// The text a small dialog shows as the seam holds it modal: the notice's message, the
// question, the key legend; empty for any other form.
inline QString dialog_text(Form* f)
{
    if (auto* m = dynamic_cast<frm_msgbox*>(f)) return m->message();
    if (auto* q = dynamic_cast<frm_yes_no*>(f)) return q->question();
    if (auto* k = dynamic_cast<frm_shortcuts*>(f)) return k->legend();
    return QString();
}
