#pragma once
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <map>

namespace db { class Connection; }
struct Books;

// The money of one day's movements on an item's purchase-and-sales account, split by the
// marks the posting bills leave on their journal rows. Every sum is over the current
// firm's cash_book rows of the account and the date; no rows give 0.
struct StockDayValues {
    // Debits of bill postings (entr_tp 0) that are no sales return, stock transfer or
    // production challan; for the item "Dry Chillies" (spelt exactly so) also the net
    // debits of the day's purchase-bill rows on trading expense accounts, whichever
    // item those bills were for.
    Money pur_val_on_a_day;
    Money sale_ret_val;                 // debits of sales returns (sr_inv_no filled)
    Money stock_tr_sent_value;          // credits of stock transfers (tp 8)
    Money self_sale_val_on_a_date;      // credits without a PCA, production, purchase-return or transfer mark
    Money Prch_return_val_on_a_date;    // credits of purchase returns
    Money prcscredit;                   // credits of production postings
    Money billed_debits;                // debits of purchase bills (p_bl_no filled), the average rate's cost
    QString found_item_name;            // the item's name, which decides the expense part (one day's values)
};

// `hid` is the item's account, `item_id` the item (its name decides the expense part
// and is given back as found_item_name). Read from the journal's day totals.
StockDayValues stock_day_values(const Books& b, qint64 hid, const QDate& dt, qint64 item_id);

// The same values of every day from `from` to `to` (both taken) that has rows of the account
// or expenses, in one read of a row a day; `expenses` holds the day's expense part (empty for an item that
// takes none). A day missing from the answer has every value 0.
std::map<QDate, StockDayValues> stock_day_values_of_period(db::Connection& c, qint64 fid, qint64 hid,
                                                           const QDate& from, const QDate& to,
                                                           const std::map<QDate, Money>& expenses);
