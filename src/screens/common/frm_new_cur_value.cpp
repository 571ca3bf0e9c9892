/*
 * Gets one amount from the user in a modal box. The function and the form share just
 * app_state().new_amount_value: ask_new_amount stores the caller's amount there before the window
 * opens, accept_value overwrites it on Enter or OK, and the value found there after the window
 * closes is returned. Text1 itself is not read after closing.
 */
#include "screens/common/frm_new_cur_value.h"
#include "screens/common/app_state.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_new_cur_value::frm_new_cur_value()
{
    Label1 = new QLabel("Enter New Value", this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont lf("Tahoma");
    lf.setPointSize(18);
    Label1->setFont(lf);

    Text1 = new QLineEdit(this);
    QFont tf("Verdana");
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    Text1->setFont(tf);
    // Only digits, "." and Backspace reach the box; Enter passes to accept the value.
    apply_key_filter(Text1, "Amt");
    connect(Text1, &QLineEdit::returnPressed, this, [this] { accept_value(); });

    cmd_ok = new QPushButton("OK", this);
    cmd_ok->hide();
    connect(cmd_ok, &QPushButton::clicked, this, [this] { accept_value(); });

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addWidget(cmd_ok);
    layout->addStretch();
}

void frm_new_cur_value::form_load()
{
    setWindowTitle(QString());
    fix_dialog_window(this, 4000, 4000);
    // The box opens empty: the preset amount is not displayed, and text from an earlier showing is
    // dropped.
    Text1->clear();
    Text1->setFocus();
}

void frm_new_cur_value::accept_value()
{
    app_state().new_amount_value = read_leading_number(Text1->text());
    unload();
}

Money ask_new_amount(Money current, std::optional<QPoint> at)
{
    // Must come before show_modal(), or a box closed without Enter would return the amount of an
    // earlier call.
    app_state().new_amount_value = current;
    frm_new_cur_value* f = forms::get<frm_new_cur_value>();
    if (at) f->move(*at);
    f->show_modal();
    return app_state().new_amount_value;
}
