#include "common/mdl_connection.h"
#include "platform/settings.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real program, run as a process in a program folder of its own with a firm and a
// year, ends cleanly: asked to end while the road in is open (after the database has
// been opened), it exits with status 0, not with a crash on the way out.
class TstProgramExit : public QObject {
    Q_OBJECT

    static QString program()
    {
        return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../yardbooks");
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
        // The program takes its folder from where it lies: a copy of its own here.
        const QString exe = dir.filePath("yardbooks");
        QVERIFY(QFile::copy(program(), exe));
        {
            QFile ini(dir.filePath("cnI.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[DATABASE]\r\nPATH=.\r\n");
        }
        platform::set_program_folder(dir.path());
        set_catalog_names("Q1718", "Q1617");
        main_db().exec("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {"Exit Traders", "Byadgi"});
        main_db().exec("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {QDate(2017, 4, 1), QDate(2018, 3, 31)});
        reset_connections();
        platform::set_program_folder(QString());

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(exe, {});
        QVERIFY(p.waitForStarted(10000));
        // The file DSN is written once the start-up form has opened the database.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("Q1718.dsn")), 60000);
        QTest::qWait(wait_ms);
        QCOMPARE(p.state(), QProcess::Running);
        p.terminate();   // the desktop's request to end, as at log-out
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_MAIN(TstProgramExit)
#include "tst_program_exit.moc"
