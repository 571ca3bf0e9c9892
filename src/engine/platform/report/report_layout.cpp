#include "engine/platform/report/report_layout.h"
#include <algorithm>
#include <QHash>
#include <QRegularExpression>
#include <QSizeF>
#include <cmath>
#include <limits>
#include <optional>

namespace report {

double line_height(double size) { return std::round(size * 14.5) / 10.0; }

QSizeF Layout::page_points() const
{
    const QSizeF s = QPageSize(page_size).size(QPageSize::Point);
    return orientation == QPageLayout::Landscape ? QSizeF(s.height(), s.width()) : s;
}

std::vector<double> column_widths_pt(const Layout& layout) { return column_widths_pt(layout, layout.columns); }

std::vector<double> column_widths_pt(const Layout& layout, const std::vector<Column>& columns)
{
    const double width = layout.page_points().width() - 2 * layout.margin_pt;
    int total = 0;
    for (const Column& c : columns) total += c.width;
    std::vector<double> out;
    for (const Column& c : columns) out.push_back(width * c.width / std::max(1, total));
    return out;
}

QString Layout::footer_of(int page_index) const
{
    QString t = page_footer;
    t.replace("{page}", QString::number(first_page + page_index + 1));
    t.replace("{pages}", QString::number(page_total.value_or(qint64(pages.size()))));
    return t;
}

namespace {
// Digits grouped the Indian way in one pass over a plain number's characters.
QString grouped(const QString& s)
{
    const qsizetype sign = s.startsWith('-') ? 1 : 0;
    qsizetype point = s.indexOf('.');
    if (point < 0) point = s.size();
    const qsizetype whole = point - sign;
    if (whole <= 3) return s;
    QString out;
    out.reserve(s.size() + whole / 2);
    out.append(QStringView(s).left(sign));
    // The first group has one or two digits, the ones after two, the last three.
    const qsizetype head = whole - 3;
    for (qsizetype i = 0; i < head; ++i) {
        if (i > 0 && (head - i) % 2 == 0) out.append(',');
        out.append(s.at(sign + i));
    }
    out.append(',');
    out.append(QStringView(s).mid(sign + head));
    return out;
}
}

QString indian_grouping(const QString& plain_number) { return grouped(plain_number); }

namespace {

QString number_text(double x, int decimals, bool grouping)
{
    QString s = QString::number(x, 'f', decimals);
    if (s.startsWith('-') && s.count(QRegularExpression("[1-9]")) == 0) s.remove(0, 1);  // no "-0.00"
    return grouping ? indian_grouping(s) : s;
}

QString money_text(Money m, int decimals, bool grouping)
{
    const QString s = m.round(decimals).to_string(decimals);
    return grouping ? indian_grouping(s) : s;
}

QVariant field_of(const db::Row& r, const db::Row* common, const QString& field)
{
    int i = r.index_of(field);
    if (i >= 0) return r.value(i);
    if (common && (i = common->index_of(field)) >= 0) return common->value(i);
    throw Error(QString("The report's data source gives no field \"%1\".").arg(field));
}

QString key_of(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}

void Acc::add(const QVariant& v, Format f)
{
    if (v.isNull()) return;  // an invalid value is null too
    if (f == Format::Money) money += Money::from_db(v);
    else number += v.toDouble();
}

QString Acc::text(const Column& c) const
{
    if (c.format == Format::Money) return money_text(money, c.decimals, c.grouping);
    return number_text(number, c.decimals, c.grouping);
}

qint64 TextStore::add(QStringView text)
{
    // Blocks of a million characters: no allocation a text, and a block never moves.
    constexpr size_t kBlock = size_t(1) << 20;
    const size_t n = size_t(text.size());
    if (blocks_.empty() || blocks_.back().size() + n > blocks_.back().capacity()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlock, n));
    }
    std::u16string& b = blocks_.back();
    const qint64 at = (qint64(blocks_.size() - 1) << 32) | qint64(b.size());
    b.append(reinterpret_cast<const char16_t*>(text.utf16()), n);
    return at;
}

QString TextStore::text(qint64 at, quint32 length) const
{
    if (length == 0) return QString();
    const std::u16string& b = blocks_[size_t(at >> 32)];
    return QString(reinterpret_cast<const QChar*>(b.data() + (at & 0xffffffff)), qsizetype(length));
}

namespace {
// The day of a date as read: a year's rows hold a few hundred dates, each read once.
qint64 day_of(const QVariant& v)
{
    static thread_local QHash<QString, qint64> days;
    const bool text = v.typeId() == QMetaType::QString;
    if (text) {
        const auto it = days.constFind(*static_cast<const QString*>(v.constData()));
        if (it != days.constEnd()) return *it;
    }
    const QDate d = db::to_date(v);
    const qint64 day = d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min();
    if (text) {
        if (days.size() > 10000) days.clear();
        days.insert(*static_cast<const QString*>(v.constData()), day);
    }
    return day;
}
}

Cell cell_of(const QVariant& v, const Column& c, TextStore& texts)
{
    Cell cell;
    if (v.isNull()) return cell;  // an invalid value is null too
    const auto text = [&](const QString& t) {
        cell.kind = Cell::Text;
        cell.length = quint32(t.size());
        cell.units = t.isEmpty() ? 0 : texts.add(t);
    };
    switch (c.format) {
    case Format::Text:
        // A text is copied into the store straight from the value read.
        if (v.typeId() == QMetaType::QString) text(*static_cast<const QString*>(v.constData()));
        else text(v.toString());
        break;
    case Format::Date: {
        const qint64 day = day_of(v);
        if (day == std::numeric_limits<qint64>::min()) {
            text(v.toString());
        } else {
            cell.kind = Cell::Day;
            cell.units = day;
        }
        break;
    }
    case Format::Money:
        cell.kind = Cell::Money;
        cell.units = Money::from_db(v).units();
        break;
    case Format::Number:
        cell.kind = Cell::Number;
        cell.number = v.toDouble();
        break;
    }
    return cell;
}

QString cell_text(const Cell& cell, const Column& c, const TextStore& texts)
{
    switch (cell.kind) {
    case Cell::Null:
        return QString();
    case Cell::Text:
        return texts.text(cell.units, cell.length);
    case Cell::Day: {
        // A report of a year's rows has a few hundred days: each day's text is made once.
        static thread_local QHash<qint64, QString> days;
        auto it = days.find(cell.units);
        if (it == days.end()) it = days.insert(cell.units, QDate::fromJulianDay(cell.units).toString("dd-MM-yyyy"));
        return *it;
    }
    case Cell::Money: {
        const Money m = Money::from_units(cell.units);
        if (c.blank_zero && m.round(c.decimals).is_zero()) return QString();
        return money_text(m, c.decimals, c.grouping);
    }
    case Cell::Number: {
        const double x = cell.number;
        if (c.blank_zero && std::abs(x) < 0.5 * std::pow(10.0, -c.decimals)) return QString();
        return number_text(x, c.decimals, c.grouping);
    }
    }
    return QString();
}

QString format_value(const QVariant& v, const Column& c)
{
    TextStore texts;
    return cell_text(cell_of(v, c, texts), c, texts);
}

namespace {

// Each line of a text wrapped in a column `width` characters wide, as `line(start, length)`.
template <typename F> void each_wrapped_line(QStringView text, int width, F&& line)
{
    width = std::max(1, width);
    const qsizetype n = text.size();
    if (n == 0) {
        line(0, 0);
        return;
    }
    qsizetype pos = 0;
    for (int count = 0; pos < n && count < kMostRowLines; ++count) {
        const qsizetype newline = text.indexOf(u'\n', pos);
        if (newline >= 0 && newline - pos <= width) {
            line(pos, newline - pos);
            pos = newline + 1;
            continue;
        }
        if (n - pos <= width) {
            line(pos, n - pos);
            return;
        }
        // The last blank that fits (one just after the width ends a line of the width).
        qsizetype cut = pos + width;
        while (cut > pos && text[cut] != u' ') --cut;
        qsizetype next = 0;
        if (cut > pos) {
            qsizetype end = cut;
            while (end > pos && text[end - 1] == u' ') --end;
            line(pos, end - pos);
            next = cut;
        } else {
            line(pos, width);
            next = pos + width;
        }
        while (next < n && text[next] == u' ') ++next;
        pos = next;
    }
}

// The text of a wrapping cell: a wrapping column holds a text.
QString wrapping_text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}

QStringList wrapped_lines(const QString& text, int width)
{
    QStringList out;
    each_wrapped_line(text, width, [&](qsizetype at, qsizetype length) { out << text.mid(at, length); });
    return out;
}

int wrapped_line_count(QStringView text, int width)
{
    int n = 0;
    each_wrapped_line(text, width, [&n](qsizetype, qsizetype) { ++n; });
    return n;
}

int row_lines(const Design& design, const db::Row& row)
{
    int lines = 1;
    for (const Column& c : design.columns) {
        if (!c.wrap) continue;
        const int i = row.index_of(c.field);
        if (i >= 0) lines = std::max(lines, wrapped_line_count(wrapping_text(row.value(i)), c.width));
    }
    return lines;
}

bool wraps(const Design& design)
{
    return std::any_of(design.columns.begin(), design.columns.end(), [](const Column& c) { return c.wrap; });
}

Line Layout::line(size_t page, size_t i) const
{
    const Entry& e = entries[pages[page].first + i];
    if (e.block < 0) return lines[e.index];
    const RowBlock& b = blocks[size_t(e.block)];
    const std::vector<Column>& cols = columns_of_section(b.section);
    Line l;
    l.kind = Line::Detail;
    l.size = font_size;
    l.section = b.section;
    l.height = e.lines;
    l.cells.reserve(b.columns);
    const size_t first = size_t(e.index) * b.columns;
    for (size_t c = 0; c < b.columns; ++c) {
        QString text = cell_text(b.cells[first + c], cols[c], texts);
        if (cols[c].wrap) {
            // The row's lines on this page, one under another.
            if (text.size() > cols[c].width || text.contains(u'\n') || e.first_line > 0)
                text = wrapped_lines(text, cols[c].width).mid(e.first_line, e.lines).join(u'\n');
        } else if (e.first_line > 0) {
            text.clear();  // a row run on from the page before: its other cells stand there
        }
        l.cells.push_back(std::move(text));
    }
    return l;
}

Line::Kind Layout::kind_of(size_t page, size_t i) const
{
    const Entry& e = entries[pages[page].first + i];
    return e.block < 0 ? lines[e.index].kind : Line::Detail;
}

QString fill_placeholders(const QString& text, const Values& values, const db::Row* row, const db::Row* common)
{
    static const QRegularExpression ph("\\{([A-Za-z_][A-Za-z0-9_]*)(?::(date|money|number|amount|text))?\\}");
    QString out;
    qsizetype last = 0;
    auto it = ph.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1);
        const QString fmt = m.captured(2);
        bool found = false;
        for (const auto& [k, v] : values) {
            if (k.compare(name, Qt::CaseInsensitive) == 0) { out += v; found = true; break; }
        }
        if (found) continue;
        const db::Row* from = row && row->index_of(name) >= 0 ? row : common;
        const int i = from ? from->index_of(name) : -1;
        if (i < 0) continue;
        Column c;
        c.format = fmt == "date" ? Format::Date : fmt == "money" ? Format::Money
                 : fmt == "number" || fmt == "amount" ? Format::Number : Format::Text;
        // An amount held as a plain number (a box's figure) reads as the money beside it.
        c.grouping = c.format == Format::Money || fmt == "amount";
        out += format_value(from->value(i), c);
    }
    out += text.mid(last);
    return out;
}

namespace {

// Whether a group's field holds the same value on two rows, as their texts compare: values of
// one kind compare directly (a year's rows need no text made for each).
bool same_key(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull() || a.typeId() != b.typeId()) return key_of(a) == key_of(b);
    switch (a.typeId()) {
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
    case QMetaType::Int: return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
    case QMetaType::QString: return *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
    default: return key_of(a) == key_of(b);
    }
}

}

bool LayoutMark::same_place(const LayoutMark& o) const
{
    if (page != o.page || used != o.used || page_lines != o.page_lines || fresh != o.fresh ||
        after_heading != o.after_heading || rows != o.rows || keys.size() != o.keys.size() ||
        group_sums != o.group_sums || totals != o.totals)
        return false;
    for (size_t g = 0; g < keys.size(); ++g)
        if (rows > 0 && !same_key(keys[g], o.keys[g])) return false;
    return true;
}

// Lays out one block of rows at a time, a row as it comes: the page it falls on, its group
// headers and subtotals, its cells kept until its page is drawn. Only the block's first and
// previous rows are held (the placeholders of the titles, closing lines and group footers).
//
// Counting, it places the lines as laying out would and keeps none of them: the rows are
// told by their runs (advance) or handed over (the sections'), and what it reaches is the
// place (mark) and the pages begun. Laying out from a mark, it begins on the page under way
// there; the lines of that page before the mark are another layout's.
class LayoutBuilder {
public:
    LayoutBuilder(const Design& d, const Values& values, Layout& out, const RowProgress& progress, const db::Row* common,
                  bool counting = false)
        : d_(d), b_(&d), values_(values), out_(out), progress_(progress), common_(common), counting_(counting)
    {
    }

    // The title lines, filled from the report's first row; the first page.
    void start(const db::Row* first)
    {
        prepare(first);
        if (!d_.columns.empty()) set_block(d_, -1);
        new_page();
        if (!d_.columns.empty()) begin_block();
        started_ = true;
    }

    // The design's own rows from `m` on (the titles filled from the report's first row).
    void resume(const db::Row* first, const LayoutMark& m)
    {
        prepare(first);
        set_block(d_, -1);
        begin_block();
        count_ = m.rows;
        keys_ = m.keys;
        group_sums_ = m.group_sums;
        totals_ = m.totals;
        pages_ = m.page;
        if (m.fresh) {
            new_page();
        } else {
            ++pages_;
            if (!counting_) out_.pages.push_back(Page{out_.entries.size(), 0});
            used_ = m.used;
            page_lines_ = m.page_lines;
            after_heading_ = m.after_heading;
            fresh_ = false;
        }
        started_ = true;
    }

    // The report's first row, for the closing lines (a layout begun at a mark).
    void hold_first(const db::Row* first) { if (first) first_ = first; }

    LayoutMark mark() const
    {
        return LayoutMark{pages_ - 1, used_, page_lines_, fresh_, after_heading_, count_, keys_, group_sums_, totals_};
    }
    qint64 pages() const { return pages_; }

    // The design's own rows, in order (the first one starts the report).
    void lay_out_row(const db::Row& r)
    {
        take(r);
        prev_ = &r;
    }
    void lay_out_row(db::Row&& r)
    {
        if (!started_) {
            first_held_ = r;
            first_ = &first_held_;
            start(first_);
        }
        take(r);
        held_ = std::move(r);
        prev_ = &held_;
    }

    // Counting: rows of the design's own block told by their run.
    void advance(const Run& run)
    {
        if (run.rows <= 0) return;
        const Design& d = *b_;
        if (!fields_found_) find_sums();
        const size_t changed = changed_group([&](size_t g) -> const QVariant& { return run.keys[g]; });
        if (count_ > 0)
            for (size_t g = d.groups.size(); g-- > changed;) close_group(g, nullptr);
        for (size_t g = changed; g < d.groups.size(); ++g) open_group(g, run.keys[g], nullptr);
        qint64 at = 0;
        for (const auto& [row, lines] : run.tall) {
            put_rows(row - at);
            put_row(0, lines);
            at = row + 1;
        }
        put_rows(run.rows - at);
        const auto sum_of = [&run](const QString& field) {
            for (const auto& [name, sum] : run.sums)
                if (name.compare(field, Qt::CaseInsensitive) == 0) return sum;
            throw Error(QString("The report's rows give no sum of \"%1\".").arg(field));
        };
        for (size_t g = 0; g < d.groups.size(); ++g)
            for (size_t s = 0; s < d.groups[g].sums.size(); ++s)
                group_sums_[g][s].money += sum_of(sum_field(d.groups[g].sums[s]));
        if (d.totals)
            for (size_t s = 0; s < d.totals->sums.size(); ++s) totals_[s].money += sum_of(sum_field(d.totals->sums[s]));
        count_ += run.rows;
    }

    // The design's own block ended: then the sections, each under its heading, and the
    // closing lines (from the report's first row: a document's totals and words stand there).
    void finish(const std::vector<db::Rows>& section_rows, const db::Row* first)
    {
        if (!first) first = first_;
        for (size_t i = 0; !first && i < section_rows.size(); ++i)
            if (!section_rows[i].empty()) first = &section_rows[i].front();
        if (!started_) start(first);
        if (!d_.columns.empty()) end_block();
        for (size_t i = 0; i < d_.sections.size(); ++i) {
            const Design& sec = d_.sections[i];
            if (!sec.heading.isEmpty()) {
                Line l;
                l.kind = Line::GroupHeader;
                l.text = fill_placeholders(sec.heading, values_, first, common_);
                l.size = d_.font_size + 1;
                l.bold = true;
                // A section's heading never stands alone at the foot of a page.
                if (used_ + line_height(l.size) + 2 * line_height(d_.font_size) > full_) {
                    heading_ = -1;
                    new_page();
                }
                put_line(std::move(l));
            }
            set_block(sec, int(i));
            if (used_ + line_height(size_of(heading_)) * 2 > full_) new_page();  // brings the heading
            else add(heading_);
            begin_block();
            prev_ = nullptr;
            if (i < section_rows.size())
                for (const db::Row& r : section_rows[i]) lay_out_row(r);
            end_block();
        }
        if (first) closing(*first);
    }

private:
    const Design& d_;
    const Design* b_;     // the block being laid out: the design itself or one of its sections
    int section_ = -1;
    const Values& values_;
    Layout& out_;
    const RowProgress& progress_;
    const db::Row* common_;     // the fields the design's own rows hold alike
    const bool counting_;
    std::vector<int> titles_;   // lines of out_.lines
    int heading_ = -1;          // the block's heading line in out_.lines; -1 none
    bool heading_cells_ = false;  // the heading has cells: it stands at the top of each page
    double full_ = 0;     // usable height of a page
    double row_height_ = 0;
    bool started_ = false;
    db::Row first_held_, held_;
    const db::Row* first_ = nullptr;
    const db::Row* prev_ = nullptr;

    // The page under way: the pages begun, the room used on the last, its lines, whether it
    // holds nothing but what every page starts with, whether its last line is the heading.
    qint64 pages_ = 0;
    double used_ = 0;
    qint64 page_lines_ = 0;
    bool fresh_ = true;
    bool after_heading_ = false;
    // Counting: the one line of out_.lines that the group, total and closing lines take in turn.
    int scratch_ = -1;

    // The block under way: its rows so far, its groups' values and sums, its grand total, the
    // fields' places in its rows (found at its first row: every row of a source has the same).
    qint64 count_ = 0;
    quint32 stored_ = 0;
    bool fields_found_ = false;
    RowBlock* store_ = nullptr;
    int store_index_ = -1;
    std::vector<QVariant> keys_;
    std::vector<std::vector<Acc>> group_sums_;
    std::vector<Acc> totals_;
    std::vector<int> group_at_, column_at_, total_at_;
    std::vector<size_t> wrap_columns_;  // the block's columns that wrap
    std::vector<std::vector<int>> group_sum_at_;
    std::vector<std::vector<Format>> group_sum_format_;
    std::vector<Format> total_format_;

    // The title lines and the page's measures.
    void prepare(const db::Row* first)
    {
        for (const TitleLine& t : d_.titles) {
            const QString text = fill_placeholders(t.text, values_, first, common_);
            // A line made only of empty values (a firm without an address) is left out.
            if (text.trimmed().isEmpty() && !t.text.trimmed().isEmpty()) continue;
            Line l;
            l.kind = Line::Title;
            l.text = text;
            l.size = t.size > 0 ? t.size : d_.font_size;
            l.bold = t.bold;
            l.align = t.align;
            titles_.push_back(keep(std::move(l)));
        }
        const QSizeF page = out_.page_points();
        const double footer = line_height(d_.font_size) * 2;
        full_ = page.height() - 2 * out_.margin_pt - footer;
        row_height_ = line_height(d_.font_size);
    }

    int keep(Line l)
    {
        out_.lines.push_back(std::move(l));
        return int(out_.lines.size() - 1);
    }

    // A group, total, note or closing line put on the page; counting, only its place.
    void put_line(Line l)
    {
        if (!counting_) {
            put(keep(std::move(l)));
            return;
        }
        if (scratch_ < 0) scratch_ = keep(Line());
        Line& s = out_.lines[size_t(scratch_)];
        s.kind = l.kind;
        s.size = l.size;
        put(scratch_);
    }

    static const QString& sum_field(const Sum& s) { return s.field; }

    void set_block(const Design& b, int section)
    {
        b_ = &b;
        section_ = section;
        Line h;
        h.kind = Line::Heading;
        h.bold = true;
        h.size = d_.font_size;
        h.section = section;
        for (const Column& c : b.columns) h.cells.push_back(c.heading);
        heading_cells_ = !h.cells.empty();
        heading_ = keep(std::move(h));
    }

    void begin_block()
    {
        const Design& d = *b_;
        count_ = 0;
        stored_ = 0;
        fields_found_ = false;
        if (!counting_) {
            out_.blocks.push_back(RowBlock{section_, d.columns.size(), {}});
            store_index_ = int(out_.blocks.size() - 1);
            store_ = &out_.blocks.back();
        }
        keys_.assign(d.groups.size(), QVariant());
        group_sums_.assign(d.groups.size(), {});
        for (size_t g = 0; g < d.groups.size(); ++g) group_sums_[g].assign(d.groups[g].sums.size(), Acc());
        totals_.assign(d.totals ? d.totals->sums.size() : 0, Acc());
        group_at_.clear();
        column_at_.clear();
        total_at_.clear();
        group_sum_at_.clear();
        group_sum_format_.clear();
        total_format_.clear();
        wrap_columns_.clear();
        for (size_t c = 0; c < d.columns.size(); ++c)
            if (d.columns[c].wrap) wrap_columns_.push_back(c);
    }

    // The formats of the sums (counting from runs, which hold no rows).
    void find_sums()
    {
        const Design& d = *b_;
        for (const Group& g : d.groups) {
            group_sum_format_.emplace_back();
            for (const Sum& sum : g.sums) group_sum_format_.back().push_back(d.column(sum.column)->format);
        }
        if (d.totals)
            for (const Sum& sum : d.totals->sums) total_format_.push_back(d.column(sum.column)->format);
        fields_found_ = true;
    }

    void find_fields(const db::Row& row)
    {
        const Design& d = *b_;
        const auto at = [&row](const QString& field) {
            const int i = row.index_of(field);
            if (i < 0) throw Error(QString("The report's data source gives no field \"%1\".").arg(field));
            return i;
        };
        for (const Group& g : d.groups) {
            group_at_.push_back(at(g.field));
            group_sum_at_.emplace_back();
            group_sum_format_.emplace_back();
            for (const Sum& sum : g.sums) {
                group_sum_at_.back().push_back(at(sum.field));
                group_sum_format_.back().push_back(d.column(sum.column)->format);
            }
        }
        for (const Column& c : d.columns) column_at_.push_back(at(c.field));
        if (d.totals)
            for (const Sum& sum : d.totals->sums) {
                total_at_.push_back(at(sum.field));
                total_format_.push_back(d.column(sum.column)->format);
            }
        fields_found_ = true;
    }

    // The outermost group whose value changes on the next row (all of them on the block's
    // first row); the number of groups when none does.
    template <typename KeyOf> size_t changed_group(const KeyOf& key_of_group) const
    {
        const size_t n = b_->groups.size();
        for (size_t g = 0; g < n; ++g)
            if (count_ == 0 || !same_key(key_of_group(g), keys_[g])) return g;
        return n;
    }

    void open_group(size_t g, const QVariant& key, const db::Row* row)
    {
        const Design& d = *b_;
        keys_[g] = key;
        group_sums_[g].assign(d.groups[g].sums.size(), Acc());
        if (d.groups[g].header.isEmpty()) return;
        Line l;
        l.kind = Line::GroupHeader;
        if (row) l.text = fill_placeholders(d.groups[g].header, values_, row, section_ < 0 ? common_ : nullptr);
        l.size = d_.font_size;
        l.bold = true;
        put_line(std::move(l));
    }

    void take(const db::Row& row)
    {
        const Design& d = *b_;
        if (!fields_found_ || group_at_.size() != d.groups.size() || column_at_.size() != d.columns.size()) {
            group_sum_format_.clear();
            total_format_.clear();
            group_at_.clear();
            group_sum_at_.clear();
            column_at_.clear();
            total_at_.clear();
            find_fields(row);
        }
        if (progress_ && count_ % 5000 == 4999 && !progress_(count_ + 1)) throw Cancelled();
        // The outermost group whose value changes here closes it and every inner group.
        const size_t changed = changed_group([&](size_t g) -> const QVariant& { return row.at(group_at_[g]); });
        if (count_ > 0)
            for (size_t g = d.groups.size(); g-- > changed;) close_group(g, prev_);
        for (size_t g = changed; g < d.groups.size(); ++g) open_group(g, row.at(group_at_[g]), &row);
        if (!counting_)
            for (size_t c = 0; c < d.columns.size(); ++c)
                store_->cells.push_back(cell_of(row.at(column_at_[c]), d.columns[c], out_.texts));
        int lines = 1;
        for (const size_t c : wrap_columns_)
            lines = std::max(lines, wrapped_line_count(wrapping_text(row.at(column_at_[c])), d.columns[c].width));
        put_row(stored_, lines);
        if (!counting_) ++stored_;
        for (size_t g = 0; g < d.groups.size(); ++g)
            for (size_t s = 0; s < d.groups[g].sums.size(); ++s)
                group_sums_[g][s].add(row.at(group_sum_at_[g][s]), group_sum_format_[g][s]);
        for (size_t s = 0; s < total_at_.size(); ++s) totals_[s].add(row.at(total_at_[s]), total_format_[s]);
        ++count_;
    }

    void end_block()
    {
        const Design& d = *b_;
        if (count_ == 0) {
            if (!d.empty_text.isEmpty()) {
                Line l;
                l.kind = Line::Note;
                l.text = d.empty_text;
                l.size = d_.font_size;
                put_line(std::move(l));
            }
            return;
        }
        if (progress_ && !progress_(count_)) throw Cancelled();
        for (size_t g = d.groups.size(); g-- > 0;) close_group(g, prev_);
        if (d.totals) put_line(sum_line(Line::Total, d.totals->label, d.totals->sums, totals_, &d.totals->texts));
    }

    Line sum_line(Line::Kind kind, const QString& label, const std::vector<Sum>& sums, const std::vector<Acc>& acc,
                  const std::vector<TotalText>* texts = nullptr) const
    {
        Line l;
        l.kind = kind;
        l.size = d_.font_size;
        l.bold = true;
        l.section = section_;
        if (counting_) return l;
        l.cells.assign(b_->columns.size(), QString());
        std::vector<bool> summed(b_->columns.size(), false);
        for (size_t s = 0; s < sums.size(); ++s) {
            const int i = b_->column_index(sums[s].column);
            l.cells[size_t(i)] = acc[s].text(b_->columns[size_t(i)]);
            summed[size_t(i)] = true;
        }
        if (texts)
            for (const TotalText& t : *texts) {
                const int i = b_->column_index(t.column);
                l.cells[size_t(i)] = fill_placeholders(t.text, values_, first_, section_ < 0 ? common_ : nullptr);
                summed[size_t(i)] = true;
            }
        for (size_t i = 0; i < summed.size(); ++i)
            if (!summed[i]) { l.cells[i] = label; l.label_cell = int(i); break; }
        return l;
    }

    void closing(const db::Row& first)
    {
        for (const ClosingLine& c : d_.closing) {
            if (!c.when.isEmpty()) {
                const QVariant v = field_of(first, common_, c.when);
                if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty()) continue;
                bool number = false;
                const double x = v.toDouble(&number);
                if (number && x == 0) continue;
            }
            const QString text = fill_placeholders(c.line.text, values_, &first, common_);
            if (text.trimmed().isEmpty() && !c.line.text.trimmed().isEmpty()) continue;
            Line l;
            l.kind = Line::Closing;
            l.text = text;
            l.size = c.line.size > 0 ? c.line.size : d_.font_size;
            l.bold = c.line.bold;
            l.align = c.line.align;
            put_line(std::move(l));
        }
    }

    // The group's subtotal line; `last_row` fills the footer's placeholders (none: a group
    // of rows told by their runs, whose footers name no row's field).
    void close_group(size_t g, const db::Row* last_row)
    {
        const Group& grp = b_->groups[g];
        if (grp.sums.empty() && grp.footer_label.isEmpty()) return;
        const QString label = counting_ ? QString()
                                        : fill_placeholders(grp.footer_label, values_, last_row,
                                                            section_ < 0 ? common_ : nullptr);
        put_line(sum_line(Line::Subtotal, label, grp.sums, group_sums_[g]));
    }

    void new_page()
    {
        ++pages_;
        if (!counting_) out_.pages.push_back(Page{out_.entries.size(), 0});
        used_ = 0;
        page_lines_ = 0;
        after_heading_ = false;
        if (pages_ == 1 || d_.titles_every_page) {
            for (const int t : titles_) add(t);
            if (!titles_.empty()) used_ += line_height(d_.font_size) / 2;
        }
        if (heading_ >= 0 && heading_cells_) add(heading_);
        fresh_ = true;
    }

    double size_of(int line) const { return out_.lines[size_t(line)].size; }

    void add(int line)
    {
        used_ += line_height(size_of(line));
        ++page_lines_;
        after_heading_ = out_.lines[size_t(line)].kind == Line::Heading;
        fresh_ = false;
        if (counting_) return;
        out_.entries.push_back(Entry{quint32(line), -1, 0, 1});
        ++out_.pages.back().count;
    }

    // A page breaks before a line that does not fit, unless the page holds nothing yet but its
    // heading.
    bool breaks_before(double height) const { return used_ + height > full_ && page_lines_ > 0 && !after_heading_; }

    void put(int line)
    {
        if (breaks_before(line_height(size_of(line)))) new_page();
        add(line);
    }

    // `n` rows told by their count. Counting, a page begun as the one before it holds as many
    // rows as that one did: a long run passes over its whole pages at once, the page under way
    // left as the rows one by one would leave it.
    void put_rows(qint64 n)
    {
        if (!counting_) {
            for (qint64 i = 0; i < n; ++i) put_row(0);
            return;
        }
        struct Start {
            double used;
            qint64 lines;
            bool after_heading, fresh;
            bool operator==(const Start&) const = default;
        };
        std::optional<Start> last_start;  // how the page under way began, when it began in this run
        qint64 on_page = 0;               // the run's rows on it
        while (n > 0) {
            if (breaks_before(row_height_)) {
                const qint64 held = on_page;
                const std::optional<Start> before = last_start;
                new_page();
                const Start start{used_, page_lines_, after_heading_, fresh_};
                if (before && *before == start && held > 0 && n > held) {
                    const qint64 whole = (n - 1) / held;
                    pages_ += whole;
                    n -= whole * held;
                }
                last_start = start;
                on_page = 0;
            }
            used_ += row_height_;
            ++page_lines_;
            after_heading_ = false;
            fresh_ = false;
            ++on_page;
            --n;
        }
    }

    // A row of `lines` lines: on the page under way when it fits there, else on the next; a
    // row taller than a page takes the lines that fit on each page in turn.
    void put_row(quint32 row, int lines = 1)
    {
        if (breaks_before(row_height_ * lines)) new_page();
        for (int first = 0;;) {
            const int left = lines - first;
            int here = left;
            if (left > 1) {
                double u = used_;
                int fit = 0;
                while (fit < left && u + row_height_ <= full_) {
                    u += row_height_;
                    ++fit;
                }
                here = std::max(1, fit);
            }
            for (int k = 0; k < here; ++k) used_ += row_height_;
            ++page_lines_;
            after_heading_ = false;
            fresh_ = false;
            if (!counting_) {
                out_.entries.push_back(Entry{row, qint16(store_index_), quint8(first), quint8(here)});
                ++out_.pages.back().count;
            }
            first += here;
            if (first >= lines) return;
            new_page();
        }
    }
};

namespace {

Layout empty_layout(const Design& design, std::optional<QPageLayout::Orientation> orientation)
{
    Layout out;
    out.title = design.title;
    out.page_size = design.page_size;
    out.orientation = orientation.value_or(design.orientation);
    out.margin_pt = design.margin_mm * 72.0 / 25.4;
    out.font_family = design.font_family;
    out.font_size = design.font_size;
    out.columns = design.columns;
    for (const Design& sec : design.sections) out.section_columns.push_back(sec.columns);
    out.page_footer = design.page_footer;
    return out;
}

Values all_values(const Design& design, const Values& values)
{
    Values all = design.values;
    for (const auto& [name, value] : values) all[name] = value;
    return all;
}

}

Layout lay_out(const Design& design, const db::Rows& rows, const Values& values,
               std::optional<QPageLayout::Orientation> orientation, const std::vector<db::Rows>& section_rows,
               const RowProgress& progress, const db::Row* common)
{
    Layout out = empty_layout(design, orientation);
    const Values all = all_values(design, values);
    LayoutBuilder b(design, all, out, progress, common);
    const db::Row* first = rows.empty() ? nullptr : &rows.front();
    if (first) {
        b.start(first);
        for (const db::Row& r : rows) b.lay_out_row(r);
    }
    b.finish(section_rows, first);
    return out;
}

// The writer keeps the layout, the values and the progress the builder refers to.
struct LayoutWriterState {
    Layout out;
    Values all;
    RowProgress progress;
    std::optional<db::Row> common;
};

LayoutWriter::LayoutWriter(const Design& design, const Values& values, std::optional<QPageLayout::Orientation> orientation,
                           const RowProgress& progress, const db::Row* common)
    : state_(std::make_unique<LayoutWriterState>(
          LayoutWriterState{empty_layout(design, orientation), all_values(design, values), progress,
                            common ? std::optional<db::Row>(*common) : std::nullopt}))
{
    b_ = std::make_unique<LayoutBuilder>(design, state_->all, state_->out, state_->progress,
                                         state_->common ? &*state_->common : nullptr);
}

LayoutWriter::~LayoutWriter() = default;

void LayoutWriter::add(db::Row&& row) { b_->lay_out_row(std::move(row)); }

Layout LayoutWriter::finish(const std::vector<db::Rows>& section_rows)
{
    end(section_rows);
    return std::move(state_->out);
}

const Layout& LayoutWriter::so_far() const { return state_->out; }

void LayoutWriter::end(const std::vector<db::Rows>& section_rows)
{
    b_->finish(section_rows, nullptr);
    b_.reset();
}

struct MarkedLayoutState {
    Layout out;
    Values all;
    RowProgress progress;
    std::optional<db::Row> common, first;
};

MarkedLayout::MarkedLayout(const Design& design, const Values& values, std::optional<QPageLayout::Orientation> orientation,
                           const db::Row* common, const db::Row* first, const LayoutMark* from, bool counting)
    : state_(std::make_unique<MarkedLayoutState>(MarkedLayoutState{
          empty_layout(design, orientation), all_values(design, values), RowProgress(),
          common ? std::optional<db::Row>(*common) : std::nullopt, first ? std::optional<db::Row>(*first) : std::nullopt}))
{
    if (design.columns.empty()) throw Error("A report without columns is laid out whole.");
    const db::Row* first_row = state_->first ? &*state_->first : nullptr;
    b_ = std::make_unique<LayoutBuilder>(design, state_->all, state_->out, state_->progress,
                                         state_->common ? &*state_->common : nullptr, counting);
    if (from) b_->resume(first_row, *from);
    else b_->start(first_row);
    b_->hold_first(first_row);
}

MarkedLayout::~MarkedLayout() = default;

void MarkedLayout::add(db::Row&& row) { b_->lay_out_row(std::move(row)); }
void MarkedLayout::advance(const Run& run) { b_->advance(run); }

void MarkedLayout::end(const std::vector<db::Rows>& section_rows)
{
    b_->finish(section_rows, state_->first ? &*state_->first : nullptr);
    ended_ = true;
}

LayoutMark MarkedLayout::mark() const { return b_->mark(); }
qint64 MarkedLayout::pages() const { return b_->pages(); }
Layout& MarkedLayout::layout() { return state_->out; }
const Layout& MarkedLayout::layout() const { return state_->out; }

namespace {
QString fit(const QString& text, int width, Align a)
{
    QString t = text.left(width);
    const int pad = width - int(t.size());
    if (pad <= 0) return t;
    switch (a) {
    case Align::Right: return QString(pad, ' ') + t;
    case Align::Center: return QString(pad / 2, ' ') + t + QString(pad - pad / 2, ' ');
    case Align::Left: break;
    }
    return t + QString(pad, ' ');
}
}

namespace {
int text_width_of(const std::vector<Column>& cols)
{
    int w = 0;
    for (const Column& c : cols) w += c.width;
    return w + std::max(0, int(cols.size()) - 1);
}
}

QString page_text(const Layout& layout, size_t p)
{
    const auto width_of = text_width_of;
    int width = width_of(layout.columns);
    for (const auto& cols : layout.section_columns) width = std::max(width, width_of(cols));
    QString out;
    for (size_t i = 0; i < layout.lines_on(p); ++i) {
        const Line l = layout.line(p, i);
        QString s;
        switch (l.kind) {
        case Line::Title:
        case Line::Closing:
        case Line::Note:
        case Line::GroupHeader:
            s = fit(l.text, std::max(width, int(l.text.size())),
                    l.kind == Line::Title || l.kind == Line::Closing ? l.align : Align::Left);
            break;
        default: {
            const std::vector<Column>& columns = layout.columns_of(l);
            const size_t n = columns.size();
            if (l.height > 1) {
                // A row of several lines: each wrapping cell's lines one under another.
                for (int k = 0; k < l.height; ++k) {
                    QStringList cells;
                    for (size_t i = 0; i < n; ++i) {
                        const QStringList parts = (i < l.cells.size() ? l.cells[i] : QString()).split(u'\n');
                        cells << fit(k < parts.size() ? parts[k] : QString(), columns[i].width, columns[i].align);
                    }
                    QString one = cells.join(' ');
                    while (one.endsWith(' ')) one.chop(1);
                    if (k + 1 < l.height) s += one + "\n";
                    else s += one;
                }
                break;
            }
            QStringList cells;
            for (size_t i = 0; i < n; ++i) {
                const Column& c = columns[i];
                const QString cell = i < l.cells.size() ? l.cells[i] : QString();
                if (int(i) == l.label_cell) {
                    // The label runs on over the empty cells after it.
                    int w = c.width;
                    size_t j = i + 1;
                    while (j < n && (j >= l.cells.size() || l.cells[j].isEmpty())) w += 1 + columns[j++].width;
                    cells << fit(cell, w, Align::Left);
                    i = j - 1;
                    continue;
                }
                const Align a = l.kind == Line::Heading ? (c.align == Align::Right ? Align::Right : Align::Left) : c.align;
                cells << fit(cell, c.width, a);
            }
            s = cells.join(' ');
        }
        }
        while (s.endsWith(' ')) s.chop(1);
        out += s + "\n";
        if (l.kind == Line::Heading) out += QString(width_of(layout.columns_of(l)), '-') + "\n";
    }
    out += fit(layout.footer_of(int(p)), width, Align::Center).trimmed() + "\n\f";
    return out;
}

QString to_text(const Layout& layout)
{
    QString out;
    for (size_t p = 0; p < layout.pages.size(); ++p) out += page_text(layout, p);
    return out;
}

}
