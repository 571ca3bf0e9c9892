/*
 * Runs the verification of a day's agent purchases: it groups the lots of daily_entry_master into
 * bills, works out their charges, tax and rounding, posts a bill as a voucher and takes postings
 * back. build_day_list drives the listing from one combined read through grouping and a weight
 * check to the figures of each row. The figures then travel as text cells from agent_list_cells to
 * list_bill_from_cells, so the column positions of the two must agree. A lot without a
 * purchase_bill_number counts as unposted; ListBillPosting stamps the number, and the take-back
 * functions remove the bill's records and release or delete its lots.
 */
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "engine/common/commission_register/commission_register.h"
#include "engine/common/tds_register/tds_register.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/lots/lots.h"
#include "engine/common/purchase_register/purchase_register.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_document_save.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_double_TDS.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/masters/mdl_rates.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

// A half goes to the even paisa: 10.125 becomes 10.12 and 10.135 becomes 10.14.
Money round_paise(Money m) { return m.round(2, Money::Rounding::HalfEven); }

// The lots of an agent bill list, as the three list procedures read them, grouped by
// `group_key` (agent and lot type, or purchase bill) in the order of the query.
QString agent_bills_sql(const QString& condition, bool by_bill)
{
    // agent_bills_of starts a new row when a key changes, so the ORDER BY has to keep lots of the
    // same agent, type and, for posted lists, bill together. The LEFT JOIN keeps a lot whose
    // account is missing, with an empty name and place.
    return "SELECT d.lot_code, d.hd_id, d.type, d.rate, d.no_of_bags, d.quintal, d.kg, d.amt1, d.amt2, d.amt3, d.amt4,"
           " d.vat_rt, d.agents_bill_number, d.purchase_bill_number, h.hd_nm, h.pls"
           " FROM daily_entry_master d LEFT JOIN head_master h ON h.hd_id = d.hd_id"
           " WHERE " + condition +
           QString(by_bill ? " ORDER BY h.hd_nm, d.hd_id, d.type, d.purchase_bill_number, d.lot_code"
                           : " ORDER BY h.hd_nm, d.hd_id, d.type, d.lot_code");
}

// Folds the ordered lots into rows in one pass, comparing each lot with the keys of the one
// before. Lot count, bags, weight and amount are summed, while lot_code, amt1 to amt4 and vat_rt
// are taken from the group's first lot, which the query's order makes the one with the lowest
// lot_code. Charges kept on a later lot of the group therefore do not reach the row.
AgentBillRows agent_bills_of(const db::Rows& lots, bool by_bill)
{
    AgentBillRows out;
    qint64 last_agent = -1, last_bill = -1;
    int last_type = -1;
    for (const db::Row& r : lots) {
        const qint64 agent = r.i64("hd_id");
        const int type = r.i32("type");
        const qint64 bill = r.i64("purchase_bill_number");
        if (out.empty() || agent != last_agent || type != last_type || (by_bill && bill != last_bill)) {
            AgentBillRow row;
            row.hd_id = agent;
            row.partyname = r.text("hd_nm");
            row.place = r.text("pls");
            row.tp = type;
            row.lot_code = r.i64("lot_code");
            row.amt1 = r.money("amt1");
            row.amt2 = r.money("amt2");
            row.amt3 = r.money("amt3");
            row.amt4 = r.money("amt4");
            row.vat_rt = r.money("vat_rt");
            row.p_bl_no = by_bill ? bill : 0;
            out.push_back(row);
            last_agent = agent;
            last_type = type;
            last_bill = bill;
        }
        AgentBillRow& row = out.back();
        // The weight is put together in kilograms: 12 quintals and 50 kg make 1250 kg.
        const Weight kg = r.weight("quintal").times_int(100) + r.weight("kg");
        row.lots += 1;
        row.total_bags += r.dbl("no_of_bags");
        row.weight += kg;
        // The rate is per quintal, so taking it as a percentage by the kilograms gives the value:
        // 4500.00 at 1250 kg is 56250.00. Each lot is rounded to paise before it is added, so the
        // total is the sum of rounded lots.
        row.amount += r.money("rate").percent(kg.to_double(), 2, Money::Rounding::HalfEven);
        // A lot without an agent's number leaves the row's number as it is. Where the lots carry
        // different numbers, the greatest in text order is kept.
        if (!r.is_null("agents_bill_number")) {
            const QString abn = r.text("agents_bill_number");
            if (!row.agents_bill_number || abn > *row.agents_bill_number) row.agents_bill_number = abn;
        }
    }
    return out;
}

AgentBillRows agent_bills(db::Connection& c, const QString& condition, const db::Params& params, bool by_bill)
{
    return agent_bills_of(c.query(agent_bills_sql(condition, by_bill), params), by_bill);
}

// The read of the day's lots a list is built from: not yet posted (by name's beginning when
// one is given), or posted.
struct DayBillsRead {
    // The placeholders in `condition` and the values in `params` are extended together and must
    // stay in the same order. `by_bill` selects both the query's order and the grouping, which
    // have to match.
    QString condition;
    db::Params params;
    bool by_bill = false;
};
// A null is_removed counts as not removed. The COALESCE is needed because a plain comparison with
// null would drop those lots from the list.
DayBillsRead unposted_bills_read(const QDate& date, qint64 fid, qint64 it_id, const QString& name)
{
    DayBillsRead r{"d.fid = ? AND d.tranct_date = ? AND d.it_id = ? AND d.purchase_bill_number IS NULL"
                   " AND COALESCE(d.is_removed, 0) <> 1",
                   {fid, date, it_id}, false};
    if (!name.isEmpty()) {
        // The name is matched from its beginning. The ESCAPE clause lets a percent sign or
        // underscore in the typed name stand for itself.
        r.condition += " AND h.hd_nm LIKE ? ESCAPE '\\'";
        r.params.push_back(db::like_prefix(name));
    }
    return r;
}

// Posted lots are grouped by bill as well, so an agent with two bills of the same lot type on the
// day gets two rows. No test of is_removed is made here, unlike in the unposted read.
DayBillsRead verified_bills_read(const QDate& date, qint64 fid, qint64 it_id, const std::optional<QString>& name)
{
    DayBillsRead r{"d.fid = ? AND d.tranct_date = ? AND d.it_id = ? AND d.purchase_bill_number IS NOT NULL",
                   {fid, date, it_id}, true};
    if (name && !name->isEmpty()) {
        r.condition += " AND h.hd_nm LIKE ? ESCAPE '\\'";
        r.params.push_back(db::like_prefix(*name));
    }
    return r;
}

AgentBillRows day_bills(db::Connection& c, const DayBillsRead& r) { return agent_bills(c, r.condition, r.params, r.by_bill); }

AgentBillRows unposted_bills(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id, const QString& name)
{
    return day_bills(c, unposted_bills_read(date, fid, it_id, name));
}

// Splits a weight as weight_to_quintals does: whole quintals and the kilograms left.
std::pair<double, Weight> split_weight(Weight kg)
{
    // 1250.5 kg splits into 12 quintals and 50.5 kg.
    const WeightSplit w = split_quintals(kg, 4);
    return {double(w.quintals), w.kg};
}

// The lots (as kLotWeightsSql reads them) whose weights disagree with their bags: each
// rewritten from its bags, wt_set 1.
std::vector<Repair> weight_repairs(const db::Rows& lots)
{
    std::vector<Repair> out;
    for (const db::Row& r : lots) {
        const auto [q, kg] = split_weight(r.weight("w"));
        // A lot is left alone only when it is marked as weighed, both parts are present and both
        // equal the split of its bags' weight. A lot with matching parts but without the mark is
        // still rewritten, so that it gets the mark.
        if (r.i64("wt_set") == 1 && !r.is_null("quintal") && !r.is_null("kg") && r.dbl("quintal") == q &&
            r.dbl("kg") == kg.to_double())
            continue;
        out.push_back({"UPDATE daily_entry_master SET quintal = ?, kg = ?, wt_set = 1", {q, kg}, "daily_entry_master",
                       "lot_code = ?", {r.i64("lot_code")}});
    }
    return out;
}

// Opens no transaction of its own: the caller holds one around the call, so that the rewrites take
// effect together.
int write_weights(db::Connection& c, const db::Rows& lots)
{
    const std::vector<Repair> repairs = weight_repairs(lots);
    for (const Repair& r : repairs)
        c.exec(db::writes({r.table}, r.sql()), r.params());
    return int(repairs.size());
}

}

// --- Opening ---------------------------------------------------------------------------------

void ensure_verify_bill_columns(db::Connection& c)
{
    // Statements elsewhere name these columns, among them wt_set, cgst_value and total_bags. This
    // has to run before them on a database that may not have the columns yet.
    const struct { const char* table; const char* column; const char* type; } columns[] = {
        {"head_master", "Vat_To", "Bigint"},          {"head_master", "Pkng_Rate", "Money"},
        {"head_master", "Hml_Rate", "money"},         {"head_master", "wtf_rate", "money"},
        {"daily_entry_master", "wt_set", "bit"},      {"cash_book", "Total_bags", "Bigint"},
        {"cash_book", "Total_wt", "float"},           {"cash_book", "bill_number", "Bigint"},
        {"daily_entry_master", "cgst_value", "money"}, {"daily_entry_master", "sgst_value", "money"},
        {"cash_book", "cgst", "money"},               {"cash_book", "sgst", "money"},
        {"cash_book", "in_the_bill_of", "varchar(250)"},
    };
    for (const auto& col : columns) ensure_column(c, col.table, col.column, col.type);
}

void clear_left_out_marks(db::Connection& c, qint64 fid)
{
    lots::clear_left_out_marks(c, fid);
}

void fix_verify_bill_data(db::Connection& c, qint64 fid)
{
    // Both repairs take effect together or not at all. The amounts are limited to the firm,
    // whereas the cancel marks are cleared without naming one.
    db::Transaction tx(c);
    lots::zero_empty_amounts(c, fid);
    heads::clear_cancel_marks(c);
    tx.commit();
}

namespace {
// Joins the two reads by date. `date_rows` decides which dates appear and in what order; a date
// found only in `without_rows` is dropped, and one missing there keeps the default count.
std::vector<PendingDate> pending_dates_of(const db::Rows& without_rows, const db::Rows& date_rows)
{
    std::map<QDate, qint64> without;
    for (const db::Row& r : without_rows) without[r.date("tranct_date")] = r.i64("n");
    std::vector<PendingDate> out;
    for (const db::Row& r : date_rows) {
        PendingDate p;
        p.date = r.date("tranct_date");
        const auto it = without.find(p.date);
        if (it != without.end()) p.agents_without_bill_no = it->second;
        out.push_back(p);
    }
    return out;
}

// An empty result gives a null QVariant, which the bill-number reader turns into 0.
QVariant first_value(const db::Rows& rows) { return rows.empty() ? QVariant() : rows.front().value(0); }
}

std::vector<PendingDate> pending_dates(db::Connection& c, qint64 fid)
{
    // The results come back in the order of the reads, so rows[0] holds the counts and rows[1] the
    // dates.
    const std::vector<db::Rows> rows =
        c.query_together({lots::agents_without_bill_number_read(fid), lots::unposted_dates_read(fid)});
    return pending_dates_of(rows[0], rows[1]);
}

QDate earliest_pending_date(db::Connection& c, qint64 fid) { return lots::earliest_unposted_date(c, fid); }

qint64 largest_urd_bill_no(db::Connection& c, qint64 fid) { return lots::largest_urd_bill_no(c, fid); }

// Hands run_repairs the marks, the empty amounts and the weights, together with the caller's own
// reads. `unposted_weights` points at rows that one of those reads fills, so it is looked at
// inside the callback and not before the call; the rows must live until the call returns. With a
// null pointer no weights are rewritten.
void clear_marks_and_fix_data(db::Connection& c, qint64 fid, ReadsTogether with, const db::Rows* unposted_weights)
{
    std::vector<Repair> amounts;
    for (const char* col : {"amt1", "amt2", "amt3", "amt4"})
        amounts.push_back({QString("UPDATE daily_entry_master SET %1 = ?").arg(col), {Money()}, "daily_entry_master",
                           QString("%1 IS NULL AND fid = ?").arg(col), {fid}});
    // This repair names no firm: it clears the cancel marks of all accounts, while the lot repairs
    // are limited to `fid`.
    amounts.push_back({"UPDATE head_master SET is_cancelled = NULL", {}, "head_master", "is_cancelled IS NOT NULL", {}});
    // The lots' weights read with the looks are rewritten in the repairs' transaction.
    const FoundRepairs weights = [unposted_weights] {
        return unposted_weights ? weight_repairs(*unposted_weights) : std::vector<Repair>();
    };
    run_repairs(c,
                {{{"UPDATE daily_entry_master SET is_removed = 0", {}, "daily_entry_master", "is_removed = 1 AND fid = ?",
                   {fid}}},
                 amounts},
                std::move(with), {}, weights);
}

// Only queues the reads. The callbacks fill `o` when the caller runs them, so `o` has to stay
// alive and in place until then.
void read_verify_opening_with(ReadsTogether& reads, qint64 fid, VerifyOpening& o)
{
    o = VerifyOpening{};
    // The counts are needed again when the dates arrive, after this function has returned, so both
    // callbacks share ownership of them. The read of the counts must be added before that of the
    // dates, whose callback uses them.
    auto without = std::make_shared<db::Rows>();
    const auto [without_sql, without_params] = lots::agents_without_bill_number_read(fid);
    reads.add(without_sql, without_params, [without](db::Rows&& rows) { *without = std::move(rows); });
    const auto [dates_sql, dates_params] = lots::unposted_dates_read(fid);
    reads.add(dates_sql, dates_params, [without, &o](db::Rows&& rows) { o.dates = pending_dates_of(*without, rows); });
    const auto [earliest_sql, earliest_params] = lots::earliest_unposted_read(fid);
    reads.add(earliest_sql, earliest_params, [&o](db::Rows&& rows) { o.earliest = db::to_date(first_value(rows)); });
    const auto [urd_sql, urd_params] = lots::largest_urd_bill_read(fid);
    reads.add(urd_sql, urd_params, [&o](db::Rows&& rows) { o.urd_bill_no = first_value(rows).toLongLong(); });
}

VerifyOpening read_verify_opening(db::Connection& c, qint64 fid)
{
    ReadsTogether reads;
    VerifyOpening o;
    read_verify_opening_with(reads, fid, o);
    reads.run(c);
    return o;
}

void read_unposted_weights_with(ReadsTogether& reads, qint64 fid, db::Rows& lots)
{
    const auto [sql, params] = lots::unposted_weights_read(fid);
    // The callback keeps a reference to `lots`, which therefore has to outlive the run of the
    // reads. The same holds for the posted weights below.
    reads.add(sql, params, [&lots](db::Rows&& rows) { lots = std::move(rows); });
}

int write_unposted_weights(db::Connection& c, const db::Rows& lots)
{
    // The lots' own upkeep, no document: the rewrites and their COMMIT go in one wait, and a
    // screen whose lots all agree with their bags sends nothing.
    const std::vector<Repair> repairs = weight_repairs(lots);
    if (repairs.empty()) return 0;
    db::Transaction tx(c);
    for (const Repair& r : repairs)
        c.exec(db::writes({r.table}, r.sql()), r.params());
    tx.commit_in_one_wait();
    return int(repairs.size());
}

int reweigh_unposted_lots(db::Connection& c, qint64 fid)
{
    ReadsTogether reads;
    db::Rows lots;
    read_unposted_weights_with(reads, fid, lots);
    reads.run(c);
    return write_unposted_weights(c, lots);
}

int reweigh_posted_lots(db::Connection& c, qint64 fid)
{
    // The lots due are read inside the transaction that rewrites them, unlike on the unposted
    // route, where the read comes first and a transaction is opened only when something differs.
    db::Transaction tx(c);
    const int written = write_weights(c, lots::posted_lots_due(c, fid));
    tx.commit();
    return written;
}

void read_posted_weights_with(ReadsTogether& reads, qint64 fid, db::Rows& lots)
{
    const auto [sql, params] = lots::posted_lots_due_read(fid);
    reads.add(sql, params, [&lots](db::Rows&& rows) { lots = std::move(rows); });
}

// Rewrites the named lots from their bags and returns how many were written. A code that finds no
// lot of the firm is skipped and not counted, and an empty list opens no transaction.
int reweigh_lots(db::Connection& c, qint64 fid, const std::vector<qint64>& lot_codes)
{
    if (lot_codes.empty()) return 0;
    db::Transaction tx(c);
    int written = 0;
    for (qint64 code : lot_codes) {
        // A lot told to be re-weighed is written whatever it held.
        const auto lot = lots::lot_weights(c, fid, code);
        if (!lot) continue;
        const auto [q, kg] = split_weight(lot->weight("w"));
        lots::set_weighed(c, code, q, kg);
        ++written;
    }
    tx.commit();
    return written;
}

std::vector<qint64> unposted_lots_of_agent(db::Connection& c, qint64 fid, qint64 hd_id)
{
    return lots::unposted_lot_codes_of_agent(c, fid, hd_id);
}

// --- The day's agent list --------------------------------------------------------------------

AgentBillRows Verify_Bill(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id)
{
    return unposted_bills(c, date, fid, it_id, QString());
}

AgentBillRows Verify_Bill_of_a_like_name(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id,
                                         const QString& name)
{
    return unposted_bills(c, date, fid, it_id, name);
}

AgentBillRows display_verified_Bills(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id,
                                     const std::optional<QString>& name)
{
    return day_bills(c, verified_bills_read(date, fid, it_id, name));
}

namespace {
// The day's weights by agent: its lots' and their bags'.
struct DayWeights {
    // Keyed by hd_id. An agent missing from one of the maps has no weight on that side.
    std::map<qint64, Weight> lots, bags;
};
void read_day_weights_with(ReadsTogether& reads, const QDate& date, qint64 fid, DayWeights& w)
{
    // Emptied first, so a structure used a second time does not keep the agents of an earlier day.
    w = DayWeights{};
    const auto [lots_sql, lots_params] = lots::agent_weights_of_day_read(fid, date);
    reads.add(lots_sql, lots_params, [&w](db::Rows&& rows) {
        for (const db::Row& r : rows) w.lots[r.i64("hd_id")] = r.weight("w");
    });
    const auto [bags_sql, bags_params] = lots::agent_bag_weights_of_day_read(fid, date);
    reads.add(bags_sql, bags_params, [&w](db::Rows&& rows) {
        for (const db::Row& r : rows) w.bags[r.i64("hd_id")] = r.weight("w");
    });
}
// Compares the two weights of each given agent exactly, with no tolerance. A missing entry counts
// as 0: an agent with 500 kg of lots and no bags differs, while one missing from both maps agrees.
std::set<qint64> agents_differing(const DayWeights& w, const std::set<qint64>& agents)
{
    const auto of = [](const std::map<qint64, Weight>& m, qint64 a) {
        const auto found = m.find(a);
        return found == m.end() ? Weight() : found->second;
    };
    std::set<qint64> out;
    for (qint64 a : agents)
        if (of(w.lots, a) != of(w.bags, a)) out.insert(a);
    return out;
}
}

std::set<qint64> agents_with_weight_difference(db::Connection& c, const QDate& date, qint64 fid,
                                               const std::set<qint64>& agents)
{
    // The lots' weights and their bags', in one wait.
    ReadsTogether reads;
    DayWeights w;
    read_day_weights_with(reads, date, fid, w);
    reads.run(c);
    return agents_differing(w, agents);
}

ChargeRates charge_rates_of(const RatesOfDate& s)
{
    // The values are matched to the fields of ChargeRates by position alone. A field added or
    // moved there needs the same change here, or rates of the same type would change places
    // unnoticed.
    return {s.rate_bagpkng,  s.rate_bagkhml,  s.rate_wtf,      s.rate_cmn,      s.rate_cess,
            s.rate_vat,      s.item_igst,     s.rate_asf,      s.rate_anpkng,   s.rate_bodhpkng,
            s.rate_plstpkng, s.rate_ankhml,   s.rate_bodhkhml, s.rate_plstkhml};
}

// Percentages are taken to paise at once: 2 percent of 1234.50 is 24.69.
Money bill_percent(Money amount, Money pct) { return amount.percent(pct.to_double(), 2, Money::Rounding::HalfEven); }

// Charges per bag keep four decimals, finer than a paisa. That is why the grand total can carry
// fractions of a paisa and why agent_bill_figures decides separately whether to round them away
// first.
Money bill_per_bag(Money rate, double bags) { return rate.times(bags, 4, Money::Rounding::HalfEven); }

// Picks the rates by lot type, place and era, then works out the charges, tax, total and rounding.
// When a rate it needs is missing it returns early with `computed` false. The list then leaves the
// figure cells blank, the grand total is read back as 0, and first_unreviewed_bill stops at that
// row.
BillFigures agent_bill_figures(const AgentBillRow& row, const FigureSources& src)
{
    BillFigures f;
    const Money a = row.amount;
    const Money e = row.expenses();
    const double bags = row.total_bags;
    // The special rules of the name search apply on VAT days only; on a GST day both kinds of list
    // follow the same path.
    const bool name_rule = src.rule == FigureRule::name_search && !src.gst_era;
    bool round_total = true;   // the grand total is taken to paise before it is rounded to rupees
    bool gst_rd = false;

    switch (row.tp) {
    case lot_rd: {
        const bool market = row.place == "Rerovo" || row.place == "Hubli";
        if (market) {
            // A Hubli bill uses the town's own rates and does not fall back on the day's: without
            // them it stays uncomputed.
            const ChargeRates* r = row.place == "Hubli" ? src.hubli : src.day;
            if (!r) return f;
            f.packing = bill_per_bag(r->packing, bags);
            f.hamali = bill_per_bag(r->hamali, bags);
            f.weighing_fee = bill_per_bag(r->weighing_fee, bags);
            f.commission = bill_percent(a, r->commission);
            f.cess = bill_percent(a, r->cess);
            if (src.gst_era) {
                gst_rd = true;
                // On GST days commission and cess are taxed too, on VAT days they are not. With
                // goods of 10000.00, charges of 300.00, commission of 200.00 and cess of 150.00, a
                // rate of 5 percent gives 532.50 on 10650.00 under GST and 515.00 on 10300.00
                // under VAT.
                f.tax = bill_percent(a + f.packing + f.hamali + f.weighing_fee + f.commission + f.cess, r->igst);
            } else {
                f.tax = bill_percent(a + f.packing + f.hamali + f.weighing_fee, r->vat);
                f.vat_rate_shown = r->vat;
            }
            round_total = name_rule;
            break;
        }
        // When there is no map the iterator is only a placeholder. The next line tests the map
        // first, so the placeholder is never compared or followed.
        const auto found = src.agents ? src.agents->find(row.hd_id) : std::map<qint64, AgentOwnRates>::const_iterator();
        if (!src.agents || found == src.agents->end()) return f;
        const AgentOwnRates& own = found->second;
        if (name_rule) {
            // Agents of other places on the name search of a VAT day: their own charges, VAT
            // and cess at the fixed 2 and 1.5 percent.
            if (own.pkng_rate) {
                f.packing = bill_per_bag(*own.pkng_rate, bags);
                f.hamali = bill_per_bag(own.hml_rate.value_or(Money()), bags);
                f.weighing_fee = bill_per_bag(own.wtf_rate.value_or(Money()), bags);
                f.commission = bill_percent(a, own.cmn_rate.value_or(Money(2)));
                // An agent whose vat_to is 1 is taxed on the goods alone, the others on goods,
                // packing, hamali and weighing fee.
                f.tax = own.vat_to.value_or(0) == 1 ? bill_percent(a, Money(2))
                                                     : bill_percent(a + f.packing + f.hamali + f.weighing_fee, Money(2));
            }
            // Charged even when the agent has no packing rate. Such a bill still counts as
            // computed, with its other charges and tax at 0, whereas the path below gives up
            // without that rate.
            f.cess = bill_percent(a, Money::from_text("1.5"));
            f.vat_rate_shown = Money(2);
            break;
        }
        if (!own.pkng_rate || !src.day) return f;
        f.packing = bill_per_bag(*own.pkng_rate, bags);
        f.hamali = bill_per_bag(own.hml_rate.value_or(Money()), bags);
        f.weighing_fee = bill_per_bag(own.wtf_rate.value_or(Money()), bags);
        // The charges per bag come from the agent's own rates in both eras. Commission and cess
        // follow the agent's rate and the fixed 1.5 percent on GST days, but the day's rates on
        // VAT days, so their order relative to the tax matters only in the GST branch, which taxes
        // them.
        if (src.gst_era) {
            gst_rd = true;
            f.commission = bill_percent(a, own.cmn_rate.value_or(Money(2)));
            f.cess = bill_percent(a, Money::from_text("1.5"));
            f.tax = bill_percent(a + f.packing + f.hamali + f.weighing_fee + f.commission + f.cess, src.day->igst);
        } else {
            f.tax = bill_percent(a + f.packing + f.hamali + f.weighing_fee, src.day->vat);
            f.commission = bill_percent(a, src.day->commission);
            f.cess = bill_percent(a, src.day->cess);
            f.vat_rate_shown = src.day->vat;
        }
        // The fractions of a paisa stay in the total and can move the rupee: 1000.5004 rounds to
        // 1001, whereas rounding to 1000.50 first would give 1000, the even rupee.
        round_total = false;
        break;
    }
    case lot_builty:
        if (!src.day) return f;
        f.tax = bill_percent(a, src.day->vat);
        f.vat_rate_shown = src.day->vat;
        break;
    case lot_interstate:
        if (!src.day) return f;
        // Interstate tax is taken at the rate stored with the group's first lot, not at the day's
        // rate.
        f.tax = bill_percent(a, row.vat_rt);
        f.vat_rate_shown = src.day->vat;
        break;
    case lot_urd:
        if (!src.day) return f;
        // No tax is charged for this type, but the day's rates must still be present for the bill
        // to count as computed.
        f.vat_rate_shown = src.day->vat;
        break;
    default:
        // Other lot types, stock transfers among them, get no figures.
        return f;
    }

    f.computed = true;
    if (gst_rd) {
        // Each half is rounded by itself and the grand total adds the two halves.
        f.gst_half = f.tax.divided_by(2, 2, Money::Rounding::HalfEven);
        // A tax of 532.55 halves to 266.275, which rounds to 266.28, so the total takes in 532.56
        // and not 532.55. Adding f.tax here would no longer agree with the two tax rows of the
        // voucher. The expenses `e` enter the total without being taxed.
        f.grand_total = a + f.packing + f.hamali + *f.gst_half + *f.gst_half + f.commission + f.cess + f.weighing_fee + e;
        // Commission and cess belong to the taxable value here because the GST voucher has no
        // lines for them. On VAT days, in the branch below, they are left out, since there they
        // are debited to their own accounts.
        f.taxable_value = round_paise(a + f.packing + f.hamali + f.weighing_fee + f.commission + f.cess);
        f.vat_rate_shown.reset();
    } else {
        f.grand_total = a + f.packing + f.hamali + f.tax + f.commission + f.cess + f.weighing_fee + e;
        f.taxable_value = round_paise(a + f.packing + f.hamali + f.weighing_fee);
    }
    if (round_total) f.grand_total = round_paise(f.grand_total);
    f.rounded_total = f.grand_total.round(0, Money::Rounding::HalfEven);
    // The sign shows the direction: a total of 1000.40 becomes 1000 with -0.40, and one of 1000.60
    // becomes 1001 with 0.40.
    f.round_off = round_paise(f.rounded_total - f.grand_total);
    return f;
}

// Lays a row out by fixed column positions, which list_bill_from_cells reads back. Cells 8 and 11
// to 19 stay empty when the figures were not computed. The agent's number goes into both 9 and 20,
// of which posting reads 9.
QStringList agent_list_cells(int serial, const AgentBillRow& row, const BillFigures& f)
{
    QStringList cells;
    for (int i = 0; i < kAgentListColumns; ++i) cells << QString();
    cells[0] = QString::number(serial);
    cells[1] = row.partyname;
    cells[2] = row.place;
    cells[3] = QString::number(row.lots);
    cells[4] = plain_number_text(row.total_bags);
    cells[5] = format_00_00(row.weight);
    cells[6] = format_00_00(row.amount);
    cells[7] = QString::number(row.tp);
    if (row.agents_bill_number) cells[9] = cells[20] = *row.agents_bill_number;
    cells[10] = QString::number(row.hd_id);
    cells[21] = plain_number_text(row.expenses());
    cells[22] = QString::number(row.lot_code);
    if (f.computed) {
        cells[8] = format_00_00(f.rounded_total);
        cells[11] = plain_number_text(f.round_off);
        cells[12] = plain_number_text(f.packing);
        cells[13] = plain_number_text(f.hamali);
        cells[14] = plain_number_text(f.weighing_fee);
        cells[15] = plain_number_text(f.tax);
        cells[16] = plain_number_text(f.commission);
        cells[17] = plain_number_text(f.cess);
        cells[18] = plain_number_text(f.taxable_value);
        // Left empty when no rate applies, so that reading the row back can tell a missing rate
        // from a rate of 0.
        if (f.vat_rate_shown) cells[19] = plain_number_text(*f.vat_rate_shown);
    }
    return cells;
}

// Builds the list in three stages: one combined read, a check of lot weights against bag weights,
// then the figures. An agent whose weights still disagree ends the work early, with
// weight_mismatch set and no rows or figures. On success figures[i] belongs to rows[i]. The
// caller's reads in `also` run with the first wait, so their results are there in either case.
DayList build_day_list(const Books& b, const DayListRequest& req, ReadsTogether also)
{
    DayList out;
    db::Connection& c = b.db;
    const bool name_search = req.name.has_value();
    const DayBillsRead bills = req.verified ? verified_bills_read(req.date, req.fid, req.it_id, req.name)
                                            : unposted_bills_read(req.date, req.fid, req.it_id,
                                                                  name_search ? *req.name : QString());
    // Runs the same selection again, for the case that re-weighing has changed the lots already
    // read.
    const auto fetch = [&] { return day_bills(c, bills); };

    // The day's lots, their weights and their bags', the day's rates and the agents' own
    // rates, with the caller's reads, in one wait.
    ReadsTogether reads = std::move(also);
    db::Rows lots;
    reads.add(agent_bills_sql(bills.condition, bills.by_bill), bills.params,
              [&lots](db::Rows&& rows) { lots = std::move(rows); });
    DayWeights weights;
    read_day_weights_with(reads, req.date, req.fid, weights);
    RatesOfDay day_rates;
    read_rates_of_day_with(b, reads, req.date, day_rates);
    std::map<qint64, AgentOwnRates> own_rates;
    read_agents_own_rates_of_day_with(reads, req.fid, req.date, own_rates);
    reads.run(c);

    out.rows = agent_bills_of(lots, bills.by_bill);
    std::set<qint64> agents;
    for (const AgentBillRow& r : out.rows) agents.insert(r.hd_id);
    std::set<qint64> differing = agents_differing(weights, agents);
    // Only the name search repairs weights by itself; the commodity list goes straight on to
    // report the mismatch.
    if (name_search && !differing.empty()) {
        // The agents whose weights differ and who have lots not yet posted get those lots
        // re-weighed from their bags, once; the list is then built again.
        std::vector<qint64> lots;
        for (const AgentBillRow& r : out.rows) {
            if (!differing.count(r.hd_id)) continue;
            differing.erase(r.hd_id);
            const auto own = unposted_lots_of_agent(c, req.fid, r.hd_id);
            // An agent with no unposted lots has just been taken out of `differing` and stays out:
            // there is nothing to re-weigh, so its difference does not hold up the list.
            if (own.empty()) continue;
            lots.insert(lots.end(), own.begin(), own.end());
            differing.insert(r.hd_id);
        }
        if (!lots.empty()) {
            out.lots_reweighed = reweigh_lots(c, req.fid, lots);
            out.rows = fetch();
            agents.clear();
            for (const AgentBillRow& r : out.rows) agents.insert(r.hd_id);
            // The weights are compared afresh because the first comparison was made before the
            // rewrite. Agents without unposted lots are filtered out again, as in the first round.
            differing = agents_with_weight_difference(c, req.date, req.fid, agents);
            std::set<qint64> still;
            for (qint64 a : differing)
                if (!unposted_lots_of_agent(c, req.fid, a).empty()) still.insert(a);
            differing = still;
        }
    }
    for (const AgentBillRow& r : out.rows)
        if (differing.count(r.hd_id)) {
            // The first differing agent in list order is reported alone; any others show up when
            // the list is next built.
            out.weight_mismatch = r.hd_id;
            out.rows.clear();
            return out;
        }

    FigureSources src;
    src.gst_era = is_gst_era(b, req.date);
    src.rule = name_search ? FigureRule::name_search : FigureRule::commodity_list;
    const bool name_rule = src.rule == FigureRule::name_search && !src.gst_era;
    bool need_day = false, need_hubli = false;
    // Finds out which rates the rows will ask for, so that no rates are taken or copied for a day
    // that does not use them. RD agents of other places on the name search of a VAT day need none,
    // as they go by their own rates and fixed percentages.
    for (const AgentBillRow& r : out.rows) {
        if (r.tp == lot_rd && r.place == "Hubli") need_hubli = true;
        if (r.tp == lot_urd || r.tp == lot_builty || r.tp == lot_interstate) need_day = true;
        if (r.tp == lot_rd && (r.place == "Rerovo" || r.place == "Hubli" || !name_rule)) need_day = true;
    }
    std::optional<ChargeRates> day, hubli;
    if (need_day || need_hubli) {
        // A day without the item's rates has them copied from its latest.
        std::optional<RatesOfDate> rates = take_rates_of_day(day_rates, req.it_id);
        if (!rates) rates = load_missing_rates_of_date(b, req.it_id, req.date);
        // The day's rates are copied out before load_hubli_rates is handed the same object to
        // change. Taking them afterwards could give the day's bills the town's rates.
        day = charge_rates_of(*rates);
        if (need_hubli) {
            const TownRates town = load_hubli_rates(b, req.it_id, req.date, *rates);
            // With any other outcome the Hubli pointer stays null and those bills remain
            // uncomputed. The flag for the caller is raised only when no town rates were entered.
            if (town == TownRates::loaded) hubli = charge_rates_of(*rates);
            out.hubli_rates_missing = town == TownRates::none_entered;
        }
    }
    // The sources point at local variables, so they may not be kept beyond this call. A null
    // pointer tells agent_bill_figures that the rates are missing.
    src.day = day ? &*day : nullptr;
    src.hubli = hubli ? &*hubli : nullptr;
    src.agents = &own_rates;

    for (const AgentBillRow& r : out.rows) {
        out.figures.push_back(agent_bill_figures(r, src));
        if (out.figures.back().gst_half) out.last_gst_half = out.figures.back().gst_half;
        if (r.tp == lot_urd) ++out.urd_rows;
    }
    return out;
}

DaySummary day_purchase_summary(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id)
{
    ReadsTogether reads;
    DaySummary out;
    read_day_purchase_summary_with(reads, date, fid, it_id, out);
    reads.run(c);
    return out;
}

void read_day_purchase_summary_with(ReadsTogether& reads, const QDate& date, qint64 fid, qint64 it_id, DaySummary& out)
{
    // Cleared at once, so that an earlier day's figures are not shown if the callback does not
    // run.
    out = DaySummary{};
    const auto [sql, params] = lots::day_purchase_value_read(fid, date, it_id);
    reads.add(sql, params, [&out](db::Rows&& rows) {
        const db::Row* r = rows.empty() ? nullptr : &rows.front();
        const auto value = [r](const char* column) -> std::optional<Money> {
            // A missing row or a null sum means no value, not 0, and day_summary_caption then
            // leaves that part out. A raw sum of 12345678000 becomes 12345.68.
            if (!r || r->is_null(column)) return std::nullopt;
            // rate is held in ten-thousandths: the sum over 10^6 is the value in
            // rupees, taken to paise once, as the caption shows it.
            return Money(1).times(r->dbl(column) / 1000000.0, 2, Money::Rounding::HalfAwayFromZero);
        };
        out = {value("v"), value("p")};
    });
}

QString day_summary_caption(const DaySummary& s)
{
    QString caption;
    if (s.total) caption = "Total :" + format_00_00(*s.total);
    if (s.pending) caption += "  Pending :" + format_00_00(*s.pending);
    return caption;
}

// --- The agent's own bill number -------------------------------------------------------------

AgentBillNumberResult store_agents_bill_number(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id,
                                               int lot_type, qint64 it_id, const QDate& year_from,
                                               const QDate& year_to, const QString& text)
{
    // Under the firm's lock, sent with the lots' write and COMMIT: the agent's billed lots read
    // before it are read again under it, so a bill posted meanwhile with the number refuses
    // it (journal::as_journal_save).
    AgentBillNumberResult out;
    out.lots = journal::as_journal_save(c, fid, [&](std::vector<db::Changed>& changed) {
        // The body may run a second time under the lock, so the result of the first run is wiped
        // before anything is decided.
        out = AgentBillNumberResult{};
        // A text without a leading number, or with 0, counts as a request to clear the number. No
        // check for earlier use is needed then.
        if (read_leading_number(text).is_zero()) {
            out.kind = AgentBillNumberResult::cleared;
            changed.push_back(lots::clear_agents_bill_number(c, fid, date, hd_id, lot_type, it_id));
            return;
        }
        // The refusal returns before anything is added to `changed`, so no lot is written.
        // `out.lots` is filled from the return value once the body has finished.
        if (const std::optional<QDate> used = lots::agents_bill_number_used_on(c, hd_id, year_from, year_to, date, text)) {
            out.kind = AgentBillNumberResult::refused;
            out.used_on = *used;
            return;
        }
        out.kind = AgentBillNumberResult::stored;
        changed.push_back(lots::set_agents_bill_number(c, fid, date, hd_id, lot_type, text));
    });
    return out;
}

// --- Posting -----------------------------------------------------------------------------------

ListBill list_bill_from_cells(const QStringList& cells)
{
    // A position beyond the end of the row reads as empty text, so a short row yields zeros
    // instead of failing.
    const auto cell = [&cells](int i) { return i < cells.size() ? cells[i] : QString(); };
    const auto number = [&](int i) { return read_leading_number(cell(i)); };
    ListBill b;
    b.party_name = cell(1);
    b.bags = number(4).to_double();
    b.weight = read_leading_weight(cell(5));
    b.basic_value = number(6);
    b.lot_type = int(read_leading_whole_number(cell(7)));
    b.grand_total = number(8);
    b.agents_bill_number = cell(9);
    b.hd_id = read_leading_whole_number(cell(10));
    b.round_off = number(11);
    b.packing = number(12);
    b.hamali = number(13);
    b.weighing_fee = number(14);
    b.tax = number(15);
    b.commission = number(16);
    b.cess = number(17);
    b.taxable_value = number(18);
    // A blank cell leaves the rate unset. The voucher's type text and the register both treat an
    // unset rate as 0, but the difference is kept in the bill.
    if (!cell(19).trimmed().isEmpty()) b.vat_rate = number(19);
    b.other_expenses = number(21);
    return b;
}

bool bill_is_ready(const ListBill& bill)
{
    // The list's posting passes no expense lines to the voucher, so other expenses held in the
    // grand total would end up in the round-off. Bills with such expenses, and interstate bills,
    // therefore do not qualify.
    return read_leading_number(bill.agents_bill_number) > Money() && bill.lot_type != lot_interstate &&
           bill.other_expenses.is_zero();
}

namespace {

// The posting of a bill of the verification's list, its steps as document_save::run_steps
// runs them:
//  1. in one wait: the next purchase bill number, the day's unposted lots of the agent, the
//     journal's accounts, the agent's TDS state (a TDS bill) and the voucher id, read again
//     by the server under the firm's number lock, which goes with the rows; no lot left (posted already, or the list out of date): nothing is posted
//     and the number is not used;
//  2. stamp_lots: those lots take the number (on the range route with the bill's figures);
//  3. write_figures: the charges on the bill's figures lot, or the purchase register's row;
//  4. post: the bill's journal and the agent's TDS, its rows sent with the bill's, and
//     commit.
class ListBillPosting : public document_save::Document {
public:
    // Keeps references to the books, the day and the bill, so all three must outlive the document;
    // post_list_bill runs it to the end within its own call. The one tax figure of the list is
    // split here by era: on GST days into two rounded halves with the VAT at 0, on VAT days into
    // the VAT alone.
    ListBillPosting(db::Connection&, const Books& books, const PostingDay& day, const ListBill& bill, PostRoute route)
        : books(books), c(books.db), day(day), bill(bill), route(route), gst(is_gst_era(books, day.date)), vat(gst ? Money() : bill.tax),
          gst_half(gst ? bill.tax.divided_by(2, 2, Money::Rounding::HalfEven) : Money()),
          figures{{"rndf", bill.round_off}, {"agnt_amt", bill.grand_total}, {"pkng", bill.packing},
                  {"hml", bill.hamali},     {"wtf", bill.weighing_fee},     {"asf", Money()},
                  {"vat", vat},             {"cgst_value", gst_half},       {"sgst_value", gst_half},
                  {"dal", bill.commission}, {"ces", bill.cess},             {"roundoff", bill.round_off},
                  {"others", Money()}}
    {
    }
    // None: the list's bill was taken meanwhile (posted already, or the list out of date).
    std::optional<PostedBill> result() const { return posted; }

    QString lock_key() const override { return "daily_entry_master"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        // What is assigned in this step are handles whose values arrive only when the reads have
        // run. They are first looked at in check_read.
        number = ahead.next_number(day.fid, "daily_entry_master", "purchase_bill_number");
        const auto [lots_sql, lots_params] =
            lots::unbilled_lots_of_agent_read(day.fid, bill.hd_id, bill.lot_type, day.date, day.it_id);
        lots = ahead.rows(lots_sql, lots_params);
        QStringList accounts = purchase_journal_account_names() << item_purchase_account(day.item_name);
        // The TDS account is read ahead only when a deduction can follow, under the same test that
        // fills agent_tds.
        if (tds_posted()) accounts << commission_tds_account_name();
        ahead.accounts(day.fid, accounts, {bill.hd_id}, {});
        if (tds_posted()) agent_tds.emplace(ahead.read_of<AgentTdsAhead>(day.fid, bill.hd_id, day.year_from));
        voucher = ahead.voucher_id(day.date);
    }
    void check_read() override
    {
        posted.p_bl_no = number.value();
        // Posted already, or the list is out of date: the number is not used.
        if (lots->empty()) document_save::refuse(std::optional<PostedBill>());
        for (const db::Row& r : *lots) lot_codes.insert(r.i64("lot_code"));
    }
    // The bill number comes with the declared reads, so nothing is left to take at this step.
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void write_rows(document_save::Ahead&) override
    {
        stamp_lots();
        write_figures();
    }
    void post() override { post_journal(); }

private:
    const Books& books;
    db::Connection& c;
    const PostingDay& day;
    const ListBill& bill;
    const PostRoute route;
    // Members are initialised in the order of declaration, and each of gst, vat, gst_half and
    // figures is computed from those before it. Moving one of them would make it read a value that
    // is not yet set.
    const bool gst;
    const Money vat;
    const Money gst_half;
    // The bill's figures, as its figures lot (or, on the range route, every lot) keeps them.
    const bill_figures::Columns figures;
    PostedBill posted;
    NumberAhead number;
    std::shared_ptr<db::Rows> lots;
    std::set<qint64> lot_codes;  // the lots the bill takes, read under the lock
    document_save::TakenVoucherId voucher;
    std::optional<AgentTdsAhead> agent_tds;

    // Deductions follow only RD bills posted with the post_amounts route by a firm that deducts
    // TDS. On the range route agent_tds stays empty and post_journal leaves the deduction out.
    bool tds_posted() const { return route == PostRoute::post_amounts && day.firm_is_tds && bill.lot_type == lot_rd; }

    void stamp_lots()
    {
        // The range route writes the figures to the lots together with the number. The other route
        // passes no columns here, because write_figures then puts them on one lot only.
        lots::stamp_unbilled_lots_of_agent(c, day.fid, bill.hd_id, bill.lot_type, day.date, day.it_id, posted.p_bl_no,
                                           bill.agents_bill_number,
                                           route == PostRoute::range ? figures : bill_figures::Columns());
    }

    void write_figures()
    {
        // The register row belongs to the range route. With post_amounts the register's figures go
        // onto the agent's journal row instead, as full figures.
        if (route != PostRoute::post_amounts) {
            write_register();
            return;
        }
        // The charges on the bill's figures lot, the bill's other lots cleared of them.
        bill_figures::write(c, {day.fid, posted.p_bl_no, day.date}, bill_figures::Layout::first_lot, figures);
    }

    void write_register()
    {
        PurchaseRegisterEntry e;
        e.fid = day.fid;
        e.hd_id = bill.hd_id;
        e.date = day.date;
        e.p_bl_no = posted.p_bl_no;
        e.commission = bill.commission;
        e.billno = read_leading_whole_number(bill.agents_bill_number);
        e.tax_amt = bill.taxable_value;
        e.tax_rt = bill.vat_rate.value_or(Money());
        e.tp = bill.lot_type;
        // Commission 200.00, cess 150.00 and a round-off of -0.40 give 349.60. The charges per bag
        // are not part of it, as they are already in the taxable value.
        e.expns = bill.commission + bill.cess + bill.round_off;
        e.ttl = bill.grand_total;
        e.vat = bill.tax;
        e.it_id = day.it_id;
        e.ttl_wt = bill.weight;
        write_purchase_register(c, e);
    }

    void post_journal()
    {
        PurchaseJournal j;
        j.fid = day.fid;
        j.date = day.date;
        j.p_bl_no = posted.p_bl_no;
        j.agent = bill.hd_id;
        j.lot_type = bill.lot_type;
        j.it_id = day.it_id;
        j.item_name = day.item_name;
        j.agents_bill_number = bill.agents_bill_number;
        j.gst_era = gst;
        j.grand_total = bill.grand_total;
        j.taxable_value = bill.taxable_value;
        j.vat = vat;
        // Both halves are 0 on VAT days, just as the VAT is 0 on GST days, so the voucher receives
        // one kind of tax whichever era applies.
        j.sgst = j.cgst = gst_half;
        j.commission = bill.commission;
        j.cess = bill.cess;
        j.packing = bill.packing;
        j.hamali = bill.hamali;
        j.weighing_fee = bill.weighing_fee;
        j.round_off = bill.round_off;
        j.basic_value = bill.basic_value;
        j.bags = bill.bags;
        j.weight = bill.weight;
        j.tax_rate = bill.vat_rate;
        // The voucher id was taken with the first reads (on SQLite, here).
        j.q_id = voucher.value() > 0 ? voucher.value() : new_voucher_id_on(c, day.date);
        PurchaseJournalOptions o;
        // The range voucher keeps only bags, weight and the bill number on the agent's row; the
        // remaining figures are in the register row written before.
        if (route == PostRoute::range) o.register_figures = RegisterFigures::bags_only;
        o.sent_ahead = true;
        // The voucher must be posted before the TDS, because the deductions join it under the q_id
        // returned here.
        posted.q_id = post_purchase_bill_journal(books, j, o).q_id;
        if (agent_tds) {
            BillCommission part = purchase_journal_commission(j, o);
            // purchase_journal_commission leaves the agent's number out, so it is filled in before
            // the deduction is run.
            part.agents_bill_number = bill.agents_bill_number;
            posted.tds_deductions = run_bill_tds(books, *agent_tds, part, day.year_from, day.year_to, posted.q_id);
        }
    }
};

}

std::optional<PostedBill> post_list_bill(const Books& books, const PostingDay& day, const ListBill& bill,
                                         PostRoute route)
{
    // Gives no value when the agent has no unposted lots left under the lock; in that case nothing
    // has been written.
    return document_save::run<ListBillPosting>(books.db, day.fid, books, day, bill, route);
}

std::optional<size_t> first_unreviewed_bill(const std::vector<ListBill>& bills)
{
    for (size_t i = 0; i < bills.size(); ++i)
        if (bills[i].grand_total.is_zero()) return i;
    return std::nullopt;
}

std::optional<size_t> first_unverified_bill(const std::vector<ListBill>& bills)
{
    for (size_t i = 0; i < bills.size(); ++i)
        if (read_leading_number(bills[i].agents_bill_number).is_zero()) return i;
    return std::nullopt;
}

RowRange trimmed_range(RowRange r, int last)
{
    // Limits the range to rows 1 to `last`: 0 to 50 with 30 rows becomes 1 to 30. A start beyond
    // the last row leaves `from` above `to`, an empty range.
    r.from = std::max(r.from, 1);
    r.to = std::min(r.to, last);
    return r;
}

RowRange next_range(RowRange posted, int last)
{
    RowRange next;
    next.from = posted.to + 1;
    // Offers up to 20 rows at a time. With 45 rows and 1 to 20 posted, the next range is 21 to 40
    // and then 41 to 45. After the last row `from` comes out as 46 and `to` as 45, so nothing is
    // left.
    next.to = last - next.from >= 20 ? next.from + 19 : last;
    return next;
}

// --- Taking postings back -----------------------------------------------------------------------

namespace {

// The rows that belong to a purchase bill besides its journal: its commission, bill-wise
// TDS and register rows (of the date, when one is given).
void delete_bill_records(db::Connection& c, qint64 fid, const QDate& date, qint64 bill, qint64 p_reg_agent = 0)
{
    // An invalid date stands for no date, as when a whole bill is taken back. The agent is passed
    // on to the register alone; the commission and TDS rows are deleted by bill.
    commission_register::delete_bill_rows(c, fid, bill, date);
    tds_register::delete_bill_rows(c, fid, bill, date);
    purchase_register::delete_bill_rows(c, fid, bill, date, p_reg_agent);
}

}

void take_back_purchase_bill(db::Connection& c, const BillTakeBack& t)
{
    // Without a valid number there is no bill to take back, so neither the lock nor any delete is
    // started.
    if (t.p_bl_no <= 0) return;
    // Writes alone, under the firm's lock that goes with them and COMMIT (within a save under
    // way, under that save's lock).
    journal::as_journal_save(c, t.fid, [&](std::vector<db::Changed>&) {
        journal::delete_purchase_bill_rows(c, t.fid, t.p_bl_no, t.keep_cash_payment);
        delete_bill_records(c, t.fid, QDate(), t.p_bl_no);
        // The caller chooses what becomes of the lots: released, released and cleared, or deleted
        // with the bill. The bill's journal and register records go in each case.
        switch (t.lots) {
        case BillLots::unbilled:
            lots::unbill(c, t.fid, t.p_bl_no, t.user_id);
            break;
        case BillLots::cleared:
            lots::unbill_and_clear(c, t.fid, t.p_bl_no, t.user_id);
            break;
        case BillLots::deleted:
            lots::delete_lots_of_bill(c, t.fid, t.p_bl_no);
            break;
        }
        // Comes after the bill's journal rows are deleted, and only when the caller names the
        // agent.
        if (t.agent > 0) clean_double_tds_on(c, t.agent, t.fid);
    });
}

int cancel_posting_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 user_id)
{
    // The date's bills read first, then the firm's lock with the writes and COMMIT (the bills
    // read again under it, see journal::as_journal_save).
    int cancelled = 0;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        const std::vector<qint64> bills = lots::posted_bills_of_date(c, fid, date);
        // Assigned, not added to, so a second run of the body under the lock does not count the
        // bills twice.
        cancelled = int(bills.size());
        for (qint64 b : bills) {
            journal::delete_purchase_bill_rows_of_date(c, fid, b, date, true);
            // The date is passed along, so the bill's records of this date are the ones deleted.
            delete_bill_records(c, fid, date, b);
        }
        // The TDS of the agents whose bills go is taken back whole; their next posting
        // charges their year once.
        set_tds_date_null_on(c, date, fid);
        delete_tds_in_cancel_on(c, fid);
        heads::clear_cancel_marks_of(c, fid);
        lots::unbill_of_date(c, fid, date, user_id);
    });
    return cancelled;
}

int undo_posting_of_agents(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& agents,
                           qint64 user_id)
{
    std::vector<qint64> listed;
    for (qint64 a : agents)
        if (a > 0 && std::find(listed.begin(), listed.end(), a) == listed.end()) listed.push_back(a);
    if (listed.empty()) return 0;
    // Every listed agent's bills of the date in one read first, then the firm's lock with the
    // writes and COMMIT (the read read again under it, see journal::as_journal_save). An
    // agent's bill that an agent before it in the list took back has left the journal by its
    // turn: it is no longer the agent's.
    int undone = 0;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        // The date and the firm come before the agents, matching the order of the placeholders in
        // the query.
        db::Params params{date, fid};
        QStringList marks;
        for (qint64 a : listed) {
            marks << "?";
            params.push_back(a);
        }
        std::map<qint64, std::vector<qint64>> bills_of;
        for (const db::Row& r : c.query("SELECT DISTINCT hd_id, p_bl_no FROM cash_book WHERE tr_dt = ? AND fid = ?"
                                        " AND p_bl_no IS NOT NULL AND hd_id IN (" + marks.join(',') + ")"
                                        " ORDER BY hd_id, p_bl_no",
                                        params))
            bills_of[r.i64("hd_id")].push_back(r.i64("p_bl_no"));
        std::set<qint64> taken_back;
        // Reset here and not only at the declaration, since the body can run again under the lock.
        undone = 0;
        for (qint64 a : listed) {
            std::vector<qint64> bills;
            for (qint64 b : bills_of[a])
                if (!taken_back.count(b)) bills.push_back(b);
            // If agents 7 and 9 both have rows in bill 12, agent 7 takes it back. Agent 9 is then
            // passed over, lots and TDS included, and not counted, unless it has another bill of
            // the date.
            if (bills.empty()) continue;
            for (qint64 b : bills) {
                journal::delete_purchase_bill_rows_of_date(c, fid, b, date, false);
                // The agent is named so that only that agent's register row of the bill is
                // deleted.
                delete_bill_records(c, fid, date, b, a);
                taken_back.insert(b);
            }
            lots::unbill_of_agent_date(c, fid, date, a, user_id);
            clean_double_tds_on(c, a, fid);
            ++undone;
        }
    });
    return undone;
}

// --- Bills with differing figures ----------------------------------------------------------------

std::vector<DiffBill> show_diff_Bills(db::Connection& c, const QDate& date, qint64 fid)
{
    std::vector<DiffBill> out;
    // The agent's row is recognised by ddl_tp 1 together with a credit; the remaining rows are
    // netted as debits less credits. A voucher with a credit of 1000.00 and other rows of 950.00
    // and 50.00 gives 1000.00 on both sides. Commission TDS rows are left out because they share
    // the voucher without being part of the bill's amount. Bills whose sides agree are returned
    // too, so the comparison is left to the caller.
    const QString agent_row = "(COALESCE(ddl_tp, 0) = 1 AND credit IS NOT NULL)";
    for (const db::Row& r :
         c.query("SELECT p_bl_no, MIN(q_id) AS q_id,"
                 " SUM(CASE WHEN " + agent_row + " THEN credit END) AS agent_credit,"
                 " SUM(CASE WHEN " + agent_row + " THEN NULL ELSE COALESCE(debit, 0) - COALESCE(credit, 0) END)"
                 " AS other_debit"
                 " FROM cash_book WHERE fid = ? AND tr_dt = ? AND entr_tp = 0 AND p_bl_no IS NOT NULL"
                 " AND COALESCE(is_commission_tds, 0) = 0 GROUP BY p_bl_no ORDER BY p_bl_no",
                 {fid, date})) {
        DiffBill b;
        b.p_bl_no = r.i64("p_bl_no");
        b.q_id = r.i64("q_id");
        // SUM over nothing but nulls is null, so a bill without an agent's row has no credit at
        // all, which is different from a credit of 0.
        if (!r.is_null("agent_credit")) b.agent_credit = r.money("agent_credit");
        if (!r.is_null("other_debit")) b.other_debit = r.money("other_debit");
        // The agent is looked up from the bill's lots, as the grouped journal rows do not carry
        // it.
        b.hd_id = lots::agent_of_bill(c, fid, b.p_bl_no);
        out.push_back(b);
    }
    return out;
}

DiffCancel cancel_diff_bill(db::Connection& c, qint64 fid, const QDate& date, const DiffBill& bill, qint64 user_id)
{
    // Without a voucher id there is no voucher to search for a VAT row, so the answer is given
    // before any lock is taken.
    if (bill.q_id <= 0) return DiffCancel::no_vat_row;
    // The VAT account and its row read first, then the firm's lock with the writes and COMMIT
    // (the reads read again under it, see journal::as_journal_save).
    DiffCancel result = DiffCancel::no_vat_row;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        // Put back at the start of each run of the body, so that a result from before the lock
        // does not outlast a later run that finds no VAT row.
        result = DiffCancel::no_vat_row;
        const std::optional<qint64> vat_account = heads::first_named(c, fid, "Vat Account");
        if (!vat_account) return;
        const auto vat = c.first("SELECT debit FROM cash_book WHERE q_id = ? AND fid = ? AND hd_id = ? AND debit IS NOT NULL",
                                 {bill.q_id, fid, *vat_account});
        // A voucher without a debit to the VAT account is left as it is: both tests return before
        // the first delete.
        if (!vat) return;
        journal::delete_voucher(c, fid, bill.q_id);
        // The register row is found by its amount as well as by bill, date and agent. A bill
        // without an agent's credit is looked for with the amount 0.
        purchase_register::delete_agent_bill_row(c, fid, bill.p_bl_no, bill.agent_credit.value_or(Money()), date,
                                                 bill.hd_id);
        commission_register::delete_bill_of_date(c, fid, date, bill.p_bl_no);
        tds_register::delete_bill_of_date(c, fid, date, bill.p_bl_no);
        // The lots are released by agent and bill number together, so the agent found by
        // show_diff_Bills has to come with the bill.
        lots::unbill_of_agent_bill(c, fid, date, bill.hd_id, bill.p_bl_no, user_id);
        if (bill.hd_id > 0) clean_double_tds_on(c, bill.hd_id, fid);
        result = DiffCancel::cancelled;
    });
    return result;
}

// --- Repeated agent bill numbers ----------------------------------------------------------------

std::vector<RepeatedBillNumber> repeated_agent_bill_numbers(db::Connection& c, qint64 fid)
{
    // The fields are filled by position in the order agent, bill number, count.
    std::vector<RepeatedBillNumber> out;
    for (const db::Row& r : purchase_register::repeated_agents_numbers(c, fid))
        out.push_back({r.i64("hd_id"), r.i64("billno"), r.i64("n")});
    return out;
}

// --- Prints --------------------------------------------------------------------------------------

QString bags_report_formula(const QDate& date, qint64 fid)
{
    // Builds a record selection for a report, with the date between # signs, day first and padded
    // to two digits.
    return "{Daily_entry_master.tranct_date}=#" + date.toString("dd-MM-yyyy") + "#" +
           " and {Daily_entry_master.fid}=" + QString::number(fid);
}

QString purchase_list_formula(const QDate& date, qint64 fid)
{
    // The bounds are strict, so accounts of groups 21 and 22 with a credit above 10 are chosen.
    // The test on total_bags picks out the agent's rows, since post_purchase_bill_journal writes
    // that column to the agent's line and not to the others. A bill entered with 0 bags is
    // therefore missing from the print.
    return "{Cash_book.tr_dt}=#" + date.toString("dd-MM-yyyy") + "#" + " and {cash_book.fid}=" + QString::number(fid) +
           " and {cash_book.total_bags}>" + QString::number(0) + " and {cash_book.credit}>" + QString::number(10) +
           " and {head_master.gr_id}>" + QString::number(20) + " and {head_master.gr_id}<" + QString::number(23);
}
