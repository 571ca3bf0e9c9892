/*
 * Follows a lot file from its bytes to saved purchase entries. parse_lot_file() turns text into
 * rows, set_lots() stores them in the import table for a firm and date, and
 * save_imported_purchase() turns one agent's waiting rows into daily_entry_master lots with a
 * weight row per bag in ind_wt_master. The parsing test looks only at the returned rows or error;
 * the others also check the database, since a refused or failed step must leave the earlier rows
 * as they were. The database tests work on the same day, d(6, 1), so file_of(), save() and
 * stored_lots() fit together.
 */
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/purchase/lot_tools/mdl_lot_import.h"
#include "support/fixture.h"
#include "support/refusing_trigger.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;

// The market's lot file: its reading, the lines stored for a date (every line checked
// before anything is written), an agent's lots, and their saving as purchase entries.
class TstLotImport : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // A second firm, made once for the whole run. Its account F9 shows that an agent code counts
    // only within its own firm.
    qint64 other_fid = 0;
    qint64 item = 0, ravi = 0, somu = 0;

    db::Connection& c() { return main_db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // A text that cannot be parsed gives an empty LotFile and a warning in the log, so a mistake
    // in a test's own data can be told from a refusal by set_lots().
    LotFile file_of(const QByteArray& text)
    {
        const LotFileRead read = parse_lot_file(text);
        if (!read.file) qWarning() << read.error;
        return read.file.value_or(LotFile{});
    }
    // Saves one agent's waiting lots for the fixed day. The user id 7 is what
    // one_file_imported_twice() looks for in entry_id.
    ImportSaveResult save(const QString& code)
    {
        ImportSave s;
        s.fid = fx->fid;
        s.yr_id = fx->yr_id;
        s.date = d(6, 1);
        s.agent_code = code;
        s.user_id = 7;
        return save_imported_purchase(c(), s);
    }
    // What the date holds: "code lot rate bags weight" per lot, and "saved" codes.
    QStringList stored_lots()
    {
        QStringList out;
        // The part "%4/%5" sets the bag count stored on the lot against the weight rows counted
        // for it, so "2/2" means they agree. A weight row counts only if agent, lot number, date,
        // item and lot code all match; the LEFT JOIN keeps a lot without any, as "2/0". Sorting by
        // code first puts S2 after R1.
        for (const db::Row& r :
             c().query("SELECT h.fax, d.lot_number, d.rate, d.no_of_bags, d.type, d.it_id, COUNT(b.lot_code) AS bags,"
                       " SUM(b.ind_wt) AS wt FROM daily_entry_master d JOIN head_master h ON h.hd_id = d.hd_id"
                       " LEFT JOIN ind_wt_master b ON b.lot_code = d.lot_code AND b.hd_id = d.hd_id"
                       " AND b.lot_number = d.lot_number AND b.tranct_date = d.tranct_date AND b.it_id = d.it_id"
                       " WHERE d.fid = ? AND d.tranct_date = ?"
                       " GROUP BY h.fax, d.lot_number, d.rate, d.no_of_bags, d.type, d.it_id, d.lot_code"
                       " ORDER BY h.fax, d.lot_code",
                       {fx->fid, d(6, 1)}))
            out << QString("%1 %2 %3 %4/%5 %6")
                       .arg(r.text("fax"))
                       .arg(r.i64("lot_number"))
                       .arg(r.money("rate").to_string(2))
                       .arg(r.dbl("no_of_bags"))
                       .arg(r.i64("bags"))
                       .arg(r.dbl("wt"));
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    // The order matters: the tables are emptied before the item and accounts go in. An agent's
    // code is kept in the fax field, so "R1" in a file means the account with that fax.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"import", "item_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        ravi = seed::account("Ravi Traders", 1, 21, "Byadgi", {{"fax", "R1"}});
        somu = seed::account("Somu Traders", 1, 21, "Byadgi", {{"fax", "S2"}});
        seed::account("Far Traders", 1, 21, "Hubli", {{"fax", "F9"}}, other_fid);
    }

    // The file as cells: CR LF or LF line ends, a last line end, extra fields dropped; a
    // short first line and a later line shorter than the first are refused.
    void reading_the_file_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rows");   // cells joined by "," and rows by "|"; or the error
        // A line end after the last line leaves one more, empty line, which is read as a row of
        // four empty cells and not refused as too short. set_lots() later skips it as having no
        // lot.
        QTest::newRow("CR LF ends, last line ended") << QByteArray("1,900,40.5,R1\r\n2,950,41,S2\r\n")
                                                     << "1,900,40.5,R1|2,950,41,S2|,,,";
        QTest::newRow("LF ends") << QByteArray("1,900,40.5,R1\n2,950,41,S2") << "1,900,40.5,R1|2,950,41,S2";
        // The first line sets the width, here four cells, so x and y on the second line are cut
        // off.
        QTest::newRow("extra fields dropped") << QByteArray("1,900,40.5,R1\r\n2,950,41,S2,x,y")
                                              << "1,900,40.5,R1|2,950,41,S2";
        QTest::newRow("five fields fix the width") << QByteArray("1,900,40.5,R1,a\r\n2,950,41,S2,b")
                                                   << "1,900,40.5,R1,a|2,950,41,S2,b";
        QTest::newRow("first line under four fields") << QByteArray("1,900,40.5\r\n") << "Line 1 has fewer than four fields.";
        QTest::newRow("a later line with fewer fields") << QByteArray("1,900,40.5,R1\r\n2,950,41\r\n")
                                                        << "Line 2 has fewer fields than the first line.";
        QTest::newRow("empty file") << QByteArray() << "The file is empty.";
    }
    void reading_the_file()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rows);
        const LotFileRead read = parse_lot_file(bytes);
        // The rows column holds the expected error when the file is refused. A file refused by
        // mistake fails here too, since its error does not equal the expected cells.
        if (!read.file) {
            QCOMPARE(read.error, rows);
            return;
        }
        QStringList got;
        for (const QStringList& r : read.file->rows) got << r.join(',');
        QCOMPARE(got.join('|'), rows);
    }

    // Set Lots refuses a file with a malformed or unknown line, writing nothing and keeping
    // the date's earlier lines.
    void set_lots_refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Every case starts with a valid line, so the bad one is the second. If lines were written
        // as they were read, this first one would be left in the import table.
        const QByteArray good = "1,900,40,R1\r\n";
        QTest::newRow("12abc as a lot number") << good + "12abc,900,40,R1" << "Line 2: Lot No is not a number";
        // The rate cell is "4 5.5", with a space inside; it must be refused as a whole and not
        // read as 4.
        QTest::newRow("a rate of two numbers") << good + "3,4 5.5,40,R1" << "Line 2: Rate is not a number";
        QTest::newRow("a text weight") << good + "3,900,abc,R1" << "Line 2: Weight is not a number";
        // A weight of 0 stops the whole file, unlike a blank weight, whose line is only skipped,
        // as one_file_imported_twice() shows.
        QTest::newRow("a weight of 0") << good + "3,900,0,R1" << "Line 2: Weight is not above 0";
        QTest::newRow("an unknown code") << good + "3,900,40,X7"
                                         << "There No Agent Code like X7 Hence Data Can Not Be Saved";
        QTest::newRow("another firm's code") << good + "3,900,40,F9"
                                             << "There No Agent Code like F9 Hence Data Can Not Be Saved";
        QTest::newRow("a code of two accounts") << good + "3,900,40,S2"
                                                << "The Agent Code S2 Is Given To More Than One Account";
    }
    void set_lots_refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Gives S2 to a second account for all the cases, though only the last one uses that code.
        seed::account("Somu Again", 1, 21, "Byadgi", {{"fax", "S2"}});
        // Lot 7 is stored first, so the checks at the end can tell a refusal that keeps the
        // earlier lines from one that clears the day before finding the fault.
        QVERIFY(set_lots(c(), fx->fid, d(6, 1), file_of("7,800,30,R1\r\n")).stored);
        const SetLotsResult r = set_lots(c(), fx->fid, d(6, 1), file_of(bytes));
        QVERIFY(!r.stored);
        QCOMPARE(r.message, message);
        QCOMPARE(count("import"), 1);
        QCOMPARE(count("import", "lot_no = 7"), 1);
    }

    // 2 + 5 + 1 lines of one agent (two rates in one lot number) are 3 lots and 8 bags;
    // a blank rate is 0, lines without a lot, weight or code are skipped; a second import
    // of the same file adds nothing and Save Purchase refuses an agent saved before.
    void one_file_imported_twice()
    {
        // Of the twelve lines nine are stored: 2 + 5 + 1 for R1 and one for S2. The last three
        // lack a lot, a weight or a code, and the empty line after the final line end is skipped
        // as well.
        const QByteArray text = "1,900,40.5,R1\r\n1,900,39.5,R1\r\n"
                                "2,950,41,R1\r\n2,950,42,R1\r\n2,950,43,R1\r\n2,950,44,R1\r\n2,950,45,R1\r\n"
                                "2,960.126,30,R1\r\n"
                                "5,,25,S2\r\n"
                                ",900,40,R1\r\n6,900,,R1\r\n7,900,20,\r\n";
        QVERIFY(set_lots(c(), fx->fid, d(6, 1), file_of(text)).stored);
        QCOMPARE(count("import"), 9);
        QCOMPARE(waiting_agent_codes(c(), fx->fid, d(6, 1)), (QStringList{"R1", "S2"}));
        QStringList lots;
        // Lines are grouped by lot number and rate together, so lot 2 appears twice. The weights
        // are sums: 40.5 + 39.5 = 80 and 41 + 42 + 43 + 44 + 45 = 215. The rate is still as
        // written in the file, 960.126.
        for (const ImportedLot& l : imported_lots(c(), fx->fid, d(6, 1), "R1"))
            lots << QString("%1 %2 %3 %4").arg(l.lot_no).arg(l.rate).arg(l.bags).arg(l.weight);
        QCOMPARE(lots, (QStringList{"1 900 2 80", "2 950 5 215", "2 960.126 1 30"}));

        ImportSaveResult r = save("R1");
        QVERIFY2(r.saved, qPrintable(r.message));
        QCOMPARE(r.lots, 3);
        QCOMPARE(r.bags, 8);
        // The rate is rounded to two decimals on saving, 960.126 to 960.13, and each bag has its
        // own weight row: 2 + 5 + 1 = 8.
        QCOMPARE(stored_lots(), (QStringList{"R1 1 900.00 2/2 80", "R1 2 950.00 5/5 215", "R1 2 960.13 1/1 30"}));
        QCOMPARE(count("daily_entry_master", "type = 1 AND it_id = ? AND entry_id = 7", {item}), 3);
        QCOMPARE(waiting_agent_codes(c(), fx->fid, d(6, 1)), QStringList{"S2"});

        // The same file again: R1 stands saved, S2 still waits; nothing is added.
        QVERIFY(set_lots(c(), fx->fid, d(6, 1), file_of(text)).stored);
        // Storing the file again does not put R1 back among the waiting codes, so lots saved
        // earlier are recognised when the list is made.
        QCOMPARE(waiting_agent_codes(c(), fx->fid, d(6, 1)), QStringList{"S2"});
        r = save("R1");
        QVERIFY(!r.saved);
        QCOMPARE(r.message, QString("Lot No 1 Is Already Saved"));
        QCOMPARE(stored_lots().size(), 3);

        // A failure part-way through S2's save leaves nothing of it.
        {
            // The trigger refuses weight rows for Somu only, so the save fails after it has begun.
            // Still having 3 lots afterwards shows that the save is one transaction. The inner
            // block ends the trigger before S2 is tried again.
            RefusingTrigger refuse(c(), "ind_wt_master", "NEW.hd_id = " + QString::number(somu));
            QVERIFY_THROWS_EXCEPTION(std::exception, save("S2"));
        }
        QCOMPARE(stored_lots().size(), 3);
        QCOMPARE(waiting_agent_codes(c(), fx->fid, d(6, 1)), QStringList{"S2"});
        r = save("S2");
        QVERIFY(r.saved);
        // The blank rate in the file becomes 0.00. S2 is last because stored_lots() sorts by code.
        QCOMPARE(stored_lots().last(), QString("S2 5 0.00 1/1 25"));
        QVERIFY(waiting_agent_codes(c(), fx->fid, d(6, 1)).isEmpty());
    }

    // Save Purchase tells an unknown code and a missing item, writing nothing.
    void save_refusals()
    {
        QVERIFY(set_lots(c(), fx->fid, d(6, 1), file_of("1,900,40,R1\r\n")).stored);
        // The code is taken away after the lines were stored, so the save has to look the agent up
        // again and cannot rely on the check made by set_lots().
        c().exec("UPDATE head_master SET fax = 'Z' WHERE hd_id = ?", {ravi});
        ImportSaveResult r = save("R1");
        QCOMPARE(r.message, QString("There No Agent Code like R1 Hence Data Can Not Be Saved"));
        // The code is given back so that the next refusal can come only from the missing item,
        // which is looked up by its name.
        c().exec("UPDATE head_master SET fax = 'R1' WHERE hd_id = ?", {ravi});
        c().exec("DELETE FROM item_master");
        r = save("R1");
        QCOMPARE(r.message, QString("There Is No Item Named Dry Chillies"));
        QCOMPARE(count("daily_entry_master"), 0);
        QCOMPARE(count("ind_wt_master"), 0);

        // Spaces around the code are trimmed before it is stored. A code of spaces only is refused
        // and leaves B44 in place.
        QVERIFY(store_buyer_code(c(), fx->fid, " B44 "));
        QVERIFY(!store_buyer_code(c(), fx->fid, "  "));
        QCOMPARE(c().scalar("SELECT short_code FROM firm_master WHERE fid = ?", {fx->fid}).toString(), QString("B44"));
    }
};

QTEST_MAIN(TstLotImport)
#include "tst_lot_import.moc"
