/*
 * Runs one TLS server for the whole test run and opens connections to it with different PATH
 * options, then checks what the server reports of the session or the text of the error thrown.
 * initTestCase must come first, because the data functions paste the running server's certificate
 * paths into their rows. Each test gets its connection settings from target(). If the server does
 * not come up, the run is skipped rather than failed.
 */
#include "engine/platform/db.h"
#include "support/tls_cluster.h"
#include <QTest>

// The connection to a server secured as DATABASE/PATH asks: TLS required, the server's
// certificate checked, the password sign-in bound to the channel; and a connection that
// cannot be secured refused with a box that names the setting.
class TstDbTls : public QObject {
    Q_OBJECT
    std::unique_ptr<TlsCluster> server;

    db::Target target(const QString& options)
    {
        QString error;
        // The options go in last, so a percent sign in a certificate path is not taken for a place
        // marker.
        const auto t = db::target_from_path(QString("postgresql://localhost:%1?%2").arg(TlsCluster::port()).arg(options),
                                            "Q1718", "/nowhere", &error);
        // A path that does not parse gives a default target, and the parser's reason shows only in
        // this warning.
        if (!t) qWarning("%s", qPrintable(error));
        return t.value_or(db::Target{});
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<TlsCluster>();
        if (!server->ok()) QSKIP(qPrintable("no TLS server: " + server->why()));
    }
    void cleanupTestCase() { server.reset(); }

    void secured_connections_open_data()
    {
        QTest::addColumn<QString>("options");
        QTest::newRow("sslmode=require") << "sslmode=require";
        QTest::newRow("verify-full, the server's certificate, channel binding")
            << "sslmode=verify-full&sslrootcert=" + server->certificate() + "&channel_binding=require";
    }
    void secured_connections_open()
    {
        QFETCH(QString, options);
        db::Connection c("tls", target(options));
        // pg_stat_ssl has a row for each server process; the pid picks out this connection's own.
        QCOMPARE(c.scalar("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").toBool(), true);
        QCOMPARE(c.scalar("SELECT current_database()").toString(), QString("q1718"));
    }

    void connections_that_cannot_be_secured_are_told_data()
    {
        QTest::addColumn<QString>("options");
        QTest::newRow("another server's certificate")
            << "sslmode=verify-full&sslrootcert=" + server->other_certificate();
        QTest::newRow("no certificate file") << "sslmode=verify-ca&sslrootcert=/nowhere/root.crt";
    }
    void connections_that_cannot_be_secured_are_told()
    {
        QFETCH(QString, options);
        try {
            // The constructor and the first statement both stand in the try, so a refusal from
            // either is caught.
            db::Connection c("tls-refused", target(options), false);
            c.scalar("SELECT 1");
            QFAIL("the connection opened");
        } catch (const db::Error& e) {
            // The compared text stops at "sslmode=", so one check serves both the verify-full and
            // the verify-ca row.
            QVERIFY2(e.text().startsWith("The connection to the database server could not be secured as the "
                                            "setting PATH of section DATABASE in cnI.ini asks (sslmode="),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains("see \"The server over TLS\" in README.md"), qPrintable(e.text()));
        }
    }

    // Without TLS the server has no rule for the connection: refused.
    void a_connection_without_tls_finds_no_rule()
    {
        QVERIFY_THROWS_EXCEPTION(db::Error, db::Connection("plain", target("sslmode=disable"), false).scalar("SELECT 1"));
    }
};

QTEST_GUILESS_MAIN(TstDbTls)
#include "tst_db_tls.moc"
