// The VAT-era bill family's storage: numbers, recall, the save of a bill and of a sales
// return with their postings, and the removals.
#include "engine/sales/mdl_vat_bill.h"
#include "engine/common/heads/heads.h"
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/common/mdl_bill_print_texts.h"
#include "engine/common/mdl_bill_receipts.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/platform/sql_marks.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_base.h"
#include <QDateTime>
#include <array>
#include <map>
#include <set>

namespace vat_bill {

namespace {

using bill::amount_print_text;
using bill::weight_print_text;
using bill::words_print_text;

// Reads to be sent together: each statement with its values.
using Reads = std::vector<std::pair<QString, db::Params>>;

db::Param vat_optional_text(const std::optional<QString>& t) { return t ? db::Param(*t) : db::Param(); }

QString vat_table(const QString& name) { return db::checked_identifier(name); }

qint64 vat_largest(db::Connection& c, const QString& sql, const db::Params& params)
{
    const QVariant v = c.scalar(sql, params);
    return v.isValid() && !v.isNull() ? qint64(v.toDouble()) : 0;
}

// The lines of GST bills in the table the families share: those naming a GST kind, and
// (for a family whose own bills are all of the VAT days) every line dated after the VAT
// era. A family that tells GST bills by their kind alone keeps bills of its own dated
// after the VAT era. The day, when used, is bound as the condition's last parameter.
struct GstLines {
    QString where;
    db::Params params;
};
GstLines vat_gst_lines(bool by_type)
{
    if (by_type) return {"gst_type IS NOT NULL", {}};
    return {"(gst_type IS NOT NULL OR tranct_date > ?)", {last_vat_day()}};
}

// The family's own rows of its table: in the table the GST bills share, those naming no
// gst_type (a GST bill dated in the VAT days is still no bill of this family). The family
// reads no later day than its period's end, so these are the lines vat_gst_lines leaves.
QString vat_own_rows(const Family& fam)
{
    return fam.gst_by_type || fam.table.compare("invoice_details_master", Qt::CaseInsensitive) == 0
               ? " AND gst_type IS NULL"
               : QString();
}

// The kinds whose numbers one register records.
QList<int> vat_register_kinds(const QString& register_table)
{
    QList<int> out;
    for (int k = 1; k <= 11; ++k)
        if (kind_info(k).register_table == register_table) out << k;
    return out;
}

QString vat_in_list(const QList<int>& kinds)
{
    QStringList parts;
    for (int k : kinds) parts << QString::number(k);
    return "(" + parts.join(", ") + ")";
}

// Records the number once in its register (a set: duplicates an older program left go).
void vat_record_number(db::Connection& c, const Context& ctx, const QString& register_table, qint64 number)
{
    const QString reg = vat_table(register_table);
    c.exec(db::writes({register_table}, "DELETE FROM " + reg + " WHERE bl_no = ? AND fid = ?"), {number, ctx.fid});
    c.insert_row(register_table, {{"bl_no", number}, {"fid", ctx.fid}});
}

// Takes the number out of its register unless another bill of that register still has
// lines of it.
void vat_release_number(db::Connection& c, const Context& ctx, const Family& fam, const QString& register_table,
                        qint64 number)
{
    // Whether the number is still used is asked by the server as it runs the delete, after the
    // transaction's own removals: nothing waits for it.
    const GstLines gst = vat_gst_lines(fam.gst_by_type);
    db::Params params{number, ctx.fid, ctx.fid, number};
    params.insert(params.end(), gst.params.begin(), gst.params.end());
    c.exec(db::writes({register_table}, "DELETE FROM " + vat_table(register_table) +
                                            " WHERE bl_no = ? AND fid = ? AND NOT EXISTS (SELECT 1 FROM " +
                                            vat_table(fam.table) + " WHERE fid = ? AND " + vat_table(fam.number_column) +
                                            " = ? AND tp IN " + vat_in_list(vat_register_kinds(register_table)) +
                                            " AND NOT " + gst.where + ")"),
           params);
}

// The posting of a bill: its number, the kind's journal tp, entry type 0, the year's VAT days.
posting::Removal vat_posting_of(const Context& ctx, const Family& fam, int kind, qint64 number)
{
    posting::Removal r;
    const std::optional<int> tp = journal_tp(kind);
    r.where = {{fam.journal_column, number}, {"tp", tp ? db::Param(*tp) : db::Param()}, {"entr_tp", 0}};
    r.from = ctx.year_from;
    r.to = fam.period_end(ctx);
    return r;
}

// A voucher of the bill's date under a new voucher id, its rows tied to the document by
// `column`; lines of 0 are left out.
posting::Posting vat_voucher(const Context& ctx, const QDate& date, const QString& column, const db::Param& number,
                             const QString& particulars)
{
    posting::Posting p;
    p.fid = ctx.fid;
    p.date = date;
    p.entr_tp = 0;
    p.voucher = posting::VoucherId::fresh;
    p.skip_zero_lines = true;
    p.common = {{column, number}, {"prt", particulars}};
    return p;
}

// Names of accounts and items, each read once.
struct VatNameCache {
    db::Connection& c;
    qint64 fid;
    std::map<qint64, QString> heads;
    std::map<qint64, std::pair<QString, QString>> items;

    // From the accounts and items kept for the session (the database asked for one they lack).
    QString head(qint64 id)
    {
        auto it = heads.find(id);
        if (it != heads.end()) return it->second;
        const auto r = master_lists::listed_account(c, fid, id);
        return heads[id] = r ? r->text("hd_nm") : QString();
    }
    std::pair<QString, QString> item(qint64 id)
    {
        auto it = items.find(id);
        if (it != items.end()) return it->second;
        const auto r = master_lists::listed_item(c, id);
        return items[id] = r ? std::make_pair(r->text("it_nm"), r->text("uom")) : std::make_pair(QString(), QString());
    }
    Names names()
    {
        return {[this](qint64 id) { return head(id); }, [this](qint64 id) { return item(id); }};
    }
};

StoredBill vat_stored_of(db::Connection& c, const Context& ctx, const db::Rows& rows, bool sales_return, qint64 number,
                         const QString& table)
{
    VatNameCache cache{c, ctx.fid, {}, {}};
    StoredBill s;
    s.number = number;
    s.bill = bill_of_rows(rows, sales_return, cache.names(), table);
    const db::Row& r = rows.front();
    if (const auto party = master_lists::listed_account(c, ctx.fid, s.bill.header.hid)) {
        s.party_name = party->text("hd_nm");
        s.party_place = party->text("pls");
    }
    if (r.has("billtime") && !r.is_null("billtime")) s.bill_time = r.date_time("billtime");
    s.grand = schema::amount_of(r, table, "grnd_ttl");
    s.rows = rows;
    for (const db::Row& row : rows) s.revision = std::max(s.revision, row.i64(revision::kColumn));
    return s;
}

Refusal vat_required(const QString& caption, const QString& field)
{
    return Refusal("Enter " + caption, "Error", ui::vbOKOnly, field);
}

// The accounts of the charge lines with an amount, in line order; a line naming no
// account of the firm refuses the save with the focus on its particulars.
std::array<qint64, kCharges> vat_charge_heads(db::Connection& c, const Context& ctx, const Totals& t)
{
    std::array<qint64, kCharges> ids{};
    for (int k = 0; k < kCharges; ++k) {
        const Charge& ch = t.charges[size_t(k)];
        if (ch.amount.is_zero()) continue;
        const auto id = head_of_firm_named(c, ctx.fid, ch.head);
        if (!id) throw Refusal(kSelectChargeAccount, QString(), ui::vbOKOnly, QString("txt_prt%1").arg(k + 1));
        ids[size_t(k)] = *id;
    }
    return ids;
}

// The read that finds the party among the firm's accounts (a row: it is).
std::pair<QString, db::Params> party_read(const Context& ctx, qint64 hid)
{
    return heads::exists_read(ctx.fid, hid);
}

bool vat_party_saved(db::Connection& c, const Context& ctx, const document_save::AccountsRead& read, qint64 hid)
{
    if (hid <= 0) return false;
    if (read.found(hid)) return true;
    const auto [sql, params] = party_read(ctx, hid);
    return c.first(sql, params).has_value();
}

// The items the lines with an amount name, each once.
std::vector<qint64> vat_line_items(const Bill& b, const Totals& t)
{
    std::vector<qint64> ids;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const qint64 id = b.lines[i].it_id;
        if (!t.lines[i].amount.is_zero() && id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

// The items of the lines with an amount, by id; "Invalid Item" for a line naming none.
std::map<qint64, QString> vat_items_of(const std::map<qint64, QString>& known, const Bill& b, const Totals& t)
{
    std::map<qint64, QString> names;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        if (t.lines[i].amount.is_zero()) continue;
        const auto found = known.find(b.lines[i].it_id);
        if (found == known.end()) throw Refusal(kInvalidItem, "Sorry", ui::vbInformation);
        names.insert(*found);
    }
    return names;
}

// An item's own account: the item's name and this.
constexpr char kItemAccountSuffix[] = " Purchase and Sales A/c";

// The accounts a bill may post to, by name, besides its party and its items' own: its charge
// heads, the tax, freight and insurance accounts.
QStringList vat_account_names(const Totals& t, const QString& tax_account)
{
    QStringList names;
    for (const Charge& ch : t.charges) names << ch.head;
    names << tax_account << "Lorry Frieght Account" << "Lorry Frieght Account Advance A/C" << "Insurance Account";
    return names;
}

// The lines, totals and charges every save refuses: no line with an amount, no grand total.
void vat_check_amounts(const Totals& t, bool posted = true)
{
    const bool any = std::any_of(t.lines.begin(), t.lines.end(), [](const LineFigures& f) { return !f.amount.is_zero(); });
    if (!any) throw Refusal("Enter The Items Of This Bill.", "Sorry", ui::vbInformation);
    if (posted && t.grand <= Money()) throw Refusal("The Bill Total Must Be Above Zero.", "Sorry", ui::vbInformation);
}

void vat_check_freight_option(const Header& h, const Totals& t)
{
    if (h.mode == FreightMode::none && t.freight > Money())
        throw Refusal("Please Select Lorry Frieght Plus or Less", "Notice", ui::vbInformation);
}

struct VatItemSum {
    qint64 it_id = 0;
    Money amt;
    Money wt;
};
// The lines with an amount summed per item, in the order the items first appear.
std::vector<VatItemSum> vat_item_sums(const Bill& b, const Totals& t)
{
    std::vector<VatItemSum> out;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        if (t.lines[i].amount.is_zero()) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const VatItemSum& s) { return s.it_id == b.lines[i].it_id; });
        if (it == out.end()) {
            out.push_back({b.lines[i].it_id, Money(), Money()});
            it = out.end() - 1;
        }
        it->amt += t.lines[i].amount;
        it->wt += t.lines[i].weight;
    }
    return out;
}

qint64 vat_item_account(db::Connection& c, const Context& ctx, const QString& item)
{
    // The name read with the items.
    const qint64 id = find_or_create_head(c, ctx.fid, item + kItemAccountSuffix, 3, 26);
    heads::open_at_zero_unless_opened(c, id);
    return id;
}

qint64 vat_system_account(db::Connection& c, const Context& ctx, const QString& name)
{
    return find_or_create_head(c, ctx.fid, name, 100, 24);
}

db::Param vat_freight_flag(FreightMode m)
{
    switch (m) {
    case FreightMode::less: return 1;
    case FreightMode::plus: return 0;
    case FreightMode::none: break;
    }
    return db::Param();
}

QString vat_dispatch_text(const Header& h) { return h.narration.trimmed() + " Through Lorry No-" + h.lorry_no; }

// Sets a column, replacing one of the same name.
void vat_set(Columns& row, const QString& column, const db::Param& value)
{
    for (auto& [name, v] : row)
        if (name.compare(column, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    row.push_back({column, value});
}

// Posts (or, with `check_only`, checks) a voucher; its refusals as the operator sees them.
qint64 vat_post(db::Connection& c, const Context& ctx, const posting::Posting& p, bool check_only = false)
{
    try {
        if (check_only) {
            posting::check(ctx.on(c), p);
            return 0;
        }
        return posting::post(ctx.on(c), p).q_id;
    } catch (const posting::PostingError& e) {
        switch (e.reason()) {
        case posting::PostingError::Reason::unbalanced:
            throw Refusal(posting::kTotalsDoNotMatch, "Sorry", ui::vbInformation);
        case posting::PostingError::Reason::unknown_account:
            throw Refusal(posting::kSelectProperAccount, "Sorry", ui::vbInformation);
        default:
            throw;
        }
    }
}

}

// ---- Presets and numbers ------------------------------------------------------------------------

Money default_item_rate(db::Connection& c)
{
    // The first item's, from the items kept for the session.
    const auto items = master_lists::list(c, master_lists::Which::items, 0, 0);
    const db::Row* first = nullptr;
    for (const db::Row& r : items->rows)
        if (!first || r.i64("it_id") < first->i64("it_id")) first = &r;
    if (!first || first->is_null("vat")) return Money(2);
    return first->money("vat");
}

std::optional<Money> preset_rate(db::Connection& c, const Context& ctx, int kind)
{
    const KindInfo& k = kind_info(kind);
    switch (k.preset) {
    case RatePreset::item_default: return default_item_rate(c);
    case RatePreset::last_cash_sale: {
        if (const std::optional<Money> r = invoice_lines::last_cash_sale_rate(c, ctx.fid)) return r;
        return default_item_rate(c);
    }
    case RatePreset::fixed: break;
    }
    if (k.preset_rate.isEmpty()) return std::nullopt;
    return read_leading_number(k.preset_rate);
}

namespace {

// The GST lines that hold their numbers (vat_gst_lines' lines, but delivery challans'), the
// last VAT day written into the condition as the index of those numbers names it
// (kGstHeldNumbers), so that the planner reads that index alone.
QString vat_held_numbers(bool by_type)
{
    return by_type ? QString("COALESCE(tp, 0) <> 4 AND gst_type IS NOT NULL") : QString(schema::kGstHeldNumbers);
}

// The read that tells a kind's next number: one above the largest stored, stepped past the
// numbers the GST bills hold for good. Worked in the statement, from the index of those
// numbers: when the number after the largest is free it is the answer; when the GST bills'
// numbers from it on run without a gap to their largest (the usual year: the GST days'
// bills numbered on from the VAT days'), one above that; else the first held number whose
// next is free, plus one. Its one row: next_number.
Reads vat_next_number_reads(const Context& ctx, int kind, bool gst_by_type)
{
    const KindInfo& k = kind_info(kind);
    QString largest;
    db::Params largest_params;
    if (k.numbers == NumberSource::own_lines) {
        largest = "SELECT invoice_number FROM invoice_details_master WHERE fid = ? AND tp = ? AND "
                  "invoice_number IS NOT NULL ORDER BY invoice_number DESC LIMIT 1";
        largest_params = {ctx.fid, kind};
    } else {
        largest = "SELECT bl_no FROM " + vat_table(k.register_table) +
                  " WHERE fid = ? AND bl_no IS NOT NULL ORDER BY bl_no DESC LIMIT 1";
        largest_params = {ctx.fid};
    }
    const QString held = vat_held_numbers(gst_by_type);
    const QString first = "(SELECT n FROM first_free)";
    const QString top = "(SELECT MAX(invoice_number) FROM invoice_details_master WHERE fid = ? AND invoice_number IS NOT "
                        "NULL AND " + held + ")";
    const QString sql =
        "WITH first_free(n) AS (SELECT COALESCE((" + largest + "), 0) + 1) SELECT CASE "
        "WHEN NOT EXISTS (SELECT 1 FROM invoice_details_master WHERE fid = ? AND invoice_number = " + first + " AND " +
        held + ") THEN " + first +
        " WHEN (SELECT COUNT(DISTINCT invoice_number) FROM invoice_details_master WHERE fid = ? AND invoice_number >= " +
        first + " AND " + held + ") = " + top + " - " + first + " + 1 THEN " + top +
        " + 1 ELSE (SELECT h.invoice_number + 1 FROM invoice_details_master h WHERE fid = ? AND invoice_number >= " +
        first + " AND " + held +
        " AND NOT EXISTS (SELECT 1 FROM invoice_details_master x WHERE x.fid = h.fid AND x.invoice_number = "
        "h.invoice_number + 1 AND " + held + ") ORDER BY h.invoice_number LIMIT 1) END AS next_number";
    db::Params params = largest_params;
    for (int i = 0; i < 5; ++i) params.push_back(ctx.fid);
    return {{sql, params}};
}

qint64 largest_of(const db::Rows& rows)
{
    const QVariant v = rows.empty() ? QVariant() : rows.front().value(0);
    return v.isValid() && !v.isNull() ? qint64(v.toDouble()) : 0;
}

qint64 vat_next_number_of(const std::vector<db::Rows>& rows) { return largest_of(rows[0]); }

// The reads that find a number taken: in the kind's register, by a bill of the kind stored
// under it (a register the older program left without it), or by a GST bill. Any row says
// it is.
Reads vat_number_used_reads(const Context& ctx, int kind, qint64 number, bool gst_by_type)
{
    const KindInfo& k = kind_info(kind);
    Reads out;
    if (k.numbers == NumberSource::register_table)
        out.push_back({"SELECT 1 FROM " + vat_table(k.register_table) + " WHERE bl_no = ? AND fid = ? LIMIT 1",
                       {number, ctx.fid}});
    out.push_back({"SELECT 1 FROM invoice_details_master WHERE invoice_number = ? AND tp = ? AND fid = ? LIMIT 1",
                   {number, kind, ctx.fid}});
    const GstLines gst = vat_gst_lines(gst_by_type);
    db::Params params{ctx.fid, number};
    params.insert(params.end(), gst.params.begin(), gst.params.end());
    out.push_back({"SELECT 1 FROM invoice_details_master WHERE fid = ? AND invoice_number = ? AND "
                   "COALESCE(tp, 0) <> 4 AND " + gst.where + " LIMIT 1",
                   params});
    return out;
}

bool any_row(const std::vector<db::Rows>& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const db::Rows& r) { return !r.empty(); });
}

Reads next_number_reads(const Context& ctx, const Family& fam, int kind)
{
    if (fam.registered) return vat_next_number_reads(ctx, kind, fam.gst_by_type);
    const QString col = vat_table(fam.number_column);
    return {{"SELECT " + col + " FROM " + vat_table(fam.table) + " WHERE fid = ? AND " + col + " IS NOT NULL ORDER BY " +
                 col + " DESC LIMIT 1",
             {ctx.fid}}};
}

qint64 next_number_of(const Family& fam, const std::vector<db::Rows>& rows)
{
    return fam.registered ? vat_next_number_of(rows) : 1 + largest_of(rows[0]);
}

Reads number_used_reads(const Context& ctx, const Family& fam, int kind, qint64 number)
{
    if (fam.registered) return vat_number_used_reads(ctx, kind, number, fam.gst_by_type);
    return {{"SELECT 1 FROM " + vat_table(fam.table) + " WHERE fid = ? AND " + vat_table(fam.number_column) +
                 " = ? LIMIT 1",
             {ctx.fid, number}}};
}

}

qint64 next_number(db::Connection& c, const Context& ctx, int kind)
{
    return vat_next_number_of(c.query_together(vat_next_number_reads(ctx, kind, false)));
}

bool number_used(db::Connection& c, const Context& ctx, int kind, qint64 number)
{
    return any_row(c.query_together(vat_number_used_reads(ctx, kind, number, false)));
}

qint64 next_number(db::Connection& c, const Context& ctx, const Family& fam, int kind)
{
    return next_number_of(fam, c.query_together(next_number_reads(ctx, fam, kind)));
}

bool number_used(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number)
{
    return any_row(c.query_together(number_used_reads(ctx, fam, kind, number)));
}

namespace {
// The read of the largest return number of the firm.
std::pair<QString, db::Params> largest_return_read(const Context& ctx)
{
    return {"SELECT invoice_number FROM sales_return_master WHERE fid = ? AND tp >= ? AND tp <= ? AND "
            "invoice_number IS NOT NULL ORDER BY invoice_number DESC LIMIT 1",
            {ctx.fid, kFirstReturnTp, kLastReturnTp}};
}
}

qint64 next_return_number(db::Connection& c, const Context& ctx)
{
    const auto [sql, params] = largest_return_read(ctx);
    return 1 + vat_largest(c, sql, params);
}

qint64 read_screen_start(db::Connection& c, const Context& ctx, const Family& fam, int kind, bool sales_return)
{
    ReadsTogether reads;
    master_lists::check_with(reads, c, master_lists::Which::items);
    master_lists::check_with(reads, c, master_lists::Which::accounts, ctx.fid);
    const Reads number = sales_return ? Reads{largest_return_read(ctx)} : next_number_reads(ctx, fam, kind);
    std::vector<db::Rows> rows(number.size());
    for (size_t i = 0; i < number.size(); ++i)
        reads.add(number[i].first, number[i].second, [&rows, i](db::Rows&& r) { rows[i] = std::move(r); });
    reads.run(c);
    return sales_return ? 1 + largest_of(rows[0]) : next_number_of(fam, rows);
}

// ---- Recall ------------------------------------------------------------------------------------

namespace {
// The rows of a number in a kinded family's table within the year's VAT days, of every kind,
// in the order stored: `columns` read of each.
std::pair<QString, db::Params> number_rows_read(const Context& ctx, const Family& fam, qint64 number,
                                                const QString& columns)
{
    return {"SELECT " + columns + " FROM " + vat_table(fam.table) + " WHERE " + vat_table(fam.number_column) +
                " = ? AND tranct_date >= ? AND tranct_date <= ? AND fid = ?" + vat_own_rows(fam) + " ORDER BY sr_no",
            {number, ctx.year_from, fam.period_end(ctx), ctx.fid}};
}

// The kinds those rows are of, each once, in the order stored.
std::vector<int> kinds_of_rows(const db::Rows& rows)
{
    std::vector<int> out;
    for (const db::Row& r : rows) {
        const int tp = r.i32("tp");
        if (std::find(out.begin(), out.end(), tp) == out.end()) out.push_back(tp);
    }
    return out;
}

// A bill of the family's table read from its rows (none: no bill).
std::optional<StoredBill> bill_of_number_rows(db::Connection& c, const Context& ctx, const Family& fam, int kind,
                                              qint64 number, const db::Rows& rows)
{
    if (rows.empty()) return std::nullopt;
    StoredBill s = vat_stored_of(c, ctx, rows, false, number, fam.table);
    s.bill.header.kind = kind;
    return s;
}

// Adds the check of a list its screen shows names from to a step's reads, unless the
// session keeps it valid.
void check_unless_kept(ReadsTogether& reads, db::Connection& c, master_lists::Which which, qint64 fid = 0)
{
    if (!master_lists::kept(c, which, fid)) master_lists::check_with(reads, c, which, fid);
}
}

std::vector<int> kinds_of_number(db::Connection& c, const Context& ctx, const Family& fam, qint64 number)
{
    if (!fam.kinded) return {};
    const auto [sql, params] = number_rows_read(ctx, fam, number, "tp");
    return kinds_of_rows(c.query(sql, params));
}

std::optional<StoredBill> load_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number)
{
    if (number <= 0) return std::nullopt;
    const db::Rows rows =
        fam.kinded ? c.query("SELECT * FROM " + vat_table(fam.table) + " WHERE " + vat_table(fam.number_column) +
                                 " = ? AND tp = ? AND fid = ? AND tranct_date >= ? AND tranct_date <= ?" +
                                 vat_own_rows(fam) + " ORDER BY sr_no",
                             {number, kind, ctx.fid, ctx.year_from, fam.period_end(ctx)})
                   : c.query("SELECT * FROM " + vat_table(fam.table) + " WHERE " + vat_table(fam.number_column) +
                                 " = ? AND fid = ? AND tranct_date >= ? AND tranct_date <= ? ORDER BY sr_no",
                             {number, ctx.fid, ctx.year_from, fam.period_end(ctx)});
    return bill_of_number_rows(c, ctx, fam, kind, number, rows);
}

Recalled recall_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number)
{
    // A kinded family reads every kind's rows of the number at once: the kinds come from
    // them, and the bill is the kind's among them.
    Recalled out;
    db::Rows rows;
    ReadsTogether reads;
    if (fam.kinded) {
        const auto [sql, params] = number_rows_read(ctx, fam, number, "*");
        reads.add(sql, params, [&](db::Rows&& r) { rows = std::move(r); });
    } else if (number > 0) {
        reads.add("SELECT * FROM " + vat_table(fam.table) + " WHERE " + vat_table(fam.number_column) +
                      " = ? AND fid = ? AND tranct_date >= ? AND tranct_date <= ? ORDER BY sr_no",
                  {number, ctx.fid, ctx.year_from, fam.period_end(ctx)}, [&](db::Rows&& r) { rows = std::move(r); });
    }
    if (reads.empty()) return out;
    check_unless_kept(reads, c, master_lists::Which::accounts, ctx.fid);
    check_unless_kept(reads, c, master_lists::Which::items);
    reads.run(c);
    if (fam.kinded) out.kinds = kinds_of_rows(rows);
    if (number <= 0) return out;
    db::Rows own;
    for (db::Row& r : rows)
        if (!fam.kinded || (!r.is_null("tp") && r.i32("tp") == kind)) own.push_back(std::move(r));
    out.bill = bill_of_number_rows(c, ctx, fam, kind, number, own);
    return out;
}

std::optional<StoredBill> load_return(db::Connection& c, const Context& ctx, const Family& fam, qint64 hid,
                                      qint64 number)
{
    if (number <= 0 || hid <= 0) return std::nullopt;
    const db::Rows rows = c.query("SELECT * FROM " + vat_table(fam.return_table) +
                                      " WHERE hid = ? AND invoice_number = ? AND fid = ? AND tp >= ? AND tp <= ? AND "
                                      "tranct_date >= ? AND tranct_date <= ? ORDER BY sr_no",
                                  {hid, number, ctx.fid, kFirstReturnTp, kLastReturnTp, ctx.year_from, ctx.year_to});
    if (rows.empty()) return std::nullopt;
    StoredBill s = vat_stored_of(c, ctx, rows, true, number, fam.return_table);
    s.bill.header.kind = rows.front().i32("tp") - 10;
    return s;
}

std::vector<qint64> save_all_numbers(db::Connection& c, const Context& ctx, const Family& fam, int kind)
{
    const QString col = vat_table(fam.number_column);
    std::vector<qint64> out;
    for (const db::Row& r : c.query("SELECT DISTINCT " + col + " AS n FROM " + vat_table(fam.table) +
                                        " WHERE fid = ? AND tp = ? AND tranct_date >= ? AND tranct_date <= ? AND " +
                                        col + " > 0" + vat_own_rows(fam) + " ORDER BY n",
                                    {ctx.fid, kind, ctx.year_from, fam.period_end(ctx)}))
        out.push_back(r.i64("n"));
    return out;
}

std::vector<std::optional<Money>> stored_rates(db::Connection& c, const Context& ctx, const Family& fam, int kind,
                                               qint64 number, const QDate& date)
{
    std::vector<std::optional<Money>> out;
    for (const db::Row& r : c.query("SELECT DISTINCT tax_rt FROM " + vat_table(fam.table) + " WHERE " +
                                        vat_table(fam.number_column) + " = ? AND tp = ? AND tranct_date = ? AND fid = ?" +
                                        vat_own_rows(fam),
                                    {number, kind, date, ctx.fid}))
        out.push_back(r.is_null("tax_rt") ? std::nullopt : std::optional<Money>(r.money("tax_rt")));
    return out;
}

std::optional<std::pair<QString, QString>> lorry_people(db::Connection& c, const Family& fam,
                                                        const QString& lorry_number)
{
    const auto r = c.first("SELECT owner_name, driver_name FROM " + vat_table(fam.lorry_table) +
                               " WHERE lorry_number = ? ORDER BY sr_no DESC LIMIT 1",
                           {lorry_number.trimmed()});
    if (!r) return std::nullopt;
    return std::make_pair(r->text("owner_name"), r->text("driver_name"));
}

std::vector<std::array<QString, 4>> delivery_addresses(db::Connection& c, const Family& fam, qint64 hid)
{
    return bill::delivery_addresses(c, fam.address_table, "invoice_number", "hid", hid);
}

namespace {

// A bill's rows in the family's table: of its kind (a kinded family) within the year's
// VAT days.
revision::DocumentRows vat_bill_rows(const Context& ctx, const Family& fam, int kind, qint64 number)
{
    if (fam.kinded)
        return {fam.table,
                vat_table(fam.number_column) + " = ? AND tp = ? AND fid = ? AND tranct_date >= ? AND tranct_date <= ?" +
                    vat_own_rows(fam),
                {number, kind, ctx.fid, ctx.year_from, fam.period_end(ctx)}};
    return {fam.table, vat_table(fam.number_column) + " = ? AND fid = ? AND tranct_date >= ? AND tranct_date <= ?",
            {number, ctx.fid, ctx.year_from, fam.period_end(ctx)}};
}

// A sales return's rows, by its party and number, within the year.
revision::DocumentRows vat_return_rows(const Context& ctx, const Family& fam, const ReturnId& id)
{
    return {fam.return_table,
            "invoice_number = ? AND hid = ? AND fid = ? AND tp >= ? AND tp <= ? AND tranct_date >= ? AND tranct_date <= ?",
            {id.number, id.hid, ctx.fid, kFirstReturnTp, kLastReturnTp, ctx.year_from, ctx.year_to}};
}

}

// ---- Save ---------------------------------------------------------------------------------------

void check_bill_head(db::Connection& c, const Context& ctx, int kind, const SaveRequest& r)
{
    check_bill_head(c, ctx, Family(), kind, r);
}

namespace {
// The head's checks that read nothing: the date, the GST cut-over and the number typed.
void check_head_typed(const Family& fam, const SaveRequest& r)
{
    const Header& h = r.bill.header;
    if (!h.date.isValid()) throw Refusal(QString(), QString(), ui::vbOKOnly);
    if (fam.vat_days_only && h.date > last_vat_day()) throw Refusal(kRaiseInGst, "Sorry", ui::vbCritical);
    if ((r.recalled > 0 && r.number == r.recalled) || !r.take_next)
        if (r.number <= 0) throw Refusal("Enter Valid Invoice Number.", "Sorry", ui::vbInformation, "txt_inv_no");
}

// Whether the head's checks ask if the number is taken: a number typed for a new bill.
bool number_checked(const SaveRequest& r)
{
    return !(r.recalled > 0 && r.number == r.recalled) && !r.take_next;
}

// Whether the re-save question may come: for the bill recalled here, or a number typed for
// a new bill. A new bill still showing the proposal takes the next free number at its save
// (and is told it when another copy took the proposal meanwhile): the lines another copy
// stored under the proposal are never its own to save again.
bool resave_question_asked(const SaveRequest& r)
{
    return (r.recalled > 0 && r.number == r.recalled) || !r.take_next;
}

// check_bill_head, whether the number is taken told by `used` and whether the party is the
// firm's account by `party_saved`.
void check_bill_head(const Family& fam, const SaveRequest& r, const std::function<bool()>& used,
                     const std::function<bool()>& party_saved)
{
    check_head_typed(fam, r);
    if (number_checked(r) && used()) throw Refusal(fam.number_used_text, QString(), ui::vbOKOnly);
    if (!party_saved()) throw Refusal(kSelectSavedAccount, QString(), ui::vbOKOnly, "txt_party_nm");
}

// The head's checks with their reads in one wait, and with them (`with_kinds`) the kinds
// the number is stored under.
std::vector<int> checked_head(db::Connection& c, const Context& ctx, const Family& fam, int kind, const SaveRequest& r,
                              bool with_kinds)
{
    // A check that reads nothing refuses before the wait.
    check_head_typed(fam, r);
    const qint64 hid = r.bill.header.hid;
    ReadsTogether reads;
    bool used = false;
    bool party = false;
    std::vector<int> kinds;
    if (number_checked(r))
        for (const auto& [sql, params] : number_used_reads(ctx, fam, kind, r.number))
            reads.add(sql, params, [&used](db::Rows&& rows) { used = used || !rows.empty(); });
    if (hid > 0) {
        const auto [sql, params] = party_read(ctx, hid);
        reads.add(sql, params, [&party](db::Rows&& rows) { party = !rows.empty(); });
    }
    if (with_kinds && fam.kinded && resave_question_asked(r)) {
        const auto [sql, params] = number_rows_read(ctx, fam, r.number, "tp");
        reads.add(sql, params, [&kinds](db::Rows&& rows) { kinds = kinds_of_rows(rows); });
    }
    if (!reads.empty()) reads.run(c);
    check_bill_head(fam, r, [&] { return used; }, [&] { return party; });
    return kinds;
}
}

void check_bill_head(db::Connection& c, const Context& ctx, const Family& fam, int kind, const SaveRequest& r)
{
    checked_head(c, ctx, fam, kind, r, false);
}

std::vector<int> check_bill_head_and_kinds(db::Connection& c, const Context& ctx, const Family& fam, int kind,
                                           const SaveRequest& r)
{
    return checked_head(c, ctx, fam, kind, r, true);
}

QString document_key(const Family& fam, int kind, qint64 number)
{
    return fam.table.toLower() + " " + fam.number_column.toLower() + " " + QString::number(fam.kinded ? kind : 0) + " " +
           QString::number(number);
}

QString return_key(const Family& fam, const ReturnId& id)
{
    return fam.return_table.toLower() + " " + QString::number(id.hid) + " " + QString::number(id.number);
}

namespace {

// A VAT-era bill's save, its steps as document_save::run_steps runs them:
//  1. check_entry: the totals;
//  2. declare_reads, in one wait with the number lock: the items, the accounts and what the
//     number needs; check_read: the number typed and the bill's head, the boxes the bill
//     needs, the date within the year, the freight and the amounts;
//  3. take_number: a bill saved again checks its revision, a new bill takes the next number;
//  4. check_posting (build_voucher): the posting, checked before anything of the bill is written;
//  5. write_rows: the earlier copy's lines go, the register keeps the number once, and the
//     header on every row with the totals and charges on the first;
//  6. post the voucher (and the cash receipt); then the commit.
class VatSave : public document_save::Document {
public:
    VatSave(db::Connection& c, const Context& ctx, const Family& fam, const SaveRequest& req)
        : c(c), ctx(ctx), fam(fam), req(req), b(req.bill), h(b.header), kind(h.kind), info(kind_info(kind)),
          resave(req.recalled > 0 && req.number == req.recalled)
    {
    }

    SaveResult result() const { return res; }

    void check_entry() override { res.totals = bill_totals(b, req.rmc, std::nullopt, fam.rules); }
    // The number lock: the register's for a family that keeps one, else the bills' table's.
    QString lock_key() const override { return fam.registered ? info.register_table : fam.table; }
    void declare_reads(document_save::Ahead& ahead) override { read = read_with_lock(ahead); }
    void check_read() override { check(read); }
    std::optional<db::SavedDocument> take_number() override { return take_number(read); }
    void check_posting() override { build_voucher(); }
    void write_rows(document_save::Ahead&) override { write_rows(); }
    void post() override
    {
        if (!fam.posted()) return;
        res.q_id = vat_post(c, ctx, p);
        if (req.cash_receipt)
            bill::book_cash_receipt(c, ctx, fam.journal_column, number, h.date, h.hid, t().grand,
                                    bill::cash_receipt_of(fam.journal_column, number, h.hid), res.receipt);
    }

private:
    db::Connection& c;
    const Context& ctx;
    const Family& fam;
    const SaveRequest& req;
    const Bill& b;
    const Header& h;
    const int kind;
    const KindInfo& info;
    const bool resave;
    SaveResult res;
    std::array<qint64, kCharges> heads{};
    std::map<qint64, QString> items;
    qint64 number = 0;
    document_save::TakenVoucherId voucher;
    posting::Posting p;

    const Totals& t() const { return res.totals; }
    Money advance() const { return h.lorry.advance.round(2, Money::Rounding::HalfEven); }

    // What the save reads in its first wait (read again under the lock): the lines' items, the accounts the bill may
    // post to (its party, its charge heads, the items' own accounts found from the items,
    // the tax, freight and insurance accounts), whether a number typed is taken, a bill
    // saved again's stored revision or a new bill's next number, and the posting's voucher
    // id (so that the posting sends its rows with the bill's without a wait of its own).
    struct Read {
        document_save::ItemNames items;
        document_save::AccountsRead accounts;
        std::vector<std::shared_ptr<db::Rows>> used, next;
        std::optional<revision::StoredAhead> revision;
    };
    Read read;
    static std::vector<std::shared_ptr<db::Rows>> sent_ahead(document_save::Ahead& ahead, const Reads& reads)
    {
        std::vector<std::shared_ptr<db::Rows>> out;
        for (const auto& [sql, params] : reads) out.push_back(ahead.rows(sql, params));
        return out;
    }
    static std::vector<db::Rows> answers(const std::vector<std::shared_ptr<db::Rows>>& sent)
    {
        std::vector<db::Rows> out;
        for (const auto& rows : sent) out.push_back(*rows);
        return out;
    }
    Read read_with_lock(document_save::Ahead& ahead)
    {
        Read a;
        const std::vector<qint64> ids = vat_line_items(b, t());
        a.items = ahead.item_names(ids);
        a.accounts = ahead.accounts(ctx.fid, vat_account_names(t(), info.tax_account), {h.hid}, {ids, kItemAccountSuffix});
        if (!resave && !req.take_next && req.number > 0)
            a.used = sent_ahead(ahead, number_used_reads(ctx, fam, kind, req.number));
        if (fam.posted()) voucher = ahead.voucher_id(h.date);
        if (resave) a.revision.emplace(ahead.revision(vat_bill_rows(ctx, fam, kind, req.number)));
        else if (req.take_next) a.next = sent_ahead(ahead, next_number_reads(ctx, fam, kind));
        return a;
    }

    // The checks, on what was read in the first wait: the number typed and the bill's head, the
    // boxes the bill needs, the date within the year, the freight and the amounts.
    void check(const Read& read)
    {
        check_bill_head(fam, req, [&] { return any_row(answers(read.used)); },
                        [&] { return vat_party_saved(c, ctx, read.accounts, h.hid); });
        if (fam.charge_accounts) heads = vat_charge_heads(c, ctx, t());
        if (h.from.trimmed().isEmpty()) throw vat_required("Delivery From", "txt_from");
        if (h.to.trimmed().isEmpty()) throw vat_required("Delivery To", "txt_to");
        if (h.ord_by.trimmed().isEmpty()) throw vat_required("Order By", "txt_ord_by");
        if (fam.required)
            fam.required(b);
        else if (fam.lorry_panel ? h.lorry.lorry_number.trimmed().isEmpty() : h.lorry_no.trimmed().isEmpty())
            throw vat_required("Lorry Number", fam.lorry_panel ? "txt_l_no" : "txt_lr_no");
        if (h.date < ctx.year_from || h.date > ctx.year_to)
            throw Refusal("Sorry ,Date not in the Transaction Period", "Check date", ui::vbExclamation, "txt_date");
        vat_check_freight_option(h, t());
        // A posting credits the lines' item accounts: every line needs its item, and the bill
        // a total above 0.
        if (fam.posted()) items = vat_items_of(read.items.by_id(), b, t());
        vat_check_amounts(t(), fam.posted());
    }

    // A bill saved again checks its stored revision; a new bill takes the next number.
    db::SavedDocument take_number(const Read& read)
    {
        if (resave)
            res.revision = revision::check_save_again(*read.revision, req.revision,
                                                      fam.document_word + " No " + QString::number(req.number));
        number = req.take_next && !resave ? next_number_of(fam, answers(read.next)) : req.number;
        res.number = number;
        return {fam.document_word + " No " + QString::number(number), document_key(fam, kind, number), number,
                res.revision};
    }

    // The voucher, checked before anything of the bill is written.
    void build_voucher()
    {
        if (!fam.posted()) return;
        const Totals& tt = t();
        p = vat_voucher(ctx, h.date, fam.journal_column, number, "Inv No-" + QString::number(number));
        posting::given_voucher_sent_ahead(p, voucher.value());
        if (const auto tp = journal_tp(kind)) p.common.push_back({"tp", *tp});
        p.remove = vat_posting_of(ctx, fam, kind, number);
        for (const VatItemSum& s : vat_item_sums(b, tt))
            p.lines.push_back(posting::Line::by_sign(vat_item_account(c, ctx, items[s.it_id]), s.amt,
                                                     {{"it_id", s.it_id}, {"trading_sq", s.wt.to_double()}}));
        if (!tt.tax.is_zero())
            p.lines.push_back(posting::Line::by_sign(vat_system_account(c, ctx, info.tax_account), tt.tax));
        add_freight_lines();
        if (!tt.insurance.is_zero())
            p.lines.push_back(posting::Line::by_sign(vat_system_account(c, ctx, "Insurance Account"), tt.insurance));
        for (int k = 0; k < kCharges; ++k)
            if (!tt.charges[size_t(k)].amount.is_zero())
                p.lines.push_back(posting::Line::by_sign(heads[size_t(k)], tt.charges[size_t(k)].amount));
        posting::Columns party_own;
        if (!fam.party_particulars.isEmpty())
            party_own.push_back({"prt", fam.party_particulars + QString::number(number)});
        p.lines.push_back(posting::Line::debit(h.hid, tt.grand, party_own));
        vat_post(c, ctx, p, true);
    }

    void add_freight_lines()
    {
        const Totals& tt = t();
        if (fam.rules.freight == FreightRule::freight_box) {
            // The bill's freight box: taken off the bill a debit, added to it a credit.
            if (h.mode != FreightMode::none && !tt.freight.is_zero())
                p.lines.push_back(posting::Line::by_sign(vat_system_account(c, ctx, "Lorry Frieght Account"),
                                                         h.mode == FreightMode::less ? -tt.freight : tt.freight));
            return;
        }
        if (h.mode == FreightMode::less && tt.lorry.freight > Money())
            p.lines.push_back(
                posting::Line::debit(vat_system_account(c, ctx, "Lorry Frieght Account"), tt.lorry.freight));
        if (h.mode != FreightMode::none && advance() > Money())
            p.lines.push_back(
                posting::Line::credit(vat_system_account(c, ctx, "Lorry Frieght Account Advance A/C"), advance()));
    }

    // Amounts bound as the table's columns keep them.
    db::Param money(const QString& column, Money m) const { return schema::amount_param(fam.table, column, m); }

    // The header's columns, the same on every row of the bill.
    Columns header_values() const
    {
        const Totals& tt = t();
        const TradeCodes codes = trade_codes(kind);
        const QDateTime at = req.saved_at.isValid() ? req.saved_at : QDateTime::currentDateTime();
        const Lorry& lo = h.lorry;
        const QString po = h.po.trimmed();
        Columns header{
            {"fid", ctx.fid},
            {"hid", h.hid},
            {"tranct_date", h.date},
            {fam.number_column, number},
            {"print_ttl_bastani", amount_print_text(tt.goods)},
            {"print_tax", amount_print_text(tt.tax)},
            {"print_ttl_wt", weight_print_text(tt.weight.to_double())},
            {"print_lrfr", amount_print_text(tt.freight)},
            {"print_ins", amount_print_text(tt.insurance)},
            {"print_aftr_lrfr", amount_print_text(tt.after_freight)},
            {"print_grand", amount_print_text(tt.grand)},
            {"in_words", words_print_text(tt.grand)},
            {"too", h.to},
            {"fr", h.from},
            {"rmrks", h.remarks},
            {"tp", kind},
            {"trantype", vat_optional_text(codes.trantype)},
            {"saletype", vat_optional_text(codes.saletype)},
            {"ins_amt", money("ins_amt", tt.insurance)},
            {"ord_by", h.ord_by},
            {"frt_les", vat_freight_flag(h.mode)},
            {"hdprt", vat_dispatch_text(h)},
            {"lor_no", h.lorry_no.trimmed()},
            {"billtime", at},
            {"lorry_number", lo.lorry_number.trimmed()},
            {"driver_name", lo.driver.trimmed()},
            {"owner_name", lo.owner.trimmed()},
            {"frieght_per_bag", money("frieght_per_bag", lo.per_bag.round(2, Money::Rounding::HalfEven))},
            {"total_frieght", money("total_frieght", tt.lorry.freight)},
            {"advance_paid", money("advance_paid", advance())},
            {"checkpostname", lo.checkpost.trimmed()},
            {"dlno", lo.dlno.trimmed()},
            {"transporter", lo.transport.trimmed()},
            {"balance_frieght", money("balance_frieght", tt.lorry.balance)},
            {"po_no", po.isEmpty() ? QString("---") : po},
            {resave ? "edit_id" : "entry_id", ctx.user_id > 0 ? db::Param(ctx.user_id) : db::Param()},
        };
        for (int k = 0; k < 4; ++k) {
            header.push_back({QString("print_amt%1").arg(k + 1), amount_print_text(tt.charges[size_t(k)].amount)});
            header.push_back({QString("prt%1").arg(k + 1), tt.charges[size_t(k)].head.trimmed()});
            header.push_back({QString("add%1").arg(k + 1), h.address[size_t(k)].trimmed()});
        }
        for (int k = 0; k < 6; ++k) header.push_back({QString("n%1").arg(k + 1), h.notes[size_t(k)].trimmed()});
        return header;
    }

    // A line's row: the header, the line's own columns, and on the first row (or every row,
    // for a family that keeps them so) the bill's totals and charges.
    Columns line_row(const Columns& header, const Line& l, const LineFigures& f, bool with_totals) const
    {
        const Totals& tt = t();
        Columns row = header;
        const QString des = l.des;
        row.insert(row.end(), {
            {"des", des},
            {"andgi", l.andgi.to_double()},
            {"bodh", l.bodh.to_double()},
            {"plst", l.plst.to_double()},
            {"no_of_bags", l.bags.to_double()},
            {"wt", f.weight.to_double()},
            {"print_row_wt", weight_print_text(f.weight.to_double())},
            {"rate", money("rate", f.rate)},
            {"amt", money("amt", f.amount)},
            {"print_rate", amount_print_text(f.rate)},
            {"print_row_bastani", amount_print_text(f.amount)},
            {"tax_rt", money("tax_rt", l.own_rate ? *l.own_rate : h.bill_rate.value_or(Money()))},
            {"it_id", l.it_id},
            {"onr", l.item},
            {"dr", !des.isEmpty() && des != l.item ? l.item + "-" + des : l.item},
        });
        if (!with_totals) return row;
        row.insert(row.end(), {{"ttl_wt", tt.weight.to_double()},
                               {"ttl_amt", money("ttl_amt", tt.goods)},
                               {"vat", money("vat", tt.tax)},
                               {"lr_frt", money("lr_frt", tt.freight)},
                               {"grnd_ttl", money("grnd_ttl", tt.grand)},
                               {"aft_lr_frt", money("aft_lr_frt", tt.after_freight)}});
        for (int k = 0; k < kCharges; ++k) {
            const Charge& ch = tt.charges[size_t(k)];
            if (ch.amount.is_zero()) continue;
            vat_set(row, QString("prt%1").arg(k + 1), ch.head.trimmed());
            if (fam.charge_accounts) row.push_back({QString("hd%1").arg(k + 1), heads[size_t(k)]});
            row.push_back({QString("amt%1").arg(k + 1), money(QString("amt%1").arg(k + 1), ch.amount)});
        }
        return row;
    }

    // The earlier copy goes: its lines and (with the posting) its posting; the register keeps
    // the number once. Then the bill's rows.
    void write_rows()
    {
        const revision::DocumentRows lines = vat_bill_rows(ctx, fam, kind, number);
        c.exec(db::writes({fam.table}, "DELETE FROM " + vat_table(fam.table) + " WHERE " + lines.where), lines.params);
        if (fam.registered) vat_record_number(c, ctx, info.register_table, number);
        const Columns header = header_values();
        bool first = true;
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const LineFigures& f = t().lines[i];
            if (f.amount.is_zero()) continue;
            const Line& l = b.lines[i];
            Columns row = line_row(header, l, f, first || fam.totals_on_every_row);
            first = false;
            if (fam.extra_columns) {
                Columns extra{{fam.number_column, number}};
                fam.extra_columns(b, l, extra);
                for (const auto& [column, value] : extra) vat_set(row, column, value);
            }
            if (!fam.columns.isEmpty())
                row.erase(std::remove_if(row.begin(), row.end(),
                                         [this](const auto& col) {
                                             return !fam.columns.contains(col.first, Qt::CaseInsensitive);
                                         }),
                          row.end());
            if (fam.table.compare("invoice_details_master", Qt::CaseInsensitive) == 0)
                row.push_back({"voch_type", invoice_side::sale});
            schema::with_amounts_kept(fam.table, row);
            c.insert_row(fam.table, row);
            ++res.rows;
        }
        if (resave) revision::stamp(c, lines, res.revision);
    }
};

}

SaveResult save_bill(db::Connection& c, const Context& ctx, const Family& fam, const SaveRequest& req)
{
    return document_save::run<VatSave>(c, ctx.fid, ctx, fam, req);
}

// ---- Sales return ---------------------------------------------------------------------------------

namespace {

// Removes a return by its identity: its lines, its vouchers (found by its party rows)
// and its register rows, within the firm and the year.
// The vouchers of a sales return's posting in the year, read before anything is removed.
std::set<qint64> vat_return_vouchers(db::Connection& c, const Context& ctx, const Family& fam, const ReturnId& id)
{
    std::set<qint64> vouchers;
    for (const db::Row& r : c.query("SELECT q_id FROM cash_book WHERE " + vat_table(fam.return_journal_column) +
                                        " = ? AND hd_id = ? AND fid = ? AND tr_dt >= ? AND tr_dt <= ? AND q_id IS NOT NULL",
                                    {QString::number(id.number), id.hid, ctx.fid, ctx.year_from, ctx.year_to}))
        vouchers.insert(r.i64("q_id"));
    return vouchers;
}

void vat_remove_return(db::Connection& c, const Context& ctx, const Family& fam, const ReturnId& id,
                       const std::set<qint64>& vouchers)
{
    const revision::DocumentRows lines = vat_return_rows(ctx, fam, id);
    c.exec(db::writes({fam.return_table}, "DELETE FROM " + vat_table(fam.return_table) + " WHERE " + lines.where),
           lines.params);
    for (qint64 q : vouchers) {
        posting::Removal r;
        r.q_id = q;
        bill::remove_journal_rows(c, ctx, r);
    }
    c.exec(
        db::writes(
            {"p_reg"},
            "DELETE FROM p_reg WHERE billno = ? AND hd_id = ? AND fid = ? AND tp >= ? AND tp <= ? AND tr_dt >= ? AND "
            "tr_dt <= ?"),
        {id.number, id.hid, ctx.fid, kFirstReturnTp, kLastReturnTp, ctx.year_from, ctx.year_to});
}
}

namespace {

// A sales return's save, its steps as document_save::run_steps runs them:
//  1. check_entry: the totals;
//  2. declare_reads, in one wait with the number lock: the items, the accounts and what the
//     number needs; check_read: the charge heads, the dates, the numbers typed, the party,
//     the freight and the amounts;
//  3. take_number: a return saved again checks its revision and its earlier copy goes (a
//     return saved again waits once more, for whether its number is taken once its earlier
//     copy went); a new one takes the next number, which no other return may hold;
//  4. write_rows: the header on every line, and the purchase register's row;
//  5. post: the voucher, every side of the sale's reversed; then the commit.
class ReturnSave : public document_save::Document {
public:
    ReturnSave(db::Connection& c, const Context& ctx, const Family& fam, const ReturnRequest& req)
        : c(c), ctx(ctx), fam(fam), req(req), b(req.bill), h(b.header), kind(h.kind),
          resave(req.recalled && req.number == req.recalled->number)
    {
    }

    SaveResult result() const { return res; }

    void check_entry() override { res.totals = bill_totals(b, req.rmc); }
    QString lock_key() const override { return fam.return_table; }
    void declare_reads(document_save::Ahead& ahead) override { read = read_with_lock(ahead); }
    void check_read() override { check(read); }
    std::optional<db::SavedDocument> take_number() override { return take_number(read); }
    void write_rows(document_save::Ahead&) override { write_rows(); }

private:
    db::Connection& c;
    const Context& ctx;
    const Family& fam;
    const ReturnRequest& req;
    const Bill& b;
    const Header& h;
    const int kind;
    const bool resave;
    SaveResult res;
    std::array<qint64, kCharges> heads{};
    std::map<qint64, QString> items;
    qint64 number = 0;
    qint64 last_item = 0;
    document_save::TakenVoucherId voucher;

    const Totals& t() const { return res.totals; }
    Money others() const { return t().grand - t().goods - t().tax; }
    qint64 org_inv() const { return read_leading_whole_number(h.org_inv); }

    // What the save reads in its first wait (read again under the lock): the lines' items and the accounts the return
    // may post to (its party, its charge heads, the items' own accounts found from the
    // items), the posting's voucher id, a return saved again's stored revision, a new one's
    // next number, and whether the number is another return's of the party.
    struct Read {
        document_save::ItemNames items;
        document_save::AccountsRead accounts;
        std::shared_ptr<db::Rows> largest, used;
        std::optional<revision::StoredAhead> revision;
    };
    Read read;
    // The read of whether a return of the party holds `number` (a statement giving it).
    std::shared_ptr<db::Rows> used_ahead(document_save::Ahead& ahead, const QString& number_sql,
                                         const db::Params& number_params)
    {
        db::Params params = number_params;
        for (const db::Param& p : db::Params{h.hid, ctx.fid, kFirstReturnTp, kLastReturnTp}) params.push_back(p);
        return ahead.rows("SELECT 1 FROM " + vat_table(fam.return_table) + " WHERE invoice_number = " + number_sql +
                              " AND hid = ? AND fid = ? AND tp >= ? AND tp <= ? LIMIT 1",
                          params);
    }
    Read read_with_lock(document_save::Ahead& ahead)
    {
        Read a;
        const std::vector<qint64> ids = vat_line_items(b, t());
        a.items = ahead.item_names(ids);
        a.accounts = ahead.accounts(ctx.fid, vat_account_names(t(), kind_info(kind).tax_account), {h.hid}, {ids, kItemAccountSuffix});
        if (fam.posted()) voucher = ahead.voucher_id(h.date);
        if (resave) {
            a.revision.emplace(ahead.revision(vat_return_rows(ctx, fam, *req.recalled)));
        } else if (req.take_next) {
            const auto [sql, params] = largest_return_read(ctx);
            a.largest = ahead.rows(sql, params);
            a.used = used_ahead(ahead, "COALESCE((" + sql + "), 0) + 1", params);
        } else {
            a.used = used_ahead(ahead, "?", {req.number});
        }
        return a;
    }

    // The checks, on what was read in the first wait: the charge heads, the dates, the numbers
    // typed, the party, the freight and the amounts.
    void check(const Read& read)
    {
        heads = vat_charge_heads(c, ctx, t());
        if (!h.org_date.isValid())
            throw Refusal("Sorry ,Date not in the Transaction Period", "Check date", ui::vbExclamation, "txt_org_date");
        if (!h.date.isValid() || h.date < ctx.year_from || h.date > ctx.year_to)
            throw Refusal("Sorry ,Original Date not in the Transaction Period", "Check date", ui::vbExclamation,
                          "txt_date");
        if ((resave || !req.take_next) && req.number <= 0) throw vat_required("Invoice Number", "txt_inv_no");
        if (h.org_inv.trimmed().isEmpty()) throw vat_required("Original Invoice Number", "txt_org_inv");
        if (!vat_party_saved(c, ctx, read.accounts, h.hid)) throw Refusal(kSelectSavedAccount, QString(), ui::vbOKOnly, "txt_party_nm");
        vat_check_freight_option(h, t());
        items = vat_items_of(read.items.by_id(), b, t());
        vat_check_amounts(t());
    }

    // A return saved again checks its revision and its earlier copy goes; a new one takes
    // the next number, which no other return of the party may hold.
    db::SavedDocument take_number(const Read& read)
    {
        if (resave) {
            res.revision = revision::check_save_again(*read.revision, req.revision,
                                                      "Sales Return No " + QString::number(req.recalled->number));
            vat_remove_return(c, ctx, fam, *req.recalled, vat_return_vouchers(c, ctx, fam, *req.recalled));
        }
        number = req.take_next && !resave ? 1 + largest_of(*read.largest) : req.number;
        const bool used = read.used ? !read.used->empty()
                                    : c.first("SELECT 1 FROM " + vat_table(fam.return_table) +
                                                  " WHERE invoice_number = ? AND hid = ? AND fid = ? AND tp >= ? AND "
                                                  "tp <= ? LIMIT 1",
                                              {number, h.hid, ctx.fid, kFirstReturnTp, kLastReturnTp})
                                          .has_value();
        if (used) throw Refusal(kNumberUsed, QString(), ui::vbOKOnly);
        res.number = number;
        return {"Sales Return No " + QString::number(number), return_key(fam, {h.hid, number}), number, res.revision};
    }

    // The header's columns, the same on every line of the return.
    Columns header_values() const
    {
        const Totals& tt = t();
        Columns header{
            {"fid", ctx.fid},
            {"hid", h.hid},
            {"tranct_date", h.date},
            {"invoice_number", number},
            {"ttl_wt", format_00_0(tt.weight.to_double())},
            {"ttl_amt", tt.goods},
            {"vat", tt.tax},
            {"lr_frt", tt.freight},
            {"grnd_ttl", tt.grand},
            {"tax_rt", h.bill_rate.value_or(Money())},
            {"too", h.to},
            {"fr", h.from},
            {"rmrks", h.remarks},
            {"tp", return_tp(kind)},
            {"ins_amt", tt.insurance},
            {"ord_by", h.ord_by},
            {"frt_les", vat_freight_flag(h.mode)},
            {"aft_lr_frt", format_00_00(tt.after_freight)},
            {"hdprt", vat_dispatch_text(h)},
            {"lor_no", h.lorry_no.trimmed()},
            {"org_inv", double(org_inv())},
            {"org_dt", h.org_date},
        };
        for (int k = 0; k < kCharges; ++k) {
            const Charge& ch = tt.charges[size_t(k)];
            if (ch.amount.is_zero()) continue;
            header.push_back({QString("prt%1").arg(k + 1), ch.head.trimmed()});
            header.push_back({QString("hd%1").arg(k + 1), heads[size_t(k)]});
            header.push_back({QString("amt%1").arg(k + 1), ch.amount});
        }
        for (int k = 0; k < 6; ++k) header.push_back({QString("n%1").arg(k + 1), h.notes[size_t(k)].trimmed()});
        for (int k = 0; k < 4; ++k) header.push_back({QString("add%1").arg(k + 1), h.address[size_t(k)].trimmed()});
        return header;
    }

    void write_rows()
    {
        const Columns header = header_values();
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const LineFigures& f = t().lines[i];
            if (f.amount.is_zero()) continue;
            const Line& l = b.lines[i];
            Columns row = header;
            row.insert(row.end(), {
                {"des", l.des.trimmed().isEmpty() ? l.item : l.des},
                {"andgi", l.andgi.to_double()},
                {"bodh", l.bodh.to_double()},
                {"plst", l.plst.to_double()},
                {"no_of_bags", l.bags.to_double()},
                {"wt", f.weight.to_double()},
                {"rate", f.rate},
                {"amt", f.amount},
                {"it_id", l.it_id},
            });
            c.insert_row(fam.return_table, row);
            last_item = l.it_id;
            ++res.rows;
        }
        if (resave) revision::stamp(c, vat_return_rows(ctx, fam, {h.hid, number}), res.revision);
        c.insert_row("p_reg", {{"fid", ctx.fid},
                               {"hd_id", h.hid},
                               {"it_id", last_item},
                               {"tp", return_tp(kind)},
                               {"billno", number},
                               {"tr_dt", h.date},
                               {"sls_ret_val", t().goods},
                               {"sls_ret_tax", t().tax},
                               {"expns", others()},
                               {"ttl", t().grand},
                               {"ttl_wt", t().weight.to_double()},
                               {"org_inv", org_inv()},
                               {"org_dt", h.org_date}});
    }

    // The voucher: every side the sale's reversed.
    void post() override
    {
        const Totals& tt = t();
        const QString n = QString::number(number);
        const posting::Columns goods_prt{{"prt", "Sales Return Inv No-" + n}};
        posting::Posting p = vat_voucher(ctx, h.date, fam.return_journal_column, n, "Salse Return Inv No-" + n);
        posting::given_voucher_sent_ahead(p, voucher.value());
        for (const VatItemSum& s : vat_item_sums(b, tt)) {
            posting::Columns own = goods_prt;
            own.push_back({"it_id", s.it_id});
            own.push_back({"trading_pq", s.wt.to_double()});
            p.lines.push_back(posting::Line::by_sign(vat_item_account(c, ctx, items[s.it_id]), -s.amt, own));
        }
        if (tt.tax > Money())
            p.lines.push_back(
                posting::Line::debit(vat_system_account(c, ctx, return_tax_account(kind)), tt.tax, goods_prt));
        if (!tt.freight.is_zero() && h.mode != FreightMode::none)
            p.lines.push_back(posting::Line::by_sign(vat_system_account(c, ctx, "Lorry Frieght Account"),
                                                     h.mode == FreightMode::less ? tt.freight : -tt.freight));
        if (!tt.insurance.is_zero())
            p.lines.push_back(posting::Line::by_sign(vat_system_account(c, ctx, "Insurance Account"), -tt.insurance));
        for (int k = 0; k < kCharges; ++k)
            if (!tt.charges[size_t(k)].amount.is_zero())
                p.lines.push_back(posting::Line::by_sign(heads[size_t(k)], -tt.charges[size_t(k)].amount));
        const QString reg_type = return_register_type(kind);
        p.lines.push_back(posting::Line::credit(h.hid, tt.grand,
                                                {{"type_in_reg", reg_type.isEmpty() ? db::Param() : db::Param(reg_type)},
                                                 {"sr_basic_value", tt.goods},
                                                 {"sr_tax", tt.tax},
                                                 {"total_wt", tt.weight.to_double()},
                                                 {"it_id", last_item},
                                                 {"others", others()},
                                                 {"org_inv", org_inv()},
                                                 {"org_dt", h.org_date}}));
        if (fam.posted()) res.q_id = vat_post(c, ctx, p);
    }
};

}

SaveResult save_return(db::Connection& c, const Context& ctx, const Family& fam, const ReturnRequest& req)
{
    return document_save::run<ReturnSave>(c, ctx.fid, ctx, fam, req);
}

// ---- Removals ---------------------------------------------------------------------------------------

void force_delete_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number)
{
    const KindInfo& info = kind_info(kind);
    const QString where = vat_table(fam.number_column) + " = ? AND tp = ? AND fid = ? AND tranct_date >= ? AND "
                                                          "tranct_date <= ?" + vat_own_rows(fam);
    const db::Params params{number, kind, ctx.fid, ctx.year_from, fam.period_end(ctx)};
    // The bill's party read first; the firm's lock goes with the removals and COMMIT, the
    // read read again under it (journal::as_journal_save).
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) {
        const auto first = c.first(
            "SELECT hid FROM " + vat_table(fam.table) + " WHERE " + where + " ORDER BY sr_no LIMIT 1", params);
        if (!first || number <= 0) throw Refusal(kNoSuchBill, "Sorry", ui::vbInformation);
        c.exec(db::writes({fam.table}, "DELETE FROM " + vat_table(fam.table) + " WHERE " + where), params);
        if (fam.posted()) {
            bill::remove_journal_rows(c, ctx, vat_posting_of(ctx, fam, kind, number));
            bill::remove_journal_rows(c, ctx, bill::cash_receipt_of(fam.journal_column, number, first->i64("hid")));
        }
        vat_release_number(c, ctx, fam, info.register_table, number);
    });
}

void cancel_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number)
{
    force_delete_bill(c, ctx, fam, kind, number);
}

void cancel_document(db::Connection& c, const Context& ctx, const Family& fam, qint64 number, qint64 hid,
                     const QDate& date)
{
    db::Transaction tx(c);
    if (c.exec(db::writes({fam.table}, "DELETE FROM " + vat_table(fam.table) + " WHERE " +
                                           vat_table(fam.number_column) +
                                           " = ? AND hid = ? AND tranct_date = ? AND fid = ?"),
               {number, hid, date, ctx.fid}) == 0)
        throw Refusal(kNoSuchBill, "Sorry", ui::vbInformation);
    tx.commit();
}

void cancel_return(db::Connection& c, const Context& ctx, const Family& fam, const ReturnId& id)
{
    // The return and its vouchers read first; the firm's lock goes with the removals and
    // COMMIT, what was read read again under it (journal::as_journal_save).
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) {
        if (!c.first("SELECT 1 FROM " + vat_table(fam.return_table) +
                         " WHERE invoice_number = ? AND hid = ? AND fid = ? AND tp >= ? AND tp <= ? AND tranct_date >= ? "
                         "AND tranct_date <= ? LIMIT 1",
                     {id.number, id.hid, ctx.fid, kFirstReturnTp, kLastReturnTp, ctx.year_from, ctx.year_to}))
            throw Refusal(kNoSuchBill, "Sorry", ui::vbInformation);
        vat_remove_return(c, ctx, fam, id, vat_return_vouchers(c, ctx, fam, id));
    });
}

}
