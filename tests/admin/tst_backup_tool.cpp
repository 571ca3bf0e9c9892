/*
 * Drives the backup window through its own buttons and text boxes, then judges the result by the
 * file on disk, the messages recorded in ui::seam() and which controls are enabled. One database
 * fixture serves the whole run, while the seam is reset before each test and the windows are
 * unloaded after it. Answers to questions and file dialogs are queued in the seam before the click
 * that asks for them. The form's handlers are called directly where a test needs their return
 * value or has set a control from code.
 */
#include "screens/admin/frmSQLSRVBackup.h"
#include "engine/admin/mdl_backup_tool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The backup tool: opened and pressed at once it copies the program's database into
// "back Up" under today's date and ends the program; a copy that fails keeps the older
// file and the window; the connection states and the file-name filter.
class TstBackupTool : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    frmSQLSRVBackup* tool() { return forms::get<frmSQLSRVBackup>(); }
    // Sixteen bytes are enough for both uses: the archive mark "PGDMP" has 5 and the text "older
    // backup" has 12, so extra bytes after that text would also show. A file that cannot be opened
    // gives an empty array, which fails the caller's comparison.
    static QByteArray head_of(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
    }
    // A complete copy: an SQLite file that opens with the firm in it, or a PostgreSQL
    // custom-format archive.
    void verify_copy(const QString& path)
    {
        if (fx->is_postgres()) {
            QVERIFY2(head_of(path).startsWith("PGDMP"), qPrintable(path));
            return;
        }
        db::Target t;
        t.sqlite_file = path;
        // The copy is opened under a connection name of its own, beside the fixture's connection,
        // and one row is read by the firm id the fixture uses.
        db::Connection copy("tst_backup_tool_copy", t, false);
        QCOMPARE(copy.scalar("SELECT fnm FROM firm_master WHERE fid = ?", {fx->fid}).toString(), QString("Test Traders"));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    // The tests compare programs_ended and the list of shown messages with absolute values, so
    // counts left by an earlier test would break them.
    void init() { ui::seam().reset(); }
    void cleanup()
    {
        forms::unload_all();
        // Deferred deletions otherwise wait for the event loop; delivering them here keeps a
        // closed window from living into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { fx.reset(); }

    void file_name_filter()
    {
        // A result of 0 means the key is dropped; other characters come back as their own code.
        for (char ch : QByteArray("\\/:*?<>|.\"")) QCOMPARE(filter_file_name_key(ch), 0);
        QCOMPARE(filter_file_name_key('A'), int('A'));
        QCOMPARE(filter_file_name_key('-'), int('-'));
        auto* f = tool();
        f->txtFileName->clear();
        // Typed key by key so that the box's key handling runs, which setText would bypass. The
        // characters . / : * and the quote drop out and the letters are raised to capitals,
        // leaving YEAREND2018ABC.
        QTest::keyClicks(f->txtFileName, "year.end/2018:a*b\"c");
        QCOMPARE(f->txtFileName->text(), QString("YEAREND2018ABC"));
        f->txtServer->clear();
        // The server box also raises letters to capitals but keeps ':' and '/', which a server
        // address needs.
        QTest::keyClicks(f->txtServer, "postgresql://db1");
        QCOMPARE(f->txtServer->text(), QString("POSTGRESQL://DB1"));
    }

    void backup_at_once()
    {
        const QString name = QDate::currentDate().toString("dd-MM-yyyy");
        auto* f = tool();
        f->show_modeless();
        QCOMPARE(f->txtServer->text(), session().server_name);
        QCOMPARE(f->txtFileName->text(), name);
        QCOMPARE(QDir::fromNativeSeparators(f->txtPath->text()), fx->path("BACK UP"));
        // The window opens unconnected, with the database frame disabled, so the single press of
        // Backup below has to connect by itself.
        QVERIFY(!f->cmdDisconnect->isEnabled());
        QVERIFY(!f->fraDatabase->isEnabled());

        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"Backup Completed Successfully."});
        QCOMPARE(ui::seam().programs_ended, 1);
        // The first entry of the list is blank; a non-empty current text therefore shows that the
        // press also selected a database.
        QCOMPARE(f->cboDBName->itemText(0), QString());
        QVERIFY(!f->cboDBName->currentText().isEmpty());
        QVERIFY(f->optWinNTAuth->isChecked());
        verify_copy(QDir(fx->path("BACK UP")).filePath(name + ".bak"));
    }

    // The copy fails (the server cannot be reached any more): the older file stays as it
    // was, the reason is shown, and the window stays open for another try.
    void failed_backup_keeps_older_file()
    {
        QDir().mkpath(fx->path("chosen"));
        const QString older = fx->path("chosen/MONTH END.bak");
        {
            // The inner block closes the file, and so flushes it to disk, before the backup runs.
            QFile f(older);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("older backup");
        }
        auto* f = tool();
        f->show_modeless();
        // Connecting succeeds while the server text is still good. The text is changed only
        // afterwards, so the failure belongs to the copy and not to this step.
        QVERIFY(f->cmdConnect_Click());
        ui::seam().file_answers.push_back(fx->path("chosen"));
        f->cmdGetPath_Click();
        // Same name as the older file, which makes that file the target of the failing copy.
        f->txtFileName->setText("MONTH END");
        f->txtServer->setText(fx->is_postgres() ? "postgresql://127.0.0.1:1" : "..");
        QTest::mouseClick(f->cmdBackup, Qt::LeftButton);
        QCOMPARE(ui::seam().programs_ended, 0);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QVERIFY(ui::seam().last()->text.startsWith("Message:  "));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbCritical));
        QCOMPARE(head_of(older), QByteArray("older backup"));
        // The folder listing also shows that no partial or temporary file is left beside the older
        // one.
        QCOMPARE(QDir(fx->path("chosen")).entryList(QDir::Files), QStringList{"MONTH END.bak"});
        QVERIFY(forms::find<frmSQLSRVBackup>());
    }

    void connection_states()
    {
        auto* f = tool();
        f->show_modeless();
        // A server name of blanks counts as missing.
        f->txtServer->setText("  ");
        QVERIFY(!f->cmdConnect_Click());
        f->txtServer->setText(session().server_name);
        f->optSQLAuth->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand to bring the window
        // in line with the chosen option.
        f->optSQLAuth_Click();
        QVERIFY(!f->cmdConnect_Click());
        QCOMPARE(shown_texts(), QStringList({"Enter Server Name.", "Enter Login User Name."}));
        ui::seam().reset();

        f->optWinNTAuth->setChecked(true);
        f->optWinNTAuth_Click();
        QVERIFY(f->cmdConnect_Click());
        QVERIFY(!f->cmdConnect->isEnabled() && f->cmdDisconnect->isEnabled() && f->fraDatabase->isEnabled());
        QVERIFY(!f->fraConnection->isEnabled() && !f->fraAuthentication->isEnabled());

        // Answering No must leave both the connection and the typed details untouched; Yes,
        // further down, clears them and disables Backup.
        ui::seam().answers.push_back(ui::vbNo);
        f->cmdDisconnect_Click();
        QVERIFY(f->connected());
        QVERIFY(!f->txtFileName->text().isEmpty());

        ui::seam().answers.push_back(ui::vbYes);
        f->cmdDisconnect_Click();
        QCOMPARE(ui::seam().last()->text, QString("Do you want Disconnect from Server ?"));
        QVERIFY(!f->connected());
        QVERIFY(f->txtPath->text().isEmpty() && f->txtFileName->text().isEmpty());
        QVERIFY(!f->cmdBackup->isEnabled() && !f->fraPathDetails->isEnabled() && f->cmdConnect->isEnabled());

        QTest::keyClick(f->txtServer, Qt::Key_Escape);
        // The closed window is deleted only when its deferred deletion is delivered, so this has
        // to come before the lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!forms::find<frmSQLSRVBackup>());
        // Closing the window by Escape leaves the program running, unlike a completed backup.
        QCOMPARE(ui::seam().programs_ended, 0);
    }

    // A refused server login is reported without the password.
    void server_login_refused()
    {
        if (!fx->is_postgres()) QSKIP("the embedded database has no server login");
        auto* f = tool();
        f->show_modeless();
        f->optSQLAuth->setChecked(true);
        f->optSQLAuth_Click();
        f->txtServer->setText("postgresql://127.0.0.1");
        f->txtLoginName->setText("no_such_login");
        f->txtPassword->setText("Hunter2x");
        QVERIFY(!f->cmdConnect_Click());
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QVERIFY(!ui::seam().last()->text.contains("Hunter2x"));
        // Connect stays enabled after the refusal, so another login can be tried at once.
        QVERIFY(f->cmdConnect->isEnabled());
    }
};

QTEST_MAIN(TstBackupTool)
#include "tst_backup_tool.moc"
