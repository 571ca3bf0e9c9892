/*
 * Shows a list of shortcut keys and passes the next key pressed back to the form that asked.
 * show_key_legend lends the window the address of a local Answer, form_key_down fills it through
 * give_answer before unloading, and the key is then sent to the caller as a new key press.
 */
#include "screens/common/frm_shortcuts.h"
#include "screens/common/form_style.h"
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

frm_shortcuts::frm_shortcuts()
{
    // The designed caption; style_form puts the firm and years in its place at load.
    setWindowTitle("Orvex Shortcuts");
    Frame1 = new QFrame(this);
    Label1 = new QLabel(Frame1);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* inner = new QVBoxLayout(Frame1);
    inner->addWidget(Label1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
}

void frm_shortcuts::form_load()
{
    style_form(this);
    show_legend();
    set_key_preview(true);
    // A legend closed from its title bar hands back nothing for the form to run.
    give_answer({});
}

bool frm_shortcuts::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
        return true;  // a modifier alone: wait for the rest of the combination
    default:
        break;
    }
    // Other modifier flags, such as the keypad one, are masked out: Ctrl+F2 is stored as Key_F2
    // with ControlModifier.
    give_answer({e->key(), int(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))});
    unload();
    return true;
}

void frm_shortcuts::show_legend()
{
    QString legend = legend_;
    legend.replace("\r\n", "\n");
    Label1->setText(legend + "\n\nEsc = Exit");
}

void frm_shortcuts::set_legend(const QString& text, Answer* answer)
{
    legend_ = text;
    answer_to_ = answer;
    show_legend();
    // Resets the caller's Answer to Esc as well, because answer_to_ is already set.
    give_answer({});
}

void frm_shortcuts::give_answer(Answer a)
{
    answer_ = a;
    if (answer_to_) *answer_to_ = a;
}

void show_key_legend(Form* caller, const QString& legend, bool hand_back)
{
    QPointer<Form> form(caller);
    frm_shortcuts::Answer pressed;
    QPointer<frm_shortcuts> legend_form = forms::get<frm_shortcuts>();
    legend_form->set_legend(legend, &pressed);
    legend_form->show_modal();
    // `pressed` lives on this function's stack, so a window that outlives the call must drop its
    // pointer to it.
    if (legend_form) legend_form->forget_answer_place();
    // The caller may have been destroyed while the legend was open; its QPointer is then null and
    // the key is dropped.
    if (!hand_back || !form || pressed.key == Qt::Key_Escape) return;
    QKeyEvent key(QEvent::KeyPress, pressed.key, Qt::KeyboardModifiers(pressed.modifiers));
    QCoreApplication::sendEvent(form, &key);
}
