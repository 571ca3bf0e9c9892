#include "engine/returns/vat/mdl_vat_return.h"
#include "engine/common/mdl_excel_export.h"
#include "engine/common/mdl_firm_rows.h"
#include "engine/common/mdl_format.h"
#include "engine/returns/mdl_return_files.h"
#include "engine/sales/mdl_vat_bill.h"
#include <QDir>
#include <QLocale>
#include <QXmlStreamWriter>

namespace vat_return {

namespace {

const QStringList kVatDebitNoteChildren = {"DebitNo", "DebitDate", "SelTin", "SelName", "NetVal",
                                           "TaxCh",   "OthCh",     "TotCh",  "OrgInvNo", "OrgInvDate"};

// The red mark of a local buyer's TIN: not 11 characters and not beginning "29" both.
bool vat_ls_tin_fails_loading(const QString& tin) { return tin.size() != 11 && !tin.startsWith("29"); }

// A character XML 1.0 cannot carry in a text.
bool vat_xml_cannot_carry(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            return true;
        }
        if (QChar::isLowSurrogate(u)) return true;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') return true;
        if (u == 0xFFFE || u == 0xFFFF) return true;
    }
    return false;
}

// A fill of the kind and period with the firm's TIN and filing type as they stand now.
Fill vat_return_fill(db::Connection& c, Kind kind, qint64 fid, const QDate& from, const QDate& to)
{
    Fill fill;
    fill.kind = kind;
    fill.from = from;
    fill.to = to;
    const FirmTinAndType firm = firm_tin_and_type(c, fid);
    fill.firm_tin = firm.tin;
    fill.filing_type = firm.filing_type;
    return fill;
}

// The ORDER BY column of an order choice; the account's name and TIN are head_master h's.
QString vat_return_order_column(LineOrder order, const QString& date, const QString& number)
{
    switch (order) {
    case LineOrder::date: return date;
    case LineOrder::name: return "h.hd_nm";
    case LineOrder::bill_number: return number;
    case LineOrder::tin: return "h.tin";
    }
    return date;
}

// The seller's or buyer's address line of the interstate files: the cleaned address cut
// so that, with a space and the cleaned place, it stays within 151 characters.
QString vat_return_address(const db::Row& r)
{
    const QString place = strip_special_chars(r.text("pls"));
    return strip_special_chars(r.text("add1")).left(std::max<qsizetype>(0, 150 - place.size())) + " " + place;
}

// Both commodity codes of the line's item, or nullopt when either is missing or 0.
std::optional<std::pair<qint64, qint64>> vat_return_item_codes(const db::Row& r)
{
    const qint64 main = r.i64("m_code"), sub = r.i64("s_code");
    if (main == 0 || sub == 0) return std::nullopt;
    return std::make_pair(main, sub);
}

// The condition and order that pick a sale bill's first line (its smallest sr_no) among
// the lines of the same number, date, kind and party.
const char* const kVatFirstLine =
    "d.sr_no = (SELECT MIN(x.sr_no) FROM invoice_details_master x WHERE x.fid = d.fid "
    "AND x.invoice_number = d.invoice_number AND x.tranct_date = d.tranct_date AND x.tp = d.tp AND x.hid = d.hid)";

// A purchase return is stored among the sale bills but is no sale: the interstate sales
// leave it out.
constexpr int kPurchaseReturnKind = 11;
// An E1 bill is saved without a transaction type: the return files it as "E1".
constexpr int kE1Kind = 9;

// The transaction type an interstate sale is filed under: the bill's own, "E1" for an E1
// bill; none for a bill saved without one, which has to be saved again.
std::optional<QString> vat_sale_tran_type(const db::Row& r, int kind)
{
    if (!r.is_null("trantype")) return r.text("trantype");
    if (kind == kE1Kind) return QStringLiteral("E1");
    return std::nullopt;
}

} // namespace

const std::vector<KindInfo>& kinds()
{
    static const std::vector<KindInfo> table = {
        {Kind::local_sales, "frm_xml_LS", "SaleDetails", "SaleInvoiceDetails",
         {"PurTin", "PurName", "InvNo", "InvDate", "NetVal", "TaxCh", "OthCh", "TotCh"}, "Local Sale", {}, false, 0, 1, 2, 4, 6, 7},
        {Kind::local_purchases, "frm_xml_LP", "PurchaseDetails", "PurchaseInvoiceDetails",
         {"SelTin", "SelName", "InvNo", "InvDate", "NetVal", "TaxCh", "OthCh", "TotCh"}, "Local Purchase", {}, false, 0, 1, 2, 4, 6, 7},
        {Kind::interstate_purchases, "frm_xml_ISP", "ISPur", "ISPurInv",
         {"SelTin", "SelName", "SelAddr", "InvNo", "InvDate", "NetVal", "TaxCh", "OthCh", "TotCh", "TranType",
          "MainComm", "SubComm", "Qty", "Purpose"},
         "Interstate Purchase", {}, true, 0, 1, 3, 5, 7, 8},
        {Kind::interstate_sales, "frm_xml_ISS", "ISSale", "ISSalesInv",
         {"PurTin", "PurName", "PurAddr", "InvNo", "InvDate", "NetVal", "TaxCh", "OthCh", "TotCh", "TranType",
          "MainComm", "SubComm", "Qty"},
         "Interstate Sale", {}, false, 0, 1, 3, 5, 7, 8},
        {Kind::direct_export, "frm_XML_DirectExport", "ExpDet", "ExpInv",
         {"InvNo", "InvDt", "BilCNm", "BolNo", "BolDt", "CarrNm", "MainComm", "SubComm", "InvCur", "InvRup", "Qty",
          "PortCode"},
         "Direct Export", {}, false, -1, 2, 0, -1, -1, -1},
        {Kind::interstate_debit_notes, "frm_xml_ISDN", "DebitDetails", "DebitInvoiceDetails", kVatDebitNoteChildren,
         "Interstate Debit Note", "O", false, 2, 3, 0, 4, 6, 7},
        {Kind::local_debit_notes, "frm_xml_LDN", "DebitDetails", "DebitInvoiceDetails", kVatDebitNoteChildren,
         "Local Debit Note", "I", false, 2, 3, 0, 4, 6, 7},
    };
    return table;
}

const KindInfo& kind_info(Kind kind)
{
    for (const KindInfo& k : kinds())
        if (k.kind == kind) return k;
    return kinds().front();
}

QString Fill::period_text() const { return to.toString("yyyyMM"); }

bool Fill::can_write() const
{
    if (kind != Kind::interstate_sales) return stop.isEmpty() && problems.isEmpty();
    if (released) return true;
    if (stop == kNoItemCode) return false;
    // A bill without its transaction type cannot be mended here: the bills before it are
    // the month's file.
    return !stop.isEmpty() || problems.isEmpty();
}

// ---- Local sales ---------------------------------------------------------------------------

Fill gather_local_sales(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    Fill fill = vat_return_fill(c, Kind::local_sales, fid, from, to);
    const QDate last = std::min(to, vat_bill::last_vat_day());

    // The sale bills: one line per bill, its totals from its first line (smallest sr_no).
    const db::Rows bills = c.query(
        "SELECT d.invoice_number, d.tranct_date, d.ttl_amt, d.vat, d.grnd_ttl, d.frt_les, d.lr_frt, h.hd_nm, h.tin, "
        "h.dlr_type FROM invoice_details_master d LEFT JOIN head_master h ON h.hd_id = d.hid "
        "WHERE d.fid = ? AND d.tranct_date >= ? AND d.tranct_date <= ? AND d.tp IN (1, 3, 7, 8) AND " +
            QString(kVatFirstLine) + " ORDER BY d.invoice_number, d.sr_no",
        {fid, from, last});
    for (const db::Row& r : bills) {
        Line l;
        const QString tin = r.text("tin");
        const Money amount = r.money("ttl_amt"), vat = r.money("vat"), grand = r.money("grnd_ttl");
        Money expence = grand - amount - vat, total = grand;
        if (r.i64("frt_les") != 0) {
            // Freight the buyer paid is taken off the bill and shown among the charges, so
            // the line still adds up: Amount + VAT + Expence = Total.
            expence = expence + r.money("lr_frt");
            total = grand + r.money("lr_frt");
        }
        l.values = {tin,
                    r.text("hd_nm").left(30),
                    r.text("invoice_number"),
                    r.date("tranct_date").toString("yyyy-MM-dd"),
                    format_00_00(amount),
                    format_00_00(vat),
                    format_0_00(expence),
                    format_0_00(total)};
        l.dealer_type = r.is_null("dlr_type") ? QString() : r.text("dlr_type");
        l.unregistered = !r.is_null("dlr_type") && r.i64("dlr_type") == 1;
        l.tin_marked = l.unregistered || vat_ls_tin_fails_loading(tin);
        fill.lines.push_back(l);
    }

    // The companion program's bills, listed beside the sale bills, never matched with them: the
    // month's agency rows found by their own index (the mark said, so the planner takes it;
    // SQLite's, without statistics, would take the index of every document row of the month).
    const QString agency_rows = c.is_sqlite() ? QStringLiteral("cash_book b INDEXED BY ix_cash_book_agency_rows")
                                              : QStringLiteral("cash_book b");
    const db::Rows companion = c.query(
        "SELECT DISTINCT b.losam_bl_no, b.losam_taxable, b.losam_vat, b.losam_cess, b.losam_packing, "
        "b.losam_hamali, b.losam_wtf, b.losam_asf, b.losam_commission, b.losam_rndf, b.tr_dt, b.sr_no, h.hd_nm, "
        "h.tin, h.hd_id FROM " + agency_rows + " JOIN head_master h ON h.hd_id = b.hd_id AND h.fid = b.fid "
        "WHERE b.fid = ? AND b.tr_dt >= ? AND b.tr_dt <= ? AND b.k_bl_no IS NOT NULL AND b.losam_vat > 0 "
        "AND b.debit > 0 AND b.k_bl_no > 0 ORDER BY b.losam_bl_no, b.sr_no",
        {fid, from, last});
    for (const db::Row& r : companion) {
        Line l;
        const QString tin = r.is_null("tin") ? QStringLiteral("----") : r.text("tin");
        const Money amount = r.money("losam_taxable"), vat = r.money("losam_vat");
        const Money expence = r.money("losam_cess") + r.money("losam_commission") + r.money("losam_rndf");
        l.values = {tin,
                    strip_special_chars(r.text("hd_nm")).left(30),
                    r.text("losam_bl_no"),
                    r.date("tr_dt").toString("yyyy-MM-dd"),
                    format_00_00(amount),
                    format_00_00(vat),
                    format_0_00(expence),
                    format_0_00(amount.round(2) + vat.round(2) + expence.round(2))};
        l.tin_marked = vat_ls_tin_fails_loading(tin);
        fill.lines.push_back(l);
    }
    recheck_lines(fill);
    return fill;
}

// ---- Local purchases ------------------------------------------------------------------------

Fill gather_local_purchases(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, LineOrder order)
{
    Fill fill = vat_return_fill(c, Kind::local_purchases, fid, from, to);
    const QString order_by = vat_return_order_column(order, "b.tr_dt", "b.bill_number");
    // Every stored purchase is one line: two bills alike in every value stay two. The month's
    // register rows are found by their own index (the mark said, so the planner takes it).
    const db::Rows rows = c.query(
        "SELECT h.hd_nm, h.tin, b.bill_number, b.taxable_value, b.tr_dt, b.vat, b.credit FROM cash_book b "
        "JOIN head_master h ON h.hd_id = b.hd_id AND h.fid = b.fid WHERE b.fid = ? AND b.tr_dt >= ? "
        "AND b.tr_dt <= ? AND b.sr_inv_no IS NULL AND b.type_in_reg IS NOT NULL AND b.type_in_reg LIKE 'L%' ORDER BY " +
            order_by + ", b.sr_no",
        {fid, from, std::min(to, vat_bill::last_vat_day())});
    for (const db::Row& r : rows) {
        Line l;
        const Money amount = r.money("taxable_value"), vat = r.money("vat"), total = r.money("credit");
        l.values = {r.text("tin"),
                    strip_special_chars(r.text("hd_nm")).left(30),
                    r.text("bill_number"),
                    r.date("tr_dt").toString("yyyy-MM-dd"),
                    format_00_00(amount),
                    format_00_00(vat),
                    format_00_00(total - vat - amount),
                    format_00_00(total)};
        fill.lines.push_back(l);
    }
    recheck_lines(fill);
    return fill;
}

// ---- Interstate purchases ---------------------------------------------------------------

Fill gather_interstate_purchases(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, LineOrder order)
{
    Fill fill = vat_return_fill(c, Kind::interstate_purchases, fid, from, to);
    const QString order_by =
        order == LineOrder::date ? QString("b.tr_dt, h.hd_nm") : vat_return_order_column(order, "b.tr_dt", "b.bill_number");
    // Read as the lines are gathered: a gathering that stops at a line reads no further.
    c.each_row(
        "SELECT h.hd_nm, h.tin, h.add1, h.pls, b.bill_number, b.taxable_value, b.tr_dt, b.vat, b.others, b.credit, "
        "b.total_wt, b.trantype, b.purpose, i.m_code, i.s_code FROM cash_book b "
        "JOIN head_master h ON h.hd_id = b.hd_id AND h.fid = b.fid LEFT JOIN item_master i ON i.it_id = b.it_id "
        "WHERE b.fid = ? AND b.tr_dt >= ? AND b.tr_dt <= ? AND b.trantype IS NOT NULL ORDER BY " + order_by +
            ", b.sr_no",
        {fid, from, std::min(to, vat_bill::last_vat_day())}, [&](db::Row& r) {
        const auto codes = vat_return_item_codes(r);
        if (!codes) {
            fill.stop = kNoItemCode;
            return false;
        }
        Line l;
        l.values = {r.text("tin"),
                    strip_special_chars(r.text("hd_nm")).left(30),
                    vat_return_address(r),
                    r.text("bill_number"),
                    r.date("tr_dt").toString("yyyy-MM-dd"),
                    format_00_00(r.money("taxable_value")),
                    format_00_00(r.money("vat")),
                    format_00_00(r.money("others")),
                    format_00_00(r.money("credit")),
                    r.text("trantype"),
                    format_0_00(Money(codes->first)),
                    QString::number(codes->second),
                    (r.is_null("total_wt") ? QString() : format_00_0(r.dbl("total_wt"))) + " KG",
                    r.is_null("purpose") ? QStringLiteral("1") : r.text("purpose")};
        fill.lines.push_back(l);
        return true;
    });
    recheck_lines(fill);
    return fill;
}

// ---- Interstate sales ---------------------------------------------------------------------

Fill gather_interstate_sales(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    Fill fill = vat_return_fill(c, Kind::interstate_sales, fid, from, to);
    const QDate last = std::min(to, vat_bill::last_vat_day());
    // The month's bills are read in the order they are filed from the index of the lines by
    // number (no sort of the month's lines), over the numbers the month's lines hold, and
    // as they are gathered: a gathering that stops at a bill reads no further.
    const QString kinds = "tp NOT IN (1, 3, 7, 10, ?)";
    // The numbers are taken over the month's lines from the index by firm, day and kind: a
    // server would find the lowest and highest by walking the index by number from either
    // end until a line of the month comes, through every other month of every year held
    // (its inner read, kept apart, holds it to the month's lines).
    const auto numbers = c.first("SELECT MIN(n) AS lo, MAX(n) AS hi FROM (SELECT invoice_number AS n FROM "
                                 "invoice_details_master WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ? AND " +
                                     kinds + (c.is_sqlite() ? "" : " OFFSET 0") + ") m",
                                 {fid, from, last, kPurchaseReturnKind});
    const QString lines = c.is_sqlite() ? QStringLiteral("invoice_details_master d INDEXED BY ix_invoice_details_fid_no_sr")
                                        : QStringLiteral("invoice_details_master d");
    // A month without such lines: a range of no number.
    const bool any = numbers && !numbers->is_null("lo");
    c.each_row(
        "SELECT d.invoice_number, d.tranct_date, d.tp, d.ttl_amt, d.vat, d.grnd_ttl, d.frt_les, d.lr_frt, d.wt, "
        "d.trantype, h.hd_nm, h.tin, h.add1, h.pls, i.m_code, i.s_code FROM " + lines + " "
        "LEFT JOIN head_master h ON h.hd_id = d.hid LEFT JOIN item_master i ON i.it_id = d.it_id "
        "WHERE d.fid = ? AND d.invoice_number >= ? AND d.invoice_number <= ? AND d.tranct_date >= ? AND "
        "d.tranct_date <= ? AND d." + kinds + " AND " + QString(kVatFirstLine) + " ORDER BY d.invoice_number, d.sr_no",
        {fid, any ? numbers->i64("lo") : 1, any ? numbers->i64("hi") : 0, from, last, kPurchaseReturnKind}, [&](db::Row& r) {
        const auto codes = vat_return_item_codes(r);
        if (!codes) {
            fill.stop = kNoItemCode;
            return false;
        }
        const int kind = r.i32("tp");
        const std::optional<QString> tran_type = vat_sale_tran_type(r, kind);
        if (!tran_type) {
            fill.stop = "Resave Bill No : " + r.text("invoice_number");
            return false;
        }
        const bool no_tax = kind == 4 || kind == 5;
        const Money amount = r.money("ttl_amt"), vat = r.money("vat");
        Money total = r.money("grnd_ttl");
        // Freight the buyer paid is taken off the bill; it is shown among the charges and
        // in the total, so the line adds up.
        if (r.i64("frt_les") != 0) total = total + r.money("lr_frt");
        // Bills against F and H forms carry no VAT on the return: their charges are what
        // the total holds beyond the amount.
        const Money other = no_tax ? total - amount : total - amount - vat;
        Line l;
        l.values = {r.text("tin"),
                    strip_special_chars(r.text("hd_nm")).left(30),
                    vat_return_address(r),
                    r.text("invoice_number"),
                    r.date("tranct_date").toString("yyyy-MM-dd"),
                    format_00_00(amount),
                    no_tax ? QStringLiteral("0.00") : format_00_00(vat),
                    format_0_00(other),
                    format_0_00(total),
                    *tran_type,
                    format_0_00(Money(codes->first)),
                    QString::number(codes->second),
                    plain_number_text(r.dbl("wt")) + " KG"};
        fill.lines.push_back(l);
        return true;
    });
    recheck_lines(fill);
    return fill;
}

// ---- Direct exports ---------------------------------------------------------------------

Fill gather_direct_exports(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    Fill fill = vat_return_fill(c, Kind::direct_export, fid, from, to);
    // The export bills of the VAT days are those without a GST type, whatever their date.
    // Read as the lines are gathered: a gathering that stops at a bill reads no further.
    c.each_row(
        "SELECT d.invoice_number, d.sub_inv_no, d.tranct_date, d.cargo_no, d.cargo_date, d.ship1, d.rate_in_dollor, "
        "d.ttl_amt, d.ttl_wt, d.port_code, h.hd_nm, i.m_code, i.s_code FROM invoice_details_master d "
        "LEFT JOIN head_master h ON h.hd_id = d.hid LEFT JOIN item_master i ON i.it_id = d.it_id "
        "WHERE d.fid = ? AND d.tranct_date >= ? AND d.tranct_date <= ? AND d.tp = 10 AND d.gst_type IS NULL "
        "AND d.cargo_date IS NOT NULL AND d.cargo_no IS NOT NULL AND EXISTS (SELECT 1 FROM invoice_details_master y "
        "WHERE y.fid = d.fid AND y.invoice_number = d.invoice_number AND y.tranct_date = d.tranct_date "
        "AND y.tp = d.tp AND y.hid = d.hid AND y.rate_in_dollor > 0) AND " +
            QString(kVatFirstLine) + " ORDER BY d.invoice_number, d.sr_no",
        {fid, from, to}, [&](db::Row& r) {
        const auto codes = vat_return_item_codes(r);
        if (!codes) {
            fill.stop = kNoItemCode;
            return false;
        }
        Line l;
        l.values = {r.text("invoice_number"),
                    r.date("tranct_date").toString("yyyy-MM-dd"),
                    strip_special_chars(r.text("hd_nm")).left(60),
                    r.text("cargo_no"),
                    r.date("cargo_date").toString("yyyy-MM-dd"),
                    strip_special_chars(r.text("ship1")).left(60),
                    format_0_00(Money(codes->first)),
                    QString::number(codes->second),
                    plain_number_text(r.money("rate_in_dollor")),
                    plain_number_text(r.money("ttl_amt")),
                    QString::number(r.dbl("ttl_wt"), 'f', 1),
                    r.text("port_code")};
        const QString sub = r.text("sub_inv_no").trimmed();
        l.shown_number = sub.isEmpty() ? l.values[ex_inv_no] : sub;
        fill.lines.push_back(l);
        return true;
    });
    return fill;
}

// ---- Debit notes --------------------------------------------------------------------------

Fill gather_debit_notes(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, Kind kind, LineOrder order)
{
    Fill fill = vat_return_fill(c, kind, fid, from, to);
    const bool local = kind == Kind::local_debit_notes;
    const int tp = local ? 11 : 12;
    // p_reg has no key of its own: rows that tie on the order keep date, number and the
    // returned invoice's order, and rows alike in all of those are alike on the line too.
    const db::Rows rows = c.query(
        "SELECT h.hd_nm, h.tin, r.billno, r.tr_dt, r.sls_ret_val, r.sls_ret_tax, r.expns, r.ttl, r.org_inv, r.org_dt "
        "FROM p_reg r JOIN head_master h ON h.hd_id = r.hd_id AND h.fid = r.fid WHERE r.fid = ? AND r.tp = ? "
        "AND r.tr_dt >= ? AND r.tr_dt <= ? ORDER BY " +
            vat_return_order_column(order, "r.tr_dt", "r.billno") + ", r.tr_dt, r.billno, r.org_inv, r.org_dt",
        {fid, tp, from, std::min(to, vat_bill::last_vat_day())});
    for (const db::Row& r : rows) {
        Line l;
        const QString tin = r.text("tin");
        l.values = {r.text("billno"),
                    r.date("tr_dt").toString("yyyy-MM-dd"),
                    tin,
                    strip_special_chars(r.text("hd_nm")).left(30),
                    format_00_00(r.money("sls_ret_val")),
                    format_00_00(r.money("sls_ret_tax")),
                    format_00_00(r.money("expns")),
                    format_00_00(r.money("ttl")),
                    r.text("org_inv"),
                    r.date("org_dt").toString("yyyy-MM-dd")};
        fill.lines.push_back(l);
    }
    recheck_lines(fill);
    return fill;
}

namespace {

// Takes a line's negative other charges out of its total.
void vat_return_drop_negative(Line& l, int other, int total)
{
    const Money expence = read_leading_number(l.values[other]);
    if (expence >= Money()) return;
    l.values[total] = format_00_00(read_leading_number(l.values[total]) - expence);
    l.values[other] = format_00_00(Money());
}

} // namespace

void ignore_negatives(Fill& fill)
{
    const KindInfo& kind = kind_info(fill.kind);
    if (kind.other_field < 0) return;
    for (Line& l : fill.lines) vat_return_drop_negative(l, kind.other_field, kind.total_field);
    // The lump sum is one line of the return: the rule applies to its own sums, so the
    // other charges of one dealer's bills still offset another's, as they were billed.
    std::optional<Line> lump = fill.lump_sum;
    recheck_lines(fill);
    if (fill.kind == Kind::interstate_sales) fill.released = fill.reached_bill();
    if (lump) {
        vat_return_drop_negative(*lump, ls_expence, ls_total);
        fill.lump_sum = lump;
    }
}

void totals_to_amounts(Fill& fill)
{
    const KindInfo& kind = kind_info(fill.kind);
    if (kind.other_field < 0) return;
    for (Line& l : fill.lines) {
        l.values[kind.total_field] = l.values[kind.amount_field];
        l.values[kind.other_field] = format_00_00(Money());
    }
    recheck_lines(fill);
}

Money field_total(const Fill& fill, int field)
{
    Money sum;
    for (const Line& l : fill.lines) sum = sum + read_leading_number(l.values.value(field));
    return sum;
}

void recheck_lines(Fill& fill)
{
    fill.problems.clear();
    fill.lump_count = 0;
    fill.lump_sum.reset();
    const KindInfo& kind = kind_info(fill.kind);
    const bool local = fill.kind == Kind::local_sales || fill.kind == Kind::local_purchases;
    Money sums[4];
    for (qsizetype i = 0; i < qsizetype(fill.lines.size()); ++i) {
        Line& l = fill.lines[size_t(i)];
        const QString row = QString::number(i + 1);
        switch (fill.kind) {
        case Kind::direct_export:
            continue;
        case Kind::local_debit_notes:
            l.tin_marked = vat_ls_tin_fails_loading(l.values[kind.tin_field]);
            continue;
        case Kind::interstate_debit_notes:
            l.tin_marked = l.values[kind.tin_field].size() != 11;
            continue;
        default:
            break;
        }
        const QString name = l.values[kind.name_field].trimmed();
        const QString tin = l.values[kind.tin_field];
        const QString other = l.values[kind.other_field];
        const bool bad_length = !l.unregistered && tin.size() != 11;
        if (bad_length) fill.problems << "Invalid TIN-" + name + "-S.No-" + row;
        // The interstate sales mark no negative charges: F12 alone mends them there.
        l.expence_marked = fill.kind != Kind::interstate_sales && read_leading_number(other) < Money();
        if (l.expence_marked) fill.problems << "Negative Value" + other.trimmed() + "-S.No-" + row;
        if (!local) {
            l.tin_marked = bad_length;
            continue;
        }
        if (!l.unregistered && !tin.trimmed().startsWith("29"))
            fill.problems << "First 2 Letters Of TIN Must Be 29-" + name + "-S.No-" + row;
        if (l.unregistered) {
            ++fill.lump_count;
            for (int k = 0; k < 4; ++k) sums[k] = sums[k] + read_leading_number(l.values[ls_amount + k]);
        }
    }
    if (fill.kind != Kind::local_sales || fill.lump_count == 0) return;
    Line lump;
    lump.values = {kLumpSumTin, kLumpSumName, kLumpSumInvNo, fill.from.toString("yyyy-MM-dd"),
                   format_00_00(sums[0]), format_00_00(sums[1]), format_00_00(sums[2]), format_00_00(sums[3])};
    fill.lump_sum = lump;
}

// ---- The file ------------------------------------------------------------------------------

namespace {

// A line value as the file carries it: the codes the operator may have typed with spaces
// are trimmed, and the interstate sales' other charges go as a plain decimal (12.5, 0).
QString vat_return_file_value(Kind kind, qsizetype field, const QString& value)
{
    const bool interstate = kind == Kind::interstate_purchases || kind == Kind::interstate_sales;
    if (interstate && (field == is_tran_type || field == is_purpose)) return value.trimmed();
    if (kind == Kind::interstate_sales && field == is_other) return plain_number_text(read_leading_number(value));
    return value;
}

} // namespace

std::optional<QByteArray> return_file_bytes(const Fill& fill, QString* error)
{
    const KindInfo& kind = kind_info(fill.kind);
    std::vector<const Line*> written;
    for (const Line& l : fill.lines)
        if (!(fill.kind == Kind::local_sales && l.unregistered)) written.push_back(&l);
    if (fill.lump_sum) written.push_back(&*fill.lump_sum);

    for (const QString& v : {fill.firm_tin, fill.filing_type})
        if (vat_xml_cannot_carry(v)) {
            if (error) *error = "The firm's TIN or filing type holds a character an XML file cannot carry";
            return std::nullopt;
        }
    for (size_t i = 0; i < written.size(); ++i)
        for (const QString& v : written[i]->values)
            if (vat_xml_cannot_carry(v)) {
                if (error)
                    *error = "Line " + QString::number(i + 1) + " holds a character an XML file cannot carry: " +
                             written[i]->values.join(' ').simplified();
                return std::nullopt;
            }

    const QString crlf = QStringLiteral("\r\n");
    QString text;
    QXmlStreamWriter w(&text);
    w.writeProcessingInstruction("xml", "version=\"1.0\"");
    w.writeStartElement(kind.root);
    w.writeCharacters(crlf);
    w.writeTextElement("Version", "13.11");
    w.writeCharacters(crlf);
    w.writeTextElement("TinNo", fill.firm_tin);
    w.writeTextElement("RetPerdEnd", QString::number(fill.to.year()));
    w.writeTextElement("FilingType", fill.filing_type);
    w.writeTextElement("Period", QString::number(fill.to.month()));
    w.writeCharacters(crlf);
    if (!kind.tran_code.isEmpty()) {
        w.writeTextElement("FilingType", fill.filing_type);
        w.writeTextElement("TranCode", kind.tran_code);
    }
    for (const Line* l : written) {
        w.writeStartElement(kind.detail);
        w.writeCharacters(crlf);
        for (qsizetype k = 0; k < kind.children.size(); ++k)
            w.writeTextElement(kind.children[k], vat_return_file_value(fill.kind, k, l->values.value(k)));
        if (kind.break_before_detail_end) w.writeCharacters(crlf);
        w.writeEndElement();
        w.writeCharacters(crlf);
    }
    w.writeEndElement();
    w.writeCharacters(crlf);
    if (w.hasError()) {
        if (error) *error = "The XML file cannot be written";
        return std::nullopt;
    }
    return text.toUtf8();
}

QString return_file_path(const QString& program_folder, const QString& firm_name, const Fill& fill)
{
    const QString month = QLocale::c().standaloneMonthName(fill.to.month(), QLocale::LongFormat);
    return QDir(program_folder)
        .filePath("XML Files " + safe_file_name(firm_name) + "/" + kind_info(fill.kind).folder + "/" + month + ".xml");
}

std::optional<QString> write_return_file(const QString& program_folder, const QString& firm_name, const Fill& fill,
                                         QString* error)
{
    if (!fill.to.isValid()) {
        if (error) *error = "No return period";
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = return_file_bytes(fill, error);
    if (!bytes) return std::nullopt;
    const QString path = return_file_path(program_folder, firm_name, fill);
    if (!write_return_bytes(path, *bytes, error)) return std::nullopt;
    return path;
}

} // namespace vat_return
