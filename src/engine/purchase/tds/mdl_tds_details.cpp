/*
 * Reads a period's TDS back out of cash_book as one row per commission agent followed by one row
 * per ginning party, and copies such rows into tmp_mnth_tds for a print. SQL groups the commission
 * deductions by agent and by the rule their date falls under, and the loop then folds an agent's
 * groups into one row. Listing also writes: inside the same transaction it stamps the print dates
 * on the listed agents' accounts.
 */
#include "engine/purchase/tds/mdl_tds_details.h"
#include "engine/common/heads/heads.h"
#include "engine/purchase/tds/mdl_commission_tds.h"

namespace {

// The rule a deduction's date falls under, as SQL over `column`: the index of the last
// rule of commission_tds_rules() in force on that date.
QString tds_rule_case(const QString& column, db::Params& params)
{
    // CASE takes its first match, so the tests run from the last rule down to index 1 and rule 0
    // is the ELSE. Three rules give WHEN date >= from[2] THEN 2, WHEN date >= from[1] THEN 1, ELSE
    // 0. This needs the rules in ascending order of their first day.
    const auto& rules = commission_tds_rules();
    QString sql = "CASE";
    for (size_t i = rules.size(); i-- > 1;) {
        sql += QString(" WHEN %1 >= ? THEN %2").arg(column).arg(i);
        params.push_back(rules[i].from);
    }
    return sql + " ELSE 0 END";
}

}

std::vector<TdsDetailRow> list_tds_details(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                                           const QDate& year_from)
{
    std::vector<TdsDetailRow> out;
    db::Transaction tx(c);

    db::Params params;
    // The rule dates are bound first because their placeholders stand in the SELECT list, ahead of
    // those in the WHERE clause.
    const QString rule = tds_rule_case("b.tr_dt", params);
    params.insert(params.end(), {fid, Money(), from, to});
    const db::Rows commission = c.query(
        "SELECT b.hd_id AS hd_id, h.hd_nm AS hd_nm, " + rule + " AS rule_no, SUM(b.debit) AS tds"
        " FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id"
        " WHERE b.fid = ? AND b.is_commission_tds = 1 AND b.debit > ? AND b.tr_dt >= ? AND b.tr_dt <= ?"
        " GROUP BY h.hd_nm, b.hd_id, rule_no ORDER BY h.hd_nm, b.hd_id, rule_no",
        params);
    const auto& rules = commission_tds_rules();
    for (const db::Row& r : commission) {
        const qint64 id = r.i64("hd_id");
        // The query orders by name and hd_id, so the groups of one agent are neighbours and a
        // change of hd_id starts a new row.
        if (out.empty() || out.back().hd_id != id) out.push_back({TdsKind::commission, id, r.text("hd_nm"), Money(), Money()});
        const size_t rule_no = std::min(size_t(r.i64("rule_no")), rules.size() - 1);
        const Money tds = r.money("tds");
        out.back().tds = out.back().tds + tds;
        // Each group is divided by its own rule's rate before it is added. Dividing the agent's
        // summed TDS once would give a wrong commission for a period that spans a change of rate.
        out.back().amount = out.back().amount + tds.divided_by(rules[rule_no].rate, 2, Money::Rounding::HalfEven);
    }

    // The stamps of the listed agents: the year's first day for an agent whose first
    // deduction falls in the period or later, else the period's first day. Each agent's
    // first deduction comes from one grouped read over the firm's deductions.
    if (!out.empty()) {
        QStringList marks;
        db::Params first_params{fid, Money(), to};
        for (const TdsDetailRow& r : out) {
            marks << "?";
            first_params.push_back(r.hd_id);
        }
        // There is no lower date bound, so MIN(tr_dt) also finds a deduction made before the
        // period. Such an agent is stamped with `from` instead of the year's first day.
        for (const db::Row& r : c.query("SELECT hd_id, MIN(tr_dt) AS first_dt FROM cash_book WHERE fid = ?"
                                        " AND is_commission_tds = 1 AND debit > ? AND tr_dt <= ? AND hd_id IN (" +
                                            marks.join(",") + ") GROUP BY hd_id",
                                        first_params))
            heads::set_tds_print_dates(c, fid, r.i64("hd_id"), r.date("first_dt") >= from ? year_from : from, to);
    }

    // The inner SELECT adds up the party's credits of the period, whether or not they belong to a
    // TDS voucher. Its four parameters come first in the list for the same reason of placeholder
    // order.
    const db::Rows ginning = c.query(
        "SELECT b.hd_id AS hd_id, h.hd_nm AS hd_nm, SUM(b.debit) AS tds,"
        " (SELECT SUM(k.credit) FROM cash_book k WHERE k.fid = ? AND k.hd_id = b.hd_id AND k.credit > ?"
        "  AND k.tr_dt >= ? AND k.tr_dt <= ?) AS credits"
        " FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id"
        " WHERE b.fid = ? AND b.is_ginning_tds = 1 AND b.debit > ? AND b.tr_dt >= ? AND b.tr_dt <= ?"
        " GROUP BY h.hd_nm, b.hd_id ORDER BY h.hd_nm, b.hd_id",
        {fid, Money(), from, to, fid, Money(), from, to});
    for (const db::Row& r : ginning)
        out.push_back({TdsKind::ginning, r.i64("hd_id"), r.text("hd_nm"), r.money("credits"), r.money("tds")});
    tx.commit();
    return out;
}

void write_tds_print_rows(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                          const std::vector<TdsDetailRow>& rows, bool with_kind)
{
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmp_mnth_tds"}, "DELETE FROM tmp_mnth_tds"));
    std::vector<db::Params> values;
    for (const TdsDetailRow& r : rows)
        values.push_back({fid, r.hd_id, from, to, r.amount, r.tds, with_kind ? db::Param(int(r.kind)) : db::Param()});
    c.insert_rows("tmp_mnth_tds", {"fid", "hd_id", "fdt", "tdt", "cmn_amt", "tds", "tp"}, values);
    tx.commit();
}
