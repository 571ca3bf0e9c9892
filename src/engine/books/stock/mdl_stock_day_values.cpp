#include "engine/books/stock/mdl_stock_day_values.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/common/books.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/platform/db.h"

namespace {

// The values of a day, as the journal's day totals keep them (schema_account_day_totals.h): each a
// sum of its own rows of the account and the day; a row may count in more than one (a
// credit marked both purchase return and production).
const char* const kDayValues =
    "SELECT dt AS tr_dt, bill_debit AS own, sales_return_debit AS sale_ret, transfer_credit AS trf_sent, "
    "own_sales_credit AS own_sales, purchase_return_credit AS prch_ret, process_credit AS prcs, "
    "purchase_bill_debit AS billed FROM cash_book_day_totals WHERE fid = ? AND hd_id = ? ";

StockDayValues values_of(const db::Row* r, Money expenses)
{
    StockDayValues v;
    v.pur_val_on_a_day = expenses;
    if (!r) return v;
    v.pur_val_on_a_day += r->money("own");
    v.sale_ret_val = r->money("sale_ret");
    v.stock_tr_sent_value = r->money("trf_sent");
    v.self_sale_val_on_a_date = r->money("own_sales");
    v.Prch_return_val_on_a_date = r->money("prch_ret");
    v.prcscredit = r->money("prcs");
    v.billed_debits = r->money("billed");
    return v;
}

}

StockDayValues stock_day_values(const Books& b, qint64 hid, const QDate& dt, qint64 item_id)
{
    const auto r = b.db.first(QString(kDayValues) + "AND dt = ?", {b.fid, hid, dt});
    const QString found_item_name = item_details_by_id(b, item_id).found_item_name;
    const Money expenses = item_takes_trading_expenses(found_item_name)
                               ? trading_expense_debits(b.db, b.fid, DateSpan{dt, dt.addDays(1)})
                               : Money();
    StockDayValues v = values_of(r ? &*r : nullptr, expenses);
    v.found_item_name = found_item_name;
    return v;
}

std::map<QDate, StockDayValues> stock_day_values_of_period(db::Connection& c, qint64 fid, qint64 hid,
                                                           const QDate& from, const QDate& to,
                                                           const std::map<QDate, Money>& expenses)
{
    std::map<QDate, StockDayValues> out;
    for (const db::Row& r : c.query(QString(kDayValues) + "AND dt >= ? AND dt <= ?", {fid, hid, from, to})) {
        const QDate d = r.date("tr_dt");
        const auto e = expenses.find(d);
        out[d] = values_of(&r, e == expenses.end() ? Money() : e->second);
    }
    // A day of expenses without rows of the account.
    for (const auto& [d, e] : expenses)
        if (!out.count(d)) out[d] = values_of(nullptr, e);
    return out;
}
