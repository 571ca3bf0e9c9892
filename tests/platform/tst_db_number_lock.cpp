#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_document_save.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_journal_totals.h"
#include "support/fixture.h"
#include "support/delaying_proxy.h"
#include "support/lock_waits.h"
#include "support/workstations.h"
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <optional>
#include <thread>

// The number lock of a save run by run_save on a server: sent with the save's last batch,
// what the save read before it read again under it, a save whose read moved meanwhile run
// again from its start; one lock a firm. (On SQLite a save runs once under BEGIN IMMEDIATE.)
class TstDbNumberLock : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    db::Connection& c() { return fx->db(); }

    // A save of the next number of a firm's series: its largest number read in its first
    // wait, the number written with COMMIT.
    struct Saved {
        qint64 number = 0;
        int tries = 0;
    };
    Saved save_next(db::Connection& on, qint64 fid)
    {
        Saved out;
        out.number = db::run_save(on, [&] {
            ++out.tries;
            db::Transaction tx(on);
            tx.stores();
            tx.lock("tst_numbers", fid);
            const qint64 next = on.scalar("SELECT COALESCE(MAX(n), 0) + 1 FROM tst_numbers WHERE fid = ?", {fid}).toLongLong();
            on.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid, next});
            tx.commit();
            return next;
        });
        return out;
    }
    qint64 stored(qint64 fid, qint64 n)
    {
        return c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ? AND n = ?", {fid, n}).toLongLong();
    }
    // Whether another session could take the lock `key` (the database's as "database", a
    // firm's as its id) now, without waiting.
    bool free_elsewhere(db::Connection& other, const QString& key)
    {
        db::Transaction tx(other);
        const bool got = key == "database"
                             ? other.scalar("SELECT pg_try_advisory_xact_lock(?)", {db::kNumberTakingLock}).toBool()
                             : other.scalar("SELECT pg_try_advisory_xact_lock(?, ?)", {db::kFirmNumbersClass, key.toLongLong()})
                                   .toBool();
        tx.rollback();
        return got;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        c().exec("CREATE TABLE tst_numbers (fid BIGINT NOT NULL, n BIGINT NOT NULL)");
    }
    void cleanupTestCase() { fx.reset(); }
    void init() { c().exec("DELETE FROM tst_numbers"); }

    // The save's reads go first, the lock with its row and COMMIT: every other copy's save
    // of the firm waits on it only while the server works that last batch.
    void a_save_holds_the_lock_for_its_last_wait()
    {
        if (c().is_sqlite()) QSKIP("a round trip is a server's");
        save_next(c(), 1);   // the connection's first save asks whether the database keeps marks
        Saved s;
        const LockWaits w = lock_waits_of(c(), [&] { s = save_next(c(), 1); });
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
        QCOMPARE(s.number, qint64(2));
        QCOMPARE(s.tries, 1);
    }

    // A save's last batch that reaches the server a piece at a time (a lossy link, a window
    // opening slowly after a pause): the server takes the firm's lock only once it holds the
    // whole batch, so it never holds the lock while it waits for the rest of it (its COMMIT
    // aside, which follows it at once). Another session looks at the lock and the saving
    // session every few milliseconds for the length of the save.
    void the_lock_is_not_held_while_the_batch_crosses_the_link()
    {
        if (c().is_sqlite()) QSKIP("a server's lock");
        const QString socket = fx->server_socket();
        if (socket.isEmpty()) QSKIP("the test server is reached over the network, not a local socket");
        DelayingProxy link(socket, std::chrono::milliseconds(0), 400, std::chrono::milliseconds(25));
        QVERIFY(link.port() > 0);
        db::Target t = c().link().target();
        t.pg_host = "127.0.0.1";
        t.pg_port = link.port();
        db::Connection far("tst_far_copy", t);
        const qint64 fid = 3;
        const auto save = [&] {
            return db::run_save(far, [&] {
                db::Transaction tx(far);
                tx.stores();
                tx.lock("tst_numbers", fid);
                const qint64 next =
                    far.scalar("SELECT COALESCE(MAX(n), 0) + 1 FROM tst_numbers WHERE fid = ?", {fid}).toLongLong();
                far.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid, next});
                // Rows enough for the batch to cross in a score of pieces.
                for (int i = 0; i < 40; ++i)
                    far.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid + 100, next * 1000 + i});
                tx.commit();
                return next;
            });
        };
        save();   // the connection's first save asks whether the database keeps marks
        const qint64 pid = far.scalar("SELECT pg_backend_pid()").toLongLong();
        std::atomic<bool> saving{true};
        std::atomic<int> looks{0}, held{0}, waiting_for_the_batch{0};
        std::thread looker([&] {
            db::Connection watch("tst_lock_watch", c().link().target());
            while (saving) {
                for (const db::Row& r :
                     watch.query("SELECT a.wait_event, a.query FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity "
                                 "a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.classid = ? AND "
                                 "l.objid = ? AND l.objsubid = 2 AND l.pid = ?",
                                 {qint64(uint32_t(db::kFirmNumbersClass)), fid, pid})) {
                    ++held;
                    if (r.text("wait_event") == "ClientRead" && !r.text("query").contains("yb_locked_batch"))
                        ++waiting_for_the_batch;
                }
                ++looks;
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
        const qint64 n = save();
        saving = false;
        looker.join();
        QCOMPARE(n, qint64(2));
        QVERIFY(looks > 10);
        QVERIFY2(waiting_for_the_batch == 0,
                 qPrintable(QString("%1 of %2 looks at the held lock found the server waiting for the batch")
                                .arg(int(waiting_for_the_batch))
                                .arg(int(held))));
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ?", {fid}).toLongLong(), qint64(2));
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ?", {fid + 100}).toLongLong(), qint64(80));
    }

    // Another copy's save between this save's reads and its lock: when what it read moved
    // (the firm's largest number), the save runs again and takes the next number; another
    // firm's save moves nothing of it. Moved at every try but the last, the last takes the
    // lock before it reads.
    void what_moved_before_the_lock_runs_the_save_again_data()
    {
        QTest::addColumn<qint64>("other_firm");
        QTest::addColumn<int>("times");   // how many of the save's tries the other copy saves before
        QTest::addColumn<int>("tries");
        QTest::newRow("nothing saved meanwhile") << qint64(1) << 0 << 1;
        QTest::newRow("the firm's next number taken") << qint64(1) << 1 << 2;
        QTest::newRow("another firm's number taken") << qint64(2) << 1 << 1;
        QTest::newRow("taken before every try") << qint64(1) << db::kSaveTries << db::kSaveTries;
    }
    void what_moved_before_the_lock_runs_the_save_again()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds the one write lock from BEGIN IMMEDIATE");
        QFETCH(qint64, other_firm);
        QFETCH(int, times);
        QFETCH(int, tries);
        save_next(c(), 1);
        db::Connection other("tst_other", c().link().target());
        std::vector<qint64> theirs;
        Saved mine;
        {
            const BeforeStatement meanwhile("pg_advisory_xact_lock", [&] { theirs.push_back(save_next(other, other_firm).number); },
                                            times);
            mine = save_next(c(), 1);
        }
        QCOMPARE(mine.tries, tries);
        QCOMPARE(int(theirs.size()), times);
        // Every number the firm's saves were given is stored once.
        const qint64 firm_saves = 1 + (other_firm == 1 ? times : 0) + 1;
        QCOMPARE(mine.number, firm_saves);
        for (qint64 n = 1; n <= firm_saves; ++n) QCOMPARE(stored(1, n), qint64(1));
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = 1").toLongLong(), firm_saves);
    }

    // The same as a save reads its largest number: by a read waited for, a read sent ahead
    // and answered with the save's first wait, or one of reads sent together; as the
    // largest of the firm's numbers, or as the firm's largest row (none before its first
    // save). Another copy saves the firm's next number just before this save's lock goes
    // (the firm's own key), at its first try or at every try: every number is stored once,
    // and the save runs again as often as it was overtaken, its last try not at all. A read
    // sent ahead whose answer would come only with the batch that takes the lock (its row
    // written by the server from what it holds then) is read again under the lock and
    // answered from there: the save is not run again, and what it was told is what the
    // server wrote from.
    void a_moved_read_runs_the_save_again_whatever_its_path_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("tries");
        for (const char* path : {"scalar", "read_ahead", "query_together"})
            for (const char* shape : {"MAX", "largest row"}) {
                QTest::addRow("%s, %s, overtaken once", path, shape) << path << shape << 1 << 2;
                QTest::addRow("%s, %s, overtaken at every try", path, shape) << path << shape << db::kSaveTries
                                                                            << db::kSaveTries;
            }
        for (const char* shape : {"MAX", "largest row"})
            QTest::addRow("answered with the lock's batch, %s, overtaken once", shape)
                << "answered with the lock's batch" << shape << 1 << 1;
    }
    void a_moved_read_runs_the_save_again_whatever_its_path()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds the one write lock from BEGIN IMMEDIATE");
        QFETCH(QString, path);
        QFETCH(QString, shape);
        QFETCH(int, times);
        QFETCH(int, tries);
        const qint64 fid = 1;
        save_next(c(), 7);   // the connection's first save asks whether the database keeps marks
        const QString sql = shape == "MAX" ? "SELECT COALESCE(MAX(n), 0) AS n FROM tst_numbers WHERE fid = ?"
                                           : "SELECT n FROM tst_numbers WHERE fid = ? ORDER BY n DESC LIMIT 1";
        const auto largest = [&](db::Connection& on) -> qint64 {
            if (path == "scalar") return on.scalar(sql, {fid}).toLongLong();
            if (path == "query_together") {
                const std::vector<db::Rows> read = on.query_together({{sql, {fid}}, {"SELECT 1 AS one", {}}});
                return read.front().empty() ? 0 : read.front().front().i64("n");
            }
            qint64 n = 0;
            on.ahead().read_ahead(sql, {fid}, [&n](db::Row&& r) { n = r.i64("n"); });
            on.settle();
            return n;
        };
        int my_tries = 0;
        const auto save = [&](db::Connection& on, int* tried) {
            return db::run_save(on, [&] {
                if (tried) ++*tried;
                db::Transaction tx(on);
                tx.stores();
                tx.lock("tst_numbers", fid);
                if (path == "answered with the lock's batch") {
                    qint64 told = 0;
                    on.ahead().read_ahead(sql, {fid}, [&told](db::Row&& r) { told = r.i64("n"); });
                    on.exec("INSERT INTO tst_numbers (fid, n) SELECT ?, COALESCE(MAX(n), 0) + 1 FROM tst_numbers "
                            "WHERE fid = ?",
                            {fid, fid});
                    tx.commit();
                    return told + 1;
                }
                const qint64 next = largest(on) + 1;
                on.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid, next});
                tx.commit();
                return next;
            });
        };
        db::Connection other("tst_other", c().link().target());
        int theirs = 0;
        qint64 mine = 0;
        {
            const BeforeStatement meanwhile("pg_advisory_xact_lock(?, ?)", [&] { save(other, nullptr), ++theirs; }, times);
            try {
                mine = save(c(), &my_tries);
            } catch (const db::Error& e) {
                QFAIL(qPrintable(QString("try %1: %2").arg(my_tries).arg(e.text())));
            }
        }
        QCOMPARE(theirs, times);
        QCOMPARE(my_tries, tries);
        QCOMPARE(mine, qint64(times + 1));
        QCOMPARE(c().scalar("SELECT count(DISTINCT n) FROM tst_numbers WHERE fid = ?", {fid}).toLongLong(), qint64(times + 1));
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ?", {fid}).toLongLong(), qint64(times + 1));
    }

    // A firm's lock keeps out the firm's saves and the work that names no firm, not another
    // firm's saves; the journal totals' triggers take the lock of the firm whose rows they
    // move.
    void one_lock_a_firm()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds the one write lock from BEGIN IMMEDIATE");
        db::Connection other("tst_other", c().link().target());
        {
            db::Transaction tx(c());
            tx.lock("tst_numbers", 1);
            c().exec("INSERT INTO tst_numbers (fid, n) VALUES (1, 1)");
            c().settle();
            QVERIFY(!free_elsewhere(other, "1"));
            QVERIFY(free_elsewhere(other, "2"));
            QVERIFY(!free_elsewhere(other, "database"));
            tx.commit();
        }
        QVERIFY(free_elsewhere(other, "1"));
        {
            // A journal row of firm 2 written by a transaction that took no lock of its own.
            db::Transaction tx(c());
            c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp) VALUES (2, 1, ?, ?, 0)",
                     {QDate(2017, 5, 1), Money(10)});
            c().settle();
            QVERIFY(!free_elsewhere(other, "2"));
            QVERIFY(free_elsewhere(other, "1"));
            QVERIFY(!free_elsewhere(other, "database"));
            tx.rollback();
        }
    }

    // The totals' trigger functions an earlier version made (which took the database's lock
    // alone, where a firm's save holds it shared) are made again as this version makes them,
    // the totals kept as they are.
    void an_earlier_versions_totals_functions_are_made_again()
    {
        if (c().is_sqlite()) QSKIP("SQLite's triggers take no lock");
        const auto bodies_taking_firm_locks = [&] {
            return c().scalar("SELECT count(*) FROM pg_catalog.pg_proc WHERE proname IN ('cash_book_totals_insert', "
                              "'cash_book_totals_delete', 'cash_book_totals_apply') AND prosrc LIKE "
                              "'%pg_advisory_xact_lock_shared%'")
                .toInt();
        };
        QCOMPARE(bodies_taking_firm_locks(), 3);
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp) VALUES (1, 1, ?, ?, 0)",
                 {QDate(2017, 5, 1), Money(10)});
        const QString body = c().scalar("SELECT prosrc FROM pg_catalog.pg_proc WHERE proname = 'cash_book_totals_insert'")
                                 .toString();
        QString earlier = body;
        earlier.replace(QRegularExpression("  PERFORM pg_advisory_xact_lock_shared[^\\n]*\\n  PERFORM [^\\n]*\\n"),
                        QString("  PERFORM pg_advisory_xact_lock(%1);\n").arg(db::kNumberTakingLock));
        QVERIFY(earlier != body);
        c().exec("CREATE OR REPLACE FUNCTION cash_book_totals_insert() RETURNS trigger LANGUAGE plpgsql AS $body$" + earlier +
                 "$body$");
        QCOMPARE(bodies_taking_firm_locks(), 2);
        c().link().reopen();
        schema::ensure_journal_totals(c());
        QCOMPARE(bodies_taking_firm_locks(), 3);
        QVERIFY(schema::rebuild_journal_totals(c()).empty());
        c().exec("DELETE FROM cash_book WHERE fid = 1 AND hd_id = 1");
    }

    // A number the server takes under the lock, written after a text ("Inv No-" and the
    // number), has that text bound as a value, never written into the statement: stored as
    // given, quotes and backslashes included, whatever the session's
    // standard_conforming_strings says of a string written in the statement.
    void a_number_taken_under_the_lock_keeps_its_text_as_given_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("a quote") << "Shiva's Inv No-";
        QTest::newRow("a backslash at its end") << "Inv No\\";
        QTest::newRow("a quote after a backslash") << "No\\' OR 1=1 --";
    }
    void a_number_taken_under_the_lock_keeps_its_text_as_given()
    {
        if (c().is_sqlite()) QSKIP("the server takes the number only on a server");
        QFETCH(QString, before);
        c().exec("CREATE TABLE IF NOT EXISTS tst_number_texts (fid BIGINT NOT NULL, n BIGINT NOT NULL, prt TEXT)");
        c().exec("DELETE FROM tst_number_texts");
        save_next(c(), 1);   // the connection's first save asks whether the database keeps marks
        struct TextedNumber : document_save::Document {
            db::Connection& c;
            QString before;
            std::optional<db::ProposedNumber> next;
            TextedNumber(db::Connection& on, const QString& text) : c(on), before(text) {}
            QString lock_key() const override { return "tst_number_texts"; }
            void declare_reads(document_save::Ahead& ahead) override
            {
                next = ahead.proposed_number("SELECT COALESCE(MAX(n), 0) + 1 FROM tst_number_texts WHERE fid = ?", {1});
            }
            std::optional<db::SavedDocument> take_number() override
            {
                return db::SavedDocument{"Number", "tst_number_texts", next->proposed(), 0, next->on_server()};
            }
            void write_rows(document_save::Ahead&) override
            {
                c.exec("INSERT INTO tst_number_texts (fid, n, prt) VALUES (?, ?, ?)", {1, next->value(), next->text(before)});
            }
            bool result() const { return next && next->on_server(); }
        };
        c().exec("SET standard_conforming_strings = off");
        const auto back = qScopeGuard([this] { c().exec("SET standard_conforming_strings = on"); });
        QVERIFY(document_save::run<TextedNumber>(c(), 1, before));
        QVERIFY(document_save::run<TextedNumber>(c(), 1, before));
        QCOMPARE(c().scalar("SELECT string_agg(prt, '|' ORDER BY n) FROM tst_number_texts").toString(),
                 before + "1|" + before + "2");
    }
};

QTEST_MAIN(TstDbNumberLock)
#include "tst_db_number_lock.moc"
