/*
 * Replaces a state name carried by accounts with one from the GST state list. There is no save
 * button: choosing an entry in the second box runs the change at once, so the first box must be
 * filled before it. After a change both lists are read again, so the first shows the states the
 * accounts now carry.
 */
#include "screens/masters/frm_update_states.h"
#include "engine/app/session.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_items.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

frm_update_states::frm_update_states()
{
    lbl_heading = heading_label("Update State Name", this);
    Combo1 = typing_combo(this);
    Combo2 = typing_combo(this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbl_heading, 0, 0, 1, 2);
    add_caption_row(grid, 1, 0, "Select", Combo1);
    add_caption_row(grid, 2, 0, "Save As", Combo2);
    grid->setColumnMinimumWidth(1, 250);
    grid->setRowStretch(3, 1);
    setTabOrder(Combo1, Combo2);
    // activated comes only from a choice by the user, not from setCurrentIndex or clear, so
    // refilling the lists does not start another save.
    connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2_Click(); });
}

void frm_update_states::form_load()
{
    fill_lists();
}

void frm_update_states::fill_lists()
{
    style_form(this);
    try {
        Combo2->clear();
        Combo2->addItems(gst_state_names(session_books()));
        Combo1->clear();
        Combo1->addItems(account_states(session_books()));
    } catch (const db::Error& e) {
        show_error(e);
    }
    // Filling a box selects its first entry; this leaves both blank, also after a failed read.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    Combo1->clearEditText();
    Combo2->clearEditText();
}

void frm_update_states::Combo2_Click()
{
    if (!check_required_field(Combo1, "Select Name")) return;
    // The old name is passed just as it stands in the box, since it has to be found among the
    // accounts; only the new one is trimmed.
    const QString from = Combo1->currentText();
    const QString to = Combo2->currentText().trimmed();
    try {
        if (map_state_name(session_books(), from, to) == 0) {
            // A hand-typed state that no account carries: nothing was changed.
            ui::msg_box("No Account Has The State " + from, ui::vbExclamation, "Notice");
            Combo1->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    fill_lists();
    Combo1->setFocus();
}
