#include "engine/admin/mdl_users.h"
#include "engine/common/mdl_password.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"

const std::array<QString, kUserRightCount>& user_right_columns()
{
    static const std::array<QString, kUserRightCount> columns = {
        "Party", "party_ed", "pur", "pur_ed", "sls", "sls_ed", "Cash", "cash_ed", "pdtl", "pdtl_ed", "rprts", "pmt_lst",
    };
    return columns;
}

const std::array<QString, kUserRightCount>& user_right_captions()
{
    static const std::array<QString, kUserRightCount> captions = {
        "Party Creation", "Edit Party",     "Purchase Entry", "Edit Purchase Entry",
        "Sales Entry",    "Edit Sales Entry", "Cash/Bank Entry", "Edit Cash/Bank Entry",
        "Padtal",         "Padtal edit",    "Reports",        "Payment List",
    };
    return captions;
}

namespace {
QString right_column_list()
{
    QStringList cols;
    for (const QString& c : user_right_columns()) cols << c;
    return cols.join(", ");
}
}

AdminSignInResult sign_in_administrator(const Books& b, const QString& typed_unm, const QString& typed_pw)
{
    db::Connection& c = b.db;
    const auto row = c.first("SELECT u_id, nm, pw FROM user_master WHERE tp = 1 AND unm = ? ORDER BY u_id",
                             {typed_unm.trimmed()});
    AdminSignInResult result;
    if (!row) return result;
    const QString stored = row->text("pw");
    if (row->is_null("pw") || !verify_password(typed_pw, stored)) {
        result.outcome = AdminSignIn::wrong_password;
        return result;
    }
    // Only a row that still holds the clear value is replaced, so a change made meanwhile
    // elsewhere is never overwritten.
    if (!is_password_hash(stored))
        c.exec(db::writes({"user_master"}, "UPDATE user_master SET pw = ? WHERE u_id = ? AND pw = ?"), {hash_password(typed_pw), row->i64("u_id"), stored});
    result.outcome = AdminSignIn::signed_in;
    result.nm = row->text("nm");
    return result;
}

QStringList limited_user_names(const Books& b)
{
    QStringList names;
    for (const db::Row& r : b.db.query("SELECT unm FROM user_master WHERE tp = 0")) names << r.text("unm");
    return names;
}

std::optional<UserRecord> find_user(const Books& b, const QString& unm)
{
    const auto row = b.db.first("SELECT u_id, nm, unm, tp, " + right_column_list() +
                                         " FROM user_master WHERE unm = ? ORDER BY u_id",
                                     {unm.trimmed()});
    if (!row) return std::nullopt;
    UserRecord u;
    u.u_id = row->i64("u_id");
    u.nm = row->text("nm");
    u.unm = row->text("unm");
    u.tp = row->i32("tp");
    for (int i = 0; i < kUserRightCount; ++i) u.rights[i] = row->i64(user_right_columns()[i]) != 0;
    return u;
}

bool user_value_taken(const Books& b, const QString& column, const QString& value, qint64 except_u_id)
{
    if (column != "nm" && column != "unm") throw db::Error("Users are told apart by nm or unm, not " + column + ".");
    return b.db
        .first("SELECT u_id FROM user_master WHERE " + column + " = ? AND u_id <> ?", {value.trimmed(), except_u_id})
        .has_value();
}

QString initial_user_password() { return settings::read("LOGIN", "NEW_USER_PASSWORD"); }

qint64 create_user(const Books& b, const QString& nm, const QString& unm, int tp, const UserRights& rights)
{
    const QString initial = initial_user_password();
    if (initial.isEmpty())
        throw db::Error("The password for new users is not set: cnI.ini, section LOGIN, key NEW_USER_PASSWORD.");
    std::vector<std::pair<QString, db::Param>> values = {
        {"nm", nm.trimmed()},
        {"unm", unm.trimmed()},
        {"pw", hash_password(initial)},
        {"tp", tp},
    };
    for (int i = 0; i < kUserRightCount; ++i) values.emplace_back(user_right_columns()[i].toLower(), rights[i] ? 1 : 0);
    return b.db.insert_row("user_master", values, "u_id");
}

void update_user(const Books& b, qint64 u_id, const QString& nm, const QString& unm, const UserRights& rights)
{
    QString sql = "UPDATE user_master SET nm = ?, unm = ?";
    db::Params params = {nm.trimmed(), unm.trimmed()};
    for (int i = 0; i < kUserRightCount; ++i) {
        sql += ", " + user_right_columns()[i] + " = ?";
        params.emplace_back(rights[i] ? 1 : 0);
    }
    sql += " WHERE u_id = ?";
    params.emplace_back(u_id);
    b.db.exec(sql, params);
}
