/*
 * Runs CSV texts through the outlet-sales reader, the item lookup and the save, against a fixture
 * database with two firms. Before each test and each data row the items and bills are cleared and
 * three items are seeded, so none depends on rows left by another. Most tests go through import(),
 * which writes the bytes to one fixed file, reads it back and fills in the item ids; the tests of
 * the save then pass those lines on and count what is in sale_bills. A file either gives a refusal
 * text and no lines, or lines that may still lack an item.
 */
#include "engine/app/mdl_outlet_sales.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/settings.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const char* const kHeading = "BillDate,InvNo,ItemCode,Qty,Rate\r\n";

}

// The outlet-sales import: reading and checking "1.csv", the item lookup and the save.
class TstOutletSales : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Owner of the item with code 9, which a lookup for fx->fid must not find.
    qint64 other_fid = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // Replaces whatever the file held. The bytes are complete for the reader because f closes as
    // the function returns; an empty path means the file could not be opened.
    QString write_file(const QByteArray& bytes)
    {
        const QString path = fx->path("1.csv");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(bytes);
        return path;
    }
    // The id is given by the caller, not by the database, so that the tests can expect fixed
    // values such as 501.
    void outlet_item(const char* code, qint64 item_id, const char* name, qint64 outlet)
    {
        c().exec("INSERT INTO item_master (it_nm, item_id, item_name, item_code, outlet_id) VALUES (?, ?, ?, ?, ?)",
                 {name, item_id, name, code, outlet});
    }
    // The file read and looked up, as the dashboard's import does it.
    OutletSalesFile import(const QByteArray& bytes)
    {
        OutletSalesFile f = read_outlet_sales(write_file(bytes));
        // Works on the lines in place: a found code sets item_id, an unknown one leaves 0.
        look_up_outlet_items(f.lines, fx->fid);
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Outlet", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // QTest calls init() before every data row too, so the count of zero bills in files()
        // holds for each row by itself.
        seed::clear_tables({"item_master", "sale_bills"});
        session().current_fid = fx->fid;
        outlet_item("12", 501, "Toor Dal 1kg", fx->fid);
        outlet_item("7", 502, "Sugar 1kg", fx->fid);
        outlet_item("9", 503, "Their Salt", other_fid);
        QFile::remove(fx->path("1.csv"));
    }

    void files_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("lines");     // "line: invoice, item id, qty, rate"
        QTest::addColumn<QList<int>>("missing");

        // The blank line gives no sale but is still counted, hence 2, 4 and 5. Code 0012 finds the
        // item stored as 12, and a day or month of one digit is accepted.
        QTest::newRow("good, CR LF, blank line") << QByteArray(kHeading) + "05-07-2017,101,12,2,75.5\r\n\r\n"
                                                                         "05-07-2017,101,7,1.5,42\r\n"
                                                                         "6-7-2017,102,0012,3,75.5\r\n"
                                                 << QString()
                                                 << QStringList{"2: 101, 501, 2, 75.5", "4: 101, 502, 1.5, 42",
                                                                "5: 102, 501, 3, 75.5"}
                                                 << QList<int>{};
        // Any heading text passes, since the first line is not compared with the expected names;
        // slashes serve as well as dashes in the date.
        QTest::newRow("LF ends, no last end") << QByteArray("a,b,c,d,e\n05/07/2017,7,7,1,10") << QString()
                                              << QStringList{"2: 7, 502, 1, 10"} << QList<int>{};
        QTest::newRow("heading only") << QByteArray(kHeading) << QString() << QStringList{} << QList<int>{};
        QTest::newRow("empty file") << QByteArray() << QString() << QStringList{} << QList<int>{};
        QTest::newRow("wrong field count") << QByteArray(kHeading) + "05-07-2017,101,12,2,75.5\r\n05-07-2017,101,12,2\r\n"
            << "Line 3 of 1.csv: it has 4 fields, a sale needs 5 (Bill Date, Invoice Number, Item Code, Quantity, "
               "Rate). Nothing was imported."
            << QStringList{} << QList<int>{};
        // Quotes do not protect a comma: "2,5" falls into two fields, which makes six.
        QTest::newRow("quoted comma") << QByteArray(kHeading) + "05-07-2017,101,12,\"2,5\",75.5\r\n"
            << "Line 2 of 1.csv: it has 6 fields, a sale needs 5 (Bill Date, Invoice Number, Item Code, Quantity, "
               "Rate). Nothing was imported."
            << QStringList{} << QList<int>{};
        // The shape is right but February has no 31st, so the date must exist in the calendar.
        QTest::newRow("bad date") << QByteArray(kHeading) + "31-02-2017,101,12,2,75.5\r\n"
            << "Line 2 of 1.csv: the Bill Date \"31-02-2017\" is not a date (dd-mm-yyyy). Nothing was imported."
            << QStringList{} << QList<int>{};
        QTest::newRow("text for a number") << QByteArray(kHeading) + "05-07-2017,101,12,two,75.5\r\n"
            << "Line 2 of 1.csv: the Quantity \"two\" is not a number. Nothing was imported." << QStringList{}
            << QList<int>{};
        QTest::newRow("decimal invoice number") << QByteArray(kHeading) + "05-07-2017,10.5,12,2,75.5\r\n"
            << "Line 2 of 1.csv: the Invoice Number \"10.5\" is not a whole number. Nothing was imported."
            << QStringList{} << QList<int>{};
        // A code without an item is no refusal: the line stays with item id 0 and its number is
        // reported. Code 9 does exist, but under the other firm.
        QTest::newRow("unknown code, another outlet's code")
            << QByteArray(kHeading) + "05-07-2017,101,12,2,75.5\r\n05-07-2017,101,44,1,9\r\n05-07-2017,101,9,1,9\r\n"
            << QString() << QStringList{"2: 101, 501, 2, 75.5", "3: 101, 0, 1, 9", "4: 101, 0, 1, 9"}
            << QList<int>{3, 4};
    }
    void files()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, refusal);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, missing);
        const OutletSalesFile f = import(file);
        QCOMPARE(f.refusal, refusal);
        QStringList got;
        // Each sale becomes one text so that a mismatch shows the whole line. The rate is written
        // with one decimal and a closing ".0" is cut: 42.0 gives 42, while 75.5 stays.
        for (const OutletSaleLine& s : f.lines)
            got << QString("%1: %2, %3, %4, %5")
                       .arg(s.line_number)
                       .arg(s.inv_no)
                       .arg(s.item_id)
                       .arg(s.qty)
                       .arg(s.rate.to_string(1).remove(QRegularExpression("\\.0$")));
        QCOMPARE(got, lines);
        QList<int> not_found;
        for (int n : lines_without_item(f.lines)) not_found << n;
        QCOMPARE(not_found, missing);
        if (!refusal.isEmpty() || !missing.isEmpty()) {
            if (!missing.isEmpty()) QVERIFY_THROWS_EXCEPTION(std::invalid_argument, save_outlet_sales(f.lines, fx->fid));
            // For a refused file no save is tried; the count shows that reading and lookup alone
            // write no bill.
            QCOMPARE(count("SELECT count(*) FROM sale_bills"), 0);
        }
    }

    void missing_file_is_refused()
    {
        // No file is there because init() removed the one left by an earlier test.
        const OutletSalesFile f = read_outlet_sales(fx->path("1.csv"));
        QVERIFY(f.refusal.startsWith("The File "));
        QVERIFY(f.lines.empty());
    }

    void file_is_looked_for_in_the_import_folder()
    {
        // An empty folder setting falls back to the program's own folder. The two cases below give
        // the same path, so a closing slash is not doubled.
        QCOMPARE(outlet_sales_path(""), QDir(platform::program_folder()).filePath("1.csv"));
        QCOMPARE(outlet_sales_path("/data/outlet"), QString("/data/outlet/1.csv"));
        QCOMPARE(outlet_sales_path("/data/outlet/"), QString("/data/outlet/1.csv"));
    }

    void save_appends_once()
    {
        // Three lines but two invoices: 101 has two items, 102 has one. The results count lines
        // saved but invoices skipped, so the second save below gives 0 and 2.
        const OutletSalesFile f = import(QByteArray(kHeading) + "05-07-2017,101,12,2,75.5\r\n05-07-2017,101,7,1.5,42\r\n"
                                                                "06-07-2017,102,0012,3,75.5\r\n");
        const OutletSaveResult first = save_outlet_sales(f.lines, fx->fid);
        QCOMPARE(first.lines_saved, 3);
        QCOMPARE(first.invoices_skipped, 0);
        // The order fixes which row is which: 101 with item 501, 101 with 502, then 102 with 501.
        const db::Rows rows = c().query("SELECT fid, tr_dt, it_id, qty, inv_no, rate FROM sale_bills ORDER BY inv_no, it_id");
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].i64("fid"), fx->fid);
        QCOMPARE(rows[0].date("tr_dt"), QDate(2017, 7, 5));
        QCOMPARE(rows[0].i64("it_id"), 501);
        QCOMPARE(rows[0].dbl("qty"), 2.0);
        QCOMPARE(rows[0].money("rate"), Money::from_text("75.5"));
        QCOMPARE(rows[1].dbl("qty"), 1.5);
        QCOMPARE(rows[2].date("tr_dt"), QDate(2017, 7, 6));

        // The same file again adds nothing; a new invoice beside old ones is added.
        const OutletSaveResult again = save_outlet_sales(f.lines, fx->fid);
        QCOMPARE(again.lines_saved, 0);
        QCOMPARE(again.invoices_skipped, 2);
        // The first line names an item that invoice 102 of the 6th did not have, and it is skipped
        // all the same: an invoice is known by firm, number and day, not by its items.
        const OutletSalesFile more = import(QByteArray(kHeading) + "06-07-2017,102,7,1,42\r\n07-07-2017,102,7,1,42\r\n");
        const OutletSaveResult third = save_outlet_sales(more.lines, fx->fid);
        QCOMPARE(third.lines_saved, 1);     // 102 of the 7th is another invoice than 102 of the 6th
        QCOMPARE(third.invoices_skipped, 1);
        // Three lines from the first save, none from the second, one from the third.
        QCOMPARE(count("SELECT count(*) FROM sale_bills"), 4);
        // Another firm's invoice of the same number and day is not this firm's.
        QCOMPARE(save_outlet_sales(f.lines, other_fid).lines_saved, 3);
    }

    void failure_mid_save_leaves_no_row()
    {
        // The quantity 13 on the second line is what the trigger refuses; the first line is
        // acceptable, so a count of 0 afterwards shows that it was not kept alone.
        const OutletSalesFile f = import(QByteArray(kHeading) + "05-07-2017,101,12,2,75.5\r\n05-07-2017,101,7,13,42\r\n");
        // PostgreSQL needs a function for a trigger to call, whereas SQLite holds the RAISE in the
        // trigger's own body.
        if (fx->is_postgres()) {
            c().exec("CREATE OR REPLACE FUNCTION yb_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                     "END $$ LANGUAGE plpgsql");
            c().exec("CREATE TRIGGER yb_refuse_sales BEFORE INSERT ON sale_bills FOR EACH ROW WHEN (NEW.qty = 13) "
                     "EXECUTE FUNCTION yb_refuse()");
        } else {
            c().exec("CREATE TRIGGER yb_refuse_sales BEFORE INSERT ON sale_bills WHEN NEW.qty = 13 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, save_outlet_sales(f.lines, fx->fid));
        // init() clears rows, not triggers, so this one is dropped here. PostgreSQL wants the
        // table named as well.
        c().exec(fx->is_postgres() ? "DROP TRIGGER yb_refuse_sales ON sale_bills" : "DROP TRIGGER yb_refuse_sales");
        QCOMPARE(count("SELECT count(*) FROM sale_bills"), 0);
    }
};

// The class with Q_OBJECT is declared in this source file, so moc's output has to be included
// after it.
QTEST_MAIN(TstOutletSales)
#include "tst_outlet_sales.moc"
