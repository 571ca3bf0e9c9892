/*
 * Prints one of two reports for the date in the box, the list of bills or the chopada. Both
 * buttons take the same path: print_date reads and checks the date, a purchase_lists function
 * turns it and the session's firm into a report formula, and print_report is given the result. The
 * date box, the labels and the report control are inherited from the base window.
 */
#include "screens/purchase/lists/frm_purchase_list.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_purchase_list::frm_purchase_list() : purchase_list_window("Purchase List")
{
    cmd_print = new QPushButton("Print List", this);
    cmd_post = new QPushButton("Print Chopada", this);

    // The grid and its companions stay out of this small window's layout (hidden).
    lbl->hide();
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
    layout->addWidget(Label3);
    layout->addStretch(1);
    setTabOrder(txt_date, cmd_print);
    setTabOrder(cmd_print, cmd_post);

    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_post, &QPushButton::clicked, this, [this] { cmd_post_Click(); });
}

void frm_purchase_list::form_load()
{
    // The weights are brought into line before the window is shown; a failure is shown and
    // the window opens all the same.
    style_with_date_and_weights();
    fix_dialog_window(this, 3765, 3240);
    centre_on_screen(this);
    txt_date->setFocus();
}

void frm_purchase_list::form_unload(bool&) { open_main_menu(); }

// The message and the focus are dealt with here, so a caller has only to test the returned date
// and leave if it is invalid.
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
    print_report(session_books(), "Purchase_List2", false, false, 1, CrystalReport1,
                 purchase_lists::posted_bills_list_formula(date, session().current_fid));
}

void frm_purchase_list::cmd_post_Click()
{
    const QDate date = print_date();
    if (!date.isValid()) return;
    // Here the report's name is chosen along with its formula, from the date, the firm and the GST
    // start date, whereas the bill list has a fixed report name.
    const purchase_lists::Print p = purchase_lists::chopada_print(date, session().current_fid, session().gst_start_date);
    print_report(session_books(), p.report, false, false, 1, CrystalReport1, p.formula);
}
