#pragma once
// Statements over many bound values: their lists of marks, and the runs of items that one
// statement takes (the backends limit the values a statement binds).
#include <QString>
#include <algorithm>
#include <cstddef>

namespace db {

// `item` n times, comma-separated: "(?,?),(?,?)" for listed("(?,?)", 2).
inline QString listed(const QString& item, size_t n)
{
    QString out;
    out.reserve(qsizetype(n * size_t(item.size() + 1)));
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        out += item;
    }
    return out;
}

// "?,?,?": n marks for an IN list or a row of VALUES.
inline QString marks(size_t n) { return listed(QStringLiteral("?"), n); }

// Calls fn(from, n) for each run of at most `per_statement` (at least 1) of `count` items,
// in order.
template <typename Fn>
void for_chunks(size_t count, size_t per_statement, const Fn& fn)
{
    per_statement = std::max<size_t>(1, per_statement);
    for (size_t from = 0; from < count; from += per_statement) fn(from, std::min(per_statement, count - from));
}

}
