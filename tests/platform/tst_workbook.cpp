/*
 * Checks the Excel reading and writing code by round trip: a test writes a workbook or exports a
 * small grid, reads it back with excel::Workbook, and where the reader does not show a detail
 * looks into the zipped XML parts themselves. Reading is also tried on a hand-built .xlsx, a
 * stored .xls and several broken files. The tests share one temporary folder, set as the program
 * folder before the first of them, and a test seam that is reset before each one and records
 * opened files and messages. Date serials, number texts and the print orientation are checked at
 * the end without any file.
 */
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "engine/common/mdl_printer.h"
#include "engine/platform/excel/workbook.h"
#include "engine/platform/excel/workbook_writer.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "support/source_files.h"
#include "support/zip_parts.h"
#include <QTemporaryDir>
#include <QTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Packs the given parts into a new zip in list order. A QVERIFY that fails here marks the running
// test as failed but returns only from this helper, so the caller goes on to its next line.
void zip_parts(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        f.write(data);
        f.close();
    }
    zip.close();
}


const char* const rels_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook as other programs write it: sheets listed in another order than their parts,
// a prefixed namespace, shared strings with rich-text runs and a phonetic guide, inline
// strings, formula results, dates by built-in and custom formats, booleans, errors and
// cells without references.
void write_foreign_xlsx(const QString& path)
{
    const QByteArray ct = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    const QByteArray root_rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>\n"
        "</Relationships>";
    // Sheet order comes from this list and not from the part names or sheetId: Accounts is first
    // and leads through rId7 to sheet2.xml, Balances is second and leads through rId3 to
    // sheet1.xml.
    const QByteArray wb = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"") + rels_ns + "\">\n"
        "<x:sheets><x:sheet name=\"Accounts\" sheetId=\"2\" r:id=\"rId7\"/><x:sheet name=\"Balances\" sheetId=\"1\" r:id=\"rId3\"/></x:sheets>\n"
        "</x:workbook>";
    // The targets are spelt in two ways on purpose of coverage: "worksheets/sheet1.xml" is
    // relative to xl/, while "/xl/worksheets/sheet2.xml" starts at the root of the package. Both
    // have to resolve for the two sheets to be found.
    const QByteArray wb_rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n"
        "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>\n"
        "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>\n"
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>\n"
        "</Relationships>";
    // A cell's s attribute is a zero-based index into cellXfs, not a format number: s="1" gives
    // built-in date format 14, s="2" the custom dd/mm/yyyy, s="3" the currency format. The "Rs" in
    // that last one is quoted literal text, so its s must not be taken for seconds and turn an
    // amount into a date.
    const QByteArray styles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"&quot;Rs&quot;\\ #,##0.00\"/></numFmts>\n"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>\n"
        "</styleSheet>";
    // Cells refer to these entries by position from 0. Entry 1 has to join its two runs to "Ram
    // Traders" and leave out the text under rPh; entry 2 has to keep its outer spaces.
    const QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" uniqueCount=\"3\">\n"
        "<si><t>Name</t></si>\n"
        "<si><r><t>Ram </t></r><r><rPr><b/></rPr><t>Traders</t></r><rPh sb=\"0\" eb=\"1\"><t>IGNORED</t></rPh></si>\n"
        "<si><t xml:space=\"preserve\"> Byadgi </t></si>\n"
        "</sst>";
    // The second cell of row 2 has no r attribute, so its place comes from the cell before it:
    // after A2 it is B2. Row 3 is absent, and the last cell is G4, which makes the sheet 4 rows by
    // 7 columns.
    const QByteArray accounts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>\n"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Place</t></is></c></row>\n"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c r=\"D2\" s=\"3\"><v>1234.5</v></c></row>\n"
        "<row r=\"4\"><c r=\"B4\" s=\"1\"><v>42917</v></c><c r=\"C4\" s=\"2\"><v>42917.5</v></c><c r=\"D4\" t=\"b\"><v>1</v></c>\n"
        "<c r=\"E4\" t=\"e\"><v>#N/A</v></c><c r=\"F4\" t=\"str\"><f>A2&amp;\"x\"</f><v>Ram Tradersx</v></c><c r=\"G4\"><f>1+1</f><v>2</v></c></row>\n"
        "</sheetData></worksheet>";
    // Nothing stands before C3, so the first used row and column differ from 0. AA3 tests a
    // two-letter column: A to Z are 0 to 25, hence AA is 26.
    const QByteArray balances = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>\n"
        "<row r=\"3\"><c r=\"C3\"><v>-0.25</v></c><c r=\"AA3\"><v>100000000000</v></c></row>\n"
        "</sheetData></worksheet>";
    zip_parts(path, {{"[Content_Types].xml", ct},
                     {"_rels/.rels", root_rels},
                     {"xl/workbook.xml", wb},
                     {"xl/_rels/workbook.xml.rels", wb_rels},
                     {"xl/styles.xml", styles},
                     {"xl/sharedStrings.xml", sst},
                     {"xl/worksheets/sheet2.xml", accounts},
                     {"xl/worksheets/sheet1.xml", balances}});
}

}

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// rows for the slot of the same name, which then runs once for each row.
class TstWorkbook : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Gives each caller a fresh grid of 3 rows by 2 columns with its headings in row 0. The date
    // and the amount are strings that look like other types, and the Kannada word shows whether
    // text beyond ASCII survives. The caller owns the grid and lends it to the export by g.get().
    std::unique_ptr<Grid> small_grid()
    {
        auto g = std::make_unique<Grid>();
        g->set_cols(2);
        g->set_rows(3);
        g->set_text_matrix(0, 0, "Date");
        g->set_text_matrix(0, 1, "Amount");
        g->set_text_matrix(1, 0, "01-04-2017");
        g->set_text_matrix(1, 1, "1,234.00");
        g->set_text_matrix(2, 0, "ಮೆಣಸು");
        // (2, 1) left empty
        return g;
    }

private slots:
    // Runs once, ahead of the tests. The program folder has to be set before any export, as the
    // exports folder is expected directly under it.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        platform::set_program_folder(dir_.path());
        ui::use_test_seam();
    }

    // Runs before each test. The exact comparisons on opened_files and shown hold only if nothing
    // recorded by an earlier test, nor its desktop_open_fails, is left over.
    void init() { ui::seam().reset(); }

    void export_reads_back_with_the_same_texts()
    {
        auto g = small_grid();
        const QString path = export_grid_to_excel(g.get(), g->rows(), g->cols(), "Purchase Register", 1, "");
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir_.path()).absoluteFilePath("exports"));
        QVERIFY(QFileInfo(path).fileName().startsWith("Purchase Register "));
        QVERIFY(path.endsWith(".xlsx"));
        // The seam records the path handed over for opening, so the test can see that exactly this
        // one file was to be opened.
        QCOMPARE(ui::seam().opened_files, QStringList{path});
        QVERIFY(ui::seam().shown.empty());

        const excel::Workbook wb = excel::Workbook::read(path);
        QCOMPARE(wb.sheet_names(), QStringList{"Sheet1"});
        const excel::Sheet& s = wb.sheet(0);
        QCOMPARE(s.rows(), 3);
        QCOMPARE(s.cols(), 2);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                // Even "01-04-2017" and "1,234.00" must arrive as text cells: the export does not
                // turn them into dates or numbers.
                QCOMPARE(s.cell(r, c).type, excel::CellType::text);
                // The export puts one space after each text, so the empty cell (2, 1) comes back
                // as a single space and still counts as a written cell.
                QCOMPARE(s.text(r, c), g->text_matrix(r, c) + " ");
            }
        QCOMPARE(s.text(2, 1), QString(" "));

        // The table format covers A4 to the last column in row (row count + 2).
        const QByteArray table = zip_part(path, "xl/tables/table1.xml");
        QVERIFY2(table.contains("ref=\"A4:B5\""), table.constData());
        // Columns are widened to their texts.
        const QByteArray sheet = zip_part(path, "xl/worksheets/sheet1.xml");
        QVERIFY(sheet.contains("<col "));
    }

    // Formats laid over one another add up per cell; a cell given only a format is written
    // without a value; the texts read back unchanged; each distinct format is one style.
    void cell_formats_add_up()
    {
        using excel::CellFormat;
        const QString path = QDir(dir_.path()).absoluteFilePath("formats.xlsx");
        excel::WorkbookWriter book(path);
        const int sh = book.add_sheet();
        book.write_text(sh, 0, 1, "Firm");
        book.write_text(sh, 6, 0, "S.No ");
        book.write_text(sh, 6, 2, "Credit ");
        CellFormat heading;
        heading.bold = true;
        heading.size = 14;
        heading.colour = "ff0000";
        // The range is given as first row, first column, last row, last column, all from 0 and
        // inclusive; this one is the single cell B1.
        book.format_range(sh, 0, 1, 0, 1, heading);
        CellFormat lined;
        lined.border = true;
        // The corners (7, 3) and (6, 0) are put in order and cover A7:D8.
        book.format_range(sh, 7, 3, 6, 0, lined);   // corners in any order
        CellFormat right;
        right.align = CellFormat::Align::right;
        right.text = true;
        // Column C from row 1 to row 8. It meets the bordered range at (6, 2) and (7, 2), so only
        // those two cells carry both formats.
        book.format_range(sh, 0, 2, 7, 2, right);
        book.write_text(sh, 7, 2, "5.00 ");          // a value written later keeps the format

        // The expected sum is built with merge from the same two formats, which ties the writer's
        // layering to CellFormat's own rule.
        CellFormat both = lined;
        both.merge(right);
        QCOMPARE(book.format_of(sh, 7, 2), both);
        QCOMPARE(book.format_of(sh, 0, 1), heading);
        // A cell that was given no format answers with the default one, not with an error.
        QCOMPARE(book.format_of(sh, 9, 9), CellFormat{});
        QVERIFY_THROWS_EXCEPTION(excel::Error, book.format_range(sh, -1, 0, 0, 0, lined));
        // The book is closed before the file is read back from the same path.
        book.close();

        // The sheet is held by value because the Workbook here is a temporary that ends with this
        // statement.
        const excel::Sheet s = excel::Workbook::read(path).sheet(0);
        QCOMPARE(s.text(0, 1), QString("Firm"));
        QCOMPARE(s.text(7, 2), QString("5.00 "));
        // Cell (6, 1) has a border and no value, so it reads as empty text.
        QCOMPARE(s.text(6, 1), QString());
        const QByteArray styles = zip_part(path, "xl/styles.xml");
        // The colour was set as "ff0000" and is written as FFFF0000: opaque alpha in front, then
        // the same digits in capitals.
        QVERIFY2(styles.contains("<font><b/><sz val=\"14\"/><color rgb=\"FFFF0000\"/>"), styles.constData());
        QVERIFY(styles.contains("<left style=\"thin\">"));
        QVERIFY(styles.contains("horizontal=\"right\""));
        // Number format 49 is the built-in text format, which comes from right.text.
        QVERIFY(styles.contains("numFmtId=\"49\""));
        // Default, heading, right text, bordered, bordered right text, numbered as met.
        QVERIFY2(styles.contains("<cellXfs count=\"5\">"), styles.constData());
        const QByteArray sheet = zip_part(path, "xl/worksheets/sheet1.xml");
        // Row by row, the formats are met at B1 (heading, 1), C1 (right text, 2), A7 (bordered, 3)
        // and C7 (bordered right text, 4), with 0 as the default. B7 is only bordered, hence
        // s="3".
        QVERIFY2(sheet.contains("<c r=\"B7\" s=\"3\"/>"), sheet.constData());
    }

    // A sheet written in row order is the sheet written whole: the same part, byte for byte,
    // with its widths and table; a cell of an earlier row, or a format, is refused.
    void sheet_in_row_order_is_the_whole_sheet()
    {
        // Builds the same book in either mode; only the call that adds the sheet differs, so a
        // difference between the parts can come only from the way of writing.
        const auto write = [&](const QString& name, bool in_order) {
            const QString path = QDir(dir_.path()).absoluteFilePath(name);
            excel::WorkbookWriter book(path);
            const int sh = in_order ? book.add_sheet_in_row_order("Statement") : book.add_sheet("Statement");
            // The step of 2 after a row with r % 7 == 3 leaves gaps: row 3 is followed by 5, row
            // 10 by 12. Within a row the columns come as 2, 0, 1, and cells whose r + c is a
            // multiple of 5 are left out, so the rows differ in shape.
            for (int r = 0; r < 3000; r += (r % 7 == 3 ? 2 : 1))
                for (int c : {2, 0, 1})
                    if ((r + c) % 5) book.write_text(sh, r, c, QString("r%1 c%2 <&> ರಾಮು ").arg(r).arg(c));
            book.write_number(sh, 3000, 1, 12.5);
            // The width is set after the cells, yet the format places column widths ahead of the
            // sheet data. A writer that puts rows out as they come has to allow for this.
            book.set_col_width(sh, 1, 14);
            book.add_table_style(sh, 0, 0, 3000, 2, 1);
            book.close();
            return path;
        };
        const QString whole = write("whole.xlsx", false), in_order = write("in_order.xlsx", true);
        const QByteArray sheet = zip_part(whole, "xl/worksheets/sheet1.xml");
        // Guards the comparison below: two parts that both lacked the widths, the late rows or the
        // table would be equal as well.
        QVERIFY(sheet.contains("<col ") && sheet.contains("r2999 c2") && sheet.contains("<tablePart "));
        QCOMPARE(zip_part(in_order, "xl/worksheets/sheet1.xml"), sheet);
        QCOMPARE(zip_part(in_order, "xl/tables/table1.xml"), zip_part(whole, "xl/tables/table1.xml"));
        QCOMPARE(excel::Workbook::read(in_order).sheet(0).text(2999, 2), QString("r2999 c2 <&> ರಾಮು "));

        excel::WorkbookWriter book(QDir(dir_.path()).absoluteFilePath("refused.xlsx"));
        const int sh = book.add_sheet_in_row_order();
        book.write_text(sh, 4, 1, "b");
        book.write_text(sh, 4, 0, "a");  // a cell of the row being written, in any order
        // Row 4 has been started, so row 3 can no longer be added to.
        QVERIFY_THROWS_EXCEPTION(excel::Error, book.write_text(sh, 3, 0, "earlier"));
        // A format is refused even on the current row and even when it is the default one.
        QVERIFY_THROWS_EXCEPTION(excel::Error, book.format_range(sh, 4, 0, 4, 1, excel::CellFormat{}));
    }

    // The first two columns are the counts asked of the export; the grid stays 3 by 2. The table
    // starts at row 4 and ends at row count + 2, in the last column asked for: 3 by 2 gives A4:B5,
    // 2 by 1 gives A4:A4.
    void export_counts_and_sheet_names_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("sheet_name");
        QTest::addColumn<int>("sheet_rows");
        QTest::addColumn<int>("sheet_cols");
        QTest::addColumn<QString>("name_read");
        QTest::addColumn<QString>("table_ref");
        QTest::newRow("named") << 3 << 2 << "Register" << 3 << 2 << "Register" << "A4:B5";
        // A slash is not allowed in a sheet name, so the export falls back to Sheet1, as it does
        // for an empty name.
        QTest::newRow("refused name") << 3 << 2 << "a/b" << 3 << 2 << "Sheet1" << "A4:B5";
        QTest::newRow("fewer columns") << 2 << 1 << "" << 2 << 1 << "Sheet1" << "A4:A4";
        // Cells past the grid are not written, so the sheet reads as 3 by 2, but the table follows
        // the counts asked for: row 6 + 2 = 8 and column 5 = E.
        QTest::newRow("beyond the grid") << 6 << 5 << "" << 3 << 2 << "Sheet1" << "A4:E8";
        // The end row is 0 + 2 = 2, above the start at row 4, so the corners are swapped and the
        // reference reads A2:B4.
        QTest::newRow("no rows") << 0 << 2 << "" << 0 << 0 << "Sheet1" << "A2:B4";
        // Without columns there is no range to cover, and no table part is written.
        QTest::newRow("no columns") << 3 << 0 << "" << 0 << 0 << "Sheet1" << "";
    }
    void export_counts_and_sheet_names()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(QString, sheet_name);
        QFETCH(int, sheet_rows);
        QFETCH(int, sheet_cols);
        QFETCH(QString, name_read);
        QFETCH(QString, table_ref);
        auto g = small_grid();
        const QString path = export_grid_to_excel(g.get(), rows, cols, "Sales Register", 1, sheet_name);
        const excel::Workbook wb = excel::Workbook::read(path);
        QCOMPARE(wb.sheet_names(), QStringList{name_read});
        QCOMPARE(wb.sheet(0).rows(), sheet_rows);
        QCOMPARE(wb.sheet(0).cols(), sheet_cols);
        const QByteArray table = zip_part(path, "xl/tables/table1.xml");
        // An empty table_ref means that the part must be absent. The if and else need no braces,
        // because the QVERIFY macros each expand to a single statement.
        if (table_ref.isEmpty()) QVERIFY(table.isEmpty());
        else QVERIFY2(table.contains("ref=\"" + table_ref.toLatin1() + "\""), table.constData());
    }

    void export_names_stay_in_the_exports_folder_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("stem");
        QTest::newRow("period") << "01-04-2017 to 31-03-2018" << "01-04-2017 to 31-03-2018";
        // Each slash becomes an underscore and the leading dots are dropped: "../../etc/passwd"
        // gives ".._.._etc_passwd" and then "_.._etc_passwd". Dots further in do no harm without a
        // separator and stay.
        QTest::newRow("parent folders") << "../../etc/passwd" << "_.._etc_passwd";
        QTest::newRow("absolute") << "/tmp/x" << "_tmp_x";
        // The colon, backslash, star and question mark are each replaced by one underscore, so
        // "C:\" becomes "C__" and "b*?" becomes "b__".
        QTest::newRow("windows") << "C:\\Temp\\a:b*?" << "C__Temp_a_b__";
        // Once the leading dots are gone nothing is left, and the name falls back to "Book", as
        // for an empty heading.
        QTest::newRow("dots only") << ".." << "Book";
        QTest::newRow("empty") << "" << "Book";
    }
    void export_names_stay_in_the_exports_folder()
    {
        QFETCH(QString, heading);
        QFETCH(QString, stem);
        QCOMPARE(safe_file_name(heading), stem);
        auto g = small_grid();
        const QString path = export_grid_to_excel(g.get(), 1, 1, heading, 1, "");
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir_.path()).absoluteFilePath("exports"));
        // The export adds a space and a further part after the stem, so only the start of the name
        // is fixed.
        QVERIFY(QFileInfo(path).fileName().startsWith(stem + " "));
        QVERIFY(QFile::exists(path));
    }

    void same_second_exports_do_not_overwrite()
    {
        auto g = small_grid();
        const QString a = export_grid_to_excel(g.get(), 3, 2, "Twice", 1, "");
        // Called straight after the first export with the same heading, so a time to the second in
        // the name would not be enough to tell the files apart.
        const QString b = export_grid_to_excel(g.get(), 3, 2, "Twice", 1, "");
        QVERIFY(a != b);
        QVERIFY(QFile::exists(a) && QFile::exists(b));
    }

    void operator_told_the_path_when_nothing_opens_it()
    {
        // Set after init() has reset the seam; the reset before the next test clears it again.
        ui::seam().desktop_open_fails = true;
        auto g = small_grid();
        const QString path = export_grid_to_excel(g.get(), 3, 2, "Commission Details", 1, "");
        QCOMPARE(int(ui::seam().shown.size()), 1);
        // The message shows the path with the platform's own separators, so the expected path is
        // converted before the search.
        QVERIFY(ui::seam().shown.front().text.contains(QDir::toNativeSeparators(path)));
    }

    void export_that_cannot_be_written_reaches_the_caller()
    {
        // The exports folder cannot be made where a file of that name stands.
        QTemporaryDir other;
        platform::set_program_folder(other.path());
        QFile blocker(other.filePath("exports"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto g = small_grid();
        QVERIFY_THROWS_EXCEPTION(excel::Error, export_grid_to_excel(g.get(), 3, 2, "x", 1, ""));
        QVERIFY(ui::seam().opened_files.isEmpty());
        // The program folder outlives this test while the folder `other` is deleted at its end, so
        // it is set back here for the tests that follow.
        platform::set_program_folder(dir_.path());
    }

    void xlsx_from_other_programs()
    {
        const QString path = dir_.filePath("foreign.xlsx");
        write_foreign_xlsx(path);
        const excel::Workbook wb = excel::Workbook::read(path);
        QCOMPARE(wb.sheet_names(), (QStringList{"Accounts", "Balances"}));
        const excel::Sheet& a = wb.sheet(0);
        QCOMPARE(a.text(0, 0), QString("Name"));
        QCOMPARE(a.text(0, 1), QString("Place"));            // inline string
        QCOMPARE(a.text(1, 0), QString("Ram Traders"));      // rich-text runs, no phonetic guide
        QCOMPARE(a.text(1, 1), QString(" Byadgi "));         // cell without reference follows A2
        QCOMPARE(a.cell(1, 3).type, excel::CellType::number);  // currency format is no date
        QCOMPARE(a.number(1, 3), 1234.5);
        QCOMPARE(a.text(1, 3), QString("1234.5"));
        QCOMPARE(a.cell(2, 0).type, excel::CellType::empty);  // row 3 is missing
        QCOMPARE(a.cell(3, 1).type, excel::CellType::date);
        // Serial 42826 is 1 April 2017; 91 days later (30 + 31 + 30) is 42917, 1 July 2017.
        QCOMPARE(a.date(3, 1), QDate(2017, 7, 1));
        QCOMPARE(a.text(3, 1), QString("01-07-2017"));
        // The fraction .5 is half a day. A whole serial is shown as the date alone, one with a
        // fraction gets the time after it.
        QCOMPARE(a.text(3, 2), QString("01-07-2017 12:00:00"));
        QCOMPARE(a.text(3, 3), QString("TRUE"));
        QCOMPARE(a.cell(3, 4).type, excel::CellType::error);
        QCOMPARE(a.text(3, 4), QString("#N/A"));
        QCOMPARE(a.text(3, 5), QString("Ram Tradersx"));     // formula result, not formula
        QCOMPARE(a.number(3, 6), 2.0);
        // Counts run from the top left corner of the sheet to the last used cell, so the missing
        // row 3 is included.
        QCOMPARE(a.rows(), 4);
        QCOMPARE(a.cols(), 7);

        // Names are matched without regard to case. The result points into wb, or is null when no
        // sheet has the name, whereas sheet() throws for an index out of range.
        const excel::Sheet* b = wb.find_sheet("BALANCES");
        QVERIFY(b);
        QCOMPARE(b->first_row(), 2);
        QCOMPARE(b->first_col(), 2);
        QCOMPARE(b->text(2, 2), QString("-0.25"));
        QCOMPARE(b->text(2, 26), QString("100000000000"));
        // Still counted from column A although the first used column is C: index 26 makes 27
        // columns.
        QCOMPARE(b->cols(), 27);
        QVERIFY(!wb.find_sheet("Sheet9"));
        QVERIFY_THROWS_EXCEPTION(excel::Error, wb.sheet(2));
    }

    void legacy_xls()
    {
        const QString path = source_file("tests/data/legacy_items.xls");
        QVERIFY(!path.isEmpty());
        const excel::Workbook wb = excel::Workbook::read(path);
        QCOMPARE(wb.sheet_names(), (QStringList{"Items", "Numbers"}));
        const excel::Sheet& s = wb.sheet(0);
        QCOMPARE(s.rows(), 5);
        QCOMPARE(s.cols(), 4);
        QCOMPARE(s.text(0, 0), QString("Item Name"));
        QCOMPARE(s.text(1, 0), QString("Chilli"));
        QCOMPARE(s.number(1, 1), 5.0);
        QCOMPARE(s.text(1, 1), QString("5"));
        QCOMPARE(s.text(1, 2), QString("904"));
        QCOMPARE(s.cell(1, 3).type, excel::CellType::date);
        QCOMPARE(s.date(1, 3), QDate(2017, 7, 1));
        QCOMPARE(s.text(1, 3), QString("01-07-2017"));
        QCOMPARE(s.text(2, 0), QString::fromUtf8("ಮೆಣಸಿನಕಾಯಿ"));
        QCOMPARE(s.number(2, 1), 2.5);
        QCOMPARE(s.cell(2, 2).type, excel::CellType::text);
        // Stored as text, so the leading zero stays.
        QCOMPARE(s.text(2, 2), QString("0904"));
        QCOMPARE(s.cell(3, 0).type, excel::CellType::empty);
        QCOMPARE(s.text(4, 1), QString("Total"));
        QCOMPARE(s.number(4, 2), 7.5);

        const excel::Sheet* n = wb.find_sheet("numbers");
        QVERIFY(n);
        QCOMPARE(n->rows(), 300);
        QCOMPARE(n->number(299, 1), 448.5);
    }

    void unreadable_files()
    {
        QVERIFY_THROWS_EXCEPTION(excel::Error, excel::Workbook::read(dir_.filePath("missing.xlsx")));
        QFile text(dir_.filePath("notes.xlsx"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Name,Place\n");
        text.close();
        // The .xlsx ending does not make it a workbook; the content is plain text and no zip.
        QVERIFY_THROWS_EXCEPTION(excel::Error, excel::Workbook::read(text.fileName()));
        // A zip that is no workbook.
        zip_parts(dir_.filePath("other.xlsx"), {{"readme.txt", "hello"}});
        QVERIFY_THROWS_EXCEPTION(excel::Error, excel::Workbook::read(dir_.filePath("other.xlsx")));
        // A cut-off .xls.
        QFile xls(source_file("tests/data/legacy_items.xls"));
        QVERIFY(xls.open(QIODevice::ReadOnly));
        QFile cut(dir_.filePath("cut.xls"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // The first 1024 bytes keep the header of 512 bytes and one sector after it, so the file
        // still starts like an .xls but the sectors its header leads to are gone.
        cut.write(xls.read(1024));
        cut.close();
        QVERIFY_THROWS_EXCEPTION(excel::Error, excel::Workbook::read(cut.fileName()));
    }

    // Excel counts a 29 February 1900 that never was, as serial 60. So 59 is 28 February and 61 is
    // already 1 March, and the rows on both sides of the gap check that the shift is applied only
    // where it belongs.
    void serials_and_general_numbers_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 Jan 1900") << 1.0 << "01-01-1900";
        QTest::newRow("28 Feb 1900") << 59.0 << "28-02-1900";
        QTest::newRow("1 Mar 1900") << 61.0 << "01-03-1900";
        QTest::newRow("1 Apr 2017") << 42826.0 << "01-04-2017";
        QTest::newRow("time only") << 0.75 << "18:00:00";
    }
    void serials_and_general_numbers()
    {
        QFETCH(double, serial);
        QFETCH(QString, text);
        QCOMPARE(excel::date_cell_text(serial), text);
        // Serials below 1 hold only a time and have no date to convert back from, so 0.75 (18 of
        // 24 hours) is left out of the round trip.
        if (serial >= 1) QCOMPARE(excel::serial_from_datetime(excel::datetime_from_serial(serial)), serial);
        // In doubles this sum is 0.30000000000000004; the text has to be rounded enough to hide
        // the last digits.
        QCOMPARE(excel::general_number_text(0.1 + 0.2), QString("0.3"));
        QCOMPARE(excel::general_number_text(-12.0), QString("-12"));
        QCOMPARE(excel::general_number_text(1234.5), QString("1234.5"));
    }

    void next_print_orientation_follows_the_last_call()
    {
        // Expects the starting value, so it holds only while nothing earlier in this program has
        // called set_printer_properties. The setting persists between calls, and each check below
        // builds on the one before.
        QCOMPARE(next_print_orientation(), QPageLayout::Portrait);
        set_printer_properties(2, 1);
        QCOMPARE(next_print_orientation(), QPageLayout::Landscape);
        set_printer_properties(7, 1);  // not an orientation: the setting stays
        QCOMPARE(next_print_orientation(), QPageLayout::Landscape);
        set_printer_properties(1, 1);
        QCOMPARE(next_print_orientation(), QPageLayout::Portrait);
    }
};

// Supplies main() with an application object around the tests. The .moc file is included after it
// because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TstWorkbook)
#include "tst_workbook.moc"
