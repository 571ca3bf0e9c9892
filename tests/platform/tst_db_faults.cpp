#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/db_session.h"
#include "engine/platform/settings.h"
#include "support/acting_user.h"
#include "support/fixture.h"
#include "support/loopback_listener.h"
#include "support/read_only_folder.h"
#include "support/refusing_trigger.h"
#include "support/shown_messages.h"
#include "support/stalling_proxy.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTest>
#include <libpq-fe.h>
#include "screens/platform/forms/unconfirmed_saves.h"
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <memory>
#include <unistd.h>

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
    void lose_connection(qint64 backend_pid) { fx->lose_connection(backend_pid); }
    // Calls `act` just before the `nth` statement that begins with `at` is sent.
    void before_statement(const QString& at, int nth, std::function<void()> act)
    {
        auto seen = std::make_shared<int>(0);
        db::set_statement_hook([=](const QString& sql) {
            if (sql.startsWith(at) && ++*seen == nth) act();
        });
    }
    QString server_socket() const { return fx->server_socket(); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanup()
    {
        db::set_statement_hook({});
        forms::forget_unconfirmed_saves();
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
        const qint64 pid = fx->backend_pid();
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
        const qint64 pid = fx->backend_pid();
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
        // The statement's own wait, on the connection's clock: from just before it goes to
        // the server to its failure. The transaction's other steps and the rollback after it
        // are waits of their own, each with its own bound, and are not counted.
        using Clock = db::detail::Clock;
        Clock::time_point sent, failed;
        before_statement("SELECT pg_sleep", 1, [&sent] { sent = Clock::now(); });
        const QString box = box_of([&] {
            db::Connection& c = main_db();
            const auto past_the_bound = [&] {
                try {
                    c.scalar("SELECT pg_sleep(5)");
                } catch (const db::Error&) {
                    failed = Clock::now();
                    throw;
                }
            };
            if (!writes) {
                past_the_bound();
                return;
            }
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 7, 1)});
            // The row's answer first: the server is then silent from the moment the wait
            // begins.
            c.settle();
            past_the_bound();
            tx.commit();
        });
        db::set_statement_hook({});
        QVERIFY(sent != Clock::time_point() && failed != Clock::time_point());
        // Asked to cancel at the bound, not before; given up at the latest at the bound and
        // its grace (the connection's deadline). The half second past that deadline is this
        // process's own time to wake and tell it on a loaded machine, and still far short of
        // the statement's own five seconds.
        const qint64 waited = std::chrono::duration_cast<std::chrono::milliseconds>(failed - sent).count();
        const qint64 deadline = 1000 * (1 + db::detail::grace_seconds(1));
        QVERIFY2(waited >= 1000 && waited < deadline + 500,
                 qPrintable(QString("the statement failed %1 ms after it was sent").arg(waited)));
        QCOMPARE(first_line(box), QString("Error: The database server did not answer within 1 second") +
                                      (writes ? ": this document was not saved." : "."));
        // The server, asked at the bound, ended the statement (the box tells the bound, not
        // the server's word of a cancel): the session goes on, idle.
        QVERIFY2(!box.contains("canceling statement"), qPrintable(box));
        {
            const db::Target t = main_db().link().target();
            db::Connection other("tst_watcher", t, false);
            QCOMPARE(other.scalar("SELECT state FROM pg_stat_activity WHERE pid = ?", {pid}).toString(), QString("idle"));
        }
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
        // A save left unconfirmed touches no other save: the next one goes through as its own.
        QCOMPARE(box_of([] { save_rows(); }), QString());
        QCOMPARE(stored_rows(), before + (saved ? 4 : 2));
    }

    // SQLite's page limit stands in for a full disk; on a server, the statement the server
    // refuses for its full disk (SQLSTATE 53100, here a trigger's, in the server's words):
    // the same error, the same refusal, whether the save sends a statement a row or many
    // rows a statement (as the benchmarks' writers do), and no crash.
    void full_disk_data()
    {
        QTest::addColumn<bool>("many_a_statement");
        QTest::newRow("a statement a row") << false;
        QTest::newRow("many rows a statement") << true;
    }
    void full_disk()
    {
        QFETCH(bool, many_a_statement);
        db::Connection& c = main_db();
        const qint64 before = stored_rows();
        const auto save = [many_a_statement] {
            if (!many_a_statement) return save_rows(500);
            db::Connection& c = main_db();
            db::Transaction tx(c, {"qntr_master"});
            std::vector<db::Params> rows;
            for (int i = 0; i < 500; ++i) rows.push_back({QDate(2017, 5, 1).addDays(i % 300)});
            c.insert_rows("qntr_master", {"tr_dt"}, rows);
            tx.commit();
        };
        QString box;
        if (c.is_sqlite()) {
            c.exec("PRAGMA max_page_count = " + QString::number(c.scalar("PRAGMA page_count").toLongLong()));
            box = box_of(save);
            main_db().exec("PRAGMA max_page_count = 1073741823");
            QVERIFY2(box.contains("database or disk is full"), qPrintable(box));
            QCOMPARE(main_db().scalar("PRAGMA integrity_check").toString(), QString("ok"));
        } else {
            RefusingTrigger full(c, "qntr_master", "TRUE", "INSERT",
                                 "could not extend file \"base/16384/16385\": No space left on device", "53100");
            box = box_of(save);
            QVERIFY2(box.contains("No space left on device"), qPrintable(box));
        }
        QCOMPARE(first_line(box), QString("Error: The disk holding the database is full: this document was not saved."));
        QCOMPARE(stored_rows(), before);
        save();
        QCOMPARE(stored_rows(), before + 500);
    }

    // A start on a disk with no room left fails on SQLite's "disk I/O error" (its -shm file
    // cannot be made): the free space shows that the disk is full.
    // The database's file in a program folder on a full disk, or a link in the program
    // folder to a file on another disk that is full: the disk the file lies on is told.
    void start_on_a_full_disk_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("the program folder's disk") << false;
        QTest::newRow("the disk a link leads to") << true;
    }
    void start_on_a_full_disk()
    {
        QFETCH(bool, linked);
        if (fx->is_postgres()) QSKIP("the server's disk is the server's");
        const QString disk = fx->path("small_disk");
        QVERIFY(QDir().mkpath(disk));
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", disk}) != 0)
            QSKIP("a small disk needs a tmpfs mounted, which this user may not do");
        const QString file = fx->path("Q1718.sqlite");
        const QString kept = fx->path("Q1718.sqlite.kept");
        const auto unmount = qScopeGuard([&] {
            platform::set_program_folder(fx->folder());
            reset_connections();
            if (linked) {
                QFile::remove(file);
                QFile::rename(kept, file);
            }
            QProcess::execute("umount", {disk});
        });
        reset_connections();
        QVERIFY(QFile::copy(file, disk + "/Q1718.sqlite"));
        QVERIFY(QFile::copy(fx->path("cnI.ini"), disk + "/cnI.ini"));
        if (linked) {
            QVERIFY(QFile::rename(file, kept));
            QVERIFY(QFile::link(disk + "/Q1718.sqlite", file));
        }
        {
            QFile filler(disk + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {}
        }
        if (!linked) platform::set_program_folder(disk);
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
            QVERIFY(main_db().link().read_only());
            const QString said = main_db().link().read_only()->text();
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
        QVERIFY(!main_db().link().read_only());
        QCOMPARE(main_db().scalar("PRAGMA integrity_check").toString(), QString("ok"));
        save_rows();
        QCOMPARE(stored_rows(), before + 2);
    }

    // A program folder on a disk that cannot be written (mounted read-only, or a file system
    // whose answer to every write is EROFS): the start says so; reading works, and so do a
    // report's scratch tables; a save is refused with the read-only cause before any of its
    // writes is sent, whatever the file system or SQLite would answer; no -wal or -shm file
    // is made, and the connection that refused it reads nothing of it either.
    void read_only_disk_data()
    {
        QTest::addColumn<bool>("mounted");
        QTest::newRow("a disk mounted read-only") << true;
        QTest::newRow("a file system that answers EROFS") << false;
    }
    void read_only_disk()
    {
        QFETCH(bool, mounted);
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        const qint64 before = stored_rows();
        ReadOnlyFolder read_only(*fx, mounted ? ReadOnlyFolder::How::disk_where_possible : ReadOnlyFolder::How::probe);
        QVERIFY(read_only.ok());
        if (mounted && !read_only.mounted()) QSKIP("a disk needs a tmpfs mounted, which this user may not do");
        const QString file = read_only.database();
        open_connection();
        QVERIFY(main_db().link().read_only());
        QCOMPARE(first_line(main_db().link().read_only()->text()),
                 "The database \"" + file + "\" cannot be written: it is open for reading only, and nothing can be saved.");
        QCOMPARE(main_db().scalar("SELECT fnm FROM firm_master").toString(), QString("Test Traders"));
        main_db().exec("INSERT INTO tmp_print (fid) VALUES (?)", {fx->fid});
        QStringList sent;
        db::set_statement_hook([&](const QString& sql) { sent << sql; });
        const QString box = box_of([] { save_rows(); });
        db::set_statement_hook({});
        QCOMPARE(first_line(box), "Error: The database \"" + file + "\" cannot be written: this document was not saved.");
        QCOMPARE(box.section('\n', 1, 1), main_db().link().read_only()->text().section('\n', 1, 1));
        for (const QString& sql : sent) QVERIFY2(!sql.startsWith("INSERT") && sql != "COMMIT", qPrintable(sql));
        QCOMPARE(stored_rows(), before);
        QVERIFY(!QFile::exists(file + "-wal") && !QFile::exists(file + "-shm"));
    }

    // A reference to the connection taken before the server went away stays good: the
    // same connection opens itself again at its next statement (a form step holding it
    // across restarts of the server), with this copy's scratch tables; closed on purpose
    // and opened again, it is still the same.
    void a_held_connection_survives_reconnections()
    {
        db::Connection& held = main_db();
        const quint64 session = held.link().generation();
        for (int round = 0; round < 3; ++round) {
            lose_connection(fx->backend_pid());
            // The server's end of the session is found gone by the statement sent on it
            // (nothing was saved); SQLite's closed connection opens again at once.
            const QString box = box_of([&] { held.scalar("SELECT 1"); });
            if (fx->is_postgres()) QCOMPARE(first_line(box), "Error: " + lost_text() + ": nothing was saved.");
            else QCOMPARE(box, QString());
            QCOMPARE(held.scalar("SELECT fnm FROM firm_master").toString(), QString("Test Traders"));
            QCOMPARE(&main_db(), &held);
        }
        QCOMPARE(held.link().generation(), session + 3);
        held.exec("INSERT INTO tmp_print (fid) VALUES (?)", {fx->fid});
        reset_connections();
        QCOMPARE(&main_db(), &held);
        const qint64 before = stored_rows();
        save_rows();
        QCOMPARE(held.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before + 2);
    }

    // The rows gathered in a scratch table go with a session lost under the program: read
    // after it (by a report's print or export) they fail as the loss did, never as an empty
    // table, until the table is emptied and gathered afresh. A scratch table not written in
    // the lost session reads as ever, and one closed on purpose and opened again forgets.
    void scratch_rows_gathered_before_a_loss()
    {
        db::Connection& c = main_db();
        c.exec("DELETE FROM tmp_print");
        c.exec("INSERT INTO tmp_print (fid) VALUES (?)", {fx->fid});
        c.exec("INSERT INTO tmp_dts (fid) VALUES (?)", {fx->fid});
        lose_connection(fx->backend_pid());
        box_of([&] { c.scalar("SELECT 1"); });
        const QString gone = "Error: " + lost_text() + ": the rows gathered before it went with it.";
        QCOMPARE(first_line(box_of([&] { c.scalar("SELECT count(*) FROM tmp_print"); })), gone);
        QCOMPARE(first_line(box_of([&] { c.query("SELECT fid FROM Tmp_Print WHERE fid = ?", {fx->fid}); })), gone);
        QCOMPARE(first_line(box_of([&] { c.scalar("SELECT count(*) FROM tmp_dts"); })), gone);
        QCOMPARE(c.scalar("SELECT count(*) FROM tmp_dtss").toLongLong(), 0);
        // Rows added to what is left are no whole report either.
        c.exec("INSERT INTO tmp_print (fid) VALUES (?)", {fx->fid});
        QCOMPARE(first_line(box_of([&] { c.scalar("SELECT count(*) FROM tmp_print"); })), gone);
        c.exec("DELETE FROM tmp_print");
        c.exec("INSERT INTO tmp_print (fid) VALUES (?)", {fx->fid});
        QCOMPARE(c.scalar("SELECT count(*) FROM tmp_print").toLongLong(), 1);

        lose_connection(fx->backend_pid());
        box_of([&] { c.scalar("SELECT 1"); });
        reset_connections();
        QCOMPARE(main_db().scalar("SELECT count(*) FROM tmp_print").toLongLong(), 0);
    }

    // A transaction whose connection went is never carried over to a new one: its later
    // statements fail rather than each being stored on its own, its commit says the
    // document was not saved, and nothing of it is stored. The next save works.
    void a_transaction_is_never_carried_to_a_new_connection()
    {
        const qint64 before = stored_rows();
        const qint64 pid = fx->backend_pid();
        QStringList failures;
        const QString box = box_of([&] {
            db::Connection& c = main_db();
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 8, 1)});
            lose_connection(pid);
            // A step that goes on after a failure of its own, asking for the connection again.
            for (int i = 0; i < 2; ++i) {
                try {
                    main_db().exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 8, 2)});
                } catch (const db::Error& e) {
                    failures << first_line(e.text());
                }
            }
            tx.commit();
        });
        QCOMPARE(failures, QStringList(2, lost_text() + ": this document was not saved."));
        QCOMPARE(first_line(box), "Error: " + lost_text() + ": this document was not saved.");
        QCOMPARE(stored_rows(), before);
        save_rows();
        QCOMPARE(stored_rows(), before + 2);
    }

    // Every wait on a server that stops answering ends from this side within the bound
    // and a grace (an answer to COMMIT lost: and the few seconds of asking whether it was
    // stored), whatever the program was waiting for.
    void every_wait_ends_within_the_bound_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::addColumn<QString>("expected");   // the box's first line
        QTest::addColumn<bool>("stored");
        const QString unsaved = "Error: The database server did not answer within 2 seconds: this document was not saved.";
        const QString unread = "Error: The database server did not answer within 2 seconds.";
        const QString unconfirmed = "Error: The database server did not confirm that this document was saved: look for it "
                                    "before saving it again.";
        QTest::newRow("the start of a save") << "BEGIN" << unsaved << false;
        QTest::newRow("taking the save's number") << "SELECT pg_advisory_xact_lock" << unsaved << false;
        // The save's rows go with its COMMIT: a wait cut there is the COMMIT's, asked about
        // by the save's mark (the server cannot be reached to tell it: unconfirmed).
        QTest::newRow("a statement of the save") << "INSERT" << unconfirmed << false;
        QTest::newRow("the rows of a report") << "rows" << unread << false;
        QTest::newRow("the catalog") << "catalog" << unread << false;
        QTest::newRow("opening again after a loss, for a save") << "reopen save" << unsaved << false;
        QTest::newRow("opening again after a loss, for a report") << "reopen read" << unread << false;
        // Not a wait: a server stopped refuses at once, and a save says it was not saved.
        QTest::newRow("opening again after a loss, the server stopped") << "stopped"
            << "Error: The database server could not be reached: this document was not saved." << false;
        QTest::newRow("asking whether an unanswered save was stored") << "check" << unconfirmed << true;
    }
    void every_wait_ends_within_the_bound()
    {
        QFETCH(QString, wait);
        QFETCH(QString, expected);
        QFETCH(bool, stored);
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        const int bound = 2;
        set_database_setting(QString("postgresql://127.0.0.1:%1").arg(proxy.port()), bound);
        const qint64 before = stored_rows();
        const auto stall = [&] {
            proxy.stall_new_connections(true);
            proxy.stall(std::chrono::seconds(15));
        };
        std::function<void()> work = [] { save_rows(); };
        int rows_seen = 0;
        if (wait == "rows") {
            // The rows come one by one (each fills the server's buffer, so each is sent as it
            // is made); the server stops answering once the report has read the first two:
            // the reading's own wait ends it.
            work = [&] {
                main_db().each_row("SELECT x, repeat('x', 20000) AS pad, pg_sleep(0.1) FROM generate_series(1, 10) x", {},
                                   [&](db::Row&) {
                                       if (++rows_seen == 2) stall();
                                       return true;
                                   });
            };
        } else if (wait == "catalog") {
            work = [] { main_db().catalog().columns_of("qntr_master"); };
            stall();
        } else if (wait.startsWith("reopen") || wait == "stopped") {
            lose_connection(fx->backend_pid());
            // The loss is found by a read; the next use opens the connection again.
            ui::seam().shown.clear();
            report_errors([] { main_db().scalar("SELECT 1"); });
            if (wait == "stopped") proxy.refuse_connections(true);
            else stall();
            if (wait == "reopen read") work = [] { main_db().scalar("SELECT count(*) FROM qntr_master"); };
        } else if (wait == "check") {
            before_statement("COMMIT", 1, [&] {
                proxy.drop_answers();
                proxy.stall_new_connections_for(std::chrono::seconds(15));
            });
        } else {
            before_statement(wait, 1, stall);
        }
        QElapsedTimer waited;
        waited.start();
        const QString box = box_of(work);
        const qint64 took = waited.elapsed();
        if (wait == "rows") QVERIFY2(rows_seen >= 2, qPrintable(QString::number(rows_seen)));
        db::set_statement_hook({});
        // The bound and its grace; an unanswered COMMIT and its question within the bound
        // and five seconds.
        const bool commit = expected.contains("did not confirm");
        QVERIFY2(took < (commit ? (bound + 5) * 1000 + 700 : (bound + 2) * 1000 + 700), qPrintable(QString::number(took)));
        QCOMPARE(first_line(box), expected);
        // The program cut the wait itself: the driver's words about a server that closed the
        // connection are not the cause.
        if (wait != "stopped") QVERIFY2(!box.contains("server closed the connection unexpectedly"), qPrintable(box));
        proxy.stall(std::chrono::milliseconds(0));
        proxy.stall_new_connections(false);
        proxy.refuse_connections(false);
        QCOMPARE(stored_rows(), before + (stored ? 2 : 0));
    }

    // A line stored as it is typed whose answer never comes (the server stops answering
    // once it was sent), the program doing nothing but wait for the operator: the line is
    // told within the bound and five seconds of its sending, by the bound's own timer, and
    // once. A save made after such a line, the server silent throughout, is told once too,
    // within the same bound from its key.
    void a_typed_line_and_the_save_after_it_are_told_within_the_bound_data()
    {
        QTest::addColumn<bool>("then_save");
        QTest::addColumn<bool>("lines_first");   // the save waits for its lines' answers first, as a bill's does
        QTest::newRow("the line alone, the program idle") << false << false;
        QTest::newRow("a save keyed after it") << true << false;
        QTest::newRow("a save keyed after it that waits for its lines first") << true << true;
    }
    void a_typed_line_and_the_save_after_it_are_told_within_the_bound()
    {
        QFETCH(bool, then_save);
        QFETCH(bool, lines_first);
        if (!fx->is_postgres()) QSKIP("the file answers each statement as it runs");
        if (server_socket().isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(server_socket());
        QVERIFY(proxy.port() > 0);
        const int bound = 2;
        set_database_setting(QString("postgresql://127.0.0.1:%1").arg(proxy.port()), bound);
        db::Connection& c = main_db();
        save_rows(1);   // the connection knows that the database keeps save marks
        // The saves' rows (the line's is dated apart: it may reach the server once it
        // answers again).
        const auto saved_rows = [] {
            return main_db().scalar("SELECT count(*) FROM qntr_master WHERE tr_dt < ?", {QDate(2017, 11, 1)}).toLongLong();
        };
        const qint64 before = saved_rows();
        int answers = 0;
        std::optional<db::AheadAnswer> got;
        proxy.stall_new_connections(true);
        proxy.stall(std::chrono::seconds(20));
        QElapsedTimer waited;
        waited.start();
        c.ahead().commit_ahead("INSERT INTO qntr_master (tr_dt) VALUES (?) RETURNING id", {QDate(2017, 11, 5)},
                               {"the line", "qntr_master:pending", 0, 0}, [&](db::AheadAnswer&& a) {
                                   ++answers;
                                   got = std::move(a);
                               });
        QString box;
        if (then_save) {
            ui::seam().shown.clear();
            box = box_of([&] {
                if (lines_first) c.ahead().settle_commits_ahead();
                save_rows();
            });
            // From the key to the box.
            QVERIFY2(waited.elapsed() < (bound + 5) * 1000 + 700, qPrintable(QString::number(waited.elapsed())));
        }
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), (bound + 8) * 1000);
        const qint64 took = waited.elapsed();
        QVERIFY2(took < (bound + 5) * 1000 + 700, qPrintable(QString::number(took)));
        QCOMPARE(answers, 1);
        QCOMPARE(int(got->fate), int(db::AheadAnswer::Fate::Unknown));
        if (then_save) {
            QCOMPARE(shown_messages().size(), 1);
            QVERIFY2(box.startsWith("Error: The database server did not answer within 2 seconds") ||
                         box.startsWith("Error: The database server could not be reached"),
                     qPrintable(box));
        }
        proxy.stall(std::chrono::milliseconds(0));
        proxy.stall_new_connections(false);
        // The connection goes on; the save keyed while the server was silent stored nothing.
        QCOMPARE(box_of([] { save_rows(1); }), QString());
        QCOMPARE(saved_rows(), before + 1);
    }

    // A copy stopped in the middle of its save, holding the number-taking lock: another
    // copy's save fails within the bound with its own words (not the server's), and the
    // server ends the stopped copy's session after the bound, so the next save goes through.
    void a_copy_stopped_in_its_save_holds_no_one_up()
    {
        if (!fx->is_postgres()) QSKIP("a lock held by another copy is the server's");
        set_database_setting(fx->database_path_setting(), 1);
        const qint64 before = stored_rows();
        db::Target t = main_db().link().target();
        auto stopped = std::make_unique<db::Connection>("yb_stopped_copy", t, false);
        const qint64 stopped_pid = stopped->scalar("SELECT pg_backend_pid()").toLongLong();
        auto held = std::make_unique<db::Transaction>(*stopped, std::initializer_list<QString>{"qntr_master"});
        QElapsedTimer waited;
        waited.start();
        const QString box = box_of([] { save_rows(); });
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(first_line(box), QString("Error: Another computer is saving a document: this document was not saved. "
                                          "Try again."));
        QCOMPARE(stored_rows(), before);
        // The stopped copy stays idle in its transaction past the bound.
        bool ended = false;
        for (int i = 0; i < 40 && !ended; ++i) {
            QThread::msleep(100);
            ended = main_db().scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {stopped_pid}).toLongLong() == 0;
        }
        QVERIFY(ended);
        save_rows();
        QCOMPARE(stored_rows(), before + 2);
        held.reset();
        stopped.reset();
    }

    // A holder of the firm's keys that stops answering (a copy of the program stopped just
    // after its session took them, or a session of some other program that took them as a
    // save does and stays idle in its transaction): another copy's save of the firm is told
    // within its bound that another computer is saving, stores nothing, and stores once the
    // holder is gone; the stopped copy's own session is ended by the server after the bound.
    void a_holder_of_the_firms_keys_that_stops_answering_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("a copy of the program, stopped") << false;
        QTest::newRow("a session of another program") << true;
    }
    void a_holder_of_the_firms_keys_that_stops_answering()
    {
        QFETCH(bool, outside);
        if (!fx->is_postgres()) QSKIP("a lock held by another copy is the server's");
        set_database_setting(fx->database_path_setting(), 1);
        const qint64 before = stored_rows();
        const qint64 fid = fx->fid;
        const auto firm_save = [fid] {
            db::Connection& c = main_db();
            db::run_save(c, [&] {
                db::Transaction tx(c);
                tx.stores();
                tx.lock("qntr_master", fid);
                c.scalar("SELECT count(*) FROM qntr_master");
                c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 6, 1)});
                tx.commit();
            });
        };
        firm_save();   // the connection knows what the database keeps
        const db::Target t = main_db().link().target();
        std::unique_ptr<db::Connection> stopped;
        std::unique_ptr<db::Transaction> held;
        PGconn* other = nullptr;
        const auto finish = qScopeGuard([&] {
            if (other) PQfinish(other);
        });
        qint64 holder = 0;
        if (outside) {
            other = PQconnectdb(QString("dbname=%1").arg(t.pg_database).toUtf8().constData());
            QCOMPARE(PQstatus(other), CONNECTION_OK);
            for (const QString& sql : {QString("BEGIN"), QString("SELECT pg_advisory_xact_lock_shared(%1)").arg(db::kNumberTakingLock),
                                       QString("SELECT pg_advisory_xact_lock(%1, %2)").arg(db::kFirmNumbersClass).arg(fid)}) {
                PGresult* r = PQexec(other, sql.toUtf8().constData());
                const ExecStatusType st = PQresultStatus(r);
                PQclear(r);
                QVERIFY(st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK);
            }
            holder = PQbackendPID(other);
        } else {
            stopped = std::make_unique<db::Connection>("yb_stopped_copy", t, false);
            holder = stopped->scalar("SELECT pg_backend_pid()").toLongLong();
            held = std::make_unique<db::Transaction>(*stopped);
            held->lock("qntr_master", fid);
            stopped->exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 6, 2)});
            stopped->settle();
        }
        QCOMPARE(main_db().scalar("SELECT count(*) FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND granted AND "
                                  "pid = ? AND classid = ? AND objid = ? AND objsubid = 2",
                                  {holder, qint64(uint32_t(db::kFirmNumbersClass)), fid})
                     .toLongLong(),
                 qint64(1));
        QElapsedTimer waited;
        waited.start();
        const QString box = box_of(firm_save);
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(box.startsWith("Error: Another computer is saving a document: this document was not saved."),
                 qPrintable(box));
        QCOMPARE(stored_rows(), before + 1);
        if (outside) {
            PQfinish(std::exchange(other, nullptr));
        } else {
            // The stopped copy stays idle in its transaction past the bound.
            bool ended = false;
            for (int i = 0; i < 40 && !ended; ++i) {
                QThread::msleep(100);
                ended = main_db().scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {holder}).toLongLong() == 0;
            }
            QVERIFY(ended);
        }
        QCOMPARE(box_of(firm_save), QString());
        QCOMPARE(stored_rows(), before + 2);
        held.reset();
        stopped.reset();
    }

    // The rows of a statement reach their reader as the server sends them: a report's
    // first rows are on their way while the server still makes the rest.
    void rows_reach_the_reader_as_they_come()
    {
        if (!fx->is_postgres()) QSKIP("no server");
        db::Connection& c = main_db();
        c.scalar("SELECT 1");
        QElapsedTimer since;
        since.start();
        std::vector<qint64> at;
        c.each_row("SELECT x, repeat('x', 20000) AS pad, pg_sleep(0.1) FROM generate_series(1, 10) x", {},
                           [&](db::Row& r) {
                               at.push_back(since.elapsed());
                               return r.i64("x") > 0;
                           });
        QCOMPARE(at.size(), size_t(10));
        QVERIFY2(at.front() < 300, qPrintable(QString::number(at.front())));
        QVERIFY2(at.back() - at.front() >= 700, qPrintable(QString("%1 .. %2").arg(at.front()).arg(at.back())));
    }

    // A statement run inside another's row callback (a progress step that reads) while
    // the other's rows still come: each waits within the bound of its own.
    void a_statement_inside_a_row_callback_is_bounded()
    {
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        set_database_setting(QString("postgresql://127.0.0.1:%1").arg(proxy.port()), 2);
        main_db().scalar("SELECT 1");
        QElapsedTimer waited;
        int seen = 0;
        const QString box = box_of([&] {
            main_db().each_row("SELECT x, repeat('x', 20000) AS pad, pg_sleep(0.1) FROM generate_series(1, 10) x", {},
                               [&](db::Row&) {
                                   if (++seen == 2) {
                                       proxy.stall_new_connections(true);
                                       proxy.stall(std::chrono::seconds(15));
                                       waited.start();
                                       main_db().scalar("SELECT count(*) FROM qntr_master");
                                   }
                                   return true;
                               });
        });
        const qint64 took = waited.elapsed();
        proxy.stall(std::chrono::milliseconds(0));
        proxy.stall_new_connections(false);
        QVERIFY2(took < (2 + 2) * 1000 + 700, qPrintable(QString::number(took)));
        QCOMPARE(first_line(box), QString("Error: The database server did not answer within 2 seconds."));
        QCOMPARE(seen, 2);
    }

    // Cancel in a long read: the reading ends within a second, the server's statement is
    // gone, and the session goes on.
    void a_long_read_stopped_by_its_reader()
    {
        if (!fx->is_postgres()) QSKIP("no server");
        db::Connection& c = main_db();
        const qint64 pid = c.link().server_pid();
        QElapsedTimer took;
        took.start();
        int seen = 0;
        c.each_row("SELECT x, pg_sleep(0.001) FROM generate_series(1, 1000000) x", {},
                   [&](db::Row&) { return ++seen < 100; });
        QVERIFY2(took.elapsed() < 1500, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(seen, 100);
        db::Target t = c.link().target();
        db::Connection other("tst_watcher", t, false);
        const auto running = other.first("SELECT state, query FROM pg_stat_activity WHERE pid = ?", {pid});
        QVERIFY(running);
        QCOMPARE(running->text("state"), QString("idle"));
        QCOMPARE(c.scalar("SELECT 41 + 1").toInt(), 42);
        QCOMPARE(c.link().server_pid(), pid);
    }

    // A read inside a save that its reader stops early (it returns false, or it throws and
    // the caller goes on to commit): a server cancels the rest of the statement, which
    // undoes its transaction, so the commit fails and nothing is stored; SQLite's
    // transaction stays whole, and its commit stores the row. Either way a commit that
    // returns has stored the row, and one that fails has stored nothing.
    void a_read_stopped_inside_a_transaction_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("the reader stops") << false;
        QTest::newRow("the reader throws") << true;
    }
    void a_read_stopped_inside_a_transaction()
    {
        QFETCH(bool, throws);
        struct ReaderFailed {};
        db::Connection& c = main_db();
        const qint64 before = stored_rows();
        // Far more than the server sends before the reader stops.
        const QString many = fx->is_postgres()
                                 ? "SELECT x, repeat('x', 2000) AS filler FROM generate_series(1, 300000) x"
                                 : "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 300000) "
                                   "SELECT x FROM s";
        bool committed = false;
        QString failure;
        int seen = 0;
        try {
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 6, 1)});
            try {
                c.each_row(many, {}, [&](db::Row&) {
                    ++seen;
                    if (throws) throw ReaderFailed{};
                    return false;
                });
            } catch (const ReaderFailed&) {
            }
            tx.commit();
            committed = true;
        } catch (const db::Error& e) {
            failure = e.text();
        }
        QCOMPARE(seen, 1);
        QCOMPARE(stored_rows(), before + (committed ? 1 : 0));
        if (fx->is_postgres()) {
            QVERIFY(!committed);
            QCOMPARE(first_line(failure),
                     QString("The database server undid the transaction: this document was not saved."));
        } else {
            QVERIFY2(committed, qPrintable(failure));
        }
        // The connection goes on.
        save_rows();
        QCOMPARE(stored_rows(), before + (committed ? 3 : 2));
    }

    // A COMMIT the server answers "ROLLBACK" (its transaction failed at a statement whose
    // failure the caller passed over) is a failed save.
    void a_commit_answered_rollback_is_a_failure()
    {
        if (!fx->is_postgres()) QSKIP("SQLite's transaction stays whole after a failed statement");
        db::Connection& c = main_db();
        const qint64 before = stored_rows();
        bool committed = false;
        QString failure;
        try {
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 6, 2)});
            try {
                c.scalar("SELECT 1 / (SELECT count(*) - count(*) FROM qntr_master)");
            } catch (const db::Error&) {
            }
            tx.commit();
            committed = true;
        } catch (const db::Error& e) {
            failure = e.text();
        }
        QVERIFY(!committed);
        QCOMPARE(first_line(failure), QString("The database server undid the transaction: this document was not saved."));
        QVERIFY2(failure.contains("division by zero"), qPrintable(failure));
        QCOMPARE(stored_rows(), before);
    }

    // A save the server refuses at its COMMIT itself: a constraint checked at the commit, or
    // a transaction undone after the layer last looked (a statement failed just before
    // COMMIT, which the server then answers "ROLLBACK"). Not saved, nothing of it stored,
    // and the next save goes through.
    void a_commit_refused_at_commit_stores_nothing_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a constraint checked at the commit") << "deferred";
        QTest::newRow("undone after the last look") << "undone";
    }
    void a_commit_refused_at_commit_stores_nothing()
    {
        QFETCH(QString, refusal);
        db::Connection& c = main_db();
        const bool pg = fx->is_postgres();
        if (refusal == "undone" && !pg) QSKIP("SQLite's transaction stays whole after a failed statement");
        c.exec("DROP TABLE IF EXISTS tst_checked_at_commit");
        if (pg) {
            c.exec("CREATE TABLE tst_checked_at_commit (n INTEGER)");
            c.exec("CREATE OR REPLACE FUNCTION tst_refuse_negative() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$BEGIN IF NEW.n < 0 THEN RAISE EXCEPTION 'negative n'; END IF; RETURN NULL; END$$");
            c.exec("CREATE CONSTRAINT TRIGGER tst_checked AFTER INSERT ON tst_checked_at_commit DEFERRABLE INITIALLY "
                   "DEFERRED FOR EACH ROW EXECUTE FUNCTION tst_refuse_negative()");
        } else {
            c.exec("CREATE TABLE IF NOT EXISTS tst_parent (id INTEGER PRIMARY KEY)");
            c.exec("CREATE TABLE tst_checked_at_commit (n INTEGER REFERENCES tst_parent (id) DEFERRABLE INITIALLY DEFERRED)");
            c.exec("PRAGMA foreign_keys = ON");
        }
        const auto drop = qScopeGuard([&] {
            db::set_statement_hook({});
            main_db().exec("DROP TABLE IF EXISTS tst_checked_at_commit");
            if (!main_db().is_sqlite()) main_db().exec("DROP FUNCTION IF EXISTS tst_refuse_negative()");
            else main_db().exec("PRAGMA foreign_keys = OFF");
        });
        if (refusal == "undone") {
            auto done = std::make_shared<bool>(false);
            db::set_statement_hook([done](const QString& sql) {
                if (sql != "COMMIT" || *done) return;
                *done = true;
                try {
                    main_db().exec("SELECT 1 / (SELECT count(*) - count(*) FROM qntr_master)");
                } catch (const db::Error&) {
                }
            });
        }
        const qint64 before = stored_rows();
        const QString box = box_of([&] {
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 6, 3)});
            if (refusal == "deferred") c.exec("INSERT INTO tst_checked_at_commit (n) VALUES (-1)");
            tx.commit();
        });
        db::set_statement_hook({});
        QVERIFY2(first_line(box).endsWith(": this document was not saved."), qPrintable(box));
        QCOMPARE(stored_rows(), before);
        QCOMPARE(box_of([] { save_rows(); }), QString());
        QCOMPARE(stored_rows(), before + 2);
    }

    // The marks of a connection's saves known stored go with its next save: one confirmed
    // at its COMMIT, and one whose COMMIT went unanswered found stored later by the
    // question, whatever was saved in between.
    void settled_marks_are_removed()
    {
        if (!fx->is_postgres()) QSKIP("save marks are kept on a server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        set_database_setting(QString("postgresql://127.0.0.1:%1").arg(proxy.port()), 1);
        main_db().exec(QString("DELETE FROM ") + db::kSaveMarks);
        save_rows();
        before_statement("COMMIT", 1, [&] {
            proxy.drop_answers();
            proxy.refuse_connections(true);
        });
        qint64 unanswered = 0;
        try {
            save_rows();
        } catch (const db::Error& e) {
            unanswered = e.unconfirmed_mark();
        }
        db::set_statement_hook({});
        proxy.stall(std::chrono::milliseconds(0));
        proxy.refuse_connections(false);
        QVERIFY(unanswered != 0);
        save_rows();
        QCOMPARE(main_db().marks().save_stored(unanswered), std::optional<bool>(true));
        save_rows();
        QCOMPARE(main_db().scalar(QString("SELECT count(*) FROM ") + db::kSaveMarks).toLongLong(), qint64(1));
    }

    // Of a server and its standby, a first that takes the connection and never answers is
    // given its share of the bound: the second is reached within the bound and its grace.
    void a_silent_first_server()
    {
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        int silent = 0;
        const int held = listen_on_loopback(silent, true);
        QVERIFY(held >= 0);
        const auto free_port = qScopeGuard([&] { ::close(held); });
        const int bound = 2;
        set_database_setting(QString("postgresql://127.0.0.1:%1,127.0.0.1:%2").arg(silent).arg(proxy.port()), bound);
        QElapsedTimer waited;
        waited.start();
        const QString box = box_of([] { main_db().scalar("SELECT count(*) FROM qntr_master"); });
        const qint64 took = waited.elapsed();
        QCOMPARE(box, QString());
        QVERIFY2(took < (bound + 1) * 1000, qPrintable(QString::number(took)));
        QVERIFY2(main_db().link().servers_passed_over().contains(QString("127.0.0.1:%1: no answer").arg(silent)),
                 qPrintable(main_db().link().servers_passed_over()));
    }

    // A server named by a host name is reached at the address this side looked up, once:
    // libpq is given it and looks up nothing (here a name only the lookup knows).
    void a_looked_up_address_is_the_one_connected_to()
    {
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        auto asked = std::make_shared<std::atomic<int>>(0);
        db::set_name_lookup_hook([asked](const QString& host) {
            if (host != "yb-suite-server.invalid") return QStringList();
            ++*asked;
            return QStringList{"127.0.0.1"};
        });
        const auto release = qScopeGuard([] { db::set_name_lookup_hook({}); });
        set_database_setting(QString("postgresql://yb-suite-server.invalid:%1").arg(proxy.port()), 2);
        QCOMPARE(box_of([] { main_db().scalar("SELECT count(*) FROM qntr_master"); }), QString());
        QCOMPARE(asked->load(), 1);
    }

    // A connection being made to a server that does not answer is given up at its
    // deadline, and no other connection of the program is touched: one made meanwhile to
    // the same server (here one the layer does not make) goes on.
    void only_the_connection_being_made_is_given_up()
    {
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        db::Target t = main_db().link().target();
        t.pg_host = "127.0.0.1";
        t.pg_port = proxy.port();
        t.timeout_seconds = 1;
        proxy.stall_new_connections_for(std::chrono::seconds(15));
        QString failed_opening;
        qint64 gave_up_after = 0;
        std::thread opening([&] {
            QElapsedTimer w;
            w.start();
            try {
                db::Connection stalled("tst_stalled", t, false);
            } catch (const db::Error& e) {
                failed_opening = first_line(e.text());
            }
            gave_up_after = w.elapsed();
        });
        // The opening's connection taken (and held unanswered) before the others pass.
        QElapsedTimer taken;
        taken.start();
        while (proxy.accepted() == 0 && taken.elapsed() < 10000) QThread::msleep(10);
        proxy.stall_new_connections(false);
        const QByteArray info = QString("host=127.0.0.1 port=%1 dbname=%2").arg(proxy.port()).arg(t.pg_database).toUtf8();
        PGconn* meanwhile = PQconnectdb(info.constData());
        const auto finish = qScopeGuard([&] { PQfinish(meanwhile); });
        QCOMPARE(PQstatus(meanwhile), CONNECTION_OK);
        opening.join();
        proxy.stall(std::chrono::milliseconds(0));
        QCOMPARE(failed_opening, QString("The database server did not answer within 1 second."));
        QVERIFY2(gave_up_after < 2700, qPrintable(QString::number(gave_up_after)));
        PGresult* r = PQexec(meanwhile, "SELECT 6 * 7");
        const auto clear = qScopeGuard([&] { PQclear(r); });
        QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
        QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("42"));
    }

    // A statement sent ahead behind one that failed is passed over by the server: what it
    // changed is never read as 0 rows. Read as the answers come in (before any wait) or
    // after the batch's failure was told, it fails with that failure, as does the failed
    // statement itself; nothing of the transaction is stored.
    void a_statement_passed_over_fails_with_its_batch_data()
    {
        QTest::addColumn<bool>("told");   // the failure was told by a wait before the reading
        QTest::newRow("read as the answers come in") << false;
        QTest::newRow("read after the failure was told") << true;
    }
    void a_statement_passed_over_fails_with_its_batch()
    {
        QFETCH(bool, told);
        if (!fx->is_postgres()) QSKIP("statements are sent ahead only to a server");
        db::Connection& c = main_db();
        const qint64 before = stored_rows();
        QStringList read;
        {
            db::Transaction tx(c, {"qntr_master"});
            // Statements long enough that libpq sends them as they are made: the server's
            // refusal of the first is in before the third is sent.
            const db::Changed failed = c.exec("SELECT length(?) / 0", {QString(70000, 'x')});
            const db::Changed passed_over = c.exec("INSERT INTO qntr_master (tr_dt) SELECT ? WHERE length(?) > 0",
                                                   {QDate(2017, 10, 1), QString(10000, 'x')});
            QThread::msleep(300);
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 10, 2)});
            if (told) {
                try {
                    c.scalar("SELECT 1");
                    read << "the wait: no failure";
                } catch (const db::Error& e) {
                    read << "the wait: " + e.text().section('\n', 1);
                }
            }
            for (const auto& [name, changed] : {std::pair{"passed over", &passed_over}, {"failed", &failed}}) {
                try {
                    read << QString("%1: %2 rows").arg(name).arg(qint64(*changed));
                } catch (const db::Error& e) {
                    read << QString(name) + ": " + e.text().section('\n', 1);
                }
            }
        }
        const QString refused = "ERROR:  division by zero";
        QStringList expected{"passed over: " + refused, "failed: " + refused};
        if (told) expected.prepend("the wait: " + refused);
        QCOMPARE(read, expected);
        QCOMPARE(stored_rows(), before);
    }

    // A short transaction sent without waiting (a bill's line at its Enter): its answer is
    // given with the connection's next wait, which makes no wait more for it, or once the
    // socket says it came, with no wait at all; a refusal is given as the server's; a
    // connection cut before the answer is asked about by the transaction's mark, which tells
    // it stored (the answer alone lost) or not (the request never reached the server).
    // SQLite stores it at once and gives the answer before it returns.
    void a_transaction_sent_ahead_is_answered_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("fate");
        const int stored = int(db::AheadAnswer::Fate::Stored), not_stored = int(db::AheadAnswer::Fate::NotStored);
        QTest::newRow("answered at the next wait") << "next wait" << stored;
        QTest::newRow("answered by the socket") << "socket" << stored;
        QTest::newRow("refused") << "refused" << not_stored;
        QTest::newRow("cut before the answer, stored") << "cut, stored" << stored;
        QTest::newRow("cut before it reached the server, not stored") << "cut, not stored" << not_stored;
    }
    void a_transaction_sent_ahead_is_answered()
    {
        QFETCH(QString, how);
        QFETCH(int, fate);
        const bool cut = how.startsWith("cut");
        std::unique_ptr<StallingProxy> proxy;
        if (cut) {
            if (!fx->is_postgres()) QSKIP("an answer is lost only on its way from a server");
            if (server_socket().isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
            proxy = std::make_unique<StallingProxy>(server_socket());
            QVERIFY(proxy->port() > 0);
            set_database_setting(QString("postgresql://127.0.0.1:%1").arg(proxy->port()), 1);
        }
        db::Connection& c = main_db();
        // A save first: the connection knows that the database keeps save marks.
        save_rows(1);
        const qint64 before = stored_rows();
        std::optional<RefusingTrigger> refusing;
        if (how == "refused") refusing.emplace(c, "qntr_master", "NEW.tr_dt = '2017-11-05'");
        if (how == "cut, stored") proxy->drop_answers();
        if (how == "cut, not stored") proxy->stall(std::chrono::seconds(8));
        std::optional<db::AheadAnswer> got;
        const quint64 trips = c.link().round_trips();
        c.ahead().commit_ahead("INSERT INTO qntr_master (tr_dt) VALUES (?) RETURNING id", {QDate(2017, 11, 5)},
                       {"the line", "qntr_master:pending", 0, 0}, [&](db::AheadAnswer&& a) { got = std::move(a); });
        if (c.is_sqlite()) {
            QVERIFY(got);
        } else {
            QCOMPARE(c.link().round_trips(), trips);
            QVERIFY(!got);
            if (how == "socket") {
                QTRY_VERIFY(got);
                QCOMPARE(c.link().round_trips(), trips);
            } else if (cut) {
                c.ahead().settle_commits_ahead();
                QVERIFY(got);
                proxy->stall(std::chrono::milliseconds(0));
            } else {
                // Its answer comes before the read's, in the read's one wait.
                const qint64 seen = c.scalar("SELECT count(*) FROM qntr_master").toLongLong();
                QVERIFY(got);
                QCOMPARE(c.link().round_trips(), trips + 1);
                QCOMPARE(seen, before + (how == "refused" ? 0 : 1));
            }
        }
        QCOMPARE(int(got->fate), fate);
        QCOMPARE(c.ahead().commits_outstanding(), 0);
        if (how == "refused") QVERIFY2(got->error->text().contains("refused"), qPrintable(got->error->text()));
        if (fate == int(db::AheadAnswer::Fate::Stored) && how != "cut, stored") {
            QCOMPARE(got->rows.size(), size_t(1));
            QVERIFY(got->rows.front().value(0).toLongLong() > 0);
        }
        refusing.reset();
        QCOMPARE(stored_rows(), before + (fate == int(db::AheadAnswer::Fate::Stored) ? 1 : 0));
        // The connection goes on: the next save is its own.
        QCOMPARE(box_of([] { save_rows(); }), QString());
        QCOMPARE(stored_rows(), before + (fate == int(db::AheadAnswer::Fate::Stored) ? 3 : 2));
    }

    // A report read more slowly than the bound (its rows stream while the program works
    // through them) reads every row: the bound is on the server's silence, not on the
    // program's time. A server that stops answering under such a reader is still given up
    // within the bound and its grace of the reader's coming back to wait.
    void a_slow_reader_reads_every_row_data()
    {
        QTest::addColumn<double>("server_seconds");   // the server's time for each row
        QTest::addColumn<int>("stall_after");         // rows read before the server stops (0: never)
        QTest::newRow("the rows come faster than they are read") << 0.0 << 0;
        QTest::newRow("the server stops answering after ten rows") << 0.1 << 10;
    }
    void a_slow_reader_reads_every_row()
    {
        QFETCH(double, server_seconds);
        QFETCH(int, stall_after);
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        const int bound = 2;
        // The rows not yet read wait in the server's socket (a proxy's would hold most of
        // them), or, for the stall, pass the proxy.
        set_database_setting(stall_after ? QString("postgresql://127.0.0.1:%1").arg(proxy.port()) : fx->database_path_setting(),
                             bound);
        main_db().scalar("SELECT 1");
        int seen = 0;
        QElapsedTimer since_back, read;
        read.start();
        const QString box = box_of([&] {
            main_db().each_row("SELECT x, repeat('x', 200000) AS pad, pg_sleep(?) FROM generate_series(1, 40) x",
                               {server_seconds}, [&](db::Row& r) {
                                   if (r.text("pad").size() != 200000) return false;
                                   if (++seen == stall_after) {
                                       proxy.stall_new_connections(true);
                                       proxy.stall(std::chrono::seconds(15));
                                   }
                                   QThread::msleep(100);
                                   since_back.start();
                                   return true;
                               });
        });
        const qint64 waited = since_back.elapsed();
        qInfo("%d rows in %lld ms, the last wait %lld ms", seen, read.elapsed(), waited);
        proxy.stall(std::chrono::milliseconds(0));
        proxy.stall_new_connections(false);
        if (!stall_after) {
            QCOMPARE(box, QString());
            QCOMPARE(seen, 40);
            return;
        }
        QCOMPARE(first_line(box), QString("Error: The database server did not answer within 2 seconds."));
        QVERIFY2(seen >= stall_after && seen < 40, qPrintable(QString::number(seen)));
        QVERIFY2(waited < (bound + 1) * 1000 + 700, qPrintable(QString::number(waited)));
    }

    // A row that comes while the reader still works on the one before is read, however long
    // the reader took (here longer than the bound and its grace), and so is one that comes
    // after the reader is back to wait, within the bound of its coming back.
    void a_row_after_a_busy_reader_data()
    {
        QTest::addColumn<double>("second_row_at");   // seconds after the first row
        QTest::newRow("came while the reader worked") << 0.5;
        QTest::newRow("comes once the reader is back") << 4.5;
    }
    void a_row_after_a_busy_reader()
    {
        QFETCH(double, second_row_at);
        if (!fx->is_postgres()) QSKIP("no server");
        set_database_setting(fx->database_path_setting(), 2);
        db::Connection& c = main_db();
        // Each row's value is made after the server has sent the rows before it (a warning
        // sends what the server holds), the second after a wait.
        c.exec("CREATE FUNCTION pg_temp.row_after(x int, seconds float8) RETURNS int AS $$ BEGIN "
               "RAISE WARNING 'row %', x; PERFORM pg_sleep(seconds); RETURN x; END $$ LANGUAGE plpgsql");
        QStringList rows;
        const QString box = box_of([&] {
            c.each_row("SELECT pg_temp.row_after(x, CASE WHEN x = 2 THEN CAST(? AS float8) ELSE 0 END) AS x, repeat('x', 20000) AS pad "
                       "FROM generate_series(1, 2) x",
                       {second_row_at}, [&](db::Row& r) {
                           rows << r.text("x");
                           if (rows.size() == 1) QThread::msleep(3500);
                           return true;
                       });
        });
        QCOMPARE(box, QString());
        QCOMPARE(rows, QStringList({"1", "2"}));
    }

    // Reads sent together whose answers come while the rest are still being sent: the
    // answers are taken in as they come, so neither side waits on the other, and the batch
    // ends as soon as it is answered.
    void many_reads_sent_together()
    {
        if (!fx->is_postgres()) QSKIP("reads are sent together only to a server");
        const int bound = 10;
        set_database_setting(fx->database_path_setting(), bound);
        std::vector<std::pair<QString, db::Params>> reads;
        for (int i = 0; i < 4000; ++i) reads.push_back({"SELECT ? AS n, decode(repeat('ab', 10000), 'hex') AS answer", {i}});
        QElapsedTimer took;
        took.start();
        std::vector<db::Rows> answers;
        const QString box = box_of([&] { answers = main_db().query_together(reads); });
        qInfo("4000 reads: %lld ms", took.elapsed());
        QCOMPARE(box, QString());
        QVERIFY2(took.elapsed() < bound * 1000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(answers.size(), reads.size());
        int whole = 0;
        for (size_t i = 0; i < answers.size(); ++i)
            if (answers[i].size() == 1 && answers[i][0].i64("n") == qint64(i) &&
                answers[i][0].value("answer").toByteArray().size() == 10000)
                ++whole;
        QCOMPARE(whole, 4000);
    }

    // An opening waits for the addresses of the server's name no longer than its own bound
    // (the system's lookup blocks, for as long as an unreachable name server takes), and
    // several servers (the setting's, or libpq's own PGHOST and PGPORT) have each of them
    // looked up.
    void a_slow_name_lookup_data()
    {
        QTest::addColumn<QString>("path");        // "proxy" stands for the proxy's port
        QTest::addColumn<QString>("pghost");      // libpq's defaults, when the setting names no host
        QTest::addColumn<QString>("pgport");
        QTest::addColumn<int>("lookup_ms");
        QTest::addColumn<QString>("expected");    // the box's first line
        QTest::newRow("a lookup slower than the bound") << "postgresql://localhost:proxy" << "" << "" << 6000
            << "Error: The database server did not answer within 2 seconds: the database could not be opened.";
        QTest::newRow("a lookup within the bound") << "postgresql://localhost:proxy" << "" << "" << 500 << "";
        QTest::newRow("two servers, the first refusing") << "postgresql://localhost:refusing,localhost:proxy" << ""
            << "" << 0 << "";
        QTest::newRow("two servers, a lookup slower than the bound") << "postgresql://localhost:refusing,localhost:proxy"
            << "" << "" << 6000 << "Error: The database server did not answer within 2 seconds: the database could not be opened.";
        QTest::newRow("libpq's two hosts, the first refusing") << "postgresql://" << "localhost,localhost" << "refusing,proxy"
            << 0 << "";
        QTest::newRow("libpq's two hosts, a lookup slower than the bound") << "postgresql://" << "localhost,localhost"
            << "refusing,proxy" << 6000 << "Error: The database server did not answer within 2 seconds: the database could not be opened.";
    }
    void a_slow_name_lookup()
    {
        QFETCH(QString, path);
        QFETCH(QString, pghost);
        QFETCH(QString, pgport);
        QFETCH(int, lookup_ms);
        QFETCH(QString, expected);
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        QVERIFY(proxy.port() > 0);
        int refusing = 0;
        const int held_port = listen_on_loopback(refusing, false);
        QVERIFY(held_port >= 0);
        const auto free_port = qScopeGuard([&] { ::close(held_port); });
        const auto ports = [&](QString text) {
            return text.replace("refusing", QString::number(refusing)).replace("proxy", QString::number(proxy.port()));
        };
        // The lookup is held for `lookup_ms`, or until the case is over; the next case then
        // finds no lookup of this one under way.
        struct Held {
            std::mutex m;
            std::condition_variable cv;
            bool over = false;
            int holding = 0;
            QStringList names;
        };
        auto held = std::make_shared<Held>();
        db::set_name_lookup_hook([held, lookup_ms](const QString& host) {
            std::unique_lock lock(held->m);
            held->names << host;
            ++held->holding;
            held->cv.wait_for(lock, std::chrono::milliseconds(lookup_ms), [&] { return held->over; });
            --held->holding;
            held->cv.notify_all();
            return QStringList();
        });
        const auto release = qScopeGuard([&] {
            db::set_name_lookup_hook({});
            std::unique_lock lock(held->m);
            held->over = true;
            held->cv.notify_all();
            held->cv.wait_for(lock, std::chrono::seconds(5), [&] { return held->holding == 0; });
            lock.unlock();
            QThread::msleep(100);
        });
        const QByteArray saved_host = qgetenv("PGHOST"), saved_port = qgetenv("PGPORT");
        const auto restore_env = qScopeGuard([&] {
            if (saved_host.isNull()) qunsetenv("PGHOST"); else qputenv("PGHOST", saved_host);
            if (saved_port.isNull()) qunsetenv("PGPORT"); else qputenv("PGPORT", saved_port);
        });
        if (!pghost.isEmpty()) {
            qputenv("PGHOST", pghost.toUtf8());
            qputenv("PGPORT", ports(pgport).toUtf8());
        }
        const int bound = 2;
        set_database_setting(ports(path), bound);
        QElapsedTimer waited;
        waited.start();
        const QString box = box_of([] { main_db().scalar("SELECT count(*) FROM qntr_master"); });
        const qint64 took = waited.elapsed();
        qInfo("the opening: %lld ms", took);
        QCOMPARE(first_line(box), expected);
        QVERIFY2(took < (bound + 1) * 1000 + 700, qPrintable(QString::number(took)));
        std::lock_guard lock(held->m);
        QVERIFY2(held->names.contains("localhost"), qPrintable(held->names.join(",")));
    }

    // A save whose COMMIT went unanswered and could not be asked about is remembered for its
    // document on its screen, and only a Save of that document there asks the server.
    // Stored after all: it says so with what it stored, stores nothing again and hands the
    // screen its document; never stored: the Save goes on. Meanwhile another screen's save,
    // and a save that names no document, are saves like any other.
    void an_unconfirmed_save_is_settled_by_its_own_save_data()
    {
        QTest::addColumn<bool>("reached");   // the COMMIT reached the server
        QTest::newRow("stored after all") << true;
        QTest::newRow("never stored") << false;
    }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(bool, reached);
        if (!fx->is_postgres()) QSKIP("no server");
        const QString socket = server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        StallingProxy proxy(socket);
        set_database_setting(QString("postgresql://127.0.0.1:%1").arg(proxy.port()), 1);
        const qint64 before = stored_rows();
        struct Screen : QObject {};
        struct OtherScreen : QObject {};
        const Screen screen;
        const OtherScreen other_screen;
        const db::SavedDocument ten{"Bill No 10", "qntr_master 10", 10, 3};
        std::optional<db::SavedDocument> settled;
        // A Save of a new bill on a screen: "title: text" of its box.
        const auto save_on = [&](const QObject* on) {
            return box_of([&] {
                settled = forms::save_settled(main_db(), on, QString(), [&] {
                    db::Connection& c = main_db();
                    db::Transaction tx(c, {"qntr_master"});
                    for (int i = 0; i < 2; ++i) c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 9, 1)});
                    tx.describe(ten);
                    tx.commit();
                });
            });
        };
        before_statement("COMMIT", 1, [&] {
            if (reached) proxy.drop_answers();
            else proxy.stall(std::chrono::seconds(8));
            proxy.refuse_connections(true);
        });
        QCOMPARE(first_line(save_on(&screen)),
                 QString("Error: The database server did not confirm that this document was saved: look for it before "
                         "saving it again."));
        db::set_statement_hook({});
        proxy.stall(std::chrono::milliseconds(0));
        proxy.refuse_connections(false);
        QCOMPARE(stored_rows(), before + (reached ? 2 : 0));

        QCOMPARE(save_on(&other_screen), QString());
        QCOMPARE(box_of([] { save_rows(); }), QString());
        QCOMPARE(stored_rows(), before + (reached ? 6 : 4));

        // Save pressed again on the screen.
        const QString again = save_on(&screen);
        if (reached) {
            QCOMPARE(again, QString("Success: Saved As Bill No 10."));
            QVERIFY(settled);
            QCOMPARE(settled->number, qint64(10));
            QCOMPARE(settled->revision, qint64(3));
        } else {
            QCOMPARE(again, QString());
            QVERIFY(!settled);
        }
        QCOMPARE(stored_rows(), before + 6);
        // Settled: the screen's next Save is one like any other.
        QCOMPARE(save_on(&screen), QString());
        QCOMPARE(stored_rows(), before + 8);
    }
};

QTEST_MAIN(TstDbFaults)
#include "tst_db_faults.moc"
