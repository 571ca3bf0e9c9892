#pragma once
#include "engine/sales/dc/mdl_dc.h"
#include "engine/sales/mdl_vat_bill.h"
#include <QDate>
#include <QString>
#include <array>
#include <vector>

// The direct-export bill (kind 10) as a variant of the VAT bill family: what it keeps
// beyond the family's bill (the weight in metric tons and the dollar rate of each line,
// the shipping lines, port, cargo and the dispatch names of the bill) and what it does
// differently (lines also priced in dollars, totals with the bill's freight box and the
// round-off of goods + tax, shipping and port required, its extra columns, the party's
// particulars, its prints and its challan). Numbers, totals, save, posting, recall and
// removal are the family's.
namespace vat_bill {

inline constexpr int kExportKind = 10;

// The export bill's 13 grid columns: Andgis and Pl Bags are 0 wide.
enum ExportCol {
    x_sno = 0, x_item, x_andgi, x_bodh, x_bags, x_plst, x_weight, x_tons, x_dollar_rate, x_rate, x_dollar_amount,
    x_amount, x_des
};
inline constexpr int kExportColumns = 13;
const std::array<GridColumn, kExportColumns>& export_grid_layout();

// The weight in metric tons of a weight in kilograms: the kilograms as shown ("00.0")
// ÷ 1000, as shown ("00.00"): 1234 kg is 1.23 t.
Money tons_of_weight(Money kg);
// A line's dollar amount: the tons as shown × the dollar rate per ton, to the cent, half
// to even, once.
Money dollar_amount(Money tons, Money dollar_rate);

// What an export line keeps beyond the family's line, as its cells hold it.
struct ExportLine {
    Money tons;
    Money dollar_rate;
};

// The bill's own boxes beyond the family's header.
struct ExportDetails {
    QString sub_no;                     // "Sub No"
    std::array<QString, 3> ship;        // "Ship-1" .. "Ship-3"
    QString port_code;
    QString lorry, owner, driver, dl_no;
    QString cargo_no;
    QDate cargo_date;
    std::vector<ExportLine> lines;      // one per line of the bill, in order
};

// The rules of its totals: priced by the quintal, the freight box by the option, the
// round-off of goods + tax on line 1 and no AMC.
Rules export_rules();
// What the export bill stores: the sale bill's table and register, posted, any day of the
// year, GST bills told by their gst_type, the details above in their columns.
Family export_family(const ExportDetails& x);

// The number with its sub-number as stored: 12 and " b " give "12B" (the screen keeps the
// sub-number in capitals).
QString sub_invoice_number(qint64 number, const QString& sub_no);
// The sub-number back from the stored text: the number's digits taken off its start
// (bill 12: "12B" gives "B", "125A" gives "5A").
QString sub_no_of_stored(qint64 number, const QString& stored);
// The details of a stored bill from its rows.
ExportDetails export_details_of_rows(const db::Rows& rows);

// "invoice_Multiple": the bill in rupees; "invoice_doller": in dollars.
PrintChoice export_rupee_print(qint64 number, qint64 fid, const QDate& date);
PrintChoice export_dollar_print(qint64 number, qint64 fid, const QDate& date);

// The bill's challan lines: the lines with bags, each with the bill's number, its
// Description (else its Item), bags, weight and rupee amount.
struct ExportChallanLine {
    QString item, des;
    Money bags, weight, amount;
};
std::vector<challan::Line> export_challan_lines(qint64 number, const std::vector<ExportChallanLine>& lines);

}
