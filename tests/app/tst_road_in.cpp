#include "screens/admin/frm_shop.h"
#include "screens/admin/frm_sql_backup.h"
#include "screens/app/frmLogin.h"
#include "screens/app/frm_login.h"
#include "screens/app/sign_in_steps.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_edit_login.h"
#include "screens/app/frm_sel_op.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/frm_select_tr_yr.h"
#include "screens/app/frm_trnct_yr.h"
#include "engine/admin/mdl_backup.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_login.h"
#include "engine/app/mdl_start_up.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_trnct_yr.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/common/mdl_password.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_versions.h"
#include "engine/platform/settings.h"
#include "support/acting_user.h"
#include "support/fixture.h"
#include "support/loopback_listener.h"
#include "support/read_only_folder.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/sqlite_handle.h"
#include "support/tls_cluster.h"
#include "support/workstations.h"
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRadioButton>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QTest>

namespace {

template <typename T>
bool is_showing()
{
    T* f = forms::find<T>();
    return f && f->isVisible() && !f->is_unloading();
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, key, mods);
}
}

// The road in: start-up form, sign-in, start chooser, firm and year choosers, year
// creation and the password change, driven through their widgets.
class TstRoadIn : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // A server of the suite's own for the drivers' DSN, made when first needed.
    std::unique_ptr<TlsCluster> tls;
    int menu_opened = 0;
    int trading_opened = 0;
    int dashboard_opened = 0;
    int details_opened = 0;
    // Texts the modal "Notice" dialog showed, and the answer the yes/no dialog gives.
    QStringList notices;
    bool answer_yes = true;
    QString qewni_hash;

    db::Connection& db() { return fx->db(); }

    // Writes the start's DSN for the setting PATH `path` into `folder`, as Q1718.dsn.
    bool write_dsn_for(const QString& path, const QString& folder, QString* error)
    {
        const auto t = db::target_from_path(path, "Q1718", folder, error);
        if (!t) return false;
        const FileDsn dsn = start_up_dsn(*t);
        platform::set_program_folder(folder);
        write_file_dsn("Q1718", dsn.kind, dsn.attributes);
        platform::set_program_folder(fx->folder());
        return true;
    }

    void set_login_password(const QString& stored)
    {
        db().exec("DELETE FROM login");
        db().exec("INSERT INTO login (p_w) VALUES (?)", {stored});
    }
    QString stored_login_password() { return db().scalar("SELECT p_w FROM login").toString(); }

    void remove_years() { db().exec("DELETE FROM trnct_master"); }
    qint64 add_year(int first_year)
    {
        return fx->add_year(QDate(first_year, 4, 1), QDate(first_year + 1, 3, 31), false);
    }

    frm_select_Firm* open_firm_chooser()
    {
        auto* f = forms::get<frm_select_Firm>();
        f->show_modeless();
        f->List1->setFocus();
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        qewni_hash = hash_password("qewni");
    }
    void init()
    {
        forms::unload_all();
        ui::seam().reset();
        fx->write_ini(QString());
        reset_sign_in_tries();
        menu_opened = trading_opened = dashboard_opened = details_opened = 0;
        notices.clear();
        answer_yes = true;
        road_links() = default_road_links();
        road_links().main_menu = [this] { ++menu_opened; };
        road_links().trading = [this] { ++trading_opened; };
        road_links().dashboard = [this] { ++dashboard_opened; };
        road_links().firm_details_editor = [this] { ++details_opened; };
        ui::seam().on_modal = [this](Form* f) {
            if (auto* m = dynamic_cast<frm_msgbox*>(f)) notices << m->Label1->text();
            if (auto* yn = dynamic_cast<frm_yes_no*>(f)) (answer_yes ? yn->cmd_yes : yn->cmd_no)->click();
        };
        // One firm and one year, the firm not yet chosen.
        db().exec("DELETE FROM firm_master");
        remove_years();
        reset_session();
        fx->fid = fx->add_firm("Test Traders", "Byadgi", false);
        fx->yr_id = add_year(2017);
        set_login_password(qewni_hash);
        QFile::remove(fx->path("Q1718.dsn"));
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        road_links() = default_road_links();
        fx.reset();
        tls.reset();
    }

    // ---- start-up form ----

    void splash_with_firm_and_year_leads_to_login()
    {
        db().exec("DELETE FROM trnct_master");
        add_year(2015);
        add_year(2016);
        add_year(2017);
        auto* s = forms::get<frmSplash>();
        QVERIFY(s->firm_found());
        QCOMPARE(s->Label2->text(), QString("2015 - 2018"));
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(QFile::exists(fx->path(session().database_name + ".dsn")));
        QVERIFY(db().catalog().column_exists("prcs_master", "Received_it_nm"));
        QVERIFY(db().catalog().column_exists("cash_book", "is_ginning_tds"));
        QVERIFY(!forms::find<frmLogin>());

        s->finish_progress();
        QCOMPARE(s->ProgressBar1->value(), 200);
        QVERIFY(!forms::find<frmSplash>());
        QVERIFY(is_showing<frmLogin>());
    }

    // Across a wide link each wait is a round trip of the start: on a server the start makes
    // two from the connection to the sign-in, the session's opening (everything it needs in
    // one batch) and the start's reads with the upgrade's looks at the rows it repairs.
    void the_start_waits_twice_on_a_server()
    {
        if (!fx->is_postgres()) QSKIP("a server's waits only");
        // A first start repairs what the fixture's rows need; the one counted finds them mended.
        forms::get<frmSplash>()->finish_progress();
        forms::unload_all();
        db::Connection& c = db();
        const qint64 pid = fx->backend_pid();
        const quint64 before = c.link().round_trips();
        reset_connections();
        // This copy's lock goes with the closed session once the server has ended it.
        QVERIFY(fx->session_ended(pid));
        auto* s = forms::get<frmSplash>();
        QVERIFY(s->firm_found());
        s->finish_progress();
        QVERIFY(is_showing<frmLogin>());
        QCOMPARE(&db(), &c);
        QCOMPARE(c.link().round_trips() - before, quint64(2));
    }

    // The file DSN names the ODBC driver of this platform for the database in use and the
    // keys that driver reads (the PostgreSQL driver's SERVERNAME, PORT, DATABASE, SSLmode and
    // PQOPT; the SQLite driver's DATABASE), so an outside tool opens the same books with the
    // TLS the program's connection takes.
    void start_up_dsn_keys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");   // %1: the program folder
        QTest::newRow("embedded") << "." << "[ODBC]\r\nDRIVER=SQLite3\r\nDATABASE=%1/Q1718.sqlite\r\n";
        QTest::newRow("a server and its port")
            << "postgresql://192.168.1.10:5433"
            << "[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=192.168.1.10\r\nPORT=5433\r\nDATABASE=q1718\r\n"
               "SSLmode=prefer\r\n";
        QTest::newRow("the local socket")
            << "postgresql://" << "[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=\r\nDATABASE=q1718\r\nSSLmode=prefer\r\n";
        QTest::newRow("a socket folder")
            << "postgresql:///run/pg"
            << "[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=/run/pg\r\nDATABASE=q1718\r\nSSLmode=prefer\r\n";
        QTest::newRow("a server and its standby")
            << "postgresql://192.168.1.10,192.168.1.11:5433"
            << "[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=192.168.1.10,192.168.1.11\r\nPORT=5432,5433\r\n"
               "DATABASE=q1718\r\nSSLmode=prefer\r\nPQOPT=target_session_attrs=read-write\r\n";
        // An outside tool checks the server's certificate as the program does.
        QTest::newRow("a server over TLS")
            << "postgresql://db.office?sslmode=verify-full&sslrootcert=/etc/yardbooks/server.crt&channel_binding=require"
            << "[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=db.office\r\nDATABASE=q1718\r\n"
               "SSLmode=verify-full\r\nPQOPT=sslrootcert=/etc/yardbooks/server.crt channel_binding=require\r\n";
        QTest::newRow("a server and its standby over TLS, the certificate's file with a space")
            << "postgresql://db1,db2?sslmode=verify-full&sslrootcert=/srv/office%20ca/it's.crt"
            << "[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nSERVERNAME=db1,db2\r\nDATABASE=q1718\r\n"
               "SSLmode=verify-full\r\nPQOPT=target_session_attrs=read-write sslrootcert='/srv/office ca/it\\'s.crt'\r\n";
    }
    void start_up_dsn_keys()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QString error;
        QVERIFY2(write_dsn_for(path, dir.path(), &error), qPrintable(error));
        QFile f(dir.filePath("Q1718.dsn"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), expected.arg(QDir::toNativeSeparators(dir.path())));
    }

    // A value of the setting that the DSN could not carry as one value (the driver reads the
    // DSN's keys as one ";"-separated list, and a line break would begin another line of the
    // file) leaves the DSN unwritten, naming the option and what it holds: a bar, a carriage
    // return, a line feed or a semicolon in each kind of PATH value, from the socket folder
    // to the certificate's file. A host or a port cannot hold one: PATH itself is refused.
    void start_up_dsn_refuses_a_value_it_cannot_carry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("told");
        const QString tls = "postgresql://db.office?sslmode=verify-full&sslrootcert=%1&channel_binding=require";
        const QString folder = "the setting PATH of section DATABASE in cnI.ini, its socket folder, has a value that ";
        const QString cert = "the setting PATH of section DATABASE in cnI.ini, its option \"sslrootcert\", has a value that ";
        QTest::newRow("socket folder: a bar") << "postgresql:///run/pg|SSLmode=disable"
                                              << folder + "holds \"|\": \"/run/pg|SSLmode=disable\"";
        QTest::newRow("socket folder: a carriage return") << "postgresql:///run/pg\rSSLmode=disable"
                                                          << folder + "holds a carriage return: \"/run/pg\\rSSLmode=disable\"";
        QTest::newRow("socket folder: a line feed") << "postgresql:///run/pg\nSSLmode=disable"
                                                    << folder + "holds a line feed: \"/run/pg\\nSSLmode=disable\"";
        QTest::newRow("socket folder: a semicolon") << "postgresql:///run/pg;SSLmode=disable" << folder + "holds \";\"";
        QTest::newRow("certificate: a bar") << tls.arg("/x/r%7CSSLmode=disable")
                                            << cert + "holds \"|\": \"/x/r|SSLmode=disable\"";
        QTest::newRow("certificate: a carriage return") << tls.arg("/x/r%0DSSLmode=disable")
                                                        << cert + "holds a carriage return: \"/x/r\\rSSLmode=disable\"";
        QTest::newRow("certificate: a line feed") << tls.arg("/x/r%0ASSLmode=disable")
                                                  << cert + "holds a line feed: \"/x/r\\nSSLmode=disable\"";
        QTest::newRow("certificate: a semicolon") << tls.arg("/x/r%3BSSLmode=disable") << cert + "holds \";\"";
        QTest::newRow("certificate: a blank at its end") << tls.arg("/x/r%20") << cert + "begins or ends with a blank";
        QTest::newRow("host: a bar") << "postgresql://db.office|x:5432" << "has an invalid host";
        QTest::newRow("port: a line feed") << "postgresql://db.office:54\n32" << "has an invalid port";
    }
    void start_up_dsn_refuses_a_value_it_cannot_carry()
    {
        QFETCH(QString, path);
        QFETCH(QString, told);
        QString error;
        const auto t = db::target_from_path(path, "Q1718", fx->folder(), &error);
        if (!t) {
            QVERIFY2(error.contains(told), qPrintable(error));
            return;
        }
        const FileDsn dsn = start_up_dsn(*t);
        QVERIFY2(dsn.refused.startsWith(told), qPrintable(dsn.refused));
        QVERIFY(dsn.attributes.empty());
    }

    // The DSN written for each kind of PATH opens with this platform's own drivers (unixODBC's
    // isql, the PostgreSQL and SQLite ODBC drivers) and reads the books' row, over TLS where
    // the program's connection takes it; a server whose certificate another office signed is
    // refused as the program refuses it.
    void the_written_dsn_opens_with_the_drivers_data()
    {
        QTest::addColumn<QString>("path");   // %1: the server's port, %2: its root, %3: another office's root
        QTest::addColumn<QString>("read");   // the row as isql prints it; empty: nothing opens
        QTest::newRow("embedded") << "." << "Road Traders";
        QTest::newRow("a server, no sslmode") << "postgresql://localhost:%1" << "Road Traders tls";
        QTest::newRow("a server, its certificate checked")
            << "postgresql://localhost:%1?sslmode=verify-full&sslrootcert=%2&channel_binding=require"
            << "Road Traders tls";
        QTest::newRow("a server and its standby, the certificate checked")
            << "postgresql://localhost:%1,localhost:%1?sslmode=verify-ca&sslrootcert=%2" << "Road Traders tls";
        QTest::newRow("the local socket") << "postgresql://:%1" << "Road Traders plain";
        QTest::newRow("a certificate another office signed")
            << "postgresql://localhost:%1?sslmode=verify-full&sslrootcert=%3" << "";
        // The quoted option reaches the driver as one value.
        QTest::newRow("the certificate's file in a folder with a blank and an apostrophe")
            << "postgresql://localhost:%1?sslmode=verify-full&sslrootcert=%4&channel_binding=require" << "Road Traders tls";
    }
    void the_written_dsn_opens_with_the_drivers()
    {
        QFETCH(QString, path);
        QFETCH(QString, read);
        if (QStandardPaths::findExecutable("isql").isEmpty())
            QSKIP("no isql on PATH (packages unixodbc, odbc-postgresql, libsqliteodbc: scripts/deps.sh)");
        QTemporaryDir dir;
        QString sql = "SELECT fnm FROM firm_master";
        if (path == ".") {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "dsn-books");
            d.setDatabaseName(dir.filePath("Q1718.sqlite"));
            QVERIFY(d.open());
            QSqlQuery q(d);
            QVERIFY(q.exec("CREATE TABLE firm_master (fid integer, fnm text)"));
            QVERIFY(q.exec("INSERT INTO firm_master VALUES (1, 'Road Traders')"));
            q.finish();
            d.close();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase("dsn-books");
        } else {
            if (!tls) {
                tls = std::make_unique<TlsCluster>();
                if (tls->ok())
                    QVERIFY2(tls->admin_sql("postgres", QString("CREATE DATABASE q1718 OWNER \"%1\"").arg(tls->role())) &&
                                 tls->admin_sql("q1718", QString("CREATE TABLE firm_master (fid integer, fnm text); "
                                                                 "INSERT INTO firm_master VALUES (1, 'Road Traders'); "
                                                                 "GRANT SELECT ON firm_master TO \"%1\"")
                                                             .arg(tls->role())),
                             qPrintable(tls->why()));
            }
            if (!tls->ok()) QSKIP(qPrintable("no server of the suite's own: " + tls->why()));
            const QString spaced = dir.filePath("office ca/it's root.crt");
            QVERIFY(QDir().mkpath(QFileInfo(spaced).absolutePath()));
            QVERIFY(QFile::copy(tls->certificate(), spaced));
            path.replace("%1", QString::number(TlsCluster::port()))
                .replace("%2", tls->certificate())
                .replace("%3", tls->other_certificate())
                .replace("%4", QString::fromUtf8(QUrl::toPercentEncoding(spaced)));
            sql = "SELECT fnm || ' ' || (SELECT CASE WHEN ssl THEN 'tls' ELSE 'plain' END FROM pg_stat_ssl "
                  "WHERE pid = pg_backend_pid()) FROM firm_master";
        }
        QString error;
        QVERIFY2(write_dsn_for(path, dir.path(), &error), qPrintable(error));
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start("isql", {"-k", "FILEDSN=" + dir.filePath("Q1718.dsn"), "-b", "-v", "-d|"});
        QVERIFY(isql.waitForStarted());
        isql.write((sql + "\n").toUtf8());
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(isql.readAll()).trimmed();
        if (read.isEmpty()) {
            QVERIFY2(isql.exitCode() != 0 && said.contains("certificate verify failed"), qPrintable(said));
            return;
        }
        QCOMPARE(said, read);
        QCOMPARE(isql.exitCode(), 0);
    }

    // The one the start writes is for the database the program works on.
    void start_up_dsn_names_the_database_in_use()
    {
        open_connection();
        write_start_up_dsn();
        QFile f(fx->path(session().database_name + ".dsn"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        if (fx->is_postgres()) {
            QVERIFY2(text.contains("\r\nDRIVER=PostgreSQL Unicode\r\n"), qPrintable(text));
            QVERIFY2(text.contains("\r\nDATABASE=" + db().link().target().pg_database + "\r\n"), qPrintable(text));
        } else {
            QVERIFY2(text.contains("\r\nDRIVER=SQLite3\r\n"), qPrintable(text));
            QVERIFY2(text.contains("\r\nDATABASE=" + QDir::toNativeSeparators(db().link().target().sqlite_file) + "\r\n"),
                     qPrintable(text));
        }
    }

    void splash_timer_runs_the_progress()
    {
        frmSplash::start();
        QVERIFY(is_showing<frmSplash>());
        QTRY_VERIFY_WITH_TIMEOUT(is_showing<frmLogin>(), 6000);
        QVERIFY(!forms::find<frmSplash>());
        QVERIFY(ui::seam().programs_ended == 0);
    }

    void splash_without_firm_opens_new_firm_form()
    {
        db().exec("DELETE FROM firm_master");
        frmSplash::start();
        QCOMPARE(shown_texts(), QStringList{"Create Firm"});
        QCOMPARE(ui::seam().last()->title, ui::app_title());
        QVERIFY(!forms::find<frmSplash>());
        QVERIFY(is_showing<frm_shop>());
        QVERIFY(!QFile::exists(fx->path(session().database_name + ".dsn")));
        QVERIFY(!forms::find<frmLogin>());
    }

    // Books with a firm but no year: where they hold a sign-in, the sign-in comes first and
    // opens the year's form; without one the year's form opens at once, the sign-in after
    // the progress.
    void splash_without_year_data()
    {
        QTest::addColumn<bool>("sign_in_stored");
        QTest::addColumn<bool>("outlet");
        QTest::newRow("sign-in stored") << true << false;
        QTest::newRow("sign-in stored, outlet sign-in") << true << true;
        QTest::newRow("no sign-in stored") << false << false;
    }
    void splash_without_year()
    {
        QFETCH(bool, sign_in_stored);
        QFETCH(bool, outlet);
        remove_years();
        if (!sign_in_stored) db().exec("DELETE FROM login");
        if (outlet) fx->write_ini("[QTY]\r\nBILLING=YES\r\n");
        frmSplash::start();
        auto* s = forms::find<frmSplash>();
        QVERIFY(s);
        if (!sign_in_stored) {
            QCOMPARE(shown_texts(), QStringList{"Create Transaction Year"});
            QVERIFY(!s->isVisible());
            QVERIFY(is_showing<frm_trnct_yr>());
            s->finish_progress();
            QVERIFY(is_showing<frmLogin>());
            QVERIFY(is_showing<frm_trnct_yr>());
            return;
        }
        QVERIFY(shown_texts().isEmpty());
        QVERIFY(!forms::find<frm_trnct_yr>());
        s->finish_progress();
        QVERIFY(!forms::find<frm_trnct_yr>());
        if (outlet) {
            auto* l = forms::find<frm_login>();
            QVERIFY(l && l->isVisible());
            l->txtPassword->setText("qewni");
            press(l->txtPassword, Qt::Key_Return);
        } else {
            auto* l = forms::find<frmLogin>();
            QVERIFY(l && l->isVisible());
            QTest::keyClicks(l->txt_pw, "qewni");
            press(l->txt_pw, Qt::Key_Return);
        }
        QCOMPARE(shown_texts(), QStringList{"Create Transaction Year"});
        QVERIFY(is_showing<frm_trnct_yr>());
        QVERIFY(!forms::find<frm_sel_op>() && !forms::find<frm_select_Firm>());
        QCOMPARE(dashboard_opened, 0);
    }

    // A DSN that cannot be written as the connection is made is told at the start, naming
    // where the value came from and what it holds; no DSN is left behind (an older one would
    // open the books otherwise than the program does), and the road goes on.
    void splash_tells_a_dsn_it_cannot_write()
    {
        if (!fx->is_postgres()) QSKIP("the server's TLS mode, read from libpq's environment");
        open_connection();
        QCOMPARE(write_start_up_dsn(), QString());
        const QString dsn = fx->path(session().database_name + ".dsn");
        QVERIFY(QFile::exists(dsn));
        const QByteArray before = qgetenv("PGSSLMODE");
        const bool had = qEnvironmentVariableIsSet("PGSSLMODE");
        qputenv("PGSSLMODE", "prefer;SSLmode=disable");
        const auto restore = qScopeGuard([&] {
            if (had) qputenv("PGSSLMODE", before);
            else qunsetenv("PGSSLMODE");
            forms::unload_all();
        });
        auto* s = forms::get<frmSplash>();
        QCOMPARE(shown_texts().size(), 1);
        QVERIFY2(shown_texts().front().startsWith("The file DSN " + session().database_name + ".dsn, through which other programs "
                                                  "on this computer open the books, was not written: the environment's "
                                                  "PGSSLMODE has a value that holds \";\": \"prefer;SSLmode=disable\""),
                 qPrintable(shown_texts().front()));
        QVERIFY(!QFile::exists(dsn));
        QVERIFY(s->firm_found());
    }

    // A database file that cannot be written is said so once, naming it, and opened for
    // reading: the road goes on to the sign-in.
    void splash_on_a_read_only_database_says_so_and_goes_on()
    {
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        const QString file = fx->path("Q1718.sqlite");
        reset_connections();
        {
            ActingAsUser as_user(fx->folder());
            set_mode(file, 0444);
            const auto restore = qScopeGuard([&] {
                forms::unload_all();
                reset_connections();
                set_mode(file, 0644);
            });
            auto* s = forms::get<frmSplash>();
            QCOMPARE(shown_texts().size(), 1);
            QVERIFY2(shown_texts().front().startsWith("The database \"" + file + "\" cannot be written: it is open for "
                                                      "reading only, and nothing can be saved."),
                     qPrintable(shown_texts().front()));
            QVERIFY(s->firm_found());
            s->finish_progress();
            QVERIFY(is_showing<frmLogin>());
            QCOMPARE(shown_texts().size(), 1);
        }
    }

    // A start that meets a database error says so in the "Error" box and lets the operator
    // try again (Retry, the box's Enter) or leave (Cancel, its Esc): tried again once the
    // server is back, the road goes on; left, the program ends and no window waits.
    void splash_after_a_database_error_tries_again_or_leaves_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("goes_on");
        QTest::newRow("tried again at once, then with the server back") << QList<int>{ui::vbRetry, ui::vbRetry} << true;
        QTest::newRow("left") << QList<int>{ui::vbCancel} << false;
    }
    void splash_after_a_database_error_tries_again_or_leaves()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, goes_on);
        reset_connections();
        // The server is gone for the first two tries.
        int tries = 0;
        db::set_statement_hook([&](const QString& sql) {
            if (tries < 2 && sql.startsWith("SELECT")) {
                ++tries;
                throw db::Error(db::Error::Cause::ConnectionLost, "The database server could not be reached", QString(),
                                QString(), sql);
            }
        });
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
        for (int a : answers) ui::seam().answers.push_back(a);
        frmSplash::start();
        QCOMPARE(ui::seam().shown.size(), size_t(answers.size()));
        for (const ui::ShownMessage& m : ui::seam().shown) {
            QCOMPARE(m.title, QString("Error"));
            QCOMPARE(m.flags, ui::vbRetryCancel | ui::vbCritical);
            QCOMPARE(m.text.section(QChar(0x0a), 0, 0), QString("The database server could not be reached: the database could not be opened."));
        }
        if (goes_on) {
            auto* s = forms::find<frmSplash>();
            QVERIFY(s && is_showing<frmSplash>());
            QVERIFY(s->firm_found());
            s->finish_progress();
            QVERIFY(is_showing<frmLogin>());
            QCOMPARE(ui::seam().programs_ended, 0);
        } else {
            QVERIFY(!forms::find<frmSplash>());
            QVERIFY(!forms::other_form_visible(nullptr));
            QCOMPARE(ui::seam().programs_ended, 1);
            // A script tells a start that could not open the books from a normal end.
            QCOMPARE(ui::seam().end_status, ui::kStartFailedStatus);
        }
    }

    // The database locked by another copy at the start (its save under way) while the start
    // has a row to repair (over data in order it only reads, and goes on): nothing was being
    // saved here, so the box says the database could not be opened, and Retry is offered,
    // since the other copy's save ends.
    void splash_with_the_database_locked_by_another_copy()
    {
        if (fx->is_postgres()) QSKIP("the embedded database's lock");
        db().exec("INSERT INTO p_reg (hd_id) VALUES (?)", {0});
        schema::set_versions_back(db());   // a database of an older version: its repairs look
        reset_connections();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "tst_other_copy");
            other.setDatabaseName(fx->path("Q1718.sqlite"));
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec("BEGIN IMMEDIATE"));
            QVERIFY(q.exec("INSERT INTO qntr_master (tr_dt) VALUES ('2017-04-01')"));
            ui::seam().answers = {ui::vbCancel};
            // The other copy's save outlasts any wait: the program's connections are given a
            // tenth of a second for it (the busy timeout of SQLite's own handle, set as their
            // first statement goes), so the start is refused at once rather than after the
            // ten seconds a save of another copy is waited for.
            db::set_statement_hook([](const QString&) {
                for (const QString& name : QSqlDatabase::connectionNames()) {
                    if (name == "tst_other_copy") continue;
                    if (sqlite3* h = sqlite_handle_of(QSqlDatabase::database(name, false))) sqlite3_busy_timeout(h, 100);
                }
            });
            const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
            frmSplash::start();
            q.exec("ROLLBACK");
        }
        QSqlDatabase::removeDatabase("tst_other_copy");
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        const ui::ShownMessage& m = ui::seam().shown.front();
        QCOMPARE(m.title, QString("Error"));
        QCOMPARE(m.flags, ui::vbRetryCancel | ui::vbCritical);
        QCOMPARE(m.text.section('\n', 0, 0), QString("Another computer is saving a document: the database could not be opened."));
        QCOMPARE(ui::seam().programs_ended, 1);
    }

    // A database file cut short or overwritten: the box names the file and says to restore
    // it from a backup, offers no Retry (trying again cannot mend it), and the program ends.
    void splash_on_a_damaged_database_file_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "cut";
        QTest::newRow("random bytes") << "random";
    }
    void splash_on_a_damaged_database_file()
    {
        QFETCH(QString, damage);
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        const QString file = fx->path("Q1718.sqlite");
        reset_connections();
        QFile::remove(file + ".whole");
        QVERIFY(QFile::copy(file, file + ".whole"));
        const auto restore = qScopeGuard([&] {
            forms::unload_all();
            reset_connections();
            QFile::remove(file);
            QFile::rename(file + ".whole", file);
        });
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == "cut") {
                QVERIFY(f.resize(f.size() / 3));
            } else {
                QByteArray bytes(int(f.size()), '\0');
                for (char& b : bytes) b = char(QRandomGenerator::global()->generate());
                QVERIFY(f.resize(0));
                f.write(bytes);
            }
        }
        ui::seam().answers = {ui::vbRetry, ui::vbRetry};
        frmSplash::start();
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        const ui::ShownMessage& m = ui::seam().shown.front();
        QCOMPARE(m.title, QString("Error"));
        QCOMPARE(m.flags, ui::vbOKOnly | ui::vbCritical);
        QCOMPARE(m.text.section('\n', 0, 0), "The database \"" + file + "\" is damaged: the database could not be opened.");
        QVERIFY2(m.text.section('\n', 1, 1).startsWith("Restore it from a backup"), qPrintable(m.text));
        QVERIFY(!forms::find<frmSplash>());
        QCOMPARE(ui::seam().programs_ended, 1);
    }

    // ---- settings at the start ----

    // A settings file that is not in order is told before anything else: which file, what
    // was read of it and which database the program goes on with; the books that are there
    // open as before.
    void splash_tells_settings_not_in_order_data()
    {
        QTest::addColumn<QByteArray>("ini");     // "-": no file at all
        QTest::addColumn<QString>("found");
        QTest::newRow("missing") << QByteArray("-") << "The settings file \"%1\" was not found.";
        QTest::newRow("empty") << QByteArray() << "The settings file \"%1\" is empty.";
        QTest::newRow("not text") << QByteArray("\xff\xfe[\0D\0A\0") << "The settings file \"%1\" cannot be read: it is not a "
                                                                   "plain text file.";
        QTest::newRow("a misspelt key") << QByteArray("[DATABASE]\r\nPAHT=postgresql://server\r\n")
                                        << "The settings file \"%1\" has lines the program does not take; they are passed "
                                           "over:\nline 2 \"PAHT=postgresql://server\" in [DATABASE]: no such setting";
    }
    void splash_tells_settings_not_in_order()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, found);
        if (fx->is_postgres()) QSKIP("the embedded database the program falls back on");
        const QString settings_file = fx->path("cnI.ini");
        const auto restore = qScopeGuard([&] { fx->write_ini(QString()); });
        QFile::remove(settings_file);
        if (ini != "-") {
            QFile f(settings_file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        reset_connections();
        auto* s = forms::get<frmSplash>();
        QVERIFY(ui::seam().shown.size() >= 1);
        const ui::ShownMessage& m = ui::seam().shown.front();
        QCOMPARE(m.flags, ui::vbOKOnly | ui::vbExclamation);
        QCOMPARE(m.text.section("\nThe program goes on", 0, 0), found.arg(settings_file));
        QVERIFY2(m.text.contains("The program goes on with the embedded database \"" + fx->path("Q1718.sqlite") + "\""),
                 qPrintable(m.text));
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QVERIFY(s->firm_found());
    }

    // A PATH that reaches its server over the network without having its certificate
    // checked is told once at the start, before the first connection: the password and the
    // books cross the network unprotected, and where the README shows the remedy. A start
    // tried again (the server not reached) does not tell it again.
    void splash_tells_an_unverified_link_data()
    {
        QTest::addColumn<QString>("path");   // %1: a port nothing listens on
        QTest::addColumn<bool>("told");
        QTest::newRow("no sslmode") << "postgresql://127.0.0.1:%1" << true;
        QTest::newRow("sslmode=require") << "postgresql://127.0.0.1:%1?sslmode=require" << true;
        QTest::newRow("channel binding without a checked certificate")
            << "postgresql://127.0.0.1:%1?sslmode=prefer&channel_binding=require" << true;
        QTest::newRow("a standby, no sslmode") << "postgresql://127.0.0.1:%1,127.0.0.1:%1" << true;
        QTest::newRow("verify-ca") << "postgresql://127.0.0.1:%1?sslmode=verify-ca&sslrootcert=/nowhere/root.crt" << false;
        QTest::newRow("verify-full")
            << "postgresql://127.0.0.1:%1?sslmode=verify-full&sslrootcert=/nowhere/root.crt&channel_binding=require"
            << false;
        QTest::newRow("the local socket") << "postgresql://:%1" << false;
        QTest::newRow("a socket folder") << "postgresql:///nowhere/socket" << false;
    }
    void splash_tells_an_unverified_link()
    {
        QFETCH(QString, path);
        QFETCH(bool, told);
        int port = 0;
        const int held = listen_on_loopback(port, false);
        QVERIFY(held >= 0);
        const auto restore = qScopeGuard([&] {
            ::close(held);
            fx->write_ini(QString());
            reset_connections();
        });
        fx->write_ini(QString("[DATABASE]\r\nPATH=%1\r\nTIMEOUT=5\r\n").arg(path.arg(port)));
        reset_connections();
        ui::seam().answers = {ui::vbOK, ui::vbRetry, ui::vbCancel};
        frmSplash::start();
        QStringList notices;
        for (const ui::ShownMessage& m : ui::seam().shown)
            if (m.text.contains("unprotected")) notices << m.text;
        QCOMPARE(notices.size(), told ? 1 : 0);
        // The start went on to the connection, which failed and was tried again.
        QVERIFY2(ui::seam().shown.back().text.contains("could not be opened"), qPrintable(shown_texts().join('\n')));
        if (!told) return;
        QCOMPARE(ui::seam().shown.front().text, notices.front());
        QCOMPARE(ui::seam().shown.front().flags, ui::vbOKOnly | ui::vbExclamation);
        QVERIFY2(notices.front().contains(QString("127.0.0.1:%1").arg(port)), qPrintable(notices.front()));
        QVERIFY2(notices.front().contains("the password and the books cross the network unprotected"),
                 qPrintable(notices.front()));
        const QRegularExpressionMatch m = QRegularExpression("in \"([^\"]+)\" in README\\.md").match(notices.front());
        QVERIFY2(m.hasMatch(), qPrintable(notices.front()));
        QFile readme(source_file("README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(readme.readAll()).split('\n').contains("### " + m.captured(1)), qPrintable(m.captured(1)));
    }

    // Without its settings file the program makes no database unasked: in a folder that
    // holds none it asks first, and No ends the program with nothing made. The first start,
    // with the settings file the program is shipped with, makes it without a question.
    void splash_makes_no_database_unasked_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("made");
        QTest::newRow("first start") << true << 0 << true;
        QTest::newRow("no settings, No") << false << int(ui::vbNo) << false;
        QTest::newRow("no settings, Yes") << false << int(ui::vbYes) << true;
    }
    void splash_makes_no_database_unasked()
    {
        QFETCH(bool, settings);
        QFETCH(int, answer);
        QFETCH(bool, made);
        QTemporaryDir empty;
        const QString file = empty.filePath(current_catalog() + ".sqlite");
        if (settings) QVERIFY(QFile::copy(source_file("config/cnI.ini"), empty.filePath("cnI.ini")));
        reset_connections();
        platform::set_program_folder(empty.path());
        const auto back = qScopeGuard([&] {
            forms::unload_all();
            reset_connections();
            platform::set_program_folder(fx->folder());
        });
        if (answer) ui::seam().answers = {ui::vbOK, answer};
        frmSplash::start();
        QStringList texts = shown_texts();
        if (!settings) {
            QVERIFY(texts.size() >= 2);
            QVERIFY2(texts[0].startsWith("The settings file \"" + empty.filePath("cnI.ini") + "\" was not found."),
                     qPrintable(texts[0]));
            QCOMPARE(texts[1], "There is no database \"" + file + "\".\nMake a new, empty database there and go on?");
            QCOMPARE(ui::seam().shown[1].flags, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
            texts = texts.mid(2);
        }
        QCOMPARE(QFile::exists(file), made);
        QCOMPARE(texts, made ? QStringList{"Create Firm"} : QStringList());
        QCOMPARE(is_showing<frm_shop>(), made);
        QCOMPARE(ui::seam().programs_ended, made ? 0 : 1);
    }

    // The program's own files and folders are its account's alone from the first start,
    // whatever made them: in a folder laid out as the build lays it (the settings copied
    // with the repository's mode, the report designs) with the folders an older release
    // made as the system's mask let it, the start takes the group's and others' rights from
    // the settings, the new database, the DSN, the backups and notes and the return files,
    // and leaves the report designs and what a link points to as they were. A folder the
    // program makes later is made so.
    void a_first_start_keeps_the_program_files_to_their_owner()
    {
        QTemporaryDir fresh, elsewhere;
        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        const auto make = [&](const QString& path, int m, bool folder) {
            const QString at = QDir(fresh.path()).filePath(path);
            if (folder) QDir().mkpath(at);
            else if (!QFile::exists(at)) QFile(at).open(QIODevice::WriteOnly);
            return ::chmod(QFile::encodeName(at).constData(), mode_t(m)) == 0;
        };
        QVERIFY(QFile::copy(source_file("config/cnI.ini"), fresh.filePath("cnI.ini")));
        QVERIFY(make("cnI.ini", 0644, false));
        QVERIFY(make("Reports", 0755, true) && make("Reports/sales.json", 0644, false));
        QVERIFY(make("BACK UP", 0755, true) && make("BACK UP/01-04-2017.BAK", 0644, false));
        QVERIFY(make("Recent Backup", 0755, true) && make("Recent Backup/P-0104.txt", 0664, false));
        QVERIFY(make("XML Files Road Traders/VAT Return", 0755, true) && make("XML Files Road Traders", 0755, true) &&
                make("XML Files Road Traders/VAT Return/April.xml", 0644, false));
        QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755) == 0);
        QVERIFY(QFile::link(elsewhere.path(), fresh.filePath("updates")));
        reset_connections();
        platform::set_program_folder(fresh.path());
        const auto back = qScopeGuard([&] {
            forms::unload_all();
            reset_connections();
            platform::set_program_folder(fx->folder());
        });
        frmSplash::start();
        QVERIFY2(shown_texts() == QStringList{"Create Firm"}, qPrintable(shown_texts().join("\n")));
        const QString db = current_catalog() + ".sqlite";
        for (const auto& [path, expected] : std::vector<std::pair<QString, int>>{
                 {"cnI.ini", 0600}, {db, 0600}, {"BACK UP", 0700}, {"BACK UP/01-04-2017.BAK", 0600},
                 {"Recent Backup", 0700}, {"Recent Backup/P-0104.txt", 0600}, {"XML Files Road Traders", 0700},
                 {"XML Files Road Traders/VAT Return", 0700}, {"XML Files Road Traders/VAT Return/April.xml", 0600},
                 {"Reports", 0755}, {"Reports/sales.json", 0644}})
            QVERIFY2(mode(fresh.filePath(path)) == expected,
                     qPrintable(QString("%1: %2").arg(path).arg(mode(fresh.filePath(path)), 0, 8)));
        QCOMPARE(mode(elsewhere.path()), 0755);

        // Folders the program makes later.
        QVERIFY(QDir(fresh.filePath("BACK UP")).removeRecursively() && QDir(fresh.filePath("Recent Backup")).removeRecursively());
        ensure_default_backup_folder();
        save_recent_backup(session_books());
        QCOMPARE(mode(fresh.filePath("BACK UP")), 0700);
        QCOMPARE(mode(fresh.filePath("Recent Backup")), 0700);
        QCOMPARE(mode(fresh.filePath("Recent Backup/P- S- Cash-.txt")), 0600);
    }

    // ---- sign-in ----

    void login_refuses_wrong_password_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("other letter case") << "Qewni";
        QTest::newRow("trailing blank") << "qewni ";
        QTest::newRow("empty") << "";
        QTest::newRow("wrong") << "qewnx";
    }
    void login_refuses_wrong_password()
    {
        QFETCH(QString, typed);
        auto* l = forms::get<frmLogin>();
        l->show_modeless();
        QTest::keyClicks(l->txt_pw, typed);
        press(l->txt_pw, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Invalid Password, try again!"});
        QCOMPARE(ui::seam().last()->title, QString("Login"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
        QCOMPARE(l->txt_pw->selectedText(), typed);
        QVERIFY(is_showing<frmLogin>());
        QVERIFY(!forms::find<frm_sel_op>());
    }

    void login_accepts_and_opens_start_chooser()
    {
        auto* l = forms::get<frmLogin>();
        l->show_modeless();
        QCOMPARE(l->txt_pw->echoMode(), QLineEdit::Password);
        QTest::keyClicks(l->txt_pw, "qewni");
        QTest::mouseClick(l->Command1, Qt::LeftButton);
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(!forms::find<frmLogin>());
        QVERIFY(is_showing<frm_sel_op>());
        QVERIFY(!forms::find<frm_select_Firm>());
    }

    void login_f2_goes_straight_to_firm_chooser()
    {
        auto* l = forms::get<frmLogin>();
        l->show_modeless();
        QTest::keyClicks(l->txt_pw, "nope");
        press(l->txt_pw, Qt::Key_F2);
        QCOMPARE(shown_texts(), QStringList{"Invalid Password, try again!"});
        QVERIFY(!forms::find<frm_select_Firm>());

        l->txt_pw->setText("qewni");
        press(l->txt_pw, Qt::Key_F2);
        QVERIFY(!forms::find<frmLogin>());
        QVERIFY(is_showing<frm_select_Firm>());
        QVERIFY(!forms::find<frm_sel_op>());
        // The way back from the firm chooser is the start chooser all the same.
        press(forms::find<frm_select_Firm>()->List1, Qt::Key_Escape);
        QVERIFY(is_showing<frm_sel_op>());
    }

    // Leaving the sign-in ends the program with a status of its own, not a normal end's 0.
    void login_cancel_ends_program_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("window closed") << "close";
        QTest::newRow("outlet sign-in closed") << "outlet";
    }
    void login_cancel_ends_program()
    {
        QFETCH(QString, how);
        if (how == "outlet") {
            auto* l = forms::get<frm_login>();
            l->show_modeless();
            ui::seam().answers = {ui::vbYes};
            l->Image1_Click();
        } else {
            auto* l = forms::get<frmLogin>();
            l->show_modeless();
            if (how == "cancel") QTest::mouseClick(l->Command2, Qt::LeftButton);
            else l->close();
        }
        QCOMPARE(ui::seam().programs_ended, 1);
        QCOMPARE(ui::seam().end_status, ui::kSignInLeftStatus);
    }

    void clear_stored_password_is_replaced_by_its_hash()
    {
        set_login_password("Secret");
        QVERIFY(!check_login_password(main_db(), "secret"));
        QCOMPARE(stored_login_password(), QString("Secret"));
        QVERIFY(check_login_password(main_db(), "Secret"));
        const QString stored = stored_login_password();
        QVERIFY(is_password_hash(stored));
        QVERIFY(!stored.contains("Secret"));
        QVERIFY(check_login_password(main_db(), "Secret"));
        QVERIFY(!check_login_password(main_db(), "secret"));
        QCOMPARE(stored_login_password(), stored);
    }

    void master_password_is_a_setting()
    {
        QVERIFY(!check_login_password(main_db(), ""));   // no master password configured
        fx->write_ini("[LOGIN]\r\nMASTER=z\r\n");
        QVERIFY(check_login_password(main_db(), "z"));
        QVERIFY(!check_login_password(main_db(), "Z"));
        QVERIFY(!check_login_password(main_db(), "z", false));
        db().exec("UPDATE login SET p_w = NULL");
        QVERIFY(check_login_password(main_db(), "z"));
        QVERIFY(!check_login_password(main_db(), "qewni"));
    }

    // The shipped password opens nothing but its own change, and the change is asked for
    // at the first sign-in, before the start chooser.
    void first_sign_in_changes_the_shipped_password_data()
    {
        QTest::addColumn<QStringList>("typed");     // the new password, then its confirmation
        QTest::addColumn<QString>("told");          // the last message shown
        QTest::addColumn<bool>("goes_on");
        QTest::newRow("changed") << QStringList{"mine 7", "mine 7"}
                                 << "The new password is stored: sign in with it from now on." << true;
        QTest::newRow("cancelled") << QStringList{""}
                                   << "This is the password the program is shipped with. Set a password of your "
                                      "own before the books are opened."
                                   << false;
        QTest::newRow("mismatch") << QStringList{"mine 7", "mine 8"} << "New Password Mismatch!!.Try Again" << false;
        QTest::newRow("the shipped one again") << QStringList{"qewni", "qewni"}
                                               << "The new password must differ from the one the program is "
                                                  "shipped with."
                                               << false;
    }
    void first_sign_in_changes_the_shipped_password()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, told);
        QFETCH(bool, goes_on);
        fx->write_ini("[LOGIN]\r\nFIRST_PASSWORD=qewni\r\n");
        for (const QString& t : typed) ui::seam().input_answers.push_back(t);
        auto* l = forms::get<frmLogin>();
        l->show_modeless();
        QTest::keyClicks(l->txt_pw, "qewni");
        press(l->txt_pw, Qt::Key_Return);
        QCOMPARE(shown_texts().last(), told);
        QCOMPARE(ui::seam().inputs.size(), size_t(typed.size()));
        QCOMPARE(is_showing<frm_sel_op>(), goes_on);
        QCOMPARE(is_showing<frmLogin>(), !goes_on);
        QCOMPARE(check_login_password(main_db(), "mine 7"), goes_on);
        QCOMPARE(check_login_password(main_db(), "qewni"), !goes_on);
    }
    void sign_in_with_a_password_of_its_own_asks_nothing()
    {
        fx->write_ini("[LOGIN]\r\nFIRST_PASSWORD=qewni\r\n");
        set_login_password(hash_password("mine 7"));
        auto* l = forms::get<frmLogin>();
        l->show_modeless();
        QTest::keyClicks(l->txt_pw, "mine 7");
        press(l->txt_pw, Qt::Key_Return);
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(is_showing<frm_sel_op>());
    }

    // From the third wrong password on, each next try waits twice as long (1 s, 2 s, 4 s ...
    // at most 30 s), told on the form; a try within the wait is not checked at all.
    void wrong_passwords_make_the_next_try_wait()
    {
        qint64 now = 1000;
        set_sign_in_clock([&now] { return now; });
        const auto back = qScopeGuard([] { set_sign_in_clock({}); });
        auto* l = forms::get<frm_login>();
        l->show_modeless();
        auto try_password = [&](const QString& typed) {
            ui::seam().shown.clear();
            l->txtPassword->setText(typed);
            press(l->txtPassword, Qt::Key_Return);
            return shown_texts().value(0);
        };
        QCOMPARE(try_password("x"), QString("Invalid Password, try again!"));
        QCOMPARE(try_password("x"), QString("Invalid Password, try again!"));
        QVERIFY(l->lbl_wait->isHidden());
        QCOMPARE(try_password("x"), QString("Invalid Password, try again!"));
        QVERIFY(!l->lbl_wait->isHidden());
        QCOMPARE(l->lbl_wait->text(), QString("Three or more wrong passwords in a row: the next try in 1 second."));
        // Within the wait even the right password is refused, unchecked.
        QCOMPARE(try_password("qewni"), QString("Too many wrong passwords: wait 1 second before the next try."));
        QVERIFY(is_showing<frm_login>());
        const QList<qint64> waits = {2, 4, 8, 16, 30, 30};
        qint64 wait = 1;
        for (qint64 next : waits) {
            now += wait * 1000 - 1;
            QCOMPARE(try_password("x"), QString("Too many wrong passwords: wait 1 second before the next try."));
            now += 1;
            QCOMPARE(try_password("x"), QString("Invalid Password, try again!"));
            QCOMPARE(sign_in_wait_ms(), next * 1000);
            wait = next;
        }
        now += 30'000;
        show_sign_in_wait(l->lbl_wait);
        QVERIFY(l->lbl_wait->isHidden());
        ui::seam().shown.clear();
        l->txtPassword->setText("qewni");
        press(l->txtPassword, Qt::Key_Return);
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(!forms::find<frm_login>());
        // A right password starts the count afresh.
        QVERIFY(sign_in(QStringLiteral("x")).wait_ms == 0);
    }

    // The count of wrong passwords is the books': two tries on this copy, one on another copy
    // and a new start make the next try of every prompt for the password wait, the right
    // password too; after the wait the right password clears the count for all of them.
    void wrong_passwords_count_on_every_copy_and_start_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::newRow("sign-in") << "sign-in";
        QTest::newRow("rate correction") << "rate correction";
        QTest::newRow("Edit Access Password") << "edit";
        QTest::newRow("Edit Access Password, a user's own") << "edit user";
    }
    void wrong_passwords_count_on_every_copy_and_start()
    {
        QFETCH(QString, prompt);
        qint64 now = 5'000'000;
        set_sign_in_clock([&now] { return now; });
        const auto back = qScopeGuard([] { set_sign_in_clock({}); });
        const qint64 uid = db().insert("INSERT INTO user_master (nm, unm, pw, tp) VALUES ('Clerk', 'clerk', ?, 2)",
                                       {qewni_hash}, "u_id");
        const auto users_back = qScopeGuard([this, uid] { db().exec("DELETE FROM user_master WHERE u_id = ?", {uid}); });
        auto try_prompt = [&](const QString& typed) {
            if (prompt == "sign-in") return sign_in(typed).outcome;
            if (prompt == "rate correction") return check_counted_password(main_db(), typed, true).outcome;
            const bool own = prompt == "edit user";
            switch (change_login_password(typed, "new one", "other", own, uid)) {
            case PasswordChange::wait: return SignIn::wait;
            case PasswordChange::wrong_old: return SignIn::refused;
            default: return SignIn::accepted;
            }
        };
        QCOMPARE(sign_in("x").outcome, SignIn::refused);
        QCOMPARE(sign_in("y").outcome, SignIn::refused);
        {
            db::Connection other("yb_other_copy", db().link().target(), false);
            const SignInResult third = check_counted_password(other, "z", true);
            QCOMPARE(third.outcome, SignIn::refused);
            QCOMPARE(third.wait_ms, qint64(1000));
        }
        // A new start: this copy forgets what it counted and was told.
        reset_sign_in_tries();
        reset_connections();
        QCOMPARE(sign_in_wait_ms(), qint64(0));
        now += 999;
        QCOMPARE(try_prompt("qewni"), SignIn::wait);
        QCOMPARE(sign_in_wait_ms(), qint64(1));
        now += 1;
        QCOMPARE(try_prompt("qewni"), SignIn::accepted);
        QVERIFY(db().scalar("SELECT wrong_tries FROM login").isNull());
        QCOMPARE(sign_in("x").wait_ms, qint64(0));
    }

    // Books open for reading only cannot keep the count of wrong passwords: it is kept for
    // them on this computer, in the operator's own data folder, so a new start waits as a
    // start on books that keep it does, and the right password after the wait clears it.
    void wrong_passwords_on_books_open_for_reading_count_across_a_new_start()
    {
        if (fx->is_postgres()) QSKIP("a database file that cannot be written: the SQLite run");
        qint64 now = 7'000'000;
        set_sign_in_clock([&now] { return now; });
        const auto back = qScopeGuard([] { set_sign_in_clock({}); });
        set_login_password(qewni_hash);
        ReadOnlyFolder read_only(*fx);
        QVERIFY(read_only.ok());
        open_connection();
        QVERIFY(main_db().link().read_only());
        QCOMPARE(sign_in("x").outcome, SignIn::refused);
        QCOMPARE(sign_in("y").outcome, SignIn::refused);
        QCOMPARE(sign_in("z").wait_ms, qint64(1000));
        const QDir kept(fx->path("operator data/YardBooks/sign-in"));
        QCOMPARE(kept.entryList(QDir::Files).size(), 1);
        QCOMPARE(QFileInfo(kept.filePath(kept.entryList(QDir::Files).value(0))).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // A new start: this copy forgets what it counted and was told.
        reset_sign_in_tries();
        reset_connections();
        StoredSignIn stored;
        ReadsTogether reads;
        read_sign_in_with(reads, main_db(), stored);
        reads.run(main_db());
        QCOMPARE(stored.wait_ms, qint64(1000));
        now += 999;
        QCOMPARE(sign_in("qewni").outcome, SignIn::wait);
        now += 1;
        QCOMPARE(sign_in("w").wait_ms, qint64(2000));
        reset_sign_in_tries();
        now += 2000;
        QCOMPARE(sign_in("qewni").outcome, SignIn::accepted);
        reset_sign_in_tries();
        QCOMPARE(sign_in("x").wait_ms, qint64(0));
        QCOMPARE(sign_in("y").wait_ms, qint64(0));
        QCOMPARE(sign_in("qewni").outcome, SignIn::accepted);
        QVERIFY(kept.entryList(QDir::Files).isEmpty());
    }

    // Two copies guessing at once: every wrong try is counted.
    void two_copies_guessing_at_once_lose_no_try()
    {
        if (!fx->is_postgres()) QSKIP("two connections writing at once: the PostgreSQL run");
        // Each reading of the clock is a minute on: no try meets a wait.
        std::atomic<qint64> now{1'000'000};
        set_sign_in_clock([&now] { return now += 60'000; });
        const auto back = qScopeGuard([] { set_sign_in_clock({}); });
        const int rounds = 6;
        const auto errors = run_two_workstations(db().link().target(), "yb_guess", [&](int, db::Connection& c) {
            for (int i = 0; i < rounds; ++i) check_counted_password(c, "wrong", false);
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QCOMPARE(db().scalar("SELECT wrong_tries FROM login").toInt(), 2 * rounds);
    }

    // Older stored values, a clear password and a PBKDF2 hash, give way to an Argon2id hash
    // at the next good sign-in.
    void older_stored_passwords_are_upgraded_data()
    {
        QTest::addColumn<QString>("stored");
        const QByteArray salt("0123456789abcdef");
        const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "Secret", salt, 60000, 32);
        QTest::newRow("pbkdf2") << QString("pbkdf2-sha256$60000$%1$%2")
                                       .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
        QTest::newRow("clear") << "Secret";
    }
    void older_stored_passwords_are_upgraded()
    {
        QFETCH(QString, stored);
        set_login_password(stored);
        QVERIFY(!check_login_password(main_db(), "secret"));
        QCOMPARE(stored_login_password(), stored);
        QVERIFY(check_login_password(main_db(), "Secret"));
        const QString now = stored_login_password();
        QVERIFY(now.startsWith("$argon2id$"));
        QVERIFY(!password_needs_upgrade(now));
        QVERIFY(check_login_password(main_db(), "Secret"));
        QCOMPARE(stored_login_password(), now);
    }

    void master_password_is_kept_only_as_its_hash()
    {
        fx->write_ini("[LOGIN]\r\nMASTER=z 9\r\n");
        QCOMPARE(keep_master_password_hashed(), QString());
        const QString in_file = settings::read("LOGIN", "MASTER");
        QVERIFY(in_file.startsWith("$argon2id$"));
        QFile f(settings::settings_file_path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("z 9"));
        QVERIFY(check_login_password(main_db(), "z 9"));
        QVERIFY(!check_login_password(main_db(), "z 8"));
    }

    // ---- start chooser ----

    void start_chooser_fixes_year_ids_and_goes_on()
    {
        const qint64 head = 1;
        db().exec("INSERT INTO daily_master (lot_no, tr_dt, fid, hd_id, yr_id) VALUES (1, ?, ?, ?, 0)",
                  {QDate(2017, 5, 2), fx->fid, head});
        db().exec("INSERT INTO daily_master (lot_no, tr_dt, fid, hd_id, yr_id) VALUES (2, ?, ?, ?, 2)",
                  {QDate(2017, 5, 2), fx->fid, head});
        schema::set_versions_back(db());   // a database of an older version: its repairs run
        auto* s = forms::get<frm_sel_op>();
        s->show_modeless();
        QCOMPARE(s->windowTitle(), QString("Pelmor Solutions"));
        QCOMPARE(db().scalar("SELECT yr_id FROM daily_master WHERE lot_no = 1").toInt(), 1);
        QCOMPARE(db().scalar("SELECT yr_id FROM daily_master WHERE lot_no = 2").toInt(), 2);

        QTest::keyClick(s->Image1, 'g');
        QVERIFY(!s->isVisible());
        QVERIFY(is_showing<frm_select_Firm>());
    }

    void start_chooser_companion_program()
    {
        auto* s = forms::get<frm_sel_op>();
        s->show_modeless();
        fx->write_ini("[COMPANION]\r\nPROGRAM=agents.sh\r\nWEB=www.example.test\r\n");
        QTest::keyClick(s->Image1, 'c');
        QCOMPARE(shown_texts(), QStringList{"Please Downlaod New Losam Software from Our Web site www.example.test"});
        QCOMPARE(ui::seam().last()->title, QString("Action Needed"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbInformation));
        QVERIFY(s->isMinimized());

        // The companion leaves a mark in the program folder (its working folder) when it runs.
        const QString ran = fx->path("companion_ran");
        QFile::remove(ran);
        auto write_script = [](const QString& path) {
            QFile script(path);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\ntouch companion_ran\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        QVERIFY(QDir(fx->folder()).mkpath("sub"));
        write_script(fx->path("sub/agents.sh"));
        write_script(fx->path("agents.sh"));

        // A name with a folder part is never started, even where it names a real program
        // (the second one leads back into the program folder by "..").
        const QString back_in = "../" + QFileInfo(fx->folder()).fileName() + "/agents.sh";
        for (const QString& name : {QString("sub/agents.sh"), back_in}) {
            fx->write_ini("[COMPANION]\r\nPROGRAM=" + name + "\r\n");
            ui::seam().shown.clear();
            QTest::keyClick(s->Image1, 'C');
            QVERIFY2(ui::seam().shown.size() == 1, qPrintable(name));
        }
        QTest::qWait(200);
        QVERIFY(!QFile::exists(ran));

        fx->write_ini("[COMPANION]\r\nPROGRAM=agents.sh\r\n");
        ui::seam().shown.clear();
        QTest::keyClick(s->Image2, Qt::Key_C);
        QVERIFY(ui::seam().shown.empty());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran), 5000);
    }

    void esc_chain_ends_in_backup_window()
    {
        auto* s = forms::get<frm_sel_op>();
        s->show_modeless();
        press(s->Image1, Qt::Key_G);
        auto* f = forms::find<frm_select_Firm>();
        QVERIFY(f && f->isVisible());
        press(f->List1, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_select_Firm>());
        QVERIFY(is_showing<frm_sel_op>());
        press(forms::find<frm_sel_op>()->Image1, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_sel_op>());
        QVERIFY(is_showing<frm_sql_backup>());
    }

    // ---- firm chooser ----

    void one_year_goes_straight_to_menu()
    {
        session().current_yr_id = fx->yr_id;
        auto* f = open_firm_chooser();
        QCOMPARE(f->List1->count(), 1);
        QCOMPARE(f->List1->currentItem()->text(), QString("Test Traders"));
        QCOMPARE(f->Label2->text(), QString("2017-2018"));
        QVERIFY(f->windowTitle().endsWith("          F2=Edit/Create Firm"));
        QVERIFY(!f->Command2->isVisible());
        press(f->List1, Qt::Key_Q, Qt::AltModifier);
        QVERIFY(f->Command2->isVisible());

        session().current_yr_id = 0;
        press(f->List1, Qt::Key_Return);
        QCOMPARE(menu_opened, 1);
        QVERIFY(!f->isVisible());
        QVERIFY(!forms::find<frm_select_tr_yr>());
        QCOMPARE(session().current_fid, fx->fid);
        QCOMPARE(session().fid_arg, fx->fid);
        QCOMPARE(session().firm_name, QString("Test Traders"));
        QCOMPARE(session().current_yr_id, fx->yr_id);
        QCOMPARE(session().year_from, QDate(2017, 4, 1));
        QCOMPARE(session().year_to, QDate(2018, 3, 31));
        QCOMPARE(session().login_date, QDate::currentDate());
    }

    void firm_chooser_edit_and_create()
    {
        auto* f = open_firm_chooser();
        press(f->List1, Qt::Key_F2);
        QCOMPARE(details_opened, 1);
        QVERIFY(!f->isVisible());

        f->show_modeless();
        f->Option1->setChecked(true);
        f->List1->setFocus();
        press(f->List1, Qt::Key_Return);
        QCOMPARE(details_opened, 2);
        QCOMPARE(menu_opened, 0);
        QCOMPARE(session().login_date, QDate());

        f->show_modeless();
        press(f->List1, Qt::Key_Q, Qt::AltModifier);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QVERIFY(is_showing<frm_shop>());
    }

    void firms_of_the_same_name_are_told_apart()
    {
        const qint64 second = fx->add_firm("Test Traders", "Ranebennur", false);
        db().exec("UPDATE firm_master SET pan = ? WHERE fid = ?", {"PANSECOND", second});
        auto* f = open_firm_chooser();
        QCOMPARE(f->List1->count(), 2);
        f->List1->setCurrentRow(1);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QPoint at = f->List1->visualItemRect(f->List1->item(1)).center();
        QTest::mousePress(f->List1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f->List1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(menu_opened, 1);
        QCOMPARE(session().current_fid, second);
        QCOMPARE(session().firm_pan, QString("PANSECOND"));
    }

    void several_years_open_the_year_chooser()
    {
        const qint64 y2 = add_year(2018);
        const qint64 y3 = add_year(2019);
        db().exec("DELETE FROM trnct_master WHERE yr_id = ?", {y2});
        auto* f = open_firm_chooser();
        press(f->List1, Qt::Key_Return);
        QCOMPARE(menu_opened, 0);
        auto* y = forms::find<frm_select_tr_yr>();
        QVERIFY(y && y->isVisible());
        QCOMPARE(y->lst_prds->count(), 2);
        QCOMPARE(y->lst_prds->item(0)->text(), QString("01-04-2017    31-03-2018"));
        QCOMPARE(y->lst_prds->currentRow(), 1);
        QCOMPARE(y->windowTitle(), QString());

        y->take_year(QDate(2020, 4, 1));
        QCOMPARE(session().current_yr_id, y3);
        QCOMPARE(session().year_from, QDate(2019, 4, 1));
        QCOMPARE(session().year_to, QDate(2020, 3, 31));
        QCOMPARE(menu_opened, 1);
        QVERIFY(!y->isVisible());

        // Shown again, the chooser keeps its list and selection; Enter takes the year.
        y->lst_prds->setCurrentRow(0);
        y->show_modeless();
        y->lst_prds->setFocus();
        press(y->lst_prds, Qt::Key_Return);
        QCOMPARE(session().current_yr_id, fx->yr_id);
        QCOMPARE(menu_opened + trading_opened, 2);

        // Esc goes back to the firm chooser.
        y->show_modeless();
        press(y->lst_prds, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_select_tr_yr>());
        QVERIFY(is_showing<frm_select_Firm>());
    }

    void year_choice_in_february_and_march_opens_trading_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("trading");
        QTest::newRow("15 February") << QDate(2018, 2, 15) << true;
        QTest::newRow("31 March") << QDate(2018, 3, 31) << true;
        QTest::newRow("1 April") << QDate(2018, 4, 1) << false;
        QTest::newRow("31 January") << QDate(2018, 1, 31) << false;
    }
    void year_choice_in_february_and_march_opens_trading()
    {
        QFETCH(QDate, today);
        QFETCH(bool, trading);
        add_year(2018);
        auto* y = forms::get<frm_select_tr_yr>();
        y->show_modeless();
        y->take_year(today);
        QCOMPARE(trading_opened, trading ? 1 : 0);
        QCOMPARE(menu_opened, trading ? 0 : 1);
    }

    void firm_without_year_opens_year_creation()
    {
        remove_years();
        auto* f = open_firm_chooser();
        press(f->List1, Qt::Key_Return);
        QCOMPARE(notices, QStringList{"Please Create Financial Year"});
        QVERIFY(!f->isVisible());
        QVERIFY(is_showing<frm_trnct_yr>());
        QCOMPARE(menu_opened, 0);
    }

    void no_firm_asks_for_one()
    {
        db().exec("DELETE FROM firm_master");
        auto* f = open_firm_chooser();
        QCOMPARE(notices, QStringList{"Please Create Firm"});
        QCOMPARE(f->List1->count(), 0);
        QVERIFY(is_showing<frm_shop>());
    }

    // ---- year creation ----

    void year_form_keys_and_save()
    {
        auto* t = forms::get<frm_trnct_yr>();
        t->show_modeless();
        QVERIFY(QTest::qWaitForWindowActive(t));
        QCOMPARE(t->windowTitle(), QString("Create New Transaction Year"));
        QCOMPARE(t->txt_fr->text(), QString("01-04-"));
        QCOMPARE(t->txt_to->text(), QString("31-03-"));
        QVERIFY(!t->fra_nms->isHidden());
        QCOMPARE(t->lst_nms->item(0)->text(), QString("31-03-2018"));

        t->txt_fr->setFocus();
        t->txt_fr->home(false);
        // The caret moves behind the prefilled text when the box gets the focus.
        QTRY_COMPARE(t->txt_fr->cursorPosition(), 6);
        QTest::keyClicks(t->txt_fr, "2019");
        QCOMPARE(t->txt_fr->text(), QString("01-04-2019"));
        QCOMPARE(t->lst_nms->item(0)->text(), QString("01-04-2017"));
        press(t->txt_fr, Qt::Key_Return);
        QTRY_COMPARE(t->focusWidget(), static_cast<QWidget*>(t->txt_to));
        press(t->txt_to, Qt::Key_Up);
        QCOMPARE(t->focusWidget(), static_cast<QWidget*>(t->txt_fr));
        t->txt_to->setFocus();
        t->txt_to->setText("31-03-2020");
        press(t->txt_to, Qt::Key_Return);
        QCOMPARE(ui::seam().last()->text, QString("Details Saved Successfully"));
        QCOMPARE(ui::seam().last()->title, QString("Notice"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbInformation));
        QCOMPARE(ui::seam().programs_ended, 1);
        QCOMPARE(db().scalar("SELECT count(*) FROM trnct_master WHERE yr_fr = ? AND yr_to = ?",
                             {QDate(2019, 4, 1), QDate(2020, 3, 31)}).toInt(), 1);
    }

    void year_form_checks_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("boxes");     // texts of msg_box
        QTest::addColumn<QStringList>("dialogs");   // texts of the Notice dialog
        QTest::addColumn<bool>("saved");
        QTest::newRow("from empty") << " " << "31-03-2020" << QStringList{"Enter Start Date"}
                                    << QStringList{"Date Can not Be Empty"} << false;
        QTest::newRow("to empty") << "01-04-2019" << "" << QStringList{"Enter End Date"}
                                  << QStringList{"Date Can not Be Empty"} << false;
        QTest::newRow("no year typed") << "01-04-" << "31-03-2020" << QStringList{}
                                       << QStringList{"Invalid Date Entered"} << false;
        QTest::newRow("not a date") << "01-04-2019" << "31-02-2020" << QStringList{}
                                    << QStringList{"Invalid Date Entered"} << false;
        QTest::newRow("duplicate start") << "01-04-2017" << "30-04-2099" << QStringList{"Sorry Duplicate Entry"}
                                         << QStringList{} << false;
        QTest::newRow("duplicate end") << "01-05-2017" << "31-03-2018" << QStringList{"Sorry Duplicate Entry"}
                                       << QStringList{} << false;
        QTest::newRow("twelve boundaries") << "01-04-2019" << "30-04-2020" << QStringList{}
                                           << QStringList{"Check Dates!!"} << false;
        QTest::newRow("end before start") << "01-04-2019" << "31-03-2019" << QStringList{}
                                          << QStringList{"Check Dates!!"} << false;
        QTest::newRow("days play no part") << "01-04-2019" << "01-03-2020" << QStringList{"Details Saved Successfully"}
                                           << QStringList{} << true;
        QTest::newRow("overlap accepted") << "01-05-2017" << "30-04-2018" << QStringList{"Details Saved Successfully"}
                                          << QStringList{} << true;
    }
    void year_form_checks()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, saved);
        auto* t = forms::get<frm_trnct_yr>();
        t->show_modeless();
        t->txt_fr->setText(from);
        t->txt_to->setText(to);
        const int before = db().scalar("SELECT count(*) FROM trnct_master").toInt();
        t->cmd_save_Click();
        QCOMPARE(shown_texts(), boxes);
        QCOMPARE(notices, dialogs);
        QCOMPARE(db().scalar("SELECT count(*) FROM trnct_master").toInt(), before + (saved ? 1 : 0));
        QCOMPARE(ui::seam().programs_ended, saved ? 1 : 0);
        if (QTest::currentDataTag() == QByteArray("duplicate start")) {
            QCOMPARE(t->txt_fr->selectedText(), from);
        }
        if (QTest::currentDataTag() == QByteArray("duplicate end")) {
            QCOMPARE(t->txt_to->selectedText(), to);
        }
    }

    void year_form_no_to_the_question_stores_nothing_and_esc_ends()
    {
        answer_yes = false;
        auto* t = forms::get<frm_trnct_yr>();
        t->show_modeless();
        t->txt_fr->setText("01-04-2019");
        t->txt_to->setText("31-03-2020");
        t->cmd_save_Click();
        QVERIFY(ui::seam().shown.empty());
        QCOMPARE(db().scalar("SELECT count(*) FROM trnct_master").toInt(), 1);
        QCOMPARE(t->focusWidget(), static_cast<QWidget*>(t->txt_fr));
        press(t->txt_fr, Qt::Key_Escape);
        QCOMPARE(ui::seam().programs_ended, 1);
    }

    // ---- password change ----

    void password_change_data()
    {
        QTest::addColumn<QString>("old_pw");
        QTest::addColumn<QString>("new_pw");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("works_after");   // the password the sign-in takes afterwards
        QTest::newRow("changed, blanks trimmed") << " qewni " << " fresh1 " << "fresh1 "
                                                 << "Details Saveed Successfully" << "Success" << "fresh1";
        QTest::newRow("old in other case") << "Qewni" << "fresh1" << "fresh1"
                                           << "Sorry,Invalid Old Password" << "Login" << "qewni";
        QTest::newRow("mismatch") << "qewni" << "fresh1" << "fresh2"
                                  << "New Password Mismatch!!.Try Again" << "Login" << "qewni";
        // An empty new password would leave the books open: refused, nothing stored.
        QTest::newRow("empty new password") << "qewni" << "" << " "
                                            << "Enter New Password" << "Error" << "qewni";
    }
    void password_change()
    {
        QFETCH(QString, old_pw);
        QFETCH(QString, new_pw);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, works_after);
        auto* e = forms::get<frm_edit_login>();
        e->show_modeless();
        QTest::keyClicks(e->txt_old, old_pw);
        QTest::keyClicks(e->txt_new_p_wrd, new_pw);
        QTest::keyClicks(e->txt_new_pw_conf, confirm);
        QTest::mouseClick(e->cmd_save, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{message});
        QCOMPARE(ui::seam().last()->title, title);
        const bool changed = title == "Success";
        QCOMPARE(ui::seam().programs_ended, changed ? 1 : 0);
        QVERIFY(is_password_hash(stored_login_password()));
        QVERIFY(check_login_password(main_db(), works_after, false));
        if (message == "Sorry,Invalid Old Password") QCOMPARE(e->txt_old->selectedText(), old_pw);
        if (message == "Enter New Password") {
            QCOMPARE(stored_login_password(), qewni_hash);   // the stored hash is untouched
            QCOMPARE(e->focusWidget(), e->txt_new_p_wrd);
        }
    }

    void password_change_of_a_signed_in_user()
    {
        const qint64 uid = db().insert("INSERT INTO user_master (nm, unm, pw, tp) VALUES ('Clerk', 'clerk', ?, 2)",
                                       {QString("mine")}, "u_id");
        session().multi_user_mode = true;
        session().current_user_id = uid;
        QVERIFY(change_login_password("qewni", "x", "x", true, uid) == PasswordChange::wrong_old);
        auto* e = forms::get<frm_edit_login>();
        e->show_modeless();
        e->txt_old->setText("mine");
        e->txt_new_p_wrd->setText("ours");
        e->txt_new_pw_conf->setText("ours");
        e->cmd_save_Click();
        QCOMPARE(ui::seam().programs_ended, 1);
        const QString pw = db().scalar("SELECT pw FROM user_master WHERE u_id = ?", {uid}).toString();
        QVERIFY(is_password_hash(pw));
        QVERIFY(verify_password("ours", pw));
        QCOMPARE(stored_login_password(), qewni_hash);
    }

    void password_change_replaces_clear_password_and_esc_returns()
    {
        set_login_password("plain");
        auto* e = forms::get<frm_edit_login>();
        e->show_modeless();
        e->txt_old->setText("plain");
        e->txt_new_p_wrd->setText("better");
        e->txt_new_pw_conf->setText("better");
        e->cmd_save_Click();
        QVERIFY(is_password_hash(stored_login_password()));
        QVERIFY(check_login_password(main_db(), "better"));
        QVERIFY(!check_login_password(main_db(), "plain"));

        forms::unload_all();
        auto* again = forms::get<frm_edit_login>();
        again->show_modeless();
        press(again->txt_old, Qt::Key_Escape);
        QCOMPARE(menu_opened, 1);
        QVERIFY(!forms::find<frm_edit_login>());
    }
};

QTEST_MAIN(TstRoadIn)
#include "tst_road_in.moc"
