#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The firms of the books' database (firm_master) and the states their parties and they
// are in (states): every read and write of those tables that no other table takes part in.
// A read that goes with other reads in one wait is given as its statement and values
// (`..._read`), which the caller adds to its batch.

namespace firms {

// Every firm's id and name (fid, fnm), in the order the firms were made.
db::Rows ids_and_names(db::Connection& c);

// Whether the database holds a firm at all (a row when it does).
std::pair<QString, db::Params> any_read();

// The id of a firm stored under exactly that name; nullopt when none.
std::optional<qint64> id_of_exact_name(db::Connection& c, const QString& name);

// The firm's row as a report's heading shows it (fnm, pls, ttl, adrs, pan, gstn, tin).
std::optional<db::Row> report_heading(const Books& b);

// Whether the books' firm bills by quantity (qty_billing); false when it has no row.
bool bills_by_quantity(const Books& b);

// The firm's previous-year id (old_fid); an invalid or null value when it has none.
QVariant previous_year_id(db::Connection& c, qint64 fid);

// The firm's state as its details name it (st), or nullopt when the firm has no row.
std::optional<db::Row> state_row(db::Connection& c, qint64 fid);

// The firm's GSTIN row (gstn), read alone or with other reads.
std::pair<QString, db::Params> gstn_read(qint64 fid);
std::optional<db::Row> gstn_row(db::Connection& c, qint64 fid);

// Writes of one column of the firm's row, stored as given.
void set_gstn(db::Connection& c, qint64 fid, const QString& gstn);
void set_short_code(db::Connection& c, qint64 fid, const QString& code);
void set_recent_backup(db::Connection& c, qint64 fid, const QString& text);

// The latest year stored with both its days (yr_fr, yr_to, from trnct_master), or nullopt.
std::optional<db::Row> latest_year(db::Connection& c);

// Adds a firm's row; with `key_column` the id the database gave it.
qint64 add(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& values,
           const QString& key_column = QString());

}  // namespace firms

namespace states {

// The code of a state by its exact name (of several, the lowest), or nullopt.
std::optional<QString> code_of(db::Connection& c, const QString& name);
// The lowest code stored for the name; the row comes back null when none is.
std::optional<db::Row> lowest_code_row(db::Connection& c, const QString& name);

// The state names, each once: sorted; as the database gives them; the named ones
// sorted (alone or with other reads).
QStringList names_sorted(db::Connection& c);
QStringList names(const Books& b);
std::pair<QString, db::Params> named_read();

// Stores a state's code under its name.
void set_code(db::Connection& c, const QString& name, const QString& code);

}  // namespace states
