#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_messages.h"
#include "support/fixture.h"
#include "support/loopback_listener.h"
#include "support/refusing_server.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <memory>

// A PostgreSQL server that turns this account away at the sign-in: the "Error" box says
// the server refused the sign-in and where the steps that let an account in are written,
// with the driver's own text below; a server that fails otherwise is not told as one.
class TstServerSignIn : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    QByteArray saved_passfile_, saved_password_;

    QString opening_box(const std::function<void()>& use = [] { main_db(); })
    {
        reset_connections();
        ui::seam().shown.clear();
        report_errors(use);
        return shown_messages().join("\n---\n");
    }

    static constexpr const char* kBait = "impostor-bait-1";
    // What a server that declines TLS and asks for a clear password receives from an opening
    // of `t` made to it in place of `t`'s servers, the password being kBait.
    static QByteArray impostor_gets(db::Target t)
    {
        RefusingServer impostor("", "");
        if (impostor.port() <= 0) return "no port";
        t.pg_host = "127.0.0.1";
        t.pg_port = impostor.port();
        t.pg_more_servers.clear();
        t.pg_session_attrs.clear();
        t.timeout_seconds = 5;
        qputenv("PGPASSWORD", kBait);
        try {
            db::Connection c("impostor", t, false);
            c.scalar("SELECT 1");
        } catch (const db::Error&) {
        }
        qunsetenv("PGPASSWORD");
        return impostor.received();
    }

    // A port of 127.0.0.1 that nothing listens on.
    static int closed_port()
    {
        int port = 0;
        const int fd = listen_on_loopback(port, false);
        if (fd >= 0) ::close(fd);
        return port;
    }

    // The suite's server over TCP, for a sign-in role of the test's own with a password
    // (the local socket lets in only this machine's account); 0 when it is not on this
    // machine's default socket.
    int server_port() const
    {
        const QString socket = fx->server_socket();
        const qsizetype dot = socket.lastIndexOf('.');
        return dot < 0 ? 0 : socket.mid(dot + 1).toInt();
    }

    // A sign-in role of its own (LOGIN, a password, no other right) for the next opening,
    // which goes to the suite's server over TCP as that role; dropped by the guard.
    struct OwnRole {
        QString name;
        QString setting;
        QByteArray saved_user;
    };
    // `with_tables`: the role may read and write the suite's tables, as a member of the
    // owner's role may (else it may only sign in).
    std::optional<OwnRole> sign_in_as_own_role(const QString& extra_hosts_before = QString(), bool with_tables = false)
    {
        const int port = server_port();
        if (port <= 0) return std::nullopt;
        OwnRole r{QString("yb_signin_%1").arg(QCoreApplication::applicationPid()),
                  "postgresql://" + extra_hosts_before + QString("127.0.0.1:%1").arg(port), qgetenv("PGUSER")};
        bool made = false;
        with_pg_admin(fx->database_path_setting(), [&](db::Connection& a) {
            a.exec("DROP ROLE IF EXISTS " + r.name);
            a.exec("CREATE ROLE " + r.name + " LOGIN NOCREATEDB PASSWORD 'yb-signin-1'");
            made = true;
        });
        if (!made) return std::nullopt;
        if (with_tables) {
            // In the suite's own database, by its owner.
            try {
                fx->write_ini(QString());
                reset_connections();
                open_connection();
                fx->db().exec("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + r.name);
                fx->db().exec("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO " + r.name);
            } catch (const db::Error& e) {
                qWarning("%s", qPrintable(e.text()));
                return std::nullopt;
            }
        }
        qputenv("PGUSER", r.name.toUtf8());
        qputenv("PGPASSWORD", "yb-signin-1");
        fx->write_ini(QString("[DATABASE]\r\nPATH=%1\r\nTIMEOUT=5\r\n").arg(r.setting));
        return r;
    }
    void drop_own_role(const OwnRole& r)
    {
        reset_connections();
        if (r.saved_user.isNull()) qunsetenv("PGUSER");
        else qputenv("PGUSER", r.saved_user);
        qunsetenv("PGPASSWORD");
        fx->write_ini(QString());
        // What it was granted in the suite's database goes first, by the owner.
        try {
            open_connection();
            fx->db().exec("DROP OWNED BY " + r.name);
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.text()));
        }
        with_pg_admin(fx->database_path_setting(), [&](db::Connection& a) {
            // Its sessions are gone first (the opening's are ended as the program closes them).
            a.exec("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE usename = ?", {r.name});
            try {
                a.exec("DROP ROLE IF EXISTS " + r.name);
            } catch (const db::Error& e) {
                QFAIL(qPrintable(e.text() + "\n" + e.detail()));
            }
        });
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

    // A machine that took the server's address, declines TLS and asks for the password in
    // clear gets it from a PATH that checks no certificate. Every PATH the README's server
    // steps show for a PC on the network has the server's certificate checked: the start
    // tells it nothing, and such an impostor gets nothing from it, not even the account's name.
    void the_readme_paths_give_an_impostor_nothing()
    {
        const auto unverified = db::target_from_path("postgresql://192.168.1.10", "Q1718", "/prog", nullptr);
        QVERIFY(unverified);
        QVERIFY(impostor_gets(*unverified).contains(kBait));
        QFile readme(source_file("README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        int over_network = 0;
        auto it = QRegularExpression("PATH=(postgresql://[^\\s`]*)").globalMatch(text);
        while (it.hasNext()) {
            const QString path = it.next().captured(1);
            QString error;
            const auto t = db::target_from_path(path, "Q1718", "/prog", &error);
            QVERIFY2(t, qPrintable(error));
            const auto servers = db::servers_of(*t);
            if (std::all_of(servers.begin(), servers.end(), [](const db::PgServer& s) {
                    return s.host.isEmpty() || s.host.startsWith('/');
                }))
                continue;   // the server machine's own socket: no network
            ++over_network;
            QVERIFY2(db::unverified_link_notice(*t).isEmpty(), qPrintable(path));
            const QByteArray got = impostor_gets(*t);
            QVERIFY2(got.isEmpty(), qPrintable(path + ": " + QString::fromLatin1(got.toHex())));
        }
        QVERIFY(over_network >= 2);   // a PC's PATH, and the server and its standby
    }

    // A server that cannot be reached at the address the setting gives: the box names the
    // setting and each address tried, and what each answered.
    void server_not_reached_data()
    {
        QTest::addColumn<int>("servers");
        QTest::newRow("a wrong port") << 1;
        QTest::newRow("a server and its standby, neither there") << 2;
    }
    void server_not_reached()
    {
        QFETCH(int, servers);
        QStringList addresses;
        for (int i = 0; i < servers; ++i) addresses << QString("127.0.0.1:%1").arg(closed_port());
        fx->write_ini(QString("[DATABASE]\r\nPATH=postgresql://%1\r\nTIMEOUT=5\r\n").arg(addresses.join(',')));
        const QString box = opening_box();
        const QStringList lines = box.split('\n');
        QCOMPARE(lines.front(), QString("Error: The database server could not be reached: the database could not be opened."));
        // The line beneath names the setting and every address it gives.
        QVERIFY2(lines.size() > 1 && lines[1].contains("DATABASE/PATH in cnI.ini"), qPrintable(box));
        for (const QString& a : addresses) {
            QVERIFY2(lines[1].contains(a), qPrintable(box));
            // Each address with what it answered, in the driver's words, below.
            QVERIFY2(std::any_of(lines.begin() + 2, lines.end(),
                                 [&](const QString& l) { return l.contains(a) && l.contains("Connection refused"); }),
                     qPrintable(box));
        }
    }

    // A server and its standby whose first is not there: the program works on the second,
    // and says at the opening which server it passed over and what that one answered.
    void first_of_two_servers_not_there()
    {
        if (!fx->is_postgres()) QSKIP("needs the suite's PostgreSQL server");
        const QString bad = QString("127.0.0.1:%1").arg(closed_port());
        const auto role = sign_in_as_own_role(bad + ",", true);
        if (!role) QSKIP("the suite's server is not on this machine's socket");
        reset_connections();
        QString told;
        const QString box = opening_box([&told] { told = main_db().link().servers_passed_over(); });
        drop_own_role(*role);
        QVERIFY2(box.isEmpty(), qPrintable(box));
        const QStringList lines = told.split('\n');
        QVERIFY2(lines.front().contains(bad) && lines.front().contains("DATABASE/PATH in cnI.ini"), qPrintable(told));
        QVERIFY2(lines.front().contains(role->setting.section(',', 1)), qPrintable(told));
        QVERIFY2(lines.size() > 1 && lines[1].startsWith(bad + ": ") && lines[1].contains("Connection refused"),
                 qPrintable(told));
    }

    // What the server refuses an account that signed in: the program's own first line says
    // what is missing and where the step that gives it is written, the server's text beneath.
    void account_without_the_rights_data()
    {
        QTest::addColumn<bool>("new_database");
        QTest::addColumn<QString>("program");   // what the first line says
        QTest::addColumn<QString>("server");    // the server's words, beneath
        QTest::newRow("not a member of yardbooks")
            << false << "this account's role must be a member of yardbooks" << "permission denied for table";
        QTest::newRow("no right to create the database")
            << true << "its role yardbooks needs CREATEDB" << "permission denied to create database";
    }
    void account_without_the_rights()
    {
        QFETCH(bool, new_database);
        QFETCH(QString, program);
        QFETCH(QString, server);
        if (!fx->is_postgres()) QSKIP("needs the suite's PostgreSQL server");
        const auto role = sign_in_as_own_role();
        if (!role) QSKIP("the suite's server is not on this machine's socket");
        const QString current = current_catalog(), previous = previous_catalog();
        if (new_database) set_catalog_names(QString("yb_nodb_%1").arg(QCoreApplication::applicationPid()), previous);
        const QString box = opening_box([] { main_db().query("SELECT fid FROM firm_master"); });
        set_catalog_names(current, previous);
        drop_own_role(*role);
        const QString first = box.section('\n', 0, 0);
        QVERIFY2(first.startsWith("Error: ") && first.contains(program), qPrintable(box));
        QVERIFY2(first.contains("see \"Setting up the server\" in README.md"), qPrintable(first));
        QVERIFY2(box.section('\n', 1).contains(server), qPrintable(box));
    }
};

QTEST_MAIN(TstServerSignIn)
#include "tst_server_sign_in.moc"
