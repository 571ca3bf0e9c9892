#pragma once
#include "engine/platform/db.h"
#include "engine/platform/schema_versions.h"
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// The runner of the data repairs a start makes. The repairs themselves are defined with
// what they mend (the journal's, the accounts', the invoice lines'); this runs them.
namespace schema {

// A data repair: an UPDATE or DELETE (`head`, with its parameters) of the rows of `table`
// that `where` names (with its parameters), each matching only rows that still need it.
// run_repairs_with_reads looks at every repair's rows before it sends one.
struct Repair {
    QString head;               // "UPDATE t SET x = ?" or "DELETE FROM t"
    db::Params head_params;
    QString table;
    QString where;
    db::Params where_params;
    QString sql() const { return head + " WHERE " + where; }
    // The statement as it is sent: it writes its one table.
    db::Sql statement() const { return db::writes({table}, sql()); }
    db::Params params() const
    {
        db::Params all = head_params;
        all.insert(all.end(), where_params.begin(), where_params.end());
        return all;
    }
};
using RepairGroups = std::vector<std::vector<Repair>>;
using FoundRepairs = std::function<std::vector<Repair>()>;

// The caller's reads sent with the repairs' looks, and what takes their rows (one set a
// read, in order).
struct ReadsWith {
    std::vector<std::pair<QString, db::Params>> reads;
    std::function<void(std::vector<db::Rows>&&)> take;
};

// Runs several runs of groups, in order, every repair's condition looked at first, all in
// one read with the caller's reads; over data in order nothing more is sent. In a run, once
// one group is needed every group from its own on runs, all of them in one transaction; a
// look the database refuses (a column an older database lacks) runs them all, each in a
// transaction of its own, so the failing repair stops the run where it fails and the
// groups before it stay done.
// `between`: run after that wait and before the repairs, true when every group is to run
// (it changed what the looks saw). `found`: run after that wait too, the repairs the
// caller's reads show needed (no look of their own), made after the groups in their
// transaction. `versions`: the sets of steps the runs complete, written in the transaction
// of their repairs (the last one where each group runs alone), or, where no repair is
// needed, with the next version the session writes (applied_later); a failing repair leaves
// them unwritten.
// True when any group or found repair ran.
bool run_repairs_with_reads(db::Connection& c, const std::vector<RepairGroups>& sets, const ReadsWith& with,
                     const std::function<bool()>& between, const FoundRepairs& found,
                     const std::vector<StepSet>& versions);

}
