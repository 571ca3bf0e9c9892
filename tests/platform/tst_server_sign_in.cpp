#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "support/fixture.h"
#include "support/refusing_server.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// A PostgreSQL server that turns this account away at the sign-in: the "Error" box says
// the server refused the sign-in and where the steps that let an account in are written,
// with the driver's own text below; a server that fails otherwise is not told as one.
class TstServerSignIn : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    QByteArray saved_passfile_, saved_password_;

    QString opening_box()
    {
        reset_connections();
        ui::seam().shown.clear();
        report_errors([] { main_db(); });
        return shown_messages().join("\n---\n");
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // No password from this machine's own password file or environment.
        saved_passfile_ = qgetenv("PGPASSFILE");
        saved_password_ = qgetenv("PGPASSWORD");
        qputenv("PGPASSFILE", fx->path("no-such-pgpass").toLocal8Bit());
        qunsetenv("PGPASSWORD");
    }
    void cleanupTestCase()
    {
        fx->write_ini(QString());
        reset_connections();
        fx.reset();
        if (saved_passfile_.isNull()) qunsetenv("PGPASSFILE");
        else qputenv("PGPASSFILE", saved_passfile_);
        if (!saved_password_.isNull()) qputenv("PGPASSWORD", saved_password_);
    }

    void refused_sign_in_data()
    {
        QTest::addColumn<QString>("code");      // empty: the server asks for a password
        QTest::addColumn<QString>("server");    // the server's message
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("driver");    // what of the driver's text the box shows
        QTest::newRow("no password given") << "" << "" << true << "fe_sendauth: no password supplied";
        QTest::newRow("wrong password") << "28P01" << "password authentication failed for user \"op2\"" << true
                                        << "password authentication failed for user \"op2\"";
        QTest::newRow("no access rule for this computer")
            << "28000" << "no pg_hba.conf entry for host \"192.0.2.7\", user \"op2\", database \"q1718\", no encryption"
            << true << "no pg_hba.conf entry for host \"192.0.2.7\"";
        QTest::newRow("account not known to the server") << "28000" << "role \"op2\" does not exist" << true
                                                         << "role \"op2\" does not exist";
        QTest::newRow("server starting up") << "57P03" << "the database system is starting up" << false
                                            << "the database system is starting up";
    }
    void refused_sign_in()
    {
        QFETCH(QString, code);
        QFETCH(QString, server);
        QFETCH(bool, refused);
        QFETCH(QString, driver);
        RefusingServer s(code, server);
        QVERIFY(s.port() > 0);
        fx->write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\nTIMEOUT=5\r\n").arg(s.port()));
        const QString box = opening_box();
        const QString first = box.section('\n', 0, 0);
        QVERIFY2(box.contains(driver), qPrintable(box));
        if (!refused) {
            QCOMPARE(first, QString("Error: The database server could not be reached: the database could not be opened."));
            return;
        }
        QVERIFY2(first.startsWith("Error: The database server refused the sign-in"), qPrintable(box));
        QVERIFY2(first.endsWith(": the database could not be opened."), qPrintable(first));
        // The box names a section of the README that is there.
        const QRegularExpressionMatch m = QRegularExpression("see \"([^\"]+)\" in README\\.md").match(first);
        QVERIFY2(m.hasMatch(), qPrintable(first));
        QFile readme(source_file("README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(readme.readAll()).split('\n').contains("## " + m.captured(1)), qPrintable(m.captured(1)));
    }
};

QTEST_MAIN(TstServerSignIn)
#include "tst_server_sign_in.moc"
