#include "engine/books/stock/mdl_stock_day_values.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/platform/db.h"

StockDayValues stock_day_values(qint64 hid, const QDate& dt, qint64 item_id)
{
    const qint64 fid = g().current_fid;
    StockDayValues v;
    open_connection();
    db::Connection& c = main_db();
    // Each value is a sum of its own rows of the account and the day; a row may count in
    // more than one (a credit marked both purchase return and production).
    const auto r = c.first(
        "SELECT "
        "SUM(CASE WHEN entr_tp = 0 AND sr_inv_no IS NULL AND stk_trns IS NULL AND production_dc_no IS NULL "
        "THEN debit END) AS own, "
        "SUM(CASE WHEN sr_inv_no IS NOT NULL THEN debit END) AS sale_ret, "
        "SUM(CASE WHEN tp = 8 THEN credit END) AS trf_sent, "
        "SUM(CASE WHEN pca_sales IS NULL AND prcs IS NULL AND prch_ret IS NULL AND stk_trns IS NULL "
        "THEN credit END) AS own_sales, "
        "SUM(CASE WHEN prch_ret IS NOT NULL THEN credit END) AS prch_ret, "
        "SUM(CASE WHEN prcs IS NOT NULL THEN credit END) AS prcs "
        "FROM cash_book WHERE hd_id = ? AND tr_dt = ? AND fid = ?",
        {hid, dt, fid});
    item_details_by_id(item_id);
    const Money expenses =
        item_takes_trading_expenses(g().found_item_name) ? trading_expense_debits(DateSpan{dt, dt.addDays(1)}) : Money();
    if (r) {
        v.pur_val_on_a_day = r->money("own") + expenses;
        v.sale_ret_val = r->money("sale_ret");
        v.stock_tr_sent_value = r->money("trf_sent");
        v.self_sale_val_on_a_date = r->money("own_sales");
        v.Prch_return_val_on_a_date = r->money("prch_ret");
        v.prcscredit = r->money("prcs");
    } else {
        v.pur_val_on_a_day = expenses;
    }
    return v;
}
