/*
 * Shows a modal notice with one centred red text and an OK button. The text travels through the
 * shared app state: show_msgbox_dialog stores it there and form_load copies it into the label, so
 * it has to be stored before the form loads.
 */
#include "common/frm_msgbox.h"
#include "common/app_state.h"
#include "common/mdl_messages.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frm_msgbox::frm_msgbox()
{
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    // A label does not fill its own background by default, so without this the white set in the
    // palette below would not show.
    Label1->setAutoFillBackground(true);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::Window, Qt::white);
    lp.setColor(QPalette::WindowText, QColor(192, 0, 0));
    Label1->setPalette(lp);
    QFont f("Arial");
    f.setPointSize(12);
    Label1->setFont(f);

    cmd_ok = new QPushButton("OK", this);
    cmd_ok->setAutoDefault(true);
    connect(cmd_ok, &QPushButton::clicked, this, [this] { unload(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addWidget(cmd_ok, 0, Qt::AlignHCenter);
}

void frm_msgbox::form_load()
{
    setWindowTitle("Notice");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 224, 192));
    setPalette(p);
    fix_dialog_window(this, 5000, 3500);
    Label1->setText(g().message_text);
    cmd_ok->setFocus();
}

void show_msgbox_dialog(const QString& text)
{
    g().message_text = text;
    forms::get<frm_msgbox>()->show_modal();
}
