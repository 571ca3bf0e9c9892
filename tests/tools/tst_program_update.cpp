/*
 * Drives the update form, the downloader and the sign-in's F12 key against a fake web server on
 * the loopback address, and compares messages, disk contents and the stored record with what is
 * expected. The settings file points at the server, the server hands out a JSON manifest, and the
 * manifest names the file and the digest its bytes must have. Before a test function or data row
 * runs, init() puts back a good manifest, good settings and an absent updates folder, so a test
 * changes only the part it is about. Message boxes and program end go through the operator seam,
 * which counts them, so the process survives to be checked. The server has to be started before
 * init(), because the addresses contain its port.
 */
#include "screens/app/frmLogin.h"
#include "engine/platform/operator_seam.h"
#include "support/planted_link.h"
#include "support/fake_sms_gateway.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "screens/tools/UF_NewUpdates.h"
#include "engine/tools/mdl_download_exe.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

// The program update against a web server on this machine: the verdict, a download kept
// only when its digest is the published one, the record, and the refusals.
class TstProgramUpdate : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    FakeGateway server;
    // 22 bytes repeated 100 times make 2200 bytes, well above the 100 byte limit that refusals()
    // passes in.
    const QByteArray file_bytes = QByteArray("YardBooks release 2.1\n").repeated(100);
    // The space stays percent-encoded because the route key has to match the target as it is
    // requested.
    static constexpr const char* kFileTarget = "/EXE%20Files/YardBooks-2.1.zip";

    // Ends in a slash, so a file name can be appended directly. This plain http address is
    // accepted, while refusals() shows the same scheme refused for example.com.
    QString base() const { return QString("http://127.0.0.1:%1/").arg(server.port()); }
    static QByteArray sha(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }
    QByteArray manifest(const QString& name, const QString& version, const QByteArray& digest)
    {
        // The three-argument arg() fills all places in one pass, so a percent sign in a name is
        // not substituted again. Nothing is escaped for JSON: a quote or backslash in a value
        // would break the manifest.
        return QString(R"({"FileName": "%1", "Version": "%2", "UDate": "01-06-2018", "SHA256": "%3"})")
            .arg(name, version, QString::fromLatin1(digest))
            .toUtf8();
    }
    void settings(const QString& manifest_url, const QString& file_host)
    {
        fx->write_ini("[UPDATE]\r\nMANIFEST_URL=" + manifest_url + "\r\nFILE_HOST_URL=" + file_host + "\r\n");
    }
    void publish(const QByteArray& m) { server.routes["/manifest.json"] = m; }
    QStringList updates_folder_files() { return QDir(fx->path("updates")).entryList(QDir::Files, QDir::Name); }
    UF_NewUpdates* open_form(int* closed)
    {
        UF_NewUpdates::open([closed] { ++*closed; });
        // The form is looked up instead of using the result of open(), so a refused opening
        // reaches the caller as a null pointer.
        return forms::find<UF_NewUpdates>();
    }
    void record(const QString& name, const QString& version)
    {
        // The digest is filler of the right length, 64 hex digits. It differs from the published
        // one even in the "same" row, which still expects no update: the verdict rests on name and
        // version, not on digest or date.
        update::record_release({name, version, "01-01-2018", QString(64, 'a')});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(server.start());
    }
    void init()
    {
        // Forms go first, so that anything their closing reports is wiped by the seam reset that
        // follows.
        forms::unload_all();
        ui::seam().reset();
        // The record, installed.ini, lies in this folder too, so removing it also makes the next
        // test start with no release recorded.
        QDir(fx->path("updates")).removeRecursively();
        server.routes.clear();
        server.routes[kFileTarget] = file_bytes;
        publish(manifest("YardBooks-2.1.zip", "2.1", sha(file_bytes)));
        settings(base() + "manifest.json", base());
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    // Green when nothing is recorded, another file is, or the published version is higher;
    // red for the same or an older one (versions that are not numbers: by their text).
    void verdicts_data()
    {
        QTest::addColumn<QString>("recorded_file");
        QTest::addColumn<QString>("recorded_version");
        QTest::addColumn<QString>("published_version");
        QTest::addColumn<bool>("newer");
        QTest::newRow("nothing recorded") << "" << "" << "2.1" << true;
        QTest::newRow("same") << "YardBooks-2.1.zip" << "2.1" << "2.1" << false;
        // A missing part counts as zero: 2.1 equals 2.1.0.
        QTest::newRow("same, written longer") << "YardBooks-2.1.zip" << "2.1.0" << "2.1" << false;
        // Parts compare as numbers: 10 is above 9, so the published 2.9 is older. Compared as
        // text, 2.9 would wrongly come out higher.
        QTest::newRow("older published") << "YardBooks-2.1.zip" << "2.10" << "2.9" << false;
        QTest::newRow("newer published") << "YardBooks-2.1.zip" << "2.9" << "2.10" << true;
        // Only the case of the first letter differs, yet it counts as another file, so equal
        // versions still give green.
        QTest::newRow("other file name") << "yardbooks-2.1.zip" << "2.1" << "2.1" << true;
        QTest::newRow("texts equal") << "YardBooks-2.1.zip" << "2.1-beta" << "2.1-beta" << false;
        QTest::newRow("texts differ") << "YardBooks-2.1.zip" << "2.1-beta" << "2.1-rc" << true;
    }
    void verdicts()
    {
        QFETCH(QString, recorded_file);
        QFETCH(QString, recorded_version);
        QFETCH(QString, published_version);
        QFETCH(bool, newer);
        // An empty name stands for no record at all, not for a record with an empty name.
        if (!recorded_file.isEmpty()) record(recorded_file, recorded_version);
        publish(manifest("YardBooks-2.1.zip", published_version, sha(file_bytes)));
        int closed = 0;
        UF_NewUpdates* f = open_form(&closed);
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->newer(), newer);
        QCOMPARE(f->lblNotice->text(), update::verdict_text(newer));
        QVERIFY(f->lblNotice->styleSheet().contains(newer ? "rgb(0, 255, 0)" : "rgb(255, 0, 0)"));
        QCOMPARE(f->lblVersion->text(), published_version);
        QCOMPARE(f->lblFileName->text(), QString("YardBooks-2.1.zip"));
        QCOMPARE(f->lblUpdateDate->text(), QString("01-06-2018"));
        // Opening the form shows its verdict in the labels only, without a message box.
        QVERIFY(ui::seam().shown.empty());
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(closed, 1);
    }

    // DOWNLOAD keeps the file in updates/, records the release and ends the program.
    void download_kept_and_recorded()
    {
        int closed = 0;
        UF_NewUpdates* f = open_form(&closed);
        QTest::mouseClick(f->btnDownload, Qt::LeftButton);
        const QString path = fx->path("updates") + "/YardBooks-2.1.zip";
        // Order matters here: the download report comes first, the closing notice second. The
        // first gives the path with forward slashes, the second in the platform's own form.
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": File downloaded! " + path,
                                                "Success: Updated Software Downloaded Successfully. It is saved as " +
                                                    QDir::toNativeSeparators(path) +
                                                    " and is not installed yet. The program now closes: unpack the "
                                                    "file over the program folder (keeping cnI.ini and the "
                                                    "databases), then start the program again."}));
        QCOMPARE(ui::seam().programs_ended, 1);
        // Sorting by name is case-sensitive, which puts the capital Y before the small i.
        QCOMPARE(updates_folder_files(), QStringList({"YardBooks-2.1.zip", "installed.ini"}));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), file_bytes);
        const update::RecordedRelease r = update::read_recorded_release();
        QVERIFY(r.present);
        QCOMPARE(QStringList({r.file_name, r.version, r.date}), QStringList({"YardBooks-2.1.zip", "2.1", "01-06-2018"}));
        // The seam only counted the program end, so the form still exists and is unloaded by hand
        // to see whether its callback fires.
        f->unload();
        QCOMPARE(closed, 0);  // the program ends: the sign-in is not shown again
    }

    // A file whose digest is not the published one is deleted and nothing is recorded; an
    // answer of 404 is the download failure; the form stays open.
    void failed_downloads_keep_nothing_data()
    {
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<QByteArray>("file_target");
        QTest::addColumn<QString>("message");
        // The file is served normally, but the manifest carries the digest of other bytes, so the
        // failure comes after the transfer.
        QTest::newRow("wrong digest") << sha("other bytes") << QByteArray(kFileTarget)
                                      << "Error: The Downloaded File Failed Its Check And Was Deleted.";
        // The digest is right, but the bytes sit under another target, so the request for the
        // release finds no route.
        QTest::newRow("not on the server") << sha(file_bytes) << QByteArray("/EXE%20Files/elsewhere.zip")
                                           << ui::app_title() + ": Error: Downloading Failed! Please check file name on the server";
    }
    void failed_downloads_keep_nothing()
    {
        QFETCH(QByteArray, digest);
        QFETCH(QByteArray, file_target);
        QFETCH(QString, message);
        // Remove before adding: in the "wrong digest" row both targets are the same, and the
        // reverse order would delete the route just set.
        server.routes.remove(kFileTarget);
        server.routes[file_target] = file_bytes;
        publish(manifest("YardBooks-2.1.zip", "2.1", digest));
        int closed = 0;
        UF_NewUpdates* f = open_form(&closed);
        QTest::mouseClick(f->btnDownload, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({message}));
        // Empty means no partial download and no installed.ini either.
        QVERIFY(updates_folder_files().isEmpty());
        QVERIFY(!update::read_recorded_release().present);
        QCOMPARE(ui::seam().programs_ended, 0);
        QVERIFY(f->isVisible());
    }

    // A name that is no plain file name, an http address of another host and an oversize
    // file are refused; nothing is fetched or kept.
    void refusals()
    {
        int closed = 0;
        // Joined to the updates folder, this name would lead one level above it.
        publish(manifest("../x", "2.1", sha(file_bytes)));
        QVERIFY(!UF_NewUpdates::open([&] { ++closed; }));
        QCOMPARE(shown_messages(),
                 QStringList({"Error: The published file name \"../x\" is not a plain file name."}));
        // A refused opening still runs the callback once, so a caller that hid itself can come
        // back.
        QCOMPARE(closed, 1);
        QVERIFY(!forms::find<UF_NewUpdates>());

        // Clears the first message, so the next comparison sees only the new one.
        ui::seam().reset();
        settings("http://example.com/manifest.json", base());
        QVERIFY(!UF_NewUpdates::open([] {}));
        QCOMPARE(shown_messages(), QStringList({"Error: The setting UPDATE/MANIFEST_URL must be an https address."}));

        const update::Release release{"YardBooks-2.1.zip", "2.1", "", QString::fromLatin1(sha(file_bytes))};
        settings(base() + "manifest.json", "http://example.com/");
        // Called without the form, the downloader returns its reason in the result instead of
        // showing it.
        update::DownloadResult r = update::download_update_file(release);
        QCOMPARE(r.outcome, update::DownloadOutcome::refused);
        QCOMPARE(r.reason, QString("The setting UPDATE/FILE_HOST_URL must be an https address."));

        settings(base() + "manifest.json", base());
        // The limit is 100 bytes and the served file has 2200, so the size alone causes the
        // refusal; name, address and digest are all good.
        r = update::download_update_file(release, 100);
        QCOMPARE(r.outcome, update::DownloadOutcome::refused);
        QCOMPARE(r.reason, QString("The file is larger than 100 bytes."));
        QVERIFY(updates_folder_files().isEmpty());
        QVERIFY(update::download_update_file({"a/b.zip", "2.1", "", release.sha256}).outcome ==
                update::DownloadOutcome::refused);
    }

    // A link planted at the release's name in updates/ is refused, the file it points to
    // untouched, and nothing is recorded.
    void a_link_at_the_release_is_refused()
    {
        const QString outside = fx->path("outside.bin");
        const QString path = fx->path("updates") + "/YardBooks-2.1.zip";
        QVERIFY(plant_link(outside, path));
        const update::Release release{"YardBooks-2.1.zip", "2.1", "", QString::fromLatin1(sha(file_bytes))};
        const update::DownloadResult r = update::download_update_file(release);
        QVERIFY(r.outcome != update::DownloadOutcome::saved);
        QVERIFY2(r.reason.contains("symbolic link"), qPrintable(r.reason));
        QVERIFY(still_kept(outside));
        // The link itself must also survive: it was neither replaced by the download nor removed.
        QVERIFY(QFileInfo(path).isSymLink());
        // Hidden and system entries are listed too, so a leftover temporary file would show up.
        QCOMPARE(QDir(fx->path("updates")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"YardBooks-2.1.zip"}));
        QFile::remove(path);
        QFile::remove(outside);
    }

    // With updates/ a link to another folder, nothing is written there: not the release
    // over a file of its name, not the record.
    void a_link_at_the_updates_folder_is_refused()
    {
        const QString elsewhere = fx->path("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        // plant_link() is used here for its marked target file. The link is then dropped and the
        // target renamed, leaving a real file with the release's name whose contents still_kept()
        // can recognise.
        QVERIFY(plant_link(elsewhere + "/outside.bin", elsewhere + "/YardBooks-2.1.zip"));
        QVERIFY(QFile::remove(elsewhere + "/YardBooks-2.1.zip"));
        QVERIFY(QFile::rename(elsewhere + "/outside.bin", elsewhere + "/YardBooks-2.1.zip"));
        QVERIFY(QFile::link(elsewhere, fx->path("updates")));
        // A failing QVERIFY returns at once, so the clean-up hangs on scope exit. The link goes
        // before the folder it points to.
        const auto cleanup = qScopeGuard([&] {
            QFile::remove(fx->path("updates"));
            QDir(elsewhere).removeRecursively();
        });
        const update::Release release{"YardBooks-2.1.zip", "2.1", "", QString::fromLatin1(sha(file_bytes))};
        const update::DownloadResult r = update::download_update_file(release);
        QVERIFY(r.outcome != update::DownloadOutcome::saved);
        QVERIFY2(r.reason.contains("symbolic link"), qPrintable(r.reason));
        // The record is tried separately, since the refused download never gets as far as writing
        // one.
        QVERIFY(!update::record_release(release));
        QVERIFY(still_kept(elsewhere + "/YardBooks-2.1.zip"));
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"YardBooks-2.1.zip"}));
    }

    // Published names a file system would misread are refused before anything is fetched.
    void misread_release_names_refused_data()
    {
        QTest::addColumn<QString>("name");
        // U+202E makes the text after it display right to left: "piz.exe" looks like "exe.zip",
        // while the name really ends in .exe.
        QTest::newRow("a false extension") << QString("YardBooks-2.1") + QChar(0x202E) + "piz.exe";
        // Windows reserves names such as CON and NUL for devices, in any case and even with an
        // extension.
        QTest::newRow("CON") << "CON";
        QTest::newRow("a device with an extension") << "nul.zip";
        // Windows drops a trailing dot or blank, so the file on disk would not bear the published
        // name.
        QTest::newRow("a trailing dot") << "YardBooks-2.1.zip.";
        QTest::newRow("a trailing blank") << "YardBooks-2.1.zip ";
    }
    void misread_release_names_refused()
    {
        QFETCH(QString, name);
        QVERIFY(!update::is_plain_file_name(name));
        // The ordinary name is the counter-check: a function that refused everything would fail
        // here.
        QVERIFY(update::is_plain_file_name("YardBooks-2.1.zip"));
    }

    // F12 on the sign-in opens the update while a manifest is set, the sign-in coming back
    // when it closes; without the setting F12 does nothing.
    void login_f12()
    {
        auto* login = forms::get<frmLogin>();
        login->show_modeless();
        QTest::keyClick(login->txt_pw, Qt::Key_F12);
        UF_NewUpdates* f = forms::find<UF_NewUpdates>();
        QVERIFY(f && f->isVisible());
        QVERIFY(!login->isVisible());
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QVERIFY(login->isVisible());
        // Closing without a download leaves the program running, unlike the path in
        // download_kept_and_recorded().
        QCOMPARE(ui::seam().programs_ended, 0);

        // An empty settings file takes the manifest address away while the same sign-in stays
        // open, so the setting has to be looked up when the key is pressed.
        fx->write_ini(QString());
        QTest::keyClick(login->txt_pw, Qt::Key_F12);
        QVERIFY(!forms::find<UF_NewUpdates>());
        QVERIFY(login->isVisible());
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TstProgramUpdate)
#include "tst_program_update.moc"
