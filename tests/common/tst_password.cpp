#include "engine/common/mdl_password.h"
#include <QElapsedTimer>
#include <QtTest>

class TstPassword : public QObject {
    Q_OBJECT
private slots:
    void hash_round_trip()
    {
        const QString h = hash_password("Secret's 1");
        QVERIFY(is_password_hash(h));
        QVERIFY(!h.contains("Secret"));
        QVERIFY(verify_password("Secret's 1", h));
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
    void damaged_hash_never_matches()
    {
        QVERIFY(!verify_password("x", "pbkdf2-sha256$notanumber$AAAA$AAAA"));
        QVERIFY(!verify_password("x", "pbkdf2-sha256$0$AAAA$AAAA"));
    }
};

QTEST_APPLESS_MAIN(TstPassword)
#include "tst_password.moc"
