#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The items' own reads and writes (item_master, item_group_master, rate_master) that the
// rooms need beside the lookups of mdl_item_lookups and the masters' item and rate forms.
// Items are shared by every firm; their rates are a firm's. A write inside a caller's
// transaction returns what the connection gives (db::Changed), so a caller that does not
// ask for the count never waits for it.
namespace items {

// What the items' writers send: a statement that writes item_master and no other table,
// said so (the connection then takes the table as given rather than reading it from the text).
inline db::Sql sql(QString text) { return db::writes({"item_master"}, std::move(text)); }

// Whether an item has the key.
bool exists(const db::Connection& c, qint64 it_id);
// The key of the first item stored under exactly that name (the name as given: no
// trimming), nullopt when none.
std::optional<qint64> first_id_named(const db::Connection& c, const QString& name);
// found_item_id: the key of an item stored under that name (the name as given), 0 when none.
qint64 id_of_name(const Books& b, const QString& name);
// The first item of that stored name with its m_code and s_code; nullopt when none.
std::optional<db::Row> return_codes_named(const db::Connection& c, const QString& name);
// Stores an item's two return codes (a NULL Param clears one).
db::Changed set_return_codes(db::Connection& c, qint64 it_id, const db::Param& main, const db::Param& sub);

// it_id, it_nm, uom, hsn, sgst, cgst, igst of an item: by key; of the first item with that
// code (the code as given).
std::optional<db::Row> gst_row_by_id(const db::Connection& c, qint64 it_id);
std::optional<db::Row> gst_row_by_code(const db::Connection& c, const QString& code);
// The row of a service item (no stock, not traded, "No" its unit, "-" its HSN code) with its
// GST rates, column by column.
std::vector<std::pair<QString, db::Param>> service_row(const QString& name, Money sgst, Money cgst, Money igst);
// The item's latest purchase rate, as a supplier's bill sets it.
db::Changed set_recent_purchase_rate(db::Connection& c, qint64 it_id, Money rate);

// The purchase entry's options of the items of that stored name: PCA, quality, total
// weight, automatic lot numbers.
db::Changed set_entry_options(db::Connection& c, const QString& name, bool pca, bool quality, bool total_weight,
                              bool auto_lot_no);
// Takes the items of that stored name out of the trading account.
db::Changed mark_not_trading(db::Connection& c, const QString& name);
// The items with an HSN code, by name (it_id, it_nm, ob_qty, recent_purchase_rate).
db::Rows with_hsn_by_name(const db::Connection& c);
// The read of the traded main items (it_id, it_nm, by it_id), for a step's other reads.
std::pair<QString, db::Params> traded_main_items_read();
// The read of an item's name (it_nm; no row when no item has the key), for a step's other reads.
std::pair<QString, db::Params> name_read(qint64 it_id);

// The items of an outlet that carry the outlet's own item id (item_id, item_name,
// item_code), in the order they were added.
db::Rows of_outlet(const db::Connection& c, qint64 outlet_id);

// Item groups: adds one (the name as given) and returns its key; the key of the first
// group of that name; every group's name, by key.
qint64 add_group(db::Connection& c, const QString& name);
std::optional<qint64> first_group_named(const db::Connection& c, const QString& name);
QStringList group_names_by_id(const db::Connection& c);
// Adds an item of a new firm's set: name, VAT-era tax rate, group (a NULL Param for
// none), no stock.
void add_seeded(db::Connection& c, const QString& name, Money tax_rt, const db::Param& group);

// The firm's TDS rate in force on `date`: that of its latest rate row on or before the date
// that has one (the larger on a tie), 0 when none.
Money tds_rate_on(const Books& b, const QDate& date);

}
