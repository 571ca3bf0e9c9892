#include "books/mdl_purchase_average_rate.h"
#include "common/app_state.h"
#include "common/mdl_account_lookups.h"
#include "common/mdl_balance_queries.h"
#include "common/mdl_connection.h"
#include "common/mdl_item_lookups.h"
#include "platform/db.h"

namespace {

const char* comparison(DateBound bound)
{
    switch (bound) {
    case DateBound::on: return "=";
    case DateBound::before: return "<";
    case DateBound::upto: return "<=";
    }
    return "=";
}

Money average_rate(const QDate& date, qint64 item_id, DateBound bound)
{
    AppState& s = g();
    s.purchase_average_rate = Money();
    item_details_by_id(item_id);
    const QString item_name = s.found_item_name;
    const qint64 head = head_id_by_name_escaped(item_name + " Purchase and Sales A/c");
    open_connection();
    db::Connection& c = main_db();

    const Money opening = -head_opening_balance(head, s.year_from, s.current_fid);
    const Money purchases = Money::from_db(
        c.scalar(QString("SELECT SUM(debit) FROM cash_book WHERE fid = ? AND hd_id = ? AND p_bl_no IS NOT NULL "
                         "AND tr_dt %1 ?")
                     .arg(comparison(bound)),
                 {s.current_fid, head, date}));
    const Money expenses = item_takes_trading_expenses(item_name) ? trading_expense_debits(date, bound, false) : Money();
    const Money cost = opening + purchases + expenses;

    const auto stock_row = c.first("SELECT wt FROM op_stk_master WHERE it_id = ? AND fid = ? LIMIT 1",
                                   {item_id, s.current_fid});
    const double opening_kg = stock_row ? stock_row->dbl("wt") : 0.0;
    const auto lots = c.first(QString("SELECT SUM(quintal) AS q, SUM(kg) AS kg FROM daily_entry_master "
                                      "WHERE fid = ? AND it_id = ? AND purchase_bill_number IS NOT NULL "
                                      "AND tranct_date %1 ?")
                                  .arg(comparison(bound)),
                              {s.current_fid, item_id, date});
    const double billed_kg = lots ? lots->dbl("q") * 100 + lots->dbl("kg") : 0.0;
    const double weight = opening_kg + billed_kg;

    if (weight > 0 && cost > Money()) s.purchase_average_rate = cost.divided_by(weight, 4, Money::Rounding::HalfEven);
    return s.purchase_average_rate;
}

}

bool item_takes_trading_expenses(const QString& item_name) { return item_name == QLatin1String("Dry Chillies"); }

Money trading_expense_debits(const QDate& date, DateBound bound, bool purchase_bills_only)
{
    open_connection();
    QString sql = QString("SELECT SUM(c.debit) AS dr, SUM(c.credit) AS cr FROM cash_book c "
                          "INNER JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                          "WHERE c.fid = ? AND h.is_expense_account = 1 AND c.tr_dt %1 ?")
                      .arg(comparison(bound));
    if (purchase_bills_only) sql += " AND c.p_bl_no IS NOT NULL";
    const auto r = main_db().first(sql, {g().current_fid, date});
    return r ? r->money("dr") - r->money("cr") : Money();
}

Money purchase_average_rate_upto(const QDate& date, qint64 item_id) { return average_rate(date, item_id, DateBound::upto); }

Money purchase_average_rate_before(const QDate& date, qint64 item_id) { return average_rate(date, item_id, DateBound::before); }
