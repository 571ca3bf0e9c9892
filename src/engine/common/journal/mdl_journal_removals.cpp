#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/platform/sql_marks.h"
#include <QStringList>

namespace journal {

namespace {

const QString kMarkedAgents = "SELECT hd_id FROM head_master WHERE fid = ? AND is_cancelled = 1";

// " AND " not_half_of_a_deduction_filed_apart(), for the statements that go by a bill's number.
QString and_not_filed_apart() { return " AND " + not_half_of_a_deduction_filed_apart(); }

// The TDS rows of cancelled bills, as four conditions on cash_book (they bind the firm
// and the marked agents' parameters: tds_in_cancel_params). `marked` selects the hd_id of
// the agents whose deductions go.
QStringList tds_in_cancel_conditions(const QString& marked = kMarkedAgents)
{
    // The TDS account's half of each pair is told apart from other TDS credits of the same
    // voucher by its date, bill, particulars and amount: a voucher of a posting may carry
    // the deductions of several agents. The halves of the marked agents are read once and
    // each TDS credit of the firm is looked up among them (looking them up for each credit,
    // through an account or a voucher, reads a year's deductions when many agents are
    // marked or a voucher holds many).
    const QString twin = "(tr_dt, credit, COALESCE(q_id, -1), COALESCE(p_bl_no, -1), COALESCE(prt, ''))";
    // The TDS processing form files the agent's half under no bill and the account's under
    // the agent's own number or the lot's bill: that half is told by the rest.
    const QString twin_of_unfiled = "(tr_dt, credit, COALESCE(q_id, -1), COALESCE(prt, ''))";
    return {
        "fid = ? AND is_commission_tds = 1 AND credit IS NOT NULL AND " + twin +
            " IN (SELECT d.tr_dt, d.debit, COALESCE(d.q_id, -1), COALESCE(d.p_bl_no, -1), COALESCE(d.prt, '')"
            " FROM cash_book d WHERE d.fid = ? AND d.is_commission_tds = 1 AND d.debit IS NOT NULL"
            " AND d.hd_id IN (" + marked + "))",
        "fid = ? AND is_commission_tds = 1 AND credit IS NOT NULL AND " + twin_of_unfiled +
            " IN (SELECT d.tr_dt, d.debit, COALESCE(d.q_id, -1), COALESCE(d.prt, '')"
            " FROM cash_book d WHERE d.fid = ? AND d.is_commission_tds = 1 AND d.debit IS NOT NULL"
            " AND d.p_bl_no IS NULL AND d.hd_id IN (" + marked + "))",
        "fid = ? AND is_commission_tds = 1 AND debit IS NOT NULL AND hd_id IN (" + marked + ")",
        // A bill's other rows are found by its number and firm; the number of a deduction
        // filed apart is no bill's.
        "fid = ? AND is_commission_tds = 1 AND p_bl_no IS NOT NULL"
        " AND NOT EXISTS (SELECT 1 FROM cash_book b WHERE b.p_bl_no = cash_book.p_bl_no"
        " AND b.fid = cash_book.fid AND COALESCE(b.is_commission_tds, 0) = 0)" + and_not_filed_apart(),
    };
}

std::vector<db::Params> tds_in_cancel_params(qint64 fid, const db::Params& marked)
{
    const auto with_marked = [&](db::Params p) {
        p.insert(p.end(), marked.begin(), marked.end());
        return p;
    };
    return {with_marked({fid, fid}), with_marked({fid, fid}), with_marked({fid}), {fid}};
}

std::vector<db::Params> tds_in_cancel_params(qint64 fid) { return tds_in_cancel_params(fid, {fid}); }

std::pair<QString, db::Params> tds_rows_read(const QStringList& conditions, const std::vector<db::Params>& params)
{
    db::Params all;
    for (const db::Params& p : params) all.insert(all.end(), p.begin(), p.end());
    return {"SELECT sr_no FROM cash_book WHERE " + conditions.join(" UNION SELECT sr_no FROM cash_book WHERE "), all};
}

std::pair<QString, db::Params> tds_rows_of_cancelled_bills_read(qint64 fid)
{
    return tds_rows_read(tds_in_cancel_conditions(), tds_in_cancel_params(fid));
}

}

QString not_half_of_a_deduction_filed_apart()
{
    return "(COALESCE(is_commission_tds, 0) = 0 OR NOT EXISTS (SELECT 1 FROM cash_book u WHERE u.q_id = cash_book.q_id"
           " AND u.fid = cash_book.fid AND u.is_commission_tds = 1 AND u.debit IS NOT NULL AND u.p_bl_no IS NULL))";
}

QString not_among(const QString& condition) { return "CASE WHEN " + condition + " THEN 0 ELSE 1 END = 1"; }

Condition purchase_bill_rows(qint64 fid, qint64 p_bl_no, bool postings_only)
{
    return {QString("fid = ? AND p_bl_no = ?") + (postings_only ? " AND entr_tp = 0" : "") + and_not_filed_apart(),
            {fid, p_bl_no}};
}

db::Changed delete_purchase_bill_rows(db::Connection& c, qint64 fid, qint64 p_bl_no, bool postings_only)
{
    const Condition rows = purchase_bill_rows(fid, p_bl_no, postings_only);
    return c.exec(sql("DELETE FROM cash_book WHERE " + rows.sql), rows.params);
}

Condition bill_rows_of_account(qint64 fid, qint64 p_bl_no, qint64 hd_id, bool with_commission_tds)
{
    return {"fid = ? AND p_bl_no = ? AND hd_id = ?" + QString(with_commission_tds ? "" : " AND COALESCE(is_commission_tds, 0) = 0"),
            {fid, p_bl_no, hd_id}};
}

db::Changed move_bill_rows_to_account(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 from_hd_id, qint64 to_hd_id,
                                      const db::Param& user, bool with_commission_tds)
{
    const Condition rows = bill_rows_of_account(fid, p_bl_no, from_hd_id, with_commission_tds);
    db::Params params{to_hd_id, user};
    params.insert(params.end(), rows.params.begin(), rows.params.end());
    return c.exec(sql("UPDATE cash_book SET hd_id = ?, edit_id = ? WHERE " + rows.sql), params);
}

db::Changed delete_purchase_bill_rows_of_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date,
                                              bool postings_only)
{
    if (postings_only)
        return c.exec(sql("DELETE FROM cash_book WHERE tr_dt = ? AND entr_tp = 0 AND p_bl_no IS NOT NULL AND fid = ? AND p_bl_no = ?" +
                              and_not_filed_apart()),
                      {date, fid, p_bl_no});
    return c.exec(sql("DELETE FROM cash_book WHERE p_bl_no = ? AND fid = ? AND tr_dt = ?" + and_not_filed_apart()),
                  {p_bl_no, fid, date});
}

db::Changed delete_purchase_postings_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    return c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND tr_dt = ? AND entr_tp = 0 AND p_bl_no IS NOT NULL" +
                          and_not_filed_apart()),
                  {fid, date});
}

db::Changed mark_purchase_bill_paid(db::Connection& c, qint64 fid, qint64 p_bl_no)
{
    return c.exec(sql("UPDATE cash_book SET ddl_paid = 1 WHERE fid = ? AND p_bl_no = ?"), {fid, p_bl_no});
}

db::Changed take_bill_off_dd_less_list(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no)
{
    return c.exec(sql("UPDATE cash_book SET ddl_tp = 0 WHERE fid = ? AND hd_id = ? AND p_bl_no = ?"),
                  {fid, hd_id, p_bl_no});
}

db::Changed mark_bill_paid_by_cheque(db::Connection& c, qint64 fid, qint64 p_bl_no, Money amount)
{
    return c.exec(sql("UPDATE cash_book SET is_ignore = ? WHERE fid = ? AND p_bl_no = ? AND credit = ?"),
                  {Money(1), fid, p_bl_no, amount});
}

db::Changed delete_voucher(db::Connection& c, qint64 fid, qint64 q_id)
{
    return c.exec(sql("DELETE FROM cash_book WHERE q_id = ? AND fid = ?"), {q_id, fid});
}

db::Changed delete_vouchers(db::Connection& c, qint64 fid, const std::vector<qint64>& q_ids)
{
    if (q_ids.empty()) return db::Changed();
    QStringList marks;
    db::Params p{fid};
    for (qint64 q : q_ids) {
        marks << "?";
        p.push_back(q);
    }
    return c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND q_id IN (" + marks.join(',') + ")"), p);
}

db::Changed delete_voucher_postings(db::Connection& c, qint64 fid, qint64 q_id)
{
    return c.exec(sql("DELETE FROM cash_book WHERE q_id = ? AND fid = ? AND entr_tp = 0"), {q_id, fid});
}

db::Changed set_voucher_bank(db::Connection& c, qint64 fid, qint64 q_id, qint64 bank_id)
{
    return c.exec(sql("UPDATE cash_book SET bnk_id = ? WHERE q_id = ? AND fid = ?"), {bank_id, q_id, fid});
}

db::Changed delete_ginning_bill_rows(db::Connection& c, qint64 fid, qint64 inv_no)
{
    return c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND ginning_inv_no = ?"), {fid, inv_no});
}

db::Changed move_merged_account_rows(db::Connection& c, qint64 fid, qint64 from_hd_id, qint64 to_hd_id)
{
    return c.exec(sql("UPDATE cash_book SET hd_id = ? WHERE hd_id = ? AND fid = ?"), {to_hd_id, from_hd_id, fid});
}

void delete_tds_of_cancelled_bills(db::Connection& c, qint64 fid)
{
    const QStringList conditions = tds_in_cancel_conditions();
    const std::vector<db::Params> params = tds_in_cancel_params(fid);
    for (qsizetype i = 0; i < conditions.size(); ++i)
        c.exec(sql("DELETE FROM cash_book WHERE " + conditions[i]), params[size_t(i)]);
}

std::vector<qint64> tds_rows_of_cancelled_bills(const db::Connection& c, qint64 fid)
{
    const auto [sql, params] = tds_rows_of_cancelled_bills_read(fid);
    std::vector<qint64> out;
    for (const db::Row& r : c.query(sql, params)) out.push_back(r.i64("sr_no"));
    return out;
}

std::pair<QString, db::Params> tds_rows_of_cancelled_bills_with(qint64 fid, const std::vector<qint64>& agents)
{
    if (agents.empty()) return tds_rows_of_cancelled_bills_read(fid);
    db::Params marked{fid};
    QStringList marks;
    for (const qint64 hd_id : agents) {
        marked.push_back(hd_id);
        marks << "?";
    }
    const QString agents_marked =
        "SELECT hd_id FROM head_master WHERE fid = ? AND (is_cancelled = 1 OR hd_id IN (" + marks.join(", ") + "))";
    return tds_rows_read(tds_in_cancel_conditions(agents_marked), tds_in_cancel_params(fid, marked));
}

std::pair<QString, db::Params> tds_rows_of_cancelled_bills_after(const db::Connection& c, qint64 fid,
                                                                 const std::vector<qint64>& agents,
                                                                 const Condition& gone, qint64 posted)
{
    auto [read, params] = tds_rows_of_cancelled_bills_with(fid, agents);
    // The same conditions over the journal as the save leaves it: the firm's rows but those it
    // removes, and a row that stands for the posting of the bill it posts (no TDS row: it only
    // gives the bill a posting).
    read.replace("FROM cash_book WHERE", "FROM journal cash_book WHERE");
    read.replace("FROM cash_book ", "FROM journal ");
    const QString columns = "sr_no, fid, hd_id, tr_dt, credit, debit, q_id, p_bl_no, prt, is_commission_tds";
    QString journal = "SELECT " + columns + " FROM cash_book WHERE fid = ?";
    db::Params all{fid};
    if (!gone.sql.isEmpty()) {
        journal += " AND " + not_among(gone.sql);
        all.insert(all.end(), gone.params.begin(), gone.params.end());
    }
    if (posted > 0) {
        journal += " UNION ALL SELECT NULL, CAST(? AS BIGINT), NULL, NULL, NULL, NULL, NULL, CAST(? AS BIGINT), NULL, 0";
        all.insert(all.end(), {fid, posted});
    }
    all.insert(all.end(), params.begin(), params.end());
    // On a server the journal is read where each condition names it (not gathered once: that
    // would be the firm's every row).
    return {"WITH journal AS " + QString(c.is_sqlite() ? "" : "NOT MATERIALIZED ") + "(" + journal + ") " + read, all};
}

Repair rows_without_account_repair() { return {"DELETE FROM cash_book", {}, "cash_book", "hd_id = ?", {0}}; }

QStringList accounts_kept_at_zero() { return {"Input SGST", "Input CGST"}; }

Condition not_kept_at_zero()
{
    const QStringList kept = accounts_kept_at_zero();
    db::Params params;
    QStringList marks;
    for (const QString& name : kept) {
        params.push_back(name);
        marks << "?";
    }
    return {"NOT (debit = 0 AND credit IS NULL AND entr_tp = 0 AND p_bl_no IS NOT NULL AND hd_id IN "
            "(SELECT hd_id FROM head_master WHERE hd_nm IN (" + marks.join(", ") + ")))",
            params};
}

std::vector<Repair> zero_amount_repairs()
{
    const Condition others = not_kept_at_zero();
    db::Params params{Money()};
    params.insert(params.end(), others.params.begin(), others.params.end());
    return {{"DELETE FROM cash_book", {}, "cash_book", "credit = ?", {Money()}},
            {"DELETE FROM cash_book", {}, "cash_book", "debit = ? AND " + others.sql, params}};
}

std::vector<Repair> missing_gst_column_repairs()
{
    std::vector<Repair> out;
    for (const char* col : {"sgst", "cgst", "igst"})
        out.push_back({QString("UPDATE cash_book SET %1 = ?").arg(col), {0}, "cash_book", QString("%1 IS NULL").arg(col), {}});
    return out;
}

Repair hand_entries_repair()
{
    // Read through the journal's index of the rows to repair (the document columns' own
    // indexes would read every row that carries no document).
    return {"UPDATE cash_book SET entr_tp = ?", {1}, "cash_book",
            "+inv_no IS NULL AND +p_bl_no IS NULL AND +k_bl_no IS NULL AND +v_bl_no IS NULL AND entr_tp IS NULL", {}};
}

}
