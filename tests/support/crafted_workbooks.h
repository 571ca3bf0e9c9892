#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// Workbooks the suites make themselves, to be refused: zip packages of parts written piece
// by piece (so a part of hundreds of megabytes is made without holding it), and the XML
// shapes that would make the reader work for minutes or take gigabytes.
namespace crafted {

// A part's text: `head`, then `filler` written `times` times, then `tail` (so a part of
// hundreds of megabytes is made without holding it).
struct Part {
    QString name;
    QByteArray head, filler, tail;
    int times = 0;
};

inline bool zip_parts(const QString& path, const QList<Part>& parts)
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

// The workbook part of one sheet, "Items", and its relationship to the sheet's part.
inline QByteArray workbook_part()
{
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets><sheet name=\"Items\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}
inline QByteArray sheet_rels()
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
}

// A one-sheet .xlsx whose sheet part holds `rows` (the <row> elements) and, when given,
// the shared strings part `sst`.
inline bool write_xlsx(const QString& path, const QByteArray& rows, const Part& sst = Part())
{
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                             rows + "</sheetData></worksheet>";
    QList<Part> parts{{"xl/workbook.xml", workbook_part()}, {"xl/_rels/workbook.xml.rels", sheet_rels()},
                      {"xl/worksheets/sheet1.xml", sheet}};
    if (!sst.name.isEmpty()) parts.append(sst);
    return zip_parts(path, parts);
}

// A workbook of several sheets: `sheets` gives each sheet's name and relationship id,
// `targets` each id's part (as the workbook's relationships name it), and `parts` the parts.
inline bool write_book(const QString& path, const QList<QPair<QString, QString>>& sheets,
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
inline Part sheet_part(const QString& name, const QByteArray& head, const QByteArray& filler = QByteArray(), int times = 0)
{
    return {name, "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + head,
            filler, "</sheetData></worksheet>", times};
}

// The relationship part of a workbook, or a workbook part, whose `filler` stands `times`
// times within its list.
inline Part rels_part(const QByteArray& filler, int times)
{
    return {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">",
            filler, "</Relationships>", times};
}

// `piece` written `n` times.
inline QByteArray repeated(const QByteArray& piece, int n)
{
    QByteArray out;
    out.reserve(piece.size() * n);
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// One of the XML shapes, by its file name (as the suites' tables name them), written at
// `path`:
// attributes.xlsx      a row of 100,000 attributes; attributes_65.xlsx of 65
// deep.xlsx            20 million elements, each inside the one before (60 MB unpacked);
//                      deep_33.xlsx 33 levels
// empty_strings.xlsx   12 million empty shared strings; letters.xlsx 3.9 million of one letter
// strings_and_cells.xlsx  1,999,000 shared strings and 2,000 cells that use them
// long_tag.xlsx        a tag of 2 MB
// entities.xlsx        a document type whose entities expand to ten thousand million letters
// formats.xlsx         12 million cell formats
// sheets.xlsx          a million sheets
// relationships.xlsx   400,000 relationships
// elements.xlsx        a sheet of one cell and 15 million empty elements (60 MB)
inline bool write_xml_shape(const QString& file, const QString& path)
{
    const QByteArray one_cell = "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>";
    const auto attributes = [](int n) {
        QByteArray row = "<row r=\"1\"";
        for (int i = 0; i < n; ++i) row += " a" + QByteArray::number(i) + "=\"x\"";
        return row + "/>";
    };
    const QByteArray sst_head = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (file == "attributes.xlsx") {
        return write_xlsx(path, attributes(100000));
    } else if (file == "attributes_65.xlsx") {
        return write_xlsx(path, attributes(65));
    } else if (file == "deep.xlsx") {
        return zip_parts(path, {{"xl/workbook.xml", workbook_part()}, {"xl/_rels/workbook.xml.rels", sheet_rels()},
                                 sheet_part("xl/worksheets/sheet1.xml", "", repeated("<a>", 100000), 200)});
    } else if (file == "deep_33.xlsx") {
        // The worksheet and sheetData are two levels: 31 more make 33.
        return write_xlsx(path, repeated("<a>", 31) + repeated("</a>", 31));
    } else if (file == "empty_strings.xlsx") {
        return write_xlsx(path, one_cell, {"xl/sharedStrings.xml", sst_head, repeated("<si/>", 100000), "</sst>", 120});
    } else if (file == "letters.xlsx") {
        return write_xlsx(path, one_cell,
                           {"xl/sharedStrings.xml", sst_head, repeated("<si><t>a</t></si>", 100000), "</sst>", 39});
    } else if (file == "strings_and_cells.xlsx") {
        // Each within the budget on its own: 1,999,000 strings, and 2,000 cells (two rows
        // of 1,000) that use them.
        QByteArray cells;
        for (int c = 0; c < 1000; ++c) cells += "<c t=\"s\"><v>" + QByteArray::number(c) + "</v></c>";
        return write_xlsx(path, "<row r=\"1\">" + cells + "</row><row r=\"2\">" + cells + "</row>",
                           {"xl/sharedStrings.xml", sst_head, repeated("<si/>", 1000), "</sst>", 1999});
    } else if (file == "long_tag.xlsx") {
        return write_xlsx(path, "<row r=\"1\" spans=\"" + QByteArray(2 << 20, '1') + "\"/>");
    } else if (file == "entities.xlsx") {
        QByteArray doctype = "<!DOCTYPE worksheet [<!ENTITY e0 \"aaaaaaaaaa\">";
        for (int i = 1; i < 10; ++i)
            doctype += "<!ENTITY e" + QByteArray::number(i) + " \"" +
                       repeated("&e" + QByteArray::number(i - 1) + ";", 10) + "\">";
        doctype += "]>";
        return zip_parts(path, {{"xl/workbook.xml", workbook_part()}, {"xl/_rels/workbook.xml.rels", sheet_rels()},
                                 {"xl/worksheets/sheet1.xml",
                                  "<?xml version=\"1.0\"?>" + doctype +
                                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&e9;</t></is></c>"
                                      "</row></sheetData></worksheet>"}});
    } else if (file == "formats.xlsx") {
        return zip_parts(path, {{"xl/workbook.xml", workbook_part()}, {"xl/_rels/workbook.xml.rels", sheet_rels()},
                                 sheet_part("xl/worksheets/sheet1.xml", one_cell),
                                 {"xl/styles.xml", "<styleSheet><cellXfs>", repeated("<xf/>", 100000),
                                  "</cellXfs></styleSheet>", 120}});
    } else if (file == "sheets.xlsx") {
        return zip_parts(path, {{"xl/workbook.xml", "<workbook><sheets>", repeated("<sheet name=\"S\"/>", 10000),
                                  "</sheets></workbook>", 100},
                                 {"xl/_rels/workbook.xml.rels", sheet_rels()}});
    } else if (file == "elements.xlsx") {
        return zip_parts(path, {{"xl/workbook.xml", workbook_part()}, {"xl/_rels/workbook.xml.rels", sheet_rels()},
                                 sheet_part("xl/worksheets/sheet1.xml", one_cell, repeated("<x/>", 250000), 60)});
    } else if (file == "relationships.xlsx") {
        const QByteArray rel = "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                               "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
        return zip_parts(path, {{"xl/workbook.xml", workbook_part()}, rels_part(repeated(rel, 1000), 400),
                                 sheet_part("xl/worksheets/sheet1.xml", one_cell)});
    }
    return false;
}

}
