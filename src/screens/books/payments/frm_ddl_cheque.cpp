/*
 * Lists the pending DD-less bills in the shared payment grid, reading them in blocks as the grid
 * needs them. cmd_ddl_Click first gets the count and the total, sizes the grid from the count and
 * then installs a row source that fetches pages of bills. Loading, F9 and a removed row all end in
 * cmd_ddl_Click, so the count and the pages are renewed together.
 */
#include "screens/books/payments/frm_ddl_cheque.h"
#include "engine/app/session.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "engine/platform/guard.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace payments;

frm_ddl_cheque::frm_ddl_cheque() : PaymentGridForm(ListKind::ddl)
{
    cmd_ddl = new QPushButton("DDL", this);
    auto* row = new QHBoxLayout;
    auto* l = new QLabel("Search Name", this);
    l->setBuddy(Text2);
    row->addWidget(l);
    row->addWidget(Text2);
    row->addWidget(cmd_ddl);
    row->addStretch(1);
    top_area()->addLayout(row);
    connect(cmd_ddl, &QPushButton::clicked, this, [this] { cmd_ddl_Click(); });
}

void frm_ddl_cheque::form_load()
{
    Frame1->hide();
    set_key_preview(true);
    ReadsTogether reads;
    load_styled(false, reads);
    setWindowState(windowState() | Qt::WindowMaximized);
    Text4->setText("500");  // the payment list's threshold, after the styling empties boxes
    cmd_ddl_Click();
}

// A refill is the complete load, so it also puts the threshold back to 500.
void frm_ddl_cheque::fill_list()
{
    form_load();
}

// This form has no list date box of its own, so the payment date stands in for it.
QDate frm_ddl_cheque::list_date() const
{
    return date_in_box(txt_paid_dt);
}

void frm_ddl_cheque::cmd_ddl_Click()
{
    Frame1->hide();
    reset_grid("Balance ");
    MSFlexGrid1->set_col_width(col::till_today, 2000);
    DdlSummary summary;
    try {
        // Read before the grid is sized: the row count must be known although no bill has been
        // fetched yet.
        summary = ddl_summary(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    Grid* gr = MSFlexGrid1;
    const Money total = summary.total;
    gr->set_redraw(false);
    gr->set_rows(1 + summary.bills);
    if (summary.bills > 0) {
        // The list's rows are read as the grid comes to them, a block at a time, striped as
        // the list is.
        const int cols = gr->cols();
        // gr and cols are captured by value because the grid calls this after cmd_ddl_Click has
        // returned.
        gr->set_row_source(1, summary.bills, [gr, cols](int first, int last, Grid::Bulk& cells) {
            std::vector<DdlBill> bills;
            try {
                // Grid rows count from 1 and bills from 0. Rows 41 to 80 ask for 40 bills from
                // offset 40.
                bills = ddl_bills_page(session_books(), first - 1, last - first + 1);
            } catch (const db::Error&) {
                // Asked for while the grid paints: the failure is told after, unless a reader
                // of every row took it meanwhile to tell it itself.
                QTimer::singleShot(0, gr, forms::guarded([gr] {
                    // A null pointer means the error was already taken, so it is not told twice.
                    // With gr as the timer's context, the call is dropped if the grid is destroyed
                    // first.
                    if (const std::exception_ptr e = gr->take_source_error()) std::rethrow_exception(e);
                }));
                throw;
            }
            // The page can be shorter than asked for if bills went away after the count. The size
            // test keeps the index in range and leaves the remaining rows unfilled.
            for (int r = first; r <= last && size_t(r - first) < bills.size(); ++r) {
                const DdlBill& b = bills[size_t(r - first)];
                cells.text(r, col::hd_id, QString::number(b.hd_id));
                cells.text(r, col::sno, QString::number(r));
                cells.text(r, col::name, b.name);
                QString balance;
                // A bill of 1250 shows 1250.00 as balance, amount and to-pay. One of -300 shows
                // 300.00 in red under over payment and leaves balance empty, so the -300 is not
                // what gets proposed.
                if (b.amount < Money()) {
                    cells.text(r, col::over_payment, format_00_00(-b.amount));
                    cells.fore_color(r, col::over_payment, QColor(255, 0, 0));
                } else {
                    balance = format_00_00(b.amount);
                    cells.text(r, col::balance, balance);
                }
                const QString proposed = format_00_00(read_leading_number(balance));
                cells.text(r, col::ac_pay, "True");
                cells.text(r, col::amount, proposed);
                cells.text(r, col::to_pay, proposed);
                // In this list the this_year_ob column carries the purchase bill number;
                // remove_row reads it back from there.
                cells.text(r, col::this_year_ob, QString::number(b.p_bl_no));
                for (int c = 0; c < cols; ++c) cells.back_color(r, c, stripe_color(r));
            }
        });
        gr->set_col_width(col::till_today, 0);
        gr->set_col_width(col::ac_pay, 1000);
        // The current cell left on the last cell, as the striping of the whole list left it.
        gr->set_row(gr->rows() - 1);
        gr->set_col(cols - 1);
    }
    gr->set_redraw(true);
    // The total comes from the summary, since the cells may not have been read yet.
    txt_total->setText(format_00_00(total.round(2)));
    if (gr->rows() > 1) Frame1->show();
    gr->set_text_matrix(0, col::closing, "Closing Balance");
    if (gr->rows() < 2) ui::msg_box("No Pending DD Less Cheques For Issue.");
}

// Party and bill number together name the entry. The list is then rebuilt instead of dropping one
// grid row, because the row source works out offsets from row numbers and the count must match.
void frm_ddl_cheque::remove_row(int row)
{
    if (ui::msg_box("Want To Remove this Name from Payment List?", ui::vbYesNo, "Notice") == ui::vbNo) return;
    try {
        remove_ddl_bill(session_books(), read_leading_whole_number(MSFlexGrid1->text_matrix(row, col::hd_id)),
                        read_leading_whole_number(MSFlexGrid1->text_matrix(row, col::this_year_ob)));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    cmd_ddl_Click();
}

bool frm_ddl_cheque::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F9) {
        form_load();
        return true;
    }
    // F12 is swallowed here so that the shared grid does not act on it.
    if (e->key() == Qt::Key_F12) return true;
    return PaymentGridForm::form_key_down(e);
}
