#pragma once
#include <functional>
// This folder holds the account statement: an account's ledger, its monthly view and the
// tools of the statement window.

#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The account statement's work beside its ledgers, widget-free: the clean-up when the
// window opens, the default period, what a ledger line opens, the exports, moving an
// account's entries and deleting TDS on commission.

// --- Opening the window ---------------------------------------------------------

// Deletes the journal rows of every firm that carry no amount (a 0 on one side and
// nothing on the other), in one transaction. Returns how many went.
qint64 delete_amountless_journal_rows(const Books& b);
// The latest journal date of the books' firm, or the year's last day when it has none.
QDate default_statement_to_date(const Books& b);
// What the window reads as it opens, in one wait where the journal is in order: the
// firm's account names, the amountless rows deleted (as delete_amountless_journal_rows:
// how many went) and then the default last date (default_statement_to_date).
struct StatementOpening {
    QStringList head_names;
    qint64 deleted = 0;
    QDate to_date;
};
StatementOpening statement_opening(const Books& b);

// --- Opening a ledger line ------------------------------------------------------

// The keys a ledger line carries in its hidden columns, read as the grid holds them
// (a missing or empty cell counts 0).
struct LineKeys {
    QDate date;          // column 0; invalid when the cell holds no date
    qint64 sr_no = 0;
    qint64 q_id = 0;
    qint64 v_bl_no = 0;
    qint64 p_bl_no = 0;
    qint64 k_bl_no = 0;
    qint64 inv_no = 0;
    bool paid = false;   // column 13 holds 1: a purchase bill paid by an issued cheque
};
// `cell(c)` gives the text of column c of the line's row ("" beyond the grid).
template <typename CellText>
LineKeys line_keys(CellText cell);
qint64 whole_number_of_cell(const QString& text);

enum class LineAction {
    paid_bill,           // refuse, then print the day's purchase bills of the account
    gst_sale_bill,       // open the GST sale bill on the invoice
    vat_invoice_report,  // print the invoice of the VAT era
    purchase_bill,       // open the purchase bill behind the line
    other_document,      // a VAT-era bill number: nothing opens
    transfer_entry,      // the Particulars column of a line without a document: move the row
    day_entries,         // an amount column of such a line: its voucher's or its own day entries
    nothing,
};
LineAction line_action(const LineKeys& keys, int column, const QDate& gst_start_date);

// The purchase bill's first lot of the books' firm: the bill's type and the agent's
// own bill number; nullopt when no lot carries that purchase bill number.
struct PurchaseBillLot {
    qint64 type = 0;
    QString agents_bill_number;
    QString bill_form;   // the GST purchase screen that wrote the bill; empty on older bills
};
std::optional<PurchaseBillLot> find_purchase_bill_lot(const Books& b, qint64 purchase_bill_no);

// Selection formulas of the day's purchase bills of an account ("Purchase_bill") and of
// one sale invoice ("invoice_Multiple").
QString paid_bill_formula(const QDate& date, qint64 fid, qint64 hd_id);
QString invoice_formula(qint64 invoice_no, qint64 fid, qint64 hd_id, const QDate& date);

// A journal row's account, place and particulars, for the frame that moves one row to
// another account. Empty texts when the firm has no such row.
struct EntryForTransfer {
    QString name;
    QString place;
    QString particulars;
};
EntryForTransfer read_entry_for_transfer(const Books& b, qint64 sr_no);

// The hand-entry rows of a date that the day-entries frame lists: the voucher's rows of
// that date when the line has a voucher, else the line's own row when it is a hand entry
// of that date.
struct DayEntry {
    QDate date;
    QString name;
    QString particulars;
    std::optional<Money> credit;
    std::optional<Money> debit;
    qint64 sr_no = 0;
    std::optional<qint64> q_id;
    std::optional<qint64> v_bl_no;
};
std::vector<DayEntry> read_day_entries(const Books& b, const QDate& date, qint64 sr_no);

// --- Exports --------------------------------------------------------------------

// One line of the ledger file: the fields joined by commas, a field holding a comma, a
// quote or a line break quoted (its quotes doubled); no line end.
QString csv_line(const QStringList& fields);
// The five fields of a grid row: date, particulars, credit, debit, running balance,
// each without surrounding blanks; the debit as "00.00" when it is a number.
QStringList ledger_csv_fields(const QString& date, const QString& particulars, const QString& credit,
                              const QString& debit, const QString& balance);
// The folder of the firm's ledger files beside the program and the file of an account
// in it; names are made safe, so every file stays inside that folder.
QString ledger_csv_folder(const QString& firm_name);
QString ledger_csv_path(const QString& folder, const QString& account_name);
// Writes the lines (CRLF after each, UTF-8), replacing the file. Throws
// std::runtime_error with the reason when the file cannot be written.
void write_ledger_csv(const QString& path, const std::vector<QStringList>& lines);
// The same for `count` lines, each asked of `line` as it is written, so that a long
// statement's lines are never all held. The file is replaced only once every line is
// written: a line that throws leaves the file as it was.
void write_ledger_csv(const QString& path, int count, const std::function<QStringList(int)>& line);

// One row of the month-wise summary grid.
struct MonthRow {
    QString caption;
    Money credit;
    Money debit;
};
// Replaces this copy's rows of tmp_mnth with the summary's rows (year period, account),
// in one transaction.
void write_month_summary(const Books& b, const std::vector<MonthRow>& rows, qint64 hd_id);

// --- Corrections ----------------------------------------------------------------

enum class MoveResult { moved, account_missing, same_account };
// Moves every journal row of the books' firm's account `from_hd_id` to `to_hd_id`,
// stamped with the current user. Refuses accounts that are missing (0) or the same.
MoveResult move_account_entries(const Books& b, qint64 from_hd_id, qint64 to_hd_id, qint64* moved_rows = nullptr);

// A posting of TDS deducted on commission: the TDS account's row that carries a
// purchase bill number.
struct TdsPosting {
    QDate date;
    std::optional<Money> credit;
    std::optional<qint64> q_id;
    qint64 sr_no = 0;
};
std::vector<TdsPosting> list_commission_tds(const Books& b, qint64 tds_hd_id);
// Deletes the listed postings in one transaction: a voucher of its own goes whole; of a
// voucher shared with another posting only the TDS account's rows and the rows marked as
// TDS on commission go. Returns the rows deleted.
qint64 delete_commission_tds(const Books& b, qint64 tds_hd_id, const std::vector<TdsPosting>& postings);

// --- Templates ------------------------------------------------------------------

template <typename CellText>
LineKeys line_keys(CellText cell)
{
    LineKeys k;
    k.date = QDate::fromString(cell(0).trimmed(), QStringLiteral("dd-MM-yyyy"));
    k.sr_no = whole_number_of_cell(cell(6));
    k.q_id = whole_number_of_cell(cell(7));
    k.v_bl_no = whole_number_of_cell(cell(8));
    k.p_bl_no = whole_number_of_cell(cell(9));
    k.k_bl_no = whole_number_of_cell(cell(10));
    k.inv_no = whole_number_of_cell(cell(11));
    k.paid = whole_number_of_cell(cell(13)) == 1;
    return k;
}
