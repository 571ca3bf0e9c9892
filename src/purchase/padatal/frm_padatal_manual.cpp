/*
 * Runs the entry sheet for a hand-typed padatal, from keying purchase lines to saving, refilling,
 * printing and deleting. The constructor creates the controls and wires their signals, then
 * load_steps puts the sheet into its starting state, both on load and after a deletion. Enter in
 * the weight box turns the entry boxes into a grid row, and clicks on grid cells correct it; both
 * paths end in calculate_all, so the totals follow the grid. Saving gathers the sheet into a
 * SaveRequest, checks it, writes it and prints the matching report. Check3 switches between
 * entering lines and entering refill groups, while date_row_ carries the clicked row to the
 * purchase date box.
 */
#include "purchase/padatal/frm_padatal_manual.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_dates.h"
#include "common/mdl_field_checks.h"
#include "common/mdl_format.h"
#include "common/mdl_messages.h"
#include "common/mdl_road_links.h"
#include "common/mdl_style.h"
#include "common/mdl_user_rights.h"
#include "platform/forms/grid.h"
#include "platform/forms/ui_seam.h"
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
#include <QVBoxLayout>

using namespace padatal;

namespace {
const QColor kDarkRed(192, 0, 0);
QString ask_line(const QString& prompt) { return ui::input_box(prompt, QString(), QString(), 2000, 500); }
// Closing the box in some other way than with Yes counts as a no, so callers can simply return on
// false.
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
    // Has to run before the lines below, which reparent and connect controls this constructor does
    // not create itself, such as Check4, txt_pdtl_nm, txt_date and MSFlexGrid1.
    build_shared_controls();

    Frame1 = new QFrame(this);
    txt_pur_dt = new QLineEdit(Frame1);
    make_masked_date_box(txt_pur_dt);
    txt_nm = new QLineEdit(Frame1);
    capitals_box(txt_nm);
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
    // Check4 and the name box move into Frame3 so that Check3_Click can hide them together with
    // the frame.
    Check4->setParent(Frame3);
    Label24 = new QLabel("Padtal Name", Frame3);
    txt_pdtl_nm->setParent(Frame3);
    Frame_pur_dt = new QFrame(this);
    txt_edit_pur_dt = new QLineEdit(Frame_pur_dt);
    make_masked_date_box(txt_edit_pur_dt);
    Command1 = new QPushButton("P&rint", this);

    build_layout();

    // A blank date keeps the focus here; the other boxes wired below have their own rules for
    // moving on.
    on_enter(txt_date, [this] {
        if (masked_date_is_blank(txt_date)) return;
        check_masked_date(txt_date);
        focusNextChild();
    });
    on_enter_then_next(txt_pur_dt, [this] { check_masked_date(txt_pur_dt); });
    on_enter(txt_wt, [this] { txt_wt_Enter(); });
    on_enter(txt_edit_pur_dt, [this] { txt_edit_pur_dt_Enter(); });
    // One-way mirror: the "Extra Expences" row of the totals repeats "Total Exp" from the charges,
    // and typing in txt_exp does not flow back.
    connect(txt_ttl_exp, &QLineEdit::textChanged, txt_exp, &QLineEdit::setText);
    // clicked fires for the user's own clicks, not for setChecked, so code that ticks Check3 must
    // call Check3_Click itself if it wants the frames switched.
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(MSFlexGrid1, &Grid::clicked, this, [this](int r, int c) { grid_click(r, c); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { grid_double_click(r, c); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_shrtg_Save, &QPushButton::clicked, this, [this] { cmd_shrtg_Save_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_Delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    set_key_preview(true);
}

void frm_padatal_manual::build_layout()
{
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel("Date"));
    title->addWidget(txt_date);
    title->addStretch(1);
    title->addWidget(lbl_title);
    title->addStretch(2);

    auto* entry = new QGridLayout(Frame1);
    entry->setContentsMargins(4, 2, 4, 2);
    const std::pair<const char*, QLineEdit*> boxes[] = {{"Pur Date", txt_pur_dt}, {"Name", txt_nm},
                                                        {"Lot No", txt_lot_no}, {"Bags", txt_bags},
                                                        {"Rate", txt_rt},       {"Weight", txt_wt}};
    // The column advances on the second addWidget, after the caption went into row 0 and the box
    // below it into row 1 of the same column. "Lot No" is the third pair, so both of its widgets
    // land in column 2.
    int c = 0;
    for (const auto& [caption, box] : boxes) {
        auto* l = new QLabel(caption, Frame1);
        l->setBuddy(box);
        entry->addWidget(l, 0, c);
        entry->addWidget(box, 1, c++);
    }
    // Column 1 holds the Name box, which takes the spare width.
    entry->setColumnStretch(1, 2);
    // Each call places its second box directly after its first, so the chain has to be built from
    // front to back.
    setTabOrder(txt_date, txt_pur_dt);
    setTabOrder(txt_pur_dt, txt_nm);
    setTabOrder(txt_nm, txt_lot_no);
    setTabOrder(txt_lot_no, txt_bags);
    setTabOrder(txt_bags, txt_rt);
    setTabOrder(txt_rt, txt_wt);

    auto* totals_row = new QHBoxLayout;
    // Indents the totals by the widths of the S.No, Purchased From and lot No columns, 600 + 2100
    // + 800 = 3500 twips, so that the two boxes stand under Bags (1100) and Weight (1000). These
    // figures repeat the widths array in load_steps and must change with it.
    totals_row->addSpacing((600 + 2100 + 800) / Grid::twips_per_pixel);
    txt_ttl_bags->setFixedWidth(1100 / Grid::twips_per_pixel);
    txt_tl_wt->setFixedWidth(1000 / Grid::twips_per_pixel);
    totals_row->addWidget(txt_ttl_bags);
    totals_row->addWidget(txt_tl_wt);
    totals_row->addStretch(1);

    auto* charges = new QGridLayout;
    charges->setVerticalSpacing(2);
    add_row(charges, 0, "Avg.Rate", txt_avg);
    add_row(charges, 1, "Cartage", txt_crtg, txt_crt_per_bag);
    add_row(charges, 2, "Pala Majuri", txt_pala, txt_pala_per_bag);
    add_row(charges, 3, "Makadam", txt_mkdm, txt_mkdm_per_bag);
    add_row(charges, 4, "Lorry Freight", txt_Frt);
    add_row(charges, 5, "Gunny Bags", txt_gbags);
    add_row(charges, 6, "Brokarage", txt_brkg);
    add_row(charges, 7, "Others", txt_others);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    charges->addWidget(rule, 8, 0, 1, 3);
    add_row(charges, 9, "Total Exp", txt_ttl_exp);
    // Row 10 is empty and takes the spare height, which keeps rows 0 to 9 packed at the top.
    charges->setRowStretch(10, 1);
    for (QLineEdit* b : {txt_crt_per_bag, txt_pala_per_bag, txt_mkdm_per_bag}) b->setMaximumWidth(70);
    // Cartage rate, pala rate, makadam rate, then the lump sums.
    setTabOrder(txt_crt_per_bag, txt_crtg);
    setTabOrder(txt_crtg, txt_pala_per_bag);
    setTabOrder(txt_pala_per_bag, txt_pala);
    setTabOrder(txt_pala, txt_mkdm_per_bag);
    setTabOrder(txt_mkdm_per_bag, txt_mkdm);
    setTabOrder(txt_mkdm, txt_Frt);
    setTabOrder(txt_Frt, txt_gbags);
    setTabOrder(txt_gbags, txt_brkg);
    setTabOrder(txt_brkg, txt_others);
    setTabOrder(txt_others, txt_ttl_exp);

    auto* frame5 = new QFrame(this);
    auto* totals = new QGridLayout(frame5);
    totals->setVerticalSpacing(2);
    totals->setContentsMargins(4, 2, 4, 2);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Ttl Amt", txt_first_ttl},         {"Packing", txt_pk},        {"Hamali", txt_hml},
        {"Weighing Fee", txt_wtf},          {"Association Fee", txt_Asf}, {"Bazar Cmn", txt_dal},
        {"Purchase Cess", txt_cess},        {"Bill Total", txt_sub_ttl}, {"Extra Expences", txt_exp},
        {"Including Expenses", txt_first_grand}};
    // The counter runs on after the loop. Ten captions fill rows 0 to 9, so "Cmn Rt" gets row 10,
    // "Grand Total" 11, "GST" 12, "Rate/Quintal" 13, txt_cmn_plus 14 and Check3 15. A caption
    // added to the array shifts the rest down by itself.
    int r = 0;
    for (const auto& [caption, box] : rows) {
        add_row(totals, r, caption, box);
        // The captions are matched by their text, so rewording one in the array above means
        // rewording it here too. The object name is the link to load_steps, which finds these
        // labels by it and colours them.
        if (QString(caption) == "Ttl Amt" || QString(caption) == "Bill Total" ||
            QString(caption) == "Including Expenses")
            totals->itemAtPosition(r, 0)->widget()->setObjectName("red_caption");
        ++r;
    }
    auto* cmn = new QHBoxLayout;
    cmn->addWidget(txt_cmn_rt);
    cmn->addWidget(txt_cmn_amt, 1);
    totals->addWidget(new QLabel("Cmn Rt"), r, 0);
    totals->addLayout(cmn, r, 1);
    // The increment here closes the row shared by the caption, the rate and amount pair and the
    // combo box.
    totals->addWidget(cmb_vat_to, r++, 2);
    add_row(totals, r++, "Grand Total", txt_grnd);
    add_row(totals, r++, "GST", txt_vat, cmb_cmn_to);
    add_row(totals, r++, "Rate/Quintal", txt_rate_per_qntl);
    totals->addWidget(txt_cmn_plus, r++, 1);
    totals->addWidget(Check3, r, 0, 1, 2);

    auto* save_box = new QVBoxLayout;
    save_box->addWidget(make_name_frame());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_print);
    buttons->addWidget(cmd_Delete);
    save_box->addLayout(buttons);
    save_box->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(charges);
    left->addLayout(save_box);
    auto* lower = new QHBoxLayout;
    lower->addLayout(left);
    lower->addWidget(frame5);
    lower->addStretch(1);

    auto* frame2 = new QVBoxLayout;
    MSFlexGrid1->setMinimumHeight(170);
    frame2->addWidget(MSFlexGrid1, 1);
    frame2->addLayout(totals_row);
    frame2->addLayout(lower);

    auto* f3 = new QVBoxLayout(Frame3);
    f3->addWidget(Check4);
    f3->addWidget(Label24);
    f3->addWidget(txt_pdtl_nm);
    auto* pd = new QVBoxLayout(Frame_pur_dt);
    pd->addWidget(new QLabel("Pur Date", Frame_pur_dt));
    pd->addWidget(txt_edit_pur_dt);
    Frame_pur_dt->hide();

    // Both frames are made before the side column is filled, since that loop adds Frame4 and
    // fram_Expns by pointer.
    make_expense_frame();
    make_refill_frame(Command1);
    auto* side = new QVBoxLayout;
    // The panels share one column; a hidden widget takes no room in a Qt layout, so the visible
    // ones close up.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame3, lst_pdtl_nms, Frame_pur_dt, Frame4, fram_Expns})
        side->addWidget(w);
    side->addStretch(1);

    auto* main = new QHBoxLayout;
    main->addLayout(frame2, 1);
    main->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->addLayout(title);
    layout->addWidget(Frame1);
    layout->addLayout(main, 1);
}

// Besides form_load, cmd_delete_Click calls this to start afresh, so each step has to bear being
// repeated on a form already in use.
void frm_padatal_manual::load_steps()
{
    reset_sheet();
    txt_date->setText(QDate::currentDate().toString("dd-MM-yyyy"));
    list_open_padatals();
    lst_pdtl_nms->hide();
    // A ticked Check4 keeps the name box in view, since it means the user is working with a named
    // padatal.
    if (!Check4->isChecked()) {
        Label24->hide();
        txt_pdtl_nm->hide();
    }
    set_back_color(fram_Expns, QColor(255, 200, 100));
    Grid* grid = MSFlexGrid1;
    grid->set_cols(manual_cols);
    grid->set_fixed_cols(0);
    // Widths and headings run in parallel by column number, and the loop reads manual_cols entries
    // from each, so a new column needs an entry in both. The column of width 0 with the blank
    // heading stays out of the user's sight.
    const int widths[] = {600, 2100, 800, 1100, 1000, 1200, 1500, 0, 1500};
    const char* headings[] = {"S.No", "Purchased From", "lot No", "Bags", "Weight", "Rate", "Amount", "",
                              "Pur Date"};
    for (int c = 0; c < manual_cols; ++c) {
        grid->set_col_width(c, widths[c]);
        grid->set_text_matrix(0, c, headings[c]);
    }
    fill_bases();
    for (QLabel* l : findChildren<QLabel*>("red_caption")) set_fore_color(l, kDarkRed);
    set_back_color(Frame7, QColor(255, 128, 128));
    load_default_rates();
}

void frm_padatal_manual::form_load()
{
    load_steps();
    // Adds the maximized flag to the window's present state instead of replacing the other flags.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The bool argument is left untouched, so this form does not object to being closed.
void frm_padatal_manual::form_unload(bool&) { open_main_menu(); }

// Hands out where this form's grid keeps the three figures, so code using them need not know the
// manual column order.
void frm_padatal_manual::sheet_line_columns(int& bags, int& weight, int& amount) const
{
    bags = mc_bags;
    weight = mc_weight;
    amount = mc_amount;
}

void frm_padatal_manual::fill_sheet_input(SheetInput& in) const { in.makadam_on_line_bags = true; }

QString frm_padatal_manual::legend() const { return "F7   = Extra Expences\n\nF9   = Fix Rates"; }

// Hides one panel a call, the first visible one in the listed order, and returns true. With the
// date box and the refill frame both open, the first call closes the date box and the second the
// refill frame. False means that none of the three was open.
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
    // The checks run in this order and stop at the first that fails, so nothing is added to the
    // grid until date, bags, weight and rate are all present. Name, lot number and purchase date
    // may be missing.
    if (!check_required_field(txt_date, "Date") || !check_required_field(txt_bags, "Bags") ||
        !check_required_field(txt_wt, "Weight") || !check_required_field(txt_rt, "Rate"))
        return;
    if (txt_nm->text().isEmpty()) txt_nm->setText("----");
    Grid* grid = MSFlexGrid1;
    // Row 0 holds the headings, so the old row count is both the index of the new row and its
    // serial number: with two lines rows() is 3, and the new line becomes row 3 with S.No 3.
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
    // A blank or invalid purchase date is stored as empty text and does not stop the line.
    const QDate pur = date_in_box(txt_pur_dt);
    grid->set_text_matrix(r, mc_pur_date, pur.isValid() ? pur.toString("dd-MM-yyyy") : QString());
    // Runs after the last cell is written, so that the totals include the new line.
    calculate_all();
    txt_bags->clear();
    txt_wt->clear();
    txt_rt->clear();
    // Offers the next lot number for the following line, 13 after 12. The name and purchase date
    // stay as typed, for several lots bought from one party.
    txt_lot_no->setText(plain(figure(txt_lot_no->text()) + Money(1)));
    txt_nm->setFocus();
    txt_nm->selectAll();
}

void frm_padatal_manual::grid_click(int row, int col)
{
    Grid* grid = MSFlexGrid1;
    // Clicks on the heading row or beyond the last line are ignored.
    if (row < 1 || row >= grid->rows()) return;
    const auto zero_line = [&] {
        for (int c : {mc_bags, mc_weight, mc_rate, mc_amount}) grid->set_text_matrix(row, c, "0");
    };
    report_errors([&] {
        switch (col) {
        case mc_from:
            grid->set_text_matrix(row, mc_from, ask_line("Enter Name"));
            return calculate_all();
        case mc_bags: {
            const QString answer = ask_line("Enter Bags");
            if (answer.trimmed().isEmpty()) return;   // Cancel leaves the line
            if (!text_is_number_of_kind(answer, NumberKind::Count, false)) return show_error("Enter Valid Bags");
            grid->set_text_matrix(row, mc_bags, plain(figure(answer)));
            // No bags means no line: weight, rate and amount go to zero as well, so the row adds
            // nothing to the totals.
            if (figure(answer).is_zero()) zero_line();
            return calculate_all();
        }
        case mc_weight:
        case mc_rate: {
            const bool weight = col == mc_weight;
            const QString answer = ask_line(weight ? "Enter Weight" : "Enter Rate");
            if (!text_is_number(answer)) return show_error(weight ? "Enter Valid Weight" : "Enter Valid Rate");
            // The new figure must be in its cell before the amount is worked out, because
            // line_amount reads both weight and rate back from the grid.
            grid->set_text_matrix(row, col, plain(figure(answer)));
            grid->set_text_matrix(row, mc_amount,
                                  line_amount(grid->text_matrix(row, mc_weight), grid->text_matrix(row, mc_rate)));
            // A zero weight clears the bags and the rate too, whereas a zero rate leaves bags and
            // weight standing.
            if (weight && figure(answer).is_zero()) zero_line();
            return calculate_all();
        }
        case mc_pur_date:
            // Remembered for txt_edit_pur_dt_Enter, which runs later, when the user confirms the
            // date box.
            date_row_ = row;
            Frame_pur_dt->show();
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
    // Only the serial number column deletes, and the last line cannot be removed: one line plus
    // the headings makes rows() 2, which is below 3.
    if (col != mc_sno || row < 1 || MSFlexGrid1->rows() < 3) return;
    MSFlexGrid1->remove_item(row);
    calculate_all();
}

void frm_padatal_manual::txt_edit_pur_dt_Enter()
{
    // A blank date ends here with the box still open and the cell unchanged.
    check_masked_date(txt_edit_pur_dt);
    if (masked_date_is_blank(txt_edit_pur_dt)) return;
    // The row is checked again because lines can be deleted while the date box is open, which may
    // leave date_row_ past the end.
    if (date_row_ >= 1 && date_row_ < MSFlexGrid1->rows())
        MSFlexGrid1->set_text_matrix(date_row_, mc_pur_date, masked_date_text(txt_edit_pur_dt));
    Frame_pur_dt->hide();
}

// --- Refill and the names --------------------------------------------------------------------

void frm_padatal_manual::Check3_Click()
{
    // Refill mode hides the entry boxes, the name frame and the print button and shows the refill
    // frame; unticking reverses this. The refill boxes are emptied in both directions, while
    // txt_shrtg is cleared only on entering.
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
    // The rate comes from the grand total and the refilled weight. When padatal_rate gives no
    // value, the rate already shown stays.
    if (auto rate = padatal_rate(txt_grnd->text(), txt_rf_ttl_wt->text())) txt_pdtl_rt->setText(*rate);
    txt_shrtg->setText(g.shrtg);
    cmd_shrtg_Save->setFocus();
}

void frm_padatal_manual::on_check4_changed()
{
    if (Check4->isChecked()) {
        // The list is read anew each time it is opened, so padatals saved since then can appear.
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
    if (p.refill.empty()) return;
    // The reset comes first because it would otherwise undo the rows and texts written below.
    reset_refill_grid(true);
    // One extra row for the headings: three stored groups need four rows and fill rows 1 to 3.
    MSFlexGrid2->set_rows(1 + int(p.refill.size()));
    for (size_t r = 0; r < p.refill.size(); ++r)
        for (int c = 0; c < 4; ++c) MSFlexGrid2->set_text_matrix(int(r) + 1, c, p.refill[r].value(c));
    txt_shrtg->setText(p.shrtg);
    txt_pdtl_rt->setText(p.pdtl_rt);
    txt_rf_ttl_bgs->setText(p.rf_ttl_bgs);
    txt_rf_ttl_wt->setText(p.rf_ttl_wt);
    Frame4->show();
}

// --- Saves ------------------------------------------------------------------------------------

void frm_padatal_manual::save(SaveKind kind)
{
    // Stops before a request is built from number boxes that fail their check.
    if (!check_number_boxes(this)) return;
    const bool plain_save = kind == SaveKind::manual_plain;
    // The conditional covers the whole "or": the typed name goes along for a plain save or when
    // Check4 is ticked, and a refill save without Check4 sends an empty name.
    const SaveRequest r =
        save_request(kind, plain_save || Check4->isChecked() ? txt_pdtl_nm->text() : QString());
    bool saved = false;
    report_errors([&] {
        open_connection();
        // The check comes before the question, so the user is not asked about a save that would be
        // refused anyway.
        if (!saved_or_refused(check_save(main_db(), r))) return;
        if (plain_save && !Check3->isChecked() && !yes_to("Refilled Details not entered,want to Continue?")) return;
        saved = saved_or_refused(save_padatal(main_db(), r));
    });
    // Stays false after a refusal, an error or a No to the question, and then nothing is printed
    // and the form keeps its state.
    if (!saved) return;
    // After a plain save a user without the pdtl_ed right is taken out of the named padatal mode,
    // which hides the name box and the list again.
    if (plain_save && !has_right(Right::pdtl_ed) && Check4->isChecked()) {
        Check4->setChecked(false);
        on_check4_changed();
    }
    // Uses the vat_to captured in the request, so the report matches what was saved.
    print(report_of(kind, r.boxes.vat_to));
}

void frm_padatal_manual::cmd_print_Click()
{
    // Brings the totals up to date first, since save reads the figures from the form.
    calculate_all();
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
    // Prints the refill without saving it: the request only feeds the print tables, and neither
    // check_save nor save_padatal is called. The empty name goes along because nothing is stored
    // under it.
    const SaveRequest r = save_request(SaveKind::manual_refill, QString());
    const bool filled = report_errors([&] {
        open_connection();
        fill_print_tables(main_db(), r);
    });
    // An error while filling the tables leaves filled false, so no report is opened on
    // half-prepared rows.
    if (filled) print(report_of(r.kind, r.boxes.vat_to));
}

void frm_padatal_manual::cmd_delete_Click()
{
    // If the deletion did not go through, the sheet stays as it is.
    if (!ask_and_delete_padatal()) return;
    load_steps();
    // load_steps leaves the name box visible while Check4 is ticked, so the tick is removed
    // afterwards and on_check4_changed hides the box and the list.
    if (Check4->isChecked()) {
        Check4->setChecked(false);
        on_check4_changed();
    }
}
