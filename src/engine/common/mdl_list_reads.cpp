#include "engine/common/mdl_list_reads.h"
#include "engine/platform/schema_change_counts.h"

std::shared_ptr<const db::Rows> distinct_values_kept(const Books& b, const QString& table, const QString& column,
                                                     const QString& key)
{
    const QString t = db::checked_identifier(table);
    const QString c = db::checked_identifier(column);
    return schema::read_to_keep(b.db, key,
                                "SELECT DISTINCT " + c + " AS req_fld FROM " + t + " WHERE " + c +
                                    " IS NOT NULL ORDER BY req_fld",
                                {}, {t});
}

QStringList particulars_beginning(const Books& b, const QString& prefix)
{
    // The particulars are walked in order from the prefix on, one distinct value at a
    // time, in one statement: each step is a seek in the index of the particulars, however
    // many rows share a value. The texts that begin with the prefix stand together in that
    // order.
    QStringList out;
    for (const db::Row& r : b.db.query(
             "WITH RECURSIVE walk(prt, n) AS (SELECT (SELECT prt FROM cash_book WHERE prt >= ? ORDER BY prt LIMIT 1), 1 "
             "UNION ALL SELECT (SELECT c.prt FROM cash_book c WHERE c.prt > walk.prt ORDER BY c.prt LIMIT 1), n + 1 "
             "FROM walk WHERE walk.prt IS NOT NULL AND n < 10) SELECT prt FROM walk WHERE prt IS NOT NULL ORDER BY n",
             {prefix})) {
        if (!r.text("prt").startsWith(prefix, Qt::CaseInsensitive)) break;
        out << r.text("prt");
    }
    return out;
}
