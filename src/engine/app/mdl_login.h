#pragma once
#include "engine/common/mdl_password.h"
#include <QString>

// The sign-in password itself is checked by check_login_password (engine/common/mdl_password.h).

// The password change of the "Edit Access Password" form. Every text is taken without
// its surrounding blanks. With `multi_user` the signed-in user's `user_master`.`pw`
// (row `user_id`) is checked and replaced, otherwise `login`.`p_w` (every row). The new
// password is stored hashed; an empty (or blank) one is refused (empty_new) and nothing
// is stored.
enum class PasswordChange { changed, wrong_old, mismatch, empty_new };
PasswordChange change_login_password(const QString& old_typed, const QString& new_password,
                                     const QString& confirmation, bool multi_user = false,
                                     qint64 user_id = 0);
