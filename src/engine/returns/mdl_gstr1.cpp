#include "engine/returns/mdl_gstr1.h"
#include "engine/common/mdl_excel_export.h"
#include "engine/common/firms/firms.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_dealer_types.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/platform/db.h"
#include <QDir>
#include <QLocale>
#include <array>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

// IGST rate of the lines that alone do not put an invoice into B2B.
const Money kUnlistedIgstRate = Money::from_units(1000);   // 0.10
// Invoices to unregistered parties above this value are large (B2CL).
const Money kLargeInvoiceValue = Money(250000);

// What tells two documents of one number, date and party apart: the screen that wrote
// them and their voucher kind (a quantity bill's sale and its debit note are numbered
// in series of their own). Older rows carry neither.
QString document_columns(const QString& prefix)
{
    return "COALESCE(" + prefix + "bill_form, '') AS doc_form, COALESCE(" + prefix + "vochtype, '') AS doc_kind";
}
QString document_grouping(const QString& prefix)
{
    return prefix + "invoice_number, " + prefix + "tranct_date, " + prefix + "hid, COALESCE(" + prefix +
           "bill_form, ''), COALESCE(" + prefix + "vochtype, '')";
}

// A line's taxable value, what its tax was charged on: the net after the line's discount.
// The cash bill keeps a line's gross in amt and its net in net_amt; the other screens keep
// the net in amt and leave net_amt empty.
QString line_taxable(const QString& prefix)
{
    return "COALESCE(" + prefix + "net_amt, " + prefix + "amt)";
}

// The firm's invoices of the period, each with its summed amounts and its head row `h`
// (the bill's own values); its parameters first.
QString invoice_heads_from()
{
    return "(SELECT l.invoice_number, l.tranct_date, l.hid, " + document_columns("l.") + ", "
           "  COALESCE(MIN(CASE WHEN l.grnd_ttl IS NOT NULL THEN l.sr_no END), MIN(l.sr_no)) AS head_sr, "
           "  SUM(COALESCE(" + line_taxable("l.") + ", 0)) AS s_amt, "
           "  SUM(COALESCE(l.sgst_value, 0) + COALESCE(l.cgst_value, 0) + COALESCE(l.igst_value, 0)) AS s_tax, "
           "  MAX(CASE WHEN l.igst_rate <> ? THEN 1 ELSE 0 END) AS listed "
           "  FROM invoice_details_master l "
           "  WHERE l.fid = ? AND l.tranct_date BETWEEN ? AND ? AND l.invoice_number > 0 "
           "  GROUP BY " + document_grouping("l.") + ") i "
           "JOIN invoice_details_master h ON h.sr_no = i.head_sr ";
}
db::Params invoice_heads_params(qint64 fid, const QDate& from, const QDate& to)
{
    return {kUnlistedIgstRate, fid, from, to};
}
// The bill's own values an invoice's reading takes from its head row.
const char* const kHeadColumns =
    "i.invoice_number, i.tranct_date, i.hid, i.doc_form, i.doc_kind, i.head_sr, i.s_amt, i.s_tax, i.listed, "
    "h.grnd_ttl, h.frt_les, h.lr_frt, h.amt1, h.amt2, h.amt3, h.amt4, h.tp, h.taxable_value, "
    "h.ttl_sgst, h.ttl_cgst, h.ttl_igst";

// The invoices joined to the party and its state code; `party_condition` picks the parties.
db::Rows invoices(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, const QString& party_condition,
                  const db::Params& party_params)
{
    const QString sql =
        QString("SELECT ") + kHeadColumns + ", p.hd_nm, p.gstn, p.st, s.state_code FROM " + invoice_heads_from() +
        "JOIN head_master p ON p.hd_id = i.hid AND p.fid = ? "
        "LEFT JOIN (SELECT state_name, MIN(state_code) AS state_code FROM states GROUP BY state_name) s "
        "  ON s.state_name = p.st "
        "WHERE " + party_condition +
        " ORDER BY i.invoice_number, i.tranct_date, i.hid, i.head_sr";
    db::Params params = invoice_heads_params(fid, from, to);
    params.push_back(fid);
    params.insert(params.end(), party_params.begin(), party_params.end());
    return c.query(sql, params);
}

QString money_00_00(Money m) { return format_00_00(m); }
QString money_0_00(Money m) { return m.round(2).to_string(2); }

// Lorry freight marked as the firm's own lorry: left out of the taxable value, and the
// invoice value is the summed lines. Party lorry (false): the stored grand total, and
// the freight is part of the taxable value. An empty mark counts as own lorry for the
// invoice value and as party lorry for the taxable value.
bool own_lorry(const db::Row& r) { return !r.is_null("frt_les") && r.i64("frt_les") != 0; }
bool party_lorry(const db::Row& r) { return !r.is_null("frt_les") && r.i64("frt_les") == 0; }

Money charges_1_to_3(const db::Row& r) { return r.money("amt1") + r.money("amt2") + r.money("amt3"); }

// A line's rate as the return gives it: the IGST rate when above 0, else twice the SGST
// rate; none when neither is stored.
using Rate = std::optional<Money>;
Rate rate_of_line(const db::Row& r)
{
    if (!r.is_null("igst_rate") && r.money("igst_rate") > Money()) return r.money("igst_rate");
    if (r.is_null("sgst_rate")) return std::nullopt;
    return r.money("sgst_rate") + r.money("sgst_rate");
}
QString rate_text(const Rate& rate) { return rate ? money_0_00(*rate) : QString(); }

// One rate of an invoice: the rate and its lines' taxable values.
struct RatePart {
    Rate rate;
    Money amount;
};
// One line of an invoice as the HSN summary sums it.
struct InvoiceLine {
    qint64 sr_no = 0;
    qint64 it_id = 0;
    std::optional<Weight> wt;
    Rate rate;
    Money taxable, sgst, cgst, igst;
};
// The rates of an invoice in the order they first appear on it, and which of them
// holds its largest line (the first of equal largest lines); its lines in entry order.
struct InvoiceRates {
    std::vector<RatePart> parts;
    std::vector<InvoiceLine> lines;
    size_t largest = 0;
    Money largest_amount;
};
using InvoiceKey = std::tuple<qint64, qint64, qint64, QString, QString>;   // number, day, party, screen, kind
InvoiceKey invoice_key(const db::Row& r)
{
    return {r.i64("invoice_number"), r.date("tranct_date").toJulianDay(), r.i64("hid"),
            r.text("doc_form").toLower(), r.text("doc_kind").toLower()};
}

// The numbered lines of the firm in the period, each with its invoice's key.
std::pair<QString, db::Params> invoice_lines_read(qint64 fid, const QDate& from, const QDate& to)
{
    return {"SELECT sr_no, invoice_number, tranct_date, hid, " + document_columns(QString()) + ", " +
                line_taxable(QString()) +
                " AS amt, igst_rate, sgst_rate, COALESCE(it_id, 0) AS it_id, wt, sgst_value, cgst_value, igst_value "
                "FROM invoice_details_master WHERE fid = ? AND tranct_date BETWEEN ? AND ? AND invoice_number > 0 "
                "ORDER BY invoice_number, tranct_date, hid, sr_no",
            {fid, from, to}};
}

// The rates and lines of every invoice, from its lines' rows.
std::map<InvoiceKey, InvoiceRates> invoice_rates_of(const db::Rows& lines)
{
    std::map<InvoiceKey, InvoiceRates> out;
    for (const db::Row& r : lines) {
        InvoiceRates& inv = out[invoice_key(r)];
        const Rate rate = rate_of_line(r);
        const Money amount = r.money("amt");
        auto it = std::find_if(inv.parts.begin(), inv.parts.end(), [&](const RatePart& p) { return p.rate == rate; });
        if (it == inv.parts.end()) it = inv.parts.insert(inv.parts.end(), RatePart{rate, Money()});
        it->amount += amount;
        if (inv.lines.empty() || amount > inv.largest_amount) {
            inv.largest = size_t(it - inv.parts.begin());
            inv.largest_amount = amount;
        }
        inv.lines.push_back({r.i64("sr_no"), r.i64("it_id"),
                             r.is_null("wt") ? std::nullopt : std::optional<Weight>(r.weight("wt")), rate, amount,
                             r.money("sgst_value"), r.money("cgst_value"), r.money("igst_value")});
    }
    return out;
}

// The rates of every invoice of the firm in the period, from one query over its lines.
std::map<InvoiceKey, InvoiceRates> invoice_rates(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    const auto [sql, params] = invoice_lines_read(fid, from, to);
    return invoice_rates_of(c.query(sql, params));
}

// What an invoice taxed beyond its lines: its stored taxable value less the lines' (the
// bill's charges and freight as it taxed them); for a bill that stored none, its charges
// 1 to 3 and its lorry freight unless the firm's own lorry carried the goods. The bill
// taxed it at the rate of its largest line.
Money taxable_beyond_lines(const db::Row& head)
{
    if (!head.is_null("taxable_value")) return head.money("taxable_value") - head.money("s_amt");
    Money extra = charges_1_to_3(head);
    if (!own_lorry(head)) extra += head.money("lr_frt");
    return extra;
}

// The taxable value of each rate of an invoice: its lines' taxable values; what the bill
// taxed beyond them goes with the rate of the largest line, as the bill taxed it. The parts
// add up to the invoice's taxable value.
std::vector<RatePart> taxable_by_rate(const db::Row& head, const InvoiceRates& rates)
{
    std::vector<RatePart> parts = rates.parts;
    if (parts.empty()) parts.push_back({Rate(), Money()});
    parts[std::min(rates.largest, parts.size() - 1)].amount += taxable_beyond_lines(head);
    return parts;
}

QString place_of_supply(const db::Row& r) { return r.text("state_code") + "-" + r.text("st"); }

// A counter sale is supplied where the firm sells: its own state (the home state of the
// GST bills when the firm's details name none), whatever the "Cash Sales" account holds.
QString firm_place_of_supply(db::Connection& c, qint64 fid)
{
    const auto firm = firms::state_row(c, fid);
    QString state = firm ? firm->text("st").trimmed() : QString();
    if (state.isEmpty()) state = gst_bill::kHomeState;
    const auto code = states::lowest_code_row(c, state);
    return (code ? code->text("state_code") : QString()) + "-" + state;
}
bool counter_sale(const db::Row& r)
{
    return r.text("doc_form").compare(gst_cash_bill_family().bill_form, Qt::CaseInsensitive) == 0;
}

QString number_text(const db::Row& r, const char* column)
{
    return r.is_null(column) ? QString() : QString::number(r.i64(column));
}

// The total row: "   Total :" in its caption column and the running sum of each
// summed column (an empty cell counts 0), rounded to two places, as "00.00".
void add_totals(Gstr1Grid& g)
{
    g.negative_rows.clear();
    if (g.rows.empty()) {
        g.total.clear();
        return;
    }
    g.total = QStringList();
    for (int c = 0; c < g.headings.size(); ++c) g.total << QString();
    for (int c : g.total_columns) {
        Money sum;
        for (int i = 0; i < int(g.rows.size()); ++i) {
            // An invoice of several rates repeats its value on each rate's row: it counts once.
            if (c == g.invoice_value_column && std::find(g.repeated_invoice_rows.begin(), g.repeated_invoice_rows.end(),
                                                         i) != g.repeated_invoice_rows.end())
                continue;
            sum = (sum + Money::from_text(g.rows[size_t(i)].value(c))).round(2);
        }
        g.total[c] = format_00_00(sum);
    }
    g.total[g.total_caption_column] = "   Total :";
    if (g.taxable_column >= 0)
        for (int i = 0; i < int(g.rows.size()); ++i)
            if (Money::from_text(g.rows[size_t(i)].value(g.taxable_column)) < Money()) g.negative_rows.push_back(i);
}

Gstr1Grid grid_of(Gstr1Section section, const QStringList& headings, const std::vector<int>& widths, int margin)
{
    Gstr1Grid g;
    g.section = section;
    g.headings = headings;
    g.widths = widths;
    g.width_margin = margin;
    g.empty_message = kNoRecordsForMonth;
    return g;
}

// B2CL and B2CS: the invoices to unregistered parties, split at an invoice value of
// 250000. A large invoice within the state (a local sale, kind 1) is a B2CS supply.
enum class Size { large, small };

Gstr1Grid unregistered(db::Connection& c, Gstr1Section section, Size size, qint64 fid, const QDate& from, const QDate& to)
{
    Gstr1Grid g = section == Gstr1Section::B2CL
                      ? grid_of(section,
                                {"Invoice Number", "Invoice date", "Invoice Value", "Place Of Supply", "Rate",
                                 "Taxable Value", "Cess Amount", "E-Commerce GSTIN"},
                                {3000, 2000, 2000, 2000, 2000, 2000, 2000, 2000}, 200)
                      : grid_of(section,
                                {"Type", "Place Of Supply", "Rate", "Taxable Value", "Cess Amount",
                                 "E-Commerce GSTIN"},
                                {3000, 2000, 3000, 3000, 2000, 2000}, 600);
    const db::Rows rows = invoices(c, fid, from, to, dealer_type_sql("p") + " = ?", {kUnregisteredDealer});
    if (rows.empty()) return g;   // no candidate: "No Records", grid hidden
    g.hide_when_empty = false;
    if (size == Size::large) g.empty_message = "Sorry No B2C-Large Transactions For The Month You Selected!";
    auto rates = invoice_rates(c, fid, from, to);
    std::optional<QString> firm_place;
    for (const db::Row& r : rows) {
        if (r.is_null("grnd_ttl")) continue;
        const bool local = !r.is_null("tp") && r.i64("tp") == 1;
        const bool large = r.money("grnd_ttl") > kLargeInvoiceValue && !local;
        if (large != (size == Size::large)) continue;
        QString place;
        if (counter_sale(r)) {
            if (!firm_place) firm_place = firm_place_of_supply(c, fid);
            place = *firm_place;
        } else {
            place = place_of_supply(r);
        }
        bool first = true;
        for (const RatePart& part : taxable_by_rate(r, rates[invoice_key(r)])) {
            if (!first) g.repeated_invoice_rows.push_back(int(g.rows.size()));
            first = false;
            if (size == Size::large) {
                g.rows.push_back({number_text(r, "invoice_number"), gstr1_date_text(r.date("tranct_date")),
                                  money_00_00(r.money("grnd_ttl")), place, rate_text(part.rate),
                                  money_00_00(part.amount), QString(), QString()});
            } else {
                g.rows.push_back({"OE", place, rate_text(part.rate), money_00_00(part.amount), QString(), QString()});
            }
        }
    }
    if (size == Size::large) {
        g.total_columns = {2, 5};
        g.total_caption_column = 1;
        g.invoice_value_column = 2;
    } else {
        g.total_columns = {3};
        g.total_caption_column = 1;
    }
    add_totals(g);
    return g;
}

}

std::optional<Gstr1Section> gstr1_section_named(const QString& text)
{
    if (text == QLatin1String("B2B")) return Gstr1Section::B2B;
    if (text == QLatin1String("B2CL")) return Gstr1Section::B2CL;
    if (text == QLatin1String("B2CS")) return Gstr1Section::B2CS;
    if (text == QLatin1String("HSN")) return Gstr1Section::HSN;
    return std::nullopt;
}

QString gstr1_section_name(Gstr1Section section)
{
    switch (section) {
    case Gstr1Section::B2B: return "B2B";
    case Gstr1Section::B2CL: return "B2CL";
    case Gstr1Section::B2CS: return "B2CS";
    case Gstr1Section::HSN: return "HSN";
    }
    return QString();
}

const QStringList& gstr1_months()
{
    static const QStringList months{"July",    "August",  "September", "October", "November",
                                    "December", "January", "February",  "March"};
    return months;
}

QString gstr1_date_text(const QDate& date)
{
    return date.isValid() ? QLocale::c().toString(date, "dd-MMM-yyyy") : QString();
}

std::vector<QStringList> Add_losam_bills(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // Distinct over every value the sales program stores on the party's row, so two
    // rows of one bill that differ in any of them are both listed.
    const db::Rows rows = c.query(
        "SELECT * FROM (SELECT DISTINCT c.debit, c.losam_bl_no, c.losam_taxable, c.losam_vat, c.losam_cess, "
        "c.losam_packing, c.losam_hamali, c.losam_wtf, c.losam_asf, c.losam_commission, c.losam_rndf, c.tr_dt, "
        "h.hd_nm, h.tin, h.gstn, h.hd_id "
        "FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.tr_dt BETWEEN ? AND ? AND c.fid = ? AND c.debit > ? AND c.k_bl_no > 0) b "
        "ORDER BY CASE WHEN losam_bl_no IS NULL THEN 0 ELSE 1 END, losam_bl_no, tr_dt, hd_id",
        {from, to, fid, Money(1)});
    std::vector<QStringList> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        out.push_back({r.text("gstn"), number_text(r, "losam_bl_no"), gstr1_date_text(r.date("tr_dt")),
                       money_00_00(r.money("debit")), "29-Karnataka", "N", "Regular", QString(), "5.00",
                       r.is_null("losam_taxable") ? QString() : money_0_00(r.money("losam_taxable")), QString(),
                       r.text("hd_nm")});
    }
    return out;
}

Gstr1Grid gstr1_b2b(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    Gstr1Grid g = grid_of(Gstr1Section::B2B,
                          {"GSTIN/UIN of Recipient", "Invoice Number", "Invoice date", "Invoice Value",
                           "Place Of Supply", "Reverse Charge", "Invoice Type", "E-Commerce GSTIN", "Rate",
                           "Taxable Value", "Cess Amount", "Party Name"},
                          {2000, 1000, 1500, 1500, 1600, 1000, 900, 1200, 900, 1600, 950, 2000}, 380);
    g.total_columns = {3, 9};
    g.total_caption_column = 2;
    g.value_column = 3;
    g.taxable_column = 9;
    g.invoice_value_column = 3;
    const db::Rows rows = invoices(c, fid, from, to, "p.country = ? AND " + dealer_type_sql("p") + " = ? AND i.listed = ?",
                                   {"India", kRegisteredDealer, 1});
    auto rates = invoice_rates(c, fid, from, to);
    for (const db::Row& r : rows) {
        QString value;
        if (party_lorry(r)) {
            if (!r.is_null("grnd_ttl")) value = money_00_00(r.money("grnd_ttl"));
        } else {
            value = money_00_00(r.money("s_amt") + charges_1_to_3(r) + r.money("amt4") + r.money("s_tax"));
        }
        bool first = true;
        for (const RatePart& part : taxable_by_rate(r, rates[invoice_key(r)])) {
            if (!first) g.repeated_invoice_rows.push_back(int(g.rows.size()));
            first = false;
            g.rows.push_back({r.text("gstn"), number_text(r, "invoice_number"),
                              gstr1_date_text(r.date("tranct_date")), value, place_of_supply(r), "N", "Regular",
                              QString(), rate_text(part.rate), money_00_00(part.amount), QString(), r.text("hd_nm")});
        }
    }
    for (QStringList& bill : Add_losam_bills(c, fid, from, to)) g.rows.push_back(std::move(bill));
    add_totals(g);
    return g;
}

Gstr1Grid gstr1_b2cl(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    return unregistered(c, Gstr1Section::B2CL, Size::large, fid, from, to);
}

Gstr1Grid gstr1_b2cs(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    return unregistered(c, Gstr1Section::B2CS, Size::small, fid, from, to);
}

namespace {

// A line of an invoice with its share of what the bill charged beyond its lines: its
// taxable value, taxes and value with their parts of the bill's.
struct SharedLine {
    const InvoiceLine* line = nullptr;
    Money taxable, sgst, cgst, igst, value;
};

// What the bill charged beyond its lines (its charges and freight, the tax on them, its
// round-off) is shared over the lines of the rate it was taxed at (the largest line's) by
// their taxable values, the last line taking what is left: each line then carries its part
// of the taxable value and of the tax the bill posted, and the lines add up to the bill to
// the paisa.
std::vector<SharedLine> shared_lines(const InvoiceRates& inv, const db::Row* head)
{
    const auto posted = [&](const char* column, Money lines) {
        return head && !head->is_null(column) ? head->money(column) - lines : Money();
    };
    Money sgst, cgst, igst;
    for (const InvoiceLine& l : inv.lines) {
        sgst += l.sgst;
        cgst += l.cgst;
        igst += l.igst;
    }
    // The invoice value's parts beyond the lines and their tax: the four charges, and the
    // freight unless the firm's own lorry carried the goods.
    Money charged;
    if (head) {
        charged = charges_1_to_3(*head) + head->money("amt4");
        if (!own_lorry(*head)) charged += head->money("lr_frt");
    }
    const std::array<Money, 5> beyond{head ? taxable_beyond_lines(*head) : Money(), charged, posted("ttl_sgst", sgst),
                                      posted("ttl_cgst", cgst), posted("ttl_igst", igst)};
    const Rate taxed_at = inv.parts.empty() ? Rate() : inv.parts[inv.largest].rate;
    std::vector<size_t> carriers;
    std::vector<Money> weights;
    for (size_t i = 0; i < inv.lines.size(); ++i)
        if (inv.lines[i].rate == taxed_at) {
            carriers.push_back(i);
            weights.push_back(inv.lines[i].taxable);
        }
    std::array<std::vector<Money>, 5> shares;
    for (size_t k = 0; k < beyond.size(); ++k) shares[k] = apportion(beyond[k], weights, 2);
    std::vector<SharedLine> out;
    out.reserve(inv.lines.size());
    for (size_t i = 0; i < inv.lines.size(); ++i) {
        const InvoiceLine& l = inv.lines[i];
        std::array<Money, 5> part{};
        const auto at = std::find(carriers.begin(), carriers.end(), i);
        if (at != carriers.end())
            for (size_t k = 0; k < part.size(); ++k) part[k] = shares[k][size_t(at - carriers.begin())];
        SharedLine sl{&l, l.taxable + part[0], l.sgst + part[2], l.cgst + part[3], l.igst + part[4], Money()};
        sl.value = l.taxable + part[1] + sl.sgst + sl.cgst + sl.igst;
        out.push_back(sl);
    }
    return out;
}

// The period's lines and their invoices' head rows, in one wait with any further reads.
struct InvoicesRead {
    std::vector<db::Rows> rows;   // the lines, the head rows, then the further reads
    std::map<InvoiceKey, const db::Row*> heads;
    std::map<InvoiceKey, InvoiceRates> invoices;

    const db::Row* head_of(const InvoiceKey& key) const
    {
        const auto h = heads.find(key);
        return h == heads.end() ? nullptr : h->second;
    }
};
InvoicesRead read_invoices(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                           std::vector<std::pair<QString, db::Params>> more = {})
{
    std::vector<std::pair<QString, db::Params>> reads{
        invoice_lines_read(fid, from, to),
        {QString("SELECT ") + kHeadColumns + " FROM " + invoice_heads_from(), invoice_heads_params(fid, from, to)}};
    reads.insert(reads.end(), more.begin(), more.end());
    InvoicesRead out;
    out.rows = c.query_together(reads);
    for (const db::Row& h : out.rows[1]) out.heads[invoice_key(h)] = &h;
    out.invoices = invoice_rates_of(out.rows[0]);
    return out;
}

// An item's sums in the HSN summary.
struct HsnSums {
    std::optional<Weight> qty;
    Money value, taxable, igst, cgst, sgst;
};

// The lines of one invoice, each with its share of the bill's, into their items' sums.
void add_invoice(std::map<qint64, HsnSums>& items, const InvoiceRates& inv, const db::Row* head)
{
    for (const SharedLine& l : shared_lines(inv, head)) {
        HsnSums& sum = items[l.line->it_id];
        if (l.line->wt) sum.qty = sum.qty.value_or(Weight()) + *l.line->wt;
        sum.taxable += l.taxable;
        sum.sgst += l.sgst;
        sum.cgst += l.cgst;
        sum.igst += l.igst;
        sum.value += l.value;
    }
}

}

std::vector<Gstr1LineTaxable> gstr1_line_taxable_values(db::Connection& c, qint64 fid, const QDate& from,
                                                        const QDate& to)
{
    const InvoicesRead read = read_invoices(c, fid, from, to);
    std::vector<Gstr1LineTaxable> out;
    out.reserve(read.rows[0].size());
    for (const auto& [key, inv] : read.invoices) {
        const db::Row* head = read.head_of(key);
        for (const SharedLine& l : shared_lines(inv, head))
            out.push_back({l.line->sr_no, head ? head->i64("head_sr") : 0, l.taxable});
    }
    return out;
}

Gstr1Grid gstr1_hsn(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    Gstr1Grid g = grid_of(Gstr1Section::HSN,
                          {"HSN", "Description", "UQC", "Total Quantity", "Total Value", "Taxable Value",
                           "Integrated Tax Amount", "Central Tax Amount", "State/UT Tax Amount", "Cess Amount"},
                          {2000, 2000, 1500, 1500, 1600, 1600, 1600, 1600, 1600, 1600}, 100);
    g.total_columns = {3, 4, 5, 6, 7, 8};
    g.total_caption_column = 1;
    // The lines, their bills' head rows and the items, in one wait.
    const InvoicesRead read = read_invoices(
        c, fid, from, to,
        {{"SELECT it_id, it_nm, hsn, uom FROM item_master WHERE it_id IN (SELECT it_id FROM invoice_details_master "
          "WHERE fid = ? AND tranct_date BETWEEN ? AND ? AND invoice_number > 0)",
          {fid, from, to}}});
    std::map<qint64, HsnSums> items;
    for (const auto& [key, inv] : read.invoices) add_invoice(items, inv, read.head_of(key));
    std::map<qint64, const db::Row*> known;
    for (const db::Row& r : read.rows[2]) known[r.i64("it_id")] = &r;
    // Items by name, those without one last, then by key.
    std::vector<std::pair<qint64, const db::Row*>> order;
    for (const auto& [id, sums] : items) {
        const auto k = known.find(id);
        order.emplace_back(id, k == known.end() ? nullptr : k->second);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (!a.second || !b.second) return a.second && !b.second;
        return a.second->text("it_nm").compare(b.second->text("it_nm"), Qt::CaseInsensitive) < 0;
    });
    for (const auto& [id, item] : order) {
        const HsnSums& sum = items[id];
        const auto text = [&](const char* column) { return item ? item->text(column) : QString(); };
        // The quantity is in each item's own unit: kilograms, or a count.
        const QString qty = sum.qty ? format_00_00(Money::from_units(sum.qty->units())) : QString();
        g.rows.push_back({text("hsn"), text("it_nm").toUpper(), text("uom").toUpper(), qty, money_00_00(sum.value),
                          money_00_00(sum.taxable), money_00_00(sum.igst), money_00_00(sum.cgst),
                          money_00_00(sum.sgst), QString()});
    }
    add_totals(g);
    return g;
}

Gstr1Grid gstr1_section(db::Connection& c, Gstr1Section section, qint64 fid, const QDate& from, const QDate& to)
{
    switch (section) {
    case Gstr1Section::B2B: return gstr1_b2b(c, fid, from, to);
    case Gstr1Section::B2CL: return gstr1_b2cl(c, fid, from, to);
    case Gstr1Section::B2CS: return gstr1_b2cs(c, fid, from, to);
    case Gstr1Section::HSN: return gstr1_hsn(c, fid, from, to);
    }
    return Gstr1Grid{};
}

int gstr1_file_columns(Gstr1Section section)
{
    switch (section) {
    case Gstr1Section::B2B: return 11;
    case Gstr1Section::B2CL: return 8;
    case Gstr1Section::B2CS: return 6;
    case Gstr1Section::HSN: return 10;
    }
    return 0;
}

namespace {

QString trim_blanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' ')) ++b;
    while (e > b && text[e - 1] == QLatin1Char(' ')) --e;
    return text.mid(b, e - b);
}

QString file_field(const QString& cell, int column)
{
    QString text = trim_blanks(cell);
    if (column == 3)
        if (const auto number = Money::parse(text)) text = format_00_00(*number);
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QByteArray file_line(const QStringList& cells, int columns)
{
    QStringList fields;
    for (int c = 0; c < columns; ++c) fields << file_field(cells.value(c), c);
    return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

}

QByteArray gstr1_file_bytes(Gstr1Section section, const QStringList& headings, const std::vector<QStringList>& rows)
{
    const int n = gstr1_file_columns(section);
    QByteArray out = file_line(headings, n);
    for (const QStringList& row : rows) out += file_line(row, n);
    return out;
}

QString gstr1_returns_folder(const QString& program_folder, const QString& firm_name)
{
    return QDir(program_folder).filePath("GST Returns " + safe_file_name(firm_name));
}

QString gstr1_file_path(const QString& program_folder, const QString& firm_name, Gstr1Section section,
                        const QString& month)
{
    const QString name = gstr1_section_name(section);
    return QDir(gstr1_returns_folder(program_folder, firm_name)).filePath(name + "/" + name + month + ".csv");
}

