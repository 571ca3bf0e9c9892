#include "engine/platform/excel/workbook.h"
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// An .xlsx file is a zip of XML parts: the workbook part lists the sheets and points at
// their parts through its relationships; cell texts live in the shared-strings part and
// the styles part tells which numbers are dates.
namespace excel::detail {

namespace {

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw Error(QStringLiteral("The workbook %1 cannot be read: %2").arg(path, why).toStdString());
}

class Package {
public:
    explicit Package(const QString& path) : path_(path), zip_(path)
    {
        if (!zip_.open(QuaZip::mdUnzip)) fail(path, QStringLiteral("it is not a valid .xlsx file"));
        for (const QString& n : zip_.getFileNameList()) names_.insert(n.toLower());
    }

    bool has(const QString& part) const { return names_.contains(part.toLower()); }

    QByteArray read(const QString& part)
    {
        if (!zip_.setCurrentFile(part, QuaZip::csInsensitive)) fail(path_, QStringLiteral("part %1 is missing").arg(part));
        QuaZipFileInfo64 info;
        // A part that would unpack to more than any real sheet needs, or past what is left
        // of the workbook's budget, is refused, not read: by the size its entry gives, and
        // while it unpacks (an entry may give a false one).
        if (zip_.getCurrentFileInfo(&info)) {
            if (info.uncompressedSize > quint64(kMaxPartBytes)) too_large(part);
            if (info.uncompressedSize > quint64(kMaxWorkbookBytes - unpacked_)) workbook_too_large();
        }
        QuaZipFile f(&zip_);
        if (!f.open(QIODevice::ReadOnly)) fail(path_, QStringLiteral("part %1 cannot be unpacked").arg(part));
        QByteArray data;
        char buffer[1 << 16];
        for (;;) {
            const qint64 n = f.read(buffer, sizeof buffer);
            if (n < 0) fail(path_, QStringLiteral("part %1 is damaged").arg(part));
            if (n == 0) break;
            if (data.size() + n > kMaxPartBytes) too_large(part);
            if (unpacked_ + data.size() + n > kMaxWorkbookBytes) workbook_too_large();
            data.append(buffer, n);
        }
        if (f.getZipError() != UNZ_OK) fail(path_, QStringLiteral("part %1 is damaged").arg(part));
        unpacked_ += data.size();
        return data;
    }

    // One more cell kept, of all the workbook's sheets together.
    void count_cell()
    {
        if (++cells_ > kMaxWorkbookCells) {
            const QString count = QLocale(QLocale::English).toString(kMaxWorkbookCells);
            refuse_past_limit(path_, QStringLiteral("its sheets hold more than %1 cells together").arg(count),
                              count + QStringLiteral(" cells a workbook"));
        }
    }

    const QString& path() const { return path_; }

private:
    [[noreturn]] void workbook_too_large() const
    {
        refuse_past_limit(path_, QStringLiteral("its parts unpack to more than %1 MB together").arg(kMaxWorkbookBytes >> 20),
                          QStringLiteral("%1 MB a workbook, unpacked").arg(kMaxWorkbookBytes >> 20));
    }

    [[noreturn]] void too_large(const QString& part) const
    {
        refuse_past_limit(path_, QStringLiteral("its part %1 unpacks to more than %2 MB").arg(part).arg(kMaxPartBytes >> 20),
                          QStringLiteral("%1 MB a part").arg(kMaxPartBytes >> 20));
    }

    QString path_;
    QuaZip zip_;
    QSet<QString> names_;
    qint64 unpacked_ = 0;   // every part read so far
    qint64 cells_ = 0;
};

// Folder part of a part name ("xl/workbook.xml" -> "xl/").
QString folder_of(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Resolves a relationship target against the folder of the part that names it.
QString resolve(const QString& base_folder, const QString& target)
{
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    QStringList parts = (base_folder + target).split(QLatin1Char('/'));
    QStringList out;
    for (const QString& p : parts) {
        if (p == QLatin1String("..")) {
            if (!out.isEmpty()) out.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String(".")) {
            out << p;
        }
    }
    return out.join(QLatin1Char('/'));
}

struct Relationship {
    QString id, type, target;
};

// Relationships of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::vector<Relationship> read_rels(Package& pkg, const QString& part)
{
    const QString folder = folder_of(part);
    const QString rels = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    std::vector<Relationship> out;
    if (!pkg.has(rels)) return out;
    QXmlStreamReader x(pkg.read(rels));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const auto a = x.attributes();
            // External targets (links to other files) are not parts of this package.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
            out.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                           resolve(folder, a.value(QLatin1String("Target")).toString())});
        }
    }
    if (x.hasError()) fail(pkg.path(), QStringLiteral("%1: %2").arg(rels, x.errorString()));
    return out;
}

QString rel_target_by_type(const std::vector<Relationship>& rels, const QString& type_suffix)
{
    for (const auto& r : rels)
        if (r.type.endsWith(type_suffix)) return r.target;
    return QString();
}

// A cell's text past kMaxCellChars, told with the file's name by the reader's caller.
struct TooLongCell {};

[[noreturn]] void refuse_long_cell(const QString& path)
{
    refuse_past_limit(path, QStringLiteral("a cell holds more than %1 characters").arg(kMaxCellChars),
                      QStringLiteral("%1 characters a cell").arg(kMaxCellChars));
}

// Text of an <si> or <is> element: its <t> pieces, rich-text runs included, phonetic
// guides left out. The reader stands on the start element and ends on its end element.
QString read_string_item(QXmlStreamReader& x)
{
    QString text;
    const QString outer = x.name().toString();
    int skip_depth = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh")) ++skip_depth;
            else if (x.name() == QLatin1String("t") && skip_depth == 0) text += x.readElementText();
            if (text.size() > kMaxCellChars) throw TooLongCell{};
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh")) --skip_depth;
            else if (x.name() == outer) break;
        }
    }
    return text;
}

QStringList read_shared_strings(Package& pkg, const QString& part)
{
    QStringList out;
    if (part.isEmpty() || !pkg.has(part)) return out;
    QXmlStreamReader x(pkg.read(part));
    try {
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) out << read_string_item(x);
        }
    } catch (const TooLongCell&) {
        refuse_long_cell(pkg.path());
    }
    if (x.hasError()) fail(pkg.path(), QStringLiteral("shared strings: %1").arg(x.errorString()));
    return out;
}

bool builtin_date_format(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A number format shows a date or time when it has day, month, year, hour or second
// codes outside quoted text, escapes and [colour]/[condition] brackets.
bool custom_date_format(const QString& code)
{
    bool in_quote = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (in_quote) {
            if (c == QLatin1Char('"')) in_quote = false;
            continue;
        }
        if (c == QLatin1Char('"')) in_quote = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) ++i;
        else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed time ([h], [mm], [ss]) is a time format.
            if (!inside.isEmpty() && (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') || inside[0] == QLatin1Char('s')))
                return true;
            if (end < 0) break;
            i = end;
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
                l == QLatin1Char('s'))
                return true;
        }
    }
    return false;
}

// Which cell styles (index into cellXfs) show their number as a date.
std::vector<bool> read_date_styles(Package& pkg, const QString& part)
{
    std::vector<bool> out;
    if (part.isEmpty() || !pkg.has(part)) return out;
    QHash<int, bool> custom;
    QXmlStreamReader x(pkg.read(part));
    bool in_xfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt")) {
                const auto a = x.attributes();
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              custom_date_format(a.value(QLatin1String("formatCode")).toString()));
            } else if (x.name() == QLatin1String("cellXfs")) {
                in_xfs = true;
            } else if (in_xfs && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                out.push_back(custom.contains(id) ? custom.value(id) : builtin_date_format(id));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            in_xfs = false;
        }
    }
    return out;
}

// "AB12" -> row 11, column 27; false when the text is no cell reference.
bool parse_ref(QStringView ref, int& row, int& col)
{
    int i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > 1048576) return false;
        ++i;
    }
    if (i != ref.size() || r == 0) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

struct Context {
    QStringList shared;
    std::vector<bool> date_styles;
    bool system_1904 = false;
};

Cell make_cell(const QString& type, const QString& value, const QString& inline_text, int style, const Context& ctx)
{
    Cell cell;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = value.toInt(&ok);
        cell.type = CellType::text;
        cell.text = ok && i >= 0 && i < ctx.shared.size() ? ctx.shared[i] : QString();
    } else if (type == QLatin1String("inlineStr")) {
        cell.type = CellType::text;
        cell.text = inline_text;
    } else if (type == QLatin1String("str")) {
        cell.type = CellType::text;
        cell.text = value;
    } else if (type == QLatin1String("b")) {
        cell.type = CellType::boolean;
        cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
        cell.text = cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == QLatin1String("e")) {
        cell.type = CellType::error;
        cell.text = value;
    } else if (type == QLatin1String("d")) {
        QDateTime dt = QDateTime::fromString(value, Qt::ISODateWithMs);
        if (!dt.isValid()) dt = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
        if (dt.isValid()) {
            cell.type = CellType::date;
            cell.number = serial_from_datetime(dt);
            cell.text = date_cell_text(cell.number);
        } else {
            cell.type = CellType::text;
            cell.text = value;
        }
    } else {
        if (value.isEmpty()) return cell;
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) {
            cell.type = CellType::text;
            cell.text = value;
        } else if (style >= 0 && style < int(ctx.date_styles.size()) && ctx.date_styles[size_t(style)] && v >= 0) {
            cell.type = CellType::date;
            // Dates are kept in the 1900 system whatever the file used.
            const QDateTime dt = datetime_from_serial(v, ctx.system_1904);
            cell.number = ctx.system_1904 ? serial_from_datetime(dt) : v;
            cell.text = date_cell_text(v, ctx.system_1904);
        } else {
            cell.type = CellType::number;
            cell.number = v;
            cell.text = general_number_text(v);
        }
    }
    return cell;
}

void read_sheet_cells(Package& pkg, const QString& part, const Context& ctx, Sheet& sheet);

void read_sheet(Package& pkg, const QString& part, const Context& ctx, Sheet& sheet)
{
    try {
        read_sheet_cells(pkg, part, ctx, sheet);
    } catch (const TooLongCell&) {
        refuse_long_cell(pkg.path());
    }
}

void read_sheet_cells(Package& pkg, const QString& part, const Context& ctx, Sheet& sheet)
{
    QXmlStreamReader x(pkg.read(part));
    int next_row = 0, next_col = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const QStringView rv = x.attributes().value(QLatin1String("r"));
            const int r = rv.toInt(&ok);
            if (!rv.isEmpty() && (!ok || r < 1 || r > 1048576))
                fail(pkg.path(), QStringLiteral("bad row number %1 in %2").arg(rv.toString(), part));
            next_row = ok ? r - 1 : next_row;
            next_col = 0;
        } else if (x.name() == QLatin1String("c")) {
            const auto a = x.attributes();
            int row = next_row, col = next_col;
            const QStringView ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parse_ref(ref, row, col))
                fail(pkg.path(), QStringLiteral("bad cell reference %1 in %2").arg(ref.toString(), part));
            const QString type = a.value(QLatin1String("t")).toString();
            bool ok = false;
            int style = a.value(QLatin1String("s")).toInt(&ok);
            if (!ok) style = 0;
            QString value, inline_text;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement()) {
                    if (x.name() == QLatin1String("v")) value = x.readElementText();
                    else if (x.name() == QLatin1String("is")) inline_text = read_string_item(x);
                    else x.skipCurrentElement();
                    if (value.size() > kMaxCellChars) throw TooLongCell{};
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            if (row >= 1048576 || col >= 16384)
                fail(pkg.path(), QStringLiteral("a cell lies past the sheet's last row or column in %1").arg(part));
            const Cell cell = make_cell(type, value, inline_text, style, ctx);
            if (cell.type != CellType::empty) pkg.count_cell();
            sheet.set_cell(row, col, cell);
            next_row = row;
            next_col = col + 1;
        }
    }
    if (x.hasError()) fail(pkg.path(), QStringLiteral("%1: %2").arg(part, x.errorString()));
}

}

Workbook read_xlsx(const QString& path, int only_sheet)
{
    Package pkg(path);
    QString wb_part = rel_target_by_type(read_rels(pkg, QString()), QStringLiteral("/officeDocument"));
    if (wb_part.isEmpty()) wb_part = QStringLiteral("xl/workbook.xml");
    if (!pkg.has(wb_part)) fail(path, QStringLiteral("it has no workbook part"));
    const std::vector<Relationship> rels = read_rels(pkg, wb_part);

    Context ctx;
    QString shared = rel_target_by_type(rels, QStringLiteral("/sharedStrings"));
    if (shared.isEmpty()) shared = folder_of(wb_part) + QStringLiteral("sharedStrings.xml");
    ctx.shared = read_shared_strings(pkg, shared);
    QString styles = rel_target_by_type(rels, QStringLiteral("/styles"));
    if (styles.isEmpty()) styles = folder_of(wb_part) + QStringLiteral("styles.xml");
    ctx.date_styles = read_date_styles(pkg, styles);

    struct SheetRef {
        QString name, part;
    };
    std::vector<SheetRef> refs;
    {
        QXmlStreamReader x(pkg.read(wb_part));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                ctx.system_1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet")) {
                const auto a = x.attributes();
                QString id;
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == QLatin1String("id") && at.namespaceUri().endsWith(QLatin1String("/relationships")))
                        id = at.value().toString();
                QString target;
                // Chart sheets and dialog sheets have no cells to read.
                for (const auto& r : rels)
                    if (r.id == id && r.type.endsWith(QLatin1String("/worksheet"))) target = r.target;
                refs.push_back({a.value(QLatin1String("name")).toString(), target});
            }
        }
        if (x.hasError()) fail(path, QStringLiteral("workbook part: %1").arg(x.errorString()));
    }

    // A part is one sheet's: a part named again would be unpacked and kept once more for
    // each name.
    QHash<QString, QString> sheet_of_part;
    for (const SheetRef& ref : refs) {
        if (ref.part.isEmpty()) continue;
        const QString key = ref.part.toLower();
        if (sheet_of_part.contains(key))
            fail(path, QStringLiteral("its sheets \"%1\" and \"%2\" are one part, %3")
                           .arg(sheet_of_part.value(key), ref.name, ref.part));
        sheet_of_part.insert(key, ref.name);
    }

    Workbook wb;
    for (size_t i = 0; i < refs.size(); ++i) {
        const SheetRef& ref = refs[i];
        wb.sheets().emplace_back(ref.name);
        if (only_sheet >= 0 && int(i) != only_sheet) continue;
        if (!ref.part.isEmpty() && pkg.has(ref.part))
            read_sheet(pkg, ref.part, ctx, wb.sheets().back());
    }
    return wb;
}

}
