#pragma once
#include "engine/platform/money.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The arithmetic of a padatal, the landed-cost sheet of pooled chilli lots, without
// widgets or database. The sheet lives in the texts of its boxes and grid cells: every
// figure is read as the number its text begins with (0 for none) and every result is
// written back as the text its box shows, so each step works on the figures of the
// steps before it as they are shown (a running weight total of "00.0" is rounded line
// by line). A Round is to two places, half to even, taken once on the exact value; a
// display pattern rounds half away from zero. Weights are kilograms, rates per quintal.
//
// Two sheets share the arithmetic: the padatal by lot (lines taken from purchased lots)
// and the manual padatal (lines typed by hand), which differs in a few steps (SheetKind).
namespace padatal {

enum class SheetKind { by_lot, manual };

// Positions of the two basis lists of both sheets.
enum VatTo { vat_first_total = 0, vat_zero = 1 };
enum CmnTo { cmn_ttl_amt = 0, cmn_sub_total = 1, cmn_first_total = 2, cmn_second_total = 3 };

// The cells of one line that the totals read.
struct SheetLine {
    QString bags, weight, amount;
};

// The boxes the whole-sheet recomputation reads.
struct SheetInput {
    SheetKind kind = SheetKind::by_lot;
    std::vector<SheetLine> lines;
    // The padatal date's market rates of the item (hamali, weighing fee and packing per
    // bag; commission, association fee and cess in percent).
    ChargeRates rates;
    // By lot: makadam on the lines' bags ("As It Is") or on the refilled bags. The
    // manual sheet always charges the lines' bags.
    bool makadam_on_line_bags = true;
    QString crt_per_bag, pala_per_bag, mkdm_per_bag;
    QString rf_bgs, rf_rt;        // by lot: new gunny bags and the rate of one
    QString gbags;                // manual: the gunny bags amount as typed
    QString frt, brkg, others;
    QString col, phn, postage;    // by lot only
    QString expense_lines_total;  // the total of the seven expense lines as its box shows it
    QString rf_ttl_wt;            // refilled weight (kg)
    QString rf_ttl_bgs;           // refilled bags
    QString cmn_rt;               // commission percent
    int vat_to = vat_first_total;
};

// Every box the recomputation writes. The strings are the boxes' new texts; a
// nullopt box keeps what it showed.
struct SheetOutput {
    QString ttl_bags, tl_wt, first_ttl, sub_ttl, ttl_exp, first_grand, cmn_amt, cmn_plus;
    QString hml, wtf, dal, asf, pk, cess, vat, grnd, rate_per_qntl;
    std::optional<QString> avg, crtg, pala, mkdm, gbags, pdtl_rt;
};

// The whole sheet worked out again (the padatal date must be valid; the caller loads its
// rates). With no line the totals are emptied and nothing else is worked out. A total
// weight of 0 leaves the average and the rate per quintal empty.
SheetOutput compute_sheet(const SheetInput& in);

// The boxes Enter in the GST box reads: the GST as typed there is applied with the
// commission on the chosen basis.
struct GstInput {
    SheetKind kind = SheetKind::by_lot;
    QString first_ttl, sub_ttl, first_grand, vat, cmn_rt;
    int cmn_to = cmn_ttl_amt;
    QString tl_wt, rf_ttl_wt;
};
struct GstOutput {
    QString cmn_plus, cmn_amt, grnd;
    std::optional<QString> rate_per_qntl, pdtl_rt;  // nullopt: kept
};
GstOutput apply_typed_gst(const GstInput& in);
// Enter in the GST box worked the sheet last while its second total stands above 0 (the
// whole-sheet recomputation empties it): then the GST it was worked with, to be applied
// again after a recomputation; nullopt otherwise.
std::optional<QString> entered_gst(const QString& second_total, const QString& gst);

// Round(rate x weight / 100) in "00.00": a line's amount.
QString line_amount(const QString& weight, const QString& rate);

// A line after a rate correction of `delta` (Edit Rate): the new rate as a plain number
// and the amount on the line's weight.
struct RateCorrection {
    QString rate, amount;
};
RateCorrection corrected_rate(const QString& rate, const QString& weight, const QString& delta);

// A line after an extra weight was added: the weight cell (plain number), the hidden
// extra-weight cell, which adds up every extra weight of the line, and the amount.
struct ExtraWeight {
    QString weight, extra, amount;
};
ExtraWeight add_extra_weight(const QString& weight, const QString& extra_so_far, const QString& rate,
                             const QString& added);

// The seven expense line amounts added up, in "00.00".
QString expense_lines_total(const std::array<QString, 7>& amounts);

// (weight before - weight after) x 100 / weight before, in ".0": kilograms lost per
// quintal. Empty when the weight before is 0.
QString shortage_per_quintal(const QString& weight_before, const QString& weight_after);
// Round(grand total / refilled kg) x 100, in "00.00": always whole rupees a quintal.
// nullopt when the refilled weight or the grand total is not above 0.
std::optional<QString> padatal_rate(const QString& grand_total, const QString& refilled_weight);

// A refill group of equal bags added to the refill details: the grid row's texts and the
// new totals (bags plain, weight ".0" carried in the shown text) and the shortage against
// the lines' total weight (empty when that weight is 0).
struct RefillGroup {
    QString bags, kg_per_bag, total_weight;   // the row's cells 1 to 3
    QString rf_ttl_bgs, rf_ttl_wt, shrtg;
};
RefillGroup add_refill_group(const QString& bags, const QString& kg_per_bag, const QString& rf_ttl_bgs,
                             const QString& rf_ttl_wt, const QString& tl_wt);

// What is still free of a lot for a padatal: the lot's bags and weight less what saved
// padatals hold and less what this sheet has taken already.
struct LotQuantity {
    double bags = 0, weight = 0;
};
LotQuantity free_of_lot(const LotQuantity& lot, const LotQuantity& saved, const LotQuantity& taken);

// A per-bag rate or the commission percent as the sheet shows the rates it starts from:
// by lot "0.00" (6 -> 6.00), on the manual sheet a plain number (6).
QString sheet_rate_text(SheetKind kind, const Money& rate);
// A figure of a box the operator types, as the box showed it: empty for a box left
// empty (0), else the figure as typed, a plain number (25, -12.5).
QString typed_figure_text(const Money& value);

// Figures written as the sheet writes them: a plain number, "00.00", "00.0".
QString plain(const Money& value);
QString plain(double value);
Money figure(const QString& text);

}
