/*
 * Lays rows out into pages of lines whose cells are already formatted text, and renders such pages
 * as plain text. lay_out copies the design's settings into a Layout, and a Builder fills its
 * pages: titles, the main block, each section's block, then the closing lines. Builder::put breaks
 * the page when a line does not fit, while add only appends and counts the height; both rely on
 * used_ and full_. heading_ must be set before a page is opened, because new_page repeats it
 * there.
 */
#include "platform/report/report_layout.h"
#include <algorithm>
#include <QHash>
#include <QRegularExpression>
#include <QSizeF>
#include <cmath>

namespace report {

// 1.45 times the font size, rounded to a tenth of a point: size 10 gives 14.5 and size 9 gives
// 13.1. Page breaks are reckoned from this height.
double line_height(double size) { return std::round(size * 14.5) / 10.0; }

QSizeF Layout::page_points() const
{
    const QSizeF s = QPageSize(page_size).size(QPageSize::Point);
    return orientation == QPageLayout::Landscape ? QSizeF(s.height(), s.width()) : s;
}

std::vector<double> column_widths_pt(const Layout& layout) { return column_widths_pt(layout, layout.columns); }

std::vector<double> column_widths_pt(const Layout& layout, const std::vector<Column>& columns)
{
    // Column widths are shares of the space between the margins: widths 10 and 30 over 400 points
    // give 100 and 300. The max below avoids a division by zero when the widths add up to nothing.
    const double width = layout.page_points().width() - 2 * layout.margin_pt;
    int total = 0;
    for (const Column& c : columns) total += c.width;
    std::vector<double> out;
    for (const Column& c : columns) out.push_back(width * c.width / std::max(1, total));
    return out;
}

QString Layout::footer_of(int page_index) const
{
    // Filled in on request and not during layout, because the page count is known only when the
    // last page is in place.
    QString t = page_footer;
    t.replace("{page}", QString::number(page_index + 1));
    t.replace("{pages}", QString::number(pages.size()));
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
    // For 1234567.50 head is 4, so a comma falls before the 3, where two head digits remain; with
    // the last comma that gives 12,34,567.50.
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

// A running sum of one field: exact for money, a double for plain numbers.
struct Acc {
    Money money;
    double number = 0;
    // f must be the format of the column later given to text, since money and plain numbers go
    // into separate sums. A null adds nothing.
    void add(const QVariant& v, Format f)
    {
        if (v.isNull() || !v.isValid()) return;
        if (f == Format::Money) money += Money::from_db(v);
        else number += v.toDouble();
    }
    QString text(const Column& c) const
    {
        if (c.format == Format::Money) return money_text(money, c.decimals, c.grouping);
        return number_text(number, c.decimals, c.grouping);
    }
};

QVariant field_of(const db::Row& r, const QString& field)
{
    const int i = r.index_of(field);
    if (i < 0) throw Error(QString("The report's data source gives no field \"%1\".").arg(field));
    return r.value(i);
}

// A null and an empty text give equal keys, so their rows fall into the same group.
QString key_of(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}

QString format_value(const QVariant& v, const Column& c)
{
    if (!v.isValid() || v.isNull()) return QString();
    switch (c.format) {
    case Format::Text:
        return v.toString();
    case Format::Date: {
        const QDate d = db::to_date(v);
        // What does not read as a date is shown as it came, not blanked.
        if (!d.isValid()) return v.toString();
        // A report of a year's rows has a few hundred days: each day's text is made once.
        static thread_local QHash<qint64, QString> days;
        // Keyed by the day number, so times within a day share one entry. Each thread has its own
        // table, which spares a lock.
        auto it = days.find(d.toJulianDay());
        if (it == days.end()) it = days.insert(d.toJulianDay(), d.toString("dd-MM-yyyy"));
        return *it;
    }
    case Format::Money: {
        const Money m = Money::from_db(v);
        // Tested after rounding, so an amount that would print as 0.00 is blanked too.
        if (c.blank_zero && m.round(c.decimals).is_zero()) return QString();
        return money_text(m, c.decimals, c.grouping);
    }
    case Format::Number: {
        const double x = v.toDouble();
        // Half of the last shown place: with two decimals anything nearer to zero than 0.005 is
        // blank.
        if (c.blank_zero && std::abs(x) < 0.5 * std::pow(10.0, -c.decimals)) return QString();
        return number_text(x, c.decimals, c.grouping);
    }
    }
    return v.toString();
}

// Replaces {name} or {name:format}, looking first in the values, whatever the case of the name,
// and then in the row if there is one. A given value goes in as it stands, without the format, and
// inserted text is not searched for placeholders again.
QString fill_placeholders(const QString& text, const Values& values, const db::Row* row)
{
    static const QRegularExpression ph("\\{([A-Za-z_][A-Za-z0-9_]*)(?::(date|money|number|text))?\\}");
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
        if (found || !row) continue;
        const int i = row->index_of(name);
        // A name found nowhere leaves nothing behind, which lets the callers drop a line that
        // turns out empty.
        if (i < 0) continue;
        Column c;
        c.format = fmt == "date" ? Format::Date : fmt == "money" ? Format::Money
                 : fmt == "number" ? Format::Number : Format::Text;
        c.grouping = c.format == Format::Money;
        out += format_value(row->value(i), c);
    }
    out += text.mid(last);
    return out;
}

namespace {

// Fills one Layout in a single run. It keeps references to the design, the values, the layout and
// the progress callback, so all of them must outlive it.
class Builder {
public:
    Builder(const Design& d, const Values& values, Layout& out, const RowProgress& progress)
        : d_(d), b_(&d), values_(values), out_(out), progress_(progress)
    {
    }

    void run(const db::Rows& rows, const std::vector<db::Rows>& section_rows)
    {
        // The row that titles, section headings and closing lines take their fields from: the
        // first main row, or else the first row of the earliest section that has any. With no row
        // at all the closing lines are left out.
        const db::Row* first = rows.empty() ? nullptr : &rows.front();
        for (size_t i = 0; !first && i < section_rows.size(); ++i)
            if (!section_rows[i].empty()) first = &section_rows[i].front();
        for (const TitleLine& t : d_.titles) {
            const QString text = fill_placeholders(t.text, values_, first);
            // A line made only of empty values (a firm without an address) is left out.
            if (text.trimmed().isEmpty() && !t.text.trimmed().isEmpty()) continue;
            Line l;
            l.kind = Line::Title;
            l.text = text;
            l.size = t.size > 0 ? t.size : d_.font_size;
            l.bold = t.bold;
            l.align = t.align;
            titles_.push_back(l);
        }
        const QSizeF page = out_.page_points();
        // Two lines of the base size are kept free for the page footer.
        const double footer = line_height(d_.font_size) * 2;
        full_ = page.height() - 2 * out_.margin_pt - footer;
        // Must come before new_page, which prints the column heading. A design without columns
        // leaves heading_ empty, and the first page then opens with the titles alone.
        if (!d_.columns.empty()) set_block(d_, -1);
        new_page();
        if (!d_.columns.empty()) block(rows);
        for (size_t i = 0; i < d_.sections.size(); ++i) {
            const Design& sec = d_.sections[i];
            if (!sec.heading.isEmpty()) {
                Line l;
                l.kind = Line::GroupHeader;
                l.text = fill_placeholders(sec.heading, values_, first);
                l.size = d_.font_size + 1;
                l.bold = true;
                // A section's heading never stands alone at the foot of a page.
                if (used_ + line_height(l.size) + 2 * line_height(d_.font_size) > full_) {
                    // Emptied so that the new page does not open with the column heading of the
                    // block before.
                    heading_ = Line();
                    new_page();
                }
                put(l);
            }
            set_block(sec, int(i));
            // Asks for room for the column heading and one more line, so the heading is not left
            // behind at the foot of the page. heading_ is already this section's, whichever way it
            // is added.
            if (used_ + line_height(heading_.size) * 2 > full_) new_page();  // brings the heading
            else add(heading_);
            // A section without an entry in section_rows is laid out as an empty one.
            block(i < section_rows.size() ? section_rows[i] : db::Rows());
        }
        if (first) closing(*first);
    }

private:
    void set_block(const Design& b, int section)
    {
        // Only the address is kept: b is the design itself or one of its sections, and both
        // outlive the run.
        b_ = &b;
        section_ = section;
        heading_ = Line();
        heading_.kind = Line::Heading;
        heading_.bold = true;
        // Taken from the main design also for a section, as every size in a block is, so the room
        // checks in run hold for sections too.
        heading_.size = d_.font_size;
        heading_.section = section;
        for (const Column& c : b.columns) heading_.cells.push_back(c.heading);
    }

    // The rows of the current block: details, group headers and subtotals, grand total.
    void block(const db::Rows& rows)
    {
        const Design& d = *b_;
        // Without rows the note, if the design has one, is the whole block: the steps below place
        // no group, subtotal or total.
        if (rows.empty()) {
            if (!d.empty_text.isEmpty()) {
                Line l;
                l.kind = Line::Note;
                l.text = d.empty_text;
                l.size = d_.font_size;
                put(l);
            }
        }
        std::vector<QString> keys(d.groups.size());
        std::vector<std::vector<Acc>> group_sums(d.groups.size());
        std::vector<Acc> totals(d.totals ? d.totals->sums.size() : 0);
        // The fields' places in the rows, found once: every row of a source has the same.
        std::vector<int> group_at, column_at;
        std::vector<std::vector<int>> group_sum_at;
        std::vector<int> total_at;
        // Field names are looked up in the first row, so this needs one. A field that the rows
        // lack stops the report before any line of the block is placed.
        if (!rows.empty()) {
            const db::Row& first = rows.front();
            const auto at = [&first](const QString& field) {
                const int i = first.index_of(field);
                if (i < 0) throw Error(QString("The report's data source gives no field \"%1\".").arg(field));
                return i;
            };
            for (const Group& g : d.groups) {
                group_at.push_back(at(g.field));
                group_sum_at.emplace_back();
                for (const Sum& sum : g.sums) group_sum_at.back().push_back(at(sum.field));
            }
            for (const Column& c : d.columns) column_at.push_back(at(c.field));
            if (d.totals)
                for (const Sum& sum : d.totals->sums) total_at.push_back(at(sum.field));
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            const db::Row& row = rows[r];
            // The first call comes at r = 4999 and tells 5000 rows; the call after the loop tells
            // the full count.
            if (progress_ && r % 5000 == 4999 && !progress_(qint64(r + 1))) throw Cancelled();
            // The outermost group whose value changes here closes it and every inner group.
            size_t changed = d.groups.size();
            // Only neighbouring rows are compared, so the rows must arrive ordered by the groups,
            // outermost first. With groups firm and month, going from (A, Jan) to (B, Jan) gives
            // changed = 0, and the month starts afresh although its own value is the same.
            for (size_t g = 0; g < d.groups.size(); ++g) {
                const QString k = key_of(row.value(group_at[g]));
                if (r == 0 || k != keys[g]) { changed = g; break; }
            }
            // Closed from the innermost outwards, so subtotals precede those of the group around
            // them. The footer takes its fields from the previous row, the last one that belonged
            // to the group.
            if (r > 0)
                for (size_t g = d.groups.size(); g-- > changed;) close_group(g, group_sums[g], rows[r - 1]);
            // Opened from the outermost inwards; the assign sets the sums of each reopened group
            // back to zero.
            for (size_t g = changed; g < d.groups.size(); ++g) {
                keys[g] = key_of(row.value(group_at[g]));
                group_sums[g].assign(d.groups[g].sums.size(), Acc());
                if (!d.groups[g].header.isEmpty()) {
                    Line l;
                    l.kind = Line::GroupHeader;
                    l.text = fill_placeholders(d.groups[g].header, values_, &row);
                    l.size = d_.font_size;
                    l.bold = true;
                    put(l);
                }
            }
            Line l;
            l.kind = Line::Detail;
            l.size = d_.font_size;
            l.section = section_;
            l.cells.reserve(d.columns.size());
            for (size_t c = 0; c < d.columns.size(); ++c) l.cells.push_back(format_value(row.value(column_at[c]), d.columns[c]));
            put(std::move(l));
            // Each row is added to every group level directly, so an outer subtotal does not
            // depend on when the inner ones are closed and cleared.
            for (size_t g = 0; g < d.groups.size(); ++g)
                for (size_t s = 0; s < d.groups[g].sums.size(); ++s) {
                    // A sum names a field to add up and a column to print under; the column's
                    // format decides between exact money and a double.
                    const Sum& sum = d.groups[g].sums[s];
                    group_sums[g][s].add(row.value(group_sum_at[g][s]), d.column(sum.column)->format);
                }
            if (d.totals)
                for (size_t s = 0; s < d.totals->sums.size(); ++s) {
                    const Sum& sum = d.totals->sums[s];
                    totals[s].add(row.value(total_at[s]), d.column(sum.column)->format);
                }
        }
        if (progress_ && !rows.empty() && !progress_(qint64(rows.size()))) throw Cancelled();
        // The last groups have no following row whose change would close them.
        if (!rows.empty())
            for (size_t g = d.groups.size(); g-- > 0;) close_group(g, group_sums[g], rows.back());
        // The grand total follows the subtotals just closed.
        if (d.totals && !rows.empty()) put(sum_line(Line::Total, d.totals->label, d.totals->sums, totals));
    }

    const Design& d_;
    const Design* b_;     // the block being laid out: the design itself or one of its sections
    int section_ = -1;
    // The design's own values with those of the call laid over them, as merged by lay_out.
    const Values& values_;
    Layout& out_;
    const RowProgress& progress_;
    std::vector<Line> titles_;
    // Column heading of the current block, repeated at the top of each page; without cells it is
    // not printed.
    Line heading_;
    double full_ = 0;     // usable height of a page
    // Height taken so far on the last page: add raises it and new_page sets it back to zero.
    double used_ = 0;

    // Builds a subtotal or total line with one cell for each column of the current block. acc runs
    // parallel to sums, entry by entry.
    Line sum_line(Line::Kind kind, const QString& label, const std::vector<Sum>& sums, const std::vector<Acc>& acc) const
    {
        Line l;
        l.kind = kind;
        l.size = d_.font_size;
        l.bold = true;
        l.section = section_;
        l.cells.assign(b_->columns.size(), QString());
        std::vector<bool> summed(b_->columns.size(), false);
        for (size_t s = 0; s < sums.size(); ++s) {
            const int i = b_->column_index(sums[s].column);
            l.cells[size_t(i)] = acc[s].text(b_->columns[size_t(i)]);
            summed[size_t(i)] = true;
        }
        // The label goes into the first column that holds no sum: with Date, Party and Amount, and
        // a sum on Amount, it is cell 0. label_cell tells to_text which cell may run on over its
        // neighbours.
        for (size_t i = 0; i < summed.size(); ++i)
            if (!summed[i]) { l.cells[i] = label; l.label_cell = int(i); break; }
        return l;
    }

    // The closing lines, from the first row: a document's totals and words stand there.
    void closing(const db::Row& first)
    {
        for (const ClosingLine& c : d_.closing) {
            if (!c.when.isEmpty()) {
                const QVariant v = field_of(first, c.when);
                // The line is printed only when the field holds something: null, blank and zero
                // leave it out, also a zero that comes as text such as "0.00". Other text counts
                // as present.
                if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty()) continue;
                bool number = false;
                const double x = v.toDouble(&number);
                if (number && x == 0) continue;
            }
            const QString text = fill_placeholders(c.line.text, values_, &first);
            if (text.trimmed().isEmpty() && !c.line.text.trimmed().isEmpty()) continue;
            Line l;
            l.kind = Line::Closing;
            l.text = text;
            l.size = c.line.size > 0 ? c.line.size : d_.font_size;
            l.bold = c.line.bold;
            l.align = c.line.align;
            put(l);
        }
    }

    void close_group(size_t g, const std::vector<Acc>& sums, const db::Row& last_row)
    {
        const Group& grp = b_->groups[g];
        // A group with neither sums nor a footer label closes without a line.
        if (grp.sums.empty() && grp.footer_label.isEmpty()) return;
        put(sum_line(Line::Subtotal, fill_placeholders(grp.footer_label, values_, &last_row), grp.sums, sums));
    }

    // Opens a page and puts the repeated lines on it. They go through add and not put, since put
    // may itself call new_page.
    void new_page()
    {
        out_.pages.emplace_back();
        used_ = 0;
        if (out_.pages.size() == 1 || d_.titles_every_page) {
            for (const Line& t : titles_) add(t);
            // A gap of half a line below the titles; it takes height but has no line of its own in
            // the page.
            if (!titles_.empty()) used_ += line_height(d_.font_size) / 2;
        }
        if (!heading_.cells.empty()) add(heading_);
    }

    void add(Line l)
    {
        used_ += line_height(l.size);
        out_.pages.back().lines.push_back(std::move(l));
    }

    void put(Line l)
    {
        // A line that directly follows a column heading stays on the page even when it does not
        // fit, since a break there would leave the heading alone at the foot. An empty page is not
        // left either, so a line taller than the page is still placed.
        if (used_ + line_height(l.size) > full_ && out_.pages.back().lines.size() > 0 &&
            out_.pages.back().lines.back().kind != Line::Heading)
            new_page();
        add(std::move(l));
    }
};

}

Layout lay_out(const Design& design, const db::Rows& rows, const Values& values,
               std::optional<QPageLayout::Orientation> orientation, const std::vector<db::Rows>& section_rows,
               const RowProgress& progress)
{
    Layout out;
    out.title = design.title;
    out.page_size = design.page_size;
    out.orientation = orientation.value_or(design.orientation);
    // Millimetres to points, 72 to the inch of 25.4 mm: a margin of 12.7 mm gives 36 points.
    out.margin_pt = design.margin_mm * 72.0 / 25.4;
    out.font_family = design.font_family;
    out.font_size = design.font_size;
    out.columns = design.columns;
    // Kept in section order, to match the index that set_block gives to a section's lines.
    for (const Design& sec : design.sections) out.section_columns.push_back(sec.columns);
    out.page_footer = design.page_footer;
    Values all = design.values;
    // Values of the call replace the design's own of the same name.
    for (const auto& [name, value] : values) all[name] = value;
    Builder(design, all, out, progress).run(rows, section_rows);
    return out;
}

namespace {
// Brings the text to exactly width characters, cutting it on the right when it is longer. In
// centring, an odd space goes to the right: 5 spare places become 2 before and 3 after.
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

// Renders the pages with fixed-width characters, taking column widths as character counts and
// setting one space between columns.
QString to_text(const Layout& layout)
{
    const auto width_of = [](const std::vector<Column>& cols) {
        int w = 0;
        for (const Column& c : cols) w += c.width;
        // Counts the single spaces between columns: widths 10, 8 and 12 give 32. The max keeps an
        // empty column list at zero.
        return w + std::max(0, int(cols.size()) - 1);
    };
    int width = width_of(layout.columns);
    // The widest block sets the measure in which titles, closing lines and footers are aligned.
    for (const auto& cols : layout.section_columns) width = std::max(width, width_of(cols));
    QString out;
    for (size_t p = 0; p < layout.pages.size(); ++p) {
        for (const Line& l : layout.pages[p].lines) {
            QString s;
            switch (l.kind) {
            case Line::Title:
            case Line::Closing:
            case Line::Note:
            case Line::GroupHeader:
                // The width is never less than the text's own, so fit pads these lines but does
                // not cut them.
                s = fit(l.text, std::max(width, int(l.text.size())),
                        l.kind == Line::Title || l.kind == Line::Closing ? l.align : Align::Left);
                break;
            default: {
                QStringList cells;
                const std::vector<Column>& columns = layout.columns_of(l);
                const size_t n = columns.size();
                for (size_t i = 0; i < n; ++i) {
                    const Column& c = columns[i];
                    const QString cell = i < l.cells.size() ? l.cells[i] : QString();
                    if (int(i) == l.label_cell) {
                        // The label runs on over the empty cells after it.
                        int w = c.width;
                        // Widens the label by each empty cell after it and the space before that
                        // cell: width 10 followed by an empty column of 8 gives 19. The row keeps
                        // its full length, so the sums stay under their columns.
                        size_t j = i + 1;
                        while (j < n && (j >= l.cells.size() || l.cells[j].isEmpty())) w += 1 + columns[j++].width;
                        cells << fit(cell, w, Align::Left);
                        // The loop's own step then moves on to the first cell the label did not
                        // cover.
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
            // The rule under a heading is as wide as its own block, not as the widest one.
            if (l.kind == Line::Heading) out += QString(width_of(layout.columns_of(l)), '-') + "\n";
        }
        // Each page, the last included, ends with its footer and a form feed.
        out += fit(layout.footer_of(int(p)), width, Align::Center).trimmed() + "\n\f";
    }
    return out;
}

}
