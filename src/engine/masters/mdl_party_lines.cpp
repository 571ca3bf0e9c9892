/*
 * Reads and rewrites the line number and order kept on head_master accounts. Rows from line_rows
 * can be renumbered and handed to update_line_numbers, which matches them by hd_id.
 */
#include "engine/masters/mdl_party_lines.h"
#include "engine/common/heads/heads.h"
#include "engine/platform/db.h"

void set_missing_line_numbers(const Books& b)
{
    heads::put_every_unlined_on_line_zero(b.db);
}

bool firm_has_line_numbers(const Books& b)
{
    return b.db.scalar("SELECT 1 FROM head_master WHERE fid = ? LIMIT 1", {b.fid}).isValid();
}

std::vector<LineRow> line_rows(const Books& b)
{
    std::vector<LineRow> out;
    for (const db::Row& r : b.db.query("SELECT hd_id, ln_no, ln_ordr, hd_nm, pls FROM head_master "
                                            "WHERE fid = ? AND tp <> 100 AND tp <> 3 "
                                            "ORDER BY ln_no, ln_ordr, hd_id",
                                            {b.fid}))
        out.push_back({r.i64("hd_id"), r.i64("ln_no"), r.i64("ln_ordr"), r.text("hd_nm"), r.text("pls")});
    return out;
}

void update_line_numbers(const Books& b, const std::vector<LineRow>& rows)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    // Name and place are not written back.
    for (const LineRow& r : rows)
        c.exec(heads::sql("UPDATE head_master SET ln_no = ?, ln_ordr = ? WHERE hd_id = ? AND fid = ?"),
               {r.ln_no, r.ln_ordr, r.hd_id, b.fid});
    tx.commit();
}
