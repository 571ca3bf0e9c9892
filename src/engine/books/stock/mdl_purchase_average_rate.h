#pragma once
#include "engine/books/stock/mdl_running_sums.h"
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <map>
#include <vector>

namespace db { class Connection; }
namespace kept_weights { struct Sum; }

// The average cost of one kilogram of an item bought up to a date, by which the stock
// ledger and the trading account value stock. The cost is the item's purchase-and-sales
// account ("<item> Purchase and Sales A/c" of the books' firm): its debit balance
// before the financial year plus its debits that belong to a purchase bill, and for the
// item "Dry Chillies" alone (spelt exactly so) the net debits of the trading expense
// accounts that belong to a purchase bill (so the year-end transfer of those accounts to
// the trading account, which carries no bill, leaves the rate as it was); the weight is
// the item's opening stock plus its billed lots, less their bags bought for a party (a
// checked bill posts their cost to the party, not to the account). The rate is cost / weight, held to four
// decimals (half to even), and 0 unless both are above 0.
struct PurchaseAverageRate {
    Money purchase_average_rate;
    QString found_item_name;    // the item's name as its row holds it; empty when none
};

// Everything dated on or before the date.
PurchaseAverageRate purchase_average_rate_upto(const Books& b, const QDate& date, qint64 item_id);
// Everything dated before the date.
PurchaseAverageRate purchase_average_rate_before(const Books& b, const QDate& date, qint64 item_id);

// The same rates of one item on dates taken in ascending order (the stock ledger's
// days), with the same answers; each reads only the rows of the dates not yet taken in
// (see RunningSums). The walk keeps the books it was made with.
class PurchaseRateWalk {
public:
    PurchaseRateWalk(const Books& b, qint64 item_id);
    PurchaseRateWalk(const PurchaseRateWalk&) = delete;
    PurchaseRateWalk& operator=(const PurchaseRateWalk&) = delete;
    Money rate_before(const QDate& date);
    Money rate_upto(const QDate& date);
    // The item's name, once a rate was asked for.
    const QString& found_item_name() const { return item_name_; }

    // What was bought over a run of dates.
    struct Sums {
        Money purchases;        // billed debits of the account
        Money expenses;         // net trading expenses ("Dry Chillies" only)
        Weight kg;              // billed lots, less their bags bought for a party
        Sums& operator+=(const Sums& o);
    };
    // What was bought on each day from `from` to `to` (a day missing bought nothing), read
    // at once by the caller: a run of dates within them is summed from these, not read.
    void take_days(const QDate& from, const QDate& to, std::map<QDate, Sums> days);

private:
    Sums read(const DateSpan& span);
    void load_item();
    Money rate_of(const Sums& bought) const;

    Books books_;
    qint64 item_id_;
    bool loaded_ = false;
    QString item_name_;
    qint64 head_id_ = 0;
    Money opening_balance_;     // credit minus debit of the account before the year
    Weight opening_kg_;
    RunningSums<Sums> sums_;
    QDate days_from_, days_to_;
    std::map<QDate, Sums> days_;
};

// The weight the average rate takes of the kept weights of a run of dates: the billed lots
// less their bags bought for a party.
Weight bought_weight(const std::vector<kept_weights::Sum>& kept);

// Whether the item's cost takes in the trading expenses: "Dry Chillies", compared
// exactly (the database would also take "dry chillies").
bool item_takes_trading_expenses(const QString& item_name);
// Debits minus credits of the firm's trading expense accounts (is_expense_account = 1)
// dated in the span, of the rows that belong to a purchase bill (p_bl_no): the expense part
// of the average rate, and of the stock ledger's day values.
Money trading_expense_debits(db::Connection& c, qint64 fid, const DateSpan& span);
// The same of each day from `from` to `to` (both taken) in one read; a day missing is 0.
std::map<QDate, Money> trading_expense_debits_by_day(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// Trading expense accounts: the accounts whose postings enter the average purchase rate.
// A marked account always stands in group 9 (Direct Expenses). Both write through the
// books' connection and join a transaction the caller has open on it.

// is_expense_account 1 and gr_id 9 on the account's row.
void mark_expense_account(const Books& b, qint64 hd_id);
// is_expense_account 0; the account keeps its group.
void unmark_expense_account(const Books& b, qint64 hd_id);
