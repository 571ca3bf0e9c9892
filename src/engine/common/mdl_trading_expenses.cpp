#include "engine/common/mdl_trading_expenses.h"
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

// The marking itself, in one wait, under the lock every copy's marking takes and every
// change the count counts takes too: while it is held the count moves only by the marks
// written here. Each statement writes only while the firm's mark is behind the count, so a
// copy that marked the firm while this one waited for the lock leaves nothing to write; the
// count stored last is the one the marks reached, this marking's own changes counted.
void mark_now(db::Connection& c, qint64 fid)
{
    db::Transaction tx(c);
    tx.lock(schema::kExpenseMarks);
    const QString due = "NOT EXISTS (SELECT 1 FROM expense_marks m WHERE m.fid = ? AND m.changes = "
                        "COALESCE((SELECT n.changes FROM expense_marks n WHERE n.fid = ?), 0))";
    const QVariant row = schema::kExpenseChangesRow;
    const qint64 group = group_ids::direct_expenses;
    const QString mark =
        "UPDATE head_master SET is_expense_account = ?, gr_id = ? WHERE %1 "
        "AND (is_expense_account IS NULL OR is_expense_account <> ? OR gr_id IS NULL OR gr_id <> ?) AND " + due;
    // The accounts the firm's lots charge, whichever firm they belong to. The few lots that
    // charge an expense are found through the expense columns' own indexes; the firm is
    // checked on those lots (an index led by the firm would read the firm's every lot).
    c.exec(QString(mark).arg("hd_id IN (SELECT exp1 FROM daily_entry_master WHERE +fid = ? AND exp1 IS NOT NULL "
                             "UNION SELECT exp2 FROM daily_entry_master WHERE +fid = ? AND exp2 IS NOT NULL "
                             "UNION SELECT exp3 FROM daily_entry_master WHERE +fid = ? AND exp3 IS NOT NULL "
                             "UNION SELECT exp4 FROM daily_entry_master WHERE +fid = ? AND exp4 IS NOT NULL)"),
           {1, group, fid, fid, fid, fid, 1, group, fid, row});
    // The firm's account of each name (the first by key), found by the statement itself.
    for (const QString& name : schema::expense_mark_names())
        c.exec(QString(mark).arg("hd_id = (SELECT h.hd_id FROM head_master h WHERE h.fid = ? AND h.hd_nm = ? "
                                 "ORDER BY h.hd_id LIMIT 1)"),
               {1, group, fid, name, 1, group, fid, row});
    c.exec(db::writes({"expense_marks"}, "INSERT INTO expense_marks (fid, changes) SELECT ?, COALESCE((SELECT n.changes FROM expense_marks n "
           "WHERE n.fid = ?), 0) WHERE " + due + " ON CONFLICT (fid) DO UPDATE SET changes = excluded.changes"),
           {fid, row, fid, row});
    tx.commit_in_one_wait();
}


// The marks' table and count triggers in place, once a session. False on a database open for
// reading only: it is marked at a start that can write.
bool ready_to_mark(db::Connection& c)
{
    if (c.link().read_only()) return false;
    static SessionCheck counted;
    if (!counted.done(c)) {
        schema::ensure_expense_marks(c);
        counted.note(c);
    }
    return true;
}

}

std::function<void()> mark_trading_expense_accounts_with(const Books& b, ReadsTogether& reads)
{
    db::Connection& c = b.db;
    if (!ready_to_mark(c)) return [] {};
    const qint64 fid = b.fid;
    auto k = std::make_shared<Counts>();
    reads.add(kCountsRead, {schema::kExpenseChangesRow, fid}, [k](db::Rows&& rows) { *k = counts_of(rows); });
    return [&c, fid, k] {
        if (k->marked != k->now) mark_now(c, fid);
    };
}

void mark_trading_expense_accounts(const Books& b)
{
    ReadsTogether reads;
    const std::function<void()> mark = mark_trading_expense_accounts_with(b, reads);
    if (!reads.empty()) reads.run(b.db);
    mark();
}

void mark_trading_expense_accounts_unread(const Books& b)
{
    if (ready_to_mark(b.db)) mark_now(b.db, b.fid);
}

db::Rows read_with_expenses_marked(const Books& b, const QString& sql, const db::Params& params)
{
    db::Connection& c = b.db;
    if (!ready_to_mark(c)) return c.query(sql, params);
    Counts k;
    db::Rows rows;
    ReadsTogether reads;
    reads.add(kCountsRead, {schema::kExpenseChangesRow, b.fid}, [&k](db::Rows&& found) { k = counts_of(found); });
    reads.add(sql, params, [&rows](db::Rows&& found) { rows = std::move(found); });
    reads.run(c);
    if (k.marked == k.now) return rows;
    mark_now(c, b.fid);
    return c.query(sql, params);
}
