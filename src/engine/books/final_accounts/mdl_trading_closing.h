#pragma once
#include "engine/common/books.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include <QString>
#include <vector>

// The year-end closing of the trading and profit and loss accounts. Every amount goes
// as one voucher of two journal rows dated the last day of the financial year, with
// entr_tp 1 and jrnl 1 (the closing rows; the statement's balances leave them out, and
// delete_closing_rows removes them all). A negative amount posts the pair with its
// sides swapped, so the accounts end at the statement's figures; 0 posts nothing. Each
// command runs in one transaction through the posting service and finds every account
// before it writes: a missing one is named and nothing is written. "Trading Account"
// and "Profit and Loss Account" are added to the firm (type 3, group 24) when missing.
// The callers check the operator's rights.
namespace trading {

struct ClosingResult {
    enum class Outcome { posted, already_finalized, missing_account };
    Outcome outcome = Outcome::posted;
    QString missing_account;  // the account not found, as named in the statement
    int pairs = 0;            // vouchers written
    // The closing account's balance up to the year's end equals the statement's figure
    // (the gross profit for "Trading Account", the net profit for "Profit and Loss Account").
    bool balanced = false;
};

inline constexpr const char* kTradingAlreadyFinalized =
    "Trading Account Already Finalized. Use Delete Finalized First";

// Whether "Trading Account" of the books' firm carries closing rows of the year's end.
bool trading_account_finalized(const Books& b);
// Whether "Profit and Loss Account" of the books' firm carries closing rows of the
// year's end (an earlier finalisation).
bool profit_and_loss_finalized(const Books& b);

// Transfers the statement's rows to "Trading Account": for each item row (an item id
// in column 7) its purchase-side amount (column 3) from the item's account, then its
// sales-side amount (column 6) to the item's account (a by-product row's own account,
// named by column 0), the parts of it that stand on other accounts (sales_elsewhere)
// to those accounts; then each direct-expense row's amount (column 3) from the account
// named in column 1. Refused while "Trading Account" carries closing rows.
// `gross_profit` is the shown gross profit, which the balance is checked against.
ClosingResult post_trading_account(const Books& b, const std::vector<StatementRow>& rows, const QString& gross_profit);

// Transfers the gross profit ("By Gross Profit", the first income line) from "Trading
// Account", every other income line to and every expense line from "Profit and Loss
// Account"; with `replace_earlier` the vouchers of the earlier finalisation go first,
// in the same transaction. `net_profit` is the shown net profit.
ClosingResult post_profit_and_loss(const Books& b, const std::vector<ProfitLine>& incomes,
                                   const std::vector<ProfitLine>& expenses,
                                   const QString& net_profit, bool replace_earlier);

// Removes every closing row of the books' firm dated the year's end; returns how many.
qint64 delete_closing_rows(const Books& b);

// The transfer of one amount of the statement between the account named by
// `account_name` (trimmed) and "Trading Account": column 3 credits the account, column
// 6 debits it. Particulars "Being <col 1> Of <col 0>" or "Being <col 4> Amount".
// An empty or zero amount posts nothing (pairs 0).
ClosingResult post_grid_transfer(const Books& b, const QString& account_name, const StatementRow& row, int column);

// Takes the item out of the trading account: is_trading 0 on the item of that name,
// the firm's declaration of `it_id` removed and the firm's account "<name> Purchase and
// Sales A/c" moved to the direct expenses; in one transaction.
void mark_non_trading(const Books& b, const QString& item_name, qint64 it_id);

// Fills the print's scratch tables from the statement: tmp_trd, one row per statement
// row and a totals row (it_id 99) with the two weight totals as shown; tmp_pl, the
// expense and income lines paired by position. Both dated with the financial year.
void stage_trading_print(const Books& b, const Statement& st);

}
