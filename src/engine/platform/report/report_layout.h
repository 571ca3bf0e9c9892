#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/report/report_design.h"
#include <memory>
#include <string>

// Lays a report's rows out on pages. The layout is plain data, measured in points
// from fixed line heights (no font metrics), so it can be computed and checked
// without a window; the painter and the plain-text rendering draw the same pages.
namespace report {

struct Line {
    enum Kind { Title, Heading, Detail, GroupHeader, Subtotal, Total, Note, Closing } kind = Detail;
    std::vector<QString> cells;   // Heading, Detail, Subtotal, Total: one per column
    QString text;                 // Title, GroupHeader, Note, Closing
    int label_cell = -1;          // Subtotal, Total: the label's cell, which runs on over empty cells
    double size = 0;              // points
    bool bold = false;
    Align align = Align::Left;
    int section = -1;             // the design's section whose columns the cells follow; -1 the design's own
    int height = 1;               // Detail: the lines the row takes on its page; a wrapping cell's lines are
                                  // its text's, one after another, split by '\n'
};

// The values of a report's rows as the layout keeps them until their page is drawn: each
// value once, in the form its column formats (money in ten-thousandths, a date as its day,
// a text in a shared store of characters), so a year's rows take little more room than
// their own figures and texts.
struct Cell {
    enum Kind : quint8 { Null, Money, Number, Day, Text };
    union {
        qint64 units = 0;    // Money: ten-thousandths; Day: the Julian day; Text: the place in the store
        double number;       // Number
    };
    quint32 length = 0;      // Text: its characters
    Kind kind = Null;
};

// Items kept in blocks that never move: a long report's rows are added without copying those
// that came before.
template <typename T> class Blocks {
public:
    void push_back(const T& item)
    {
        if (blocks_.empty() || blocks_.back().size() == kBlock) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlock);
        }
        blocks_.back().push_back(item);
        ++size_;
    }
    const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    size_t size() const { return size_; }

private:
    static constexpr size_t kBlock = size_t(1) << 16;
    std::vector<std::vector<T>> blocks_;
    size_t size_ = 0;
};

// The texts of the cells one after another in large blocks: no allocation a text.
class TextStore {
public:
    qint64 add(QStringView text);
    QString text(qint64 at, quint32 length) const;
private:
    std::vector<std::u16string> blocks_;
};

// The rows of one block of a report (the design's own rows, or one section's), their cells
// row after row.
struct RowBlock {
    int section = -1;
    size_t columns = 0;
    Blocks<Cell> cells;
};

// One line of a page: a row of a block, or one of the layout's other lines (the titles and
// headings that stand on every page are kept once).
struct Entry {
    quint32 index = 0;       // the row in its block, or the line in Layout::lines
    qint16 block = -1;       // -1: a line of Layout::lines
    // A row whose wrapping cells take several lines: the first of them on this page and how
    // many (a row taller than a page runs on over the next).
    quint8 first_line = 0;
    quint8 lines = 1;
};

struct Page {
    size_t first = 0;        // the page's first entry in Layout::entries
    size_t count = 0;
};

struct Layout {
    QString title;
    // A layout of some pages of a longer report (PagedReport): its first page is page
    // first_page of the report (from 0), and the report has page_total pages.
    qint64 first_page = 0;
    std::optional<qint64> page_total;
    QPageSize::PageSizeId page_size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margin_pt = 34;
    QString font_family;
    double font_size = 9;
    std::vector<Column> columns;
    std::vector<std::vector<Column>> section_columns;  // the columns of each section of the design
    std::vector<Page> pages;
    QString page_footer;          // with {page} and {pages}

    // What the pages hold, as lay_out keeps it.
    Blocks<Entry> entries;
    std::vector<Line> lines;
    std::vector<RowBlock> blocks;
    TextStore texts;

    QSizeF page_points() const;   // the paper in points, turned as the orientation says
    QString footer_of(int page_index) const;  // page_index among this layout's pages
    const std::vector<Column>& columns_of(const Line& l) const { return columns_of_section(l.section); }
    const std::vector<Column>& columns_of_section(int section) const
    {
        return section < 0 || size_t(section) >= section_columns.size() ? columns : section_columns[size_t(section)];
    }
    // The lines of a page, and each as it is drawn (a row's cells formatted now).
    size_t lines_on(size_t page) const { return pages[page].count; }
    Line line(size_t page, size_t i) const;
    Line::Kind kind_of(size_t page, size_t i) const;
};

// A running sum of one field: exact for money, a double for plain numbers.
struct Acc {
    Money money;
    double number = 0;
    void add(const QVariant& v, Format f);
    QString text(const Column& c) const;
    bool operator==(const Acc& o) const { return money == o.money && number == o.number; }
};

// Rows of the design's own block that follow one another with the same values in every
// group's field: how many, those values, and the sums of their money fields by name. A
// report read a block at a time tells its blocks so beforehand (PagedReport), and their
// pages are placed from that alone.
struct Run {
    std::vector<QVariant> keys;   // one per group of the design, outermost first
    qint64 rows = 0;
    std::vector<std::pair<QString, Money>> sums;
    // The rows that take more than one line (a wrapping cell's text wider than its column):
    // each one's place among the run's rows and its lines, in order. None for a design that
    // wraps no column.
    std::vector<std::pair<qint64, int>> tall = {};
};

// The place the layout of the design's own rows has come to between two of them: all that
// laying out the rows after it takes of the rows before (the page under way and its room
// used, the groups' values on the row before and their sums so far).
struct LayoutMark {
    qint64 page = 0;              // the page under way, from 0
    double used = 0;
    qint64 page_lines = 0;
    bool fresh = true;            // the page holds nothing yet but what every page starts with
    bool after_heading = false;   // its last line is the column headings
    qint64 rows = 0;              // rows laid out before it
    std::vector<QVariant> keys;
    std::vector<std::vector<Acc>> group_sums;
    std::vector<Acc> totals;
    // The same place (the rows before it told apart by their sums and groups' values).
    bool same_place(const LayoutMark& o) const;
};

// The width of each column in points: the page between its margins shared out in
// proportion to the columns' widths in characters.
std::vector<double> column_widths_pt(const Layout& layout);
std::vector<double> column_widths_pt(const Layout& layout, const std::vector<Column>& columns);

// Height of a line of type `size` points.
double line_height(double size);

// The lines a text takes in a wrapping column `width` characters wide: each as long as fits,
// broken after the last blank that fits (the blanks at the break dropped) or, within a word
// wider than the column, at the column's width, and at every line break of the text; an empty
// text is one empty line. A row takes at most kMostRowLines lines: a longer text ends there.
inline constexpr int kMostRowLines = 255;
QStringList wrapped_lines(const QString& text, int width);
int wrapped_line_count(QStringView text, int width);
// The lines a row of the design's own rows takes: its wrapping cells' lines, the most of
// them, at least one. The layout places rows so, and a source that tells its rows as runs
// tells their tall rows from this.
int row_lines(const Design& design, const db::Row& row);
bool wraps(const Design& design);

// The text a value shows in a column (dates dd-mm-yyyy, money from ten-thousandths): the
// value kept as its column formats it, and that kept value's text.
QString format_value(const QVariant& v, const Column& c);
Cell cell_of(const QVariant& v, const Column& c, TextStore& texts);
QString cell_text(const Cell& cell, const Column& c, const TextStore& texts);
// Digits grouped the Indian way: 1234567.89 -> 12,34,567.89.
QString indian_grouping(const QString& plain_number);

// Fills {name} and {name:date|money|number|amount|text} from `values`, then from `row`, then
// from the fields the rows hold alike.
QString fill_placeholders(const QString& text, const Values& values, const db::Row* row, const db::Row* common = nullptr);

// Lays out `rows` as `design` says; `orientation` replaces the design's when given. The
// placeholders take `values` first, then the design's own values, then the row's fields,
// then `common`, the fields all rows hold alike (fetch_common). `section_rows` holds the
// rows of each of the design's sections, laid out in turn after the design's own rows, each
// under its heading line and its own column headings.
Layout lay_out(const Design& design, const db::Rows& rows, const Values& values,
               std::optional<QPageLayout::Orientation> orientation = std::nullopt,
               const std::vector<db::Rows>& section_rows = {}, const RowProgress& progress = {},
               const db::Row* common = nullptr);

// The same with the design's own rows handed over one at a time as they are read, each laid
// out as it comes, so a long report's rows are never held whole: add() the rows in order,
// then finish() with the sections' rows.
class LayoutBuilder;
struct LayoutWriterState;
class LayoutWriter {
public:
    LayoutWriter(const Design& design, const Values& values,
                 std::optional<QPageLayout::Orientation> orientation = std::nullopt, const RowProgress& progress = {},
                 const db::Row* common = nullptr);
    ~LayoutWriter();
    LayoutWriter(const LayoutWriter&) = delete;
    LayoutWriter& operator=(const LayoutWriter&) = delete;
    void add(db::Row&& row);
    Layout finish(const std::vector<db::Rows>& section_rows = {});
    // The pages laid out so far (the last one may still grow); after end(), the whole
    // report, kept where it was laid out.
    const Layout& so_far() const;
    void end(const std::vector<db::Rows>& section_rows = {});
private:
    std::unique_ptr<LayoutWriterState> state_;
    std::unique_ptr<LayoutBuilder> b_;
};

// The design's own rows laid out from a place reached before (`from`; the report's start
// when null), or, counting, placed without being kept: rows told by their runs (advance),
// the pages begun counted and the place reached told (mark). `first` is the report's first
// row (its titles and closing lines). Laid out from a mark that is not a page's start, the
// first page holds only the lines from the mark on.
struct MarkedLayoutState;
class MarkedLayout {
public:
    MarkedLayout(const Design& design, const Values& values, std::optional<QPageLayout::Orientation> orientation,
                 const db::Row* common, const db::Row* first, const LayoutMark* from, bool counting);
    ~MarkedLayout();
    MarkedLayout(const MarkedLayout&) = delete;
    MarkedLayout& operator=(const MarkedLayout&) = delete;
    void add(db::Row&& row);
    void advance(const Run& run);
    // The design's own rows ended: the sections' rows and the closing lines.
    void end(const std::vector<db::Rows>& section_rows);
    bool ended() const { return ended_; }
    LayoutMark mark() const;
    qint64 pages() const;
    Layout& layout();
    const Layout& layout() const;

private:
    std::unique_ptr<MarkedLayoutState> state_;
    std::unique_ptr<LayoutBuilder> b_;
    bool ended_ = false;
};

// The pages as plain text: each column padded to its width, pages ended by a form feed.
QString to_text(const Layout& layout);
// One page of it, its form feed too.
QString page_text(const Layout& layout, size_t page);

}
