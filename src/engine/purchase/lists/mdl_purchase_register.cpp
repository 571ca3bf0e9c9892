/*
 * Builds the purchase register of a period as rows of text cells, for all parties from cash_book
 * or for one party from p_reg. Both ways read database rows into structs first and then spread
 * each over the same columns, choosing the value and VAT pair by tax class. register_totals sums
 * those cells, and vat_check compares the VAT columns of that totals row with the VAT account, so
 * the totals have to be built first. Headings, widths, cells and totals are tied together only by
 * column number. The rest finds rows in the grid, repairs and checks p_reg, and prepares the
 * prints.
 */
#include "engine/purchase/lists/mdl_purchase_register.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/report/report_formula.h"

namespace purchase_register {

QStringList register_headings()
{
    return {"S.No",       "Date",     "Party Name",  "Bill No",  "Value@2%",     "TAX@2%",
            "Value@5.5%", "VAT@5.5",  "Value@14.5%", "VAT@14.5", "URD Purchase", "Interstate Purchase",
            "Expenses",   "Total"};
}

// The last two columns have width 0 and no heading: 14 holds the posted bill number and 15 the
// account, for code that needs to know which bill a row stands for.
std::vector<int> register_widths()
{
    return {650, 1200, 2000, 950, 1400, 1200, 1200, 1200, 1200, 1200, 1200, 1400, 1200, 1400, 0, 0};
}

namespace {

// Filling all the columns first lets the callers set cells by index and leaves blank whatever no
// rule fills.
QStringList empty_register_cells()
{
    QStringList cells;
    for (int i = 0; i < kRegisterColumns; ++i) cells << QString();
    return cells;
}

// The name is cut after the stripping, so removed characters do not use up any of the 30 places.
QString register_party_name(const QString& name) { return strip_special_chars(name).left(30); }

// A missing number shows as blank, which keeps it apart from a real 0.
QString optional_number_text(const std::optional<qint64>& n) { return n ? QString::number(*n) : QString(); }

}

std::vector<RegisterRow> register_rows(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // DISTINCT folds rows that agree in all the selected columns into one. The posted bill number
    // is among them, so two otherwise equal bills stay separate. Rows with a null credit are left
    // out along with those at zero or below, and so are rows whose account is not found in the
    // same firm.
    std::vector<RegisterRow> out;
    for (const db::Row& r : c.query(
             "SELECT DISTINCT h.hd_nm, h.tin, b.hd_id, b.bill_number, b.taxable_value, b.tr_dt, b.vat, b.others,"
             " b.credit, b.commission, b.cess, b.rndf, b.total_wt, b.tax_rate, b.type_in_reg, b.p_bl_no"
             " FROM cash_book b INNER JOIN head_master h ON h.fid = b.fid AND h.hd_id = b.hd_id"
             " WHERE b.fid = ? AND b.tr_dt >= ? AND b.tr_dt <= ? AND b.credit > 0 AND b.trans_type = 2"
             " ORDER BY b.tr_dt, h.hd_nm",
             {fid, from, to})) {
        RegisterRow row;
        row.date = r.date("tr_dt");
        row.hd_id = r.i64("hd_id");
        row.hd_nm = r.text("hd_nm");
        row.tin = r.text("tin");
        row.bill_number = r.is_null("bill_number") ? QString() : QString::number(r.i64("bill_number"));
        row.taxable = r.money("taxable_value");
        row.vat = r.money("vat");
        row.others = r.money("others");
        row.credit = r.money("credit");
        row.commission = r.money("commission");
        row.cess = r.money("cess");
        row.rndf = r.money("rndf");
        row.register_class = r.text("type_in_reg");
        if (!r.is_null("p_bl_no")) row.p_bl_no = r.i64("p_bl_no");
        out.push_back(row);
    }
    return out;
}

QStringList register_cells(const RegisterRow& row, int number)
{
    QStringList cells = empty_register_cells();
    cells[0] = QString::number(number);
    cells[1] = row.date.toString("dd-MM-yyyy");
    cells[2] = register_party_name(row.hd_nm);
    cells[3] = row.bill_number;
    // The class is compared exactly: another rate or another spelling fills no column.
    const QString& k = row.register_class;
    if (k == "L@2") {
        cells[4] = format_00_00(row.taxable);
        cells[5] = format_00_00(row.vat);
    } else if (k == "L@5.5") {
        cells[6] = format_00_00(row.taxable);
        cells[7] = format_00_00(row.vat);
    } else if (k == "L@14.5") {
        cells[8] = format_00_00(row.taxable);
        cells[9] = format_00_00(row.vat);
    } else if (k == "URD") {
        // This class has a value column only; its VAT, if the row has one, is not shown.
        cells[10] = format_00_00(row.taxable);
    } else if (k == "INTR") {
        // An interstate purchase is entered with the whole credit, not with the taxable value as
        // the other classes are.
        cells[11] = format_00_00(row.credit);
    }
    // Expenses and total are filled whatever the class, so a row that fits no class still counts
    // in these two totals.
    cells[12] = format_00_00(row.others + row.commission + row.cess + row.rndf);
    cells[13] = format_00_00(row.credit);
    cells[14] = optional_number_text(row.p_bl_no);
    cells[15] = QString::number(row.hd_id);
    return cells;
}

QStringList register_totals(const std::vector<QStringList>& rows)
{
    QStringList totals = empty_register_cells();
    // Columns 14 and 15 hold identifiers, so the summing stops at 13. The sums are of the shown
    // text, and so agree with the rows on the screen.
    for (int col = 4; col <= 13; ++col) {
        Money sum;
        for (const QStringList& row : rows) sum += read_leading_number(row.value(col));
        totals[col] = format_00_00(sum);
    }
    return totals;
}

// Expects the row from register_totals, with VAT in columns 5, 7 and 9. Should several accounts
// bear the name, the one with the lowest id is used; if there is none, the subquery is null and no
// row matches.
VatCheck vat_check(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, const QStringList& totals)
{
    VatCheck check;
    // The account first, then its rows of the period by the firm-account-date index.
    const QVariant sum = c.scalar("SELECT SUM(debit) FROM cash_book WHERE fid = ? AND hd_id ="
                                  " (SELECT MIN(hd_id) FROM head_master WHERE fid = ? AND hd_nm = ?)"
                                  " AND tr_dt >= ? AND tr_dt <= ? AND p_bl_no IS NOT NULL",
                                  {fid, fid, QString("VAT Account"), from, to});
    // A SUM over no rows is null, and the account figure then stays unset, so that "nothing
    // posted" can be told from a sum of zero.
    if (!sum.isNull()) check.account = Money::from_db(sum);
    for (int col : {5, 7, 9}) check.register_vat += read_leading_number(totals.value(col));
    // Positive when the account holds more than the register: 1500 against 1450 gives 50. An unset
    // account counts as zero here, which gives -1450.
    check.difference = check.account.value_or(Money()) - check.register_vat;
    return check;
}

QString register_heading(const QString& firm_tin, const QDate& from, const QDate& to)
{
    return "Firm TIN No : " + firm_tin + "            Return Period : " + from.toString("yyyy") + to.toString("MM");
}

void zero_interstate_expenses(db::Connection& c, qint64 fid)
{
    // Condition and parameters come from interstate_expenses_repair, so whoever uses that
    // description works on the same rows as this update.
    const Repair r = interstate_expenses_repair(fid);
    c.exec(r.sql(), r.params());
}

Repair interstate_expenses_repair(qint64 fid)
{
    // The condition picks only rows that still need the change, so a second run finds none. Null
    // has to be tested by itself, since a comparison of null with 0 is not true in SQL.
    return {"UPDATE p_reg SET expns = 0", {}, "p_reg", "tp = 5 AND fid = ? AND (expns IS NULL OR expns <> 0)", {fid}};
}

std::vector<PartyRow> party_register_rows(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from,
                                          const QDate& to, PartyOrder order)
{
    // A column name cannot be bound as a parameter, so it is chosen from these fixed texts; an
    // order not named here falls back to the date. Each of them is also in the select list, which
    // a sorted SELECT DISTINCT generally requires.
    const char* by = order == PartyOrder::name      ? "h.hd_nm"
                     : order == PartyOrder::bill_no ? "p.billno"
                     : order == PartyOrder::tin     ? "h.tin"
                                                    : "p.tr_dt";
    std::vector<PartyRow> out;
    for (const db::Row& r :
         c.query(QString("SELECT DISTINCT h.hd_nm, h.tin, p.hd_id, p.billno, p.tax_amt, p.tr_dt, p.vat, p.expns,"
                         " p.ttl, p.ttl_wt, p.tax_rt, p.tp, p.p_bl_no"
                         " FROM p_reg p INNER JOIN head_master h ON h.fid = p.fid AND h.hd_id = p.hd_id"
                         " WHERE p.tr_dt >= ? AND p.tr_dt <= ? AND p.fid = ? AND p.hd_id = ? AND p.tax_amt > 0"
                         " ORDER BY %1")
                     .arg(by),
                 {from, to, fid, hd_id})) {
        PartyRow row;
        row.date = r.date("tr_dt");
        row.hd_id = r.i64("hd_id");
        row.hd_nm = r.text("hd_nm");
        row.tin = r.text("tin");
        if (!r.is_null("billno")) row.billno = r.i64("billno");
        row.tax_amt = r.money("tax_amt");
        row.vat = r.money("vat");
        row.expns = r.money("expns");
        row.ttl = r.money("ttl");
        row.tax_rt = r.money("tax_rt");
        row.tp = r.i64("tp");
        if (!r.is_null("p_bl_no")) row.p_bl_no = r.i64("p_bl_no");
        out.push_back(row);
    }
    return out;
}

QStringList party_register_cells(const PartyRow& row, int number)
{
    QStringList cells = empty_register_cells();
    cells[0] = QString::number(number);
    cells[1] = row.date.toString("dd-MM-yyyy");
    cells[2] = register_party_name(row.hd_nm);
    cells[3] = optional_number_text(row.billno);
    // The first rule that fits wins.
    if ((row.tp == 1 || row.tp == 4) && row.tax_rt == Money(2)) {
        // Types 1 and 4 share the 2% columns, but the two higher rates below accept type 4 only.
        cells[4] = format_00_00(row.tax_amt);
        cells[5] = format_00_00(row.vat);
    } else if (row.tp == 4 && row.tax_rt == Money::from_units(55000)) {
        // Rates are compared as exact fixed-point values with 10000 units to one: 55000 is 5.5 and
        // 145000 is 14.5.
        cells[6] = format_00_00(row.tax_amt);
        cells[7] = format_00_00(row.vat);
    } else if (row.tp == 4 && row.tax_rt == Money::from_units(145000)) {
        cells[8] = format_00_00(row.tax_amt);
        cells[9] = format_00_00(row.vat);
    } else if (row.tp == 3) {
        cells[10] = format_00_00(row.tax_amt);
    } else if (row.tp == 5) {
        // As in register_cells, an interstate purchase shows its full total here, not its taxable
        // amount.
        cells[11] = format_00_00(row.ttl);
    }
    // p_reg stores the expenses as one figure, whereas register_cells adds them up from four.
    cells[12] = format_00_00(row.expns);
    cells[13] = format_00_00(row.ttl);
    cells[14] = optional_number_text(row.p_bl_no);
    cells[15] = QString::number(row.hd_id);
    return cells;
}

// A duplicate is the same account, bill number and date: bill 57 entered twice on one day is
// reported with a count of 2, while 57 on two different days is not. Rows without a bill number
// group together, and their entry leaves billno unset. The left join keeps duplicates whose
// account is not found.
std::vector<DuplicateBill> duplicate_bills(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    std::vector<DuplicateBill> out;
    for (const db::Row& r : c.query("SELECT p.hd_id, p.billno, COUNT(*) AS n, p.tr_dt, MAX(h.hd_nm) AS hd_nm"
                                    " FROM p_reg p LEFT JOIN head_master h ON h.fid = p.fid AND h.hd_id = p.hd_id"
                                    " WHERE p.fid = ? AND p.tr_dt >= ? AND p.tr_dt <= ?"
                                    " GROUP BY p.hd_id, p.billno, p.tr_dt HAVING COUNT(*) > 1"
                                    " ORDER BY p.tr_dt, p.hd_id, p.billno",
                                    {fid, from, to})) {
        DuplicateBill d;
        d.hd_id = r.i64("hd_id");
        d.hd_nm = r.text("hd_nm");
        if (!r.is_null("billno")) d.billno = r.i64("billno");
        d.rows = r.i64("n");
        d.date = r.date("tr_dt");
        out.push_back(d);
    }
    return out;
}

int find_row(const QStringList& texts, const QString& sought)
{
    // Row 0 is never searched, which leaves 0 free to mean "not found".
    if (texts.size() < 2) return 0;
    if (sought.isEmpty()) return 1;
    // The first row that begins with the sought text wins, whatever the case: "ra" finds "Ram" but
    // not "Shri Ram".
    for (int r = 1; r < texts.size(); ++r)
        if (texts[r].left(int(sought.size())).compare(sought, Qt::CaseInsensitive) == 0 &&
            texts[r].size() >= sought.size())
            return r;
    return 0;
}

// Keeps five rows in view above the match in a long grid: with 40 rows, a match in row 20 puts row
// 15 on top. A match in row 6 gives 1, the lowest result possible; earlier matches and grids under
// 36 rows start at 1 too.
int find_top_row(int match_row, int grid_rows) { return grid_rows >= 36 && match_row >= 6 ? match_row - 5 : 1; }

Print register_print(RegisterPrint kind, const QDate& from, const QDate& to, qint64 fid, const QDate& gst_start,
                     const QString& tax_rate_text)
{
    const QString common = "{cash_book.tr_dt}>=" + report::date_literal(from) +
                           " and {cash_book.tr_dt}<=" + report::date_literal(to) +
                           " and {cash_book.fid}=" + QString::number(fid);
    const QString vat_terms = " and isnull({cash_book.type_in_reg})=false and isnull({cash_book.Sr_inv_no})=true";
    const QString gst_terms =
        " and isnull({cash_book.p_bl_no})=false and isnull({cash_book.Sr_inv_no})=true and ({cash_book.credit})>0";
    // The first day alone decides, so a period that begins before the GST start and ends after it
    // is printed wholly with the VAT terms.
    const bool gst = from >= gst_start;
    switch (kind) {
    case RegisterPrint::register_print:
        return gst ? Print{"pur_reg_gst", common + gst_terms} : Print{"pur_reg_wt", common + vat_terms};
    case RegisterPrint::partywise:
        return gst ? Print{"pur_reg_gst_partywise", common + gst_terms} : Print{"pur_reg_wt", common + vat_terms};
    case RegisterPrint::datewise:
        // The same report and terms serve both sides of the GST start date, and rows with a
        // Sr_inv_no are not excluded here.
        return {"pur_reg_wt_daywise", common + " and isnull({cash_book.type_in_reg})=false"};
    case RegisterPrint::tax_rate:
        // The rate is read as a number and written out again, so the formula receives a plain
        // number and not the text as typed.
        return {"pur_reg_wt", common + " and {cash_book.tax_rate}=" + plain_number_text(read_leading_number(tax_rate_text)) +
                                  " and isnull({cash_book.type_in_reg})=false"};
    }
    // Reached only by a kind without a case above; the report name and formula are then empty.
    return {};
}

void write_print_period(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // The table is left with a single row, the period of this print. Both statements commit
    // together, so a failure between them does not leave it without a period.
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmp_dtss"}, "DELETE FROM tmp_dtss"));
    c.exec(db::scratch_writes({"tmp_dtss"}, "INSERT INTO tmp_dtss (fid, fdt, tdt) VALUES (?, ?, ?)"), {fid, from, to});
    tx.commit();
}

}
