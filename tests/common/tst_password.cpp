/*
 * Holds hash_password, is_password_hash, verify_password and password_needs_upgrade to one another
 * over the stored forms they meet: Argon2id hashes, older PBKDF2 hashes and clear text. Fresh
 * hashes come from hash_password itself, the older and damaged ones are written by hand. No
 * database or application object is needed.
 */
#include "engine/common/mdl_password.h"
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPasswordDigestor>
#include <QTest>

class TstPassword : public QObject {
    Q_OBJECT
private slots:
    void hash_round_trip()
    {
        const QString h = hash_password("Secret's 1");
        QVERIFY(is_password_hash(h));
        QVERIFY(!h.contains("Secret"));
        QVERIFY(verify_password("Secret's 1", h));
        // The misses differ by one letter's case, by a trailing blank and by being empty, so a
        // password may be neither folded nor trimmed before it is hashed.
        QVERIFY(!verify_password("secret's 1", h));
        QVERIFY(!verify_password("Secret's 1 ", h));
        QVERIFY(!verify_password("", h));
        // A fresh salt every time.
        QVERIFY(hash_password("Secret's 1") != h);
    }
    void clear_values_from_older_versions()
    {
        QVERIFY(!is_password_hash("abc"));
        QVERIFY(verify_password("abc", "abc"));
        QVERIFY(!verify_password("ABC", "abc"));
        QVERIFY(!verify_password("", ""));  // an empty stored value opens nothing
    }
    void hashed_with_argon2id_at_the_interactive_limits()
    {
        const QString h = hash_password("Secret's 1");
        QVERIFY(h.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"));
        QVERIFY(!password_needs_upgrade(h));
        // Also Argon2id, but with m=4096 and t=1 against m=65536 and t=2: the limits decide, not
        // the prefix alone.
        QVERIFY(password_needs_upgrade("$argon2id$v=19$m=4096,t=1,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNo"));
        QVERIFY(password_needs_upgrade("Secret's 1"));
        // An older version's PBKDF2 hash still opens, and is due for its upgrade.
        const QString old = "pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==$" +
                            QString::fromLatin1(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "abc",
                                                                                    "saltsaltsaltsalt", 1000, 32)
                                                    .toBase64());
        QVERIFY(verify_password("abc", old));
        QVERIFY(!verify_password("abd", old));
        QVERIFY(password_needs_upgrade(old));
    }
    void damaged_hash_never_matches()
    {
        // A count that is no number, a count of zero and a hash lacking its last field have to
        // give false, not an exception.
        QVERIFY(!verify_password("x", "pbkdf2-sha256$notanumber$AAAA$AAAA"));
        QVERIFY(!verify_password("x", "pbkdf2-sha256$0$AAAA$AAAA"));
        QVERIFY(!verify_password("x", "$argon2id$v=19$m=65536,t=2,p=1$AAAA"));
    }
};

QTEST_APPLESS_MAIN(TstPassword)
#include "tst_password.moc"
