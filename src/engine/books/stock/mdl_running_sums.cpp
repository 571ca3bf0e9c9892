/*
 * Builds a span's date test, appending values in the order of its marks, so earlier marks' values
 * must already be in params.
 */
#include "engine/books/stock/mdl_running_sums.h"

QString span_condition(const char* column, const DateSpan& span, db::Params& params)
{
    QString sql;
    if (span.from) {
        sql += QString(" AND %1 >= ?").arg(column);
        params.push_back(*span.from);
    }
    sql += QString(" AND %1 < ?").arg(column);
    params.push_back(span.before);
    return sql;
}
