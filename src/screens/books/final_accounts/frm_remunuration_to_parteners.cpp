/*
 * Posts one partner's remuneration from a name and an amount. The name comes from a type-ahead
 * list, whose acceptance moves the focus to the amount, and Enter there runs post_amount. After a
 * successful posting the boxes are cleared for the next partner.
 */
#include "screens/books/final_accounts/frm_remunuration_to_parteners.h"
#include "engine/books/final_accounts/mdl_account_grouping.h"
#include "engine/books/final_accounts/mdl_remuneration.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

frm_remunuration_to_parteners::frm_remunuration_to_parteners()
{
    setWindowTitle("Remuneration To Partners");
    Label1 = heading_label("Remuneration To Partners", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    // The date is for display: post_amount does not pass it on, so letting the user edit the box
    // would not change the posting.
    txt_date->setReadOnly(true);
    txt_name = new QLineEdit(this);
    txt_amt = new QLineEdit(this);
    make_number_box(txt_amt, NumberKind::Amount, "Amount");
    forms::set_own_enter(txt_amt);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    add_caption_row(grid, 1, 0, "Date", txt_date);
    add_caption_row(grid, 2, 0, "Name", txt_name);
    add_caption_row(grid, 3, 0, "Amount", txt_amt);
    grid->setColumnMinimumWidth(1, 300);
    grid->setRowStretch(4, 1);
    setTabOrder(txt_date, txt_name);
    setTabOrder(txt_name, txt_amt);

    lst_list_all = new QListWidget(this);
    names_ = new TypeAheadBox(txt_name, lst_list_all, TypeAheadKind::heads_with_ids, this);
    connect(names_, &TypeAheadBox::accepted, this, [this] { txt_amt->setFocus(); });
    set_key_preview(true);
}

// Also called after each posting. It resets the date and the focus but not the name and amount,
// which post_amount clears itself.
void frm_remunuration_to_parteners::form_load()
{
    style_form(this);
    lst_list_all->hide();
    txt_date->setText(session().year_to.toString("dd-MM-yyyy"));
    txt_name->setFocus();
}

bool frm_remunuration_to_parteners::form_key_down(QKeyEvent* e)
{
    // Enter is taken here in the amount box alone; elsewhere false leaves the key to the usual
    // handling.
    if (forms::is_enter_key(e) && focusWidget() == txt_amt) {
        post_amount();
        return true;
    }
    return false;
}

// The checks run from cheap to costly: a number the box accepts, an amount above zero, the user's
// right, then the posting. Zero or a negative amount ends it without a message.
void frm_remunuration_to_parteners::post_amount()
{
    if (!check_number_box(txt_amt)) return;
    const Money amount = read_leading_number(txt_amt->text());
    if (amount <= Money()) return;
    if (!check_right(Right::cash)) return;
    try {
        // A name that matches no partner posts nothing. Both boxes keep their text, and the focus
        // goes back to the name.
        if (post_remuneration(session_books(), txt_name->text(), amount) == RemunerationResult::unknown_partner) {
            ui::msg_box(kSelectAccount, ui::vbExclamation);
            txt_name->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("OK", ui::vbOKOnly);
    form_load();
    txt_name->clear();
    txt_amt->clear();
    // The name box has changed since form_load hid the list, so the list is hidden once more
    // before the next entry.
    lst_list_all->hide();
    txt_name->setFocus();
}
