/*
 * Reads, replaces and removes what is declared for an item of a firm, and answers whether billed
 * purchases exist on a day. Each save deletes by the table's key columns and inserts afresh inside
 * one transaction, which keeps a single row per key for the readers.
 */
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/common/lots/lots.h"

std::optional<DeclaredValues> declared_values_of(db::Connection& c, qint64 fid, qint64 it_id)
{
    const auto r = c.first("SELECT cls_stock, cls_value, sh_wt, cls_rate FROM declared_values "
                           "WHERE it_id = ? AND fid = ? LIMIT 1",
                           {it_id, fid});
    // A missing row is told apart from a declaration of zeros, which comes back as a filled value.
    if (!r) return std::nullopt;
    return DeclaredValues{r->dbl("cls_stock"), r->money("cls_value"), r->dbl("sh_wt"), r->money("cls_rate")};
}

void save_declared_values(db::Connection& c, qint64 fid, qint64 it_id, const DeclaredValues& v)
{
    db::Transaction t(c);
    c.exec(db::writes({"declared_values"}, "DELETE FROM declared_values WHERE it_id = ? AND fid = ?"), {it_id, fid});
    // The new row holds only what v carries: a field left at its default replaces an earlier
    // figure with 0.
    c.insert_row("declared_values", {{"fid", fid},
                                     {"it_id", it_id},
                                     {"cls_stock", v.cls_stock},
                                     {"cls_value", v.cls_value},
                                     {"sh_wt", v.sh_wt},
                                     {"cls_rate", v.cls_rate}});
    t.commit();
}

qint64 delete_declared_values(db::Connection& c, qint64 fid, qint64 it_id)
{
    return c.exec(db::writes({"declared_values"}, "DELETE FROM declared_values WHERE it_id = ? AND fid = ?"), {it_id, fid});
}

bool has_billed_purchases_on(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date)
{
    return lots::has_billed_purchases_on(c, fid, it_id, date);
}

void save_shortage_percent(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date, double percent)
{
    db::Transaction t(c);
    c.exec(db::writes({"shortage_master"}, "DELETE FROM shortage_master WHERE it_id = ? AND fid = ? AND tr_dt = ?"), {it_id, fid, date});
    // The old row's s_wt went with the delete, so no weight worked out from the earlier percentage
    // survives.
    c.insert_row("shortage_master", {{"fid", fid}, {"it_id", it_id}, {"tr_dt", date}, {"shrtg_per", percent}});
    t.commit();
}
