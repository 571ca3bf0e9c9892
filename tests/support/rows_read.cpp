#include "support/rows_read.h"
#include "support/sqlite_handle.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include <QSqlDriver>
#include <algorithm>
#include <map>
#include <sqlite3.h>
#include <utility>
#include <vector>

struct ReadCounter::Impl {
    db::Connection* conn = nullptr;
    // SQLite: the steps of each statement's text, and the opening of the connection traced.
    std::map<QString, qint64> steps;
    sqlite3* traced = nullptr;
    quint64 traced_generation = 0;
    // PostgreSQL: the rows each table handed out when the counter was made.
    std::map<QString, qint64> before;
};

namespace {

sqlite3* handle_of(db::Connection& c) { return sqlite_handle_of(c.link().qdb()); }

int on_profile(unsigned type, void* context, void* statement, void*)
{
    if (type == SQLITE_TRACE_PROFILE) {
        auto* me = static_cast<ReadCounter::Impl*>(context);
        auto* s = static_cast<sqlite3_stmt*>(statement);
        me->steps[QString::fromUtf8(sqlite3_sql(s))] += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
    }
    return 0;
}

// The counts the statements still prepared on the traced handle hold since their last
// run was counted (a statement kept for its next run tells its last one only then).
void sweep(ReadCounter::Impl& me)
{
    if (!me.traced || me.conn->link().generation() != me.traced_generation || !me.conn->link().is_open()) return;
    for (sqlite3_stmt* s = sqlite3_next_stmt(me.traced, nullptr); s; s = sqlite3_next_stmt(me.traced, s))
        if (const int n = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1)) me.steps[QString::fromUtf8(sqlite3_sql(s))] += n;
}

// Traces the connection as it is now opened (again after a reopening), its statements'
// counts started afresh.
void follow(ReadCounter::Impl& me)
{
    if (me.traced && me.conn->link().generation() == me.traced_generation) return;
    sqlite3* h = handle_of(*me.conn);
    if (!h) return;
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
    sqlite3_trace_v2(h, SQLITE_TRACE_PROFILE, on_profile, &me);
    me.traced = h;
    me.traced_generation = me.conn->link().generation();
}

// The rows each table of the database has handed out, its sessions' counts all flushed
// (a session flushes its counts when it is next idle after asking).
std::map<QString, qint64> rows_handed_out(db::Connection& c)
{
    c.scalar("SELECT pg_stat_force_next_flush()");
    std::map<QString, qint64> out;
    for (const db::Row& r : c.query("SELECT t.relname, t.seq_tup_read + COALESCE((SELECT SUM(i.idx_tup_read) FROM "
                                    "pg_stat_user_indexes i WHERE i.relid = t.relid), 0) AS n FROM pg_stat_user_tables t"))
        out[r.text("relname")] += r.i64("n");
    return out;
}

void set_index_scans(db::Connection& c, bool only)
{
    const QString database = db::checked_identifier(c.link().target().pg_database);
    c.exec("ALTER DATABASE " + database + (only ? " SET enable_seqscan = off" : " RESET enable_seqscan"));
    c.exec(only ? "SET enable_seqscan = off" : "RESET enable_seqscan");
}

}

ReadCounter::ReadCounter() : impl_(std::make_unique<Impl>())
{
    Impl& me = *impl_;
    me.conn = &main_db();
    if (me.conn->is_sqlite()) {
        follow(me);
        // Run before every statement: a connection opened again is traced before it reads.
        db::set_statement_hook([&me](const QString&) { follow(me); });
    } else {
        set_index_scans(*me.conn, true);
        // The server's upkeep of its tables, which a table of many rows has had: the
        // versions of rows a repair left behind go from the indexes, and the planner knows
        // the tables' sizes (a table it takes for empty it reads whichever way).
        me.conn->exec("VACUUM ANALYZE");
        me.before = rows_handed_out(*me.conn);
    }
}

ReadCounter::~ReadCounter()
{
    Impl& me = *impl_;
    if (me.conn->is_sqlite()) {
        db::set_statement_hook({});
        if (me.traced && me.conn->link().generation() == me.traced_generation && me.conn->link().is_open())
            sqlite3_trace_v2(me.traced, 0, nullptr, nullptr);
    } else {
        try {
            set_index_scans(*me.conn, false);
        } catch (const db::Error&) {
            // The database's own setting stays: the fixture drops the database.
        }
    }
}

namespace {
std::vector<std::pair<qint64, QString>> counted(ReadCounter::Impl& me)
{
    std::vector<std::pair<qint64, QString>> out;
    if (me.conn->is_sqlite()) {
        sweep(me);
        for (const auto& [sql, n] : me.steps) out.emplace_back(n, sql);
    } else {
        for (const auto& [table, n] : rows_handed_out(*me.conn)) {
            const qint64 read = n - (me.before.count(table) ? me.before.at(table) : 0);
            if (read > 0) out.emplace_back(read, table);
        }
    }
    return out;
}
}

qint64 ReadCounter::count()
{
    qint64 total = 0;
    for (const auto& [n, what] : counted(*impl_)) total += n;
    return total;
}

QStringList ReadCounter::largest(int n)
{
    std::vector<std::pair<qint64, QString>> all = counted(*impl_);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList out;
    for (int i = 0; i < n && i < int(all.size()); ++i) out << QString("%1  %2").arg(all[i].first).arg(all[i].second);
    return out;
}
