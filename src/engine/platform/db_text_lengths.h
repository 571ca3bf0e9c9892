#pragma once
#include "engine/platform/db.h"

namespace db {

// Refuses a text bound to a column longer than the column's declared length, before the
// statement runs: an INSERT INTO t (columns) VALUES (...) or an UPDATE t SET c = ? ...
// whose values are plain placeholders. Neither backend enforces the declared lengths, so
// an over-long text would be stored (or, in an index, fail with a driver error): this
// gives the same clear Error on both. Other statements are not looked at.
void check_text_lengths(const QString& sql, const Params& params, Backend b);

}
