#include "screens/common/frm_shortcuts.h"
#include "engine/app/app_state.h"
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
    QString legend = g().message_text;
    legend.replace("\r\n", "\n");
    Label1->setText(legend + "\n\nEsc = Exit");
    set_key_preview(true);
    // A legend closed from its title bar hands back nothing for the form to run.
    g().shortcut_key_code = Qt::Key_Escape;
    g().shortcut_shift = 0;
}

bool frm_shortcuts::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
        return true;  // a modifier alone: wait for the rest of the combination
    default:
        break;
    }
    g().shortcut_key_code = e->key();
    g().shortcut_shift = int(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    unload();
    return true;
}

void show_key_legend(Form* caller, const QString& legend, bool hand_back)
{
    g().message_text = legend;
    QPointer<Form> form(caller);
    forms::get<frm_shortcuts>()->show_modal();
    if (!hand_back || !form || g().shortcut_key_code == Qt::Key_Escape) return;
    QKeyEvent key(QEvent::KeyPress, g().shortcut_key_code, Qt::KeyboardModifiers(g().shortcut_shift));
    QCoreApplication::sendEvent(form, &key);
}
