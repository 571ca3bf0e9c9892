/*
 * Prints reports through print_report and print_fed_report on a fixture database, and lays out
 * rows made in memory by calling the report functions directly. While ui::seam() is active,
 * reports, message boxes and progress are recorded there and the tests read them back; with it
 * off, a real preview window opens and is looked for among the top-level widgets. The usual path
 * is to clear tmp_cshbk, fill it, print, then compare the recorded text and often the PDF as
 * pdftotext reads it. The fixture, its Reports folder and CrystalReport1 are shared, so the seam
 * is reset before each test.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/report/report_render.h"
#include "screens/platform/report/report_preview.h"
#include "support/source_files.h"
#include "support/fixture.h"
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QPdfWriter>
#include <QGraphicsView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QToolBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>

// Report printing through print_report: designs from the Reports folder, scratch
// tables and base tables with selection formulas, the "Error" box, and the layout.
class TstPrintReport : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // One control goes through the print calls of the whole class, so a setting left behind by one
    // print would reach the next. a_second_report_keeps_nothing_of_the_first checks its
    // selection_formula and copies for that.
    report::ReportControl CrystalReport1;

    // A row holding every field the design prints, groups or sums, `field` first with `value`.
    static std::pair<std::vector<QString>, std::vector<QVariant>> sample_row(const report::Design& d, const QString& field,
                                                                             const QVariant& value)
    {
        // The two vectors run in parallel, names[i] belonging to values[i], so they grow together
        // and in `add` alone.
        std::vector<QString> names;
        std::vector<QVariant> values;
        // Empty names and names already present are skipped, so the first value given to a field
        // stays. A field that is both a column and summed keeps its column value and does not
        // stand in the row twice.
        const auto add = [&](const QString& name, const QVariant& v) {
            if (!name.isEmpty() && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
                values.push_back(v);
            }
        };
        // Added before the loops, the tested field has index 0 and its value is not replaced by a
        // sample one. long_names_print_whole depends on this when it overwrites values[0].
        add(field, value);
        // Money values are whole ten-thousandths: 1234567890 is 123456.789 and prints as
        // 1,23,456.79 with grouping. Columns of a format other than the three named here get a
        // short text.
        for (const report::Column& c : d.columns)
            add(c.field, c.format == report::Format::Money    ? QVariant(qint64(1234567890))
                         : c.format == report::Format::Number ? QVariant(12)
                         : c.format == report::Format::Date   ? QVariant(QDate(2017, 4, 3))
                                                              : QVariant("A1"));
        // A group field that is not a column gets the constant 7, which does not change from row
        // to row and so starts no new group. Summed fields that are not columns get 10000, which
        // is 1.00.
        for (const report::Group& g : d.groups) {
            add(g.field, 7);
            for (const report::Sum& s : g.sums) add(s.field, qint64(10000));
        }
        // A design may have no totals, so they are tested before they are followed.
        if (d.totals)
            for (const report::Sum& s : d.totals->sums) add(s.field, qint64(10000));
        return {names, values};
    }

    static QString pdf_text(const QString& pdf)
    {
        // Needs the pdftotext program on the path. "-layout" keeps the cells of one printed row on
        // one line, as the checks on whole rows expect, and "-" sends the text to standard output
        // instead of a file.
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        // A program that does not start, runs longer than 20 seconds or ends with an error gives a
        // null string. A caller looking for a text in it then fails at its own check.
        if (!p.waitForFinished(20000) || p.exitCode() != 0) return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QString simplified_lines(const QString& text)
    {
        // simplified() trims a line and makes one blank of each run of blanks, so the expected
        // texts need not know the column widths. Line breaks stay. An empty cell leaves no gap: a
        // row of 1, an empty text and 1.00 becomes "1 1.00".
        QStringList out;
        for (const QString& l : text.split('\n')) out << l.simplified();
        return out.join('\n');
    }

    void copy_design(const QString& file)
    {
        const QString from = source_file("reports/" + file);
        // A failed QVERIFY returns from this helper only; the function that called it goes on,
        // with the failure recorded.
        QVERIFY2(!from.isEmpty(), qPrintable(file));
        QDir().mkpath(fx->path("Reports"));
        // QFile::copy does not overwrite, so a copy from before has to go first. The result is not
        // looked at, as on the first call there is no file to remove.
        QFile::remove(fx->path("Reports/" + file));
        QVERIFY(QFile::copy(from, fx->path("Reports/" + file)));
    }

    void add_cshbk(QDate dt, QVariant prt, std::optional<Money> op, std::optional<Money> cr, std::optional<Money> dbt,
                   qint64 srno, std::optional<Money> clb, qint64 fid)
    {
        // The period is fixed at 1 to 30 April 2017 whatever `dt` is; the titles checked as "from
        // 01-04-2017 to 30-04-2017" come from these two values. The columns do not follow the
        // order of the arguments: `fid` is the last argument and the first value. A null `prt` is
        // passed as an empty db::Param, not as an empty text.
        fx->db().exec("INSERT INTO tmp_cshbk (fid, fdt, tdt, dt, op, prt, cr, db, srno, clb) VALUES (?,?,?,?,?,?,?,?,?,?)",
                      {fid, QDate(2017, 4, 1), QDate(2017, 4, 30), dt, op, prt.isNull() ? db::Param() : db::Param(prt.toString()),
                       cr, dbt, srno, clb});
    }

    void write_design(const QString& name, const QByteArray& json)
    {
        QDir().mkpath(fx->path("Reports"));
        // The name comes without its extension. Truncate matters where a test writes one name
        // again: scratch_rows_print_in_the_order_written writes t_written anew for each of its
        // data rows, and the tail of a longer earlier text would spoil the JSON.
        QFile f(fx->path("Reports/" + name + ".json"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }

    qint64 add_account(const QString& name, const QString& place, int group)
    {
        // Gives back the new hd_id, which add_credit needs to tie a cash book line to the account.
        // `group` goes to gr_id, the field the purchase list's formula picks accounts by.
        return fx->db().insert("INSERT INTO head_master (fid, hd_nm, pls, gr_id, tp) VALUES (?,?,?,?,?)",
                               {fx->fid, name, place, group, 1}, "hd_id");
    }

    void add_credit(qint64 fid, qint64 hd, QDate dt, const QString& amount, int bags, double wt, qint64 bill, qint64 p_bl_no)
    {
        // The amount comes as text so that four decimals arrive as written: "10.0001" has to stay
        // above 10 for the formula's limit.
        fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, total_bags, total_wt, bill_number, p_bl_no, entr_tp) "
                      "VALUES (?,?,?,?,?,?,?,?,0)",
                      {fid, hd, dt, Money::from_text(amount), bags, wt, bill, p_bl_no});
    }

    // For 2 May 2017 the date part reads {Cash_book.tr_dt}=#02-05-2017#, day first. All the limits
    // are strict: an amount of 10 and the groups 20 and 23 are left out, while 10.0001 and the
    // groups 21 and 22 pass. The table name is written in two letter cases, which the formula
    // reader has to accept.
    static QString purchase_list_formula(QDate d, qint64 fid)
    {
        // Built the way the purchase forms build it.
        return "{Cash_book.tr_dt}=#" + d.toString("dd-MM-yyyy") + "#" + " and {cash_book.fid}=" + QString::number(fid) +
               " and {cash_book.total_bags}>" + "0" + " and {cash_book.credit}>" + "10" + " and {head_master.gr_id}>" +
               "20" + " and {head_master.gr_id}<" + "23";
    }

    // A cash book of one line in a real preview window (the test seam off while it opens).
    QPrintPreviewDialog* cash_book_preview()
    {
        clear_table(session_books(), "tmp_cshbk");
        add_cshbk(QDate(2017, 4, 6), "By-Suresh-", Money(0), Money(75), std::nullopt, 1, Money(0), fx->fid);
        // With the seam active print_report would record the report and open no window. It is
        // turned on again straight after, so that whatever the test does next is recorded as
        // usual.
        ui::seam().active = false;
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        ui::seam().active = true;
        QPrintPreviewDialog* dlg = nullptr;
        // A dialog closed earlier may still be among the top-level widgets, hence the test for
        // visibility. Null comes back when no preview is open, and the callers check for it before
        // using the dialog.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) dlg = d;
        return dlg;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The heading of the cash book prints the address and the place on lines of their own, so
        // both need known texts. scratch_table_prints_every_row_with_an_empty_formula compares
        // them.
        fx->db().exec("UPDATE firm_master SET adrs = ?, pls = ? WHERE fid = ?", {"APMC Yard, Shop 12", "Byadgi", fx->fid});
        copy_design("cash_book.json");
        // This design keeps its mixed-case file name on purpose:
        // base_tables_print_what_the_formula_selects asks for it in small letters and expects the
        // name of the file back.
        copy_design("Purchase_List_New.json");
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test calls init before each test function and again before each data row, so checks such
    // as "exactly one message" count what the current row caused and nothing older.
    void init() { ui::seam().reset(); }

    void scratch_table_prints_every_row_with_an_empty_formula()
    {
        clear_table(session_books(), "tmp_cshbk");
        const QDate d1(2017, 4, 3), d2(2017, 4, 4);
        // A row without particulars prints as a balance: with no `clb` it is the opening one and
        // shows `op`, with a `clb` it is the closing one. These rows carry srno 0 and the entries
        // 11, 12 and 14, so the expected order is the order of writing and not that of srno.
        add_cshbk(d1, QVariant(), Money(1000), std::nullopt, Money(0), 0, std::nullopt, fx->fid);
        add_cshbk(d1, "By-Ramesh Traders-sale of chillies", Money(1000), Money::from_text("123456.5"), std::nullopt, 11,
                  std::nullopt, fx->fid);
        add_cshbk(d1, "To-Wages-", Money(1000), std::nullopt, Money(200), 12, std::nullopt, fx->fid);
        // The first day adds up: 1000 + 123456.50 - 200 = 124256.50.
        add_cshbk(d1, QVariant(), Money(1000), Money(0), std::nullopt, 0, Money::from_text("124256.5"), fx->fid);
        add_cshbk(d2, QVariant(), Money::from_text("124256.5"), std::nullopt, Money(0), 0, std::nullopt, fx->fid);
        add_cshbk(d2, "To-Hamali-", Money::from_text("124256.5"), std::nullopt, Money::from_text("0.5"), 14, std::nullopt, fx->fid);
        // The closing balance is printed as stored, not worked out: the day's figures would give
        // 124256.00, yet -250.00 is expected. It also shows how a negative amount prints.
        add_cshbk(d2, QVariant(), Money::from_text("124256.5"), Money(0), std::nullopt, 0, Money(-250), fx->fid);

        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");

        // Checked first, so that when print_report refuses, the failure shows the text of its
        // message box and not merely a wrong count of reports.
        QVERIFY2(ui::seam().shown.empty(), ui::seam().shown.empty() ? "" : qPrintable(ui::seam().last()->text));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        // A reference into the seam's list, good only while no further report is recorded; this
        // test prints once.
        const ui::ShownReport& r = ui::seam().reports.front();
        QCOMPARE(r.name, QString("cash_book"));
        QCOMPARE(r.formula, QString());
        QVERIFY(!r.to_printer);
        QVERIFY(QFileInfo(r.pdf_path).absolutePath() == QFileInfo(fx->folder()).absoluteFilePath());

        const QString text = simplified_lines(r.text);
        QVERIFY2(text.contains("Test Traders\nAPMC Yard, Shop 12\nByadgi\nCash Book from 01-04-2017 to 30-04-2017\n"
                               "Date Particulars Credit Debit\n"),
                 qPrintable(r.text));
        // The totals take in the entries alone: credit 123456.50, debit 200 + 0.50 = 200.50. The
        // opening and closing balances are not summed. Amounts are grouped in the Indian way, the
        // last three digits and then pairs.
        QVERIFY2(text.contains("03-04-2017 Opening Balance 1,000.00\n"
                               "03-04-2017 By-Ramesh Traders-sale of chillies 1,23,456.50\n"
                               "03-04-2017 To-Wages- 200.00\n"
                               "03-04-2017 Closing Balance 1,24,256.50\n"
                               "04-04-2017 Opening Balance 1,24,256.50\n"
                               "04-04-2017 To-Hamali- 0.50\n"
                               "04-04-2017 Closing Balance -250.00\n"
                               "Total 1,23,456.50 200.50\n"),
                 qPrintable(r.text));
        QVERIFY(text.contains("Page 1 of 1"));

        // The PDF holds the same page.
        const QString pdf = simplified_lines(pdf_text(r.pdf_path));
        QVERIFY2(pdf.contains("Cash Book from 01-04-2017 to 30-04-2017"), qPrintable(pdf));
        QVERIFY2(pdf.contains("03-04-2017 By-Ramesh Traders-sale of chillies 1,23,456.50"), qPrintable(pdf));
        QVERIFY2(pdf.contains("04-04-2017 Closing Balance -250.00"), qPrintable(pdf));
        QVERIFY2(pdf.contains("Total 1,23,456.50 200.50"), qPrintable(pdf));
        QVERIFY(pdf.contains("Page 1 of 1"));
    }

    // A scratch table's rows print in the order they were written, where the design gives no
    // order or leaves rows alike, after some of them were changed (a server gives a changed row
    // after the others when left to its own order), and with the table under another name.
    void scratch_rows_print_in_the_order_written_data()
    {
        // Each row is a piece of JSON, the inside of the "source" object, which the test puts
        // between its braces.
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("no order") << QByteArray(R"("table": "tmp_cshbk")");
        QTest::newRow("rows the order leaves alike")
            << QByteArray(R"("tables": ["tmp_cshbk"], "from": "tmp_cshbk", "select": "dt, prt", "order_by": "dt")");
        // The join is a LEFT one, so a row whose srno matches no account still prints and the
        // count of 40 holds. The alias `t` hides the table's own name, so the order of writing has
        // to be found through the alias.
        QTest::newRow("under another name, joined")
            << QByteArray(R"("tables": ["tmp_cshbk", "head_master"], "select": "t.prt AS prt",)"
                          R"( "from": "tmp_cshbk AS t LEFT JOIN head_master h ON h.hd_id = t.srno AND h.fid = t.fid")");
    }
    void scratch_rows_print_in_the_order_written()
    {
        QFETCH(QByteArray, source);
        write_design("t_written", R"({"source": {)" + source + R"(}, "columns": [{"field": "prt", "width": 20}]})");
        clear_table(session_books(), "tmp_cshbk");
        QStringList written;
        std::vector<db::Params> rows;
        for (int i = 0; i < 40; ++i) {
            // 17 and 40 have no common divisor, so the forty numbers come out once each and out of
            // order: 00, 17, 34, 11 and so on. Sorting by text would therefore show up as a
            // difference. Two digits with a leading zero keep the texts equally long.
            written << QString("line %1").arg((i * 17) % 40, 2, 10, QChar('0'));
            rows.push_back({fx->fid, QDate(2017, 4, 3), written.back(), qint64(i)});
        }
        fx->db().insert_rows("tmp_cshbk", {"fid", "dt", "prt", "srno"}, rows);
        // Touches the first ten rows, srno 0 to 9, after they were written. The changed field is
        // not printed, so the expected lines stay the same and nothing but a change of order can
        // break the comparison.
        fx->db().exec("UPDATE tmp_cshbk SET op = ? WHERE srno < 10", {Money(5)});
        print_report(session_books(), "t_written", false, false, 1, CrystalReport1, "");
        QVERIFY2(ui::seam().shown.empty(), ui::seam().shown.empty() ? "" : qPrintable(ui::seam().last()->text));
        QStringList printed;
        // Takes the detail lines and passes over headings, rules and page feet. The prefix is
        // tested before trimming, which works because `prt` is the one column and starts at the
        // left edge.
        for (const QString& line : ui::seam().reports.back().text.split('\n'))
            if (line.startsWith("line ")) printed << line.trimmed();
        QCOMPARE(printed, written);
    }

    void clear_table_empties_the_scratch_table_before_a_refill()
    {
        clear_table(session_books(), "tmp_cshbk");
        // The row belongs to another firm number. The print below has no formula to filter by
        // firm, so the row would show if clearing had left it there.
        add_cshbk(QDate(2017, 4, 5), "By-Other Firm-", Money(0), Money(999), std::nullopt, 1, Money(0), fx->fid + 100);
        // The name in capitals has to reach the same table as the name in small letters.
        clear_table(session_books(), "TMP_CSHBK");
        add_cshbk(QDate(2017, 4, 6), "By-Suresh-", Money(0), Money(75), std::nullopt, 1, Money(0), fx->fid);
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const QString text = ui::seam().reports.front().text;
        QVERIFY(text.contains("By-Suresh-"));
        QVERIFY(!text.contains("Other Firm"));
        QVERIFY(!text.contains("999"));

        // The table name is checked, and a missing table is the database's error.
        QVERIFY_THROWS_EXCEPTION(db::Error, clear_table(session_books(), "tmp_cshbk; DELETE FROM cash_book"));
        QVERIFY_THROWS_EXCEPTION(db::Error, clear_table(session_books(), "tmp_no_such_table"));
    }

    // The connection lost and opened again between the gathering of a report's rows and
    // its print: the scratch table came back empty, and the print is refused with the loss
    // rather than printed empty; gathered again, it prints.
    void a_report_gathered_before_a_loss_is_never_printed_empty()
    {
        clear_table(session_books(), "tmp_cshbk");
        add_cshbk(QDate(2017, 4, 6), "By-Suresh-", Money(0), Money(75), std::nullopt, 1, Money(0), fx->fid);
        fx->lose_connection(fx->backend_pid());
        // The loss found meanwhile, by whatever the operator did next.
        report_errors([] { main_db().scalar("SELECT 1"); });
        // Drops the message that finding the loss has just raised. The one message counted below
        // is then print_report's own refusal.
        ui::seam().reset();
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        QVERIFY(ui::seam().reports.empty());
        QCOMPARE(int(ui::seam().shown.size()), 1);
        const ui::ShownMessage& m = ui::seam().shown.front();
        QCOMPARE(m.title, QString("Error"));
        // The wording depends on the database in use, with "server" in it for PostgreSQL alone.
        // The beginning is compared and the rest of the message left open.
        QVERIFY2(m.text.startsWith(fx->is_postgres() ? "The connection to the database server was lost: the rows gathered before it went with it."
                                                     : "The connection to the database was lost: the rows gathered before it went with it."),
                 qPrintable(m.text));

        // Clearing and filling the table again is what lifts the refusal: the same call to
        // print_report, refused above, now goes through.
        clear_table(session_books(), "tmp_cshbk");
        add_cshbk(QDate(2017, 4, 6), "By-Suresh-", Money(0), Money(75), std::nullopt, 1, Money(0), fx->fid);
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QVERIFY(ui::seam().reports.front().text.contains("By-Suresh-"));
    }

    void base_tables_print_what_the_formula_selects()
    {
        const QDate day(2017, 5, 2), other_day(2017, 5, 3);
        // The formula asks for a group above 20 and below 23, so the accounts in 21 and 22 are
        // listed and the one in 24 is not. The ampersand and the apostrophe in the names have to
        // come through to the page unchanged.
        const qint64 ravi = add_account("Ravi & Co", "Byadgi", 21);
        const qint64 basu = add_account("Basu D'Souza", "Ranebennur", 22);
        const qint64 wages = add_account("Wages", "", 24);
        // The bill numbers 311 to 317 mark the lines: the two that pass are 311 and 312, and the
        // check further down looks for the other five by number.
        add_credit(fx->fid, ravi, day, "125000.75", 40, 1520.5, 311, 1);
        add_credit(fx->fid, basu, day, "10.0001", 1, 3.0, 312, 2);        // just above 10: listed
        add_credit(fx->fid, basu, day, "10", 2, 5.0, 313, 3);             // 10 is not above 10
        add_credit(fx->fid, ravi, day, "5000", 0, 0.0, 314, 4);           // no bags
        add_credit(fx->fid, wages, day, "7000", 5, 10.0, 315, 5);         // not an agent
        add_credit(fx->fid, ravi, other_day, "8000", 9, 90.0, 316, 6);    // another day
        add_credit(fx->fid + 100, ravi, day, "9000", 9, 90.0, 317, 7);    // another firm

        const QString formula = purchase_list_formula(day, fx->fid);
        print_report(session_books(), "purchase_list_new", false, false, 1, CrystalReport1, formula);

        QVERIFY2(ui::seam().shown.empty(), ui::seam().shown.empty() ? "" : qPrintable(ui::seam().last()->text));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const ui::ShownReport& r = ui::seam().reports.front();
        QCOMPARE(r.name, QString("Purchase_List_New"));
        QCOMPARE(r.formula, formula);
        const QString text = simplified_lines(r.text);
        // The sums are 40 + 1 bags, 1520.5 + 3 in weight and 125000.75 + 10.0001 = 125010.7501,
        // printed as 1,25,010.75. The small amount prints as 10.00 although it was chosen for
        // being above 10. With one day selected, the day's total and the grand total agree.
        QVERIFY2(text.contains("Date: 02-05-2017\n"
                               "1 Ravi & Co Byadgi 311 40 1520.50 1,25,000.75\n"
                               "2 Basu D'Souza Ranebennur 312 1 3.00 10.00\n"
                               "Total of 02-05-2017 41 1523.50 1,25,010.75\n"
                               "Grand Total 41 1523.50 1,25,010.75\n"),
                 qPrintable(r.text));
        for (const char* absent : {"313", "314", "315", "316", "317", "Wages"})
            QVERIFY2(!text.contains(absent), absent);

        const QString pdf = simplified_lines(pdf_text(r.pdf_path));
        QVERIFY2(pdf.contains("1 Ravi & Co Byadgi 311 40 1520.50 1,25,000.75"), qPrintable(pdf));
        QVERIFY2(pdf.contains("Grand Total 41 1523.50 1,25,010.75"), qPrintable(pdf));
    }

    void failures_show_the_engines_error_and_return_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing design") << "no_such_report" << "" << "The report design \"no_such_report\" cannot be found";
        // Characters are counted from 1: the field in its braces takes 17, the equals sign is the
        // 18th, and the 19th is the # that opens the date, which is where the error points.
        QTest::newRow("formula the engine rejects") << "Purchase_List_New" << "{cash_book.tr_dt}=#32-01-2017#"
                                                    << "Error in the selection formula at character 19: there is no such date";
        // The cash book report reads tmp_cshbk, so a field of the table cash_book is unknown to it
        // even though the report has that same name.
        QTest::newRow("field outside the report") << "cash_book" << "{cash_book.fid}=1"
                                                  << "this field name is not known in this report: {cash_book.fid}";
        // The answer is that the name is not valid, not that the design cannot be found, so a path
        // out of the folder is turned down for its form.
        QTest::newRow("name that leaves the folder") << "../cnI" << "" << "\"../cnI\" is not a valid report name.";
    }

    void failures_show_the_engines_error_and_return()
    {
        QFETCH(QString, name);
        QFETCH(QString, formula);
        QFETCH(QString, message);
        print_report(session_books(), name, false, false, 1, CrystalReport1, formula);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        const ui::ShownMessage& m = ui::seam().shown.front();
        QCOMPARE(m.title, QString("Error"));
        QCOMPARE(m.flags, int(ui::vbCritical));
        // The expected text may stand anywhere in the message, as the rows give just the part that
        // tells one failure from another.
        QVERIFY2(m.text.contains(message), qPrintable(m.text));
        QVERIFY(ui::seam().reports.empty());
    }

    void a_second_report_keeps_nothing_of_the_first()
    {
        // Sets a formula and one copy on the shared control. The second print passes an empty
        // formula and two copies, so anything left over from here would show in the checks below.
        // It does not matter whether the formula selects any rows.
        print_report(session_books(), "Purchase_List_New", false, false, 1, CrystalReport1, purchase_list_formula(QDate(2017, 5, 2), fx->fid));
        clear_table(session_books(), "tmp_cshbk");
        print_report(session_books(), "cash_book", true, false, 2, CrystalReport1, "");
        QCOMPARE(int(ui::seam().reports.size()), 2);
        QCOMPARE(ui::seam().reports[1].name, QString("cash_book"));
        QCOMPARE(ui::seam().reports[1].formula, QString());
        QVERIFY(ui::seam().reports[1].to_printer);
        QCOMPARE(CrystalReport1.selection_formula, QString());
        QCOMPARE(CrystalReport1.copies, 2);
        // An empty scratch table still gives a page with its headings.
        QVERIFY(simplified_lines(ui::seam().reports[1].text).contains("Date Particulars Credit Debit\n"));
    }

    void pages_repeat_titles_and_headings_and_count_pages()
    {
        // The design joins what the checks need: title values from the caller, one of them empty,
        // a title taken from a row, a group with header and footer, and a column whose zeros stay
        // blank. A5 on its side with a large font keeps the pages short.
        const report::Design d = report::parse_design(R"({
            "title": "Stock", "page": {"size": "A5", "orientation": "landscape", "font_size": 10},
            "titles": [{"text": "{firm_name}", "bold": true}, "{firm_gstn}", "Stock of {item}"],
            "source": {"table": "tmp_print"},
            "columns": [
                {"name": "no", "heading": "No", "field": "n", "width": 4, "format": "number"},
                {"name": "item", "heading": "Item", "field": "item", "width": 12},
                {"name": "amount", "heading": "Amount", "field": "amt", "format": "money", "grouping": true, "width": 14},
                {"name": "qty", "heading": "Qty", "field": "qty", "format": "number", "decimals": 1, "blank_zero": true, "width": 8}
            ],
            "groups": [{"field": "item", "header": "{item}", "footer": "Total {item}", "sums": ["amount", "qty"]}],
            "totals": {"label": "Grand Total", "sums": ["amount"]}
        })", "test");
        db::Rows rows;
        // The rows 1 to 40 are Chilli and 41 to 60 Cotton. The quantity is a quarter of the
        // number, but zero for each tenth row: row 1 has 0.25, printed as 0.3, and row 10 has a
        // blank. The Chilli sum is thus a quarter of 820 - 100, that is 180.0.
        for (int i = 1; i <= 60; ++i)
            rows.emplace_back(std::vector<QString>{"n", "item", "amt", "qty"},
                              std::vector<QVariant>{i, i <= 40 ? "Chilli" : "Cotton", qint64(i) * 123456789,
                                                    i % 10 == 0 ? 0.0 : i / 4.0});
        const report::Layout l = report::lay_out(d, rows, {{"firm_name", "Test Traders"}, {"firm_gstn", ""}});
        // A5 in points, with the longer side across because the design asks for landscape.
        QCOMPARE(l.page_points().toSize(), QSize(595, 420));
        QVERIFY(l.pages.size() >= 3);
        // to_text puts a form feed between pages. Splitting there gives one text a page, and the
        // count has to match the layout's own.
        const QStringList pages = report::to_text(l).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), int(l.pages.size()));
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList lines = pages[p].split('\n');
            QCOMPARE(lines[0].trimmed(), QString("Test Traders"));      // the empty GSTIN line is left out
            QCOMPARE(lines[1].trimmed(), QString("Stock of Chilli"));   // values of the first row
            QCOMPARE(lines[2].simplified(), QString("No Item Amount Qty"));
            QVERIFY(pages[p].contains(QString("Page %1 of %2").arg(p + 1).arg(pages.size())));
        }
        const QString all = simplified_lines(report::to_text(l));
        QVERIFY(all.contains("1 Chilli 12,345.68 0.3\n"));
        QVERIFY(all.contains("10 Chilli 1,23,456.79\n"));                // qty 0 left blank
        // 123456789 * (1 + ... + 40) ten-thousandths, and the Cotton group after it.
        QVERIFY2(all.contains("Total Chilli 1,01,23,456.70 " + QString::number(0.25 * (820 - 100), 'f', 1) + "\nCotton\n"),
                 qPrintable(all));
        // 1 + ... + 60 is 1830, and 1830 times 123456789 ten-thousandths is 22592592.387, printed
        // with two decimals and Indian grouping.
        QVERIFY(all.contains("Grand Total 2,25,92,592.39\n"));
        // Titles and headings come again on each page, but a group's footer stands once, where the
        // group ends.
        QCOMPARE(all.count("Total Cotton"), 1);
    }

    // A text wider than its wrapping column prints whole, on as many lines as it needs:
    // broken after the last blank that fits, within a word wider than the column at the
    // column's width, and at its own line breaks; the row's other cells stand on its first
    // line.
    void a_text_wider_than_its_column_wraps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("one that fits") << "Round Off" << "1 Round Off 1.00\n";
        // "Cheque No 12" has exactly twelve characters, the width of the column, so this row fixes
        // the limit as inclusive.
        QTest::newRow("the width exactly") << "Cheque No 12" << "1 Cheque No 12 1.00\n";
        // "Purchase Cess" would need 13 characters, so Purchase stands alone; "Cess Account" and
        // "351.00 Round" take 12 each and fill their lines. The amount 1.00 follows the first
        // line, as the other cells are printed there.
        QTest::newRow("words") << "Purchase Cess Account 351.00 Round Off Account 00.18)"
                               << "1 Purchase 1.00\nCess Account\n351.00 Round\nOff Account\n00.18)\n";
        // The 26 letters hold no blank to break at, so they are cut into 12, 12 and 2.
        QTest::newRow("a word wider than the column") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                      << "1 ABCDEFGHIJKL 1.00\nMNOPQRSTUVWX\nYZ\n";
        QTest::newRow("its own line break") << "Cheque\nNo 12" << "1 Cheque 1.00\nNo 12\n";
        // An empty text still takes a line, or the row's number and amount would be lost.
        QTest::newRow("an empty text") << "" << "1 1.00\n";
    }
    void a_text_wider_than_its_column_wraps()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        const report::Design d = report::parse_design(R"({
            "source": {"table": "tmp_print"},
            "columns": [{"field": "n", "width": 3, "format": "number"}, {"field": "t", "width": 12, "wrap": true},
                        {"field": "amt", "format": "money", "width": 8}]
        })", "test");
        db::Rows rows{db::Row({"n", "t", "amt"}, {1, text, qint64(10000)})};
        const QString all = simplified_lines(report::to_text(report::lay_out(d, rows, {})));
        // The rule under the headings is 25 characters long: the widths 3, 12 and 8 and a blank
        // between neighbouring columns. Starting the expected text with it makes sure that the row
        // begins right under the headings.
        QVERIFY2(all.contains(QString(25, '-') + "\n" + printed), qPrintable(all));
    }

    // The pages follow the rows' heights: rows of three lines fill a page three times as fast
    // as rows of one; a row that does not fit under the rows before it starts the next page,
    // and one taller than a page runs on over the pages after, every line printed once.
    void pages_follow_the_rows_heights()
    {
        const report::Design d = report::parse_design(R"({
            "page": {"size": "A5", "font_size": 10}, "titles": ["Statement"],
            "source": {"table": "tmp_print"},
            "columns": [{"field": "n", "width": 4, "format": "number"}, {"field": "t", "width": 10, "wrap": true}]
        })", "test");
        const auto rows_of = [](int n, const QString& text) {
            db::Rows rows;
            for (int i = 1; i <= n; ++i) rows.emplace_back(std::vector<QString>{"n", "t"}, std::vector<QVariant>{i, text});
            return rows;
        };
        const report::Layout one = report::lay_out(d, rows_of(500, "one line"), {});
        // With rows of one line, the entries on a full page less the two that are no rows give the
        // number of text lines a page has room for. 500 rows are meant to fill the first page.
        const int per_page = int(one.lines_on(0)) - 2;  // the title and the headings
        // With at least 7 lines a page, rows_a_page below is 2 or more, so it can be divided by.
        QVERIFY(per_page > 6);
        // Each part fits the ten-character column and no two do together, so the row takes three
        // lines. The double blanks between them must not add a line.
        const report::Layout three = report::lay_out(d, rows_of(100, "line one  line two  line three"), {});
        const int rows_a_page = per_page / 3;
        // Rounds up. If a page had room for 40 lines, 13 rows would fit, with one line left empty,
        // and 100 rows would need (100 + 12) / 13 = 8 pages.
        QCOMPARE(three.pages.size(), size_t((100 + rows_a_page - 1) / rows_a_page));
        // lines_on counts a wrapped row as one entry however tall it is, hence two entries and
        // rows_a_page more. The last page is left out, as it may be partly filled.
        for (size_t p = 0; p + 1 < three.pages.size(); ++p) QCOMPARE(three.lines_on(p), size_t(2 + rows_a_page));
        // A row of twice a page's lines, between two short ones.
        QString tall;
        // Each word has nine characters, so a second one does not fit the column of ten and each
        // takes a line. The row is therefore exactly two pages high.
        for (int i = 0; i < 2 * per_page; ++i) tall += QString("word%1 ").arg(i, 5, 10, QChar('0'));
        db::Rows mixed = rows_of(1, "first");
        mixed.emplace_back(std::vector<QString>{"n", "t"}, std::vector<QVariant>{2, tall.trimmed()});
        mixed.emplace_back(std::vector<QString>{"n", "t"}, std::vector<QVariant>{3, "last"});
        const report::Layout l = report::lay_out(d, mixed, {});
        // Page 0 holds the first row alone, because the tall one does not fit under it. The tall
        // row fills pages 1 and 2 to the last line, so the short row after it needs page 3.
        QCOMPARE(l.pages.size(), size_t(4));
        const QString all = simplified_lines(report::to_text(l));
        for (int i = 0; i < 2 * per_page; ++i)
            QCOMPARE(all.count(QString("word%1").arg(i, 5, 10, QChar('0'))), 1);
        const auto page = [&](size_t p) { return simplified_lines(report::page_text(l, p)); };
        QVERIFY(page(0).contains("1 first\n") && !page(0).contains("word"));
        QVERIFY(page(1).contains("-\n2 word00000\n"));
        // Title, headings and one entry for the part of the tall row on this page; that entry, at
        // index 2, has the height of all the page's lines.
        QCOMPARE(l.lines_on(1), size_t(2 + 1));
        QCOMPARE(l.line(1, 2).height, per_page);
        // The rest of the row goes on under the repeated headings at the word after the last one
        // printed. Its number 2 is not printed again, as it belongs to the row's first line.
        QVERIFY(page(2).contains(QString("-\nword%1\n").arg(per_page, 5, 10, QChar('0'))));
        QVERIFY(page(3).contains("-\n3 last\n"));
    }

    // The names and particulars of the prints wrap: a text longer than its column prints
    // whole on the page (no word left out, none cut with an ellipsis), and the pages are
    // counted by the rows' lines: rows of three lines fill a page three times as fast as rows
    // of one, none split at a page's foot, every line printed once.
    void long_names_print_whole_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("field");
        QTest::newRow("day book and journal book") << "cash_book" << "particulars";
        QTest::newRow("cash book of a day") << "cash_book_on_a_day" << "particulars";
        QTest::newRow("ledger") << "ledger" << "prt";
        QTest::newRow("account summary") << "ind_account_smry" << "prt";
        QTest::newRow("sales register") << "sr_reg_wt" << "party_name";
        QTest::newRow("purchase register") << "pur_reg_wt" << "hd_nm";
    }
    void long_names_print_whole()
    {
        QFETCH(QString, design);
        QFETCH(QString, field);
        // Read straight from the source folder, not from the fixture's Reports folder, so this
        // test does not depend on which designs were copied there.
        const report::Design d = report::load_design(source_file("reports/" + design + ".json"));
        // Points into d.columns, so it is good as long as `d` lives and its columns are not
        // changed. It stays null when the design has no such column, which would mean that the
        // data row above names the wrong field.
        const report::Column* column = nullptr;
        for (const report::Column& c : d.columns)
            if (c.field == field) column = &c;
        QVERIFY(column);
        auto [names, values] = sample_row(d, field, QString());
        // Writes the text into values[0], the place sample_row gives to the tested field, and then
        // adds a row of the current values. The other fields are alike in all the rows.
        const auto rows_of = [&](int n, const std::function<QString(int)>& text) {
            db::Rows rows;
            for (int i = 0; i < n; ++i) {
                values[0] = text(i);
                rows.emplace_back(names, values);
            }
            return rows;
        };

        // The particulars of a busy year's day book, drawn on the page.
        const QString text = "To-Karnataka Commission Agents And General Merchants Agent 305-Paid In Cash Chq No "
                             "004512 Sri Basaveshwara Traders And Commission Agents Ranebennur";
        const QString pdf = fx->path(design + "_long.pdf");
        QVERIFY(report::write_pdf(report::lay_out(d, rows_of(1, [&](int) { return text; }), {}), pdf));
        const QString drawn = pdf_text(pdf);
        // The cut could be drawn as three dots or as the single ellipsis character, so both are
        // looked for.
        QVERIFY2(!drawn.contains("...") && !drawn.contains(QChar(0x2026)), qPrintable(drawn));
        const QStringList drawn_words = drawn.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // Looked up word by word, because wrapping spreads the text over several lines of the PDF
        // with other cells between them. These checks also fail when pdf_text came back empty,
        // which the test for dots would let pass.
        for (const QString& w : text.split(' ')) QVERIFY2(drawn_words.contains(w), qPrintable(w + "\n" + drawn));

        // Rows of one line, and rows of three (words of nine characters, as many as fit a line).
        const int words_a_line = (column->width + 1) / 10;
        QVERIFY(words_a_line > 0);
        // Row 12 and word 3 give "r0012w003". The row number is part of the word, so each word is
        // unique in the report and its occurrences can be counted.
        const auto word = [](int row, int k) { return QString("r%1w%2").arg(row, 4, 10, QChar('0')).arg(k, 3, 10, QChar('0')); };
        const int n = 200;
        const report::Layout one = report::lay_out(d, rows_of(n, [](int) { return QString("A1"); }), {});
        const report::Layout three = report::lay_out(d, rows_of(n, [&](int i) {
            QStringList words;
            for (int k = 0; k < 3 * words_a_line; ++k) words << word(i, k);
            return words.join(' ');
        }), {});
        // Counts the detail rows of exactly the given height on a page, leaving out titles,
        // headings and totals.
        const auto rows_on = [](const report::Layout& l, size_t p, int height) {
            int rows = 0;
            for (size_t i = 0; i < l.lines_on(p); ++i)
                if (l.kind_of(p, i) == report::Line::Detail && l.line(p, i).height == height) ++rows;
            return rows;
        };
        // With three pages or more, the first two are both full, so their row counts can serve as
        // the measure of what a page holds.
        QVERIFY(one.pages.size() >= 3);
        // The first page is measured apart from the later ones, as it may have less room. Dividing
        // by 3 rounds down, since a row that does not fit whole goes to the next page.
        const int first = rows_on(one, 0, 1) / 3, next = rows_on(one, 1, 1) / 3;
        QVERIFY(first > 0 && next > 0);
        int shown = 0;
        size_t p = 0;
        // Walks the pages until all 200 rows are found. Each has to be as full as it can be, the
        // last taking what is left: at 12 rows a page that would be 8 on the seventeenth. The
        // check on `p` ends the walk with a message if rows are missing.
        for (; shown < n; ++p) {
            QVERIFY2(p < three.pages.size(), qPrintable(QString("rows %1 of %2").arg(shown).arg(n)));
            const int on_page = rows_on(three, p, 3);
            QCOMPARE(on_page, std::min(n - shown, p == 0 ? first : next));
            // A row split at the foot would leave a piece of one or two lines here.
            QCOMPARE(rows_on(three, p, 1) + rows_on(three, p, 2), 0);
            shown += on_page;
        }
        QVERIFY(three.pages.size() - p <= 1);  // the totals may stand on a page of their own
        const QString all = report::to_text(three);
        // A sample of six rows, 0, 37, 74, 111, 148 and 185, with all their words. Exactly one
        // occurrence means that nothing was lost or printed twice at a break.
        for (int i = 0; i < n; i += 37)
            for (int k = 0; k < 3 * words_a_line; ++k) QCOMPARE(all.count(word(i, k)), 1);
        QVERIFY(report::page_text(three, three.pages.size() - 1).contains(QString("of %1").arg(three.pages.size())));
    }

    // An amount wider than its column is drawn smaller, never cut: a busy year's total in the
    // purchase register's narrow Cess column, on its line and in the total.
    void large_figures_print_whole()
    {
        const report::Design d = report::load_design(source_file("reports/pur_reg_wt.json"));
        // The value is in ten-thousandths, so it stands for 25204289496.22. Given as the first
        // field, it stays in place of the sample amount the helper would put there.
        auto [names, values] = sample_row(d, "cess", QVariant(qint64(252042894962200)));
        db::Rows rows;
        rows.emplace_back(names, values);
        const QString pdf = fx->path("large_figure.pdf");
        QVERIFY(report::write_pdf(report::lay_out(d, rows, {}), pdf));
        const QString drawn = pdf_text(pdf);
        QVERIFY2(!drawn.contains("...") && !drawn.contains(QChar(0x2026)), qPrintable(drawn));
        // Once on the row and once in the total, which is the same figure because there is a
        // single row.
        QCOMPARE(drawn.count("25,20,42,89,496.22"), 2);
    }

    // Fields every row holds alike ("common") are read once, from one of the rows the formula
    // selects: the title lines, group headers and closing lines print what they print when
    // every row carries those fields, and nothing when no row is selected.
    void common_fields_print_as_every_row_would()
    {
        // Shared by the two designs below, which differ in "source" alone. It ends with the brace
        // that closes the whole design, and each design's first half opens it.
        const QByteArray body = R"(
            "titles": ["Cash Book from {fdt:date} to {tdt:date}"],
            "columns": [{"field": "prt", "width": 20}, {"field": "cr", "format": "money"}],
            "groups": [{"field": "dt", "header": "{dt:date}, opening {op:money}", "footer": "Total of {tdt:date}", "sums": ["cr"]}],
            "closing": [{"text": "Opened with {op:money}", "when": "op"}, {"text": "never", "when": "clb"}]
        })";
        write_design("t_common", R"({"source": {"tables": ["tmp_cshbk"], "from": "tmp_cshbk", "select": "dt, prt, cr",
                                   "common": "fdt, tdt, op, clb", "order_by": "dt, srno"},)" + body);
        write_design("t_per_row", R"({"source": {"tables": ["tmp_cshbk"], "from": "tmp_cshbk",
                                    "select": "dt, prt, cr, fdt, tdt, op, clb", "order_by": "dt, srno"},)" + body);
        clear_table(session_books(), "tmp_cshbk");
        // The rows carry the same period and opening amount, as common fields must, and no `clb`,
        // so the closing line that depends on it is never due.
        add_cshbk(QDate(2017, 4, 3), "By-Ramesh-", Money(1000), Money(75), std::nullopt, 1, std::nullopt, fx->fid);
        add_cshbk(QDate(2017, 4, 3), "By-Suresh-", Money(1000), Money(25), std::nullopt, 2, std::nullopt, fx->fid);
        add_cshbk(QDate(2017, 4, 4), "By-Mahesh-", Money(1000), Money(5), std::nullopt, 3, std::nullopt, fx->fid);
        // The three formulas select all the rows, the last two, and none. The middle one drops the
        // first row, so the common fields have to come from a row that was selected.
        for (const QString& formula : {QString(), QString("{tmp_cshbk.srno}>1"), QString("{tmp_cshbk.srno}=99")}) {
            // Removes the pair of the pass before, so that indexes 0 and 1 are this pass's
            // reports. The messages are left in place, as there should be none.
            ui::seam().reports.clear();
            print_report(session_books(), "t_common", false, false, 1, CrystalReport1, formula);
            print_report(session_books(), "t_per_row", false, false, 1, CrystalReport1, formula);
            QVERIFY2(ui::seam().shown.empty(), qPrintable(ui::seam().shown.empty() ? "" : ui::seam().last()->text));
            QCOMPARE(ui::seam().reports.size(), size_t(2));
            const QString text = ui::seam().reports[0].text;
            QCOMPARE(text, ui::seam().reports[1].text);
            // Where no row is selected there is nothing to take the dates from, so the title must
            // be missing; with the other two formulas it must be there.
            QCOMPARE(text.contains("Cash Book from 01-04-2017 to 30-04-2017"), formula != "{tmp_cshbk.srno}=99");
        }
        print_report(session_books(), "t_common", false, false, 1, CrystalReport1, "");
        const QString all = simplified_lines(ui::seam().reports.back().text);
        // 75 + 25 make the 100.00 of the first day. The header and the footer mix the group's own
        // field with common ones, the opening amount and the end of the period.
        QVERIFY2(all.contains("03-04-2017, opening 1,000.00\nBy-Ramesh- 75.00\nBy-Suresh- 25.00\nTotal of 30-04-2017 100.00\n"),
                 qPrintable(all));
        QVERIFY(all.contains("Opened with 1,000.00"));
        QVERIFY(!all.contains("never"));
    }

    // A group starts where its field's value changes as its text compares: a number and the
    // same number as a text are one group, NULL and an empty text are one group, letters
    // of another case are another.
    void groups_start_where_the_value_changes_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("groups");
        // Neighbours are compared and nothing is sorted: the last 1 comes after a 2 and starts a
        // third group although its value was seen before.
        QTest::newRow("numbers") << QVariantList{qint64(1), qint64(1), qint64(2), qint64(1)} << 3;
        QTest::newRow("number and its text") << QVariantList{qint64(7), QString("7"), qint64(7)} << 1;
        // QVariant() and an empty text both read as empty, so going from one to the other and back
        // starts no group.
        QTest::newRow("null and empty") << QVariantList{QVariant(), QString(""), QVariant()} << 1;
        QTest::newRow("letter case") << QVariantList{QString("Chilli"), QString("chilli"), QString("chilli")} << 2;
        QTest::newRow("fractions") << QVariantList{1.5, 1.5, 2.25} << 2;
        QTest::newRow("int and long") << QVariantList{3, qint64(3), 4} << 2;
    }
    void groups_start_where_the_value_changes()
    {
        QFETCH(QVariantList, values);
        QFETCH(int, groups);
        const report::Design d = report::parse_design(R"({
            "source": {"table": "tmp_print"},
            "columns": [{"field": "g", "width": 12}, {"field": "n", "format": "number"}],
            "groups": [{"field": "g", "footer": "Subtotal", "sums": ["n"]}]
        })", "test");
        db::Rows rows;
        // `n` numbers the rows and gives the footer something to sum; the groups depend on `g`
        // alone.
        for (int i = 0; i < values.size(); ++i)
            rows.emplace_back(std::vector<QString>{"n", "g"}, std::vector<QVariant>{i + 1, values[i]});
        // Each group ends with one footer, so counting the footers counts the groups, the last one
        // included.
        QCOMPARE(int(report::to_text(report::lay_out(d, rows, {})).count("Subtotal")), groups);
    }

    // A design built on a base: the base's entries it does not give, page and values merged
    // entry by entry; the caller's values before the design's; closing lines after the
    // totals, from the first row, left out by `when` or when they come out empty.
    void base_design_values_and_closing_lines()
    {
        // Writes a design under its bare name. The QVERIFY inside returns from the lambda alone,
        // so the test would carry on after a failed open.
        const auto write = [this](const QString& name, const QByteArray& json) {
            QDir().mkpath(fx->path("Reports"));
            QFile f(fx->path("Reports/" + name + ".json"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(json);
        };
        write("t_bill_base", R"({
            "page": {"size": "A5", "font_size": 10},
            "titles": ["{copy} copy of {firm_name}"],
            "source": {"table": "tmp_print", "order_by": "n"},
            "columns": [{"field": "n", "format": "number"}],
            "totals": {"label": "Total", "sums": ["n"]},
            "values": {"copy": "Base", "note": "base note", "kept": "base kept"},
            "closing": ["never shown"]
        })");
        // Gives the orientation but no size, and one of the values but not the others: these two
        // entries are merged with the base's. The "closing" list is taken whole, so the base's
        // "never shown" goes away.
        write("t_bill", R"({
            "base": "t_bill_base",
            "page": {"orientation": "landscape"},
            "values": {"note": "own note"},
            "closing": [
                {"text": "Words: {words}", "when": "grand", "bold": true},
                {"text": "Freight {frt:money}", "when": "frt", "align": "right"},
                "{note} / {kept}",
                "{nothing_here}"
            ]
        })");
        const report::Design d = report::load_design(report::design_path("t_bill"));
        db::Rows rows;
        // Closing lines look at the first row. Its `grand` of 5 lets the words print and its `frt`
        // of 0 holds the freight back; the second row has them the other way round, so using the
        // wrong row would show at once.
        rows.emplace_back(std::vector<QString>{"n", "grand", "words", "frt"},
                          std::vector<QVariant>{1, 5, "Five Only", 0});
        rows.emplace_back(std::vector<QString>{"n", "grand", "words", "frt"},
                          std::vector<QVariant>{4, 0, "", 7});
        const report::Layout l = report::lay_out(d, rows, {{"copy", "Original"}, {"firm_name", "Test Traders"}});
        // The A5 size comes from the base and the landscape from the design itself; either one
        // lost would change these numbers.
        QCOMPARE(l.page_points().toSize(), QSize(595, 420));
        const QStringList lines = simplified_lines(report::to_text(l)).split('\n', Qt::SkipEmptyParts);
        // "copy" is given twice, as Base in the base design and as Original by the caller, and the
        // caller's is the one printed.
        QCOMPARE(lines.value(0), QString("Original copy of Test Traders"));
        // 1 + 4. The whole line has to equal "5", and indexOf gives -1 when there is no such line,
        // which the next check catches.
        const int total = int(lines.indexOf("5"));   // the totals line
        QVERIFY2(total > 0, qPrintable(lines.join('|')));
        // The two lines right after the totals. "note" is the design's own and "kept" comes from
        // the base, while the lines for the freight and for the unknown field are left out without
        // a gap.
        QCOMPARE(lines.mid(total + 1, 2), (QStringList{"Words: Five Only", "own note / base kept"}));
        QVERIFY(!lines.join('|').contains("never shown"));
        QVERIFY(!lines.join('|').contains("Freight"));

        // Without rows there is no first row to read from, and the closing lines do not print, not
        // even one made up of fixed values.
        const report::Layout none = report::lay_out(d, {}, {});
        QVERIFY(!report::to_text(none).contains("own note"));
    }

    // Every shipped design prints an eight-digit HSN code whole in its HSN column, in the
    // design's own font: a cell too narrow for its text ends it in "...".
    void hsn_codes_print_whole()
    {
        // The writer needs an open device to measure with, though nothing is drawn. The buffer is
        // declared first so that it outlives the writer that points to it.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QPdfWriter dev(&sink);
        dev.setResolution(1200);
        // At 1200 dots an inch this is about 16.7 dots a point. Font metrics come in dots and
        // column widths in points, so one has to be turned into the other.
        const double dots_per_point = dev.logicalDpiY() / 72.0;
        QStringList faults;
        const QDir designs(source_file("reports"));
        QDir().mkpath(fx->path("Reports"));
        // All the designs are copied before the first is loaded, because one may be built on a
        // base that comes later in the list.
        for (const QString& file : designs.entryList({"*.json"})) {
            QFile::remove(fx->path("Reports/" + file));
            QVERIFY(QFile::copy(designs.filePath(file), fx->path("Reports/" + file)));
        }
        for (const QString& file : designs.entryList({"*.json"})) {
            report::Layout l;
            // A design that cannot be laid out is noted and the loop goes on, so one run names all
            // the faulty designs.
            try {
                l = report::lay_out(report::load_design(report::design_path(QFileInfo(file).baseName())), {}, {});
            } catch (const std::exception& e) {
                faults << file + ": " + QString::fromStdString(e.what());
                continue;
            }
            const std::vector<double> widths = report::column_widths_pt(l);
            QFont font(l.font_family);
            font.setPointSizeF(l.font_size);
            // Measured on the print device and not on the screen, whose coarser dots would round
            // the digits' widths differently.
            const QFontMetricsF fm(font, &dev);
            for (size_t i = 0; i < l.columns.size(); ++i) {
                // Designs may write the field in either letter case. One without such a column
                // passes without being measured.
                if (l.columns[i].field.compare("hsn", Qt::CaseInsensitive) != 0) continue;
                // Two points of padding on either side of a cell's text.
                const double needed = fm.horizontalAdvance("09042010") / dots_per_point + 4;
                if (needed > widths[i])
                    faults << QString("%1: %2 pt for %3 pt").arg(file).arg(widths[i], 0, 'f', 1).arg(needed, 0, 'f', 1);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // Every shipped design whose heading names the firm and its address names the firm's
    // place under them too, as the firm's details keep it apart from the address.
    void headings_name_the_firms_place()
    {
        const QDir designs(source_file("reports"));
        QDir().mkpath(fx->path("Reports"));
        for (const QString& file : designs.entryList({"*.json"})) {
            QFile::remove(fx->path("Reports/" + file));
            QVERIFY(QFile::copy(designs.filePath(file), fx->path("Reports/" + file)));
        }
        QStringList without_place;
        for (const QString& file : designs.entryList({"*.json"})) {
            const report::Design d = report::load_design(report::design_path(QFileInfo(file).baseName()));
            // Tells whether any title line of the design holds the given placeholder, in whatever
            // line it stands.
            const auto names = [&](const char* value) {
                return std::any_of(d.titles.begin(), d.titles.end(),
                                   [&](const report::TitleLine& t) { return t.text.contains(value); });
            };
            // A design that prints the name without the address is not held to this; both have to
            // be there before the place is asked for.
            if (names("{firm_name}") && names("{firm_address}") && !names("{firm_place}")) without_place << file;
        }
        // Comparing with an empty list, rather than testing for one, makes Qt Test report what
        // differs.
        QCOMPARE(without_place, QStringList());
    }

    void designs_with_faults_are_refused_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        // The smallest valid column list. The rows built with it differ from a usable design in
        // the one fault they are about.
        const QString cols = R"("columns": [{"field": "a"}])";
        QTest::newRow("not JSON") << "{" << "is not valid JSON";
        QTest::newRow("no source") << "{" + cols + "}" << "\"source\" is missing";
        QTest::newRow("two statements") << R"({"source": {"tables": ["cash_book"], "from": "cash_book; DELETE FROM cash_book"}, )" + cols + "}"
                                        << "may not hold ';'";
        // The ? is how parameters are written in the SQL, and a design has no value to give for
        // one.
        QTest::newRow("a parameter") << R"({"source": {"table": "cash_book", "where": "fid = ?"}, )" + cols + "}" << "may not hold";
        QTest::newRow("table name") << R"({"source": {"table": "cash_book x"}, )" + cols + "}" << "is not a plain name";
        QTest::newRow("an unknown SQL piece") << R"({"source": {"tables": ["t"], "from": "t", "where": "{{no_such_piece}}"}, )" + cols + "}"
                                              << "names {{no_such_piece}}, which is no defined piece";
        QTest::newRow("an unclosed SQL piece")
            << "{\"source\": {\"tables\": [\"t\"], \"from\": \"t\", \"where\": \"{{bill_figures_lot\"}, " + cols + "}"
            << "leaves a {{ unclosed";
        // "colums" has to stay misspelt. An unknown entry is refused instead of ignored, or a slip
        // like this would drop the columns without a word.
        QTest::newRow("misspelt key") << R"({"source": {"table": "cash_book"}, "colums": []})" << "unknown entry \"colums\"";
        // A column without a "format" is a text column, so it cannot be summed.
        QTest::newRow("sum of a text column") << R"({"source": {"table": "t"}, "columns": [{"field": "a"}], "totals": {"sums": ["a"]}})"
                                              << "not a number or money column";
        QTest::newRow("orientation") << R"({"page": {"orientation": "sideways"}, "source": {"table": "t"}, )" + cols + "}"
                                     << "portrait or landscape";
        QTest::newRow("a total's text in an unknown column")
            << R"({"source": {"table": "t"}, )" + cols + R"(, "totals": {"texts": {"b": "{x}"}}})"
            << "shows a text in the unknown column \"b\"";
        QTest::newRow("a total both summed and a text")
            << R"({"source": {"table": "t"}, "columns": [{"field": "a", "format": "money"}], "totals": {"sums": ["a"], "texts": {"a": "{x}"}}})"
            << "both sums and shows a text in the column \"a\"";
        QTest::newRow("missing base") << R"({"base": "no_such_design"})" << "base design \"no_such_design\" cannot be found";
        // "common" is accepted in the source of a whole report, as t_common uses it, but not in
        // the source of a section.
        QTest::newRow("common fields of a section")
            << R"({"sections": [{"name": "s", "source": {"table": "t", "common": "a"}, )" + cols + "}]}"
            << "unknown entry \"common\"";
        QTest::newRow("closing condition") << R"({"source": {"table": "t"}, )" + cols + R"(, "closing": [{"text": "x", "when": "a b"}]})"
                                           << "the closing line's field";
        QTest::newRow("a money column that wraps")
            << R"({"source": {"table": "t"}, "columns": [{"field": "a", "format": "money", "wrap": true}]})"
            << "the column \"a\" wraps, and only a text column can";
    }

    void designs_with_faults_are_refused()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        try {
            // The second argument names the design in the error text, which is why the messages
            // begin with "The report design x.json". A design that is accepted goes on to QFAIL.
            // Only report::Error is caught, so an exception of another type also fails the test.
            report::parse_design(json.toUtf8(), "x.json");
            QFAIL("accepted");
        } catch (const report::Error& e) {
            QVERIFY2(e.text().startsWith("The report design x.json cannot be used: "), qPrintable(e.text()));
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
    }

    void preview_opens_maximised_at_full_size_with_pdf_export()
    {
        QPrintPreviewDialog* dlg = cash_book_preview();
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QString("Cash Book"));  // the design's title
        // Lets the event loop run for a moment, so that work put off until after the window is
        // shown is done before the state and the zoom are read.
        QTest::qWait(20);
        QVERIFY(dlg->windowState() & Qt::WindowMaximized);
        auto* view = dlg->findChild<QPrintPreviewWidget*>();
        QVERIFY(view);
        // Full size has to be set as a zoom of its own, not be the chance result of fitting the
        // page to the window; that is also why both fit buttons must be off below.
        QCOMPARE(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
        QCOMPARE(view->zoomFactor(), 1.0);
        QCOMPARE(view->pageCount(), 1);
        // The zoom box shows the zoom set, and the page's top is in view.
        auto* zoom_box = dlg->findChild<QComboBox*>();
        QVERIFY(zoom_box);
        QVERIFY2(zoom_box->currentText().startsWith("100"), qPrintable(zoom_box->currentText()));
        auto* scene_view = view->findChild<QGraphicsView*>();
        QVERIFY(scene_view);
        // Compared with the scroll bar's own minimum, as a scene's scroll range need not begin at
        // 0.
        QCOMPARE(scene_view->verticalScrollBar()->value(), scene_view->verticalScrollBar()->minimum());
        for (const char* fit : {"fitWidthAction", "fitPageAction"}) {
            const auto* a = dlg->findChild<QAction*>(fit);
            QVERIFY2(a && !a->isChecked(), fit);
        }
        bool has_export = false;
        for (QAction* a : dlg->findChild<QToolBar*>()->actions()) has_export |= a->text() == "Export to PDF";
        QVERIFY(has_export);
        // Closed so that later tests, which look for a visible preview among the top-level
        // widgets, do not find this one.
        dlg->close();
    }

    // A window manager that leaves the maximised state alone (or none at all) shows the
    // preview at its own (normal) size: that is the screen's free area, the page in view,
    // never a strip of tool bar.
    void preview_shows_the_page_unmaximised()
    {
        QPrintPreviewDialog* dlg = cash_book_preview();
        QVERIFY(dlg);
        QVERIFY(dlg->windowState() & Qt::WindowMaximized);
        // normalGeometry is the size the window goes back to when it is not maximised, so it can
        // be checked while the window is maximised.
        QCOMPARE(dlg->normalGeometry(), dlg->screen()->availableGeometry());
        dlg->close();
    }

    // `n` cash book lines of one day in tmp_cshbk, written at once.
    void add_cshbk_lines(int n)
    {
        // Lines are named from 0 and their srno starts at 1: with 12000 lines the last is
        // "By-Party 11999-". The credits run from 10 to 99 and start again. The rows go in through
        // one insert_rows call, since thousands of single inserts would be slow.
        std::vector<db::Params> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({fx->fid, QDate(2017, 4, 1), QDate(2017, 4, 30), QDate(2017, 4, 6), Money(0),
                            QString("By-Party %1-").arg(i), Money(10 + i % 90), db::Param(), i + 1, Money(0)});
        fx->db().insert_rows("tmp_cshbk", {"fid", "fdt", "tdt", "dt", "op", "prt", "cr", "db", "srno", "clb"}, rows);
    }

    // A report of hundreds of pages is previewed a page at a time: its window opens at once
    // on the first page, tells how many there are and turns them with the keys.
    void long_report_previewed_a_page_at_a_time()
    {
        clear_table(session_books(), "tmp_cshbk");
        // Enough lines for the report to pass kPagesPreviewedWhole, beyond which it opens in the
        // paged window; the check on the spin box's maximum confirms it.
        add_cshbk_lines(16000);
        ui::seam().active = false;
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        ui::seam().active = true;
        QVERIFY(ui::seam().shown.empty());
        QWidget* preview = nullptr;
        // The paged window is known by its spin box, the page number. No visible
        // QPrintPreviewDialog may be there as well, since that is the window for short reports.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QVERIFY(!qobject_cast<QPrintPreviewDialog*>(w) || !w->isVisible());
            if (w->isVisible() && w->findChild<QSpinBox*>()) preview = w;
        }
        QVERIFY(preview);
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QCOMPARE(preview->normalGeometry(), preview->screen()->availableGeometry());
        // Keyboard shortcuts work in the active window, so the window is made active before any
        // keys are sent.
        QApplication::setActiveWindow(preview);
        auto* page = preview->findChild<QSpinBox*>();
        QCOMPARE(page->value(), 1);
        QVERIFY2(page->maximum() > int(report::kPagesPreviewedWhole), qPrintable(page->suffix()));
        QCOMPARE(page->suffix(), QString(" of %1").arg(page->maximum()));
        bool has_print = false, has_export = false;
        for (QAction* a : preview->findChild<QToolBar*>()->actions()) {
            has_print |= a->text() == "Print";
            has_export |= a->text() == "Export to PDF";
        }
        QVERIFY(has_print && has_export);
        // Two steps from page 1 lead to page 3.
        QTest::keyClick(preview, Qt::Key_PageDown);
        QTest::keyClick(preview, Qt::Key_PageDown);
        QCOMPARE(page->value(), 3);
        QTest::keyClick(preview, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(page->value(), page->maximum());
        // The keys work with the tool bar hidden too, and Esc closes the window.
        preview->findChild<QToolBar*>()->hide();
        QTest::keyClick(preview, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(page->value(), 1);
        // QPointer turns null when the window is destroyed, so the wait below asks for more than a
        // hidden window. The wait is needed because the deletion may come later, from the event
        // loop.
        QPointer<QWidget> open(preview);
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(!open);
    }

    // A report fed its rows a batch at a time shows its first pages at once and lays out the
    // rest behind them, between the window's events; asked for them all (to print, to write
    // the file), it lays out the rest first. Its pages are those the whole report has.
    void fed_report_previews_its_first_pages_and_lays_out_the_rest_behind()
    {
        clear_table(session_books(), "tmp_cshbk");
        add_cshbk_lines(16000);
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        // The text of the same report printed in one go, kept as the measure for the two fed
        // previews.
        const QString whole = ui::seam().reports.front().text;
        const report::Design design = report::load_design(report::design_path("cash_book"));
        const report::Query q = report::build_query(design, "", report::schema_resolver(&fx->db()));
        // The rows and the position are held by shared pointers because the preview goes on
        // calling `batches` after print_fed_report has returned. The copies of the function keep
        // them alive.
        auto rows = std::make_shared<db::Rows>(fx->db().query(q.sql, q.params));
        auto next = std::make_shared<size_t>(0);
        const auto batches = [rows, next](const std::function<void(db::Row&&)>& add) {
            // Rows that take a while to come, as a long report's do.
            QThread::msleep(20);
            // Hands over up to 500 rows a call, so 16000 rows take 32 calls and, with the sleep,
            // at least 0.64 seconds. Each row is copied, as the second pass feeds the same rows
            // again.
            for (size_t end = std::min(rows->size(), *next + 500); *next < end; ++*next) add(db::Row((*rows)[*next]));
            // The call that gives the last row answers `done` itself; no extra empty call follows.
            return *next < rows->size() ? report::Batch::more : report::Batch::done;
        };
        const auto preview_shown = []() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QSpinBox*>()) return w;
            return nullptr;
        };
        // The first pass asks for the whole layout while rows are still to come; the second waits
        // until the event loop has laid out the rest and then turns to the last page. Both have to
        // end with the same pages.
        for (const bool turn_to_the_last : {false, true}) {
            *next = 0;
            ui::seam().active = false;
            // The common fields are fetched apart, because the batches bring the detail rows
            // alone.
            print_fed_report(session_books(), "cash_book", CrystalReport1, report::fetch_common(design, fx->db(), ""), batches);
            ui::seam().active = true;
            QVERIFY(ui::seam().shown.empty());
            QWidget* preview = preview_shown();
            QVERIFY(preview);
            QApplication::setActiveWindow(preview);
            auto* page = preview->findChild<QSpinBox*>();
            // Shown with its first pages, the rows of the others still to come.
            QVERIFY2(page->suffix().endsWith("so far"), qPrintable(page->suffix()));
            // Proves that the window opened before the feed was used up. Without this a preview
            // that first read everything would pass as well.
            QVERIFY(*next < rows->size());
            QVERIFY(page->maximum() >= 2);
            QCOMPARE(page->value(), 1);
            if (turn_to_the_last) {
                // Laid out behind the window, the count grows to the whole.
                QTRY_VERIFY_WITH_TIMEOUT(!page->suffix().endsWith("so far"), 20000);
                // The ending "so far" may go only when all the rows have been taken.
                QCOMPARE(*next, rows->size());
                QTest::keyClick(preview, Qt::Key_End, Qt::ControlModifier);
                QCOMPARE(page->value(), page->maximum());
            }
            // Every page asked for: the rest laid out now, the same pages as the whole report.
            const report::Layout* all = report::previewed_layout(preview);
            QVERIFY(all);
            QCOMPARE(report::to_text(*all), whole);
            QCOMPARE(page->suffix(), QString(" of %1").arg(all->pages.size()));
            QCOMPARE(page->maximum(), int(all->pages.size()));
            // The window has to be gone before the next pass, or preview_shown could find this one
            // instead of the new one.
            QPointer<QWidget> open(preview);
            QTest::keyClick(page, Qt::Key_Escape);
            QTRY_VERIFY(!open);
        }
    }

    // A long report shows how far it has come; Cancel stops it before anything is shown.
    void long_report_shows_its_progress_and_can_be_cancelled()
    {
        clear_table(session_books(), "tmp_cshbk");
        add_cshbk_lines(12000);
        // Makes the seam press Cancel early in the progress; 0, as set further down, lets the
        // report run to its end.
        ui::seam().cancel_progress_at = 2;
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        QVERIFY(ui::seam().reports.empty());
        QVERIFY(ui::seam().shown.empty());
        QCOMPARE(ui::seam().progress.size(), size_t(1));
        QVERIFY(ui::seam().progress.front().cancelled);
        // The last text is still about reading, so the cancelled report stopped before the laying
        // out of its pages began.
        QVERIFY(ui::seam().progress.front().texts.last().startsWith("Reading the rows of the report"));
        // Not cancelled, the same report reads and lays out every row, and shows.
        ui::seam().cancel_progress_at = 0;
        // Without clearing, front() below would still be the cancelled progress of the first
        // print.
        ui::seam().progress.clear();
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QVERIFY(ui::seam().progress.front().texts.last().startsWith("Laying out the report's pages: 12000 of 12000"));
        // Numbering starts at 0, so this is the last of the 12000 lines; finding it shows that the
        // report was not cut short.
        QVERIFY(ui::seam().reports.front().text.contains("By-Party 11999-"));
    }

    void landscape_printer_setting_turns_the_pages()
    {
        // Asks the pdfinfo program for the page size. The pattern takes whole points alone, and
        // where it does not match the result is an empty string, which fails the comparison.
        auto page_size = [](const QString& pdf) {
            QProcess p;
            p.start("pdfinfo", {pdf});
            p.waitForFinished(20000);
            const auto m = QRegularExpression("Page size:\\s+(\\d+ x \\d+) pts").match(QString::fromUtf8(p.readAllStandardOutput()));
            return m.captured(1);
        };
        clear_table(session_books(), "tmp_cshbk");
        // The first argument is the orientation: 2 gives the page 842 points wide and 1 the one
        // 595 wide. The setting holds until it is set again, so the second call also puts portrait
        // back for whatever prints later.
        set_printer_properties(2, 1);
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        set_printer_properties(1, 1);
        print_report(session_books(), "cash_book", false, false, 1, CrystalReport1, "");
        QCOMPARE(int(ui::seam().reports.size()), 2);
        QCOMPARE(page_size(ui::seam().reports[0].pdf_path), QString("842 x 595"));
        QCOMPARE(page_size(ui::seam().reports[1].pdf_path), QString("595 x 842"));
    }
};

// Makes a QApplication, which the preview windows need. The moc file is included after it because
// a class with Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TstPrintReport)
#include "tst_print_report.moc"
