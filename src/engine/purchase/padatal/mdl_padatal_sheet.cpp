/*
 * Turns the box and cell texts of a padatal into new texts and keeps nothing between calls: a text
 * is parsed to Money, worked on and formatted again. compute_sheet runs the chain from the line
 * totals through market charges, expenses, commission and VAT to the rates per quintal.
 * apply_typed_gst redoes only the end of that chain and takes first_ttl, sub_ttl and first_grand
 * as they already stand, so the sheet has to be computed before it. The smaller functions make
 * line, expense and refill texts in the form the sheet reads back as input.
 */
#include "engine/purchase/padatal/mdl_padatal_sheet.h"
#include "engine/common/mdl_format.h"

namespace padatal {

namespace {
constexpr auto kEven = Money::Rounding::HalfEven;
constexpr auto kAway = Money::Rounding::HalfAwayFromZero;

QString weight_00_0(const Money& kg) { return format_00_0(kg.to_double()); }
QString amount_00_00(const Money& rs) { return format_00_00(rs); }
// x * 100 / divisor, rounded once by `r` to paise.
Money per_quintal(const Money& amount, const Money& kg, Money::Rounding r)
{
    // Multiplying before dividing leaves a single rounding: 1000.00 over 300 kg gives 333.33,
    // where rounding 3.33 a kilogram first would give 333.00. The callers test the weight first,
    // since it is the divisor.
    return amount.times_int(100).divided_by(kg.to_double(), 2, r);
}
// The per-bag charge on a bag count, shown as the exact product rounds in "00.00".
Money per_bag(const Money& rate, const Money& bags) { return rate.times(bags.to_double(), 2, kAway); }
}

Money figure(const QString& text) { return read_leading_number(text); }
QString plain(const Money& value) { return plain_number_text(value); }
QString plain(double value) { return plain_number_text(value); }

QString sheet_rate_text(SheetKind kind, const Money& rate)
{
    return kind == SheetKind::by_lot ? rate.to_string(2) : plain(rate);
}

QString typed_figure_text(const Money& value) { return value.is_zero() ? QString() : plain(value); }

SheetOutput compute_sheet(const SheetInput& in)
{
    // Nothing below fills cmn_plus, so a recomputation empties that box. entered_gst depends on
    // this to tell which of the two calculations ran last.
    SheetOutput out;
    // The optional boxes stay nullopt here, so the average, cartage and similar boxes keep their
    // old text while the plain ones are emptied.
    if (in.lines.empty()) return out;
    const bool by_lot = in.kind == SheetKind::by_lot;

    // Running totals live in their boxes: each partial sum is the box's text.
    Money bags, weight, goods;
    for (const SheetLine& line : in.lines) {
        bags = bags + figure(line.bags);
        // By lot the rounded text is carried on: two lines of 10.04 kg go 10.0, then 20.0. The
        // manual sheet adds them unrounded to 20.08.
        weight = by_lot ? figure(weight_00_0(weight + figure(line.weight))) : weight + figure(line.weight);
        goods = (goods + figure(line.amount)).round(2);
    }
    out.ttl_bags = plain(bags);
    out.tl_wt = by_lot ? weight_00_0(weight) : plain(weight);
    out.first_ttl = by_lot ? amount_00_00(goods) : goods.to_string(2);

    // Goods of 0 or less leave avg at nullopt, so its box keeps the old text; only goods without
    // weight empty it.
    if (goods > Money()) out.avg = weight.is_zero() ? QString() : amount_00_00(per_quintal(goods, weight, kEven));

    const ChargeRates& r = in.rates;
    const Money hml = per_bag(r.hamali, bags);
    const Money wtf = per_bag(r.weighing_fee, bags);
    const Money pk = per_bag(r.packing, bags);
    const Money dal = goods.percent(r.commission.to_double(), 2, kEven);
    const Money asf = goods.percent(r.association_fee.to_double(), 2, kEven);
    const Money cess = goods.percent(r.cess.to_double(), 2, kEven);
    out.hml = amount_00_00(hml);
    out.wtf = amount_00_00(wtf);
    out.pk = amount_00_00(pk);
    out.dal = amount_00_00(dal);
    out.asf = amount_00_00(asf);
    out.cess = amount_00_00(cess);
    // Each term is already rounded to paise, so the subtotal equals the sum of the figures shown
    // and needs no rounding of its own.
    const Money sub = hml + goods + dal + cess + pk + wtf + asf;
    out.sub_ttl = sub.to_string(2);

    const Money crtg = per_bag(figure(in.crt_per_bag), bags);
    const Money pala = per_bag(figure(in.pala_per_bag), bags);
    const Money mkdm_bags = by_lot && !in.makadam_on_line_bags ? figure(in.rf_ttl_bgs) : bags;
    const Money mkdm = per_bag(figure(in.mkdm_per_bag), mkdm_bags);
    out.crtg = amount_00_00(crtg);
    out.pala = amount_00_00(pala);
    out.mkdm = amount_00_00(mkdm);
    Money gbags;
    if (by_lot) {
        gbags = figure(in.rf_rt).times(figure(in.rf_bgs).to_double(), 2, kAway);
        out.gbags = amount_00_00(gbags);
    } else {
        // The manual amount is only read. out.gbags stays nullopt so that the typed text is not
        // overwritten.
        gbags = figure(in.gbags);
    }

    Money extra = figure(in.frt) + crtg + gbags + figure(in.expense_lines_total) + figure(in.others) + pala +
                  figure(in.brkg) + mkdm;
    if (by_lot) extra = extra + figure(in.col) + figure(in.phn) + figure(in.postage);
    const Money ttl_exp = extra.round(2, kEven);
    out.ttl_exp = amount_00_00(ttl_exp);
    const Money first_grand = (sub + ttl_exp).round(2, kEven);
    out.first_grand = amount_00_00(first_grand);

    // Commission is taken before VAT is worked out, so it is not charged on the VAT here;
    // apply_typed_gst can do that through its choice of basis.
    const Money cmn = first_grand.percent(figure(in.cmn_rt).to_double(), 2, kEven);
    out.cmn_amt = amount_00_00(cmn);
    Money vat;
    if (in.vat_to == vat_first_total) {
        vat = first_grand.percent(5, 2, kEven);
        out.vat = amount_00_00(vat);
    } else {
        out.vat = "0";
    }
    const Money grnd = (vat + first_grand + cmn).round(2, kEven);
    out.grnd = amount_00_00(grnd);
    // Halves go away from zero here but to even in the average: 100.02 over 400 kg is 25.005,
    // shown as 25.01 here and as 25.00 there.
    if (weight > Money() && grnd > Money()) out.rate_per_qntl = amount_00_00(per_quintal(grnd, weight, kAway));
    // Reads the grand total back from its text, so out.grnd has to be written first.
    out.pdtl_rt = padatal_rate(out.grnd, in.rf_ttl_wt);
    return out;
}

GstOutput apply_typed_gst(const GstInput& in)
{
    GstOutput out;
    const Money first_grand = figure(in.first_grand);
    const Money vat = figure(in.vat);
    const Money second = (first_grand + vat).round(2, kEven);
    out.cmn_plus = amount_00_00(second);

    const Money rate = figure(in.cmn_rt);
    Money cmn;
    if (rate > Money()) {
        // A cmn_to outside the first three positions falls to the second total. With a first total
        // of 1000, GST 50 and 2 percent, cmn_first_total gives 20.00 and cmn_second_total 21.00.
        const Money basis = in.cmn_to == cmn_ttl_amt       ? figure(in.first_ttl)
                            : in.cmn_to == cmn_sub_total   ? figure(in.sub_ttl)
                            : in.cmn_to == cmn_first_total ? first_grand
                                                           : second;
        cmn = basis.percent(rate.to_double(), 2, kEven);
        out.cmn_amt = amount_00_00(cmn);
    } else {
        out.cmn_amt = "0";
    }
    const Money grnd = (first_grand + cmn + vat).round(2, kEven);
    out.grnd = amount_00_00(grnd);

    const Money weight = figure(in.tl_wt);
    if (weight > Money() && grnd > Money()) {
        // The manual sheet gives whole rupees a quintal here, as its padatal rate does.
        out.rate_per_qntl = in.kind == SheetKind::by_lot ? amount_00_00(per_quintal(grnd, weight, kAway))
                                                         : padatal_rate(out.grnd, in.tl_wt);
    }
    // On the manual sheet pdtl_rt stays nullopt and its box keeps its text.
    if (in.kind == SheetKind::by_lot) out.pdtl_rt = padatal_rate(out.grnd, in.rf_ttl_wt);
    return out;
}

std::optional<QString> entered_gst(const QString& second_total, const QString& gst)
{
    if (!(figure(second_total) > Money())) return std::nullopt;
    return gst;
}

QString line_amount(const QString& weight, const QString& rate)
{
    // The rate is per 100 kg, so the weight in kilograms acts as a percentage of it: 250 kg at
    // 8000 gives 20000.00.
    return amount_00_00(figure(rate).percent(figure(weight).to_double(), 2, kEven));
}

RateCorrection corrected_rate(const QString& rate, const QString& weight, const QString& delta)
{
    // The amount is worked from the new rate's text, so it agrees with the rate the cell will
    // show.
    const QString new_rate = plain(figure(rate) + figure(delta));
    return {new_rate, line_amount(weight, new_rate)};
}

ExtraWeight add_extra_weight(const QString& weight, const QString& extra_so_far, const QString& rate,
                             const QString& added)
{
    const QString new_weight = plain(figure(weight) + figure(added));
    return {new_weight, plain(figure(extra_so_far) + figure(added)), line_amount(new_weight, rate)};
}

QString expense_lines_total(const std::array<QString, 7>& amounts)
{
    Money sum;
    for (const QString& a : amounts) sum = sum + figure(a);
    return amount_00_00(sum);
}

QString shortage_per_quintal(const QString& weight_before, const QString& weight_after)
{
    const Money before = figure(weight_before);
    if (before.is_zero()) return QString();
    // 1000 kg before and 985 kg after give 1.5. A gain in weight comes out negative.
    return format_dot_0((before - figure(weight_after)).times_int(100).divided_by(before.to_double(), 1, kAway));
}

std::optional<QString> padatal_rate(const QString& grand_total, const QString& refilled_weight)
{
    const Money grnd = figure(grand_total);
    const Money kg = figure(refilled_weight);
    if (!(kg > Money()) || !(grnd > Money())) return std::nullopt;
    // Rounding comes before the multiplication, unlike per_quintal: 100000 over 1234 kg is 81.04 a
    // kilogram, hence 8104.00 and not 8103.73.
    return amount_00_00(grnd.divided_by(kg.to_double(), 2, kEven).times_int(100));
}

RefillGroup add_refill_group(const QString& bags, const QString& kg_per_bag, const QString& rf_ttl_bgs,
                             const QString& rf_ttl_wt, const QString& tl_wt)
{
    RefillGroup g;
    const Money b = figure(bags);
    const Money kg = figure(kg_per_bag);
    const Money total = kg.times(b.to_double(), 4, Money::Rounding::HalfAwayFromZero);
    g.bags = plain(b);
    g.kg_per_bag = plain(kg);
    g.total_weight = plain(total);
    g.rf_ttl_bgs = plain(b + figure(rf_ttl_bgs));
    g.rf_ttl_wt = format_dot_0(total + figure(rf_ttl_wt));
    // Uses the new refilled total just written above, not the one passed in, so this group already
    // counts in the shortage.
    g.shrtg = shortage_per_quintal(tl_wt, g.rf_ttl_wt);
    return g;
}

LotQuantity free_of_lot(const LotQuantity& lot, const LotQuantity& saved, const LotQuantity& taken)
{
    // Kilograms to one decimal as the take shows them; the subtraction of binary weights
    // keeps no noise that way.
    const Money weight = Money::from_double(lot.weight) - Money::from_double(saved.weight) -
                         Money::from_double(taken.weight);
    // Nothing is clamped: if more is saved or taken than the lot holds, the result is negative.
    return {lot.bags - saved.bags - taken.bags, weight.to_double()};
}

}
