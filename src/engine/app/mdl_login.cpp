#include "engine/app/mdl_login.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_password.h"
#include "engine/common/users/users.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/settings.h"
#include "engine/platform/files.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <algorithm>

namespace {
QString shipped_password() { return settings::read("LOGIN", "FIRST_PASSWORD"); }

bool is_shipped_password(const QString& typed)
{
    const QString shipped = shipped_password();
    return !shipped.isEmpty() && verify_password(typed, shipped);
}
}

namespace {
constexpr int kFreeTries = 3;
constexpr qint64 kFirstWaitMs = 1000;
constexpr qint64 kLongestWaitMs = 30000;

// The wait owed after the n-th wrong password in a row.
qint64 wait_after(int wrong_in_a_row)
{
    if (wrong_in_a_row < kFreeTries) return 0;
    const int doublings = std::min(wrong_in_a_row - kFreeTries, 5);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

// The same, as SQL over the count `n` (code's own expression).
QString wait_after_sql(const QString& n)
{
    QString out = "CASE " + n;
    for (int i = 1; wait_after(i) < kLongestWaitMs; ++i) out += QString(" WHEN %1 THEN %2").arg(i).arg(wait_after(i));
    return out + QString(" ELSE %1 END").arg(kLongestWaitMs);
}

struct Tries {
    std::function<qint64()> clock;
    // Where the books cannot keep the count (a database open for reading only, an older
    // one without its columns, no sign-in row): what this copy counted, on the clock of
    // this computer (unkept_now), beside what the operator's file for those books says.
    int wrong_in_a_row = 0;
    qint64 next_try_at = 0;
    // The end of the wait the books last told, on this computer's clock: the sign-in's note
    // counts it down without asking again.
    std::atomic<qint64> told_until{0};

    qint64 now() const
    {
        if (clock) return clock();
        static QElapsedTimer steady;
        if (!steady.isValid()) steady.start();
        // Offset so that a first reading is never 0, the "no wait" mark.
        return steady.elapsed() + 1;
    }
    void tell(qint64 left_ms) { told_until = left_ms > 0 ? now() + left_ms : 0; }
};

Tries& tries()
{
    static Tries t;
    return t;
}

// The books' clock in milliseconds since 1970, the one every copy on every computer reads
// (a test's own clock, bound, where one is given).
QString books_now_sql(const db::Connection& c, db::Params& params)
{
    if (tries().clock) {
        params.emplace_back(tries().clock());
        return "CAST(? AS BIGINT)";
    }
    if (c.is_sqlite()) return "CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER)";
    return "CAST(extract(epoch FROM clock_timestamp()) * 1000 AS BIGINT)";
}

// The count the books cannot keep is kept for them on this computer, in a file of the
// operator's own data folder named after the books, so that a new start of the program
// finds it (a read-only disk holds nothing of its own). Where that file cannot be written
// either, this copy counts alone.
qint64 unkept_now() { return tries().clock ? tries().clock() : QDateTime::currentMSecsSinceEpoch(); }

QString unkept_file(const db::Connection& c)
{
    const db::Target& t = c.link().target();
    const QString books = t.backend == db::Backend::SQLite
                              ? QFileInfo(t.sqlite_file).absoluteFilePath()
                              : db::server_address({t.pg_host, t.pg_port}) + "/" + t.pg_database;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/YardBooks/sign-in";
    return folder + "/" + QString::fromLatin1(QCryptographicHash::hash(books.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           ".tries";
}

struct Unkept {
    int wrong_in_a_row = 0;
    qint64 next_try_at = 0;
};

// The larger of what this copy counted and what the file says.
Unkept read_unkept(const db::Connection& c)
{
    Tries& t = tries();
    Unkept u{t.wrong_in_a_row, t.next_try_at};
    QFile f(unkept_file(c));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> v = f.readAll().trimmed().split(' ');
        bool ok_count = false, ok_at = false;
        const int wrong = v.value(0).toInt(&ok_count);
        const qint64 at = v.value(1).toLongLong(&ok_at);
        if (ok_count && ok_at) {
            u.wrong_in_a_row = std::max(u.wrong_in_a_row, wrong);
            u.next_try_at = std::max(u.next_try_at, at);
        }
    }
    return u;
}

void write_unkept(const db::Connection& c, const Unkept& u)
{
    Tries& t = tries();
    t.wrong_in_a_row = u.wrong_in_a_row;
    t.next_try_at = u.next_try_at;
    const QString file = unkept_file(c);
    if (u.wrong_in_a_row == 0) {
        files::remove(file);
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!files::make_folder(QFileInfo(folder).absolutePath(), nullptr) || !files::make_folder(folder, nullptr)) return;
    files::write_whole(file, QByteArray::number(u.wrong_in_a_row) + " " + QByteArray::number(u.next_try_at) + "\n", nullptr);
}

// The wait it owes: never longer than the longest, whatever a clock did.
qint64 unkept_left(const Unkept& u)
{
    return u.next_try_at ? std::clamp<qint64>(u.next_try_at - unkept_now(), 0, kLongestWaitMs) : 0;
}

bool books_keep_count(db::Connection& c)
{
    return !c.link().read_only() && has_column(c, "login", "wrong_tries") && has_column(c, "login", "next_try_at");
}

// The wait as the books hold it: never longer than the longest, whatever a clock did.
qint64 left_of(const db::Row& r)
{
    return r.is_null("left_ms") ? 0 : std::clamp<qint64>(r.i64("left_ms"), 0, kLongestWaitMs);
}

std::pair<QString, db::Params> wait_read(const db::Connection& c, const QString& also)
{
    db::Params params;
    const QString now = books_now_sql(c, params);
    return {QString("SELECT %1wrong_tries, next_try_at - %2 AS left_ms FROM login LIMIT 1").arg(also, now), params};
}

SignInResult count_wrong_try(db::Connection& c, bool stored)
{
    Tries& t = tries();
    if (!stored) {
        Unkept u = read_unkept(c);
        ++u.wrong_in_a_row;
        if (u.wrong_in_a_row >= kFreeTries) u.next_try_at = unkept_now() + wait_after(u.wrong_in_a_row);
        write_unkept(c, u);
        const qint64 left = unkept_left(u);
        t.tell(left);
        return {SignIn::refused, left};
    }
    // One statement: two copies guessing at once each add their try.
    db::Params params;
    const QString now = books_now_sql(c, params);
    c.exec(db::writes({"login"}, QString("UPDATE login SET wrong_tries = COALESCE(wrong_tries, 0) + 1, next_try_at = %1 + %2")
               .arg(now, wait_after_sql("COALESCE(wrong_tries, 0) + 1"))),
           params);
    const auto [sql, read_params] = wait_read(c, QString());
    const auto row = c.first(sql, read_params);
    const qint64 left = row ? left_of(*row) : 0;
    t.tell(left);
    return {SignIn::refused, left};
}
}

SignInResult check_counted_password(db::Connection& c, const QString& typed, bool allow_master,
                                    std::optional<qint64> user_id)
{
    Tries& t = tries();
    const bool stored = books_keep_count(c);
    std::vector<std::pair<QString, db::Params>> reads;
    if (stored) reads.push_back(wait_read(c, "p_w, "));
    else reads.push_back(users::password_read());
    if (user_id) reads.push_back(users::user_password_read(*user_id));
    const std::vector<db::Rows> answers = c.query_together(reads);
    const db::Row* login = answers[0].empty() ? nullptr : &answers[0].front();
    const bool counted = stored && login;

    const qint64 left = counted ? left_of(*login) : unkept_left(read_unkept(c));
    t.tell(left);
    if (left > 0) return {SignIn::wait, left};

    bool right = false;
    if (user_id) {
        const db::Row* user = answers[1].empty() ? nullptr : &answers[1].front();
        right = user && !user->is_null("pw") && verify_password(typed, user->text("pw"));
    } else {
        right = login_password_matches(c, login && !login->is_null("p_w") ? std::optional<QString>(login->text("p_w"))
                                                                        : std::nullopt,
                                       typed, allow_master);
    }
    if (!right) return count_wrong_try(c, counted);
    if (counted && !login->is_null("wrong_tries"))
        users::clear_wrong_tries(c);
    if (!counted) write_unkept(c, Unkept());
    t.wrong_in_a_row = 0;
    t.next_try_at = 0;
    t.told_until = 0;
    return {SignIn::accepted, 0};
}

void read_sign_in_with(ReadsTogether& reads, db::Connection& c, StoredSignIn& out)
{
    const bool stored = books_keep_count(c);
    auto [sql, params] = stored ? wait_read(c, "p_w, ") : users::password_read();
    reads.add(sql, params, [&out, &c, stored](db::Rows&& rows) {
        out.password = !rows.empty() && !rows.front().is_null("p_w");
        const bool counted = stored && !rows.empty();
        out.wait_ms = counted ? left_of(rows.front()) : unkept_left(read_unkept(c));
        tries().tell(out.wait_ms);
    });
}

PasswordChange change_login_password(const QString& old_typed, const QString& new_password,
                                     const QString& confirmation, bool multi_user, qint64 user_id)
{
    const QString entered = old_typed.trimmed();
    open_connection();
    db::Connection& c = main_db();
    const SignInResult old = check_counted_password(c, entered, false, multi_user ? std::optional(user_id) : std::nullopt);
    if (old.outcome == SignIn::wait) return PasswordChange::wait;
    if (old.outcome != SignIn::accepted) return PasswordChange::wrong_old;
    const QString fresh = new_password.trimmed();
    if (fresh != confirmation.trimmed()) return PasswordChange::mismatch;
    // An empty password would leave the books open to anyone who starts the program.
    if (fresh.isEmpty()) return PasswordChange::empty_new;
    // The shipped password is printed in the program's own papers.
    if (!multi_user && is_shipped_password(fresh)) return PasswordChange::same_as_shipped;
    if (multi_user) users::set_user_password(c, user_id, hash_password(fresh));
    else users::set_password(c, hash_password(fresh));
    return PasswordChange::changed;
}

qint64 sign_in_wait_ms()
{
    const Tries& t = tries();
    const qint64 until = t.told_until;
    if (until == 0) return 0;
    return std::max<qint64>(0, until - t.now());
}

void set_sign_in_clock(std::function<qint64()> now_ms) { tries().clock = std::move(now_ms); }

void reset_sign_in_tries()
{
    tries().wrong_in_a_row = 0;
    tries().next_try_at = 0;
    tries().told_until = 0;
}

SignInResult sign_in(const QString& typed)
{
    open_connection();
    const SignInResult r = check_counted_password(main_db(), typed, true);
    if (r.outcome != SignIn::accepted) return r;
    return {is_shipped_password(typed) ? SignIn::change_first : SignIn::accepted, 0};
}

PasswordChange set_first_password(const QString& shipped, const QString& new_password, const QString& confirmation)
{
    return change_login_password(shipped, new_password, confirmation, false);
}
