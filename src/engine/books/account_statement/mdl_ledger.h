#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// The ledger of one account over a period, as the account statement lists it: an
// opening-balance row, one row per journal row of the account (with the blue detail
// rows of a voucher when "Detailed" is ticked), the particulars that name the other
// side, the running balance, the totals and the closing balance. Widget-free: the
// statement window writes what a fill returns into its grid and boxes.
//
// A fill reads the account's rows (all of the period, or a block of them), then the other
// rows of their documents and vouchers, the voucher summaries, the bill items and the
// cheque tests for all of those rows at once (each by the documents' numbers or a join on
// the account's own rows, a statement for a few hundred of them), never a query a line.
namespace ledger {

// Columns of the ledger grid. 6 to 11 and 13 are hidden keys read back when a line is
// opened; 12 is the running balance.
enum Column : int {
    col_date = 0,
    col_voch_type = 1,
    col_voch_no = 2,
    col_particulars = 3,
    col_credit = 4,
    col_debit = 5,
    col_sr_no = 6,
    col_q_id = 7,
    col_v_bl_no = 8,
    col_p_bl_no = 9,
    col_k_bl_no = 10,
    col_inv_no = 11,
    col_balance = 12,
    col_ignore = 13,
};
constexpr int kMaxColumns = 14;

// The kinds of the kind list, by list index. An index beyond these lists bills, as
// "Only Bills" does.
enum class Kind { all = 0, cash_receipts = 1, cash_payments = 2, bank = 3, bills = 4, tds = 5 };
QStringList kind_captions();

enum class Fill {
    period,      // Enter in the To box: particulars from the other rows of the document or voucher
    ascending,   // " 0  to  9": particulars from the voucher, the bill and the cheque
    descending,  // "9  to 0": the same, newest first when all kinds are listed
    by_kind,     // the account loaded while the month-wise summary shows: voucher particulars only
    payments,    // "Payments Only"
    receipts,    // "Receipts Only"
    tds_only,    // "TDS Only"
};

struct Request {
    qint64 fid = 0;
    qint64 hd_id = 0;
    QDate from;
    QDate to;
    QString from_text;      // the From box as typed: the opening row's date cell
    int kind = 0;           // list index of the kind list
    bool detailed = false;  // "Detailed"
    Fill fill = Fill::period;
};

enum class RowKind { opening, line, detail };

struct Row {
    RowKind kind = RowKind::line;
    std::array<QString, kMaxColumns> cells;
};

struct Ledger {
    Fill fill = Fill::period;
    qint64 hd_id = 0;
    int columns = kMaxColumns;      // 14 (period), 13 (date order), 12 (by kind and the views)
    std::vector<Row> rows;          // the grid's rows from 1, in their order
    bool has_opening = false;
    bool has_lines = false;         // at least one journal row listed
    Money opening_balance;          // credit positive
    Money credit_total;             // the opening credit balance (where shown) and the listed credits
    Money debit_total;              // the opening debit balance as a positive amount and the listed debits
    std::optional<Money> period_credit;  // the listed credits alone; none when the fill leaves the box empty
    std::optional<Money> period_debit;
    Money closing_balance;          // every row of the account up to the To date

    // Texts of the boxes: totals and the closing amount as "00.00", the period boxes
    // "00.00" or empty; the closing amount stands under the debit total for a debit balance.
    QString credit_total_text() const;
    QString debit_total_text() const;
    QString period_credit_text() const;
    QString period_debit_text() const;
    QString closing_text() const;
    bool closing_under_debit() const { return closing_balance < Money(); }

    // Heading row texts (as many as `columns`) and column widths in twips (-1: left
    // as the grid has it).
    QStringList headings() const;
    std::vector<int> widths() const;
};

// The ledger of the request (its firm, account and period) read from the books' database,
// composed whole. A database error reaches the caller.
Ledger fill_ledger(const Books& b, const Request& request);

// The ledger of a request of any length, composed a block of rows at a time, in every fill.
// Opening it reads the journal totals (per account and month) for the totals, the closing balance and where
// each month's lines start and what they move the balance by (the journal itself, a day a
// row, for the kinds the totals do not tell apart and for an account with amounts not in
// whole paise or not above 0 in the period); a range of rows is read when it is asked
// for: its lines by their place among the account's lines of the period, a day's lines at
// a time, their particulars, and each one's running balance (the opening, the months and
// days before it, the lines before it in its day, or after it in its month near the month's
// end). With "Detailed" (a voucher's detail rows under its line) it also reads the detail
// rows of the days that have some, places a month's rows by them when a row of it is first
// asked for, and composes a day's rows at a time.
// Its rows and totals are fill_ledger's of the same request. A database error reaches the
// caller.
class LazyLedger {
public:
    // Whether a request's ledger can be read so (every request now).
    static bool serves(const Request& request);
    // Lines up to `near_month_ends` from either end of a month are read counting from that
    // end; further in, a month is first read a day a row (a test asks for fewer).
    LazyLedger(const Books& b, const Request& request, qint64 near_month_ends = 2000);
    ~LazyLedger();
    LazyLedger(const LazyLedger&) = delete;
    LazyLedger& operator=(const LazyLedger&) = delete;

    // Everything but the rows.
    const Ledger& summary() const { return summary_; }
    // The opening row (when there is one) and one row per line.
    int row_count() const;
    // Rows `first` to `last` as Ledger::rows numbers them; without their hidden keys (the
    // columns 6 to 11, what opening a line reads back) when `with_keys` is false, as a
    // print or an export that shows none of them reads them.
    std::vector<Row> rows(int first, int last, bool with_keys = true) const;
    // What the rows before row `first` show, their credit cells less their debit cells (each
    // to paise, as they read), found from the opening row and the running balance of the lines
    // without reading the rows before; none for a ledger with detail rows or listing its
    // newest line first.
    std::optional<Money> shown_before(int first) const;
    // The database its rows are read from (the books' it was opened on).
    db::Connection& connection() const { return *c_; }

private:
    struct Lines;
    db::Connection* c_;
    Ledger summary_;
    std::unique_ptr<Lines> lines_;
};

// found_head_id: the account a fill shows, the books' firm's account of that name and
// place, else the first of that name. The place "-----" stands for an account without a
// place. 0 when the firm has no account of that name.
qint64 find_statement_account(const Books& b, const QString& name, const QString& place);

}
