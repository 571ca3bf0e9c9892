#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <optional>
#include <utility>
#include <vector>

// The sales whose goods a bill credited to an account other than the item's own: a counter
// cash bill credits its goods to "Sales @ <rate>%" (one row a rate of the bill, its lines'
// amounts at that rate before discount), a quantity bill to its kind's caption ("Local
// Sale"), each line once. Their lines' weight is a sale of the item like any other, so the
// trading account counts their value in the item's sales and the stock ledger lists their
// days with that value among the day's own sales: both read them here.
struct OtherAccountSales {
    qint64 it_id = 0;
    qint64 hd_id = 0;
    QDate day;      // with by_day; invalid otherwise
    Money amount;   // the item's lines' amounts
};

// The firm's sales on other accounts dated from..to (both included): by item, then account
// (and, with `by_day`, by day between them), of one item when `item` is given. Sums of 0
// are left out.
std::vector<OtherAccountSales> sales_on_other_accounts(db::Connection& c, qint64 fid, const QDate& from,
                                                       const QDate& to, std::optional<qint64> item = std::nullopt,
                                                       bool by_day = false);
// The read behind it, for a statement that takes its rows (columns it_id, hd_id, day, amt;
// zero sums included).
std::pair<QString, db::Params> sales_on_other_accounts_read(qint64 fid, const QDate& from, const QDate& to,
                                                            std::optional<qint64> item = std::nullopt,
                                                            bool by_day = false);
