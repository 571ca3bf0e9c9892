/*
 * A small dialog that prints the purchase list or the chopada for one date. On loading it fills in
 * the last date found in Daily_Entry_Master and reweighs the posted lots of the current firm. Both
 * buttons take their date through print_date and print nothing unless it is valid. Closing the
 * window brings the main menu back.
 */
#include "purchase/lists/frm_purchase_list.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_dates.h"
#include "common/mdl_form_openers.h"
#include "common/mdl_messages.h"
#include "common/mdl_next_numbers.h"
#include "common/mdl_report.h"
#include "common/mdl_road_links.h"
#include "common/mdl_style.h"
#include "platform/forms/ui_seam.h"
#include "purchase/lists/mdl_purchase_lists.h"
#include "purchase/mdl_verify_bill.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frm_purchase_list::frm_purchase_list()
{
    setWindowTitle("Purchase List");
    Label2 = heading_label("Purchase List", this);
    Label18 = new QLabel("Date", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setFont(QFont("Courier New", 12));
    cmd_print = new QPushButton("Print List", this);
    cmd_post = new QPushButton("Print Chopada", this);

    auto* date_row = new QHBoxLayout;
    date_row->addWidget(Label18);
    date_row->addWidget(txt_date, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_print);
    buttons->addWidget(cmd_post);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(date_row);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setTabOrder(txt_date, cmd_print);
    setTabOrder(cmd_print, cmd_post);
    set_key_preview(true);
    // Lets eventFilter see the date box gain focus.
    txt_date->installEventFilter(this);

    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_post, &QPushButton::clicked, this, [this] { cmd_post_Click(); });
}

void frm_purchase_list::form_load()
{
    style_form(this);
    fix_dialog_window(this, 3765, 3240);
    centre_on_screen(this);
    // The weights are brought into line before the window is shown; a failure is shown and
    // the window opens all the same.
    report_errors([this] {
        // The steps share one guarded call, so an exception in one skips those after it; the focus
        // is set outside and happens either way.
        txt_date->setText(last_date_in_table("Daily_Entry_Master", "Tranct_Date").toString("dd-MM-yyyy"));
        open_connection();
        reweigh_posted_lots(main_db(), g().current_fid);
    });
    txt_date->setFocus();
}

// The cancel flag is left unnamed and untouched, so this form never refuses to close.
void frm_purchase_list::form_unload(bool&) { show_main_menu(); }

bool frm_purchase_list::form_key_down(QKeyEvent* e)
{
    // The key counts as handled even when no opener is found for the form.
    if (e->key() == Qt::Key_F4) {
        if (const FormOpener open = form_opener("frm_cancel_purchase")) report_errors(open);
        return true;
    }
    // Enter in the date box and Esc do nothing here; the close box closes the window.
    if (focusWidget() == txt_date && (forms::is_enter_key(e) || e->key() == Qt::Key_Escape)) return true;
    return e->key() == Qt::Key_Escape;
}

bool frm_purchase_list::eventFilter(QObject* watched, QEvent* e)
{
    // The filter runs before the line edit's own focus handling, which may move the cursor or
    // selection, so selecting waits for the next turn of the event loop. Positions 0 and 1 hold
    // the day: in 05-04-2024 the "05" is selected, ready to be typed over.
    if (watched == txt_date && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txt_date, [this] { txt_date->setSelection(0, 2); });
    return Form::eventFilter(watched, e);
}

// On an invalid date the operator is told and put back in the box, and the invalid date is
// returned; callers must test it before printing.
QDate frm_purchase_list::print_date()
{
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbInformation);
        txt_date->setFocus();
    }
    return date;
}

void frm_purchase_list::cmd_print_Click()
{
    const QDate date = print_date();
    if (!date.isValid()) return;
    print_report("Purchase_List2", false, false, 1, CrystalReport1,
                 purchase_lists::posted_bills_list_formula(date, g().current_fid));
}

void frm_purchase_list::cmd_post_Click()
{
    const QDate date = print_date();
    if (!date.isValid()) return;
    // Report name and formula come as a pair from one call, which is also given the GST start
    // date, so they must be passed on together.
    const purchase_lists::Print p = purchase_lists::chopada_print(date, g().current_fid, g().gst_start_date);
    print_report(p.report, false, false, 1, CrystalReport1, p.formula);
}
