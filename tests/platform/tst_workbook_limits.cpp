#include "engine/platform/excel/workbook.h"
#include "support/source_files.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <sys/resource.h>

namespace {

// A part's text: `head`, then `filler` written `times` times, then `tail` (so a part of
// hundreds of megabytes is made without holding it).
struct Part {
    QString name;
    QByteArray head, filler, tail;
    int times = 0;
};

bool zip_parts(const QString& path, const QList<Part>& parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (const Part& p : parts) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.name))) return false;
        f.write(p.head);
        for (int i = 0; i < p.times; ++i) f.write(p.filler);
        f.write(p.tail);
        f.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// A one-sheet .xlsx whose sheet part holds `rows` (the <row> elements) and, when given,
// the shared strings part `sst`.
bool write_xlsx(const QString& path, const QByteArray& rows, const Part& sst = Part())
{
    const QByteArray wb = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<sheets><sheet name=\"Items\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                             rows + "</sheetData></worksheet>";
    QList<Part> parts{{"xl/workbook.xml", wb}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", sheet}};
    if (!sst.name.isEmpty()) parts.append(sst);
    return zip_parts(path, parts);
}

// A workbook of several sheets: `sheets` gives each sheet's name and relationship id,
// `targets` each id's part (as the workbook's relationships name it), and `parts` the parts.
bool write_book(const QString& path, const QList<QPair<QString, QString>>& sheets,
                const QList<QPair<QString, QString>>& targets, QList<Part> parts)
{
    QByteArray wb = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    for (int i = 0; i < sheets.size(); ++i)
        wb += QString("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"%3\"/>").arg(sheets[i].first).arg(i + 1).arg(sheets[i].second).toUtf8();
    wb += "</sheets></workbook>";
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& [id, target] : targets)
        rels += QString("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/worksheet\" Target=\"%2\"/>").arg(id, target).toUtf8();
    rels += "</Relationships>";
    parts.prepend({"xl/_rels/workbook.xml.rels", rels});
    parts.prepend({"xl/workbook.xml", wb});
    return zip_parts(path, parts);
}

// A sheet part: `head` (its first rows), then `filler` `times` times inside its sheetData.
Part sheet_part(const QString& name, const QByteArray& head, const QByteArray& filler = QByteArray(), int times = 0)
{
    return {name, "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + head,
            filler, "</sheetData></worksheet>", times};
}

// `rows` rows from row `first` on, each of 16384 cells (errors: the quickest to read).
QByteArray full_rows(int first, int rows)
{
    QByteArray cells;
    for (int i = 0; i < 16384; ++i) cells += "<c t=\"e\"><v>#N/A</v></c>";
    QByteArray out;
    for (int r = first; r < first + rows; ++r) out += "<row r=\"" + QByteArray::number(r) + "\">" + cells + "</row>";
    return out;
}

// Two sheets of 1,114,112 cells each (68 rows by 16384 columns, within a sheet's limit;
// together past the workbook's) behind a first sheet of one cell.
bool write_many_cells(const QString& path)
{
    const QByteArray rows = full_rows(1, 68);
    return write_book(path, {{"Items", "rId1"}, {"Big", "rId2"}, {"Bigger", "rId3"}},
                      {{"rId1", "worksheets/sheet1.xml"}, {"rId2", "worksheets/sheet2.xml"}, {"rId3", "worksheets/sheet3.xml"}},
                      {sheet_part("xl/worksheets/sheet1.xml", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"),
                       sheet_part("xl/worksheets/sheet2.xml", rows), sheet_part("xl/worksheets/sheet3.xml", rows)});
}

// The most memory this process has held so far, in MB.
long peak_mb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

}

// A workbook made to take the machine's memory (two far corners, a row number past any
// sheet, a cell of hundreds of megabytes, an .xls whose stated size is a whole sheet) is
// refused, naming the file and the limit, while the program holds little memory.
class TstWorkbookLimits : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void hostile_workbooks_refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");
        QTest::newRow("xlsx: cells A1 and XFD1048576") << "corners.xlsx" << "2,000,000 cells a sheet";
        QTest::newRow("xlsx: row 2147483647") << "far_row.xlsx" << "bad row number 2147483647";
        QTest::newRow("xlsx: a cell of 40,000 characters") << "long_cell.xlsx" << "32767 characters a cell";
        QTest::newRow("xlsx: a shared string of 300 MB") << "huge_cell.xlsx" << "64 MB a part";
        QTest::newRow("xls: a sheet stated 65536 by 256") << "corners.xls" << "2,000,000 cells a sheet";
        QTest::newRow("xls: a file of 300 MB") << "huge.xls" << "64 MB an .xls file";
        QTest::newRow("xls: two sheets stated 65536 by 16") << "two_sheets.xls" << "2,000,000 cells a workbook";
    }
    void hostile_workbooks_refused()
    {
        QFETCH(QString, file);
        QFETCH(QString, told);
        const QString path = dir.filePath(file);
        if (file == "corners.xlsx") {
            QVERIFY(write_xlsx(path, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                     "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"));
        } else if (file == "far_row.xlsx") {
            QVERIFY(write_xlsx(path, "<row r=\"2147483647\"><c><v>1</v></c></row>"));
        } else if (file == "long_cell.xlsx") {
            QVERIFY(write_xlsx(path, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(40000, 'a') +
                                         "</t></is></c></row>"));
        } else if (file == "huge_cell.xlsx") {
            // 300 MB of one shared string, a few hundred kB packed.
            const Part sst{"xl/sharedStrings.xml",
                           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>",
                           QByteArray(1 << 20, 'a'), "</t></si></sst>", 300};
            QVERIFY(write_xlsx(path, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", sst));
        } else if (file.endsWith(".xls") && file != "huge.xls") {
            QFile in(source_file("tests/data/legacy_items.xls"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            // The sheets' DIMENSION records (type 0x0200, 14 bytes): last row and column
            // stated as the whole of a sheet, or each sheet as half the workbook's cells.
            const quint32 rows = 65536;
            const quint16 cols = file == "corners.xls" ? 256 : 16;
            qsizetype at = -1;
            for (int sheet = 0; sheet < (file == "corners.xls" ? 1 : 2); ++sheet) {
                at = bytes.indexOf(QByteArray("\x00\x02\x0e\x00", 4), at + 1);
                QVERIFY(at > 0);
                memcpy(bytes.data() + at + 8, &rows, 4);
                memcpy(bytes.data() + at + 14, &cols, 2);
            }
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        } else {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromHex("D0CF11E0A1B11AE1"));
            QVERIFY(out.resize(300ll << 20));   // a sparse file: no disk taken
        }
        const long before = peak_mb();
        try {
            excel::read_used_range(path);
            QFAIL("the workbook was read");
        } catch (const excel::Error& e) {
            const QString text = QString::fromStdString(e.what());
            QVERIFY2(text.contains(file) && text.contains(told), qPrintable(text));
        }
        // The refusal came before the file's cells took the memory.
        QVERIFY2(peak_mb() < before + 200, qPrintable(QString("%1 MB").arg(peak_mb())));
    }

    // The sheets are bounded together: a part named by many sheets, or sheets that pass the
    // workbook's bytes or cells together while each keeps within a sheet's own limits.
    void workbook_bounded_as_a_whole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("import");   // read as an import reads (its first sheet), else every sheet
        QTest::addColumn<QString>("told");
        QTest::newRow("one part named by 40 sheets") << "one_part.xlsx" << true << "are one part, xl/worksheets/sheet1.xml";
        QTest::newRow("one part by two ids, spelt two ways") << "two_ids.xlsx" << false << "\"Items\" and \"Copy\" are one part";
        QTest::newRow("sheets of 2.2 million cells together") << "many_cells.xlsx" << false << "2,000,000 cells a workbook";
        QTest::newRow("three sheets of 43 MB together") << "many_bytes.xlsx" << false << "128 MB a workbook, unpacked";
    }
    void workbook_bounded_as_a_whole()
    {
        QFETCH(QString, file);
        QFETCH(bool, import);
        QFETCH(QString, told);
        const QString path = dir.filePath(file);
        const Part one = sheet_part("xl/worksheets/sheet1.xml", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
        if (file == "one_part.xlsx") {
            QList<QPair<QString, QString>> sheets;
            for (int i = 0; i < 40; ++i) sheets.append({i == 0 ? QString("Items") : QString("Items %1").arg(i), "rId1"});
            QVERIFY(write_book(path, sheets, {{"rId1", "worksheets/sheet1.xml"}}, {one}));
        } else if (file == "two_ids.xlsx") {
            QVERIFY(write_book(path, {{"Items", "rId1"}, {"Copy", "rId2"}},
                               {{"rId1", "worksheets/sheet1.xml"}, {"rId2", "/xl/worksheets/SHEET1.xml"}}, {one}));
        } else if (file == "many_cells.xlsx") {
            QVERIFY(write_many_cells(path));
        } else {
            // Elements of no cell, 64 kB each: 43 MB a part.
            const int times = 43 << 4;
            const QByteArray filler = "<x a=\"" + QByteArray((1 << 16) - 9, 'a') + "\"/>";
            QVERIFY(write_book(path, {{"Items", "rId1"}, {"More", "rId2"}, {"Most", "rId3"}, {"All", "rId4"}},
                               {{"rId1", "worksheets/sheet1.xml"}, {"rId2", "worksheets/sheet2.xml"},
                                {"rId3", "worksheets/sheet3.xml"}, {"rId4", "worksheets/sheet4.xml"}},
                               {one, sheet_part("xl/worksheets/sheet2.xml", "", filler, times),
                                sheet_part("xl/worksheets/sheet3.xml", "", filler, times),
                                sheet_part("xl/worksheets/sheet4.xml", "", filler, times)}));
        }
        try {
            if (import) excel::read_used_range(path);
            else excel::Workbook::read(path);
            QFAIL("the workbook was read");
        } catch (const excel::Error& e) {
            const QString text = QString::fromStdString(e.what());
            QVERIFY2(text.contains(file) && text.contains(told), qPrintable(text));
        }
    }

    // An import reads its first sheet alone: the sheets after it are not unpacked (one that
    // could not be read stands in no import's way).
    void only_the_sheet_asked_for_is_read()
    {
        const QString path = dir.filePath("first_only.xlsx");
        QVERIFY(write_book(path, {{"Items", "rId1"}, {"Notes", "rId2"}},
                           {{"rId1", "worksheets/sheet1.xml"}, {"rId2", "worksheets/sheet2.xml"}},
                           {sheet_part("xl/worksheets/sheet1.xml", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"),
                            sheet_part("xl/worksheets/sheet2.xml", "<row r=\"0\"><c r=\"A1\"><v>8</v></c></row>")}));
        const auto rows = excel::read_used_range(path);
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0], QStringList{"7"});
        QVERIFY_THROWS_EXCEPTION(excel::Error, excel::Workbook::read(path));
    }

    // What an import needs is read as it always was.
    void an_ordinary_sheet_is_read()
    {
        const QString path = dir.filePath("ordinary.xlsx");
        QVERIFY(write_xlsx(path, "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>Chilli</t></is></c>"
                                 "<c r=\"D2\"><v>12.5</v></c></row>"
                                 "<row r=\"4\"><c r=\"C4\"><v>3</v></c></row>"));
        const auto rows = excel::read_used_range(path);
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows[0], (QStringList{"Chilli", "", "12.5"}));
        QCOMPARE(rows[2], (QStringList{"", "3", ""}));
        QCOMPARE(int(excel::read_used_range(source_file("tests/data/legacy_items.xls")).size()), 5);
    }
};

QTEST_APPLESS_MAIN(TstWorkbookLimits)
#include "tst_workbook_limits.moc"
