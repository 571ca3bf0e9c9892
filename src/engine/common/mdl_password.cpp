#include "engine/common/mdl_password.h"
#include "engine/common/users/users.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QStringList>
#include <sodium.h>
#include <stdexcept>

namespace {
const QString kPbkdf2Mark = QStringLiteral("pbkdf2-sha256");
const QString kArgon2Mark = QStringLiteral("$argon2id$");
constexpr int kPbkdf2KeyLength = 32;

void start_sodium()
{
    // sodium_init is safe to call again and from several threads; below 0 the library
    // found no usable random source.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("The password library could not start (no random source).");
}

bool same_bytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

bool is_argon2(const QString& stored) { return stored.startsWith(kArgon2Mark); }

bool is_pbkdf2(const QString& stored)
{
    const QStringList parts = stored.split('$');
    return parts.size() == 4 && parts[0] == kPbkdf2Mark;
}

bool verify_pbkdf2(const QString& typed, const QString& stored)
{
    const QStringList parts = stored.split('$');
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0 || iterations > 10'000'000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    if (key.size() != kPbkdf2KeyLength) return false;
    return same_bytes(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt,
                                                         iterations, kPbkdf2KeyLength),
                      key);
}

// A clear value is compared through digests of equal length, so neither the place of the
// first differing character nor the stored value's length shows in the time taken.
bool verify_clear(const QString& typed, const QString& stored)
{
    if (stored.isEmpty()) return false;
    return same_bytes(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256),
                      QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256));
}
}

QString hash_password(const QString& password)
{
    start_sodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("The password could not be hashed: the computer is short of memory.");
    return QString::fromLatin1(out);
}

bool is_password_hash(const QString& stored) { return is_argon2(stored) || is_pbkdf2(stored); }

bool password_needs_upgrade(const QString& stored)
{
    if (!is_argon2(stored)) return true;
    start_sodium();
    const QByteArray s = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(s.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

bool verify_password(const QString& typed, const QString& stored)
{
    if (is_argon2(stored)) {
        start_sodium();
        const QByteArray s = stored.toLatin1();
        if (s.size() >= crypto_pwhash_STRBYTES) return false;
        const QByteArray pw = typed.toUtf8();
        return crypto_pwhash_str_verify(s.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
    }
    if (is_pbkdf2(stored)) return verify_pbkdf2(typed, stored);
    return verify_clear(typed, stored);
}

namespace {
// Only a row still holding the value read is replaced, so a change made meanwhile by
// another copy of the program is never overwritten.
void upgrade_login_password(db::Connection& c, const QString& stored, const QString& typed)
{
    users::replace_password(c, stored, hash_password(typed));
}


bool matches_master_password(const QString& typed)
{
    if (settings::read("LOGIN", "MASTER").isEmpty()) return false;
    // A clear value is taken only once it is replaced in cnI.ini by its hash; one that
    // cannot be replaced stays refused.
    keep_master_password_hashed();
    const QString master = settings::read("LOGIN", "MASTER");
    return is_password_hash(master) && verify_password(typed, master);
}
}

bool check_login_password(db::Connection& c, const QString& typed, bool allow_master)
{
    const auto row = users::password_row(c);
    return login_password_matches(c, row && !row->is_null("p_w") ? std::optional<QString>(row->text("p_w")) : std::nullopt,
                                  typed, allow_master);
}

bool login_password_matches(db::Connection& c, const std::optional<QString>& stored, const QString& typed,
                            bool allow_master)
{
    if (stored && verify_password(typed, *stored)) {
        if (password_needs_upgrade(*stored)) upgrade_login_password(c, *stored, typed);
        return true;
    }
    return allow_master && matches_master_password(typed);
}

QString keep_master_password_hashed()
{
    const QString master = settings::read("LOGIN", "MASTER");
    if (master.isEmpty() || is_password_hash(master)) return QString();
    if (settings::write_ini_value(settings::settings_file_path(), "LOGIN", "MASTER", hash_password(master)) &&
        is_password_hash(settings::read("LOGIN", "MASTER")))
        return QString();
    return QString("The setting LOGIN/MASTER in \"%1\" holds a password in clear, and the file could not be "
                   "written to keep only its hash: the master password is not accepted until it can.")
        .arg(settings::settings_file_path());
}
