#include "engine/common/mdl_item_lookups.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/operator_seam.h"
#include <algorithm>
#include <memory>

namespace {

// The item names a query returns, in its order.
QStringList item_names(const QString& sql, const db::Params& params = {})
{
    QStringList names;
    for (const db::Row& r : main_db().query(sql, params)) names << r.text("it_nm");
    return names;
}

// The few fillers that report their own errors do it in a plain box, as the forms
// that call them expect no error from them. The database layer keeps no error
// numbers or line numbers, so both read 0. A failure of the database itself is the
// "Error" box, as every such failure is.
void show_trapped_error(const db::Error& e) { show_trapped_lookup_error(e); }

// A null where the caller needs a value is an error of the caller's data, as it
// was for the forms that read these columns.
void require_not_null(const db::Row& r, const QString& column, const QString& table)
{
    if (r.is_null(column))
        throw db::Error(QString("Invalid use of Null: %1.%2 is empty.").arg(table, column));
}

// The leading number of a stored code text as a whole number ("12A" -> 12).
int code_number(const QString& text)
{
    const qint64 v = read_leading_whole_number(text, Money::Rounding::HalfEven);
    if (v > 32767 || v < -32768) throw db::Error(QString("Overflow: the code \"%1\" is too large.").arg(text));
    return int(v);
}

}

namespace {
const char* const kItemByName = "SELECT * FROM item_master WHERE it_nm = ? ORDER BY it_id LIMIT 1";
}

std::optional<db::Row> item_row_by_name(const db::Connection& c, const QString& name)
{
    return c.first(kItemByName, {name.trimmed()});
}

qint64 item_id_by_name(const QString& name)
{
    AppState& s = g();
    s.found_item_id = 0;
    open_connection();
    const auto r = item_row_by_name(main_db(), name);
    if (r) {
        s.found_item_id = r->i64("it_id");
        if (!r->is_null("uom")) s.found_item_uom = r->text("uom");
    }
    close_connection();
    return s.found_item_id;
}

qint64 listed_item_id_by_name(const QString& name)
{
    AppState& s = g();
    s.found_item_id = 0;
    if (const auto r = master_lists::listed_item(main_db(), name)) {
        s.found_item_id = r->i64("it_id");
        if (!r->is_null("uom")) s.found_item_uom = r->text("uom");
    }
    return s.found_item_id;
}

void read_item_flags_by_name_with(ReadsTogether& reads, const QString& name, bool* found)
{
    AppState& s = g();
    s.item_wt_flag = s.item_pca_flag = s.item_qlty_flag = s.item_lot_flag = 0;
    s.item_andgi_flag = 0;
    if (found) *found = false;
    // The item and its andgi rates together: the rates are those of the item the name finds.
    auto item = std::make_shared<std::optional<db::Row>>();
    reads.add(kItemByName, {name.trimmed()},
              [item](db::Rows&& rows) {
                  if (!rows.empty()) *item = std::move(rows.front());
              });
    // Any firm's rates count; when several rows qualify, the latest date decides.
    reads.add("SELECT anfhml, ankhml FROM rate_master WHERE it_id = (SELECT it_id FROM item_master WHERE it_nm = ? "
              "ORDER BY it_id LIMIT 1) AND (anfhml <> ? OR ankhml <> ?) ORDER BY tr_dt DESC",
              {name.trimmed(), Money(0), Money(0)}, [item, found](db::Rows&& rates) {
                  AppState& s = g();
                  // No such item: found_item_id keeps the previous item, and the andgi flag stays 0.
                  if (!*item) return;
                  const db::Row& it = **item;
                  if (!it.is_null("wt")) s.item_wt_flag = it.i32("wt");
                  if (!it.is_null("pca")) s.item_pca_flag = it.i32("pca");
                  if (!it.is_null("qlty")) s.item_qlty_flag = it.i32("qlty");
                  if (!it.is_null("lot")) s.item_lot_flag = it.i32("lot");
                  s.found_item_id = it.i64("it_id");
                  if (found) *found = true;
                  if (rates.empty()) return;
                  const db::Row& rate = rates.front();
                  if (!rate.is_null("anfhml"))
                      s.item_andgi_flag = rate.money("anfhml").is_zero() ? 0 : 1;
                  else
                      s.item_andgi_flag = (!rate.is_null("ankhml") && !rate.money("ankhml").is_zero()) ? 1 : 0;
              });
}

bool load_item_flags_by_name(const QString& name)
{
    open_connection();
    ReadsTogether reads;
    bool found = false;
    read_item_flags_by_name_with(reads, name, &found);
    reads.run(main_db());
    close_connection();
    return found;
}

void item_details_by_id(qint64 item_id)
{
    AppState& s = g();
    s.found_item_name.clear();
    s.found_item_hsn.clear();
    s.found_item_unit.clear();
    open_connection();
    const auto r = main_db().first("SELECT it_nm, hsn, uom FROM item_master WHERE it_id = ?", {item_id});
    if (r) {
        s.found_item_name = r->text("it_nm");
        s.found_item_hsn = r->text("hsn");
        s.found_item_unit = r->text("uom");
    }
    close_connection();
}

qint64 item_group_id_by_name(const QString& group_name)
{
    AppState& s = g();
    s.found_item_group_id = 0;
    open_connection();
    const auto r = main_db().first(
        "SELECT it_grp_id FROM item_group_master WHERE it_grp_nm = ? ORDER BY it_grp_id", {group_name});
    if (r) s.found_item_group_id = r->i64("it_grp_id");
    close_connection();
    return s.found_item_group_id;
}

qint64 item_group_of_item(qint64 item_id)
{
    AppState& s = g();
    s.item_group_id_of_item = 0;
    open_connection();
    const auto r = main_db().first("SELECT grp_id FROM item_master WHERE it_id = ?", {item_id});
    if (r) {
        require_not_null(*r, "grp_id", "item_master");
        s.item_group_id_of_item = r->i64("grp_id");
    }
    close_connection();
    return s.item_group_id_of_item;
}

QString item_group_name_by_id(qint64 group_id)
{
    AppState& s = g();
    s.found_item_group_name.clear();
    try {
        open_connection();
        const auto r = main_db().first("SELECT it_grp_nm FROM item_group_master WHERE it_grp_id = ?", {group_id});
        if (r) s.found_item_group_name = r->text("it_grp_nm");
        close_connection();
    } catch (const db::Error& e) {
        show_trapped_error(e);
    }
    return s.found_item_group_name;
}

QString item_tax_rate(qint64 item_id)
{
    AppState& s = g();
    s.item_tax_rate_text.clear();
    open_connection();
    const auto r = main_db().first("SELECT tax_rt FROM item_master WHERE it_id = ?", {item_id});
    if (r && !r->is_null("tax_rt")) s.item_tax_rate_text = plain_number_text(r->money("tax_rt"));
    close_connection();
    return s.item_tax_rate_text;
}

void item_codes_by_id(qint64 item_id)
{
    AppState& s = g();
    open_connection();
    const auto r = main_db().first("SELECT m_code, s_code FROM item_master WHERE it_id = ?", {item_id});
    if (r) {
        s.item_main_code = r->is_null("m_code") ? 0 : code_number(r->value("m_code").toString());
        s.item_sub_code = r->is_null("s_code") ? 0 : code_number(r->value("s_code").toString());
    }
    close_connection();
}

QString trantype_code_by_desc(const QString& description)
{
    open_connection();
    const auto r = main_db().first("SELECT code FROM trantype WHERE disc = ?", {description});
    close_connection();
    if (!r) return QString();
    require_not_null(*r, "code", "trantype");
    return r->text("code");
}

int purpose_code_by_desc(const QString& description)
{
    open_connection();
    const auto r = main_db().first("SELECT code FROM purpose_master WHERE disc = ?", {description});
    close_connection();
    if (!r) return 0;
    require_not_null(*r, "code", "purpose_master");
    return r->i32("code");
}

void show_trapped_lookup_error(const db::Error& e)
{
    if (!show_if_database_failure(e)) ui::msg_box("Error 0 (" + e.text() + ") at line 0", ui::vbOKOnly);
}

namespace {
// The items as a screen knows them: the cached list, revalidated once after the screen's
// lists began (`since`).
std::shared_ptr<const master_lists::List> screen_items(quint64 since)
{
    open_connection();
    return master_lists::list(main_db(), master_lists::Which::items, 0, since);
}
}

QStringList item_names_by_name(quint64 since)
{
    QStringList names;
    const auto items = screen_items(since);
    for (const db::Row& r : items->rows) names << r.text("it_nm");
    return names;
}

QStringList item_names_by_id(quint64 since)
{
    const auto items = screen_items(since);
    std::vector<const db::Row*> by_id;
    for (const db::Row& r : items->rows) by_id.push_back(&r);
    std::sort(by_id.begin(), by_id.end(), [](const db::Row* a, const db::Row* b) { return a->i64("it_id") < b->i64("it_id"); });
    QStringList names;
    for (const db::Row* r : by_id) names << r->text("it_nm");
    AppState& s = g();
    for (const QString& name : names)
        if (name.size() > s.longest_item_name_length) s.longest_item_name_length = int(name.size());
    return names;
}

QStringList hsn_item_names_like(const QString& prefix, quint64 since)
{
    return master_lists::item_names_like(*screen_items(since), prefix, true);
}

QStringList item_group_names()
{
    QStringList names;
    open_connection();
    for (const db::Row& r : main_db().query(
             "SELECT DISTINCT it_grp_nm, it_grp_id FROM item_group_master ORDER BY it_grp_id"))
        names << r.text("it_grp_nm");
    close_connection();
    return names;
}

namespace {
QString lot_items_sql(LotItems which)
{
    QString condition;
    switch (which) {
    case LotItems::all: break;
    case LotItems::not_billed: condition = " AND d.billed IS NULL"; break;
    case LotItems::with_agent_bill: condition = " AND d.agents_bill_number IS NOT NULL"; break;
    case LotItems::without_purchase_bill: condition = " AND d.purchase_bill_number IS NULL"; break;
    }
    return "SELECT DISTINCT i.it_nm, i.it_id FROM item_master i JOIN daily_entry_master d ON d.it_id = i.it_id "
           "WHERE d.fid = ? AND d.tranct_date = ?" + condition + " ORDER BY i.it_id";
}
}

QStringList lot_item_names(const QDate& date, LotItems which)
{
    open_connection();
    return item_names(lot_items_sql(which), {g().current_fid, date});
}

void read_lot_items_with(ReadsTogether& reads, const QDate& date, LotItems which,
                         std::vector<std::pair<qint64, QString>>& items)
{
    items.clear();
    reads.add(lot_items_sql(which), {g().current_fid, date}, [&items](db::Rows&& rows) {
        for (const db::Row& r : rows) items.emplace_back(r.i64("it_id"), r.text("it_nm"));
    });
}
