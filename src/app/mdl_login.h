#pragma once
#include <QString>

// The program's one sign-in password: `p_w` of the first `login` row, kept only as a
// salted hash (mdl_password). Nothing holds the password itself: every form that asks
// for it again hands the typed text to check_login_password.

// True when `typed` (compared exactly, untrimmed) is the stored password, or, with
// `allow_master`, the installation's master password (cnI.ini LOGIN/MASTER; an empty
// setting means there is none). A NULL or missing stored value matches nothing. A
// stored value still in clear that matches is replaced by its hash. Database errors
// reach the caller as db::Error.
bool check_login_password(const QString& typed, bool allow_master = true);

// The password change of the "Edit Access Password" form. Every text is taken without
// its surrounding blanks. With `multi_user` the signed-in user's `user_master`.`pw`
// (row `user_id`) is checked and replaced, otherwise `login`.`p_w` (every row). The new
// password is stored hashed; an empty (or blank) one is refused (empty_new) and nothing
// is stored.
enum class PasswordChange { changed, wrong_old, mismatch, empty_new };
PasswordChange change_login_password(const QString& old_typed, const QString& new_password,
                                     const QString& confirmation, bool multi_user = false,
                                     qint64 user_id = 0);
