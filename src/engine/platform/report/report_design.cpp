/*
 * Turns a report design written in JSON into a Design, or throws an Error that names the design
 * and what is wrong with it. The text is parsed, merged with the designs it is based on, and only
 * then checked and read, so inherited entries pass the same checks as its own. One routine reads
 * the rows of the design and of each section; it takes the columns before the groups and totals,
 * whose sums are looked up among them. Named SQL pieces are put in during parsing, so they must be
 * defined before a design that uses them is loaded.
 */
#include "engine/platform/report/report_design.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <algorithm>
#include <map>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace report {

// The pointer leads into `columns` and is valid only until that list changes.
const Column* Design::column(const QString& name) const
{
    const int i = column_index(name);
    return i < 0 ? nullptr : &columns[size_t(i)];
}

// Letter case is ignored and -1 means not found. read_body refuses a second column of the same
// name, so in a parsed design there is at most one match.
int Design::column_index(const QString& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

namespace {

std::map<QString, QString>& sql_pieces()
{
    static std::map<QString, QString> pieces;
    return pieces;
}

// The entry of `folder` named `name` without regard to letter case, as the old
// platform's file system found it; the name as given when there is none.
QString find_entry(const QString& folder, const QString& name)
{
    // When nothing matches, the path is still built from the given name, so the caller's own test
    // or open fails with the path that was expected.
    QDir dir(folder);
    // An exact match goes first, so on a file system that tells case apart, "Sales.json" is not
    // answered with "sales.json" when both exist.
    if (dir.exists(name)) return dir.filePath(name);
    for (const QString& e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return dir.filePath(name);
}

// Typed access to the JSON entries of one design. It holds only the origin shown in messages; a
// method either returns a usable value or throws through fail(), so callers test no results.
// text(), number() and flag() treat a null entry like a missing one.
class Reader {
public:
    explicit Reader(QString origin) : origin_(std::move(origin)) {}

    // Being noreturn, it can end a function that has to return a value, as in align().
    [[noreturn]] void fail(const QString& what) const
    {
        throw Error(QString("The report design %1 cannot be used: %2.").arg(origin_, what));
    }

    // Refuses unknown entries so that a misspelt key is reported instead of being silently
    // replaced by its default. The comparison minds letter case.
    void only_keys(const QJsonObject& o, const QStringList& keys, const QString& where) const
    {
        for (const QString& k : o.keys())
            if (!keys.contains(k)) fail(QString("%1 has an unknown entry \"%2\"").arg(where, k));
    }

    // The default replaces a missing or null entry only: an entry of "" is a text and comes back
    // empty.
    QString text(const QJsonObject& o, const QString& key, const QString& def = QString()) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isString()) fail(QString("\"%1\" must be a text").arg(key));
        return v.toString();
    }

    // Both bounds are allowed values, and the default is not tested against them. Fractions are
    // kept, so a caller that needs a whole number cuts them off itself.
    double number(const QJsonObject& o, const QString& key, double def, double lo, double hi) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isDouble() || v.toDouble() < lo || v.toDouble() > hi)
            fail(QString("\"%1\" must be a number from %2 to %3").arg(key).arg(lo).arg(hi));
        return v.toDouble();
    }

    // Only JSON's true and false count; 1 or "true" is refused.
    bool flag(const QJsonObject& o, const QString& key, bool def) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isBool()) fail(QString("\"%1\" must be true or false").arg(key));
        return v.toBool();
    }

    // Returns the name unchanged, so the check can wrap a value where it is read. The rule for a
    // plain name is the database layer's.
    QString identifier(const QString& name, const QString& what) const
    {
        if (!db::is_identifier(name)) fail(QString("%1 \"%2\" is not a plain name").arg(what, name));
        return name;
    }

    // A piece of the design's SQL: one statement, no parameters, no comments.
    QString sql_piece(const QJsonObject& o, const QString& key, const QString& def = QString()) const
    {
        // Runs of white space, line breaks included, become one space, so a statement may be laid
        // out over several lines. This also happens inside quoted SQL texts.
        QString s = text(o, key, def).simplified();
        // Tested before the pieces go in, so it covers the design's own text; a defined piece may
        // hold what a design may not. The characters are refused inside quoted texts as well.
        if (s.contains(';') || s.contains('?') || s.contains("--") || s.contains("/*"))
            fail(QString("the SQL of \"%1\" may not hold ';', '?' or comments").arg(key));
        for (qsizetype at = s.indexOf("{{"); at >= 0; at = s.indexOf("{{", at)) {
            const qsizetype end = s.indexOf("}}", at);
            if (end < 0) fail(QString("the SQL of \"%1\" leaves a {{ unclosed").arg(key));
            const QString name = s.mid(at + 2, end - at - 2).trimmed();
            const auto piece = sql_pieces().find(name);
            if (piece == sql_pieces().end())
                fail(QString("the SQL of \"%1\" names {{%2}}, which is no defined piece").arg(key, name));
            // The brackets keep a piece together: with the piece "a OR b", "{{p}} AND c" becomes
            // "(a OR b) AND c" and not "a OR b AND c", which SQL would group differently.
            s.replace(at, end + 2 - at, "(" + piece->second + ")");
            // Moves past the inserted text and its two brackets, 8 characters for a piece of 6. A
            // {{name}} inside a piece is therefore not expanded, and a piece that names itself
            // cannot keep the loop running.
            at += qsizetype(piece->second.size()) + 2;
        }
        return s;
    }

    Align align(const QJsonObject& o, Align def) const
    {
        const QString a = text(o, "align").toLower();
        if (a.isEmpty()) return def;
        if (a == "left") return Align::Left;
        if (a == "right") return Align::Right;
        if (a == "center" || a == "centre") return Align::Center;
        fail("\"align\" must be left, right or center, not \"" + a + "\"");
    }

    // Looks the columns up in `d`, so these must have been read before. "Amount" sums that
    // column's own field; {"column": "Amount", "field": "net"} keeps the column and sums the field
    // net instead.
    std::vector<Sum> sums(const QJsonValue& v, const Design& d, const QString& where) const
    {
        std::vector<Sum> out;
        if (v.isUndefined() || v.isNull()) return out;
        if (!v.isArray()) fail(where + " \"sums\" must be a list");
        for (const QJsonValue& e : v.toArray()) {
            Sum s;
            if (e.isString()) {
                s.column = e.toString();
            } else if (e.isObject()) {
                const QJsonObject so = e.toObject();
                only_keys(so, {"column", "field"}, where + " sum");
                s.column = text(so, "column");
                s.field = text(so, "field");
            } else {
                fail(where + " sums are column names or {\"column\", \"field\"}");
            }
            const Column* c = d.column(s.column);
            if (!c) fail(QString("%1 sums the unknown column \"%2\"").arg(where, s.column));
            if (c->format != Format::Money && c->format != Format::Number)
                fail(QString("%1 sums the column \"%2\", which is not a number or money column").arg(where, s.column));
            // Takes over the spelling of the column's definition, since the totals later compare
            // these names exactly.
            s.column = c->name;
            if (s.field.isEmpty()) s.field = c->field;
            identifier(s.field, "the summed field");
            out.push_back(s);
        }
        return out;
    }

private:
    QString origin_;
};

}

// A second definition of the same name replaces the first, and designs already parsed keep the
// text they were given.
void define_sql_piece(const QString& name, const QString& sql) { sql_pieces()[name] = sql; }

QString design_path(const QString& name)
{
    // The name becomes part of a path. It has to start with a letter, digit or underscore and can
    // hold no slash or backslash, so it stays within the reports folder: "Day Book-2" passes,
    // "../x" does not.
    static const QRegularExpression plain("^[A-Za-z0-9_][A-Za-z0-9_ .\\-]*$");
    if (!plain.match(name).hasMatch() || name.contains(".."))
        throw Error(QString("\"%1\" is not a valid report name.").arg(name));
    // The folder and then the file are each matched without regard to case, so
    // "reports/daybook.json" serves the name "DayBook".
    const QString folder = find_entry(platform::program_folder(), "Reports");
    return find_entry(folder, name + ".json");
}

Design load_design(const QString& path)
{
    QFile f(path);
    // Tested apart from opening, so that a missing design and one that cannot be read give
    // different messages.
    if (!f.exists())
        throw Error(QString("The report design \"%1\" cannot be found: %2 does not exist.")
                        .arg(QFileInfo(path).completeBaseName(), QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QString("The report design %1 cannot be opened: %2.").arg(QDir::toNativeSeparators(path), f.errorString()));
    Design d = parse_design(f.readAll(), QDir::toNativeSeparators(path));
    // parse_design gets the path only as a text for its messages, so it is stored here, in the
    // form the caller gave.
    d.path = path;
    return d;
}

namespace {

// An array or a bare value is valid JSON too, hence the separate test for an object.
QJsonObject json_object(const QByteArray& json, const Reader& r)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError)
        r.fail(QString("it is not valid JSON (%1 at byte %2)").arg(pe.errorString()).arg(pe.offset));
    if (!doc.isObject()) r.fail("it must be one JSON object");
    return doc.object();
}

// A design naming a "base" design takes every entry of it that it does not give itself;
// "page", "source" and "values" are taken entry by entry.
QJsonObject with_base(QJsonObject o, const Reader& r, int depth)
{
    if (!o.contains("base")) return o;
    // The design itself is depth 0, so a chain of five bases still loads and a sixth is refused.
    // Without this limit, two designs that name each other would recurse without end.
    if (depth > 4) r.fail("its \"base\" designs name each other in a circle");
    if (!o.value("base").isString()) r.fail("\"base\" must be the name of a design");
    const QString path = design_path(o.value("base").toString());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        r.fail(QString("its base design \"%1\" cannot be found").arg(o.value("base").toString()));
    // The base is merged with its own base first, so the nearest design wins. The same Reader goes
    // along, and an error in a base is therefore reported under the design being loaded.
    const QJsonObject base = with_base(json_object(f.readAll(), r), r, depth + 1);
    // The entry has done its work and must go, because parse_design does not list "base" among the
    // known entries.
    o.remove("base");
    QJsonObject merged = base;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString k = it.key();
        // The merge goes one level deep: "page" {"size": "A5"} over {"size": "A4", "font_size": 9}
        // gives A5 with size 9. Lists such as "columns" are replaced whole. A null counts as
        // given, so a null "orientation" hides the base's and reads as portrait.
        if ((k == "page" || k == "source" || k == "values") && base.value(k).isObject() && it.value().isObject()) {
            QJsonObject part = base.value(k).toObject();
            const QJsonObject own = it.value().toObject();
            for (auto p = own.begin(); p != own.end(); ++p) part.insert(p.key(), p.value());
            merged.insert(k, part);
        } else {
            merged.insert(k, it.value());
        }
    }
    return merged;
}

// Serves titles and closing lines. `extra_keys` admits the entries only the caller knows, and
// `object` hands the JSON back for it to read them; for a line given as a plain text `object`
// stays untouched.
TitleLine title_line(const QJsonValue& v, const Reader& r, const QStringList& extra_keys, QJsonObject* object)
{
    TitleLine t;
    if (v.isString()) {
        t.text = v.toString();
    } else if (v.isObject()) {
        const QJsonObject to = v.toObject();
        r.only_keys(to, QStringList{"text", "size", "bold", "align"} + extra_keys, "a title line");
        t.text = r.text(to, "text");
        t.size = r.number(to, "size", 0, 0, 36);
        t.bold = r.flag(to, "bold", false);
        t.align = r.align(to, Align::Center);
        if (object) *object = to;
    } else {
        r.fail("a title line is a text or {\"text\": ...}");
    }
    return t;
}

// The rows of a design or of one of its sections: data source, columns, groups, totals
// and the text shown when there is no row.
void read_body(const QJsonObject& o, Design& d, const Reader& r, bool section)
{
    // Fills the source, columns, groups, totals and empty text of `d`, which may be the design or
    // one section. `d` must come in without columns, as those read here are added to what it
    // holds.
    if (!o.value("source").isObject()) r.fail("\"source\" is missing");
    const QJsonObject src = o.value("source").toObject();
    QStringList keys{"table", "tables", "select", "from", "where", "order_by"};
    // A section that gives "common" is refused as having an unknown entry, and the read of it
    // further down then yields an empty text.
    if (!section) keys << "common";
    r.only_keys(src, keys, "\"source\"");
    // The short form: "table": "Sales" gives the pair Sales, Sales and a "from" of Sales. The long
    // form lists its tables and has to write "from" itself, so mixing the two would leave two
    // answers to what "from" is.
    if (src.contains("table")) {
        if (src.contains("tables") || src.contains("from"))
            r.fail("\"source\" names either one \"table\" or \"tables\" with \"from\"");
        const QString t = r.identifier(r.text(src, "table"), "the table");
        d.source.tables.push_back({t, t});
        d.source.from = t;
    } else {
        const QJsonValue tv = src.value("tables");
        if (tv.isArray()) {
            for (const QJsonValue& e : tv.toArray()) {
                const QString t = r.identifier(e.toString(), "the table");
                d.source.tables.push_back({t, t});
            }
        } else if (tv.isObject()) {
            // An object gives a table a name of its own: {"s": "Sales"} becomes the pair s, Sales.
            // QJsonObject runs through its keys in sorted order, so the tables do not keep the
            // order of the design.
            const QJsonObject to = tv.toObject();
            for (auto it = to.begin(); it != to.end(); ++it)
                d.source.tables.push_back({r.identifier(it.key(), "the table name"),
                                           r.identifier(it.value().toString(), "the table")});
        }
        // This also catches a source that gives neither "table" nor "tables".
        if (d.source.tables.empty()) r.fail("\"source\" names no table");
        d.source.from = r.sql_piece(src, "from");
        if (d.source.from.isEmpty()) r.fail("\"source\" has \"tables\" but no \"from\"");
    }
    d.source.select = r.sql_piece(src, "select", "*");
    // The default above covers only a missing entry; a "select" of "" or of blanks arrives here
    // empty.
    if (d.source.select.isEmpty()) d.source.select = "*";
    d.source.where = r.sql_piece(src, "where");
    d.source.order_by = r.sql_piece(src, "order_by");
    d.source.common = r.sql_piece(src, "common");

    // Anything but a list reads as an empty one and gets the same message as missing columns.
    const QJsonArray cols = o.value("columns").toArray();
    if (cols.isEmpty()) r.fail("it has no \"columns\"");
    for (const QJsonValue& v : cols) {
        if (!v.isObject()) r.fail("a column is a JSON object");
        const QJsonObject co = v.toObject();
        r.only_keys(co, {"name", "heading", "field", "width", "align", "format", "decimals", "grouping", "blank_zero", "wrap"},
                    "a column");
        Column c;
        c.field = r.identifier(r.text(co, "field"), "the column's field");
        // A column without a name goes by its field, so two columns that show the same field need
        // a name on at least one of them.
        c.name = r.text(co, "name", c.field);
        // Sums and total texts refer to columns by name, so a double name would always mean the
        // first. "amount" and "Amount" count as the same.
        if (d.column(c.name)) r.fail("two columns are named \"" + c.name + "\"");
        c.heading = r.text(co, "heading");
        // Fractions are cut off: a width of 12.9 becomes 12.
        c.width = int(r.number(co, "width", 10, 1, 200));
        const QString fmt = r.text(co, "format", "text").toLower();
        if (fmt == "text") c.format = Format::Text;
        else if (fmt == "number") c.format = Format::Number;
        else if (fmt == "money") c.format = Format::Money;
        else if (fmt == "date") c.format = Format::Date;
        else r.fail("a column's format must be text, number, money or date, not \"" + fmt + "\"");
        // Only the default depends on this: numbers and money stand right and the rest left,
        // unless the column gives its own "align".
        const bool numeric = c.format == Format::Number || c.format == Format::Money;
        c.align = r.align(co, numeric ? Align::Right : Align::Left);
        // Without an entry a number column shows no decimals, while a money column gets 2.
        c.decimals = int(r.number(co, "decimals", c.format == Format::Number ? 0 : 2, 0, 4));
        c.grouping = r.flag(co, "grouping", false);
        c.blank_zero = r.flag(co, "blank_zero", false);
        c.wrap = r.flag(co, "wrap", false);
        if (c.wrap && c.format != Format::Text) r.fail("the column \"" + c.name + "\" wraps, and only a text column can");
        d.columns.push_back(c);
    }

    // Groups keep the order of the design, and a missing list means none. Their sums need the
    // columns, which are complete at this point.
    for (const QJsonValue& v : o.value("groups").toArray()) {
        const QJsonObject go = v.toObject();
        r.only_keys(go, {"field", "header", "footer", "sums"}, "a group");
        Group g;
        g.field = r.identifier(r.text(go, "field"), "the group's field");
        g.header = r.text(go, "header");
        g.footer_label = r.text(go, "footer");
        g.sums = r.sums(go.value("sums"), d, "a group");
        d.groups.push_back(g);
    }
    // The entry's presence is enough: an empty object sets totals with the label "Total" and no
    // sums, while a design without the entry leaves them unset.
    if (o.contains("totals")) {
        const QJsonObject tot = o.value("totals").toObject();
        r.only_keys(tot, {"label", "sums", "texts"}, "\"totals\"");
        Totals t;
        t.label = r.text(tot, "label", "Total");
        t.sums = r.sums(tot.value("sums"), d, "\"totals\"");
        const QJsonValue texts = tot.value("texts");
        // A null is refused here, unlike in most entries, because only a missing "texts" is let
        // through.
        if (!texts.isUndefined() && !texts.isObject()) r.fail("\"totals\" \"texts\" must be an object of column names");
        const QJsonObject to = texts.toObject();
        for (auto it = to.begin(); it != to.end(); ++it) {
            const Column* c = d.column(it.key());
            if (!c) r.fail(QString("\"totals\" shows a text in the unknown column \"%1\"").arg(it.key()));
            if (!it.value().isString()) r.fail(QString("\"totals\" text of \"%1\" must be a text").arg(it.key()));
            // One cell of the totals line cannot hold both a sum and a text. Both names come from
            // the column's definition, so the exact comparison also finds entries that were
            // written in another case.
            for (const Sum& sum : t.sums)
                if (sum.column == c->name)
                    r.fail(QString("\"totals\" both sums and shows a text in the column \"%1\"").arg(c->name));
            t.texts.push_back({c->name, it.value().toString()});
        }
        d.totals = t;
    }
    d.empty_text = r.text(o, "empty_text");
}

}

Design parse_design(const QByteArray& json, const QString& origin)
{
    // One Reader serves the whole parse, so each message names the same origin, whether the entry
    // came from the design, a section or a base.
    Reader r(origin);
    const QJsonObject o = with_base(json_object(json, r), r, 0);
    // "comment" is accepted and not read, which gives authors a place for notes in a format that
    // has none. The check follows the merge and so covers inherited entries too.
    r.only_keys(o, {"format", "title", "page", "titles", "titles_every_page", "source", "columns", "groups",
                    "totals", "closing", "values", "page_footer", "empty_text", "sections", "use_sections", "comment"},
                "the design");
    if (o.contains("format") && r.number(o, "format", 1, 1, 1) != 1) r.fail("only format 1 is known");

    Design d;
    d.title = r.text(o, "title");

    // Without a "page" this is an empty object, and the reads below fall back to A4, portrait and
    // the initial values of Design.
    const QJsonObject page = o.value("page").toObject();
    r.only_keys(page, {"size", "orientation", "margin_mm", "font", "font_size"}, "\"page\"");
    const QString size = r.text(page, "size", "A4").toLower();
    if (size == "a4") d.page_size = QPageSize::A4;
    else if (size == "a3") d.page_size = QPageSize::A3;
    else if (size == "a5") d.page_size = QPageSize::A5;
    else if (size == "letter") d.page_size = QPageSize::Letter;
    else if (size == "legal") d.page_size = QPageSize::Legal;
    else r.fail("the page size must be A4, A3, A5, Letter or Legal, not \"" + size + "\"");
    const QString orient = r.text(page, "orientation", "portrait").toLower();
    if (orient == "portrait") d.orientation = QPageLayout::Portrait;
    else if (orient == "landscape") d.orientation = QPageLayout::Landscape;
    else r.fail("the orientation must be portrait or landscape, not \"" + orient + "\"");
    d.margin_mm = r.number(page, "margin_mm", d.margin_mm, 0, 50);
    d.font_family = r.text(page, "font", d.font_family);
    d.font_size = r.number(page, "font_size", d.font_size, 5, 24);

    d.titles_every_page = r.flag(o, "titles_every_page", true);
    for (const QJsonValue& v : o.value("titles").toArray()) d.titles.push_back(title_line(v, r, {}, nullptr));
    for (const QJsonValue& v : o.value("closing").toArray()) {
        QJsonObject co;
        ClosingLine c;
        // `co` stays empty for a line given as a plain text, which therefore has no "when" and is
        // set to the left.
        c.line = title_line(v, r, {"when"}, &co);
        // title_line centres a line that gives no alignment, as suits a title; a closing line
        // starts at the left instead.
        if (!co.contains("align")) c.line.align = Align::Left;
        c.when = r.text(co, "when");
        // An empty "when" means the line has no condition; any other must be a field name.
        if (!c.when.isEmpty()) r.identifier(c.when, "the closing line's field");
        d.closing.push_back(c);
    }
    const QJsonObject values = o.value("values").toObject();
    // The names of the values are free, so only their type is checked.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.value().isString()) r.fail(QString("the value \"%1\" must be a text").arg(it.key()));
        d.values[it.key()] = it.value().toString();
    }

    const bool has_sections = o.contains("sections");
    // A design with sections may do without rows of its own. Once it gives "source" or "columns"
    // it is read in full, so "columns" alone fails for want of a source.
    if (!has_sections || o.contains("source") || o.contains("columns")) read_body(o, d, r, false);
    else d.empty_text = r.text(o, "empty_text");
    if (has_sections) {
        if (!o.value("sections").isArray() || o.value("sections").toArray().isEmpty())
            r.fail("\"sections\" must be a list of sections");
        for (const QJsonValue& v : o.value("sections").toArray()) {
            if (!v.isObject()) r.fail("a section is a JSON object");
            const QJsonObject so = v.toObject();
            r.only_keys(so, {"name", "heading", "source", "columns", "groups", "totals", "empty_text", "comment"},
                        "a section");
            Design sec;
            // A section is held as a Design whose title is its name; "use_sections" below finds it
            // by that, and the text for the reader is in `heading`.
            sec.title = r.text(so, "name");
            sec.heading = r.text(so, "heading");
            read_body(so, sec, r, true);
            d.sections.push_back(std::move(sec));
        }
    }
    // A design built on a base of many sections prints those it names, in its order.
    if (o.contains("use_sections")) {
        if (!has_sections) r.fail("\"use_sections\" names sections, but the design has none");
        std::vector<Design> used;
        for (const QJsonValue& v : o.value("use_sections").toArray()) {
            const QString name = v.toString();
            // Letter case is ignored, and of two sections with the same name the first is taken.
            auto it = std::find_if(d.sections.begin(), d.sections.end(),
                                   [&](const Design& sec) { return sec.title.compare(name, Qt::CaseInsensitive) == 0; });
            // A section without a name has an empty title, so an empty name would match it; it is
            // refused instead.
            if (name.isEmpty() || it == d.sections.end()) r.fail("\"use_sections\" names the unknown section \"" + name + "\"");
            // Copied and not moved, because the list may name the same section twice.
            used.push_back(*it);
        }
        d.sections = std::move(used);
    }
    // A missing entry keeps the initial footer of Design, while "" removes it.
    d.page_footer = r.text(o, "page_footer", d.page_footer);
    return d;
}

}
