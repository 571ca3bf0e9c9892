#include "screens/common/frm_msgbox.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_style.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frm_msgbox::frm_msgbox()
{
    Label1 = make_message_label(this, 12);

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
    set_back_color(this, QColor(255, 224, 192));
    fix_dialog_window(this, 5000, 3500);
    Label1->setText(message_);
    cmd_ok->setFocus();
}

void frm_msgbox::set_message(const QString& text)
{
    message_ = text;
    Label1->setText(message_);
}

void show_msgbox_dialog(const QString& text)
{
    frm_msgbox* form = forms::get<frm_msgbox>();
    form->set_message(text);
    form->show_modal();
}
