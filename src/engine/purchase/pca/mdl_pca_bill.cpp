/*
 * Fills, totals, saves, cancels and prints a PCA bill. A Sheet holds the money boxes as texts, and
 * a write that changes a text runs that box's rule, which may write further boxes, so the order of
 * writes decides the final figures. Open lots reach the grid through party_lots and
 * show_party_lots or singly through lot_for_entry and add_entry_lot, and a saved bill through
 * stored_bill and show_stored_bill. save_pca_bill has PcaBillSave replace any earlier save of the
 * number, mark the lots billed and post the voucher; cancel_pca_bill shares the same take-back and
 * posts only a removal.
 */
#include "engine/purchase/pca/mdl_pca_bill.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/lots/lots.h"
#include "engine/platform/money.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_bill_number_register.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/sql_marks.h"
#include <algorithm>
#include <array>
#include <optional>

namespace pca {

namespace {

using R = Money::Rounding;

Money to_paise(Money m) { return m.round(2, R::HalfEven); }

// The order is that of the expense lines: amount_box indexes it by line number less 1, and the
// save pairs the same lines with their names and accounts.
constexpr std::array<Box, 7> kAmountBoxes{Box::amt1, Box::amt2, Box::amt3, Box::amt4,
                                          Box::amt5, Box::amt6, Box::amt7};

bool is_amount_box(Box b) { return std::find(kAmountBoxes.begin(), kAmountBoxes.end(), b) != kAmountBoxes.end(); }

// The particulars of the tax, commission and round-off rows, and of the others.
QString collected_text(qint64 number) { return " Collected from PCA Sales-Invoice No-" + QString::number(number); }
QString invoice_text(qint64 number) { return "Inv No-" + QString::number(number); }

}  // namespace

// A line outside 1 to 7 is pulled to the nearest end, so 0 gives amt1 and 9 gives amt7, and the
// index stays within the array.
Box amount_box(int line) { return kAmountBoxes[size_t(std::clamp(line, 1, 7) - 1)]; }

// --- The money boxes -----------------------------------------------------------------------

Sheet::Sheet() = default;

// The figure is parsed from the shown text, so whatever rounding a box's format made carries on
// into everything calculated from that box.
Money Sheet::value(Box b) const { return read_leading_number(text(b)); }

void Sheet::write(Box b, const QString& text)
{
    QString& current = texts_[size_t(b)];
    // Writing the text a box already holds does nothing: no changed mark is set and no rule runs.
    // Code that needs a rule to run regardless goes through enter or calls the rule itself.
    if (current == text) return;
    // The text is stored before the rule runs, because the rules read this box back through value.
    current = text;
    changed_[size_t(b)] = true;
    run_rule(b);
}

std::vector<Box> Sheet::take_changed()
{
    // Reading the marks also clears them, so each change is handed out once. The boxes come in the
    // order of the enumeration, not in the order they were written.
    std::vector<Box> out;
    for (int i = 0; i < kBoxes; ++i)
        if (changed_[size_t(i)]) {
            out.push_back(Box(i));
            changed_[size_t(i)] = false;
        }
    return out;
}

// R1 and R2: the second total with the first round-off or with the TDS as its last term.
void Sheet::second_total_with(Box last_term)
{
    Money s;
    for (Box b : {Box::total, Box::dd, Box::asso, Box::packing, Box::sales_tax, Box::cess, Box::hamali})
        s += value(b);
    // Only one of TDS and round-off enters the sum. If the seven boxes above make 1000, with a
    // weighing fee of 20, TDS of 5 and round-off of 0.40, the total is 1025.00 with TDS and
    // 1020.40 with round-off.
    if (last_term == Box::tds) s += value(Box::tds) + value(Box::weighing_fee);
    else s += value(Box::weighing_fee) + value(Box::round_off);
    // A changed second total runs R3, which at once sets the grand total to the same figure.
    write(Box::second_grand, format_dot_00(to_paise(s)));
}

// R4: the grand total with the expenses, the commission on it, the final total.
void Sheet::expense_rule()
{
    Money g = value(Box::second_grand);
    for (Box a : kAmountBoxes) g += value(a);
    write(Box::grand_total, format_00_00(g));
    // A changed commission runs C1, which reads the second total and amounts again and writes the
    // final total. With a second total of 1000, one expense of 50 and a rate of 2, this gives a
    // grand total of 1050, a commission of 21.00 and a final total of 1071.00.
    write(Box::cmn, format_00_00(value(Box::grand_total).percent(value(Box::cmn_rate).to_double(), 2, R::HalfEven)));
    // The closing round-off in rndf is not part of this sum. It comes in when the rndf rule runs
    // afterwards, as settle_for_save arranges.
    write(Box::final_grand, format_00_00(value(Box::grand_total) + value(Box::cmn)));
}

void Sheet::run_rule(Box b)
{
    if (is_amount_box(b)) {
        expense_rule();
        return;
    }
    switch (b) {
    case Box::round_off:  // R1
        second_total_with(Box::round_off);
        break;
    case Box::second_grand:  // R3
        // The expense amounts are not added here; they come in through expense_rule or C1. Code
        // that needs them in the grand total must therefore write it after the second total.
        write(Box::grand_total, plain_number_text(value(Box::second_grand)));
        break;
    case Box::cmn: {  // C1
        // The commission is taken as it stands and not worked out from the rate, so a commission
        // written directly survives. The grand total is added up afresh with the expenses, and
        // rndf is left out of the final total.
        Money g = value(Box::second_grand);
        for (Box a : kAmountBoxes) g += value(a);
        write(Box::grand_total, format_00_00(g));
        write(Box::final_grand, format_00_00(value(Box::grand_total) + value(Box::cmn)));
        break;
    }
    case Box::rndf:  // R5
        write(Box::final_grand, format_00_00(value(Box::grand_total) + value(Box::cmn) + value(Box::rndf)));
        break;
    default:
        break;
    }
}

void Sheet::enter(Box b)
{
    // TDS and the commission rate have no rule in run_rule, so writing them alone moves no total;
    // their effect comes only through this call.
    switch (b) {
    case Box::tds:  // R2
        second_total_with(Box::tds);
        break;
    case Box::rndf:  // R5
        // Calls the rule directly, so the final total is worked out even when the text of rndf has
        // not changed and a write would have been skipped.
        run_rule(Box::rndf);
        break;
    case Box::cmn_rate:  // C2
        // The basis here is the second total, while expense_rule uses the grand total with the
        // expenses. With 1000, expenses of 50 and a rate of 2, the commission is 20.00 here and
        // 21.00 there.
        write(Box::cmn,
              format_00_00(value(Box::second_grand).percent(value(Box::cmn_rate).to_double(), 2, R::HalfEven)));
        // Has to follow the commission: that write may run C1, which sets a final total without
        // rndf, and this line puts rndf back in.
        write(Box::final_grand, format_00_00(value(Box::grand_total) + value(Box::cmn) + value(Box::rndf)));
        break;
    default:
        break;
    }
}

void Sheet::settle_for_save()
{
    // A bill that already shows a final total is left as it stands, so no commission or total is
    // worked out again behind the operator's figures.
    if (!text(Box::final_grand).trimmed().isEmpty()) return;
    expense_rule();
    // expense_rule leaves rndf out of the final total, so the rndf rule has to come after it.
    enter(Box::rndf);
}

// --- The lot grid ----------------------------------------------------------------------------

const QStringList& grid_headings()
{
    static const QStringList h{"Lot Code", "Andgi", "Bodh", "Bags", "Pl Bags", "Weight", "Kg", "Rate/Qtl", "Amount"};
    return h;
}

const std::array<int, kGridCols>& grid_widths()
{
    // The zero widths fall on Kg and on the six columns that follow Amount; the columns after
    // Amount have no entry in grid_headings either.
    static const std::array<int, kGridCols> w{1200, 850, 850, 850, 850, 1500, 0, 1000, 2300, 0, 0, 0, 0, 0, 0, -1};
    return w;
}

Money weighed_amount(const PcaLot& lot)
{
    // A lot without a rate is worth 0 here. Otherwise the weight in kilograms serves as a
    // percentage of the rate per quintal: 45.5 kg at 8000 gives 3640.00.
    if (!lot.rate) return Money();
    // The bag weights are kept to the hundredth of a kilogram: the product is of the
    // weight to those places.
    return lot.rate->percent(lot.weight.round(2).to_double(), 2, R::HalfEven);
}

GridRow lot_row(const PcaLot& lot, Money amount, const LotRates* rates, std::optional<Money> stored_pca_amount,
                RowLoad load)
{
    // The row is filled in stages and returned early. Without rates, as for a saved bill, it ends
    // after the stored PCA amount. With rates, an entry row ends after the charges, a whole-day
    // row after the PCA amount, and any other load goes on to the tax column.
    GridRow row;
    row[col_lot_code] = QString::number(lot.lot_code);
    row[col_weight] = format_00_0(lot.weight);
    if (lot.rate) row[col_rate] = format_00_00(*lot.rate);
    row[col_amount] = format_00_00(amount);
    // The order andgi, bodh, bags, plastic is shared by lot.counts, these columns and both rate
    // arrays below. Reordering one of them alone would charge a kind of bag at another kind's
    // rate.
    const int count_cols[4] = {col_andgi, col_bodh, col_bags, col_plastic};
    // A missing count leaves the cell empty, while a count of 0 is written. The save keeps the two
    // apart through count_of.
    for (size_t k = 0; k < 4; ++k)
        if (lot.counts[k]) row[size_t(count_cols[k])] = plain_number_text(*lot.counts[k]);
    row[col_agent] = lot.agent;
    if (!rates) {
        if (stored_pca_amount) row[col_pca_amount] = format_00_00(*stored_pca_amount);
        return row;
    }
    const ChargeRates& d = rates->day;
    const Money packing_rates[4] = {d.andgi_packing, d.bodh_packing, d.packing, d.plastic_packing};
    const Money hamali_rates[4] = {d.andgi_hamali, d.bodh_hamali, d.hamali, d.plastic_hamali};
    // Columns 9-12 start empty; a kind the lot has (a count of 0 included) adds its charges.
    Money packing, hamali, weighing, fee;
    bool any_kind = false;
    for (size_t k = 0; k < 4; ++k) {
        if (!lot.counts[k]) continue;
        const double n = *lot.counts[k];
        packing += bill_per_bag(packing_rates[k], n);
        hamali += bill_per_bag(hamali_rates[k], n);
        // The weighing fee has one rate for the four kinds, unlike packing and hamali.
        weighing += bill_per_bag(d.weighing_fee, n);
        any_kind = true;
    }
    // The association fee is the lot's, once, whatever kinds of bags it holds.
    if (any_kind) {
        fee = bill_percent(amount, d.association_fee);
        row[col_packing] = plain_number_text(packing);
        row[col_hamali] = plain_number_text(hamali);
        row[col_weighing_fee] = plain_number_text(weighing);
        row[col_fee] = plain_number_text(fee);
    }
    if (load == RowLoad::entry) return row;
    // The PCA amount is the lot's amount plus its four charges; for a lot with no kind of bag the
    // charges are 0 and it equals the amount.
    row[col_pca_amount] = plain_number_text(amount + packing + hamali + weighing + fee);
    if (load == RowLoad::whole_day) return row;
    const double gunny = lot.counts[2].value_or(0);
    const Money charges = (d.packing + d.weighing_fee + rates->bag_farmer_hamali + d.association_fee).times(gunny, 4, R::HalfEven);
    // The VAT on the charges and the amount are added exactly, then rounded once: both
    // are scaled by a million (the VAT rate's ten-thousandths over a percent) first.
    constexpr qint64 scale = Money::kScale * 100;
    // The column takes the amount with the VAT added, not the VAT alone. With charges of 100, VAT
    // at 5 (50000 units) and an amount of 1000, this is 5 million plus 1000 million, which the
    // division by a million turns into 1005.
    const Money scaled = charges.times_int(d.vat.units()) + amount.times_int(scale);
    row[col_tax] = plain_number_text(scaled.divided_by(double(scale), 2, R::HalfEven));
    return row;
}

// --- Totals ----------------------------------------------------------------------------------

CheckingRules pca_bill_rules()
{
    // These settings are handed to day_bill_figures by the lot_rd branch of total_the_bill; bills
    // of other lot types are totalled without them.
    CheckingRules r;
    r.andgi_per_lot = false;
    r.vat_base = CheckingVatBase::charges_and_fee;
    r.rupee_rounding = true;
    r.packing_places = 4;
    r.hamali_places = 4;
    r.weighing_fee_as_shown = false;
    return r;
}

namespace {

// Sums taken from the cell texts of the grid. Rows built from open lots and rows of a saved bill
// are therefore totalled in the same way.
struct ColumnTotals {
    Money goods;
    qint64 andgi = 0, bodh = 0, bags = 0, plastic = 0;
    Money weight;
};

ColumnTotals column_totals(const std::vector<GridRow>& rows)
{
    ColumnTotals t;
    // Counts are brought to whole numbers row by row, halves to even, so two cells of 2.5 add up
    // to 4 and not 5.
    const auto whole = [](const QString& cell) { return read_leading_whole_number(cell, R::HalfEven); };
    for (const GridRow& r : rows) {
        t.goods += read_leading_number(r[col_amount]);
        t.andgi += whole(r[col_andgi]);
        t.bodh += whole(r[col_bodh]);
        t.plastic += whole(r[col_plastic]);
        t.bags += whole(r[col_bags]);
        t.weight += read_leading_number(r[col_weight]);
    }
    return t;
}

Money tax_of_type(int type, Money goods, const LotRates& rates, Money interstate_rate)
{
    // Type 2 and lot_urd bear no tax, and an interstate lot uses the rate carried by the bill. Any
    // other type takes the day's VAT rate. Bills of lot_rd do not come here, as total_the_bill
    // gets their tax from day_bill_figures.
    switch (type) {
    case 2:
    case lot_urd:
        return Money();
    case lot_interstate:
        return bill_percent(goods, interstate_rate);
    default:
        return bill_percent(goods, rates.day.vat);
    }
}

}  // namespace

void total_the_bill(Sheet& s, const BillState& bill, const LotRates& rates, SecondTotalTerm term)
{
    const ColumnTotals t = column_totals(bill.rows);
    // Emptying the box first makes the next line a real change, so take_changed reports the weight
    // even when the total is the same as before.
    s.write(Box::weight, QString());
    s.write(Box::weight, format_00_0(t.weight.to_double()));
    s.write(Box::ttla, QString::number(t.andgi));
    s.write(Box::ttlbd, QString::number(t.bodh));
    s.write(Box::ttlpl, QString::number(t.plastic));

    // Bills of other types have no market charges worked out: the second total is goods, tax and
    // one extra term. Goods of 10000, tax of 500 and a round-off of -0.25 give 10499.75. The final
    // total is not written in this branch; settle_for_save fills it if it is still blank.
    if (bill.lot_type != lot_rd) {
        s.write(Box::total, format_dot_00(t.goods));
        // Read back from the box so that the tax is taken on the goods total as it is shown.
        const Money goods = s.value(Box::total);
        const Money tax = tax_of_type(bill.lot_type, goods, rates, bill.interstate_rate);
        const bool untaxed = bill.lot_type == 2 || bill.lot_type == lot_urd;
        s.write(Box::sales_tax, untaxed ? format_dot_00(Money()) : format_00_00(tax));
        // The caller picks which box counts as the extra term. That box must hold its figure
        // before this function is called, as show_party_lots sees to by writing extr first.
        const Money extra = s.value(term == SecondTotalTerm::tds ? Box::tds : Box::round_off);
        s.write(Box::second_grand, format_dot_00(to_paise(goods + tax + extra)));
        s.write(Box::total_bags, QString::number(t.bags));
        return;
    }

    s.write(Box::total, format_dot_00(t.goods));
    s.write(Box::total_bags, QString::number(t.bags));
    DayBillInput in;
    in.lot_type = lot_rd;
    // The goods figure is again the one shown in the box. The bag kinds go in separately from the
    // plain bags, whose count was taken from its own column.
    in.amount = s.value(Box::total);
    in.bags = double(t.bags);
    in.andgi_bags = double(t.andgi);
    in.bodh_bags = double(t.bodh);
    in.plastic_bags = double(t.plastic);
    in.rates = rates.day;
    in.checking = pca_bill_rules();
    const DayBillFigures f = day_bill_figures(in);
    s.write(Box::dd, format_dot_00(f.commission));
    s.write(Box::asso, format_dot_00(f.association_fee));
    s.write(Box::hamali, plain_number_text(f.hamali));
    s.write(Box::cess, format_dot_00(f.cess));
    s.write(Box::packing, plain_number_text(f.packing));
    s.write(Box::weighing_fee, format_dot_00(f.weighing_fee));
    s.write(Box::first_grand, format_dot_00(f.taxable_value));
    s.write(Box::sales_tax, format_dot_00(f.tax));
    // day_bill_figures includes the round-off in its grand total, so it is taken out to get the
    // total before rounding.
    const Money second = f.grand_total - f.round_off;
    s.write(Box::second_grand, format_dot_00(second));
    // A changed round-off runs R1, which adds the second total up again from the boxes. The second
    // total is therefore written once more after it, so that the figure from day_bill_figures is
    // the one left standing.
    s.write(Box::round_off, format_00_00(f.round_off));
    s.write(Box::second_grand, format_00_00(f.grand_total));
    // Replaces the plain number R3 may just have put here by the second total's own text. The
    // final total then starts equal to it; expenses, commission and rndf are not added at this
    // point.
    s.write(Box::grand_total, s.text(Box::second_grand));
    s.write(Box::final_grand, s.text(Box::grand_total));
}

// --- Loads ---------------------------------------------------------------------------------

QDate first_billing_date(db::Connection& c, qint64 fid)
{
    const auto [sql, params] = lots::first_billing_date_read(fid);
    const auto r = c.first(sql, params);
    // A null date means that the read found no row.
    return r ? r->date("dt") : QDate();
}

void read_first_billing_date_with(ReadsTogether& reads, qint64 fid, QDate& date)
{
    const auto [sql, params] = lots::first_billing_date_read(fid);
    // The callback holds `date` by reference and fills it when the reads are run, so the variable
    // must stay alive until then and must not be read earlier.
    reads.add(sql, params, [&date](db::Rows&& rows) { date = rows.empty() ? QDate() : rows.front().date("dt"); });
}

QStringList party_paise_codes(db::Connection& c, qint64 fid, const QDate& date, qint64 party)
{
    QStringList out;
    for (const db::Row& r : lots::party_rates_of_day(c, fid, date, party)) {
        const QString code = paise_code(r.money("rate"));
        // Each code is listed once, in the order its first rate appears, so two rates that share a
        // code give one entry. party_lots filters by the same paise_code, so a code from this list
        // can be passed to it.
        if (!out.contains(code)) out << code;
    }
    return out;
}

namespace {

// Shared by party_lots and lot_for_entry, which append their own WHERE. lot_of_row reads these
// column names, so a column dropped here breaks both. The left join keeps a lot whose account row
// is missing.
const char* const kLotColumns =
    "SELECT d.lot_code, d.ans, d.bodhs, d.no_of_bags, d.plsts, d.rate, d.agnt_amt, d.agents_bill_number,"
    " d.purchase_bill_number, d.extr, d.vat_rt, d.type, h.hd_nm AS agent FROM daily_entry_master d"
    " LEFT JOIN head_master h ON h.hd_id = d.hd_id AND h.fid = d.fid";

std::optional<double> optional_count(const db::Row& r, const char* column)
{
    // NULL means the lot has no bags of this kind and stays apart from 0, because lot_row adds
    // charges for a count of 0 but not for a missing one.
    if (r.is_null(column)) return std::nullopt;
    return r.dbl(column);
}

PcaLot lot_of_row(const db::Row& r, Weight weight)
{
    PcaLot l;
    l.lot_code = r.i64("lot_code");
    l.counts = {optional_count(r, "ans"), optional_count(r, "bodhs"), optional_count(r, "no_of_bags"),
                optional_count(r, "plsts")};
    l.weight = weight;
    // The optional fields stay unset when the column is NULL. That lets show_party_lots tell a
    // missing value from a 0, and lets weighed_amount see that there is no rate.
    if (!r.is_null("rate")) l.rate = r.money("rate");
    l.posted_amount = r.money("agnt_amt");
    l.agent = r.text("agent");
    if (!r.is_null("agents_bill_number")) l.agents_bill_number = r.text("agents_bill_number");
    if (!r.is_null("purchase_bill_number")) l.purchase_bill_number = r.i64("purchase_bill_number");
    if (!r.is_null("extr")) l.extr = r.money("extr");
    if (!r.is_null("vat_rt")) l.vat_rt = r.money("vat_rt");
    l.type = r.i32("type");
    return l;
}

}  // namespace

PartyLots party_lots(db::Connection& c, const PartyLotsRequest& q)
{
    PartyLots out;
    // A lot qualifies when at least one of its bags weighed that day is the party's. The query
    // asks only for unbilled lots; the purchase bill and the paise code are tested below.
    const db::Rows rows = c.query(QString(kLotColumns) +
                                      " WHERE d.fid = ? AND d.tranct_date = ? AND d.it_id = ? AND d.billed IS NULL"
                                      " AND d.lot_code IN (SELECT w.lot_code FROM ind_wt_master w WHERE w.party_id = ?"
                                      " AND w.fid = ? AND w.tranct_date = ?) ORDER BY d.lot_code",
                                  {q.fid, q.date, q.it_id, q.party, q.fid, q.date});
    // Set before the filters run, so a caller can tell a party with no unbilled lots from one
    // whose lots were all passed over.
    out.any = !rows.empty();
    // Holds pointers into `rows`, which must therefore stay unchanged until the last loop is done.
    std::vector<const db::Row*> taken;
    std::vector<qint64> codes;
    for (const db::Row& r : rows) {
        if (r.is_null("purchase_bill_number")) continue;
        // With a paise code asked for, a lot without a rate cannot match and is left out.
        if (q.paise_code && (r.is_null("rate") || paise_code(r.money("rate")) != *q.paise_code)) continue;
        taken.push_back(&r);
        codes.push_back(r.i64("lot_code"));
    }
    // The weights of the chosen lots are fetched in one call. A lot missing from the result is
    // billed with a weight of 0 instead of being dropped.
    const std::map<qint64, Weight> weights = bill_lot_weights(c, q.date, codes);
    for (const db::Row* r : taken) {
        const auto w = weights.find(r->i64("lot_code"));
        out.lots.push_back(lot_of_row(*r, w == weights.end() ? Weight() : w->second));
    }
    return out;
}

void clear_for_load(Sheet& s, bool whole_day)
{
    // The boxes of an earlier load are emptied here so that its figures do not enter the new bill.
    // The expense amounts and the commission are not among them.
    s.clear(Box::tds);
    s.clear(Box::round_off);
    s.clear(Box::total_bags);
    if (whole_day) {
        s.clear(Box::ttla);
        s.clear(Box::ttlbd);
    }
    for (Box b : {Box::total, Box::dd, Box::asso, Box::packing, Box::sales_tax, Box::cess, Box::hamali,
                  Box::weighing_fee, Box::second_grand})
        s.clear(b);
}

BillState show_party_lots(Sheet& s, const std::vector<PcaLot>& lots, const LotRates& rates, bool whole_day,
                          int previous_type)
{
    BillState b;
    // Each lot below overwrites the type, so the last lot's type decides how the bill is taxed.
    // With no lots the previous type stays.
    b.lot_type = previous_type;
    for (const PcaLot& l : lots) {
        // A whole-day load works the amount out from weight and rate, while the other load shows
        // the amount already posted for the lot.
        b.rows.push_back(whole_day ? lot_row(l, weighed_amount(l), &rates, std::nullopt, RowLoad::whole_day)
                                   : lot_row(l, l.posted_amount, &rates));
        if (l.agents_bill_number) b.agents_bill_number = *l.agents_bill_number;
        // The last lot decides, and one without a number empties the field. The agent's bill
        // number above instead keeps the last value that was present.
        b.purchase_bill_number = l.purchase_bill_number ? QString::number(*l.purchase_bill_number) : QString();
        // One stored figure serves two boxes, told apart by size: 25 goes to TDS, while 0.40,
        // -0.40 or exactly 1 goes to the round-off.
        if (l.extr) s.write(*l.extr > Money(1) ? Box::tds : Box::round_off, plain_number_text(*l.extr));
        if (l.vat_rt) b.interstate_rate = *l.vat_rt;
        b.lot_type = l.type;
    }
    // Comes after the loop because the totals need the rows, the type, the interstate rate and the
    // TDS or round-off box that the loop has just filled.
    total_the_bill(s, b, rates, whole_day ? SecondTotalTerm::tds : SecondTotalTerm::round_off);
    return b;
}

std::optional<EntryLot> lot_for_entry(db::Connection& c, qint64 fid, const QDate& date, qint64 lot_code)
{
    const auto r = c.first(QString(kLotColumns) +
                               " WHERE d.lot_code = ? AND d.fid = ? AND d.tranct_date = ?"
                               " AND d.purchase_bill_number IS NOT NULL AND d.billed IS NULL",
                           {lot_code, fid, date});
    // Covers a lot unknown to this firm and day, one already billed and one with no purchase bill
    // yet; the caller cannot tell them apart. The party is not tested here but returned as
    // first_bag_party for the caller to compare.
    if (!r) return std::nullopt;
    const auto bag = lots::first_bag_of(c, lot_code);
    if (!bag) return std::nullopt;  // a lot without weighed bags has nothing to bill
    EntryLot e;
    const auto weights = bill_lot_weights(c, date, {lot_code});
    e.lot = lot_of_row(*r, weights.count(lot_code) ? weights.at(lot_code) : Weight());
    // A bag with no party (NULL, or 0 once a mark was taken off) is the firm's own stock.
    if (!bag->is_null("party_id") && bag->i64("party_id") != 0) e.first_bag_party = bag->i64("party_id");
    return e;
}

void add_entry_lot(Sheet& s, BillState& bill, const PcaLot& lot, const LotRates& rates)
{
    // The row goes in before totalling, so the new totals include this lot.
    bill.rows.push_back(lot_row(lot, weighed_amount(lot), &rates, std::nullopt, RowLoad::entry));
    // The interstate rate belongs to the bill as a whole: the newest lot that has one sets it for
    // the goods of all rows.
    if (lot.vat_rt) bill.interstate_rate = *lot.vat_rt;
    total_the_bill(s, bill, rates, SecondTotalTerm::tds);
}

// --- A saved bill ----------------------------------------------------------------------------

std::optional<StoredBill> stored_bill(db::Connection& c, qint64 fid, qint64 number, const QDate& year_from,
                                      const QDate& year_to)
{
    // Each line of a bill repeats the header, so the fields above the lots are taken from the
    // first row alone. The number is looked up within the given dates and the bill kind.
    const db::Rows rows = c.query(
        "SELECT i.*, h.hd_nm AS party_name, t.it_nm AS item_name FROM invoice_details_master i"
        " LEFT JOIN head_master h ON h.hd_id = i.hid AND h.fid = i.fid LEFT JOIN item_master t ON t.it_id = i.it_id"
        " WHERE i.tp = ? AND i.tranct_date >= ? AND i.tranct_date <= ? AND i.invoice_number = ? AND i.fid = ?"
        " ORDER BY i.sr_no",
        {kBillKind, year_from, year_to, number, fid});
    if (rows.empty()) return std::nullopt;
    const db::Row& f = rows.front();
    StoredBill b;
    b.date = f.date("tranct_date");
    b.hid = f.i64("hid");
    b.party_name = f.text("party_name");
    b.it_id = f.i64("it_id");
    b.item_name = f.text("item_name");
    b.dal = f.money("dal");
    b.asf = f.money("asf");
    b.pkng = f.money("pkng");
    b.cess = f.money("cess");
    b.hml = f.money("hml");
    b.wtf = f.money("wtf");
    b.rndf = f.money("rndf");
    b.secondrndf = f.money("secondrndf");
    b.vat = f.money("vat");
    b.pcacmn = f.money("pcacmn");
    for (int k = 0; k < 4; ++k) {
        const QString col = QString("add%1").arg(k + 1);
        if (!f.is_null(col)) b.address[size_t(k)] = f.text(col);
    }
    for (int k = 0; k < 7; ++k) {
        const QString n = QString::number(k + 1);
        // A NULL particular stays unset, and show_stored_bill then leaves that line's amount box
        // alone although the amount is read here.
        if (!f.is_null("prt" + n)) b.particulars[size_t(k)] = f.text("prt" + n);
        b.amounts[size_t(k)] = f.money("amt" + n);
    }
    for (const db::Row& r : rows) {
        PcaLot l;
        l.lot_code = r.i64("lot_code");
        l.counts = {optional_count(r, "andgi"), optional_count(r, "bodh"), optional_count(r, "no_of_bags"),
                    optional_count(r, "plst")};
        l.weight = r.weight("wt");
        l.rate = r.money("rate");
        l.agent = r.text("agnt");
        // Passing no rates makes lot_row show the stored amounts, so a later change of market
        // rates does not alter a saved bill.
        b.rows.push_back(lot_row(l, r.money("amt"), nullptr, r.money("pcaamt")));
        // The bill's revision is the highest found on its lines.
        b.revision = std::max(b.revision, r.i64(revision::kColumn));
    }
    return b;
}

void show_stored_bill(Sheet& s, const StoredBill& b)
{
    // The writes in this function may set off rules that fill the totals with interim figures. The
    // sums further down replace those, so they have to stay after the charge, round-off and amount
    // boxes.
    s.write(Box::dd, format_00_00(b.dal));
    s.write(Box::asso, format_00_00(b.asf));
    s.write(Box::packing, format_00_00(b.pkng));
    s.write(Box::cess, format_00_00(b.cess));
    s.write(Box::hamali, format_00_00(b.hml));
    s.write(Box::weighing_fee, format_00_00(b.wtf));
    s.write(Box::round_off, format_00_00(b.rndf));
    s.write(Box::rndf, format_00_00(b.secondrndf));
    s.clear(Box::cmn_rate);
    s.write(Box::sales_tax, format_00_00(b.vat));
    // Each changed amount runs expense_rule, which works the commission out from the rate box. The
    // stored commission is therefore written only after this loop.
    for (int k = 0; k < 7; ++k)
        if (b.particulars[size_t(k)]) s.write(amount_box(k + 1), plain_number_text(b.amounts[size_t(k)]));

    const ColumnTotals t = column_totals(b.rows);
    s.clear(Box::weight);
    s.write(Box::weight, format_00_0(t.weight.to_double()));
    s.write(Box::ttla, QString::number(t.andgi));
    s.write(Box::ttlbd, QString::number(t.bodh));
    s.write(Box::ttlpl, QString::number(t.plastic));
    s.write(Box::total_bags, QString::number(t.bags));
    s.write(Box::total, format_00_00(t.goods));
    // The first total is not stored; it is added up again from goods, hamali, weighing fee and
    // packing.
    s.write(Box::first_grand, format_dot_00(to_paise(s.value(Box::total) + s.value(Box::hamali) +
                                                     s.value(Box::weighing_fee) + s.value(Box::packing))));
    // The saved bill is totalled with the round-off as its extra term. TDS is not part of this
    // sum.
    Money second = s.value(Box::round_off);
    for (Box x : {Box::total, Box::dd, Box::asso, Box::packing, Box::sales_tax, Box::cess, Box::hamali, Box::weighing_fee})
        second += s.value(x);
    s.write(Box::second_grand, format_dot_00(to_paise(second)));
    // Must follow the write of the second total, because R3 has just set the grand total without
    // the expenses.
    Money grand = s.value(Box::second_grand);
    for (int k = 1; k <= 7; ++k) grand += s.value(amount_box(k));
    s.write(Box::grand_total, format_00_00(grand));
    s.write(Box::cmn, plain_number_text(Money::from_text(format_00_00(b.pcacmn))));
    // Writing the commission may have run C1, which leaves rndf out of the final total, so the
    // full sum is written last.
    s.write(Box::final_grand, format_00_00(s.value(Box::cmn) + s.value(Box::grand_total) + s.value(Box::rndf)));
}

// --- Saving and cancelling ------------------------------------------------------------------

namespace {

// The marks are filled by bill_keys in this same order, so the two have to be changed together.
// Statements may add conditions after this text but not marks in front of it.
const char* const kBillRows = "fid = ? AND tp = ? AND invoice_number = ? AND tranct_date >= ? AND tranct_date <= ?";

db::Params bill_keys(qint64 fid, qint64 number, const QDate& from, const QDate& to)
{
    return {fid, kBillKind, number, from, to};
}

posting::Removal bill_posting(qint64 number, const QDate& from, const QDate& to)
{
    posting::Removal r;
    // These are the two keys post_voucher puts on its rows through p.common. Should they differ,
    // an earlier voucher would not be found and a second save would leave both in the books.
    r.where = {{"inv_no", number}, {"pca_sales", 1}};
    r.from = from;
    r.to = to;
    return r;
}

// The read of an earlier save's billed lots: its lines' lot codes.
std::pair<QString, db::Params> billed_lots_read(qint64 fid, qint64 number, const QDate& from, const QDate& to)
{
    // Lines without a lot code have nothing to release and are skipped.
    return {QString("SELECT DISTINCT lot_code FROM invoice_details_master WHERE ") + kBillRows + " AND lot_code IS NOT NULL",
            bill_keys(fid, number, from, to)};
}

// Marks the lots billed (1) or billable again (NULL) by the user, a few hundred a statement.
void mark_billed(db::Connection& c, qint64 fid, const std::vector<qint64>& lots, const db::Param& billed, qint64 user_id)
{
    lots::mark_billed(c, fid, lots, billed, user_id);
}

// Takes back an earlier save of the number, whole but for its postings (the caller's
// posting replaces them): its lots (`billed`, as billed_lots_read read them) billable
// again, its lines and register row gone. Returns its lines removed.
db::Changed take_back_lines(db::Connection& c, qint64 fid, qint64 number, const QDate& from, const QDate& to,
                            qint64 user_id, const db::Rows& billed)
{
    // The codes come from rows read beforehand, because the DELETE below removes the lines they
    // are stored on.
    std::vector<qint64> lots;
    for (const db::Row& r : billed) lots.push_back(r.i64("lot_code"));
    mark_billed(c, fid, lots, db::Param(), user_id);
    const db::Changed removed =
        c.exec(db::writes({"invoice_details_master"}, QString("DELETE FROM invoice_details_master WHERE ") + kBillRows),
               bill_keys(fid, number, from, to));
    // The register is cleared by firm and number alone, without the dates. A save writes the
    // number back in write_lines; after a cancel it stays out. Only the count of invoice lines is
    // returned.
    c.exec(db::writes({kNumberRegister}, QString("DELETE FROM ") + kNumberRegister + " WHERE fid = ? AND bl_no = ?"),
           {fid, number});
    return removed;
}

// The next number, read ahead: above the register's and the stored bills' largest.
struct NextBillNumber {
    NumberAhead registered;
    std::shared_ptr<db::Rows> lines;
    qint64 value() const
    {
        // With no stored bill the maximum is NULL and the lines give 1. If the register offers 42
        // and the largest stored number is 44, the lines give 45 and the bill gets 45.
        const qint64 from_lines = lines->empty() || lines->front().is_null("m") ? 1 : lines->front().i64("m") + 1;
        return std::max(registered.value(), from_lines);
    }
};

// An optional count of a cell: none for an empty cell, as the lot had no bags of the kind.
db::Param count_of(const QString& cell)
{
    if (cell.trimmed().isEmpty()) return db::Param();
    return read_leading_number(cell).to_double();
}

}  // namespace

bool pca_bill_exists(db::Connection& c, qint64 fid, qint64 number, const QDate& year_from, const QDate& year_to)
{
    return c.first(QString("SELECT 1 FROM invoice_details_master WHERE ") + kBillRows + " LIMIT 1",
                   bill_keys(fid, number, year_from, year_to))
        .has_value();
}

QString pca_bill_key(qint64 fid, qint64 number) { return QString("pca bill %1 %2").arg(fid).arg(number); }

namespace {

// A PCA bill's save, its steps as document_save::run_steps runs them:
//  1. declare_reads, in one wait with the firm's number lock (which goes with the rows): the
//     party's and the accounts' reads, the next number (a typed number: the stored bill's
//     revision, parties and billed lots instead) and the voucher id;
//  2. check_read, a refusal: the party and every expense line's account must be the firm's;
//  3. take_number: the next number or the one typed; a bill saved again checks its revision;
//     check_posting: a number another party's bill holds is refused (nothing written);
//  4. remove_earlier: the earlier save taken back; write_rows: the number registered, the
//     header on every line and each line's lot marked billed;
//  5. post: the voucher's other half (the agents' checked bills credit the goods), its rows
//     sent with the bill's, and commit.
// A refusal ends the steps (document_save::refuse); the save returns its result.
class PcaBillSave : public document_save::Document {
public:
    // Books and request are held by reference and must outlive the save. The sheet is copied.
    PcaBillSave(db::Connection& c, const Books& b, const SaveRequest& q) : b(b), c(c), q(q), boxes(q.boxes)
    {
        // Settles the copy only, so the caller's boxes do not change. The checks, the rows and the
        // voucher then read this copy, which keeps them in agreement with each other.
        boxes.settle_for_save();
    }

    SaveResult result() const { return out; }

    QString lock_key() const override { return kNumberRegister; }

    // A new number's bill has no stored lines: only a typed number's are read.
    void declare_reads(document_save::Ahead& ahead) override
    {
        QStringList names{"VAT Account", kCommissionAccountBuying, "Round Off Account"};
        for (int k = 0; k < 7; ++k)
            if (!boxes.value(amount_box(k + 1)).is_zero()) names << expense_name(k);
        accounts = ahead.accounts(b.fid, names, {q.party}, {});
        // For a new number `parties`, `billed` and `stored` stay empty, and the later steps test
        // for that to skip the checks and the take-back.
        if (q.take_next) {
            next = NextBillNumber{ahead.next_number(b.fid, kNumberRegister, "bl_no"),
                                  ahead.rows("SELECT MAX(invoice_number) AS m FROM invoice_details_master WHERE "
                                             "fid = ? AND tp = ?",
                                             {b.fid, kBillKind})};
        } else {
            // Set before the reads below, since lines() and bill_keys take the number from it.
            number = q.number;
            // True only when the bill is saved under the number it was recalled by. It governs the
            // revision read here, its check in take_number and the stamp in write_lines.
            again = q.recalled > 0 && number == q.recalled;
            if (again) stored = ahead.revision(lines());
            parties = ahead.rows(QString("SELECT DISTINCT hid FROM invoice_details_master WHERE ") + kBillRows,
                                 bill_keys(b.fid, number, b.year_from, b.year_to));
            const auto [sql, params] = billed_lots_read(b.fid, number, b.year_from, b.year_to);
            billed = ahead.rows(sql, params);
        }
        voucher = ahead.voucher_id(q.date);
    }

    void check_read() override
    {
        if (q.party <= 0 || !accounts.found(q.party)) refuse(SaveResult::no_party);
        for (int k = 0; k < 7; ++k) {
            if (boxes.value(amount_box(k + 1)).is_zero()) continue;
            const auto id = head_of_firm_named(c, b.fid, expense_name(k));
            if (!id) refuse(SaveResult::unknown_account, k + 1);
            // A line skipped above keeps account 0, which post_voucher takes as nothing to post.
            // Line numbers in a refusal count from 1.
            expense_accounts[size_t(k)] = *id;
        }
    }

    std::optional<db::SavedDocument> take_number() override
    {
        // The value can be worked out only now that the rows asked for in declare_reads have
        // arrived.
        if (next) number = next->value();
        // `stored` is dereferenced only when `again` is set, which is also the only case that
        // fills it. The revision returned is the one stamped on the new lines.
        if (again) out.revision = revision::check_save_again(*stored, q.revision, "Bill No " + QString::number(number));
        return db::SavedDocument{"Bill No " + QString::number(number), pca_bill_key(b.fid, number), number, out.revision};
    }

    void check_posting() override
    {
        // A single stored line of another party is enough to refuse. This has to come before
        // remove_earlier, which would delete that party's lines.
        if (parties)
            for (const db::Row& r : *parties)
                if (r.i64("hid") != q.party) refuse(SaveResult::other_party);
    }

    void remove_earlier() override
    {
        if (billed) take_back_lines(c, b.fid, number, b.year_from, b.year_to, b.user_id, *billed);
    }

    void write_rows(document_save::Ahead&) override { write_lines(); }
    void post() override { post_voucher(); }
    // The number enters the result only after the commit, so a save that ends earlier does not
    // report one.
    void committed() override { out.number = number; }

private:
    const Books& b;
    db::Connection& c;
    const SaveRequest& q;
    Sheet boxes;
    SaveResult out;
    std::array<qint64, 7> expense_accounts{};
    qint64 number = 0;
    bool again = false;
    // What the first wait reads.
    std::optional<NextBillNumber> next;
    std::optional<revision::StoredAhead> stored;
    // Null pointers, not empty lists, stand for reads that were never asked for.
    std::shared_ptr<db::Rows> parties, billed;
    document_save::AccountsRead accounts;
    document_save::TakenVoucherId voucher;

    Money money(Box box) const { return boxes.value(box); }
    revision::DocumentRows lines() const
    {
        return {"invoice_details_master", kBillRows, bill_keys(b.fid, number, b.year_from, b.year_to)};
    }
    [[noreturn]] static void refuse(SaveResult::Kind kind, int line = 0)
    {
        // Does not return, so the code after a check can rely on the condition it tested.
        SaveResult r;
        r.kind = kind;
        r.line = line;
        document_save::refuse(r);
    }
    QString expense_name(int k) const { return q.expense_names[size_t(k)].trimmed(); }

    // The header's columns, the same on every line of the bill.
    document_save::Columns header_values() const
    {
        // TDS and the first and second totals have no column of their own; show_stored_bill adds
        // the two totals up again from the parts stored here. The grand total is written to both
        // firstgrnd and ttl_amt, and the final total to grnd_ttl.
        document_save::Columns header{
            {"fid", b.fid},
            {"hid", q.party},
            {"tranct_date", q.date},
            {"invoice_number", number},
            {"it_id", q.it_id},
            {"tp", kBillKind},
            {"vat", money(Box::sales_tax)},
            {"dal", money(Box::dd)},
            {"asf", money(Box::asso)},
            {"cess", money(Box::cess)},
            {"hml", money(Box::hamali)},
            {"wtf", money(Box::weighing_fee)},
            {"rndf", money(Box::round_off)},
            {"pkng", money(Box::packing)},
            {"pcacmn", money(Box::cmn)},
            {"secondrndf", money(Box::rndf)},
            {"firstgrnd", money(Box::grand_total)},
            {"ttl_amt", money(Box::grand_total)},
            {"grnd_ttl", money(Box::final_grand)},
            {"entry_id", b.user_id > 0 ? db::Param(b.user_id) : db::Param()},
        };
        for (int k = 0; k < 7; ++k) {
            const QString n = QString::number(k + 1);
            header.push_back({"prt" + n, q.expense_names[size_t(k)].trimmed()});
            header.push_back({"amt" + n, money(amount_box(k + 1))});
        }
        document_save::add_address_and_notes(header, q.address, {});
        return header;
    }

    void write_lines()
    {
        record_bill_number_on(c, b.fid, kNumberRegister, number);
        const auto header = header_values();
        std::vector<qint64> billed_lots;
        for (const GridRow& r : q.rows) {
            // A row without a weight is no line of the bill, and its lot stays billable.
            if (r[col_weight].trimmed().isEmpty()) continue;
            // A fresh copy of the header for each line, since the lot's columns are appended to
            // it.
            auto line = header;
            line.push_back({"lot_code", read_leading_whole_number(r[col_lot_code])});
            // The rate goes in twice: here as the text of the cell and below as the number read
            // from it.
            line.push_back({"des", r[col_rate]});
            line.push_back({"andgi", count_of(r[col_andgi])});
            line.push_back({"bodh", count_of(r[col_bodh])});
            line.push_back({"no_of_bags", count_of(r[col_bags])});
            line.push_back({"plst", count_of(r[col_plastic])});
            line.push_back({"wt", read_leading_number(r[col_weight]).to_double()});
            line.push_back({"rate", read_leading_number(r[col_rate])});
            line.push_back({"amt", read_leading_number(r[col_amount])});
            line.push_back({"pcaamt", read_leading_number(r[col_pca_amount])});
            line.push_back({"agnt", r[col_agent].trimmed()});
            line.push_back({"voch_type", invoice_side::sale});
            schema::with_amounts_kept("invoice_details_master", line);
            c.insert_row("invoice_details_master", line);
            // Collected beside the insert, so the lots marked billed are exactly those that got a
            // line.
            billed_lots.push_back(read_leading_whole_number(r[col_lot_code]));
            ++out.lines;
        }
        mark_billed(c, b.fid, billed_lots, 1, b.user_id);
        // The stamp addresses the bill's rows through lines(), so they have to be inserted before
        // it.
        if (again) revision::stamp(c, lines(), out.revision);
    }

    void post_voucher()
    {
        posting::Posting p;
        p.fid = b.fid;
        p.date = q.date;
        p.entr_tp = 0;
        p.voucher = posting::VoucherId::fresh;
        p.common = {{"inv_no", number}, {"pca_sales", 1}};
        // The earlier voucher of this number is removed by the same posting that writes the new
        // one, which is why take_back_lines leaves the postings alone.
        p.remove = bill_posting(number, b.year_from, b.year_to);
        const QString collected = collected_text(number);
        const QString invoice = invoice_text(number);
        // No line is posted for a tax of 0, and the account is then neither looked up nor created.
        // The commission below follows the same rule.
        if (money(Box::sales_tax) > Money())
            p.lines.push_back(posting::Line::credit(find_or_create_head(c, b.fid, "VAT Account", 100, group_ids::others),
                                                    money(Box::sales_tax), {{"prt", collected}}));
        if (money(Box::cmn) > Money())
            p.lines.push_back(posting::Line::credit(
                find_or_create_head(c, b.fid, kCommissionAccountBuying, 100, group_ids::others), money(Box::cmn),
                {{"prt", collected}}));
        // The closing round-off can have either sign, so it is tested against zero and not for
        // being above it; the sign picks the side.
        if (!money(Box::rndf).is_zero())
            p.lines.push_back(posting::Line::by_sign(
                find_or_create_head(c, b.fid, "Round Off Account", 100, group_ids::others), money(Box::rndf),
                {{"prt", collected}}));
        // An expense line is credited to its account; a negative one, which lowered the
        // party's total, is debited there by its magnitude.
        for (int k = 0; k < 7; ++k)
            if (expense_accounts[size_t(k)])
                p.lines.push_back(posting::Line::by_sign(expense_accounts[size_t(k)], money(amount_box(k + 1)),
                                                         {{"prt", invoice}}));
        if (money(Box::grand_total) > Money())
            p.lines.push_back(posting::Line::debit(q.party, money(Box::final_grand), {{"prt", invoice}}));
        // The goods and the per-bag charges are credited by the agents' checked bills, whose
        // vouchers declare this share as posted here: this voucher declares the other half.
        Money credits, debits;
        // Runs after the last line is added, because the difference covers all of them. Tax of 500
        // and commission of 200 against a party debit of 10700 give 700 - 10700 = -10000, the
        // goods' share.
        for (const posting::Line& l : p.lines) (l.side == posting::Side::credit ? credits : debits) += l.amount;
        p.declared_difference = credits - debits;
        // Uses the voucher id taken in the first wait of declare_reads.
        posting::given_voucher_sent_ahead(p, voucher.value());
        out.q_id = posting::post(b, p).q_id;
    }
};

}

SaveResult save_pca_bill(const Books& b, const SaveRequest& q)
{
    // Builds a PcaBillSave from b and q and drives it through its steps; a refusal raised in a
    // step comes back as the SaveResult.
    return document_save::run<PcaBillSave>(b.db, b.fid, b, q);
}

bool cancel_pca_bill(const Books& b, qint64 number)
{
    db::Connection& c = b.db;
    // The bill's lots read first, then the firm's lock with the removals and COMMIT (the read
    // read again under it, see journal::as_journal_save): its lines and postings removed are
    // counted once committed.
    const qint64 removed = journal::as_journal_save(c, b.fid, [&](std::vector<db::Changed>& changed) {
        const auto [billed_sql, billed_params] = billed_lots_read(b.fid, number, b.year_from, b.year_to);
        // The query is an argument and so has run before take_back_lines starts deleting the lines
        // it reads.
        changed.push_back(
            take_back_lines(c, b.fid, number, b.year_from, b.year_to, b.user_id, c.query(billed_sql, billed_params)));
        // This posting has no lines of its own and serves only to remove the bill's voucher rows.
        posting::Posting p;
        p.fid = b.fid;
        p.date = b.year_from;
        p.voucher = posting::VoucherId::none;
        p.remove = bill_posting(number, b.year_from, b.year_to);
        changed.push_back(posting::post(b, p).removed);
    });
    // False means that neither invoice lines nor postings were found under the number in that
    // year.
    return removed > 0;
}

// --- Printing --------------------------------------------------------------------------------

QString bill_report_name(qint64 it_id) { return it_id <= 3 ? "buying_bill" : "bbill"; }

QString bill_report_formula(qint64 number, qint64 fid)
{
    return "{invoice_Details_master.invoice_number}=" + QString::number(number) + " and " +
           " {invoice_Details_master.fid}=" + QString::number(fid) + " and " + " {invoice_Details_master.tp}=" +
           QString::number(kBillKind);
}

void fill_agents_bill(db::Connection& c, qint64 fid, qint64 party, const QDate& date, const std::vector<GridRow>& rows)
{
    // Lot numbers are looked up before the transaction opens, once per lot code, so a lot on
    // several rows costs a single query.
    std::map<qint64, QString> lot_numbers;
    for (const GridRow& r : rows) {
        const qint64 code = read_leading_whole_number(r[col_lot_code]);
        if (lot_numbers.count(code)) continue;
        lot_numbers[code] = lots::lot_number_of(c, code);
    }
    std::vector<db::Params> out;
    // Emptying and refilling go in one transaction, so a failure between them does not leave the
    // print table empty or half filled.
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmp_agents_bill"}, "DELETE FROM tmp_agents_bill"));
    for (const GridRow& r : rows) {
        const QuintalSplit w = split_quintals(read_leading_number(r[col_weight]).to_double(), 1);
        // The values are matched by position to the column list given to insert_rows below; change
        // the order in both places.
        out.push_back({fid, party, lot_numbers[read_leading_whole_number(r[col_lot_code])], r[col_bags],
                       plain_number_text(w.quintals), plain_number_text(w.kg), read_leading_number(r[col_rate]),
                       date.toString("dd-MM-yyyy")});
    }
    c.insert_rows("tmp_agents_bill", {"fid", "hd_id", "lot_number", "no_of_bags", "quintal", "kg", "rate", "tranct_date"},
                  out);
    tx.commit();
}

}  // namespace pca
