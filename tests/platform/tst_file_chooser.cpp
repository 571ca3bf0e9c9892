#include "screens/platform/forms/ui_seam.h"
#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// The file choosers tell a file's type by its name alone: a file in the list is never
// opened, since opening and closing a database's file drops the program's locks on it.
class TstFileChooser : public QObject {
    Q_OBJECT
private slots:
    void types_come_from_names_alone()
    {
        QTemporaryDir dir;
        QFile png(dir.filePath("photo.dat"));
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        png.close();
        QFile db(dir.filePath("Q1718.sqlite-shm"));
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.write("SQLite format 3");
        db.close();
        // Opening a pipe for reading waits for a writer: a provider that opened files
        // would never come back from it.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);

        const auto icons = ui::file_chooser_icons();
        QCOMPARE(icons->type(QFileInfo(dir.filePath("photo.dat"))), QString("DAT File"));
        QCOMPARE(icons->type(QFileInfo(dir.filePath("Q1718.sqlite-shm"))), QString("SQLITE-SHM File"));
        QCOMPARE(icons->type(QFileInfo(dir.filePath("pipe"))), QString("File"));
        QCOMPARE(icons->type(QFileInfo(dir.path())), QString("Folder"));
        QVERIFY(!icons->icon(QFileInfo(dir.filePath("pipe"))).isNull());
    }
};

QTEST_MAIN(TstFileChooser)
#include "tst_file_chooser.moc"
