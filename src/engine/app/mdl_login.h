#pragma once
#include "engine/common/mdl_password.h"
#include <QString>
#include <functional>

// The sign-in password itself is checked by check_login_password (engine/common/mdl_password.h).

// The password change of the "Edit Access Password" form. Every text is taken without
// its surrounding blanks. With `multi_user` the signed-in user's `user_master`.`pw`
// (row `user_id`) is checked and replaced, otherwise `login`.`p_w` (every row). The new
// password is stored hashed; an empty (or blank) one is refused (empty_new) and nothing
// is stored.
enum class PasswordChange { changed, wrong_old, mismatch, empty_new, same_as_shipped };
PasswordChange change_login_password(const QString& old_typed, const QString& new_password,
                                     const QString& confirmation, bool multi_user = false,
                                     qint64 user_id = 0);

// The program's sign-in (both sign-in forms). From the third wrong password in a row on,
// the next try waits: 1 s after the third, 2 s after the fourth, then 4 s, 8 s ... at most
// 30 s; a try within the wait is refused without looking at the password. A right password
// clears the count. The count belongs to the running program.
enum class SignIn { accepted, change_first, refused, wait };
struct SignInResult {
    SignIn outcome = SignIn::refused;
    qint64 wait_ms = 0;  // refused or wait: how long the next try must wait
};
// `change_first`: the password is right but is the one the program is shipped with
// (LOGIN/FIRST_PASSWORD); it opens nothing but set_first_password.
SignInResult sign_in(const QString& typed);
// The wait before the next try, in milliseconds (0: none).
qint64 sign_in_wait_ms();
// The steady clock the wait is counted on (milliseconds); tests give their own. An empty
// function puts back the system's.
void set_sign_in_clock(std::function<qint64()> now_ms);
// Forgets the wrong tries (tests; a new run of the program starts without them).
void reset_sign_in_tries();

// The first sign-in's change of the shipped password: `shipped` is the password just
// accepted by sign_in as change_first. Refused (same_as_shipped) when the new password is
// the shipped one.
PasswordChange set_first_password(const QString& shipped, const QString& new_password,
                                  const QString& confirmation);
