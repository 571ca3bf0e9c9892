#include "engine/app/mdl_login.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_password.h"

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
        return PasswordChange::wrong_old;
    }
    const QString fresh = new_password.trimmed();
    if (fresh != confirmation.trimmed()) return PasswordChange::mismatch;
    // An empty password would leave the books open to anyone who starts the program.
    if (fresh.isEmpty()) return PasswordChange::empty_new;
    if (multi_user) c.exec("UPDATE user_master SET pw = ? WHERE u_id = ?", {hash_password(fresh), user_id});
    else c.exec("UPDATE login SET p_w = ?", {hash_password(fresh)});
    return PasswordChange::changed;
}
