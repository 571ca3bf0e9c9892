/*
 * Computes, recalls and prints the bills of the VAT family, with the differences between variants
 * carried by a kind table, a Rules value and a Family. bill_totals() runs the arithmetic in a
 * fixed order: line figures, tax, lorry freight, the freight mode, the computed charges and then
 * the grand total, each stage using the sums before it. bill_of_rows() rebuilds a Bill from stored
 * rows and keeps the stored tax, which bill_totals() then uses in place of working it out. The
 * print functions build selection formulas and touch no data.
 */
#include "engine/sales/mdl_vat_bill.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/report/report_formula.h"
#include "engine/platform/schema_base.h"
#include <algorithm>

namespace vat_bill {

namespace {

// Computed money is rounded half to even, while weights and rates are rounded as they are shown,
// half away from zero. On an exact half the two can differ, so they are not interchangeable.
const Money::Rounding kVatEven = Money::Rounding::HalfEven;
const Money::Rounding kVatShown = Money::Rounding::HalfAwayFromZero;

Money vat_paisa(Money m) { return m.round(2, kVatEven); }

const std::vector<KindInfo>& vat_kinds()
{
    using P = RatePreset;
    using N = NumberSource;
    const QString sale = "sale_bill_no_master", cst = "C.S.T Account", vat = "VAT Account";
    // Entries are found by their first value, not their position. The table is static, so the
    // references kind_info() returns stay valid.
    static const std::vector<KindInfo> table = {
        {1, "VAT Bill", " VAT Bill -", P::item_default, "", N::register_table, sale, vat, true, true},
        {2, "C Form Bill", " - CST Bill", P::fixed, "2", N::register_table, sale, cst, true, false},
        {3, "PCA Bill", " - PCA Bill", P::fixed, "", N::register_table, sale, cst, false, false},
        {4, "F Form Bill", "Error", P::fixed, "00.00", N::register_table, sale, cst, false, false},
        {5, "H Form Bill", " - H-Form Bill", P::fixed, "00.00", N::register_table, sale, cst, false, false},
        {6, "Without C Form Bill", " - CST Without C Form", P::fixed, "2", N::register_table, sale, cst, false, false},
        {7, "VAT Bill", " - Cash Sales", P::last_cash_sale, "", N::register_table, "buying_bill_no_master", vat, true,
         true},
        {8, "Stock Transfer", " - Stock Transfer", P::fixed, "0", N::register_table, "trf_bill_no_master", cst, false,
         false},
        {9, "E1 Form Bill", " - E-Form Bill", P::fixed, "00.00", N::register_table, sale, cst, false, false},
        {10, "Export Bill", "Error", P::fixed, "00.00", N::register_table, sale, cst, false, false},
        {11, "Purchase Return", "Error", P::fixed, "", N::own_lines, sale, cst, false, false},
    };
    return table;
}

}

// kGstHeldNumbers (the index of the numbers the GST lines hold) names the same day.
QDate last_vat_day() { return QDate(2017, 6, 30); }

QDate vat_period_end(const Context& ctx)
{
    // A year ending 31 March 2018 gives 30 June 2017, and one ending 31 March 2017 keeps its own
    // end. Without a valid year end the last VAT day stands.
    if (!ctx.year_to.isValid()) return last_vat_day();
    return std::min(ctx.year_to, last_vat_day());
}

// An unlisted kind gets a placeholder entry with kind 0, so callers have a valid reference and
// need no null test.
const KindInfo& kind_info(int kind)
{
    for (const KindInfo& k : vat_kinds())
        if (k.kind == kind) return k;
    static const KindInfo unknown{0, "", "Error", RatePreset::fixed, "", NumberSource::register_table,
                                  "sale_bill_no_master", "C.S.T Account", false, false};
    return unknown;
}

// Kinds up to 6 give no value; from 7 upwards the kind itself is returned.
std::optional<int> journal_tp(int kind) { return kind > 6 ? std::optional<int>(kind) : std::nullopt; }

int return_tp(int returned_kind) { return returned_kind + 10; }

QString return_caption(int returned_kind) { return returned_kind == 1 ? "Sales Return VAT" : "Sales Return CST"; }

QString return_tax_account(int returned_kind) { return returned_kind == 1 ? "VAT Account" : "C.S.T Account"; }

QString return_register_type(int returned_kind)
{
    switch (returned_kind) {
    case 1: return "LSR";
    case 2: return "CSR";
    case 3: return "HSR";
    default: break;
    }
    return QString();
}

QString other_kinds_text(const std::vector<int>& tps)
{
    // The captions bring their own leading blank and dash: kinds 2 and 7 give "This is - CST Bill
    // - Cash Sales".
    QString text = "This is";
    for (int tp : tps) text += kind_info(tp).recall_caption;
    return text;
}

const std::array<GridColumn, kGridColumns>& grid_layout()
{
    static const std::array<GridColumn, kGridColumns> columns{{{"S.No", 960},
                                                               {"Item", 1500},
                                                               {"Andgis", 2},
                                                               {"Wt/Bag", 1000},
                                                               {"Bags", 1000},
                                                               {"Pl Bags", 0},
                                                               {"Weight", 1500},
                                                               {"Rate", 1500},
                                                               {"Amount", 2000},
                                                               {"Description", 2500},
                                                               {"", 0}}};
    return columns;
}

// ---- Arithmetic -------------------------------------------------------------------------

Money bags_weight(Money bags, Money per_bag)
{
    // Four places are kept here, so that line_figures() does the rounding to the shown weight.
    return bags.times(per_bag.to_double(), 4, kVatEven);
}

// A weight per bag above zero overrides the typed weight: 10 bags of 50 weigh 500.0. At a rate of
// 2000 per quintal the amount is 2000 × 500 / 100 = 10000.00; an item priced by number, where the
// rules allow it, skips the division by 100. The weight and rate are rounded before multiplying,
// so the shown figures reproduce the amount.
LineFigures line_figures(const Line& l, const Rules& rules)
{
    LineFigures f;
    const Money weight = l.bodh > Money() ? bags_weight(l.bags, l.bodh) : l.weight;
    f.weight = weight.round(1, kVatShown);
    f.rate = l.rate.round(2, kVatShown);
    f.amount = rules.pieces && l.uom == kByNumberUnit ? f.rate.times(f.weight.to_double(), 2, kVatEven)
                                                      : f.rate.percent(f.weight.to_double(), 2, kVatEven);
    return f;
}

// Lines with their own rate are taxed and rounded one by one; the rest are pooled and rounded
// once. An own-rate line of 1000 at 5 gives 50.00, and lines of 333.33 and 666.67 at a bill rate
// of 2 pool to 1000 and give 20.00, so the tax is 70.00. Taxing the pooled lines singly could
// shift the result by a paisa.
Money bill_tax(const std::vector<Line>& lines, const std::vector<LineFigures>& figures, Money bill_rate)
{
    Money tax, rest;
    for (size_t i = 0; i < lines.size() && i < figures.size(); ++i) {
        const Money amount = figures[i].amount;
        // An own rate of 0 is still an own rate: the line adds no tax and stays out of the pool.
        if (lines[i].own_rate) {
            if (amount > Money()) tax += amount.percent(lines[i].own_rate->to_double(), 2, kVatEven);
        } else {
            rest += amount;
        }
    }
    if (rest > Money()) tax += rest.percent(bill_rate.to_double(), 2, kVatEven);
    return tax;
}

void round_off_line(Charge& line, Money base)
{
    // A line already used for another heading is left alone.
    if (!line.head.isEmpty() && line.head != kRoundOffHead) return;
    const qint64 paise = vat_paisa(base).abs().units() % Money::kScale;
    if (paise == 0) {
        line.head.clear();
        line.amount = Money();
        return;
    }
    line.head = kRoundOffHead;
    // A base of 1234.40 leaves 0.40, so the line gets 0.60 and the sum reaches 1235. An amount
    // already at 1 or more is kept as it stands.
    if (line.amount < Money(1)) line.amount = Money(1) - Money::from_units(paise);
}

void round_off_keeping(Charge& line, Money base)
{
    if (!line.head.isEmpty() && line.head != kRoundOffHead) return;
    // This differs from round_off_line() only when the base is whole: with a base of 1500.00 an
    // amount of 2 is kept under the round-off heading, where the other function would clear it.
    const bool whole = vat_paisa(base).abs().units() % Money::kScale == 0;
    if (whole && vat_paisa(line.amount) >= Money(1)) {
        line.head = kRoundOffHead;
        return;
    }
    round_off_line(line, base);
}

LorryFreight lorry_freight(const Lorry& lorry, Money total_bags)
{
    LorryFreight f;
    const Money per_bag = vat_paisa(lorry.per_bag);
    // A rate per bag takes precedence over the typed freight: 12.50 on 100 bags is 1250.00, and an
    // advance of 500 leaves a balance of 750.00.
    f.freight = per_bag.is_zero() ? vat_paisa(lorry.freight) : per_bag.times(total_bags.to_double(), 2, kVatEven);
    f.balance = f.freight - vat_paisa(lorry.advance);
    return f;
}

Totals bill_totals(const Bill& b, bool rmc, std::optional<FreightMode> preview, const Rules& rules)
{
    const Header& h = b.header;
    Totals t;
    for (const Line& l : b.lines) {
        const LineFigures f = line_figures(l, rules);
        t.lines.push_back(f);
        t.andgi += l.andgi;
        t.bodh += l.bodh;
        t.bags += l.bags;
        t.plst += l.plst;
        t.weight += f.weight;
        t.goods += f.amount;
    }
    // A kept tax is used even when it is zero; the computation runs only when none is set.
    t.tax = h.kept_tax ? *h.kept_tax : bill_tax(b.lines, t.lines, h.bill_rate.value_or(Money()));
    // Needs the full bag count, so it has to follow the loop over the lines.
    t.lorry = lorry_freight(h.lorry, t.bags);

    FreightMode mode = h.mode;
    // The preview mode fills in for a bill that has no mode of its own and does not override a
    // chosen one.
    if (mode == FreightMode::none && preview) mode = *preview;
    const bool box = rules.freight == FreightRule::freight_box;
    // With goods 10000, tax 500 and freight 300, less gives 10200 and plus gives 10800. Outside
    // the freight-box rule, less deducts the lorry's balance while plus adds its advance.
    switch (mode) {
    case FreightMode::less:
        t.freight = box ? vat_paisa(h.freight_box) : t.lorry.balance;
        t.after_freight = t.goods - t.freight + t.tax;
        break;
    case FreightMode::plus:
        t.freight = box ? vat_paisa(h.freight_box) : vat_paisa(h.lorry.advance);
        t.after_freight = t.freight + t.goods + t.tax;
        break;
    case FreightMode::none:
        // The box is reported in the totals here but takes no part in the sum.
        t.freight = vat_paisa(h.freight_box);
        t.after_freight = t.goods + t.tax;
        break;
    }

    t.insurance = vat_paisa(h.insurance);
    t.charges = h.charges;
    // The charges are a copy of the header's, rounded before the round-off looks at them; the bill
    // itself is not changed.
    for (Charge& c : t.charges) c.amount = vat_paisa(c.amount);
    if (!rules.computed_charges) {
        // The charges are as typed.
    } else if (rules.round_off == RoundOffRule::after_tax) {
        // The base leaves out freight, so under this rule a freight with paise can still leave
        // paise in the grand total.
        round_off_keeping(t.charges[0], t.goods + t.tax);
    } else if (rmc) {
        t.charges[0].head = kAmcHead;
        t.charges[0].amount = t.goods.percent(1, 2, kVatEven);
        round_off_line(t.charges[6], t.tax + t.goods + t.charges[0].amount);
    } else {
        round_off_line(t.charges[0], t.after_freight);
    }
    std::array<Money, kCharges> amounts{};
    for (int k = 0; k < kCharges; ++k) amounts[size_t(k)] = t.charges[size_t(k)].amount;
    t.grand = grand_total(t.after_freight, t.insurance, amounts);
    return t;
}

// Amounts are rounded one by one before adding. Those from bill_totals() are rounded already, so
// this does not change them, and callers passing raw amounts get the same treatment.
Money grand_total(Money after_freight, Money insurance, const std::array<Money, kCharges>& charges)
{
    Money grand = after_freight + vat_paisa(insurance);
    for (Money m : charges) grand += vat_paisa(m);
    return grand;
}

// ---- Texts -----------------------------------------------------------------------------------

QString narration(const std::vector<std::pair<QString, Money>>& item_bags, const QString& from, const QString& to,
                  const QString& current)
{
    // Names take their places in order of first appearance and repeated items add to their count:
    // Rice 10, Wheat 5, Rice 3 gives "13 Bags of Rice & 5 Bags of Wheat". No items give an empty
    // text, while items without names leave the current narration as it was.
    if (item_bags.empty()) return QString();
    std::array<QString, 4> name;
    std::array<Money, 4> count;
    for (const auto& [item, bags] : item_bags) {
        if (name[0].isEmpty()) name[0] = item;
        else if (item != name[0] && name[1].isEmpty()) name[1] = item;
        else if (item != name[0] && item != name[1] && name[2].isEmpty()) name[2] = item;
        else if (item != name[0] && item != name[1] && item != name[2] && name[3].isEmpty()) name[3] = item;
        // Counting follows the naming step, so an item that has just been given a place is counted
        // under it.
        if (item == name[0]) count[0] += bags;
        else if (item == name[1]) count[1] += bags;
        else if (item == name[2]) count[2] += bags;
        else count[3] += bags;
    }
    const auto part = [&](int k) { return plain_number_text(count[size_t(k)]) + " Bags of " + name[size_t(k)]; };
    QString text;
    if (!name[3].isEmpty()) text = part(0) + ", " + part(1) + ", " + part(2) + " & " + part(3);
    else if (!name[2].isEmpty()) text = part(0) + ", " + part(1) + " & " + part(2);
    else if (!name[1].isEmpty()) text = part(0) + " & " + part(1);
    else if (!name[0].isEmpty()) text = part(0);
    else return current;
    return "Invoice of " + text + " Dispatched from " + from.trimmed() + " to " + to.trimmed();
}

QString sms_text(Money total_bags, const QString& first_des, const QString& first_weight_cell, Money first_rate,
                 Money number)
{
    return "Dispatched " + plain_number_text(total_bags) + " Bags " + first_des.trimmed() + " Weighing " +
           first_weight_cell.trimmed() + " Rerovo Spot Cost Rs." + plain_number_text(first_rate) +
           " Per QT through Lorry No................ Vide Inv No-" + plain_number_text(number) +
           ".Kindly Acknowledge Consignment in Good Condition-";
}

// ---- Recall ----------------------------------------------------------------------------------------

qint64 clock_hours_between(const QDateTime& from, const QDateTime& to)
{
    // Clock hours are counted, not elapsed time: 10:59 to 11:01 is 1, 10:01 to 10:59 is 0, and
    // 23:30 to 00:10 the next day is 1. The result is negative when the second time lies in an
    // earlier hour.
    const auto hour_of = [](const QDateTime& t) { return t.date().toJulianDay() * 24 + t.time().hour(); };
    return hour_of(to) - hour_of(from);
}

namespace {
// A column of a stored row; a column the row lacks reads as NULL.
struct VatStoredRow {
    // Both members are references, so the wrapper must not outlive the row or the table name it
    // was given.
    const db::Row& r;
    const QString& table;
    bool null(const char* c) const { return !r.has(c) || r.is_null(c); }
    QString text(const char* c) const { return null(c) ? QString() : r.text(c); }
    Money money(const char* c) const { return null(c) ? Money() : schema::amount_of(r, table, c); }
    Money number(const char* c) const { return null(c) ? Money() : Money::from_double(r.dbl(c)); }
    qint64 whole(const char* c) const { return null(c) ? 0 : r.i64(c); }
};
}

Bill bill_of_rows(const db::Rows& rows, bool sales_return, const Names& names, const QString& table)
{
    Bill b;
    if (rows.empty()) return b;
    // Header fields come from the first row alone; the other rows contribute just their goods
    // lines.
    const VatStoredRow r{rows.front(), table};
    Header& h = b.header;
    h.sales_return = sales_return;
    h.date = r.null("tranct_date") ? QDate() : r.r.date("tranct_date");
    h.hid = r.whole("hid");
    h.to = r.text("too");
    h.from = r.text("fr");
    h.remarks = r.text("rmrks");
    // Set even when the column is NULL, as zero, so a recalled bill shows its stored tax until the
    // caller clears kept_tax.
    h.kept_tax = r.money("vat");
    if (!r.null("lr_frt")) h.freight_box = r.money("lr_frt");
    // NULL leaves the header's default mode; a stored 1 means less and any other value plus.
    if (!r.null("frt_les")) h.mode = r.whole("frt_les") == 1 ? FreightMode::less : FreightMode::plus;
    for (int k = 0; k < 4; ++k) h.address[size_t(k)] = r.text(QString("add%1").arg(k + 1).toLatin1());
    for (int k = 0; k < 6; ++k) h.notes[size_t(k)] = r.text(QString("n%1").arg(k + 1).toLatin1());
    if (!r.null("tax_rt")) h.bill_rate = r.money("tax_rt");
    for (int k = 0; k < kCharges; ++k) {
        const QByteArray hd = QString("hd%1").arg(k + 1).toLatin1(), prt = QString("prt%1").arg(k + 1).toLatin1(),
                         amt = QString("amt%1").arg(k + 1).toLatin1();
        Charge& c = h.charges[size_t(k)];
        // A stored head id wins and is turned into a name by the callback. Without one, a bill,
        // but not a return, falls back to the text in prt; a line with neither is skipped and its
        // amount is not read.
        if (!r.null(hd)) c.head = names.head ? names.head(r.whole(hd)) : QString();
        else if (!sales_return && !r.null(prt)) c.head = r.text(prt);
        else continue;
        c.amount = r.money(amt);
    }
    h.narration = r.text("hdprt");
    h.insurance = r.money("ins_amt");
    if (sales_return) {
        h.lorry_no = r.text("lor_no");
        // The original invoice number is read only when its date is stored, so the pair is
        // recalled together or not at all.
        if (!r.null("org_dt")) {
            h.org_date = r.r.date("org_dt");
            h.org_inv = r.null("org_inv") ? QString() : plain_number_text(r.number("org_inv"));
        }
    } else {
        h.ord_by = r.text("ord_by");
        h.po = r.text("po_no");
        Lorry& lo = h.lorry;
        lo.driver = r.text("driver_name");
        lo.owner = r.text("owner_name");
        lo.lorry_number = r.text("lorry_number");
        lo.per_bag = r.money("frieght_per_bag");
        lo.transport = r.text("transporter");
        lo.dlno = r.text("dlno");
        lo.checkpost = r.text("checkpostname");
        lo.advance = r.money("advance_paid");
        lo.freight = r.money("total_frieght");
        const QString lor_no = r.text("lor_no");
        // A blank lor_no falls back to the lorry number of the dispatch details.
        h.lorry_no = lor_no.trimmed().isEmpty() ? lo.lorry_number : lor_no;
    }
    for (const db::Row& each : rows) {
        const VatStoredRow row{each, table};
        Line l;
        l.it_id = row.whole("it_id");
        if (names.item) std::tie(l.item, l.uom) = names.item(l.it_id);
        l.andgi = row.number("andgi");
        l.bodh = row.number("bodh");
        l.bags = row.number("no_of_bags");
        l.plst = row.number("plst");
        l.weight = row.number("wt");
        l.rate = row.money("rate");
        l.des = row.text("des");
        // The column that gave the bill's rate is read again as the line's own rate, so if the tax
        // is computed afresh, such lines are taxed one by one and not pooled.
        if (!row.null("tax_rt")) l.own_rate = row.money("tax_rt");
        b.lines.push_back(l);
    }
    return b;
}

// ---- Printing -------------------------------------------------------------------------------------

PrintChoice invoice_print(const std::vector<std::optional<Money>>& rates, qint64 number, qint64 fid, int kind,
                          const QDate& date)
{
    PrintChoice p;
    // With no rates the choice comes back without a report or formula, so callers need at least
    // one entry, even an absent one.
    if (rates.empty()) return p;
    // An absent rate counts as different from 1, so a single one is enough to select the design
    // for several rates.
    const bool all_one = std::all_of(rates.begin(), rates.end(), [](const std::optional<Money>& r) {
        return r && *r == Money(1);
    });
    p.report = all_one ? "invoice" : "invoice_Multiple";
    p.formula = "{invoice_Details_master.invoice_number}=" + QString::number(number) + " and " +
                " {invoice_Details_master.fid}=" + QString::number(fid) + " and " +
                " {invoice_Details_master.tp}=" + QString::number(kind) + " and " +
                " {invoice_Details_master.tranct_date}=" + report::date_literal(date);
    p.copies = 1;
    return p;
}

PrintChoice party_summary_print(qint64 hid, qint64 fid)
{
    PrintChoice p;
    p.report = "inv_smry";
    // No kind or date is named, so the summary spans the party's bills of all kinds and years in
    // the firm.
    p.formula = "{invoice_details_master.hid}=" + QString::number(hid) + " and {invoice_details_master.fid}=" +
                QString::number(fid);
    p.copies = 1;
    p.landscape = true;
    return p;
}

PrintChoice proforma_print(qint64 number, qint64 fid, const QDate& date)
{
    PrintChoice p;
    p.report = "pro_inv";
    p.formula = "{invoice_Details_master.invoice_number}=" + QString::number(number) + " and " +
                " {invoice_Details_master.fid}=" + QString::number(fid) + " and " +
                " {invoice_Details_master.tranct_date}=" + report::date_literal(date);
    p.copies = 1;
    return p;
}

PrintChoice proforma_party_print(qint64 hid, qint64 fid)
{
    // The sale bills' party summary, on the proformas' design.
    PrintChoice p = party_summary_print(hid, fid);
    p.report = "pro_inv_smry";
    return p;
}

PrintChoice proforma_list_print(qint64 fid)
{
    PrintChoice p;
    p.report = "pro_inv_list";
    p.formula = "{pro_invoice_master.fid}=" + QString::number(fid);
    p.copies = 1;
    return p;
}

QDate Family::period_end(const Context& ctx) const
{
    // Families not bound to the VAT days run to the end of the financial year.
    return vat_days_only ? vat_period_end(ctx) : ctx.year_to;
}

QDate Family::proposed_date(const Context& ctx, const QDate& day_in_year) const
{
    const QDate end = period_end(ctx);
    // A year wholly after the VAT days has no day to propose: today's stands, refused as any.
    if (!day_in_year.isValid() || !end.isValid() || end < ctx.year_from) return day_in_year;
    // In a year running to 31 March 2018, 10 October 2017 is pulled back to 30 June 2017 for a
    // VAT-days family, while 5 May 2017 stays.
    return std::min(day_in_year, end);
}

PrintChoice cash_sale_invoice_print(qint64 number, qint64 fid)
{
    PrintChoice p;
    p.report = "invoice_a6";
    // The kind is fixed at 7 in the formula, and unlike invoice_print() no date narrows the
    // number.
    p.formula = "{invoice_details_master.tp}=7 and {invoice_details_master.invoice_number}=" + QString::number(number) +
                " and {invoice_details_master.fid}=" + QString::number(fid);
    p.copies = 1;
    return p;
}

}
