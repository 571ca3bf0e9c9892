/*
 * Asks a yes/no question in a modal window and returns the reply as a bool. ask_yes_no lends the
 * form the address of a local bool; give_answer writes each reply both there and into the form, so
 * the result survives the window. No is written when the question is set and again at load, which
 * leaves Yes to the one button that gives it.
 */
#include "screens/common/frm_yes_no.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_style.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frm_yes_no::frm_yes_no()
{
    Label1 = make_message_label(this, 9.75);

    cmd_yes = new QPushButton("Yes", this);
    cmd_no = new QPushButton("No", this);
    cmd_yes->setAutoDefault(true);
    cmd_no->setAutoDefault(true);
    // The answer and the flag are set before unload(), as form_unload reads the flag and the form
    // may be gone afterwards.
    connect(cmd_yes, &QPushButton::clicked, this, [this] {
        give_answer(true);
        answered_ = true;
        unload();
    });
    connect(cmd_no, &QPushButton::clicked, this, [this] {
        give_answer(false);
        answered_ = true;
        unload();
    });
    setTabOrder(cmd_yes, cmd_no);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_yes);
    buttons->addWidget(cmd_no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addLayout(buttons);
}

void frm_yes_no::form_load()
{
    // A question closed from the title bar must never find the Yes of an earlier one.
    give_answer(false);
    setWindowTitle(QString());
    set_back_color(this, QColor(192, 192, 255));
    fix_dialog_window(this, 6000, 3000);
    Label1->setText(question_);
    cmd_yes->setFocus();
}

void frm_yes_no::form_unload(bool&)
{
    // Without the flag, the unload that follows a click on Yes would turn the answer back to No.
    if (!answered_) give_answer(false);
}

void frm_yes_no::set_question(const QString& text, bool* answer)
{
    question_ = text;
    answer_to_ = answer;
    Label1->setText(question_);
    give_answer(false);
}

void frm_yes_no::give_answer(bool yes)
{
    answer_ = yes;
    if (answer_to_) *answer_to_ = yes;
}

bool ask_yes_no(const QString& text)
{
    bool yes = false;
    QPointer<frm_yes_no> form = forms::get<frm_yes_no>();
    form->set_question(text, &yes);
    form->show_modal();
    // The form may still exist here; it must not keep the address of `yes`, which ends with this
    // call.
    if (form) form->forget_answer_place();
    return yes;
}
