#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <memory>

// The texts the type-ahead lists offer that belong to no one master: the values a column
// of the bills and masters has held, and the journal's particulars.

// The distinct values of `column` of `table` that are not NULL, in order (`req_fld`), read
// whole and kept in the connection's cache under `key` while the table stays as it was.
// Table and column must be plain identifiers.
std::shared_ptr<const db::Rows> distinct_values_kept(const Books& b, const QString& table, const QString& column,
                                                     const QString& key);

// The journal's particulars (of every firm) that begin with the prefix, distinct, in order:
// at most the ten values from the prefix on.
QStringList particulars_beginning(const Books& b, const QString& prefix);
