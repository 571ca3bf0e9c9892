#pragma once
#include <QString>

// Passwords are kept only as a salted hash: "pbkdf2-sha256$<iterations>$<salt>$<key>"
// (salt and key in base64). A stored value without that mark is a clear password
// written by an older version; it is compared as text (exactly, letter case included)
// and the caller replaces it by its hash after a successful sign-in.

QString hash_password(const QString& password);
bool is_password_hash(const QString& stored);
// True when `typed` (untrimmed) is the password `stored` holds.
bool verify_password(const QString& typed, const QString& stored);

// The program's one sign-in password: `p_w` of the first `login` row, kept only as a
// salted hash. Nothing holds the password itself: every form that asks for it again
// hands the typed text here.
// True when `typed` (compared exactly, untrimmed) is the stored password, or, with
// `allow_master`, the installation's master password (cnI.ini LOGIN/MASTER; an empty
// setting means there is none). A NULL or missing stored value matches nothing. A
// stored value still in clear that matches is replaced by its hash. Database errors
// reach the caller as db::Error.
bool check_login_password(const QString& typed, bool allow_master = true);
