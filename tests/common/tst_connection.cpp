#include "engine/app/mdl_start_up.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "support/fixture.h"
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

// Opening the current-year and previous-year databases from the settings file, and
// the settings flags as the forms read them.
class TstConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    struct FlagReader {
        const char* name;
        bool (*read)();
        const char* section;
        const char* key;
        const char* word;
    };
    static const FlagReader* readers()
    {
        static const FlagReader r[] = {
            {"trd", read_trd_flag, "TRD", "NEW", "YES"},
            {"ind_wt", read_ind_wt_flag, "IND", "WT", "YES"},
            {"rmc", read_rmc_flag, "RMC", "NEED", "YES"},
            {"hubli", read_hubli_flag, "HUBLI", "REQ", "YES"},
            {"three_digits", read_three_digits_flag, "DIGITS", "THREE", "YES"},
            {"cash_old", read_cash_old_flag, "CASH", "REQ", "OLD"},
            {"tri", read_tri_flag, "TRI", "NEW", "YES"},
        };
        return r;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init() { fx->write_ini(QString()); }

    void embedded_files_beside_the_program()
    {
        if (fx->is_postgres()) QSKIP("embedded database only");
        fx->write_ini("[DATABASE]\r\n[FONT]\r\nNAME=Nudi 01 e\r\n");
        open_connection();
        QCOMPARE(session().server_name, QString("."));
        QCOMPARE(session().database_name, QString("Q1718"));
        QCOMPARE(main_db().link().target().sqlite_file, fx->path("Q1718.sqlite"));
        QVERIFY(QFileInfo::exists(fx->path("Q1718.sqlite")));

        // The previous year's database is only read: a missing file is an error, and
        // no empty one is made in its place.
        QVERIFY_THROWS_EXCEPTION(db::Error, open_old_connection());
        QVERIFY(!QFileInfo::exists(fx->path("Q1617.sqlite")));
        QVERIFY(!old_connection_open());

        fx->make_previous_year();
        QVERIFY(old_connection_open());
        QCOMPARE(old_db().link().target().sqlite_file, fx->path("Q1617.sqlite"));
        // Without PATH the previous-year opening leaves the server name empty...
        QCOMPARE(session().server_name, QString());
        // ... until the next current-year opening.
        open_connection();
        QCOMPARE(session().server_name, QString("."));
        close_old_connection();
    }

    void server_name_follows_the_setting()
    {
        open_connection();
        QCOMPARE(session().server_name, fx->database_path_setting());
        QCOMPARE(session().database_name, QString("Q1718"));
    }

    void closing_keeps_main_usable()
    {
        fx->make_previous_year();
        QVERIFY(old_connection_open());
        QCOMPARE(old_db().scalar("SELECT count(*) FROM firm_master").toInt(), 0);
        open_connection();
        close_old_connection();
        QVERIFY(!old_connection_open());
        QCOMPARE(main_db().scalar("SELECT count(*) FROM firm_master").toInt(), 1);
        // close_connection ends an operation; the next one runs without reopening.
        close_connection();
        QCOMPARE(main_db().scalar("SELECT fnm FROM firm_master").toString(), QString("Test Traders"));
    }

    // On a server a session's opening waits once for what this copy needs: its lock, and at
    // the database's first opening the marks of the lines left pending, go with the scratch
    // tables, in their wait (across a wide link each wait is a round trip of the start).
    void a_session_takes_its_copy_lock_in_one_wait_data()
    {
        QTest::addColumn<bool>("first");
        QTest::newRow("the database's first opening") << true;
        QTest::newRow("a session opened again") << false;
    }
    void a_session_takes_its_copy_lock_in_one_wait()
    {
        if (!fx->is_postgres()) QSKIP("a server's session only");
        QFETCH(bool, first);
        open_connection();
        db::Connection* c = &main_db();
        const qint64 pid = fx->backend_pid();
        if (first) reset_connections();
        else c->link().close();
        // The server ends the closed session a moment after the program hung up, and this
        // copy's lock with it: until then the next session finds the lock held and asks again.
        QVERIFY(fx->session_ended(pid));
        QMap<QString, QList<quint64>> waits;
        db::set_statement_hook([&](const QString& sql) {
            for (const char* s : {"pg_try_advisory_lock", "pending_copy", "CREATE TEMPORARY TABLE"})
                if (sql.contains(s)) waits[s] << c->link().round_trips();
        });
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
        open_connection();
        QVERIFY(!waits.value("CREATE TEMPORARY TABLE").isEmpty());
        const quint64 tables = waits.value("CREATE TEMPORARY TABLE").constLast();
        QCOMPARE(waits.value("pg_try_advisory_lock"), QList<quint64>{tables});
        QCOMPARE(waits.value("pending_copy"), first ? (QList<quint64>{tables, tables}) : QList<quint64>{});
    }

    // On a server a session's opening is one wait, whatever the session needs: its LISTEN
    // for the tables' change notifications, the scratch tables, this copy's lock, the
    // session's catalog and, at the database's first opening, the base schema's looks and
    // the marks of the lines left pending. A new database, which refuses that wait (the
    // base schema is not there yet), is made in waits of its own and opened all the same.
    void a_sessions_opening_is_one_wait_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::newRow("the database's first opening") << "first";
        QTest::newRow("a session opened again") << "again";
        QTest::newRow("a new database") << "new";
    }
    void a_sessions_opening_is_one_wait()
    {
        if (!fx->is_postgres()) QSKIP("a server's session only");
        QFETCH(QString, opening);
        open_connection();
        db::Connection& c = main_db();
        const QString current = current_catalog(), previous = previous_catalog();
        const QString made = QString("yb_t%1_made").arg(QCoreApplication::applicationPid());
        db::Target server = c.link().target();
        server.pg_database = "postgres";
        db::Connection admin("yb_admin", server, false);
        const auto drop_made = [&] { admin.exec("DROP DATABASE IF EXISTS " + made + " WITH (FORCE)"); };
        drop_made();
        const auto back = qScopeGuard([&] {
            set_catalog_names(current, previous);
            open_connection();
            drop_made();
        });
        const qint64 pid = fx->backend_pid();
        if (opening == "new") set_catalog_names(made, made + "_old");
        else if (opening == "first") reset_connections();
        else c.link().close();
        // This copy's lock goes with the closed session once the server has ended it.
        if (opening != "new") QVERIFY(fx->session_ended(pid));
        const quint64 before = c.link().round_trips();
        open_connection();
        QCOMPARE(&main_db(), &c);
        if (opening != "new") QCOMPARE(c.link().round_trips() - before, quint64(1));
        QCOMPARE(c.scalar("SELECT count(*) FROM pg_listening_channels() WHERE pg_listening_channels = 'yb_changes'").toInt(), 1);
        QVERIFY(c.catalog().table_exists("firm_master"));
        QCOMPARE(c.scalar("SELECT count(*) FROM tmp_dts").toInt(), 0);
    }

    void unknown_path_is_a_clear_error_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("server instance") << "MYPC\\SQLEXPRESS";
        QTest::newRow("other scheme") << "mysql://localhost";
        QTest::newRow("bad host") << "postgresql://db server";
        QTest::newRow("bad port") << "postgresql://localhost:99999";
    }
    void unknown_path_is_a_clear_error()
    {
        QFETCH(QString, path);
        fx->write_ini("[DATABASE]\r\nPATH=" + path + "\r\n");
        for (void (*opener)() : {open_connection, open_old_connection}) {
            try {
                opener();
                QFAIL("opening should fail");
            } catch (const db::Error& e) {
                QVERIFY2(e.text().contains("PATH") && e.text().contains("DATABASE") && e.text().contains("cnI.ini"),
                         qPrintable(e.text()));
            }
        }
        // Nothing goes on quietly with the database that was open before.
        QVERIFY_THROWS_EXCEPTION(db::Error, main_db());
        QVERIFY(!old_connection_open());
        // A good setting again: back to the same database.
        fx->write_ini(QString());
        open_connection();
        QCOMPARE(main_db().scalar("SELECT count(*) FROM firm_master").toInt(), 1);
    }

    // The longest wait for the server: a value that is no whole number above 0 takes the
    // default, one above a day is taken as a day, and the connection opens with it.
    void timeout_setting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("seconds");
        QTest::newRow("empty") << "" << 60;
        QTest::newRow("not a number") << "abc" << 60;
        QTest::newRow("zero") << "0" << 60;
        QTest::newRow("below zero") << "-5" << 60;
        QTest::newRow("a fraction") << "1.5" << 60;
        QTest::newRow("whole seconds") << " 90 " << 90;
        QTest::newRow("a day") << "86400" << 86400;
        QTest::newRow("past the milliseconds of 32 bits") << "2147484" << 86400;
        QTest::newRow("past 32 bits") << "99999999999" << 86400;
    }
    void timeout_setting()
    {
        QFETCH(QString, value);
        QFETCH(int, seconds);
        fx->write_ini("TIMEOUT=" + value + "\r\n");
        const auto restore = qScopeGuard([&] {
            fx->write_ini(QString());
            reset_connections();
        });
        QCOMPARE(database_timeout_seconds(), seconds);
        reset_connections();
        open_connection();
        QCOMPARE(main_db().link().target().timeout_seconds, seconds);
        if (fx->is_postgres()) {
            // The server ends a session left idle in a transaction after the bound; it counts
            // no time of a statement's own (a report read slowly runs on while it is read).
            QCOMPARE(main_db()
                         .scalar("SELECT setting FROM pg_settings WHERE name = 'idle_in_transaction_session_timeout'")
                         .toLongLong(),
                     qint64(seconds) * 1000);
            QCOMPARE(main_db().scalar("SELECT setting FROM pg_settings WHERE name = 'statement_timeout'").toLongLong(), qint64(0));
        }
    }

    void flag_readers_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        for (int i = 0; i < 7; ++i) {
            const FlagReader& r = readers()[i];
            const QString word = r.word;
            QTest::addRow("%s switch word", r.name) << i << word << true;
            QTest::addRow("%s lower case", r.name) << i << word.toLower() << false;
            QTest::addRow("%s other word", r.name) << i << (word == "OLD" ? "YES" : "NO") << false;
            QTest::addRow("%s absent", r.name) << i << QString() << false;
        }
    }
    void flag_readers()
    {
        QFETCH(int, which);
        QFETCH(QString, value);
        QFETCH(bool, on);
        const FlagReader& r = readers()[which];
        const QString section = QString("[%1]\r\n").arg(r.section);
        fx->write_ini(value.isNull() ? section : section + r.key + "=" + value + "\r\n");
        QCOMPARE(r.read(), on);
        // Read afresh each time: a changed file counts at the next read.
        fx->write_ini(section + r.key + "=" + (on ? "no" : r.word) + "\r\n");
        QCOMPARE(r.read(), !on);
    }

    void font_name_read_as_written()
    {
        fx->write_ini("[FONT]\r\nNAME=Nudi 01 e\r\n");
        QCOMPARE(read_font_name(), QString("Nudi 01 e"));
        fx->write_ini(QString());
        QCOMPARE(read_font_name(), QString());
    }

    void mode_flag_only_turns_on()
    {
        session().mode_flag = false;
        set_mode_flag();
        QVERIFY(session().mode_flag);
        set_mode_flag();
        QVERIFY(session().mode_flag);
    }
};

QTEST_MAIN(TstConnection)
#include "tst_connection.moc"
