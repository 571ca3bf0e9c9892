/*
 * Runs all the VAT return windows from one class, with a table of VatScreen rows for what differs
 * between the kinds. Choosing a month or an order, or pressing Enter in the "To" box, leads to
 * gather, which checks the dates, reads the database into a Fill and keeps it in fill_. show_fill
 * then draws the grid, the totals and the problems from it and settles the file button.
 * Corrections change the Fill in place and draw it again, and cmd_xml_Click writes the file from
 * the Fill, never from the grid.
 */
#include "screens/returns/vat/vat_return_form.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace vat_return;

namespace {

// Where a grid column takes its text from: a line value by its place, or one of these.
enum VatColumnSource { vcs_empty = -1, vcs_firm_tin = -2, vcs_period = -3, vcs_sr_no = -4, vcs_dealer_type = -5,
                       vcs_shown_number = -6 };

// A column's place in VatScreen::columns is its grid column number, hidden columns counted. A
// column put in before others therefore shifts the numbers that total_columns and the find columns
// must hold.
struct VatGridColumn {
    const char* caption;
    int width;      // twips; 0 hides the column
    // Zero or above is a place in the line's values; below zero is a VatColumnSource. show_fill
    // relies on this split when its default case reads any other number as a place.
    int source;
};

// What the windows of the kinds differ in.
struct VatScreen {
    Kind kind;
    const char* title;
    const char* xml_caption;
    bool esc_hides;             // else Esc unloads
    bool gathers_on_activate;
    bool problems_panel;        // else only the cells are marked
    bool corrections;           // "Edit TIN" and "Ignore  Negatives"
    bool f11;
    bool f12;
    // How many of these four texts form_load offers, counted from the left. The index in the list
    // is also cast to LineOrder, so the two must stay in step.
    int orders;                 // "Date", "Name", "Bill No"[, "TIN"]
    // Windows with four orders use 3, the "TIN" entry; those with three have no such entry and use
    // 1, "Name".
    int tin_order;              // the order a TIN search chooses
    // Puts "Total :" in column 6 of the totals row; without it the row shows only the figures.
    bool lines_need_total_caption;
    // Shown when a gathering runs to its end without a line; a stop has its own text.
    const char* no_lines;
    const char* no_lines_title;
    bool no_lines_warning;
    const char* legend;
    std::vector<VatGridColumn> columns;
    // Grid column numbers, not places in the values: show_fill goes through columns to find the
    // field to add up.
    std::vector<int> total_columns;
    int find_name_col, find_tin_col, find_number_col;  // -1: not offered
};

// The interstate sales' file button is on from the window's opening and is set by the
// gatherings that meet a bill: one that meets none leaves it as it was.
bool button_follows_bills(Kind kind) { return kind == Kind::interstate_sales; }

const char* const kSorryNoRecords = "Sorry No Records For The Month You Selected!";
const char* const kNoTransactions = "No tranactons During the Period You entered";
const char* const kLegendSales = "F4   = Update TIN\r\n\r\nF8   = Find Name / TIN / Inv No";
const char* const kLegendPurchases = "F4   = Update TIN\r\n\r\nF8   = Find Name / TIN / Inv no";

// Builds the eleven columns that the two local windows share. The arguments set the caption of
// column 9 and the widths, in twips, of columns 3, 2, 8 and 9. Columns 0 and 1 have width 0 and
// stay hidden, but still count in the numbering.
const std::vector<VatGridColumn> kVatLocalColumns(const char* other, int name_width, int sr_width, int vat_width,
                                                  int other_width)
{
    return {{"Firm TIN", 0, vcs_firm_tin}, {"Ret Period", 0, vcs_period}, {"Sr No", sr_width, vcs_sr_no},
            {"Name", name_width, ls_name},  {"TIN", 1600, ls_tin},         {"Inv No", 1000, ls_inv_no},
            {"Date", 1200, ls_date},        {"Amount", 1600, ls_amount},  {"VAT", vat_width, ls_vat},
            {other, other_width, ls_expence}, {"Total", 1600, ls_total}};
}

// The rows are built at the first call and not changed afterwards, so references to them stay
// valid while the program runs. Each row fills VatScreen by position: a field added or moved there
// must be moved in every row, and a swap among the neighbouring bools would still compile.
const std::vector<VatScreen>& vat_screens()
{
    static const std::vector<VatScreen> screens = [] {
        std::vector<VatScreen> s;
        std::vector<VatGridColumn> ls = kVatLocalColumns("Expence", 3000, 700, 1500, 1600);
        // The dealer type goes into a hidden column 11, after Total, so the numbers of the shared
        // columns stay as they are.
        ls.push_back({"", 0, vcs_dealer_type});
        s.push_back({Kind::local_sales, "XML File-Sales", "Create File", true, true, true, true, false, true, 3, 1,
                     true, kSorryNoRecords, "Sorry", false, kLegendSales, ls, {7, 8, 9, 10}, 3, 4, 5});
        s.push_back({Kind::local_purchases, "XML File-Purchases", "XML File", false, true, true, true, false, true, 4,
                     3, false, kNoTransactions, "Notice", true, kLegendPurchases,
                     kVatLocalColumns("Other Exp", 3400, 600, 1500, 1500), {7, 8, 9, 10}, 3, 4, 5});
        // The one window that answers F11. Its "Ignore  Negatives" button is hidden, as
        // corrections is false, so F12 is the way to that correction here.
        s.push_back({Kind::interstate_purchases, "Interstate Purchases-XML", "XML File", false, false, false, false,
                     true, true, 4, 3, false, kNoTransactions, "Notice", true, kLegendPurchases,
                     {{"Firm TIN", 0, vcs_firm_tin}, {"Ret Period", 0, vcs_period}, {"Sr No", 600, vcs_sr_no},
                      {"Name", 3400, is_name}, {"TIN", 1600, is_tin}, {"Inv No", 1000, is_inv_no},
                      {"Date", 1200, is_date}, {"Amount", 1400, is_amount}, {"VAT", 1400, is_vat},
                      {"Other Exp", 1200, is_other}, {"Total", 1400, is_total}, {"Qty", 1300, is_qty},
                      {"Adrs", 0, is_addr}, {"", 0, is_main_code}, {"", 0, is_sub_code}, {"", 0, is_tran_type},
                      {"", 0, is_purpose}},
                     {7, 8, 9, 10}, 3, 4, 5});
        // The empty source at column 11 holds a place, so that the address and the hidden fields
        // after it begin at column 12.
        s.push_back({Kind::interstate_sales, "Interstate Sale-XML", "XML File", true, false, false, false, false,
                     true, 3, 1, true, kSorryNoRecords, "Sorry", false, kLegendSales,
                     {{"Firm TIN", 0, vcs_firm_tin}, {"Ret Period", 0, vcs_period}, {"Sr No", 700, vcs_sr_no},
                      {"Name", 3000, is_name}, {"TIN", 1600, is_tin}, {"Inv No", 1000, is_inv_no},
                      {"Date", 1200, is_date}, {"Amount", 1600, is_amount}, {"VAT", 1500, is_vat},
                      {"Expence", 1600, is_other}, {"Total", 1600, is_total}, {"", 0, vcs_empty}, {"", 0, is_addr},
                      {"", 0, is_qty}, {"", 0, is_main_code}, {"", 0, is_sub_code}, {"", 0, is_tran_type}},
                     {7, 8, 9, 10}, 3, 4, 5});
        // The columns run in another order here: the number is column 3, the name column 5, and
        // the totals stand under Value and Qty, columns 10 and 11. The -1 switches the TIN search
        // off.
        s.push_back({Kind::direct_export, "XML-Direct Export", "XML File", true, false, false, false, false, false, 3,
                     1, true, kSorryNoRecords, "Sorry", false, kLegendSales,
                     {{"Firm TIN", 0, vcs_firm_tin}, {"Ret Period", 0, vcs_period}, {"Sr No", 700, vcs_sr_no},
                      {"Inv No", 950, vcs_shown_number}, {"Date", 1200, ex_date}, {"Name", 3000, ex_name},
                      {"Cargo No", 1200, ex_cargo_no}, {"Cargo Date", 1200, ex_cargo_date},
                      {"Carrier Name", 3500, ex_carrier}, {"Dollor Rate", 800, ex_rate}, {"Value", 1000, ex_value},
                      {"Qty", 1200, ex_qty}, {"", 0, ex_main_code}, {"", 0, ex_sub_code}, {"", 0, ex_port},
                      {"", 0, vcs_empty}, {"", 0, vcs_empty}},
                     {10, 11}, 5, -1, 3});
        // Both debit note windows use these columns; their rows differ only in kind and title.
        const std::vector<VatGridColumn> dn = {
            {"Firm TIN", 0, vcs_firm_tin}, {"Ret Period", 0, vcs_period}, {"Sr No", 600, vcs_sr_no},
            {"Name", 3400, dn_name},        {"TIN", 1600, dn_tin},         {"Inv No", 1000, dn_number},
            {"Date", 1200, dn_date},        {"Amount", 1600, dn_amount},  {"VAT", 1500, dn_tax},
            {"Other Exp", 1500, dn_other},  {"Total", 1600, dn_total},    {"", 0, dn_org_inv},
            {"", 0, dn_org_date}};
        s.push_back({Kind::interstate_debit_notes, "XML File-Inter State Debit Note", "XML File", false, false, false,
                     false, false, false, 4, 3, false, kNoTransactions, "Notice", true, kLegendPurchases, dn,
                     {7, 8, 9, 10}, 3, 4, 5});
        s.push_back({Kind::local_debit_notes, "XML File-Local Debit Note", "XML File", false, false, false, false,
                     false, false, 4, 3, false, kNoTransactions, "Notice", true, kLegendPurchases, dn, {7, 8, 9, 10},
                     3, 4, 5});
        return s;
    }();
    return screens;
}

const VatScreen& vat_screen(Kind kind)
{
    for (const VatScreen& s : vat_screens())
        if (s.kind == kind) return s;
    // A kind without a row gets the first one, local sales, so there is always a reference to
    // return.
    return vat_screens().front();
}

const QColor kVatTotalRed(200, 0, 0);
const QColor kVatMarkRed(255, 0, 0);
const QColor kVatNavy(0, 0, 128);
const QColor kVatFindBack(192, 192, 255);

} // namespace

vat_return_form::vat_return_form(Kind kind)
    : kind_(kind)
{
    const VatScreen& sc = vat_screen(kind);
    setWindowTitle(sc.title);
    Label5 = heading_label(sc.title, this);

    auto* controls = new QFrame(this);
    auto* cl = new QGridLayout(controls);
    cmb_mnth = new QComboBox(controls);
    Text1 = new QLineEdit(controls);
    make_masked_date_box(Text1);
    txt_date = new QLineEdit(controls);
    make_masked_date_box(txt_date);
    cmb_ord_by = new QComboBox(controls);
    add_caption_row(cl, 0, 0, "Select &Month", cmb_mnth);
    add_caption_row(cl, 1, 0, "&From", Text1);
    add_caption_row(cl, 2, 0, "T&o", txt_date);
    add_caption_row(cl, 3, 0, "Order &By", cmb_ord_by);
    cmd_xml = new QPushButton(sc.xml_caption, controls);
    cmd_edit = new QPushButton("Edit TIN", controls);
    cmd_ignore = new QPushButton("Ignore  Negatives", controls);
    cl->addWidget(cmd_xml, 4, 0, 1, 2);
    cl->addWidget(cmd_edit, 5, 0, 1, 2);
    cl->addWidget(cmd_ignore, 6, 0, 1, 2);
    // Hiding the buttons does not switch the correction off: F12 still reaches cmd_ignore_Click in
    // windows whose row allows it.
    cmd_edit->setVisible(sc.corrections);
    cmd_ignore->setVisible(sc.corrections);
    // These two boxes are never shown. form_load puts the calendar years in which the firm's year
    // begins and ends into them, and cmb_mnth_Click passes them on to turn a month into dates.
    txt_min_yr = new QLineEdit(controls);
    txt_max_yr = new QLineEdit(controls);
    txt_min_yr->hide();
    txt_max_yr->hide();

    fram_problems = new QGroupBox("Problems", controls);
    auto* pl = new QVBoxLayout(fram_problems);
    lst_problems = new QListWidget(fram_problems);
    Command4 = new QPushButton("&Close", fram_problems);
    pl->addWidget(lst_problems);
    pl->addWidget(Command4, 0, Qt::AlignRight);
    cl->addWidget(fram_problems, 7, 0, 1, 2);
    cl->setRowStretch(8, 1);

    Frame3 = new QFrame(this);
    auto* fl = new QHBoxLayout(Frame3);
    fl->addWidget(new QLabel("Find", Frame3));
    Text3 = new QLineEdit(Frame3);
    Option1 = new QRadioButton("&Account Name", Frame3);
    Option2 = new QRadioButton("&TIN", Frame3);
    Option3 = new QRadioButton("&Invoice Number", Frame3);
    Option1->setChecked(true);
    // The export register has no buyer TIN to look through.
    Option2->setEnabled(sc.find_tin_col >= 0);
    for (QWidget* w : {static_cast<QWidget*>(Text3), static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2),
                       static_cast<QWidget*>(Option3)})
        fl->addWidget(w);

    Label8 = new QLabel(this);
    MSFlexGrid1 = new Grid(this);
    MSFlexGrid2 = new Grid(this);
    MSFlexGrid2->setFixedHeight(90);

    auto* right = new QVBoxLayout;
    right->addWidget(Frame3);
    right->addWidget(Label8);
    right->addWidget(MSFlexGrid1);
    right->addWidget(MSFlexGrid2);
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(controls);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addLayout(body, 1);

    // Only the "From" box gets this. Enter in the "To" box has to gather, which form_key_down sees
    // to.
    enter_sends_tab(Text1);
    connect(cmb_mnth, &QComboBox::activated, this, [this](int) { cmb_mnth_Click(); });
    connect(cmb_ord_by, &QComboBox::activated, this, [this](int) { cmb_ord_by_Click(); });
    connect(cmd_xml, &QPushButton::clicked, this, [this] { cmd_xml_Click(); });
    connect(cmd_edit, &QPushButton::clicked, this, [this] { cmd_edit_Click(); });
    connect(cmd_ignore, &QPushButton::clicked, this, [this] { cmd_ignore_Click(); });
    connect(Command4, &QPushButton::clicked, fram_problems, &QWidget::hide);
}

void vat_return_form::form_load()
{
    const VatScreen& sc = vat_screen(kind_);
    Session& s = session();
    style_form(this);
    // Must come before the year boxes are filled, since they are read from the session's year_from
    // and year_to. Dates that are not valid leave the boxes empty.
    report_errors([&s] { load_year_period(s.current_yr_id); });
    txt_min_yr->setText(s.year_from.isValid() ? QString::number(s.year_from.year()) : QString());
    txt_max_yr->setText(s.year_to.isValid() ? QString::number(s.year_to.year()) : QString());
    set_key_preview(true);
    Label5->setText(sc.title);
    setWindowState(windowState() | Qt::WindowMaximized);
    cmb_ord_by->clear();
    // With orders at 3 the list holds "Date", "Name" and "Bill No"; with 4 "TIN" follows.
    cmb_ord_by->addItems(QStringList({"Date", "Name", "Bill No", "TIN"}).mid(0, sc.orders));
    cmb_ord_by->setCurrentIndex(0);
    cmb_mnth->clear();
    // The months stand in the order of the firm's year, so April is index 0 and March 11.
    // month_period is given this index, not a calendar month number.
    cmb_mnth->addItems({"April", "May", "June", "July", "August", "September", "October", "November", "December",
                        "January", "February", "March"});
    // With no month chosen, form_activate does not gather, so opening the window raises no message
    // about missing dates.
    cmb_mnth->setCurrentIndex(-1);
    Text1->clear();
    txt_date->clear();
    fram_problems->setAutoFillBackground(true);
    set_back_color(fram_problems, QColor(150, 150, 150));
    Frame3->setAutoFillBackground(true);
    for (QWidget* w : {static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2),
                       static_cast<QWidget*>(Option3)})
        set_back_color(w, kVatFindBack);
    QPalette p = Label8->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 192));
    Label8->setPalette(p);
    Label8->clear();
    Frame3->hide();
    fram_problems->hide();
    lst_problems->clear();
    MSFlexGrid1->clear();
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->hide();
    MSFlexGrid2->clear();
    MSFlexGrid2->set_rows(1);
    MSFlexGrid2->hide();
    // The Fill goes together with the emptied grids, so no lines of an earlier period can be
    // corrected or written after a reload.
    fill_.reset();
    // Elsewhere nothing may be written before a gathering has run to its end.
    cmd_xml->setEnabled(button_follows_bills(kind_));
}

// Only a chosen month leads to a new reading here, but the dates come from the boxes: a period
// changed by hand after the month was picked is kept.
void vat_return_form::form_activate()
{
    // Back from the account editor, the TIN list or the key legend, or shown again by the
    // menu: the month is read again, so mended TINs show at once.
    if (vat_screen(kind_).gathers_on_activate && cmb_mnth->currentIndex() >= 0) gather();
}

void vat_return_form::form_unload(bool&) { open_main_menu(); }

void vat_return_form::cmb_mnth_Click()
{
    if (kind_ == Kind::local_sales) MSFlexGrid1->hide();
    // When no period comes back the boxes keep their dates, and gather works with those or asks
    // for them.
    if (const auto period = month_period(cmb_mnth->currentIndex(), 4, txt_min_yr->text(), txt_max_yr->text())) {
        Text1->setText(period->from);
        txt_date->setText(period->to);
    }
    gather();
}

void vat_return_form::cmb_ord_by_Click()
{
    // Without a "To" date there is nothing to put in order yet, and gather would answer the choice
    // with a message about a required date.
    if (masked_date_is_blank(txt_date)) return;
    gather();
    txt_date->setFocus();
}

// Each failed check returns before the file button or fill_ is touched, so the lines gathered
// before remain and can still be written. Both boxes are checked for being filled before either is
// checked for a valid date.
void vat_return_form::gather()
{
    if (!check_required_field(Text1, "Initial date") || !check_required_field(txt_date, "Final Date")) return;
    if (!check_valid_date(Text1)) {
        Text1->setFocus();
        return;
    }
    if (!check_valid_date(txt_date)) {
        txt_date->setFocus();
        return;
    }
    const QDate from = date_in_box(Text1), to = date_in_box(txt_date);
    // A list without a selection gives -1, which max turns into 0, the first order.
    const LineOrder order = LineOrder(std::max(0, cmb_ord_by->currentIndex()));
    const qint64 fid = session().current_fid;
    // Switched off before the reading and set again only by show_fill, once the new lines are
    // known.
    if (!button_follows_bills(kind_)) cmd_xml->setEnabled(false);
    // The reading goes into a local Fill, so fill_ changes only after report_errors has told
    // whether it worked.
    Fill result;
    const bool ok = report_errors([&] {
        open_connection();
        db::Connection& c = main_db();
        switch (kind_) {
        // The sales and export gatherings are not given the order; the purchases and debit notes
        // are.
        case Kind::local_sales: result = gather_local_sales(c, fid, from, to); break;
        case Kind::local_purchases: result = gather_local_purchases(c, fid, from, to, order); break;
        case Kind::interstate_purchases: result = gather_interstate_purchases(c, fid, from, to, order); break;
        case Kind::interstate_sales: result = gather_interstate_sales(c, fid, from, to); break;
        case Kind::direct_export: result = gather_direct_exports(c, fid, from, to); break;
        case Kind::interstate_debit_notes:
        case Kind::local_debit_notes: result = gather_debit_notes(c, fid, from, to, kind_, order); break;
        }
    });
    if (!ok) {
        // A failed gathering leaves nothing that may be written.
        fill_.reset();
        // Unlike the switch before the reading, this one also covers the interstate sales.
        cmd_xml->setEnabled(false);
        return;
    }
    fill_ = result;
    show_fill();
    const VatScreen& sc = vat_screen(kind_);
    // The lines are drawn first and the message follows. A stop comes before the text for no
    // lines, so a gathering that stopped at once does not claim an empty period.
    if (!fill_->stop.isEmpty()) {
        ui::msg_box(fill_->stop, ui::vbOKOnly);
    } else if (fill_->lines.empty()) {
        ui::msg_box(sc.no_lines, sc.no_lines_warning ? ui::vbExclamation : ui::vbInformation, sc.no_lines_title);
    }
}

// Draws everything from fill_, which must be set. It runs after a gathering and after each
// correction, so it rebuilds the rows and totals and does not count on what the grid held before.
void vat_return_form::show_fill()
{
    const VatScreen& sc = vat_screen(kind_);
    const KindInfo& ki = kind_info(kind_);
    const Fill& f = *fill_;
    Grid* gr = MSFlexGrid1;
    const int cols = int(sc.columns.size());
    const int n = int(f.lines.size());
    QStringList headings;
    std::vector<int> widths;
    for (const VatGridColumn& col : sc.columns) {
        headings << col.caption;
        widths.push_back(col.width);
    }
    gr->set_redraw(false);
    set_grid_columns(gr, headings, widths, 380);
    const bool complete = f.stop.isEmpty();
    // One row for the headings, one for each line, and one for the totals if the gathering ran to
    // its end. Five lines make 7 rows, or 6 after a stop.
    gr->set_rows(n + 1 + (complete && n > 0 ? 1 : 0));
    const QString period = f.period_text();
    const auto column_of = [&sc](int source) {
        for (size_t c = 0; c < sc.columns.size(); ++c)
            if (sc.columns[c].source == source) return int(c);
        return -1;
    };
    // A negative field must not reach column_of, where it would be taken for a VatColumnSource: -1
    // is vcs_empty and would find the blank column 15 of the export.
    const int tin_col = ki.tin_field >= 0 ? column_of(ki.tin_field) : -1;
    const int other_col = ki.other_field >= 0 ? column_of(ki.other_field) : -1;
    gr->bulk_fill([&](Grid::Bulk& b) {
        for (int i = 0; i < n; ++i) {
            const Line& l = f.lines[size_t(i)];
            for (int c = 0; c < cols; ++c) {
                const int src = sc.columns[size_t(c)].source;
                QString text;
                switch (src) {
                case vcs_empty: break;
                case vcs_firm_tin: text = f.firm_tin; break;
                case vcs_period: text = period; break;
                // The number follows the line's place in the Fill, so it runs without gaps from 1.
                case vcs_sr_no: text = QString::number(i + 1); break;
                case vcs_dealer_type: text = l.dealer_type; break;
                case vcs_shown_number: text = l.shown_number; break;
                // Qt's value() gives an empty text for a place that the line does not have.
                default: text = l.values.value(src); break;
                }
                b.text(i + 1, c, text);
            }
            // Navy goes on first, so that the red of an unregistered dealer, which covers columns
            // 2 to 6, replaces it on the name in column 3.
            if (kind_ == Kind::local_sales) b.fore_color(i + 1, 3, kVatNavy);
            if (l.unregistered)
                for (int c = 2; c <= 6; ++c) b.fore_color(i + 1, c, kVatMarkRed);
            if (l.tin_marked && tin_col >= 0) b.fore_color(i + 1, tin_col, kVatMarkRed);
            if (l.expence_marked && other_col >= 0) b.fore_color(i + 1, other_col, kVatMarkRed);
        }
    });
    // Lines up to a stop do not cover the whole period, so they get no totals.
    if (complete && n > 0) {
        const int total = n + 1;
        for (int c : sc.total_columns) {
            gr->set_text_matrix(total, c, format_00_00(field_total(f, sc.columns[size_t(c)].source)));
            gr->set_range_font_bold(total, c, total, c, true);
            gr->set_range_fore_color(total, c, total, c, kVatTotalRed);
        }
        if (sc.lines_need_total_caption) {
            gr->set_text_matrix(total, 6, kind_ == Kind::local_sales ? "   Total :" : "Total :");
            // The alignment applies to the current cell, so row and column have to be set first.
            gr->set_row(total);
            gr->set_col(6);
            gr->set_cell_alignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Headings and lines show whole: a column of figures, dates or codes narrower than its
    // texts takes their width, a name longer than its column takes more lines.
    const auto of_words = [&](int c) {
        const int src = sc.columns[size_t(c)].source;
        return src >= 0 && (src == ki.name_field || (kind_ == Kind::direct_export && src == ex_carrier));
    };
    int width = 380;
    // Widening comes before the width is added up, so the grid's own width matches its final
    // columns. The names are wrapped in a second pass, when the widths no longer change.
    for (int c = 0; c < cols; ++c) {
        if (!of_words(c)) widen_col_to_texts(gr, c);
        width += gr->col_width(c);
    }
    gr->set_width_twips(width);
    for (int c = 0; c < cols; ++c)
        if (of_words(c)) wrap_col_texts(gr, c);
    // The grid grows with its lines up to its limit, then scrolls.
    const int limit = kind_ == Kind::local_sales ? 7500 : 8500;
    const int row_twips = gr->row_height(0);
    const int lines_twips = row_twips * gr->rows();
    // Worked out in twips and divided down to pixels. With a limit of 8500 and rows of 300 twips,
    // 12 rows make 3600, which is below 8300, so the height is 3600 + 300 + 300 = 4200; 28 rows
    // make 8400 and get the full 8500.
    gr->setMaximumHeight((lines_twips < limit - 200 ? lines_twips + row_twips + 300 : limit) / Grid::twips_per_pixel);
    stripe_grid(gr);
    gr->set_redraw(true);
    gr->setVisible(n > 0);
    if (n > 0) gr->set_top_row(1);
    // The line names the period of the lines shown, also of a gathering that stopped.
    Label8->setText(n > 0 ? "Firm TIN No : " + f.firm_tin + "            Return Period : " + period : QString());
    if (kind_ == Kind::local_sales) show_lump_sum();
    if (sc.problems_panel) {
        lst_problems->clear();
        lst_problems->addItems(f.problems);
        if (!f.problems.isEmpty()) {
            lst_problems->show();
            fram_problems->show();
        }
    }
    // This also runs after a correction, so a change in what can_write answers shows on the button
    // at once.
    if (!button_follows_bills(kind_) || f.reached_bill()) cmd_xml->setEnabled(f.can_write());
}

void vat_return_form::show_lump_sum()
{
    const Fill& f = *fill_;
    Grid* gr = MSFlexGrid2;
    set_grid_columns(gr,
                     {"Firm TIN", "Ret Period", "No Of Inv", "Name", "TIN", "Inv No", "Date", "Amount", "VAT",
                      "Expence", "Total", ""},
                     {0, 0, 1000, 3000, 1600, 1000, 1200, 1600, 1500, 1600, 1600, 0}, 380);
    gr->set_rows(2);
    gr->set_text_matrix(1, 0, f.firm_tin);
    gr->set_text_matrix(1, 1, f.period_text());
    gr->set_text_matrix(1, 3, kLumpSumName);
    gr->set_text_matrix(1, 4, kLumpSumTin);
    gr->set_text_matrix(1, 5, kLumpSumInvNo);
    gr->set_text_matrix(1, 6, f.from.toString("yyyy-MM-dd"));
    gr->show();
    // Without a lump sum the row still shows its fixed name, TIN, number and date, but no count or
    // amounts.
    if (!f.lump_sum) return;
    gr->set_text_matrix(1, 2, QString::number(f.lump_count));
    // The step of 3 has to bring ls_amount under "Amount" in column 7 and ls_total under "Total"
    // in column 10, so these four places must stay together and move only along with the headings.
    for (int k = ls_amount; k <= ls_total; ++k) gr->set_text_matrix(1, k + 3, f.lump_sum->values[k]);
}

void vat_return_form::cmd_ignore_Click()
{
    // Before the first gathering there is nothing to mend; the interstate sales mend the
    // lines before a stop too.
    if (!fill_ || (!fill_->stop.isEmpty() && !button_follows_bills(kind_))) return;
    // Changes the Fill itself, so the file will carry the corrected lines. The next gathering
    // replaces the Fill, and the correction has to be asked for again.
    ignore_negatives(*fill_);
    show_fill();
}

// The windows that show this button also gather on activation, so they read the month again when
// the user comes back.
void vat_return_form::cmd_edit_Click() { report_errors(form_opener("frm_edit_per_dtls")); }

void vat_return_form::update_tin()
{
    const FormOpener open = form_opener("frm_update_tin");
    // Without an opener nothing happens, and the grid is not hidden for a list that cannot come
    // up.
    if (!open) return;
    const VatScreen& sc = vat_screen(kind_);
    // The purchase windows take their grid away while the list is open: it comes back with
    // the next gathering.
    const bool purchases = kind_ == Kind::local_purchases || kind_ == Kind::interstate_purchases;
    if (purchases) MSFlexGrid1->hide();
    report_errors(open);
    // The interstate purchases do not gather here, so their grid stays hidden until the user picks
    // a month or an order or presses Enter in the "To" box.
    if (sc.gathers_on_activate && cmb_mnth->currentIndex() >= 0) gather();
}

void vat_return_form::cmd_xml_Click()
{
    if (!cmd_xml->isEnabled()) return;
    // Only the interstate sales come here, as their button is on from the start. The first click
    // gathers and returns, and a second one writes.
    if (!fill_) {
        // On before any gathering: the period in the boxes is gathered (or asked for) first.
        gather();
        return;
    }
    // Asked again because the interstate sales' button can still be on from an earlier gathering
    // when the latest one met no bill.
    if (!fill_->can_write()) return;
    QString error;
    // An empty result means that no file was made, and error then holds the text to show.
    const auto path = write_return_file(platform::program_folder(), session().firm_name, *fill_, &error);
    if (!path) {
        ui::msg_box(error, ui::vbCritical, "Error");
        return;
    }
    ui::msg_box(kCreated, ui::vbInformation, "Success");
}

// Searches the column of the chosen option for a text that begins with what was typed, and selects
// the first match. The order list is first set to match: 1 for a name, 2 for a number, and the
// window's own tin_order for a TIN.
void vat_return_form::Text3_Enter()
{
    const VatScreen& sc = vat_screen(kind_);
    int col = sc.find_name_col, order = 1;
    if (Option2->isChecked() && sc.find_tin_col >= 0) {
        col = sc.find_tin_col;
        order = sc.tin_order;
    } else if (Option3->isChecked()) {
        col = sc.find_number_col;
        order = 2;
    }
    if (cmb_ord_by->currentIndex() != order) {
        cmb_ord_by->setCurrentIndex(order);
        // Setting the index in code does not send activated, so the handler is called by hand. It
        // gathers again, and the search below then runs over the new rows.
        cmb_ord_by_Click();
    }
    const QString wanted = Text3->text();
    Grid* gr = MSFlexGrid1;
    // Row 0 holds the headings. A hidden grid ends the loop at once and leads to the message, so
    // rows that the user cannot see are not selected.
    for (int r = 1; r < gr->rows() && gr->isVisible(); ++r) {
        // Only the beginning of the text counts, in either case: "12" finds "1204" but not "312".
        // An empty search text matches the first line.
        if (!gr->text_matrix(r, col).left(int(wanted.size())).startsWith(wanted, Qt::CaseInsensitive)) continue;
        gr->set_row(r);
        gr->set_col(0);
        gr->set_row_sel(r);
        gr->set_col_sel(std::min(8, gr->cols() - 1));
        // In a grid of more than 35 rows the match is shown with five rows above it, so a match in
        // row 40 puts row 35 on top. Otherwise the grid starts at row 1.
        gr->set_top_row(gr->rows() > 35 && r > 5 ? r - 5 : 1);
        Frame3->hide();
        gr->setFocus();
        return;
    }
    ui::msg_box("No Accounts With This Name.", ui::vbInformation, "Notice");
    Frame3->hide();
}

bool vat_return_form::form_key_down(QKeyEvent* e)
{
    const VatScreen& sc = vat_screen(kind_);
    // Keys held with Ctrl or Alt are left alone, so the Alt letters of the captions go on working.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    QWidget* w = focusWidget();
    if (forms::is_enter_key(e)) {
        if (w == txt_date) {
            gather();
            return true;
        }
        // Enter means something only in the "To" and "Find" boxes; elsewhere it is passed on.
        if (w == Text3) {
            Text3_Enter();
            return true;
        }
        return false;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        if (sc.esc_hides) {
            forms::open_in_place_of(this, open_main_menu);
        } else {
            unload();
        }
        return true;
    case Qt::Key_F1:
        show_key_legend(this, sc.legend);
        return true;
    case Qt::Key_F4:
        update_tin();
        return true;
    case Qt::Key_F8:
        Frame3->show();
        // The text is emptied for each search, but the choice between name, TIN and number stays
        // as it was last set.
        Text3->clear();
        Text3->setFocus();
        return true;
    case Qt::Key_F11:
        // Where the window has F11 the key counts as handled even with nothing gathered or after a
        // stop; elsewhere false passes it on.
        if (!sc.f11 || !fill_ || !fill_->stop.isEmpty()) return sc.f11;
        totals_to_amounts(*fill_);
        show_fill();
        return true;
    case Qt::Key_F12:
        // Goes through the button's handler, so its checks for a missing or stopped Fill hold for
        // the key too.
        if (sc.f12) cmd_ignore_Click();
        return sc.f12;
    default:
        return false;
    }
}
