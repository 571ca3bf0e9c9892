/*
 * Reads and stores the program's password in login and each user's in user_master, and resets the
 * count of wrong tries. Hashes are written as given; none is made or checked here.
 */
#include "engine/common/users/users.h"

namespace users {

std::pair<QString, db::Params> password_read() { return {"SELECT p_w FROM login LIMIT 1", {}}; }

std::optional<db::Row> password_row(db::Connection& c)
{
    const auto [sql, params] = password_read();
    return c.first(sql, params);
}

std::pair<QString, db::Params> user_password_read(qint64 u_id)
{
    return {"SELECT pw FROM user_master WHERE u_id = ?", {u_id}};
}

void add_login(db::Connection& c, const QString& hash) { c.insert_row("login", {{"p_w", hash}}); }

void set_password(db::Connection& c, const QString& hash)
{
    c.exec(db::writes({"login"}, "UPDATE login SET p_w = ?"), {hash});
}

void replace_password(db::Connection& c, const QString& stored, const QString& hash)
{
    // Only a row still holding `stored` changes: a password set by another copy in the meantime
    // stays.
    c.exec(db::writes({"login"}, "UPDATE login SET p_w = ? WHERE p_w = ?"), {hash, stored});
}

void set_user_password(db::Connection& c, qint64 u_id, const QString& hash)
{
    c.exec(db::writes({"user_master"}, "UPDATE user_master SET pw = ? WHERE u_id = ?"), {hash, u_id});
}

void clear_wrong_tries(db::Connection& c)
{
    // With no wrong tries counted the condition matches no row, so nothing is changed.
    c.exec(
        db::writes({"login"}, "UPDATE login SET wrong_tries = NULL, next_try_at = NULL WHERE wrong_tries IS NOT NULL"));
}

}  // namespace users
