#include "engine/masters/mdl_items.h"
#include "engine/common/items/items.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/firms/firms.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/settings.h"
#include "engine/masters/mdl_new_keys.h"
#include <QSet>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace {

// Items are added under this lock, so two workstations adding the same name at once
// cannot both pass the duplicate test.
const QString kItemLock = QStringLiteral("item_master");
// An item's account: "Others", made by name.
constexpr int kItemAccountType = 3;

// Items belong to no firm: their work takes the database's lock, sent with its writes and
// COMMIT in one batch, what `work` read before read again by the server under it
// (db::run_save). `work` reads everything first and waits for nothing after its first
// write; its transaction commits when it returns.
template <typename Work>
auto run_item_save(db::Connection& c, Work&& work) -> decltype(work())
{
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock(kItemLock);
        auto done = work();
        tx.commit();
        return done;
    });
}

bool name_taken(db::Connection& c, const QString& name) { return item_row_by_name(c, name).has_value(); }

// The firm's account of the item, added when the firm has none of that name (firm
// creation wrote some as "... Purchase And Sales A/c": names compare without regard to
// letter case, so that is the same account).
qint64 ensure_item_account(db::Connection& c, qint64 fid, const QString& item_name)
{
    return find_or_create_head(c, fid, item_account_name(item_name), kItemAccountType, group_ids::others);
}

// The accounts named after `old_name` in every firm, to be renamed after `new_name`, since
// postings find an item's account by the item's current name; read in one look, before the
// rename writes anything. A firm that already has an account of the new name keeps both as
// they are: two accounts may not share a name (nor do two of the old name both take it).
std::vector<qint64> item_accounts_to_rename(const db::Connection& c, const QString& old_name, const QString& new_name)
{
    const QString from = item_account_name(old_name);
    const QString to = item_account_name(new_name);
    std::vector<qint64> out;
    if (from == to) return out;
    QSet<qint64> renamed_in;
    for (const db::Row& r : c.query("SELECT h.hd_id, h.fid, CASE WHEN EXISTS (SELECT 1 FROM head_master o WHERE o.fid = "
                                    "h.fid AND o.hd_nm = ? AND o.hd_id <> h.hd_id) THEN 1 ELSE 0 END AS clash "
                                    "FROM head_master h WHERE h.hd_nm = ? ORDER BY h.hd_id",
                                    {to, from})) {
        const qint64 fid = r.i64("fid");
        if (r.i64("clash") != 0 || renamed_in.contains(fid)) continue;
        renamed_in.insert(fid);
        out.push_back(r.i64("hd_id"));
    }
    return out;
}

// Adds the item `name` of the other columns `item` and the firm's account of it when the firm
// has none; nullopt when an item of that name exists. The name, the account and
// both keys are read first; the database's lock goes with the rows and COMMIT. The item's
// row is checked first, so a name too long for the item is told as such, not as too long for
// its account.
std::optional<qint64> add_item_with_account(const Books& b, const QString& name,
                                            std::vector<std::pair<QString, db::Param>> item)
{
    db::Connection& c = b.db;
    item.insert(item.begin(), {"it_nm", name});
    return db::run_save(c, [&]() -> std::optional<qint64> {
        db::Transaction tx(c);
        tx.lock(kItemLock);
        if (name_taken(c, name)) return std::nullopt;
        new_keys::check_lengths(c, "item_master", item);
        const qint64 key = new_keys::one(c, "item_master", "it_id");
        ensure_item_account(c, b.fid, name);
        const qint64 id = new_keys::insert(c, "item_master", item, "it_id", key);
        tx.commit();
        return id;
    });
}

void rename_item_accounts(db::Connection& c, const std::vector<qint64>& accounts, const QString& new_name)
{
    for (qint64 hd_id : accounts) heads::rename(c, hd_id, item_account_name(new_name));
}

// The kinds of records that name an item, by table; other tables go by their own name.
QString usage_label(const QString& table)
{
    static const QHash<QString, QString> labels = {
        {"daily_entry_master", "Lots"},        {"ind_wt_master", "Bags"},
        {"rate_master", "Rates"},              {"hubli_rates", "Rates"},
        {"gadag_rates", "Rates"},              {"op_stk_master", "Opening Stock"},
        {"stock_book", "Stock Book"},          {"invoice_details_master", "Bills"},
        {"sales_return_master", "Sales Returns"}, {"pro_invoice_master", "Bills"},
        {"profarma_master", "Bills"},          {"sale_bills", "Bills"},
        {"p_reg", "Purchase Register"},        {"cash_book", "Journal"},
        {"shortage_master", "Shortages"},      {"shrtg_mstr", "Shortages"},
        {"prcs_master", "Processing"},         {"by_prd_master", "By-Products"},
        {"declared_values", "Declared Values"}, {"item_master", "By-Product Items"},
    };
    return labels.value(table.toLower(), table);
}

// Every permanent table with an item column; scratch tables only hold report copies.
const std::vector<std::pair<QString, QString>>& item_references()
{
    static const std::vector<std::pair<QString, QString>> refs = [] {
        std::vector<std::pair<QString, QString>> out;
        for (const schema::TableDef& t : schema::base_tables()) {
            if (t.scratch) continue;
            const QString table = QString::fromLatin1(t.name).toLower();
            for (const schema::ColumnDef& col : t.columns) {
                const QString name = QString::fromLatin1(col.name).toLower();
                if (table == "item_master" ? name == "main_it_id" : name == "it_id") out.emplace_back(table, name);
            }
        }
        return out;
    }();
    return refs;
}

}

QString item_account_name(const QString& item_name)
{
    return item_name.trimmed() + QStringLiteral(" Purchase and Sales A/c");
}

int item_name_length_limit()
{
    const int item = schema::text_length("item_master", "it_nm");
    const int account = schema::text_length("head_master", "hd_nm") - int(item_account_name(QString()).size());
    return std::min(item, account);
}

qint64 item_id_of(const Books& b, const QString& name)
{
    const auto row = item_row_by_name(b.db, name);
    return row ? row->i64("it_id") : 0;
}

std::optional<QString> item_name_of(const Books& b, qint64 it_id)
{
    const auto row = b.db.first("SELECT it_nm FROM item_master WHERE it_id = ?", {it_id});
    if (!row) return std::nullopt;
    return row->text("it_nm");
}

QStringList item_names_by_id(const Books& b)
{
    QStringList out;
    for (const db::Row& r : b.db.query("SELECT it_nm FROM item_master ORDER BY it_id")) out << r.text("it_nm");
    return out;
}

QStringList item_names_like(const Books& b, const QString& prefix)
{
    QStringList out;
    for (const db::Row& r :
         b.db.query("SELECT it_nm FROM item_master WHERE it_nm LIKE ? ESCAPE '\\'", {db::like_prefix(prefix.trimmed())}))
        out << r.text("it_nm");
    return out;
}

std::optional<qint64> add_item(const Books& b, const QString& typed_name, Money tax_rt, bool stock_in_nos)
{
    // The name stored is the name compared: " Jeera" must not pass as a second Jeera.
    const QString name = typed_name.trimmed();
    return add_item_with_account(b, name, {{"tax_rt", tax_rt}, {"stk", stock_in_nos ? 1.0 : 0.0}});
}

bool rename_item(const Books& b, qint64 it_id, const QString& new_name, std::optional<Money> tax_rt)
{
    db::Connection& c = b.db;
    const QString name = new_name.trimmed();
    return run_item_save(c, [&] {
        const auto old = c.first("SELECT it_nm FROM item_master WHERE it_id = ?", {it_id});
        if (!old) return false;
        const std::vector<qint64> accounts = item_accounts_to_rename(c, old->text("it_nm"), name);
        if (tax_rt)
            c.exec(items::sql("UPDATE item_master SET it_nm = ?, tax_rt = ? WHERE it_id = ?"), {name, *tax_rt, it_id});
        else
            c.exec(items::sql("UPDATE item_master SET it_nm = ? WHERE it_id = ?"), {name, it_id});
        rename_item_accounts(c, accounts, name);
        return true;
    });
}

std::optional<qint64> create_gst_item(const Books& b, const GstItemFields& f)
{
    const QString name = f.name.trimmed();
    return add_item_with_account(b, name,
                                 {{"typ", f.typ},
                                  {"uom", f.uom},
                                  {"hsn", f.hsn},
                                  {"sgst", f.sgst},
                                  {"cgst", f.cgst},
                                  {"igst", f.igst},
                                  {"ob_qty", f.ob_qty},
                                  {"tax_rt", Money(0)},
                                  {"is_trading", f.is_trading},
                                  {"category_name", f.category},
                                  {"item_code", f.item_code}});
}

bool update_gst_item(const Books& b, qint64 it_id, const GstItemFields& f)
{
    db::Connection& c = b.db;
    const QString name = f.name.trimmed();
    return run_item_save(c, [&] {
        const auto old = c.first("SELECT it_nm FROM item_master WHERE it_id = ?", {it_id});
        if (!old) return false;
        const std::vector<qint64> accounts = item_accounts_to_rename(c, old->text("it_nm"), name);
        c.exec(items::sql(
                   "UPDATE item_master SET it_nm = ?, ob_qty = ?, category_name = ?, item_code = ?, uom = ?, typ = ?, "
                   "hsn = ?, sgst = ?, igst = ?, cgst = ?, is_trading = ? WHERE it_id = ?"),
               {name, f.ob_qty, f.category, f.item_code, f.uom, f.typ, f.hsn, f.sgst, f.igst, f.cgst, f.is_trading,
                it_id});
        rename_item_accounts(c, accounts, name);
        return true;
    });
}

qint64 apply_to_all_items(const Books& b, const GstItemFields& f)
{
    return b.db.exec(
        items::sql("UPDATE item_master SET uom = ?, typ = ?, hsn = ?, sgst = ?, igst = ?, cgst = ?, is_trading = ?"),
        {f.uom, f.typ, f.hsn, f.sgst, f.igst, f.cgst, f.is_trading});
}

std::vector<GstItemRow> gst_item_rows(const Books& b, bool all_items)
{
    std::vector<GstItemRow> out;
    for (const db::Row& r : b.db.query(all_items ? "SELECT * FROM item_master ORDER BY it_id"
                                                 : "SELECT * FROM item_master WHERE is_trading = 1 ORDER BY it_id")) {
        const auto money = [&r](const char* column) {
            return r.is_null(column) ? std::nullopt : std::optional<Money>(r.money(column));
        };
        out.push_back({r.i64("it_id"), r.text("it_nm"), r.text("typ"), r.text("hsn"), r.text("uom"),
                       r.text("category_name"), money("sgst"), money("cgst"), money("igst"),
                       r.is_null("ob_qty") ? std::nullopt : std::optional<double>(r.dbl("ob_qty")), r.flag("is_trading")});
    }
    return out;
}

QString item_code_of(const Books& b, qint64 it_id)
{
    const auto r = b.db.first("SELECT item_code FROM item_master WHERE it_id = ?", {it_id});
    return r ? r->text("item_code") : QString();
}

bool save_item_titles(const Books& b, qint64 it_id, const QString& first_title, const QString& second_title)
{
    return b.db.exec(items::sql("UPDATE item_master SET ft = ?, st = ? WHERE it_id = ?"),
                     {first_title, second_title, it_id}) > 0;
}

QStringList item_usage(db::Connection& c, qint64 it_id)
{
    QStringList out;
    for (const auto& [table, column] : item_references()) {
        if (!c.catalog().column_exists(table, column)) continue;
        const bool used = c.first("SELECT 1 FROM " + db::checked_identifier(table) + " WHERE " +
                                      db::checked_identifier(column) + " = ? LIMIT 1",
                                  {it_id})
                              .has_value();
        const QString label = usage_label(table);
        if (used && !out.contains(label)) out << label;
    }
    return out;
}

DeleteItemResult delete_item(const Books& b, qint64 it_id, QStringList* usage)
{
    db::Connection& c = b.db;
    return run_item_save(c, [&] {
        if (!c.first("SELECT it_id FROM item_master WHERE it_id = ?", {it_id})) return DeleteItemResult::not_found;
        const QStringList used = item_usage(c, it_id);
        if (!used.isEmpty()) {
            if (usage) *usage = used;
            return DeleteItemResult::in_use;
        }
        c.exec(items::sql("DELETE FROM item_master WHERE it_id = ?"), {it_id});
        return DeleteItemResult::deleted;
    });
}

std::optional<QString> item_workbook_path(const QString& typed_name)
{
    const QString name = typed_name.trimmed();
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(':')) return std::nullopt;
    const QString folder = QDir(platform::program_folder()).absolutePath();
    const QString path = QDir::cleanPath(folder + "/" + name + ".xlsx");
    if (QFileInfo(path).absolutePath() != folder) return std::nullopt;
    return path;
}

ImportResult import_items(const Books& b, const std::vector<QStringList>& rows)
{
    db::Connection& c = b.db;
    // Items belong to no firm: the database's lock. Every name and every item's account are
    // read first, and the keys of the accounts the firm has none of; then the lock goes with
    // the items, their accounts and COMMIT (run_item_save), what was read read again under
    // it. A name the sheet repeats (names compare without regard to letter case) is the item
    // its first row added.
    return run_item_save(c, [&] {
        ImportResult result;
        std::vector<std::pair<QString, const QStringList*>> adding;
        QSet<QString> named;
        QStringList accounts;
        for (const QStringList& cells : rows) {
            const QString name = cells.value(0).trimmed();
            if (name.isEmpty() || named.contains(name.toLower()) || name_taken(c, name)) {
                ++result.skipped;
                continue;
            }
            named.insert(name.toLower());
            adding.push_back({name, &cells});
            accounts << item_account_name(name);
        }
        reserve_head_keys_ahead(c, b.fid, accounts);
        read_heads_ahead(c, b.fid, accounts);
        settle_with_heads(c, b.fid);
        for (const auto& [name, cells] : adding) {
            const Money rate = read_leading_number(cells->value(1));
            const Money half = rate.divided_by(2, 4, Money::Rounding::HalfAwayFromZero);
            c.insert_row("item_master", {{"it_nm", name},
                                         {"typ", "Goods"},
                                         {"uom", "Nos"},
                                         {"hsn", cells->value(2).trimmed()},
                                         {"sgst", half},
                                         {"cgst", half},
                                         {"igst", rate},
                                         {"ob_qty", 0.0},
                                         {"tax_rt", Money(0)},
                                         {"is_trading", true},
                                         {"category_name", "-"},
                                         {"item_code", "-"}});
            ensure_item_account(c, b.fid, name);
            ++result.added;
        }
        return result;
    });
}

MergeResult merge_items(const Books& b, const QString& from_name, const QString& to_name)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // The firm's rows move, not the items: the firm's lock. The items, the accounts and the
    // "To" account's key are read first, then the lock goes with the account added, the
    // moves and COMMIT, what was read read again under it (db::run_save).
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", fid);
        const auto id_of = [&c](const QString& name) -> qint64 {
            const auto row = item_row_by_name(c, name);
            return row ? row->i64("it_id") : 0;
        };
        const qint64 from = id_of(from_name);
        if (from == 0) return MergeResult::from_not_found;
        const qint64 to = id_of(to_name);
        if (to == 0) return MergeResult::to_not_found;
        if (from == to) return MergeResult::same_item;

        // The journal moves only when the "From" account exists; the "To" item then gets
        // its account in this firm if it has none yet, as its next posting would make it.
        const std::optional<qint64> from_head = heads::first_of_name(c, fid, item_account_name(from_name));
        const qint64 to_head = from_head ? ensure_item_account(c, fid, to_name) : 0;

        for (const char* table : {"daily_entry_master", "ind_wt_master", "invoice_details_master", "sales_return_master"})
            c.exec(db::writes({table}, QStringLiteral("UPDATE %1 SET it_id = ? WHERE it_id = ? AND fid = ?").arg(table)),
                   {to, from, fid});
        if (from_head && to_head != *from_head) journal::move_merged_account_rows(c, fid, *from_head, to_head);
        tx.commit();
        return MergeResult::merged;
    });
}

QStringList account_states(const Books& b)
{
    return heads::states(b.db);
}

QStringList gst_state_names(const Books& b)
{
    ensure_states_table(b.db);
    return states::names(b);
}

qint64 map_state_name(const Books& b, const QString& from, const QString& to)
{
    return heads::rename_state(b.db, from, to);
}

QDate opening_stock_date(const Books& b) { return b.year_from.addDays(-1); }

std::optional<OpeningStock> load_opening_stock(const Books& b, qint64 it_id)
{
    const auto row = b.db.first("SELECT bgs, wt FROM op_stk_master WHERE it_id = ? AND fid = ? ORDER BY tr_dt DESC",
                                     {it_id, b.fid});
    if (!row) return std::nullopt;
    return OpeningStock{row->dbl("bgs"), row->dbl("wt")};
}

void save_opening_stock(const Books& b, qint64 it_id, const OpeningStock& stock)
{
    const QDate date = opening_stock_date(b);
    db::Connection& c = b.db;
    // The firm's stock: the firm's lock, sent with the writes and COMMIT in one batch
    // (db::run_save); nothing is read.
    db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("op_stk_master", b.fid);
        c.exec(db::writes({"op_stk_master"}, "DELETE FROM op_stk_master WHERE tr_dt = ? AND fid = ? AND it_id = ?"),
               {date, b.fid, it_id});
        c.insert_row("op_stk_master",
                     {{"tr_dt", date}, {"wt", stock.weight}, {"fid", b.fid}, {"it_id", it_id}, {"bgs", stock.bags}});
        tx.commit();
    });
}
