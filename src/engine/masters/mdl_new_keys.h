#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <utility>
#include <vector>

// The keys of rows a master's save adds, taken before the save writes anything, so that on a
// server nothing is waited for after the save's first write: its lock, its rows and COMMIT
// go in one batch (db::run_save).
namespace new_keys {

// On a server: the keys `count` new rows of `table` take, from its key's own sequence, in
// one read (a read: no lock goes with it). On SQLite none: the insert gives the key.
std::vector<qint64> taken(const db::Connection& c, const QString& table, const QString& key_column, qint64 count = 1);
// The key of one new row (0 on SQLite).
qint64 one(const db::Connection& c, const QString& table, const QString& key_column);

// Refuses a text of `values` longer than its column of `table` holds, as the row's insert
// would, before anything is written: a save that adds its rows in an order other than the one
// it checks them in refuses the same row first.
void check_lengths(const db::Connection& c, const QString& table, const std::vector<std::pair<QString, db::Param>>& values);

// Adds the row of `values` under `key` when one was taken (sent without a wait), else as the
// database keys it (waited for); gives its key.
qint64 insert(db::Connection& c, const QString& table, std::vector<std::pair<QString, db::Param>> values,
              const QString& key_column, qint64 key);

}
