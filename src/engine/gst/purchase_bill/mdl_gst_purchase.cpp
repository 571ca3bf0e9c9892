#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "engine/common/items/items.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_amount_in_words.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_ginning_tds.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/sql_marks.h"
#include "engine/platform/schema_base.h"
#include "engine/masters/mdl_new_keys.h"
#include <variant>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <memory>

namespace gst_purchase {

namespace {

using Values = std::vector<std::pair<QString, db::Param>>;

Money paisa(Money m) { return m.round(2, Money::Rounding::HalfEven); }

db::Param optional_money(const std::optional<Money>& m) { return m ? db::Param(*m) : db::Param(); }

// A line as the family's rule keeps it: a typed amount is one of its own (weight 1,
// the rate the amount, no bags, "---" for no description).
Line kept_line(const Family& fam, Line l)
{
    if (fam.line == LineRule::typed_amount) {
        l.bodh = 0;
        l.bags = 0;
        l.wt = 1;
        l.rate = l.amt;
        if (l.des.trimmed().isEmpty()) l.des = "---";
    }
    return l;
}

// Columns of a line, pending or stored.
Values line_values(const Line& l, bool gst_era)
{
    Values v{
        {"it_id", l.it_id},
        {"bodh", l.bodh},
        {"no_of_bags", l.bags},
        {"wt", l.wt},
        {"rate", l.rate},
        {"pd_rt", l.rate},
        {"amt", l.amt},
        {"qnm", l.des.trimmed()},
    };
    if (gst_era) {
        v.push_back({"sgst_rate", optional_money(l.tax.sgst_rate)});
        v.push_back({"cgst_rate", optional_money(l.tax.cgst_rate)});
        v.push_back({"igst_rate", optional_money(l.tax.igst_rate)});
        v.push_back({"sgst_value", l.tax.sgst_rate ? db::Param(l.tax.sgst) : db::Param()});
        v.push_back({"cgst_value", l.tax.cgst_rate ? db::Param(l.tax.cgst) : db::Param()});
        v.push_back({"igst_value", l.tax.igst_rate ? db::Param(l.tax.igst) : db::Param()});
    }
    return v;
}

const char* kLineColumns =
    "d.lot_code, d.it_id, i.it_nm, d.bodh, d.no_of_bags, d.wt, d.rate, d.amt, d.qnm, d.sgst_rate, d.cgst_rate, "
    "d.igst_rate, d.sgst_value, d.cgst_value, d.igst_value, d.vat_rt";

QString lines_select()
{
    return QString("SELECT ") + kLineColumns + " FROM daily_entry_master d LEFT JOIN item_master i ON i.it_id = d.it_id";
}

Line line_of(const db::Row& r) { return gst_bill::line_of(r, {"lot_code", "it_nm", "qnm"}); }

// The condition of a screen's stored bill's lines: firm, number, a saved line (not
// pending) of the year, written by the screen or unmarked.
const char* kBillLines = "fid = ? AND purchase_bill_number = ? AND type = 4 AND COALESCE(invoice_number, '') <> '0' "
                         "AND tranct_date >= ? AND tranct_date <= ? AND (bill_form = ? OR bill_form IS NULL)";

db::Params bill_params(const Context& ctx, qint64 number, const Family& fam)
{
    return {ctx.fid, number, ctx.year_from, ctx.year_to, fam.bill_form};
}

// The journal rows of a purchase bill number of the firm (the voucher and its cash row);
// the year's journal is its own database, so the number alone finds them.
void remove_journal(db::Connection& c, const Context& ctx, qint64 number)
{
    posting::Posting p;
    p.fid = ctx.fid;
    p.date = ctx.year_from.isValid() ? ctx.year_from : QDate::currentDate();
    p.voucher = posting::VoucherId::none;
    p.remove.where = {{"p_bl_no", number}};
    posting::post(ctx.on(c), p);
}

// A stored bill's first line, read ahead: its answer comes with the transaction's next
// statement that waits.
struct StoredHead {
    bool answered = false;
    std::shared_ptr<db::Rows> rows = std::make_shared<db::Rows>();
    const db::Row* row() const { return rows->empty() ? nullptr : &rows->front(); }
};
// Sends the read of bill `number`'s first line with `send` (none for no number).
template <typename Send>
std::shared_ptr<StoredHead> stored_head_ahead(const Context& ctx, qint64 number, const Family& fam, Send send)
{
    auto out = std::make_shared<StoredHead>();
    if (number <= 0) {
        out->answered = true;
        return out;
    }
    out->rows = send(QString("SELECT hd_id, tranct_date, party_invoice_number, is_sr FROM daily_entry_master WHERE ") +
                         kBillLines + " ORDER BY lot_code LIMIT 1",
                     bill_params(ctx, number, fam));
    // Read here and now (outside a transaction, or on the embedded database), or later.
    out->answered = !out->rows->empty();
    return out;
}

// Removes a stored bill's rows, its first line read ahead by stored_head_ahead; the caller
// holds the transaction (and the bill's lock). True when there was a bill: its first line
// was found, so its removal is not waited for.
bool remove_stored(db::Connection& c, const Context& ctx, qint64 number, const Family& fam, StoredHead& ahead)
{
    if (number <= 0) return false;
    if (!ahead.answered) c.settle();
    const db::Row* head = ahead.row();
    // The credit note's lines by the supplier's number as typed; lines stored before the
    // number was kept go by its leading number.
    if (head && head->flag("is_sr")) {
        const QString inv = head->text("party_invoice_number").trimmed();
        c.exec(db::writes({"sales_return_master"},
                          "DELETE FROM sales_return_master WHERE fid = ? AND hid = ? AND tranct_date = ? AND tp = 200 "
                          "AND (party_invoice_number = ? OR (party_invoice_number IS NULL AND invoice_number = ?))"),
               {ctx.fid, head->i64("hd_id"), head->date("tranct_date"), inv, invoice_value(inv)});
    }
    if (!head) return false;
    c.exec(
        db::writes(
            {"ind_wt_master"},
            QString("DELETE FROM ind_wt_master WHERE fid = ? AND lot_code IN (SELECT lot_code FROM daily_entry_master "
                    "WHERE ") +
                kBillLines + ")"),
        {ctx.fid, ctx.fid, number, ctx.year_from, ctx.year_to, fam.bill_form});
    c.exec(db::writes({"daily_entry_master"}, QString("DELETE FROM daily_entry_master WHERE ") + kBillLines),
           bill_params(ctx, number, fam));
    remove_journal(c, ctx, number);
    return true;
}

bool remove_stored(db::Connection& c, const Context& ctx, qint64 number, const Family& fam)
{
    const auto send = [&c](const QString& sql, const db::Params& params) { return rows_read_ahead(c, sql, params); };
    return remove_stored(c, ctx, number, fam, *stored_head_ahead(ctx, number, fam, send));
}

// The refusal of what the user's rights do not allow.
const char* kNotEnabled = "This Facility Is Not Enabled For You.";

// Changing or removing a stored purchase needs "Edit Purchase Entry".
void require_purchase_edit(const Context& ctx)
{
    if (!ctx.may_edit_purchases) throw Refusal(kNotEnabled, "Sorry", ui::vbInformation);
}

// A line of a stored bill (not a pending line) is changed only with the right.
void require_right_for_line(db::Connection& c, const Context& ctx, qint64 lot_code)
{
    const std::optional<QString> invoice = lots::invoice_number_of(c, ctx.fid, lot_code);
    if (invoice && *invoice != "0") require_purchase_edit(ctx);
}

// The firm's first account of the name, 0 when it has none (from what the save read ahead).
qint64 account_of(db::Connection& c, qint64 fid, const QString& name)
{
    return head_of_firm_named(c, fid, name).value_or(0);
}


}

// ---- Kinds ----------------------------------------------------------------------------

QString caption_of(Kind k)
{
    switch (k) {
    case Kind::local: return "Local Purchase";
    case Kind::urd: return "URD Purchase";
    case Kind::interstate: return "Interstate Purchase";
    case Kind::export_invoice: return "Export Invoice";
    case Kind::bill_of_supply: return "Bill Of Supply";
    case Kind::none: break;
    }
    return "-";
}

Kind kind_of_caption(const QString& caption)
{
    for (Kind k : {Kind::local, Kind::urd, Kind::interstate, Kind::export_invoice, Kind::bill_of_supply})
        if (caption == caption_of(k)) return k;
    return Kind::none;
}

std::optional<Kind> kind_of_supplier(const QVariant& state, const QVariant& dlr_type, const QVariant& country,
                                     SupplierKinds kinds)
{
    if (state.isNull() || !state.isValid()) return std::nullopt;
    const bool dealer_known = !dlr_type.isNull() && dlr_type.isValid();
    // The home state as the state list and the sale bill know it: the in-bill state
    // correction stores the state as typed, and "karnataka" is still the home state.
    const bool home = gst_bill::is_home_state(state.toString());
    Kind k = Kind::interstate;
    if (kinds == SupplierKinds::bill_of_supply) {
        if (home) k = Kind::local;
    } else if (home && dealer_known) {
        if (dlr_type.toLongLong() == 0) k = Kind::local;
        else if (dlr_type.toLongLong() == 1) k = Kind::urd;
    }
    if (!country.isNull() && country.isValid() && country.toString() != "India") k = Kind::export_invoice;
    if (kinds == SupplierKinds::bill_of_supply && dealer_known && dlr_type.toLongLong() == 1) k = Kind::bill_of_supply;
    return k;
}

std::optional<Supplier> supplier_of(const Books& b, qint64 hd_id)
{
    const auto r = heads::row_by_id(b.db, hd_id);
    if (!r) return std::nullopt;
    const auto text = [&r](const char* column) {
        return r->is_null(column) ? std::nullopt : std::optional<QString>(r->text(column));
    };
    return Supplier{text("add1"),
                    text("add2"),
                    text("pls"),
                    text("st"),
                    text("country"),
                    r->is_null("dlr_type") ? std::nullopt : std::optional<qint64>(r->i64("dlr_type")),
                    r->text("gstn")};
}

Kind supplier_kind(const std::optional<Supplier>& s, SupplierKinds kinds)
{
    if (!s) return Kind::none;
    const auto variant = [](const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); };
    return kind_of_supplier(variant(s->state), s->dlr_type ? QVariant(*s->dlr_type) : QVariant(), variant(s->country),
                            kinds)
        .value_or(Kind::none);
}

std::optional<int> tp_code(Kind k, const QString& supplier_state)
{
    switch (k) {
    case Kind::interstate: return 6;
    case Kind::local: return 1;
    case Kind::export_invoice: return 10;
    case Kind::bill_of_supply: return gst_bill::is_home_state(supplier_state) ? 1 : 6;
    case Kind::urd:
    case Kind::none: break;
    }
    return std::nullopt;
}

LineTax line_tax(Kind supplier_kind, const Item& item, Money amount)
{
    LineTax t;
    if (supplier_kind == Kind::local) {
        t.sgst_rate = item.sgst.value_or(Money());
        t.cgst_rate = item.cgst.value_or(Money());
    } else if (supplier_kind == Kind::interstate) {
        t.igst_rate = item.igst.value_or(Money());
    }
    if (t.sgst_rate) t.sgst = gst_bill::tax_value(amount, *t.sgst_rate);
    if (t.cgst_rate) t.cgst = gst_bill::tax_value(amount, *t.cgst_rate);
    if (t.igst_rate) t.igst = gst_bill::tax_value(amount, *t.igst_rate);
    return t;
}

Money half_rate(Money gst_rate) { return gst_rate.divided_by(2, 4, Money::Rounding::HalfEven); }

LineTax typed_rate_tax(Kind supplier_kind, Money gst_rate, Money amount)
{
    Item rates;
    rates.sgst = rates.cgst = half_rate(gst_rate);
    rates.igst = gst_rate;
    return line_tax(supplier_kind, rates, amount);
}

bool makes_bill_of_supply(const Item& item) { return item.sgst && item.sgst->is_zero(); }

Line make_line(const Item& item, Kind supplier_kind, double bodh, double bags, double wt, Money rate,
               const QString& des)
{
    Line l;
    l.it_id = item.it_id;
    l.item_name = item.name;
    l.bodh = bodh;
    l.bags = bags;
    l.wt = wt;
    l.rate = rate;
    l.amt = gst_bill::line_amount(wt, rate, item.uom);
    l.des = des;
    l.tax = line_tax(supplier_kind, item, l.amt);
    return l;
}

bool is_gst_era(const QDate& gst_start_date, const QDate& bill_date) { return bill_date > gst_start_date; }

// ---- The foot -----------------------------------------------------------------------------

Foot bill_foot(const FootInput& in)
{
    Foot f;
    // Every rule takes charges 1 to 3; the quantity rule takes the fourth as well, the
    // others work it out as the round-off.
    const bool to_rupees = in.foot != FootRule::quantity;
    const int charged = to_rupees ? 3 : 4;
    Money charges;
    for (int k = 0; k < charged; ++k) {
        f.charges[size_t(k)] = paisa(in.charges[size_t(k)]);
        charges += f.charges[size_t(k)];
    }

    struct Rate {
        Money sgst, cgst, igst, base;
    };
    std::vector<Rate> rates;
    int largest = -1;
    Money largest_amount;
    for (const Line& l : in.lines) {
        f.bags += l.bags;
        f.weight += Weight::from_double(l.wt);
        f.goods += l.amt;
        const Money s = l.tax.sgst_rate.value_or(Money());
        const Money c = l.tax.cgst_rate.value_or(Money());
        const Money i = l.tax.igst_rate.value_or(Money());
        auto at = std::find_if(rates.begin(), rates.end(),
                               [&](const Rate& r) { return r.sgst == s && r.cgst == c && r.igst == i; });
        if (at == rates.end()) at = rates.insert(rates.end(), Rate{s, c, i, Money()});
        at->base += l.amt;
        if (largest < 0 || l.amt > largest_amount) {
            largest = int(at - rates.begin());
            largest_amount = l.amt;
        }
    }

    f.freight = in.mode == FreightMode::own ? -paisa(in.lorry_balance) : paisa(in.freight);
    const bool own_lorry = in.mode == FreightMode::own;
    const Money first_charge = in.apply_gst ? f.charges[0] : Money();
    const auto tax_per_rate = [&](Money joining_largest) {
        if (largest >= 0) rates[size_t(largest)].base += joining_largest;
        for (const Rate& r : rates) {
            f.sgst += gst_bill::tax_value(r.base, r.sgst);
            f.cgst += gst_bill::tax_value(r.base, r.cgst);
            f.igst += gst_bill::tax_value(r.base, r.igst);
        }
    };
    f.taxable = f.goods;
    if (in.foot == FootRule::line_taxes) {
        // The lines' own taxes; the charges are shown in the taxable amount, untaxed.
        for (const Line& l : in.lines) {
            f.sgst += l.tax.sgst;
            f.cgst += l.tax.cgst;
            f.igst += l.tax.igst;
        }
        f.taxable += first_charge + f.charges[1] + f.charges[2];
    } else if (!is_gst_era(in.gst_start_date, in.date)) {
        f.tax = paisa(in.vat_total);
    } else if (in.foot == FootRule::quantity) {
        const Money freight = own_lorry ? Money() : f.freight;
        f.taxable += freight;
        tax_per_rate(freight);
    } else {
        const Money taxed_charges = own_lorry ? Money() : first_charge + f.charges[1] + f.charges[2];
        f.taxable += taxed_charges;
        tax_per_rate(taxed_charges);
    }
    if (in.foot == FootRule::line_taxes || is_gst_era(in.gst_start_date, in.date)) f.tax = f.sgst + f.cgst + f.igst;

    const Money exact = f.goods + f.freight + f.tax + charges;
    if (!to_rupees) {
        f.grand = exact;
        return f;
    }
    // Up to the next whole rupee; a negative total moves up towards zero.
    const qint64 units = exact.units();
    const qint64 rest = units % Money::kScale;
    f.grand = Money::from_units(units - rest + (rest > 0 ? Money::kScale : 0));
    f.charges[3] = f.grand - exact;
    return f;
}

// ---- The voucher ------------------------------------------------------------------------------

std::vector<posting::Line> voucher_lines(const VoucherInput& in)
{
    const Foot& f = in.foot;
    const Accounts& a = in.acc;
    std::vector<posting::Line> out;
    const auto debit = [&](qint64 account, Money amount, posting::Columns own = {}) {
        if (amount > Money()) out.push_back(posting::Line::debit(account, amount, std::move(own)));
    };
    const auto charge = [&](int k) {
        const Money m = f.charges[size_t(k)];
        if (m > Money()) out.push_back(posting::Line::debit(a.charges[size_t(k)], m));
        else if (m < Money()) out.push_back(posting::Line::credit(a.charges[size_t(k)], -m));
    };
    for (const ItemSum& s : in.items) {
        if (s.amt > Money()) debit(s.account, s.amt, {{"trading_sq", s.wt}, {"it_id", s.it_id}});
        else if (s.amt < Money())
            out.push_back(posting::Line::credit(s.account, -s.amt, {{"trading_sq", s.wt}, {"it_id", s.it_id}}));
    }
    debit(a.input_sgst, f.sgst);
    debit(a.input_igst, f.igst);
    debit(a.input_cgst, f.cgst);
    if (f.freight > Money()) {
        debit(a.freight, f.freight);
    } else if (f.freight < Money()) {
        if (in.lorry_freight > Money()) out.push_back(posting::Line::credit(a.freight, paisa(in.lorry_freight)));
        debit(a.freight_advance, paisa(in.lorry_advance));
    }
    charge(0);
    charge(1);
    if (!in.gst_era) debit(a.vat, f.tax);
    charge(2);
    charge(3);
    if (f.grand > Money()) out.push_back(posting::Line::credit(a.supplier, f.grand));
    return out;
}

// ---- Stored bills -------------------------------------------------------------------------------

FootInput Bill::foot_input(const QDate& gst_start_date, const Family& fam) const
{
    FootInput in;
    in.lines = lines;
    in.date = header.date;
    in.gst_start_date = gst_start_date;
    in.mode = header.lorry.mode;
    in.freight = freight;
    in.lorry_balance = header.lorry.balance;
    in.charges = charges;
    in.apply_gst = apply_gst;
    in.foot = fam.foot;
    if (!is_gst_era(gst_start_date, header.date) && fam.line == LineRule::unit)
        for (const Line& l : lines) in.vat_total += gst_bill::tax_value(l.amt, vat_rate);
    return in;
}

qint64 invoice_value(const QString& inv_no)
{
    static const QRegularExpression digits("^\\s*(\\d{1,18})");
    const auto m = digits.match(inv_no);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QString po_number(const QString& ord_by) { return gst_bill::po_number(ord_by); }

namespace {

// A supplier's bill's save, its steps as document_save::run_steps runs them:
//  1. check_entry: the date, the lines with an amount (each by the family's rule), the foot;
//  2. declare_reads, in one wait with the number lock: every account the bill names, the
//     items and their own accounts (with, on a server, the lines' new keys), the stored
//     bill's first line and revision or the next number, and the voucher id (read_names,
//     read_under_lock);
//  3. check_read (take_names): the items and the charge, VAT and round-off accounts, before
//     anything is written; take_number: a bill saved again checks its revision;
//  4. remove_earlier: the stored version goes, with this copy's pending lines; a new bill
//     takes the next number;
//  5. write_rows (write_lines): the header on every line, the foot on the first, with each
//     line's weight row and a credit note's return row;
//  6. post: the voucher, the register's columns on the supplier's line, TDS on rent, and
//     the revision stamped; then the commit, with the rows in one wait.
class PurchaseSave : public document_save::Document {
public:
    PurchaseSave(db::Connection& c, const Context& ctx, const Bill& bill, qint64 owned, const Family& fam,
                 qint64 revision)
        : c(c), ctx(ctx), bill(bill), owned(owned), fam(fam), revision(revision), h(bill.header),
          round_off_line(fam.foot != FootRule::quantity)
    {
    }

    SaveResult result() const { return res; }

    QString lock_key() const override { return "daily_entry_master"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        read_names(ahead);
        read_under_lock(ahead);
    }
    void check_read() override { take_names(); }
    // A bill saved again checks its revision against the one read with the lock.
    std::optional<db::SavedDocument> take_number() override
    {
        if (owned > 0) res.revision = revision::check_save_again(*read.revision, revision, "Bill No " + inv());
        return std::nullopt;
    }
    void remove_earlier() override { remove_earlier_version(); }
    void write_rows(document_save::Ahead&) override { write_lines(); }
    void post() override
    {
        post_voucher();
        if (owned > 0)
            revision::stamp(c, {"daily_entry_master", kBillLines, bill_params(ctx, number, fam)}, res.revision);
    }

private:
    db::Connection& c;
    const Context& ctx;
    const Bill& bill;
    const qint64 owned;
    const Family& fam;
    const qint64 revision;
    const Header& h;
    // The fourth charge is the round-off of a rupee total, or a charge of its own.
    const bool round_off_line;
    SaveResult res;
    Bill kept_lines;
    bool gst_era = false;
    std::vector<qint64> item_ids;
    std::map<qint64, QString> item_names;
    document_save::ItemNames items_read;
    // On a server: the lines' new keys (none on SQLite: each line's insert gives its key).
    std::shared_ptr<db::Rows> line_keys;
    Accounts acc;
    qint64 number = 0;
    // On a server: the voucher id taken with the number (none: the posting takes one).
    document_save::TakenVoucherId voucher;
    std::vector<ItemSum> items;

    const std::vector<Line>& stored() const { return kept_lines.lines; }
    const Foot& f() const { return res.foot; }
    QString inv() const { return h.inv_no.trimmed(); }
    bool rent_tds() const { return fam.narration_and_rent_tds && h.tds_percent > Money(); }

    void check_entry() override
    {
        if (owned > 0) require_purchase_edit(ctx);
        if (!h.date.isValid()) throw Refusal("Enter Valid Date", "Notice", ui::vbInformation);
        // The lines stored, each by the family's rule: a line of amount 0 is not part of the bill.
        kept_lines = bill;
        kept_lines.lines.clear();
        for (const Line& l : bill.lines)
            if (!l.amt.is_zero()) kept_lines.lines.push_back(kept_line(fam, l));
        if (stored().empty()) throw Refusal("Enter The Items Of This Bill.", "Sorry", ui::vbInformation);
        res.foot = bill_foot(kept_lines.foot_input(ctx.gst_start_date, fam));
        gst_era = is_gst_era(ctx.gst_start_date, h.date);
        if (f().grand <= Money()) throw Refusal("The Bill Total Must Be Above Zero.", "Sorry", ui::vbInformation);
    }

    // Everything the bill names must exist before anything is written: the accounts the save
    // may name, the items' own accounts (found by the server from the items as stored) and
    // the items go with the lock, in one wait.
    void read_names(document_save::Ahead& ahead)
    {
        for (const Line& l : stored()) {
            if (l.it_id <= 0) throw Refusal(gst_bill::kInvalidItem, "Sorry", ui::vbInformation);
            if (std::find(item_ids.begin(), item_ids.end(), l.it_id) == item_ids.end()) item_ids.push_back(l.it_id);
        }
        QStringList accounts_named{"Vat Account", gst_bill::kRoundOffHead, "Input SGST", "Input IGST", "Input CGST",
                                   "Lorry Frieght Account", "Lorry Frieght Advance A/C"};
        for (const QString& head : h.heads) accounts_named << head.trimmed();
        ahead.accounts(ctx.fid, accounts_named, {h.hd_id}, {item_ids, fam.account_suffix});
        // On a server the lines' keys come from their table's own sequence, read with the items,
        // so no line's rows wait for the key of the one before.
        line_keys = ahead.keys_of_new_rows("daily_entry_master", "lot_code", qint64(stored().size()));
        items_read = ahead.item_names(item_ids);
    }

    // What was read with the lock: the items, then the accounts among what was read.
    void take_names()
    {
        item_names = items_read.by_id();
        for (qint64 id : item_ids)
            if (!item_names.count(id)) throw Refusal(gst_bill::kInvalidItem, "Sorry", ui::vbInformation);
        read_charge_accounts();
    }

    void read_charge_accounts()
    {
        acc.supplier = h.hd_id;
        for (int k = 0; k < 4; ++k) {
            if (f().charges[size_t(k)].is_zero() || (k == 3 && round_off_line)) continue;
            acc.charges[size_t(k)] = account_of(c, ctx.fid, h.heads[size_t(k)].trimmed());
            if (acc.charges[size_t(k)] == 0) throw Refusal(posting::kSelectProperAccount, "Sorry", ui::vbInformation);
        }
        if (!gst_era && f().tax > Money()) {
            acc.vat = account_of(c, ctx.fid, "Vat Account");
            if (acc.vat == 0) throw Refusal("Vat Account Not Found.", "Sorry", ui::vbInformation);
        }
        if (round_off_line && !f().round_off().is_zero())
            acc.charges[3] = find_or_create_head(c, ctx.fid, gst_bill::kRoundOffHead, 3, group_ids::others);
    }

    // What the number needs, read with the lock: the voucher id, and the stored bill's first
    // line and revision (a bill saved again) or the next number (a new one).
    struct UnderLock {
        std::shared_ptr<StoredHead> stored_head;
        std::optional<revision::StoredAhead> revision;
        std::optional<NumberAhead> next;
    };
    UnderLock read;
    void read_under_lock(document_save::Ahead& ahead)
    {
        voucher = ahead.voucher_id(h.date);
        read.stored_head = stored_head_ahead(ctx, owned, fam, [&ahead](const QString& sql, const db::Params& params) {
            return ahead.rows(sql, params);
        });
        if (owned > 0)
            read.revision.emplace(ahead.revision({"daily_entry_master", kBillLines, bill_params(ctx, owned, fam)}));
        else
            read.next.emplace(ahead.next_number(ctx.fid, "daily_entry_master", "purchase_bill_number"));
    }

    // The stored version and this copy's pending lines of the screen go; a re-save keeps
    // its number.
    void remove_earlier_version()
    {
        const bool kept = owned > 0 && remove_stored(c, ctx, owned, fam, *read.stored_head);
        discard_pending_lines(c, ctx, fam);
        number = kept ? owned
                 : read.next ? read.next->value()
                             : next_number_on(c, ctx.fid, "daily_entry_master", "purchase_bill_number");
        res.number = number;
    }

    // The header's columns, the same on every line of the bill.
    Values header_values() const
    {
        const std::optional<int> tp = tp_code(h.kind, h.state);
        Values header{
            {"fid", ctx.fid},
            {"hd_id", h.hd_id},
            {"tranct_date", h.date},
            {"is_sr", h.credit_note ? db::Param(1) : db::Param()},
            {"party_invoice_number", inv()},
            {"agents_bill_number", QString::number(invoice_value(inv()))},
            {"gst_type", caption_of(h.kind)},
            {"buy", 0},
            {"type", 4},
            {"ttl_sgst", f().sgst},
            {"ttl_cgst", f().cgst},
            {"ttl_igst", f().igst},
            {"taxable_value", f().taxable},
            {"purchase_bill_number", number},
            {"in_words", proper_case(amount_in_words(f().grand))},
            {"tp", tp ? db::Param(*tp) : db::Param()},
            {"ord_by", h.ord_by},
            {"po_no", po_number(h.ord_by)},
        };
        gst_bill::add_lorry_columns(header, h.lorry, [](const QString&, Money m) { return db::Param(paisa(m)); });
        header.insert(header.end(), {
            {"billtime", QDateTime::currentDateTime()},
            {"entry_id", ctx.user_id > 0 ? db::Param(ctx.user_id) : db::Param()},
            {"ewayno", h.eway.trimmed()},
            {"bill_form", fam.bill_form},
        });
        if (fam.narration_and_rent_tds) {
            header.push_back({"narration", h.narration.trimmed()});
            header.push_back({"tds_rate", rent_tds() ? db::Param(h.tds_percent) : db::Param()});
        }
        for (int k = 0; k < 4; ++k)
            header.push_back({QString("prt%1").arg(k + 1),
                              k < 3 || !round_off_line  ? h.heads[size_t(k)].trimmed()
                              : f().charges[3].is_zero() ? QString()
                                                         : QString(gst_bill::kRoundOffHead)});
        document_save::add_address_and_notes(header, h.address, h.notes);
        return header;
    }

    // A line's own columns (the `row` typed) and, on the first line, the bill's foot.
    Values line_row(const Values& header, const Line& l, int row, bool first) const
    {
        Values v = header;
        for (auto& x : line_values(l, gst_era)) v.push_back(x);
        v.push_back({"lot_number", row});
        // A credit note's negative weight prints both parts negative.
        const QuintalSplit w = split_quintals(l.wt, 2);
        const auto with_sign = [&](double part) { return part == 0 || l.wt >= 0 ? part : -part; };
        v.push_back({"quintal", with_sign(w.quintals)});
        v.push_back({"kg", with_sign(w.kg)});
        if (!gst_era) v.push_back({"vat_rt", bill.vat_rate});
        if (first) {
            v.push_back({"ttl_wt", plain_number_text(f().weight)});
            v.push_back({"ttl_amt", f().goods});
            v.push_back({"vat", f().tax});
            v.push_back({"lr_frt", f().freight});
            v.push_back({"grnd_ttl", f().grand});
            for (int k = 0; k < 4; ++k) {
                if (f().charges[size_t(k)].is_zero()) continue;
                v.push_back({QString("hd%1").arg(k + 1), acc.charges[size_t(k)]});
                v.push_back({QString("amt%1").arg(k + 1), f().charges[size_t(k)]});
            }
        }
        schema::with_amounts_kept("daily_entry_master", v);
        return v;
    }

    void write_lines()
    {
        const Values header = header_values();
        bool first = true;
        int row = 0;
        size_t next_stored = 0;
        for (const Line& typed : bill.lines) {
            ++row;
            if (typed.amt.is_zero()) continue;
            const Line& l = stored()[next_stored++];
            Values v = line_row(header, l, row, first);
            first = false;
            qint64 lot_code = 0;
            if (line_keys) {
                if (line_keys->size() != stored().size()) c.settle();
                if (line_keys->size() != stored().size())
                    throw db::Error("The database returned no key for the new row.");
                lot_code = (*line_keys)[next_stored - 1].i64("k");
                v.insert(v.begin(), {"lot_code", lot_code});
                c.insert_row("daily_entry_master", v);
            } else {
                lot_code = c.insert_row("daily_entry_master", v, "lot_code");
            }
            res.lot_codes.push_back(lot_code);
            write_line_rows(l, row, lot_code);
            auto it = std::find_if(items.begin(), items.end(), [&](const ItemSum& s) { return s.it_id == l.it_id; });
            if (it == items.end()) it = items.insert(items.end(), ItemSum{l.it_id, 0, Money(), Weight()});
            it->amt += l.amt;
            it->wt += Weight::from_double(l.wt);
        }
    }

    // A line's weight row, and a credit note's return row.
    void write_line_rows(const Line& l, int row, qint64 lot_code)
    {
        c.insert_row("ind_wt_master", {{"fid", ctx.fid},
                                       {"hd_id", h.hd_id},
                                       {"tranct_date", h.date},
                                       {"no_of_bags", l.bags},
                                       {"pd_rt", l.rate},
                                       {"ind_wt", l.wt},
                                       {"lot_number", row},
                                       {"lot_code", lot_code},
                                       {"for_buy", 0},
                                       {"it_id", l.it_id},
                                       {"yr_id", ctx.yr_id},
                                       {"is_sr", h.credit_note ? db::Param(1) : db::Param()},
                                       {"bill_form", fam.bill_form}});
        if (!h.credit_note) return;
        c.insert_row("sales_return_master", {{"fid", ctx.fid},
                                             {"hid", h.hd_id},
                                             {"tranct_date", h.date},
                                             {"invoice_number", invoice_value(inv())},
                                             {"party_invoice_number", inv()},
                                             {"andgi", 0.0},
                                             {"bodh", 0.0},
                                             {"plst", 0.0},
                                             {"no_of_bags", l.bags},
                                             {"wt", l.wt},
                                             {"rate", l.rate},
                                             {"amt", l.amt},
                                             {"ttl_wt", plain_number_text(f().weight)},
                                             {"ttl_amt", f().goods},
                                             {"vat", Money()},
                                             {"lr_frt", Money()},
                                             {"grnd_ttl", Money()},
                                             {"tax_rt", Money()},
                                             {"too", "-"},
                                             {"it_id", l.it_id},
                                             {"rmrks", ""},
                                             {"tp", 200},
                                             {"ins_amt", Money()},
                                             {"ord_by", ""}});
    }

    // The voucher's accounts, found or made.
    void take_voucher_accounts()
    {
        for (ItemSum& s : items)
            s.account = find_or_create_head(c, ctx.fid, item_names[s.it_id] + fam.account_suffix, 3,
                                            group_ids::non_grouped_debit);
        acc.input_sgst = f().sgst > Money() ? find_or_create_head(c, ctx.fid, "Input SGST", 100, 24) : 0;
        acc.input_igst = f().igst > Money() ? find_or_create_head(c, ctx.fid, "Input IGST", 100, 24) : 0;
        acc.input_cgst = f().cgst > Money() ? find_or_create_head(c, ctx.fid, "Input CGST", 100, 24) : 0;
        if (!f().freight.is_zero()) acc.freight = find_or_create_head(c, ctx.fid, "Lorry Frieght Account", 100, 24);
        if (f().freight < Money())
            acc.freight_advance = find_or_create_head(c, ctx.fid, "Lorry Frieght Advance A/C", 100, 24);
    }

    void post_voucher()
    {
        take_voucher_accounts();
        const Lorry& lo = h.lorry;
        VoucherInput vi{f(), items, gst_era, lo.freight, lo.advance, acc};
        posting::Posting p = posting::bill_voucher_sent_ahead(ctx.fid, h.date, voucher.value());
        const QString narration = fam.narration_and_rent_tds ? h.narration.trimmed() : QString();
        p.common = {{"p_bl_no", number}, {"prt", narration.isEmpty() ? "Inv No-" + inv() : narration}};
        if (h.credit_note) p.common.push_back({"sr_inv_no", inv()});
        p.lines = voucher_lines(vi);
        if (p.lines.empty() || p.lines.back().hd_id != h.hd_id)
            throw Refusal("The Bill Total Must Be Above Zero.", "Sorry", ui::vbInformation);
        add_register_columns(p.lines.back().columns);
        // TDS on rent: the supplier is debited what the bill's voucher holds back.
        if (rent_tds()) {
            res.tds = f().goods.percent(h.tds_percent.to_double(), 2, Money::Rounding::HalfEven);
            for (posting::Line& l : rent_tds_lines(c, ctx.fid, h.hd_id, res.tds)) {
                l.columns.push_back({"sr_inv_no", db::Param()});
                p.lines.push_back(std::move(l));
            }
        }
        res.q_id = posting::post(ctx.on(c), p).q_id;
    }

    // The purchase register's columns, on the supplier's line.
    void add_register_columns(posting::Columns& reg) const
    {
        const Weight register_weight = fam.register_weights ? f().weight : Weight();
        reg = {{"total_bags", qint64(f().bags)},
               {"total_wt", register_weight},
               {"bill_number", invoice_value(inv())},
               {"basic_value", f().goods},
               {"packing", Money()},
               {"hamali", Money()},
               {"weighman_fee", Money()},
               {"taxable_value", f().goods},
               {"commission", Money()},
               {"cess", Money()},
               {"others", Money()},
               {"rndf", f().charges[3]},
               {"trans_type", 2},
               {"it_id", stored().back().it_id},
               {"purchase_qty", register_weight}};
        if (gst_era) {
            reg.push_back({"sgst", f().sgst});
            reg.push_back({"cgst", f().cgst});
            reg.push_back({"igst", f().igst});
        } else {
            reg.push_back({"vat", f().tax});
            reg.push_back({"sgst", Money()});
            reg.push_back({"cgst", Money()});
            reg.push_back({"type_in_reg", "L@" + bill.vat_rate.to_string(4).remove(QRegularExpression("\\.?0+$"))});
            reg.push_back({"tax_rate", bill.vat_rate});
        }
        if (h.credit_note) reg.push_back({"sr_inv_no", inv()});
    }
};

}

SaveResult save_bill(db::Connection& c, const Context& ctx, const Bill& bill, qint64 owned, const Family& fam,
                     qint64 revision)
{
    return document_save::run<PurchaseSave>(c, ctx.fid, ctx, bill, owned, fam, revision);
}

bool remove_bill(db::Connection& c, const Context& ctx, qint64 number, const Family& fam)
{
    require_purchase_edit(ctx);
    // The bill's first line read first, then the firm's lock with the removals and COMMIT
    // (the read read again under it, see journal::as_journal_save).
    bool removed = false;
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) { removed = remove_stored(c, ctx, number, fam); });
    return removed;
}

void force_delete_bill(db::Connection& c, const Context& ctx, const QString& inv_no, const Family& fam)
{
    require_purchase_edit(ctx);
    // The bills of the number and the bill's first line read first, then the firm's lock with
    // the removals and COMMIT (the reads read again under it, see journal::as_journal_save).
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) {
        const db::Rows rows =
            lots::gst_bills_of_invoice(c, ctx.fid, inv_no.trimmed(), ctx.year_from, ctx.year_to, fam.bill_form);
        if (rows.empty()) throw Refusal(gst_bill::kNoSuchBill, "Sorry", ui::vbInformation);
        if (rows.size() > 1)
            throw Refusal(QString("%1 Bills Have This Number. Cancel The Bill From Its Screen.").arg(rows.size()),
                          "Sorry", ui::vbInformation);
        remove_stored(c, ctx, rows.front().i64("purchase_bill_number"), fam);
    });
}

qint64 delete_purchases_of_date(db::Connection& c, const Context& ctx, const QDate& date)
{
    require_purchase_edit(ctx);
    // The date's bills read first, then the firm's lock with the removals and COMMIT (the read
    // read again under it, see journal::as_journal_save); the lines removed are told once
    // committed.
    return journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>& changed) {
        const db::Rows bills = c.query("SELECT DISTINCT p_bl_no FROM cash_book WHERE fid = ? AND tr_dt = ? AND "
                                       "entr_tp = 0 AND p_bl_no IS NOT NULL",
                                       {ctx.fid, date});
        for (const db::Row& r : bills) {
            posting::Posting p;
            p.fid = ctx.fid;
            p.date = date;
            p.voucher = posting::VoucherId::none;
            p.remove.where = {{"p_bl_no", r.i64("p_bl_no")}, {"entr_tp", 0}};
            p.remove.from = p.remove.to = date;
            posting::post(ctx.on(c), p);
        }
        lots::delete_bags_of_date(c, ctx.fid, date);
        c.exec(db::writes({"sales_return_master"},
                          "DELETE FROM sales_return_master WHERE fid = ? AND tranct_date = ? AND tp = 200"),
               {ctx.fid, date});
        changed.push_back(lots::delete_lots_of_date(c, ctx.fid, date));
    });
}

std::optional<StoredBill> load_bill(db::Connection& c, const Context& ctx, qint64 number, const Family& fam)
{
    if (number <= 0) return std::nullopt;
    const db::Rows rows = c.query(QString("SELECT ") + kLineColumns + ", d.hd_id, d.tranct_date, d.party_invoice_number, d.is_sr, "
                                                   "d.gst_type, d.ord_by, d.ewayno, d.prt1, d.prt2, d.prt3, d.prt4, d.amt1, "
                                                   "d.amt2, d.amt3, d.amt4, d.lr_frt, d.frt_les, d.grnd_ttl, d.lor_no, "
                                                   "d.driver_name, d.owner_name, d.dlno, d.transporter, d.checkpostname, "
                                                   "d.frieght_per_bag, d.total_frieght, d.advance_paid, d.balance_frieght, "
                                                   "d.add1, d.add2, d.add3, d.add4, d.n1, d.n2, d.n3, d.n4, d.n5, d.n6, "
                                                   "d.narration, d.tds_rate, d.revision "
                                                   "FROM daily_entry_master d LEFT JOIN item_master i ON i.it_id = d.it_id "
                                                   "WHERE d.fid = ? AND d.purchase_bill_number = ? AND d.type = 4 AND "
                                                   "COALESCE(d.invoice_number, '') <> '0' AND d.tranct_date >= ? AND "
                                                   "d.tranct_date <= ? AND (d.bill_form = ? OR d.bill_form IS NULL) "
                                                   "ORDER BY d.lot_code",
                                  bill_params(ctx, number, fam));
    if (rows.empty()) return std::nullopt;
    StoredBill s;
    s.number = number;
    const db::Row& r = rows.front();
    Header& h = s.bill.header;
    h.hd_id = r.i64("hd_id");
    h.date = r.date("tranct_date");
    h.inv_no = r.text("party_invoice_number");
    h.credit_note = r.flag("is_sr");
    h.kind = kind_of_caption(r.text("gst_type"));
    h.ord_by = r.text("ord_by");
    h.eway = r.text("ewayno");
    // The fourth charge of a rupee total is its round-off, worked out again.
    const int charged = fam.foot == FootRule::quantity ? 4 : 3;
    for (int k = 0; k < charged; ++k) {
        h.heads[size_t(k)] = r.text(QString("prt%1").arg(k + 1));
        s.bill.charges[size_t(k)] = r.money(QString("amt%1").arg(k + 1));
    }
    h.narration = r.text("narration");
    h.tds_percent = r.money("tds_rate");
    for (int k = 0; k < 4; ++k) h.address[size_t(k)] = r.text(QString("add%1").arg(k + 1));
    for (int k = 0; k < 6; ++k) h.notes[size_t(k)] = r.text(QString("n%1").arg(k + 1));
    Lorry& lo = h.lorry;
    lo.lorry_no = r.text("lor_no");
    lo.driver = r.text("driver_name");
    lo.owner = r.text("owner_name");
    lo.dlno = r.text("dlno");
    lo.transport = r.text("transporter");
    lo.checkpost = r.text("checkpostname");
    lo.per_bag = r.money("frieght_per_bag");
    lo.freight = r.money("total_frieght");
    lo.advance = r.money("advance_paid");
    lo.balance = r.money("balance_frieght");
    const Money freight = r.money("lr_frt");
    lo.mode = r.flag("frt_les") ? FreightMode::own : (freight.is_zero() ? FreightMode::none : FreightMode::party);
    if (lo.mode != FreightMode::own) s.bill.freight = freight;
    for (const db::Row& row : rows) {
        Line l = line_of(row);
        if (!row.is_null("vat_rt")) s.bill.vat_rate = row.money("vat_rt");
        s.bill.lines.push_back(l);
        s.revision = std::max(s.revision, row.i64(revision::kColumn));
    }
    s.foot = bill_foot(s.bill.foot_input(ctx.gst_start_date, fam));
    return s;
}

qint64 find_bill(db::Connection& c, const Context& ctx, qint64 hd_id, const QString& inv_no, const Family& fam)
{
    return lots::gst_bill_of_supplier_invoice(c, ctx.fid, hd_id, inv_no.trimmed(), ctx.year_from, ctx.year_to,
                                              fam.bill_form);
}

std::vector<PreviousBill> previous_bills(db::Connection& c, const Context& ctx, qint64 hd_id, const Family& fam)
{
    std::vector<PreviousBill> out;
    for (const db::Row& r : lots::gst_bills_of_supplier(c, ctx.fid, hd_id, ctx.year_from, ctx.year_to, fam.bill_form))
        out.push_back({r.i64("purchase_bill_number"), r.date("dt"), r.text("inv"), r.money("grand")});
    return out;
}

// ---- Pending lines -----------------------------------------------------------------------

std::shared_ptr<bill::PendingLineWrite> send_pending_line(db::Connection& c, const Context& ctx, qint64 hd_id,
                                                          const QDate& date, const Line& l, const Family& fam,
                                                          std::function<void()> answered)
{
    Values v{{"fid", ctx.fid},           {"hd_id", hd_id}, {"tranct_date", date},        {"invoice_number", "0"},
             {"pending_copy", ctx.copy}, {"type", 4},      {"bill_form", fam.bill_form}};
    for (auto& x : line_values(kept_line(fam, l), true)) v.push_back(x);
    schema::with_amounts_kept("daily_entry_master", v);
    return bill::send_pending_line(c, "daily_entry_master", v, "lot_code", std::move(answered));
}

qint64 add_pending_line(db::Connection& c, const Context& ctx, qint64 hd_id, const QDate& date, const Line& l,
                        const Family& fam)
{
    return send_pending_line(c, ctx, hd_id, date, l, fam)->key(c);
}

Line stored_pending_line(const Line& l, qint64 lot_code, const Family& fam)
{
    // The row as written, read as pending_lines reads it.
    std::vector<QString> names{"lot_code", "it_nm"};
    std::vector<QVariant> values{lot_code, l.item_name};
    Values v = line_values(kept_line(fam, l), true);
    schema::with_amounts_kept("daily_entry_master", v);
    for (auto& [column, value] : v) {
        names.push_back(column);
        values.push_back(value.to_variant(db::Backend::SQLite));
    }
    Line stored = line_of(db::Row(std::move(names), std::move(values)));
    stored.pending = true;
    return stored;
}

std::vector<Line> pending_lines(db::Connection& c, const Context& ctx, const Family& fam)
{
    std::vector<Line> out;
    for (const db::Row& r : c.query(lines_select() + " WHERE d.fid = ? AND d.invoice_number = '0' AND "
                                                     "d.pending_copy = ? AND d.bill_form = ? ORDER BY d.lot_code",
                                    {ctx.fid, ctx.copy, fam.bill_form}))
        out.push_back(line_of(r));
    return out;
}

db::Changed discard_pending_lines(db::Connection& c, const Context& ctx, const Family& fam)
{
    return lots::discard_pending_lines(c, ctx.fid, ctx.copy, fam.bill_form);
}

void update_line(db::Connection& c, const Context& ctx, const Line& typed, const Family& fam)
{
    const Line l = kept_line(fam, typed);
    const Values values = line_values(l, true);
    require_right_for_line(c, ctx, l.sr_no);
    db::Transaction tx(c);
    lots::update_lot(c, ctx.fid, l.sr_no, values);
    lots::set_line_bags(c, ctx.fid, l.sr_no, l.bags, l.rate, l.wt, l.it_id);
    tx.commit();
}

Item item_or_new_service(db::Connection& c, const QString& name, Money gst_rate)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw Refusal(gst_bill::kInvalidItem, "Sorry", ui::vbInformation);
    // The name is read first, without a lock: an item of it is the line's.
    if (const auto it = gst_bill::item_by_name(c, trimmed)) return *it;
    // Items belong to no firm: the new one's row goes with the database's key and COMMIT, its
    // key read first and the name looked at again by the server under the key (db::run_save).
    const Money half = half_rate(gst_rate);
    const std::variant<Item, qint64> found_or_added = db::run_save(c, [&]() -> std::variant<Item, qint64> {
        db::Transaction tx(c);
        tx.lock("item_master");
        if (const auto it = gst_bill::item_by_name(c, trimmed)) return *it;
        const auto row = items::service_row(trimmed, half, half, gst_rate);
        new_keys::check_lengths(c, "item_master", row);
        const qint64 key = new_keys::one(c, "item_master", "it_id");
        const qint64 id = new_keys::insert(c, "item_master", row, "it_id", key);
        tx.commit();
        return id;
    });
    if (const Item* found = std::get_if<Item>(&found_or_added)) return *found;
    return *gst_bill::item_by_id(c, std::get<qint64>(found_or_added));
}

void remove_line(db::Connection& c, const Context& ctx, qint64 lot_code)
{
    require_right_for_line(c, ctx, lot_code);
    db::Transaction tx(c);
    lots::delete_lot_of_firm(c, ctx.fid, lot_code);
    tx.commit();
}

// ---- Master data the bill corrects ------------------------------------------------------------

void fix_master(db::Connection& c, const Context& ctx, MasterFix what, qint64 hd_id, const QString& value,
                const QString& state)
{
    if (!ctx.may_edit_parties) throw Refusal(kNotEnabled, "Sorry", ui::vbInformation);
    // The supplier's corrections need a supplier: after a Clear none is chosen, and a
    // GSTN typed then is refused rather than reported as stored.
    const auto require_supplier = [](bool found) {
        if (!found) throw Refusal(gst_bill::kChooseParty, "Sorry", ui::vbInformation);
    };
    switch (what) {
    case MasterFix::dealer_type:
        require_supplier(heads::set_dealer_type(c, ctx.fid, hd_id, value.trimmed().toInt() == 1 ? 1 : 0) > 0);
        break;
    case MasterFix::state: require_supplier(gst_bill::set_party_state(c, ctx, hd_id, value)); break;
    case MasterFix::gstn: {
        db::Transaction tx(c);
        require_supplier(gst_bill::set_party_gstn(c, ctx, hd_id, value));
        heads::clear_dealer_type(c, ctx.fid, hd_id);
        tx.commit();
        break;
    }
    case MasterFix::state_code: gst_bill::set_state_code(c, state, value); break;
    case MasterFix::firm_gstn: gst_bill::set_firm_gstn(c, ctx.fid, value); break;
    }
}

// ---- Printing ---------------------------------------------------------------------------------

QString print_formula(qint64 fid, qint64 number)
{
    return QString("{daily_entry_master.purchase_bill_number}=%1 and {daily_entry_master.fid}=%2 and "
                   "isnull({daily_entry_master.purchase_bill_number})=false")
        .arg(number)
        .arg(fid);
}

void print_bill(const Books& b, report::ReportControl& control, qint64 fid, qint64 number)
{
    print_report(b, "urd_bill", false, false, 1, control, print_formula(fid, number));
}

// ---- The cash row -----------------------------------------------------------------------------

qint64 book_cash_row(db::Connection& c, const Context& ctx, qint64 number, const Family& fam)
{
    const auto s = load_bill(c, ctx, number, fam);
    if (!s) throw Refusal(gst_bill::kSaveFirst, "Sorry", ui::vbInformation);
    posting::Posting p;
    p.fid = ctx.fid;
    p.date = s->bill.header.date;
    p.entr_tp = 1;
    p.voucher = posting::VoucherId::none;
    p.balance = posting::Balance::single_sided_cash;
    p.common = {{"p_bl_no", number}, {"prt", "Inv No-" + s->bill.header.inv_no}};
    p.lines = {posting::Line::credit(s->bill.header.hd_id, s->foot.grand)};
    p.remove.where = {{"p_bl_no", number}, {"entr_tp", 1}, {"hd_id", s->bill.header.hd_id}};
    const posting::Result r = posting::post(ctx.on(c), p);
    return r.sr_nos.empty() ? 0 : r.sr_nos.front();
}

}
