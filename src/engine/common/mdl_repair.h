#pragma once
#include "engine/platform/db.h"
#include <QString>

// A data repair: an UPDATE or DELETE (`head`, with its parameters) of the rows of `table`
// that `where` names (with its parameters), each matching only rows that still need it.
// run_repairs (mdl_alter_table) looks at every repair's rows before it sends one.
struct Repair {
    QString head;               // "UPDATE t SET x = ?" or "DELETE FROM t"
    db::Params head_params;
    QString table;
    QString where;
    db::Params where_params;
    QString sql() const { return head + " WHERE " + where; }
    db::Params params() const
    {
        db::Params all = head_params;
        all.insert(all.end(), where_params.begin(), where_params.end());
        return all;
    }
};
