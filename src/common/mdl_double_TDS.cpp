#include "common/mdl_double_TDS.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "platform/db.h"

namespace {
const QString kMarkedAgents = "SELECT hd_id FROM head_master WHERE fid = ? AND is_cancelled = 1";
}

void set_tds_date_null_for_a_hid_on(db::Connection& c, qint64 hd_id, qint64 fid)
{
    c.exec("UPDATE head_master SET tds_start_date = NULL, is_cancelled = 1 WHERE hd_id = ? AND fid = ?", {hd_id, fid});
}

void set_tds_date_null_for_a_hid(qint64 hd_id, qint64 fid)
{
    open_connection();
    set_tds_date_null_for_a_hid_on(main_db(), hd_id, fid);
}

void set_tds_date_null_on(db::Connection& c, const QDate& date, qint64 fid)
{
    c.exec("UPDATE head_master SET tds_start_date = NULL, is_cancelled = 1 WHERE fid = ? AND hd_id IN ("
           "SELECT DISTINCT hd_id FROM daily_entry_master WHERE fid = ? AND tranct_date = ? AND type = 1"
           " AND purchase_bill_number IS NOT NULL)",
           {fid, fid, date});
}

void set_tds_date_null(const QDate& date, qint64 fid)
{
    open_connection();
    set_tds_date_null_on(main_db(), date, fid);
}

namespace {

// The TDS rows of cancelled bills, as three conditions on cash_book (they bind the firm
// three times, twice and once: tds_in_cancel_params): see delete_tds_in_cancel_on.
QStringList tds_in_cancel_conditions()
{
    // The TDS account's half of each pair is told apart from other TDS credits of the same
    // voucher by its date, bill, particulars and amount: a voucher of a posting may carry
    // the deductions of several agents. The halves of the marked agents are read once and
    // each TDS credit of the firm is looked up among them (looking them up for each credit,
    // through an account or a voucher, reads a year's deductions when many agents are
    // marked or a voucher holds many).
    const QString twin = "(tr_dt, credit, COALESCE(q_id, -1), COALESCE(p_bl_no, -1), COALESCE(prt, ''))";
    return {
        "fid = ? AND is_commission_tds = 1 AND credit IS NOT NULL AND " + twin +
            " IN (SELECT d.tr_dt, d.debit, COALESCE(d.q_id, -1), COALESCE(d.p_bl_no, -1), COALESCE(d.prt, '')"
            " FROM cash_book d WHERE d.fid = ? AND d.is_commission_tds = 1 AND d.debit IS NOT NULL"
            " AND d.hd_id IN (" + kMarkedAgents + "))",
        "fid = ? AND is_commission_tds = 1 AND debit IS NOT NULL AND hd_id IN (" + kMarkedAgents + ")",
        // A bill's other rows are found by its number and firm.
        "fid = ? AND is_commission_tds = 1 AND p_bl_no IS NOT NULL"
        " AND NOT EXISTS (SELECT 1 FROM cash_book b WHERE b.p_bl_no = cash_book.p_bl_no"
        " AND b.fid = cash_book.fid AND COALESCE(b.is_commission_tds, 0) = 0)",
    };
}

std::vector<db::Params> tds_in_cancel_params(qint64 fid) { return {{fid, fid, fid}, {fid, fid}, {fid}}; }

}

void delete_tds_in_cancel_on(db::Connection& c, qint64 fid)
{
    db::Transaction tx(c);
    const QStringList conditions = tds_in_cancel_conditions();
    const std::vector<db::Params> params = tds_in_cancel_params(fid);
    for (qsizetype i = 0; i < conditions.size(); ++i)
        c.exec("DELETE FROM cash_book WHERE " + conditions[i], params[size_t(i)]);
    tx.commit();
}

std::vector<qint64> tds_rows_in_cancel_on(db::Connection& c, qint64 fid)
{
    const QStringList conditions = tds_in_cancel_conditions();
    const std::vector<db::Params> params = tds_in_cancel_params(fid);
    db::Params all;
    for (const db::Params& p : params) all.insert(all.end(), p.begin(), p.end());
    std::vector<qint64> out;
    for (const db::Row& r : c.query("SELECT sr_no FROM cash_book WHERE " + conditions.join(" UNION SELECT sr_no FROM cash_book WHERE "), all))
        out.push_back(r.i64("sr_no"));
    return out;
}

void delete_tds_in_cancel(qint64 fid)
{
    open_connection();
    delete_tds_in_cancel_on(main_db(), fid);
}

void clean_double_tds_on(db::Connection& c, qint64 hd_id, qint64 fid) { clean_double_tds_of(c, {hd_id}, fid); }

namespace {

void mark_agents(db::Connection& c, const std::vector<qint64>& agents, qint64 fid)
{
    for (const qint64 hd_id : agents) set_tds_date_null_for_a_hid_on(c, hd_id, fid);
}

void clear_marks(db::Connection& c) { c.exec("UPDATE head_master SET is_cancelled = NULL WHERE is_cancelled IS NOT NULL"); }

}

std::vector<qint64> tds_rows_taken_back_of(db::Connection& c, const std::vector<qint64>& agents, qint64 fid)
{
    db::Transaction tx(c);
    mark_agents(c, agents, fid);
    std::vector<qint64> rows = tds_rows_in_cancel_on(c, fid);
    clear_marks(c);
    tx.commit();
    return rows;
}

void clean_double_tds_of(db::Connection& c, const std::vector<qint64>& agents, qint64 fid)
{
    db::Transaction tx(c);
    mark_agents(c, agents, fid);
    delete_tds_in_cancel_on(c, fid);
    clear_marks(c);
    tx.commit();
}

void clean_double_tds(qint64 hd_id)
{
    open_connection();
    clean_double_tds_on(main_db(), hd_id, g().current_fid);
}
