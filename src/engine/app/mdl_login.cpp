#include "engine/app/mdl_login.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_password.h"
#include "engine/platform/settings.h"
#include <QElapsedTimer>
#include <algorithm>

namespace {
QString shipped_password() { return settings::read("LOGIN", "FIRST_PASSWORD"); }

bool is_shipped_password(const QString& typed)
{
    const QString shipped = shipped_password();
    return !shipped.isEmpty() && verify_password(typed, shipped);
}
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
        return PasswordChange::wrong_old;
    }
    const QString fresh = new_password.trimmed();
    if (fresh != confirmation.trimmed()) return PasswordChange::mismatch;
    // An empty password would leave the books open to anyone who starts the program.
    if (fresh.isEmpty()) return PasswordChange::empty_new;
    // The shipped password is printed in the program's own papers.
    if (!multi_user && is_shipped_password(fresh)) return PasswordChange::same_as_shipped;
    if (multi_user) c.exec("UPDATE user_master SET pw = ? WHERE u_id = ?", {hash_password(fresh), user_id});
    else c.exec("UPDATE login SET p_w = ?", {hash_password(fresh)});
    return PasswordChange::changed;
}

namespace {
constexpr int kFreeTries = 3;
constexpr qint64 kFirstWaitMs = 1000;
constexpr qint64 kLongestWaitMs = 30000;

struct Tries {
    std::function<qint64()> clock;
    int wrong_in_a_row = 0;
    qint64 next_try_at = 0;

    qint64 now() const
    {
        if (clock) return clock();
        static QElapsedTimer steady;
        if (!steady.isValid()) steady.start();
        // Offset so that a first reading is never 0, the "no wait" mark.
        return steady.elapsed() + 1;
    }
};

Tries& tries()
{
    static Tries t;
    return t;
}

void count_wrong_try()
{
    Tries& t = tries();
    ++t.wrong_in_a_row;
    if (t.wrong_in_a_row < kFreeTries) return;
    const int doublings = std::min(t.wrong_in_a_row - kFreeTries, 5);
    t.next_try_at = t.now() + std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}
}

qint64 sign_in_wait_ms()
{
    const Tries& t = tries();
    if (t.next_try_at == 0) return 0;
    return std::max<qint64>(0, t.next_try_at - t.now());
}

void set_sign_in_clock(std::function<qint64()> now_ms) { tries().clock = std::move(now_ms); }

void reset_sign_in_tries()
{
    tries().wrong_in_a_row = 0;
    tries().next_try_at = 0;
}

SignInResult sign_in(const QString& typed)
{
    if (const qint64 left = sign_in_wait_ms(); left > 0) return {SignIn::wait, left};
    if (!check_login_password(typed)) {
        count_wrong_try();
        return {SignIn::refused, sign_in_wait_ms()};
    }
    reset_sign_in_tries();
    return {is_shipped_password(typed) ? SignIn::change_first : SignIn::accepted, 0};
}

PasswordChange set_first_password(const QString& shipped, const QString& new_password, const QString& confirmation)
{
    return change_login_password(shipped, new_password, confirmation, false);
}
