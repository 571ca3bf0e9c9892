/*
 * Collects a period, an optional party and one selection, and prints the matching form list. The
 * same code serves both lists: the flag given to the constructor settles captions and object
 * names, leaves out the F1 and F2 keys and travels in the print request. form_load fills the
 * period from the session's year and takes the bill kind once. Enter in the second date box then
 * runs print_list, which checks the input, builds the request and prints the report chosen for it.
 */
#include "screens/sales/form_lists/frm_clist.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/sales/form_lists/mdl_form_lists.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

frm_clist::frm_clist() : frm_clist(false) {}

frm_clist::frm_clist(bool f_list) : f_list_(f_list) { build(); }

void frm_clist::build()
{
    // The object names depend on the list, so a search by name must know which list it has: the
    // title label is Label1 on one and lbl_title on the other.
    setObjectName(f_list_ ? "frm_flist" : "frm_clist");
    lbl_title = heading_label(f_list_ ? "F  Form List" : "C Form List", this);
    lbl_title->setObjectName(f_list_ ? "Label1" : "lbl_title");
    Frame1 = new QGroupBox(f_list_ ? "Date Range" : QString(), this);
    Frame1->setObjectName("Frame1");
    lbl_name = new QLabel(f_list_ ? "Name" : "Name :", Frame1);
    txt_party_nm = new QLineEdit(Frame1);
    txt_party_nm->setObjectName("txt_party_nm");
    // The list is a child of the form and sits in no layout, so it can float over the boxes
    // without being clipped to Frame1.
    lst_nms = new QListWidget(this);
    lst_nms->setObjectName("lst_nms");
    lst_nms->hide();
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName("Text1");
    make_masked_date_box(Text1);
    txt_date = new QLineEdit(Frame1);
    txt_date->setObjectName("txt_date");
    make_masked_date_box(txt_date);
    Check1 = new QCheckBox("All Bills", this);
    Check1->setObjectName("Check1");
    Check2 = new QCheckBox("Issued Bills", this);
    Check2->setObjectName("Check2");
    Check3 = new QCheckBox(f_list_ ? "Bills To ssued" : "Bills To Be Issued", this);
    Check3->setObjectName("Check3");

    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(lbl_name, 0, 0);
    frame->addWidget(txt_party_nm, 0, 1, 1, 3);
    add_caption_row(frame, 1, 0, "From", Text1);
    add_caption_row(frame, 1, 2, "To", txt_date);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(lbl_title);
    layout->addWidget(Frame1);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* b : {Check1, Check2, Check3}) boxes->addWidget(b);
    layout->addLayout(boxes);
    layout->addStretch(1);
    setTabOrder(txt_party_nm, Text1);
    setTabOrder(Text1, txt_date);
    setTabOrder(txt_date, Check1);

    party_ahead_ = new TypeAheadBox(txt_party_nm, lst_nms, TypeAheadKind::heads, this);
    connect(party_ahead_, &TypeAheadBox::accepted, this, [this] { Text1->setFocus(); });
    // clicked comes from the operator's click and not from setChecked, so the unticking done in
    // ticked() does not call ticked() again.
    for (QCheckBox* b : {Check1, Check2, Check3})
        connect(b, &QCheckBox::clicked, this, [this, b] { ticked(b); });
}

void frm_clist::form_load()
{
    set_key_preview(true);
    report_errors([this] { style_form(this); });
    const Session& s = session();
    Text1->setText(s.year_from.toString("dd-MM-yyyy"));
    txt_date->setText(s.year_to.toString("dd-MM-yyyy"));
    // The kind is taken once here; a later change of sale_bill_type does not alter what an open
    // list prints.
    kind_ = app_state().sale_bill_type;
    if (!f_list_) lbl_title->setText(form_lists::c_list_title(kind_));
    txt_party_nm->setFocus();
}

void frm_clist::form_unload(bool&) { open_main_menu(); }

bool frm_clist::form_key_down(QKeyEvent* e)
{
    // Tested before the F-list return below, so Enter prints on both lists.
    if (forms::is_enter_key(e) && QApplication::focusWidget() == txt_date) {
        print_list();
        return true;
    }
    if (f_list_) return false;
    if (e->key() == Qt::Key_F1) {
        show_key_legend(this, "F2   = Update C-Form Number");
        return true;
    }
    return e->key() == Qt::Key_F2;
}

// At most one selection is ticked.
void frm_clist::ticked(QCheckBox* box)
{
    // The clicked box itself is left as the click made it. Clicking a ticked box therefore leaves
    // none ticked, and print_list then does nothing.
    for (QCheckBox* b : {Check1, Check2, Check3})
        if (b != box) b->setChecked(false);
}

void frm_clist::print_list()
{
    form_lists::Request r;
    r.from = date_in_box(Text1);
    r.to = date_in_box(txt_date);
    // Both ends of the period must be real dates; the request goes no further with either one
    // invalid.
    if (!r.from.isValid() || !r.to.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbCritical, "Error");
        return;
    }
    if (Check1->isChecked()) r.selection = form_lists::Selection::all;
    else if (Check2->isChecked()) r.selection = form_lists::Selection::issued;
    else if (Check3->isChecked()) r.selection = form_lists::Selection::to_be_issued;
    else return;
    r.fid = session().current_fid;
    r.kind = kind_;
    r.f_list = f_list_;
    // A blank party skips the lookup and leaves r.hid at its default. A lookup that fails ends the
    // print here.
    if (!txt_party_nm->text().trimmed().isEmpty() &&
        !report_errors([&] { r.hid = head_id_by_name(session_books(), txt_party_nm->text()); }))
        return;
    // The report, its copies and its formula all follow from the request. The title is passed from
    // the label, so the paper carries the heading shown on the screen.
    const bill::PrintChoice p = form_lists::print_choice(r);
    print_report(session_books(), p.report, false, false, p.copies, CrystalReport1, p.formula, {{"list_title", lbl_title->text()}});
}
