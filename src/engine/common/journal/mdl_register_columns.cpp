/*
 * Builds one parameter set per purchase bill and runs the cash_book updates together through
 * as_journal_save, which returns the count handed back.
 */
#include "engine/common/journal/mdl_register_columns.h"
#include "engine/common/journal/mdl_journal_writes.h"

namespace journal {

qint64 stamp_bill_register_columns(db::Connection& c, qint64 fid, const QDate& day, Money above,
                                   const std::vector<RegisterStamp>& stamps)
{
    // Without stamps no journal save is started.
    if (stamps.empty()) return 0;
    std::vector<db::Params> sets;
    sets.reserve(stamps.size());
    // The order follows the statement's marks: the three figures to set, then firm, day, bill and
    // credit floor.
    for (const RegisterStamp& s : stamps) sets.push_back({s.bags, s.weight, s.bill_number, fid, day, s.p_bl_no, above});
    // Each bill's stamp a statement of the lock's batch, answered with its COMMIT.
    return as_journal_save(c, fid, [&](std::vector<db::Changed>& changed) {
        for (const db::Params& set : sets)
            changed.push_back(c.exec(sql("UPDATE cash_book SET total_bags = ?, total_wt = ?, bill_number = ? "
                                         "WHERE fid = ? AND tr_dt = ? AND p_bl_no = ? AND credit > ?"),
                                     set));
    });
}

}
