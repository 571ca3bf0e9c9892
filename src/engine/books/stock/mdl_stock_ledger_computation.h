#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

struct Books;

// The stock ledger of one item over a period, as its 24-column grid shows it: one row
// for each date on which the item's purchase-and-sales account has journal rows in the
// financial year and the period, or on which a bill sold the item to another account's
// credit (a counter cash bill's "Sales @ 5%", a quantity bill's "Local Sale"; their value
// counts among the day's own sales, as the trading account counts it), in ascending
// order, then a total row. Computing it
// also writes each listed day's shortage weight (s_wt) into shortage_master: the
// ledger is the only writer of that weight, which the stock totals and the trading
// account read.
namespace stock_ledger {

constexpr int kColumns = 24;

// Grid columns, by heading.
enum Col {
    c_sno, c_date, c_op_stk, c_op_value, c_purch_wt, c_pur_value, c_production_in, c_production_in_value,
    c_stk_tr_wt, c_stk_tr_value, c_sales_ret_wt, c_sales_ret_value, c_own_sales_wt, c_own_sales_value,
    c_production_out, c_production_out_value, c_purch_ret_wt, c_purch_ret_value, c_transfer_out_wt,
    c_transfer_out_value, c_shortage, c_cls_stk, c_cls_value, c_avg_rate
};

// Row 0 of the grid.
QStringList headings();
// The widths each computation starts from, in twips; -1 leaves the grid's standard
// width. Column 7 starts hidden (0).
std::array<int, kColumns> starting_widths();
// The columns holding weights: kilograms while the rows are filled, quintal text at
// the end (c_cls_stk and c_shortage rewritten last).
bool is_weight_column(int col);

enum class Colour { normal, blue, dark_red };

struct Cell {
    QString text;
    Colour colour = Colour::normal;
};
using Row = std::array<Cell, kColumns>;

struct Ledger {
    enum class Outcome {
        rows,        // `rows` holds the day rows and the total row
        no_dates,    // the account has no journal row in the year and the period
        no_account,  // no account "<item> Purchase and Sales A/c"
    };
    Outcome outcome = Outcome::no_dates;
    QString item_name;              // as asked for
    qint64 item_id = 0;             // found_item_id: 0 when no item has the name
    QString found_item_name;        // the item's name as its row holds it
    qint64 head_id = 0;             // found_head_id: the item's account
    QDate from, to;                 // the period computed
    std::vector<Row> rows;          // data rows 1..n, then the total row
    std::array<int, kColumns> widths{};
};

// Progress of a long computation: the value and the maximum of the progress bar.
using Progress = std::function<void(int value, int maximum)>;

// Computes the ledger of the item named `item_name` for the firm of the books between `from`
// and `to` (both valid dates; the days listed are also those of the books' year).
// Everything it reads and writes runs in one transaction, the weights that move written
// together at its end under the firm's lock: a database error (db::Error) leaves every
// shortage weight as it was. The year's dates of the account stay in tmp_tr_dts afterwards.
Ledger compute_stock_ledger(const Books& b, const QString& item_name, const QDate& from, const QDate& to,
                            const Progress& progress = {});

// The message for an item without its account.
QString no_account_text(const QString& item_name);

}
