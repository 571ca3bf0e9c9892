/*
 * Builds an .xlsx workbook from cells, formats, column widths and tables, and writes it to disk in
 * close(). Until then an ordinary sheet stays in memory, while a sheet added in row order sends
 * each finished row to a scratch file and holds only the row being filled. close() turns the
 * sheets into XML parts, collecting the cell formats as it goes, then adds the parts that tie the
 * package together and zips them all. Sheets are addressed by the index add_sheet returns, rows
 * and columns count from 0, and once close() has begun the calls that change a sheet throw.
 */
#include "engine/platform/excel/workbook_writer.h"
#include "engine/platform/excel/workbook.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace excel {

namespace {

// The limits of an Excel sheet. Longer texts are cut to fit, while a cell, range or table outside
// the rows and columns is refused with an Error.
constexpr int max_cell_text = 32767;
constexpr int max_rows = 1048576;
constexpr int max_cols = 16384;

const QString ns_main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString ns_rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString ns_pkg_rel = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// Only the common start of the relationship types: relationship() adds the last word, such as
// "table" or "styles". ct_prefix is completed in the same way by add_override in close().
const QString rel_type = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString ct_prefix = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");

// XML 1.0 carries no control characters but tab, line feed and carriage return.
QString xml_safe(const QString& text)
{
    // Only drops characters; the escaping of "<" and "&" is left to QXmlStreamWriter.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += c;
    return out;
}

// Excel's own rules for a sheet name: 1 to 31 characters, no apostrophe at either end, none of the
// listed signs, not the reserved name "History", and no name that differs from another sheet's by
// letter case alone. A workbook that breaks them is reported as damaged when Excel opens it.
bool valid_sheet_name(const QString& name, const std::vector<QString>& taken)
{
    if (name.isEmpty() || name.size() > 31) return false;
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) return false;
    for (const QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20) return false;
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) return false;
    for (const QString& t : taken)
        if (t.compare(name, Qt::CaseInsensitive) == 0) return false;
    return true;
}

// One XML part built in memory. The document is begun on construction and finish() ends it, which
// also closes elements still open, so finish() is called once, after the last write.
class Part {
public:
    Part() : x_(&data_) { x_.writeStartDocument(QStringLiteral("1.0"), true); }
    QXmlStreamWriter& x() { return x_; }
    QByteArray finish()
    {
        x_.writeEndDocument();
        return data_;
    }

private:
    // Declared before the writer, which is constructed with its address and writes into it.
    QByteArray data_;
    QXmlStreamWriter x_;
};

// The target is relative to the folder of the part that owns the relationships, so a sheet reaches
// its table through "../tables/".
void relationship(QXmlStreamWriter& x, const QString& id, const QString& type, const QString& target)
{
    x.writeEmptyElement(QStringLiteral("Relationship"));
    x.writeAttribute(QStringLiteral("Id"), id);
    x.writeAttribute(QStringLiteral("Type"), rel_type + type);
    x.writeAttribute(QStringLiteral("Target"), target);
}

}

// Each field is tested for being set, not for its value: a bold set to false in `over` switches
// bold off, while an unset one leaves the present value alone.
void CellFormat::merge(const CellFormat& over)
{
    if (over.bold) bold = over.bold;
    if (over.size) size = over.size;
    if (over.colour) colour = over.colour;
    if (over.align) align = over.align;
    if (over.border) border = over.border;
    if (over.text) text = over.text;
}

namespace {

// The styles part, with one cell format per distinct format the cells use; `index` gives
// each format's position in the list of cell formats (0 is the default).
struct Styles {
    std::vector<CellFormat> formats{CellFormat{}};

    // Formats are only added at the end, so a number once given stays right. That matters because
    // write_row puts the number into a cell long before xml() writes the list. The search is
    // linear, which suits a few distinct formats better than thousands.
    int index(const CellFormat& f)
    {
        for (size_t i = 0; i < formats.size(); ++i)
            if (formats[i] == f) return int(i);
        formats.push_back(f);
        return int(formats.size()) - 1;
    }

    QByteArray xml() const
    {
        struct Font {
            bool bold;
            double size;
            QString colour;
            bool operator==(const Font&) const = default;
        };
        // Font 0 is the default, Calibri 11. The default cell format comes first in `formats` and
        // resolves to it, so unformatted cells need no font of their own.
        std::vector<Font> fonts{{false, 11, QString()}};
        std::vector<int> font_of;
        // Formats that differ only in border, alignment or text share one font. font_of runs
        // parallel to `formats` and gives the font number of each.
        for (const CellFormat& f : formats) {
            const Font font{f.bold.value_or(false), f.size.value_or(11), f.colour.value_or(QString())};
            auto it = std::find(fonts.begin(), fonts.end(), font);
            if (it == fonts.end()) it = fonts.insert(fonts.end(), font);
            font_of.push_back(int(it - fonts.begin()));
        }
        Part p;
        QXmlStreamWriter& x = p.x();
        x.writeStartElement(QStringLiteral("styleSheet"));
        x.writeDefaultNamespace(ns_main);
        x.writeStartElement(QStringLiteral("fonts"));
        x.writeAttribute(QStringLiteral("count"), QString::number(fonts.size()));
        for (const Font& f : fonts) {
            x.writeStartElement(QStringLiteral("font"));
            if (f.bold) x.writeEmptyElement(QStringLiteral("b"));
            x.writeEmptyElement(QStringLiteral("sz"));
            x.writeAttribute(QStringLiteral("val"), QString::number(f.size));
            if (!f.colour.isEmpty()) {
                x.writeEmptyElement(QStringLiteral("color"));
                // The attribute takes the alpha first, FF for opaque, so the colour is to be six
                // hex digits: "1f4e79" is written as "FF1F4E79".
                x.writeAttribute(QStringLiteral("rgb"), QStringLiteral("FF") + f.colour.toUpper());
            }
            x.writeEmptyElement(QStringLiteral("name"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
            x.writeEmptyElement(QStringLiteral("family"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("2"));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("fills"));
        // Excel reserves the first two fills for these patterns, so both are written though the
        // cell formats use only fill 0.
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (const char* pattern : {"none", "gray125"}) {
            x.writeStartElement(QStringLiteral("fill"));
            x.writeEmptyElement(QStringLiteral("patternFill"));
            x.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("borders"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        // Border 0 has no lines and border 1 has thin ones on four sides; the cell formats below
        // refer to them by these positions.
        for (const bool lined : {false, true}) {
            x.writeStartElement(QStringLiteral("border"));
            for (const char* side : {"left", "right", "top", "bottom"}) {
                x.writeStartElement(QString::fromLatin1(side));
                if (lined) {
                    x.writeAttribute(QStringLiteral("style"), QStringLiteral("thin"));
                    x.writeEmptyElement(QStringLiteral("color"));
                    x.writeAttribute(QStringLiteral("auto"), QStringLiteral("1"));
                }
                x.writeEndElement();
            }
            x.writeEmptyElement(QStringLiteral("diagonal"));
            x.writeEndElement();
        }
        x.writeEndElement();
        // The base format that the xfId of each cell format and the "Normal" style point to, which
        // is why it is written although it holds only defaults.
        x.writeStartElement(QStringLiteral("cellStyleXfs"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("xf"));
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"}) x.writeAttribute(QString::fromLatin1(a), QStringLiteral("0"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellXfs"));
        x.writeAttribute(QStringLiteral("count"), QString::number(formats.size()));
        for (size_t i = 0; i < formats.size(); ++i) {
            const CellFormat& f = formats[i];
            const bool text = f.text.value_or(false), border = f.border.value_or(false);
            const CellFormat::Align align = f.align.value_or(CellFormat::Align::general);
            x.writeStartElement(QStringLiteral("xf"));
            // Number format 49 is the built-in text format. It needs no entry of its own in the
            // styles part, and it keeps Excel from turning digits typed into the cell into a
            // number.
            x.writeAttribute(QStringLiteral("numFmtId"), text ? QStringLiteral("49") : QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("fontId"), QString::number(font_of[i]));
            x.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("borderId"), border ? QStringLiteral("1") : QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            if (text) x.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
            // The apply marks tell Excel that the format departs from its base style. They are
            // left out where the value is the default.
            if (font_of[i] != 0) x.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
            if (border) x.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
            if (align != CellFormat::Align::general) {
                x.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
                x.writeEmptyElement(QStringLiteral("alignment"));
                x.writeAttribute(QStringLiteral("horizontal"), align == CellFormat::Align::left    ? QStringLiteral("left")
                                                               : align == CellFormat::Align::right ? QStringLiteral("right")
                                                                                                   : QStringLiteral("center"));
            }
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellStyles"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("cellStyle"));
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
        x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeEndElement();
        return p.finish();
    }
};

}

namespace {

// One row of a sheet's cells (column to cell) as the sheet part holds it.
template <typename Cells> void write_row(QXmlStreamWriter& x, int row, const Cells& cells, Styles& styles)
{
    x.writeStartElement(QStringLiteral("row"));
    x.writeAttribute(QStringLiteral("r"), QString::number(row + 1));
    for (auto c = cells.cbegin(); c != cells.cend(); ++c) {
        x.writeStartElement(QStringLiteral("c"));
        x.writeAttribute(QStringLiteral("r"), cell_name(row, c.key()));
        // A style of 0 is what a cell without the attribute gets, so it is left out. Looking the
        // format up also registers it, so the styles part can be written only after the rows.
        if (const int style = styles.index(c.value().format); style != 0)
            x.writeAttribute(QStringLiteral("s"), QString::number(style));
        if (!c.value().has_value) {
            // formatted only
        } else if (c.value().is_text) {
            // The text is stored in the cell itself, so the workbook needs no shared strings part
            // and a row can be written for good without knowing the others.
            x.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            x.writeStartElement(QStringLiteral("is"));
            x.writeStartElement(QStringLiteral("t"));
            // Blanks at either end are part of the text.
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(c.value().text);
            x.writeEndElement();
            x.writeEndElement();
        } else {
            // Seventeen significant digits bring back exactly the same double: 0.1 is written as
            // 0.10000000000000001.
            x.writeTextElement(QStringLiteral("v"), QString::number(c.value().number, 'g', 17));
        }
        x.writeEndElement();
    }
    x.writeEndElement();
}

// Where a sheet written in row order has its rows put in its part.
const QString kRowsMark = QStringLiteral("rows written in order");

}

// A sheet's rows written so far (XML in a scratch file) and the row being written.
struct WorkbookWriter::RowStream {
    // Declared before the writer that is built on it. The file is opened later, in
    // add_sheet_in_row_order, before the first row is written, and Qt deletes it with the object.
    QTemporaryFile file;
    QXmlStreamWriter x;
    // The row whose cells are being gathered, -1 before the first, so that row 0 counts as a new
    // row.
    int row = -1;
    // Sorted by column, so the cells of the current row may come in any column order and still be
    // written from left to right, as the format asks.
    QMap<int, Cell> cells;
    RowStream() : x(&file) {}
};

// Writes the gathered row to the scratch file and empties it. Called when a cell of a later row
// arrives and once more by close() for the last row; with nothing gathered it does nothing, as
// before the first cell.
void WorkbookWriter::write_rows_done(SheetData& s)
{
    RowStream& st = *s.stream;
    if (st.cells.isEmpty()) return;
    // Streamed cells carry no format, so each gets style 0 and this throwaway list adds nothing to
    // the workbook's styles. The rows name no namespace either: they take the worksheet's default
    // one when they are put between its tags.
    Styles plain;
    write_row(st.x, st.row, st.cells, plain);
    st.cells.clear();
    // The stream writer throws nothing by itself, so a full disk is noticed through its error
    // state.
    if (st.x.hasError()) throw Error("The workbook's rows cannot be written to a scratch file");
}

WorkbookWriter::WorkbookWriter(const QString& path) : path_(path) {}

// An unusable or repeated name does not fail: the sheet gets a free "SheetN" instead, so a caller
// that depends on the name has to keep to the rules above. The index returned is the handle for
// the later calls.
int WorkbookWriter::add_sheet(const QString& name)
{
    std::vector<QString> taken;
    for (const SheetData& s : sheets_) taken.push_back(s.name);
    SheetData s;
    if (valid_sheet_name(name, taken)) {
        s.name = name;
    } else {
        // Starts at the new sheet's own number and moves on past names in use: with one sheet
        // called "Sheet2", n = 2 is taken and the new one becomes "Sheet3".
        for (int n = int(sheets_.size()) + 1;; ++n) {
            s.name = QStringLiteral("Sheet%1").arg(n);
            if (valid_sheet_name(s.name, taken)) break;
        }
    }
    sheets_.push_back(std::move(s));
    return int(sheets_.size()) - 1;
}

// For long lists. Cells must arrive with rows never going back, and format_range is refused, since
// a row already in the scratch file cannot be changed.
int WorkbookWriter::add_sheet_in_row_order(const QString& name)
{
    const int sheet = add_sheet(name);
    auto stream = std::make_shared<RowStream>();
    if (!stream->file.open()) throw Error("The workbook's rows cannot be written to a scratch file");
    sheets_[size_t(sheet)].stream = std::move(stream);
    return sheet;
}

// The common gate of the calls that change a sheet: it refuses a closed workbook and a bad index.
// The reference points into sheets_, so it must not be kept across an add_sheet.
WorkbookWriter::SheetData& WorkbookWriter::sheet_at(int sheet)
{
    if (closed_) throw Error("The workbook is already closed");
    if (sheet < 0 || sheet >= int(sheets_.size())) throw Error("No such sheet in the workbook being written");
    return sheets_[size_t(sheet)];
}

void WorkbookWriter::put(int sheet, int row, int col, const Cell& c)
{
    SheetData& s = sheet_at(sheet);
    if (row < 0 || row >= max_rows || col < 0 || col >= max_cols)
        throw Error(QStringLiteral("Cell %1,%2 lies outside a sheet").arg(row + 1).arg(col + 1).toStdString());
    if (s.stream) {
        // Cells of rows 5, 5 and 7 are taken, and the arrival of 7 writes row 5 out; a cell of row
        // 6 after that is refused.
        if (row < s.stream->row) throw Error("A sheet written in row order takes no cell of a row before its last");
        if (row > s.stream->row) {
            write_rows_done(s);
            s.stream->row = row;
        }
        // Within the current row a cell can still be replaced, and the last one put counts.
        s.stream->cells[col] = c;
        return;
    }
    Cell& to = s.rows[row][col];
    // The new content replaces the old but the cell's format stays, so formatting a range before
    // or after filling it gives the same result.
    const CellFormat kept = to.format;
    to = c;
    to.format = kept;
}

void WorkbookWriter::format_range(int sheet, int first_row, int first_col, int last_row, int last_col, const CellFormat& f)
{
    SheetData& s = sheet_at(sheet);
    if (s.stream) throw Error("A sheet written in row order takes no format");
    // The corners may be given in either order, and both are included in the range.
    const int r1 = std::min(first_row, last_row), r2 = std::max(first_row, last_row);
    const int c1 = std::min(first_col, last_col), c2 = std::max(first_col, last_col);
    if (r1 < 0 || c1 < 0 || r2 >= max_rows || c2 >= max_cols) throw Error("The range lies outside the sheet");
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            auto& row = s.rows[r];
            auto it = row.find(c);
            // A cell never written is added without a value, so that it can carry a border or
            // font. Each cell of the range becomes an entry in memory, so formatting whole columns
            // is costly.
            if (it == row.end()) it = row.insert(c, Cell{true, QString(), 0, false, {}});
            it->format.merge(f);
        }
}

CellFormat WorkbookWriter::format_of(int sheet, int row, int col) const
{
    if (sheet < 0 || sheet >= int(sheets_.size())) throw Error("No such sheet in the workbook being written");
    const SheetData& s = sheets_[size_t(sheet)];
    // A streamed sheet has no formats, and a cell never touched has the default one; neither
    // look-up adds a cell.
    if (s.stream) return {};
    const auto r = s.rows.constFind(row);
    if (r == s.rows.cend()) return {};
    const auto c = r->constFind(col);
    return c == r->cend() ? CellFormat{} : c->format;
}

void WorkbookWriter::write_text(int sheet, int row, int col, const QString& text)
{
    // Control characters are dropped before the cut, so they do not use up the 32,767 characters.
    // A longer text loses its end without an error.
    put(sheet, row, col, Cell{true, xml_safe(text).left(max_cell_text), 0});
}

void WorkbookWriter::write_number(int sheet, int row, int col, double value)
{
    // A sheet has no notation for infinity or NaN, so both are refused before they reach the file.
    if (!std::isfinite(value)) throw Error("A cell cannot hold an infinite number");
    put(sheet, row, col, Cell{false, QString(), value});
}

void WorkbookWriter::set_col_width(int sheet, int col, double chars)
{
    if (col < 0 || col >= max_cols) throw Error("No such column");
    // Widths are in characters and Excel allows 0 to 255; a value outside is brought to the nearer
    // end.
    sheet_at(sheet).widths[col] = std::clamp(chars, 0.0, 255.0);
}

void WorkbookWriter::add_table_style(int sheet, int first_row, int first_col, int last_row, int last_col, int light_style)
{
    SheetData& s = sheet_at(sheet);
    // The corners are sorted as in format_range, and the style number is brought into 1 to 21, the
    // light table styles Excel has: 0 becomes 1 and 30 becomes 21.
    const Table t{std::min(first_row, last_row), std::min(first_col, last_col), std::max(first_row, last_row),
                  std::max(first_col, last_col), std::clamp(light_style, 1, 21)};
    if (t.r1 < 0 || t.c1 < 0 || t.r2 >= max_rows || t.c2 >= max_cols) throw Error("The table lies outside the sheet");
    // Two tables are apart only if one ends before the other begins, in rows or in columns. The
    // corners are inclusive, so sharing a single row and column is already an overlap.
    for (const Table& o : s.tables)
        if (!(t.r2 < o.r1 || o.r2 < t.r1 || t.c2 < o.c1 || o.c2 < t.c1)) throw Error("Tables cannot overlap");
    s.tables.push_back(t);
}

void WorkbookWriter::close()
{
    if (closed_) return;
    // Set before the work begins, so a close that throws is not run again: a second call returns
    // at once.
    closed_ = true;
    // Excel opens no workbook without a sheet, so an empty one gets a blank sheet.
    if (sheets_.empty()) sheets_.push_back(SheetData{QStringLiteral("Sheet1"), {}, {}, {}});

    // A part is its bytes; a sheet written in row order has its rows' file between them
    // and its tail.
    struct OutPart {
        QString name;
        QByteArray data;
        // Borrowed from the sheet's RowStream, which lives in sheets_ and so outlasts this list;
        // null for a part held wholly in memory.
        QIODevice* rows = nullptr;
        QByteArray tail;
    };
    QList<OutPart> parts;
    Styles styles;
    // Runs on across the sheets, because table ids, names and part names must be unique in the
    // whole workbook.
    int table_no = 0;
    QStringList table_parts;

    for (size_t i = 0; i < sheets_.size(); ++i) {
        SheetData& s = sheets_[i];
        if (s.stream) {
            // The last row has no later row to push it out, so it is written here. The flush and
            // the seek to the start then let the packing below read the file from its first byte.
            write_rows_done(s);
            if (!s.stream->file.flush() || !s.stream->file.seek(0))
                throw Error("The workbook's rows cannot be read back from their scratch file");
        }
        Part p;
        QXmlStreamWriter& x = p.x();
        x.writeStartElement(QStringLiteral("worksheet"));
        x.writeDefaultNamespace(ns_main);
        x.writeNamespace(ns_rel, QStringLiteral("r"));
        // The format fixes the order inside a worksheet: column widths, then the rows, then the
        // table parts. An empty cols element is not allowed, hence the test.
        if (!s.widths.isEmpty()) {
            x.writeStartElement(QStringLiteral("cols"));
            for (auto it = s.widths.cbegin(); it != s.widths.cend(); ++it) {
                x.writeEmptyElement(QStringLiteral("col"));
                x.writeAttribute(QStringLiteral("min"), QString::number(it.key() + 1));
                x.writeAttribute(QStringLiteral("max"), QString::number(it.key() + 1));
                x.writeAttribute(QStringLiteral("width"), QString::number(it.value(), 'f', 2));
                x.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            }
            x.writeEndElement();
        }
        x.writeStartElement(QStringLiteral("sheetData"));
        // Holds the place of the streamed rows. It also makes the writer finish the opening
        // sheetData tag, so the part can be split between the two tags.
        if (s.stream) x.writeComment(kRowsMark);
        for (auto r = s.rows.cbegin(); r != s.rows.cend(); ++r) write_row(x, r.key(), r.value(), styles);
        x.writeEndElement();  // sheetData

        // Three parts grow together here: the sheet lists its tables by relationship id, its .rels
        // part maps each id to a table part, and the table part describes the range.
        if (!s.tables.empty()) {
            Part rels;
            QXmlStreamWriter& rx = rels.x();
            rx.writeStartElement(QStringLiteral("Relationships"));
            rx.writeDefaultNamespace(ns_pkg_rel);
            x.writeStartElement(QStringLiteral("tableParts"));
            x.writeAttribute(QStringLiteral("count"), QString::number(s.tables.size()));
            for (size_t t = 0; t < s.tables.size(); ++t) {
                const Table& tb = s.tables[t];
                ++table_no;
                // Relationship ids count from 1 within each sheet's .rels part, while table_no
                // goes on: the first table of a second sheet is rId1 but may be table3.xml.
                const QString rid = QStringLiteral("rId%1").arg(t + 1);
                x.writeEmptyElement(QStringLiteral("tablePart"));
                x.writeAttribute(ns_rel, QStringLiteral("id"), rid);
                relationship(rx, rid, QStringLiteral("table"), QStringLiteral("../tables/table%1.xml").arg(table_no));

                Part tp;
                QXmlStreamWriter& tx = tp.x();
                const QString name = QStringLiteral("Table%1").arg(table_no);
                tx.writeStartElement(QStringLiteral("table"));
                tx.writeDefaultNamespace(ns_main);
                tx.writeAttribute(QStringLiteral("id"), QString::number(table_no));
                tx.writeAttribute(QStringLiteral("name"), name);
                tx.writeAttribute(QStringLiteral("displayName"), name);
                tx.writeAttribute(QStringLiteral("ref"), cell_name(tb.r1, tb.c1) + QLatin1Char(':') + cell_name(tb.r2, tb.c2));
                // The table has no header row, so its first row is data and the column names below
                // stay out of the cells. They still have to be there and differ from each other.
                tx.writeAttribute(QStringLiteral("headerRowCount"), QStringLiteral("0"));
                tx.writeAttribute(QStringLiteral("totalsRowShown"), QStringLiteral("0"));
                tx.writeStartElement(QStringLiteral("tableColumns"));
                tx.writeAttribute(QStringLiteral("count"), QString::number(tb.c2 - tb.c1 + 1));
                for (int c = tb.c1; c <= tb.c2; ++c) {
                    tx.writeEmptyElement(QStringLiteral("tableColumn"));
                    tx.writeAttribute(QStringLiteral("id"), QString::number(c - tb.c1 + 1));
                    tx.writeAttribute(QStringLiteral("name"), QStringLiteral("Column%1").arg(c - tb.c1 + 1));
                }
                tx.writeEndElement();
                tx.writeEmptyElement(QStringLiteral("tableStyleInfo"));
                tx.writeAttribute(QStringLiteral("name"), QStringLiteral("TableStyleLight%1").arg(tb.style));
                tx.writeAttribute(QStringLiteral("showFirstColumn"), QStringLiteral("0"));
                tx.writeAttribute(QStringLiteral("showLastColumn"), QStringLiteral("0"));
                tx.writeAttribute(QStringLiteral("showRowStripes"), QStringLiteral("1"));
                tx.writeAttribute(QStringLiteral("showColumnStripes"), QStringLiteral("0"));
                tx.writeEndElement();
                const QString part = QStringLiteral("xl/tables/table%1.xml").arg(table_no);
                parts.append({part, tp.finish()});
                table_parts << part;
            }
            x.writeEndElement();  // tableParts
            rx.writeEndElement();
            // The number must match the sheet part's own, as Excel finds the relationships of a
            // part by its file name.
            parts.append({QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(i + 1), rels.finish()});
        }
        x.writeEndElement();  // worksheet
        OutPart part{QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), p.finish()};
        if (s.stream) {
            // Splits the finished part at the mark: the bytes up to the opening sheetData tag stay
            // in data, and those from the closing tag on, with the table parts, become the tail.
            // No cell text can be taken for the mark, as a streamed sheet's cells are not in this
            // part.
            const QByteArray mark = "<!--" + kRowsMark.toUtf8() + "-->";
            const qsizetype at = part.data.indexOf(mark);
            part.tail = part.data.mid(at + mark.size());
            part.data.truncate(at);
            part.rows = &s.stream->file;
        }
        parts.append(std::move(part));
    }

    {
        Part p;
        QXmlStreamWriter& x = p.x();
        x.writeStartElement(QStringLiteral("workbook"));
        x.writeDefaultNamespace(ns_main);
        x.writeNamespace(ns_rel, QStringLiteral("r"));
        x.writeStartElement(QStringLiteral("sheets"));
        for (size_t i = 0; i < sheets_.size(); ++i) {
            x.writeEmptyElement(QStringLiteral("sheet"));
            x.writeAttribute(QStringLiteral("name"), sheets_[i].name);
            x.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
            // These ids must agree with the workbook's .rels part written next, where sheet i is
            // rId(i + 1) and the styles take the number after the last sheet.
            x.writeAttribute(ns_rel, QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
        }
        x.writeEndElement();
        x.writeEndElement();
        parts.append({QStringLiteral("xl/workbook.xml"), p.finish()});
    }
    {
        Part p;
        QXmlStreamWriter& x = p.x();
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(ns_pkg_rel);
        for (size_t i = 0; i < sheets_.size(); ++i)
            relationship(x, QStringLiteral("rId%1").arg(i + 1), QStringLiteral("worksheet"),
                         QStringLiteral("worksheets/sheet%1.xml").arg(i + 1));
        relationship(x, QStringLiteral("rId%1").arg(sheets_.size() + 1), QStringLiteral("styles"), QStringLiteral("styles.xml"));
        x.writeEndElement();
        parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), p.finish()});
    }
    // Has to come after the sheet loop: the list of formats is complete only when the last
    // ordinary row has been written.
    parts.append({QStringLiteral("xl/styles.xml"), styles.xml()});
    {
        Part p;
        QXmlStreamWriter& x = p.x();
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(ns_pkg_rel);
        relationship(x, QStringLiteral("rId1"), QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
        x.writeEndElement();
        // Put in front now, and the content types are put in front of it afterwards, so the
        // package begins with [Content_Types].xml and then _rels/.rels.
        parts.prepend({QStringLiteral("_rels/.rels"), p.finish()});
    }
    {
        Part p;
        QXmlStreamWriter& x = p.x();
        x.writeStartElement(QStringLiteral("Types"));
        x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        auto def = [&](const QString& ext, const QString& type) {
            x.writeEmptyElement(QStringLiteral("Default"));
            x.writeAttribute(QStringLiteral("Extension"), ext);
            x.writeAttribute(QStringLiteral("ContentType"), type);
        };
        auto add_override = [&](const QString& part, const QString& type) {
            x.writeEmptyElement(QStringLiteral("Override"));
            x.writeAttribute(QStringLiteral("PartName"), QLatin1Char('/') + part);
            x.writeAttribute(QStringLiteral("ContentType"), ct_prefix + type);
        };
        // The defaults go by file extension and cover the .rels parts. The other parts end in .xml
        // as well, so each is named by an override that gives its real type.
        def(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
        def(QStringLiteral("xml"), QStringLiteral("application/xml"));
        add_override(QStringLiteral("xl/workbook.xml"), QStringLiteral("sheet.main+xml"));
        for (size_t i = 0; i < sheets_.size(); ++i)
            add_override(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), QStringLiteral("worksheet+xml"));
        add_override(QStringLiteral("xl/styles.xml"), QStringLiteral("styles+xml"));
        for (const QString& t : table_parts) add_override(t, QStringLiteral("table+xml"));
        x.writeEndElement();
        parts.prepend({QStringLiteral("[Content_Types].xml"), p.finish()});
    }

    // Packed beside the target and moved into place only when complete.
    const QString temp = path_ + QStringLiteral(".part");
    // Clears away what an interrupted run may have left under the same name.
    QFile::remove(temp);
    // Does not return: it removes the partial file and throws, so the checks below need no else
    // branch.
    auto fail = [&](const QString& why) {
        QFile::remove(temp);
        throw Error(QStringLiteral("The workbook %1 cannot be written: %2").arg(path_, why).toStdString());
    };
    {
        QuaZip zip(temp);
        if (!zip.open(QuaZip::mdCreate)) fail(QStringLiteral("the file cannot be created"));
        for (const OutPart& part : parts) {
            QuaZipFile f(&zip);
            const auto put = [&](const QByteArray& bytes) {
                // A short count means the bytes did not all reach the archive; the message then
                // names the part.
                if (f.write(bytes) != bytes.size()) fail(part.name);
            };
            if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(part.name))) fail(part.name);
            put(part.data);
            // The scratch file is copied a megabyte at a time between the head and the tail, so a
            // long sheet is never held in memory as a whole.
            if (part.rows) {
                while (!part.rows->atEnd()) put(part.rows->read(1 << 20));
                put(part.tail);
            }
            f.close();
            // Looked at after the close, since closing the entry writes its last compressed bytes
            // and can fail where the writes did not.
            if (f.getZipError() != ZIP_OK) fail(part.name);
        }
        // Writes the archive's directory, without which the file cannot be read. The block then
        // ends the QuaZip object, so the file is no longer open when it is moved.
        zip.close();
        if (zip.getZipError() != ZIP_OK) fail(QStringLiteral("the file cannot be completed"));
    }
    // QFile::rename does not overwrite, so an older file has to go first. If it cannot be removed,
    // for instance because Excel has it open, it stays as it was and the new one is discarded.
    if (QFileInfo::exists(path_) && !QFile::remove(path_)) fail(QStringLiteral("an older file of that name is in use"));
    if (!QFile::rename(temp, path_)) fail(QStringLiteral("the file cannot be moved into place"));
}

}
