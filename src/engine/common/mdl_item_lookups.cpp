/*
 * Answers questions about items, their groups, lots and e-return codes. Lookups by name either
 * query item_master with one shared statement or go to the cached list of master_lists, and the
 * screen name lists are all built from that cache. Reads named "_with" only register statements
 * and callbacks on a ReadsTogether; their results exist once the caller has run it. A missing row
 * gives 0, an empty text or an empty optional, while a null group or e-return code in a row that
 * was found throws.
 */
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/items/items.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/common/mdl_return_codes.h"
#include <algorithm>
#include <memory>

namespace {

// The item names a query returns, in its order.
QStringList item_names(const db::Connection& c, const QString& sql, const db::Params& params = {})
{
    QStringList names;
    for (const db::Row& r : c.query(sql, params)) names << r.text("it_nm");
    return names;
}

// A null where the caller needs a value is an error of the caller's data, as it
// was for the forms that read these columns.
void require_not_null(const db::Row& r, const QString& column, const QString& table)
{
    // The message names the column, for example "Invalid use of Null: item_master.grp_id is
    // empty."
    if (r.is_null(column))
        throw db::Error(QString("Invalid use of Null: %1.%2 is empty.").arg(table, column));
}

// The leading number of a stored code text as a whole number ("12A" -> 12).
int code_number(const QString& text)
{
    const qint64 v = read_leading_whole_number(text, Money::Rounding::HalfEven);
    // The bounds are those of a 16-bit signed number and are tested before narrowing to int: 32767
    // passes, 32768 throws.
    if (v > 32767 || v < -32768) throw db::Error(QString("Overflow: the code \"%1\" is too large.").arg(text));
    return int(v);
}

}

namespace {
// Shared by the direct lookup and the flags read, so both settle on the same item when several
// carry the name. The name must be trimmed before it is bound.
const char* const kItemByName = "SELECT * FROM item_master WHERE it_nm = ? ORDER BY it_id LIMIT 1";
}

std::optional<db::Row> item_row_by_name(const db::Connection& c, const QString& name)
{
    return c.first(kItemByName, {name.trimmed()});
}

namespace {
// Turns a row into the id and optional unit for both lookups by name. The unit is written only
// when a row exists and its uom is not null; otherwise the caller's text stays untouched.
qint64 item_of_row(const std::optional<db::Row>& r, QString* found_item_uom)
{
    if (!r) return 0;
    if (found_item_uom && !r->is_null("uom")) *found_item_uom = r->text("uom");
    return r->i64("it_id");
}
}

qint64 item_id_by_name(const Books& b, const QString& name, QString* found_item_uom)
{
    return item_of_row(item_row_by_name(b.db, name), found_item_uom);
}

qint64 listed_item_id_by_name(const Books& b, const QString& name, QString* found_item_uom)
{
    return item_of_row(master_lists::listed_item(b.db, name), found_item_uom);
}

// Registers two reads whose callbacks work as a pair: the first stores the item row, the second
// combines it with the rates and sets the result. The item read must therefore be added before the
// rates read. The caller's flags are held by reference and must live until the reads have run.
void read_item_flags_by_name_with(ReadsTogether& reads, const QString& name, std::optional<ItemFlags>& flags)
{
    flags.reset();
    // The item and its andgi rates together: the rates are those of the item the name finds.
    auto item = std::make_shared<std::optional<db::Row>>();
    // The row is held by a shared pointer because both callbacks use it after this function has
    // returned, when a local variable would be gone.
    reads.add(kItemByName, {name.trimmed()},
              [item](db::Rows&& rows) {
                  if (!rows.empty()) *item = std::move(rows.front());
              });
    // Any firm's rates count; when several rows qualify, the latest date decides.
    reads.add("SELECT anfhml, ankhml FROM rate_master WHERE it_id = (SELECT it_id FROM item_master WHERE it_nm = ? "
              "ORDER BY it_id LIMIT 1) AND (anfhml <> ? OR ankhml <> ?) ORDER BY tr_dt DESC",
              {name.trimmed(), Money(0), Money(0)}, [item, &flags](db::Rows&& rates) {
                  // Without an item the result stays empty, as it was reset at the start.
                  if (!*item) return;
                  const db::Row& it = **item;
                  ItemFlags f;
                  if (!it.is_null("wt")) f.item_wt_flag = it.i32("wt");
                  if (!it.is_null("pca")) f.item_pca_flag = it.i32("pca");
                  if (!it.is_null("qlty")) f.item_qlty_flag = it.i32("qlty");
                  if (!it.is_null("lot")) f.item_lot_flag = it.i32("lot");
                  f.found_item_id = it.i64("it_id");
                  if (!rates.empty()) {
                      const db::Row& rate = rates.front();
                      // A non-null anfhml decides alone, and ankhml is consulted only when anfhml
                      // is null: with anfhml null and ankhml 5 the flag is 1.
                      if (!rate.is_null("anfhml"))
                          f.item_andgi_flag = rate.money("anfhml").is_zero() ? 0 : 1;
                      else
                          f.item_andgi_flag = (!rate.is_null("ankhml") && !rate.money("ankhml").is_zero()) ? 1 : 0;
                  }
                  // Assigned last, so the caller sees either no flags or the complete set.
                  flags = f;
              });
}

std::optional<ItemFlags> load_item_flags_by_name(const Books& b, const QString& name)
{
    ReadsTogether reads;
    std::optional<ItemFlags> flags;
    read_item_flags_by_name_with(reads, name, flags);
    // The flags are empty until this call, which runs both callbacks.
    reads.run(b.db);
    return flags;
}

ItemDetails item_details_by_id(const Books& b, qint64 item_id)
{
    ItemDetails d;
    const auto r = b.db.first("SELECT it_nm, hsn, uom FROM item_master WHERE it_id = ?", {item_id});
    if (r) {
        d.found_item_name = r->text("it_nm");
        d.found_item_hsn = r->text("hsn");
        d.found_item_unit = r->text("uom");
    }
    return d;
}

qint64 item_group_id_by_name(const Books& b, const QString& group_name)
{
    return items::first_group_named(b.db, group_name).value_or(0);
}

qint64 item_group_of_item(const Books& b, qint64 item_id)
{
    const auto r = b.db.first("SELECT grp_id FROM item_master WHERE it_id = ?", {item_id});
    if (!r) return 0;
    // An unknown item gives 0, but an item whose group is null is an error, so the two cases stay
    // distinct.
    require_not_null(*r, "grp_id", "item_master");
    return r->i64("grp_id");
}

QString item_group_name_by_id(const Books& b, qint64 group_id)
{
    const auto r = b.db.first("SELECT it_grp_nm FROM item_group_master WHERE it_grp_id = ?", {group_id});
    return r ? r->text("it_grp_nm") : QString();
}

QString item_tax_rate(const Books& b, qint64 item_id)
{
    const auto r = b.db.first("SELECT tax_rt FROM item_master WHERE it_id = ?", {item_id});
    // A null rate gives the empty text, the same as an unknown item; a stored rate of 0 is still
    // formatted.
    return r && !r->is_null("tax_rt") ? plain_number_text(r->money("tax_rt")) : QString();
}

std::optional<ItemCodes> item_codes_by_id(const Books& b, qint64 item_id)
{
    const auto r = b.db.first("SELECT m_code, s_code FROM item_master WHERE it_id = ?", {item_id});
    if (!r) return std::nullopt;
    // Codes are read as text because they may carry letters: m_code "12A" with a null s_code gives
    // 12 and 0.
    return ItemCodes{r->is_null("m_code") ? 0 : code_number(r->value("m_code").toString()),
                     r->is_null("s_code") ? 0 : code_number(r->value("s_code").toString())};
}

QString trantype_code_by_desc(const Books& b, const QString& description)
{
    const auto [sql, params] = trantype_code_read(description);
    const auto r = b.db.first(sql, params);
    if (!r) return QString();
    // No matching description gives an empty text, while a row without a code throws.
    require_not_null(*r, "code", "trantype");
    return r->text("code");
}

int purpose_code_by_desc(const Books& b, const QString& description)
{
    const auto [sql, params] = purpose_code_read(description);
    const auto r = b.db.first(sql, params);
    if (!r) return 0;
    require_not_null(*r, "code", "purpose_master");
    return r->i32("code");
}

namespace {
// The items as a screen knows them: the cached list, revalidated once after the screen's
// lists began (`since`).
std::shared_ptr<const master_lists::List> screen_items(const Books& b, quint64 since)
{
    return master_lists::list(b.db, master_lists::Which::items, 0, since);
}
}

QStringList item_names_by_name(const Books& b, quint64 since)
{
    QStringList names;
    const auto items = screen_items(b, since);
    for (const db::Row& r : items->rows) names << r.text("it_nm");
    return names;
}

QStringList item_names_by_id(const Books& b, quint64 since)
{
    const auto items = screen_items(b, since);
    // The cached list is shared and const, so pointers to its rows are sorted instead of the rows.
    // They stay valid because the shared pointer in items is held to the end of the function.
    std::vector<const db::Row*> by_id;
    for (const db::Row& r : items->rows) by_id.push_back(&r);
    std::sort(by_id.begin(), by_id.end(), [](const db::Row* x, const db::Row* y) { return x->i64("it_id") < y->i64("it_id"); });
    QStringList names;
    for (const db::Row* r : by_id) names << r->text("it_nm");
    return names;
}

QStringList hsn_item_names_like(const Books& b, const QString& prefix, quint64 since)
{
    // The temporary shared pointer lives until the whole expression ends, so the list outlasts the
    // call that reads it.
    return master_lists::item_names_like(*screen_items(b, since), prefix, true);
}

QStringList item_group_names(const Books& b)
{
    QStringList names;
    // DISTINCT works on the pair of name and id, so a name stored under two ids is listed twice.
    for (const db::Row& r : b.db.query("SELECT DISTINCT it_grp_nm, it_grp_id FROM item_group_master ORDER BY it_grp_id"))
        names << r.text("it_grp_nm");
    return names;
}

namespace {
// Every choice keeps the same two placeholders, firm then date, so callers bind the same
// parameters whichever condition is added. The conditions are fixed texts.
QString lot_items_sql(LotItems which)
{
    QString condition;
    switch (which) {
    case LotItems::all: break;
    case LotItems::not_billed: condition = " AND d.billed IS NULL"; break;
    case LotItems::with_agent_bill: condition = " AND d.agents_bill_number IS NOT NULL"; break;
    case LotItems::without_purchase_bill: condition = " AND d.purchase_bill_number IS NULL"; break;
    }
    // The join yields a row per lot, and DISTINCT reduces them: an item with three matching lots
    // on the day appears once.
    return "SELECT DISTINCT i.it_nm, i.it_id FROM item_master i JOIN daily_entry_master d ON d.it_id = i.it_id "
           "WHERE d.fid = ? AND d.tranct_date = ?" + condition + " ORDER BY i.it_id";
}
}

QStringList lot_item_names(const Books& b, const QDate& date, LotItems which)
{
    return item_names(b.db, lot_items_sql(which), {b.fid, date});
}

void read_lot_items_with(const Books& b, ReadsTogether& reads, const QDate& date, LotItems which,
                         std::vector<std::pair<qint64, QString>>& items)
{
    // Emptied when the read is registered, not when it is answered; the list is then filled by
    // reference and must live until the reads have run.
    items.clear();
    reads.add(lot_items_sql(which), {b.fid, date}, [&items](db::Rows&& rows) {
        for (const db::Row& r : rows) items.emplace_back(r.i64("it_id"), r.text("it_nm"));
    });
}
