#pragma once
#include "screens/platform/forms/form.h"

class QFrame;
class QLabel;

// The key legend that F1 shows: message_text (one "F2   = Add Group" entry per line),
// then "Esc = Exit". The next key pressed, other than Shift, Ctrl or Alt alone, closes
// it and is left in shortcut_key_code (a Qt key code) and shortcut_shift (its Qt
// keyboard modifiers). Closing the window without a key leaves Esc there.
class frm_shortcuts : public Form {
public:
    frm_shortcuts();
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
};

// The F1 protocol of the working forms: shows `legend` in the key legend and, unless
// the key pressed there was Esc (or `hand_back` is off), hands that key to `caller`'s
// own key handler as if it had been pressed in the form.
void show_key_legend(Form* caller, const QString& legend, bool hand_back = true);
