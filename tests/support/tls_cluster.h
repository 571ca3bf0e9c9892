#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

// A server of its own that takes network connections over TLS only, set up as the README's
// "Setting up the server" says: a Debian cluster (pg_createcluster) on a port of its own, the
// office's root certificate and the server's certificate signed by it, naming "localhost",
// ssl = on, a hostssl rule with a password sign-in (scram-sha-256), and this account's own
// sign-in on the local socket (peer). It needs root (as CI runs) and Debian's cluster tools
// and openssl; otherwise ok() is false and why() says which is missing. The cluster is
// dropped with the object.
class TlsCluster {
public:
    // A port no other server on this machine listens on, from 5461 on: two runs of a suite
    // at once (the plain and the sanitized builds, SQLite and PostgreSQL) each make their own
    // cluster.
    static int port()
    {
        static const int p = [] {
            for (int i = 0; i < 400; ++i) {
                const int candidate = 5461 + int((QCoreApplication::applicationPid() + i) % 400);
                QTcpServer probe;
                if (probe.listen(QHostAddress::LocalHost, quint16(candidate))) return candidate;
            }
            return 5461;
        }();
        return p;
    }

    TlsCluster() { ok_ = make(); }
    ~TlsCluster()
    {
        if (!made_) return;
        run("pg_dropcluster", {"--stop", version_, name_});
        // The certificate and key written into its folder are not the cluster tools' own:
        // they would keep the folder.
        QDir(conf_).removeRecursively();
    }
    TlsCluster(const TlsCluster&) = delete;
    TlsCluster& operator=(const TlsCluster&) = delete;

    bool ok() const { return ok_; }
    QString why() const { return why_; }
    // The root the PCs are given, which signed the server's certificate.
    QString certificate() const { return dir_.path() + "/root.crt"; }
    // A root of another office: what a machine that took the address would be signed by.
    QString other_certificate() const { return dir_.path() + "/other.crt"; }
    // The role this account signs in as (its own name).
    QString role() const { return role_; }
    // Runs `sql` in the database `database` as the cluster's superuser; false (why() says
    // why) when it fails.
    bool admin_sql(const QString& database, const QString& sql)
    {
        return run("runuser", {"-u", "postgres", "--", "psql", "-p", QString::number(port()), "-d", database, "-q",
                               "-v", "ON_ERROR_STOP=1", "-c", sql});
    }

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
    bool make_root(const QString& key, const QString& crt)
    {
        return run("openssl", {"req", "-new", "-x509", "-days", "30", "-nodes", "-subj", "/CN=YardBooks office root",
                               "-keyout", key, "-out", crt});
    }
    bool make()
    {
        if (::geteuid() != 0) {
            why_ = "the TLS server makes a cluster of its own and needs root (CI runs as root)";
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
        if (!run("pg_createcluster", {version_, name_, "-p", QString::number(port())})) return false;
        made_ = true;
        // The root, and the server's key and certificate signed by it.
        const QString root_key = dir_.path() + "/root.key", key = conf_ + "/server.key", crt = conf_ + "/server.crt";
        if (!make_root(root_key, certificate())) return false;
        if (!run("openssl", {"req", "-new", "-nodes", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                             "-keyout", key, "-out", dir_.path() + "/server.csr"}))
            return false;
        if (!run("openssl", {"x509", "-req", "-in", dir_.path() + "/server.csr", "-days", "30", "-CA", certificate(),
                             "-CAkey", root_key, "-CAcreateserial", "-copy_extensions", "copy", "-out", crt}))
            return false;
        if (!run("chown", {"postgres:postgres", key, crt})) return false;
        if (!run("chmod", {"600", key})) return false;
        if (!append(conf_ + "/postgresql.conf",
                    QString("\nlisten_addresses = 'localhost'\nssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n")
                        .arg(crt, key)))
            return false;
        // Over the network TLS only; the local socket for this machine's accounts.
        QFile hba(conf_ + "/pg_hba.conf");
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        hba.write("local all all peer\n"
                  "hostssl all all 127.0.0.1/32 scram-sha-256\n"
                  "hostssl all all ::1/128 scram-sha-256\n");
        hba.close();
        if (!run("pg_ctlcluster", {version_, name_, "start"})) return false;
        // The operator's role (this account's name) with its password in a password file.
        const passwd* me = ::getpwuid(::geteuid());
        role_ = QString::fromLocal8Bit(me->pw_name);
        if (!admin_sql("postgres", QString("CREATE ROLE \"%1\" LOGIN CREATEDB PASSWORD 'tls-Pass 1'").arg(role_)))
            return false;
        const QString pass = dir_.path() + "/pgpass";
        QFile f(pass);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(QString("localhost:%1:*:%2:tls-Pass 1\n").arg(port()).arg(role_).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", pass.toLocal8Bit());
        return make_root(dir_.path() + "/other.key", other_certificate());
    }

    QTemporaryDir dir_;
    QString version_, name_, conf_, role_, why_;
    bool made_ = false;
    bool ok_ = false;
};
