#pragma once
#include "engine/common/mdl_password.h"
#include <QString>
#include <functional>
#include <optional>

// The sign-in password itself is checked by check_login_password (engine/common/mdl_password.h).

namespace db { class Connection; }
class ReadsTogether;

// The program's sign-in (both sign-in forms) and the two other prompts for its password (the
// purchase rate correction, Edit Access Password) share one count of wrong passwords. From
// the third wrong one in a row on, the next try waits: 1 s after the third, 2 s after the
// fourth, then 4 s, 8 s ... at most 30 s; a try within the wait is refused without looking at
// the password. A right password clears the count. The count and the end of the wait are
// kept with the books, beside the sign-in's row (`login`.`wrong_tries`, `next_try_at` on the
// database's clock, in milliseconds since 1970), so every copy on every computer and every
// new start sees them. Where the books cannot keep them (open for reading only, no sign-in
// row) they are kept for those books on this computer, in a file of the operator's own
// (<data folder>/YardBooks/sign-in/, the data folder being XDG_DATA_HOME or ~/.local/share),
// so a new start waits as well; where that cannot be written either, this copy counts
// alone.
enum class SignIn { accepted, change_first, refused, wait };
struct SignInResult {
    SignIn outcome = SignIn::refused;
    qint64 wait_ms = 0;  // refused or wait: how long the next try must wait
};
// The one counted check: the sign-in's password (with `allow_master`, the master password
// too), or with `user_id` that user's own (`user_master`.`pw`). accepted, refused or wait.
SignInResult check_counted_password(db::Connection& c, const QString& typed, bool allow_master,
                                    std::optional<qint64> user_id = std::nullopt);

// The password change of the "Edit Access Password" form. Every text is taken without
// its surrounding blanks. With `multi_user` the signed-in user's `user_master`.`pw`
// (row `user_id`) is checked and replaced, otherwise `login`.`p_w` (every row). The new
// password is stored hashed; an empty (or blank) one is refused (empty_new) and nothing
// is stored. The old password is checked by the counted check: `wait` within its wait.
enum class PasswordChange { changed, wrong_old, mismatch, empty_new, same_as_shipped, wait };
PasswordChange change_login_password(const QString& old_typed, const QString& new_password,
                                     const QString& confirmation, bool multi_user = false,
                                     qint64 user_id = 0);

// `change_first`: the password is right but is the one the program is shipped with
// (LOGIN/FIRST_PASSWORD); it opens nothing but set_first_password.
SignInResult sign_in(const QString& typed);
// Whether the books hold a sign-in password, and the wait they hold, read with the start's
// other reads; the wait is then told by sign_in_wait_ms.
struct StoredSignIn {
    bool password = false;
    qint64 wait_ms = 0;
};
void read_sign_in_with(ReadsTogether& reads, db::Connection& c, StoredSignIn& out);
// The wait before the next try as last told by the books, counted down on this computer's
// clock (milliseconds; 0: none). Asks the database nothing.
qint64 sign_in_wait_ms();
// The steady clock the wait is counted on (milliseconds), which then stands for the
// database's clock too; tests give their own. An empty function puts back the system's.
void set_sign_in_clock(std::function<qint64()> now_ms);
// Forgets what this copy counted and was told (tests; the books keep their own count).
void reset_sign_in_tries();

// The first sign-in's change of the shipped password: `shipped` is the password just
// accepted by sign_in as change_first. Refused (same_as_shipped) when the new password is
// the shipped one.
PasswordChange set_first_password(const QString& shipped, const QString& new_password,
                                  const QString& confirmation);
