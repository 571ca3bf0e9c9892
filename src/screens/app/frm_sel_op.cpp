/*
 * Offers two large buttons, one leading to the firm chooser and one starting a companion program.
 * The keys G and C run the same handlers as the buttons, Esc unloads the form, and its unload
 * opens frm_sql_backup.
 */
#include "screens/app/frm_sel_op.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/app/frm_select_Firm.h"
#include "engine/app/mdl_start_up.h"
#include "screens/app/program_forms.h"
#include "screens/admin/frm_sql_backup.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {
QPushButton* picture_button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    b->setFont(f);
    b->setMinimumSize(160, 160);
    return b;
}
}

frm_sel_op::frm_sel_op()
{
    Image1 = picture_button("General\nMerchants", this);
    Image2 = picture_button("Commission\nAgents", this);
    connect(Image1, &QPushButton::clicked, this, [this] { Image1_Click(); });
    connect(Image2, &QPushButton::clicked, this, [this] { Image2_Click(); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(Image2);
}

void frm_sel_op::form_load()
{
    setWindowTitle("Pelmor Solutions");
    // Whole-number division gives a fixed window of 390 by 232 pixels.
    setFixedSize(5850 / 15, 3480 / 15);
    centre_on_screen(this);
    set_key_preview(true);
    // A database error is shown and the load still completes, so both choices stay available.
    try {
        fix_zero_year_ids();
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frm_sel_op::Image1_Click()
{
    forms::open_in_place_of(this, show_modeless_form<frm_select_Firm>);
}

void frm_sel_op::Image2_Click()
{
    // Minimized, not unloaded, so form_unload does not run and the backup form stays closed.
    showMinimized();
    if (!start_companion_program())
        ui::msg_box(companion_missing_message(), ui::vbInformation, "Action Needed");
}

void frm_sel_op::form_unload(bool&)
{
    show_modeless_form<frm_sql_backup>();
}

// Plain letters can act as commands because the form has no text box to type into.
bool frm_sel_op::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_G: Image1_Click(); return true;
    case Qt::Key_C: Image2_Click(); return true;
    case Qt::Key_Escape: unload(); return true;
    default: return false;
    }
}
