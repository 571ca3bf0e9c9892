/*
 * Turns the parts of an .xlsx package into a Workbook of named sheets and typed cells. read_xlsx
 * opens a Package, follows its relationships to the workbook part, fills a Context with the shared
 * strings, the date styles and the date system, lists the sheets and then reads their cells
 * through make_cell. The Context must be complete before the first cell is made, since a cell
 * stores only indexes into the first two. The Package is shared by all the steps and adds up the
 * bytes unpacked and the cells kept, so the limits hold for the workbook as a whole. XML is
 * measured by check_shape before a QXmlStreamReader gets it. A failure leaves as an exception, so
 * no half-read workbook is returned.
 */
#include "engine/platform/excel/workbook.h"
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <cstring>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// An .xlsx file is a zip of XML parts: the workbook part lists the sheets and points at
// their parts through its relationships; cell texts live in the shared-strings part and
// the styles part tells which numbers are dates.
namespace excel::detail {

namespace {

// `why` ends a sentence begun here, so callers pass a lower-case clause with no full stop. Being
// noreturn, it can stand as the last word of a branch with no return after it.
[[noreturn]] void fail(const QString& path, const QString& why)
{
    // Both values go into one arg() call: chained calls would look for %2 inside a path already
    // put in.
    throw Error(QStringLiteral("The workbook %1 cannot be read: %2").arg(path, why).toStdString());
}

// The English locale is fixed so that a limit reads the same on any machine: 1048576 becomes
// "1,048,576".
QString count_text(qint64 n) { return QLocale(QLocale::English).toString(n); }

// An element the shape check counts in a part, and the most of it the part may hold; past
// it the workbook is refused with `what` (given the most) and `limit`.
struct Counted {
    const char* name;   // the local name, whatever the prefix; "*": every element
    // The count may reach this number; the next match is refused. With 2 here, the third such
    // element throws.
    qint64 most;
    QString what, limit;
};

// The open zip together with the running totals of one read. The totals only grow, so a part read
// twice is charged twice.
class Package {
public:
    Package(const QString& path, const StopFlag* stop) : path_(path), zip_(path), stop_(stop)
    {
        if (!zip_.open(QuaZip::mdUnzip)) fail(path, QStringLiteral("it is not a valid .xlsx file"));
        // Its list of parts is kept while it is read.
        if (zip_.getEntriesCount() > kMaxParts)
            refuse_past_limit(path, QStringLiteral("it holds more than %1 parts").arg(count_text(kMaxParts)),
                              count_text(kMaxParts) + QStringLiteral(" parts a workbook"));
        // Kept in lower case because read() finds entries without regard to case; has() must give
        // the same answer for "xl/Workbook.xml" and "xl/workbook.xml".
        for (const QString& n : zip_.getFileNameList()) names_.insert(n.toLower());
    }

    bool has(const QString& part) const { return names_.contains(part.toLower()); }

    // Unpacks one part whole. The limits are tested before each append, so the data held never
    // passes them, and the workbook's total is raised only once the part is complete.
    QByteArray read(const QString& part)
    {
        // This moves the zip's one current entry, which the QuaZipFile below then opens, so parts
        // are read one after another.
        if (!zip_.setCurrentFile(part, QuaZip::csInsensitive)) fail(path_, QStringLiteral("part %1 is missing").arg(part));
        QuaZipFileInfo64 info;
        // A part that would unpack to more than any real sheet needs, or past what is left
        // of the workbook's budget, is refused, not read: by the size its entry gives, and
        // while it unpacks (an entry may give a false one).
        const bool sized = zip_.getCurrentFileInfo(&info);
        if (sized) {
            if (info.uncompressedSize > quint64(kMaxPartBytes)) too_large(part);
            // The difference cannot be negative, which the cast to unsigned relies on: the loop
            // below keeps unpacked_ at or under kMaxWorkbookBytes.
            if (info.uncompressedSize > quint64(kMaxWorkbookBytes - unpacked_)) workbook_too_large();
        }
        QuaZipFile f(&zip_);
        if (!f.open(QIODevice::ReadOnly)) fail(path_, QStringLiteral("part %1 cannot be unpacked").arg(part));
        QByteArray data;
        // Room for what the entry says it unpacks to (within the bounds above), so the part
        // is not copied as it grows.
        if (sized) data.reserve(qsizetype(info.uncompressedSize));
        char buffer[1 << 16];
        for (;;) {
            // Looked at once for each chunk of at most 65536 bytes, so a large part can be stopped
            // midway.
            check_stop(stop_);
            const qint64 n = f.read(buffer, sizeof buffer);
            if (n < 0) fail(path_, QStringLiteral("part %1 is damaged").arg(part));
            if (n == 0) break;
            if (data.size() + n > kMaxPartBytes) too_large(part);
            // unpacked_ does not yet include this part, so what is already in data and the new
            // chunk are both added to it.
            if (unpacked_ + data.size() + n > kMaxWorkbookBytes) workbook_too_large();
            data.append(buffer, n);
        }
        if (f.getZipError() != UNZ_OK) fail(path_, QStringLiteral("part %1 is damaged").arg(part));
        unpacked_ += data.size();
        return data;
    }

    // A part read whole and its shape checked (see check_shape), the elements `counted`
    // counted in it; their counts come back in `counts`.
    QByteArray read_xml(const QString& part, const std::vector<Counted>& counted = {},
                        std::vector<qint64>* counts = nullptr)
    {
        // Read and measured before anything is returned: a caller cannot build an XML reader on a
        // part that breaks a limit.
        const QByteArray data = read(part);
        const std::vector<qint64> found = check_shape(data, part, counted);
        // The counts stand in the order of `counted`, so counts[0] belongs to its first entry.
        if (counts) *counts = found;
        return data;
    }

    // One more cell kept, of all the workbook's sheets together (its shared strings among
    // them).
    void count_cell() { count_cells(1); }
    // Adds first and tests after, so exactly kMaxWorkbookCells is accepted. Ten cells that all
    // show one shared string cost 11: the string once and each cell once.
    void count_cells(qint64 n)
    {
        cells_ += n;
        if (cells_ > kMaxWorkbookCells) {
            const QString count = count_text(kMaxWorkbookCells);
            refuse_past_limit(path_, QStringLiteral("its sheets and shared strings hold more than %1 cells together").arg(count),
                              count + QStringLiteral(" cells a workbook"));
        }
    }
    // How many more cells the workbook may keep.
    qint64 cells_left() const { return kMaxWorkbookCells - cells_; }

    const QString& path() const { return path_; }
    const StopFlag* stop() const { return stop_; }

private:
    [[noreturn]] void workbook_too_large() const
    {
        // Shifting right by 20 turns bytes into MB of 1048576 bytes: 5242880 >> 20 is 5.
        refuse_past_limit(path_, QStringLiteral("its parts unpack to more than %1 MB together").arg(kMaxWorkbookBytes >> 20),
                          QStringLiteral("%1 MB a workbook, unpacked").arg(kMaxWorkbookBytes >> 20));
    }

    [[noreturn]] void too_large(const QString& part) const
    {
        refuse_past_limit(path_, QStringLiteral("its part %1 unpacks to more than %2 MB").arg(part).arg(kMaxPartBytes >> 20),
                          QStringLiteral("%1 MB a part").arg(kMaxPartBytes >> 20));
    }

    // The shape of a part's XML, looked at in one pass over its bytes before the XML reader
    // is given it: its nesting, each tag's attributes and length, a document type (entity
    // declarations, which no workbook part has), and the elements counted. Text, comments,
    // processing instructions and CDATA are passed over; a part whose XML is broken is left
    // for the reader to refuse.
    std::vector<qint64> check_shape(const QByteArray& data, const QString& part, const std::vector<Counted>& counted) const
    {
        std::vector<qint64> counts(counted.size(), 0);
        const char* d = data.constData();
        const qint64 n = data.size();
        // The length is tested before the bytes are compared, so a part that ends in the middle of
        // a mark is not read past its end.
        const auto at = [&](qint64 i, const char* s) {
            const qint64 len = qint64(std::strlen(s));
            return i + len <= n && std::memcmp(d + i, s, size_t(len)) == 0;
        };
        // Gives the offset just after the end mark, or n when the mark is missing, which ends the
        // scan.
        const auto skip_to = [&](qint64 from, const char* end) {
            const qsizetype found = data.indexOf(end, from);
            return found < 0 ? n : found + qint64(std::strlen(end));
        };
        int depth = 0;
        qint64 tags = 0;
        qint64 i = 0;
        while (i < n) {
            // Jumps from one tag to the next. In well-formed XML a bare '<' stands in neither text
            // nor attribute values, so outside the sections skipped below it begins markup.
            const void* lt = std::memchr(d + i, '<', size_t(n - i));
            if (!lt) break;
            i = static_cast<const char*>(lt) - d;
            // True for one tag in 4096, which keeps the look at the flag cheap beside the scan.
            if ((++tags & 4095) == 0) check_stop(stop_);
            // Comments and CDATA also begin with "<!", so both must be tested before the refusal
            // of declarations below, or a harmless comment would be refused.
            if (at(i, "<!--")) {
                // The search starts after the four opening characters, so the opening dashes
                // cannot be taken for part of the closing mark.
                i = skip_to(i + 4, "-->");
                continue;
            }
            if (at(i, "<![CDATA[")) {
                i = skip_to(i + 9, "]]>");
                continue;
            }
            if (at(i, "<!"))
                fail(path_, QStringLiteral("its part %1 declares a document type, which no workbook part has").arg(part));
            if (at(i, "<?")) {
                i = skip_to(i + 2, "?>");
                continue;
            }
            const bool closing = i + 1 < n && d[i + 1] == '/';
            // With the tag at offset 10, the name of a start tag begins at 11 and that of an end
            // tag at 12, after the slash.
            const qint64 name_at = closing ? i + 2 : i + 1;
            // Counted by the equals signs outside quotes, one to an attribute; those inside a
            // value are jumped over with it.
            int attributes = 0;
            qint64 j = i + 1;
            // Looks for the '>' that ends the tag. Quoted values are jumped whole, since a '>' is
            // allowed inside them and would otherwise end the tag early.
            for (; j < n; ++j) {
                if (j - i >= kMaxTagBytes) too_long_tag(part);
                const char c = d[j];
                if (c == '>') break;
                if (c == '"' || c == '\'') {
                    const void* q = std::memchr(d + j + 1, c, size_t(n - j - 1));
                    // Without a closing quote j becomes n, and the loop's ++j makes it n + 1; the
                    // j >= n test after the loop catches both.
                    j = q ? static_cast<const char*>(q) - d : n;
                    // Tested here as well as at the head of the loop, because an unclosed quote
                    // ends the loop before that test runs again.
                    if (j - i >= kMaxTagBytes) too_long_tag(part);
                } else if (c == '=' && ++attributes > kMaxTagAttributes) {
                    refuse_past_limit(path_,
                                      QStringLiteral("an element of its part %1 carries more than %2 attributes")
                                          .arg(part)
                                          .arg(kMaxTagAttributes),
                                      QStringLiteral("%1 attributes an element").arg(kMaxTagAttributes));
                }
            }
            // The tag never ends, so the XML is broken: the scan stops and the reader reports it.
            if (j >= n) break;
            // A slash just before the '>' means the element closes itself and adds no depth.
            const bool empty = !closing && d[j - 1] == '/';
            if (closing) {
                // Held at zero: stray end tags would otherwise drive the depth negative and let
                // later elements nest deeper than the limit.
                if (depth > 0) --depth;
            } else if (!empty && ++depth > kMaxElementDepth) {
                refuse_past_limit(path_,
                                  QStringLiteral("its part %1 nests elements more than %2 deep").arg(part).arg(kMaxElementDepth),
                                  QStringLiteral("%1 levels of elements").arg(kMaxElementDepth));
            }
            // Elements are counted at their start tag, self-closing ones included, so an element
            // with an end tag is not counted twice.
            if (!closing && !counted.empty()) {
                qint64 name_end = name_at;
                while (name_end < j && d[name_end] != ' ' && d[name_end] != '\t' && d[name_end] != '\r' &&
                       d[name_end] != '\n' && d[name_end] != '/')
                    ++name_end;
                QByteArrayView name(d + name_at, name_end - name_at);
                // Drops a namespace prefix, so "x:row" is counted as "row", the same local name
                // that the XML reader gives its callers.
                if (const qsizetype colon = name.lastIndexOf(':'); colon >= 0) name = name.sliced(colon + 1);
                // A tag is held against each entry, so one element may raise several counts. The
                // refusal comes at the first count past its limit, without scanning the rest.
                for (size_t k = 0; k < counted.size(); ++k)
                    if ((counted[k].name[0] == '*' || name == QByteArrayView(counted[k].name)) && ++counts[k] > counted[k].most)
                        refuse_past_limit(path_, counted[k].what, counted[k].limit);
            }
            i = j + 1;
        }
        return counts;
    }

    [[noreturn]] void too_long_tag(const QString& part) const
    {
        refuse_past_limit(path_, QStringLiteral("a tag of its part %1 is longer than %2 MB").arg(part).arg(kMaxTagBytes >> 20),
                          QStringLiteral("%1 MB a tag").arg(kMaxTagBytes >> 20));
    }

    QString path_;
    QuaZip zip_;
    // Not owned: the flag must outlive the Package.
    const StopFlag* stop_ = nullptr;
    QSet<QString> names_;
    qint64 unpacked_ = 0;   // every part read so far
    // Cells that are not empty, plus the shared strings.
    qint64 cells_ = 0;
};

// Elements read so far: the reader looks at its stop flag every few thousand.
class StopWatch {
public:
    explicit StopWatch(const StopFlag* stop) : stop_(stop) {}
    void tick()
    {
        // Runs the check on one call in 4096. The counter may wrap without upsetting the rhythm,
        // since 2^32 is a multiple of 4096.
        if ((++n_ & 4095) == 0) check_stop(stop_);
    }

private:
    const StopFlag* stop_;
    quint32 n_ = 0;
};

// Folder part of a part name ("xl/workbook.xml" -> "xl/").
QString folder_of(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    // The slash is kept and a bare name gives an empty folder, so callers can join folder and name
    // with no special case.
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Resolves a relationship target against the folder of the part that names it.
QString resolve(const QString& base_folder, const QString& target)
{
    // A target from the package's root loses its slash, as names in the zip have none:
    // "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    // A relative target is walked piece by piece: "xl/" with "../docProps/app.xml" gives xl, drops
    // it at "..", and ends as "docProps/app.xml".
    QStringList parts = (base_folder + target).split(QLatin1Char('/'));
    QStringList out;
    for (const QString& p : parts) {
        if (p == QLatin1String("..")) {
            // A ".." at the root is ignored, so the result never climbs out of the package: "xl/"
            // with "../../a.xml" gives "a.xml".
            if (!out.isEmpty()) out.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String(".")) {
            out << p;
        }
    }
    return out.join(QLatin1Char('/'));
}

// `target` is already resolved to a full part name when it is stored here, so it can go straight
// to has() and read().
struct Relationship {
    QString id, type, target;
};

// Relationships of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::vector<Relationship> read_rels(Package& pkg, const QString& part)
{
    // An empty part name stands for the package itself: the folder is empty and the result is
    // "_rels/.rels", the root relationships.
    const QString folder = folder_of(part);
    const QString rels = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    std::vector<Relationship> out;
    // A part without relationships is no error: the list is empty and read_xlsx falls back on the
    // usual part names.
    if (!pkg.has(rels)) return out;
    QXmlStreamReader x(pkg.read_xml(
        rels, {{"Relationship", kMaxRelationships,
                QStringLiteral("its part %1 holds more than %2 relationships").arg(rels, count_text(kMaxRelationships)),
                QStringLiteral("%1 relationships a part").arg(count_text(kMaxRelationships))}}));
    StopWatch watch(pkg.stop());
    while (!x.atEnd()) {
        watch.tick();
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const auto a = x.attributes();
            // External targets (links to other files) are not parts of this package.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
            out.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                           resolve(folder, a.value(QLatin1String("Target")).toString())});
        }
    }
    // atEnd() is also true once the reader has met an error, so broken XML can be told from a
    // finished part only after the loop.
    if (x.hasError()) fail(pkg.path(), QStringLiteral("%1: %2").arg(rels, x.errorString()));
    return out;
}

// Matches the end of the type, because the strict and transitional forms of the format use
// different beginnings. The slash in the suffix makes the whole last segment match. The first
// match wins; none gives an empty string.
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
QString read_string_item(QXmlStreamReader& x, StopWatch& watch)
{
    QString text;
    // Copied, because the view that name() returns does not last past the next readNext().
    const QString outer = x.name().toString();
    // Above zero inside a phonetic guide, whose t elements are then passed over.
    int skip_depth = 0;
    while (!x.atEnd()) {
        watch.tick();
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh")) ++skip_depth;
            else if (x.name() == QLatin1String("t") && skip_depth == 0) text += x.readElementText();
            // Tested after each piece, so a string made of many runs is given up as soon as it
            // passes the limit instead of being joined to the end.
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
    // A workbook may have no shared strings; cells that still point at one then get empty text
    // from make_cell.
    if (part.isEmpty() || !pkg.has(part)) return out;
    // Each string is kept as a cell's text is: they count against the cells' budget, before
    // any is read.
    const qint64 most = pkg.cells_left();
    std::vector<qint64> counts;
    QXmlStreamReader x(pkg.read_xml(part,
                                    {{"si", most, QStringLiteral("its part %1 holds more than %2 shared strings").arg(part, count_text(most)),
                                      count_text(kMaxWorkbookCells) + QStringLiteral(" cells a workbook, a shared string counted as a cell")}},
                                    &counts));
    // This cannot throw: read_xml has already refused a part with more strings than cells_left()
    // gave. Charging them now leaves the sheets just what remains.
    pkg.count_cells(counts[0]);
    out.reserve(qsizetype(counts[0]));
    StopWatch watch(pkg.stop());
    try {
        while (!x.atEnd()) {
            watch.tick();
            x.readNext();
            // The position in the list is the index that cells use, so an empty string is appended
            // too; leaving it out would shift all the later ones.
            if (x.isStartElement() && x.name() == QLatin1String("si")) out << read_string_item(x, watch);
        }
    } catch (const TooLongCell&) {
        refuse_long_cell(pkg.path());
    }
    if (x.hasError()) fail(pkg.path(), QStringLiteral("shared strings: %1").arg(x.errorString()));
    return out;
}

bool builtin_date_format(int id)
{
    // Built-in formats are known by number alone, with no code in the file to scan: 14 is taken as
    // a date, 23 is not.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A number format shows a date or time when it has day, month, year, hour or second
// codes outside quoted text, escapes and [colour]/[condition] brackets.
bool custom_date_format(const QString& code)
{
    // "yyyy-mm-dd" is a date at its first letter, while 0.00" days" is not, because its letters
    // stand inside quotes.
    bool in_quote = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (in_quote) {
            if (c == QLatin1Char('"')) in_quote = false;
            continue;
        }
        // A backslash, underscore or asterisk applies to the character after it, so ++i steps over
        // that one: the d in "0_d" is no day code.
        if (c == QLatin1Char('"')) in_quote = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) ++i;
        else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed time ([h], [mm], [ss]) is a time format.
            if (!inside.isEmpty() && (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') || inside[0] == QLatin1Char('s')))
                return true;
            if (end < 0) break;
            // Goes on after the bracket, so the d in "[Red]0.00" is not read as a day.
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
    // From a format's number to whether its code shows a date. The number formats come before
    // cellXfs in a styles part, so this is filled when the cell formats look in it.
    QHash<int, bool> custom;
    const QString most = count_text(kMaxStyleFormats);
    QXmlStreamReader x(pkg.read_xml(
        part, {{"xf", kMaxStyleFormats, QStringLiteral("its styles part %1 holds more than %2 cell formats").arg(part, most),
                most + QStringLiteral(" cell formats a workbook")},
               {"numFmt", kMaxStyleFormats, QStringLiteral("its styles part %1 holds more than %2 number formats").arg(part, most),
                most + QStringLiteral(" number formats a workbook")}}));
    StopWatch watch(pkg.stop());
    // xf elements also stand in cellStyleXfs, but a cell's style index counts only those in
    // cellXfs; taking both would shift the indexes.
    bool in_xfs = false;
    while (!x.atEnd()) {
        watch.tick();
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
                // A code given in the file goes before the built-in meaning of the same number. A
                // format without a numFmtId reads as 0, which is no date unless the file defines
                // it so.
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
    // Letters count in base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28, so column 27
    // counted from zero.
    int i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // 16384 is the last column, XFD. Testing at each letter also keeps a long run of letters
        // from overflowing the int.
        if (c > 16384) return false;
        ++i;
    }
    // Letters and digits are both required: "12" stops at the first test, "AB" at the second.
    if (i == 0 || i == ref.size()) return false;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > 1048576) return false;
        ++i;
    }
    // Refuses anything after the digits, as in "A1x", and row zero, as in "A0", since rows count
    // from 1.
    if (i != ref.size() || r == 0) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// What cells refer to but do not hold themselves. read_xlsx fills it once, and the sheets only
// read it.
struct Context {
    QStringList shared;
    std::vector<bool> date_styles;
    bool system_1904 = false;
};

// `type` is the cell's t attribute and decides how the value is read; the style matters only in
// the last branch, where a plain number may turn out to be a date.
Cell make_cell(const QString& type, const QString& value, const QString& inline_text, int style, const Context& ctx)
{
    Cell cell;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = value.toInt(&ok);
        cell.type = CellType::text;
        // An index that is no number or lies outside the list gives an empty text cell; the read
        // goes on.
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
        // Text not read as a date and time is tried as a date alone, taken at midnight. If that
        // fails too, the value is kept as text.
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
        // A cell may carry a style and no value; it stays as it was made and read_sheet_cells does
        // not charge it to the budget.
        if (value.isEmpty()) return cell;
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A value that is not a number is kept as text, so what the file holds is not lost.
        if (!ok) {
            cell.type = CellType::text;
            cell.text = value;
        } else if (style >= 0 && style < int(ctx.date_styles.size()) && ctx.date_styles[size_t(style)] && v >= 0) {
            cell.type = CellType::date;
            // Dates are kept in the 1900 system whatever the file used.
            const QDateTime dt = datetime_from_serial(v, ctx.system_1904);
            // The two systems start 1462 days apart, so a serial from a 1904 workbook must be
            // converted before it can stand beside others; one from a 1900 workbook is kept
            // exactly as read.
            cell.number = ctx.system_1904 ? serial_from_datetime(dt) : v;
            // The text is made from the unconverted serial, so it must be told the file's own
            // system.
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

// Turns a TooLongCell thrown at either depth, for a plain value or an inline string, into a
// refusal that names the workbook.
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
    const QString most = count_text(kMaxSheetElements);
    // The "*" counts all the elements together, which bounds the work for a sheet even when its
    // cells are empty and cost nothing in the cell budget.
    QXmlStreamReader x(pkg.read_xml(part, {{"*", kMaxSheetElements, QStringLiteral("its part %1 holds more than %2 elements").arg(part, most),
                                            most + QStringLiteral(" elements a sheet")}}));
    StopWatch watch(pkg.stop());
    int next_row = 0, next_col = 0;
    while (!x.atEnd()) {
        watch.tick();
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const QStringView rv = x.attributes().value(QLatin1String("r"));
            const int r = rv.toInt(&ok);
            // The number may be left out, but one that is given must be whole and from 1 to
            // 1048576.
            if (!rv.isEmpty() && (!ok || r < 1 || r > 1048576))
                fail(pkg.path(), QStringLiteral("bad row number %1 in %2").arg(rv.toString(), part));
            next_row = ok ? r - 1 : next_row;
            next_col = 0;
        } else if (x.name() == QLatin1String("c")) {
            const auto a = x.attributes();
            // The place a cell takes when it has no reference of its own; parse_ref overwrites
            // both when it has one.
            int row = next_row, col = next_col;
            const QStringView ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parse_ref(ref, row, col))
                fail(pkg.path(), QStringLiteral("bad cell reference %1 in %2").arg(ref.toString(), part));
            const QString type = a.value(QLatin1String("t")).toString();
            bool ok = false;
            int style = a.value(QLatin1String("s")).toInt(&ok);
            // A cell without a usable style takes format 0, the first in cellXfs, and so is a date
            // if that format is one.
            if (!ok) style = 0;
            QString value, inline_text;
            // Reads on to the end of this cell. Children other than v and is, such as a formula,
            // are skipped whole, so nothing inside them is taken for the value.
            while (!x.atEnd()) {
                watch.tick();
                x.readNext();
                if (x.isStartElement()) {
                    if (x.name() == QLatin1String("v")) value = x.readElementText();
                    else if (x.name() == QLatin1String("is")) inline_text = read_string_item(x, watch);
                    else x.skipCurrentElement();
                    // Covers the plain value; read_string_item tests inline text itself.
                    if (value.size() > kMaxCellChars) throw TooLongCell{};
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            // parse_ref keeps a given reference within the sheet, so this catches a place reached
            // by counting: after a cell in XFD, column 16383, the next would be 16384.
            if (row >= 1048576 || col >= 16384)
                fail(pkg.path(), QStringLiteral("a cell lies past the sheet's last row or column in %1").arg(part));
            const Cell cell = make_cell(type, value, inline_text, style, ctx);
            if (cell.type != CellType::empty) pkg.count_cell();
            sheet.set_cell(row, col, cell);
            next_row = row;
            // After a cell at C5, row 4 and column 2, a cell without a reference goes to column 3,
            // which is D5.
            next_col = col + 1;
        }
    }
    // XML that breaks inside a cell still lets that cell be set above; throwing here keeps the
    // partly filled sheet from being returned.
    if (x.hasError()) fail(pkg.path(), QStringLiteral("%1: %2").arg(part, x.errorString()));
}

}

// `only_sheet` counts from zero in the workbook's order; a negative number reads all the sheets.
Workbook read_xlsx(const QString& path, int only_sheet, const StopFlag* stop)
{
    Package pkg(path, stop);
    QString wb_part = rel_target_by_type(read_rels(pkg, QString()), QStringLiteral("/officeDocument"));
    // Falls back on the usual name when the root relationships are missing or name no workbook.
    if (wb_part.isEmpty()) wb_part = QStringLiteral("xl/workbook.xml");
    if (!pkg.has(wb_part)) fail(path, QStringLiteral("it has no workbook part"));
    const std::vector<Relationship> rels = read_rels(pkg, wb_part);

    Context ctx;
    QString shared = rel_target_by_type(rels, QStringLiteral("/sharedStrings"));
    // The usual place beside the workbook part is tried when no relationship names one. If nothing
    // is there either, the list is simply empty; the styles below work the same way.
    if (shared.isEmpty()) shared = folder_of(wb_part) + QStringLiteral("sharedStrings.xml");
    ctx.shared = read_shared_strings(pkg, shared);
    QString styles = rel_target_by_type(rels, QStringLiteral("/styles"));
    if (styles.isEmpty()) styles = folder_of(wb_part) + QStringLiteral("styles.xml");
    ctx.date_styles = read_date_styles(pkg, styles);

    // `part` stays empty for a sheet whose id leads to no worksheet, such as a chart sheet.
    struct SheetRef {
        QString name, part;
    };
    std::vector<SheetRef> refs;
    {
        QHash<QString, QString> worksheet_of_id;
        // Chart sheets and dialog sheets have no cells to read.
        for (const auto& r : rels)
            if (r.type.endsWith(QLatin1String("/worksheet"))) worksheet_of_id.insert(r.id, r.target);
        const QString most = count_text(kMaxSheets);
        QXmlStreamReader x(pkg.read_xml(wb_part, {{"sheet", kMaxSheets, QStringLiteral("it holds more than %1 sheets").arg(most),
                                                   most + QStringLiteral(" sheets a workbook")}}));
        StopWatch watch(stop);
        while (!x.atEnd()) {
            watch.tick();
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                ctx.system_1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet")) {
                const auto a = x.attributes();
                QString id;
                // Found by namespace, since the prefix is the file's own choice. Matching the
                // namespace's ending accepts both forms of the format.
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == QLatin1String("id") && at.namespaceUri().endsWith(QLatin1String("/relationships")))
                        id = at.value().toString();
                refs.push_back({a.value(QLatin1String("name")).toString(), worksheet_of_id.value(id)});
            }
        }
        if (x.hasError()) fail(path, QStringLiteral("workbook part: %1").arg(x.errorString()));
    }

    // A part is one sheet's: a part named again would be unpacked and kept once more for
    // each name.
    QHash<QString, QString> sheet_of_part;
    for (const SheetRef& ref : refs) {
        // Several sheets may have no part, and their empty names must not count as one part used
        // twice.
        if (ref.part.isEmpty()) continue;
        // Lower case, because parts are opened without regard to case: names that differ only in
        // case are one part.
        const QString key = ref.part.toLower();
        if (sheet_of_part.contains(key))
            fail(path, QStringLiteral("its sheets \"%1\" and \"%2\" are one part, %3")
                           .arg(sheet_of_part.value(key), ref.name, ref.part));
        sheet_of_part.insert(key, ref.name);
    }

    Workbook wb;
    for (size_t i = 0; i < refs.size(); ++i) {
        const SheetRef& ref = refs[i];
        // Added before the tests below, so a sheet that is skipped or has no cells still keeps its
        // name and its index in the workbook.
        wb.sheets().emplace_back(ref.name);
        if (only_sheet >= 0 && int(i) != only_sheet) continue;
        // A sheet whose part is absent from the zip stays empty; it does not fail the workbook.
        if (!ref.part.isEmpty() && pkg.has(ref.part))
            read_sheet(pkg, ref.part, ctx, wb.sheets().back());
    }
    return wb;
}

}
