/*
 * Works on a firm's purchase lots once they are entered: moves an unbilled lot to another agent,
 * counts the day's agents still to be billed, lists lots by quality and finds the bags of each lot
 * not yet taken. The lists are read straight from daily_entry_master with the bag weights of
 * ind_wt_master, or from the ready sums in day_totals. For printing, a list already built is
 * handed back to a write function, which refills scratch tables from it without reading the lots
 * again. Functions that write several things do so in one transaction, and the single-step ones
 * pass the work on to the lots and heads modules.
 */
#include "engine/purchase/lot_tools/mdl_lot_tools.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_format.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/platform/schema_day_totals.h"
#include <map>

namespace {

// A weight as "00.0" shows it, and a rate as "00.00" shows it.
Money lot_tools_shown_weight(double kg) { return read_leading_number(format_00_0(kg)); }
Money lot_tools_shown_rate(Money rate) { return read_leading_number(format_00_00(rate)); }

}

// --- Lot transfer ------------------------------------------------------------------------

LotTransferResult transfer_lot(db::Connection& c, const LotTransfer& t)
{
    LotTransferResult out;
    // Stays empty unless the typed text equals a listed code digit for digit: with 12 listed, "12"
    // matches, while "012" or "12 " does not.
    std::optional<qint64> code;
    for (const qint64 listed : t.listed)
        if (t.lot_code_text == QString::number(listed)) code = listed;
    // Opened before the checks so that the bill check, the account lookup and the move belong to
    // one transaction. Each refusal below returns ahead of the commit, with nothing written.
    db::Transaction tx(c);
    // A text matching no listed code and a code for which no lot row is found both end in the same
    // not_listed refusal.
    const auto lot = code ? lots::purchase_bill_of(c, t.fid, *code) : std::nullopt;
    if (!lot) {
        out.kind = LotTransferResult::not_listed;
        return out;
    }
    // A purchase bill number on the lot means it is already billed, so it stays with its agent;
    // the number goes back for the refusal text.
    if (!lot->is_null("purchase_bill_number")) {
        out.kind = LotTransferResult::posted;
        out.p_bl_no = lot->i64("purchase_bill_number");
        return out;
    }
    const std::optional<qint64> account = head_of_firm_named(c, t.fid, t.account_name);
    if (!account) {
        out.kind = LotTransferResult::invalid_account;
        return out;
    }
    out.bags = lots::move_to_agent(c, *code, *account, t.user_id);
    tx.commit();
    return out;
}

// Only a posted refusal uses p_bl_no. A moved lot falls out of the switch to the empty text.
QString lot_transfer_refusal_text(const LotTransferResult& r)
{
    switch (r.kind) {
    case LotTransferResult::not_listed: return "Check For Correct Lot Code";
    case LotTransferResult::posted: return "Bill Already Posted.Purchase Reference No is " + QString::number(r.p_bl_no);
    case LotTransferResult::invalid_account: return "Sorry Invalid Account Name";
    case LotTransferResult::moved: break;
    }
    return QString();
}

// --- Bills still to be checked -------------------------------------------------------------

std::vector<CheckingDay> bills_to_check(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // From the day totals, two rows a day: the day's lots with their bags, and its agents
    // with lots and those with a billed lot.
    std::map<QDate, CheckingDay> days;
    for (const db::Row& r : c.query("SELECT dt, src, bags, billed, row_count FROM day_totals WHERE fid = ? AND src IN (?, ?) "
                                    "AND dt >= ? AND dt <= ?",
                                    {fid, int(schema::DaySource::lot_days), int(schema::DaySource::agent_days), from, to})) {
        // Whichever of a day's two rows comes first creates the entry and the other fills in the
        // rest, so the query needs no ORDER BY.
        CheckingDay& d = days[r.date("dt")];
        // The lots' row gives only the bags. Skipping the rest keeps its own row_count from being
        // taken for the number of agents.
        if (schema::DaySource(r.i64("src")) == schema::DaySource::lot_days) {
            d.bags = schema::bags_of_units(r.i64("bags"));
            continue;
        }
        d.purchases = r.i64("row_count");
        d.checked = r.i64("billed");
        // With 12 agents having lots and 9 of them billed, 3 remain. A day with 0 remaining is
        // still returned.
        d.to_check = d.purchases - d.checked;
    }
    std::vector<CheckingDay> out;
    out.reserve(days.size());
    // The map is walked in key order, so the days come out by ascending date.
    for (auto& [date, d] : days) {
        d.date = date;
        out.push_back(d);
    }
    return out;
}

// The subquery picks agents with at least one unbilled lot on the date, but the sum covers all
// their lots of that date: 10 billed bags and 5 unbilled ones show as 15. Grouping by hd_id as
// well as name keeps two accounts of the same name apart.
std::vector<WaitingAgent> agents_to_check(db::Connection& c, qint64 fid, const QDate& date)
{
    std::vector<WaitingAgent> out;
    for (const db::Row& r : c.query(
             "SELECT d.hd_id AS hd_id, h.hd_nm AS hd_nm, SUM(d.no_of_bags) AS bags"
             " FROM daily_entry_master d JOIN head_master h ON h.hd_id = d.hd_id"
             " WHERE d.fid = ? AND d.tranct_date = ? AND d.hd_id IN (SELECT hd_id FROM daily_entry_master"
             "  WHERE fid = ? AND tranct_date = ? AND purchase_bill_number IS NULL)"
             " GROUP BY h.hd_nm, d.hd_id ORDER BY h.hd_nm, d.hd_id",
             {fid, date, fid, date}))
        out.push_back({r.i64("hd_id"), r.text("hd_nm"), r.dbl("bags")});
    return out;
}

// --- Quality-wise lists ---------------------------------------------------------------------

std::vector<QualityLot> quality_lots(db::Connection& c, const QualityListRequest& q)
{
    // This condition is used three times below, twice inside subqueries, so it may refer only to
    // the alias d. Each placeholder added to it needs its value pushed to params in the same
    // order.
    QString where = "d.fid = ? AND d.it_id = ? AND d.tranct_date >= ? AND d.tranct_date <= ?";
    db::Params params{q.fid, q.it_id, q.from, q.to};
    if (!q.quality.trimmed().isEmpty()) {
        where += " AND d.qnm = ?";
        params.push_back(q.quality.trimmed());
    }
    // The line is tested through EXISTS because the joined account h is not in scope within the
    // subqueries that reuse this text.
    if (q.kind == QualityListKind::by_agent) {
        where += " AND d.hd_id = ?";
        params.push_back(q.agent);
    } else if (q.kind == QualityListKind::by_line) {
        where += " AND EXISTS (SELECT 1 FROM head_master l WHERE l.hd_id = d.hd_id AND l.ln_no = ?)";
        params.push_back(q.line);
    }
    const QString order = q.kind == QualityListKind::by_quality && !q.quality.trimmed().isEmpty()
                              ? "COALESCE(h.hd_nm, ''), d.tranct_date, d.lot_code"
                              : "d.tranct_date, d.lot_code";
    // The main query holds the condition twice, first in the weight subquery and then in the outer
    // WHERE, so its values are bound twice over.
    db::Params lot_params = params;
    lot_params.insert(lot_params.end(), params.begin(), params.end());
    // The left joins keep a lot whose account is not found in the firm, and one without bag rows,
    // whose weight is then 0. Weights are summed per lot before the join, so a lot stays one row.
    const db::Rows rows = c.query(
        "SELECT d.tranct_date, d.lot_code, d.lot_number, d.no_of_bags, d.rate, d.hd_id, d.qnm, h.hd_nm AS hd_nm,"
        " COALESCE(w.wt, 0) AS wt"
        " FROM daily_entry_master d LEFT JOIN head_master h ON h.hd_id = d.hd_id AND h.fid = d.fid"
        " LEFT JOIN (SELECT lot_code, " + bag_weight_sum_sql() + " AS wt FROM ind_wt_master WHERE lot_code IN"
        "  (SELECT d.lot_code FROM daily_entry_master d WHERE " + where + ") GROUP BY lot_code) w"
        "  ON w.lot_code = d.lot_code"
        " WHERE " + where + " ORDER BY " + order,
        lot_params);
    std::vector<QualityLot> out;
    if (rows.empty()) return out;

    // The gunny weights of the same lots, in the order they were weighed.
    std::map<qint64, QString> weights;
    // One query serves all the lots. Each bag adds a space and its weight, so bags of 40 and 41
    // give " 40 41"; a bag without a weight adds the space alone.
    for (const db::Row& b : c.query("SELECT lot_code, ind_wt FROM ind_wt_master WHERE lot_code IN"
                                    " (SELECT d.lot_code FROM daily_entry_master d WHERE " + where + ")"
                                    " ORDER BY lot_code, sr_no",
                                    params))
        weights[b.i64("lot_code")] += " " + (b.is_null("ind_wt") ? QString() : plain_number_text(b.dbl("ind_wt")));

    for (const db::Row& r : rows) {
        QualityLot l;
        l.date = r.date("tranct_date");
        l.lot_code = r.i64("lot_code");
        l.lot_number = r.text("lot_number");
        l.bags = r.is_null("no_of_bags") ? QString() : plain_number_text(r.dbl("no_of_bags"));
        // Weight and rate are first brought to their shown figures and the amount is worked out
        // from those, so it agrees with what the row displays. Both must be set before lot_amount
        // is called.
        l.weight = lot_tools_shown_weight(r.dbl("wt")).to_double();
        l.rate = lot_tools_shown_rate(r.money("rate"));
        l.amount = lot_amount(l.rate, l.weight);
        l.agent = r.text("hd_nm");
        l.bag_weights = weights[l.lot_code];
        l.hd_id = r.i64("hd_id");
        l.quality = r.text("qnm");
        out.push_back(l);
    }
    return out;
}

QualityTotals quality_totals(const std::vector<QualityLot>& lots)
{
    QualityTotals t;
    for (const QualityLot& l : lots) {
        t.bags = t.bags + read_leading_number(l.bags);
        t.weight = t.weight + Money::from_double(l.weight);
        t.amount = t.amount + l.amount;
    }
    // The average is weighted, per 100 units of weight: an amount of 50000 over a weight of 400
    // gives 12500.00. A zero total weight skips the division and leaves the average at its initial
    // value.
    if (!t.weight.is_zero())
        t.average = t.amount.times_int(100).divided_by(t.weight.to_double(), 2, Money::Rounding::HalfEven);
    return t;
}

// Both updates commit together. The filters in quality_lots compare ln_no and qnm by equality,
// which a NULL never meets.
void quality_list_fixes(db::Connection& c, qint64 fid)
{
    db::Transaction tx(c);
    heads::put_unlined_on_line_zero(c, fid);
    lots::fill_empty_quality_of_firm(c, fid);
    tx.commit();
}

std::vector<qint64> account_lines(db::Connection& c, qint64 fid)
{
    return heads::line_numbers(c, fid);
}

QStringList qualities_of_period(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to)
{
    return lots::qualities_of_period(c, fid, it_id, from, to);
}

QStringList creditor_debtor_names_like(db::Connection& c, qint64 fid, const QString& prefix)
{
    return heads::party_names_like(c, fid, prefix);
}

void write_quality_print(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, qint64 it_id,
                         const std::vector<QualityLot>& lots)
{
    db::Transaction tx(c);
    // Both tables are emptied whole, not by firm, so they hold one print at a time; tmp_cshbk then
    // carries its period.
    c.exec(db::scratch_writes({"tmp_qdtls"}, "DELETE FROM tmp_qdtls"));
    c.exec(db::scratch_writes({"tmp_cshbk"}, "DELETE FROM tmp_cshbk"));
    c.insert_row("tmp_cshbk", {{"fid", fid}, {"fdt", from}, {"tdt", to}});
    std::vector<db::Params> rows;
    // The dt column gets the first day of the period on each row, not the lot's own date. The
    // values must keep the order of the column list below.
    for (const QualityLot& l : lots)
        rows.push_back({fid, from, l.hd_id, l.lot_code, read_leading_whole_number(l.lot_number),
                        read_leading_whole_number(l.bags), it_id, l.weight, l.rate, l.amount, l.quality, l.bag_weights});
    c.insert_rows("tmp_qdtls", {"fid", "dt", "hd_id", "ltcd", "lot", "bgs", "it_id", "wt", "rt", "amt", "qnm", "strwt"},
                  rows);
    tx.commit();
}

std::optional<QString> firm_lot_quality(db::Connection& c, qint64 fid, qint64 lot_code)
{
    return lots::quality_of(c, fid, lot_code);
}

// The quality is trimmed before it is stored, matching the trimmed text quality_lots searches for.
// The result is true only when set_quality returns a count above 0.
bool correct_lot_quality(db::Connection& c, qint64 fid, qint64 lot_code, const QString& quality, qint64 user_id)
{
    return lots::set_quality(c, fid, lot_code, quality.trimmed(), user_id) > 0;
}

// --- Balance bags ----------------------------------------------------------------------------

std::vector<BalanceLot> balance_bags(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // Goes into both subqueries with three placeholders each; with the outer WHERE that makes the
    // nine bound values.
    const QString lots = "SELECT lot_code FROM daily_entry_master WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ?";
    std::vector<BalanceLot> out;
    // Taken bags and weighed bags are each summed per lot before joining. Joining their raw rows
    // together would pair every one with every other and inflate both sums.
    for (const db::Row& r : c.query(
             "SELECT d.hd_id, h.hd_nm AS hd_nm, d.lot_code, d.tranct_date, d.qnm, d.no_of_bags, d.lot_number, d.rate,"
             " COALESCE(p.bgs, 0) AS taken_bags, COALESCE(p.wt, 0) AS taken_wt, COALESCE(w.wt, 0) AS lot_wt"
             " FROM daily_entry_master d LEFT JOIN head_master h ON h.hd_id = d.hd_id AND h.fid = d.fid"
             " LEFT JOIN (SELECT lot_code, SUM(bgs) AS bgs, SUM(wt) AS wt FROM pdtl_master WHERE lot_code IN (" + lots +
                 ") GROUP BY lot_code) p ON p.lot_code = d.lot_code"
             " LEFT JOIN (SELECT lot_code, " + bag_weight_sum_sql() + " AS wt FROM ind_wt_master WHERE lot_code IN (" +
                 lots + ") GROUP BY lot_code) w ON w.lot_code = d.lot_code"
             " WHERE d.fid = ? AND d.tranct_date >= ? AND d.tranct_date <= ?"
             " ORDER BY COALESCE(h.hd_nm, ''), d.hd_id, d.tranct_date, d.lot_code",
             {fid, from, to, fid, from, to, fid, from, to})) {
        // Both counts are rounded to whole bags first: 50 less 38 taken leaves 12. A lot fully
        // taken, or taken beyond its count, drops out of the list.
        const qint64 left = qRound64(r.dbl("no_of_bags")) - qRound64(r.dbl("taken_bags"));
        if (left < 1) continue;
        BalanceLot l;
        l.hd_id = r.i64("hd_id");
        l.agent = r.text("hd_nm");
        l.lot_code = r.i64("lot_code");
        l.date = r.date("tranct_date");
        l.bags_left = left;
        l.quality = r.is_null("qnm") ? QString("-") : r.text("qnm");
        l.weight_left = r.weight("lot_wt") - r.weight("taken_wt");
        // A lot without a lot number goes into the amount with a zero rate, whatever rate its row
        // holds.
        l.rate = r.is_null("lot_number") ? Money() : r.money("rate");
        l.amount = lot_amount(l.rate, l.weight_left);
        out.push_back(l);
    }
    return out;
}

void write_balance_print(db::Connection& c, qint64 fid, const std::vector<BalanceLot>& lots)
{
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmpbal"}, "DELETE FROM tmpbal"));
    std::vector<db::Params> rows;
    // Weight and rate are written as shown figures, while the amount is carried over as
    // balance_bags worked it out, before this rounding.
    for (const BalanceLot& l : lots)
        rows.push_back({fid, l.hd_id, l.lot_code, l.date, l.quality.trimmed(), l.bags_left,
                        lot_tools_shown_weight(l.weight_left.to_double()).to_double(), lot_tools_shown_rate(l.rate),
                        l.amount});
    c.insert_rows("tmpbal", {"fid", "hd_id", "ltcd", "pdt", "qnm", "bgs", "wt", "rt", "amt"}, rows);
    tx.commit();
}
