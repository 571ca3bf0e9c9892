/*
 * Runs the landed-cost sheet that the padatal screens share: it builds and places the controls,
 * gathers their texts for the calculation, shows the results, and loads, saves, prints and deletes
 * the sheet. Derived screens supply their differences through hooks such as sheet_line_columns and
 * before_loading. Edits lead to calculate_all, which hands the texts to compute_sheet and writes
 * the answers back; resetting_ and calculating_ hold that chain still while code fills the boxes.
 * opened_name_ and opened_revision_ tie the sheet to its stored padatal and travel with each save
 * request.
 */
#include "screens/purchase/padatal/padatal_sheet_form.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_rates.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/padatal/frm_pdtl_rt.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace padatal;

namespace {
// The one item whose dated charge rates calculate_all looks up, whatever the lines on the sheet
// contain.
constexpr const char* kChilli = "Dry Chillies";
const QColor kNameFrame(255, 128, 128);

// Makes a right-aligned amount box. Pass negative as true for a figure that may fall below zero,
// such as an expense line or the shortage.
QLineEdit* amount_box(QWidget* parent, const QString& caption, bool negative = false)
{
    auto* box = new QLineEdit(parent);
    make_number_box(box, NumberKind::Amount, caption, negative);
    box->setAlignment(Qt::AlignRight);
    return box;
}
}

padatal_sheet_form::padatal_sheet_form(PadatalKind kind) : kind_(kind) {}

// Creates the controls and connects them; lay_out_sheet places them afterwards and relies on them
// being there. fram_Expns and Frame4 are created before the boxes inside them, because they are
// passed to those boxes as parents.
void padatal_sheet_form::build_shared_controls()
{
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setMaximumWidth(110);

    MSFlexGrid1 = new Grid(this);
    txt_ttl_bags = amount_box(this, "Total Bags");
    txt_tl_wt = amount_box(this, "Total Weight");

    txt_avg = amount_box(this, "Avg.Rate");
    txt_crt_per_bag = amount_box(this, "Cartage");
    txt_crtg = amount_box(this, "Cartage");
    txt_pala_per_bag = amount_box(this, "Pala Majuri");
    txt_pala = amount_box(this, "Pala Majuri");
    txt_mkdm_per_bag = amount_box(this, "Makadam");
    txt_mkdm = amount_box(this, "Makadam");
    txt_Frt = amount_box(this, "Lorry Freight");
    txt_gbags = amount_box(this, "Gunny Bags");
    txt_brkg = amount_box(this, "Brokarage");
    txt_others = amount_box(this, "Others");
    // Below 0 when the expense lines' allowances pass the charges.
    txt_ttl_exp = amount_box(this, "Extra Expenses", true);

    txt_first_ttl = amount_box(this, "Ttl Amt");
    txt_pk = amount_box(this, "Packing");
    txt_hml = amount_box(this, "Hamali");
    txt_wtf = amount_box(this, "Weighing Fee");
    txt_Asf = amount_box(this, "Association Fee");
    txt_dal = amount_box(this, "Bazar Cmn");
    txt_cess = amount_box(this, "Cess");
    txt_sub_ttl = amount_box(this, "Bill Expenses");
    txt_first_grand = amount_box(this, "Total Value");
    txt_cmn_rt = amount_box(this, "Cmn Rt");
    txt_cmn_rt->setMaximumWidth(60);
    txt_cmn_amt = amount_box(this, "Commission");
    cmb_vat_to = new QComboBox(this);
    txt_grnd = amount_box(this, "Grand Total");
    txt_vat = amount_box(this, "GST");
    cmb_cmn_to = new QComboBox(this);
    txt_rate_per_qntl = amount_box(this, "Rate/Quintal");
    txt_cmn_plus = amount_box(this, "Second Total");
    // Hidden, but still in use: the calculation writes the second total here, sheet_boxes saves
    // it, and entered_gst reads it to tell whether a GST was entered.
    txt_cmn_plus->hide();
    Check3 = new QCheckBox("Refilled  Details", this);

    Text26 = new QLineEdit(this);
    capitals_box(Text26);
    limit_to_column(Text26, "pdtl_master", "pdtl_nm");
    Check4 = new QCheckBox("Add to Existing Padatal", this);
    txt_pdtl_nm = new QLineEdit(this);
    capitals_box(txt_pdtl_nm);
    lst_pdtl_nms = new QListWidget(this);
    txt_party_nm = new QLineEdit(this);
    txt_party_nm->hide();
    lst_nms = new QListWidget(this);
    lst_nms->hide();
    party_names_ = new TypeAheadBox(txt_party_nm, lst_nms, TypeAheadKind::heads, this);
    party_names_->set_keep_empty_list(true);
    cmd_print = new QPushButton("Save &&  Print", this);
    cmd_Delete = new QPushButton("&Delete", this);

    fram_Expns = new QFrame(this);
    for (size_t i = 0; i < 7; ++i) {
        txt_prt[i] = new QLineEdit(fram_Expns);
        limit_to_column(txt_prt[i], "pdtl_master", "prt1");
        // A negative line lowers the expense total.
        txt_amt[i] = amount_box(fram_Expns, "Amount", true);
    }
    txt_grand_total = amount_box(fram_Expns, "Total", true);
    cmd_cancel_bill = new QPushButton("&Close", fram_Expns);

    Frame4 = new QFrame(this);
    txt_rf_bags = amount_box(Frame4, "Bags");
    // Kilograms a bag as typed, to the gram: the group's weight is bags times it.
    txt_rfkg = new QLineEdit(Frame4);
    make_number_box(txt_rfkg, NumberKind::Weight, "Weight", false, 3);
    txt_rfkg->setAlignment(Qt::AlignRight);
    MSFlexGrid2 = new Grid(Frame4);
    txt_rf_ttl_bgs = amount_box(Frame4, "Bags");
    txt_rf_ttl_wt = amount_box(Frame4, "Weight");
    txt_pdtl_rt = amount_box(Frame4, "Padatl Rate");
    txt_shrtg = amount_box(Frame4, "Shortage/Qntl", true);
    cmd_shrtg_Save = new QPushButton("&Save", Frame4);
    cmd_clear = new QPushButton("&Clear", Frame4);

    // The figures the arithmetic follows.
    for (QLineEdit* amt : txt_amt) connect(amt, &QLineEdit::textChanged, this, [this] { amount_changed(); });
    // A position changed by code while resetting_ is up must not start a calculation on a
    // half-filled sheet.
    connect(cmb_vat_to, &QComboBox::currentIndexChanged, this, [this] { if (!resetting_) calculate_all(); });
    connect(cmb_cmn_to, &QComboBox::currentIndexChanged, this, [this] { if (!resetting_) calculate_all(); });
    // Enter in a per-bag rate works out its amount and moves the focus down the sheet: cartage,
    // pala majuri, makadam, then lorry freight.
    on_enter(txt_crt_per_bag, [this] { per_bag_enter(txt_crt_per_bag, txt_crtg, txt_pala_per_bag); });
    on_enter(txt_pala_per_bag, [this] { per_bag_enter(txt_pala_per_bag, txt_pala, txt_mkdm_per_bag); });
    on_enter(txt_mkdm_per_bag, [this] { per_bag_enter(txt_mkdm_per_bag, txt_mkdm, txt_Frt); });
    for (QLineEdit* box : {txt_crtg, txt_pala, txt_mkdm, txt_Frt, txt_gbags, txt_others, txt_brkg})
        on_enter_then_next(box, [this] { calculate_all(); });
    on_enter(txt_cmn_rt, [this] { calculate_all(); });
    // Enter here works from the typed GST instead of calling calculate_all, which would write its
    // own GST over what was typed.
    on_enter(txt_vat, [this] { txt_vat_Enter(); });
    on_enter(txt_rfkg, [this] { txt_rfkg_Enter(); });
    on_enter(txt_pdtl_nm, [this] { txt_pdtl_nm_Enter(); });

    // The name typed or picked to find a padatal also becomes the name it is saved under. An edit
    // in Text26 does not travel back to this box.
    connect(txt_pdtl_nm, &QLineEdit::textChanged, this, [this](const QString& t) { Text26->setText(t); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(lst_pdtl_nms, &QListWidget::itemClicked, this, [this] { lst_pdtl_nms_Click(); });
    connect(cmd_cancel_bill, &QPushButton::clicked, this, [this] { fram_Expns->hide(); });
    connect(cmd_clear, &QPushButton::clicked, this, [this] { cmd_clear_Click(); });
}

// Adds one caption with up to three widgets in columns 1 to 3; a null widget leaves its place
// empty. The caption becomes the buddy of the first box, so a shortcut letter in it would move the
// focus there.
void padatal_sheet_form::add_row(QGridLayout* grid, int row, const QString& caption, QWidget* box, QWidget* second,
                                 QWidget* third)
{
    auto* label = new QLabel(caption);
    grid->addWidget(label, row, 0);
    if (box) {
        grid->addWidget(box, row, 1);
        label->setBuddy(box);
    }
    if (second) grid->addWidget(second, row, 2);
    if (third) grid->addWidget(third, row, 3);
}

// The count of widths sets the count of columns, and a missing heading comes out as an empty text.
// No column is fixed. Row 0 takes the headings, which is why the loops over lines elsewhere start
// at row 1.
void padatal_sheet_form::set_up_columns(Grid* grid, const std::vector<int>& widths, const QStringList& headings)
{
    grid->set_cols(int(widths.size()));
    grid->set_fixed_cols(0);
    for (int c = 0; c < int(widths.size()); ++c) {
        grid->set_col_width(c, widths[size_t(c)]);
        grid->set_text_matrix(0, c, headings.value(c));
    }
}

// Places the shared controls by the derived screen's SheetLayout: its top widgets first, then the
// line grid with the bag and weight totals below it, the charges on the left, the totals panel
// beside them and the side widgets on the right. build_shared_controls must have run before.
void padatal_sheet_form::lay_out_sheet(const SheetLayout& l)
{
    auto* totals_row = new QHBoxLayout;
    // The layout's offset and widths are in twips while Qt works in pixels, hence the division.
    totals_row->addSpacing(l.totals_offset / Grid::twips_per_pixel);
    txt_ttl_bags->setFixedWidth(l.bags_width / Grid::twips_per_pixel);
    txt_tl_wt->setFixedWidth(l.weight_width / Grid::twips_per_pixel);
    totals_row->addWidget(txt_ttl_bags);
    totals_row->addWidget(txt_tl_wt);
    totals_row->addStretch(1);

    auto* charges = new QGridLayout;
    charges->setVerticalSpacing(2);
    int r = 0;
    for (const SheetRow& row : l.charges) {
        // A row without a box stands for a horizontal rule across all four columns; its caption is
        // not used.
        if (!row.box) {
            auto* rule = new QFrame(this);
            rule->setFrameShape(QFrame::HLine);
            charges->addWidget(rule, r++, 0, 1, 4);
            continue;
        }
        add_row(charges, r++, row.caption, row.box, row.second, row.third);
    }
    charges->setRowStretch(r, 1);
    for (QLineEdit* b : {txt_crt_per_bag, txt_pala_per_bag, txt_mkdm_per_bag}) b->setMaximumWidth(70);
    auto* left = new QVBoxLayout;
    left->addLayout(charges);
    left->addWidget(make_name_frame());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_print);
    buttons->addWidget(cmd_Delete);
    left->addLayout(buttons);
    left->addStretch(1);

    auto* panel = new QFrame(this);
    auto* totals = new QGridLayout(panel);
    totals->setVerticalSpacing(2);
    totals->setContentsMargins(4, 2, 4, 2);
    r = 0;
    for (const SheetRow& row : l.totals) add_row(totals, r++, row.caption, row.box, row.second, row.third);
    // The commission rate and amount share one cell, so this row is built by hand instead of
    // through add_row. cmb_vat_to stands beside it, and cmb_cmn_to beside the GST two rows further
    // down.
    auto* cmn = new QHBoxLayout;
    cmn->addWidget(txt_cmn_rt);
    cmn->addWidget(txt_cmn_amt, 1);
    totals->addWidget(new QLabel("Cmn Rt"), r, 0);
    totals->addLayout(cmn, r, 1);
    totals->addWidget(cmb_vat_to, r++, 2);
    add_row(totals, r++, "Grand Total", txt_grnd);
    add_row(totals, r++, "GST", txt_vat, cmb_cmn_to);
    add_row(totals, r++, "Rate/Quintal", txt_rate_per_qntl);
    totals->addWidget(txt_cmn_plus, r++, 1);
    totals->addWidget(Check3, r, 0, 1, 2);
    // Labels are matched by their exact caption, so a caption changed in the rows above has to
    // change in red_captions too.
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (l.red_captions.contains(label->text())) label->setObjectName("red_caption");

    auto* lower = new QHBoxLayout;
    lower->addLayout(left);
    lower->addWidget(panel);
    lower->addStretch(1);
    auto* sheet = new QVBoxLayout;
    MSFlexGrid1->setMinimumHeight(170);
    sheet->addWidget(MSFlexGrid1, 1);
    sheet->addLayout(totals_row);
    sheet->addLayout(lower);

    make_expense_frame();
    make_refill_frame(l.refill_button);
    auto* side = new QVBoxLayout;
    for (QWidget* w : l.side) side->addWidget(w);
    side->addStretch(1);
    auto* main = new QHBoxLayout;
    main->addLayout(sheet, 1);
    main->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    for (QWidget* w : l.top) layout->addWidget(w);
    layout->addLayout(main, 1);
}

// Lays out the seven description and amount pairs with their total. The tab order runs across each
// pair and then down: txt_prt[0], txt_amt[0], txt_prt[1] and so on to the total and the Close
// button. The frame starts hidden and F7 opens it.
QFrame* padatal_sheet_form::make_expense_frame()
{
    auto* grid = new QGridLayout(fram_Expns);
    for (int i = 0; i < 7; ++i) {
        grid->addWidget(txt_prt[size_t(i)], i, 0);
        grid->addWidget(txt_amt[size_t(i)], i, 1);
        setTabOrder(i == 0 ? static_cast<QWidget*>(txt_prt[0]) : txt_amt[size_t(i) - 1], txt_prt[size_t(i)]);
        setTabOrder(txt_prt[size_t(i)], txt_amt[size_t(i)]);
    }
    grid->setColumnMinimumWidth(0, 220);
    grid->addWidget(txt_grand_total, 7, 1);
    grid->addWidget(cmd_cancel_bill, 8, 0, Qt::AlignLeft);
    setTabOrder(txt_amt[6], txt_grand_total);
    setTabOrder(txt_grand_total, cmd_cancel_bill);
    set_fore_color(txt_grand_total, QColor(255, 0, 0));
    fram_Expns->hide();
    return fram_Expns;
}

// Lays out the entry boxes for one refill group, the grid of groups and their totals. extra_button
// may be null, for a screen that needs no third button. The frame starts hidden, and
// show_loaded_refill shows it.
QFrame* padatal_sheet_form::make_refill_frame(QPushButton* extra_button)
{
    auto* v = new QVBoxLayout(Frame4);
    v->addWidget(new QLabel("Refill Details", Frame4));
    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel("Bags", Frame4), 0, 0);
    entry->addWidget(new QLabel("Weight", Frame4), 0, 1);
    entry->addWidget(txt_rf_bags, 1, 0);
    entry->addWidget(txt_rfkg, 1, 1);
    v->addLayout(entry);
    // Low enough that the refill details and the extra expense lines open together fit
    // a 1366 x 768 screen; more groups scroll.
    MSFlexGrid2->setMinimumHeight(110);
    v->addWidget(MSFlexGrid2, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(txt_rf_ttl_bgs);
    totals->addWidget(txt_rf_ttl_wt);
    v->addLayout(totals);
    auto* rates = new QGridLayout;
    add_row(rates, 0, "Padatl Rate", txt_pdtl_rt);
    add_row(rates, 1, "Shortage/Qntl", txt_shrtg);
    v->addLayout(rates);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_shrtg_Save);
    buttons->addWidget(cmd_clear);
    if (extra_button) buttons->addWidget(extra_button);
    v->addLayout(buttons);
    Frame4->hide();
    return Frame4;
}

// Holds Text26, whose text goes into the save request as the padatal's name.
QFrame* padatal_sheet_form::make_name_frame()
{
    Frame7 = new QFrame(this);
    auto* h = new QHBoxLayout(Frame7);
    auto* label = new QLabel("Padatal Name", Frame7);
    label->setBuddy(Text26);
    h->addWidget(label);
    h->addWidget(Text26, 1);
    return Frame7;
}

// Registers what Enter does in a box; form_key_down finds the action by the widget that has the
// focus. A second call for the same box replaces its earlier action.
void padatal_sheet_form::on_enter(QWidget* box, std::function<void()> action)
{
    forms::set_own_enter(box);
    enter_actions_[box] = std::move(action);
}

void padatal_sheet_form::on_enter_then_next(QWidget* box, std::function<void()> action)
{
    on_enter(box, [this, box, action = std::move(action)] {
        action();
        // The focus moves on only if the action left it in this box; where the action sent it
        // elsewhere, that choice stands.
        if (box->isVisible() && focusWidget() == box) focusNextChild();
    });
}

void padatal_sheet_form::fill_bases()
{
    // Clearing and refilling a list both change its position, and each change would otherwise run
    // calculate_all.
    const QSignalBlocker b1(cmb_vat_to), b2(cmb_cmn_to);
    cmb_vat_to->clear();
    cmb_vat_to->addItems({"First Total", "Zero"});
    cmb_vat_to->setCurrentIndex(0);
    cmb_cmn_to->clear();
    cmb_cmn_to->addItems({"Ttl Amt", "Sub Total", "First Total", "Second Total"});
    cmb_cmn_to->setCurrentIndex(0);
}

// A position past the end becomes -1, which selects nothing. With the two VAT entries, position 1
// selects "Zero" and position 2 leaves the box blank.
void padatal_sheet_form::set_combo_position(QComboBox* box, int position)
{
    if (position >= box->count()) position = -1;
    box->setCurrentIndex(position);
}

// resetting_ is up while style_form works on the controls, so that no change it makes to an amount
// or a base starts a calculation.
void padatal_sheet_form::reset_sheet()
{
    held_.put_down();
    resetting_ = true;
    style_form(this);
    resetting_ = false;
}

// --- The arithmetic ----------------------------------------------------------------------

void padatal_sheet_form::calculate_all()
{
    // A call that arrives while another is running, or while code is filling the boxes, does
    // nothing. Callers that need fresh figures must therefore lower resetting_ first.
    if (calculating_ || resetting_) return;
    calculating_ = true;
    report_errors([&] {
        // The manual sheet keeps its expense-line total here, whatever the date.
        if (!by_lot()) {
            std::array<QString, 7> amounts;
            for (size_t i = 0; i < 7; ++i) amounts[i] = txt_amt[i]->text();
            txt_grand_total->setText(expense_lines_total(amounts));
        }
        const QDate date = date_in_box(txt_date);
        // Without a valid date no rates can be looked up, so the calculation stops and the figures
        // on the sheet stay as they were. On the manual sheet the expense total above has already
        // been renewed.
        if (!date.isValid()) return;
        SheetInput in;
        in.kind = by_lot() ? SheetKind::by_lot : SheetKind::manual;
        int bags = 0, weight = 0, amount = 0;
        sheet_line_columns(bags, weight, amount);
        for (int r = 1; r < MSFlexGrid1->rows(); ++r)
            in.lines.push_back({MSFlexGrid1->text_matrix(r, bags), MSFlexGrid1->text_matrix(r, weight),
                                MSFlexGrid1->text_matrix(r, amount)});
        // Rates are looked up only when the grid holds a line. An empty sheet is calculated with
        // in.rates as it was constructed and opens no connection here.
        if (!in.lines.empty()) {
            open_connection();
            const qint64 found_item_id = item_id_by_name(session_books(), kChilli);
            in.rates = charge_rates_of(load_rates_of_date(session_books(), found_item_id, date));
        }
        in.crt_per_bag = txt_crt_per_bag->text();
        in.pala_per_bag = txt_pala_per_bag->text();
        in.mkdm_per_bag = txt_mkdm_per_bag->text();
        in.gbags = txt_gbags->text();
        in.frt = txt_Frt->text();
        in.brkg = txt_brkg->text();
        in.others = txt_others->text();
        in.expense_lines_total = txt_grand_total->text();
        in.rf_ttl_bgs = txt_rf_ttl_bgs->text();
        in.rf_ttl_wt = txt_rf_ttl_wt->text();
        in.cmn_rt = txt_cmn_rt->text();
        in.vat_to = cmb_vat_to->currentIndex();
        // The derived screen comes last, so it can add to or replace what was gathered above.
        fill_sheet_input(in);
        show_sheet(compute_sheet(in));
    });
    // Lowered outside the lambda, so the early return for an invalid date passes here as well.
    // Left up, it would silence every later calculation.
    calculating_ = false;
}

// Writes the results back in two groups. The boxes of the first are overwritten each time. Those
// of the second, such as cartage and makadam, change only when the calculation returned a value,
// so a typed amount stands when it returned none.
void padatal_sheet_form::show_sheet(const SheetOutput& out)
{
    const std::pair<QLineEdit*, const QString*> boxes[] = {
        {txt_ttl_bags, &out.ttl_bags}, {txt_tl_wt, &out.tl_wt}, {txt_first_ttl, &out.first_ttl},
        {txt_sub_ttl, &out.sub_ttl}, {txt_ttl_exp, &out.ttl_exp}, {txt_first_grand, &out.first_grand},
        {txt_cmn_amt, &out.cmn_amt}, {txt_cmn_plus, &out.cmn_plus}, {txt_hml, &out.hml}, {txt_wtf, &out.wtf},
        {txt_dal, &out.dal}, {txt_Asf, &out.asf}, {txt_pk, &out.pk}, {txt_cess, &out.cess}, {txt_vat, &out.vat},
        {txt_grnd, &out.grnd}, {txt_rate_per_qntl, &out.rate_per_qntl}};
    for (const auto& [box, text] : boxes) box->setText(*text);
    const std::pair<QLineEdit*, const std::optional<QString>*> kept[] = {
        {txt_avg, &out.avg}, {txt_crtg, &out.crtg}, {txt_pala, &out.pala}, {txt_mkdm, &out.mkdm},
        {txt_gbags, &out.gbags}, {txt_pdtl_rt, &out.pdtl_rt}};
    for (const auto& [box, text] : kept)
        if (*text) box->setText(**text);
}

// Works out the second total, commission and grand total from the GST as typed. It starts from the
// totals already on the sheet, so calculate_all must have run before it, and a later calculate_all
// replaces the typed GST again. The rate per quintal and the padatal rate are optional results and
// keep their old text when absent.
void padatal_sheet_form::txt_vat_Enter()
{
    report_errors([&] {
        GstInput in;
        in.kind = by_lot() ? SheetKind::by_lot : SheetKind::manual;
        in.first_ttl = txt_first_ttl->text();
        in.sub_ttl = txt_sub_ttl->text();
        in.first_grand = txt_first_grand->text();
        in.vat = txt_vat->text();
        in.cmn_rt = txt_cmn_rt->text();
        in.cmn_to = cmb_cmn_to->currentIndex();
        in.tl_wt = txt_tl_wt->text();
        in.rf_ttl_wt = txt_rf_ttl_wt->text();
        const GstOutput out = apply_typed_gst(in);
        txt_cmn_plus->setText(out.cmn_plus);
        txt_cmn_amt->setText(out.cmn_amt);
        txt_grnd->setText(out.grnd);
        if (out.rate_per_qntl) txt_rate_per_qntl->setText(*out.rate_per_qntl);
        if (out.pdtl_rt) txt_pdtl_rt->setText(*out.pdtl_rt);
    });
}

// Calculates the sheet and then repeats the GST step if one had been entered. The order matters:
// calculate_all does not read the GST box but writes to it, so a GST set beforehand would be lost.
// Without a value the plain calculation stands.
void padatal_sheet_form::calculate_all_then_gst(const std::optional<QString>& gst)
{
    calculate_all();
    if (!gst) return;
    // A GST that Enter took as the sheet had worked it out shows as worked out; one typed
    // over it as typed.
    if (figure(txt_vat->text()) != figure(*gst)) txt_vat->setText(*gst);
    txt_vat_Enter();
}

std::optional<QString> padatal_sheet_form::entered_gst() const
{
    return padatal::entered_gst(txt_cmn_plus->text(), txt_vat->text());
}

// Runs at every change of an expense amount, so the total follows the typing. The total is written
// before calculate_all because that passes it on as an input, and calculate_all renews it by
// itself only on the manual sheet.
void padatal_sheet_form::amount_changed()
{
    if (resetting_) return;
    std::array<QString, 7> amounts;
    for (size_t i = 0; i < 7; ++i) amounts[i] = txt_amt[i]->text();
    txt_grand_total->setText(expense_lines_total(amounts));
    calculate_all();
}

// Multiplies the per-bag rate by the bags and recalculates: a rate of 6 on 120 total bags puts 720
// in the amount box. Halves are rounded away from zero. The focus goes to the next box after the
// calculation.
void padatal_sheet_form::per_bag_enter(QLineEdit* rate, QLineEdit* amount, QWidget* next)
{
    report_errors([&] {
        QString bags = txt_ttl_bags->text();
        // Makadam goes by the refilled bags unless the derived screen sets makadam_on_line_bags.
        // With 120 bags on the lines and 130 refilled, a rate of 5 gives 650, or 600 when the flag
        // is set.
        if (amount == txt_mkdm) {
            SheetInput in;
            in.rf_ttl_bgs = txt_rf_ttl_bgs->text();
            fill_sheet_input(in);
            amount->clear();
            if (!in.makadam_on_line_bags) bags = in.rf_ttl_bgs;
        }
        amount->setText(format_00_00(figure(rate->text()).times(figure(bags).to_double(), 2, Money::Rounding::HalfAwayFromZero)));
        calculate_all();
    });
    next->setFocus();
}

// Fills the rate boxes from the firm's stored rates for this sheet's type, or from a default
// DefaultRates when none are stored. Setting the rate texts starts no calculation, but a changed
// base position does unless resetting_ is up. A base list that has not been filled yet is left
// alone.
void padatal_sheet_form::load_default_rates()
{
    report_errors([&] {
        open_connection();
        const int type = default_rates_type();
        const std::optional<DefaultRates> stored = stored_default_rates(main_db(), session().current_fid, type);
        const DefaultRates r = stored.value_or(DefaultRates{});
        auto text = [&](const Money& m) { return sheet_rate_text(by_lot() ? SheetKind::by_lot : SheetKind::manual, m); };
        txt_crt_per_bag->setText(text(r.cartage));
        txt_pala_per_bag->setText(text(r.pala));
        txt_cmn_rt->setText(text(r.commission));
        txt_mkdm_per_bag->setText(text(r.makadam));
        if (cmb_cmn_to->count() > 0) set_combo_position(cmb_cmn_to, stored ? r.cmn_to : 0);
        // The rates dialog offers four VAT bases and this sheet two, so the stored position is
        // converted first. The commission lists have the same four entries in the same order, and
        // their position is used as it is.
        if (cmb_vat_to->count() > 0) set_combo_position(cmb_vat_to, stored ? sheet_vat_position(r.vat_to) : 0);
    });
}

// --- Names and the list of open padatals -----------------------------------------------

void padatal_sheet_form::size_name_list(const QStringList& names)
{
    int longest = 0;
    for (const QString& n : names) longest = std::max(longest, int(n.size()));
    const int per_char = by_lot() ? 155 : 150;
    // Widths are estimated in twips from the longest name. Twenty characters on the manual sheet
    // give 150 x 20 = 3000 for the name box and 3300 for the list. The name box stays between 600
    // and 4000, and the list does not pass 5000.
    const int box = per_char * longest;
    const int list_width = std::min(box + 300, 5000);
    const int count = int(names.size());
    // Fewer than five names get a height of 1500, five to nine get 300 each, and ten or more get
    // 3000. Seven names make 2100; a longer list scrolls.
    const int list_height = count < 5 ? 1500 : count < 10 ? 300 * count : 3000;
    txt_pdtl_nm->setFixedWidth(std::max(std::min(box, 4000), 600) / Grid::twips_per_pixel);
    lst_pdtl_nms->setFixedSize(list_width / Grid::twips_per_pixel, list_height / Grid::twips_per_pixel);
}

// Refills the list with the open padatals of this sheet's kind. When there are none, the screen by
// lot hides the list and the name box, while the manual sheet keeps them with the list empty.
void padatal_sheet_form::list_open_padatals()
{
    report_errors([&] {
        open_connection();
        const QStringList names = open_padatal_names(main_db(), session().current_fid, kind());
        lst_pdtl_nms->clear();
        if (names.isEmpty()) {
            if (by_lot()) {
                lst_pdtl_nms->hide();
                txt_pdtl_nm->hide();
            }
            return;
        }
        lst_pdtl_nms->addItems(names);
        size_name_list(names);
    });
}

// Connected to clicked, which Qt sends for the user's click but not for setChecked. Code that
// changes the tick must call on_check4_changed itself, as delete_padatal_and_reset does.
void padatal_sheet_form::Check4_Click()
{
    if (!has_right(Right::pdtl_ed)) {
        // A refused tick is undone, so no save takes the sheet for an edit.
        const QSignalBlocker block(Check4);
        Check4->setChecked(!Check4->isChecked());
        show_right_refused();
        return;
    }
    on_check4_changed();
}

// Picking a name does the same as typing it and pressing Enter. On the manual sheet the expense
// lines are emptied first.
void padatal_sheet_form::lst_pdtl_nms_Click()
{
    if (!lst_pdtl_nms->currentItem()) return;
    if (!by_lot()) clear_expense_lines();
    txt_pdtl_nm->setText(lst_pdtl_nms->currentItem()->text());
    txt_pdtl_nm_Enter();
}

// Looks up the padatal in the name box among those of this firm and kind. A name that is not found
// empties the lines and totals and returns the focus to the box; opened_name_ and opened_revision_
// are not touched then.
void padatal_sheet_form::txt_pdtl_nm_Enter()
{
    report_errors([&] {
        open_connection();
        const LoadedPadatal p = load_padatal(main_db(), session().current_fid, txt_pdtl_nm->text(), kind());
        if (!p.found) {
            // The sheet keeps nothing of the padatal looked for.
            txt_ttl_bags->clear();
            txt_tl_wt->clear();
            txt_first_ttl->clear();
            MSFlexGrid1->set_rows(1);
            if (by_lot()) {
                txt_rf_ttl_bgs->clear();
                txt_rf_ttl_wt->clear();
            } else {
                clear_expense_lines();
            }
            Text26->clear();
            ui::msg_box("Sorry.Invalid Padatal name", ui::vbOKOnly | ui::vbExclamation, "Sorry");
            txt_pdtl_nm->setFocus();
            return;
        }
        // The name and revision are noted before the sheet is filled, because sheet_shown takes
        // the sheet up under opened_name_. The revision goes back with the next save. sheet_shown
        // comes last, when the controls hold the stored padatal in full.
        opened_name_ = txt_pdtl_nm->text().trimmed();
        opened_revision_ = p.revision;
        forms::document_left(this);
        show_loaded(p);
        sheet_shown();
    });
}

// The padatal as stored is on the sheet. The name box finds another padatal: no part of
// this one.
void padatal_sheet_form::sheet_shown()
{
    forms::leave_out_of_state(txt_pdtl_nm);
    held_.taken_up(this, padatal_document_name(opened_name_));
}

// Closing and clearing are both left to held_, which acts on the state that sheet_shown or
// new_sheet_shown last gave it.
bool padatal_sheet_form::may_close() { return held_.may_close(this); }

bool padatal_sheet_form::may_clear() { return held_.may_clear(this); }

void padatal_sheet_form::new_sheet_shown()
{
    // The name box and the tick of "Add to Existing Padatal" find a stored padatal: no
    // part of this one.
    forms::leave_out_of_state(txt_pdtl_nm);
    forms::leave_out_of_state(Check4);
    held_.taken_up(this, "This Padatal");
}

// count_typing_only is set up on the first load only, however often the form is loaded.
// new_sheet_shown comes last, so the sheet is taken up with its starting figures already in place
// and not halfway through load_steps.
void padatal_sheet_form::form_load()
{
    // Each screen's controls are all built by now.
    if (!typing_counted_) held_.count_typing_only(this);
    typing_counted_ = true;
    load_steps();
    setWindowState(windowState() | Qt::WindowMaximized);
    new_sheet_shown();
}

// The earlier value of resetting_ is put back instead of false, because a caller may have raised
// it already. While it is up, emptying the seven amounts does not run a calculation for each one.
void padatal_sheet_form::clear_expense_lines()
{
    const bool was = resetting_;
    resetting_ = true;
    for (size_t i = 0; i < 7; ++i) {
        txt_prt[i]->clear();
        txt_amt[i]->clear();
    }
    txt_grand_total->clear();
    resetting_ = was;
}

// Puts a stored padatal on the sheet in a fixed order: empty the boxes, let the derived screen
// prepare, write the stored values, then calculate. resetting_ goes up and down between these
// steps, and each position matters.
void padatal_sheet_form::show_loaded(const LoadedPadatal& p)
{
    // The sheet is emptied, the padatal's type and refill state are set (their own
    // handlers load the type's starting rates), then its stored values stand.
    resetting_ = true;
    // The name boxes keep the name that was just looked up. A box with an input mask is left out
    // as well and changes only if a stored value is written to it below.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box != txt_pdtl_nm && box != Text26 && box->inputMask().isEmpty()) box->clear();
    MSFlexGrid1->set_rows(1);
    resetting_ = false;
    // resetting_ is down here so that the screen's own handlers can work. What they load, such as
    // starting rates, is then replaced by the stored values, so this call cannot move below them.
    before_loading(p);
    resetting_ = true;
    if (p.vat_to) set_combo_position(cmb_vat_to, *p.vat_to);
    if (p.cmn_to) set_combo_position(cmb_cmn_to, *p.cmn_to);
    // A stored name without a matching box is passed over.
    for (const auto& [box_name, text] : p.boxes)
        if (QLineEdit* box = box_named(box_name)) box->setText(text);
    MSFlexGrid1->set_rows(1 + int(p.lines.size()));
    for (size_t r = 0; r < p.lines.size(); ++r)
        for (int c = 0; c < p.lines[r].size() && c < MSFlexGrid1->cols(); ++c)
            MSFlexGrid1->set_text_matrix(int(r) + 1, c, p.lines[r][c]);
    widen_cols_to_texts(MSFlexGrid1);
    // The expense lines' total shows once an amount has been typed, as on entry.
    std::array<QString, 7> amounts;
    bool typed = false;
    for (size_t i = 0; i < 7; ++i) {
        amounts[i] = txt_amt[i]->text();
        typed = typed || !amounts[i].isEmpty();
    }
    if (typed) txt_grand_total->setText(expense_lines_total(amounts));
    txt_party_nm->setText(p.party);
    // Must be lowered before the calculation below, which returns at once while the flag is up.
    resetting_ = false;
    lst_nms->hide();
    after_loading(p);
    // A sheet saved after Enter in the GST box comes back with that step's figures.
    calculate_all_then_gst(p.gst_entered);
    after_loaded_calculation(p);
}

// Finds the control for a stored box name: first in the table, then among the numbered expense
// boxes, and last by Qt object name, which gives null when nothing fits. The table holds member
// pointers and not widgets, so one static copy serves every sheet object.
QLineEdit* padatal_sheet_form::box_named(const QString& name) const
{
    static const std::map<QString, QLineEdit* padatal_sheet_form::*> boxes{
        {"txt_date", &padatal_sheet_form::txt_date},           {"txt_first_ttl", &padatal_sheet_form::txt_first_ttl},
        {"txt_dal", &padatal_sheet_form::txt_dal},             {"txt_Asf", &padatal_sheet_form::txt_Asf},
        {"txt_vat", &padatal_sheet_form::txt_vat},             {"txt_hml", &padatal_sheet_form::txt_hml},
        {"txt_wtf", &padatal_sheet_form::txt_wtf},             {"txt_crtg", &padatal_sheet_form::txt_crtg},
        {"txt_pala", &padatal_sheet_form::txt_pala},           {"txt_Frt", &padatal_sheet_form::txt_Frt},
        {"txt_gbags", &padatal_sheet_form::txt_gbags},         {"txt_others", &padatal_sheet_form::txt_others},
        {"txt_ttl_exp", &padatal_sheet_form::txt_ttl_exp},     {"txt_cmn_rt", &padatal_sheet_form::txt_cmn_rt},
        {"txt_pk", &padatal_sheet_form::txt_pk},               {"txt_cess", &padatal_sheet_form::txt_cess},
        {"txt_pala_per_bag", &padatal_sheet_form::txt_pala_per_bag},
        {"txt_crt_per_bag", &padatal_sheet_form::txt_crt_per_bag},
        {"txt_mkdm_per_bag", &padatal_sheet_form::txt_mkdm_per_bag},
        {"txt_mkdm", &padatal_sheet_form::txt_mkdm},           {"txt_brkg", &padatal_sheet_form::txt_brkg},
        {"txt_cmn_amt", &padatal_sheet_form::txt_cmn_amt},     {"txt_cmn_plus", &padatal_sheet_form::txt_cmn_plus},
        {"txt_rate_per_qntl", &padatal_sheet_form::txt_rate_per_qntl},
        {"txt_grnd", &padatal_sheet_form::txt_grnd},
    };
    if (auto it = boxes.find(name); it != boxes.end()) return this->*(it->second);
    for (int i = 0; i < 7; ++i) {
        // Stored names count from 1 and the arrays from 0, so "txt_prt3" gives txt_prt[2].
        if (name == QString("txt_prt%1").arg(i + 1)) return txt_prt[size_t(i)];
        if (name == QString("txt_amt%1").arg(i + 1)) return txt_amt[size_t(i)];
    }
    return findChild<QLineEdit*>(name);
}

// --- Refill ----------------------------------------------------------------------------------

void padatal_sheet_form::reset_refill_grid(bool headings)
{
    // Leaves four columns and a single row. Without headings that row stays blank and the grid is
    // not fitted to its texts.
    MSFlexGrid2->clear();
    MSFlexGrid2->set_rows(1);
    MSFlexGrid2->set_cols(4);
    if (headings) {
        const QStringList h{"S.No", "Bags", "Weight", "Ttl.Wt"};
        for (int c = 0; c < 4; ++c) MSFlexGrid2->set_text_matrix(0, c, h[c]);
        fit_refill_grid();
    }
}

// The refill grid as wide as its columns, each as wide as its texts: the last column's
// total weight shows whole beside the sheet.
void padatal_sheet_form::fit_refill_grid()
{
    // The columns are widened first, because the grid's width is then taken from them.
    widen_cols_to_texts(MSFlexGrid2);
    fit_grid_width_200(MSFlexGrid2);
}

// Shows the stored refill groups and opens the frame. The totals, shortage and rate are written as
// they were stored and not added up from the rows. A row with fewer than four texts is filled out
// with empty cells.
void padatal_sheet_form::show_loaded_refill(const LoadedPadatal& p)
{
    reset_refill_grid(true);
    MSFlexGrid2->set_rows(1 + int(p.refill.size()));
    for (size_t r = 0; r < p.refill.size(); ++r)
        for (int c = 0; c < 4; ++c) MSFlexGrid2->set_text_matrix(int(r) + 1, c, p.refill[r].value(c));
    fit_refill_grid();
    txt_shrtg->setText(p.shrtg);
    txt_pdtl_rt->setText(p.pdtl_rt);
    txt_rf_ttl_bgs->setText(p.rf_ttl_bgs);
    txt_rf_ttl_wt->setText(p.rf_ttl_wt);
    Frame4->show();
}

// Adds one refill group to the grid. add_refill_group takes the running totals from their boxes
// and returns the new ones, so the rows are not added up again. It is called before anything is
// written, so an error in it leaves the grid and totals as they were.
void padatal_sheet_form::txt_rfkg_Enter()
{
    report_errors([&] {
        const RefillGroup g = add_refill_group(txt_rf_bags->text(), txt_rfkg->text(), txt_rf_ttl_bgs->text(),
                                               txt_rf_ttl_wt->text(), txt_tl_wt->text());
        // The row count includes the headings, so it serves both as the new row's index and as its
        // serial number: the first group gets row 1 and S.No 1.
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->set_rows(r + 1);
        MSFlexGrid2->set_text_matrix(r, 0, QString::number(r));
        MSFlexGrid2->set_text_matrix(r, 1, g.bags);
        MSFlexGrid2->set_text_matrix(r, 2, g.kg_per_bag);
        MSFlexGrid2->set_text_matrix(r, 3, g.total_weight);
        fit_refill_grid();
        txt_rf_ttl_bgs->setText(g.rf_ttl_bgs);
        txt_rf_ttl_wt->setText(g.rf_ttl_wt);
        after_refill_group(g);
    });
}

// The totals are cleared together with the rows, because the next group is added to whatever the
// total boxes hold. The Save and Print button is hidden as well, and the padatal rate is cleared
// only on the sheet by lot.
void padatal_sheet_form::cmd_clear_Click()
{
    txt_rf_bags->clear();
    txt_rfkg->clear();
    reset_refill_grid(true);
    cmd_print->hide();
    txt_shrtg->clear();
    if (by_lot()) txt_pdtl_rt->clear();
    txt_rf_ttl_bgs->clear();
    txt_rf_ttl_wt->clear();
}

// --- Saving ----------------------------------------------------------------------------------

std::vector<QStringList> padatal_sheet_form::grid_rows(Grid* grid) const
{
    // Copies the grid as texts from row 1 on, leaving out the headings; a grid with no lines gives
    // an empty list.
    std::vector<QStringList> rows;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c) cells << grid->text_matrix(r, c);
        rows.push_back(cells);
    }
    return rows;
}

// Takes the figures just as the boxes show them, without recalculating, so a GST entered by hand
// is saved with the totals that followed from it. The derived screen adds its part last and can
// replace what is set here.
SheetBoxes padatal_sheet_form::sheet_boxes() const
{
    SheetBoxes b;
    b.date = masked_date_text(txt_date);
    b.first_ttl = txt_first_ttl->text();
    b.dal = txt_dal->text();
    b.asf = txt_Asf->text();
    b.pk = txt_pk->text();
    b.vat = txt_vat->text();
    b.cess = txt_cess->text();
    b.hml = txt_hml->text();
    b.wtf = txt_wtf->text();
    b.sub_ttl = txt_sub_ttl->text();
    b.cmn_rt = txt_cmn_rt->text();
    b.cmn_amt = txt_cmn_amt->text();
    b.cmn_plus = txt_cmn_plus->text();
    b.first_grand = txt_first_grand->text();
    b.crtg = txt_crtg->text();
    b.pala = txt_pala->text();
    b.mkdm = txt_mkdm->text();
    b.frt = txt_Frt->text();
    b.gbags = txt_gbags->text();
    b.others = txt_others->text();
    b.brkg = txt_brkg->text();
    b.crt_per_bag = txt_crt_per_bag->text();
    b.pala_per_bag = txt_pala_per_bag->text();
    b.mkdm_per_bag = txt_mkdm_per_bag->text();
    b.ttl_exp = txt_ttl_exp->text();
    b.grnd = txt_grnd->text();
    b.rate_per_qntl = txt_rate_per_qntl->text();
    b.ttl_bags = txt_ttl_bags->text();
    b.tl_wt = txt_tl_wt->text();
    b.shrtg = txt_shrtg->text();
    b.pdtl_rt = txt_pdtl_rt->text();
    b.vat_to = cmb_vat_to->currentIndex();
    b.cmn_to = cmb_cmn_to->currentIndex();
    for (size_t i = 0; i < 7; ++i) {
        b.prt[i] = txt_prt[i]->text();
        b.amt[i] = txt_amt[i]->text();
    }
    b.party = txt_party_nm->text();
    fill_sheet_boxes(b);
    return b;
}

// Gathers what a save needs into one value that no longer depends on the controls. The name comes
// from Text26, while opened and revision say which stored padatal the sheet came from. The user's
// edit right travels as a flag.
SaveRequest padatal_sheet_form::save_request(SaveKind kind, const QString& replaces) const
{
    const Session& s = session();
    SaveRequest r;
    r.kind = kind;
    r.fid = s.current_fid;
    r.user_id = s.current_user_id;
    r.may_edit = has_right(Right::pdtl_ed);
    r.name = Text26->text();
    r.replaces = replaces;
    r.opened = opened_name_;
    r.revision = opened_revision_;
    r.boxes = sheet_boxes();
    r.lines = grid_rows(MSFlexGrid1);
    r.refill = grid_rows(MSFlexGrid2);
    return r;
}

// Only a successful save moves the opened name and revision forward, and both move together, so
// the next request carries the revision just written. With any other result the sheet stays tied
// to what it was before.
SaveResult padatal_sheet_form::save_sheet(const SaveRequest& r)
{
    qint64 revision = 0;
    const SaveResult res = save_padatal(main_db(), r, &revision);
    if (res == SaveResult::saved) {
        opened_name_ = r.name.trimmed();
        opened_revision_ = revision;
        sheet_shown();
    }
    return res;
}

bool padatal_sheet_form::settle_then_save(const SaveRequest& r, const std::function<bool()>& save)
{
    bool saved = false;
    const auto stored = forms::save_settled(main_db(), this, padatal_key(r.fid, kind_of(r.kind), r.name),
                                            forms::ScreenState::of(this), [&] { saved = save(); });
    // No stored record means that the result of the save function stands. With one, the sheet
    // takes over its name and revision below, as save_sheet does after its own save.
    if (!stored) return saved;
    opened_name_ = r.name.trimmed();
    opened_revision_ = stored->revision;
    // Changed since that save: the sheet keeps what was typed after it, and its next Save
    // stores that as a change of the stored sheet; a sheet the database does not hold is
    // not printed.
    if (stored->typed_after) return false;
    sheet_shown();
    // The print tables are this copy's own: those the save filled went with its connection.
    fill_print_tables(main_db(), r);
    return true;
}

// Turns a save result into its message and returns true only for a stored sheet, so a caller can
// go on to print on that answer. An empty or taken name points the user to Text26.
bool padatal_sheet_form::saved_or_refused(SaveResult r)
{
    switch (r) {
    case SaveResult::saved: return true;
    case SaveResult::empty_name:
        check_required_field(Text26, "Padatal Name");
        return false;
    case SaveResult::name_taken:
        ui::msg_box("Sorry a Padatal With this name already Exists. Give a Different Name.",
                    ui::vbOKOnly | ui::vbExclamation, "Sorry");
        Text26->setFocus();
        return false;
    case SaveResult::no_right:
        show_right_refused();
        return false;
    }
    return false;
}

void padatal_sheet_form::print(const QString& report_name)
{
    print_report(session_books(), report_name, false, false, 1, CrystalReport1, QString());
}

void padatal_sheet_form::print_saved(const padatal::SaveRequest& r, const QString& report_name)
{
    // The object has to be named: it lives until the function ends and so covers the print, while
    // an unnamed temporary would be gone before print runs.
    const forms::AfterSave told(padatal_document_name(r.name) + " is saved, but it was not printed");
    print(report_name);
}

// Nothing is reset unless the deletion went through. The sheet lets go of the deleted padatal
// before load_steps puts the starting state back, and it is taken up as a new one at the very end.
void padatal_sheet_form::delete_padatal_and_reset()
{
    if (!ask_and_delete_padatal()) return;
    opened_name_.clear();
    forms::document_left(this);
    held_.put_down();
    // The pending takes of lots go with the sheet, saved or not.
    if (by_lot()) report_errors([] { clear_table(session_books(), "tmp_for_padatal"); });
    load_steps();
    // setChecked sends no clicked signal, so the screen is told of the removed tick directly.
    if (Check4->isChecked()) {
        Check4->setChecked(false);
        on_check4_changed();
    }
    new_sheet_shown();
}

// Asks for a new bags, weight or rate figure for one cell of a line. The derived screen passes the
// column numbers, and a col that is neither bags nor weight is treated as the rate.
void padatal_sheet_form::ask_line_figure(int row, int col, int bags_col, int weight_col, int rate_col, int amount_col)
{
    Grid* grid = MSFlexGrid1;
    const bool bags = col == bags_col, weight = col == weight_col;
    const QString answer = ui::input_box(bags ? "Enter Bags" : weight ? "Enter Weight" : "Enter Rate", QString(),
                                         QString(), 2000, 500);
    // Cancel leaves the line; an answer that is not a number is refused.
    if (answer.trimmed().isEmpty()) return;
    if (!text_is_number_of_kind(answer, bags ? NumberKind::Count : NumberKind::Amount, false))
        return show_error(bags ? "Enter Valid Bags" : weight ? "Enter Valid Weight" : "Enter Valid Rate");
    grid->set_text_matrix(row, col, plain(figure(answer)));
    // The amount comes from weight and rate alone, so a change of bags leaves it as it is.
    if (!bags)
        grid->set_text_matrix(row, amount_col,
                              line_amount(grid->text_matrix(row, weight_col), grid->text_matrix(row, rate_col)));
    // Zero bags or zero weight sets all four figures of the line to 0, but its row stays in the
    // grid. A zero rate does not do this to the bags and weight.
    if ((bags || weight) && figure(answer).is_zero())
        for (int c : {bags_col, weight_col, rate_col, amount_col}) grid->set_text_matrix(row, c, "0");
    calculate_all();
}

// Deletes the padatal named in the search box, not the one in Text26. The result is false when the
// user says no, lacks the right or an error occurs, and the caller then leaves the sheet as it is.
bool padatal_sheet_form::ask_and_delete_padatal()
{
    if (ui::msg_box("Are You Sure to Delete this PADATAL?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
        return false;
    bool deleted = false;
    report_errors([&] {
        open_connection();
        const DeleteResult r =
            delete_padatal(main_db(), session().current_fid, txt_pdtl_nm->text(), kind(), has_right(Right::pdtl_ed));
        if (r == DeleteResult::no_right) return show_right_refused();
        deleted = true;   // also when the firm has no padatal of the name: the sheet is cleared
    });
    return deleted;
}

// --- Keys ------------------------------------------------------------------------------------

bool padatal_sheet_form::type_capital(QKeyEvent* e)
{
    // Applies only to the boxes registered in capitals_. A typed "a" has code 97 and goes in as 97
    // - 32 = 65, "A". Returning true ends the key press here, or the small letter would be typed
    // as well.
    auto* box = qobject_cast<QLineEdit*>(focusWidget());
    if (!box || std::find(capitals_.begin(), capitals_.end(), box) == capitals_.end()) return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = e->text();
    if (t.size() != 1 || t[0].unicode() < 97 || t[0].unicode() > 126) return false;
    box->insert(QString(QChar(t[0].unicode() - 32)));
    return true;
}

bool padatal_sheet_form::form_key_down(QKeyEvent* e)
{
    // A key with text in the name box starts the search for another padatal, so the refill details
    // shown so far are put away.
    if (focusWidget() == txt_pdtl_nm && !forms::is_enter_key(e) && !e->text().isEmpty()) Frame4->hide();
    if (type_capital(e)) return true;
    if (forms::is_enter_key(e)) {
        // Enter in a widget without a registered action returns false and is left to the usual key
        // handling.
        auto it = enter_actions_.find(focusWidget());
        if (it == enter_actions_.end()) return false;
        it->second();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_F1:
        show_key_legend(this, legend());
        return true;
    case Qt::Key_F7:
        // The derived screen gets F7 first for steps of its own. Its answer is ignored and the
        // expense frame opens either way.
        sheet_key(Qt::Key_F7, e->modifiers());
        fram_Expns->show();
        fram_Expns->raise();
        txt_prt[0]->setFocus();
        return true;
    case Qt::Key_F9:
        forms::get<frm_pdtl_rt>()->show_modal();
        return true;
    case Qt::Key_Escape:
        // Escape closes one open part at a time; the form itself is unloaded only when
        // close_innermost found nothing to close.
        if (!close_innermost()) unload();
        return true;
    default:
        return sheet_key(e->key(), e->modifiers());
    }
}

void padatal_sheet_form::mousePressEvent(QMouseEvent* e)
{
    // A click on the form's own surface recalculates, which brings the totals up to date after a
    // figure was typed without Enter.
    calculate_all();
    Form::mousePressEvent(e);
}
