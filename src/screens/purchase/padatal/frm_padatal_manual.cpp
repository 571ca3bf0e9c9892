/*
 * Runs the padatal sheet whose lines are typed by hand instead of being taken from lots. Enter in
 * the weight box turns the entry boxes into a grid line, clicks on the grid correct lines, and
 * these changes are followed by a recalculation of the whole sheet, except for the purchase date.
 * The controls, totals and storing steps come from padatal_sheet_form, which learns through small
 * overrides where this grid keeps its figures. Both saves run through one routine that checks,
 * stores and then prints, while Command1 prints the sheet without storing it. An edit of a
 * purchase date spans two events, joined by the row number in date_row_.
 */
#include "screens/purchase/padatal/frm_padatal_manual.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace padatal;

namespace {
const QColor kDarkRed(192, 0, 0);
QString ask_line(const QString& prompt) { return ui::input_box(prompt, QString(), QString(), 2000, 500); }
bool yes_to(const QString& question)
{
    return ui::msg_box(question, ui::vbYesNo | ui::vbQuestion, "Notice") == ui::vbYes;
}
}

frm_padatal_manual::frm_padatal_manual() : padatal_sheet_form(PadatalKind::manual)
{
    lbl_title = new QLabel("Prepare A Padatal", this);
    QFont f = lbl_title->font();
    f.setPointSize(18);
    f.setBold(true);
    lbl_title->setFont(f);
    // Has to come before the lines that re-parent Check4 and txt_pdtl_nm and connect the shared
    // grid and buttons.
    build_shared_controls();

    Frame1 = new QFrame(this);
    txt_pur_dt = new QLineEdit(Frame1);
    make_masked_date_box(txt_pur_dt);
    txt_nm = new QLineEdit(Frame1);
    capitals_box(txt_nm);
    // The limit is taken from the database column and not written here as a number, so box and
    // column cannot drift apart.
    limit_to_column(txt_nm, "pdtl_master", "agnt");
    txt_lot_no = new QLineEdit(Frame1);
    limit_to_column(txt_lot_no, "pdtl_master", "lt_no");
    txt_bags = new QLineEdit(Frame1);
    make_number_box(txt_bags, NumberKind::Count, "Bags");
    txt_rt = new QLineEdit(Frame1);
    make_number_box(txt_rt, NumberKind::Rate, "Rate");
    txt_wt = new QLineEdit(Frame1);
    make_number_box(txt_wt, NumberKind::Weight, "Weight");
    txt_exp = new QLineEdit(this);
    txt_exp->setAlignment(Qt::AlignRight);

    Frame3 = new QFrame(this);
    // Moved into Frame3 together with the name box, so that hiding that one frame in Check3_Click
    // takes them all off the screen.
    Check4->setParent(Frame3);
    Label24 = new QLabel("Padtal Name", Frame3);
    txt_pdtl_nm->setParent(Frame3);
    Frame_pur_dt = new QFrame(this);
    txt_edit_pur_dt = new QLineEdit(Frame_pur_dt);
    make_masked_date_box(txt_edit_pur_dt);
    Command1 = new QPushButton("P&rint", this);

    build_layout();

    on_enter(txt_date, [this] {
        // A blank date keeps the focus in the box, so Enter does not lead on to the lines without
        // one.
        if (masked_date_is_blank(txt_date)) return;
        check_masked_date(txt_date);
        focusNextChild();
    });
    on_enter_then_next(txt_pur_dt, [this] { check_masked_date(txt_pur_dt); });
    on_enter(txt_wt, [this] { txt_wt_Enter(); });
    on_enter(txt_edit_pur_dt, [this] { txt_edit_pur_dt_Enter(); });
    // txt_exp repeats the total of the expenses among the sheet's totals. The link runs one way: a
    // change made in txt_exp does not reach txt_ttl_exp.
    connect(txt_ttl_exp, &QLineEdit::textChanged, txt_exp, &QLineEdit::setText);
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(MSFlexGrid1, &Grid::clicked, this, [this](int r, int c) { grid_click(r, c); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { grid_double_click(r, c); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_shrtg_Save, &QPushButton::clicked, this, [this] { cmd_shrtg_Save_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_Delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    set_key_preview(true);
}

// Arranges the title strip, the row of entry boxes and the side frames, then hands them to
// lay_out_sheet with the captions and boxes of the charges and totals.
void frm_padatal_manual::build_layout()
{
    auto* title_strip = new QWidget(this);
    auto* title = new QHBoxLayout(title_strip);
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(new QLabel("Date", title_strip));
    title->addWidget(txt_date);
    title->addStretch(1);
    title->addWidget(lbl_title);
    title->addStretch(2);

    auto* entry = new QGridLayout(Frame1);
    entry->setContentsMargins(4, 2, 4, 2);
    const std::pair<const char*, QLineEdit*> boxes[] = {{"Pur Date", txt_pur_dt}, {"Name", txt_nm},
                                                        {"Lot No", txt_lot_no}, {"Bags", txt_bags},
                                                        {"Rate", txt_rt},       {"Weight", txt_wt}};
    int c = 0;
    // Tab order is chained box by box, starting from the sheet date, so the order of the array
    // above is both the order on screen and the order of typing.
    QWidget* before = txt_date;
    for (const auto& [caption, box] : boxes) {
        auto* label = new QLabel(caption, Frame1);
        label->setBuddy(box);
        entry->addWidget(label, 0, c);
        // The caption goes in row 0 and its box in row 1 of the same column, so c may move on only
        // after the box is placed.
        entry->addWidget(box, 1, c++);
        setTabOrder(before, box);
        before = box;
    }
    // Only the Name column has a stretch factor, so it takes the spare width of the row.
    entry->setColumnStretch(1, 2);

    auto* f3 = new QVBoxLayout(Frame3);
    f3->addWidget(Check4);
    f3->addWidget(Label24);
    f3->addWidget(txt_pdtl_nm);
    auto* pd = new QVBoxLayout(Frame_pur_dt);
    pd->addWidget(new QLabel("Pur Date", Frame_pur_dt));
    pd->addWidget(txt_edit_pur_dt);
    Frame_pur_dt->hide();

    SheetLayout l;
    l.top = {title_strip, Frame1};
    // The sum of the first three grid columns, S.No, Purchased From and lot No, as load_steps sets
    // them: 600 + 2100 + 800 = 3500, where the Bags column begins. This and the two widths below
    // repeat figures from load_steps, so a change there must be made here too.
    l.totals_offset = 600 + 2100 + 800;
    l.bags_width = 1100;
    l.weight_width = 1000;
    // An entry with two boxes holds the charge's sum first and its rate per bag second. The tab
    // order further down goes the other way, rate before sum.
    l.charges = {{"Avg.Rate", txt_avg},         {"Cartage", txt_crtg, txt_crt_per_bag},
                 {"Pala Majuri", txt_pala, txt_pala_per_bag},
                 {"Makadam", txt_mkdm, txt_mkdm_per_bag},
                 {"Lorry Freight", txt_Frt},    {"Gunny Bags", txt_gbags},
                 {"Brokarage", txt_brkg},       {"Others", txt_others},
                 {},                            {"Total Exp", txt_ttl_exp}};
    l.totals = {{"Ttl Amt", txt_first_ttl},         {"Packing", txt_pk},          {"Hamali", txt_hml},
                {"Weighing Fee", txt_wtf},          {"Association Fee", txt_Asf}, {"Bazar Cmn", txt_dal},
                {"Purchase Cess", txt_cess},        {"Bill Total", txt_sub_ttl},  {"Extra Expences", txt_exp},
                {"Including Expenses", txt_first_grand}};
    l.red_captions = {"Ttl Amt", "Bill Total", "Including Expenses"};
    l.refill_button = Command1;
    l.side = {Frame3, lst_pdtl_nms, Frame_pur_dt, Frame4, fram_Expns};
    lay_out_sheet(l);

    // Cartage rate, pala rate, makadam rate, then the lump sums.
    const QList<QWidget*> chain{txt_crt_per_bag, txt_crtg,  txt_pala_per_bag, txt_pala,   txt_mkdm_per_bag,
                                txt_mkdm,        txt_Frt,   txt_gbags,        txt_brkg,   txt_others, txt_ttl_exp};
    // Each step joins a box to the one before it, so the loop starts at 1: eleven boxes make ten
    // links.
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// Brings the form to its starting state: an empty sheet, the proposed day, the list of open
// padatals, the grid's columns and the default rates.
void frm_padatal_manual::load_steps()
{
    reset_sheet();
    show_proposed_day(txt_date);
    list_open_padatals();
    // The list is filled but kept out of sight until Check4 is ticked.
    lst_pdtl_nms->hide();
    if (!Check4->isChecked()) {
        Label24->hide();
        txt_pdtl_nm->hide();
    }
    set_back_color(fram_Expns, QColor(255, 200, 100));
    // Widths and captions go by position, nine of each, and must keep the order of the mc_
    // columns. The column of width 0 has no caption and stays hidden.
    set_up_columns(MSFlexGrid1, {600, 2100, 800, 1100, 1000, 1200, 1500, 0, 1500},
                   {"S.No", "Purchased From", "lot No", "Bags", "Weight", "Rate", "Amount", "", "Pur Date"});
    fill_bases();
    // Finds the labels by object name, so only labels named red_caption are coloured.
    for (QLabel* l : findChildren<QLabel*>("red_caption")) set_fore_color(l, kDarkRed);
    set_back_color(Frame7, QColor(255, 128, 128));
    load_default_rates();
}

// Setting cancel keeps the form open. The main menu is opened only when the form really closes.
void frm_padatal_manual::form_unload(bool& cancel)
{
    if (!may_close()) {
        cancel = true;
        return;
    }
    open_main_menu();
}

// The shared calculation works on grids with different columns, so each sheet has to say where its
// bags, weight and amount stand.
void frm_padatal_manual::sheet_line_columns(int& bags, int& weight, int& amount) const
{
    bags = mc_bags;
    weight = mc_weight;
    amount = mc_amount;
}

void frm_padatal_manual::fill_sheet_input(SheetInput& in) const { in.makadam_on_line_bags = true; }

bool frm_padatal_manual::form_event_filter(QObject* watched, QEvent* e)
{
    // The purchase date, the name and the lot number are typed over when entered.
    if (e->type() == QEvent::FocusIn && (watched == txt_pur_dt || watched == txt_nm || watched == txt_lot_no)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // The filter sees the focus event before the box does, so a selection made now could be
        // undone by the box's own handling. A timer of 0 puts it off until the event loop runs
        // again, and with the box as context the call is dropped if the box is destroyed first.
        QTimer::singleShot(0, box, forms::guarded([box] { box->selectAll(); }));
    }
    // The event is still passed on, so the box gets its focus in the usual way unless the shared
    // filter takes it.
    return padatal_sheet_form::form_event_filter(watched, e);
}

QString frm_padatal_manual::legend() const { return "F7   = Extra Expences\n\nF9   = Fix Rates"; }

// Closes one frame at a time, in the order of the list, and returns false when none was open, so
// the caller can tell that nothing was done.
bool frm_padatal_manual::close_innermost()
{
    for (QFrame* f : {Frame_pur_dt, Frame4, fram_Expns})
        if (f->isVisible()) {
            f->hide();
            return true;
        }
    return false;
}

// --- Lines ---------------------------------------------------------------------------------

void frm_padatal_manual::txt_wt_Enter()
{
    // Weight is the last entry box, so Enter there completes the line. Date, bags, weight and rate
    // must be filled; the lot number and purchase date may be blank, and a blank name is stored as
    // dashes.
    if (!check_required_field(txt_date, "Date") || !check_required_field(txt_bags, "Bags") ||
        !check_required_field(txt_wt, "Weight") || !check_required_field(txt_rt, "Rate"))
        return;
    if (txt_nm->text().isEmpty()) txt_nm->setText("----");
    Grid* grid = MSFlexGrid1;
    // The old row count is the index of the new row and also its serial number, because the
    // caption row is counted: a first line goes to row 1 as number 1.
    const int r = grid->rows();
    grid->set_rows(r + 1);
    grid->set_text_matrix(r, mc_sno, QString::number(r));
    grid->set_text_matrix(r, mc_from, txt_nm->text());
    grid->set_text_matrix(r, mc_lot_no, txt_lot_no->text());
    grid->set_text_matrix(r, mc_bags, txt_bags->text());
    grid->set_text_matrix(r, mc_weight, txt_wt->text());
    grid->set_text_matrix(r, mc_rate, txt_rt->text());
    grid->set_text_matrix(r, mc_amount, line_amount(txt_wt->text(), txt_rt->text()));
    grid->set_text_matrix(r, mc_typed, "1");
    const QDate pur = date_in_box(txt_pur_dt);
    // A purchase date that is not valid is stored as an empty cell and does not hold up the line.
    grid->set_text_matrix(r, mc_pur_date, pur.isValid() ? pur.toString("dd-MM-yyyy") : QString());
    widen_cols_to_texts(grid);
    calculate_all();
    // Only the figures are emptied. The name and purchase date stay for the next line, which often
    // differs in little else.
    txt_bags->clear();
    txt_wt->clear();
    txt_rt->clear();
    // Proposes the next lot number: after 41 the box shows 42.
    txt_lot_no->setText(plain(figure(txt_lot_no->text()) + Money(1)));
    txt_nm->setFocus();
    txt_nm->selectAll();
}

// A single click edits the cell it falls on. The serial number column does nothing here, so it is
// free for the double click that removes a line.
void frm_padatal_manual::grid_click(int row, int col)
{
    Grid* grid = MSFlexGrid1;
    if (row < 1 || row >= grid->rows()) return;
    report_errors([&] {
        switch (col) {
        case mc_from:
            grid->set_text_matrix(row, mc_from, ask_line("Enter Name"));
            return calculate_all();
        case mc_bags:
        case mc_weight:
        case mc_rate:
            // The column numbers are passed along because the lot sheet uses the same routine with
            // a different grid layout.
            return ask_line_figure(row, col, mc_bags, mc_weight, mc_rate, mc_amount);
        case mc_pur_date:
            // The row is remembered because the edit ends later, when Enter is pressed in the date
            // box and the clicked row is no longer at hand.
            date_row_ = row;
            Frame_pur_dt->show();
            // Only a date that can be read is put into the box; otherwise the box keeps the text
            // it had.
            if (read_typed_date(grid->text_matrix(row, mc_pur_date)).isValid())
                txt_edit_pur_dt->setText(grid->text_matrix(row, mc_pur_date));
            txt_edit_pur_dt->setFocus();
            txt_edit_pur_dt->selectAll();
            return;
        default:
            return;
        }
    });
}

void frm_padatal_manual::grid_double_click(int row, int col)
{
    // Fewer than three rows means captions and at most one line, so the last line cannot be
    // removed.
    if (col != mc_sno || row < 1 || MSFlexGrid1->rows() < 3) return;
    MSFlexGrid1->remove_item(row);
    calculate_all();
}

void frm_padatal_manual::txt_edit_pur_dt_Enter()
{
    check_masked_date(txt_edit_pur_dt);
    // With a blank date the cell is left alone and the frame stays open.
    if (masked_date_is_blank(txt_edit_pur_dt)) return;
    // The remembered row is tested again, since lines can be removed between the click and this
    // Enter.
    if (date_row_ >= 1 && date_row_ < MSFlexGrid1->rows())
        MSFlexGrid1->set_text_matrix(date_row_, mc_pur_date, masked_date_text(txt_edit_pur_dt));
    Frame_pur_dt->hide();
}

// --- Refill and the names --------------------------------------------------------------------

void frm_padatal_manual::Check3_Click()
{
    // Switches between entering lines and entering the refill: ticked, the line boxes, the name
    // frame and the plain save give way to the refill frame. The refill bags, weights and totals
    // are emptied in both directions, so unticking does not keep what was typed.
    const bool on = Check3->isChecked();
    Frame3->setVisible(!on);
    Frame1->setVisible(!on);
    Frame4->setVisible(on);
    txt_rf_bags->clear();
    txt_rfkg->clear();
    reset_refill_grid(on);
    cmd_print->setVisible(!on);
    if (on) txt_shrtg->clear();
    txt_rf_ttl_bgs->clear();
    txt_rf_ttl_wt->clear();
}

void frm_padatal_manual::after_refill_group(const RefillGroup& g)
{
    // The rate is worked from the grand total and the total refill weight as shown, so both boxes
    // must be up to date by now. If no rate can be worked out, the box keeps its old value.
    if (auto rate = padatal_rate(txt_grnd->text(), txt_rf_ttl_wt->text())) txt_pdtl_rt->setText(*rate);
    txt_shrtg->setText(g.shrtg);
    cmd_shrtg_Save->setFocus();
}

void frm_padatal_manual::on_check4_changed()
{
    // The list is read again each time the box is ticked, so padatals stored since the form opened
    // are included.
    if (Check4->isChecked()) {
        list_open_padatals();
        Label24->show();
        txt_pdtl_nm->show();
        lst_pdtl_nms->show();
    } else {
        Label24->hide();
        txt_pdtl_nm->hide();
        lst_pdtl_nms->hide();
    }
}

void frm_padatal_manual::after_loaded_calculation(const LoadedPadatal& p)
{
    // The refill groups come back as stored, the padatal rate included.
    if (!p.refill.empty()) show_loaded_refill(p);
}

// --- Saves ------------------------------------------------------------------------------------

void frm_padatal_manual::save(SaveKind kind)
{
    // Both saves come through here, and nothing is read into a request until the number boxes have
    // passed their check.
    if (!check_number_boxes(this)) return;
    const bool plain_save = kind == SaveKind::manual_plain;
    // The plain save passes on the name in the box whether or not Check4 is ticked. The refill
    // save does so only when it is ticked, and otherwise sends an empty name.
    const SaveRequest r =
        save_request(kind, plain_save || Check4->isChecked() ? txt_pdtl_nm->text() : QString());
    bool saved = false;
    report_errors([&] {
        open_connection();
        saved = settle_then_save(r, [&] {
            // This check comes before the question, so a sheet that would be refused does not make
            // the operator answer first.
            if (!saved_or_refused(check_save(main_db(), r))) return false;
            if (plain_save && !Check3->isChecked() && !yes_to("Refilled Details not entered,want to Continue?"))
                return false;
            return saved_or_refused(save_sheet(r));
        });
    });
    if (!saved) return;
    // After a plain save, a user without the pdtl_ed right is taken out of the mode in which a
    // padatal is chosen by name.
    if (plain_save && !has_right(Right::pdtl_ed) && Check4->isChecked()) {
        Check4->setChecked(false);
        // setChecked does not raise the clicked signal, so the name box and the list are hidden by
        // an explicit call.
        on_check4_changed();
    }
    print_saved(r, report_of(kind, r.boxes.vat_to));
}

void frm_padatal_manual::cmd_print_Click()
{
    // The sheet is worked again before it is stored; one finished by Enter in the GST box
    // keeps that step's GST, basis and totals, as the operator saw them.
    calculate_all_then_gst(entered_gst());
    // Asked after the recalculation, so the operator answers with the final figures in view. Those
    // figures stay on the sheet even if the answer is no.
    if (!yes_to("Want to Save these Padatal Details?")) return;
    save(SaveKind::manual_plain);
}

void frm_padatal_manual::cmd_shrtg_Save_Click()
{
    if (!yes_to("Want to Save these Padatal Details?")) return;
    save(SaveKind::manual_refill);
}

void frm_padatal_manual::Command1_Click()
{
    const SaveRequest r = save_request(SaveKind::manual_refill, QString());
    // The result tells whether the tables were filled without an error. Printing depends on it, so
    // a failed filling does not lead to a report on incomplete tables.
    const bool filled = report_errors([&] {
        open_connection();
        fill_print_tables(main_db(), r);
    });
    if (filled) print(report_of(r.kind, r.boxes.vat_to));
}

void frm_padatal_manual::cmd_delete_Click() { delete_padatal_and_reset(); }
