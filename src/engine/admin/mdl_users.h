#pragma once
#include "engine/common/books.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The program's users (user_master, one table for every firm of the books' database): administrators sign in to keep them; each user has
// a sign-in name (unm, the key by which a user is found), a full name, a type and twelve
// rights. Passwords are kept only as a salted hash (mdl_password).

constexpr int kUserRightCount = 12;
using UserRights = std::array<bool, kUserRightCount>;

// The right columns in the order of the rights list, and the list's texts.
const std::array<QString, kUserRightCount>& user_right_columns();
const std::array<QString, kUserRightCount>& user_right_captions();

enum UserType { limited_user = 0, administrator = 1 };

struct UserRecord {
    qint64 u_id = 0;
    QString nm;
    QString unm;
    int tp = limited_user;
    UserRights rights{};
};

// Sign-in of an administrator: the first administrator row whose unm is the typed name
// without its surrounding blanks; the password is compared untrimmed and exactly. A
// password still stored in clear that matches is replaced by its hash.
enum class AdminSignIn { no_such_administrator, wrong_password, signed_in };
struct AdminSignInResult {
    AdminSignIn outcome = AdminSignIn::no_such_administrator;
    QString nm;
};
AdminSignInResult sign_in_administrator(const Books& b, const QString& typed_unm, const QString& typed_pw);

// Sign-in names of the limited users, in the order the database gives them.
QStringList limited_user_names(const Books& b);
// The user whose unm is the name without its surrounding blanks.
std::optional<UserRecord> find_user(const Books& b, const QString& unm);

// Whether another user (not `except_u_id`; 0 = none excepted) already has the value in the
// column `nm` or `unm`. Names compare without regard to letter case.
bool user_value_taken(const Books& b, const QString& column, const QString& value, qint64 except_u_id = 0);

// The password a new user starts with: cnI.ini section LOGIN, key NEW_USER_PASSWORD.
QString initial_user_password();

// Adds a user with the initial password (hashed); names are stored without their
// surrounding blanks. Returns the new u_id. The caller has checked names and duplicates.
// Without an initial password set nobody is added (db::Error says which setting).
qint64 create_user(const Books& b, const QString& nm, const QString& unm, int tp, const UserRights& rights);
// Changes a user's names and rights; its type and password stay.
void update_user(const Books& b, qint64 u_id, const QString& nm, const QString& unm, const UserRights& rights);
