#include "engine/common/mdl_password.h"
#include "engine/common/mdl_connection.h"
#include "engine/platform/settings.h"
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kMark = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 60000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyLength);
}

bool same_bytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}

QString hash_password(const QString& password)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray key = derive(password, salt, kIterations);
    return QString("%1$%2$%3$%4").arg(kMark).arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool is_password_hash(const QString& stored)
{
    const QStringList parts = stored.split('$');
    return parts.size() == 4 && parts[0] == kMark;
}

bool verify_password(const QString& typed, const QString& stored)
{
    if (!is_password_hash(stored)) return !stored.isEmpty() && typed == stored;
    const QStringList parts = stored.split('$');
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0 || iterations > 10'000'000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    return same_bytes(derive(typed, salt, iterations), key);
}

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
    return allow_master && matches_master_password(typed);
}
