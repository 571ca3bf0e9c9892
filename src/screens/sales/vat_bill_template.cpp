/*
 * Builds and runs the bill screen shared by the sales forms: heading boxes, line grid, charge rows
 * and side panels, the load of an empty bill, the totals and the showing of a stored bill. Derived
 * screens alter it through virtual hooks such as family() and screen_caption_hook(). Figures go in
 * a circle: screen_bill() reads the boxes into a Bill, bill_totals() works it out and
 * show_totals() writes the results back. filling_ marks writes made by the program, in_totals_
 * keeps the totals from nesting, and kept_tax_ and preview_mode_ are carried between computations.
 */
#include "screens/sales/vat_bill_template.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/guard.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "screens/sales/sales_screen_commands.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace vat_bill;

namespace {

const QColor kVatPanelColour(125, 200, 168);

// Hands back the same pointer, so a control is made, named and stored in one expression. The names
// matter: refusals and challan_dispatch find controls by them.
template <typename W>
W* vat_named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A box made with shown false still takes part in the bill. txt_hd_id, for example, holds the
// party's id that screen_bill reads.
QLineEdit* vat_box(QWidget* parent, const QString& name, bool shown = true)
{
    auto* e = vat_named(new QLineEdit(parent), name);
    if (!shown) e->hide();
    return e;
}

// These lists start hidden and are put in no layout, so they can float over the boxes they serve.
QListWidget* vat_floating_list(QWidget* form, const QString& name)
{
    auto* l = vat_named(new QListWidget(form), name);
    l->hide();
    return l;
}

QFrame* vat_panel(QWidget* parent, const QString& name)
{
    auto* f = vat_named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    // Without a filled background the panel would show its parent's colour instead of the one
    // load_screen gives it.
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

// Meant for figures the program writes: neither Tab nor a click brings the focus here.
QLineEdit* vat_read_only(QLineEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Sets a box's text without its change handling (the type-ahead lists among it).
void vat_set_quietly(QLineEdit* e, const QString& text)
{
    const QSignalBlocker quiet(e);
    e->setText(text);
}

// A zero becomes an empty text, so a figure that was not given shows as blank rather than as 0.
QString vat_number_or_empty(Money m) { return m.is_zero() ? QString() : plain_number_text(m); }

}

// A virtual called during this constructor reaches this class's version and not the derived one.
// What depends on the bill's kind or family is therefore shaped in load_screen, which runs later.
vat_bill_template::vat_bill_template() { build(); }

void vat_bill_template::build()
{
    setObjectName("frm_sale_bill");
    txt_nm = vat_named(new QFrame(this), "txt_nm");
    Frame3 = vat_named(new QFrame(this), "Frame3");
    // The upper grid is kept because the side panels join it further down, once build_panels has
    // made them.
    QGridLayout* upper = build_upper(txt_nm);
    build_lower(Frame3);
    build_panels(this);

    cmd_cancel_bill = vat_named(new QPushButton("Cancel &Bill", this), "cmd_cancel_bill");
    Command1 = vat_named(new QPushButton("&Clear All", this), "Command1");
    Command5 = vat_named(new QPushButton("Genarate DC", this), "Command5");
    cmd_sls_smry = vat_named(new QPushButton("Party Wise Sales Summary", this), "cmd_sls_smry");
    Command7 = vat_named(new QPushButton("Save All", this), "Command7");
    // Both start hidden. load_screen shows Command5 for the kinds that have a challan button and
    // leaves Command7 as it is.
    Command5->hide();
    Command7->hide();
    txtpls = vat_box(this, "txtpls", false);
    lst_it_nms = vat_floating_list(this, "lst_it_nms");
    lst_ids = vat_floating_list(this, "lst_ids");
    Frame4 = vat_named(new QFrame(this), "Frame4");
    Option2 = vat_named(new QRadioButton("Party Lorry Frieght", Frame4), "Option2");
    Option1 = vat_named(new QRadioButton("Own Lorry Frieght", Frame4), "Option1");
    auto* f4 = new QHBoxLayout(Frame4);
    f4->setContentsMargins(2, 0, 2, 0);
    f4->addWidget(Option2);
    f4->addWidget(Option1);
    // The group makes the two options exclude each other. Having neither chosen is a valid state
    // too, and set_freight_mode takes care of restoring it.
    freight_group_ = new QButtonGroup(this);
    freight_group_->addButton(Option1);
    freight_group_->addButton(Option2);
    txt_sr_No = vat_box(this, "txt_sr_No", false);
    txt_sr_No->setMaximumWidth(50);
    txt_sel = vat_box(this, "txt_sel", false);
    lst_sel = vat_floating_list(this, "lst_sel");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    // The stretch of 1 gives spare height to the upper part with the line grid; the charges below
    // keep their own.
    layout->addWidget(txt_nm, 1);
    layout->addWidget(Frame3);
    // The panels open beside the line grid, where its columns leave room: the heading
    // boxes above and the charges below keep the whole width whatever panel is open.
    auto* side = new QVBoxLayout;
    for (QFrame* f : {fram_show_address, Frame6, fram_address, Frame_net_amt, Frame_delete, fram_lorry, fram_brokarage,
                      fram_sms})
        side->addWidget(f);
    side->addStretch(1);
    // The line grid fills columns 0 to 7, so the panels take column 8 over rows 1 to 3, under the
    // heading row that spans all nine.
    upper->addLayout(side, 1, 8, 3, 1);
    auto* buttons = new QHBoxLayout;
    // Kept so that a derived screen can insert its own buttons, as the proforma does.
    buttons_row_ = buttons;
    for (QPushButton* b : {cmd_cancel_bill, Command1, Command5, cmd_sls_smry, Command7}) buttons->addWidget(b);
    buttons->addWidget(Frame4);
    buttons->addWidget(txt_sr_No);
    buttons->addWidget(txt_sel, 1);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Enter moves through the bill in this order (the lorry panel's order is its own).
    const QList<QWidget*> order = {txt_party_nm, txt_date, txt_inv_no, txt_tax_per, cmb_item, MSFlexGrid1,
                                   txt_lr_no, txt_po, txt_ins, txt_prt[0], txt_amt_k[0], txt_prt[1], txt_amt_k[1],
                                   txt_prt[2], txt_amt_k[2], txt_prt[3], txt_amt_k[3], txt_prt[4], txt_amt_k[4],
                                   txt_prt[5], txt_amt_k[5], txt_prt[6], txt_amt_k[6], txt_n[0], txt_n[1], txt_n[2],
                                   txt_n[3], txt_n[4], txt_n[5], txt_rmrks, txt_from, txt_to, txt_ord_by, cmd_total,
                                   cmd_sal_ret, Command2, cmd_Sms, cmd_cancel_bill, Command1,
                                   txt_transport, txt_l_no, txt_own, txt_dr, txt_dlno, txt_checkpost, txt_per_bag,
                                   txt_lrfx, txt_lradv, txt_lr_bal, cmd_lorry_close};
    // The chain is linked pair by pair, so a control added to the list takes its place with no
    // other change. Every control in it must exist by now.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Comes last, after all the controls have been made.
    wire();
}

QGridLayout* vat_bill_template::build_upper(QWidget* p)
{
    Label10 = vat_named(new QLabel("VAT Bill", p), "Label10");
    QFont big = Label10->font();
    big.setPointSize(14);
    big.setBold(true);
    Label10->setFont(big);
    txt_inv_no = vat_box(p, "txt_inv_no");
    make_number_box(txt_inv_no, NumberKind::Count, "Inv No");
    txt_inv_no->setContextMenuPolicy(Qt::NoContextMenu);
    txt_date = vat_box(p, "txt_date");
    make_masked_date_box(txt_date);
    QFont mono("Courier New");
    mono.setBold(true);
    txt_date->setFont(mono);
    txt_party_nm = vat_box(p, "txt_party_nm");
    // The parent is the whole form and not this frame, so an open list can reach beyond the
    // frame's edge. The same holds for the tax list.
    lst_nms = vat_floating_list(this, "lst_nms");
    txt_hd_id = vat_box(p, "txt_hd_id", false);
    txt_tax_per = vat_box(p, "txt_tax_per");
    lst_taxes = vat_floating_list(this, "lst_taxes");
    cmb_item = vat_named(new QComboBox(p), "cmb_item");
    cmb_item->setEditable(false);
    cmb_item->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txt_cl_wt = vat_read_only(vat_box(p, "txt_cl_wt"));
    MSFlexGrid1 = vat_named(new Grid(p), "MSFlexGrid1");
    // This is the grid's own editor, not a separate box. Naming it lets it be found like the other
    // controls.
    Text1 = MSFlexGrid1->editor();
    Text1->setObjectName("Text1");
    txt_ttl_ans = vat_read_only(vat_box(p, "txt_ttl_ans"));
    txt_ttl_bds = vat_read_only(vat_box(p, "txt_ttl_bds"));
    txt_ttl_bags = vat_read_only(vat_box(p, "txt_ttl_bags"));
    txt_ttl_pl_bags = vat_read_only(vat_box(p, "txt_ttl_pl_bags"));
    txtwt = vat_read_only(vat_box(p, "txtwt"));
    txtamt = vat_read_only(vat_box(p, "txtamt"));
    txt_lr_no = vat_box(p, "txt_lr_no");
    txthdprt = vat_box(p, "txthdprt");
    txt_po = vat_box(p, "txt_po");
    lbl_bill_time = vat_named(new QLabel("Bill Time", p), "lbl_bill_time");
    txt_bil_time = vat_box(p, "txt_bil_time");
    txt_inv_ext = vat_box(p, "txt_inv_ext", false);

    auto* g = new QGridLayout(p);
    g->setContentsMargins(2, 2, 2, 2);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    auto* head = new QHBoxLayout;
    head->addWidget(Label10);
    head->addSpacing(8);
    for (auto [caption, w, stretch] : std::initializer_list<std::tuple<const char*, QWidget*, int>>{
             {"Party", txt_party_nm, 3}, {"Date", txt_date, 1}, {"Inv No", txt_inv_no, 1}, {"TAX %", txt_tax_per, 1},
             {"Item", cmb_item, 2}, {"Closing Stock Value", txt_cl_wt, 1}}) {
        auto* label = new QLabel(caption, p);
        // The buddy ties the caption to its box, and a derived screen that hides the box finds the
        // caption through it.
        label->setBuddy(w);
        head->addWidget(label);
        head->addWidget(w, stretch);
    }
    g->addLayout(head, 0, 0, 1, 9);
    g->addWidget(MSFlexGrid1, 1, 0, 1, 8);
    auto* totals = new QHBoxLayout;
    totals->addWidget(txt_ttl_ans);
    totals->addWidget(txt_ttl_pl_bags);
    // These two totals are not displayed, yet show_totals goes on writing them.
    txt_ttl_ans->hide();
    txt_ttl_pl_bags->hide();
    for (auto [caption, w] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
             {"Total Wt/Bag", txt_ttl_bds}, {"Total Bags", txt_ttl_bags}, {"Weight", txtwt}, {"Amount", txtamt}}) {
        auto* label = new QLabel(caption, p);
        label->setBuddy(w);
        totals->addWidget(label);
        totals->addWidget(w, 1);
    }
    g->addLayout(totals, 2, 0, 1, 8);
    auto* lorry = new QHBoxLayout;
    lorry->addWidget(new QLabel("Lorry No", p));
    lorry->addWidget(txt_lr_no, 1);
    lorry->addWidget(txthdprt, 5);
    auto* po = new QLabel("PO No", p);
    po->setBuddy(txt_po);
    lorry->addWidget(po);
    lorry->addWidget(txt_po, 1);
    lorry->addWidget(lbl_bill_time);
    lorry->addWidget(txt_bil_time, 2);
    g->addLayout(lorry, 3, 0, 1, 8);
    // Row 1 holds the line grid and takes all the spare height.
    g->setRowStretch(1, 1);
    g->setColumnStretch(0, 1);
    // Column 8 beside the line grid is still free here; build() puts the panels there.
    return g;
}

void vat_bill_template::build_lower(QWidget* p)
{
    txt_ins = vat_box(p, "txt_ins");
    // The arrays count from 0 and the names from 1: k = 0 makes txt_prt1 and txt_amt1.
    for (int k = 0; k < kCharges; ++k) {
        txt_prt[size_t(k)] = vat_box(p, QString("txt_prt%1").arg(k + 1));
        txt_amt_k[size_t(k)] = vat_box(p, QString("txt_amt%1").arg(k + 1));
        txt_amt_k[size_t(k)]->setAlignment(Qt::AlignRight);
        // The names are not uniform: the first list has no number, k = 1 to 3 give lst_acnms2 to
        // lst_acnms4, and from k = 4 the name has a capital A, as in lst_Acnms5. A search by
        // object name is case-sensitive.
        lst_acnms[size_t(k)] = vat_floating_list(this, k == 0 ? QString("lst_acnms")
                                                             : QString(k < 4 ? "lst_acnms%1" : "lst_Acnms%1").arg(k + 1));
    }
    txt_ins->setAlignment(Qt::AlignRight);
    // The insurance and the charges are stored and posted by their figures (a negative one
    // on the other side): they take numbers only.
    make_number_box(txt_ins, NumberKind::Amount, "Insurance", true);
    for (QLineEdit* e : txt_amt_k) make_number_box(e, NumberKind::Amount, "Amount", true);
    for (int k = 0; k < 6; ++k) txt_n[size_t(k)] = vat_box(p, QString("txt_n%1").arg(k + 1));
    txt_ord_by = vat_box(p, "txt_ord_by");
    txt_rmrks = vat_box(p, "txt_rmrks");
    // This and the next two boxes hold results. txt_aft_frt is also read back by grand_only, so
    // its text has to stay a plain figure.
    txt_vat = vat_read_only(vat_box(p, "txt_vat"));
    txt_aft_frt = vat_read_only(vat_box(p, "txt_aft_frt"));
    txt_grand_total = vat_read_only(vat_box(p, "txt_grand_total"));
    QFont bold = txt_grand_total->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    txt_grand_total->setFont(bold);
    cmd_grnd_ttl = vat_named(new QPushButton("Grand Total", p), "cmd_grnd_ttl");
    txt_lr_fr = vat_box(p, "txt_lr_fr");
    txt_lr_fr->setAlignment(Qt::AlignRight);
    txt_from = vat_box(p, "txt_from");
    txt_to = vat_box(p, "txt_to");
    cmd_total = vat_named(new QPushButton("&Save", p), "cmd_total");
    cmd_sal_ret = vat_named(new QPushButton("&Save Sales Return", p), "cmd_sal_ret");
    Command2 = vat_named(new QPushButton("&Print", p), "Command2");
    cmd_Sms = vat_named(new QPushButton("&Send SMS", p), "cmd_Sms");
    Frame_IS = vat_named(new QFrame(p), "Frame_IS");
    cmb_tranType = vat_named(new QComboBox(Frame_IS), "cmb_tranType");
    auto* fis = new QHBoxLayout(Frame_IS);
    fis->addWidget(new QLabel("Tran Type", Frame_IS));
    fis->addWidget(cmb_tranType);
    Frame_IS->hide();
    Frame_sls_ret = vat_named(new QFrame(p), "Frame_sls_ret");
    txt_org_inv = vat_box(Frame_sls_ret, "txt_org_inv");
    make_number_box(txt_org_inv, NumberKind::Count, "Original Inv No");
    txt_org_date = vat_box(Frame_sls_ret, "txt_org_date");
    auto* fr = new QHBoxLayout(Frame_sls_ret);
    fr->setContentsMargins(2, 0, 2, 0);
    auto* caption = new QLabel("Original Bill:", Frame_sls_ret);
    caption->setStyleSheet("font-weight: bold");
    fr->addWidget(caption);
    fr->addWidget(new QLabel("Original Inv No", Frame_sls_ret));
    fr->addWidget(txt_org_inv);
    fr->addWidget(new QLabel("Original Date", Frame_sls_ret));
    fr->addWidget(txt_org_date);
    // Shown again by load_screen when the screen is in return mode.
    Frame_sls_ret->hide();

    auto* g = new QGridLayout(p);
    g->setContentsMargins(2, 2, 2, 2);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(1);
    g->addWidget(new QLabel("Insurance", p), 0, 0);
    g->addWidget(txt_ins, 0, 1);
    for (int k = 0; k < kCharges; ++k) {
        g->addWidget(txt_prt[size_t(k)], 1 + k, 0);
        g->addWidget(txt_amt_k[size_t(k)], 1 + k, 1);
    }
    for (int k = 0; k < 6; ++k) {
        // The six notes fill two blocks of three rows. For k = 4 the row is 4 % 3 = 1 and the
        // block 4 / 3 = 1, so the caption goes to column 4 and the box to column 5.
        g->addWidget(new QLabel(QString("Note%1").arg(k + 1), p), k % 3, 2 + 2 * (k / 3));
        g->addWidget(txt_n[size_t(k)], k % 3, 3 + 2 * (k / 3));
    }
    g->addWidget(new QLabel("Remarks", p), 3, 2);
    g->addWidget(txt_rmrks, 3, 3, 1, 3);
    g->addWidget(new QLabel("Delivery From", p), 4, 2);
    g->addWidget(txt_from, 4, 3);
    g->addWidget(new QLabel("To", p), 4, 4);
    g->addWidget(txt_to, 4, 5);
    g->addWidget(new QLabel("Order By", p), 5, 2);
    g->addWidget(txt_ord_by, 5, 3);
    g->addWidget(Frame_sls_ret, 6, 2, 1, 6);
    g->addWidget(Frame_IS, 7, 2, 1, 6);
    g->addWidget(new QLabel("VAT", p), 0, 6);
    g->addWidget(txt_vat, 0, 7);
    g->addWidget(new QLabel("Lorry Frieght", p), 1, 6);
    g->addWidget(txt_lr_fr, 1, 7);
    g->addWidget(new QLabel("After Frieght", p), 2, 6);
    g->addWidget(txt_aft_frt, 2, 7);
    g->addWidget(cmd_grnd_ttl, 3, 6);
    g->addWidget(new QLabel("Grand Total :", p), 4, 6);
    g->addWidget(txt_grand_total, 4, 7);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmd_total, cmd_sal_ret, Command2, cmd_Sms}) buttons->addWidget(b);
    g->addLayout(buttons, 5, 4, 1, 4);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 2);
}

void vat_bill_template::build_panels(QWidget* p)
{
    Frame_net_amt = vat_panel(p, "Frame_net_amt");
    txt_net_amt = vat_box(Frame_net_amt, "txt_net_amt");
    txt_vat11 = vat_box(Frame_net_amt, "txt_vat11");
    txt_qnty = vat_box(Frame_net_amt, "txt_qnty");
    make_number_box(txt_net_amt, NumberKind::Rate, "Net Rate");
    make_number_box(txt_vat11, NumberKind::Rate, "Vat %");
    make_number_box(txt_qnty, NumberKind::Weight, "Weight In Qntl");
    lbl_rate = vat_named(new QLabel("0.00", Frame_net_amt), "lbl_rate");
    lbl_diff = vat_named(new QLabel("0.00", Frame_net_amt), "lbl_diff");
    Command6 = vat_named(new QPushButton("&Close", Frame_net_amt), "Command6");
    auto* n = new QGridLayout(Frame_net_amt);
    int line = 0;
    for (auto [caption, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Net Rate", txt_net_amt}, {"Vat %", txt_vat11}, {"Weight In Qntl", txt_qnty}, {"Rate :", lbl_rate},
             {"Diff :", lbl_diff}})
        add_caption_row(n, line++, 0, caption, w);
    // line has moved past the captions by now (five rows, 0 to 4), so the button lands in row 5
    // below them.
    n->addWidget(Command6, line, 1);

    fram_show_address = vat_panel(p, "fram_show_address");
    lst_show_address = vat_named(new QListWidget(fram_show_address), "lst_show_address");
    // The address is there to be read; the list must not take the focus from the box being typed
    // in.
    lst_show_address->setFocusPolicy(Qt::NoFocus);
    lst_show_address->setMaximumHeight(70);
    // Stays hidden and out of the layout; load_screen writes the last VAT day into it.
    txt_gst_date = vat_box(fram_show_address, "txt_gst_date", false);
    auto* sa = new QVBoxLayout(fram_show_address);
    sa->addWidget(new QLabel("Party Address", fram_show_address));
    sa->addWidget(lst_show_address);

    fram_lorry = vat_panel(p, "fram_lorry");
    auto* l = new QGridLayout(fram_lorry);
    l->setVerticalSpacing(1);
    int row = 0;
    // The box pointer is taken by reference, so the call both makes the box and fills the member.
    // Column 0 or 1 means a pair of layout columns, which is why it is doubled: the second pair
    // starts at layout column 2.
    const auto add = [&](const char* caption, QLineEdit*& e, const char* name, int column) {
        e = vat_box(fram_lorry, name);
        add_caption_row(l, row++, 2 * column, caption, e);
    };
    add("Transport", txt_transport, "txt_transport", 0);
    add("Lorry No", txt_l_no, "txt_l_no", 0);
    add("Lr.own.Nm", txt_own, "txt_own", 0);
    add("Driver Name", txt_dr, "txt_dr", 0);
    add("DL No", txt_dlno, "txt_dlno", 0);
    add("Check Post ", txt_checkpost, "txt_checkpost", 0);
    // Starting again at 0 puts the freight figures beside the first six rows. They use rows 0 to
    // 3, which leaves row 5 free for the close button.
    row = 0;
    add("Frieght/Bag", txt_per_bag, "txt_per_bag", 1);
    add("Frieght", txt_lrfx, "txt_lrfx", 1);
    add("Advance", txt_lradv, "txt_lradv", 1);
    add("Balance", txt_lr_bal, "txt_lr_bal", 1);
    for (QLineEdit* e : {txt_per_bag, txt_lrfx, txt_lradv}) make_number_box(e, NumberKind::Amount, "Frieght");
    // The balance is worked out by write_lorry_figures and cannot be typed.
    txt_lr_bal->setReadOnly(true);
    cmd_lorry_close = vat_named(new QPushButton("&Close", fram_lorry), "cmd_lorry_close");
    l->addWidget(cmd_lorry_close, 5, 3);
    lst_lorry = vat_floating_list(this, "lst_lorry");

    fram_address = vat_panel(p, "fram_address");
    auto* a = new QGridLayout(fram_address);
    a->addWidget(new QLabel("Delivery At", fram_address), 0, 0, 1, 2);
    for (int k = 0; k < 4; ++k) {
        txt_add[size_t(k)] = vat_box(fram_address, QString("txt_add%1").arg(k + 1));
        a->addWidget(txt_add[size_t(k)], 1 + k, 0, 1, 2);
    }
    MSFlexGrid2 = vat_named(new Grid(fram_address), "MSFlexGrid2");
    MSFlexGrid2->set_cols(4);
    MSFlexGrid2->setMinimumHeight(90);
    a->addWidget(MSFlexGrid2, 5, 0, 1, 2);
    Command3 = vat_named(new QPushButton("&Close", fram_address), "Command3");
    Command4 = vat_named(new QPushButton("Clear", fram_address), "Command4");
    a->addWidget(Command3, 6, 0);
    a->addWidget(Command4, 6, 1);

    Frame_delete = vat_panel(p, "Frame_delete");
    auto* d = new QGridLayout(Frame_delete);
    d->addWidget(new QLabel("Forced Delete Invoice", Frame_delete), 0, 0, 1, 2);
    txt_inv_no_for_del = vat_box(Frame_delete, "txt_inv_no_for_del");
    make_number_box(txt_inv_no_for_del, NumberKind::Count, "Invoice Number");
    cmd_delete_bill = vat_named(new QPushButton("Delete", Frame_delete), "cmd_delete_bill");
    add_caption_row(d, 1, 0, "Invoice Number", txt_inv_no_for_del);
    d->addWidget(cmd_delete_bill, 2, 1);

    fram_sms = vat_panel(p, "fram_sms");
    auto* s = new QGridLayout(fram_sms);
    txt_cell_no = vat_box(fram_sms, "txt_cell_no");
    txt_sms = vat_named(new QPlainTextEdit(fram_sms), "txt_sms");
    txt_sms->setMaximumHeight(80);
    lbl_len = vat_named(new QLabel(fram_sms), "lbl_len");
    lbl_sms = vat_named(new QLabel(fram_sms), "lbl_sms");
    // Plain text keeps the label from reading markup into whatever it is given to show.
    lbl_sms->setTextFormat(Qt::PlainText);
    unm = vat_box(fram_sms, "unm");
    unm->setReadOnly(true);
    pw = vat_box(fram_sms, "pw");
    pw->setReadOnly(true);
    pw->setEchoMode(QLineEdit::Password);
    cmd_Send_Sms = vat_named(new QPushButton("&OK", fram_sms), "cmd_Send_Sms");
    s->addWidget(new QLabel("Mobile No", fram_sms), 0, 0);
    s->addWidget(txt_cell_no, 0, 1);
    s->addWidget(txt_sms, 1, 0, 1, 2);
    s->addWidget(lbl_len, 2, 0);
    s->addWidget(lbl_sms, 2, 1);
    s->addWidget(unm, 3, 0);
    s->addWidget(pw, 3, 1);
    s->addWidget(cmd_Send_Sms, 4, 1);

    fram_brokarage = vat_panel(p, "fram_brokarage");
    auto* b = new QGridLayout(fram_brokarage);
    txt_bgs = vat_box(fram_brokarage, "txt_bgs");
    txt_rt = vat_box(fram_brokarage, "txt_rt");
    txt_amt = vat_box(fram_brokarage, "txt_amt");
    txt_credit = vat_box(fram_brokarage, "txt_credit");
    txt_debit = vat_box(fram_brokarage, "txt_debit");
    // Unlike the other floating lists these two belong to their panel, so they disappear with it.
    lstcr = vat_floating_list(fram_brokarage, "lstcr");
    lstdb = vat_floating_list(fram_brokarage, "lstdb");
    cmd_brkg_Save = vat_named(new QPushButton("&Save", fram_brokarage), "cmd_brkg_Save");
    int r = 0;
    for (auto [caption, e] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
             {"Bags", txt_bgs}, {"Rate", txt_rt}, {"Amount", txt_amt}, {"Credit To", txt_credit}, {"Debit To", txt_debit}})
        add_caption_row(b, r++, 0, caption, e);
    b->addWidget(cmd_brkg_Save, r, 1);

    Frame6 = vat_panel(p, "Frame6");
    List1 = vat_named(new QListWidget(Frame6), "List1");
    List1->setMaximumHeight(50);
    auto* f6 = new QVBoxLayout(Frame6);
    f6->addWidget(List1);
}

// ---- Load ------------------------------------------------------------------------------------

void vat_bill_template::form_load()
{
    set_key_preview(true);
    load_screen();
    // The focus is set whether or not load_screen succeeded, since its result is not used here.
    txt_party_nm->setFocus();
}

void vat_bill_template::set_grid_layout()
{
    Grid* gr = MSFlexGrid1;
    // An open editor is closed before its cell disappears.
    gr->cancel_editor();
    const std::vector<GridColumn> headings = grid_headings();
    gr->set_cols(int(headings.size()));
    // Cutting the grid to one row drops all the bill's lines and leaves the heading.
    // reset_bill_area relies on this to empty the grid.
    gr->set_rows(1);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(0);
    for (int c = 0; c < int(headings.size()); ++c) {
        gr->set_col_width(c, headings[size_t(c)].width);
        gr->set_text_matrix(0, c, headings[size_t(c)].heading);
    }
    widen_cols_to_texts(gr);
}

std::vector<GridColumn> vat_bill_template::grid_headings() const
{
    // Takes the first grid_columns() of the standard layout, so a screen can drop columns from the
    // end but not from the middle. The proforma leaves out the last one this way. A screen with
    // another layout overrides this method and has to keep cols() in step with it.
    return {grid_layout().begin(), grid_layout().begin() + grid_columns()};
}

// The load, also run by "&Clear All": the form shaped for the kind and the return mode,
// every box emptied, the proposed number and today's date.
bool vat_bill_template::load_screen()
{
    const Session& s = session();
    // The kind and the return mode are taken once per load. If the menu's values change while the
    // screen is open, this bill keeps the ones it began with.
    kind_ = screen_kind();
    return_mode_ = screen_return_mode();
    const KindInfo& info = kind_info(kind_);
    // Stays raised through the whole load, so that handlers which test it ignore the writes below.
    filling_ = true;
    try {
        style_form(this);
        for (auto [box, sample] : std::initializer_list<std::pair<QWidget*, const char*>>{
                 {txt_date, "00-00-0000"}, {txt_inv_no, "000000"}, {txt_tax_per, "00.00"}, {txt_cl_wt, "-000000.0"},
                 {txt_org_inv, "000000"}, {txt_org_date, "00-00-0000"}, {txt_lr_no, bill::kLorryNumberSample}})
            fit_box_to_text(box, sample);
        for (QLineEdit* e : txt_prt) fit_box_to_text(e, bill::kLongAccountName);
        // Every line box of the form is blanked, hidden ones included. The defaults such as the
        // date, the place and the order's origin must therefore be written after this step.
        for (QLineEdit* e : findChildren<QLineEdit*>()) vat_set_quietly(e, QString());
        set_grid_layout();
        MSFlexGrid2->set_rows(1);
        MSFlexGrid2->set_cols(4);
        for (int c = 0; c < 4; ++c) MSFlexGrid2->set_col_width(c, 2200);
        // Today's day and month inside the open year, as the GST bills propose it, but never
        // a day after the family's own days.
        txt_date->setText(
            family().proposed_date(Context::of(session_books()), proposed_day(session().year_from, session().year_to)).toString("dd-MM-yyyy"));
        txt_gst_date->setText(last_vat_day().toString("dd-MM-yyyy"));
        lst_taxes->clear();
        lst_taxes->addItems({"VAT@2%", "VAT@5.5%", "VAT@5%", "VAT@14.5%", "Exempted", "Ginning Rent"});
        // The rows from the fifth on start hidden; show_lines_5_to_7 brings them back when one
        // holds something.
        for (int k = 4; k < kCharges; ++k) {
            txt_prt[size_t(k)]->hide();
            txt_amt_k[size_t(k)]->hide();
        }
        for (QFrame* f : {fram_lorry, Frame_delete, fram_address, Frame_net_amt, Frame6, fram_brokarage, fram_show_address})
            set_back_color(f, kVatPanelColour);
        for (QWidget* w : std::initializer_list<QWidget*>{Frame_delete, fram_address, txt_inv_ext, Frame_net_amt, Frame6,
                                                          fram_lorry, fram_brokarage, fram_show_address, fram_sms})
            w->hide();
        for (QListWidget* l : {lst_nms, lst_taxes, lst_it_nms, lst_lorry, lst_sel}) l->hide();
        for (QListWidget* l : lst_acnms) l->hide();
        txt_sr_No->hide();
        txt_sel->hide();
        lbl_bill_time->hide();
        txt_bil_time->hide();
        txt_from->setText(s.firm_place);
        txt_ord_by->setText("Phone");

        // The connection is opened before main_db() is used, and the columns are seen to before
        // the reads further down.
        open_connection();
        db::Connection& c = main_db();
        for (auto [column, type] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"saletype", "Varchar(50)"}, {"CheckPostName", "Varchar(50)"}, {"DLNO", "Varchar(50)"},
                 {"Transporter", "Varchar(50)"}, {"BillTime", "DateTime"}})
            ensure_column(main_db(), "Invoice_details_master", column, type);
        const Context ctx = Context::of(session_books());
        // The number proposed and the lists the boxes offer, in one wait: the lists are
        // checked after the screen's lists began, so the boxes' first keys read nothing.
        lists_since(this);
        proposed_number_ = read_screen_start(c, ctx, family(), kind_, return_mode_);
        fill_item_list(cmb_item);
        // A combo box selects its first entry as soon as it is filled; -1 takes that away, so no
        // item is chosen until the operator chooses one.
        cmb_item->setCurrentIndex(-1);
        fill_item_list_by_id(lst_it_nms);
        // The remembered ids and units are dropped, so items changed in the meantime are read
        // afresh for the new bill.
        items_.clear();

        Label10->setText(return_mode_ ? return_caption(kind_) : info.caption);
        set_fore_color(Label10, Qt::blue);
        if (return_mode_) {
            txt_tax_per->clear();
        } else {
            // No rate leaves the box empty, which screen_bill later reads as no bill rate. A fixed
            // preset is shown in the kind's own wording, any other as a plain number.
            const std::optional<Money> rate = preset_rate(c, ctx, kind_);
            txt_tax_per->setText(!rate ? QString()
                                 : info.preset == RatePreset::fixed ? info.preset_rate
                                                                    : plain_number_text(*rate));
        }
        txt_inv_no->setText(QString::number(proposed_number_));
        // A return has neither challan, ordinary save, print nor summary button; it gets its own
        // save button and the boxes for the original bill instead.
        Command5->setVisible(!return_mode_ && info.dc_button);
        cmd_total->setVisible(!return_mode_);
        Command2->setVisible(!return_mode_);
        cmd_sls_smry->setVisible(!return_mode_);
        cmd_sal_ret->setVisible(return_mode_);
        if (return_mode_) set_back_color(cmd_sal_ret, QColor(192, 192, 255));
        Frame_sls_ret->setVisible(return_mode_);
        // An empty bill offers neither print nor message.
        Command2->setEnabled(false);
        cmd_Sms->setEnabled(false);
        List1->clear();
        List1->addItems({"Party Account", "Other Account"});
        set_back_color(Frame6, QColor(255, 128, 128));
        // Everything that tied the screen to an earlier document is dropped together: its number,
        // its return, its tax and its previewed freight mode. Whatever was left would leak into
        // the new bill.
        bill_recalled = false;
        recalled_number_ = 0;
        recalled_return_.reset();
        forms::document_left(this);
        document_dropped();
        kept_tax_.reset();
        preview_mode_.reset();
        setWindowState(windowState() | Qt::WindowMaximized);
        // Runs after the defaults above, so that what a derived screen sets, such as its caption
        // or rate, is not overwritten by them.
        screen_caption_hook();
    } catch (const std::exception& e) {
        // The flag has to be dropped on failure too, or handlers that test it would go on ignoring
        // the operator.
        filling_ = false;
        const auto* de = dynamic_cast<const db::Error*>(&e);
        ui::msg_box(de ? forms::as_told(*de).text() : QString::fromStdString(e.what()), ui::vbCritical, "Error");
        return false;
    }
    filling_ = false;
    // A new bill stands empty: what is typed on it is asked about before Esc or Clear All
    // drops it, as a recalled bill's changes are.
    new_document_shown(kThisBill);
    return true;
}

void vat_bill_template::Command1_Click()
{
    // The same load as at opening, so a cleared screen and a fresh one start from the same state,
    // with a newly proposed number.
    load_screen();
    lst_it_nms->hide();
    txt_party_nm->setFocus();
}

int vat_bill_template::screen_kind() const { return app_state().sale_bill_type; }

bool vat_bill_template::screen_return_mode() const { return app_state().sales_return_mode; }

QString vat_bill_template::narration_from() const { return txt_from->text(); }

QString vat_bill_template::zero_text(int col, bool in_editor) const
{
    // The rate's position comes from cols() because it differs between grid layouts. Any other
    // column is answered with the weight's text.
    if (col == cols().rate) return "Sorry Rate Can Not Be Zero";
    return in_editor ? "Sorry Weight Can Not Be Zero" : "Sorry Weight Van Not Be Zero";
}

// ---- The bill in the boxes --------------------------------------------------------------------

QDate vat_bill_template::date_in_box() const { return ::date_in_box(txt_date); }

qint64 vat_bill_template::number_in_box() const { return read_leading_whole_number(txt_inv_no->text().trimmed()); }

std::pair<qint64, QString> vat_bill_template::item_of_name(const QString& name) const
{
    // The totals read every line through this lookup each time they run. Remembering the answers
    // keeps those runs from asking the database again for each line.
    auto it = items_.find(name);
    if (it != items_.end()) return it->second;
    std::pair<qint64, QString> found{0, QString()};
    if (!name.isEmpty())
        if (const auto r = master_lists::listed_item(main_db(), name)) found = {r->i64("it_id"), r->text("uom")};
    // A name that was not found is remembered as well, with id 0 and no unit. It stays unknown
    // until load_screen empties the memory or a stored bill supplies the item.
    return items_[name] = found;
}

FreightMode vat_bill_template::freight_mode() const
{
    if (Option1->isChecked()) return FreightMode::less;
    if (Option2->isChecked()) return FreightMode::plus;
    // With neither option chosen the bill has no freight mode, which is distinct from both less
    // and plus.
    return FreightMode::none;
}

void vat_bill_template::set_freight_mode(FreightMode m)
{
    const QSignalBlocker q1(Option1), q2(Option2);
    // An exclusive group does not let its chosen button be unchecked, so FreightMode::none could
    // not be shown without lifting the rule for a moment. The signals are blocked meanwhile, so no
    // handler takes this for the operator's choice.
    freight_group_->setExclusive(false);
    Option1->setChecked(m == FreightMode::less);
    Option2->setChecked(m == FreightMode::plus);
    freight_group_->setExclusive(true);
}

// Gathers the whole screen into a Bill without changing a box. The totals are worked out from what
// this returns, so a box left out here has no effect on them.
Bill vat_bill_template::screen_bill() const
{
    Bill b;
    Header& h = b.header;
    h.kind = kind_;
    h.sales_return = return_mode_;
    h.hid = read_leading_whole_number(txt_hd_id->text());
    h.date = date_in_box();
    // A blank box leaves the rate unset, while a typed 0 sets it to zero; the two are different
    // bills to the computation.
    if (!txt_tax_per->text().trimmed().isEmpty()) h.bill_rate = read_leading_number(txt_tax_per->text());
    h.insurance = read_leading_number(txt_ins->text());
    // Charges keep their row number even when empty. show_totals depends on it, since it looks for
    // the computed lines at the first and the last index.
    for (int k = 0; k < kCharges; ++k)
        h.charges[size_t(k)] = {txt_prt[size_t(k)]->text(), read_leading_number(txt_amt_k[size_t(k)]->text())};
    for (int k = 0; k < 6; ++k) h.notes[size_t(k)] = txt_n[size_t(k)]->text();
    for (int k = 0; k < 4; ++k) h.address[size_t(k)] = txt_add[size_t(k)]->text();
    h.ord_by = txt_ord_by->text();
    h.remarks = txt_rmrks->text();
    h.from = txt_from->text();
    h.to = txt_to->text();
    h.po = txt_po->text();
    h.narration = txthdprt->text();
    h.lorry_no = txt_lr_no->text();
    h.mode = freight_mode();
    h.freight_box = read_leading_number(txt_lr_fr->text());
    Lorry& lo = h.lorry;
    lo.transport = txt_transport->text();
    lo.lorry_number = txt_l_no->text();
    lo.owner = txt_own->text();
    lo.driver = txt_dr->text();
    lo.dlno = txt_dlno->text();
    lo.checkpost = txt_checkpost->text();
    lo.per_bag = read_leading_number(txt_per_bag->text());
    lo.freight = read_leading_number(txt_lrfx->text());
    lo.advance = read_leading_number(txt_lradv->text());
    // A tax kept from a stored bill goes along with the figures, so it must be cleared whenever
    // the screen turns to another document.
    h.kept_tax = kept_tax_;
    h.org_inv = txt_org_inv->text();
    h.org_date = read_typed_date(txt_org_date->text());

    const Grid* gr = MSFlexGrid1;
    // Row 0 is the heading, so row r becomes lines[r - 1]. No row may be skipped, not even an
    // empty one, because show_totals writes the results back by the same count.
    for (int r = 1; r < gr->rows(); ++r) {
        Line l;
        l.item = gr->text_matrix(r, c_item);
        std::tie(l.it_id, l.uom) = item_of_name(l.item);
        l.andgi = read_leading_number(gr->text_matrix(r, c_andgi));
        l.bodh = read_leading_number(gr->text_matrix(r, c_bodh));
        l.bags = read_leading_number(gr->text_matrix(r, c_bags));
        l.plst = read_leading_number(gr->text_matrix(r, c_plst));
        l.weight = read_leading_number(gr->text_matrix(r, c_weight));
        l.rate = read_leading_number(gr->text_matrix(r, cols().rate));
        // A layout without this column gives a negative index, and a shortened grid may end before
        // it. Both are tested before the cell is read.
        const QString own = cols().own_rate >= 0 && gr->cols() > cols().own_rate ? gr->text_matrix(r, cols().own_rate) : QString();
        // A blank cell leaves the line's own rate unset instead of making it zero.
        if (!own.trimmed().isEmpty()) l.own_rate = read_leading_number(own);
        l.des = gr->text_matrix(r, cols().des);
        b.lines.push_back(l);
    }
    return b;
}

// ---- Totals ------------------------------------------------------------------------------------

void vat_bill_template::caclculate_total()
{
    // A handler set off by the writes below could ask for the totals again. The second request is
    // dropped while the first is still running.
    if (in_totals_) return;
    in_totals_ = true;
    try {
        // The setting is read anew for each computation, so a change to it takes effect with the
        // next figure typed.
        app_state().rmc_flag = read_rmc_flag();
        const Bill b = screen_bill();
        // The same Bill is passed on with its results: show_totals compares the two and pairs
        // lines and figures by index.
        show_totals(bill_totals(b, app_state().rmc_flag, preview_mode_, family().rules), b);
    } catch (const std::exception& e) {
        const auto* de = dynamic_cast<const db::Error*>(&e);
        ui::msg_box(de ? forms::as_told(*de).text() : QString::fromStdString(e.what()), ui::vbCritical, "Error");
    }
    // Reached after a failure as well, because the exception is caught above. Otherwise one error
    // would switch the totals off for good.
    in_totals_ = false;
}

void vat_bill_template::cmd_grnd_ttl_Click() { grand_only(); }

// A change of the insurance or a charge amount adds the grand total up again.
void vat_bill_template::grand_only()
{
    std::array<Money, kCharges> amounts{};
    for (int k = 0; k < kCharges; ++k) amounts[size_t(k)] = read_leading_number(txt_amt_k[size_t(k)]->text());
    // Starts from the after-freight figure already on the screen; lines, tax and round-off are not
    // worked out again. That figure must therefore be current when this is called.
    const Money grand = grand_total(read_leading_number(txt_aft_frt->text()), read_leading_number(txt_ins->text()), amounts);
    vat_set_quietly(txt_grand_total, format_00_00(grand));
}

void vat_bill_template::show_charge(int k, const Charge& c, bool amount_00_00)
{
    vat_set_quietly(txt_prt[size_t(k)], c.head);
    // The amount is blank just when the row has neither a name nor an amount. A named charge of
    // zero shows its zero.
    vat_set_quietly(txt_amt_k[size_t(k)], c.head.isEmpty() && c.amount.is_zero()
                                               ? QString()
                                               : (amount_00_00 ? format_00_00(c.amount) : plain_number_text(c.amount)));
    // The row was filled by the program, so the list of names for it is not wanted.
    lst_acnms[size_t(k)]->hide();
}

void vat_bill_template::show_lines_5_to_7()
{
    // k = 4 is the fifth row. A name or an amount alone is enough to keep the row visible, and
    // all_charge_lines_ keeps them all.
    for (int k = 4; k < kCharges; ++k) {
        const bool held = all_charge_lines_ || !txt_prt[size_t(k)]->text().isEmpty() ||
                          !txt_amt_k[size_t(k)]->text().isEmpty();
        txt_prt[size_t(k)]->setVisible(held);
        txt_amt_k[size_t(k)]->setVisible(held);
    }
}

void vat_bill_template::show_totals(const Totals& t, const Bill& b)
{
    Grid* gr = MSFlexGrid1;
    // Redrawing is held back until all the lines are written.
    gr->set_redraw(false);
    // The figures for line i go to grid row i + 1, under the heading. The second condition keeps
    // the writes inside the grid if it has fewer rows than the bill has lines.
    for (int i = 0; i < int(b.lines.size()) && i + 1 < gr->rows(); ++i) {
        const int r = i + 1;
        const Line& l = b.lines[size_t(i)];
        const LineFigures& f = t.lines[size_t(i)];
        const auto numeric = [&](int c) { return text_is_number(gr->text_matrix(r, c)); };
        // The weight is written when the line has a positive bodh or the cell already holds a
        // number. A cell still blank is otherwise left blank instead of turning into a zero.
        if (l.bodh > Money() || numeric(c_weight)) gr->set_text_matrix(r, c_weight, format_00_0(f.weight.to_double()));
        // A rate that has not been typed yet stays blank for the same reason.
        if (numeric(cols().rate)) gr->set_text_matrix(r, cols().rate, format_00_00(f.rate));
        gr->set_text_matrix(r, cols().amount, format_00_00(f.amount));
    }
    gr->set_redraw(true);
    // With no lines the totals are emptied, so a cleared bill does not show a row of zeros.
    const bool lines = !b.lines.empty();
    vat_set_quietly(txt_ttl_ans, lines ? plain_number_text(t.andgi) : QString());
    vat_set_quietly(txt_ttl_bds, lines ? plain_number_text(t.bodh) : QString());
    vat_set_quietly(txt_ttl_bags, lines ? plain_number_text(t.bags) : QString());
    vat_set_quietly(txt_ttl_pl_bags, lines ? plain_number_text(t.plst) : QString());
    vat_set_quietly(txtwt, lines ? format_00_0(t.weight.to_double()) : QString());
    vat_set_quietly(txtamt, lines ? format_00_00(t.goods) : QString());
    // A stored bill's kept tax is shown even when there are no lines.
    vat_set_quietly(txt_vat, lines || b.header.kept_tax ? format_00_00(t.tax) : QString());
    // The option chosen on the bill comes first; the previewed mode counts just while neither
    // option is chosen.
    const FreightMode mode = b.header.mode != FreightMode::none ? b.header.mode : preview_mode_.value_or(FreightMode::none);
    // The lorry panel's freight shows in the bill's box; a freight typed there stays as typed.
    if (mode != FreightMode::none && family().rules.freight == FreightRule::lorry_panel)
        vat_set_quietly(txt_lr_fr, format_00_00(t.freight));
    vat_set_quietly(txt_aft_frt, format_00_00(t.after_freight));
    // Has to follow the writing of txt_ttl_bags, which it reads for the number of bags.
    write_lorry_figures();
    // Only the AMC and round-off lines are the computation's to write.
    for (int k : {0, kCharges - 1}) {
        const Charge& before = b.header.charges[size_t(k)];
        const Charge& after = t.charges[size_t(k)];
        // The typed amount is rounded to two places before it is compared, with halves going to
        // the even digit: 0.125 counts as 0.12, so a result of 0.12 leaves the row alone. A row
        // that already agrees is not rewritten.
        if (before.head != after.head || before.amount.round(2, Money::Rounding::HalfEven) != after.amount)
            show_charge(k, after, after.head == kAmcHead);
    }
    // Follows the charge writes because a row's visibility depends on what it now holds.
    show_lines_5_to_7();
    vat_set_quietly(txt_grand_total, format_00_00(t.grand));
    // Derived screens add their own figures here, when the common boxes are up to date. It runs
    // before the columns are widened, so texts it puts in the grid are measured too.
    after_totals(b, t);
    // A column widens to a figure or name it would cut; none narrows.
    widen_cols_to_texts(gr);
}

// The lorry panel's derived figures: the freight while a per-bag rate is given, the balance.
void vat_bill_template::write_lorry_figures()
{
    // Works from the boxes and not from a Bill, so it depends on the panel and the bag total on
    // the screen alone.
    Lorry lo;
    lo.per_bag = read_leading_number(txt_per_bag->text());
    lo.freight = read_leading_number(txt_lrfx->text());
    lo.advance = read_leading_number(txt_lradv->text());
    const LorryFreight f = lorry_freight(lo, read_leading_number(txt_ttl_bags->text()));
    // Without a per-bag rate the freight belongs to the operator and is not touched. With one it
    // is overwritten at each run.
    if (!lo.per_bag.is_zero()) vat_set_quietly(txt_lrfx, format_00_00(f.freight));
    // Tested after the freight is written, so a freight just derived counts as given. With neither
    // freight nor advance the balance stays blank.
    const bool any = !txt_lrfx->text().isEmpty() || !txt_lradv->text().isEmpty();
    vat_set_quietly(txt_lr_bal, any ? format_00_00(f.balance) : QString());
}

// ---- Resetting and showing a stored bill ------------------------------------------------------------

// What every recall empties first: the lines, their totals, the tax, freight, insurance,
// charges, the bill's lorry number and narration, the delivery frame.
void vat_bill_template::reset_bill_area()
{
    filling_ = true;
    // Rebuilding the layout is also what removes the lines.
    set_grid_layout();
    for (QLineEdit* e : {txt_ttl_bags, txt_lr_fr, txt_grand_total, txt_vat, txt_ins, txt_lr_no, txthdprt, txt_ttl_ans,
                         txt_ttl_bds, txt_ttl_pl_bags, txtwt, txtamt, txt_aft_frt})
        vat_set_quietly(e, QString());
    // An empty charge blanks both boxes of a row and closes its list.
    for (int k = 0; k < kCharges; ++k) show_charge(k, Charge(), false);
    fram_address->hide();
    // A kept tax or previewed mode left behind would enter the next computation through
    // screen_bill or the totals.
    kept_tax_.reset();
    preview_mode_.reset();
    filling_ = false;
    // The screen takes up another document.
    forms::document_left(this);
    document_dropped();
}

// Before a stored bill is shown every box of the bill is emptied, so nothing of the bill
// seen before stays behind.
void vat_bill_template::reset_every_box()
{
    // Goes first because it drops filling_ at its end; the flag is raised again for the boxes
    // below.
    reset_bill_area();
    filling_ = true;
    for (QLineEdit* e : {txt_party_nm, txt_hd_id, txtpls, txt_to, txt_rmrks, txt_ord_by, txt_po, txt_bil_time, txt_tax_per,
                         txt_transport, txt_l_no, txt_own, txt_dr, txt_dlno, txt_checkpost, txt_per_bag, txt_lrfx, txt_lradv,
                         txt_lr_bal, txt_org_inv, txt_org_date, txt_cl_wt})
        vat_set_quietly(e, QString());
    for (QLineEdit* e : txt_n) vat_set_quietly(e, QString());
    for (QLineEdit* e : txt_add) vat_set_quietly(e, QString());
    // The options are no text boxes, so they are cleared apart. The bill's number and date are in
    // neither reset, so the number asked for survives the recall.
    set_freight_mode(FreightMode::none);
    filling_ = false;
}

// Puts a stored bill (or return) into the boxes and the grid and works its totals out.
void vat_bill_template::show_stored(const StoredBill& s)
{
    // The reset ends with filling_ down and kept_tax_ empty, so both are set after it.
    reset_every_box();
    filling_ = true;
    const Header& h = s.bill.header;
    vat_set_quietly(txt_to, h.to);
    vat_set_quietly(txt_from, h.from);
    vat_set_quietly(txt_rmrks, h.remarks);
    set_freight_mode(h.mode);
    // The box is left blank just when there is neither a freight nor a mode. With a mode chosen, a
    // zero freight is shown as a figure.
    vat_set_quietly(txt_lr_fr, h.freight_box.is_zero() && h.mode == FreightMode::none ? QString()
                                                                                       : format_00_00(h.freight_box));
    for (int k = 0; k < 4; ++k) vat_set_quietly(txt_add[size_t(k)], h.address[size_t(k)]);
    for (int k = 0; k < 6; ++k) vat_set_quietly(txt_n[size_t(k)], h.notes[size_t(k)]);
    vat_set_quietly(txt_ord_by, h.ord_by);
    vat_set_quietly(txt_po, h.po);
    vat_set_quietly(txt_bil_time, s.bill_time.isValid() ? s.bill_time.toString("dd-MM-yyyy HH:mm:ss") : QString());
    const Lorry& lo = h.lorry;
    vat_set_quietly(txt_dr, lo.driver);
    vat_set_quietly(txt_own, lo.owner);
    vat_set_quietly(txt_l_no, lo.lorry_number);
    vat_set_quietly(txt_per_bag, vat_number_or_empty(lo.per_bag));
    vat_set_quietly(txt_transport, lo.transport);
    vat_set_quietly(txt_dlno, lo.dlno);
    vat_set_quietly(txt_checkpost, lo.checkpost);
    vat_set_quietly(txt_lradv, format_00_00(lo.advance));
    vat_set_quietly(txt_lrfx, format_00_00(lo.freight));
    // A bill stored without a rate gives a blank box, and screen_bill reads that back as no rate,
    // not as zero.
    vat_set_quietly(txt_tax_per, h.bill_rate ? plain_number_text(*h.bill_rate) : QString());
    for (int k = 0; k < kCharges; ++k) {
        const Charge& c = h.charges[size_t(k)];
        // Empty rows can be skipped because the reset has already blanked them.
        if (!c.head.isEmpty() || !c.amount.is_zero()) show_charge(k, c, true);
    }
    vat_set_quietly(txthdprt, h.narration);
    vat_set_quietly(txt_lr_no, h.lorry_no);
    vat_set_quietly(txt_ins, h.insurance.is_zero() ? QString() : format_00_00(h.insurance));
    vat_set_quietly(txt_party_nm, s.party_name);
    vat_set_quietly(txt_hd_id, QString::number(h.hid));
    vat_set_quietly(txtpls, s.party_place);
    // The original bill's date and number are shown together, and just for a return whose original
    // date is valid.
    if (h.sales_return && h.org_date.isValid()) {
        vat_set_quietly(txt_org_date, h.org_date.toString("dd-MM-yyyy"));
        vat_set_quietly(txt_org_inv, h.org_inv);
    }
    vat_set_quietly(txt_date, h.date.toString("dd-MM-yyyy"));

    Grid* gr = MSFlexGrid1;
    gr->set_redraw(false);
    // One row more than the lines, for the heading.
    gr->set_rows(int(s.bill.lines.size()) + 1);
    for (int i = 0; i < int(s.bill.lines.size()); ++i) {
        const Line& l = s.bill.lines[size_t(i)];
        const int r = i + 1;
        // The item's stored id and unit are remembered under its name, so the totals use them
        // without looking the name up. This has to be done before caclculate_total runs. If two
        // lines share a name, the later one's values stand.
        items_[l.item] = {l.it_id, l.uom};
        gr->set_text_matrix(r, c_sno, QString::number(r));
        gr->set_text_matrix(r, c_item, l.item);
        gr->set_text_matrix(r, c_andgi, vat_number_or_empty(l.andgi));
        gr->set_text_matrix(r, c_bodh, vat_number_or_empty(l.bodh));
        // Bags and weight appear even when zero, unlike the figures around them that go blank. A
        // weight shown as a number is also one show_totals will reformat.
        gr->set_text_matrix(r, c_bags, plain_number_text(l.bags));
        gr->set_text_matrix(r, c_plst, vat_number_or_empty(l.plst));
        gr->set_text_matrix(r, c_weight, plain_number_text(l.weight));
        gr->set_text_matrix(r, cols().rate, plain_number_text(l.rate));
        gr->set_text_matrix(r, cols().des, l.des);
        if (cols().own_rate >= 0 && gr->cols() > cols().own_rate)
            gr->set_text_matrix(r, cols().own_rate, l.own_rate ? plain_number_text(*l.own_rate) : QString());
    }
    // The lines are in place but the totals have not run, so what a derived screen adds here can
    // still enter them.
    show_stored_extras(s);
    gr->set_redraw(true);
    // Set before caclculate_total, which picks it up through screen_bill. Set any later, the tax
    // would be worked out without it.
    kept_tax_ = h.kept_tax;
    filling_ = false;
    // The amounts and totals on the screen are worked out again here; of the lines, just the
    // entries were written above.
    caclculate_total();
    for (QListWidget* l : {lst_nms, lst_lorry, lst_it_nms}) l->hide();
    for (QListWidget* l : lst_acnms) l->hide();
}

// ---- Small helpers ------------------------------------------------------------------------------------

QWidget* vat_bill_template::control_named(const QString& name) const
{
    // A search with a null name would match any child control, so an empty name is answered before
    // the search.
    if (name.isEmpty()) return nullptr;
    return findChild<QWidget*>(name);
}

void vat_bill_template::show_refusal(const Refusal& r)
{
    // A refusal without text leaves colour, panels, lists and focus alone.
    if (r.text().isEmpty()) return;
    // The year check turns the form red until it is loaded again.
    if (r.field() == "txt_date" && r.title() == "Check date") set_back_color(this, QColor(250, 0, 0));
    if (control_named(r.field()) == txt_l_no && txt_l_no->isHidden()) fram_lorry->show();
    // A list is open only while it has the focus: the box the refusal sends the operator to
    // is never left under the next line's item list or the tax list.
    for (QListWidget* l : {lst_it_nms, lst_taxes})
        if (control_named(r.field()) != l) l->hide();
    // The message and the move of the focus come last, when the colour, the panel and the lists
    // have been settled.
    sales_screen::show_refusal(this, r);
}
