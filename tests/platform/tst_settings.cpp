/*
 * Runs the settings reader, the whole-file check, the quote doubling and the DSN writer against
 * one temporary folder that stands as the program's folder. These functions are given no path, so
 * the folder is set once before the first test, and each test puts its own file there. A function
 * ending in _data fills the rows that the test of the same name then runs one by one. Two tests
 * reach outside the folder, to the shipped settings file and to the sources and the settings
 * document, to keep those in step with the check.
 */
#include "engine/platform/settings.h"
#include "support/source_files.h"
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Leaves the folder holding this one file. A failed QVERIFY here returns from this helper
    // only, so the calling test goes on to its own comparisons. The file is closed when f goes out
    // of scope, so a read made after the call sees the full text.
    void write(const QString& name, const QByteArray& text)
    {
        // Where file names differ by case, CNI.INI and cni.ini would lie side by side, and a
        // reader that takes the name in any case could find the older one.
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
        // With no file the value is empty, which differs from "YES", so the flag is off.
        QVERIFY(!settings::read_flag("TRD", "NEW", "YES"));
    }

    void file_name_any_case()
    {
        write("CNI.INI", "[DATABASE]\r\nPATH=server1\r\n");
        QCOMPARE(settings::read("DATABASE", "PATH"), QString("server1"));
        // Section and key change case along with the file name, and the lines end in a bare line
        // feed: all of these must still lead to server2.
        write("cni.ini", "[database]\npath=server2\n");
        QCOMPARE(settings::read("DATABASE", "PATH"), QString("server2"));
    }

    void never_cached()
    {
        write("cnI.ini", "[TRD]\nNEW=YES\n");
        QVERIFY(settings::read_flag("TRD", "NEW", "YES"));
        // Same name, same key, other value: a reader that kept the first answer would still say
        // YES here.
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
        // The word that switches a flag on is the caller's third argument, not a fixed YES:
        // REQ=YES is off when OLD is asked for.
        QTest::newRow("cash needs OLD") << QByteArray("[CASH]\nREQ=YES\n") << "CASH" << "REQ" << "OLD" << false;
        QTest::newRow("cash OLD") << QByteArray("[CASH]\nREQ=OLD\n") << "CASH" << "REQ" << "OLD" << true;
        // WT=YES stands under [IND] while [RMC] is asked, so a search for the key that ignored
        // sections would wrongly find it.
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
        // The limit counts the value alone: of 300 characters 254 stay, and "PATH=" is not part of
        // the count.
        QCOMPARE(settings::read("DATABASE", "PATH").size(), 254);
    }

    // The whole file looked at once: a file that is missing, cannot be read or says nothing
    // is told as such, and each line the program would pass over is named by its number.
    void whole_file_checked_data()
    {
        using State = settings::FileCheck::State;
        QTest::addColumn<QByteArray>("ini");   // "-": no file
        // The state is carried as an int, so the enum needs no metatype declaration to be a test
        // column.
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("passed_over");
        QTest::newRow("missing") << QByteArray("-") << int(State::Missing) << QStringList();
        // An empty array still creates a file, of zero bytes, which is what sets Empty apart from
        // Missing.
        QTest::newRow("empty") << QByteArray() << int(State::Empty) << QStringList();
        QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n") << int(State::Empty) << QStringList();
        // The length is given because the text holds zero bytes: without it the array would end at
        // the first one, after 3 bytes instead of 10.
        QTest::newRow("saved as UTF-16") << QByteArray("\xff\xfe[\0D\0B\0]\0", 10) << int(State::Unreadable) << QStringList();
        // The byte e9 opens a three-byte sequence in UTF-8, and the letter t cannot continue it,
        // so the text does not decode.
        QTest::newRow("not UTF-8") << QByteArray("[DATABASE]\r\nPATH=\xe9t\xe9\r\n") << int(State::Unreadable) << QStringList();
        QTest::newRow("keys in any case, comments, a mark")
            << QByteArray("\xef\xbb\xbf; kept for the office\r\n[database]\r\npath=.\r\n[Login]\r\nfirst_password = x\r\n")
            << int(State::Read) << QStringList();
        QTest::newRow("a misspelt key") << QByteArray("[DATABASE]\r\nPAHT=postgresql://server\r\nTIMEOUT=5\r\n")
                                        << int(State::Read)
                                        << QStringList{"line 2 \"PAHT=postgresql://server\" in [DATABASE]: no such setting"};
        // Keys are known by section: PATH belongs to [DATABASE] and is a mistake under [LOGIN].
        QTest::newRow("a key of another section") << QByteArray("[LOGIN]\nPATH=.\n") << int(State::Read)
                                                  << QStringList{"line 2 \"PATH=.\" in [LOGIN]: no such setting"};
        QTest::newRow("a line that is no setting") << QByteArray("[DATABASE]\nPATH=.\npostgresql://server\n") << int(State::Read)
                                                   << QStringList{"line 3 \"postgresql://server\": not a setting"};
        // The first of two equal keys counts. Here the later line lacks the sslmode part, so which
        // one is taken matters. Keys are matched without regard to case or blanks, while the
        // message quotes the line as written.
        QTest::newRow("a key given twice")
            << QByteArray("[DATABASE]\r\nPATH=postgresql://db.office?sslmode=verify-full\r\nTIMEOUT=5\r\n"
                          "path = postgresql://db.office\r\n")
            << int(State::Read)
            << QStringList{"line 4 \"path = postgresql://db.office\" in [DATABASE]: given before, on line 2, which the program takes"};
        QTest::newRow("a key given again in its section named again")
            << QByteArray("[DATABASE]\nPATH=.\n[LOGIN]\nMASTER=x\n[Database]\nPATH=postgresql://\nTIMEOUT=9\n")
            << int(State::Read)
            << QStringList{"line 6 \"PATH=postgresql://\" in [Database]: given before, on line 2, which the program takes"};
        // A header without its closing bracket opens no section, so the one slip gives two
        // messages: the header itself and the key left outside.
        QTest::newRow("a section left open") << QByteArray("[DATABASE\nPATH=.\n") << int(State::Read)
                                             << QStringList{"line 1 \"[DATABASE\": not a section",
                                                            "line 2 \"PATH=.\": a setting outside any section"};
    }
    void whole_file_checked()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, state);
        QFETCH(QStringList, passed_over);
        // Needed for the "-" row, which never calls write() and would otherwise find the previous
        // row's file.
        for (const QString& e : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(e));
        if (ini != "-") write("cnI.ini", ini);
        const settings::FileCheck check = settings::check_file();
        QCOMPARE(int(check.state), state);
        // The path is filled in for every state, Missing included.
        QCOMPARE(check.file, dir.filePath("cnI.ini"));
        QCOMPARE(check.passed_over, passed_over);
        // An empty list is not enough for ok(): a missing, empty or unreadable file has nothing
        // passed over and is still not in order.
        QCOMPARE(check.ok(), state == int(settings::FileCheck::State::Read) && passed_over.isEmpty());
    }

    // The file the program is shipped with is in order.
    void shipped_settings_in_order()
    {
        QFile shipped(source_file("config/cnI.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        write("cnI.ini", shipped.readAll());
        QVERIFY2(settings::check_file().ok(), qPrintable(settings::check_file().passed_over.join('\n')));
    }

    // Every key the program reads is one the check takes and one docs/settings.md describes:
    // a key added to the program but not to the check would be told as a mistake.
    void every_key_read_is_known_and_described()
    {
        QFile doc(source_file("docs/settings.md"));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QString described = QString::fromUtf8(doc.readAll());
        // Collects calls that carry the settings:: prefix and name section and key as string
        // literals; read("DATABASE", "PATH") so written becomes "DATABASE PATH". A key passed in a
        // variable is not collected.
        static const QRegularExpression direct("settings::read(?:_flag)?\\(\"([A-Za-z0-9_]+)\",\\s*\"([A-Za-z0-9_]+)\"");
        // The two readers of a section's keys by name.
        static const QRegularExpression sms("sms_setting\\(\"([A-Za-z0-9_]+)\"");
        static const QRegularExpression update("setting_url\\(\"([A-Za-z0-9_]+)\"");
        QStringList keys;
        QDirIterator it(source_file("src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = direct.globalMatch(text); m.hasNext();) {
                const auto one = m.next();
                keys << one.captured(1) + " " + one.captured(2);
            }
            // These readers name only the key, so the section is put in front here.
            for (auto m = sms.globalMatch(text); m.hasNext();) keys << "SMS " + m.next().captured(1);
            for (auto m = update.globalMatch(text); m.hasNext();) keys << "UPDATE " + m.next().captured(1);
        }
        keys.removeDuplicates();
        // Guards against an empty pass: if the folder or the patterns no longer matched, the loop
        // below would have nothing to check and would succeed.
        QVERIFY2(keys.size() > 25, qPrintable(keys.join(", ")));
        // Gathered rather than checked one by one, so a single run names every key at fault.
        QStringList faults;
        for (const QString& k : keys) {
            const QString section = k.section(' ', 0, 0), key = k.section(' ', 1, 1);
            if (!settings::known_key(section, key)) faults << k + ": not known to the check";
            // Looks for the table row exactly, case and single blanks included: "| DATABASE | PATH
            // |".
            if (!described.contains("| " + section + " | " + key + " |")) faults << k + ": not in docs/settings.md";
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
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
        QTest::addColumn<DsnAttributes>("attributes");
        QTest::addColumn<QString>("expected");
        // The kind picks the DRIVER line, and the attributes follow in the order given.
        QTest::newRow("server") << 2 << DsnAttributes{{"SERVER", "."}, {"DATABASE", "Q1718"}}
                                << "[ODBC]\r\nDRIVER=SQL Server\r\nSERVER=.\r\nDATABASE=Q1718\r\n";
        QTest::newRow("driver alone") << 2 << DsnAttributes{} << "[ODBC]\r\nDRIVER=SQL Server\r\n";
        // A kind with no driver is not refused: the file is written with DRIVER left blank.
        QTest::newRow("unknown kind") << 7 << DsnAttributes{} << "[ODBC]\r\nDRIVER=\r\n";
        QTest::newRow("equals in value") << 1 << DsnAttributes{{"SERVER", "a=b"}}
                                         << "[ODBC]\r\nDRIVER=Microsoft Access Driver (*.mdb)\r\nSERVER=a=b\r\n";
        QTest::newRow("a bar in a value stays in it")
            << 3 << DsnAttributes{{"PQOPT", "sslrootcert='/srv/a b.crt'"}, {"SSLmode", "verify-full"}}
            << "[ODBC]\r\nDRIVER=PostgreSQL Unicode\r\nPQOPT=sslrootcert='/srv/a b.crt'\r\nSSLmode=verify-full\r\n";
    }
    void file_dsn()
    {
        QFETCH(int, kind);
        QFETCH(DsnAttributes, attributes);
        QFETCH(QString, expected);
        // An empty string means nothing was refused; a refusal returns its reason as text.
        QCOMPARE(write_file_dsn("Q1718", kind, attributes), QString());
        QFile f(dir.filePath("Q1718.dsn"));
        // Opened without text mode, so the carriage returns are compared too.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), expected);
    }

    // A value the file or the driver would read as more than one (the driver gets the
    // file's keys as one ";"-separated list: "sslrootcert=/x;SSLmode=disable" would be read
    // as its own SSLmode, the connection then made in the clear) writes no DSN: the older
    // one goes, and the refusal names the key and what its value holds.
    void file_dsn_refuses_a_value_the_driver_would_split_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("told");
        QTest::newRow("a bar") << "/x/r|SSLmode=disable" << "the value of its key PQOPT holds \"|\"";
        QTest::newRow("a semicolon") << "/x/r;SSLmode=disable" << "the value of its key PQOPT holds \";\"";
        QTest::newRow("a carriage return") << "/x/r\rSSLmode=disable" << "the value of its key PQOPT holds a carriage return";
        QTest::newRow("a line feed") << "/x/r\nSSLmode=disable" << "the value of its key PQOPT holds a line feed";
        QTest::newRow("a brace") << "/x/r}" << "the value of its key PQOPT holds \"}\"";
        QTest::newRow("a tab") << "/x/r\tb" << "the value of its key PQOPT holds a control character";
        // The test puts "sslrootcert=" in front of each value, so only a blank at the end can be
        // tried here.
        QTest::newRow("a blank at its end") << "/x/r " << "the value of its key PQOPT begins or ends with a blank";
    }
    void file_dsn_refuses_a_value_the_driver_would_split()
    {
        QFETCH(QString, value);
        QFETCH(QString, told);
        // A good file is written first, so that its absence below proves the refusal removed it.
        QCOMPARE(write_file_dsn("Q1718", 3, {{"SSLmode", "verify-full"}}), QString());
        QVERIFY(QFile::exists(dir.filePath("Q1718.dsn")));
        QCOMPARE(write_file_dsn("Q1718", 3, {{"SSLmode", "verify-full"}, {"PQOPT", "sslrootcert=" + value}}), told);
        QVERIFY(!QFile::exists(dir.filePath("Q1718.dsn")));
    }

    void file_dsn_write_failure_ignored()
    {
        platform::set_program_folder(dir.filePath("no/such/folder"));
        // The folder does not exist and nothing can be written, yet the answer is empty: the
        // returned text tells of refused values, not of a failed write.
        QCOMPARE(write_file_dsn("Q1718", 2, {{"SERVER", "."}}), QString());
        // The program folder outlasts a single test, so the shared one is put back.
        platform::set_program_folder(dir.path());
    }
};

QTEST_APPLESS_MAIN(TstSettings)
#include "tst_settings.moc"
