/*
 * Each routine that touches the database does so with one statement on item_master,
 * item_group_master or rate_master. Names are not treated as unique: reads that promise the first
 * match order by key, while updates by name change every item that bears it. The UPDATEs go
 * through items::sql, which declares the table they write. traded_main_items_read, name_read and
 * service_row run nothing and only hand back text, parameters or column values for the caller to
 * use.
 */
#include "engine/common/items/items.h"

namespace items {

bool exists(const db::Connection& c, qint64 it_id)
{
    return c.first("SELECT 1 FROM item_master WHERE it_id = ?", {it_id}).has_value();
}

std::optional<qint64> first_id_named(const db::Connection& c, const QString& name)
{
    const auto r = c.first("SELECT it_id FROM item_master WHERE it_nm = ? ORDER BY it_id", {name});
    if (!r) return std::nullopt;
    return r->i64("it_id");
}

qint64 id_of_name(const Books& b, const QString& name)
{
    // With no ORDER BY, the database decides which of several namesakes answers; first_id_named is
    // the routine that settles on the smallest key.
    const auto r = b.db.first("SELECT it_id FROM item_master WHERE it_nm = ?", {name});
    return r ? r->i64("it_id") : 0;
}

std::optional<db::Row> return_codes_named(const db::Connection& c, const QString& name)
{
    return c.first("SELECT m_code, s_code FROM item_master WHERE it_nm = ? ORDER BY it_id", {name});
}

db::Changed set_return_codes(db::Connection& c, qint64 it_id, const db::Param& main, const db::Param& sub)
{
    return c.exec(items::sql("UPDATE item_master SET m_code = ?, s_code = ? WHERE it_id = ?"), {main, sub, it_id});
}

std::optional<db::Row> gst_row_by_id(const db::Connection& c, qint64 it_id)
{
    return c.first("SELECT it_id, it_nm, uom, hsn, sgst, cgst, igst FROM item_master WHERE it_id = ?", {it_id});
}

std::optional<db::Row> gst_row_by_code(const db::Connection& c, const QString& code)
{
    // When several items share a code, the smallest it_id wins.
    return c.first("SELECT it_id, it_nm, uom, hsn, sgst, cgst, igst FROM item_master WHERE item_code = ? "
                   "ORDER BY it_id LIMIT 1",
                   {code});
}

std::vector<std::pair<QString, db::Param>> service_row(const QString& name, Money sgst, Money cgst, Money igst)
{
    // Only builds the column values, nothing is stored here; is_trading 0 keeps such an item out
    // of traded_main_items_read.
    return {{"it_nm", name}, {"typ", "Service"}, {"uom", "No"},         {"hsn", "-"},     {"sgst", sgst},
            {"cgst", cgst},  {"igst", igst},     {"tax_rt", Money()}, {"is_trading", 0}};
}

db::Changed set_recent_purchase_rate(db::Connection& c, qint64 it_id, Money rate)
{
    return c.exec(items::sql("UPDATE item_master SET recent_purchase_rate = ? WHERE it_id = ?"), {rate, it_id});
}

db::Changed set_entry_options(db::Connection& c, const QString& name, bool pca, bool quality, bool total_weight,
                              bool auto_lot_no)
{
    // The flags are stored as 0 or 1, and the count returned can exceed one when the name repeats.
    return c.exec(items::sql("UPDATE item_master SET pca = ?, qlty = ?, wt = ?, lot = ? WHERE it_nm = ?"),
                  {int(pca), int(quality), int(total_weight), int(auto_lot_no), name});
}

db::Changed mark_not_trading(db::Connection& c, const QString& name)
{
    return c.exec(items::sql("UPDATE item_master SET is_trading = 0 WHERE it_nm = ?"), {name});
}

db::Rows with_hsn_by_name(const db::Connection& c)
{
    return c.query("SELECT it_id, it_nm, ob_qty, recent_purchase_rate FROM item_master "
                   "WHERE hsn IS NOT NULL ORDER BY it_nm, it_id");
}

std::pair<QString, db::Params> traded_main_items_read()
{
    // An item whose is_trading is NULL is left out too, since NULL = 1 is not true.
    return {"SELECT it_id, it_nm FROM item_master WHERE main_it_id IS NULL AND is_trading = 1 ORDER BY it_id", {}};
}

std::pair<QString, db::Params> name_read(qint64 it_id)
{
    return {"SELECT it_nm FROM item_master WHERE it_id = ?", {it_id}};
}

db::Rows of_outlet(const db::Connection& c, qint64 outlet_id)
{
    // Sorted by the items' own key it_id, although the item_id returned is the outlet's.
    return c.query("SELECT item_id, item_name, item_code FROM item_master WHERE outlet_id = ? AND item_id IS NOT NULL "
                   "ORDER BY it_id",
                   {outlet_id});
}

qint64 add_group(db::Connection& c, const QString& name)
{
    return c.insert_row("item_group_master", {{"it_grp_nm", name}}, "it_grp_id");
}

std::optional<qint64> first_group_named(const db::Connection& c, const QString& name)
{
    const auto r = c.first("SELECT it_grp_id FROM item_group_master WHERE it_grp_nm = ? ORDER BY it_grp_id", {name});
    if (!r) return std::nullopt;
    return r->i64("it_grp_id");
}

QStringList group_names_by_id(const db::Connection& c)
{
    QStringList names;
    for (const db::Row& r : c.query("SELECT it_grp_nm FROM item_group_master ORDER BY it_grp_id"))
        names << r.text("it_grp_nm");
    return names;
}

void add_seeded(db::Connection& c, const QString& name, Money tax_rt, const db::Param& group)
{
    c.insert_row("item_master", {{"it_nm", name}, {"tax_rt", tax_rt}, {"grp_id", group}, {"stk", 0.0}});
}

Money tds_rate_on(const Books& b, const QDate& date)
{
    // Rows without a tds are passed over rather than ending the search: with 0.1 from 1 April and
    // a NULL row from 1 June, a date in July still gets 0.1.
    return Money::from_db(b.db.scalar(
        "SELECT tds FROM rate_master WHERE fid = ? AND tr_dt <= ? AND tds IS NOT NULL "
        "ORDER BY tr_dt DESC, tds DESC LIMIT 1",
        {b.fid, date}));
}

}
