#include "engine/books/stock/mdl_sales_elsewhere.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/qty_bill/mdl_gst_sale_only_qty.h"

std::pair<QString, db::Params> sales_on_other_accounts_read(qint64 fid, const QDate& from, const QDate& to,
                                                            std::optional<qint64> item, bool by_day)
{
    // A bill's goods row carries its number and date, as its lines do, and its lines name
    // the form they were saved by. The counter cash bill's row also carries its kind (7) and
    // its quantity, on the account of its rate: one row a rate, and each line meets the row
    // of its own rate only, so a bill of several rates counts each line once. The quantity
    // bill's row carries its voucher kind ("Sales"), as its lines do, on the account of its
    // bill kind's caption, one row a bill. Each credits its lines' amounts (the cash bill's
    // before discount, the quantity bill's net), so each item takes its own lines'.
    // The few accounts are found first and their rows of the period read by account (CROSS
    // JOIN keeps that order on SQLite): the year's journal is never scanned.
    const QString goods_row = "FROM head_master h CROSS JOIN cash_book b CROSS JOIN invoice_details_master l "
                              "WHERE h.fid = ? AND b.fid = h.fid AND b.hd_id = h.hd_id AND b.tr_dt >= ? "
                              "AND b.tr_dt <= ? AND b.entr_tp = 0 AND b.credit IS NOT NULL AND l.fid = b.fid "
                              "AND l.invoice_number = b.inv_no AND l.tranct_date = b.tr_dt AND l.bill_form = ? " +
                              QString(item ? "AND l.it_id = ? " : "");
    const auto period = [&](const QString& form) {
        db::Params p{fid, from, to, form};
        if (item) p.push_back(*item);
        return p;
    };
    db::Params p = period(gst_cash_bill_family().bill_form);
    const db::Params quantity = period(gst_quantity_bill_family().bill_form);
    p.insert(p.end(), quantity.begin(), quantity.end());
    QString captions;
    for (gst_bill::Kind k : {gst_bill::Kind::local, gst_bill::Kind::interstate, gst_bill::Kind::export_invoice,
                             gst_bill::Kind::bill_of_supply}) {
        captions += captions.isEmpty() ? "?" : ", ?";
        p.push_back(gst_bill::caption_of(k));
    }
    const QString day = by_day ? "b.tr_dt" : "NULL";
    const QString grouping = by_day ? "it_id, day, hd_id" : "it_id, hd_id";
    return {"SELECT it_id, hd_id, MIN(day) AS day, SUM(amt) AS amt FROM ("
            "SELECT l.it_id, b.hd_id, " + day + " AS day, l.amt " + goods_row +
                "AND h.hd_nm LIKE 'Sales @ %' AND b.tp = 7 AND b.trading_sq IS NOT NULL "
                "AND LOWER(h.hd_nm) = LOWER(" + gst_bill::rate_goods_account_sql("l.") + ") "
                "UNION ALL SELECT l.it_id, b.hd_id, " + day + " AS day, l.amt " + goods_row +
                "AND b.vochtype = 'Sales' AND l.vochtype = b.vochtype AND h.hd_nm IN (" + captions + ")"
                ") x GROUP BY " + grouping + " ORDER BY " + grouping,
            p};
}

std::vector<OtherAccountSales> sales_on_other_accounts(db::Connection& c, qint64 fid, const QDate& from,
                                                       const QDate& to, std::optional<qint64> item, bool by_day)
{
    const auto [sql, params] = sales_on_other_accounts_read(fid, from, to, item, by_day);
    std::vector<OtherAccountSales> out;
    for (const db::Row& r : c.query(sql, params))
        if (!r.money("amt").is_zero())
            out.push_back({r.i64("it_id"), r.i64("hd_id"), by_day ? r.date("day") : QDate(), r.money("amt")});
    return out;
}
