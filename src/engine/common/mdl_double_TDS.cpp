/*
 * Takes back commission TDS in three steps on one connection: mark the agents cancelled, delete or
 * list the journal rows those marks select, then clear the marks. The marks live in the database
 * and are the only link between the steps, so the order is fixed. The entry points differ in
 * whether rows are deleted, returned, or left to a caller that has read them already.
 */
#include "engine/common/mdl_double_TDS.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/platform/db.h"

void set_tds_date_null_for_a_hid_on(db::Connection& c, qint64 hd_id, qint64 fid)
{
    heads::clear_tds_start(c, fid, hd_id);
}

void set_tds_date_null_on(db::Connection& c, const QDate& date, qint64 fid)
{
    c.exec(db::writes({"head_master"}, "UPDATE head_master SET tds_start_date = NULL, is_cancelled = 1 WHERE fid = ? AND hd_id IN ("
           "SELECT DISTINCT hd_id FROM daily_entry_master WHERE fid = ? AND tranct_date = ? AND type = 1"
           " AND purchase_bill_number IS NOT NULL)"),
           {fid, fid, date});
}

void delete_tds_in_cancel_on(db::Connection& c, qint64 fid)
{
    db::Transaction tx(c);
    journal::delete_tds_of_cancelled_bills(c, fid);
    tx.commit();
}

std::vector<qint64> tds_rows_in_cancel_on(db::Connection& c, qint64 fid) { return journal::tds_rows_of_cancelled_bills(c, fid); }

void clean_double_tds_on(db::Connection& c, qint64 hd_id, qint64 fid) { clean_double_tds_of(c, {hd_id}, fid); }

namespace {

void mark_agents(db::Connection& c, const std::vector<qint64>& agents, qint64 fid)
{
    for (const qint64 hd_id : agents) set_tds_date_null_for_a_hid_on(c, hd_id, fid);
}

}

void clear_tds_marks_on(db::Connection& c)
{
    heads::clear_cancel_marks(c);
}

// The rows are read while the marks stand; once clear_tds_marks_on has run, these agents'
// deductions would no longer be picked out.
std::vector<qint64> tds_rows_taken_back_of(db::Connection& c, const std::vector<qint64>& agents, qint64 fid)
{
    db::Transaction tx(c);
    mark_agents(c, agents, fid);
    std::vector<qint64> rows = tds_rows_in_cancel_on(c, fid);
    clear_tds_marks_on(c);
    tx.commit();
    return rows;
}

void clear_tds_of_agents_taken_back(db::Connection& c, const std::vector<qint64>& agents, qint64 fid)
{
    mark_agents(c, agents, fid);
    clear_tds_marks_on(c);
}

// The inner delete opens a db::Transaction of its own, which joins this one, so marks, deletion
// and clearing succeed or fail together.
void clean_double_tds_of(db::Connection& c, const std::vector<qint64>& agents, qint64 fid)
{
    db::Transaction tx(c);
    mark_agents(c, agents, fid);
    delete_tds_in_cancel_on(c, fid);
    clear_tds_marks_on(c);
    tx.commit();
}

void clean_double_tds(const Books& b, qint64 hd_id) { clean_double_tds_on(b.db, hd_id, b.fid); }
