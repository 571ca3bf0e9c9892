/*
 * Adds up the amount, weight and bag counts of an agent's lots with bags marked for buying, so
 * that a bill can be checked against them. The public functions differ only in how they pick the
 * lots: by paise of the rate, by the agent's bill number, or by having no purchase bill yet. Each
 * picks a Selection and a key, agent_lots_read builds the statement, and totals_of prices the rows
 * it brings. The immediate and the batched forms share both steps, so they give the same totals
 * for the same rows.
 */
#include "engine/common/mdl_lot_queries.h"
#include "engine/platform/db.h"
#include <optional>

namespace {
// Paise (0..99) of an amount rounded to two decimals.
qint64 paise_of(Money m) { return (m.round2().abs().units() / 100) % 100; }

struct LotTotals {
    Money amount;
    Weight weight;
    qint64 bags = 0, andgi = 0, bodh = 0, plastic = 0;
};

// The selection settles the SQL condition in agent_lots_read; ByPaisa also needs a second test on
// the rate, made in totals_of once the rows are read.
enum class Selection { ByPaisa, ByAgentsBill, Unbilled };

// One query lists the agent's lots of the day and item with bags marked for buying,
// each with its own rate, the kg of its marked bags of the item, its bag-kind counts
// and its gunny bags; the lots are then priced and added up here. Every selection counts
// a lot's gunny bags from its lot row, so a checked bill opened again by its agent's bill
// number shows the bought bags it was checked with.
// The statement and its values.
std::pair<QString, db::Params> agent_lots_read(qint64 item, const QDate& date, qint64 hd_id, Selection by,
                                               const db::Param& key)
{
    // Each branch holds exactly one placeholder, so `key` keeps its position in the parameters
    // whichever is chosen. Only the unbilled branch asks that the lot row itself be the agent's;
    // the other two can bring lots of another agent that have bags under this one.
    const QString lot_condition = by == Selection::ByPaisa       ? "d.paisa = ?"
                                  : by == Selection::ByAgentsBill ? "d.agents_bill_number = ?"
                                                                  : "d.purchase_bill_number IS NULL AND d.lot_number IS NOT NULL"
                                                                    " AND d.hd_id = ?";
    // The join gives one row per bag, and grouping by lot brings them back to one, so no_of_bags
    // is not multiplied by the bags weighed. The weight takes only bags of the item, while the
    // three counts take every marked bag of the lot with that column not NULL, a zero included.
    // HAVING drops lots without a marked bag of the item. The values must follow the placeholders
    // in order: `item` comes three times and `date` twice, for the bag and for the lot.
    return {"SELECT d.lot_code, d.rate, d.hd_id AS lot_hd_id, d.no_of_bags AS lot_bags, "
            "  SUM(CASE WHEN b.it_id = ? THEN COALESCE(b.ind_wt, 0) + COALESCE(b.awt, 0) + COALESCE(b.bdwt, 0) + "
            "           COALESCE(b.plwt, 0) ELSE 0 END) AS wt, "
            "  COUNT(b.awt) AS andgi, COUNT(b.bdwt) AS bodh, COUNT(b.plwt) AS plastic "
            "FROM daily_entry_master d JOIN ind_wt_master b ON b.lot_code = d.lot_code "
            "WHERE b.hd_id = ? AND b.tranct_date = ? AND b.for_buy = 1 "
            "  AND d.tranct_date = ? AND d.it_id = ? AND " + lot_condition + " "
            "GROUP BY d.lot_code, d.rate, d.hd_id, d.no_of_bags "
            "HAVING SUM(CASE WHEN b.it_id = ? THEN 1 ELSE 0 END) > 0 "
            "ORDER BY d.lot_code",
            {item, hd_id, date, date, item, key, item}};
}

LotTotals totals_of(const db::Rows& lots, qint64 hd_id, Selection by, qint64 wanted_paise)
{
    LotTotals t;
    for (const db::Row& lot : lots) {
        const Money rate = lot.money("rate");
        // The statement has matched the stored paisa; this also drops a lot whose rate has other
        // paise. With 25 wanted, a rate of 2150.25 stays and one of 2150.50 is left out.
        if (by == Selection::ByPaisa && paise_of(rate) != wanted_paise) continue;
        const Weight weight = lot.weight("wt");
        // Rounding comes before adding, so the total equals the sum of the lots' own amounts. A
        // rate of 2150.25 for 50 kg gives 1075.125, rounded to 1075.12; two such lots make
        // 2150.24, not 2150.25.
        t.amount += rate.percent(weight.to_double(), 2, Money::Rounding::HalfEven);
        t.weight += weight;
        // A lot row of another agent still adds its amount, weight and bag-kind counts, but not
        // its gunny bags.
        if (lot.i64("lot_hd_id") == hd_id) t.bags += qRound64(lot.dbl("lot_bags"));
        t.andgi += lot.i64("andgi");
        t.bodh += lot.i64("bodh");
        t.plastic += lot.i64("plastic");
    }
    return t;
}

BuyingTotals buying_totals(const LotTotals& t)
{
    // The values are matched to the fields by position, so their order must follow the declaration
    // of BuyingTotals.
    return BuyingTotals{t.amount, t.weight.to_double(), t.bags, t.andgi, t.bodh, t.plastic};
}

BuyingTotals agent_lot_totals(const Books& b, qint64 item, const QDate& date, qint64 hd_id, Selection by,
                              const db::Param& key, qint64 wanted_paise)
{
    const auto [sql, params] = agent_lots_read(item, date, hd_id, by, key);
    return buying_totals(totals_of(b.db.query(sql, params), hd_id, by, wanted_paise));
}

// The agent's bill numbers are whole numbers; any other text matches no lot.
std::optional<qint64> agents_bill_of(const QString& agents_bill_number)
{
    // Blanks around the number are allowed, so " 12 " gives 12, while an empty text, "12A" or a
    // number too large for 64 bits gives none.
    bool ok = false;
    const qint64 bill = agents_bill_number.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return bill;
}
}

BuyingTotals agent_lot_totals_by_paisa(const Books& b, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                       Money paise)
{
    // The same paise serve twice: as the key for the stored paisa and as the value the rate is
    // tested against.
    const qint64 p = paise_of(paise);
    return agent_lot_totals(b, found_item_id, date, hd_id, Selection::ByPaisa, Money(p), p);
}

BuyingTotals agent_lot_totals_by_agents_bill(const Books& b, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                             const QString& agents_bill_number)
{
    const std::optional<qint64> bill = agents_bill_of(agents_bill_number);
    if (!bill) return BuyingTotals{};
    return agent_lot_totals(b, found_item_id, date, hd_id, Selection::ByAgentsBill, *bill, 0);
}

BuyingTotals agent_lot_totals_of_unbilled(const Books& b, qint64 found_item_id, const QDate& date, qint64 hd_id)
{
    // The agent is also the key here, so both the bags and the lot row must be his.
    return agent_lot_totals(b, found_item_id, date, hd_id, Selection::Unbilled, hd_id, 0);
}

namespace {
void read_agent_lot_totals_with(ReadsTogether& reads, qint64 item, const QDate& date, qint64 hd_id, Selection by,
                                const db::Param& key, qint64 wanted_paise, BuyingTotals& into)
{
    const auto [sql, params] = agent_lots_read(item, date, hd_id, by, key);
    // The totals are worked out only when the reads are run, and `into` is held by reference: it
    // must still exist then, and it keeps its old value until then.
    reads.add(sql, params, [hd_id, by, wanted_paise, &into](db::Rows&& rows) {
        into = buying_totals(totals_of(rows, hd_id, by, wanted_paise));
    });
}
}

void read_agent_lot_totals_by_paisa_with(ReadsTogether& reads, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                         Money paise, BuyingTotals& into)
{
    const qint64 p = paise_of(paise);
    read_agent_lot_totals_with(reads, found_item_id, date, hd_id, Selection::ByPaisa, Money(p), p, into);
}

void read_agent_lot_totals_by_agents_bill_with(ReadsTogether& reads, qint64 found_item_id, const QDate& date,
                                               qint64 hd_id, const QString& agents_bill_number, BuyingTotals& into)
{
    const std::optional<qint64> bill = agents_bill_of(agents_bill_number);
    if (!bill) {
        // No read is added for such a text, so the totals are cleared at once; otherwise `into`
        // would keep those of an earlier call.
        into = BuyingTotals{};
        return;
    }
    read_agent_lot_totals_with(reads, found_item_id, date, hd_id, Selection::ByAgentsBill, *bill, 0, into);
}

void read_agent_lot_totals_of_unbilled_with(ReadsTogether& reads, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                            BuyingTotals& into)
{
    read_agent_lot_totals_with(reads, found_item_id, date, hd_id, Selection::Unbilled, hd_id, 0, into);
}

bool lot_is_for_buying(const Books& b, qint64 lot_code)
{
    // One marked bag is enough, whatever its item, date or agent, so the search stops at the
    // first.
    return b.db.scalar("SELECT 1 FROM ind_wt_master WHERE lot_code = ? AND for_buy = 1 LIMIT 1", {lot_code}).isValid();
}
