/*
 * Shows one of two payment lists in an editable grid, the payables or the D D less entries as
 * kind_ says, and saves, prints and exports what the operator enters. The constructor only builds
 * the widgets and wires their signals; load_styled reads the year, the firm and the banks,
 * reset_grid lays out the columns, and fill_list brings the rows again after a save. The grid
 * cells are the working state: totals, cheque numbering, saving and printing read them back as
 * text by the col:: positions. Keys pass through form_key_down for the form and grid_key for the
 * grid. Beside this a timer runs the cross-check of the year's bills in slices, so typing goes on
 * while it works.
 */
#include "screens/books/payments/frm_payment_grid.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/payments/mdl_payment_prints.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/format_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace payments;

namespace {
// The cross-check begins this long after the load, when the screen has been drawn.
constexpr int kCrossCheckDelayMs = 100;
const char* const kCheckingCaption = "Checking the year's bills against the journal ...";
}

namespace {

const char* const kFKeyLegend =
    "F2   = Edit Cash Entry\r\n\r\nF4   = Restore Accounts\r\n\r\nF5   = Percentage Wise Payment\r\n\r\n"
    "F6   = Auto Assign Cheque Number\r\n\r\nF7   = Clear Cheque Number\r\n\r\nF8   = Customize Print";

QLineEdit* date_box(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    make_masked_date_box(box);
    box->setMaximumWidth(110);
    return box;
}

// Lays the items out from left to right, with a label before each one that has a caption. An empty
// caption, as for the buttons, adds no label, and the closing stretch keeps the row packed to the
// left. The layout comes back without an owner, so the caller must add it to another layout.
QHBoxLayout* row_of(QWidget* parent, std::initializer_list<std::pair<const char*, QWidget*>> items)
{
    auto* row = new QHBoxLayout;
    for (const auto& [caption, w] : items) {
        if (caption && *caption) {
            auto* l = new QLabel(caption, parent);
            l->setBuddy(w);
            row->addWidget(l);
        }
        row->addWidget(w);
    }
    row->addStretch(1);
    return row;
}

}

// Builds every panel once and hides those that open on demand; nothing is read from the database
// here. The kind is fixed for the life of the form and decides the heading, the column widths,
// some keys and what a save carries.
PaymentGridForm::PaymentGridForm(ListKind kind) : kind_(kind)
{
    Label1 = heading_label(kind == ListKind::ddl ? "D D Less Entry" : "Bazar Payment List", this);

    Frame1 = new QGroupBox("Balance Details", this);
    MSFlexGrid1 = new Grid(Frame1);
    txt_paid_dt = date_box(Frame1);
    txt_nm = typing_combo(Frame1);
    txt_nm->setMinimumContentsLength(20);
    cmd_save = new QPushButton("&Save", Frame1);
    cmd_list = new QPushButton("P&rint List", Frame1);
    cmd_chq = new QPushButton("Pri&nt Cheque", Frame1);
    txt_ch_prefix = new QLineEdit(Frame1);
    txt_ch_prefix->setMaximumWidth(80);
    lblb = new QLabel("Batch(s)", Frame1);
    cmb_batch = new QComboBox(Frame1);
    // The batch choice stays hidden until a paid date that has batches is left;
    // txt_paid_dt_LostFocus then shows it.
    lblb->hide();
    cmb_batch->hide();
    txt_total = new QLineEdit(Frame1);
    txt_total->setReadOnly(true);
    txt_ttl_pay = new QLineEdit(Frame1);
    txt_ttl_pay->setReadOnly(true);
    // This starting limit goes to the printed list only, through cmd_print_Click; the rows in the
    // grid are not filtered by it.
    Text4 = new QLineEdit("500", Frame1);
    make_number_box(Text4, NumberKind::Amount, "Amt Greater Than");
    Text4->setMaximumWidth(100);
    cmd_print = new QPushButton("&Print", Frame1);
    Command1 = new QPushButton("&Billwise", Frame1);
    Command4 = new QPushButton("&Hide Over Payment", Frame1);
    Command6 = new QPushButton("&To Excel", Frame1);
    Text2 = new QLineEdit(this);

    auto* f1 = new QVBoxLayout(Frame1);
    f1->addLayout(row_of(Frame1, {{"Date", txt_paid_dt}, {"Select Bank", txt_nm}, {"", cmd_save}, {"", cmd_list},
                                  {"", cmd_chq}, {"Cheque Number Prefix", txt_ch_prefix}}));
    f1->addWidget(MSFlexGrid1, 1);
    f1->addLayout(row_of(Frame1, {{"", lblb}, {"", cmb_batch}, {"Total :", txt_total},
                                  {"Total Of Paying Amount", txt_ttl_pay}, {"Amt Greater Than", Text4},
                                  {"", cmd_print}, {"", Command1}, {"", Command4}, {"", Command6}}));

    Frame2 = new QGroupBox("Select Name", this);
    Text3 = new QLineEdit(Frame2);
    lst_nms = new QListWidget(Frame2);
    // Filled together with lst_nms by list_heads_like but kept out of sight and out of the layout;
    // the operator sees the names alone.
    lst_ids = new QListWidget(Frame2);
    lst_ids->hide();
    lst_nms->hide();
    auto* f2 = new QVBoxLayout(Frame2);
    f2->addWidget(Text3);
    f2->addWidget(lst_nms);
    Frame2->hide();

    Frame_print_list = new QGroupBox("Print", this);
    txt_fr_dt = new QLineEdit(Frame_print_list);
    txt_to_Dt = new QLineEdit(Frame_print_list);
    Command5 = new QPushButton("Print &List", Frame_print_list);
    Combo1 = new QComboBox(Frame_print_list);
    txt_chno_fr = new QLineEdit(Frame_print_list);
    txt_chno_to = new QLineEdit(Frame_print_list);
    cmd_chno_print = new QPushButton("&Cheque Print", Frame_print_list);
    auto* fp = new QVBoxLayout(Frame_print_list);
    fp->addLayout(row_of(Frame_print_list, {{"Date", txt_fr_dt}, {"To", txt_to_Dt}, {"", Command5}}));
    fp->addLayout(row_of(Frame_print_list, {{"Bank Name", Combo1}}));
    fp->addLayout(row_of(Frame_print_list, {{"Cheque Number", txt_chno_fr}, {"To", txt_chno_to}, {"", cmd_chno_print}}));
    Frame_print_list->hide();

    Frame_per = new QGroupBox("Payment Percentage", this);
    txt_per = new QLineEdit(Frame_per);
    txt_per_amt = new QLineEdit(Frame_per);
    make_number_box(txt_per, NumberKind::Rate, "Percentage ");
    make_number_box(txt_per_amt, NumberKind::Amount, "Above Amount");
    cmd_per = new QPushButton("&Ok", Frame_per);
    auto* fper = new QVBoxLayout(Frame_per);
    fper->addLayout(row_of(Frame_per, {{"Above Amount", txt_per_amt}}));
    fper->addLayout(row_of(Frame_per, {{"Percentage ", txt_per}, {"%", cmd_per}}));
    Frame_per->hide();

    fram_cross_check = new QGroupBox(this);
    msgflx_p = new Grid(fram_cross_check);
    msgflx_s = new Grid(fram_cross_check);
    cmd_hide = new QPushButton("&Hide", fram_cross_check);
    auto* fc = new QVBoxLayout(fram_cross_check);
    fc->addWidget(new QLabel("Cross Check Purchase Entry :", fram_cross_check));
    fc->addWidget(msgflx_p);
    fc->addWidget(new QLabel("Cross Check Sales Entry", fram_cross_check));
    fc->addWidget(msgflx_s);
    fc->addWidget(cmd_hide);
    fram_cross_check->hide();
    // Empty but while the check runs; its size is fixed once it has its words, so their
    // coming and going lays nothing out again (a long list's grid takes long to lay out).
    lbl_cross_checking = new QLabel(this);

    auto* side = new QVBoxLayout;
    side->addWidget(lbl_cross_checking);
    side->addWidget(fram_cross_check);
    side->addWidget(Frame2);
    side->addWidget(Frame_print_list);
    side->addWidget(Frame_per);
    side->addStretch(1);

    // Left empty here, above the list frame, as the place for the criteria of the particular list.
    top_ = new QVBoxLayout;
    auto* main = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(top_);
    left->addWidget(Frame1, 1);
    left->addStretch(0);  // holds the criteria at the top while the list is hidden
    main->addLayout(left, 3);
    main->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(main, 1);

    MSFlexGrid1->set_editable(true);
    // The check gets the typed text by reference, so it can reformat the text as well as refuse
    // it; edit_committed then does the follow-up work for the accepted value.
    MSFlexGrid1->set_edit_check([this](int r, int c, QString& text) { return check_edit(r, c, text); });
    connect(MSFlexGrid1, &Grid::edit_committed, this, [this](int r, int c, const QString&) { edit_committed(r, c); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { grid_key(e); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { grid_double_click(r, c); });

    // Enter in these three boxes starts an action of its own in form_key_down: the search, the
    // choice of a name and the percentage. The boxes below them, by contrast, pass Enter on as a
    // Tab.
    forms::set_own_enter(Text2);
    forms::set_own_enter(Text3);
    forms::set_own_enter(txt_per);
    enter_sends_tab(txt_paid_dt);
    enter_sends_tab(txt_per_amt);
    enter_sends_tab(txt_fr_dt);
    enter_sends_tab(txt_to_Dt);
    // The batches listed belong to the date that was last left, so the choice is hidden as soon as
    // the date text changes. It returns when editing finishes and the batches of the new date have
    // been read.
    connect(txt_paid_dt, &QLineEdit::textChanged, this, [this] {
        lblb->hide();
        cmb_batch->hide();
    });
    connect(txt_paid_dt, &QLineEdit::editingFinished, this, [this] { txt_paid_dt_LostFocus(); });
    // An emptied box hides the names at once; anything else is searched for without the blanks
    // around it.
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty()) {
            lst_nms->hide();
            return;
        }
        list_heads_like(t.trimmed(), lst_nms, lst_ids);
    });
    connect(lst_nms, &QListWidget::itemActivated, this, [this] { add_name_to_last_row(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_chq, &QPushButton::clicked, this, [this] { cmd_chq_Click(); });
    connect(cmd_chno_print, &QPushButton::clicked, this, [this] { cmd_chno_print_Click(); });
    connect(cmd_list, &QPushButton::clicked, this, [this] { cmd_list_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_per, &QPushButton::clicked, this, [this] { cmd_per_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(cmd_hide, &QPushButton::clicked, this, [this] { fram_cross_check->hide(); });
    // A repeating timer: it calls cross_check_step again and again until end_cross_check stops it,
    // so every way out of the check must go through there.
    cross_check_timer_ = new QTimer(this);
    connect(cross_check_timer_, &QTimer::timeout, this, [this] { cross_check_step(); });
}

// The check is stopped and dropped before the menu opens, so no later timeout steps it for a form
// that is closing.
void PaymentGridForm::form_unload(bool&)
{
    end_cross_check();
    open_main_menu();
}

// Empties the list down to its heading row and sets the headings and widths for this kind. The
// heading of the balance column comes from the caller; a width of 0 hides a column while its cells
// still hold values that other methods read.
void PaymentGridForm::reset_grid(const QString& balance_heading)
{
    Grid* gr = MSFlexGrid1;
    // An open editor belongs to a cell that is about to vanish, so it is closed first and its text
    // is dropped.
    if (gr->editor_open()) gr->cancel_editor();
    gr->set_rows(1);
    gr->set_cols(col::count);
    gr->clear();
    // Headings and widths are matched to the col:: constants by position alone. A column added or
    // moved there needs the same change in both lists, and there must be col::count headings,
    // since the loop below reads that many.
    const QStringList heads = {"S.No",          "Till Today",   "Name",         "Amount",       "TDS Amt",
                               balance_heading, "Balance Till Today", "To Pay", "Cheque No",    "",
                               "Last Year CB",  "This Year OB", "A/c Pay",      "Closing Balance",
                               kind_ == ListKind::ddl ? "Perticular" : "Particulars"};
    const int widths[col::count] = {850, 0, 3000, 0, 0, 2000, 0, 1500, 2000, 0, 0, 0, 0, 1600,
                                    kind_ == ListKind::ddl ? 0 : 1200};
    for (int c = 0; c < col::count; ++c) {
        gr->set_text_matrix(0, c, heads[c]);
        gr->set_col_width(c, widths[c]);
    }
    // The payables list takes an account's opening balance in its hidden "This Year OB".
    if (kind_ == ListKind::payables) gr->set_keyed_hidden_col(col::this_year_ob);
    // No rows are left to pay, so the old total must not stay on show.
    txt_ttl_pay->clear();
}

// Brings both cross-check grids back to their heading row. The purchase grid gets its fourth
// column, with a blank heading, only when bill numbers are wanted; the sales grid has its number
// column either way.
void PaymentGridForm::lay_out_cross_check(bool with_bill_numbers)
{
    auto lay_out = [](Grid* gr, const QStringList& heads) {
        gr->set_rows(1);
        gr->set_cols(heads.size());
        gr->clear();
        // Four widths, so a grid laid out here can have at most four headings.
        const int widths[4] = {1000, 1500, 4500, 1200};
        for (int c = 0; c < heads.size(); ++c) {
            gr->set_text_matrix(0, c, heads[c]);
            gr->set_col_width(c, widths[c]);
        }
    };
    lay_out(msgflx_p, with_bill_numbers ? QStringList{"S.No", "Date", "Party Name", ""}
                                        : QStringList{"S.No", "Date", "Party Name"});
    lay_out(msgflx_s, {"S.No", "Date", "Party Name", "Inv No"});
}

// Starts a new check and replaces one still under way. The choice about bill numbers is kept in
// cross_check_numbers_, because the rows are written only at the end, many timeouts later. The
// grids must already be laid out to match it, as load_styled does.
void PaymentGridForm::begin_cross_check(bool with_bill_numbers)
{
    cross_check_numbers_ = with_bill_numbers;
    cross_check_ = std::make_unique<CrossCheck>(session_books());
    cross_check_begun_ = false;
    lbl_cross_checking->setText(kCheckingCaption);
    // QWIDGETSIZE_MAX is Qt's default maximum, so this holds only until setFixedSize has been
    // called once; later checks keep the size already set.
    if (lbl_cross_checking->maximumWidth() == QWIDGETSIZE_MAX)
        lbl_cross_checking->setFixedSize(lbl_cross_checking->sizeHint());
    // Begun once the screen is up, so what it opens with reads the same whatever the year
    // holds; then slice after slice as the loop is free.
    cross_check_timer_->start(kCrossCheckDelayMs);
}

// Adds the reads for the year, the firm and the banks to those the caller has collected in also,
// then runs them all in one go. A database error is shown and gives false: the form is still
// styled and the check grids laid out, but no banks are shown and no check begins. The caller
// should go on to its own results only on true.
bool PaymentGridForm::load_styled(bool with_bill_numbers, ReadsTogether& also)
{
    read_year_period_and_firm_with(also);
    // Filled when also is run, not when the read is added, so it has to live until after the run
    // and is shown only then.
    std::vector<Bank> bank_list;
    read_banks_with(session_books(), also, bank_list);
    bool read = true;
    try {
        // The connection must be open before main_db() is used for the run.
        open_connection();
        also.run(main_db());
    } catch (const db::Error& e) {
        read = false;
        show_error(e);
    }
    style_form_as_read(this);
    lay_out_cross_check(with_bill_numbers);
    if (!read) return false;
    show_banks(bank_list);
    begin_cross_check(with_bill_numbers);
    return true;
}

// One timeout's share of the check. It returns with the timer still running while work is left;
// the timeout that finishes the work fills the grids and ends the check.
void PaymentGridForm::cross_check_step()
{
    if (!cross_check_) {
        end_cross_check();
        return;
    }
    // Only the first timeout waits out the delay. With an interval of 0 Qt fires the timer again
    // whenever the event loop has nothing else to handle.
    cross_check_timer_->setInterval(0);
    // A few slices at a time, so the keys the operator types meanwhile are answered.
    QElapsedTimer spent;
    // The limit of 40 ms is looked at between slices, so one slow slice can overrun it. With
    // slices of 15 ms, three run, starting at 0, 15 and 30 ms, and the loop stops at 45.
    spent.start();
    try {
        // The first slices of both lists in one wait; then a slice at a time.
        if (!cross_check_begun_) {
            ReadsTogether first;
            cross_check_->begin_with(first);
            first.run(main_db());
            // Set only after the run has succeeded, since the slices that follow build on what it
            // read.
            cross_check_begun_ = true;
        }
        while (!cross_check_->done() && spent.elapsed() < 40) cross_check_->step();
    } catch (const db::Error& e) {
        // Ended before the message appears, so that no further timeout can step the failed check
        // while the operator reads it.
        end_cross_check();
        show_error(e);
        return;
    }
    if (!cross_check_->done()) return;
    // Appends one row for each bill. The row count before growing is both the index of the new row
    // and its serial number: with the heading alone it is 1, so the first bill goes to row 1 and
    // is numbered 1.
    auto add = [](Grid* gr, const std::vector<UnpostedBill>& bills, bool number) {
        for (const UnpostedBill& b : bills) {
            const int r = gr->rows();
            gr->set_rows(r + 1);
            gr->set_text_matrix(r, 0, QString::number(r));
            gr->set_text_matrix(r, 1, b.date.toString("dd-MM-yyyy"));
            gr->set_text_matrix(r, 2, b.name);
            if (number) gr->set_text_matrix(r, 3, QString::number(b.number));
        }
    };
    // The grids are filled before end_cross_check, which destroys the object that holds the bills.
    add(msgflx_p, cross_check_->purchases(), cross_check_numbers_);
    add(msgflx_s, cross_check_->invoices(), true);
    end_cross_check();
    // More than the heading row means that a bill was found; with none the panel stays hidden.
    if (msgflx_p->rows() > 1 || msgflx_s->rows() > 1) fram_cross_check->show();
}

// The common way out when the check finishes, fails or the form closes. It may be called with no
// check under way, since stopping an idle timer and resetting an empty pointer do nothing.
void PaymentGridForm::end_cross_check()
{
    cross_check_timer_->stop();
    cross_check_.reset();
    lbl_cross_checking->clear();
}

// Fills the payment and the print panel's bank boxes alike, each name carrying its account id as
// item data for chosen_bank. The order of the banks matters: the cheque printing takes its layout
// from a bank's place in the box.
void PaymentGridForm::show_banks(const std::vector<Bank>& banks)
{
    txt_nm->clear();
    Combo1->clear();
    for (const Bank& b : banks) {
        txt_nm->addItem(b.name, b.hd_id);
        Combo1->addItem(b.name, b.hd_id);
    }
    // No bank is chosen in advance, so the operator has to pick one before saving or printing
    // cheques.
    txt_nm->setCurrentIndex(-1);
    Combo1->setCurrentIndex(-1);
}

// Adds up the "To Pay" cells as they stand, leaving out the heading row. Code that writes those
// cells directly, as cmd_per_Click does, has to call this itself; a typed amount gets here through
// edit_committed.
void PaymentGridForm::get_total()
{
    std::vector<QString> cells;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) cells.push_back(MSFlexGrid1->text_matrix(r, col::to_pay));
    txt_ttl_pay->setText(total_to_pay_text(total_to_pay(cells)));
}

// Only "To Pay" is checked; other columns accept what was typed. An amount above the balance of
// the same row needs a Yes: a No empties the editor and refuses the edit, so the cell keeps its
// old value. An accepted amount is rewritten in the list's number format before it reaches the
// cell.
bool PaymentGridForm::check_edit(int row, int c, QString& text)
{
    if (c == col::to_pay) {
        if (pay_exceeds_balance(text, MSFlexGrid1->text_matrix(row, col::balance)) &&
            ui::msg_box("Paying Amount is More Than Balance Amount..Want to Continue?", ui::vbYesNo, "Notice") ==
                ui::vbNo) {
            MSFlexGrid1->editor()->clear();
            return false;
        }
        text = format_0_00(text);
    }
    return true;
}

// Follows up an accepted edit and moves the cursor for fast entry. After a name it goes to "To
// Pay" in the same row, after an amount or a cheque number to "To Pay" one row down. With four
// payments, an amount in row 3 leads to row 4, while one in row 4 leaves the cursor where it is.
void PaymentGridForm::edit_committed(int row, int c)
{
    Grid* gr = MSFlexGrid1;
    const bool last = row >= gr->rows() - 1;
    if (c == col::to_pay) get_total();
    if (c == col::cheque_no) {
        // On the D D less list the particulars are built from the prefix and the new number and
        // the column stays hidden; on the payables list the column is opened for the operator
        // instead.
        if (kind_ == ListKind::ddl) {
            gr->set_col_width(col::particulars, 0);
            gr->set_text_matrix(row, col::particulars,
                                cheque_particulars(txt_ch_prefix->text(), gr->text_matrix(row, col::cheque_no)));
        } else {
            gr->set_col_width(col::particulars, 1200);
        }
    }
    if (c == col::name) {
        gr->set_row(row);
        gr->set_col(col::to_pay);
    } else if ((c == col::to_pay || c == col::cheque_no) && !last) {
        gr->set_row(row + 1);
        gr->set_col(col::to_pay);
        gr->show_cell(row + 1, col::to_pay);
    }
    gr->setFocus();
}

// From any column but the last the cursor goes to "To Pay" in the next row, or stays put on the
// last row. From the last column it goes to column 1 of the next row, and on the last row a new
// row is added.
void PaymentGridForm::move_to_next_cell()
{
    Grid* gr = MSFlexGrid1;
    if (gr->col() != col::count - 1) {
        if (gr->row() < gr->rows() - 1) {
            gr->set_row(gr->row() + 1);
            gr->set_col(col::to_pay);
        }
    } else if (gr->row() < gr->rows() - 1) {
        gr->set_row(gr->row() + 1);
        gr->set_col(1);
    } else {
        gr->set_rows(gr->rows() + 1);
        gr->set_row(gr->rows() - 1);
        gr->set_col(col::to_pay);
    }
    gr->show_cell(gr->row(), gr->col());
}

// Handles keys in the grid while no cell is being edited; a list with only its heading ignores
// them. Every Enter is accepted, even where the cursor has nowhere to go, so it does not reach
// other handlers.
void PaymentGridForm::grid_key(QKeyEvent* e)
{
    Grid* gr = MSFlexGrid1;
    if (gr->rows() < 2) return;
    const int c = gr->col();
    const bool last = gr->row() >= gr->rows() - 1;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter) {
        e->accept();
        if (c == col::tds) {
            // Never past the last row.
            for (int i = 0; i < 2 && gr->row() < gr->rows() - 1; ++i) move_to_next_cell();
        } else if ((c == col::to_pay || c == col::cheque_no) && !last) {
            gr->set_row(gr->row() + 1);
            gr->set_col(col::to_pay);
            gr->show_cell(gr->row(), col::to_pay);
        } else if (c == col::cheque_no && last) {
            // Enter on the last cheque number starts one more payment. With three payments the
            // grid has 4 rows, so the new row has index 4 and serial number 4. It begins as
            // account payee, and the name panel opens so that add_name_to_last_row can fill in the
            // party.
            const int r = gr->rows();
            gr->set_rows(r + 1);
            gr->set_text_matrix(r, col::sno, QString::number(r));
            gr->set_text_matrix(r, col::ac_pay, "True");
            Frame2->show();
            Text3->clear();
            Text3->setFocus();
        }
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        // Only the amount and the cheque number can be wiped; in other columns Delete is swallowed
        // and changes nothing.
        if (c == col::to_pay || c == col::cheque_no) gr->set_text_matrix(gr->row(), c, QString());
        e->accept();
        return;
    }
    // The account id and the bill number identify the row: never edited.
    if (c == col::hd_id || (c == col::this_year_ob && kind_ == ListKind::ddl)) {
        if (!e->text().isEmpty()) e->accept();
        return;
    }
    // On the payables list typing left of "To Pay" types into "To Pay".
    if (kind_ == ListKind::payables && c < col::to_pay && !e->text().isEmpty() && e->text()[0].isPrint())
        gr->set_col(col::to_pay);
}

// Works by column: the serial number removes the row, the account payee cell switches its mark,
// and the particulars open for editing once the row has a cheque number. The heading row and rows
// outside the list are ignored.
void PaymentGridForm::grid_double_click(int row, int c)
{
    Grid* gr = MSFlexGrid1;
    if (row < 1 || row >= gr->rows()) return;
    if (c == col::sno) {
        remove_row(row);
    } else if (c == col::ac_pay) {
        // Holds the mark as it was before the switch, so the colours below read the other way
        // round: a row that was account payee becomes "False" on red, and the next double click
        // makes it "True" on white.
        const bool payee = is_account_payee(gr->text_matrix(row, col::ac_pay));
        gr->set_text_matrix(row, col::ac_pay, payee ? "False" : "True");
        gr->set_range_back_color(row, col::ac_pay, row, col::ac_pay, payee ? QColor(255, 0, 0) : QColor(255, 255, 255));
        gr->set_row(row);
        gr->set_col(col::ac_pay);
    } else if (c == col::particulars && !gr->text_matrix(row, col::cheque_no).isEmpty()) {
        // The particulars are changed in place, in the cell's own editor.
        gr->set_row(row);
        gr->set_col(col::particulars);
        gr->open_editor(gr->text_matrix(row, col::particulars));
    }
}

// Saves the opening balance typed on the payables list for the account in the editor's row. A
// refused commit or an empty text posts nothing, and a posting or database error is shown and ends
// it there. An amount of zero is posted too, only without the saved message.
void PaymentGridForm::enter_opening_balance()
{
    Grid* gr = MSFlexGrid1;
    // Row and text are taken before commit_editor, because they belong to the open editor that the
    // commit closes.
    const int row = gr->editor_row();
    const QString text = gr->editor()->text();
    if (!gr->commit_editor()) return;
    // An Enter on nothing typed keeps the balance the account has.
    if (text.trimmed().isEmpty()) return;
    const Money amount = read_leading_number(text);
    try {
        const Books books = session_books();
        posting::replace_rows_by_opening_balance(books,
                                                 read_leading_whole_number(gr->text_matrix(row, col::hd_id)), amount,
                                                 posting::opening_balance_date(books));
    } catch (const posting::PostingError& e) {
        ui::msg_box(e.text(), ui::vbInformation, "Notice");
        return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (!amount.is_zero()) show_saved_message_ok();
    // Lets the particular list react to the new balance; reached only after the posting went
    // through.
    opening_balance_entered();
}

// Puts the chosen name in the last row, which grid_key has just added for it, then closes the
// panel and goes on to the amount. With no name selected nothing changes and the panel stays open.
void PaymentGridForm::add_name_to_last_row()
{
    QListWidgetItem* item = lst_nms->currentItem();
    if (!item) return;
    Grid* gr = MSFlexGrid1;
    const int r = gr->rows() - 1;
    gr->set_text_matrix(r, col::name, item->text());
    lst_nms->hide();
    Frame2->hide();
    gr->set_row(r);
    gr->set_col(col::to_pay);
    gr->setFocus();
}

// Finds the first row whose name begins with the typed text and selects it from the first column
// to the last. When no name fits, the selection and the focus stay as they are.
void PaymentGridForm::Text2_Enter()
{
    // The comparison below is case-sensitive, so the typed text is first brought to proper case.
    proper_case_text(Text2);
    const QString wanted = Text2->text();
    Grid* gr = MSFlexGrid1;
    for (int r = 1; r < gr->rows(); ++r) {
        if (!gr->text_matrix(r, col::name).startsWith(wanted, Qt::CaseSensitive)) continue;
        gr->set_row(r);
        gr->set_col(0);
        gr->set_row_sel(r);
        gr->set_col_sel(col::count - 1);
        gr->setFocus();
        // In a list of more than 35 rows the match is shown with five rows above it: row 20 of 60
        // puts row 15 at the top. Shorter lists and matches in the first five rows scroll back to
        // row 1.
        gr->set_top_row(r > 5 && gr->rows() > 35 ? r - 5 : 1);
        return;
    }
}

// Lists the batches of the paid date. The old ones are cleared first, so an invalid date leaves
// none behind, and the box appears only when the date has a batch.
void PaymentGridForm::txt_paid_dt_LostFocus()
{
    cmb_batch->clear();
    const QDate date = date_in_box(txt_paid_dt);
    if (!date.isValid()) return;
    try {
        for (qint64 b : batches_of_date(session_books(), date)) cmb_batch->addItem(QString::number(b));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Adding the first item to a combo box selects it; this takes the selection back, so a batch
    // narrows the printing only when the operator picks one.
    cmb_batch->setCurrentIndex(-1);
    const bool any = cmb_batch->count() > 0;
    lblb->setVisible(any);
    cmb_batch->setVisible(any);
}

// Returns an invalid date after asking for one and moving the focus to the box, so a caller need
// only test the result and stop.
QDate PaymentGridForm::paid_date_or_ask()
{
    const QDate date = date_in_box(txt_paid_dt);
    if (!date.isValid()) {
        ui::msg_box("Enter Paid Date", ui::vbInformation, "Notice");
        txt_paid_dt->setFocus();
    }
    return date;
}

// Gives the account id of the bank whose whole name is in the box, or 0 when no entry matches.
// MatchFixedString ignores case, so a name typed in small letters is found too; a part of a name
// is not.
qint64 PaymentGridForm::chosen_bank(QComboBox* box) const
{
    const int i = box->findText(box->currentText(), Qt::MatchFixedString);
    return i >= 0 ? box->itemData(i).toLongLong() : 0;
}

// Saves the whole list for one date and one bank. The confirmation, the date, the bank and the
// transaction period are checked before anything is posted, and a refusal or a database error
// returns with the grid untouched, so the entries can be corrected and saved again.
void PaymentGridForm::cmd_save_Click()
{
    if (ui::msg_box("Are You Sure to Save these Details", ui::vbYesNo, "Notice") == ui::vbNo) return;
    const QDate paid = paid_date_or_ask();
    if (!paid.isValid()) return;
    if (!check_required_field(txt_nm, "Bank")) return;
    if (!date_in_year(paid)) {
        ui::msg_box("Sorry ,Date not in the Transaction Period", ui::vbExclamation, "Check date");
        txt_paid_dt->setFocus();
        return;
    }
    const qint64 bank = chosen_bank(txt_nm);
    if (bank == 0) {
        ui::msg_box("Select Bank Name", ui::vbInformation, "Notice");
        txt_nm->setFocus();
        return;
    }
    PaymentList list;
    list.kind = kind_;
    list.paid_date = paid;
    list.bank_id = bank;
    list.prefix = txt_ch_prefix->text();
    // Each row goes over as typed, with the ids read from the hidden columns. Rows without an
    // amount are sent too; which rows count is left to post_payment_list.
    Grid* gr = MSFlexGrid1;
    for (int r = 1; r < gr->rows(); ++r)
        list.rows.push_back({read_leading_whole_number(gr->text_matrix(r, col::hd_id)), gr->text_matrix(r, col::name),
                             gr->text_matrix(r, col::to_pay), gr->text_matrix(r, col::cheque_no),
                             gr->text_matrix(r, col::particulars), gr->text_matrix(r, col::ac_pay),
                             read_leading_whole_number(gr->text_matrix(r, col::this_year_ob))});
    try {
        post_payment_list(session_books(), list);
    } catch (const PaymentRefused& e) {
        ui::msg_box(e.text(), ui::vbInformation, "Notice");
        return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Details Saved Successfully", ui::vbInformation, "Success");
    txt_ch_prefix->clear();
    // Kept before fill_list runs, because on the D D less list the bank and the date are put back
    // after it for the next batch of entries.
    const int bank_index = txt_nm->currentIndex();
    const QString paid_text = txt_paid_dt->text();
    fill_list();
    if (kind_ == ListKind::ddl) {
        txt_nm->setCurrentIndex(bank_index);
        txt_paid_dt->setText(paid_text);
    }
}

// Prints the cheques of one bank and one paid date. The bank is first stamped on that day's
// cheques, and the report then picks them by that bank and date; a count of 0 means there is
// nothing to print.
void PaymentGridForm::cmd_chq_Click()
{
    const QDate paid = paid_date_or_ask();
    if (!paid.isValid()) return;
    const qint64 bank = chosen_bank(txt_nm);
    if (bank == 0) {
        ui::msg_box("Select Bank Name", ui::vbInformation, "Notice");
        txt_nm->setFocus();
        return;
    }
    try {
        if (stamp_bank_on_day_cheques(session_books(), bank, paid) == 0) {
            ui::msg_box("Cheque Is Not Issued.");
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Layouts are counted from 1 and combo entries from 0, so the second bank in the box gives
    // position 2. The bank was found above, so the search cannot return -1 here.
    const int position = txt_nm->findText(txt_nm->currentText(), Qt::MatchFixedString) + 1;
    print_report(session_books(), cheque_layout(session().current_fid, position), false, false, 1, CrystalReport1,
                 day_cheques_formula(bank, paid, session().current_fid, cmb_batch->currentText()));
}

// Prints cheques by a range of numbers, with the bank taken from the print panel's own box and not
// from the one used for saving.
void PaymentGridForm::cmd_chno_print_Click()
{
    const qint64 bank = chosen_bank(Combo1);
    if (bank == 0) {
        ui::msg_box("Select Bank Name");
        return;
    }
    if (!paid_date_or_ask().isValid()) return;
    const int position = Combo1->findText(Combo1->currentText(), Qt::MatchFixedString) + 1;
    print_report(session_books(), cheque_layout(session().current_fid, position), false, false, 1, CrystalReport1,
                 cheque_range_formula(session().current_fid, bank, txt_chno_fr->text(), txt_chno_to->text(),
                                      cmb_batch->currentText()));
}

// Lists the cheques of the single paid date; Command5_Click prints the same report for a span of
// dates.
void PaymentGridForm::cmd_list_Click()
{
    const QDate paid = paid_date_or_ask();
    if (!paid.isValid()) return;
    print_report(session_books(), "cheque_list", false, false, 1, CrystalReport1,
                 cheque_list_formula(paid, session().current_fid, cmb_batch->currentText()));
}

void PaymentGridForm::Command5_Click()
{
    // The boxes are tried in order, so the focus goes to the first one without a valid date, and
    // nothing prints until both are filled.
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt}) {
        if (!date_in_box(box).isValid()) {
            ui::msg_box("Enter Paid Date", ui::vbInformation, "Notice");
            box->setFocus();
            return;
        }
    }
    print_report(session_books(), "cheque_list", false, false, 1, CrystalReport1,
                 cheque_list_formula(date_in_box(txt_fr_dt), date_in_box(txt_to_Dt), session().current_fid,
                                     cmb_batch->currentText()));
}

// Writes the rows on show to the print data first and then runs the report without a selection
// formula, so the order of the two calls matters: after a failed write nothing is printed. Amounts
// go over as the cells show them, including changes not yet saved.
void PaymentGridForm::cmd_print_Click()
{
    const QDate date = list_date();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbInformation, "Notice");
        return;
    }
    std::vector<ListedPayment> rows;
    Grid* gr = MSFlexGrid1;
    for (int r = 1; r < gr->rows(); ++r)
        rows.push_back({gr->text_matrix(r, col::name), gr->text_matrix(r, col::amount), gr->text_matrix(r, col::tds),
                        gr->text_matrix(r, col::balance), gr->text_matrix(r, col::to_pay)});
    try {
        fill_payment_list_print(session_books(), rows, read_leading_number(Text4->text()), date);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    print_report(session_books(), "b_yAdi_mer", false, false, 1, CrystalReport1, QString());
}

// Prints the bills behind the listed parties up to the report data for the list's date. The
// parties are passed by name, so a name edited in the grid is the one looked up.
void PaymentGridForm::Command1_Click()
{
    const QDate date = list_date();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbInformation, "Notice");
        return;
    }
    std::vector<QString> names;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) names.push_back(MSFlexGrid1->text_matrix(r, col::name));
    try {
        // Qt stacks override cursors, so this one must be restored exactly once on each path; on
        // an error that happens before the message is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fill_bill_wise(session_books(), names, date);
        QApplication::restoreOverrideCursor();
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        show_error(e);
        return;
    }
    print_report(session_books(), "pur_bl_comm", false, false, 1, CrystalReport1, QString());
}

// Works out "To Pay" for every row from its balance, the limit and the percentage, replacing
// amounts typed before. The cells are written directly, hence the new total at the end.
void PaymentGridForm::cmd_per_Click()
{
    Grid* gr = MSFlexGrid1;
    for (int r = 1; r < gr->rows(); ++r)
        gr->set_text_matrix(r, col::to_pay,
                            percentage_payment(gr->text_matrix(r, col::balance), txt_per_amt->text(), txt_per->text()));
    Frame_per->hide();
    get_total();
}

void PaymentGridForm::Command4_Click()
{
    // The caption is the only record of whether the column is shown. The ampersand is removed
    // before comparing, because the button starts as "&Hide Over Payment" and loses it at the
    // first click.
    if (Command4->text().remove('&') != "Hide Over Payment") {
        MSFlexGrid1->set_col_width(col::over_payment, 2000);
        Command4->setText("Hide Over Payment");
    } else {
        MSFlexGrid1->set_col_width(col::over_payment, 0);
        Command4->setText("Show Over Payment");
    }
}

// Copies the rows out, has them numbered together from the prefix, and writes the numbers and
// particulars back. They go as one list because a row's number can depend on the rows before it.
void PaymentGridForm::number_cheques()
{
    Grid* gr = MSFlexGrid1;
    gr->set_col_width(col::particulars, kind_ == ListKind::ddl ? 0 : 1200);
    std::vector<ChequeRow> rows;
    for (int r = 1; r < gr->rows(); ++r)
        rows.push_back({gr->text_matrix(r, col::to_pay), gr->text_matrix(r, col::cheque_no),
                        gr->text_matrix(r, col::particulars)});
    // The payments:: is needed: without it the name would mean this method, which takes no
    // arguments.
    payments::number_cheques(rows, txt_ch_prefix->text());
    for (int r = 1; r < gr->rows(); ++r) {
        // Grid row 1 is the first payment and sits at index 0, since the heading row was not
        // copied.
        gr->set_text_matrix(r, col::cheque_no, rows[r - 1].cheque_no);
        gr->set_text_matrix(r, col::particulars, rows[r - 1].particulars);
    }
    if (gr->isVisible()) gr->setFocus();
}

// Returns true for a key it has dealt with. Enter and Down are sorted out first by the box that
// has the focus; the function keys work wherever the focus is.
bool PaymentGridForm::form_key_down(QKeyEvent* e)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && focus == Text2) {
        Text2_Enter();
        return true;
    }
    if (enter && focus == Text3) {
        if (lst_nms->isVisible() && lst_nms->count() > 0) {
            // Enter in the name box takes the first match. With no list showing it does nothing,
            // but is still used up.
            lst_nms->setCurrentRow(0);
            add_name_to_last_row();
        }
        return true;
    }
    if (enter && focus == txt_per) {
        cmd_per_Click();
        return true;
    }
    // Holds only while a cell of that column is being edited on the payables list; Enter in other
    // cells is left to the ordinary commit.
    if (enter && kind_ == ListKind::payables && focus == MSFlexGrid1->editor() && MSFlexGrid1->editor_open() &&
        MSFlexGrid1->editor_col() == col::this_year_ob) {
        enter_opening_balance();
        return true;
    }
    if (e->key() == Qt::Key_Down && focus == Text3 && lst_nms->isVisible() && lst_nms->count() > 0) {
        lst_nms->setCurrentRow(0);
        lst_nms->setFocus();
        return true;
    }
    const bool has_rows = MSFlexGrid1->rows() > 1;
    switch (e->key()) {
    // Closes one open panel at each press, in the order listed, and the form only when none of
    // them is open. The cross-check panel is not among them and has its own Hide button.
    case Qt::Key_Escape:
        for (QWidget* panel : {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Frame_per),
                               static_cast<QWidget*>(Frame_print_list)})
            if (panel->isVisible()) {
                panel->hide();
                return true;
            }
        unload();
        return true;
    case Qt::Key_F1: ui::msg_box(kFKeyLegend); return true;
    case Qt::Key_F2:
        if (date_in_box(txt_paid_dt).isValid()) {
            // The date is handed over through the shared state, so it must be set before the form
            // opens. Without a valid date the key does nothing.
            app_state().date_mask_text = txt_paid_dt->text();
            open_form("frm_cash_book_edit");
        }
        return true;
    case Qt::Key_F3:
        Text2->clear();
        Text2->setFocus();
        return true;
    case Qt::Key_F4:
        try {
            restore_agents(session_books());
            ui::msg_box("Accounts restored.   ");
        } catch (const db::Error& err) {
            show_error(err);
        }
        return true;
    case Qt::Key_F5:
        if (has_rows) {
            Frame_per->show();
            txt_per_amt->setFocus();
        }
        return true;
    case Qt::Key_F6:
        if (has_rows) number_cheques();
        return true;
    case Qt::Key_F7:
        for (int r = 1; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->set_text_matrix(r, col::cheque_no, QString());
        return true;
    case Qt::Key_F11: open_form("frm_cheque_edit"); return true;
    case Qt::Key_F8:
        Frame_print_list->show();
        for (QLineEdit* box : {txt_fr_dt, txt_to_Dt, txt_chno_fr, txt_chno_to}) box->clear();
        txt_fr_dt->setFocus();
        return true;
    default: return false;
    }
}

// The count of four columns relies on the column order set in reset_grid; moving a column there
// changes what the sheet contains.
void PaymentGridForm::Command6_Click()
{
    // S.No, the hidden balance till today, the name and the amount.
    report_errors([&] {
        export_grid_to_excel(MSFlexGrid1, MSFlexGrid1->rows(), 4, "Payables", 1, "Account Statement",
                             ExportTable::whole_grid);
    });
}
