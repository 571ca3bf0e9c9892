#pragma once
#include "engine/books/stock/mdl_sales_elsewhere.h"
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// The trading account and the profit and loss account of the current firm for a period
// of the financial year, as plain rows that the trading forms paint.
//
// Every traded item (item_master.is_trading = 1, no main_it_id) with a purchase-and-sales
// account ("<item> Purchase and Sales A/c") gets a block of rows: its opening stock, its
// purchases, sales returns, sales, production sent and received, transfers to branch, one
// sales row per by-product, its shortage and its closing stock, in weight (kilograms,
// shown "0-00.0": quintals, a hyphen, kilograms) and value (shown "00.00"). The firm's
// direct expenses (group 9) follow the blocks; the gross profit is the sales side less
// the purchase side. A sale counts in value as it counts in weight: its amount from the
// item's account, or, for a counter cash bill or a quantity bill, from the account the bill
// credited ("Sales @ 5%", "Local Sale": sales_on_other_accounts), which the finalisation
// closes likewise (mdl_sales_elsewhere, read as the stock ledger reads them).
// The profit and loss account sets the gross profit and the direct
// incomes (group 10) against the indirect expenses and salaries (groups 15 and 19); their
// balances run up to the period's end and leave the year-end closing rows (jrnl set) of the
// period's financial year out, so a statement drawn after the closing shows what it showed
// before (an earlier year's closing rows, in a database that holds that year too, carried
// that year's balances off and count as any row).
//
// Its database writes: first the trading expenses' marks (mark_trading_expense_accounts:
// the accounts the lots charge and the purchase commission and cess accounts into the
// direct expenses, when the count says marks are due), then the flags is_pl (every account
// read, item accounts included) and is_trading_Acc (direct expenses and item accounts): one
// update each.
namespace trading {

inline constexpr const char* kAccountSuffix = " Purchase and Sales A/c";
inline constexpr const char* kTradingAccount = "Trading Account";
inline constexpr const char* kProfitAndLossAccount = "Profit and Loss Account";
inline constexpr const char* kByGrossProfit = "By Gross Profit";

// "<item> Purchase and Sales A/c".
QString item_account_name(const QString& item_name);

// A total box as the statements keep it: every addition reads the number its text starts
// with, adds the figure and writes the sum back in the box's format ("00.00" for money,
// "00.0" for kilograms), so the totals carry the rounding of what the boxes show.
struct ShownTotal {
    QString text;
    void add(Money amount);
    void add(Weight kg);
    Money value() const;
    Weight kg() const { return Weight::from_units(value().units()); }
};

// The values an item's purchase-and-sales account took in a period: sums over the
// firm's rows of the account dated from..to with entr_tp 0 (bill and automatic
// postings), in one query. Each is nullopt when no row of its kind has an amount.
struct ItemJournalFigures {
    std::optional<Money> purchases;           // debits of purchase bills, no return or challan link
    std::optional<Money> purchases_all_bills; // debits of purchase bills, whatever else they link
    std::optional<Money> sales_returns;       // debits of sales returns (sr_inv_no)
    std::optional<Money> sales;               // credits of invoices with no gng/stk_trns/prcs/pca_sales/prch_ret mark
    std::optional<Money> branch_transfers;    // credits of invoices marked stk_trns (no other mark)
    std::optional<Money> to_production;       // credits marked prcs (goods sent for production)
    std::optional<Money> by_production;       // debits with a production challan link
    std::optional<Money> by_production_prcs;  // debits marked prcs
};
ItemJournalFigures item_journal_figures(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from,
                                        const QDate& to);

// The weights, in kilograms, that moved in a period (the statement reads them for every
// item at once, grouped by item; this asks for one item). The purchases are the
// firm's own bags (for_buy 0, of every bag kind) of billed lots of the item; the sales
// leave out PCA bills, purchase returns and kind 12 (and transfers, counted apart);
// production is sent by the item's id and received by its name. A nullopt figure had
// no rows. The weights are read and added exactly; these are their values for the boxes.
struct ItemWeightFigures {
    double purchases = 0;              // credit-note bags (is_sr) left out
    double purchases_with_credit_notes = 0;
    std::optional<double> sales_returns;
    std::optional<double> sales;
    std::optional<double> branch_transfers;  // invoices of kind 8
    std::optional<double> to_production;
    std::optional<double> by_production;
};
ItemWeightFigures item_weight_figures(db::Connection& c, qint64 fid, qint64 it_id, const QString& item_name,
                                      const QDate& from, const QDate& to);

// One row of the trading grid, cell texts by column:
//  0 item name (first row of a block; the by-product's name on a by-product row)
//  1 purchase-side label (the account's name on a direct-expense row)
//  2 purchase-side weight "0-00.0"   3 purchase-side amount "00.00"
//  4 sales-side label                5 sales-side weight "0-00.0"   6 sales-side amount "00.00"
//  7 the item's id (the main item's on a by-product row; empty on a direct-expense row)
//  8 "9" on a direct-expense row     9 the item's name (empty on by-product and expense rows)
inline constexpr int kColumns = 10;
// A part of a sales amount that a bill credited to an account other than the item's own.
struct SalesElsewhere {
    qint64 hd_id = 0;
    Money amount;
};
struct StatementRow {
    std::array<QString, kColumns> cells;
    bool separator = false;  // the grey row closing an item's block
    // On a sales row: the parts of its amount (column 6) that stand on other accounts, which
    // the finalisation transfers from those accounts; the rest stands on the item's.
    std::vector<SalesElsewhere> sales_elsewhere;
};

// A line of the profit and loss account: the account's name and its amount as shown.
struct ProfitLine {
    QString name;
    QString amount;
};

struct Statement {
    bool has_items = false;          // false: no traded item, nothing below was drawn up
    std::vector<StatementRow> rows;  // item blocks with their separators, then direct expenses
    int item_rows = 0;               // rows before the direct expenses
    // The total boxes, as shown: amounts "00.00"; weights in kilograms "0-00.0".
    QString txt_p, txt_pwt, txt_s, txt_swt, txt_grsf;
    std::vector<ProfitLine> incomes;   // "By Gross Profit" first, then direct incomes
    std::vector<ProfitLine> expenses;  // indirect expenses and salaries
    QString txt_income, txt_expences, txt_net;
    // The year-end shortages the items' opening stocks took off, in the order drawn (a
    // period that opens the day after the year's last invoice): the screen tells each.
    std::vector<Weight> shortages;
};

// The statement of the books' firm for from..to (the closing stock is taken at `to`).
// Needs a valid period; the caller reads and checks the date boxes.
Statement trading_statement(const Books& b, const QDate& from, const QDate& to);
// The statement's first reads (the expense marks' counts and the traded items) added to a
// step's reads, and the statement drawn up from their answers: the same statement, with
// those reads in the step's wait.
struct StatementAhead;
std::shared_ptr<StatementAhead> read_statement_ahead(const Books& b, ReadsTogether& reads);
Statement trading_statement(const Books& b, const QDate& from, const QDate& to, StatementAhead& ahead);

// Cell and box texts as numbers: the number at the start of the text, 0 when none.
Money text_value(const QString& text);

// The kilograms of a weight as the statement shows it: "12-25.5" (quintals, a hyphen,
// kilograms) is 1225.5, "-0-50.0" is -50; a plain number is taken as kilograms; 0 for a
// text that holds no number.
double weight_text_kg(const QString& text);
// The same weight, exactly.
Weight weight_of_text(const QString& text);

// The value of the closing stock: rate x kilograms rounded once to `decimals` places (a
// whole amount here, two places on the two-item statement), a half going to the even
// neighbour.
Money closing_stock_value(Money rate_per_kg, Weight kg, int decimals = 0);
Money closing_stock_value(Money rate_per_kg, double kg, int decimals = 0);

}
