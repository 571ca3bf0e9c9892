/*
 * Gets one date from the user in a modal box and hands it back through app_state().new_date_value.
 * ask_new_date presets that value, and ok_clicked replaces it just when the box holds a valid
 * date, so closing the window otherwise returns the caller's own date. Enter in the date box is
 * caught by form_key_down and turned into a click on OK, which gives both ways in the same check.
 */
#include "screens/common/frm_new_dt.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/platform/forms/ui_seam.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_new_dt::frm_new_dt()
{
    Label1 = new QLabel("Enter New Date", this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont lf("Verdana");
    lf.setPointSize(12);
    lf.setBold(true);
    Label1->setFont(lf);

    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    QFont df("Courier New");
    df.setPointSize(12);
    txt_date->setFont(df);

    cmd_ok = new QPushButton("OK", this);
    cmd_ok->setAutoDefault(true);
    connect(cmd_ok, &QPushButton::clicked, this, [this] { ok_clicked(); });

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(Label1);
    layout->addWidget(txt_date, 0, Qt::AlignHCenter);
    layout->addWidget(cmd_ok, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void frm_new_dt::form_load()
{
    setWindowTitle(QString());
    fix_dialog_window(this, 4000, 2500);
    txt_date->setFocus();
    // Enter in the box presses OK whatever it holds; the box's own returnPressed fires
    // only for a completely typed date.
    set_key_preview(true);
}

bool frm_new_dt::form_key_down(QKeyEvent* e)
{
    // Enter counts here just while the date box has the focus; returning false leaves other keys
    // to their usual handling.
    if ((e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) || focusWidget() != txt_date) return false;
    cmd_ok->click();
    return true;
}

void frm_new_dt::ok_clicked()
{
    // Runs before the box is read, because it may complete a partly typed date.
    check_masked_date(txt_date);
    const QDate d = date_in_box(txt_date);
    if (!d.isValid()) {
        ui::msg_box("Enter Valid Date.", ui::vbOKOnly);
        txt_date->setFocus();
        return;
    }
    app_state().new_date_value = d;
    unload();
}

QDate ask_new_date(const QDate& current)
{
    // Stored first, so that leaving without OK gives back `current`.
    app_state().new_date_value = current;
    forms::get<frm_new_dt>()->show_modal();
    return app_state().new_date_value;
}
