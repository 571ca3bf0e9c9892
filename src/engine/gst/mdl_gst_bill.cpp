/*
 * Works out a GST bill without reading or writing the database: where a document is kept, its
 * kind, its line amounts and taxes, its foot and the report that prints it. A Family passes
 * through doc_of or voucher_doc into a Doc, which print_choice later reads. The party's state and
 * country give the kind, line_tax combines the kind with the item's rates, and bill_totals adds up
 * the finished lines. Bill::totals_input leaves the foot rule at per_rate, so a caller with
 * another rule sets it before calling bill_totals. No state is kept between calls.
 */
#include "engine/gst/mdl_gst_bill.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/report/report_formula.h"
#include <cmath>
#include <map>

namespace gst_bill {

// The two flags act separately: proforma picks the table and debit_note the number column, so with
// both set the proforma table is numbered by the debit note column.
Doc doc_of(const Family& f, bool proforma, bool debit_note)
{
    Doc d;
    d.proforma = proforma;
    d.debit_note = debit_note;
    d.bill_form = f.bill_form;
    d.print = f.print;
    d.discount = f.discount;
    d.table = proforma ? f.proforma_table : f.table;
    d.number_column = debit_note ? f.debit_note_column : f.number_column;
    // A proforma's journal column stays empty, and that is what makes Doc::posted() false.
    if (!proforma) d.journal_column = debit_note ? f.journal_debit_note_column : f.journal_number_column;
    return d;
}

Doc voucher_doc(const Family& f, bool proforma, const QString& vochtype, bool purchase)
{
    Doc d = doc_of(f, proforma, false);
    d.vochtype = vochtype;
    d.purchase = purchase;
    // A supplier's bill is known by the supplier's own number, on its rows and in the journal
    // alike; a purchase proforma keeps the family's number column and stays unposted.
    if (purchase && !proforma) {
        d.number_column = "party_invoice_number";
        d.journal_column = "party_invoice_number";
    }
    return d;
}

QString caption_of(Kind k)
{
    switch (k) {
    case Kind::local: return "Local Sale";
    case Kind::interstate: return "Interstate Sale";
    case Kind::export_invoice: return "Export Invoice";
    case Kind::bill_of_supply: return "Bill Of Supply";
    case Kind::none: break;
    }
    return QString();
}

QString caption_of(Kind k, bool purchase)
{
    if (purchase && k == Kind::local) return "Local Purchase";
    if (purchase && k == Kind::interstate) return "Interstate Purchase";
    return caption_of(k);
}

// Tries both sides' captions, so "Local Sale" and "Local Purchase" both give local. Blanks are not
// trimmed here; kind_of_stored trims before it calls.
Kind kind_of_caption(const QString& caption)
{
    for (Kind k : {Kind::local, Kind::interstate, Kind::export_invoice, Kind::bill_of_supply})
        if (caption == caption_of(k) || caption == caption_of(k, true)) return k;
    return Kind::none;
}

namespace {
// simplified() also shrinks inner runs of blanks to one, so names differing only in case or
// spacing compare equal.
QString folded(const QString& text) { return text.simplified().toLower(); }
}

bool is_home_state(const QString& state) { return folded(state) == folded(kHomeState); }

bool is_foreign_country(const QString& country)
{
    return !country.trimmed().isEmpty() && folded(country) != "india";
}

// The state is tested first, so a foreign party with no state still gives nullopt. The country
// comes before the home state, so a foreign country wins whatever the state says.
std::optional<Kind> kind_of_party(const QString& state, const QString& country)
{
    if (state.trimmed().isEmpty()) return std::nullopt;
    if (is_foreign_country(country)) return Kind::export_invoice;
    return is_home_state(state) ? Kind::local : Kind::interstate;
}

std::optional<int> tp_code(Kind k, const QString& party_state)
{
    switch (k) {
    case Kind::local: return 1;
    case Kind::interstate: return 6;
    case Kind::export_invoice: return 10;
    // A bill of supply shares codes 1 and 6 with the taxed kinds, so the code alone cannot bring
    // it back; kind_of_stored needs the caption for that.
    case Kind::bill_of_supply: return is_home_state(party_state) ? 1 : 6;
    case Kind::none: break;
    }
    return std::nullopt;
}

std::optional<Kind> kind_of_stored(const QVariant& tp, const QString& gst_type)
{
    // The caption goes first because it tells all four kinds apart. Without one, 1 and 6 are read
    // as local and interstate, and any other code, export's 10 included, gives nullopt.
    const Kind by_caption = kind_of_caption(gst_type.trimmed());
    if (by_caption != Kind::none) return by_caption;
    if (tp.isNull() || !tp.isValid()) return std::nullopt;
    if (tp.toLongLong() == 6) return Kind::interstate;
    if (tp.toLongLong() == 1) return Kind::local;
    return std::nullopt;
}

bool sold_by_weight(const QString& uom)
{
    const QString u = uom.trimmed();
    return u.isEmpty() || u.compare("Kg", Qt::CaseInsensitive) == 0;
}

// By weight the rate is per 100 kg: 250 kg at 4000 is 10000.00, while 3 pieces at 4000 are
// 12000.00.
Money line_amount(double weight, Money rate, const QString& uom)
{
    return sold_by_weight(uom) ? rate.percent(weight, 2, Money::Rounding::HalfEven)
                               : rate.times(weight, 2, Money::Rounding::HalfEven);
}

std::optional<double> rule_weight(LineRule rule, double bodh, double bags)
{
    // Written as a negated test so that a NaN is turned away along with zero and negative values.
    if (!(bodh > 0)) return std::nullopt;
    const Money first = Money::from_double(bodh);
    // For a service, bodh is the inward and bags the outward weight: 100 in and 98.5 out give 1.5.
    // Subtracting as Money keeps binary fractions out of the result.
    if (rule == LineRule::service) return (first - Money::from_double(bags)).to_double();
    return Money::from_double(bags).times(bodh, 4, Money::Rounding::HalfAwayFromZero).to_double();
}

Money rule_amount(LineRule rule, double bags, double weight, Money rate, const QString& uom)
{
    // The service amount is charged on bags, the outward weight; the weight argument holds the
    // shortage and is not used.
    if (rule == LineRule::service) return rate.times(bags, 2, Money::Rounding::HalfEven);
    if (rule == LineRule::quantity) return rate.times(weight, 2, Money::Rounding::HalfEven);
    return line_amount(weight, rate, uom);
}

Money tax_value(Money amount, Money rate)
{
    return amount.percent(rate.to_double(), 2, Money::Rounding::HalfEven);
}

Money discount_of(Money gross, Money percent)
{
    return gross.percent(percent.to_double(), 2, Money::Rounding::HalfEven);
}

Money rate_before_tax(Money rate, Money tax_percent)
{
    // Multiplying by 100 first leaves the division as the one rounding step: 118 at 18 % is 11800
    // / 118 = 100.00.
    return rate.times_int(100).divided_by((Money(100) + tax_percent).to_double(), 2, Money::Rounding::HalfEven);
}

Money full_rate(const LineTax& t)
{
    return t.sgst_rate.value_or(Money()) + t.cgst_rate.value_or(Money()) + t.igst_rate.value_or(Money());
}

QString rate_goods_account(Money rate) { return "Sales @ " + plain_number_text(rate) + "%"; }

// Must give the same text as rate_goods_account, or lines would no longer match their goods row.
// The prefix carries its own dot, and NULL rates count as 0.
QString rate_goods_account_sql(const QString& prefix)
{
    // The rates are stored in ten-thousandths; the number is written as plain_number_text
    // writes it: the whole part, then the decimals without their trailing zeros.
    const QString scale = QString::number(Money::kScale);
    const QString rate = "(COALESCE(" + prefix + "sgst_rate, 0) + COALESCE(" + prefix + "cgst_rate, 0) + COALESCE(" +
                         prefix + "igst_rate, 0))";
    // Adding the scale to the remainder keeps its leading zeros, and SUBSTR then drops the extra
    // 1. A rate of 0.25 is stored as 2500: whole part 0, 2500 + 10000 = 12500, cut to "2500",
    // trimmed to "25", giving "Sales @ 0.25%".
    return "'Sales @ ' || CAST(" + rate + " / " + scale + " AS TEXT) || CASE WHEN " + rate + " % " + scale +
           " = 0 THEN '' ELSE '.' || RTRIM(SUBSTR(CAST(" + rate + " % " + scale + " + " + scale +
           " AS TEXT), 2), '0') END || '%'";
}

LineTax line_tax(Kind k, bool deemed, const Item& item, Money amount)
{
    LineTax t;
    // Deemed export overrides the kind and the item's rates: 1000.00 carries an IGST of 1.00.
    if (deemed) {
        t.igst_rate = Money::from_double(kDeemedExportIgst);
    } else {
        switch (k) {
        case Kind::local:
            t.sgst_rate = item.sgst.value_or(Money());
            t.cgst_rate = item.cgst.value_or(Money());
            break;
        case Kind::interstate:
            t.igst_rate = item.igst.value_or(Money());
            break;
        case Kind::export_invoice:
            // An explicit zero, so the rate is stored as 0, unlike a bill of supply, whose unset
            // rates stay NULL.
            t.igst_rate = Money();
            break;
        case Kind::bill_of_supply:
        case Kind::none:
            break;
        }
    }
    if (t.sgst_rate) t.sgst = tax_value(amount, *t.sgst_rate);
    if (t.cgst_rate) t.cgst = tax_value(amount, *t.cgst_rate);
    if (t.igst_rate) t.igst = tax_value(amount, *t.igst_rate);
    return t;
}

Totals bill_totals(const TotalsInput& in)
{
    Totals t;
    // Charges and freight are rounded before they are summed, so the total agrees with the amounts
    // returned in Totals.
    const auto paisa = [](Money m) { return m.round(2, Money::Rounding::HalfEven); };
    for (int k = 0; k < 3; ++k) t.charges[size_t(k)] = paisa(in.charges[size_t(k)]);
    const Money charges = t.charges[0] + t.charges[1] + t.charges[2];

    // One base per rate, in the order the rates first appear.
    struct Rate {
        Money sgst, cgst, igst;
        Money base;
    };
    std::vector<Rate> rates;
    // An index into rates, not into the lines; it stays -1 when the bill has no lines.
    int largest = -1;
    Money largest_amount;
    for (const Line& l : in.lines) {
        t.bags += l.bags;
        t.weight += Weight::from_double(l.wt);
        t.goods += l.amt;
        t.discount += l.disc_amt;
        const Money s = l.tax.sgst_rate.value_or(Money());
        const Money c = l.tax.cgst_rate.value_or(Money());
        const Money i = l.tax.igst_rate.value_or(Money());
        int at = -1;
        // The three rates are compared one by one, so SGST 2.5 with CGST 2.5 stays apart from IGST
        // 5. An unset rate and a rate of 0 fall into the same group.
        for (size_t r = 0; r < rates.size(); ++r)
            if (rates[r].sgst == s && rates[r].cgst == c && rates[r].igst == i) at = int(r);
        if (at < 0) {
            rates.push_back({s, c, i, Money()});
            at = int(rates.size()) - 1;
        }
        rates[size_t(at)].base += l.amt;
        // The strict comparison keeps the first of several equal lines, so line order decides
        // which rate takes the freight and charges.
        if (largest < 0 || l.amt > largest_amount) {
            largest = at;
            largest_amount = l.amt;
        }
    }

    // The firm's own freight is held as a negative amount, so the sums below deduct it simply by
    // adding t.freight.
    t.freight = in.mode == FreightMode::own ? -paisa(in.lorry_balance) : paisa(in.freight);
    if (in.foot == FootRule::charge_one) {
        // The lines' own taxes; charge 1 is taxable at the largest line's rates, the rest
        // untaxed; the total goes to the nearest rupee either way.
        for (const Line& l : in.lines) {
            t.sgst += l.tax.sgst;
            t.cgst += l.tax.cgst;
            t.igst += l.tax.igst;
        }
        if (largest >= 0) {
            const Rate& r = rates[size_t(largest)];
            t.sgst += tax_value(t.charges[0], r.sgst);
            t.cgst += tax_value(t.charges[0], r.cgst);
            t.igst += tax_value(t.charges[0], r.igst);
        }
        t.taxable = t.goods + t.charges[0];
        t.tax = t.sgst + t.cgst + t.igst;
        t.sub_total = t.taxable;
        // Starts from goods rather than taxable, because charge 1 is already in both taxable and
        // charges and would count twice.
        const Money exact = t.freight + t.goods + t.tax + charges;
        t.grand = exact.round(0, Money::Rounding::HalfEven);
        // The difference is signed: 1000.60 becomes 1001 with 0.40, and 1000.40 becomes 1000 with
        // -0.40. An exact half goes to the even rupee, so 1000.50 becomes 1000.
        t.charges[3] = t.grand - exact;
        return t;
    }
    if (in.foot == FootRule::line_taxes) {
        // The lines' own taxes; freight and charges are added untaxed.
        for (const Line& l : in.lines) {
            t.sgst += l.tax.sgst;
            t.cgst += l.tax.cgst;
            t.igst += l.tax.igst;
        }
        t.taxable = t.goods;
        t.tax = t.sgst + t.cgst + t.igst;
        t.sub_total = t.goods + t.tax;
    } else {
        if (in.mode == FreightMode::own) {
            t.taxable = charges + t.goods;
        } else {
            t.taxable = t.freight + t.goods + charges;
            // With 1000 at IGST 5 %, 400 at 12 % and a freight of 100, the 5 % base grows to 1100;
            // the taxes are 55 and 48, the taxable amount is 1500 and the total 1603. In the own
            // mode the bases stay at the lines' amounts.
            if (largest >= 0) rates[size_t(largest)].base += t.freight + charges;
        }
        // Tax is rounded once per rate on the summed base, so it can differ by some paise from the
        // sum of the lines' own taxes.
        for (const Rate& r : rates) {
            t.sgst += tax_value(r.base, r.sgst);
            t.cgst += tax_value(r.base, r.cgst);
            t.igst += tax_value(r.base, r.igst);
        }
        t.tax = t.sgst + t.cgst + t.igst;
        t.sub_total = t.taxable;
    }

    const Money exact = t.freight + t.goods + t.tax + charges;
    // Up to the next whole rupee; a negative total moves up towards zero.
    const qint64 units = exact.units();
    // The remainder takes the sign of units, so only a positive one adds a rupee: 1000.25 becomes
    // 1001 with a round-off of 0.75, and -10.25 becomes -10 with 0.25. A whole amount is left
    // alone.
    const qint64 rest = units % Money::kScale;
    qint64 whole = units - rest;
    if (rest > 0) whole += Money::kScale;
    t.grand = Money::from_units(whole);
    t.charges[3] = t.grand - exact;
    return t;
}

QString po_number(const QString& ord_by)
{
    const QString t = ord_by.trimmed();
    return t.isEmpty() || t == "Phone" ? QString("---") : t;
}

TotalsInput Bill::totals_input() const
{
    TotalsInput in;
    in.lines = lines;
    in.mode = header.lorry.mode;
    in.freight = header.freight;
    in.lorry_balance = header.lorry.balance;
    in.charges = header.charges;
    return in;
}

QString copy_label(int copy)
{
    switch (copy) {
    case 1: return "Original";
    case 2: return "Duplicate";
    case 3: return "Triplicate";
    default: break;
    }
    return QString();
}

QString day_list_formula(const Family& fam, qint64 fid, const QDate& date, std::optional<bool> card)
{
    const QString t = "INVOICE_dETAILS_MASTER";
    QString f = " {" + t + ".fid}=" + QString::number(fid) + " and  {" + t + ".tranct_date}=" +
                report::date_literal(date) + " and  (isnull({" + t + ".bill_form}) or {" + t + ".bill_form}='" +
                fam.bill_form + "')";
    // Without a value for card no condition is added, and the list holds both card and cash bills.
    if (card) f += " and {" + t + ".is_card}=" + (*card ? "true" : "false");
    return f;
}

// The result opens with its own " and ", so it can only follow another condition. Quotes in the
// voucher kind are doubled so that they do not end the text literal early.
QString own_rows_formula(const Doc& doc, const QString& t)
{
    if (doc.vochtype.isEmpty()) return QString();
    return " and  {" + t + ".vochtype}='" + QString(doc.vochtype).replace("'", "''") + "' and  (isnull({" + t +
           ".bill_form}) or {" + t + ".bill_form}='" + doc.bill_form + "')";
}

PrintChoice print_choice(PrintButton button, const Doc& doc, bool deemed, Kind kind, Money freight, qint64 number,
                         qint64 fid, const QDate& date)
{
    PrintChoice p;
    // A number not above 0 gives an empty choice with neither report nor refusal, so the caller
    // has to check for an empty report.
    if (number <= 0) return p;
    const bool by_print = button == PrintButton::print;
    // The screen's own table serves ordinary bills; its proformas and debit notes go on to the
    // shared choice below.
    if (!doc.print.rows.empty() && !doc.proforma && !doc.debit_note) {
        const QString t = doc.print.table;
        for (const PrintRow& row : doc.print.rows) {
            if (row.kind != kind) continue;
            p.report = freight < Money() ? row.less : row.plus;
            break;
        }
        if (p.report.isEmpty()) return p;
        p.formula = "{" + t + ".invoice_number}=" + QString::number(number) + " and  {" + t +
                    ".fid}=" + QString::number(fid) + " and  {" + t + ".tranct_date}=" + report::date_literal(date);
        p.formula += doc.vochtype.isEmpty() ? " and  (isnull({" + t + ".bill_form}) or {" + t + ".bill_form}='" +
                                                  doc.bill_form + "')"
                                            : own_rows_formula(doc, t);
        p.copies = doc.print.copies;
        return p;
    }
    const QString table = doc.proforma && by_print ? "Profarma_master" : "INVOICE_dETAILS_MASTER";
    // Captures table by reference and number and fid with it, so each branch adds just its column
    // and whether the date counts.
    const auto formula = [&](const QString& column, bool with_date) {
        QString f = "{" + table + "." + column + "}=" + QString::number(number) + " and  {" + table +
                    ".fid}=" + QString::number(fid);
        if (with_date) f += " and  {" + table + ".tranct_date}=" + report::date_literal(date);
        return f;
    };
    if (by_print && doc.proforma) {
        if (doc.debit_note) {
            p.refusal = kNoLayout;
            return p;
        }
        p.report = "pro_invo";
        p.formula = formula("invoice_number", false);
        p.copies = 1;
        return p;
    }
    if (by_print && doc.debit_note) {
        // Printed debit notes have layouts for the interstate kind alone; the others get the
        // refusal text instead of a report.
        if (kind != Kind::interstate) {
            p.refusal = kNoLayout;
            return p;
        }
        p.report = freight < Money() ? "GST_Invoice_Interstate_less" : "GST_DN_Interstate_plus";
        p.formula = formula("debit_note_no", true);
        p.copies = 3;
        return p;
    }
    const bool less = freight < Money();
    // Deemed export is tested before the kind, so it prints its own report whatever the kind or
    // the sign of the freight.
    if (by_print && deemed) {
        p.report = "GST_deemed_export";
    } else {
        switch (kind) {
        case Kind::local:
            // The quantity layout is reached only by a local bill with freight of 0 or more; below
            // 0 both buttons give the same "less" report.
            p.report = less ? "GST_Invoice_Local_less"
                            : (by_print ? "GST_Invoice_Local_plus" : "GST_Invoice_Local_plus_qty");
            break;
        case Kind::interstate:
            p.report = less ? "GST_Invoice_Interstate_less" : "GST_Invoice_Interstate_plus";
            break;
        case Kind::bill_of_supply: p.report = "GST_Invoice_exemt"; break;
        case Kind::export_invoice: p.report = "GST_Invoice_export"; break;
        case Kind::none: return p;
        }
    }
    p.formula = formula("invoice_number", true);
    p.copies = 3;
    return p;
}

}
