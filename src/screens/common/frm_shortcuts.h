#pragma once
#include "screens/platform/forms/form.h"

class QFrame;
class QLabel;

// The key legend that F1 shows: its legend (one "F2   = Add Group" entry per line), then
// "Esc = Exit". The next key pressed, other than Shift, Ctrl or Alt alone, closes it and is
// its answer: key() (a Qt key code) and modifiers() (its Qt keyboard modifiers). Closing
// the window without a key answers Esc.
class frm_shortcuts : public Form {
public:
    frm_shortcuts();
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;

    // The key that closed the legend: a Qt key code and its Qt keyboard modifiers.
    struct Answer {
        int key = Qt::Key_Escape;
        int modifiers = 0;
    };
    // The legend the window shows, and where its answer goes, written as the key is
    // pressed: the window is gone once it closed. Until a key is pressed the answer is Esc.
    void set_legend(const QString& text, Answer* answer);
    const QString& legend() const { return legend_; }
    // The caller has its answer: later keys go nowhere but the window's own.
    void forget_answer_place() { answer_to_ = nullptr; }
    Answer answer() const { return answer_; }

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_legend();
    void give_answer(Answer a);
    QString legend_;
    Answer* answer_to_ = nullptr;
    Answer answer_;
};

// The F1 protocol of the working forms: shows `legend` in the key legend and, unless
// the key pressed there was Esc (or `hand_back` is off), hands that key to `caller`'s
// own key handler as if it had been pressed in the form.
void show_key_legend(Form* caller, const QString& legend, bool hand_back = true);
