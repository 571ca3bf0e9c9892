#include "screens/app/frm_main_form_mer.h"
#include "screens/app/program_forms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "screens/masters/frm_tds_rates.h"
#include "screens/platform/forms/application.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>

namespace {

// The environment variable that makes this test program the child of its own test: the
// program's run from the main menu, in the program folder it names.
const char* const kChildFolder = "YB_EXIT_TEST_MENU_FOLDER";
// Written by the child once the menu's modal message is up.
const char* const kModalMarker = "modal-is-open";
// Set for a child that asks the menu's own question with Esc.
const char* const kChildEscape = "YB_EXIT_TEST_MENU_ESCAPE";
// The environment variable of a child that opens its database in the program folder it
// names and then ends the process at once.
const char* const kExitChildFolder = "YB_EXIT_TEST_EXIT_FOLDER";
constexpr int kExitStatus = 3;

// The child: the database opened (the first of Qt's database work being the pool's own
// connection, as in a benchmark's process), then exit() with the application still there,
// as a benchmark ends on a failed statement.
int run_exit_child(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::set_program_folder(qEnvironmentVariable(kExitChildFolder));
    set_catalog_names("Q1718", "Q1617");
    open_connection();
    main_db().scalar("SELECT COUNT(*) FROM firm_master");
    std::exit(kExitStatus);
}

// The child: the program's own run (its signals and ways out) from the main menu of the
// folder's firm and year, with a modal window over it: the menu's "Want to Close this
// Application?" box, or the TDS rates form its load opens while no rates are stored.
int run_menu_child(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = qEnvironmentVariable(kChildFolder);
    platform::set_program_folder(folder);
    set_catalog_names("Q1718", "Q1617");
    return run_program(app, [folder] {
        Session& s = session();
        const auto firm = main_db().first("SELECT fid, fnm, pls FROM firm_master");
        const auto year = main_db().first("SELECT yr_id, yr_fr, yr_to FROM trnct_master");
        s.current_fid = s.fid_arg = firm->i64("fid");
        s.firm_name = firm->text("fnm");
        s.firm_place = firm->text("pls");
        s.current_yr_id = year->i64("yr_id");
        s.year_from = year->date("yr_fr");
        s.year_to = year->date("yr_to");
        if (qEnvironmentVariableIsSet(kChildEscape))
            QTimer::singleShot(0, [] { QTest::keyClick(forms::find<frm_main_form_mer>(), Qt::Key_Escape); });
        auto* watch = new QTimer(qApp);
        QObject::connect(watch, &QTimer::timeout, [watch, folder] {
            if (!QApplication::activeModalWidget()) return;
            QFile(QDir(folder).filePath(kModalMarker)).open(QIODevice::WriteOnly);
            watch->stop();
        });
        watch->start(20);
        show_main_menu();
    });
}

}

// The real program, run as a process in a program folder of its own, ends cleanly when
// the desktop asks it to (SIGTERM at log-out, SIGINT or SIGHUP from a terminal), whatever
// loop runs at the time: on the road in, in a message box before the main loop has
// started, in a modal message over the main menu. It exits with status 0 within moments,
// not with a crash on the way out, and leaves its database whole.
class TstProgramExit : public QObject {
    Q_OBJECT

    static QString program()
    {
        return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../yardbooks");
    }

    static void write_ini(const QTemporaryDir& dir)
    {
        QFile ini(dir.filePath("cnI.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[DATABASE]\r\nPATH=.\r\n");
    }

    // A firm and a year in the folder's database, as the program finds them at a later start.
    static void seed_firm_and_year(const QTemporaryDir& dir)
    {
        platform::set_program_folder(dir.path());
        set_catalog_names("Q1718", "Q1617");
        main_db().exec("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {"Exit Traders", "Byadgi"});
        main_db().exec("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {QDate(2017, 4, 1), QDate(2018, 3, 31)});
        reset_connections();
        platform::set_program_folder(QString());
    }

    static QProcessEnvironment offscreen()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // Starts `exe` (a program of this folder, or this test as the child) in the offscreen
    // window system.
    static void start(QProcess& p, const QString& exe, const QProcessEnvironment& env)
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(exe, {});
        QVERIFY(p.waitForStarted(10000));
    }

    // The program copied into `dir` with its settings: it takes its folder from where it lies.
    static QString program_in(const QTemporaryDir& dir)
    {
        const QString exe = dir.filePath("yardbooks");
        if (!QFile::copy(program(), exe)) return QString();
        write_ini(dir);
        return exe;
    }

    // Sends the signal and expects the program gone with status 0 within two seconds.
    static void expect_clean_end(QProcess& p, int sig)
    {
        QCOMPARE(p.state(), QProcess::Running);
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(p.processId()), sig);
        const bool ended = p.waitForFinished(2000);
        if (!ended) {
            p.kill();
            p.waitForFinished(10000);
        }
        QVERIFY2(ended, "the program was still running two seconds after the signal");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(clock.elapsed() < 2000);
    }

    // The database file passes SQLite's own check and still holds what was stored.
    static void expect_whole_database(const QTemporaryDir& dir, int firms)
    {
        platform::set_program_folder(dir.path());
        set_catalog_names("Q1718", "Q1617");
        QCOMPARE(main_db().scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(main_db().first("SELECT COUNT(*) AS n FROM firm_master")->i64("n"), qint64(firms));
        QVERIFY(main_db().first("SELECT COUNT(*) AS n FROM trnct_master"));
        reset_connections();
        platform::set_program_folder(QString());
    }

private slots:
    void ends_with_status_zero_data()
    {
        QTest::addColumn<int>("wait_ms");
        QTest::newRow("on the start-up form") << 0;
        QTest::newRow("on the login form") << 4000;
    }
    void ends_with_status_zero()
    {
        QFETCH(int, wait_ms);
        if (!QFile::exists(program())) QSKIP("the program is not built beside the tests");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = program_in(dir);
        QVERIFY(!exe.isEmpty());
        seed_firm_and_year(dir);

        QProcess p;
        start(p, exe, offscreen());
        // The file DSN is written once the start-up form has opened the database.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("Q1718.dsn")), 60000);
        QTest::qWait(wait_ms);
        expect_clean_end(p, SIGTERM);   // the desktop's request to end, as at log-out
        expect_whole_database(dir, 1);
    }

    // Started where no desktop runs (no display set, or one that cannot be opened, and no
    // window system chosen by the environment): one line on standard error that says the
    // program needs a desktop, and the program's own status, not Qt's abort.
    void ends_without_a_display_data()
    {
        QTest::addColumn<QString>("display");   // empty: none set
        QTest::addColumn<QString>("told");
        QTest::newRow("no display set") << "" << "no display is set";
        QTest::newRow("a display that cannot be opened") << ":97" << "the display \":97\" could not be opened";
    }
    void ends_without_a_display()
    {
        QFETCH(QString, display);
        QFETCH(QString, told);
        if (!QFile::exists(program())) QSKIP("the program is not built beside the tests");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = program_in(dir);
        QVERIFY(!exe.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) env.remove(v);
        if (!display.isEmpty()) env.insert("DISPLAY", display);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForStarted(10000));
        QVERIFY(p.waitForFinished(30000));
        const QStringList lines = QString::fromLocal8Bit(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), forms::kNoDisplayStatus);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.front().contains("needs a desktop (a display)"), qPrintable(lines.front()));
        QVERIFY2(lines.front().contains(told), qPrintable(lines.front()));
        // Nothing was made in the folder: the program ended before it looked at its database.
        QVERIFY(!QFile::exists(dir.filePath("Q1718.sqlite")));
    }

    // A first start in an empty folder waits in the "Create Firm" box before the main loop
    // has started: each of the signals still ends the program, and the new database is whole.
    void ends_in_the_first_start_box_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void ends_in_the_first_start_box()
    {
        QFETCH(int, sig);
        if (!QFile::exists(program())) QSKIP("the program is not built beside the tests");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = program_in(dir);
        QVERIFY(!exe.isEmpty());

        QProcess p;
        start(p, exe, offscreen());
        // The database is made by the start-up form's load, which then shows the box.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("Q1718.sqlite")), 60000);
        QTest::qWait(1500);
        expect_clean_end(p, sig);
        expect_whole_database(dir, 0);
    }

    // A modal window over the main menu: the menu's "Want to Close this Application?" box
    // (asked with Esc), or the TDS rates form its load opens before the menu shows.
    void ends_in_a_modal_window_of_the_main_menu_data()
    {
        QTest::addColumn<bool>("message");
        QTest::newRow("the menu's question") << true;
        QTest::newRow("the TDS rates form of its load") << false;
    }
    void ends_in_a_modal_window_of_the_main_menu()
    {
        QFETCH(bool, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        write_ini(dir);
        seed_firm_and_year(dir);
        if (message) {
            platform::set_program_folder(dir.path());
            set_catalog_names("Q1718", "Q1617");
            TdsRates rates;
            rates[0] = Money(20000);
            rates[1] = Money::from_text("5");
            save_tds_rates(session_books(), rates);
            reset_connections();
            platform::set_program_folder(QString());
        }

        QProcess p;
        QProcessEnvironment env = offscreen();
        env.insert(kChildFolder, dir.path());
        if (message) env.insert(kChildEscape, "1");
        start(p, QCoreApplication::applicationFilePath(), env);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(kModalMarker)), 60000);
        QTest::qWait(300);
        expect_clean_end(p, SIGTERM);
        expect_whole_database(dir, 1);
    }

    // A process that ends by exit() while its database is open (a benchmark whose statement
    // failed) ends with the status it gave, its connection closed on the way: no crash.
    void ends_by_exit_with_its_status()
    {
        QTemporaryDir dir;
        write_ini(dir);
        QProcess p;
        QProcessEnvironment env = offscreen();
        env.insert(kExitChildFolder, dir.path());
        // exit() leaves what its caller's frames hold undestroyed, by design: a leak checker
        // (the sanitizer build's) would tell of it and change the status.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), kExitStatus);
        // Closed, the database took its log back into the file.
        QVERIFY(QFile::exists(dir.filePath("Q1718.sqlite")));
        QVERIFY(!QFile::exists(dir.filePath("Q1718.sqlite-wal")));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildFolder)) return run_menu_child(argc, argv);
    if (qEnvironmentVariableIsSet(kExitChildFolder)) return run_exit_child(argc, argv);
    QApplication app(argc, argv);
    TstProgramExit t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_program_exit.moc"
