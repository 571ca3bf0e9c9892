#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/common/mdl_return_codes.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/purchase/day_bill/mdl_show_bill_expenses.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_document_save.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/masters/mdl_rates.h"
#include "engine/purchase/day_bill/mdl_agent_charge_rates.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/platform/sql_marks.h"

namespace {

Money to_paise(Money m) { return m.round(2, Money::Rounding::HalfEven); }

ShowBillLot lot_of_row(const db::Row& r)
{
    ShowBillLot l;
    l.lot_number = r.i64("lot_number");
    l.bags = r.dbl("no_of_bags");
    l.lot_code = r.i64("lot_code");
    l.rate = r.money("rate");
    l.vat_rt = r.money("vat_rt");
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        if (!r.is_null("exp" + n)) l.exp[size_t(i)] = r.i64("exp" + n);
        l.amt[size_t(i)] = r.money("amt" + n);
    }
    l.is_edited = r.i64("is_edited") != 0;
    l.agents_bill_number = r.text("agents_bill_number");
    return l;
}

// The lots of a bill: by the agent's bill number when one is given (those with a number,
// kept below by the number they read as), else the agent's lots not yet billed.
std::pair<QString, db::Params> bill_lots_read(const ShowBillKey& k, qint64 bill_no)
{
    return lots::day_bill_lots_read(k.date, k.fid, k.hd_id, k.it_id, k.lot_type, bill_no != 0);
}

ShowBillLots read_lots(db::Connection& c, const ShowBillKey& k, qint64 bill_no)
{
    const auto [sql, params] = bill_lots_read(k, bill_no);
    ShowBillLots out;
    for (const db::Row& r : c.query(sql, params)) out.push_back(lot_of_row(r));
    return out;
}
void keep_bill_number(ShowBillLots& lots, qint64 bill_no)
{
    if (bill_no == 0) return;
    // The stored number is text as typed: it is compared by the whole number it reads as.
    std::erase_if(lots, [&](const ShowBillLot& l) { return read_leading_whole_number(l.agents_bill_number) != bill_no; });
}

// The firm's account of that exact name; 0 when there is none.
qint64 account_named(db::Connection& c, qint64 fid, const QString& name)
{
    return head_of_firm_named(c, fid, name).value_or(0);
}

}  // namespace

ShowBillLots show_Bill(db::Connection& c, const ShowBillKey& key) { return read_lots(c, key, 0); }

ShowBillLots show_Bill_by_bill_no(db::Connection& c, const ShowBillKey& key, qint64 bill_no)
{
    ShowBillLots lots = read_lots(c, key, bill_no);
    keep_bill_number(lots, bill_no);
    return lots;
}

std::map<qint64, Weight> bill_lot_weights(db::Connection& c, const QDate& date, const std::vector<qint64>& lot_codes)
{
    std::map<qint64, Weight> out;
    if (lot_codes.empty()) return out;
    for (const db::Row& r : lots::bag_weights_of(c, date, lot_codes))
        out[r.i64("lot_code")] = r.weight("w");
    return out;
}

namespace {
// The bill shows kilograms to two places: the weight is taken to them before it is split.
constexpr int kShownKgPlaces = 2;
}

ShowBillRow show_bill_row(const ShowBillLot& lot, Weight weight)
{
    ShowBillRow row;
    row.lot = lot;
    const WeightSplit w = split_quintals(weight, kShownKgPlaces);
    row.quintals = double(w.quintals);
    row.kg = w.kg;
    row.amount = lot.rate.percent(row.weight().to_double(), 2, Money::Rounding::HalfEven);
    return row;
}

ShowBillTotals show_bill_totals(const std::vector<ShowBillRow>& rows)
{
    ShowBillTotals t;
    Weight weight;
    for (const ShowBillRow& r : rows) {
        t.bags += r.lot.bags;
        weight += r.weight();
        t.amount += r.amount;
    }
    const WeightSplit w = split_quintals(weight, kShownKgPlaces);
    t.quintals = double(w.quintals);
    t.kg = w.kg;
    return t;
}

QDate rupee_rounding_cutoff() { return QDate(2008, 11, 30); }

namespace {

Money count_times(Money rate, double count) { return bill_per_bag(rate, count); }

// The checking route (see CheckingRules).
DayBillFigures checking_figures(const DayBillInput& in)
{
    using R = Money::Rounding;
    const CheckingRules& rules = *in.checking;
    const CheckingEntries& e = in.entries;
    DayBillFigures f;
    const Money a = in.amount;
    const Money vat_rate = in.rates ? in.rates->vat : Money();
    // The charges as the bill shows them, in either mode.
    {
        const bool rd = in.lot_type == lot_rd;
        if (rd && !in.rates && !e.taxable_expense) return f;
        const double n = in.bags;
        if (rd && in.rates) {
            const ChargeRates& r = *in.rates;
            const double andgi = rules.andgi_per_lot ? in.lots : in.andgi_bags;
            f.commission = a.percent(r.commission.to_double(), 2, R::HalfEven);
            f.association_fee = a.percent(r.association_fee.to_double(), 2, R::HalfEven);
            const Money hamali = count_times(r.andgi_hamali, andgi) + count_times(r.hamali, n) +
                                 count_times(r.bodh_hamali, in.bodh_bags) + count_times(r.plastic_hamali, in.plastic_bags);
            f.hamali = hamali.round(rules.hamali_places, R::HalfAwayFromZero);
            f.cess = a.percent(r.cess.to_double(), 2, R::HalfAwayFromZero);
            const Money packing = count_times(r.andgi_packing, andgi) + count_times(r.packing, n) +
                                  count_times(r.bodh_packing, in.bodh_bags) +
                                  count_times(r.plastic_packing, in.plastic_bags);
            f.packing = packing.round(rules.packing_places, R::HalfAwayFromZero);
            f.weighing_fee =
                r.weighing_fee.times(n, 2, rules.weighing_fee_as_shown ? R::HalfAwayFromZero : R::HalfEven);
        }
        // F5's hamali a bag stands on any bill, with or without charges.
        if (e.hamali_per_bag) f.hamali = count_times(*e.hamali_per_bag, n).round(2, R::HalfAwayFromZero);
        const Money charges = a + f.hamali + f.weighing_fee + f.packing;
        f.has_sub_total = true;
        if (rd || e.hamali_per_bag) {
            // F5's hamali is taxed with every charge at the day's VAT, whatever the agent's
            // place or the lot type.
            const CheckingVatBase base = e.hamali_per_bag ? CheckingVatBase::charges : rules.vat_base;
            // Taken to paise: unrounded packing or hamali (the PCA bill) may leave a finer sum.
            f.taxable_value = (base == CheckingVatBase::goods_and_packing ? a + f.packing
                               : base == CheckingVatBase::charges_and_fee ? charges + f.association_fee
                                                                           : charges)
                                  .round(2, R::HalfEven);
            f.tax = f.taxable_value.percent(vat_rate.to_double(), 2, R::HalfEven);
            f.sub_total = rules.sub_total_is_vat_base && !e.sub_total_refreshed ? f.taxable_value : charges;
        } else {
            // No charges: the goods and the tax of the lot type.
            switch (in.lot_type) {
            case lot_stock_transfer:
                if (rules.stock_transfer_taxed) f.tax = a.percent(vat_rate.to_double(), 2, R::HalfEven);
                break;
            case 2:
            case lot_urd:
                break;
            case lot_interstate:
                f.tax = a.percent(in.interstate_rate.to_double(), 2, R::HalfEven);
                break;
            default:
                f.tax = a.percent(vat_rate.to_double(), 2, R::HalfEven);
                break;
            }
            f.sub_total = a;
            f.taxable_value = a;
            f.has_sub_total = rules.goods_sub_total || e.sub_total_refreshed;
        }
        f.others = e.others;
        f.grand_total = charges + f.commission + f.association_fee + f.tax + f.cess + e.others;
    }
    if (e.taxable_expense) {
        // A taxable expense taxed with the goods: the bill is the goods, the expense and the
        // VAT on both, without the charges or the other expense lines, which the bill
        // still shows; its "Sub Total" is the goods with hamali, weighing fee, packing and
        // the expense, as the expense line the mode writes refreshes it.
        const Money taxed = a + *e.taxable_expense;
        f.tax = taxed.percent(vat_rate.to_double(), 2, R::HalfEven);
        f.taxable_value = taxed.round(2, R::HalfEven);
        f.sub_total = (taxed + f.hamali + f.weighing_fee + f.packing).round(2, R::HalfEven);
        f.has_sub_total = true;
        f.grand_total = (f.taxable_value + f.tax).round(2, R::HalfEven);
    }
    f.computed = true;
    if (e.round_off && !e.taxable_expense) {
        f.round_off = *e.round_off;
        f.grand_total = (f.grand_total + f.round_off).round(2, R::HalfEven);
    } else {
        if (rules.rupee_rounding || e.hamali_per_bag) {
            // The total to paise first, as its box shows it, then to the rupee (after F5
            // whatever the day).
            const Money t = f.grand_total.round(2, R::HalfEven);
            f.grand_total = t.round(0, R::HalfEven);
            f.round_off = f.grand_total - t;
            f.rounded = true;
        }
        // A round-off typed in the taxable-expense mode totals nothing; it stands as typed.
        if (e.round_off) f.round_off = *e.round_off;
    }
    return f;
}

}  // namespace

namespace {

// The route of the agent bills that are not checked bills: charges by the lot type and,
// for RD bills, by the agent's place; the tax by the era; the rules of the bill's screen.
DayBillFigures agent_route_figures(const DayBillInput& in)
{
    const AgentBillRules& rules = in.rules;
    DayBillFigures f;
    const Money a = in.amount;
    const bool gst = in.gst_era && !rules.vat_only;
    const bool market = in.lot_type == lot_rd && (in.place == "Rerovo" || in.place == "Hubli");
    bool split = false;             // the tax worked out in two halves
    std::optional<Money> taxable;   // the route's own taxable value
    // The tax of an RD bill by the era, on the day's (or the market's) rates.
    const auto tax_by_era = [&](const ChargeRates& r) {
        if (gst) {
            split = true;
            f.tax = bill_percent(a + f.packing + f.hamali + f.weighing_fee + f.commission + f.cess, r.igst);
        } else {
            f.tax = bill_percent(a + f.packing + f.hamali + f.weighing_fee, r.vat);
        }
    };
    switch (in.lot_type) {
    case lot_rd:
        if (market) {
            if (!in.rates) return f;
            const ChargeRates& r = *in.rates;
            f.packing = bill_per_bag(r.packing, in.bags);
            f.hamali = bill_per_bag(r.hamali, in.bags);
            f.weighing_fee = bill_per_bag(r.weighing_fee, in.bags);
            f.commission = bill_percent(a, r.commission);
            f.cess = bill_percent(a, r.cess);
            tax_by_era(r);
        } else {
            // The agent's own charges; the cess at the day's rate unless the route fixes it.
            if (!in.agent) return f;
            const bool needs_day_rates = !(rules.other_cess && rules.other_fixed_vat);
            if (needs_day_rates && !in.rates) return f;
            const Money cess_rate = rules.other_cess ? *rules.other_cess : in.rates->cess;
            const AgentOwnRates& own = *in.agent;
            if (!own.pkng_rate) {
                // An agent whose rates were never kept: the purchase value, and what the
                // route still charges him.
                if (rules.unrated_commission) f.commission = bill_percent(a, *rules.unrated_commission);
                if (rules.unrated_cess) f.cess = bill_percent(a, cess_rate);
                break;
            }
            f.packing = bill_per_bag(*own.pkng_rate, in.bags);
            f.hamali = bill_per_bag(own.hml_rate.value_or(Money()), in.bags);
            f.weighing_fee = bill_per_bag(own.wtf_rate.value_or(Money()), in.bags);
            f.commission = bill_percent(a, own.cmn_rate.value_or(Money()));
            f.cess = bill_percent(a, cess_rate);
            if (rules.other_fixed_vat) {
                const Money charged = a + f.packing + f.hamali + f.weighing_fee;
                f.tax = bill_percent(own.vat_to == 1 ? a : charged, Money(2));
                taxable = own.vat_to == 0 ? charged : a;
            } else {
                tax_by_era(*in.rates);
            }
        }
        break;
    case lot_builty:
        if (!in.rates) return f;
        f.tax = bill_percent(a, rules.builty_on_igst ? in.rates->igst : in.rates->vat);
        break;
    case lot_urd:
        break;
    case lot_interstate:
        f.tax = bill_percent(a, in.interstate_rate);
        break;
    default:
        return f;
    }
    f.computed = true;
    if (split) f.sgst = f.cgst = f.tax.divided_by(2, 2, Money::Rounding::HalfEven);
    f.total_on_halves = split && (!rules.halves_total_at_hubli_only || in.place == "Hubli");
    const Money charges = a + f.packing + f.hamali + f.commission + f.cess + f.weighing_fee;
    const Money g = to_paise(f.total_on_halves ? charges + *f.sgst + *f.cgst : charges + f.tax);
    if (market && rules.market_keeps_round_off) {
        f.round_off = in.stored_round_off;
        f.grand_total = g + f.round_off;
        f.round_off_kept = true;
    } else {
        f.grand_total = g.round(0, Money::Rounding::HalfEven);
        f.round_off = to_paise(f.grand_total - g);
    }
    f.taxable_value = to_paise(taxable ? *taxable : split ? charges : a + f.packing + f.hamali + f.weighing_fee);
    return f;
}

}  // namespace

AgentBillRules verified_bill_rules()
{
    AgentBillRules r;
    r.hubli_table = false;
    r.market_keeps_round_off = true;
    r.other_cess = Money::from_text("1.5");
    r.builty_on_igst = true;
    r.rd_leaves_expenses_out = true;
    r.unfigured = AgentBillRules::Unfigured::stored_round_off;
    return r;
}

AgentBillRules verified_by_number_rules()
{
    AgentBillRules r;
    r.halves_total_at_hubli_only = true;
    r.other_cess = Money::from_text("1.5");
    r.other_fixed_vat = true;
    r.unrated_commission = Money(2);
    r.unrated_cess = true;
    r.rd_totals_always = true;
    return r;
}

AgentBillRules checked_bill_rules()
{
    AgentBillRules r;
    r.vat_only = true;
    r.other_fixed_vat = true;
    r.unrated_cess = true;
    r.rd_totals_always = true;
    r.unfigured = AgentBillRules::Unfigured::stored_figures;
    return r;
}

DayBillFigures day_bill_figures(const DayBillInput& in)
{
    if (in.checking) return checking_figures(in);
    return agent_route_figures(in);
}

void add_other_expenses(DayBillFigures& f, Money amount, const std::array<Money, 4>& amounts)
{
    if (f.grand_total <= Money()) return;
    Money e;
    for (Money m : amounts) e += m;
    // A GST bill whose total carries the two rounded halves adds them, not the tax.
    const Money tax = f.total_on_halves ? *f.sgst + *f.cgst : f.tax;
    f.grand_total = to_paise(amount + f.packing + f.hamali + f.weighing_fee + tax + f.commission + f.cess + e +
                             f.round_off);
    f.others = e;
}

namespace {

// The bill's rows from its lots and their bag weights of `date`, the totals, the expense
// lines the lots carry (the last lot with a line gives it), and the interstate rate (of
// the last lot).
Money fill_bill_rows(db::Connection& c, LoadedDayBill& out, const ShowBillLots& lots, const ShowBillKey& k,
                     const std::map<qint64, Weight>& weights)
{
    Money interstate_rate;
    std::map<qint64, QString> names;
    for (const ShowBillLot& l : lots) {
        const auto w = weights.find(l.lot_code);
        out.rows.push_back(show_bill_row(l, w == weights.end() ? Weight() : w->second));
        if (k.lot_type == lot_interstate) interstate_rate = l.vat_rt;
        for (size_t i = 0; i < 4; ++i) {
            if (!l.exp[i]) continue;
            const qint64 account = *l.exp[i];
            out.expense_accounts[i] = account;
            if (!names.contains(account)) {
                names[account] = heads::name_of(c, k.fid, account).value_or(QString());
            }
            out.expense_names[i] = names[account];
            out.expense_amounts[i] = l.amt[i];
        }
    }
    out.totals = show_bill_totals(out.rows);
    return interstate_rate;
}

Money fill_bill_rows(db::Connection& c, LoadedDayBill& out, const ShowBillLots& lots, const ShowBillKey& k)
{
    std::vector<qint64> codes;
    for (const ShowBillLot& l : lots) codes.push_back(l.lot_code);
    return fill_bill_rows(c, out, lots, k, bill_lot_weights(c, k.date, codes));
}

// Whether the bill's route takes the day's rates, and the agent's own rates too.
bool route_takes_day_rates(const ShowBillKey& k) { return k.lot_type == lot_rd || k.lot_type == lot_builty; }
bool route_takes_own_rates(const ShowBillKey& k, const QString& place)
{
    return k.lot_type == lot_rd && place != "Rerovo" && place != "Hubli";
}

// The figures of the bill's rows by its route and rules, the day's rates loaded as the
// route needs them; the expense lines are added when it is not an RD bill, and to an RD
// bill that has one or when `rd_totals` asks so, unless its rules leave them out.
void figure_bill(const Books& books, LoadedDayBill& out, const ShowBillKey& k, const QString& place,
                 const AgentBillRules& rules, Money interstate_rate, Money stored_round_off, bool rd_totals,
                 const DayBillRead* read = nullptr)
{
    db::Connection& c = books.db;
    DayBillInput in;
    in.lot_type = k.lot_type;
    in.place = place;
    in.gst_era = is_gst_era(books, k.date);
    in.amount = out.totals.amount;
    in.bags = out.totals.bags;
    in.interstate_rate = interstate_rate;
    in.rules = rules;
    in.stored_round_off = stored_round_off;
    if (route_takes_day_rates(k)) {
        // The day's rates, the item's IGST and the agent's own rates in one wait (or as read
        // with the lots); a date without its rates gets them now (the latest copied to it).
        const bool own = route_takes_own_rates(k, place);
        std::optional<AgentOwnRates> agent;
        std::optional<RatesOfDate> rates;
        if (read && read->rates_read) {
            rates = take_rates_of_day(read->rates, k.it_id);
            agent = read->agent;
        } else {
            ReadsTogether reads;
            read_rates_of_date_with(books, reads, k.it_id, k.date, rates);
            if (own) read_agent_own_rates_with(reads, k.hd_id, agent);
            reads.run(c);
        }
        if (!rates) rates = load_missing_rates_of_date(books, k.it_id, k.date);
        bool loaded = true;
        if (k.lot_type == lot_rd && place == "Hubli" && rules.hubli_table) {
            const TownRates town = load_hubli_rates(books, k.it_id, k.date, *rates);
            loaded = town == TownRates::loaded;
            out.hubli_rates_missing = town == TownRates::none_entered;
        }
        if (loaded) in.rates = charge_rates_of(*rates);
        out.rates_read = loaded;
        if (own) in.agent = agent;
        out.rate_vat = rates->rate_vat;
    }
    out.figures = day_bill_figures(in);
    bool any_expense = false;
    for (Money m : out.expense_amounts) any_expense = any_expense || !m.is_zero();
    const bool rd_adds = (any_expense || rd_totals) && !rules.rd_leaves_expenses_out;
    if (out.figures.computed && (k.lot_type != lot_rd || rd_adds)) {
        add_other_expenses(out.figures, out.totals.amount, out.expense_amounts);
        out.expenses_added = true;
    }
}

std::optional<Money> money_or_none(const db::Row& r, const QString& column)
{
    if (r.is_null(column)) return std::nullopt;
    return r.money(column);
}

}  // namespace

namespace {
std::optional<DayBillRead>& kept_day_bill_read()
{
    static std::optional<DayBillRead> kept;
    return kept;
}
bool same_request(const DayBillRequest& a, const DayBillRequest& b)
{
    return a.key.date == b.key.date && a.key.fid == b.key.fid && a.key.hd_id == b.key.hd_id &&
           a.key.it_id == b.key.it_id && a.key.lot_type == b.key.lot_type && a.place == b.place &&
           a.bill_no == b.bill_no;
}
}

DayBillRead read_day_bill(const Books& b, const DayBillRequest& req)
{
    db::Connection& c = b.db;
    const ShowBillKey& k = req.key;
    DayBillRead out;
    out.request = req;
    // The bill's lots; their bags' weights of the day by the same lots.
    ReadsTogether reads;
    const auto [lots_sql, lots_params] = bill_lots_read(k, req.bill_no);
    reads.add(lots_sql, lots_params, [&out](db::Rows&& rows) {
        for (const db::Row& r : rows) out.lots.push_back(lot_of_row(r));
    });
    const auto [weights_sql, weights_params] =
        lots::day_bill_bag_weights_read(k.date, k.fid, k.hd_id, k.it_id, k.lot_type, req.bill_no != 0);
    reads.add(weights_sql, weights_params, [&out](db::Rows&& rows) {
        for (const db::Row& r : rows) out.weights[r.i64("lot_code")] = r.weight("w");
    });
    if (route_takes_day_rates(k)) {
        out.rates_read = true;
        read_rates_of_day_with(b, reads, k.date, out.rates);
        if (route_takes_own_rates(k, req.place)) read_agent_own_rates_with(reads, k.hd_id, out.agent);
    }
    read_return_code_lists_with(reads, out.return_codes);
    read_agent_mobile_with(reads, k.hd_id, out.agent_mobile);
    out.lists_since = master_lists::tick();
    master_lists::check_with(reads, c, master_lists::Which::accounts, k.fid);
    master_lists::check_with(reads, c, master_lists::Which::items);
    // The lots are read by their marks as kept (an unset mark reads as kept), so the marks
    // are set after the read.
    run_repairs(c, {{unset_removal_marks_repair()}}, std::move(reads));
    keep_bill_number(out.lots, req.bill_no);
    return out;
}

void keep_day_bill_read(DayBillRead read) { kept_day_bill_read() = std::move(read); }
void put_down_day_bill_read() { kept_day_bill_read().reset(); }

LoadedDayBill load_day_bill(const Books& b, const DayBillRequest& req)
{
    std::optional<DayBillRead> kept = std::exchange(kept_day_bill_read(), std::nullopt);
    if (kept && same_request(kept->request, req)) return load_day_bill(b, req, *kept);
    return load_day_bill(b, req, read_day_bill(b, req));
}

LoadedDayBill load_day_bill(const Books& b, const DayBillRequest& req, const DayBillRead& read)
{
    LoadedDayBill out;
    db::Connection& c = b.db;
    const ShowBillKey& k = req.key;
    out.return_codes = fill_return_code_lists(c, read.return_codes);
    out.agent_mobile = read.agent_mobile;
    out.lists_since = read.lists_since;
    if (read.lots.empty()) return out;
    const Money interstate_rate = fill_bill_rows(c, out, read.lots, k, read.weights);
    const bool by_number_at_market = req.bill_no != 0 && k.lot_type == lot_rd && req.place == "Rerovo";
    figure_bill(b, out, k, req.place, AgentBillRules(), interstate_rate, Money(), by_number_at_market, &read);
    return out;
}

std::vector<PostedBillLot> purchase_bill_details(db::Connection& c, qint64 fid, qint64 p_bl_no,
                                                 const std::optional<ShowBillKey>& within)
{
    QString sql = "SELECT d.lot_number, d.no_of_bags, d.lot_code, d.rate, d.vat_rt, d.exp1, d.exp2, d.exp3, d.exp4,"
                  " d.amt1, d.amt2, d.amt3, d.amt4, d.is_edited, d.agents_bill_number, d.type, d.it_id, d.hd_id,"
                  " d.tranct_date, d.pkng, d.hml, d.wtf, d.vat, d.dal, d.ces, d.rndf, h.hd_nm, h.pls, " +
                  purchase_bill_revision_column() + " AS bill_revision, CASE WHEN " + bill_figures::is_figures_lot("d") +
                  " THEN 1 ELSE 0 END AS figures_lot FROM daily_entry_master d LEFT JOIN head_master h ON h.hd_id = d.hd_id"
                  " WHERE d.fid = ? AND d.purchase_bill_number = ? AND COALESCE(d.is_removed, 0) = 0";
    db::Params p{fid, p_bl_no};
    if (within) {
        sql += " AND d.tranct_date = ? AND d.hd_id = ? AND d.it_id = ? AND d.type = ?";
        p.insert(p.end(), {within->date, within->hd_id, within->it_id, within->lot_type});
    }
    std::vector<PostedBillLot> out;
    for (const db::Row& r : c.query(sql + " ORDER BY d.lot_number, d.lot_code", p)) {
        PostedBillLot l;
        l.lot = lot_of_row(r);
        l.type = int(r.i64("type"));
        l.it_id = r.i64("it_id");
        l.hd_id = r.i64("hd_id");
        l.date = r.date("tranct_date");
        l.hd_nm = r.text("hd_nm");
        l.pls = r.text("pls");
        l.stored = {money_or_none(r, "pkng"), money_or_none(r, "hml"), money_or_none(r, "wtf"), money_or_none(r, "vat"),
                    money_or_none(r, "dal"),  money_or_none(r, "ces"), money_or_none(r, "rndf")};
        l.figures_lot = r.flag("figures_lot");
        l.bill_revision = r.i64("bill_revision");
        out.push_back(l);
    }
    return out;
}

LoadedPostedBill load_posted_bill(const Books& b, const PostedBillRequest& req)
{
    LoadedPostedBill out;
    db::Connection& c = b.db;
    const std::vector<PostedBillLot> lots = purchase_bill_details(c, req.fid, req.p_bl_no, req.within);
    ShowBillKey& k = out.key;
    k = {req.date, req.fid, req.agent, 0, 0};
    ShowBillLots bill;
    for (const PostedBillLot& l : lots) {
        // The bill is its lots': their day, agent, item and type (of the last, as they agree).
        k = {l.date, req.fid, l.hd_id, l.it_id, l.type};
        if (!l.lot.agents_bill_number.isEmpty()) out.agents_bill_number = l.lot.agents_bill_number;
        if (l.figures_lot) {
            out.stored = l.stored;
            out.stored_round_off = l.stored.round_off;
        }
        bill.push_back(l.lot);
    }
    if (const auto agent = heads::name_and_place_in_any_firm(c, k.hd_id)) {
        out.agent_name = agent->text("hd_nm");
        out.place = agent->text("pls");
    }
    if (bill.empty()) return out;
    const Money interstate_rate = fill_bill_rows(c, out, bill, k);
    figure_bill(b, out, k, out.place, req.rules, interstate_rate, out.stored_round_off.value_or(Money()),
                req.rules.rd_totals_always);
    // The bill's own tax rate: the day's VAT rate where the rates were read, the lots' rate
    // of an interstate bill, none otherwise.
    if (k.lot_type == lot_interstate) out.rate_vat = interstate_rate;
    else if (!out.rates_read) out.rate_vat = Money();
    out.revision = lots.front().bill_revision;
    return out;
}

revision::DocumentRows purchase_bill_lots(qint64 fid, qint64 p_bl_no, const std::vector<qint64>& lot_codes)
{
    revision::DocumentRows rows{"daily_entry_master", "fid = ? AND (purchase_bill_number = ?", {fid, p_bl_no}};
    if (!lot_codes.empty()) {
        rows.where += " OR lot_code IN (" + QStringList(qsizetype(lot_codes.size()), "?").join(", ") + ")";
        rows.params.insert(rows.params.end(), lot_codes.begin(), lot_codes.end());
    }
    rows.where += ")";
    return rows;
}

QString purchase_bill_name(qint64 p_bl_no) { return "Purchase Bill No " + QString::number(p_bl_no); }

QString purchase_bill_revision_column()
{
    // The rows of purchase_bill_lots(d.fid, d.purchase_bill_number).
    return QString("(SELECT MAX(COALESCE(r.%1, 0)) FROM daily_entry_master r WHERE r.fid = d.fid AND "
                   "r.purchase_bill_number = d.purchase_bill_number)")
        .arg(revision::kColumn);
}

QString day_bill_key(const ShowBillKey& k)
{
    return QString("day bill %1 %2 %3 %4 %5")
        .arg(k.fid)
        .arg(k.date.toString(Qt::ISODate))
        .arg(k.hd_id)
        .arg(k.it_id)
        .arg(k.lot_type);
}

std::optional<DayBillSaveResult> refused_by_boxes(const DayBillSave& b, bool total_above_zero)
{
    using R = DayBillSaveResult;
    if (total_above_zero ? b.grand_total <= Money() : b.grand_total.is_zero()) return R{R::no_information};
    if (b.return_codes_shown) {
        if (!b.purpose) return R{R::no_purpose};
        if (!b.trantype) return R{R::no_tran_type};
    }
    return std::nullopt;
}

std::pair<QString, db::Params> agents_bill_number_read(qint64 hd_id, const QString& number, const QDate& date,
                                                       const QDate& year_from, const QDate& year_to)
{
    return {"SELECT tranct_date FROM daily_entry_master WHERE hd_id = ? AND purchase_bill_number IS NOT NULL AND"
            " agents_bill_number = ? AND tranct_date >= ? AND tranct_date <= ? AND tranct_date <> ? ORDER BY lot_code",
            {hd_id, number, year_from, year_to, date}};
}

std::optional<QDate> agents_bill_number_used_on(const db::Rows& read)
{
    if (read.empty()) return std::nullopt;
    return read.front().date("tranct_date");
}

// The reads of the checks inside a bill's save, in the order sent, and which of them are there.
struct BillSaveChecks {
    std::vector<std::pair<QString, db::Params>> reads;
    bool lots_read = false;
    bool codes_read = false;
};

namespace {

BillSaveChecks bill_save_checks(const DayBillSave& b, bool unposted_lots)
{
    const ShowBillKey& k = b.key;
    BillSaveChecks checks;
    checks.reads.push_back(agents_bill_number_read(k.hd_id, b.agents_bill_number, k.date, b.year_from, b.year_to));
    checks.lots_read = unposted_lots && !b.lot_codes.empty();
    if (checks.lots_read) {
        db::Params p{k.fid};
        p.insert(p.end(), b.lot_codes.begin(), b.lot_codes.end());
        checks.reads.push_back({"SELECT lot_code, purchase_bill_number FROM daily_entry_master WHERE fid = ? AND"
                                " purchase_bill_number IS NOT NULL AND lot_code IN (" + db::marks(b.lot_codes.size()) + ")",
                                p});
    }
    checks.codes_read = k.lot_type == lot_interstate;
    if (checks.codes_read) {
        checks.reads.push_back(trantype_code_read(b.trantype.value_or(QString())));
        checks.reads.push_back(purpose_code_read(b.purpose.value_or(QString())));
    }
    return checks;
}

// The accounts a bill's save reads with its checks: those it names later and the expense lines'.
QStringList bill_save_accounts(const DayBillSave& b, const QStringList& accounts_named)
{
    QStringList heads = accounts_named;
    for (size_t i = 0; i < 4; ++i)
        if (!b.expense_amounts[i].is_zero()) heads << b.expense_names[i];
    return heads;
}

// The checks on what their reads answered (one set of rows a read, in the order sent).
std::optional<DayBillSaveResult> refused_on_checks(db::Connection& c, const DayBillSave& b, const BillSaveChecks& checks,
                                                   const std::vector<db::Rows>& read, BillSaveFound& found)
{
    using R = DayBillSaveResult;
    const ShowBillKey& k = b.key;
    const ExpenseAccounts accounts = expense_line_accounts(c, k.fid, b.expense_names, b.expense_amounts);
    if (accounts.failed_line) {
        R r{R::expense_account};
        r.line = accounts.failed_line;
        return r;
    }
    found.accounts = accounts.ids;
    // The agent's bill number may not stand on a posted bill of another day of the year.
    if (!read[0].empty()) {
        R r{R::bill_number_used};
        r.used_on = read[0].front().date("tranct_date");
        return r;
    }
    // A bill posted already is posted again only once that posting is taken back.
    if (checks.lots_read)
        for (qint64 code : b.lot_codes)
            for (const db::Row& posted : read[1])
                if (posted.i64("lot_code") == code) {
                    R r{R::already_posted};
                    r.p_bl_no = posted.i64("purchase_bill_number");
                    return r;
                }
    found.codes.clear();
    if (checks.codes_read) {
        const db::Rows& tt = read[read.size() - 2];
        const db::Rows& pp = read[read.size() - 1];
        const bool has_tt = b.trantype && !tt.empty(), has_pp = b.purpose && !pp.empty();
        if (b.return_codes_shown && (!has_tt || !has_pp)) return R{R::return_code_missing};
        if (has_tt) found.codes.push_back({"trantype", tt.front().text("code")});
        if (has_pp) found.codes.push_back({"purpose", pp.front().i64("code")});
    }
    return std::nullopt;
}
}

std::optional<DayBillSaveResult> refused_in_save(db::Connection& c, const DayBillSave& b, bool unposted_lots,
                                                 BillSaveFound& found, const QStringList& accounts_named)
{
    const ShowBillKey& k = b.key;
    // The accounts of the expense lines and those the save names later are read ahead, and
    // the checks' reads go with them: on a server, one round trip for all.
    read_heads_ahead(c, k.fid, bill_save_accounts(b, accounts_named), {k.hd_id});
    const BillSaveChecks checks = bill_save_checks(b, unposted_lots);
    const std::vector<db::Rows> read = c.query_together(checks.reads);
    // The accounts read ahead came with them: taken as answered now, while nothing else is on
    // its way, so that a later look waits for nothing.
    heads_not_read_ahead(c, k.fid, {k.hd_id});
    return refused_on_checks(c, b, checks, read, found);
}

struct BillSaveChecksAhead::Checks {
    BillSaveChecks checks;
};

BillSaveChecksAhead::BillSaveChecksAhead(document_save::Ahead& ahead, const DayBillSave& b, bool unposted_lots,
                                         const QStringList& accounts_named)
    : bill_(b), checks_(std::make_shared<const Checks>(Checks{bill_save_checks(b, unposted_lots)}))
{
    const ShowBillKey& k = b.key;
    ahead.accounts(k.fid, bill_save_accounts(b, accounts_named), {k.hd_id}, {});
    for (const auto& [sql, params] : checks_->checks.reads) read_.push_back(ahead.rows(sql, params));
}

std::optional<DayBillSaveResult> BillSaveChecksAhead::refused(db::Connection& c, BillSaveFound& found) const
{
    std::vector<db::Rows> read;
    for (const auto& rows : read_) read.push_back(*rows);
    return refused_on_checks(c, bill_, checks_->checks, read, found);
}

void stamp_bill_figures(const Books& books, const DayBillSave& b, qint64 p_bl_no)
{
    const ShowBillKey& k = b.key;
    if (b.lot_codes.empty()) return;
    const bool gst = is_gst_era(books, k.date);
    bill_figures::Columns figures{{"rndf", b.round_off},  {"agnt_amt", b.grand_total}, {"pkng", b.packing},
                                  {"hml", b.hamali},      {"wtf", b.weighing_fee},     {"asf", Money()},
                                  {"vat", gst ? Money() : b.vat}, {"dal", b.commission}, {"ces", b.cess},
                                  {"roundoff", b.round_off}, {"others", b.others}};
    if (gst) figures.insert(figures.end(), {{"sgst_value", b.sgst}, {"cgst_value", b.cgst}});
    bill_figures::write(books.db, {k.fid, p_bl_no, k.date}, bill_figures::Layout::first_lot, figures);
}

void stamp_bill_lots(db::Connection& c, const DayBillSave& b, qint64 p_bl_no)
{
    const ShowBillKey& k = b.key;
    for (qint64 code : b.lot_codes) lots::stamp_day_bill_lot(c, k.fid, k.hd_id, code, p_bl_no, b.agents_bill_number);
}

void stamp_expense_lines(db::Connection& c, const DayBillSave& b, const std::array<qint64, 4>& accounts,
                         qint64 p_bl_no, bool clear_zero_lines)
{
    const ShowBillKey& k = b.key;
    for (size_t i = 0; i < 4; ++i) {
        const bool zero = b.expense_amounts[i].is_zero();
        if (zero && !clear_zero_lines) continue;
        lots::set_expense_line_of_bill(c, k.fid, k.hd_id, p_bl_no, int(i + 1), b.expense_amounts[i],
                                       zero ? db::Param() : db::Param(accounts[i]), b.user_id);
    }
}

PurchaseJournal bill_journal(const Books& books, const DayBillSave& b, const BillSaveFound& found, qint64 p_bl_no)
{
    const ShowBillKey& k = b.key;
    const bool gst = is_gst_era(books, k.date);
    PurchaseJournal j;
    for (size_t i = 0; i < 4; ++i)
        if (!b.expense_amounts[i].is_zero()) j.expenses.push_back({found.accounts[i], b.expense_amounts[i]});
    j.fid = k.fid;
    j.date = k.date;
    j.p_bl_no = p_bl_no;
    j.agent = k.hd_id;
    j.lot_type = k.lot_type;
    j.it_id = k.it_id;
    j.item_name = b.item_name;
    j.agents_bill_number = b.agents_bill_number;
    j.gst_era = gst;
    j.grand_total = b.grand_total;
    j.taxable_value = b.taxable_value;
    j.vat = gst ? Money() : b.vat;
    j.sgst = gst ? b.sgst : Money();
    j.cgst = gst ? b.cgst : Money();
    j.commission = b.commission;
    j.cess = b.cess;
    j.packing = b.packing;
    j.hamali = b.hamali;
    j.weighing_fee = b.weighing_fee;
    j.round_off = b.round_off;
    j.basic_value = b.totals.amount;
    j.others = b.others;
    j.bags = b.totals.bags;
    j.weight = b.totals.weight();
    j.tax_rate = b.rate_vat;
    j.agent_columns = found.codes;
    return j;
}

PurchaseJournalOptions day_bill_journal_options(int lot_type)
{
    PurchaseJournalOptions o;
    o.mark_stock_transfer = false;
    o.single_purchase_debit = lot_type == lot_interstate;
    o.gst_rows_at_zero = true;
    o.trimmed_round_off_number = true;
    return o;
}

void return_taken_out_lots(db::Connection& c, const ShowBillKey& k)
{
    // Lots taken out of this bill count again as the agent's pending lots.
    if (k.lot_type != lot_interstate)
        lots::return_left_out_of_agent(c, k.fid, k.hd_id);
}

namespace {
// The agent's day bill's save, its steps as document_save::run_steps runs them. Its reads:
// the bill's number, the agent's TDS state (with TDS, the agent's commissions too), the
// voucher id, the accounts the bill names and the checks' reads; then the number lock (no
// other save may number these lots or use the agent's bill number between the checks and
// the save: the server reads the first reads again under it), the bill's rows, journal and
// deductions.
class DayBillDocument : public document_save::Document {
public:
    DayBillDocument(db::Connection&, const Books& books, const DayBillSave& bill)
        : books(books), c(books.db), b(bill), k(bill.key), tds(bill.firm_is_tds && bill.commission > Money()),
          checks(bill_save_checks(bill, true))
    {
    }
    DayBillSaveResult result() const { return out; }

    void check_entry() override
    {
        if (const auto refused = refused_by_boxes(b, false)) document_save::refuse(*refused);
    }
    QString lock_key() const override { return "daily_entry_master"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        number = ahead.next_number(k.fid, "daily_entry_master", "purchase_bill_number");
        if (tds) agent_tds.emplace(ahead.read_of<AgentTdsAhead>(k.fid, k.hd_id, b.year_from));
        voucher = ahead.voucher_id(k.date);
        QStringList accounts = purchase_journal_account_names() << item_purchase_account(b.item_name);
        if (tds) accounts << commission_tds_account_name();
        ahead.accounts(k.fid, bill_save_accounts(b, accounts), {k.hd_id}, {});
        for (const auto& [sql, params] : checks.reads) checked.push_back(ahead.rows(sql, params));
    }
    void check_read() override
    {
        std::vector<db::Rows> read;
        for (const auto& rows : checked) read.push_back(std::move(*rows));
        if (const auto refused = refused_on_checks(c, b, checks, read, found)) document_save::refuse(*refused);
    }
    std::optional<db::SavedDocument> take_number() override
    {
        // On SQLite the voucher id is taken here.
        q_id = voucher.value() > 0 ? voucher.value() : new_voucher_id_on(c, k.date);
        out.p_bl_no = number.value();
        return db::SavedDocument{purchase_bill_name(out.p_bl_no), day_bill_key(k), out.p_bl_no, 0};
    }
    void write_rows(document_save::Ahead&) override
    {
        stamp_bill_lots(c, b, out.p_bl_no);
        stamp_bill_figures(books, b, out.p_bl_no);
        stamp_expense_lines(c, b, found.accounts, out.p_bl_no, false);
    }
    void post() override
    {
        PurchaseJournal j = bill_journal(books, b, found, out.p_bl_no);
        j.q_id = q_id;
        PurchaseJournalOptions options = day_bill_journal_options(k.lot_type);
        options.sent_ahead = true;
        out.q_id = post_purchase_bill_journal(books, j, options).q_id;
        if (agent_tds) {
            BillCommission part = purchase_journal_commission(j, options);
            if (!b.lot_codes.empty()) part.agents_bill_number = b.agents_bill_number;
            out.tds_deductions = run_bill_tds(books, *agent_tds, part, b.year_from, b.year_to, out.q_id);
        }
        return_taken_out_lots(c, k);
    }

private:
    const Books& books;
    db::Connection& c;
    const DayBillSave& b;
    const ShowBillKey& k;
    const bool tds;
    const BillSaveChecks checks;
    NumberAhead number;
    std::optional<AgentTdsAhead> agent_tds;
    document_save::TakenVoucherId voucher;
    std::vector<std::shared_ptr<db::Rows>> checked;
    BillSaveFound found;
    qint64 q_id = 0;
    DayBillSaveResult out;
};
}

DayBillSaveResult save_day_bill(const Books& books, const DayBillSave& b)
{
    return document_save::run<DayBillDocument>(books.db, b.key.fid, books, b);
}

QString bill_save_refusal_text(const DayBillSaveResult& r)
{
    using R = DayBillSaveResult;
    switch (r.kind) {
    case R::no_purpose: return "Purpose Should Not Be Empty.";
    case R::no_tran_type:
    case R::return_code_missing: return "Tran Type Should Not Be Empty.";
    case R::expense_account: return "Select Account For Expences. ";
    case R::bill_number_used: return "This Agent Bill Number Is Already Used On Date : " + r.used_on.toString("dd-MM-yyyy");
    case R::already_posted: return "Bill Already Posted.Purchase Reference No is " + QString::number(r.p_bl_no);
    case R::saved:
    case R::no_information: break;
    }
    return QString();
}

std::optional<QDate> agents_bill_number_used_on(db::Connection& c, qint64 hd_id, const QString& number,
                                                const QDate& date, const QDate& year_from, const QDate& year_to)
{
    const auto [sql, params] = agents_bill_number_read(hd_id, number, date, year_from, year_to);
    const auto used = c.first(sql, params);
    if (!used) return std::nullopt;
    return agents_bill_number_used_on(db::Rows{*used});
}

ExpenseAccounts expense_line_accounts(db::Connection& c, qint64 fid, const std::array<QString, 4>& names,
                                      const std::array<Money, 4>& amounts)
{
    ExpenseAccounts out;
    for (size_t i = 0; i < 4; ++i) {
        if (amounts[i].is_zero()) continue;
        const QString& name = names[i];
        if (!name.trimmed().isEmpty())
            out.ids[i] = i == 0 ? find_or_create_head(c, fid, name, 3, group_ids::others) : account_named(c, fid, name);
        if (out.ids[i] == 0) {
            out.failed_line = int(i) + 1;
            return out;
        }
    }
    return out;
}
