#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <optional>
#include <utility>

// The stored sign-in passwords: the program's one password (the first login row's p_w)
// and each user's own (user_master.pw), kept only as salted hashes (mdl_password makes
// and checks them). A read that goes with other reads in one wait is given as its
// statement and values (`..._read`), which the caller adds to its batch.

namespace users {

// The program's password as stored (p_w; no row when the books have none).
std::pair<QString, db::Params> password_read();
std::optional<db::Row> password_row(db::Connection& c);
// A user's password as stored (pw; no row when no user has the id).
std::pair<QString, db::Params> user_password_read(qint64 u_id);

// Adds the sign-in row holding `hash` (a new database's first row).
void add_login(db::Connection& c, const QString& hash);
// Stores `hash` as the program's password.
void set_password(db::Connection& c, const QString& hash);
// Stores `hash` only where the row still holds `stored`, so that a change made meanwhile
// by another copy of the program is never overwritten.
void replace_password(db::Connection& c, const QString& stored, const QString& hash);
// Stores `hash` as the user's password.
void set_user_password(db::Connection& c, qint64 u_id, const QString& hash);

// Forgets the wrong tries counted against the program's password.
void clear_wrong_tries(db::Connection& c);

}  // namespace users
