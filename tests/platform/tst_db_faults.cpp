#include "common/mdl_connection.h"
#include "common/mdl_messages.h"
#include "platform/settings.h"
#include "support/acting_user.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/stalling_proxy.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

// A document's save: rows of one table written in one transaction that takes its number
// first, as every save does.
void save_rows(int rows = 2)
{
    db::Connection& c = main_db();
    db::Transaction tx(c, {"qntr_master"});
    for (int i = 0; i < rows; ++i) c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 5, 1).addDays(i)});
    tx.commit();
}

qint64 stored_rows() { return main_db().scalar("SELECT count(*) FROM qntr_master").toLongLong(); }

// What a form shows when `work` fails: "title: text" of each box, or empty.
QString box_of(const std::function<void()>& work)
{
    ui::seam().shown.clear();
    report_errors(work);
    return shown_messages().join("\n---\n");
}

QString first_line(const QString& text) { return text.section('\n', 0, 0); }

}

// The database failing under a save or a read: the connection lost, a server that does not
// answer, a full disk, a database that cannot be written. Each is told in plain words,
// leaves nothing half-written, and the next save works.
class TstDbFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    QString lost_text() const
    {
        return fx->is_postgres() ? "The connection to the database server was lost" : "The connection to the database was lost";
    }
    void set_database_setting(const QString& path, int timeout_seconds)
    {
        fx->write_ini(QString("[DATABASE]\r\nPATH=%1\r\nTIMEOUT=%2\r\n").arg(path).arg(timeout_seconds));
        reset_connections();
    }
    // The connection goes as a server restart takes it: on PostgreSQL the server ends the
    // session; SQLite has no server, and the connection is closed under the program.
    void lose_connection(qint64 backend_pid)
    {
        if (!fx->is_postgres()) {
            main_db().qdb().close();
            return;
        }
        with_pg_admin(fx->database_path_setting(), [&](QSqlDatabase& admin) {
            QSqlQuery q(admin);
            q.exec(QString("SELECT pg_terminate_backend(%1)").arg(backend_pid));
            for (int i = 0; i < 200; ++i) {
                q.exec(QString("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(backend_pid));
                if (q.next() && q.value(0).toInt() == 0) break;
                QThread::msleep(10);
            }
        });
    }
    // Calls `act` just before the `nth` statement that begins with `at` is sent.
    void before_statement(const QString& at, int nth, std::function<void()> act)
    {
        auto seen = std::make_shared<int>(0);
        db::set_statement_hook([=](const QString& sql) {
            if (sql.startsWith(at) && ++*seen == nth) act();
        });
    }
    QString server_socket() const
    {
        QString err;
        const auto t = db::target_from_path(fx->database_path_setting(), "x", QString(), &err);
        if (!t || (!t->pg_host.isEmpty() && !t->pg_host.startsWith('/'))) return QString();
        const QString folder = t->pg_host.isEmpty() ? "/var/run/postgresql" : t->pg_host;
        return folder + "/.s.PGSQL." + QString::number(t->pg_port > 0 ? t->pg_port : 5432);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanup()
    {
        db::set_statement_hook({});
        fx->write_ini(QString());
        reset_connections();
    }
    void cleanupTestCase() { fx.reset(); }

    void lost_connection_data()
    {
        QTest::addColumn<QString>("at");    // the statement the connection goes before
        QTest::addColumn<int>("nth");       // which run of it
        QTest::addColumn<bool>("writes");   // a save; else a report's read
        QTest::newRow("before the save") << "BEGIN" << 1 << true;
        QTest::newRow("taking its number") << "SELECT pg_advisory_xact_lock" << 1 << true;
        QTest::newRow("during the save") << "INSERT" << 2 << true;
        QTest::newRow("at its commit") << "COMMIT" << 1 << true;
        QTest::newRow("at a read") << "SELECT count" << 1 << false;
    }
    void lost_connection()
    {
        QFETCH(QString, at);
        QFETCH(int, nth);
        QFETCH(bool, writes);
        if (at.contains("advisory") && !fx->is_postgres()) QSKIP("SQLite takes its numbers with BEGIN IMMEDIATE");
        const qint64 before = stored_rows();
        const qint64 pid = fx->is_postgres() ? main_db().scalar("SELECT pg_backend_pid()").toLongLong() : 0;
        before_statement(at, nth, [this, pid] { lose_connection(pid); });

        const QString box = box_of([&] {
            if (writes) save_rows();
            else main_db().scalar("SELECT count(*) FROM qntr_master");
        });
        db::set_statement_hook({});
        // The box names the lost connection; a rollback that failed on it hides nothing.
        QCOMPARE(first_line(box), "Error: " + lost_text() + (writes ? ": this document was not saved." : ": nothing was saved."));
        QVERIFY2(!box.contains("ROLLBACK") && !box.contains("INSERT") && !box.contains("SELECT"), qPrintable(box));
        QCOMPARE(stored_rows(), before);
        save_rows();
        QCOMPARE(stored_rows(), before + 2);
    }

    // A save that fails on its own while the connection goes at its rollback shows its own
    // error, not the rollback's; one that turns itself back shows nothing.
    void failed_rollback_hides_nothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a step of the save fails") << "throws" << "Error: Enter Valid Date";
        QTest::newRow("the save turns itself back") << "turns back" << "";
        QTest::newRow("a step turns itself back, the save commits")
            << "step turns back" << "Error: The save was undone because one of its steps failed.";
    }
    void failed_rollback_hides_nothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        const qint64 before = stored_rows();
        const qint64 pid = fx->is_postgres() ? main_db().scalar("SELECT pg_backend_pid()").toLongLong() : 0;
        before_statement("ROLLBACK", 1, [this, pid] { lose_connection(pid); });
        const QString box = box_of([&] {
            db::Connection& c = main_db();
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 6, 1)});
            if (how == "turns back") {
                tx.rollback();
                return;
            }
            if (how == "step turns back") {
                {
                    db::Transaction step(c);
                    c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 6, 2)});
                }
                tx.commit();
                return;
            }
            throw db::Error("Enter Valid Date");
        });
        db::set_statement_hook({});
        QCOMPARE(box, expected);
        QCOMPARE(stored_rows(), before);
        save_rows();
        QCOMPARE(stored_rows(), before + 2);
    }

    void statement_past_the_bound_data()
    {
        QTest::addColumn<bool>("writes");
        QTest::newRow("a save") << true;
        QTest::newRow("a report's read") << false;
    }
    void statement_past_the_bound()
    {
        QFETCH(bool, writes);
        if (!fx->is_postgres()) QSKIP("the bound is the database server's");
        set_database_setting(fx->database_path_setting(), 1);
        const qint64 before = stored_rows();
        const qint64 pid = main_db().scalar("SELECT pg_backend_pid()").toLongLong();
        QElapsedTimer waited;
        waited.start();
        const QString box = box_of([&] {
            db::Connection& c = main_db();
            if (!writes) {
                c.scalar("SELECT pg_sleep(5)");
                return;
            }
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 7, 1)});
            c.scalar("SELECT pg_sleep(5)");
            tx.commit();
        });
        QVERIFY2(waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(first_line(box), QString("Error: The database server did not answer within 1 second") +
                                      (writes ? ": this document was not saved." : "."));
        // The server ended the statement itself: the session goes on.
        QVERIFY2(box.contains("canceling statement due to statement timeout"), qPrintable(box));
        QCOMPARE(main_db().scalar("SELECT pg_backend_pid()").toLongLong(), pid);
        QCOMPARE(stored_rows(), before);
        save_rows();
        QCOMPARE(stored_rows(), before + 2);
    }

    // A copy whose machine goes off in the middle of a save must not leave its session
    // holding the number-taking lock for longer than the bound: the server keeps the same
    // keepalives and user timeout for its side of the session as the program does for its
    // own. (The server shows them as 0 over a local socket, where they do not apply, but
    // keeps them as the session's own settings.)
    void server_gives_up_on_a_vanished_copy_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<QStringList>("expected");   // idle, interval, count, user timeout (ms)
        QTest::newRow("1 second") << 1 << QStringList{"1", "1", "3", "1000"};
        QTest::newRow("60 seconds") << 60 << QStringList{"20", "6", "3", "60000"};
        QTest::newRow("a day") << 86400 << QStringList{"28800", "9600", "3", "86400000"};
    }
    void server_gives_up_on_a_vanished_copy()
    {
        QFETCH(int, bound);
        QFETCH(QStringList, expected);
        if (!fx->is_postgres()) QSKIP("no server");
        set_database_setting(fx->database_path_setting(), bound);
        QStringList got;
        for (const char* name : {"tcp_keepalives_idle", "tcp_keepalives_interval", "tcp_keepalives_count", "tcp_user_timeout"})
            got << main_db().scalar("SELECT reset_val FROM pg_settings WHERE name = ?", {name}).toString();
        QCOMPARE(got, expected);
    }

    // A server that stops answering altogether (its processes stopped, its machine gone)
    // cannot end a statement itself: the wait ends from this side, past the bound and a
    // grace. When only COMMIT's answer was lost, the server is asked whether it committed;
    // a server that cannot be reached to ask leaves the operator told to look.
    void server_that_stops_answering_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("reachable");   // after the answer is lost
        QTest::addColumn<QString>("expected");
        QTest::newRow("stopped during the save") << "INSERT" << false << true
            << "Error: The database server did not answer within 1 second: this document was not saved.";
        QTest::newRow("answer to COMMIT lost") << "COMMIT" << true << true << "";
        QTest::newRow("answer to COMMIT lost, server out of reach") << "COMMIT" << true << false
            << "Error: The database server did not confirm that this document was saved: look for it before saving it again.";
    }
    void server_that_stops_answering()
    {
        QFETCH(QString, at);
        QFETCH(bool, saved);
        QFETCH(bool, reachable);
        QFETCH(QString, expected);
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        set_database_setting(QString("postgresql://127.0.0.1:%1").arg(proxy.port()), 1);
        const qint64 before = stored_rows();
        before_statement(at, at == "INSERT" ? 2 : 1, [&] {
            if (saved) proxy.drop_answers();
            else proxy.stall(std::chrono::seconds(8));
            proxy.refuse_connections(!reachable);
        });
        QElapsedTimer waited;
        waited.start();
        const QString box = box_of([] { save_rows(); });
        db::set_statement_hook({});
        proxy.refuse_connections(false);
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(first_line(box), expected);
        QCOMPARE(stored_rows(), before + (saved ? 2 : 0));
        save_rows();
        QCOMPARE(stored_rows(), before + (saved ? 4 : 2));
    }

    // SQLite's page limit stands in for a full disk: the same error, the same refusal.
    void full_disk()
    {
        if (fx->is_postgres()) QSKIP("the server's disk is the server's");
        db::Connection& c = main_db();
        const qint64 before = stored_rows();
        c.exec("PRAGMA max_page_count = " + QString::number(c.scalar("PRAGMA page_count").toLongLong()));
        const QString box = box_of([] { save_rows(500); });
        main_db().exec("PRAGMA max_page_count = 1073741823");
        QCOMPARE(first_line(box), QString("Error: The disk holding the database is full: this document was not saved."));
        QVERIFY2(box.contains("database or disk is full"), qPrintable(box));
        QCOMPARE(stored_rows(), before);
        QCOMPARE(main_db().scalar("PRAGMA integrity_check").toString(), QString("ok"));
        save_rows(500);
        QCOMPARE(stored_rows(), before + 500);
    }

    // A start on a disk with no room left fails on SQLite's "disk I/O error" (its -shm file
    // cannot be made): the free space shows that the disk is full.
    void start_on_a_full_disk()
    {
        if (fx->is_postgres()) QSKIP("the server's disk is the server's");
        const QString disk = fx->path("small_disk");
        QVERIFY(QDir().mkpath(disk));
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", disk}) != 0)
            QSKIP("a small disk needs a tmpfs mounted, which this user may not do");
        const auto unmount = qScopeGuard([&] {
            platform::set_program_folder(fx->folder());
            reset_connections();
            QProcess::execute("umount", {disk});
        });
        reset_connections();
        QVERIFY(QFile::copy(fx->path("Q1718.sqlite"), disk + "/Q1718.sqlite"));
        QVERIFY(QFile::copy(fx->path("cnI.ini"), disk + "/cnI.ini"));
        {
            QFile filler(disk + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {}
        }
        platform::set_program_folder(disk);
        try {
            open_connection();
            QFAIL("the database opened on a full disk");
        } catch (const db::Error& e) {
            QCOMPARE(first_line(e.text()), QString("The disk holding the database is full: the database could not be opened."));
            QVERIFY2(e.text().contains("disk I/O error"), qPrintable(e.text()));
        }
    }

    void read_only_database_data()
    {
        QTest::addColumn<QStringList>("made_read_only");   // "file", "folder", "wal"
        QTest::newRow("the file") << QStringList{"file"};
        QTest::newRow("the file and its folder") << QStringList{"file", "folder"};
        QTest::newRow("its -wal and -shm files") << QStringList{"wal"};
    }
    void read_only_database()
    {
        QFETCH(QStringList, made_read_only);
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        const QString file = fx->path("Q1718.sqlite");
        const QString folder = fx->folder();
        const qint64 before = stored_rows();
        reset_connections();
        {
            ActingAsUser as_user(folder);
            QStringList named;
            if (made_read_only.contains("wal")) {
                // What a start on the read-only file leaves behind: -wal and -shm files that
                // took its mode, beside a file made writable again.
                set_mode(file, 0444);
                {
                    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "tst_leftover");
                    d.setDatabaseName(file);
                    QVERIFY(d.open());
                    QSqlQuery(d).exec("SELECT count(*) FROM sqlite_master");
                    d.close();
                }
                QSqlDatabase::removeDatabase("tst_leftover");
                set_mode(file, 0644);
                QVERIFY(QFile::exists(file + "-wal") && QFile::exists(file + "-shm"));
                named << file + "-wal" << file + "-shm";
            }
            if (made_read_only.contains("file")) {
                set_mode(file, 0444);
                named << file;
            }
            if (made_read_only.contains("folder")) {
                set_mode(folder, 0555);
                named << folder;
            }
            const auto restore = qScopeGuard([&] {
                reset_connections();
                set_mode(folder, 0755);
                for (const QString& f : {file, file + "-wal", file + "-shm"})
                    if (QFile::exists(f)) set_mode(f, 0644);
            });

            open_connection();
            QVERIFY(main_db().read_only());
            const QString said = main_db().read_only()->text();
            QCOMPARE(first_line(said), "The database \"" + file + "\" cannot be written: it is open for reading only, "
                                       "and nothing can be saved.");
            for (const QString& n : named) QVERIFY2(said.contains("\"" + n + "\""), qPrintable(said));
            // Reading works, and so do a report's scratch tables.
            QCOMPARE(main_db().scalar("SELECT fnm FROM firm_master").toString(), QString("Test Traders"));
            main_db().exec("INSERT INTO tmp_print (fid) VALUES (?)", {fx->fid});
            // A save is refused with the same cause.
            const QString box = box_of([] { save_rows(); });
            QCOMPARE(first_line(box), "Error: The database \"" + file + "\" cannot be written: this document was not saved.");
            QCOMPARE(box.section('\n', 1, 1), said.section('\n', 1, 1));
            QCOMPARE(stored_rows(), before);
            if (!made_read_only.contains("wal"))
                QVERIFY(!QFile::exists(file + "-wal") && !QFile::exists(file + "-shm"));
        }
        // Writable again: the database is whole and takes the next save.
        open_connection();
        QVERIFY(!main_db().read_only());
        QCOMPARE(main_db().scalar("PRAGMA integrity_check").toString(), QString("ok"));
        save_rows();
        QCOMPARE(stored_rows(), before + 2);
    }
};

QTEST_MAIN(TstDbFaults)
#include "tst_db_faults.moc"
