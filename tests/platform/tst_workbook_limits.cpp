#include "engine/platform/excel/workbook.h"
#include "support/crafted_workbooks.h"
#include "support/memory_growth.h"
#include "support/source_files.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <QTest>

namespace {

using namespace crafted;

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

// The text of a refusal, or "" when the workbook was read.
QString refusal(const std::function<void()>& read)
{
    try {
        read();
    } catch (const excel::Error& e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

// A patched copy of the suite's .xls: `patch` changes its bytes.
bool write_patched_xls(const QString& path, const std::function<bool(QByteArray&)>& patch)
{
    QFile in(source_file("tests/data/legacy_items.xls"));
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = in.readAll();
    if (!patch(bytes)) return false;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

}

// A workbook made to take the machine's memory or to keep its reader working for minutes
// (two far corners, a row number past any sheet, a cell of hundreds of megabytes, an .xls
// whose stated size is a whole sheet, XML of shapes no workbook has) is refused, naming the
// file and the limit, while the program holds little memory.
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
        QTest::newRow("xls: 3,000,000 shared strings stated")
            << "strings.xls" << "2,000,000 cells a workbook, a shared string counted as a cell";
        QTest::newRow("xls: its allocation table's list in a circle") << "circle.xls" << "not a readable .xls file";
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
        } else if (file == "strings.xls") {
            // The shared strings' record (type 0x00FC) states how many strings follow: its
            // eight are stated as three million.
            QVERIFY(write_patched_xls(path, [](QByteArray& bytes) {
                const qsizetype at = bytes.indexOf(QByteArray("\x08\0\0\0\x08\0\0\0", 8));
                if (at < 4 || bytes.mid(at - 4, 2) != QByteArray("\xfc\x00", 2)) return false;
                const quint32 stated = 3'000'000;
                memcpy(bytes.data() + at + 4, &stated, 4);
                return true;
            }));
        } else if (file == "circle.xls") {
            // A sector added at the end lists itself as the allocation table's sectors and as
            // the next sector of that list, and the header states a table of 16 million
            // sectors: a reader that follows the list until the count is reached goes round.
            QVERIFY(write_patched_xls(path, [](QByteArray& bytes) {
                const quint32 self = quint32(bytes.size() / 512 - 1);
                QByteArray sector;
                for (int i = 0; i < 128; ++i) sector.append(reinterpret_cast<const char*>(&self), 4);
                bytes += sector;
                const quint32 fat_count = 1u << 24;
                memcpy(bytes.data() + 0x2C, &fat_count, 4);
                memcpy(bytes.data() + 0x44, &self, 4);
                return true;
            }));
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
        const MemoryGrowth growth;
        const QString text = refusal([&] { excel::read_used_range(path); });
        QVERIFY2(text.contains(file) && text.contains(told), qPrintable(text.isEmpty() ? "the workbook was read" : text));
        // The refusal came before the file's cells took the memory.
        QVERIFY2(growth.mb() < 200, qPrintable(QString("%1 MB").arg(growth.mb())));
    }

    // A part whose XML would make the reader work for minutes or take gigabytes (an element
    // of a hundred thousand attributes, twenty million elements each inside the one before,
    // millions of shared strings, a tag of megabytes, entities that expand, millions of
    // formats, sheets, relationships or elements that hold no cell) is refused by a look at its shape before the reader
    // is given it, the refusal naming the file and the bound, with little memory taken.
    void xml_shapes_refused_before_reading_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");
        QTest::newRow("a row of 100,000 attributes") << "attributes.xlsx" << "64 attributes an element";
        QTest::newRow("65 attributes") << "attributes_65.xlsx" << "64 attributes an element";
        QTest::newRow("20 million elements nested, 60 MB") << "deep.xlsx" << "32 levels of elements";
        QTest::newRow("33 levels") << "deep_33.xlsx" << "32 levels of elements";
        QTest::newRow("12 million empty shared strings") << "empty_strings.xlsx"
                                                          << "2,000,000 cells a workbook, a shared string counted as a cell";
        QTest::newRow("3.9 million one-letter shared strings")
            << "letters.xlsx" << "2,000,000 cells a workbook, a shared string counted as a cell";
        QTest::newRow("1,999,000 strings and 2,000 cells")
            << "strings_and_cells.xlsx" << "2,000,000 cells a workbook";
        QTest::newRow("a tag of 2 MB") << "long_tag.xlsx" << "1 MB a tag";
        QTest::newRow("entities that expand") << "entities.xlsx" << "declares a document type";
        QTest::newRow("12 million cell formats") << "formats.xlsx" << "65,536 cell formats a workbook";
        QTest::newRow("a million sheets") << "sheets.xlsx" << "4,096 sheets a workbook";
        QTest::newRow("400,000 relationships") << "relationships.xlsx" << "16,384 relationships a part";
        QTest::newRow("a sheet of 15 million empty elements") << "elements.xlsx" << "8,000,000 elements a sheet";
    }
    void xml_shapes_refused_before_reading()
    {
        QFETCH(QString, file);
        QFETCH(QString, told);
        const QString path = dir.filePath(file);
        QVERIFY(crafted::write_xml_shape(file, path));
        const MemoryGrowth growth;
        const QString text = refusal([&] { excel::read_used_range(path); });
        QVERIFY2(text.contains(file) && text.contains(told), qPrintable(text.isEmpty() ? "the workbook was read" : text));
        QVERIFY2(growth.mb() < 200, qPrintable(QString("%1 MB").arg(growth.mb())));
    }

    // What is kept within the bounds reads as before: 64 attributes on an element, 32 levels,
    // shared strings and cells that come to the budget together.
    void shapes_within_the_bounds_are_read()
    {
        const QString path = dir.filePath("within.xlsx");
        QByteArray row = "<row r=\"1\"";
        for (int i = 0; i < 63; ++i) row += " x" + QByteArray::number(i) + "=\"1\"";
        // The worksheet, its sheetData, the row and the cell are four levels; 28 elements
        // nested in the cell (passed over) make 32.
        QByteArray nested;
        for (int i = 0; i < 28; ++i) nested += "<b>";
        for (int i = 0; i < 28; ++i) nested += "</b>";
        row += "><c r=\"A1\" t=\"inlineStr\"><is><t>Chilli</t></is></c><c r=\"B1\"><v>5</v>" + nested +
               "</c><c r=\"C1\" t=\"s\"><v>1</v></c></row>";
        const QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Cotton</t></si>"
                               "<si><t>Kapas</t></si></sst>";
        QVERIFY(write_xlsx(path, row, {"xl/sharedStrings.xml", sst}));
        const auto rows = excel::read_used_range(path);
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0], (QStringList{"Chilli", "5", "Kapas"}));
    }

    // A reader asked to stop stops: the refusal says so, and is no fault of the file's.
    void a_stopped_reading_says_so_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "ordinary.xlsx";
        QTest::newRow("xls") << "legacy.xls";
    }
    void a_stopped_reading_says_so()
    {
        QFETCH(QString, file);
        const QString path = dir.filePath(file);
        if (file.endsWith(".xlsx")) QVERIFY(write_xlsx(path, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
        else QVERIFY(QFile::copy(source_file("tests/data/legacy_items.xls"), path) || QFile::exists(path));
        excel::StopFlag stop{true};
        QVERIFY_THROWS_EXCEPTION(excel::Stopped, excel::read_used_range(path, &stop));
        stop = false;
        QCOMPARE(int(excel::read_used_range(path, &stop).size()), file.endsWith(".xlsx") ? 1 : 5);
    }

    // The sheets are bounded together: a part named by many sheets, or sheets that pass the
    // workbook's bytes or cells together while each keeps within a sheet's own limits.
    void workbook_bounded_as_a_whole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("import");   // read as an import reads (its first sheet), else every sheet
        QTest::addColumn<QString>("told");
        // The memory the refusal may take; 0: not bounded here, as the cells of the
        // workbook's budget are held until it is reached, as a workbook that size is read.
        QTest::addColumn<int>("most_mb");
        QTest::newRow("one part named by 40 sheets") << "one_part.xlsx" << true << "are one part, xl/worksheets/sheet1.xml" << 200;
        QTest::newRow("one part by two ids, spelt two ways")
            << "two_ids.xlsx" << false << "\"Items\" and \"Copy\" are one part" << 200;
        QTest::newRow("sheets of 2.2 million cells together") << "many_cells.xlsx" << false << "2,000,000 cells a workbook" << 0;
        QTest::newRow("three sheets of 43 MB together") << "many_bytes.xlsx" << false << "128 MB a workbook, unpacked" << 200;
    }
    void workbook_bounded_as_a_whole()
    {
        QFETCH(QString, file);
        QFETCH(bool, import);
        QFETCH(QString, told);
        QFETCH(int, most_mb);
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
        const MemoryGrowth growth;
        const QString text = refusal([&] {
            if (import) excel::read_used_range(path);
            else excel::Workbook::read(path);
        });
        QVERIFY2(text.contains(file) && text.contains(told), qPrintable(text.isEmpty() ? "the workbook was read" : text));
        if (most_mb > 0) QVERIFY2(growth.mb() < most_mb, qPrintable(QString("%1 MB").arg(growth.mb())));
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
