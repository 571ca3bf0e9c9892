#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <utility>

// The versions of the start's schema steps a database has: one row a set of steps (the
// columns a start adds, the data it mends), its name and the version of it last applied.
// A set whose version the database already has is not run again, so a start over a
// database whose versions are all current looks at no column and no row to mend. A set is
// applied in one transaction with the writing of its version: a failure leaves the older
// version behind, and the set runs again at the next start. A database without the table
// (made by an older program, or a backup of one) has none: every set runs once, as it did
// at every start before, and its versions are written then.
namespace schema {

inline constexpr const char* kSchemaVersions = "schema_versions";

// A set of steps and the version of it this program brings (raised when a step is added).
struct StepSet {
    const char* name;
    int version;
};

// The read of the applied versions, sent with the catalog's look (create_base_schema).
std::pair<QString, db::Params> versions_look();
// What that look answered, kept for this session of `c`.
void note_versions(const db::Connection& c, const db::Rows& rows);
// The database has no version yet (its table made just now).
void note_no_versions(const db::Connection& c);

// Whether the database has the set's version: as read with the catalog, or read now
// where this session has not read them (a connection opened again, say).
bool is_current(db::Connection& c, const StepSet& s);
// Writes the set's version (and those applied_later left), within the caller's transaction
// that applies it; the session takes them as written once applied() is told, after that
// transaction commits.
void record_version(db::Connection& c, const StepSet& s);
void applied(const db::Connection& c, const StepSet& s);
// Applies nothing but the version: the set found nothing to do.
void record_alone(db::Connection& c, const StepSet& s);
// The set found nothing to write (its columns all there, no row to mend): its version goes
// with the next version this session writes, so a database's first start makes no wait for
// it; the session takes it as applied meanwhile. Lost with the session (the program ends
// first), the set runs again at the next start and finds nothing again.
void applied_later(const db::Connection& c, const StepSet& s);
// Writes the versions applied_later left, where there are any, in a transaction of their own.
void write_later_versions(db::Connection& c);

// Sets the database's version of `name` back to `version` (0: never applied), as an older
// database has it: its steps run again at the next start.
void set_version_back(db::Connection& c, const QString& name, int version = 0);
// Every set back to never applied.
void set_versions_back(db::Connection& c);

}
