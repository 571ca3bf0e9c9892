/*
 * Runs the screen that turns a date range into a printed journal, a printed summary, or a
 * day-by-day cash book on the grid. Enter in the to-date box leads to fill_books, which checks
 * both dates, keeps them in from_ and to_ and picks the branch. In the cash book branch
 * fill_cash_book_grid makes book_, from which the grid's row callback, the total boxes, the paged
 * preview and days() all read. Editing either date empties and hides the results, and unloading
 * lets go of the book and the cached days.
 */
#include "screens/books/vouchers/frm_cash_book_details.h"
#include "screens/books/books_forms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "screens/common/form_return.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


frm_cash_book_details::frm_cash_book_details()
{
    Label5 = heading_label(QString(), this);
    Label3 = heading_label(QString(), this);
    Frame2 = new QGroupBox("Date Range", this);
    txtdate = new QLineEdit(Frame2);
    make_masked_date_box(txtdate);
    Label4 = new QLabel("To", Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    make_masked_date_box(txt_to_Dt);
    auto* f2 = new QHBoxLayout(Frame2);
    f2->addWidget(txtdate);
    f2->addWidget(Label4);
    f2->addWidget(txt_to_Dt);
    Check2 = new QCheckBox("Only Cash", this);
    Check1 = new QCheckBox("Summary", this);

    Frame1 = new QGroupBox(QString::fromUtf8("ನಗದು ಪುಸ್ತಕ"), this);
    MSFlexGrid1 = new Grid(Frame1);
    txt_total_jamaa = shown_box(Frame1);
    txt_total_credit = shown_box(Frame1);
    txt_cl_balance = shown_box(Frame1);
    Label1 = new QLabel(QString::fromUtf8("ಒಟ್ಟು"), Frame1);
    Label2 = new QLabel(QString::fromUtf8("ಶಿಲ್ಕು"), Frame1);
    Command1 = new QPushButton("&Print", Frame1);
    Command2 = new QPushButton("Print Cash &Book", Frame1);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addWidget(MSFlexGrid1, 1);
    // Kept as a member because fill_cash_book_grid later moves the closing balance box between
    // columns of this layout.
    totals_ = new QGridLayout;
    totals_->addWidget(Label1, 0, 0, Qt::AlignRight);
    totals_->addWidget(txt_total_jamaa, 0, 1);
    totals_->addWidget(txt_total_credit, 0, 2);
    totals_->addWidget(Label2, 1, 0, Qt::AlignRight);
    totals_->addWidget(txt_cl_balance, 1, 1);
    totals_->addWidget(Command2, 0, 3);
    totals_->addWidget(Command1, 1, 3);
    totals_->setColumnStretch(0, 1);
    f1->addLayout(totals_);

    auto* options = new QHBoxLayout;
    options->addWidget(Frame2);
    options->addWidget(Check2);
    options->addWidget(Check1);
    options->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(Label3);
    layout->addLayout(options);
    layout->addWidget(Frame1, 1);

    setTabOrder(txtdate, txt_to_Dt);
    setTabOrder(txt_to_Dt, Check2);
    setTabOrder(Check2, Check1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(MSFlexGrid1, &Grid::clicked, this,
            [this] { MSFlexGrid1->set_selection_mode(Grid::SelectionMode::by_row); });
    // textEdited fires for typing but not for setText, so filling the boxes in form_load does not
    // run clear_results.
    connect(txtdate, &QLineEdit::textEdited, this, [this] { clear_results(); });
    connect(txt_to_Dt, &QLineEdit::textEdited, this, [this] { clear_results(); });
    // Going back to the from-date hides the results but leaves the cells alone; they are emptied
    // once a date is really edited.
    on_focus_in(this, [this](QWidget* now, QWidget*) {
        if (now == txtdate) Frame1->hide();
    });
    for (QWidget* w : {static_cast<QWidget*>(txtdate), static_cast<QWidget*>(txt_to_Dt)}) forms::set_own_enter(w);
}

void frm_cash_book_details::form_load()
{
    Session& s = session();
    try {
        load_firm_name_and_place(s.current_fid);
    } catch (const db::Error& e) {
        show_error(e);
    }
    Label5->setText(s.firm_name_caption.isEmpty() ? s.firm_name : s.firm_name_caption);
    Label3->setText(app_state().journal_print_mode ? "Journal Book Details" : "Cash Book Details");
    // Summary has no meaning for the journal: fill_books tests journal mode first and does not
    // look at this box there.
    Check1->setVisible(!app_state().journal_print_mode);
    set_key_preview(true);
    style_form(this);
    Label5->setText(s.firm_name);
    set_back_color(Check1, Qt::white);
    set_back_color(Check2, Qt::white);
    set_back_color(Label4, QColor(255, 215, 235));
    // A failed read is shown and loading goes on, so the date boxes are then filled from whatever
    // period the session holds.
    try {
        load_year_period(s.current_yr_id);
    } catch (const db::Error& e) {
        show_error(e);
    }
    txtdate->setText(s.year_from.toString("dd-MM-yyyy"));
    txt_to_Dt->setText(s.year_to.toString("dd-MM-yyyy"));
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(7);
}

// Runs at each edit of a date, so rows of one period do not stay beside the dates of another.
// Hiding Frame1 takes the two print buttons away as well, since they are its children.
void frm_cash_book_details::clear_results()
{
    // The cells emptied, not written first: the rows of a long book are composed only when shown.
    MSFlexGrid1->clear();
    Frame1->hide();
}

void frm_cash_book_details::fill_books()
{
    // The from-date gets the same check when Enter leaves its box, in form_key_down; Enter here
    // comes straight to this method.
    if (!masked_date_is_blank(txt_to_Dt)) check_masked_date(txt_to_Dt);
    // Blank boxes are caught before the validity check so that each gets its own message; the
    // cursor goes to the box at fault.
    if (masked_date_is_blank(txtdate)) {
        ui::msg_box("Enter Initial date", ui::vbOKOnly, "Error");
        txtdate->setFocus();
        return;
    }
    if (masked_date_is_blank(txt_to_Dt)) {
        ui::msg_box("Enter Final Date", ui::vbOKOnly, "Error");
        txt_to_Dt->setFocus();
        return;
    }
    for (QLineEdit* box : {txtdate, txt_to_Dt}) {
        if (!check_valid_date(box)) {
            box->setFocus();
            return;
        }
    }
    MSFlexGrid1->set_rows(1);
    // Command1_Click prints with these stored dates and does not read the boxes again.
    from_ = date_in_box(txtdate);
    to_ = date_in_box(txt_to_Dt);
    try {
        if (app_state().journal_print_mode) {
            // Its preview composes the pages as they are shown, not from the scratch rows.
            JournalBook book = journal_book(main_db(), session().current_fid, from_, to_);
            // An empty period opens no preview. The row count is tested before the book's parts
            // are moved out, and the book is not used after that.
            if (book.rows > 0) print_paged_report(session_books(), "cash_book", CrystalReport1, std::move(book.common), std::move(book.source));
        } else if (Check1->isChecked()) {
            MSFlexGrid1->set_cols(7);
            const Books books = session_books();
            // The summary rows have to be filled before the report is printed, and a result of
            // zero prints nothing. The "Only Cash" tick is read just in fill_cash_book_grid, so it
            // has no effect on this branch.
            if (fill_cash_book_summary(books, from_, to_, cash_book_days(books, from_, to_, false)) > 0) print("cash_book_smry");
        } else {
            MSFlexGrid1->set_cols(7);
            fill_cash_book_grid(from_, to_);
            Command2_Click();
        }
    } catch (const db::Error& e) {
        // fill_cash_book_grid can throw while its wait cursor is set. If no override cursor is
        // set, Qt ignores this call, so it does no harm for the other branches.
        QApplication::restoreOverrideCursor();
        show_error(e);
        return;
    }
    Frame1->show();
}

void frm_cash_book_details::fill_cash_book_grid(const QDate& from, const QDate& to)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cached days belong to the previous book; left in place, days() would go on returning
    // them for the new period.
    days_.reset();
    // The grid's row callback and the preview source each receive this pointer, so a later reset
    // of book_ does not pull the book from under them.
    book_ = std::make_shared<const LazyDayBook>(main_db(), session().current_fid, from, to, Check2->isChecked());
    const DayBookTotals& t = book_->totals();
    Grid* grid = MSFlexGrid1;
    // Row 0 is the heading, so grid row r shows book row r - 1. With 5 book rows the grid has 6
    // rows, the source covers 1 to 5, and the callback asks the book for 0 to 4.
    const int rows = 1 + int(book_->row_count());
    grid->set_redraw(false);
    grid->clear();
    grid->set_cols(7);
    grid->set_fixed_cols(0);
    grid->set_rows(rows);
    grid->set_fixed_rows(1);
    if (rows > 1) {
        // The rows are written as the grid comes to them: each day's opening row, its entries
        // (the date and amounts in Verdana, the particulars in Tahoma) and its closing row.
        grid->set_row_source(1, rows - 1, [book = book_](int first, int last, Grid::Bulk& b) {
            // The grid may ask for any stretch of rows, so writing starts at the first one asked
            // for and not at row 1.
            int r = first;
            for (const DayBookRow& row : book->rows(first - 1, last - 1)) {
                // A row without a valid day gets an empty date cell.
                const QString day = row.day.isValid() ? row.day.toString("dd-MM-yyyy") : QString();
                b.text(r, 0, day);
                // The opening balance goes into the credit column and the closing balance into the
                // debit column.
                if (row.kind == DayBookRow::Kind::opening) {
                    b.text(r, 1, "Opening Balance");
                    b.text(r, 2, plain_number_text(row.opening));
                } else if (row.kind == DayBookRow::Kind::closing) {
                    b.text(r, 1, "Closing Balance");
                    b.text(r, 3, plain_number_text(row.closing));
                } else {
                    const DayBookEntry& e = row.entry;
                    b.text(r, 1, e.particulars);
                    // Credit and debit are optional values: a missing one leaves its cell empty
                    // and prints no zero.
                    if (e.credit) b.text(r, 2, grid_amount(*e.credit));
                    if (e.debit) b.text(r, 3, grid_amount(*e.debit));
                    if (e.sr_no) b.text(r, 4, QString::number(e.sr_no));
                    for (int c = 0; c <= 3; ++c) b.font(r, c, c == 1 ? "tahoma" : "verdana", 10);
                }
                ++r;
            }
        });
    }
    grid->set_col_width(3, 2000);
    // Column 4 carries the entry's serial number but is given no width, so it is not seen.
    grid->set_col_width(4, 0);
    grid->set_redraw(true);

    txt_total_jamaa->setText(grid_amount(t.credit));
    txt_total_credit->setText(grid_amount(t.debit));
    // The box may stand in either column from the last fill, so it is taken out before being
    // placed again. A closing balance of 250 goes to column 1; one of -250 goes to column 2 as
    // 250.
    totals_->removeWidget(txt_cl_balance);
    if (t.closing < Money()) {
        // A debit balance stands under the debit total, without its sign.
        totals_->addWidget(txt_cl_balance, 1, 2);
        txt_cl_balance->setText(plain_number_text(-t.closing));
    } else {
        totals_->addWidget(txt_cl_balance, 1, 1);
        txt_cl_balance->setText(grid_amount(t.closing));
    }
    QApplication::restoreOverrideCursor();
}

// The first call reads the whole book and later calls return the same vector, until the next fill
// or the unload resets it. Without a book the result is an empty vector. A returned reference must
// not be kept across such a reset.
const std::vector<DayBookDay>& frm_cash_book_details::days() const
{
    if (!days_) days_ = book_ ? book_->whole() : std::vector<DayBookDay>();
    return *days_;
}

void frm_cash_book_details::print(const QString& name)
{
    print_report(session_books(), name, false, false, 1, CrystalReport1, QString());
}

void frm_cash_book_details::Command2_Click()
{
    // The cash book's preview reads the book the grid shows.
    if (!book_) return;
    print_paged_report(session_books(), "cash_book", CrystalReport1, cash_book_common(*book_), cash_book_source(book_));
}

void frm_cash_book_details::Command1_Click()
{
    try {
        // days() may read the database here, so it is called inside the try. If the fill fails,
        // the report is not printed over rows that were not written.
        fill_day_cash_book(session_books(), from_, to_, days());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    print("cash_book_on_a_day");
}

bool frm_cash_book_details::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QWidget* focused = focusWidget();
    if (focused == txtdate) {
        // A blank from-date may be passed over here; fill_books asks for it later.
        if (!masked_date_is_blank(txtdate)) check_masked_date(txtdate);
        txt_to_Dt->setFocus();
        return true;
    }
    if (focused == txt_to_Dt) {
        fill_books();
        return true;
    }
    // Enter on a focused button works as a click, which serves both print buttons.
    if (auto* b = qobject_cast<QPushButton*>(focused)) {
        b->click();
        return true;
    }
    return false;
}

void frm_cash_book_details::form_unload(bool& cancel)
{
    unload_to_opener_or_menu(this, cancel);
    // When the close is cancelled the screen stays open, so its book and rows must stay too.
    if (cancel) return;
    // The form is kept for its next opening: the book and the grid's rows go now, not then.
    MSFlexGrid1->set_rows(1);
    // The row callback given to the grid holds its own share, so resetting this pointer alone need
    // not free the book.
    book_.reset();
    days_.reset();
}

void open_day_book() { show_over_opener(forms::get<frm_cash_book_details>()); }
