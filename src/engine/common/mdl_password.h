#pragma once
#include <QString>
#include <optional>

namespace db { class Connection; }

// Passwords are kept only as a salted hash: Argon2id at libsodium's interactive limits,
// in the library's own text ("$argon2id$v=19$m=65536,t=2,p=1$<salt>$<key>"). Older versions
// wrote "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in base64) or the clear
// password; both are still checked (a clear value compared exactly, letter case included,
// in constant time), and the caller replaces such a value by a fresh hash after a
// successful sign-in (password_needs_upgrade).

// Throws std::runtime_error when the hash's memory cannot be had.
QString hash_password(const QString& password);
bool is_password_hash(const QString& stored);
// True for a clear value, an older kind of hash, or an Argon2id hash below today's limits.
bool password_needs_upgrade(const QString& stored);
// True when `typed` (untrimmed) is the password `stored` holds.
bool verify_password(const QString& typed, const QString& stored);

// The program's one sign-in password: `p_w` of the first `login` row, kept only as a
// salted hash. Nothing holds the password itself: every form that asks for it again
// hands the typed text here.
// True when `typed` (compared exactly, untrimmed) is the stored password, or, with
// `allow_master`, the installation's master password (cnI.ini LOGIN/MASTER; an empty
// setting means there is none; only its hash is taken, see keep_master_password_hashed). A NULL or missing stored value matches nothing. A
// stored value still in clear that matches is replaced by its hash. Database errors
// reach the caller as db::Error. `c`: the year's database.
bool check_login_password(db::Connection& c, const QString& typed, bool allow_master = true);
// The same check over `p_w` as already read (nullopt: no row, or NULL).
bool login_password_matches(db::Connection& c, const std::optional<QString>& stored, const QString& typed,
                            bool allow_master);

// LOGIN/MASTER is kept in cnI.ini only as a hash: a clear value found there is replaced by
// its hash. Returns what the operator must be told: empty when the setting is empty or a
// hash (or was made one), otherwise why the clear value stays, unaccepted.
QString keep_master_password_hashed();
