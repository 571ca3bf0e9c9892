/*
 * One query reads a firm's movements, and each row becomes a ProcessRow in the query's order.
 */
#include "engine/common/mdl_process_grid.h"
#include "engine/common/mdl_format.h"

std::vector<ProcessRow> process_rows(db::Connection& c, qint64 fid)
{
    // The LEFT JOIN keeps a movement whose it_id matches no item; sr_no orders the rows that share
    // a dc_no.
    const db::Rows rows =
        c.query("SELECT p.sr_no, p.tr_dt, p.dc_no, p.qty_sent, p.received_it_nm, p.qty_rcd, p.amt, i.it_nm "
                "FROM prcs_master p LEFT JOIN item_master i ON i.it_id = p.it_id WHERE p.fid = ? "
                "ORDER BY p.dc_no DESC, p.sr_no",
                {fid});
    std::vector<ProcessRow> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows)
        out.push_back({r.date("tr_dt"), qint64(r.dbl("dc_no")), r.text("it_nm"), r.dbl("qty_sent"),
                       r.text("received_it_nm"), r.dbl("qty_rcd"), r.money("amt"), r.i64("sr_no")});
    return out;
}
