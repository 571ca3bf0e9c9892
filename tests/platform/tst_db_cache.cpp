#include "engine/platform/db.h"
#include "engine/platform/schema_change_counts.h"
#include "support/fixture.h"
#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <stdexcept>

// How the layer tells what a statement writes, and what a database opened for reading
// only sees of another copy's writes.
class TstDbCache : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    db::Connection& c() { return fx->db(); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }

    // A statement that writes a table, a WITH statement with a part that writes among them,
    // is this connection's write of the table (what its kept lists follow); one that only
    // reads is none.
    void with_statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("writes");
        QTest::newRow("UPDATE") << "UPDATE head_master SET pls = 'X' WHERE hd_id = -1" << true;
        QTest::newRow("WITH u AS (UPDATE ...)") << "WITH u AS (UPDATE head_master SET pls = 'X' WHERE hd_id = -1 RETURNING hd_id) "
                                            "SELECT count(*) FROM u"
                                         << true;
        QTest::newRow("WITH ... INSERT") << "WITH s AS (SELECT hd_nm FROM head_master WHERE hd_id = -1) "
                                            "INSERT INTO head_master (fid, hd_nm) SELECT 0, hd_nm FROM s"
                                         << true;
        QTest::newRow("WITH d AS (DELETE ...)") << "WITH d AS (DELETE FROM head_master WHERE hd_id = -1 RETURNING hd_id) "
                                            "SELECT count(*) FROM d"
                                         << true;
        QTest::newRow("WITH ... UPDATE after it") << "WITH s AS (SELECT -1 AS id) UPDATE head_master SET pls = 'X' "
                                                     "WHERE hd_id IN (SELECT id FROM s)"
                                                  << true;
        QTest::newRow("WITH ... DELETE after it") << "WITH s AS (SELECT -1 AS id) DELETE FROM head_master "
                                                     "WHERE hd_id IN (SELECT id FROM s)"
                                                  << true;
        QTest::newRow("WITH ... SELECT") << "WITH s AS (SELECT hd_id FROM head_master WHERE hd_nm = 'UPDATE x') "
                                            "SELECT count(*) FROM s"
                                         << false;
        // The table named with its schema (main on SQLite, public on a server).
        QTest::newRow("UPDATE schema.table") << "UPDATE <schema>.head_master SET pls = 'X' WHERE hd_id = -1" << true;
        QTest::newRow("INSERT INTO schema.table") << "INSERT INTO <schema> . head_master (fid, hd_nm) SELECT 0, 'x' WHERE 1 = 0"
                                                  << true;
        QTest::newRow("DELETE FROM schema.table") << "DELETE FROM <schema>.head_master WHERE hd_id = -1" << true;
        QTest::newRow("WITH ... UPDATE schema.table") << "WITH s AS (SELECT -1 AS id) UPDATE <schema>.head_master SET "
                                                         "pls = 'X' WHERE hd_id IN (SELECT id FROM s)"
                                                      << true;
        QTest::newRow("UPDATE ONLY") << "UPDATE ONLY head_master SET pls = 'X' WHERE hd_id = -1" << true;
    }
    void with_statements()
    {
        QFETCH(QString, sql);
        QFETCH(bool, writes);
        const bool modifying_cte = sql.contains("AS (UPDATE") || sql.contains("AS (DELETE");
        if (c().is_sqlite() && modifying_cte) QSKIP("SQLite takes no writing part inside WITH");
        if (c().is_sqlite() && sql.contains(" ONLY ")) QSKIP("ONLY is a server's");
        sql.replace("<schema>", c().is_sqlite() ? "main" : "public");
        const quint64 before = c().catalog().writes_to("head_master");
        c().exec(sql);
        QCOMPARE(c().catalog().writes_to("head_master"), before + (writes ? 1 : 0));
    }

    // A writer that says which tables it writes has them taken as given: its writes of a
    // stored table are the connection's, a scratch table's are not. A declaration its text
    // contradicts (another table, a read, a scratch table for a stored one or the other way
    // round) fails loudly before anything is sent, each time it runs.
    void declared_writes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("writes");   // of head_master; -1: refused
        const QString update = "UPDATE head_master SET pls = 'X' WHERE hd_id = -1";
        const QString empty_scratch = "DELETE FROM tmp_declared";
        QTest::newRow("stored") << "stored" << "head_master" << update << 1;
        QTest::newRow("stored, named in capitals") << "stored" << "Head_Master" << update << 1;
        QTest::newRow("WITH ... UPDATE") << "stored" << "head_master"
                                         << "WITH s AS (SELECT -1 AS id) UPDATE head_master SET pls = 'X' "
                                            "WHERE hd_id IN (SELECT id FROM s)"
                                         << 1;
        QTest::newRow("scratch") << "scratch" << "tmp_declared" << empty_scratch << 0;
        QTest::newRow("by table, stored") << "table" << "head_master" << update << 1;
        QTest::newRow("by table, scratch") << "table" << "tmp_declared" << empty_scratch << 0;
        QTest::newRow("another table") << "stored" << "item_master" << update << -1;
        QTest::newRow("a read") << "stored" << "head_master" << "SELECT count(*) FROM head_master" << -1;
        QTest::newRow("a scratch table as stored") << "stored" << "tmp_declared" << empty_scratch << -1;
        QTest::newRow("a stored table as scratch") << "scratch" << "head_master" << update << -1;
        QTest::newRow("by table, another") << "table" << "tmp_declared" << update << -1;
    }
    void declared_writes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, sql);
        QFETCH(int, writes);
        c().exec("CREATE TEMPORARY TABLE IF NOT EXISTS tmp_declared (a INTEGER)");
        const db::Sql declared = kind == "stored"    ? db::writes({table}, sql)
                                 : kind == "scratch" ? db::scratch_writes({table}, sql)
                                                     : db::writes_table(table, sql);
        const quint64 before = c().catalog().writes_to("head_master");
        const quint64 scratch_before = c().catalog().writes_to("tmp_declared");
        QStringList sent;
        db::set_statement_hook([&](const QString& s) { sent << s; });
        {
            const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
            if (writes < 0) {
                for (int time = 0; time < 2; ++time) QVERIFY_THROWS_EXCEPTION(std::logic_error, c().exec(declared));
            } else {
                c().exec(declared);
            }
        }
        QCOMPARE(sent, writes < 0 ? QStringList() : QStringList{sql});
        QCOMPARE(c().catalog().writes_to("head_master"), before + quint64(std::max(writes, 0)));
        QCOMPARE(c().catalog().writes_to("tmp_declared"), scratch_before);
    }

    // A session found not listening (a pooler's DISCARD ALL) drops what it kept and keeps
    // nothing more until it listens again, which it does from its next statement: what it
    // kept meanwhile would miss every change made before that.
    void a_session_that_does_not_listen_keeps_nothing()
    {
        if (!fx->is_postgres()) QSKIP("a server's notices");
        const auto told = [&] {
            return schema::take_told(c(), c().query("SELECT " + schema::told_columns(c().backend(), {"item_master"})).front());
        };
        const auto keep = [&] { c().cache().keep("probe", std::make_shared<const int>(1), {"item_master"}); };
        const auto kept = [&] { return c().cache().find<int>("probe") != nullptr; };
        QVERIFY(told());
        keep();
        QVERIFY(kept());
        c().exec("UNLISTEN *");
        QVERIFY(!told());
        QVERIFY(!kept());
        keep();
        QVERIFY(!kept());
        c().query("SELECT 1");
        QVERIFY(told());
        keep();
        QVERIFY(kept());
    }

    // A database this copy may only read, opened while no copy wrote it, beside a copy that
    // then writes it: each of the writer's changes is read here, and nothing is written.
    void a_read_only_database_beside_a_writer()
    {
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        const QString file = c().link().target().sqlite_file;
        c().link().close();
        QVERIFY(!QFile::exists(file + "-wal"));
        bool refused = true;
        db::set_write_probe([&](const QString& path) { return refused && path == file ? EACCES : 0; });
        db::Connection reader("yb_reader", c().link().target(), false);
        QVERIFY(reader.link().read_only());
        const qint64 before = reader.scalar("SELECT count(*) FROM item_master").toLongLong();
        refused = false;
        db::Connection writer("yb_writer", c().link().target(), false);
        refused = true;
        for (int i = 0; i < 5; ++i) writer.exec("INSERT INTO item_master (it_nm) VALUES (?)", {QString("Item %1").arg(i)});
        QCOMPARE(reader.scalar("SELECT count(*) FROM item_master").toLongLong(), before + 5);
        QVERIFY(reader.link().read_only());
        QVERIFY_THROWS_EXCEPTION(db::Error, reader.exec("INSERT INTO item_master (it_nm) VALUES ('x')"));
        QVERIFY_THROWS_EXCEPTION(
            db::Error, reader.exec("WITH s AS (SELECT 1 AS one) INSERT INTO item_master (it_nm) SELECT 'y' FROM s"));
        db::set_write_probe({});
        writer.exec("DELETE FROM item_master");
        c().link().reopen();
    }

    // What stays of the save marks: a connection's mark goes with its next save, and any
    // mark older than a day with any save.
    void the_save_marks_bound()
    {
        if (!fx->is_postgres()) QSKIP("save marks are kept on a server");
        c().exec(QString("DELETE FROM ") + db::kSaveMarks);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 old = ((now - 2 * 86400) << 31) | 7, recent = ((now - 60) << 31) | 9;
        c().exec(QString("INSERT INTO %1 (mark) VALUES (?), (?)").arg(db::kSaveMarks), {old, recent});
        for (int i = 0; i < 3; ++i) {
            db::Transaction tx(c());
            c().exec("INSERT INTO item_master (it_nm) VALUES (?)", {QString("Marked %1").arg(i)});
            tx.commit();
        }
        const db::Rows left = c().query(QString("SELECT mark FROM %1 ORDER BY mark").arg(db::kSaveMarks));
        QCOMPARE(int(left.size()), 2);
        QCOMPARE(left[0].i64("mark"), recent);
        c().exec("DELETE FROM item_master");
    }

    // A write that commits alone (outside a transaction) whose answer never came may be
    // stored: it is told unconfirmed, never "not saved".
    void a_one_statement_save_whose_answer_is_lost()
    {
        if (!fx->is_postgres()) QSKIP("a server's answer");
        const qint64 pid = fx->backend_pid();
        db::set_statement_hook([&](const QString& sql) {
            if (sql.startsWith("INSERT INTO item_master")) fx->lose_connection(pid);
        });
        QString said;
        try {
            c().exec("INSERT INTO item_master (it_nm) VALUES ('Lost answer')");
        } catch (const db::Error& e) {
            said = e.text();
        }
        db::set_statement_hook({});
        QVERIFY2(said.startsWith("The database server did not confirm that this document was saved"), qPrintable(said));
        QVERIFY(!said.contains(db::kNotSaved));
    }
};

QTEST_MAIN(TstDbCache)
#include "tst_db_cache.moc"
