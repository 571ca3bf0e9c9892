#include "screens/admin/frm_sql_backup.h"
#include "engine/admin/mdl_backup.h"
#include "engine/app/mdl_session_backup.h"
#include "screens/app/frm_select_Firm.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "support/planted_link.h"
#include "support/fixture.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// The backup window and its routines: an online copy that opens and holds the same rows,
// an older file kept when a backup fails, names that would leave the folder refused, and
// the note of the days the backup reaches.
class TstBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return fx->db(); }

    static QByteArray read_all(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The rows a backup must carry, read from a connection (the live one or the copy's).
    static QStringList journal_of(db::Connection& d)
    {
        QStringList out;
        for (const db::Row& r : d.query("SELECT tr_dt, hd_id, credit, debit, entr_tp FROM cash_book ORDER BY tr_dt, hd_id"))
            out << r.date("tr_dt").toString(Qt::ISODate) + "|" + r.text("hd_id") + "|" +
                       r.money("credit").to_string() + "|" + r.money("debit").to_string() + "|" + r.text("entr_tp");
        return out;
    }

    void add_cash_row(const QDate& d, qint64 hd, int entr_tp, Money credit)
    {
        c().exec("INSERT INTO cash_book (fid, tr_dt, hd_id, credit, entr_tp) VALUES (?, ?, ?, ?, ?)",
                 {fx->fid, d, hd, credit, entr_tp});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_cash_row(QDate(2018, 3, 14), 7, 0, Money(1250));
        add_cash_row(QDate(2018, 3, 15), 9, 1, Money::from_text("99.5"));
        c().exec("INSERT INTO daily_entry_master (fid, tranct_date) VALUES (?, ?)", {fx->fid, QDate(2018, 3, 15)});
        c().exec("INSERT INTO invoice_details_master (fid, tranct_date) VALUES (?, ?)", {fx->fid, QDate(2018, 3, 14)});
        // Another firm's later rows count for the default name but not for the note.
        const qint64 other = fx->add_firm("Other Firm", "Hubli", false);
        c().exec("INSERT INTO cash_book (fid, tr_dt, hd_id, debit, entr_tp) VALUES (?, ?, ?, ?, 1)",
                 {other, QDate(2018, 3, 20), 3, Money(5)});
    }
    void init() { ui::seam().reset(); }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { fx.reset(); }

    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");   // empty: refused
        QTest::newRow("default") << "15-03-2018(20-03-2018)" << "15-03-2018(20-03-2018).bak";
        QTest::newRow("trimmed, capitals") << "  year end " << "YEAR END.bak";
        QTest::newRow("parent folder") << "..\\..\\CNI" << "";
        QTest::newRow("dots only") << ".." << "";
        QTest::newRow("slash") << "sub/x" << "";
        QTest::newRow("backslash") << "sub\\x" << "";
        QTest::newRow("drive") << "C:X" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("control character") << QString("A") + QChar(10) + "B" << "";
        QTest::newRow("a false extension (U+202E)") << QString("notes") + QChar(0x202E) + "txt" << "";
        QTest::newRow("a Windows device") << "con" << "";
        QTest::newRow("a Windows device, numbered") << "Lpt1" << "";
        QTest::newRow("a name like a device") << "console" << "CONSOLE.bak";
    }
    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        const QString path = backup_file_path(fx->folder(), typed);
        if (file.isEmpty()) {
            QVERIFY2(path.isEmpty(), qPrintable(path));
        } else {
            QCOMPARE(path, QDir(fx->folder()).filePath(file));
        }
        QVERIFY(backup_file_path(QString(), "A").isEmpty());
    }

    void recent_note()
    {
        session().current_fid = fx->fid;
        QCOMPARE(recent_dates_text(), QString("P-1503 S-1403 Cash-1503"));
        QFile::remove(fx->path("Recent Backup/old note.txt"));
        QDir(fx->folder()).mkpath("Recent Backup");
        QFile stale(fx->path("Recent Backup/P-0101.txt"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        save_recent_backup(session_books());
        QCOMPARE(QDir(fx->path("Recent Backup")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"P-1503 S-1403 Cash-1503.txt"}));
        QCOMPARE(c().scalar("SELECT recent_backup FROM firm_master WHERE fid = ?", {fx->fid}).toString(),
                 QString("P-1503 S-1403 Cash-1503"));

        // A firm without purchases, sales or hand vouchers; and no firm chosen yet (firm 1).
        const qint64 empty = fx->add_firm("Quiet Firm", "Byadgi", false);
        session().current_fid = empty;
        QCOMPARE(recent_dates_text(), QString());
        session().current_fid = 0;
        recent_dates_text();
        QCOMPARE(session().current_fid, 1);
        session().current_fid = fx->fid;

        QVERIFY(!empty_folder(fx->path("no such folder")));
    }

    // Emptying "Recent Backup" removes a link there as a link: neither a file it points to
    // (a read-only one among them, or one another name shares) nor a folder it points to
    // is changed, its mode included. A read-only file of the folder's own goes; a folder in
    // it stays. A firm without documents leaves a note that is not hidden.
    void emptying_the_notes_touches_nothing_a_link_reaches()
    {
        const QString notes = fx->path("Recent Backup");
        QVERIFY(QDir(notes).removeRecursively());
        QVERIFY(QDir().mkpath(notes + "/kept folder"));
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target.txt");
        const QString shared = elsewhere.filePath("shared.txt");
        QVERIFY(plant_link(target, notes + "/link.txt"));
        QVERIFY(plant_link(shared, elsewhere.filePath("unused")));
        QVERIFY(::link(QFile::encodeName(shared).constData(), QFile::encodeName(notes + "/hard.txt").constData()) == 0);
        QVERIFY(QFile::link(elsewhere.path(), notes + "/folder link"));
        QVERIFY(QFile::link(elsewhere.filePath("gone"), notes + "/dangling"));
        QFile own(notes + "/own.txt");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        for (const QString& f : {target, shared, notes + "/own.txt"}) QVERIFY(::chmod(QFile::encodeName(f).constData(), 0400) == 0);

        const qint64 quiet = fx->add_firm("Quiet Traders", "Byadgi", false);
        save_recent_backup(session_books().of_firm(quiet));
        QCOMPARE(QDir(notes).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({"P- S- Cash-.txt", "kept folder"}));
        for (const QString& f : {target, shared}) {
            QVERIFY(still_kept(f));
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(f).constData(), &st) == 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0400));
        }
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList({"shared.txt", "target.txt", "unused"}));
        QCOMPARE(c().scalar("SELECT recent_backup FROM firm_master WHERE fid = ?", {quiet}).toString(), QString());
    }

    // The window: its first texts, a backup through it, and the end of the program.
    void backup_through_the_window()
    {
        if (fx->is_postgres() && QStandardPaths::findExecutable("pg_dump").isEmpty())
            QSKIP("pg_dump is not installed");
        session().current_fid = fx->fid;
        auto* f = forms::get<frm_sql_backup>();
        f->show_modeless();
        const QString today = QDate::currentDate().toString("dd-MM-yyyy");
        QCOMPARE(f->txtFileName->text(), today + "(20-03-2018)");
        // No folder yet: the window shows the one the backup makes.
        QCOMPARE(QDir::fromNativeSeparators(f->txtPath->text()), QDir(fx->folder()).filePath("BACK UP"));
        f->txtFileName->clear();
        QTest::keyClicks(f->txtFileName, "march close");
        QCOMPARE(f->txtFileName->text(), QString("MARCH CLOSE"));

        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->text, QString("Backup Successfully"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
        QCOMPARE(ui::seam().programs_ended, 1);
        QVERIFY(!forms::find<frm_select_Firm>());  // ending, not returning
        // The default folder was made; the backup lies in it under the typed name.
        const QString folder = QDir::fromNativeSeparators(f->txtPath->text());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QDir(fx->folder()).entryList({"back up"}, QDir::Dirs), QStringList({"BACK UP"}));
        const QString file = QDir(folder).filePath("MARCH CLOSE.bak");
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"MARCH CLOSE.bak"}));  // no temporary left
        // It holds the sign-in's hash and the gateway's password: for the program's account alone.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QCOMPARE(QDir(fx->path("Recent Backup")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"P-1503 S-1403 Cash-1503.txt"}));

        if (!fx->is_postgres()) {
            db::Target t;
            t.backend = db::Backend::SQLite;
            t.sqlite_file = file;
            db::Connection copy("tst_backup_copy", t, false);
            QCOMPARE(journal_of(copy), journal_of(c()));
            QCOMPARE(copy.scalar("SELECT count(*) FROM firm_master").toInt(),
                     c().scalar("SELECT count(*) FROM firm_master").toInt());
        } else {
            QVERIFY(read_all(file).startsWith("PGDMP"));  // a pg_restore archive
        }
    }

    void esc_and_empty_boxes()
    {
        auto* f = forms::get<frm_sql_backup>();
        f->show_modeless();
        f->txtPath->clear();
        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txtPath));
        f->txtPath->setText(fx->folder());
        f->txtFileName->clear();
        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txtFileName));
        QTest::keyClicks(f->txtFileName, "../escape");
        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QVERIFY(!QFile::exists(QDir(fx->folder()).filePath("../ESCAPE.bak")));
        QCOMPARE(ui::seam().programs_ended, 0);

        QTest::keyClick(f->txtFileName, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_sql_backup>());
        QVERIFY(forms::find<frm_select_Firm>() && forms::find<frm_select_Firm>()->isVisible());
        QCOMPARE(ui::seam().programs_ended, 0);
    }

    // A backup that fails leaves the older file of that name as it was, says why, and
    // does not end the program.
    // A link planted at the backup's name is refused, the file it points to untouched; a
    // link planted at the copy's temporary name is removed, never written through.
    void a_link_at_the_backup_is_refused()
    {
        if (fx->is_postgres() && QStandardPaths::findExecutable("pg_dump").isEmpty())
            QSKIP("pg_dump is not installed");
        const QString outside = fx->path("outside.txt");
        const QString file = QDir(fx->folder()).filePath("LINKED.bak");
        QVERIFY(plant_link(outside, file));
        QVERIFY_THROWS_EXCEPTION(db::Error, backup_database(c(), file));
        QVERIFY(still_kept(outside));
        QVERIFY(QFileInfo(file).isSymLink());

        QVERIFY(QFile::remove(file));
        const QString temp = file + QString(".%1.part").arg(QCoreApplication::applicationPid());
        QVERIFY(QFile::link(outside, temp));
        QVERIFY(backup_database(c(), file));
        QVERIFY(still_kept(outside));
        QVERIFY(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink() && QFileInfo(file).size() > 0);
        QVERIFY(!QFileInfo::exists(temp) && !QFileInfo(temp).isSymLink());
        QFile::remove(file);
        QFile::remove(outside);
    }

    // With the backup's folder, or the folder of the note of its days, a link to another
    // folder: nothing is written there, and nothing there is emptied away.
    void a_linked_folder_is_not_written_through()
    {
        const QString elsewhere = fx->path("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QFile mine(elsewhere + "/mine.txt");
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("kept") == 4);
        mine.close();
        QVERIFY(QDir(fx->path("Recent Backup")).removeRecursively());
        QVERIFY(QFile::link(elsewhere, fx->path("Recent Backup")));
        QVERIFY(QFile::link(elsewhere, fx->path("LINKED UP")));
        const auto cleanup = qScopeGuard([&] {
            for (const char* at : {"Recent Backup", "LINKED UP"}) QFile::remove(fx->path(at));
            QDir(elsewhere).removeRecursively();
        });
        session().current_fid = fx->fid;
        save_recent_backup(session_books());
        QVERIFY_THROWS_EXCEPTION(db::Error, backup_database(c(), fx->path("LINKED UP/MARCH.bak")));
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList({"mine.txt"}));
        QVERIFY(still_kept(elsewhere + "/mine.txt"));
    }

    // A file of the backup's name that is no backup (a person's) is replaced only when the
    // operator says so; an earlier backup is replaced without a question.
    void a_file_that_is_no_backup_is_replaced_only_when_asked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(ui::vbNo);
        QTest::newRow("Yes") << int(ui::vbYes);
    }
    void a_file_that_is_no_backup_is_replaced_only_when_asked()
    {
        QFETCH(int, answer);
        if (fx->is_postgres() && QStandardPaths::findExecutable("pg_dump").isEmpty())
            QSKIP("pg_dump is not installed");
        const QString file = QDir(fx->folder()).filePath("NOTES.bak");
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("my notes");
        notes.close();
        auto* f = forms::get<frm_sql_backup>();
        f->show_modeless();
        f->txtPath->setText(fx->folder());
        f->txtFileName->setText("notes");
        ui::seam().answers = {answer};
        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(ui::seam().shown.front().text,
                 QDir::toNativeSeparators(file) + " is not a backup of the books. Replace it with the backup?");
        QCOMPARE(read_all(file) == QByteArray("my notes"), answer == ui::vbNo);
        QCOMPARE(ui::seam().programs_ended, answer == ui::vbYes ? 1 : 0);
        // The backup now there is replaced without a question.
        if (answer == ui::vbYes) QVERIFY(backup_replace_question(file).isEmpty());
        QFile::remove(file);
    }

    void failed_backup_keeps_older_file()
    {
        const QString file = QDir(fx->folder()).filePath("KEEP.bak");
        QFile older(file);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("the older backup");
        older.close();

        // A folder standing where the temporary copy goes makes the copy fail.
        const QString blocker = file + QString(".%1.part").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(blocker + "/inner"));
        if (fx->is_postgres() && QStandardPaths::findExecutable("pg_dump").isEmpty())
            QSKIP("pg_dump is not installed");
        QVERIFY_THROWS_EXCEPTION(db::Error, backup_database(c(), file));
        QCOMPARE(read_all(file), QByteArray("the older backup"));

        auto* f = forms::get<frm_sql_backup>();
        f->show_modeless();
        f->txtPath->setText(fx->folder());
        f->txtFileName->setText("keep");
        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbCritical));
        QCOMPARE(ui::seam().programs_ended, 0);
        QCOMPARE(read_all(file), QByteArray("the older backup"));

        // Once the way is clear the new backup replaces the older file.
        QVERIFY(QDir(blocker).removeRecursively());
        backup_database(c(), file);
        QVERIFY(read_all(file) != QByteArray("the older backup"));
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(!QFile::exists(blocker));
    }
};

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
