/*
 * Takes an item, a date and a percentage and stores the percentage for the current firm. Moving
 * into the percentage box starts a check that the firm has billed purchases of the item on that
 * date, and a failed check sends the focus back to the date. Saving checks the date, the number
 * and the item again, but not the purchases. After a save the form loads itself afresh for the
 * next entry. The item is kept only as the text of its box and is looked up by name at each use.
 */
#include "screens/common/form_keys.h"
#include "screens/books/stock/frm_declare_shortage.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

frm_declare_shortage::frm_declare_shortage()
{
    setWindowTitle("Shortage Percentage");
    Label1 = heading_label("Shortage Percentage", this);
    cmb_item = typing_combo(this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_per = new QLineEdit(this);
    make_number_box(txt_per, NumberKind::Rate, "Shortage %");
    cmd_save = new QPushButton("&Save", this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    add_caption_row(grid, 1, 0, "Select Item", cmb_item);
    add_caption_row(grid, 2, 0, "Date", txt_date);
    add_caption_row(grid, 3, 0, "Shortage %", txt_per);
    grid->addWidget(cmd_save, 4, 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(1, 250);
    grid->setRowStretch(5, 1);
    setTabOrder(cmb_item, txt_date);
    setTabOrder(txt_date, txt_per);
    setTabOrder(txt_per, cmd_save);
    forms::set_own_enter(txt_date);
    move_on_when_chosen(cmb_item, txt_date);
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    txt_date->installEventFilter(this);
    txt_per->installEventFilter(this);
    set_key_preview(true);
}

void frm_declare_shortage::form_load()
{
    style_form(this);
    try {
        fill_item_list(cmb_item);
    } catch (const db::Error& e) {
        show_error(e);
    }
    cmb_item->setCurrentIndex(-1);
    cmb_item->clearEditText();
    txt_per->clear();
    txt_date->setText(QDate::currentDate().toString("dd-MM-yyyy"));
}

bool frm_declare_shortage::form_key_down(QKeyEvent* e)
{
    if (forms::is_enter_key(e) && focusWidget() == txt_date) {
        txt_per->setFocus();
        return true;
    }
    return false;
}

bool frm_declare_shortage::form_event_filter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // Selects the two day digits of dd-MM-yyyy, ready to be typed over. The zero timer runs
        // this after the box has finished its own focus handling, which could otherwise change the
        // selection.
        if (watched == txt_date) QTimer::singleShot(0, txt_date, forms::guarded([box = txt_date] { box->setSelection(0, 2); }));
        if (watched == txt_per && !checking_) QTimer::singleShot(0, this, forms::guarded([this] { check_purchases(); }));
    }
    return Form::form_event_filter(watched, e);
}

void frm_declare_shortage::check_purchases()
{
    // The call was queued when the box took the focus, so the focus may have moved on since; then
    // there is nothing to check.
    if (focusWidget() != txt_per || checking_) return;
    // Stays set while the message is up: when it closes and the focus returns to the percentage
    // box, the event filter must not queue a second check.
    checking_ = true;
    bool bought = false;
    try {
        const QDate day = date_in_box(txt_date);
        const qint64 item = item_id_by_name(session_books(), cmb_item->currentText());
        // An invalid date or an unknown item (id 0) stops before the purchase query and ends in
        // the same message as a day without purchases.
        bought = day.isValid() && item != 0 && has_billed_purchases_on(main_db(), session().current_fid, item, day);
    } catch (const db::Error& e) {
        show_error(e);
    }
    if (!bought) {
        ui::msg_box("Sorry ,No Purchases on the Date You Selected", ui::vbOKOnly);
        txt_date->setFocus();
    }
    checking_ = false;
}

void frm_declare_shortage::cmd_save_Click()
{
    const QDate day = date_in_box(txt_date);
    if (!day.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbCritical, "Sorry");
        txt_date->setFocus();
        return;
    }
    if (!check_number_box(txt_per)) return;
    try {
        const qint64 item = item_id_by_name(session_books(), cmb_item->currentText());
        if (item == 0) {
            ui::msg_box(kInvalidItem, ui::vbCritical, "Sorry");
            cmb_item->setFocus();
            return;
        }
        save_shortage_percent(main_db(), session().current_fid, item, day, read_leading_number(txt_per->text()).to_double());
    } catch (const db::Error& e) {
        if (!show_if_database_failure(e)) ui::msg_box(e.text(), ui::vbCritical, "Sorry");
        return;
    }
    show_saved_message();
    // Refills the item list, empties the item and the percentage and puts the date back to today.
    form_load();
    cmb_item->setFocus();
}
