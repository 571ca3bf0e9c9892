#include "engine/common/mdl_trading_expenses.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_session_check.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_expense_marks.h"
#include <memory>

namespace {

struct Counts {
    qint64 now = 0;                 // the changes the database has counted
    std::optional<qint64> marked;   // the count the firm was last marked at
};

const char* const kCountsRead = "SELECT (SELECT changes FROM expense_marks WHERE fid = ?) AS now, "
                                "(SELECT changes FROM expense_marks WHERE fid = ?) AS marked";

Counts counts_of(const db::Rows& rows)
{
    Counts out;
    if (rows.empty()) return out;
    out.now = rows.front().i64("now");
    if (!rows.front().is_null("marked")) out.marked = rows.front().i64("marked");
    return out;
}

Counts counts(db::Connection& c, qint64 fid) { return counts_of(c.query(kCountsRead, {schema::kExpenseChangesRow, fid})); }

// The marking itself, under the lock every copy's marking takes: the count read here is one
// whose changes are all committed, and the lots read below hold them all; a change
// committed later counts past it, so the firm is marked again next time.
void mark_now(db::Connection& c, qint64 fid)
{
    // The lock goes with the count's read (one wait), and the marks with the COMMIT (one
    // more): the marking is no document.
    db::Transaction tx(c);
    tx.lock(schema::kExpenseMarks);
    const Counts k = counts(c, fid);
    if (k.marked == k.now) {
        tx.commit_in_one_wait();
        return;
    }
    const qint64 group = group_ids::direct_expenses;
    const char* const mark =
        "UPDATE head_master SET is_expense_account = ?, gr_id = ? WHERE %1 "
        "AND (is_expense_account IS NULL OR is_expense_account <> ? OR gr_id IS NULL OR gr_id <> ?)";
    // The accounts the firm's lots charge, whichever firm they belong to. The few lots that
    // charge an expense are found through the expense columns' own indexes; the firm is
    // checked on those lots (an index led by the firm would read the firm's every lot).
    c.exec(QString(mark).arg("hd_id IN (SELECT exp1 FROM daily_entry_master WHERE +fid = ? AND exp1 IS NOT NULL "
                             "UNION SELECT exp2 FROM daily_entry_master WHERE +fid = ? AND exp2 IS NOT NULL "
                             "UNION SELECT exp3 FROM daily_entry_master WHERE +fid = ? AND exp3 IS NOT NULL "
                             "UNION SELECT exp4 FROM daily_entry_master WHERE +fid = ? AND exp4 IS NOT NULL)"),
           {1, group, fid, fid, fid, fid, 1, group});
    // The firm's account of each name (the first by key), found by the statement itself.
    for (const QString& name : schema::expense_mark_names())
        c.exec(QString(mark).arg("hd_id = (SELECT h.hd_id FROM head_master h WHERE h.fid = ? AND h.hd_nm = ? "
                                 "ORDER BY h.hd_id LIMIT 1)"),
               {1, group, fid, name, 1, group});
    c.exec("INSERT INTO expense_marks (fid, changes) VALUES (?, ?) ON CONFLICT (fid) DO UPDATE SET changes = excluded.changes",
           {fid, k.now});
    tx.commit_in_one_wait();
}

}

std::function<void()> mark_trading_expense_accounts_with(ReadsTogether& reads)
{
    db::Connection& c = main_db();
    if (c.read_only()) return [] {};   // marked at a start that can write
    static SessionCheck counted;
    if (!counted.done(c)) {
        schema::ensure_expense_marks(c);
        counted.note(c);
    }
    const qint64 fid = g().current_fid;
    auto k = std::make_shared<Counts>();
    reads.add(kCountsRead, {schema::kExpenseChangesRow, fid}, [k](db::Rows&& rows) { *k = counts_of(rows); });
    return [&c, fid, k] {
        if (k->marked != k->now) mark_now(c, fid);
    };
}

void mark_trading_expense_accounts()
{
    ReadsTogether reads;
    const std::function<void()> mark = mark_trading_expense_accounts_with(reads);
    if (!reads.empty()) reads.run(main_db());
    mark();
}
