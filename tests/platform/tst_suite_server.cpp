#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_messages.h"
#include "screens/platform/forms/ui_seam.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/stalling_proxy.h"
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <libpq-fe.h>
#include <memory>

namespace {

QString box_of(const std::function<void()>& work)
{
    ui::seam().shown.clear();
    report_errors(work);
    return shown_messages().join("\n---\n");
}

// The local socket of the server libpq reaches with its defaults as they stand; empty when
// it is reached over the network.
QString default_server_socket()
{
    PGconn* c = PQconnectdb("dbname=postgres");
    const auto finish = qScopeGuard([&] { PQfinish(c); });
    if (PQstatus(c) != CONNECTION_OK) return QString();
    const QString host = QFile::decodeName(PQhost(c));
    return host.startsWith('/') ? host + "/.s.PGSQL." + QString::fromLatin1(PQport(c)) : QString();
}

}

// The suites' server found as libpq finds it. Here the server is found at a socket folder
// and port of its own (PGHOST, PGPORT: a proxy standing for a second cluster): the
// fixture's database is made there, and a suite's stalling proxy stands in front of that
// server, not of whatever listens on the usual socket. A server that cannot be found
// where libpq finds it fails the test with the reason.
class TstSuiteServer : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    QString real_socket_, socket_;
    std::unique_ptr<StallingProxy> elsewhere_;
    std::unique_ptr<DbFixture> fx;

    void find_the_server_elsewhere()
    {
        elsewhere_ = std::make_unique<StallingProxy>(real_socket_, socket_);
        QVERIFY(elsewhere_->listening());
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariable("YB_TEST_BACKEND") != "postgresql://")
            QSKIP("the server found by libpq's defaults (YB_TEST_BACKEND=postgresql://)");
        real_socket_ = default_server_socket();
        if (real_socket_.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        // A port of which the usual socket folder holds no server.
        const QString usual = QFileInfo(real_socket_).absolutePath();
        int port = 7432;
        while (QFileInfo::exists(usual + "/.s.PGSQL." + QString::number(port))) ++port;
        socket_ = folder_.filePath(".s.PGSQL." + QString::number(port));
        find_the_server_elsewhere();
        qputenv("PGHOST", QFile::encodeName(folder_.path()));
        qputenv("PGPORT", QByteArray::number(port));
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        if (!elsewhere_ || !elsewhere_->listening()) find_the_server_elsewhere();
        fx.reset();
        elsewhere_.reset();
        qunsetenv("PGHOST");
        qunsetenv("PGPORT");
    }
    void cleanup()
    {
        if (!elsewhere_) find_the_server_elsewhere();
        if (!fx) return;
        fx->write_ini(QString());
        reset_connections();
    }

    // A proxy put in front of the suite's server stands in front of that server as libpq
    // found it, and reaches the database the fixture made and seeded there.
    void a_proxy_stands_in_front_of_the_suites_own_server()
    {
        StallingProxy proxy(fx->server_socket());
        QVERIFY(proxy.listening());
        fx->write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\n").arg(proxy.port()));
        reset_connections();
        const int before = elsewhere_->accepted();
        QString firm;
        QCOMPARE(box_of([&] { firm = main_db().scalar("SELECT fnm FROM firm_master").toString(); }), QString());
        QCOMPARE(firm, QString("Test Traders"));
        QCOMPARE(elsewhere_->accepted(), before + 1);
    }

    // No longer found where libpq finds it, the suite's server gives no socket for a proxy
    // to lead elsewhere: the test fails, saying so.
    void a_server_not_found_fails_the_test()
    {
        elsewhere_.reset();
        QEXPECT_FAIL("", "the suite's server cannot be reached where libpq finds it", Continue);
        const QString socket = fx->server_socket();
        // The failure expected was the fixture's: a check that holds here is not expected to fail.
        QVERIFY(fx->is_postgres());
        QCOMPARE(socket, QString());
    }
};

QTEST_MAIN(TstSuiteServer)
#include "tst_suite_server.moc"
