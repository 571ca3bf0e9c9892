#include "engine/common/mdl_pending_lines.h"
#include "engine/platform/db.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "support/fixture.h"
#include "support/loopback_listener.h"
#include "support/shown_messages.h"
#include "support/stalling_proxy.h"
#include "support/standby_servers.h"
#include <QElapsedTimer>
#include <QThread>
#include <QTest>
#include <memory>
#include <thread>

namespace {

QString first_line(const QString& text) { return text.section('\n', 0, 0); }

// What a form shows when `work` runs: "title: text" of each box, or empty.
QString box_of(const std::function<void()>& work)
{
    ui::seam().shown.clear();
    report_errors(work);
    return shown_messages().join("\n---\n");
}

qint64 stored_rows() { return main_db().scalar("SELECT count(*) FROM qntr_master").toLongLong(); }

// At the start of a case that needs the servers: it skips without them, or fails where
// PostgreSQL is required.
#define REQUIRE_SERVERS()                                                                  \
    do {                                                                                   \
        if (!servers_up()) {                                                               \
            if (qEnvironmentVariable("YB_REQUIRE_PG") == "1") QFAIL(qPrintable(why_down())); \
            QSKIP(qPrintable(why_down()));                                                 \
        }                                                                                  \
    } while (0)

const QString kUnconfirmed = "Error: The database server did not confirm that this document was saved: look for it "
                             "before saving it again.";

}

// A server kept with a synchronous standby, and the standby made the server when the
// server goes: the setting names both and the program takes the one that takes writes; a
// COMMIT the standby did not confirm is no saved document; whether a save left unconfirmed
// was stored is answered by what it stored, right across the standby's promotion.
class TstDbFailover : public QObject {
    Q_OBJECT
    std::unique_ptr<StandbyServers> servers;
    std::unique_ptr<DbFixture> fx;
    struct Screen : QObject {};
    Screen screen;
    const db::SavedDocument ten{"Bill No 10", "qntr_master 10", 10, 3};

    QString on(int port) const { return QString("127.0.0.1:%1").arg(port); }
    void set_path(const QString& path, int timeout_seconds)
    {
        fx->write_ini(QString("[DATABASE]\r\nPATH=%1\r\nTIMEOUT=%2\r\n").arg(path).arg(timeout_seconds));
        reset_connections();
    }
    QString both(const QString& options = QString()) const
    {
        return "postgresql://" + on(servers->primary_port()) + "," + on(servers->standby_port()) + options;
    }
    // A Save on the screen of a new bill of two rows: the text of its boxes.
    QString save()
    {
        return box_of([&] {
            forms::save_settled(main_db(), &screen, QString(), [&] {
                db::Connection& c = main_db();
                db::Transaction tx(c, {"qntr_master"});
                for (int i = 0; i < 2; ++i) c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 9, 1)});
                tx.describe(ten);
                tx.commit();
            });
        });
    }
    // The port of the server the program works on; 0 when it cannot open the database.
    int server_port()
    {
        try {
            return main_db().scalar("SELECT inet_server_port()").toInt();
        } catch (const db::Error& e) {
            qWarning("%s", qPrintable(e.text()));
            return 0;
        }
    }
    // The servers and the fixture's databases on them, made at the first case that needs
    // them; without them the case skips, or fails where PostgreSQL is required.
    bool servers_up()
    {
        if (!servers) {
            servers = std::make_unique<StandbyServers>();
            if (servers->ok()) {
                qputenv("YB_TEST_BACKEND", ("postgresql://" + on(servers->primary_port())).toUtf8());
                fx = std::make_unique<DbFixture>();
            }
        }
        return servers->ok() && fx && fx->ok();
    }
    QString why_down() const
    {
        return "no server and standby of the suite's own: " + (servers->ok() ? fx->why() : servers->why());
    }

private slots:
    void cleanup()
    {
        db::set_statement_hook({});
        forms::forget_unconfirmed_saves();
        if (fx) {
            fx->write_ini(QString());
            reset_connections();
        }
    }
    void cleanupTestCase()
    {
        fx.reset();
        servers.reset();
    }

    // The setting's forms: the embedded database, one server, several (the first the
    // primary, IPv6 addresses in brackets), which server to take; and those it refuses.
    void the_setting_names_the_servers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("servers");   // "host:port" each (0: the default), or the error
        QTest::addColumn<QString>("attrs");
        QTest::newRow("empty") << "" << "sqlite" << "";
        QTest::newRow("dot") << "." << "sqlite" << "";
        QTest::newRow("local socket") << "postgresql://" << ":0" << "";
        QTest::newRow("local socket, a port") << "postgresql://:5433" << ":5433" << "";
        QTest::newRow("socket folder") << "postgresql:///some/folder" << "/some/folder:0" << "";
        QTest::newRow("socket folder, ended by /") << "postgresql:///some/folder/" << "/some/folder:0" << "";
        QTest::newRow("a host") << "postgresql://192.168.1.10" << "192.168.1.10:0" << "";
        QTest::newRow("a host and port") << "postgresql://db.office:5433" << "db.office:5433" << "";
        QTest::newRow("two hosts") << "postgresql://h1:5432,h2:5433" << "h1:5432 h2:5433" << "read-write";
        QTest::newRow("two hosts, the default port") << "postgresql://h1,h2:5433/" << "h1:0 h2:5433" << "read-write";
        QTest::newRow("IPv6") << "postgresql://[::1]:5433,[fe80::2]" << "::1:5433 fe80::2:0" << "read-write";
        QTest::newRow("asked: read-write") << "postgresql://h1:5432?target_session_attrs=read-write" << "h1:5432"
                                           << "read-write";
        QTest::newRow("asked: primary") << "postgresql://h1,h2/?target_session_attrs=primary" << "h1:0 h2:0"
                                        << "primary";
        QTest::newRow("a port out of range") << "postgresql://h1:99999" << "has an invalid port" << "";
        QTest::newRow("a port of letters") << "postgresql://h1:5432,h2:abc" << "has an invalid port" << "";
        QTest::newRow("a host of spaces") << "postgresql://h 1" << "has an invalid host" << "";
        QTest::newRow("a bracket left open") << "postgresql://[::1:5433" << "has an invalid host" << "";
        QTest::newRow("IPv6 without brackets") << "postgresql://::1" << "has an invalid host" << "";
        QTest::newRow("a host left out") << "postgresql://h1,,h2" << "has an invalid host" << "";
        QTest::newRow("an option it does not know") << "postgresql://h1?sslcert=x.crt" << "an option it does not know"
                                                    << "";
        QTest::newRow("a session it does not know") << "postgresql://h1?target_session_attrs=fast"
                                                    << "an option it does not know" << "";
        QTest::newRow("a session that may be a standby") << "postgresql://h1,h2?target_session_attrs=any"
                                                         << "an option it does not know" << "";
        QTest::newRow("another scheme") << "mysql://h1" << "must be empty" << "";
    }
    void the_setting_names_the_servers()
    {
        QFETCH(QString, path);
        QFETCH(QString, servers);
        QFETCH(QString, attrs);
        QString error;
        const std::optional<db::Target> t = db::target_from_path(path, "Q1718", "/prog", &error);
        if (!t) {
            QVERIFY2(error.contains(servers), qPrintable(error));
            QVERIFY2(error.contains(path), qPrintable(error));
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (servers == "sqlite") {
            QCOMPARE(t->backend, db::Backend::SQLite);
            QCOMPARE(t->sqlite_file, QString("/prog/Q1718.sqlite"));
            return;
        }
        QCOMPARE(t->backend, db::Backend::PostgreSQL);
        QCOMPARE(t->pg_database, QString("q1718"));
        QStringList got;
        for (const db::PgServer& s : db::servers_of(*t)) got << s.host + ":" + QString::number(s.port);
        QCOMPARE(got.join(' '), servers);
        QCOMPARE(t->pg_session_attrs, attrs);
    }

    // The TLS keys of the setting reach libpq as written (sslrootcert percent-decoded, as
    // libpq reads a URI); another key, or a value libpq does not take, is refused naming
    // the setting.
    void the_setting_takes_the_tls_keys_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("given");   // "key=value" each as libpq is given them, or the error
        QTest::newRow("none") << "" << "";
        QTest::newRow("sslmode") << "?sslmode=require" << "sslmode=require";
        QTest::newRow("all three") << "?sslmode=verify-full&sslrootcert=/home/op1/.postgresql/a%20b.crt&channel_binding=require"
                                   << "sslmode=verify-full sslrootcert=/home/op1/.postgresql/a b.crt channel_binding=require";
        QTest::newRow("with the session") << "?target_session_attrs=read-write&sslmode=verify-ca" << "sslmode=verify-ca";
        QTest::newRow("a mode libpq does not take") << "?sslmode=always" << "an option it does not know";
        QTest::newRow("a binding libpq does not take") << "?channel_binding=yes" << "an option it does not know";
        QTest::newRow("a key not taken") << "?password=x" << "an option it does not know";
        QTest::newRow("a key without a value") << "?sslrootcert=" << "an option it does not know";
        QTest::newRow("a key given twice") << "?sslmode=verify-full&sslmode=disable" << "gives the option \"sslmode\" twice";
        QTest::newRow("a key given twice, the same value")
            << "?channel_binding=require&sslmode=verify-full&channel_binding=require" << "gives the option \"channel_binding\" twice";
    }
    void the_setting_takes_the_tls_keys()
    {
        QFETCH(QString, options);
        QFETCH(QString, given);
        const QString path = "postgresql://db.office:5433" + options;
        QString error;
        const std::optional<db::Target> t = db::target_from_path(path, "Q1718", "/prog", &error);
        if (!t) {
            QVERIFY2(error.contains(given), qPrintable(error));
            QVERIFY2(error.contains("The setting PATH of section DATABASE in cnI.ini"), qPrintable(error));
            QVERIFY2(error.contains(path), qPrintable(error));
            return;
        }
        QStringList got;
        for (const auto& [key, value] : db::pg_tls_options(*t)) got << QString::fromUtf8(key + "=" + value);
        QCOMPARE(got.join(' '), given);
    }

    // Both servers named, in either order, one of them down or not: the program works on
    // the one that takes writes, and its saves are stored.
    void the_server_that_takes_writes_is_taken_data()
    {
        QTest::addColumn<QString>("order");   // p: the primary, s: the standby, d: a port no server is on
        QTest::addColumn<QString>("options");
        QTest::addColumn<char>("taken");
        QTest::newRow("primary first") << "ps" << "" << 'p';
        QTest::newRow("standby first") << "sp" << "" << 'p';
        QTest::newRow("standby first, read-write asked") << "sp" << "?target_session_attrs=read-write" << 'p';
        QTest::newRow("a server down first") << "dsp" << "" << 'p';
        QTest::newRow("standby first, primary asked") << "sp" << "?target_session_attrs=primary" << 'p';
    }
    void the_server_that_takes_writes_is_taken()
    {
        QFETCH(QString, order);
        QFETCH(QString, options);
        QFETCH(char, taken);
        REQUIRE_SERVERS();
        int down = 0;
        { const int fd = listen_on_loopback(down); ::close(fd); }
        QStringList hosts;
        for (const QChar which : order)
            hosts << on(which == 'p' ? servers->primary_port() : which == 's' ? servers->standby_port() : down);
        set_path("postgresql://" + hosts.join(',') + options, 5);
        QCOMPARE(server_port(), taken == 'p' ? servers->primary_port() : servers->standby_port());
        const qint64 before = stored_rows();
        QCOMPARE(save(), QString());
        QCOMPARE(stored_rows(), before + 2);
    }

    // The standby does not take the save (its feed cut): the server stops waiting for it at
    // the bound and commits it on its own, which a promoted standby would not hold. Whether
    // the server's answer says so or is lost and the server is asked, the save is told
    // unconfirmed within its bound and the question, never saved; with the standby fed
    // again, its next Save finds it stored and stores nothing again.
    void a_commit_the_standby_did_not_confirm_is_not_saved_data()
    {
        QTest::addColumn<bool>("answer_lost");
        QTest::newRow("the server's answer says so") << false;
        QTest::newRow("the answer lost, the server asked") << true;
    }
    void a_commit_the_standby_did_not_confirm_is_not_saved()
    {
        QFETCH(bool, answer_lost);
        REQUIRE_SERVERS();
        const int bound = 2;
        StallingProxy proxy(servers->primary_socket());
        set_path(answer_lost ? "postgresql://127.0.0.1:" + QString::number(proxy.port()) : both(), bound);
        const qint64 before = stored_rows();
        QVERIFY(servers->cut_standby());
        auto rejoin = qScopeGuard([&] { servers->join_standby(); });
        db::set_statement_hook([&](const QString& sql) {
            if (sql == "COMMIT" && answer_lost) proxy.drop_answers();
        });
        QElapsedTimer took;
        took.start();
        const QString box = save();
        const qint64 waited = took.elapsed();
        db::set_statement_hook({});
        QCOMPARE(first_line(box), kUnconfirmed);
        QVERIFY2(waited < (bound + 6) * 1000, qPrintable(QString::number(waited)));
        rejoin.dismiss();
        QVERIFY(servers->join_standby());
        if (answer_lost) set_path(both(), bound);
        QCOMPARE(save(), QString("Success: Saved As Bill No 10."));
        QCOMPARE(stored_rows(), before + 2);
        // Settled: the next Save is a save like any other.
        QCOMPARE(save(), QString());
        QCOMPARE(stored_rows(), before + 4);
    }

    // A write outside a transaction (a bill's pending line) commits on its own: the standby
    // not taking it, it is stored on the server alone, and is told unconfirmed like a
    // save, never "not saved".
    void a_write_the_standby_did_not_confirm_is_not_told_unsaved()
    {
        REQUIRE_SERVERS();
        const int bound = 2;
        set_path(both(), bound);
        const qint64 before = stored_rows();
        QVERIFY(servers->cut_standby());
        auto rejoin = qScopeGuard([&] { servers->join_standby(); });
        QElapsedTimer took;
        took.start();
        const QString box =
            box_of([] { main_db().exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 9, 3)}); });
        QVERIFY2(took.elapsed() < (bound + 6) * 1000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(first_line(box), kUnconfirmed);
        QCOMPARE(stored_rows(), before + 1);
    }

    // A bill's pending line is written as a save is: left unconfirmed by the standby, it
    // carries its mark, and the server asked by it cannot tell while the standby does not
    // hold it, then tells it stored.
    void a_pending_line_the_standby_did_not_confirm_is_asked_about_by_its_mark()
    {
        REQUIRE_SERVERS();
        set_path(both(), 2);
        QVERIFY(servers->cut_standby());
        auto rejoin = qScopeGuard([&] { servers->join_standby(); });
        qint64 mark = 0;
        const QString box = box_of([&] {
            try {
                bill::store_pending_line(main_db(), "invoice_details_master",
                                         {{"fid", fx->fid}, {"invoice_number", 0}, {"pending_copy", "copy-A"}}, "sr_no");
            } catch (const db::Error& e) {
                mark = e.unconfirmed_mark();
                throw;
            }
        });
        QCOMPARE(first_line(box), kUnconfirmed);
        QVERIFY(mark != 0);
        QCOMPARE(main_db().marks().save_stored(mark), std::optional<bool>());
        rejoin.dismiss();
        QVERIFY(servers->join_standby());
        QCOMPARE(main_db().marks().save_stored(mark), std::optional<bool>(true));
        QCOMPARE(main_db().scalar("SELECT count(*) FROM invoice_details_master WHERE pending_copy = 'copy-A'").toLongLong(),
                 qint64(1));
    }

    // A failover while a save's COMMIT waits for a standby that does not take it: the
    // COMMIT's answer lost and the server gone (its address refusing, or its machine gone
    // and nothing it is sent answered) while the program asks whether the save was stored,
    // the question's own COMMIT waiting for the standby too; or the server's machine gone
    // just after it answered the COMMIT. The operator is told within the bound and five
    // seconds of the save (the bound the setting's own, at which the question's end is the
    // save's).
    void the_wait_through_a_failover_data()
    {
        QTest::addColumn<bool>("answer_lost");
        QTest::addColumn<int>("gone_ms");   // after the COMMIT was sent; -1: at the next statement sent
        QTest::addColumn<bool>("refusing");   // the server's address refuses, else nothing it is sent is answered
        QTest::newRow("refusing while the question is asked") << true << 6500 << true;
        QTest::newRow("its machine gone while the question is asked") << true << 8000 << false;
        QTest::newRow("its machine gone once it answered the COMMIT") << false << -1 << false;
    }
    void the_wait_through_a_failover()
    {
        QFETCH(bool, answer_lost);
        QFETCH(int, gone_ms);
        QFETCH(bool, refusing);
        REQUIRE_SERVERS();
        const int bound = 5;
        StallingProxy proxy(servers->primary_socket());
        set_path("postgresql://127.0.0.1:" + QString::number(proxy.port()) + "," + on(servers->standby_port()), bound);
        stored_rows();
        QVERIFY(servers->cut_standby());
        auto rejoin = qScopeGuard([&] { servers->join_standby(); });
        const auto gone = [&proxy, refusing] {
            if (refusing) {
                proxy.refuse_connections(true);
                return;
            }
            proxy.stall_new_connections(true);
            proxy.stall(std::chrono::seconds(60));
        };
        std::thread stopper;
        bool committed = false;
        db::set_statement_hook([&](const QString& sql) {
            if (committed && gone_ms < 0 && !stopper.joinable()) {
                gone();
                stopper = std::thread([] {});
            }
            if (sql != "COMMIT" || committed) return;
            committed = true;
            if (answer_lost) proxy.drop_answers();
            if (gone_ms >= 0)
                stopper = std::thread([&, gone_ms] {
                    QThread::msleep(gone_ms);
                    gone();
                });
        });
        QElapsedTimer took;
        took.start();
        const QString box = save();
        const qint64 waited = took.elapsed();
        db::set_statement_hook({});
        if (stopper.joinable()) stopper.join();
        QCOMPARE(first_line(box), kUnconfirmed);
        QVERIFY2(waited < (bound + 5) * 1000, qPrintable(QString::number(waited)));
    }

    // The server goes while its standby has not taken a save (told unconfirmed), and the
    // standby is promoted. The promoted server hands the save's transaction number to
    // another copy's save, which it commits; the setting naming both servers reaches the
    // promoted one, and the screen's next Save finds its save not stored (its number says
    // nothing of it) and stores it. Last: the server is gone after it.
    void a_save_lost_with_its_server_is_not_found_on_the_promoted_standby()
    {
        REQUIRE_SERVERS();
        set_path(both(), 2);
        const QString dbname = main_db().link().target().pg_database;
        const qint64 before = stored_rows();
        QVERIFY(servers->cut_standby());
        QCOMPARE(first_line(save()), kUnconfirmed);
        QString error;
        const std::optional<QString> xid = servers->sql(
            servers->primary_port(), "SELECT max(xmin::text::bigint) FROM qntr_master", dbname, &error);
        QVERIFY2(xid && !xid->isEmpty(), qPrintable(error));
        QVERIFY(servers->stop_primary());
        QVERIFY(servers->promote_standby());

        // Another copy on the promoted server: the save's number, and rows of its own.
        db::Target promoted = main_db().link().target();
        promoted.pg_host = "127.0.0.1";
        promoted.pg_port = servers->standby_port();
        promoted.pg_more_servers.clear();
        promoted.pg_session_attrs.clear();
        db::Connection other("tst_other_copy", promoted, false);
        for (bool reused = false; !reused;) {
            db::Transaction tx(other);
            const qint64 number = other.scalar("SELECT txid_current()").toLongLong();
            QVERIFY2(number <= xid->toLongLong(), "the promoted server is past the save's number");
            reused = number == xid->toLongLong();
            if (reused) other.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 9, 2)});
            tx.commit();
        }
        QCOMPARE(other.scalar("SELECT txid_status(?)", {xid->toLongLong()}).toString(), QString("committed"));
        QCOMPARE(other.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before + 1);

        QCOMPARE(save(), QString());
        QCOMPARE(server_port(), servers->standby_port());
        QCOMPARE(stored_rows(), before + 3);
    }

};

QTEST_MAIN(TstDbFailover)
#include "tst_db_failover.moc"
