/*
 * Checks a typed password against the stored one, and changes it. Both functions open the main
 * connection first, compare through verify_password and store through hash_password. Without
 * multi_user the change reuses the sign-in check, so a clear value may be replaced by its hash
 * even when the change is then refused.
 */
#include "app/mdl_login.h"
#include "common/mdl_connection.h"
#include "common/mdl_password.h"
#include "platform/settings.h"

namespace {
// Only a row still holding the clear value is replaced, so a change made meanwhile by
// another copy of the program is never overwritten.
void replace_clear_login_password(const QString& clear, const QString& typed)
{
    main_db().exec("UPDATE login SET p_w = ? WHERE p_w = ?", {hash_password(typed), clear});
}

bool matches_master_password(const QString& typed)
{
    const QString master = settings::read("LOGIN", "MASTER");
    return !master.isEmpty() && verify_password(typed, master);
}
}

bool check_login_password(const QString& typed, bool allow_master)
{
    open_connection();
    const auto row = main_db().first("SELECT p_w FROM login LIMIT 1");
    if (row && !row->is_null("p_w")) {
        const QString stored = row->text("p_w");
        if (verify_password(typed, stored)) {
            if (!is_password_hash(stored)) replace_clear_login_password(stored, typed);
            return true;
        }
    }
    // Reached when the row is missing, its value is NULL or the text does not match.
    return allow_master && matches_master_password(typed);
}

PasswordChange change_login_password(const QString& old_typed, const QString& new_password,
                                     const QString& confirmation, bool multi_user, qint64 user_id)
{
    const QString entered = old_typed.trimmed();
    open_connection();
    db::Connection& c = main_db();
    if (multi_user) {
        const auto row = c.first("SELECT pw FROM user_master WHERE u_id = ?", {user_id});
        if (!row || row->is_null("pw") || !verify_password(entered, row->text("pw")))
            return PasswordChange::wrong_old;
    } else if (!check_login_password(entered, false)) {
        // The false above keeps the master password from standing in for the old one.
        return PasswordChange::wrong_old;
    }
    // Trimmed before it is compared and hashed: a password typed with blanks around it is stored
    // without them, and sign-in, which does not trim, then expects it that way.
    const QString fresh = new_password.trimmed();
    if (fresh != confirmation.trimmed()) return PasswordChange::mismatch;
    // An empty password would leave the books open to anyone who starts the program.
    if (fresh.isEmpty()) return PasswordChange::empty_new;
    if (multi_user) c.exec("UPDATE user_master SET pw = ? WHERE u_id = ?", {hash_password(fresh), user_id});
    else c.exec("UPDATE login SET p_w = ?", {hash_password(fresh)});
    return PasswordChange::changed;
}
