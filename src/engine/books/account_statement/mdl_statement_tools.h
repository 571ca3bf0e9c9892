#pragma once
#include "engine/books/account_statement/mdl_ledger.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/platform/money.h"
#include "engine/platform/report/report_paged.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The account statement's tools, widget-free: correcting the rows of the day-entries
// frame, moving one row to another account, the ledger of one month, the interest sheet
// and the two prints. Every correction is one transaction on the main connection; the
// caller checks the user's right first.
namespace statement_tools {

// --- Day entries ------------------------------------------------------------------

// Columns of the day-entries grid.
enum DayColumn : int { day_no = 0, day_date = 1, day_particulars = 2, day_credit = 3, day_debit = 4, day_sr_no = 5 };

enum class DayAction { remove, move_date, transfer, credit, debit, nothing };
// What a double-click on the day-entries grid does: the amount columns only on a cell
// that holds an amount.
DayAction day_action(int column, const QString& cell_text);

// A new amount for the row's side: the amount revision of the journal (both rows of a
// two-row voucher; its rule or refusal for more rows). 0 or less is refused with
// posting::PostingError ("Enter Amount.").
journal::AmountResult revise_entry_amount(const Books& b, qint64 sr_no, posting::Side side, Money amount);
// The row, with its whole voucher when it has one, to another date. Returns the rows moved.
qint64 move_entry(const Books& b, qint64 sr_no, const QDate& date);
// The row, or its whole voucher. Returns the rows deleted.
qint64 delete_entry(const Books& b, qint64 sr_no);

// --- Moving one row to another account ----------------------------------------------

// The account a typed name stands for: the books' firm's account of that name and
// place ("-----" or empty: an account without a place). 0 when none.
qint64 account_by_name_and_place(const Books& b, const QString& name, const QString& place);
// The row goes to the account with new particulars (stored as typed, trimmed), stamped
// with the current user; its voucher's other rows stay. An account that is not the
// firm's is refused (posting::PostingError).
void transfer_entry(const Books& b, qint64 sr_no, qint64 to_hd_id, const QString& particulars);

// --- The ledger of one month ------------------------------------------------------

// The months of the summary grid, rows 1 to 12.
const QStringList& month_names();
enum class MonthCheck { ok, no_transactions, invalid_month };
// Enter on the summary grid's row: a month without amounts, then a row past March.
MonthCheck check_month_row(int row, const QString& credit_text, const QString& debit_text);
// The first and last day of the month named on the row (trimmed), in the calendar year
// of the year's start for April to December and of its end for January to March;
// nullopt for any other text.
std::optional<std::pair<QDate, QDate>> month_period(int row, const QString& name, const QDate& year_from,
                                                    const QDate& year_to);
// The account's ledger of the period as the month view lists it: the opening row when
// the balance before it is not zero, every journal row with the counter-accounts of its
// voucher ("By ..."/"To ...", "By Cash"/"To Cash", the particulars of a bill posting),
// with "Detailed" one line per other row of a voucher of more than two rows; each
// line's keys also on its last detail line. The texts are read set-based.
ledger::Ledger fill_month_ledger(const Books& b, qint64 hd_id, const QDate& from, const QDate& to,
                                 const QString& from_text, bool detailed);
// The request of that ledger: without "Detailed" its rows are the request's rows as they
// stand (ledger::LazyLedger reads them a block at a time).
ledger::Request month_ledger_request(qint64 fid, qint64 hd_id, const QDate& from, const QDate& to,
                                     const QString& from_text, bool detailed);

// --- Interest sheet -----------------------------------------------------------------

struct SheetLine {
    QString date;     // "dd-mm-yyyy"
    QString credit;
    QString debit;
    QString balance;  // what the balance column held before (kept on the first line when it has no amount)
};
struct SheetResult {
    std::vector<QString> balances;  // the "Balance" column
    std::vector<qint64> days;       // the "Period" column
    std::vector<Money> interest;    // the "Int Amt" column, 2 places
    Money total;
};
// Running balance (credit positive) after each line, the days it stood (to the next
// line's date, the last to `to`), and the interest: balance x days x rate / 36500, to 2
// places (half to even). Throws std::runtime_error naming the line whose date cannot be
// read, or when there is no line.
SheetResult interest_sheet(const std::vector<SheetLine>& lines, const QDate& to, Money rate);

// --- Prints -------------------------------------------------------------------------

struct PrintLine {
    QString date, particulars, credit, debit, balance, days, interest;
};
struct PrintHeader {
    qint64 hid = 0;
    QDate from, to;
    Money credits;          // the credit total box
    Money debits;           // the debit total box
    QString closing_text;   // the closing-balance box
};
// The print's lines composed from a ledger's cells; a ledger without the balance column
// (the month's, the views) gets its running balance summed here, line after line.
class PrintLines {
public:
    explicit PrintLines(bool has_balance, Money running = Money()) : has_balance_(has_balance), running_(running) {}
    PrintLine line(const QString& date, const QString& particulars, const QString& credit, const QString& debit,
                   const QString& balance);
    // The running balance summed so far.
    Money running() const { return running_; }

private:
    bool has_balance_;
    Money running_;
};
// A debit closing balance or equal totals print on the debit layout, a credit one on the
// credit layout.
bool debit_side(const PrintHeader& h);
QString ledger_report_name(const PrintHeader& h);  // "ind_Account_dr" or "ind_Account_cr"
// Replaces the ledger print's scratch rows (tmp_hd_dtls) with one per line, in one
// transaction: "As Per Details" (trimmed) put in brackets, amounts and the running
// balance by their leading numbers, the closing balance under its side.
void write_ledger_print(const Books& b, const std::vector<PrintLine>& lines, const PrintHeader& h);
// The same a batch of lines at a time, for a statement whose lines are read a block at a
// time: the scratch rows are emptied when it is made and each batch is written in a
// transaction of its own, so the database is never held for the whole reading. Each row
// takes the header's columns (the firm, the account, the period, the totals and the closing
// balance) as it is written.
class LedgerPrintRows {
public:
    LedgerPrintRows(const Books& b, const PrintHeader& h);
    void add(const std::vector<PrintLine>& lines);

private:
    db::Connection& c_;
    qint64 fid_;
    PrintHeader header_;
};
// The statement's print straight from its ledger, for its preview: the lines read a block at
// a time as the grid reads them (`rows` of them, the ledger's rows holding `columns`
// cells), each handed to the report as the row its scratch table gives back, and the
// header's fields as the report reads them from every scratch row. The preview then counts
// its pages at once and lays out the page in view from the block it begins in, with the
// statement neither written out nor laid out whole.
std::shared_ptr<report::PagedSource> ledger_print_source(std::shared_ptr<const ledger::LazyLedger> ledger, int rows,
                                                         int columns);
db::Row ledger_print_common(const Books& b, const PrintHeader& h);

// The same for the interest sheet (tmp_hd_dtls_loan): the cells as texts, the balance
// by its leading number.
void write_interest_print(const Books& b, const std::vector<PrintLine>& lines, const PrintHeader& h);

}
