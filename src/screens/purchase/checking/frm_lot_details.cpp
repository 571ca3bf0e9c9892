/*
 * Runs the screen on which a day's purchase bills are found, opened and saved. The constructor
 * builds the frames and boxes and connects them, and form_load fills them for the earliest pending
 * day. Control then narrows step by step: Enter on the date reads the day's items, an item fills
 * the party box, a party fills the bill codes, and a code loads the lots through Get_Details.
 * get_cheked says whether checked or unchecked bills are meant at each step, and found_item_id and
 * found_head_id carry the ids found on the way. A double click in the day's list walks the same
 * chain by program, with day_ahead_ and bill_ahead_ holding what was read for it in advance.
 */
#include "screens/purchase/checking/frm_lot_details.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_lot_lookups.h"
#include "engine/common/mdl_master_lists.h"
#include "screens/common/lot_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "screens/platform/forms/wait_cursor.h"
#include "screens/purchase/entry/frm_add_bags.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shared by panel() and form_load(), which puts the colour on again after style_form() has run
// over the whole form.
const QColor kPanelGreen(125, 200, 168);

// Makes one of the small side panels. It starts hidden and takes up no room in the right-hand
// column until a key or button shows it.
QGroupBox* panel(const QString& caption, QWidget* parent)
{
    auto* f = new QGroupBox(caption, parent);
    set_back_color(f, kPanelGreen);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

}  // namespace

// The order here matters: the build_ methods create the widgets that the layouts below place, so
// these must have run before any addWidget. wire() comes after them for the same reason, as it
// needs the widgets to exist.
frm_lot_details::frm_lot_details()
{
    setWindowTitle("Verify Purchase Bills");
    build_header();
    build_body();
    build_side();
    build_panels();

    auto* middle = new QHBoxLayout;
    // The date frame lies over the day's list or the bill at the top left of their place:
    // called up by F2 over a bill it pushes nothing down (the bill's totals stay on screen).
    auto* left = new QGridLayout;
    // The day's list and the bill share one column with equal stretch, so whichever of the two is
    // shown alone gets the whole height.
    auto* work = new QVBoxLayout;
    work->addWidget(fram_bill_list, 1);
    work->addWidget(Frame1, 1);
    left->addLayout(work, 0, 0);
    left->addWidget(Frame8, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    // The frame shares its grid cell with the list and the bill, so it needs a filled background
    // or they would show through it.
    Frame8->setAutoFillBackground(true);
    // Siblings stack in the order they were created, and build_header() made this frame before the
    // list and the bill. Without raise() those two would be drawn over it.
    Frame8->raise();
    middle->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame10);
    right->addWidget(Frame7);
    for (QWidget* w : std::initializer_list<QWidget*>{fram_purchase_discount, fram_wt_dtls, Frame9, Frame11, Frame12,
                                                      Frame5, Frame3, Frame_item_edit, Frame_delete, msgflx_multiples})
        right->addWidget(w);
    // The stretch takes up the spare height below the panels, so those on show stay together at
    // the top of the column.
    right->addStretch(1);
    middle->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(Frame6);
    layout->addLayout(middle, 1);

    set_key_preview(true);
    wire();
    // The bill is what was typed on it: which day, item, agent and bill it is, the day's
    // list and the tools that store at their own Enter are no part of it. The figures the
    // bill works out as it loads are no change until the operator types on it.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame8, fram_bill_list, txt_date, cmb_item,
                                                      cmb_commission_agents_name, cmb_dec, cmb_agents_bill_numbers,
                                                      fram_wt_dtls, Frame9, Frame11, Frame12, Frame5, Frame3,
                                                      Frame_item_edit, Frame_delete, msgflx_multiples})
        forms::leave_out_of_state(w);
    held_.count_typing_only(this);
}

// Builds the date frame and the header line of the bill. Frame8 and Frame6 take turns on the
// screen: the date is entered in the first, and item, party and bill code are chosen in the
// second.
void frm_lot_details::build_header()
{
    Frame8 = new QGroupBox("Enter Date", this);
    txt_op_date = new QLineEdit(Frame8);
    make_masked_date_box(txt_op_date);
    txt_op_date->setMaximumWidth(110);
    Option4 = new QRadioButton("Bills &Already Checked", Frame8);
    Option3 = new QRadioButton("Bills &To Be Checked", Frame8);
    cmd_cancell_all = new QPushButton("&Cancel All", Frame8);
    Command4 = new QPushButton("Cancel &Purchase", Frame8);
    // Stays hidden until the right mouse button is pressed on the form, see mousePressEvent().
    Command4->hide();
    Frame13 = new QGroupBox(Frame8);
    lbl_date = new QLabel("Dates", Frame13);
    msgflx_dates = new Grid(Frame13);
    msgflx_dates->set_fixed_cols(0);
    msgflx_dates->set_selection_mode(Grid::SelectionMode::by_row);
    auto* f13 = new QVBoxLayout(Frame13);
    f13->addWidget(lbl_date);
    f13->addWidget(msgflx_dates);
    Frame13->hide();
    auto* f8 = new QGridLayout(Frame8);
    f8->addWidget(txt_op_date, 0, 0);
    f8->addWidget(Option3, 1, 0);
    f8->addWidget(Option4, 2, 0);
    f8->addWidget(cmd_cancell_all, 3, 0);
    f8->addWidget(Command4, 4, 0);
    // The list of dates spans all six rows beside the controls. The stretch on row 5, which has no
    // control of its own, keeps the buttons from being spread over the height of that list.
    f8->addWidget(Frame13, 0, 1, 6, 1);
    f8->setRowStretch(5, 1);
    f8->setColumnStretch(2, 1);

    Frame6 = new QGroupBox(this);
    txt_date = new QLineEdit(Frame6);
    make_masked_date_box(txt_date);
    txt_date->setMinimumWidth(100);
    txt_date->setMaximumWidth(110);
    cmb_item = new QComboBox(Frame6);
    cmb_item->setMinimumContentsLength(16);
    cmb_commission_agents_name = typing_combo(Frame6);
    cmb_commission_agents_name->setMinimumContentsLength(24);
    cmb_dec = new QComboBox(Frame6);
    cmb_dec->setMinimumContentsLength(6);
    cmb_agents_bill_numbers = new QComboBox(Frame6);
    cmb_agents_bill_numbers->setMinimumContentsLength(6);
    // These two boxes stand side by side in one place under "Paisa/Bill No".
    // cmb_commission_agents_name_Click() hides both and then shows the one that fits: the bill
    // numbers for checked bills, the codes for the others.
    cmb_dec->hide();
    cmb_agents_bill_numbers->hide();
    txt_agnts_bill_number = new QLineEdit(Frame6);
    txt_agnts_bill_number->setMaximumWidth(110);
    apply_key_filter(txt_agnts_bill_number, "Num");
    cmb_ddl = new QComboBox(Frame6);
    txt_tin = new QLineEdit(Frame6);
    txt_tin->setMinimumWidth(130);
    txt_pan = new QLineEdit(Frame6);
    lbl_ph = new QLabel(Frame6);
    txt_bill_number = new QLineEdit(Frame6);
    txt_bill_number->hide();
    auto* h = new QGridLayout(Frame6);
    h->setContentsMargins(4, 2, 4, 2);
    add_caption_row(h, 0, 0, "Date", txt_date);
    add_caption_row(h, 0, 2, "Item", cmb_item);
    add_caption_row(h, 0, 4, "Party Name", cmb_commission_agents_name);
    auto* codes = new QHBoxLayout;
    codes->addWidget(cmb_dec);
    codes->addWidget(cmb_agents_bill_numbers);
    h->addWidget(new QLabel("Paisa/Bill No", Frame6), 0, 6);
    h->addLayout(codes, 0, 7);
    add_caption_row(h, 0, 8, "Agents Bill No", txt_agnts_bill_number);
    add_caption_row(h, 0, 10, "D D Less", cmb_ddl);
    add_caption_row(h, 1, 0, "TIN", txt_tin);
    add_caption_row(h, 1, 2, "PAN", txt_pan);
    h->addWidget(lbl_ph, 1, 4, 1, 4);
    // Caption and box pairs fill columns 0 to 11, so the stretch on the empty column 12 keeps them
    // packed to the left.
    h->setColumnStretch(12, 1);
    Frame6->hide();
}

// Builds the bill itself: the lot grid, its totals, the figures of the bill and four lines of
// other expenses. All of it lives in Frame1, so hiding that frame puts the whole bill away while
// its contents stay in the widgets.
void frm_lot_details::build_body()
{
    Frame1 = new QGroupBox(this);
    MSFlexGrid1 = new Grid(Frame1);
    MSFlexGrid1->set_fixed_cols(0);
    txt_ttla = figure_box(Frame1, 60);
    txt_total_bags = figure_box(Frame1, 70);
    Text5 = figure_box(Frame1, 100);
    txt_total = figure_box(Frame1, 120);
    txt_ttlbd = figure_box(Frame1, 40);
    txt_ttlpl = figure_box(Frame1, 40);
    txt_ttlbd->hide();
    txt_ttlpl->hide();
    auto* totals = new QHBoxLayout;
    for (auto [caption, b] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
             {"Lots", txt_ttla}, {"Bags", txt_total_bags}, {"Weight", Text5}, {"Total", txt_total}}) {
        totals->addWidget(new QLabel(caption, Frame1));
        totals->addWidget(b);
    }
    totals->addWidget(txt_ttlbd);
    totals->addWidget(txt_ttlpl);
    totals->addStretch(1);

    Frame4 = new QGroupBox(Frame1);
    auto* f4 = new QGridLayout(Frame4);
    f4->setContentsMargins(4, 2, 4, 2);
    f4->setVerticalSpacing(1);
    int r = 0;
    // Each entry pairs a caption with the address of a member, and the loop creates the box and
    // stores it through that address. The entries' order is the order on the screen. A member left
    // out of the list would keep its pointer unset.
    for (auto [caption, slot] : std::initializer_list<std::pair<const char*, QLineEdit**>>{
             {"PK", &txtpacking},       {"HAMALI", &txthamali}, {"WT", &txtweight},   {"AF", &txtasso},
             {"Sub Total", &txtfirstgrand}, {"VAT", &txtsalestax}, {"DD", &txtdd},     {"CESS", &txtcess},
             {"Others", &txt_tds},      {"Round Off", &txt_round_off}, {"Total", &txtsecondgrand}}) {
        *slot = figure_box(Frame4, 120);
        add_caption_row(f4, r++, 0, caption, *slot);
    }
    // Must follow the loop, which creates this box. form_key_down() answers Enter here itself and
    // moves to the agent's bill number.
    forms::set_own_enter(txt_round_off);

    Frame2 = new QGroupBox("Other Expences", Frame1);
    auto* f2 = new QGridLayout(Frame2);
    f2->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 4; ++i) {
        auto* name = new QLineEdit(Frame2);
        auto* amount = figure_box(Frame2, 100);
        make_number_box(amount, NumberKind::Amount, "Other Expences", true);
        f2->addWidget(name, i, 0);
        f2->addWidget(amount, i, 1);
        // The list belongs to the form and not to Frame2, and is in no layout, because a child
        // widget is clipped to its parent and could not reach beyond the frame. The index then
        // picks the members: i = 0 fills txt_prt1, txt_amt1 and lst_acnms, i = 3 the ones ending
        // in 4.
        auto* list = new QListWidget(this);
        list->hide();
        (i == 0 ? txt_prt1 : i == 1 ? txt_prt2 : i == 2 ? txt_prt3 : txt_prt4) = name;
        (i == 0 ? txt_amt1 : i == 1 ? txt_amt2 : i == 2 ? txt_amt3 : txt_amt4) = amount;
        (i == 0 ? lst_acnms : i == 1 ? lst_acnms2 : i == 2 ? lst_acnms3 : lst_acnms4) = list;
    }
    Frame_IS = new QGroupBox(Frame1);
    cmb_tranType = new QComboBox(Frame_IS);
    cmb_purpose = new QComboBox(Frame_IS);
    auto* fi = new QGridLayout(Frame_IS);
    add_caption_row(fi, 0, 0, "Tran Type", cmb_tranType);
    add_caption_row(fi, 1, 0, "Purpose", cmb_purpose);
    Frame_IS->hide();
    txt_place = new QLineEdit(Frame1);
    txt_place->hide();

    auto* lower = new QHBoxLayout;
    auto* lower_left = new QVBoxLayout;
    lower_left->addWidget(Frame2);
    lower_left->addWidget(Frame_IS);
    lower_left->addStretch(1);
    lower->addLayout(lower_left, 1);
    lower->addWidget(Frame4);
    auto* body = new QVBoxLayout(Frame1);
    body->setContentsMargins(4, 2, 4, 2);
    body->addWidget(MSFlexGrid1, 1);
    body->addLayout(totals);
    body->addLayout(lower);
    Frame1->hide();
}

// Builds the right-hand column, with the PCA figures and the buttons, and the frame with the day's
// list of bills.
void frm_lot_details::build_side()
{
    Frame10 = new QGroupBox(this);
    auto* f10 = new QGridLayout(Frame10);
    f10->setContentsMargins(4, 2, 4, 2);
    f10->setVerticalSpacing(1);
    f10->addWidget(new QLabel("PCA Details", Frame10), 0, 0, 1, 2);
    // Counting starts at 1 because row 0 holds the title that spans both columns.
    int r = 1;
    for (auto [caption, slot] : std::initializer_list<std::pair<const char*, QLineEdit**>>{
             {"A-Bd-B-Pl", &txt_buying_bags}, {"Buying Wt", &txt_buying_et}, {"Buying Amt", &txt_byuing_amt},
             {"PK", &txt_b_pk},               {"HAMALI", &txt_b_hml},        {"WT", &txt_b_wt},
             {"AF", &txt_b_asf},              {"VAT", &txt_b_vat},           {"DD", &txt_b_dd},
             {"CESS", &txt_b_cess},           {"Round Off", &txt_pca_rndf}}) {
        *slot = figure_box(Frame10, 110);
        (*slot)->setMinimumWidth(100);
        (*slot)->setReadOnly(true);
        (*slot)->setFocusPolicy(Qt::ClickFocus);
        add_caption_row(f10, r++, 0, caption, *slot);
    }
    Frame10->hide();

    Frame7 = new QGroupBox(this);
    auto* f7 = new QGridLayout(Frame7);
    f7->setContentsMargins(4, 2, 4, 2);
    cmd_ok = new QPushButton("&Save", Frame7);
    cmd_transer = new QPushButton("&Transfer Bill", Frame7);
    cmd_cancel = new QPushButton("&Cancel Bill", Frame7);
    cmd_delete = new QPushButton("&Delete Bill", Frame7);
    cmd_chng_dt = new QPushButton("C&hange Date", Frame7);
    Command6 = new QPushButton("S&et as PCA", Frame7);
    Command12 = new QPushButton("Se&t as Self", Frame7);
    Command5 = new QPushButton("Cancel Lot", Frame7);
    cmd_save_all = new QPushButton("Save A&LL", Frame7);
    cmd_urd_print = new QPushButton("&Print", Frame7);
    const QList<QPushButton*> buttons{cmd_ok, cmd_transer, cmd_cancel, cmd_delete, cmd_chng_dt, Command6, Command12,
                                      Command5, cmd_save_all, cmd_urd_print};
    // Two buttons to a row, filled from the left: button 0 goes to row 0 column 0, button 3 to row
    // 1 column 1, and the tenth, i = 9, to row 4 column 1. Inserting a button in the list shifts
    // the places of those after it.
    for (int i = 0; i < buttons.size(); ++i) f7->addWidget(buttons[i], i / 2, i % 2);
    cmd_save_all->hide();
    cmd_urd_print->hide();
    Frame7->hide();

    fram_bill_list = new QGroupBox(this);
    Label56 = new QLabel(fram_bill_list);
    Label56->setAlignment(Qt::AlignCenter);
    cmd_refresh = new QPushButton("Re&fresh", fram_bill_list);
    ProgressBar2 = new QProgressBar(fram_bill_list);
    ProgressBar2->hide();
    ls = new QLabel("Select Commodity", fram_bill_list);
    cmb_select_comoodity = new QComboBox(fram_bill_list);
    ls->hide();
    cmb_select_comoodity->hide();
    txt_bags_search = new QLineEdit(fram_bill_list);
    txt_bastani_search = new QLineEdit(fram_bill_list);
    for (QLineEdit* b : {txt_bags_search, txt_bastani_search}) {
        b->setMaximumWidth(110);
        // Enter in either box is answered by form_key_down(), which runs search_list() on that
        // box.
        forms::set_own_enter(b);
    }
    msgflx_list = new Grid(fram_bill_list);
    // The serial number column is fixed, which is why focus_bill_list() puts the cursor on column
    // 1 and not on 0.
    msgflx_list->set_fixed_cols(1);
    auto* bl = new QGridLayout(fram_bill_list);
    bl->addWidget(Label56, 0, 0, 1, 8);
    bl->addWidget(cmd_refresh, 1, 0);
    bl->addWidget(ls, 1, 1);
    bl->addWidget(cmb_select_comoodity, 1, 2);
    bl->addWidget(new QLabel("Search Bags", fram_bill_list), 1, 3);
    bl->addWidget(txt_bags_search, 1, 4);
    bl->addWidget(new QLabel("Search Bastani", fram_bill_list), 1, 5);
    bl->addWidget(txt_bastani_search, 1, 6);
    bl->addWidget(ProgressBar2, 1, 7);
    bl->addWidget(msgflx_list, 2, 0, 1, 8);
    bl->setRowStretch(2, 1);
    fram_bill_list->hide();
}

// Builds the panels for single jobs on a bill, such as moving it, changing its date or cancelling
// a lot. The constructor leaves nearly all of them out of the form's state, since they store at
// their own Enter or button.
void frm_lot_details::build_panels()
{
    fram_wt_dtls = panel(QString(), this);
    Label36 = new QLabel("Indiviaul Weights", fram_wt_dtls);
    set_back_color(Label36, QColor(255, 255, 192));
    Label36->setAutoFillBackground(true);
    msg_wts = new Grid(fram_wt_dtls);
    msg_wts->set_fixed_cols(1);
    msg_wts->setMinimumHeight(160);
    auto* w = new QVBoxLayout(fram_wt_dtls);
    w->addWidget(Label36);
    w->addWidget(msg_wts);

    Frame_item_edit = panel("Transfer Item", this);
    cmb_item_edit = new QComboBox(Frame_item_edit);
    cmd_item_edit = new QPushButton("Save", Frame_item_edit);
    auto* ie = new QHBoxLayout(Frame_item_edit);
    ie->addWidget(cmb_item_edit, 1);
    ie->addWidget(cmd_item_edit);

    Frame_delete = panel(QString(), this);
    Combo2 = typing_combo(Frame_delete);
    Text3 = new QLineEdit(Frame_delete);
    Text4 = new QLineEdit(Frame_delete);
    make_number_box(Text4, NumberKind::Count, "Bill Number");
    forms::set_own_enter(Text3);
    cmd_forced_delete = new QPushButton("Forced Delete", Frame_delete);
    auto* fd = new QGridLayout(Frame_delete);
    add_caption_row(fd, 0, 0, "Name", Combo2);
    add_caption_row(fd, 1, 0, "Date", Text3);
    add_caption_row(fd, 2, 0, "Bill Number", Text4);
    fd->addWidget(cmd_forced_delete, 3, 1);

    Frame9 = panel("Mark as Buying", this);
    txt_mark = new QLineEdit(Frame9);
    cmb_p_name = new QLineEdit(Frame9);
    // Made a child of the form, like the other name lists, so that the small panel does not clip
    // it.
    lst_nms = new QListWidget(this);
    lst_nms->hide();
    Command8 = new QPushButton("&Save", Frame9);
    Command7 = new QPushButton("&Close", Frame9);
    Command13 = new QPushButton("Transfer All Lots", Frame9);
    // F6 brings this button up while the bill header is on screen, and Escape hides it again
    // together with the small panels.
    Command13->hide();
    auto* f9 = new QGridLayout(Frame9);
    add_caption_row(f9, 0, 0, "Lot Code", txt_mark);
    add_caption_row(f9, 1, 0, "Party", cmb_p_name);
    f9->addWidget(Command8, 2, 0);
    f9->addWidget(Command7, 2, 1);
    f9->addWidget(Command13, 3, 0, 1, 2);
    f9->addWidget(new QLabel("F6 : Transfer All Lots", Frame9), 4, 0, 1, 2);

    Frame11 = panel("Remove from Buying", this);
    Text1 = new QLineEdit(Frame11);
    Command10 = new QPushButton("&Save", Frame11);
    Command11 = new QPushButton("&Close", Frame11);
    auto* f11 = new QGridLayout(Frame11);
    add_caption_row(f11, 0, 0, "Lot Code", Text1);
    f11->addWidget(Command10, 1, 0);
    f11->addWidget(Command11, 1, 1);

    Frame12 = panel("Cancel Lot", this);
    txt_cancel_lot = new QLineEdit(Frame12);
    forms::set_own_enter(txt_cancel_lot);
    auto* f12 = new QGridLayout(Frame12);
    add_caption_row(f12, 0, 0, "Lot Code", txt_cancel_lot);

    Frame5 = panel("Change Date", this);
    MaskEdBox1 = new QLineEdit(Frame5);
    make_masked_date_box(MaskEdBox1);
    forms::set_own_enter(MaskEdBox1);
    auto* f5 = new QGridLayout(Frame5);
    add_caption_row(f5, 0, 0, "Date", MaskEdBox1);

    Frame3 = panel("Transfer Bill To", this);
    txt_nm = new QLineEdit(Frame3);
    lst_transfer_nm = new QListWidget(this);
    lst_transfer_nm->hide();
    auto* f3 = new QHBoxLayout(Frame3);
    f3->addWidget(txt_nm);

    fram_purchase_discount = new QGroupBox("Taxable Expense", this);
    txt_purchase_disc = new QLineEdit(fram_purchase_discount);
    make_number_box(txt_purchase_disc, NumberKind::Amount, "Taxable Expenses");
    auto* pd = new QGridLayout(fram_purchase_discount);
    add_caption_row(pd, 0, 0, "Taxable Expenses", txt_purchase_disc);
    fram_purchase_discount->hide();

    msgflx_multiples = new Grid(this);
    // The columns are serial number, date and the number of items on that date, filled by
    // dates_with_several_items_grid() on F10.
    msgflx_multiples->set_cols(3);
    msgflx_multiples->setMinimumHeight(120);
    msgflx_multiples->hide();
}

// Puts the form into its starting state: empty grids with headings, the choice of bills still to
// be checked, and the date frame with the pending dates open for input.
void frm_lot_details::form_load()
{
    Session& s = session();
    app_state().show_menu_on_close = true;
    lbl_ph->clear();
    style_form(this);
    // Has to come after style_form(), so that the green is the last colour set on these panels.
    for (QGroupBox* f : {fram_wt_dtls, Frame_delete, Frame_IS, Frame_item_edit, Frame3, Frame5, Frame9, Frame11, Frame12}) {
        set_back_color(f, kPanelGreen);
        f->setAutoFillBackground(true);
    }
    Label56->setText(s.firm_name + "\n\nVerify Purchase Bills\n\n" + masked_date_text(txt_op_date));
    // Nine columns but seven headings: the last two have width 0 and hold the item and the bill
    // code of each row, see fill_bill_list().
    msgflx_list->set_cols(9);
    msgflx_list->set_rows(1);
    const int widths[] = {850, 3500, 1500, 1500, 1800, 1800, 1200, 0, 0};
    for (int c = 0; c < 9; ++c) msgflx_list->set_col_width(c, widths[c]);
    fit_grid_width_600(msgflx_list);
    set_grid_headers_7(msgflx_list, "S.No", "Party Name", "Bags", "Weight", "Bastani Amt", "Grand Total", "Bill No");

    db::Connection& c = main_db();
    const QDate first = earliest_pending_date(c, s.current_fid);
    // Proposes the earliest pending day of the current firm, or today when nothing is pending, so
    // the box holds a valid date from the start.
    txt_op_date->setText((first.isValid() ? first : QDate::currentDate()).toString("dd-MM-yyyy"));
    Option3->setChecked(true);
    // Must agree with Option3 chosen above: false means bills still to be checked, and the lookups
    // for parties, codes and bills all branch on it.
    get_cheked = false;
    // Kept because the window title may change while a bill is worked on. Escape puts this one
    // back when it returns to the date frame.
    form_caption = windowTitle();

    MSFlexGrid1->set_cols(9);
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_fixed_rows(1);
    const QStringList heads{"Lot Code", "Lot No", "Bodh", "Bags", "Pl Bags", "Quintal", "Kg", "Rate/Qtl", "Amount"};
    // Width 0 hides "Bodh" and "Pl Bags", yet they keep their column numbers. The lot code has to
    // stay in column 0, where grid_lot_codes() reads it.
    const int grid_widths[] = {1200, 850, 0, 850, 0, 1000, 1000, 1400, 1950};
    // The loop's own c hides the database connection of the same name, which is used again after
    // the loop.
    for (int c = 0; c < 9; ++c) {
        MSFlexGrid1->set_text_matrix(0, c, heads[c]);
        MSFlexGrid1->set_col_width(c, grid_widths[c]);
    }
    expense_account_ids = {};
    saving_all_bills = false;
    fill_item_list(cmb_item_edit);
    Frame_IS->hide();
    cmb_ddl->clear();
    cmb_ddl->addItems({"None", "Cheque", "Cash"});
    cmb_ddl->setCurrentIndex(0);

    msgflx_dates->set_cols(2);
    msgflx_dates->set_rows(1);
    msgflx_dates->set_col_width(0, 850);
    msgflx_dates->set_col_width(1, 1200);
    fit_grid_width_600(msgflx_dates);
    set_grid_headers_2(msgflx_dates, "S.No", "Dates");
    const std::vector<PendingDate> dates = pending_dates(c, s.current_fid);
    if (dates.empty()) {
        lbl_date->setText("Sorry No Data Found");
        msgflx_dates->hide();
        Frame13->show();
    } else {
        // One row more than there are dates, because row 0 is the heading. With three dates the
        // grid gets four rows, and dates[0] goes to row 1.
        msgflx_dates->set_rows(int(dates.size()) + 1);
        for (size_t i = 0; i < dates.size(); ++i) {
            msgflx_dates->set_text_matrix(int(i) + 1, 0, QString::number(i + 1));
            msgflx_dates->set_text_matrix(int(i) + 1, 1, dates[i].date.toString("dd-MM-yyyy"));
        }
        Frame13->show();
        msgflx_dates->show();
        lbl_date->setText("Dates");
    }
    Frame8->show();
    txt_op_date->setFocus();
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Setting cancel keeps the form open when held_ does not let it close, and the main menu is then
// not opened. The menu appears only once the form is really going.
void frm_lot_details::form_unload(bool& cancel)
{
    screen_state();
    if (!held_.may_close(this)) {
        cancel = true;
        return;
    }
    open_main_menu();
}

// The event still goes to the base class afterwards, so the form's ordinary handling of the mouse
// is kept.
void frm_lot_details::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) Command4->show();
    Form::mousePressEvent(e);
}

// Gives the lot codes of the open bill in grid order, leaving out the heading in row 0. A grid
// with nothing but its heading gives an empty list. F4 hands the result to the transfer form.
std::vector<qint64> frm_lot_details::grid_lot_codes() const
{
    std::vector<qint64> out;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) out.push_back(read_leading_whole_number(MSFlexGrid1->text_matrix(r, 0)));
    return out;
}

// The day the bill lookups work with is the one in the header, not the one in the date frame. The
// two can differ while a new date is being typed, until txt_op_date_Enter() copies it over.
QDate frm_lot_details::bill_date() const { return date_in_box(txt_date); }

bool frm_lot_details::dry_chillies() const { return cmb_item->currentText() == "Dry Chillies"; }

Money frm_lot_details::box(const QLineEdit* b) const { return read_leading_number(b->text()); }

void frm_lot_details::write(QLineEdit* b, const QString& text)
{
    // writing_ is above zero while the program itself sets a box, so a handler called from within
    // setText() can tell this from typing. It is a counter and not a flag so that a write nested
    // in another does not end the mark of the outer one.
    ++writing_;
    b->setText(text);
    --writing_;
}

BillScope frm_lot_details::scope() const { return {bill_date(), session().current_fid, session().current_user_id}; }

// The agent box names an agent: its entry chosen when the list has it (an editable box left
// with a text of the list and no entry chosen would choose it, and load its bill again).
void frm_lot_details::set_agent(const QString& name)
{
    // The match is exact and respects upper and lower case. A name that is not in the list is only
    // put in as text, with no entry chosen by this call.
    const int at = cmb_commission_agents_name->findText(name, Qt::MatchExactly);
    if (at >= 0) cmb_commission_agents_name->setCurrentIndex(at);
    else cmb_commission_agents_name->setEditText(name);
}

// Tells whether a code is already in the box. cmb_commission_agents_name_Click() uses it to keep a
// repeated code from being added twice.
bool frm_lot_details::decimal_is(const QString& code) const { return cmb_dec->findText(code, Qt::MatchExactly) >= 0; }

// --- Keys ----------------------------------------------------------------------------------

bool frm_lot_details::form_key_down(QKeyEvent* e)
{
    // True from this method means the key is dealt with, false lets it go on to its usual
    // handling. Enter is sorted out first by the box that has the focus, and the function keys
    // follow by what is on screen.
    const bool enter = forms::is_enter_key(e);
    QWidget* at = focusWidget();
    if (enter) {
        if (at == txt_op_date) { txt_op_date_Enter(); return true; }
        if (at == txt_date) { txt_date_Enter(); return true; }
        if (at == cmb_dec) { cmb_dec_Enter(); return true; }
        if (at == txt_agnts_bill_number) {
            // Enter here saves the bill, but only with a party named and the Save button on
            // screen. Otherwise the key is used up without doing anything.
            if (!cmb_commission_agents_name->currentText().isEmpty() && cmd_ok->isVisible()) cmd_ok_Click();
            return true;
        }
        // Leads to the box in which the next Enter saves, so Enter twice from the round off
        // finishes the bill.
        if (at == txt_round_off) { txt_agnts_bill_number->setFocus(); return true; }
        if (at == txt_bags_search) { search_list(ListSearch::bags); return true; }
        if (at == txt_bastani_search) { search_list(ListSearch::sub_total); return true; }
        if (at == txt_cancel_lot) { txt_cancel_lot_Enter(); return true; }
        if (at == MaskEdBox1) { MaskEdBox1_Enter(); return true; }
        if (at == txt_tin) { txt_tin_Enter(); return true; }
        if (at == txt_pan) { txt_pan_Enter(); return true; }
        if (at == Text3) {
            complete_date(Text3);
            Text4->setFocus();
            return true;
        }
        if (at == txt_nm) { txt_nm_Enter(); return true; }
        if (at == cmb_dec || at == cmb_agents_bill_numbers) return false;
    }
    // Taken once before the switch, since several cases show or hide the frame themselves and must
    // still decide by how things stood when the key came.
    const bool date_frame = Frame8->isVisible();
    switch (e->key()) {
    // Each press goes back about one step, and the order of the tests decides which. From the
    // day's list with the date frame hidden, the first press shows the date frame, the second
    // swaps the list for the bill header, the third returns to the date frame and the fourth
    // closes the form.
    case Qt::Key_Escape: {
        // There is no return here: this frame goes away along with whatever step the same press
        // takes next.
        if (fram_purchase_discount->isVisible()) fram_purchase_discount->hide();
        if (Frame_delete->isVisible()) {
            Frame_delete->hide();
            return true;
        }
        // The same six panels as in hide_small_panels(). A panel named only here would use up
        // every Escape without being hidden.
        const QList<QWidget*> small{fram_wt_dtls, Frame3, Frame5, Frame9, Frame11, Frame12};
        bool any = false;
        for (QWidget* w : small) any = any || w->isVisible();
        if (any) {
            hide_small_panels();
            Command13->hide();
            Frame8->hide();
            return true;
        }
        if (!date_frame) {
            for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame10, Frame7, Frame6, Frame_item_edit}) w->hide();
            Frame8->show();
            setWindowTitle(form_caption);
            txt_op_date->setFocus();
            return true;
        }
        if (fram_bill_list->isVisible()) {
            fram_bill_list->hide();
            Frame6->show();
            Frame8->hide();
            return true;
        }
        unload();
        return true;
    }
    case Qt::Key_F1:
        key_legend();
        return true;
    case Qt::Key_F2:
        Frame8->show();
        txt_op_date->setFocus();
        return true;
    case Qt::Key_F4:
        if (date_frame) return true;
        Frame1->hide();
        Frame10->hide();
        cmb_commission_agents_name->setEditText(QString());
        if (Option4->isChecked()) {
            ui::msg_box("Bills Are Already Prepared You Con Not Change/Delete.");
            return true;
        }
        // The codes must be set before the transfer form opens. Frame1 is hidden by now, but
        // hiding it leaves the lots in the grid, so they can still be read.
        set_checking_lot_codes(grid_lot_codes());
        open_form_over_caller("frm_transfer");
        return true;
    case Qt::Key_F5:
        if (!date_frame) hamali_per_bag();
        return true;
    case Qt::Key_F6:
        if (Frame6->isVisible()) Command13->show();
        return true;
    case Qt::Key_F7:
        if (txt_round_off->isVisible()) {
            txt_round_off->setText("00.00");
            txt_round_off->setFocus();
        }
        return true;
    case Qt::Key_F8:
        if (date_frame) {
            // Emptied first because the party list is filled again at each press of F8.
            Combo2->clear();
            fill_non_buyer_party_combo(session().current_fid, Combo2);
            Frame_delete->show();
            Combo2->setFocus();
        }
        return true;
    case Qt::Key_F9:
        if (Frame6->isVisible()) {
            Frame_item_edit->show();
            cmb_item_edit->setFocus();
        }
        return true;
    case Qt::Key_F10:
        dates_with_several_items_grid();
        return true;
    case Qt::Key_F11:
        fram_purchase_discount->show();
        txt_purchase_disc->setFocus();
        txt_purchase_disc->clear();
        return true;
    case Qt::Key_F12:
        show_add_bags_for_checking(masked_date_text(txt_date), cmb_item->currentText());
        return true;
    default:
        return false;
    }
}

void frm_lot_details::key_legend()
{
    QString legend;
    if (!Frame8->isVisible())
        legend = "F2   = Set Focus To Opening Date\n\nF5   = Set Hamali Per Bag\n\n";
    else
        legend = "F4   = Transfer Bill\n\n";
    if (Frame6->isVisible()) legend += "F9   = Transfer Item\n\n";
    if (txt_round_off->isVisible()) legend += "F7   = Set Focus To Round Off\n\n";
    legend += "F8   = Delete Bill\n\nF12 = Add Bags";
    show_key_legend(this, legend);
}

// Asks for the rate with 0.75 proposed, takes the number at the start of the answer and works the
// bill out again with it.
void frm_lot_details::hamali_per_bag()
{
    const QString answer = ui::input_box("Enter Hamali Per Bag", " ", "0.75", 500, 200);
    hamali_per_bag_ = read_leading_number(answer);
    // Dropped before recompute(), so that a round off kept from earlier does not go into the
    // figures for the new rate.
    typed_round_off_.reset();
    recompute();
    select_all_text(txt_round_off);
}

void frm_lot_details::dates_with_several_items_grid()
{
    // Cut down to the heading before the read, so that when the read fails no dates from an
    // earlier press remain, and the method stops there.
    msgflx_multiples->set_rows(1);
    std::vector<DateItems> dates;
    if (!report_errors([&] { dates = dates_with_several_items(main_db(), session().current_fid); })) return;
    msgflx_multiples->set_rows(int(dates.size()) + 1);
    for (size_t i = 0; i < dates.size(); ++i) {
        const int r = int(i) + 1;
        msgflx_multiples->set_text_matrix(r, 0, QString::number(r));
        msgflx_multiples->set_text_matrix(r, 1, dates[i].date.toString("dd-MM-yyyy"));
        msgflx_multiples->set_text_matrix(r, 2, QString::number(dates[i].items));
    }
    msgflx_multiples->show();
}

// Must name the same panels as the Escape case in form_key_down(), which tests for them before
// calling this.
void frm_lot_details::hide_small_panels()
{
    for (QWidget* w : std::initializer_list<QWidget*>{fram_wt_dtls, Frame5, Frame9, Frame11, Frame12, Frame3}) w->hide();
}

// --- Date, item and agent ------------------------------------------------------------------

void frm_lot_details::txt_op_date_Enter()
{
    if (masked_date_is_blank(txt_op_date)) {
        ui::msg_box("Enter Date");
        txt_op_date->setFocus();
    }
    check_masked_date(txt_op_date);
    const QDate day = date_in_box(txt_op_date);
    if (!day.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Notice");
        txt_op_date->setFocus();
        return;
    }
    // Drops the day's read-ahead however this method is left. It serves only the steps taken
    // below; an item chosen later by the operator is looked up afresh.
    const auto read_ahead_left = qScopeGuard([this] { day_ahead_.reset(); });
    report_errors([&] {
        // Another day: the bills of this one are left.
        forms::document_left(this);
        // The boxes are emptied before the new day is read, so a failure on the way leaves nothing
        // of the former day to be picked.
        cmb_commission_agents_name->clear();
        cmb_dec->clear();
        msgflx_list->set_rows(1);
        txt_bags_search->clear();
        txt_bastani_search->clear();
        cmb_item->clear();
        read_day(day);
        // Has to come before cmb_item_Click(): that takes its day from txt_date and uses the
        // read-ahead only if the two days agree.
        txt_date->setText(masked_date_text(txt_op_date));
        // Leaves while the date frame is still on screen, so another date can be typed at once.
        if (cmb_item->count() == 0) {
            ui::msg_box("No Entries On This Date.       ");
            return;
        }
        // A day with a single item needs no choice, so the item is taken up here and found_item_id
        // is set for the list request below.
        if (cmb_item->count() == 1) {
            cmb_item->setCurrentIndex(0);
            cmb_item_Click();
        } else {
            cmb_item->setCurrentIndex(-1);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame7, Frame10, Frame8}) w->hide();
        Frame6->show();
        // For bills already checked no list is filled. The operator goes on from the item box to
        // the party and the bill number.
        if (!Option3->isChecked()) {
            cmb_item->setFocus();
            return;
        }
        cmb_select_comoodity->clear();
        for (int i = 0; i < cmb_item->count(); ++i) cmb_select_comoodity->addItem(cmb_item->itemText(i));
        // With several items the list comes up with only its heading, and choosing a commodity
        // fills it through cmb_select_comoodity_Click().
        if (cmb_item->count() > 1) {
            ls->show();
            cmb_select_comoodity->show();
            cmb_select_comoodity->setCurrentIndex(-1);
            show_bill_list();
            cmb_select_comoodity->setFocus();
            return;
        }
        ls->hide();
        cmb_select_comoodity->hide();
        CheckListRequest req;
        req.date = day;
        req.fid = session().current_fid;
        req.it_id = found_item_id;
        {
            forms::WaitCursor wait;
            // The day's bills read with its items, when they are of the item found.
            const bool read = day_ahead_ && day_ahead_->listed && day_ahead_->sole_item == found_item_id;
            fill_bill_list(read ? check_bill_list_of(session_books(), req, day_ahead_->list) : check_bill_list(session_books(), req));
        }
        show_bill_list();
        focus_bill_list();
    });
}

// The day's items into their box, read in one wait with what taking up the item needs: its
// agents, and with the day's bills listed, the bills of the day's one item.
void frm_lot_details::read_day(const QDate& day)
{
    // Option3 decides both which items are asked for and whether the bills are read along.
    // cmb_item_Click() and txt_op_date_Enter() later take their share from day_ahead_.
    const bool listed = Option3->isChecked();
    std::vector<std::pair<qint64, QString>> items;
    DayReadAhead ahead;
    ahead.day = day;
    ahead.listed = listed;
    // The calls below only gather the reads and note where each result goes; items and ahead stay
    // empty until reads.run(). Both must therefore stay in place until then, and ahead is moved
    // only afterwards.
    ReadsTogether reads;
    read_lot_items_with(session_books(), reads, day, listed ? LotItems::all : LotItems::with_agent_bill, items);
    read_lot_agent_names_of_day_with(reads, day, session().current_fid, get_cheked, ahead.agents);
    if (listed) {
        read_sole_item_of_day_with(reads, session().current_fid, day, ahead.sole_item);
        CheckListRequest req;
        req.date = day;
        req.fid = session().current_fid;
        // The item is not known yet when this request is put together, so it asks for the day's
        // sole item instead of naming an id. The caller then uses the list only if ahead.sole_item
        // is the item it found.
        req.sole_item_of_day = true;
        read_check_bill_list_with(session_books(), reads, req, ahead.list);
    }
    try {
        open_connection();
        reads.run(main_db());
    } catch (const db::Error& e) {
        // As the items' own lookup tells its failure: the day shows no items.
        show_trapped_lookup_error(e);
        return;
    }
    for (const auto& [id, name] : items) cmb_item->addItem(name);
    // Set last, so day_ahead_ never holds a day whose reads did not go through.
    day_ahead_ = std::move(ahead);
}

// A date typed in the header takes the same path as one typed in the date frame. The focus is set
// after that and so overrides where the path left it.
void frm_lot_details::txt_date_Enter()
{
    check_masked_date(txt_date);
    txt_op_date->setText(masked_date_text(txt_date));
    txt_op_date_Enter();
    cmb_item->setFocus();
}

// Item and agent are known to the boxes by name only. These two turn the names into the ids that a
// bill's key is built from, so they must run again whenever the box has changed.
void frm_lot_details::find_item() { found_item_id = listed_item_id_by_name(session_books(), cmb_item->currentText()); }

void frm_lot_details::find_agent() { found_head_id = listed_head_id_by_name(session_books(), cmb_commission_agents_name->currentText().trimmed()); }

void frm_lot_details::cmb_item_Click()
{
    Session& s = session();
    find_item();
    const QDate day = bill_date();
    // The read-ahead counts only for the day it was read for. Otherwise the parties are looked up
    // now, and get_cheked decides between those without and those with a purchase bill.
    if (day_ahead_ && day_ahead_->day == day) {
        // Read with the day's items, by the date's Enter taking the item up.
        const auto names = day_ahead_->agents.find(found_item_id);
        // An item missing from the read-ahead simply has no parties, so the box is left empty and
        // no second lookup is made.
        fill_lot_parties_read(cmb_commission_agents_name,
                              names == day_ahead_->agents.end() ? QStringList() : names->second);
    } else if (!get_cheked) {
        fill_lot_parties_without_purchase_bill(day, s.current_fid, cmb_commission_agents_name, found_item_id);
    } else {
        fill_lot_parties_with_purchase_bill(day, s.current_fid, cmb_commission_agents_name, found_item_id);
    }
    // No party is chosen after filling, so that no bill is taken to belong to whichever name
    // happens to stand first.
    cmb_commission_agents_name->setCurrentIndex(-1);
}

void frm_lot_details::cmb_commission_agents_name_Click()
{
    report_errors([&] {
        Session& s = session();
        // The agent's bills taken up afresh: the bill on the screen is left.
        forms::document_left(this);
        // The former party's details are cleared before anything is read, so they cannot stand
        // beside the new name if a lookup fails.
        txt_agnts_bill_number->clear();
        txt_tin->clear();
        txt_pan->clear();
        cmd_ok->setEnabled(true);
        find_item();
        txt_place->clear();
        find_agent();
        // The ids come from find_item() and find_agent() just above, so both must have run before
        // the key is built.
        const CheckBillKey key{bill_date(), s.current_fid, found_head_id, found_item_id};
        // What was read ahead is used only if day, agent and item all agree with what the names
        // led to. Otherwise the details and codes are read from the database here.
        const bool read = bill_ahead_ && bill_ahead_->of(key.date, key.hd_id, key.it_id);
        const AgentDetails d = read ? bill_ahead_->details : agent_details(main_db(), found_head_id);
        txt_tin->setText(d.tin);
        txt_pan->setText(d.pan);
        txt_place->setText(d.place);
        lbl_ph->setText(d.phones);
        const QStringList codes = read ? bill_ahead_->codes : agent_bill_codes(main_db(), key, get_cheked);
        cmb_agents_bill_numbers->clear();
        cmb_dec->clear();
        cmb_agents_bill_numbers->hide();
        cmb_dec->hide();
        // Checked bills are listed by number and the operator picks one, even if there is only
        // one, so the method ends here without opening a bill. The codes of unchecked bills go
        // into cmb_dec instead.
        if (get_cheked) {
            if (!codes.isEmpty()) {
                cmb_agents_bill_numbers->addItems(codes);
                cmb_agents_bill_numbers->setCurrentIndex(-1);
                cmb_agents_bill_numbers->show();
                cmb_agents_bill_numbers->setFocus();
                return;
            }
        } else {
            for (const QString& code : codes)
                if (!decimal_is(code)) cmb_dec->addItem(code);
        }
        cmb_dec->show();
        // A single code is opened at once. With two or more, nothing is chosen and the box waits
        // with the focus.
        if (cmb_dec->count() == 1) {
            cmb_dec->setCurrentIndex(0);
            cmb_dec_Click();
        } else {
            cmb_dec->setCurrentIndex(-1);
            cmb_dec->setFocus();
        }
    });
}

void frm_lot_details::cmb_agents_bill_numbers_Click()
{
    report_errors([&] {
        // The former lots are removed before loading, so a failed read does not leave them under
        // the newly chosen bill number.
        MSFlexGrid1->set_rows(1);
        Get_Details();
    });
}

void frm_lot_details::cmb_dec_Click()
{
    // Reset before Get_Details() because it describes the bill that was open until now. The
    // weights panel is hidden even after a failure, since report_errors() returns to this method.
    lots_removed_flag = false;
    MSFlexGrid1->set_rows(1);
    report_errors([&] { Get_Details(); });
    fram_wt_dtls->hide();
}

// --- The day's bills -----------------------------------------------------------------------

void frm_lot_details::fill_bill_list(const CheckList& list)
{
    // The message comes once for each missing rate counted while the list was read.
    for (int i = 0; i < list.hubli_rates_missing; ++i) show_hubli_rates_missing();
    const std::vector<CheckListRow>& rows = list.rows;
    // Kept alongside the grid: grid row n shows list_rows_[n - 1], since row 0 is the heading.
    // msgflx_list_DblClick() opens bills by this rule, so the two must be filled together and in
    // the same order.
    list_rows_ = rows;
    msgflx_list->set_rows(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const CheckListRow& r = rows[i];
        const int gr = int(i) + 1;
        // The order must match the headings set in form_load(). Column 6 is the bill number that
        // list_bill_no_Enter() reads back, and columns 7 and 8 are the ones of width 0.
        const QStringList cells{QString::number(gr), r.agent, plain_number_text(r.bags), format_00_0(r.weight),
                                format_dot_00(r.sub_total), format_00_00(r.total), r.agents_bill_number, r.item, r.code};
        for (int c = 0; c < 9; ++c) msgflx_list->set_text_matrix(gr, c, cells[c]);
    }
    // An agent's whole name shows, however long.
    widen_col_to_texts(msgflx_list, 1);
    fit_grid_width_600(msgflx_list);
}

void frm_lot_details::show_bill_list()
{
    fram_bill_list->show();
    // Written at each showing, so the heading carries the day that is now in the date frame.
    Label56->setText(session().firm_name + "\nVerify Purchase Bills\n" + masked_date_text(txt_op_date));
}

// The list takes the keys on its first bill: Enter opens it, a number typed under "Bill No" saves it.
void frm_lot_details::focus_bill_list()
{
    // With only the heading there is no bill to stand on, so the cursor is left alone and the grid
    // just takes the focus.
    if (msgflx_list->rows() > 1) {
        msgflx_list->set_row(1);
        msgflx_list->set_col(1);
    }
    msgflx_list->table()->setFocus();
}

void frm_lot_details::cmb_select_comoodity_Click()
{
    report_errors([&] {
        msgflx_list->set_rows(1);
        // The chosen commodity becomes the item of the header as well. cmb_item_Click() then sets
        // found_item_id, which the request below depends on, and fills the parties for that item.
        cmb_item->setCurrentText(cmb_select_comoodity->currentText());
        cmb_item_Click();
        CheckListRequest req;
        req.date = bill_date();
        req.fid = session().current_fid;
        req.checked = get_cheked;
        req.it_id = found_item_id;
        forms::WaitCursor wait;
        fill_bill_list(check_bill_list(session_books(), req));
    });
}

// Reads the list again for the day in the header. The search boxes are emptied because the new
// list is not narrowed by them, and the request names no item, unlike the one in
// cmb_select_comoodity_Click().
void frm_lot_details::cmd_refresh_Click()
{
    report_errors([&] {
        msgflx_list->set_rows(1);
        txt_bags_search->clear();
        txt_bastani_search->clear();
        CheckListRequest req;
        req.date = bill_date();
        req.fid = session().current_fid;
        req.checked = get_cheked;
        forms::WaitCursor wait;
        fill_bill_list(check_bill_list(session_books(), req));
        show_bill_list();
    });
}

void frm_lot_details::search_list(ListSearch by)
{
    report_errors([&] {
        msgflx_list->set_rows(1);
        CheckListRequest req;
        req.date = bill_date();
        req.fid = session().current_fid;
        req.checked = get_cheked;
        req.search = by;
        // Only the box that belongs to this kind of search is read, and only the number at the
        // start of its text counts.
        req.value = box(by == ListSearch::bags ? txt_bags_search : txt_bastani_search);
        forms::WaitCursor wait;
        fill_bill_list(check_bill_list(session_books(), req));
        show_bill_list();
    });
}

void frm_lot_details::msgflx_list_DblClick()
{
    const int r = msgflx_list->row();
    // Refuses the heading and any row without an entry in list_rows_. The second test is needed
    // because the grid is cut to its heading in several places while list_rows_ keeps its former
    // rows until the next filling.
    if (r < 1 || r >= msgflx_list->rows() || size_t(r - 1) >= list_rows_.size()) return;
    // A copy, because fill_bill_list() replaces list_rows_ as a whole and a reference into it
    // would not outlast that.
    const CheckListRow row = list_rows_[size_t(r - 1)];
    fram_bill_list->hide();
    Frame8->hide();
    Frame6->show();
    // Both read-aheads belong to this one opening and are dropped at its end, also after an error,
    // so that later choices by hand read the data as it is then.
    const auto read_ahead_left = qScopeGuard([this] {
        day_ahead_.reset();
        bill_ahead_.reset();
    });
    report_errors([&] {
        // Comes before the steps below, each of which looks here first for its data.
        read_bill_ahead(row);
        cmb_item->setCurrentText(row.item);
        cmb_item_Click();
        set_agent(row.agent);
        cmb_commission_agents_name_Click();
        // The row is one bill: open exactly that one.
        if (get_cheked) {
            // The party's step leaves a checked bill unchosen when it finds numbers, so the row's
            // own number is picked here and loaded.
            cmb_agents_bill_numbers->setCurrentText(row.code);
            cmb_agents_bill_numbers_Click();
        } else if (cmb_dec->currentText() != row.code) {
            // If the party has one code, the step above has already opened it, the texts agree and
            // it is not loaded twice. With two codes nothing was chosen, the box's text is empty,
            // and the row's code is opened here.
            cmb_dec->setCurrentText(row.code);
            cmb_dec_Click();
        }
    });
}

// Taking up a bill of the list is a chain of steps (the item, the agent, his bill), each
// with its reads: all of them are read here in one wait, for the row's item and agent.
// A step that finds another item or agent (a name that two accounts share) reads its own.
void frm_lot_details::read_bill_ahead(const CheckListRow& row)
{
    Session& s = session();
    open_connection();
    db::Connection& c = main_db();
    DayReadAhead day;
    day.day = bill_date();
    // Marked with the row's own ids, against which the party step later compares the ids it finds
    // by name.
    BillReadAhead bill;
    bill.day = day.day;
    bill.hd_id = row.hd_id;
    bill.it_id = row.it_id;
    ReadsTogether reads;
    read_lot_agent_names_of_day_with(reads, day.day, s.current_fid, get_cheked, day.agents);
    master_lists::check_with(reads, c, master_lists::Which::accounts, s.current_fid);
    read_agent_details_with(reads, row.hd_id, bill.details);
    const CheckBillKey key{day.day, s.current_fid, row.hd_id, row.it_id};
    read_agent_bill_codes_with(reads, key, get_cheked, bill.codes);
    CheckBillRequest req;
    req.key = key;
    // row.code means an agent's bill number for checked bills and a paise code for the others, so
    // the kind of load has to follow get_cheked.
    req.load = get_cheked ? CheckLoad::agents_bill : CheckLoad::paise_code;
    req.code = row.code;
    send_check_bill_reads_ahead(session_books(), reads, req, bill.bill);
    reads.run(c);
    // The gathered reads write into day and bill, so these are moved only after run(). If it
    // throws, neither member is set and report_errors() in the caller ends the opening.
    day_ahead_ = std::move(day);
    bill_ahead_ = std::move(bill);
}

// Enter in the list's "Bill No" column: that bill saved under the number typed there.
void frm_lot_details::list_bill_no_Enter()
{
    forms::WaitCursor wait;
    if (msgflx_list->col() != 6) return;
    const int r = msgflx_list->row();
    if (r < 1 || size_t(r - 1) >= list_rows_.size()) return;
    // Taken before the bill is opened, because the party step clears txt_agnts_bill_number on the
    // way. The number is put into that box only afterwards.
    const QString number = msgflx_list->text_matrix(r, 6);
    msgflx_list_DblClick();
    txt_agnts_bill_number->setText(number);
    // Saves only if the opening led to a bill with at least one lot below the heading. isHidden()
    // tells whether the widget itself was hidden, whatever the state of its parents.
    if (!Frame1->isHidden() && !MSFlexGrid1->isHidden() && MSFlexGrid1->rows() > 1) cmd_ok_Click();
    fram_purchase_discount->hide();
    // Two rows are the heading and one bill, so after the last bill the list is emptied. With
    // three rows, two bills, it is left as it is.
    if (msgflx_list->rows() <= 2) msgflx_list->set_rows(1);
}
