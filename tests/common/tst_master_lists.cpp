#include "engine/common/mdl_master_lists.h"
#include "engine/platform/schema_change_counts.h"
#include "support/fixture.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <sqlite3.h>

// The kept lists of one copy (this connection) while another copy (a second connection to
// the same database) changes what they were read from: the change is seen at this copy's
// next look, without the list's screen beginning again.
class TstMasterLists : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    std::unique_ptr<db::Connection> other;

    db::Connection& c() { return fx->db(); }

    qint64 add(db::Connection& on, const QString& name, const QString& place = "Hubli")
    {
        return on.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id, prct) VALUES (?, ?, ?, 1, 22, ?)",
                         {fx->fid, name, place, Money(0)}, "hd_id");
    }
    QStringList names(quint64 since)
    {
        QStringList out;
        const auto accounts = master_lists::list(c(), master_lists::Which::accounts, fx->fid, since);
        for (const db::Row& r : accounts->rows) out << r.text("hd_nm");
        return out;
    }
    // What this copy's open screen sees at its next look, looked at until `seen` holds: at
    // once on SQLite, on a server once the change's notification has come after its COMMIT
    // (a moment, a few seconds at most on a busy machine).
    bool seen_soon(const std::function<bool()>& seen)
    {
        QElapsedTimer t;
        t.start();
        do {
            if (seen()) return true;
            QThread::msleep(5);
        } while (fx->is_postgres() && t.elapsed() < 5000);
        return false;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other = std::make_unique<db::Connection>("yb_other_copy", c().target(), false);
    }
    void cleanupTestCase()
    {
        other.reset();
        fx.reset();
    }
    void init()
    {
        schema::ensure_change_counts(c());
        c().exec("DELETE FROM head_master");
    }

    void another_copys_change_is_seen_at_the_next_look_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("an account added") << "add";
        QTest::newRow("a place moved") << "move";
        QTest::newRow("an account deleted") << "delete";
    }
    void another_copys_change_is_seen_at_the_next_look()
    {
        QFETCH(QString, change);
        const qint64 rama = add(c(), "RAMA TRADERS", "HUBLI");
        const quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"RAMA TRADERS"});
        QCOMPARE(master_lists::listed_account(c(), fx->fid, rama)->text("pls"), QString("HUBLI"));
        if (change == "add") {
            add(*other, "SITA AGENCIES");
            QVERIFY(seen_soon([&] { return names(since) == QStringList({"RAMA TRADERS", "SITA AGENCIES"}); }));
        } else if (change == "move") {
            other->exec("UPDATE head_master SET pls = 'GADAG' WHERE hd_id = ?", {rama});
            QVERIFY(seen_soon([&] { return master_lists::listed_account(c(), fx->fid, rama)->text("pls") == "GADAG"; }));
        } else {
            other->exec("DELETE FROM head_master WHERE hd_id = ?", {rama});
            QVERIFY(seen_soon([&] { return names(since).isEmpty(); }));
            QVERIFY(!master_lists::listed_account(c(), fx->fid, "RAMA TRADERS"));
        }
    }

    // What another copy changed while this one was away (its connection closed, or lost under
    // it) is seen once it is back, and what it changes after that as well: the session
    // opened again listens from before it reads anything.
    void a_change_made_while_this_copy_was_away_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::newRow("closed and opened again") << false;
        QTest::newRow("lost under the program") << true;
    }
    void a_change_made_while_this_copy_was_away()
    {
        QFETCH(bool, lost);
        if (lost && !fx->is_postgres()) QSKIP("a server's session only");
        add(c(), "RAMA TRADERS");
        const quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"RAMA TRADERS"});
        if (lost) other->exec("SELECT pg_terminate_backend(?, 5000)", {c().server_pid()});
        else c().close();
        add(*other, "SITA AGENCIES");
        QVERIFY(seen_soon([&] { return names(since) == QStringList({"RAMA TRADERS", "SITA AGENCIES"}); }));
        add(*other, "VANI STORES");
        QVERIFY(seen_soon([&] { return names(since) == QStringList({"RAMA TRADERS", "SITA AGENCIES", "VANI STORES"}); }));
    }

    // A list read inside a transaction that rolled back is dropped with the rows it saw;
    // one read inside a transaction shows that transaction's own writes at once.
    void a_transactions_reads_and_writes()
    {
        const qint64 ravi = add(c(), "Ravi Traders");
        const quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        {
            db::Transaction tx(c());
            add(c(), "Phantom");
            QCOMPARE(names(since), QStringList({"Phantom", "Ravi Traders"}));
            tx.rollback();
        }
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        add(*other, "Later Oils");
        QVERIFY(seen_soon([&] { return names(since) == QStringList({"Later Oils", "Ravi Traders"}); }));
        {
            db::Transaction tx(c());
            c().exec("UPDATE head_master SET hd_nm = 'Raju Traders' WHERE hd_id = ?", {ravi});
            QCOMPARE(names(since), QStringList({"Later Oils", "Raju Traders"}));
            QCOMPARE(master_lists::listed_account(c(), fx->fid, "Raju Traders")->i64("hd_id"), ravi);
            tx.commit();
        }
        QCOMPARE(names(since), QStringList({"Later Oils", "Raju Traders"}));
    }

    // The counts' table gone (a database restored from an older backup) or a table's
    // triggers gone (the table made again) by another program: from the next screen on (at
    // once on SQLite) the lists are read afresh, never failing and never stale, until the
    // start makes them again.
    void without_the_counts_data()
    {
        QTest::addColumn<bool>("table_gone");
        QTest::newRow("the counts' table gone") << true;
        QTest::newRow("the triggers gone") << false;
    }
    void without_the_counts()
    {
        QFETCH(bool, table_gone);
        add(c(), "Ravi Traders");
        quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        const auto triggers = other->query(schema::change_counts_look(other->backend()).first,
                                           schema::change_counts_look(other->backend()).second);
        for (const db::Row& r : triggers) {
            const QString name = r.text("name");
            if (r.text("type") != "trigger" || !name.startsWith("head_master_changed")) continue;
            other->exec(other->is_sqlite() ? "DROP TRIGGER " + name : "DROP TRIGGER " + name + " ON head_master");
        }
        if (table_gone) other->exec(QString("DROP TABLE ") + schema::kChangeCounts);
        since = master_lists::tick();
        add(*other, "Rao Brothers");
        QVERIFY(seen_soon([&] { return names(since) == QStringList({"Rao Brothers", "Ravi Traders"}); }));
        add(*other, "Rama Oils");
        QVERIFY(seen_soon([&] { return names(since).size() == 3; }));
        schema::ensure_change_counts(*other);
        add(*other, "Raghu Stores");
        QVERIFY(seen_soon([&] { return names(since).size() == 4; }));
    }

    // A backup restored over the live database never looks unchanged to a copy.
    void a_restored_database()
    {
        add(c(), "Ravi Traders");
        const quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        const QString backup = fx->path("backup.dump");
        const auto pg_args = [&](QStringList args) {
            const db::Target& t = c().target();
            if (!t.pg_host.isEmpty()) args << "-h" << t.pg_host;
            if (t.pg_port) args << "-p" << QString::number(t.pg_port);
            return args;
        };
        if (fx->is_postgres()) {
            QCOMPARE(QProcess::execute("pg_dump", pg_args({"-Fc", "-f", backup, c().target().pg_database})), 0);
        } else {
            c().exec("VACUUM INTO ?", {backup});
        }
        add(*other, "Gone1");
        QVERIFY(seen_soon([&] { return names(since).contains("Gone1"); }));
        if (fx->is_postgres()) {
            QProcess::execute("pg_restore",
                              pg_args({"--clean", "--if-exists", "-d", c().target().pg_database, backup}));
        } else {
            // SQLite's backup API, the backup's pages written over the live file.
            sqlite3* live = nullptr;
            sqlite3* from = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(c().target().sqlite_file).constData(), &live), SQLITE_OK);
            QCOMPARE(sqlite3_open(QFile::encodeName(backup).constData(), &from), SQLITE_OK);
            sqlite3_backup* b = sqlite3_backup_init(live, "main", from, "main");
            QVERIFY(b);
            QCOMPARE(sqlite3_backup_step(b, -1), SQLITE_DONE);
            sqlite3_backup_finish(b);
            sqlite3_close(from);
            sqlite3_close(live);
        }
        QVERIFY(seen_soon([&] { return !names(since).contains("Gone1") || fx->is_postgres(); }));
        add(*other, "After1");
        QVERIFY(seen_soon([&] { return names(since) == QStringList({"After1", "Ravi Traders"}); }));
    }
};

QTEST_MAIN(TstMasterLists)
#include "tst_master_lists.moc"
