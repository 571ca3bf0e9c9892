/*
 * Builds and runs the bill screen that the GST bill forms share. The constructor creates the
 * widgets once; load_screen resets them, reads the starting data and ends in load_document, which
 * applies the derived screen's ScreenParts and brings back a pending or handed-over bill. The
 * entered lines live in lines_, the source for the grid, the totals and the bill that screen_bill
 * gathers. A line is sent to the database when it is entered and its answer may come later, so
 * load_screen and save_lines settle what is outstanding before they drop their lists.
 */
#include "screens/gst/gst_bill_template.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "engine/platform/guard.h"
#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

const QColor kHeading(151, 187, 185);
const QColor kEntry(192, 255, 192);

QLineEdit* box(QWidget* parent, bool shown = true)
{
    auto* e = new QLineEdit(parent);
    if (!shown) e->hide();
    return e;
}

// The list is a child of the form and stands in no layout, so it can lie over other fields without
// moving them and is not cut off at the edge of a panel.
QListWidget* floating_list(QWidget* form)
{
    auto* l = new QListWidget(form);
    l->hide();
    return l;
}

// A caption over its box, in a row of the header or the line entry; the caption is
// remembered for the box.
void over(QGridLayout* g, int col, QLabel* caption, QWidget* field, std::map<QWidget*, QLabel*>& captions,
          int span = 1)
{
    // Caption and box share the same columns in rows 0 and 1. A span of 2 from column 2 fills
    // columns 2 and 3, so the next field has to start at 4. The entry in captions is what later
    // lets show_field hide both together.
    g->addWidget(caption, 0, col, 1, span);
    g->addWidget(field, 1, col, 1, span);
    captions[field] = caption;
}

QFrame* panel(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->hide();
    return f;
}

}

// While a base constructor runs, C++ does not reach a derived class's overrides. That is why
// family() and screen_parts() are asked in load_screen and not during the building.
gst_bill_template::gst_bill_template() { build(); }

void gst_bill_template::build()
{
    auto* layout = new QVBoxLayout(this);
    // The four builders create the widgets and the rest of this method places them, so they have
    // to run first: the layouts below use the pointers they set.
    build_header(this);
    build_lines(this);
    build_totals(this);
    build_panels(this);

    // Heading bar: the document, the firm, the deemed tick and the kind.
    auto* heading = new QHBoxLayout;
    heading->addWidget(lbl_frame);
    heading->addWidget(lbl_firm_name, 1);
    heading->addWidget(chk_deemed);
    heading->addWidget(lbl_type);
    layout->addLayout(heading);

    auto* header = new QGridLayout;
    over(header, 0, new QLabel("PO No/Order By", this), txt_ord_by, captions_);
    over(header, 1, new QLabel("E-Way Bill No", this), txt_eway, captions_);
    over(header, 2, new QLabel("Select Party", this), txt_party_nm, captions_, 2);
    over(header, 4, new QLabel("Date", this), txt_date, captions_);
    over(header, 5, new QLabel("Inv No", this), txt_inv_no, captions_);
    over(header, 6, new QLabel("State", this), txt_state, captions_);
    lbl_code = new QLabel("Code", this);
    over(header, 7, lbl_code, txt_code, captions_);
    over(header, 8, new QLabel("GSTN", this), txt_gstn, captions_);
    header->setColumnStretch(2, 3);
    layout->addLayout(header);

    auto* entry = new QGridLayout;
    lbl_select_item = new QLabel("Select Item", this);
    over(entry, 0, lbl_select_item, txt_item, captions_, 2);
    over(entry, 2, lp, txt_bagwt, captions_);
    over(entry, 3, lq, txt_bags, captions_);
    over(entry, 4, lt, txt_wt, captions_);
    over(entry, 5, lr, txt_rate, captions_);
    over(entry, 6, new QLabel("Amount", this), txt_amt, captions_);
    over(entry, 7, new QLabel("Disc %", this), txt_disc_perc, captions_);
    over(entry, 8, new QLabel("Disc Amt", this), txt_disc_amt, captions_);
    over(entry, 9, new QLabel("Net Amt", this), txt_net, captions_);
    over(entry, 10, new QLabel("Item Description", this), txt_descr, captions_, 2);
    entry->setColumnStretch(0, 2);
    entry->setColumnStretch(10, 2);
    layout->addLayout(entry);
    layout->addWidget(lbl_hint);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    goods_area_ = left;
    // The goods grid keeps to the left of its area, where the totals below it start, at its
    // columns' width and its area's height, beside a stretch that takes the room its
    // columns leave; it never stands centred over an empty bill to move once lines show.
    // (An alignment in the layout would size it to the table's own hint once a line lets
    // it be narrower than its columns.)
    auto* grid_row = new QHBoxLayout;
    grid_row->addWidget(msgflx_kot, 1);
    grid_row->addStretch(0);
    left->addLayout(grid_row, 1);
    // The firm's GSTN, when asked for, stands under the goods: the goods and their totals
    // keep their width while it shows, and the screen its size once it is answered.
    left->addWidget(fram_gstn);
    left->addWidget(fram_totals);
    body->addLayout(left, 1);
    auto* side = new QVBoxLayout;
    // The side panels share one column and start hidden. A hidden panel takes no height, so
    // whichever is shown moves to the top.
    for (QFrame* f : {fram_show_address, fram_address, Frame_net_amt, Frame_delete, fram_n, fram_lorry})
        side->addWidget(f);
    // A strip of no height, as wide as the lorry panel it keeps the place of (a spacer
    // would leave the column empty, and the room between the goods and it unkept).
    side_room_ = new QWidget(this);
    side_room_->setFixedSize(0, 0);
    side->addWidget(side_room_);
    side->addStretch(1);
    body->addLayout(side);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmd_save, cmd_print, cmd_cancel, cmd_clear, Command5, cmd_pro, Command2, Command1, cmd_pro_list})
        buttons->addWidget(b);
    buttons->addWidget(chk_n);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Enter moves through the header, the line and the totals in this order.
    const QList<QWidget*> order = {txt_ord_by, txt_eway, txt_party_nm, txt_date, txt_inv_no, txt_state, txt_code,
                                   txt_gstn, txt_item, txt_bagwt, txt_bags, txt_wt, txt_rate, txt_disc_perc,
                                   txt_disc_amt, txt_descr,
                                   txt_frieght, txt_prt[0], txt_amt_k[0], txt_prt[1], txt_amt_k[1], txt_prt[2],
                                   txt_amt_k[2], txt_prt[3], txt_amt_k[3], cmd_save, cmd_print, cmd_cancel, cmd_clear,
                                   txt_transport, txt_l_no, txt_own, txt_dr, cmd_lorry_close, txt_dlno, txt_checkpost,
                                   lst_less, txt_per_bag, txt_lrfx, txt_lradv, txt_lr_bal};
    // Each call puts one widget straight after the one before it, so the pairs must be linked from
    // front to back. The line fields run on into the charges and the buttons, and the lorry panel
    // comes after those. A new field has to be added to the list at its place, or it is reached
    // out of turn.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    wire();
}

void gst_bill_template::build_header(QWidget* p)
{
    lbl_frame = new QLabel("Sales", p);
    lbl_firm_name = new QLabel("Dashboard", p);
    lbl_type = new QLabel(p);
    chk_deemed = new QCheckBox("Deemed Export", p);
    txt_ord_by = box(p);
    txt_eway = box(p);
    txt_party_nm = box(p);
    lst_nms = floating_list(p);
    txt_date = box(p);
    make_masked_date_box(txt_date);
    txt_inv_no = box(p);
    make_number_box(txt_inv_no, NumberKind::Count, "Inv No");
    txt_state = box(p);
    txt_code = box(p);
    txt_gstn = box(p);
    // A GSTIN's fifteen characters show whole.
    fit_box_to_text(txt_gstn, "29AAAAA0000A1Z5");
    txt_hd_id = box(p, false);
    txt_state_code = box(p, false);
    txt_country = box(p, false);
    txt_to = box(p, false);
    txt_from = box(p, false);

    fram_show_address = panel(p);
    auto* sa = new QVBoxLayout(fram_show_address);
    sa->addWidget(new QLabel("Party Address", fram_show_address));
    lst_show_address = new QListWidget(fram_show_address);
    // Without focus the list is for reading; clicking it does not take the cursor out of the field
    // being typed in.
    lst_show_address->setFocusPolicy(Qt::NoFocus);
    sa->addWidget(lst_show_address);

    fram_gstn = panel(p);
    auto* fg = new QVBoxLayout(fram_gstn);
    lblgstn = new QLabel("Firm GSTN", fram_gstn);
    // The question names the firm, however long its name.
    lblgstn->setWordWrap(true);
    txt_firm_gstn = box(fram_gstn);
    txt_uom = box(fram_gstn, false);
    fg->addWidget(lblgstn);
    fg->addWidget(txt_firm_gstn);
}

void gst_bill_template::build_lines(QWidget* p)
{
    txt_sno = box(p, false);
    txt_item = box(p);
    lst_it_nms = floating_list(p);
    lp = new QLabel("Wt/Bag", p);
    lq = new QLabel("No Of Bags", p);
    lt = new QLabel("Total Weight", p);
    lr = new QLabel("Rate/Quintal", p);
    txt_bagwt = box(p);
    // The lines grid shows weights and rates "00.00": their boxes take two decimals.
    make_number_box(txt_bagwt, NumberKind::Weight, "Wt/Bag", false, 2);
    txt_bags = box(p);
    make_number_box(txt_bags, NumberKind::Count, "No Of Bags");
    txt_wt = box(p);
    make_number_box(txt_wt, NumberKind::Weight, "Total Weight", false, 2);
    txt_rate = box(p);
    make_number_box(txt_rate, NumberKind::Rate, "Rate", false, 2);
    txt_amt = box(p);
    // Amount and net can be filled by code but not typed into, and without focus they are passed
    // over when the cursor moves through the line. They are therefore missing from the tab order
    // in build.
    txt_amt->setReadOnly(true);
    txt_amt->setFocusPolicy(Qt::NoFocus);
    txt_disc_perc = box(p);
    make_number_box(txt_disc_perc, NumberKind::Rate, "Disc %", true);
    txt_disc_amt = box(p);
    make_number_box(txt_disc_amt, NumberKind::Amount, "Disc Amt", true);
    txt_net = box(p);
    txt_net->setReadOnly(true);
    txt_net->setFocusPolicy(Qt::NoFocus);
    txt_descr = box(p);
    txt_edit_sr_no = box(p, false);
    Frame1 = new QFrame(p);
    Frame1->hide();
    // These boxes are not hidden themselves; they stay out of sight because their parent Frame1
    // is. They still hold text, and they have no place in a layout.
    txt_hsn = box(Frame1);
    txt_sgst = box(Frame1);
    txt_cgst = box(Frame1);
    txt_igst = box(Frame1);
    lbl_hint = new QLabel("To Delete Double Click on S No  To Edit Double Click on Other Columns", p);
    msgflx_kot = new Grid(p);
}

void gst_bill_template::build_totals(QWidget* p)
{
    fram_totals = new QFrame(p);
    auto* g = new QGridLayout(fram_totals);
    // Locks a totals box and hands it back, so that a box can be created and locked in one
    // expression.
    const auto ro = [&](QLineEdit* e) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    txt_ttl_bags = ro(box(fram_totals));
    txt_ttl_wt = ro(box(fram_totals));
    txt_ttl_amt = ro(box(fram_totals));
    // The caption goes in the given column and the box in the next one, so calls at columns 0, 2
    // and 4 fill the six columns of row 0.
    const auto beside = [&](const char* caption, QLineEdit* e, int row, int col) {
        auto* l = new QLabel(caption, fram_totals);
        g->addWidget(l, row, col);
        g->addWidget(e, row, col + 1);
        captions_[e] = l;
    };
    beside("Total Bags", txt_ttl_bags, 0, 0);
    beside("Total Wt", txt_ttl_wt, 0, 2);
    beside("Amount", txt_ttl_amt, 0, 4);

    l3 = new QLabel("Frieght Charges", fram_totals);
    txt_frieght = box(fram_totals);
    make_number_box(txt_frieght, NumberKind::Amount, "Frieght Charges", true);
    g->addWidget(l3, 1, 0);
    g->addWidget(txt_frieght, 1, 1);
    captions_[txt_frieght] = l3;
    // The four charges take rows 2 to 5, the account name over columns 0 and 1 and the amount in
    // column 2. Their lists belong to the form and not to the totals frame, since a child widget
    // is cut off at its parent's edge.
    for (int k = 0; k < 4; ++k) {
        txt_prt[size_t(k)] = box(fram_totals);
        lst_acnms[size_t(k)] = floating_list(p);
        txt_amt_k[size_t(k)] = box(fram_totals);
        make_number_box(txt_amt_k[size_t(k)], NumberKind::Amount, "Amount", true);
        g->addWidget(txt_prt[size_t(k)], 2 + k, 0, 1, 2);
        g->addWidget(txt_amt_k[size_t(k)], 2 + k, 2);
    }
    // The fourth amount is for code to set; the user can still type the name beside it.
    txt_amt_k[3]->setReadOnly(true);

    l2 = new QLabel("Taxable Amount", fram_totals);
    txt_sub_total = ro(box(fram_totals));
    g->addWidget(l2, 1, 4);
    g->addWidget(txt_sub_total, 1, 5);
    fram_tax = new QFrame(fram_totals);
    auto* t = new QGridLayout(fram_tax);
    txt_ttl_sgst = ro(box(fram_tax));
    txt_ttl_cgst = ro(box(fram_tax));
    txt_ttl_igst = ro(box(fram_tax));
    int tax_row = 0;
    for (auto [caption, e] : {std::pair{"SGST", txt_ttl_sgst}, std::pair{"CGST", txt_ttl_cgst},
                              std::pair{"IGST", txt_ttl_igst}}) {
        auto* l = new QLabel(caption, fram_tax);
        t->addWidget(l, tax_row, 0);
        // The row moves on after the box is placed, so caption and box share it. Advancing it at
        // the caption would set them a row apart.
        t->addWidget(e, tax_row++, 1);
        captions_[e] = l;
    }
    // The three taxes sit in a frame of their own over rows 2 to 4, so that they can be shown or
    // hidden as one block. Total Tax follows in row 5.
    g->addWidget(fram_tax, 2, 4, 3, 2);
    l1 = new QLabel("Total Tax", fram_totals);
    txt_ttl_tax = ro(box(fram_totals));
    g->addWidget(l1, 5, 4);
    g->addWidget(txt_ttl_tax, 5, 5);
    Line3 = new QFrame(fram_totals);
    Line3->setFrameShape(QFrame::HLine);
    g->addWidget(Line3, 6, 0, 1, 6);
    lblg = new QLabel("Grand Total", fram_totals);
    txt_grand = ro(box(fram_totals));
    QFont gf = txt_grand->font();
    gf.setBold(true);
    txt_grand->setFont(gf);
    g->addWidget(lblg, 7, 4);
    g->addWidget(txt_grand, 7, 5);

    cmd_save = new QPushButton("&Save", p);
    cmd_print = new QPushButton("&Print", p);
    cmd_cancel = new QPushButton("&Cancel", p);
    cmd_clear = new QPushButton("&Clear", p);
    Command5 = new QPushButton("Prin&t", p);
    cmd_pro = new QPushButton("&Profarma Bill", p);
    Command2 = new QPushButton("Save All", p);
    Command1 = new QPushButton("HELP", p);
    cmd_pro_list = new QPushButton("&Profarma List", p);
    chk_n = new QCheckBox("Remarks", p);
    // The buttons start hidden. show_totals_area brings up save, print, cancel and clear once
    // there are lines, and show_screen_parts decides about HELP.
    for (QWidget* w : std::initializer_list<QWidget*>{cmd_save, cmd_print, cmd_cancel, cmd_clear, Command5, cmd_pro,
                                                      Command2, Command1, cmd_pro_list, chk_n})
        w->hide();
}

void gst_bill_template::build_panels(QWidget* p)
{
    fram_address = panel(p);
    auto* a = new QGridLayout(fram_address);
    lbl_delivery = new QLabel("Delivery To", fram_address);
    a->addWidget(lbl_delivery, 0, 0, 1, 2);
    const char* captions[3] = {"Name", "Address", "Place"};
    // Three of the four address boxes get a caption and a place. The fourth stays hidden, but it
    // must exist because screen_bill reads all four.
    for (int k = 0; k < 4; ++k) {
        txt_add[size_t(k)] = box(fram_address, k < 3);
        if (k < 3) {
            a->addWidget(new QLabel(captions[k], fram_address), 1 + k, 0);
            a->addWidget(txt_add[size_t(k)], 1 + k, 1);
        }
    }
    cmb_Del_state = typing_combo(fram_address);
    lbl_del_state = new QLabel("State", fram_address);
    a->addWidget(lbl_del_state, 4, 0);
    a->addWidget(cmb_Del_state, 4, 1);
    txt_del_state_code = box(fram_address, false);
    MSFlexGrid2 = new Grid(fram_address);
    MSFlexGrid2->set_cols(4);
    a->addWidget(MSFlexGrid2, 5, 0, 1, 2);
    Command3 = new QPushButton("&Close", fram_address);
    Command4 = new QPushButton("Clear", fram_address);
    a->addWidget(Command3, 6, 0);
    a->addWidget(Command4, 6, 1);

    fram_lorry = panel(p);
    auto* l = new QGridLayout(fram_lorry);
    int row = 0;
    // The box pointer is taken by reference, so the member itself is set. The row moves on with
    // each call, which makes the order of the calls the order on the screen; lst_less takes a row
    // of its own between Check Post and Frieght/Bag.
    const auto add = [&](const char* caption, QLineEdit*& e) {
        e = box(fram_lorry);
        l->addWidget(new QLabel(caption, fram_lorry), row, 0);
        l->addWidget(e, row++, 1);
    };
    add("Transport", txt_transport);
    add("Lorry No", txt_l_no);
    add("Lr.own.Nm", txt_own);
    add("Driver Name", txt_dr);
    add("DL No", txt_dlno);
    add("Check Post ", txt_checkpost);
    lst_less = new QListWidget(fram_lorry);
    lst_less->setMaximumHeight(48);
    l->addWidget(lst_less, row++, 0, 1, 2);
    add("Frieght/Bag", txt_per_bag);
    add("Frieght", txt_lrfx);
    add("Advance", txt_lradv);
    add("Balance", txt_lr_bal);
    // These boxes are created by the add calls above, so turning them into number boxes has to
    // wait until here.
    for (QLineEdit* e : {txt_per_bag, txt_lrfx, txt_lradv, txt_lr_bal})
        make_number_box(e, NumberKind::Amount, "Frieght");
    add("ARE No", txt_areno);
    add("ARE Date", txt_aredate);
    cmd_lorry_close = new QPushButton("&Close", fram_lorry);
    // The button stands in a third column beside the first row and so takes no row from the
    // fields.
    l->addWidget(cmd_lorry_close, 0, 2);
    lst_lorry = floating_list(p);
    txt_list = box(fram_lorry, false);

    Frame_net_amt = panel(p);
    auto* n = new QGridLayout(Frame_net_amt);
    txt_qnty = box(Frame_net_amt);
    txt_vat11 = box(Frame_net_amt);
    txt_net_amt = box(Frame_net_amt);
    make_number_box(txt_qnty, NumberKind::Weight, "Weight In Qntl");
    make_number_box(txt_vat11, NumberKind::Rate, "Tax %");
    make_number_box(txt_net_amt, NumberKind::Rate, "Net Rate");
    lbl_rate = new QLabel("0.00", Frame_net_amt);
    lbl_diff = new QLabel("0.00", Frame_net_amt);
    Command6 = new QPushButton("&Close", Frame_net_amt);
    n->addWidget(new QLabel("Weight In Qntl", Frame_net_amt), 0, 0);
    n->addWidget(txt_qnty, 0, 1);
    n->addWidget(new QLabel("Tax %", Frame_net_amt), 1, 0);
    n->addWidget(txt_vat11, 1, 1);
    n->addWidget(new QLabel("Net Rate", Frame_net_amt), 2, 0);
    n->addWidget(txt_net_amt, 2, 1);
    n->addWidget(new QLabel("Rate :", Frame_net_amt), 3, 0);
    n->addWidget(lbl_rate, 3, 1);
    n->addWidget(new QLabel("Diff :", Frame_net_amt), 4, 0);
    n->addWidget(lbl_diff, 4, 1);
    n->addWidget(Command6, 5, 1);

    Frame_delete = panel(p);
    auto* d = new QGridLayout(Frame_delete);
    d->addWidget(new QLabel("Forced Delete Invoice", Frame_delete), 0, 0, 1, 2);
    txt_inv_no_for_del = box(Frame_delete);
    make_number_box(txt_inv_no_for_del, NumberKind::Count, "Invoice Number");
    cmd_delete_bill = new QPushButton("Delete", Frame_delete);
    d->addWidget(new QLabel("Invoice Number", Frame_delete), 1, 0);
    d->addWidget(txt_inv_no_for_del, 1, 1);
    d->addWidget(cmd_delete_bill, 2, 1);

    fram_n = panel(p);
    auto* r = new QVBoxLayout(fram_n);
    r->addWidget(new QLabel("Remarks", fram_n));
    // The index of a remark box is also its place in the header's notes: screen_bill copies the
    // six one to one, so both counts have to change together.
    for (int k = 0; k < 6; ++k) {
        txt_n[size_t(k)] = box(fram_n);
        r->addWidget(txt_n[size_t(k)]);
    }
}

void gst_bill_template::form_load()
{
    // Clear goes through the same load_screen but then puts the cursor in the e-way box instead of
    // the first field.
    set_key_preview(true);
    load_screen();
    // Shown for the first time, the screen starts in its first field.
    txt_ord_by->setFocus();
}

// The load: styling, the columns older databases lack, the proposed number and today's
// date, the grid, this copy's pending lines discarded, and a drill-down bill recalled.
bool gst_bill_template::load_screen()
{
    // What came of the lines sent before is told before the screen begins afresh.
    take_lines_answered(true);
    // Emptied after the answers were taken: the other way round, a line that failed to reach the
    // database would be forgotten without a word.
    lines_ahead_.clear();
    unconfirmed_line_.reset();
    try {
        // Styling touches the boxes and can set off their events. While filling_ is true the
        // handlers that test it take no such event for the user's typing or leaving a field.
        filling_ = true;
        style_gst_form(this);
        filling_ = false;
        setWindowState(windowState() | Qt::WindowMaximized);
        lbl_frame->setAutoFillBackground(true);
        set_back_color(lbl_frame, kHeading);
        set_fore_color(lbl_frame, Qt::white);
        QFont hf = lbl_frame->font();
        hf.setBold(true);
        hf.setPointSize(20);
        lbl_frame->setFont(hf);
        lbl_firm_name->setAutoFillBackground(false);
        lbl_firm_name->setText(session().firm_name);
        set_fore_color(lbl_firm_name, kHeading.darker(160));
        lbl_frame->setText(debit_note_mode_ ? "Debit Note" : "Sales");
        // A charge line names an account: its box shows a long account name whole, on every
        // screen of the family.
        for (QLineEdit* e : txt_prt) fit_box_to_text(e, bill::kLongAccountName);
        // The lorry panel beside the goods keeps room for its names, numbers and figures.
        for (QLineEdit* e : {txt_transport, txt_own, txt_dr, txt_checkpost, txt_dlno, txt_areno})
            fit_box_to_text(e, bill::kNameSample);
        fit_box_to_text(txt_l_no, bill::kLorryNumberSample);
        for (QLineEdit* e : {txt_per_bag, txt_lrfx, txt_lradv, txt_lr_bal}) fit_box_to_text(e, "0000000.00");
        fit_box_to_text(txt_aredate, "00-00-0000");

        // The connection has to be open before main_db() is used, and the columns have to exist
        // before the reads further down that may name them.
        open_connection();
        // The columns older databases lack (known for the session once seen: no probe at a
        // later opening), then everything the screen shows read in one wait.
        for (const char* col : {"del_state", "del_state_code"}) ensure_column(main_db(), "invoice_details_master", col, "varchar(100)");
        ensure_column(main_db(), "head_master", "gstn", "varchar(50)");
        for (const char* col : {"areno", "aredate", "gst_type"}) ensure_column(main_db(), "invoice_details_master", col, "varchar(50)");
        for (const char* col : {"ttl_sgst", "ttl_cgst", "ttl_igst", "taxable_value", "sgst_rate", "sgst_value",
                                "cgst_rate", "cgst_value", "igst_rate", "igst_value"})
            ensure_column(main_db(), "invoice_details_master", col, "money");
        ensure_column(main_db(), "invoice_details_master", "pending_copy", "varchar(100)");
        ensure_column(main_db(), "invoice_details_master", "bill_form", "varchar(100)");
        ensure_column(main_db(), family().proforma_table, "bill_form", "varchar(100)");
        // start_ carries the proposed number, this copy's pending lines and the firm's GSTN from a
        // single read. load_document works from it, so it must be fresh on each load, also after
        // Clear.
        start_ = gst_bill::read_screen_start(main_db(), gst_bill::Context::of(session_books()), family(), doc());
        lorry_lists_.clear();
        firm_gstn_ = start_.firm_gstn;
        main_db().cache().keep(firm_gstn_key(), std::make_shared<const bool>(true), {"firm_master"});
        // These captions are the defaults, and screen_caption_hook runs later and wins. On the
        // debit note "Total Bags" set here becomes "No Of Bags". With the flag set the captions
        // stay as they are.
        if (!app_state().returns_screen_flag) {
            lp->setText("Wt/Bag");
            lq->setText("Total Bags");
            lt->setText("Total Weight");
            lr->setText("Rate/Quintal");
        }
        lblgstn->setText("Enter GSTN Of " + session().firm_name);
        // The list is emptied first because Clear loads the screen again and would otherwise add
        // the states a second time. Qt selects the first entry when an empty combo box is filled;
        // index -1 takes that back, so no state counts as chosen until the user picks one.
        cmb_Del_state->clear();
        cmb_Del_state->addItems(gst_bill::listed_state_names(main_db()));
        cmb_Del_state->setCurrentIndex(-1);

        // Without items that carry an HSN no line could be taxed, so the user is sent to the item
        // screen. The load stops here with false: the resets below and load_document are not run,
        // and cmd_clear_Click stops as well.
        if (!gst_bill::listed_items_with_hsn(main_db())) {
            ui::msg_box("Update ITEM Details First", ui::vbInformation, "Notice");
            open_form("frm_gst_item");
            return false;
        }
        // zer_bill stands for lines being on the screen. It goes back to true in load_document
        // when pending lines return, and clear_asked uses it to decide whether there is something
        // to lose.
        zer_bill = false;
        for (QLineEdit* e : {txt_item, txt_bagwt, txt_bags, txt_wt, txt_rate, txt_amt, txt_disc_perc, txt_disc_amt,
                             txt_net, txt_descr})
            set_back_color(e, kEntry);

        txt_sno->setText("1");
        // Today, or on a day outside the open year the same day and month inside it, as the
        // cash entries propose.
        show_proposed_day(txt_date);
        // The screen lets go of the bill it held. With no owned number, supplier or supplier's
        // number left, what is entered next stands as a new bill and not as a change to the old
        // one.
        owned_number_ = 0;
        forms::document_left(this);
        document_dropped();
        owned_supplier_ = 0;
        owned_supplier_number_.clear();
        editing_pending_ = false;
        set_grid_headings();
        lines_.clear();
        // write_line and erase_line work on the table named here, so it has to go back to the
        // family's own table whenever the grid starts afresh.
        grid_table_ = family().table;
        current_item_ = gst_bill::Item();

        txt_ord_by->setText("Phone");
        txt_from->setText(session().firm_place);
        lst_less->clear();
        lst_less->addItems({"Own Lorry Frieght", "Party Lorry Frieght"});
        // Both freight modes show whole in the list's own font.
        lst_less->setMaximumHeight(QWIDGETSIZE_MAX);
        // The height is the rows plus the frame above and below and two pixels to spare: two rows
        // of 18 pixels in a frame of 1 give 36 + 2 + 2 = 40. The limit of 48 from build_panels is
        // lifted first, as a larger font may need more.
        lst_less->setFixedHeight(lst_less->count() * lst_less->sizeHintForRow(0) + 2 * lst_less->frameWidth() + 2);
        // With no row selected freight_mode answers none, so a bill does not take on a freight
        // mode the user has not picked.
        lst_less->setCurrentRow(-1);
        lst_less->clearSelection();

        // This comes last because it may put a whole bill on the screen; any reset that ran after
        // it would wipe that bill again.
        load_document();
    } catch (const std::exception& e) {
        // An exception from the styling leaves the flag set, and the handlers would then go on
        // ignoring the user's events.
        filling_ = false;
        const auto* de = dynamic_cast<const db::Error*>(&e);
        // A failure the database layer reports itself is not told twice. Otherwise the database
        // error's own text is preferred to the general exception text.
        if (!show_if_database_failure(e))
            ui::msg_box(de ? de->text() : QString::fromStdString(e.what()), ui::vbOKOnly);
        return false;
    }
    return true;
}

void gst_bill_template::load_document()
{
    const gst_bill::Context ctx = gst_bill::Context::of(session_books());
    proposed_number_ = start_.proposed;
    // The proposed number goes in first, so that a bill recalled further down can replace it.
    txt_inv_no->setText(QString::number(proposed_number_));
    const ScreenParts parts = screen_parts();
    // Pending lines this copy left are discarded (none: nothing to write). A database open
    // for reading only keeps what it holds: the screen opens to read and print its bills,
    // and each write it would make is refused as it comes.
    if (!parts.keeps_pending && !start_.pending.empty() && !main_db().link().read_only())
        gst_bill::discard_pending_lines(main_db(), ctx, family());
    show_screen_parts(parts);
    screen_caption_hook();
    if (parts.keeps_pending && !start_.pending.empty()) {
        // The unsaved bill this screen left comes back as it was.
        zer_bill = true;
        Get_current_bill_details();
    }
    // Taken after the discarding and the recall, so that writes this screen has just made are not
    // mistaken later for a change from elsewhere.
    pending_seen_ = pending_mark();

    // A bill handed over by the account statement is recalled once.
    if (const qint64 number = std::exchange(recall.bill_no, 0); number > 0) {
        // The handed-over number was set to zero as it was read, so a later Clear does not fetch
        // the bill again, even if this recall fails. From here the bill takes the same path as a
        // number typed in and confirmed with Enter.
        txt_inv_no->setText(QString::number(number));
        txt_inv_no_KeyPress_enter();
    }
}

gst_bill::LineTax gst_bill_template::item_tax(const gst_bill::Item& it, Money amount) const
{
    // The kind comes from the text in lbl_type, so the heading has to be right before a line is
    // taxed.
    return gst_bill::line_tax(kind(), chk_deemed->isChecked(), it, amount);
}

bool gst_bill_template::number_given() const
{
    // A supplier's number is whatever the supplier wrote.
    if (supplier_bill()) return !txt_inv_no->text().trimmed().isEmpty();
    // Zero stands for no number given.
    return number_in_box() != 0;
}

std::pair<quint64, quint64> gst_bill_template::pending_mark() const
{
    const db::Connection& c = main_db();
    // The mark pairs the connection's generation with the count of writes to the pending table.
    // Two equal marks mean the same connection and no counted write between them; a reconnection
    // or a write makes them differ.
    return {c.link().generation(), c.catalog().writes_to(pending_table())};
}

qint64 gst_bill_template::write_pending_line(const gst_bill::Line& l)
{
    // Sends the line without waiting for the database. The result is the row's key if the answer
    // is already in, or kKeyToCome, in which case the line waits in lines_ahead_ until
    // take_lines_answered picks it up. Callers must be ready for both.
    written_.reset();
    // Compared before the line is sent, because the line's own write would change the mark.
    const bool known = pending_mark() == pending_seen_;
    const qint64 hid = read_leading_whole_number(txt_hd_id->text());
    const QDate date = date_in_box();
    // The answer may be taken inside another step's wait: the screen takes it up once the
    // event loop runs again.
    const QPointer<gst_bill_template> self(this);
    const auto write = send_line(hid, date, l, [self] {
        // The screen may be closed before the answer arrives, so the pointer is tested when the
        // answer comes and again when the timer fires. QPointer turns null once the screen is
        // destroyed, where a plain pointer would dangle.
        if (self) QTimer::singleShot(0, self, forms::guarded([self] {
                                         if (self) self->take_lines_answered(false);
                                     }));
    });
    qint64 key = kKeyToCome;
    if (write->answered()) key = write->key(main_db());
    else lines_ahead_.push_back({write, l});
    // written_ keeps the line as it will be stored, with key 0 while the real one is still to
    // come. It is left empty when the table had changed since it was last seen, because then other
    // rows may differ too and this one line does not tell the whole story.
    if (known) written_ = Written{line_as_stored(l, key == kKeyToCome ? 0 : key), {hid, date}};
    return key;
}

std::shared_ptr<bill::PendingLineWrite> gst_bill_template::send_line(qint64 hid, const QDate& date,
                                                                     const gst_bill::Line& l,
                                                                     std::function<void()> answered)
{
    return gst_bill::send_pending_line(main_db(), gst_bill::Context::of(session_books()), hid, date, l, family(),
                                       std::move(answered));
}

gst_bill::Line gst_bill_template::line_as_stored(const gst_bill::Line& l, qint64 key) const
{
    return gst_bill::stored_pending_line(l, key, family());
}

// pending_mark counts writes to this table, so it has to name the one that send_line fills. With
// another name, changes to the pending lines would go unnoticed.
QString gst_bill_template::pending_table() const { return "invoice_details_master"; }

void gst_bill_template::save_lines(const std::function<void()>& save)
{
    try {
        save();
    } catch (...) {
        // Not saved: the lines' own fates are told first (a connection lost with them asked
        // about by their marks).
        take_lines_answered(true);
        // The same exception goes on to the caller, which still learns that the save failed. The
        // lists are not emptied on this path.
        throw;
    }
    // The save took this screen's pending lines, a line left unconfirmed with them.
    lines_ahead_.clear();
    unconfirmed_line_.reset();
}

void gst_bill_template::write_line(const gst_bill::Line& l)
{
    // A pending line is changed in invoice_details_master whatever table the grid was filled from;
    // a line of a saved bill is changed in grid_table_.
    gst_bill::update_line(main_db(), gst_bill::Context::of(session_books()), l.pending ? "invoice_details_master" : grid_table_, l,
                          family());
}

void gst_bill_template::erase_line(qint64 sr_no)
{
    gst_bill::delete_line(main_db(), gst_bill::Context::of(session_books()), grid_table_, sr_no);
}

void gst_bill_template::set_grid_headings()
{
    Grid* gr = msgflx_kot;
    gr->set_cols(16);
    gr->set_rows(1);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(0);
    const int widths[11] = {650, 1500, 1000, 1200, 1500, 1500, 1500, 2000, 1000, 1000, 1000};
    // Eleven of the sixteen columns have a width. Columns 11 to 15 get zero and stay out of sight,
    // yet hold text: write_grid_row keeps the line's stored number in column 15.
    for (int c = 0; c < 16; ++c) gr->set_col_width(c, c < 11 ? widths[c] : 0);
    fit_grid_width_100(gr);
    set_grid_headers_11(gr, "S.No", "Item", "Wt/Bag", "No Of Bags", "Total Wt", "Rate", "Amount", "Description",
                        "SGST", "CGST", "IGST");
    MSFlexGrid2->set_rows(1);
    MSFlexGrid2->set_cols(4);
    set_grid_headers_4(MSFlexGrid2, "Name", "Address", "Place", "State");
}

void gst_bill_template::cmd_clear_Click()
{
    // When the load fails the user has already been told, and the totals and the focus stay where
    // they were.
    if (!load_screen()) return;
    show_totals_area(false);
    Command5->hide();
    txt_eway->setFocus();
}

bool gst_bill_template::clear_asked()
{
    // A screen that keeps its pending lines shows them again after Clear: nothing of them
    // is dropped.
    const bool drops_lines = zer_bill && !lines_.empty() && !screen_parts().keeps_pending;
    // Unsaved changes are asked about under the bill's saved name, otherwise lines that would be
    // lost are asked about as this bill, and with neither the screen is cleared at once. A debit
    // note with three pending lines and no unsaved changes is cleared without a question, as its
    // lines come back. A refusal returns false with nothing touched.
    if (holds_unsaved_changes() ? !forms::clear_without_saving(saved_name())
                                : drops_lines && !forms::clear_without_saving(kThisBill))
        return false;
    cmd_clear_Click();
    return true;
}

void gst_bill_template::chk_deemed_Click()
{
    // Kept as it was when the bill on the screen stays.
    if (!clear_asked()) chk_deemed->setChecked(!chk_deemed->isChecked());
}

void gst_bill_template::show_totals_area(bool shown)
{
    const ScreenParts parts = screen_parts();
    fram_totals->setVisible(shown || parts.totals_before_lines);
    // The four buttons are switched together first, and the two a screen may lack are hidden
    // afterwards. In the other order this loop would bring back a Cancel that the debit note does
    // not offer.
    for (QPushButton* b : {cmd_save, cmd_print, cmd_cancel, cmd_clear}) b->setVisible(shown && parts.bill_buttons);
    if (!parts.cancel) cmd_cancel->hide();
    if (!parts.print) cmd_print->hide();
    if (!shown) fram_lorry->hide();
    else if (parts.lorry) fram_lorry->show();
}

void gst_bill_template::keep_room(QWidget* w, bool kept)
{
    QSizePolicy p = w->sizePolicy();
    // A layout normally closes the gap of a hidden widget. With this set the gap stays, so nothing
    // around it jumps when the widget appears.
    p.setRetainSizeWhenHidden(kept);
    w->setSizePolicy(p);
}

void gst_bill_template::show_screen_parts(const ScreenParts& parts)
{
    // What shows with the lines has its place before them.
    keep_room(fram_totals);
    // The lorry panel's width is kept beside the goods before it shows with the lines. (Its
    // height is not: another panel shown there meanwhile, the party's address, stands
    // alone.)
    // (Its width as it will show: its boxes styled as they will be when shown.)
    fram_lorry->ensurePolished();
    side_room_->setFixedSize(parts.lorry ? fram_lorry->sizeHint().width() : 0, 0);
    for (QPushButton* b : {cmd_save, cmd_clear}) keep_room(b, parts.bill_buttons);
    keep_room(cmd_print, parts.bill_buttons && parts.print);
    keep_room(cmd_cancel, parts.bill_buttons && parts.cancel);
    // The bill's kind has room of its own at the heading's end: the party chosen moves
    // nothing.
    int widest = 0;
    for (gst_bill::Kind k : {gst_bill::Kind::local, gst_bill::Kind::interstate, gst_bill::Kind::export_invoice,
                             gst_bill::Kind::bill_of_supply})
        for (const QString& caption : {kind_caption(k), gst_bill::caption_of(k, true)})
            widest = std::max(widest, lbl_type->fontMetrics().horizontalAdvance(caption));
    // The width is the longest caption, the label's margin on both sides and four pixels to spare:
    // 120 pixels of text with a margin of 2 give 128.
    lbl_type->setMinimumWidth(widest + 2 * lbl_type->margin() + 4);
    lbl_type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chk_deemed->setVisible(parts.deemed);
    lbl_code->setVisible(parts.state_code);
    txt_code->setVisible(parts.state_code);
    lbl_del_state->setVisible(parts.delivery_state);
    cmb_Del_state->setVisible(parts.delivery_state);
    Command1->setVisible(parts.help);
    lblg->setVisible(parts.grand_caption);
    for (QWidget* w : {txt_disc_perc, txt_disc_amt, txt_net}) show_field(w, parts.line_discount);
    show_field(txt_descr, parts.description);
    // The freight charge in the totals goes with the lorry panel; a screen without a lorry shows
    // neither.
    l3->setVisible(parts.lorry);
    txt_frieght->setVisible(parts.lorry);
}

void gst_bill_template::show_field(QWidget* field, bool shown)
{
    field->setVisible(shown);
    // A box with no remembered caption is switched alone.
    if (QLabel* caption = field_caption(field)) caption->setVisible(shown);
}

QLabel* gst_bill_template::field_caption(QWidget* field) const
{
    // Looked up with find because the operator [] would add an empty entry for an unknown box, and
    // cannot be used in a const method at all.
    const auto it = captions_.find(field);
    return it == captions_.end() ? nullptr : it->second;
}

QString gst_bill_template::kind_caption(gst_bill::Kind k) const { return gst_bill::caption_of(k); }

bool gst_bill_template::supplier_bill() const
{
    const gst_bill::Doc d = doc();
    // A proforma is left out even on the purchase side. For a supplier's bill number_given accepts
    // any text, while a proforma needs a number other than zero.
    return d.purchase && !d.proforma;
}

bool gst_bill_template::debit_note_mode() const { return debit_note_mode_; }

gst_bill::Doc gst_bill_template::doc() const { return gst_bill::doc_of(family(), proforma_mode_, debit_note_mode_); }

// The label is the one place the kind is kept. A screen that words its captions differently in
// kind_caption has to use words that kind_of_caption recognises, or the kind read back here is
// wrong.
gst_bill::Kind gst_bill_template::kind() const { return gst_bill::kind_of_caption(lbl_type->text()); }

qint64 gst_bill_template::number_in_box() const { return read_leading_whole_number(txt_inv_no->text()); }

// The leading :: picks the free function; without it the name would mean this method, which takes
// no box.
QDate gst_bill_template::date_in_box() const { return ::date_in_box(txt_date); }

gst_bill::FreightMode gst_bill_template::freight_mode() const
{
    // The rows follow the order in which load_screen adds the two texts, own lorry first and party
    // second. Changing that order there changes the meaning of the bills saved from here. No
    // selection is row -1 and falls through to none.
    switch (lst_less->currentRow()) {
    case 0: return gst_bill::FreightMode::own;
    case 1: return gst_bill::FreightMode::party;
    default: break;
    }
    return gst_bill::FreightMode::none;
}

gst_bill::Bill gst_bill_template::screen_bill() const
{
    // Gathers the boxes as they stand, without checking them: dates, numbers and names have to be
    // checked by whoever uses the bill.
    gst_bill::Bill b;
    gst_bill::Header& h = b.header;
    h.hid = read_leading_whole_number(txt_hd_id->text());
    h.date = date_in_box();
    h.kind = kind();
    h.party_state = txt_state->text();
    h.eway = txt_eway->text();
    h.ord_by = txt_ord_by->text();
    h.to = txt_to->text();
    h.from = txt_from->text();
    // On a screen without a delivery state the two fields keep their empty start, so text left in
    // the hidden boxes does not get into the bill.
    if (screen_parts().delivery_state) {
        h.del_state = cmb_Del_state->currentText();
        h.del_state_code = txt_del_state_code->text();
    }
    for (int k = 0; k < 4; ++k) h.address[size_t(k)] = txt_add[size_t(k)]->text();
    for (int k = 0; k < 6; ++k) h.notes[size_t(k)] = txt_n[size_t(k)]->text();
    for (int k = 0; k < 4; ++k) h.heads[size_t(k)] = txt_prt[size_t(k)]->text();
    // Four account names are taken but three amounts; the read-only fourth box is not part of
    // charges.
    for (int k = 0; k < 3; ++k) h.charges[size_t(k)] = read_leading_number(txt_amt_k[size_t(k)]->text());
    h.freight = read_leading_number(txt_frieght->text());
    gst_bill::Lorry& lo = h.lorry;
    lo.transport = txt_transport->text();
    lo.lorry_no = txt_l_no->text();
    lo.owner = txt_own->text();
    lo.driver = txt_dr->text();
    lo.dlno = txt_dlno->text();
    lo.checkpost = txt_checkpost->text();
    lo.mode = freight_mode();
    lo.per_bag = read_leading_number(txt_per_bag->text());
    lo.freight = read_leading_number(txt_lrfx->text());
    lo.advance = read_leading_number(txt_lradv->text());
    lo.balance = read_leading_number(txt_lr_bal->text());
    // The lines come from memory and not from the grid's texts, which are formatted for display
    // and could have lost decimals.
    b.lines = lines_;
    return b;
}

void gst_bill_template::fill_grid(const std::vector<gst_bill::Line>& lines)
{
    // The list and the grid are replaced together, and grid row i + 1 shows lines_[i]. Code that
    // turns a clicked row into a line relies on this shift, row 0 being the headings.
    lines_ = lines;
    Grid* gr = msgflx_kot;
    gr->set_redraw(false);
    // Going down to the heading row first drops the old rows with their texts. Three lines then
    // make four rows, and an empty bill leaves the headings alone.
    gr->set_rows(1);
    gr->set_rows(int(lines.size()) + 1);
    for (int i = 0; i < int(lines.size()); ++i) write_grid_row(i + 1, lines[size_t(i)]);
    // A long item name or description shows whole: its column grows to it, and the grid up
    // to its columns (the taxes in view beside the lorry panel); where the screen is
    // narrower it scrolls instead of widening the window.
    widen_cols_to_texts(gr);
    fit_grid_width_100(gr);
    gr->setMinimumWidth(120);
    gr->set_redraw(true);
}

void gst_bill_template::write_grid_row(int r, const gst_bill::Line& l)
{
    Grid* gr = msgflx_kot;
    // The number shown is the place in the list, while column 15 carries the line's own sr_no.
    // When the second of three lines goes, the third is shown as 2 but keeps its sr_no, so a
    // change in the database has to use column 15.
    gr->set_text_matrix(r, 0, QString::number(r));
    gr->set_text_matrix(r, 1, l.item_name);
    gr->set_text_matrix(r, 2, plain_number_text(l.bodh));
    gr->set_text_matrix(r, 3, plain_number_text(l.bags));
    gr->set_text_matrix(r, 4, format_00_00(Money::from_double(l.wt)));
    gr->set_text_matrix(r, 5, format_00_00(l.rate));
    gr->set_text_matrix(r, 6, format_00_00(l.amt));
    gr->set_text_matrix(r, 7, l.des);
    gr->set_text_matrix(r, 8, format_00_00(l.tax.sgst));
    gr->set_text_matrix(r, 9, format_00_00(l.tax.cgst));
    gr->set_text_matrix(r, 10, format_00_00(l.tax.igst));
    gr->set_text_matrix(r, 15, QString::number(l.sr_no));
}

void gst_bill_template::sum_grid_into_totals()
{
    double bags = 0;
    Weight weight;
    Money amount;
    for (const gst_bill::Line& l : lines_) {
        bags += l.bags;
        // Each weight becomes a Weight before it is added, so the total grows in that type and not
        // as a double. Lines of 10 bags with 500 and 5 bags with 250 give 15 and 750; with no
        // lines the three totals are zero.
        weight += Weight::from_double(l.wt);
        amount += l.amt;
    }
    txt_ttl_bags->setText(plain_number_text(bags));
    txt_ttl_wt->setText(format_00_00(weight));
    txt_ttl_amt->setText(format_00_00(amount));
}
