#include "platform/settings.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    void write(const QString& name, const QByteArray& text)
    {
        for (const QString& e : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(e));
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
private slots:
    void initTestCase() { platform::set_program_folder(dir.path()); }

    void missing_file_reads_empty()
    {
        for (const QString& e : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(e));
        QCOMPARE(settings::read("DATABASE", "PATH"), QString());
        QVERIFY(!settings::read_flag("TRD", "NEW", "YES"));
    }

    void file_name_any_case()
    {
        write("CNI.INI", "[DATABASE]\r\nPATH=server1\r\n");
        QCOMPARE(settings::read("DATABASE", "PATH"), QString("server1"));
        write("cni.ini", "[database]\npath=server2\n");
        QCOMPARE(settings::read("DATABASE", "PATH"), QString("server2"));
    }

    void never_cached()
    {
        write("cnI.ini", "[TRD]\nNEW=YES\n");
        QVERIFY(settings::read_flag("TRD", "NEW", "YES"));
        write("cnI.ini", "[TRD]\nNEW=NO\n");
        QVERIFY(!settings::read_flag("TRD", "NEW", "YES"));
    }

    void flags_compare_exactly_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("on");
        QTest::newRow("switch word") << QByteArray("[TRD]\nNEW=YES\n") << "TRD" << "NEW" << "YES" << true;
        QTest::newRow("lower case word") << QByteArray("[TRD]\nNEW=yes\n") << "TRD" << "NEW" << "YES" << false;
        QTest::newRow("cash needs OLD") << QByteArray("[CASH]\nREQ=YES\n") << "CASH" << "REQ" << "OLD" << false;
        QTest::newRow("cash OLD") << QByteArray("[CASH]\nREQ=OLD\n") << "CASH" << "REQ" << "OLD" << true;
        QTest::newRow("other section") << QByteArray("[RMC]\nX=YES\n[IND]\nWT=YES\n") << "RMC" << "WT" << "YES" << false;
        QTest::newRow("absent key") << QByteArray("[IND]\n") << "IND" << "WT" << "YES" << false;
    }
    void flags_compare_exactly()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, word);
        QFETCH(bool, on);
        write("cnI.ini", ini);
        QCOMPARE(settings::read_flag(section, key, word), on);
    }

    void value_cut_at_254()
    {
        const QByteArray longv(300, 'x');
        write("cnI.ini", "[DATABASE]\nPATH=" + longv + "\n");
        QCOMPARE(settings::read("DATABASE", "PATH").size(), 254);
    }

    void escape_quotes_table_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one") << "D'Souza" << "D''Souza";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("two") << "''" << "''''";
        QTest::newRow("none") << "Byadgi" << "Byadgi";
    }
    void escape_quotes_table()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(escape_quotes(in), out);
    }

    void file_dsn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server") << 2 << "SERVER=.|DATABASE=Q1718" << "[ODBC]\r\nDRIVER=SQL Server\r\nSERVER=.\r\nDATABASE=Q1718\r\n";
        QTest::newRow("driver alone") << 2 << "" << "[ODBC]\r\nDRIVER=SQL Server\r\n";
        QTest::newRow("unknown kind") << 7 << "" << "[ODBC]\r\nDRIVER=\r\n";
        QTest::newRow("equals in value") << 1 << "SERVER=a=b" << "[ODBC]\r\nDRIVER=Microsoft Access Driver (*.mdb)\r\nSERVER=a=b\r\n";
    }
    void file_dsn()
    {
        QFETCH(int, kind);
        QFETCH(QString, attributes);
        QFETCH(QString, expected);
        QCOMPARE(write_file_dsn("Q1718", kind, attributes), QString());
        QFile f(dir.filePath("Q1718.dsn"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), expected);
    }

    void file_dsn_write_failure_ignored()
    {
        platform::set_program_folder(dir.filePath("no/such/folder"));
        QCOMPARE(write_file_dsn("Q1718", 2, "SERVER=."), QString());
        platform::set_program_folder(dir.path());
    }
};

QTEST_APPLESS_MAIN(TstSettings)
#include "tst_settings.moc"
