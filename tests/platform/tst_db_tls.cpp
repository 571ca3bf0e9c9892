#include "engine/platform/db.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

namespace {

// A server of its own that takes connections over TLS only, set up as the README's "The
// server over TLS" says: a Debian cluster (pg_createcluster) on port 5461, a self-made
// certificate naming "localhost", ssl = on, and a hostssl rule with a password sign-in
// (scram-sha-256). It needs root (as CI runs) and Debian's cluster tools and openssl;
// otherwise the suite is skipped, saying which is missing. The cluster is dropped at the end.
class TlsCluster {
public:
    static constexpr int kPort = 5461;

    TlsCluster() { ok_ = make(); }
    ~TlsCluster()
    {
        if (made_) run("pg_dropcluster", {"--stop", version_, name_});
    }
    bool ok() const { return ok_; }
    QString why() const { return why_; }
    QString certificate() const { return conf_ + "/server.crt"; }
    QString other_certificate() const { return dir_.path() + "/other.crt"; }

private:
    bool run(const QString& program, const QStringList& args, QString* out = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        const bool done = p.waitForStarted(10000) && p.waitForFinished(120000) &&
                          p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
        if (out) *out = said;
        if (!done) why_ = program + " " + args.join(' ') + " failed: " + said;
        return done;
    }
    bool append(const QString& file, const QString& text)
    {
        QFile f(file);
        if (!f.open(QIODevice::Append)) return false;
        return f.write(text.toUtf8()) == text.toUtf8().size();
    }
    bool make_certificate(const QString& key, const QString& crt)
    {
        return run("openssl", {"req", "-new", "-x509", "-days", "30", "-nodes", "-subj", "/CN=localhost", "-addext",
                               "subjectAltName=DNS:localhost", "-keyout", key, "-out", crt});
    }
    bool make()
    {
        if (::geteuid() != 0) {
            why_ = "the TLS server suite makes a cluster of its own and needs root (CI runs as root)";
            return false;
        }
        for (const char* tool : {"pg_createcluster", "pg_ctlcluster", "pg_dropcluster", "openssl", "runuser"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                why_ = QString("no %1 on PATH (packages postgresql, openssl)").arg(tool);
                return false;
            }
        QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        if (versions.isEmpty()) {
            why_ = "no PostgreSQL server installed under /usr/lib/postgresql";
            return false;
        }
        version_ = versions.front();
        name_ = QString("yb_tls_%1").arg(QCoreApplication::applicationPid());
        conf_ = QString("/etc/postgresql/%1/%2").arg(version_, name_);
        if (!run("pg_createcluster", {version_, name_, "-p", QString::number(kPort)})) return false;
        made_ = true;
        // Step 1: the certificate and its key.
        if (!make_certificate(conf_ + "/server.key", certificate())) return false;
        if (!run("chown", {"postgres:postgres", conf_ + "/server.key", certificate()})) return false;
        if (!run("chmod", {"600", conf_ + "/server.key"})) return false;
        // Step 2: ssl on.
        if (!append(conf_ + "/postgresql.conf",
                    QString("\nlisten_addresses = 'localhost'\nssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n")
                        .arg(certificate(), conf_ + "/server.key")))
            return false;
        // Step 3: the network's rule with hostssl; nothing without TLS.
        QFile hba(conf_ + "/pg_hba.conf");
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        hba.write("local all postgres peer\n"
                  "hostssl all all 127.0.0.1/32 scram-sha-256\n"
                  "hostssl all all ::1/128 scram-sha-256\n");
        hba.close();
        if (!run("pg_ctlcluster", {version_, name_, "start"})) return false;
        // The operator's role (this account's name) with its password in a password file.
        const passwd* me = ::getpwuid(::geteuid());
        const QString role = QString::fromLocal8Bit(me->pw_name);
        if (!run("runuser", {"-u", "postgres", "--", "psql", "-p", QString::number(kPort), "-q", "-c",
                             QString("CREATE ROLE \"%1\" LOGIN CREATEDB PASSWORD 'tls-Pass 1'").arg(role)}))
            return false;
        const QString pass = dir_.path() + "/pgpass";
        QFile f(pass);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(QString("localhost:%1:*:%2:tls-Pass 1\n").arg(kPort).arg(role).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", pass.toLocal8Bit());
        // A certificate of another server: what a machine that took the address would show.
        return make_certificate(dir_.path() + "/other.key", other_certificate());
    }

    QTemporaryDir dir_;
    QString version_, name_, conf_, why_;
    bool made_ = false;
    bool ok_ = false;
};

}

// The connection to a server secured as DATABASE/PATH asks: TLS required, the server's
// certificate checked, the password sign-in bound to the channel; and a connection that
// cannot be secured refused with a box that names the setting.
class TstDbTls : public QObject {
    Q_OBJECT
    std::unique_ptr<TlsCluster> server;

    db::Target target(const QString& options)
    {
        QString error;
        const auto t = db::target_from_path(QString("postgresql://localhost:%1?%2").arg(TlsCluster::kPort).arg(options),
                                            "Q1718", "/nowhere", &error);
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
            db::Connection c("tls-refused", target(options), false);
            c.scalar("SELECT 1");
            QFAIL("the connection opened");
        } catch (const db::Error& e) {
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
