#include "engine/common/mdl_master_lists.h"
#include "engine/platform/schema_change_counts.h"
#include "support/fixture.h"
#include "support/workstations.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTest>
#include <barrier>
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
    // The server's tools' arguments, with where the suite's server is.
    QStringList pg_args(QStringList args)
    {
        const db::Target& t = c().link().target();
        if (!t.pg_host.isEmpty()) args << "-h" << t.pg_host;
        if (t.pg_port) args << "-p" << QString::number(t.pg_port);
        return args;
    }
    // The triggers that count or tell the changes of `table`, dropped (the table made again
    // by another program).
    static void drop_triggers_of(db::Connection& on, const QString& table)
    {
        const auto [sql, params] = schema::change_counts_look(on.backend());
        for (const db::Row& r : on.query(sql, params)) {
            const QString name = r.text("name");
            if (r.text("type") != "trigger" || !name.startsWith(table + "_")) continue;
            on.exec(on.is_sqlite() ? "DROP TRIGGER " + name : "DROP TRIGGER " + name + " ON " + table);
        }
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
        other = std::make_unique<db::Connection>("yb_other_copy", c().link().target(), false);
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
        c().exec("DELETE FROM item_master");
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
    // opened again listens from before it reads anything. Nothing is taken from before: not
    // by a connection opened again before it looks (its new session was told nothing), not
    // at the first look that finds the connection lost.
    void a_change_made_while_this_copy_was_away_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("closed and opened again") << "closed";
        QTest::newRow("closed and opened again before the next look") << "reopened";
        QTest::newRow("lost under the program") << "lost";
        QTest::newRow("lost under the program, looked at once") << "lost once";
    }
    void a_change_made_while_this_copy_was_away()
    {
        QFETCH(QString, away);
        if (away.startsWith("lost") && !fx->is_postgres()) QSKIP("a server's session only");
        add(c(), "RAMA TRADERS");
        const quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"RAMA TRADERS"});
        if (away.startsWith("lost")) other->exec("SELECT pg_terminate_backend(?, 5000)", {c().link().server_pid()});
        else c().link().close();
        add(*other, "SITA AGENCIES");
        if (away == "reopened") c().query("SELECT 1");
        const QStringList both{"RAMA TRADERS", "SITA AGENCIES"};
        if (away == "lost once") QCOMPARE(names(since), both);
        QVERIFY(seen_soon([&] { return names(since) == both; }));
        add(*other, "VANI STORES");
        QVERIFY(seen_soon([&] { return names(since) == both + QStringList{"VANI STORES"}; }));
    }

    // A list read inside a transaction that rolled back is dropped with the rows it saw;
    // one read inside a transaction shows that transaction's own writes at once, however the
    // write names the table.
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
        // A write that names the table with its schema is the transaction's write of it too.
        {
            db::Transaction tx(c());
            c().exec(QString("UPDATE %1.head_master SET pls = 'Gadag' WHERE hd_id = ?").arg(c().is_sqlite() ? "main" : "public"),
                     {ravi});
            QCOMPARE(master_lists::listed_account(c(), fx->fid, ravi)->text("pls"), QString("Gadag"));
            tx.commit();
        }
    }

    // The counts' table gone (an SQLite database restored from an older backup) or a
    // table's triggers gone (the table made again) by another program: from the next screen
    // on (at once on SQLite) the lists are read afresh, never failing and never stale, until
    // the start makes them again.
    void without_the_counts_data()
    {
        QTest::addColumn<bool>("table_gone");
        QTest::newRow("the counts' table gone") << true;
        QTest::newRow("the triggers gone") << false;
    }
    void without_the_counts()
    {
        QFETCH(bool, table_gone);
        if (table_gone && fx->is_postgres()) QSKIP("a server keeps no counts");
        add(c(), "Ravi Traders");
        quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        drop_triggers_of(*other, "head_master");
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

    // A server's database as the last version left it (the counts' deferred triggers on the
    // counted tables, the told tables' triggers firing as any trigger does): the start drops
    // the counts' triggers and sets every told trigger to fire always.
    void the_start_mends_the_last_versions_triggers()
    {
        if (!fx->is_postgres()) QSKIP("a server's triggers");
        const auto cleanup = qScopeGuard([&] { other->exec("DROP TRIGGER IF EXISTS head_master_changed_id ON head_master"); });
        other->exec("CREATE OR REPLACE FUNCTION table_changes_note() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                    "RETURN NULL; END $body$");
        other->exec("CREATE CONSTRAINT TRIGGER head_master_changed_id AFTER INSERT OR DELETE ON head_master DEFERRABLE "
                    "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION table_changes_note()");
        other->exec("ALTER TABLE trnct_master ENABLE TRIGGER trnct_master_told");
        schema::ensure_change_counts(c());
        const auto [sql, params] = schema::change_counts_look(c().backend());
        QStringList triggers;
        for (const db::Row& r : c().query(sql, params))
            if (r.text("type") == "trigger" && !r.text("name").startsWith("expense_marks"))
                triggers << r.text("name") + "=" + r.text("enabled");
        QVERIFY2(!triggers.join(",").contains("_changed_"), qPrintable(triggers.join(",")));
        QVERIFY2(triggers.contains("trnct_master_told=A"), qPrintable(triggers.join(",")));
        QVERIFY2(triggers.contains("head_master_told_u=A"), qPrintable(triggers.join(",")));
    }

    // Rows written past the triggers (a load under session_replication_role = replica, one
    // with the table's triggers disabled, as pg_restore --disable-triggers loads) are seen:
    // a replica's writes are told as any other's; a load past disabled triggers is caught by
    // the next screen's check, with no further write, and every screen after it reads the
    // list afresh until the start sets the triggers as they were.
    void rows_written_past_the_triggers_data()
    {
        QTest::addColumn<QString>("load");
        QTest::newRow("session_replication_role = replica") << "replica";
        QTest::newRow("the table's triggers disabled") << "disabled";
        QTest::newRow("pg_restore --data-only --disable-triggers") << "pg_restore";
    }
    void rows_written_past_the_triggers()
    {
        QFETCH(QString, load);
        if (!fx->is_postgres()) QSKIP("a server's triggers");
        add(c(), "Ravi Traders");
        add(c(), "Sita Agencies");
        const QString backup = fx->path("accounts.dump");
        if (load == "pg_restore") {
            QCOMPARE(QProcess::execute("pg_dump", pg_args({"-Fc", "--data-only", "-t", "head_master", "-f", backup,
                                                            c().link().target().pg_database})),
                     0);
        }
        other->exec("DELETE FROM head_master WHERE hd_nm = 'Sita Agencies'");
        quint64 since = master_lists::tick();
        QVERIFY(seen_soon([&] { return names(since) == QStringList{"Ravi Traders"}; }));
        if (load == "replica") {
            other->exec("SET session_replication_role = replica");
            add(*other, "Sita Agencies");
            other->exec("SET session_replication_role = DEFAULT");
            // Told: seen at the screen's next key.
            QVERIFY(seen_soon([&] { return names(since) == QStringList({"Ravi Traders", "Sita Agencies"}); }));
            return;
        }
        if (load == "disabled") {
            other->exec("ALTER TABLE head_master DISABLE TRIGGER ALL");
            add(*other, "Sita Agencies");
            other->exec("ALTER TABLE head_master ENABLE TRIGGER ALL");
        } else {
            other->exec("DELETE FROM head_master");
            since = master_lists::tick();
            QVERIFY(seen_soon([&] { return names(since).isEmpty(); }));
            QCOMPARE(QProcess::execute("pg_restore", pg_args({"--data-only", "--disable-triggers", "-d",
                                                               c().link().target().pg_database, backup})),
                     0);
        }
        const QStringList both{"Ravi Traders", "Sita Agencies"};
        since = master_lists::tick();
        QCOMPARE(names(since), both);
        // The triggers enabled again fire only outside a replica's session: until the start
        // sets them to fire always, each screen reads the list afresh.
        add(*other, "Vani Stores");
        since = master_lists::tick();
        QCOMPARE(names(since), both + QStringList{"Vani Stores"});
        schema::ensure_change_counts(*other);
        since = master_lists::tick();
        QCOMPARE(names(since), both + QStringList{"Vani Stores"});
        other->exec("SET session_replication_role = replica");
        other->exec("DELETE FROM head_master WHERE hd_nm = 'Vani Stores'");
        other->exec("SET session_replication_role = DEFAULT");
        QVERIFY(seen_soon([&] { return names(since) == both; }));
    }

    // A session that stops listening (a pooler's DISCARD ALL, UNLISTEN *) misses every
    // notice from then on: the next screen's check finds it out and reads everything this
    // copy keeps again, another copy's change in it, and the session listens again, so what
    // is changed after that is seen at the next key.
    void a_session_that_stops_listening()
    {
        if (!fx->is_postgres()) QSKIP("a server's notices");
        add(c(), "Ravi Traders");
        quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        QVERIFY(master_lists::listed_item(c(), "Onion") == std::nullopt);
        const auto kept_items = master_lists::kept(c(), master_lists::Which::items);
        QVERIFY(kept_items);
        c().exec("UNLISTEN *");
        add(*other, "Sita Agencies");
        other->exec("INSERT INTO item_master (it_nm) VALUES ('Onion')");
        QTest::qWait(100);
        since = master_lists::tick();
        QCOMPARE(names(since), QStringList({"Ravi Traders", "Sita Agencies"}));
        // Whatever else it kept is read again.
        QVERIFY(master_lists::kept(c(), master_lists::Which::items) != kept_items);
        // What it read before it listens again is not kept: a change made meanwhile is seen.
        add(*other, "Tara Oils");
        QCOMPARE(names(since), QStringList({"Ravi Traders", "Sita Agencies", "Tara Oils"}));
        // Listening again: kept, and told.
        QVERIFY(master_lists::kept(c(), master_lists::Which::accounts, fx->fid));
        QVERIFY(master_lists::listed_item(c(), "Onion"));
        add(*other, "Vani Stores");
        QVERIFY(seen_soon([&] { return names(since).size() == 4; }));
        other->exec("DELETE FROM item_master");
    }

    // Two copies writing the accounts and the items in opposite orders, each transaction
    // without the number lock and both committing at once, never wait on each other at
    // their COMMIT for what tells their changes.
    void two_writers_in_opposite_orders()
    {
        constexpr int kRounds = 300;
        std::barrier both(2);
        const auto errors = run_two_workstations(c().link().target(), "yb_opposite", [&](int w, db::Connection& on) {
            try {
                for (int i = 0; i < kRounds; ++i) {
                    db::Transaction tx(on);
                    const QString name = QString("W%1 %2").arg(w).arg(i);
                    for (int part = 0; part < 2; ++part) {
                        if ((part == 0) == (w == 0)) add(on, name);
                        else on.exec("INSERT INTO item_master (it_nm) VALUES (?)", {name});
                    }
                    // SQLite lets one writer at a time in: there the second waits at its BEGIN.
                    if (!on.is_sqlite()) both.arrive_and_wait();
                    tx.commit();
                }
            } catch (...) {
                both.arrive_and_drop();
                throw;
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QCOMPARE(c().scalar("SELECT count(*) FROM item_master").toInt(), 2 * kRounds);
        c().exec("DELETE FROM item_master");
    }

    // A backup restored over the live database never looks unchanged to a copy.
    void a_restored_database()
    {
        add(c(), "Ravi Traders");
        quint64 since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        const QString backup = fx->path("backup.dump");
        if (fx->is_postgres()) {
            QCOMPARE(QProcess::execute("pg_dump", pg_args({"-Fc", "-f", backup, c().link().target().pg_database})), 0);
        } else {
            c().exec("VACUUM INTO ?", {backup});
        }
        add(*other, "Gone1");
        QVERIFY(seen_soon([&] { return names(since).contains("Gone1"); }));
        if (fx->is_postgres()) {
            QProcess::execute("pg_restore",
                              pg_args({"--clean", "--if-exists", "-d", c().link().target().pg_database, backup}));
        } else {
            // SQLite's backup API, the backup's pages written over the live file.
            sqlite3* live = nullptr;
            sqlite3* from = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(c().link().target().sqlite_file).constData(), &live), SQLITE_OK);
            QCOMPARE(sqlite3_open(QFile::encodeName(backup).constData(), &from), SQLITE_OK);
            sqlite3_backup* b = sqlite3_backup_init(live, "main", from, "main");
            QVERIFY(b);
            QCOMPARE(sqlite3_backup_step(b, -1), SQLITE_DONE);
            sqlite3_backup_finish(b);
            sqlite3_close(from);
            sqlite3_close(live);
        }
        // The next screen, with no write since.
        since = master_lists::tick();
        QCOMPARE(names(since), QStringList{"Ravi Traders"});
        add(*other, "After1");
        QVERIFY(seen_soon([&] { return names(since) == QStringList({"After1", "Ravi Traders"}); }));
    }
};

QTEST_MAIN(TstMasterLists)
#include "tst_master_lists.moc"
