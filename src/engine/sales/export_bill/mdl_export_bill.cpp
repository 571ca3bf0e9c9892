/*
 * Adapts the VAT bill family to direct-export bills, which are also priced in dollars by the
 * metric ton. export_family() packs the differences into flags, rules and two callbacks: one
 * refuses missing shipping details, the other adds the export columns to a row the family has
 * already filled. export_details_of_rows() goes the opposite way on recall, undoing the sub-number
 * and working the tons out again from the stored kilograms. The prints reuse the family's invoice
 * selection with other report names.
 */
#include "engine/sales/export_bill/mdl_export_bill.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_base.h"

namespace vat_bill {

namespace {

const char* const kExportTable = "invoice_details_master";

// The number a row of the bill is written under (the family's own column).
qint64 export_row_number(const Columns& row)
{
    // The row is searched by column name, whatever its case, and gives 0 when the column is
    // absent, so the number must already be in the row when the extra columns are built.
    for (const auto& [column, value] : row)
        if (column.compare("invoice_number", Qt::CaseInsensitive) == 0)
            return value.to_variant(db::Backend::SQLite).toLongLong();
    return 0;
}

// Text made of blanks counts as missing. The caption completes the message, as in "Enter Port
// Code", and the field names the box the refusal belongs to.
void export_require(const QString& text, const QString& caption, const QString& field)
{
    if (text.trimmed().isEmpty()) throw Refusal("Enter " + caption, "Error", ui::vbOKOnly, field);
}

// A column the row lacks reads the same as a NULL one: empty text.
QString export_text(const db::Row& r, const char* column)
{
    return !r.has(column) || r.is_null(column) ? QString() : r.text(column);
}

}

const std::array<GridColumn, kExportColumns>& export_grid_layout()
{
    // The entries follow the order of ExportCol, so a column moved here must move there too.
    static const std::array<GridColumn, kExportColumns> columns{{{"S.No", 960},
                                                                 {"Item", 1200},
                                                                 {"Andgis", 0},
                                                                 {"Wt/Bag", 1000},
                                                                 {"Bags", 1000},
                                                                 {"Pl Bags", 0},
                                                                 {"Weight", 1000},
                                                                 {"Weigth In MT", 1000},
                                                                 {"Rate($)", 900},
                                                                 {"Rate(Rs)", 1200},
                                                                 {"Amount($)", 1500},
                                                                 {"Amount(Rs)", 1500},
                                                                 {"Description", 1500}}};
    return columns;
}

Money tons_of_weight(Money kg)
{
    // Rounding to the shown kilograms first can change the result: 1234.96 kg becomes 1235.0 and
    // then 1.24 t, where dividing directly would give 1.23 t.
    const Money shown = kg.round(1, Money::Rounding::HalfAwayFromZero);
    return shown.divided_by(1000, 2, Money::Rounding::HalfAwayFromZero);
}

Money dollar_amount(Money tons, Money dollar_rate)
{
    // The tons are cut to two places before multiplying, so the amount agrees with the tons on the
    // bill: 1.234 t at 450 is 1.23 × 450 = 553.50, not 555.30.
    const Money shown = tons.round(2, Money::Rounding::HalfAwayFromZero);
    return dollar_rate.times(shown.to_double(), 2, Money::Rounding::HalfEven);
}

Rules export_rules()
{
    Rules r;
    // With pieces off, line_figures() divides by 100 for all lines, even those whose item is sold
    // by number.
    r.pieces = false;
    r.freight = FreightRule::freight_box;
    // bill_totals() tests this rule before its rmc flag, so the flag changes nothing on an export
    // bill.
    r.round_off = RoundOffRule::after_tax;
    return r;
}

Family export_family(const ExportDetails& x)
{
    // Both callbacks capture the details by value, so the Family can outlive the ExportDetails it
    // was made from.
    Family f;
    f.vat_days_only = false;
    f.gst_by_type = true;
    f.lorry_panel = false;
    f.narration = false;
    f.old_bills_print = false;
    f.totals_on_every_row = true;
    f.party_particulars = "Direct Export.Inv No-";
    f.rules = export_rules();
    // The boxes are tested in this order and the first blank one throws, so one refusal is
    // reported at a time.
    f.required = [x](const Bill&) {
        export_require(x.ship[0], "Shipping Address Line-1", "txt_ship1");
        export_require(x.ship[1], "Shipping Address Line-2", "txt_ship2");
        export_require(x.ship[2], "Shipping Address Line-3", "txt_ship3");
        export_require(x.port_code, "Port Code", "txt_port_code");
    };
    f.extra_columns = [x](const Bill& b, const Line& l, Columns& row) {
        // The line's position comes from its address, so l must be an element of b.lines itself
        // and not a copy. A line with no matching export entry gets zero tons and a zero rate.
        const std::ptrdiff_t at = b.lines.empty() ? -1 : &l - b.lines.data();
        const ExportLine e = at >= 0 && size_t(at) < x.lines.size() ? x.lines[size_t(at)] : ExportLine{};
        // Rounded once here, so the stored tons and the dollar amount rest on the same figure.
        const Money tons = e.tons.round(2, Money::Rounding::HalfAwayFromZero);
        const QString des = l.des;
        row.insert(row.end(), {
            {"wt_in_mt", tons.to_double()},
            {"rate_in_dollor", schema::amount_param(kExportTable, "rate_in_dollor", e.dollar_rate)},
            {"amt_in_dollor", dollar_amount(tons, e.dollar_rate).to_double()},
            {"dr", des.isEmpty() ? l.item : des},
            {"ship1", x.ship[0].trimmed()},
            {"ship2", x.ship[1].trimmed()},
            {"ship3", x.ship[2].trimmed()},
            {"port_code", x.port_code.trimmed()},
            {"sub_inv_no", sub_invoice_number(export_row_number(row), x.sub_no)},
            {"cargo_date", x.cargo_date},
            {"cargo_no", x.cargo_no.trimmed()},
            {"dl_no", x.dl_no.trimmed()},
            {"lorry_number", x.lorry.trimmed()},
            {"owner_name", x.owner.trimmed()},
            {"driver_name", x.driver.trimmed()},
            {"saletype", "Direct Export"},
        });
    };
    return f;
}

QString sub_invoice_number(qint64 number, const QString& sub_no)
{
    return QString::number(number) + sub_no.trimmed().toUpper();
}

QString sub_no_of_stored(qint64 number, const QString& stored)
{
    // Text that does not begin with the number comes back whole: bill 12 with "7B" gives "7B".
    const QString digits = QString::number(number);
    return stored.startsWith(digits) ? stored.mid(digits.size()) : stored;
}

ExportDetails export_details_of_rows(const db::Rows& rows)
{
    ExportDetails x;
    if (rows.empty()) return x;
    const db::Row& r = rows.front();
    // The converted column name is a temporary that lives until the end of this statement, long
    // enough for export_text to read it.
    for (int k = 0; k < 3; ++k) x.ship[size_t(k)] = export_text(r, QString("ship%1").arg(k + 1).toLatin1());
    x.port_code = export_text(r, "port_code");
    x.lorry = export_text(r, "lorry_number");
    x.owner = export_text(r, "owner_name");
    x.driver = export_text(r, "driver_name");
    x.dl_no = export_text(r, "dl_no");
    x.cargo_no = export_text(r, "cargo_no");
    if (r.has("cargo_date") && !r.is_null("cargo_date")) x.cargo_date = r.date("cargo_date");
    const qint64 number = r.has("invoice_number") && !r.is_null("invoice_number") ? r.i64("invoice_number") : 0;
    x.sub_no = sub_no_of_stored(number, export_text(r, "sub_inv_no"));
    for (const db::Row& row : rows) {
        ExportLine e;
        // Tons are derived from the kilograms by the rule for a new bill; the stored wt_in_mt is
        // not consulted.
        const Money kg = row.is_null("wt") ? Money() : Money::from_double(row.dbl("wt"));
        e.tons = tons_of_weight(kg);
        if (!row.is_null("rate_in_dollor")) e.dollar_rate = schema::amount_of(row, kExportTable, "rate_in_dollor");
        x.lines.push_back(e);
    }
    return x;
}

// The list holding one absent rate is deliberate in effect: it is not empty, so invoice_print()
// fills in the selection formula, and it is not a rate of 1, so the single-rate design is not
// chosen.
PrintChoice export_rupee_print(qint64 number, qint64 fid, const QDate& date)
{
    // Every line of an export bill has its own rupee rate: the invoice of several rates.
    PrintChoice p = invoice_print({std::nullopt}, number, fid, kExportKind, date);
    p.report = "invoice_Multiple";
    return p;
}

// Selects the same rows as the rupee print and differs in the report name alone.
PrintChoice export_dollar_print(qint64 number, qint64 fid, const QDate& date)
{
    PrintChoice p = export_rupee_print(number, fid, date);
    p.report = "invoice_doller";
    return p;
}

std::vector<challan::Line> export_challan_lines(qint64 number, const std::vector<ExportChallanLine>& lines)
{
    std::vector<challan::Line> out;
    for (const ExportChallanLine& l : lines) {
        // Lines with zero or negative bags stay off the challan, so the result can be shorter than
        // the bill and its positions need not match.
        if (l.bags <= Money()) continue;
        out.push_back({QString::number(number), l.des.trimmed().isEmpty() ? l.item : l.des, plain_number_text(l.bags),
                       plain_number_text(l.weight), plain_number_text(l.amount)});
    }
    return out;
}

}
