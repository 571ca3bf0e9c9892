#include "engine/gst/mdl_gst_bill.h"
#include "engine/common/items/items.h"
#include "engine/common/heads/heads.h"
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/common/mdl_bill_receipts.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/common/firms/firms.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/sql_marks.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_base.h"
#include <QDateTime>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <map>

namespace gst_bill {

namespace {

using Values = std::vector<std::pair<QString, db::Param>>;

// Some amount columns are money in one table and real numbers in the other (the proforma
// table keeps the older types): each is bound as its column stores it.
using schema::amount_param;
using schema::amount_of;

db::Param optional_text(const std::optional<QString>& t) { return t ? db::Param(*t) : db::Param(); }

// Replaces a column's value, or adds the column.
void set_value(Values& v, const QString& column, const db::Param& value)
{
    for (auto& [name, old] : v)
        if (name == column) {
            old = value;
            return;
        }
    v.push_back({column, value});
}

// Tax columns of a line: every rate and value is a number, 0 for a tax the line does
// not bear (a local line's IGST, every tax of a bill of supply). The return reads the
// rates as numbers: a NULL rate kept local sales and bills of supply out of it.
void add_tax(Values& v, const LineTax& t)
{
    v.push_back({"sgst_rate", t.sgst_rate.value_or(Money())});
    v.push_back({"sgst_value", t.sgst_rate ? t.sgst : Money()});
    v.push_back({"cgst_rate", t.cgst_rate.value_or(Money())});
    v.push_back({"cgst_value", t.cgst_rate ? t.cgst : Money()});
    v.push_back({"igst_rate", t.igst_rate.value_or(Money())});
    v.push_back({"igst_value", t.igst_rate ? t.igst : Money()});
}

// The columns a line sets, pending or stored, in `table`.
Values line_values(const Line& l, DiscountStore discount, const QString& table)
{
    const Money amt = discount == DiscountStore::gross_in_amt ? l.gross() : l.amt;
    Values v{
        {"it_id", l.it_id},
        {"des", l.des.trimmed()},
        {"andgi", 0.0},
        {"bodh", l.bodh},
        {"plst", 0.0},
        {"no_of_bags", l.bags},
        {"wt", l.wt},
        {"rate", l.rate},
        {"amt", amt},
        {"print_row_wt", weight_print_text(l.wt)},
        {"print_rate", amount_print_text(l.rate)},
        {"print_row_bastani", amount_print_text(amt)},
    };
    if (discount != DiscountStore::none) {
        v.push_back({"disc_perc", amount_param(table, "disc_perc", l.disc_perc)});
        v.push_back({"disc_amt", amount_param(table, "disc_amt", l.disc_amt)});
    }
    if (discount == DiscountStore::gross_in_amt) v.push_back({"net_amt", l.amt});
    add_tax(v, l.tax);
    return v;
}

std::optional<Money> money_or_null(const db::Row& r, const char* column)
{
    if (r.is_null(column)) return std::nullopt;
    return r.money(column);
}

// A line of `table` as its screen stores it: the discount read back, the net taken from
// net_amt where the gross stands in amt.
Line line_of_row(const db::Row& r, DiscountStore discount, const QString& table)
{
    Line l = gst_bill::line_of(r, {"sr_no", "item_name", "des"});
    if (discount == DiscountStore::none) return l;
    l.disc_perc = amount_of(r, table, "disc_perc");
    l.disc_amt = amount_of(r, table, "disc_amt");
    if (discount == DiscountStore::gross_in_amt) l.amt = r.is_null("net_amt") ? l.amt - l.disc_amt : r.money("net_amt");
    return l;
}

QString lines_select(const QString& table)
{
    return "SELECT d.*, i.it_nm AS item_name FROM " + db::checked_identifier(table) +
           " d LEFT JOIN item_master i ON i.it_id = d.it_id";
}

// Consignment bills (kind 4) are numbered on their own; a NULL kind is not 4.
const char* kNotConsignment = "COALESCE(tp, 0) <> 4";

// PCA bills (kind 3) share the sale lines' table and its numbers but are numbered,
// replaced and cancelled by their own form: a bill number of this family never names them.
QString not_pca_bill(const Doc& doc, const QString& prefix = QString())
{
    if (doc.table.compare("invoice_details_master", Qt::CaseInsensitive) != 0) return QString();
    return " AND COALESCE(" + prefix + "tp, 0) <> 3";
}

QString number_condition(const Doc& doc)
{
    QString where = db::checked_identifier(doc.number_column) + " = ? AND fid = ?";
    if (!doc.proforma) where += QString(" AND ") + kNotConsignment + not_pca_bill(doc);
    return where;
}

// The number's rows of the families beside the GST screens (the VAT-days bills, the
// direct export): neither marked by a screen nor naming a GST kind.
QString other_family_condition(const Doc& doc)
{
    return number_condition(doc) + " AND bill_form IS NULL AND gst_type IS NULL";
}

// The screen's own rows and the unmarked older ones of a GST screen; the mark is bound as
// the last parameter of the condition. The other families sharing the table (the VAT-days
// bills, the direct export) write neither a mark nor a GST kind: an unmarked row is a GST
// screen's only when it names its kind.
QString own_rows(const QString& prefix = QString())
{
    return "(" + prefix + "bill_form = ? OR (" + prefix + "bill_form IS NULL AND " + prefix +
           "gst_type IS NOT NULL))";
}

// Which document a command works on: its number (a supplier's bill: the supplier and its
// number as typed), and a new bill's number as its save takes it (which the server may
// take anew under the number lock: the rows bind it, never `number`).
struct DocRef {
    qint64 number = 0;
    qint64 supplier = 0;
    QString supplier_number;
    std::optional<db::ProposedNumber> taken;
};
db::Param number_of(const DocRef& ref) { return ref.taken ? ref.taken->value() : db::Param(ref.number); }
bool same_ref(const Doc& doc, const DocRef& a, const DocRef& b)
{
    if (doc.purchase && !doc.proforma)
        return a.supplier == b.supplier && a.supplier_number.trimmed() == b.supplier_number.trimmed();
    return a.number == b.number;
}

// The rows of a document of the screen: its key, the firm, (consignment rows left out of
// bills,) its voucher kind and the screen's own and unmarked rows.
struct RowKey {
    QString where;
    db::Params params;
};
RowKey rows_of(const Context& ctx, const Doc& doc, const DocRef& ref, const QString& prefix = QString())
{
    RowKey k;
    if (doc.purchase && !doc.proforma) {
        k.where = prefix + "party_invoice_number = ? AND " + prefix + "hid = ? AND " + prefix + "fid = ?";
        k.params = {ref.supplier_number.trimmed(), ref.supplier, ctx.fid};
    } else {
        k.where = prefix + db::checked_identifier(doc.number_column) + " = ? AND " + prefix + "fid = ?";
        k.params = {number_of(ref), ctx.fid};
        if (!doc.proforma) k.where += " AND COALESCE(" + prefix + "tp, 0) <> 4" + not_pca_bill(doc, prefix);
    }
    if (!doc.vochtype.isEmpty()) {
        k.where += " AND " + prefix + "vochtype = ?";
        k.params.push_back(doc.vochtype);
    }
    k.where += " AND " + own_rows(prefix);
    k.params.push_back(doc.bill_form);
    return k;
}
// The same within the financial year.
RowKey rows_in_year(const Context& ctx, const Doc& doc, const DocRef& ref)
{
    RowKey k = rows_of(ctx, doc, ref);
    k.where += " AND tranct_date >= ? AND tranct_date <= ?";
    k.params.push_back(ctx.year_from);
    k.params.push_back(ctx.year_to);
    return k;
}

// The document's rows as the revision check reads them, and its name in the refusal.
revision::DocumentRows revision_rows(const Context& ctx, const Doc& doc, const DocRef& ref)
{
    const RowKey k = rows_in_year(ctx, doc, ref);
    return {doc.table, k.where, k.params};
}
QString document_name(const Doc& doc, const DocRef& ref)
{
    if (doc.purchase && !doc.proforma) return "Bill No " + ref.supplier_number.trimmed();
    const QString word = doc.proforma ? "Profarma Bill" : doc.debit_note || doc.vochtype == "Debit Note" ? "Debit Note" : "Bill";
    return word + " No " + QString::number(ref.number);
}

QString key_of(const Doc& doc, const DocRef& ref)
{
    const QString kind = doc.table.toLower() + " " + doc.vochtype + " ";
    if (doc.purchase && !doc.proforma) return kind + QString::number(ref.supplier) + " " + ref.supplier_number.trimmed();
    return kind + doc.number_column.toLower() + " " + QString::number(ref.number);
}

db::Param journal_tp(const Family& fam) { return fam.kind_value > 6 ? db::Param(fam.kind_value) : db::Param(); }

// The rows of the journal that a document number's posting wrote. Postings of a voucher
// kind carry it with voch_no; the others carry none.
// A bill's posting is dated on the bill's date: with the date its stored rows carry, a
// voucher of the same number and kind that another family posted on another day (a
// VAT-days bill of the number) stays.
posting::Removal posting_of(const Context& ctx, const Family& fam, const Doc& doc, const db::Param& number,
                            const QDate& stored = QDate())
{
    posting::Removal r;
    r.where = {{doc.journal_column, number}, {"tp", journal_tp(fam)}, {"entr_tp", 0}, {"pca_sales", db::Param()}};
    if (doc.vochtype.isEmpty()) r.where.push_back({"vochtype", db::Param()});
    else {
        r.where.push_back({"vochtype", doc.vochtype});
        r.where.push_back({"voch_no", number});
    }
    r.from = stored.isValid() ? stored : ctx.year_from;
    r.to = stored.isValid() ? stored : ctx.year_to;
    return r;
}

// The days whose cash receipts F9 booked for a bill of the screen dated `date` go: the
// number's receipt days in the year but those of a day of another family's bill of the
// number (a VAT-days cash sale books its own receipt on its own date, which stays). A
// receipt booked before the bill's date was changed still goes; the bill's own date always
// counts. Read before anything is removed (the other families' rows are never the screen's),
// so that the removals wait for nothing.
std::vector<QDate> receipt_days(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, qint64 number,
                                const QDate& date)
{
    const QString col = db::checked_identifier(fam.journal_number_column);
    const db::Rows days = c.query("SELECT DISTINCT tr_dt FROM cash_book WHERE fid = ? AND " + col +
                                      " = ? AND entr_tp = 1 AND tr_dt >= ? AND tr_dt <= ?",
                                  {ctx.fid, number, ctx.year_from, ctx.year_to});
    std::vector<QDate> out;
    for (const db::Row& d : days) {
        const QDate day = d.date("tr_dt");
        if (day != date && c.first("SELECT 1 FROM " + db::checked_identifier(doc.table) + " WHERE " +
                                       other_family_condition(doc) + " AND tranct_date = ? LIMIT 1",
                                   {number, ctx.fid, day}))
            continue;
        out.push_back(day);
    }
    return out;
}

// Removes the number's cash receipts of those days.
void remove_receipts(db::Connection& c, const Context& ctx, const Family& fam, qint64 number,
                     const std::vector<QDate>& days)
{
    for (const QDate& day : days) {
        posting::Removal r = bill::cash_receipt_of(fam.journal_number_column, number);
        r.from = day;
        r.to = day;
        bill::remove_journal_rows(c, ctx, r);
    }
}

// A supplier's bill's earlier postings in the year: the vouchers of its kind and number
// whose party row is the supplier's.
std::vector<qint64> supplier_postings(db::Connection& c, const Context& ctx, const Doc& doc, const DocRef& ref)
{
    std::vector<qint64> out;
    for (const db::Row& v :
         c.query("SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND entr_tp = 0 AND vochtype = ? AND "
                 "party_invoice_number = ? AND hd_id = ? AND tr_dt >= ? AND tr_dt <= ? AND q_id IS NOT NULL",
                 {ctx.fid, doc.vochtype, ref.supplier_number.trimmed(), ref.supplier, ctx.year_from, ctx.year_to}))
        out.push_back(v.i64("q_id"));
    return out;
}
void remove_vouchers(db::Connection& c, const Context& ctx, const std::vector<qint64>& vouchers)
{
    for (qint64 q : vouchers) {
        posting::Removal r;
        r.q_id = q;
        bill::remove_journal_rows(c, ctx, r);
    }
}

// The stock rows of a bill of a voucher kind: its firm, kind and number (a supplier's
// bill's number read as a number, and the date its earlier version was stored on).
void remove_stock_rows(db::Connection& c, const Context& ctx, const Doc& doc, const DocRef& ref, const QDate& stored)
{
    if (doc.purchase) {
        if (!stored.isValid()) return;
        c.exec(db::writes({"stock_book"},
                          "DELETE FROM stock_book WHERE fid = ? AND vochtype = ? AND voch_no = ? AND tr_dt = ?"),
               {ctx.fid, doc.vochtype, supplier_number_value(ref.supplier_number), stored});
        return;
    }
    c.exec(db::writes({"stock_book"}, "DELETE FROM stock_book WHERE fid = ? AND vochtype = ? AND voch_no = ?"),
           {ctx.fid, doc.vochtype, number_of(ref)});
}

// Removes a bill's earlier postings (and stock rows), as the save and Cancel find them;
// `stored` is the date of its stored rows (invalid: it has none). A supplier's bill's
// postings are `supplier_vouchers` when the caller read them before its first write, else
// read here.
void remove_earlier_posting(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc,
                            const DocRef& ref, const QDate& stored,
                            const std::optional<std::vector<qint64>>& supplier_vouchers = std::nullopt)
{
    if (!doc.posted()) return;
    if (fam.voucher_kinds) remove_stock_rows(c, ctx, doc, ref, stored);
    if (doc.purchase) remove_vouchers(c, ctx, supplier_vouchers ? *supplier_vouchers : supplier_postings(c, ctx, doc, ref));
    else bill::remove_journal_rows(c, ctx, posting_of(ctx, fam, doc, number_of(ref), stored));
}

// The read of the date the document's rows in the year were stored on (no row when there
// are none).
std::pair<QString, db::Params> stored_date_read(const Context& ctx, const Doc& doc, const DocRef& ref)
{
    const RowKey k = rows_in_year(ctx, doc, ref);
    return {"SELECT tranct_date FROM " + db::checked_identifier(doc.table) + " WHERE " + k.where +
                " ORDER BY sr_no LIMIT 1",
            k.params};
}

// The date the document's rows in the year were stored on; invalid when there are none.
QDate stored_date(db::Connection& c, const Context& ctx, const Doc& doc, const DocRef& ref)
{
    const auto [sql, params] = stored_date_read(ctx, doc, ref);
    const auto r = c.first(sql, params);
    return r ? r->date("tranct_date") : QDate();
}

// The read of whether a stored document holds the number (a row when it does): of any
// screen for the invoice series, of the kind and the screen for a family with voucher kinds.
std::pair<QString, db::Params> number_taken_read(const Context& ctx, const Doc& doc, const DocRef& ref)
{
    const QString table = db::checked_identifier(doc.table);
    if (doc.vochtype.isEmpty())
        return {"SELECT 1 FROM " + table + " WHERE " + number_condition(doc) + " LIMIT 1", {number_of(ref), ctx.fid}};
    const RowKey k = rows_of(ctx, doc, ref);
    return {"SELECT 1 FROM " + table + " WHERE " + k.where + " LIMIT 1", k.params};
}

QString item_account_name(const QString& item) { return item + " Purchase and Sales A/c"; }

}

void add_lorry_columns(std::vector<std::pair<QString, db::Param>>& header, const Lorry& lorry,
                       const std::function<db::Param(const QString& column, Money amount)>& amount)
{
    header.insert(header.end(), {
        {"frt_les", lorry.mode == FreightMode::own ? 1 : 0},
        {"lor_no", lorry.lorry_no.trimmed()},
        {"lorry_number", lorry.lorry_no.trimmed()},
        {"driver_name", lorry.driver.trimmed()},
        {"owner_name", lorry.owner.trimmed()},
        {"dlno", lorry.dlno.trimmed()},
        {"transporter", lorry.transport.trimmed()},
        {"checkpostname", lorry.checkpost.trimmed()},
        {"frieght_per_bag", amount("frieght_per_bag", lorry.per_bag)},
        {"total_frieght", amount("total_frieght", lorry.freight)},
        {"advance_paid", amount("advance_paid", lorry.advance)},
        {"balance_frieght", amount("balance_frieght", lorry.balance)},
    });
}

namespace {

// The entry of `sums` that `same` picks, added from `fresh` when there is none yet.
template <typename Sum, typename Same>
Sum& sum_in(std::vector<Sum>& sums, const Sum& fresh, Same same)
{
    const auto it = std::find_if(sums.begin(), sums.end(), same);
    if (it != sums.end()) return *it;
    sums.push_back(fresh);
    return sums.back();
}

struct ItemSum {
    qint64 it_id = 0;
    Money amt;
    Weight wt;
};
std::vector<ItemSum> item_sums(const std::vector<const Line*>& lines)
{
    std::vector<ItemSum> items;
    for (const Line* l : lines) {
        ItemSum& s = sum_in(items, {l->it_id, Money(), Weight()}, [&](const ItemSum& x) { return x.it_id == l->it_id; });
        s.amt += l->amt;
        s.wt += Weight::from_double(l->wt);
    }
    return items;
}

// The read of a document's rows: its party's state and its charge heads' names come with
// them.
std::pair<QString, db::Params> rows_read(const Context& ctx, const Doc& doc, const DocRef& ref)
{
    const RowKey k = rows_of(ctx, doc, ref, "d.");
    QString heads, joins;
    for (int n = 1; n <= 4; ++n) {
        heads += QString(", h%1.hd_nm AS yb_head%1").arg(n);
        joins += QString(" LEFT JOIN head_master h%1 ON h%1.hd_id = d.hd%1 AND h%1.fid = d.fid").arg(n);
    }
    return {"SELECT d.*, i.it_nm AS item_name, p.st AS yb_party_state" + heads + " FROM " +
                db::checked_identifier(doc.table) +
                " d LEFT JOIN item_master i ON i.it_id = d.it_id LEFT JOIN head_master p ON p.hd_id = d.hid AND "
                "p.fid = d.fid" +
                joins + " WHERE " + k.where + " ORDER BY d.sr_no",
            k.params};
}

std::optional<StoredBill> stored_bill_of(const Doc& doc, const DocRef& ref, const db::Rows& rows)
{
    if (rows.empty()) return std::nullopt;

    StoredBill s;
    s.number = ref.number;
    const db::Row& r = rows.front();
    s.supplier_number = r.text("party_invoice_number");
    Header& h = s.bill.header;
    h.hid = r.i64("hid");
    h.date = r.date("tranct_date");
    h.kind = kind_of_stored(r.value("tp"), r.text("gst_type")).value_or(Kind::none);
    h.party_state = r.text("yb_party_state");
    h.ord_by = r.text("ord_by");
    h.to = r.text("too");
    h.from = r.text("fr");
    h.del_state = r.text("del_state");
    h.del_state_code = r.text("del_state_code");
    for (int k = 0; k < 4; ++k) h.address[size_t(k)] = r.text(QString("add%1").arg(k + 1));
    for (int k = 0; k < 6; ++k) h.notes[size_t(k)] = r.text(QString("n%1").arg(k + 1));
    for (int k = 0; k < 4; ++k) {
        const QString hd = QString("hd%1").arg(k + 1);
        QString head = r.text(QString("prt%1").arg(k + 1));
        if (!r.is_null(hd)) {
            const QString name = r.text(QString("yb_head%1").arg(k + 1));
            if (!name.isEmpty()) head = name;
        }
        h.heads[size_t(k)] = head;
        if (k < 3) h.charges[size_t(k)] = amount_of(r, doc.table, QString("amt%1").arg(k + 1));
    }
    Lorry& lo = h.lorry;
    lo.transport = r.text("transporter");
    lo.lorry_no = r.text("lorry_number");
    lo.owner = r.text("owner_name");
    lo.driver = r.text("driver_name");
    lo.dlno = r.text("dlno");
    lo.checkpost = r.text("checkpostname");
    lo.per_bag = amount_of(r, doc.table, "frieght_per_bag");
    lo.freight = amount_of(r, doc.table, "total_frieght");
    lo.advance = amount_of(r, doc.table, "advance_paid");
    lo.balance = amount_of(r, doc.table, "balance_frieght");
    if (!r.is_null("lr_frt")) lo.mode = r.i64("frt_les") == 1 ? FreightMode::own : FreightMode::party;
    h.freight = amount_of(r, doc.table, "lr_frt");
    if (r.has("customer_name")) {
        h.customer_name = r.text("customer_name");
        h.customer_place = r.text("customer_place");
        h.cell_no = r.text("cell_no");
        h.ref_by = r.text("ref_by");
        h.card = r.text("card_dtls");
    }
    s.grand = amount_of(r, doc.table, "grnd_ttl");
    for (const db::Row& row : rows) {
        s.bill.lines.push_back(line_of_row(row, doc.discount, doc.table));
        if (!row.is_null("ewayno")) h.eway = row.text("ewayno");
        s.revision = std::max(s.revision, row.i64(revision::kColumn));
    }
    return s;
}

std::optional<StoredBill> load_rows(db::Connection& c, const Context& ctx, const Doc& doc, const DocRef& ref)
{
    const auto [sql, params] = rows_read(ctx, doc, ref);
    return stored_bill_of(doc, ref, c.query(sql, params));
}

}

qint64 supplier_number_value(const QString& supplier_number)
{
    const QString t = supplier_number.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    return n == 0 ? 0 : t.left(std::min(n, 18)).toLongLong();
}

QString document_key(const Doc& doc, qint64 number, qint64 supplier, const QString& supplier_number)
{
    return key_of(doc, {number, supplier, supplier_number});
}

QString document_name(const Doc& doc, qint64 number, const QString& supplier_number)
{
    return document_name(doc, DocRef{number, 0, supplier_number});
}

std::shared_ptr<bill::PendingLineWrite> send_pending_line(db::Connection& c, const Context& ctx, qint64 hid,
                                                          const QDate& date, const Line& l, const Family& fam,
                                                          std::function<void()> answered)
{
    Values v{{"fid", ctx.fid},       {"hid", hid},
             {"tranct_date", date},  {"invoice_number", 0},
             {"pending_copy", ctx.copy}, {"bill_form", fam.bill_form}, {"voch_type", invoice_side::sale}};
    for (auto& x : line_values(l, fam.discount, "invoice_details_master")) v.push_back(x);
    schema::with_amounts_kept("invoice_details_master", v);
    return bill::send_pending_line(c, "invoice_details_master", v, "sr_no", std::move(answered));
}

qint64 add_pending_line(db::Connection& c, const Context& ctx, qint64 hid, const QDate& date, const Line& l,
                        const Family& fam)
{
    return send_pending_line(c, ctx, hid, date, l, fam)->key(c);
}

Line stored_pending_line(const Line& l, qint64 sr_no, const Family& fam)
{
    // The row as written, read as pending_lines reads it.
    std::vector<QString> names{"sr_no", "item_name"};
    std::vector<QVariant> values{sr_no, l.item_name};
    for (auto& [column, value] : line_values(l, fam.discount, "invoice_details_master")) {
        names.push_back(column);
        values.push_back(value.to_variant(db::Backend::SQLite));
    }
    Line stored = line_of_row(db::Row(std::move(names), std::move(values)), fam.discount, "invoice_details_master");
    stored.pending = true;
    return stored;
}

void update_line(db::Connection& c, const Context& ctx, const QString& table, const Line& l, const Family& fam)
{
    QStringList sets;
    db::Params params;
    for (auto& [column, value] : line_values(l, fam.discount, table)) {
        sets << column + " = ?";
        params.push_back(value);
    }
    params.push_back(l.sr_no);
    params.push_back(ctx.fid);
    c.exec(db::writes({table}, "UPDATE " + db::checked_identifier(table) + " SET " + sets.join(", ") +
                                   " WHERE sr_no = ? AND fid = ?"),
           params);
}

void delete_line(db::Connection& c, const Context& ctx, const QString& table, qint64 sr_no)
{
    c.exec(db::writes({table}, "DELETE FROM " + db::checked_identifier(table) + " WHERE sr_no = ? AND fid = ?"),
           {sr_no, ctx.fid});
}

std::vector<Line> pending_lines(db::Connection& c, const Context& ctx, const Family& fam)
{
    std::vector<Line> out;
    for (const db::Row& r : c.query(lines_select("invoice_details_master") +
                                        " WHERE d.fid = ? AND d.invoice_number = 0 AND d.pending_copy = ? "
                                        "AND d.bill_form = ? ORDER BY d.sr_no",
                                    {ctx.fid, ctx.copy, fam.bill_form}))
    {
        out.push_back(line_of_row(r, fam.discount, "invoice_details_master"));
        out.back().pending = true;
    }
    return out;
}

std::optional<PendingHead> pending_head(db::Connection& c, const Context& ctx, const Family& fam)
{
    const auto r = invoice_lines::first_pending_line(c, ctx.fid, ctx.copy, fam.bill_form);
    if (!r) return std::nullopt;
    return PendingHead{r->i64("hid"), r->date("tranct_date")};
}

db::Changed discard_pending_lines(db::Connection& c, const Context& ctx, const Family& fam)
{
    return invoice_lines::discard_pending_lines(c, ctx.fid, ctx.copy, fam.bill_form);
}

std::optional<StoredBill> load_bill(db::Connection& c, const Context& ctx, const Doc& doc, qint64 number)
{
    if (number <= 0) return std::nullopt;
    DocRef ref;
    ref.number = number;
    return load_rows(c, ctx, doc, ref);
}

std::optional<StoredBill> load_supplier_bill(db::Connection& c, const Context& ctx, const Doc& doc, qint64 supplier,
                                             const QString& supplier_number)
{
    if (supplier <= 0 || supplier_number.trimmed().isEmpty()) return std::nullopt;
    DocRef ref;
    ref.supplier = supplier;
    ref.supplier_number = supplier_number;
    return load_rows(c, ctx, doc, ref);
}

namespace {

// The menu entry of the sale bills that keeps the VAT-days bills of a kind.
QString vat_days_entry(const db::Row& r)
{
    static const std::map<int, const char*> entries{{1, "Local Sales"},    {2, "With C Form"},
                                                    {5, "H Form Bill"},    {6, "Without C Form"},
                                                    {7, "Cash Sales"},     {8, "Stock Transfer"},
                                                    {9, "E1 Form Sales"},  {10, "Direct Export"},
                                                    {11, "Purchase Return"}};
    const auto entry = r.is_null("tp") ? entries.end() : entries.find(r.i32("tp"));
    return entry == entries.end() ? QString("Another Screen") : QString("Sale Bills - ") + entry->second;
}

// Where the operator finds the documents a GST screen marked with its name: its menu
// entry, or the quantity bill's voucher kind.
QString gst_screen_entry(const db::Row& r)
{
    static const std::map<QString, const char*> entries{{"frm_gst_sale_bill", "GST Sale Bills - Goods Invoice"},
                                                        {"frm_gst_service_bill", "GST Sale Bills - Service Invoice"},
                                                        {"frm_gst_debit_note",
                                                         "GST Sale Bills - Debit Note(Purchase Return)"},
                                                        {"frm_gst_cash_sales", "GST Sale Bills - Cash Sales"}};
    const QString form = r.text("bill_form").trimmed().toLower();
    if (form == QLatin1String("frm_gst_sale_only_qty")) {
        const QString kind = r.text("vochtype").trimmed();
        return kind.isEmpty() ? QString("Quantity Bills") : "Quantity Bills - " + kind;
    }
    const auto entry = entries.find(form);
    return entry == entries.end() ? QString("Another Screen") : QString(entry->second);
}

} // namespace

std::optional<Refusal> other_family_refusal(db::Connection& c, const Context& ctx, const Doc& doc, qint64 number)
{
    if (number <= 0 || (doc.purchase && !doc.proforma)) return std::nullopt;
    const QString table = db::checked_identifier(doc.table);
    QString where;
    if (const auto r = c.first("SELECT tp FROM " + table + " WHERE " + other_family_condition(doc) +
                                   " ORDER BY sr_no LIMIT 1",
                               {number, ctx.fid}))
        where = vat_days_entry(*r);
    else if (doc.proforma)
        return std::nullopt;
    else if (const auto s = c.first("SELECT bill_form, vochtype FROM " + table + " WHERE " + number_condition(doc) +
                                        " AND bill_form IS NOT NULL AND bill_form <> ? ORDER BY sr_no LIMIT 1",
                                    {number, ctx.fid, doc.bill_form}))
        where = gst_screen_entry(*s);
    else
        return std::nullopt;
    return Refusal(QString("Bill No %1 Belongs To %2.").arg(number).arg(where), "Sorry", ui::vbInformation,
                   "txt_inv_no");
}

namespace {

// The read of the largest number of the document's series (a bill's in the same statement as
// the journal's bill numbers), and whether it is a bill's (two columns, "bills" and "journal").
struct NumberRead {
    QString sql;
    db::Params params;
    bool with_journal = false;
};
NumberRead largest_number_read(const Context& ctx, const Doc& doc)
{
    NumberRead r;
    const QString col = db::checked_identifier(doc.number_column);
    r.sql = "SELECT " + col + " FROM " + db::checked_identifier(doc.table) + " WHERE fid = ? AND " + col + " IS NOT NULL";
    r.params = {ctx.fid};
    const bool series_of_kind = !doc.vochtype.isEmpty() && !doc.proforma;
    if (series_of_kind) {
        // A series per voucher kind among the screen's own rows.
        r.sql += " AND vochtype = ? AND " + own_rows();
        r.params.push_back(doc.vochtype);
        r.params.push_back(doc.bill_form);
    } else if (!doc.proforma && !doc.debit_note) {
        r.sql += QString(" AND ") + kNotConsignment;
    }
    r.sql += " ORDER BY " + col + " DESC LIMIT 1";
    if (!doc.proforma && !doc.debit_note && !series_of_kind) {
        // Bill numbers also stay above the journal's bill numbers (read in the same statement).
        r.with_journal = true;
        r.params.push_back(ctx.fid);
        r.sql = "SELECT (" + r.sql + ") AS bills, (SELECT k_bl_no FROM cash_book WHERE fid = ? AND "
                "k_bl_no IS NOT NULL ORDER BY k_bl_no DESC LIMIT 1) AS journal";
    }
    return r;
}

qint64 whole_number(const QVariant& v) { return v.isValid() && !v.isNull() ? qint64(v.toDouble()) : 0; }

// The next number as the server works it out from the largest number's read (as next_of
// does): one row, one column.
QString next_number_sql(const NumberRead& read)
{
    if (!read.with_journal) return "SELECT COALESCE(CAST((" + read.sql + ") AS BIGINT), 0) + 1 AS next";
    const QString bills = "COALESCE(CAST(r.bills AS BIGINT), 0)", journal = "COALESCE(CAST(r.journal AS BIGINT), 0)";
    return "SELECT CASE WHEN " + bills + " > " + journal + " THEN " + bills + " ELSE " + journal + " END + 1 AS next FROM (" +
           read.sql + ") r";
}

qint64 next_of(const NumberRead& read, const db::Rows& rows)
{
    if (rows.empty()) return 1;
    const db::Row& r = rows.front();
    return (read.with_journal ? std::max(whole_number(r.value("bills")), whole_number(r.value("journal")))
                              : whole_number(r.value(0))) +
           1;
}

}

qint64 next_free_number(db::Connection& c, const Context& ctx, const Doc& doc)
{
    if (doc.purchase && !doc.proforma) return 0;
    const NumberRead read = largest_number_read(ctx, doc);
    // The lock goes to the server with the read of the largest number.
    db::Transaction tx(c);
    tx.lock(doc.table, ctx.fid);
    const qint64 next = next_of(read, c.query(read.sql, read.params));
    tx.commit();
    return next;
}

std::optional<std::pair<QString, db::Params>> proposed_number_read(const Context& ctx, const Doc& doc)
{
    if (doc.purchase && !doc.proforma) return std::nullopt;
    const NumberRead read = largest_number_read(ctx, doc);
    return std::pair{read.sql, read.params};
}

qint64 proposed_number_of(const Context& ctx, const Doc& doc, const db::Rows& rows)
{
    if (doc.purchase && !doc.proforma) return 0;
    return next_of(largest_number_read(ctx, doc), rows);
}

qint64 proposed_number(db::Connection& c, const Context& ctx, const Doc& doc)
{
    const auto read = proposed_number_read(ctx, doc);
    return read ? proposed_number_of(ctx, doc, c.query(read->first, read->second)) : 0;
}

namespace {

// The goods' journal lines: per item, under the bill kind's caption, or per tax rate with
// the discount debited apart.
void add_goods_lines(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, const Header& h,
                     const std::vector<const Line*>& stored, const std::map<qint64, QString>& item_names,
                     const Totals& t, posting::Posting& p)
{
    switch (fam.goods) {
    case GoodsAccounts::per_item:
        for (const ItemSum& s : item_sums(stored)) {
            const qint64 account = find_or_create_head(c, ctx.fid, item_account_name(item_names.at(s.it_id)), 3, 26);
            heads::open_at_zero_unless_opened(c, account);
            p.lines.push_back(posting::Line::by_sign(account, s.amt, {{"it_id", s.it_id}, {"trading_sq", s.wt}}));
        }
        return;
    case GoodsAccounts::by_kind: {
        const QString name = caption_of(h.kind, doc.purchase);
        if (name.isEmpty()) throw Refusal(posting::kSelectProperAccount, "Sorry", ui::vbInformation);
        p.lines.push_back(posting::Line::credit(find_or_create_head(c, ctx.fid, name, 3, 24), t.goods));
        return;
    }
    case GoodsAccounts::per_rate: {
        struct RateSum {
            Money rate, gross;
            Weight wt;
        };
        std::vector<RateSum> rates;
        for (const Line* l : stored) {
            const Money r = full_rate(l->tax);
            RateSum& s = sum_in(rates, {r, Money(), Weight()}, [&](const RateSum& x) { return x.rate == r; });
            s.gross += l->gross();
            s.wt += Weight::from_double(l->wt);
        }
        for (const RateSum& s : rates) {
            const qint64 account = find_or_create_head(c, ctx.fid, rate_goods_account(s.rate), 3, 24);
            p.lines.push_back(posting::Line::credit(account, s.gross, {{"trading_sq", s.wt}}));
        }
        // The sales accounts keep the goods before their discounts, so the discount is an
        // expense of the profit and loss account (an indirect expense), which the trading
        // statement takes off the profit and the finalisation closes; in "Others" it would
        // stand in neither account and the profit would keep every discount.
        if (t.discount > Money())
            p.lines.push_back(posting::Line::debit(
                find_or_create_head(c, ctx.fid, kSalesDiscountAccount, 100, group_ids::indirect_expenses), t.discount));
        return;
    }
    }
}

}

namespace {
// The accounts a bill's save may post to, by name, read with its number lock (add_goods_lines
// and the posting below name the same; the items' own accounts are found from the items).
QStringList posting_account_names(const Family& fam, const Doc& doc, const Header& h,
                                  const std::vector<const Line*>& stored)
{
    QStringList names;
    names << caption_of(h.kind, doc.purchase);
    for (const Line* l : stored) names << rate_goods_account(full_rate(l->tax));
    names << kSalesDiscountAccount;
    for (const char* tax : {"SGST", "IGST", "CGST"}) names << QString(doc.purchase ? "Input " : "Output ") + tax;
    names << "Lorry Frieght Account" << "Lorry Frieght Advance A/C" << fam.round_off_head;
    for (int k = 0; k < 3; ++k) names << h.heads[size_t(k)].trimmed();
    return names;
}
}

namespace {

// A bill's save, its steps as document_save::run_steps runs them:
//  1. check_entry: the lines with an amount, the date within the year, the totals (no database);
//  2. declare_reads, in one wait with the number lock: the bill's name (name_the_bill), the
//     items and every account the posting names (read_items_and_accounts), and what the
//     number needs (read_under_lock);
//  3. check_read: take_items checks the items read, read_charge_heads finds the charge heads
//     among the accounts read; take_number: the next free number of a new bill, or the number
//     typed or recalled, which no other bill may own, and a bill saved again checks its revision;
//  4. remove_earlier: the earlier bill's posting, stock rows and rows, and the screen's
//     pending lines;
//  5. write_rows: the header on every row, the bill's totals and charges on its first;
//  6. post: the stock book for kinds that keep one, and the journal;
//  7. committed, with the number lock, the rows and the posting in one wait: the bill as
//     stored (its rows read back in that wait).
class BillSave : public document_save::Document {
public:
    BillSave(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, const SaveRequest& req)
        : c(c), ctx(ctx), fam(fam), doc(doc), req(req), h(req.bill.header), supplier_bill(doc.purchase && !doc.proforma)
    {
    }

    SaveResult result() const { return res; }

    QString lock_key() const override { return doc.table; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        name_the_bill();
        read_items_and_accounts(ahead);
        read_under_lock(ahead);
    }
    void check_read() override
    {
        take_items();
        read_charge_heads();
    }
    void remove_earlier() override { remove_earlier_version(); }
    void committed() override
    {
        // A new bill's number as the server took it.
        if (ref.taken) ref.number = number = res.number = ref.taken->taken();
        res.stored = stored_bill_of(doc, ref, *stored_rows);
    }

private:
    db::Connection& c;
    const Context& ctx;
    const Family& fam;
    const Doc& doc;
    const SaveRequest& req;
    const Header& h;
    const bool supplier_bill;
    SaveResult res;
    std::vector<const Line*> stored;
    std::map<qint64, QString> item_names;
    std::vector<qint64> item_ids;
    document_save::ItemNames items_read;
    std::array<qint64, 4> head_ids{};
    DocRef ref;
    bool again = false;  // the bill recalled or saved here, saved again
    qint64 number = 0;
    // On a server: the posting's voucher id, taken with the number (none: the posting takes one).
    document_save::TakenVoucherId voucher;
    std::shared_ptr<db::Rows> stored_date_rows;
    std::shared_ptr<db::Rows> stored_rows = std::make_shared<db::Rows>();

    const Totals& t() const { return res.totals; }
    Money goods_shown() const
    {
        return fam.discount == DiscountStore::gross_in_amt ? t().goods + t().discount : t().goods;
    }

    void check_entry() override
    {
        for (const Line& l : req.bill.lines)
            if (!l.amt.is_zero()) stored.push_back(&l);
        if (stored.empty()) throw Refusal("Enter The Items Of This Bill.", "Sorry", ui::vbInformation);
        // A bill dated outside the year would never be found again by the year's replacement.
        if (!h.date.isValid() || (ctx.year_from.isValid() && h.date < ctx.year_from) ||
            (ctx.year_to.isValid() && h.date > ctx.year_to))
            throw Refusal("Enter Valid Date", "Notice", ui::vbInformation);
        TotalsInput foot = req.bill.totals_input();
        foot.foot = fam.foot;
        res.totals = bill_totals(foot);
        if (t().grand <= Money()) throw Refusal("The Bill Total Must Be Above Zero.", "Sorry", ui::vbInformation);
        if (supplier_bill && (h.hid <= 0 || req.supplier_number.trimmed().isEmpty()))
            throw Refusal("Enter Valid Invoice Number.", "Sorry", ui::vbInformation);
    }

    // Items and charge heads must name what the firm keeps. The items are read in the same
    // wait as the accounts the posting names, the items' own accounts found by the server
    // from the items' stored names.
    void read_items_and_accounts(document_save::Ahead& ahead)
    {
        for (const Line* l : stored) {
            if (l->it_id <= 0) throw Refusal(kInvalidItem, "Sorry", ui::vbInformation);
            if (std::find(item_ids.begin(), item_ids.end(), l->it_id) == item_ids.end()) item_ids.push_back(l->it_id);
        }
        items_read = ahead.item_names(item_ids);
        ahead.accounts(ctx.fid, posting_account_names(fam, doc, h, stored), {h.hid},
                       {item_ids, item_account_name(QString())});
    }

    // The items as stored, once the lock's wait has brought them.
    void take_items()
    {
        item_names = items_read.by_id();
        if (item_names.size() != item_ids.size()) throw Refusal(kInvalidItem, "Sorry", ui::vbInformation);
    }

    void read_charge_heads()
    {
        for (int k = 0; k < 4; ++k) {
            if (t().charges[size_t(k)].is_zero()) continue;
            if (k == 3) {
                head_ids[3] = find_or_create_head(c, ctx.fid, fam.round_off_head, 3, 24);
                continue;
            }
            // Among the accounts read in the first wait (posting_account_names).
            const std::optional<qint64> head = head_of_firm_named(c, ctx.fid, h.heads[size_t(k)].trimmed());
            if (!head) throw Refusal(posting::kSelectProperAccount, "Sorry", ui::vbInformation);
            head_ids[size_t(k)] = *head;
        }
    }

    // What take_number reads, read again by the server once the save holds the lock: the
    // largest number, the stored bill's date and revision, whether another bill holds the
    // number; and on a server the posting's voucher id.
    struct UnderLock {
        std::optional<db::ProposedNumber> next;
        std::shared_ptr<db::Rows> taken;
        std::optional<revision::StoredAhead> revision;
    };
    UnderLock under_lock;
    // The bill the save stores: a supplier's bill by its supplier and number, another by
    // the number typed or recalled (none yet: the next free one), and whether it is the
    // screen's own bill saved again.
    void name_the_bill()
    {
        DocRef owned;
        owned.number = req.owned;
        owned.supplier = req.owned_supplier;
        owned.supplier_number = req.owned_supplier_number;
        if (supplier_bill) {
            ref.supplier = h.hid;
            ref.supplier_number = req.supplier_number.trimmed();
            again = owned.supplier > 0 && same_ref(doc, ref, owned);
        } else if (!req.take_next) {
            ref.number = req.number;
            if (ref.number <= 0) throw Refusal("Enter Valid Invoice Number.", "Sorry", ui::vbInformation);
            again = ref.number == req.owned;
        }
    }

    // The number: the next free one for a new bill, else the number typed or recalled,
    // which no other stored bill may own, from what was read in the first wait.
    std::optional<db::SavedDocument> take_number() override
    {
        const UnderLock& read = under_lock;
        if (supplier_bill) {
            if (!again && !read.taken->empty()) throw Refusal(kNumberExists, "Sorry", ui::vbInformation);
        } else if (req.take_next) {
            ref.number = read.next->proposed();
            if (read.next->on_server()) ref.taken = read.next;
        } else {
            // The screen's own bill of the number is replaced; a number that only another bill
            // holds is refused, also when the screen took it for its own.
            const bool replacing = again && earlier_date().isValid();
            if (!replacing && !read.taken->empty()) throw Refusal(kNumberExists, "Sorry", ui::vbInformation);
        }
        if (again)
            res.revision = revision::check_save_again(*read.revision, req.revision, document_name(doc, ref));
        number = supplier_bill ? supplier_number_value(ref.supplier_number) : ref.number;
        res.number = number;
        return db::SavedDocument{document_name(doc, ref), key_of(doc, ref), number, res.revision, bool(ref.taken)};
    }

    void read_under_lock(document_save::Ahead& ahead)
    {
        UnderLock& u = under_lock;
        if (req.take_next && !supplier_bill) {
            const NumberRead largest = largest_number_read(ctx, doc);
            u.next = ahead.proposed_number(next_number_sql(largest), largest.params);
        } else {
            const auto [taken_sql, taken_params] = number_taken_read(ctx, doc, ref);
            u.taken = ahead.rows(taken_sql, taken_params);
            const auto [date_sql, date_params] = stored_date_read(ctx, doc, ref);
            stored_date_rows = ahead.rows(date_sql, date_params);
        }
        if (again) u.revision.emplace(ahead.revision(revision_rows(ctx, doc, ref)));
        if (doc.posted()) voucher = ahead.voucher_id(h.date);
    }
    // The date the bill's earlier version was stored on (as read); invalid for a
    // new bill, or when none is stored.
    QDate earlier_date() const
    {
        return stored_date_rows && !stored_date_rows->empty() ? stored_date_rows->front().date("tranct_date") : QDate();
    }

    // The earlier version of the bill: its rows, stock rows and posting. A new bill's number
    // is above every stored bill's (the server checks it under the lock): it has none.
    void remove_earlier_version()
    {
        remove_earlier_posting(c, ctx, fam, doc, ref, doc.posted() ? earlier_date() : QDate());
        const QString table = db::checked_identifier(doc.table);
        const RowKey k = rows_in_year(ctx, doc, ref);
        c.exec(db::writes({table}, "DELETE FROM " + table + " WHERE " + k.where), k.params);
        if (doc.proforma) {
            c.exec(
                db::writes({table}, "DELETE FROM " + table + " WHERE fid = ? AND invoice_number = 0 AND " + own_rows()),
                {ctx.fid, doc.bill_form});
            if (fam.voucher_kinds) discard_pending_lines(c, ctx, fam);
        } else {
            discard_pending_lines(c, ctx, fam);
        }
    }

    // The header's columns, the same on every row of the bill.
    Values header_values() const
    {
        const Totals& tt = t();
        const TradeCodes codes = trade_codes(fam.kind_value);
        const std::optional<int> tp = tp_code(h.kind, h.party_state);
        Values header{
            {"fid", ctx.fid},
            {"hid", h.hid},
            {"tranct_date", h.date},
            {"ewayno", h.eway.trimmed()},
            {"gst_type", caption_of(h.kind, doc.purchase)},
            {"print_ttl_bastani", amount_print_text(goods_shown())},
            {"print_tax", amount_print_text(tt.tax)},
            {"print_lrfr", amount_print_text(tt.freight)},
            {"print_grand", amount_print_text(tt.grand)},
            {"print_ttl_wt", weight_print_text(tt.weight)},
            {"ttl_sgst", tt.sgst},
            {"ttl_cgst", tt.cgst},
            {"ttl_igst", tt.igst},
            {"taxable_value", tt.taxable},
            {"in_words", words_print_text(tt.grand)},
            {"too", h.to.trimmed()},
            {"fr", h.from.trimmed()},
            {"del_state", h.del_state.trimmed()},
            {"del_state_code", h.del_state_code.trimmed()},
            {"tp", tp ? db::Param(*tp) : db::Param()},
            {"trantype", optional_text(codes.trantype)},
            {"saletype", optional_text(codes.saletype)},
            {"ord_by", h.ord_by},
            {"po_no", fam.voucher_kinds ? QString("---") : po_number(h.ord_by)},
        };
        add_lorry_columns(header, h.lorry,
                          [&](const QString& column, Money m) { return amount_param(doc.table, column, m); });
        header.insert(header.end(), {
            {"billtime", QDateTime::currentDateTime()},
            {"bill_form", doc.bill_form},
            {"entry_id", ctx.user_id > 0 ? db::Param(ctx.user_id) : db::Param()},
        });
        add_header_texts(header);
        return header;
    }

    // The header's number, kind, charges' captions, address, notes and customer.
    void add_header_texts(Values& header) const
    {
        const Totals& tt = t();
        if (doc.debit_note) header.push_back({"debit_note_no", number_of(ref)});
        else if (supplier_bill) header.push_back({"party_invoice_number", ref.supplier_number});
        else header.push_back({"invoice_number", number_of(ref)});
        if (!doc.vochtype.isEmpty()) header.push_back({"vochtype", doc.vochtype});
        if (doc.table.compare("invoice_details_master", Qt::CaseInsensitive) == 0)
            header.push_back({"voch_type", doc.purchase ? invoice_side::purchase : invoice_side::sale});
        for (int k = 0; k < 4; ++k) {
            header.push_back({QString("print_amt%1").arg(k + 1), amount_print_text(tt.charges[size_t(k)])});
            QString text = h.heads[size_t(k)].trimmed();
            if (k == 3) text = !fam.round_off_filler.isEmpty() ? fam.round_off_filler
                               : !tt.charges[3].is_zero()      ? fam.round_off_head
                                                               : text;
            header.push_back({QString("prt%1").arg(k + 1), text});
        }
        document_save::add_address_and_notes(header, h.address, h.notes);
        if (fam.customer) {
            header.push_back({"customer_name", h.customer_name.trimmed()});
            header.push_back({"customer_place", h.customer_place.trimmed()});
            header.push_back({"cell_no", h.cell_no.trimmed()});
            header.push_back({"ref_by", h.ref_by.trimmed()});
            const QString card = h.card.trimmed();
            header.push_back({"is_card", card.isEmpty() ? 0 : 1});
            if (!card.isEmpty()) header.push_back({"card_dtls", card});
            if (fam.bill_amount) header.push_back({"bill_amount", amount_param(doc.table, "bill_amount", Money())});
        }
    }

    // The bill's totals and charges stand on its first row only.
    void add_first_row_totals(Values& v) const
    {
        const Totals& tt = t();
        v.push_back({"ttl_wt", tt.weight});
        v.push_back({"ttl_amt", goods_shown()});
        v.push_back({"vat", tt.tax});
        v.push_back({"lr_frt", amount_param(doc.table, "lr_frt", tt.freight)});
        v.push_back({"grnd_ttl", amount_param(doc.table, "grnd_ttl", tt.grand)});
        if (fam.bill_amount) set_value(v, "bill_amount", amount_param(doc.table, "bill_amount", tt.grand));
        for (int k = 0; k < 4; ++k) {
            if (tt.charges[size_t(k)].is_zero()) continue;
            v.push_back({QString("hd%1").arg(k + 1), head_ids[size_t(k)]});
            v.push_back({QString("amt%1").arg(k + 1),
                         amount_param(doc.table, QString("amt%1").arg(k + 1), tt.charges[size_t(k)])});
        }
        if (!tt.charges[3].is_zero()) set_value(v, "prt4", fam.round_off_head);
    }

    void write_rows(document_save::Ahead& ahead) override
    {
        const Values header = header_values();
        bool first = true;
        for (const Line* l : stored) {
            Values v = header;
            for (auto& x : line_values(*l, fam.discount, doc.table)) v.push_back(x);
            if (first) add_first_row_totals(v);
            first = false;
            schema::with_amounts_kept(doc.table, v);
            c.insert_row(doc.table, v);
            ++res.rows;
        }
        if (again) revision::stamp(c, revision_rows(ctx, doc, ref), res.revision);

        // A supplier's rate is the item's latest purchase rate, the last line of an item winning.
        // The items are every firm's, and two firms' saves run at once: each writes them in
        // the items' order, so neither waits on the other's item while holding one it wants.
        if (doc.purchase) {
            std::map<qint64, Money> rates;
            for (const Line* l : stored) rates[l->it_id] = l->rate;
            for (const auto& [it_id, rate] : rates)
                items::set_recent_purchase_rate(c, it_id, rate);
        }
        // The screen shows the bill as stored (its rows' new keys): the read goes with the
        // posting's first wait.
        const auto [stored_sql, stored_params] = rows_read(ctx, doc, ref);
        stored_rows = ahead.rows(stored_sql, stored_params);
    }

    void post() override
    {
        if (!doc.posted()) return;
        if (fam.voucher_kinds)
            for (const ItemSum& s : item_sums(stored))
                c.insert_row("stock_book", {{"fid", ctx.fid},
                                            {"it_id", s.it_id},
                                            {"vochtype", doc.vochtype},
                                            {"tr_dt", h.date},
                                            {"out_qty", s.wt},
                                            {"voch_no", supplier_bill ? db::Param(number) : number_of(ref)}});
        posting::Posting p = posting::bill_voucher_sent_ahead(ctx.fid, h.date, voucher.value());
        p.skip_zero_lines = true;
        if (supplier_bill)
            p.common = {{"party_invoice_number", ref.supplier_number}, {"prt", "Inv No-" + ref.supplier_number}};
        else
            p.common = {{doc.journal_column, number_of(ref)},
                        {"prt", ref.taken ? ref.taken->text("Inv No-") : db::Param("Inv No-" + QString::number(number))}};
        if (!doc.vochtype.isEmpty()) {
            p.common.push_back({"voch_no", supplier_bill ? db::Param(number) : number_of(ref)});
            p.common.push_back({"vochtype", doc.vochtype});
        }
        if (fam.kind_value > 6) p.common.push_back({"tp", fam.kind_value});
        add_goods_lines(c, ctx, fam, doc, h, stored, item_names, t(), p);
        add_tax_and_charge_lines(p);
        // A supplier's bill is the mirror image of a sale.
        if (doc.purchase)
            for (posting::Line& l : p.lines)
                l.side = l.side == posting::Side::credit ? posting::Side::debit : posting::Side::credit;
        res.q_id = posting::post(ctx.on(c), p).q_id;
    }

    // The taxes, the freight, the charges and the party's debit of the bill's posting.
    void add_tax_and_charge_lines(posting::Posting& p) const
    {
        const Totals& tt = t();
        const Lorry& lo = h.lorry;
        const auto tax_line = [&](Money amount, const char* output, const char* input) {
            if (amount > Money())
                p.lines.push_back(posting::Line::credit(
                    find_or_create_head(c, ctx.fid, doc.purchase ? input : output, 100, 24), amount));
        };
        tax_line(tt.sgst, "Output SGST", "Input SGST");
        tax_line(tt.igst, "Output IGST", "Input IGST");
        tax_line(tt.cgst, "Output CGST", "Input CGST");
        if (tt.freight > Money()) {
            p.lines.push_back(
                posting::Line::credit(find_or_create_head(c, ctx.fid, "Lorry Frieght Account", 100, 24), tt.freight));
        } else if (tt.freight < Money()) {
            p.lines.push_back(posting::Line::debit(find_or_create_head(c, ctx.fid, "Lorry Frieght Account", 100, 24),
                                                   lo.freight.round(2, Money::Rounding::HalfEven)));
            p.lines.push_back(posting::Line::credit(
                find_or_create_head(c, ctx.fid, "Lorry Frieght Advance A/C", 100, 24),
                lo.advance.round(2, Money::Rounding::HalfEven)));
        }
        for (int k = 0; k < 4; ++k)
            if (!tt.charges[size_t(k)].is_zero())
                p.lines.push_back(posting::Line::by_sign(head_ids[size_t(k)], tt.charges[size_t(k)]));
        p.lines.push_back(posting::Line::debit(h.hid, tt.grand));
    }
};

}

SaveResult save_bill(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, const SaveRequest& req)
{
    return document_save::run<BillSave>(c, ctx.fid, ctx, fam, doc, req);
}

namespace {

// Removes the stored bill `ref` names, with its posting (and, when `with_receipts` and the
// bill is a sale's posted bill, its receipts), in one transaction; a bill not stored is
// refused. What it removes is read first; the firm's lock goes with the removals and COMMIT,
// what was read read again under it (journal::as_journal_save): the stock book's rows and the
// journal's take no other lock.
void cancel_stored_bill(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, const DocRef& ref,
                        bool with_receipts)
{
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) {
        // The date is read from the rows the removal takes: none, no bill.
        const QDate date = stored_date(c, ctx, doc, ref);
        if (!date.isValid()) throw Refusal(kNoSuchBill, "Sorry", ui::vbInformation);
        const bool receipts = with_receipts && doc.posted() && !doc.debit_note && !fam.voucher_kinds;
        const std::vector<QDate> days = receipts ? receipt_days(c, ctx, fam, doc, ref.number, date) : std::vector<QDate>();
        std::optional<std::vector<qint64>> vouchers;
        if (doc.posted() && doc.purchase) vouchers = supplier_postings(c, ctx, doc, ref);
        const RowKey k = rows_in_year(ctx, doc, ref);
        c.exec(db::writes({doc.table}, "DELETE FROM " + db::checked_identifier(doc.table) + " WHERE " + k.where),
               k.params);
        remove_earlier_posting(c, ctx, fam, doc, ref, date, vouchers);
        remove_receipts(c, ctx, fam, ref.number, days);
    });
}

}

void cancel_bill(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, qint64 number)
{
    DocRef ref;
    ref.number = number;
    cancel_stored_bill(c, ctx, fam, doc, ref, true);
}

void cancel_supplier_bill(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, qint64 supplier,
                          const QString& supplier_number)
{
    DocRef ref;
    ref.supplier = supplier;
    ref.supplier_number = supplier_number;
    cancel_stored_bill(c, ctx, fam, doc, ref, false);
}

std::vector<DayBill> day_bills(db::Connection& c, const Context& ctx, const Family& fam, const QDate& date)
{
    std::vector<DayBill> out;
    const QString table = db::checked_identifier(fam.table);
    const QString col = db::checked_identifier(fam.number_column);
    for (const db::Row& r : c.query("SELECT DISTINCT " + col + " AS n, grnd_ttl, card_dtls FROM " + table +
                                        " WHERE fid = ? AND tranct_date = ? AND grnd_ttl IS NOT NULL AND " + col +
                                        " > 0 AND " + own_rows() + " ORDER BY n DESC",
                                    {ctx.fid, date, fam.bill_form}))
        out.push_back({r.i64("n"), r.money("grnd_ttl"), !r.is_null("card_dtls")});
    return out;
}

void stage_proforma_list(db::Connection& c, const Context& ctx)
{
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmp_dtss"}, "DELETE FROM tmp_dtss"));
    c.insert_row("tmp_dtss", {{"fid", ctx.fid}, {"fdt", ctx.year_from}, {"tdt", ctx.year_to}});
    tx.commit();
}

qint64 cash_sales_account(db::Connection& c, const Context& ctx)
{
    return find_or_create_head(c, ctx.fid, "Cash Sales", 3, 24);
}

void force_delete_bill(db::Connection& c, const Context& ctx, const Family& fam, qint64 number)
{
    const QString where = db::checked_identifier(fam.number_column) +
                          " = ? AND tp IN (1, 6, 10) AND tranct_date >= ? AND tranct_date <= ? AND fid = ? AND " +
                          own_rows();
    const db::Params params{number, ctx.year_from, ctx.year_to, ctx.fid, fam.bill_form};
    const Doc doc = doc_of(fam, false, false);
    // The bill and its receipts read first; the firm's lock goes with the removals and COMMIT.
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) {
        const auto first =
            c.first("SELECT tranct_date FROM " + db::checked_identifier(fam.table) + " WHERE " + where + " LIMIT 1", params);
        if (!first) throw Refusal(kNoSuchBill, "Sorry", ui::vbInformation);
        const QDate date = first->date("tranct_date");
        const std::vector<QDate> days = receipt_days(c, ctx, fam, doc, number, date);
        c.exec(db::writes({fam.table}, "DELETE FROM " + db::checked_identifier(fam.table) + " WHERE " + where), params);
        bill::remove_journal_rows(c, ctx, posting_of(ctx, fam, doc, number, date));
        remove_receipts(c, ctx, fam, number, days);
        if (!fam.register_table.isEmpty())
            c.exec(db::writes({fam.register_table},
                              "DELETE FROM " + db::checked_identifier(fam.register_table) + " WHERE bl_no = ? AND fid = ?"),
                   {number, ctx.fid});
    });
}

qint64 book_cash_receipt(db::Connection& c, const Context& ctx, const Family& fam, qint64 number)
{
    const Doc doc = doc_of(fam, false, false);
    // The bill, its earlier receipts and its party's account read first; the firm's lock
    // goes with the removals, the receipt's row and COMMIT. On a server the row takes its
    // key as it goes in, read back in the same batch.
    qint64 receipt = 0;
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) {
        const auto stored = load_bill(c, ctx, doc, number);
        if (!stored) throw Refusal(kSaveFirst, "Sorry", ui::vbInformation);
        const Header& h = stored->bill.header;
        read_heads_ahead(c, ctx.fid, {}, {h.hid});
        const std::vector<QDate> days = receipt_days(c, ctx, fam, doc, number, h.date);
        settle_with_heads(c, ctx.fid);
        remove_receipts(c, ctx, fam, number, days);
        bill::book_cash_receipt(c, ctx, fam.journal_number_column, number, h.date, h.hid, stored->grand, {}, receipt);
    });
    return receipt;
}

std::vector<qint64> party_bill_numbers(db::Connection& c, const Context& ctx, const Family& fam, qint64 hid,
                                       const QDate& from)
{
    const QString col = db::checked_identifier(fam.number_column);
    std::vector<qint64> out;
    for (const db::Row& r : c.query("SELECT DISTINCT " + col + " AS n FROM " + db::checked_identifier(fam.table) +
                                        " WHERE hid = ? AND fid = ? AND tranct_date >= ? AND " + col + " > 0 AND " +
                                        kNotConsignment + " AND " + own_rows() + " ORDER BY " + col,
                                    {hid, ctx.fid, from, fam.bill_form}))
        out.push_back(r.i64("n"));
    return out;
}

std::optional<qint64> eway_used_by(db::Connection& c, const Context& ctx, const QString& eway, qint64 own)
{
    const QString e = eway.trimmed();
    if (e.isEmpty()) return std::nullopt;
    const auto r = c.first("SELECT invoice_number FROM invoice_details_master WHERE ewayno = ? AND invoice_number > 0 "
                           "AND NOT (fid = ? AND invoice_number = ?) ORDER BY sr_no LIMIT 1",
                           {e, ctx.fid, own});
    if (!r) return std::nullopt;
    return r->i64("invoice_number");
}

std::vector<std::array<QString, 4>> delivery_addresses(db::Connection& c, const Family& fam, qint64 hid)
{
    return bill::delivery_addresses(c, fam.table, fam.number_column, fam.party_column, hid);
}

Line line_of(const db::Row& r, const LineColumns& columns)
{
    Line l;
    l.sr_no = r.i64(columns.key);
    l.it_id = r.i64("it_id");
    l.item_name = r.text(columns.item_name);
    l.bodh = r.dbl("bodh");
    l.bags = r.dbl("no_of_bags");
    l.wt = r.dbl("wt");
    l.rate = r.money("rate");
    l.amt = r.money("amt");
    l.des = r.text(columns.des);
    l.tax.sgst_rate = money_or_null(r, "sgst_rate");
    l.tax.cgst_rate = money_or_null(r, "cgst_rate");
    l.tax.igst_rate = money_or_null(r, "igst_rate");
    l.tax.sgst = r.money("sgst_value");
    l.tax.cgst = r.money("cgst_value");
    l.tax.igst = r.money("igst_value");
    return l;
}

}

namespace gst_bill {

namespace {
Item item_of(const db::Row& r)
{
    Item it;
    it.it_id = r.i64("it_id");
    it.name = r.text("it_nm");
    it.uom = r.text("uom");
    it.hsn = r.text("hsn");
    it.sgst = money_or_null(r, "sgst");
    it.cgst = money_or_null(r, "cgst");
    it.igst = money_or_null(r, "igst");
    return it;
}
}

std::optional<Item> item_by_name(db::Connection& c, const QString& name)
{
    const auto r = item_row_by_name(c, name);
    if (!r) return std::nullopt;
    return item_of(*r);
}

std::optional<Item> item_by_id(db::Connection& c, qint64 it_id)
{
    const auto r = items::gst_row_by_id(c, it_id);
    if (!r) return std::nullopt;
    return item_of(*r);
}

std::optional<Item> item_by_code(db::Connection& c, const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const auto r = items::gst_row_by_code(c, t);
    if (!r) return std::nullopt;
    return item_of(*r);
}

QStringList lorry_column_values(const Books& b, const Family& fam, const QString& column)
{
    const QString col = db::checked_identifier(column);
    QString sql = "SELECT DISTINCT " + col + " AS v FROM " + db::checked_identifier(fam.lorry_table) + " WHERE " + col +
                  " IS NOT NULL";
    db::Params p;
    if (!fam.lorries_of_every_firm) {
        sql += " AND fid = ?";
        p.push_back(b.fid);
    }
    QStringList out;
    for (const db::Row& r : b.db.query(sql + " ORDER BY v", p))
        if (!r.text("v").isEmpty()) out << r.text("v");
    return out;
}

std::optional<std::pair<QString, QString>> lorry_owner_and_driver(const Books& b, const Family& fam,
                                                                  const QString& lorry_number)
{
    QString sql = "SELECT owner_name, driver_name FROM " + db::checked_identifier(fam.lorry_table) +
                  " WHERE lorry_number = ?";
    db::Params p{lorry_number.trimmed()};
    if (!fam.lorries_of_every_firm) {
        sql += " AND fid = ?";
        p.push_back(b.fid);
    }
    const auto r = b.db.first(sql + " ORDER BY " + db::checked_identifier(fam.lorry_key) + " DESC LIMIT 1", p);
    if (!r) return std::nullopt;
    return std::pair{r->text("owner_name"), r->text("driver_name")};
}

std::optional<QString> state_code_of(db::Connection& c, const QString& state)
{
    const QString name = state.simplified();
    if (name.isEmpty()) return std::nullopt;
    return states::code_of(c, name);
}

QStringList state_names(db::Connection& c)
{
    return states::names_sorted(c);
}

bool set_party_state(db::Connection& c, const Context& ctx, qint64 hid, const QString& state)
{
    return heads::set_state(c, ctx.fid, hid, state.trimmed()) > 0;
}

bool set_party_gstn(db::Connection& c, const Context& ctx, qint64 hid, const QString& gstn)
{
    return heads::set_gstn(c, ctx.fid, hid, gstn.trimmed()) > 0;
}

void set_state_code(db::Connection& c, const QString& state, const QString& code)
{
    states::set_code(c, state.simplified(), code.trimmed());
}

void set_firm_gstn(db::Connection& c, qint64 fid, const QString& gstn)
{
    firms::set_gstn(c, fid, gstn.trimmed());
}

std::optional<QString> firm_gstn(db::Connection& c, qint64 fid)
{
    const auto r = firms::gstn_row(c, fid);
    if (!r || r->is_null("gstn") || r->text("gstn").trimmed().isEmpty()) return std::nullopt;
    return r->text("gstn");
}

ScreenStart read_screen_start(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc)
{
    ScreenStart start;
    ReadsTogether reads;
    if (const auto number = proposed_number_read(ctx, doc))
        reads.add(number->first, number->second,
                  [&](db::Rows&& rows) { start.proposed = proposed_number_of(ctx, doc, rows); });
    reads.add(lines_select("invoice_details_master") +
                  " WHERE d.fid = ? AND d.invoice_number = 0 AND d.pending_copy = ? AND d.bill_form = ? ORDER BY d.sr_no",
              {ctx.fid, ctx.copy, fam.bill_form}, [&](db::Rows&& rows) {
                  for (const db::Row& r : rows) {
                      start.pending.push_back(line_of_row(r, fam.discount, "invoice_details_master"));
                      start.pending.back().pending = true;
                  }
                  if (!rows.empty())
                      start.head = PendingHead{rows.front().i64("hid"), rows.front().date("tranct_date")};
              });
    const auto [gstn_sql, gstn_params] = firms::gstn_read(ctx.fid);
    reads.add(gstn_sql, gstn_params, [&](db::Rows&& rows) {
        if (!rows.empty() && !rows.front().is_null("gstn") && !rows.front().text("gstn").trimmed().isEmpty())
            start.firm_gstn = rows.front().text("gstn");
    });
    master_lists::check_with(reads, c, master_lists::Which::accounts, ctx.fid);
    master_lists::check_with(reads, c, master_lists::Which::items);
    master_lists::check_with(reads, c, master_lists::Which::states);
    reads.run(c);
    return start;
}

namespace {
std::shared_ptr<const master_lists::List> listed(db::Connection& c, master_lists::Which which, qint64 fid = 0)
{
    return master_lists::list(c, which, fid, 0);
}
}

std::optional<Item> listed_item_by_name(db::Connection& c, const QString& name)
{
    const auto r = master_lists::listed_item(c, name);
    if (!r) return std::nullopt;
    return item_of(*r);
}

std::optional<Item> listed_item_by_id(db::Connection& c, qint64 it_id)
{
    const auto r = master_lists::listed_item(c, it_id);
    if (!r) return std::nullopt;
    return item_of(*r);
}

std::optional<QString> listed_state_code(db::Connection& c, const QString& state)
{
    const QString name = state.simplified();
    if (name.isEmpty()) return std::nullopt;
    const auto states = listed(c, master_lists::Which::states);
    if (const db::Row* r = states->by_name(master_lists::name_key(master_lists::Which::states, name)))
        return r->text("state_code");
    return state_code_of(c, state);
}

QStringList listed_state_names(db::Connection& c)
{
    // Each name once, without regard to case, as DISTINCT gives them.
    QStringList out;
    QSet<QString> seen;
    const auto listed_states = listed(c, master_lists::Which::states);
    for (const db::Row& r : listed_states->rows)
        if (!seen.contains(r.text("state_name").toCaseFolded())) {
            seen.insert(r.text("state_name").toCaseFolded());
            out << r.text("state_name");
        }
    return out;
}

bool listed_items_with_hsn(db::Connection& c)
{
    const auto listed_items = listed(c, master_lists::Which::items);
    for (const db::Row& r : listed_items->rows)
        if (!r.is_null("hsn")) return true;
    return false;
}

std::optional<db::Row> listed_account(db::Connection& c, const Context& ctx, qint64 hd_id)
{
    return master_lists::listed_account(c, ctx.fid, hd_id);
}

}
