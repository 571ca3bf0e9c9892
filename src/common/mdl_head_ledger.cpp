/*
 * Works out account and cash balances from cash_book and shows one account's ledger in a grid with
 * its total boxes. The balance functions read the main or the previous year's database and leave
 * their result in the shared state behind g() as well as returning it, so a later call overwrites
 * an earlier figure. For the ledger, read_head_ledger gathers rows, totals and balances into a
 * HeadLedger, and fill_head_ledger_grid turns that into cells and box positions. Credit less debit
 * is the usual sign; debit_balance_upto turns it round.
 */
#include "common/mdl_head_ledger.h"
#include "common/mdl_grid.h"
#include "common/app_state.h"
#include "common/mdl_account_lookups.h"
#include "common/journal/mdl_balance_queries.h"
#include "common/mdl_connection.h"
#include "common/mdl_format.h"
#include "common/journal/mdl_journal_totals.h"
#include "platform/forms/grid.h"
#include <QLabel>
#include <QLineEdit>

namespace {

struct Sums {
    Money credit;
    Money debit;
};

// The condition goes into the SQL text as it stands, so values belong in params, in the order of
// its question marks.
Sums sums(const db::Connection& c, const QString& condition, const db::Params& params)
{
    const auto r = c.first("SELECT SUM(credit) AS total_jamaa, SUM(debit) AS total_kharchu FROM cash_book WHERE " +
                               condition,
                           params);
    if (!r) return {};
    return {r->money("total_jamaa"), r->money("total_kharchu")};
}

// The ledger's amount cells and boxes: two decimals, no digit before the point of an
// amount below 1, the minus shown, grouping on (1234.5 -> 1,234.50; 0.5 -> .50).
QString ledger_amount(Money v) { return format_amount(v, 2, false, false, true); }

// Moves a box so that its left edge stands at `x_twips` from the grid's left edge.
void place_box(QLineEdit* box, Grid* grid, int x_twips)
{
    // QWidget::move takes coordinates of the parent, so the grid position goes through screen
    // coordinates into the parent's. Only the left edge changes; a null box or one without a
    // parent is left alone.
    QWidget* p = box ? box->parentWidget() : nullptr;
    if (!p) return;
    const QPoint at = p->mapFromGlobal(grid->mapToGlobal(QPoint(x_twips / Grid::twips_per_pixel, 0)));
    box->move(at.x(), box->y());
}

// Moves a box to the same left edge as another box.
void align_box(QLineEdit* box, const QLineEdit* under)
{
    QWidget* p = box ? box->parentWidget() : nullptr;
    if (!p || !under) return;
    const QPoint at = p->mapFromGlobal(under->mapToGlobal(QPoint(0, 0)));
    box->move(at.x(), box->y());
}

}

// Bills up to the date less payments of any date. With a bill of 1000 on the 1st, a payment of 400
// on the 10th and the 5th as the date, the result is 600. A positive result is a credit balance,
// which also stays in g().party_balance.
Money credit_balance_upto(qint64 fid, qint64 hd_id, const QDate& date)
{
    open_connection();
    db::Connection& c = main_db();
    // The date bounds the bills (credits) only: a payment made after it still lowers what
    // the payables list shows as owed. The few rows marked is_ignore are summed apart and
    // taken off.
    const journal_totals::Sums bills = journal_totals::sums(c, journal_totals::upto(fid, date, hd_id));
    // No date bound here: this selection supplies the debits, while the bounded one above supplies
    // the credits.
    const journal_totals::Sums all = journal_totals::sums(c, journal_totals::every_row(fid, hd_id));
    // The date is the first parameter because its placeholder stands in the SELECT list, ahead of
    // those in WHERE. CASE gives NULL for credits after the date, which SUM passes over, so the
    // ignored rows follow the same date rule as the bills.
    const auto ignored = c.first("SELECT SUM(CASE WHEN tr_dt <= ? THEN credit END) AS cr, SUM(debit) AS dr "
                                 "FROM cash_book WHERE fid = ? AND hd_id = ? AND is_ignore IS NOT NULL",
                                 {date, fid, hd_id});
    g().party_balance = (bills.credit.value_or(Money()) - (ignored ? ignored->money("cr") : Money())) -
                        (all.debit.value_or(Money()) - (ignored ? ignored->money("dr") : Money()));
    return g().party_balance;
}

Money debit_balance_upto(qint64 fid, qint64 hd_id, const QDate& date)
{
    open_connection();
    // The receivables' mirror of credit_balance_upto: the date bounds the bills (debits)
    // only, so a receipt after it still lowers what the party is shown to owe.
    db::Connection& c = main_db();
    const journal_totals::Sums bills = journal_totals::sums(c, journal_totals::upto(fid, date, hd_id));
    const journal_totals::Sums all = journal_totals::sums(c, journal_totals::every_row(fid, hd_id));
    // Debit less credit, so a positive figure is what the party owes. Rows marked is_ignore count
    // here like the others.
    g().party_balance = bills.debit.value_or(Money()) - all.credit.value_or(Money());
    return g().party_balance;
}

Money total_cash_balance_upto(qint64 fid, const QDate& date)
{
    open_connection();
    // No account is passed, so the selection takes the rows of every account of the firm.
    g().cash_balance = journal_totals::balance(main_db(), journal_totals::upto(fid, date));
    close_connection();
    return g().cash_balance;
}

// The arguments come as date, fid, hd_id, but the condition binds fid, hd_id, date; keep the
// parameter list in the order of the condition.
Money old_year_balance_upto(const QDate& date, qint64 fid, qint64 hd_id)
{
    open_old_connection();
    // The previous year's database is only read and need not keep journal totals.
    const Sums s = sums(old_db(), "fid = ? AND hd_id = ? AND tr_dt <= ?", {fid, hd_id, date});
    g().found_balance = s.credit - s.debit;
    return g().found_balance;
}

// The sign becomes a suffix: a balance of -250 is shown as 250 with Dr, while zero and above get
// Cr. The firm is the current one from g(), and the name is taken from g().found_head_name after
// load_head_details has run.
QString closing_balance_caption(qint64 hd_id, const QDate& date)
{
    open_connection();
    const Money balance = journal_totals::balance(main_db(), journal_totals::upto(g().current_fid, date, hd_id));
    load_head_details(hd_id, g().current_fid);
    const QString head = "Closing Balance Of " + g().found_head_name + " : ";
    if (balance >= Money()) return head + format_00_00(balance) + " Cr";
    return head + format_00_00(-balance) + " Dr";
}

void show_closing_balance(qint64 hd_id, const QDate& date, QLabel* label)
{
    label->setText(closing_balance_caption(hd_id, date));
}

// The totals start from the opening balance on its own side: an opening of -500 sets debit_total
// to 500, and a debit row of 200 brings it to 700. The closing balance is not derived from these
// totals but asked for separately with head_balance_upto.
HeadLedger read_head_ledger(qint64 fid, const QDate& from, const QDate& to, qint64 hd_id)
{
    HeadLedger l;
    open_connection();
    l.opening_balance = head_opening_balance(hd_id, from, fid);
    // The totals add as the boxes did: each step rounded to two places.
    if (l.opening_balance > Money()) l.credit_total = l.opening_balance.round2();
    else if (l.opening_balance < Money()) l.debit_total = (-l.opening_balance).round2();

    // Rows of one date keep the order in which they were written.
    const db::Rows rows = main_db().query(
        "SELECT tr_dt, prt, credit, debit FROM cash_book WHERE hd_id = ? AND fid = ? AND tr_dt >= ? AND tr_dt <= ? "
        "ORDER BY tr_dt, sr_no",
        {hd_id, fid, from, to});
    l.rows.reserve(rows.size());
    for (const db::Row& r : rows) {
        LedgerRow row;
        row.date = r.date("tr_dt");
        row.particulars = r.text("prt");
        // A NULL side leaves the optional empty, and the grid then keeps that cell blank; a stored
        // zero is kept as an amount.
        if (!r.is_null("credit")) {
            row.credit = r.money("credit");
            l.credit_total = (l.credit_total + *row.credit).round2();
        }
        if (!r.is_null("debit")) {
            row.debit = r.money("debit");
            l.debit_total = (l.debit_total + *row.debit).round2();
        }
        l.rows.push_back(std::move(row));
    }
    close_connection();
    l.closing_balance = head_balance_upto(to, fid, hd_id);
    return l;
}

// Resets the boxes and the grid, reads the ledger, fills the rows and then places the boxes under
// their columns. Column 0 is the date, 1 the hidden particulars, 2 credit and 3 debit, and the
// code below relies on these numbers throughout.
void fill_head_ledger_grid(QLineEdit* credit_total_box, QLineEdit* debit_total_box, qint64 fid,
                           const QDate& from, const QDate& to, qint64 hd_id, QLineEdit* closing_balance_box,
                           Grid* grid)
{
    credit_total_box->clear();
    debit_total_box->clear();
    grid->clear();
    grid->set_rows(1);
    credit_total_box->setText("00.00");
    debit_total_box->setText("00.00");

    grid->set_cols(4);
    grid->set_text_matrix(0, 0, "Date");
    grid->set_text_matrix(0, 2, "Credit");
    grid->set_text_matrix(0, 3, "Debit");
    for (int c : {0, 2, 3}) {
        // The cell alignment applies to the current cell, so row and column are selected first.
        grid->set_row(0);
        grid->set_col(c);
        grid->set_cell_alignment(Grid::flex_alignment(4));
    }
    grid->set_col_width(0, 1500);
    grid->set_col_width(1, 0);  // particulars: hidden, its cells still hold the text

    const HeadLedger l = read_head_ledger(fid, from, to, hd_id);

    // Redrawing stays off while the cells are filled; set_redraw(true) further down has to be
    // reached for the grid to show them.
    grid->set_redraw(false);
    const Money opening = l.opening_balance;
    // A zero opening balance gets no row, so entries then begin at row 1; otherwise it takes row 1
    // and they begin at row 2.
    if (!opening.is_zero()) {
        grid->set_rows(2);
        grid->set_text_matrix(1, 1, "Opening Balance");
        // A positive opening goes to the credit column, a negative one to the debit column without
        // its minus, the same split read_head_ledger uses for the totals.
        const int c = opening > Money() ? 2 : 3;
        grid->set_text_matrix(1, c, ledger_amount(opening.abs()));
        (c == 2 ? credit_total_box : debit_total_box)->setText(format_00_00(opening.abs()));
        grid->set_row(1);
        grid->set_col(c);
        grid->set_cell_alignment(Grid::flex_alignment(7));
    }

    // With an opening row and three entries, first is 2 and the grid grows to 5 rows, the entries
    // filling rows 2 to 4.
    const int first = grid->rows();
    grid->set_rows(first + int(l.rows.size()));
    int r = first;
    for (const LedgerRow& row : l.rows) {
        grid->set_text_matrix(r, 0, row.date.toString("dd-MM-yyyy"));
        grid->set_text_matrix(r, 1, row.particulars);
        if (row.credit) grid->set_text_matrix(r, 2, ledger_amount(*row.credit));
        if (row.debit) grid->set_text_matrix(r, 3, ledger_amount(*row.debit));
        ++r;
    }
    if (!l.rows.empty()) {
        grid->set_col_alignment(1, Grid::flex_alignment(1));
        grid->set_col_alignment(2, Grid::flex_alignment(7));
        grid->set_col_alignment(3, Grid::flex_alignment(7));
        grid->set_col_width(2, 1500);
        grid->set_col_width(3, 1500);
    }
    // With the heading alone there is no row 1 to start the range from, so formatting is skipped.
    if (grid->rows() > 1) {
        format_grid_range(grid, 1, 0, grid->rows() - 1, 3, [grid] {
            grid->set_cell_font_name("verdana");
            grid->set_cell_font_size(8);
        });
    }
    grid->set_row(grid->rows() > 1 ? 1 : 0);
    grid->set_col(0);
    grid->set_redraw(true);

    // These totals already include the opening balance and replace the figures put in the boxes
    // earlier.
    credit_total_box->setText(ledger_amount(l.credit_total));
    debit_total_box->setText(ledger_amount(l.debit_total));
    place_box(credit_total_box, grid, grid->col_pos(2) + 150);
    place_box(debit_total_box, grid, grid->col_pos(3) + 150);

    // The closing box stands under the total of its side, without a minus; zero goes under credit.
    // align_box copies the left edge of a total box, so both total boxes must have been placed
    // before this.
    if (l.closing_balance < Money()) {
        closing_balance_box->setText(ledger_amount(-l.closing_balance));
        align_box(closing_balance_box, debit_total_box);
    } else {
        closing_balance_box->setText(ledger_amount(l.closing_balance));
        align_box(closing_balance_box, credit_total_box);
    }

    grid->set_col_width(0, 1300);
    grid->set_col_width(1, 0);
    grid->set_col_width(2, 1500);
    grid->set_col_width(3, 1500);
}
