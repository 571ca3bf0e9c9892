/*
 * Runs the screen on which a party's lots for a day become a purchase bill, which can be saved,
 * reopened, cancelled and printed. Entering the day fills the items, an item fills the parties, a
 * party fills the paise codes, and a code (or Enter in that box) loads the lots. The figures live
 * in sheet_, and the boxes mirror it: typing goes through write() into the sheet, and show_sheet()
 * puts back what the sheet changed. The lot rows live in bill_ and are drawn into the grid, which
 * is read back for a save. held_ tracks unsaved changes, so each path that puts another bill on
 * the screen ends by telling it to start afresh.
 */
#include "screens/purchase/pca/frm_buying_bill.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/common/bill_screen.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_lot_lookups.h"
#include "screens/common/lot_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/masters/mdl_rates.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using pca::Box;

namespace {

const char* const kWantToSave = "Want to Save these Details?";
const char* const kReSave = "This Invoice Number exists.Want to Re Save the invoice?";
const char* const kCancelQuestion = "Are you sure to cancel this Invoice?";
const char* const kRemoveLotQuestion = "Are you sure to Remove This Lot?";
const char* const kMarkSelfQuestion = "This Lot is marked for Self.Want to Make It PCA?";
const char* const kEnterValidNumber = "Enter Valid Invoice Number.";

}  // namespace

// The three build methods create the widgets that the layout, the boxes_ map and wire() then use,
// so they come first. wire() also needs boxes_ filled, because it loops over the map to connect
// the typing.
frm_buying_bill::frm_buying_bill()
{
    setWindowTitle("PCA Bill");
    build_header();
    build_body();
    build_expenses();

    auto* middle = new QHBoxLayout;
    // The expense names take the firm's longest account names whole.
    middle->addWidget(Frame1, 2);
    middle->addWidget(Frame12, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(Frame8, 0, Qt::AlignLeft);
    layout->addWidget(Frame6);
    layout->addLayout(middle, 1);

    // Ties each figure of the sheet to the widget that shows it. A figure the sheet reports as
    // changed must have an entry here, because box() looks it up with at(), which throws on a
    // missing key.
    boxes_ = {{Box::ttla, txt_ttla},
              {Box::ttlbd, txt_ttlbd},
              {Box::total_bags, txt_total_bags},
              {Box::ttlpl, txt_ttlpl},
              {Box::weight, Text5},
              {Box::total, txt_total},
              {Box::hamali, txthamali},
              {Box::weighing_fee, txtweight},
              {Box::packing, txtpacking},
              {Box::asso, txtasso},
              {Box::first_grand, txtfirstgrand},
              {Box::dd, txtdd},
              {Box::sales_tax, txtsalestax},
              {Box::cess, txtcess},
              {Box::tds, txt_tds},
              {Box::round_off, txt_round_off},
              {Box::second_grand, txtsecondgrand},
              {Box::grand_total, txt_grand_total},
              {Box::cmn_rate, txt_cmn_rate},
              {Box::cmn, txt_cmn},
              {Box::rndf, txtrndf},
              {Box::final_grand, txt_final_grnd}};
    for (int k = 1; k <= 7; ++k) boxes_[pca::amount_box(k)] = amounts()[size_t(k - 1)];

    set_key_preview(true);
    // Before the screen's own handlers: a choice that takes up another bill (the paise
    // value) leaves that bill unchanged.
    held_.count_typing_only(this);
    wire();
}

// Builds the two top frames, which take turns: Frame8 asks for the day and is what form_load
// shows, while Frame6 stays hidden until txt_op_date_Enter accepts the day and swaps them.
void frm_buying_bill::build_header()
{
    Frame8 = new QGroupBox("Enter Date", this);
    txt_op_date = new QLineEdit(Frame8);
    make_masked_date_box(txt_op_date);
    txt_op_date->setMinimumWidth(110);
    auto* f8 = new QGridLayout(Frame8);
    add_caption_row(f8, 0, 0, "Enter Date", txt_op_date);

    Frame6 = new QGroupBox(this);
    txt_date = new QLineEdit(Frame6);
    make_masked_date_box(txt_date);
    txt_date->setMinimumWidth(100);
    txt_date->setMaximumWidth(110);
    cmb_item = typing_combo(Frame6);
    cmb_item->setMinimumContentsLength(14);
    cmb_commission_agents_name = typing_combo(Frame6);
    cmb_commission_agents_name->setMinimumContentsLength(24);
    cmb_dec = new QComboBox(Frame6);
    cmb_dec->setMinimumContentsLength(6);
    txt_inv_no = new QLineEdit(Frame6);
    txt_inv_no->setMaximumWidth(90);
    make_number_box(txt_inv_no, NumberKind::Count, "Inv No");
    txt_ltcd = new QLineEdit(Frame6);
    txt_ltcd->setMaximumWidth(90);
    make_number_box(txt_ltcd, NumberKind::Count, "Add Lot Code");
    cmd_Cancel = new QPushButton("&Cancel", Frame6);
    txt_bill_number = new QLineEdit(Frame6);
    txt_agnts_bill_number = new QLineEdit(Frame6);
    auto* h = new QGridLayout(Frame6);
    h->setContentsMargins(4, 2, 4, 2);
    add_caption_row(h, 0, 0, "Date", txt_date);
    add_caption_row(h, 0, 2, "Item", cmb_item);
    add_caption_row(h, 0, 4, "Party Name", cmb_commission_agents_name);
    // Kept as a member, unlike the other captions, because it is hidden and shown together with
    // cmb_dec.
    lbl_dec = new QLabel("Decimals", Frame6);
    h->addWidget(lbl_dec, 0, 6);
    h->addWidget(cmb_dec, 0, 7);
    // The bill's number, the lot entry and the cancel under the day and the item, so the
    // party's name takes what the first row leaves and a long name shows whole.
    add_caption_row(h, 1, 0, "Inv No", txt_inv_no);
    add_caption_row(h, 1, 2, "Add Lot Code", txt_ltcd);
    h->addWidget(cmd_Cancel, 1, 4);
    auto* hidden_bill = new QLabel("Purchase Bill No.", Frame6);
    auto* hidden_agents = new QLabel("Agents Bill No", Frame6);
    h->addWidget(hidden_bill, 2, 0);
    h->addWidget(txt_bill_number, 2, 1);
    h->addWidget(hidden_agents, 2, 2);
    h->addWidget(txt_agnts_bill_number, 2, 3);
    // These boxes are out of sight but still in use: load_party writes the bill numbers it reads
    // into them.
    for (QWidget* w : std::initializer_list<QWidget*>{hidden_bill, txt_bill_number, hidden_agents, txt_agnts_bill_number})
        w->hide();
    // Column 5 holds the party combo, so spare width goes to the names.
    h->setColumnStretch(5, 1);
    Frame6->hide();
}

// Builds the lot grid, the totals row under it and the frames of charges and taxes. All of it
// starts hidden, until a bill is loaded or opened.
void frm_buying_bill::build_body()
{
    Frame1 = new QGroupBox(this);
    MSFlexGrid1 = new Grid(Frame1);
    MSFlexGrid1->set_fixed_cols(0);
    MSFlexGrid1->setMinimumHeight(220);
    txt_ttla = figure_box(Frame1, 60);
    txt_ttlbd = figure_box(Frame1, 60);
    txt_total_bags = figure_box(Frame1, 60);
    txt_ttlpl = figure_box(Frame1, 60);
    Text5 = figure_box(Frame1, 100);
    txt_total = figure_box(Frame1, 120);
    // The totals come from the lots, so they can't be typed in. ClickFocus keeps them out of the
    // Tab order while a click still lets the text be selected and copied.
    for (QLineEdit* b : {txt_ttla, txt_ttlbd, txt_total_bags, txt_ttlpl, Text5, txt_total}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::ClickFocus);
    }
    Command9 = new QPushButton("&Print", Frame1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel("Totals", Frame1));
    for (QLineEdit* b : {txt_ttla, txt_ttlbd, txt_total_bags, txt_ttlpl, Text5, txt_total}) totals->addWidget(b);
    totals->addWidget(Command9);
    totals->addStretch(1);

    fram_address = new QGroupBox("Delivery At", Frame1);
    auto* fa = new QVBoxLayout(fram_address);
    // The loop runs over the addresses of the members, so that creating a box also sets the member
    // pointing to it. The tables below use the same pattern.
    for (QLineEdit** b : {&txt_add1, &txt_add2, &txt_add3, &txt_add4}) {
        *b = new QLineEdit(fram_address);
        fa->addWidget(*b);
    }
    fram_address->hide();

    Frame2 = new QGroupBox(Frame1);
    auto* f2 = new QGridLayout(Frame2);
    f2->setContentsMargins(4, 2, 4, 2);
    int r = 0;
    // An empty caption marks a box without a label, placed straight in column 1. Here that is
    // txtfirstgrand, which lands in row 4 after the four charges.
    for (auto [caption, slot] : std::initializer_list<std::pair<const char*, QLineEdit**>>{
             {"HAMALI", &txthamali}, {"WT", &txtweight}, {"PK", &txtpacking}, {"AF", &txtasso}, {"", &txtfirstgrand}}) {
        *slot = figure_box(Frame2, 120);
        // The charges keep the places the rates give them (the packing and hamali unrounded).
        make_number_box(*slot, NumberKind::Rate, caption[0] ? caption : "Total", true);
        if (caption[0]) add_caption_row(f2, r++, 0, caption, *slot);
        else f2->addWidget(*slot, r++, 1);
    }
    txtfirstgrand->setReadOnly(true);
    txtfirstgrand->setFocusPolicy(Qt::ClickFocus);

    Frame4 = new QGroupBox(Frame1);
    auto* f4 = new QGridLayout(Frame4);
    f4->setContentsMargins(4, 2, 4, 2);
    r = 0;
    for (auto [caption, slot] : std::initializer_list<std::pair<const char*, QLineEdit**>>{
             {"DD", &txtdd}, {"VAT", &txtsalestax}, {"CESS", &txtcess}, {"", &txt_tds}, {"Round Off", &txt_round_off},
             {"Total", &txtsecondgrand}}) {
        *slot = figure_box(Frame4, 120);
        // txt_tds has no caption on the screen, so the name "TDS" is supplied here for its number
        // box. It is also the one box in this table that passes false as the last argument.
        make_number_box(*slot, NumberKind::Amount, caption[0] ? caption : "TDS", *slot != txt_tds);
        if (caption[0]) add_caption_row(f4, r++, 0, caption, *slot);
        else f4->addWidget(*slot, r++, 1);
    }
    // Enter in this box belongs to form_key_down, which hands it to the sheet instead of just
    // moving on.
    forms::set_own_enter(txt_tds);

    auto* lower = new QHBoxLayout;
    lower->addWidget(Frame2);
    lower->addWidget(Frame4);
    lower->addWidget(fram_address);
    lower->addStretch(1);
    auto* body = new QVBoxLayout(Frame1);
    body->setContentsMargins(4, 2, 4, 2);
    body->addWidget(MSFlexGrid1, 1);
    body->addLayout(totals);
    body->addLayout(lower);
    Frame1->hide();
    Frame2->hide();
    Frame4->hide();
}

// Builds the seven expense lines, the commission, the last round-off and the final total. The
// three slot tables run in step: index i must mean the same line in each, since names, amounts and
// lists are paired by index from here on.
void frm_buying_bill::build_expenses()
{
    Frame12 = new QGroupBox(this);
    auto* f = new QGridLayout(Frame12);
    f->setContentsMargins(4, 2, 4, 2);
    f->setVerticalSpacing(2);
    f->addWidget(new QLabel("Expenses", Frame12), 0, 0, 1, 2);
    QLineEdit** name_slots[7] = {&txt_prt1, &txt_prt2, &txt_prt3, &txt_prt4, &txt_prt5, &txt_prt6, &txt_prt7};
    QLineEdit** amount_slots[7] = {&txt_amt1, &txt_amt2, &txt_amt3, &txt_amt4, &txt_amt5, &txt_amt6, &txt_amt7};
    QListWidget** list_slots[7] = {&lst_acnms, &lst_acnms2, &lst_acnms3, &lst_acnms4, &lst_Acnms5, &lst_Acnms6, &lst_Acnms7};
    for (int i = 0; i < 7; ++i) {
        // Created name, amount, name, amount...: the tab order of the lines.
        *name_slots[i] = new QLineEdit(Frame12);
        *amount_slots[i] = figure_box(Frame12, 110);
        // A negative line lowers the bill (an allowance to the party).
        make_number_box(*amount_slots[i], NumberKind::Amount, "Expenses", true);
        // The list is a child of the form, not of Frame12, because Qt clips a child to its parent
        // and the list would be cut off at the frame's edge.
        auto* list = new QListWidget(this);
        list->hide();
        *list_slots[i] = list;
        f->addWidget(*name_slots[i], i + 1, 0);
        f->addWidget(*amount_slots[i], i + 1, 1);
    }
    txt_grand_total = figure_box(Frame12, 110);
    make_number_box(txt_grand_total, NumberKind::Amount, "Grand Total", true);
    // Row 0 holds the heading and rows 1 to 7 the expense lines, so the totals start at row 8.
    f->addWidget(txt_grand_total, 8, 1);
    txt_cmn_rate = figure_box(Frame12, 50);
    make_number_box(txt_cmn_rate, NumberKind::Rate, "Commission");
    txt_cmn = figure_box(Frame12, 110);
    make_number_box(txt_cmn, NumberKind::Amount, "Commission");
    auto* rate_row = new QHBoxLayout;
    rate_row->addWidget(txt_cmn_rate);
    rate_row->addWidget(new QLabel("Commission", Frame12));
    f->addLayout(rate_row, 9, 0, Qt::AlignRight);
    f->addWidget(txt_cmn, 9, 1);
    txtrndf = figure_box(Frame12, 110);
    make_number_box(txtrndf, NumberKind::Amount, "Round Off", true);
    add_caption_row(f, 10, 0, "Round Off", txtrndf);
    txt_final_grnd = figure_box(Frame12, 110);
    make_number_box(txt_final_grnd, NumberKind::Amount, "Grand Total", true);
    add_caption_row(f, 11, 0, "Grand Total", txt_final_grnd);
    // Like txt_tds, these two have their Enter handled in form_key_down. A box added here needs a
    // branch there too.
    for (QLineEdit* b : {txt_cmn_rate, txtrndf}) forms::set_own_enter(b);
    cmd_ok = new QPushButton("&Save", Frame12);
    cmd_print = new QPushButton("&Print", Frame12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_ok);
    buttons->addWidget(cmd_print);
    f->addLayout(buttons, 12, 0, 1, 2);
    // An empty row takes the spare height, which keeps the lines above packed together.
    f->setRowStretch(13, 1);
    Frame12->hide();
}

// A box the operator or the form's own Enter handling acts on, by the box it shows.
QLineEdit* frm_buying_bill::box(Box b) const { return boxes_.at(b); }

// Copies to the screen just the figures the sheet marks as changed. The text is compared first
// because setText moves the cursor to the end, which would disturb someone typing in the middle of
// a box. setText does not emit textEdited, so this can't loop back into write().
void frm_buying_bill::show_sheet()
{
    for (Box b : sheet_.take_changed()) {
        QLineEdit* w = box(b);
        if (w->text() != sheet_.text(b)) w->setText(sheet_.text(b));
    }
}

// The way in for both typed and computed figures. Setting a box's text directly would leave the
// sheet with the old figure, since wire() listens to textEdited, which fires for the operator's
// typing and not for setText.
void frm_buying_bill::write(Box b, const QString& text)
{
    sheet_.write(b, text);
    show_sheet();
}

void frm_buying_bill::wire()
{
    for (const auto& [b, w] : boxes_) {
        // A plain copy for the lambda to capture, since structured bindings can't be captured
        // before C++20. Capturing by value also matters because the lambda outlives the loop.
        const Box which = b;
        connect(w, &QLineEdit::textEdited, this, [this, which](const QString& t) {
            report_errors([&] { write(which, t); });
        });
    }
    for (size_t i = 0; i < 7; ++i) {
        expense_names_[i] = new TypeAheadBox(names()[i], name_lists()[i], TypeAheadKind::heads, this);
        expense_names_[i]->set_search_blank_text(true);
        expense_names_[i]->set_keep_empty_list(true);
        // Once a name is accepted, the cursor goes to its start so that a long name shows from its
        // first letter, and the focus moves to the amount of the same line.
        connect(expense_names_[i], &TypeAheadBox::accepted, this, [this, i] {
            names()[i]->setCursorPosition(0);
            amounts()[i]->setFocus();
        });
    }
    // activated fires when the operator chooses an entry, not on setCurrentIndex, so code that
    // selects an entry must call the matching Click method itself, as reset_after_save does.
    // cmb_item_Click has no error handling of its own, hence the wrapper here.
    connect(cmb_item, &QComboBox::activated, this, [this] { report_errors([this] { cmb_item_Click(); }); });
    connect(cmb_commission_agents_name, &QComboBox::activated, this, [this] { cmb_commission_agents_name_Click(); });
    connect(cmb_dec, &QComboBox::activated, this, [this] { cmb_dec_Click(); });
    // Any typing in the number box makes the number the operator's own. show_proposed_number sets
    // the text by code, which doesn't emit textEdited, so the flag it raises survives.
    connect(txt_inv_no, &QLineEdit::textEdited, this, [this] { proposal_shown_ = false; });
    connect(cmd_ok, &QPushButton::clicked, this, [this] { cmd_ok_Click(); });
    connect(cmd_Cancel, &QPushButton::clicked, this, [this] { cmd_Cancel_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this] { MSFlexGrid1_DblClick(); });
    txt_date->installEventFilter(this);
}

bool frm_buying_bill::form_event_filter(QObject* watched, QEvent* e)
{
    // Leaving the bill date completes it (a blank box is left alone).
    if (watched == txt_date && e->type() == QEvent::FocusOut) check_masked_date(txt_date);
    // The event is passed on after the date check, so the box still gets its normal focus
    // handling.
    return Form::form_event_filter(watched, e);
}

void frm_buying_bill::form_load()
{
    Session& s = session();
    app_state().show_menu_on_close = true;
    // The year and firm, the first day to bill and the number the next bill takes, in one wait.
    ReadsTogether reads;
    // The reads are queued here and carried out by run() below. Until then first and number hold
    // their starting values and the session's year is not yet refreshed, so nothing may use them
    // earlier.
    read_year_period_and_firm_with(reads);
    QDate first;
    pca::read_first_billing_date_with(reads, s.current_fid, first);
    qint64 number = 0;
    read_shown_next_number_with(reads, s.current_fid, pca::kNumberRegister, "bl_no", number);
    // If the reads fail, the screen still opens with its frames and grid laid out, but no day or
    // bill number is filled in.
    const bool read = report_errors([&] {
        open_connection();
        reads.run(main_db());
    });
    style_form_as_read(this);
    // The sheet is replaced before any figure is written. The commission rate below has to come
    // after this, or it would be lost.
    sheet_ = pca::Sheet();
    bill_ = pca::BillState();
    for (QWidget* w : std::initializer_list<QWidget*>{Frame6, Frame1, Frame2, Frame4, Frame12, cmb_dec, lbl_dec})
        w->hide();
    Frame8->show();
    lay_out_grid();
    if (read) {
        // Without a valid first day to bill, a day is proposed from the financial year that the
        // same reads brought in.
        txt_op_date->setText((first.isValid() ? first : proposed_day(session().year_from, session().year_to)).toString("dd-MM-yyyy"));
        show_proposed_number(number);
    }
    // Every new bill starts with commission rate 2. cmb_commission_agents_name_Click and
    // reset_after_save set the same value, so a change here must be made there as well.
    write(Box::cmn_rate, "2");
    setWindowState(windowState() | Qt::WindowMaximized);
    txt_op_date->setFocus();
    new_bill_shown();
}

// Makes what is on the screen now the starting point for spotting unsaved changes. Callers run it
// last, after their own filling, since anything written afterwards would count as the operator's
// change.
void frm_buying_bill::new_bill_shown()
{
    // The number box finds another bill: no part of this one.
    forms::leave_out_of_state(txt_inv_no);
    held_.taken_up(this, kThisBill);
}

// If the operator keeps the unsaved bill, cancel holds the window open and the main menu is not
// brought up.
void frm_buying_bill::form_unload(bool& cancel)
{
    if (!held_.may_close(this)) {
        cancel = true;
        return;
    }
    open_main_menu();
}

// Cuts the grid to its heading row and sets the columns anew. Use set_grid_headings instead where
// the lots already shown must stay.
void frm_buying_bill::lay_out_grid(int cols)
{
    MSFlexGrid1->set_rows(1);
    set_grid_headings(cols);
}

// The grid's columns (16, or 15 for the whole day's load) with their headings and
// widths; its rows stay.
void frm_buying_bill::set_grid_headings(int cols)
{
    MSFlexGrid1->set_cols(cols);
    MSFlexGrid1->set_fixed_rows(1);
    MSFlexGrid1->set_fixed_cols(0);
    for (int c = 0; c < cols; ++c) {
        // A column beyond the list of headings gets a blank one. The widths have no such fallback,
        // so grid_widths() must have an entry for each column asked for.
        MSFlexGrid1->set_text_matrix(0, c, c < pca::grid_headings().size() ? pca::grid_headings()[c] : QString());
        MSFlexGrid1->set_col_width(c, pca::grid_widths()[size_t(c)]);
    }
}

// Redraws the grid from bill_.rows, with lot r in grid row r + 1 under the heading: three lots
// make four rows. In the narrower whole-day layout the cells past the last column are simply not
// drawn.
void frm_buying_bill::show_rows()
{
    MSFlexGrid1->set_rows(int(bill_.rows.size()) + 1);
    for (size_t r = 0; r < bill_.rows.size(); ++r)
        for (int c = 0; c < pca::kGridCols && c < MSFlexGrid1->cols(); ++c)
            MSFlexGrid1->set_text_matrix(int(r) + 1, c, bill_.rows[r][size_t(c)]);
    // The shown columns widen to their figures (column 15 has no set width).
    widen_cols_to_texts(MSFlexGrid1);
}

// The reverse of show_rows: reads the lots back from the grid, skipping the heading. Cells for
// columns the grid doesn't have at the moment keep their default value.
std::vector<pca::GridRow> frm_buying_bill::grid_rows() const
{
    std::vector<pca::GridRow> out;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
        pca::GridRow row;
        for (int c = 0; c < pca::kGridCols && c < MSFlexGrid1->cols(); ++c) row[size_t(c)] = MSFlexGrid1->text_matrix(r, c);
        out.push_back(row);
    }
    return out;
}

void frm_buying_bill::propose_number()
{
    open_connection();
    show_proposed_number(shown_next_number(main_db(), session().current_fid, pca::kNumberRegister, "bl_no"));
}

// Keeps three things in step: the number, the text in the box and the flag saying the text is a
// proposal. cmd_ok_Click needs all three to decide whether the bill takes the next free number or
// the one typed.
void frm_buying_bill::show_proposed_number(qint64 number)
{
    proposed_number_ = number;
    txt_inv_no->setText(QString::number(proposed_number_));
    proposal_shown_ = true;
}

void frm_buying_bill::show_bill_frames()
{
    cmd_ok->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Frame4, Frame12}) w->show();
    txt_prt1->setFocus();
}

QDate frm_buying_bill::bill_date() const { return date_in_box(txt_date); }

// Exact text match against the codes already listed. It keeps the list free of repeats: codes read
// as A, B, A give two entries.
bool frm_buying_bill::decimal_is(const QString& code) const
{
    for (int i = 0; i < cmb_dec->count(); ++i)
        if (cmb_dec->itemText(i) == code) return true;
    return false;
}

// The day's rates of the item of the bill.
pca::LotRates frm_buying_bill::day_rates(const QDate& date)
{
    // Also refreshes found_item_id_, which load_party puts into its request, so the rates have to
    // be fetched before that request is built.
    found_item_id_ = item_id_by_name(session_books(), cmb_item->currentText());
    const RatesOfDate rates = load_rates_of_date(session_books(), found_item_id_, date);
    return pca::LotRates{charge_rates_of(rates), rates.rate_bagfhml};
}

// --- Keys ----------------------------------------------------------------------------------

bool frm_buying_bill::form_key_down(QKeyEvent* e)
{
    // Returning true means the key is dealt with here. Returning false leaves it to the normal
    // handling, which is how Enter in a box without a branch below is treated.
    QWidget* at = focusWidget();
    if (forms::is_enter_key(e)) {
        if (at == txt_op_date) { txt_op_date_Enter(); return true; }
        if (at == txt_date) {
            // A blank date is left alone, and Enter is used up either way, so the focus stays in
            // the box.
            if (!masked_date_is_blank(txt_date)) check_masked_date(txt_date);
            return true;
        }
        if (at == cmb_dec) { cmb_dec_Enter(); return true; }
        if (at == txt_inv_no) { txt_inv_no_Enter(); return true; }
        if (at == txt_ltcd) { txt_ltcd_Enter(); return true; }
        if (at == txt_tds || at == txtrndf || at == txt_cmn_rate) {
            const Box b = at == txt_tds ? Box::tds : at == txtrndf ? Box::rndf : Box::cmn_rate;
            // The sheet does its own work for Enter in this box, and show_sheet then displays
            // whatever figures that changed.
            report_errors([&] {
                sheet_.enter(b);
                show_sheet();
            });
            return true;
        }
        if (at == txt_amt7) { txt_grand_total->setFocus(); return true; }
        return false;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, pca::kKeyLegend);
        return true;
    case Qt::Key_F3:
        // F3 resets the first round-off. It goes through write() so that the sheet has the new
        // value as well as the box.
        write(Box::round_off, "00.00");
        txt_round_off->setFocus();
        return true;
    default:
        return false;
    }
}

// --- The day, the item, the party ------------------------------------------------------------

void frm_buying_bill::txt_op_date_Enter()
{
    // The check can complete a partly typed date, so the day is read from the box after it. A
    // blank box skips the check and is caught below as an invalid day.
    if (!masked_date_is_blank(txt_op_date)) check_masked_date(txt_op_date);
    const QDate day = date_in_box(txt_op_date);
    if (!day.isValid()) {
        ui::msg_box("Ente Valid Date", ui::vbOKOnly, "Notice");
        txt_op_date->setFocus();
        return;
    }
    report_errors([&] {
        // The list is filled before the frames are swapped. If the read fails, the day's frame is
        // still there and the day can be entered again.
        fill_lot_items_not_billed(cmb_item, day);
        cmb_item->setCurrentIndex(-1);
        // From here on the bill's own date box is what counts: bill_date() reads txt_date, not the
        // day entered first.
        txt_date->setText(masked_date_text(txt_op_date));
        Frame8->hide();
        Frame6->show();
        cmb_item->setFocus();
    });
}

void frm_buying_bill::cmb_item_Click()
{
    // Errors are left to the caller: the connection in wire() wraps this call, and
    // reset_after_save runs inside the wrapper of cmd_ok_Click.
    Session& s = session();
    found_item_id_ = item_id_by_name(session_books(), cmb_item->currentText());
    if (fill_weighed_parties_not_billed(bill_date(), s.current_fid, cmb_commission_agents_name, found_item_id_))
        cmb_commission_agents_name->setCurrentIndex(-1);
    cmb_commission_agents_name->setFocus();
}

void frm_buying_bill::cmb_commission_agents_name_Click()
{
    // A new party starts with clean expense lines, commission and totals. No lots are loaded yet;
    // that waits until a code is chosen or Enter is pressed in cmb_dec.
    report_errors([&] {
        for (size_t i = 0; i < 7; ++i) {
            names()[i]->clear();
            write(pca::amount_box(int(i) + 1), QString());
        }
        for (Box b : {Box::cmn, Box::rndf, Box::final_grand, Box::grand_total}) write(b, QString());
        txt_agnts_bill_number->clear();
        write(Box::cmn_rate, "2");
        cmd_ok->setEnabled(true);
        const qint64 party = head_id_by_name(session_books(), cmb_commission_agents_name->currentText().trimmed());
        const QStringList codes = pca::party_paise_codes(main_db(), session().current_fid, bill_date(), party);
        cmb_dec->clear();
        for (const QString& code : codes)
            if (!decimal_is(code)) cmb_dec->addItem(code);
        // Qt makes the first entry added to an empty combo the current one. Clearing that leaves
        // the choice of code to the operator.
        cmb_dec->setCurrentIndex(-1);
        cmb_commission_agents_name->lineEdit()->setCursorPosition(0);
        lbl_dec->show();
        cmb_dec->show();
        cmb_dec->setFocus();
    });
}

// --- Loading the party's lots -----------------------------------------------------------------

void frm_buying_bill::load_party(bool whole_day)
{
    // Loads the party's lots for the day and item, either for the code chosen in cmb_dec or, with
    // whole_day, for all codes. The old rows and figures are cleared first, so a search that finds
    // nothing can't leave the previous party's lots on the screen.
    Session& s = session();
    MSFlexGrid1->clear();
    MSFlexGrid1->set_rows(1);
    bill_.rows.clear();
    pca::clear_for_load(sheet_, whole_day);
    if (whole_day) txt_ttla->clear();
    show_sheet();
    const QDate day = bill_date();
    const pca::LotRates rates = day_rates(day);
    const qint64 party = head_id_by_name(session_books(), cmb_commission_agents_name->currentText().trimmed());
    // The last field is the paise code. Left empty it sets no code, which is the whole-day case;
    // the next line fills it for a single code.
    pca::PartyLotsRequest req{day, s.current_fid, party, found_item_id_, std::nullopt};
    if (!whole_day) req.paise_code = cmb_dec->currentText();
    const pca::PartyLots read = pca::party_lots(main_db(), req);
    if (!read.any) return;
    lay_out_grid(whole_day ? pca::kWholeDayGridCols : pca::kGridCols);
    // The lot type of the bill shown before is passed in, and bill_ is replaced only after the
    // call returns. That is why just the rows of bill_ are cleared above and not the whole of it.
    bill_ = pca::show_party_lots(sheet_, read.lots, rates, whole_day, bill_.lot_type);
    show_rows();
    show_sheet();
    // The agent's number is overwritten only when the lots bring one, so a blank result leaves the
    // box as it was.
    if (!bill_.agents_bill_number.isEmpty()) txt_agnts_bill_number->setText(bill_.agents_bill_number);
    if (!read.lots.empty()) txt_bill_number->setText(bill_.purchase_bill_number);
    show_bill_frames();
    // An RD bill's first round-off is the rounding to the rupee, ready to be typed over.
    if (bill_.lot_type == lot_rd && !read.lots.empty()) txt_round_off->selectAll();
}

void frm_buying_bill::cmb_dec_Click()
{
    // A party's bill of the day: the screen takes up another document, the lots as the
    // database holds them.
    forms::document_left(this);
    // The number and the lots share one error wrapper: if the number can't be read, the lots are
    // not loaded either.
    report_errors([&] {
        propose_number();
        Get_Details();
    });
    new_bill_shown();
}

void frm_buying_bill::Get_Details() { load_party(false); }

void frm_buying_bill::cmb_dec_Enter()
{
    // Enter takes the whole day's lots and ignores the code selected in the box, while choosing an
    // entry with cmb_dec_Click loads just that code.
    report_errors([&] {
        propose_number();
        load_party(true);
    });
    new_bill_shown();
}

// --- Adding a lot by its code ------------------------------------------------------------------

void frm_buying_bill::txt_ltcd_Enter()
{
    // Codes are compared as numbers, not as text, and the loop starts at 1 to skip the heading
    // row. The check comes before any database work, so a lot already on the bill is turned away
    // at once.
    const qint64 code = read_leading_whole_number(txt_ltcd->text());
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (read_leading_whole_number(MSFlexGrid1->text_matrix(r, pca::col_lot_code)) == code) {
            ui::msg_box(pca::kDuplicateLot, ui::vbInformation, "Notice");
            return;
        }
    const QDate day = bill_date();
    if (!day.isValid()) {
        show_error(msg_invalid_date());
        return;
    }
    report_errors([&] {
        Session& s = session();
        db::Connection& c = main_db();
        const std::optional<pca::EntryLot> entry = pca::lot_for_entry(c, s.current_fid, day, code);
        if (!entry) {
            ui::msg_box(pca::kInvalidLotCode, ui::vbInformation, "Sorry");
            return;
        }
        if (!entry->first_bag_party) {
            // The firm's own lot goes to the bill only marked for the bill's party.
            const qint64 party = head_id_by_name_escaped(session_books(), cmb_commission_agents_name->currentText());
            // The mark carries the party's id, so a known party is required before the question is
            // even asked.
            if (party <= 0) {
                ui::msg_box(posting::kSelectProperAccount, ui::vbInformation, "Sorry");
                cmb_commission_agents_name->setFocus();
                return;
            }
            // Answering anything but Yes ends here, with neither the lot marked nor the grid
            // changed. After Yes the marking happens now, ahead of the bill's save; taking the lot
            // off again goes through MSFlexGrid1_DblClick, which unmarks it.
            if (ui::msg_box(kMarkSelfQuestion, ui::vbYesNo, "Notice") != ui::vbYes) return;
            mark_lots_for_buying(c, {code}, party, s.current_user_id);
        }
        const pca::LotRates rates = day_rates(day);
        // The rows already on the bill stay, but the columns return to the full set in case a
        // whole-day load had narrowed the grid.
        set_grid_headings();
        // Adds to the current sheet_ and bill_ instead of rebuilding them, unlike load_party. The
        // grid and the boxes are then redrawn from the two.
        pca::add_entry_lot(sheet_, bill_, entry->lot, rates);
        show_rows();
        show_sheet();
        if (bill_.lot_type == lot_rd) show_bill_frames();
    });
}

// --- Taking a lot off the bill ---------------------------------------------------------------------

void frm_buying_bill::MSFlexGrid1_DblClick()
{
    // Only a double click in the lot code column removes a lot, and the range check below rules
    // out the heading row.
    if (MSFlexGrid1->col() != pca::col_lot_code) return;
    const int r = MSFlexGrid1->row();
    if (r < 1 || r >= MSFlexGrid1->rows()) return;
    if (ui::msg_box(kRemoveLotQuestion, ui::vbYesNo, "Caution") != ui::vbYes) return;
    const qint64 code = read_leading_whole_number(MSFlexGrid1->text_matrix(r, pca::col_lot_code));
    // If the unmarking fails, the lot stays on the screen as it stays in the database.
    if (!report_errors([&] { unmark_lots_for_buying(main_db(), {code}, session().current_user_id); })) return;
    // The bill is loaded again for the chosen code, not just shortened by a row, so rows and
    // totals come afresh from the database and a new number is proposed.
    cmb_dec_Click();
}

// --- Opening a saved bill -----------------------------------------------------------------------

void frm_buying_bill::txt_inv_no_Enter()
{
    // Asking for a number makes it an explicit one, even if it equals the proposal. A save after
    // this goes through the check for an existing bill instead of taking the next number.
    proposal_shown_ = false;
    // Hidden before the search, so that an unknown number leaves no bill on view. They are shown
    // again at the end if one is found.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Frame4, Frame12}) w->hide();
    set_grid_headings();
    report_errors([&] {
        const Session& s = session();
        const qint64 number = read_leading_whole_number(txt_inv_no->text());
        const auto stored = pca::stored_bill(main_db(), s.current_fid, number, s.year_from, s.year_to);
        // The screen takes up another document.
        forms::document_left(this);
        held_.put_down();
        // Remembers which stored bill is open and at what revision, for the save to pass on. Zero
        // means that the screen holds no recalled bill.
        recalled_number_ = stored ? number : 0;
        recalled_revision_ = stored ? stored->revision : 0;
        if (!stored) return new_bill_shown();
        for (size_t k = 0; k < 7; ++k) {
            if (!stored->particulars[k]) continue;
            names()[k]->setText(*stored->particulars[k]);
            // Setting the name by code is not a search, so its list of matches is kept out of
            // sight.
            name_lists()[k]->hide();
        }
        const std::array<QLineEdit*, 4> address{txt_add1, txt_add2, txt_add3, txt_add4};
        for (size_t k = 0; k < 4; ++k)
            if (stored->address[k]) address[k]->setText(*stored->address[k]);
        // The names are put in as text and not picked from the lists, which hold unbilled entries
        // and may lack those of a stored bill. Later lookups go by currentText, so the text is
        // enough.
        cmb_commission_agents_name->setEditText(stored->party_name);
        cmb_item->setEditText(stored->item_name);
        txt_date->setText(stored->date.toString("dd-MM-yyyy"));
        // show_rows draws from bill_.rows, so the stored rows have to be there first.
        bill_.rows = stored->rows;
        show_rows();
        pca::show_stored_bill(sheet_, *stored);
        show_sheet();
        for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Frame4, Frame12}) w->show();
        // The bill as stored is on the screen: its changes from now on are asked about at
        // the close. The number box finds another bill: no part of this one.
        forms::leave_out_of_state(txt_inv_no);
        held_.taken_up(this, "Bill No " + QString::number(number));
    });
}

// --- Saving and cancelling -----------------------------------------------------------------------

void frm_buying_bill::cmd_ok_Click()
{
    Session& s = session();
    // Everything up to the save itself can still stop without a trace: bad figures, a No, an
    // invalid number or an invalid date each return before the database is written.
    if (!check_number_boxes(this)) return;
    const qint64 party = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
    if (ui::msg_box(kWantToSave, ui::vbYesNo, "Notice") != ui::vbYes) return;
    // The next free number is taken only if the proposal is untouched and the box still reads as
    // that number. With 12 proposed and 12 retyped by hand, typing has cleared the flag, so 12 is
    // treated as the operator's own choice.
    const bool take_next = proposal_shown_ && read_leading_whole_number(txt_inv_no->text()) == proposed_number_;
    const qint64 number = read_leading_whole_number(txt_inv_no->text());
    // The whole text must equal its leading whole number. For 12.5 the leading number is 12 but
    // the value is not, so it is refused rather than saved as bill 12. Zero and negative numbers
    // are refused too. A proposal needs no such test.
    if (!take_next && (number <= 0 || Money::parse(txt_inv_no->text().trimmed()) != Money(number))) {
        ui::msg_box(kEnterValidNumber, ui::vbInformation, "Sorry");
        txt_inv_no->setFocus();
        return;
    }
    const QDate day = bill_date();
    if (!day.isValid()) {
        show_error(msg_invalid_date());
        txt_date->setFocus();
        return;
    }
    pca::SaveResult res;
    bool declined = false;
    // A save of this bill left unconfirmed is settled by its own Save first; found stored,
    // the operator is told so ("Saved As Bill No 3.") and nothing is stored again.
    std::optional<db::SavedDocument> settled;
    // The key is given only when the number being saved is that of the bill opened by
    // txt_inv_no_Enter, which makes this a re-save of a known bill.
    const QString again = recalled_number_ > 0 && number == recalled_number_ ? pca::pca_bill_key(s.current_fid, number)
                                                                             : QString();
    const bool ok = report_errors([&] {
        settled = forms::save_settled(main_db(), this, again, forms::ScreenState::of(this), [&] {
            db::Connection& c = main_db();
            // Taking the next number skips this question. The flag is needed because a return here
            // leaves just the lambda, and the code after it must tell a No from a finished save.
            if (!take_next && pca::pca_bill_exists(c, s.current_fid, number, s.year_from, s.year_to) &&
                ui::msg_box(kReSave, ui::vbYesNo, "Notice") != ui::vbYes) {
                declined = true;
                return;
            }
            // Settles the figures before the sheet is copied into the request, and shows them, so
            // that the operator sees the figures that are sent to be saved.
            sheet_.settle_for_save();
            show_sheet();
            pca::SaveRequest q;
            q.date = day;
            q.party = party;
            q.it_id = item_id_by_name(session_books(), cmb_item->currentText());
            q.take_next = take_next;
            q.number = number;
            q.recalled = recalled_number_;
            q.revision = recalled_revision_;
            // The lots come from the grid and the figures from the sheet, so both must be up to
            // date at this point.
            q.rows = grid_rows();
            q.boxes = sheet_;
            for (size_t k = 0; k < 7; ++k) q.expense_names[k] = names()[k]->text();
            q.address = {txt_add1->text(), txt_add2->text(), txt_add3->text(), txt_add4->text()};
            res = pca::save_pca_bill(session_books().on(c), q);
        });
    });
    // A failure has already been reported by the wrapper and a No needs no message. Either way the
    // bill stays on the screen as it was.
    if (!ok || declined) return;
    // When an earlier save proved to be stored, the lambda above did not run, so the bill's number
    // comes from what was found.
    if (settled) res.number = settled->number;
    // Each refusal leaves the bill on the screen and puts the focus on the box to correct; only
    // saved goes on to clear it.
    switch (res.kind) {
    case pca::SaveResult::no_party:
        ui::msg_box(posting::kSelectProperAccount, ui::vbInformation, "Sorry");
        cmb_commission_agents_name->setFocus();
        return;
    case pca::SaveResult::other_party:
        ui::msg_box(gst_bill::kNumberExists, ui::vbInformation, "Sorry");
        txt_inv_no->setFocus();
        txt_inv_no->selectAll();
        return;
    case pca::SaveResult::unknown_account:
        ui::msg_box(posting::kSelectProperAccount, ui::vbInformation, "Sorry");
        names()[size_t(res.line - 1)]->setFocus();
        return;
    case pca::SaveResult::saved:
        break;
    }
    txt_inv_no->setText(QString::number(res.number));
    proposal_shown_ = false;
    // The operator must be told when the bill got another number than the one shown: with 12 in
    // the box and 13 stored, the message names Bill No 13. A settled save gets neither message,
    // having been announced already.
    if (!settled && res.number != number) show_saved_as("Bill No " + QString::number(res.number));
    else if (!settled) ui::msg_box("Details Saved Successfully", ui::vbOKOnly | ui::vbInformation, "Success");
    // The bill's fate is told: a failure from here on says what could not be done.
    const forms::AfterSave told("Bill No " + QString::number(res.number) + " is saved, but the screen was not refreshed");
    // A separate wrapper, because the bill is already stored: a failure here is about refreshing
    // the screen and must not look like a failed save.
    report_errors([this] { reset_after_save(); });
}

// Clears the saved bill and moves on to the next one still to be billed, choosing the first item
// and party so that the operator has only the paise code left to pick.
void frm_buying_bill::reset_after_save()
{
    // Without this, a later save under the same number would be taken for a re-save of the bill
    // just finished.
    recalled_number_ = 0;
    forms::document_left(this);
    held_.put_down();
    if (cmb_dec->currentIndex() >= 0) cmb_dec->removeItem(cmb_dec->currentIndex());
    for (Box b : {Box::total_bags, Box::total, Box::dd, Box::asso, Box::packing, Box::sales_tax, Box::cess, Box::hamali,
                  Box::weighing_fee, Box::second_grand, Box::first_grand, Box::round_off})
        write(b, QString());
    for (size_t i = 0; i < 7; ++i) {
        names()[i]->clear();
        write(pca::amount_box(int(i) + 1), QString());
    }
    write(Box::cmn, QString());
    write(Box::cmn_rate, "2");
    for (Box b : {Box::rndf, Box::final_grand, Box::grand_total}) write(b, QString());
    MSFlexGrid1->clear();
    lay_out_grid();
    bill_.rows.clear();
    write(Box::weight, QString());
    txt_agnts_bill_number->clear();

    // Fills the item list again for the day in txt_op_date, so an item with nothing left to bill
    // drops out. It also puts that day back into txt_date, even if the bill just saved carried
    // another date.
    txt_op_date_Enter();
    if (cmb_item->count() > 0) {
        // Selecting by code doesn't fire activated, so the Click methods are called directly. The
        // item comes first because it fills the list of parties.
        cmb_item->setCurrentIndex(0);
        cmb_item_Click();
        if (cmb_commission_agents_name->count() > 0) {
            cmb_commission_agents_name->setCurrentIndex(0);
            cmb_commission_agents_name_Click();
            cmb_dec->setFocus();
        } else {
            cmb_commission_agents_name->setEditText(QString());
            cmb_item->setFocus();
        }
    } else {
        // Nothing is left to bill for the day, so the names and lists of the last bill are
        // removed.
        cmb_item->setEditText(QString());
        cmb_commission_agents_name->setEditText(QString());
        cmb_commission_agents_name->clear();
        cmb_dec->clear();
        cmb_item->setFocus();
    }
    // Runs after all the clearing and choosing above, which would otherwise count as unsaved
    // changes.
    new_bill_shown();
}

void frm_buying_bill::cmd_Cancel_Click()
{
    if (ui::msg_box(kCancelQuestion, ui::vbYesNo, "Caution") != ui::vbYes) return;
    const qint64 number = read_leading_whole_number(txt_inv_no->text());
    // The success message and the reload below are reached only if the cancelling went through.
    if (!report_errors([&] {
            pca::cancel_pca_bill(session_books(), number);
        }))
        return;
    ui::msg_box("Invoce Cancelled", ui::vbOKOnly | ui::vbInformation, "Delete");
    // Looks the same number up again, so the screen shows what the database now holds for it. If
    // nothing is found, the bill's frames stay hidden.
    txt_inv_no_Enter();
}

// --- Printing ---------------------------------------------------------------------------------

void frm_buying_bill::cmd_print_Click()
{
    // The report layout depends on the item, and the bill is picked by its number and the firm.
    // The lots and figures on the screen are not handed over, so unsaved changes are not part of
    // what is passed to the report.
    report_errors([&] {
        const qint64 item = item_id_by_name(session_books(), cmb_item->currentText());
        const qint64 number = read_leading_whole_number(txt_inv_no->text());
        print_report(session_books(), pca::bill_report_name(item), false, false, 1, CrystalReport1,
                     pca::bill_report_formula(number, session().current_fid));
    });
}

void frm_buying_bill::Command9_Click()
{
    report_errors([&] {
        const Session& s = session();
        const qint64 party = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
        // This report gets no selection formula, so its data has to be prepared first. The rows
        // are taken from the grid as it stands, whether or not the bill has been saved.
        pca::fill_agents_bill(main_db(), s.current_fid, party, bill_date(), grid_rows());
        print_report(session_books(), "agents_bill", false, false, 1, CrystalReport1, QString());
    });
}
