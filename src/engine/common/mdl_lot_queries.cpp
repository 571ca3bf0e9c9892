#include "engine/common/mdl_lot_queries.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"

namespace {
// Paise (0..99) of an amount rounded to two decimals.
qint64 paise_of(Money m) { return (m.round2().abs().units() / 100) % 100; }

struct LotTotals {
    Money amount;
    Weight weight;
    qint64 bags = 0, andgi = 0, bodh = 0, plastic = 0;
};

enum class Selection { ByPaisa, ByAgentsBill, Unbilled };

// One query lists the agent's lots of the day and item with bags marked for buying,
// each with its own rate, the kg of its marked bags of the item, its bag-kind counts
// and its gunny bags; the lots are then priced and added up here. Every selection counts
// a lot's gunny bags from its lot row, so a checked bill opened again by its agent's bill
// number shows the bought bags it was checked with.
// The statement and its values.
std::pair<QString, db::Params> agent_lots_read(const QDate& date, qint64 hd_id, Selection by, const db::Param& key)
{
    const qint64 item = g().found_item_id;
    const QString lot_condition = by == Selection::ByPaisa       ? "d.paisa = ?"
                                  : by == Selection::ByAgentsBill ? "d.agents_bill_number = ?"
                                                                  : "d.purchase_bill_number IS NULL AND d.lot_number IS NOT NULL"
                                                                    " AND d.hd_id = ?";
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
        if (by == Selection::ByPaisa && paise_of(rate) != wanted_paise) continue;
        const Weight weight = lot.weight("wt");
        t.amount += rate.percent(weight.to_double(), 2, Money::Rounding::HalfEven);
        t.weight += weight;
        if (lot.i64("lot_hd_id") == hd_id) t.bags += qRound64(lot.dbl("lot_bags"));
        t.andgi += lot.i64("andgi");
        t.bodh += lot.i64("bodh");
        t.plastic += lot.i64("plastic");
    }
    return t;
}

LotTotals agent_lot_totals(const QDate& date, qint64 hd_id, Selection by, const db::Param& key, qint64 wanted_paise)
{
    const auto [sql, params] = agent_lots_read(date, hd_id, by, key);
    return totals_of(main_db().query(sql, params), hd_id, by, wanted_paise);
}

void store(const LotTotals& t)
{
    AppState& s = g();
    s.buying_total_amount = t.amount;
    s.buying_total_weight = t.weight.to_double();
    s.buying_total_bags = t.bags;
    s.buying_andgi_count = t.andgi;
    s.buying_bodh_count = t.bodh;
    s.buying_plastic_count = t.plastic;
}
}

void agent_lot_totals_by_paisa(const QDate& date, qint64 hd_id, Money paise)
{
    const qint64 p = paise_of(paise);
    store(agent_lot_totals(date, hd_id, Selection::ByPaisa, Money(p), p));
}

void agent_lot_totals_by_agents_bill(const QDate& date, qint64 hd_id, const QString& agents_bill_number)
{
    // The agent's bill numbers are whole numbers; any other text matches no lot.
    bool ok = false;
    const qint64 bill = agents_bill_number.trimmed().toLongLong(&ok);
    if (!ok) {
        store(LotTotals{});
        return;
    }
    store(agent_lot_totals(date, hd_id, Selection::ByAgentsBill, bill, 0));
}

void agent_lot_totals_of_unbilled(const QDate& date, qint64 hd_id)
{
    store(agent_lot_totals(date, hd_id, Selection::Unbilled, hd_id, 0));
}

namespace {
void read_agent_lot_totals_with(ReadsTogether& reads, const QDate& date, qint64 hd_id, Selection by,
                                const db::Param& key, qint64 wanted_paise)
{
    const auto [sql, params] = agent_lots_read(date, hd_id, by, key);
    reads.add(sql, params,
              [hd_id, by, wanted_paise](db::Rows&& rows) { store(totals_of(rows, hd_id, by, wanted_paise)); });
}
}

void read_agent_lot_totals_by_paisa_with(ReadsTogether& reads, const QDate& date, qint64 hd_id, Money paise)
{
    const qint64 p = paise_of(paise);
    read_agent_lot_totals_with(reads, date, hd_id, Selection::ByPaisa, Money(p), p);
}

void read_agent_lot_totals_by_agents_bill_with(ReadsTogether& reads, const QDate& date, qint64 hd_id,
                                               const QString& agents_bill_number)
{
    bool ok = false;
    const qint64 bill = agents_bill_number.trimmed().toLongLong(&ok);
    if (!ok) {
        store(LotTotals{});
        return;
    }
    read_agent_lot_totals_with(reads, date, hd_id, Selection::ByAgentsBill, bill, 0);
}

void read_agent_lot_totals_of_unbilled_with(ReadsTogether& reads, const QDate& date, qint64 hd_id)
{
    read_agent_lot_totals_with(reads, date, hd_id, Selection::Unbilled, hd_id, 0);
}

bool lot_is_for_buying(qint64 lot_code)
{
    return main_db().scalar("SELECT 1 FROM ind_wt_master WHERE lot_code = ? AND for_buy = 1 LIMIT 1", {lot_code}).isValid();
}
