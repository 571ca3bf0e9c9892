#include "engine/app/mdl_connection.h"
#include "engine/platform/schema_base.h"
#include "support/fixture.h"
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <optional>

// Database layer on the backend the fixture names (SQLite, or PostgreSQL when enabled).
class TstDb : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }

    // The embedded database (the books, the sign-in's hash) and the files SQLite keeps
    // beside it are made for the program's account alone.
    void a_new_database_is_for_its_owner_alone()
    {
        if (fx->is_postgres()) QSKIP("the embedded database only");
        QTemporaryDir dir;
        db::Target t;
        t.backend = db::Backend::SQLite;
        t.sqlite_file = dir.filePath("books.sqlite");
        const mode_t old_mask = ::umask(022);
        {
            db::Connection made("tst_db_mode", t, true);
            made.exec("CREATE TABLE t (a integer)");
            made.exec("INSERT INTO t VALUES (1)");
            for (const QString& file : {t.sqlite_file, t.sqlite_file + "-wal", t.sqlite_file + "-shm"}) {
                struct stat st {};
                QVERIFY2(::stat(QFile::encodeName(file).constData(), &st) == 0, qPrintable(file));
                QCOMPARE(QString::number(st.st_mode & 0777, 8), QString("600"));
            }
        }
        ::umask(old_mask);
    }

    void base_schema_has_every_table()
    {
        for (const schema::TableDef& t : schema::base_tables()) {
            QVERIFY2(fx->db().catalog().table_exists(t.name), t.name);
            const QStringList cols = fx->db().catalog().columns_of(t.name);
            // A scratch table's rows carry the order they were written in, a column of its own.
            QCOMPARE(cols.size(), int(t.columns.size()) + (t.scratch ? 1 : 0));
            QCOMPARE(cols.contains(schema::kWriteOrder, Qt::CaseInsensitive), t.scratch);
        }
    }

    void insert_returns_assigned_key()
    {
        auto& c = fx->db();
        const qint64 a = c.insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 5, 1)}, "id");
        const qint64 b = c.insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 5, 2)}, "id");
        QVERIFY(a > 0);
        QCOMPARE(b, a + 1);
        auto row = c.first("SELECT tr_dt FROM qntr_master WHERE id = ?", {b});
        QVERIFY(row);
        QCOMPARE(row->date("tr_dt"), QDate(2017, 5, 2));
    }

    void values_round_trip()
    {
        auto& c = fx->db();
        c.exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, prt, entr_tp) VALUES (?,?,?,?,?,?)",
               {fx->fid, 5, QDate(2017, 6, 30), Money::from_text("1234567.8912"), QString("ಬ್ಯಾಡಗಿ D'Souza"), 0});
        auto row = c.first("SELECT credit, debit, prt, tr_dt FROM cash_book WHERE hd_id = 5");
        QVERIFY(row);
        QCOMPARE(row->money("credit"), Money::from_text("1234567.8912"));
        QVERIFY(row->is_null("debit"));
        QCOMPARE(row->text("prt"), QString("ಬ್ಯಾಡಗಿ D'Souza"));
        QCOMPARE(row->date("TR_DT"), QDate(2017, 6, 30));
        // Sums of money stay exact, on both backends.
        c.exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit) VALUES (?,?,?,?)", {fx->fid, 5, QDate(2017, 7, 1), Money::from_text("0.0088")});
        QCOMPARE(Money::from_db(c.scalar("SELECT SUM(credit) FROM cash_book WHERE hd_id = 5")), Money::from_text("1234567.90"));
        // An empty sum is NULL, read as zero.
        QCOMPARE(Money::from_db(c.scalar("SELECT SUM(credit) FROM cash_book WHERE hd_id = 999")), Money());
    }

    void text_compares_without_case()
    {
        auto& c = fx->db();
        c.exec("INSERT INTO head_master (fid, hd_nm) VALUES (?, ?)", {fx->fid, "Cash Account"});
        QCOMPARE(c.scalar("SELECT count(*) FROM head_master WHERE hd_nm = ?", {"CASH account"}).toInt(), 1);
        QCOMPARE(c.scalar("SELECT count(*) FROM head_master WHERE hd_nm LIKE ? ESCAPE '\\'", {db::like_prefix("cash")}).toInt(), 1);
    }

    void like_escape_matches_literally()
    {
        auto& c = fx->db();
        c.exec("INSERT INTO head_master (fid, hd_nm) VALUES (?, ?)", {fx->fid, "100% Pure"});
        c.exec("INSERT INTO head_master (fid, hd_nm) VALUES (?, ?)", {fx->fid, "1000 Pure"});
        QCOMPARE(c.scalar("SELECT count(*) FROM head_master WHERE hd_nm LIKE ? ESCAPE '\\'", {db::like_prefix("100%")}).toInt(), 1);
        QCOMPARE(c.scalar("SELECT count(*) FROM head_master WHERE hd_nm LIKE ? ESCAPE '\\'", {db::like_prefix("10_0")}).toInt(), 0);
    }

    void date_parts()
    {
        auto& c = fx->db();
        const QString sql = "SELECT " + db::year_of(c, "tr_dt") + " AS y, " + db::month_of(c, "tr_dt") + " AS m FROM qntr_master WHERE tr_dt = ?";
        auto row = c.first(sql, {QDate(2017, 5, 2)});
        QVERIFY(row);
        QCOMPARE(row->i64("y"), qint64(2017));
        QCOMPARE(row->i64("m"), qint64(5));
    }

    void failed_transaction_leaves_nothing()
    {
        auto& c = fx->db();
        const qint64 before = c.scalar("SELECT count(*) FROM cash_book").toLongLong();
        try {
            db::Transaction tx(c, {"cash_book"});
            c.exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit) VALUES (?,?,?,?)", {fx->fid, 7, QDate(2017, 8, 1), Money(10)});
            c.exec("INSERT INTO no_such_table (x) VALUES (1)");
            tx.commit();
            QFAIL("the second statement should fail");
        } catch (const db::Error&) {
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM cash_book").toLongLong(), before);
        // The connection is usable afterwards, and a committed transaction keeps its rows.
        {
            db::Transaction tx(c);
            c.exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit) VALUES (?,?,?,?)", {fx->fid, 7, QDate(2017, 8, 1), Money(10)});
            tx.commit();
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM cash_book").toLongLong(), before + 1);
    }

    void inner_failure_undoes_outer()
    {
        auto& c = fx->db();
        const qint64 before = c.scalar("SELECT count(*) FROM qntr_master").toLongLong();
        db::Transaction outer(c);
        c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 9, 1)});
        {
            db::Transaction inner(c);  // left without commit: a failed step
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, outer.commit());
        QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before);
    }

    void scratch_tables_are_private()
    {
        auto& c = fx->db();
        c.exec("INSERT INTO tmp_print (fid) VALUES (?)", {fx->fid});
        QCOMPARE(c.scalar("SELECT count(*) FROM tmp_print").toInt(), 1);
        // A second copy of the program on the same database sees none of these rows.
        db::Connection other("tst_other", c.link().target(), false);
        schema::create_scratch_tables(other);
        QCOMPARE(other.scalar("SELECT count(*) FROM tmp_print").toInt(), 0);
        other.exec("INSERT INTO tmp_print (fid) VALUES (?)", {99});
        other.exec("INSERT INTO tmp_print (fid) VALUES (?)", {99});
        QCOMPARE(c.scalar("SELECT count(*) FROM tmp_print").toInt(), 1);
    }

    // A statement the connection runs again (SQLite keeps them prepared) sees the database
    // as it is at each run: another copy's committed rows, a changed table; it leaves no
    // read open that would hold back a drop, and a failed run spoils no later one.
    void statements_run_again_see_the_database_as_it_is_now()
    {
        auto& c = fx->db();
        c.exec("CREATE TABLE tst_runs (id INTEGER PRIMARY KEY, nm VARCHAR(10))");
        c.exec("INSERT INTO tst_runs (id, nm) VALUES (?, ?)", {1, "one"});
        c.exec("INSERT INTO tst_runs (id, nm) VALUES (?, ?)", {2, "two"});
        const QString count = "SELECT COUNT(*) FROM tst_runs WHERE id > ?";
        const QString first = "SELECT * FROM tst_runs WHERE id >= ? ORDER BY id";
        QCOMPARE(c.scalar(count, {0}).toInt(), 2);  // read one row of several
        QCOMPARE(c.first(first, {1})->text("nm"), QString("one"));
        {
            db::Connection other("tst_runs_other", c.link().target(), false);
            other.exec("INSERT INTO tst_runs (id, nm) VALUES (?, ?)", {3, "three"});
        }
        QCOMPARE(c.scalar(count, {0}).toInt(), 3);

        QVERIFY_THROWS_EXCEPTION(db::Error, c.exec("INSERT INTO tst_runs (id, nm) VALUES (?, ?)", {3, "again"}));
        c.exec("INSERT INTO tst_runs (id, nm) VALUES (?, ?)", {4, "four"});
        QCOMPARE(c.scalar(count, {0}).toInt(), 4);
        {
            db::Connection other("tst_runs_other", c.link().target(), false);
            other.exec("INSERT INTO tst_runs (id, nm) VALUES (?, ?)", {5, "five"});
        }
        {
            db::Transaction tx(c);
            c.exec("UPDATE tst_runs SET nm = ? WHERE id = ?", {"FIVE", 5});
            tx.commit();
        }
        QCOMPARE(c.scalar(count, {0}).toInt(), 5);

        const QString named = "SELECT nm, id FROM tst_runs WHERE id >= ? ORDER BY id";
        QCOMPARE(c.first(named, {2})->text("nm"), QString("two"));
        c.exec("ALTER TABLE tst_runs ADD COLUMN qty INTEGER");
        c.exec("UPDATE tst_runs SET qty = id * 10");
        const auto row = c.first(first, {2});
        QVERIFY(row);
        QCOMPARE(row->names().size(), size_t(3));
        QCOMPARE(row->i64("qty"), 20);
        QCOMPARE(c.first(named, {2})->i64("id"), 2);
        QCOMPARE(c.scalar(count, {0}).toInt(), 5);
        c.exec("DROP TABLE tst_runs");
        QVERIFY(!c.catalog().table_exists("tst_runs"));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.scalar(count, {0}));
    }

    void identifiers_are_checked()
    {
        QVERIFY(db::is_identifier("cash_book"));
        QVERIFY(!db::is_identifier("cash_book; drop table x"));
        QVERIFY(!db::is_identifier("1abc"));
        QVERIFY_THROWS_EXCEPTION(db::Error, fx->db().insert_row("x y", {{"a", 1}}));
    }

    // A text longer than its column's declared length is refused before the statement
    // runs, the same on both backends; at the length it is stored.
    void texts_longer_than_their_column_are_refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("text_param");
        QTest::newRow("insert") << "INSERT INTO head_master (fid, hd_nm) VALUES (?, ?)" << 1;
        QTest::newRow("insert with expressions") << "INSERT INTO head_master (fid, pls, hd_nm) VALUES (?, COALESCE(?, ''), ?)" << 2;
        QTest::newRow("insert returning") << "INSERT INTO head_master (fid, hd_nm) VALUES (?, ?) RETURNING hd_id" << 1;
        QTest::newRow("update") << "UPDATE head_master SET pls = ?, hd_nm = ? WHERE fid = ?" << 1;
        QTest::newRow("lower case") << "update head_master set hd_nm=? where fid=?" << 0;
    }
    void texts_longer_than_their_column_are_refused()
    {
        QFETCH(QString, sql);
        QFETCH(int, text_param);
        auto& c = fx->db();
        const auto params = [&](const QString& text) {
            db::Params p;
            const int n = int(sql.count('?'));
            for (int i = 0; i < n; ++i) p.push_back(i == text_param ? db::Param(text) : db::Param(fx->fid + 1000));
            if (sql.contains("pls")) p[sql.startsWith("UPDATE") ? 0 : 1] = QString("Byadgi");
            return p;
        };
        const qint64 before = c.scalar("SELECT count(*) FROM head_master").toLongLong();
        try {
            c.exec(sql, params(QString(10000, 'x')));
            QFAIL("a 10,000-character name was stored");
        } catch (const db::Error& e) {
            QVERIFY2(e.text().contains("hd_nm") && e.text().contains("250"), qPrintable(e.text()));
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM head_master").toLongLong(), before);
        c.exec(sql, params(QString(250, 'y')));   // at the length: stored or updated
        QVERIFY_THROWS_EXCEPTION(db::Error, c.insert_row("head_master", {{"fid", 1}, {"hd_nm", QString(251, 'z')}}));
        c.exec("DELETE FROM head_master WHERE fid = ?", {fx->fid + 1000});
    }

    // Many rows go in many a statement: every row whole and in its place, over a count that
    // fills some statements and leaves a short last one; a row with a value missing is
    // refused before any is written.
    void many_rows_inserted_in_runs()
    {
        auto& c = fx->db();
        c.exec("DELETE FROM tmp_hd_dtls");
        std::vector<db::Params> rows;
        for (int i = 0; i < 1000; ++i)
            rows.push_back({fx->fid, i, QString("Bill No-%1").arg(i), Money(i) + Money::from_text("0.25"),
                            i % 3 ? db::Param() : db::Param(Money(7))});
        const QStringList cols{"fid", "hid", "prt", "credit", "debit"};
        c.insert_rows("tmp_hd_dtls", cols, rows);
        const db::Rows back = c.query("SELECT hid, prt, credit, debit FROM tmp_hd_dtls ORDER BY hid");
        QCOMPARE(back.size(), rows.size());
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(back[size_t(i)].i64("hid"), qint64(i));
            QCOMPARE(back[size_t(i)].text("prt"), QString("Bill No-%1").arg(i));
            QCOMPARE(back[size_t(i)].money("credit"), Money(i) + Money::from_text("0.25"));
            QCOMPARE(back[size_t(i)].is_null("debit"), i % 3 != 0);
        }
        c.exec("DELETE FROM tmp_hd_dtls");
        rows[600] = {fx->fid, 600};
        QVERIFY_THROWS_EXCEPTION(db::Error, c.insert_rows("tmp_hd_dtls", cols, rows));
        QCOMPARE(c.scalar("SELECT count(*) FROM tmp_hd_dtls").toLongLong(), 0);
    }

    // A progress step that works the event loop may save while a report's rows still come:
    // the save runs whole, and the report reads every one of its rows.
    void a_save_inside_a_row_callback()
    {
        auto& c = fx->db();
        const qint64 before = c.scalar("SELECT count(*) FROM qntr_master").toLongLong();
        int seen = 0;
        c.each_row("SELECT x FROM (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3) t ORDER BY x", {}, [&](db::Row& r) {
            if (++seen == 1) {
                db::Transaction tx(c, {"qntr_master"});
                c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 11, 1)});
                tx.commit();
            }
            return r.i64("x") == seen;
        });
        QCOMPARE(seen, 3);
        QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before + 1);
    }

    // Within a transaction on a server the statements whose answers are not waited for go
    // together: a save of many rows costs the same few round trips as one of a few, reads
    // within it see its own writes, and a statement that fails is told by its own words,
    // at the save's next wait, with nothing stored.
    void a_transaction_sends_its_statements_together_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("failing");   // the row whose statement fails (-1: none)
        QTest::newRow("3 rows") << 3 << -1;
        QTest::newRow("200 rows") << 200 << -1;
        QTest::newRow("the 150th of 200 fails") << 200 << 150;
    }
    void a_transaction_sends_its_statements_together()
    {
        QFETCH(int, rows);
        QFETCH(int, failing);
        auto& c = fx->db();
        const qint64 before = c.scalar("SELECT count(*) FROM qntr_master").toLongLong();
        const quint64 trips = c.link().round_trips();
        QString told;
        try {
            db::Transaction tx(c, {"qntr_master"});
            for (int i = 0; i < rows; ++i)
                c.exec(i == failing ? "INSERT INTO qntr_master (no_such_column) VALUES (?)"
                                    : "INSERT INTO qntr_master (tr_dt) VALUES (?)",
                       {QDate(2017, 10, 1)});
            QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before + rows);
            tx.commit();
        } catch (const db::Error& e) {
            told = e.text();
        }
        if (failing >= 0) {
            QVERIFY2(told.contains("no_such_column"), qPrintable(told));
            QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before);
            return;
        }
        QCOMPARE(told, QString());
        QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before + rows);
        // The lock, the read, what was sent after it, COMMIT.
        if (!c.is_sqlite()) QVERIFY2(c.link().round_trips() - trips <= 5, qPrintable(QString::number(c.link().round_trips() - trips)));
    }

    // Work that is no document commits in one wait on a server, and so does a save once the
    // connection knows that the database keeps save marks: its statements, a read sent ahead,
    // the mark and COMMIT go together; a statement of it that fails is told in its own words
    // (a save's: not saved) and undoes the rest, the read's rows never taken.
    void a_transaction_commits_in_one_wait_data()
    {
        QTest::addColumn<int>("failing");   // the row whose statement fails (-1: none)
        QTest::addColumn<bool>("save");     // a document's save (Transaction::commit)
        QTest::newRow("all stored") << -1 << false;
        QTest::newRow("the second of three fails") << 1 << false;
        QTest::newRow("a save, all stored") << -1 << true;
        QTest::newRow("a save, the second of three fails") << 1 << true;
    }
    void a_transaction_commits_in_one_wait()
    {
        QFETCH(int, failing);
        QFETCH(bool, save);
        auto& c = fx->db();
        if (save) {
            // The connection's first save asks whether the database keeps marks.
            db::Transaction first(c);
            first.stores();
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 10, 1)});
            first.commit();
        }
        const qint64 before = c.scalar("SELECT count(*) FROM qntr_master").toLongLong();
        const quint64 trips = c.link().round_trips();
        std::optional<qint64> seen;
        QString told;
        try {
            db::Transaction tx(c);
            for (int i = 0; i < 3; ++i)
                c.exec(i == failing ? "INSERT INTO qntr_master (no_such_column) VALUES (?)"
                                    : "INSERT INTO qntr_master (tr_dt) VALUES (?)",
                       {QDate(2017, 10, 1)});
            c.ahead().read_ahead("SELECT count(*) AS n FROM qntr_master", {}, [&](db::Row&& r) { seen = r.i64("n"); });
            if (save) {
                tx.stores();
                tx.describe({"Voucher No 1", "qntr_master 1", 1, 0});
                tx.commit();
            } else {
                tx.commit_in_one_wait();
            }
        } catch (const db::Error& e) {
            told = e.text();
        }
        if (failing >= 0) {
            QVERIFY2(told.contains("no_such_column"), qPrintable(told));
            if (save) QVERIFY2(told.contains("this document was not saved"), qPrintable(told));
            QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before);
            if (!c.is_sqlite()) QVERIFY(!seen);
            // The connection goes on as before.
            QCOMPARE(c.scalar("SELECT 1").toInt(), 1);
            return;
        }
        QCOMPARE(told, QString());
        QCOMPARE(seen, std::optional<qint64>(before + 3));
        QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before + 3);
        // BEGIN, the rows, the read and COMMIT: one wait, and the count read after it.
        if (!c.is_sqlite()) QCOMPARE(c.link().round_trips() - trips, quint64(2));
    }

    // A read sent ahead within a transaction comes with the transaction's next wait: one
    // round trip for both, its rows seeing the transaction's own writes; a read that fails
    // is told by that wait, in its own words. Elsewhere it is read at once.
    void a_read_sent_ahead_comes_with_the_next_wait()
    {
        auto& c = fx->db();
        const qint64 before = c.scalar("SELECT count(*) FROM qntr_master").toLongLong();
        std::optional<qint64> seen;
        c.ahead().read_ahead("SELECT count(*) AS n FROM qntr_master", {}, [&](db::Row&& r) { seen = r.i64("n"); });
        QCOMPARE(seen, std::optional<qint64>(before));
        {
            db::Transaction tx(c, {"qntr_master"});
            c.exec("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 10, 1)});
            c.settle();
            seen.reset();
            const quint64 trips = c.link().round_trips();
            c.ahead().read_ahead("SELECT count(*) AS n FROM qntr_master", {}, [&](db::Row&& r) { seen = r.i64("n"); });
            if (!c.is_sqlite()) QVERIFY(!seen);
            QCOMPARE(c.scalar("SELECT 1").toInt(), 1);
            QCOMPARE(seen, std::optional<qint64>(before + 1));
            if (!c.is_sqlite()) QCOMPARE(c.link().round_trips() - trips, quint64(1));
            tx.rollback();
        }
        QString told;
        try {
            db::Transaction tx(c);
            c.ahead().read_ahead("SELECT no_such_column FROM qntr_master", {}, [](db::Row&&) {});
            c.scalar("SELECT 1");
            tx.commit();
        } catch (const db::Error& e) {
            told = e.text();
        }
        QVERIFY2(told.contains("no_such_column"), qPrintable(told));
        QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master").toLongLong(), before);
    }
};

QTEST_MAIN(TstDb)
#include "tst_db.moc"
