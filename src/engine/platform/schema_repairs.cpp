#include "engine/platform/schema_repairs.h"
#include <algorithm>
#include <iterator>

namespace schema {

namespace {
// Whether a row needs the repair: its first row, whole (a row asked for whole is found as
// the repair finds its rows, by the index of the rows to repair, where a count or a key
// alone may be read from another index whole). On SQLite its whole-number values are written
// in: a condition over fixed values lets the planner take that index, a value bound later
// does not; other values stay bound.
std::pair<QString, db::Params> look_of(const db::Connection& c, const Repair& r)
{
    const QString head = "SELECT * FROM " + db::checked_identifier(r.table) + " WHERE ";
    if (!c.is_sqlite()) return {head + r.where + " LIMIT 1", r.where_params};
    QString where;
    db::Params bound;
    size_t next = 0;
    bool quoted = false;
    for (const QChar ch : r.where) {
        if (ch == '\'') quoted = !quoted;
        if (ch != '?' || quoted || next >= r.where_params.size()) {
            where += ch;
            continue;
        }
        const QVariant v = r.where_params[next++].to_variant(db::Backend::SQLite);
        const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
        if (whole) {
            where += QString::number(v.toLongLong());
        } else {
            where += ch;
            bound.push_back(r.where_params[next - 1]);
        }
    }
    return {head + where + " LIMIT 1", bound};
}
}


bool run_repairs_with_reads(db::Connection& c, const std::vector<RepairGroups>& sets, const ReadsWith& with,
                     const std::function<bool()>& between, const FoundRepairs& found_after,
                     const std::vector<StepSet>& versions)
{
    const auto record = [&c, &versions] {
        for (const StepSet& v : versions) record_version(c, v);
    };
    const auto note_applied = [&c, &versions] {
        for (const StepSet& v : versions) applied(c, v);
    };
    std::vector<std::pair<QString, db::Params>> reads = with.reads;
    struct Look {
        size_t set, group;
    };
    std::vector<Look> looks;
    std::vector<char> found;
    for (size_t s = 0; s < sets.size(); ++s)
        for (size_t g = 0; g < sets[s].size(); ++g)
            for (const Repair& r : sets[s][g]) {
                const auto [sql, params] = look_of(c, r);
                looks.push_back({s, g});
                found.push_back(0);
                reads.emplace_back(sql, params);
            }
    bool all = false;
    bool looked = true;
    const auto take = [&with](std::vector<db::Rows>&& rows) {
        if (with.take) with.take(std::move(rows));
    };
    try {
        std::vector<db::Rows> rows = c.query_together(reads);
        std::vector<db::Rows> theirs(std::make_move_iterator(rows.begin()),
                                     std::make_move_iterator(rows.begin() + std::ptrdiff_t(with.reads.size())));
        take(std::move(theirs));
        for (size_t i = 0; i < found.size(); ++i) found[i] = !rows[with.reads.size() + i].empty();
    } catch (const db::Error&) {
        if (!with.reads.empty()) take(c.query_together(with.reads));
        all = true;
        looked = false;
    }
    if (between && between()) all = true;
    std::vector<const std::vector<Repair>*> to_run;
    for (size_t s = 0; s < sets.size(); ++s) {
        const RepairGroups& groups = sets[s];
        size_t first_needed = all ? 0 : groups.size();
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i] && looks[i].set == s) first_needed = std::min(first_needed, looks[i].group);
        for (size_t g = first_needed; g < groups.size(); ++g) to_run.push_back(&groups[g]);
    }
    const std::vector<Repair> more = found_after ? found_after() : std::vector<Repair>();
    if (to_run.empty() && more.empty()) {
        for (const StepSet& v : versions) applied_later(c, v);
        return false;
    }
    // A repair is no document: its statements and COMMIT go together. Over the columns
    // there are (every look answered), the groups that run go in one transaction, one wait;
    // a failure undoes them all, and the next look finds their rows again. A look refused
    // (an older database lacks a column) runs each group alone, so the failing repair stops
    // the run where it fails and the groups before it stay done.
    if (looked) {
        db::Transaction tx(c);
        for (const std::vector<Repair>* group : to_run)
            for (const Repair& r : *group) c.exec(r.statement(), r.params());
        for (const Repair& r : more) c.exec(r.statement(), r.params());
        record();
        tx.commit_in_one_wait();
        note_applied();
        return true;
    }
    if (!more.empty()) to_run.push_back(&more);
    for (size_t i = 0; i < to_run.size(); ++i) {
        db::Transaction tx(c);
        for (const Repair& r : *to_run[i]) c.exec(r.statement(), r.params());
        if (i + 1 == to_run.size()) record();
        tx.commit_in_one_wait();
    }
    note_applied();
    return true;
}


}
