#include "engine/returns/mdl_gstr1.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_excel_export.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_dealer_types.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/platform/db.h"
#include <QDir>
#include <QLocale>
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

// The firm's invoices of the period with their summed amounts and the bill's own
// values, joined to the party and its state code; `party_condition` picks the parties.
db::Rows invoices(qint64 fid, const QDate& from, const QDate& to, const QString& party_condition,
                  const db::Params& party_params)
{
    const QString sql =
        "SELECT i.invoice_number, i.tranct_date, i.hid, i.doc_form, i.doc_kind, i.s_amt, i.s_tax, i.listed, "
        "h.grnd_ttl, h.frt_les, h.lr_frt, h.amt1, h.amt2, h.amt3, h.amt4, h.tp, "
        "p.hd_nm, p.gstn, p.st, s.state_code "
        "FROM (SELECT l.invoice_number, l.tranct_date, l.hid, " + document_columns("l.") + ", "
        "  COALESCE(MIN(CASE WHEN l.grnd_ttl IS NOT NULL THEN l.sr_no END), MIN(l.sr_no)) AS head_sr, "
        "  SUM(COALESCE(" + line_taxable("l.") + ", 0)) AS s_amt, "
        "  SUM(COALESCE(l.sgst_value, 0) + COALESCE(l.cgst_value, 0) + COALESCE(l.igst_value, 0)) AS s_tax, "
        "  MAX(CASE WHEN l.igst_rate <> ? THEN 1 ELSE 0 END) AS listed "
        "  FROM invoice_details_master l "
        "  WHERE l.fid = ? AND l.tranct_date BETWEEN ? AND ? AND l.invoice_number > 0 "
        "  GROUP BY " + document_grouping("l.") + ") i "
        "JOIN invoice_details_master h ON h.sr_no = i.head_sr "
        "JOIN head_master p ON p.hd_id = i.hid AND p.fid = ? "
        "LEFT JOIN (SELECT state_name, MIN(state_code) AS state_code FROM states GROUP BY state_name) s "
        "  ON s.state_name = p.st "
        "WHERE " + party_condition +
        " ORDER BY i.invoice_number, i.tranct_date, i.hid, i.head_sr";
    db::Params params{kUnlistedIgstRate, fid, from, to, fid};
    params.insert(params.end(), party_params.begin(), party_params.end());
    return main_db().query(sql, params);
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
// The rates of an invoice in the order they first appear on it, and which of them
// holds its largest line (the first of equal largest lines).
struct InvoiceRates {
    std::vector<RatePart> parts;
    int lines = 0;
    size_t largest = 0;
    Money largest_amount;
};
using InvoiceKey = std::tuple<qint64, qint64, qint64, QString, QString>;   // number, day, party, screen, kind
InvoiceKey invoice_key(const db::Row& r)
{
    return {r.i64("invoice_number"), r.date("tranct_date").toJulianDay(), r.i64("hid"),
            r.text("doc_form").toLower(), r.text("doc_kind").toLower()};
}

// The rates of every invoice of the firm in the period, from one query over its lines.
std::map<InvoiceKey, InvoiceRates> invoice_rates(qint64 fid, const QDate& from, const QDate& to)
{
    std::map<InvoiceKey, InvoiceRates> out;
    for (const db::Row& r :
         main_db().query("SELECT invoice_number, tranct_date, hid, " + document_columns(QString()) +
                             ", " + line_taxable(QString()) + " AS amt, igst_rate, sgst_rate FROM invoice_details_master "
                             "WHERE fid = ? AND tranct_date BETWEEN ? AND ? AND invoice_number > 0 "
                             "ORDER BY invoice_number, tranct_date, hid, sr_no",
                         {fid, from, to})) {
        InvoiceRates& inv = out[invoice_key(r)];
        const Rate rate = rate_of_line(r);
        const Money amount = r.money("amt");
        auto it = std::find_if(inv.parts.begin(), inv.parts.end(), [&](const RatePart& p) { return p.rate == rate; });
        if (it == inv.parts.end()) it = inv.parts.insert(inv.parts.end(), RatePart{rate, Money()});
        it->amount += amount;
        if (inv.lines++ == 0 || amount > inv.largest_amount) {
            inv.largest = size_t(it - inv.parts.begin());
            inv.largest_amount = amount;
        }
    }
    return out;
}

// The taxable value of each rate of an invoice: its lines' taxable values; the bill's charges
// 1 to 3 and its lorry freight (unless the firm's own lorry carried the goods) go with
// the rate of the largest line, as the bill taxed them. The parts add up to the
// invoice's taxable value.
std::vector<RatePart> taxable_by_rate(const db::Row& head, const InvoiceRates& rates)
{
    std::vector<RatePart> parts = rates.parts;
    if (parts.empty()) parts.push_back({Rate(), Money()});
    Money extra = charges_1_to_3(head);
    if (!own_lorry(head)) extra += head.money("lr_frt");
    parts[std::min(rates.largest, parts.size() - 1)].amount += extra;
    return parts;
}

QString place_of_supply(const db::Row& r) { return r.text("state_code") + "-" + r.text("st"); }

// A counter sale is supplied where the firm sells: its own state (the home state of the
// GST bills when the firm's details name none), whatever the "Cash Sales" account holds.
QString firm_place_of_supply(qint64 fid)
{
    const auto firm = main_db().first("SELECT st FROM firm_master WHERE fid = ?", {fid});
    QString state = firm ? firm->text("st").trimmed() : QString();
    if (state.isEmpty()) state = gst_bill::kHomeState;
    const auto code = main_db().first("SELECT MIN(state_code) AS state_code FROM states WHERE state_name = ?", {state});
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

Gstr1Grid unregistered(Gstr1Section section, Size size, qint64 fid, const QDate& from, const QDate& to)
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
    const db::Rows rows = invoices(fid, from, to, dealer_type_sql("p") + " = ?", {kUnregisteredDealer});
    if (rows.empty()) return g;   // no candidate: "No Records", grid hidden
    g.hide_when_empty = false;
    if (size == Size::large) g.empty_message = "Sorry No B2C-Large Transactions For The Month You Selected!";
    auto rates = invoice_rates(fid, from, to);
    std::optional<QString> firm_place;
    for (const db::Row& r : rows) {
        if (r.is_null("grnd_ttl")) continue;
        const bool local = !r.is_null("tp") && r.i64("tp") == 1;
        const bool large = r.money("grnd_ttl") > kLargeInvoiceValue && !local;
        if (large != (size == Size::large)) continue;
        QString place;
        if (counter_sale(r)) {
            if (!firm_place) firm_place = firm_place_of_supply(fid);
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

std::vector<QStringList> Add_losam_bills(qint64 fid, const QDate& from, const QDate& to)
{
    // Distinct over every value the sales program stores on the party's row, so two
    // rows of one bill that differ in any of them are both listed.
    const db::Rows rows = main_db().query(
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

Gstr1Grid gstr1_b2b(qint64 fid, const QDate& from, const QDate& to)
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
    const db::Rows rows = invoices(fid, from, to, "p.country = ? AND " + dealer_type_sql("p") + " = ? AND i.listed = ?",
                                   {"India", kRegisteredDealer, 1});
    auto rates = invoice_rates(fid, from, to);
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
    for (QStringList& bill : Add_losam_bills(fid, from, to)) g.rows.push_back(std::move(bill));
    add_totals(g);
    return g;
}

Gstr1Grid gstr1_b2cl(qint64 fid, const QDate& from, const QDate& to)
{
    return unregistered(Gstr1Section::B2CL, Size::large, fid, from, to);
}

Gstr1Grid gstr1_b2cs(qint64 fid, const QDate& from, const QDate& to)
{
    return unregistered(Gstr1Section::B2CS, Size::small, fid, from, to);
}

Gstr1Grid gstr1_hsn(qint64 fid, const QDate& from, const QDate& to)
{
    Gstr1Grid g = grid_of(Gstr1Section::HSN,
                          {"HSN", "Description", "UQC", "Total Quantity", "Total Value", "Taxable Value",
                           "Integrated Tax Amount", "Central Tax Amount", "State/UT Tax Amount", "Cess Amount"},
                          {2000, 2000, 1500, 1500, 1600, 1600, 1600, 1600, 1600, 1600}, 100);
    g.total_columns = {3, 4, 5, 6, 7, 8};
    g.total_caption_column = 1;
    // A bill's other charges count once, with the item of the row that carries them.
    const QString period = "fid = ? AND tranct_date BETWEEN ? AND ? AND invoice_number > 0";
    const db::Rows rows = main_db().query(
        "SELECT t.item, t.qty, t.s_amt, t.s_igst, t.s_cgst, t.s_sgst, COALESCE(c.charges, 0) AS charges, "
        "i.it_nm, i.hsn, i.uom "
        "FROM (SELECT COALESCE(it_id, 0) AS item, SUM(wt) AS qty, SUM(COALESCE(" + line_taxable(QString()) + ", 0)) AS s_amt, "
        "  SUM(COALESCE(igst_value, 0)) AS s_igst, SUM(COALESCE(cgst_value, 0)) AS s_cgst, "
        "  SUM(COALESCE(sgst_value, 0)) AS s_sgst "
        "  FROM invoice_details_master WHERE " + period + " GROUP BY COALESCE(it_id, 0)) t "
        "LEFT JOIN (SELECT COALESCE(h.it_id, 0) AS item, "
        "  SUM(COALESCE(h.amt1, 0) + COALESCE(h.amt2, 0) + COALESCE(h.amt3, 0) + COALESCE(h.amt4, 0)) AS charges "
        "  FROM (SELECT COALESCE(MIN(CASE WHEN grnd_ttl IS NOT NULL THEN sr_no END), MIN(sr_no)) AS head_sr "
        "    FROM invoice_details_master WHERE " + period + " GROUP BY " + document_grouping(QString()) + ") b "
        "  JOIN invoice_details_master h ON h.sr_no = b.head_sr GROUP BY COALESCE(h.it_id, 0)) c "
        "  ON c.item = t.item "
        "LEFT JOIN item_master i ON i.it_id = t.item "
        "ORDER BY CASE WHEN i.it_nm IS NULL THEN 1 ELSE 0 END, i.it_nm, t.item",
        {fid, from, to, fid, from, to});
    for (const db::Row& r : rows) {
        const Money taxable = r.money("s_amt") + r.money("charges");
        const Money taxes = r.money("s_igst") + r.money("s_cgst") + r.money("s_sgst");
        // The quantity is in each item's own unit: kilograms, or a count.
        const QString qty = r.is_null("qty") ? QString() : format_00_00(Money::from_double(r.dbl("qty")));
        g.rows.push_back({r.text("hsn"), r.text("it_nm").toUpper(), r.text("uom").toUpper(), qty,
                          money_00_00(taxable + taxes), money_00_00(taxable), money_00_00(r.money("s_igst")),
                          money_00_00(r.money("s_cgst")), money_00_00(r.money("s_sgst")), QString()});
    }
    add_totals(g);
    return g;
}

Gstr1Grid gstr1_section(Gstr1Section section, qint64 fid, const QDate& from, const QDate& to)
{
    switch (section) {
    case Gstr1Section::B2B: return gstr1_b2b(fid, from, to);
    case Gstr1Section::B2CL: return gstr1_b2cl(fid, from, to);
    case Gstr1Section::B2CS: return gstr1_b2cs(fid, from, to);
    case Gstr1Section::HSN: return gstr1_hsn(fid, from, to);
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

