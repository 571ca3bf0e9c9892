/*
 * Edits the opening bags and weight of one item. Accepting an item from the type-ahead list looks
 * up its id and loads the stored figures into the two number boxes, then sends Tab to move on.
 * Saving checks the number boxes, finds the item again from its typed name and stores both figures
 * under its id. No id is kept between the two steps, so the text in the item box decides which
 * item is written.
 */
#include "screens/masters/frm_chili_op.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/items/items.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_items.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/common/mdl_messages.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// A stored quantity as a box shows it: "12", "12.5".
QString quantity_text(double v) { return plain_number_text(v); }
}

frm_chili_op::frm_chili_op()
{
    lbl_heading = heading_label("Opening Stock", this);
    txt_item = new QLineEdit(this);
    txt_item->setObjectName("txt_item");
    lst_item = new QListWidget(this);
    Text1 = new QLineEdit(this);
    txt_op_qntl = new QLineEdit(this);
    cmb_save = new QPushButton("&Save", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbl_heading, 0, 0, 1, 2);
    add_caption_row(grid, 1, 0, "Item", txt_item);
    add_caption_row(grid, 2, 0, "No Of Bags", Text1);
    add_caption_row(grid, 3, 0, "Weight", txt_op_qntl);
    grid->addWidget(cmb_save, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);

    setTabOrder(txt_item, Text1);
    setTabOrder(Text1, txt_op_qntl);
    setTabOrder(txt_op_qntl, cmb_save);

    // Enter in the item box moves on even while the list is open; Down enters the list.
    item_list_ = new TypeAheadBox(txt_item, lst_item, DistinctSource::item_name, this);
    limit_length(txt_item, item_name_length_limit());
    make_number_box(Text1, NumberKind::Count, "No Of Bags");
    make_number_box(txt_op_qntl, NumberKind::Weight, "Weight");
    connect(item_list_, &TypeAheadBox::accepted, this, [this] { lst_item_chosen(); });
    connect(cmb_save, &QPushButton::clicked, this, [this] { cmb_save_Click(); });
}

void frm_chili_op::form_load()
{
    style_form(this);
}

void frm_chili_op::form_unload(bool&)
{
    open_main_menu();
}

void frm_chili_op::lst_item_chosen()
{
    try {
        const qint64 id = item_id_by_name(session_books(), txt_item->text().trimmed());
        if (id != 0) {
            // The boxes are filled only when the item is known and has a stored opening stock.
            if (const auto stock = load_opening_stock(session_books(), id)) {
                Text1->setText(quantity_text(stock->bags));
                txt_op_qntl->setText(quantity_text(stock->weight));
            }
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Relies on the tab order set in the constructor: from the item box it leads to No Of Bags.
    // After a database error it is not reached, so the focus does not move.
    send_keys("{TAB}");
}

void frm_chili_op::cmb_save_Click()
{
    // Checks the form's number boxes before anything is read from them, so a refused entry stops
    // the save before the database is used.
    if (!check_number_boxes(this)) return;
    try {
        open_connection();
        const qint64 id = items::id_of_name(session_books(), txt_item->text().trimmed());
        // The name may have been typed and not chosen, so it can match no item. Nothing is stored
        // then, and the other boxes keep their figures.
        if (id == 0) {
            ui::msg_box(no_such_item_text, ui::vbExclamation, "Error");
            txt_item->setFocus();
            return;
        }
        // The order matters: bags first, then weight.
        save_opening_stock(session_books(), id, {read_leading_number(Text1->text()).to_double(),
                                read_leading_number(txt_op_qntl->text()).to_double()});
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Details Saved Successfully", ui::vbInformation);
    // Reached only after a successful save; the focus then goes back to Item for the next entry.
    style_form(this);
    txt_item->setFocus();
}
