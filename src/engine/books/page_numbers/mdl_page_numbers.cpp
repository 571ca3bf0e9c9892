/*
 * Lists the accounts that have journal rows, in name order, with their page numbers, and sets one
 * page number on a chosen set of accounts within a single transaction.
 */
#include "engine/books/page_numbers/mdl_page_numbers.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/db.h"

namespace page_numbers {

std::vector<PageRow> page_number_list(const Books& b)
{
    // The accounts with journal rows, from the kept totals.
    const db::Rows rows = b.db.query("SELECT h.hd_id, h.hd_nm, h.page_no FROM head_master h WHERE h.fid = ? AND " +
                                         journal_totals::account_has_rows() + " ORDER BY h.hd_nm, h.hd_id",
                                     {b.fid});
    std::vector<PageRow> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        PageRow p;
        p.hd_id = r.i64("hd_id");
        p.name = r.text("hd_nm");
        // An account without a page number keeps the default of PageRow.
        if (!r.is_null("page_no")) p.page_no = r.i64("page_no");
        out.push_back(std::move(p));
    }
    return out;
}

qint64 save_page_numbers(const Books& b, const std::vector<qint64>& hd_ids, qint64 page_no)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    qint64 n = 0;
    // The commit comes after the last account, so an exception on the way leaves none of the
    // changes committed. An empty list returns 0.
    for (qint64 id : hd_ids)
        n += heads::set_page_no(c, b.fid, id, page_no);
    tx.commit();
    return n;
}


}
