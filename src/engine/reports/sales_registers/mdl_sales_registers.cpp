/*
 * Prepares the sales, return, purchase, item and stock registers, either as a ReportRun, which
 * pairs a design name with a record selection, or as rows worked out for a grid. Where a register
 * differs between VAT and GST days, the period's first date set against gst_start settles the
 * design, the filter and the party's tax number for the whole run. The write functions empty a
 * scratch table before filling it. The stock book is computed once, and the same result then
 * serves both the scratch table and the grid texts.
 */
#include "engine/reports/sales_registers/mdl_sales_registers.h"
#include "engine/common/items/items.h"
#include "engine/common/heads/heads.h"
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/platform/report/report_formula.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"
#include "engine/gst/debit_note/mdl_gst_debit_note.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/service_bill/mdl_gst_service_bill.h"
#include "engine/returns/mdl_gstr1.h"
#include "engine/sales/mdl_vat_bill.h"
#include <map>

namespace sales_registers {

namespace {

// "{t.date}>=#from# and {t.date}<=#to#": both days included.
QString register_period_part(const QString& field, const QDate& from, const QDate& to)
{
    return field + ">=" + report::date_literal(from) + " and " + field + "<=" + report::date_literal(to);
}

// Opens a selection and so has no leading " and "; the parts added after it bring their own.
QString register_sale_lines_part(const QDate& from, const QDate& to, qint64 fid)
{
    return register_period_part("{invoice_Details_master.tranct_date}", from, to) +
           " and {invoice_Details_master.fid}=" + QString::number(fid);
}

// sales_register_rows spells the same exclusion in SQL for VAT days. The two have to change
// together, or the grid and the printed register would list different documents.
const QString kNoTransfersOrReturns =
    " and {invoice_Details_master.tp}<>8 and {invoice_Details_master.tp}<>11";

// The panel's formulas name the table in lower case, as its designs do.
QString register_panel_lines_part(const QDate& from, const QDate& to, qint64 fid)
{
    return register_period_part("{invoice_details_master.tranct_date}", from, to) +
           " and {invoice_details_master.fid}=" + QString::number(fid);
}

QString register_side_part(int side)
{
    // voch_type holds the side as a number. It is a different column from vochtype, the kind word
    // that the queries read.
    return " and {invoice_details_master.voch_type}=" + QString::number(side);
}

QString register_amount_text(const Money& m) { return format_0_00(m); }

// What a document of the register is: the GST screen that wrote it, else its voucher kind
// (the quantity bill's "Sales" and "Debit Note"), else the VAT family's bill kind.
QString register_kind(const db::Row& r)
{
    // Built on the first call and kept, so the families' form names are read once and not for each
    // row.
    static const std::vector<std::pair<QString, QString>> screens = {
        {gst_bill::Family().bill_form, "Goods Invoice"},
        {gst_service_bill_family().bill_form, "Service Invoice"},
        {gst_debit_note_family().bill_form, "Debit Note"},
        {gst_cash_bill_family().bill_form, "Cash Sales"},
    };
    // A form that matches none of the screens does not end the search; the voucher kind and then
    // the bill kind are still tried.
    const QString form = r.text("form");
    if (!form.isEmpty())
        for (const auto& [bill_form, name] : screens)
            if (form.compare(bill_form, Qt::CaseInsensitive) == 0) return name;
    const QString kind = r.text("kind");
    // With no kind word and no tp there is nothing to look a caption up by, so the empty text is
    // returned.
    if (!kind.isEmpty() || r.is_null("tp")) return kind;
    return vat_bill::kind_info(int(r.i64("tp"))).caption;
}

}

ReportRun sales_partywise(const QDate& from, const QDate& to, qint64 fid)
{
    // The same selection serves VAT and GST days; there is no switch on the period here.
    return {"GST_Sales_Pwise", register_sale_lines_part(from, to, fid) + kNoTransfersOrReturns};
}

ReportRun sales_register(const QDate& from, const QDate& to, qint64 fid, const QDate& gst_start)
{
    // The first date alone decides. A period that begins a day before gst_start and runs past it
    // takes the older design and filter for its whole length. The GST filter asks for an invoice
    // number above 0 and does not test tp.
    if (from >= gst_start)
        return {"sales_reg_wt_gst", register_sale_lines_part(from, to, fid) + " and {invoice_Details_master.invoice_number}>0"};
    return {"sales_reg_wt", register_sale_lines_part(from, to, fid) + kNoTransfersOrReturns};
}

QString vat_return_formula(const QDate& from, const QDate& to, qint64 fid)
{
    return register_period_part("{cash_book.tr_dt}", from, to) + " and {cash_book.fid}=" + QString::number(fid) +
           " and isnull({cash_book.type_in_reg})=false and isnull({cash_book.Sr_inv_no})=false";
}

QString gst_return_formula(const QDate& from, const QDate& to, qint64 fid)
{
    // Asks for a purchase bill number where the VAT selection asks for type_in_reg, and for a
    // credit above 0, so a row with just a debit is left out. return_register_rows repeats both
    // selections in SQL and must stay in step.
    return register_period_part("{cash_book.tr_dt}", from, to) + " and {cash_book.fid}=" + QString::number(fid) +
           " and isnull({cash_book.p_bl_no})=false and isnull({cash_book.Sr_inv_no})=false and ({cash_book.credit})>0";
}

ReportRun return_datewise(const QDate& from, const QDate& to, qint64 fid)
{
    // Uses the VAT selection whatever the period, as return_monthwise does; the switch to the GST
    // selection is made in return_register.
    return {"sr_reg_daywise", vat_return_formula(from, to, fid)};
}

ReportRun return_monthwise(const QDate& from, const QDate& to, qint64 fid)
{
    return {"sr_reg_monthwise", vat_return_formula(from, to, fid)};
}

ReportRun return_register(const QDate& from, const QDate& to, qint64 fid, const QDate& gst_start)
{
    if (from >= gst_start) return {"pur_reg_gst", gst_return_formula(from, to, fid)};
    return {"sr_reg_wt", vat_return_formula(from, to, fid)};
}

void write_period(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // The delete has no firm condition, so the table is left holding this one period.
    c.exec(db::scratch_writes({"tmp_dtss"}, "DELETE FROM tmp_dtss"));
    c.insert_row("tmp_dtss", {{"fid", fid}, {"fdt", from}, {"tdt", to}});
}

void write_line_taxable_values(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // The values are worked out before the transaction opens, which keeps it down to the two
    // writes. Delete and insert share it, so a failed insert does not leave the table emptied. The
    // rows are keyed by the line's own sr_no, not by the bill's head line.
    const std::vector<Gstr1LineTaxable> lines = gstr1_line_taxable_values(c, fid, from, to);
    std::vector<db::Params> rows;
    rows.reserve(lines.size());
    for (const Gstr1LineTaxable& l : lines) rows.push_back({l.sr_no, l.taxable});
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmp_line_taxable"}, "DELETE FROM tmp_line_taxable"));
    c.insert_rows("tmp_line_taxable", {"sr_no", "taxable"}, rows);
    tx.commit();
}

QStringList register_grid_headings()
{
    // Nine headings for the nine cells that sales_register_rows and return_register_rows build, in
    // the same order. In GST days the fifth cell holds the party's gstn.
    return {"S.No", "Date", "Kind", "Account Name", "TIN", "Invoice No", "Amount", "Tax", "Total"};
}

std::vector<QStringList> sales_register_rows(db::Connection& c, const QDate& from, const QDate& to, qint64 fid,
                                             const QDate& gst_start)
{
    const bool gst = from >= gst_start;
    // Goes into the inner query, before the grouping, so a line filtered out adds nothing to its
    // document's amount and cannot become its head line.
    const QString filter = gst ? " AND i.invoice_number > 0" : " AND i.tp <> 8 AND i.tp <> 11";
    // One row a document: the lines the printed register lists, the amount their goods.
    // The bill's own figures are read from its head line (the first that carries its grand
    // total): a bill stores them on its first line or, as the export bill does, on every
    // line, so a sum over the lines would count them once a line. The tax is what the
    // bill posted: its SGST, CGST and IGST totals (freight and charges taxed with the
    // goods, each rate rounded once), or the VAT a VAT-family bill posted. In GST days the
    // amount is what that tax was charged on, the bill's taxable value as the GSTR-1 return
    // has it (its lines' net and its freight and charges), which the printed register
    // shares over the lines.
    const QString tin = gst ? "p.gstn" : "p.tin";
    const db::Rows rows = c.query(
        "SELECT b.dt AS dt, b.tp AS tp, b.kind AS kind, b.form AS form, b.no AS no, b.head_sr AS head_sr, "
        "p.hd_nm AS name, " + tin +
            " AS tin, b.amount AS amount, "
            "CASE WHEN h.ttl_sgst IS NULL AND h.ttl_cgst IS NULL AND h.ttl_igst IS NULL THEN COALESCE(h.vat, 0) "
            "ELSE COALESCE(h.ttl_sgst, 0) + COALESCE(h.ttl_cgst, 0) + COALESCE(h.ttl_igst, 0) END AS tax, "
            "COALESCE(h.grnd_ttl, 0) AS total "
            "FROM (SELECT i.tranct_date AS dt, i.tp AS tp, i.vochtype AS kind, i.bill_form AS form, "
            "i.invoice_number AS no, i.hid AS hid, SUM(COALESCE(i.amt, 0)) AS amount, "
            "COALESCE(MIN(CASE WHEN i.grnd_ttl IS NOT NULL THEN i.sr_no END), MIN(i.sr_no)) AS head_sr "
            "FROM invoice_details_master i WHERE i.fid = ? AND i.tranct_date >= ? AND i.tranct_date <= ?" + filter +
            " GROUP BY i.tranct_date, i.tp, i.vochtype, i.bill_form, i.invoice_number, i.hid) b "
            "JOIN invoice_details_master h ON h.sr_no = b.head_sr "
            "LEFT JOIN head_master p ON p.hd_id = b.hid "
            "ORDER BY b.dt, b.no, b.tp, b.hid, b.head_sr",
        {fid, from, to});
    std::map<qint64, Money> taxable;   // by the bill's head line
    // Several lines add up under their bill: 60 and 40 with the same head_sr give 100. The match
    // needs head_sr to mean the same line as in the query above.
    if (gst)
        for (const Gstr1LineTaxable& l : gstr1_line_taxable_values(c, fid, from, to)) taxable[l.head_sr] += l.taxable;
    std::vector<QStringList> out;
    out.reserve(rows.size());
    int serial = 0;
    for (const db::Row& r : rows) {
        // In VAT days the map is empty, and in GST days a bill may have no entry; both fall back
        // to the summed amt of the lines.
        const auto t = taxable.find(r.i64("head_sr"));
        const Money amount = t == taxable.end() ? r.money("amount") : t->second;
        out.push_back({QString::number(++serial), r.date("dt").toString("dd-MM-yyyy"), register_kind(r), r.text("name"),
                       r.text("tin"), r.text("no"), register_amount_text(amount), register_amount_text(r.money("tax")),
                       register_amount_text(r.money("total"))});
    }
    return out;
}

std::vector<QStringList> return_register_rows(db::Connection& c, const QDate& from, const QDate& to, qint64 fid,
                                              const QDate& gst_start)
{
    const bool gst = from >= gst_start;
    const QString filter = gst ? " AND b.p_bl_no IS NOT NULL AND b.sr_inv_no IS NOT NULL AND b.credit > ?"
                               : " AND b.type_in_reg IS NOT NULL AND b.sr_inv_no IS NOT NULL";
    db::Params params{fid, from, to};
    // The GST filter adds a fourth placeholder after the firm and the two dates, so its zero has
    // to be pushed last, and for GST days alone.
    if (gst) params.push_back(Money());
    // The total is the credit, or the debit where the credit is null; a credit of 0 stays 0. The
    // tax columns are added with nulls as 0, because a row need not fill them all. Ordering by
    // sr_no within a date keeps the serial numbers the same from one run to the next.
    const db::Rows rows = c.query(
        "SELECT b.tr_dt AS dt, b.type_in_reg AS reg, b.vochtype AS kind, h.hd_nm AS name, h.tin AS tin, "
        "h.gstn AS gstn, b.sr_inv_no AS no, COALESCE(b.credit, b.debit) AS total, "
        // A VAT-days sales return keeps its tax in sr_tax, a purchase bill's credit note
        // in vat (VAT days) or its GST columns.
        "COALESCE(b.sr_tax, 0) + COALESCE(b.vat, 0) + COALESCE(b.sgst, 0) + COALESCE(b.cgst, 0) + "
        "COALESCE(b.igst, 0) AS tax "
        "FROM cash_book b LEFT JOIN head_master h ON h.hd_id = b.hd_id "
        "WHERE b.fid = ? AND b.tr_dt >= ? AND b.tr_dt <= ?" + filter + " ORDER BY b.tr_dt, b.sr_no",
        params);
    std::vector<QStringList> out;
    out.reserve(rows.size());
    int serial = 0;
    for (const db::Row& r : rows) {
        // The total includes the tax, so the amount is what remains: a credit of 1050 with sgst 25
        // and cgst 25 shows 1000, 50 and 1050.
        const Money total = r.money("total");
        const Money tax = r.money("tax");
        // The GST filter does not require type_in_reg, so the register's own word may be missing;
        // vochtype is tried next, then the fixed text.
        const QString kind = !r.text("reg").isEmpty() ? r.text("reg") : !r.text("kind").isEmpty() ? r.text("kind")
                                                                                                  : QString("Credit Note");
        out.push_back({QString::number(++serial), r.date("dt").toString("dd-MM-yyyy"), kind, r.text("name"),
                       gst ? r.text("gstn") : r.text("tin"), r.text("no"), register_amount_text(total - tax),
                       register_amount_text(tax), register_amount_text(total)});
    }
    return out;
}

QString daily_sheet_formula(const QDate& from, const QDate& to, qint64 fid)
{
    // The firm is tested on the sheet row and again on the item's outlet_id, so a row whose item
    // belongs to another outlet is left out.
    const QString firm = QString::number(fid);
    return "{daily_sheet.tr_dt}>=" + report::date_literal(from) + " and {daily_sheet.fId}=" + firm +
           " and {daily_sheet.tr_dt}<=" + report::date_literal(to) + " and {item_master.outlet_id}=" + firm;
}

ReportRun panel_sales(const QDate& from, const QDate& to, qint64 fid, std::optional<qint64> party)
{
    QString f = register_panel_lines_part(from, to, fid) + " and {invoice_details_master.invoice_number}>0" +
                register_side_part(invoice_side::sale);
    // No value means no party condition. A value of 0 is still a condition and asks for hid 0,
    // which is what party_by_exact_name returns for an unknown name.
    if (party) f += " and {invoice_details_master.hid}=" + QString::number(*party);
    return {"GST_Sales_Register", f};
}

ReportRun panel_purchases(const QDate& from, const QDate& to, qint64 fid)
{
    // Unlike panel_sales, this does not ask for an invoice number above 0.
    return {"GSt_purchase_register", register_panel_lines_part(from, to, fid) + register_side_part(invoice_side::purchase)};
}

namespace {
// The design name and the side are passed separately and must belong together. Without an item the
// run covers the whole side.
ReportRun register_item_run(const QString& report, const QDate& from, const QDate& to, qint64 fid, int side,
                   std::optional<qint64> item)
{
    QString f = register_panel_lines_part(from, to, fid) + register_side_part(side);
    if (item) f += " and {invoice_details_master.it_id}=" + QString::number(*item);
    return {report, f};
}
}

ReportRun panel_item_sales(const QDate& from, const QDate& to, qint64 fid, std::optional<qint64> item)
{
    return register_item_run("item_sales", from, to, fid, invoice_side::sale, item);
}

ReportRun panel_item_purchases(const QDate& from, const QDate& to, qint64 fid, std::optional<qint64> item)
{
    return register_item_run("item_purchase", from, to, fid, invoice_side::purchase, item);
}

// Three outcomes: the id for a single match, 0 for none, and nullopt when the name is shared. Two
// ids are enough to tell that it is shared. A caller has to test for nullopt before passing the
// result to panel_sales, where it means no party condition at all.
std::optional<qint64> party_by_exact_name(db::Connection& c, qint64 fid, const QString& name)
{
    const std::vector<qint64> ids = heads::first_two_parties_named(c, fid, name.trimmed());
    if (ids.empty()) return qint64(0);
    if (ids.size() > 1) return std::nullopt;
    return ids.front();
}

// ---- Stock book ------------------------------------------------------------------------

Weight closing_quantity(const StockItem& i)
{
    // Missing quantities count as zero. An opening of 100, purchases of 50, a credit note of 5,
    // sales of 60 and a debit note of 10 close at 85. Nothing stops the result from going below
    // zero.
    return i.opening.value_or(Weight()) + i.purchase.value_or(Weight()) + i.credit_note.value_or(Weight()) -
           i.sales.value_or(Weight()) - i.debit_note.value_or(Weight());
}

Money closing_value(Weight closing, const std::optional<Money>& rate)
{
    // The rate is rounded before it is multiplied, so the value agrees with the two-place rate
    // written beside it: 10.125 becomes 10.12, and 85 of it are worth 860.20. An item without a
    // rate is worth zero.
    if (!rate) return Money();
    return rate->round(2, Money::Rounding::HalfEven).times(closing, 2, Money::Rounding::HalfEven);
}

StockBook compute_stock_book(db::Connection& c, qint64 fid, const QDate& year_from, const QDate& year_to)
{
    StockBook book;
    // Maps an item's id to its position and not to its address, since the vector moves its
    // elements as it grows.
    std::map<qint64, size_t> at;
    for (const db::Row& r : items::with_hsn_by_name(c)) {
        StockItem item;
        item.it_id = r.i64("it_id");
        item.name = r.text("it_nm");
        // A null opening or rate stays unset, which lets the grid show a blank where a stored 0
        // shows a figure.
        if (!r.is_null("ob_qty")) item.opening = r.weight("ob_qty");
        if (!r.is_null("recent_purchase_rate")) item.rate = r.money("recent_purchase_rate");
        // The size before push_back is the position the item is about to take.
        at[item.it_id] = book.items.size();
        book.items.push_back(item);
    }
    if (book.items.empty()) return book;

    // The year's movements of every item and kind at once; a line of another pair of side
    // and kind word (a sale-side "Purchase", a line without a side) counts nowhere.
    const db::Rows sums = invoice_lines::item_movements(c, fid, year_from, year_to);
    for (const db::Row& r : sums) {
        const auto found = at.find(r.i64("it_id"));
        // Movements of an item that is not in the list, and null sums, are passed over; the latter
        // leaves the cell blank.
        if (found == at.end() || r.is_null("qty")) continue;
        StockItem& item = book.items[found->second];
        // The last case takes whatever is not one of the three words tested, so it relies on
        // item_movements returning no other kind than the four counted here.
        const QString kind = r.text("vochtype");
        const Weight qty = r.weight("qty");
        // Kind words compare as the database compares them, without regard to case.
        std::optional<Weight>& sum = kind.compare("Purchase", Qt::CaseInsensitive) == 0      ? item.purchase
                                     : kind.compare("Credit Note", Qt::CaseInsensitive) == 0 ? item.credit_note
                                     : kind.compare("Sales", Qt::CaseInsensitive) == 0       ? item.sales
                                                                                             : item.debit_note;
        // Adds instead of assigning, so a kind that arrives in two rows, say as "Sales" and
        // "SALES", is summed. The first row turns the unset quantity into a figure.
        sum = sum.value_or(Weight()) + qty;
    }
    // Runs after all movements are in, and the closing quantity comes first because the value is
    // worked out from it. The total adds values already rounded to two places, so it agrees with
    // the column.
    for (StockItem& item : book.items) {
        item.closing = closing_quantity(item);
        item.value = closing_value(item.closing, item.rate);
        book.total += item.value;
    }
    return book;
}

void write_stock_book(db::Connection& c, qint64 fid, const StockBook& book)
{
    // Delete and insert share one transaction, so a failure part-way keeps the rows that were
    // there before.
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmp_stock_book"}, "DELETE FROM tmp_stock_book"));
    std::vector<db::Params> rows;
    // The eleven values follow the column list in insert_rows by position. Unset quantities and
    // rates are written as zero here, unlike in the grid, and the rate is rounded as closing_value
    // rounds it.
    rows.reserve(book.items.size());
    for (const StockItem& i : book.items)
        rows.push_back({fid, i.name.trimmed(), i.opening.value_or(Weight()), i.purchase.value_or(Weight()),
                        i.credit_note.value_or(Weight()), i.sales.value_or(Weight()), i.debit_note.value_or(Weight()),
                        i.closing,
                        i.rate ? i.rate->round(2, Money::Rounding::HalfEven) : Money(), i.value, i.it_id});
    c.insert_rows("tmp_stock_book", {"fid", "itnm", "ob", "purch", "cr", "sales", "dr", "cb", "rate", "valu", "itid"},
                  rows);
    tx.commit();
}

QString rate_text(const std::optional<Money>& rate)
{
    // An item without a rate shows a blank, which keeps it apart from a rate of zero.
    return rate ? format_00_00(*rate, Money::Rounding::HalfEven) : QString();
}

QStringList stock_row_texts(int serial, const StockItem& i)
{
    // An unset quantity becomes a blank cell. The closing quantity is not optional and is printed
    // even when it is zero.
    const auto qty = [](const std::optional<Weight>& v) { return v ? plain_number_text(*v) : QString(); };
    return {QString::number(serial), i.name, qty(i.opening), qty(i.purchase), qty(i.credit_note), qty(i.sales),
            qty(i.debit_note), plain_number_text(i.closing), QString::number(i.it_id), rate_text(i.rate),
            format_00_00(i.value, Money::Rounding::HalfEven), QString()};
}

QStringList stock_grid_headings()
{
    // Twelve headings matching the cells of stock_row_texts by position. The ninth is blank over
    // the cell that carries the item's id, and the last is blank over an empty cell.
    return {"S.No", "Item Name", "OB", "Purchase", "Credit Note", "Sales", "Debit Note", "Closing", "", "Recent Rate",
            "Closing Val", ""};
}

}

namespace sales_registers {

ReportRun daily_sheet(const QDate& from, const QDate& to, qint64 fid)
{
    return {"daily_sheet", daily_sheet_formula(from, to, fid)};
}

ReportRun daily_sheet_summary(const QDate& from, const QDate& to, qint64 fid)
{
    // Takes the same selection as daily_sheet, so both designs work from the same rows for a given
    // period and firm.
    return {"Daily_Sheet_Summary_mrp", daily_sheet_formula(from, to, fid)};
}

}
