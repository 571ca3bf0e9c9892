/*
 * Compares credit and debit day by day over a chosen period and marks the days on which they
 * differ. Enter in the second date box starts build_summary, which reads the days into days_ and
 * fills the grid from it, so grid row r always stands for days_[r - 1]. A double click uses that
 * link to show one day's sides and, depending on the column, its invoices or a window of its
 * bills. Three buttons, hidden until F2, post, delete or flag PCA entries after a rights check and
 * a confirmation; posting works from the days last read.
 */
#include "screens/reports/day_registers/frm_all_nonda_smry.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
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
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kNondaInvalidDate = "Sorry,Invalid Date";
const char* const kNondaNoDays = "Sorry No Trancstions Between The Dates You Selected";
}

frm_all_nonda_smry::frm_all_nonda_smry()
{
    setWindowTitle("Day Summary");
    Label1 = heading_label("Purchase & Sales-Day Summary", this);
    Frame2 = new QGroupBox(this);
    txt_fr_dt = new QLineEdit(Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    // Both boxes report their own Enter to form_key_down, and the event filter lets
    // form_event_filter see when they lose focus.
    for (QLineEdit* b : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(b);
        b->setMaximumWidth(120);
        forms::set_own_enter(b);
        b->installEventFilter(this);
    }
    auto* dates = new QGridLayout(Frame2);
    dates->addWidget(new QLabel("From", Frame2), 0, 0);
    dates->addWidget(new QLabel("To", Frame2), 0, 1);
    dates->addWidget(txt_fr_dt, 1, 0);
    dates->addWidget(txt_to_Dt, 1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();

    Frame1 = new QFrame(this);
    MSFlexGrid1 = new Grid(Frame1);
    MSFlexGrid1->set_fixed_cols(0);
    MSFlexGrid1->set_selection_mode(Grid::SelectionMode::by_row);
    // The row holds no layout on purpose of its three boxes: build_summary positions them under
    // their grid columns.
    totals_row = new QWidget(Frame1);
    totals_row->setFixedHeight(30);
    Text1 = new QLineEdit(totals_row);
    Text2 = new QLineEdit(totals_row);
    Text3 = new QLineEdit(totals_row);
    for (QLineEdit* t : {Text1, Text2, Text3}) {
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
    }
    lbl_show = new QLabel(Frame1);
    Command1 = new QPushButton("PCA Nonda", Frame1);
    Command2 = new QPushButton("Delete PCA Nonda", Frame1);
    Command3 = new QPushButton("Set PCA", Frame1);
    // F2 reveals these three; until then the actions that change the books are out of reach on the
    // screen.
    for (QPushButton* b : {Command1, Command2, Command3}) b->hide();
    auto* legend = new QVBoxLayout;
    for (const char* text : {" SR - Sales Return", "OP - Own Purchase ", "OS - Own Sales", "SCA - Selling Agency",
                             "PCA - Buying (Commission)"})
        legend->addWidget(new QLabel(text, Frame1));
    legend->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbl_show, 1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* grid_side = new QVBoxLayout;
    grid_side->addWidget(MSFlexGrid1, 1);
    grid_side->addWidget(totals_row);
    grid_side->addLayout(buttons);
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addLayout(grid_side, 1);
    f1->addLayout(legend);

    msgflx_sale = new Grid(this);
    msgflx_sale->set_fixed_cols(0);
    msgflx_sale->hide();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Frame2);
    top->addWidget(ProgressBar1, 1);
    layout->addWidget(Label1);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    body->addWidget(Frame1, 1);
    body->addWidget(msgflx_sale);
    layout->addLayout(body, 1);
    setTabOrder(txt_fr_dt, txt_to_Dt);
    set_key_preview(true);

    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { MSFlexGrid1_DblClick(r, c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm_all_nonda_smry::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // The results stay hidden until build_summary has days to show.
    Frame1->hide();
    style_form(this);
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(6);
    const int widths[] = {600, 1500, 1800, 1800, 1800, 2000};
    for (int c = 0; c < 6; ++c) MSFlexGrid1->set_col_width(c, widths[c]);
    set_grid_headers_6(MSFlexGrid1, "S.No", "Date", "Credit", "Debit", "Difference", "Type");
    // Must precede the two date boxes, which are filled from the session's first and last day of
    // the year.
    report_errors([] { load_year_period(session().current_yr_id); });
    txt_fr_dt->setText(session().year_from.toString("dd-MM-yyyy"));
    txt_to_Dt->setText(session().year_to.toString("dd-MM-yyyy"));
    msgflx_sale->set_rows(1);
    msgflx_sale->set_cols(3);
    set_grid_headers_3(msgflx_sale, "Inv No", "Credit", "Debit");
    msgflx_sale->set_col_width(1, 1500);
    msgflx_sale->set_col_width(2, 1500);
    fit_grid_width_100(msgflx_sale);
    txt_fr_dt->setFocus();
}

void frm_all_nonda_smry::form_unload(bool&) { open_main_menu(); }

bool frm_all_nonda_smry::form_key_down(QKeyEvent* e)
{
    QWidget* at = focusWidget();
    switch (e->key()) {
    case Qt::Key_Escape:
        forms::open_in_place_of(this, open_main_menu);
        return true;
    case Qt::Key_F2:
        for (QPushButton* b : {Command1, Command2, Command3}) b->show();
        return true;
    // Right is taken over in the "From" box alone, where it jumps to "To"; elsewhere the key keeps
    // its normal effect.
    case Qt::Key_Right:
        if (at != txt_fr_dt) return false;
        txt_to_Dt->setFocus();
        return true;
    default:
        break;
    }
    if (!forms::is_enter_key(e)) return false;
    if (at == txt_fr_dt) {
        // A typed date is completed before the focus moves. A blank one passes here and is refused
        // by period() when the summary is built.
        if (!masked_date_is_blank(txt_fr_dt)) check_masked_date(txt_fr_dt);
        txt_to_Dt->setFocus();
        return true;
    }
    if (at == txt_to_Dt) {
        build_summary();
        return true;
    }
    return false;
}

bool frm_all_nonda_smry::form_event_filter(QObject* watched, QEvent* e)
{
    // The boxes' Validate: leaving a box for another control of the window (not for a
    // message box) with no date in it.
    if (e->type() == QEvent::FocusOut && (watched == txt_fr_dt || watched == txt_to_Dt)) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        auto* box = static_cast<QLineEdit*>(watched);
        // Just Tab, Shift+Tab and the mouse count as leaving the box. A focus change made by
        // setFocus() in code carries another reason, so moving on with Enter raises no message
        // here, nor does switching to another window. The visibility test keeps the check quiet
        // while the form is not on screen.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) &&
            isVisible() && !date_in_box(box).isValid()) {
            show_msgbox_dialog(kNondaInvalidDate);
            box->setFocus();
        }
    }
    // The event is passed on in either case, so the box still gets its normal focus handling.
    return Form::form_event_filter(watched, e);
}

bool frm_all_nonda_smry::period(QDate& from, QDate& to)
{
    from = date_in_box(txt_fr_dt);
    to = date_in_box(txt_to_Dt);
    // "From" is judged first, so with both dates invalid there is one message and the focus goes
    // to "From". The output dates are usable just when the result is true.
    QLineEdit* refused = !from.isValid() ? txt_fr_dt : !to.isValid() ? txt_to_Dt : nullptr;
    if (!refused) return true;
    show_msgbox_dialog(kNondaInvalidDate);
    refused->setFocus();
    return false;
}

// Runs the whole summary: completes the second date, validates the period, empties the old
// figures, reads the days and fills grid and totals. Command1_Click calls it again after posting
// so that the grid shows the new state.
void frm_all_nonda_smry::build_summary()
{
    if (!masked_date_is_blank(txt_to_Dt)) check_masked_date(txt_to_Dt);
    QDate from, to;
    if (!period(from, to)) return;
    MSFlexGrid1->set_rows(1);
    set_grid_headers_6(MSFlexGrid1, "S.No", "Date", "Credit", "Debit", "Difference", "Type");
    for (QLineEdit* t : {Text1, Text2, Text3}) t->setText("0");
    // Emptied together with the grid so that the two stay in step. If the read fails, no row is
    // left that a double click could match to an old day.
    days_.clear();
    ProgressBar1->show();
    const bool read = report_errors([&] {
        open_connection();
        days_ = day_summary::summary_days(main_db(), session().current_fid, from, to);
    });
    if (!read) {
        ProgressBar1->hide();
        return;
    }
    // No days is a normal outcome with its own message; the grid then keeps its heading row and
    // the totals stay at "0".
    if (days_.empty()) {
        show_msgbox_dialog(kNondaNoDays);
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->setRange(0, int(days_.size()));
    MSFlexGrid1->set_rows(int(days_.size()) + 1);
    // Day i goes to row i + 1 because row 0 holds the headings: days_[0] is shown in row 1 with
    // serial number 1. The difference cell turns red on days for which differs() is true.
    MSFlexGrid1->bulk_fill([&](Grid::Bulk& b) {
        for (size_t i = 0; i < days_.size(); ++i) {
            const day_summary::Day& d = days_[i];
            const int r = int(i) + 1;
            b.text(r, 0, QString::number(r));
            b.text(r, 1, d.date.toString("dd-MM-yyyy"));
            b.text(r, 2, format_00_00(d.credit));
            b.text(r, 3, format_00_00(d.debit));
            b.text(r, 4, format_00_00(d.shown_difference()));
            if (d.differs()) b.back_color(r, 4, QColor(255, 0, 0));
            b.text(r, 5, d.types());
        }
    });
    ProgressBar1->setValue(int(days_.size()));
    const day_summary::Totals t = day_summary::summary_totals(days_);
    Text1->setText(format_00_00(t.credit));
    Text2->setText(format_00_00(t.debit));
    Text3->setText(format_00_00(t.difference));
    // Shown before the boxes are placed, because their positions are taken from grid cells and Qt
    // does not settle the layout of a hidden frame. Credit, debit and difference belong to columns
    // 2, 3 and 4.
    Frame1->show();
    place_textbox_over_grid_cell(MSFlexGrid1, 2, Text1, 75);
    place_textbox_over_grid_cell(MSFlexGrid1, 3, Text2, 75);
    place_textbox_over_grid_cell(MSFlexGrid1, 4, Text3, 75);
    ProgressBar1->hide();
}

// Shows the balance text of the clicked day. On a day that differs, the column adds detail: column
// 3 (debit) lists the invoices if the sales sides differ, and column 2 (credit) opens the window
// of purchase bills. Details of the previous click are removed first, so a failed read leaves none
// of them behind.
void frm_all_nonda_smry::MSFlexGrid1_DblClick(int row, int col)
{
    msgflx_sale->hide();
    fit_grid_width_100(msgflx_sale);
    lbl_show->clear();
    // Refuses the heading row and anything past the last day; a click on row 5 reads days_[4].
    if (row < 1 || row > int(days_.size())) return;
    const day_summary::Day& d = days_[size_t(row - 1)];
    day_summary::DaySides sides;
    std::vector<day_summary::InvoiceSums> invoices;
    const bool want_invoices = d.differs() && col == 3;
    // The sides and the invoices are read into locals in one step, and the screen is filled
    // afterwards, so an error in either read shows neither. The invoice query runs just when the
    // column asks for it and the sales sides differ.
    if (!report_errors([&] {
            open_connection();
            sides = day_summary::day_sides(main_db(), session().current_fid, d.date);
            if (want_invoices && day_summary::sales_differ(sides))
                invoices = day_summary::day_invoice_sums(main_db(), session().current_fid, d.date);
        }))
        return;
    lbl_show->setText(day_summary::balance_text(sides));
    if (!invoices.empty()) {
        msgflx_sale->set_rows(int(invoices.size()) + 1);
        for (size_t i = 0; i < invoices.size(); ++i) {
            const int r = int(i) + 1;
            msgflx_sale->set_text_matrix(r, 0, QString::number(invoices[i].inv_no));
            msgflx_sale->set_text_matrix(r, 1, format_00_00(invoices[i].credit));
            msgflx_sale->set_text_matrix(r, 2, format_00_00(invoices[i].debit));
        }
        msgflx_sale->show();
    }
    lbl_show->show();
    if (d.differs() && col == 2) {
        const DayBillsRequest day{d.date};
        report_errors([&] { open_form("frm_list_diff_purchase_bills", day); });
    }
}

// Puts the same question twice and stops at the first answer other than Yes, so true means two
// confirmations in a row.
bool frm_all_nonda_smry::asked_twice(const QString& question)
{
    for (int i = 0; i < 2; ++i)
        if (ui::msg_box(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return false;
    return true;
}

// Posts round-offs for the days of the last summary. The right is checked before the questions,
// and nothing is written until both are answered with Yes.
void frm_all_nonda_smry::Command1_Click()
{
    if (!check_right(Right::cash_ed)) return;
    if (!asked_twice("DoYou Want To Clear Nonda Differance??")) return;
    std::vector<day_summary::ListedDay> listed;
    // Passes on each day in days_ with the difference shown in the grid, including days not marked
    // in red. With no summary built the list is empty.
    for (const day_summary::Day& d : days_) listed.push_back({d.date, d.shown_difference()});
    if (!report_errors([&] {
            open_connection();
            day_summary::post_pca_round_offs(session_books(), listed);
        }))
        return;
    ui::msg_box("Details Saved Successfully", ui::vbOKOnly);
    build_summary();
}

void frm_all_nonda_smry::Command2_Click()
{
    if (!check_right(Right::cash_ed)) return;
    if (!asked_twice("DoYou Want To Delete Nonda Differance??")) return;
    if (!report_errors([] {
            open_connection();
            // The start of the financial year is passed here, not the "From" box, so the chosen
            // period has no bearing on the deletion.
            day_summary::delete_pca_round_offs(session_books(), session().year_from);
        }))
        return;
    ui::msg_box("Deleted Successfully", ui::vbOKOnly);
}

// Asks once, unlike the other two actions. It passes neither the listed days nor the period to
// set_pca_flags, so it can be run before a summary is built.
void frm_all_nonda_smry::Command3_Click()
{
    if (!check_right(Right::cash_ed)) return;
    if (ui::msg_box("DoYou Want To Set PCA ??", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    if (!report_errors([] {
            open_connection();
            day_summary::set_pca_flags(main_db());
        }))
        return;
    ui::msg_box("Details Saved Successfully.", ui::vbOKOnly);
}
