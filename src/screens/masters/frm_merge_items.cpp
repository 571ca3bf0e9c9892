/*
 * Folds one item into another, both picked by name from two lists with the same items. Loading the
 * form fills the lists. The button looks up both names, asks for confirmation and calls
 * merge_items, then refills the lists so that they show the items as stored after the merge. A
 * refusal or a database error leaves both names in place for another try.
 */
#include "screens/masters/frm_merge_items.h"
#include "engine/app/session.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_items.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The message comes first and the focus after it, so the user lands in the box to be corrected
// once the message is closed.
void refuse(const QString& text, QComboBox* box)
{
    ui::msg_box(text, ui::vbExclamation, "Error");
    box->setFocus();
}
}

frm_merge_items::frm_merge_items()
{
    setWindowTitle("Merge Items");
    lbl_heading = heading_label("Merge Items", this);
    cmb_from = typing_combo(this);
    cmb_to = typing_combo(this);
    Command1 = new QPushButton("&Merge", this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbl_heading, 0, 0, 1, 2);
    add_caption_row(grid, 1, 0, "From", cmb_from);
    add_caption_row(grid, 2, 0, "To", cmb_to);
    grid->addWidget(Command1, 3, 1);
    grid->setColumnMinimumWidth(1, 250);
    grid->setRowStretch(4, 1);
    setTabOrder(cmb_from, cmb_to);
    setTabOrder(cmb_to, Command1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_merge_items::form_load()
{
    fill_lists();
}

void frm_merge_items::fill_lists()
{
    style_form(this);
    try {
        fill_item_list(cmb_from);
        fill_item_list(cmb_to);
    } catch (const db::Error& e) {
        show_error(e);
    }
    // Adding items to an empty combo box selects the first one, so without this both boxes would
    // open with an item already chosen.
    for (QComboBox* c : {cmb_from, cmb_to}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
}

void frm_merge_items::Command1_Click()
{
    const QString from = cmb_from->currentText();
    const QString to = cmb_to->currentText();
    try {
        const Books b = session_books();
        if (item_id_of(b, from) == 0) return refuse(no_such_item_text, cmb_from);
        if (item_id_of(b, to) == 0) return refuse(no_such_item_text, cmb_to);
        // Ids are compared, not texts, so two spellings that find the same item are refused as
        // well.
        if (item_id_of(b, from) == item_id_of(b, to)) return refuse("From And To Are The Same Item", cmb_to);
        // The merge cannot be undone: the moved rows no longer tell which item they had.
        if (ui::msg_box("Merge " + from + " Into " + to + " ?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                        "Merge Items") != ui::vbYes)
            return;
        // The merge reports these cases itself, since the items can change while the question
        // above stands open.
        switch (merge_items(b, from, to)) {
        case MergeResult::merged: break;
        case MergeResult::from_not_found: return refuse(no_such_item_text, cmb_from);
        case MergeResult::to_not_found: return refuse(no_such_item_text, cmb_to);
        case MergeResult::same_item: return refuse("From And To Are The Same Item", cmb_to);
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    fill_lists();
}
