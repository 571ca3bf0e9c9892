/*
 * Tries the file writers and the name checks on real temporary folders: the mode a written file
 * ends up with, the names turned down, and what happens when a symbolic link stands at the target
 * or in a folder above it. Most tests are tables, with a data function supplying the rows for the
 * slot of the same name. Fixtures are written and results read through plain QFile helpers, so
 * they do not lean on the writers being tested. Two tests share the member folder and run in the
 * order they are declared, which one of them needs for its count of files.
 */
#include "engine/admin/mdl_backup.h"
#include "engine/platform/files.h"
#include "engine/platform/settings.h"
#include "engine/returns/mdl_return_files.h"
#include "engine/tools/mdl_download_exe.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <sys/stat.h>

namespace {
// A file that cannot be opened reads as "(none)", so a missing file is not mistaken for an empty
// one.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}
// Opening for writing alone empties a file that exists. The buffer is flushed when f goes out of
// scope, so the bytes are on the file once this returns.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
}

// Names a file system would misread are refused; a file is written whole and never
// through a symbolic link at its name.
class TstFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Whatever the program writes (a return, a backup, the settings with a gateway's
    // password) its owner alone reads, whatever the account's umask lets others read.
    void written_for_the_owner_alone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a new file written whole") << "whole";
        QTest::newRow("a file every account read, written over") << "over";
        QTest::newRow("a new file another step writes") << "new";
        QTest::newRow("the settings") << "settings";
    }
    void written_for_the_owner_alone()
    {
        QFETCH(QString, how);
        QTemporaryDir own;
        // Under this mask a file made with the usual 0666 comes out as 0644, readable by every
        // account, so a result of 600 has to come from the writer and not from the umask of
        // whoever runs the test.
        const mode_t old_mask = ::umask(022);
        const QString path = own.filePath("cnI.ini");
        QString error;
        bool ok = false;
        if (how == "whole") {
            ok = files::write_whole(path, "<return/>", &error);
        } else if (how == "over") {
            QVERIFY(write(path, "last month's"));
            // The old file starts as 0644, so this row passes only if writing over it narrows the
            // mode instead of keeping it.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
            ok = files::write_whole(path, "<return/>", &error);
        } else if (how == "new") {
            ok = files::create_new(path, &error);
        } else {
            // This writer takes no error text, so a failure of this row shows an empty message.
            ok = settings::write_ini_value(path, "SMS", "sms_gateway_password", "s3cret");
        }
        ::umask(old_mask);
        QVERIFY2(ok, qPrintable(error));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask strips the file type bits from st_mode. Octal makes a failure readable: 644
        // instead of 420.
        QCOMPARE(QString::number(st.st_mode & 0777, 8), QString("600"));
    }

    void misread_names_refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "YardBooks-2.1.zip" << false;
        QTest::newRow("Kannada") << QString::fromUtf8("ಬಿಲ್ 1.xml") << false;
        // U+202E turns the text after it right to left, so this name is displayed as
        // invoiceexe.pdf while it really ends in .exe.
        QTest::newRow("a false extension (U+202E)") << QString("invoice") + QChar(0x202E) + "fdp.exe" << true;
        QTest::newRow("an isolate (U+2066)") << QString("a") + QChar(0x2066) + "b.zip" << true;
        QTest::newRow("left-to-right mark") << QString("a") + QChar(0x200E) + ".zip" << true;
        QTest::newRow("CON") << "CON" << true;
        QTest::newRow("con with an extension") << "con.zip" << true;
        // Windows looks at the part before the dot without its trailing blanks, so this still
        // means the device NUL.
        QTest::newRow("NUL, blank before the dot") << "NUL .txt" << true;
        QTest::newRow("LPT1") << "Lpt1.bak" << true;
        // Windows counts the superscript digits one to three as digits in COM and LPT names.
        QTest::newRow("COM superscript one") << QString("COM") + QChar(0x00B9) << true;
        QTest::newRow("COM0") << "COM0.zip" << true;
        // Only the whole part before the dot counts: CONSOLE merely begins with CON.
        QTest::newRow("CONSOLE is no device") << "CONSOLE.zip" << false;
        // Windows drops a dot or blank at the end, so the file would land under another name than
        // the one asked for.
        QTest::newRow("trailing dot") << "release." << true;
        QTest::newRow("trailing blank") << "release.zip " << true;
        QTest::newRow("dots") << ".." << true;
        QTest::newRow("a folder") << "a/b.zip" << true;
        QTest::newRow("a Windows folder") << "a\\b.zip" << true;
        QTest::newRow("a drive's stream") << "nul:" << true;
        QTest::newRow("a question mark") << "what?.zip" << true;
        QTest::newRow("a control") << QString("a") + QChar(0x07) + ".zip" << true;
        QTest::newRow("empty") << "" << true;
    }
    void misread_names_refused()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        // name_refusal gives a reason, and an empty text means the name may be used.
        QCOMPARE(!files::name_refusal(name).isEmpty(), refused);
    }

    // The three places that take a name from outside (a file to write, a backup's name, the
    // published update's file) refuse the same names.
    void one_check_for_every_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "MARCH-CLOSE" << false;
        // A device name has a single digit after COM or LPT, so COM10 is an ordinary name while
        // COM0 below is refused.
        QTest::newRow("COM10 is no device") << "COM10" << false;
        QTest::newRow("CONIN$") << "CONIN$" << true;
        QTest::newRow("conout$ with an extension") << "conout$.zip" << true;
        QTest::newRow("COM0") << "COM0" << true;
        QTest::newRow("LPT0") << "lpt0.zip" << true;
        QTest::newRow("LPT9") << "LPT9" << true;
        QTest::newRow("LPT superscript three") << QString("LPT") + QChar(0x00B3) + ".zip" << true;
        QTest::newRow("zero-width space") << QString("MARCH") + QChar(0x200B) + "CLOSE" << true;
        QTest::newRow("zero-width joiner") << QString("MARCH") + QChar(0x200D) + "CLOSE" << true;
        QTest::newRow("word joiner") << QString("MARCH") + QChar(0x2060) << true;
        QTest::newRow("byte order mark") << QString(QChar(0xFEFF)) + "MARCH" << true;
        QTest::newRow("soft hyphen") << QString("MAR") + QChar(0x00AD) + "CH" << true;
        // This character takes two UTF-16 units, a surrogate pair, so a check that looks at one
        // QChar at a time would miss it.
        QTest::newRow("a tag character (U+E0041)") << "MARCH" + QString::fromUcs4(U"\U000E0041") << true;
        QTest::newRow("a C1 control") << QString("MAR") + QChar(0x85) + "CH" << true;
    }
    void one_check_for_every_name()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QCOMPARE(!files::name_refusal(name).isEmpty(), refused);
        QCOMPARE(!backup_name_refusal(name).isEmpty(), refused);
        // This one answers the other way round, true for a name that may be used, hence the
        // negation.
        QCOMPARE(!update::is_plain_file_name(name), refused);
    }

    void written_whole_never_through_a_link()
    {
        const QString outside = dir.filePath("outside.txt");
        QVERIFY(write(outside, "not to be touched"));
        const QString path = dir.filePath("April.xml");
        // The first argument is what the link points to, the second is the link itself: April.xml
        // now leads to outside.txt.
        QVERIFY(QFile::link(outside, path));
        QString error;
        QVERIFY(!files::write_whole(path, "<return/>", &error));
        QVERIFY2(error.contains("symbolic link"), qPrintable(error));
        QCOMPARE(read_all(outside), QByteArray("not to be touched"));
        // The refusal must also leave the link standing, not swap it for a plain file.
        QCOMPARE(QFileInfo(path).isSymLink(), true);

        // A link to nowhere is refused the same (it would make the file it names).
        QVERIFY(QFile::remove(path));
        // QFile::exists follows links and answers false for this one, so a writer relying on it
        // would take the name for free.
        QVERIFY(QFile::link(dir.filePath("made-elsewhere.txt"), path));
        QVERIFY(!files::write_whole(path, "<return/>", &error));
        QVERIFY(!QFile::exists(dir.filePath("made-elsewhere.txt")));

        // A plain file is replaced, and nothing is left beside it.
        QVERIFY(QFile::remove(path));
        QVERIFY(write(path, "last month's"));
        QVERIFY2(files::write_whole(path, "<return/>", &error), qPrintable(error));
        QCOMPARE(read_all(path), QByteArray("<return/>"));
        // The two are outside.txt and April.xml; a temporary file left behind, even a hidden one,
        // would make three. The count holds because the test that adds more files to this folder
        // runs later.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // Neither is a folder at the name taken.
        QVERIFY(QDir(dir.path()).mkdir("May.xml"));
        QVERIFY(!files::write_whole(dir.filePath("May.xml"), "<return/>", &error));
    }

    // A folder below the program's folder that is a link to another folder (at any depth)
    // is not written through, nor made through; the folder it points to keeps nothing.
    void no_write_through_a_linked_folder_data()
    {
        // An empty link marks the row where nothing is linked and the call must succeed.
        QTest::addColumn<QString>("link");     // below the program's folder, to a folder outside
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("target");   // below the program's folder
        QTest::newRow("a return's firm folder") << "XML Files A" << "return" << "XML Files A/GSTR1/April.xml";
        QTest::newRow("a return's own folder") << "XML Files A/GSTR1" << "return" << "XML Files A/GSTR1/April.xml";
        QTest::newRow("the folder of a file written whole") << "updates" << "whole" << "updates/installed.ini";
        QTest::newRow("the folder of a new file") << "BACK UP" << "new" << "BACK UP/MARCH.bak.7.part";
        QTest::newRow("a folder made below a link") << "updates" << "folder" << "updates/old";
        QTest::newRow("a folder made, no link") << "" << "folder" << "exports/2018";
    }
    void no_write_through_a_linked_folder()
    {
        QFETCH(QString, link);
        QFETCH(QString, how);
        QFETCH(QString, target);
        QTemporaryDir program, outside;
        platform::set_program_folder(program.path());
        // The program folder is shared by the whole process; the guard resets it even when a
        // failed check leaves the test early.
        const auto restore = qScopeGuard([] { platform::set_program_folder(QString()); });
        if (!link.isEmpty()) {
            // Makes only the folders above the link: for "XML Files A/GSTR1" it makes "XML Files
            // A" and leaves GSTR1 free to be the link.
            QVERIFY(QDir(program.path()).mkpath(QFileInfo(program.filePath(link)).path()));
            QVERIFY(QFile::link(outside.path(), program.filePath(link)));
        }
        const QString path = program.filePath(target);
        QString error;
        bool ok = false;
        if (how == "return") ok = write_return_bytes(path, "<return/>", &error);
        else if (how == "whole") ok = files::write_whole(path, "[release]", &error);
        else if (how == "new") ok = files::create_new(path, &error);
        else ok = files::make_folder(path, &error);
        QCOMPARE(ok, link.isEmpty());
        if (link.isEmpty()) {
            QVERIFY(QFileInfo(path).isDir());
            return;
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(program.filePath(link))) && error.contains("symbolic link"),
                 qPrintable(error));
        // Folders are listed too, since a writer that first made GSTR1 through the linked firm
        // folder would leave it here even if no file followed.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void put_in_place_refuses_a_link_at_the_name()
    {
        const QString outside = dir.filePath("outside2.txt");
        QVERIFY(write(outside, "kept"));
        const QString path = dir.filePath("release.zip");
        QVERIFY(QFile::link(outside, path));
        // The steps run in the order a real write needs: pick a name beside the target, create
        // that file, then move it into place.
        const QString temp = files::temp_beside(path);
        QVERIFY(files::create_new(temp, nullptr));
        QVERIFY(!files::create_new(temp, nullptr));   // only a new file is made
        QString error;
        QVERIFY(!files::put_in_place(temp, path, &error));
        QCOMPARE(read_all(outside), QByteArray("kept"));
        // create_new must refuse a name held by a link as well, not open the file the link leads
        // to.
        QVERIFY(QFile::link(outside, dir.filePath("link-made")));
        QVERIFY(!files::create_new(dir.filePath("link-made"), nullptr));
    }
};

QTEST_APPLESS_MAIN(TstFiles)
#include "tst_files.moc"
