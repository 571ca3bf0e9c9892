#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "support/seed_year.h"

// Rows of an item's stock for the stock and ledger suites: items, opening stock, sale
// and return lines, production and shortages, of the current firm unless one is given.
namespace stock_seed {

inline qint64 firm(qint64 fid) { return fid != 0 ? fid : session().current_fid; }

// The tables these suites fill, emptied for every firm.
inline void clear()
{
    seed::clear_activity();
    seed::clear_tables({"item_master", "sales_return_master", "prcs_master", "shortage_master"});
}

inline qint64 item(const QString& name)
{
    return main_db().insert("INSERT INTO item_master (it_nm) VALUES (?)", {name}, "it_id");
}

// The opening stock row, dated the day before the year begins unless a date is given.
inline void opening_stock(qint64 it_id, double kg, QDate date = QDate(), qint64 fid = 0)
{
    if (!date.isValid()) date = session().year_from.addDays(-1);
    main_db().exec("INSERT INTO op_stk_master (fid, it_id, tr_dt, wt) VALUES (?, ?, ?, ?)",
                   {firm(fid), it_id, date, kg});
}

// A posted lot (purchase bill `bill`, 0 for none) of `type` with its weight in quintals
// and kilograms, and the bags given as kinds and weights.
inline qint64 lot(qint64 agent, const QDate& date, qint64 it_id, qint64 bill, db::Param type, double lot_kg,
                  qint64 fid = 0)
{
    return seed::lot(agent, date, it_id, 1, Money(), 1,
                     {{"purchase_bill_number", bill ? db::Param(bill) : db::Param()},
                      {"type", type},
                      {"quintal", double(qint64(lot_kg) / 100)},
                      {"kg", lot_kg - double(qint64(lot_kg) / 100) * 100}},
                     fid);
}

inline void sale(qint64 it_id, const QDate& date, db::Param tp, double kg, qint64 fid = 0)
{
    main_db().exec("INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, wt) VALUES (?, ?, ?, ?, ?)",
                   {firm(fid), it_id, date, tp, kg});
}

inline void sales_return(qint64 it_id, const QDate& date, db::Param tp, double kg, qint64 fid = 0)
{
    main_db().exec("INSERT INTO sales_return_master (fid, it_id, tranct_date, tp, wt) VALUES (?, ?, ?, ?, ?)",
                   {firm(fid), it_id, date, tp, kg});
}

inline void production(const QDate& date, const QString& received, double received_kg, const QString& sent,
                       double sent_kg, qint64 fid = 0)
{
    main_db().exec("INSERT INTO prcs_master (fid, tr_dt, received_it_nm, qty_rcd, sent_it_nm, qty_sent) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {firm(fid), date, received, received_kg, sent, sent_kg});
}

inline void shortage(qint64 it_id, const QDate& date, db::Param percent, db::Param kg, qint64 fid = 0)
{
    main_db().exec("INSERT INTO shortage_master (fid, it_id, tr_dt, shrtg_per, s_wt) VALUES (?, ?, ?, ?, ?)",
                   {firm(fid), it_id, date, percent, kg});
}

inline QVariant shortage_weight(qint64 it_id, const QDate& date)
{
    return main_db().scalar("SELECT s_wt FROM shortage_master WHERE fid = ? AND it_id = ? AND tr_dt = ?",
                            {session().current_fid, it_id, date});
}

}
