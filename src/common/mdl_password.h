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
